// RotateObjectsByAngleDlg.h — Object > Rotate (Enter Angle): the current
// object, the selected objects or the selected layout images turned by a
// typed angle, several objects about one common centre or each about its own.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TRealUpDown;

class TRotateObjectsByAngleDlg : public TOForm {
public:
    explicit TRotateObjectsByAngleDlg(QWidget* parent = nullptr);

    QLabel* AngleL;
    QLineEdit* AngleE;
    TRealUpDown* AngleB;
    QLabel* DegreeL;
    QLabel* CcwImg;
    QGroupBox* RotationCenterGb;
    QRadioButton* CommonCenterB;
    QRadioButton* OwnCenterB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // An open document; objects chosen (a current object or a selection),
    // or, while the layout is edited with a layout image selected, none.
    static bool IsFunctionEnabled();
    // Shows the dialog; on OK turns by the angle.
    void Command();
    void FormShow() override;
    bool FormCloseQuery();

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TRotateObjectsByAngleDlg& RotateObjectsByAngleDlg();

namespace RotateObjectsByAngle {

// Turns by angle10 tenths of a degree, counter-clockwise: the current object
// about its extent centre, several selected objects about the selection's
// centre or (ownCentre) each about its own, as one undo step; a point or an
// unformatted text turning about its own centre stays where it is. The
// selected layout images of layout editing turn too.
void RotateObjects(int32_t angle10, bool ownCentre);

// Puts the command and its queries into the main menu's tables.
void InstallDialog();

}
