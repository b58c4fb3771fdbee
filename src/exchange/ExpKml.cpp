// ExpKml.cpp — KML placemarks line by line into one list, saved at once.
#include "exchange/ExpKml.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpWeb.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "geometry/AreaCalc.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "render/GraphSys.h"
#include "symbols/Config.h"

namespace ExpKml {

namespace {

// Turns the selected points, lines and areas of a map into KML text and saves it plain or zipped.
// PrintKml secures the georeference and the camera first, then PrintKmlXml writes the document
// head, lets ExpKmd walk the selection, and closes the document. One TPlacemark serves the whole
// run: its KmlObject is refilled for each object while its KmlExportFile keeps growing. The
// settings sit in the shared KmlInfo(), so LoadKmlInfo has to run before PrintKml if the map's own
// parameters are to count.
const QString KmlNamespace = QStringLiteral("http://www.opengis.net/kml/2.2");

QString KmlBlanks(int n) { return QString(n, QLatin1Char(' ')); }

// Copies the four bytes as they lie in memory, the reverse of what PlacemarkColor does with the
// Col of an image object. TCmyk must therefore keep its size and member order.
int32_t KmlPackedCmyk(const TCmyk& c) {
    int32_t v = 0;
    std::memcpy(&v, &c, 4);
    return v;
}

// The mask lets callers pass a shifted colour without cutting off the higher bytes themselves; 10
// gives "0A".
QString KmlHex2(int v) { return QStringLiteral("%1").arg(v & 255, 2, 16, QLatin1Char('0')).toUpper(); }

// Scales an opacity in percent to 0..255 and rounds up: 100 becomes 255, 50 becomes 127.5 and so
// 128. The tiny subtraction keeps a product that lands a hair above a whole number from being
// lifted to the next one.
int KmlAlphaOf(TKmd& kmd, int32_t colour) {
    return int(std::ceil(kmd.GetColorOpaque(colour) * 2.55 - 1e-9));
}

bool KmlCourseSettingOn(TKmd& kmd) { return KmdFeatures::IsCourseSetting(kmd); }

// The hook is a null pointer until the course setting installs it, so it is tested before the call
// and the answer is then false.
bool IsCourseSymbol(const TKmd& kmd, int32_t sym)
{
    return CourseSymbolHooks.IsCourseSymbol && CourseSymbolHooks.IsCourseSymbol(kmd, sym);
}

bool IsRestrictedArea(const TKmd& kmd, int32_t sym)
{
    return CourseSymbolHooks.IsRestrictedArea && CourseSymbolHooks.IsRestrictedArea(kmd, sym);
}

}  // namespace

// Built on the first call and kept until the program ends, so values set for one export are still
// there at the next.
TKmlInfo& KmlInfo() {
    static TKmlInfo info;
    return info;
}

// Assigns each setting except the camera's longitude and latitude, so that nothing else from an
// earlier export lingers in the shared KmlInfo(). The defaults repeat the initialisers of TKmlInfo
// and have to be changed together with them.
void LoadKmlInfo(TKmlInfo& info, const QString& par) {
    info.FolderName = GetFirstField(par);
    if (info.FolderName.isEmpty())
        info.FolderName = QStringLiteral("Name");
    info.ScreenOverlayName = GetStrFieldDef(par, QLatin1Char('s'), QStringLiteral("ZELK Logo"));
    info.ScreenOverlayIconUrl = GetStrField(par, QLatin1Char('u'));
    info.PlacemarkName = GetStrFieldDef(par, QLatin1Char('p'), QStringLiteral("Placemark name"));
    info.PlacemarkIconHref = GetStrField(par, QLatin1Char('h'));
    info.AltitudeMode = GetStrFieldDef(par, QLatin1Char('a'), QStringLiteral("clampToGround"));
    info.Height = GetIntField(par, QLatin1Char('z'), 0);
    info.LookAtRange = GetIntField(par, QLatin1Char('r'), 3000);
}

// Picks one representative colour for the object and puts the alpha in front of it. Image and
// layout objects carry their CMYK value themselves, graphic objects carry a colour number, and the
// rest take a colour from their symbol, chosen by symbol type.
QString PlacemarkColor(TKmd& kmd, const TZelkObject& o) {
    // This start value remains for a point symbol without colours and for an area symbol that has
    // no fill, no hatch and no colour list.
    TCmyk cmyk{0, 0, 0, 255};
    int alpha = 255;
    const TBaseSym* s = nullptr;
    if (o.Sym == symImageObject || o.Sym == symLayoutObject) {
        std::memcpy(&cmyk, &o.Col, 4);
    } else if (o.Sym == symGraphicObject) {
        kmd.GetColorInfo(o.Col, cmyk);
    } else if (!kmd.GetSymInfo(o.Sym, s) || !s) {
        // With s back at null, the restricted-area test further down is skipped for an object
        // without a usable symbol.
        s = nullptr;
        cmyk = GraphSys::InvalidSymbolColor;
    } else if (s->IsPointSymbol()) {
        if (s->nColors != 0)
            kmd.GetColorInfo(s->Colors[0], cmyk);
    } else if (s->IsLineSymbol()) {
        const auto* l = static_cast<const TLineSym*>(s);
        // A line symbol may have no main line, its width being 0; its first listed colour stands
        // in then. Without any colour the number is -1, and both lookups below receive that.
        const int32_t c = l->LineWidth > 0 ? l->LineColor : (s->nColors != 0 ? s->Colors[0] : -1);
        kmd.GetColorInfo(c, cmyk);
        alpha = KmlAlphaOf(kmd, c);
    } else if (s->IsAreaSymbol()) {
        const auto* a = static_cast<const TAreaSym*>(s);
        // Fill goes before hatch, and hatch before the plain colour list. The last case leaves
        // alpha at 255.
        if (a->FillOn) {
            kmd.GetColorInfo(a->FillColor, cmyk);
            alpha = KmlAlphaOf(kmd, a->FillColor);
        } else if (a->HatchMode > 0) {
            kmd.GetColorInfo(a->HatchColor, cmyk);
            alpha = KmlAlphaOf(kmd, a->HatchColor);
        } else if (s->nColors != 0) {
            kmd.GetColorInfo(s->Colors[0], cmyk);
        }
    }
    // Applies just where the symbol's colour has not brought its own transparency: an area at 50
    // percent keeps its 128, an opaque one drops to 127.
    if (s && s->IsAreaSymbol() && alpha == 255 && KmlCourseSettingOn(kmd) && IsRestrictedArea(kmd, o.Sym))
        alpha = 127;
    const int32_t rgb = Calc::CmykToRgb(KmlPackedCmyk(cmyk), true);
    // The bytes go out from high to low behind the alpha, which is the aabbggrr order of KML: a
    // value of 0x0000FF at alpha 255 gives FF0000FF, opaque red.
    return KmlHex2(alpha) + KmlHex2(rgb >> 16) + KmlHex2(rgb >> 8) + KmlHex2(rgb);
}

// Areas take the fixed width 4 as well, since Write puts a line style into their placemarks too.
int32_t PlacemarkWidth(TKmd& kmd, const TZelkObject& o) {
    const TBaseSym* s = nullptr;
    if (o.Otp != otLine || !kmd.GetSymInfo(o.Sym, s) || !s || !s->IsLineSymbol())
        return 4;
    const auto* l = static_cast<const TLineSym*>(s);
    // A double line counts with its double width. The division drops the remainder, so 35 gives 3,
    // and 5 gives 0, which the next line raises to 1 so that the line stays visible.
    const int32_t w = (l->DblMode != 0 ? l->DblWidth : l->LineWidth) / 10;
    return std::max(w, 1);
}

// KML wants longitude before latitude, the other way round from MapToWgs84's results. Eight
// decimals of a degree are about a millimetre on the ground. The text must hold no blank, because
// white space separates one coordinate from the next in KML.
QString TPlacemark::LonLat(const TPoint& p) {
    double lat = 0, lon = 0;
    ExpWeb::MapToWgs84(Kmd, p, lat, lon);
    return FloatToPointStr(lon, 8) + QLatin1Char(',') + FloatToPointStr(lat, 8);
}

void TPlacemark::WrPoint() {
    try {
        // An empty object has no Poly[0] to read; its placemark then stays without geometry.
        if (KmlObject.nItem == 0)
            return;
        QStringList& f = KmlExportFile;
        f << QStringLiteral("  <Point>") << QStringLiteral("    <extrude>0</extrude>");
        f << QStringLiteral("    <altitudeMode>") + ExpWeb::XmlText(KmlInfo().AltitudeMode) +
                 QStringLiteral("</altitudeMode>");
        f << QStringLiteral("    <coordinates>") + LonLat(KmlObject.Poly[0]) + QStringLiteral("</coordinates>");
        f << QStringLiteral("  </Point>");
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpKml.TPlacemark.WrPoint"), ExceptionText(e));
    }
}

// Writes each coordinate as a vertex, so curves must have been turned into points before, as Write
// does.
void TPlacemark::WrLine() {
    try {
        QStringList& f = KmlExportFile;
        f << QStringLiteral("  <LineString>") << QStringLiteral("    <extrude>0</extrude>")
          << QStringLiteral("    <tessellate>0</tessellate>") << QStringLiteral("    <coordinates>");
        for (uint32_t i = 0; i < KmlObject.nItem; ++i)
            f << KmlBlanks(6) + LonLat(KmlObject.Poly[i]);
        f << QStringLiteral("    </coordinates>") << QStringLiteral("  </LineString>");
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpKml.TPlacemark.WrLine"), ExceptionText(e));
    }
}

// Writes the outer ring first and then one inner boundary per hole. Like WrLine it expects plain
// points, and it may reverse the ring inside KmlObject, which is harmless because ExpKmd refills
// that object for the next placemark.
void TPlacemark::WrArea() {
    try {
        QStringList& f = KmlExportFile;
        const int32_t height = KmlInfo().Height;
        // A height of 20 appends ",20" to each coordinate and lifts the polygon above the ground;
        // with 0 the third value is left out and the area lies on the terrain.
        const QString heightText = height != 0 ? QLatin1Char(',') + QString::number(height) : QString();
        f << QStringLiteral("  <Polygon>") << QStringLiteral("    <extrude>1</extrude>");
        f << (height != 0 ? QStringLiteral("    <altitudeMode>relativeToGround</altitudeMode>")
                          : QStringLiteral("    <altitudeMode>clampToGround</altitudeMode>"));
        TZelkObject& o = KmlObject;
        const uint32_t outer = o.nItem == 0 ? 0 : o.HowManyPointsToHoleOrEnd(0);
        // KML expects the outer ring counter-clockwise. Fewer than three points enclose nothing
        // and have no direction to test.
        if (outer >= 3 && !AreaCalc::IsRingCcw(o.Poly, int32_t(outer), 0))
            AreaCalc::ReverseRing(o.Poly, int32_t(outer), 0);
        f << QStringLiteral("    <outerBoundaryIs>") << QStringLiteral("      <LinearRing>")
          << QStringLiteral("        <coordinates>");
        for (uint32_t i = 0; i < outer; ++i)
            f << KmlBlanks(10) + LonLat(o.Poly[i]) + heightText;
        if (outer > 0) {
            // The subtraction runs in double because the difference of two 32-bit coordinates can
            // overflow an integer.
            const double dx = double(o.Poly[0].x) - o.Poly[outer - 1].x;
            const double dy = double(o.Poly[0].y) - o.Poly[outer - 1].y;
            // Closes the ring by repeating its first point unless the last one already lies there.
            // The tolerance of 256 map units is 0.01 mm on the map, at 25600 units per millimetre.
            if (std::sqrt(dx * dx + dy * dy) > 256)
                f << KmlBlanks(10) + LonLat(o.Poly[0]) + heightText;
        }
        f << QStringLiteral("        </coordinates>") << QStringLiteral("      </LinearRing>")
          << QStringLiteral("    </outerBoundaryIs>");
        uint32_t h = outer;
        while (h < o.nItem) {
            // Counting starts behind the hole's first point, so the hole has k + 1 points. With an
            // outer ring of 5 and a hole of 4, h is 5 and k is 3: points 5 to 8 are written and h
            // moves on to 9.
            const uint32_t k = o.HowManyPointsToHoleOrEnd(h + 1);
            if (k == 0)
                break;
            f << QStringLiteral("    <innerBoundaryIs>") << QStringLiteral("      <LinearRing>")
              << QStringLiteral("        <coordinates>");
            for (uint32_t i = h; i <= h + k && i < o.nItem; ++i)
                f << KmlBlanks(10) + LonLat(o.Poly[i]) + heightText;
            f << QStringLiteral("        </coordinates>") << QStringLiteral("      </LinearRing>")
              << QStringLiteral("    </innerBoundaryIs>");
            h = h + k + 1;
        }
        f << QStringLiteral("  </Polygon>");
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpKml.TPlacemark.WrArea"), ExceptionText(e));
    }
}

// Appends one complete placemark for the current KmlObject: name, style, then geometry. Points get
// an icon style, lines and areas a colour and width.
void TPlacemark::Write() {
    try {
        QStringList& f = KmlExportFile;
        const TKmlInfo& info = KmlInfo();
        const uint8_t t = KmlObject.Otp;
        f << QString() << QStringLiteral("<Placemark>");
        f << QStringLiteral("  <name>") + ExpWeb::XmlText(info.PlacemarkName) + QStringLiteral("</name>");
        f << QStringLiteral("  <Style>");
        if (t == otPoint) {
            QString href = ExpWeb::XmlText(info.PlacemarkIconHref);
            // In a course-setting map the symbol number names the icon file, so symbol 5000 asks
            // for CS_5000.gif; other points use the icon of the settings.
            if (KmlCourseSettingOn(Kmd) && IsCourseSymbol(Kmd, KmlObject.Sym))
                href = ExpWeb::XmlText(CourseSymbolIconAddress) + QStringLiteral("CS_") +
                       QString::number(KmlObject.Sym) + QStringLiteral(".gif");
            f << QStringLiteral("    <IconStyle>") << QStringLiteral("      <scale>1</scale>")
              << QStringLiteral("      <Icon>") << QStringLiteral("        <href>") + href + QStringLiteral("</href>")
              << QStringLiteral("      </Icon>") << QStringLiteral("    </IconStyle>");
        } else {
            const QString colour = PlacemarkColor(Kmd, KmlObject);
            f << QStringLiteral("    <LineStyle>") << QStringLiteral("      <color>") + colour + QStringLiteral("</color>")
              << QStringLiteral("      <width> ") + QString::number(PlacemarkWidth(Kmd, KmlObject)) +
                     QStringLiteral(" </width>")
              << QStringLiteral("    </LineStyle>");
            // The fill takes the same colour and alpha as the line style, and the outline is
            // switched off.
            if (t == otArea)
                f << QStringLiteral("    <PolyStyle>") << QStringLiteral("      <color>") + colour + QStringLiteral("</color>")
                  << QStringLiteral("      <outline>0</outline>") << QStringLiteral("    </PolyStyle>");
        }
        f << QStringLiteral("  </Style>");
        // Must come before the geometry is written: the control points of a curve would otherwise
        // appear as corners of the line or area.
        if (KmlObject.IsBezier())
            KmlObject.ConvertBezPolyToPoints();
        if (t == otPoint)
            WrPoint();
        else if (t == otLine)
            WrLine();
        else
            WrArea();
        f << QStringLiteral("</Placemark>");
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpKml.TPlacemark.Write"), ExceptionText(e));
    }
}

void ExpKmd(TKmd& kmd, TPlacemark& placemark, bool checkGrid) {
    // Without checkGrid the test is silent, for callers that have already asked for the
    // georeference.
    if (checkGrid ? !ExpWeb::EnsureRealWorldGrid(kmd) : !kmd.ScaleCs || !kmd.ScaleCs->IsRealWorldAndGridDefined())
        return;
    int written = 0;
    try {
        if (KmlCourseSettingOn(kmd) && CourseSymbolHooks.Refresh)
            CourseSymbolHooks.Refresh(kmd);
        const int total = int(ObjectIteration::GetNumOfSelectedObjects());
        LongWork::ShowProgressOnStatusBar(QString(), s_ObjDrawn, total, 10, true);
        // The search goes on from this index, so it is reset to begin at the first object;
        // FindNextSelectedObject moves it and GetObject reads it.
        kmd.FindObjectIndex = 0;
        int done = 0;
        // The flag is global. One left over from earlier work would end the loop before the first
        // object.
        UserAbort = false;
        while (!UserAbort && ObjectIteration::FindNextSelectedObject(false)) {
            if (kmd.GetObject(kmd.FindObjectIndex, placemark.KmlObject, false)) {
                const uint8_t t = placemark.KmlObject.Otp;
                // Texts and rectangles among the selected objects are passed over, yet they count
                // in done, so that the progress can reach total.
                if (t == otPoint || t == otLine || t == otArea) {
                    placemark.Write();
                    ++written;
                }
            }
            ++done;
            LongWork::Progress(done, done);
            LongWork::TestAbort();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpKml.ExpKmd"), ExceptionText(e));
    }
    // Stands behind the catch so that the progress display also goes away after an exception. An
    // abort keeps the placemarks written so far, and PrintKmlXml still closes the document around
    // them.
    LongWork::CloseProgress();
    UserAbort = false;
    if (written == 0)
        ErrorMessage(s_NoObjectSelected, QString(), 0);
}

void PrintKmlXml(TKmd& kmd, QStringList& Lines, bool checkGrid) {
    try {
        const TKmlInfo& info = KmlInfo();
        TPlacemark placemark(kmd);
        // The head goes into the placemark's own list, so the placemarks from ExpKmd land between
        // it and the closing tags.
        QStringList& f = placemark.KmlExportFile;
        f << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        f << QStringLiteral("<!-- Generator: ZELK ") + GetZelkVersion() + QStringLiteral(" -->");
        f << QStringLiteral("<kml xmlns=\"") + KmlNamespace + QStringLiteral("\">");
        f << QStringLiteral("<Document>") << QStringLiteral("<Folder>");
        f << QStringLiteral("<name>") + ExpWeb::XmlText(info.FolderName) + QStringLiteral("</name>");
        f << QStringLiteral("<open>1</open>") << QString() << QStringLiteral("<LookAt>");
        f << QStringLiteral("  <longitude>") + FloatToPointStr(info.LookAtLongitude, 8) + QStringLiteral("</longitude>");
        f << QStringLiteral("  <latitude>") + FloatToPointStr(info.LookAtLatitude, 8) + QStringLiteral("</latitude>");
        f << QStringLiteral("  <altitude>0</altitude>");
        f << QStringLiteral("  <range>") + QString::number(info.LookAtRange) + QStringLiteral("</range>");
        f << QStringLiteral("<tilt>45</tilt>") << QStringLiteral("<heading>0</heading>") << QStringLiteral("</LookAt>")
          << QString();
        // An address of four characters or fewer counts as none, and the logo is left out.
        if (info.ScreenOverlayIconUrl.size() > 4) {
            // Positions are fractions measured from the lower left, so x 0 and y 1 pin the image's
            // upper left corner to that of the screen; its size is a tenth of the screen each way.
            const QString fr = QStringLiteral("xunits='fraction' yunits='fraction'/>");
            f << QStringLiteral("<ScreenOverlay>")
              << QStringLiteral("   <name>") + ExpWeb::XmlText(info.ScreenOverlayName) + QStringLiteral("</name>")
              << QStringLiteral("   <Icon>")
              << QStringLiteral("      <href>") + ExpWeb::XmlText(info.ScreenOverlayIconUrl) + QStringLiteral("</href>")
              << QStringLiteral("   </Icon>") << QStringLiteral("   <overlayXY x='0' y='1' ") + fr
              << QStringLiteral("   <screenXY x='0' y='1' ") + fr << QStringLiteral("   <size x='0.1' y='0.1' ") + fr
              << QStringLiteral("</ScreenOverlay>") << QString();
        }
        ExpKmd(kmd, placemark, checkGrid);
        f << QString() << QStringLiteral("</Folder>") << QStringLiteral("</Document>") << QStringLiteral("</kml>");
        // Lines is filled in one go at the end, so an exception before this leaves the caller's
        // list as it was.
        Lines << f;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpKml.PrintKmlXml"), ExceptionText(e));
    }
}

bool GoogleCoords(TKmd& kmd, double& latitude, double& longitude) {
    // PrintKml passes the camera fields of KmlInfo() themselves, so without a view or georeference
    // the camera goes to 0/0 instead of keeping the position of an earlier export.
    latitude = longitude = 0;
    try {
        if (!kmd.View || !kmd.ScaleCs || !kmd.ScaleCs->IsRealWorldAndGridDefined())
            return false;
        return ExpWeb::MapToWgs84(kmd, kmd.View->Offset, latitude, longitude);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpKml.GoogleCoords"), ExceptionText(e));
        return false;
    }
}

bool PrintKml(const QString& FileName, bool Zip, bool LookAtFromView) {
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    // Nothing is drawn here; the device is KML only while the export runs.
    const int32_t savedDevice = GraphSys::OutputDevice;
    GraphSys::OutputDevice = GraphSys::odKml;
    // The destructor puts the old device back on each return below and after an exception.
    struct TRestoreDevice {
        int32_t d;
        ~TRestoreDevice() { GraphSys::OutputDevice = d; }
    } restore{savedDevice};
    bool ok = false;
    try {
        // The georeference is asked once, before the camera is placed; without
        // one its error was shown, and no file is written.
        if (!ExpWeb::EnsureRealWorldGrid(*kmd))
            return false;
        if (LookAtFromView)
            GoogleCoords(*kmd, KmlInfo().LookAtLatitude, KmlInfo().LookAtLongitude);
        QStringList lines;
        PrintKmlXml(*kmd, lines, false);
        if (!Zip)
            return ExpWeb::WriteTextLines(FileName, lines, true, QStringLiteral("ExpKml.PrintKml"));
        // The .kml goes into a private folder of its own, removed whatever happens.
        QDir().mkpath(Platform::TempFolder());
        QTemporaryDir work(Platform::TempFolder() + QStringLiteral("/KmlExport-XXXXXX"));
        if (!work.isValid()) {
            InternalErrorMessage(QStringLiteral("ExpKml.PrintKml"), work.errorString());
            return false;
        }
        // Only the last suffix is replaced: "map.v2.kmz" holds an entry named "map.v2.kml".
        const QString kml = work.filePath(QFileInfo(FileName).completeBaseName() + QStringLiteral(".kml"));
        ok = ExpWeb::WriteTextLines(kml, lines, true, QStringLiteral("ExpKml.PrintKml"), FileName) &&
             Compress::CompressFileToZip(kml, FileName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpKml.PrintKml"), ExceptionText(e));
        ok = false;
    }
    return ok;
}

void InstallKmlWriter() {
    ExpGlobal::Writers()[ExpGlobal::efKml] = [](const ExpGlobal::TWriterArgs& a) {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return false;
        // Reads the parameters of the current map afresh for each export, before PrintKml uses
        // them.
        LoadKmlInfo(KmlInfo(), kmd->KmlExportPar);
        return PrintKml(a.FileName, a.Compress, true);
    };
}

void UninstallKmlWriter() { ExpGlobal::Writers().erase(ExpGlobal::efKml); }

}
