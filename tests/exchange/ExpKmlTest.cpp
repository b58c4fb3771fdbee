// ExpKmlTest.cpp — the KML document line by line, placemark colours and
// widths, ring directions and heights, the KMZ archive, and GDAL's KML
// reader on the file with PROJ's coordinates.
#include <gtest/gtest.h>

#include <cstring>
#include <QFileInfo>

#include "WebExportFixture.h"
#include "support/ProgressRecorder.h"
#include "course/Cs.h"
#include "document/View.h"
#include "exchange/ExpKml.h"
#include "foundation/Misc.h"
#include "geometry/CalcColors.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFolders.h"
#include "foundation/FileClass.h"
#include <cerrno>
#include <QFile>

namespace ExportTest {
namespace {

// Checks the KML and KMZ export from the lines in memory to the finished file. PrintKmlXml builds
// the document from the selected objects of the map and from the global settings in KmlInfo(), and
// PrintKml writes it as a plain file or as an archive. Most comparisons mask the coordinates; ring
// direction, view centre and the comparison with PROJ use the real numbers. The fixture saves and
// restores KmlInfo(), while a test that changes the course setting, the view or the file fault
// hook has to put that back itself.
class KmlExport : public TWebExportFixture {
protected:
    void SetUp() override {
        TWebExportFixture::SetUp();
        // KmlInfo() is global and outlives the test. It is saved after the base set-up and
        // replaced by default values, so each test starts from the same settings whatever ran
        // before.
        SavedInfo = ExpKml::KmlInfo();
        ExpKml::KmlInfo() = ExpKml::TKmlInfo{};
    }
    void TearDown() override {
        // Restored before the base class tears down, the reverse of the order in SetUp.
        ExpKml::KmlInfo() = SavedInfo;
        TWebExportFixture::TearDown();
    }
    QStringList Document() {
        QStringList lines;
        ExpKml::PrintKmlXml(*Kmd, lines);
        return lines;
    }
    // The placemark lines, masked.
    QStringList Placemarks() {
        const QStringList lines = Document();
        const qsizetype first = lines.indexOf(QStringLiteral("<Placemark>"));
        // No placemark gives -1, and the test then sees an empty list instead of pieces of the
        // header.
        if (first < 1)
            return {};
        return Masked(lines.mid(first - 1, lines.size() - first - 3));
    }
    // Builds the colour text the way KML orders it: alpha, blue, green, red. Blue sits in bits 16
    // to 23 of the converted value and red in the lowest byte, so 0x00FF8000 with alpha "80"
    // becomes "80FF8000". Upper case is applied to the three colour bytes only, so alpha has to be
    // given in upper case.
    static QString Colour(const char* alpha, int32_t cmyk) {
        const int32_t rgb = Calc::CmykToRgb(cmyk, true);
        return QString::fromLatin1(alpha) + QStringLiteral("%1%2%3")
                                                  .arg((rgb >> 16) & 255, 2, 16, QLatin1Char('0'))
                                                  .arg((rgb >> 8) & 255, 2, 16, QLatin1Char('0'))
                                                  .arg(rgb & 255, 2, 16, QLatin1Char('0'))
                                                  .toUpper();
    }
    ExpKml::TKmlInfo SavedInfo;
};

TEST_F(KmlExport, DocumentLinesWithoutAndWithTheOverlay) {
    // The ampersand checks escaping in the folder name, and the second address below does the same
    // for the overlay link.
    ExpKml::KmlInfo().FolderName = QStringLiteral("Forest & lakes");
    ExpKml::KmlInfo().LookAtLongitude = 9.5;
    ExpKml::KmlInfo().LookAtLatitude = 47.25;
    ExpKml::KmlInfo().ScreenOverlayIconUrl = QStringLiteral("a.gi");   // 4 characters: no overlay
    const QStringList expected = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<!-- Generator: ZELK ") + GetZelkVersion() + QStringLiteral(" -->"),
        QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"),
        QStringLiteral("<Document>"), QStringLiteral("<Folder>"),
        QStringLiteral("<name>Forest &amp; lakes</name>"), QStringLiteral("<open>1</open>"), QString(),
        QStringLiteral("<LookAt>"), QStringLiteral("  <longitude>9.50000000</longitude>"),
        QStringLiteral("  <latitude>47.25000000</latitude>"), QStringLiteral("  <altitude>0</altitude>"),
        QStringLiteral("  <range>3000</range>"), QStringLiteral("<tilt>45</tilt>"),
        QStringLiteral("<heading>0</heading>"), QStringLiteral("</LookAt>"), QString(),
        QString(), QStringLiteral("</Folder>"), QStringLiteral("</Document>"), QStringLiteral("</kml>"),
    };
    ExpectLines(Document(), expected);
    EXPECT_EQ(BoxTexts().size(), 1);   // nothing selected
    ExpKml::KmlInfo().ScreenOverlayIconUrl = QStringLiteral("https://x.org/logo.png?a=1&b=2");
    const QStringList with = Document();
    const QStringList overlay = {
        QStringLiteral("<ScreenOverlay>"), QStringLiteral("   <name>ZELK Logo</name>"), QStringLiteral("   <Icon>"),
        QStringLiteral("      <href>https://x.org/logo.png?a=1&amp;b=2</href>"), QStringLiteral("   </Icon>"),
        QStringLiteral("   <overlayXY x='0' y='1' xunits='fraction' yunits='fraction'/>"),
        QStringLiteral("   <screenXY x='0' y='1' xunits='fraction' yunits='fraction'/>"),
        QStringLiteral("   <size x='0.1' y='0.1' xunits='fraction' yunits='fraction'/>"),
        QStringLiteral("</ScreenOverlay>"), QString(),
    };
    // The overlay goes in after the first 17 lines, that is, after the blank line that follows the
    // closing LookAt tag. Together with the size check, which allows 10 more lines and no others,
    // this shows that the rest of the document keeps its length.
    EXPECT_EQ(with.mid(17, overlay.size()), overlay);
    EXPECT_EQ(with.size(), expected.size() + overlay.size());
}

TEST_F(KmlExport, PlacemarkLinesOfPointLineAndArea) {
    ExpKml::KmlInfo().PlacemarkIconHref = QStringLiteral("icon.png");
    Add(PointSym, otPoint, {P(10, 20)});
    Add(LineSym, otLine, {P(0, 0), P(10, 0)});
    Add(AreaSym, otArea, {P(0, 0), P(10, 0), P(10, 10), P(0, 0)});
    // The text object is selected as well but has no entry in the expected list: it writes no
    // placemark and raises no message.
    Add(TextSym, otUnformattedText, {P(5, 5)}, QStringLiteral("Hut"));
    TCmyk c1{}, c2{};
    ASSERT_TRUE(Kmd->GetColorInfo(1, c1));
    ASSERT_TRUE(Kmd->GetColorInfo(2, c2));
    int32_t blue = 0, yellow = 0;
    // The colour record is copied byte by byte into an integer because Colour() passes an int32_t
    // on to CmykToRgb.
    std::memcpy(&blue, &c1, 4);
    std::memcpy(&yellow, &c2, 4);
    // The three kinds differ in style: the point has an icon and no colour, the line is opaque
    // (FF), and the area is half transparent (80) with its outline switched off. The area's first
    // vertex is repeated at the end, so its ring lists four coordinate lines.
    const QStringList expected = {
        QString(), QStringLiteral("<Placemark>"), QStringLiteral("  <name>Placemark name</name>"),
        QStringLiteral("  <Style>"), QStringLiteral("    <IconStyle>"), QStringLiteral("      <scale>1</scale>"),
        QStringLiteral("      <Icon>"), QStringLiteral("        <href>icon.png</href>"), QStringLiteral("      </Icon>"),
        QStringLiteral("    </IconStyle>"), QStringLiteral("  </Style>"), QStringLiteral("  <Point>"),
        QStringLiteral("    <extrude>0</extrude>"), QStringLiteral("    <altitudeMode>clampToGround</altitudeMode>"),
        QStringLiteral("    <coordinates>#,#</coordinates>"), QStringLiteral("  </Point>"),
        QStringLiteral("</Placemark>"),
        QString(), QStringLiteral("<Placemark>"), QStringLiteral("  <name>Placemark name</name>"),
        QStringLiteral("  <Style>"), QStringLiteral("    <LineStyle>"),
        QStringLiteral("      <color>") + Colour("FF", blue) + QStringLiteral("</color>"),
        QStringLiteral("      <width> 3 </width>"), QStringLiteral("    </LineStyle>"), QStringLiteral("  </Style>"),
        QStringLiteral("  <LineString>"), QStringLiteral("    <extrude>0</extrude>"),
        QStringLiteral("    <tessellate>0</tessellate>"), QStringLiteral("    <coordinates>"),
        QStringLiteral("      #,#"), QStringLiteral("      #,#"), QStringLiteral("    </coordinates>"),
        QStringLiteral("  </LineString>"), QStringLiteral("</Placemark>"),
        QString(), QStringLiteral("<Placemark>"), QStringLiteral("  <name>Placemark name</name>"),
        QStringLiteral("  <Style>"), QStringLiteral("    <LineStyle>"),
        QStringLiteral("      <color>") + Colour("80", yellow) + QStringLiteral("</color>"),
        QStringLiteral("      <width> 4 </width>"), QStringLiteral("    </LineStyle>"),
        QStringLiteral("    <PolyStyle>"), QStringLiteral("      <color>") + Colour("80", yellow) + QStringLiteral("</color>"),
        QStringLiteral("      <outline>0</outline>"), QStringLiteral("    </PolyStyle>"), QStringLiteral("  </Style>"),
        QStringLiteral("  <Polygon>"), QStringLiteral("    <extrude>1</extrude>"),
        QStringLiteral("    <altitudeMode>clampToGround</altitudeMode>"), QStringLiteral("    <outerBoundaryIs>"),
        QStringLiteral("      <LinearRing>"), QStringLiteral("        <coordinates>"), QStringLiteral("          #,#"),
        QStringLiteral("          #,#"), QStringLiteral("          #,#"), QStringLiteral("          #,#"),
        QStringLiteral("        </coordinates>"), QStringLiteral("      </LinearRing>"),
        QStringLiteral("    </outerBoundaryIs>"), QStringLiteral("  </Polygon>"), QStringLiteral("</Placemark>"),
    };
    ExpectLines(Placemarks(), expected);
    EXPECT_TRUE(BoxTexts().isEmpty());
}

TEST_F(KmlExport, ColoursAndWidthsBySymbol) {
    struct TCase { int16_t lineWidth, dblMode, dblWidth; int32_t expected; };
    // The expected widths fit a division by ten without rounding, and at least 1: 35 gives 3, and
    // 5 gives 1 instead of 0. With the double line mode on, the double width counts instead of the
    // line width, so 120 gives 12.
    const TCase cases[] = {{35, 0, 0, 3}, {5, 0, 0, 1}, {35, 1, 120, 12}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.lineWidth);
        const TBaseSym* s = nullptr;
        ASSERT_TRUE(Kmd->GetSymInfo(LineSym, s));
        // The symbol in the map is changed in place, because PlacemarkWidth looks it up there by
        // number. Each case sets all three fields, so nothing is carried over from the case
        // before.
        auto* l = const_cast<TLineSym*>(static_cast<const TLineSym*>(s));
        l->LineWidth = c.lineWidth;
        l->DblMode = uint16_t(c.dblMode);
        l->DblWidth = c.dblWidth;
        TZelkObject o;
        o.Init(LineSym, otLine, 0, 0);
        EXPECT_EQ(ExpKml::PlacemarkWidth(*Kmd, o), c.expected);
    }
    TZelkObject unknown;
    // No symbol of this number is in the map. The export then falls back to width 4 and an opaque
    // colour instead of failing.
    unknown.Init(999000, otLine, 0, 0);
    EXPECT_EQ(ExpKml::PlacemarkWidth(*Kmd, unknown), 4);
    EXPECT_TRUE(ExpKml::PlacemarkColor(*Kmd, unknown).startsWith(QStringLiteral("FF")));
    // A fully opaque out-of-bounds area of the course setting is half transparent.
    TZelkObject area;
    area.Init(AreaSym, otArea, 0, 0);
    int32_t n = 3;
    ASSERT_TRUE(Kmd->AddColorTop(QStringLiteral("Red\tn3\tm100"), n));
    PBaseSym opaque = NewSymbolRecord(stAreaSym);
    opaque->SymNum = 104000;
    static_cast<TAreaSym*>(opaque)->FillOn = 1;
    // The fill takes the colour number that n holds after AddColorTop has run.
    static_cast<TAreaSym*>(opaque)->FillColor = int16_t(n);
    ASSERT_TRUE(ZelkTest::AddSymbol(Kmd, opaque));
    area.Init(104000, otArea, 0, 0);
    ASSERT_TRUE(Kmd->Cs);
    const bool savedCs = Kmd->Cs->IsCourseSetting;
    const TSymbolNumbers savedNumbers = Kmd->Cs->SymbolNumbers;
    // First the same area is asked for without course setting. It is opaque here, so the 7F below
    // comes from the course setting and not from the colour: half of 255, cut to a whole number,
    // is 127, or 7F.
    EXPECT_TRUE(ExpKml::PlacemarkColor(*Kmd, area).startsWith(QStringLiteral("FF")));
    Kmd->Cs->IsCourseSetting = true;
    Kmd->Cs->SymbolNumbers.OutOfBoundsArea = 104000;
    EXPECT_TRUE(ExpKml::PlacemarkColor(*Kmd, area).startsWith(QStringLiteral("7F")));
    // The checks between the change and this point are EXPECTs, which do not leave the test, so
    // the old values are put back even when one of them fails.
    Kmd->Cs->IsCourseSetting = savedCs;
    Kmd->Cs->SymbolNumbers = savedNumbers;
}

// In a course-setting map a point of a course symbol shows the course icon;
// a point of another symbol keeps the icon of the settings.
TEST_F(KmlExport, CourseSymbolPointsShowTheCourseIcon) {
    ExpKml::KmlInfo().PlacemarkIconHref = QStringLiteral("icon.png");
    PBaseSym control = NewSymbolRecord(stPointSym);
    control->SymNum = 703000;
    ASSERT_TRUE(ZelkTest::AddSymbol(Kmd, control));
    Add(703000, otPoint, {P(10, 20)});
    Add(PointSym, otPoint, {P(20, 20)});
    ASSERT_TRUE(Kmd->Cs);
    const bool savedCs = Kmd->Cs->IsCourseSetting;
    const TSymbolNumbers savedNumbers = Kmd->Cs->SymbolNumbers;
    // The icon's file name is made from the full symbol number, so 703000 gives CS_703000.gif
    // after the common address.
    const QString courseIcon = QStringLiteral("        <href>") + ExpKml::CourseSymbolIconAddress +
                               QStringLiteral("CS_703000.gif</href>");
    const QString ownIcon = QStringLiteral("        <href>icon.png</href>");
    for (const bool courseSetting : {false, true}) {
        SCOPED_TRACE(courseSetting);
        Kmd->Cs->IsCourseSetting = courseSetting;
        const QStringList lines = Placemarks();
        // Two points are exported in both rounds. Without course setting both show the icon of the
        // settings (0 and 2); with it, symbol 703000 changes over and the other point stays (1 and
        // 1).
        EXPECT_EQ(lines.count(courseIcon), courseSetting ? 1 : 0);
        EXPECT_EQ(lines.count(ownIcon), courseSetting ? 1 : 2);
    }
    Kmd->Cs->IsCourseSetting = savedCs;
    Kmd->Cs->SymbolNumbers = savedNumbers;
}

TEST_F(KmlExport, ClockwiseRingTurnedHeightAndHoles) {
    ExpKml::KmlInfo().Height = 12;
    // Clockwise, not closed, with a hole.
    Add(AreaSym, otArea, {P(0, 0), P(0, 10), P(10, 10), P(10, 0), P(2, 2, 0, HoleFlag), P(4, 2), P(4, 4)});
    const QStringList lines = Document();
    const qsizetype outer = lines.indexOf(QStringLiteral("    <outerBoundaryIs>"));
    ASSERT_GE(outer, 0);
    EXPECT_EQ(lines.filter(QStringLiteral("relativeToGround")).size(), 1);
    // The offset of 3 skips the opening tags of the boundary, the ring and the coordinates. Four
    // vertices and the added closing one make five lines.
    const QStringList ring = lines.mid(outer + 3, 5);
    for (const QString& l : ring)
        EXPECT_TRUE(l.endsWith(QStringLiteral(",12"))) << l.toStdString();
    EXPECT_EQ(ring.first(), ring.last());   // closed once at the end
    // Counter-clockwise in longitude and latitude: a positive signed area.
    double twiceArea = 0;
    for (int i = 0; i + 1 < ring.size(); ++i) {
        const QStringList a = ring[i].trimmed().split(QLatin1Char(','));
        const QStringList b = ring[i + 1].trimmed().split(QLatin1Char(','));
        twiceArea += a[0].toDouble() * b[1].toDouble() - b[0].toDouble() * a[1].toDouble();
    }
    EXPECT_GT(twiceArea, 0);
    const qsizetype inner = lines.indexOf(QStringLiteral("    <innerBoundaryIs>"));
    ASSERT_GT(inner, outer);
    EXPECT_EQ(lines.indexOf(QStringLiteral("        </coordinates>"), inner), inner + 6);   // 3 vertices, not closed
    // A closed ring is not closed a second time; no height, two values.
    ExpKml::KmlInfo().Height = 0;
    // The first area stays in the map but is no longer selected, so the boundary found below is
    // the one of the new area.
    ObjectIteration::ClearObjectSelection();
    Add(AreaSym, otArea, {P(0, 0), P(10, 0), P(10, 10), P(0, 0)});
    const QStringList again = Masked(Document());
    const qsizetype o2 = again.indexOf(QStringLiteral("    <outerBoundaryIs>"));
    // The fifth line is the closing tag. That shows there are exactly four vertices, the last
    // being the object's own closing point.
    EXPECT_EQ(again.mid(o2 + 3, 5),
              (QStringList{QStringLiteral("          #,#"), QStringLiteral("          #,#"),
                           QStringLiteral("          #,#"), QStringLiteral("          #,#"),
                           QStringLiteral("        </coordinates>")}));
}

TEST_F(KmlExport, FileWithMarkAndGdalReadsPlacesLikeProj) {
    Add(LineSym, otLine, {P(0, 0), P(123.45, 67.89)});
    const QString file = Folder.File(QStringLiteral("forest.kml"));
    ASSERT_TRUE(ExpKml::PrintKml(file, false));
    QByteArray raw;
    ReadLines(file, &raw);
    // The KML file starts with the UTF-8 byte order mark, whereas the GPX file is written without
    // one.
    EXPECT_TRUE(raw.startsWith("\xEF\xBB\xBF<?xml"));
    EXPECT_EQ(raw.count("\r\n"), raw.count("\n"));
    if (!Have("ogrinfo") || !Have("cs2cs"))
        GTEST_SKIP() << "gdal-bin or proj-bin is not installed";
    const QString out = Run(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"), file});
    // The pattern accepts exactly two vertices of two values each, so an extra vertex or a written
    // height would make the match fail.
    static const QRegularExpression lineRe(QStringLiteral("LINESTRING \\(([-0-9.]+) ([-0-9.]+),([-0-9.]+) ([-0-9.]+)\\)"));
    const auto m = lineRe.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    double lat = 0, lon = 0;
    // This is the second vertex, P(123.45, 67.89), at 10 m for each unit; captures 3 and 4 hold
    // its longitude and latitude.
    ProjUtm32(441234.5, 5260678.9, lat, lon);
    EXPECT_NEAR(m.captured(3).toDouble(), lon, 1.5e-8);
    EXPECT_NEAR(m.captured(4).toDouble(), lat, 1.5e-8);
}

TEST_F(KmlExport, AMapWithoutRealWorldCoordinatesWritesNoFile) {
    Add(LineSym, otLine, {P(0, 0), P(10, 0)});
    // Both the zone and the real-world flag are cleared, so the map has neither sign of a usable
    // grid.
    Kmd->ScaleCs->GridZone = 0;
    Kmd->ScaleCs->IsRealWorldCord = false;
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip);
        // The boxes pile up within a test. Resetting them in each round lets the check ask for
        // exactly one message from the plain file and one from the archive.
        ZelkTest::ResetBoxes();
        const QString file = Folder.File(zip ? QStringLiteral("nogrid.kmz") : QStringLiteral("nogrid.kml"));
        EXPECT_FALSE(ExpKml::PrintKml(file, zip));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(BoxTexts().size(), 1);
    }
}

TEST_F(KmlExport, KmzHoldsOneEntryAndAFailureKeepsTheOldFile) {
    Add(LineSym, otLine, {P(0, 0), P(10, 0)});
    const QString kmz = Folder.File(QStringLiteral("forest.kmz"));
    ASSERT_TRUE(ExpKml::PrintKml(kmz, true));
    if (Have("bsdtar")) {
        const QString list = Run(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), kmz});
        // The single entry takes the base name of the archive with the ending kml. Comparing the
        // whole listing also rules out a second entry.
        EXPECT_EQ(list, QStringLiteral("forest.kml\n"));
    }
    // A folder in the archive's place: nothing is written, nothing left in the temporary folder.
    const QString blocked = Folder.File(QStringLiteral("blocked.kmz"));
    // A folder already standing under the target name makes it impossible to put the archive
    // there, whoever runs the test and whatever rights they have.
    ASSERT_TRUE(QDir().mkdir(blocked));
    EXPECT_FALSE(ExpKml::PrintKml(blocked, true));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // The search pattern covers the working folders of the export, so a folder left behind after
    // the failure would show up here.
    EXPECT_TRUE(QDir(Platform::TempFolder()).entryList({QStringLiteral("KmlExport-*")}, QDir::Dirs).isEmpty());
}

// On a full disk the box names the user's file and says why, in plain words
// (no "Internal error", no temporary file); the old file stays.
TEST_F(KmlExport, AFullDiskNamesTheFileAndTheReason) {
    Add(LineSym, otLine, {P(0, 0), P(10, 0)});
    // The hook is global. An ASSERT leaves the test early, and this destructor then still removes
    // the hook, so that later tests do not run with failing writes.
    struct TNoHook {
        ~TNoHook() { Platform::SetFileFaultHook({}); }
    } noHook;
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip);
        const QString file = Folder.File(zip ? QStringLiteral("full.kmz") : QStringLiteral("full.kml"));
        {
            // The inner block closes the file before the export starts, so the three bytes are on
            // disk and nothing holds the file open.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        ZelkTest::ResetBoxes();
        // Write operations get 0 and the others -1. The export is expected to report this as a
        // full disk, which is why the text for ENOSPC is looked for below.
        Platform::SetFileFaultHook([](const Platform::TFileFault& f) -> int64_t {
            return f.Op == Platform::TFileFaultOp::Write ? 0 : -1;
        });
        EXPECT_FALSE(ExpKml::PrintKml(file, zip));
        // Removed by hand before the old file is read again, so that the check itself does not run
        // under the hook.
        Platform::SetFileFaultHook({});
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
        // This has to be an ASSERT, since the next line reads the first box and there may be none.
        ASSERT_EQ(BoxTexts().size(), 1);
        const QString text = BoxTexts()[0];
        EXPECT_TRUE(text.contains(file)) << text.toStdString();
        EXPECT_TRUE(text.contains(PlainFileErrorText(ENOSPC))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Internal"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("ExpKml"))) << text.toStdString();
    }
}

}  // namespace
}  // namespace ExportTest

namespace ExportTest {
namespace {

TEST_F(KmlExport, ThePanelsWriterLooksAtTheViewCentre) {
    ASSERT_TRUE(Kmd->View);
    const TPoint savedOffset = Kmd->View->Offset;
    Kmd->View->Offset = P(10, 20);
    // The first field is the folder name, and r sets the viewing range in this export, so r2500
    // gives a range of 2500. In the GPX options the same letter chooses between routes and tracks.
    Kmd->KmlExportPar = QStringLiteral("Forest\tr2500");
    Add(PointSym, otPoint, {P(10, 20)});
    ExpKml::InstallKmlWriter();
    ExpGlobal::TWriterArgs a;
    a.Code = ExpGlobal::efKml;
    a.FileName = Folder.File(QStringLiteral("panel.kml"));
    EXPECT_TRUE(ExpGlobal::Writers().at(ExpGlobal::efKml)(a));
    // The writer is unregistered and the view offset restored before the first check that could
    // leave the test, so neither carries over into later tests.
    ExpKml::UninstallKmlWriter();
    Kmd->View->Offset = savedOffset;
    const QStringList lines = ReadLines(a.FileName);
    const QStringList point = lines.filter(QStringLiteral("<coordinates>"));
    ASSERT_EQ(point.size(), 1);
    // Cuts the tags off the line: the opening coordinates tag has 13 characters and the closing
    // one 14. What remains is longitude, comma, latitude.
    const QStringList lonLat = point[0].trimmed().mid(13).chopped(14).split(QLatin1Char(','));
    ASSERT_EQ(lonLat.size(), 2);
    EXPECT_EQ(lines.value(5), QStringLiteral("<name>Forest</name>"));
    // The point lies exactly at the view offset, so both places must agree as text, digit for
    // digit, without any tolerance. The fixed positions 5, 9, 10 and 12 are those of the header
    // checked in the first KML test.
    EXPECT_EQ(lines.value(9), QStringLiteral("  <longitude>") + lonLat[0] + QStringLiteral("</longitude>"));
    EXPECT_EQ(lines.value(10), QStringLiteral("  <latitude>") + lonLat[1] + QStringLiteral("</latitude>"));
    EXPECT_EQ(lines.value(12), QStringLiteral("  <range>2500</range>"));
}

// The bar moves one selected object at a time up to their number; an object
// left out of the selection is no step.
TEST_F(KmlExport, TheProgressBarRisesWithTheObjectsWritten) {
    Add(PointSym, otPoint, {P(10, 20)});
    Add(LineSym, otLine, {P(0, 0), P(10, 0)});
    Add(LineSym, otLine, {P(0, 5), P(10, 5)}, QString(), false);
    Add(AreaSym, otArea, {P(0, 0), P(10, 0), P(10, 10), P(0, 0)});
    Add(TextSym, otUnformattedText, {P(5, 5)}, QStringLiteral("Hut"));
    // The recorder has to exist before the document is built, as it collects the steps while the
    // export runs.
    ZelkTest::TProgressRecorder progress;
    Document();
    // Five objects are in the map and four are selected. A single total means the bar is set up
    // once, and the text object counts as a step although it writes no placemark.
    EXPECT_EQ(progress.Totals, std::vector<int>{4});
    EXPECT_EQ(progress.Positions, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace ExportTest
