// EkmdInfoDlg.h — what the owner of an encrypted map has set.
#pragma once

#include "forms/ZelkVcl.h"

class QLabel;
class QPushButton;
class TKmd;

class TEkmdInfoDlg : public TOForm {
public:
    explicit TEkmdInfoDlg(QWidget* parent = nullptr);

    QLabel* AllowPrintExportL;
    QLabel* MapOwnerL;
    QPushButton* OkBtn;
    TFormLoader FormLoader1;

    // Shows the information; nothing for no document or a plain one.
    void Command(TKmd* kmd);

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TEkmdInfoDlg& EkmdInfoDlg();
