// The templates the program ships under data/: each opens, its symbols pass
// the checks and a saved copy saves again to the same bytes; the course-setting
// templates hold every course and description symbol their standard code
// assigns, take a public-style IOF XML 3.0 file whole and export it valid by
// the schema, and draw a description sheet like its reference; File > New
// lists them in their places; a map without course symbols refuses the file.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CdIofSymbol.h"
#include "course/Cs.h"
#include "course/CsExportXmlIof3.h"
#include "course/CsImportIofXml.h"
#include "course/CsPreview.h"
#include "course/Preview.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "document/NewFile.h"
#include "document/ObjectIteration.h"
#include "render/KmdRenderDocument.h"
#include "render/RenderFixture.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "symbols/CheckSymbols.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolSys.h"

using namespace CsImportIofXml;

namespace {

using ZelkTest::Mm;

// The path is cleaned because the File > New test compares it as text with a cleaned folder, and a
// remaining "/../.." would make equal folders differ.
QString DataFolder() { return QDir::cleanPath(ZelkTest::FixturesFolder() + QStringLiteral("/../../data")); }

// The order matters: the tests that use index 0 expect the 1:15,000 template, and the File > New
// test expects the list in this order.
const char* const CourseTemplates[] = {"Course Setting ISOM 2017 15 000.kmd", "Course Setting ISSprOM 2019 4000.kmd"};

// A file that cannot be opened gives an empty array and no test failure of its own, so callers
// check by other means that the file is there.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Eight controls (a start, six controls, a finish) and two courses, as a
// course-setting program of the sport writes them; map positions in mm.
QByteArray EightControlsTwoCourses(int scale)
{
    // The y values are negative because the controls lie below the map's origin. All of them fall
    // within x 20 to 130 and y -20 to -120, the extent that the export rectangle of the import
    // test has to enclose.
    QByteArray controls;
    const struct { const char* Id; double X, Y; } points[] = {
        {"S1", 20, -20}, {"31", 60, -30}, {"32", 90, -55}, {"33", 70, -90},
        {"34", 40, -110}, {"35", 100, -120}, {"36", 130, -80}, {"F1", 25, -40},
    };
    for (const auto& p : points)
        controls += QByteArray("  <Control><Id>") + p.Id + "</Id><MapPosition x=\"" + QByteArray::number(p.X)
                    + "\" y=\"" + QByteArray::number(p.Y) + "\" unit=\"mm\"/></Control>\n";
    auto course = [](const char* name, std::initializer_list<const char*> codes) {
        QByteArray c = QByteArray("  <Course><Name>") + name + "</Name><Length>4200</Length><Climb>85</Climb>\n";
        const int n = int(codes.size());
        int i = 0;
        for (const char* code : codes) {
            // The type follows from the position alone: the first code is the start, the last the
            // finish and those between are controls. A list therefore needs its start and finish
            // at the two ends.
            const char* type = i == 0 ? "Start" : i == n - 1 ? "Finish" : "Control";
            c += QByteArray("    <CourseControl type=\"") + type + "\"><Control>" + code + "</Control></CourseControl>\n";
            ++i;
        }
        return c + "  </Course>\n";
    };
    // The scale is written into the file because the import checks it against the map; a caller
    // passes the scale of the template it opened. The climb of 85 comes back later in the imported
    // course rows.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<CourseData xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\" "
                      "createTime=\"2026-05-01T10:00:00\" creator=\"test\">\n"
                      "<Event><Name>Test event</Name></Event>\n<RaceCourseData>\n  <Map><Scale>")
           + QByteArray::number(scale) + "</Scale></Map>\n" + controls
           + course("Long", {"S1", "31", "32", "33", "34", "35", "36", "F1"})
           + course("Short", {"S1", "31", "34", "36", "F1"}) + "</RaceCourseData>\n</CourseData>\n";
}

bool TemplatesXmllint(const QStringList& args, QString& output)
{
    // Without the tool the function returns false and leaves the output empty, so a failure with
    // no text points to a missing xmllint and not to an invalid file.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (tool.isEmpty())
        return false;
    QProcess p;
    // xmllint writes its validation errors to the error channel. Merging the channels brings them
    // into the output, which the caller prints when the check fails.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    p.waitForFinished(ZelkTest::WaitMs);
    output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The tests work on program-wide state: the current map, the symbol folder, the main object and
// the message boxes. SetUp saves or resets what they change and TearDown puts it back, also after
// an ASSERT has ended a test halfway.
class ShippedTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedFolder = Cfg.DefaultSymbolFolder;
        // The folder ends with a slash because the file names are appended to it directly.
        Cfg.DefaultSymbolFolder = DataFolder() + QStringLiteral("/Symbol/");
        SavedMapIsOpen = MapIsOpen;
        SavedTextHook = CalculateTextExtentHook;
    }
    void TearDown() override
    {
        // The selection and the course data are cleared while the map is still there. Only after
        // the map is closed is the current map set to null, and the main object and its indexes
        // are then reset so that no index into a closed map reaches the next test.
        ObjectIteration::DeselectAllObjects();
        CsPreview::ClearCourseInfo();
        CdIofSymbol::InitControlDescriptionSize(6);
        CsBoxListener = nullptr;
        // Made was created through File > New and is closed as a document, with itself as the
        // current map. Opened came from OpenKmd and is only released.
        if (Made) {
            SetCurrentKmd(Made);
            Files::CloseDocument(Made);
        }
        if (Opened)
            ReleaseMap(Opened);
        SetCurrentKmd(nullptr);
        LMain.ClearObjectHeader();
        MainObjectIndex = TMainObjectIndex();
        OldMainObjectIndex = TMainObjectIndex();
        MapIsOpen = SavedMapIsOpen;
        CalculateTextExtentHook = SavedTextHook;
        Cfg.DefaultSymbolFolder = SavedFolder;
        ZelkTest::ResetBoxes();
    }
    // Opens a copy of the file, so the shipped one is never touched.
    TKmd* OpenCopy(const QString& path, const QString& name = QStringLiteral("copy.kmd"))
    {
        const QString copy = Folder.File(name);
        // QFile::copy refuses to overwrite, so a copy left by an earlier call within the same test
        // has to go first.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(path, copy)) << path.toStdString();
        TKmd* kmd = nullptr;
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. On
        // failure the test goes on and the caller sees a null pointer, which it has to check.
        EXPECT_TRUE(OpenKmd(copy, copy, false, false, kmd, true)) << path.toStdString();
        return kmd;
    }
    // A new course-setting project from a shipped template, as File > New makes it.
    TCs* NewProject(const char* templateName)
    {
        EXPECT_TRUE(NewFile::CreateNewFile(DataFolder() + QStringLiteral("/Symbol/") + QLatin1String(templateName), {}));
        // The new map is taken from the current map, which CreateNewFile sets. Keeping it in Made
        // is what lets TearDown close it. The returned project still belongs to the map and is
        // gone once the map is closed.
        Made = CurrentKmd;
        MapIsOpen = true;
        return Made ? Made->Cs.get() : nullptr;
    }
    std::vector<QString> BoxTexts() const
    {
        // The boxes are those shown since the reset in SetUp, so an empty list proves that the
        // test so far has raised no message.
        std::vector<QString> out;
        for (const auto& b : ZelkTest::ShownBoxes())
            out.push_back(b.Request.Text);
        return out;
    }

    ZelkTest::TTempFolder Folder;
    // At most one of the two is normally set. A test that closes its map itself has to leave the
    // pointer null, as TearDown acts on whatever is not null.
    TKmd* Made = nullptr;
    TKmd* Opened = nullptr;
    QString SavedFolder;
    bool SavedMapIsOpen = false;
    decltype(CalculateTextExtentHook) SavedTextHook = nullptr;
};

TEST_F(ShippedTemplates, EachOpensPassesTheSymbolChecksAndSavesStably)
{
    QStringList files;
    for (const char* folder : {"/Symbol", "/Templates"})
        for (const QString& name :
             QDir(DataFolder() + QLatin1String(folder)).entryList({QStringLiteral("*.kmd")}, QDir::Files, QDir::Name))
            files << DataFolder() + QLatin1String(folder) + u'/' + name;
    // Five symbol sets of the sport and the city map besides the empty one, 14 north arrows, 15 scale bars, the course scheme, the
    // elevation model's contour and cliff symbols, the route analysis's route symbols, the line
    // traced from a raster and the legibility check's markers.
    EXPECT_EQ(files.size(), 7 + 14 + 15 + 1 + 1 + 1 + 1 + 1);
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        Opened = OpenCopy(path);
        ASSERT_NE(Opened, nullptr);
        SetCurrentKmd(Opened);
        const TSymList& list = Opened->Symbols->SymList;
        // Only the empty symbol set may come without symbols. In any other file an empty list
        // would let the whole loop below pass without checking anything.
        if (!path.endsWith(QLatin1String("Empty Symbol Set.kmd"))) {
            EXPECT_GT(list.Count(), 0);
        }
        // The set finds a number used twice, and its size is later compared with the number of
        // symbols after saving and opening again.
        QSet<int32_t> numbers;
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* sm = list.GetSym(i);
            SCOPED_TRACE(sm->SymNum);
            EXPECT_FALSE(numbers.contains(sm->SymNum));
            numbers.insert(sm->SymNum);
            EXPECT_FALSE(sm->GetDescription().isEmpty());
            // The stored record is already what the check makes of it.
            std::vector<uint8_t> copy(sm->Bytes(), sm->Bytes() + sm->Size);
            // The checks write into the record they are given, so they work on a copy of its
            // bytes. The map's own record stays as loaded, which gives the comparison its meaning
            // and keeps the checks from changing what is saved afterwards.
            auto* checked = reinterpret_cast<TBaseSym*>(copy.data());
            EXPECT_TRUE(Symbols::CheckSymbol(checked));
            Symbols::CopyBorderLineInfoToAreaSymbol(Opened, checked);
            Symbols::CheckTextPointSymbol(Opened, checked);
            EXPECT_EQ(checked->Extent, sm->Extent);
            EXPECT_EQ(checked->nColors, sm->nColors);
            // The loop stops after 14 entries even when nColors is larger, so it does not read
            // past them in the symbol's colour list.
            for (int c = 0; c < std::min<int>(sm->nColors, 14); ++c)
                EXPECT_TRUE(Opened->Colors->ColorNumberExists(sm->Colors[c])) << sm->Colors[c];
        }
        EXPECT_EQ(CheckSymbols::MissingSymbolLines(Opened), QStringList());
        // Saved once, opened and saved again under the same name: the same bytes.
        const QString saved = Folder.File(QStringLiteral("saved.kmd"));
        // The first save may differ from the shipped file, so it is not compared with it. Only the
        // two saves made by the program must agree. Saving works on the current map, which is why
        // the map is made current before each save.
        ASSERT_TRUE(Files::SaveFileWithName(saved));
        // The current map is set to null before the release, so that it does not point to a freed
        // map in between.
        SetCurrentKmd(nullptr);
        ReleaseMap(Opened);
        const QByteArray first = ReadAll(saved);
        ASSERT_TRUE(OpenKmd(saved, saved, false, false, Opened, true));
        SetCurrentKmd(Opened);
        EXPECT_EQ(Opened->Symbols->SymList.Count(), int(numbers.size()));
        ASSERT_TRUE(Files::SaveFileWithName(saved));
        SetCurrentKmd(nullptr);
        ReleaseMap(Opened);
        // Any field written from memory that was not read back, or that changes at each save,
        // would show as a difference here.
        EXPECT_EQ(ReadAll(saved), first);
        QFile::remove(saved);
    }
    // Checked once after all files: none of the openings, checks or saves may have shown a
    // message.
    EXPECT_TRUE(BoxTexts().empty());
}

// The symbol numbers of the two map standards, each by its own list (whole
// numbers, x100 for a ".1" part), so that a set can be converted by the
// standards' own numbers.
const int32_t IsomNumbers[] = {
    101000, 102000, 103000, 104000, 105000, 106000, 107000, 108000, 109000, 110000, 111000, 112000, 113000, 114000,
    115000, 201000, 202000, 203000, 204000, 205000, 206000, 207000, 208000, 209000, 210000, 211000, 212000, 213000,
    214000, 215000, 301000, 302000, 303000, 304000, 305000, 306000, 307000, 308000, 309000, 310000, 311000, 312000,
    313000, 401000, 402000, 403000, 404000, 405000, 406000, 407000, 408000, 409000, 410000, 411000, 412000, 413000,
    414000, 415000, 416000, 417000, 418000, 419000, 501000, 502000, 503000, 504000, 505000, 506000, 507000, 508000,
    509000, 510000, 511000, 512000, 513000, 514000, 515000, 516000, 517000, 518000, 519000, 520000, 521000, 522000,
    523000, 524000, 525000, 526000, 527000, 528000, 529000, 530000, 531000, 532000, 601000, 602000, 603000, 701000,
    702000, 703000, 704000, 705000, 706000, 707000, 708000, 709000, 710000, 711000, 712000, 713000,
};
// A part of a symbol stands in the last three digits: 501100 is 501.1. Number 512 exists only as
// its three parts 512100, 512200 and 512300, with no 512000, while 513 has both the whole number
// and a part.
const int32_t SprintNumbers[] = {
    101000, 102000, 103000, 104000, 105000, 107000, 108000, 109000, 110000, 111000, 112000, 113000, 115000, 201000,
    202000, 203000, 204000, 205000, 206000, 207000, 208000, 210000, 213000, 214000, 301000, 302000, 303000, 305000,
    306000, 307000, 308000, 309000, 310000, 311000, 312000, 313000, 401000, 402000, 403000, 404000, 405000, 406000,
    407000, 408000, 409000, 410000, 411000, 412000, 413000, 414000, 415000, 416000, 417000, 418000, 419000, 501000,
    501100, 505000, 506000, 507000, 508000, 509000, 510000, 511000, 512100, 512200, 512300, 513000, 513100, 515000,
    516000, 518000, 519000, 520000, 521000, 522000, 524000, 525000, 526000, 527000, 528000, 529000, 530000, 531000,
    532000, 601000, 701000, 702000, 703000, 704000, 705000, 706000, 707000, 708000, 709000, 710000, 711000,
    712000, 713000, 714000,
};
// Forest numbers that are no symbols of the sprint standard.
const int32_t NotSprint[] = {106000, 114000, 209000, 211000, 212000, 215000, 304000, 502000, 503000, 504000, 514000,
                             517000, 523000, 602000, 603000};

TEST_F(ShippedTemplates, MapTemplatesHoldEveryStandardSymbolWithItsNumberColourAndSize)
{
    // The 1:10,000 template draws the symbols of the 1:15,000 one enlarged by 15000 / 10000 = 1.5,
    // so both forest cases share one table of widths.
    const struct { const char* Name; bool Sprint; double Enlarged; TIofSpecification Standard; } cases[] = {
        {"Ruzadidazazo Map ISOM 2017 15 000.kmd", false, 1.0, spISOM2017},
        {"Ruzadidazazo Map ISOM 2017 10 000.kmd", false, 1.5, spISOM2017},
        {"Ruzadidazazo Map ISSprOM 2019 4000.kmd", true, 1.0, spISSprOM2019_2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Opened = OpenCopy(DataFolder() + QStringLiteral("/Symbol/") + QLatin1String(c.Name));
        ASSERT_NE(Opened, nullptr);
        SetCurrentKmd(Opened);
        // The program takes each for the standard it follows.
        EXPECT_EQ(Opened->Symbols->GetIofSpecification(true), c.Standard);
        const std::set<int32_t> want = c.Sprint ? std::set<int32_t>(std::begin(SprintNumbers), std::end(SprintNumbers))
                                                : std::set<int32_t>(std::begin(IsomNumbers), std::end(IsomNumbers));
        std::set<int32_t> have;
        // Only whole numbers move this value on, and each must be larger than the last, which also
        // rules out a whole number appearing twice. A part such as 501100 may stand before 501000
        // without breaking the order.
        int32_t previous = 0;
        const TSymList& list = Opened->Symbols->SymList;
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* sm = list.GetSym(i);
            have.insert(sm->SymNum);
            // Mode 0 marks an ordinary map symbol. The course-setting templates use 1 for course
            // symbols and 2 for description symbols, and neither may slip into a map template.
            EXPECT_EQ(sm->CsMode, 0) << sm->SymNum;
            // Whole numbers in their order; a ".1" part may come just before the symbol it bounds.
            if (sm->SymNum % 1000 == 0) {
                EXPECT_GT(sm->SymNum, previous);
                previous = sm->SymNum;
            }
        }
        // This loop finds a standard symbol that is missing and the next one finds a symbol that
        // should not be there. Both are needed, as a set can lack one number and hold a wrong one
        // at the same count.
        for (int32_t n : want)
            EXPECT_TRUE(have.count(n)) << n;
        // Beside the standard's own, only parts of them (bounding lines, a
        // text of a point) and the map texts.
        for (int32_t n : have)
            EXPECT_TRUE(want.count(n) || n % 1000 != 0 || n == 900000) << n;
        if (c.Sprint) {
            for (int32_t n : NotSprint)
                EXPECT_FALSE(have.count(n)) << n;
        }
        // Names, colours and sizes of a few, as the standard gives them.
        struct TLine { int32_t Number; const char* Name; int16_t Color; int16_t Width; };
        // Colours are the map's own colour numbers and widths are in hundredths of a millimetre,
        // so a contour of 14 is 0.14 mm wide. The 1:10,000 template is checked against the same
        // rows, with the widths multiplied by 1.5.
        const std::vector<TLine> forestLines = {
            {101000, "Contour", 5, 14}, {102000, "Index contour", 5, 25}, {305000, "Small crossable watercourse", 4, 25},
            {415000, "Distinct cultivation boundary", 3, 14}, {503000, "Road", 3, 35}, {705000, "Course line", 1, 35},
            {708000, "Out-of-bounds boundary", 1, 70},
        };
        // The sprint widths are the standard's, not the forest template's.
        const std::vector<TLine> sprintLines = {
            {101000, "Contour", 5, 21}, {102000, "Index contour", 5, 30}, {107000, "Erosion gully or trench", 5, 37},
            {202000, "Passable rock face", 3, 30}, {305000, "Small crossable watercourse", 4, 21},
            {415000, "Distinct cultivation boundary", 3, 10}, {501100, "Step or edge of paved area", 3, 14},
            {515000, "Impassable wall", 3, 40}, {601000, "Magnetic north line", 3, 14},
            {705000, "Course line", 1, 35}, {708000, "Out-of-bounds boundary", 1, 100},
        };
        for (const TLine& x : c.Sprint ? sprintLines : forestLines) {
            // The cast is done before the type is known, so the table must list line symbols only.
            // The Otp check below reports a number that turns out to be of another kind.
            const auto* sm = static_cast<const TLineSym*>(Opened->Symbols->FindSymbol(x.Number));
            ASSERT_NE(sm, nullptr) << x.Number;
            EXPECT_EQ(sm->GetDescription(), QLatin1String(x.Name));
            EXPECT_EQ(sm->Otp, stLineSym);
            EXPECT_EQ(sm->LineColor, x.Color);
            // Widths are whole numbers, and the enlargement can end on a half: 25 × 1.5 is 37.5.
            // The tolerance of 0.5 accepts both 37 and 38.
            EXPECT_NEAR(sm->LineWidth, x.Width * c.Enlarged, 0.5) << x.Number;
        }
        struct TArea { int32_t Number; const char* Name; int16_t Fill; };
        const std::vector<TArea> forestAreas = {
            {401000, "Open land", 13}, {406000, "Vegetation: slow running", 12},
            {410000, "Vegetation: fight", 10}, {520000, "Area that shall not be entered", 15},
        };
        const std::vector<TArea> sprintAreas = {
            {401000, "Open land", 13}, {410000, "Vegetation: fight", 10}, {501000, "Paved area", 7},
            {520000, "Area that shall not be entered", 15}, {521000, "Building", 6},
        };
        for (const TArea& x : c.Sprint ? sprintAreas : forestAreas) {
            const auto* sm = static_cast<const TAreaSym*>(Opened->Symbols->FindSymbol(x.Number));
            ASSERT_NE(sm, nullptr) << x.Number;
            EXPECT_EQ(sm->GetDescription(), QLatin1String(x.Name));
            EXPECT_EQ(sm->FillColor, x.Fill);
        }
        // The two standards name some numbers differently, such as 311, so each has a list of its
        // own. The names must match letter for letter.
        const std::vector<std::pair<int32_t, const char*>> names =
            c.Sprint ? std::vector<std::pair<int32_t, const char*>>{{311000, "Small fountain or well"},
                                                                    {417000, "Prominent large tree"},
                                                                    {509000, "Railway"},
                                                                    {516000, "Passable fence or railing (simplified)"},
                                                                    {518000, "Impassable fence or railing (simplified)"}}
                     : std::vector<std::pair<int32_t, const char*>>{{311000, "Well, fountain or water tank"},
                                                                    {417000, "Prominent large tree"},
                                                                    {509000, "Railway"},
                                                                    {532000, "Stairway (simplified)"}};
        for (const auto& [number, name] : names) {
            const TBaseSym* sm = Opened->Symbols->FindSymbol(number);
            ASSERT_NE(sm, nullptr) << number;
            EXPECT_EQ(sm->GetDescription(), QLatin1String(name));
        }
        // The railway is dashed between two side lines; the power lines carry
        // bars at their ends and corner points.
        const auto* railway = static_cast<const TLineSym*>(Opened->Symbols->FindSymbol(509000));
        ASSERT_NE(railway, nullptr);
        EXPECT_TRUE(railway->IsDblLine());
        EXPECT_TRUE(railway->HasDashedMainLine());
        EXPECT_TRUE(railway->HasNoSymbol());
        // Start, end and corner symbol are all needed: with the corner symbol alone, a power line
        // of two points would show no bar.
        for (int32_t number : {510000, 511000}) {
            const auto* power = static_cast<const TLineSym*>(Opened->Symbols->FindSymbol(number));
            ASSERT_NE(power, nullptr) << number;
            EXPECT_TRUE(power->HasCornerSymbol() && power->HasStartSymbol() && power->HasEndSymbol()) << number;
        }
        if (c.Sprint) {
            // The sprint railway's dashes are narrower than its band; the
            // major power line is 1.5 mm across its two lines.
            EXPECT_EQ(railway->LineWidth, 25);
            EXPECT_EQ(railway->DblWidth, 45);
            const auto* major = static_cast<const TLineSym*>(Opened->Symbols->FindSymbol(511000));
            EXPECT_TRUE(major->IsDblLine());
            EXPECT_EQ(major->DblLeftWidth, 14);
            EXPECT_EQ(major->DblRightWidth, 14);
            // With 14 on each side the gap between the lines has to be 122 for the sum to reach
            // 150.
            EXPECT_EQ(major->DblLeftWidth + major->DblWidth + major->DblRightWidth, 150);
        }
        SetCurrentKmd(nullptr);
        ReleaseMap(Opened);
        // Null after the release tells TearDown that there is nothing left to release.
        Opened = nullptr;
    }
}

TEST_F(ShippedTemplates, CourseSettingTemplatesHoldEveryCourseAndDescriptionSymbol)
{
    const struct {
        const char* Name;
        int Code;
        double Scale;
    } cases[] = {{CourseTemplates[0], 0, 15000}, {CourseTemplates[1], 1, 4000}};
    // The same checks run for both standards. The code is 0 for the forest standard and 1 for the
    // sprint standard, and it decides which symbol numbers are filled in below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Opened = OpenCopy(DataFolder() + QStringLiteral("/Symbol/") + QLatin1String(c.Name));
        ASSERT_NE(Opened, nullptr);
        SetCurrentKmd(Opened);
        // Only the lowest bit of the file type is looked at; it marks a course-setting project.
        // Other bits may be set without failing the test.
        EXPECT_EQ(Opened->FileHeader.FileType & 1, 1);
        TCs& cs = *Opened->Cs;
        EXPECT_TRUE(cs.IsCourseSetting);
        EXPECT_EQ(Opened->ScaleCs->MapScale, c.Scale);
        EXPECT_EQ(cs.GetIofSpecification(), c.Code);
        // This call fills SymbolNumbers for the standard found in the map. It has to come before
        // the numbers are read, as every check below goes through them.
        cs.InitIsomSymbolNumbers();
        const TSymbolNumbers& n = cs.SymbolNumbers;
        // Only these stay without a symbol in the two standards.
        std::set<const int32_t*> none = {&n.DangerousArea, &n.EquipmentDeposit};
        // The forest standard has no symbol for a temporary construction, so the field must be 0
        // there, while the sprint template has to hold one.
        if (c.Code == 0)
            none.insert(&n.TemporaryConstruction);
        // The structure is walked as a plain row of numbers. This holds only while Start is its
        // first member and every member is an int32_t; a member of another type would shift or
        // split the values.
        const int32_t* fields = &n.Start;
        for (size_t i = 0; i < sizeof n / sizeof(int32_t); ++i) {
            SCOPED_TRACE(i);
            if (none.count(&fields[i]) != 0) {
                EXPECT_EQ(fields[i], 0);
                continue;
            }
            ASSERT_GT(fields[i], 0);
            // LastCourseSettingSymbol must be positive like the others, but no symbol with that
            // number has to exist.
            if (&fields[i] != &n.LastCourseSettingSymbol) {
                EXPECT_NE(Opened->Symbols->FindSymbol(fields[i]), nullptr) << fields[i];
            }
        }
        // One sample of each kind is enough here, as the loop above has already shown that the
        // symbols exist. The last column tells course symbols, 1, from description symbols, 2,
        // which the program must be able to keep apart.
        const struct { int32_t Number; uint8_t Otp, CsMode; } kinds[] = {
            {n.Start, stPointSym, 1},         {n.ControlPoint, stPointSym, 1}, {n.Finish, stPointSym, 1},
            {n.ControlNumber, stTextSym, 1},  {n.CourseLine, stLineSym, 1},    {n.MarkedRoute, stLineSym, 1},
            {n.OutOfBoundsArea, stAreaSym, 1}, {n.CdThickLine, stLineSym, 2},  {n.CdThinLine, stLineSym, 2},
            {n.CdNumber, stTextSym, 2},       {n.CdChecksum, stTextSym, 2},    {n.CdWhiteBackground, stAreaSym, 2},
            {n.CdSideN, stPointSym, 2},       {n.CdFootSideNW, stPointSym, 2}, {n.CdBetween, stPointSym, 2},
        };
        for (const auto& k : kinds) {
            const TBaseSym* sm = Opened->Symbols->FindSymbol(k.Number);
            ASSERT_NE(sm, nullptr) << k.Number;
            EXPECT_EQ(sm->Otp, k.Otp) << k.Number;
            EXPECT_EQ(sm->CsMode, k.CsMode) << k.Number;
        }
        // The control circle is 5 mm across over its line; purple lies on top and overprints.
        EXPECT_EQ(cs.GetCsControlPointOuterRadius(), std::lround(2.675 * Mm));
        // The first entry of the colour list is the topmost colour.
        const QString top = Opened->ColorList.Strings(0);
        EXPECT_TRUE(top.startsWith(QLatin1String("Purple\t"))) << top.toStdString();
        // The six printing colours, and the screened colours as parts of them.
        ASSERT_EQ(Opened->SpotColorList.Count(), 6);
        EXPECT_TRUE(Opened->SpotColorList.Strings(1).startsWith(QLatin1String("Brown\t")));
        // One colour made of 50 percent green and 100 percent yellow is enough to show that
        // screened colours are stored as shares of the printing colours.
        bool mixed = false;
        for (int i = 0; i < Opened->ColorList.Count(); ++i)
            mixed = mixed || Opened->ColorList.Strings(i).contains(QLatin1String("\tsGreen\tp50\tsYellow\tp100"));
        EXPECT_TRUE(mixed);
        SetCurrentKmd(nullptr);
        ReleaseMap(Opened);
    }
}

TEST_F(ShippedTemplates, ANewProjectTakesAnIofXml3FileWholeAndExportsItValid)
{
    // The hooks replace the saved text extent hook, and TearDown puts the earlier one back.
    InstallRenderHooks();
    for (const char* name : CourseTemplates) {
        SCOPED_TRACE(name);
        TCs* cs = NewProject(name);
        ASSERT_NE(cs, nullptr);
        ASSERT_TRUE(cs->IsCourseSetting);
        // The scale is read from the new map and written into the file, so the scale check passes
        // for the 1:15,000 and the 1:4000 template alike.
        const int scale = int(Made->ScaleCs->MapScale);
        TIofXmlData data;
        QString error;
        ASSERT_TRUE(ReadIofXml(EightControlsTwoCourses(scale), data, error)) << error.toStdString();
        ASSERT_TRUE(CheckMapScale(data, scale));
        ASSERT_TRUE(Import(*cs, data, true, true, true));
        EXPECT_TRUE(BoxTexts().empty()) << (BoxTexts().empty() ? "" : BoxTexts()[0].toStdString());
        // The count and the lookup by code belong together: eight objects could still include a
        // duplicate, and eight found codes could hide an extra object.
        EXPECT_EQ(cs->ObjectList.Count(), 8);
        for (const char* code : {"S1", "31", "32", "33", "34", "35", "36", "F1"}) {
            QString s;
            EXPECT_TRUE(cs->GetObject(QString::fromLatin1(code), s)) << code;
        }
        ASSERT_EQ(cs->CourseList.Count(), 2);
        // The row starts with the name, then come an empty H field and the climb from the file
        // after C. The route follows in running order, with s for the start, c for each control
        // and f for the finish. The length of 4200 in the file does not appear in the row.
        EXPECT_EQ(cs->CourseList.Strings(0), QStringLiteral("Long\tH\tC85\tsS1\tc31\tc32\tc33\tc34\tc35\tc36\tfF1"));
        EXPECT_EQ(cs->CourseList.Strings(1), QStringLiteral("Short\tH\tC85\tsS1\tc31\tc34\tc36\tfF1"));

        const QString file = Folder.File(QStringLiteral("export.Courses.xml"));
        // The rectangle has to enclose all the controls, which lie between 20 and 130 mm across
        // and down to 120 mm below the origin.
        ASSERT_TRUE(CsExportXmlIof3::CsExportXmlIof3File(LRect{0, -200 * Mm, 200 * Mm, 200 * Mm}, file, false, false,
                                                         Folder.Path()));
        const QString text = QString::fromUtf8(ReadAll(file));
        for (const char* code : {"S1", "31", "36", "F1"})
            EXPECT_TRUE(text.contains(QStringLiteral("<Id>%1</Id>").arg(QLatin1String(code)))) << code;
        // Both spellings are counted, with and without attributes, and the character after the
        // name keeps CourseData and CourseControl out of the count.
        EXPECT_EQ(text.count(QLatin1String("<Course>")) + text.count(QLatin1String("<Course ")), 2);
        const QString schema = ZelkTest::StandardsFolder() + QStringLiteral("/iof/IOF.xsd");
        // The schema file is checked on its own, so that a missing schema is reported as such and
        // not only as a failed validation.
        EXPECT_TRUE(QFile::exists(schema)) << "the public IOF XML 3.0 schema is missing: " << schema.toStdString();
        QString lint;
        EXPECT_TRUE(TemplatesXmllint({QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file}, lint))
            << lint.toStdString();
        // The map is closed inside the loop because each template makes a new one. Setting Made to
        // null keeps TearDown from closing the same map again.
        ObjectIteration::DeselectAllObjects();
        Files::CloseDocument(Made);
        Made = nullptr;
        SetCurrentKmd(nullptr);
    }
}

TEST_F(ShippedTemplates, TheCoursePreviewDrawsWithTheTemplatesSymbols)
{
    InstallRenderHooks();
    TCs* cs = NewProject(CourseTemplates[0]);
    ASSERT_NE(cs, nullptr);
    TIofXmlData data;
    QString error;
    ASSERT_TRUE(ReadIofXml(EightControlsTwoCourses(15000), data, error));
    ASSERT_TRUE(Import(*cs, data, true, true, false));
    ObjectIteration::DeselectAllObjects();
    // Objects are numbered from 1, so everything the preview adds lies from before + 1 up to the
    // new nIndex. The count must be taken after the import and before the preview is made.
    const uint32_t before = Made->nIndex;
    cs->SelectedCourseIndex = 0;
    // The check has to succeed before the preview is made; the course selected is the first one,
    // Long.
    ASSERT_TRUE(CsPreview::CheckCourse(0, false, true, false, true, true));
    int32_t part = -1;
    ASSERT_TRUE(Preview::MakeCoursePreview(0, 0, part));
    std::map<int32_t, int> bySymbol;
    for (uint32_t l = before + 1; l <= Made->nIndex; ++l)
        if (Made->Entry(l)->IsLive() && Made->GetObject(l, LMain, false))
            ++bySymbol[LMain.Sym];
    EXPECT_TRUE(BoxTexts().empty()) << (BoxTexts().empty() ? "" : BoxTexts()[0].toStdString());
    // The long course has six controls, so at least six numbers are expected. More are accepted,
    // because the test is about the template having the symbols and not about the exact number of
    // objects.
    EXPECT_GE(bySymbol[704000], 6) << "control numbers";
    EXPECT_GE(bySymbol[705000], 1) << "course lines";
}

// Reducing each pixel to dark or light keeps small differences of shade along the edges of lines
// and letters from counting as differences.
bool TemplatesDark(QRgb c) { return qGray(c) < 160; }

TEST_F(ShippedTemplates, ADescriptionSheetDrawsLikeItsReferenceAt96Dpi)
{
    InstallRenderHooks();
    TCs* cs = NewProject(CourseTemplates[0]);
    ASSERT_NE(cs, nullptr);
    TIofXmlData data;
    QString error;
    ASSERT_TRUE(ReadIofXml(EightControlsTwoCourses(15000), data, error));
    ASSERT_TRUE(Import(*cs, data, true, true, false));
    ObjectIteration::DeselectAllObjects();
    // Features and a location in columns D and G of two controls.
    for (int i = 0; i < cs->ObjectList.Count(); ++i) {
        // The string is a copy of the row, so the new fields take effect only when it is saved
        // back under the same index.
        QString s = cs->ObjectList.Strings(i);
        const QString code = GetStrField(s, u'a');
        if (code == QLatin1String("31") || code == QLatin1String("33")) {
            SetStrField(s, u'd', code == QLatin1String("31") ? QStringLiteral("1.010") : QStringLiteral("5.011"));
            SetStrField(s, u'g', QStringLiteral("12.101"));
            cs->ObjectListSaveObject(i, s);
        }
    }
    // The project is loaded again after the rows were edited, so that the sheet is built from the
    // new descriptions.
    ASSERT_TRUE(cs->LoadCourseSettingAndPreviewObjects(QString()));
    CsPreview::ClearCourseInfo();
    // Row 1 is the short course, S1, 31, 34, 36 and F1. Of the two controls edited above it visits
    // 31 alone.
    CsPreview::CourseInfo.sCourse = cs->CourseList.Strings(1);
    CsPreview::CourseInfo.sName = GetFirstField(CsPreview::CourseInfo.sCourse);
    CsPreview::CourseInfo.sSingle = CsPreview::CourseInfo.sMulti = CsPreview::CourseInfo.sName;
    CdIofSymbol::InitControlDescriptionSize(6);
    int32_t height = 0;
    ASSERT_TRUE(CdIofSymbol::MakeSymbolCd(0, 0, -1, Mm, -Mm, true, false, false, height));
    // With cells of 6 mm, five rows take 30 mm, so the sheet must have more than five.
    EXPECT_GT(height, 5 * 6 * Mm);

    TKmdRenderDocument document(*Made);
    // 96 pixels an inch: 25.4 / 96 mm a pixel; 54 × 54 mm from the map's origin down.
    const int32_t unitsPerPixel = int32_t(std::lround(Mm * 25.4 / 96));
    RenderTest::TRasterView view(204, 204, unitsPerPixel);
    ASSERT_TRUE(view.Draw(document));
    QImage image(view.W, view.H, QImage::Format_RGB32);
    for (int y = 0; y < view.H; ++y)
        for (int x = 0; x < view.W; ++x)
            image.setPixel(x, y, view.Pixel(x, y));
    const QString reference = ZelkTest::FixturesFolder() + QStringLiteral("/course/description-sheet-96dpi.png");
    // With this variable set, the image just drawn becomes the reference and is then compared with
    // itself, so such a run renews the file and proves nothing about the drawing.
    if (qEnvironmentVariableIsSet("ZELK_WRITE_REFERENCES"))
        image.save(reference);
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    // A missing or unreadable reference loads as an image of size zero and stops the test here,
    // before the loop reads pixels outside it.
    ASSERT_EQ(expected.size(), image.size());
    int differing = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            differing += TemplatesDark(image.pixel(x, y)) != TemplatesDark(expected.pixel(x, y));
            dark += TemplatesDark(image.pixel(x, y));
        }
    // The grid alone blackens a few thousand pixels; texts may differ a little by font.
    EXPECT_GT(dark, 2000);
    // A fiftieth of 204 × 204 pixels allows 832 to differ.
    EXPECT_LE(differing, image.width() * image.height() / 50);
}

TEST_F(ShippedTemplates, AMapWithoutCourseSymbolsRefusesTheFileInOneMessage)
{
    const QString name = Folder.File(QStringLiteral("bare.kmd"));
    // The map is written new and has no course symbols, unlike the shipped templates, which makes
    // it the case where the import has nothing to draw with.
    ASSERT_TRUE(WriteNewMapFile(name, true));
    ASSERT_TRUE(OpenKmd(name, name, false, false, Opened, true));
    SetCurrentKmd(Opened);
    MapIsOpen = true;
    TCs& cs = *Opened->Cs;
    ASSERT_TRUE(cs.LoadCourseSettingAndPreviewObjects(QString()));
    // The number of objects is taken before the import, to prove afterwards that the refusal left
    // nothing half done.
    const uint32_t objects = Opened->nIndex;
    TIofXmlData data;
    QString error;
    ASSERT_TRUE(ReadIofXml(EightControlsTwoCourses(15000), data, error));
    EXPECT_FALSE(Import(cs, data, true, true, true));
    const auto texts = BoxTexts();
    // The size must be exactly one: all missing symbols are named together in a single box, not
    // one box for each. It is an ASSERT because the next lines read the first text.
    ASSERT_EQ(texts.size(), 1u);
    // Without any course symbol the project counts as the older course numbering.
    for (const char* symbol : {"701.000 Start", "702.000 Control", "706.000 Finish"})
        EXPECT_TRUE(texts[0].contains(QLatin1String(symbol))) << texts[0].toStdString();
    // The refusal has to come before anything is stored, so the map's objects and the lists of
    // controls, courses and classes must all be as they were.
    EXPECT_EQ(Opened->nIndex, objects);
    EXPECT_EQ(cs.ObjectList.Count(), 0);
    EXPECT_EQ(cs.CourseList.Count(), 0);
    EXPECT_EQ(cs.ClassList.Count(), 0);
    SetCurrentKmd(nullptr);
}

TEST_F(ShippedTemplates, FileNewListsThemInTheirPlaces)
{
    const QString folder = NewFile::SymbolFolder();
    // Cleaning drops the slash at the end of the folder so that the two paths compare equal. The
    // folder itself keeps it, and file names are appended to it directly further down.
    ASSERT_EQ(QDir::cleanPath(folder), DataFolder() + QStringLiteral("/Symbol"));
    const QStringList list = NewFile::LoadRuzadidazazoMapList(folder);
    // The 15 000 map comes before the 10 000 one, so the expected order is not a sort by name.
    EXPECT_EQ(NewFile::ListTemplates(folder, NewFile::mtRuzadidazazo, list, {}),
              (QStringList{"Ruzadidazazo Map ISOM 2017 15 000.kmd", "Ruzadidazazo Map ISOM 2017 10 000.kmd",
                           "Ruzadidazazo Map ISSprOM 2019 4000.kmd"}));
    EXPECT_EQ(NewFile::ListTemplates(folder, NewFile::mtCourseSetting, list, {}),
              (QStringList{CourseTemplates[0], CourseTemplates[1]}));
    // The empty set has a kind of its own and must be the only file listed there.
    EXPECT_EQ(NewFile::ListTemplates(folder, NewFile::mtEmptySymbolSet, list, {}),
              QStringList{QStringLiteral("Empty Symbol Set.kmd")});
    EXPECT_EQ(NewFile::ListTemplates(folder, NewFile::mtTopographic, list, {}),
              QStringList{QStringLiteral("City Map.kmd")});
    // The map notes say which edition each follows, by the short names the
    // program uses elsewhere, and name the sport as the program does.
    for (const char* name : {"Ruzadidazazo Map ISOM 2017 15 000.kmd", "Ruzadidazazo Map ISOM 2017 10 000.kmd",
                             "Ruzadidazazo Map ISSprOM 2019 4000.kmd", CourseTemplates[0], CourseTemplates[1]}) {
        QStringList notes, translation;
        QString scale;
        // The notes are read from the file without opening it as the current map, so there is
        // nothing to release afterwards.
        ASSERT_TRUE(Files::GetFileInfo(folder + QLatin1String(name), notes, translation, scale)) << name;
        const QString text = notes.join(u'\n');
        EXPECT_TRUE(text.contains(QLatin1String("ISOM 2017-2")) || text.contains(QLatin1String("ISSprOM 2019-2")))
            << name << ": " << text.toStdString();
        // The long name must not appear in any letter case, since the notes are to use the short
        // names alone.
        EXPECT_FALSE(text.contains(QLatin1String("International Specification"), Qt::CaseInsensitive)) << name;
        // A map template's note names the sport by the program's own word.
        if (QLatin1String(name).startsWith(QLatin1String("Ruzadidazazo Map")))
            EXPECT_TRUE(text.contains(QLatin1String("ruzadidazazo"), Qt::CaseInsensitive))
                << name << ": " << text.toStdString();
    }
}

}
