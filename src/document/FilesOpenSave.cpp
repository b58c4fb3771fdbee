// FilesOpenSave.cpp — the file layer between the user's commands and the map
// document: open, save, save as, the recovery of unsaved work at start-up and
// the clean-up of scratch files at exit.
#include "document/Backup.h"
#include "document/Files.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "document/Kmd.h"
#include "document/KmdParts.h"
#include "document/View.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformRegistry.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// A folder carries the name the map would take: no file can be written there.
QString FolderNotMapText(const QString& name)
{
    return QStringLiteral("\"%1\" is a folder, not a map file: the map cannot be saved under that name. Choose "
                          "another name.")
        .arg(QDir::toNativeSeparators(name));
}

// A name with a part longer than the system allows (255 bytes), which no
// file can have; empty when every part fits.
QString NameTooLongText(const QString& name)
{
    for (const QString& part : QDir::fromNativeSeparators(name).split(QLatin1Char('/')))
        if (QFile::encodeName(part).size() > 255)
            return QStringLiteral("The file name \"%1\" is longer than the 255 bytes the system allows for one name, so "
                                  "no such file can exist. Nothing was opened.")
                .arg(part);
    return QString();
}

// A name the file system would keep as another name: bytes that were no
// UTF-8 arrive as U+FFFD, and a lone surrogate cannot be written at all.
// Why it is refused, or empty when the name can be kept.
QString UnkeepableNameText(const QString& name)
{
    const bool keeps = !name.contains(QChar::ReplacementCharacter) && QFile::decodeName(QFile::encodeName(name)) == name;
    if (keeps)
        return QString();
    return QStringLiteral("The name \"%1\" holds characters that this system cannot keep in a file name (bytes that "
                          "are not UTF-8): the map would be written under another name, so it was not saved. Choose "
                          "another name.")
        .arg(QDir::toNativeSeparators(name));
}


constexpr int HelpSessionAborted = 1154;
constexpr int FileTypeMultiRepresentation = 16;
constexpr int BackgroundMapRecType = 8;
constexpr int LayoutObjectRecType = 27;
const QString CrLf = QStringLiteral("\r\n");

// The saved map keeps nothing of the objects deleted for undo; the work file
// keeps them, so undo still works after the save.
std::function<bool(const QString&)> WipeUndoData(TKmd& kmd)
{
    return [&kmd](const QString& savedCopy) { return kmd.WipeUndoDataInSavedCopy(savedCopy); };
}

QString FolderPath(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString FolderOf(const QString& fileName)
{
    return fileName.isEmpty() ? QString() : FolderPath(QFileInfo(fileName).absolutePath());
}

void ShowHourGlass(bool on)
{
    if (Files::FilesHooks().HourGlass)
        Files::FilesHooks().HourGlass(on);
}

bool SymbolEditorActive()
{
    return CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor;
}

TKmd* FindOpenDocumentByName(const QString& name)
{
    for (const TOpenDocument& d : OpenDocumentList())
        if (d.Name == name)
            return d.Kmd;
    return nullptr;
}

bool IsInOpenDocumentList(const TKmd* kmd)
{
    for (const TOpenDocument& d : OpenDocumentList())
        if (d.Kmd == kmd)
            return true;
    return false;
}

bool IsCourseSettingProject(const TKmd& kmd) { return kmd.FileHeader.FileType & 1; }

// The previous document back after a failed open; false when it cannot be found.
bool ReloadPreviousDocument(TKmd* previous, const QString& previousName)
{
    TKmd* back = previousName.isEmpty() ? nullptr : FindOpenDocumentByName(previousName);
    if (!back && previous && IsInOpenDocumentList(previous))
        back = previous;
    if (!back)
        return false;
    SetCurrentKmd(back);
    // The previous document stayed set up; only the failed one was not.
    MapIsOpen = true;
    if (Files::FilesHooks().ShowDocumentWindow)
        Files::FilesHooks().ShowDocumentWindow(back->FileName);
    return true;
}

// The refusals of File > Open before anything is read.
bool RefusedByOpenFile(const QString& name)
{
    TFileHeader header;
    if (QFileInfo(name).isFile() && header.ReadFromFilename(name) &&
        (header.Version == 12 || header.Version == CurrentZelkFileVersion) &&
        header.FileType == FileTypeMultiRepresentation) {
        ErrorMessage(s_MrFileNot, QLatin1Char('\n') + name + QLatin1Char('\n'), 0);
        return true;
    }
    if (name.endsWith(QLatin1String(".kmdDem"), Qt::CaseInsensitive)) {
        InternalErrorMessage(QStringLiteral("Files.OpenFile"),
                             QStringLiteral("\nZELK cannot open this kmdDem file! Load this file in DEM menu!"));
        return true;
    }
    if (name.endsWith(QLatin1String(".kmdLas"), Qt::CaseInsensitive)) {
        InternalErrorMessage(QStringLiteral("Files.OpenFile"),
                             QStringLiteral("\nZELK cannot open this kmdLas file! Load this file in DEM menu!"));
        return true;
    }
    return false;
}

void OpenChosenFile(const QString& name, const QString& where)
{
    TKmd* const previous = CurrentKmd;
    const QString previousName = previous ? previous->FileName : QString();
    if (Files::GetFile(name) || !previous)
        return;
    if (!ReloadPreviousDocument(previous, previousName) && !previousName.isEmpty())
        InternalErrorMessage(where, QStringLiteral("\nCan not reload last used kmd file."));
}

// One record of a background-map or layout list with its file name made
// full and its path relative to the new folder.
bool MoveReference(QString& record, const QString& OldFolder, const QString& NewFolder)
{
    QString name = GetFirstField(record);
    if (name.isEmpty())
        return false;
    if (!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))) {
        name = OldFolder + name;
        SetFirstField(record, name);
    }
    const QString fileFolder = FolderOf(name);
    if (QDir::cleanPath(fileFolder) == QDir::cleanPath(NewFolder))
        DeleteField(record, QLatin1Char('c'));
    else
        SetStrField(record, QLatin1Char('c'), Files::RelativeFolderPath(NewFolder, fileFolder));
    return true;
}

// The header and stored map name of a work file; false when it is not one
// of ours of the current version.
bool ReadWorkFileHeader(TWorkFile& work, TFileHeader& header, QString& storedName)
{
    if (!header.Read(work))
        return false;
    if (header.ZELKMark != ZelkFileMark || header.Version != CurrentZelkFileVersion)
        return false;
    storedName = header.GetFileName(work);
    return true;
}

// The scratch map of the legibility check may go with its work file, but only
// a regular file that really lies in the work-file folder: a name in a damaged
// or planted header must not delete anything of the user's.
bool IsOwnCheckMap(const QString& storedName, const QString& workFolder)
{
    const QFileInfo info(storedName);
    if (!info.exists() || info.isSymLink() || !info.isFile())
        return false;
    const QString canonical = info.canonicalFilePath();
    const QString folder = QFileInfo(workFolder).canonicalFilePath();
    return !canonical.isEmpty() && !folder.isEmpty() && QFileInfo(canonical).absolutePath() == folder;
}

// A folder made by this program for this user alone: files of any name in it
// are ours to delete.
bool IsOwnPrivateFolder(const QString& folder)
{
    struct stat st;
    if (::lstat(QFile::encodeName(QDir::cleanPath(folder)).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// Deletes the regular files of folder that match pattern; reports each
// failure and goes on.
void DeleteMatching(const QString& folder, const QString& pattern)
{
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList({pattern}, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : files)
        if (!QFile::remove(f.absoluteFilePath()))
            InternalErrorMessage(QStringLiteral("Files.DeleteAllTemporaryFiles: Delete file failed!"),
                                 QLatin1Char('\n') + InDoubleQuotes(f.absoluteFilePath()));
}

// A left-over work file with unsaved work: held locked from the first look
// on, so no other instance can take it meanwhile.
struct TLeftOver {
    std::unique_ptr<TKmd> Kmd;
    QString WorkName, StoredName;
};
// Looks at one left-over work file: files without unsaved work are deleted
// at once (nullopt); one with unsaved work is handed back to be asked about.
std::optional<TLeftOver> ExamineWorkFile(const QString& workName, const QString& workFolder);
// Restores the work file as an open map, or deletes it.
bool ResolveWorkFile(TLeftOver& left, bool restore);

}  // namespace

namespace Files {

// Embedded layout rasters need version 6 and the sketch layer 5; map flips,
// embedded elevation models and stored routes do not raise it yet.
int32_t GetCurrentProgramFileVersionForSaveOrExport(const TKmd& kmd)
{
    if (const int32_t version = KmdParts::FileVersion(kmd); version > 0)
        return version;
    if (kmd.FileHeader.SketchLayerHeaderPosition != 0)
        return 5;
    return 2;
}

void MoveFileReferences(TKmd& kmd, TNumStringList& list, const QString& OldFolder, const QString& NewFolder,
                        bool (*namesFile)(const QString& record))
{
    for (int i = 0; i < list.Count(); ++i) {
        QString record = list.Strings(i);
        if (namesFile && !namesFile(record))
            continue;
        if (!MoveReference(record, OldFolder, NewFolder))
            continue;
        list.SetStrings(i, record);
        kmd.SavePString(list.GetNum(i), record);
    }
}

TFilesHooks& FilesHooks()
{
    static TFilesHooks hooks;
    return hooks;
}

QString WorkFileFolder() { return FolderPath(Platform::TempFolder()); }

QString GetMapPath()
{
    if (MapFolder.endsWith(QLatin1Char('/')))
        MapFolder.chop(1);
    // The program's own folder is no place for the user's maps here (it is
    // read-only once installed): without a folder of theirs, their home.
    return MapFolder.isEmpty() ? FolderPath(QDir::homePath()) : MapFolder + QLatin1Char('/');
}

QString RelativeFolderPath(const QString& From, const QString& To)
{
    const QString from = QDir::cleanPath(From);
    const QString to = QDir::cleanPath(To);
    if (from == to)
        return QString();
    const QString relative = QDir(from).relativeFilePath(to);
    return FolderPath(relative);
}

void OpenFile()
{
    try {
        if (SymbolEditorActive() || !FilesHooks().ChooseOpenFile)
            return;
        TFileChoice choice;
        choice.Title = s_OpenMapFile;
        choice.FileName = GetMapPath() + QStringLiteral("*.kmd");
        choice.DefaultExtension = QStringLiteral("*.kmd");
        choice.Types = {{s_Zelk2018Map + QStringLiteral(" (*.kmd)"), QStringLiteral("*.kmd")}};
        if (!FilesHooks().ChooseOpenFile(choice))
            return;
        if (RefusedByOpenFile(choice.FileName))
            return;
        OpenChosenFile(choice.FileName, QStringLiteral("Files.OpenFile"));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Files.OpenFile"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
}

void OpenSampleMap()
{
    try {
        if (SymbolEditorActive() || !FilesHooks().ChooseOpenFile)
            return;
        TFileChoice choice;
        choice.Title = s_FileOpenSampleMap;
        choice.FileName = FolderPath(Platform::ProgramDataFolder()) + QStringLiteral("Samples/*.kmd");
        choice.DefaultExtension = QStringLiteral("*.kmd");
        choice.Types = {{s_Zelk2018Map + QStringLiteral(" (*.kmd)"), QStringLiteral("*.kmd")}};
        if (FilesHooks().ChooseOpenFile(choice))
            GetFile(choice.FileName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Files.OpenSampleMap"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
}

void OpenHistFile(int Index)
{
    if (Index < 1 || Index > 50 || !FilesHooks().RecentFile)
        return;
    const QString name = FilesHooks().RecentFile(Index);
    if (!name.isEmpty())
        OpenChosenFile(name, QStringLiteral("Files.OpenHistFile"));
}

bool OpenMapFile(const QString& FileName) { return GetFile(FileName); }

bool GetFile(const QString& FileName)
{
    TKmd* const previous = CurrentKmd;
    try {
        // No file can carry a name past the system's limit: said so, at once.
        if (const QString why = NameTooLongText(FileName); !why.isEmpty()) {
            ErrorMessage(why, QString(), 0, false);
            return false;
        }
        // A file handed over by another program may still be being written.
        for (int i = 0; i < 21 && !QFileInfo::exists(FileName); ++i)
            QThread::msleep(100);
        if (!QFileInfo::exists(FileName)) {
            ErrorMessage(MergeMessageParts(s_FileNotFound, FileName), QString(), 0);
            return false;
        }
        if (FilesHooks().ShowDocumentWindow && FilesHooks().ShowDocumentWindow(FileName))
            return true;
        TKmd* kmd = CurrentKmd;
        if (!OpenKmd(FileName, FileName, false, false, kmd, false))
            return false;
        SetCurrentKmd(kmd);
        if (FilesHooks().CreateNewChild && !FilesHooks().CreateNewChild(FileName)) {
            // No window holds it: it goes now, work file and all.
            CloseDocument(kmd);
            SetCurrentKmd(previous);
            return false;
        }
        if (!InitOpenedDocument(false)) {
            if (FilesHooks().CloseDocumentWindow)
                FilesHooks().CloseDocumentWindow(kmd);
            else
                CloseDocument(kmd);
            if (CurrentKmd == kmd || !CurrentKmd)
                SetCurrentKmd(IsInOpenDocumentList(previous) ? previous : nullptr);
            return false;
        }
        if (FilesHooks().CheckSymbols)
            FilesHooks().CheckSymbols();
        KmdParts::Shown(*kmd);
        if (FilesHooks().MapOpened)
            FilesHooks().MapOpened();
        if (FilesHooks().AutoBackup)
            FilesHooks().AutoBackup();
        // The sample maps and templates shipped with the program do not make
        // its folder the user's map folder.
        const QString folder = QFileInfo(FileName).absolutePath();
        const QString program = QDir::cleanPath(Platform::ProgramDataFolder());
        if (folder != program && !folder.startsWith(program + QLatin1Char('/')))
            MapFolder = folder;
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Files.GetFile: ") + InDoubleQuotes(FileName),
                             QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool InitOpenedDocument(bool Quiet)
{
    if (!CurrentKmd)
        return false;
    try {
        TKmd& kmd = *CurrentKmd;
        // The first symbol of the list is the current, active and edited one.
        if (kmd.Symbols) {
            TSymbols& sys = *kmd.Symbols;
            if (sys.SymList.Count() > 0) {
                sys.SymIndex = 0;
                sys.ActSym = sys.SymList.GetSym(0);
                sys.EditSym = sys.ActSym;
            } else {
                sys.SymIndex = -1;
                sys.ActSym = nullptr;
                sys.EditSym = nullptr;
            }
        }
        // A history grown by older programs is cut back; the view is its last entry.
        if (!Quiet && kmd.View) {
            View::CutZoomlist(kmd);
            View::SetZoomListIndexToLast(*kmd.View);
        }
        // The background maps and layout images, the automatic control
        // descriptions, the elevation model and the point cloud its settings name.
        KmdParts::Opened(kmd, Quiet);
        MapIsOpen = true;
        // The window's set-up (panels, tool bar, redraw) comes after the
        // loads: a question they ask must not find the panels laid out for no map.
        if (FilesHooks().InitOpenedDocument)
            FilesHooks().InitOpenedDocument(kmd, Quiet);
        if (!kmd.FileChanged)
            MarkWorkFileUnchanged(kmd);
        return true;
    } catch (const std::exception& e) {
        MapIsOpen = false;
        InternalErrorMessage(QStringLiteral("Files.InitOpenedDocument"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void CloseDocument(TKmd*& Kmd)
{
    if (!Kmd)
        return;
    if (CurrentKmd == Kmd)
        MapIsOpen = false;
    KmdParts::Closing(*Kmd);
    if (IsInOpenDocumentList(Kmd)) {
        TKmd* k = Kmd;
        ReleaseMap(k);
        Kmd = nullptr;
        return;
    }
    if (Kmd->WorksOnCopy())
        Kmd->WorkFile.Delete();
    delete Kmd;
    Kmd = nullptr;
}

bool SaveFile(bool SaveAs)
{
    if (!MapIsOpen || !CurrentKmd || SymbolEditorActive())
        return false;
    TKmd& kmd = *CurrentKmd;
    const QString present = kmd.FileName;
    // Storing the view marks the map changed; a copy in an older version
    // leaves an unchanged map unchanged.
    const bool changedBefore = kmd.FileChanged;
    try {
        kmd.SaveViewInParameterStrings();
        kmd.FileHeader.CurrentFileVersion = GetCurrentProgramFileVersionForSaveOrExport(kmd);
        if (!kmd.WorkFile.IsReadOnly())
            kmd.FileHeader.Write(kmd.WorkFile);
        if (SaveAs && !present.isEmpty() && FilesHooks().AddToRecentFiles)
            FilesHooks().AddToRecentFiles(present);
        const bool presentLocked = !present.isEmpty() && IsFileLocked(present);

        if (!SaveAs && !present.isEmpty() && !presentLocked) {
            try {
                const QString folder = QFileInfo(present).absolutePath();
                // The folder was moved or deleted while the map was open: the
                // user's to mend, so an ordinary box naming the file.
                if (!QFileInfo(folder).isDir()) {
                    FileFailureMessage(s_CannotWrite, present, ENOENT);
                    return false;
                }
                ShowHourGlass(true);
                KmdParts::Saving(kmd);
                const bool ok = kmd.WorkFile.CopyTo(present, WipeUndoData(kmd));
                ShowHourGlass(false);
                if (ok) {
                    kmd.FileChanged = false;
                    MarkWorkFileUnchanged(kmd);
                }
                return ok;
            } catch (const std::exception& e) {
                ShowHourGlass(false);
                InternalErrorMessage(QStringLiteral("Files.SaveFile (Save)"), CrLf + QString::fromLocal8Bit(e.what()));
                return false;
            }
        }

        // Save As: also an untitled map, and a plain save onto a locked file.
        try {
            TFileChoice choice;
            choice.Title = s_SaveAs;
            choice.FileName = !present.isEmpty() ? present
                              : GetMapPath() + (IsCourseSettingProject(kmd) ? s_CourseSettingMenu : s_MapMenu) +
                                    QStringLiteral(".kmd");
            choice.DefaultExtension = QStringLiteral("*.kmd");
            choice.Types = {{s_Zelk2018Map + QStringLiteral(" (*.kmd)"), QStringLiteral("*.kmd")}};
            if (FilesHooks().WriteOlderVersion) {
                choice.Types.push_back({s_Zelk12Map + QStringLiteral(" (*.kmd)"), QStringLiteral("*.kmd")});
                choice.Types.push_back({s_Zelk11Map + QStringLiteral(" (*.kmd)"), QStringLiteral("*.kmd")});
                choice.Types.push_back({s_Zelk10Map + QStringLiteral(" (*.kmd)"), QStringLiteral("*.kmd")});
            }
            choice.TypeIndex = 1;
            if (!FilesHooks().ChooseSaveFile || !FilesHooks().ChooseSaveFile(choice))
                return false;
            const QString chosen = choice.FileName;
            const int type = choice.TypeIndex;
            if (presentLocked && chosen == present) {
                ErrorMessage(s_NotPossibleToOverwriteTheReadOnlyFile, InDoubleQuotes(chosen), 0);
                return false;
            }
            if (FindOpenDocumentByName(chosen) && chosen != present) {
                ErrorMessage(s_NotPossibleToOverwriteAnAlreadyOpenZelkFile, InDoubleQuotes(chosen), 0);
                return false;
            }
            if (chosen == present && type != 1) {
                ErrorMessage(s_NotPossibleToOverwriteAnAlreadyOpenZelkFile, InDoubleQuotes(chosen), 0);
                return false;
            }
            if (const QString why = UnkeepableNameText(chosen); !why.isEmpty()) {
                ErrorMessage(why, QString(), 0, false);
                return false;
            }
            // A new name that is read-only or held by another program is
            // refused before the document takes the name.
            if (chosen != present && QFileInfo(chosen).isDir()) {
                ErrorMessage(FolderNotMapText(chosen), QString(), 0, false);
                return false;
            }
            if (chosen != present && IsFileLocked(chosen)) {
                ErrorMessage(s_NotPossibleToOverwriteTheReadOnlyFile, InDoubleQuotes(chosen), 0);
                return false;
            }
            if (type != 1) {
                const int version = type == 2 ? 12 : type == 3 ? 11 : 10;
                if (IsCourseSettingProject(kmd)) {
                    RestoreFromCoursePreview();
                    // What the version cannot keep is listed first; an error stops the save.
                    if (!KmdParts::OlderVersionAllowsCourseSetting(version))
                        return false;
                }
                const bool written = FilesHooks().WriteOlderVersion(version, chosen);
                if (!changedBefore)
                    kmd.FileChanged = false;
                return written;
            }
            const QString oldFolder = FolderOf(present);
            const QString newFolder = FolderOf(chosen);
            const bool moved = !oldFolder.isEmpty() && QDir::cleanPath(oldFolder) != QDir::cleanPath(newFolder);
            if (moved)
                MakeFullNames(oldFolder, newFolder);
            kmd.FileName = chosen;
            ShowHourGlass(true);
            bool ok = kmd.SaveFileNameInHeader(chosen);
            if (ok)
                KmdParts::Saving(kmd);
            if (ok && kmd.WorkFile.FileName() != chosen)
                ok = kmd.WorkFile.CopyTo(chosen, WipeUndoData(kmd));
            if (ok) {
                MapFolder = QFileInfo(chosen).absolutePath();
                bool renamed = false;
                for (TOpenDocument& d : OpenDocumentList())
                    if (d.Kmd == &kmd && (d.Name == present || present.isEmpty())) {
                        d.Name = chosen;
                        renamed = true;
                    }
                if (!renamed)
                    OpenDocumentList().push_back({chosen, &kmd});
                kmd.FileChanged = false;
                MarkWorkFileUnchanged(kmd);
                if (FilesHooks().SetMainFmFileCaption)
                    FilesHooks().SetMainFmFileCaption(chosen);
            } else {
                // The document keeps the name of the file that holds it, and
                // its references stay relative to that file's folder.
                kmd.FileName = present;
                if (!kmd.WorkFile.IsReadOnly())
                    kmd.SaveFileNameInHeader(present);
                if (moved)
                    MakeFullNames(newFolder, oldFolder);
            }
            ShowHourGlass(false);
            return ok;
        } catch (const std::exception& e) {
            ShowHourGlass(false);
            kmd.FileName = present;
            InternalErrorMessage(QStringLiteral("Files.SaveFile (SaveAs)"), CrLf + QString::fromLocal8Bit(e.what()));
            return false;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Files.SaveFile"), CrLf + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool SaveFileWithName(const QString& FileName)
{
    if (!CurrentKmd)
        return false;
    try {
        if (const QString why = UnkeepableNameText(FileName); !why.isEmpty()) {
            ErrorMessage(why, QString(), 0, false);
            return false;
        }
        TKmd& kmd = *CurrentKmd;
        const QString present = kmd.FileName;
        kmd.FileName = FileName;
        kmd.SaveViewInParameterStrings();
        if (QFileInfo(FileName).isDir()) {
            kmd.FileName = present;
            ErrorMessage(FolderNotMapText(ShownFileName(FileName)), QString(), 0, false);
            return false;
        }
        if (IsFileLocked(FileName)) {
            kmd.FileName = present;
            ErrorMessage(s_NotPossibleToOverwriteTheReadOnlyFile, InDoubleQuotes(ShownFileName(FileName)), 0);
            return false;
        }
        if (!kmd.SaveFileNameInHeader(FileName) || !kmd.WorkFile.CopyTo(FileName, WipeUndoData(kmd))) {
            kmd.FileName = present;
            kmd.SaveFileNameInHeader(present);
            return false;
        }
        kmd.FileChanged = false;
        MarkWorkFileUnchanged(kmd);
        if (FilesHooks().SetMainFmFileCaption)
            FilesHooks().SetMainFmFileCaption(FileName);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Files.SaveFileWithName"), CrLf + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool EnsureFileSaved()
{
    if (!CurrentKmd)
        return false;
    if (!CurrentKmd->FileName.isEmpty())
        return true;
    // The question's gap takes the name the window shows for a map never saved.
    if (AskOkCancel(s_SaveUntitled, s_Untitled, 0) != Platform::IDOK)
        return false;
    return SaveFile(true);
}

bool IsFileNotOpen(const QString& FileName)
{
    if (!FindOpenDocumentByName(FileName))
        return true;
    ErrorMessage(s_NotPossibleToOverwriteAnAlreadyOpenZelkFile, InDoubleQuotes(FileName), 0);
    return false;
}

void MakeFullNames(const QString& OldFolder, const QString& NewFolder)
{
    if (OldFolder.isEmpty() || !CurrentKmd)
        return;
    try {
        TKmd& kmd = *CurrentKmd;
        KmdParts::FolderMoved(kmd, FolderPath(OldFolder), FolderPath(NewFolder));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Files.MakeFullNames()"), CrLf + QString::fromLocal8Bit(e.what()));
    }
}

void MarkWorkFileUnchanged(TKmd& kmd)
{
    if (kmd.WorksOnCopy() && kmd.WorkFile.IsLocked())
        kmd.WorkFile.MarkUnchanged();
}

void InitFiles(const QString& CommandLineFileName, bool NoOtherInstance, QString& StartupFile, bool AutoLoad)
{
    MapIsOpen = false;
    QString name = CommandLineFileName.trimmed();
    if (NoOtherInstance) {
        RecoverWorkFiles(WorkFileFolder());
        Backup::RemoveLeftoverBackupCopies();
    }
    // What a killed save or export left beside its file; a writer at work
    // in another instance holds its file and keeps it.
    Platform::RemoveLeftoversOfEarlierRuns();
    Platform::RemoveLeftoverRegistryWrites();
    if (name.contains(QLatin1String(".xml")))
        return;   // scripts are run by the script unit
    try {
        if (!name.isEmpty() && !QFileInfo::exists(name))
            name = QFileInfo(name).absoluteFilePath();
        if (name.isEmpty() && AutoLoad && NoOtherInstance)
            name = StartupFile;
        if (!name.isEmpty())
            GetFile(name);
        StartupFile.clear();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Files.InitFiles.OpenFile"), CrLf + QString::fromLocal8Bit(e.what()));
    }
}

void RecoverWorkFiles(const QString& WorkFolder)
{
    const QDir dir(WorkFolder);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("zelk_temp*.~cd")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    std::vector<TLeftOver> leftOvers;
    for (const QFileInfo& f : files) {
        const QString workName = f.absoluteFilePath();
        // Files of our own documents are held by us; they are live work.
        bool ours = false;
        for (const TOpenDocument& d : OpenDocumentList())
            if (d.Kmd && d.Kmd->WorkFile.FileName() == workName)
                ours = true;
        if (ours || IsWorkFileInUse(workName))
            continue;
        if (std::optional<TLeftOver> left = ExamineWorkFile(workName, WorkFolder))
            leftOvers.push_back(std::move(*left));
    }
    if (leftOvers.empty())
        return;
    // Many maps left by one crash or many are asked about once, all named,
    // with a choice for all of them; Yes or No there asks about each.
    int all = 0;
    if (leftOvers.size() > 1) {
        QString names;
        for (const TLeftOver& left : leftOvers)
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) +
                     InDoubleQuotes(left.StoredName.isEmpty() ? s_Untitled : QFileInfo(left.StoredName).fileName());
        // A language file without the plural text still asks, in the singular.
        const QString& question = s_SessionAbortedMaps.isEmpty() ? s_SessionAborted : s_SessionAbortedMaps;
        all = AskYesNoYesToAllNoToAll(question, names, HelpSessionAborted);
    }
    for (TLeftOver& left : leftOvers) {
        bool restore = all == Platform::mrYesToAll;
        if (all != Platform::mrYesToAll && all != Platform::mrNoToAll) {
            const QString shown = left.StoredName.isEmpty() ? s_Untitled : QFileInfo(left.StoredName).fileName();
            // The question names the map in its gap and says what Yes and No do.
            restore = AskYesNo(s_SessionAborted, InDoubleQuotes(shown), HelpSessionAborted) == Platform::IDYES;
        }
        ResolveWorkFile(left, restore);
    }
}

void DeleteAllTemporaryFiles(const QString& TemporaryFolder)
{
    try {
        const QString folder = FolderPath(TemporaryFolder);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return;
        DeleteMatching(folder, QStringLiteral("zelk*.tmp"));
        // Names of any kind go only from a folder of our own.
        if (IsOwnPrivateFolder(folder)) {
            DeleteMatching(folder, QStringLiteral("*.gpx"));
            const QString update = folder + QStringLiteral("ZELK_Update/");
            if (QFileInfo(update).isDir() && !QFileInfo(update).isSymLink())
                DeleteMatching(update, QStringLiteral("*.exe"));
        }
        for (int n = 0;; ++n) {
            const QString name = folder + QStringLiteral("ZelkRouting") + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) +
                                 QStringLiteral(".gpx");
            const QFileInfo info(name);
            if (!info.exists() && !info.isSymLink())
                break;
            if (!QFile::remove(name))
                InternalErrorMessage(QStringLiteral("Files.DeleteAllTemporaryFiles: Delete file failed!"),
                                     QLatin1Char('\n') + InDoubleQuotes(name));
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Files.DeleteAllTemporaryFiles"), CrLf + QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace Files

namespace {

std::optional<TLeftOver> ExamineWorkFile(const QString& workName, const QString& workFolder)
{
    auto kmd = std::make_unique<TKmd>();
    try {
        if (!kmd->WorkFile.OpenLeftOver(workName))
            return std::nullopt;   // another instance took it after all
        TFileHeader header;
        QString storedName;
        const bool ours = ReadWorkFileHeader(kmd->WorkFile, header, storedName);
        // Route-analysis data of the crashed session is stale either way.
        CheckAndDeleteTempRouteFolder(FolderPath(workFolder) + QStringLiteral("_rte_") + QFileInfo(workName).completeBaseName());
        if (!ours || storedName.endsWith(QLatin1String(".ekmd"), Qt::CaseInsensitive)) {
            kmd->WorkFile.Close();
            return std::nullopt;
        }
        if (storedName.contains(QLatin1String("zelk_checktemp"))) {
            if (IsOwnCheckMap(storedName, workFolder)) {
                QFile::remove(storedName);
                kmd->WorkFile.Delete();
                return std::nullopt;
            }
        }
        // Not written to since it was opened or saved: no unsaved work.
        if (IsWorkFileUnchanged(workName)) {
            kmd->WorkFile.Delete();
            return std::nullopt;
        }
        return TLeftOver{std::move(kmd), workName, storedName};
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("Files.InitFiles: Open unsaved file failed (2)!"),
                             QLatin1Char('\n') + InDoubleQuotes(workName));
        if (kmd)
            kmd->WorkFile.Delete();
        return std::nullopt;
    }
}

bool ResolveWorkFile(TLeftOver& left, bool restore)
{
    std::unique_ptr<TKmd>& kmd = left.Kmd;
    const QString& storedName = left.StoredName;
    const QString& workName = left.WorkName;
    if (!restore) {
        kmd->WorkFile.Delete();
        return true;
    }
    try {
        kmd->FileName = storedName;
        if (!kmd->LoadKmd(false))
            throw std::runtime_error("the work file cannot be loaded");
        kmd->FileName = storedName;
        kmd->Init(false);
        TKmd* restored = kmd.release();
        if (!storedName.isEmpty())
            OpenDocumentList().push_back({storedName, restored});
        SetCurrentKmd(restored);
        if (Files::FilesHooks().CreateNewChild && !Files::FilesHooks().CreateNewChild(storedName)) {
            // Keeps the work file for the next start.
            auto& list = OpenDocumentList();
            list.erase(std::remove_if(list.begin(), list.end(), [&](const TOpenDocument& d) { return d.Kmd == restored; }),
                       list.end());
            SetCurrentKmd(nullptr);
            restored->WorkFile.Close();
            delete restored;
            throw std::runtime_error("no document window");
        }
        restored->FileChanged = true;
        if (!Files::InitOpenedDocument(false) && Files::FilesHooks().CloseDocumentWindow)
            Files::FilesHooks().CloseDocumentWindow(restored);
        return true;
    } catch (const std::exception&) {
        if (kmd)
            kmd->WorkFile.Close();   // the work file stays for another try
        InternalErrorMessage(QStringLiteral("Files.InitFiles: Open unsaved file failed (1)!"),
                             QLatin1Char('\n') + InDoubleQuotes(workName));
        return false;
    }
}

}  // namespace
