// CheckLegibilityDlg.h — "Check Legibility": the passes to run, the objects
// and the extent to check; CheckLegibility holds the rules and runs them.
#pragma once
#include "forms/ZelkVcl.h"
#include "reports/CheckLegibility.h"
#include "forms/QtClassDeclarations.h"

class TRealUpDown;

class TCheckLegibilityDlg : public TOForm {
public:
    explicit TCheckLegibilityDlg(QWidget* parent = nullptr);

    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    QCheckBox* CheckDistanceBetweenObjectsB;
    QCheckBox* CheckAreaSizeB;
    QLineEdit* MinDistE;
    TRealUpDown* MinDistB;
    QLabel* MinDistUnitL;
    QCheckBox* CheckBetweenContoursB;
    // What the distance check adds to the map, said before it runs.
    QLabel* MarkersNoteL;
    QCheckBox* CheckColorGroupsB;
    QCheckBox* CheckLineLengthB;
    QWidget* Panel1;
    QLabel* MinDistToleranceL;
    QGroupBox* ChooseObjectsRg;
    QRadioButton* AllObjectsRb;
    QRadioButton* SelectedSymbolObjectsRb;
    QGroupBox* ExtentRg;
    QRadioButton* EntireMapRb;
    QRadioButton* CurrentViewRb;

    static bool IsFunctionEnabled() { return CheckLegibility::IsFunctionEnabled(); }
    // Shows the dialog; on OK runs the chosen passes.
    void Command();
    CheckLegibility::TOptions Options() const;

protected:
    void FormShow() override;

private:
    void OptionCbClick();
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCheckLegibilityDlg& CheckLegibilityDlg();

namespace CheckLegibilityUi {

// The menu routine and the status bar's live measure.
void Install();
void Uninstall();

}
