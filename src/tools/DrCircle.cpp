// DrCircle.cpp — the circle tool, "Draw Circle", and the 13-coordinate shape
// the circle and the ellipse share.
#include "tools/DrCircle.h"

#include <cmath>
#include <exception>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/ShellWindow.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Boxes.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "tools/DrRectangular.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "tools/Snapping.h"
#include "tools/ToolDialogs.h"
#include "tools/WrText.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using namespace Calc;

namespace DrCircle {

namespace {

using DrawTool::Guard;

// The polyline on the screen (edit-surface pixels), drawn once more to remove it.
std::vector<QPoint> ShownShape;

// Draws circles by dragging, either as a new object or as a hole in the selected one, and supplies
// the shape routines for a closed curve of 13 coordinates. The press prepares LMain and fixes the
// mode, each move recalculates the shape behind the last counted vertex of LMain and redraws its
// outline, and the release raises nItem to take it in and stores it. A release close to the press
// asks for a radius in TDrCircleDlg, which writes its circle to the same place. FirstPt, SecondPt,
// CentreMode, StartIdx and Started carry the state between these steps.
TPoint Masked(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

void SetCursor()
{
    // While a snapping mode is active the cursor is left alone.
    if (!(SnappingEnabled && Snapping::SnapType != Snapping::snNone))
        Work::WorkCursor(CursorNo);
}

}

// Writes four Bezier quarter curves from index at, without changing nItem. Indices 0, 3, 6, 9 and
// 12 lie on the curve and the others are control points. Example: centre 0,0 with a = b = 100
// passes through (-100,0), (0,-100), (100,0), (0,100) and back to (-100,0), so the outline is
// closed by its own last coordinate.
void WriteShape(TZelkObject& o, uint32_t at, int32_t cx, int32_t cy, double a, double b, bool corner6, bool circleY1)
{
    o.CheckSize();
    // Leaves room for the 13 coordinates and one more, and adds some slack so that repeated calls
    // during a drag do not resize each time.
    if (o.Poly.size() < size_t(at) + ShapeCount + 1)
        o.Poly.resize(size_t(at) + ShapeCount + 32);
    const double ka = K * a, kb = K * b;
    struct TRow {
        double x, y;
        int32_t xFlag, yFlag;
    };
    const TRow rows[ShapeCount] = {
        {cx - a, double(cy), 0, 0},       {cx - a, cy - kb, Bez1Flag, 0},   {cx - ka, cy - b, Bez2Flag, 0},
        {double(cx), cy - b, 0, 0},       {cx + ka, cy - b, Bez1Flag, 0},   {cx + a, cy - kb, Bez2Flag, 0},
        {cx + a, double(cy), 0, corner6 ? CornerFlag : 0},                  {cx + a, cy + kb, Bez1Flag, 0},
        {cx + ka, cy + b, Bez2Flag, 0},   {double(cx), cy + b, 0, 0},       {cx - ka, cy + b, Bez1Flag, 0},
        {cx - a, cy + kb, Bez2Flag, 0},   {cx - a, double(cy), 0, 0},
    };
    for (uint32_t i = 0; i < ShapeCount; ++i) {
        const TRow& r = rows[i];
        int32_t y = RoundToCoordinate(r.y);
        // With circleY1 this one value is rounded to an integer and then masked, instead of going
        // through RoundToCoordinate. The clamp keeps it within the range of int32_t before the
        // cast.
        if (circleY1 && i == 1)
            y = int32_t(std::nearbyint(std::clamp(r.y, -1073741824.0, 1073741823.0))) & CoordinateMask;
        o.Poly[at + i] = TPoint{RoundToCoordinate(r.x) | r.xFlag, y | r.yFlag};
    }
}

// Turns the 13 coordinates in place about the centre. The angle comes as sine and cosine, so they
// are calculated once for the whole shape.
void RotateShape(TZelkObject& o, uint32_t at, int32_t cx, int32_t cy, double sinA, double cosA)
{
    // The flag bytes are no part of the position: turned without, kept after.
    for (uint32_t i = 0; i < ShapeCount; ++i) {
        const TPoint p = o.Poly[at + i];
        TPoint r{};
        RotatePoint(cx, cy, Masked(p), r, sinA, cosA);
        // The low byte of x and y holds the flags. The rotated position is masked and the old
        // flags are put back, otherwise the curve would lose its Bezier marks.
        o.Poly[at + i] = TPoint{(r.x & CoordinateMask) | (p.x & 0xff), (r.y & CoordinateMask) | (p.y & 0xff)};
    }
}

bool ShapeInDrawingArea(const TZelkObject& o, uint32_t at)
{
    for (uint32_t i = 0; i < ShapeCount; ++i)
        if (!IsPointInDrawingArea(Masked(o.Poly[at + i])))
            return false;
    return true;
}

void ToggleShapeFeedback(const TZelkObject& o, uint32_t at)
{
    // At most one outline is on the screen, so the previous one goes before the new one is drawn.
    RemoveShapeFeedback();
    TZelkObject shape(TZelkObject::TGrowOnDemand{32});
    // A temporary line object holds just the 13 coordinates, since in LMain they lie beyond nItem
    // or behind the vertices of the outer area.
    shape.Init(o.Sym, otLine, 0, 0);
    for (uint32_t i = 0; i < ShapeCount; ++i)
        shape.AddPoint(o.Poly[at + i]);
    // The pixels themselves are kept, because removing the outline needs exactly the same pixels
    // even after the shape in LMain has changed.
    ShownShape = EditSys::ObjectPixels(shape, 0, ShapeCount);
    EditSys::XorPolylines({ShownShape});
}

// A new object is drawn with the active symbol, whereas a hole belongs to the selected object,
// which is loaded into LMain here. Returns the cursor number for the caller to set.
int16_t BeginShapeTool(bool hole, int16_t cursor, int16_t holeCursor, int helpContext)
{
    if (!hole) {
        TKmd* kmd = CurrentKmd;
        if (kmd && kmd->Symbols)
            kmd->Symbols->EditSym = kmd->Symbols->ActSym;
    } else {
        DrawTool::LoadSelectedObject();
    }
    if (TShellWindow* fm = ShellWindow())
        fm->SetHelpContext(hole ? 1184 : helpContext);
    return hole ? holeCursor : cursor;
}

bool BeginShape(bool hole, uint32_t& startIdx)
{
    if (hole) {
        // An object that already has pending changes was prepared before; preparing it again is
        // skipped.
        if (!ObjectChanged)
            PrepareObjectChange(ActObjIndex, 0);
        ObjectChanged = true;
        // The hole is added behind the existing vertices. This index is also the value nItem
        // returns to if the shape is given up.
        startIdx = LMain.nItem;
    } else {
        if (!DrawTool::StartNewObject())
            return false;
        startIdx = 0;
    }
    return true;
}

bool ShapeFits()
{
    // The shape's 13 coordinates and the moving one.
    if (LMain.nItem > 4000000 - 14) {
        ErrorMessageBeep(s_MaxPoints, QString(), 1361);
        return false;
    }
    return true;
}

void RemoveShapeFeedback()
{
    // Drawing in XOR a second time restores the screen. The list is then emptied, so a further
    // call has no effect.
    if (!ShownShape.empty())
        EditSys::XorPolylines({ShownShape});
    ShownShape.clear();
}

void StoreShape(bool hole, uint32_t startIdx)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    if (hole) {
        EditSys::UnmarkObject();
        // Marks the first coordinate of the shape as the start of a new ring; without it the
        // coordinates would continue the outer outline.
        LMain.Poly[startIdx].y |= HoleFlag;
        kmd->SaveObject(ActObjIndex, true, true);
        ActHoleStart = 0;
        ObjectChanged = true;
        EditSys::UpdateObject();
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
        EditSys::MarkObject();
        return;
    }
    // Closed by construction: neither joined nor closed as an area again.
    const bool join = AutoJoin, close = CloseAreasObjectsWhenDrawing;
    AutoJoin = CloseAreasObjectsWhenDrawing = false;
    int32_t step = 0;
    DrawTool::Finish(DrawTool::pDraw, 0, step);
    AutoJoin = join;
    CloseAreasObjectsWhenDrawing = close;
}

// Calculates the circle from FirstPt and SecondPt and writes it at LMain.nItem without counting it
// in. Example: a drag of 3 mm by 4 mm gives a radius of 5 mm in centre mode, and otherwise 2.5 mm
// about the midpoint.
void CalcCircle()
{
    TPoint c = CentreMode ? Masked(FirstPt) : GetMidPoint(FirstPt, SecondPt);
    c = Masked(c);
    const double dx = double(SecondPt.x & CoordinateMask) - (FirstPt.x & CoordinateMask);
    const double dy = double(SecondPt.y & CoordinateMask) - (FirstPt.y & CoordinateMask);
    double r = std::hypot(dx, dy);
    if (!CentreMode)
        r /= 2;
    WriteShape(LMain, LMain.nItem, c.x, c.y, r, r, false, true);
    // Turns the shape so that its axis follows the drag. Vertex 0 then lies opposite SecondPt,
    // which in diameter mode is at FirstPt; DrCircleMove2 relies on this for its measurement.
    const double angle = GetLineAngle(Masked(FirstPt), Masked(SecondPt));
    RotateShape(LMain, LMain.nItem, c.x, c.y, std::sin(angle), std::cos(angle));
}

void MarkCircle()
{
    CalcCircle();
    ToggleShapeFeedback(LMain, LMain.nItem);
}

void DrCircleInit(int32_t purpose)
{
    Guard("DrCircle.DrCircleInit", false, [purpose] {
        ActTool = 6;
        Started = false;
        ShownShape.clear();
        // A purpose above 0 draws a hole in the selected object, any other value a new object.
        IsHole = purpose > 0;
        CursorNo = BeginShapeTool(IsHole, 18, 36, 1170);
        Work::WorkCursor(CursorNo);
        ShowHintOnStatusBar(s_DragDiam);
    });
}

void DrCircleLDown()
{
    Guard("DrCircle.DrCircleLDown", false, [] {
        // While text is being written the press may belong to the text; then no circle is started.
        if (DrawTool::PressToText())
            return;
        if (Started)
            return;
        if (!IsHole && Work::UpdateToolBarHook)
            Work::UpdateToolBarHook();
        // BeginShape comes first because it sets up LMain, whose vertex count ShapeFits then
        // tests.
        if (!BeginShape(IsHole, StartIdx) || !ShapeFits())
            return;
        LMain.CheckSize();
        FirstPt = SecondPt = CursorPosMap;
        // Shift is read at the press and decides for the whole drag whether FirstPt is the centre
        // or one end of the diameter.
        CentreMode = ShiftDown;
        MarkCircle();
        // Set last, so a press that is refused on the way does not count as a started circle.
        Started = true;
    });
}

void DrCircleMove1()
{
    Guard("DrCircle.DrCircleMove1", true, [] {
        if (IsTextWriting) {
            WrText::WrTextMove1();
            return;
        }
        // The outline is removed before the cursor moves on; DrCircleMove2 draws the next one.
        if (Started)
            RemoveShapeFeedback();
    });
}

void DrCircleMove2()
{
    Guard("DrCircle.DrCircleMove2", true, [] {
        // Text handling applies while the cursor is on the object in LMain; elsewhere the move is
        // treated as one of the circle tool.
        if (IsTextWriting && Check::CheckLine(CursorPosMap, LMain)) {
            Work::WorkCursor(41);
            WrText::WrTextMove2();
            return;
        }
        SetCursor();
        if (!Started)
            return;
        SecondPt = CursorPosMap;
        MarkCircle();
        // Vertex 0 lies opposite the cursor, so this distance is the diameter in both modes. For
        // the 3 by 4 mm drag in centre mode it is 10 mm, shown as a radius of 5 mm.
        const double d = Zelk2Mm(GetPoint2PointDistance(LMain.Poly[LMain.nItem], CursorPosMap));
        if (CentreMode)
            TempHintOnStatusBar(DrRectangular::LengthText(s_Radius, d / 2));
        else
            TempHintOnStatusBar(DrRectangular::LengthText(s_Diameter, d));
    });
}

void DrCircleLUp()
{
    Guard("DrCircle.DrCircleLUp", false, [] {
        if (IsTextWriting) {
            WrText::WrTextLUp();
            return;
        }
        if (!Started)
            return;
        RemoveShapeFeedback();
        const QPoint a = Zelk2ScreenPoint(Masked(FirstPt)), b = Zelk2ScreenPoint(Masked(SecondPt));
        const int32_t px = DrawTool::DpiAwarePx(3);
        // Press and release within about 3 pixels count as a click, and the radius is then asked
        // for.
        if (std::abs(a.x() - b.x()) <= px && std::abs(a.y() - b.y()) <= px) {
            if (!TDrCircleDlg::Instance().Command()) {
                // A cancelled or refused radius returns LMain to its count from before the press,
                // which for a hole keeps the existing object.
                LMain.nItem = StartIdx;
                Started = false;
                ShowHintOnStatusBar(s_DragDiam);
                return;
            }
        }
        // From here on the 13 coordinates count as part of the object. They were written by the
        // last move or by the dialog, both at this position.
        LMain.nItem = StartIdx + ShapeCount;
        StoreShape(IsHole, StartIdx);
        Started = false;
        ShowHintOnStatusBar(s_DragDiam);
    });
}

void DrCircleChar(uint16_t key)
{
    Guard("DrCircle.DrCircleChar", false, [key] {
        // Keys go to the text only while no circle is being dragged.
        if (IsTextWriting && !Started)
            WrText::WrTextAddChar(key);
    });
}

void DrCircleClose()
{
    Guard("DrCircle.DrCircleClose", false, [] {
        // Another tool may already be active; its state and cursor must not be reset from here.
        if (ActTool != 6)
            return;
        RemoveShapeFeedback();
        if (IsTextWriting)
            WrText::WrTextClose();
        ActTool = 0;
        // An unfinished new object is dropped. An unfinished hole was never counted in nItem, so
        // the selected object needs no correction.
        if (Started && !IsHole)
            LMain.nItem = StartIdx;
        Started = false;
        if (IsHole)
            EditSys::UnmarkObject();
        Work::WorkCursor(0);
        ClearHintOnStatusBar();
    });
}

void Install()
{
    Work::TTool& t = Work::Tools()[6];
    t.Init = [](int32_t purpose, bool) { DrCircleInit(purpose); };
    t.Close = DrCircleClose;
    t.LDown = DrCircleLDown;
    t.Move1 = DrCircleMove1;
    t.Move2 = DrCircleMove2;
    t.LUp = DrCircleLUp;
    t.Char = DrCircleChar;
    t.HasChar = true;
    t.CharAlways = false;
}

}

// ---- "Draw Circle"

TDrCircleDlg::TDrCircleDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("DrCircleDlg"));
    PaperCoordinatesB = new QRadioButton(this);
    RealWorldCoordinatesB = new QRadioButton(this);
    PaperCoordinatesB->setObjectName(QStringLiteral("PaperCoordinatesB"));
    RealWorldCoordinatesB->setObjectName(QStringLiteral("RealWorldCoordinatesB"));
    RadiusPaperL = new QLabel(this);
    RadiusPaperE = new QLineEdit(QStringLiteral("0"), this);
    RadiusPaperE->setObjectName(QStringLiteral("RadiusPaperE"));
    RadiusPaperMm = new QLabel(QStringLiteral("mm"), this);
    RadiusRealWorldL = new QLabel(this);
    RadiusRealWorldE = new QLineEdit(QStringLiteral("0"), this);
    RadiusRealWorldE->setObjectName(QStringLiteral("RadiusRealWorldE"));
    RadiusRealWorldM = new QLabel(QStringLiteral("m"), this);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* grid = new QGridLayout;
    grid->addWidget(PaperCoordinatesB, 0, 0, 1, 3);
    grid->addWidget(RealWorldCoordinatesB, 1, 0, 1, 3);
    grid->addWidget(RadiusPaperL, 2, 0);
    grid->addWidget(RadiusPaperE, 2, 1);
    grid->addWidget(RadiusPaperMm, 2, 2);
    grid->addWidget(RadiusRealWorldL, 3, 0);
    grid->addWidget(RadiusRealWorldE, 3, 1);
    grid->addWidget(RadiusRealWorldM, 3, 2);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);
    OKBtn->setDefault(true);
    ToolDialogs::ConnectOkCancelHelp(*this, OKBtn, CancelBtn, HelpBtn, Platform::IDCANCEL,
                                     [this] { return FormCloseQuery(); });
    // Both buttons call the same handler, which reads the state itself, so it does not matter
    // which one was clicked.
    for (QRadioButton* b : {PaperCoordinatesB, RealWorldCoordinatesB})
        QObject::connect(b, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

TDrCircleDlg& TDrCircleDlg::Instance()
{
    // Created on first use and then kept, so the radius entered and the kind of coordinates chosen
    // are still there the next time.
    static TDrCircleDlg* dialog = new TDrCircleDlg;
    return *dialog;
}

void TDrCircleDlg::FormCreate()
{
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TDrCircleDlg.FormCreate");
}

void TDrCircleDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1170;
    SetFormFontByLanguage(this);
    setWindowTitle(s_DrawCircle);
    PaperCoordinatesB->setText(s_PaperCoordinates);
    RealWorldCoordinatesB->setText(s_RealWorldCord);
    RadiusPaperL->setText(s_Radius + QStringLiteral(":"));
    RadiusRealWorldL->setText(s_Radius + QStringLiteral(":"));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TDrCircleDlg::FormShow()
{
    // Neither button is checked on the first showing. The default then follows the map's setting,
    // and without a map it is paper coordinates; later showings keep the user's choice.
    if (!PaperCoordinatesB->isChecked() && !RealWorldCoordinatesB->isChecked()) {
        const bool paper = !(CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldCord);
        (paper ? PaperCoordinatesB : RealWorldCoordinatesB)->setChecked(true);
    }
    QLineEdit* e = PaperCoordinatesB->isChecked() ? RadiusPaperE : RadiusRealWorldE;
    e->selectAll();
    e->setFocus();
    // Needed because setChecked does not emit clicked, so the matching fields would not be shown
    // by themselves.
    RadioButtonClick();
}

void TDrCircleDlg::RadioButtonClick()
{
    const bool paper = PaperCoordinatesB->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(RadiusPaperL), static_cast<QWidget*>(RadiusPaperE),
                       static_cast<QWidget*>(RadiusPaperMm)})
        w->setVisible(paper);
    for (QWidget* w : {static_cast<QWidget*>(RadiusRealWorldL), static_cast<QWidget*>(RadiusRealWorldE),
                       static_cast<QWidget*>(RadiusRealWorldM)})
        w->setVisible(!paper);
}

// Checks just the field of the chosen kind of coordinates. Empty text, text that is no number and
// infinite values keep the form open; zero and negative numbers pass here and are turned down in
// Command.
bool TDrCircleDlg::FormCloseQuery()
{
    const bool paper = PaperCoordinatesB->isChecked();
    QLineEdit* e = paper ? RadiusPaperE : RadiusRealWorldE;
    const QString caption = (paper ? RadiusPaperL : RadiusRealWorldL)->text();
    double v = 0;
    if (e->text().trimmed().isEmpty() || !TryTextToFloat(e->text().trimmed(), v) || !std::isfinite(v)) {
        // The label text ends in a colon, added when the strings are loaded; it is removed for use
        // as a caption.
        ErrorMessage(s_NoNumber, QString(caption).remove(QLatin1Char(':')), 0);
        e->setFocus();
        return false;
    }
    return true;
}

// Returns true once the circle is written to LMain, ready for DrCircleLUp to store. FirstPt must
// hold the press point, as it becomes the centre.
bool TDrCircleDlg::Command()
{
    using namespace DrCircle;
    try {
        if (ShowModal() != Platform::IDOK)
            return false;
        const bool paper = PaperCoordinatesB->isChecked();
        double value = 0;
        if (!TryTextToFloat((paper ? RadiusPaperE : RadiusRealWorldE)->text().trimmed(), value))
            value = 0;
        const int32_t r = paper ? Mm2Zelk(value) : RealWorldDistance2Zelk(value);
        // Tested after the conversion to map units, so a positive value too small to give one unit
        // is refused as well.
        if (r <= 0)
            return false;
        // Replaces the mouse drag with one of length r in the y direction, so that CalcCircle can
        // be used unchanged in centre mode.
        SecondPt = TPoint{FirstPt.x & CoordinateMask, (FirstPt.y & CoordinateMask) + r};
        CentreMode = true;
        CalcCircle();
        // The whole circle must lie in the drawing area, not one point of it.
        if (!ShapeInDrawingArea(LMain, LMain.nItem)) {
            ErrorMessage(s_CircleOut, QString(), 0, true);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDrCircleDlg.Command"), QString::fromUtf8(e.what()));
        return false;
    }
}
