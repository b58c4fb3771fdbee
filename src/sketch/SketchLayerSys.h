// SketchLayerSys.h — the sketch layer of a document: pen strokes in named
// layers, the pen and eraser settings, the stroke changes with their undo
// steps, the eraser, the whole-map transformations and the compact copy.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <QString>

#include "sketch/SketchLayerFilesys.h"
#include "sketch/SketchLayerStructures.h"

class TKmd;

// The sketch eraser is erasing (work mode 51 with the button down); the
// eraser tool sets it, and drawing then skips pieces outside the view.
inline bool SketchEraserErasing = false;

// At most this many layers: the file keeps layer ids 1 … 256.
constexpr int32_t MaxSketchLayers = 256;

// What the sketch layer asks of the interface; while a hook is not installed
// nothing happens in its place.
struct TSketchHooks {
    // Redraw a map rectangle of the work window.
    std::function<void(const LRect& rc)> UpdateRect;
    // Menus and buttons follow the sketch layer's state.
    std::function<void()> UpdateToolBar;
    // The manager dialog, when shown, reloads its strokes and selects row
    // index (-1 none), or reloads everything.
    std::function<void(int32_t index)> ManagerUpdateFeatures;
    std::function<void()> ManagerUpdateData;
    // Pixels at 96 DPI to pixels of the main window's monitor.
    std::function<int(int pixels)> ScaledPixelsByMonitor;
    // The Undo and Redo buttons follow the ring.
    std::function<void()> UpdateUndoRedoButtons;
    // While the background-map manager is shown (BackgroundMapManagerVisibleHook)
    // it is hidden for the image and shown again.
    std::function<void(bool show)> ShowBackgroundMapDialog;
    // The information that the image was loaded, with its box to stop it.
    std::function<void()> ImageLoadedInformation;
};
TSketchHooks& SketchHooks();

class TSketchLayer {
public:
    explicit TSketchLayer(TKmd* pVod);
    virtual ~TSketchLayer();
    TSketchLayer(const TSketchLayer&) = delete;
    TSketchLayer& operator=(const TSketchLayer&) = delete;

    TKmd* o;
    std::unique_ptr<TSketchFile> FileAccess;
    TSketchFeature currentFeature;
    TSketchFeature currentEraseFeature;
    bool isActive = true;
    bool isHidden = false;
    bool isAutoDetectByPattern = false;
    std::vector<TSketchLayerRecord> SketchLayers;
    int32_t currentLayerId = 0;
    int32_t currentPenWidth100 = 500;
    int32_t currentDpiAwarePenWidth = 5;
    int32_t currentColor = 0;
    int32_t eraserPenWidth = 25;
    int32_t eraserPenWidthDpiAware = 25;
    TSketchFeature UndoSketchFeature;
    std::vector<int32_t> modifiedFeaturesList;
    QString ParameterString;   // type 1089

    // Life cycle and storage, always on the document's work file.
    bool LoadFromFile();
    void SaveToFile();
    // The compact copy into a new map file.
    bool OptimizeAndSaveToFile(TSketchFileIo& destFile);

    // Layers.
    void InitializeLayers();
    // A new empty layer, current; false (with a message) when 256 exist.
    bool AddLayer(const QString& sLayerName);
    bool AddLayer(const TSketchLayerRecord& tmpLayer);
    bool CopyLayerFrom(const TSketchLayerRecord& srcLayer);
    void DeleteLayer(int32_t idxLayer);
    void DeleteAllLayers();
    void CheckLayer();
    void SetLayer(int32_t iLayerId);
    int32_t GetCurrentLayerIndex() const { return currentLayerId - 1; }
    // The current layer's record, or null.
    TSketchLayerRecord* CurrentLayer();

    // Pen, eraser and display.
    void SetColor(int32_t color);
    void SetPenWidth(int32_t penWidth);
    void SetDpiAwarePenWidth();
    void ToggleHideShow(bool doRedraw);
    void MakeVisible();
    void ToggleAutoDetectByPattern();

    // Drawing a stroke.
    void InitCurrentFeature();
    void AppendPoint(const TPoint& newPoint);
    void AppendFeature();
    // A stroke given whole (the renderer's and other callers' strokes): its
    // points all count, and the current layer, made when there is none, takes it.
    void AppendFeature(const TSketchFeature& feature);
    // Turns the new stroke into a map object by its shape; nothing while
    // detection by pattern is off.
    void SketchLayerToZelkObj();

    // Strokes into map objects (iLayer, iFeature 0-based). iSym is a stored
    // symbol number, or -3 for an image object filed in import layer
    // sLayerName.
    bool CheckSymbolTypeCompatibility(int32_t iLayer, int32_t iFeature, int32_t iSymNum, bool showMessage);
    QString GetCompatibleSymbolTypes(int32_t iLayer, int32_t iFeature);
    void SketchToSymbolizedObject(int32_t iLayer, int32_t iFeature, int32_t iSymNum);
    void SketchToZelkObj(int32_t iLayer, int32_t iFeature, int32_t iSym, const QString& sLayerName);
    void SketchToZelkObjByPattern(int32_t iLayer, int32_t iFeature);
    void AllSketchFeaturesToZelkObjects();

    // The strokes of another map file into this sketch (the user picks the
    // file when sFilename is empty); one undo action. False when nothing
    // was imported.
    bool ImportFromFile(const QString& sFilename);
    // One source layer's strokes into the current layer, newer copies of
    // present strokes replacing them in place.
    void CopyFeaturesFrom(const TSketchFeatureList& srcFeaturesList);
    bool IsExistingFeature(const TSketchFeature& tmpSketchFeature, uint32_t& iLayer, uint32_t& iFeature);

    // The shown strokes as a georeferenced image beside the map file (16 PNG,
    // 5 TIFF), put into the background-map list when asked; the file written,
    // empty when none.
    QString SaveAsImage(int32_t iFormat, bool bLoadAsBackgroundMap);

    // Queries.
    bool IsFirstPoint(int32_t iLayer, int32_t iFeature, int32_t iPoint) const;
    bool GetFeatureExtent(int32_t iFeature, LRect& rcFeature);
    bool GetCurrentLayerExtent(LRect& rect);
    // The extent of all shown strokes; start when there are none.
    void GetExtent(LRect& extent, const LRect& start);
    bool HasFeatures();
    int GetCurrentLayerVisibleFeaturesCount();
    int GetCurrentLayerVisibleOrHiddenFeaturesCount();
    static void CopyFeature(const TSketchFeature& src, TSketchFeature& dest);

    // Whole-map transformations; strokes a rotation, move or grid change
    // would take outside the drawing area stay as they are (reported once).
    void MoveAllFeatures(int32_t dx, int32_t dy);
    void RotateAllFeatures(double dAngle);
    void TransformAllFeatures(int32_t newGridZone, int32_t newEastingOffset, int32_t newNorthingOffset);
    void EnlargeAllFeatures(double rSx, double rSy);

    // Stroke changes and undo hooks.
    void SaveFeature(int32_t iLastModifiedFeatureIdx);
    void UpdateFeatureInSketchFeaturesList(int32_t index, const TSketchFeature& feature, bool doRedraw);
    void SaveModifiedFeature(int32_t index, const TSketchFeature& feature, bool doRedraw);
    void SaveModifiedFeatures();
    void RemoveFeature(int32_t iFeature);
    void DeleteFeature(int32_t iFeature);
    void RestoreFeature(int32_t iFeature);
    void SaveUndoRedoFeature(int32_t iFeature, const TSketchFeature& actSketchFeature);

    // The eraser between the pointer's previous and present position.
    bool Erase(const TPoint& actErasePt, const TPoint& lastErasePt);

private:
    bool ErasePoint(const TPoint& p);
    void Redraw(const LRect& rc);
    void ManagerUpdateFeatures(int32_t index);
    TSketchFeatureList* CurrentList();
    // Changes a copy of every stroke of every layer and saves it; a stroke
    // the change refuses (returns false) stays as it is and is counted.
    int ChangeAllFeatures(const char* where, const std::function<bool(TSketchFeature&)>& change);
    // Walks every layer as the current one, restoring it afterwards.
    template <class F>
    void ForEachLayerAsCurrent(F&& f);
};

template <class F>
inline void TSketchLayer::ForEachLayerAsCurrent(F&& f)
{
    const int32_t keep = currentLayerId;
    try {
        for (size_t i = 0; i < SketchLayers.size(); ++i) {
            currentLayerId = int32_t(i) + 1;
            if (!f(int32_t(i)))
                break;
        }
    } catch (...) {
        currentLayerId = keep;
        throw;
    }
    currentLayerId = keep;
}

namespace SketchImage {
// The image's pixel size in millimetres for an extent of w × h millimetres.
double PixelSize(double w, double h);
// The raster export, which installs it (InstallExchangeFeatureHooks): the
// document's extent written as a georeferenced PNG (png) or LZW TIFF of
// resolution dots per inch, groundPixel metres a pixel, the export settings
// as they were afterwards. While it is not installed no image is written.
inline std::function<bool(TKmd& kmd, const LRect& extent, double resolution, double groundPixel, bool png,
                          const QString& fileName)>
    WriteImageHook;
}

// Stroke point helpers of the eraser.
namespace SketchLayerSys {
bool IsFirstFlag(const TSketchFeature& feature, int32_t index);
void InsertSketchPoint(TSketchFeature& feature, int32_t index, const TPoint& point);
void DeleteSketchPoint(TSketchFeature& feature, int32_t index);
}

// Makes every document's sketch layer and connects its file part and string;
// answers what the core asks of it (document/KmdSketch.h, KmdFileParts.h).
void InstallSketchLayerPart();
