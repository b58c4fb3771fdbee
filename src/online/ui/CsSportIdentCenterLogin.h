// CsSportIdentCenterLogin.h — asks for the password of a known SPORTident
// Center user when the remembered sign-in is refused.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsSportIdentCenterLoginDlg : public TOForm {
public:
    explicit TCsSportIdentCenterLoginDlg(QWidget* parent = nullptr);
    // True when the user confirmed with a password; the password is handed
    // to the caller only and the field is emptied in every case.
    bool Command(const QString& username, QString& password);

    QLabel* UsernameL;
    QLabel* UsernameE;
    QLabel* PasswordL;
    QLineEdit* PasswordE;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    // Closing with OK needs a password that is not blank.
    bool FormCloseQuery();
};
