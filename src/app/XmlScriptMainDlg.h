// XmlScriptMainDlg.h — the XML script runner: reads a script, runs its
// command elements one after the other without dialogs and writes the log.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <QString>
#include <QStringList>

// What the runner hands a feature besides the command element: the files it
// gathered ("File.Import.Kmd") or the folders and tile size it read itself
// ("Dem.MatchTiles", "Dem.MergeTiles").
class QDomDocument;
class QDomElement;

struct TXmlCommandArgs {
    QStringList Files;
    QString InputFolder;
    QString OutputFolder;
    int32_t TileSize = 0;
};
using TXmlFeatureEntry = std::function<bool(const QDomElement& node, const TXmlCommandArgs& args)>;

class TXmlScriptMainDlg {
public:
    // Runs one script (the open dialog first when FileName is empty); the
    // result is always false, as no caller uses it.
    bool Command(const QString& FileName);
    void ReadXmlFile(const QString& FileName);

    TXmlScriptMainDlg();
    ~TXmlScriptMainDlg();
    std::unique_ptr<QDomDocument> ScriptXml;
    QString sLogFileName;

    // The outcome of the last run, for a run without a display: 0 the log
    // holds no ERROR line and no command failed, 4 it does, 5 the script
    // could not be read or its log not written.
    int ExitCode() const { return LastExitCode; }

    // The features' script entries by command name. A command whose feature
    // is not installed fails; its log line says so.
    static std::map<QString, TXmlFeatureEntry>& FeatureEntries();

private:
    // The "saved" mark of the node being run.
    bool Saved = false;
    bool Ended = false;
    int FailedCommands = 0;
    int LastExitCode = 0;
    QString ScriptFileName;

    void RunNode(const QDomElement& node);
    void FileOpen(const QDomElement& node);
    void FileSave(const QDomElement& node);
    void FileSaveAs(const QDomElement& node);
    void FileClose(const QDomElement& node);
    void FileExit(const QDomElement& node);
    void FileImportKmd(const QDomElement& node);
    void DemFolders(const QDomElement& node, bool withTileSize);
    // A feature's entry; false (a failed command) when it is not installed.
    bool RunFeature(const QString& name, const QDomElement& node, const TXmlCommandArgs& args);
    void Failed(const QString& line);
    bool FinishLog();
};

TXmlScriptMainDlg& XmlScriptMainDlg();
