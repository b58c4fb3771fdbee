// RectifyObjectsDlg.h — Topology > Rectify Objects: the modeless window in
// which the user collects objects, optionally chooses a reference line, and
// runs document/RectifyObjects while going on selecting in the map.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;
class TRealUpDown;

class TRectifyObjectsDlg : public TOForm {
public:
    explicit TRectifyObjectsDlg(QWidget* parent = nullptr);

    QGroupBox* RectifyGb;
    QLabel* MaxDifferenceFromPrincipalDirectionL;
    QLineEdit* MaxDifferenceE;
    TIntUpDown* MaxDifferenceB;
    QPushButton* AddSelectedObjectsBtn;
    QLabel* NumberOfSelectedObjectsL;
    QToolButton* MakeRectangularAngleHintBtn;
    QGroupBox* ReferenceGb;
    QCheckBox* OrientateOnReferenceCb;
    QCheckBox* PlaceWithDistanceCb;
    QLineEdit* PlaceDistanceE;
    TRealUpDown* PlaceDistanceB;
    QLabel* MmL;
    QPushButton* ChooseSelectedObjectAsReferenceBtn;
    QToolButton* MakeRectangularReferenceLineHintBtn;
    QPushButton* RectifyBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    // Shows the window modeless, when enabled, and returns at once.
    void Command();
    void UpdateControls();
    void AddSelectedObjectsBtnClick();
    void ChooseSelectedObjectAsReferenceBtnClick();
    void OrientateOnReferenceCbClick();
    void RectifyBtnClick();
    void CancelBtnClick();

protected:
    void FormShow() override;
    void changeEvent(QEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    bool Rectifying = false;
};
TRectifyObjectsDlg& RectifyObjectsDlg();

namespace RectifyObjectsDialog {
void Install();
void Uninstall();
}
