// SketchLayerSys.cpp — the sketch layer's model: layers, pen, strokes, their
// changes and undo steps, the eraser and the whole-map transformations.
#include "sketch/SketchLayerSys.h"

#include <numbers>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "coords/Scale.h"
#include "document/BufferedReplacement.h"
#include "document/Kmd.h"
#include "document/KmdFileParts.h"
#include "document/KmdParts.h"
#include "document/KmdSketch.h"
#include "document/Undo.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"

using namespace Calc;
using namespace AreaCalc;

namespace {


QString WhatOf(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

TSketchWorkFileIo WorkIo(TKmd& kmd) { return TSketchWorkFileIo(kmd.WorkFile); }

}  // namespace

// The object is built on the first call, so hooks can be installed from other static initialisers
// without depending on their order. Callers get a reference to the same object and must test a
// hook before calling it.
TSketchHooks& SketchHooks()
{
    static TSketchHooks hooks;
    return hooks;
}

// ---- life cycle and storage

TSketchLayer::TSketchLayer(TKmd* pVod) : o(pVod)
{
    // Colour and pen are set while FileAccess is still null, so the setters skip their header
    // write. Created in the other order, a new layer object would write its default pen into the
    // work file before that file's own header had been read.
    try {
        SetColor(0);
        SetPenWidth(500);
        eraserPenWidth = 25;
        eraserPenWidthDpiAware = 25;
        FileAccess = std::make_unique<TSketchFile>(o);
        ParameterString = QStringLiteral("SKETCH");
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.Create"), WhatOf(e));
    }
}

TSketchLayer::~TSketchLayer() = default;

// Returns true whenever there is a document and a file accessor, even if the sketch area could not
// be read; the accessor's LoadFailed tells that case apart.
bool TSketchLayer::LoadFromFile()
{
    if (!o || !FileAccess)
        return false;
    TSketchWorkFileIo io = WorkIo(*o);
    FileAccess->LoadFromFile(io);
    // A pen thinner than 1.5 pixels is replaced by the 5-pixel default, which also writes the
    // header. From 150 up the stored width stays, and just the monitor-dependent width is worked
    // out again.
    if (currentPenWidth100 < 150)
        SetPenWidth(500);
    else
        SetDpiAwarePenWidth();
    isAutoDetectByPattern = GetBoolField(ParameterString, QLatin1Char('a'), false);
    return true;
}

void TSketchLayer::SaveToFile()
{
    try {
        if (!o || !FileAccess || o->WorkFile.IsReadOnly())
            return;
        TSketchWorkFileIo io = WorkIo(*o);
        FileAccess->SaveToFile(io);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.SaveToFile"), WhatOf(e));
    }
}

// Works on the document's own layers, not on a copy: deleted and empty strokes and layers leave
// memory, and the file positions afterwards belong to the new file. Stroke and layer indexes taken
// before the call no longer hold.
bool TSketchLayer::OptimizeAndSaveToFile(TSketchFileIo& destFile)
{
    try {
        // Going backwards keeps the indexes still to be visited valid while layers are erased. The
        // reference l is dead once DeleteLayer has run.
        for (int32_t i = int32_t(SketchLayers.size()) - 1; i >= 0; --i) {
            const TSketchLayerRecord& l = SketchLayers[size_t(i)];
            if (l.isDeleted || l.SketchFeaturesList->empty())
                DeleteLayer(i);
        }
        for (int32_t i = int32_t(SketchLayers.size()) - 1; i >= 0; --i) {
            TSketchLayerRecord& l = SketchLayers[size_t(i)];
            TSketchFeatureList& list = *l.SketchFeaturesList;
            for (size_t j = list.size(); j-- > 0;) {
                TSketchFeature& f = list[j];
                if (f.nPoints == 0 || f.Status == skNone || f.Status == skDeleted) {
                    list.erase(list.begin() + std::ptrdiff_t(j));
                    continue;
                }
                // Position 0 means not stored yet. The old numbers point into the old work file
                // and would be wrong places in the new one.
                f.fileposition = 0;
                f.sizeInFile = 0;
            }
            // A layer that held nothing but deleted or empty strokes passes the first loop and is
            // found empty only here.
            if (list.empty()) {
                DeleteLayer(i);
                continue;
            }
            l.pFilePosition = 0;
            l.pFirstFeatureBlock = 0;
        }
        // The new file's header already says it has no sketch area.
        if (SketchLayers.empty())
            return true;
        // The document's file header is replaced by the one already in the new file before the
        // area is written, so the sketch writer works with the header of its destination rather
        // than that of the old file.
        QByteArray header(int(TFileHeader::Size()), '\0');
        if (!destFile.ReadAt(0, header.data(), TFileHeader::Size()))
            throw std::runtime_error("the new file's header cannot be read");
        o->FileHeader.FromBytes(header);
        FileAccess->PrepareToSaveOptimizedFile();
        return FileAccess->WriteWholeArea(destFile);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TSketchLayer.OptimizeAndSaveToFile: ") + WhatOf(e));
        return false;
    }
}

// ---- layers

TSketchLayerRecord* TSketchLayer::CurrentLayer()
{
    const int32_t i = GetCurrentLayerIndex();
    return i >= 0 && size_t(i) < SketchLayers.size() ? &SketchLayers[size_t(i)] : nullptr;
}

TSketchFeatureList* TSketchLayer::CurrentList()
{
    TSketchLayerRecord* l = CurrentLayer();
    return l ? l->SketchFeaturesList.get() : nullptr;
}

void TSketchLayer::InitializeLayers()
{
    try {
        SketchLayers.clear();
        // The list is empty, so this sets layer 0, meaning none. SetLayer drops the append cache
        // just when the id changes; the flag is therefore cleared explicitly for the case where
        // the id was 0 before.
        SetLayer(int32_t(SketchLayers.size()));
        if (FileAccess)
            FileAccess->isSketchBlockCurrent = false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.InitializeLayers"), QStringLiteral("\n") + WhatOf(e));
    }
}

namespace {

// The smallest id 1 … 256 no layer has; 0 when all are taken.
uint32_t FreeLayerId(const std::vector<TSketchLayerRecord>& layers)
{
    // One slot more than there are ids, so an id indexes its slot directly. Ids outside 1 … 256
    // are skipped, as they would index past the end. With ids 1, 2 and 4 taken, the result is 3.
    std::vector<bool> taken(MaxSketchLayers + 1, false);
    for (const TSketchLayerRecord& l : layers)
        if (l.layerId >= 1 && l.layerId <= uint32_t(MaxSketchLayers))
            taken[l.layerId] = true;
    for (uint32_t id = 1; id <= uint32_t(MaxSketchLayers); ++id)
        if (!taken[id])
            return id;
    return 0;
}

// Returns false in every case, so that the adding methods can report and leave in one statement.
bool RefuseLayer(const QString& name)
{
    ErrorMessage(QStringLiteral("A map keeps at most %1 sketch layers; the layer \"%2\" was not added.")
                     .arg(MaxSketchLayers)
                     .arg(name),
                 QString(), 1260);
    return false;
}

}  // namespace

bool TSketchLayer::AddLayer(const QString& sLayerName)
{
    try {
        const uint32_t id = FreeLayerId(SketchLayers);
        // The two tests differ when layers share an id or carry one outside the range: a free id
        // may then exist although the number of layers is at its limit.
        if (id == 0 || SketchLayers.size() >= size_t(MaxSketchLayers))
            return RefuseLayer(sLayerName);
        TSketchLayerRecord r;
        r.layerId = id;
        r.name = sLayerName;
        r.isVisible = true;
        r.isDeleted = false;
        r.creationDate = r.modificationDate = SketchDateNow();
        SketchLayers.push_back(r);
        // Layer ids for SetLayer are places in the list counted from 1, not the stored layerId, so
        // the size of the list names the layer just added.
        SetLayer(int32_t(SketchLayers.size()));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.AddLayer (1) ") + sLayerName, QStringLiteral("\n") + WhatOf(e));
        return false;
    }
}

// Takes the record as it is, including its layerId and file positions. The stroke list is shared
// with the caller's record, so a change of strokes through one shows in the other.
bool TSketchLayer::AddLayer(const TSketchLayerRecord& tmpLayer)
{
    try {
        if (SketchLayers.size() >= size_t(MaxSketchLayers))
            return RefuseLayer(tmpLayer.name);
        SketchLayers.push_back(tmpLayer);
        SetLayer(int32_t(SketchLayers.size()));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.AddLayer (2) ") + tmpLayer.name, QStringLiteral("\n") + WhatOf(e));
        return false;
    }
}

// Copies the name, the flags and the dates only. The new layer gets a free id, an empty stroke
// list of its own and no file position, so strokes have to be added separately.
bool TSketchLayer::CopyLayerFrom(const TSketchLayerRecord& srcLayer)
{
    try {
        const uint32_t id = FreeLayerId(SketchLayers);
        if (id == 0 || SketchLayers.size() >= size_t(MaxSketchLayers))
            return RefuseLayer(srcLayer.name);
        TSketchLayerRecord r;
        r.layerId = id;
        r.name = srcLayer.name;
        r.isVisible = srcLayer.isVisible;
        r.isDeleted = srcLayer.isDeleted;
        r.creationDate = srcLayer.creationDate;
        r.modificationDate = srcLayer.modificationDate;
        SketchLayers.push_back(r);
        SetLayer(int32_t(SketchLayers.size()));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.CopyLayerFrom ") + srcLayer.name, QStringLiteral("\n") + WhatOf(e));
        return false;
    }
}

// An index outside the list is ignored. Afterwards the last remaining layer is current, or none
// when the list is empty; a caller that needs another layer must set it again.
void TSketchLayer::DeleteLayer(int32_t idxLayer)
{
    try {
        if (idxLayer < 0 || size_t(idxLayer) >= SketchLayers.size())
            return;
        SketchLayers.erase(SketchLayers.begin() + idxLayer);
        SetLayer(int32_t(SketchLayers.size()));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.DeleteLayer (%1)").arg(idxLayer), QStringLiteral("\n") + WhatOf(e));
    }
}

void TSketchLayer::DeleteAllLayers()
{
    try {
        for (int32_t i = int32_t(SketchLayers.size()) - 1; i >= 0; --i) {
            // The copy shares its stroke list with the original, so clearing it empties the list
            // for every other holder of that record too.
            TSketchLayerRecord copy = SketchLayers[size_t(i)];
            copy.isDeleted = true;
            copy.SketchFeaturesList->clear();
            SketchLayers[size_t(i)] = copy;
            DeleteLayer(i);
        }
        // Undo steps name strokes by their index, which leads nowhere once the layers are gone.
        // They are dropped before the emptied area is saved.
        Undo::ClearUndo();
        SaveToFile();
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.DeleteAllLayers"), WhatOf(e));
    }
}

// Makes sure there is a layer to draw in: an empty map gets one named Sketch-1, and a map with
// layers but none current takes the last one.
void TSketchLayer::CheckLayer()
{
    try {
        if (SketchLayers.empty())
            AddLayer(QStringLiteral("Sketch-") + QString::number(1));
        else if (currentLayerId <= 0)
            SetLayer(int32_t(SketchLayers.size()));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.CheckLayer"), WhatOf(e));
    }
}

// Takes the place counted from 1, with 0 for none, and checks no range; CurrentLayer and
// CurrentUndoStrokes test the bounds when they use it.
void TSketchLayer::SetLayer(int32_t iLayerId)
{
    // The append cache belongs to the layer it was filled for.
    if (iLayerId != currentLayerId && FileAccess)
        FileAccess->isSketchBlockCurrent = false;
    currentLayerId = iLayerId;
}

// ---- pen, eraser and display

void TSketchLayer::SetColor(int32_t color)
{
    try {
        currentColor = color;
        if (FileAccess && o) {
            TSketchWorkFileIo io = WorkIo(*o);
            FileAccess->SaveSketchHeaderToFile(io);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.SetColor"), WhatOf(e));
    }
}

void TSketchLayer::SetPenWidth(int32_t penWidth)
{
    try {
        currentPenWidth100 = penWidth;
        SetDpiAwarePenWidth();
        if (FileAccess && o) {
            TSketchWorkFileIo io = WorkIo(*o);
            FileAccess->SaveSketchHeaderToFile(io);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.SetPenWidth"), WhatOf(e));
    }
}

void TSketchLayer::SetDpiAwarePenWidth()
{
    try {
        // The hook scales the width for the monitor, still in hundredths of a pixel; without it
        // the width is used unscaled. Halves round away from zero: 500 gives 5, and a scaled 750
        // gives 8.
        const auto& scaled = SketchHooks().ScaledPixelsByMonitor;
        const double pixels = scaled ? scaled(currentPenWidth100) : currentPenWidth100;
        currentDpiAwarePenWidth = int32_t(std::lround(pixels / 100.0));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.UpdateDpiAwarePenWidth"), WhatOf(e));
    }
}

void TSketchLayer::ToggleHideShow(bool doRedraw)
{
    try {
        isHidden = !isHidden;
        if (FileAccess && o) {
            TSketchWorkFileIo io = WorkIo(*o);
            FileAccess->SaveSketchHeaderToFile(io);
        }
        if (doRedraw)
            RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.ToggleHideShow"), WhatOf(e));
    }
}

void TSketchLayer::MakeVisible()
{
    if (isHidden)
        ToggleHideShow(true);
}

void TSketchLayer::ToggleAutoDetectByPattern()
{
    try {
        isAutoDetectByPattern = !isAutoDetectByPattern;
        // The setting lives in field a of the parameter string, from which LoadFromFile reads it
        // back. 1089 is the number under which InstallSketchLayerPart registers this string.
        SetStrField(ParameterString, QLatin1Char('a'), isAutoDetectByPattern ? QStringLiteral("1") : QStringLiteral("0"));
        if (o)
            o->SavePStringType(ParameterString, 1089);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.ToggleAutoDetectByPattern"), WhatOf(e));
    }
}

// ---- drawing a stroke

void TSketchLayer::InitCurrentFeature()
{
    try {
        currentFeature = TSketchFeature();
        currentFeature.color = uint32_t(currentColor);
        // The pen is given in screen pixels but a stroke keeps its width on the map, so the
        // conversion is made once, when the stroke begins. A pen covering 0.5 mm gives 50. The
        // lower bound of 0 matters because a negative number would become a huge unsigned width.
        currentFeature.width = uint32_t(std::max<int64_t>(0, std::llround(Zelk2Mm(Screen2ZelkDistance(currentDpiAwarePenWidth)) * 100)));
        currentFeature.creationDate = currentFeature.modificationDate = SketchDateNow();
        currentFeature.modified = true;
        currentFeature.Status = skNormal;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.InitCurrentFeature"), WhatOf(e));
    }
}

void TSketchLayer::AppendPoint(const TPoint& newPoint)
{
    try {
        // Cuts off entries beyond nPoints first, so that the new point lands right behind the last
        // valid one. Without this, stale entries would come to count as points of the stroke.
        currentFeature.sketchpoints.resize(currentFeature.nPoints);
        currentFeature.sketchpoints.push_back(newPoint);
        ++currentFeature.nPoints;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.AppendPoint"), WhatOf(e));
    }
}

void TSketchLayer::AppendFeature()
{
    try {
        // The extent is computed before the copy, since the copy in the list, the redraw and the
        // stored record all use this rc.
        currentFeature.UpdateRect();
        TSketchFeatureList* list = CurrentList();
        if (currentLayerId < 1 || !list) {
            SilentErrorLog(QStringLiteral("TSketchLayer.AppendFeature: self.currentLayerId < 1"));
            return;
        }
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        TSketchFeature f;
        CopyFeature(currentFeature, f);
        // CopyFeature carries over the place in the file. A position left from an earlier stroke
        // would tie the new stroke to that record, so both fields go back to not stored.
        f.fileposition = 0;
        f.sizeInFile = 0;
        list->push_back(std::move(f));
        // The stroke must already be the last in the list here: the undo step names it by this
        // index, and AppendFeatureToFile stores the last stroke of the current layer.
        const int32_t index = int32_t(list->size()) - 1;
        Undo::StoreUndo(Undo::u_SketchAppend, uint32_t(index), 0, 0);
        if (FileAccess && o && !o->WorkFile.IsReadOnly()) {
            TSketchWorkFileIo io = WorkIo(*o);
            FileAccess->AppendFeatureToFile(io);
        }
        Redraw((*list)[size_t(index)].rc);
        if (o)
            o->FlushWork();
        if (list->size() == 1 && SketchHooks().UpdateToolBar)
            SketchHooks().UpdateToolBar();
        ManagerUpdateFeatures(-1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.AppendFeature"), WhatOf(e));
    }
}

void TSketchLayer::AppendFeature(const TSketchFeature& feature)
{
    CheckLayer();
    TSketchFeature whole = feature;
    // CopyFeature takes just the first nPoints points, so the count is set from the vector. A
    // caller that filled the points but not the count still gets the whole stroke.
    whole.nPoints = uint32_t(whole.sketchpoints.size());
    CopyFeature(whole, currentFeature);
    AppendFeature();
}

// ---- queries

bool TSketchLayer::IsFirstPoint(int32_t iLayer, int32_t iFeature, int32_t iPoint) const
{
    try {
        if (iLayer < 0 || size_t(iLayer) >= SketchLayers.size())
            throw std::out_of_range("layer index");
        const TSketchFeatureList& list = *SketchLayers[size_t(iLayer)].SketchFeaturesList;
        if (iFeature < 0 || size_t(iFeature) >= list.size())
            throw std::out_of_range("stroke index");
        const TSketchFeature& f = list[size_t(iFeature)];
        if (iPoint < 0 || size_t(iPoint) >= f.sketchpoints.size())
            throw std::out_of_range("point index");
        return iPoint == 0 || (f.sketchpoints[size_t(iPoint)].x & SketchPartStartFlag) != 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.IsFirstPoint"), WhatOf(e));
        return false;
    }
}

bool TSketchLayer::GetFeatureExtent(int32_t iFeature, LRect& rcFeature)
{
    const TSketchFeatureList* list = CurrentList();
    if (!list || iFeature < 0 || size_t(iFeature) >= list->size())
        return false;
    rcFeature = (*list)[size_t(iFeature)].rc;
    return true;
}

// Counts strokes of normal status; hidden and deleted ones do not widen the rectangle. When none
// is found, rect is left as the caller passed it.
bool TSketchLayer::GetCurrentLayerExtent(LRect& rect)
{
    const TSketchFeatureList* list = CurrentList();
    if (!list)
        return false;
    bool found = false;
    for (const TSketchFeature& f : *list) {
        if (f.Status != skNormal)
            continue;
        if (!found)
            rect = f.rc;
        else
            LRectUnion(rect, f.rc);
        found = true;
    }
    return found;
}


void TSketchLayer::GetExtent(LRect& extent, const LRect& start)
{
    extent = start;
    if (isHidden || SketchLayers.empty())
        return;
    bool found = false;
    try {
        ForEachLayerAsCurrent([&](int32_t) {
            LRect r;
            if (GetCurrentLayerExtent(r)) {
                // The first layer with visible strokes replaces start instead of being joined to
                // it. With start at 0, 0, 0, 0 and strokes from 100 to 200, the extent begins at
                // 100; start remains just when nothing is found.
                if (!found)
                    extent = r;
                else
                    LRectUnion(extent, r);
                found = true;
            }
            return true;
        });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.GetExtent"), WhatOf(e));
    }
}

bool TSketchLayer::HasFeatures()
{
    bool has = false;
    try {
        ForEachLayerAsCurrent([&](int32_t) {
            for (const TSketchFeature& f : *CurrentList())
                if (f.HasPointsAndIsVisibleOrHidden()) {
                    // Hidden strokes count as well, so a map whose strokes are all hidden is still
                    // taken to have sketch content when the file writer asks.
                    has = true;
                    return false;
                }
            return true;
        });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.HasFeatures"), WhatOf(e));
        return false;
    }
    return has;
}

int TSketchLayer::GetCurrentLayerVisibleFeaturesCount()
{
    const TSketchFeatureList* list = CurrentList();
    if (!list)
        return 0;
    return int(std::count_if(list->begin(), list->end(), [](const TSketchFeature& f) { return f.HasPointsAndIsVisible(); }));
}

int TSketchLayer::GetCurrentLayerVisibleOrHiddenFeaturesCount()
{
    const TSketchFeatureList* list = CurrentList();
    if (!list)
        return 0;
    return int(std::count_if(list->begin(), list->end(),
                             [](const TSketchFeature& f) { return f.HasPointsAndIsVisibleOrHidden(); }));
}

// The copy keeps the file position and size of its source and so stands for the same stored
// record; a new stroke must reset them. modified is set whatever the source says.
void TSketchLayer::CopyFeature(const TSketchFeature& src, TSketchFeature& dest)
{
    dest.color = src.color;
    dest.width = src.width;
    dest.creationDate = src.creationDate;
    dest.modificationDate = src.modificationDate;
    dest.fileposition = src.fileposition;
    dest.sizeInFile = src.sizeInFile;
    dest.nPoints = src.nPoints;
    dest.Status = src.Status;
    dest.rc = src.rc;
    dest.modified = true;
    try {
        // Entries beyond nPoints are left behind, and the count is lowered to the points really
        // there, so in the copy the two agree.
        const size_t n = std::min<size_t>(src.nPoints, src.sketchpoints.size());
        dest.sketchpoints.assign(src.sketchpoints.begin(), src.sketchpoints.begin() + std::ptrdiff_t(n));
        dest.nPoints = uint32_t(n);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.CopyFeature"), WhatOf(e));
    }
}

// ---- whole-map transformations

namespace {

void ReportStrokesLeftInPlace(const char* where, int count)
{
    if (count > 0)
        InternalErrorMessage(QString::fromLatin1(where),
                             QStringLiteral("\n%1 sketch strokes would leave the drawing area and were left in place")
                                 .arg(count));
}

}  // namespace

// Runs the change on a copy of each stroke. On false the copy is dropped, which discards points
// already altered; on true it replaces the stroke and is written to the file at once. Returns the
// number refused. An exception ends the walk, with the strokes before it already changed.
int TSketchLayer::ChangeAllFeatures(const char* where, const std::function<bool(TSketchFeature&)>& change)
{
    int refused = 0;
    try {
        ForEachLayerAsCurrent([&](int32_t) {
            TSketchFeatureList& list = *CurrentList();
            for (size_t j = 0; j < list.size(); ++j) {
                TSketchFeature copy;
                CopyFeature(list[j], copy);
                if (!change(copy)) {
                    ++refused;
                    continue;
                }
                list[j] = copy;
                SaveFeature(int32_t(j));
            }
            return true;
        });
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(where), WhatOf(e));
    }
    return refused;
}

// Move renews the extent itself, so unlike the turning, transforming and enlarging commands no
// UpdateRect follows.
void TSketchLayer::MoveAllFeatures(int32_t dx, int32_t dy)
{
    // A stroke goes only when all of it stays in the drawing area.
    const int refused = ChangeAllFeatures("TSketchLayer.MoveAllFeatures",
                                          [&](TSketchFeature& copy) { return copy.Move(*o, dx, dy); });
    ReportStrokesLeftInPlace("TSketchLayer.MoveAllFeatures", refused);
}

void TSketchLayer::RotateAllFeatures(double dAngle)
{
    // Degrees to radians: 90 gives a sine of 1 and a cosine of 0, which takes a point at (25600,
    // 0) to (0, 25600).
    const double a = dAngle / 180 * std::numbers::pi;
    const int refused = ChangeAllFeatures("TSketchLayer.RotateAllFeatures", [&](TSketchFeature& copy) {
        if (!copy.RotateCCW(0, 0, std::sin(a), std::cos(a)))
            return false;
        copy.UpdateRect();
        return true;
    });
    ReportStrokesLeftInPlace("TSketchLayer.RotateAllFeatures", refused);
}

// Must run while the current document still has its old grid zone and offsets, because Transform
// reads them from there and receives just the new ones.
void TSketchLayer::TransformAllFeatures(int32_t newGridZone, int32_t newEastingOffset, int32_t newNorthingOffset)
{
    const int refused = ChangeAllFeatures("TSketchLayer.TransformAllFeatures", [&](TSketchFeature& copy) {
        if (!copy.Transform(newGridZone, newEastingOffset, newNorthingOffset))
            return false;
        copy.UpdateRect();
        return true;
    });
    ReportStrokesLeftInPlace("TSketchLayer.TransformAllFeatures", refused);
}

void TSketchLayer::EnlargeAllFeatures(double rSx, double rSy)
{
    // Enlarging refuses no stroke: one it cannot scale is marked deleted.
    ChangeAllFeatures("TSketchLayer.EnlargeAllFeatures", [&](TSketchFeature& copy) {
        // A stroke marked deleted keeps its place in the list, so the indexes of the strokes
        // behind it do not change during the walk.
        if (copy.Enlarge(rSx, rSy))
            copy.UpdateRect();
        else
            copy.Status = skDeleted;
        return true;
    });
}

// ---- stroke changes and undo hooks

void TSketchLayer::Redraw(const LRect& rc)
{
    if (SketchHooks().UpdateRect)
        SketchHooks().UpdateRect(rc);
}

// Also marks the document as changed, so code that alters strokes has to come through here even
// when no manager window is installed. -1 is passed after appending, deleting or restoring, an
// index after the change of one stroke.
void TSketchLayer::ManagerUpdateFeatures(int32_t index)
{
    if (o)
        o->FileChanged = true;
    if (SketchHooks().ManagerUpdateFeatures)
        SketchHooks().ManagerUpdateFeatures(index);
}

// For a read-only work file the write is left out, but the change in memory is still announced.
void TSketchLayer::SaveFeature(int32_t iLastModifiedFeatureIdx)
{
    try {
        if (FileAccess && o && !o->WorkFile.IsReadOnly()) {
            TSketchWorkFileIo io = WorkIo(*o);
            FileAccess->SaveFeatureToFile(iLastModifiedFeatureIdx, io);
        }
        ManagerUpdateFeatures(iLastModifiedFeatureIdx);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.SaveFeature: FeatureIndex=%1").arg(iLastModifiedFeatureIdx),
                             WhatOf(e));
    }
}

// Changes memory only and stamps the modification date with the present time. The extent comes
// with the passed stroke, so it must be up to date before the call.
void TSketchLayer::UpdateFeatureInSketchFeaturesList(int32_t index, const TSketchFeature& feature, bool doRedraw)
{
    try {
        if (currentLayerId < 1) {
            SilentErrorLog(QStringLiteral("TSketchLayer.UpdateFeatureInSketchFeaturesList: self.currentLayerId < 1"));
            return;
        }
        TSketchFeatureList* list = CurrentList();
        if (!list || index < 0 || size_t(index) >= list->size())
            throw std::out_of_range("stroke index");
        TSketchFeature copy;
        CopyFeature(feature, copy);
        copy.modificationDate = SketchDateNow();
        (*list)[size_t(index)] = std::move(copy);
        if (doRedraw)
            Redraw((*list)[size_t(index)].rc);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.UpdateFeatureInSketchFeaturesList: FeatureIndex=%1").arg(index),
                             WhatOf(e));
    }
}

void TSketchLayer::SaveModifiedFeature(int32_t index, const TSketchFeature& feature, bool doRedraw)
{
    try {
        TSketchFeatureList* list = CurrentList();
        if (!list || index < 0 || size_t(index) >= list->size())
            throw std::out_of_range("stroke index");
        // One undo group spans the strokes gathered in modifiedFeaturesList, so the group is
        // opened while that list is still empty.
        if (modifiedFeaturesList.empty())
            Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        // The old state has to be kept before the list is updated: the undo hook KeptStrokeBlock
        // hands out UndoSketchFeature, which would otherwise hold the new state.
        CopyFeature((*list)[size_t(index)], UndoSketchFeature);
        UpdateFeatureInSketchFeaturesList(index, feature, doRedraw);
        // One step per stroke and group. If the eraser changes stroke 4 three times, just the
        // first change stores a step, so a single undo leads back to the stroke before the erasing
        // began.
        if (std::find(modifiedFeaturesList.begin(), modifiedFeaturesList.end(), index) == modifiedFeaturesList.end()) {
            modifiedFeaturesList.push_back(index);
            Undo::StoreUndo(Undo::u_SketchSave, uint32_t(index), 0, 0);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.SaveModifiedFeature: FeatureIndex=%1").arg(index), WhatOf(e));
    }
}

// Writes the gathered strokes in one go, so a long eraser movement does not rewrite a stroke at
// every step. The indexes remain in the list.
void TSketchLayer::SaveModifiedFeatures()
{
    try {
        for (int32_t index : modifiedFeaturesList)
            SaveFeature(index);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.SaveModifiedFeatures"), WhatOf(e));
    }
}

void TSketchLayer::RemoveFeature(int32_t iFeature)
{
    try {
        TSketchFeatureList* list = CurrentList();
        if (!list || iFeature < 0 || size_t(iFeature) >= list->size())
            throw std::out_of_range("stroke index");
        TSketchFeature copy;
        CopyFeature((*list)[size_t(iFeature)], copy);
        // The stroke is marked, not erased from the list, because undo steps and
        // modifiedFeaturesList refer to strokes by index. It runs as a modification, so undo gets
        // a save step, where DeleteFeature stores a delete step.
        copy.Status = skDeleted;
        SaveModifiedFeature(iFeature, copy, false);
        SaveModifiedFeatures();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.RemoveFeature: FeatureIndex=%1").arg(iFeature), WhatOf(e));
    }
}

// Ignores a wrong index silently and opens an undo group of its own. The undo system's
// DeleteStroke hook calls it too, so the steps stored here also arise from there. The points stay
// in the stroke, which lets RestoreFeature bring it back by its status alone.
void TSketchLayer::DeleteFeature(int32_t iFeature)
{
    try {
        TSketchFeatureList* list = CurrentList();
        if (!list || iFeature < 0 || size_t(iFeature) >= list->size())
            return;
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        TSketchFeature copy;
        CopyFeature((*list)[size_t(iFeature)], copy);
        copy.Status = skDeleted;
        (*list)[size_t(iFeature)] = std::move(copy);
        Undo::StoreUndo(Undo::u_SketchDelete, uint32_t(iFeature), 0, 0);
        if (FileAccess && o && !o->WorkFile.IsReadOnly()) {
            TSketchWorkFileIo io = WorkIo(*o);
            FileAccess->SaveFeatureToFile(iFeature, io);
        }
        ManagerUpdateFeatures(-1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.DeleteFeature"), WhatOf(e));
    }
}

void TSketchLayer::RestoreFeature(int32_t iFeature)
{
    try {
        TSketchFeatureList* list = CurrentList();
        if (!list || iFeature < 0 || size_t(iFeature) >= list->size())
            return;
        TSketchFeature copy;
        CopyFeature((*list)[size_t(iFeature)], copy);
        // The status before deletion is not remembered, so a stroke that had been hidden comes
        // back as normal. No undo step is stored.
        copy.Status = skNormal;
        (*list)[size_t(iFeature)] = std::move(copy);
        // The stroke is written at once: a map saved or closed after the redo
        // would otherwise keep it deleted.
        if (FileAccess && o && !o->WorkFile.IsReadOnly()) {
            TSketchWorkFileIo io = WorkIo(*o);
            FileAccess->SaveFeatureToFile(iFeature, io);
        }
        ManagerUpdateFeatures(-1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.RestoreFeature"), WhatOf(e));
    }
}

// Puts back a stroke state from the undo system: list, screen and file are updated, but no new
// step is stored here.
void TSketchLayer::SaveUndoRedoFeature(int32_t iFeature, const TSketchFeature& actSketchFeature)
{
    try {
        UpdateFeatureInSketchFeaturesList(iFeature, actSketchFeature, true);
        SaveFeature(iFeature);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.SaveUndoRedoFeature: FeatureIndex=%1").arg(iFeature), WhatOf(e));
    }
}

// ---- the eraser

namespace SketchLayerSys {

// The index must lie within the points, as there is no check here. The first point starts a part
// even without the flag.
bool IsFirstFlag(const TSketchFeature& feature, int32_t index)
{
    return index == 0 || (feature.sketchpoints[size_t(index)].x & SketchPartStartFlag) != 0;
}

void InsertSketchPoint(TSketchFeature& feature, int32_t index, const TPoint& point)
{
    try {
        // Trims the surplus entries first, so that an index equal to nPoints appends directly
        // behind the last valid point.
        feature.sketchpoints.resize(feature.nPoints);
        if (index < 0 || uint32_t(index) > feature.nPoints)
            throw std::out_of_range("insert index");
        feature.sketchpoints.insert(feature.sketchpoints.begin() + index, point);
        ++feature.nPoints;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SketchLayerSys.InsertSketchPoint: InsertIndex=%1").arg(index), WhatOf(e));
    }
}

void DeleteSketchPoint(TSketchFeature& feature, int32_t index)
{
    try {
        if (index < 0 || uint32_t(index) >= feature.nPoints)
            throw std::out_of_range("delete index");
        feature.sketchpoints.resize(feature.nPoints);
        // The flags go with the point: when a part start is deleted, its neighbour does not
        // inherit the start.
        feature.sketchpoints.erase(feature.sketchpoints.begin() + index);
        --feature.nPoints;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SketchLayerSys.DeleteSketchPoint: DeleteIndex=%1").arg(index), WhatOf(e));
    }
}

}  // namespace SketchLayerSys

namespace {

// Where the segment a → b crosses the axis-parallel edge c → d of the eraser
// square (flags cleared, on whole map units). Parallel segments and a touch
// at a shared end point do not cross. Computed here rather than by the general
// crossing of lines, whose far-off crossings of nearly parallel lines are
// reported as faults: the eraser meets such segments all the time.
bool CrossesSquareEdge(TPoint a, TPoint b, const TPoint& c, const TPoint& d, TPoint& x)
{
    // The end points are passed by value so that their flags can be cleared; with flags left in,
    // the comparisons with x below could fail.
    a = {a.x & CoordinateMask, a.y & CoordinateMask};
    b = {b.x & CoordinateMask, b.y & CoordinateMask};
    const bool horizontal = c.y == d.y;
    // u along the edge, v across it.
    const double au = horizontal ? a.x : a.y, av = horizontal ? a.y : a.x;
    const double bu = horizontal ? b.x : b.y, bv = horizontal ? b.y : b.x;
    const double ev = horizontal ? c.y : c.x;
    const double e1 = horizontal ? std::min(c.x, d.x) : std::min(c.y, d.y);
    const double e2 = horizontal ? std::max(c.x, d.x) : std::max(c.y, d.y);
    // A positive product means both ends lie on the same side of the edge. Equal av and bv mean a
    // parallel segment, and ruling it out here also keeps the division below from dividing by
    // zero.
    if (av == bv || (av - ev) * (bv - ev) > 0)
        return false;
    // For a = (0, 0), b = (2560, 5120) and the edge from (0, 2560) to (5120, 2560), u is 0 + 2560
    // / 5120 * 2560 = 1280, which lies on the edge, so the crossing is (1280, 2560).
    const double u = au + (ev - av) / (bv - av) * (bu - au);
    if (u < e1 || u > e2)
        return false;
    // Rounding to a multiple of 256 leaves the flag byte empty, so the caller can set flags in the
    // crossing without clearing it first.
    const int32_t ui = int32_t(std::llround(u / 256)) * 256, vi = int32_t(ev);
    x = horizontal ? TPoint{ui, vi} : TPoint{vi, ui};
    const bool atSegmentEnd = x == a || x == b;
    const bool atEdgeEnd = x == c || x == d;
    return !(atSegmentEnd && atEdgeEnd);
}

}  // namespace

bool TSketchLayer::Erase(const TPoint& actErasePt, const TPoint& lastErasePt)
{
    bool result = false;
    try {
        if (SketchLayers.empty()) {
            SilentErrorLog(QStringLiteral("TSketchLayer.Erase - no Layer"));
            return false;
        }
        if (!CurrentLayer()) {
            SilentErrorLog(QStringLiteral("TSketchLayer.Erase - LayerId not set %1").arg(currentLayerId));
            return false;
        }
        const int32_t r = Screen2ZelkDistance(eraserPenWidthDpiAware);
        // A size of 0 would be divided by below, and the square would have no area.
        if (r <= 0)
            return false;
        int32_t dist = 0;
        double angle = 0;
        GetDistanceAndAngle(actErasePt, lastErasePt, dist, angle);
        // The path back to the last position is covered in steps of one eraser width. With a
        // distance of 1000 and a width of 300, n is 3: the square is applied 900, 600 and 300
        // units away from the present point, and then at the point itself.
        const int32_t n = int32_t(std::floor(double(dist) / r));
        for (int32_t k = n; k >= 1; --k)
            if (ErasePoint(GetPointByDistanceAndAngle(actErasePt, double(k) * r, angle, 0)))
                result = true;
        if (ErasePoint(actErasePt))
            result = true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.Erase"), WhatOf(e));
    }
    return result;
}

// Cuts the current layer's strokes with a square around P. Strokes are changed in memory through
// SaveModifiedFeature, which collects their indexes; the file is written later by
// SaveModifiedFeatures. Returns true when a point was removed, moved or added.
bool TSketchLayer::ErasePoint(const TPoint& P)
{
    using namespace SketchLayerSys;
    bool result = false;
    try {
        const int32_t r = Screen2ZelkDistance(eraserPenWidthDpiAware);
        const int32_t h = r / 2;
        auto masked = [](int64_t x, int64_t y) {
            return TPoint{int32_t(x) & CoordinateMask, int32_t(y) & CoordinateMask};
        };
        const int64_t px = P.x, py = P.y;
        // The fifth point repeats the first, so that edge e runs from square[e] to square[e + 1]
        // for all four edges. Corners 0 and 2 are the lowest and highest, which the extent relies
        // on.
        const TDPoly square{masked(px - h, py - h), masked(px + h, py - h), masked(px + h, py + h),
                            masked(px - h, py + h), masked(px - h, py - h)};
        LRect extent{square[0].x, square[0].y, square[2].x, square[2].y};
        auto inside = [&](const TPoint& p) {
            return IsPointInsideArea({p.x & CoordinateMask, p.y & CoordinateMask}, square, 0, 5);
        };
        // The first edge (in edge order) the segment a → b crosses.
        auto firstCrossing = [&](const TPoint& a, const TPoint& b, TPoint& x) {
            for (int e = 0; e < 4; ++e)
                if (CrossesSquareEdge(a, b, square[size_t(e)], square[size_t(e) + 1], x))
                    return true;
            return false;
        };
        TSketchFeatureList* list = CurrentList();
        if (!list)
            return false;
        for (int32_t i = int32_t(list->size()) - 1; i >= 0; --i) {
            // A cheap first test. The extent includes half the pen width, so a stroke may pass it
            // without a point or segment meeting the square.
            if (!LRectsIntersect((*list)[size_t(i)].rc, extent))
                continue;
            const uint32_t nBefore = (*list)[size_t(i)].nPoints;
            TSketchFeature& f = currentEraseFeature;
            CopyFeature((*list)[size_t(i)], f);
            // Runs from the end to the start because points are inserted and deleted at j + 1 or
            // j: that shifts just the points already handled.
            for (int32_t j = int32_t(f.nPoints) - 1; j >= 0; --j) {
                if (uint32_t(j) >= f.nPoints)
                    continue;
                const TPoint cur = f.sketchpoints[size_t(j)];
                // Holds when the next point belongs to the same part, so that cur and next are
                // joined by a line. The branch for the last point of a part looks back to its
                // predecessor instead.
                if (uint32_t(j) + 1 < f.nPoints && !IsFirstFlag(f, j + 1)) {
                    const TPoint next = f.sketchpoints[size_t(j) + 1];
                    const bool curIn = inside(cur), nextIn = inside(next);
                    if (curIn && nextIn) {
                        DeleteSketchPoint(f, j + 1);
                        result = true;
                    } else if (curIn) {
                        TPoint x;
                        if (firstCrossing(cur, next, x)) {
                            // The stroke leaves the square here. The crossing starts a new part,
                            // so the piece between cur and the edge is no longer drawn, while the
                            // rest runs on from the edge.
                            x.x |= SketchPartStartFlag;
                            InsertSketchPoint(f, j + 1, x);
                            result = true;
                        }
                    } else if (GetPoint2PointDistance(cur, next) > r &&
                               LRectsIntersect(GetRectFromPoints(cur, next), extent)) {
                        // With the square from 2560 to 5120 on both axes and a segment from (0,
                        // 3840) to (10240, 3840), the right edge is met first in edge order and
                        // gives x = 5120, then the left edge gives 2560. The swap puts the nearer
                        // one, 2560, first.
                        TPoint xs[2];
                        int found = 0;
                        for (int e = 0; e < 4 && found < 2; ++e) {
                            TPoint x;
                            if (CrossesSquareEdge(cur, next, square[size_t(e)], square[size_t(e) + 1], x))
                                xs[found++] = x;
                        }
                        if (found == 2) {
                            if (GetPointDistance(cur, xs[0]) > GetPointDistance(cur, xs[1]))
                                std::swap(xs[0], xs[1]);
                            // The far crossing starts a part, which opens the gap. Both are
                            // inserted at j + 1, the far one first, so the order becomes cur, near
                            // crossing, far crossing, next.
                            xs[1].x |= SketchPartStartFlag;
                            InsertSketchPoint(f, j + 1, xs[1]);
                            InsertSketchPoint(f, j + 1, xs[0]);
                            result = true;
                        }
                    }
                } else if (j > 0 && inside(cur)) {
                    const TPoint prev = f.sketchpoints[size_t(j) - 1];
                    // Both ends of the last segment lie in the square, so its end point goes; the
                    // predecessor is looked at in the next round.
                    if (inside(prev)) {
                        DeleteSketchPoint(f, j);
                        result = true;
                    } else {
                        TPoint x;
                        if (firstCrossing(prev, cur, x)) {
                            int32_t fx = 0, fy = 0;
                            // The end point is pulled back to the edge of the square. It replaces
                            // an existing point, so that point's flags are carried over to the new
                            // position.
                            GetPointFlags(cur, fx, fy);
                            f.sketchpoints[size_t(j)] = SetPointFlags(x, fx, fy);
                            result = true;
                        }
                    }
                }
            }
            SaveModifiedFeature(i, f, false);
            // Second pass: parts of a single point go.
            CopyFeature((*list)[size_t(i)], f);
            bool changed = false;
            if (f.nPoints == 1 && nBefore > 1) {
                DeleteSketchPoint(f, 0);
                changed = true;
            }
            for (int32_t j = int32_t(f.nPoints) - 1; j >= 0; --j) {
                if (uint32_t(j) >= f.nPoints)
                    continue;
                // A start followed by another start, or by the end of the stroke, is a part of one
                // point and draws no line. With starts at 0, 4 and 5 of 8 points, point 4 is
                // removed. Going backwards keeps the indexes still to come valid.
                const bool starts = IsFirstFlag(f, j);
                if (uint32_t(j) + 1 < f.nPoints) {
                    if (starts && IsFirstFlag(f, j + 1)) {
                        DeleteSketchPoint(f, j);
                        changed = true;
                    }
                } else if (starts) {
                    DeleteSketchPoint(f, j);
                    changed = true;
                }
            }
            if (changed) {
                // The stroke is already in modifiedFeaturesList from the first pass, so this
                // second change adds no undo step. A stroke may be left with no points; it keeps
                // its place in the list until OptimizeAndSaveToFile drops it.
                SaveModifiedFeature(i, f, false);
                result = true;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.ErasePoint"), WhatOf(e));
    }
    return result;
}

// Stands here because TSketchLayer is a complete type in this file; deleting through an incomplete
// type would not run its destructor properly.
void TKmdPartDelete::operator()(TSketchLayer* part) const { delete part; }

namespace {

// The undo code handles a stroke as raw bytes with its own constants for head size and point count
// position. A change of the record that breaks this stops the build instead of garbling undo data.
static_assert(SketchFeatureHeadSize == Undo::SketchStrokeHeadSize);
static_assert(offsetof(TKmdSketchFeatureHead, nPoints) == Undo::SketchStrokePointsAt);

// The current sketch layer's stroke list, or null.
TSketchFeatureList* CurrentUndoStrokes(TKmd& kmd)
{
    // The document must have a sketch layer, which the Present hook tells; it is dereferenced
    // unchecked. The current id counts from 1, so id 1 is entry 0.
    TSketchLayer& s = *kmd.SketchLayer;
    if (s.SketchLayers.empty() || s.currentLayerId <= 0 || size_t(s.currentLayerId) > s.SketchLayers.size())
        return nullptr;
    return s.SketchLayers[size_t(s.currentLayerId - 1)].SketchFeaturesList.get();
}

// A stroke as one block of its 56-byte head and its points.
std::vector<char> UndoStrokeBlock(const TSketchFeature& f)
{
    const TKmdSketchFeatureHead head = f.FileHead();
    const size_t n = std::min<size_t>(f.nPoints, f.sketchpoints.size());
    // The head is packed, so it can be copied as bytes: a stroke of 3 points gives 56 + 24 = 80
    // bytes. The copy of the points is skipped for an empty stroke, whose vector may have a null
    // data pointer.
    std::vector<char> block(SketchFeatureHeadSize + n * 8);
    std::memcpy(block.data(), &head, SketchFeatureHeadSize);
    if (n > 0)
        std::memcpy(block.data() + SketchFeatureHeadSize, f.sketchpoints.data(), n * 8);
    return block;
}

void InstallSketchUndoHooks()
{
    Undo::TSketchHooks& h = Undo::SketchHooks;
    h.Present = [](TKmd& kmd) { return kmd.SketchLayer != nullptr; };
    h.LayerCount = [](TKmd& kmd) { return int32_t(kmd.SketchLayer->SketchLayers.size()); };
    h.CurrentLayer = [](TKmd& kmd) { return kmd.SketchLayer->currentLayerId; };
    h.SetLayer = [](TKmd& kmd, int32_t layer) { kmd.SketchLayer->SetLayer(layer); };
    h.StrokeCount = [](TKmd& kmd) -> int64_t {
        const TSketchFeatureList* list = CurrentUndoStrokes(kmd);
        // -1 means there is no current layer, while 0 means a layer without strokes. StrokeBlock
        // and PutStroke do not test for this, so an index has to be checked against the count
        // first.
        return list ? int64_t(list->size()) : -1;
    };
    h.StrokeBlock = [](TKmd& kmd, size_t j, LRect& extent) {
        const TSketchFeature& f = (*CurrentUndoStrokes(kmd))[j];
        extent = f.rc;
        return UndoStrokeBlock(f);
    };
    h.KeptStrokeBlock = [](TKmd& kmd, LRect& extent) {
        const TSketchFeature& f = kmd.SketchLayer->UndoSketchFeature;
        std::vector<char> block = UndoStrokeBlock(f);
        extent = f.rc;
        return block;
    };
    h.PutStroke = [](TKmd& kmd, size_t j, const char* headBytes, std::vector<TPoint> points, bool keep) {
        TSketchLayer& s = *kmd.SketchLayer;
        TSketchFeature f;
        // Starting from the stroke in the list keeps its file position and size, which the head
        // does not carry; without them the saved stroke would lose its tie to the stored record.
        TSketchLayer::CopyFeature((*CurrentUndoStrokes(kmd))[j], f);
        // The state about to be replaced is set aside before anything changes, so that
        // KeptStrokeBlock can deliver it for the step in the other direction.
        if (keep)
            TSketchLayer::CopyFeature(f, s.UndoSketchFeature);
        TKmdSketchFeatureHead head;
        // Copied into a real head because the bytes may lie at an address unsuited for direct
        // access to its fields.
        std::memcpy(&head, headBytes, SketchFeatureHeadSize);
        f.TakeFileHead(head);
        f.sketchpoints = std::move(points);
        // The count follows the points handed over and overrides the one just taken from the head.
        f.nPoints = uint32_t(f.sketchpoints.size());
        s.SaveUndoRedoFeature(int32_t(j), f);
    };
    h.DeleteStroke = [](TKmd& kmd, int32_t j) { kmd.SketchLayer->DeleteFeature(j); };
    h.RestoreStroke = [](TKmd& kmd, int32_t j) { kmd.SketchLayer->RestoreFeature(j); };
    h.StrokeExtent = [](TKmd& kmd, int32_t j, LRect& extent) { kmd.SketchLayer->GetFeatureExtent(j, extent); };
}

}

// What else the core asks of this part, installed with it.
void InstallSketchFileHooks();
void InstallSketchLayerHooks();

// Connects the sketch layer to the document core through hooks, so the core can create, load, save
// and measure it. It has to run before a document relies on these hooks.
void InstallSketchLayerPart()
{
    InstallSketchUndoHooks();
    KmdParts::TRoutines r;
    r.Create = [](TKmd& kmd) { kmd.SketchLayer = std::make_unique<TSketchLayer>(&kmd); };
    r.Loaded = [](TKmd& kmd) { kmd.SketchLayer->LoadFromFile(); };
    // Saving and the extent hook allow for a document without a sketch layer. Loaded and the owner
    // of string 1089 dereference it directly, so Create must have run before them.
    r.Saving = [](TKmd& kmd) {
        if (kmd.SketchLayer)
            kmd.SketchLayer->SaveToFile();
    };
    KmdParts::Install(KmdParts::pSketchLayer, r);
    KmdParts::SketchExtentHook = [](TKmd& kmd, LRect& extent, const LRect& start) {
        if (kmd.SketchLayer)
            kmd.SketchLayer->GetExtent(extent, start);
        else
            extent = start;
    };
    TKmd::RegisterSingleStringOwner(1089, [](TKmd& k) { return &k.SketchLayer->ParameterString; });
    InstallSketchFileHooks();
    InstallSketchLayerHooks();
}

// ---- what the map file writers ask of the sketch layer

namespace {

// A new map file being written as the sketch layer's writer sees it: a write
// at its end appends.
class TSketchReplacementIo : public TSketchFileIo {
public:
    explicit TSketchReplacementIo(TBufferedReplacement& target) : Target(target) {}
    uint32_t Size() override { return Target.End(); }
    bool ReadAt(uint32_t pos, void* data, uint32_t count) override { return Target.ReadAt(pos, data, count); }
    bool WriteAt(uint32_t pos, const void* data, uint32_t count) override
    {
        const uint32_t end = Target.End();
        // A write beyond the end would leave a gap, so it is refused. The test also keeps end -
        // pos from wrapping around.
        if (pos > end)
            return false;
        // A write may straddle the end: with the end at 100, pos 90 and 30 bytes, 10 bytes are
        // overwritten and 20 appended. The end is read once beforehand, because appending moves
        // it.
        const uint32_t inside = std::min<uint32_t>(count, end - pos);
        if (inside > 0)
            Target.WriteAt(pos, data, inside);
        if (inside < count)
            Target.Append(static_cast<const char*>(data) + inside, count - inside);
        return true;
    }
    // A file not yet complete is no backup.
    bool CopyTo(const QString&) override { return false; }

private:
    TBufferedReplacement& Target;
};

}  // namespace

void InstallSketchFileHooks()
{
    KmdFileParts::HasSketchFeaturesHook = [](TKmd& kmd) { return kmd.SketchLayer && kmd.SketchLayer->HasFeatures(); };
    KmdFileParts::SaveSketchLayerIntoHook = [](TKmd& kmd, TBufferedReplacement& file) {
        TSketchLayer* sketch = kmd.SketchLayer.get();
        // A missing or inactive sketch layer counts as success with nothing written, so the map is
        // still saved. False comes from a real failure to write the area.
        if (!sketch || !sketch->isActive)
            return true;
        // The adapter holds just a reference to the file and is used for this one call.
        TSketchReplacementIo io(file);
        return sketch->OptimizeAndSaveToFile(io);
    };
}

void InstallSketchLayerHooks()
{
    // Counts the current layer, not the whole map; strokes on other layers do not show in the
    // number, and a document without a sketch layer gives 0.
    KmdSketch::VisibleFeatureCountHook = [](TKmd& kmd) {
        return kmd.SketchLayer ? kmd.SketchLayer->GetCurrentLayerVisibleFeaturesCount() : 0;
    };
}
