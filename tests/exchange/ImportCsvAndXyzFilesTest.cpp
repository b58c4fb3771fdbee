// ImportCsvAndXyzFilesTest.cpp — point lists into point and text objects:
// the separator of the first line, units, WGS 84, counts, the line that ends
// a file, text encodings and lines no point list has.
#include <gtest/gtest.h>

#include "exchange/ShapeFixture.h"
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "exchange/ImportCsvAndXyzFiles.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

using namespace ShapeTest;
namespace Csv = ImportCsvAndXyzFiles;

namespace {

// 1 m at 1:10,000 is 0.1 mm on paper.
constexpr int32_t CsvUnitsPerMetre = 2560;

// Each test fills Settings, writes a small file with Write, runs Csv::Command on it and then reads
// the map back with Live and the messages with BoxTexts. No dialog opens, because SetUp swaps
// Csv::DialogHook for a lambda that records what the import prepared and answers from Settings and
// AcceptCsv. The hook is global and the lambda holds this, so TearDown must put the old one back
// before the fixture is gone.
class ImportCsv_ : public TShapeFixture {
protected:
    void SetUp() override {
        TShapeFixture::SetUp();
        SavedDialog = Csv::DialogHook;
        Csv::DialogHook = [this](const Csv::TPrepared& p, Csv::TSettings& s) {
            Prepared = p;
            ++Shown;
            // Prepared and Shown are already set here, so a test can cancel the import and still
            // inspect what the dialog would have been given.
            if (!AcceptCsv)
                return false;
            // Overwrites the whole structure, so nothing the import had filled into s survives; a
            // test that needs a certain field number or unit must set it in Settings.
            s = Settings;
            return true;
        };
        Settings.PointSymbolNumber = Settings.SelectedPointSymbol = 101000;
        Settings.TextSymbolNumber = Settings.SelectedTextSymbol = 701000;
    }
    void TearDown() override {
        Csv::DialogHook = SavedDialog;
        TShapeFixture::TearDown();
    }
    QString Write(const char* name, const QByteArray& bytes) {
        const QString f = Folder.File(QString::fromLatin1(name));
        WriteBytes(f, bytes);
        return f;
    }
    // Object numbers run from 1 up to and including nIndex. Tests that loop over several files
    // call this between them, since all cases share one map.
    void ClearObjects() {
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
    }
    // Returns the objects in index order, skipping entries whose index lookup fails, so deleted
    // objects do not count. Tests rely on that order: with points and texts both switched on, a
    // line's point comes directly before its text.
    std::vector<TZelkObject> Live() {
        std::vector<TZelkObject> out;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            if (!Kmd->GetObjectIndex(l, false))
                continue;
            // The object is read straight into its place in the vector, and the slot is taken off
            // again if the read fails.
            out.emplace_back();
            if (!Kmd->GetObject(l, out.back(), false))
                out.pop_back();
        }
        return out;
    }

    Csv::TSettings Settings;
    Csv::TPrepared Prepared;
    bool AcceptCsv = true;
    int Shown = 0;

private:
    std::function<bool(const Csv::TPrepared&, Csv::TSettings&)> SavedDialog;
};

// A box tells the user in words: no unit or routine name of the program.
bool CsvNamesNoRoutine(const QString& box) {
    // Three patterns give a routine away: a class name with a dot such as "TKmd.", a double colon,
    // and a pair such as "Files.Open:". A lower-case file name like "p.csv" matches none of them.
    static const QRegularExpression routine(QStringLiteral("T[A-Z][A-Za-z]+\\.|::|\\b[A-Z][A-Za-z]+\\.[A-Z][A-Za-z]+:"));
    return !routine.match(box).hasMatch();
}

}  // namespace

// Separators are ranked, not counted: "a\tb;c\td" has two tabs and one semicolon, yet the
// semicolon wins. The length of the line is tested too, as "1;2;3" is refused although it has
// separators.
TEST_F(ImportCsv_, TheFirstLineGivesTheSeparatorAndTheFields) {
    struct Case {
        const char* what;
        QByteArray first;
        char separator;          // 0: refused
        QStringList fields;
        const char* report = "";
    };
    const Case cases[] = {
        {"semicolons", "id;x;y;z\n1;2;3;4\n", ';', {"", "id", "x", "y", "z"}},
        {"tab before comma", "a\tb,c\td\n", '\t', {"", "a", "b,c", "d"}},
        {"semicolon before tab", "a\tb;c\td\n", ';', {"", "a\tb", "c\td"}},
        {"comma", "east,north\n", ',', {"", "east", "north"}},
        {"bar", "e|n|h|t\n", '|', {"", "e", "n", "h", "t"}},
        {"blanks, two give an empty field", "100  200 3\n", ' ', {"", "100", "", "200", "3"}},
        {"5 characters", "1;2;3\n", 0, {}, "Separator not found in file \"%1\": its first line has 5 characters"},
        {"one field", "eastnorth\n", 0, {}, "Invalid separator in file \"%1\": its first line is a single field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        Shown = 0;
        // Cancelling keeps the test to the reading of the first line; no object is made.
        AcceptCsv = false;
        const QString f = Write("p.csv", c.first);
        const bool ok = Csv::Command({f});
        if (c.separator == 0) {
            EXPECT_FALSE(ok);
            // A refused first line must stop the import before the dialog is shown.
            EXPECT_EQ(Shown, 0);
            ASSERT_EQ(BoxTexts().size(), 1);
            EXPECT_TRUE(BoxTexts()[0].startsWith(QString::fromUtf8(c.report).arg(f))) << BoxTexts()[0].toStdString();
            EXPECT_TRUE(BoxTexts()[0].endsWith("Nothing was imported."));
            EXPECT_TRUE(CsvNamesNoRoutine(BoxTexts()[0])) << BoxTexts()[0].toStdString();
            continue;
        }
        EXPECT_TRUE(ok);   // cancelled
        // Has to be fatal, or the checks below would compare the Prepared left by the case before.
        ASSERT_EQ(Shown, 1);
        EXPECT_EQ(Prepared.cSeparator, QLatin1Char(c.separator));
        // The empty string put in front makes positions match the field numbers in Settings, which
        // count from 1: for "east,north", entry 1 is "east".
        EXPECT_EQ(QStringList(QString()) + Prepared.Fields, c.fields);
    }
}

// Each case must return false with exactly one box and no dialog, so these checks come before
// anything is asked of the user.
TEST_F(ImportCsv_, PreconditionsAreReportedAndAnEmptyFileIsToldSo) {
    struct Case {
        const char* what;
        QStringList files;
        bool realWorld;
        const char* report;
    };
    // A valid file standing first in the list does not help: one wrong extension refuses the whole
    // list. The a.txt beside it is never written, so its name is judged before it is opened.
    const QString good = Write("g.xyz", "500100 6000100 12\n");
    const Case cases[] = {
        {"empty list", {}, true, "File list is empty! No file was given to import, so nothing was imported."},
        {"other extension", {good, Folder.File("a.txt")}, true, "a.txt\" in list! Only files whose names end in .csv"},
        {"no real-world coordinates", {good}, false, "No real world coordinate settings! The map has no real-world"},
        {"missing file", {Folder.File("gone.csv")}, true, "Can not open file \""},
        {"empty file", {Write("e.CSV", "")}, true, "e.CSV\" is empty: nothing was imported."},
        {"a byte-order mark alone", {Write("bom.xyz", "\xEF\xBB\xBF")}, true, "is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        // Set anew for each case, so the case without coordinates does not affect those after it.
        Kmd->ScaleCs->IsRealWorldCord = c.realWorld;
        EXPECT_FALSE(Csv::Command(c.files));
        EXPECT_EQ(Shown, 0);
        if (*c.report) {
            ASSERT_EQ(BoxTexts().size(), 1);
            EXPECT_TRUE(BoxTexts()[0].contains(c.report)) << BoxTexts()[0].toStdString();
            EXPECT_TRUE(CsvNamesNoRoutine(BoxTexts()[0])) << BoxTexts()[0].toStdString();
        } else {
            EXPECT_TRUE(BoxTexts().isEmpty());
        }
    }
    // The extension is compared without regard to case, and only the end of the name counts.
    EXPECT_TRUE(Csv::Check("A.XYZ"));
    EXPECT_FALSE(Csv::Check("a.csv.txt"));
}

// Follows one file through header, good, short, faulty and outside lines. Two of the data lines, A
// and B, give objects, each a point and a text, which makes the four that are expected.
TEST_F(ImportCsv_, LinesBecomePointsAndTextsWithHeightsAndCounts) {
    Settings.isFirstLineHeader = true;
    Settings.isCreateTextObjects = true;
    Settings.EastingField = 2;
    Settings.NorthingField = 3;
    Settings.HeightField = 4;
    Settings.TextField = 1;
    const QString f = Write("pts.csv",
                            "name;x;y;z\r\n"
                            "A;500100;6000200;512.3456\r\n"
                            "1;2;3\r\n"                         // 6 characters: skipped, not counted
                            "E;8;9;0\r\n"                       // 7 characters: read (outside: not used)
                            "B;500100,5;6000200;x\r\n"          // height no number: 0
                            "C;east;6000200;1\r\n"              // no number: not used
                            "D;900000;6000200;1\r\n"            // outside the drawing area: not used
                            "\r\n");
    ASSERT_TRUE(Csv::Command({f}));
    const auto objs = Live();
    ASSERT_EQ(objs.size(), 4u);
    EXPECT_EQ(objs[0].Otp, otPoint);
    EXPECT_EQ(objs[0].Sym, 101000);
    // Easting 500100 lies 100 m east of the map's origin at 500000, so x is 100 * 2560 = 256000.
    EXPECT_EQ(objs[0].Poly[0].x, 100 * CsvUnitsPerMetre);
    EXPECT_EQ(objs[0].Poly[0].y, 200 * CsvUnitsPerMetre);
    // Height is in 1/256 mm. 512.3456 m is 512345.6 mm, and the shift drops any fraction, so
    // 512346 shows that the import rounded to whole millimetres first.
    EXPECT_EQ(objs[0].Height >> 8, 512346);   // kept to 1 mm
    EXPECT_EQ(objs[1].Otp, otUnformattedText);
    EXPECT_EQ(objs[1].Sym, 701000);
    EXPECT_EQ(objs[1].Text, "A");
    EXPECT_EQ(objs[1].nItem, 5u);
    EXPECT_EQ(objs[1].Poly[0], objs[0].Poly[0]);
    // With semicolons as separator, the comma in "500100,5" is read as a decimal point: 256000
    // plus half a metre, 1280, gives 257280.
    EXPECT_EQ(objs[2].Poly[0].x, 100 * CsvUnitsPerMetre + CsvUnitsPerMetre / 2);
    EXPECT_EQ(objs[2].Height, 0);
    EXPECT_EQ(objs[3].Text, "B");
    const QStringList boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1);
    // The first number counts objects, two each for A and B. The second counts lines, namely E, C
    // and D; the header, the 6-character line and the blank line are in neither.
    EXPECT_EQ(boxes[0], s_ImportedPoints + ": 4\r\n" + s_NotImportedPoints + ": 3");
    // The symbols are kept for the next import.
    EXPECT_EQ(GetIntField(Kmd->ImportCsvPar, 'n', -1), 101000);
    // The -1 is what comes back if the field is missing, so it cannot be taken for a stored
    // symbol.
    EXPECT_EQ(GetIntField(Kmd->ImportCsvPar, 't', -1), 701000);
    QString stored;
    // Reads the string back from the map, so the settings are proved to be stored there and not
    // just held in memory.
    Kmd->LoadPString(stored, Csv::ImportCsvRecType);
    EXPECT_EQ(stored, Kmd->ImportCsvPar);
}

// Every line end reads as one: LF, CR LF and a lone CR, in 8 and 16 bits,
// a CR LF split by the reader's block included.
TEST_F(ImportCsv_, EveryLineEndEndsALine) {
    Settings.EastingField = 1;
    Settings.NorthingField = 2;
    QByteArray body;
    // Makes 200 lines with eastings 500100 to 500299. The @ stands for the line end and is
    // replaced below, so the variants differ in nothing else.
    for (int k = 0; k < 200; ++k)
        body += "500" + QByteArray::number(100 + k) + ";6000200@";
    struct Case { const char* what; QByteArray bytes; size_t points = 200; };
    QByteArray cr = body, crlf = body, lf = body;
    cr.replace('@', "\r");
    crlf.replace('@', "\r\n");
    lf.replace('@', "\n");
    // A CR LF across the 1 MiB block: the LF must not make an empty line nor join the next.
    // Short lines (skipped, not counted) put a CR on the block's last byte.
    QByteArray split = "500099;6000200 \n" + QByteArray("1;2;3\n").repeated(((1 << 20) - 16) / 6 - 1) + "1;2;3\r";
    // The first line is 16 bytes, its trailing blank included, which leaves 1048560, a multiple of
    // 6. Then 174759 short lines and one ending in CR fill the block exactly: 16 + 1048554 + 6 =
    // 1048576. Changing the first line's length breaks this.
    EXPECT_EQ(split.size(), 1 << 20);
    // This LF is the first byte of the second block and completes the CR before it. The 200 lines
    // after it and the point at 500099 make the 201 expected.
    split += "\n" + crlf;
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QString::fromLatin1(cr);
    // Copies the 16-bit units as they lie in memory, two bytes each. The FF FE mark announces
    // little-endian, so this fits a little-endian host.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const Case cases[] = {{"CR alone", cr}, {"CR LF", crlf}, {"LF", lf}, {"CR LF across blocks", split, 201},
                          {"UTF-16 with CR alone", utf16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearObjects();
        ZelkTest::ResetBoxes();
        ASSERT_TRUE(Csv::Command({Write("ends.csv", c.bytes)}));
        EXPECT_EQ(Live().size(), c.points);
        ASSERT_FALSE(BoxTexts().isEmpty());
        // The line end after the number is part of the comparison, so 2000 would not pass for 200.
        // The summary is taken as the last box.
        EXPECT_TRUE(BoxTexts().back().startsWith(s_ImportedPoints + ": " + QString::number(c.points) + "\r\n"))
            << BoxTexts().back().toStdString();
    }
}

// A line with too few fields ends the whole import, while objects made before it stay. The factor
// turns 500.1 km into 500100 m.
TEST_F(ImportCsv_, KilometresMultiplyAndTooFewFieldsEndTheImport) {
    Settings.EastingNorthingUnitFactor = 1000;
    const QString a = Write("a.xyz", "500.1 6000.2 1\n500.3 6000.2\n500.4 6000.2 1\n");
    const QString b = Write("b.xyz", "500.5 6000.2 1\n");
    Settings.HeightField = 3;
    EXPECT_FALSE(Csv::Command({a, b}));
    const auto objs = Live();
    ASSERT_EQ(objs.size(), 1u);   // the first line only: the file ended, the next not read
    EXPECT_EQ(objs[0].Poly[0].x, 100 * CsvUnitsPerMetre);
    ASSERT_EQ(BoxTexts().size(), 1);   // no summary
    EXPECT_EQ(BoxTexts()[0], "Invalid data in line 2 of \"" + a + "\": it has 2 fields, so the height (field 3) is "
                             "missing.\r\n500.3 6000.2\r\nThe object made before it was kept. The rest of this "
                             "file and the files after it were not read.");
    // Easting and northing beyond the fields, from the first line on.
    ClearObjects();
    ZelkTest::ResetBoxes();
    // The height stays at field 3, which this line has, so the message must name just the easting
    // and the northing.
    Settings.EastingField = 4;
    Settings.NorthingField = 5;
    EXPECT_FALSE(Csv::Command({b}));
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].contains(": it has 3 fields, so the easting (field 4) and the northing (field 5) are "
                                       "missing.\r\n500.5 6000.2 1\r\nNo object was made from it."))
        << BoxTexts()[0].toStdString();
}

TEST_F(ImportCsv_, TextIsReadByItsMarkElseUtf8ElseTheCodePage) {
    // With points off and texts on, each file gives exactly one object.
    Settings.isCreatePointObjects = false;
    Settings.isCreateTextObjects = true;
    Settings.TextField = 3;
    const QString text = QString::fromUtf8("Skål Ærø");
    // The CP1252 bytes come from an outside tool, so the expected input does not depend on the
    // program's own conversion. Without iconv the test fails; it is not skipped.
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {"-f", "UTF-8", "-t", "CP1252"});
    ASSERT_TRUE(iconv.waitForStarted(ZelkTest::WaitMs));
    iconv.write(QByteArray("500100;6000100;") + text.toUtf8() + "\n");
    // iconv reads until its input ends, so without this it would not finish and the wait below
    // would time out.
    iconv.closeWriteChannel();
    ASSERT_TRUE(iconv.waitForFinished(ZelkTest::WaitMs));
    const QByteArray cp1252 = iconv.readAllStandardOutput();
    ASSERT_FALSE(cp1252.isEmpty());
    QByteArray utf16("\xFF\xFE", 2);
    const QString line = "500100;6000100;" + text + "\r\n";
    utf16.append(reinterpret_cast<const char*>(line.utf16()), line.size() * 2);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // In CP1252 the å is the byte E5 followed by a plain l, which is not valid UTF-8, so that file
    // must fall through to the code page. The byte-order mark is a literal of its own because a
    // hex escape would swallow the digits of 500100 after it.
    const Case cases[] = {
        {"UTF-8 without mark", QByteArray("500100;6000100;") + text.toUtf8() + "\n"},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + "500100;6000100;" + text.toUtf8() + "\n"},
        {"CP1252", cp1252},
        {"UTF-16 with mark", utf16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearObjects();
        ASSERT_TRUE(Csv::Command({Write("t.csv", c.bytes)}));
        const auto objs = Live();
        ASSERT_EQ(objs.size(), 1u);
        EXPECT_EQ(objs[0].Text, text);
    }
}

// The bad line stands between two good ones. Only the point before it may exist afterwards, which
// shows that reading stopped there.
TEST_F(ImportCsv_, HostileLinesAreRefusedWithTheirNumber) {
    QByteArray longLine("500100;6000100;");
    longLine.append(Csv::MaxLineLength + 10, 'x');
    QByteArray manyFields("500100;6000100");
    // Together with the two coordinates this makes MaxFieldCount + 7 fields, clearly over the
    // limit.
    for (int i = 0; i < Csv::MaxFieldCount + 5; ++i)
        manyFields.append(";1");
    for (const QByteArray& bad : {longLine, manyFields}) {
        ClearObjects();
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(Csv::Command({Write("h.csv", "500100;6000100\n" + bad + "\n500200;6000100\n")}));
        EXPECT_EQ(Live().size(), 1u);
        ASSERT_EQ(BoxTexts().size(), 1);
        EXPECT_TRUE(BoxTexts()[0].contains("Invalid data in line 2")) << BoxTexts()[0].left(100).toStdString();
        EXPECT_TRUE(BoxTexts()[0].contains(bad == longLine ? "it is longer than" : "fields, more than the"));
        EXPECT_TRUE(CsvNamesNoRoutine(BoxTexts()[0])) << BoxTexts()[0].toStdString();
        // The message may not quote the whole line. Its allowance of 400 characters is on top of
        // the path, whose length depends on the temporary folder.
        EXPECT_LT(BoxTexts()[0].size(), 400 + Folder.File("h.csv").size());
    }
}

// Longitude and latitude land where PROJ puts them in the map's grid (UTM 32N).
TEST_F(ImportCsv_, Wgs84AgreesWithCs2cs) {
    const QString cs2cs = QStandardPaths::findExecutable(QStringLiteral("cs2cs"));
    if (cs2cs.isEmpty())
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    Settings.Wgs84 = true;
    // The third line has longitude 200, beyond 180 degrees, and is counted as not imported.
    ASSERT_TRUE(Csv::Command({Write("w.csv", "9.0001,54.1002,0\n9.02,54.11,0\n200,54.11,0\n")}));
    const auto objs = Live();
    ASSERT_EQ(objs.size(), 2u);
    // value(0) gives an empty string if no box was shown, so the comparison fails instead of
    // reading past the list.
    EXPECT_EQ(BoxTexts().value(0), s_ImportedPoints + ": 2\r\n" + s_NotImportedPoints + ": 1");
    QProcess p;
    // With longlat the input order is longitude, then latitude, the same as in the file.
    p.start(cs2cs, {"-f", "%.4f", "+proj=longlat", "+datum=WGS84", "+to", "+proj=utm", "+zone=32", "+datum=WGS84"});
    ASSERT_TRUE(p.waitForStarted(ZelkTest::WaitMs));
    p.write("9.0001 54.1002\n9.02 54.11\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    const QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // cs2cs mixes tabs and blanks between its numbers; simplified turns each run into one
        // blank before the split.
        const QStringList f = lines[i].simplified().split(' ');
        ASSERT_GE(f.size(), 2);
        // Goes back from map units to the grid through the map's own settings, so both sides are
        // compared in metres.
        const TFPoint rw = Zelk2RealWorld(*Kmd->ScaleCs, objs[size_t(i)].Poly[0]);
        // Map coordinates hold 0.1 m at this scale.
        EXPECT_NEAR(rw.x, f[0].toDouble(), 0.06);
        // Rounding to steps of 0.1 m can be off by 0.05 m, and 0.06 leaves a centimetre for the
        // rest.
        EXPECT_NEAR(rw.y, f[1].toDouble(), 0.06);
    }
}
