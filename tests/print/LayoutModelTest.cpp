// Tests of the layout model: element strings in step with the map objects,
// descriptions, the extent of a placed image, the cleaning of strings and the
// hidden-layout question.
#include "LayoutFixture.h"

#include "document/Files.h"
#include "foundation/Misc.h"
#include "platform/PlatformMessages.h"

using namespace LayoutTest;

namespace {

// Checks the strings that describe layout elements, both as plain text functions and as a list
// that follows the map. A string of a map object holds r0 and the object's index in n; one of a
// picture holds r1. The tests on a map append, delete and restore objects through the fixture,
// then compare the list in memory with the strings in the file. Tests without the fixture set
// globals such as CurrentRaster themselves and must clear them again.
class LayoutModel : public TLayoutFixture {};

}

TEST(LayoutDescription, TypeNameAndTextCutTo80) {
    struct Case { const char* what; uint8_t otp; QString text; QString expected; int position; };
    // Type names come from the same function as the result, so the expected texts hold in any
    // language.
    const QString type4 = GetObjectTypeText(4, false);
    const QString hundred = QString(100, QLatin1Char('x'));
    const Case cases[] = {
        {"a line: the type name alone", otLine, QStringLiteral("ignored"), GetObjectTypeText(2, false), 0},
        {"tab as three blanks", otUnformattedText, QStringLiteral("A\tB"), type4 + QStringLiteral(" (A   B)"), 3},
        {"formatted text", otFormattedText, QStringLiteral("T"), type4 + QStringLiteral(" (T)"), 0},
        {"100 characters: 80 and ...", otUnformattedText, hundred,
         type4 + QStringLiteral(" (") + hundred.left(80) + QStringLiteral("...)"), 0},
        {"80 characters stay whole", otUnformattedText, hundred.left(80), type4 + QStringLiteral(" (") + hundred.left(80) + QLatin1Char(')'), 0},
        {"negative position", otUnformattedText, QStringLiteral("A"), QString(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject o;
        o.Otp = c.otp;
        o.Text = c.text;
        // The cut counts the object's text alone, not the type name or brackets: 100 characters
        // leave 80 and three dots, exactly 80 stay whole. A tab becomes three blanks because tabs
        // separate the fields of an element string. Positions 0 and 3 both give a text, a negative
        // one gives none.
        EXPECT_EQ(TLayout::GetLayoutObjectDescription(o, c.position), c.expected);
    }
}

TEST(LayoutExtent, CentrePixelSizeAndAxes) {
    TRaster raster;
    raster.Width = 200;
    raster.Height = 100;
    // The extent takes the pixel size of the picture from this global, which points to a local
    // here and so has to be cleared before the test ends.
    CurrentRaster = &raster;
    struct Case { const char* what; const char* fields; int32_t halfWidth, halfHeight; };
    const Case cases[] = {
        {"plain", "", 256000, 128000},
        {"a = b = 90 swaps the half sizes", "\ta90\tb90", 128000, 256000},
        {"skew: x axis along x, y axis turned onto x too", "\ta0\tb90", 384000, 0},
        {"pixel size read from u and v", "\tu0.2\tv0.05", 512000, 64000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LRect rc;
        ASSERT_TRUE(LayoutObjects::LayoutImageObjectExtentFromString(
            QStringLiteral("logo.png\tr1\ts1\tx10\ty20") + QString::fromLatin1(c.fields), rc));
        // The fields x10 and y20 are the centre: 256000 and 512000. Without u and v a pixel is 0.1
        // mm, so 200 x 100 pixels have half sizes of 10 and 5 mm. In the skewed case both halves
        // lie along x: 256000 + 128000 = 384000, and no height is left.
        EXPECT_EQ(rc.x1, 256000 - c.halfWidth);
        EXPECT_EQ(rc.x2, 256000 + c.halfWidth);
        EXPECT_EQ(rc.y1, 512000 - c.halfHeight);
        EXPECT_EQ(rc.y2, 512000 + c.halfHeight);
    }
    CurrentRaster = nullptr;
    // Cleared first, so that the one box counted below comes from the failing call.
    ZelkTest::ResetBoxes();
    LRect rc;
    EXPECT_FALSE(LayoutObjects::LayoutImageObjectExtentFromString(QStringLiteral("logo.png\tr1"), rc))
        << "no raster loaded";
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    ZelkTest::ResetBoxes();
}

TEST(LayoutStrings, FixDoubleValuesKeepsTheFirstValueInCodeOrder) {
    // The second x is dropped, and the fields are sorted by character code, which puts s before x.
    EXPECT_EQ(TLayout::FixDoubleValuesInParameterString(QStringLiteral("N\tx1\ts1\tx2")), QStringLiteral("N\ts1\tx1"));
    // Capitals come before small letters in code order, so F precedes a; b has no value and
    // disappears.
    EXPECT_EQ(TLayout::FixDoubleValuesInParameterString(QStringLiteral("N\tb\tF9\ta1")), QStringLiteral("N\tF9\ta1"));
}

TEST(LayoutStrings, ImagesElementsAndVisibility) {
    EXPECT_TRUE(LayoutObjects::IsRasterImageObject(QStringLiteral("x.png")));
    EXPECT_FALSE(LayoutObjects::IsRasterImageObject(QStringLiteral("e\tr0")));
    // A string without r counts as an image for LayoutObjects but not for TLayout; callers can't
    // swap the two.
    EXPECT_FALSE(TLayout::IsRasterImage(QStringLiteral("x.png")));
    EXPECT_TRUE(TLayout::IsEmbeddedRasterImage(QStringLiteral("x.png\tr1\tFQUJD")));
    // These questions are answered from the list and Hide alone, so no document is needed.
    TLayout layout(nullptr);
    layout.ObjectsList.Add(QStringLiteral("logo.png\tr1\ts1\tFQUJD"));
    EXPECT_TRUE(layout.HasVisibleRasterObject());
    EXPECT_TRUE(layout.HasEmbeddedRasterObjects());
    layout.Hide = true;
    EXPECT_FALSE(layout.HasVisibleRasterObject()) << "a hidden layout shows no image";
}

TEST_F(LayoutModel, ElementStringsFollowAppendDeleteAndRestore) {
    TLayout& layout = *Kmd->Layout;
    AppendLine(102000);
    EXPECT_TRUE(layout.ObjectsList.IsEmpty()) << "an object of another symbol has no string";

    const uint32_t line = AppendLine(symLayoutObject, 100);
    ASSERT_EQ(layout.ObjectsList.Count(), 1);
    EXPECT_EQ(layout.ObjectsList.Strings(0),
              GetObjectTypeText(otLine, false) + QStringLiteral("\tr0\ts1\tn%1").arg(line));
    const uint32_t text = AppendText(QStringLiteral("Title\tSub"));
    ASSERT_EQ(layout.ObjectsList.Count(), 2);
    // The text now stands at index 0 and the line has moved to 1, which the next steps rely on.
    EXPECT_EQ(GetIntField(layout.ObjectsList.Strings(0), QLatin1Char('n'), 0), int32_t(text)) << "new items go to the top";
    EXPECT_EQ(GetFirstField(layout.ObjectsList.Strings(0)), GetObjectTypeText(4, false) + QStringLiteral(" (Title   Sub)"));

    // Appending again adds nothing but refreshes every element: a stale n
    // is rewritten from the string index.
    QString stale = layout.ObjectsList.Strings(1);
    SetIntField(stale, QLatin1Char('n'), 99);
    SetFirstField(stale, QStringLiteral("old"));
    layout.ObjectsList.SetStrings(1, stale);
    // The call names the text object, yet the string of the line is the one put right: the whole
    // list is brought up to date.
    LayoutObjects::AddObjectToLayoutObjectsList(Kmd, text);
    ASSERT_EQ(layout.ObjectsList.Count(), 2);
    EXPECT_EQ(layout.ObjectsList.Strings(1),
              GetObjectTypeText(otLine, false) + QStringLiteral("\tr0\ts1\tn%1").arg(line));
    EXPECT_EQ(Stored(), Listed());

    ASSERT_TRUE(Kmd->GetLMainObject(line));
    Kmd->DeleteObject(line);
    ASSERT_EQ(layout.ObjectsList.Count(), 1);
    EXPECT_EQ(Stored(), Listed());

    Kmd->RestoreObject(line);
    ASSERT_EQ(layout.ObjectsList.Count(), 2) << "the string comes back once";
    EXPECT_EQ(Stored(), Listed());
    // Counted by n, since a list of two could also hold the line twice and the text not at all.
    int lines = 0;
    for (const QString& s : Listed())
        lines += GetIntField(s, QLatin1Char('n'), 0) == int32_t(line) ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(LayoutModel, DeleteTakesEveryLayoutObjectAndNothingElse) {
    TLayout& layout = *Kmd->Layout;
    const uint32_t map = AppendLine(102000);
    const uint32_t first = AppendLine(symLayoutObject, 100);
    const uint32_t second = AppendText(QStringLiteral("Title"));
    ASSERT_EQ(layout.ObjectsList.Count(), 2);
    EXPECT_TRUE(layout.Delete());
    EXPECT_TRUE(layout.ObjectsList.IsEmpty());
    // The line of another symbol stays live, while the layout's objects are deleted from the map
    // along with their strings.
    EXPECT_TRUE(Kmd->Entry(map)->IsLive());
    EXPECT_FALSE(Kmd->Entry(first)->IsLive());
    EXPECT_FALSE(Kmd->Entry(second)->IsLive());
    EXPECT_TRUE(Kmd->FileChanged);
}

TEST_F(LayoutModel, ABatchGivesTheSameStringsSavedOnce) {
    TKmd* one = Kmd;
    for (int k = 0; k < 3; ++k)
        AppendLine(symLayoutObject, k * 1000);
    // Taken as a copy before Kmd changes; both maps are new, so the same calls give the same
    // object indices in n.
    const QStringList singly = Listed();

    TKmd* other = OpenMap(QStringLiteral("batch.kmd"));
    ASSERT_NE(other, nullptr);
    SetCurrentKmd(other);
    // The helpers work on the member Kmd, so it has to change together with the current document.
    // The first map is put back at the end; TearDown closes both.
    Kmd = other;
    {
        // The list is written when batch goes out of scope, which is why the block closes before
        // Stored is compared.
        LayoutObjects::TLayoutObjectsBatch batch(other);
        for (int k = 0; k < 3; ++k)
            AppendLine(symLayoutObject, k * 1000);
        EXPECT_TRUE(Stored().isEmpty()) << "nothing is written before the batch ends";
    }
    EXPECT_EQ(Listed(), singly);
    EXPECT_EQ(Stored(), singly);
    Kmd = one;
    SetCurrentKmd(one);
}

TEST_F(LayoutModel, HiddenLayoutQuestionComesOncePerDocumentUntilHideResetsIt) {
    TLayout& layout = *Kmd->Layout;
    layout.Hide = true;
    ZelkTest::QueueAnswers({Platform::IDNO});
    AppendLine(symLayoutObject);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_LayoutIsHidden));
    EXPECT_TRUE(layout.Hide);
    AppendLine(symLayoutObject, 10);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u) << "answered once for the document";

    // Two toggles leave the layout hidden as before, but the answer given earlier is forgotten.
    layout.ToggleHide();
    layout.ToggleHide();
    ZelkTest::QueueAnswers({Platform::IDYES});
    AppendLine(symLayoutObject, 20);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u) << "Hide asks again";
    EXPECT_FALSE(layout.Hide) << "Yes shows the layout";
    // The Yes is remembered in the layout as 1.
    EXPECT_EQ(layout.ShowLayoutWhenAddingLayoutObjects, 1);
}

TEST_F(LayoutModel, SaveAsMovesOnlyLinkedPictures) {
    AppendLine(symLayoutObject);
    AddImageString(QStringLiteral("pic.png\tr1\ts1"));
    AddImageString(QStringLiteral("logo.png\tr1\ts1\tFQUJD"));
    // The line's string is at index 0, since AddImageString puts the pictures after it.
    const QString element = Kmd->Layout->ObjectsList.Strings(0);
    const QString old = Folder.Path() + QLatin1Char('/');
    // The map moves from the folder to sub/. The linked picture gets its full name in the old
    // folder, and c../ as the way there from the new one; the embedded picture carries its bytes
    // in F and keeps its bare name.
    Files::MakeFullNames(old, old + QStringLiteral("sub/"));
    EXPECT_EQ(Kmd->Layout->ObjectsList.Strings(0), element);
    EXPECT_EQ(Kmd->Layout->ObjectsList.Strings(1), old + QStringLiteral("pic.png\tr1\ts1\tc../"));
    EXPECT_EQ(Kmd->Layout->ObjectsList.Strings(2), QStringLiteral("logo.png\tr1\ts1\tFQUJD"));
}
