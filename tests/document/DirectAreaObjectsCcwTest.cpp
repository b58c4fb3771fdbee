// Direct area objects counter-clockwise: the rings of the chosen areas as
// Shapely's orient(sign=1.0) gives them, hidden areas normalised and left
// hidden, deleted ones skipped, the refusals in plain words, one undo step
// and nothing selected afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/BuildingsFixture.h"
#include "document/DirectAreaObjectsCcw.h"
#include "languages/Strings.h"
#include "symbols/Symbols.h"

namespace {

using namespace ZelkTest;

// A clockwise square with a counter-clockwise hole.
std::vector<TPoint> Clockwise(double x, double y)
{
    // Each ring is closed by repeating its first point, so indices 0 to 4 are the outer ring and 5
    // to 9 the hole. The checks on p[0], p[1], p[5] and p[6] below rely on this layout.
    std::vector<TPoint> p = {P(x, y), P(x, y + 10), P(x + 10, y + 10), P(x + 10, y), P(x, y),
                             P(x + 2, y + 2), P(x + 4, y + 2), P(x + 4, y + 4), P(x + 2, y + 4), P(x + 2, y + 2)};
    // The flag lives in the y value of the hole's first vertex, so a raw comparison of coordinates
    // fails there unless Pure strips it first.
    p[5].y |= HoleFlag;
    return p;
}

class DirectAreaObjectsCcwTest : public TBuildingsFixture {
protected:
    void TearDown() override
    {
        // ActSym points into the symbol list, so it is dropped before the base class tears the map
        // down. The refusal test sets both fields, and Kmd may be null if the set-up failed.
        if (Kmd && Kmd->Symbols) {
            Kmd->Symbols->ActSym = nullptr;
            Kmd->Symbols->SymIndex = -1;
        }
        TBuildingsFixture::TearDown();
    }
    // A symbol of the type with the number.
    void AddSymbol(int otp, int32_t number)
    {
        PBaseSym s = NewSymbolRecord(otp);
        s->SymNum = number;
        Kmd->Symbols->SymList.Add(s);
        Kmd->BuildSymTable();
    }
};

TEST_F(DirectAreaObjectsCcwTest, RingsAreOrientedAsShapelyOrientsThem)
{
    const QJsonArray cases = Fixture()[QStringLiteral("orient")].toArray();
    // A missing key would give an empty array and every loop below would pass without checking
    // anything, so a minimum number of cases is demanded.
    ASSERT_GE(cases.size(), 10);
    struct TExpected {
        uint32_t Index;
        std::vector<TPoint> Rings;
        std::vector<uint32_t> HoleStarts;
    };
    // All areas go into one map and are turned by a single call. The index Add returns is
    // therefore kept with the expected rings until after that call.
    std::vector<TExpected> expected;
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        std::vector<TPoint> in, out;
        std::vector<uint32_t> holes;
        for (const QJsonValue& ring : c[QStringLiteral("rings")].toArray()) {
            std::vector<TPoint> r = RingOf(ring.toArray());
            // The first ring finds the vector empty and is the outer one. Each later ring is a
            // hole starting at the number of points so far: after an outer ring of 5 points the
            // first hole starts at 5.
            if (!in.empty()) {
                holes.push_back(uint32_t(in.size()));
                r[0].y |= HoleFlag;
            }
            in.insert(in.end(), r.begin(), r.end());
        }
        for (const QJsonValue& ring : c[QStringLiteral("oriented")].toArray()) {
            const std::vector<TPoint> r = RingOf(ring.toArray());
            out.insert(out.end(), r.begin(), r.end());
        }
        expected.push_back({Add(otArea, in), out, holes});
    }
    EXPECT_EQ(DirectAreaObjectsCcw::Direct(DirectAreaObjectsCcw::caAll), expected.size());
    for (const TExpected& e : expected) {
        EXPECT_EQ(PurePoints(e.Index), e.Rings) << "object " << e.Index;
        // Each hole keeps its flag on its first vertex, and nothing else has one.
        const TZelkObject o = Stored(e.Index);
        std::vector<uint32_t> flagged;
        for (uint32_t i = 0; i < o.nItem; ++i)
            if (o.IsHoleFlag(i))
                flagged.push_back(i);
        EXPECT_EQ(flagged, e.HoleStarts);
    }
}

TEST_F(DirectAreaObjectsCcwTest, TheChoiceDecidesWhichAreasTurn)
{
    AddSymbol(stAreaSym, 401000);
    AddSymbol(stAreaSym, 402000);
    AddSymbol(stLineSym, 501000);
    struct Case {
        const char* what;
        int32_t choice;
        std::vector<bool> turned;   // the four areas below
    };
    // The areas stand in the order a, b, hidden, d. Symbol 402000 is left unselected, so the
    // choice by symbols turns a and d but not b, while the choice by objects turns b alone.
    const std::vector<Case> cases = {
        {"all, hidden ones too", DirectAreaObjectsCcw::caAll, {true, true, true, true}},
        {"of the selected symbols", DirectAreaObjectsCcw::caSelectedSymbols, {true, false, false, true}},
        {"the selected ones", DirectAreaObjectsCcw::caSelectedObjects, {false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t a = Add(otArea, Clockwise(0, 0), 401000);
        const uint32_t b = Add(otArea, Clockwise(20, 0), 402000);
        const uint32_t hidden = Add(otArea, Clockwise(40, 0));
        const uint32_t d = Add(otArea, Clockwise(60, 0), 401000);
        const uint32_t gone = Add(otArea, Clockwise(80, 0), 401000);
        const uint32_t line = Add(otLine, {P(0, 0), P(0, 5)}, 501000);
        // The status is changed through the global MainObjectIndex: GetObjectIndex fills it and
        // SaveObjectIndex writes it back, so nothing may load another entry in between.
        ASSERT_TRUE(Kmd->GetObjectIndex(hidden, false));
        MainObjectIndex.Status = isHidden;
        ASSERT_TRUE(Kmd->SaveObjectIndex(hidden));
        Kmd->DeleteObject(gone);
        // In multi mode the flagged symbols are chosen: 401 and the line's.
        Kmd->Symbols->SymIndex = -1;
        for (int i = 0; i < Kmd->Symbols->SymList.Count(); ++i)
            Kmd->Symbols->SymList.GetSym(i)->Selected = Kmd->Symbols->SymList.GetSym(i)->SymNum != 402000;
        // The line is selected along with b to show that a selected object of another type does
        // not disturb the choice.
        Select({b, line});
        QString reason;
        ASSERT_TRUE(DirectAreaObjectsCcw::CanCarryOut(c.choice, reason));
        DirectAreaObjectsCcw::Direct(c.choice);
        const uint32_t areas[] = {a, b, hidden, d};
        for (size_t k = 0; k < 4; ++k) {
            const std::vector<TPoint> p = PurePoints(areas[k]);
            // The clockwise outer ring runs (0,0) → (0,10); turned, (0,0) → (10,0),
            // and its counter-clockwise hole (2,2) → (4,2) then runs (2,2) → (2,4).
            EXPECT_EQ(p[1].y == p[0].y, c.turned[k]) << "area " << k;
            EXPECT_EQ(p[6].x == p[5].x, c.turned[k]) << "hole of area " << k;
            // The vertex set stays.
            std::vector<TPoint> now = p, was = Clockwise(0, 0);
            // PurePoints gives the stored vertices without flags, so the expected ones lose theirs
            // too.
            for (TPoint& q : was)
                q = Pure(q);
            auto less = [](TPoint u, TPoint v) { return u.x != v.x ? u.x < v.x : u.y < v.y; };
            // The areas lie 20 mm apart in x. Area k is moved back by that much, for example 40 mm
            // for k = 2, to compare with the square at the origin.
            for (TPoint& q : now)
                q.x -= 20 * Mm * int32_t(k);
            // Turning a ring changes the order of its vertices, so both lists are sorted before
            // they are compared.
            std::sort(now.begin(), now.end(), less);
            std::sort(was.begin(), was.end(), less);
            EXPECT_EQ(now, was);
        }
        EXPECT_EQ(Kmd->Entry(hidden)->Status, isHidden);
        EXPECT_FALSE(Kmd->Entry(gone)->IsLive());
        EXPECT_EQ(SelectedObjectCount, 0u);
        // The next case adds its own six objects to the same map, so what is still live is deleted
        // first.
        for (const uint32_t l : Live())
            Kmd->DeleteObject(l);
    }
}

TEST_F(DirectAreaObjectsCcwTest, RefusalsSayWhatIsMissing)
{
    // With this in scope a message comes out as its key, so the expected reasons do not depend on
    // a language.
    TKeysAsTexts keys;
    AddSymbol(stLineSym, 501000);
    AddSymbol(stAreaSym, 401000);
    const uint32_t line = Add(otLine, {P(0, 0), P(0, 5)}, 501000);
    Select({line});
    QString reason;
    EXPECT_FALSE(DirectAreaObjectsCcw::CanCarryOut(DirectAreaObjectsCcw::caSelectedObjects, reason));
    EXPECT_EQ(reason, QStringLiteral("s_NoAreaObjectIsSelected"));
    // One symbol active (single mode): it must be an area symbol.
    Kmd->Symbols->SymIndex = 0;
    Kmd->Symbols->ActSym = Kmd->Symbols->SymList.GetSym(0);
    EXPECT_FALSE(DirectAreaObjectsCcw::CanCarryOut(DirectAreaObjectsCcw::caSelectedSymbols, reason));
    EXPECT_EQ(reason, QStringLiteral("s_NoAreaSymbolIsSelected"));
    Kmd->Symbols->SymIndex = 1;
    Kmd->Symbols->ActSym = Kmd->Symbols->SymList.GetSym(1);
    EXPECT_TRUE(DirectAreaObjectsCcw::CanCarryOut(DirectAreaObjectsCcw::caSelectedSymbols, reason));
    // The variable still held the last refusal, so success has to empty it.
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_TRUE(ShownBoxes().empty()) << "no internal-error report";
}

TEST_F(DirectAreaObjectsCcwTest, OneUndoStepGivesEveryRingBack)
{
    const uint32_t a = Add(otArea, Clockwise(0, 0));
    const uint32_t hidden = Add(otArea, Clockwise(20, 0));
    Add(otLine, {P(0, 0), P(0, 5)});
    ASSERT_TRUE(Kmd->GetObjectIndex(hidden, false));
    MainObjectIndex.Status = isHidden;
    ASSERT_TRUE(Kmd->SaveObjectIndex(hidden));
    // The steps recorded while the objects were set up are dropped. Only then does CanUndo
    // returning false after one MakeUndo prove that the whole command was a single step.
    Undo::ClearUndo();
    const std::vector<QByteArray> before = Bytes();
    // The hidden area counts and the line does not, which makes two.
    EXPECT_EQ(DirectAreaObjectsCcw::Direct(DirectAreaObjectsCcw::caAll), 2u);
    const std::vector<QByteArray> after = Bytes();
    EXPECT_NE(after, before);
    Undo::MakeUndo();
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(Undo::CanUndo());
    Undo::MakeRedo();
    EXPECT_EQ(Bytes(), after);
    EXPECT_NE(PurePoints(a)[1].y, Clockwise(0, 0)[1].y);
}

}
