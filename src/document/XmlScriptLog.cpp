/*
 * Collects the lines of one script run in a list that exists only between Begin and End. Each
 * writer hands its text to Add, which drops it when there is no list, and otherwise appends it
 * and, for errors and warnings, raises a flag that stays up. While the run lasts, a hook turns
 * message boxes into entries of the same list.
 */
#include "document/XmlScriptLog.h"

#include <optional>

#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace XmlScriptLog {
namespace {

std::optional<QStringList> Log;
bool ErrorOrWarning = false;

void Add(const QString& line, bool flag) {
    if (!Log)
        return;
    Log->append(line);
    if (flag)
        ErrorOrWarning = true;
}

// The boxes a run shows are its errors and warnings too: a scheduled run has
// no one to read them, and its log must hold every reason.
void LogMessageBox(bool error, const QString& text) {
    if (error)
        WriteLogFileError(text);
    else
        WriteLogFileWarning(text);
}

}  // namespace

void Begin() {
    // A second Begin without End drops the earlier lines, since emplace builds a new empty list.
    Log.emplace();
    ErrorOrWarning = false;
    SetMessageLogHook(LogMessageBox);
}

void End() {
    SetMessageLogHook(nullptr);
    // References handed out by Lines end here. ErrorOrWarning keeps its value until the next
    // Begin, so the outcome can still be read.
    Log.reset();
}

bool Active() { return Log.has_value(); }

const QStringList& Lines() {
    // Lines returns a reference, so it needs an object that outlives the call when no log exists.
    static const QStringList none;
    return Log ? *Log : none;
}

bool& IsErrorOrWarning() { return ErrorOrWarning; }

QString Quoted(const QString& text) { return InSingleQuotes(text); }

void WriteLogFileLine(const QString& text) { Add(text, false); }

void WriteLogFileError(const QString& text) { Add(QStringLiteral("ERROR: ") + text, true); }

void WriteLogFileErrorChildNotFound(const QString& command, const QString& child) {
    Add(QStringLiteral("ERROR-") + command + QStringLiteral(": child ") + Quoted(child) + QStringLiteral(" not found"),
        true);
}

void WriteLogFileWarning(const QString& text) { Add(QStringLiteral("WARNING: ") + text, true); }

void WriteLogFileWarningChildNotFound(const QString& command, const QString& child) {
    Add(QStringLiteral("WARNING-") + command + QStringLiteral(": child ") + Quoted(child) + QStringLiteral(" not found"),
        true);
}

void WriteLogFileWarningInvalidValue(const QString& command, const QString& value) {
    Add(QStringLiteral("WARNING-") + command + QStringLiteral(": invalid value ") + InSingleQuotes(value), true);
}

}  // namespace XmlScriptLog
