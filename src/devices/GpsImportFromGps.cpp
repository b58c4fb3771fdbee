#include "devices/GpsImportFromGps.h"

#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/CrtFile.h"

namespace {

// Appends LMain on the layer and selects it.
bool GpsAppendSelected(TKmd& kmd, int32_t layer) {
    if (!kmd.AppendObject(0, int16_t(layer), isNormal, true, true))
        return false;
    ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
    return true;
}

}

int32_t AssignSymbolFromCrt(const QString& name) {
    LMain.Sym = -1;
    const int32_t layer = GetImpLayerNumber(name, true);
    for (int32_t i = 0; i < CrtFile::CrtLayerCount && i < int32_t(CrtFile::CrtLayerTable.size()); ++i) {
        const CrtFile::TCrtLayer& e = CrtFile::CrtLayerTable[size_t(i)];
        const bool fits = e.Otp == LMain.Otp || (LMain.Otp == otLine && e.Otp == otArea);
        if (fits && e.Name == name) {
            LMain.Sym = e.Sym;
            LMain.Otp = uint8_t(e.Otp);
        }
    }
    return layer;
}

void WayPointToZelkObject(const TWayPoint& w, int32_t& outside, bool SetLabels, bool AssignSymbol, int32_t Sym) {
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        LMain.Otp = otPoint;
        TPoint p;
        if (!TryRealWorld2Zelk(CurrentScaleCs(), w.X, w.Y, p) || !CheckPointInsideDrawingArea(p)) {
            ++outside;
            return;
        }
        int32_t layer = AssignSymbolFromCrt(w.Description);
        LMain.Init(LMain.Sym, LMain.Otp, 1, 0);
        LMain.CheckSize();
        bool withoutSymbol = false;
        if (AssignSymbol) {
            if (!(Sym > 0 && kmd->IsPointSymbol(Sym))) {
                Sym = -1;
                withoutSymbol = true;
            }
            LMain.Sym = Sym;
        }
        LMain.Poly[0] = p;
        LMain.SetHeightMeter(w.Height);
        GpsAppendSelected(*kmd, layer);
        if (SetLabels || withoutSymbol) {
            const QString text = w.Symbol == 0 ? w.Ident : w.Ident + QLatin1Char(' ') + w.Description;
            // A label without text would be an invisible object.
            if (text.trimmed().isEmpty())
                return;
            LMain.Otp = otUnformattedText;
            layer = AssignSymbolFromCrt(w.Description);
            LMain.NewTextObject(-1, p, text);
            for (uint32_t k = 1; k < 5; ++k)
                LMain.Poly[k] = TPoint{0, 0};
            GpsAppendSelected(*kmd, layer);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("psImportFromGps.WayPointToZelkObject"), ExceptionText(e));
    }
}

QString GpsListCoordinate(double value) {
    return FloatToFixedStr(value, CurrentScaleCs().GridZone == GRID_KEY_UNDEFINED ? 6 : 0);
}

QString GpsFileWayPointLine(const TWayPoint& w) {
    QString a, b;
    GetGridAxisLabels(a, b);
    return QStringLiteral("Waypoint: ") + w.Ident + QStringLiteral(";    ") + a + QLatin1Char(':') +
           GpsListCoordinate(w.X) + QStringLiteral("  ") + b + QLatin1Char(':') + GpsListCoordinate(w.Y) +
           QStringLiteral("  H:") + FloatToFixedStr(w.Height, 0);
}

QString GpsTrackLine(const TTrack& t) {
    if (t.Points.empty())
        return QStringLiteral("T: ") + t.Name + QStringLiteral(": ") + s_NoTrackPoints;
    QString a, b;
    GetGridAxisLabels(a, b);
    const TTrackPoint& p = t.Points.front();
    return QStringLiteral("T: ") + t.Name + QStringLiteral(":  ") + s_StartPoint + QStringLiteral(";   ") + a +
           QLatin1Char(':') + GpsListCoordinate(p.X) + QStringLiteral("  ") + b + QStringLiteral(": ") +
           GpsListCoordinate(p.Y) + QStringLiteral("  H: ") + FloatToFixedStr(p.Height, 0);
}

void GpsImportStart() {
    ObjectIteration::DeselectAllObjects();
    Undo::UndoEnabled = false;
    MainObjectIndex = TMainObjectIndex();
}

void GpsImportEnd() {
    WorkMode = wmSelectAndEditObjects;
    Undo::UndoEnabled = true;
    // Nothing made, no step: an empty one would make Undo do nothing.
    if (ObjectIteration::GetNumOfSelectedObjects() == 0)
        return;
    const LRect r = SelectionExtent;
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    if (Undo::UpdateRectHook)
        Undo::UpdateRectHook(r);
}
