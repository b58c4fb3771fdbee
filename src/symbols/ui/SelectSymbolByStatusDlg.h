// SelectSymbolByStatusDlg.h — select the symbols of the checked states.
#pragma once

#include "forms/ZelkVcl.h"

// A modal dialog that selects symbols by their state: Command shows it and applies the checked
// boxes to the current map's symbol list.
class QCheckBox;
class QPushButton;

class TSelectSymbolByStatusDlg : public TOForm {
public:
    explicit TSelectSymbolByStatusDlg(QWidget* parent = nullptr);

    QCheckBox* NormalB;
    QCheckBox* ProtectedB;
    QCheckBox* HiddenB;
    QPushButton* SelectAllBtn;
    QPushButton* SelectNoneBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Static, so it can be asked without creating the dialog.
    static bool IsFunctionEnabled();
    void Command();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TSelectSymbolByStatusDlg& SelectSymbolByStatusDlg();
