// EkmdInfoDlg.cpp — the owner settings of an encrypted map.
#include "document/ui/EkmdInfoDlg.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/EkmdCrypt.h"
#include "document/Kmd.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

TEkmdInfoDlg::TEkmdInfoDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("EkmdInfoDlg"));
    AllowPrintExportL = new QLabel(this);
    MapOwnerL = new QLabel(this);
    OkBtn = new QPushButton(this);
    auto* all = new QVBoxLayout(this);
    all->addWidget(AllowPrintExportL);
    all->addWidget(MapOwnerL);
    all->addWidget(OkBtn, 0, Qt::AlignRight);
    OkBtn->setDefault(true);
    QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { accept(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TEkmdInfoDlg.FormCreate"));
}

void TEkmdInfoDlg::FormLoader1LoadStrings(TFormLoader*) {
    SetFormFontByLanguage(this);
    OkBtn->setText(s_Ok);
}

void TEkmdInfoDlg::Command(TKmd* kmd) {
    if (!kmd || !kmd->CryptInfo || !kmd->CryptInfo->Info.IsEncoded)
        return;
    const TCryptInfoRecord& info = kmd->CryptInfo->Info;
    setWindowTitle(s_DocumentInfoCaption + QLatin1Char(' ') + QFileInfo(kmd->FileName).fileName());
    AllowPrintExportL->setText(s_AllowPrintExport + QStringLiteral(": ") + (info.AllowPrintExport ? s_Yes : s_No));
    MapOwnerL->setText(s_MapOwnerName + QStringLiteral(": ") + info.MapOwner);
    ShowModal();
}

TEkmdInfoDlg& EkmdInfoDlg() { return MessageDialogs::Instance<TEkmdInfoDlg>(); }
