/*
 * Checks the rules behind the box for editing course objects, first on plain strings and then on a
 * real project. The string tests take a tab-separated row or a cell text and compare what comes
 * out: which editors are shown, how column F is split and joined, and how class names are broken
 * into lines. The project test loads the object list, changes rows through it and reads the result
 * back from the document, since a change has to reach both.
 */
#include "course/CsBoxObject.h"

#include "course/CsFixture.h"

using namespace CsTest;
using namespace CsBoxObject;

namespace {

// Writes the tabs of a row as bars, so "k|Yc|a31" stands for three fields.
QString ObjectRows(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('|'), QStringLiteral("\t")); }

// The letter after Y decides. A description sheet, Yd, shows just the type and position, without
// classes. A row with no Y field, like the last one, still shows the classes but does not have
// them filled.
TEST(CsBoxObjectRules, EditorsFollowTheTypeLetter)
{
    struct Case {
        const char* s;
        bool description, grid, funnel, typeAndPosition, classes, filled, textBlock;
    };
    const Case cases[] = {
        {"k|Yc|a31", true, true, false, false, true, true, false},
        {"k|Ys|aS1", true, true, false, false, true, true, false},
        {"k|Ym|aM1", true, false, true, false, true, true, false},
        {"k|Yf|aF1", false, false, false, false, true, true, false},
        {"k|Yd|aD1", false, false, false, true, false, false, false},
        {"k|Yt|aT1", false, false, false, false, true, false, true},
        {"k|Yn|aN1", false, false, false, false, true, false, false},
        {"k|a7", false, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        const TPanelView v = PanelViewOf(ObjectRows(c.s));
        EXPECT_EQ(v.Description, c.description);
        EXPECT_EQ(v.Grid, c.grid);
        EXPECT_EQ(v.Funnel, c.funnel);
        EXPECT_EQ(v.TypeAndPosition, c.typeAndPosition);
        EXPECT_EQ(v.Classes, c.classes);
        EXPECT_EQ(v.ClassesFilled, c.filled);
        EXPECT_EQ(v.TextBlock, c.textBlock);
    }
}

// A slash marks a slope and a semicolon two separate values, while "2x3" has neither and stays
// whole in the first part.
TEST(CsBoxObjectRules, ColumnFTextSplitsAndJoinsByItsSeparator)
{
    struct Split {
        const char* text;
        const char *first, *second;
        bool slope;
    };
    for (const Split& c : {Split{"2x3", "2x3", "", false}, Split{"1.5/3", "1.5", "3", true},
                           Split{"2;4", "2", "4", false}, Split{"", "", "", false}}) {
        SCOPED_TRACE(c.text);
        const TDimensions d = SplitColumnF(QString::fromLatin1(c.text));
        EXPECT_EQ(d.First, QString::fromLatin1(c.first));
        EXPECT_EQ(d.Second, QString::fromLatin1(c.second));
        EXPECT_EQ(d.Slope, c.slope);
    }
    struct Join {
        const char *first, *second;
        bool slope;
        const char* text;
    };
    // Spaces around the parts are removed. An empty first part keeps the slash of a slope, giving
    // "/3", so that the slope isn't lost. Without a slope the second part stands alone, as "4"
    // with no semicolon.
    for (const Join& c : {Join{" 2 ", " 3", true, "2/3"}, Join{"", "3", true, "/3"}, Join{"", " 4", false, "4"},
                          Join{"2", "4", false, "2;4"}, Join{"2x3 ", "", false, "2x3"}, Join{" ", "", false, ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColumnFText({QString::fromLatin1(c.first), QString::fromLatin1(c.second), c.slope}),
                  QString::fromLatin1(c.text));
    }
}

TEST(CsBoxObjectRules, ChosenSymbolsAndDimensionsReplaceTheirFields)
{
    QString s = ObjectRows("k|Yc|a31|d1.001|f10.001|s2");
    // The old field is removed and the new one goes to the end of the row, so d2.005 comes after
    // s2. A symbol of 0 only removes.
    SetColumnSymbol(s, 3, 2005);
    EXPECT_EQ(s, ObjectRows("k|Yc|a31|f10.001|s2|d2.005"));
    SetColumnSymbol(s, 3, 0);
    EXPECT_EQ(s, ObjectRows("k|Yc|a31|f10.001|s2"));
    // Column F holds either a symbol in f or dimensions in s. Setting one removes the other, here
    // and in the next step.
    SetColumnFDimensions(s, {QStringLiteral("1.5"), QStringLiteral("3"), true});
    EXPECT_EQ(s, ObjectRows("k|Yc|a31|s1.5/3"));
    SetColumnSymbol(s, ColumnF, 10002);
    EXPECT_EQ(s, ObjectRows("k|Yc|a31|f10.002"));
    // Empty dimensions still leave an s field with no text.
    SetColumnFDimensions(s, {});
    EXPECT_EQ(s, ObjectRows("k|Yc|a31|s"));
    // Eight symbols fit in a row of the chooser, and a ninth starts another.
    EXPECT_EQ(ChooserRows(0), 0);
    EXPECT_EQ(ChooserRows(8), 1);
    EXPECT_EQ(ChooserRows(9), 2);
}

// A line is closed after the name that brings it to 51 characters or more, so names are never cut.
// Six names of seven characters with five separators make 52, the first count to get there.
TEST(CsBoxObjectRules, ClassLinesCloseAtFiftyOneCharacters)
{
    EXPECT_EQ(ClassLines(QStringLiteral("H21 ; D21")), QStringLiteral("H21; D21"));
    QStringList names;
    for (int i = 10; i < 30; ++i)
        names << QStringLiteral("Class%1").arg(i);
    const QStringList lines = ClassLines(names.join(u';')).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 2);
    // The last line is left out here, because it holds what remains and may be short.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GE(lines[i].size(), 51) << i;
        EXPECT_TRUE(names.contains(lines[i].split(QStringLiteral("; ")).last())) << lines[i].toStdString();
    }
    EXPECT_LT(lines.back().size(), 51);
    EXPECT_EQ(lines.join(QStringLiteral("; ")), names.join(QStringLiteral("; ")));
}

class CsBoxObjectEdits : public CsProject {};

TEST_F(CsBoxObjectEdits, AnchorIsOneUndoStepAndTextBlocksGoToTheirList)
{
    // Undo is started before the objects are changed, since the test takes the anchor change back.
    StartUndo();
    AddCourseSymbols();
    AddSymbol(stPointSym, 710000, 1, 4);
    const uint32_t sheet = AddCsObject(QStringLiteral("d"), QStringLiteral("D1"), 710000, Xy(5, 5));
    AddTextBlock(QStringLiteral("T1"));
    Load();
    // The sheet is found by its object number. The text block is found by its type letter, because
    // its row comes from another list.
    int sheetRow = -1, blockRow = -1;
    for (int i = 0; i < Cs->ObjectList.Count(); ++i) {
        if (uint32_t(Cs->ObjectList.GetNum(i)) == sheet)
            sheetRow = i;
        if (GetStrField(Cs->ObjectList.Strings(i), u'Y') == QLatin1String("t"))
            blockRow = i;
    }
    ASSERT_GE(sheetRow, 0);
    ASSERT_GE(blockRow, 0);

    SetDescriptionPosition(*Cs, sheetRow, true);
    TZelkObject o(TZelkObject::TGrowOnDemand{8});
    ASSERT_TRUE(Kmd->GetObject(sheet, o, false));
    // The position is kept as the angle of the sheet object, and a single undo has to bring it
    // back to 0.
    EXPECT_EQ(o.Ang, 900);
    Undo::MakeUndo();
    ASSERT_TRUE(Kmd->GetObject(sheet, o, false));
    EXPECT_EQ(o.Ang, 0);

    QString block = Cs->ObjectList.Strings(blockRow);
    SetStrField(block, u't', QStringLiteral("New text"));
    // One call has to update three places: the row shown, the list of text blocks and the strings
    // stored in the document.
    StoreRow(*Cs, blockRow, block);
    EXPECT_EQ(Cs->ObjectList.Strings(blockRow), block);
    EXPECT_EQ(Cs->TextBlockList.Strings(0), block);
    TNumStringList stored;
    ASSERT_TRUE(Kmd->LoadPStringList(stored, 31));
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Strings(0), block);
}

}
