// GeorefRaster.cpp — world files in, position fields of a background map out.
#include "background/GeorefRaster.h"

#include <cmath>
#include <exception>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "background/BackgroundMapSys.h"
#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/TrimControlChars.h"
#include "languages/Strings.h"

namespace GeorefRaster {

// Shared state of the placement: ReadWorldFile fills in centre, pixel sizes and angle, and Command
// and its helpers turn them into position fields. Width and Height must already hold the raster's
// size when ReadWorldFile runs, because the centre is computed from them. CordAngle is in radians,
// while the a and b fields written from it are in degrees.
TGeoreference Georef;

namespace {

constexpr double Pi = 3.14159265358979323846;
// Internal map units in one millimetre of paper; dividing by it gives the millimetres the position
// fields hold, so 256000 units become 10.
constexpr double MapUnitsPerMm = 25600;
const QString CrLf = QStringLiteral("\r\n");
const QString FormName = QStringLiteral("GeorefRasterDlg");

// Picks the encoding by the byte order mark and falls back to the ANSI code page when there is
// none. The mark is cut off first, otherwise it would stick to the first number and that line
// would not parse.
QString Decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    if (bytes.startsWith("\xFE\xFF")) {
        QByteArray swapped = bytes.mid(2);
        // fromUtf16 without a mark reads host byte order, so big-endian pairs are swapped first.
        // The bound i + 1 keeps an odd last byte from being paired with memory past the end.
        for (qsizetype i = 0; i + 1 < swapped.size(); i += 2)
            std::swap(swapped[i], swapped[i + 1]);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(swapped.constData()), swapped.size() / 2);
    }
    return AnsiCodePage::ToUnicode(bytes);
}

// CR LF is replaced before a lone CR, otherwise each Windows line end would yield an extra empty
// line and shift the six values. One empty last line is dropped, so "1\r\n2\r\n" gives two lines
// and an empty text gives none.
QStringList Lines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Eastings written with the zone in front (32512345.6 in zone 32) lose it,
// in northern UTM zones only.
void StripZonePrefix(double& x) {
    if (!MapIsOpen)
        return;
    const int32_t key = CurrentScaleCs().GridZone;
    // Grid zone keys of the form 2000 + zone pass, for example 2032 for zone 32. Eastings up to
    // 1500000 are taken as having no prefix.
    if (key / 1000 != 2 || !(x > 1500000))
        return;
    // Fifteen digits keep the number out of exponent form: with the default six, 32512345.6 would
    // become 3.25123e+07 and no longer start with "32".
    const QString text = QString::number(x, 'g', 15);
    if (!text.startsWith(QString::number(key % 1000)))
        return;
    const double whole = std::floor(x);
    // Drops everything from the millions up and puts the fraction back: 32512345.6 becomes 512345
    // + 0.6.
    x = std::fmod(whole, 1000000) + (x - whole);
}

// The test for an empty folder is needed because every string contains the empty one, which would
// make any raster count as temporary.
bool ContainsPath(const QString& path, const QString& folder) {
    return !folder.isEmpty() && path.contains(folder);
}

bool IsTemporaryRaster(const QString& path) {
    const TKmd* kmd = CurrentKmd;
    return (FillBoundedAreaTemporaryImagePathHook && ContainsPath(path, FillBoundedAreaTemporaryImagePathHook(kmd)))
        || (RouteAnalyzerTmpPathHook && ContainsPath(path, RouteAnalyzerTmpPathHook()))
        || (TmpRunnabilityPathHook && ContainsPath(path, TmpRunnabilityPathHook()));
}

bool BackgroundMapListEmpty() {
    return !CurrentKmd || !CurrentKmd->Bm || CurrentKmd->Bm->BackgroundMapList.IsEmpty();
}

bool ManagerVisible() { return BackgroundMapManagerVisibleHook && BackgroundMapManagerVisibleHook(); }

// Decides whether Command needs the user. A raster not yet loaded as a template asks when it is
// the first one, or a layout is edited, and its centre cannot be used with the current coordinate
// system; it also asks when the map list is empty and both real-world offsets are still 0. Apart
// from that, only a first raster that is not WMS asks, while the manager is visible. Georef must
// already hold the centre, since the bounds test reads it.
bool ShouldAsk(const QString& ps) {
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    const QString path = GetFirstField(ps);
    const bool isWms = GetBoolField(ps, 'm', false);
    if (!IsRasterTemplateFileLoaded(CurrentKmd, path)) {
        const bool editLayout = CurrentKmd && CurrentKmd->EditLayout;
        if ((IsFirstBackgroundMap || editLayout)
            && (!cs.IsRealWorldCord || !TestInOfBoundsRw(cs, Georef.XCord, Georef.YCord)))
            return true;
        if (BackgroundMapListEmpty() && cs.IsRealWorldCord && cs.RealWorldOfsX == 0 && cs.RealWorldOfsY == 0)
            return true;
    }
    return ManagerVisible() && IsFirstBackgroundMap && !isWms;
}

void SwitchRealWorldOn() {
    TScaleAndCooSystem& cs = CurrentScaleCs();
    cs.IsRealWorldCord = true;
    cs.SaveDataInParameterStrings();
}

}

// Takes over the typed values one by one: a blank or unreadable field leaves the present setting
// as it is. It has to run before the position fields are computed, because they depend on these
// offsets, the angle and the scale.
void ApplyNewOffset(TScaleAndCooSystem& cs, const TAnswer& a) {
    int32_t i = 0;
    if (!a.EastingOffset.trimmed().isEmpty() && TryTextToInt(a.EastingOffset, i))
        cs.RealWorldOfsX = i;
    if (!a.NorthingOffset.trimmed().isEmpty() && TryTextToInt(a.NorthingOffset, i))
        cs.RealWorldOfsY = i;
    double angle = 0;
    // The finite test keeps infinity out of the loops below, where subtracting 360 would never
    // bring it into range. An angle of 370 ends as 10, and -400 as -40.
    if (!a.Angle.trimmed().isEmpty() && TryTextToFloat(a.Angle.trimmed(), angle) && std::isfinite(angle)) {
        while (angle > 360)
            angle -= 360;
        while (angle < -360)
            angle += 360;
        cs.RealWorldAngle = angle;
    }
    if (cs.RealWorldGridDistance == 0)
        cs.RealWorldGridDistance = 1000;
    double scale = 0;
    // A scale of 0 is refused because PrepareBackgroundMapParameterString divides by MapScale.
    if (TryTextToFloatNoThousands(a.MapScale, scale) && scale > 0 && std::isfinite(scale))
        cs.MapScale = scale;
}

// Looks beside the raster for a file with the same stem, so "map.v2.tif" is tried as "map.v2.tfw"
// and then "map.v2.tifw". The first that exists wins; an unknown extension has no candidates and
// gives an empty string.
QString FindWorldFile(const QString& rasterFileName) {
    const QFileInfo info(rasterFileName);
    const QString ext = info.suffix().toLower();
    QStringList candidates;
    if (ext == u"tif" || ext == u"tiff")
        candidates = {QStringLiteral(".tfw"), QStringLiteral(".tifw")};
    else if (ext == u"jpg" || ext == u"jpeg")
        candidates = {QStringLiteral(".jgw"), QStringLiteral(".jpgw")};
    else if (ext == u"bmp")
        candidates = {QStringLiteral(".bpw"), QStringLiteral(".bmpw")};
    else if (ext == u"gif")
        candidates = {QStringLiteral(".gfw")};
    else if (ext == u"png")
        candidates = {QStringLiteral(".pgw"), QStringLiteral(".pngw")};
    const QString stem = info.suffix().isEmpty() ? rasterFileName
                                                 : rasterFileName.left(rasterFileName.size() - info.suffix().size() - 1);
    for (const QString& c : candidates)
        if (QFileInfo::exists(stem + c))
            return stem + c;
    return QString();
}

// Reads six numbers, one per line, and converts the position of the top left pixel's centre into
// the centre of the raster. With fewer than six lines Georef stays unchanged; further lines are
// ignored. An open or read error is reported and sets both pixel sizes to 0.
void ReadWorldFile(const QString& sFile) {
    TGeoreference& g = Georef;
    try {
        QFile file(sFile);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error(file.errorString().toStdString());
        const QStringList lines = Lines(Decode(bytes));
        if (lines.size() < 6)
            return;
        double v[6] = {};
        for (int i = 0; i < 6; ++i) {
            const QString line = TrimControlChars(lines[i]);
            if (line.isEmpty() || !TryTextToFloat(line, v[i]) || !std::isfinite(v[i]))
                return;   // what was read so far stays
            if (i == 4)
                g.XCord = v[4];
            if (i == 5)
                g.YCord = v[5];
        }
        // The file order is A, D, B, E and then the position, so the second line is D and not B.
        const double A = v[0], D = v[1], B = v[2], E = v[3];
        StripZonePrefix(g.XCord);
        g.XPixelSize = std::sqrt(A * A + B * B);
        g.YPixelSize = std::sqrt(D * D + E * E);
        g.CordAngle = -std::atan2(B, A);
        const double s = std::sin(g.CordAngle), c = std::cos(g.CordAngle);
        // The file gives the centre of the first pixel, not its corner, hence Width - 1. For 1001
        // × 801 pixels of size 2 without rotation, (500000, 200000) moves by 1000 east and 800
        // south to (501000, 199200).
        const double halfW = (g.Width - 1) / 2.0, halfH = (g.Height - 1) / 2.0;
        const double x = g.XCord, y = g.YCord;
        g.XCord = x + c * g.XPixelSize * halfW - s * g.YPixelSize * halfH;
        g.YCord = y - s * g.XPixelSize * halfW - c * g.YPixelSize * halfH;
        // Pixel sizes in degrees fall below this limit, for example 0.0001. Both sizes are then
        // set to 0 after the message.
        if (g.XPixelSize < 0.0005 || g.YPixelSize < 0.0005) {
            FormInternalErrorMessage(FormName,
                                     QStringLiteral("ReadWorldFile: Pixel size in world file is too small!")
                                         + CrLf
                                         + "Please note that ZELK does not support geo-referenced background "
                                           "maps in geographic coordinate (e.g. WGS84)");
            g.XPixelSize = 0;
            g.YPixelSize = 0;
        }
    } catch (const std::exception&) {
        ErrorMessage(sFile + CrLf + s_WorldFileError, QString(), 0);
        g.XPixelSize = 0;
        g.YPixelSize = 0;
    }
}

TProposal Proposals() {
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    TProposal p;
    p.ExistingOffset = cs.RealWorldOfsX != 0;
    // The offset proposed is the raster centre rounded to whole thousands: 512345.6 gives 512000.
    p.EastingOffset = QString::number(int64_t(std::nearbyint(Georef.XCord / 1000)) * 1000);
    p.NorthingOffset = QString::number(int64_t(std::nearbyint(Georef.YCord / 1000)) * 1000);
    p.Angle = FloatToTrimmedStr(Georef.CordAngle * 180 / Pi, 2, 8);
    p.MapScale = cs.MapScale;
    p.ExistingOffsetText = "(" + QString::number(cs.RealWorldOfsX) + " / " + QString::number(cs.RealWorldOfsY)
        + " / " + FloatToFixedStr(cs.RealWorldAngle, 2) + ")";
    p.TransformEnabled = cs.IsRealWorldAndGridDefined();
    return p;
}

// Places the raster without changing its grid: centre in paper millimetres, pixel size scaled to
// the map, and one angle for both axes. MapScale must not be 0.
void PrepareBackgroundMapParameterString(QString& ps) {
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    const TPoint m = RealWorld2Zelk(cs, Georef.XCord, Georef.YCord);
    SetFloatField(ps, 'x', m.x / MapUnitsPerMm, 6);
    SetFloatField(ps, 'y', m.y / MapUnitsPerMm, 6);
    // The world file's pixel size is in grid units; the paper's millimetres
    // follow from ground metres.
    const double unit = CooSys::GetGridUnitLength(cs.GridZone);
    // Ground metres divided by the scale, times 1000, are millimetres on paper: a pixel of 2 m at
    // 1:10000 becomes 0.2.
    SetFloatField(ps, 'u', Georef.XPixelSize * unit / cs.MapScale * 1000, 10);
    SetFloatField(ps, 'v', Georef.YPixelSize * unit / cs.MapScale * 1000, 10);
    const double angle = cs.RealWorldAngle - Georef.CordAngle * 180 / Pi;
    SetFloatField(ps, 'a', angle, 8);
    SetFloatField(ps, 'b', angle, 8);
}

// Places a raster whose coordinates are in another grid zone. The four corners are transformed
// into the map's zone, and a least-squares fit from pixels to map units then gives separate angles
// and pixel sizes for the two axes. On failure it reports the error and returns false with ps
// untouched.
bool PrepareBackgroundMapParameterStringTransformation(QString& ps) {
    try {
        const TGeoreference& g = Georef;
        const TScaleAndCooSystem& cs = CurrentScaleCs();
        const double c = std::cos(g.CordAngle), s = std::sin(g.CordAngle);
        const double hx = g.XPixelSize * g.Width / 2, hy = g.YPixelSize * g.Height / 2;
        // Order is top left, top right, bottom right, bottom left, and px and py below must follow
        // it. The half extents use the full Width and Height, so these are outer corners and not
        // pixel centres.
        const double corners[4][2] = {
            {g.XCord - c * hx + s * hy, g.YCord + s * hx + c * hy},
            {g.XCord + c * hx + s * hy, g.YCord - s * hx + c * hy},
            {g.XCord + c * hx - s * hy, g.YCord - s * hx - c * hy},
            {g.XCord - c * hx - s * hy, g.YCord + s * hx - c * hy},
        };
        const double W = g.Width, H = g.Height;
        // Rows count downwards while map y grows upwards, so pixel y is negative here and the fit
        // contains no mirroring.
        const double px[4] = {0, W, W, 0}, py[4] = {0, 0, -H, -H};
        double X[4], Y[4];
        for (int k = 0; k < 4; ++k) {
            TFPoint from{corners[k][0], corners[k][1], 0, 0};
            TFPoint to;
            if (!TheCooTransformation().CalculateGeographicTransformation(from, g.GridZoneBackgroundMap, to,
                                                                           cs.GridZone))
                throw std::runtime_error("corner not transformed");
            const TPoint m = RealWorld2Zelk(cs, to.x, to.y);
            X[k] = m.x;
            Y[k] = m.y;
        }
        double mx = 0, my = 0, mpx = 0, mpy = 0;
        for (int k = 0; k < 4; ++k) {
            mx += X[k] / 4;
            my += Y[k] / 4;
            mpx += px[k] / 4;
            mpy += py[k] / 4;
        }
        // The corners farthest apart in pixels give the turn taken out before the fit.
        int first = 0, second = 0;
        // Starting below 0 lets the first pair count. As only a greater distance replaces it, the
        // diagonal from top left to bottom right wins over the equal one found later.
        double farthest = -1;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const double d = (px[j] - px[i]) * (px[j] - px[i]) + (py[j] - py[i]) * (py[j] - py[i]);
                if (d > farthest) {
                    farthest = d;
                    first = i;
                    second = j;
                }
            }
        // Turning the map corners by delta brings them almost parallel to the pixel axes. The
        // arctangents below, which cover only -90 to 90 degrees, then see a small remainder; a
        // raster turned by 120 degrees would otherwise come out as -60.
        const double delta = std::atan2(py[second] - py[first], px[second] - px[first])
            - std::atan2(Y[second] - Y[first], X[second] - X[first]);
        double Sxx = 0, Syy = 0, Sxy = 0, Sxu = 0, Sxv = 0, Syu = 0, Syv = 0;
        for (int k = 0; k < 4; ++k) {
            const double dx = px[k] - mpx, dy = py[k] - mpy;
            const double u = std::nearbyint(std::cos(delta) * (X[k] - mx) - std::sin(delta) * (Y[k] - my));
            const double v = std::nearbyint(std::sin(delta) * (X[k] - mx) + std::cos(delta) * (Y[k] - my));
            Sxx += dx * dx;
            Syy += dy * dy;
            Sxy += dx * dy;
            Sxu += dx * u;
            Sxv += dx * v;
            Syu += dy * u;
            Syv += dy * v;
        }
        const double det = Sxx * Syy - Sxy * Sxy;
        double ax = 0, ay = 0, sx = 0, sy = 0;
        if (det != 0) {
            // Solves the normal equations for u = a11·dx + a12·dy and v = a21·dx + a22·dy. No
            // constant term is needed, since both point sets are taken relative to their means.
            const double a11 = (Syy * Sxu - Sxy * Syu) / det, a12 = (Sxx * Syu - Sxy * Sxu) / det;
            const double a21 = (Syy * Sxv - Sxy * Syv) / det, a22 = (Sxx * Syv - Sxy * Sxv) / det;
            // Subtracting delta puts back the turn removed before the fit: for a raster turned by
            // 30 degrees delta is -30, and a remainder of 0 gives 30.
            ax = std::atan(a21 / a11) - delta;
            ay = -std::atan(a12 / a22) - delta;
            sx = std::sqrt(a11 * a11 + a21 * a21);
            sy = std::sqrt(a12 * a12 + a22 * a22);
        }
        const double fields[] = {std::nearbyint(mx) / MapUnitsPerMm, std::nearbyint(my) / MapUnitsPerMm,
                                 ax * 180 / Pi, ay * 180 / Pi, sx / MapUnitsPerMm, sy / MapUnitsPerMm};
        for (const double f : fields)
            if (!std::isfinite(f))
                throw std::runtime_error("no finite placement");
        // All fields or none: a half-placed raster is worse than none.
        SetFloatField(ps, 'x', fields[0], 6);
        SetFloatField(ps, 'y', fields[1], 6);
        SetFloatField(ps, 'a', fields[2], 8);
        SetFloatField(ps, 'b', fields[3], 8);
        SetFloatField(ps, 'u', fields[4], 10);
        SetFloatField(ps, 'v', fields[5], 10);
        SetStrField(ps, 's', QStringLiteral("1"));
        return true;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(FormName, QStringLiteral("PrepareBackgroundMapParameterStringTransformation"),
                                 QString::fromUtf8(e.what()));
        return false;
    }
}

// Writes the position fields into the parameter string, asking through the dialog hook only when
// ShouldAsk says so. Returns false when no dialog is installed, on Cancel or when the
// transformation fails; ps is then unchanged.
bool Command(QString& BackgroundMapParameterString, int32_t wmsLayerX, int32_t wmsLayerY) {
    QString& ps = BackgroundMapParameterString;
    if (!ShouldAsk(ps)) {
        if (DoTransformBackgroundMap) {
            if (!PrepareBackgroundMapParameterStringTransformation(ps))
                return false;
        } else {
            PrepareBackgroundMapParameterString(ps);
        }
        SwitchRealWorldOn();
        return true;
    }
    // The WMS layer position replaces the centre only after ShouldAsk has judged the earlier one,
    // and in time for the proposals and the placement.
    if (wmsLayerX != 0 || wmsLayerY != 0) {
        Georef.XCord = wmsLayerX;
        Georef.YCord = wmsLayerY;
    }
    // Temporary rasters are placed with the current settings, without a dialog and without
    // switching real-world coordinates on.
    if (IsTemporaryRaster(GetFirstField(ps))) {
        PrepareBackgroundMapParameterString(ps);
        return true;
    }
    if (!GeorefRasterDlgHook)
        return false;
    const TProposal proposal = Proposals();
    TAnswer answer;
    if (!GeorefRasterDlgHook(proposal, answer))
        return false;
    switch (answer.Choice) {
    case TChoice::NewOffset:
        ApplyNewOffset(CurrentScaleCs(), answer);
        PrepareBackgroundMapParameterString(ps);
        break;
    case TChoice::ExistingOffset:
        PrepareBackgroundMapParameterString(ps);
        break;
    case TChoice::Transform:
        // The flag outlasts this call: while it is set, a later raster that needs no question is
        // transformed too, from the zone in GridZoneBackgroundMap.
        DoTransformBackgroundMap = true;
        Georef.GridZoneBackgroundMap = answer.GridZoneBackgroundMap;
        if (!PrepareBackgroundMapParameterStringTransformation(ps))
            return false;
        break;
    }
    // Comes after ApplyNewOffset, so the new offsets, angle and scale are in place when the
    // settings are saved.
    SwitchRealWorldOn();
    return true;
}

}
