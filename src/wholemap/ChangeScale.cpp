// ChangeScale.cpp — the change of the map scale.
#include "wholemap/ChangeScale.h"

#include <algorithm>
#include <cmath>

#include "background/BackgroundMapOptions.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "course/Cs.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/XmlScriptLog.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "print/LayoutImageObjects.h"
#include "print/Print.h"
#include "sketch/SketchLayerSys.h"
#include "symbols/Config.h"
#include "symbols/EnlargeSym.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace ChangeScale {

namespace {

// Rescales an open map by the factor f = old scale / new scale. Apply filters out an unchanged
// scale and hands over to ChangeMapScale, which checks the drawing area first and then works
// through symbols, objects, sketch layer, scale settings, view and parameter strings. Objects are
// rewritten with undo recording off, so the change cannot be undone step by step and Apply empties
// the history afterwards. The factor and the real-world position of the view have to be taken
// before the new scale is stored.
constexpr int PrintParType = 1026;
constexpr int ExportParType = 1035;
constexpr int PrintAndExportRectangleRecType = 29;
constexpr int32_t CourseSymbolLimit = 100000;   // course symbols are numbered below 100.000
constexpr int32_t GraphicSymbol = -2, ImageSymbol = -3;

// Keeps undo recording off for a scope and, through the destructor, turns it on and closes the
// progress display even when an exception leaves the loop. It sets the flag to true rather than to
// its earlier value, so it must not be nested in another scope that needs recording off.
struct TRecordingOff {
    TRecordingOff() { Undo::UndoEnabled = false; }
    ~TRecordingOff()
    {
        Undo::UndoEnabled = true;
        LongWork::CloseProgress();
    }
};

void EnlargeSymbols(TKmd& kmd, double f)
{
    TSymbols& symbols = kmd.HostSymbols();
    const bool course = kmd.Cs && kmd.Cs->IsCourseSetting;
    for (int i = 0; i < symbols.SymList.Count(); ++i) {
        PBaseSym sym = symbols.SymList.GetSym(i);
        // In a course setting project the symbols numbered below the limit keep their size; the
        // others are enlarged.
        if (course && sym->SymNum < CourseSymbolLimit)
            continue;
        EnlargeSym::EnlargeSymbol(sym, f);
        symbols.oldSymSize = sym->Size;
        Symbols::SaveSymbol(&kmd, i, true);
    }
}

void ScaleObjects(TKmd& kmd, double f, bool lineWidths)
{
    // Declared before the batch and so destroyed after it: the batch ends while recording is still
    // off.
    TRecordingOff off;
    TKmd::TObjectBatch batch(kmd);
    const uint32_t n = kmd.nIndex;
    LongWork::ShowProgressOnStatusBar(s_ObjDone, s_ObjDone, int(n), 10, false);
    for (uint32_t i = 1; i <= n; ++i) {
        if (kmd.GetObjectIndex(i, false) && kmd.GetObject(i, LMain, false)) {
            // An object that Enlarge refuses is deleted, which is the loss the out-of-area
            // question in ChangeMapScale asks about beforehand.
            if (LMain.Enlarge(f, f)) {
                // Graphic and image lines carry their width in the object itself, so enlarging the
                // symbols does not reach them. The lower bound keeps a thin line from vanishing:
                // width 1 at f = 0.1 would round to 0 and stays 1.
                if (lineWidths && LMain.Otp == otLine && (LMain.Sym == GraphicSymbol || LMain.Sym == ImageSymbol))
                    LMain.LineWidth = std::max<int16_t>(1, Calc::RoundToSmallInt(LMain.LineWidth * f));
                kmd.SaveObject(i, false, true);
            } else {
                kmd.DeleteObject(i);
            }
        }
        LongWork::Progress(int(i), int(i));
    }
}

}

bool IsScaleAccepted(double current, double newScale)
{
    return newScale >= current * 0.1 && newScale <= current * 10;
}

bool ChangeMapScale(TKmd& kmd, double newScale, bool enlargeSymbols, bool enlargeLineWidths)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative scales,
    // before newScale is used as a divisor.
    if (!kmd.ScaleCs || !kmd.View || !(newScale > 0))
        return false;
    try {
        TScaleAndCooSystem& cs = *kmd.ScaleCs;
        // The ground position of the view has to be read while cs still holds the old scale; it is
        // turned back into map units once the new one is set.
        const TFPoint kept = Zelk2RealWorld(cs, kmd.View->Offset);
        // Going from 15000 to 10000 gives f = 1.5, so a coordinate of 1000 units moves to 1500.
        const double f = cs.MapScale / newScale;
        LRect rc;
        kmd.MapExtent(rc, false);
        // Since f is positive, the scaled minimum corner remains the minimum, and testing each
        // bound against its own limit is enough. This has to stay ahead of the first change,
        // because both ways out promise an untouched map.
        if (rc.x1 * f < MinCoord || rc.y1 * f < MinCoord || rc.x2 * f > MaxCoord || rc.y2 * f > MaxCoord) {
            // A script cannot be asked: it learns that nothing changed.
            if (XmlScriptRunning) {
                XmlScriptLog::WriteLogFileError(QStringLiteral("Map.ChangeScale: ") + s_OutOfArea);
                return false;
            }
            if (!ConfirmOutOfArea())
                return false;
        }
        if (enlargeSymbols && kmd.Symbols)
            EnlargeSymbols(kmd, f);
        ScaleObjects(kmd, f, enlargeLineWidths);
        if (kmd.SketchLayer)
            kmd.SketchLayer->EnlargeAllFeatures(f, f);
        cs.MapScale = newScale;
        // The grid distance grows with the map so that the lines keep their spacing on the ground:
        // at f = 1.5 a distance of 20 becomes 30.
        cs.GridDistance *= f;
        // With real-world coordinates the view returns to the remembered ground position under the
        // new scale. Otherwise its offset is multiplied like any point, and the mask drops the low
        // bits that rounding may have set.
        if (cs.IsRealWorldCord)
            kmd.View->Offset = RealWorld2Zelk(cs, kept.x, kept.y);
        else
            kmd.View->Offset = {Calc::RoundToInt32(kmd.View->Offset.x * f) & CoordinateMask,
                                Calc::RoundToInt32(kmd.View->Offset.y * f) & CoordinateMask};
        cs.SaveDataInParameterStrings();
        SetFloatField(kmd.PrintPar, QLatin1Char('a'), newScale, 0);
        // Read back from the string just written, so that the print state holds the same value as
        // the stored parameter, including any rounding in the text.
        PrintState().PrintScale = GetFloatField(kmd.PrintPar, QLatin1Char('a'), newScale);
        kmd.SavePStringType(kmd.PrintPar, PrintParType);
        SetFloatField(kmd.ExportPar, QLatin1Char('s'), newScale, 0);
        kmd.SavePStringType(kmd.ExportPar, ExportParType);
        ScalePararameterStrings(kmd, f);
        if (kmd.Cs && kmd.Cs->IsCourseSetting)
            RestoreFromCoursePreview();
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TChangeScaleDlg.ChangeScale()"), QString::fromLocal8Bit(e.what()));
    }
    return true;
}

void ScalePararameterStrings(TKmd& kmd, double f)
{
    try {
        TKmd* keep = CurrentKmd;
        CurrentKmd = &kmd;   // the background maps' routine works on the current document
        BackgroundMapOptions::ScaleBackgroundMaps(f);
        CurrentKmd = keep;
        LayoutImageObjects::ScaleLayoutImages(kmd, f);
        TNumStringList& rects = kmd.PrintAndExportRectangleList;
        for (int i = 0; i < rects.Count(); ++i) {
            QString s = rects.Strings(i);
            const QChar codes[] = {QLatin1Char('b'), QLatin1Char('l'), QLatin1Char('r'), QLatin1Char('t')};
            int32_t v[4];
            bool any = false;
            for (int k = 0; k < 4; ++k) {
                v[k] = GetIntField(s, codes[k], 0);
                any = any || v[k] != 0;
            }
            // Four zeros stay zeros at any factor, so such an entry is neither rewritten nor saved
            // singly.
            if (!any)
                continue;
            for (int k = 0; k < 4; ++k)
                SetIntField(s, codes[k], Calc::RoundToCoordinate(v[k] * f));
            rects.SetStrings(i, s);
            if (rects.GetNum(i) > 0)
                kmd.SavePString(rects.GetNum(i), s);
        }
        kmd.SavePStringList(rects, PrintAndExportRectangleRecType);
        QString& p = kmd.PrintPar;
        const QChar edges[] = {QLatin1Char('L'), QLatin1Char('B'), QLatin1Char('R'), QLatin1Char('T')};
        double mm[4];
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            mm[k] = GetFloatField(p, edges[k], 0);
            any = any || mm[k] != 0;
        }
        // The print window is kept in millimetres, so it goes to map units, is scaled and rounded
        // there, and goes back: a left edge of 10 mm at f = 1.5 becomes 15 mm. Normalizing orders
        // the corners, and x1, y1, x2, y2 then match the order L, B, R, T of the codes.
        if (any) {
            LRect r{Calc::RoundToCoordinate(mm[0] * MapUnitsPerMm * f), Calc::RoundToCoordinate(mm[1] * MapUnitsPerMm * f),
                    Calc::RoundToCoordinate(mm[2] * MapUnitsPerMm * f), Calc::RoundToCoordinate(mm[3] * MapUnitsPerMm * f)};
            LRectNormalize(r);
            const int32_t corners[] = {r.x1, r.y1, r.x2, r.y2};
            for (int k = 0; k < 4; ++k)
                SetFloatField(p, edges[k], Zelk2Mm(corners[k]), 6);
            kmd.SavePStringType(p, PrintParType);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ScalePararameterStrings()"), QString::fromLocal8Bit(e.what()));
    }
}

bool Apply(TKmd& kmd, double newScale, bool enlargeSymbols, bool enlargeLineWidths)
{
    if (!kmd.ScaleCs || newScale == kmd.ScaleCs->MapScale)
        return false;
    if (!ChangeMapScale(kmd, newScale, enlargeSymbols, enlargeLineWidths))
        return false;
    // Reached only after a change. The earlier steps hold coordinates of the old scale and would
    // put objects back in the wrong place.
    Undo::ClearUndo();
    return true;
}

}
