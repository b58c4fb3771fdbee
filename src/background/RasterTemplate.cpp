// RasterTemplate.cpp — the raster templates' list and cache.
#include "background/RasterTemplate.h"

#include <algorithm>
#include <iterator>
#include <QFileInfo>

#include "background/BackgroundMapOptions.h"
#include "background/Tiff.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace RasterTemplate {

namespace {

// Keeps the TIFF rasters used as templates in one cache for the whole program, next to the list of
// template records each document holds. A successful LoadRasterTemplate leaves the raster in
// CurrentRaster and raises its Usage; UnloadRasterTemplate lowers it and drops the raster at zero,
// so every load needs one unload. NewRasterTemplate loads first and enters the record in the list
// only when that worked.
constexpr int RecType = 56;

QString FullName(const TKmd& kmd, const QString& record) {
    return BackgroundMapOptions::BackgroundMapFileName(kmd, record);
}

// Reads the file into raster as the current raster; false (no pixels) when refused.
bool ReadInto(TRaster& raster, QString& record, const QString& full, int mode) {
    const QString ext = QFileInfo(full).suffix().toLower();
    if (ext != u"tif" && ext != u"tiff")
        return false;
    // The TIFF loader fills whatever CurrentRaster points to, so it is aimed at the caller's
    // raster first. It still points there afterwards, and the caller must set it anew before that
    // raster goes away.
    CurrentRaster = &raster;
    const bool ok = Tiff::LoadTiffBackgroundMap(record, full, mode, false) && raster.Bits;
    if (!ok)
        raster.Bits.reset();
    return ok;
}

}

TLoadedRasterList& LoadedRasterTemplateList() {
    static TLoadedRasterList list;
    return list;
}

// Drops every raster whatever its Usage; pointers to cached rasters end here.
void FreeLoadedRasterTemplates() { LoadedRasterTemplateList().clear(); }

// A record matches by its first field, either in the stored form of the name or as given. An
// exception also yields -1, so it looks like a file that is not listed.
int GetRasterTemplateListIndex(const TKmd& kmd, const QString& fileName) {
    try {
        const QString stored = BackgroundMapOptions::StoredFileName(kmd, fileName);
        const TNumStringList& list = kmd.RasterTemplateList;
        for (int i = 0; i < list.Count(); ++i)
            if (GetFirstField(list.Strings(i)) == stored || GetFirstField(list.Strings(i)) == fileName)
                return i;
        return -1;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RasterTemplateOptions.GetRasterTemplateListIndex"), QString::fromUtf8(e.what()));
        return -1;
    }
}

bool IsFileInRasterTemplateList(const TKmd& kmd, const QString& fileName, int& index) {
    index = GetRasterTemplateListIndex(kmd, fileName);
    return index >= 0;
}

// Asks the document's list, not the cache: a listed file counts even when its pixels are not in
// memory.
bool IsRasterTemplateFileLoaded(const TKmd& kmd, const QString& fileName) {
    return GetRasterTemplateListIndex(kmd, fileName) >= 0;
}

QString MakeRecord(const TKmd& kmd, const QString& fileName) {
    return BackgroundMapOptions::StoredFileName(kmd, fileName) + QStringLiteral("\ts1\tr1\t");
}

bool NewRasterTemplate(TKmd& kmd, const QString& fileName) {
    try {
        QString record = MakeRecord(kmd, fileName);
        if (!LoadRasterTemplate(kmd, record, BackgroundMapOptions::lmNew))
            return false;
        TNumStringList& list = kmd.RasterTemplateList;
        // The record goes in as the loader left it, with the number AppendParString gave it. It is
        // added at the end and then moved up, and the list is saved last so that the new order is
        // kept.
        list.AddNum(record, kmd.AppendParString(record, RecType, 0));
        list.MoveItemToTop(list.High());
        kmd.SavePStringList(list, RecType);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RasterTemplate.NewRasterTemplate"), QString::fromUtf8(e.what()));
        return false;
    }
}

bool LoadRasterTemplate(TKmd& kmd, QString& record, int mode) {
    try {
        // Cleared at once, so that each failure below leaves no raster from an earlier load
        // behind.
        CurrentRaster = nullptr;
        if (!record.contains(QLatin1Char('.')))
            return false;
        const QString full = FullName(kmd, record);
        const QString key = BackgroundMapOptions::RasterKey(full);
        TLoadedRasterList& cache = LoadedRasterTemplateList();
        // A cached file loaded in another mode than lmNew is not read again; it only gains a user.
        auto found = cache.find(key);
        if (found == cache.end()) {
            auto raster = std::make_unique<TRaster>();
            if (!ReadInto(*raster, record, full, mode)) {
                CurrentRaster = nullptr;
                return false;
            }
            raster->Usage = 0;
            found = cache.emplace(key, std::move(raster)).first;
        } else if (mode == BackgroundMapOptions::lmNew) {
            // Read again; the holders keep their raster, only its pixels are renewed.
            TRaster fresh;
            if (!ReadInto(fresh, record, full, mode)) {
                CurrentRaster = nullptr;
                return false;
            }
            // Copied field by field to leave Usage and the object's address alone: a raster with
            // two users has three after this load. As fresh was read completely beforehand, a
            // failed reading leaves the old pixels in place.
            TRaster& cached = *found->second;
            cached.Width = fresh.Width;
            cached.Height = fresh.Height;
            cached.BitCount = fresh.BitCount;
            cached.Bits = std::move(fresh.Bits);
            std::copy(std::begin(fresh.Red), std::end(fresh.Red), std::begin(cached.Red));
            std::copy(std::begin(fresh.Green), std::end(fresh.Green), std::begin(cached.Green));
            std::copy(std::begin(fresh.Blue), std::end(fresh.Blue), std::begin(cached.Blue));
            cached.IsTransparentColor = fresh.IsTransparentColor;
            cached.Transparency = fresh.Transparency;
        }
        // Also turns CurrentRaster away from fresh, which no longer exists here.
        CurrentRaster = found->second.get();
        ++CurrentRaster->Usage;
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RasterTemplate.LoadRasterTemplate"), QString::fromUtf8(e.what()));
        CurrentRaster = nullptr;
        return false;
    }
}

void UnloadRasterTemplate(TKmd& kmd, const QString& record) {
    try {
        TLoadedRasterList& cache = LoadedRasterTemplateList();
        const auto it = cache.find(BackgroundMapOptions::RasterKey(FullName(kmd, record)));
        // With two users the first unload leaves the raster at 1, the second erases it. A file
        // that is not cached is passed over.
        if (it != cache.end() && --it->second->Usage <= 0)
            cache.erase(it);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RasterTemplate.UnloadRasterTemplate"), QString::fromUtf8(e.what()));
    }
    // Cleared even when other users keep the raster, since it may point to the one just erased.
    CurrentRaster = nullptr;
}

}
