// XmlScriptLog.h — the log of the XML script that runs: the lines the runner
// and the features write while a script chains commands without dialogs.
#pragma once
#include <QString>
#include <QStringList>

#include "document/WorkState.h"

// A script runs: features take their stored settings and report into the
// log instead of asking. The same flag as the unattended run.
inline bool& XmlScriptRunning = UnattendedRun;

namespace XmlScriptLog {

// The log of the running script; the writers do nothing while no log exists.
void Begin();
void End();
bool Active();
const QStringList& Lines();
// An ERROR or WARNING line was written during this run.
bool& IsErrorOrWarning();

// The text itself; the only writer that leaves the error flag alone.
void WriteLogFileLine(const QString& text);
void WriteLogFileError(const QString& text);
void WriteLogFileErrorChildNotFound(const QString& command, const QString& child);
void WriteLogFileWarning(const QString& text);
void WriteLogFileWarningChildNotFound(const QString& command, const QString& child);
void WriteLogFileWarningInvalidValue(const QString& command, const QString& value);

// In single quotes, each single quote inside doubled.
QString Quoted(const QString& text);

}  // namespace XmlScriptLog
