// RotateMapDlg.h — Map > Transform > Rotate: the angle and the two choices.
#pragma once

#include "coords/ui/AngleRows.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TRealUpDown;

class TRotateMapDlg : public TOForm {
public:
    explicit TRotateMapDlg(QWidget* parent = nullptr);

    AngleRows::TRows Angles;
    QLineEdit* RotateByE;   // the turn, Angles.ByE
    QCheckBox* RotSymB;
    QCheckBox* RotateLayoutObjB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Shows the dialog and turns the map on OK.
    void Command();
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TRotateMapDlg& RotateMapDlg();
