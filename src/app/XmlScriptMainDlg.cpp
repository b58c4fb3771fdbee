/*
 * Runs the commands of an XML script and logs the run. Command chooses the file, and ReadXmlFile
 * parses it, begins the log and passes each element below the root to RunNode, which calls a
 * method of this class or an entry of FeatureEntries by tag name. The methods leave their outcome
 * in FailedCommands, Saved and Ended. The loop stops on Ended, and FinishLog uses the other two to
 * set LastExitCode and mark the map as changed before it writes the log file.
 */
#include "app/XmlScriptMainDlg.h"

#include <cstdio>
#include <stdexcept>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QThread>
#include <QTime>
#include <QXmlStreamReader>

#include "app/CommandLine.h"
#include "shell/Config.h"
#include "background/BackgroundMapOptions.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/XmlScriptLog.h"
#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "foundation/XmlNode.h"
#include "languages/Strings.h"
#include "exchange/ExportWmts.h"
#include "exchange/GeoPackage.h"
#include "exchange/ImpZelkMap.h"
#include "platform/PlatformShell.h"
#include "symbols/SymbolsXml.h"
#include "window/Work.h"
#include "window/WorkScript.h"

using namespace XmlScriptLog;

namespace {

// The failure line of each feature command, in the order the runner tests
// the names; an empty line: the command writes none.
struct TFeatureRow {
    // Compared with the tag name exactly, including upper and lower case.
    const char* Name;
    const char* FailureLine;
    // When this is set and no map is open, RunNode reports the tag as an invalid node name and not
    // as a failed command.
    bool NeedsMap;
};
// This table settles only which tags are accepted and what a failure logs. The code that runs
// comes from FeatureEntries, so a row whose name has no entry there, such as "Dem.Smooth" in the
// built-in set, ends in the "not available" error until an entry is added.
const TFeatureRow FeatureRows[] = {
    {"File.Import.GeoPackage", "  GeoPackage.CommandXml:", false},
    {"CsCanvas", "  File.CsExport: false", true},
    {"File.ExportWmts", "  File.ExportWmts: false", false},
    {"Symbol.ChangeStatus", "  Symbol.ChangeStatus:", false},
    {"Dem.DemImport", "  Dem.DemImport: false", false},
    // Cropping's result goes unlogged; a failure still fails the run.
    {"Dem.CropTiles", "", false},
    {"Dem.CreateVegetationBaseMap", "  Dem.CreateVegetationBaseMap: false", false},
    {"Dem.MergeRasterMapTiles", "  Dem.MergeRasterMapTiles: false", false},
    {"Dem.Smooth", "  Dem.Smooth: false", false},
    {"Dem.CreateContourLines", "  Dem.CreateContourLines: false", false},
    {"Map.Transform.ChangeCoordinateSystem", "  Map.Transform.ChangeCoordinateSystem: false", true},
    {"Dem.ExtractFeatures", "  Dem.ExtractFeatures: false", true},
    {"Dem.WebElevationModel", "  Dem.WebElevationModel: false", true},
};

// A null result means that the tag is no feature command.
const TFeatureRow* FeatureRow(const QString& name) {
    for (const TFeatureRow& r : FeatureRows)
        if (name == QLatin1String(r.Name))
            return &r;
    return nullptr;
}

// The first direct child element of that name.
QDomElement Child(const QDomElement& node, const QString& name) {
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.isElement() && c.nodeName() == name)
            return c.toElement();
    return QDomElement();
}

// The child's text exactly as written, for the switch "Enabled" and the
// folders the runner reads untrimmed.
QString Untrimmed(const QDomElement& child) { return XmlNodeText(child); }

// The slash stays on the result: "out/a.kmd" gives "out/", and "a.kmd" gives an empty string,
// which FileSaveAs takes as no folder named.
QString FolderPart(const QString& name) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : name.left(slash + 1);
}

// Each entry tests for an open map itself. Three of these commands have NeedsMap false in
// FeatureRows, so without a map they still get here, return false and count as failed commands.
std::map<QString, TXmlFeatureEntry> BuiltInEntries() {
    std::map<QString, TXmlFeatureEntry> m;
    m[QStringLiteral("Symbol.ChangeStatus")] = [](const QDomElement& node, const TXmlCommandArgs&) {
        return MapIsOpen && CurrentKmd && SymbolsXml::CommandXmlChangeStatus(node, CurrentKmd);
    };
    m[QStringLiteral("File.Import.GeoPackage")] = [](const QDomElement& node, const TXmlCommandArgs&) {
        return MapIsOpen && CurrentKmd && GeoPackage::CommandXml(node);
    };
    // The one built-in entry that uses the arguments: FileImportKmd has already gathered the file
    // names from the node.
    m[QStringLiteral("File.Import.Kmd")] = [](const QDomElement& node, const TXmlCommandArgs& args) {
        return MapIsOpen && CurrentKmd && ImpZelkMap::CommandXml(node, args.Files);
    };
    m[QStringLiteral("File.ExportWmts")] = [](const QDomElement& node, const TXmlCommandArgs&) {
        return MapIsOpen && CurrentKmd && ExportWmts::CommandXml(node);
    };
    return m;
}

}  // namespace

TXmlScriptMainDlg::TXmlScriptMainDlg() : ScriptXml(std::make_unique<QDomDocument>()) {}
// Defined here, where QDomDocument is a complete type, as the unique_ptr needs for deleting it.
TXmlScriptMainDlg::~TXmlScriptMainDlg() = default;

TXmlScriptMainDlg& XmlScriptMainDlg() {
    static TXmlScriptMainDlg dialog;
    return dialog;
}

// Hands out the live map, so callers can add or replace entries. The built-in ones are filled in
// on the first call, and changes last for the rest of the process.
std::map<QString, TXmlFeatureEntry>& TXmlScriptMainDlg::FeatureEntries() {
    static std::map<QString, TXmlFeatureEntry> entries = BuiltInEntries();
    return entries;
}

// Returns false on every path, so the result of a run has to be read from LastExitCode. Standard
// exceptions, including those ReadXmlFile passes on after finishing its log, end here in a
// message.
bool TXmlScriptMainDlg::Command(const QString& FileName) {
    // Clears the running flag in a destructor, so that it also falls when an exception leaves the
    // function.
    struct TRunning {
        TRunning() { XmlScriptRunning = true; }
        ~TRunning() { XmlScriptRunning = false; }
    } running;
    try {
        if (!FileName.isEmpty()) {
            ReadXmlFile(FileName);
            return false;
        }
        // The dialog starts from the script last run with this map, which ReadXmlFile stored in
        // field 'f' of XmlScriptPar.
        QString name;
        if (MapIsOpen && CurrentKmd)
            name = GetStrField(CurrentKmd->XmlScriptPar, QLatin1Char('f'));
        if (name.isEmpty())
            name = QStringLiteral(".xml");
        if (FileSysDlg().OpenFileDialog(s_OpenScriptFile, s_XmlFiles + QStringLiteral(" (*.xml)"),
                                        QStringLiteral("*.xml"), name, QApplication::activeWindow()))
            ReadXmlFile(name);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TXmlScriptMainDlg.Command"), QString::fromUtf8(e.what()));
    }
    return false;
}

void TXmlScriptMainDlg::ReadXmlFile(const QString& FileName) {
    // Code 5 stands until FinishLog sets another, so it is what remains when the script cannot be
    // read or the log cannot be begun. The other members are reset as well, because the one dialog
    // object serves all runs.
    LastExitCode = 5;
    FailedCommands = 0;
    Ended = false;
    Saved = false;
    ScriptFileName = FileName;
    sLogFileName.clear();

    // The parser reads no external entity and no DTD from elsewhere.
    ScriptXml->clear();
    QFile file(FileName);
    bool loaded = false;
    QString where;
    // At most one byte more than XmlMaxBytes is read: enough to tell that a file is too large
    // without loading the whole of it.
    if (file.open(QIODevice::ReadOnly)) {
        // The script is walked recursively: deep nesting is refused first.
        const QByteArray text = file.read(XmlMaxBytes + 1);
        QString why;
        if (!XmlWithinLimits(text, why)) {
            where = QLatin1Char('\n') + why;
        } else {
            QXmlStreamReader reader(text);
            int line = 0;
            int column = 0;
            // Namespace processing is off, so a tag with a prefix keeps its full name. Text that
            // parses but has no root element also counts as not loaded.
            loaded = ScriptXml->setContent(&reader, false, &why, &line, &column) &&
                     !ScriptXml->documentElement().isNull();
            if (!loaded && line > 0)
                where = QStringLiteral("\nLine %1, column %2: %3").arg(line).arg(column).arg(why);
        }
    } else {
        where = QLatin1Char('\n') + file.errorString();
    }
    // A script the user wrote badly is an ordinary mistake: the box says
    // where the parser stopped, so the line can be mended.
    if (!loaded) {
        // Returns before Begin, so a malformed script leaves no log file.
        ErrorMessage(QStringLiteral("Malformed XML"), QLatin1Char('\n') + Quoted(FileName) + where, 0, false);
        return;
    }

    try {
        Begin();
        const QLocale locale = QLocale::system();
        WriteLogFileLine(QStringLiteral("Logfile from XML file: ") + FileName);
        WriteLogFileLine(QStringLiteral("Date: ") + locale.toString(QDate::currentDate(), QLocale::ShortFormat));
        WriteLogFileLine(QStringLiteral("Time: ") + locale.toString(QTime::currentTime(), QLocale::LongFormat));
        WriteLogFileLine(QString());
        WriteLogFileLine(QStringLiteral("START LOG FILE ") + QString(53, QLatin1Char('*')));
        WriteLogFileLine(QStringLiteral("  XML file executed with: ") + GetProgramTitle());
    } catch (const std::exception&) {
        // Begin needs its End on this path too. No command has run yet, and the exit code stays 5.
        End();
        InternalErrorMessage(QStringLiteral("TXmlScriptMainDlg.ReadXmlFile.CanNotOpenOrWriteLogFile"));
        return;
    }

    try {
        // Stored before the first command, because a command may open or close a map and
        // CurrentKmd would then be a different one.
        if (MapIsOpen && CurrentKmd) {
            SetStrField(CurrentKmd->XmlScriptPar, QLatin1Char('f'), FileName);
            CurrentKmd->SavePStringType(CurrentKmd->XmlScriptPar, 1042);
        }
        const QDomElement root = ScriptXml->documentElement();
        // Another program's script, or a mistyped root, runs nothing: the run failed.
        if (root.tagName().compare(QLatin1String("ZelkScript"), Qt::CaseInsensitive) != 0) {
            // The empty argument counts the failure without a line of its own; the error written
            // next gives the reason.
            Failed(QString());
            WriteLogFileError(QStringLiteral("The script's root element is ") + Quoted(root.tagName()) +
                              QStringLiteral(", not 'ZelkScript', so no command was run."));
        } else
            for (QDomNode n = root.firstChild(); !n.isNull() && !Ended; n = n.nextSibling()) {
                // Only a save made by the last node counts. After File.Save followed by an import,
                // Saved is false again and FinishLog marks the map as changed.
                Saved = false;
                if (n.isComment())
                    continue;
                // Stray text between commands is reported and skipped, and the run goes on.
                if (!n.isElement()) {
                    WriteLogFileWarning(QStringLiteral("Invalid node name ") + Quoted(n.nodeName()));
                    continue;
                }
                RunNode(n.toElement());
            }
    } catch (...) {
        // The log is finished first; the caller reports what stopped the run.
        ++FailedCommands;
        // The failure has to be counted before this call, because FinishLog turns a count above
        // zero into exit code 4.
        FinishLog();
        throw;
    }
    FinishLog();
}

// Closes the run in a fixed order: last lines, copies of the lines and the flag, End, exit code,
// file. Returns false only when the log file could not be written.
bool TXmlScriptMainDlg::FinishLog() {
    if (MapIsOpen && CurrentKmd && !Saved)
        CurrentKmd->FileChanged = true;
    WriteLogFileLine(QString());
    WriteLogFileLine(QStringLiteral("END LOG FILE ") + QString(55, QLatin1Char('*')));
    const QStringList lines = Lines();
    const bool flagged = IsErrorOrWarning();
    End();

    bool errorLine = false;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("ERROR")))
            errorLine = true;
    // One failed command is enough for 4, even if it logged nothing, as with "Dem.CropTiles". A
    // line that begins with "ERROR" is enough as well. With neither, the code is 0.
    LastExitCode = errorLine || FailedCommands > 0 ? 4 : 0;

    // Only the last extension is dropped: "run.v2.xml" logs to "run.v2_log.txt". A later script of
    // the same base name replaces that log.
    sLogFileName = Config::GetZelkTemporaryPath() + QFileInfo(ScriptFileName).completeBaseName() +
                   QStringLiteral("_log.txt");
    // Written beside and renamed, so a reader never sees half a log.
    QSaveFile out(sLogFileName);
    // The UTF-8 byte order mark lets a text editor recognise the encoding.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& l : lines)
        bytes += l.toUtf8() + "\r\n";
    // A short write counts as a failure too. Without a commit, QSaveFile leaves an earlier log of
    // that name as it was. Code 5 then replaces the 4 or 0 set above.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        LastExitCode = 5;
        InternalErrorMessage(QStringLiteral("TXmlScriptMainDlg.ReadXmlFile.CanNotOpenOrWriteLogFile"),
                             QLatin1Char('\n') + Quoted(sLogFileName));
        return false;
    }
    // A run without windows opens no other program and only prints where the log is.
    if (CommandLine::IsHeadless()) {
        std::fprintf(stderr, "Log file: %s\n", qPrintable(sLogFileName));
        return true;
    }
    if (flagged) {
        QThread::msleep(500);
        QString error;
        Platform::OpenWithAssociatedProgram(sLogFileName, error);
    }
    return true;
}

// Counts a failed command for the exit code. Callers that write their own error text pass an empty
// line.
void TXmlScriptMainDlg::Failed(const QString& line) {
    ++FailedCommands;
    if (!line.isEmpty())
        WriteLogFileLine(line);
    // A failed command is a problem of the run: the log opens for it.
    IsErrorOrWarning() = true;
}

bool TXmlScriptMainDlg::RunFeature(const QString& name, const QDomElement& node, const TXmlCommandArgs& args) {
    auto& entries = FeatureEntries();
    auto it = entries.find(name);
    // An entry may exist and still hold an empty function, and calling that would throw, so it is
    // treated like a missing one.
    if (it == entries.end() || !it->second) {
        WriteLogFileError(name + QStringLiteral(": command not available in this version"));
        return false;
    }
    return it->second(node, args);
}

// Tags are compared with case, unlike the root element. The order matters for File.Import.Kmd:
// without an open map its branch is passed over, no later one matches, and the tag ends in the
// warning below.
void TXmlScriptMainDlg::RunNode(const QDomElement& node) {
    const QString name = node.tagName();
    if (name == QLatin1String("ZelkVersion")) {
        WriteLogFileLine(QStringLiteral("  XML file created with: ") + XmlNodeText(node));
    } else if (name == QLatin1String("File.Open")) {
        FileOpen(node);
    } else if (name == QLatin1String("File.Save")) {
        FileSave(node);
    } else if (name == QLatin1String("File.SaveAs")) {
        FileSaveAs(node);
    } else if (name == QLatin1String("File.Close")) {
        FileClose(node);
    } else if (name == QLatin1String("File.Exit")) {
        FileExit(node);
    } else if (name == QLatin1String("File.Import.Kmd") && MapIsOpen) {
        FileImportKmd(node);
    } else if (name == QLatin1String("Dem.MatchTiles")) {
        // Both tile commands share one method; the flag says whether TileSize is read.
        DemFolders(node, false);
    } else if (name == QLatin1String("Dem.MergeTiles")) {
        DemFolders(node, true);
    } else if (const TFeatureRow* row = FeatureRow(name); row && (!row->NeedsMap || MapIsOpen)) {
        // Feature commands get empty arguments and read what they need from the node.
        if (!RunFeature(name, node, TXmlCommandArgs{}))
            Failed(QString::fromLatin1(row->FailureLine));
    } else {
        // An unknown tag is only a warning: it does not add to FailedCommands, and the next node
        // runs.
        WriteLogFileWarning(QStringLiteral("Invalid node name ") + Quoted(name));
    }
}

// A missing File child is a warning and the script goes on. A map that cannot be opened sets
// Ended, so the commands after it do not run on whatever map was open before.
void TXmlScriptMainDlg::FileOpen(const QDomElement& node) {
    QString name;
    if (!XmlGetChildValue(node, QStringLiteral("File"), name)) {
        WriteLogFileWarningChildNotFound(QStringLiteral("File.Open"), QStringLiteral("File"));
        return;
    }
    bool ignore = false;
    XmlGetChildBoolean(node, QStringLiteral("IgnoreMissingBackgroundMaps"), ignore);
    // A global option, meant for this one open only. It is therefore set back to false both after
    // the call and when an exception passes through.
    BackgroundMapOptions::IgnoreMissingBackgroundMaps = ignore;
    WriteLogFileLine(QStringLiteral("  File.Open: ") + Quoted(name));
    const bool exists = QFileInfo(name).isFile();
    bool opened = false;
    try {
        // The existence test comes first, so OpenMapFile is not called for a missing file, and the
        // two causes get different messages below. A relative name is resolved against the current
        // directory.
        opened = exists && Files::OpenMapFile(QFileInfo(name).absoluteFilePath());
    } catch (...) {
        BackgroundMapOptions::IgnoreMissingBackgroundMaps = false;
        throw;
    }
    BackgroundMapOptions::IgnoreMissingBackgroundMaps = false;
    if (opened)
        return;
    if (exists)
        WriteLogFileError(QStringLiteral("File.Open: can not open file ") + Quoted(name));
    else
        WriteLogFileError(QStringLiteral("File.Open: File ") + Quoted(name) + QStringLiteral(" does not exist!"));
    Ended = true;
}

void TXmlScriptMainDlg::FileSave(const QDomElement& node) {
    const QDomElement enabled = Child(node, QStringLiteral("Enabled"));
    if (enabled.isNull()) {
        WriteLogFileWarningChildNotFound(QStringLiteral("File.Save"), QStringLiteral("Enabled"));
        return;
    }
    // The text is compared untrimmed and with case: "True", or "true" with a blank beside it, is
    // reported as an invalid value and nothing is saved.
    const QString value = Untrimmed(enabled);
    if (value == QLatin1String("false"))
        return;
    if (value != QLatin1String("true")) {
        WriteLogFileWarningInvalidValue(QStringLiteral("File.Save.Enabled"), value);
        return;
    }
    // A save that fails says so and leaves the map marked as changed.
    if (!MapIsOpen || !CurrentKmd || !Files::SaveFile(false)) {
        const QString named = MapIsOpen && CurrentKmd ? CurrentKmd->FileName : QString();
        WriteLogFileError(QStringLiteral("File.Save: can not save file ") + Quoted(named));
        return;
    }
    // Set only after the file was written, since it keeps FinishLog from marking the map as
    // changed.
    Saved = true;
    WriteLogFileLine(QStringLiteral("  File.Save"));
}

// Saves to the folder in the name if it exists or can be made, otherwise beside the script under
// the bare file name. With the script "jobs/run.xml", the name "a.kmd" has no folder part and is
// saved as "a.kmd" in "jobs".
void TXmlScriptMainDlg::FileSaveAs(const QDomElement& node) {
    QString name;
    if (!XmlGetChildValue(node, QStringLiteral("File"), name)) {
        WriteLogFileWarningChildNotFound(QStringLiteral("File.SaveAs.File"), QStringLiteral("File"));
        return;
    }
    const QString folder = FolderPart(name);
    QString target;
    // The folder is tested again after mkpath, so the first branch is taken only if it is really
    // there.
    if (!folder.isEmpty() && (QFileInfo(folder).isDir() || QDir().mkpath(folder)) && QFileInfo(folder).isDir()) {
        target = QFileInfo(name).absoluteFilePath();
    } else {
        const QString scriptFolder = QFileInfo(ScriptFileName).absolutePath();
        if (!QFileInfo(scriptFolder).isDir()) {
            WriteLogFileError(QStringLiteral("Can not save file ") + Quoted(name));
            // With neither folder usable the script ends. A save that fails further down is only
            // logged, and the next command still runs.
            Ended = true;
            return;
        }
        target = scriptFolder + QLatin1Char('/') + QFileInfo(name).fileName();
    }
    if (!MapIsOpen || !CurrentKmd || !Files::SaveFileWithName(target)) {
        WriteLogFileError(QStringLiteral("File.SaveAs: can not save file ") + Quoted(target));
        return;
    }
    Saved = true;
    WriteLogFileLine(QStringLiteral("  File.SaveAs: ") + Quoted(target));
}

// Enabled follows the same strict rule as in FileSave: just "true" acts, "false" is passed over
// silently, and a missing child or another value is a warning.
void TXmlScriptMainDlg::FileClose(const QDomElement& node) {
    const QDomElement enabled = Child(node, QStringLiteral("Enabled"));
    if (enabled.isNull()) {
        WriteLogFileWarningChildNotFound(QStringLiteral("File.Close"), QStringLiteral("Enabled"));
        return;
    }
    const QString value = Untrimmed(enabled);
    if (value == QLatin1String("false"))
        return;
    if (value != QLatin1String("true")) {
        WriteLogFileWarningInvalidValue(QStringLiteral("File.Close.Enabled"), value);
        return;
    }
    // The map is not saved. Its work file goes with the window only when it is
    // a copy: a map opened in place is its own work file.
    Work::XmlScriptFormClose();
    WriteLogFileLine(QStringLiteral("  File.Close"));
}

// Acts only on an Enabled of exactly "true", and makes no save before closing: a script that wants
// the map kept needs a save command ahead of this one.
void TXmlScriptMainDlg::FileExit(const QDomElement& node) {
    const QDomElement enabled = Child(node, QStringLiteral("Enabled"));
    if (enabled.isNull()) {
        WriteLogFileWarningChildNotFound(QStringLiteral("File.Exit"), QStringLiteral("Enabled"));
        return;
    }
    const QString value = Untrimmed(enabled);
    if (value == QLatin1String("false"))
        return;
    if (value != QLatin1String("true")) {
        WriteLogFileWarningInvalidValue(QStringLiteral("File.Exit.Enabled"), value);
        return;
    }
    Work::ZelkClose();
    WriteLogFileLine(QStringLiteral("  File.Exit"));
}

void TXmlScriptMainDlg::FileImportKmd(const QDomElement& node) {
    TXmlCommandArgs args;
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (!c.isElement())
            continue;
        const QString text = XmlTrimmed(XmlNodeText(c));
        if (c.nodeName() == QLatin1String("File")) {
            args.Files << text;
        } else if (c.nodeName() == QLatin1String("Directory")) {
            // A missing folder stops the whole script, not just this import: the exception reaches
            // ReadXmlFile, which counts the failure, finishes the log and passes it on.
            if (text.isEmpty() || !QFileInfo(text).isDir())
                throw std::runtime_error("File.Import.Kmd: the folder '" + text.toStdString() + "' does not exist");
            const QDir dir(text);
            // Takes the files directly in the folder, sorted by name; subfolders are not searched.
            for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.kmd")}, QDir::Files, QDir::Name))
                args.Files << f.absoluteFilePath();
        }
    }
    if (RunFeature(QStringLiteral("File.Import.Kmd"), node, args)) {
        WriteLogFileLine(QStringLiteral("  File.Import.Kmd"));
        return;
    }
    ++FailedCommands;
    WriteLogFileError(QStringLiteral("File.Import.Kmd"));
}

// Runs the checks one after another and makes the output folder only when all of them have passed,
// so a refused command leaves nothing on the disk.
void TXmlScriptMainDlg::DemFolders(const QDomElement& node, bool withTileSize) {
    TXmlCommandArgs args;
    const QDomElement in = Child(node, QStringLiteral("InputFolder"));
    const QDomElement out = Child(node, QStringLiteral("OutputFolder"));
    if (!in.isNull())
        args.InputFolder = Untrimmed(in);
    if (!out.isNull())
        args.OutputFolder = Untrimmed(out);
    if (withTileSize) {
        // Used when the script has no TileSize child. A bad value throws before the folders are
        // looked at, so it ends the script even if a folder is missing too.
        args.TileSize = 5000;
        const QDomElement size = Child(node, QStringLiteral("TileSize"));
        // Read strictly: a size that is no integer ends the script.
        if (!size.isNull() && !TryTextToInt(Untrimmed(size), args.TileSize))
            throw std::runtime_error("Dem.MergeTiles: TileSize " + Untrimmed(size).toStdString() + " is not an integer");
    }
    const QString name = node.tagName();
    // Each refusal is a failed command with its reason; nothing is made.
    if (in.isNull() || out.isNull()) {
        // When both folders are missing, only InputFolder is named in the log.
        Failed(QString());
        WriteLogFileErrorChildNotFound(name, in.isNull() ? QStringLiteral("InputFolder") : QStringLiteral("OutputFolder"));
        return;
    }
    if (args.InputFolder.isEmpty() || args.OutputFolder.isEmpty()) {
        Failed(QString());
        WriteLogFileError(name + QStringLiteral(": InputFolder and OutputFolder must name folders."));
        return;
    }
    if (!QFileInfo(args.InputFolder).isDir()) {
        Failed(QString());
        WriteLogFileError(name + QStringLiteral(": The input folder ") + Quoted(args.InputFolder) +
                          QStringLiteral(" does not exist."));
        return;
    }
    // Looked up here and not through RunFeature, because the output folder is made between the
    // lookup and the call and must not appear for a command that has no entry.
    auto it = FeatureEntries().find(name);
    if (it == FeatureEntries().end() || !it->second) {
        Failed(QString());
        WriteLogFileError(name + QStringLiteral(": command not available in this version"));
        return;
    }
    // mkpath also makes missing parent folders, and succeeds when the folder is already there.
    if (!QDir().mkpath(args.OutputFolder)) {
        Failed(QString());
        WriteLogFileError(name + QStringLiteral(": The output folder ") + Quoted(args.OutputFolder) +
                          QStringLiteral(" cannot be made."));
        return;
    }
    // By now the output folder exists, and it stays even when the entry reports a failure.
    if (!it->second(node, args)) {
        Failed(QString());
        WriteLogFileError(name + QStringLiteral(": The tiles of ") + Quoted(args.InputFolder) +
                          QStringLiteral(" were not all written."));
    }
}
