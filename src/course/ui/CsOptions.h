// CsOptions.h — the course-setting options dialog: most letters of the
// options string, with two buttons that recolour the description symbols at once.
#pragma once
#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;
class TRealUpDown;

// A group of three radio buttons with an item index, as the options use them.
class TCsRadioGroup : public QWidget {
public:
    explicit TCsRadioGroup(QWidget* parent = nullptr);
    int ItemIndex() const;
    // -1 or an index outside the items checks none.
    void SetItemIndex(int index);
    void SetItems(const QStringList& items);
    QGroupBox* Box;
    QButtonGroup* Buttons;
};

class TCsOptionsDlg : public TOForm {
public:
    explicit TCsOptionsDlg(QWidget* parent = nullptr);

    QLineEdit* EventTitleB;
    QLabel* EventTitleL;
    TCsRadioGroup* CourseTitleB;
    TCsRadioGroup* NumberingB;
    QLineEdit* DistNumE;
    TRealUpDown* DistNumB;
    QLabel* DistNumL;
    QLabel* DistNumUnitL;
    QCheckBox* FullstopCb;
    QCheckBox* WhiteOutlineOnControlNumberCb;
    QLineEdit* DistLineE;
    TRealUpDown* DistLineB;
    QLabel* DistLineL;
    QLabel* DistLineUnitL;
    QComboBox* HorLineB;
    QLabel* HorLineL;
    QLineEdit* MaxLengthE;
    TIntUpDown* MaxLengthB;
    QLabel* MaxLengthL;
    QLabel* MaxLengthUnitL;
    QCheckBox* CdStartB;
    QLineEdit* SizeE;
    TRealUpDown* SizeB;
    QLabel* SizeL;
    QLabel* SizeUnitL;
    QPushButton* StandardBtn;
    QCheckBox* BackgroundB;
    QCheckBox* DrawWhiteBackgroundEvenInDraftModeCb;
    QCheckBox* CdForAllB;
    QLabel* ColorL;
    QWidget* CdChangeBlackPb;
    QWidget* CdChangePurplePb;
    QPushButton* CdChangeBlackBtn;
    QPushButton* CdChangePurpleBtn;
    QCheckBox* CourseRelayCombinationCb;
    QCheckBox* ExportTextControlDescriptionCb;
    QCheckBox* ContinuousControlNumberingCb;
    QGroupBox *TitlesGb, *ControlsGb, *ConnectionLinesGb, *CdTypeGb, *CdOnMapGb, *XmlExportGb, *OneManRelayGb;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void Command();
    // The checks of OK in their order; false with the message shown and the field focused.
    bool FormCloseQuery();
    void OkBtnClick();
    void StandardBtnClick();
    void WhiteBackgroundBClick();
    // The black (hint "Black") or purple button.
    void CdChangeColorOnClick(QPushButton* sender);

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void StoreOptions();
};
TCsOptionsDlg& CsOptionsDlg();

// The texts of t, c and h for an index; empty for any other value.
QString GetCourseTitleOptionAsString(int index);
QString GetControlNumberingOptionAsString(int index);
QString GetCdHorLineOptionAsString(int index);

// The docked course-print panel refreshes its enabled states; installed by the panel.
inline void (*CsPrintUpdateEnableHook)() = nullptr;
