// ProxyAuthorizationDlg.h — asks for the credentials a proxy wants.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TProxyAuthorizationDlg : public TOForm {
public:
    explicit TProxyAuthorizationDlg(QWidget* parent = nullptr);
    // Both empty unless the dialog was closed with OK. The password goes to
    // the caller only: it is neither stored nor shown.
    void Command(QString& user, QString& password, const QString& realm);

    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    QLabel* ProxyUserL;
    QLabel* ProxyPasswordL;
    QLineEdit* ProxyUserE;
    QLineEdit* ProxyPasswordE;
    QLabel* RealmL;
    QLabel* RealmValueL;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
