// BackgroundMapSys.cpp — the background-map list of a document and the raster cache.
#include "background/BackgroundMapSys.h"

#include <exception>

#include "background/RasterTemplate.h"
#include "document/Kmd.h"
#include "background/BackgroundMapOptions.h"
#include "document/Files.h"
#include "document/KmdParts.h"
#include "document/View.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "settings/Settings.h"

// Decides which records of a document's background-map list count as shown, owns the program-wide
// raster cache with its table of names, and connects the background-map part to the document core.
// The cache accessors hand out function-local statics, so all callers share one list that exists
// from its first use. InstallBackgroundMapPart registers callbacks that reach the list, the
// defaults string and the switches through the document's Bm, so that part has to be created
// before they are used.
bool IsRasterTemplateFileLoaded(const TKmd* kmd, const QString& fileName) {
    return kmd && RasterTemplate::IsRasterTemplateFileLoaded(*kmd, fileName);
}

namespace {

// A document without a view counts as mode 0, so its records are judged by their visible field
// alone.
int32_t ViewModeOf(const TKmd* kmd) { return kmd && kmd->View ? kmd->View->ViewMode : 0; }

bool IsMapFileRecord(const QString& record) {
    const QString name = GetFirstField(record);
    return name.endsWith(QLatin1String(".kmd"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".ekmd"), Qt::CaseInsensitive);
}

}

bool TBackgroundMap::IsBackgroundMapShown(bool includeMapFiles) const {
    const int32_t mode = ViewModeOf(o);
    for (int i = 0; i < BackgroundMapList.Count(); ++i) {
        const QString& s = BackgroundMapList.Strings(i);
        if (!includeMapFiles && IsMapFileRecord(s))
            continue;
        const bool visible = GetBoolField(s, QLatin1Char('s'), false);
        bool counts = false;
        switch (mode) {
        // Field s is not consulted in this mode: a record with s=0 and a spot colour counts, while
        // a visible one without a spot colour does not.
        case 1: counts = !GetStrField(s, QLatin1Char('p')).isEmpty(); break;
        case 3: counts = visible && GetBoolField(s, QLatin1Char('r'), false); break;
        default: counts = visible; break;
        }
        if (counts)
            return true;
    }
    return false;
}

void TBackgroundMap::BackgroundMapWarningInSpotColorView() const {
    // With Hide set no map is on view anyway, so there is nothing to warn about.
    if (!HiddenBackgroundMapsInSpotColorViewWarning || Hide || ViewModeOf(o) != 1)
        return;
    for (int i = 0; i < BackgroundMapList.Count(); ++i) {
        const QString& s = BackgroundMapList.Strings(i);
        if (GetBoolField(s, QLatin1Char('s'), false) && GetStrField(s, QLatin1Char('p')).isEmpty()) {
            WarningMessage(s_HiddenBackgroundMapsInSpotColorViewWarning, QString(), 0);
            // One message covers the document, however many records match.
            return;
        }
    }
}

QString TBackgroundMap::FixDoubleValuesInParameterString(const QString& s) {
    try {
        return FirstValueOfEachField(s);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TBackgroundMap.FixDoubleValuesInParameterString"),
                             QStringLiteral("\r\n") + QString::fromLocal8Bit(e.what()));
        // On a fault the caller gets its string back unchanged, so no field is lost.
        return s;
    }
}

TLoadedRasterList& LoadedRasterList() {
    static TLoadedRasterList list;
    return list;
}

std::map<QString, QString>& LoadedRasterNames() {
    static std::map<QString, QString> names;
    return names;
}

void FreeLoadedRasters() {
    // CurrentRaster may point into the list, so it is cleared before the rasters are destroyed.
    // The names go too, because their keys would lead to entries that are gone.
    CurrentRaster = nullptr;
    LoadedRasterList().clear();
    LoadedRasterNames().clear();
}

// The delete stands here because the full type is known here; elsewhere a forward declaration is
// enough to hold the part.
void TKmdPartDelete::operator()(TBackgroundMap* part) const { delete part; }

void InstallBackgroundMapPart()
{
    KmdParts::TRoutines r;
    r.Create = [](TKmd& kmd) { kmd.Bm = std::make_unique<TBackgroundMap>(&kmd); };
    // The core gets the address of the live switch, so it reads and writes the part's own member;
    // null means no part or a flag that belongs elsewhere.
    r.Flag = [](TKmd& kmd, KmdParts::TFlag flag) -> bool* {
        if (!kmd.Bm)
            return nullptr;
        if (flag == KmdParts::fBackgroundMapsHidden)
            return &kmd.Bm->Hide;
        if (flag == KmdParts::fIsBackgroundMap)
            return &kmd.Bm->IsBackgroundMap;
        return nullptr;
    };
    // Both arguments are ignored: the loading works on the current document.
    r.Opened = [](TKmd&, bool) { BackgroundMapOptions::LoadAllBackgroundMapsAndLayoutImages(); };
    r.FolderMoved = [](TKmd& kmd, const QString& oldFolder, const QString& newFolder) {
        Files::MoveFileReferences(kmd, kmd.Bm->BackgroundMapList, oldFolder, newFolder);
    };
    KmdParts::Install(KmdParts::pBm, r);
    TKmd::RegisterSingleStringOwner(1028, [](TKmd& k) { return &k.Bm->DefaultBackgroundMapsPs; });
    TKmd::RegisterStringListOwner(8, [](TKmd& k) { return &k.Bm->BackgroundMapList; });
}
