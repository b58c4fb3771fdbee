/*
 * Opens maps of version 12, first a sound one that is compared field by field with what the writer
 * was given, then damaged ones. Damage to single entries must cost only those entries and appear
 * in the damage report, while a chain that starts outside the file must fail the whole opening.
 * Tests that need damage the writer cannot express take the bytes from Build, patch or cut them,
 * save them in the test folder and call OpenKmd themselves.
 */
#include <gtest/gtest.h>

#include "course/Cs.h"
#include "document/Convert12.h"
#include "document/Files.h"
#include "document/OldMapTestSupport.h"
#include "print/Layout.h"

using namespace ZelkTest;

namespace {

using Convert12Coords = std::vector<std::pair<int32_t, int32_t>>;

// Builds n points whose coordinates are multiples of 1280, so their low eight bits are free for
// the flags. n must be at least 1, as the first point always gets flags.
Convert12Coords Convert12Flagged(int n, int seed)
{
    Convert12Coords c;
    for (int i = 0; i < n; ++i)
        c.push_back({(seed + i) * 2560, i * 1280});
    c[0].first |= LeftSidelineGapFlag | VirtualGapFlag;
    c[0].second |= CornerFlag | DashFlag | RightSidelineGapFlag;
    // From four points on, the curve flags go to the points 1 and 2 and the hole flag to the last,
    // which is then at least point 3, so they do not meet on one point.
    if (n >= 4) {
        c[1].first |= Bez1Flag;
        c[2].first |= Bez2Flag;
        c[n - 1].second |= HoleFlag;
    }
    return c;
}

class Convert12Test : public OldMapTest {};

}

TEST_F(Convert12Test, ObjectsStringsAndSymbolsArriveFieldByField) {
    TOldMapWriter w(12, 1);
    struct Kind { int32_t sym; uint8_t otp; int n; const char* text; uint8_t status; int16_t layer; };
    // One row for each object to write. The row number matters: below, row 2 gets the course
    // setting string, row 9 the layout string, and the type 27 string names object 10, which is
    // row 9. New rows belong at the end.
    const Kind kinds[] = {
        {101000, 1, 1, "", 1, 0},       {102000, 2, 7, "", 2, 0},       {103000, 3, 12, "", 1, 0},
        {104000, 4, 5, "Hill top", 1, 0}, {105000, 5, 4, "Two\nlines", 1, 0}, {106000, 6, 6, "Along", 1, 0},
        {107000, 7, 4, "", 1, 0},       {-2, 11, 1, "", 1, 4},          {-2, 12, 1, "", 2, 5},
        {-4, 3, 5, "", 1, 0},
    };
    for (size_t k = 0; k < std::size(kinds); ++k) {
        TOldObject o;
        o.Sym = kinds[k].sym;
        o.Otp = kinds[k].otp;
        o.Coords = Convert12Flagged(kinds[k].n, int(k));
        // A rectangle is read squared and counter-clockwise: give it one.
        if (o.Otp == 7) {
            // The rectangle is row 6, so x is 15360 and the corners are (15360, 0), (20480, 0),
            // (20480, 2560) and (15360, 2560), without flags.
            const int32_t x = int32_t(k) * 2560;
            o.Coords = {{x, 0}, {x + 5120, 0}, {x + 5120, 2560}, {x, 2560}};
        }
        o.Text = QString::fromUtf8(kinds[k].text);
        o.ObjectString = k == 9 ? QStringLiteral("layout\tr0") : k == 2 ? QStringLiteral("031\tY c\ta31") : QString();
        o.ObjectStringType = k == 9 ? 3 : k == 2 ? 1 : 0;
        // Rows 0, 3, 6 and 9 get a database string. The others must read back empty, which shows a
        // string that slips to a neighbour.
        o.DatabaseString = k % 3 == 0 ? QStringLiteral("key%1\tdroads").arg(k) : QString();
        o.Ang = int16_t(10 * k);
        o.Col = 7;
        o.LineWidth = 20;
        o.DiamFlags = 300;
        // Differs for each object and is no multiple of 256, for example 315913 in row 9, so
        // neither rounding nor a mix-up of objects goes unnoticed.
        o.Height = int32_t(1234 * 256 + k);
        o.Status = kinds[k].status;
        o.ImpLayer = kinds[k].layer;
        o.ModificationDate1 = 1000 + int32_t(k);
        o.ModificationDate2 = 2000;
        w.Objects.push_back(o);
    }
    w.Strings = {{2, 0, QStringLiteral("Course A\tYn")},
                 {3, 0, QStringLiteral("Class 1")},
                 {9, 0, QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100")},
                 {27, 10, QStringLiteral("layout\tn10")},
                 {1061, 0, QStringLiteral("Notes äöü €")},
                 {-19, 0, QStringLiteral("gone")}};
    w.Symbols = {PointSymbol(12, 101000, 1, QStringLiteral("Hill"))};

    TKmd* kmd = Open(w);
    ASSERT_NE(kmd, nullptr);
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(kmd->FileHeader.Version, CurrentZelkFileVersion);
    EXPECT_EQ(kmd->FileHeader.FileType & 1, 1);
    EXPECT_TRUE(kmd->Cs->IsCourseSetting);
    ASSERT_EQ(kmd->nIndex, std::size(kinds));
    for (size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(k);
        // The writer's own list serves as the expected result. Objects of the map are counted from
        // 1, rows from 0.
        const TOldObject& e = w.Objects[k];
        TZelkObject o;
        ASSERT_TRUE(kmd->GetObject(uint32_t(k + 1), o, true));
        EXPECT_EQ(o.Sym, e.Sym);
        EXPECT_EQ(o.Otp, e.Otp);
        ASSERT_EQ(o.nItem, e.Coords.size());
        // An unformatted text is laid out anew around its anchor, which
        // keeps its place but no flags.
        if (o.Otp == otUnformattedText) {
            EXPECT_EQ(o.Poly[0], (TPoint{e.Coords[0].first & CoordinateMask, e.Coords[0].second & CoordinateMask}));
        } else {
            for (uint32_t i = 0; i < o.nItem; ++i)
                EXPECT_EQ(o.Poly[i], (TPoint{e.Coords[i].first, e.Coords[i].second})) << i;
        }
        EXPECT_EQ(o.Text, e.Text);
        EXPECT_EQ(o.ObjectString, e.ObjectString);
        EXPECT_EQ(o.ObjectStringType, e.ObjectStringType);
        EXPECT_EQ(o.DatabaseString, e.DatabaseString);
        if (e.Sym < 0) {   // objects of a one-colour symbol read that colour
            EXPECT_EQ(o.Col, e.Col);
        }
        EXPECT_EQ(o.LineWidth, e.LineWidth);
        EXPECT_EQ(o.DiamFlags, e.DiamFlags);
        EXPECT_EQ(o.Height, e.Height);
        // The rectangle was written with Ang 60 while its sides run along the axes, so its angle
        // is not compared.
        if (o.Otp != otRectangle) {
            EXPECT_EQ(o.Ang, e.Ang);
        }
        EXPECT_EQ(o.ModificationDate1, e.ModificationDate1);   // stays as read
        // Status and layer are kept in the index entry, not in the object, and have to be looked
        // up there.
        const TObjectIndex* entry = kmd->Entry(uint32_t(k + 1));
        EXPECT_EQ(entry->Status, e.Status);
        EXPECT_EQ(entry->ImpLayer, e.ImpLayer);
        EXPECT_EQ(entry->Group, 0);
    }
    EXPECT_EQ(kmd->Cs->CourseList.Count(), 1);
    EXPECT_EQ(kmd->Cs->ClassList.Count(), 1);
    ASSERT_EQ(kmd->ColorList.Count(), 1);
    EXPECT_EQ(kmd->ColorList.Strings(0), w.Strings[2].Text);
    ASSERT_EQ(kmd->Layout->ObjectList.Count(), 1);
    EXPECT_EQ(kmd->MapNotes, QString::fromUtf8("Notes äöü €"));
    EXPECT_TRUE(kmd->SelectionList.IsEmpty());   // a negated type stays free

    ASSERT_EQ(kmd->Symbols->SymList.Count(), 1);
    const TBaseSym* s = kmd->Symbols->SymList.GetSym(0);
    EXPECT_EQ(s->SymNum, 101000);
    EXPECT_EQ(s->GetDescription(), QStringLiteral("Hill"));
    EXPECT_EQ(s->nColors, 1);
    EXPECT_EQ(s->IconBits[100], 7);
    // The converted map lives in a work file, apart from the file that was opened.
    EXPECT_NE(kmd->WorkFile.FileName(), kmd->FileName);
}

TEST_F(Convert12Test, DamagedEntriesAreSkippedWithOneReport) {
    TOldMapWriter w(12);
    TOldObject good;
    good.Sym = -2;
    good.Otp = 2;
    good.Coords = {{0, 0}, {25600, 0}};
    TOldObject noItems = good;
    noItems.Coords.clear();
    TOldObject encrypted = good;
    encrypted.EncryptedMode = 1;
    // The sound objects stand around the damaged ones: the last one is found only if reading goes
    // on after a bad entry.
    w.Objects = {good, noItems, encrypted, good};
    TKmd* kmd = Open(w);
    ASSERT_NE(kmd, nullptr);
    EXPECT_EQ(kmd->nIndex, 2u);
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(DamageReport(), QStringLiteral("objects 2 symbols 0 strings 0 blocks 0"));
}

// A symbol record whose size leaves no room past its head is a symbol lost,
// counted in the report as every other one.
TEST_F(Convert12Test, SymbolsOfNoSizeAreCountedLost) {
    // The sizes are all smaller than the symbol head. -1 would turn into 4294967295 if it were
    // taken as unsigned and could then pass for a large record.
    for (const int32_t size : {100, -1, 0, 4}) {
        SCOPED_TRACE(size);
        ResetBoxes();
        TOldMapWriter w(12);
        QByteArray bad = PointSymbol(12, 102000, 1, QStringLiteral("bad"));
        // Overwrites just the size field at the start of the record; the bytes behind it keep
        // their true length.
        std::memcpy(bad.data(), &size, 4);
        w.Symbols = {PointSymbol(12, 101000, 1, QStringLiteral("P")), bad};
        TKmd* kmd = Open(w);
        ASSERT_NE(kmd, nullptr);
        EXPECT_EQ(kmd->Symbols->SymList.Count(), 1);
        EXPECT_EQ(DamageReport(), QStringLiteral("objects 0 symbols 1 strings 0 blocks 0"));
        // The map must no longer be the current one when it is released, or the current pointer
        // would lead to freed memory.
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
    }
}

TEST_F(Convert12Test, ChainsThatLeadBackStopAtTheFirstBlockSeenAgain) {
    TOldMapWriter w(12);
    TOldObject o;
    o.Sym = -2;
    o.Otp = 1;
    o.Coords = {{2560, 2560}};
    w.Objects.assign(3, o);
    w.Strings = {{2, 0, QStringLiteral("Course")}};
    w.Symbols = {PointSymbol(12, 101000, 1, QStringLiteral("P"))};
    // Build also fills w.Layout with the place of each index block, so it has to run before the
    // loop that patches the links. A link is the first four bytes of its block.
    QByteArray bytes = w.Build();
    // Each chain's only block links to itself.
    for (const auto& [at, size] : w.Layout.IndexBlocks)
        std::memcpy(bytes.data() + at, &at, 4);
    const QString file = Folder.File(QStringLiteral("loop.kmd"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(file, file, false, false, kmd, true));
    // Three and not more: the entries of the block are taken once, then the link back to it ends
    // the chain. Nothing is lost, so the counts in the report stay 0.
    EXPECT_EQ(kmd->nIndex, 3u);
    EXPECT_EQ(kmd->Cs->CourseList.Count(), 1);
    EXPECT_EQ(kmd->Symbols->SymList.Count(), 1);
    EXPECT_EQ(DamageReport(), QStringLiteral("objects 0 symbols 0 strings 0 blocks 0"));   // three chains cut
}

TEST_F(Convert12Test, AFailedConversionLeavesNoWorkFile) {
    // at is the byte offset in the file header where value replaces the start of a chain.
    // 0x7FFFFFFF lies far behind the end of so small a file.
    struct Case { const char* what; qsizetype at; uint32_t value; };
    const Case cases[] = {
        {"string chain outside the file", 32, 0x7FFFFFFF},
        {"object chain outside the file", 12, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOldMapWriter w(12);
        QByteArray bytes = w.Build();
        std::memcpy(bytes.data() + c.at, &c.value, 4);
        const QString file = Folder.File(QStringLiteral("bad.kmd"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        TKmd* kmd = nullptr;
        EXPECT_FALSE(OpenKmd(file, file, false, false, kmd, true));
        // A failed opening must hand out no map and clear up the work file it had begun.
        EXPECT_EQ(kmd, nullptr);
        EXPECT_TRUE(TempWorkFiles().isEmpty());
    }
}

// A version-12 map cut inside its last record: one report, and what was read
// saves as a sound file of the current version.
TEST_F(Convert12Test, ACutMapIsReportedOnceAndSavesSound) {
    TOldMapWriter w(12);
    TOldObject o;
    o.Sym = -2;
    o.Otp = 2;
    o.Coords = {{0, 0}, {25600, 0}, {25600, 25600}};
    w.Objects.assign(3, o);   // written last, so the cut falls in the third record
    w.Symbols = {PointSymbol(12, 101000, 1, QStringLiteral("P"))};
    QByteArray bytes = w.Build();
    bytes.chop(4);
    const QString file = Folder.File(QStringLiteral("cut.kmd"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(file, file, false, false, kmd, true));
    EXPECT_EQ(kmd->nIndex, 2u);
    EXPECT_EQ(DamageReport(), QStringLiteral("objects 1 symbols 0 strings 0 blocks 0"));
    EXPECT_TRUE(ErrorBoxes().empty());

    const QString saved = Folder.File(QStringLiteral("saved.kmd"));
    // SaveFileWithName takes only a name and saves the current map, so the map has to be made
    // current first.
    SetCurrentKmd(kmd);
    ASSERT_TRUE(Files::SaveFileWithName(saved));
    // Forgets the damage report of the first opening, so that the check below can demand that
    // reopening the saved file shows no box at all.
    ResetBoxes();
    TKmd* again = nullptr;
    ASSERT_TRUE(OpenKmd(saved, saved, false, false, again, true));
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(again->nIndex, 2u);
    EXPECT_EQ(again->Symbols->SymList.Count(), 1);
}
