// Trim and bleed marks on an A4 sheet given by ruler guides.
#include "LayoutFixture.h"

#include "document/View.h"
#include "print/LayoutMarks.h"
#include "render/GraphSys.h"

namespace {

using LayoutTest::TLayoutFixture;
using LayoutMarks::TBox;

// Describes an A4 sheet by four ruler guides, lets LayoutMarks read the box back from them and
// draw trim and bleed marks, and checks the lines that reach the map. Lines turns the newly
// appended objects into millimetres from the ruler origin, and Has looks for one of them. The
// global names of the mark rectangles are replaced by fixed texts during a test and put back
// before the base TearDown. Which actions are enabled for given guides and boxes is checked
// without a map.
class LayoutMarksFile : public TLayoutFixture {
protected:
    void SetUp() override {
        TLayoutFixture::SetUp();
        SavedNames = {s_TrimMarksRectangle, s_BleedMarksRectangle};
        s_TrimMarksRectangle = QStringLiteral("Trim marks ");
        s_BleedMarksRectangle = QStringLiteral("Bleed marks ");
        // An origin that isn't zero and differs in x and y makes a forgotten or swapped offset
        // show in the results.
        Kmd->View->RulerOrigin = TPoint{10 * 25600, 20 * 25600};
        // Guides at y = 0 and 297 mm, x = 0 and 210 mm from the origin.
        for (const auto& [h, mm] : {std::pair{true, 0}, {true, 297}, {false, 0}, {false, 210}}) {
            QString g;
            SetBoolField(g, QLatin1Char('h'), h);
            // A horizontal guide is placed by y and a vertical one by x: 297 mm gives (297 + 20) *
            // 25600 = 8115200, 210 mm gives (210 + 10) * 25600 = 5632000.
            SetIntField(g, QLatin1Char('c'), mm * 25600 + (h ? Kmd->View->RulerOrigin.y : Kmd->View->RulerOrigin.x));
            Kmd->View->RulerGuidesList.Add(g);
        }
    }
    void TearDown() override {
        std::tie(s_TrimMarksRectangle, s_BleedMarksRectangle) = SavedNames;
        TLayoutFixture::TearDown();
    }
    std::pair<QString, QString> SavedNames;
    // The mark lines appended from index first, in mm from the ruler origin.
    std::vector<LayoutMarks::TLine> Lines(uint32_t first) {
        std::vector<LayoutMarks::TLine> out;
        // nIndex is the last object's index and is included; callers take first as nIndex + 1
        // before adding marks, so the result is empty if nothing was added.
        for (uint32_t l = first; l <= Kmd->nIndex; ++l) {
            TZelkObject o;
            EXPECT_TRUE(Kmd->GetObject(l, o, false));
            EXPECT_EQ(o.Sym, symLayoutObject);
            EXPECT_EQ(o.LineWidth, 10);
            EXPECT_EQ(o.nItem, 2u);
            // Masking drops the low eight bits, which leaves steps of 256 units or 0.01 mm. Whole
            // millimetres come out exact: 4 mm on the map is 102400, and (102400 - 256000) / 25600
            // is -6.
            auto mm = [this](const TPoint& p) {
                return LayoutMarks::TPointMm{((p.x & -256) - Kmd->View->RulerOrigin.x) / 25600.0,
                                             ((p.y & -256) - Kmd->View->RulerOrigin.y) / 25600.0};
            };
            out.push_back({mm(o.Poly[0]), mm(o.Poly[1])});
        }
        return out;
    }
    // Compares exactly and with direction: a line stored from its other end doesn't match.
    static bool Has(const std::vector<LayoutMarks::TLine>& lines, double x1, double y1, double x2, double y2) {
        for (const auto& l : lines)
            if (l.first.X == x1 && l.first.Y == y1 && l.second.X == x2 && l.second.Y == y2)
                return true;
        return false;
    }
};

TEST_F(LayoutMarksFile, AnA4SheetFromTheGuides)
{
    const TBox sheet = LayoutMarks::RulerGuidesExtremes(*Kmd);
    // Top is the larger y, as y grows upwards.
    EXPECT_EQ(sheet.Top, 297);
    EXPECT_EQ(sheet.Bottom, 0);
    EXPECT_EQ(sheet.Left, 0);
    EXPECT_EQ(sheet.Right, 210);
    const uint32_t first = Kmd->nIndex + 1;
    const TCmyk black{0, 0, 0, 255};
    ASSERT_TRUE(LayoutMarks::AddTrimMarks(*Kmd, sheet, false, black));
    std::vector<LayoutMarks::TLine> lines = Lines(first);
    // Two marks at each of the four corners. They start 2 mm off the sheet and are 4 mm long: at
    // the left edge from -2 to -6, at the right from 212 to 216.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_TRUE(Has(lines, -2, 297, -6, 297));
    EXPECT_TRUE(Has(lines, 0, 299, 0, 303));
    EXPECT_TRUE(Has(lines, 212, 0, 216, 0));

    const TBox margins{3, 3, 3, 3};
    const TBox bleed = LayoutMarks::BleedBox(sheet, margins);
    EXPECT_EQ(bleed.Left, -3);
    EXPECT_EQ(bleed.Bottom, -3);
    EXPECT_EQ(bleed.Right, 213);
    EXPECT_EQ(bleed.Top, 300);
    const uint32_t second = Kmd->nIndex + 1;
    ASSERT_TRUE(LayoutMarks::AddBleedMarks(*Kmd, sheet, margins, true, black));
    lines = Lines(second);
    ASSERT_EQ(lines.size(), 8u);
    // Bleed marks start on the corner of the bleed box and run 4 mm inwards, here from x = -3 to
    // 1.
    EXPECT_TRUE(Has(lines, -3, 300, 1, 300));
    EXPECT_TRUE(Has(lines, 213, -3, 213, 1));
    ASSERT_TRUE(LayoutMarks::AddTrimMarks(*Kmd, sheet, true, black));

    // Rectangles 6 mm outside the sheet and 5 mm outside the bleed box, numbered.
    const TNumStringList& r = Kmd->PrintAndExportRectangleList;
    // Three calls, three rectangles. Numbers count for each name separately, so the bleed
    // rectangle is 1 although it comes second, and the next trim rectangle is 2.
    ASSERT_EQ(r.Count(), 3);
    const TPoint o = Kmd->View->RulerOrigin;
    EXPECT_EQ(GetFirstField(r.Strings(0)), s_TrimMarksRectangle + "1");
    EXPECT_EQ(GetIntField(r.Strings(0), 't', 0), 303 * 25600 + o.y);
    EXPECT_EQ(GetIntField(r.Strings(0), 'l', 0), -6 * 25600 + o.x);
    EXPECT_EQ(GetFirstField(r.Strings(1)), s_BleedMarksRectangle + "1");
    // The bleed box ends at 213 and -3, so 5 mm further out gives 218 and -8.
    EXPECT_EQ(GetIntField(r.Strings(1), 'r', 0), 218 * 25600 + o.x);
    EXPECT_EQ(GetIntField(r.Strings(1), 'b', 0), -8 * 25600 + o.y);
    EXPECT_EQ(GetFirstField(r.Strings(2)), s_TrimMarksRectangle + "2");
    // Every element is in the layout list.
    EXPECT_EQ(Kmd->Layout->ObjectsList.Count(), 24);
}

TEST(LayoutMarks, Enabling)
{
    const struct {
        int Guides;
        TBox Trim, Bleed;
        bool Get, AddTrim, AddBleed;
    } cases[] = {
        {4, {297, 0, 0, 210}, {3, 3, 3, 3}, true, true, true},
        {1, {297, 0, 0, 210}, {0, 0, 0, 0}, false, true, false},
        {2, {10, 10, 0, 210}, {3, 3, 3, 3}, true, false, false},
        {2, {10, 0, 5, 4}, {3, 3, 3, 3}, true, false, false},
        {0, {10, 0, 0, 4}, {0, 0, 1, 0}, false, true, true},
    };
    for (const auto& c : cases) {
        // Two guides are enough to read a box, one isn't. Trim needs Top above Bottom and Right
        // beyond Left: 10 to 10 and 5 to 4 both fail. Bleed needs such a box too, and at least one
        // margin that isn't 0.
        const LayoutMarks::TEnabling e = LayoutMarks::Enabling(c.Guides, c.Trim, c.Bleed);
        EXPECT_EQ(e.GetGuides, c.Get);
        EXPECT_EQ(e.Trim, c.AddTrim);
        EXPECT_EQ(e.Bleed, c.AddBleed);
    }
}

}
