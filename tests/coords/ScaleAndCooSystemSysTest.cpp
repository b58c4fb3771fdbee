/*
 * Checks the record that holds a map's scale, grid and real-world placement: reading it from a
 * tab-separated parameter string, correcting its grid key, copying it and writing it back. Two
 * static hooks replace the document's storage with one shared string and a save counter, so a test
 * can see both what was stored and whether anything was. The fixture swaps these hooks in and puts
 * the former ones back. Most tests use a record alone, while those that depend on document state
 * build a real TKmd.
 */
#include <gtest/gtest.h>

#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "support/TestSupport.h"

namespace {

// Stands in for the document's parameter-string storage.
struct TStoredStrings {
    // The members are static because the hooks are plain functions with no object behind them.
    // They outlive a test, so SetUp clears the string and the counter.
    static inline QString Stored;
    static inline int Saves = 0;
    static inline int LastType = 0;
    static QString Load(TKmd*, int type) { LastType = type; return Stored; }
    static void Save(TKmd*, const QString& ps, int type) { Stored = ps; LastType = type; ++Saves; }
};

// A made-up address that must never be dereferenced. It serves as a non-null owner, and the
// storage functions above ignore it.
TKmd* const SomeDocument = reinterpret_cast<TKmd*>(0x1000);

class ScaleCsRecord : public ::testing::Test {
protected:
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
        TStoredStrings::Stored.clear();
        TStoredStrings::Saves = 0;
        KeptLoad = TScaleAndCooSystem::LoadPStringHook;
        KeptSave = TScaleAndCooSystem::SavePStringTypeHook;
        TScaleAndCooSystem::LoadPStringHook = &TStoredStrings::Load;
        TScaleAndCooSystem::SavePStringTypeHook = &TStoredStrings::Save;
    }
    void TearDown() override {
        TScaleAndCooSystem::LoadPStringHook = KeptLoad;
        TScaleAndCooSystem::SavePStringTypeHook = KeptSave;
    }
    TScaleAndCooSystem::TLoadPString KeptLoad = nullptr;
    TScaleAndCooSystem::TSavePStringType KeptSave = nullptr;
};

}

TEST_F(ScaleCsRecord, FreshObjectIsZeroUntilLoadedAndLoadsDefaults) {
    TScaleAndCooSystem cs(SomeDocument);
    EXPECT_EQ(cs.MapScale, 0);
    EXPECT_EQ(cs.GridZone, 0);
    // The stored string is empty, so the values below are the defaults for missing fields. The
    // constructor alone leaves zeros.
    cs.LoadDataFromParameterStrings();
    EXPECT_EQ(TStoredStrings::LastType, 1039);
    EXPECT_EQ(cs.MapScale, 10000);
    EXPECT_EQ(cs.GridDistance, 50);
    EXPECT_EQ(cs.RealWorldGridDistance, 1000);
    EXPECT_EQ(cs.GridZone, 1000);
    EXPECT_FALSE(cs.IsRealWorldCord);
    EXPECT_EQ(cs.RealWorldOfsX, 0);
    EXPECT_EQ(cs.RealWorldAngle, 0);
}

TEST_F(ScaleCsRecord, ReadsOffsetsAsRealsRoundedHalfToEven) {
    struct Case { const char* ps; int32_t x, y; bool realWorld; };
    // Ties go to the even integer: 123456.5 falls to 123456 and 123457.5 rises to 123458. A
    // decimal comma is accepted, so "7,5" is 7.5 and becomes 8.
    const Case cases[] = {
        {"\tx123456.5\ty123457.5", 123456, 123458, false},
        {"\tx-2.5\ty7,5\tr1", -2, 8, true},
        {"\tx12ab\ty\trtrue", 0, 0, false},   // unreadable: defaults; r is true only for "1"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ps);
        TScaleAndCooSystem cs;
        cs.LoadFromParameterString(QString::fromUtf8(c.ps));
        EXPECT_EQ(cs.RealWorldOfsX, c.x);
        EXPECT_EQ(cs.RealWorldOfsY, c.y);
        EXPECT_EQ(cs.IsRealWorldCord, c.realWorld);
    }
}

TEST_F(ScaleCsRecord, SavesEveryFieldInOrderAndHandsItToTheOwner) {
    TScaleAndCooSystem cs(SomeDocument);
    cs.LoadDataFromParameterStrings();
    cs.MapScale = 15000;
    cs.RealWorldAngle = 1.5;
    cs.SaveDataInParameterStrings();
    // Each field has its own fixed number of decimals. The e field is not set by the caller: it is
    // derived from the grid key and is 0 for key 1000.
    EXPECT_EQ(cs.ParameterString,
              QStringLiteral("\tm15000.000000\tg50.0000\tr0\tx0\ty0\ta1.50000000\td1000.00\tb0.00\tc0.00\te0\ti1000"));
    EXPECT_EQ(TStoredStrings::Saves, 1);
    EXPECT_EQ(TStoredStrings::LastType, 1039);
    EXPECT_EQ(TStoredStrings::Stored, cs.ParameterString);

    // Fields already present are replaced in place; others of the string stay.
    cs.LoadFromParameterString("head\tz7\ti2032\tm5000");
    cs.GridZone = -2033;
    cs.IsRealWorldCord = true;
    cs.RealWorldOfsX = 500000;
    const QString saved = cs.SaveToParameterString();
    // i stays ahead of m as in the loaded string, and the missing fields follow in the usual
    // order. g is 50 because loading sets absent fields to their defaults.
    EXPECT_TRUE(saved.startsWith(QStringLiteral("head\tz7\ti-2033\tm5000.000000\tg50.0000\tr1\tx500000")));
    // The negative key is the southern zone 33, whose EPSG code is 32733.
    EXPECT_TRUE(saved.contains(QStringLiteral("\te32733")));

    TScaleAndCooSystem back;
    back.LoadFromParameterString(saved);
    EXPECT_EQ(back.GridZone, -2033);
    EXPECT_EQ(back.MapScale, 5000);
    EXPECT_EQ(back.RealWorldOfsX, 500000);
    EXPECT_TRUE(back.IsRealWorldCord);
}

TEST_F(ScaleCsRecord, WithoutAnOwnerNothingIsStored) {
    TScaleAndCooSystem cs;
    cs.LoadFromParameterString(QString());
    // The string is still built; with no owner it is just not handed to the storage.
    cs.SaveDataInParameterStrings();
    EXPECT_EQ(TStoredStrings::Saves, 0);
    EXPECT_FALSE(cs.ParameterString.isEmpty());
}

TEST_F(ScaleCsRecord, RetiredAndUnknownKeys) {
    TScaleAndCooSystem cs(SomeDocument);
    cs.LoadFromParameterString("\ti4000");
    // The argument forbids saving when true. With false the replaced key is written back at once,
    // so the stored string already holds 4001.
    EXPECT_TRUE(cs.IsGridZoneValid(false));
    EXPECT_EQ(cs.GridZone, 4001);
    EXPECT_EQ(TStoredStrings::Saves, 1);
    EXPECT_TRUE(TStoredStrings::Stored.contains("\ti4001"));

    // Each of these keys moves on to the next number, counts as valid and shows no box.
    for (int32_t retired : {13000, 14000, 15000, 9000, 70000, 35000}) {
        cs.GridZone = retired;
        EXPECT_TRUE(cs.IsGridZoneValid(true)) << retired;
        EXPECT_EQ(cs.GridZone, retired + 1);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    // Counting starts again, because the replacement of 4000 was saved above.
    TStoredStrings::Saves = 0;
    // An unknown key is treated differently from a retired one: it is reported, the result is
    // false and the record falls back to 1000.
    cs.GridZone = 99999;
    EXPECT_FALSE(cs.IsGridZoneValid(true));
    EXPECT_EQ(cs.GridZone, 1000);
    EXPECT_EQ(TStoredStrings::Saves, 0);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(
        "TScaleAndCooSystem.IsGridZoneValid: Unknown grid (99999) !"));

    // Key 0 becomes 1000 silently, and is saved when allowed.
    cs.GridZone = 0;
    EXPECT_FALSE(cs.IsGridZoneValid(false));
    EXPECT_EQ(cs.GridZone, 1000);
    EXPECT_EQ(TStoredStrings::Saves, 1);
    // Still the one box from the unknown key; key 0 has added none.
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST_F(ScaleCsRecord, RealWorldAndGridDefined) {
    struct Case { bool realWorld; int32_t key; bool defined; };
    // Both conditions are needed, real-world coordinates and a grid. 1000 and 1500 count as no
    // grid, while 999 and the negative key count as one.
    const Case cases[] = {
        {true, 2032, true}, {false, 2032, false}, {true, 1000, false},
        {true, 1500, false}, {true, 999, true}, {true, -2033, true},
    };
    for (const Case& c : cases) {
        TScaleAndCooSystem cs;
        cs.IsRealWorldCord = c.realWorld;
        cs.GridZone = c.key;
        EXPECT_EQ(cs.IsRealWorldAndGridDefined(), c.defined) << c.key << " " << c.realWorld;
    }
}

TEST_F(ScaleCsRecord, FindsCoordinateSystemsByEpsgCode) {
    // The 7 is a marker: a failed search must leave the caller's key as it was. Code 0 does not
    // fail but gives 1000, the key without a grid.
    int32_t key = 7;
    EXPECT_TRUE(TScaleAndCooSystem::FindCoordinateSystemByEpsgCode(32632, key));
    EXPECT_EQ(key, 2032);
    EXPECT_TRUE(TScaleAndCooSystem::FindCoordinateSystemByEpsgCode(0, key));
    EXPECT_EQ(key, 1000);
    key = 7;
    EXPECT_FALSE(TScaleAndCooSystem::FindCoordinateSystemByEpsgCode(4326, key));
    EXPECT_EQ(key, 7);
}

TEST_F(ScaleCsRecord, CopyFromTemplateDropsPlacementWithoutRealWorld) {
    TScaleAndCooSystem from;
    from.LoadFromParameterString("\tm4000\tg25\tr0\tx600000\ty5000000\ta3\td500\tb1\tc2\ti2032");
    TScaleAndCooSystem to;
    to.LoadFromParameterString("\tx1\ty2\ta4\tb9\tc9");
    // The source has offsets and an angle but its real-world flag is off. The target gets zeros,
    // neither the source's 600000 nor its own old 1.
    to.CopyScaleCsFrom(from);
    EXPECT_EQ(to.MapScale, 4000);
    EXPECT_EQ(to.GridDistance, 25);
    EXPECT_EQ(to.RealWorldOfsX, 0);
    EXPECT_EQ(to.RealWorldOfsY, 0);
    EXPECT_EQ(to.RealWorldAngle, 0);
    EXPECT_EQ(to.RealWorldGridDistance, 500);
    EXPECT_EQ(to.GridZone, 2032);
    EXPECT_EQ(to.RealWorldLocalOfsX, 9);   // local offsets are not copied

    // The same source with the flag on now passes its placement on.
    from.IsRealWorldCord = true;
    to.CopyScaleCsFrom(from);
    EXPECT_EQ(to.RealWorldOfsX, 600000);
    EXPECT_EQ(to.RealWorldOfsY, 5000000);
    EXPECT_EQ(to.RealWorldAngle, 3);
}

TEST_F(ScaleCsRecord, DefaultCoordinateSystemOnlyForNewPlainMaps) {
    // A real document is needed here, as the method looks at the course-setting flag of its owner.
    TKmd doc;
    TScaleAndCooSystem& cs = *doc.ScaleCs;
    cs.LoadFromParameterString(QString());
    cs.SetDefaultCoordinateSystem(1000);
    EXPECT_EQ(cs.GridZone, 1000);
    doc.Cs->IsCourseSetting = true;
    cs.SetDefaultCoordinateSystem(2032);
    EXPECT_EQ(cs.GridZone, 1000);
    // Neither the default of 1000 nor the attempt on a course-setting document has written
    // anything.
    EXPECT_EQ(TStoredStrings::Saves, 0);
    doc.Cs->IsCourseSetting = false;
    cs.SetDefaultCoordinateSystem(2032);
    EXPECT_EQ(cs.GridZone, 2032);
    EXPECT_EQ(TStoredStrings::Saves, 1);
    cs.SetDefaultCoordinateSystem(2033);   // it has one now
    EXPECT_EQ(cs.GridZone, 2032);
}

TEST_F(ScaleCsRecord, DocumentsLoadTheirRecordAndKnowTheirGrid) {
    // The string has to be in place before the record loads it. The retired key 14000 in it
    // becomes 14001 during the check below.
    TStoredStrings::Stored = "\tm4000\tr1\tx600000\ty5000000\ti14000";
    TKmd doc;
    doc.ScaleCs->LoadDataFromParameterStrings();
    EXPECT_TRUE(doc.ScaleCs->IsGridZoneValid(true));
    EXPECT_EQ(doc.ScaleCs->GridZone, 14001);
    double east = 0, north = 0;
    EXPECT_TRUE(doc.ScaleCs->Zelk2RealWorld(TPoint{256000, -128000}, east, north));
    // 256000 map units are 1 cm of paper, which is 40 m at 1:4000, so the easting is 600000 + 40.
    // Half of that downwards gives 5000000 - 20.
    EXPECT_EQ(east, 600040);
    EXPECT_EQ(north, 4999980);
}

TEST_F(ScaleCsRecord, MapScaleListKeepsNumericOrder) {
    QStringList items;
    ScaleAndCooSystemSys::FillMapScaleList(items);
    ASSERT_EQ(items.size(), 15);
    EXPECT_EQ(items.first(), QStringLiteral("100"));
    EXPECT_EQ(items.last(), QStringLiteral("20000"));
    // The scale is in the list already, so the size stays at 15.
    ScaleAndCooSystemSys::AddMapScaleToList(items, "15000");
    EXPECT_EQ(items.size(), 15);
    ScaleAndCooSystemSys::AddMapScaleToList(items, "6000");
    ASSERT_EQ(items.size(), 16);
    // Compared as text, 7500 would come after 20000; the list is ordered by value, so 6000 goes
    // between 5000 and 7500.
    EXPECT_EQ(items.indexOf("6000"), items.indexOf("5000") + 1);
    EXPECT_EQ(items.indexOf("7500"), items.indexOf("6000") + 1);
    // An empty entry is ignored.
    ScaleAndCooSystemSys::AddMapScaleToList(items, "");
    EXPECT_EQ(items.size(), 16);
}
