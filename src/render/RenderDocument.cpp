// RenderDocument.cpp — symbol colour tests and the in-memory map.
#include "render/RenderDocument.h"
#include "geometry/Calc.h"

#include <QFileInfo>

#include "document/Kmd.h"
#include "foundation/FileClass.h"

void ForEachShownBackgroundMap(const TRenderDocument& D,
                               const std::function<bool(int32_t i, const QString& entry, const QString& file)>& each) {
    const QStringList maps = D.BackgroundMapList();
    // The list has its top entry first, so walking it backwards hands out the lowest map first and
    // lets each later one be drawn over it.
    for (int32_t i = int32_t(maps.size()) - 1; i >= 0; --i) {
        const QString& bm = maps[i];
        if (!GetBoolField(bm, QLatin1Char('s'), true))
            continue;
        if (!each(i, bm, ExpandToFileFolder(GetFirstField(bm), D.FileName())))
            return;
    }
}

bool TRenderSymbol::ColorUsedInSymbolElements(int32_t colour) const {
    return std::find(ElementColors.begin(), ElementColors.end(), colour) != ElementColors.end();
}

bool TRenderSymbol::UsesColor(int32_t colour) const {
    // With an unknown colour list the symbol counts as using every colour, so that it is not left
    // out of a colour it may need.
    if (nColors < 0)
        return true;
    return std::find(Colors.begin(), Colors.end(), colour) != Colors.end();
}

void TMemoryRenderDocument::GetColorInfo(int32_t c, int32_t& number, TCmyk& cmyk) const {
    // value() gives an empty string for an index outside the table, so a bad c does not read past
    // the list.
    const QString s = Colors.value(c);
    number = GetIntField(s, QLatin1Char('n'), 0);
    cmyk = GetCmykField(s);
}

// The first field is skipped, and the p field must directly follow its s field: the neighbours
// "sRed" and "p37.5" give perc 75. The first such pair decides, even if its number cannot be read.
// perc may already be overwritten when a share out of range returns false.
bool SpotColorPercOf(const QString& colour, const QString& spotName, int32_t& perc) {
    const QStringList fields = colour.split(QLatin1Char('\t'));
    for (int i = 1; i + 1 < fields.size(); ++i) {
        if (fields[i].startsWith(QLatin1Char('s')) && fields[i].mid(1) == spotName &&
            fields[i + 1].startsWith(QLatin1Char('p'))) {
            bool ok = false;
            const double p = fields[i + 1].mid(1).toDouble(&ok);
            if (!ok)
                return false;
            perc = Calc::RoundToInt32(p * 2);
            return perc >= 0 && perc <= 200;
        }
    }
    return false;
}

bool TMemoryRenderDocument::GetSpotColorPerc(int32_t c, int32_t s, int32_t& perc) const {
    if (c < 0 || c >= Colors.size() || s < 0 || s >= SpotColors.size())
        return false;
    return SpotColorPercOf(Colors[c], GetFirstField(SpotColors[s]), perc);
}

void TMemoryRenderDocument::MakeBuiltIn(int32_t symbolNumber, TRenderSymbol& s) const {
    s = TRenderSymbol();
    s.SymNum = symbolNumber;
    s.Status = symbolNumber == symGraphicObject ? GraphicStatus
               : symbolNumber == symImageObject ? ImageStatus
               : symbolNumber == symLayoutObject ? LayoutStatus
                                                 : 0;
}

// Fills one record for each of -2 to -5 before the threads start, so GetSymInfo writes nothing
// while they read. A built-in status changed after this call shows only once the concurrent reads
// have ended.
bool TMemoryRenderDocument::BeginConcurrentReads() {
    for (int32_t k = 0; k < 4; ++k)
        MakeBuiltIn(-2 - k, BuiltIns[k]);
    Concurrent = true;
    return true;
}

const TRenderSymbol* TMemoryRenderDocument::GetSymInfo(int32_t symbolNumber) const {
    if (symbolNumber <= -2 && symbolNumber >= -5) {
        if (Concurrent)
            return &BuiltIns[-2 - symbolNumber];
        // The one record is refilled at each call, so a pointer to a built-in symbol holds its
        // values only until the next built-in number is asked for.
        MakeBuiltIn(symbolNumber, BuiltIn);
        return &BuiltIn;
    }
    auto it = Symbols.find(symbolNumber);
    return it == Symbols.end() ? nullptr : &it->second;
}

uint32_t TMemoryRenderDocument::AddObject(const TZelkObject& object) {
    TRenderEntry e;
    e.Index = uint32_t(Entries.size()) + 1;
    e.Sym = object.Sym;
    e.Otp = object.Otp;
    e.Status = 1;
    e.Col = object.Col;
    // The extent spans the points alone, without the symbol's size, in keeping with
    // ExtentsHoldSymbols staying false for this class.
    LRectFromPoints(e.rc, object.Poly, object.nItem);
    e.rc = LRect{e.rc.x1 & CoordinateMask, e.rc.y1 & CoordinateMask, e.rc.x2 & CoordinateMask,
                 e.rc.y2 & CoordinateMask};
    Entries.push_back(e);
    // Entries and Objects grow together, so index l is at position l - 1 in both. Only the first
    // nItem points are kept.
    Objects.push_back(TStored{object.Header(), TDPoly(object.Poly.begin(), object.Poly.begin() + object.nItem),
                              object.Text, object.ObjectString});
    // Index 256 still falls in block 0, and 257 opens block 1.
    const size_t b = (e.Index - 1) / 256;
    if (Blocks.size() <= b)
        Blocks.resize(b + 1);
    TBlock& block = Blocks[b];
    if (!block.HasExtent) {
        block.Extent = e.rc;
        block.HasExtent = true;
    } else {
        LRectUnion(block.Extent, e.rc);
    }
    return e.Index;
}

// The block extents stay as they are, since the walk tests each entry's status itself. An index
// out of range is ignored.
void TMemoryRenderDocument::SetStatus(uint32_t l, uint8_t status) {
    if (l >= 1 && l <= Entries.size())
        Entries[l - 1].Status = status;
}

bool TMemoryRenderDocument::NextObjectInRect(const LRect& rect, uint32_t& cursor, TRenderEntry& entry) const {
    while (cursor < Entries.size()) {
        const size_t b = cursor / 256;
        // A block is tested only at its first entry. A walk resumed inside a block relies on that
        // earlier test, so rect must stay the same from cursor 0 to the end. Skipping block 0 sets
        // the cursor to 256, which may lie past the last entry and then ends the loop.
        if (cursor % 256 == 0 && (!Blocks[b].HasExtent || !LRectsIntersect(Blocks[b].Extent, rect))) {
            cursor = uint32_t((b + 1) * 256);
            continue;
        }
        const TRenderEntry& e = Entries[cursor++];
        // Counting from several threads at once would be a data race on this mutable field.
        if (!Concurrent)
            ++EntriesVisited;
        if (e.Status == 1 && LRectsIntersect(e.rc, rect)) {
            entry = e;
            return true;
        }
    }
    return false;
}

bool TMemoryRenderDocument::GetObject(uint32_t l, TZelkObject& object) const {
    if (l < 1 || l > Objects.size())
        return false;
    const TStored& o = Objects[l - 1];
    object.Header() = o.Header;
    // The buffer only grows, so an object reused for many reads is seldom reallocated. Points
    // beyond the stored ones keep what an earlier read left there.
    if (object.Poly.size() < o.Poly.size())
        object.Poly.resize(o.Poly.size());
    std::copy(o.Poly.begin(), o.Poly.end(), object.Poly.begin());
    object.Text = o.Text;
    object.ObjectString = o.ObjectString;
    return true;
}

namespace {
template <class T>
T* MadeWith(T* (*make)()) { return make ? make() : nullptr; }
}

// The makers are read once, here: one installed later does not reach a document that already
// exists.
TMemoryRenderDocument::TMemoryRenderDocument()
    : LayoutModel(MadeWith(MemoryDocumentParts.MakeLayout)), LayersModel(MadeWith(MemoryDocumentParts.MakeLayers)),
      ThematicModel(MadeWith(MemoryDocumentParts.MakeThematicMap)),
      SketchModel(MadeWith(MemoryDocumentParts.MakeSketchLayer)) {}

TMemoryRenderDocument::~TMemoryRenderDocument() = default;

TRenderDocument* TMemoryRenderDocument::OpenBackgroundMapDocument(const QString& fileName) {
    const QString canonical = QFileInfo(fileName).canonicalFilePath();
    for (const auto& [name, d] : MapFiles)
        if (name == fileName || (!canonical.isEmpty() && QFileInfo(name).canonicalFilePath() == canonical))
            return d;
    return nullptr;
}

namespace {
// The raster stays owned by the map, so the pointer is good only while its entry remains. error is
// written only on failure.
const TRaster* RasterNamed(const std::map<QString, std::shared_ptr<TRaster>>& rasters, const QString& ps,
                           QString& error) {
    const auto it = rasters.find(GetFirstField(ps));
    if (it == rasters.end() || !it->second) {
        error = QStringLiteral("no raster: ") + GetFirstField(ps);
        return nullptr;
    }
    return it->second.get();
}
}

const TRaster* TMemoryRenderDocument::LoadBackgroundMap(const QString& ps, QString& error) {
    return RasterNamed(Rasters, ps, error);
}

const TRaster* TMemoryRenderDocument::LoadLayoutImage(const QString& ps, QString& error) {
    return RasterNamed(Rasters, ps, error);
}
