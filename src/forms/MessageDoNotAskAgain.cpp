/*
 * Asks a Yes/No question and hands back both the answer and the state of the check box. The
 * constructor wires the buttons to done with their result codes, and Command fills in the texts,
 * runs the form modally and reads the box afterwards. One instance serves every question, so
 * Command resets what the last one left.
 */
#include "forms/MessageDoNotAskAgain.h"

#include <exception>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "platform/PlatformMessages.h"

TMessageDoNotAskAgainDlg::TMessageDoNotAskAgainDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("MessageDoNotAskAgainDlg"));
    MessageL = new QLabel(this);
    DoNotAskAgainCb = new QCheckBox(this);
    YesBtn = new QPushButton(this);
    NoBtn = new QPushButton(this);
    MessageDialogs::LayOut(this, {MessageL, DoNotAskAgainCb}, {YesBtn, NoBtn}, MessageDialogs::FixedSize);
    // Comes after LayOut, which turns off autoDefault on both buttons.
    YesBtn->setDefault(true);
    QObject::connect(YesBtn, &QPushButton::clicked, this, [this] { done(Platform::IDYES); });
    QObject::connect(NoBtn, &QPushButton::clicked, this, [this] { done(Platform::IDNO); });
    // Must precede FormCreate, which hands the loader to the form.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TMessageDoNotAskAgainDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TMessageDoNotAskAgainDlg::FormLoader1LoadStrings(TFormLoader*) {
    SetFormFontByLanguage(this);
    DoNotAskAgainCb->setText(s_DoNotAskAgain);
    YesBtn->setText(s_Yes);
    NoBtn->setText(s_No);
}

void TMessageDoNotAskAgainDlg::FormShow() {
    MessageDialogs::CenterOnMainWindow(this);
    // The reused form may still have its focus where the last answer left it.
    YesBtn->setFocus();
}

// Escape answers No: a key that backs out must not agree to the question.
void TMessageDoNotAskAgainDlg::keyPressEvent(QKeyEvent* event) {
    // Only Escape without modifiers is caught; it ends with IDNO instead of going through reject,
    // which gives IDCANCEL.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        done(Platform::IDNO);
        return;
    }
    TOForm::keyPressEvent(event);
}

// Qt's own reject would end with 0, the value Command returns on failure.
void TMessageDoNotAskAgainDlg::reject() { done(Platform::IDCANCEL); }

int TMessageDoNotAskAgainDlg::Command(const QString& sCaption, const QString& sText1, const QString& sText2,
                                      int iHelpContext, bool& doNotAskAgain) {
    try {
        setWindowTitle(sCaption);
        MessageL->setText(MergeMessageParts(sText1, sText2));
        DoNotAskAgainCb->setChecked(false);
        HelpContext = iHelpContext;
        const int result = ShowModal();
        // Read whatever the answer was, so a ticked box is also reported with No or a closed
        // window.
        doNotAskAgain = DoNotAskAgainCb->isChecked();
        return result;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), QString::fromUtf8(e.what()));
        // After an exception doNotAskAgain keeps the value the caller passed in.
        return 0;
    }
}

TMessageDoNotAskAgainDlg& MessageDoNotAskAgainDlg() { return MessageDialogs::Instance<TMessageDoNotAskAgainDlg>(); }
