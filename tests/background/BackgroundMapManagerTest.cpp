/*
 * Checks the manager that lists a map's background maps as rows of text cells and writes changes
 * back to their records. Tests add records to the map, call LoadData to fill the cells, act on a
 * row and then compare the cells, the list in memory, the list stored in the map or the cache of
 * loaded files. Rows are numbered from 1 in the calls but from 0 in Cells.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "BackgroundMapFixture.h"
#include "background/BackgroundMapManager.h"

using namespace BackgroundMapManager;
using BgTest::TBackgroundMapTest;

namespace {

// Reads the list back from the map's parameter strings, not from the list in memory, so it shows
// what would survive a reload. Just the first field, the file name, is kept.
QStringList ManagerStoredNames(TKmd& kmd) {
    TNumStringList stored;
    kmd.LoadPStringList(stored, 8);
    QStringList out;
    for (int i = 0; i < stored.Count(); ++i)
        out << GetFirstField(stored.Strings(i));
    return out;
}

class BackgroundMapManaging : public TBackgroundMapTest {
protected:
    void SetUp() override {
        TBackgroundMapTest::SetUp();
        Kmd = MakeMap(QStringLiteral("map.kmd"));
        ASSERT_TRUE(Kmd);
    }
    void TearDown() override {
        // The hook may hold references to locals of a finished test, so it goes before the base
        // class takes the maps down.
        RedrawHook = nullptr;
        TBackgroundMapTest::TearDown();
    }
    TKmd* Kmd = nullptr;
    TManager M;
};

}

// A blocked-out raster (q1) shows dashes for dim and transparency even when the record has values
// for them. A map file shows dashes for spot colour and block-out. Fields absent from a record get
// their defaults, for example 0 for dim.
TEST_F(BackgroundMapManaging, CellsOfEachKindOfRecord) {
    const struct {
        const char* Record;
        TRow Cells;
        bool Online;
    } cases[] = {
        {"a.png\ts1\tr0\td30\tt1\tpBlue", {"1", "0", "30", "1", "Blue", "0", "a.png", "I"}, false},
        {"/maps/b.kmd\ts0", {"0", "1", "0", "0", "-", "-", "/maps/b.kmd", "I"}, false},
        {"c.tif\ts1\tq1\td50\tt1", {"1", "1", "-", "-", "", "1", "c.tif", "I"}, false},
        {"w.png\ts1\tm1\tkServer", {"1", "1", "0", "0", "", "0", "w.png", "I"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Record);
        EXPECT_EQ(RowCells(QString::fromUtf8(c.Record)), c.Cells);
        EXPECT_EQ(IsOnline(QString::fromUtf8(c.Record)), c.Online);
    }
    // A dim value is a whole number from 0 to 100, and blanks around it are allowed.
    for (const char* text : {"0", "100", " 40 "})
        EXPECT_TRUE(IsDimTextValid(QString::fromUtf8(text))) << text;
    for (const char* text : {"105", "-1", "", "ten", "4.5"})
        EXPECT_FALSE(IsDimTextValid(QString::fromUtf8(text))) << text;
}

TEST_F(BackgroundMapManaging, TickingVisibleLoadsTheFileOrStaysUnticked) {
    MakeFile(QStringLiteral("a.fake"));
    AddRecord(*Kmd, QStringLiteral("a.fake\ts0"));
    AddRecord(*Kmd, QStringLiteral("missing.fake\ts0"));
    int redraws = 0;
    RedrawHook = [&] { ++redraws; };
    Kmd->Bm->Hide = true;
    M.LoadData(*Kmd);
    // The tick loads the file at once, and the cell changes to 1 just because that worked.
    ASSERT_TRUE(M.UpdateTick(*Kmd, 1, colVisible));
    EXPECT_EQ(M.Cells[0][colVisible], QStringLiteral("1"));
    ASSERT_TRUE(Cached(Folder.File(QStringLiteral("a.fake"))));
    EXPECT_EQ(Cached(Folder.File(QStringLiteral("a.fake")))->Usage, 1);
    // SaveEdit learns the row and column from these two members, so they are set before the call.
    // Only then does the tick reach the record.
    M.ActRow = 1;
    M.ActEditCol = colVisible;
    M.SaveEdit(*Kmd, 0, QString());
    EXPECT_EQ(GetStrField(Kmd->Bm->BackgroundMapList.Strings(0), QLatin1Char('s')), QStringLiteral("1"));
    // The user does not look for the missing file.
    ZelkTest::QueueAnswers({Platform::IDNO});
    // With the search declined, the cell stays at 0. The single box also proves that the first
    // file was found without a question.
    EXPECT_FALSE(M.UpdateTick(*Kmd, 2, colVisible));
    EXPECT_EQ(M.Cells[1][colVisible], QStringLiteral("0"));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u) << "the search asked";
    // Unticking gives the use back.
    ASSERT_TRUE(M.UpdateTick(*Kmd, 1, colVisible));
    EXPECT_FALSE(Cached(Folder.File(QStringLiteral("a.fake"))));
}

TEST_F(BackgroundMapManaging, BlockOutHidesDimAndTransparencyAndEditsAreStored) {
    // Not visible (s0), so the picture itself is never needed and the test does not create it.
    AddRecord(*Kmd, QStringLiteral("a.png\ts0\td30\tt1"));
    Kmd->Bm->Hide = true;
    M.LoadData(*Kmd);
    ASSERT_TRUE(M.UpdateTick(*Kmd, 1, colBlockOut));
    EXPECT_EQ(M.Cells[0][colDim], QStringLiteral("-"));
    EXPECT_EQ(M.Cells[0][colTransparent], QStringLiteral("-"));
    EXPECT_FALSE(M.UpdateTick(*Kmd, 1, colTransparent)) << "a dash is left alone";
    // The second tick takes the block-out back, and the values 30 and 1 return. The dashes were
    // just a display and did not erase them.
    ASSERT_TRUE(M.UpdateTick(*Kmd, 1, colBlockOut));
    EXPECT_EQ(M.Cells[0][colDim], QStringLiteral("30"));
    EXPECT_EQ(M.Cells[0][colTransparent], QStringLiteral("1"));
    M.ActRow = 1;
    M.ActEditCol = colDim;
    M.SaveEdit(*Kmd, 70, QString());
    // Set again because SaveEdit ends the edit and puts ActEditCol back to -1. The number argument
    // serves the dim column and the text argument the spot colour.
    M.ActRow = 1;
    M.ActEditCol = colSpot;
    M.SaveEdit(*Kmd, 0, QStringLiteral("Brown"));
    TNumStringList stored;
    Kmd->LoadPStringList(stored, 8);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(GetStrField(stored.Strings(0), QLatin1Char('d')), QStringLiteral("70"));
    EXPECT_EQ(GetStrField(stored.Strings(0), QLatin1Char('p')), QStringLiteral("Brown"));
    // Storing an edit also shows the background maps again if they were hidden.
    EXPECT_FALSE(Kmd->Bm->Hide);
    EXPECT_EQ(M.ActEditCol, -1);
}

TEST_F(BackgroundMapManaging, ReorderingWritesTheNewOrder) {
    for (const char* name : {"a.png", "b.png", "c.png"})
        AddRecord(*Kmd, QString::fromUtf8(name) + QStringLiteral("\ts0"));
    M.LoadData(*Kmd);
    // The moves return the row where the map ends up, and at either end of the list the row stays
    // the same. From a, b, c this gives a, c, b; the later MoveDown gives c, a, b; and MoveTo from
    // 3 to 1 gives b, c, a.
    EXPECT_EQ(M.MoveUp(*Kmd, 3), 2);
    EXPECT_EQ(ManagerStoredNames(*Kmd), (QStringList{"a.png", "c.png", "b.png"}));
    EXPECT_EQ(M.MoveUp(*Kmd, 1), 1) << "the first row stays";
    EXPECT_EQ(M.MoveDown(*Kmd, 1), 2);
    EXPECT_EQ(M.MoveDown(*Kmd, 3), 3) << "the last row stays";
    ASSERT_TRUE(M.MoveTo(*Kmd, 3, 1));
    EXPECT_EQ(ManagerStoredNames(*Kmd), (QStringList{"b.png", "c.png", "a.png"}));
    EXPECT_EQ(M.Cells[0][colFileName], QStringLiteral("b.png"));
}

TEST_F(BackgroundMapManaging, RelinkReplacesTheFolderIgnoringCaseAndMakesEveryNameFull) {
    AddRecord(*Kmd, QStringLiteral("/DATA/maps/a.tif\ts0"));
    AddRecord(*Kmd, QStringLiteral("\\Data\\Maps\\b.tif\ts0"));
    AddRecord(*Kmd, QStringLiteral("local.png\ts0"));
    M.LoadData(*Kmd);
    const QString own = QFileInfo(Kmd->FileName).absolutePath() + QLatin1Char('/');
    // Folders are listed with forward slashes, and two that differ just in case stay separate
    // entries. A name without a folder counts as lying in the map's own folder.
    EXPECT_EQ(M.RelinkFolders(*Kmd), (QStringList{"/DATA/maps/", "/Data/Maps/", own}));
    // One call catches both spellings of the folder. The local file is not in it, but its name is
    // still written in full.
    ASSERT_TRUE(M.Relink(*Kmd, QStringLiteral("/Data/Maps/"), QStringLiteral("/data/new/")));
    EXPECT_EQ(ManagerStoredNames(*Kmd), (QStringList{"/data/new/a.tif", "/data/new/b.tif", own + "local.png"}));
}

TEST_F(BackgroundMapManaging, RemovingAnOnlineMapDeletesItsFilesOnlyInTheTemporaryFolder) {
    const QString temporary = Folder.File(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    BackgroundMapOptions::Hooks().TemporaryFolder = [temporary] { return temporary + QLatin1Char('/'); };
    const QString inside = MakeFile(QStringLiteral("tmp/wms.png"));
    const QString insideWorld = MakeFile(QStringLiteral("tmp/wms.pgw"));
    const QString outside = MakeFile(QStringLiteral("keep/user.png"));
    const QString outsideWorld = MakeFile(QStringLiteral("keep/user.pgw"));
    // A record that climbs out of the temporary folder names a file outside it.
    AddRecord(*Kmd, temporary + QStringLiteral("/../keep/user.png\ts0\tm1"));
    AddRecord(*Kmd, inside + QStringLiteral("\ts0\tm1"));
    M.LoadData(*Kmd);
    M.Remove(*Kmd, 1);
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(outsideWorld));
    // Row 1 again, as the second record moved up when the first was removed.
    M.Remove(*Kmd, 1);
    EXPECT_FALSE(QFileInfo::exists(inside));
    EXPECT_FALSE(QFileInfo::exists(insideWorld));
    EXPECT_TRUE(ManagerStoredNames(*Kmd).isEmpty());
    EXPECT_TRUE(M.Cells.empty());
}

TEST_F(BackgroundMapManaging, RemoveAllEmptiesTheListAndGivesEveryUseBack) {
    MakeFile(QStringLiteral("a.fake"));
    AddRecord(*Kmd, QStringLiteral("a.fake\ts1"));
    AddRecord(*Kmd, QStringLiteral("b.png\ts0"));
    // Loads the visible record, so that there is a use to give back. The hidden one stays unloaded
    // and must be removed without trouble too.
    BackgroundMapOptions::LoadAllBackgroundMapsAndLayoutImages();
    ASSERT_TRUE(Cached(Folder.File(QStringLiteral("a.fake"))));
    M.LoadData(*Kmd);
    M.RemoveAll(*Kmd);
    EXPECT_FALSE(Cached(Folder.File(QStringLiteral("a.fake"))));
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 0);
    EXPECT_TRUE(ManagerStoredNames(*Kmd).isEmpty());
}
