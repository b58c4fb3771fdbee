/*
 * Turns the process arguments into a file name, a view centre and a scale. Parse drops blank
 * arguments, pairs options with their values and hands these to the two Split methods, which set a
 * found flag for numbers they could read. NoteNameNotUtf8 builds on the FileName that Parse leaves
 * behind.
 */
#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformFile.h"

TCommandLine ParsedCommandLine;

namespace {

// Blank means that no character lies above code 32, so control characters count as blank and so
// does an empty string.
bool IsBlank(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 32)
            return false;
    return true;
}

}  // namespace

void TCommandLine::Init() {
    ViewPortXyFound = false;
    ViewPortScaleFound = false;
    parameterList.clear();
    commandList.clear();
}

void TCommandLine::Parse(const QStringList& arguments) {
    try {
        Init();
        // Starts at 1 to pass over the program path. Blanks go before options are paired, so in
        // "-c", "", "1,2" the option still gets "1,2".
        for (qsizetype i = 1; i < arguments.size(); ++i)
            if (!IsBlank(arguments[i]))
                commandList << arguments[i];
        QStringList rest;
        for (qsizetype i = 0; i < commandList.size(); ++i) {
            const QString& a = commandList[i];
            const bool hasNext = i + 1 < commandList.size();
            if (a == QLatin1String("-c") || a == QLatin1String("-s")) {
                parameterList << a;
                if (!hasNext)
                    continue;   // an option without its value reads nothing
                parameterList << commandList[i + 1];
                if (a == QLatin1String("-c"))
                    SplitViewPortCenter(commandList[i + 1]);
                else
                    SplitScale(commandList[i + 1]);
                ++i;
            } else if (a == QLatin1String("/NewInstance")) {
                parameterList << a;
            } else {
                rest << a;
            }
        }
        // Assigned even when nothing is left, because Init keeps the name of an earlier Parse.
        FileName = rest.isEmpty() ? QString() : rest.last();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Files.InitFiles.CommandLine"), QString::fromLocal8Bit(e.what()));
    }
}

void TCommandLine::Parse() { Parse(QCoreApplication::arguments()); }

void TCommandLine::NoteNameNotUtf8(int argc, const char* const* argv) {
    FileNameNotUtf8.clear();
    if (FileName.isEmpty())
        return;
    // Searches from the end because Parse takes the last candidate as the file.
    for (int i = argc - 1; i >= 1; --i) {
        const QByteArray raw(argv[i]);
        // The argument matches once decoded, yet encoding the name again gives other bytes: the
        // decoding lost something.
        if (QFile::decodeName(raw) == FileName && QFile::encodeName(FileName) != raw) {
            FileNameNotUtf8 = Platform::ShownNativeName(raw);
            return;
        }
    }
}

void TCommandLine::SplitViewPortCenter(const QString& text) {
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return;
    int32_t x = 0, y = 0;
    if (!TryTextToInt(text.left(comma), x))
        return;
    // X is stored before Y is read, so for "5,abc" X becomes 5 while the flag is not set. Read the
    // pair only when ViewPortXyFound is true.
    ViewPortX = x;
    if (!TryTextToInt(text.mid(comma + 1), y))
        return;
    ViewPortY = y;
    ViewPortXyFound = true;
}

void TCommandLine::SplitScale(const QString& text) {
    int32_t s = 0;
    ViewPortScaleFound = TryTextToInt(text, s);
    if (ViewPortScaleFound)
        ViewPortScale = s;
}

namespace CommandLine {

bool IsHeadless() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// The match is case-sensitive and may fall anywhere in the name, not just at its end.
bool NamesScript(const TCommandLine& c) { return c.FileName.trimmed().contains(QLatin1String(".xml")); }

bool HeadlessScriptRun() { return IsHeadless() && NamesScript(ParsedCommandLine); }

}  // namespace CommandLine
