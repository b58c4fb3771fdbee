// PasteWktDlg.cpp — the confirmation of a Well-Known Text paste.
#include "exchange/ui/PasteWktDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/ObjectIteration.h"
#include "exchange/ImportWellKnownText.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"

// Shows pasted Well-Known Text in a read-only memo and, once the user confirms, hands it to the
// importer. The constructor builds the controls and registers the form loader, whose callback
// fills in the captions. Command does the full round of showing, asking, deselecting and
// importing, while CheckWellKnownText fills the same memo but only tests the text and opens no
// dialog.
TPasteWktDlg::TPasteWktDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("PasteWktDlg"));
    PastedTextL = new QLabel(this);
    PastedTextM = new QPlainTextEdit(this);
    PastedTextM->setReadOnly(true);
    PastedTextM->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for a few lines of coordinates: a line of WKT is long.
    resize(560, 360);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* all = new QVBoxLayout(this);
    all->addWidget(PastedTextL);
    all->addWidget(PastedTextM);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));
    FormButtons::ConnectAcceptRejectHelp(this, OkBtn, CancelBtn, HelpBtn);
    // The callback is assigned before the loader is registered, so it is in place as soon as the
    // strings are loaded.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TPasteWktDlg.FormCreate"));
}

void TPasteWktDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1158;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ObjectPaste + QStringLiteral("(WKT)"));
    PastedTextL->setText(s_PastedText + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// The memo is filled even when the answer is false.
bool TPasteWktDlg::CheckWellKnownText(const QString& text) {
    PastedTextM->setPlainText(text);
    return ImportWellKnownText::IsWellKnownText(text);
}

void TPasteWktDlg::Command(const QString& text) {
    try {
        PastedTextM->setPlainText(text);
        // Any result but OK returns before the deselection, so cancelling keeps the current
        // selection.
        if (ShowModal() != Platform::IDOK)
            return;
        ObjectIteration::DeselectAllObjects();
        // The importer gets the caller's string, not the memo's text, so the memo's handling of
        // line breaks cannot alter it.
        ImportWellKnownText::Command(text);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPasteWktDlg.Command"), ExceptionText(e));
    }
}

TPasteWktDlg& PasteWktDlg() { return MessageDialogs::Instance<TPasteWktDlg>(); }
