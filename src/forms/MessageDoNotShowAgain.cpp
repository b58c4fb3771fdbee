/*
 * Runs a modal message with a tick box and hands the answer back through a reference. The
 * constructor builds the widgets, wires the button and the text loader, and then registers the
 * loader. Command fills in the texts, blocks in ShowModal and reads the box once the window has
 * closed. Both the button and reject end with the same result code, so the box is the one thing
 * the user can answer.
 */
#include "forms/MessageDoNotShowAgain.h"

#include <exception>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"

namespace {
constexpr int mrClose = 8;
}

TMessageDoNotShowAgainDlg::TMessageDoNotShowAgainDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("MessageDoNotShowAgainDlg"));
    MessageL = new QLabel(this);
    DoNotShowAgainCb = new QCheckBox(this);
    CloseBtn = new QPushButton(this);
    MessageDialogs::LayOut(this, {MessageL, DoNotShowAgainCb}, {CloseBtn}, MessageDialogs::FixedSize);
    CloseBtn->setDefault(true);
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { done(mrClose); });
    // Set before FormCreate hands the loader over, so the callback is in place whenever the loader
    // asks for the texts.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TMessageDoNotShowAgainDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TMessageDoNotShowAgainDlg::FormLoader1LoadStrings(TFormLoader*) {
    SetFormFontByLanguage(this);
    DoNotShowAgainCb->setText(s_DoNotShowAgain);
    CloseBtn->setText(s_Close);
}

void TMessageDoNotShowAgainDlg::FormShow() {
    MessageDialogs::CenterOnMainWindow(this);
    CloseBtn->setFocus();
}

// Close is the cancel button: Escape and the title bar close the message.
void TMessageDoNotShowAgainDlg::reject() { done(mrClose); }

void TMessageDoNotShowAgainDlg::Command(const QString& sCaption, const QString& sText1, const QString& sText2,
                                        int iHelpContext, bool& bShowMsgAgain) {
    try {
        setWindowTitle(sCaption);
        MessageL->setText(MergeMessageParts(sText1, sText2));
        // A tick left from an earlier Command on the same dialog would otherwise count as this
        // message's answer.
        DoNotShowAgainCb->setChecked(false);
        HelpContext = iHelpContext;
        ShowModal();
        // Written after the window closes; if an exception comes first, the caller's value stays
        // as it was.
        bShowMsgAgain = !DoNotShowAgainCb->isChecked();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), QString::fromUtf8(e.what()));
    }
}

TMessageDoNotShowAgainDlg& MessageDoNotShowAgainDlg() { return MessageDialogs::Instance<TMessageDoNotShowAgainDlg>(); }
