// SketchConversion.cpp — sketch strokes into map objects: of the active
// symbol after a check of its type, as image objects in import layers, or as
// point objects of a recognised shape.
#include <algorithm>
#include <cmath>
#include <QDateTime>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "sketch/SketchLayerSys.h"
#include "sketch/SketchRecognition.h"

using namespace SketchRecognition;

namespace {

// The text of what() comes as bytes in the local 8-bit encoding and is converted for the message
// functions, which take a QString.
QString SketchConversionWhat(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// A copy of the stroke into f and as the one work object of a conversion;
// false for a stroke without points.
bool StrokeAsWork(const TSketchFeature& stroke, TSketchFeature& f)
{
    // Copying first leaves the layer's own stroke unchanged by the conversion. An empty stroke
    // returns before the shared work list is touched.
    TSketchLayer::CopyFeature(stroke, f);
    if (f.nPoints == 0)
        return false;
    // The work list is shared with the recognition functions, which is how they receive the
    // stroke. Replacing its whole content drops what an earlier conversion left there. The point
    // range is not clamped here, so f must hold at least nPoints points.
    std::vector<TSketchObj>& work = SketchObjs();
    work.assign(1, TSketchObj());
    work[0].Color = int32_t(f.color);
    work[0].nItem = f.nPoints;
    work[0].Poly.assign(f.sketchpoints.begin(), f.sketchpoints.begin() + f.nPoints);
    return true;
}

// A stroke's shape class for the type check: the object types it suits, and
// the advice shown when the chosen symbol is of another type.
struct TSketchTypeRule {
    std::vector<uint8_t> Types;
    const QString* Advice = nullptr;
};

// Judges a stroke by its size and by the gap between its ends. For a box of 100000 by 60000 with
// ends 70000 apart, a red stroke counts as small: its limit is 60000, so it is open and suits a
// point or line. In another colour it is large with a limit of 80000, so it is closed and suits a
// line or area. A stroke without points yields a rule with no advice, which callers take as no
// suitable type.
TSketchTypeRule SketchTypeRule(const TSketchFeature& f)
{
    const uint32_t n = std::min<uint32_t>(f.nPoints, uint32_t(f.sketchpoints.size()));
    if (n == 0)
        return {};
    if (n == 1)
        return {{otPoint}, &s_SelectPointSymbol};
    // The longer side of the bounding box, taken in 64 bits so that the subtraction cannot
    // overflow for far apart corners.
    const int64_t m = std::max(int64_t(f.rc.x2) - f.rc.x1, int64_t(f.rc.y2) - f.rc.y1);
    // Red and purple are the colours of small features: their window is larger.
    const bool wide = f.color == 0x0000FF || f.color == 0xFF007F;
    const bool small = m < (wide ? 204800 : 51200);
    const int32_t L = Calc::GetPoint2PointDistance(f.sketchpoints[0], f.sketchpoints[n - 1]);
    // Open means the ends lie further apart than 0.6 of the longer side for a small stroke, 0.8
    // for a large one. A gap exactly at the rounded limit still counts as closed.
    const bool open = std::llround(double(m) * (small ? 0.6 : 0.8)) < L;
    if (small)
        return open ? TSketchTypeRule{{otPoint, otLine}, &s_SelectPointOrLineSymbol}
                    : TSketchTypeRule{{otPoint, otLine, otArea}, &s_SelectPointLineOrAreaSymbol};
    return open ? TSketchTypeRule{{otLine}, &s_SelectLineSymbol} : TSketchTypeRule{{otLine, otArea}, &s_SelectLineOrAreaSymbol};
}

// The stroke's points split at each part start, without the sketch's flags.
std::vector<TDPoly> StrokeParts(const TSketchFeature& f)
{
    std::vector<TDPoly> parts;
    const uint32_t n = std::min<uint32_t>(f.nPoints, uint32_t(f.sketchpoints.size()));
    // Five points with the start flag on the fourth give two parts, of three and two points. The
    // first point opens a part whether flagged or not, so back() below has a part to add to. No
    // points give an empty list.
    for (uint32_t i = 0; i < n; ++i) {
        const TPoint& p = f.sketchpoints[i];
        if (i == 0 || (p.x & SketchPartStartFlag) != 0)
            parts.emplace_back();
        parts.back().push_back({p.x & CoordinateMask, p.y & CoordinateMask});
    }
    return parts;
}

}  // namespace

// Returns false silently for a stroke without points, and with the advice box for a symbol of the
// wrong type. A bad index makes at() throw, -1 included since it becomes a huge size_t; that ends
// in the internal error message and false.
bool TSketchLayer::CheckSymbolTypeCompatibility(int32_t iLayer, int32_t iFeature, int32_t iSymNum, bool /*showMessage*/)
{
    try {
        const TSketchFeature& f = SketchLayers.at(size_t(iLayer)).SketchFeaturesList->at(size_t(iFeature));
        const TSketchTypeRule rule = SketchTypeRule(f);
        if (!rule.Advice)
            return false;
        // Without a document the type stays 0, which is in none of the rules, so the symbol is
        // refused.
        const uint8_t type = o ? o->GetSymOtp(iSymNum) : 0;
        if (std::find(rule.Types.begin(), rule.Types.end(), type) != rule.Types.end())
            return true;
        // Both callers ask for the message: it is always shown.
        ShowMessageBox(s_IncompatibleSymbolTypeSelected + QLatin1Char(' ') + *rule.Advice, QString(), 1260,
                       Platform::MB_OK, false);
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.CheckSymbolTypeCompability."), SketchConversionWhat(e));
        return false;
    }
}

// Gives the same advice the type check would show, without comparing it with a symbol. The text is
// empty for a stroke without points or after an error.
QString TSketchLayer::GetCompatibleSymbolTypes(int32_t iLayer, int32_t iFeature)
{
    try {
        const TSketchFeature& f = SketchLayers.at(size_t(iLayer)).SketchFeaturesList->at(size_t(iFeature));
        const TSketchTypeRule rule = SketchTypeRule(f);
        return rule.Advice ? *rule.Advice : QString();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.GetSymbolCompatibleTypes."), SketchConversionWhat(e));
        return {};
    }
}

void TSketchLayer::SketchToSymbolizedObject(int32_t iLayer, int32_t iFeature, int32_t iSymNum)
{
    // SketchToZelkObj repeats the check for symbols above 1000. The user still sees the advice
    // only once, since a mismatch here stops before that call and a match shows nothing.
    if (CheckSymbolTypeCompatibility(iLayer, iFeature, iSymNum, true))
        SketchToZelkObj(iLayer, iFeature, iSymNum, QString());
}

void TSketchLayer::SketchToZelkObj(int32_t iLayer, int32_t iFeature, int32_t iSym, const QString& sLayerName)
{
    try {
        if (!o)
            return;
        // Done before the symbol and stroke are checked, so the old selection is gone even when
        // the conversion is then refused. It also lets the toggling below leave just the new
        // objects selected.
        ObjectIteration::DeselectAllObjects();
        if (iSym < 0 && iSym != symImageObject)
            return;
        if (iSym > 1000 && !CheckSymbolTypeCompatibility(iLayer, iFeature, iSym, true))
            return;
        TSketchFeature f;
        if (!StrokeAsWork(SketchLayers.at(size_t(iLayer)).SketchFeaturesList->at(size_t(iFeature)), f))
            return;
        std::vector<TSketchObj>& work = SketchObjs();
        const uint8_t symbolType = iSym > 1000 ? o->GetSymOtp(iSym) : 0;
        std::vector<TDPoly> parts;
        // A point symbol takes one position, so a stroke of several points is reduced to the
        // centre computed for its shape, and its parts give one object together. A single tap
        // needs no centre and goes through StrokeParts.
        if (iSym != symImageObject && symbolType == otPoint && f.nPoints > 1) {
            SetSketchCenterPointByPattern(work[0], TSketchShapeSizes::AtZoom(currentDpiAwarePenWidth));
            parts.push_back({work[0].ptC});
        } else {
            // A stroke the eraser cut in parts gives one object per part.
            parts = StrokeParts(f);
        }
        // Only image objects go into an import layer, found by name; others are appended with
        // layer 0.
        const int16_t layer = iSym == symImageObject ? int16_t(GetImpLayerNumber(sLayerName, true)) : int16_t(0);
        bool first = true;
        for (const TDPoly& part : parts) {
            // Above 1000 the symbol dictates the object type. Otherwise the part decides: one
            // point becomes a point object, more become a line.
            const uint8_t type = iSym > 1000 ? symbolType : (part.size() == 1 ? uint8_t(otPoint) : uint8_t(otLine));
            LMain.Init(iSym, type, 0, 0);
            if (iSym == symImageObject) {
                LMain.Col = int32_t(InvertColor(f.color));
                LMain.LineWidth = int16_t(f.width);
                LMain.DiamFlags = 1;
            }
            // The copy below writes through an iterator and cannot enlarge Poly, so the count is
            // set and CheckSize called before it.
            LMain.nItem = uint32_t(part.size());
            LMain.CheckSize();
            std::copy(part.begin(), part.end(), LMain.Poly.begin());
            // The parts of one stroke are one action.
            if (first)
                PrepareObjectChange(0, 0);
            first = false;
            // A failed append ends the loop, but parts already added stay and are still flushed.
            if (!o->AppendObject(0, layer, 1, true, true))
                break;
            // MainObjectIndex is read straight after the append, for the index to select and the
            // rectangle to redraw, before the next part's append.
            ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
            if (SketchHooks().UpdateRect)
                SketchHooks().UpdateRect(MainObjectIndex.rc);
        }
        o->FlushWork();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.SketchToZelkObj"), SketchConversionWhat(e));
    }
}

void TSketchLayer::SketchToZelkObjByPattern(int32_t iLayer, int32_t iFeature)
{
    try {
        if (!o)
            return;
        TSketchFeature f;
        if (!StrokeAsWork(SketchLayers.at(size_t(iLayer)).SketchFeaturesList->at(size_t(iFeature)), f))
            return;
        std::vector<TSketchObj>& work = SketchObjs();
        int32_t symbol = -1;
        // Works on the shared list filled by StrokeAsWork, which must run first. The shape's
        // symbol comes back in symbol, its type and centre in the work object, which work refers
        // to directly.
        if (!DetectPattern(symbol, TSketchShapeSizes::AtZoom(currentDpiAwarePenWidth), o))
            return;
        // Only a shape recognised as a point object (1) is converted; the stroke otherwise stays a
        // sketch and no message appears.
        if (work[0].Otp != 1)
            return;
        LMain.Init(symbol, otPoint, 0, 0);
        LMain.AddPoint(work[0].ptC);
        // Called only once the shape is recognised, so a stroke that matches nothing prepares no
        // change. Unlike SketchToZelkObj, this path leaves the selection alone.
        PrepareObjectChange(0, 0);
        if (!o->AppendObject(0, 0, 1, true, true))
            return;
        if (SketchHooks().UpdateRect)
            SketchHooks().UpdateRect(MainObjectIndex.rc);
        if (SketchHooks().UpdateUndoRedoButtons)
            SketchHooks().UpdateUndoRedoButtons();
        o->FlushWork();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.SketchToZelkObjByPattern"), SketchConversionWhat(e));
    }
}

void TSketchLayer::SketchLayerToZelkObj()
{
    try {
        if (!isAutoDetectByPattern)
            return;
        const TSketchFeatureList* list = CurrentList();
        if (!list || list->empty())
            return;
        // Converts the stroke at the end of the current layer's list: with five strokes, index 4.
        // The test for an empty list above keeps the index from becoming -1.
        SketchToZelkObjByPattern(GetCurrentLayerIndex(), int32_t(list->size()) - 1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.SketchLayerToZelkObj"), SketchConversionWhat(e));
    }
}

void TSketchLayer::AllSketchFeaturesToZelkObjects()
{
    try {
        // Taken once before the loop, so all layers of one run carry the same stamp even if the
        // minute changes meanwhile. Strokes of one sketch layer share one name and so go to the
        // same import layer.
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh.mm"));
        ForEachLayerAsCurrent([&](int32_t i) {
            const TSketchLayerRecord& layer = SketchLayers[size_t(i)];
            const QString name = layer.name + QLatin1Char('_') + stamp;
            const size_t n = layer.SketchFeaturesList->size();
            for (size_t j = 0; j < n; ++j) {
                // A deleted stroke is kept only for undo: it is no longer on the map.
                if ((*layer.SketchFeaturesList)[j].Status == skDeleted)
                    continue;
                // Each stroke is converted by its own call, so each prepares its own change and
                // clears the selection of the one before.
                SketchToZelkObj(i, int32_t(j), symImageObject, name);
            }
            return true;
        });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.AllSketchFeaturesToZelkObjects"), SketchConversionWhat(e));
    }
}
