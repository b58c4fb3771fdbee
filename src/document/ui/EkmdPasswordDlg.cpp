// EkmdPasswordDlg.cpp — the password dialog of encrypted background maps.
#include "document/ui/EkmdPasswordDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/EkmdPassword.h"
#include "document/ExpEkmd.h"
#include "document/Kmd.h"
#include "document/ui/EkmdInfoDlg.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

TEkmdPasswordDlg::TEkmdPasswordDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("EkmdPasswordDlg"));
    DocumNameL = new QLabel(this);
    DocumNameL->setWordWrap(true);
    PassL = new QLabel(this);
    PassE = new QLineEdit(this);
    PassE->setEchoMode(QLineEdit::Password);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    DocumentInfoBtn = new QPushButton(this);
    auto* pass = new QHBoxLayout;
    pass->addWidget(PassL);
    pass->addWidget(PassE, 1);
    auto* all = new QVBoxLayout(this);
    all->addWidget(DocumNameL);
    all->addLayout(pass);
    all->addLayout(FormButtons::Row(DocumentInfoBtn, {OkBtn, CancelBtn}));
    OkBtn->setDefault(true);
    QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    QObject::connect(DocumentInfoBtn, &QPushButton::clicked, this, [this] { DocumentInfoBtnClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TEkmdPasswordDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TEkmdPasswordDlg.FormCreate"));
}

void TEkmdPasswordDlg::FormLoader1LoadStrings(TFormLoader*) {
    SetFormFontByLanguage(this);
    setWindowTitle(s_Password);
    PassL->setText(s_EnterPassword + QLatin1Char(':'));
    DocumentInfoBtn->setText(s_DocumentInfo + QStringLiteral("..."));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
}

void TEkmdPasswordDlg::FormShow() {
    PassE->clear();
    PassE->setFocus();
}

bool TEkmdPasswordDlg::Command(TKmd& kmd) { return EkmdPassword::Command(kmd); }

bool TEkmdPasswordDlg::Ask(TKmd& kmd, QString& typed) {
    DocumNameL->setText(s_File + QStringLiteral(" \"") + kmd.FileName + QStringLiteral("\" ") + s_DocumNamePassword);
    ActKmd = &kmd;
    setResult(QDialog::Rejected);
    const bool ok = ShowModal() == QDialog::Accepted;
    ActKmd = nullptr;
    typed = ok ? PassE->text() : QString();
    PassE->clear();
    return ok;
}

void TEkmdPasswordDlg::DocumentInfoBtnClick() { EkmdInfoDlg().Command(ActKmd); }

bool TEkmdPasswordDlg::FormCloseQuery() {
    if (ExpEkmd::IsPasswordLongEnough(PassE->text()))
        return true;
    InternalErrorMessage(s_PasswordTooShort);
    return false;
}

void TEkmdPasswordDlg::done(int result) {
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    TOForm::done(result);
}

TEkmdPasswordDlg& EkmdPasswordDlg() { return MessageDialogs::Instance<TEkmdPasswordDlg>(); }

void InstallEkmdPasswordDlg() {
    EkmdPassword::SetAskPasswordHook([](TKmd& kmd, QString& typed) { return EkmdPasswordDlg().Ask(kmd, typed); });
}
