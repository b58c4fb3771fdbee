// KmdRenderDocument.cpp — the renderer's questions answered by the map document.
#include "render/KmdRenderDocument.h"

#include <QFileInfo>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/EkmdCrypt.h"
#include "document/Kmd.h"
#include "document/KmdBackgroundMaps.h"
#include "document/KmdParts.h"
#include "symbols/Config.h"
#include "symbols/ImageObjects.h"
#include "render/RenderEntryOfIndex.h"
#include "render/TextObjects.h"
#include "symbols/SymbolSys.h"
#include "document/View.h"

QString TKmdRenderDocument::FileName() const { return Kmd.FileName; }

bool TKmdRenderDocument::HideMap() const { return Kmd.HideMap; }

// Colors, when filled, replaces the document's colour table as a whole: the count and the strings
// both switch on it being empty, so an index always refers to the same source in both. With three
// strings in Colors the valid indices are 0 to 2, however long the document's table is.
int32_t TKmdRenderDocument::ColorCount() const {
    return Colors.isEmpty() ? Kmd.ColorList.Count() : int32_t(Colors.size());
}

QString TKmdRenderDocument::ColorString(int32_t c) const {
    // QStringList::value gives an empty string for an index out of range, which matches what the
    // branch below returns.
    if (!Colors.isEmpty())
        return Colors.value(c);
    return Kmd.ColorList.InRange(c) ? Kmd.ColorList.Strings(c) : QString();
}

int32_t TKmdRenderDocument::SpotColorCount() const { return Kmd.SpotColorList.Count(); }

QString TKmdRenderDocument::SpotColorString(int32_t s) const {
    return Kmd.SpotColorList.InRange(s) ? Kmd.SpotColorList.Strings(s) : QString();
}

bool TKmdRenderDocument::SpotColorSelectedForExport(int32_t s) const {
    const auto selected = KmdRenderParts::Hooks.SpotColorSelectedForExport;
    return selected && selected(Kmd, s);
}

void TKmdRenderDocument::GetColorInfo(int32_t c, int32_t& number, TCmyk& cmyk) const {
    const QString s = ColorString(c);
    number = GetIntField(s, QLatin1Char('n'), 0);
    cmyk = GetCmykField(s);
}

// The percentage is looked up in the colour's own string under the first field of the spot
// colour's string, so the two tables are linked by that text and not by position. Both indices are
// checked first; when either is out of range, perc stays as the caller left it.
bool TKmdRenderDocument::GetSpotColorPerc(int32_t c, int32_t s, int32_t& perc) const {
    if (c < 0 || c >= ColorCount() || !Kmd.SpotColorList.InRange(s))
        return false;
    return SpotColorPercOf(ColorString(c), GetFirstField(Kmd.SpotColorList.Strings(s)), perc);
}

// Starts a drawing as far as the shift is concerned: Shifted is cleared even without a view.
// SetKmdBackgroundMapOffsetShift must therefore come after this call, or Placed would go back to
// unmoved extents.
void TKmdRenderDocument::SetActViewAsRectangle(bool doubleSize) {
    Shifted = false;   // each drawing decides it anew
    if (Kmd.View)
        Kmd.View->SetActViewAsRectangle(doubleSize);
}

bool TKmdRenderDocument::IsNewKmdMapOffset() const { return Kmd.ScaleCs && Kmd.IsNewKmdMapOffset(); }

// The leading :: picks the free function; without it the name would find this method. Setting
// Shifted afterwards makes Placed move the index extents and makes BeginConcurrentReads refuse.
void TKmdRenderDocument::SetKmdBackgroundMapOffsetShift() {
    ::SetKmdBackgroundMapOffsetShift(&Kmd);
    Shifted = true;
}

// The document's routine takes no argument and works on KmdBackgroundObject, so the object is
// copied in and out around it. It is copied back on failure too, so after false the caller's
// object may differ from what was passed.
bool TKmdRenderDocument::KmdBackgroundMapAdjust(TZelkObject& object) {
    KmdBackgroundObject.CopyFrom(object);
    const bool ok = Kmd.KmdBackgroundMapAdjust();
    object.CopyFrom(KmdBackgroundObject);
    return ok;
}

TOffsetShift TKmdRenderDocument::OffsetShift() const {
    TOffsetShift s;
    s.RealWorldAngle = Kmd.ScaleCs ? Kmd.ScaleCs->RealWorldAngle : 0;
    s.X = Kmd.OffsetShiftX & CoordinateMask;
    s.Y = Kmd.OffsetShiftY & CoordinateMask;
    s.Angle = Kmd.OffsetShiftAngle;
    return s;
}

// Without a scale and coordinate system there is no shift to apply, and rc stays unchanged.
void TKmdRenderDocument::AdjustMapExtent2OffsetShift(LRect& rc) const {
    if (Kmd.ScaleCs)
        Kmd.AdjustMapExtent2OffsetShift(rc);
}

void TKmdRenderDocument::BackgroundMapsDrawn() {
    if (Kmd.View)
        Kmd.View->LastWmsDrawingAreaRealWorld = Kmd.View->DrawingAreaRealWorld;
}

uint32_t TKmdRenderDocument::CurrentEntryNumber() const { return MainObjectIndex.Index; }

// Entry numbers count from 1, so 0 means that no entry was current and nothing is restored. The
// last test skips reading an entry that is already the current one.
void TKmdRenderDocument::RestoreCurrentEntry(uint32_t l) {
    if (l != 0 && l <= Kmd.nIndex && l != MainObjectIndex.Index)
        Kmd.GetObjectIndex(l, true);
}

bool TKmdRenderDocument::WhiteAreaBehindControlDescriptions() const {
    const auto whiteArea = KmdRenderParts::Hooks.WhiteAreaBehindControlDescriptions;
    return whiteArea && whiteArea(Kmd);
}

int32_t TKmdRenderDocument::ViewMode() const { return Kmd.View ? Kmd.View->ViewMode : 0; }

bool TKmdRenderDocument::HatchAreas() const { return Kmd.View && Kmd.View->HatchAreas; }

void TKmdRenderDocument::SetKeyLine(bool on) {
    if (Kmd.View)
        Kmd.View->KeyLine = on;
}

bool TKmdRenderDocument::ViewKeyLine() const { return Kmd.View && Kmd.View->KeyLine; }

bool TKmdRenderDocument::ViewPrecisionZelk10() const { return Kmd.View && Kmd.View->PrecisionZelk10; }

QString TKmdRenderDocument::DisplayPar() const { return Kmd.DisplayPar; }

bool TKmdRenderDocument::HideUnsymbolizedObjects() const {
    return GetIntField(Kmd.DisplayPar, QLatin1Char('i'), 0) != 0;
}

bool TKmdRenderDocument::SymbolEditorActive() const { return Kmd.Symbols && Kmd.Symbols->SymEditor; }

namespace {
// Only the two low bits of which count, so each value leads to one of the four bytes: 5 gives the
// same byte as 1. The caller must have checked that there is a view.
uint8_t* DraftByte(TView& v, int32_t which) {
    switch (which & 3) {
    case 0: return &v.DraftPercMap;
    case 1: return &v.DraftPercBackgroundMap;
    case 2: return &v.DraftPercMapOnlyFavorites;
    default: return &v.DraftPercBackgroundMapOnlyFavorites;
    }
}
}

// Without a view 50 is reported, and SetDraftPerc then drops the value it is given.
int32_t TKmdRenderDocument::DraftPerc(int32_t which) const { return Kmd.View ? *DraftByte(*Kmd.View, which) : 50; }

void TKmdRenderDocument::SetDraftPerc(int32_t which, int32_t value) {
    // Clamped before the cast because a byte would wrap: 300 is stored as 255, not as 44.
    if (Kmd.View)
        *DraftByte(*Kmd.View, which) = uint8_t(std::clamp(value, 0, 255));
}

// The record is reset first because GetSymInfo reuses one buffer for different kinds; a status or
// colour list of the previous kind would otherwise remain. Kinds without a branch here keep the
// default status.
void TKmdRenderDocument::MakeBuiltIn(int32_t symbolNumber, TRenderSymbol& s) const {
    // Built-in kinds: shown unless the display settings hide them (field j graphic, l layout);
    // the symbol editor shows the edited elements, graphic objects, always.
    s = TRenderSymbol();
    s.SymNum = symbolNumber;
    if (symbolNumber == symGraphicObject)
        s.Status = SymbolEditorActive() ? 0 : uint8_t(GetIntField(Kmd.DisplayPar, QLatin1Char('j'), 0));
    else if (symbolNumber == symLayoutObject)
        s.Status = uint8_t(GetIntField(Kmd.DisplayPar, QLatin1Char('l'), 0));
    else if (symbolNumber == symImageObject && Kmd.ImageObjects)
        s.Status = uint8_t(Kmd.ImageObjects->Status & 3);
}

// Builds the renderer's head of a symbol from the record in the symbol set. Record points into
// that set and is not a copy, so the head may be used only as long as the record stands;
// DropStaleSymbols clears the cache when the list's generation changes.
bool TKmdRenderDocument::MakeSymbol(int32_t symbolNumber, TRenderSymbol& s) const {
    const TBaseSym* base = nullptr;
    if (!Kmd.GetSymInfo(symbolNumber, base) || !base)
        return false;
    s.SymNum = base->SymNum;
    s.Otp = base->Otp;
    s.Status = base->Status;
    s.nColors = base->nColors;
    // At most 14 colours are copied, whatever the count says. A negative count copies none and
    // leads to the search through the elements below.
    for (int i = 0; i < std::min<int>(base->nColors, 14); ++i)
        s.Colors.push_back(base->Colors[i]);
    s.Record = base;
    if (base->nColors < 0 && (base->Otp == stPointSym || base->Otp == stAreaSym)) {
        // A colour list not known: the colours its elements use.
        TOSym walk;
        walk.Data = const_cast<TBaseSym*>(base);
        std::vector<int> colours;
        walk.GetSymbolElementsColorNumList(colours);
        // The size is checked before the record is read as an area symbol: a record shorter than
        // the fixed part has no fill, hatch or border fields to read.
        if (base->Otp == stAreaSym && base->Size >= FixedSymbolSize(stAreaSym)) {
            // An area of many colours still fills, hatches and borders in their passes.
            const auto* as = static_cast<const TAreaSym*>(base);
            // Keeps each colour once: with 3 and 7 found in the elements, a fill in 7 adds nothing
            // and a hatch in 5 gives 3, 7, 5.
            auto add = [&colours](int c) {
                if (std::find(colours.begin(), colours.end(), c) == colours.end())
                    colours.push_back(c);
            };
            if (as->IsFill())
                add(as->FillColor);
            if (as->IsHatch())
                add(as->HatchColor);
            const TBaseSym* border = nullptr;
            // The border contributes colours only if its symbol exists and is a line symbol. A
            // border whose own count is negative adds none.
            if (as->BorderOn && Kmd.GetSymInfo(as->BorderSym, border) && border && border->Otp == stLineSym)
                for (int i = 0; i < std::min<int>(border->nColors, 14); ++i)
                    add(border->Colors[i]);
        }
        s.ElementColors.assign(colours.begin(), colours.end());
    }
    return true;
}

// Clearing the cache ends the life of the pointers GetSymInfo gave out from it, so none may be
// kept across a change of the symbol set.
void TKmdRenderDocument::DropStaleSymbols() const {
    const uint64_t generation = Kmd.Symbols ? Kmd.Symbols->SymList.Generation() : 0;
    if (generation == CachedGeneration)
        return;
    SymbolCache.clear();
    CachedGeneration = generation;
}

// The lookup takes one of three ways: built-in numbers, the cache, or a fresh record. A null
// result means that the symbol is not in the set. Outside concurrent reads all built-in kinds
// share the one record BuiltIn, so a pointer to it shows the new kind after the next built-in
// lookup.
const TRenderSymbol* TKmdRenderDocument::GetSymInfo(int32_t symbolNumber) const {
    if (symbolNumber <= -2 && symbolNumber >= -5) {
        // The numbers -2 to -5 map to the places 0 to 3: -4 gives -2 + 4 = 2. BeginConcurrentReads
        // fills the places by the same rule.
        if (Concurrent)
            return &BuiltIns[-2 - symbolNumber];
        MakeBuiltIn(symbolNumber, BuiltIn);
        return &BuiltIn;
    }
    // While bands read, the set stays as it was when they began.
    if (!Concurrent)
        DropStaleSymbols();
    // Read without the lock, which holds only because nothing is inserted into the cache or
    // cleared from it while Concurrent is set.
    auto cached = SymbolCache.find(symbolNumber);
    if (cached != SymbolCache.end())
        return &cached->second;
    if (Concurrent) {
        const std::lock_guard<std::mutex> lock(LateLock);
        auto late = Late.find(symbolNumber);
        if (late == Late.end()) {
            TRenderSymbol s;
            // A failed lookup is stored as an empty optional, so later bands get null without
            // searching the set again. Map nodes do not move, so a returned pointer stays good
            // while other bands insert; it ends with EndConcurrentReads.
            late = Late.emplace(symbolNumber, MakeSymbol(symbolNumber, s) ? std::optional<TRenderSymbol>(std::move(s))
                                                                          : std::nullopt)
                       .first;
        }
        return late->second ? &*late->second : nullptr;
    }
    TRenderSymbol s;
    if (!MakeSymbol(symbolNumber, s))
        return nullptr;
    // References into an unordered_map survive a rehash, so pointers handed out earlier stay valid
    // as the cache grows. A failed lookup is not remembered here and is tried again next time.
    return &SymbolCache.emplace(symbolNumber, std::move(s)).first->second;
}

// Prepares everything that bands then read without a lock. It returns false, with nothing changed,
// for a shifted drawing, an encoded document or a closed work file; the caller must then read in
// one thread. A true result must be paired with EndConcurrentReads.
bool TKmdRenderDocument::BeginConcurrentReads() {
    if (Shifted || (Kmd.Crypter && Kmd.Crypter->IsEncoded) || !Kmd.WorkFile.IsOpen())
        return false;
    DropStaleSymbols();
    if (Kmd.Symbols)
        for (int i = 0; i < Kmd.Symbols->SymList.Count(); ++i)
            if (const TBaseSym* sym = Kmd.Symbols->SymList.GetSym(i))
                GetSymInfo(sym->SymNum);
    for (int32_t k = 0; k < 4; ++k)
        MakeBuiltIn(-2 - k, BuiltIns[k]);
    Kmd.PrepareSharedReads();
    Concurrent = true;
    return true;
}

// To be called once no band reads any more. The heads found late move into the cache for the next
// drawing, while failed lookups are forgotten.
void TKmdRenderDocument::EndConcurrentReads() {
    Concurrent = false;
    for (auto& [number, s] : Late)
        if (s)
            SymbolCache.emplace(number, std::move(*s));
    Late.clear();
}

LRect TKmdRenderDocument::Placed(LRect rc) const {
    if (Shifted)
        Kmd.AdjustMapExtent2OffsetShift(rc);
    return rc;
}

// Steps through the index from cursor, which counts from 0 and is kept by the caller between
// calls; a search starts at 0. False means the end of the index or a block that could not be had.
bool TKmdRenderDocument::NextObjectInRect(const LRect& rect, uint32_t& cursor, TRenderEntry& entry) const {
    while (cursor < Kmd.nIndex) {
        const uint32_t b = cursor / ObjectsPerIndexBlock;
        const TObjectIndexBlock* block = const_cast<TKmd&>(Kmd).Block(b);
        // The block test is made only at a block's first entry, so a call that resumes inside a
        // block does not repeat it. The jump may carry cursor past nIndex, which just ends the
        // loop.
        if (!block)
            return false;
        // Whole blocks whose extent misses the rectangle are skipped.
        if (cursor % ObjectsPerIndexBlock == 0 && (block->nBlockObj == 0 || !LRectsIntersect(Placed(block->rcIndexBlock), rect))) {
            cursor = (b + 1) * ObjectsPerIndexBlock;
            continue;
        }
        const TObjectIndex& e = block->TableObjectIndex[cursor % ObjectsPerIndexBlock];
        // Advanced before the tests, so skipped entries are not met again. The new value is also
        // the entry's number counted from 1: the entry at place 0 is reported as number 1.
        ++cursor;
        if (e.Len == 0 || e.Status != isNormal || !LRectsIntersect(Placed(e.rc), rect))
            continue;
        entry = RenderEntryOf(cursor, e);
        return true;
    }
    return false;
}

uint32_t TKmdRenderDocument::EntryCount() const { return Kmd.nIndex; }

bool TKmdRenderDocument::GetObject(uint32_t l, TZelkObject& object) const {
    if (Concurrent)
        return Kmd.GetObjectShared(l, object);
    return const_cast<TKmd&>(Kmd).GetObject(l, object, false);
}

void InstallRenderHooks()
{
    // An unformatted text's index extent covers its laid-out box, measured
    // with the document's own text symbol and fonts.
    CalculateTextExtentHook = [](TKmd& kmd, TZelkObject& object) {
        TKmdRenderDocument document(kmd);
        Texts::CalcTextObjectLayout(document, object);
    };
}

double TKmdRenderDocument::ViewZoom() const { return Kmd.View ? Kmd.View->Zoom : 1; }

bool TKmdRenderDocument::BackgroundMapsHidden() const {
    return !KmdBackgroundMaps::List(Kmd) || KmdParts::FlagSet(Kmd, KmdParts::fBackgroundMapsHidden);
}

QStringList TKmdRenderDocument::BackgroundMapList() const {
    QStringList list;
    if (const TNumStringList* maps = KmdBackgroundMaps::List(Kmd))
        for (int i = 0; i < maps->Count(); ++i)
            list.append(maps->Strings(i));
    return list;
}

TRenderDocument* TKmdRenderDocument::OpenBackgroundMapDocument(const QString& fileName) {
    // Only a regular file is opened; an open document of that file is shared.
    if (!KmdRenderParts::Hooks.BackgroundMapFileKey)
        return nullptr;
    const QString key = KmdRenderParts::Hooks.BackgroundMapFileKey(fileName);
    if (!QFileInfo(key).isFile())
        return nullptr;
    TKmd* kmd = nullptr;
    if (!OpenKmd(key, key, true, false, kmd, true) || !kmd)
        return nullptr;
    auto adapter = std::make_unique<TKmdRenderDocument>(*kmd);
    TRenderDocument* d = adapter.get();
    OpenMaps.emplace(d, std::make_pair(std::move(adapter), kmd));
    return d;
}

// A pointer that OpenBackgroundMapDocument did not give out, or one already released, is ignored.
void TKmdRenderDocument::ReleaseBackgroundMapDocument(TRenderDocument* d) {
    const auto it = OpenMaps.find(d);
    if (it == OpenMaps.end())
        return;
    // The document pointer is taken out before the erase destroys the pair. The adapter goes first
    // because it holds a reference to the document that ReleaseMap gives back.
    TKmd* kmd = it->second.second;
    OpenMaps.erase(it);
    ReleaseMap(kmd);
}

const TRaster* TKmdRenderDocument::LoadBackgroundMap(const QString& ps, QString& error) {
    const auto load = KmdRenderParts::Hooks.LoadBackgroundMap;
    if (const TRaster* raster = load ? load(Kmd, ps) : nullptr)
        return raster;
    error = QStringLiteral("the background map cannot be loaded");
    return nullptr;
}

void TKmdRenderDocument::UnloadBackgroundMap(const QString& ps) {
    if (KmdRenderParts::Hooks.UnloadBackgroundMap)
        KmdRenderParts::Hooks.UnloadBackgroundMap(Kmd, ps);
}

TLayout* TKmdRenderDocument::Layout() const { return Kmd.Layout.get(); }
TLayers* TKmdRenderDocument::Layers() const { return Kmd.Layers.get(); }
TThematicMap* TKmdRenderDocument::ThematicMap() const { return Kmd.ThematicMap.get(); }
TSketchLayer* TKmdRenderDocument::SketchLayer() const { return Kmd.SketchLayer.get(); }
bool TKmdRenderDocument::IsThematicMap() const { return Kmd.IsThematicMap; }

// Gives the number of the object that belongs to a parameter string, or 0 when the string is
// unknown or its number lies outside 1 to nIndex. Callers can thus take 0 as no object.
uint32_t TKmdRenderDocument::ParStringObject(int32_t number) const {
    const TStringIndex* e = Kmd.StringEntry(number);
    return e && e->ObjIndex >= 1 && e->ObjIndex <= Kmd.nIndex ? e->ObjIndex : 0;
}

bool TKmdRenderDocument::IsNormalObject(uint32_t l) const {
    const TObjectIndex* e = l >= 1 && l <= Kmd.nIndex ? Kmd.Entry(l) : nullptr;
    return e && e->Status == isNormal;
}

// Through the document's picture cache: a draw decodes nothing already loaded.
const TRaster* TKmdRenderDocument::LoadLayoutImage(const QString& ps, QString& error) {
    const auto load = KmdRenderParts::Hooks.LoadLayoutImage;
    if (const TRaster* raster = load ? load(Kmd, ps) : nullptr)
        return raster;
    error = QStringLiteral("the layout image cannot be loaded");
    return nullptr;
}

void TKmdRenderDocument::UnloadLayoutImage(const QString& ps) {
    if (KmdRenderParts::Hooks.UnloadLayoutImage)
        KmdRenderParts::Hooks.UnloadLayoutImage(Kmd, ps);
}
