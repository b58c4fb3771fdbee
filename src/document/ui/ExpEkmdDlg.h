// ExpEkmdDlg.h — File > Export Encrypted File: password, owner and print
// permission, then the file; the export itself is ExpEkmd's.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TExpEkmdDlg : public TOForm {
public:
    explicit TExpEkmdDlg(QWidget* parent = nullptr);

    QWidget* EncryptedP;
    QLabel* DocOpenPassL;
    QLineEdit* PasswordE;
    QLabel* MapOwnerL;
    QLineEdit* MapOwnerE;
    QCheckBox* AllowPrintExportB;
    QWidget* Panel1;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Runs the export of the current map.
    void Command();
    // OK closes only with a password of more than 3 characters.
    bool FormCloseQuery();
    void done(int result) override;

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TExpEkmdDlg& ExpEkmdDlg();
// The File menu's entry and the password dialog of the loader.
void InstallEkmdDialogs();
