#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <QScopeGuard>

#include "BackgroundMapFixture.h"
#include "document/Act.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "document/Undo.h"

using namespace BgTest;
using namespace BackgroundMapOptions;

namespace {

// Reads the file names from the list in memory. Index 0 is the top of the list, the place where a
// newly added background map goes.
QStringList FirstFields(const TKmd& kmd) {
    QStringList out;
    for (int i = 0; i < kmd.Bm->BackgroundMapList.Count(); ++i)
        out << GetFirstField(kmd.Bm->BackgroundMapList.Strings(i));
    return out;
}

// Reads the same names from the document's parameter strings instead of the list in memory.
// Comparing the result with FirstFields shows that a change was also written back, since a change
// made to the list alone would leave the two different.
QStringList StoredFirstFields(TKmd& kmd) {
    TNumStringList stored;
    kmd.LoadPStringList(stored, 8);
    QStringList out;
    for (int i = 0; i < stored.Count(); ++i)
        out << GetFirstField(stored.Strings(i));
    return out;
}

// The result is ordered by code character, not by position in the input, and capitals come before
// small letters. In the first case s1 wins over the later s0, the u without a value disappears,
// and Aq, b7, s1, x5 follow in character order. The last case shows that codes differ by case: Z2
// stays beside z1, while z3 is dropped as the second z.
TEST(BackgroundMapRecord, FixDoubleValuesKeepsFirstValueOfEachCodeInOrder) {
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {
        {"a.bmp\ts1\tx5\ts0\tAq\tu\tb7", "a.bmp\tAq\tb7\ts1\tx5"},
        {"a.bmp", "a.bmp"},
        {"k.kmd\tz1\tZ2\tz3", "k.kmd\tZ2\tz1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TBackgroundMap::FixDoubleValuesInParameterString(QString::fromLatin1(c.In)), QString::fromLatin1(c.Out));
}

// Only the ending of the first field counts, in either case of letters, and it needs its dot:
// "a.kmd.bmp" and a bare "kmd" are not map files. An .ekmd file answers true to both questions, so
// code that treats the two kinds differently must ask for the narrower one first.
TEST(BackgroundMapRecord, MapFilesByTheirExtension) {
    struct Case {
        const char* Record;
        bool Kmd, Ekmd;
    } cases[] = {
        {"a.kmd\ts1", true, false}, {"A.KMD", true, false}, {"b.EKMD\tx1.0", true, true},
        {"a.kmd.bmp", false, false}, {"kmd", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Record);
        EXPECT_EQ(IsKmdBackgroundMap(QString::fromLatin1(c.Record)), c.Kmd);
        EXPECT_EQ(IsEkmdBackgroundMap(QString::fromLatin1(c.Record)), c.Ekmd);
    }
}

// Gives the fixture the suite name under which these tests are listed; it adds no state of its
// own.
class BackgroundMaps : public TBackgroundMapTest {};

// The view mode chooses which field decides. In the cases, modes 0 and 2 follow s, mode 3 needs r1
// even when s1 is set, and mode 1 needs a p field and shows the map despite s0. A map file counts
// only when the caller asks for map files too.
TEST_F(BackgroundMaps, ShownPerViewMode) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    struct Case {
        const char* Record;
        int ViewMode;
        bool WithMapFiles;
        bool Shown;
    } cases[] = {
        {"a.bmp\ts1", 0, false, true},    {"a.bmp\ts0", 0, false, false}, {"a.bmp\ts1", 2, false, true},
        {"a.bmp\ts1", 3, false, false},   {"a.bmp\ts1\tr1", 3, false, true},
        {"a.bmp\ts0\tpBlack", 1, false, true}, {"a.bmp\ts1", 1, false, false},
        {"k.kmd\ts1", 0, false, false},   {"k.kmd\ts1", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Record);
        // The list is emptied for each case because the question is asked of the whole list: a
        // visible record left from an earlier case would answer for this one.
        kmd->Bm->BackgroundMapList.Clear();
        kmd->Bm->BackgroundMapList.Add(QString::fromLatin1(c.Record));
        kmd->View->ViewMode = c.ViewMode;
        EXPECT_EQ(kmd->Bm->IsBackgroundMapShown(c.WithMapFiles), c.Shown);
    }
    kmd->View->ViewMode = 0;
}

TEST_F(BackgroundMaps, ExtentFromSizeAndPlacementOnly) {
    // No file is read here: the size comes from this raster through CurrentRaster, as the call
    // itself gets just the record and the rectangle to fill.
    TRaster raster;
    raster.Width = 100;
    raster.Height = 50;
    CurrentRaster = &raster;
    struct Case {
        const char* Record;
        LRect Expected;
    } cases[] = {
        {"a.bmp", {-128000, -64000, 128000, 64000}},
        {"a.bmp\tx10\ty-1\tu0.2\tv0.2", {256000 - 256000, -25600 - 128000, 256000 + 256000, -25600 + 128000}},
        {"a.bmp\ta90\tb90", {-64000, -128000, 64000, 128000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Record);
        LRect rc;
        ASSERT_TRUE(BackgroundMapExtentFromString(QString::fromLatin1(c.Record), rc));
        EXPECT_EQ(rc.x1, c.Expected.x1);
        EXPECT_EQ(rc.y1, c.Expected.y1);
        EXPECT_EQ(rc.x2, c.Expected.x2);
        EXPECT_EQ(rc.y2, c.Expected.y2);
    }
    CurrentRaster = nullptr;
}

// The cache is keyed by the file, not by the document. Each document that loads the record adds
// one to Usage, and the raster goes away when the last use is given back: 2 after both loads, 3
// during a draw, 1 after the first document unloads, then no entry at all.
TEST_F(BackgroundMaps, TwoDocumentsShareOneRasterUntilBothClose) {
    TKmd* a = MakeMap(QStringLiteral("a/map.kmd"));
    TKmd* b = MakeMap(QStringLiteral("b/map.kmd"));
    const QString file = MakeFile(QStringLiteral("shared/scan.fake"));
    const QString record = file + QStringLiteral("\ts1");
    AddRecord(*a, record);
    AddRecord(*b, record);
    // Loading works on the current document, so each one has to be made current before its turn.
    for (TKmd* kmd : {a, b}) {
        SetCurrentKmd(kmd);
        LoadAllBackgroundMapsAndLayoutImages();
    }
    EXPECT_EQ(Fake.Calls, 1) << "decoded once";
    ASSERT_TRUE(Cached(file));
    EXPECT_EQ(Cached(file)->Usage, 2);

    // A draw is a load and an unload that only count.
    QString r = record;
    ASSERT_TRUE(LoadBackgroundMap(*a, r, lmReload));
    EXPECT_EQ(CurrentRaster, Cached(file));
    EXPECT_EQ(Cached(file)->Usage, 3);
    UnloadBackgroundMap(*a, r);
    // Unloading also clears CurrentRaster, although the raster itself stays in the cache for the
    // two documents that still hold it.
    EXPECT_EQ(CurrentRaster, nullptr);

    UnloadAllBackgroundMaps(*a);
    ASSERT_TRUE(Cached(file));
    EXPECT_EQ(Cached(file)->Usage, 1);
    UnloadAllBackgroundMaps(*b);
    EXPECT_FALSE(Cached(file));
    EXPECT_EQ(Fake.Calls, 1);
}

// A file is recognised as already present by its name, and adding it again takes the old record
// out and puts a fresh one on top. With three, two, one in the list, adding one gives one, three,
// two. The pixels are decoded a fourth time, yet Usage stays at 1, because a second count would
// keep the raster in the cache after the document has unloaded it.
TEST_F(BackgroundMaps, AddingAgainMovesToTopAndRefreshesWithoutSecondUse) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    for (const char* name : {"one.fake", "two.fake", "three.fake"})
        ASSERT_TRUE(NewBackgroundMap(MakeFile(QString::fromLatin1(name)), true));
    // The files lie beside the map, so their records hold the bare name and not the full path that
    // was passed in.
    EXPECT_EQ(FirstFields(*kmd), QStringList({"three.fake", "two.fake", "one.fake"}));
    EXPECT_EQ(StoredFirstFields(*kmd), FirstFields(*kmd));
    EXPECT_EQ(Fake.Calls, 3);

    // The list item's switches are lost: the new record replaces it.
    QString one = kmd->Bm->BackgroundMapList.Strings(2);
    SetStrField(one, QLatin1Char('d'), QStringLiteral("40"));
    kmd->Bm->BackgroundMapList.SetStrings(2, one);
    // Adding a background map must make it visible, so the switch that hides them all is set here
    // to check that it is turned off again.
    kmd->Bm->Hide = true;
    ASSERT_TRUE(NewBackgroundMap(Folder.File(QStringLiteral("one.fake")), true));
    EXPECT_EQ(FirstFields(*kmd), QStringList({"one.fake", "three.fake", "two.fake"}));
    EXPECT_EQ(StoredFirstFields(*kmd), FirstFields(*kmd));
    EXPECT_FALSE(HasField(kmd->Bm->BackgroundMapList.Strings(0), QLatin1Char('d')));
    EXPECT_FALSE(kmd->Bm->Hide);
    EXPECT_EQ(Fake.Calls, 4) << "the pixels are read again";
    EXPECT_EQ(Cached(Folder.File(QStringLiteral("one.fake")))->Usage, 1) << "but not counted twice";
    EXPECT_EQ(BackgroundMapFolder, QString()) << "a bare name has no folder";
}

// A false second argument adds the record with s0 and r0, which makes it hidden in the views that
// follow either field. The record is kept in the list, but it takes no use of a raster, and a
// later load of the whole list skips it without calling the reader.
TEST_F(BackgroundMaps, HiddenWhenAddedWithShiftAndNotLoadedOnOpening) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(NewBackgroundMap(MakeFile(QStringLiteral("hidden.fake")), false));
    const QString record = kmd->Bm->BackgroundMapList.Strings(0);
    EXPECT_EQ(GetStrField(record, QLatin1Char('s')), QStringLiteral("0"));
    EXPECT_EQ(GetStrField(record, QLatin1Char('r')), QStringLiteral("0"));
    EXPECT_TRUE(LoadedRasterList().empty()) << "a hidden item holds no raster";
    // Starts the count afresh, so that what follows measures the load alone and not the adding
    // before it.
    Fake.Calls = 0;
    LoadAllBackgroundMapsAndLayoutImages();
    EXPECT_EQ(Fake.Calls, 0);
    EXPECT_TRUE(LoadedRasterList().empty());
}

// A failed add has to leave no trace: no record, no cache entry and no CurrentRaster.
TEST_F(BackgroundMaps, RefusedFileIsNotAddedAndNothingCached) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    EXPECT_FALSE(NewBackgroundMap(MakeFile(QStringLiteral("broken.fake"), "bad bytes"), true));
    EXPECT_EQ(kmd->Bm->BackgroundMapList.Count(), 0);
    EXPECT_TRUE(LoadedRasterList().empty());
    EXPECT_EQ(CurrentRaster, nullptr);
    // A record without any "." is never loaded, nor a kind no reader takes.
    for (const char* r : {"noextension\ts1", "image.xyz\ts1", "doc.pdf\ts1"}) {
        QString record = QString::fromLatin1(r);
        EXPECT_FALSE(LoadBackgroundMap(*kmd, record, lmReload)) << r;
    }
    // The single call is the one for broken.fake; the three records in the loop are turned down
    // before the fake reader is tried.
    EXPECT_EQ(Fake.Calls, 1);
}

// A refresh decodes the file again while others may hold pointers to the cached raster. When
// decoding fails, the same TRaster must stay at the same address with its old pixels, and the
// failed load must not leave an extra use behind, so Usage is still 1.
TEST_F(BackgroundMaps, RefreshThatFailsKeepsTheRasterOfTheOtherHolders) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    const QString file = MakeFile(QStringLiteral("x.fake"));
    ASSERT_TRUE(NewBackgroundMap(file, true));
    TRaster* held = Cached(file);
    ASSERT_TRUE(held && held->Bits);
    WriteFile(file, "bad now");
    QString record = QStringLiteral("x.fake\ts1");
    // lmNew asks for the pixels to be read again even though the raster is cached; with lmReload
    // the cached raster would be counted and the changed file would go unnoticed.
    EXPECT_FALSE(LoadBackgroundMap(*kmd, record, lmNew));
    ASSERT_EQ(Cached(file), held);
    EXPECT_TRUE(held->Bits);
    EXPECT_EQ(held->Usage, 1);
}

// Opening a FIFO for reading blocks until some process opens it for writing, so a loader that did
// not check the file type first would hang this test instead of failing it. The three endings
// cover a raster of the fake reader, a bitmap and a map file.
TEST_F(BackgroundMaps, OnlyRegularFilesAreOpened) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    const QString fifo = Folder.File(QStringLiteral("pipe.fake"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString bmpFifo = Folder.File(QStringLiteral("pipe.bmp"));
    ASSERT_EQ(mkfifo(QFile::encodeName(bmpFifo).constData(), 0600), 0);
    const QString kmdFifo = Folder.File(QStringLiteral("pipe.kmd"));
    ASSERT_EQ(mkfifo(QFile::encodeName(kmdFifo).constData(), 0600), 0);
    for (const QString& name : {QStringLiteral("pipe.fake"), QStringLiteral("pipe.bmp"), QStringLiteral("pipe.kmd")}) {
        QString record = name + QStringLiteral("\ts1");
        EXPECT_FALSE(LoadBackgroundMap(*kmd, record, lmReload)) << name.toStdString();
    }
    EXPECT_EQ(Fake.Calls, 0);
}

// Backslashes count as folder separators and letter case is ignored when the exact name does not
// exist, so both spellings lead to sub/Scan.FAKE. The path returned is the one on disk, not the
// one in the record.
TEST_F(BackgroundMaps, NamesWrittenOnWindowsAreFound) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    const QString file = MakeFile(QStringLiteral("sub/Scan.FAKE"));
    struct Case {
        const char* Record;
    } cases[] = {{"sub\\scan.fake\ts1"}, {"sub/SCAN.fake\ts1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Record);
        const QString record = QString::fromLatin1(c.Record);
        EXPECT_EQ(BackgroundMapFileName(*kmd, record), file);
    }
    // Two files that differ only in case are two rasters here.
    const QString upper = MakeFile(QStringLiteral("Same.fake"));
    const QString lower = MakeFile(QStringLiteral("same.fake"));
    QString r1 = QStringLiteral("Same.fake\ts1"), r2 = QStringLiteral("same.fake\ts1");
    ASSERT_TRUE(LoadBackgroundMap(*kmd, r1, lmReload));
    ASSERT_TRUE(LoadBackgroundMap(*kmd, r2, lmReload));
    EXPECT_NE(Cached(upper), Cached(lower));
    EXPECT_EQ(Fake.Calls, 2);
}

// Map a shows b, and b in turn lists a and inner.fake. Loading a must open b and load b's raster,
// but must not open a second time when b's list leads back to it, or the loading would never end.
TEST_F(BackgroundMaps, MapFileChainBackToItselfStops) {
    TKmd* a = MakeMap(QStringLiteral("a.kmd"));
    TKmd* b = MakeMap(QStringLiteral("b.kmd"), false);
    AddRecord(*b, QStringLiteral("a.kmd\ts1"));
    AddRecord(*b, QStringLiteral("inner.fake\ts1"));
    MakeFile(QStringLiteral("inner.fake"));
    SetCurrentKmd(b);
    // Saving writes the two records added to b into its file. Without it, the later opening of b
    // from disk would not find them, and there would be no chain to test.
    ASSERT_TRUE(Files::SaveFileWithName(b->FileName));
    ReleaseMap(b);   // b is read back from its file
    SetCurrentKmd(a);
    ASSERT_EQ(OpenDocumentList().size(), 1u);
    AddRecord(*a, QStringLiteral("b.kmd\ts1"));

    LoadAllBackgroundMapsAndLayoutImages();
    ASSERT_EQ(OpenDocumentList().size(), 2u) << "b opened once, a not again";
    EXPECT_EQ(Fake.Calls, 1);
    EXPECT_EQ(Cached(Folder.File(QStringLiteral("inner.fake")))->Usage, 1);

    // A draw of b adds and gives back one use of each.
    QString record = a->Bm->BackgroundMapList.Strings(0);
    ASSERT_TRUE(LoadBackgroundMap(*a, record, lmReload));
    EXPECT_EQ(Cached(Folder.File(QStringLiteral("inner.fake")))->Usage, 2);
    UnloadBackgroundMap(*a, record);
    EXPECT_EQ(Cached(Folder.File(QStringLiteral("inner.fake")))->Usage, 1);

    // Giving up a's background maps closes b as well, and closing b releases inner.fake; only a
    // stays open and the cache is empty.
    UnloadAllBackgroundMaps(*a);
    EXPECT_EQ(OpenDocumentList().size(), 1u);
    EXPECT_TRUE(LoadedRasterList().empty());
}

// A map file of another scale shown as background map: the warning names
// both scales, each in its place.
TEST_F(BackgroundMaps, TheScaleWarningNamesBothScalesApart) {
    // The shipped English text: the tests load no language file.
    QStringList lines;
    QString error;
    ASSERT_TRUE(Strings::ReadTextFileLines(Platform::LanguagesFolder() + QStringLiteral("/English.ini"), lines, error))
        << error.toStdString();
    const QString saved = s_BackgroundMapScaleWarningForMap;
    // The warning text is a global shared with the other tests. The scope guard puts it back on
    // each way out, including the early return of a failing ASSERT.
    const auto restore = qScopeGuard([saved] { s_BackgroundMapScaleWarningForMap = saved; });
    s_BackgroundMapScaleWarningForMap = Strings::ReadLanguageString(lines, QStringLiteral("s_BackgroundMapScaleWarningForMap"));
    TKmd* a = MakeMap(QStringLiteral("a.kmd"));
    TKmd* b = MakeMap(QStringLiteral("b.kmd"), false);
    b->ScaleCs->MapScale = 15000;
    b->ScaleCs->IsRealWorldCord = true;
    // Copies the new scale into the parameter strings, from which saving takes it; the fields of
    // ScaleCs alone would not reach the file.
    b->ScaleCs->SaveDataInParameterStrings();
    SetCurrentKmd(b);
    ASSERT_TRUE(Files::SaveFileWithName(b->FileName));
    ReleaseMap(b);
    SetCurrentKmd(a);
    AddRecord(*a, QStringLiteral("b.kmd\ts1"));
    // Forgets earlier boxes, so that box 0 below is the one raised by this load.
    ZelkTest::ResetBoxes();
    QString record = a->Bm->BackgroundMapList.Strings(0);
    ASSERT_TRUE(LoadBackgroundMap(*a, record, lmReload));
    UnloadBackgroundMap(*a, record);
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    // The expected order is the background map's 15000 first, then the map's own 10000. Both
    // numbers go through FloatToNumberStr, so the check holds whatever way of grouping digits that
    // function uses.
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    const QString background = FloatToNumberStr(15000, 0), map = FloatToNumberStr(10000, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("1:") + background + QStringLiteral(" but this map is at 1:") + map))
        << text.toStdString();
}

// The extent of a map with a raster 100 mm east of the origin (4 × 2 pixels
// of 1 mm): a map without objects is the raster alone, not the empty-map
// square around the origin with it; an object of the map joins it, even one
// exactly as large as that square (an object's extent reaches 256 units
// beyond its points, the map's 0.5 mm beyond that); hidden background maps
// leave the map's own.
TEST_F(BackgroundMaps, ExtentOfDocumentWithItsRasters) {
    // One map to build and the extents expected with its raster shown and with background maps
    // hidden.
    struct Case {
        const char* what;
        std::vector<TPoint> line;   // the map's one object, none when empty
        bool deleted;               // the object deleted again
        LRect shown, hidden;
    };
    // The centre lies at 100 × 25600 = 2560000; four pixels of 1 mm reach 51200 to each side and
    // two pixels reach 25600 up and down.
    const LRect raster{2508800, -25600, 2611200, 25600};
    // 268800 units are 10.5 mm. The last case reaches the same square with a real object: 255744 +
    // 256 + 12800 = 268800. Whether a map is empty can therefore not be told from its rectangle;
    // it has to be asked of its objects.
    const LRect empty{-268800, -268800, 268800, 268800};
    const Case cases[] = {
        {"no object", {}, false, raster, empty},
        {"an object deleted", {{0, 0}, {2560, 2560}}, true, raster, empty},
        {"an object at the origin", {{0, 0}, {2560, 2560}}, false, {-13056, -25600, 2611200, 25600},
         {-13056, -13056, 15616, 15616}},
        {"an object as large as the empty square", {{-255744, -255744}, {255744, 255744}}, false,
         {-268800, -268800, 2611200, 268800}, empty},
    };
    MakeFile(QStringLiteral("e.fake"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The difference of the two pointers is the index of the case, which gives each map its
        // own file name: 0.kmd, 1.kmd and so on.
        TKmd* kmd = MakeMap(QStringLiteral("%1.kmd").arg(&c - cases));
        ASSERT_NE(kmd, nullptr);
        AddRecord(*kmd, QStringLiteral("e.fake\ts1\tx100\ty0\tu1\tv1"));
        if (!c.line.empty()) {
            // AppendObject takes its points from the global LMain, so the line is built there
            // first, after Init has emptied it.
            LMain.Init(-1, 2, 0, 0);
            for (const TPoint& p : c.line)
                LMain.AddPoint(p);
            ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
            if (c.deleted)
                kmd->DeleteObject(kmd->nIndex);
        }
        LRect rc;
        ASSERT_TRUE(BackgroundMapExtent(*kmd, rc));
        EXPECT_EQ(rc, c.shown);
        // Measuring loads the rasters to learn their size, and each use taken for that must be
        // given back.
        EXPECT_TRUE(LoadedRasterList().empty()) << "the extent gives back what it took";
        kmd->Bm->Hide = true;
        EXPECT_TRUE(BackgroundMapExtent(*kmd, rc));
        EXPECT_EQ(rc, c.hidden) << "hidden: only the map's own";
        kmd->Bm->Hide = false;
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
    }
}

// A new course project over a map file drawn away from the origin: the
// extent is that map's, without the project's empty square; an empty map
// file adds nothing either.
TEST_F(BackgroundMaps, AnEmptyProjectTakesTheExtentOfItsMapFile) {
    TKmd* far = MakeMap(QStringLiteral("far.kmd"), false);
    TKmd* blank = MakeMap(QStringLiteral("blank.kmd"), false);
    ASSERT_TRUE(far && blank);
    SetCurrentKmd(far);
    LMain.Init(-1, 2, 0, 0);
    LMain.AddPoint({7680000, -5120000});   // 300 mm, -200 mm
    LMain.AddPoint({8704000, -5888000});   // 340 mm, -230 mm
    ASSERT_TRUE(far->AppendObject(0, 0, 1, false, false));
    for (TKmd* k : {far, blank}) {
        SetCurrentKmd(k);
        ASSERT_TRUE(Files::SaveFileWithName(k->FileName));
        ReleaseMap(k);
    }
    TKmd* project = MakeMap(QStringLiteral("project.kmd"));
    ASSERT_NE(project, nullptr);
    AddRecord(*project, QStringLiteral("blank.kmd\ts1"));
    AddRecord(*project, QStringLiteral("far.kmd\ts1"));
    LRect rc;
    ASSERT_TRUE(BackgroundMapExtent(*project, rc));
    EXPECT_EQ(rc, (LRect{7666944, -5901056, 8717056, -5106944}));
}

// ---- Searching ----------------------------------------------------------------------

TEST_F(BackgroundMaps, MovedFolderFoundThroughRelativePathThenLastFolderFirst) {
    TKmd* kmd = MakeMap(QStringLiteral("moved/map.kmd"));
    const QString first = MakeFile(QStringLiteral("moved/images/first.fake"));
    const QString second = MakeFile(QStringLiteral("moved/images/second.fake"));
    AddRecord(*kmd, QStringLiteral("/gone/images/second.fake\ts1"));
    AddRecord(*kmd, QStringLiteral("/gone/images/first.fake\ts1\tcimages\\"));
    LoadAllBackgroundMapsAndLayoutImages();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << "nothing asked";
    EXPECT_EQ(FirstFields(*kmd), QStringList({second, first}));
    EXPECT_EQ(StoredFirstFields(*kmd), FirstFields(*kmd));
    EXPECT_EQ(LastBackgroundMapPath, QFileInfo(first).absolutePath());
    EXPECT_EQ(GetStrField(kmd->Bm->BackgroundMapList.Strings(1), QLatin1Char('c')), QStringLiteral("images/"));
    EXPECT_EQ(Fake.Calls, 2);
}

TEST_F(BackgroundMaps, RelativePathKeepsItsParentSteps) {
    TKmd* kmd = MakeMap(QStringLiteral("maps/here/map.kmd"));
    const QString file = MakeFile(QStringLiteral("maps/scans/old.fake"));
    AddRecord(*kmd, QStringLiteral("C:\\Old\\scans\\old.fake\ts1\tc..\\scans\\"));
    ASSERT_TRUE(SearchBackgroundMap(*kmd, 0));
    EXPECT_EQ(GetFirstField(kmd->Bm->BackgroundMapList.Strings(0)), file);
    EXPECT_EQ(GetStrField(kmd->Bm->BackgroundMapList.Strings(0), QLatin1Char('c')), QStringLiteral("../scans/"));
}

// One answer is queued and one box is expected for two missing files. exists.fake is hidden too,
// although it could be loaded: the answer ends the whole load, and records not reached by then are
// switched off, in the stored strings as well.
TEST_F(BackgroundMaps, NoToAllHidesEveryFurtherMapOfTheLoad) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    MakeFile(QStringLiteral("exists.fake"));
    AddRecord(*kmd, QStringLiteral("exists.fake\ts1"));
    AddRecord(*kmd, QStringLiteral("missing1.fake\ts1"));
    AddRecord(*kmd, QStringLiteral("missing2.fake\ts1"));
    ZelkTest::QueueAnswers({Platform::mrNoToAll});
    LoadAllBackgroundMapsAndLayoutImages();
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetStrField(kmd->Bm->BackgroundMapList.Strings(i), QLatin1Char('s')), QStringLiteral("0")) << i;
    EXPECT_EQ(Fake.Calls, 0);
    TNumStringList stored;
    kmd->LoadPStringList(stored, 8);
    EXPECT_EQ(GetStrField(stored.Strings(0), QLatin1Char('s')), QStringLiteral("0"));
}

TEST_F(BackgroundMaps, SearchAnswers) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    const QString elsewhere = MakeFile(QStringLiteral("else/where.fake"));
    // An answer to the question whether to search, the file then chosen (empty when the dialog is
    // cancelled), and the outcome expected.
    struct Case {
        const char* What;
        int Answer;
        QString Chosen;
        bool Found;
        bool AbortAll;
    } cases[] = {
        {"yes and a file chosen", Platform::IDYES, elsewhere, true, false},
        {"yes and cancelled", Platform::IDYES, QString(), false, false},
        {"no", Platform::IDNO, QString(), false, false},
        {"no to all", Platform::mrNoToAll, QString(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        kmd->Bm->BackgroundMapList.Clear();
        AddRecord(*kmd, QStringLiteral("where.fake\ts1"));
        // Both globals carry the result of one search into the next: the abort flag would suppress
        // the question, and the last folder could find the file without asking.
        DoAbortSearchingAllBackgroundMaps = false;
        LastBackgroundMapPath.clear();
        QString proposal;
        Hooks().ChooseFile = [&](const QString&, const QString& p, const std::vector<std::pair<QString, QString>>&) {
            proposal = p;
            return c.Chosen;
        };
        ZelkTest::ResetBoxes();
        ZelkTest::QueueAnswers({c.Answer});
        EXPECT_EQ(SearchBackgroundMap(*kmd, 0), c.Found);
        EXPECT_EQ(DoAbortSearchingAllBackgroundMaps, c.AbortAll);
        EXPECT_EQ(GetFirstField(kmd->Bm->BackgroundMapList.Strings(0)), c.Found ? elsewhere : QStringLiteral("where.fake"));
        if (c.Answer == Platform::IDYES) {
            // The dialog starts from the path where the file was expected, the missing name in the
            // map's folder.
            EXPECT_EQ(proposal, Folder.File(QStringLiteral("where.fake")));
        }
    }
    IgnoreMissingBackgroundMaps = true;
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(SearchBackgroundMap(*kmd, 0));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << "ignored unasked";
}

// ---- Rotating and scaling --------------------------------------------------------------

TEST_F(BackgroundMaps, RotatingTurnsCentreAndDirectionsWithOneUndoStepEach) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    auto ring = std::make_unique<TAct>();
    ring->FileLoaded = true;
    Act = ring.get();
    // Declared after ring, so it is destroyed first: the undo file is deleted and Act cleared
    // while the object Act points to is still alive, also when an ASSERT leaves the test early.
    struct TUndoGuard {
        ~TUndoGuard() {
            Undo::DeleteUndoFile();
            Act = nullptr;
        }
    } guard;
    ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("undo"))));
    Undo::ClearUndo();
    AddRecord(*kmd, QStringLiteral("r.bmp\ts1\tx10\ty0\ta0\tb300"));
    RotateBackgroundMaps(90, true);
    const QString turned = kmd->Bm->BackgroundMapList.Strings(0);
    EXPECT_NEAR(GetFloatField(turned, QLatin1Char('x'), 1), 0, 1e-8);
    EXPECT_NEAR(GetFloatField(turned, QLatin1Char('y'), 0), 10, 1e-8);
    EXPECT_EQ(GetStrField(turned, QLatin1Char('a')), QStringLiteral("90.00000000"));
    EXPECT_EQ(GetStrField(turned, QLatin1Char('b')), QStringLiteral("30.00000000"));
    QString stored;
    kmd->LoadPString(stored, 8);
    EXPECT_EQ(stored, turned);
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_EQ(kmd->Bm->BackgroundMapList.Strings(0), QStringLiteral("r.bmp\ts1\tx10\ty0\ta0\tb300"));
}

// Scaling changes the numbers in a raster's record, and a missing pixel size is written out from
// its default: v is absent, so 0.1 × 2 gives 0.2. The record of a map file keeps its text; the
// file is opened again instead, and must end with one use, not two.
TEST_F(BackgroundMaps, ScalingDoublesPlacementAndReloadsMapFiles) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    TKmd* other = MakeMap(QStringLiteral("other.kmd"), false);
    // Closes the document, so the load below has to open other.kmd from its file.
    ReleaseMap(other);
    SetCurrentKmd(kmd);
    AddRecord(*kmd, QStringLiteral("r.bmp\ts1\tx10\ty-2\tu0.1"));
    AddRecord(*kmd, QStringLiteral("other.kmd\ts1"));
    LoadAllBackgroundMapsAndLayoutImages();
    ASSERT_EQ(OpenDocumentList().size(), 2u);
    ScaleBackgroundMaps(2);
    const QString scaled = kmd->Bm->BackgroundMapList.Strings(0);
    EXPECT_EQ(GetStrField(scaled, QLatin1Char('x')), QStringLiteral("20.00000000"));
    EXPECT_EQ(GetStrField(scaled, QLatin1Char('y')), QStringLiteral("-4.00000000"));
    EXPECT_EQ(GetStrField(scaled, QLatin1Char('u')), QStringLiteral("0.20000000"));
    EXPECT_EQ(GetStrField(scaled, QLatin1Char('v')), QStringLiteral("0.20000000")) << "absent v is 0.1 mm";
    EXPECT_EQ(kmd->Bm->BackgroundMapList.Strings(1), QStringLiteral("other.kmd\ts1"));
    ASSERT_EQ(OpenDocumentList().size(), 2u) << "the map file was opened again";
    EXPECT_EQ(OpenDocumentList().back().Kmd->Usage, 1);
}

}

namespace {

// The choice contains the map itself, which would be its own background; it is refused with a box
// naming it, and the remaining file is still added. That file lies in a subfolder, so its record
// holds the full path plus the relative folder sub/.
TEST_F(BackgroundMaps, OpenCommandRefusesTheMapItselfAndAddsTheOthers) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    const QString other = MakeFile(QStringLiteral("sub/other.fake"));
    QString title, folder;
    size_t filters = 0;
    Hooks().ChooseFiles = [&](const QString& t, const QString& f, const std::vector<std::pair<QString, QString>>& list) {
        title = t;
        folder = f;
        filters = list.size();
        return QStringList({kmd->FileName, other});
    };
    int wholeMap = 0;
    Hooks().ShowEntireMap = [&] { ++wholeMap; };
    // With no folder remembered, the dialog must start in the folder of the map. Afterwards the
    // folder of the added file is remembered.
    BackgroundMapFolder.clear();
    OpenBackgroundMap(true);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(kmd->FileName));
    EXPECT_EQ(FirstFields(*kmd), QStringList({other}));
    EXPECT_EQ(GetStrField(kmd->Bm->BackgroundMapList.Strings(0), QLatin1Char('c')), QStringLiteral("sub/"));
    EXPECT_EQ(title, s_OpenBackgroundMap);
    EXPECT_EQ(folder, QFileInfo(kmd->FileName).absolutePath());
    EXPECT_EQ(filters, 10u);
    EXPECT_EQ(wholeMap, 1) << "an empty map with one background map is shown whole";
    EXPECT_EQ(BackgroundMapFolder, QFileInfo(other).absolutePath());
    EXPECT_FALSE(IsFirstBackgroundMap);
}

}

// Escape while a raster loads asks once; "read on" forgets that Escape, and a
// load forgets one seen before it started.
TEST(BackgroundMapLoadEscape, ReadOnForgetsTheEscapeAnswered) {
    bool escapeSeen = false;
    const LongWork::THooks saved = LongWork::Hooks();
    const bool savedAbort = UserAbort;
    LongWork::Hooks().TestAbort = [&] { UserAbort = UserAbort || escapeSeen; };
    LongWork::Hooks().ForgetAbort = [&] {
        escapeSeen = false;
        UserAbort = false;
    };
    ZelkTest::ResetBoxes();
    escapeSeen = true;
    ZelkTest::QueueAnswers({Platform::IDNO});
    EXPECT_FALSE(BackgroundMapOptions::StopLoadingAtEscape());
    // No second answer is queued: the first "no" has made StopLoadingAtEscape forget the key
    // press, so this call finds none and shows no box.
    EXPECT_FALSE(BackgroundMapOptions::StopLoadingAtEscape());
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // A key press from before the load: the guard forgets it, so the next check neither asks nor
    // stops.
    escapeSeen = true;
    { BackgroundMapOptions::TLoadProgressGuard load; }
    EXPECT_FALSE(BackgroundMapOptions::StopLoadingAtEscape());
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    LongWork::Hooks() = saved;
    UserAbort = savedAbort;
    ZelkTest::ResetBoxes();
}
