// The steps around an object's life and a document's opening that other
// steps rely on: what deleting and restoring take along, the rectangle's
// shape, the opening's offset shift, what Init takes from the strings, and
// objects appended in one run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <QFile>
#include <QScopeGuard>
#include <fcntl.h>
#include <unistd.h>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Index.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "document/Kmd.h"
#include "geometry/AreaCalc.h"
#include "platform/PlatformFile.h"
#include "print/Layout.h"
#include "print/ThematicMap.h"
#include "support/TestSupport.h"
#include "symbols/Symbols.h"
#include "background/BackgroundMapSys.h"
#include "document/View.h"
#include "document/WorkFile.h"

namespace {

// Each test works on maps in its own temporary folder, but also on state shared by the whole
// process: the current map, the list of open documents, the boxes shown, the object LMain and the
// index record MainObjectIndex. An append takes its object from LMain and leaves the new entry's
// record in MainObjectIndex, so a test must read that record before another call loads a different
// one.
class ObjectLife : public ::testing::Test {
protected:
    void SetUp() override { ZelkTest::ResetBoxes(); }
    void TearDown() override
    {
        // No map is left current while the open ones are released below.
        SetCurrentKmd(nullptr);
        // The loop also releases what a test left open when an ASSERT ended it early. It takes the
        // front entry each time, so it ends only because releasing a map takes it off the list.
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            // A map that was opened more than once must still go with this single release.
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
    }
    // Writes an empty map file and opens it quietly. A failure is recorded here without ending the
    // test, and the result may then be null, so callers check it before use.
    TKmd* OpenNew(const QString& name)
    {
        EXPECT_TRUE(WriteNewMapFile(Folder.File(name), false));
        TKmd* kmd = nullptr;
        EXPECT_TRUE(OpenKmd(Folder.File(name), Folder.File(name), false, false, kmd, true));
        return kmd;
    }
    // The document's work file under another name, opened again.
    TKmd* Reopen(TKmd* kmd, const QString& name, bool asSecondary = false, bool quiet = true)
    {
        // Pending bytes must reach the work file first, or the copy would lack the latest changes.
        kmd->FlushWork();
        // The copy needs a name that is not open yet: opening a name already in the list gives
        // back the document that is open, and nothing would be read from disk.
        EXPECT_TRUE(kmd->WorkFile.CopyTo(Folder.File(name)));
        TKmd* again = nullptr;
        EXPECT_TRUE(OpenKmd(Folder.File(name), Folder.File(name), asSecondary, false, again, quiet));
        return again;
    }
    // Appends a line of two points, the second 1 mm to the right and 1 mm up. The factor 256 keeps
    // the low byte free for flags, so x counts steps of 0.01 mm: x = 1000 starts the line at 10
    // mm. The result is the new object's index, counted from 1.
    static uint32_t AppendLine(TKmd* kmd, int32_t x)
    {
        LMain.Init(102000, otLine, 0, 0);
        LMain.AddPoint({x * 256, 0});
        LMain.AddPoint({x * 256 + 25600, 25600});
        EXPECT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
        return MainObjectIndex.Index;
    }
    // Writes the group number straight into the object's index entry by loading the record,
    // changing it and saving it under the same index. An ASSERT in here leaves only this helper,
    // not the test that calls it.
    static void SetGroup(TKmd* kmd, uint32_t l, int16_t group)
    {
        ASSERT_TRUE(kmd->GetObjectIndex(l, false));
        MainObjectIndex.Group = group;
        ASSERT_TRUE(kmd->SaveObjectIndex(l));
    }
    ZelkTest::TTempFolder Folder;
};

}

TEST_F(ObjectLife, RestoringAnObjectBringsBackItsParameterString) {
    struct Case { const char* what; int32_t recType; };
    // The two record types are checked in different places below: the layout string at its own
    // entry, the thematic map string in the map's list.
    const Case cases[] = {{"layout entry", 27}, {"thematic map entry", 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TKmd* kmd = OpenNew(QStringLiteral("restore%1.kmd").arg(c.recType));
        ASSERT_NE(kmd, nullptr);
        AppendLine(kmd, 0);
        // The second object is the one deleted and restored, so l is 2 and its string reads
        // "entry", a tab and "n2". The other string carries the number 9, which belongs to no
        // object here.
        const uint32_t l = AppendLine(kmd, 1000);
        const QString text = QStringLiteral("entry\tn%1").arg(l);
        const int32_t other = kmd->AppendParString(QStringLiteral("other\tn9"), c.recType, 9);
        const int32_t n = kmd->AppendParString(text, c.recType, l);
        ASSERT_GE(n, 0);
        ASSERT_TRUE(kmd->DeletePString(other));
        // The strings are deleted before the object, so the restoring has to find the right one by
        // the object number it carries.
        ASSERT_TRUE(kmd->DeletePString(n));
        kmd->DeleteObject(l);

        kmd->RestoreObject(l);
        EXPECT_TRUE(kmd->GetObjectIndex(l, false));
        // A deleted string keeps its entry with the record type negated: type 27 becomes -27.
        // Restoring turns the sign back for the matching string alone.
        EXPECT_EQ(kmd->StringEntry(other)->RecType, -c.recType) << "another object's string stays deleted";
        if (c.recType == 34) {
            ASSERT_GE(kmd->ThematicMap->ObjectList.Count(), 1);
            EXPECT_EQ(kmd->ThematicMap->ObjectList.Strings(0), text);
        } else {
            EXPECT_EQ(kmd->StringEntry(n)->RecType, c.recType);
        }
        // On disk too: the reopened document finds the string.
        TKmd* again = Reopen(kmd, QStringLiteral("restored%1.kmd").arg(c.recType));
        ASSERT_NE(again, nullptr);
        QString s;
        again->LoadPString(s, c.recType);
        EXPECT_EQ(s, text);
        ReleaseMap(again);
        ReleaseMap(kmd);
    }
}

// Objects 1 and 2 form group 5, object 3 is alone in group 6, and object 4 has no group. Deleting
// object 1 would leave one member in group 5, so object 2 loses its group number and the name of
// the group goes. Group 6 stays, though it has a single member too: only the deleted object's
// group is dissolved.
TEST_F(ObjectLife, DeletingAGroupedObjectDissolvesItsGroup) {
    TKmd* kmd = OpenNew(QStringLiteral("group.kmd"));
    ASSERT_NE(kmd, nullptr);
    for (int i = 0; i < 4; ++i)
        AppendLine(kmd, i * 1000);
    // The number after n ties the name to the group number in the index entries, so Bridge names
    // group 5 and Hut group 6.
    kmd->GroupList.AddNum(QStringLiteral("Bridge\tn5"), 0);
    kmd->GroupList.AddNum(QStringLiteral("Hut\tn6"), 0);
    ASSERT_TRUE(kmd->SavePStringList(kmd->GroupList, 23));
    SetGroup(kmd, 1, 5);
    SetGroup(kmd, 2, 5);
    SetGroup(kmd, 3, 6);

    kmd->DeleteObject(1);
    // The deletion also changes object 2's entry, yet it must leave the shared record on the
    // object that was deleted.
    EXPECT_EQ(MainObjectIndex.Index, 1u);
    EXPECT_EQ(kmd->Entry(2)->Group, 0);
    EXPECT_EQ(kmd->Entry(3)->Group, 6);
    ASSERT_EQ(kmd->GroupList.Count(), 1);
    EXPECT_EQ(kmd->GroupList.Strings(0), QStringLiteral("Hut\tn6"));

    // The group numbers and the list of names are stored apart, so both are checked again from the
    // file.
    TKmd* again = Reopen(kmd, QStringLiteral("grouped.kmd"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Entry(2)->Group, 0);
    EXPECT_EQ(again->Entry(3)->Group, 6);
    ASSERT_EQ(again->GroupList.Count(), 1);
    EXPECT_EQ(again->GroupList.Strings(0), QStringLiteral("Hut\tn6"));
}

TEST_F(ObjectLife, RectanglesAreStoredCounterClockwiseWithRightAngles) {
    TKmd* kmd = OpenNew(QStringLiteral("rect.kmd"));
    ASSERT_NE(kmd, nullptr);
    // The expected angle is the direction of the first side as drawn, in tenths of a degree. The
    // level case starts upwards from (0, 0) to (0, 500), which gives 900; the last one starts with
    // equal steps right and down, which gives -450.
    struct Case { const char* what; std::vector<std::pair<double, double>> corners; int16_t angle; };
    // In 0.01 mm; the turned ones have a dragged third corner.
    const Case cases[] = {
        {"level, clockwise", {{0, 0}, {0, 500}, {1000, 500}, {1000, 0}}, 900},
        {"turned by 30 degrees", {{0, 0}, {866.0254, 500}, {630, 940}, {-250, 433.0127}}, 300},
        {"turned by -45 degrees", {{100, 100}, {807.1068, -607.1068}, {1200, -150}, {453.5534, 453.5534}}, -450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LMain.Init(-2, otRectangle, 0, 0);
        // Scaling by 256 and rounding can leave bits in the low byte, which would read as flags;
        // the mask clears them.
        for (auto [x, y] : c.corners)
            LMain.AddPoint({int32_t(std::lround(x * 256)) & CoordinateMask, int32_t(std::lround(y * 256)) & CoordinateMask});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
        // The object is read back from the map, since the shape to check is the stored one and not
        // the one handed in.
        ASSERT_TRUE(kmd->GetObject(MainObjectIndex.Index, LMain, false));
        ASSERT_EQ(LMain.nItem, 4u);
        EXPECT_EQ(LMain.Ang, c.angle);
        EXPECT_TRUE(AreaCalc::IsRingCcw(LMain.Poly, 4, 0));
        for (int i = 0; i < 4; ++i) {
            // Three corners in a row give two sides that meet. The remainder by 4 lets the last
            // rounds reach over the end of the ring, so the corner at the start is checked as
            // well.
            const TPoint a = LMain.Poly[i], b = LMain.Poly[(i + 1) % 4], d = LMain.Poly[(i + 2) % 4];
            EXPECT_EQ(a.x & 0xFF, 0);
            EXPECT_EQ(a.y & 0xFF, 0);
            const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - b.x, vy = d.y - b.y;
            // The cosine of the angle between two sides is 0 for a right angle. Corners lie on
            // whole 0.01 mm steps, so it cannot be exact: half a step at the end of a side 500
            // steps long already turns it by 0.001.
            const double cosine = (ux * vx + uy * vy) / std::hypot(ux, uy) / std::hypot(vx, vy);
            EXPECT_NEAR(cosine, 0, 2e-3) << "corner " << i + 1;
        }
    }
}

// The shift is the difference between the two maps' real-world offsets, brought to map scale, and
// the angle shift is the difference of their angles, 4.0 - 1.5 = 2.5. The offsets' difference is
// not turned by the current map's own angle.
TEST_F(ObjectLife, OpeningABackgroundMapSetsItsShiftToTheCurrentMap) {
    TKmd* current = OpenNew(QStringLiteral("current.kmd"));
    TKmd* other = OpenNew(QStringLiteral("other.kmd"));
    ASSERT_TRUE(current && other);
    for (auto [kmd, x, y, angle] : {std::tuple{current, 600000, 200000, 1.5}, std::tuple{other, 600150, 199900, 4.0}}) {
        kmd->ScaleCs->MapScale = 10000;
        kmd->ScaleCs->IsRealWorldCord = true;
        kmd->ScaleCs->RealWorldOfsX = x;
        kmd->ScaleCs->RealWorldOfsY = y;
        kmd->ScaleCs->RealWorldAngle = angle;
        // The values must be in the parameter strings before the flush and the copy below, since
        // the background map is opened from that copy.
        kmd->ScaleCs->SaveDataInParameterStrings();
    }
    // The shift is measured against whichever map is current at the moment of opening.
    SetCurrentKmd(current);
    other->FlushWork();
    const QString name = Folder.File(QStringLiteral("background.kmd"));
    // A copy under a new name makes the opening a real one; the name of the other map is already
    // in the list of open documents.
    ASSERT_TRUE(other->WorkFile.CopyTo(name));

    TKmd* quiet = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, true, false, quiet, true));
    EXPECT_EQ(quiet->OffsetShiftX, 0) << "a quiet opening sets no shift";
    // Released so that the next opening of this name reads the file anew and does not find this
    // document in the list.
    ReleaseMap(quiet);

    TKmd* background = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, true, false, background, false));
    // 150 m and -100 m at 1:10,000 are 15 mm and -10 mm.
    EXPECT_EQ(background->OffsetShiftX, 15 * 25600);
    EXPECT_EQ(background->OffsetShiftY, -10 * 25600);
    EXPECT_DOUBLE_EQ(background->OffsetShiftAngle, 2.5);

    // Found in the list, opened once more: the shift is set again.
    background->OffsetShiftX = 0;
    TKmd* shared = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, true, false, shared, false));
    // The same document comes back, so the shift zeroed above can only have been set by this
    // opening.
    EXPECT_EQ(shared, background);
    EXPECT_EQ(shared->OffsetShiftX, 15 * 25600);
}

TEST_F(ObjectLife, InitStoresAMendedGridKeyUnlessTheMapIsOnlyRead) {
    TKmd* kmd = OpenNew(QStringLiteral("grid.kmd"));
    ASSERT_NE(kmd, nullptr);
    kmd->ScaleCs->MapScale = 10000;
    kmd->ScaleCs->GridZone = 13000;   // a retired key
    // The old key is stored as it stands; mending happens when the map is opened.
    kmd->ScaleCs->SaveDataInParameterStrings();
    struct Case { const char* what; bool asSecondary; int32_t stored; };
    // Both openings must work with 13001 in memory. Only the map opened for itself writes it back,
    // while a background map's string keeps 13000.
    const Case cases[] = {{"opened as the map", false, 13001}, {"opened as a background map", true, 13000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TKmd* again = Reopen(kmd, QStringLiteral("grid%1.kmd").arg(c.asSecondary), c.asSecondary);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->ScaleCs->GridZone, 13001);
        QString s;
        // Reads the string itself, because the value in ScaleCs is mended in both cases and could
        // not show whether it was stored.
        again->LoadPString(s, PSTRING_TYPE_SCALE_AND_COO_SYSTEM);
        EXPECT_EQ(GetIntField(s, QLatin1Char('i'), 0), c.stored) << s.toStdString();
        ReleaseMap(again);
    }
}

TEST_F(ObjectLife, InitTakesTheViewAndOptionsFromTheStrings) {
    TKmd* kmd = OpenNew(QStringLiteral("init.kmd"));
    ASSERT_NE(kmd, nullptr);
    // Each field is a tab, a letter and a value. The four percentages differ from one another, so
    // a mix-up of their letters would show.
    ASSERT_TRUE(kmd->SavePStringType(QStringLiteral("\tx12.5\ty-4\tz4\tv2\tm30\tt40\tb60\tc70\th1\tk1\tp1\td1\ti1\tl1"), 1030));
    ASSERT_TRUE(kmd->SavePStringType(QStringLiteral("\ta1"), 1049));
    // Init does its work during an opening, so the strings are checked through a reopened copy.
    TKmd* again = Reopen(kmd, QStringLiteral("init2.kmd"));
    ASSERT_NE(again, nullptr);
    const TView& v = *again->View;
    // The offset is stored in millimetres and held in coordinate units: 12.5 becomes 320000 and -4
    // becomes -102400.
    EXPECT_EQ(v.Offset, (TPoint{Calc::RoundToInt32(12.5 * 25600), -4 * 25600}));
    EXPECT_DOUBLE_EQ(v.Zoom, 4);
    EXPECT_EQ(v.ViewMode, 2);
    EXPECT_EQ(v.DraftPercMap, 30);
    EXPECT_EQ(v.DraftPercBackgroundMap, 40);
    EXPECT_EQ(v.DraftPercMapOnlyFavorites, 60);
    EXPECT_EQ(v.DraftPercBackgroundMapOnlyFavorites, 70);
    EXPECT_TRUE(v.HatchAreas);
    EXPECT_TRUE(v.KeyLine);
    EXPECT_TRUE(v.PrecisionZelk10);
    EXPECT_TRUE(again->Bm->Hide);
    EXPECT_TRUE(again->HideMap);
    EXPECT_TRUE(again->Layout->Hide);
    EXPECT_TRUE(again->Cs->IsAutoControlDescription);

    // Absent fields take their defaults.
    TKmd* plain = Reopen(OpenNew(QStringLiteral("plain.kmd")), QStringLiteral("plain2.kmd"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->View->Offset, (TPoint{0, 0}));
    EXPECT_DOUBLE_EQ(plain->View->Zoom, 1);
    EXPECT_EQ(plain->View->DraftPercMap, 50);
    EXPECT_EQ(plain->View->DraftPercBackgroundMapOnlyFavorites, 50);
    EXPECT_FALSE(plain->HideMap);
    EXPECT_FALSE(plain->Cs->IsAutoControlDescription);
}

TEST_F(ObjectLife, CourseSettingTakesOverOnlyADeletedEntryOfTheSameLength) {
    TKmd* kmd = OpenNew(QStringLiteral("reuse.kmd"));
    ASSERT_NE(kmd, nullptr);
    kmd->Cs->IsCourseSetting = true;
    for (int i = 0; i < 3; ++i)
        AppendLine(kmd, i * 1000);   // 56 + 16 bytes each
    // The place of record 2 in the file, kept to show later that the new object was written over
    // the old one.
    const uint32_t pos = kmd->Entry(2)->Pos;
    // A free entry, as a preview object deleted while the preview shows leaves it.
    kmd->GetObjectIndex(2, false);
    MainObjectIndex.Status = isDeleted;
    // Saving the changed record directly marks the entry as free and does nothing else, unlike a
    // full deletion of the object.
    kmd->SaveObjectIndex(2);
    ASSERT_EQ(kmd->Entry(2)->Status, 0);

    // Without the optimisation: a new entry.
    LMain.Init(102000, otLine, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.AddPoint({256, 256});
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    // Entry 2 is free and fits, yet the three lines are followed by a fourth entry, because reuse
    // was not asked for.
    EXPECT_EQ(MainObjectIndex.Index, 4u);
    // Live entry 1 has the same length too; the deleted entry 2 is taken.
    LMain.Init(102000, otLine, 0, 0);
    LMain.AddPoint({7 * 256, 7 * 256});
    LMain.AddPoint({9 * 256, 9 * 256});
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    EXPECT_EQ(MainObjectIndex.Index, 2u);
    EXPECT_EQ(kmd->Entry(2)->Pos, pos);
    EXPECT_EQ(kmd->Entry(2)->Status, 1);
    // Taking over an entry adds none, so the count stays at the 4 reached by the append before.
    EXPECT_EQ(kmd->nIndex, 4u);
    ASSERT_TRUE(kmd->GetObject(2, LMain, false));
    EXPECT_EQ(LMain.Poly[1], (TPoint{9 * 256, 9 * 256}));
    ASSERT_TRUE(kmd->GetObject(1, LMain, false));
    EXPECT_EQ(LMain.Poly[0], (TPoint{0, 0}));
}

// Objects appended in one run leave the work file and the index as single
// appends do, byte for byte but for the dates of the moment: from an empty
// map (the header learns the first block), within a block already begun, and
// from a full one, past several blocks, with a write of the pending bytes on the way.
// The disk of the work file fills up while drawing and editing: one box names
// the file and the reason, the map counts and keeps only what was stored, and
// drawing goes on once there is room again.
TEST_F(ObjectLife, AFullWorkDiskIsReportedOnceAndLosesNothingStored) {
    for (int before : {0, 3}) {
        // With 0 objects the failing append is the first the map ever gets; with 3 there are
        // stored objects that a failing edit could damage.
        SCOPED_TRACE(before);
        TKmd* kmd = OpenNew(QStringLiteral("full%1.kmd").arg(before));
        for (int i = 0; i < before; ++i)
            AppendLine(kmd, i);
        const uint32_t stored = kmd->nIndex;
        // Nothing more fits past the end of the file.
        const int64_t end = kmd->WorkFile.Size();
        // Takes the hook away if an ASSERT leaves the test early; otherwise later tests would go
        // on writing to a full disk.
        auto lift = qScopeGuard([] { Platform::SetFileFaultHook({}); });
        // The hook answers -1 for reads and for writes that fit, which go ahead as usual. For the
        // others it gives the number of bytes that still fit: with the end at 1000, a write of 100
        // bytes at 960 gets 40, and one at 1200 gets 0.
        Platform::SetFileFaultHook([end](const Platform::TFileFault& f) -> int64_t {
            if (f.Op != Platform::TFileFaultOp::Write || f.Pos + int64_t(f.Count) <= end)
                return -1;
            return std::max<int64_t>(0, end - f.Pos);
        });
        // Copies the texts out before the boxes are cleared, and clears them before the checks, so
        // the next call counts only its own boxes even if this one fails.
        const auto saidOnce = [&] {
            const auto& boxes = ZelkTest::ShownBoxes();
            QStringList said;
            for (const ZelkTest::TShownBox& b : boxes)
                said << b.Request.Text;
            ZelkTest::ResetBoxes();
            ASSERT_EQ(said.size(), 1) << said.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(said[0].contains(kmd->WorkFile.FileName())) << said[0].toStdString();
            EXPECT_FALSE(said[0].contains(QStringLiteral("Internal error"))) << said[0].toStdString();
        };
        LMain.Init(102000, otLine, 0, 0);
        LMain.AddPoint({0, 0});
        LMain.AddPoint({25600, 25600});
        EXPECT_FALSE(kmd->AppendObject(0, 0, 1, true, false));
        saidOnce();
        // A failed append must not count an object whose bytes are not in the file.
        EXPECT_EQ(kmd->nIndex, stored);
        if (stored > 0) {
            // An edit that makes the object longer moves it to the end, which fails.
            ASSERT_TRUE(kmd->GetObject(1, LMain, false));
            // A third point adds 8 bytes, so the record no longer fits in its old place.
            LMain.AddPoint({51200, 0});
            EXPECT_FALSE(kmd->SaveObject(1, false, false));
            saidOnce();
            // LMain still holds the three points of the failed edit, so the object is read again
            // to see what the map kept.
            ASSERT_TRUE(kmd->GetObject(1, LMain, false));
            EXPECT_EQ(LMain.nItem, 2u);
        }
        // The disk has to have room while the test is still running, so the hook is removed by
        // hand and the guard is no longer needed.
        lift.dismiss();
        Platform::SetFileFaultHook({});
        // The next number follows directly on the stored ones: the failed append has used none up.
        EXPECT_EQ(AppendLine(kmd, 50), stored + 1);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        TKmd* again = Reopen(kmd, QStringLiteral("again%1.kmd").arg(before));
        ASSERT_NE(again, nullptr);
        uint32_t live = 0;
        // The order in the condition matters: loading the entry fills MainObjectIndex, which is
        // then asked whether it is live.
        for (uint32_t l = 1; l <= again->nIndex; ++l)
            live += again->GetObjectIndex(l, false) && MainObjectIndex.IsLive();
        EXPECT_EQ(live, stored + 1);
    }
}

TEST_F(ObjectLife, AnAppendRunWritesWhatSingleAppendsWrite) {
    struct Case { const char* what; int before; };
    // A block of the index holds 256 entries. The 700 new objects therefore fill three blocks from
    // an empty map, start with the 156 places left in a begun block, or need a new block at once.
    for (const Case& c : {Case{"empty map", 0}, Case{"block begun", 100}, Case{"block full", 256}}) {
        SCOPED_TRACE(c.what);
        TKmd* single = OpenNew(QStringLiteral("one.kmd"));
        TKmd* run = OpenNew(QStringLiteral("two.kmd"));
        for (TKmd* kmd : {single, run})
            for (int i = 0; i < c.before; ++i)
                AppendLine(kmd, i);
        // Builds the same object for the same i, so both maps get equal input. For i = 21 that is
        // a graphic line of 3 points with the string "s21"; for i = 20 it is a text without one.
        auto make = [](int i, TZelkObject& o) {
            if (i % 5 == 0) {
                o.NewTextObject(104000, {i * 2560, -i * 256}, QStringLiteral("t%1").arg(i));
            } else {
                o.Init(i % 3 == 0 ? symGraphicObject : 102000, otLine, 0, 0);
                for (int k = 0; k < 2 + i % 4; ++k)
                    o.AddPoint({i * 2560 + k * 256, k * 512});
            }
            // The object is used again for each i, so a string left from an earlier one has to be
            // cleared.
            o.ObjectString = i % 7 == 0 ? QStringLiteral("s%1").arg(i) : QString();
        };
        TZelkObject o;
        for (int i = 0; i < 700; ++i) {
            make(i, o);
            // The single append takes its object from LMain, while the run below is handed the
            // object itself.
            LMain.CopyFrom(o);
            ASSERT_TRUE(single->AppendObject(0, int16_t(i % 3 == 0 ? 2 : 0), isNormal, true, true));
            if (i % 9 == 0)
                SetGroup(single, MainObjectIndex.Index, 4);
        }
        {
            // The braces end the run's life before the maps are compared, so whatever it does at
            // its end is included.
            TKmd::TAppendRun r(*run);
            for (int i = 0; i < 700; ++i) {
                make(i, o);
                ASSERT_TRUE(r.Append(o, int16_t(i % 3 == 0 ? 2 : 0), int16_t(i % 9 == 0 ? 4 : 0)));
                // A run has to keep the shared record up to date after each object, as single
                // appends do; i counts from 0 and indexes from 1.
                EXPECT_EQ(MainObjectIndex.Index, uint32_t(c.before + i + 1));
                // Writes out what is pending after 401 objects; the remaining 299 must go on from
                // there without a gap or an overlap.
                if (i == 400) {
                    ASSERT_TRUE(r.Flush());
                }
            }
        }
        ASSERT_EQ(run->nIndex, single->nIndex);
        EXPECT_EQ(run->FileHeader.ObjectIndexBlockPosition, single->FileHeader.ObjectIndexBlockPosition);
        for (uint32_t b = 0; b < single->GetNumberOfObjectIndexLists(); ++b) {
            // The blocks in memory are compared too: how many objects each holds and the rectangle
            // around them, which the run has to extend as it goes.
            EXPECT_EQ(run->Block(b)->nBlockObj, single->Block(b)->nBlockObj);
            EXPECT_EQ(std::memcmp(&run->Block(b)->rcIndexBlock, &single->Block(b)->rcIndexBlock, sizeof(LRect)), 0);
        }
        single->FlushWork();
        run->FlushWork();
        QFile a(single->WorkFile.FileName()), b(run->WorkFile.FileName());
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QByteArray x = a.readAll(), y = b.readAll();
        // Equal sizes come first, since the positions from one map are used below to reach into
        // the bytes of both.
        ASSERT_EQ(x.size(), y.size());
        for (uint32_t l = 1; l <= single->nIndex; ++l) {
            const TObjectIndex* e = single->Entry(l);
            // Equal entries include equal positions, so e->Pos is right for the second file as
            // well.
            ASSERT_EQ(std::memcmp(e, run->Entry(l), sizeof(TObjectIndex)), 0) << l;
            // Creation and modification dates.
            for (QByteArray* bytes : {&x, &y}) {
                // Two fields of 8 bytes, at 24 and 36 from the start of the record, are zeroed in
                // both copies, because the two maps were written at different moments.
                std::memset(bytes->data() + e->Pos + 24, 0, 8);
                std::memset(bytes->data() + e->Pos + 36, 0, 8);
            }
        }
        // The two headers are alike, and each file-name slot names its own map;
        // what follows the slot is the same.
        const uint32_t slot = single->FileHeader.FileNamePosition, slotSize = single->FileHeader.FileNameSize;
        ASSERT_EQ(run->FileHeader.FileNamePosition, slot);
        ASSERT_EQ(run->FileHeader.FileNameSize, slotSize);
        EXPECT_TRUE(x.left(60) == y.left(60));
        EXPECT_EQ(single->FileHeader.GetFileName(single->WorkFile), Folder.File(QStringLiteral("one.kmd")));
        EXPECT_EQ(run->FileHeader.GetFileName(run->WorkFile), Folder.File(QStringLiteral("two.kmd")));
        EXPECT_TRUE(x.mid(slot + slotSize) == y.mid(slot + slotSize));
        ReleaseMap(single);
        ReleaseMap(run);
    }
}

namespace {

// Pages of [p, p + bytes) mapped in this process (the kernel's page map).
size_t MappedPagesOf(const char* p, size_t bytes) {
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    // Without access to the page map the result is the largest number there is, which cannot be
    // mistaken for no pages mapped.
    if (fd < 0)
        return size_t(-1);
    size_t present = 0;
    // The size is rounded up to whole pages: 5000 bytes count as two pages of 4096.
    for (size_t i = 0; i < (bytes + page - 1) / page; ++i) {
        uint64_t e = 0;
        // The page map has one entry of 8 bytes for each virtual page, found by the address
        // divided by the page size. Bit 63 says that the page is present; a short read counts as
        // not present.
        if (::pread(fd, &e, sizeof e, off_t((uintptr_t(p) / page + i) * sizeof e)) == ssize_t(sizeof e) && (e >> 63))
            ++present;
    }
    ::close(fd);
    return present;
}

}

// The drawing threads' reads give the work file's mapped pages back to the
// page cache: a map read so, edited and saved is byte for byte the map read
// with every page kept, edited and saved.
TEST_F(ObjectLife, PagesGivenBackLeaveAnEditedMapAsItIsSaved) {
    TKmd* source = OpenNew(QStringLiteral("source.kmd"));
    for (int i = 0; i < 3000; ++i)
        AppendLine(source, i);
    source->FlushWork();
    ASSERT_TRUE(source->WorkFile.CopyTo(Folder.File(QStringLiteral("lines.kmd"))));
    ReleaseMap(source);
    const uint32_t saved = TWorkFile::SharedReadSpan;
    // The span is shared by all work files, so later tests need the old value back however this
    // one ends.
    const auto restore = qScopeGuard([saved] { TWorkFile::SharedReadSpan = saved; });
    const QString name = Folder.File(QStringLiteral("edit.kmd"));
    std::vector<QByteArray> files;
    std::vector<size_t> mapped;   // pages of the work file mapped after the reads
    size_t recordPages = 0;
    // The largest span is never reached by a file of this size, so the first round keeps its
    // pages; the second gives them back every 4096 bytes.
    for (const uint32_t span : {UINT32_MAX, 4096u}) {
        SCOPED_TRACE(span);
        TWorkFile::SharedReadSpan = span;
        // Both rounds start from the same bytes under the same name, so a difference at the end
        // can only come from the reads.
        QFile::remove(name);
        ASSERT_TRUE(QFile::copy(Folder.File(QStringLiteral("lines.kmd")), name));
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        const auto readAll = [kmd] {
            kmd->PrepareSharedReads();
            TZelkObject o;
            uint32_t read = 0;
            for (uint32_t l = 1; l <= kmd->nIndex; ++l)
                read += kmd->GetObjectShared(l, o) ? 1 : 0;
            return read;
        };
        const uint32_t size = kmd->WorkFile.Size();
        EXPECT_EQ(readAll(), 3000u);
        // Counted straight after the reads, before the edits below touch the file again.
        mapped.push_back(MappedPagesOf(kmd->WorkFile.SharedBytes(0, size), size));
        // The stretch of the file from the first record to the end of the last is worked out once
        // and serves as the measure for both rounds.
        if (recordPages == 0) {
            uint32_t first = UINT32_MAX, end = 0;
            for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
                first = std::min(first, kmd->Entry(l)->Pos);
                end = std::max(end, kmd->Entry(l)->Pos + kmd->Entry(l)->Len);
            }
            recordPages = (end - first) / size_t(::sysconf(_SC_PAGESIZE));
        }
        for (const uint32_t l : {5u, 1500u, 2999u}) {
            ASSERT_TRUE(kmd->GetObject(l, LMain, false));
            // Moving a point by 0.1 mm keeps the record's length. The three objects lie near the
            // start, in the middle and near the end of the file.
            LMain.Poly[0].x += 2560;
            ASSERT_TRUE(kmd->SaveObject(l, false, false));
        }
        kmd->DeleteObject(7);
        // Reads through pages that were given back and since edited; the deleted object is the one
        // missing from 3000.
        EXPECT_EQ(readAll(), 2999u);
        kmd->FlushWork();
        const QString out = Folder.File(QStringLiteral("saved.kmd"));
        ASSERT_TRUE(kmd->WorkFile.CopyTo(out));
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        files.push_back(f.readAll());
        f.close();
        QFile::remove(out);
        ReleaseMap(kmd);
    }
    ASSERT_EQ(files.size(), 2u);
    // The records' pages went back as they were read, but for what the
    // last reads mapped (the cached pages about them, a large folio whole).
    ASSERT_GT(recordPages, 40u);
    EXPECT_GE(mapped[0], recordPages);
    EXPECT_LT(mapped[1], mapped[0]);
    // Rules out that two empty or cut-off files pass as equal in the next check.
    EXPECT_GT(files[0].size(), 3000 * 56);
    EXPECT_TRUE(files[0] == files[1]);
}
