/*
 * Holds the logic behind the export panel: which formats a document offers, how the panel's values
 * are read from and stored in the document's parameter strings, how they are checked, and how an
 * export is carried out. LoadDataFromParameterStrings fills the panel values, Check validates them
 * and copies them into the export globals and the run, and DoUsualExport stores them, settles the
 * file name and calls the writer registered for the format. The steps communicate through these
 * globals as well as through arguments, so Check has to succeed before DoUsualExport. Dialogs,
 * checks and writers from elsewhere are reached through hook tables and the writer map.
 */
#include "exchange/ExpGlobal.h"
#include "document/KmdFeatures.h"
#include "exchange/HalftoneScreen.h"

#include <cmath>
#include <QFileInfo>

#include "background/BackgroundMapOptions.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "exchange/ExpKml.h"
#include "exchange/Export.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "symbols/CrtFile.h"

namespace ExpGlobal {

namespace {

// The Part's texts; the rows point at the interface strings so a language
// change shows at once.
const TFormatInfo FormatTable[] = {
    {efPdf, "PDF", &s_PdfFormat, ".pdf", &s_ExportPdf, "PDF (*.pdf)", 1144},
    {efEps, "EPS", &s_EpsFormat, ".eps", &s_ExportEps, "EPS (*.eps)", 1137},
    {efSvg, "SVG", &s_SvgFormat, ".svg", &s_ExportSvg, "SVG (*.svg)", 1146},
    {efTiff, "TIFF", &s_TiffFormat, ".tif", &s_ExportTiff, "TIFF (*.tif)", 1147},
    {efBmp, "BMP", &s_BmpFormat, ".bmp", &s_ExportBMP, "BMP (*.bmp)", 1135},
    {efGif, "GIF", &s_GifFormat, ".gif", &s_ExportGif, "GIF (*.gif)", 1138},
    {efJpeg, "JPEG", &s_JpegFormat, ".jpg", &s_ExportJpg, "JPG (*.jpg)", 1140},
    {efDxf, "DXF", &s_DxfFormat, ".dxf", &s_ExportDXF, "DXF (*.dxf)", 1136},
    {efKml, "KML", &s_KmlFormat, ".kml", &s_KmlFormat, "KML (*.kml)", 1142},
    {efGpx, "GPX", &s_GpxFormat, ".gpx", &s_GpxFormat, "GPX (*.gpx)", 1139},
    {efKmz, "KMZ", &s_KmzFormat, ".kmz", &s_KmzFormat, "KMZ (*.kmz)", 1143},
    {efPng, "PNG", &s_PngFormat, ".png", &s_ExportPng, "PNG (*.png)", 1141},
    {efCsKmz, "KMZ", &s_CsCoursesKmz, "", nullptr, "", 1355},
};

// Ties rectangle coordinates to millimetres: 512000 units are stored as 20 mm. Being a double, it
// also keeps the divisions below from truncating.
constexpr double MapUnitsPerMm = 25600;

void Report(const char* where, const QString& detail = QString()) {
    FormInternalErrorMessage(QStringLiteral("TExpGlobalDlg"), QString::fromLatin1(where), detail);
}

// 0 stands for a document without a coordinate system, so code that divides by the scale has to
// test it first.
double MapScaleOf(const TKmd& kmd) { return kmd.ScaleCs ? kmd.ScaleCs->MapScale : 0; }
bool RealWorldOf(const TKmd& kmd) { return kmd.ScaleCs && kmd.ScaleCs->IsRealWorldCord; }

// Replaces the last suffix only: map.v2.kmd with .tif becomes map.v2.tif. The extension brings its
// own dot, and an empty one strips the suffix. Dots in folder names do no harm because QFileInfo
// looks at the file name alone.
QString WithExtension(const QString& name, const QString& extension) {
    const QFileInfo fi(name);
    const QString suffix = fi.suffix();
    if (suffix.isEmpty())
        return name + extension;
    return name.left(name.size() - suffix.size() - 1) + extension;
}

QString WithoutExtension(const QString& name) { return WithExtension(name, QString()); }

QString BareName(const QString& name) { return QFileInfo(name).fileName(); }

// The extension the format writes (compressed SVG and KML take their zipped one).
QString FormatExtension(int32_t code, bool compress) {
    if (code == efSvg && compress)
        return QStringLiteral(".svgz");
    if (code == efKml && compress)
        return QStringLiteral(".kmz");
    const TFormatInfo* f = FormatInfo(code);
    return f ? QString::fromLatin1(f->Extension) : QString();
}

// An index beyond the panel's list counts as not selected, so loops over the document's colours or
// the export's array may pass theirs unchecked.
bool IsSpotSelected(const TExpPanelValues& v, int i) {
    return i >= 0 && size_t(i) < v.SpotColorSelected.size() && v.SpotColorSelected[size_t(i)];
}

// Accepts numbers typed with thousand separators and surrounding blanks.
bool ParseNumber(const QString& text, double& value) {
    return TryTextToFloat(RemoveThousandSeparators(text).trimmed(), value);
}

// The integer check of the resolution list: 50 .. 2540 dpi.
bool CheckDpi(const QString& text, const QString& caption, int32_t& dpi) {
    int32_t value = 0;
    if (!TryTextToInt(text, value)) {
        ErrorMessage(s_NoNumber, caption, 0);
        return false;
    }
    if (value < 50 || value > 2540) {
        ErrorMessage(s_MustBetween, caption + QStringLiteral(";50;2540;dpi"), 0);
        return false;
    }
    // Assigned only after both tests, so a refused entry leaves the caller's value alone.
    dpi = value;
    return true;
}

// The settings keep the size computed from a resolution to 17 decimals; the
// panel shows at most 4 (a tenth of a millimetre) and at least 2.
QString PixelSizeShown(const QString& stored) {
    double p = 0;
    // Text that is no number is shown as stored, apart from its decimal sign, so the user can
    // correct it.
    if (!ParseNumber(stored, p))
        return PointOrCommaToDecimalSeparator(stored);
    QString text = FloatToPointStr(p, 4);
    // Counts the point plus the decimals: 10.0000 is cut to 10.00, while 0.1270 is cut to 0.127
    // and stops at the 7.
    while (text.endsWith(QLatin1Char('0')) && text.size() - text.indexOf(QLatin1Char('.')) > 3)
        text.chop(1);
    return PointOrCommaToDecimalSeparator(text);
}

// Unreadable text gives 0, which callers catch with p > 0 before dividing by it.
double PixelSize(const TExpPanelValues& v) {
    double p = 0;
    return ParseNumber(v.PixelSizeText, p) ? p : 0;
}

}  // namespace

// The result points into the static table and stays valid; an unknown code gives null, which
// callers have to test.
const TFormatInfo* FormatInfo(int32_t code) {
    for (const TFormatInfo& f : FormatTable)
        if (f.Code == code)
            return &f;
    return nullptr;
}

bool IsVectorFormat(int32_t c) { return c == efPdf || c == efEps || c == efSvg; }
bool IsRasterFormat(int32_t c) {
    return c == efTiff || c == efBmp || c == efGif || c == efJpeg || c == efKmz || c == efPng || c == efCsKmz;
}
// The formats for which DoUsualExport can write one file per spot colour, or combine the colours
// in render mode 5.
bool IsSeparableFormat(int32_t c) { return c == efPdf || c == efEps || c == efTiff; }
// The raster formats without the two KMZ kinds, in step with PagesOfFormat, which gives those no
// Tiles page.
bool IsTiledFormat(int32_t c) { return c == efTiff || c == efBmp || c == efGif || c == efJpeg || c == efPng; }

// The comparison is case-sensitive, and an unknown or empty name falls back to TIFF. The course
// KMZ cannot be reached from a name: its table row is also called KMZ, and that name means the
// ordinary one.
int32_t FormatCodeFromName(const QString& name) {
    static const std::pair<const char*, int32_t> names[] = {
        {"PDF", efPdf}, {"EPS", efEps}, {"TIFF", efTiff}, {"BMP", efBmp}, {"GIF", efGif}, {"JPEG", efJpeg},
        {"PNG", efPng}, {"DXF", efDxf}, {"KML", efKml}, {"GPX", efGpx}, {"KMZ", efKmz}, {"SVG", efSvg},
    };
    for (const auto& [n, c] : names)
        if (name == QLatin1String(n))
            return c;
    return efTiff;
}

TDocumentState DocumentStateOf(const TKmd& kmd, bool csKmzCommand) {
    TDocumentState s;
    s.ViewMode = kmd.View ? kmd.View->ViewMode : 0;
    s.HideMap = kmd.HideMap;
    s.ThematicMap = kmd.IsThematicMap;
    s.CourseSetting = KmdFeatures::IsCourseSetting(kmd);
    s.CsKmzCommand = csKmzCommand;
    return s;
}

// The order of the pushes is the order of the panel's list, and FormatIndex counts in it. An
// ordinary map in view mode 2 gets BMP, GIF, GPX, JPEG, KML, KMZ, PDF, PNG and TIFF, since draft
// removes DXF, EPS and SVG.
std::vector<int32_t> ExportFormats(const TDocumentState& s) {
    const bool draft = s.ViewMode == 2 || s.ViewMode == 3;
    std::vector<int32_t> v;
    v.push_back(efBmp);
    if (!draft && !s.HideMap && !s.ThematicMap)
        v.push_back(efDxf);
    if (!draft && !s.ThematicMap)
        v.push_back(efEps);
    v.push_back(efGif);
    if (!s.HideMap && !s.CourseSetting && !s.ThematicMap)
        v.push_back(efGpx);
    v.push_back(efJpeg);
    if (s.ViewMode != 1 && !s.HideMap && !s.ThematicMap)
        v.push_back(efKml);
    v.push_back(efKmz);
    if (s.CsKmzCommand)
        v.push_back(efCsKmz);
    v.push_back(efPdf);
    v.push_back(efPng);
    if (!draft && !s.ThematicMap)
        v.push_back(efSvg);
    v.push_back(efTiff);
    return v;
}

// Tries the remembered format, then TIFF, then settles for the first entry. An empty list gives
// -1.
int SelectFormatIndex(const std::vector<int32_t>& codes, int32_t remembered) {
    for (int32_t want : {remembered, int32_t(efTiff)})
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == want)
                return int(i);
    return codes.empty() ? -1 : 0;
}

// The position is the stored colour depth and is compared with constants such as cdHalftone, so
// entries must not be reordered. Loading accepts 0 to 6, one for each item here.
QStringList ColorDepthItems() {
    return {s_Cmyk32bit, s_FullColor24bit, s_256Colors, s_Grayscale, s_Cmyk8bit, s_BW1bit, s_HalftoneScreen};
}

QStringList TiffCompressionItems(int32_t colorDepth) {
    QStringList l{s_NoCompression, s_LZW};
    // CCITT and Fax G4 code one bit per pixel only.
    if (colorDepth == cdBW1 || colorDepth == cdHalftone)
        l << s_CCITT << s_FaxG4;
    return l;
}

// Moving from a 1-bit depth to a colour one shortens the list from four entries to two: index 3 no
// longer exists and becomes 1, LZW, while index 0 stays as chosen.
int KeepCompressionIndex(int previous, int newCount) {
    if (previous >= 0 && previous < newCount)
        return previous;
    return newCount >= 2 ? 1 : 0;
}

TPageLayout PagesOfFormat(int32_t code, bool hasSpotColors, bool realWorld) {
    TPageLayout l;
    using P = TPage;
    // Adds the pages common to the image formats behind whatever is already in the list; KMZ
    // relies on this to keep its own page first.
    auto raster = [&](bool tiles) {
        l.Pages.push_back(P::Resolution);
        // Georeferencing needs real-world coordinates, so the page is left out for a paper map.
        if (realWorld)
            l.Pages.push_back(P::GeoReference);
        l.Pages.push_back(P::AntiAliasing);
        l.Pages.push_back(P::PartOfMap);
        if (tiles)
            l.Pages.push_back(P::Tiles);
    };
    switch (code) {
    case efPdf:
        l.Pages = {P::PartOfMap, P::Scale};
        if (hasSpotColors)
            l.Pages.push_back(P::Colors);
        l.Pages.push_back(P::CompressFile);
        l.CombineVisible = true;
        l.CombineChecked = true;
        break;
    case efEps:
        l.Pages = {P::PartOfMap, P::Scale};
        if (hasSpotColors)
            l.Pages.push_back(P::Colors);
        l.CombineChecked = false;
        break;
    case efSvg:
        l.Pages = {P::PartOfMap, P::Scale, P::CompressFile};
        l.UncheckSpot = true;
        break;
    case efTiff:
        raster(true);
        if (hasSpotColors)
            l.Pages.push_back(P::Colors);
        l.Pages.push_back(P::ColorDepth);
        l.Pages.push_back(P::Compression);
        l.CombineVisible = true;
        l.TiffColorText = true;
        l.WorldFileSuffix = QStringLiteral(" (.tfw)");
        break;
    case efBmp:
    case efGif:
    case efPng:
        raster(true);
        l.WorldFileSuffix = code == efBmp ? QStringLiteral(" (.bpw)")
                          : code == efGif ? QStringLiteral(" (.gfw)") : QStringLiteral(" (.pgw)");
        break;
    case efJpeg:
        raster(true);
        l.Pages.push_back(P::JpegQuality);
        l.WorldFileSuffix = QStringLiteral(" (.jgw)");
        break;
    case efDxf:
        l.Pages = {P::Scale, P::Dxf};
        break;
    case efKml:
        l.Pages = {P::Kml, P::CompressFile};
        l.KmzCompressSuffix = true;
        break;
    case efGpx:
        l.Pages = {P::Gpx};
        break;
    case efKmz:
        l.Pages = {P::Kmz};
        raster(false);
        l.WorldFileDisabled = true;
        break;
    case efCsKmz:
        l.Pages = {P::Resolution, P::PartOfMap};
        l.FormatListDisabled = true;
        break;
    // An unknown code gets a layout without pages.
    default:
        break;
    }
    return l;
}

// ---- Settings ---------------------------------------------------------------------------------

void LoadDataFromParameterStrings(TKmd& kmd, TExpPanelValues& v) {
    // A document without settings of its own starts from the last ones saved, because
    // SaveDataToParamaterStrings keeps DefaultExportSettings up to date. This precedes the
    // reference ep, which reads the same string.
    if (kmd.ExportPar.isEmpty())
        kmd.ExportPar = DefaultExportSettings;
    const QString& ep = kmd.ExportPar;
    const double mapScale = MapScaleOf(kmd);
    const bool realWorld = RealWorldOf(kmd);

    double scale = GetFloatField(kmd.PrintPar, QLatin1Char('a'), mapScale);
    // A stored 0 is treated like a missing field: the export scale falls back to the map scale.
    if (scale == 0)
        scale = mapScale;
    GraphSys::OutputScale = scale;
    v.ExpScaleText = FloatToNumberStr(scale, 0);

    // Without the hook the part of the map is an empty rectangle.
    PartOfMapRectangle = PrintRectangleHook ? PrintRectangleHook(kmd) : LRect{};

    v.SpotColorNames.clear();
    v.SpotColorSelected.clear();
    const int spots = kmd.SpotColorList.Count();
    if (spots == 0) {
        v.Cmyk = true;
        v.SpotEnabled = false;
    } else {
        v.SpotEnabled = true;
        // The string is a list of names with a semicolon after each, as the save writes it;
        // skipping empty parts drops the piece behind the last one. Colours are matched by name,
        // so reordering the colour list keeps the choice.
        const QStringList chosen = kmd.SelectedSpotColors.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (int i = 0; i < spots; ++i) {
            const QString name = GetFirstField(kmd.SpotColorList.Strings(i));
            v.SpotColorNames << name;
            v.SpotColorSelected.push_back(chosen.contains(name));
        }
        // With a single spot colour and no stored choice there is nothing to decide, so it is
        // preselected.
        if (spots == 1 && kmd.SelectedSpotColors.isEmpty())
            v.SpotColorSelected[0] = true;
    }

    v.MapScaleText = QStringLiteral("1 : ") + FloatToNumberStr(mapScale, 0);

    // The course KMZ command overrides the stored format, which could not name that format anyway.
    const int32_t code = v.CsKmzCommand ? int32_t(efCsKmz) : FormatCodeFromName(GetFirstField(ep));
    v.FormatCodes = ExportFormats(DocumentStateOf(kmd, v.CsKmzCommand));
    v.FormatIndex = -1;
    for (size_t i = 0; i < v.FormatCodes.size(); ++i)
        if (v.FormatCodes[i] == code)
            v.FormatIndex = int(i);
    // The stored format may not be offered in the current view: DXF stored and view mode 2 now
    // shown selects the first entry, BMP.
    if (v.FormatIndex < 0 && !v.FormatCodes.empty())
        v.FormatIndex = 0;
    ExportFormat = v.Code();

    v.JpegQualityText = QString::number(GetIntField(ep, QLatin1Char('q'), 95));
    v.ResolutionText = FloatToPointStr(GetFloatField(ep, QLatin1Char('r'), 300), 0);
    v.PixelSizeText = PixelSizeShown(GetStrFieldDef(ep, QLatin1Char('i'), QStringLiteral("10.00")));

    // Resolution in dpi is the starting point. Pixel size and world file depend on real-world
    // coordinates, so their stored choices are read only for such a map.
    v.ResolutionDpiRb = true;
    v.PixelSizeRb = false;
    v.CreateWorldFile = false;
    if (realWorld) {
        v.CreateWorldFile = GetBoolField(ep, QLatin1Char('w'), true);
        if (GetBoolField(ep, QLatin1Char('g'), false)) {
            v.PixelSizeRb = true;
            v.ResolutionDpiRb = false;
        }
    }

    v.AntiAlias = GetBoolField(ep, QLatin1Char('a'), true);
    v.Combine = GetBoolField(ep, QLatin1Char('b'), false);
    v.ColorCor = GetBoolField(ep, QLatin1Char('l'), true);
    v.Spot = GetBoolField(ep, QLatin1Char('o'), false);
    v.PartOfMap = GetBoolField(ep, QLatin1Char('p'), false);
    v.Tiles = GetBoolField(ep, QLatin1Char('t'), false);
    // KML has a field of its own and starts uncompressed, while the other formats share one and
    // start compressed.
    v.CompressZip = code == efKml ? GetBoolField(ep, QLatin1Char('y'), false) : GetBoolField(ep, QLatin1Char('z'), true);

    const int32_t depth = GetIntField(ep, QLatin1Char('c'), 1);
    // A value outside the list is ignored and the panel keeps the depth it had.
    if (depth >= 0 && depth <= 6)
        v.ColorDepthIndex = depth;
    // The compression list is built for the depth now shown, so a stored CCITT
    // or Fax G4 finds its entry when the stored depth is a 1-bit one.
    v.CompressionCount = int(TiffCompressionItems(v.ColorDepthIndex).size());
    // Maps the stored compression number to the list position; the table of codes in
    // SaveDataToParamaterStrings is the inverse and must change together with it. -1 leaves
    // nothing selected when the list for this depth lacks the entry.
    switch (GetIntField(kmd.TiffPar, QLatin1Char('c'), 5)) {
    case 1: v.CompressionIndex = 0; break;
    case 5: v.CompressionIndex = 1; break;
    case 2: v.CompressionIndex = v.CompressionCount > 2 ? 2 : -1; break;
    case 4: v.CompressionIndex = v.CompressionCount > 3 ? 3 : -1; break;
    default: break;
    }

    // Kept apart from the panel's resolution text: vector formats take their resolution from here
    // when saving, and PDF does so in the halftone check.
    RasterDpi = GetIntField(ep, QLatin1Char('r'), 300);

    const QString& kml = kmd.KmlExportPar;
    v.KmlName = GetFirstField(kml);
    if (v.KmlName.isEmpty())
        v.KmlName = QStringLiteral("Name");
    v.KmlScreenOverlayName = GetStrFieldDef(kml, QLatin1Char('s'), QStringLiteral("ZELK Logo"));
    v.KmlScreenOverlayIconUrl = GetStrField(kml, QLatin1Char('u'));
    v.KmlPlacemarkDefaultName = GetStrFieldDef(kml, QLatin1Char('p'), QStringLiteral("Placemark name"));
    v.KmlDefaultIconForPointObjects = GetStrField(kml, QLatin1Char('h'));
    v.KmlAltitudeMode = GetStrFieldDef(kml, QLatin1Char('a'), QStringLiteral("clampToGround"));
    v.KmlRange = GetIntField(kml, QLatin1Char('r'), 3000);
    v.KmlHeight = GetIntField(kml, QLatin1Char('z'), 0);
    // The view centre is worked out only when KML was the last format; otherwise the camera fields
    // start at zero.
    if (GetFirstField(ep) != QLatin1String("KML")) {
        v.KmlLookAtLongitude = QStringLiteral("0");
        v.KmlLookAtLatitude = QStringLiteral("0");
    } else {
        // The camera of the export: the centre of the current view.
        double lat = 0, lon = 0;
        ExpKml::GoogleCoords(kmd, lat, lon);
        v.KmlLookAtLongitude = FloatToPointStr(lon, 6);
        v.KmlLookAtLatitude = FloatToPointStr(lat, 6);
    }

    const QString& gpx = kmd.GpxExportPar;
    v.GpxDescription = GetFirstField(gpx);
    v.GpxAuthor = GetStrField(gpx, QLatin1Char('a'));
    v.GpxKeywords = GetStrField(gpx, QLatin1Char('k'));
    v.GpxRoutes = GetBoolField(gpx, QLatin1Char('r'), true);

    const QString& kmz = kmd.KmzExportPar;
    v.KmzName = GetFirstField(kmz);
    const int32_t t = GetIntField(kmz, QLatin1Char('t'), 0);
    // Values outside 0 to 2 become -1, no choice, and the save then leaves the field out.
    v.KmzTiles = t >= 0 && t <= 2 ? t : -1;
    v.KmzOpacityText = QString::number(GetIntField(kmz, QLatin1Char('o'), 100));

    const QString& dxf = kmd.DxfExportPar;
    v.AnsiToUnicode = GetBoolField(dxf, QLatin1Char('o'), false);
    v.SelSym = GetBoolField(dxf, QLatin1Char('s'), false);
    v.DxfAddSymbolDescription = GetBoolField(dxf, QLatin1Char('l'), false);
    CrtFile::ClearCrtArray();
    v.CrtIndex = 0;
    v.DxfExportCurves = GetBoolField(dxf, QLatin1Char('e'), false);
    // Real-world DXF coordinates need a map that has them, whatever the string says. Paper
    // coordinates are the exact opposite, so one of the two is on.
    v.RealWorld = realWorld && GetBoolField(dxf, QLatin1Char('c'), true);
    v.PaperCoor = !v.RealWorld;
}

void SaveDataToParamaterStrings(TKmd& kmd, TExpPanelValues& v, TExpRun& run) {
    try {
        const int32_t code = v.Code();
        const double mapScale = MapScaleOf(kmd);
        const bool realWorld = RealWorldOf(kmd);
        // Vector formats do not go through the dpi check in Check, so the run receives its
        // resolution here.
        if (IsVectorFormat(code))
            run.Resolution = RasterDpi;

        // Edits a copy of the print settings, so fields not touched here survive, unlike the
        // export string below, which is built anew.
        QString print = kmd.PrintPar;
        SetFloatField(print, QLatin1Char('a'), GraphSys::OutputScale, 2);
        SetFloatField(print, QLatin1Char('L'), PartOfMapRectangle.x1 / MapUnitsPerMm, 6);
        SetFloatField(print, QLatin1Char('B'), PartOfMapRectangle.y1 / MapUnitsPerMm, 6);
        SetFloatField(print, QLatin1Char('R'), PartOfMapRectangle.x2 / MapUnitsPerMm, 6);
        SetFloatField(print, QLatin1Char('T'), PartOfMapRectangle.y2 / MapUnitsPerMm, 6);
        kmd.PrintPar = print;
        kmd.SavePStringType(print, 1026);

        QString pixel = DecimalSeparatorToPoint(v.PixelSizeText);
        // With dpi chosen and a world file wanted, the pixel size is derived from the resolution:
        // 300 dpi at 1 : 10000 gives 25.4 / 300 * 10000 / 1000 = 0.8467 m on the ground. The 17
        // decimals keep the rounding error out of the georeference.
        if (v.ResolutionDpiRb && v.CreateWorldFile && realWorld && run.Resolution > 0)
            pixel = FloatToPointStr(25.4 / run.Resolution * mapScale / 1000, 17);

        const TFormatInfo* f = FormatInfo(code);
        // Starts empty, so a field that is not set below disappears from the document's settings.
        QString ep;
        SetFirstField(ep, f ? QString::fromLatin1(f->Name) : QString());
        // Reads the global that Check has set, not the panel value, so Check must come first for
        // the current choice to be stored.
        SetBoolField(ep, QLatin1Char('a'), ExportAntiAliasing);
        SetBoolField(ep, QLatin1Char('b'), v.Combine);
        SetBoolField(ep, QLatin1Char('l'), v.ColorCor);
        SetIntField(ep, QLatin1Char('c'), v.ColorDepthIndex);
        SetBoolField(ep, QLatin1Char('o'), v.Spot);
        SetBoolField(ep, QLatin1Char('p'), v.PartOfMap);
        SetIntField(ep, QLatin1Char('r'), run.Resolution);
        SetBoolField(ep, QLatin1Char('t'), v.Tiles);
        SetStrField(ep, QLatin1Char('i'), pixel);
        SetBoolField(ep, QLatin1Char('g'), v.PixelSizeRb);
        SetBoolField(ep, QLatin1Char('w'), v.CreateWorldFile);
        double quality = 0;
        ParseNumber(v.JpegQualityText, quality);
        SetIntField(ep, QLatin1Char('q'), int32_t(std::nearbyint(quality)));
        // KML and the other formats keep two separate compress choices.
        if (code == efKml) {
            // The other formats' choice stays as the string held it.
            SetBoolField(ep, QLatin1Char('y'), v.CompressZip);
            // The field is carried over only if it was there, so a document that has never stored
            // it keeps the default of the load.
            if (HasField(kmd.ExportPar, QLatin1Char('z')))
                SetBoolField(ep, QLatin1Char('z'), GetBoolField(kmd.ExportPar, QLatin1Char('z'), true));
        } else {
            SetBoolField(ep, QLatin1Char('z'), v.CompressZip);
            if (HasField(kmd.ExportPar, QLatin1Char('y')))
                SetBoolField(ep, QLatin1Char('y'), GetBoolField(kmd.ExportPar, QLatin1Char('y'), false));
        }
        kmd.ExportPar = ep;
        kmd.SavePStringType(ep, 1035);

        QString spots;
        for (int i = 0; i < int(v.SpotColorNames.size()); ++i)
            if (IsSpotSelected(v, i))
                spots += v.SpotColorNames[i] + QLatin1Char(';');
        // Stored for every format, so the choice of colours survives an export that makes no use
        // of it.
        kmd.SelectedSpotColors = spots;
        kmd.SavePStringType(spots, 1041);

        switch (code) {
        case efTiff: {
            // In the order of TiffCompressionItems: none, LZW, CCITT, Fax G4.
            static const char* const codes[] = {"\tc1", "\tc5", "\tc2", "\tc4"};
            const int i = v.CompressionIndex;
            // Without a choice the string becomes empty, and the next load reads that as its
            // default 5, LZW.
            kmd.TiffPar = i >= 0 && i < 4 ? QString::fromLatin1(codes[i]) : QString();
            kmd.SavePStringType(kmd.TiffPar, 1032);
            break;
        }
        case efDxf: {
            QString d;
            SetBoolField(d, QLatin1Char('o'), v.AnsiToUnicode);
            SetBoolField(d, QLatin1Char('s'), v.SelSym);
            SetBoolField(d, QLatin1Char('l'), v.DxfAddSymbolDescription);
            SetBoolField(d, QLatin1Char('e'), v.DxfExportCurves);
            SetBoolField(d, QLatin1Char('c'), v.RealWorld);
            kmd.DxfExportPar = d;
            kmd.SavePStringType(d, 1070);
            break;
        }
        case efKml: {
            QString k;
            SetFirstField(k, v.KmlName);
            SetStrField(k, QLatin1Char('s'), v.KmlScreenOverlayName);
            SetStrField(k, QLatin1Char('u'), v.KmlScreenOverlayIconUrl);
            SetStrField(k, QLatin1Char('p'), v.KmlPlacemarkDefaultName);
            SetStrField(k, QLatin1Char('h'), v.KmlDefaultIconForPointObjects);
            // An empty altitude mode is replaced by the same default the load uses.
            SetStrField(k, QLatin1Char('a'), v.KmlAltitudeMode.isEmpty() ? QStringLiteral("clampToGround")
                                                                         : v.KmlAltitudeMode);
            SetIntField(k, QLatin1Char('r'), v.KmlRange);
            SetIntField(k, QLatin1Char('z'), v.KmlHeight);
            kmd.KmlExportPar = k;
            kmd.SavePStringType(k, 1051);
            break;
        }
        case efGpx: {
            QString g;
            SetFirstField(g, v.GpxDescription);
            SetStrField(g, QLatin1Char('a'), v.GpxAuthor);
            SetStrField(g, QLatin1Char('k'), v.GpxKeywords);
            SetBoolField(g, QLatin1Char('r'), v.GpxRoutes);
            kmd.GpxExportPar = g;
            kmd.SavePStringType(g, 1050);
            break;
        }
        case efKmz:
        case efCsKmz: {
            QString k;
            SetFirstField(k, v.KmzName.trimmed());
            // No tile choice writes no field; WriterArgs then reads the missing field as 0, no
            // tiles.
            if (v.KmzTiles >= 0 && v.KmzTiles <= 2)
                SetIntField(k, QLatin1Char('t'), v.KmzTiles);
            // The second tile choice fixes the tile size at 1024 by 1024 for the document. The
            // other choices leave its tile settings as they were.
            if (v.KmzTiles == 1) {
                kmd.TilesPar = QStringLiteral("\tw1024\th1024");
                kmd.SavePStringType(kmd.TilesPar, 1033);
            }
            int32_t opacity = 100;
            TryTextToInt(v.KmzOpacityText, opacity);
            SetIntField(k, QLatin1Char('o'), opacity);
            kmd.KmzExportPar = k;
            kmd.SavePStringType(k, 1056);
            break;
        }
        default:
            break;
        }
        // Makes this export the starting point for documents that have no export settings yet. It
        // comes last, so a save that failed midway does not spread.
        DefaultExportSettings = ep;
    } catch (const std::exception& e) {
        Report("SaveDataToParamaterStrings()", QString::fromUtf8(e.what()));
    }
}

// ---- Checks -----------------------------------------------------------------------------------

TCheckHooks& CheckHooks() {
    // A static inside the function is created on first use, so hooks can be set from other
    // translation units' start-up code. Entries may be empty and are tested before each call.
    static TCheckHooks hooks;
    return hooks;
}

LRect EntireMapRectangle(TKmd& kmd) {
    LRect rc{};
    // rc was zeroed before the call, so it holds a defined rectangle whatever the extent function
    // fills in.
    BackgroundMapOptions::BackgroundMapExtent(kmd, rc);
    return rc;
}

bool CheckHalftoneFreq(TKmd& kmd, TExpPanelValues& v, TExpRun& run) {
    try {
        if (v.Code() == efPdf) {
            const auto& exists = CheckHooks().RasterModeExists;
            // A PDF without raster output has no pixels to build a screen from, so no limit
            // applies.
            if (!exists || !exists())
                return true;
            run.Resolution = RasterDpi;
        }
        double d = run.Resolution;
        if (v.PixelSizeRb) {
            const double p = PixelSize(v);
            // Turns metres on the ground per pixel into dpi at the map scale: 1 m at 1 : 10000 is
            // 0.0254 / 1 * 10000 = 254 dpi.
            d = p > 0 ? std::nearbyint(0.0254 / p * MapScaleOf(kmd)) : 0;
        }
        // Bounded by both lists, since the document's colours and the names loaded into the panel
        // are separate.
        for (int i = 0; i < kmd.SpotColorList.Count() && i < int(v.SpotColorNames.size()); ++i) {
            if (!IsSpotSelected(v, i))
                continue;
            const QString& s = kmd.SpotColorList.Strings(i);
            // A frequency passes when one screen period, d / f, is 2 to 256 pixels. At 300 dpi
            // that allows about 1.2 to 150 lpi, both limits included.
            const double f = HalftoneScreen::ScreenFrequencyLpi(GetIntField(s, QLatin1Char('f'), 0));
            // The box names the colour, its frequency and the range the resolution allows.
            const QString range = QStringLiteral("\n%1 lpi, %2 dpi: %3 - %4 lpi")
                                      .arg(f, 0, 'f', 1)
                                      .arg(d, 0, 'f', 0)
                                      .arg(d / 256, 0, 'f', 1)
                                      .arg(d / 2, 0, 'f', 1);
            if (f < d / 256) {
                ErrorMessage(MergeMessageParts(s_HalftoneFreqTooLow, GetFirstField(s)) + range, QString(), 0, false);
                return false;
            }
            if (f > d / 2) {
                ErrorMessage(MergeMessageParts(s_HalftoneFreqTooHigh, GetFirstField(s)) + range, QString(), 0, false);
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        Report("CheckHalftoneFreq", QString::fromUtf8(e.what()));
        return false;
    }
}

bool CheckHalftoneScreen(TKmd& kmd, TExpPanelValues& v, TExpRun& run) {
    if (v.ColorDepthIndex != cdHalftone)
        return true;
    // A halftone screen is made from separate spot colours, so this depth is refused without them
    // before any frequency is looked at.
    if (!v.Spot) {
        ErrorMessage(s_HalftoneForSpotColorsOnly, QString(), 0);
        return false;
    }
    return CheckHalftoneFreq(kmd, v, run);
}

bool Check(TKmd& kmd, TExpPanelValues& v, TExpRun& run, bool DoCheckHiddenSymbol, bool IsExportButton) {
    // On a refusal this may name the control to focus; clearing it first keeps the name from an
    // earlier check from steering the focus.
    v.FocusControl.clear();
    const int32_t code = v.Code();
    const TCheckHooks& hooks = CheckHooks();
    // A hook that has not been set counts as passed, here and for the raster check below.
    if (DoCheckHiddenSymbol && hooks.CheckHiddenSymbolsBeforeOutput && !hooks.CheckHiddenSymbolsBeforeOutput())
        return false;
    if (IsVectorFormat(code)) {
        if (IsExportButton && hooks.RasterCheck && !hooks.RasterCheck()) {
            if (code == efPdf)
                v.FocusControl = QStringLiteral("ExpFormatB");
            return false;
        }
        int32_t scale = 0;
        if (TryTextToInt(v.ExpScaleText, scale) && scale == 0) {
            InternalErrorMessage(QStringLiteral("TExpGlobalDlg.Check: Invalid export scale!"));
            v.FocusControl = QStringLiteral("ExpScaleB");
            return false;
        }
    }
    if (IsRasterFormat(code)) {
        if (v.ResolutionDpiRb) {
            int32_t dpi = 0;
            if (!CheckDpi(v.ResolutionText, s_Resolution, dpi)) {
                v.FocusControl = QStringLiteral("ResolutionDpiB");
                return false;
            }
            // Set only in dpi mode. With a pixel size chosen, DoUsualExport derives the resolution
            // from that size instead.
            run.Resolution = dpi;
        }
        if (v.PixelSizeRb) {
            double p = 0;
            if (!ParseNumber(v.PixelSizeText, p)) {
                ErrorMessage(s_NoNumber, RemoveTrailingColon(s_PixelSize), 0);
                v.FocusControl = QStringLiteral("PixelSizeB");
                return false;
            }
            // Zero has to be refused because the size later divides 0.0254.
            if (p <= 0) {
                ErrorMessage(s_MustPositive, RemoveTrailingColon(s_PixelSize), 0);
                v.FocusControl = QStringLiteral("PixelSizeB");
                return false;
            }
        }
        if (code == efJpeg) {
            double q = 0;
            if (!ParseNumber(v.JpegQualityText, q)) {
                ErrorMessage(s_NoNumber, s_Quality, 0);
                v.FocusControl = QStringLiteral("JpegQualityE");
                return false;
            }
            if (q < 0 || q > 100) {
                ErrorMessage(s_MustBetween, s_Quality + QStringLiteral(";0;100"), 0);
                v.FocusControl = QStringLiteral("JpegQualityE");
                return false;
            }
            // The fraction is cut off: 95.7 exports with quality 95.
            ExportJpegQuality = int32_t(q);
        }
    }
    if (code == efDxf || code == efKml || code == efGpx) {
        int32_t dpi = 0;
        // For these formats the resolution is not worth a message: a value that is missing or
        // outside 40 to 2540 quietly becomes 300.
        if (!TryTextToInt(v.ResolutionText, dpi) || dpi < 40 || dpi > 2540)
            dpi = 300;
        run.Resolution = dpi;
    }
    // If the text is not a number, OutputScale keeps the value it had from loading.
    double scale = 0;
    if (ParseNumber(v.ExpScaleText, scale))
        GraphSys::OutputScale = scale;
    // From here on the values go into the globals that the save and WriterArgs read.
    ExportRectangle = v.PartOfMap ? PartOfMapRectangle : EntireMapRectangle(kmd);
    ExportAntiAliasing = v.AntiAlias;
    ExportColorCorrection = v.ColorCor;
    if (kmd.Export)
        kmd.Export->SpotColorsExport = v.Spot;
    ExportColorDepth = v.ColorDepthIndex;
    // 0 is the ordinary rendering; the spot colour branch raises it to 2 for separate colours and
    // to 5 for combined ones.
    RenderMode = 0;
    if (v.Spot && IsSeparableFormat(code)) {
        if (IsExportButton && kmd.Export) {
            TExport& x = *kmd.Export;
            // The loop below takes its length from this array and only sets flags to true, so the
            // array is prepared anew before the current choice goes in.
            x.InitSpotColorsArray();
            int first = -1;
            for (int i = 0; i < int(x.SelectedSpotColors.size()); ++i)
                if (IsSpotSelected(v, i)) {
                    RenderMode = 2;
                    x.SelectedSpotColors[size_t(i)] = true;
                    if (first < 0)
                        first = i;
                }
            // The first selected colour becomes the current one. -1 means nothing was selected,
            // which ends the export with a message.
            x.SelectedSpotColorIndex = first;
            if (first < 0) {
                ErrorMessage(s_NoSpotColorSelected, QString(), 0);
                v.FocusControl = QStringLiteral("SpotColorsB");
                return false;
            }
            if (v.Combine)
                RenderMode = 5;
        }
        if (code == efPdf && !CheckHalftoneFreq(kmd, v, run))
            return false;
    }
    if (code == efTiff && !CheckHalftoneScreen(kmd, v, run))
        return false;
    return true;
}

// ---- Dispatcher -------------------------------------------------------------------------------

std::map<int32_t, TWriter>& Writers() {
    // Keyed by format code. The map is created at the first call, so modules such as the EPS
    // writer can register whenever they are initialised.
    static std::map<int32_t, TWriter> writers;
    return writers;
}

TDispatchHooks& DispatchHooks() {
    static TDispatchHooks hooks;
    return hooks;
}

bool ChooseExportFileName(TExpPanelValues& v, QString& sFile, bool& IsPromtShowing) {
    const int32_t code = v.Code();
    // The course KMZ asks for no name and keeps the given one unchanged.
    if (code == efCsKmz)
        return true;
    const TFormatInfo* f = FormatInfo(code);
    const bool compress = v.CompressZip;
    const QString extension = FormatExtension(code, compress);
    QString chosen = WithExtension(sFile, extension);
    // Remembered before the dialog changes chosen, to find out afterwards whether the user kept
    // the suggested name.
    QString proposal = chosen;
    if (IsPromtShowing) {
        const TDispatchHooks& h = DispatchHooks();
        QString title = f && f->Title ? *f->Title : QString();
        QString filter = f ? QString::fromLatin1(f->Filter) : QString();
        // The table lists the uncompressed type, so the dialog's filter is replaced to agree with
        // the extension proposed.
        if (code == efSvg && compress)
            filter = QStringLiteral("SVG (*.svgz)");
        if (code == efKml && compress) {
            title = s_KmzFormat;
            filter = QStringLiteral("KMZ (*.kmz)");
        }
        const QString mask = QStringLiteral("*") + extension;
        // A missing dialog counts like a cancelled one: no export goes ahead without a confirmed
        // name.
        if (!h.SaveFileDialog || !h.SaveFileDialog(title, filter, mask, chosen))
            return false;
    }
    // The SVG writer writes beside and makes the .svgz itself.
    if (code == efSvg && compress) {
        chosen = WithExtension(chosen, QStringLiteral(".tmp"));
        // Both names change, since otherwise the comparison below would see a difference the user
        // did not make.
        proposal = WithExtension(proposal, QStringLiteral(".tmp"));
    }
    // The flag belongs to the caller: keeping the suggested name switches the dialog off for the
    // remaining colours of a series, while a changed name lets it appear again. Only the file name
    // counts, not the folder.
    if (BareName(chosen) == BareName(proposal))
        IsPromtShowing = false;
    sFile = chosen;
    if (DispatchHooks().SetExportFolder)
        DispatchHooks().SetExportFolder(sFile);
    return true;
}

namespace {

// The name the recently-exported list shows for a written file.
QString ListedName(int32_t code, bool compress, const QString& sFile) {
    if (code == efKml && compress)
        return WithExtension(sFile, QStringLiteral(".kmz"));
    // sFile still carries .tmp here, a name the user never chose and would not find.
    if (code == efSvg && compress)
        return WithExtension(sFile, QStringLiteral(".svgz"));
    return sFile;
}

// The arguments of the writer table's row for code.
TWriterArgs WriterArgs(TKmd& kmd, const TExpPanelValues& v, const TExpRun& run, const QString& sFile) {
    // Collects values from the export globals, the run, the panel and the saved parameter strings.
    // It must therefore run after Check and SaveDataToParamaterStrings, and after ExportRectangle
    // and the selected colour are settled.
    TWriterArgs a;
    a.Code = v.Code();
    a.Rect = ExportRectangle;
    a.FileName = sFile;
    // A chosen pixel size uses the unrounded georeferenced resolution, so that pixels keep their
    // exact ground size. The course KMZ has no such page and keeps the dpi.
    a.Resolution = v.PixelSizeRb && a.Code != efCsKmz ? run.GeorefResolution : double(run.Resolution);
    a.ColorDepth = ExportColorDepth;
    a.AntiAliasing = ExportAntiAliasing;
    a.ColorCorrection = ExportColorCorrection;
    a.Progress = true;
    a.JpegQuality = ExportJpegQuality;
    // Taken from the string just saved, not from the panel.
    a.WorldFile = GetBoolField(kmd.ExportPar, QLatin1Char('w'), true);
    a.Compress = v.CompressZip;
    a.Tiles = GetIntField(kmd.KmzExportPar, QLatin1Char('t'), 0) > 0;
    a.Opacity = GetIntField(kmd.KmzExportPar, QLatin1Char('o'), 100);
    a.Mode = 0;
    a.RenderMode = RenderMode;
    a.SelectedSpotColorIndex = kmd.Export ? kmd.Export->SelectedSpotColorIndex : -1;
    a.ConvertOemToUnicode = v.AnsiToUnicode;
    a.IsExportingOnlySelectedSymbole = v.SelSym;
    a.AddSymbolDescription = v.DxfAddSymbolDescription;
    a.CrtOption = v.CrtIndex;
    a.ExportAsSplines = v.DxfExportCurves;
    a.IsRealWorld = v.RealWorld;
    // The course KMZ has no anti-aliasing page, so its images get both settings regardless of the
    // values left from another format.
    if (a.Code == efCsKmz) {
        a.AntiAliasing = a.ColorCorrection = true;
    }
    return a;
}

// Runs the writer of the format; a format whose writer is not built says so.
bool RunWriter(const TWriterArgs& a) {
    auto it = Writers().find(a.Code);
    if (it == Writers().end() || !it->second) {
        const TFormatInfo* f = FormatInfo(a.Code);
        ErrorMessage((f && f->Entry ? *f->Entry : QString()) + QStringLiteral(": this export is not available yet."),
                     QString(), 0, false);
        return false;
    }
    return it->second(a);
}

bool RunTiles(const TWriterArgs& a) {
    // Tiling is reached through a hook and receives only rectangle, name and resolution; its other
    // settings have to be in the globals already.
    if (!ExportTilesHook) {
        ErrorMessage(s_Tiles + QStringLiteral(": this export is not available yet."), QString(), 0, false);
        return false;
    }
    return ExportTilesHook(a.Rect, a.FileName, a.Resolution);
}

}  // namespace

void AfterExport() {
    try {
        // The character table belongs to one export, so it is dropped before the panel closes.
        CrtFile::ClearCrtArray();
        if (DispatchHooks().ClosePanel)
            DispatchHooks().ClosePanel();
    } catch (const std::exception& e) {
        Report("AfterExport", QString::fromUtf8(e.what()));
    }
}

bool DoUsualExport(TKmd& kmd, TExpPanelValues& v, TExpRun& run, QString& sFile, bool IsPromtShowing,
                   int32_t /*expScriptI*/) {
    bool result = true;
    try {
        // Check may have left 2 or 5 here; the branches below set the mode again for the files
        // they write.
        RenderMode = 0;
        const int32_t code = v.Code();
        SaveDataToParamaterStrings(kmd, v, run);
        if (IsRasterFormat(code) && v.PixelSizeRb) {
            const double p = PixelSize(v);
            // Not rounded, unlike the dpi in the halftone check: 0.9 m at 1 : 10000 gives 282.22
            // dpi. Rounding to 282 would shift pixels on the ground across a large image.
            run.GeorefResolution = p > 0 ? 0.0254 / p * MapScaleOf(kmd) : 0;
        }
        const TDispatchHooks& h = DispatchHooks();
        // Used for an empty file name and again for each colour's name in a series.
        auto defaultName = [&h] { return h.GetExportFileName ? h.GetExportFileName(QStringLiteral(".kmd")) : QString(); };
        if (sFile.isEmpty())
            sFile = defaultName();
        // Course KMZ keeps the name as given: never let it land on the map file.
        if (code == efCsKmz && sFile.endsWith(QLatin1String(".kmd"), Qt::CaseInsensitive)) {
            Report("DoUsualExport", QStringLiteral("\r\n") + sFile);
            return false;
        }
        TExport* x = kmd.Export.get();
        // Separate files need spot colours switched on, not combined, and a format that supports
        // them. Otherwise one file is written further below.
        const bool separations = x && x->SpotColorsExport && !v.Combine && IsSeparableFormat(code);
        if (separations) {
            const bool courseSetting = KmdFeatures::IsCourseSetting(kmd);
            bool summary = false;
            QString written, previous;
            for (int i = 0; i < kmd.SpotColorList.Count(); ++i) {
                if (!IsSpotSelected(v, i))
                    continue;
                const QString n = GetFirstField(kmd.SpotColorList.Strings(i));
                if (n.isEmpty())
                    continue;
                if (courseSetting) {
                    // The first colour is inserted before the extension, and later ones replace
                    // it: race.tif becomes race.Black.tif and then race.Red.tif. Searching for the
                    // name between its dots finds the last such part and leaves the same word
                    // elsewhere in the path alone.
                    if (previous.isEmpty()) {
                        const int dot = sFile.lastIndexOf(QLatin1Char('.'));
                        if (dot >= 0)
                            sFile.insert(dot + 1, n + QLatin1Char('.'));
                    } else {
                        const int at = sFile.lastIndexOf(QLatin1Char('.') + previous + QLatin1Char('.'));
                        if (at > 0)
                            sFile = sFile.left(at) + QLatin1Char('.') + n + QStringLiteral(".tif");
                    }
                } else {
                    // Each name starts again from the default one, without the previous colour.
                    // The .tif is provisional: ChooseExportFileName replaces it with the extension
                    // of the format, so a PDF becomes map.Cyan.pdf.
                    sFile = WithoutExtension(defaultName()) + QLatin1Char('.') + n + QStringLiteral(".tif");
                    // Without a dialog the user has not seen the names, so they are listed at the
                    // end.
                    if (!IsPromtShowing)
                        summary = true;
                }
                previous = n;
                if (!ChooseExportFileName(v, sFile, IsPromtShowing))
                    break;
                // Mode, index and flags have to be set before WriterArgs copies them. Exactly one
                // flag is on, so the file holds a single colour.
                RenderMode = 2;
                x->SelectedSpotColorIndex = i;
                for (size_t j = 0; j < x->SelectedSpotColors.size(); ++j)
                    x->SelectedSpotColors[j] = int(j) == i;
                const TWriterArgs args = WriterArgs(kmd, v, run, sFile);
                const bool ok = code == efTiff && v.Tiles ? RunTiles(args) : RunWriter(args);
                // A plate that failed ends the series; it is neither listed nor offered again.
                if (!ok) {
                    result = false;
                    break;
                }
                written += QStringLiteral("\r\n") + sFile;
                RecentlyExportedDocuments::AddDoc(sFile);
            }
            // Lists only files whose writer succeeded, so it can be shorter than the selection
            // after a failure.
            if (summary && !written.isEmpty())
                InfoMessage(s_FilesExported + QStringLiteral(":") + written, QString(), 0);
            if (result)
                AfterExport();
            return result;
        }

        if (!ChooseExportFileName(v, sFile, IsPromtShowing))
            return false;
        // Settled before WriterArgs, which copies it into the arguments.
        ExportRectangle = v.PartOfMap ? PartOfMapRectangle : EntireMapRectangle(kmd);
        TWriterArgs args = WriterArgs(kmd, v, run, sFile);
        if (IsTiledFormat(code) && v.Tiles) {
            const bool ok = RunTiles(args);
            // A tiling that failed keeps the panel for another try.
            if (!ok)
                return false;
            AfterExport();
            return true;
        }
        if (x && x->SpotColorsExport && v.Combine && IsSeparableFormat(code))
            RenderMode = 5;
        // The arguments were collected before the mode could change to 5, so the copy is
        // refreshed; without this a combined export would run in mode 0.
        args.RenderMode = RenderMode;
        if (!RunWriter(args))
            result = false;
        // Only a file that was written is offered again; the course KMZ's
        // images are the archive's, which its export offers itself.
        if (result && code != efCsKmz)
            RecentlyExportedDocuments::AddDoc(ListedName(code, v.CompressZip, sFile));
        if (result)
            AfterExport();
    } catch (const std::exception& e) {
        Report("DoUsualExport", QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
    return result;
}

// Gives the map area a sheet covers around centre. The output scale enlarges it: at 1 : 10000 on a
// map of the same scale a 210 mm width reaches 105 * 25600 = 2688000 units to each side, and at 1
// : 5000 half of that.
LRect PaperSizeRectangle(double widthMm, double heightMm, double outputScale, double mapScale, TPoint centre) {
    // Without a map scale the division is impossible, so the rectangle shrinks to the centre
    // point.
    if (mapScale <= 0)
        return LRect{centre.x, centre.y, centre.x, centre.y};
    // Rounded up, so the rectangle is not smaller than the sheet. Halving first keeps the centre
    // exactly in the middle.
    const auto half = [&](double mm) { return int32_t(std::ceil(mm / 2 * MapUnitsPerMm * outputScale / mapScale)); };
    const int32_t hx = half(widthMm), hy = half(heightMm);
    return LRect{centre.x - hx, centre.y - hy, centre.x + hx, centre.y + hy};
}

}
