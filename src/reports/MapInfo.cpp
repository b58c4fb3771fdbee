// MapInfo.cpp — the facts, trees and files of Map > Map Information.
#include "reports/MapInfo.h"

#include <array>
#include <cmath>
#include <unistd.h>

#include <QDir>
#include <QHash>
#include <QSet>
#include <QStorageInfo>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "document/Kmd.h"
#include "document/KmdFile.h"
#include "document/ZelkObject.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "print/Layout.h"
#include "platform/PlatformMessages.h"
#include "sketch/SketchLayerSys.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "terrain/Dem.h"

namespace MapInfo {

namespace {

// Gathers what is known about an open map and the computer, and turns it into label texts, lines
// for a system file and trees for display. Counts come from passes over the map's object index,
// while the texts and trees are built from those counts and from the map's own lists. Simple trees
// are written directly as text with a depth. The background map tree grows out of order in
// TTreeBuilder and is flattened at the end. Apart from StoreNotes, which changes the map's notes,
// and WriteSystemInformationFile, which writes a file, the functions gather and format.
QString Thousands(uint64_t value)
{
    // CardinalToThousandsStr is given 32 bits, so a value above 4294967295 is written as plain
    // digits without separators instead of being cut short.
    return value <= UINT32_MAX ? CardinalToThousandsStr(uint32_t(value)) : QString::number(value);
}

// Adding half a megabyte before the whole-number division rounds to the nearest: 1572864 bytes
// (1.5 MB) give 2, one byte less gives 1.
uint64_t RoundedMegabytes(uint64_t bytes) { return (bytes + 524288) / 1048576; }

QString RectText(const QRect& r)
{
    // QRect's right() and bottom() name the last pixel inside, so one is added to print the edge
    // just past it: a 1920 by 1080 screen at the origin has right() 1919 and prints R=1920 B=1080.
    return QStringLiteral("L=%1 T=%2 R=%3 B=%4").arg(r.left()).arg(r.top()).arg(r.right() + 1).arg(r.bottom() + 1);
}

// Nodes kept by index while a tree grows in any order, flattened at the end.
class TTreeBuilder {
public:
    // A negative parent makes a root. The returned index stays good for later calls as a parent,
    // because nodes are only ever appended.
    int Add(int parent, const QString& text)
    {
        // The node is appended before the parent's child list is looked up: growing Nodes can move
        // its elements, and a reference taken earlier would dangle.
        Nodes.push_back({text, {}});
        const int n = int(Nodes.size()) - 1;
        (parent < 0 ? Roots : Nodes[size_t(parent)].Children).push_back(n);
        return n;
    }
    Reports::TReportTree Tree() const
    {
        Reports::TReportTree tree;
        tree.reserve(Nodes.size());
        for (int r : Roots)
            Flatten(r, 0, tree);
        return tree;
    }

private:
    struct TNode {
        QString Text;
        // Children are positions in Nodes, not pointers, so they survive the vector's growth.
        std::vector<int> Children;
    };
    std::vector<TNode> Nodes;
    std::vector<int> Roots;

    // Writes a node before its children, and these in the order they were added, so the flat list
    // reads top to bottom as the tree is shown. Depth is worked out here and is not stored in the
    // nodes.
    void Flatten(int n, int depth, Reports::TReportTree& tree) const
    {
        tree.push_back({Nodes[size_t(n)].Text, depth});
        for (int c : Nodes[size_t(n)].Children)
            Flatten(c, depth + 1, tree);
    }
};

// The text starts with a space, so callers append it straight to a name.
QString ObjectsText(const QString& count) { return QStringLiteral(" (") + count + u' ' + s_Objects + u')'; }

}

namespace {

// kKinds is not a kind but their number. It sizes the tally in CountObjects and must stay last.
enum TKind : uint8_t { kNone, kSymbolized, kSymbolizedInvalidType, kUnknown, kUnsymbolized, kGraphic, kImage, kKinds };

// Sorts an entry by its symbol number first: the fixed negative numbers are decided without a
// lookup, the others by the symbol found. Without a symbol set, all those others count as unknown.
TKind KindOf(TSymbols* symbols, int32_t sym, uint8_t objType)
{
    switch (sym) {
    case -1: return kUnsymbolized;
    case -2: return kGraphic;
    case -3: return kImage;
    case -4:
    case -5: return kNone;
    default: break;
    }
    const TBaseSym* sm = symbols ? symbols->FindSymbol(sym) : nullptr;
    if (!sm)
        return kUnknown;
    // This test comes after the lookup, so a negative number that has no symbol is unknown, while
    // one that has a symbol falls in no reported kind.
    if (sym < 0)
        return kNone;
    // An object fits when its type equals the symbol's. Formatted text is the one exception: it
    // also fits a text symbol, although the two type values are compared as different.
    const bool fits = objType == sm->Otp || (objType == otFormattedText && sm->Otp == stTextSym);
    return fits ? kSymbolized : kSymbolizedInvalidType;
}

}

TObjectCounts CountObjects(TKmd& kmd)
{
    TSymbols* symbols = kmd.Symbols.get();
    // A map has few symbol and type pairs: each is looked up once and kept
    // in a small direct-mapped cache, so the pass costs little more than
    // reading the entries.
    struct TSlot {
        int32_t Sym = 0;
        uint8_t ObjType = 0;
        // Tells an empty slot from a real entry with symbol 0 and type 0, which would otherwise
        // match the defaults and be counted as kNone.
        bool Used = false;
        TKind Kind = kNone;
    };
    std::array<TSlot, 256> cache{};
    std::array<uint32_t, kKinds> n{};
    const uint32_t blocks = kmd.GetNumberOfObjectIndexLists();
    for (uint32_t b = 0; b < blocks; ++b) {
        const TObjectIndexBlock* block = kmd.Block(b);
        if (!block)
            continue;
        // Object numbers start at 1 and a block holds 256 entries. With nIndex 300, block 0 covers
        // 1 to 256, and block 1 starts at 257 and has 300 - 257 + 1 = 44 entries to read.
        const uint32_t first = b * 256 + 1;
        const uint32_t count = std::min<uint32_t>(256, kmd.nIndex - first + 1);
        for (uint32_t i = 0; i < count; ++i) {
            const TObjectIndex& e = block->TableObjectIndex[i];
            // Entries of zero length or with a status other than normal are left out of the tally.
            if (e.Len == 0 || e.Status != isNormal)
                continue;
            // The top eight bits of the 32-bit product give a slot from 0 to 255. A clash costs
            // only a new lookup, since the full symbol number and type are compared before a slot
            // is used.
            TSlot& slot = cache[(uint32_t(e.Sym) * 2654435761u ^ e.ObjType) >> 24];
            if (!slot.Used || slot.Sym != e.Sym || slot.ObjType != e.ObjType)
                slot = {e.Sym, e.ObjType, true, KindOf(symbols, e.Sym, e.ObjType)};
            ++n[slot.Kind];
        }
    }
    TObjectCounts c;
    // Objects whose type does not fit their symbol are symbolized too, so they appear here and
    // again on their own in InvalidSymbolType.
    c.Symbolized = n[kSymbolized] + n[kSymbolizedInvalidType];
    c.InvalidSymbolType = n[kSymbolizedInvalidType];
    c.UnknownSymbol = n[kUnknown];
    c.Unsymbolized = n[kUnsymbolized];
    c.Graphic = n[kGraphic];
    c.Image = n[kImage];
    // Layout and sketch objects are not taken from the object index but from their own containers,
    // either of which may be absent and then counts as 0.
    c.Layout = kmd.Layout ? uint32_t(kmd.Layout->ObjectList.Count()) : 0;
    c.SketchFeatures = kmd.SketchLayer ? uint32_t(std::max(0, kmd.SketchLayer->GetCurrentLayerVisibleFeaturesCount())) : 0;
    return c;
}

// Keeps the raw counts beside their texts. The undo file's size is passed in, while the size of
// the map comes from its work file.
TMapFacts MapFacts(TKmd& kmd, uint64_t undoFileSize)
{
    TMapFacts f;
    f.Counts = CountObjects(kmd);
    const TObjectCounts& c = f.Counts;
    f.Symbolized = Thousands(c.Symbolized);
    f.Unsymbolized = Thousands(c.Unsymbolized);
    f.UnknownSymbol = Thousands(c.UnknownSymbol);
    f.InvalidSymbolType = Thousands(c.InvalidSymbolType);
    f.Layout = Thousands(c.Layout);
    f.Graphic = Thousands(c.Graphic);
    f.Image = Thousands(c.Image);
    f.SketchFeatures = Thousands(c.SketchFeatures);
    f.Total = Thousands(c.Total());
    f.Colors = QString::number(kmd.ColorList.Count());
    f.SpotColors = QString::number(kmd.SpotColorList.Count());
    f.Symbols = Thousands(kmd.Symbols ? uint64_t(kmd.Symbols->SymList.Count()) : 0);
    f.FileSize = Thousands(kmd.WorkFile.Size());
    f.UndoFileSize = Thousands(undoFileSize);
    // BytesToMBStr is given a signed 32-bit number, so the size is capped first: 3000000000 bytes
    // become 2147483647 instead of turning negative.
    if (kmd.Dem && kmd.Dem->IsEmbeddedDem())
        f.EmbeddedDem = s_Yes + QStringLiteral(" (")
            + BytesToMBStr(int32_t(std::min<uint32_t>(kmd.Dem->EmbeddedDemSize(), INT32_MAX))) + u')';
    else
        f.EmbeddedDem = s_No;
    return f;
}

QString ScreenResText(const std::vector<TMonitor>& monitors)
{
    QStringList parts;
    for (const TMonitor& m : monitors)
        parts << QStringLiteral("%1x%2").arg(m.Bounds.width()).arg(m.Bounds.height());
    return parts.join(QStringLiteral(" | ")) + QStringLiteral(" Pixels");
}

// The percentage is taken against 96 PPI as 100 % and rounded to a whole number: 120 PPI gives 125
// %, 168 PPI gives 175 %.
QString PixelsPerInchText(const std::vector<TMonitor>& monitors)
{
    QStringList parts;
    for (const TMonitor& m : monitors)
        parts << QStringLiteral("%1 PPI (%2 %)").arg(m.Ppi).arg(std::lround(m.Ppi * 100.0 / 96.0));
    return parts.join(QStringLiteral(" | "));
}

QString PhysMemText(uint64_t bytes) { return Thousands(RoundedMegabytes(bytes)) + QStringLiteral(" MB"); }

QString DiskSpaceText(uint64_t freeBytes) { return Thousands(RoundedMegabytes(freeBytes)) + QStringLiteral(" MB free"); }

uint64_t PhysicalMemoryBytes()
{
    // sysconf answers -1 when it can't tell, so both values are checked before the cast to
    // unsigned. The product is then formed in 64 bits.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? uint64_t(pages) * uint64_t(size) : 0;
}

uint64_t HomeVolumeFreeBytes()
{
    const QStorageInfo volume(QDir::homePath());
    // Qt reports -1 for a volume it can't read, which as an unsigned number would look like an
    // enormous free space. Such a result becomes 0.
    return volume.isValid() && volume.bytesAvailable() > 0 ? uint64_t(volume.bytesAvailable()) : 0;
}

// Builds the text from the record alone and asks the system nothing, so the same record gives the
// same lines. Empty strings in the list are the blank lines between sections.
QStringList SystemInformationLines(const TSystemReport& r)
{
    QStringList l;
    l << s_SystemInformation << QString();
    l << r.ScreenResL + u' ' + r.ScreenResB + QStringLiteral(" (") + r.PixelsPerInchB + u')';
    l << r.PhysMemL + u' ' + r.PhysMemB;
    l << r.DiskSpaceL + u' ' + r.DiskSpaceB;
    l << QStringLiteral("ADO Version: ") + r.AdoVersionB;
    l << QStringLiteral("Access Database Engine: ") + r.AccessDatabaseEngineB;
    l << QStringLiteral("Borland Database Engine: ") + r.BorlandDatabaseEngineB;
    l << QString();
    l << s_FileName + QStringLiteral(": ") + r.MapFileName;
    l << QStringLiteral("Work file: ") + r.WorkFileName;
    l << QStringLiteral("Undo file: ") + r.UndoFileName;
    l << QStringLiteral("Program folder: ") + r.ProgramFolder;
    l << QStringLiteral("Symbol folder: ") + r.SymbolFolder;
    l << QStringLiteral("Temporary folder: ") + r.TemporaryFolder;
    l << QStringLiteral("WMS folder: ") + r.WmsFolder;
    l << QString() << QString();
    l << QStringLiteral("*** Screen Monitors Info");
    l << QStringLiteral("Screen PPI = ") + QString::number(r.ScreenPpi);
    l << QStringLiteral("  DesktopRect: ") + RectText(r.Desktop);
    l << QStringLiteral("  DesktopWidth = ") + QString::number(r.Desktop.width());
    l << QStringLiteral("  DesktopHeight = ") + QString::number(r.Desktop.height());
    l << QString();
    // Monitors are numbered from 0 in the order of the record.
    for (size_t i = 0; i < r.Monitors.size(); ++i) {
        const TMonitor& m = r.Monitors[i];
        l << QStringLiteral("Monitor %1: ").arg(i);
        l << QStringLiteral("  Bounds: ") + RectText(m.Bounds);
        l << QStringLiteral("  WorkareaRect: ") + RectText(m.WorkArea);
        l << QStringLiteral("  Width = ") + QString::number(m.Bounds.width());
        l << QStringLiteral("  Height = ") + QString::number(m.Bounds.height());
        l << QStringLiteral("  PPI = ") + QString::number(m.Ppi);
        l << (m.Primary ? QStringLiteral("  Primary = yes") : QStringLiteral("  Primary = no"));
        l << QString();
    }
    l << QStringLiteral("Map Info");
    l << QStringLiteral("  MonitorIndex = ") + QString::number(r.Dialog.MonitorIndex);
    l << QStringLiteral("  CurrentPPI = ") + QString::number(r.Dialog.CurrentPpi);
    l << QString();
    const TWindowFacts& w = r.MainForm;
    l << QStringLiteral("Main Form");
    l << QStringLiteral("  MonitorIndex = ") + QString::number(w.MonitorIndex);
    l << QStringLiteral("  CurrentPPI = ") + QString::number(w.CurrentPpi);
    l << QStringLiteral("  BoundsRect: ") + RectText(w.Bounds);
    l << QStringLiteral("  ClientRect: ") + RectText(w.Client);
    l << QStringLiteral("  Left = ") + QString::number(w.Bounds.left());
    l << QStringLiteral("  Top = ") + QString::number(w.Bounds.top());
    l << QStringLiteral("  Width = ") + QString::number(w.Bounds.width());
    l << QStringLiteral("  Height = ") + QString::number(w.Bounds.height());
    l << QString() << QString();
    return l;
}

bool WriteSystemInformationFile(const QString& fileName, const TSystemReport& report)
{
    Reports::TReportWriter w;
    w.CreateFile();
    // The list is assigned, not appended, so it replaces whatever the writer held. It has to be
    // filled before CloseFile, which joins and writes it.
    w.Lines = SystemInformationLines(report);
    return w.CloseFile(fileName);
}

// Counts the uses of all symbols in one pass over the index, then lists the symbols with their
// counts, so the index is not searched again for each symbol. Without symbols the tree is empty.
// After an exception the nodes built so far are still returned.
Reports::TReportTree SymbolsTree(TKmd& kmd)
{
    Reports::TReportTree tree;
    try {
        if (!kmd.Symbols)
            return tree;
        const TSymList& list = kmd.Symbols->SymList;
        QHash<int32_t, uint32_t> uses;
        // Entry numbers run from 1 to nIndex inclusive, and a number without an entry gives null
        // and is skipped.
        for (uint32_t l = 1; l <= kmd.nIndex; ++l)
            if (const TObjectIndex* e = kmd.Entry(l); e && e->IsLive())
                ++uses[e->Sym];
        tree.push_back({QString::number(list.Count()) + u' ' + s_Symbols + u':', 0});
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* sm = list.GetSym(i);
            tree.push_back({SymToStr(sm->SymNum) + u' ' + sm->GetDescription() + ObjectsText(QString::number(uses.value(sm->SymNum))),
                            1});
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapInfoDlg.UpdateSymbolInfo"), ExceptionText(e));
    }
    return tree;
}

// Starts a new head only when the colour differs from the line before, ignoring case, so equal
// colours must stand next to each other. "Red", "red", "Blue", "Red" give three heads: Red, Blue
// and Red, the first with the children of two lines.
Reports::TReportTree ColorsTree(const TNumStringList& colors)
{
    Reports::TReportTree tree;
    QString previous;
    for (int i = 0; i < colors.Count(); ++i) {
        const QString& entry = colors.Strings(i);
        const QString head = GetFirstField(entry);
        // The test for an empty tree lets the first line have its head even when its colour text
        // is empty, and so equal to the initial previous.
        if (tree.empty() || head.compare(previous, Qt::CaseInsensitive) != 0)
            tree.push_back({head, 0});
        previous = head;
        const QString child = GetStrField(entry, QLatin1Char('n')) + u' ' + GetStrField(entry, QLatin1Char('d'));
        // The two fields are joined by a space, so the text is never empty itself. Trimming finds
        // the lines where both are missing.
        if (!child.trimmed().isEmpty())
            tree.push_back({child, 1});
    }
    return tree;
}

// Gathers the lines of a font wherever they stand, in the order the fonts first appear. Unlike the
// colours, names are compared exactly, so two spellings that differ in case make two nodes.
Reports::TReportTree FontsTree(const TNumStringList& fonts)
{
    Reports::TReportTree tree;
    QSet<QString> done;
    for (int i = 0; i < fonts.Count(); ++i) {
        const QString font = GetFirstField(fonts.Strings(i));
        if (done.contains(font))
            continue;
        done.insert(font);
        tree.push_back({font, 0});
        Reports::TReportTree background;
        // The search can start at i, because an earlier line with this font would already have put
        // it in done.
        for (int j = i; j < fonts.Count(); ++j) {
            const QString& e = fonts.Strings(j);
            if (GetFirstField(e) != font)
                continue;
            // Only the description is padded, to 31 characters, to line up the counts after it. A
            // longer one is kept whole.
            const QString symbol =
                GetStrField(e, QLatin1Char('n')) + u' ' + GetStrField(e, QLatin1Char('d')).leftJustified(31, u' ');
            // A line without field m counts as the map's own symbol. With m false it belongs to a
            // background map and shows field f instead of a count.
            if (GetBoolField(e, QLatin1Char('m'), true))
                tree.push_back({symbol + ObjectsText(GetStrField(e, QLatin1Char('c'))), 1});
            else
                background.push_back({symbol + u' ' + GetStrField(e, QLatin1Char('f')), 2});
        }
        // The background maps' node follows the map's own symbols.
        if (!background.empty()) {
            tree.push_back({s_BackgroundMapMenu + u':', 1});
            tree.insert(tree.end(), background.begin(), background.end());
        }
    }
    return tree;
}

Reports::TReportTree ImportedLayersTree(TKmd& kmd)
{
    Reports::TReportTree tree;
    try {
        const TNumStringList& layers = kmd.ImpLayerList;
        // Only live entries with a negative symbol number are counted, by layer number, so an
        // imported object that has since been given a symbol no longer adds to its layer.
        QHash<int, uint32_t> objects;
        for (uint32_t l = 1; l <= kmd.nIndex; ++l)
            if (const TObjectIndex* e = kmd.Entry(l); e && e->IsLive() && e->Sym < 0)
                ++objects[e->ImpLayer];
        tree.push_back({QString::number(layers.Count()) + u' ' + s_ImportedLayer + u':', 0});
        for (int i = 0; i < layers.Count(); ++i) {
            const QString& s = layers.Strings(i);
            // A layer line without field n is taken as layer 0 and shows the count of objects that
            // carry that number.
            const int number = GetIntField(s, QLatin1Char('n'), 0);
            tree.push_back({GetFirstField(s) + ObjectsText(QString::number(objects.value(number))), 1});
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapInfoDlg.UpdateImportedLayerInfo"), ExceptionText(e));
    }
    return tree;
}

namespace {

// Walks the background maps through the open documents, with one Visited flag for each. Flags and
// tree are kept from call to call, so an instance serves for one Run. The map must have its Bm,
// which BackgroundMapTree checks first.
class TBackgroundMapWalk {
public:
    explicit TBackgroundMapWalk(TKmd& kmd) : Kmd(kmd), Docs(OpenDocumentList()), Visited(Docs.size(), false)
    {
        // The map itself counts as visited from the start, so a nested map that lists it is
        // reported as a loop.
        for (size_t k = 0; k < Docs.size(); ++k)
            if (Docs[k].Kmd == &kmd)
                Visited[k] = true;
    }

    Reports::TReportTree Run()
    {
        const TNumStringList& maps = Kmd.Bm->BackgroundMapList;
        // Keeps the node of each list entry for the second pass; -1 marks an entry that names the
        // map itself and has no node.
        std::vector<int> roots(size_t(maps.Count()), -1);
        for (int i = 0; i < maps.Count(); ++i) {
            const QString name = GetFirstField(maps.Strings(i));
            if (name == Kmd.FileName)
                Itself(name);
            else
                roots[size_t(i)] = Tree.Add(-1, ExpandToMapFolder(name));
        }
        for (int i = 0; i < maps.Count(); ++i) {
            const QString name = GetFirstField(maps.Strings(i));
            // Only map files can nest others. The root exists already, so the walk is told not to
            // add a node for it.
            if (roots[size_t(i)] >= 0 && BackgroundMapOptions::IsKmdBackgroundMap(name))
                LoopBackgroundMaps(name, roots[size_t(i)], false);
        }
        return Tree.Tree();
    }

private:
    TKmd& Kmd;
    // Must be declared before Visited, whose size is taken from it: members are initialised in the
    // order of declaration.
    const std::vector<TOpenDocument>& Docs;
    std::vector<bool> Visited;
    TTreeBuilder Tree;

    static void Itself(const QString& name) { InfoMessage(name + u' ' + s_IsLoadedAsBackgroundMapOfItself, QString(), 0); }

    int FindOpen(const QString& name) const
    {
        for (size_t k = 0; k < Docs.size(); ++k)
            if (Docs[k].Kmd && Docs[k].Kmd->FileName == name)
                return int(k);
        return -1;
    }

    // Adds the map below parent if asked, then goes depth first through the background maps of the
    // open document with that name. A file that is not a map becomes a leaf at once.
    void LoopBackgroundMaps(const QString& name, int parent, bool addNode)
    {
        const QString expanded = ExpandToMapFolder(name);
        if (!BackgroundMapOptions::IsKmdBackgroundMap(name)) {
            Tree.Add(parent, expanded);
            return;
        }
        int node = parent;
        const int open = FindOpen(expanded);
        if (addNode) {
            node = Tree.Add(parent, expanded);
            // Marked before its own list is read, so a map further down that leads back here is
            // found and the recursion ends.
            if (open >= 0)
                Visited[size_t(open)] = true;
        }
        // The nested list is known only from an open document, so a map that is not open stays
        // without children.
        if (open < 0 || !Docs[size_t(open)].Kmd->Bm)
            return;
        const TNumStringList maps = Docs[size_t(open)].Kmd->Bm->BackgroundMapList;
        // Read from last to first, so nested maps appear in the reverse of their list order,
        // unlike the roots.
        for (int i = maps.Count() - 1; i >= 0; --i) {
            const QString entry = GetFirstField(maps.Strings(i));
            // The entry is tried as written and then with the map folder added. If neither names
            // an open document, it gets no node.
            int k = FindOpen(entry);
            if (k < 0)
                k = FindOpen(ExpandToMapFolder(entry));
            if (k < 0)
                continue;
            if (Visited[size_t(k)]) {
                Itself(entry);
                // Ends this map's whole list, so the entries before this one in the list are not
                // shown either.
                return;
            }
            LoopBackgroundMaps(entry, node, true);
        }
    }
};

}

Reports::TReportTree BackgroundMapTree(TKmd& kmd)
{
    try {
        if (!kmd.Bm || kmd.Bm->BackgroundMapList.Count() == 0)
            return {};
        return TBackgroundMapWalk(kmd).Run();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapInfoDlg.UpdateBackgroundMapInfo"), ExceptionText(e));
        // Nothing of a half-finished walk is returned, since its nodes are lost with the walk
        // object.
        return {};
    }
}

// An unchanged memo, an empty memo over empty notes and a refused deletion all give false without
// touching the map. Otherwise the result is that of the save.
bool StoreNotes(TKmd& kmd, const QString& memo)
{
    if (!memo.isEmpty()) {
        // The same notes again leave the map unchanged.
        if (memo == kmd.MapNotes)
            return false;
        kmd.MapNotes = memo;
        return kmd.SavePStringType(kmd.MapNotes, MapNotesRecType);
    }
    if (kmd.MapNotes.isEmpty())
        return false;
    // Asked before the notes are cleared, so any answer but yes leaves them as they were.
    if (AskYesNo(QStringLiteral("Do you really want to delete file information?"), QString(), HelpContext) != Platform::IDYES)
        return false;
    kmd.MapNotes.clear();
    return kmd.SavePStringType(kmd.MapNotes, MapNotesRecType);
}

}
