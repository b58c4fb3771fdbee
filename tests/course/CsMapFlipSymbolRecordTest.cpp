// The map-flip symbol: a record laid out as the pictogram's table, built by
// our own symbol writer, added once, in the description colour of the
// document and after symbol 15.004.
#include <gtest/gtest.h>

#include <cstring>

#include "course/CsFixture.h"
#include "course/CsMapFlipSymbol.h"
#include "course/CsMapFlipSymbolRecord.h"
#include "symbols/Colors.h"

using namespace CsTest;
using ZelkTest::Hundredths;

namespace {

// Point symbol 15.006 "Map Flip" in colour 56: a closed frame of 5 points,
// an arrow head of 3, a curved shaft of 25 with Bezier control points.
QByteArray MapFlipRecord()
{
    ZelkTest::TSymbolRecordBuilder b(stPointSym, 15006);
    TPointSym& p = b.As<TPointSym>();
    p.SetDescription(QStringLiteral("Map Flip"));
    p.nColors = 1;
    p.Colors[0] = 56;
    p.Extent = 665;
    b.Add({seLine, 56, 21, 0, Hundredths({{-415, -200}, {415, -200}, {415, 200}, {-415, 200}, {-415, -200}})});
    b.Add({seArea, 56, 0, 0, Hundredths({{250, 100}, {400, 0}, {250, -100}})});
    std::vector<TPoint> shaft;
    for (int i = 0; i < 25; ++i) {
        TPoint q = Hundredths({{250 + 17 * i, (i % 12) * 10 - 60}})[0];
        if (i % 3 == 1 && i + 2 < 25)
            q.x |= 1;   // a curve's first control point
        shaft.push_back(q);
    }
    shaft.back() = Hundredths({{664, 0}})[0];
    b.Add({seArea, 56, 0, 0, shaft});
    const std::vector<uint8_t>& bytes = b.Finish();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

class CsMapFlipTest : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        Saved = CsMapFlipSymbolRecord::MapFlipSymbolBase64;
        CsMapFlipSymbolRecord::MapFlipSymbolBase64 = QString::fromLatin1(MapFlipRecord().toBase64());
        CsMapFlipSymbolRecord::Install();
        Kmd->ColorList.Clear();
        for (int n : {1, 54, 12, 70})
            Kmd->ColorList.Add(MakeColorString(QStringLiteral("c%1").arg(n), n, 0, 0, 0, 100, false, 100));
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

TEST_F(CsMapFlipTest, RecordOfTheTablePassesTheSymbolChecks)
{
    const QByteArray record = MapFlipRecord();
    EXPECT_EQ(record.size(), 1112);
    PBaseSym sm = AllocSym(int32_t(record.size()));
    std::memcpy(sm, record.constData(), size_t(record.size()));
    EXPECT_TRUE(Symbols::CheckSymbol(sm));
    EXPECT_EQ(sm->Size, 1112);
    EXPECT_EQ(sm->nColors, 1);
    EXPECT_EQ(sm->Colors[0], 56);
    EXPECT_EQ(static_cast<TPointSym*>(sm)->DataSize, 39);
    FreeSym(sm);
}

TEST_F(CsMapFlipTest, TakesTheColourOfSymbol101)
{
    AddSymbol(stPointSym, 101, 2, 0, {{seDot, 12, 0, 100, Hundredths({{0, 0}})}});
    ASSERT_TRUE(CsMapFlipSymbol::AddSymbol());
    const TBaseSym* added = Kmd->Symbols->FindSymbol(15006);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetDescription(), QStringLiteral("Map Flip"));
    EXPECT_EQ(added->nColors, 1);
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
    ASSERT_TRUE(CsMapFlipSymbol::AddSymbol());
    ASSERT_EQ(Kmd->ColorList.Count(), 5);
    EXPECT_EQ(Kmd->Colors->GetColorIndex(56), Kmd->Colors->GetColorIndex(54) + 1);
    EXPECT_EQ(Kmd->ColorList.Strings(2), CsMapFlipSymbolRecord::MapFlipColorString);
    EXPECT_EQ(Kmd->Symbols->FindSymbol(15006)->Colors[0], 56);
}

TEST_F(CsMapFlipTest, NoRecordNoSymbol)
{
    for (const char* text : {"", "AAAA", "not base64 at all"}) {
        SCOPED_TRACE(text);
        CsMapFlipSymbolRecord::MapFlipSymbolBase64 = QString::fromLatin1(text);
        EXPECT_FALSE(CsMapFlipSymbol::AddSymbol());
        EXPECT_FALSE(Kmd->SymbolExists(15006));
    }
    // A record that claims more bytes than it has is refused.
    QByteArray cut = MapFlipRecord();
    cut.chop(8);
    CsMapFlipSymbolRecord::MapFlipSymbolBase64 = QString::fromLatin1(cut.toBase64());
    EXPECT_FALSE(CsMapFlipSymbol::AddSymbol());
    EXPECT_EQ(Kmd->ColorList.Count(), 4);
}

}
