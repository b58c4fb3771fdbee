// ExpEkmdSummaryDlg.cpp — the summary of an encrypted export.
#include "document/ui/ExpEkmdSummaryDlg.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

TExpEkmdSummaryDlg::TExpEkmdSummaryDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ExpEkmdSummaryDlg"));
    SummaryE = new QPlainTextEdit(this);
    SummaryE->setReadOnly(true);
    OkBtn = new QPushButton(this);
    auto* all = new QVBoxLayout(this);
    all->addWidget(SummaryE);
    all->addWidget(OkBtn, 0, Qt::AlignRight);
    OkBtn->setDefault(true);
    QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { accept(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TExpEkmdSummaryDlg.FormCreate"));
}

void TExpEkmdSummaryDlg::FormLoader1LoadStrings(TFormLoader*) {
    SetFormFontByLanguage(this);
    setWindowTitle(s_FileExportEncrypted);
    OkBtn->setText(s_Close);
}

void TExpEkmdSummaryDlg::FormShow() { OkBtn->setFocus(); }

void TExpEkmdSummaryDlg::Command(const QString& mapFileName, const ExpEkmd::TExportRequest& exported) {
    SummaryE->clear();
    try {
        SummaryE->setPlainText(ExpEkmd::SummaryLines(mapFileName, exported).join(QLatin1Char('\n')));
    } catch (const std::exception&) {
        // The summary is shown with what it has.
    }
    ShowModal();
    SummaryE->clear();
}

TExpEkmdSummaryDlg& ExpEkmdSummaryDlg() { return MessageDialogs::Instance<TExpEkmdSummaryDlg>(); }
