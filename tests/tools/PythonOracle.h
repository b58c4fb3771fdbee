// PythonOracle.h — shapely as the oracle of the tool tests' geometry.
#pragma once
#include <optional>
#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include "support/TestSupport.h"

namespace ToolTests {

// Runs script in the system's python3 (the one with the distribution's
// shapely) with input on its standard input: its printed answer, trimmed, or
// none when python3 did not start or the script failed.
inline std::optional<QString> RunPythonOracle(const char* script, const QByteArray& input)
{
    QProcess p;
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script)});
    if (!p.waitForStarted(ZelkTest::WaitMs))
        return std::nullopt;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}
