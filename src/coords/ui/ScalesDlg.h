// ScalesDlg.h — the map scale and coordinate settings of the current
// document: scale, paper or real-world coordinates, grid distances, offset,
// angle, local offset and, through the chooser, the coordinate system.
#pragma once
#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;
class TRealUpDown;

class TScalesDlg : public TOForm {
public:
    explicit TScalesDlg(QWidget* parent = nullptr);

    void Command();
    // Offers to turn the background maps by a change of the map's angle.
    static void TurnBackgroundMapsWithTheAngle(double change, const QString& oldScaleString);

    QLabel* MapScaleL;
    QLabel* ScaleL;
    QComboBox* MapScaleB;
    QGroupBox* CordB;
    QRadioButton* PaperCordB;
    QLabel* GridDistL;
    QLineEdit* GridDistE;
    TRealUpDown* GridDistB;
    QLabel* mmL;
    QRadioButton* RealCordB;
    QLabel* EastingOffsetL;
    QLineEdit* EastingOffsetE;
    TIntUpDown* EastingOffsetB;
    QLabel* mL;
    QLabel* NorthingOffsetL;
    QLineEdit* NorthingOffsetE;
    TIntUpDown* NorthingOffsetB;
    QLabel* Label1;
    QLabel* AngleL;
    QLineEdit* AngleE;
    QLabel* DegL;
    QLabel* CcwImg;
    QPushButton* MagneticDeclinationBtn;
    QLabel* RealGridL;
    QLineEdit* RealGridE;
    TRealUpDown* RealGridB;
    QLabel* Label2;
    QGroupBox* CooSysGb;
    QLabel* CooSysB;
    QPushButton* ChooseCooSysBtn;
    QGroupBox* LocalOffsetB;
    QLabel* LocalEastingOffsetL;
    QLineEdit* LocalEastingOffsetE;
    TRealUpDown* LocalEastingOffsetB;
    QLabel* Label5;
    QLabel* LocalNorthingOffsetL;
    QLineEdit* LocalNorthingOffsetE;
    TRealUpDown* LocalNorthingOffsetB;
    QLabel* Label6;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void RadioButtonClick();
    void ChooseCooSysBtnClick();
    void MagneticDeclinationBtnClick();
    void EditFieldsEnter(QWidget* control);

protected:
    void FormShow() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    bool FormCloseQuery();

    // What each up-down's edit showed: a stored value outside its limits is
    // shown as it is and kept while its box stays as shown.
    QString ShownGridDist, ShownEastingOffset, ShownNorthingOffset, ShownRealGrid, ShownLocalEasting,
        ShownLocalNorthing;
};

// The magnetic declination dialog, until it is built: (declination out,
// applying allowed) → confirmed. Not installed: the button does nothing.
namespace Scales {
inline bool (*MagneticDeclinationHook)(double& declination, bool allowApply) = nullptr;
}

// The one instance, made at first use.
TScalesDlg& ScalesDlg();
// Registers the dialog with the Map menu.
void InstallScalesDlg();
void UninstallScalesDlg();
