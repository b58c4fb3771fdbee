// ExpEkmdDlg.cpp — the dialog of the encrypted export.
#include "document/ui/ExpEkmdDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "document/EkmdCrypt.h"
#include "document/ExpEkmd.h"
#include "document/Kmd.h"
#include "document/Files.h"
#include "document/ui/EkmdPasswordDlg.h"
#include "document/ui/ExpEkmdSummaryDlg.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

namespace {

constexpr int HelpExpEkmd = 1148;

}

TExpEkmdDlg::TExpEkmdDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ExpEkmdDlg"));
    EncryptedP = new QWidget(this);
    DocOpenPassL = new QLabel(EncryptedP);
    PasswordE = new QLineEdit(EncryptedP);
    PasswordE->setEchoMode(QLineEdit::Password);
    MapOwnerL = new QLabel(EncryptedP);
    MapOwnerE = new QLineEdit(EncryptedP);
    AllowPrintExportB = new QCheckBox(EncryptedP);
    AllowPrintExportB->setChecked(true);
    auto* grid = new QGridLayout(EncryptedP);
    grid->addWidget(DocOpenPassL, 0, 0);
    grid->addWidget(PasswordE, 0, 1);
    grid->addWidget(MapOwnerL, 1, 0);
    grid->addWidget(MapOwnerE, 1, 1);
    grid->addWidget(AllowPrintExportB, 2, 0, 1, 2);
    Panel1 = new QWidget(this);
    OkBtn = new QPushButton(Panel1);
    CancelBtn = new QPushButton(Panel1);
    HelpBtn = new QPushButton(Panel1);
    Panel1->setLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));
    auto* all = new QVBoxLayout(this);
    all->addWidget(EncryptedP);
    all->addWidget(Panel1);
    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { accept(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TExpEkmdDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TExpEkmdDlg.FormCreate"));
}

void TExpEkmdDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = HelpExpEkmd;
    SetFormFontByLanguage(this);
    setWindowTitle(s_FileExportEncrypted);
    PasswordE->clear();
    AllowPrintExportB->setText(s_AllowPrintExport);
    DocOpenPassL->setText(s_DocumentOpenPassword + QLatin1Char(':'));
    MapOwnerL->setText(s_MapOwnerName + QLatin1Char(':'));
    MapOwnerE->setEnabled(true);
    const QString owner = CurrentKmd ? CurrentKmd->CryptInfo->Info.MapOwner : QString();
    MapOwnerE->setText(owner.isEmpty() ? ExpEkmd::DefaultOwnerName() : owner);
    PasswordE->setFocus();
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TExpEkmdDlg::FormShow() { PasswordE->setFocus(); }

bool TExpEkmdDlg::FormCloseQuery() {
    if (ExpEkmd::IsPasswordLongEnough(PasswordE->text()))
        return true;
    InternalErrorMessage(s_PasswordTooShort);
    PasswordE->setFocus();
    return false;
}

void TExpEkmdDlg::done(int result) {
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    TOForm::done(result);
}

void TExpEkmdDlg::Command() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return;
    QString fileName = ExpEkmd::ProposedFileName(kmd);
    setResult(QDialog::Rejected);
    if (ShowModal() != QDialog::Accepted)
        return;
    if (!FileSysDlg().SaveFileDialog(s_Save, s_ZelkMapEncrypted + QStringLiteral(" (*.ekmd)"), QStringLiteral("*.ekmd"),
                                     fileName, this))
        return;
    ExpEkmd::TExportRequest request;
    request.FileName = fileName;
    request.Password = PasswordE->text();
    request.MapOwner = MapOwnerE->text();
    request.AllowPrintExport = AllowPrintExportB->isChecked();
    PasswordE->clear();
    const QString mapName = kmd->FileName;
    if (ExpEkmd::Export(request))
        ExpEkmdSummaryDlg().Command(mapName, request);
}

TExpEkmdDlg& ExpEkmdDlg() { return MessageDialogs::Instance<TExpEkmdDlg>(); }

void InstallEkmdDialogs() {
    InstallEkmdPasswordDlg();
    Commands::FeatureCommands()[QStringLiteral("FileExportEncryptedFile")] = [] {
        if (MapIsOpen && CurrentKmd)
            ExpEkmdDlg().Command();
    };
}
