// DrNumeric.cpp — numeric drawing and the numeric toolbar.
#include "tools/DrNumeric.h"

#include <cmath>
#include <exception>
#include <QAction>
#include <QLineEdit>
#include <QWidget>

#include "background/BackgroundMapOptions.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Boxes.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/FeatureMarks.h"
#include "tools/WrText.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using namespace Calc;

namespace DrNumeric {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegPerRad = 57.29577951308232;

QWidget* Bar() { return ToolbarHook ? ToolbarHook() : nullptr; }

QAction* Act(const char* name)
{
    QWidget* bar = Bar();
    if (!bar)
        return nullptr;
    const QString n = QString::fromLatin1(name);
    for (QAction* a : bar->actions())
        if (a->objectName() == n)
            return a;
    return nullptr;
}
QLineEdit* Edit(const char* name)
{
    QWidget* bar = Bar();
    return bar ? bar->findChild<QLineEdit*>(QString::fromLatin1(name)) : nullptr;
}
bool Down(const char* name)
{
    const QAction* a = Act(name);
    return a && a->isChecked();
}
void SetDown(const char* name, bool down)
{
    if (QAction* a = Act(name)) {
        a->setCheckable(true);
        a->setChecked(down);
    }
}
void Show(const char* name, bool shown)
{
    if (QAction* a = Act(name))
        a->setVisible(shown);
}
bool Shown(const char* name)
{
    const QAction* a = Act(name);
    return a && a->isVisible();
}
void Enable(const char* name, bool on)
{
    if (QAction* a = Act(name))
        a->setEnabled(on);
}
QString Text(const char* name)
{
    const QLineEdit* e = Edit(name);
    return e ? e->text().trimmed() : QString();
}
void SetText(const char* name, const QString& text)
{
    if (QLineEdit* e = Edit(name))
        e->setText(text);
}
// An empty field counts as 0 (the checks let it pass).
double Value(const char* name)
{
    double v = 0;
    return TryTextToFloat(Text(name), v) && std::isfinite(v) ? v : 0;
}
void FocusField(const char* name)
{
    if (!Shown(name))
        return;
    if (QLineEdit* e = Edit(name)) {
        e->selectAll();
        e->setFocus();
    }
}

// The groups that are shown and hidden together.
void ShowEasting(bool on)
{
    for (const char* n : {"NumXL", "NumEastingB", "NumYL", "NumNorthingB"})
        Show(n, on);
}
void ShowLength(bool on)
{
    Show("NumLenL", on);
    Show("NumLenB", on);
}
void ShowWidth(bool on)
{
    Show("NumWidthL", on);
    Show("NumWidthB", on);
}
void ShowHeight(bool on)
{
    Show("NumHeightL", on);
    Show("NumHeightB", on);
}
void ShowAngle(bool on)
{
    for (const char* n : {"NumAngleL", "NumAngleB", "NumCCWBtn", "NumCWBtn"})
        Show(n, on);
}
void ShowPosVector(bool on)
{
    Show("NumPosBtn", on);
    Show("NumVectorBtn", on);
}

TKmd* Doc() { return CurrentKmd; }
double MapScale()
{
    const TKmd* kmd = Doc();
    return kmd && kmd->ScaleCs && kmd->ScaleCs->MapScale > 0 ? kmd->ScaleCs->MapScale : 1;
}
bool MetreMode() { return Down("NumMBtn"); }
bool Clockwise() { return Down("NumCWBtn"); }
bool VectorMode() { return Down("NumVectorBtn"); }
// The grid angle is added to typed angles in metre mode of a georeferenced map.
double GridAngle()
{
    const TKmd* kmd = Doc();
    if (!kmd || !kmd->ScaleCs || !kmd->ScaleCs->IsRealWorldCord || !MetreMode() || !ToolbarNumericAddRealWorldAngle)
        return 0;
    return kmd->ScaleCs->RealWorldAngle;
}
// A typed angle in degrees, counter-clockwise from north.
double TypedAngle()
{
    const double a = Value("NumAngleB");
    return (Clockwise() ? -a : a) + GridAngle();
}
bool SymEditorActive()
{
    const TKmd* kmd = Doc();
    return kmd && kmd->Symbols && kmd->Symbols->SymEditor;
}
bool EditLayoutActive()
{
    const TKmd* kmd = Doc();
    return kmd && kmd->EditLayout;
}
const TBaseSym* ActiveSym()
{
    const TKmd* kmd = Doc();
    return kmd && kmd->Symbols ? kmd->Symbols->ActSym : nullptr;
}

QString Mm(int32_t v) { return FloatToFixedStr(Zelk2Mm(v), 2); }
QString Metres(double v) { return FloatToFixedStr(v, MetreDecimals()); }

void FillPosition(const TPoint& p)
{
    if (MetreMode()) {
        const TFPoint rw = Zelk2RealWorld(p);
        SetText("NumEastingB", Metres(rw.x));
        SetText("NumNorthingB", Metres(rw.y));
    } else {
        SetText("NumEastingB", Mm(p.x & CoordinateMask));
        SetText("NumNorthingB", Mm(p.y & CoordinateMask));
    }
}
QString Distance(int32_t d) { return MetreMode() ? Metres(Zelk2RealWorldDistance(d)) : Mm(d); }

// The position the Easting and Northing fields give.
TPoint TypedPosition()
{
    const double x = Value("NumEastingB"), y = Value("NumNorthingB");
    if (MetreMode()) {
        const TPoint p = RealWorld2Zelk(x, y);
        return {p.x & CoordinateMask, p.y & CoordinateMask};
    }
    return {int32_t(std::llround(x * 100) * 256), int32_t(std::llround(y * 100) * 256)};
}
// A length in map units (real).
double TypedLength(const char* name)
{
    const double v = Value(name);
    return MetreMode() ? v / MapScale() * 25600000.0 : v * 25600.0;
}
// A width or height of a rectangle: whole hundredths of a millimetre.
int32_t TypedSize(const char* name)
{
    const double v = Value(name);
    const double hundredths = MetreMode() ? v / MapScale() * 100000.0 : v * 100.0;
    return int32_t(std::llround(hundredths) * 256);
}

// Every visible field validated in order; false at the first refusal.
bool ValidateFields()
{
    const double s = MapScale();
    const bool metre = MetreMode();
    const TKmd* kmd = Doc();
    const double ox = kmd && kmd->ScaleCs ? kmd->ScaleCs->RealWorldOfsX : 0;
    const double oy = kmd && kmd->ScaleCs ? kmd->ScaleCs->RealWorldOfsY : 0;
    const QString unit = metre ? QStringLiteral("m") : QStringLiteral("mm");
    struct TField {
        const char* Edit;
        const QString* Caption;
        double Min, Max;
    };
    const TField fields[] = {
        {"NumEastingB", &s_Easting, metre ? ox - 4 * s : -2000.0, metre ? ox + 4 * s : 2000.0},
        {"NumNorthingB", &s_Northing, metre ? oy - 4 * s : -2000.0, metre ? oy + 4 * s : 2000.0},
        {"NumLenB", &s_Length, metre ? -4 * s : -4000.0, metre ? 4 * s : 4000.0},
        {"NumWidthB", &s_Width, metre ? -4 * s : -4000.0, metre ? 4 * s : 4000.0},
        {"NumHeightB", &s_Height, metre ? -4 * s : -4000.0, metre ? 4 * s : 4000.0},
    };
    for (const TField& f : fields) {
        QLineEdit* e = Edit(f.Edit);
        if (e && Shown(f.Edit) && !CheckFloatEdit(e, *f.Caption, unit, f.Min, f.Max, metre ? 0 : 2, true))
            return false;
    }
    QLineEdit* angle = Edit("NumAngleB");
    return !(angle && Shown("NumAngleB") && !CheckAngleEdit(angle, s_Angle));
}

TPoint& P(uint32_t i) { return LMain.Poly[i]; }

void AppendToObject(const TPoint& p)
{
    LMain.CheckSize();
    P(LMain.nItem++) = p;
}

// The temporary object stays out of the undo history: undoing the stored
// object must not bring the path line back.
template <class F> void WithoutUndo(F&& f)
{
    const bool saved = Undo::UndoEnabled;
    Undo::UndoEnabled = false;
    try {
        f();
    } catch (...) {
        Undo::UndoEnabled = saved;
        throw;
    }
    Undo::UndoEnabled = saved;
}

void DeleteTempObject()
{
    TKmd* kmd = Doc();
    if (!kmd || TempObjIndex == 0)
        return;
    const uint32_t l = TempObjIndex;
    TempObjIndex = 0;
    LRect rc{};
    if (kmd->GetObjectIndex(l, false))
        rc = MainObjectIndex.rc;
    WithoutUndo([&] { kmd->DeleteObject(l); });
    EditSys::UpdateRect(rc);
}

// Stores LMain as the new object with its symbol and type: selected, typing started for texts.
bool StoreObject()
{
    TKmd* kmd = Doc();
    if (!kmd)
        return false;
    bool enough = LMain.nItem > 0;
    if (LMain.Otp == otLine || LMain.Otp == otLineText)
        enough = LMain.nItem > 1;
    else if (LMain.Otp == otArea)
        enough = LMain.nItem > 2;
    else if (LMain.Otp == otRectangle)
        enough = LMain.nItem == 4;
    if (!enough || !kmd->AppendObject(0, 0, 1, true, true))
        return false;
    const uint32_t stored = MainObjectIndex.Index;
    const LRect rc = MainObjectIndex.rc;
    if (!DrawServices::CheckAndAddCsObjectCommand(!ShiftDown)) {
        kmd->DeleteObject(stored);
        EditSys::UpdateRect(rc);
        return false;
    }
    ObjectIteration::SelectSingleObject(stored);
    ActObjIndex = stored;
    EditSys::UpdateRect(rc);
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    if (LMain.Otp == otUnformattedText || LMain.Otp == otFormattedText || LMain.Otp == otLineText)
        WrText::WrTextInit();
    return true;
}

void SetSymbolForStore()
{
    if (SymEditorActive()) {
        DrawTool::SetGraphicParameter();
        LMain.Sym = symGraphicObject;
    } else if (EditLayoutActive()) {
        LMain.Sym = symLayoutObject;
    } else if (const TBaseSym* sym = ActiveSym()) {
        LMain.Sym = sym->SymNum;
    }
}

uint8_t ActiveType()
{
    const TBaseSym* sym = ActiveSym();
    return sym ? uint8_t(sym->Otp) : uint8_t(ObjType);
}

void Conclude()
{
    if (TKmd* kmd = Doc())
        kmd->FlushWork();
    Started = false;
    if (Work::UpdateToolBarHook)
        Work::UpdateToolBarHook();
}

}

int MetreDecimals()
{
    const double pixel = Zelk2RealWorldDistance(Screen2ZelkDistance(1));
    if (pixel < 0.01)
        return 3;
    if (pixel < 0.1)
        return 2;
    if (pixel < 1)
        return 1;
    return 0;
}

bool CheckPosition(const TPoint& p)
{
    const int32_t x = p.x & CoordinateMask, y = p.y & CoordinateMask;
    if (x < DrawingAreaMin || x > DrawingAreaMax) {
        ErrorMessage(s_HorPosOutside, QString(), 0, true);
        FocusField("NumEastingB");
        return false;
    }
    if (y < DrawingAreaMin || y > DrawingAreaMax) {
        ErrorMessage(s_VerPosOutside, QString(), 0, true);
        FocusField("NumNorthingB");
        return false;
    }
    return true;
}

void UpdateNumericToolbar()
{
    if (!MapIsOpen || !Doc() || !Bar())
        return;
    ObjType = SymEditorActive() ? int32_t(LMain.Otp) : (ActiveSym() ? int32_t(ActiveSym()->Otp) : int32_t(otLine));
    if (Started) {
        switch (ObjType) {
        case otLine: case otLineText: case otArea: {
            const bool vector = VectorMode();
            ShowEasting(!vector);
            ShowLength(vector);
            ShowAngle(vector);
            ShowWidth(false);
            ShowHeight(false);
            Enable("NumFinishBtn", ObjType != otArea || LMain.nItem > 1);
            break;
        }
        case otUnformattedText:
            ShowEasting(false);
            ShowWidth(true);
            ShowAngle(true);
            Show("NumNextBtn", false);
            break;
        case otRectangle:
            ShowEasting(false);
            ShowWidth(true);
            ShowHeight(true);
            ShowAngle(true);
            Show("NumNextBtn", false);
            Enable("NumFinishBtn", true);
            break;
        default: break;
        }
    } else {
        ShowEasting(true);
        ShowLength(false);
        ShowWidth(false);
        ShowHeight(false);
        switch (ObjType) {
        case otPoint: case 43: case 44:
            ShowLength(true);
            SetText("NumLenB", QStringLiteral("0"));
            ShowAngle(true);
            SetText("NumAngleB", QStringLiteral("0"));
            ShowPosVector(false);
            Show("NumEntireBtn", false);
            Show("NumNextBtn", false);
            Enable("NumFinishBtn", true);
            break;
        case otUnformattedText: case otRectangle:
            ShowAngle(false);
            ShowPosVector(false);
            Show("NumEntireBtn", ObjType == otRectangle);
            Show("NumNextBtn", true);
            Enable("NumFinishBtn", ObjType == otUnformattedText);
            break;
        default:
            ShowAngle(false);
            ShowPosVector(true);
            Show("NumEntireBtn", false);
            Show("NumNextBtn", true);
            Enable("NumFinishBtn", false);
            break;
        }
    }
    // A floating toolbar fits its width to what it shows now.
    if (QWidget* bar = Bar()) {
        bar->update();
        if (bar->isWindow())
            bar->adjustSize();
    }
    for (const char* n : {"NumWidthB", "NumLenB", "NumEastingB"})
        if (Shown(n)) {
            FocusField(n);
            break;
        }
    // The path so far, as a line without a symbol.
    TKmd* kmd = Doc();
    if (Started && LMain.nItem == 1 && TempObjIndex == 0 && ObjType != otPoint) {
        LMain.Otp = otLine;
        LMain.Sym = -1;
        bool appended = false;
        WithoutUndo([&] { appended = kmd->AppendObject(0, 0, 1, true, true); });
        if (appended)
            TempObjIndex = MainObjectIndex.Index;
    } else if (Started && LMain.nItem >= 2 && TempObjIndex != 0) {
        const uint8_t otp = LMain.Otp;
        const int32_t sym = LMain.Sym;
        LMain.Otp = otLine;
        LMain.Sym = -1;
        WithoutUndo([&] { kmd->SaveObject(TempObjIndex, true, true); });
        EditSys::UpdateRect(MainObjectIndex.rc);
        LMain.Otp = otp;
        LMain.Sym = sym;
    }
}

bool GetData()
{
    try {
        EditSys::UnmarkNumeric();
        if (!ValidateFields())
            return false;
        if (!Started) {
            LMain.Otp = uint8_t(ObjType);
            LMain.nItem = 0;
            LMain.Ang = 0;
            const TPoint p = TypedPosition();
            if (!CheckPosition(p))
                return false;
            LMain.CheckSize();
            P(0) = p;
            LMain.nItem = 1;
            NumericPos = p;
            EditSys::MarkNumeric();
            if (ObjType == otPoint) {
                const double length = TypedLength("NumLenB");
                if (length != 0) {
                    const double a = Clockwise() ? -Value("NumAngleB") : Value("NumAngleB");
                    const TPoint q = GetPointByDistanceAndAngle(p, length, (a + 90) / 180 * Pi, 0);
                    if (!CheckPosition(q)) {
                        LMain.nItem = 0;
                        return false;
                    }
                    P(1) = q;
                    LMain.nItem = 2;
                }
            }
            Started = true;
            return true;
        }
        switch (ObjType) {
        case otLine: case otArea: {
            TPoint p{};
            if (VectorMode()) {
                const TPoint last = P(LMain.nItem - 1);
                p = GetPointByDistanceAndAngle({last.x & CoordinateMask, last.y & CoordinateMask},
                                               TypedLength("NumLenB"), (TypedAngle() + 90) / 180 * Pi, 0);
            } else {
                p = TypedPosition();
            }
            if (!CheckPosition(p))
                return false;
            AppendToObject(p);
            return true;
        }
        case otUnformattedText: {
            // A text with an angle is a point text turned by it.
            LMain.Ang = int16_t(std::lround(TypedAngle() * 10));
            LMain.Otp = otUnformattedText;
            LMain.nItem = 5;
            LMain.CheckSize();
            for (uint32_t i = 1; i <= 5; ++i)
                P(i) = TPoint{0, 0};
            return true;
        }
        case otRectangle: {
            const int32_t w = TypedSize("NumWidthB"), h = TypedSize("NumHeightB");
            // The sense first, then the grid: like every other type.
            const double a = TypedAngle();
            if (w == 0) {
                ErrorMessage(s_WidthMustNotBeZero, QString(), 0, true);
                FocusField("NumWidthB");
                return false;
            }
            if (h == 0) {
                ErrorMessage(s_HeightMustNotBeZero, QString(), 0, true);
                FocusField("NumHeightB");
                return false;
            }
            const TPoint o{P(0).x & CoordinateMask, P(0).y & CoordinateMask};
            const int64_t xa = o.x, xb = int64_t(o.x) + w, ya = o.y, yb = int64_t(o.y) + h;
            const int64_t left = std::min(xa, xb), right = std::max(xa, xb);
            const int64_t bottom = std::min(ya, yb), top = std::max(ya, yb);
            auto inside = [](int64_t v) { return v >= DrawingAreaMin && v <= DrawingAreaMax; };
            const TPoint corners[4] = {{int32_t(left), int32_t(bottom)}, {int32_t(right), int32_t(bottom)},
                                       {int32_t(right), int32_t(top)}, {int32_t(left), int32_t(top)}};
            if (!inside(left) || !inside(right) || !inside(top) || !inside(bottom)) {
                const bool horizontal = !inside(left) || !inside(right);
                ErrorMessage(horizontal ? s_HorPosOutside : s_VerPosOutside, QString(), 0, true);
                FocusField(horizontal ? "NumEastingB" : "NumNorthingB");
                return false;
            }
            LMain.CheckSize();
            const double rad = a / 180 * Pi;
            const double sn = std::sin(rad), cs = std::cos(rad);
            for (uint32_t i = 0; i < 4; ++i) {
                TPoint r{};
                RotatePoint(o.x, o.y, corners[i], r, sn, cs);
                P(i) = {r.x & CoordinateMask, r.y & CoordinateMask};
            }
            LMain.Otp = otRectangle;
            LMain.nItem = 4;
            LMain.Ang = int16_t(std::lround(a * 10));
            return true;
        }
        default: return true;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrNumeric.GetData"), QString::fromUtf8(e.what()));
        return false;
    }
}

void DrNumericNext()
{
    if (GetData())
        UpdateNumericToolbar();
}

void DrNumericFinish()
{
    try {
        if (!GetData())
            return;
        PrepareObjectChange(0, 0);
        ObjectIteration::DeselectAllObjects();
        DeleteTempObject();
        SetSymbolForStore();
        const bool plain = !SymEditorActive() && !EditLayoutActive();
        switch (ObjType) {
        case otLine: case otArea:
            if (plain)
                LMain.Otp = ActiveType();
            LMain.Ang = 0;
            break;
        case otLineText:
            if (plain)
                LMain.Otp = otLineText;
            LMain.Ang = 0;
            break;
        case otUnformattedText:
            if (LMain.nItem < 4) {
                LMain.Otp = otUnformattedText;
                LMain.nItem = 5;
                LMain.CheckSize();
                P(5) = TPoint{0, 0};
            }
            break;
        case otPoint: case otCircle: case otDot: {
            if (plain)
                LMain.Otp = ActiveType();
            // A point with an offset vector stands at the vector's end.
            if (LMain.nItem > 0)
                P(0) = P(LMain.nItem - 1);
            LMain.nItem = 1;
            if (Value("NumLenB") != 0) {
                LMain.Ang = 0;
            } else {
                const double a = Clockwise() ? -Value("NumAngleB") : Value("NumAngleB");
                LMain.Ang = int16_t(std::lround(a * 10 + GridAngle() * 10));
            }
            break;
        }
        default: break;
        }
        StoreObject();
        Conclude();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrNumeric.DrNumericFinish"), QString::fromUtf8(e.what()));
    }
}

void DrNumericEntire()
{
    try {
        TKmd* kmd = Doc();
        if (!kmd)
            return;
        LRect r{};
        if (!BackgroundMapOptions::BackgroundMapExtent(*kmd, r))
            return;
        if (AskOkCancel(s_MakeFrame, QString(), 0) != Platform::IDOK)
            return;
        PrepareObjectChange(0, 0);
        if (!SymEditorActive() && !EditLayoutActive())
            if (const TBaseSym* sym = ActiveSym())
                LMain.Sym = sym->SymNum;
        LMain.Otp = otRectangle;
        LMain.Ang = 0;
        LMain.nItem = 4;
        LMain.CheckSize();
        P(0) = {r.x1 & CoordinateMask, r.y1 & CoordinateMask};
        P(1) = {r.x2 & CoordinateMask, r.y1 & CoordinateMask};
        P(2) = {r.x2 & CoordinateMask, r.y2 & CoordinateMask};
        P(3) = {r.x1 & CoordinateMask, r.y2 & CoordinateMask};
        StoreObject();
        Conclude();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrNumeric.DrNumericEntire"), QString::fromUtf8(e.what()));
    }
}

void DrNumericPositionChange()
{
    try {
        EditSys::UnmarkNumeric();
        const QString east = Text("NumEastingB"), north = Text("NumNorthingB");
        if (east == QLatin1String("-") || north == QLatin1String("-"))
            return;
        double x = 0, y = 0;
        if (!TryTextToFloat(east, x)) {
            if (!east.isEmpty())
                SetText("NumEastingB", QString());
            return;
        }
        if (!TryTextToFloat(north, y)) {
            if (!north.isEmpty())
                SetText("NumNorthingB", QString());
            return;
        }
        if (MetreMode()) {
            const TPoint p = RealWorld2Zelk(x, y);
            NumericPos = {p.x & CoordinateMask, p.y & CoordinateMask};
        } else {
            NumericPos = {int32_t(std::llround(x * 25600)) & CoordinateMask,
                          int32_t(std::llround(y * 25600)) & CoordinateMask};
        }
        EditSys::MarkNumeric();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrNumeric.DrNumericPositionChange"), QString::fromUtf8(e.what()));
    }
}

void DrNumericInit()
{
    DrawTool::Guard("DrNumeric.DrNumericInit", false, [] {
        if (SymEditorActive()) {
            LMain.ClearObjectHeader();
            DrawTool::SetGraphicParameter();
            if (LMain.Otp == otCircle || LMain.Otp == otDot)
                LMain.Otp = otPoint;
        } else if (EditLayoutActive()) {
            LMain.Init(LMain.Sym, LMain.Otp, 0, 0);
        }
        ActTool = 12;
        LMain.nItem = 0;
        Started = false;
        const TKmd* kmd = Doc();
        const bool realWorld = kmd && kmd->ScaleCs && kmd->ScaleCs->IsRealWorldCord;
        SetDown("NumMMBtn", !realWorld);
        SetDown("NumMBtn", realWorld);
        SetDown("NumVectorBtn", ToolbarNumericVector);
        SetDown("NumPosBtn", !ToolbarNumericVector);
        SetDown("NumCWBtn", ToolbarNumericCw);
        SetDown("NumCCWBtn", !ToolbarNumericCw);
        TempObjIndex = 0;
        UpdateNumericToolbar();
        Work::WorkCursor(42);
    });
}

void DrNumericClose()
{
    DrawTool::Guard("DrNumeric.DrNumericClose", false, [] {
        EditSys::UnmarkNumeric();
        ActTool = 0;
        if (Started) {
            DrNumericFinish();
            if (Started) {
                // End refused the last fields: what was entered so far is kept
                // when it makes an object, and the path line never stays.
                PrepareObjectChange(0, 0);
                ObjectIteration::DeselectAllObjects();
                DeleteTempObject();
                SetSymbolForStore();
                if (!SymEditorActive() && !EditLayoutActive() && ObjType != otPoint)
                    LMain.Otp = ActiveType();
                if (ObjType == otLine || ObjType == otArea || ObjType == otRectangle || ObjType == otLineText)
                    StoreObject();
                Conclude();
            }
        }
        DeleteTempObject();
        if (Bar()) {
            ToolbarNumeric = Down("NumMBtn");
            ToolbarNumericVector = Down("NumVectorBtn");
            ToolbarNumericCw = Down("NumCWBtn");
        }
        Work::WorkCursor(0);
    });
}

void DrNumericLDown()
{
    DrawTool::Guard("DrNumeric.DrNumericLDown", false, [] {
        if (IsTextWriting) {
            if (Check::CheckArea(CursorPosMap, LMain)) {
                WrText::WrTextLdown();
                return;
            }
            WrText::WrTextClose();
        }
        const TPoint cur{CursorPosMap.x & CoordinateMask, CursorPosMap.y & CoordinateMask};
        if (Started && (ObjType == otLine || ObjType == otArea) && LMain.nItem > 0) {
            if (VectorMode()) {
                const TPoint last{P(LMain.nItem - 1).x & CoordinateMask, P(LMain.nItem - 1).y & CoordinateMask};
                const int32_t l = GetPoint2PointDistance(last, cur);
                double a = GetNormalAngle(last, cur) * DegPerRad;
                if (Clockwise())
                    a = -a;
                SetText("NumAngleB", FloatToFixedStr(NormalizeAngleDeg360(a), 2));
                SetText("NumLenB", Distance(l));
            } else {
                FillPosition(cur);
            }
        } else if (Started && (ObjType == otUnformattedText || ObjType == otRectangle) && LMain.nItem > 0) {
            int32_t dx = 0, dy = 0;
            GetDeltaXY({P(0).x & CoordinateMask, P(0).y & CoordinateMask}, cur, dx, dy);
            const auto size = [](int32_t d) {
                return MetreMode() ? Metres(d / 25600000.0 * MapScale()) : Mm(d);
            };
            SetText("NumWidthB", size(dx));
            SetText("NumHeightB", size(dy));
            SetText("NumAngleB", QStringLiteral("0"));
        } else if (!Started) {
            FillPosition(cur);
        }
        UpdateNumericToolbar();
    });
}

void DrNumericMove1()
{
    if (IsTextWriting && Check::CheckArea(CursorPosMap, LMain)) {
        Work::WorkCursor(41);
        WrText::WrTextMove1();
    } else {
        Work::WorkCursor(42);
    }
}

void DrNumericMove2()
{
    if (IsTextWriting && Check::CheckArea(CursorPosMap, LMain))
        WrText::WrTextMove2();
}

void DrNumericLUp()
{
    if (IsTextWriting)
        WrText::WrTextLUp();
}

void DrNumericChar(uint16_t key)
{
    DrawTool::Guard("DrNumeric.DrNumericChar", false, [key] {
        if (IsTextWriting && !Started) {
            WrText::WrTextAddChar(key);
            return;
        }
        TKmd* kmd = Doc();
        if (key != 8 || !Started || TempObjIndex == 0 || LMain.nItem < 2 || !kmd)
            return;
        const uint8_t otp = LMain.Otp;
        const int32_t sym = LMain.Sym;
        LMain.Otp = otLine;
        LMain.Sym = -1;
        WithoutUndo([&] { kmd->SaveObject(TempObjIndex, true, true); });
        const LRect before = MainObjectIndex.rc;
        --LMain.nItem;
        WithoutUndo([&] { kmd->SaveObject(TempObjIndex, true, true); });
        LMain.Otp = otp;
        LMain.Sym = sym;
        EditSys::UpdateRect(before);
        UpdateNumericToolbar();
    });
}

void Install()
{
    Work::TTool& t = Work::Tools()[12];
    t.Init = [](int32_t, bool) { DrNumericInit(); };
    t.Close = DrNumericClose;
    t.LDown = DrNumericLDown;
    t.Move1 = DrNumericMove1;
    t.Move2 = DrNumericMove2;
    t.LUp = DrNumericLUp;
    t.Char = DrNumericChar;
    t.HasChar = true;
    t.CharAlways = false;
}

}
