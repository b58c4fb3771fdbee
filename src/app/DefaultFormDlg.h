// DefaultFormDlg.h — the template every feature dialog follows: made once at
// start-up, texts from the interface strings at every showing, help by its
// help topic, input checked before OK closes it. No command shows it.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TDefaultFormDlg : public TOForm {
public:
    explicit TDefaultFormDlg(QWidget* parent = nullptr);

    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QGroupBox* GroupBoxGb;
    QPushButton* LoadBtn;
    QGroupBox* RadioGroupRg;
    QButtonGroup* RadioGroupItems;
    TFormLoader FormLoader1;

    // The enabling of the dialog's menu item: a map is open.
    static bool IsFunctionEnabled();
    // Shows the dialog and carries it out on OK; the template's does nothing.
    void Command();
    // Whether the dialog may close with OK; the template's input is always valid.
    bool FormCloseQuery();

protected:
    void done(int result) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TDefaultFormDlg& DefaultFormDlg();
