/*
 * Asks the user for a proxy's user name and password in a small modal dialog. The constructor
 * builds the form, FormShow empties the fields each time it appears, and Command runs it and
 * copies the entries out after OK. The dialog object can be used again and again, so clearing the
 * fields is part of every run.
 */
#include "online/ui/ProxyAuthorizationDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"

TProxyAuthorizationDlg::TProxyAuthorizationDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ProxyAuthorizationDlg"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    ProxyUserL = new QLabel(this);
    ProxyPasswordL = new QLabel(this);
    ProxyUserE = new QLineEdit(this);
    ProxyPasswordE = new QLineEdit(this);
    ProxyPasswordE->setEchoMode(QLineEdit::Password);
    RealmL = new QLabel(QStringLiteral("Realm:"), this);
    RealmValueL = new QLabel(this);
    // The realm text is supplied by the caller; as plain text, any markup in it is displayed
    // literally and not rendered.
    RealmValueL->setTextFormat(Qt::PlainText);
    auto* grid = new QGridLayout;
    grid->addWidget(RealmL, 0, 0);
    grid->addWidget(RealmValueL, 0, 1);
    grid->addWidget(ProxyUserL, 1, 0);
    grid->addWidget(ProxyUserE, 1, 1);
    grid->addWidget(ProxyPasswordL, 2, 0);
    grid->addWidget(ProxyPasswordE, 2, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));
    // OK closes with the very code that Command compares against; another code here would make
    // Command return empty strings.
    FormButtons::ConnectOkCancelHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { done(Platform::IDOK); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    SetFormLoader(&FormLoader1);
}

void TProxyAuthorizationDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1305;
    setWindowTitle(QStringLiteral("Proxy Server Authorization"));
    ProxyUserL->setText(s_UserName + QStringLiteral(":"));
    ProxyPasswordL->setText(s_Password + QStringLiteral(":"));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TProxyAuthorizationDlg::FormShow() {
    ProxyUserE->clear();
    ProxyPasswordE->clear();
}

void TProxyAuthorizationDlg::Command(QString& user, QString& password, const QString& realm) {
    // Cleared before the dialog opens, so a cancelled run cannot leave the caller with its earlier
    // credentials.
    user.clear();
    password.clear();
    RealmValueL->setText(realm);
    const bool ok = ShowModal() == Platform::IDOK;
    if (ok) {
        user = ProxyUserE->text();
        password = ProxyPasswordE->text();
    }
    // Runs after OK and after cancel alike, because the dialog object may live on and would keep
    // the password in its field.
    ProxyPasswordE->clear();
}
