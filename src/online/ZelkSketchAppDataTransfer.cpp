/*
 * Holds the rules behind the exchange dialog as free functions that keep no state between calls,
 * so results follow from the arguments and, for the file functions, from the disk. A numeric
 * status code drives the status text, the side menu and whether the last page is offered, while
 * page and direction together pick the panel. The folder functions share one recursive walk that
 * passes over links, used both for copying a tree and for listing an import folder. Uploading
 * turns local paths into relative names, sends them one by one and records the map file's revision
 * in the project.
 */
#include "online/ZelkSketchAppDataTransfer.h"

#include <algorithm>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "languages/Strings.h"

namespace ZelkSketchAppDataTransfer {

// Codes go by tens, ending in 1 for failure and 2 for success, which is how CheckProcessStatus
// builds them. Codes without a case, such as 10 or 42, get the struct's initial values: label None
// and an empty text.
TStatusText StatusTextOf(int status) {
    switch (status) {
    case 11: return {TStatusLabel::Export, s_ExportFailed, false};
    case 12: return {TStatusLabel::Export, s_ExportSuccessful, true};
    case 21: return {TStatusLabel::CopyOrUpload, s_CopyFailed, false};
    case 22: return {TStatusLabel::CopyOrUpload, s_CopySuccessful, true};
    case 31: return {TStatusLabel::CopyOrUpload, s_UploadFailed, false};
    case 32: return {TStatusLabel::CopyOrUpload, s_UploadSuccessfully, true};
    case 51: return {TStatusLabel::Import, s_ImportFailed, false};
    case 52: return {TStatusLabel::Import, s_ImportSuccessful, true};
    default: return {};
    }
}

bool IsStepRunning(int status) {
    return status >= 10 && status <= 50 && status % 10 == 0;
}

bool CheckProcessStatus(int base, const QString& folder, int& code) {
    // The names are appended directly, so folder must end with a separator. An empty folder is
    // ruled out first, as the bare names would otherwise be looked up in the current directory.
    // With base 10 the code becomes 12 or 11.
    const bool done = !folder.isEmpty() && QFileInfo(folder + QStringLiteral("map.kmd")).isFile() &&
                      QFileInfo(folder + QStringLiteral("mapls.png")).isFile();
    code = base + (done ? 2 : 1);
    return done;
}

int PageShown(int page, bool projectSelected) {
    return page > 0 && !projectSelected ? 0 : page;
}

TPanel PanelOf(int page, TTransferDirection direction) {
    if (page <= 0 || direction == TTransferDirection::tdUndefined)
        return TPanel::Projects;
    // The two directions run in opposite order: putting exports and then transfers, getting
    // transfers and then imports. Any page above 1 counts as the second step.
    const bool put = direction == TTransferDirection::tdPut;
    if (page == 1)
        return put ? TPanel::ExportPage : TPanel::Transfer;
    return put ? TPanel::Transfer : TPanel::ImportPage;
}

// The comparison is by order, not equality, so the page stays offered through later codes: a
// failed copy (21) when putting or a failed import (51) when getting does not withdraw it.
bool LastPageOffered(TTransferDirection direction, int status) {
    if (direction == TTransferDirection::tdPut)
        return status >= 12;
    if (direction == TTransferDirection::tdGet)
        return status >= 42;
    return false;
}

QStringList SideMenuCaptions(TTransferDirection direction, int status) {
    // The list keeps three entries in every case; an empty caption stands for a page that is not
    // offered.
    QStringList c{s_ManageTransferProjects, QString(), QString()};
    if (direction == TTransferDirection::tdPut) {
        c[1] = s_ArrangeExport;
        if (LastPageOffered(direction, status))
            c[2] = s_TransferAndShare;
    } else if (direction == TTransferDirection::tdGet) {
        c[1] = s_TransferOptions;
        if (LastPageOffered(direction, status))
            c[2] = s_ArrangeImport;
    }
    return c;
}

bool NeedsOptimize(int64_t workFileSize, int64_t deletedObjects) {
    // Both comparisons are strict: a file of 12,000,000 bytes needs more than 6000 deleted
    // objects, and exactly 6000 is not enough.
    return workFileSize > 10000000 && 2000 * deletedObjects > workFileSize;
}

const std::vector<int32_t>& ResolutionsDpi() {
    static const std::vector<int32_t> dpi{762, 1016, 1270};
    return dpi;
}

// The pixel size is 25.4 mm divided by the dpi, so 25.4 / 1016 gives 0.025 mm. A new entry in
// ResolutionsDpi needs a case here too, or its caption is empty.
QString ResolutionCaption(int32_t dpi) {
    switch (dpi) {
    case 762: return QStringLiteral("762 dpi (1 px = 0.033 mm)");
    case 1016: return QStringLiteral("1016 dpi (1 px = 0.025 mm)");
    case 1270: return QStringLiteral("1270 dpi (1 px = 0.02 mm)");
    default: return QString();
    }
}

int32_t DefaultResolutionDpi(double mapScale, int32_t storedDpi) {
    if (storedDpi > 0) {
        const auto& all = ResolutionsDpi();
        return std::find(all.begin(), all.end(), storedDpi) != all.end() ? storedDpi : -1;
    }
    return mapScale <= 5000 ? 1270 : 762;
}

bool AutoSelectBackgroundMaps(bool hasStoredSelection, int backgroundMapCount) {
    return !hasStoredSelection && backgroundMapCount < 20;
}

QString BackgroundMapCaption(const QString& path, const QString& note, int listWidth) {
    const QString shown = QDir::toNativeSeparators(path);
    // Room is counted in characters, at 6 pixels each after 20 pixels are taken off. A width of
    // 320 gives 50, so a path of 49 characters is shown whole and one of 50 is shortened.
    const int room = (listWidth - 20) / 6;
    const QChar sep = QDir::separator();
    if (!shown.contains(sep) || shown.size() < room)
        return shown + note;
    // The root: "/" here, a drive or share where paths have them.
    QString root = shown.left(shown.indexOf(sep) + 1);
    if (shown.startsWith(QStringLiteral("\\\\"))) {
        // The inner search finds the end of the server name, the outer one the end of the share
        // name. When there is no separator after the share the result is not above 0, and the
        // whole path serves as root.
        const int share = shown.indexOf(sep, shown.indexOf(sep, 2) + 1);
        root = share > 0 ? shown.left(share + 1) : shown;
    }
    return root + QStringLiteral("...") + sep + QFileInfo(path).fileName() + note;
}

bool ShowsUploadProgress(int k, int n) {
    if (n < 25)
        return true;
    // Integer division rounded up: 60 files give (60 + 24) / 25 = 3, so files 3, 6 and so on to 60
    // are reported.
    const int step = (n + 24) / 25;
    return k % step == 0;
}

QString VersionedName(const QString& fileName, const QString& revision) {
    QString s = fileName;
    // With revision 7, "a.b.kmd" becomes "a-v7.b-v7.kmd"; a name without a dot stays as it is.
    return s.replace(u'.', QStringLiteral("-v") + revision + u'.');
}

bool IsImportableName(const QString& fileName) {
    return fileName.endsWith(QStringLiteral(".kmd")) || IsGpsLogName(fileName);
}

bool IsGpsLogName(const QString& fileName) {
    return fileName.endsWith(QStringLiteral(".db"));
}

QString FolderImportCaption(const QString& fileName) {
    return fileName + (IsGpsLogName(fileName) ? QStringLiteral(" (GPS log)") : QStringLiteral(" (sketches)"));
}

QString CloudImportCaption(const TProjectFilesObject& f) {
    // The bracket opened before "version=" is closed only at the end, so the user name falls
    // inside it: "x.kmd (sketches), (version=3   user=u1)".
    QString s = f.Filename + (IsGpsLogName(f.Filename) ? QStringLiteral(" (GPS log), (version=")
                                                       : QStringLiteral(" (sketches), (version=")) + f.RevisionId;
    if (!f.appUsername.isEmpty())
        s += QStringLiteral("   user=") + f.appUsername;
    return s + u')';
}

namespace {

bool IsWorldFile(const QString& name) {
    return name.endsWith(QStringLiteral(".pgw"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral(".jgw"), Qt::CaseInsensitive);
}

// Files below folder, no link followed (neither to a file nor into a folder).
QStringList FilesBelow(const QString& folder) {
    QStringList out;
    if (folder.isEmpty() || QFileInfo(folder).isSymLink() || !QFileInfo(folder).isDir())
        return out;
    // The iterator lists one level only; going deeper is left to the recursion below, which can
    // then leave out linked folders. Hidden entries are included.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        // This test must come first, because isDir and isFile report on a link's target.
        if (f.isSymLink())
            continue;
        if (f.isDir())
            out += FilesBelow(f.filePath());
        else if (f.isFile())
            out << f.filePath();
    }
    return out;
}

// No folder on the way from root to rel's folder is a link.
bool LinkFreeBelow(const QString& root, const QString& rel) {
    if (QFileInfo(root).isSymLink())
        return false;
    const QStringList parts = rel.split(u'/');
    QString path = root;
    // Stops before the last part, the file name itself, which CopyTree handles separately. For
    // "a/b/x.png" it checks a and a/b below root.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        path += u'/' + parts[i];
        if (QFileInfo(path).isSymLink())
            return false;
    }
    return true;
}

}

bool CopyTree(const QString& from, const QString& to, bool skipWorldFiles) {
    bool all = true;
    const QDir source(from);
    // The list is complete before the first copy, so files created during the loop are not picked
    // up as sources.
    for (const QString& file : FilesBelow(from)) {
        if (skipWorldFiles && IsWorldFile(file))
            continue;
        const QString rel = source.relativeFilePath(file);
        const QString target = QDir(to).filePath(rel);
        // The link check has to precede mkpath, which would otherwise create folders through a
        // linked one.
        if (!LinkFreeBelow(to, rel) || !QDir().mkpath(QFileInfo(target).absolutePath())) {
            all = false;
            continue;
        }
        // A link at the target's place is replaced, never written through.
        const QFileInfo ti(target);
        // QFile::copy does not overwrite, so an existing target is removed first. The isSymLink
        // test catches a dangling link, for which exists is false.
        if ((ti.exists() || ti.isSymLink()) && !QFile::remove(target))
            all = false;
        else if (!QFile::copy(file, target))
            all = false;
    }
    return all;
}

QStringList ListImportFolder(const QString& importFolder, std::vector<TProjectFilesObject>& serverList) {
    serverList.clear();
    QStringList offered;
    const QString top = QDir::cleanPath(importFolder);
    for (const QString& file : FilesBelow(importFolder)) {
        TProjectFilesObject f;
        f.Filename = file;
        serverList.push_back(f);
        const QFileInfo fi(file);
        // Both sides are cleaned paths, so a trailing slash on importFolder makes no difference.
        if (QDir::cleanPath(fi.absolutePath()) == top && IsImportableName(fi.fileName()))
            offered << file;
    }
    offered.sort();
    return offered;
}

TZelkAppImportSettings EffectiveImportSettings(const std::vector<TZelkDataTransferProject>& projects, int idx) {
    if (idx < 0 || idx >= int(projects.size()))
        return {};
    if (projects[idx].ImpSettings.GpsLogSymNum > 0)
        return projects[idx].ImpSettings;
    for (int i = idx - 1; i >= 0; --i)
        if (projects[i].ImpSettings.GpsLogSymNum > 0)
            return projects[i].ImpSettings;
    return projects.front().ImpSettings;
}

LRect DefaultPartOfMapRect(const std::vector<TZelkDataTransferProject>& projects, int idx) {
    // The search starts before idx, so the project's own rectangle is not considered. An idx equal
    // to the list size looks through all projects, and 0 or less finds none.
    for (int i = std::min(idx, int(projects.size())) - 1; i >= 0; --i) {
        const TZelkAppExportSettings& e = projects[i].ExpSettings;
        const LRect& r = e.PartOfMapRect;
        if (e.IsPartOfMap && (r.x1 || r.y1 || r.x2 || r.y2))
            return r;
    }
    return LRect{};
}

QString RelativeExportName(const QString& exportFolder, const QString& path) {
    // The added slash keeps a sibling such as "/tmp/exp2/x.jpg" from passing as lying below
    // "/tmp/exp".
    const QString root = QDir::cleanPath(exportFolder) + u'/';
    const QString p = QDir::cleanPath(path);
    if (!p.startsWith(root))
        return QString();
    return p.mid(root.size()).replace(u'/', u'\\');
}

bool UploadExportedFiles(TZelkMobileDataTransferAPIClass& api, TZelkDataTransferProject& project,
                         const QStringList& files, const std::function<void(const QString&)>& progress,
                         const std::function<void(const QString&)>& log) {
    const QString root = project.GetLocalProjectExportPath();
    const int n = int(files.size());
    bool ok = true;
    for (int k = 1; k <= n; ++k) {
        const QString rel = RelativeExportName(root, files[k - 1]);
        QString revision, error;
        // An empty rel means the file lies outside the export folder; it counts as failed without
        // calling the API.
        const bool sent = !rel.isEmpty() && api.UploadFile(project.Id, root, rel, revision, error);
        if (!sent) {
            ok = false;
            if (log)
                log(QStringLiteral("File upload failed: Unknown error (") + rel + u')');
            continue;
        }
        if (!error.isEmpty()) {
            if (log)
                log(QStringLiteral("File upload failed: ") + error + QStringLiteral(" (") + rel + u')');
            return false;
        }
        if (progress && ShowsUploadProgress(k, n))
            progress(QString::number(k) + u'/' + QString::number(n));
        bool isNumber = false;
        // A revision that is not a number leaves the project's stored id unchanged. An id set here
        // remains even if a later file fails and the result is false.
        const uint32_t rev = revision.toUInt(&isNumber);
        if (rel.endsWith(QStringLiteral(".kmd")) && isNumber)
            project.kmdMapFileRevidionId = rev;
    }
    return ok;
}

}
