// ByColorDlg.h — select every symbol that uses a chosen colour.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

// Command runs the whole cycle. ColorB is refilled at each showing, so an earlier choice doesn't
// carry over to the next one.
class TByColorDlg : public TOForm {
public:
    explicit TByColorDlg(QWidget* parent = nullptr);

    QLabel* ColorL;
    QComboBox* ColorB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void Command();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TByColorDlg& ByColorDlg();
