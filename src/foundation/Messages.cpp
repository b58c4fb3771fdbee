/*
 * Shows the program's message boxes and can collect or log them. A text with semicolon gaps is
 * merged with its detail, then handed with style and help context to Platform::RunMessageBox. The
 * error, warning, info and plain question functions differ in style and share ShowMessageBox,
 * which first checks whether the current thread collects its messages in a list. Questions with a
 * to-all button go through ShowToAllDialog instead. While a box is open, TBoxShowing keeps
 * MessageBoxShowing and MessageBoxHelpContext set for the rest of the program.
 */
#include "foundation/Messages.h"
#include "foundation/DeferredMessages.h"

#include <exception>
#include <QLoggingCategory>
#include <QObject>

#include "foundation/StringNames.h"
#include "foundation/Help.h"
#include "foundation/Misc.h"
#include "platform/PlatformMessages.h"

bool MessageBoxShowing = false;
int MessageBoxHelpContext = 0;

namespace {

void (*MainWindowHelpContextHook)(int) = nullptr;
TMessageLogHook MessageLogHook = nullptr;

// An error or warning box into the log of a running script, on one line.
void LogBox(int style, const QString& text) {
    if (!MessageLogHook)
        return;
    // The icon kinds share these four bits, so they are masked out and compared as a whole, not
    // tested bit by bit.
    const int icon = style & 0xF0;
    if (icon != Platform::MB_ICONERROR && icon != Platform::MB_ICONWARNING)
        return;
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    MessageLogHook(icon == Platform::MB_ICONERROR, line.simplified());
}

constexpr int kInternalErrorHelpContext = 1362;

// Raises MessageBoxShowing for one box and puts the old value back afterwards.
class TBoxShowing {
public:
    explicit TBoxShowing(int helpContext) : Was(MessageBoxShowing) {
        // A box's Help button opens its topic.
        static const bool helpInstalled = [] {
            Platform::SetMessageBoxHelpHandler([](int context) { HelpContextToPageName(nullptr, context); });
            return true;
        }();
        (void)helpInstalled;
        MessageBoxShowing = true;
        if (MainWindowHelpContextHook)
            MainWindowHelpContextHook(helpContext);
        MessageBoxHelpContext = helpContext;
    }
    ~TBoxShowing() {
        MessageBoxHelpContext = 0;
        // Putting back Was instead of false keeps the flag set when a box opened from within
        // another one closes first.
        MessageBoxShowing = Was;
    }
private:
    bool Was;
};

// A ";" right after a word and before a blank is the sentence's own
// semicolon ("map data; nothing was pasted"), not a gap: gaps stand apart
// ("ZELK ; is", "1:;", "(;)").
bool IsProseSemicolon(const QString& text, qsizetype i) {
    // A prose semicolon needs a character on both sides: in "1:;" the mark comes last and is a
    // gap. In "data; nothing" a letter stands before it and a blank after, so it is prose.
    if (i <= 0 || i + 1 >= text.size() || !text[i + 1].isSpace())
        return false;
    const QChar before = text[i - 1];
    return before.isLetterOrNumber() || before == QLatin1Char('"') || before == QLatin1Char('\'') ||
           before == QLatin1Char(')');
}

// A text with gaps takes its detail there. A text without a gap gets its
// detail on a line of its own, so the two never run together ("Convert
// format/tmp/map.kmd"); a detail that starts with a blank, a line break or
// punctuation was meant to follow on the same line and does. The
// sentence's own semicolons are kept out of the merge, so a detail never
// lands in their place.
QString JoinedText(const QString& text, const QString& detail) {
    if (detail.isEmpty() || text.isEmpty())
        return MergeMessageParts(text, detail);
    // A private-use character stands in for the prose semicolons during the merge and is swapped
    // back at the end. It takes one place, so index i means the same spot in text and in guarded.
    const QChar kept(u'\uE000');
    QString guarded = text;
    bool hasGap = false;
    for (qsizetype i = 0; i < guarded.size(); ++i)
        if (guarded[i] == QLatin1Char(';')) {
            if (IsProseSemicolon(text, i))
                guarded[i] = kept;
            else
                hasGap = true;
        }
    const QChar first = detail.front();
    // "Cannot open" with "a.kmd" gets a line break between them; with ": a.kmd" it stays on one
    // line, and "Cannot open ;" takes the name in its gap.
    const bool followsOn = hasGap || first.isSpace() || QStringLiteral(":,.;()-").contains(first) || text.back().isSpace();
    return MergeMessageParts(guarded, followsOn ? detail : QStringLiteral("\r\n") + detail)
        .replace(kept, QLatin1Char(';'));
}

// Goes straight to RunMessageBox: these questions are neither put on the deferred list nor written
// to the script log.
int ShowToAllDialog(const QString& text, const QString& detail, int helpContext,
                    Platform::TToAllButtons buttons) {
    TBoxShowing showing(helpContext);
    Platform::TMessageBoxRequest r;
    r.Text = JoinedText(text, detail);
    r.Caption = GetProgramTitle();
    r.Style = Platform::MB_YESNO | Platform::MB_ICONINFORMATION;
    r.HelpContext = helpContext;
    r.ToAll = buttons;
    return Platform::RunMessageBox(r);
}

}  // namespace

void SetMainWindowHelpContextHook(void (*hook)(int)) { MainWindowHelpContextHook = hook; }
void SetMessageLogHook(TMessageLogHook hook) { MessageLogHook = hook; }

namespace {
// Each thread has its own pointer, so collecting on one thread leaves the boxes of others alone.
// The list is not owned: it must live until the pointer is changed.
thread_local std::vector<TDeferredMessage>* DeferredMessages = nullptr;
}

void SetDeferredMessages(std::vector<TDeferredMessage>* list) { DeferredMessages = list; }

// Collecting into this same list must be off by now, or the messages would be appended to the list
// being walked instead of shown.
void ShowDeferredMessages(const std::vector<TDeferredMessage>& list) {
    for (const TDeferredMessage& m : list)
        ShowMessageBox(m.Text, m.Detail, m.HelpContext, m.Style, m.Join);
}

int ShowMessageBox(const QString& text, const QString& detail, int helpContext, int style, bool join) {
    if (DeferredMessages) {
        DeferredMessages->push_back(TDeferredMessage{text, detail, helpContext, style, join});
        // Nobody has answered yet; a question asked while messages are collected returns this 0
        // too.
        return 0;
    }
    TBoxShowing showing(helpContext);
    Platform::TMessageBoxRequest r;
    r.Style = style | Platform::MB_TOPMOST;
    if (helpContext > 0)
        r.Style |= Platform::MB_HELP;
    // Without join the two are put together untouched, so semicolons stay and no line break is
    // added.
    r.Text = join ? JoinedText(text, detail) : text + detail;
    r.Caption = GetProgramTitle();
    r.HelpContext = helpContext;
    LogBox(style, r.Text);
    return Platform::RunMessageBox(r);
}

void ErrorMessage(const QString& text, const QString& detail, int helpContext, bool join) {
    ShowMessageBox(text, detail, helpContext, Platform::MB_ICONERROR, join);
}

void ErrorMessageBeep(const QString& text, const QString& detail, int helpContext) {
    // Sounds at once, even when the message itself goes to the deferred list.
    Platform::ErrorBeep();
    ErrorMessage(text, detail, helpContext, true);
}

int WarningMessage(const QString& text, const QString& detail, int helpContext) {
    return ShowMessageBox(text, detail, helpContext, Platform::MB_ICONWARNING, true);
}

int InfoMessage(const QString& text, const QString& detail, int helpContext) {
    return ShowMessageBox(text, detail, helpContext, Platform::MB_OK, true);
}

int AskOkCancel(const QString& text, const QString& detail, int helpContext) {
    return ShowMessageBox(text, detail, helpContext, Platform::MB_OKCANCEL | Platform::MB_ICONQUESTION, true);
}

int AskYesNo(const QString& text, const QString& detail, int helpContext) {
    return ShowMessageBox(text, detail, helpContext, Platform::MB_YESNO | Platform::MB_ICONQUESTION, true);
}

int AskYesNoCancel(const QString& text, const QString& detail, int helpContext) {
    return ShowMessageBox(text, detail, helpContext, Platform::MB_YESNOCANCEL | Platform::MB_ICONQUESTION, true);
}

int AskYesNoYesToAll(const QString& text, const QString& detail, int helpContext) {
    return ShowToAllDialog(text, detail, helpContext, Platform::TToAllButtons::YesToAll);
}

int AskYesNoNoToAll(const QString& text, const QString& detail, int helpContext) {
    return ShowToAllDialog(text, detail, helpContext, Platform::TToAllButtons::NoToAll);
}

int AskYesNoYesToAllNoToAll(const QString& text, const QString& detail, int helpContext) {
    return ShowToAllDialog(text, detail, helpContext, Platform::TToAllButtons::Both);
}

void InternalErrorMessage(const QString& where, const QString& detail) {
    // Before a language file has loaded, the report still says what it is.
    const QString title = s_InternalError.isEmpty() ? QStringLiteral("Internal error") : s_InternalError;
    ShowMessageBox(title + QStringLiteral(": ") + where, detail, kInternalErrorHelpContext,
                   Platform::MB_ICONERROR, true);
}

void FormInternalErrorMessage(const QString& formName, const QString& handler, const QString& detail) {
    InternalErrorMessage(formName + QLatin1Char('.') + handler, detail);
}

void FormInternalErrorMessage(const QObject* form, const QString& handler, const QString& detail) {
    // Without a form the name is empty, and the reported place starts with the dot before the
    // handler.
    FormInternalErrorMessage(form ? form->objectName() : QString(), handler, detail);
}

namespace {
Q_LOGGING_CATEGORY(SilentLog, "zelk.silent")
}

void SilentErrorLog(const QString& text) { qCWarning(SilentLog).noquote() << text; }

// Goes to the log category alone: no box, no deferred list and no script log.
void SilentErrorMessage(const QString& text, const QString& detail, int helpContext) {
    qCWarning(SilentLog).noquote() << text << detail << "help context" << helpContext;
}

QString CurrentExceptionReason() {
    try {
        // Meant for use inside a catch block, where rethrowing is the way to reach the type of the
        // exception being handled. Where none is being handled, the result is empty.
        if (const std::exception_ptr e = std::current_exception())
            std::rethrow_exception(e);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
    return QString();
}

// Takes turns: text up to a gap, then values up to a semicolon. "Cannot open ; in ;." with
// "a.kmd;maps" gives "Cannot open a.kmd in maps." Missing values leave their gaps empty, and
// values left over are appended at the end with nothing between them.
QString MergeMessageParts(const QString& text, const QString& values) {
    QString result;
    result.reserve(text.size() + values.size());
    qsizetype t = 0, v = 0;
    const QChar gap = QLatin1Char(';');
    while (t < text.size() || v < values.size()) {
        while (t < text.size() && text[t] != gap)
            result += text[t++];
        if (t < text.size())
            ++t;  // the gap mark itself is consumed
        while (v < values.size() && values[v] != gap)
            result += values[v++];
        if (v < values.size())
            ++v;
    }
    return result;
}

// Unlike MergeMessageParts it puts in whole values, so a semicolon in second stays. One in first
// would be found by the next search and replaced by second, so first must have none. A value
// without a gap is dropped.
QString FillSemicolonPlaceholders(const QString& text, const QString& first, const QString& second) {
    QString result = text;
    qsizetype at = result.indexOf(QLatin1Char(';'));
    if (at >= 0)
        result.replace(at, 1, first);
    at = result.indexOf(QLatin1Char(';'));
    if (at >= 0)
        result.replace(at, 1, second);
    return result;
}
