/*
 * Shows a fixed user name and asks for the matching password. Command fills the fields, runs the
 * dialog modally and copies the password out only after OK, which FormCloseQuery has to allow
 * first. An empty result therefore stands for a cancelled dialog.
 */
#include "online/ui/CsSportIdentCenterLogin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"

TCsSportIdentCenterLoginDlg::TCsSportIdentCenterLoginDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("CsSportIdentCenterLoginDlg"));
    UsernameL = new QLabel(this);
    UsernameE = new QLabel(this);
    // Plain text shows a name such as <b>x</b> literally instead of as markup.
    UsernameE->setTextFormat(Qt::PlainText);
    PasswordL = new QLabel(this);
    PasswordE = new QLineEdit(this);
    PasswordE->setEchoMode(QLineEdit::Password);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    auto* grid = new QGridLayout;
    grid->addWidget(UsernameL, 0, 0);
    grid->addWidget(UsernameE, 0, 1);
    grid->addWidget(PasswordL, 1, 0);
    grid->addWidget(PasswordE, 1, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn}));
    // OK leaves the dialog open when the check fails, so the user can try again.
    FormButtons::ConnectOkCancelHelp(this, OkBtn, CancelBtn, nullptr, [this] {
        if (FormCloseQuery())
            done(Platform::IDOK);
    });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    SetFormLoader(&FormLoader1);
}

void TCsSportIdentCenterLoginDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1335;
    setWindowTitle(s_SportIdentCenterLogin);
    UsernameL->setText(s_UserName + QStringLiteral(":"));
    PasswordL->setText(s_Password + QStringLiteral(":"));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
}

void TCsSportIdentCenterLoginDlg::FormShow() { PasswordE->setFocus(); }

bool TCsSportIdentCenterLoginDlg::FormCloseQuery() {
    // Trimming serves the test only: three spaces are refused, while " ab " passes and is handed
    // over with its spaces.
    if (!PasswordE->text().trimmed().isEmpty())
        return true;
    ErrorMessage(s_ThePasswordFieldIsEmpty, QString(), HelpContext);
    return false;
}

bool TCsSportIdentCenterLoginDlg::Command(const QString& username, QString& password) {
    PasswordE->clear();
    // Emptied before the dialog opens, so after a cancel the caller's earlier value can't make the
    // result true.
    password.clear();
    UsernameE->setText(username);
    if (ShowModal() == Platform::IDOK)
        password = PasswordE->text();
    PasswordE->clear();
    return !password.isEmpty();
}
