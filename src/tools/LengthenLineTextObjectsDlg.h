// LengthenLineTextObjectsDlg.h — Topology > Lengthen line text objects: the
// modal choice of a distance or a percentage by which line texts would be
// lengthened. The program does not lengthen them yet: the menu item stays
// disabled, and the window only holds its fields.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TLengthenLineTextObjectsDlg : public TOForm {
public:
    explicit TLengthenLineTextObjectsDlg(QWidget* parent = nullptr);

    QGroupBox* LengthenOptionGrp;
    QRadioButton* LengthenByDistanceB;
    QSpinBox* LengthenDistanceE;
    QLabel* mmL;
    QRadioButton* LengthenByPercentB;
    QSpinBox* LengthenPercentE;
    QLabel* PercentL;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    static bool IsFunctionEnabled() { return false; }
    void LengthenByDistanceBClick();
    void LengthenByPercentBClick();
    // The field of the checked choice is the one that can be edited.
    void UpdateFields();
};
