// The pass-point transformation of the whole map: the pairs as clicked, the
// objects carried with their flags and angles, and one Undo for all of it.
#include "wholemap/TransformMap.h"

#include <cstring>

#include "WholeMapFixture.h"
#include "languages/Strings.h"
#include "symbols/Config.h"

using TransformMap::TPassPoints;
using TransformMap::TTransformation;
using WholeMapTest::TWholeMap;

namespace {

class TransformMapCommand : public TWholeMap {
protected:
    // Every live object's header and coordinates, byte for byte.
    QByteArray Bytes()
    {
        QByteArray all;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            TZelkObject o;
            if (!Kmd->Entry(l)->IsLive() || !Kmd->GetObject(l, o, false)) {
                all += "-";
                continue;
            }
            TZelkObjectHeader h = o.Header();
            h.ModificationDate1 = h.ModificationDate2 = 0;   // the save dates them
            h.CreationDate1 = h.CreationDate2 = 0;           // a dateless object gets one back
            all += QByteArray(reinterpret_cast<const char*>(&h), sizeof h);
            all += QByteArray(reinterpret_cast<const char*>(o.Poly.data()), int(o.nItem * sizeof(TPoint)));
        }
        return all;
    }
    static TPassPoints Clicked(std::initializer_list<std::array<double, 4>> pairs)
    {
        TPassPoints p;
        for (const auto& q : pairs) {
            p.Click(q[0], q[1]);
            p.Click(q[2], q[3]);
        }
        return p;
    }
};

TEST_F(TransformMapCommand, PairsAreCountedOnlyWhenComplete)
{
    TPassPoints p;
    EXPECT_EQ(p.Click(1, 2), TPassPoints::TClick::MapPoint);
    EXPECT_TRUE(p.AwaitingReferencePoint());
    EXPECT_EQ(p.Count(), 0);
    TTransformation t;
    EXPECT_FALSE(p.Fit(t));   // a map point without its reference point is no pair
    EXPECT_EQ(p.Click(3, 4), TPassPoints::TClick::ReferencePoint);
    EXPECT_EQ(p.Count(), 1);
    p.Click(100, 100);   // a second map point, left open
    ASSERT_TRUE(p.Fit(t));
    EXPECT_EQ(t.Pairs, 1);
    EXPECT_DOUBLE_EQ(t.a5, 2);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(TransformMapCommand, TheSixtyFourthPairFillsTheTableAndFurtherClicksAreIgnored)
{
    TPassPoints p;
    for (int i = 0; i < 64; ++i) {
        p.Click(i * 25600.0, (i % 7) * 25600.0);
        p.Click(i * 25600.0 + 256, (i % 7) * 25600.0);
    }
    EXPECT_TRUE(p.Full());
    EXPECT_EQ(p.Click(5, 5), TPassPoints::TClick::Ignored);
    EXPECT_EQ(p.Count(), 64);
    TTransformation t;
    ASSERT_TRUE(p.Fit(t));
    EXPECT_EQ(t.Pairs, 64);
    EXPECT_NEAR(t.a5, 256, 1e-6);
}

TEST_F(TransformMapCommand, ATooCloseConfigurationShowsItsBoxAndKeepsThePairs)
{
    for (const TPassPoints& p : {Clicked({{0, 0, 5, 5}, {100, 0, 5, 5}}),
                                Clicked({{0, 0, 0, 0}, {256, 256, 1, 2}, {512, 512, 3, 4}})}) {
        ZelkTest::ResetBoxes();
        TTransformation t;
        EXPECT_FALSE(p.Fit(t));
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 1228);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_AdjTooClose));
    }
}

TEST_F(TransformMapCommand, AShiftMovesEveryObjectAndOneUndoGivesTheMapBackByteForByte)
{
    const QByteArray bytes = Bytes();
    const WholeMapTest::TPicture before = Picture();
    const TTransformation t = PassPointFit::Shift({0, 0, 51200, -25600, true});
    ASSERT_TRUE(TransformMap::TransformationMap(*Kmd, t));
    EXPECT_EQ(First(1), (TPoint{256000 + 51200, 256000 - 25600}));
    EXPECT_EQ(First(4), (TPoint{2560000 + 51200, -2560000 - 25600}));
    // Only the objects change: sketch, lists and settings stay.
    const WholeMapTest::TPicture after = Picture();
    EXPECT_EQ(after.Sketch, before.Sketch);
    EXPECT_EQ(after.Lists, before.Lists);
    EXPECT_EQ(after.Settings, before.Settings);
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(Bytes(), bytes);
}

TEST_F(TransformMapCommand, FlagsSurviveAndAnglesOfRotatableSymbolsTurn)
{
    TBaseSym rotatable{};
    rotatable.Flags = 1;
    TZelkObject o;
    o.Init(1000, otArea, 0, 1500);
    o.AddPoint({256000 | 0x01, 0 | 0x04});
    o.AddPoint({512000, 256000 | 0x02});
    // Two pairs: a quarter turn about the origin.
    TPassPoints p = Clicked({{-256000, 0, 0, -256000}, {256000, 0, 0, 256000}});
    TTransformation t;
    ASSERT_TRUE(p.Fit(t));
    TZelkObject a = o;
    ASSERT_TRUE(TransformMap::TransformCoords(a, &rotatable, t));
    EXPECT_EQ(a.Ang, 1500 + 900 - 3600);   // brought back into −1800..1800
    EXPECT_EQ(a.Poly[0], (TPoint{0 | 0x01, 256000 | 0x04}));
    EXPECT_EQ(a.Poly[1], (TPoint{-256000, 512000 | 0x02}));
    TZelkObject b = o;
    ASSERT_TRUE(TransformMap::TransformCoords(b, nullptr, t));   // not rotatable: angle kept
    EXPECT_EQ(b.Ang, 1500);
    // Three pairs: the angle follows the turned north direction.
    TPassPoints q = Clicked({{0, 0, 0, 0}, {256000, 0, 0, 256000}, {0, 256000, -256000, 0}});
    ASSERT_TRUE(q.Fit(t));
    TZelkObject c = o;
    c.Ang = 0;
    ASSERT_TRUE(TransformMap::TransformCoords(c, &rotatable, t));
    EXPECT_EQ(c.Ang, 900);
    EXPECT_EQ(c.Poly[0], (TPoint{0 | 0x01, 256000 | 0x04}));
    // A line keeps its angle whatever its symbol.
    TZelkObject line;
    line.Init(1000, otLine, 0, 100);
    line.AddPoint({0, 0});
    ASSERT_TRUE(TransformMap::TransformCoords(line, &rotatable, t));
    EXPECT_EQ(line.Ang, 100);
}

TEST_F(TransformMapCommand, ObjectsLeavingTheAreaAreDeletedCountedAndAskedAbout)
{
    const WholeMapTest::TPicture before = Picture();
    const TTransformation t = PassPointFit::Shift({0, 0, 49000000, 0, true});
    // The extent leaves the area: Cancel changes nothing.
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    EXPECT_FALSE(TransformMap::TransformationMap(*Kmd, t));
    EXPECT_EQ(Picture(), before);
    EXPECT_FALSE(Undo::CanUndo());
    ZelkTest::ResetBoxes();
    ZelkTest::QueueAnswers({Platform::IDOK, Platform::IDOK});
    EXPECT_TRUE(TransformMap::TransformationMap(*Kmd, t));
    EXPECT_EQ(Object(4), QStringLiteral("-"));   // 100 mm east of 1,900 mm: gone
    EXPECT_NE(Object(1), QStringLiteral("-"));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[1].Request.Text.contains(QStringLiteral(" objects lost during the transformation")));
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);
}

}
