/*
 * Maintains the open map's list of exported files and opens its entries. An entry exists twice, as
 * a parameter string of the map and as a name in RecentDocsList that carries the string's number,
 * so both are added and deleted together. Adding drops the oldest entries at the limit, and
 * opening first checks that the file exists and is of a kind that may be opened. Exceptions in the
 * list functions are reported and end as false.
 */
#include "exchange/RecentlyExportedDocuments.h"

#include <QFileInfo>

#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"

namespace RecentlyExportedDocuments {

namespace {

// CurrentKmd counts only while a map is open; the functions that use the list test this result for
// null first.
TKmd* Document() { return MapIsOpen ? CurrentKmd : nullptr; }

void Report(const QString& where, const std::exception& e) {
    InternalErrorMessage(where, QString::fromUtf8(e.what()));
}

}  // namespace

bool AddDoc(const QString& fileName) {
    TKmd* kmd = Document();
    if (!kmd)
        return false;
    try {
        TNumStringList& list = kmd->RecentDocsList;
        // Room is made before the new name is appended: a full list of 50 shrinks to 49.
        while (list.Count() >= MaxDocs) {
            // The string goes first, because its number is known only from the list entry; after
            // list.Delete(0) the number at 0 would belong to the next file.
            kmd->DeletePString(list.GetNum(0));
            list.Delete(0);
        }
        for (int i = 0; i < list.Count(); ++i)
            if (list.Strings(i) == fileName) {
                kmd->DeletePString(list.GetNum(i));
                list.Delete(i);
                break;
            }
        const int32_t n = kmd->AppendParString(fileName, RecType, 0);
        list.AddNum(fileName, n);
        return true;
    } catch (const std::exception& e) {
        Report(QStringLiteral("RecentlyExportedDocuments.AddDoc\r\nFile: '") + fileName + QLatin1Char('\''), e);
        return false;
    }
}

bool IsOpenableExport(const QString& fileName) {
    // Kinds whose associated program runs them rather than shows them.
    static const char* const launchers[] = {"desktop", "appimage", "jar", "exe", "msi", "bat", "cmd", "com", "sh"};
    const QFileInfo fi(fileName);
    if (!fi.isAbsolute() || !fi.exists() || !fi.isFile() || fi.isExecutable())
        return false;
    // Only the last suffix counts, in lower case, so report.pdf.EXE is refused as exe.
    const QString suffix = fi.suffix().toLower();
    for (const char* e : launchers)
        if (suffix == QLatin1String(e))
            return false;
    return true;
}

bool OpenDoc(int index) {
    TKmd* kmd = Document();
    if (!kmd)
        return false;
    try {
        const TNumStringList& list = kmd->RecentDocsList;
        // The list may be shorter than the caller assumes, so the index is tested before the name
        // is read.
        if (!list.InRange(index))
            return false;
        const QString name = list.Strings(index);
        if (!CheckIfFileExists(name))
            return true;
        if (!IsOpenableExport(name))
            return false;
        if (name.endsWith(QLatin1String(".kmd"), Qt::CaseInsensitive))
            Files::OpenMapFile(name);
        else
            OpenExternalFile(name, 1);
        return true;
    } catch (const std::exception& e) {
        Report(QStringLiteral("RecentlyExportedDocuments.CheckIfFileExists\r\nIndex: ") + QString::number(index), e);
        return false;
    }
}

// Without an open map the answer is false even if the file exists.
bool CheckIfFileExists(const QString& fileName) {
    if (!Document())
        return false;
    try {
        return QFileInfo(fileName).exists();
    } catch (const std::exception& e) {
        Report(QStringLiteral("RecentlyExportedDocuments.CheckIfFileExists\r\nFile: '") + fileName + QLatin1Char('\''), e);
        return false;
    }
}

bool DeleteAllDocs() {
    TKmd* kmd = Document();
    if (!kmd)
        return false;
    try {
        TNumStringList& list = kmd->RecentDocsList;
        // Going from the end keeps the indices of the entries still to come unchanged while
        // entries are deleted.
        for (int i = list.Count() - 1; i >= 0; --i) {
            kmd->DeletePString(list.GetNum(i));
            list.Delete(i);
        }
        list.Clear();
        return true;
    } catch (const std::exception& e) {
        Report(QStringLiteral("RecentlyExportedDocuments.DeleteAllDocs"), e);
        return false;
    }
}

}
