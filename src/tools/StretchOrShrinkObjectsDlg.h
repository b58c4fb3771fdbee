// StretchOrShrinkObjectsDlg.h — Object > Stretch / Shrink: the current line
// or area, or every selected object, scaled by horizontal and vertical
// percentages, each about the centre of its own coordinate extent.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TRealUpDown;

class TStretchOrShrinkObjectsDlg : public TOForm {
public:
    explicit TStretchOrShrinkObjectsDlg(QWidget* parent = nullptr);

    QLabel* HorStretchL;
    QLineEdit* HorStretchE;
    TRealUpDown* HorStretchB;
    QLabel* HorPercentL;
    QLabel* VerStretchL;
    QLineEdit* VerStretchE;
    TRealUpDown* VerStretchB;
    QLabel* VerPercentL;
    QCheckBox* PreserveHorVerRatioB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // No course preview; a current line or area, or more than one object selected.
    static bool IsFunctionEnabled();
    void Command();
    void FormShow() override;
    bool FormCloseQuery();

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    // With the ratio kept, the other field follows the one changed.
    void CopyToOther(QLineEdit* from);
};

TStretchOrShrinkObjectsDlg& StretchOrShrinkObjectsDlg();

namespace StretchOrShrinkObjects {

// Scales by hx and vy (1 = 100 %), each object about its own extent centre,
// as one undo step; objects whose coordinates would leave the drawing area
// stay as they were. The map's real-world angle is 0 meanwhile, so that the
// moves follow the paper axes, and is back at every exit.
void StretchObjects(double hx, double vy);

void InstallDialog();

}
