// The elevation import chain: the text readers' delimiter, decimal and unit
// rules, the ESRI grid's header, interpolation by hand-checked grids, the
// builder's alignment, names and order, and the difference of two models.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include <charconv>
#include <cmath>
#include <tuple>
#include <vector>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "geometry/Calc.h"
#include "platform/PlatformLocale.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemCalculateDifference.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemImportEsri.h"
#include "terrain/DemImportRawData.h"

namespace {

void WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A model on a grid of cell cm with heights f(row, col), saved to path.
template <class F>
void WriteModel(const QString& path, int32_t eastingMin100, int32_t northingMax100, uint16_t cell, int32_t cols,
                int32_t rows, F f)
{
    TDem dem(nullptr);
    std::vector<uint32_t> heights;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            heights.push_back(uint32_t(f(r, c)));
    ASSERT_TRUE(dem.SetGrid(eastingMin100, northingMax100, cell, cols, rows, heights));
    ASSERT_TRUE(dem.SaveKmdDem(dem, false, path));
}

TDem ReadModel(const QString& path)
{
    TDem dem(nullptr);
    EXPECT_TRUE(DemFile::Read(path, dem.Header, dem.Heights).isEmpty()) << path.toStdString();
    dem.Loaded = true;
    return dem;
}

bool HasTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

// A document with real-world coordinates (1:10,000 around 600 km / 200 km),
// the locale's decimal point pinned, and the point lists emptied after.
class DemImportChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedFormat = Platform::FormatSettings();
        Platform::FormatSettings().DecimalSeparator = QLatin1Char('.');
        SavedMapIsOpen = MapIsOpen;
        const QString name = Folder.File(QStringLiteral("import.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 200000;
        DemImportAscii::ClearAsciiData();
    }
    void TearDown() override
    {
        DemImportAscii::ClearAsciiData();
        RawDataGrid().Clear();
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        MapIsOpen = SavedMapIsOpen;
        Platform::FormatSettings() = SavedFormat;
        ZelkTest::ResetBoxes();
    }
    QString File(const char* name) const { return Folder.File(QString::fromLatin1(name)); }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    Platform::TFormatSettings SavedFormat;
    bool SavedMapIsOpen = false;
};

// ---------------------------------------------------------------- text points

TEST_F(DemImportChain, DelimiterAndDecimalSeparatorFollowTheLinesAfterTheFirstFifty)
{
    struct Case {
        const char* what;
        QByteArray line;
        char delimiter;
        char localeDecimal;
        char decimal;
    };
    const Case cases[] = {
        {"blanks", "600000.50 200000.25 412.30", ' ', '.', '.'},
        {"semicolons", "600000,50;200000,25;412,30", ';', '.', ','},
        {"tabs", "600000.5\t200000.25\t412.3", '\t', ',', '.'},
        {"commas beside points", "600000.5,200000.25,412.3", ',', '.', '.'},
        {"comma decimals, blanks", "600000,5 200000,25 412,3", ' ', '.', ','},
        {"comma locale, whole numbers", "600000 200000 412", ' ', ',', ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray text;
        for (int i = 0; i < 50; ++i)
            text += "# header line that does not count\n";
        text += c.line + "\n";
        WriteText(File("points.xyz"), text);
        QString line;
        EXPECT_EQ(DemImportAscii::GetDelimiter(File("points.xyz"), QLatin1Char(' '), line), QLatin1Char(c.delimiter));
        EXPECT_EQ(DemImportAscii::GetDecimalSeparator(QLatin1Char(c.localeDecimal), line), QLatin1Char(c.decimal));
    }
}

TEST_F(DemImportChain, HeightsAreConvertedShiftedAndCutAtZero)
{
    struct Case {
        const char* what;
        bool feet, mm, shift;
        QByteArray z;
        int32_t z100;
        bool esri = false;   // the height in a one-cell ESRI grid instead of a point file
    };
    const Case cases[] = {
        {"metres", false, false, false, "412.34", 41234},
        {"feet", true, false, false, "1000", 30480},
        // The US survey foot (1200 / 3937 m), not the international one (30,480,000).
        {"a million US survey feet", true, false, false, "1000000", 30480061},
        {"a million US survey feet in an ESRI grid", true, false, false, "1000000", 30480061, true},
        {"millimetres", false, true, false, "412346", 41235},
        {"millimetres in an ESRI grid", false, true, false, "412346", 41235, true},
        {"below the sea, shifted", false, false, true, "-12.5", 98750},
        {"below the sea, cut", false, false, false, "-12.5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDemAsciiData data;
        DemImportAscii::TReadOptions options;
        options.FeetToMeters = c.feet;
        options.MmToMeters = c.mm;
        options.ShiftBelowSeaLevel = c.shift;
        if (c.esri) {
            WriteText(File("units.asc"), "ncols 1\nnrows 1\nxllcenter 600010\nyllcenter 200020\ncellsize 1\n" + c.z + "\n");
            int32_t cell = 0;
            ASSERT_TRUE(DemImportEsri::CommandAnalyze(File("units.asc"), data, options, cell));
        } else {
            WriteText(File("units.xyz"), "600010.00 200020.00 " + c.z + "\n");
            ASSERT_TRUE(DemImportAscii::CommandAnalyze(false, File("units.xyz"), data, options));
        }
        ASSERT_EQ(data.iImportedPoints, 1u);
        EXPECT_EQ(data.PointRecord[0].x, 60001000);
        EXPECT_EQ(data.PointRecord[0].y, 20002000);
        EXPECT_EQ(data.PointRecord[0].z, c.z100);
    }
}

// A file of a million empty lines gives no point, yet Escape stops its
// reading: looked at every 2^20 lines, with no box for the user's own stop;
// one line fewer is read to its end, as is the whole without Escape.
TEST_F(DemImportChain, EscapeStopsAFileOfEmptyLines)
{
    const LongWork::THooks saved = LongWork::Hooks();
    struct TRestore {
        LongWork::THooks Hooks;
        ~TRestore()
        {
            LongWork::Hooks() = Hooks;
            UserAbort = false;
        }
    } restore{saved};
    struct TCase {
        int64_t EmptyLines;
        bool Escape;
        bool Read;
    };
    for (const TCase c : {TCase{(1 << 20) - 2, true, true}, TCase{(1 << 20) - 1, true, false},
                          TCase{(1 << 20) - 1, false, true}}) {
        SCOPED_TRACE(c.EmptyLines);
        LongWork::Hooks().TestAbort = c.Escape ? std::function<void()>([] { UserAbort = true; }) : nullptr;
        // The point is the last line: the million and first line of the file.
        WriteText(File("empty.xyz"), QByteArray(qsizetype(c.EmptyLines), '\n') + "600010.00 200020.00 100.00\n");
        ZelkTest::ResetBoxes();
        TDemAsciiData data;
        EXPECT_EQ(DemImportAscii::CommandAnalyze(false, File("empty.xyz"), data, {}), c.Read);
        EXPECT_EQ(data.iImportedPoints, c.Read ? 1u : 0u);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    }
}

// An ESRI grid is looked at every 4 MB of its bytes, empty lines counted
// too: a grid of 4 MB less one byte is read whole though Escape is down, one
// of 4 MB is stopped at its last line, with no box and no point kept.
TEST_F(DemImportChain, EscapeStopsAnEsriGridEveryFourMegabytes)
{
    const LongWork::THooks saved = LongWork::Hooks();
    const auto restore = qScopeGuard([&] {
        LongWork::Hooks() = saved;
        UserAbort = false;
    });
    LongWork::Hooks().TestAbort = [] { UserAbort = true; };
    QByteArray grid = "ncols 1\nnrows 1000\nxllcorner 600000\nyllcorner 200000\ncellsize 1\n";
    for (int i = 0; i < 1000; ++i)
        grid += "100\n";
    for (const qsizetype size : {(qsizetype(4) << 20) - 1, qsizetype(4) << 20}) {
        SCOPED_TRACE(size);
        WriteText(File("long.asc"), grid + QByteArray(size - grid.size(), '\n'));
        ZelkTest::ResetBoxes();
        TDemAsciiData data;
        int32_t cell = 0;
        const bool read = size < (4 << 20);
        EXPECT_EQ(DemImportEsri::CommandAnalyze(File("long.asc"), data, {}, cell), read);
        EXPECT_EQ(data.iImportedPoints, read ? 1000u : 0u);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    }
}

// Heights read as the general parser reads them, to the last bit: every
// x.xx5 up to 200 m lies next to a half centimetre, where a value rounded
// the wrong way shows; then other forms, and lines that are no numbers.
TEST_F(DemImportChain, HeightsAreReadToTheSameDoubleAsTheGeneralParser)
{
    QByteArray text;
    std::vector<int32_t> expected;
    for (int i = 0; i < 20000; ++i) {
        const QByteArray z = QByteArray::number(i / 100) + '.' + QByteArray::number(i % 100 + 100).mid(1) + '5';
        text += "600000.00 200000.00 " + z + '\n';
        double v = 0;
        std::from_chars(z.constData(), z.constData() + z.size(), v);
        expected.push_back(int32_t(Calc::RoundEven(100 * v)));
    }
    // Runs of 1 to 7 digits before the point and 1 to 15 after it.
    uint64_t seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        QByteArray z = QByteArray::number((seed >> 20) % 10000000 >> (seed >> 8) % 24);
        z += '.' + QByteArray::number(seed >> 11).left(1 + int((seed >> 4) % 15));
        text += "600000.00 200000.00 " + z + '\n';
        double v = 0;
        std::from_chars(z.constData(), z.constData() + z.size(), v);
        expected.push_back(int32_t(Calc::RoundEven(100 * v)));
    }
    const std::pair<const char*, int32_t> forms[] = {
        {"+2.675", 268}, {"-0.00", 0}, {"007.50", 750}, {"1e2", 10000},
        {"0.1234567890123456789012345", 12}, {"2.5000000000000000000001", 250},
        {"12345678901234567.5e-13", 123457},
    };
    for (const auto& [z, z100] : forms) {
        text += QByteArray("600000.00 200000.00 ") + z + '\n';
        expected.push_back(z100);
    }
    for (const char* bad : {"1.2.3", "4x0", "1..5", "-.", "+-"})
        text += QByteArray("600000.00 200000.00 ") + bad + '\n';
    WriteText(File("halves.xyz"), text);
    TDemAsciiData data;
    ASSERT_TRUE(DemImportAscii::CommandAnalyze(false, File("halves.xyz"), data, {}));
    ASSERT_EQ(data.iImportedPoints, expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(data.PointRecord[i].z, expected[i]) << "line " << i + 1;
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString said = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(said.contains(QStringLiteral("5 invalid lines"))) << said.toStdString();
    // The first line shown as it stands, without the routine's name.
    EXPECT_TRUE(said.contains(QStringLiteral("the first is \"600000.00 200000.00 "))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("DemImportAscii"))) << said.toStdString();
}

// Where the fields of a line end and which lines count, for each kind of
// delimiter: blanks around it, a run of blanks, a delimiter at the end, an
// empty field, quotes, signs, more fields than needed, too few.
TEST_F(DemImportChain, FieldsEndAtBlanksAndDelimitersAlike)
{
    struct Case {
        QByteArray line;
        int32_t x, y, z;   // in cm; x 0 for a line that is not read
    };
    struct PointFile {
        const char* what;
        char delimiter;
        char decimal;
        std::vector<Case> cases;
        int invalid;
    };
    const PointFile files[] = {
        {"blanks", ' ', '.', {
             {"  600001.00\t200001.00   401.00", 60000100, 20000100, 40100},
             {"600002.00 200002.00 402.00 7 text", 60000200, 20000200, 40200},
             {"600003 200003 403", 60000300, 20000300, 40300},
             {"600004.5 +200004.25 -4.00", 60000450, 20000425, 0},
             {"+600004.5 200004.25 404.00", 0, 0, 0},
             {"600005.00 \"200005.00\" \"405.00\"", 60000500, 20000500, 40500},
             {"600006.00 200006.00", 0, 0, 0},
             {"600007.00 200007.00 4x7", 0, 0, 0},
             {"600008.00 200008.00 1e2", 60000800, 20000800, 10000},
             {"600009.00 200009.0x 409.00", 0, 0, 0},
             {"600010.00 200010.00 410.00 \t", 60001000, 20001000, 41000},
         }, 2},
        {"semicolons", ';', '.', {
             {"600011.00 ; 200011.00 ;411.00", 60001100, 20001100, 41100},
             {"600012.00;200012.00;412.00;", 60001200, 20001200, 41200},
             {"600013.00;;413.00", 0, 0, 0},
             {"600014.00;200014.00", 0, 0, 0},
             {"600015.00;200015.00;415.00;16;x", 60001500, 20001500, 41500},
             {"600016.00 200016.00;416.00;1", 60001600, 20001600, 41600},
         }, 1},
        {"semicolons, decimal commas", ';', ',', {
             {"600017,25;200017,5;417,75", 60001725, 20001750, 41775},
             {"600018.25;200018.5;418,75", 60001825, 20001850, 41875},
             {"600019,25 ; 200019 ; 419", 60001925, 20001900, 41900},
         }, 0},
        {"commas", ',', '.', {
             {"600020.5,200020.25,420.5", 60002050, 20002025, 42050},
             {"600021.5, 200021.25 ,421", 60002150, 20002125, 42100},
             {"600022,200022,422", 60002200, 20002200, 42200},
         }, 0},
    };
    for (const PointFile& f : files) {
        SCOPED_TRACE(f.what);
        DemImportAscii::ClearAsciiData();
        ZelkTest::ResetBoxes();
        Platform::FormatSettings().DecimalSeparator = QLatin1Char(f.decimal);
        // Fifty points before the cases, which tell the delimiter.
        QByteArray text;
        const QByteArray d(1, f.delimiter), point(1, f.decimal);
        for (int i = 0; i < 50; ++i)
            text += "600100" + point + "00" + d + "200100" + point + "00" + d + "500" + point + "00\n";
        std::vector<const Case*> read;
        for (const Case& c : f.cases) {
            text += c.line + "\n";
            if (c.x != 0)
                read.push_back(&c);
        }
        WriteText(File("fields.xyz"), text);
        TDemAsciiData data;
        ASSERT_TRUE(DemImportAscii::CommandAnalyze(false, File("fields.xyz"), data, {}));
        ASSERT_EQ(data.iImportedPoints, 50 + read.size());
        EXPECT_EQ(data.PointRecord[49].x, 60010000);
        for (size_t i = 0; i < read.size(); ++i) {
            const TPointRecord& p = data.PointRecord[50 + i];
            EXPECT_EQ(std::make_tuple(p.x, p.y, p.z), std::make_tuple(read[i]->x, read[i]->y, read[i]->z))
                << read[i]->line.toStdString();
        }
        if (f.invalid == 0) {
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        } else {
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
            EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("%1 invalid lines").arg(f.invalid)));
        }
    }
}

// Centimetres as the list holds them: up to 2^31 - 1 either way, heights
// below zero at zero, points past the range dropped.
TEST_F(DemImportChain, PointsAtTheEdgesOfTheListAreKeptOrDropped)
{
    const QByteArray text = "21474836.47 -21474836.47 21474836.47\n"
                            "21474836.48 200000.00 400.00\n"
                            "-21474836.48 200000.00 400.00\n"
                            "600000.00 -21474836.48 400.00\n"
                            "600000.00 200000.00 21474836.48\n"
                            "-600000.5 -200000 -0.5\n"
                            "600000.125 200000.105 -0.00\n"
                            "0600000 200000.1 0.01\n";
    WriteText(File("edges.xyz"), text);
    TDemAsciiData data;
    ASSERT_TRUE(DemImportAscii::CommandAnalyze(false, File("edges.xyz"), data, {}));
    ASSERT_EQ(data.iImportedPoints, 4u);
    const std::tuple<int32_t, int32_t, int32_t> expected[] = {
        {2147483647, -2147483647, 2147483647},
        {-60000050, -20000000, 0},
        {60000012, 20000010, 0},
        {60000000, 20000010, 1},
    };
    for (size_t i = 0; i < 4; ++i) {
        const TPointRecord& p = data.PointRecord[i];
        EXPECT_EQ(std::make_tuple(p.x, p.y, p.z), expected[i]) << "point " << i;
    }
}

TEST_F(DemImportChain, ZonePrefixIsDroppedOnlyInTheZonesThatWriteIt)
{
    EXPECT_TRUE(DemImportAscii::HasZonePrefix(8011));
    EXPECT_FALSE(DemImportAscii::HasZonePrefix(8013));
    Kmd->ScaleCs->GridZone = 8011;
    WriteText(File("zone.xyz"), "32512345.50 5400000.00 500.00\n");
    TDemAsciiData data;
    ASSERT_TRUE(DemImportAscii::CommandAnalyze(false, File("zone.xyz"), data, {}));
    ASSERT_EQ(data.iImportedPoints, 1u);
    EXPECT_EQ(data.PointRecord[0].x, 51234550);
    EXPECT_EQ(data.PointRecord[0].y, 540000000);
}

TEST_F(DemImportChain, ScntFilesReadTheirLaterColumns)
{
    WriteText(File("scnt.xyz"), "SCNT\n1 2 3 600001.00 200002.00 333.00\n1 2 3 600003.00 200004.00 444.00\n");
    EXPECT_FALSE(DemImportAscii::IsAsciiGridRegular(File("scnt.xyz")));
    EXPECT_TRUE(DemImportAscii::Columns().Scnt);
    TDemAsciiData data;
    ASSERT_TRUE(DemImportAscii::CommandAnalyze(false, File("scnt.xyz"), data, {}));
    ASSERT_EQ(data.iImportedPoints, 2u);
    EXPECT_EQ(data.PointRecord[1].x, 60000300);
    EXPECT_EQ(data.PointRecord[1].z, 44400);
}

TEST_F(DemImportChain, RegularGridsAreToldFromScatteredPoints)
{
    QByteArray regular, scattered;
    for (int i = 0; i < 8; ++i) {
        regular += QByteArray::number(600000 + 2 * i) + ".00 200000.00 400.00\n";
        scattered += QByteArray::number(600000 + i * i) + ".00 200000.00 400.00\n";
    }
    WriteText(File("regular.xyz"), regular);
    WriteText(File("scattered.xyz"), scattered);
    EXPECT_TRUE(DemImportAscii::IsAsciiGridRegular(File("regular.xyz")));
    EXPECT_FALSE(DemImportAscii::IsAsciiGridRegular(File("scattered.xyz")));
}

TEST_F(DemImportChain, InvalidLinesAreReportedOnceWithTheirCount)
{
    QByteArray text;
    for (int i = 0; i < 5; ++i)
        text += "600000.00 200000.00 4x0.00\n";
    text += "600001.00 200001.00 401.00\n";
    WriteText(File("bad.xyz"), text);
    TDemAsciiData data;
    ASSERT_TRUE(DemImportAscii::CommandAnalyze(false, File("bad.xyz"), data, {}));
    EXPECT_EQ(data.iImportedPoints, 1u);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString said = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(said.contains(QStringLiteral("5 invalid lines"))) << said.toStdString();
    // The first line shown as it stands, without the routine's name.
    EXPECT_TRUE(said.contains(QStringLiteral("the first is \"600000.00 200000.00 "))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("DemImportAscii"))) << said.toStdString();
}

// ------------------------------------------------------------------ ESRI grid

TEST_F(DemImportChain, EsriGridsPlaceCornerAndCentreOriginsAlike)
{
    // Two rows of three, 10 m cells; the corner form's centres lie half a cell in.
    const QByteArray body = "NODATA_value -9999\n1,5 2 3\n4 -9999 6\n";
    WriteText(File("corner.asc"),
              "ncols 3\nNROWS 2\nxllcorner 600000\nyllcorner 200000\ncellsize 10\n" + body);
    WriteText(File("centre.asc"),
              "ncols 3\nnrows 2\nXLLCENTER 600005\nyllcenter 200005\nCellSize 10\n" + body);
    for (const char* name : {"corner.asc", "centre.asc"}) {
        SCOPED_TRACE(name);
        TDemAsciiData data;
        int32_t cell = 0;
        ASSERT_TRUE(DemImportEsri::CommandAnalyze(File(name), data, {}, cell));
        EXPECT_EQ(cell, 1000);
        ASSERT_EQ(data.iImportedPoints, 5u);
        EXPECT_EQ(data.PointRecord[0].x, 60000500);
        EXPECT_EQ(data.PointRecord[0].y, 20001500);
        EXPECT_EQ(data.PointRecord[0].z, 150);   // comma decimal
        EXPECT_EQ(data.PointRecord[3].x, 60000500);
        EXPECT_EQ(data.PointRecord[3].y, 20000500);
        EXPECT_EQ(data.PointRecord[4].x, 60002500);
    }
}

// The shift keeps the depth of a height below the sea; without it what lies
// below 0 m is raised to 0, the model's no height.
TEST_F(DemImportChain, EsriGridsBelowTheSeaAreShiftedByAThousandMetres)
{
    WriteText(File("sea.asc"), "ncols 4\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n-3.2 0 3 -1000.5\n");
    for (const bool shift : {true, false}) {
        SCOPED_TRACE(shift);
        TDemAsciiData data;
        DemImportAscii::TReadOptions options;
        options.ShiftBelowSeaLevel = shift;
        int32_t cell = 0;
        ASSERT_TRUE(DemImportEsri::CommandAnalyze(File("sea.asc"), data, options, cell));
        ASSERT_EQ(data.iImportedPoints, 4u);
        const std::vector<int32_t> want = shift ? std::vector<int32_t>{99680, 100000, 100300, 0}
                                                : std::vector<int32_t>{0, 0, 300, 0};
        for (size_t k = 0; k < want.size(); ++k)
            EXPECT_EQ(data.PointRecord[k].z, want[k]) << k;
    }
}

TEST_F(DemImportChain, BadEsriHeadersAreOneReportAndNoPoints)
{
    const QByteArray cases[] = {
        "ncols 0\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2\n",
        "ncols 3000000\nnrows 3000000\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2\n",
        "ncols 2\nnrows 2\nxllcorner 0\ncellsize 1\n1 2\n",
        "ncols two\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2\n",
        "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n",
    };
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.left(40).toStdString());
        ZelkTest::ResetBoxes();
        WriteText(File("bad.asc"), text);
        TDemAsciiData data;
        int32_t cell = 0;
        EXPECT_FALSE(DemImportEsri::CommandAnalyze(File("bad.asc"), data, {}, cell));
        EXPECT_EQ(data.iImportedPoints, 0u);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    }
}

// --------------------------------------------------------------- interpolation

TEST(DemInterpolation, GapRadiiFollowTheCellSize)
{
    struct Case {
        int32_t cell100;
        bool srtm;
        int32_t radius;
    };
    const Case cases[] = {{200, false, 100}, {5000, false, 2500}, {100, false, 50},
                          {3000, true, 7},   {9000, true, 3},     {100, true, 200}, {10000, true, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(DemImportRawData::GapSearchRadius(c.cell100, c.srtm), c.radius) << c.cell100 << (c.srtm ? " srtm" : "");
}

// A 5 x 5 model of 1 m cells from 0 to 4 m each way, heights above 100 m.
TDem SmallModel()
{
    TDem dem(nullptr);
    EXPECT_TRUE(dem.SetGrid(0, 400, 100, 5, 5, std::vector<uint32_t>(25, 0)));
    dem.Header.HeightMin100 = 10000;
    return dem;
}

TEST(DemImportGrid, EachPointGoesToTheCellItsOffsetDividesInto)
{
    // Rows a cell apart, then points off the nodes, before the grid's
    // corner (where division rounds towards zero), repeated and outside it.
    TDemAsciiData data;
    for (int32_t y = 1400; y >= 1000; y -= 100)
        for (int32_t x = 1000; x <= 1400; x += 100)
            data.Add({x, y, 10000 + x + y});
    const TPointRecord odd[] = {{1150, 1390, 1}, {1250, 1390, 2}, {1350, 1390, 3}, {950, 1290, 4},  {1050, 1290, 5},
                                {1150, 1290, 6}, {1150, 1290, 7}, {1500, 1200, 8}, {1400, 1430, 9}, {1300, 1030, 10},
                                {1399, 1001, 11}, {1000, 901, 12}, {1099, 1000, 13}};
    for (const TPointRecord& p : odd)
        data.Add(p);
    TDem dem(nullptr);
    ASSERT_TRUE(dem.SetGrid(1000, 1400, 100, 5, 5, std::vector<uint32_t>(25, 0)));
    ASSERT_TRUE(DemImportAscii::CommandImportGrid(true, dem, data, {}));
    std::vector<uint32_t> expected(25, 0);
    for (uint32_t i = 0; i < data.iImportedPoints; ++i) {
        const TPointRecord& p = data.PointRecord[i];
        const int32_t col = (p.x - 1000) / 100, row = (1400 - p.y) / 100;
        if (row >= 0 && col >= 0 && row < 5 && col < 5)
            expected[size_t(row * 5 + col)] = uint32_t(p.z);
    }
    for (size_t k = 0; k < 25; ++k)
        EXPECT_EQ(dem.Heights[k], expected[k]) << "row " << k / 5 << ", column " << k % 5;
}

TEST(DemInterpolation, APointOnANodeWinsAndOthersWeighByDistance)
{
    TDem dem = SmallModel();
    TDemAsciiData data;
    data.Add({200, 200, 12000});   // on node (2, 2)
    data.Add({230, 200, 50000});   // same cell, 30 cm away: the node's own point wins
    data.Add({50, 400, 11000});    // between nodes (0, 0) and (0, 1)
    data.Add({100, 400, 20000});   // on node (0, 1)
    TRawDataGrid grid;
    grid.Bin(dem, data);
    ASSERT_TRUE(DemImportRawData::InterpolateRawDataByIdw(dem, grid));
    EXPECT_EQ(dem.At(2, 2), 12000u);
    EXPECT_EQ(dem.At(0, 1), 20000u);
    EXPECT_EQ(dem.At(4, 4), 0u);   // nothing near: left for the gap pass
}

TEST(DemInterpolation, GapsAreFilledFromTheQuadrantsAndTheRestStaysWithoutHeight)
{
    TDem dem = SmallModel();
    // Heights at both ends of the middle row: the node between gets the
    // mean of the west and east quadrants' values.
    dem.At(2, 0) = 10000;
    dem.At(2, 4) = 14000;
    ASSERT_TRUE(DemImportRawData::FillGapsByIdw(dem, false));
    EXPECT_EQ(dem.At(2, 2), 12000u);
    // Next to the west end the east quadrant's third ring would leave the
    // grid northwards: only the west value counts.
    EXPECT_EQ(dem.At(2, 1), 10000u);
    // Filled values are not read by the same pass: the north row's middle
    // sees only the row's two ends in its south quadrants.
    EXPECT_EQ(dem.At(0, 2), 12000u);

    // Nodes still empty lie farther from the data than the radius: without a
    // raster's outline they stay no data.
    TDem empty = SmallModel();
    ASSERT_TRUE(DemImportRawData::FillGapsByIdw(empty, false));
    ASSERT_TRUE(DemImportRawData::FillGapsWithMinimumHeight(empty, {}));
    for (uint32_t h : empty.Heights)
        EXPECT_EQ(h, 0u);
}

// A raster's outline bounds every pass: the minimum height goes to empty
// nodes inside it only, and the gap pass fills nothing outside it.
TEST(DemInterpolation, NoPassGivesANodeOutsideTheOutlinesAHeight)
{
    // Nodes lie at eastings 0, 100, ..., 400; an outline edge on a node
    // keeps it, a hair beyond it (west of an east edge, east of a west edge)
    // leaves it out.
    struct Case {
        double west, east;
        int32_t firstColumnInside, lastColumnInside;
    };
    const Case cases[] = {
        {-50, 200, 0, 2},  {-50, 199.9, 0, 1}, {-50, 200.1, 0, 2}, {-50, -1, 0, -1}, {-50, 450, 0, 4},
        {200, 450, 2, 4},  {200.1, 450, 3, 4}, {199.9, 450, 2, 4}, {401, 450, 5, 4},
    };
    for (const Case c : cases) {
        SCOPED_TRACE(std::to_string(c.west) + " .. " + std::to_string(c.east));
        TDem dem = SmallModel();
        const DemFootprint::TRing ring{{c.west, 450}, {c.east, 450}, {c.east, -50}, {c.west, -50}};
        const std::vector<uint8_t> inside = DemFootprint::NodesInside(dem.Header, {ring});
        ASSERT_EQ(inside.size(), dem.Heights.size());
        ASSERT_TRUE(DemImportRawData::FillGapsWithMinimumHeight(dem, inside));
        for (int32_t r = 0; r < 5; ++r)
            for (int32_t col = 0; col < 5; ++col)
                EXPECT_EQ(dem.At(r, col), col >= c.firstColumnInside && col <= c.lastColumnInside ? 10000u : 0u)
                    << r << ", " << col;
    }
    EXPECT_TRUE(DemFootprint::NodesInside(SmallModel().Header, {}).empty());
    // An outline far beside the grid holds none of its nodes.
    const DemFootprint::TRing far{{1e15, 450}, {2e15, 450}, {2e15, -50}, {1e15, -50}};
    for (uint8_t in : DemFootprint::NodesInside(SmallModel().Header, {far}))
        EXPECT_EQ(in, 0);

    // The middle row's ends hold heights; column 3 lies outside: the node
    // pass's value there is taken off and the gap pass leaves it empty.
    TDem dem = SmallModel();
    dem.At(2, 0) = 10000;
    dem.At(2, 4) = 14000;
    dem.At(1, 3) = 13000;
    std::vector<uint8_t> inside(25, 1);
    for (int32_t r = 0; r < 5; ++r)
        inside[size_t(r * 5 + 3)] = 0;
    DemImportRawData::ClearOutside(dem, inside);
    EXPECT_EQ(dem.At(1, 3), 0u);
    ASSERT_TRUE(DemImportRawData::FillGapsByIdw(dem, false, inside));
    EXPECT_EQ(dem.At(2, 2), 12000u);
    for (int32_t r = 0; r < 5; ++r)
        EXPECT_EQ(dem.At(r, 3), 0u) << r;
}

// A raster turned in the map's grid covers a diamond of its frame: the
// frame's corners lie outside the outline, its middle inside.
TEST(DemInterpolation, ATurnedRastersOutlineLeavesTheFramesCornersOut)
{
    // File units turned by 45 degrees about (2, 2) m, the middle node.
    const auto turned = [](double x, double y, double& e, double& n) {
        const double c = std::sqrt(0.5);
        e = 2 + (x - 2) * c - (y - 2) * c;
        n = 2 + (x - 2) * c + (y - 2) * c;
        return true;
    };
    const DemFootprint::TRing ring = DemFootprint::RasterOutline(2, 2, 0.55, 3.45, 1.45, 1.45, turned);
    ASSERT_EQ(ring.size(), 64u);
    const TDem dem = SmallModel();
    const std::vector<uint8_t> inside = DemFootprint::NodesInside(dem.Header, {ring});
    ASSERT_EQ(inside.size(), 25u);
    EXPECT_EQ(inside[2 * 5 + 2], 1);
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(inside[4], 0);
    EXPECT_EQ(inside[20], 0);
    EXPECT_EQ(inside[24], 0);
    EXPECT_EQ(inside[0 * 5 + 2], 1);   // the diamond's tips on the frame's edges
    EXPECT_EQ(inside[2 * 5 + 0], 1);
    // A corner that cannot be placed gives no outline at all.
    const auto nowhere = [](double, double, double&, double&) { return false; };
    EXPECT_TRUE(DemFootprint::RasterOutline(2, 2, 0, 4, 2, 2, nowhere).empty());
}

// ------------------------------------------------------------------- builder

TEST(DemBuilder, AlignmentRoundsGridsAndWidensScatteredExtents)
{
    struct Case {
        const char* what;
        bool isGrid;
        int32_t e0, e1, e0After, e1After, columns;
    };
    const Case cases[] = {
        {"grid rounds to whole cells", true, 0, 1050, 0, 1000, 11},
        {"scattered widens outwards", false, 1050, 2040, 1000, 2100, 12},
        {"negative minima are not moved", false, -1050, 40, -1050, 100, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDemHeader h;
        h.Cellsize100 = 100;
        h.EastingMin100 = c.e0;
        h.EastingMax100 = c.e1;
        h.NorthingMin100 = 0;
        h.NorthingMax100 = 500;
        DemCreateKmdDem::AlignGrid(h, c.isGrid);
        EXPECT_EQ(h.EastingMin100, c.e0After);
        EXPECT_EQ(h.EastingMax100, c.e1After);
        EXPECT_EQ(h.EastingCount, c.columns);
        EXPECT_EQ(h.NorthingCount, 6);
    }
}

TEST(DemBuilder, FileNamesFollowTheInputsAndModels)
{
    struct Case {
        bool dtm, dsm, las;
        const char *dtmName, *dsmName, *diffName;
    };
    const Case cases[] = {
        {true, false, false, "/m/area.kmdDem", "", ""},
        {true, true, false, "/m/area_DTM.kmdDem", "/m/area_DSM.kmdDem", "/m/area_Diff.kmdDem"},
        {true, true, true, "/m/area_DTM.kmdDem", "/m/area_DSM.kmdDem", "/m/area_Diff.kmdDem"},
        {false, true, true, "/m/area_DSM.kmdDem", "", ""},
        {true, false, true, "/m/area_DTM.kmdDem", "", ""},
    };
    for (const Case& c : cases) {
        TDemCreateKmdDem b;
        b.KmdDemFileName = QStringLiteral("/m/area.kmdDem");
        b.SetFileNames(c.dtm, c.dsm, c.las);
        EXPECT_EQ(b.KmdDtmFilename, QString::fromLatin1(c.dtmName));
        EXPECT_EQ(b.KmdDsmFilename, QString::fromLatin1(c.dsmName));
        EXPECT_EQ(b.FileNameDiff, QString::fromLatin1(c.diffName));
        EXPECT_EQ(b.FileNameBase, QStringLiteral("/m/area"));
        EXPECT_EQ(b.kmdLasFileName, c.las ? QStringLiteral("/m/area.kmdLas") : QString());
    }
}

// A regular grid of points over 0..4 m each way at 1 m, heights f(x, y) in cm.
template <class F>
void FillRegular(TDemAsciiData& data, F f)
{
    for (int32_t y = 0; y <= 400; y += 100)
        for (int32_t x = 0; x <= 400; x += 100)
            data.Add({60000000 + x, 20000000 + y, int32_t(f(x, y))});
}

void PrepareBuilder(TDemCreateKmdDem& b, const QString& name)
{
    b.KmdDemFileName = name;
    b.IsGrid = true;
    b.GridTypeDtm = dgtRegularXyz;
    b.GridTypeDsm = dgtRegularXyz;
    b.Dtm->Header.Cellsize100 = 100;
    b.Dtm->Header.EastingMin100 = 60000000;
    b.Dtm->Header.EastingMax100 = 60000400;
    b.Dtm->Header.NorthingMin100 = 20000000;
    b.Dtm->Header.NorthingMax100 = 20000400;
    b.Wizard.MinimalHeightValue = QStringLiteral("-5");
    b.Wizard.MaximalHeightValue = QStringLiteral("600");
}

TEST_F(DemImportChain, TerrainAndSurfaceAreWrittenWithTheirDifferenceAndTheTerrainShows)
{
    FillRegular(DtmAsciiData(), [](int32_t x, int32_t) { return 40000 + x; });
    FillRegular(DsmAsciiData(), [](int32_t x, int32_t y) { return y >= 300 ? 40000 + x + 1500 : 40000 + x; });
    TDemCreateKmdDem b;
    PrepareBuilder(b, File("area.kmdDem"));
    b.CreateAsciiDtm = b.CreateAsciiDsm = true;
    b.SetFileNames(true, true, false);
    ASSERT_TRUE(DemCreateKmdDem::Command(b));

    const TDem dtm = ReadModel(File("area_DTM.kmdDem"));
    const TDem dsm = ReadModel(File("area_DSM.kmdDem"));
    const TDem diff = ReadModel(File("area_Diff.kmdDem"));
    EXPECT_EQ(dtm.Header.EastingCount, 5);
    EXPECT_EQ(dtm.At(4, 2), 40200u);   // row 4 is the south edge
    EXPECT_EQ(dsm.At(0, 1), 41600u);
    EXPECT_EQ(diff.At(0, 1), 1500u);
    EXPECT_EQ(diff.At(4, 1), 1u);   // surface on the terrain: one centimetre
    // The DSM was written before the DTM: the document shows the terrain.
    EXPECT_TRUE(Kmd->Dem->Loaded);
    EXPECT_EQ(QFileInfo(Kmd->Dem->Filename).fileName(), QStringLiteral("area_DTM.kmdDem"));
    EXPECT_TRUE(QFileInfo(File("area_DSM.kmdDem")).lastModified() <= QFileInfo(File("area_DTM.kmdDem")).lastModified());
}

TEST_F(DemImportChain, BuilderRefusesWhatItCannotBuild)
{
    {
        SCOPED_TRACE("a LAS kind for a text surface list");
        FillRegular(DsmAsciiData(), [](int32_t, int32_t) { return 40000; });
        TDemCreateKmdDem b;
        PrepareBuilder(b, File("kind.kmdDem"));
        b.CreateAsciiDsm = true;
        b.GridTypeDsm = dgtLas;
        b.KmdDsmFilename = File("kind_DSM.kmdDem");
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(DemCreateKmdDem::Command(b));
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("Unknown dsm grid type: 3")));
        EXPECT_FALSE(QFileInfo::exists(b.KmdDsmFilename));
    }
    {
        SCOPED_TRACE("a height that is no number");
        TDemCreateKmdDem b;
        PrepareBuilder(b, File("text.kmdDem"));
        b.Wizard.MaximalHeightValue = QStringLiteral("high");
        EXPECT_FALSE(DemCreateKmdDem::Command(b));
    }
    {
        SCOPED_TRACE("a write that fails stops the build");
        FillRegular(DtmAsciiData(), [](int32_t, int32_t) { return 40000; });
        FillRegular(DsmAsciiData(), [](int32_t, int32_t) { return 41000; });
        TDemCreateKmdDem b;
        PrepareBuilder(b, File("missing-folder/area.kmdDem"));
        b.CreateAsciiDtm = b.CreateAsciiDsm = true;
        b.SetFileNames(true, true, false);
        EXPECT_FALSE(DemCreateKmdDem::Command(b));
        EXPECT_FALSE(QFileInfo::exists(b.FileNameDiff));
    }
}

TEST_F(DemImportChain, ScatteredPointsBecomeAModelWithoutGaps)
{
    // A cone over 0..4 m sampled off the nodes; the gaps are filled.
    TDemAsciiData& data = DtmAsciiData();
    for (int32_t y = 30; y <= 400; y += 170)
        for (int32_t x = 30; x <= 400; x += 170)
            data.Add({60000000 + x, 20000000 + y, 50000 - int32_t(std::hypot(x - 200, y - 200))});
    TDemCreateKmdDem b;
    PrepareBuilder(b, File("cone.kmdDem"));
    b.IsGrid = false;
    b.GridTypeDtm = dgtScatteredXyz;
    b.CreateAsciiDtm = true;
    b.SetFileNames(true, false, false);
    ASSERT_TRUE(DemCreateKmdDem::Command(b));
    const TDem dtm = ReadModel(File("cone.kmdDem"));
    for (uint32_t h : dtm.Heights) {
        EXPECT_GE(h, 49700u);
        EXPECT_LE(h, 50000u);
    }
}

// ---------------------------------------------------------------- difference

TEST_F(DemImportChain, DifferenceOnOneGrid)
{
    WriteModel(File("upper.kmdDem"), 60000000, 20000400, 100, 5, 5, [](int32_t r, int32_t c) {
        return r == 0 ? 0 : 40000 + 100 * c;
    });
    WriteModel(File("lower.kmdDem"), 60000000, 20000400, 100, 5, 5, [](int32_t r, int32_t c) {
        return c == 4 ? 0 : 40000 + 50 * r;
    });
    ASSERT_TRUE(DemCalculateDifference::Command(File("upper.kmdDem"), File("lower.kmdDem"), File("diff.kmdDem")));
    const TDem diff = ReadModel(File("diff.kmdDem"));
    EXPECT_EQ(diff.At(2, 3), 300u - 100u);
    EXPECT_EQ(diff.At(2, 4), 0u);   // no terrain: no data
    EXPECT_EQ(diff.At(0, 2), 1u);   // no surface over terrain: one centimetre
    EXPECT_EQ(diff.At(3, 0), 1u);   // surface below terrain
    EXPECT_FALSE(Kmd->Dem->Loaded);   // the builder's form leaves the document's model alone
}

TEST_F(DemImportChain, DifferenceOfShiftedGridsTakesTheLowerHeightAtTheUpperNodes)
{
    // The lower grid is offset by half a cell and is a plane, so its
    // interpolated heights are exact.
    WriteModel(File("upper.kmdDem"), 60000000, 20000800, 100, 9, 9, [](int32_t, int32_t) { return 50000; });
    WriteModel(File("lower.kmdDem"), 60000050, 20000750, 100, 6, 6,
               [](int32_t, int32_t c) { return 40000 + 100 * c; });
    ASSERT_TRUE(DemCalculateDifference::Command(File("upper.kmdDem"), File("lower.kmdDem"), File("diff.kmdDem")));
    const TDem diff = ReadModel(File("diff.kmdDem"));
    // The overlap 600000.5..600005.5 moves inwards onto the upper grid: 1..5 m.
    EXPECT_EQ(diff.Header.EastingMin100, 60000100);
    EXPECT_EQ(diff.Header.EastingMax100, 60000500);
    EXPECT_EQ(diff.Header.NorthingMax100, 20000700);
    EXPECT_EQ(diff.Header.EastingCount, 5);
    // At easting 2 m the plane is 400 m + 1.5 m.
    EXPECT_EQ(diff.At(0, 1), 50000u - 40150u);
}

TEST_F(DemImportChain, DifferenceRefusesAnOverlapOfOneColumn)
{
    WriteModel(File("upper.kmdDem"), 60000000, 20000400, 100, 5, 5, [](int32_t, int32_t) { return 50000; });
    WriteModel(File("lower.kmdDem"), 60000400, 20000400, 100, 5, 5, [](int32_t, int32_t) { return 40000; });
    EXPECT_FALSE(DemCalculateDifference::Command(File("upper.kmdDem"), File("lower.kmdDem"), File("diff.kmdDem")));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(text.contains(QStringLiteral("overlap in 1 × 5 cells"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("DemDifference")) || text.contains(QStringLiteral("Internal error")))
        << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(File("diff.kmdDem")));
}

// ------------------------------------------------------ against GDAL's tools

TEST_F(DemImportChain, GdalsAsciiGridAndXyzOfAConeReadBackToTheCentimetre)
{
    if (!HasTool("gdal_translate") || !QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "gdal_translate or python3 is not installed";
    // A 21 x 21 cone of 5 m cells as an ENVI-free ASCII grid written by python,
    // then turned into GDAL's own AAIGrid and XYZ.
    const QString source = File("cone-src.asc");
    QByteArray text = "ncols 21\nnrows 21\nxllcorner 600000\nyllcorner 200000\ncellsize 5\n";
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 21; ++c)
            text += QByteArray::number(500.0 - std::hypot(r - 10, c - 10) * 1.37, 'f', 2) + ' ';
        text += '\n';
    }
    WriteText(source, text);
    ASSERT_EQ(QProcess::execute(QStringLiteral("gdal_translate"),
                                {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("AAIGrid"), source,
                                 File("cone.asc")}),
              0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("gdal_translate"),
                                {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("XYZ"), source,
                                 File("cone.xyz")}),
              0);
    TDemAsciiData grid, xyz;
    int32_t cell = 0;
    ASSERT_TRUE(DemImportEsri::CommandAnalyze(File("cone.asc"), grid, {}, cell));
    ASSERT_TRUE(DemImportAscii::IsAsciiGridRegular(File("cone.xyz")));
    ASSERT_TRUE(DemImportAscii::CommandAnalyze(true, File("cone.xyz"), xyz, {}));
    ASSERT_EQ(grid.iImportedPoints, 441u);
    ASSERT_EQ(xyz.iImportedPoints, 441u);
    for (uint32_t i = 0; i < 441; ++i) {
        const int r = int(i / 21), c = int(i % 21);
        const int32_t z = int32_t(std::lround(100 * (500.0 - std::hypot(r - 10, c - 10) * 1.37)));
        EXPECT_EQ(grid.PointRecord[i].z, z) << i;
        EXPECT_EQ(xyz.PointRecord[i].z, z) << i;
        EXPECT_EQ(grid.PointRecord[i].x, xyz.PointRecord[i].x) << i;
        EXPECT_EQ(grid.PointRecord[i].y, xyz.PointRecord[i].y) << i;
    }
    EXPECT_EQ(grid.PointRecord[0].x, 60000250);
    EXPECT_EQ(grid.PointRecord[0].y, 20010250);
}

TEST_F(DemImportChain, DifferenceAgreesWithGdalCalc)
{
    if (!HasTool("gdal_calc.py") || !HasTool("gdal_translate"))
        GTEST_SKIP() << "gdal_calc.py is not installed";
    // The same two grids as ASCII grids for GDAL and as models for us.
    const auto upper = [](int32_t r, int32_t c) { return (r * 7 + c * 13) % 5 == 0 ? 0 : 40000 + 37 * r + 11 * c; };
    const auto lower = [](int32_t r, int32_t c) { return (r + c) % 7 == 0 ? 0 : 40100 + 5 * r * c % 300; };
    WriteModel(File("u.kmdDem"), 60000000, 20000900, 100, 10, 10, upper);
    WriteModel(File("l.kmdDem"), 60000000, 20000900, 100, 10, 10, lower);
    for (const auto& [name, f] : {std::pair{"u.asc", std::function<int32_t(int32_t, int32_t)>(upper)},
                                  std::pair{"l.asc", std::function<int32_t(int32_t, int32_t)>(lower)}}) {
        QByteArray text = "ncols 10\nnrows 10\nxllcorner 600000\nyllcorner 200000\ncellsize 1\n";
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c)
                text += QByteArray::number(f(r, c)) + ' ';
            text += '\n';
        }
        WriteText(File(name), text);
    }
    ASSERT_EQ(QProcess::execute(QStringLiteral("gdal_calc.py"),
                                {QStringLiteral("--quiet"), QStringLiteral("-A"), File("u.asc"), QStringLiteral("-B"),
                                 File("l.asc"), QStringLiteral("--type=Int32"), QStringLiteral("--outfile"),
                                 File("d.tif"),
                                 QStringLiteral("--calc=where(B==0,0,where(A>B,A-B,1))")}),
              0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-of"),
                                                                   QStringLiteral("AAIGrid"), File("d.tif"),
                                                                   File("d.asc")}),
              0);
    ASSERT_TRUE(DemCalculateDifference::Command(File("u.kmdDem"), File("l.kmdDem"), File("diff.kmdDem")));
    const TDem ours = ReadModel(File("diff.kmdDem"));
    QFile f(File("d.asc"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> values;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty() && (std::isdigit(uchar(line.front())) || line.front() == ' '))
            values += line.simplified().split(' ');
    ASSERT_EQ(values.size(), 100);
    for (int k = 0; k < 100; ++k)
        EXPECT_EQ(ours.Heights[size_t(k)], values[k].toUInt()) << k;
}

}  // namespace

namespace {

// ------------------------------------------------------------------ analysis

TEST_F(DemImportChain, AnalysisOfARegularFileFeedsTheBuilder)
{
    QByteArray text;
    // Seven columns: the regular-grid test reads the first six points of a row.
    for (int y = 4; y >= 0; --y)
        for (int x = 0; x <= 6; ++x)
            text += QByteArray::number(600000 + x) + ".00 " + QByteArray::number(200000 + y) + ".00 " +
                    QByteArray::number(400 + x) + ".25\n";
    WriteText(File("tile.xyz"), text);
    Kmd->ScaleCs->MapScale = 1000;   // the 0.05 mm floor stays below 1 m
    TDemCreateKmdDem b;
    ASSERT_TRUE(DemAnalyzeFiles::AnalyzeDemFiles(b, {File("tile.xyz")}, {}));
    EXPECT_EQ(b.GridTypeDtm, dgtRegularXyz);
    EXPECT_TRUE(b.CreateAsciiDtm);
    EXPECT_EQ(b.Dtm->Header.Cellsize100, 100);
    EXPECT_EQ(b.Wizard.Points, QStringLiteral("35"));
    EXPECT_EQ(b.Wizard.MinimumEasting, QStringLiteral("600000.00"));
    EXPECT_EQ(b.Wizard.Columns, QStringLiteral("7"));
    b.IsGrid = true;
    b.KmdDemFileName = File("tile.kmdDem");
    b.SetFileNames(true, false, false);
    ASSERT_TRUE(DemCreateKmdDem::Command(b));
    const TDem dtm = ReadModel(File("tile.kmdDem"));
    ASSERT_EQ(dtm.Header.EastingCount, 7);
    EXPECT_EQ(dtm.At(0, 3), 40325u);
    EXPECT_EQ(dtm.At(4, 0), 40025u);
}

// A lattice of cell centres at half-metre offsets (as GDAL writes a grid's
// XYZ): the model's nodes are the points, the last row and column filled,
// node for node as GDAL reads the same file.
TEST_F(DemImportChain, RegularLatticeAtHalfMetresKeepsItsPointsAsNodes)
{
    QByteArray text;
    const auto height = [](int row, int col) { return 400 + row * 0.75 + col * 0.5; };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            text += QByteArray::number(600000.5 + c, 'f', 2) + ' ' + QByteArray::number(200004.5 - r, 'f', 2) + ' ' +
                    QByteArray::number(height(r, c), 'f', 2) + '\n';
    WriteText(File("lattice.xyz"), text);
    Kmd->ScaleCs->MapScale = 1000;
    TDemCreateKmdDem b;
    ASSERT_TRUE(DemAnalyzeFiles::AnalyzeDemFiles(b, {File("lattice.xyz")}, {}));
    ASSERT_EQ(b.GridTypeDtm, dgtRegularXyz);
    b.IsGrid = true;
    b.KmdDemFileName = File("lattice.kmdDem");
    b.SetFileNames(true, false, false);
    ASSERT_TRUE(DemCreateKmdDem::Command(b));
    const TDem dtm = ReadModel(File("lattice.kmdDem"));
    EXPECT_EQ(dtm.Header.EastingMin100, 60000050);
    EXPECT_EQ(dtm.Header.NorthingMax100, 20000450);
    ASSERT_EQ(dtm.Header.EastingCount, 7);
    ASSERT_EQ(dtm.Header.NorthingCount, 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(dtm.At(r, c), uint32_t(std::lround(height(r, c) * 100))) << r << " " << c;

    if (!HasTool("gdal_translate"))
        GTEST_SKIP() << "gdal_translate is not installed";
    ASSERT_EQ(QProcess::execute(QStringLiteral("gdal_translate"),
                                {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("AAIGrid"), File("lattice.xyz"),
                                 File("lattice.asc")}),
              0);
    QFile f(File("lattice.asc"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> words = f.readAll().simplified().split(' ');
    ASSERT_GE(words.size(), 10 + 35);
    // GDAL's cell corner plus half a cell is the first node.
    const qsizetype x = words.indexOf("xllcorner"), y = words.indexOf("yllcorner"), cell = words.indexOf("cellsize");
    ASSERT_TRUE(x >= 0 && y >= 0 && cell >= 0);
    EXPECT_EQ(std::lround((words[x + 1].toDouble() + words[cell + 1].toDouble() / 2) * 100), dtm.Header.EastingMin100);
    EXPECT_EQ(std::lround((words[y + 1].toDouble() + words[cell + 1].toDouble() * 4.5) * 100), dtm.Header.NorthingMax100);
    const qsizetype first = words.size() - 35;
    for (int k = 0; k < 35; ++k)
        EXPECT_EQ(dtm.At(k / 7, k % 7), uint32_t(std::lround(words[first + k].toDouble() * 100))) << k;
}

// Hostile point files through analysis and build: each ends in a model of
// the good points or in a message, never in a grid out of proportion.
TEST_F(DemImportChain, HostilePointFilesEndInAModelOrAMessage)
{
    // A 40 x 40 lattice of 1 m, rows from north.
    QByteArray lattice;
    for (int r = 39; r >= 0; --r)
        for (int c = 0; c < 40; ++c)
            lattice += QByteArray::number(600000 + c) + ".00 " + QByteArray::number(200000 + r) + ".00 " +
                       QByteArray::number(400 + r * 0.25, 'f', 2) + '\n';
    struct Case {
        const char* what;
        QByteArray text;
        bool model;          // a model is made
        uint32_t points;     // the points it is made of
        int32_t columns;     // its columns (0: not checked)
    };
    const QByteArray cut = lattice.left(lattice.size() / 2 + 7);
    const qsizetype middle = lattice.indexOf('\n', lattice.size() / 2) + 1;
    const Case cases[] = {
        {"one coordinate 1,000 km off", lattice + "1600000.00 200010.00 410.00\n", true, 1600, 40},
        {"one coordinate off in the middle", lattice.left(middle) + "600010.00 9200000.00 405.00\n" + lattice.mid(middle),
         true, 1600, 0},
        {"a height of 1e20", lattice + "600000.50 200000.50 1e20\n", true, 1600, 0},
        {"a height of nan", lattice + "600000.50 200000.50 nan\n", true, 1600, 0},
        {"cut in a line", cut, true, 0, 0},
        {"empty", QByteArray(), false, 0, 0},
        {"no number at all", "\x01\x02\xff\xfe garbage\n", false, 0, 0},
    };
    Kmd->ScaleCs->MapScale = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        DemImportAscii::ClearAsciiData();
        WriteText(File("hostile.xyz"), c.text);
        QFile::remove(File("hostile.kmdDem"));
        TDemCreateKmdDem b;
        bool made = DemAnalyzeFiles::AnalyzeDemFiles(b, {File("hostile.xyz")}, {});
        if (made) {
            if (c.points > 0) {
                EXPECT_EQ(DtmAsciiData().iImportedPoints, c.points);
            }
            b.IsGrid = b.GridTypeDtm == dgtRegularXyz;
            b.KmdDemFileName = File("hostile.kmdDem");
            b.SetFileNames(true, false, false);
            made = DemCreateKmdDem::Command(b);
        }
        QString said;
        for (const auto& box : ZelkTest::ShownBoxes())
            said += box.Request.Text + QLatin1Char('\n');
        EXPECT_EQ(made, c.model) << said.toStdString();
        if (!made) {
            EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
            EXPECT_FALSE(QFileInfo::exists(File("hostile.kmdDem")));
            continue;
        }
        const TDem dtm = ReadModel(File("hostile.kmdDem"));
        EXPECT_LE(uint64_t(dtm.Header.EastingCount) * uint64_t(dtm.Header.NorthingCount), 4u * 1600u);
        if (c.columns > 0) {
            EXPECT_EQ(dtm.Header.EastingCount, c.columns);
        }
    }
}

// Heights far outside the others and a second group of points far off are
// left out with a warning that counts them; a group too large to be a stray
// one is kept and said to be there.
TEST_F(DemImportChain, FarHeightsAndASecondGroupAreLeftOutAndCounted)
{
    // 40 x 40 points a metre apart, 400 to 409.75 m high.
    QByteArray lattice;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c)
            lattice += QByteArray::number(600000 + c) + ".00 " + QByteArray::number(200000 + r) + ".00 " +
                       QByteArray::number(400 + r * 0.25, 'f', 2) + '\n';
    // count points in a square a metre apart, from easting 600000 + offset.
    const auto group = [](int count, double offset) {
        QByteArray text;
        const int side = int(std::ceil(std::sqrt(double(count))));
        for (int k = 0; k < count; ++k)
            text += QByteArray::number(600000 + offset + k % side, 'f', 2) + ' ' +
                    QByteArray::number(200000 + k / side, 'f', 2) + " 405.00\n";
        return text;
    };
    struct Case {
        const char* what;
        QByteArray extra;
        uint32_t points;     // left after the analysis
        const char* said;    // a piece of the warning; empty: none
    };
    const Case cases[] = {
        {"32,767 m", "600010.50 200010.50 32767.00\n", 1600, "a height far outside the others: 1 of 1601 points"},
        {"1,000,000 m", "600010.50 200010.50 1000000.00\n", 1600, "(the first, 1000000.00 m, at 600010.50 / 200010.50)"},
        // The step from the bulk's top (409.75 m) must exceed 100 m.
        {"100 m above the top", "600010.50 200010.50 509.75\n", 1601, ""},
        {"100.01 m above the top", "600010.50 200010.50 509.76\n", 1600, "far outside the others: 1 of 1601"},
        {"1e20 m", "600010.50 200010.50 1e20\n", 1600, "beyond what a model holds: 1 point."},
        {"1.5 % 58 km off", group(25, 58000), 1600, "two groups 58.0 km apart. The smaller group, 25 points"},
        // A gap of four times the larger group's 39 m is no gap yet.
        {"156 m between", group(25, 195), 1625, ""},
        {"157 m between", group(25, 196), 1600, "two groups 0.2 km apart"},
        // A tenth of the points is no stray group: both stay.
        {"177 points 58 km off", group(177, 58000), 1600, "The smaller group, 177 points"},
        {"178 points 58 km off", group(178, 58000), 1778, "(1600 of 1778 points in the larger one)"},
    };
    Kmd->ScaleCs->MapScale = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        WriteText(File("far.xyz"), lattice + c.extra);
        TDemCreateKmdDem b;
        ASSERT_TRUE(DemAnalyzeFiles::AnalyzeDemFiles(b, {File("far.xyz")}, {}));
        EXPECT_EQ(DtmAsciiData().iImportedPoints, c.points);
        QString said;
        for (const auto& box : ZelkTest::ShownBoxes())
            said += box.Request.Text + QLatin1Char('\n');
        if (*c.said == 0) {
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << said.toStdString();
        } else {
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
            // The detail, the file, follows the whole sentence.
            EXPECT_TRUE(said.contains(QStringLiteral(".\r\n") + File("far.xyz"))) << said.toStdString();
        }
        if (c.points <= 1600) {
            EXPECT_LE(b.Dtm->Header.HeightMax100, 41000);
            EXPECT_LE(b.Dtm->Header.EastingMax100 - b.Dtm->Header.EastingMin100, 4000);
        }
    }
}

TEST_F(DemImportChain, AnalysisRefusesMixedAndLaterKindsWithOneBox)
{
    WriteText(File("a.xyz"), "600000.00 200000.00 400.00\n");
    WriteText(File("b.txt"), "600001.00 200000.00 400.00\n");
    WriteText(File("c.las"), "LASF");
    struct Case {
        const char* what;
        QStringList files;
    };
    const Case cases[] = {
        {"two extensions", {File("a.xyz"), File("b.txt")}},
        {"a point cloud", {File("c.las")}},
        {"a missing file", {File("none.xyz")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        TDemCreateKmdDem b;
        EXPECT_FALSE(DemAnalyzeFiles::AnalyzeDemFiles(b, c.files, {}));
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(DtmAsciiData().iImportedPoints, 0u);
    }
}

}  // namespace
