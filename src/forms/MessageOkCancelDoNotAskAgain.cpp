/*
 * Asks an OK/Cancel question that the user can switch off for good. Command answers OK by itself
 * while the caller's flag is false; otherwise it shows the window, and a ticked box clears the
 * flag and runs the bound save hook before the result is returned. The button handlers and reject
 * supply that result through done.
 */
#include "forms/MessageOkCancelDoNotAskAgain.h"

#include <exception>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "forms/DpiSys.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "platform/PlatformMessages.h"

namespace {
// Local static, so binding the hook works at any point of start-up; while it is empty, a ticked
// box still changes the caller's flag but saves nothing.
std::function<void()>& SaveConfigRegistry() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetSaveConfigRegistryHook(std::function<void()> hook) { SaveConfigRegistry() = std::move(hook); }

TMessageOkCancelDoNotAskAgainDlg::TMessageOkCancelDoNotAskAgainDlg(QWidget* parent)
    : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("MessageOkCancelDoNotAskAgainDlg"));
    MessagePanel = new QFrame(this);
    MessageL = new QLabel(MessagePanel);
    DoNotAskAgainCb = new QCheckBox(MessagePanel);
    // The frame groups label and box, so the dialog's layout receives them as a single content
    // item without extra margins.
    auto* panel = new QVBoxLayout(MessagePanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(MessageL);
    panel->addWidget(DoNotAskAgainCb);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    MessageDialogs::LayOut(this, {MessagePanel}, {OKBtn, CancelBtn}, MessageDialogs::FixedSize);
    MessageL->setWordWrap(true);
    MessageL->setTextFormat(Qt::PlainText);
    MessageL->setMinimumWidth(TDpiAware::GetScaledPixelsByMonitor(320, this));
    // No title-bar buttons: the question is answered with OK or Cancel.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    OKBtn->setDefault(true);
    QObject::connect(OKBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { done(Platform::IDCANCEL); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TMessageOkCancelDoNotAskAgainDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TMessageOkCancelDoNotAskAgainDlg::FormLoader1LoadStrings(TFormLoader*) {
    SetFormFontByLanguage(this);
    DoNotAskAgainCb->setText(s_DoNotAskAgain);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
}

void TMessageOkCancelDoNotAskAgainDlg::FormShow() {
    MessageDialogs::CenterOnMainWindow(this);
    OKBtn->setFocus();
}

// Escape backs out: Cancel, never OK.
void TMessageOkCancelDoNotAskAgainDlg::reject() { done(Platform::IDCANCEL); }

int TMessageOkCancelDoNotAskAgainDlg::Command(const QString& sCaption, const QString& sText1,
                                              const QString& sText2, int iHelpContext, bool& bShowMessage) {
    if (!bShowMessage)
        return Platform::IDOK;
    // Tells the handler below whether the question had got as far as ShowModal when an exception
    // struck.
    bool shown = false;
    try {
        setWindowTitle(sCaption.isEmpty() ? GetProgramTitle() : sCaption);
        MessageL->setText(MergeMessageParts(sText1, sText2));
        DoNotAskAgainCb->setChecked(false);
        HelpContext = iHelpContext;
        shown = true;
        const int result = ShowModal();
        // Read whichever button closed the window, so a tick together with Cancel also ends the
        // asking. The flag is cleared before the hook runs, so that a save reading the setting
        // finds the new value.
        if (DoNotAskAgainCb->isChecked()) {
            bShowMessage = false;
            if (SaveConfigRegistry())
                SaveConfigRegistry()();
        }
        return result;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), QString::fromUtf8(e.what()));
        // A failure while preparing counts as OK, as if the question were switched off. Once
        // ShowModal was about to run the result is 0, which is neither OK nor Cancel, so a caller
        // testing for IDOK does not go ahead.
        return shown ? 0 : Platform::IDOK;
    }
}

TMessageOkCancelDoNotAskAgainDlg& MessageOkCancelDoNotAskAgainDlg() {
    return MessageDialogs::Instance<TMessageOkCancelDoNotAskAgainDlg>();
}
