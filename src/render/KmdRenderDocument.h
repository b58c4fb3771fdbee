// KmdRenderDocument.h — the map document seen through the renderer's narrow
// interface: its index blocks, objects, symbols, view and colour table.
// Background maps come once their owner stands.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "render/RenderDocument.h"

class TKmd;

// What the adapter asks of the features that own a document's background
// maps, layout, course setting and export settings. Each installs its answers
// at start-up; until then the adapter answers as for a document without that
// part.
namespace KmdRenderParts {

struct THooks {
    // The raster of a background map's record, loaded for drawing; none when
    // it cannot be. Freed again by UnloadBackgroundMap.
    const TRaster* (*LoadBackgroundMap)(TKmd& kmd, const QString& record) = nullptr;
    void (*UnloadBackgroundMap)(TKmd& kmd, const QString& record) = nullptr;
    // The name a map file used as background map is opened under.
    QString (*BackgroundMapFileKey)(const QString& fileName) = nullptr;
    // A layout image's raster, loaded for drawing through the picture cache.
    const TRaster* (*LoadLayoutImage)(TKmd& kmd, const QString& entry) = nullptr;
    void (*UnloadLayoutImage)(TKmd& kmd, const QString& entry) = nullptr;
    // The course option of a white area behind control descriptions.
    bool (*WhiteAreaBehindControlDescriptions)(const TKmd& kmd) = nullptr;
    // Spot colour s is selected for export.
    bool (*SpotColorSelectedForExport)(const TKmd& kmd, int32_t s) = nullptr;
};
inline THooks Hooks;

}

class TKmdRenderDocument : public TRenderDocument {
public:
    explicit TKmdRenderDocument(TKmd& kmd) : Kmd(kmd) {}
    bool Shows(const TKmd& kmd) const { return &Kmd == &kmd; }

    // Colour parameter strings, top colour first (fields n, c, m, y, k, t);
    // when empty, the document's colour table.
    QStringList Colors;
    // Drops the cached symbol heads after the symbol set changed.
    void SymbolsChanged() { SymbolCache.clear(); }

    QString FileName() const override;
    bool HideMap() const override;
    int32_t ColorCount() const override;
    void GetColorInfo(int32_t c, int32_t& number, TCmyk& cmyk) const override;
    QString ColorString(int32_t c) const override;
    int32_t SpotColorCount() const override;
    QString SpotColorString(int32_t s) const override;
    // The plate flags of the document's export settings.
    bool SpotColorSelectedForExport(int32_t s) const override;
    bool GetSpotColorPerc(int32_t c, int32_t s, int32_t& perc) const override;
    int32_t ViewMode() const override;
    bool HatchAreas() const override;
    void SetKeyLine(bool on) override;
    bool ViewKeyLine() const override;
    bool ViewPrecisionZelk10() const override;
    QString DisplayPar() const override;
    bool HideUnsymbolizedObjects() const override;
    bool SymbolEditorActive() const override;
    int32_t DraftPerc(int32_t which) const override;
    void SetDraftPerc(int32_t which, int32_t value) override;
    bool WhiteAreaBehindControlDescriptions() const override;
    void SetActViewAsRectangle(bool doubleSize) override;
    bool IsNewKmdMapOffset() const override;
    void SetKmdBackgroundMapOffsetShift() override;
    bool KmdBackgroundMapAdjust(TZelkObject& object) override;
    TOffsetShift OffsetShift() const override;
    void AdjustMapExtent2OffsetShift(LRect& rc) const override;
    void BackgroundMapsDrawn() override;
    uint32_t CurrentEntryNumber() const override;
    void RestoreCurrentEntry(uint32_t l) override;
    const TRenderSymbol* GetSymInfo(int32_t symbolNumber) const override;
    bool NextObjectInRect(const LRect& rect, uint32_t& cursor, TRenderEntry& entry) const override;
    uint32_t EntryCount() const override;
    bool ExtentsHoldSymbols() const override { return true; }
    bool GetObject(uint32_t l, TZelkObject& object) const override;
    bool BeginConcurrentReads() override;
    void EndConcurrentReads() override;
    double ViewZoom() const override;
    bool BackgroundMapsHidden() const override;
    QStringList BackgroundMapList() const override;
    TRenderDocument* OpenBackgroundMapDocument(const QString& fileName) override;
    void ReleaseBackgroundMapDocument(TRenderDocument* d) override;
    const TRaster* LoadBackgroundMap(const QString& ps, QString& error) override;
    void UnloadBackgroundMap(const QString& ps) override;
    TLayout* Layout() const override;
    TLayers* Layers() const override;
    TThematicMap* ThematicMap() const override;
    TSketchLayer* SketchLayer() const override;
    bool IsThematicMap() const override;
    uint32_t ParStringObject(int32_t number) const override;
    bool IsNormalObject(uint32_t l) const override;
    const TRaster* LoadLayoutImage(const QString& ps, QString& error) override;
    void UnloadLayoutImage(const QString& ps) override;

private:
    TKmd& Kmd;
    // Map files drawn as background maps: their adapters and documents.
    std::map<TRenderDocument*, std::pair<std::unique_ptr<TKmdRenderDocument>, TKmd*>> OpenMaps;
    mutable std::unordered_map<int32_t, TRenderSymbol> SymbolCache;
    // The symbol list's generation the cache was filled from: a changed or
    // replaced record (its old bytes freed) is read again.
    mutable uint64_t CachedGeneration = 0;
    void DropStaleSymbols() const;
    mutable TRenderSymbol BuiltIn;
    // While bands read: the symbol set's heads are all in the cache, which
    // stays as it is; the built-in records are made once; a number not in
    // the set is looked up once, under the lock, into Late.
    bool Concurrent = false;
    TRenderSymbol BuiltIns[4];
    mutable std::mutex LateLock;
    mutable std::map<int32_t, std::optional<TRenderSymbol>> Late;
    void MakeBuiltIn(int32_t symbolNumber, TRenderSymbol& s) const;
    bool MakeSymbol(int32_t symbolNumber, TRenderSymbol& s) const;
    // Drawn as a background map in its own georeference: extents are moved by the shift.
    bool Shifted = false;
    LRect Placed(LRect rc) const;
};

// Connects the document's text measuring to the renderer; the program and the
// test programs call it once at start.
void InstallRenderHooks();
