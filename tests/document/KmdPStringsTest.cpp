/*
 * Checks how a map document stores its parameter strings, and a few other services of TKmd, on
 * real map files written to a temporary folder. The string tests append, rewrite, delete or save
 * lists in the document's work file and look at the index entries and raw bytes. Many then copy
 * the work file over the map and open it again, because loading is what hands each record to the
 * field or list that owns it. Some tests also go through globals such as LMain, MapIsOpen and the
 * current document, so the order of their calls matters.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystem.h"
#include "languages/Strings.h"
#include "course/Cs.h"
#include "document/EkmdCrypt.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "platform/PlatformFolders.h"
#include "symbols/SymbolSys.h"
#include "reports/Db.h"
#include "print/ThematicMap.h"
#include "print/Layout.h"
#include "print/Layers.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/KmdLas.h"
#include "sketch/SketchLayer.h"
#include "symbols/Config.h"
#include "document/View.h"

namespace {

class KmdPStringsTest : public ::testing::Test {
protected:
    // Each test starts with no recorded message boxes and a newly written map that holds no
    // strings yet, so the first string appended gets number 0.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        MapName = Folder.Path() + QStringLiteral("/strings.kmd");
        Kmd = Open(true);
    }
    // Releases whichever document is current, which after Reopen is no longer the one SetUp
    // opened.
    void TearDown() override
    {
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    // With fresh false the file on disk is opened as it stands, which is what Reopen needs after
    // copying the work file there. The checks are EXPECT because the ASSERT macros can't be used
    // in a function that returns a value.
    TKmd* Open(bool fresh)
    {
        if (fresh) {
            EXPECT_TRUE(WriteNewMapFile(MapName, false));
        }
        TKmd* kmd = nullptr;
        EXPECT_TRUE(OpenKmd(MapName, MapName, false, false, kmd, true));
        return kmd;
    }
    // The document's work file saved over the map file and opened again.
    void Reopen()
    {
        // The copy has to come first, since the work file belongs to the document released on the
        // next line. Entry pointers and list references taken before Reopen must not be used after
        // it. A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(Kmd->WorkFile.CopyTo(MapName));
        ReleaseMap(Kmd);
        Kmd = Open(false);
        ASSERT_NE(Kmd, nullptr);
    }
    // Returns the whole reserved length with the zero bytes behind the text, so tests can check
    // the padding as well. The entry is used without a null check, so n must be the number of an
    // existing string.
    QByteArray RecordBytes(int32_t n)
    {
        const TStringIndex e = *Kmd->StringEntry(n);
        QByteArray b(qsizetype(e.Len), '\0');
        EXPECT_TRUE(Kmd->WorkFile.ReadAt(e.Pos, b.data(), e.Len));
        return b;
    }
    ZelkTest::TTempFolder Folder;
    QString MapName;
    TKmd* Kmd = nullptr;
};

// The length plus two is rounded up to a multiple of 16: 14 bytes give 16, 15 need 17 and get 32,
// 31 need 33 and get 48, and 100 need 102 and get 112. An empty string still reserves 16.
TEST_F(KmdPStringsTest, AppendReservesMultiplesOf16WithTwoZeroBytes)
{
    const struct {
        int Length;
        uint32_t Len;
    } cases[] = {{0, 16}, {14, 16}, {15, 32}, {30, 32}, {31, 48}, {100, 112}};
    for (const auto& c : cases) {
        const int32_t n = Kmd->AppendParString(QString(c.Length, QLatin1Char('a')), 1024, 0);
        ASSERT_GE(n, 0);
        EXPECT_EQ(Kmd->StringEntry(n)->Len, c.Len) << c.Length;
        const QByteArray bytes = RecordBytes(n);
        EXPECT_EQ(bytes.left(c.Length), QByteArray(c.Length, 'a'));
        // All the reserved bytes after the text have to be zero, not just the first two.
        EXPECT_EQ(bytes.mid(c.Length), QByteArray(qsizetype(c.Len) - c.Length, '\0'));
    }
    // Multi-byte characters count in bytes.
    const int32_t n = Kmd->AppendParString(QString(7, QChar(0x00E4)), 1, 0);
    // Seven characters of two UTF-8 bytes each make 14 bytes, which with two zero bytes exactly
    // fill 16.
    EXPECT_EQ(Kmd->StringEntry(n)->Len, 16u);
}

// A rewrite needs one zero byte after the text, not the two that appending reserves. A text that
// no longer fits moves to the end of the file, with its length plus one rounded up to 64: 64 bytes
// need 65 and get 128. Type 27 also moves when that makes its record smaller. Its 200 bytes
// reserve 208, so 190 bytes move into 192, but 206 would need 256 and stay.
TEST_F(KmdPStringsTest, RewriteKeepsPlaceWhileItFitsElseMovesInUnitsOf64)
{
    const struct {
        int32_t Type;
        int First, Second;
        bool Moves;
        uint32_t Len;
    } cases[] = {
        {1024, 50, 63, false, 64},   // 50 bytes reserve 64; 63 still leave a zero byte
        {1024, 50, 64, true, 128},
        {1024, 50, 10, false, 64},
        {27, 200, 10, true, 64},     // layout records shrink into a fresh record
        {27, 200, 190, true, 192},
        {27, 200, 206, false, 208},  // 207 bytes fit; 256 would not be smaller
    };
    for (const auto& c : cases) {
        const int32_t n = Kmd->AppendParString(QString(c.First, QLatin1Char('x')), c.Type, 0);
        const uint32_t pos = Kmd->StringEntry(n)->Pos;
        // The size before the rewrite is where a moved record must begin.
        const uint32_t end = Kmd->WorkFile.Size();
        ASSERT_TRUE(Kmd->SavePString(n, QString(c.Second, QLatin1Char('y'))));
        const TStringIndex& e = *Kmd->StringEntry(n);
        EXPECT_EQ(e.Pos, c.Moves ? end : pos) << c.First << "->" << c.Second;
        EXPECT_EQ(e.Len, c.Len) << c.First << "->" << c.Second;
        // Moving a record must not change its type, or it would be loaded into another list.
        EXPECT_EQ(e.RecType, c.Type);
    }
    Reopen();
    // Loading gives the three layout strings in the order of their entries, wherever their bytes
    // now lie. The records of type 1024 are not part of this list.
    TNumStringList layout;
    ASSERT_TRUE(Kmd->LoadPStringList(layout, 27));
    ASSERT_EQ(layout.Count(), 3);
    EXPECT_EQ(layout.Strings(0), QString(10, QLatin1Char('y')));
    EXPECT_EQ(layout.Strings(2), QString(206, QLatin1Char('y')));
}

// The new map has no string entries, so 0 and 256 lie beyond the end just as -1 lies before the
// start.
TEST_F(KmdPStringsTest, OutOfRangeNumbersAreReportedAndChangeNothing)
{
    for (int32_t n : {-1, 0, 256}) {
        // The reset makes the count below hold for one number: three refused calls, one message
        // box each.
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(Kmd->SavePString(n, QStringLiteral("a")));
        EXPECT_FALSE(Kmd->DeletePString(n));
        EXPECT_FALSE(Kmd->ClearPString(n));
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 3u) << n;
    }
}

// Deleting negates the type, here 19 to -19, and the entry stays taken while the document is open.
// Clearing frees the entry at once and lets the next string have its number and its place in the
// file.
TEST_F(KmdPStringsTest, DeletedEntriesAreNotReusedClearedOnesAre)
{
    const int32_t a = Kmd->AppendParString(QStringLiteral("first"), 19, 0);
    const int32_t b = Kmd->AppendParString(QStringLiteral("second"), 19, 0);
    ASSERT_TRUE(Kmd->DeletePString(a));
    EXPECT_EQ(Kmd->StringEntry(a)->RecType, -19);
    const int32_t c = Kmd->AppendParString(QStringLiteral("third"), 19, 0);
    EXPECT_NE(c, a);
    ASSERT_TRUE(Kmd->ClearPString(b));
    // Both "second" and "fourth" have six bytes, so the new text fits the record kept by the
    // cleared entry.
    const uint32_t place = Kmd->StringEntry(b)->Pos;
    EXPECT_EQ(Kmd->AppendParString(QStringLiteral("fourth"), 19, 0), b);
    EXPECT_EQ(Kmd->StringEntry(b)->Pos, place);
    // A deleted string is free in the file: after reopening it is gone.
    Reopen();
    TNumStringList list;
    ASSERT_TRUE(Kmd->LoadPStringList(list, 19));
    ASSERT_EQ(list.Count(), 2);
    // The order follows the entry numbers, not the time of writing: "fourth" took over entry 1,
    // and "third" is in entry 2.
    EXPECT_EQ(list.Strings(0), QStringLiteral("fourth"));
    EXPECT_EQ(list.Strings(1), QStringLiteral("third"));
    // Opening the map has turned the negated type into 0, which marks a free entry.
    EXPECT_EQ(Kmd->StringEntry(a)->RecType, 0);
}

TEST_F(KmdPStringsTest, SavePStringTypeRewritesAppendsOrWritesNothing)
{
    const uint32_t size = Kmd->WorkFile.Size();
    // An empty string with no record to replace counts as saved, but adds neither bytes nor an
    // index block.
    EXPECT_TRUE(Kmd->SavePStringType(QString(), 1043));
    EXPECT_EQ(Kmd->WorkFile.Size(), size);
    EXPECT_TRUE(Kmd->StIndexList.empty());
    ASSERT_TRUE(Kmd->SavePStringType(QStringLiteral("backup\ta1"), 1043));
    // The first string stored brings the first index block with it.
    ASSERT_EQ(Kmd->StIndexList.size(), 1u);
    ASSERT_TRUE(Kmd->SavePStringType(QStringLiteral("other"), 1043));
    QString s;
    Kmd->LoadPString(s, 1043);
    EXPECT_EQ(s, QStringLiteral("other"));
    EXPECT_EQ(Kmd->StringEntry(1)->Pos, 0u);   // rewritten, not appended
    ASSERT_TRUE(Kmd->SavePStringType(QString(), 1043));
    // Once a record exists, an empty string does overwrite it. The first text had 9 bytes and
    // reserved 16, and all of them are zero now.
    EXPECT_EQ(RecordBytes(0), QByteArray(16, '\0'));
}

// The new strings are written before the old entries are freed, so a save never reuses the entries
// of the list it replaces. The first save takes entries 0 and 1. The second writes its three
// strings to other entries and then frees 0 and 1, and the third takes those two first.
TEST_F(KmdPStringsTest, SavePStringListReusesFreedEntriesAndRenumbers)
{
    TNumStringList list;
    list.Add(QStringLiteral("red"));
    list.Add(QStringLiteral("green"));
    ASSERT_TRUE(Kmd->SavePStringList(list, 9));
    // Saving writes the entry numbers back into the caller's list.
    EXPECT_EQ(list.GetNum(0), 0);
    EXPECT_EQ(list.GetNum(1), 1);
    list.SetStrings(0, QStringLiteral("dark red"));
    list.Add(QStringLiteral("blue"));
    ASSERT_TRUE(Kmd->SavePStringList(list, 9));
    // Old entries stay until all new strings are written; they are free after.
    EXPECT_EQ(Kmd->StringEntry(0)->RecType, 0);
    EXPECT_EQ(Kmd->StringEntry(1)->RecType, 0);
    list.SetStrings(2, QStringLiteral("light blue"));
    ASSERT_TRUE(Kmd->SavePStringList(list, 9));
    EXPECT_EQ(list.GetNum(0), 0);   // the freed entries are taken first
    EXPECT_EQ(list.GetNum(1), 1);
    Reopen();
    ASSERT_EQ(Kmd->ColorList.Count(), 3);
    EXPECT_EQ(Kmd->ColorList.Strings(0), QStringLiteral("dark red"));
    EXPECT_EQ(Kmd->ColorList.Strings(2), QStringLiteral("light blue"));
    // The third string found no freed entry, so its number is compared with the one the save
    // reported instead of a constant.
    EXPECT_EQ(Kmd->ColorList.GetNum(2), list.GetNum(2));
}

// Because old entries are freed last, a save that fails has to leave the stored list and the
// caller's numbers as they were. The test makes writing fail in two ways and then reads the old
// list back.
TEST_F(KmdPStringsTest, FailedWriteInSavePStringListKeepsTheOldList)
{
    TNumStringList list;
    list.Add(QStringLiteral("black"));
    list.Add(QStringLiteral("yellow"));
    ASSERT_TRUE(Kmd->SavePStringList(list, 9));
    TNumStringList changed;
    // The numbers 0 and 1 are those of the stored entries, so a failed save that touched them
    // would damage "black" and "yellow".
    changed.AddNum(QStringLiteral("white"), 0);
    changed.AddNum(QString(300, QLatin1Char('z')), 1);
    // A file that refuses writes from the start, and one that refuses them part way.
    Kmd->WorkFile.File.ReadOnly = true;
    EXPECT_FALSE(Kmd->SavePStringList(changed, 9));
    // Writing is allowed again here so that the next failure can come from the encryption state
    // alone.
    Kmd->WorkFile.File.ReadOnly = false;
    TNumStringList loaded;
    ASSERT_TRUE(Kmd->LoadPStringList(loaded, 9));
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Strings(1), QStringLiteral("yellow"));
    EXPECT_EQ(changed.GetNum(1), 1);   // numbers are left alone on failure

    Kmd->Crypter->IsEncoded = true;    // an encrypted map without its key writes no string
    EXPECT_FALSE(Kmd->SavePStringList(changed, 9));
    // Reset before reopening, so that the document is copied and released in its normal state.
    Kmd->Crypter->IsEncoded = false;
    Reopen();
    ASSERT_EQ(Kmd->ColorList.Count(), 2);
    EXPECT_EQ(Kmd->ColorList.Strings(0), QStringLiteral("black"));
    EXPECT_EQ(Kmd->ColorList.Strings(1), QStringLiteral("yellow"));
}

// 300 strings don't fit in one index block, so a second is chained to the first. Numbers run on
// across blocks, and the last string is number 299 both in the file and in the list after loading.
TEST_F(KmdPStringsTest, BlocksChainWhenFull)
{
    for (int i = 0; i < 300; ++i)
        ASSERT_GE(Kmd->AppendParString(QString::number(i), 23, 0), 0);
    ASSERT_EQ(Kmd->StIndexList.size(), 2u);
    Reopen();
    ASSERT_EQ(Kmd->GroupList.Count(), 300);
    EXPECT_EQ(Kmd->GroupList.Strings(299), QStringLiteral("299"));
    EXPECT_EQ(Kmd->GroupList.GetNum(299), 299);
}

// Every owned type reaches its field or list at loading; others stay in the file.
TEST_F(KmdPStringsTest, EveryRecordTypeReachesItsOwner)
{
    // Holds a function, not a pointer to the field, because Reopen replaces the document: the
    // field has to be looked up in whichever document is passed in.
    struct TSingle {
        int32_t Type;
        QString* (*Field)(TKmd&);
    };
    // Types whose owner keeps a single string. A new type of this kind belongs in this table, and
    // one with several strings in the list table below.
    const TSingle singles[] = {
        {1025, [](TKmd& k) { return &k.TivPar; }},
        {1026, [](TKmd& k) { return &k.PrintPar; }},
        {1028, [](TKmd& k) { return &k.Bm->DefaultBackgroundMapsPs; }},
        {1029, [](TKmd& k) { return &k.EpsPar; }},
        {1030, [](TKmd& k) { return &k.View->ParameterString; }},
        {1031, [](TKmd& k) { return &k.Cs->OptionsPs; }},
        {1032, [](TKmd& k) { return &k.TiffPar; }},
        {1033, [](TKmd& k) { return &k.TilesPar; }},
        {1035, [](TKmd& k) { return &k.ExportPar; }},
        {1039, [](TKmd& k) { return &k.ScaleCs->ParameterString; }},
        {1041, [](TKmd& k) { return &k.SelectedSpotColors; }},
        {1042, [](TKmd& k) { return &k.XmlScriptPar; }},
        {1043, [](TKmd& k) { return &k.BackupPar; }},
        {1044, [](TKmd& k) { return &k.ExportPartOfMapPar; }},
        {1045, [](TKmd& k) { return &k.Dem->ParameterString; }},
        {1046, [](TKmd& k) { return &k.GpsImportFilePar; }},
        {1047, [](TKmd& k) { return &k.ImportCsvPar; }},
        {1050, [](TKmd& k) { return &k.GpxExportPar; }},
        {1051, [](TKmd& k) { return &k.KmlExportPar; }},
        {1053, [](TKmd& k) { return &k.ScaleCs->UserDefinedCoordinateSystemPs; }},
        {1054, [](TKmd& k) { return &k.GraticulePar; }},
        {1055, [](TKmd& k) { return &k.GraticuleNameIndexPar; }},
        {1056, [](TKmd& k) { return &k.KmzExportPar; }},
        {1057, [](TKmd& k) { return &k.LegendPar; }},
        {1058, [](TKmd& k) { return &k.View->RulersPs; }},
        {1059, [](TKmd& k) { return &k.View->RulerGuidesPs; }},
        {1061, [](TKmd& k) { return &k.MapNotes; }},
        {1062, [](TKmd& k) { return &k.SendFileByEmail; }},
        {1063, [](TKmd& k) { return &k.MapGridPar; }},
        {1069, [](TKmd& k) { return &k.ShapeExportPar; }},
        {1070, [](TKmd& k) { return &k.DxfExportPar; }},
        {1072, [](TKmd& k) { return &k.MapRoutingPar; }},
        {1074, [](TKmd& k) { return &k.SmoothPar; }},
        {1075, [](TKmd& k) { return &k.GeneralizePar; }},
        {1076, [](TKmd& k) { return &k.PolylineToCurvePar; }},
        {1077, [](TKmd& k) { return &k.IntersectionPar; }},
        {1078, [](TKmd& k) { return &k.Las->ParameterString; }},
        {1082, [](TKmd& k) { return &k.SelectObjectsByDatePar; }},
        {1084, [](TKmd& k) { return &k.WmsPar; }},
        {1085, [](TKmd& k) { return &k.Las->PointCloudParameterString; }},
        {1089, [](TKmd& k) { return &k.SketchLayer->ParameterString; }},
        {1027, [](TKmd& k) { return &k.Cs->CdPrintPs; }},
        {1034, [](TKmd& k) { return &k.Db->ParameterString; }},
        {1037, [](TKmd& k) { return &k.Cs->ExportCoursesTextPs; }},
        {1040, [](TKmd& k) { return &k.Db->CreateObjectPs; }},
        {1060, [](TKmd& k) { return &k.Db->OptionsPs; }},
        {1064, [](TKmd& k) { return &k.Dem->SlopePs; }},
        {1065, [](TKmd& k) { return &k.Dem->ProfilePs; }},
        {1066, [](TKmd& k) { return &k.Dem->HillshadingPs; }},
        {1067, [](TKmd& k) { return &k.Dem->HypsometricMapPs; }},
        {1068, [](TKmd& k) { return &k.Dem->ClassifyVegetationPs; }},
        {1071, [](TKmd& k) { return &k.Dem->ImportLasPs; }},
        {1079, [](TKmd& k) { return &k.ThematicMap->ParameterString; }},
        {1080, [](TKmd& k) { return &k.ThematicMap->Legend.ParameterString; }},
        {1081, [](TKmd& k) { return &k.ThematicMap->ScaleBar.ParameterString; }},
        {1083, [](TKmd& k) { return &k.Dem->CreateContourLinesPs; }},
        {1086, [](TKmd& k) { return &k.Dem->ExtractFeaturesPs; }},
        {1087, [](TKmd& k) { return &k.Cs->SportIdentCenterPs; }},
        {1088, [](TKmd& k) { return &k.Cs->RouteAnalyzer->ParameterString; }},
        {1090, [](TKmd& k) { return &k.Cs->LiveloxPs; }},
        {1091, [](TKmd& k) { return &k.Symbols->AreaBoundingFeaturesSymbols; }},
        {1093, [](TKmd& k) { return &k.Cs->Canvases->ParameterString; }},
    };
    // The same lookup for types that may occur many times and are kept in a list.
    struct TList {
        int32_t Type;
        TNumStringList* (*List)(TKmd&);
    };
    const TList lists[] = {
        {6, [](TKmd& k) { return &k.TivMapFileList; }},
        {9, [](TKmd& k) { return &k.ColorList; }},
        {10, [](TKmd& k) { return &k.SpotColorList; }},
        {13, [](TKmd& k) { return &k.ImpLayerList; }},
        {14, [](TKmd& k) { return &k.TivFindList; }},
        {19, [](TKmd& k) { return &k.SelectionList; }},
        {23, [](TKmd& k) { return &k.GroupList; }},
        {24, [](TKmd& k) { return &k.RecentDocsList; }},
        {29, [](TKmd& k) { return &k.PrintAndExportRectangleList; }},
        {53, [](TKmd& k) { return &k.DockingPanelList; }},
        {57, [](TKmd& k) { return &k.BackgroundMapMobileList; }},
        {58, [](TKmd& k) { return &k.MobileDataTransferApiProjects; }},
        {2, [](TKmd& k) { return &k.Cs->CourseList; }},
        {3, [](TKmd& k) { return &k.Cs->ClassList; }},
        {8, [](TKmd& k) { return &k.Bm->BackgroundMapList; }},
        {12, [](TKmd& k) { return &k.View->ZoomList; }},
        {15, [](TKmd& k) { return &k.Symbols->SymTreeList; }},
        {18, [](TKmd& k) { return &k.View->BookmarkList; }},
        {26, [](TKmd& k) { return &k.View->RulerGuidesList; }},
        {27, [](TKmd& k) { return &k.Layout->ObjectList; }},
        {30, [](TKmd& k) { return &k.Dem->VegetationClassList; }},
        {31, [](TKmd& k) { return &k.Cs->TextBlockList; }},
        {32, [](TKmd& k) { return &k.ThematicMap->ThemeList; }},
        {33, [](TKmd& k) { return &k.ThematicMap->VisualisationList; }},
        {34, [](TKmd& k) { return &k.ThematicMap->ObjectList; }},
        {35, [](TKmd& k) { return &k.Layers->LayerList; }},
        {36, [](TKmd& k) { return &k.Symbols->StatusManagerList; }},
        {55, [](TKmd& k) { return &k.Symbols->TranslationList; }},
        {59, [](TKmd& k) { return &k.Cs->UserDefinedSymbolRunnabilityList; }},
    };
    // The type number is part of the text, so a string that ends up with the wrong owner is
    // noticed.
    auto text = [](int32_t t) { return QStringLiteral("value of %1\tq1").arg(t); };
    // Appending writes straight to the work file and leaves the owners' fields alone. What they
    // hold after Reopen therefore comes from loading.
    for (const auto& s : singles)
        ASSERT_GE(Kmd->AppendParString(text(s.Type), s.Type, 0), 0);
    for (const auto& l : lists) {
        // The endings a and b tell the two strings apart, so the check of the second one also
        // covers their order.
        ASSERT_GE(Kmd->AppendParString(text(l.Type) + QLatin1Char('a'), l.Type, 0), 0);
        ASSERT_GE(Kmd->AppendParString(text(l.Type) + QLatin1Char('b'), l.Type, 0), 0);
    }
    // Types without an owner here, one reserved type and one unknown.
    const int32_t keep[] = {4, 25, 56, 1036, 1048, 1049, 5000};
    for (int32_t t : keep)
        ASSERT_GE(Kmd->AppendParString(text(t), t, 0), 0);
    Reopen();
    for (const auto& s : singles)
        EXPECT_EQ(*s.Field(*Kmd), text(s.Type)) << s.Type;
    for (const auto& l : lists) {
        const TNumStringList& got = *l.List(*Kmd);
        ASSERT_EQ(got.Count(), 2) << l.Type;
        EXPECT_EQ(got.Strings(1), text(l.Type) + QLatin1Char('b')) << l.Type;
    }
    EXPECT_TRUE(Kmd->RasterTemplateList.IsEmpty());
    // Nothing in this test sets the flag, so it comes from loading the strings.
    EXPECT_TRUE(Kmd->IsThematicMap);
    // Saving everything leaves strings without an owner where they were.
    ASSERT_TRUE(Kmd->SaveAllParameterStrings());
    for (int32_t t : keep) {
        TNumStringList got;
        // Reads from the work file by type. A count of 1 shows that saving neither dropped the
        // string nor wrote it twice.
        ASSERT_TRUE(Kmd->LoadPStringList(got, t));
        ASSERT_EQ(got.Count(), 1) << t;
        EXPECT_EQ(got.Strings(0), text(t));
    }
    // The second round checks what SaveAllParameterStrings wrote: a string saved beside its old
    // record instead of in place of it would make a list longer than 2.
    Reopen();
    for (const auto& s : singles)
        EXPECT_EQ(*s.Field(*Kmd), text(s.Type)) << s.Type;
    for (const auto& l : lists)
        EXPECT_EQ(l.List(*Kmd)->Count(), 2) << l.Type;
}

// Two rules for a type that should occur once: for 1024 the first record is kept, for 1030 the
// last one wins.
TEST_F(KmdPStringsTest, FirstDisplayStringAndLastViewStringCount)
{
    Kmd->AppendParString(QStringLiteral("display one"), 1024, 0);
    Kmd->AppendParString(QStringLiteral("display two"), 1024, 0);
    Kmd->AppendParString(QStringLiteral("view one"), 1030, 0);
    Kmd->AppendParString(QStringLiteral("view two"), 1030, 0);
    Reopen();
    EXPECT_EQ(Kmd->DisplayPar, QStringLiteral("display one"));
    EXPECT_EQ(Kmd->View->ParameterString, QStringLiteral("view two"));
}

// Saving the view is refused with false while MapIsOpen is false, even though the document itself
// is open.
TEST_F(KmdPStringsTest, ViewIsStoredOnlyWhileAMapIsOpen)
{
    Kmd->View->Offset = {25600 * 12, -25600 * 3};
    Kmd->View->Zoom = 2.5;
    Kmd->View->ViewMode = 2;
    EXPECT_FALSE(Kmd->SaveViewInParameterStrings());
    // This global is set just for the one call and put back before the map is reopened, so neither
    // loading nor later tests see it changed.
    MapIsOpen = true;
    EXPECT_TRUE(Kmd->SaveViewInParameterStrings());
    MapIsOpen = false;
    Reopen();
    // Offset, zoom and view mode all have to come back from the file, since Reopen builds a new
    // document with its own view.
    EXPECT_EQ(Kmd->View->Offset, (TPoint{25600 * 12, -25600 * 3}));
    EXPECT_DOUBLE_EQ(Kmd->View->Zoom, 2.5);
    EXPECT_EQ(Kmd->View->ViewMode, 2);
}

TEST_F(KmdPStringsTest, ScaleRecordIsStoredThroughTheDocument)
{
    Kmd->ScaleCs->MapScale = 15000;
    // The call is not given a document, so reopening is what shows that the scale reached this
    // document's work file.
    Kmd->ScaleCs->SaveDataInParameterStrings();
    Reopen();
    EXPECT_EQ(Kmd->ScaleCs->MapScale, 15000);
}

// A thematic object string names its map object in the field n. Saving the list copies that number
// to ObjIndex in the string's entry, and the lookups below go from string to object and back.
TEST_F(KmdPStringsTest, StringsFindTheirObjects)
{
    // The object is built in the global LMain and then appended. It must exist before the lookups,
    // so that object number 1 is valid.
    LMain.Init(-2, 2, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.AddPoint({2560, 0});
    ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    TNumStringList list;
    list.Add(QStringLiteral("theme\tn1"));
    list.Add(QStringLiteral("other\tn7"));
    ASSERT_TRUE(Kmd->SavePStringList(list, 34));
    EXPECT_EQ(Kmd->StringEntry(list.GetNum(0))->ObjIndex, 1u);
    EXPECT_TRUE(Kmd->GetObjectIndexFromParStringIndex(list.GetNum(0)));
    // The lookup returns just success or failure; the object it found is left in the global
    // MainObjectIndex.
    EXPECT_EQ(MainObjectIndex.Index, 1u);
    // The string says n7, but the map holds one object, so the lookup fails.
    EXPECT_FALSE(Kmd->GetObjectIndexFromParStringIndex(list.GetNum(1)));   // beyond nIndex
    // FindObjectParString takes no document and works on the current one, which has to be set
    // first.
    SetCurrentKmd(Kmd);
    // Starting at 1 shows that the call writes the position both times: 0 when found, -1 when not.
    // It is a position in the list, not a string number.
    int position = 1;
    EXPECT_TRUE(FindObjectParString(1, 34, list, position));
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(FindObjectParString(2, 34, list, position));
    EXPECT_EQ(position, -1);
    // Cleared before TearDown releases the document, so that the global doesn't keep pointing to
    // it.
    SetCurrentKmd(nullptr);
}

}

namespace {

// Opens a new map for each test, as the fixture above does, but has no way to reopen it. A failed
// ASSERT in SetUp keeps the test body from running.
class KmdServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString name = Folder.Path() + QStringLiteral("/services.kmd");
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
    }
    void TearDown() override { ReleaseMap(Kmd); }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
};

// For symbol -2 the record is filled from the object in LMain, so LMain has to be set before the
// call. The extent 161 fits half the diameter value and half the line width plus one: 150 + 10 +
// 1. The single colour is LMain.Col.
TEST_F(KmdServicesTest, SpecialAndUnknownSymbolRecords)
{
    LMain.Init(-2, 11, 0, 0);
    LMain.DiamFlags = 300;
    LMain.LineWidth = 20;
    LMain.Col = 7;
    const TBaseSym* sym = nullptr;
    ASSERT_TRUE(Kmd->GetSymInfo(-2, sym));
    EXPECT_EQ(sym->Extent, 161);
    EXPECT_EQ(sym->nColors, 1);
    EXPECT_EQ(sym->Colors[0], 7);
    EXPECT_FALSE(Kmd->GetSymInfo(123000, sym));
    // An unknown symbol returns false but still hands out a usable record with an extent of 32, so
    // the pointer is not null after a failure.
    ASSERT_NE(sym, nullptr);
    EXPECT_EQ(sym->Extent, 32);
    // A negative number is not enough to be special: -7 is refused like an unknown symbol.
    EXPECT_FALSE(Kmd->GetSymInfo(-7, sym));
}

TEST_F(KmdServicesTest, ThematicObjectIsDescribedByItsInterfaceText)
{
    // The description is read from this global interface text at the time of the call, so it is
    // set first and cleared afterwards for the other tests.
    s_ThematicObject = QStringLiteral("Thematic object");
    EXPECT_EQ(Kmd->GetSymbolNumberAndDescription(-5), QStringLiteral("Thematic object"));
    s_ThematicObject.clear();
}

TEST_F(KmdServicesTest, MapExtentIsClampedToTheDrawingArea)
{
    LRect rc;
    ASSERT_TRUE(Kmd->MapExtent(rc, true));
    // A map without objects still has an extent, whose left edge is at -268800.
    EXPECT_EQ(rc.x1, -256000 - 12800);
    LMain.Init(-2, 2, 0, 0);
    // Both ends lie outside the drawing area, which reaches from -51200000 to 51200000 across.
    LMain.AddPoint({-60000000, 0});
    LMain.AddPoint({60000000, 2560});
    ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    ASSERT_TRUE(Kmd->MapExtent(rc, true));
    EXPECT_EQ(rc.x1, -51200000);
    EXPECT_EQ(rc.x2, 51200000);
    ASSERT_TRUE(Kmd->MapExtent(rc, false));
    // With false the extent is not clamped. It reaches past the end point itself, hence less than
    // and not equal.
    EXPECT_LT(rc.x1, -60000000);
}

}
