// ExpKmz.cpp — JPEG tiles rendered one at a time into a private work folder,
// their KML beside them, the folder zipped into the archive.
#include "exchange/ExpKmz.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <QDir>
#include <QTemporaryDir>

#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpJpeg.h"
#include "exchange/ExpWeb.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "platform/PlatformFolders.h"

namespace ExpKmz {

namespace {

// Exports a map extent as JPEG images laid on the globe by a KML document, all packed into one
// archive. Command splits the extent with KmzTiles, renders each tile into a work folder, has
// LatLonBoxOf work out its place, and appends the text from GroundOverlayLines. The document is
// written after the last tile and the folder zipped after that, so a tile that fails ends the
// export before the archive is begun. The georeference must be secured first, because LatLonBoxOf
// uses the map's ScaleCs without testing it.
QString KmzTabs(int n) { return QString(n, QLatin1Char('\t')); }

// Resolution is in pixels per inch: 1024 pixels at 256 are four inches of map units. Rounding down
// keeps a tile from growing beyond its pixel count.
int64_t KmzUnits(int64_t pixels, double resolution) {
    return int64_t(std::floor(double(pixels) * MapUnitsPerInch / resolution));
}

}  // namespace

// Works from the lower left corner, row by row upwards. An extent without width or height gives no
// tiles.
std::vector<TKmzTile> KmzTiles(const LRect& Rect, double Resolution, int32_t w, int32_t h) {
    std::vector<TKmzTile> tiles;
    // The negated comparison also turns away a resolution that is not a number. A tile of one
    // pixel could not advance, as its whole width would be the overlap.
    if (!(Resolution > 0) || w <= 1 || h <= 1)
        return tiles;
    // 64-bit sums keep left + W and bottom + H from overflowing near the ends of the coordinate
    // range.
    const int64_t W = KmzUnits(w, Resolution), H = KmzUnits(h, Resolution), P = KmzUnits(1, Resolution);
    int64_t bottom = Rect.y1;
    for (int32_t R = 0; bottom < Rect.y2; ++R) {
        const int64_t top = std::min<int64_t>(bottom + H, Rect.y2);
        int64_t left = Rect.x1;
        for (int32_t C = 0; left < Rect.x2; ++C) {
            const int64_t right = std::min<int64_t>(left + W, Rect.x2);
            tiles.push_back({C, R, LRect{int32_t(left), int32_t(bottom), int32_t(right), int32_t(top)}});
            // Needed to end the row: stepping back by the overlap from the right edge would put
            // left inside the extent again and yield the same narrow tile without end.
            if (right == Rect.x2)
                break;
            // The next tile starts one pixel back, so no gap shows between images. With W 1000, P
            // 1 and an extent of 0 to 2500 the tiles are 0 to 1000, 999 to 1999 and 1998 to 2500.
            left = right - P;
        }
        if (top == Rect.y2)
            break;
        bottom = top - P;
    }
    return tiles;
}

// Measures an upright box from the tile's centre along the axes of the real-world grid and works
// out separately how far the image must be turned, since KML rotates an overlay about the centre
// of its box.
bool LatLonBoxOf(TKmd& kmd, const LRect& r, TLatLonBox& box) {
    const TScaleAndCooSystem& cs = *kmd.ScaleCs;
    // The sum is formed in 64 bits, as two large coordinates could overflow, and the mask clears
    // the bits that are not part of the coordinate.
    const TPoint centre{int32_t((int64_t(r.x1) + r.x2) / 2) & CoordinateMask,
                        int32_t((int64_t(r.y1) + r.y2) / 2) & CoordinateMask};
    const TFPoint c = Zelk2RealWorld(cs, centre);
    const double halfH = Zelk2RealWorldDistance(cs, r.y2 - r.y1) / 2;
    const double halfW = Zelk2RealWorldDistance(cs, r.x2 - r.x1) / 2;
    double lat = 0, lon = 0;
    bool ok = ExpWeb::GridToWgs84(kmd, c.x, c.y + halfH, box.North, lon);
    // The call stands before ok, so a conversion still runs after an earlier one has failed. The
    // lat and lon passed along merely take up the result that is not needed.
    ok = ExpWeb::GridToWgs84(kmd, c.x, c.y - halfH, box.South, lon) && ok;
    ok = ExpWeb::GridToWgs84(kmd, c.x + halfW, c.y, lat, box.East) && ok;
    ok = ExpWeb::GridToWgs84(kmd, c.x - halfW, c.y, lat, box.West) && ok;
    if (!ok) {
        InternalErrorMessage(QStringLiteral("ExpKmz.Command.CalculateLatLonBox"));
        return false;
    }
    double latA = 0, lonA = 0, latB = 0, lonB = 0;
    ok = ExpWeb::MapToWgs84(kmd, TPoint{r.x1, r.y1}, latA, lonA);
    ok = ExpWeb::MapToWgs84(kmd, TPoint{r.x1, r.y2}, latB, lonB) && ok;
    double e1 = 0, n1 = 0, e2 = 0, n2 = 0, z = 0;
    TCooTransformation& t = TheCooTransformation();
    ok = ok && t.CalculateCoo(latA, lonA, 0, e1, n1, z, cs.GridZone, false);
    // Latitude of the upper corner but longitude of the lower one: the two points lie on one
    // meridian, and their grid coordinates show how far true north leans from grid north.
    ok = ok && t.CalculateCoo(latB, lonA, 0, e2, n2, z, cs.GridZone, false);
    // Equal northings, as for a tile without height, would divide by zero below.
    if (!ok || n2 == n1) {
        InternalErrorMessage(QStringLiteral("ExpKmz.Command.CalculateRotation"));
        return false;
    }
    // If the meridian drifts 10 m east over 1000 m north, the arctangent is about 0.573 degrees;
    // with a map angle of 3 the rotation is about -2.427.
    box.Rotation = std::atan((e2 - e1) / (n2 - n1)) / 0.017453292519943295 - cs.RealWorldAngle;
    return true;
}

QStringList GroundOverlayLines(const QString& imageName, int32_t Opacity, const TLatLonBox& box) {
    // White with this alpha fades the image without tinting it. Opacity 50 gives 128, written as
    // 80; values outside 0 to 100 are clamped.
    const int alpha = std::clamp(int(std::ceil(Opacity * 2.55 - 1e-9)), 0, 255);
    // The name also forms the link below, so it must match the file Command saves in the folder
    // "files".
    const QString name = ExpWeb::XmlText(imageName);
    return {
        KmzTabs(1) + QStringLiteral("<GroundOverlay>"),
        KmzTabs(2) + QStringLiteral("<name>") + name + QStringLiteral("</name>"),
        KmzTabs(2) + QStringLiteral("<drawOrder>75</drawOrder>"),
        KmzTabs(2) + QStringLiteral("<Icon>"),
        KmzTabs(3) + QStringLiteral("<href>files/") + name + QStringLiteral("</href>"),
        KmzTabs(3) + QStringLiteral("<viewBoundScale>0.75</viewBoundScale>"),
        KmzTabs(2) + QStringLiteral("</Icon>"),
        KmzTabs(1) + QStringLiteral("  <color>") + QStringLiteral("%1").arg(alpha, 2, 16, QLatin1Char('0')).toUpper() +
            QStringLiteral("ffffff</color>"),
        KmzTabs(2) + QStringLiteral("<LatLonBox>"),
        KmzTabs(3) + QStringLiteral("<north>") + FloatToPointStr(box.North, 9) + QStringLiteral("</north>"),
        KmzTabs(3) + QStringLiteral("<south>") + FloatToPointStr(box.South, 9) + QStringLiteral("</south>"),
        KmzTabs(3) + QStringLiteral("<east>") + FloatToPointStr(box.East, 9) + QStringLiteral("</east>"),
        KmzTabs(3) + QStringLiteral("<west>") + FloatToPointStr(box.West, 9) + QStringLiteral("</west>"),
        KmzTabs(3) + QStringLiteral("<rotation>") + FloatToPointStr(box.Rotation, 9) + QStringLiteral("</rotation>"),
        KmzTabs(2) + QStringLiteral("</LatLonBox>"),
        KmzTabs(1) + QStringLiteral("</GroundOverlay>"),
    };
}

bool Command(const LRect& Rect, double Resolution, const QString& FileName, bool ExportAntiAliasing,
             bool ExportColorCorrection, bool Tiled, int32_t Opacity) {
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    if (!ExpWeb::EnsureRealWorldGrid(*kmd))
        return false;
    try {
        // A private work folder, removed on every way out.
        QDir().mkpath(Platform::TempFolder());
        QTemporaryDir work(Platform::TempFolder() + QStringLiteral("/KmzExport-XXXXXX"));
        // The image writer gets paths inside "files", so that folder has to exist before the first
        // tile.
        if (!work.isValid() || !QDir(work.path()).mkdir(QStringLiteral("files")))
            throw std::runtime_error("The work folder cannot be made in " + Platform::TempFolder().toStdString());
        QStringList lines = {
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
            QStringLiteral("<!-- Generator: ZELK ") + GetZelkVersion() + QStringLiteral(" -->"),
            QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"),
            QStringLiteral("<Folder>"),
            KmzTabs(1) + QStringLiteral("<name>") + ExpWeb::XmlText(GetFirstField(kmd->KmzExportPar)) +
                QStringLiteral("</name>"),
        };
        std::vector<TKmzTile> tiles;
        if (Tiled)
            tiles = KmzTiles(Rect, Resolution, GetIntField(kmd->TilesPar, QLatin1Char('w'), 1024),
                             GetIntField(kmd->TilesPar, QLatin1Char('h'), 1024));
        else
            tiles.push_back({0, 0, Rect});
        const QString mode = Tiled ? QStringLiteral("Tiled") : QStringLiteral("Untiled");
        for (const TKmzTile& t : tiles) {
            const QString name = QStringLiteral("tile_%1_%2.jpg").arg(t.Column).arg(t.Row);
            // No world file is asked for, because the position goes into the KML instead. Throwing
            // leaves both the loop and the work folder in one step.
            if (!ExpJpeg::ExpJpegFile(t.Rect, Resolution, 95, work.filePath(QStringLiteral("files/") + name),
                                      ExportAntiAliasing, ExportColorCorrection, true, false))
                throw std::runtime_error(("ExpKmz.Command.ExportJpegFile." + mode).toStdString());
            TLatLonBox box;
            if (!LatLonBoxOf(*kmd, t.Rect, box))
                throw std::runtime_error(("ExpKmz.Command." + mode + ".CalculateAndWriteLatLonBox").toStdString());
            lines << GroundOverlayLines(name, Opacity, box);
        }
        lines << QStringLiteral("</Folder>") << QStringLiteral("</kml>");
        // The document lies at the top of the folder, beside "files", so that its relative links
        // find the images within the archive.
        if (!ExpWeb::WriteTextLines(work.filePath(QStringLiteral("doc.kml")), lines, true,
                                    QStringLiteral("ExpKmz.Command"), FileName))
            return false;
        return Compress::CompressDirectoryToZip(work.path(), FileName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpKmz.Command"), QStringLiteral("\r\n") + ExceptionText(e));
        return false;
    }
}

void InstallKmzWriter() {
    ExpGlobal::Writers()[ExpGlobal::efKmz] = [](const ExpGlobal::TWriterArgs& a) {
        return Command(a.Rect, a.Resolution, a.FileName, a.AntiAliasing, a.ColorCorrection, a.Tiles, a.Opacity);
    };
}

void UninstallKmzWriter() { ExpGlobal::Writers().erase(ExpGlobal::efKmz); }

}
