/*
 * Runs the symbol list commands (copy, paste, duplicate, delete, edit, icon edit and loading
 * descriptions) on raw symbol records built in memory. Most tests fill a fake document, set its
 * active symbol or selection, call the command and then compare list order, numbers, refresh calls
 * and the work file. The commands find their document through the current one, so that has to be
 * set before each call. Clipboard, message boxes, hooks and the editor table are shared by the
 * whole process and are put back after use. The last test uses a real map file, since it needs
 * stored object extents.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include "SymbolBuilder.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectClipboard.h"
#include "foundation/AnsiCodePage.h"
#include "platform/PlatformClipboard.h"
#include "reports/Reports.h"
#include "support/TestSupport.h"
#include "symbols/SymbolEditors.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolsCommands.h"

using namespace SymTest;
using namespace Symbols;

namespace {

// A document that notes which symbol numbers got their objects refreshed.
class CommandsRecordingDocument : public FakeDocument {
public:
    // Number ranges in the order of the calls, first and last included. Tests compare the whole
    // vector, so an extra or reordered refresh fails them.
    std::vector<std::pair<int32_t, int32_t>> Refreshed;
    void UpdateSymInfo(int32_t first, int32_t last) override { Refreshed.emplace_back(first, last); }
};

// Fixture with one recording document that is current for the whole test. Tests that need a second
// document make it current in an inner scope.
class SymbolCommands : public ::testing::Test {
protected:
    void SetUp() override { ZelkTest::ResetBoxes(); }
    // The clipboard outlives the test, and a block left on it could be pasted by a later one.
    // clipboard() may return null, hence the check.
    void TearDown() override
    {
        ZelkTest::ResetBoxes();
        if (QClipboard* c = QGuiApplication::clipboard())
            c->clear();
    }

    // Runs CheckSymbol on the record before storing it and returns the number AppendSymbol gives.
    static int32_t Append(FakeDocument& d, const QByteArray& bytes)
    {
        PBaseSym sm = Make(bytes);
        CheckSymbol(sm);
        return AppendSymbol(&d, sm);
    }
    // Point symbols 1.000, 2.000, ... n.000.
    void Fill(FakeDocument& d, int n)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so a test can go on with
        // a shorter list.
        for (int i = 1; i <= n; ++i)
            ASSERT_EQ(Append(d, PointSymbol(1000 * i, {})), 1000 * i);
    }
    // Index and pointer have to change together. With -1 there is no active symbol, and the
    // commands turn to the selected ones.
    static void MakeActive(FakeDocument& d, int i)
    {
        d.Symbols.SymIndex = i;
        d.Symbols.ActSym = i >= 0 ? d.Symbols.SymList.GetSym(i) : nullptr;
    }
    static std::vector<int32_t> Numbers(const FakeDocument& d)
    {
        std::vector<int32_t> n;
        for (int i = 0; i < d.Symbols.SymList.Count(); ++i)
            n.push_back(d.Symbols.SymList.GetSym(i)->SymNum);
        return n;
    }
    // A record begins with its size in 4 bytes. The end mark stands where the next size would be,
    // so a size of 0 ends the block.
    static QByteArray EndMark() { return QByteArray(4, '\0'); }

    // Has to be declared before current, which is built from it.
    CommandsRecordingDocument doc;
    CurrentDocument current{doc};
};

} // namespace

TEST_F(SymbolCommands, CopyPutsTheRecordsAndTheEndMarkOnTheClipboard)
{
    // 800 + 12 units of elements, then 4 bytes the record carries beyond them.
    RecordBytes r(1, 800);
    r.Number(5000);
    std::vector<Elt> dots(4, Elt{seDot, 1, 0, 40, {{0, 0}}});
    // The count at offset 796 is in units, not bytes: four dots make 12 units of 8 bytes, so the
    // record is 800 + 96 = 896 bytes long so far.
    r.U16(796, uint16_t(r.AppendElements(dots)));
    QByteArray bytes = r.Finish() + QByteArray(4, '\0');
    const int32_t size = 900;
    // The size field has to include the 4 extra bytes, 896 + 4 = 900; otherwise they would not
    // belong to the record and the copy could drop them unnoticed.
    std::memcpy(bytes.data(), &size, 4);
    ASSERT_EQ(bytes.size(), 900);
    Fill(doc, 2);
    Append(doc, bytes);
    // Fill took indices 0 and 1, so the 900-byte record is at 2.
    MakeActive(doc, 2);

    ASSERT_TRUE(CopySymbolsToClipboard());
    QByteArray block;
    ASSERT_TRUE(Platform::ClipboardBlock(Func::SymbolClipboardFormat, block));
    // 900 bytes of record and 4 of end mark.
    EXPECT_EQ(block.size(), 904);
    EXPECT_EQ(block.left(900), SymToBytes(doc.Symbols.SymList.GetSym(2)));
    EXPECT_EQ(block.right(4), EndMark());

    // Without an active symbol the selected ones go, in list order.
    MakeActive(doc, -1);
    // Selected in the order 2, 0 on purpose: the block has to follow the list, not the order of
    // selecting.
    doc.Symbols.SymList.GetSym(2)->Selected = 1;
    doc.Symbols.SymList.GetSym(0)->Selected = 1;
    EXPECT_EQ(SymbolClipboardBlock(doc.Symbols),
              SymToBytes(doc.Symbols.SymList.GetSym(0)) + SymToBytes(doc.Symbols.SymList.GetSym(2)) + EndMark());
    doc.Symbols.SymList.DeselectAll();
    // With neither an active nor a selected symbol there is nothing to copy, and the command
    // reports false.
    EXPECT_FALSE(CopySymbolsToClipboard());
}

TEST_F(SymbolCommands, PasteBetweenTwoDocumentsFollowsTheActiveSymbol)
{
    CommandsRecordingDocument source;
    {
        // The source is current only inside this block. After it the fixture's document is current
        // again and receives the paste.
        CurrentDocument sourceCurrent(source);
        Append(source, PointSymbol(101000, {{seDot, 1, 0, 50, {{0, 0}}}}));
        Append(source, LineSymbol(102000, 2, 30, {{{seDot, 2, 0, 40, {{0, 0}}}}}));
        source.Symbols.SymList.GetSym(0)->Selected = 1;
        source.Symbols.SymList.GetSym(1)->Selected = 1;
        ASSERT_TRUE(CopySymbolsToClipboard());
    }
    // The target already holds both numbers; index 5 is active.
    Fill(doc, 8);
    Append(doc, PointSymbol(101000, {}));
    Append(doc, PointSymbol(102000, {}));
    MakeActive(doc, 5);

    PasteSymbolsFromClipboard();
    // 8 filled, 2 appended and 2 pasted symbols.
    ASSERT_EQ(doc.Symbols.SymList.Count(), 12);
    // The pasted symbols go right behind active index 5, in their order on the clipboard. Both
    // numbers were taken, so each got the next free one: 101000 became 101001 and 102000 became
    // 102001.
    EXPECT_EQ(doc.Symbols.SymList.GetSym(6)->SymNum, 101001);
    EXPECT_EQ(doc.Symbols.SymList.GetSym(7)->SymNum, 102001);
    // The target's own 102.000 is a point symbol, so the line type shows that the record came from
    // the source.
    EXPECT_EQ(doc.Symbols.SymList.GetSym(7)->Otp, stLineSym);
    // A position other than 0 means that the pasted record has been given a place in the work
    // file.
    EXPECT_NE(doc.Symbols.SymList.GetSym(6)->FilePos, 0u);
    // The active symbol stays where it was; pasting does not activate the new ones.
    EXPECT_EQ(doc.Symbols.SymIndex, 5);
    // Two pasted symbols cause a single refresh over the whole number range, not one for each.
    EXPECT_EQ(doc.Refreshed, (std::vector<std::pair<int32_t, int32_t>>{{0, MaxSymbolNumber}}));
    // Stored: the list reads back from the work file as it stands.
    ASSERT_TRUE(LoadSymbols(&doc));
    EXPECT_EQ(doc.Symbols.SymList.GetSym(7)->SymNum, 102001);

    // One symbol: only its objects are refreshed; without an active symbol it is appended.
    doc.Refreshed.clear();
    MakeActive(doc, -1);
    // 1000 is taken, so the copy becomes 1001. It is last in the list because no symbol is active.
    ASSERT_EQ(PasteSymbols(SymToBytes(doc.Symbols.SymList.GetSym(0)) + EndMark()), 1);
    EXPECT_EQ(Numbers(doc).back(), 1001);
    EXPECT_EQ(doc.Refreshed, (std::vector<std::pair<int32_t, int32_t>>{{1001, 1001}}));
}

TEST_F(SymbolCommands, PasteInTheSymbolEditorDoesNothing)
{
    Fill(doc, 2);
    // The flag alone makes the paste return 0; the block itself is well formed.
    doc.Symbols.SymEditor = true;
    EXPECT_EQ(PasteSymbols(PointSymbol(7000, {}) + EndMark()), 0);
    EXPECT_EQ(doc.Symbols.SymList.Count(), 2);
    EXPECT_TRUE(doc.Refreshed.empty());
}

// With a tree group shown, a pasted symbol has to be in that group, or it would not appear in the
// list the user is looking at.
TEST_F(SymbolCommands, PastedSymbolsJoinTheShownTreeGroup)
{
    struct Case { int shown; std::vector<uint16_t> before; std::vector<uint16_t> after; };
    // With 5 shown, groups 3 and 4 are replaced by 5, but 3 and 5 are kept since 5 is among them.
    // With 0 shown, the symbol loses its groups.
    const Case cases[] = {
        {5, {3, 4}, {5}},
        {5, {3, 5}, {3, 5}},
        {0, {3}, {}},
        {-1, {3, 4}, {3, 4}},   // the whole list shows every group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        CommandsRecordingDocument d;
        CurrentDocument cd(d);
        d.Symbols.SymTreeGroup = c.shown;
        QByteArray bytes = PointSymbol(9000, {});
        // The record keeps its groups as 16-bit numbers from offset 668 on, so group g is at 668 +
        // 2 * g.
        for (size_t g = 0; g < c.before.size(); ++g)
            std::memcpy(bytes.data() + 668 + 2 * g, &c.before[g], 2);
        ASSERT_EQ(PasteSymbols(bytes + EndMark()), 1);
        const TBaseSym* sm = d.Symbols.SymList.GetSym(0);
        std::vector<uint16_t> groups;
        // A 0 is an unused slot, not a group.
        for (uint16_t g : sm->SymbolTreeGroup)
            if (g != 0)
                groups.push_back(g);
        EXPECT_EQ(groups, c.after);
    }
}

TEST_F(SymbolCommands, HostileBlocksPasteNothingPastTheBadRecord)
{
    const QByteArray good1 = PointSymbol(1000, {{seDot, 1, 0, 50, {{0, 0}}}});
    const QByteArray good2 = AreaSymbol(2000, {{seDot, 1, 0, 50, {{0, 0}}}});
    // Takes the array by value, so the caller's record stays as it was. Only the size field
    // changes; the bytes keep their real length.
    auto withSize = [](QByteArray b, int32_t size) {
        std::memcpy(b.data(), &size, 4);
        return b;
    };
    QByteArray unknownType = PointSymbol(3000, {});
    // Byte 8 holds the symbol type, and 9 is none of the known ones.
    unknownType[8] = char(9);
    QByteArray pointEltsOutside = PointSymbol(3000, {});
    const uint16_t units = 20;
    // The record has no elements and ends at byte 800. A count of 20 units claims 160 more bytes
    // than its size covers.
    std::memcpy(pointEltsOutside.data() + 796, &units, 2);
    QByteArray lineGroupsOutside = LineSymbol(3000, 1, 20);
    // For a line record one of the element counts is at offset 862; 20 units there reach past its
    // end in the same way.
    std::memcpy(lineGroupsOutside.data() + 862, &units, 2);
    struct Case { const char* what; QByteArray block; int pasted; };
    // In the first six cases the bad record stands between two good ones, and 1 means that reading
    // stops there: good2 is not looked for behind it. A missing or halved end mark does no harm to
    // the complete records before it, so both are still pasted.
    const Case cases[] = {
        {"size below the head", good1 + withSize(PointSymbol(3000, {}), 500) + good2 + EndMark(), 1},
        {"size below the type's fixed part", good1 + withSize(LineSymbol(3000, 1, 2), 800) + good2 + EndMark(), 1},
        {"negative size", good1 + withSize(PointSymbol(3000, {}), -800) + good2 + EndMark(), 1},
        {"unknown type", good1 + unknownType + good2 + EndMark(), 1},
        {"point elements beyond Size", good1 + pointEltsOutside + good2 + EndMark(), 1},
        {"line groups beyond Size", good1 + lineGroupsOutside + good2 + EndMark(), 1},
        {"size beyond the block", good1 + good2 + withSize(PointSymbol(3000, {}), 4000) + EndMark(), 2},
        {"no end mark", good1 + good2, 2},
        {"half an end mark", good1 + good2 + QByteArray(2, '\0'), 2},
        {"a head cut short", good1 + PointSymbol(3000, {}).left(300), 1},
        {"nothing but the end mark", EndMark(), 0},
        {"empty", QByteArray(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each case, so that number 1000 is free and the first symbol keeps it.
        CommandsRecordingDocument d;
        CurrentDocument cd(d);
        // The block alone in memory of its own size, so that a read past it shows.
        const QByteArray exact(c.block.constData(), c.block.size());
        // The scan and the paste have to agree: what PastableSymbolRecords accepts is what ends up
        // in the list.
        EXPECT_EQ(int(PastableSymbolRecords(exact).size()), c.pasted);
        EXPECT_EQ(PasteSymbols(exact), c.pasted);
        EXPECT_EQ(d.Symbols.SymList.Count(), c.pasted);
        if (c.pasted > 0) {
            EXPECT_EQ(d.Symbols.SymList.GetSym(0)->SymNum, 1000);
        }
    }
}

TEST_F(SymbolCommands, DuplicateCopiesTheActiveOrEachSelectedSymbolOnce)
{
    Fill(doc, 4);
    MakeActive(doc, 1);
    DuplicateSymbols();
    // The copy of an active symbol goes right behind it and gets the next free number, 2001.
    EXPECT_EQ(Numbers(doc), (std::vector<int32_t>{1000, 2000, 2001, 3000, 4000}));
    // The first 24 bytes are left out because the two records differ there, in their numbers for
    // one. Everything after them has to be equal.
    EXPECT_EQ(SymToBytes(doc.Symbols.SymList.GetSym(2)).mid(24), SymToBytes(doc.Symbols.SymList.GetSym(1)).mid(24));

    MakeActive(doc, -1);
    // After the first copy the list is 1000, 2000, 2001, 3000, 4000, so indices 0 and 3 select
    // 1000 and 3000.
    doc.Symbols.SymList.GetSym(0)->Selected = 1;
    doc.Symbols.SymList.GetSym(3)->Selected = 1;
    DuplicateSymbols();
    // Copies of a selection go to the end of the list, in list order, and not behind their
    // originals.
    EXPECT_EQ(Numbers(doc), (std::vector<int32_t>{1000, 2000, 2001, 3000, 4000, 1001, 3001}));
    // The selection is not copied along. Otherwise a second call would duplicate the copies too.
    EXPECT_FALSE(doc.Symbols.SymList.GetSym(5)->Selected);
    EXPECT_FALSE(doc.Symbols.SymList.GetSym(6)->Selected);
    // Loading again from the work file shows that the copies were stored and not just added in
    // memory.
    ASSERT_TRUE(LoadSymbols(&doc));
    EXPECT_EQ(doc.Symbols.SymList.Count(), 7);
}

TEST_F(SymbolCommands, DeleteSelectedSymbolsRefreshesEveryDeletedNumber)
{
    Fill(doc, 10);
    MakeActive(doc, -1);
    // Indices 2, 7 and 9 are the numbers 3000, 8000 and 10000.
    for (int i : {2, 7, 9})
        doc.Symbols.SymList.GetSym(i)->Selected = 1;
    std::vector<QString> status;
    // The hook refers to a local vector, so it has to be cleared before the test ends.
    SymbolInfoOnStatusBarHook = [&](const QString& s) { status.push_back(s); };

    // Cancel in the question box has to leave the list as it is.
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    DeleteSymbols();
    EXPECT_EQ(doc.Symbols.SymList.Count(), 10);

    ZelkTest::QueueAnswers({Platform::IDOK});
    DeleteSymbols();
    SymbolInfoOnStatusBarHook = nullptr;
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[1].Request.HelpContext, 1082);
    EXPECT_EQ(Numbers(doc), (std::vector<int32_t>{1000, 2000, 4000, 5000, 6000, 7000, 9000}));
    // The symbol that moved up to the first deleted index becomes active: 4000 is now at index 2.
    EXPECT_EQ(doc.Symbols.SymIndex, 2);
    EXPECT_EQ(doc.Symbols.ActSym, doc.Symbols.SymList.GetSym(2));
    EXPECT_EQ(doc.Symbols.FindSymbol(8000), nullptr);
    // Highest number first: the deletion runs from the end of the list, so the indices still to be
    // deleted do not shift. The cancelled call added no entry.
    EXPECT_EQ(doc.Refreshed, (std::vector<std::pair<int32_t, int32_t>>{{10000, 10000}, {8000, 8000}, {3000, 3000}}));
    // The status bar text is emptied first and then set for the newly active symbol, 4.000.
    ASSERT_EQ(status.size(), 2u);
    EXPECT_TRUE(status[0].isEmpty());
    EXPECT_TRUE(status[1].startsWith(QStringLiteral("4.000")));
    ASSERT_TRUE(LoadSymbols(&doc));
    EXPECT_EQ(doc.Symbols.SymList.Count(), 7);
}

TEST_F(SymbolCommands, DeletingTheOnlySymbolLeavesNoActiveSymbol)
{
    Fill(doc, 1);
    // Here the symbol is deleted as the active one, without a selection.
    MakeActive(doc, 0);
    DeleteSymbols();
    EXPECT_EQ(doc.Symbols.SymList.Count(), 0);
    // Index and pointer are cleared together; a pointer left behind would refer to a symbol no
    // longer in the list.
    EXPECT_EQ(doc.Symbols.SymIndex, -1);
    EXPECT_EQ(doc.Symbols.ActSym, nullptr);
    EXPECT_EQ(doc.Refreshed, (std::vector<std::pair<int32_t, int32_t>>{{1000, 1000}}));
}

TEST_F(SymbolCommands, EditOpensTheEditorOfTheActiveSymbolsType)
{
    // The editor table is global, and the entries set below refer to the local vector opened. It
    // has to be restored before that vector goes away.
    const auto saved = SymbolEditors::EditorCommands;
    std::vector<std::pair<int, bool>> opened;
    // Types 1, 4 and 5 get an editor that notes the call and reports success. The line type is
    // left out on purpose.
    for (int otp : {1, 4, 5})
        SymbolEditors::EditorCommands[size_t(otp)] = [&opened, otp](bool isNew) {
            opened.emplace_back(otp, isNew);
            return true;
        };
    Append(doc, PointSymbol(1000, {}));
    Append(doc, LineSymbol(2000, 1, 10));
    RecordBytes multi(5, 1036);
    multi.Number(3000).ShortString(796, "Arial").I16(830, 80);
    Append(doc, multi.Finish());
    struct Case { int index; bool stored; };
    // Index 0 is the point symbol and the one case that is stored. Index 1 has no editor, index 2
    // has one that is not called, and -1 means no active symbol.
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.index);
        MakeActive(doc, c.index);
        // Cleared so that each case starts from the same state and not from what the previous edit
        // left.
        doc.Symbols.oldSymSize = 0;
        EXPECT_EQ(EditSymbol(), c.stored);
    }
    SymbolEditors::EditorCommands = saved;
    // The line type has no editor here; the multi-text type opens none at all.
    EXPECT_EQ(opened, (std::vector<std::pair<int, bool>>{{1, false}}));
}

TEST_F(SymbolCommands, IconEditWritesTheRecordInPlace)
{
    Fill(doc, 2);
    MakeActive(doc, 1);
    // Position and file size are noted before the edit. An append would move the record and
    // lengthen the file.
    const uint32_t pos = doc.Symbols.SymList.GetSym(1)->FilePos;
    const qsizetype fileSize = doc.WorkFile.size();
    // Stands in for the icon dialog: changes one byte of the icon and returns true so that the
    // change is kept.
    IconEditorHook = [](TBaseSym* sm) {
        sm->IconBits[0] = 7;
        return true;
    };
    EditSymbolIcon();
    IconEditorHook = nullptr;
    EXPECT_EQ(doc.Symbols.SymList.GetSym(1)->FilePos, pos);
    EXPECT_EQ(doc.WorkFile.size(), fileSize);
    // A point symbol without elements is 800 bytes long, so this compares the whole stored record
    // with the one in memory.
    EXPECT_EQ(doc.WorkFile.mid(pos, 800), SymToBytes(doc.Symbols.SymList.GetSym(1)));
}

namespace {

// Adds three symbols, 1.000 to 3.000, whose description "old" shows whether a load touched them.
class Descriptions : public SymbolCommands {
protected:
    void SetUp() override
    {
        SymbolCommands::SetUp();
        Fill(doc, 3);
        for (int i = 0; i < 3; ++i)
            doc.Symbols.SymList.GetSym(i)->SetDescription(QStringLiteral("old"));
    }
    // Writes a new file on each call, numbered by files, and returns its name. The QFile is closed
    // when the function returns, so the bytes are on disk before the name is used. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    QString Write(const QByteArray& bytes)
    {
        const QString name = folder.File(QStringLiteral("d%1.txt").arg(++files));
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return name;
    }
    QString Description(int i) const { return doc.Symbols.SymList.GetSym(i)->GetDescription(); }
    ZelkTest::TTempFolder folder;
    int files = 0;
};

} // namespace

TEST_F(Descriptions, TabKeepsTheTextAndBlankTakesOneWord)
{
    struct Case { const char* line; QString text; };
    // The first tab or blank after the number decides. After a tab the text runs to the next tab,
    // extra leading tabs skipped; after a blank, "Black dot" gives just "Black", and a later tab
    // is part of the word. Nothing after the tab empties the description. "1" and "1.000" are the
    // same symbol.
    const Case cases[] = {
        {"1.000\tBlack dot", QStringLiteral("Black dot")},
        {"1.000 Black dot", QStringLiteral("Black")},
        {"1 Black\tdot", QStringLiteral("Black\tdot")},   // a blank before the tab: the blank separates
        {"1.000\t\tafter two tabs\tcut", QStringLiteral("after two tabs")},
        {"1.000\t", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The second line has no separator at all. It is passed over and does not make the load
        // fail.
        ASSERT_TRUE(GetSymbolDescriptionsFromFile(Write(QByteArray(c.line) + "\r\nno-separator\r\n")));
        EXPECT_EQ(Description(0), c.text);
        EXPECT_EQ(Description(1), QStringLiteral("old"));
    }
    // At most 64 characters; a later line for the same number wins.
    ASSERT_TRUE(GetSymbolDescriptionsFromFile(Write("2.000\t" + QByteArray(80, 'x') + "\n2.000\tlast\n")));
    EXPECT_EQ(Description(1), QStringLiteral("last"));
    // The last line needs no line end, and 80 characters are cut to 64.
    ASSERT_TRUE(GetSymbolDescriptionsFromFile(Write("3.000\t" + QByteArray(80, 'y'))));
    EXPECT_EQ(Description(2), QString(64, u'y'));
    // Written to the work file.
    ASSERT_TRUE(LoadSymbols(&doc));
    EXPECT_EQ(Description(1), QStringLiteral("last"));
}

TEST_F(Descriptions, OneBadLineChangesNothing)
{
    struct Case { const char* line; };
    // The bad lines: a number that cannot be read, the number 0, and two with an empty number
    // before the tab.
    for (const Case c : {Case{"x.y\tbad number"}, Case{"0\tzero"}, Case{"\t1.000"}, Case{"\tno number"}}) {
        SCOPED_TRACE(c.line);
        ZelkTest::ResetBoxes();
        // The bad line stands between two good ones. Symbol 1.000 has to stay "old" as well, so
        // the whole file has to be read before the first description is set.
        EXPECT_FALSE(GetSymbolDescriptionsFromFile(Write(QByteArray("1.000\tnew\n") + c.line + "\n2.000\tnew\n")));
        EXPECT_EQ(Description(0), QStringLiteral("old"));
        EXPECT_EQ(Description(1), QStringLiteral("old"));
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        // The message quotes the offending line between apostrophes, so that the user can find it.
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1Char('\'') + QString::fromUtf8(c.line)
                                                                     + QLatin1Char('\'')));
    }
    // A file that cannot be read or decoded is no empty file.
    for (const QString& name : {folder.File(QStringLiteral("missing.txt")), Write("\xEF\xBB\xBF" "1.000\t\xFF\xFE\n")}) {
        SCOPED_TRACE(name.toStdString());
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(GetSymbolDescriptionsFromFile(name));
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(Description(0), QStringLiteral("old"));
    }
}

TEST_F(Descriptions, EveryEncodingGivesTheSameTexts)
{
    const QString text = QStringLiteral("1.000\tBöschung groß\r\n2.000\tÉtang clair\r\n");
    const QStringList expected = {QStringLiteral("Böschung groß"), QStringLiteral("Étang clair"), QStringLiteral("old")};
    QByteArray utf16 = QByteArray("\xFF\xFE");
    // UTF-16LE stores the low byte of each unit first; written byte by byte, this does not depend
    // on the machine.
    for (QChar ch : text) {
        utf16.append(char(ch.unicode() & 0xFF));
        utf16.append(char(ch.unicode() >> 8));
    }
    std::vector<std::pair<const char*, QByteArray>> files = {
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-16LE with its mark", utf16},
    };
    // iconv makes the code-page file, so the expected bytes come from an independent converter.
    const QString iconv = QStandardPaths::findExecutable(QStringLiteral("iconv"));
    if (!iconv.isEmpty()) {
        QProcess p;
        p.start(iconv, {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("CP1252")});
        p.write(text.toUtf8());
        // iconv reads to the end of its input. Without closing the channel it would wait for more
        // and not exit.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        files.emplace_back("CP1252 by iconv", p.readAllStandardOutput());
    }
    // A code-page file has no mark, so how it is read depends on the code page in force. The test
    // makes sense with the default one only.
    ASSERT_EQ(AnsiCodePage::CodePage(), AnsiCodePage::DefaultCodePage);
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        // Set back for each file; otherwise a load that changed nothing would pass on the texts of
        // the file before.
        for (int i = 0; i < 3; ++i)
            doc.Symbols.SymList.GetSym(i)->SetDescription(QStringLiteral("old"));
        ASSERT_TRUE(GetSymbolDescriptionsFromFile(Write(bytes)));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Description(i), expected[i]);
    }
    // Skipped at the very end, so the two Unicode files have been checked by then.
    if (iconv.isEmpty())
        GTEST_SKIP() << "no iconv for the code-page file";
}

TEST_F(Descriptions, SavedFileLoadsBack)
{
    doc.Symbols.SymList.GetSym(0)->SetDescription(QStringLiteral("Böschung groß"));
    doc.Symbols.SymList.GetSym(2)->SetDescription(QString());
    const QString name = folder.File(QStringLiteral("saved.txt"));
    ASSERT_TRUE(Reports::CommandSymbolDescriptions(name));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An empty description still gets its line, number and tab, so that loading the file can empty
    // it again.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("1.000\tBöschung groß\r\n2.000\told\r\n3.000\t\r\n").toUtf8());
    // Other texts are put in first, to prove that the load sets all three, the empty one included.
    for (int i = 0; i < 3; ++i)
        doc.Symbols.SymList.GetSym(i)->SetDescription(QStringLiteral("x"));
    ASSERT_TRUE(GetSymbolDescriptionsFromFile(name));
    EXPECT_EQ(Description(0), QStringLiteral("Böschung groß"));
    EXPECT_EQ(Description(1), QStringLiteral("old"));
    EXPECT_EQ(Description(2), QString());

    ZelkTest::ResetBoxes();
    // The folder does not exist, so the file cannot be created: false and one message.
    EXPECT_FALSE(Reports::CommandSymbolDescriptions(folder.File(QStringLiteral("no/such/folder/x.txt"))));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST(SymbolCommandsOnAMap, DeleteRefreshesTheExtentsOfEveryDeletedNumber)
{
    ZelkTest::TTempFolder folder;
    ZelkTest::ResetBoxes();
    const QString name = folder.File(QStringLiteral("m.kmd"));
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
    // DeleteSymbols works on the current map, so the opened one has to be made current first.
    SetCurrentKmd(kmd);
    // Three clearly different line widths, so the extent of an object tells which symbol it was
    // computed with.
    for (const QByteArray& bytes : {LineSymbol(1000, 1, 2000), LineSymbol(2000, 1, 1000), LineSymbol(3000, 1, 500)}) {
        PBaseSym sm = Make(bytes);
        CheckSymbol(sm);
        ASSERT_NE(AppendSymbol(kmd, sm), 0);
    }
    // Objects of each symbol, spread over two index blocks.
    for (int i = 0; i < 300; ++i) {
        // i % 3 deals out the symbols in turn. Entries count from 1, so entries 1, 2 and 3 use
        // 1000, 2000 and 3000. LMain is the shared work object and is filled anew for each object.
        LMain.Init(1000 * (1 + i % 3), 2, 0, 0);
        LMain.AddPoint({i * 2560, 0});
        LMain.AddPoint({i * 2560 + 2560, 2560});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    }
    auto width = [&](uint32_t l) { return kmd->Entry(l)->rc.Width(); };
    const int32_t before1 = width(1), before2 = width(2), before3 = width(3);
    // Makes sure that the line width enters the extents at all; without that the checks after the
    // deletion would prove nothing.
    ASSERT_GT(before1, before2);
    kmd->Symbols->SymList.GetSym(0)->Selected = 1;
    kmd->Symbols->SymList.GetSym(1)->Selected = 1;
    DeleteSymbols();

    // Both deleted numbers lose their extents, the kept one keeps its own.
    EXPECT_LT(width(1), before2);
    // Both objects have the same shape, so once their symbols are gone their extents are equally
    // wide.
    EXPECT_EQ(width(2), width(1));
    EXPECT_EQ(width(3), before3);
    // The rectangle of each index block has to shrink along with its entries. It is compared, in
    // x, with the union of the live ones.
    for (uint32_t b = 0; b < 2; ++b) {
        const TObjectIndexBlock* block = kmd->Block(b);
        LRect u = block->TableObjectIndex[0].rc;
        for (const TObjectIndex& e : block->TableObjectIndex)
            if (e.IsLive()) {
                u.x1 = std::min(u.x1, e.rc.x1);
                u.x2 = std::max(u.x2, e.rc.x2);
            }
        EXPECT_EQ(block->rcIndexBlock.x1, u.x1);
        EXPECT_EQ(block->rcIndexBlock.x2, u.x2);
    }
    // The work file holds them too.
    kmd->FlushWork();
    const QString copy = folder.File(QStringLiteral("copy.kmd"));
    ASSERT_TRUE(kmd->WorkFile.CopyTo(copy));
    TKmd* reopened = nullptr;
    ASSERT_TRUE(OpenKmd(copy, copy, false, false, reopened, true));
    // Entries 299 and 300 lie at the end of the second block: 299 used the deleted 2000 and 300
    // uses the kept 3000.
    for (uint32_t l : {1u, 2u, 3u, 299u, 300u})
        EXPECT_EQ(reopened->Entry(l)->rc.Width(), width(l)) << l;
    ReleaseMap(reopened);
    // The map is taken out of use before it is released, so the global pointer does not outlive
    // it.
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    LMain.Init(0, 0, 0, 0);
}
