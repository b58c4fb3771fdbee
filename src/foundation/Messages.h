// Messages.h — every message box of the program and every report of a
// caught exception goes through here.
#pragma once
#include <exception>
#include <QString>

class QObject;

// Raised while a box is shown; nested boxes keep it raised until the outermost closes.
extern bool MessageBoxShowing;
// Help context of the box being shown, 0 when none is open.
extern int MessageBoxHelpContext;

// The core: shows a box with the program title as caption and returns its
// result (IDOK, IDCANCEL, IDYES, IDNO). join: gap-fill the detail into the
// text, or put it on a line of its own below a text without a gap; otherwise
// text and detail are simply put together.
int ShowMessageBox(const QString& text, const QString& detail, int helpContext, int style, bool join);

void ErrorMessage(const QString& text, const QString& detail, int helpContext, bool join = true);
void ErrorMessageBeep(const QString& text, const QString& detail, int helpContext);
int WarningMessage(const QString& text, const QString& detail, int helpContext);
int InfoMessage(const QString& text, const QString& detail, int helpContext);
int AskOkCancel(const QString& text, const QString& detail, int helpContext);
int AskYesNo(const QString& text, const QString& detail, int helpContext);
int AskYesNoCancel(const QString& text, const QString& detail, int helpContext);
int AskYesNoYesToAll(const QString& text, const QString& detail, int helpContext);
int AskYesNoNoToAll(const QString& text, const QString& detail, int helpContext);
int AskYesNoYesToAllNoToAll(const QString& text, const QString& detail, int helpContext);

// The exception report: s_InternalError, ": " and where (unit.routine and the
// exception's message), with help context 1362.
void InternalErrorMessage(const QString& where, const QString& detail = QString());
void FormInternalErrorMessage(const QObject* form, const QString& handler, const QString& detail = QString());
void FormInternalErrorMessage(const QString& formName, const QString& handler, const QString& detail = QString());
// The message of an exception, for an error box.
inline QString ExceptionText(const std::exception& e) { return QString::fromUtf8(e.what()); }
// Runs f; an exception it throws is reported as an internal error of where.
template <class F>
void ReportInternalErrors(const char* where, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(where), QString::fromUtf8(e.what()));
    }
}

// Diagnostics the user is not shown: they go to the log (category
// "zelk.silent"), where a fault can still be traced.
void SilentErrorLog(const QString& text);
void SilentErrorMessage(const QString& text, const QString& detail, int helpContext);
// The reason of the exception being handled, for a catch (...) to log.
QString CurrentExceptionReason();

// Gap filling: each ";" of text takes the next ";"-separated piece of values.
QString MergeMessageParts(const QString& text, const QString& values);
QString FillSemicolonPlaceholders(const QString& text, const QString& first, const QString& second);

// While a script runs without anyone to read its boxes, each error and
// warning box also goes to the script's log: the hook gets whether it is an
// error and the text as shown, its lines joined by blanks. nullptr: none.
using TMessageLogHook = void (*)(bool error, const QString& text);
void SetMessageLogHook(TMessageLogHook hook);

// The main window's help context, set by every box. The main window installs
// a setter once it exists.
void SetMainWindowHelpContextHook(void (*hook)(int helpContext));
