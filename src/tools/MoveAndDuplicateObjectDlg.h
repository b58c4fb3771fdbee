// MoveAndDuplicateObjectDlg.h — Object > Move and duplicate: a modeless,
// stay-on-top dialog that shifts the selection by an offset on paper or in
// the real world, or places shifted copies, as often as the user likes.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TMoveAndDuplicateObjectDlg : public TOForm {
public:
    explicit TMoveAndDuplicateObjectDlg(QWidget* parent = nullptr);

    QGroupBox* PositionGb;
    QRadioButton* PaperCoordinatesB;
    QRadioButton* RealWorldCoordinatesB;
    QLabel *XL, *XMm, *YL, *YMm;
    QLineEdit *XE, *YE;
    QLabel *EastingL, *EastingM, *NorthingL, *NorthingM;
    QLineEdit *EastingE, *NorthingE;
    QLabel *DistanceL, *DistanceMm;
    QLineEdit* DistanceE;
    QLabel *AngleL, *AngleGrad;
    QLineEdit* AngleE;
    QLabel* CcwImg;
    QPushButton* MoveBtn;
    QPushButton* DuplicateBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    QToolButton* MoveAndDuplicateHint;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    // Shows the dialog, modeless, when enabled.
    void Command();
    // The fields of the chosen mode are numbers and something is selected;
    // else the message is shown and the field focused.
    bool ValidateInput();
    void MoveAndDuplicate(bool move);
    // The change handler of the six edits: only the focused one couples.
    void ValueChange(QLineEdit* sender);
    void RadioButtonClick();
    void FormShow() override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetPixelByDpi();
};

TMoveAndDuplicateObjectDlg& MoveAndDuplicateObjectDlg();

namespace MoveAndDuplicateObject {
// Puts the dialog's command and its enabling query into the main menu's tables.
void Install();
void Uninstall();
}
