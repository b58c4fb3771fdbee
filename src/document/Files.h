// Files.h — scratch map documents made from a template, and single values read
// from a map file that is not open.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>
#include <QString>
#include <QStringList>

#include "foundation/StringLists.h"

class TKmd;

// A current document exists and has been set up; commands test it before
// touching the current document.
inline bool MapIsOpen = false;

namespace Files {

// Opens TemplateName as a temporary document TempKmd whose work file is copied
// to TempName (a new name in the temporary folder when empty or taken), with
// SavedKmd's scale and coordinate system; TempKmd becomes current.
bool CreateTempKmdFile(const QString& TemplateName, QString& TempName, TKmd*& SavedKmd, TKmd*& TempKmd);
// SavedKmd current again; the temporary document and its files go.
bool ResetToSaveKmdAndDeleteTempKmdFile(const QString& TempName, TKmd*& SavedKmd, TKmd*& TempKmd);

// ---- Opening, saving and recovering map files

// A file chosen in the open or save dialog.
struct TFileChoice {
    QString Title;
    QString FileName;               // in: the proposal (folder and name); out: the chosen name
    QString DefaultExtension;       // "*.kmd"
    std::vector<std::pair<QString, QString>> Types;   // type text, mask
    int TypeIndex = 1;              // out: the chosen type, from 1
};

// What the interface does for opening and saving; installed by the file
// dialogs and the document windows. An empty hook does nothing: without the
// open or save dialog nothing is chosen, without document windows a document
// is opened without one.
struct TFilesHooks {
    std::function<bool(TFileChoice&)> ChooseOpenFile;
    std::function<bool(TFileChoice&)> ChooseSaveFile;
    // Work.CreateNewChild: a document window for the current document.
    std::function<bool(const QString& fileName)> CreateNewChild;
    // Brings the window that shows the document named fileName to the front;
    // false when no window shows it.
    std::function<bool(const QString& fileName)> ShowDocumentWindow;
    // Closes the document window of kmd, which releases the document.
    std::function<void(TKmd* kmd)> CloseDocumentWindow;
    std::function<void(const QString& fileName)> SetMainFmFileCaption;
    // The hour-glass cursor on and off.
    std::function<void(bool)> HourGlass;
    // The interface's part of setting a document up (tool bar, undo ring,
    // panels, recent files, scroll bars, redraw); Quiet leaves the panels.
    std::function<void(TKmd& kmd, bool Quiet)> InitOpenedDocument;
    std::function<void(const QString& fileName)> AddToRecentFiles;
    // Entry Index (from 1) of the recent-files list; empty when none.
    std::function<QString(int Index)> RecentFile;
    // Writers of older versions: 12, 11 or 10. Save As offers them only when installed.
    std::function<bool(int version, const QString& fileName)> WriteOlderVersion;
    // The automatic backup after an open (Backup.AutoBackupCommand).
    std::function<bool()> AutoBackup;
    // Lists the symbols other symbols of the opened map name but it lacks.
    std::function<void()> CheckSymbols;
    // A map was opened: the devices the user connected are opened again.
    std::function<void()> MapOpened;
};
TFilesHooks& FilesHooks();

// File > Open, Open sample map, open from the recent-files list, open by name.
void OpenFile();
void OpenSampleMap();
void OpenHistFile(int Index);
bool OpenMapFile(const QString& FileName);
// Opens a map file in a document window of its own; the heart of every open.
bool GetFile(const QString& FileName);
// The set-up of a document that has just become current.
bool InitOpenedDocument(bool Quiet);
// The feature level written into the header: the highest feature the map uses.
int32_t GetCurrentProgramFileVersionForSaveOrExport(const TKmd& kmd);
// File > Save (false) and File > Save As (true).
bool SaveFile(bool SaveAs);
bool SaveFileWithName(const QString& FileName);
bool EnsureFileSaved();
bool IsFileNotOpen(const QString& FileName);
// Rewrites the document's references to other files for a map moved from
// OldFolder to NewFolder (both ending with "/").
void MakeFullNames(const QString& OldFolder, const QString& NewFolder);
// The records of a part's list (background maps, layout images) that name a
// file, with the name made full and its path relative to NewFolder, stored
// again; namesFile, when given, picks the records that name one. The folders
// end in a separator.
void MoveFileReferences(TKmd& kmd, TNumStringList& list, const QString& OldFolder, const QString& NewFolder,
                        bool (*namesFile)(const QString& record) = nullptr);
// The path from folder From to folder To ("../b/"); empty when they are equal.
QString RelativeFolderPath(const QString& From, const QString& To);

// Ends a document opened by GetFile or recovery: the list's usage count, or,
// for a document that is in no list (untitled), its work file and itself.
void CloseDocument(TKmd*& Kmd);

// Start-up: offers the work files of an earlier run that ended abnormally
// (only when no other instance runs), then opens the file of the command
// line or, with AutoLoad, the one open at the last exit (StartupFile).
void InitFiles(const QString& CommandLineFileName, bool NoOtherInstance, QString& StartupFile, bool AutoLoad);
// Everything of the map is in its file now (opened or saved): a crash from
// here on, before the next write to its work file, leaves nothing to recover.
void MarkWorkFileUnchanged(TKmd& kmd);
// The recovery part of InitFiles, on the work files of WorkFolder.
void RecoverWorkFiles(const QString& WorkFolder);
// Exit: the program's scratch files in TemporaryFolder.
void DeleteAllTemporaryFiles(const QString& TemporaryFolder);
// The folder that holds the work files.
QString WorkFileFolder();
// The folder proposed for map files, with "/": the setting MapFolder (one
// trailing "/" dropped from the setting itself), or the program's folder.
QString GetMapPath();

// Map notes, symbol-set translation and scale of a map file of the current or
// version 11/12 format; other versions give true with nothing read.
bool GetFileInfo(const QString& FileName, QStringList& Info, QStringList& Translation, QString& Scale);
bool GetFileInfo(const QString& FileName, QString& Scale);
// The last string of RecType in chain order; Value unchanged when none.
bool GetParStringFromFile(const QString& FileName, int32_t RecType, QString& Value);
// Every string of RecType in chain order, appended to List.
bool GetParStringListFromFile(const QString& FileName, int32_t RecType, TNumStringList& List);

// At exit: the program's scratch files in the temporary folder (undo and
// other "zelk*.tmp" files, GPX files, downloaded installers, numbered route
// files). Work files of open documents go with their documents.
void DeleteAllTemporaryFiles();

}
