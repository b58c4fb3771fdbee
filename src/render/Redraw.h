// Redraw.h — the map renderer: a rectangle of a map document drawn through the
// drawing layer into the memory rasters, colour by colour, and from there into
// a window, a printer page or an export raster.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>
#include <QImage>
#include <QRect>

#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "foundation/StringX.h"
#include "platform/PlatformDC.h"

class TNumStringList;
class TRenderDocument;
struct TRenderSymbol;

// Colour mode of the current drawing job.
enum : int32_t {
    comNormal = 0, comCmykZero = 1, comSeparation = 2, comCoursePrint = 3, comAllBlack = 4,
    comSeparationExport = 5, comImpassable = 6, comRunnability = 7, comSketchImage = 8, comFillBounded = 9,
};
extern thread_local constinit int32_t ColorOutputMode;
bool IsAnalysisColorMode();

// The object being drawn and its symbol.
extern thread_local TZelkObject CurObject;
extern thread_local constinit const TRenderSymbol* CurSymbol;
// Colour of the key-line view; the colour passes set its K.
extern thread_local constinit TCmyk KeyLineColor;

// An object of a banded view as the bands read it: its number, symbol and
// colour (the rest of its index entry the bands need not).
struct TBandObject {
    uint32_t Index;
    int32_t Sym, Col;
};

// The objects of a banded view that reach more than one band: each is drawn
// once a colour pass, into a record, by the first band that meets it there,
// and the others play the record instead of working the object out again
// (its strokes, curves, dashes and sides). Slots are per object and colour
// list; the bands only read the rest.
struct TSharedObjectDrawings {
    // 0 free, 1 being recorded, 2 recorded, 3 drawn by each band itself.
    std::unique_ptr<std::atomic<uint8_t>[]> States;
    // Made by the band that records the slot first, kept for the next
    // drawing: most slots (an object's colour lists it draws nothing in)
    // never get one.
    std::vector<std::unique_ptr<Platform::TDrawingRecord>> Records;
    // By object index: its first slot + 1, 0 for none; and the objects with slots.
    std::vector<uint32_t> FirstSlot;
    std::vector<uint32_t> Objects;
    size_t Lists = 0;
    // The slot of an object in a colour list, -1 when it has none.
    int64_t Slot(uint32_t index, size_t list) const {
        if (list >= Lists || index >= FirstSlot.size() || FirstSlot[index] == 0)
            return -1;
        return int64_t(FirstSlot[index] - 1) * int64_t(Lists) + int64_t(list);
    }
};

// The drawing context of one DrawMap call.
struct TDrawContext {
    QRect Rect;                         // target pixels in the caller's device
    bool DoubleSize = false;            // twice the resolution, halved at the end
    bool CopyToTarget = false;
    int32_t StretchFactor = 1;
    std::function<void()> AbortPoll;
    TRenderDocument* Document = nullptr;
    bool SingleLayoutObject = false;
    int32_t LayoutIndex = -1;
    Platform::TDeviceContext* MemDC = nullptr;
    Platform::TDeviceContext* SavedDC = nullptr;
    int32_t Width = 0, Height = 0;
    bool Drawn = false;
    bool PendingOverlay = false;
    int64_t LastCopy = 0;               // ms of the last progressive copy
    // The rasters the memory DC draws into (none: RasterBuffers' own); a
    // band has its own images over the same pixels.
    QImage* Images[4] = {nullptr, nullptr, nullptr, nullptr};
    // A band reads no object whose extent misses this rectangle, its share
    // of the view (a whole view reads those touching ViewRect).
    LRect ObjectRect;
    // Drawing one band of a view, on a worker thread: the document's view
    // state was set before the bands began, nothing is copied to the window.
    bool InBand = false;
    // The objects of BandDocument that reach the band, in index order, read
    // from the index once for all bands (positions into ViewEntries); none:
    // the band asks the index for those touching ObjectRect itself.
    const TRenderDocument* BandDocument = nullptr;
    const std::vector<TBandObject>* ViewEntries = nullptr;
    const std::vector<uint32_t>* BandObjects = nullptr;
    // The objects of BandDocument this band shares with others, drawn once.
    TSharedObjectDrawings* Shared = nullptr;
    // Told of each band of the view once it is drawn: its rows of raster 0,
    // final but for the halving and the passes after the bands. Called on
    // the drawing threads.
    std::function<void(int32_t top, int32_t bottom)> BandDrawn;
};

// The setting "RenderThreads" (the settings unit keeps it): the most threads
// a view is drawn with, 0 for one per core.
extern int32_t RenderThreads;

namespace Redraw {

// The most bands a view of that many raster rows is drawn in: one on one
// thread; on more (RenderThreads capped by the cores) several a thread, which
// the threads take in turn, and no band under 32 rows. DrawMap draws a view
// in as many of them as its objects are worth (see ChooseBandCount).
int32_t BandCount(int32_t rows);
// The rows [Top, Bottom] an object covers, the share of the view's width it
// covers (0..1) and what it costs a band to draw it: what the choice of
// bands weighs.
struct TBandLoad {
    int32_t Top = 0, Bottom = 0;
    float Width = 0;
    float Reads = 1;   // what drawing it costs the first band it reaches, in objects of a few pixels
    float Spread = 0;  // what its rows cost beyond that, shared by the bands by their rows of it
};
// Of 1 to MaxBands: the number of equal bands of Rows rows that draws the
// objects soonest on Threads threads, an object costing its Reads in the
// first band it reaches and more in each further one, its Spread and pixels
// by the band's share of its rows, a band its set-up, the threads their
// hand-over and the slowing of threads that draw at once. The fewest bands
// that are within a tenth of that soonest.
int32_t ChooseBandCount(const std::vector<TBandLoad>& Objects, int32_t Rows, int32_t Threads, int32_t MaxBands);

// Draws Rect of the current output into raster 0 and, when asked, copies it
// to the caller's device context (OutputDC). The current document is the one
// CurrentRenderDocument names unless Document is given. Only the part of
// raster 0 that Rect covers is cleared and drawn; the rest keeps its bytes.
bool DrawMap(const QRect& Rect, bool DoubleSize, bool CopyToTarget, int32_t StretchFactor,
             const std::function<void()>& AbortPoll, TRenderDocument* Document, bool SingleLayoutObject,
             int32_t LayoutIndex);
// DrawMap in a given number of horizontal bands (Bands below 0: up to -Bands,
// as many as the view's objects are worth), which the drawing threads
// (no more than the bands) take in turn, into the parts of the one raster;
// the pixels are those of one thread. Background maps and the sketch layer
// are drawn whole by the calling thread, before and after the bands. Where
// the document, the drawers or the colour mode cannot be shared between
// threads, or Bands is 1, it draws on the calling thread.
// AbortPoll runs on the calling thread while the bands draw, and UserAbort
// stops every band at its next object.
bool DrawMapInBands(const QRect& Rect, bool DoubleSize, bool CopyToTarget, int32_t StretchFactor,
                    const std::function<void()>& AbortPoll, TRenderDocument* Document, bool SingleLayoutObject,
                    int32_t LayoutIndex, int32_t Bands);
// Taken by the next DrawMap on this thread (and so by none nested in its
// abort poll): its BandDrawn. A window shows the finished rows by it.
extern thread_local std::function<void(int32_t top, int32_t bottom)> NextDrawingBandDrawn;
// The bands the last DrawMap drew its objects in (1: on the calling thread).
extern int32_t LastBandCount;
// Whether the objects of D may be drawn on several threads at once with the
// drawers, layers and colour mode set now, whatever the output device.
bool CanShareDrawing(TRenderDocument& D);
// The calling thread's drawing state (device, zoom, offsets, colour mode,
// line width ...), to be put on a thread that draws a share of its output.
std::function<void()> DrawingStateForThread();

// Draws one document; map files used as background maps recurse through the chain.
struct TDocumentChain {
    const TDocumentChain* Next;
    const TRenderDocument* Document;
};
void DrawDocument(TDrawContext& Context, TRenderDocument& D, double Factor, bool Transparent, int32_t Depth,
                  const TDocumentChain* Chain);
// The one dispatch from CurObject to the drawer of its object type.
void DrawObject(TRenderDocument& D, int32_t Pass);

void HalveBuffer(int32_t Width, int32_t Height);
// Rows [First, End) of the picture in raster 0 into Target at At: the
// raster's rows as they are, or halved (rows 2 First to 2 End) as HalveBuffer
// halves them, before it has. Width in target pixels. From the poll of a
// drawing that puts the screen's colour curves on its picture, the rows take
// them too, as the finished picture will have them.
void CopyRasterRows(QImage& Target, QPoint At, int32_t Width, int32_t First, int32_t End, bool Halved);
void ApplyScreenColorCorrection(int32_t Width, int32_t Height);
void ApplyIntensity(int32_t Width, int32_t Height);
// Copies raster 0 to the window when the progress interval has passed.
void CopyProgressToTarget(TDrawContext& Context);

// Drawers of each object type; they start as the drawing units' own, and a
// caller may put others in (an empty one leaves the type out).
struct TObjectDrawers {
    TObjectDrawers();
    std::function<void(TRenderDocument& D, int32_t Pass, int32_t ValueIndex)> DrawPointObject;
    std::function<void(TRenderDocument& D)> DrawLineObject;
    std::function<void(TRenderDocument& D, int32_t Pass)> DrawAreaObject;
    std::function<void(TRenderDocument& D)> DrawTextObject;
    std::function<void(TRenderDocument& D)> DrawLineTextObject;
    std::function<void(TRenderDocument& D)> DrawRectangleObject;
};
extern TObjectDrawers ObjectDrawers;

// One colour pass list: the objects (index, symbol number) of one colour,
// or of the graphic (-2), image (-3) and layout (-4) objects.
struct TColorObjectList {
    int32_t Colour = 0;
    std::vector<std::pair<uint32_t, int32_t>> Entries;
};

// The state the colour passes share with the layout and thematic passes:
// the raster drawn into, the opacity of what was drawn last and whether its
// overlay still waits to be blended.
struct TPassState {
    int32_t BaseIndex = 0;
    int32_t Opacity = 100, PrevOpacity = 100;
    bool Selected = false;
    QImage* OldImage = nullptr;
    double Factor = 1;
    std::vector<TColorObjectList> Lists;
    std::unordered_map<int32_t, size_t> ListOfColour;
};

// One colour of the colour table (index c), with its opacity.
void DrawColorPass(TDrawContext& Context, TRenderDocument& D, TPassState& State, int32_t c);
// Draws CurObject outside the colour passes with opacity o: a change of
// opacity (or any opacity below 100) blends what the overlay holds first.
void DrawWithOpacity(TDrawContext& Context, TPassState& State, TRenderDocument& D, int32_t o, int32_t Pass);
// Selects raster index into the drawing's memory DC / none.
void SelectRaster(TDrawContext& Context, int32_t Index);
void DeselectRaster(TDrawContext& Context);
// Draws into raster Index once per band of its rows, each band on a drawing
// thread with the calling thread's drawing state and a device context of its
// own that sets only its rows; raster Index is selected again after. False,
// and nothing drawn, where the drawing cannot be shared out (one thread, a
// band already, no memory raster, a vector or counting device).
bool DrawRowsInBands(TDrawContext& Context, int32_t Index, const std::function<void(TDrawContext& Band)>& Draw);

// Layers drawn outside the colour passes. They start as the renderer's own
// background maps and the features' sketch layer, layout and thematic layers
// (FeatureLayers); a caller may put others in, and an empty one leaves the
// layer out.
struct TLayerDrawers {
    TLayerDrawers();
    // A raster background map (list index) into the selected raster with its dim factor.
    std::function<void(TDrawContext& C, TRenderDocument& D, int32_t Index, double Factor)> DrawBackgroundMap;
    // The sketch layer into raster BaseIndex, through the overlay above it below opacity 100.
    std::function<void(TDrawContext& C, TRenderDocument& D, int32_t BaseIndex, int32_t Opacity)> DrawSketchLayer;
    // Layout objects with list index From down to To.
    std::function<void(TDrawContext& C, TPassState& S, TRenderDocument& D, int32_t From, int32_t To)>
        DrawLayoutObjects;
    // The thematic layer loop in place of the colour passes; false when the
    // document is no thematic map with layers.
    std::function<bool(TDrawContext& C, TPassState& S, TRenderDocument& D)> DrawThematicLayers;
};
extern TLayerDrawers LayerDrawers;

// The layers that features own (the print part's layout, thematic layers and
// charts; the sketch layer's strokes): their drawers and what the renderer
// asks of them. The features install them at start-up and then call
// UseFeatureDrawers; TLayerDrawers and the object units start with them.
// While one is not installed, the layer is not drawn and the renderer
// answers as for a document without it.
struct TFeatureLayers {
    void (*DrawSketchLayer)(TDrawContext& C, TRenderDocument& D, int32_t BaseIndex, int32_t Opacity) = nullptr;
    void (*DrawLayoutObjects)(TDrawContext& C, TPassState& S, TRenderDocument& D, int32_t From, int32_t To) = nullptr;
    bool (*DrawThematicLayers)(TDrawContext& C, TPassState& S, TRenderDocument& D) = nullptr;
    // A line or point object of the thematic symbol (-5).
    void (*DrawThematicLine)(TRenderDocument& D) = nullptr;
    void (*DrawThematicChart)(TRenderDocument& D, int32_t Part, int32_t ValueIndex) = nullptr;
    // The entry list of D's layout (none without one) and whether it is hidden.
    const TNumStringList* (*LayoutEntries)(const TRenderDocument& D) = nullptr;
    bool (*LayoutHidden)(const TRenderDocument& D) = nullptr;
    // D's layout shows a raster image.
    bool (*LayoutHasVisibleRaster)(const TRenderDocument& D) = nullptr;
    // The layers of D's thematic map, 0 without one.
    int32_t (*ThematicLayerCount)(const TRenderDocument& D) = nullptr;
    // D's sketch layer is shown and has layers.
    bool (*SketchShown)(const TRenderDocument& D) = nullptr;
};
extern TFeatureLayers FeatureLayers;
// The installed drawers into LayerDrawers and the object units' thematic drawers.
void UseFeatureDrawers();
// The entries of D's layout, none while it is hidden or D has none.
const TNumStringList* ShownLayoutEntries(const TRenderDocument& D);

// Areas route analysis derives for the chosen runnability symbol.
struct TRunnabilityAreas {
    // The chosen symbol is the crossing-section area: only this object is drawn.
    const TZelkObject* CrossingSectionArea = nullptr;
    // The chosen symbol is one of the derived area kinds: its record and polygons.
    const TRenderSymbol* Symbol = nullptr;
    const std::vector<TDPoly>* Polygons = nullptr;
};

// What the analysis images ask of route analysis and the fill tool; without
// them the analysis modes draw no objects.
struct TAnalysisHooks {
    std::function<bool(TRenderDocument& D, const TRenderSymbol& s)> IsImpassableFeatureSymbol;
    std::function<bool(const TRenderSymbol& s)> IsSelectedRunnabilitySymbol;
    std::function<bool(TRenderDocument& D, const TRenderSymbol& s)> IsBoundingFeatureSymbol;
    std::function<bool(TRenderDocument& D)> IsSkiOrMtbSymbolSet;
    // The colour index chosen for the runnability image when D is the chosen file, else -1.
    std::function<int32_t(TRenderDocument& D)> SelectedRunnabilityColorIndex;
    // The symbol and colour an impassable feature is drawn with.
    std::function<void(TRenderDocument& D, const TRenderSymbol*& s, TCmyk& colour)> SetImpassableFeaturesMapRendering;
    // The object, symbol and colour a bounding feature is drawn with into the fill tool's image.
    std::function<void(TRenderDocument& D, TZelkObject& o, const TRenderSymbol*& s, TCmyk& colour)>
        SetAreaBoundingFeaturesMapRendering;
    // Prepares an area for the runnability image (its outline moved by the symbol's border).
    std::function<void(TRenderDocument& D, TZelkObject& o, const TRenderSymbol*& s)> SetRunnabilityFeaturesMapRendering;
    std::function<TRunnabilityAreas(TRenderDocument& D)> RunnabilityDerivedAreas;
};
extern TAnalysisHooks AnalysisHooks;

// Set by prints and exports that write the objects as vectors (then the
// raster holds only what lies below them).
extern bool TopObjectsAsVectors;
extern bool BackgroundMapObjectsAsVectors;
// The sketch-layer settings "DisplaySketchLayerBehindMap", "SketchLayerOpacity"
// and "SketchLayerTransparent" (the settings unit keeps them; these name the same values).
extern bool& DisplaySketchLayerBehindMap;
extern int32_t& SketchLayerOpacity;
extern bool& SketchLayerTransparent;
// Number of the object being drawn, for reports.
extern thread_local constinit uint32_t CurrentObjectIndex;

}

// The document the renderer draws when the caller names none.
extern TRenderDocument* CurrentRenderDocument;
