// BackgroundMapOptions.cpp — loading, placing, adding and finding background maps.
#include "background/BackgroundMapOptions.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sys/mman.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "background/BackgroundMapJpeg2000.h"
#include "background/BackgroundMapPdf.h"
#include "background/BackgroundMapSys.h"
#include "background/Bmp.h"
#include "background/Gif.h"
#include "background/Png.h"
#include "background/Tiff.h"
#include "background/WmsMap.h"
#include "background/WorldFile.h"
#include "background/ZelkJpeg.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/KmdBackgroundMaps.h"
#include "document/KmdFeatures.h"
#include "document/LongWork.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"

namespace BackgroundMapOptions {

namespace {

// Loads, unloads, measures, adds, finds and transforms the background maps listed in a document. A
// record starts with a file name, followed by tab-separated fields with one-letter codes.
// LoadBackgroundMap leads through LoadBody either to LoadMapFile, which opens a map document and
// its nested maps, or to LoadRaster, which decodes an image into a cache shared by all documents.
// Rasters are counted by Usage and map documents held open until ReleaseMap, so a successful load
// needs one matching unload. Readers fill the raster CurrentRaster points at, and the extent
// calculation reads its size from there, so it must follow a load directly.
constexpr int32_t BackgroundMapRecType = 8;
constexpr double MapUnitsPerMm = 25600;
constexpr double Pi = 3.14159265358979323846;
const QString CrLf = QStringLiteral("\r\n");

using TVisited = std::vector<QString>;

QString What(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

QString Slashed(QString name) { return name.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// "C:/maps/x.bmp": a full name written on Windows, which names no file here.
bool HasDriveLetter(const QString& name) {
    // Expects forward slashes, so the name must have gone through Slashed first.
    return name.size() >= 3 && name[0].isLetter() && name[1] == QLatin1Char(':') && name[2] == QLatin1Char('/');
}

QString FolderOf(const QString& fileName) {
    if (fileName.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(fileName).absolutePath());
}

QString DocumentFolder(const TKmd& kmd) { return FolderOf(kmd.FileName); }

QString BareName(const QString& name) {
    const QString s = Slashed(name);
    // Without a slash lastIndexOf gives -1, and mid(0) keeps the whole name.
    return s.mid(s.lastIndexOf(QLatin1Char('/')) + 1);
}

// The file a record names, without asking the file system.
QString PlainFileName(const TKmd& kmd, const QString& record) {
    const QString name = Slashed(GetFirstField(record));
    if (name.isEmpty() || HasDriveLetter(name))
        return name;
    // Only text is joined and tidied here, so upper and lower case stay as written. The result
    // serves as a quick name for LoadedRasterNames, not as proof that a file exists.
    return QDir::cleanPath(QDir::isAbsolutePath(name) ? name : DocumentFolder(kmd) + QLatin1Char('/') + name);
}

// Two steps, from the plain name to the key and from the key to the raster, neither of which
// touches the disk. This keeps a repeated load cheap.
TRaster* CachedByName(const QString& plain) {
    const auto name = LoadedRasterNames().find(plain);
    if (name == LoadedRasterNames().end())
        return nullptr;
    const auto it = LoadedRasterList().find(name->second);
    return it == LoadedRasterList().end() ? nullptr : it->second.get();
}

// Several plain names can lead to one raster, so all that point at its key go first. They are
// compared with it->first, which is gone once the raster is erased.
void ForgetRaster(TLoadedRasterList::iterator it) {
    auto& names = LoadedRasterNames();
    for (auto n = names.begin(); n != names.end();)
        n = n->second == it->first ? names.erase(n) : std::next(n);
    LoadedRasterList().erase(it);
}

bool Contains(const TVisited& visited, const QString& key) {
    return std::find(visited.begin(), visited.end(), key) != visited.end();
}

// A record without the s field counts as hidden.
bool IsVisible(const QString& record) { return GetBoolField(record, QLatin1Char('s'), false); }

bool IsCourseSettingProject(const TKmd* kmd) { return kmd && KmdFeatures::IsCourseSetting(*kmd); }

QString ScaleText(double scale) { return FloatToNumberStr(scale, 0); }

// The open document of a map file used as background map, by its key.
TKmd* FindOpenDocument(const QString& key, const TKmd* except) {
    // The document passed as except is left out, so that a map listing itself isn't taken for its
    // own background map.
    for (const TOpenDocument& d : OpenDocumentList())
        if (d.Name == key && d.Kmd != except)
            return d.Kmd;
    return nullptr;
}

// Success holds the document open, and the caller must give it back with ReleaseMap, at once or
// when the map is unloaded. On failure there is nothing to release and kmd is null when the file
// is missing.
bool OpenAsBackgroundMap(const QString& key, TKmd*& kmd) {
    kmd = nullptr;
    if (!QFileInfo(key).isFile())
        return false;
    return OpenKmd(key, key, true, false, kmd, false) && kmd;
}

// Warns when a map file drawn as background map has another scale than the document.
void WarnScales(const TKmd& owner, const TKmd& background, const QString& text) {
    // A document without a scale object counts as scale 0, so two such documents give no warning.
    const double a = background.ScaleCs ? background.ScaleCs->MapScale : 0;
    const double b = owner.ScaleCs ? owner.ScaleCs->MapScale : 0;
    if (a == b)
        return;
    WarningMessage(MergeMessageParts(text, ScaleText(a) + QLatin1Char(';') + ScaleText(b)), QString(), 0);
}

// Both documents must have ScaleCs; the callers make sure of it with IsGeoreferenced.
void WarnAngles(const TKmd& owner, const TKmd& background) {
    WarningMessage(MergeMessageParts(s_BackgroundMapHasDifferentRealWorldAngle,
                                     FloatToFixedStr(background.ScaleCs->RealWorldAngle, 2) + QLatin1Char(';')
                                         + FloatToFixedStr(owner.ScaleCs->RealWorldAngle, 2)),
                   QString(), 0);
}

bool IsGeoreferenced(const TKmd& kmd) { return kmd.ScaleCs && kmd.ScaleCs->IsRealWorldCord; }

// Declared ahead because LoadMapFile and LoadBody call each other for nested maps.
bool LoadBody(TKmd& kmd, QString& record, int mode, TVisited& visited);

// A map file as background map: opened, checked, its own maps loaded.
bool LoadMapFile(TKmd& kmd, const QString& full, TVisited& visited) {
    const QString key = RasterKey(full);
    // Ends circles: when A shows B and B lists A, the second A is refused here, before it is
    // opened.
    if (Contains(visited, key))
        return false;
    TKmd* bg = nullptr;
    if (!OpenAsBackgroundMap(key, bg))
        return false;
    // Bit 0 of the file type marks a course file, which is refused. The document is already open
    // at this point, so it has to be released.
    if (bg->FileHeader.FileType & 1) {
        ErrorMessage(s_CourseNotBackgroundMap, full, 0);
        ReleaseMap(bg);
        return false;
    }
    const TKmd* current = CurrentKmd ? CurrentKmd : &kmd;
    const bool course = IsCourseSettingProject(current);
    bool placed = true;
    // A georeferenced map is placed by the KmdGeoref hook in any project, after a warning when
    // scales differ. A map without georeference is placed only in a course-setting project, and
    // only when its scale differs. Without the hook the map counts as placed.
    if (IsGeoreferenced(*bg)) {
        WarnScales(kmd, *bg, course ? s_BackgroundMapScaleWarningForCourseSettingProject
                                    : s_BackgroundMapScaleWarningForMap);
        placed = !Hooks().KmdGeoref || Hooks().KmdGeoref(*bg);
        if (placed && course && IsGeoreferenced(kmd) && bg->ScaleCs->RealWorldAngle != kmd.ScaleCs->RealWorldAngle)
            WarnAngles(kmd, *bg);
    } else if (course && bg->ScaleCs && kmd.ScaleCs && bg->ScaleCs->MapScale != kmd.ScaleCs->MapScale) {
        WarnScales(kmd, *bg, s_BackgroundMapScaleWarningForCourseSettingProjectNotGeoreferenced);
        placed = !Hooks().KmdGeoref || Hooks().KmdGeoref(*bg);
    }
    // A cancelled placement takes nothing: no unload will give the use back.
    if (!placed) {
        ReleaseMap(bg);
        return false;
    }
    if (Hooks().LoadLayoutImages)
        Hooks().LoadLayoutImages(*bg);
    // Entered before the nested maps load, so that they can't open this map again further down the
    // chain.
    visited.push_back(key);
    TNumStringList& list = bg->Bm->BackgroundMapList;
    // A nested map that fails to load does not fail its parent. The records are copies, so changes
    // made while loading them are not stored in the nested document.
    for (int i = list.Count() - 1; i >= 0; --i) {
        QString nested = list.Strings(i);
        if (IsVisible(nested))
            LoadBody(*bg, nested, lmReload, visited);
    }
    return true;
}

// Reads into a raster of its own, so that a refused file leaves nothing half-filled behind.
bool ReadRaster(const TRasterReader& reader, QString& record, const QString& full, int mode,
                std::unique_ptr<TRaster>& raster) {
    // The reader gets its target through CurrentRaster rather than as a parameter. The pointer is
    // cleared again on success, failure and exception, since the raster may be destroyed just
    // below.
    raster = std::make_unique<TRaster>();
    CurrentRaster = raster.get();
    bool ok = false;
    try {
        ok = reader(record, full, mode);
    } catch (...) {
        ok = false;
    }
    CurrentRaster = nullptr;
    // A reader that reports success without pixels counts as failed.
    if (!ok || !raster->Bits)
        raster.reset();
    return raster != nullptr;
}

// The cache is asked by key once the file has passed the checks. On a hit lmReload only adds a
// holder, while another mode reads the file again into the raster that exists. On a miss the file
// is decoded and entered with one use.
bool LoadRaster(TKmd& kmd, QString& record, const QString& full, const QString& plain, int mode) {
    // The reader table has lower-case extensions with the dot, so "Plan.TIF" is looked up as
    // ".tif".
    const QString ext = QLatin1Char('.') + QFileInfo(full).suffix().toLower();
    const auto reader = RasterReaders().find(ext);
    if (reader == RasterReaders().end() || !reader->second)
        return false;
    const QFileInfo info(full);
    if (!info.isFile())
        return false;
    if (info.size() > MaxRasterFileSize) {
        SilentErrorLog(QStringLiteral("BackgroundMapOptions.LoadBackgroundMap: file too large: ") + full);
        return false;
    }
    // The key resolves links, so two names of one file share a raster.
    const QString key = RasterKey(full);
    TLoadedRasterList& cache = LoadedRasterList();
    auto found = cache.find(key);
    if (found != cache.end()) {
        TRaster* cached = found->second.get();
        // Entered also on a hit, so that the next reload under this name is answered by
        // CachedByName.
        LoadedRasterNames()[plain] = key;
        if (mode != lmReload) {
            std::unique_ptr<TRaster> fresh;
            if (!ReadRaster(reader->second, record, full, mode, fresh))
                return false;
            // The holders keep their raster; only its pixels are renewed.
            const int32_t usage = cached->Usage;
            // The fields are copied one by one and the TRaster object stays in place, because
            // replacing it would leave pointers to it dangling.
            cached->Width = fresh->Width;
            cached->Height = fresh->Height;
            cached->BitCount = fresh->BitCount;
            cached->Bits = std::move(fresh->Bits);
            std::copy(std::begin(fresh->Red), std::end(fresh->Red), std::begin(cached->Red));
            std::copy(std::begin(fresh->Green), std::end(fresh->Green), std::begin(cached->Green));
            std::copy(std::begin(fresh->Blue), std::end(fresh->Blue), std::begin(cached->Blue));
            cached->IsTransparentColor = fresh->IsTransparentColor;
            cached->Transparency = fresh->Transparency;
            cached->Usage = usage;
        }
        // A reload is one more holder; a fresh read counts one only for a
        // file the map does not list yet.
        if (mode == lmReload || !IsFileInBackgroundMapList(kmd, full))
            ++cached->Usage;
        CurrentRaster = cached;
        return true;
    }
    std::unique_ptr<TRaster> raster;
    if (!ReadRaster(reader->second, record, full, mode, raster))
        return false;
    raster->Usage = 1;
    // Taken before the move: the unique_ptr changes hands, but the raster keeps its address.
    CurrentRaster = raster.get();
    cache[key] = std::move(raster);
    LoadedRasterNames()[plain] = key;
    return true;
}

// PDF and JPEG 2000 files become JPEG files, four-component JPEG files TIFF
// files (after the question): the record then names the new file.
bool ConvertForLoading(TKmd& kmd, QString& record) {
    // The extension is read once, before any conversion. A JPEG just made from a PDF or JPEG 2000
    // file therefore skips the four-component question below.
    const QString ext = QLatin1Char('.') + QFileInfo(GetFirstField(record)).suffix().toLower();
    if (ext == u".pdf" && !BackgroundMapPdf::ConvertPdfToJpg(kmd, record))
        return false;
    if (ext == u".jp2" && !BackgroundMapJpeg2000::ConvertJp2ToJpg(kmd, record))
        return false;
    if (ext != u".jpg" && ext != u".jpeg")
        return true;
    const QString full = BackgroundMapFileName(kmd, record);
    if (!ZelkJpeg::IsJpeg32Bit(full))
        return true;
    // Any answer but yes gives up the load and leaves the record as it is.
    if (AskYesNo(s_CannotLoad32bitJpgConvertAndLoadAsTiff, QString(), 1296) != Platform::IDYES)
        return false;
    return ZelkJpeg::ConvertJpegToTiffViaWic(record, full);
}

// Decides how a record is loaded: a raster known by its plain name at once, a map file through
// LoadMapFile, another file through conversion and LoadRaster. visited carries the keys of the
// maps already opened in this chain. An exception is reported and becomes false, with
// CurrentRaster cleared.
bool LoadBody(TKmd& kmd, QString& record, int mode, TVisited& visited) {
    try {
        // A name without a dot has no extension to choose a reader by.
        if (!record.contains(QLatin1Char('.')))
            return false;
        const bool mapFile = IsKmdBackgroundMap(record);
        const QString plain = PlainFileName(kmd, record);
        // A draw only counts a use of the raster the opening decoded.
        if (!mapFile && mode == lmReload) {
            if (TRaster* cached = CachedByName(plain)) {
                ++cached->Usage;
                CurrentRaster = cached;
                return true;
            }
        }
        const QString full = BackgroundMapFileName(kmd, record);
        // An empty chain means a call from outside; the owner goes in first, so that a map listing
        // its owner does not open it again.
        if (visited.empty())
            visited.push_back(RasterKey(kmd.FileName));
        if (mapFile)
            return LoadMapFile(kmd, full, visited);
        const QString before = GetFirstField(record);
        if (!ConvertForLoading(kmd, record))
            return false;
        // A conversion has renamed the record, so both the file name and the plain name must be
        // worked out anew; the old ones would lead back to the source file.
        if (GetFirstField(record) != before)
            return LoadRaster(kmd, record, BackgroundMapFileName(kmd, record), PlainFileName(kmd, record), mode);
        return LoadRaster(kmd, record, full, plain, mode);
    } catch (const std::exception& e) {
        // The message is given the use count and the mode because a wrong count can't be seen from
        // the record alone.
        QString text = QStringLiteral("BackgroundMapOptions.LoadBackgroundMap: ") + CrLf + record + CrLf;
        const QString full = BackgroundMapFileName(kmd, record);
        const auto it = LoadedRasterList().find(RasterKey(full));
        if (it != LoadedRasterList().end())
            text += full + QStringLiteral("; Usage=") + QString::number(it->second->Usage)
                    + QStringLiteral("; Mode=") + QString::number(mode) + CrLf;
        InternalErrorMessage(text + QStringLiteral("map file=") + kmd.FileName, What(e));
        CurrentRaster = nullptr;
        return false;
    }
}

// Undoes one LoadBody. A raster loses one use, and a map file unloads its visible nested maps and
// is then released. It relies on the s fields being as they were when the map was loaded.
void UnloadBody(TKmd& kmd, const QString& record, TVisited& visited) {
    if (!IsKmdBackgroundMap(record)) {
        TLoadedRasterList& cache = LoadedRasterList();
        const QString plain = PlainFileName(kmd, record);
        const auto name = LoadedRasterNames().find(plain);
        // The remembered name comes first, since it still leads to the raster when the file has
        // been moved or deleted. Only an unknown name is resolved through the file system.
        const auto it = cache.find(name != LoadedRasterNames().end() ? name->second
                                                                     : RasterKey(BackgroundMapFileName(kmd, record)));
        // With two holders the count drops to 1 and the raster stays; the last one frees it
        // together with its names.
        if (it != cache.end() && --it->second->Usage <= 0)
            ForgetRaster(it);
        CurrentRaster = nullptr;
        return;
    }
    const QString key = RasterKey(BackgroundMapFileName(kmd, record));
    if (visited.empty())
        visited.push_back(RasterKey(kmd.FileName));
    // The mirror of loading: what the load skipped is skipped here.
    if (Contains(visited, key))
        return;
    TKmd* bg = FindOpenDocument(key, &kmd);
    if (!bg)
        return;
    visited.push_back(key);
    if (Hooks().UnloadLayoutImages)
        Hooks().UnloadLayoutImages(*bg);
    const TNumStringList& list = bg->Bm->BackgroundMapList;
    for (int i = list.Count() - 1; i >= 0; --i)
        if (IsVisible(list.Strings(i)))
            UnloadBody(*bg, list.Strings(i), visited);
    // Released last, because the loop above still reads the list that belongs to bg.
    ReleaseMap(bg);
}

// valid tells whether rc holds anything yet. The first rectangle replaces rc, as joining it with
// unset values would stretch the result.
void Union(LRect& rc, bool& valid, const LRect& r) {
    if (!valid) {
        rc = r;
        valid = true;
    } else {
        LRectUnion(rc, r);
    }
}

// A document without objects or sketch gives the empty-map square around the
// origin as its extent, which is no place of the map: the background maps
// alone make the extent then (a new course project on a map drawn away from
// the origin would otherwise show as a corner of a view reaching back to it).
bool HoldsNothing(TKmd& kmd, const LRect& extent) {
    // The square reaches 268800 / 25600 = 10.5 mm from the origin each way. A real object can have
    // the same extent, so the index is searched as well.
    const LRect empty{-268800, -268800, 268800, 268800};
    if (!LRectsEqual(extent, empty))
        return false;
    // Entries count from 1 to nIndex. One with a length and normal status is an object and settles
    // the answer.
    for (uint32_t l = 1; l <= kmd.nIndex; ++l)
        if (const TObjectIndex* e = kmd.Entry(l); e && e->Len != 0 && e->Status == isNormal)
            return false;
    return true;
}

// Joins the extents of layout images and visible background maps into rc, nested maps included.
// What it opens or loads for measuring is given back before the next item, so the use counts end
// as they began.
void ExtentOfDocument(TKmd& kmd, LRect& rc, bool& valid, TVisited& visited) {
    visited.push_back(RasterKey(kmd.FileName));
    if (Hooks().LayoutImagesExtent)
        Hooks().LayoutImagesExtent(kmd, rc, valid);
    // Comes after the layout images, which count even while the background maps are hidden.
    if (kmd.Bm->Hide)
        return;
    const TNumStringList& list = kmd.Bm->BackgroundMapList;
    for (int i = list.Count() - 1; i >= 0; --i) {
        QString record = list.Strings(i);
        if (!IsVisible(record))
            continue;
        if (IsKmdBackgroundMap(record)) {
            const QString key = RasterKey(BackgroundMapFileName(kmd, record));
            TKmd* bg = nullptr;
            if (!OpenAsBackgroundMap(key, bg))
                continue;
            const bool symbolEditor = CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor;
            LRect r;
            // While the current document is a symbol editor, other maps add no extent of their
            // own. MapExtent must succeed before r is looked at.
            if (!(symbolEditor && bg != CurrentKmd) && bg->MapExtent(r, true) && !HoldsNothing(*bg, r)) {
                if (bg->IsNewKmdMapOffset())
                    bg->AdjustMapExtent2OffsetShift(r);
                Union(rc, valid, r);
            }
            // Only the descent is guarded. A map met a second time still adds its own extent,
            // which changes nothing in a union, but is not entered again.
            if (!Contains(visited, key))
                ExtentOfDocument(*bg, rc, valid, visited);
            ReleaseMap(bg);
            continue;
        }
        // Loaded because the extent needs the raster's width and height; the record has only the
        // pixel size. A raster already in the cache just gains a use for the moment.
        if (!LoadBackgroundMap(kmd, record, lmReload))
            continue;
        LRect r;
        if (BackgroundMapExtentFromString(record, r)) {
            if (kmd.IsNewKmdMapOffset())
                kmd.AdjustMapExtent2OffsetShift(r);
            Union(rc, valid, r);
        }
        UnloadBackgroundMap(kmd, record);
    }
}

// Keeps the list and the map file in step: the text goes into both, in the file under the number
// the list item carries. index must be in range.
void SaveItem(TKmd& kmd, int index, const QString& record) {
    TNumStringList& list = kmd.Bm->BackgroundMapList;
    list.SetStrings(index, record);
    kmd.SavePString(list.GetNum(index), record);
}

void ListChanged() {
    if (Hooks().ListChanged)
        Hooks().ListChanged();
}

// One filter per kind of background map, PDF where the dialog offers it.
std::vector<std::pair<QString, QString>> KindFilters(bool pdf) {
    std::vector<std::pair<QString, QString>> f = {
        {QStringLiteral("BMP (*.bmp)"), QStringLiteral("*.bmp")},
        {QStringLiteral("GIF (*.gif)"), QStringLiteral("*.gif")},
        {QStringLiteral("JPEG (*.jpg;*.jpeg)"), QStringLiteral("*.jpg;*.jpeg")},
        {QStringLiteral("JPEG 2000 (*.jp2)"), QStringLiteral("*.jp2")},
        {s_ZelkMapFiles + QStringLiteral(" (*.kmd)"), QStringLiteral("*.kmd")},
        {s_ZelkMapEncrypted + QStringLiteral(" (*.ekmd)"), QStringLiteral("*.ekmd")}};
    if (pdf)
        f.emplace_back(QStringLiteral("PDF (*.pdf)"), QStringLiteral("*.pdf"));
    f.emplace_back(QStringLiteral("PNG (*.png)"), QStringLiteral("*.png"));
    f.emplace_back(QStringLiteral("TIFF (*.tif;*.tiff)"), QStringLiteral("*.tif;*.tiff"));
    return f;
}

std::vector<std::pair<QString, QString>> OpenFilters() {
    const QString all = QStringLiteral("*.bmp;*.gif;*.jpg;*.jpeg;*.jp2;*.kmd;*.pdf;*.png;*.tif;*.tiff;*.ekmd");
    std::vector<std::pair<QString, QString>> f = {
        {s_BackgroundMapFiles + QStringLiteral(" (") + all + QLatin1Char(')'), all}};
    for (auto& kind : KindFilters(true))
        f.push_back(std::move(kind));
    return f;
}

std::vector<std::pair<QString, QString>> SearchFilters() {
    std::vector<std::pair<QString, QString>> f = {
        {s_BackgroundMapFiles, QStringLiteral("*.bmp;*.ekmd;*.gif;*.jpg;*.jpeg;*.jp2;*.kmd;*.png;*.tif;*.tiff")}};
    for (auto& kind : KindFilters(false))
        f.push_back(std::move(kind));
    return f;
}

// Stores the name in its short form where possible and renews the c field to match. The folder is
// remembered, so the next missing file is looked for there before the user is asked.
void SearchAndSaveBackgroundMap(TKmd& kmd, int index, const QString& found) {
    try {
        QString record = kmd.Bm->BackgroundMapList.Strings(index);
        SetFirstField(record, StoredFileName(kmd, found));
        SetRelativePathField(DocumentFolder(kmd), record);
        SaveItem(kmd, index, record);
        LastBackgroundMapPath = FolderOf(found);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.SearchAndSaveBackgroundMap"), What(e));
    }
}

// One document of an opened map, its map files recursively.
void LoadAllBackgroundMapsOfDocument(TKmd& kmd, TVisited* shared) {
    // Clearing the flags on entry takes back no abort, since the recursion below lies behind the
    // test of both. An abort raised inside a nested map remains set for the outer loop, which then
    // hides its remaining visible items.
    DoAbortLoadingAllBackgroundMaps = false;
    DoAbortSearchingAllBackgroundMaps = false;
    if (Hooks().LoadLayoutImages)
        Hooks().LoadLayoutImages(kmd);
    const QString own = RasterKey(kmd.FileName);
    if (shared)
        shared->push_back(own);
    TNumStringList& list = kmd.Bm->BackgroundMapList;
    for (int i = list.Count() - 1; i >= 0; --i) {
        // The count is asked again in each round, so a list that has become shorter meanwhile is
        // not read past its end.
        if (i >= list.Count() || !IsVisible(list.Strings(i)))
            continue;
        const bool aborted = DoAbortLoadingAllBackgroundMaps || DoAbortSearchingAllBackgroundMaps;
        if (!aborted && (GetBoolField(list.Strings(i), QLatin1Char('m'), false) ||
                         GetBoolField(list.Strings(i), QLatin1Char('z'), false))) {
            // An online map is fetched again for the view before it is loaded;
            // one whose image is not there yet (no view so far) stays shown,
            // and the window's first paint fetches it.
            QString online = list.Strings(i);
            // Saved only when the text changed, to spare the map file a needless write. The lines
            // below read the record from the list again and so see the new version.
            if (WmsMap::RenewOnlineBackgroundMap(kmd, online) && online != list.Strings(i))
                SaveItem(kmd, i, online);
            if (!QFileInfo::exists(BackgroundMapFileName(kmd, list.Strings(i))))
                continue;
        }
        // The search runs only when the file is missing and may ask the user. A map not found, or
        // reached after an abort, is stored as hidden, so it holds no use that an unload would try
        // to give back.
        if (aborted || !(QFileInfo::exists(BackgroundMapFileName(kmd, list.Strings(i))) || SearchBackgroundMap(kmd, i))) {
            HideBackgroundMap(kmd, i);
            continue;
        }
        QString record = list.Strings(i);
        if (IsKmdBackgroundMap(record)) {
            // Each of the document's own items starts its chain afresh, as a
            // single load does, so that unloading it gives back exactly this.
            TVisited own_chain{own};
            TVisited& visited = shared ? *shared : own_chain;
            const QString key = RasterKey(BackgroundMapFileName(kmd, record));
            // Already open in this chain: the item stays visible but takes no use, and UnloadBody
            // skips it by the same test.
            if (Contains(visited, key))
                continue;
            TKmd* bg = nullptr;
            if (!OpenAsBackgroundMap(key, bg)) {
                HideBackgroundMap(kmd, i);
                continue;
            }
            if (IsGeoreferenced(*bg) && IsGeoreferenced(kmd)
                && bg->ScaleCs->RealWorldAngle != kmd.ScaleCs->RealWorldAngle)
                WarnAngles(kmd, *bg);
            // The recursion enters the map into visited as one of its first steps, so it isn't
            // added here. The document stays open afterwards; unloading the item releases it.
            LoadAllBackgroundMapsOfDocument(*bg, &visited);
            continue;
        }
        // Success keeps the use for as long as the item is visible.
        if (!LoadBackgroundMap(kmd, record, lmReload))
            HideBackgroundMap(kmd, i);
    }
}

}

// ---- Names ----------------------------------------------------------------------

bool IsKmdBackgroundMap(const QString& record) {
    // Tested on the name alone, without asking the disk; both the plain and the encrypted ending
    // count, in any case.
    const QString name = GetFirstField(record);
    return name.endsWith(QLatin1String(".kmd"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".ekmd"), Qt::CaseInsensitive);
}

bool IsEkmdBackgroundMap(const QString& record) {
    return GetFirstField(record).endsWith(QLatin1String(".ekmd"), Qt::CaseInsensitive);
}

namespace {

// Follows visible map files through the documents that are already open, and opens none itself. A
// document is entered before its backgrounds and compared by pointer, so circles end. One whose
// background maps are hidden is itself included, but not what it shows.
void CollectLoadedMapBackgrounds(TKmd* kmd, std::vector<TKmd*>& visited) {
    if (!kmd || std::find(visited.begin(), visited.end(), kmd) != visited.end())
        return;
    visited.push_back(kmd);
    if (!kmd->Bm || kmd->Bm->Hide)
        return;
    const TNumStringList& list = kmd->Bm->BackgroundMapList;
    for (int i = 0; i < list.Count(); ++i) {
        const QString& record = list.Strings(i);
        if (!IsKmdBackgroundMap(record) || !GetBoolField(record, QLatin1Char('s'), false))
            continue;
        const QString key = RasterKey(BackgroundMapFileName(*kmd, record));
        for (const TOpenDocument& d : OpenDocumentList())
            if (d.Name == key && d.Kmd) {
                CollectLoadedMapBackgrounds(d.Kmd, visited);
                break;
            }
    }
}

}

// The current document comes first; a null pointer gives an empty result.
std::vector<TKmd*> DocumentAndLoadedMapBackgrounds(TKmd* current) {
    std::vector<TKmd*> visited;
    CollectLoadedMapBackgrounds(current, visited);
    return visited;
}

// Turns the name in a record into the file on disk. A Windows name with a drive letter is returned
// as it is, and a relative name is taken from the document's folder. When nothing matches, the
// full name still comes back, so callers must test whether the file exists.
QString BackgroundMapFileName(const TKmd& kmd, const QString& record) {
    const QString name = Slashed(GetFirstField(record));
    if (name.isEmpty())
        return QString();
    if (HasDriveLetter(name))
        return name;
    QString full = QDir::isAbsolutePath(name) ? name : QDir(DocumentFolder(kmd)).filePath(name);
    full = QDir::cleanPath(full);
    if (QFileInfo::exists(full))
        return full;
    // Names written on Windows may differ in case from the file.
    const QFileInfo info(full);
    const QDir folder = info.absoluteDir();
    // Reached only when the exact name does not exist, because reading a whole folder is slow.
    // "Plan.PNG" in a record then finds "plan.png".
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return full;
}

// One identity for a file, whichever way it is named. canonicalFilePath is empty for a file that
// does not exist, so the tidied name stands in. The key can therefore change when a missing file
// appears.
QString RasterKey(const QString& fullName) {
    if (fullName.isEmpty())
        return QString();
    const QString canonical = QFileInfo(fullName).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(fullName) : canonical;
}

// For a document in "/maps", "/maps/b.png" is stored as "b.png" and "/img/b.png" in full. Lookups
// compare the first field, so new names must take this form to be found.
QString StoredFileName(const TKmd& kmd, const QString& fullName) {
    const QString full = QDir::cleanPath(Slashed(fullName));
    if (!kmd.FileName.isEmpty() && FolderOf(full) == DocumentFolder(kmd))
        return BareName(full);
    return full;
}

// The c field holds the way from the document's folder to the file's folder, for
// SearchBackgroundMap to try when both were moved together. It is dropped when the folders are the
// same or the document has none.
void SetRelativePathField(const QString& documentFolder, QString& record) {
    const QString name = Slashed(GetFirstField(record));
    const QString folder = QDir::cleanPath(documentFolder);
    const QString fileFolder = name.contains(QLatin1Char('/')) ? FolderOf(name) : folder;
    if (folder.isEmpty() || fileFolder == folder)
        DeleteField(record, QLatin1Char('c'));
    else
        SetStrField(record, QLatin1Char('c'), Files::RelativeFolderPath(folder, fileFolder));
}

int GetBackgroundMapListIndex(const TKmd& kmd, const QString& fileName) {
    try {
        if (!kmd.Bm)
            return -1;
        // The name is shortened as it would be when stored; a full name of a file beside the
        // document would not match its record otherwise.
        return kmd.Bm->BackgroundMapList.IndexOfFirst(StoredFileName(kmd, fileName));
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("BackgroundMapOptions.GetBackgroundMapListIndex: ") + What(e));
        return -1;
    }
}

bool IsFileInBackgroundMapList(const TKmd& kmd, const QString& fileName, int& index) {
    index = GetBackgroundMapListIndex(kmd, fileName);
    return index >= 0;
}

bool IsFileInBackgroundMapList(const TKmd& kmd, const QString& fileName) {
    int index = -1;
    return IsFileInBackgroundMapList(kmd, fileName, index);
}

// Writes the change to the map file too, so the map stays hidden at the next opening. It unloads
// nothing: a caller whose map is loaded must do that first.
void HideBackgroundMap(TKmd& kmd, int index) {
    TNumStringList& list = kmd.Bm->BackgroundMapList;
    if (!list.InRange(index))
        return;
    QString record = list.Strings(index);
    SetStrField(record, QLatin1Char('s'), QStringLiteral("0"));
    SaveItem(kmd, index, record);
}

std::map<QString, TRasterReader>& RasterReaders() {
    // Built at the first call and kept. The table is returned by reference, so a change to it
    // applies to later loads. Keys are lower case with the dot, as LoadRaster asks for them.
    static std::map<QString, TRasterReader> readers = [] {
        // Two extensions each for JPEG and TIFF.
        const TRasterReader jpeg = [](QString& record, const QString& fileName, int mode) {
            return ZelkJpeg::LoadJpegBackgroundMap(record, fileName, mode);
        };
        const TRasterReader tiff = [](QString& record, const QString& fileName, int mode) {
            return Tiff::LoadTiffBackgroundMap(record, fileName, mode, true);
        };
        return std::map<QString, TRasterReader>{
            {QStringLiteral(".bmp"),
             [](QString& record, const QString& fileName, int mode) {
                 return Bmp::LoadBmpBackgroundMap(record, fileName, mode);
             }},
            {QStringLiteral(".gif"),
             [](QString& record, const QString& fileName, int mode) {
                 return Gif::LoadGifBackgroundMap(record, fileName, mode);
             }},
            {QStringLiteral(".png"),
             [](QString& record, const QString& fileName, int mode) {
                 return Png::LoadPngBackgroundMap(record, fileName, mode);
             }},
            {QStringLiteral(".jpg"), jpeg},
            {QStringLiteral(".jpeg"), jpeg},
            {QStringLiteral(".tif"), tiff},
            {QStringLiteral(".tiff"), tiff},
        };
    }();
    return readers;
}

// ---- Loading ----------------------------------------------------------------------

bool LoadBackgroundMap(TKmd& kmd, QString& record, int mode) {
    // The former value is put back instead of false, so a load inside a longer piece of work does
    // not end its Working state. On success with a raster, CurrentRaster points at it for the
    // caller. A successful load needs one UnloadBackgroundMap.
    const bool workingBefore = Working;
    Working = true;
    bool ok = false;
    try {
        TVisited visited;   // the owner goes in first, when a map file needs it
        ok = LoadBody(kmd, record, mode, visited);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.LoadBackgroundMap"), What(e));
        CurrentRaster = nullptr;
        ok = false;
    }
    Working = workingBefore;
    return ok;
}

// Call it once for each successful load, with a record that names the same file. CurrentRaster is
// cleared in any case, as it might point at a raster just freed.
void UnloadBackgroundMap(TKmd& kmd, const QString& record) {
    try {
        TVisited visited;
        UnloadBody(kmd, record, visited);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.UnloadBackgroundMap"), What(e));
    }
    CurrentRaster = nullptr;
}

// Gives back the use of each visible item and leaves the records as they are. Hidden items hold
// none.
void UnloadAllBackgroundMaps(TKmd& kmd) {
    if (!kmd.Bm)
        return;
    const TNumStringList& list = kmd.Bm->BackgroundMapList;
    for (int i = list.Count() - 1; i >= 0; --i)
        if (IsVisible(list.Strings(i)))
            UnloadBackgroundMap(kmd, list.Strings(i));
}

// Bounds the turned image around its centre x, y. For 1000 by 500 pixels of 0.1 mm without
// rotation, hw is 500 * 2560 = 1280000 and hh 640000, so rc reaches that far from the centre. The
// record's raster must be in CurrentRaster; without one the call reports an error and returns
// false.
bool BackgroundMapExtentFromString(const QString& record, LRect& rc) {
    try {
        if (!CurrentRaster)
            throw std::runtime_error("no raster loaded");
        const double W = CurrentRaster->Width, H = CurrentRaster->Height;
        const double X = std::nearbyint(GetFloatField(record, QLatin1Char('x'), 0) * MapUnitsPerMm);
        const double Y = std::nearbyint(GetFloatField(record, QLatin1Char('y'), 0) * MapUnitsPerMm);
        const double u = GetFloatField(record, QLatin1Char('u'), 0.1) * MapUnitsPerMm;
        const double v = GetFloatField(record, QLatin1Char('v'), 0.1) * MapUnitsPerMm;
        const double alpha = GetFloatField(record, QLatin1Char('a'), 0) * Pi / 180;
        const double beta = GetFloatField(record, QLatin1Char('b'), 0) * Pi / 180;
        const double hw = W / 2 * u, hh = H / 2 * v;
        // Two neighbouring corners are enough, since the other two lie opposite them across the
        // centre. a turns the pixel rows and b the columns, so a skewed image is covered as well.
        const double dx1 = std::abs(hw * std::cos(alpha) - hh * std::sin(beta));
        const double dy1 = std::abs(hw * std::sin(alpha) + hh * std::cos(beta));
        const double dx2 = std::abs(-hw * std::cos(alpha) - hh * std::sin(beta));
        const double dy2 = std::abs(-hw * std::sin(alpha) + hh * std::cos(beta));
        const double bx = std::nearbyint(std::max(dx1, dx2)), by = std::nearbyint(std::max(dy1, dy2));
        const double limit = 2147483647.0;
        // Tested before the casts, because turning a double outside the range into int32_t is
        // undefined. isfinite also catches a NaN from a damaged field, which the comparisons would
        // let through.
        if (!std::isfinite(bx + by + X + Y) || std::abs(X) + bx > limit || std::abs(Y) + by > limit)
            throw std::runtime_error("extent outside the coordinate range");
        rc.x1 = int32_t(X - bx);
        rc.x2 = int32_t(X + bx);
        rc.y1 = int32_t(Y - by);
        rc.y2 = int32_t(Y + by);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.BackgroundMapExtentFromString"), What(e));
        return false;
    }
}

bool BackgroundMapExtent(TKmd& kmd, LRect& rc) {
    try {
        // Nothing at all keeps the empty-map square, as before.
        const bool own = kmd.MapExtent(rc, true);
        // An empty document starts as not valid, so the first background map replaces the square
        // instead of being joined to it. If no map follows, rc still holds the square, and own
        // makes the result true.
        bool valid = own && !HoldsNothing(kmd, rc);
        TVisited visited;
        ExtentOfDocument(kmd, rc, valid, visited);
        return own || valid;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.BackgroundMapExtent"), What(e));
        return false;
    }
}

// ---- Adding, loading all, searching -----------------------------------------------

bool NewBackgroundMap(const QString& fileName, bool visible, const QString& extraFields, const QString& completeRecord) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Bm)
        return false;
    try {
        QString record = completeRecord;
        // A complete record is used as given; the file name, visible and the extra fields are then
        // ignored.
        if (record.isEmpty()) {
            record = StoredFileName(*kmd, fileName);
            SetStrField(record, QLatin1Char('s'), visible ? QStringLiteral("1") : QStringLiteral("0"));
            SetStrField(record, QLatin1Char('r'), visible ? QStringLiteral("1") : QStringLiteral("0"));
            SetRelativePathField(DocumentFolder(*kmd), record);
            if (!extraFields.isEmpty())
                record += QLatin1Char('\t') + extraFields;
        }
        // Loaded before the list is touched, so a refused file leaves the document unchanged. The
        // temporary image of an online map would have no owner then, so it is deleted.
        if (!LoadBackgroundMap(*kmd, record, lmNew)) {
            if (GetBoolField(record, QLatin1Char('m'), false))
                DeleteTemporaryWmsFiles(GetFirstField(record));
            return false;
        }
        // A visible item keeps the use of this load; a hidden one gives it
        // back, as only visible items are unloaded when the window closes.
        CurrentRaster = nullptr;
        if (!IsVisible(record))
            UnloadBackgroundMap(*kmd, record);
        // Read after loading, because a conversion may have put another file name into the record.
        const QString first = GetFirstField(record);
        // A bare name lies beside the document; the empty folder makes OpenBackgroundMap start
        // there again.
        BackgroundMapFolder = Slashed(first).contains(QLatin1Char('/')) ? FolderOf(Slashed(first)) : QString();

        TNumStringList& list = kmd->Bm->BackgroundMapList;
        const int n = list.Count();
        if (n == 0) {
            list.AddNum(record, kmd->AppendParString(record, BackgroundMapRecType, 0));
        } else {
            // The same file listed before is taken out; the others keep their order.
            for (int i = n - 1; i >= 0; --i) {
                if (GetFirstField(list.Strings(i)) != first)
                    continue;
                // Moves the later items up and leaves the gap at the end: adding B to A, B, C
                // gives A, C and an empty text, and after the shift below B, A, C.
                for (int j = i; j < n - 1; ++j)
                    list.SetStrings(j, list.Strings(j + 1));
                list.SetStrings(n - 1, QString());
            }
            // No gap at the end means nothing was taken out, so the shift would push the last text
            // off. It is appended as a new item first: adding D to A, B, C leads to D, A, B, C.
            if (!list.Strings(n - 1).isEmpty()) {
                const QString last = list.Strings(n - 1);
                list.AddNum(last, kmd->AppendParString(last, BackgroundMapRecType, 0));
            }
            for (int j = n - 1; j >= 1; --j)
                list.SetStrings(j, list.Strings(j - 1));
            list.SetStrings(0, record);
            // The texts have moved between items while the numbers stayed, so the n items are
            // written again. Empty ones are deleted from file and list, going backwards so that
            // the indexes still to come stay right.
            for (int i = n - 1; i >= 0; --i) {
                if (!list.Strings(i).isEmpty()) {
                    kmd->SavePString(list.GetNum(i), list.Strings(i));
                } else {
                    kmd->DeletePString(list.GetNum(i));
                    list.Delete(i);
                }
            }
        }
        kmd->Bm->LastAdjustedBackgroundMap.clear();
        kmd->Bm->Hide = false;
        ListChanged();
        RedrawScreen();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.NewBackgroundMap"), What(e));
        return false;
    }
}

// Lets the user choose several files and adds them one after another, so the last one chosen ends
// up on top of the list. IsFirstBackgroundMap is true for the first file alone and false again
// afterwards, also after an exception.
void OpenBackgroundMap(bool visible) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !Hooks().ChooseFiles)
        return;
    try {
        IsFirstBackgroundMap = true;
        DoTransformBackgroundMap = false;
        QString folder = BackgroundMapFolder;
        if (folder.isEmpty())
            folder = kmd->FileName.isEmpty() ? MapFolder : DocumentFolder(*kmd);
        const QStringList files = Hooks().ChooseFiles(s_OpenBackgroundMap, folder, OpenFilters());
        const QString own = RasterKey(kmd->FileName);
        for (int i = 0; i < files.size(); ++i) {
            // A document can't be its own background map. The keys are compared, so a link to the
            // file is recognised too; a document without a file name has nothing to compare.
            if (!kmd->FileName.isEmpty() && RasterKey(files[i]) == own) {
                ErrorMessage(s_OpenFileNotBackgroundMap, files[i], 0);
                continue;
            }
            if (i > 0)
                IsFirstBackgroundMap = false;
            NewBackgroundMap(files[i], visible);
        }
        IsFirstBackgroundMap = false;
        // In a document without objects whose list now has exactly one map, the view would
        // otherwise stay wherever it was.
        if (!kmd->HasMapObjects() && kmd->Bm->BackgroundMapList.Count() == 1 && Hooks().ShowEntireMap)
            Hooks().ShowEntireMap();
    } catch (const std::exception& e) {
        IsFirstBackgroundMap = false;
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.OpenBackgroundMap"), What(e));
    }
}

void LoadAllBackgroundMapsAndLayoutImages() {
    if (!CurrentKmd)
        return;
    try {
        if (Hooks().SetRasterBufferSize)
            Hooks().SetRasterBufferSize();
        // Forgets the folder of an earlier search, which may belong to another document.
        LastBackgroundMapPath.clear();
        // Without a shared chain, each item of this document starts its own, as a single load
        // does.
        LoadAllBackgroundMapsOfDocument(*CurrentKmd, nullptr);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.LoadAllBackgroundMapsAndLayoutImages"), What(e));
    }
}

// Tries the folder of the last find, then the c field, then asks the user. True means the record
// in the list and in the map file now names the file found, so callers must read the record again.
bool SearchBackgroundMap(TKmd& kmd, int index) {
    if (IgnoreMissingBackgroundMaps)
        return false;
    const TNumStringList& list = kmd.Bm->BackgroundMapList;
    if (!list.InRange(index))
        return false;
    const QString record = list.Strings(index);
    const QString name = BareName(GetFirstField(record));
    if (name.isEmpty())
        return false;
    if (!LastBackgroundMapPath.isEmpty()) {
        const QString candidate = QDir(LastBackgroundMapPath).filePath(name);
        if (QFileInfo(candidate).isFile()) {
            SearchAndSaveBackgroundMap(kmd, index, candidate);
            return true;
        }
    }
    const QString c = GetStrField(record, QLatin1Char('c'));
    QString found;
    if (!c.isEmpty() && !kmd.FileName.isEmpty()
        && ExistsCombinedFileName(DocumentFolder(kmd) + QLatin1Char('/'), c + name, found)) {
        SearchAndSaveBackgroundMap(kmd, index, QDir::cleanPath(found));
        return true;
    }
    const QString text = s_Map + QStringLiteral(" '") + kmd.FileName + QStringLiteral("':") + CrLf + s_BackgroundMapSearch;
    const int answer = AskYesNoNoToAll(text, QLatin1Char('\'') + GetFirstField(record) + QLatin1Char('\''), 0);
    if (answer == Platform::IDYES) {
        if (!Hooks().ChooseFile)
            return false;
        const QString start = kmd.FileName.isEmpty() ? Platform::UserDataFolder() : DocumentFolder(kmd);
        const QString chosen = Hooks().ChooseFile(s_OpenBackgroundMap, QDir(start).filePath(name), SearchFilters());
        if (chosen.isEmpty())
            return false;
        SearchAndSaveBackgroundMap(kmd, index, QDir::cleanPath(chosen));
        return true;
    }
    // An answer other than yes or no stops the search for the remaining maps as well. Cancelling
    // the file dialog after a yes gives up this one file only.
    if (answer != Platform::IDNO)
        DoAbortSearchingAllBackgroundMaps = true;
    return false;
}

// Turns positions around the map origin and adds the angle to both axes of each image. With 90
// degrees, x = 10 and y = 0 become x = 0 and y = 10. Old and new texts go to the undo store with
// the list index.
void RotateBackgroundMaps(double angle, bool storeUndoBoundary) {
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    try {
        const double rad = angle * Pi / 180, c = std::cos(rad), s = std::sin(rad);
        TNumStringList& list = kmd->Bm->BackgroundMapList;
        for (int i = 0; i < list.Count(); ++i) {
            const QString old = list.Strings(i);
            QString record = old;
            // Rounded to hundredths of a millimetre, 256 units each: 1.234 mm becomes 123 * 256 =
            // 31488.
            const double x = std::nearbyint(GetFloatField(record, QLatin1Char('x'), 0) * 100) * 256;
            const double y = std::nearbyint(GetFloatField(record, QLatin1Char('y'), 0) * 100) * 256;
            const double rx = std::nearbyint(x * c - y * s), ry = std::nearbyint(x * s + y * c);
            SetFloatField(record, QLatin1Char('x'), rx / MapUnitsPerMm, 8);
            SetFloatField(record, QLatin1Char('y'), ry / MapUnitsPerMm, 8);
            for (const QChar code : {QLatin1Char('a'), QLatin1Char('b')}) {
                double value = GetFloatField(record, code, 0) + angle;
                // 350 + 20 = 370 becomes 10; exactly 360 stays. The guard ends the loop for huge
                // or infinite values, from which subtracting 360 changes nothing.
                for (int guard = 0; value > 360 && guard < 1000; ++guard)
                    value -= 360;
                for (int guard = 0; value < 0 && guard < 1000; ++guard)
                    value += 360;
                SetFloatField(record, code, value, 8);
            }
            SaveItem(*kmd, i, record);
            if (storeUndoBoundary)
                Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
            Undo::StoreUndoParameterString(Undo::u_BackgroundMap, uint32_t(i), old, record);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.RotateBackgroundMaps"), What(e));
    }
}

// Multiplies position and pixel size alike, so the images keep their place relative to the map:
// with factor 2 a map at x = 10 with 0.1 mm pixels goes to x = 20 with 0.2 mm.
void ScaleBackgroundMaps(double factor) {
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    try {
        TNumStringList& list = kmd->Bm->BackgroundMapList;
        for (int i = 0; i < list.Count(); ++i) {
            QString record = list.Strings(i);
            const QChar codes[] = {QLatin1Char('x'), QLatin1Char('y'), QLatin1Char('u'), QLatin1Char('v')};
            double values[4];
            bool any = false;
            for (int k = 0; k < 4; ++k) {
                // The default 0 serves the test for any placement at all; absent pixel sizes get
                // their real default afterwards.
                values[k] = GetFloatField(record, codes[k], 0);
                any = any || values[k] != 0;
            }
            if (any) {
                // An absent pixel size is the default 0.1 mm, not 0.
                for (int k = 2; k < 4; ++k)
                    if (!HasField(record, codes[k]))
                        values[k] = 0.1;
                for (int k = 0; k < 4; ++k)
                    SetFloatField(record, codes[k], values[k] * factor, 8);
                SaveItem(*kmd, i, record);
            } else if (IsKmdBackgroundMap(record) && IsVisible(record)) {
                // A map file without placement fields has nothing to multiply. It is loaded again
                // instead, so that LoadMapFile checks and places it against the document as it is
                // now.
                UnloadBackgroundMap(*kmd, record);
                LoadBackgroundMap(*kmd, record, lmReload);
                CurrentRaster = nullptr;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.ScaleBackgroundMaps"), What(e));
    }
}

// Deletes an image and its world file, but only inside the temporary folder, because a record can
// name a file of the user's anywhere. Without the hook or an existing folder nothing is deleted.
void DeleteTemporaryWmsFiles(const QString& fileName) {
    try {
        const QString temporary = Hooks().TemporaryFolder ? Hooks().TemporaryFolder() : QString();
        const QString root = temporary.isEmpty() ? QString() : QFileInfo(temporary).canonicalFilePath();
        if (root.isEmpty())
            return;
        const QString full = CurrentKmd ? BackgroundMapFileName(*CurrentKmd, fileName) : Slashed(fileName);
        // The folder the file lies in, links resolved; a link itself may go.
        auto remove = [&root](const QString& name) {
            const QFileInfo info(name);
            // isFile follows links and is false for one whose target is gone, so links are asked
            // for separately.
            if (!info.isFile() && !info.isSymLink())
                return;
            const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
            // The added slash keeps "/tmp/app2" from passing as part of "/tmp/app".
            if (folder.isEmpty() || !(folder == root || folder.startsWith(root + QLatin1Char('/'))))
                return;
            QFile::remove(name);
        };
        remove(full);
        const QString ext = WorldFile::GetRasterWorldFileExtension(QLatin1Char('.') + QFileInfo(full).suffix());
        if (!ext.isEmpty())
            remove(WorldFile::WorldFileName(full, ext));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.DeleteTemporaryWmsFiles"), What(e));
    }
}

// One set for the whole program. An entry may be empty, so the code here tests each before calling
// it, and a new use must do the same.
THooks& Hooks() {
    static THooks hooks;
    return hooks;
}

// An Escape pressed before this load must not stop it.
TLoadProgressGuard::TLoadProgressGuard() { LongWork::ForgetAbort(); }

// Closes the progress display only if this load showed one, so one opened elsewhere stays.
TLoadProgressGuard::~TLoadProgressGuard() {
    if (Shown)
        LongWork::CloseProgress();
}

// Asks the kernel to back the inside of a pixel buffer with 2 MiB pages. The start is rounded up
// and the end down, so memory of neighbours is left out: 0x300000 with size 0x500000 gives
// 0x400000 to 0x800000. It is a hint, so the result is not looked at; a small buffer may hold no
// whole page.
void AskForLargePages(uint8_t* p, uint64_t size) {
    constexpr uintptr_t Large = uintptr_t(2) << 20;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(p) + Large - 1) & ~(Large - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + size) & ~(Large - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// True tells the reader to give up the file. Yes to all also sets the flag by which
// LoadAllBackgroundMapsOfDocument stops loading the others.
bool StopLoadingAtEscape() {
    LongWork::TestAbort();
    if (!UserAbort)
        return false;
    switch (AskYesNoYesToAll(s_CloseBackgroundMapQuestion, QString(), 0)) {
    case Platform::IDYES:
        return true;
    case Platform::mrYesToAll:
        DoAbortLoadingAllBackgroundMaps = true;
        return true;
    default:
        // Read on: the Escape answered is forgotten, or every block would ask again.
        LongWork::ForgetAbort();
        UserAbort = false;
        return false;
    }
}

}

// Gives KmdBackgroundMaps access to the list, the map-file test and the file names through
// function pointers. It must run before those hooks are used. The list hook hands out the live
// list, not a copy, and null for a document without Bm.
void InstallBackgroundMapHooks()
{
    KmdBackgroundMaps::ListHook = [](const TKmd& kmd) -> TNumStringList* {
        return kmd.Bm ? &kmd.Bm->BackgroundMapList : nullptr;
    };
    KmdBackgroundMaps::IsMapDocumentHook = BackgroundMapOptions::IsKmdBackgroundMap;
    KmdBackgroundMaps::FileNameHook = BackgroundMapOptions::BackgroundMapFileName;
}
