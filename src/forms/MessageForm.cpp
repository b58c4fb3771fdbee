/*
 * Shows a long text in a read-only, scrollable window and can pass it on to a report writer bound
 * from outside. Command loads caption and text and blocks until the window closes; while it is
 * open, the Report button sends the current text and the window title to the hook. Line breaks are
 * LF inside the editor and CR LF outside it, so both ways convert.
 */
#include "forms/MessageForm.h"

#include <exception>
#include <QPlainTextEdit>
#include <QPushButton>

#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "platform/PlatformMessages.h"

namespace {
// The hook is a local static, built at the first call, so it can be bound from other start-up code
// whatever the order of initialisation. Until then it is empty.
std::function<void(const QString&, const QString&)>& ReportWriter() {
    static std::function<void(const QString&, const QString&)> hook;
    return hook;
}
}  // namespace

void SetReportWriterHook(std::function<void(const QString&, const QString&)> hook) {
    ReportWriter() = std::move(hook);
}

TMessageFormDlg::TMessageFormDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("MessageFormDlg"));
    MessageM = new QPlainTextEdit(this);
    MessageM->setReadOnly(true);
    MessageM->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    OkBtn = new QPushButton(this);
    ReportBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    MessageDialogs::LayOut(this, {MessageM}, {OkBtn, ReportBtn, HelpBtn}, MessageDialogs::Resizable);
    OkBtn->setDefault(true);
    QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    QObject::connect(ReportBtn, &QPushButton::clicked, this, [this] { ReportBtnClick(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TMessageFormDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TMessageFormDlg.FormCreate"));
}

void TMessageFormDlg::FormLoader1LoadStrings(TFormLoader*) {
    SetFormFontByLanguage(this);
    OkBtn->setText(s_Ok);
    ReportBtn->setText(s_Report + QStringLiteral("..."));
    HelpBtn->setText(s_Help);
}

void TMessageFormDlg::FormShow() {
    MessageDialogs::CenterOnMainWindow(this);
    OkBtn->setFocus();
}

// OK is the cancel button too.
void TMessageFormDlg::reject() { done(Platform::IDOK); }

void TMessageFormDlg::Command(const QString& s_Caption, const QString& s, int s_HelpContext) {
    try {
        setWindowTitle(s_Caption);
        QString text = s;
        // The replacement works in place, hence the copy of the constant argument. "a\r\nb"
        // reaches the editor as "a\nb".
        MessageM->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        HelpContext = s_HelpContext;
        ShowModal();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMessageFormDlg.Command"), QString::fromUtf8(e.what()));
    }
}

void TMessageFormDlg::ReportBtnClick() {
    try {
        // The text goes out with CR LF line breaks, as it came in.
        QString text = MessageM->toPlainText();
        // A line break that arrived as a lone LF leaves as CR LF too, since the editor's text no
        // longer tells the two apart.
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // Calling an empty std::function throws, so without a bound writer the click does nothing.
        // The dialog stays open either way, because this path never calls done.
        if (ReportWriter())
            ReportWriter()(text, windowTitle());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMessageFormDlg.ReportBtnClick"), QString::fromUtf8(e.what()));
    }
}

TMessageFormDlg& MessageFormDlg() { return MessageDialogs::Instance<TMessageFormDlg>(); }
