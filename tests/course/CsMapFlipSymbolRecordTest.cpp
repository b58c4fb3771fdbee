// The map-flip symbol: the shipped record laid out as the pictogram's
// table, added once, in the description colour of the document and after
// symbol 15.004.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "course/CsFixture.h"
#include "course/CsMapFlipSymbol.h"
#include "course/CsMapFlipSymbolRecord.h"
#include "symbols/Colors.h"
#include "symbols/SymBox.h"

using namespace CsTest;
using ZelkTest::Hundredths;

namespace {

// The record the program ships.
QByteArray MapFlipRecord() { return QByteArray::fromBase64(CsMapFlipSymbolRecord::MapFlipSymbolBase64.toLatin1()); }

// MapFlipSymbolBase64 is shared by the whole program and some tests overwrite it, so it is saved
// before Install and put back after Uninstall.
class CsMapFlipTest : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        Saved = CsMapFlipSymbolRecord::MapFlipSymbolBase64;
        CsMapFlipSymbolRecord::Install();
        Kmd->ColorList.Clear();
        // Colour 56 is left out on purpose of the check that it gets added. Colour 54 stands at
        // index 1 with others behind it, so an insertion after it differs from an append.
        for (int n : {1, 54, 12, 70})
            Kmd->ColorList.Add(MakeColorString(QStringLiteral("c%1").arg(n), n, 0, 0, 0, 100, false, 100));
        // Symbol 15005 follows 15004, so a new symbol that was merely appended would land one
        // place too far back.
        AddSymbol(stPointSym, 15004, 2);
        AddSymbol(stPointSym, 15005, 2);
    }
    void TearDown() override
    {
        CsMapFlipSymbolRecord::Uninstall();
        CsMapFlipSymbolRecord::MapFlipSymbolBase64 = Saved;
        CsProject::TearDown();
    }
    int IndexOf(int32_t number) const { return Kmd->Symbols->SymList.GetSymbolIndexBySymbolNumber(number); }
    QString Saved;
};

TEST_F(CsMapFlipTest, ShippedRecordIsThePictogramOfTheTable)
{
    const QByteArray record = MapFlipRecord();
    ASSERT_EQ(record.size(), 1112);
    PBaseSym sm = AllocSym(int32_t(record.size()));
    std::memcpy(sm, record.constData(), size_t(record.size()));
    EXPECT_TRUE(Symbols::CheckSymbol(sm));
    const auto* p = static_cast<const TPointSym*>(sm);
    EXPECT_EQ(p->Size, 1112);
    EXPECT_EQ(p->SymNum, 15006);
    EXPECT_EQ(p->Otp, stPointSym);
    EXPECT_EQ(p->GetDescription(), QStringLiteral("Map Flip"));
    EXPECT_EQ(p->nColors, 1);
    EXPECT_EQ(p->Colors[0], 56);
    EXPECT_EQ(p->Extent, 665);
    // The size counts units of 8 bytes: 5 + 3 + 25 = 33 points, plus two units for the header of
    // each of the three elements, make 39.
    EXPECT_EQ(p->DataSize, 39);
    // A frame of about 8.3 by 4.0 mm, a head of 3 points, a shaft of 25 whose
    // curves each have two control points; all in colour 56.
    struct Want { int16_t type, width, points; };
    const Want want[] = {{seLine, 21, 5}, {seArea, 0, 3}, {seArea, 0, 25}};
    int at = PointEltStart, found = 0;
    for (const Want& w : want) {
        SCOPED_TRACE(found);
        TSymElt e;
        std::memcpy(&e, record.constData() + at, sizeof e);
        EXPECT_EQ(e.stType, w.type);
        EXPECT_EQ(e.stColor, 56);
        EXPECT_EQ(e.stLineWidth, w.width);
        ASSERT_EQ(e.stnPoly, w.points);
        std::vector<TPoint> q(size_t(e.stnPoly));
        std::memcpy(q.data(), record.constData() + at + sizeof e, 8 * q.size());
        int32_t left = INT32_MAX, right = INT32_MIN, bottom = INT32_MAX, top = INT32_MIN;
        double reach = 0;
        for (size_t i = 0; i < q.size(); ++i) {
            // The low 8 bits of a coordinate hold flags, so the shift leaves the value in
            // hundredths of a millimetre: 830 is 8.3 mm.
            const int32_t x = q[i].x >> 8, y = q[i].y >> 8;
            left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
            // A curve is stored as first control point, second control point and plain end point.
            // The assertion keeps the two lookups ahead inside the vector.
            if ((q[i].x & Bez1Flag) != 0) {
                ASSERT_LT(i + 2, q.size());
                EXPECT_EQ(q[i + 1].x & FlagByteMask, Bez2Flag);
                EXPECT_EQ(q[i + 2].x & FlagByteMask, 0);
            } else if ((q[i].x & FlagByteMask) == 0) {
                // Only points without flags count for the reach, since control points may lie off
                // the drawn curve.
                reach = std::max(reach, std::hypot(double(x), double(y)));
            }
        }
        if (w.type == seLine) {
            EXPECT_EQ(q.front(), q.back());
            EXPECT_NEAR(right - left, 830, 10);
            EXPECT_NEAR(top - bottom, 400, 10);
        }
        if (w.points == 25) {
            EXPECT_NEAR(reach, 664, 1);
        }
        // Units covers the header and the points, so this steps to the next element. Ending at
        // exactly 1112 shows that no bytes are left over.
        at += 8 * e.Units();
        ++found;
    }
    EXPECT_EQ(at, 1112);
    // The icon shows the drawing: neither empty nor one colour.
    const uint8_t* icon = p->IconBits;
    EXPECT_NE(std::count(icon, icon + 484, icon[0]), 484);
    FreeSym(sm);
}

TEST_F(CsMapFlipTest, TakesTheColourOfSymbol101)
{
    AddSymbol(stPointSym, 101, 2, 0, {{seDot, 12, 0, 100, Hundredths({{0, 0}})}});
    int refreshed = 0;
    // The hook is put back before the first assertion that can leave the test, because the lambda
    // refers to the local counter and must not outlive it.
    const auto savedRefresh = SymBox::RefreshSymbolBoxHook;
    SymBox::RefreshSymbolBoxHook = [&] { ++refreshed; };
    const bool added1 = CsMapFlipSymbol::AddSymbol();
    SymBox::RefreshSymbolBoxHook = savedRefresh;
    ASSERT_TRUE(added1);
    // The box shows the new symbol at once.
    EXPECT_EQ(refreshed, 1);
    const TBaseSym* added = Kmd->Symbols->FindSymbol(15006);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetDescription(), QStringLiteral("Map Flip"));
    EXPECT_EQ(added->nColors, 1);
    // The symbol ships in colour 56 but takes colour 12 from symbol 101, so colour 56 is not added
    // to the list.
    EXPECT_EQ(added->Colors[0], 12);
    EXPECT_LT(Kmd->Colors->GetColorIndex(56), 0);
    EXPECT_EQ(IndexOf(15006), IndexOf(15004) + 1);
    // A second call adds nothing.
    const int count = Kmd->Symbols->SymList.Count();
    EXPECT_FALSE(CsMapFlipSymbol::AddSymbol());
    EXPECT_EQ(Kmd->Symbols->SymList.Count(), count);
}

TEST_F(CsMapFlipTest, WithoutSymbol101Colour56FollowsColour54)
{
    // The four colours become five. Colour 54 is at index 1, so 56 is expected at index 2.
    ASSERT_TRUE(CsMapFlipSymbol::AddSymbol());
    ASSERT_EQ(Kmd->ColorList.Count(), 5);
    EXPECT_EQ(Kmd->Colors->GetColorIndex(56), Kmd->Colors->GetColorIndex(54) + 1);
    EXPECT_EQ(Kmd->ColorList.Strings(2), CsMapFlipSymbolRecord::MapFlipColorString);
    EXPECT_EQ(Kmd->Symbols->FindSymbol(15006)->Colors[0], 56);
}

TEST_F(CsMapFlipTest, NoRecordNoSymbol)
{
    // Decoding does not fail on bad text: "AAAA" gives three zero bytes, and characters outside
    // the alphabet are skipped. The refusal must therefore come from checking the decoded bytes.
    for (const char* text : {"", "AAAA", "not base64 at all"}) {
        SCOPED_TRACE(text);
        CsMapFlipSymbolRecord::MapFlipSymbolBase64 = QString::fromLatin1(text);
        EXPECT_FALSE(CsMapFlipSymbol::AddSymbol());
        EXPECT_FALSE(Kmd->SymbolExists(15006));
    }
    // A record that claims more bytes than it has is refused.
    QByteArray cut = MapFlipRecord();
    // Leaves 1104 bytes while the size field inside still says 1112.
    cut.chop(8);
    CsMapFlipSymbolRecord::MapFlipSymbolBase64 = QString::fromLatin1(cut.toBase64());
    EXPECT_FALSE(CsMapFlipSymbol::AddSymbol());
    // Still the four colours of SetUp, so a refused record leaves no colour behind either.
    EXPECT_EQ(Kmd->ColorList.Count(), 4);
}

}
