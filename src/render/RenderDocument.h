// RenderDocument.h — what the renderer asks of a map document: its colours,
// spot colours, view switches, background maps, symbols and the objects in a
// rectangle. The map document answers through an adapter; TMemoryRenderDocument
// holds a map in memory (off-screen drawing of object lists, tests, benchmarks).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/KmdParts.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "foundation/StringX.h"

// The head of a symbol record as the renderer reads it.
struct TRenderSymbol {
    int32_t SymNum = 0;          // × 1000; negative for the built-in kinds
    uint8_t Otp = 0;             // 1 point, 2 line, 3 area, 4 text, 6 line text, 7 rectangle
    uint8_t Status = 0;
    int16_t nColors = 0;         // -1: colour list unknown
    std::vector<int16_t> Colors;
    const void* Record = nullptr;   // the whole record, for the drawers
    // For nColors -1 and non-line symbols: the colour numbers the symbol's
    // elements use, and an area's fill, hatch and border colours.
    std::vector<int16_t> ElementColors;

    // Status 0 or 1 and status bit 3 clear.
    bool IsStatusVisible() const { return (Status & 0x07) <= 1 && (Status & 0x08) == 0; }
    bool ColorUsedInSymbolElements(int32_t colour) const;
    bool UsesColor(int32_t colour) const;
};

// An object-index entry as the renderer reads it.
struct TRenderEntry {
    uint32_t Index = 0;          // 1-based
    int32_t Sym = 0;
    uint8_t Otp = 0;
    uint8_t Status = 0;          // 1 normal, 2 hidden, 3 deleted for undo
    int32_t Col = 0;             // graphic objects: their colour number
    LRect rc;
};

// How a map file used as background map is moved into the current map.
struct TOffsetShift {
    double RealWorldAngle = 0;   // degrees
    int32_t X = 0, Y = 0;        // map units
    double Angle = 0;            // degrees
};

class TRenderDocument;
class TLayout;
class TLayers;
class TThematicMap;
class TSketchLayer;
class TRaster;

class TRenderDocument {
public:
    virtual ~TRenderDocument() = default;

    virtual QString FileName() const = 0;
    virtual bool HideMap() const { return false; }

    // Colour table, top colour first.
    virtual int32_t ColorCount() const = 0;
    // The colour's number (field "n"), CMYK and parameter string.
    virtual void GetColorInfo(int32_t c, int32_t& number, TCmyk& cmyk) const = 0;
    virtual QString ColorString(int32_t c) const = 0;
    // Spot colours.
    virtual int32_t SpotColorCount() const { return 0; }
    virtual QString SpotColorString(int32_t /*s*/) const { return {}; }
    virtual bool SpotColorSelectedForExport(int32_t /*s*/) const { return false; }
    // Share of spot colour s in colour c in half percent (0..200).
    virtual bool GetSpotColorPerc(int32_t /*c*/, int32_t /*s*/, int32_t& /*perc*/) const { return false; }

    // View switches.
    virtual int32_t ViewMode() const { return 0; }
    // The view's zoom factor.
    virtual double ViewZoom() const { return 1; }
    virtual bool HatchAreas() const { return false; }
    virtual void SetKeyLine(bool /*on*/) {}
    // The view's key-line and line-precision switches, and the display string
    // (record type 1024) whose field "i" hides unsymbolized objects.
    virtual bool ViewKeyLine() const { return false; }
    virtual bool ViewPrecisionZelk10() const { return false; }
    virtual QString DisplayPar() const { return {}; }
    // Field "i" of the display string: objects whose symbol is undefined or damaged are hidden.
    virtual bool HideUnsymbolizedObjects() const { return false; }
    // The symbol element editor edits a symbol as objects.
    virtual bool SymbolEditorActive() const { return false; }
    // The four draft percentages (0 map, 1 background, 2 and 3 the favourites
    // view's); the renderer lowers stored values above 100.
    virtual int32_t DraftPerc(int32_t which) const = 0;
    virtual void SetDraftPerc(int32_t which, int32_t value) = 0;

    // Background maps, first entry on top.
    virtual bool BackgroundMapsHidden() const { return true; }
    virtual QStringList BackgroundMapList() const { return {}; }
    // A map file used as background map, opened for drawing; none when it cannot be.
    virtual TRenderDocument* OpenBackgroundMapDocument(const QString& /*fileName*/) { return nullptr; }
    virtual void ReleaseBackgroundMapDocument(TRenderDocument* /*d*/) {}

    // The drawn area of the view (twice the resolution while anti-aliasing),
    // and the online maps' note of the area they were drawn for.
    virtual void SetActViewAsRectangle(bool /*doubleSize*/) {}
    virtual void BackgroundMapsDrawn() {}
    // A map file drawn as background map in its own georeference: its objects
    // are moved and turned by the shift; false when an object cannot be.
    virtual bool IsNewKmdMapOffset() const { return false; }
    virtual void SetKmdBackgroundMapOffsetShift() {}
    virtual bool KmdBackgroundMapAdjust(TZelkObject& /*object*/) { return true; }
    // The shift a map placed with an offset is drawn with (after
    // SetKmdBackgroundMapOffsetShift): its real-world angle, the shift and
    // the shift's angle (degrees), and its extents moved the same way.
    virtual TOffsetShift OffsetShift() const { return {}; }
    virtual void AdjustMapExtent2OffsetShift(LRect& /*rc*/) const {}
    // The current object-index entry, which reading objects overwrites: its
    // number, and putting it back when it is another.
    virtual uint32_t CurrentEntryNumber() const { return 0; }
    virtual void RestoreCurrentEntry(uint32_t /*l*/) {}

    // Course options: the white area behind control descriptions (option "B").
    virtual bool WhiteAreaBehindControlDescriptions() const { return false; }

    // Raster background maps: the raster of the entry whose string is given
    // (loaded for this drawing), none when it cannot be loaded; then freed.
    virtual const TRaster* LoadBackgroundMap(const QString& /*ps*/, QString& /*error*/) { return nullptr; }
    virtual void UnloadBackgroundMap(const QString& /*ps*/) {}

    // The layout, layers, thematic map and sketch layer; none when the
    // document has no such part.
    virtual TLayout* Layout() const { return nullptr; }
    virtual TLayers* Layers() const { return nullptr; }
    virtual TThematicMap* ThematicMap() const { return nullptr; }
    virtual TSketchLayer* SketchLayer() const { return nullptr; }
    virtual bool IsThematicMap() const { return false; }
    // The map object a parameter string of a list belongs to (the list
    // entry's number), 0 when none.
    virtual uint32_t ParStringObject(int32_t /*number*/) const { return 0; }
    // Colour number n is used by some object of the map.
    virtual bool IsColorUsedInMap(int32_t /*n*/) const { return true; }
    // The document's note that some colour needs raster blending.
    virtual void SetHasTransparentColor(bool /*on*/) {}
    // Object l exists with index status 1 (normal).
    virtual bool IsNormalObject(uint32_t /*l*/) const { return false; }
    // A layout image's raster, loaded for this drawing; none when it cannot be.
    virtual const TRaster* LoadLayoutImage(const QString& /*ps*/, QString& /*error*/) { return nullptr; }
    virtual void UnloadLayoutImage(const QString& /*ps*/) {}

    // Symbols; the built-in kinds -2 .. -5 answer their built-in records.
    virtual const TRenderSymbol* GetSymInfo(int32_t symbolNumber) const = 0;

    // Walks the entries with status 1 whose extent touches rect; whole index
    // blocks whose extent misses it are skipped. cursor starts at 0.
    virtual bool NextObjectInRect(const LRect& rect, uint32_t& cursor, TRenderEntry& entry) const = 0;
    // The entries of the index, of every status (what a walk can at most give; 0 not known).
    virtual uint32_t EntryCount() const { return 0; }
    // True when every entry's extent holds its symbol's size as well as its
    // points, so that nothing of the object is drawn outside it (the window
    // paints in slices trusting that).
    virtual bool ExtentsHoldSymbols() const { return false; }
    // Reads object l (after its entry) into object.
    virtual bool GetObject(uint32_t l, TZelkObject& object) const = 0;

    // Between these calls the bands of one view read the document from
    // several threads at once (entries, objects, symbols, colours) and
    // nothing changes it. False when it cannot be read so: the view is then
    // drawn on one thread.
    virtual bool BeginConcurrentReads() { return false; }
    virtual void EndConcurrentReads() {}
};

// Each shown background map of D, from the list's last entry up to its first,
// with its index in the list and its file made whole against D's folder; the
// walk stops when each returns false.
void ForEachShownBackgroundMap(const TRenderDocument& D,
                               const std::function<bool(int32_t i, const QString& entry, const QString& file)>& each);

// The share of a spot colour in a colour's parameter string (its field pairs
// s name and p percent), in half percent; false unless present and 0..200.
bool SpotColorPercOf(const QString& colour, const QString& spotName, int32_t& perc);

// How a memory document makes its layout, layers, thematic map and sketch
// layer: the features that own them install the makers at start-up, and a
// memory document goes without a part whose maker is not installed.
struct TMemoryDocumentParts {
    TLayout* (*MakeLayout)() = nullptr;
    TLayers* (*MakeLayers)() = nullptr;
    TThematicMap* (*MakeThematicMap)() = nullptr;
    TSketchLayer* (*MakeSketchLayer)() = nullptr;
};
inline TMemoryDocumentParts MemoryDocumentParts;

// A map held in memory, in index blocks of 256 entries with their extents.
class TMemoryRenderDocument : public TRenderDocument {
public:
    QString Name = QStringLiteral("memory");
    // Colour parameter strings (fields n, c, m, y, k, t and spot shares s/p), top first.
    QStringList Colors;
    QStringList SpotColors;
    std::vector<bool> SelectedSpotColors;
    int32_t ViewModeValue = 0;
    bool HatchAreasValue = false;
    bool KeyLine = false;
    bool PrecisionZelk10Value = false;
    QString DisplayParValue;
    bool HideUnsymbolized = false;
    bool SymEditor = false;
    int32_t Draft[4] = {50, 50, 50, 50};
    bool WhiteArea = false;
    std::map<int32_t, TRenderSymbol> Symbols;
    // The status of the built-in graphic, image and layout records.
    uint8_t GraphicStatus = 0, ImageStatus = 0, LayoutStatus = 0;

    TMemoryRenderDocument();
    ~TMemoryRenderDocument() override;
    // Background maps (first entry on top) and the rasters their files name,
    // by the string's first field; layout images the same way.
    bool HideBackgroundMaps = false;
    QStringList BackgroundMaps;
    std::map<QString, std::shared_ptr<TRaster>> Rasters;
    // Map files used as background maps, by file name.
    std::map<QString, TRenderDocument*> MapFiles;
    std::unique_ptr<TLayout, TKmdPartDelete> LayoutModel;
    std::unique_ptr<TLayers, TKmdPartDelete> LayersModel;
    std::unique_ptr<TThematicMap, TKmdPartDelete> ThematicModel;
    std::unique_ptr<TSketchLayer, TKmdPartDelete> SketchModel;
    bool Thematic = false;
    bool HasTransparentColor = false;
    void SetHasTransparentColor(bool on) override { HasTransparentColor = on; }
    TOffsetShift Shift;
    bool ShiftOn = false;

    bool BackgroundMapsHidden() const override { return HideBackgroundMaps; }
    QStringList BackgroundMapList() const override { return BackgroundMaps; }
    TRenderDocument* OpenBackgroundMapDocument(const QString& fileName) override;
    const TRaster* LoadBackgroundMap(const QString& ps, QString& error) override;
    const TRaster* LoadLayoutImage(const QString& ps, QString& error) override;
    TLayout* Layout() const override { return LayoutModel.get(); }
    TLayers* Layers() const override { return LayersModel.get(); }
    TThematicMap* ThematicMap() const override { return ThematicModel.get(); }
    TSketchLayer* SketchLayer() const override { return SketchModel.get(); }
    bool IsThematicMap() const override { return Thematic; }
    // The numbers of the memory document's lists are the object indices.
    uint32_t ParStringObject(int32_t number) const override { return number > 0 ? uint32_t(number) : 0; }
    bool IsNormalObject(uint32_t l) const override { return l >= 1 && l <= Entries.size() && Entries[l - 1].Status == 1; }
    bool IsNewKmdMapOffset() const override { return ShiftOn; }
    TOffsetShift OffsetShift() const override { return Shift; }

    // Appends an object with status 1; returns its 1-based index.
    uint32_t AddObject(const TZelkObject& object);
    void SetStatus(uint32_t l, uint8_t status);
    uint32_t ObjectCount() const { return uint32_t(Objects.size()); }
    uint32_t EntryCount() const override { return uint32_t(Entries.size()); }
    // Index blocks looked at by the one-thread walks since the last reset (to see that blocks are skipped).
    mutable uint64_t EntriesVisited = 0;

    QString FileName() const override { return Name; }
    int32_t ColorCount() const override { return int32_t(Colors.size()); }
    void GetColorInfo(int32_t c, int32_t& number, TCmyk& cmyk) const override;
    QString ColorString(int32_t c) const override { return Colors.value(c); }
    int32_t SpotColorCount() const override { return int32_t(SpotColors.size()); }
    QString SpotColorString(int32_t s) const override { return SpotColors.value(s); }
    bool SpotColorSelectedForExport(int32_t s) const override {
        return s >= 0 && size_t(s) < SelectedSpotColors.size() && SelectedSpotColors[size_t(s)];
    }
    bool GetSpotColorPerc(int32_t c, int32_t s, int32_t& perc) const override;
    int32_t ViewMode() const override { return ViewModeValue; }
    double ViewZoomValue = 1;
    double ViewZoom() const override { return ViewZoomValue; }
    bool HatchAreas() const override { return HatchAreasValue; }
    void SetKeyLine(bool on) override { KeyLine = on; }
    bool ViewKeyLine() const override { return KeyLine; }
    bool ViewPrecisionZelk10() const override { return PrecisionZelk10Value; }
    QString DisplayPar() const override { return DisplayParValue; }
    bool HideUnsymbolizedObjects() const override {
        return HideUnsymbolized || GetIntField(DisplayParValue, QLatin1Char('i'), 0) != 0;
    }
    bool SymbolEditorActive() const override { return SymEditor; }
    int32_t DraftPerc(int32_t which) const override { return Draft[which & 3]; }
    void SetDraftPerc(int32_t which, int32_t value) override { Draft[which & 3] = value; }
    bool WhiteAreaBehindControlDescriptions() const override { return WhiteArea; }
    const TRenderSymbol* GetSymInfo(int32_t symbolNumber) const override;
    bool NextObjectInRect(const LRect& rect, uint32_t& cursor, TRenderEntry& entry) const override;
    bool GetObject(uint32_t l, TZelkObject& object) const override;
    bool BeginConcurrentReads() override;
    void EndConcurrentReads() override { Concurrent = false; }

private:
    struct TBlock {
        LRect Extent;
        bool HasExtent = false;
    };
    // Objects kept at their own size (an edit object reserves room for 32,768 points).
    struct TStored {
        TZelkObjectHeader Header;
        TDPoly Poly;
        QString Text, ObjectString;
    };
    std::vector<TRenderEntry> Entries;
    std::vector<TStored> Objects;
    std::vector<TBlock> Blocks;
    mutable TRenderSymbol BuiltIn;
    // The built-in records as the bands see them, made when they begin.
    TRenderSymbol BuiltIns[4];
    bool Concurrent = false;
    void MakeBuiltIn(int32_t symbolNumber, TRenderSymbol& s) const;
};
