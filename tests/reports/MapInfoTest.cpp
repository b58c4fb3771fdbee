// Map information: the counts and trees of maps built here, the system facts
// from fixed monitors, and the notes by the answerer.
#include <gtest/gtest.h>

#include <QFile>

#include "background/BackgroundMapSys.h"
#include "document/ObjectIteration.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "print/Layout.h"
#include "reports/MapInfo.h"
#include "reports/ReportsFixture.h"
#include "symbols/SymbolsQueries.h"

using namespace ReportsTest;

namespace {

class MapInfoTest : public ReportsMap {
protected:
    // Appends a two-point object through the shared LMain buffer; Init comes first so that no
    // points of the previous object remain. ASSERT_TRUE leaves only this helper, so a test goes on
    // after a failed append and shows it in its counts.
    void Object(int32_t sym, uint8_t otp, uint8_t status = 1, int16_t layer = 0)
    {
        LMain.Init(sym, otp, 0, 0);
        LMain.AddPoint({0, 0});
        LMain.AddPoint({25600, 0});
        ASSERT_TRUE(Kmd->AppendObject(0, layer, status, false, false));
    }
    // The report tree is a flat list in which Depth gives the nesting. Reduced to text and depth
    // pairs, a whole tree can be compared with one literal, order included.
    static std::vector<std::pair<QString, int>> Nodes(const Reports::TReportTree& tree)
    {
        std::vector<std::pair<QString, int>> nodes;
        for (const Reports::TReportNode& n : tree)
            nodes.emplace_back(n.Text, n.Depth);
        return nodes;
    }
    // Builds the usage lines by hand, numbered from 1, so the tree functions can be tested without
    // symbols in a map.
    static TNumStringList List(std::initializer_list<const char*> lines)
    {
        TNumStringList list;
        int n = 0;
        for (const char* l : lines)
            list.AddNum(QString::fromUtf8(l), ++n);
        return list;
    }
    // The count that ends a symbol's line, with its own leading blank. After an empty description
    // two blanks meet: "102.000 " is followed by " (1 ".
    QString Objects(int n) const { return QStringLiteral(" (%1 ").arg(n) + s_Objects + u')'; }
};

TEST_F(MapInfoTest, CountsByKindAndTheirSum)
{
    Symbol(stPointSym, 101000, {1})->SetDescription(QStringLiteral("Boulder"));
    Symbol(stLineSym, 102000, {1});
    Object(101000, otPoint);
    Object(101000, otPoint);
    Object(101000, otLine);            // a line with a point symbol: invalid type, still symbolized
    Object(102000, otLine, 2);         // hidden: counted nowhere
    Object(999000, otPoint);           // no such symbol
    // The negative numbers stand for objects without a symbol of the map: the two with -1 are the
    // unsymbolized ones, while -2 and -3 give one graphic and one image object.
    Object(-1, otLine);
    Object(-1, otArea);
    Object(-2, otLine);
    Object(-3, otArea);
    // Layout objects are kept in a list of their own and not among the map objects, but they enter
    // the sum as well.
    Kmd->Layout->ObjectList.AddNum(QStringLiteral("layout"), 0);
    const MapInfo::TObjectCounts c = MapInfo::CountObjects(*Kmd);
    // Two points and the line drawn with the point symbol make 3. The line is counted again as an
    // invalid type, so the two counts overlap.
    EXPECT_EQ(c.Symbolized, 3u);
    EXPECT_EQ(c.InvalidSymbolType, 1u);
    EXPECT_EQ(c.UnknownSymbol, 1u);
    EXPECT_EQ(c.Unsymbolized, 2u);
    EXPECT_EQ(c.Graphic, 1u);
    EXPECT_EQ(c.Image, 1u);
    EXPECT_EQ(c.Layout, 1u);
    EXPECT_EQ(c.SketchFeatures, 0u);
    // 3 symbolized + 1 invalid type + 1 unknown + 2 unsymbolized + 1 graphic + 1 image + 1 layout
    // = 10. The line with the point symbol adds to the sum twice, so the total is one more than
    // the 9 objects that are not hidden.
    EXPECT_EQ(c.Total(), 10u);
    // The same counts as the one-kind queries give.
    EXPECT_EQ(c.Symbolized, ObjectIteration::GetNumOfSymbolizedObjects());
    // These queries take no map and work on the current one, which the fixture has set to Kmd.
    EXPECT_EQ(c.UnknownSymbol, ObjectIteration::GetNumOfObjectsWithUnknownSymbol());
    EXPECT_EQ(c.InvalidSymbolType, ObjectIteration::GetNumOfObjectsWithInvalidSymbolType());

    // The second argument is the size of the undo file in bytes. The facts come back as display
    // texts, hence the comparison with "10" and not 10.
    const MapInfo::TMapFacts f = MapInfo::MapFacts(*Kmd, 1234567);
    EXPECT_EQ(f.Total, "10");
    EXPECT_EQ(f.UndoFileSize, CardinalToThousandsStr(1234567));
    // The one colour is the black that the fixture inserts.
    EXPECT_EQ(f.Colors, "1");
    EXPECT_EQ(f.Symbols, "2");
    EXPECT_EQ(f.EmbeddedDem, s_No);
    // The two unsymbolized objects are worth a warning; a count of zero is not.
    EXPECT_TRUE(MapInfo::IsWarningCount(f.Unsymbolized));
    EXPECT_FALSE(MapInfo::IsWarningCount(MapInfo::MapFacts(*Kmd, 0).SketchFeatures));

    const Reports::TReportTree symbols = MapInfo::SymbolsTree(*Kmd);
    // One root line with the number of symbols, then a line for each of the two symbols.
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[0].Text, QStringLiteral("2 ") + s_Symbols + u':');
    EXPECT_EQ(symbols[1].Text, QStringLiteral("101.000 Boulder") + Objects(3));
    // The one object of 102.000 is the line appended with status 2: this tree counts it, although
    // CountObjects leaves it out.
    EXPECT_EQ(symbols[2].Text, QStringLiteral("102.000 ") + Objects(1));
}

TEST_F(MapInfoTest, ColourRootsIgnoreCaseAndAnUnusedColourStandsAlone)
{
    // From the usage lines: the second text differs only in case.
    const TNumStringList lines = List({"1 Black\tn101.000\tdBoulder", "1 BLACK\tn102.000\tdCliff", "2 Blue"});
    EXPECT_EQ(Nodes(MapInfo::ColorsTree(lines)),
              (std::vector<std::pair<QString, int>>{{"1 Black", 0}, {"101.000 Boulder", 1}, {"102.000 Cliff", 1},
                                                    {"2 Blue", 0}}));
    // From a map: colour 2 is used by no symbol.
    Kmd->Colors->InsertColor(1, MakeColorString(QStringLiteral("Blue"), 2, 100, 0, 0, 0, false, 100));
    Symbol(stPointSym, 101000, {1})->SetDescription(QStringLiteral("Boulder"));
    TNumStringList uses;
    // Produces real usage lines from the symbols of the current map, in the form written by hand
    // above.
    Symbols::ColorsInSymbols(true, uses);
    const auto nodes = Nodes(MapInfo::ColorsTree(uses));
    // Black, its symbol Boulder below it, and Blue on its own. The size is asserted because the
    // lines below index up to 2.
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1], (std::pair<QString, int>{"101.000 Boulder", 1}));
    EXPECT_EQ(nodes[2].second, 0);
    // Only the end is compared, so the test does not depend on how the number before the name is
    // laid out.
    EXPECT_TRUE(nodes[2].first.endsWith(QLatin1String("Blue")));
}

TEST_F(MapInfoTest, FontsOfTheMapThenOfItsBackgroundMaps)
{
    // Besides n and d, c gives the object count, m tells whether the symbol belongs to the current
    // map (1) or a background map (0), and f names the map file. The lines are out of order on
    // purpose: Hill belongs to the current map but follows two background lines.
    const TNumStringList lines = List({
        "Arial\tn104.000\tdName\tc3\tm1\tfmap.kmd",
        "Courier\tn105.000\tdCode\tc0\tm1\tfmap.kmd",
        "Arial\tn204.000\tdA description longer than thirty-one\tc9\tm0\tfback.kmd",
        "Arial\tn205.000\tdRiver\tc1\tm0\tfback.kmd",
        "Arial\tn106.000\tdHill\tc2",   // field m absent: the current map
    });
    // Descriptions are padded to 31 characters so that what follows lines up: "Name" gets 27
    // blanks. leftJustified does not cut, so the description of 36 characters stays whole and just
    // one blank separates it from the file name.
    const QString pad = QStringLiteral("Name").leftJustified(31, u' ');
    // Below each font come the current map's symbols with their counts, then one heading for
    // background maps with its symbols a level deeper. Those show the file name in place of a
    // count. Hill therefore moves up before the heading, and Courier, used by no background map,
    // gets no heading.
    EXPECT_EQ(Nodes(MapInfo::FontsTree(lines)),
              (std::vector<std::pair<QString, int>>{
                  {"Arial", 0},
                  {QStringLiteral("104.000 ") + pad + Objects(3), 1},
                  {QStringLiteral("106.000 ") + QStringLiteral("Hill").leftJustified(31, u' ') + Objects(2), 1},
                  {s_BackgroundMapMenu + u':', 1},
                  {QStringLiteral("204.000 A description longer than thirty-one back.kmd"), 2},
                  {QStringLiteral("205.000 ") + QStringLiteral("River").leftJustified(31, u' ') + QStringLiteral(" back.kmd"), 2},
                  {"Courier", 0},
                  {QStringLiteral("105.000 ") + QStringLiteral("Code").leftJustified(31, u' ') + Objects(0), 1},
              }));
}

TEST_F(MapInfoTest, ImportedLayersCountTheirUnsymbolizedObjects)
{
    // The field after the tab holds the layer number that the objects carry, and the text before
    // it is the name shown: n1 is the layer of the objects appended with layer 1.
    Kmd->ImpLayerList.AddNum(QStringLiteral("roads\tn1"), 0);
    Kmd->ImpLayerList.AddNum(QStringLiteral("water\tn2"), 0);
    Symbol(stLineSym, 102000, {1});
    Object(-1, otLine, 1, 1);
    Object(-2, otLine, 1, 1);
    Object(102000, otLine, 1, 1);   // has a symbol: not the layer's any more
    Object(-1, otLine, 1, 2);
    // On layer 1 the objects with -1 and -2 count and the one with symbol 102000 does not, which
    // leaves 2; layer 2 has 1.
    EXPECT_EQ(Nodes(MapInfo::ImportedLayersTree(*Kmd)),
              (std::vector<std::pair<QString, int>>{{QStringLiteral("2 ") + s_ImportedLayer + u':', 0},
                                                    {QStringLiteral("roads") + Objects(2), 1},
                                                    {QStringLiteral("water") + Objects(1), 1}}));
}

// Adds further open maps that can list each other as background maps, to build nested and circular
// references.
class MapInfoBackgroundMaps : public MapInfoTest {
protected:
    // Writes a new map file and opens it beside the fixture's map. The checks are EXPECT and not
    // ASSERT because ASSERT returns without a value and so can't be used in a function that
    // returns one.
    TKmd* OpenMap(const QString& name)
    {
        const QString file = Folder.File(name);
        EXPECT_TRUE(WriteNewMapFile(file, false));
        TKmd* kmd = nullptr;
        EXPECT_TRUE(OpenKmd(file, file, true, false, kmd, true));
        Opened.push_back(kmd);
        return kmd;
    }
    // The extra maps are released first, while the fixture's map and the temporary folder still
    // exist; the base class then releases its own map.
    void TearDown() override
    {
        for (TKmd* kmd : Opened)
            ReleaseMap(kmd);
        MapInfoTest::TearDown();
    }
    // Enters the maps in kmd's list in the order given. The order matters, since the walk follows
    // it and a map met a second time is told instead of listed.
    static void Lists(TKmd* kmd, std::initializer_list<TKmd*> maps)
    {
        for (TKmd* m : maps)
            kmd->Bm->BackgroundMapList.AddNum(m->FileName + QStringLiteral("\tv1"), 0);
    }
    // The texts of the boxes shown since the last ResetBoxes, in the order they appeared.
    std::vector<QString> Messages() const
    {
        std::vector<QString> texts;
        for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
            texts.push_back(b.Request.Text);
        return texts;
    }
    // The maps that TearDown has to release; OpenMap adds each one it opens.
    std::vector<TKmd*> Opened;
};

TEST_F(MapInfoBackgroundMaps, NestedOnceLoopsAndItselfAreTold)
{
    TKmd* b = OpenMap(QStringLiteral("b.kmd"));
    TKmd* c = OpenMap(QStringLiteral("c.kmd"));
    TKmd* d = OpenMap(QStringLiteral("d.kmd"));
    const QString raster = Folder.File(QStringLiteral("scan.png"));
    Kmd->Bm->BackgroundMapList.AddNum(Kmd->FileName, 0);   // itself
    Lists(Kmd, {b, c});
    Kmd->Bm->BackgroundMapList.AddNum(raster, 0);
    Lists(b, {d, Kmd});   // lists the current map back: its walk ends at once
    Lists(c, {d});
    const QString told = u' ' + s_IsLoadedAsBackgroundMapOfItself;
    // Clears the boxes so that Messages holds just what the following walk tells.
    ZelkTest::ResetBoxes();
    // b lists d before it lists Kmd, yet d does not appear below b: a map that refers back to the
    // current one contributes none of its entries. So d is still new when c is walked and is
    // listed there at depth 1. The raster is a leaf without a listing of its own.
    EXPECT_EQ(Nodes(MapInfo::BackgroundMapTree(*Kmd)),
              (std::vector<std::pair<QString, int>>{
                  {b->FileName, 0}, {c->FileName, 0}, {d->FileName, 1}, {raster, 0}}));
    // The current map is told twice, once for its own entry in its list and once for the entry in
    // b.
    EXPECT_EQ(Messages(), (std::vector<QString>{Kmd->FileName + told, Kmd->FileName + told}));

    // Without the loop back, d is listed below b, and c's listing is told.
    b->Bm->BackgroundMapList.Clear();
    // Now b leads to d only, so nothing stops its walk.
    Lists(b, {d});
    ZelkTest::ResetBoxes();
    EXPECT_EQ(Nodes(MapInfo::BackgroundMapTree(*Kmd)),
              (std::vector<std::pair<QString, int>>{
                  {b->FileName, 0}, {d->FileName, 1}, {c->FileName, 0}, {raster, 0}}));
    // The first message is again Kmd's own entry. The second is for d: it was listed below b, so
    // its entry in c is told and c stays without children.
    EXPECT_EQ(Messages(), (std::vector<QString>{Kmd->FileName + told, d->FileName + told}));
}

TEST_F(MapInfoBackgroundMaps, AFontOfTheMapAndOfABackgroundMap)
{
    TKmd* b = OpenMap(QStringLiteral("b.kmd"));
    auto* own = static_cast<TTextSym*>(CsTest::AddSymbolTo(Kmd, stTextSym, 104000));
    own->SetDescription(QStringLiteral("Name"));
    TextToShortString(own->FontName, 32, QStringLiteral("Arial"));
    auto* theirs = static_cast<TTextSym*>(CsTest::AddSymbolTo(b, stTextSym, 204000));
    theirs->SetDescription(QStringLiteral("River"));
    TextToShortString(theirs->FontName, 32, QStringLiteral("Arial"));
    // b has to be in the list before the fonts are gathered: its text symbol comes into the tree
    // as a symbol of a background map.
    Lists(Kmd, {b});
    // One object with the text symbol, so its line ends with a count of 1.
    LMain.Init(104000, otFormattedText, 0, 0);
    LMain.AddPoint({0, 0});
    ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    TNumStringList fonts;
    // Takes no map as argument and starts from the current one. It must deliver the fields that
    // the handwritten lines of the earlier font test contain.
    Symbols::FontsInSymbols(fonts);
    const auto nodes = Nodes(MapInfo::FontsTree(fonts));
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0], (std::pair<QString, int>{"Arial", 0}));
    EXPECT_EQ(nodes[1], (std::pair<QString, int>{QStringLiteral("104.000 ") + QStringLiteral("Name").leftJustified(31, u' ') + Objects(1), 1}));
    EXPECT_EQ(nodes[2], (std::pair<QString, int>{s_BackgroundMapMenu + u':', 1}));
    EXPECT_EQ(nodes[3].second, 2);
    // Start and end are checked apart, which leaves open whether the file name is shown with its
    // folder.
    EXPECT_TRUE(nodes[3].first.startsWith(QStringLiteral("204.000 ") + QStringLiteral("River").leftJustified(31, u' ') + u' '));
    EXPECT_TRUE(nodes[3].first.endsWith(QLatin1String("b.kmd")));
}

TEST(MapInfoSystem, MonitorsMemoryAndDisk)
{
    std::vector<MapInfo::TMonitor> monitors(2);
    // QRect takes left, top, width and height, so the second monitor begins at x = 1920, right
    // beside the first, and its size is printed as 2560x1440.
    monitors[0].Bounds = QRect(0, 0, 1920, 1080);
    monitors[0].Ppi = 96;
    monitors[1].Bounds = QRect(1920, 0, 2560, 1440);
    monitors[1].Ppi = 144;
    EXPECT_EQ(MapInfo::ScreenResText(monitors), "1920x1080 | 2560x1440 Pixels");
    // The percentage is relative to 96 PPI: 144 / 96 = 150 %, and 120 / 96 = 125 % below.
    EXPECT_EQ(MapInfo::PixelsPerInchText(monitors), "96 PPI (100 %) | 144 PPI (150 %)");
    monitors.resize(1);
    monitors[0].Ppi = 120;
    EXPECT_EQ(MapInfo::PixelsPerInchText(monitors), "120 PPI (125 %)");
    // 16 * 1024 MB plus 524288 bytes is 16384.5 MB, and the half is rounded up to 16385.
    EXPECT_EQ(MapInfo::PhysMemText(16ull * 1024 * 1048576 + 524288), CardinalToThousandsStr(16385) + " MB");
    // 524287 bytes are one short of half a megabyte and round down to 0.
    EXPECT_EQ(MapInfo::DiskSpaceText(1048576 / 2 - 1), "0 MB free");
    // This asks the machine the test runs on, so no exact value can be expected.
    EXPECT_GT(MapInfo::PhysicalMemoryBytes(), 0u);
}

TEST(MapInfoSystem, TheSystemFileLineByLine)
{
    // All facts are filled in by hand, so that the text does not depend on the machine. For the
    // first three lines the report also carries the label, as in PhysMemL and PhysMemB; the labels
    // of the other lines come from the code that writes them.
    MapInfo::TSystemReport r;
    r.ScreenResL = "Screen resolution:";
    r.ScreenResB = "1920x1080 Pixels";
    r.PixelsPerInchB = "96 PPI (100 %)";
    r.PhysMemL = "Physical memory:";
    r.PhysMemB = "8 MB";
    r.DiskSpaceL = "Disk space:";
    r.DiskSpaceB = "9 MB free";
    r.AdoVersionB = r.AccessDatabaseEngineB = "none";
    r.BorlandDatabaseEngineB = "never";
    r.MapFileName = "/maps/a.kmd";
    r.WorkFileName = "/tmp/w";
    r.UndoFileName = "/tmp/u";
    r.ProgramFolder = "/p/";
    r.SymbolFolder = "/p/Symbol/";
    r.TemporaryFolder = "/tmp/";
    r.WmsFolder = "/w/";
    r.ScreenPpi = 96;
    r.Desktop = QRect(0, 0, 1920, 1080);
    r.Monitors.resize(1);
    r.Monitors[0].Bounds = QRect(0, 0, 1920, 1080);
    r.Monitors[0].WorkArea = QRect(0, 0, 1920, 1040);
    r.Monitors[0].Primary = true;
    // The dialog has empty rectangles here, and its block, headed Map Info, prints just the
    // monitor index and the PPI.
    r.Dialog = {0, 96, {}, {}};
    // Printed right and bottom edges are left + width and top + height: 10 + 800 = 810 and 20 +
    // 600 = 620. QRect::right() would give 809, so it can't be used for these lines.
    r.MainForm = {0, 96, QRect(10, 20, 800, 600), QRect(0, 0, 790, 560)};
    const QStringList expected = {
        s_SystemInformation, "",
        "Screen resolution: 1920x1080 Pixels (96 PPI (100 %))",
        "Physical memory: 8 MB",
        "Disk space: 9 MB free",
        "ADO Version: none",
        "Access Database Engine: none",
        "Borland Database Engine: never",
        "",
        s_FileName + ": /maps/a.kmd",
        "Work file: /tmp/w",
        "Undo file: /tmp/u",
        "Program folder: /p/",
        "Symbol folder: /p/Symbol/",
        "Temporary folder: /tmp/",
        "WMS folder: /w/",
        "", "",
        "*** Screen Monitors Info",
        "Screen PPI = 96",
        "  DesktopRect: L=0 T=0 R=1920 B=1080",
        "  DesktopWidth = 1920",
        "  DesktopHeight = 1080",
        "",
        "Monitor 0: ",
        "  Bounds: L=0 T=0 R=1920 B=1080",
        "  WorkareaRect: L=0 T=0 R=1920 B=1040",
        "  Width = 1920",
        "  Height = 1080",
        "  PPI = 96",
        "  Primary = yes",
        "",
        "Map Info",
        "  MonitorIndex = 0",
        "  CurrentPPI = 96",
        "",
        "Main Form",
        "  MonitorIndex = 0",
        "  CurrentPPI = 96",
        "  BoundsRect: L=10 T=20 R=810 B=620",
        "  ClientRect: L=0 T=0 R=790 B=560",
        "  Left = 10",
        "  Top = 20",
        "  Width = 800",
        "  Height = 600",
        "", "",
    };
    const QStringList lines = MapInfo::SystemInformationLines(r);
    // Asserted, as the loop indexes both lists with the same i.
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;

    ZelkTest::TTempFolder folder;
    const QString file = folder.File(QStringLiteral("system.txt"));
    ASSERT_TRUE(MapInfo::WriteSystemInformationFile(file, r));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file begins with the UTF-8 byte order mark and its lines end with CR LF.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("Physical memory: 8 MB\r\nDisk space:"));
    // The two empty lines that close the list are written too, so the last text is followed by
    // three line ends.
    EXPECT_TRUE(bytes.endsWith("Height = 600\r\n\r\n\r\n"));
}

TEST_F(MapInfoTest, NotesAskOnlyBeforeTheyAreDeleted)
{
    struct Case {
        const char* what;
        const char* old;
        const char* memo;
        int answer;
        const char* kept;
        size_t asked;
    };
    // The question is expected in one situation: there were notes and the memo is empty. "notes
    // changed" has No as its answer, so if the box came up there, "old" would be kept and the case
    // would fail.
    const Case cases[] = {
        {"no notes, empty memo", "", "", Platform::IDYES, "", 0},
        {"new notes", "", "Surveyed 2026", Platform::IDYES, "Surveyed 2026", 0},
        {"notes changed", "old", "new", Platform::IDNO, "new", 0},
        {"deleting, No", "old", "", Platform::IDNO, "old", 1},
        {"deleting, Yes", "old", "", Platform::IDYES, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kmd->MapNotes = QString::fromUtf8(c.old);
        // The old notes are put in the map's record as well, so that memory and file start out
        // equal.
        ASSERT_TRUE(Kmd->SavePStringType(Kmd->MapNotes, MapInfo::MapNotesRecType));
        ZelkTest::ResetBoxes();
        // An answer is queued even where no question is expected; the count of boxes below shows
        // whether one was asked.
        ZelkTest::QueueAnswers({c.answer});
        MapInfo::StoreNotes(*Kmd, QString::fromUtf8(c.memo));
        EXPECT_EQ(Kmd->MapNotes, QString::fromUtf8(c.kept));
        QString stored;
        // The notes are read back from the record, since StoreNotes has to keep it in step with
        // MapNotes, also when the answer is No.
        Kmd->LoadPString(stored, MapInfo::MapNotesRecType);
        EXPECT_EQ(stored, QString::fromUtf8(c.kept));
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), c.asked);
        if (c.asked) {
            EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, "Do you really want to delete file information?");
        }
    }
}

}
