// ImportSosiTest.cpp — SOSI texts written in the test: units and origin,
// the group kinds, texts, character sets, the extent's proposal, the merges
// and the mended faults of damaged files.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFileInfo>
#include <QRegularExpression>

#include "coords/Scale.h"
#include "exchange/ImportMapFixture.h"
#include "languages/Strings.h"

using namespace ImportTest;

namespace {

// Feeds hand-written SOSI texts to the import and checks the objects, layers and message boxes
// that come out. SosHead writes the head with character set, origin and unit, and a test appends
// its groups. The fixture's Import empties the drawing, writes the text to a file, runs the
// command and returns the objects. A hook stands in for the dialog and hands over Answer, so a
// test changes Answer before it calls Import. Coordinates and origin in the texts are northing
// first, whereas Grid returns the easting as x.
QByteArray SosHead(const char* unit = "0.01", const char* origin = "0 0", const char* charset = "UTF-8") {
    return QByteArray(".HODE\r\n..TEGNSETT ") + charset + "\r\n..TRANSPAR\r\n...KOORDSYS 22\r\n...ORIGO-N\xC3\x98 "
           + origin + "\r\n...ENHET " + unit + "\r\n";
}

class SosiImport : public TImportMapFixture {
protected:
    void SetUp() override {
        TImportMapFixture::SetUp();
        // A new offset of zero on both axes keeps the grid values of the file, so tests can
        // compare objects directly with the numbers in the text.
        Answer.NewOffset = true;
        Answer.EastingOffset = Answer.NorthingOffset = QStringLiteral("0");
        Answer.MapScale = 10000;
        // The hook reads Answer when the import calls it, not when it is set here, so a change
        // made later in a test body still counts. Returning true lets the import go on.
        ImportSosi::DialogHook = [this](const ImportSosi::TPrepared& p, ImportSosi::TSettings& s) {
            Prepared = p;
            s = Answer;
            return true;
        };
    }
    // Command is expected to return true even for damaged or empty input; what went wrong is read
    // from the boxes instead. Deleting first gives each case of a loop just its own objects.
    std::vector<TObj> Import(const QByteArray& text, const char* name = "data.sos") {
        DeleteAll();
        const QString file = Folder.File(QString::fromLatin1(name));
        WriteImportFile(file, text);
        EXPECT_TRUE(ImportSosi::Command({file}));
        return Objects();
    }
    // Easting and northing in metres of an object's point.
    TFPoint Grid(const TObj& o, size_t i) { return Zelk2RealWorld(*Kmd->ScaleCs, o.Points[i]); }

    ImportSosi::TSettings Answer;
    ImportSosi::TPrepared Prepared;
};

}  // namespace

TEST_F(SosiImport, UnitAndOriginGiveTheMetres) {
    struct Case { const char* unit; const char* origin; const char* line; double n, e; };
    const Case cases[] = {
        {"0.01", "0 0", "123 456", 1.23, 4.56},
        {"1", "0 0", "123 456", 123, 456},
        {"1", "100 200", "123 456", 223, 656},
        {"1", "0 0", "123  456", 123, 0},   // two blanks: the easting is the empty piece
    };
    // 0.01 mm on the map is 1 cm at 1:1,000.
    Answer.MapScale = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto objs = Import(SosHead(c.unit, c.origin) + ".PUNKT 1:\r\n..OBJTYPE Punkt\r\n..N\xC3\x98\r\n" + c.line
                                 + "\r\n.SLUTT\r\n");
        ASSERT_EQ(objs.size(), 1u);
        EXPECT_NEAR(Grid(objs[0], 0).x, c.e, 0.006);
        EXPECT_NEAR(Grid(objs[0], 0).y, c.n, 0.006);
        EXPECT_EQ(LayerName(objs[0].Layer), "Punkt");
    }
}

TEST_F(SosiImport, GroupsBecomePointsLinesCurvesAndTexts) {
    const auto objs = Import(SosHead("1")
                             + ".FLATE 1:\r\n..OBJTYPE Myr\r\n..N\xC3\x98\r\n100 100\r\n"
                               ".SVERM 2:\r\n..OBJTYPE Stein\r\n..N\xC3\x98\r\n10 10\r\n20 20\r\n30 30\r\n40 40\r\n50 50\r\n"
                               ".BUEP 3:\r\n..OBJTYPE Veg\r\n..VNR 12\r\n..N\xC3\x98\r\n1000 1000\r\n1050 1050\r\n1000 1100\r\n"
                               ".KURVE 4:\r\n..OBJTYPE Bekk\r\n..H\xC3\x98YDE 212.5\r\n..N\xC3\x98\r\n1000 1000\r\n1000 1010\r\n"
                               ".TEKST 5:\r\n..OBJTYPE Navn\r\n...SNAVN \"Lille\"\r\n..STRENG \"Store Vatnet\"\r\n..N\xC3\x98\r\n1005 1005\r\n"
                               ".TEKST 6:\r\n..STRENG \"Tjern\"\r\n...SNAVN \"Annet\"\r\n..N\xC3\x98\r\n1006 1006\r\n"
                               ".TEKST 7:\r\n...SNAVN \"Berg\"\r\n..N\xC3\x98\r\n1007 1007\r\n"
                               ".SLUTT\r\n");
    // One object for the FLATE, five for the SVERM, one each for BUEP and KURVE and three for the
    // texts make 11. The indices below rely on the objects keeping the order of the file.
    ASSERT_EQ(objs.size(), 11u);
    EXPECT_EQ(objs[0].Otp, otPoint);
    for (size_t k = 1; k <= 5; ++k) {
        EXPECT_EQ(objs[k].Otp, otPoint);
        EXPECT_EQ(LayerName(objs[k].Layer), "Stein");
        EXPECT_NEAR(Grid(objs[k], 0).x, 10.0 * double(k), 0.02);
    }
    const TObj& arc = objs[6];
    EXPECT_EQ(arc.Otp, otLine);
    EXPECT_EQ(LayerName(arc.Layer), "Veg VNR 12");
    // Curve control points are stored in Points beside the vertices and told apart by XFlags, so
    // one Bez1Flag shows that the arc came in as a curve.
    bool bezier = false;
    for (size_t i = 0; i < arc.Points.size(); ++i)
        bezier |= arc.XFlags(i) == Bez1Flag;
    EXPECT_TRUE(bezier);
    EXPECT_EQ(objs[7].Otp, otLine);
    EXPECT_NEAR(objs[7].HeightM, 212.5, 1e-3);
    // STRENG wins in either order and keeps its blank; SNAVN fills an empty text.
    EXPECT_EQ(objs[8].Otp, otUnformattedText);
    EXPECT_EQ(objs[8].Points.size(), 5u);
    EXPECT_EQ(objs[8].Text, "Store Vatnet");
    EXPECT_EQ(objs[9].Text, "Tjern");
    EXPECT_EQ(objs[10].Text, "Berg");
}

TEST_F(SosiImport, TheFileNamesItsCharacterSet) {
    struct Case { const char* set; QByteArray name; };
    // Each name is the same word in the bytes of its set: ø is C3 B8 in UTF-8, 9B in DOSN8 and |
    // in ND7. The coordinate keyword stays in UTF-8 bytes in all six texts, so it has to be
    // recognised whatever set the head names.
    const Case cases[] = {
        {"UTF-8", "S\xC3\xB8r"},
        {"ISO8859-1", "S\xF8r"},
        {"ISO8859-10", "S\xF8r"},
        {"DOSN8", "S\x9Br"},
        {"ND7", "S|r"},
        {"ANSI", "S\xF8r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const auto objs = Import(SosHead("1", "0 0", c.set) + ".TEKST 1:\r\n..STRENG \"" + c.name
                                 + "\"\r\n..N\xC3\x98\r\n1001 1001\r\n.SLUTT\r\n");
        ASSERT_EQ(objs.size(), 1u);
        EXPECT_EQ(objs[0].Text, QStringLiteral("S\u00F8r"));
    }
}

TEST_F(SosiImport, TheExtentProposesItsCentreInWholeKilometres) {
    struct Case { int minE, maxE; int64_t proposed; };
    // The centre is rounded to whole kilometres and a half goes to the even one: 595400 gives
    // 595000, while 594500 gives 594000 and 595500 gives 596000.
    const Case cases[] = {{590000, 600000, 595000}, {590400, 600400, 595000}, {590600, 600600, 596000},
                          {589500, 599500, 594000}, {590500, 600500, 596000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minE);
        const QString f = Folder.File(QStringLiteral("extent.sos"));
        // The literal is split after \x85 because D and E are hex digits and would be read as part
        // of the escape. The head's unit is 0.01, yet the extent is expected in plain metres, so
        // the unit must not be applied to it.
        WriteImportFile(f, SosHead() + QByteArray("..OMR\xC3\x85" "DE\r\n...MIN-N\xC3\x98 6600000 ") + QByteArray::number(c.minE)
                                + "\r\n...MAX-N\xC3\x98 6610000 " + QByteArray::number(c.maxE) + "\r\n.SLUTT\r\n");
        ImportSosi::TPrepared p;
        ASSERT_TRUE(ImportSosi::CheckSosi(f, p));
        EXPECT_TRUE(p.ExtentKnown);
        EXPECT_EQ(p.ProposedEasting, c.proposed);
        EXPECT_EQ(p.ProposedNorthing, 6605000);
    }
    ImportSosi::TPrepared p;
    const QString f = Folder.File(QStringLiteral("none.sos"));
    WriteImportFile(f, SosHead("1", "100.5 200.25"));
    ASSERT_TRUE(ImportSosi::CheckSosi(f, p));
    EXPECT_FALSE(p.ExtentKnown);
    EXPECT_DOUBLE_EQ(p.OriginNorthing, 100.5);
    EXPECT_DOUBLE_EQ(p.OriginEasting, 200.25);
    EXPECT_FALSE(ImportSosi::CheckSosi(Folder.File(QStringLiteral("a.txt")), p));
}

TEST_F(SosiImport, SplitBoundariesAreMergedAtTheEnd) {
    // The first two curves share their OBJTYPE and the point 1000 1010 and become one line. The
    // third begins where the second ends but has another OBJTYPE, so it must stay apart.
    const auto objs = Import(SosHead("1")
                             + ".KURVE 1:\r\n..OBJTYPE Takkant\r\n..N\xC3\x98\r\n1000 1000\r\n1000 1010\r\n"
                               ".KURVE 2:\r\n..OBJTYPE Takkant\r\n..N\xC3\x98\r\n1000 1010\r\n1000 1020\r\n"
                               ".KURVE 3:\r\n..OBJTYPE Vegkant\r\n..N\xC3\x98\r\n1000 1020\r\n1000 1030\r\n.SLUTT\r\n");
    ASSERT_EQ(objs.size(), 2u);
    size_t longest = 0;
    // The order after the merge is left open, so the longest object is looked for: 2 + 2 points
    // less the shared one make 3.
    for (const TObj& o : objs)
        longest = std::max(longest, o.Points.size());
    EXPECT_EQ(longest, 3u);
}

TEST_F(SosiImport, DamagedFilesAreReportedOnceAndTheRestImported) {
    const auto objs = Import(SosHead("1")
                             + ".KURVE 1:\r\n..OBJTYPE A\r\n..N\xC3\x98\r\n1000 1000\r\n5000\r\n1000 1010\r\n"
                               ".UKJENT 2:\r\n..N\xC3\x98\r\n1001 1001\r\n.UKJENT 3:\r\n.RASTER 4:\r\n"
                               ".PUNKT 5:\r\n..N\xC3\x98\r\n1003 1003\r\n");
    // The last group is stored without ".SLUTT"; the one-piece line is skipped.
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(objs[0].Points.size(), 2u);
    EXPECT_EQ(objs[1].Otp, otPoint);
    const QStringList boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 2) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(boxes[0], "In the SOSI file \"" + Folder.File("data.sos") + "\", 1 coordinate line holds a northing but "
                        "no easting (line 11): that point was left out, the rest of the file was imported.");
    // The kinds are listed alphabetically, not in the order of the file, where .UKJENT stands
    // first.
    EXPECT_EQ(boxes[1], "Unknown objects were left out, groups of kinds the SOSI import does not know (with their "
                        "count): .RASTER (1) in data.sos, .UKJENT (2) in data.sos. The rest was imported.");
}

// What a user is told of a file that cannot be read or a list without files.
TEST_F(SosiImport, AFileThatCannotBeReadIsToldInWords) {
    struct Case { const char* what; QStringList files; const char* first; };
    const QString gone = Folder.File("gone.sos");
    const Case cases[] = {
        {"no file", {}, "File list is empty! No SOSI file was given, so nothing was imported."},
        {"missing file", {gone}, "The SOSI file \"%1\" cannot be read: it is missing or not readable"},
    };
    // Matches a class name followed by a dot, or a double colon, to show that no routine names
    // reach the user.
    static const QRegularExpression routine(QStringLiteral("T[A-Z][A-Za-z]+\\.|::"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        ImportSosi::Command(c.files);
        const QStringList boxes = BoxTexts();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8(c.first).arg(gone))) << boxes[0].toStdString();
        for (const QString& b : boxes)
            EXPECT_FALSE(routine.match(b).hasMatch()) << b.toStdString();
    }
}

TEST_F(SosiImport, PointsOutsideTheDrawingAreaAreLeftOutWithOneWarning) {
    // One outside point is part of a curve, the other is a group of its own. The curve keeps its
    // other two points, the single point gives no object, and both losses share one box.
    const auto objs = Import(SosHead("1") + ".KURVE 1:\r\n..OBJTYPE A\r\n..N\xC3\x98\r\n1000 1000\r\n"
                             "90000000 1000\r\n1000 1010\r\n.PUNKT 2:\r\n..N\xC3\x98\r\n-90000000 1000\r\n.SLUTT\r\n");
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_EQ(objs[0].Points.size(), 2u);
    EXPECT_EQ(BoxTexts().size(), 1);
}

TEST_F(SosiImport, ADegenerateArcComesInAsItsLineAndEveryPointIsInTheDrawingArea) {
    // A value of 0 in points means that the count is not compared. With points 0 and curve false
    // the bezier flag is not compared either, which leaves the check against the drawing area.
    struct Case { const char* what; QByteArray text; size_t points; bool curve; };
    const Case cases[] = {
        {"three points on one line", SosHead("1") + ".BUEP 1:\r\n..N\xC3\x98\r\n1000 1000\r\n1000 1050\r\n1000 1100\r\n",
         3, false},
        {"the middle point a hair off the line", SosHead("1") + ".BUEP 1:\r\n..N\xC3\x98\r\n1000 1000\r\n1000.001 1050\r\n1000 1100\r\n",
         3, false},
        {"two points", SosHead("1") + ".BUEP 1:\r\n..N\xC3\x98\r\n1000 1000\r\n1000 1100\r\n", 2, false},
        {"a bend at the edge of the drawing area",
         SosHead("1") + ".BUEP 1:\r\n..N\xC3\x98\r\n19000 -19999\r\n19999 0\r\n19000 19999\r\n", 0, false},
        // What the fuzzer found: no head, a far middle point, all on one line.
        {"found by fuzzing", QByteArray(".BUEP\n0 20\n0 2000006\n0 04\n"), 0, false},
        {"a sound arc", SosHead("1") + ".BUEP 1:\r\n..N\xC3\x98\r\n1000 1000\r\n1050 1050\r\n1000 1100\r\n", 0, true},
        // At 1:10,000 a metre is ten map units of 0.01 mm: one unit off the chord is on it, two are a bend.
        {"the middle point 1 unit off", SosHead("1") + ".BUEP 1:\r\n..N\xC3\x98\r\n1000 1000\r\n1000.1 1050\r\n1000 1100\r\n",
         3, false},
        {"the middle point 2 units off", SosHead("1") + ".BUEP 1:\r\n..N\xC3\x98\r\n1000 1000\r\n1000.2 1050\r\n1000 1100\r\n",
         0, true},
        {"the middle point 9 units off", SosHead("1") + ".BUEP 1:\r\n..N\xC3\x98\r\n1000 1000\r\n999.1 1050\r\n1000 1100\r\n",
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        const auto objs = Import(c.text);
        for (const TObj& o : objs) {
            bool bezier = false;
            for (size_t i = 0; i < o.Points.size(); ++i) {
                bezier |= o.XFlags(i) == Bez1Flag;
                // Coordinates carry flag bits, which are masked off before the comparison. Control
                // points are checked too, since an arc through three points near the edge can have
                // its handles outside.
                const int32_t x = o.Points[i].x & CoordinateMask, y = o.Points[i].y & CoordinateMask;
                EXPECT_TRUE(x >= DrawingAreaMin && x <= DrawingAreaMax && y >= DrawingAreaMin && y <= DrawingAreaMax)
                    << "point " << i << ": " << x << ", " << y;
            }
            if (c.points > 0)
                EXPECT_EQ(o.Points.size(), c.points);
            if (c.points > 0 || c.curve)
                EXPECT_EQ(bezier, c.curve);
        }
    }
}

TEST_F(SosiImport, EveryDamagedFileEndsInObjectsOrInAMessage) {
    QByteArray whole = SosHead("1");
    for (int k = 0; k < 20; ++k)
        whole += ".PUNKT " + QByteArray::number(k + 1) + ":\r\n..N\xC3\x98\r\n" + QByteArray::number(1000 + k) + " 1000\r\n";
    whole += ".SLUTT\r\n";
    QByteArray flipped = whole;
    std::reverse(flipped.begin(), flipped.end());
    struct Case { std::string what; QByteArray bytes; };
    std::vector<Case> cases = {{"empty", QByteArray()}, {"flipped", flipped}, {"only the head", SosHead("1")}};
    // The cuts fall at tenths of the byte count, so a text may stop inside a keyword, a number or
    // a CR LF pair.
    for (int tenth = 1; tenth < 10; ++tenth)
        cases.push_back({"cut at " + std::to_string(tenth) + "/10", whole.left(whole.size() * tenth / 10)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        const auto objs = Import(c.bytes, "damaged.sos");
        const QStringList boxes = BoxTexts();
        EXPECT_TRUE(!objs.empty() || !boxes.isEmpty());
        for (const QString& b : boxes) {
            EXPECT_FALSE(b.contains(QLatin1String("TImportSosiDlg"))) << b.toStdString();
            if (objs.empty()) {
                EXPECT_TRUE(b.contains(QLatin1String("damaged.sos"))) << b.toStdString();
            }
        }
    }
}
