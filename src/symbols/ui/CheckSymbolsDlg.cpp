// CheckSymbolsDlg.cpp — the Check Symbols dialog.
#include "symbols/ui/CheckSymbolsDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/CheckSymbols.h"
#include "symbols/SymbolSys.h"

TCheckSymbolsDlg::TCheckSymbolsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CheckSymbolsDlg"));
    auto* all = new QVBoxLayout(this);
    SymbolsNotFoundL = new QLabel(this);
    SymbolsNotFoundMemo = new QPlainTextEdit(this);
    SymbolsNotFoundMemo->setObjectName(QStringLiteral("SymbolsNotFoundMemo"));
    SymbolsNotFoundMemo->setReadOnly(true);
    SymbolsNotFoundMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SymbolsNotFoundMemo->setMinimumSize(480, 200);
    all->addWidget(SymbolsNotFoundL);
    // The stretch factor of 1 gives the memo the spare height when the dialog is enlarged; the
    // label and the button row keep theirs.
    all->addWidget(SymbolsNotFoundMemo, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    OkBtn = new QPushButton(this);
    OkBtn->setDefault(true);
    HelpBtn = new QPushButton(this);
    row->addWidget(OkBtn);
    row->addWidget(HelpBtn);
    all->addLayout(row);
    QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TCheckSymbolsDlg.FormCreate"));
}

void TCheckSymbolsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1095;
    SetFormFontByLanguage(this);
    setWindowTitle(s_CheckSymbols);
    SymbolsNotFoundL->setText(s_TheFollowingSymbolsWereNotFound + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    HelpBtn->setText(s_Help);
}

void TCheckSymbolsDlg::FormShow()
{
    // Focus goes to OK because the read-only memo can take focus too; this way the keyboard can
    // close the dialog at once.
    OkBtn->setFocus();
    raise();
}

void TCheckSymbolsDlg::Command()
{
    ReportInternalErrors("TCheckSymbolsDlg.Command()", [this] {
        // The order matters: each pointer is tested before the next operand goes through it.
        if (!CurrentKmd || !CurrentKmd->Symbols || CurrentKmd->Symbols->SymList.IsEmpty())
            return;
        // Cleared before the early return below, so lines from a previously checked map don't
        // linger when this one has nothing to report.
        SymbolsNotFoundMemo->clear();
        const QStringList lines = CheckSymbols::MissingSymbolLines(CurrentKmd);
        // The check itself also runs in an unattended run; only the display is dropped, since a
        // modal dialog would wait for someone to close it.
        if (lines.isEmpty() || UnattendedRun)
            return;
        SymbolsNotFoundMemo->setPlainText(lines.join(QLatin1Char('\n')));
        ShowModal();
    });
}

TCheckSymbolsDlg& CheckSymbolsDlg()
{
    // Created at the first call and never deleted, so its widgets are not torn down after
    // QApplication has ended.
    static TCheckSymbolsDlg* dlg = new TCheckSymbolsDlg;
    return *dlg;
}

void InstallCheckSymbolsDlg()
{
    // The dialog is looked up inside the lambda, so installing the hook builds no widgets; the
    // first call of the hook does.
    Files::FilesHooks().CheckSymbols = [] { CheckSymbolsDlg().Command(); };
}

// Removes only the hook. A dialog that has already been built stays alive.
void UninstallCheckSymbolsDlg() { Files::FilesHooks().CheckSymbols = nullptr; }
