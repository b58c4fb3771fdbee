// MoveMapDlg.h — Map > Transform > Move: easting and northing (or x and y)
// and whether the lists move too.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TMoveMapDlg : public TOForm {
public:
    explicit TMoveMapDlg(QWidget* parent = nullptr);

    QLabel* EastinglL;
    QLineEdit* EastingE;
    QLabel* EastingUnitL;
    QLabel* NorthinglL;
    QLineEdit* NorthingE;
    QLabel* NorhtingUntiL;
    QCheckBox* MoveOptionCb;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Shows the dialog and moves the map on OK.
    void Command();
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TMoveMapDlg& MoveMapDlg();
