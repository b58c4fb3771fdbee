// The course scheme's layout: where a click puts the insert position or which
// item it selects, the branch columns, the numbering, what each target draws.
#include <gtest/gtest.h>

#include "CsFixture.h"
#include "coords/Scale.h"
#include "course/CsBox.h"
#include "course/CsBoxScheme.h"
#include "document/MapSubsetWriter.h"
#include "document/ZelkObject.h"

namespace {

using namespace CsTest;

// Turns mouse clicks on the course scheme into CsBox state and drawing calls, and compares both
// with fixed string positions and pixels. Select makes one course current, Click stores a point
// and paints, and that paint resolves the point to a selection or an insert position. The
// recording scheme keeps texts, lines and fills in call order, while the export tests look at the
// same layout as map objects. Positions count from 1 in the tab-separated course string, and a
// selected item is given by the position behind it. The CsBox state outlives a test, so the
// fixture resets it before and after.
QString SchemeRows(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('|'), QLatin1Char('\t')); }

// Records what the scheme draws instead of painting it.
class TRecordingScheme : public CsBox::TCourseScheme {
public:
    struct TText {
        QPoint At;
        QString Text;
        QColor Color;
    };
    std::vector<TText> Texts;
    std::vector<std::vector<QPoint>> Lines;
    std::vector<std::pair<QRect, QColor>> Fills;

    // Matches x exactly and keeps the drawing order, which runs down a column. The tests use x 10
    // for the control numbers, 35 for the first column and 85 for the second.
    QStringList TextsAt(int x) const
    {
        QStringList out;
        for (const TText& t : Texts)
            if (t.At.x() == x)
                out << t.Text;
        return out;
    }
    // The first match in drawing order wins. In the leg variation both the label of leg 1 and the
    // finish read "1"; the label is drawn first, so it is the one found. The pointer leads into
    // Texts and may dangle once another text is recorded.
    const TText* Find(const QString& text) const
    {
        for (const TText& t : Texts)
            if (t.Text == text)
                return &t;
        return nullptr;
    }

protected:
    void PaintText(int32_t x, int32_t top, const QString& text, const QColor& color) override
    {
        Texts.push_back({QPoint(x, top), text, color});
    }
    void PaintLines(const std::vector<QPoint>& points, const QColor&) override { Lines.push_back(points); }
    void PaintFill(const QRect& rect, const QColor& color) override { Fills.emplace_back(rect, color); }
};

// b1-2 and b3 between c31 and f1: c31 in row 0, the fork at 14, c32 at 56 in
// the first column, c33 at 42 in the second (x 85), the finish at 84.
const char* const LegVariation = "A|c31|l|b1-2|c32|b3|c33|p|f1";

class CsBoxSchemeLayout : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        CsBox::ResetState();
        AddCourseSymbols();
        // These four controls and the finish 1 are the objects a course can refer to. A code
        // outside them, such as 99, has no object, which is what the colour test needs for a red
        // text.
        for (const char* code : {"31", "32", "33", "35"})
            AddCsObject(QStringLiteral("c"), QString::fromLatin1(code), 703000, Xy(10, 10));
        AddCsObject(QStringLiteral("f"), QStringLiteral("1"), 706000, Xy(20, 0));
        Load();
    }
    void TearDown() override
    {
        CsBox::ResetState();
        CsProject::TearDown();
    }
    void Select(const char* course)
    {
        // Clearing first makes the new course the only one, so index 0 is right even when a test
        // selects several in a loop. The CsBox state is not reset here: positions from the case
        // before stay until the next click.
        Cs->CourseList.Clear();
        AddCourse(SchemeRows(course));
        Cs->SelectedCourseIndex = 0;
    }
    // A mouse down at (x, y) and the paint that resolves it.
    CsBox::TSchemePaint Click(TRecordingScheme& scheme, int x, int y)
    {
        CsBox::SetClickPoint(x, y);
        return CsBox::PaintCourseScheme(scheme, 100, 200);
    }
};

TEST_F(CsBoxSchemeLayout, ACourseChangePutsTheInsertPositionAtTheEnd)
{
    struct Case {
        const char* what;
        const char* course;
        int x;
        int32_t pos;
    };
    // In A|c31|f1 the f stands at 7 and the string ends before 9. A click at y 32000 stops in
    // front of the finish when x is 32000 or 100, but goes behind it at x 35, the finish's own
    // column.
    const Case cases[] = {
        {"behind the last control", "A|c31|c32", 32000, 10},
        {"in front of the finish", "A|c31|f1", 32000, 7},
        {"in front of the last item of a 3-leg relay", "R|Ys|L3|c31|c32", 32000, 13},
        {"the course buttons' click: behind the finish too", "A|c31|f1", 35, 9},
        {"below a finish outside its column", "A|c31|f1", 100, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.course);
        // 0 is no place in any of these courses, so a click that left the position alone would
        // fail the checks below.
        CsBox::InsertPos = 0;
        TRecordingScheme scheme;
        const CsBox::TSchemePaint paint = Click(scheme, c.x, 32000);
        EXPECT_TRUE(paint.InsertBar);
        EXPECT_EQ(CsBox::InsertPos, c.pos);
        EXPECT_EQ(CsBox::LastInsertPos, c.pos);
        EXPECT_EQ(CsBox::SelectedItemPos, -1);
        EXPECT_FALSE(CsBox::IsClickPending);
    }
}

TEST_F(CsBoxSchemeLayout, ClicksOnALegVariation)
{
    struct Case {
        const char* what;
        int x, y;
        int32_t selected, insertPos;
        const char* legs;
    };
    // Rows are 14 px high. c32's row starts at 56, so y 63 hits its middle and selects it, while y
    // 68 near the lower edge gives the place behind it. Both yield 18, the letter of b3, because a
    // selection is stored as the position behind the item. The fork and join bands stand for the
    // whole variation and yield 27, the f behind p.
    const Case cases[] = {
        {"c31", 35, 7, 7, 7, "1"},
        {"c32 in the first column", 35, 63, 18, 18, "1-2"},
        {"c33 50 px to the right", 85, 49, 25, 25, "1"},
        {"the fork band", 60, 21, 27, 27, "1"},
        {"the join band", 60, 77, 27, 27, "1"},
        {"below c32 inside its branch", 35, 68, -1, 18, "1-2"},
        {"below c33 inside its branch", 85, 58, -1, 25, "3"},
        {"between the columns", 60, 52, -1, 14, "1-2"},
        {"below the finish", 35, 300, -1, 29, "1"},
    };
    Select(LegVariation);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRecordingScheme scheme;
        const CsBox::TSchemePaint paint = Click(scheme, c.x, c.y);
        EXPECT_EQ(CsBox::SelectedItemPos, c.selected);
        EXPECT_EQ(CsBox::InsertPos, c.insertPos);
        // A click gives either a selected item or an insert bar, never both.
        EXPECT_EQ(paint.InsertBar, c.selected < 0);
        if (c.selected < 0) {
            EXPECT_EQ(CsBox::InsertLegs, QString::fromLatin1(c.legs));
        }
    }
}

TEST_F(CsBoxSchemeLayout, BranchColumnsLabelsAndConnectors)
{
    Select(LegVariation);
    TRecordingScheme scheme;
    const CsBox::TSchemePaint paint = Click(scheme, 35, 300);
    // The first column lists two labels and takes 50 px.
    EXPECT_EQ(scheme.TextsAt(35), (QStringList{"31", "1", "2", "32", "1"}));
    EXPECT_EQ(scheme.TextsAt(85), (QStringList{"3", "33"}));
    ASSERT_NE(scheme.Find(QStringLiteral("32")), nullptr);
    // A text starts 1 px below the top of its row: c32 has its row at 56 and its text at 57. The
    // label of leg 1 has its row at 28, directly below the fork row.
    EXPECT_EQ(scheme.Find(QStringLiteral("32"))->At, QPoint(35, 57));
    EXPECT_EQ(scheme.Find(QStringLiteral("33"))->At, QPoint(85, 43));
    EXPECT_EQ(scheme.Find(QStringLiteral("1"))->At, QPoint(35, 29));
    // Each of the two branches has a fork line and a join line; indexes 2 and 3 are those of the
    // second column. The fork line crosses at 21, the middle of the row at 14, and ends at 27,
    // just above the label row. The join line crosses at 77, the middle of the row at 70, and ends
    // just above the finish.
    ASSERT_EQ(scheme.Lines.size(), 4u);
    EXPECT_EQ(scheme.Lines[2], (std::vector<QPoint>{{35, 16}, {35, 21}, {85, 21}, {85, 27}}));
    EXPECT_EQ(scheme.Lines[3], (std::vector<QPoint>{{85, 58}, {85, 77}, {35, 77}, {35, 83}}));
    EXPECT_EQ(paint.Width, 125);
    EXPECT_EQ(paint.Height, 200);
}

TEST_F(CsBoxSchemeLayout, BranchesNumberFromTheSameControlNumber)
{
    // c33 and c35 number 2 and 3 like c32 in the first branch; c31 after the
    // variation goes on from the highest, 4.
    Select("A|c31|l|b1|c32|b2|c33|c35|p|c31");
    TRecordingScheme scheme;
    Click(scheme, 35, 300);
    EXPECT_EQ(scheme.TextsAt(10), (QStringList{"1.", "2.", "4."}));
    // The counter stands at the next number to give, one above the 4 of the last control.
    EXPECT_EQ(scheme.V.MaxCounter, 5);
}

TEST_F(CsBoxSchemeLayout, ColoursOfHighlightAndMissingCodes)
{
    Select("A|c31|c99|k");
    for (bool focused : {true, false}) {
        SCOPED_TRACE(focused);
        TRecordingScheme scheme;
        scheme.Focused = focused;
        scheme.HighlightColor = QColor(1, 2, 3);
        Click(scheme, 35, 7);
        // A selected item gets the highlight and no insert bar, hence the single fill. Focus
        // changes the highlight and the text on it, but neither the red of a missing code nor the
        // colour of the number.
        ASSERT_EQ(scheme.Fills.size(), 1u);
        EXPECT_EQ(scheme.Fills[0].first, QRect(23, 2, 25, 12));
        EXPECT_EQ(scheme.Fills[0].second, focused ? QColor(1, 2, 3) : QColor(221, 221, 221));
        EXPECT_EQ(scheme.Find(QStringLiteral("31"))->Color, focused ? QColor(Qt::white) : QColor(Qt::black));
        EXPECT_EQ(scheme.Find(QStringLiteral("99"))->Color, QColor(Qt::red));
        EXPECT_EQ(scheme.Find(QStringLiteral("1."))->Color, QColor(255, 0, 255));
        // The crossing point's two polylines.
        EXPECT_EQ(scheme.Lines.size(), 2u);
    }
}

TEST_F(CsBoxSchemeLayout, AnEmptyCourseDrawsNoRow)
{
    Select("A");
    TRecordingScheme scheme;
    const CsBox::TSchemePaint paint = Click(scheme, 32000, 32000);
    EXPECT_TRUE(scheme.Texts.empty());
    // With no item to select, the one fill is the insert bar. The string "A" has one character, so
    // the insert position is 2, right behind it.
    ASSERT_EQ(scheme.Fills.size(), 1u);
    EXPECT_EQ(scheme.Fills[0].first, QRect(23, 0, 24, 2));
    EXPECT_EQ(scheme.Fills[0].second, QColor(0, 0, 255));
    EXPECT_EQ(CsBox::InsertPos, 2);
    EXPECT_EQ(paint.Leg, 1);

    Cs->SelectedCourseIndex = -1;
    CsBox::IsClickPending = true;
    EXPECT_FALSE(CsBox::PaintCourseScheme(scheme, 100, 100).HasCourse);
}

TEST_F(CsBoxSchemeLayout, AMouseDownResolvesAsThePaintWould)
{
    Select("A|c31|l|b1-2|c32|l|b1|c33|b2|c35|p|b3|k|c33|p|r2|v|c31|v|c32|q|f1");
    struct TResult {
        int32_t InsertPos, SelectedItemPos, LegCount;
        QString Legs;
        bool operator==(const TResult&) const = default;
    };
    auto now = [] { return TResult{CsBox::InsertPos, CsBox::SelectedItemPos, CsBox::InsertLegCount, CsBox::InsertLegs}; };
    // 90 heights from -10 to 257 by 10 columns make 900 points, including ones above the first row
    // and beside the columns. The state is not reset between them, so a result must not depend on
    // the point before.
    for (int y = -10; y < 260; y += 3)
        for (int x : {0, 30, 35, 47, 60, 85, 99, 110, 140, 200}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(x).arg(y).toStdString());
            CsBox::ClickPoint = QPoint(x, y);
            CsBox::IsClickPending = true;
            CsBox::ResolvePendingClick();
            const TResult resolved = now();
            // The paint after it keeps the place and the selection (the legs
            // follow the final place, as on every later paint).
            TRecordingScheme scheme;
            CsBox::PaintCourseScheme(scheme, 100, 100);
            EXPECT_EQ(CsBox::InsertPos, resolved.InsertPos);
            EXPECT_EQ(CsBox::SelectedItemPos, resolved.SelectedItemPos);
            TRecordingScheme painted;
            const CsBox::TSchemePaint paint = Click(painted, x, y);
            // The fresh click must match in all four values, legs included, whereas the paint
            // above is held only to the place and the selection.
            EXPECT_EQ(now(), resolved);
            EXPECT_EQ(paint.InsertBar, resolved.SelectedItemPos < 0);
        }
}

TEST_F(CsBoxSchemeLayout, TheMapTargetWritesCodesLabelsAndConnectors)
{
    std::vector<TZelkObject> written;
    CsBox::DrawCourseSchemeForExport(SchemeRows("A|c31|l|b1-2|c32|b3|k|c33|p|f1"), [&](TZelkObject& o) { written.push_back(o); });
    QStringList codes, labels;
    int connectors = 0;
    for (const TZelkObject& o : written) {
        if (o.Sym == CsBox::SchemeCodeSym)
            codes << o.Text;
        else if (o.Sym == CsBox::SchemeLegLabelSym)
            labels << o.Text;
        else if (o.Sym == CsBox::SchemeConnectorSym && o.Otp == otLine && o.nItem == 4)
            ++connectors;
        else
            ADD_FAILURE() << "symbol " << o.Sym;
    }
    EXPECT_EQ(codes, (QStringList{"31", "32", "33", "1"}));
    EXPECT_EQ(labels, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(connectors, 4);
    // 0.25 mm a pixel, y downwards on the screen upwards on the map: the
    // first code's anchor at (0, 1 px).
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0].Poly[0].x & CoordinateMask, 0);
    EXPECT_EQ(written[0].Poly[0].y & CoordinateMask, Mm2Zelk(-0.25) & CoordinateMask);
    EXPECT_EQ(CsBox::InsertLegs, QStringLiteral("1"));
}

TEST_F(CsBoxSchemeLayout, SchemeObjectsAreReadBackFromTheFile)
{
    const QString target = Folder.File(QStringLiteral("scheme.kmd"));
    ASSERT_TRUE(MapSubsetWriter::CreateSubsetFile(target, target, 0));
    // Called without a callback, the drawing goes into the subset file created above. The file is
    // read back only after the strings and symbols are saved and it is closed.
    CsBox::DrawCourseSchemeForExport(SchemeRows("A|c31|l|b1|c32|b2|c33|p|f1"));
    ASSERT_TRUE(MapSubsetWriter::SaveSubsetParameterStrings(true, true));
    ASSERT_TRUE(MapSubsetWriter::SaveSubsetSymbols(true, false));
    ASSERT_TRUE(MapSubsetWriter::CloseSubsetFile());

    TKmd* back = nullptr;
    ASSERT_TRUE(OpenKmd(target, target, false, false, back, true));
    QStringList texts;
    std::vector<TPoint> firstPoints;
    int lines = 0;
    TZelkObject obj;
    // Object indexes start at 1 and include nIndex itself.
    for (uint32_t l = 1; l <= back->nIndex; ++l) {
        ASSERT_TRUE(back->GetObject(l, obj, false));
        if (obj.Otp == otLine) {
            EXPECT_EQ(obj.Sym, CsBox::SchemeConnectorSym);
            EXPECT_EQ(obj.nItem, 4u);
            ++lines;
        } else {
            texts << QString::number(obj.Sym) + QLatin1Char(' ') + obj.Text;
        }
        firstPoints.push_back(TPoint{obj.Poly[0].x & CoordinateMask, obj.Poly[0].y & CoordinateMask});
    }
    ReleaseMap(back);
    // Makes the project's own map current again, so that the fixture ends with the map it started
    // with.
    SetCurrentKmd(Kmd);
    EXPECT_EQ(texts, (QStringList{"12000004 31", "12000005 1", "12000004 32", "12000005 2", "12000004 33",
                                  "12000004 1"}));
    EXPECT_EQ(lines, 4);
    // The finish row 70 px below the top, its text 1 px lower, 0.25 mm a pixel.
    ASSERT_FALSE(firstPoints.empty());
    EXPECT_EQ(firstPoints.back().y, Mm2Zelk(-71 * 0.25) & CoordinateMask);
}

TEST_F(CsBoxSchemeLayout, ScaledPixelsRoundToTheNearest)
{
    struct Case {
        int32_t n, ppi, scaled;
    };
    // Halves round away from zero: 35 at 144 ppi is 52.5 and becomes 53, and -5 is -7.5 and
    // becomes -8.
    const Case cases[] = {{35, 96, 35}, {35, 144, 53}, {23, 144, 35}, {1, 144, 2}, {-5, 144, -8}, {12, 120, 15}};
    for (const Case& c : cases)
        EXPECT_EQ(CsBox::MulDiv(c.n, c.ppi, 96), c.scaled) << c.n << " at " << c.ppi;
    EXPECT_EQ(CsBox::MakeLegLabels(3), QStringLiteral("1-2-3"));
    // A count of zero still gives one leg, so a label is never empty here.
    EXPECT_EQ(CsBox::MakeLegLabels(0), QStringLiteral("1"));
    EXPECT_EQ(CsBox::CountBranchLegs(QStringLiteral("1-2")), 2);
}

}
