// ZelkMobileDataTransferSys.cpp — the sketch app's transfer set, written from
// the current document.
#include "online/ZelkMobileDataTransferSys.h"

#include <algorithm>
#include <cmath>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/GeorefRaster.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "exchange/ExpJpeg.h"
#include "exchange/ExpPng.h"
#include "exchange/ExpRaster.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "print/Layout.h"
#include "reports/CheckFonts.h"
#include "sketch/SketchLayerSys.h"

namespace {

// A tenth is written above this many pixels.
constexpr int64_t LowResThreshold = 100000000 / 100;
// The type under which the document stores its background map strings; the end of the export
// reloads the list in memory by this type, after the changed strings have been written back.
constexpr int32_t BackgroundMapRecType = 8;
// The type under which the finished placement list is stored in the document, so it travels inside
// map.kmd.
constexpr int32_t PlacementRecType = 57;

QString FileNameWithExt(const QString& name, const QString& ext)
{
    // Stored names may use "\" between folders.
    QString base = QFileInfo(QString(name).replace(u'\\', u'/')).fileName();
    // Only the last extension goes, so "maps\a.b.tif" with ".jpg" gives "a.b.jpg". A dot in first
    // place is part of the name and stays, hence the test for > 0.
    const qsizetype dot = base.lastIndexOf(u'.');
    return (dot > 0 ? base.left(dot) : base) + ext;
}

// Keeps the folder and cuts the last extension, so that tile offsets or "ls" can be put behind the
// name: "back/a.b.jpg" becomes "back/a.b".
QString WithoutExt(const QString& path)
{
    const QFileInfo f(path);
    return f.path() + u'/' + f.completeBaseName();
}

bool IsOnline(const QString& record)
{
    // Either flag is enough to count as online; both are off when the field is missing.
    return GetBoolField(record, u'm', false) || GetBoolField(record, u'z', false);
}

int32_t Pixels(int32_t mapUnits, double dpi) { return ExpRaster::ExportPixels(mapUnits, dpi); }

}

QString TZelkAppExport::PixelSizeText(int64_t w, int64_t h)
{
    return QString::number(w) + u'x' + QString::number(h);
}

// Works in whole hundredths of a millimetre (256 map units) so that tile borders fall on that
// grid. At 254 dpi a pixel is 0.1 mm, which is 10 hundredths or 2560 units, and the tile is
// TileEdge times that.
int32_t TZelkAppExport::TileSizeInMapUnits(double dpi)
{
    return int32_t(std::lround(2540.0 / dpi * TileEdge)) * 256;
}

double TZelkAppExport::MetresPerPixel(double dpi) const
{
    // Without a document or a scale the result is the paper size of a pixel. With a scale of 10000
    // and 254 dpi it is 0.1 mm * 10000 / 1000 = 1 metre.
    const double scale = Kmd && Kmd->ScaleCs ? Kmd->ScaleCs->MapScale : 1;
    return 25.4 / dpi * scale / 1000;
}

// Grows the rectangle to the right and downwards only, so its top left corner stays where it is.
// The pixel counts come from the same function the raster export offers, and the step limit ends
// the search after 1000 mm per direction at the latest.
void TZelkAppExport::AdaptExportExtent(LRect& rect, double dpi)
{
    try {
        // Each step adds 0.01 mm; a tenth of the pixels is then exact.
        for (int k = 0; k < 100000 && Pixels(rect.x2 - rect.x1, dpi) % 10 != 0; ++k)
            rect.x2 += 256;
        for (int k = 0; k < 100000 && Pixels(rect.y2 - rect.y1, dpi) % 10 != 0; ++k)
            rect.y1 -= 256;
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TZelkAppExport.DoExport: AdaptExportExtent"), CurrentExceptionReason());
    }
}

// Turns the record's centre point about the origin of the map, not about the picture, and adds the
// angle to both axis angles. Calling it with the negative of field "a" therefore gives a record
// whose "a" is 0. The input is left alone; the result is a changed copy.
QString TZelkAppExport::RotateBackgroundMapParString(const QString& s, double angle)
{
    QString r = s;
    try {
        const TPoint p{Mm2Zelk(GetFloatField(s, u'x', 0)), Mm2Zelk(GetFloatField(s, u'y', 0))};
        const double rad = angle * M_PI / 180;
        TPoint q;
        Calc::RotatePoint(0, 0, p, q, std::sin(rad), std::cos(rad));
        SetFloatField(r, u'x', Zelk2Mm(q.x), 8);
        SetFloatField(r, u'y', Zelk2Mm(q.y), 8);
        SetFloatField(r, u'a', Calc::NormalizeAngleDeg180(GetFloatField(s, u'a', 0) + angle), 8);
        SetFloatField(r, u'b', Calc::NormalizeAngleDeg180(GetFloatField(s, u'b', 0) + angle), 8);
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TZelkAppExport.DoExport: RotateBackgroundMapParString"),
                             CurrentExceptionReason());
    }
    return r;
}

// Expects a record measured from the picture with a tenth of the resolution. Ten times the pixels,
// each a tenth as large, cover the same ground: 500x400 pixels of 1.0 become 5000x4000 pixels of
// 0.1.
void TZelkAppExport::ReplaceLowResParStringWithOriginalRes(QString& s, int32_t w, int32_t h)
{
    try {
        SetFloatField(s, u'u', GetFloatField(s, u'u', 0.1) * 0.1, 10);
        SetFloatField(s, u'v', GetFloatField(s, u'v', 0.1) * 0.1, 10);
        SetStrField(s, u'g', PixelSizeText(int64_t(w) * 10, int64_t(h) * 10));
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TZelkAppExport.DoExport: ReplaceLowResParStringWithOriginalRes"),
                             CurrentExceptionReason());
    }
}

bool TZelkAppExport::CheckOriExtent(const TZelkAppExportSettings&, bool)
{
    return true;
}

// Tests the selection before an export and tells the user what stands in the way. Missing files
// and online maps are gathered over the whole selection first, so both messages can appear in one
// go; the extent is looked at only when the maps are in order.
bool TZelkAppExport::CheckSettings(const TZelkAppExportSettings& settings)
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || !kmd->Bm)
            return false;
        // The list starts with one heading line, so more than one entry means that something was
        // found.
        QStringList a{QStringLiteral("Background map file(s) not found: ")};
        // This list starts with two lines, the text and a blank one, so its test below is for more
        // than two.
        QStringList b{QStringLiteral("This function does not support online WMS/WMTS background maps. Please load "
                                     "with the 'offline' option in the WMS/WMTS dialog."),
                      QString()};
        const TNumStringList& maps = kmd->Bm->BackgroundMapList;
        for (int32_t index : settings.SelectedBackgroundMapsIndexList) {
            // An index that no longer fits the list is passed over without a message, as the
            // export itself does.
            if (!maps.InRange(index))
                continue;
            const QString& record = maps.Strings(index);
            const QString path = BackgroundMapOptions::BackgroundMapFileName(*kmd, record);
            if (!QFileInfo(path).isFile())
                a << QStringLiteral(" - Background map file(s) not found: ") + path;
            else if (IsOnline(record))
                b << QStringLiteral("    ") + QFileInfo(path).fileName() + QStringLiteral("  [")
                         + GetStrField(record, u'k') + QStringLiteral(" - ") + GetStrField(record, u'l') + u']';
        }
        bool ok = true;
        if (a.size() > 1) {
            ErrorMessage(a.join(u'\n'), QString(), 0, false);
            ok = false;
        }
        if (b.size() > 2) {
            ErrorMessage(b.join(u'\n'), QString(), 0, false);
            ok = false;
        }
        if (!ok)
            return false;
        if (settings.IsPartOfMap) {
            const LRect& r = settings.PartOfMapRect;
            // An extent that was never drawn gets a visible message; the faults tested after it go
            // to the silent one.
            if (r.IsEmpty()) {
                ErrorMessage(QStringLiteral("The part of the map to export is not defined: draw its extent first."),
                             QString(), 0, false);
                return false;
            }
            const char* fault = nullptr;
            if (r.x1 == r.x2)
                fault = "TZelkSketchAppExport.CheckSettings: Part of map extent width = 0";
            else if (r.y1 == r.y2)
                fault = "TZelkSketchAppExport.CheckSettings: Part of map extent height = 0";
            else if (!CheckRectangleInsideDrawingArea(r))
                fault = "TZelkSketchAppExport.CheckSettings: The export extent is outside the drawing area!";
            if (fault) {
                SilentErrorMessage(QString::fromLatin1(fault), QString(), -999);
                return false;
            }
        }
        return CheckOriExtent(settings, false);
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TZelkAppExport.CheckSettings"), CurrentExceptionReason());
        return false;
    }
}

// A path is noted only when the export reports success. Cleanup deletes whatever is not noted, so
// a new kind of output must be added to Files as well or it is gone at the end.
void TZelkAppExport::ExportPngFile(const LRect& rect, double dpi, const QString& path)
{
    if (ExpPng::ExpPngFile(rect, dpi, path, false, false, false, 0))
        Files->append(path);
}

void TZelkAppExport::ExportJpegFile(const LRect& rect, double dpi, const QString& path)
{
    if (ExpJpeg::ExpJpegFile(rect, dpi, 95, path, false, false, false, true))
        Files->append(path);
}

// Cuts the rectangle into full-size tiles from its top left corner, row by row downwards. The file
// names carry the pixel offset of the tile, x before y: the first is map_0_0.png, its right
// neighbour has TileEdge as the first number. On return the rectangle is widened to the outer
// edges of the tiles, and callers rely on that when they draw the small picture of the same area.
void TZelkAppExport::ExportTiles(LRect& rect, bool isMap, double dpi, const QString& fileName)
{
    try {
        const int64_t T = TileSizeInMapUnits(dpi);
        // Rounded up, so a rest narrower than a tile still gets a whole one. The sums are 64 bit
        // because a tile edge may lie beyond the 32-bit range of the rectangle's own arithmetic.
        const int64_t cols = (int64_t(rect.x2) - rect.x1 + T - 1) / T;
        const int64_t rows = (int64_t(rect.y2) - rect.y1 + T - 1) / T;
        const int64_t n = std::max<int64_t>(1, cols * rows);
        // Limits the progress text to 15 updates: 100 tiles give (100 + 14) / 15 = 7, so every 7th
        // tile is reported, 14 times in all.
        const int64_t every = (n + 14) / 15;
        const QString E = Settings->TmpProjectExportPath;
        const QString name = isMap ? QFileInfo(Kmd->FileName).completeBaseName() : QFileInfo(fileName).completeBaseName();
        int64_t k = 0, right = rect.x2, bottom = rect.y1;
        int64_t yoff = 0;
        // Map y grows upwards while the pixel offset grows downwards, so top falls as yoff rises.
        for (int64_t top = rect.y2; top > rect.y1; top -= T, yoff += TileEdge) {
            int64_t xoff = 0;
            for (int64_t left = rect.x1; left < rect.x2; left += T, xoff += TileEdge) {
                ++k;
                if (k % every == 0)
                    Settings->SetProgressText(name + QStringLiteral(" (") + QString::number(k) + u'/'
                                              + QString::number(n) + u')');
                const LRect tile{int32_t(left), int32_t(top - T), int32_t(left + T), int32_t(top)};
                const QString offsets = u'_' + QString::number(xoff) + u'_' + QString::number(yoff);
                if (isMap)
                    ExportPngFile(tile, dpi, E + QStringLiteral("map") + offsets + QStringLiteral(".png"));
                else
                    ExportJpegFile(tile, dpi, WithoutExt(fileName) + offsets + QStringLiteral(".jpg"));
                right = std::max(right, left + T);
                bottom = std::min(bottom, top - T);
            }
        }
        // Set only after the last tile; the loops need the old bounds, and after an exception the
        // rectangle is unchanged.
        rect.x2 = int32_t(right);
        rect.y1 = int32_t(bottom);
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TZelkAppExport.DoExport: ExportTiles"), CurrentExceptionReason());
    }
}

// Opens the map as a second document just to learn its extent, cuts that to R and draws the area
// from the current document, where the caller has made this one background map visible. The
// written picture is then loaded as a background map for a moment, because that yields a record
// with its true placement, which is adapted and put into PrivateExportList.
void TZelkAppExport::ExportKmdBackgroundMap(const LRect& R, const QString& record, const QString& userRecord,
                                            int32_t dim)
{
    const QString path = BackgroundMapOptions::BackgroundMapFileName(*Kmd, record);
    TKmd* doc = nullptr;
    bool added = false;
    TNumStringList& list = Kmd->Bm->BackgroundMapList;
    // Opening the map as a document must not show the font dialog.
    struct TOpenScope {
        TKmd*& Doc;
        ~TOpenScope()
        {
            CheckFonts::bSkipCheckFonts = false;
            if (Doc)
                ReleaseMap(Doc);
        }
    } open{doc};
    // Takes out the record that NewBackgroundMap put at position 0: picture, stored string and
    // list entry. It must be gone before the caller goes on, since the selected indexes and the
    // backup are positions in this list and would be off by one. Clearing the flag first keeps a
    // second call from deleting a real entry.
    auto removeAdded = [&] {
        if (!added || list.Count() == 0)
            return;
        added = false;
        BackgroundMapOptions::UnloadBackgroundMap(*Kmd, list.Strings(0));
        Kmd->DeletePString(list.GetNum(0));
        list.Delete(0);
    };
    try {
        CheckFonts::bSkipCheckFonts = true;
        TKmd* const current = CurrentKmd;
        const bool opened = OpenKmd(path, path, true, false, doc, false);
        // Done before the result is looked at, so that the exported document is the current one
        // again even when opening fails.
        SetCurrentKmd(current);
        if (!opened)
            return;
        // The font check is needed off for the opening only; the scope object above covers the
        // early returns and exceptions.
        CheckFonts::bSkipCheckFonts = false;
        LRect Rb;
        if (!BackgroundMapOptions::BackgroundMapExtent(*doc, Rb))
            Rb = LRect();
        SetCurrentKmd(current);
        if (doc->IsNewKmdMapOffset())
            doc->AdjustMapExtent2OffsetShift(Rb);
        const double dpi = Settings->iMapAsPngResolution;
        int64_t w = 0, h = 0;
        if (LRectsOverlap(Rb, R)) {
            LRectIntersection(Rb, Rb, R);
            const double m = MetresPerPixel(dpi);
            // Pixels needed at the chosen resolution, rounded up: 1000.2 m at 1 m per pixel are
            // 1001. Both stay 0 when the extents do not meet, which leads to the error line below.
            w = int64_t(std::ceil(Zelk2RealWorldDistance(Rb.x2 - Rb.x1) / m));
            h = int64_t(std::ceil(Zelk2RealWorldDistance(Rb.y2 - Rb.y1) / m));
        }
        if (w <= 0 || h <= 0) {
            Settings->AddErrorLine(s_BackgroundMapExtentOutsideExportExtent + QStringLiteral(": ") + path);
            return;
        }
        const QString jpg = FileNameWithExt(GetFirstField(record), QStringLiteral(".jpg"));
        const QString P = Settings->TmpProjectExportPath + QStringLiteral("back/") + jpg;
        // Field "i" tells the ground size of a pixel in metres and has to be set anew before each
        // export with another resolution.
        SetStrField(Kmd->ExportPar, u'i', FloatToPointStr(MetresPerPixel(dpi), 10));
        if (w * h > TilingThreshold)
            ExportTiles(Rb, false, dpi, P);
        else {
            AdaptExportExtent(Rb, dpi);
            ExportJpegFile(Rb, dpi, P);
        }
        // 1200 x 900 pixels are 1080000, above the limit of 1000000, so a second picture of 120 x
        // 90 is written. Strips of 10 pixels or less are left out, as a tenth of them would be a
        // pixel at most.
        const bool lowRes = std::min(w, h) > 10 && w * h > LowResThreshold;
        // The picture to measure. A tiled export leaves no file named P, so the small picture is
        // then the one that can be loaded.
        QString shown = P;
        if (lowRes) {
            shown = WithoutExt(P) + QStringLiteral("ls.jpg");
            SetStrField(Kmd->ExportPar, u'i', FloatToPointStr(MetresPerPixel(dpi / 10), 10));
            ExportJpegFile(Rb, dpi / 10, shown);
        }
        if (!QFileInfo(shown).isFile() || !BackgroundMapOptions::NewBackgroundMap(shown, true))
            return;
        added = true;
        QString s = list.Strings(0);
        const QSize size = QImageReader(shown).size();
        // The visibility comes from the user's own record, because the caller switched it on in
        // the working record for drawing.
        SetStrField(s, u's', GetStrFieldDef(userRecord, u's', QStringLiteral("1")));
        SetFirstField(s, QStringLiteral("back\\") + jpg);
        DeleteField(s, u'c');
        SetStrField(s, u't', QStringLiteral("1"));
        // The caller set "d" to 0 for the drawing; the placement record gets the user's value
        // back.
        SetIntField(s, u'd', dim);
        SetFloatField(s, u'a', Calc::NormalizeAngleDeg180(GetFloatField(s, u'a', 0)), 8);
        SetFloatField(s, u'b', Calc::NormalizeAngleDeg180(GetFloatField(s, u'b', 0)), 8);
        if (lowRes)
            ReplaceLowResParStringWithOriginalRes(s, size.width(), size.height());
        else
            SetStrField(s, u'g', PixelSizeText(size.width(), size.height()));
        PrivateExportList << s;
        removeAdded();
        Settings->AddDebugLine(QStringLiteral("    OK: Export as jpg file done"), false);
    } catch (...) {
        // Rethrown after the list is in order again, so the export ends but the caller's closing
        // steps still find the positions they expect.
        removeAdded();
        throw;
    }
}

// Works out the extent from the loaded raster and its record, so the caller must have loaded the
// picture first. All of it is computed in a frame turned back by the picture's angle a0, and the
// centre is turned forward again at the end.
void TZelkAppExport::ExportRasterBackgroundMap(const LRect& R, QString record, const QString& userRecord,
                                               int32_t dim)
{
    const double a0 = GetFloatField(record, u'a', 0);
    record = RotateBackgroundMapParString(record, -a0);
    const QString path = BackgroundMapOptions::BackgroundMapFileName(*Kmd, record);
    // Without a raster the size is 0, which makes the resolution 0 and ends in the error line
    // instead of an export.
    const int32_t W = CurrentRaster ? CurrentRaster->Width : 0;
    const int32_t H = CurrentRaster ? CurrentRaster->Height : 0;
    // One millimetre is 25600 map units, so a hundredth is 256.
    const int32_t X = int32_t(std::lround(GetFloatField(record, u'x', 0) * 25600));
    const int32_t Y = int32_t(std::lround(GetFloatField(record, u'y', 0) * 25600));
    const double pu = GetFloatField(record, u'u', 0.1) * 25600, pv = GetFloatField(record, u'v', 0.1) * 25600;
    const double a = GetFloatField(record, u'a', 0) * M_PI / 180, b = GetFloatField(record, u'b', 0) * M_PI / 180;
    const double hw = W / 2.0 * pu, hh = H / 2.0 * pv;
    // Half the width of the box around the turned picture. Opposite corners differ only in sign,
    // so two corners are enough; the next line does the same for the height.
    const double dx = std::max(std::abs(hw * std::cos(a) - hh * std::sin(b)), std::abs(-hw * std::cos(a) - hh * std::sin(b)));
    const double dy = std::max(std::abs(hw * std::sin(a) + hh * std::cos(b)), std::abs(-hw * std::sin(a) + hh * std::cos(b)));
    LRect Ri{X - int32_t(std::lround(dx)), Y - int32_t(std::lround(dy)), X + int32_t(std::lround(dx)),
             Y + int32_t(std::lround(dy))};
    // The picture's own resolution: 1000 pixels over 100 mm are 1000 * 2540 / 10000 = 254 dpi.
    const double dpix = Ri.x2 > Ri.x1 ? W * 2540.0 / ((Ri.x2 - Ri.x1) / 256) : 0;
    const double dpiy = Ri.y2 > Ri.y1 ? H * 2540.0 / ((Ri.y2 - Ri.y1) / 256) : 0;
    // The finer of the two directions is used for both, so neither loses pixels.
    const double D = std::max(dpix, dpiy);
    const QString jpg = FileNameWithExt(GetFirstField(record), QStringLiteral(".jpg"));
    SetFirstField(record, QStringLiteral("back\\") + jpg);
    SetStrField(record, u's', GetStrFieldDef(userRecord, u's', QStringLiteral("1")));
    SetIntField(record, u'd', dim);
    LRect Rx = R;
    // R has to be brought into the same turned frame before it can be compared with Ri.
    LRectRotateByDegrees(Rx, -a0);
    int64_t w = 0, h = 0;
    if (D > 0 && LRectsOverlap(Rx, Ri)) {
        LRectIntersection(Ri, Ri, Rx);
        w = std::llround(D / 2540 * ((Ri.x2 - Ri.x1) / 256));
        h = std::llround(D / 2540 * ((Ri.y2 - Ri.y1) / 256));
    }
    if (w <= 0 || h <= 0) {
        Settings->AddErrorLine(s_BackgroundMapExtentOutsideExportExtent + QStringLiteral(": ") + path);
        return;
    }
    const QString P = Settings->TmpProjectExportPath + QStringLiteral("back/") + jpg;
    SetStrField(Kmd->ExportPar, u'i', FloatToPointStr(MetresPerPixel(D), 10));
    if (w * h > TilingThreshold) {
        ExportTiles(Ri, false, D, P);
        // The outer tiles are whole ones, so the size told in the record must be a multiple of the
        // tile edge too.
        w = (w + TileEdge - 1) / TileEdge * TileEdge;
        h = (h + TileEdge - 1) / TileEdge * TileEdge;
    } else {
        AdaptExportExtent(Ri, D);
        ExportJpegFile(Ri, D, P);
    }
    if (w > 10 && h > 10 && w * h > LowResThreshold) {
        SetStrField(Kmd->ExportPar, u'i', FloatToPointStr(MetresPerPixel(D / 10), 10));
        ExportJpegFile(Ri, D / 10, WithoutExt(P) + QStringLiteral("ls.jpg"));
    }
    const double rad = a0 * M_PI / 180;
    TPoint c1, c2;
    Calc::RotatePoint(0, 0, TPoint{Ri.x1, Ri.y1}, c1, std::sin(rad), std::cos(rad));
    Calc::RotatePoint(0, 0, TPoint{Ri.x2, Ri.y2}, c2, std::sin(rad), std::cos(rad));
    // The middle of the two corners is the new centre, as cutting to R may have moved it. The sum
    // needs 64 bits, and the mask rounds down to whole hundredths of a millimetre: 1000 becomes
    // 768.
    const int32_t cx = int32_t((int64_t(c1.x) + c2.x) / 2) & ~0xFF, cy = int32_t((int64_t(c1.y) + c2.y) / 2) & ~0xFF;
    SetFloatField(record, u'x', Zelk2Mm(cx), 8);
    SetFloatField(record, u'y', Zelk2Mm(cy), 8);
    // The export has square pixels, so with unequal resolutions the larger pixel size is replaced
    // by the smaller: 0.1 and 0.2 become 0.1 and 0.1.
    if (std::abs(dpix - dpiy) > 0.01) {
        const double u = GetFloatField(record, u'u', 0.1), v = GetFloatField(record, u'v', 0.1);
        SetFloatField(record, u > v ? u'u' : u'v', std::min(u, v), 10);
    }
    SetFloatField(record, u'a', a0, 8);
    SetFloatField(record, u'b', a0, 8);
    SetStrField(record, u'g', PixelSizeText(w, h));
    DeleteField(record, u'c');
    PrivateExportList << record;
}

// Deletes every file below the export folder that the export did not note in Files. It must run
// last, after map.kmd has been added to the list.
void TZelkAppExport::Cleanup()
{
    QSet<QString> keep;
    // Full paths in lower case, so a difference in spelling or case between the two sources does
    // not cost a wanted file.
    for (const QString& f : *Files)
        keep.insert(QFileInfo(f).absoluteFilePath().toLower());
    QDirIterator it(Settings->TmpProjectExportPath, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    // Names are gathered first and deleted afterwards, so the folder does not change under the
    // iterator.
    QStringList doomed;
    while (it.hasNext()) {
        const QString f = it.next();
        if (keep.contains(QFileInfo(f).absoluteFilePath().toLower()))
            continue;
        if (KeepWorldFilesForTest && (f.endsWith(QLatin1String(".pgw")) || f.endsWith(QLatin1String(".jgw"))))
            continue;
        doomed << f;
    }
    for (const QString& f : doomed)
        QFile::remove(f);
}

// Writes the whole transfer set by changing the live document: it hides and shows parts, exports,
// and puts the state back through a guard object. The placement list and the sketch layer's "m"
// field are not put back; they stay in the document and are saved with it. Without a complete
// document it returns at once and the file list stays as it was.
void TZelkAppExport::DoExport(TZelkAppExportSettings& settings, QStringList& ExportedFilesList)
{
    Kmd = CurrentKmd;
    if (!Kmd || !Kmd->Bm || !Kmd->View || !Kmd->Layout || !Kmd->SketchLayer)
        return;
    Settings = &settings;
    Files = &ExportedFilesList;
    PrivateExportList.clear();
    // A reference, so the added slash also reaches the caller's settings.
    QString& E = settings.TmpProjectExportPath;
    if (!E.endsWith(u'/'))
        E += u'/';
    TKmd& k = *Kmd;
    TNumStringList& list = k.Bm->BackgroundMapList;

    // Step 1: what the export changes and puts back.
    struct TSaved {
        QString FileName, ExportPar, Folder;
        int32_t ViewMode = 0;
        bool HideMap = false, LayoutHide = false, SketchHidden = false, BmHide = false;
        // Placing the overview by its world file switches the map to real-world
        // coordinates, which moves the window's grid and rulers.
        bool RealWorld = false;
        // Loading the overview reads its world file into the loaders' shared
        // georeference, which belongs to the background map shown.
        GeorefRaster::TGeoreference Georef;
    } saved{k.FileName, k.ExportPar, BackgroundMapOptions::LastBackgroundMapPath, k.View->ViewMode,
            k.HideMap, k.Layout->Hide, k.SketchLayer->isHidden, k.Bm->Hide,
            k.ScaleCs && k.ScaleCs->IsRealWorldCord, GeorefRaster::Georef};
    // These two and the saved state are declared before the guard, so they are destroyed after it
    // and still exist when it runs.
    TNumStringList backup;
    bool listCopied = false;
    // Steps 14 to 16, whatever happens before.
    // Nothing may leave it: it also runs while an exception unwinds.
    struct TFinally {
        std::function<void()> Run;
        ~TFinally()
        {
            try {
                Run();
            } catch (...) {
                InternalErrorMessage(QStringLiteral("TZelkAppExport.DoExport"), CurrentExceptionReason());
            }
        }
    } finally{[&] {
        // The stored strings are corrected before the list is reloaded from the document further
        // down; otherwise the reload would bring back the working state.
        if (listCopied) {
            for (int i = 0; i < backup.Count() && i < list.Count(); ++i) {
                list.SetStrings(i, backup.Strings(i));
                k.SavePString(list.GetNum(i), backup.Strings(i));
            }
        }
        BackgroundMapOptions::LastBackgroundMapPath = saved.Folder;
        GeorefRaster::Georef = saved.Georef;
        k.View->ViewMode = saved.ViewMode;
        k.HideMap = saved.HideMap;
        k.Layout->Hide = saved.LayoutHide;
        k.SketchLayer->isHidden = saved.SketchHidden;
        k.Bm->Hide = saved.BmHide;
        // Saved only when the flag really changed during the export.
        if (k.ScaleCs && k.ScaleCs->IsRealWorldCord != saved.RealWorld) {
            k.ScaleCs->IsRealWorldCord = saved.RealWorld;
            k.ScaleCs->SaveDataInParameterStrings();
        }
        k.ExportPar = saved.ExportPar;
        k.SavePStringType(k.ExportPar, 1035);
        k.LoadPStringList(list, BackgroundMapRecType);
        settings.SetProgressText(QStringLiteral("Export map file as kmd"));
        const QString copy = E + QStringLiteral("map.kmd");
        // The file name is switched for the copy only and set back right after it, followed by the
        // header, before the work file is written over the user's own file.
        k.FileName = copy;
        k.SketchLayer->SaveToFile();
        // Placed first in the list, before the pictures. If the copy fails it is not listed, and
        // Cleanup removes what was written of it.
        if (k.SaveFileNameInHeader(copy) && k.WorkFile.CopyTo(copy))
            ExportedFilesList.insert(0, copy);
        k.FileName = saved.FileName;
        settings.AddDebugLine(QStringLiteral("*** Export Successful"), false);
        settings.SetProgressText(QString());
        k.SaveFileNameInHeader(saved.FileName);
        // A document that has no name yet is not written, and it counts as unchanged only when the
        // copy succeeded.
        if (!saved.FileName.isEmpty() && k.WorkFile.CopyTo(saved.FileName))
            k.FileChanged = false;
        Cleanup();
    }};

    // Step 2.
    k.View->ViewMode = 0;
    SetStrField(k.ExportPar, u'w', QStringLiteral("1"));
    SetStrField(k.ExportPar, u'a', QStringLiteral("1"));
    settings.AddDebugLine(QStringLiteral("*** Export started ***"), true);
    // Step 3: the files directly in E and E/back go; subfolders stay.
    for (const QString& dir : {E, E + QStringLiteral("back/")}) {
        if (!QFileInfo(dir).isDir()) {
            TZelkDataTransferProject::CheckIfExistsOrCreate(dir);
            settings.AddDebugLine(QStringLiteral("    Directory created: ") + dir, false);
            continue;
        }
        for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(f.absoluteFilePath());
    }
    // Step 4.
    backup = list;
    listCopied = true;
    // Changes the list in memory only; the stored strings are written when the backup is put back.
    auto setVisible = [&](int i, bool visible) {
        QString s = list.Strings(i);
        SetStrField(s, u's', visible ? QStringLiteral("1") : QStringLiteral("0"));
        list.SetStrings(i, s);
    };
    // The selection may hold stale indexes, online maps or missing files; these are skipped in the
    // extent as well as in the export.
    auto usable = [&](int index) {
        if (!list.InRange(index))
            return false;
        const QString& s = list.Strings(index);
        return !IsOnline(s) && QFileInfo(BackgroundMapOptions::BackgroundMapFileName(k, s)).isFile();
    };
    // Step 5.
    for (int i = 0; i < list.Count(); ++i)
        setVisible(i, false);
    k.Bm->Hide = false;
    for (int32_t index : settings.SelectedBackgroundMapsIndexList)
        if (usable(index))
            setVisible(index, true);
    // Step 6.
    LRect R;
    // Taken while just the selected, usable maps are switched on, so the others do not enlarge it.
    // This is why everything is hidden again only afterwards.
    BackgroundMapOptions::BackgroundMapExtent(k, R);
    if (settings.IsPartOfMap) {
        // The part is cut to the background maps where they meet; where they do not, the part
        // itself is exported.
        if (LRectsOverlap(R, settings.PartOfMapRect))
            LRectIntersection(R, R, settings.PartOfMapRect);
        else
            R = settings.PartOfMapRect;
    }
    // Step 7.
    for (int i = 0; i < list.Count(); ++i)
        setVisible(i, false);
    // With map, layout and sketch hidden and one background map shown at a time, each picture
    // contains that map alone.
    k.HideMap = true;
    k.Layout->Hide = true;
    k.SketchLayer->isHidden = true;
    // Step 8.
    for (int32_t index : settings.SelectedBackgroundMapsIndexList) {
        if (!usable(index))
            continue;
        QString s = list.Strings(index);
        const QString name = QFileInfo(BackgroundMapOptions::BackgroundMapFileName(k, s)).fileName();
        settings.AddDebugLine(QStringLiteral("    ") + QString::number(PrivateExportList.size() + 1)
                                  + QStringLiteral(" - Export ") + name,
                              false);
        settings.SetProgressText(QStringLiteral("Export ") + QFileInfo(name).completeBaseName());
        SetStrField(s, u's', QStringLiteral("1"));
        const int32_t dim = GetIntField(s, u'd', 0);
        SetIntField(s, u'd', 0);
        list.SetStrings(index, s);
        if (BackgroundMapOptions::IsKmdBackgroundMap(s))
            ExportKmdBackgroundMap(R, s, backup.Strings(index), dim);
        else {
            QString loaded = s;
            if (BackgroundMapOptions::LoadBackgroundMap(k, loaded, 2)) {
                // Unloads the picture also when the export throws. It is declared after the string
                // it refers to, so the string is still there.
                struct TUnload {
                    TKmd& K;
                    const QString& S;
                    ~TUnload() { BackgroundMapOptions::UnloadBackgroundMap(K, S); }
                } unload{k, loaded};
                ExportRasterBackgroundMap(R, loaded, backup.Strings(index), dim);
                settings.AddDebugLine(QStringLiteral("    Export as jpg file done"), false);
            }
        }
        setVisible(index, false);
    }
    // Step 9.
    for (int i = 0; i < backup.Count() && i < list.Count(); ++i) {
        list.SetStrings(i, backup.Strings(i));
        k.SavePString(list.GetNum(i), backup.Strings(i));
    }
    // The list is in order again. Step 12 inserts a record at position 0, and if the guard still
    // wrote the backup by position after a failure there, every string would land one entry too
    // low.
    listCopied = false;
    // Step 10: the map alone, without background maps or sketch.
    k.HideMap = false;
    k.Layout->Hide = saved.LayoutHide;
    k.SketchLayer->isHidden = true;
    k.Bm->Hide = true;
    const double dpi = settings.iMapAsPngResolution;
    const double m = MetresPerPixel(dpi);
    SetFirstField(k.ExportPar, QStringLiteral("PNG"));
    SetStrField(k.ExportPar, u'i', FloatToPointStr(m, 10));
    settings.AddDebugLine(QStringLiteral("  Export Map file"), false);
    // The map is tiled whatever its size. R comes back widened to whole tiles, and the overview
    // below needs exactly this area so that its placement fits the tiles too.
    ExportTiles(R, true, dpi, QString());
    // Step 11.
    SetStrField(k.ExportPar, u'i', FloatToPointStr(m * 10, 10));
    const QString overview = E + QStringLiteral("mapls.png");
    ExportPngFile(R, dpi / 10, overview);
    settings.AddDebugLine(QStringLiteral("    - Export map file as png"), false);
    // Step 12: the placement list.
    TNumStringList& placement = k.BackgroundMapMobileList;
    // Emptied first, so entries of an earlier export do not remain.
    placement.Clear();
    k.Bm->Hide = saved.BmHide;
    if (QFileInfo(overview).isFile() && BackgroundMapOptions::NewBackgroundMap(overview, true) && list.Count() > 0) {
        QString s = list.Strings(0);
        // The overview was loaded just to have its placement worked out; its record is copied and
        // then removed from the background maps.
        BackgroundMapOptions::UnloadBackgroundMap(k, s);
        k.DeletePString(list.GetNum(0));
        list.Delete(0);
        const QSize size = QImageReader(overview).size();
        SetStrField(s, u't', QStringLiteral("1"));
        const double a = Calc::NormalizeAngleDeg180(GetFloatField(s, u'a', 0));
        SetFloatField(s, u'a', a, 8);
        SetFloatField(s, u'b', a, 8);
        DeleteField(s, u'c');
        ReplaceLowResParStringWithOriginalRes(s, size.width(), size.height());
        // The record was measured from mapls.png but describes the full-size map under this name.
        // It goes in first, ahead of the background maps in the order of their export.
        SetFirstField(s, QStringLiteral("map.png"));
        placement.Add(s);
    }
    for (const QString& s : PrivateExportList)
        placement.Add(s);
    k.SavePStringList(placement, PlacementRecType);
    // Step 13.
    SetStrField(k.SketchLayer->ParameterString, u'm', QStringLiteral("1"));
    k.SavePStringType(k.SketchLayer->ParameterString, 1089);
}
