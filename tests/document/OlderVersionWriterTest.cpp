// Writing versions 12, 11, 10 and 9: a document with every object type,
// strings, symbols, layout texts, map notes and selections is written, read
// back and compared field by field, minus what the older version loses.
#include <gtest/gtest.h>

#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "course/Cs.h"
#include "document/Convert11.h"
#include "document/Convert11Symbols.h"
#include "document/Convert12.h"
#include "document/Convert9.h"
#include "document/OldMapTestSupport.h"
#include "document/OlderVersionWriter.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFile.h"
#include "print/Layout.h"
#include "symbols/Symbols.h"

using namespace ZelkTest;

namespace {

using OlderWriterCoords = std::vector<std::pair<int32_t, int32_t>>;

// Makes n points along a slanted line, shifted in x by the seed. n must be at least 1, since the
// first point is flagged unconditionally.
OlderWriterCoords OlderWriterFlagged(int n, int seed)
{
    OlderWriterCoords c;
    // Both factors are multiples of 256, so the low eight bits start clear for flags. With seed 2,
    // point 1 is (7680, 1280).
    for (int i = 0; i < n; ++i)
        c.push_back({(seed + i) * 2560, i * 1280});
    c[0].second |= CornerFlag | DashFlag;
    // A curve needs a start, two control points and an end, so points 1 and 2 become controls only
    // when a point 3 follows.
    if (n >= 4) {
        c[1].first |= Bez1Flag;
        c[2].first |= Bez2Flag;
    }
    return c;
}

// Takes no document, so the caller must have made the right one current. Versions 9 and 10 share
// one converter, which is told the number.
bool Write(int version, const QString& file)
{
    switch (version) {
    case 12: return Convert12::MakeZelk12File(12, file);
    case 11: return Convert11::MakeZelk11File(11, file);
    default: return Convert9::MakeZelk9_10File(uint8_t(version), file);
    }
}

// The size must cover the type's fixed part and any 8-byte units behind it. A symbol that is not
// appended to a map has to be released with FreeSym, as the record tests below do.
PBaseSym NewSymbol(uint8_t otp, int32_t num, int32_t size, const QString& description)
{
    PBaseSym sm = AllocSym(size);
    sm->Size = size;
    sm->SymNum = num;
    sm->Otp = otp;
    sm->SetDescription(description);
    // The two groups differ so that a swap shows; older records pack them into one number, 3 + 7 *
    // 256 = 1795.
    sm->SymbolTreeGroup[0] = 3;
    sm->SymbolTreeGroup[1] = 7;
    // Status 3 is chosen because versions before 12 store it as 2.
    sm->Status = 3;
    return sm;
}

// The lost-feature lines are empty until a language file loads: each gets a
// text of its own name for the test, and its old text back afterwards.
class TLostFeatureTexts {
public:
    TLostFeatureTexts()
    {
        for (auto& [text, name] : Texts()) {
            Saved.push_back(*text);
            *text = QString::fromLatin1(name);
        }
    }
    ~TLostFeatureTexts()
    {
        // Restores by position: Saved was filled by walking the same static list, so entry i
        // belongs to text i.
        size_t i = 0;
        for (auto& entry : Texts())
            *entry.first = Saved[i++];
    }

private:
    // The list holds pointers to the global texts, so both constructor and destructor work on the
    // live variables. Adding a text here covers its saving and restoring too.
    static std::vector<std::pair<QString*, const char*>>& Texts()
    {
        static std::vector<std::pair<QString*, const char*>> texts = {
            {&s_IrregularPatternForAreaSymbolRemoved, "irregular pattern removed for ;"},
            {&s_LayoutTextObjectAlignmentBoldItalicRemoved, "layout text alignment, bold and italic removed"},
            {&s_LayoutObjectDeleted, "layout objects deleted"},
            {&s_TextAlignmentChanged, "text alignment changed"},
            {&s_HeightPointObjectsRemoved, "heights of point objects removed"},
            {&s_SketchFeaturesDeleted, "sketch features deleted"},
            {&s_ZELKSketchAppDataExchangeProjectsDeleted, "sketch app projects deleted"},
            {&s_EmbeddedDemRemoved, "embedded DEM removed"},
        };
        return texts;
    }
    std::vector<QString> Saved;
};

// The parameter is the version to write; the same test body runs once for each.
class OlderVersionWriterTest : public OldMapTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        // The hook set by a test captures a local string by reference. That string is gone by now,
        // so the hook must go before anything else can call it.
        Convert12::MessageFormHook() = nullptr;
        OldMapTest::TearDown();
    }
    // As a fixture member it is built before the test body and destroyed after it, so expectations
    // can read the global texts directly.
    TLostFeatureTexts LostTexts;

    // The source document: a version-12 fixture opened, with symbols of
    // every type added.
    TKmd* Source()
    {
        TOldMapWriter w(12, 0);
        struct Kind { int32_t sym; uint8_t otp; int n; const char* text; int32_t height; };
        // Nine objects with different numbers of points. Only the first has a height, which
        // version 9 is expected to lose.
        const Kind kinds[] = {
            {101000, 1, 1, "", 5 * 256},       {102000, 2, 7, "", 0},           {103000, 3, 12, "", 0},
            {104000, 4, 5, "Hill top", 0},     {105000, 5, 4, "Two\nlines", 0}, {106000, 6, 6, "Along", 0},
            {107000, 7, 4, "", 0},             {-4, 4, 5, "Title", 0},          {-2, 12, 1, "", 0},
        };
        for (size_t k = 0; k < std::size(kinds); ++k) {
            TOldObject o;
            o.Sym = kinds[k].sym;
            o.Otp = kinds[k].otp;
            o.Coords = OlderWriterFlagged(kinds[k].n, int(k));
            // A rectangle object gets four real corners in place of the slanted, curve-flagged
            // points.
            if (o.Otp == 7) {
                const int32_t x = int32_t(k) * 2560;
                o.Coords = {{x, 0}, {x + 5120, 0}, {x + 5120, 2560}, {x, 2560}};
            }
            o.Text = QString::fromUtf8(kinds[k].text);
            // Index 7 is object 8, the layout text. Its format string is what version 11 must
            // bring back and what versions 9 and 10 drop with the object.
            if (k == 7) {
                o.ObjectString = QStringLiteral("Arial\ts120\tb1");
                o.ObjectStringType = 3;
            }
            // One object carries a database string, so the comparison sees both a filled and an
            // empty one.
            o.DatabaseString = k == 2 ? QStringLiteral("key2\tdroads") : QString();
            o.Ang = int16_t(10 * k);
            o.LineWidth = 20;
            o.DiamFlags = 300;
            o.Height = kinds[k].height;
            o.Status = k == 5 ? 2 : 1;
            w.Objects.push_back(o);
        }
        // Left out by every writer: a line of one point.
        TOldObject single;
        single.Sym = 102000;
        single.Otp = 2;
        single.Coords = {{0, 0}};
        w.Objects.push_back(single);
        // Object numbers in strings count from 1: the layout string points at object 8, and the
        // selection names object 10, the single point appended last.
        w.Strings = {{3, 0, QStringLiteral("Class 1")},
                     {27, 8, QStringLiteral("layout\tr0\tn8")},
                     {19, 0, QStringLiteral("sel\to2;10;3;")},
                     {1024, 0, QStringLiteral("display\tv112")},
                     {1039, 0, QStringLiteral("scale\tm15000\ti14001")},
                     {1061, 0, QStringLiteral("one\r\ntwo\r\nthree")}};
        // Just the point symbol comes from the fixture; the other six are added in memory once the
        // map is open.
        w.Symbols = {PointSymbol(12, 101000, 1, QStringLiteral("Hill"))};
        TKmd* kmd = Open(w, QStringLiteral("source.kmd"));
        if (!kmd)
            return nullptr;

        // The size has to agree with the unit counts: 872 fixed bytes plus three 8-byte units,
        // matching SecDSize = 3 below.
        auto* line = static_cast<TLineSym*>(NewSymbol(stLineSym, 102000, 872 + 8 * 3, QStringLiteral("Path")));
        line->LineWidth = 25;
        line->SecDSize = 3;
        line->UseSymbolFlags = 8;
        line->DecMode = 1;
        auto* area = static_cast<TAreaSym*>(NewSymbol(stAreaSym, 103000, 832 + 8 * 2, QStringLiteral("Marsh")));
        area->FillOn = 1;
        area->StructRes = 5;
        area->DataSize = 2;
        // The irregular pattern is the area feature expected to survive in version 12 alone.
        area->StructIrregularVarX = 4;
        auto* text = static_cast<TTextSym*>(NewSymbol(stTextSym, 104000, 1036, QStringLiteral("Name")));
        text->FontSize = 120;
        // Version 9 turns alignment 9 into 1, and the line text's 7 into 3; version 10 and later
        // keep both.
        text->Alignment = 9;
        auto* layoutText = NewSymbol(stMultiTextSym, 105000, 1036, QStringLiteral("Layout text"));
        auto* lineText = static_cast<TLTextSym*>(NewSymbol(stLineTextSym, 106000, 888, QStringLiteral("Along")));
        lineText->FontSize = 80;
        lineText->Alignment = 7;
        // The description has 40 characters, so versions 9 and 10 must cut it to 31.
        auto* rect = static_cast<TRectSym*>(NewSymbol(stRectSym, 107000, 864, QStringLiteral("Frame with a description of forty chars!")));
        rect->CellWidth = 500;
        for (PBaseSym sm : {static_cast<PBaseSym>(line), static_cast<PBaseSym>(area), static_cast<PBaseSym>(text),
                            layoutText, static_cast<PBaseSym>(lineText), static_cast<PBaseSym>(rect)}) {
            // The check runs before the symbol joins the map, and the number AppendSymbol returns
            // must be the symbol's own, as the objects refer to it.
            Symbols::CheckSymbol(sm);
            EXPECT_EQ(Symbols::AppendSymbol(kmd, sm), sm->SymNum);
        }
        return kmd;
    }

    // Opens the written file as a further document and returns null on failure, so callers must
    // assert before use.
    TKmd* ReadBack(const QString& file)
    {
        TKmd* kmd = nullptr;
        if (!OpenKmd(file, file, false, false, kmd, true))
            return nullptr;
        return kmd;
    }
};

QString Record(TKmd* kmd, int32_t type)
{
    QString s;
    kmd->LoadPString(s, type);
    return s;
}

}

TEST_P(OlderVersionWriterTest, ADocumentComesBackFieldByFieldMinusTheLosses) {
    const int version = GetParam();
    TKmd* a = Source();
    ASSERT_NE(a, nullptr);
    // The converters take only a version and a file name, hence the source has to be current.
    SetCurrentKmd(a);
    QString formText;
    // Keeps the report's text for the checks below; the title and the number are ignored.
    Convert12::MessageFormHook() = [&](const QString&, const QString& text, int) { formText = text; };
    const QString file = Folder.File(QStringLiteral("older.kmd"));
    // Clears boxes left from opening the source, so the check after writing sees those of the
    // writer alone.
    ResetBoxes();
    ASSERT_TRUE(Write(version, file));
    EXPECT_TRUE(ErrorBoxes().empty());
    // Versions 9 to 11 lose symbol features; version 12 holds all of this map.
    EXPECT_EQ(formText.isEmpty(), version == 12);
    // The lost-feature lines, in their order.
    struct Lines { int version; std::vector<QString> lines; };
    // The first 20 characters suffice for texts whose end may differ in the report, such as the
    // one with a placeholder for the symbol. Version 12 has no row, so the loop below checks
    // nothing for it.
    const Lines expectedLines[] = {
        {11, {s_IrregularPatternForAreaSymbolRemoved.left(20), s_LayoutTextObjectAlignmentBoldItalicRemoved.left(20)}},
        {10, {s_IrregularPatternForAreaSymbolRemoved.left(20), s_LayoutObjectDeleted}},
        {9, {s_IrregularPatternForAreaSymbolRemoved.left(20), s_TextAlignmentChanged, s_HeightPointObjectsRemoved,
             s_LayoutObjectDeleted}},
    };
    for (const Lines& e : expectedLines) {
        if (e.version != version)
            continue;
        // Each search starts where the line before was found, so a line that is present but out of
        // order fails as well.
        qsizetype at = 0;
        for (const QString& line : e.lines) {
            const qsizetype found = formText.indexOf(line, at);
            EXPECT_GE(found, at) << line.toStdString();
            // A missing line gives -1; keeping the larger value leaves the position usable for the
            // remaining lines.
            at = std::max(at, found);
        }
    }
    // An export: the document keeps its name.
    EXPECT_EQ(a->FileName, Folder.File(QStringLiteral("source.kmd")));

    // The lambda closes the file before it is opened again as a map.
    const QByteArray bytes = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    int16_t storedVersion = 0;
    std::memcpy(&storedVersion, bytes.constData() + 4, 2);
    EXPECT_EQ(storedVersion, version);

    TKmd* b = ReadBack(file);
    ASSERT_NE(b, nullptr);
    const bool layoutKept = version >= 11;
    // Ten source objects less the line of one point make 9; versions 9 and 10 also drop the layout
    // text, which makes 8.
    const uint32_t expected = layoutKept ? 9 : 8;
    ASSERT_EQ(b->nIndex, expected);
    // Counts objects in the written file while k counts those of the source. It advances only for
    // objects that were written: in version 10, source object 9 is compared with written object 8.
    uint32_t l = 0;
    for (uint32_t k = 1; k <= a->nIndex; ++k) {
        TZelkObject x;
        if (!a->GetObject(k, x, false))
            continue;
        QString reason;
        // Uses the document's own vertex check to leave out the line of one point, so the pairing
        // stays in step.
        if (x.CheckObjectWithInvalidNumberOfVertexes(reason))
            continue;
        if (!layoutKept && x.Sym == symLayoutObject)
            continue;
        SCOPED_TRACE(k);
        TZelkObject y;
        // Stops the test at a missing object, since each later pair would be out of step.
        ASSERT_TRUE(b->GetObject(++l, y, false));
        EXPECT_EQ(y.Sym, x.Sym);
        EXPECT_EQ(y.Otp, x.Otp);
        ASSERT_EQ(y.nItem, x.nItem);
        // An unformatted text is laid out anew around its anchor on reading.
        const uint32_t compared = y.Otp == otUnformattedText ? 1 : y.nItem;
        for (uint32_t i = 0; i < compared; ++i)
            EXPECT_EQ(y.Poly[i], x.Poly[i]) << i;
        EXPECT_EQ(y.Text, x.Text);
        EXPECT_EQ(y.Ang, x.Ang);
        EXPECT_EQ(y.LineWidth, x.LineWidth);
        EXPECT_EQ(y.DiamFlags, x.DiamFlags);
        // Only the first object has a height to lose; the others are 0 on both sides.
        EXPECT_EQ(y.Height, version == 9 ? 0 : x.Height);
        EXPECT_EQ(y.DatabaseString, x.DatabaseString);
        // Only font and size are compared here, because bold, set by b1 in the source, is among
        // the reported losses of version 11.
        if (x.Sym == symLayoutObject && version == 11) {
            // The layout text format comes back from the type-28 list.
            EXPECT_EQ(y.ObjectStringType, ostLayout);
            EXPECT_EQ(GetFirstField(y.ObjectString), QStringLiteral("Arial"));
            EXPECT_EQ(GetStrField(y.ObjectString, QLatin1Char('s')), QStringLiteral("120"));
        } else {
            EXPECT_EQ(y.ObjectString, x.ObjectString);
            EXPECT_EQ(y.ObjectStringType, x.ObjectStringType);
        }
        EXPECT_EQ(b->Entry(l)->Status, a->Entry(k)->Status);
        EXPECT_EQ(b->Entry(l)->Group, 0);
    }

    // Strings: the layout list only where layout objects are kept, the
    // selection renumbered (object 10 was the line of one point), display
    // field v as in the document, map notes as one record.
    EXPECT_EQ(b->Cs->ClassList.Count(), 1);
    EXPECT_EQ(b->Layout->ObjectList.Count(), layoutKept ? 1 : 0);
    ASSERT_EQ(b->SelectionList.Count(), 1);
    EXPECT_EQ(GetStrField(b->SelectionList.Strings(0), QLatin1Char('o')), QStringLiteral(";2;3;"));
    EXPECT_EQ(GetIntField(Record(b, 1024), QLatin1Char('v'), 0), 112);
    // The source is read again as well: adapting a string for the older version must not change
    // the open document. The grid check on the source below does the same.
    EXPECT_EQ(GetIntField(Record(a, 1024), QLatin1Char('v'), 0), 112);
    // Versions 9 and 10 store grid 14001 as 14000, which reading maps back.
    EXPECT_EQ(bytes.contains("\ti14000"), version <= 10);
    EXPECT_EQ(GetIntField(Record(b, 1039), QLatin1Char('i'), 0), 14001);
    EXPECT_EQ(GetIntField(Record(a, 1039), QLatin1Char('i'), 0), 14001);
    EXPECT_EQ(Record(b, 1061), QStringLiteral("one\r\ntwo\r\nthree"));

    // Symbols, every type, in list order.
    const TSymList& sa = a->Symbols->SymList;
    const TSymList& sb = b->Symbols->SymList;
    // Equal counts are needed before the loop, which pairs symbols by index.
    ASSERT_EQ(sb.Count(), sa.Count());
    for (int i = 0; i < sa.Count(); ++i) {
        SCOPED_TRACE(i);
        const TBaseSym* x = sa.GetSym(i);
        const TBaseSym* y = sb.GetSym(i);
        EXPECT_EQ(y->SymNum, x->SymNum);
        EXPECT_EQ(y->Otp, x->Otp);
        // Sizes match again after reading, although a record of versions 9 and 10 is shorter than
        // the one in memory.
        EXPECT_EQ(y->Size, x->Size);
        EXPECT_EQ(y->GetDescription(), version <= 10 ? x->GetDescription().left(31) : x->GetDescription());
        EXPECT_EQ(y->SymbolTreeGroup[0], x->SymbolTreeGroup[0]);
        EXPECT_EQ(y->SymbolTreeGroup[1], x->SymbolTreeGroup[1]);
        EXPECT_EQ(y->GetStatus(), version < 12 && x->GetStatus() == 3 ? 2 : x->GetStatus());
        // The casts rely on the type number, compared just above, to choose the structure.
        switch (x->Otp) {
        case stLineSym: {
            const auto* lx = static_cast<const TLineSym*>(x);
            const auto* ly = static_cast<const TLineSym*>(y);
            EXPECT_EQ(ly->LineWidth, lx->LineWidth);
            EXPECT_EQ(ly->SecDSize, lx->SecDSize);
            EXPECT_EQ(ly->UseSymbolFlags, lx->UseSymbolFlags);
            break;
        }
        case stAreaSym: {
            const auto* ax = static_cast<const TAreaSym*>(x);
            const auto* ay = static_cast<const TAreaSym*>(y);
            EXPECT_EQ(ay->StructRes, ax->StructRes);
            EXPECT_EQ(ay->DataSize, ax->DataSize);
            EXPECT_EQ(ay->StructIrregularVarX, version == 12 ? ax->StructIrregularVarX : 0);
            break;
        }
        case stTextSym:
            EXPECT_EQ(static_cast<const TTextSym*>(y)->Alignment, version == 9 ? 1 : 9);
            EXPECT_EQ(static_cast<const TTextSym*>(y)->FontSize, 120);
            break;
        case stLineTextSym:
            EXPECT_EQ(static_cast<const TLTextSym*>(y)->Alignment, version == 9 ? 3 : 7);
            break;
        case stRectSym:
            EXPECT_EQ(static_cast<const TRectSym*>(y)->CellWidth, 500);
            break;
        default:
            break;
        }
    }
}

// The suffix names each run after its version, for example Version12, so a failure shows at once
// which writer is concerned.
INSTANTIATE_TEST_SUITE_P(Versions, OlderVersionWriterTest, ::testing::Values(12, 11, 10, 9),
                         [](const ::testing::TestParamInfo<int>& info) { return "Version" + std::to_string(info.param); });

namespace {

// For cases that need their own small maps or bare symbol records; a test that covers several
// versions loops over them itself.
class OlderVersionWriterEdges : public OldMapTest {
protected:
    void TearDown() override
    {
        Convert12::MessageFormHook() = nullptr;
        OldMapTest::TearDown();
    }
    // The texts must not be empty here: a search for an empty string succeeds in any report, so
    // the checks would prove nothing.
    TLostFeatureTexts LostTexts;
};

}

TEST_F(OlderVersionWriterEdges, StringRecordsArePaddedAndCut) {
    struct Case { int utf8Bytes; int len11; int len9; };
    // Records grow in steps of 64. 62 characters and two zero bytes fill 64, while 63 need 65 and
    // so take 128. The 8-bit form stops at 960, the other goes on to 1024 for 959 and 1000.
    const Case cases[] = {{0, 64, 64}, {62, 64, 64}, {63, 128, 128}, {900, 960, 960}, {959, 1024, 960}, {1000, 1024, 960}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8Bytes);
        const QString s(c.utf8Bytes, QLatin1Char('x'));
        const QByteArray r11 = Convert12::Utf8StringRecord(s);
        const QByteArray r9 = Convert12::AnsiStringRecord(s);
        EXPECT_EQ(r11.size(), c.len11);
        EXPECT_EQ(r9.size(), c.len9);
        // At 1000 characters the 8-bit record is 960 bytes of text with no room for a terminator.
        EXPECT_EQ(r9.left(std::min(c.utf8Bytes, 960)), QByteArray(std::min(c.utf8Bytes, 960), 'x'));
        if (c.utf8Bytes < 959) {
            EXPECT_EQ(r11.right(2), QByteArray(2, '\0'));
        }
    }
    // 8-bit texts go through the code page.
    EXPECT_EQ(Convert12::AnsiStringRecord(QString::fromUtf8("é€")).left(2), QByteArray("\xE9\x80"));
}

TEST_F(OlderVersionWriterEdges, SymbolRecordsOfVersions9To11) {
    Convert11Symbols::TSymbolLosses losses;
    // Tree groups 3 and 7 become 1795 at offset 24; a 40-character description keeps 31.
    PBaseSym point = NewSymbol(stPointSym, 101000, 800 + 8 * 4, QString(40, QLatin1Char('d')));
    // The record has room for four units, so the writers have to correct the count instead of
    // reading past its end.
    static_cast<TPointSym*>(point)->DataSize = 9;   // more than the record holds
    const QByteArray p9 = Convert11Symbols::WriteSymbol9(10, point, losses);
    uint16_t groups = 0;
    std::memcpy(&groups, p9.constData() + 24, 2);
    EXPECT_EQ(groups, 1795);
    // Offset 56 is the description's length byte, which must give the shortened length and not 40.
    EXPECT_EQ(uint8_t(p9[56]), 31);
    // The fixed part is 224 bytes shorter than the 800 in memory; the four units behind it keep
    // their size. Lines (872 to 648) and texts (1036 to 812) shrink by the same amount.
    EXPECT_EQ(p9.size(), 576 + 8 * 4);
    EXPECT_EQ(uint8_t(p9[11]), 2);   // status 3 written as 2
    const QByteArray p11 = Convert11Symbols::WriteSymbol11(point, losses);
    EXPECT_EQ(p11.size(), 800 + 8 * 4);
    // The corrected count follows from the size: (832 - 800) / 8 = 4.
    EXPECT_EQ(static_cast<TPointSym*>(point)->DataSize, 4);   // repaired in the document too
    FreeSym(point);

    // A primary symbol defined but not drawn is left out of a version-10 line.
    auto* line = static_cast<TLineSym*>(NewSymbol(stLineSym, 102000, 872 + 8 * 5, QStringLiteral("L")));
    line->PrimDSize = 2;
    // Data is present but the symbol is drawn zero times, which is the case under test.
    line->nPrimSym = 0;
    line->SecDSize = 3;
    line->UseSymbolFlags = 8;
    line->DecMode = 3;
    // Skips the two primary units, 16 bytes, and marks the three secondary ones, so the mark shows
    // which data comes first in the written record.
    std::memset(line->Bytes() + 872 + 16, 0x5A, 24);
    losses = {};
    const QByteArray l9 = Convert11Symbols::WriteSymbol9(10, line, losses);
    // Starts at 1 so that the expected 0 must have come from the record.
    uint16_t prim = 1, sec = 0;
    std::memcpy(&prim, l9.constData() + 636, 2);
    std::memcpy(&sec, l9.constData() + 638, 2);
    EXPECT_EQ(prim, 0);
    EXPECT_EQ(sec, 3);
    // 648 fixed bytes and the three secondary units; with the primary ones it would be 688.
    EXPECT_EQ(l9.size(), 648 + 24);
    EXPECT_EQ(uint8_t(l9[648]), 0x5A);
    ASSERT_EQ(losses.Lines.size(), 1);   // decrease mode 3
    // The report names symbol 102000 in its displayed form, beginning with 102 after the quote.
    EXPECT_TRUE(losses.Lines[0].contains(QStringLiteral("\"102")));
    FreeSym(line);

    // Version 9 has no framing point symbol and fewer alignments.
    auto* text = static_cast<TTextSym*>(NewSymbol(stTextSym, 104000, 1036, QStringLiteral("T")));
    text->Alignment = 9;
    text->PointSymOn = 1;
    losses = {};
    // Both calls add to the same losses, so the flags checked below cover the two versions
    // together.
    const QByteArray t9 = Convert11Symbols::WriteSymbol9(9, text, losses);
    const QByteArray t10 = Convert11Symbols::WriteSymbol9(10, text, losses);
    int16_t a9 = 0, a10 = 0;
    std::memcpy(&a9, t9.constData() + 616, 2);
    std::memcpy(&a10, t10.constData() + 616, 2);
    EXPECT_EQ(a9, 1);
    EXPECT_EQ(a10, 9);
    EXPECT_EQ(uint8_t(t9[768]), 0);
    EXPECT_EQ(uint8_t(t10[768]), 1);
    EXPECT_TRUE(losses.AlignmentChanged);
    EXPECT_TRUE(losses.PointSymbolRemoved);
    EXPECT_EQ(t9.size(), 812);
    FreeSym(text);

    // Types an older file has no record for are not written.
    PBaseSym unknown = NewSymbol(9, 109000, 900, QStringLiteral("?"));
    // An empty result is how a writer says that it has no record for the type.
    EXPECT_TRUE(Convert11Symbols::WriteSymbol11(unknown, losses).isEmpty());
    EXPECT_TRUE(Convert11Symbols::WriteSymbol9(10, unknown, losses).isEmpty());
    FreeSym(unknown);
}

TEST_F(OlderVersionWriterEdges, ARefusedOrFailedTargetStaysAsItWas) {
    TOldMapWriter w(12, 0);
    TOldObject o;
    o.Sym = 102000;
    o.Otp = 2;
    o.Coords = {{0, 0}, {2560, 2560}};
    w.Objects.push_back(o);
    TKmd* kmd = Open(w, QStringLiteral("src.kmd"));
    ASSERT_NE(kmd, nullptr);
    const QString target = Folder.File(QStringLiteral("locked.kmd"));
    {
        // The inner scope closes the file, so its bytes are on disk before it is made read-only.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old bytes");
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    ResetBoxes();
    for (int version : {12, 11, 10}) {
        SCOPED_TRACE(version);
        EXPECT_FALSE(Write(version, target));
        // At least one message has to name the file that could not be replaced.
        EXPECT_GE(BoxesWith(QStringLiteral("locked.kmd")), 1);
    }
    // Write permission comes back before the test ends, since some platforms refuse to delete a
    // read-only file with its folder.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old bytes"));
}

// A full disk or a missing folder is the user's to mend: one box
// that names the file and says why in plain words, no internal error.
TEST_F(OlderVersionWriterEdges, DiskFailuresAreToldInPlainWordsNamingTheFile) {
    TOldMapWriter w(12, 0);
    // 400 lines of two points carry at least 6400 bytes of coordinates, so each version's output
    // passes the 4096 bytes allowed below.
    for (int i = 0; i < 400; ++i) {
        TOldObject o;
        o.Sym = 102000;
        o.Otp = 2;
        o.Coords = {{0, 0}, {2560 * (i + 1), 2560}};
        w.Objects.push_back(o);
    }
    TKmd* kmd = Open(w, QStringLiteral("src.kmd"));
    ASSERT_NE(kmd, nullptr);
    // The member initialisers copy the three texts before they are replaced, and the destructor
    // puts them back however the test ends.
    struct TStrings {
        QString Write = s_CannotWrite, Full = s_DiskFull, Missing = s_FileOrFolderNotFound;
        ~TStrings() { s_CannotWrite = Write; s_DiskFull = Full; s_FileOrFolderNotFound = Missing; }
    } saved;
    s_CannotWrite = QStringLiteral("Cannot write to the file ;.");
    s_DiskFull = QStringLiteral("The disk is full.");
    s_FileOrFolderNotFound = QStringLiteral("The folder does not exist.");
    // An assertion that fails returns from the test at once; the guard still removes the fault
    // hook then.
    struct TFaultGuard {
        ~TFaultGuard() { Platform::SetFileFaultHook({}); }
    } guard;

    const QString full = Folder.File(QStringLiteral("full.kmd"));
    const QString inMissing = Folder.File(QStringLiteral("missing/map.kmd"));
    for (int version : {12, 11, 10}) {
        SCOPED_TRACE(version);
        ResetBoxes();
        Platform::SetFileFaultHook([](const Platform::TFileFault& x) -> int64_t {
            // Writing goes to a temporary file whose name is a dot, the target's name and a dot.
            // Matching that prefix leaves other files undisturbed.
            const bool ours = QFileInfo(x.Name).fileName().startsWith(QLatin1String(".full.kmd."));
            // Plays a disk with 4096 bytes of room: 200 bytes at position 4000 get 96, and a write
            // at 5000 gets 0. Any other operation gets -1 and is left alone.
            return ours && x.Op == Platform::TFileFaultOp::Write && x.Pos + int64_t(x.Count) > 4096
                       ? std::max<int64_t>(0, 4096 - x.Pos) : -1;
        });
        EXPECT_FALSE(Write(version, full));
        // The hook goes before the checks and before the missing-folder case, which must fail for
        // its own reason.
        Platform::SetFileFaultHook({});
        // Asserted because the next line reads the first box; a second box would mean the failure
        // was reported twice.
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_EQ(ShownBoxes()[0].Request.Text,
                  QStringLiteral("Cannot write to the file '") + full + QStringLiteral("'.\r\nThe disk is full."));
        // A write that stops halfway must leave no partial map under the target's name.
        EXPECT_FALSE(QFileInfo::exists(full));

        ResetBoxes();
        EXPECT_FALSE(Write(version, inMissing));
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_EQ(ShownBoxes()[0].Request.Text, QStringLiteral("Cannot write to the file '") + inMissing
                                                    + QStringLiteral("'.\r\nThe folder does not exist."));
    }
}

// Versions 12 and 11 hold no embedded layout rasters: the report says they went.
TEST_F(OlderVersionWriterEdges, EmbeddedLayoutImagesAreListedAmongTheLosses) {
    TOldMapWriter w(12, 0);
    TKmd* kmd = Open(w, QStringLiteral("layout.kmd"));
    ASSERT_NE(kmd, nullptr);
    ASSERT_TRUE(kmd->Layout);
    const QString kept = s_EmbeddedLayoutImageObjectRemoved;
    // This text is not in the list TLostFeatureTexts handles, so it is restored here. The guard
    // holds its own copy and runs even after a failed assertion.
    const auto restore = qScopeGuard([kept] { s_EmbeddedLayoutImageObjectRemoved = kept; });
    s_EmbeddedLayoutImageObjectRemoved = QStringLiteral("Embedded layout image object removed");
    QString formText;
    Convert12::MessageFormHook() = [&](const QString&, const QString& text, int) { formText = text; };
    // The case without an image has to come first: the string added for the second case stays in
    // the open map.
    for (const bool embedded : {false, true}) {
        if (embedded)
            kmd->Layout->ObjectsList.Add(QStringLiteral("logo.png\tr1\ts1\tFQUJD"));
        for (int version : {12, 11}) {
            SCOPED_TRACE(version);
            // A version with nothing to report may not call the hook at all, and the text of the
            // run before would then be judged again.
            formText.clear();
            ASSERT_TRUE(Write(version, Folder.File(QStringLiteral("layout_%1.kmd").arg(version))));
            EXPECT_EQ(formText.contains(s_EmbeddedLayoutImageObjectRemoved), embedded) << formText.toStdString();
        }
    }
}

TEST_F(OlderVersionWriterEdges, AnEmptyMapWritesZeroSectionPositions) {
    TOldMapWriter w(12, 0);
    TKmd* kmd = Open(w, QStringLiteral("empty.kmd"));
    ASSERT_NE(kmd, nullptr);
    for (int version : {12, 11, 9}) {
        SCOPED_TRACE(version);
        const QString file = Folder.File(QStringLiteral("empty_%1.kmd").arg(version));
        ASSERT_TRUE(Write(version, file));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // Both start at 1, so the zeros expected below must have been read from the header.
        uint32_t symbols = 1, objects = 1;
        std::memcpy(&symbols, b.constData() + 8, 4);
        std::memcpy(&objects, b.constData() + 12, 4);
        EXPECT_EQ(symbols, 0u);
        EXPECT_EQ(objects, 0u);
        TKmd* again = nullptr;
        // The file also has to open again: zero positions mean empty sections, not damage.
        ASSERT_TRUE(OpenKmd(file, file, false, false, again, true));
        EXPECT_EQ(again->nIndex, 0u);
    }
}

namespace {

// The type and object of every string record of a version-12 file, by its
// string index blocks.
std::vector<std::pair<int32_t, uint32_t>> StringEntries(const QByteArray& bytes)
{
    std::vector<std::pair<int32_t, uint32_t>> entries;
    // A read outside the data gives 0, which the callers below take as the end of the chain or an
    // unused entry.
    auto get32 = [&](qsizetype at) {
        uint32_t v = 0;
        if (at >= 0 && at + 4 <= bytes.size())
            std::memcpy(&v, bytes.constData() + at, 4);
        return v;
    };
    // Starts at the block named at header offset 32 and follows the link in each block's first
    // four bytes. The limit of 100 blocks ends the walk if links form a circle.
    for (uint32_t block = get32(32), seen = 0; block != 0 && seen < 100; block = get32(block), ++seen)
        for (int i = 0; i < 256; ++i) {
            // Entries of 16 bytes follow the 4-byte link; the position comes first, the type at 8
            // and the object at 12. A position of 0 marks an unused entry.
            const qsizetype entry = qsizetype(block) + 4 + i * 16;
            if (get32(entry) != 0)
                entries.push_back({int32_t(get32(entry + 8)), get32(entry + 12)});
        }
    return entries;
}

}

// A layout or thematic string whose object is left out stays in the file,
// marked deleted by its negative type; a kept object's string is renumbered.
TEST_F(OlderVersionWriterEdges, StringsOfObjectsNotWrittenAreStoredDeleted) {
    TOldMapWriter w(12, 0);
    TOldObject line;
    line.Sym = 102000;
    line.Otp = 2;
    line.Coords = {{0, 0}, {2560, 2560}};
    TOldObject single = line;
    single.Coords = {{0, 0}};   // one point: not written
    // The object that is left out comes first, so the kept line moves from number 2 to 1 and the
    // renumbering shows.
    w.Objects = {single, line};
    w.Strings = {{27, 1, QStringLiteral("layout\tr0\tn1")},
                 {34, 1, QStringLiteral("theme\tn1")},
                 {27, 2, QStringLiteral("layout\tr0\tn2")}};
    TKmd* kmd = Open(w, QStringLiteral("src.kmd"));
    ASSERT_NE(kmd, nullptr);
    const QString file = Folder.File(QStringLiteral("v12.kmd"));
    ASSERT_TRUE(Write(12, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<std::pair<int32_t, uint32_t>> entries = StringEntries(f.readAll());
    // Drops strings of other types that the map may hold; the absolute value keeps those marked
    // deleted.
    std::erase_if(entries, [](const auto& e) { return std::abs(e.first) != 27 && std::abs(e.first) != 34; });
    // Sorting by type, then object, makes the comparison independent of the order of the index.
    std::sort(entries.begin(), entries.end());
    // Both strings of object 1 turn negative and lose their object number; the string of object 2
    // keeps type 27 and now points at 1.
    const std::vector<std::pair<int32_t, uint32_t>> expected = {{-34, 0}, {-27, 0}, {27, 1}};
    EXPECT_EQ(entries, expected);
}

// What version 12 cannot hold is named in the one form, line by line.
TEST_F(OlderVersionWriterEdges, Version12NamesWhatItLoses) {
    TOldMapWriter w(12, 0);
    TOldObject line;
    line.Sym = 102000;
    line.Otp = 2;
    line.Coords = {{0, 0}, {2560, 2560}};
    w.Objects = {line};
    // One string for each loss the form must name: the sketch project and the embedded DEM.
    w.Strings = {{58, 0, QStringLiteral("project\tp1")}, {1045, 0, QStringLiteral("dem\te1")}};
    TKmd* kmd = Open(w, QStringLiteral("src.kmd"));
    ASSERT_NE(kmd, nullptr);
    QString formText;
    Convert12::MessageFormHook() = [&](const QString&, const QString& text, int) { formText = text; };
    ASSERT_TRUE(Write(12, Folder.File(QStringLiteral("v12.kmd"))));
    EXPECT_TRUE(formText.contains(s_ZELKSketchAppDataExchangeProjectsDeleted)) << formText.toStdString();
    EXPECT_TRUE(formText.contains(s_EmbeddedDemRemoved)) << formText.toStdString();
    // The order counts too. The two checks above are needed with it, since a missing first line
    // gives -1 and would pass here.
    EXPECT_LT(formText.indexOf(s_ZELKSketchAppDataExchangeProjectsDeleted), formText.indexOf(s_EmbeddedDemRemoved));
}
