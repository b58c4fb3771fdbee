// MoveParallelWithDistanceDlg.h — Object > Move Parallel with Distance: a
// modeless, stay-on-top dialog that moves or duplicates the selection by a
// distance typed on paper or in the terrain.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TMoveDuplicateParallelBySpecifiedDistanceDlg : public TOForm {
public:
    explicit TMoveDuplicateParallelBySpecifiedDistanceDlg(QWidget* parent = nullptr);

    QRadioButton* RealWorldB;
    QRadioButton* PaperCoordinatesB;
    QLabel* DistanceRealWorldL;
    QLineEdit* DistanceRealWorldE;
    QLabel* DistanceRealWorldM;
    QLabel* DistancePaperL;
    QLineEdit* DistancePaperE;
    QLabel* DistancePaperMm;
    QPushButton* MoveBtn;
    QPushButton* DuplicateBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    QToolButton* MoveOrDuplicateHintBtn;
    TFormLoader FormLoader1;

    // An open document, no course preview, one object of type 1 to 6 or several selected.
    static bool IsFunctionEnabled();
    // Shows the dialog, modeless, when enabled.
    void Command();
    // The distance of the checked unit is a number and the selection can move.
    bool Check();
    void MoveOrDuplicateParallel(bool move);
    void UpdateDistanceControls();
    void FormShow() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TMoveDuplicateParallelBySpecifiedDistanceDlg& MoveDuplicateParallelBySpecifiedDistanceDlg();

namespace MoveParallelWithDistance {
// Puts the dialog's command and its enabling query into the main menu's tables.
void InstallDialog();
}
