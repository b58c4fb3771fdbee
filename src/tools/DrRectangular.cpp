// DrRectangular.cpp — the rectangular and rectangle-line tool and "Draw Rectangle".
#include "tools/DrRectangular.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <tuple>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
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
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "exchange/ReferencePointSys.h"
#include "exchange/ui/ReferencePointSys.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/Follow.h"
#include "tools/Snapping.h"
#include "tools/ToolDialogs.h"
#include "tools/WrText.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using namespace Calc;

namespace DrRectangular {

namespace {

using DrawTool::Guard;

// During a side P(0) to P(N() - 1) are the fixed vertices and P(N()) is the moving corner, not yet
// counted. Behind it lie the closing corner at N() + 1 and, from the second side on, a copy of the
// start at N() + 2. A vertex is fixed merely by counting it.
uint32_t& N() { return LMain.nItem; }
TPoint& P(uint32_t i) { return LMain.Poly[i]; }
TPoint Masked(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// Whole map units, flag bytes 0.
int32_t Whole(double v) { return RoundToCoordinate(v); }

// The feedback on the screen, kept so that the removal draws exactly it again.
struct TRubber {
    bool On = false;
    TPoint A{}, B{};
};
TRubber Rubber;
struct TCompletion {
    int32_t Count = 0;
    TPoint Pts[3]{};
};
TCompletion Completion;

void DrawRubber() { EditSys::MarkLine(Rubber.A, Rubber.B); }
// The kept line is drawn a second time to erase it. On tells whether there is one, so the call may
// be repeated freely.
void RemoveRubber()
{
    if (Rubber.On)
        DrawRubber();
    Rubber = {};
}
void ShowRubber()
{
    RemoveRubber();
    // Without a fixed vertex there is no side to draw, and N() - 1 would wrap round.
    if (N() == 0)
        return;
    Rubber.On = true;
    Rubber.A = P(N() - 1);
    Rubber.B = P(N());
    DrawRubber();
}

void DrawCompletion()
{
    for (int32_t i = 0; i + 1 < Completion.Count; ++i)
        EditSys::DrawEditLineWithPen2(Completion.Pts[i], Completion.Pts[i + 1]);
}
// Draws the kept lines again to erase them and sets the count to 0, which ShowCompletion takes as
// "not shown".
void RemoveCompletion()
{
    DrawCompletion();
    Completion = {};
}

using DrawTool::RefreshDraft;
using DrawTool::RemoveDraft;

// The moving corner becomes a fixed vertex. The size check comes after the count, so that there is
// room for the next moving corner.
void CountMovingVertex()
{
    ++N();
    LMain.CheckSize();
}

// The closing corner of the last fixed vertex at nItem and the start copy behind it.
void CloseFigure()
{
    LMain.CheckSize();
    TPoint last{};
    // In the frame, the closing corner has the start's x and the last vertex's y. With the start
    // at (0, 0) and sides to (2560, 0) and (2560, 1280), N() is 3, P(3) becomes (0, 1280) and P(4)
    // becomes (0, 0). Neither is counted here; TerminateObj does that for a rectangular figure.
    RotatePointBack(RefPoint.x & CoordinateMask, RefPoint.y & CoordinateMask, Masked(P(N() - 1)), last, SinA, CosA);
    const TFPoint corner{double(RefPoint.x & CoordinateMask), double(last.y & CoordinateMask)};
    TFPoint r{};
    RotatePointF(RefPoint.x & CoordinateMask, RefPoint.y & CoordinateMask, corner, r, SinA, CosA);
    P(N()) = TPoint{Whole(r.x), Whole(r.y)};
    P(N() + 1) = Masked(P(FirstDrawIdx));
}

void SetFrameFromFirstSide()
{
    // Needs the first side's end already counted, since it reads the last two fixed vertices. From
    // here on all further sides run along or across this one, measured from its start.
    const TPoint a = Masked(P(N() - 2)), b = Masked(P(N() - 1));
    const double angle = GetLineAngle(a, b);
    SinA = std::sin(angle);
    CosA = std::cos(angle);
    RefPoint = a;
}

bool Near(const TPoint& a, const TPoint& b) { return ArePointsNear(Masked(a), Masked(b), DrawTool::MarkDistance()); }

void SetCursor()
{
    // With snapping active and a snap type chosen, the cursor shape is left alone.
    if (!(SnappingEnabled && Snapping::SnapType != Snapping::snNone))
        Work::WorkCursor(CursorNo);
}

}

QString LengthText(const QString& key, double mm)
{
    const TKmd* kmd = CurrentKmd;
    // Millimetres times scale over 1000 gives metres: 10 mm at a map scale of 10000 are 100 m.
    // Without a scale the metres show as 0.
    const double scale = kmd && kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0;
    const double zoom = kmd && kmd->View ? kmd->View->Zoom : 1;
    return key + QStringLiteral(": ") + FloatToFixedStr(mm, 2) + QStringLiteral(" mm (")
           + FloatToFixedStr(mm * scale / 1000.0, GetRealWorldDecimals(zoom)) + QStringLiteral(" m)");
}

// ref is a map position and the centre of the rotation, while last is already given in the turned
// frame. The results go to P(N()) as the moving corner and P(N() + 1) as the closing corner; N()
// itself does not change.
void CalcRectangular(const TPoint& ref, const TPoint& last, double sine, double cosine)
{
    Guard("DrRectangular.CalcRectangular", false, [&] {
        LMain.CheckSize();
        const int32_t rx = ref.x & CoordinateMask, ry = ref.y & CoordinateMask;
        TFPoint c{};
        RotatePointBackF(rx, ry, Masked(CursorPosMap), c, sine, cosine);
        const double lx = last.x & CoordinateMask, ly = last.y & CoordinateMask;
        // The distances are compared in whole map units, so fractions left by the rotation cannot
        // decide between along and across. In an unturned frame with the start at (0, 0) and last
        // at (2560, 0), a cursor at (3072, 2560) gives 512 against 2560: the corner becomes (2560,
        // 2560) and the closing corner (0, 2560).
        const double dx = std::nearbyint(c.x / 256) * 256 - lx;
        const double dy = std::nearbyint(c.y / 256) * 256 - ly;
        // A tie goes across.
        if (std::abs(dy) >= std::abs(dx))
            c.x = lx;
        else
            c.y = ly;
        TFPoint r{};
        RotatePointF(rx, ry, c, r, sine, cosine);
        P(N()) = TPoint{Whole(r.x), Whole(r.y)};
        RotatePointF(rx, ry, TFPoint{double(rx), c.y}, r, sine, cosine);
        P(N() + 1) = TPoint{Whole(r.x), Whole(r.y)};
    });
}

// Works as a switch: with lines on the screen it only removes them and draws nothing new.
// DrRectangularMove2 therefore depends on DrRectangularMove1 having cleared them first.
void ShowCompletion()
{
    Guard("DrRectangular.ShowCompletion", false, [] {
        if (Completion.Count > 0) {
            RemoveCompletion();
            return;
        }
        // A rectangular figure shows two lines, from the moving corner over the closing corner to
        // the start. An area drawn with the rectangle line shows one line straight back. In other
        // cases the count stays 0 and nothing is drawn.
        if (IsRectangular) {
            Completion.Count = 3;
            Completion.Pts[0] = P(N());
            Completion.Pts[1] = P(N() + 1);
            Completion.Pts[2] = P(N() + 2);
        } else if (AreaCompletionOn) {
            Completion.Count = 2;
            Completion.Pts[0] = P(N());
            Completion.Pts[1] = P(FirstDrawIdx);
        }
        DrawCompletion();
    });
}

void ShowLength()
{
    try {
        if (N() == 0)
            return;
        const double mm = Zelk2Mm(GetPoint2PointDistance(P(N()), P(N() - 1)));
        TempHintOnStatusBar(LengthText(s_Length, mm));
    } catch (const std::exception& e) {
        // The vertex count goes into the message because it selects the two points that are read
        // here.
        InternalErrorMessage(QStringLiteral("DrRectangular.ShowLength: LMain.nItem: ") + QString::number(N()),
                             QString::fromUtf8(e.what()));
    }
}

void DrRectangularInit(int32_t purpose, int32_t rectangular)
{
    Guard("TDrRectangularDlg.DrRectangularInit", false, [&] {
        ActTool = 5;
        // Earlier feedback is forgotten without drawing; a pass over lines no longer on the screen
        // would make them appear.
        Rubber = {};
        Completion = {};
        Purpose = purpose;
        IsRectangular = rectangular > 0;
        AreaCompletionOn = DrawTool::ActiveObjectType() == otArea && purpose != DrawTool::pCutArea
                           && purpose != DrawTool::pReshape;
        // An object begun in another line mode goes on here instead of starting afresh. The side
        // starts with its end on its own start point, and the state is st_FirstSide because this
        // tool has no frame direction yet.
        if (SwitchingLineMode && N() > 0) {
            // Tab inside an object: the last vertex starts the first side.
            FollowStart = false;
            LMain.DeleteBezierPointsAfterLastVertex();
            LMain.CheckSize();
            P(N()) = Masked(P(N() - 1));
            CountMovingVertex();
            P(N()) = P(N() - 1);
            StartIdx = FirstDrawIdx;
            Status = st_FirstSide;
        } else {
            Status = st_Idle;
        }
        TKmd* kmd = CurrentKmd;
        if (purpose == DrawTool::pDraw) {
            if (kmd && !kmd->EditLayout && kmd->Symbols)
                kmd->Symbols->EditSym = kmd->Symbols->ActSym;
            CursorNo = IsRectangular ? 20 : 19;
        } else {
            DrawTool::LoadSelectedObject();
            CursorNo = purpose == DrawTool::pReshape ? 52 : (IsRectangular ? 38 : 37);
        }
        if (TShellWindow* fm = ShellWindow())
            fm->SetHelpContext(purpose == DrawTool::pDraw ? 1167 : purpose == DrawTool::pReshape ? 1202 : 1184);
        Work::WorkCursor(CursorNo);
        ShowHintOnStatusBar(s_DragFirst);
        // The side is shown at once, without waiting for the pointer to move. The switching flag
        // falls only now, after the branch above has used it; while it is set, TerminateObj leaves
        // the object untouched.
        if (Status == st_FirstSide) {
            DrRectangularMove1();
            DrRectangularMove2();
            SwitchingLineMode = false;
        }
    });
}

void DrRectangularLDown()
{
    Guard("DrRectangular.DrRectangularLDown", false, [] {
        ObjectFinished = false;
        // The press of a double click starts no side.
        if (DoubleClicked)
            return;
        if (DrawTool::PressToText())
            return;
        if (Status == st_WaitNext) {
            // Tested before the side begins, because the side adds one vertex and finishing a
            // rectangular figure adds two more.
            if (N() >= 3999996) {
                ErrorMessageBeep(s_MaxPoints, QString(), 1361);
                TerminateObj();
                return;
            }
            LMain.CheckSize();
            // The last vertex is carried into the frame once per side; each move then compares the
            // cursor with this fixed point.
            RotatePointBack(RefPoint.x & CoordinateMask, RefPoint.y & CoordinateMask, Masked(P(N() - 1)), LastInFrame,
                            SinA, CosA);
            LastInFrame = Masked(LastInFrame);
            CalcRectangular(RefPoint, LastInFrame, SinA, CosA);
            // ShowCompletion reads this slot for a rectangular figure, so it must be filled before
            // the call. N() does not change during the drag, so the copy holds for all its moves.
            P(N() + 2) = Masked(P(FirstDrawIdx));
            ShowRubber();
            ShowCompletion();
            // A release near this point ends the figure instead of adding a side.
            PressPt = CursorPosMap;
            Status = st_NextSide;
            return;
        }
        if (Status != st_Idle)
            return;
        if (!DrawTool::BeginObject(Purpose, ShiftDown, StartIdx))
            return;
        double angle = 0;
        TPoint point{};
        if (CtrlDown && Follow::CheckAngleRectObject(angle, point)) {
            CosA = std::cos(angle);
            SinA = std::sin(angle);
            FollowStart = true;
            P(N()) = Masked(point);
            if (Purpose == DrawTool::pCutHole) {
                // The flag must be set before CountMovingVertex, after which N() no longer names
                // the start. Masked has just cleared the flag bits of the point.
                P(N()).y |= HoleFlag;
                FirstDrawIdx = StartIdx;
                ActHoleStart = int32_t(FirstDrawIdx);
            }
            CountMovingVertex();
            // A rotation leaves its own centre in place, so the start point has the same
            // coordinates on the map and in the frame and can serve as both.
            RefPoint = LastInFrame = Masked(point);
            CalcRectangular(RefPoint, LastInFrame, SinA, CosA);
            ShowRubber();
        } else {
            FollowStart = false;
            if (IsAppending) {
                // The object's last vertex is already counted and serves as the start of the side,
                // so only the moving corner is placed. A new part has to count its start first.
                P(N()) = P(N() - 1);
            } else {
                P(N()) = Masked(CursorPosMap);
                CountMovingVertex();
                P(N()) = Masked(CursorPosMap);
            }
        }
        Status = st_FirstSide;
    });
}

void DrRectangularMove1()
{
    Guard("DrRectangular.DrRectangularMove1", true, [] {
        if (IsTextWriting) {
            WrText::WrTextMove1();
            return;
        }
        if (Status == st_FirstSide) {
            RemoveRubber();
        } else if (Status == st_NextSide) {
            RemoveRubber();
            if (Completion.Count > 0)
                RemoveCompletion();
        }
    });
}

void DrRectangularMove2()
{
    Guard("DrRectangular.DrRectangularMove2", true, [] {
        // While text is being written, a pointer for which CheckLine fails falls through to the
        // drawing code below.
        if (IsTextWriting && Check::CheckLine(CursorPosMap, LMain)) {
            Work::WorkCursor(41);
            WrText::WrTextMove2();
            return;
        }
        SetCursor();
        if (Status == st_FirstSide) {
            // The first side is free in direction unless it started on a followed object; then it
            // runs along or across that object's angle.
            if (FollowStart)
                CalcRectangular(RefPoint, LastInFrame, SinA, CosA);
            else
                P(N()) = Masked(CursorPosMap);
            ShowRubber();
            ShowLength();
        } else if (Status == st_NextSide) {
            CalcRectangular(RefPoint, LastInFrame, SinA, CosA);
            ShowRubber();
            ShowCompletion();
            ShowLength();
        }
    });
}

void DrRectangularLUp()
{
    Guard("DrRectangular.DrRectangularLUp", false, [] {
        if (IsTextWriting) {
            WrText::WrTextLUp();
            return;
        }
        if (Status == st_FirstSide) {
            RemoveRubber();
            if (N() > 0 && Near(CursorPosMap, P(N() - 1))) {
                // A click: nothing drawn; at the very start it opens the dialog.
                if (FollowStart)
                    Follow::UnmarkFollowObject();
                // Worked out before CancelObject, so that the decision about the dialog rests on
                // the state in which the click was made.
                const bool newObject = Purpose == DrawTool::pDraw && !IsAppending;
                if (Purpose == DrawTool::pCutArea)
                    DrawServices::CancelCutArea();
                // CancelCutArea has already dealt with the cut, so what remains is cancelled like
                // an ordinary drawing.
                DrawTool::CancelObject(Purpose == DrawTool::pCutArea ? DrawTool::pDraw : Purpose, StartIdx);
                // The tool is idle before the modal dialog opens, so that no side counts as in
                // progress while the dialog runs.
                Status = st_Idle;
                if (newObject && !CtrlDown)
                    TDrRectangularDlg::Instance().Command(CursorPosMap);
                return;
            }
            if (FollowStart)
                Follow::UnmarkFollowObject();
            // The order matters: the end of the side has to be counted before RefreshDraft and
            // SetFrameFromFirstSide, which takes the side from the last two counted vertices.
            CountMovingVertex();
            RefreshDraft();
            SetFrameFromFirstSide();
            Status = st_WaitNext;
            ShowHintOnStatusBar(s_DragNext);
            return;
        }
        if (Status != st_NextSide)
            return;
        if (Completion.Count > 0)
            RemoveCompletion();
        if (Near(CursorPosMap, PressPt)) {
            if (Purpose == DrawTool::pReshape) {
                const int32_t status = DrawServices::CheckReshapeStatus();
                // A click while reshaping ends the figure only with status 1 or 3. With another
                // status the clicked corner is kept as one more vertex and drawing goes on.
                if (status != 1 && status != 3) {
                    RemoveRubber();
                    CountMovingVertex();
                    RefreshDraft();
                    Status = st_WaitNext;
                    ShowHintOnStatusBar(s_DragNext);
                    return;
                }
            }
            RemoveRubber();
            // Replaces the moving corner by the exact closing corner, so a small shift during the
            // click does not enter the figure. TerminateObj then has only to count the points.
            CloseFigure();
            TerminateObj();
            return;
        }
        RemoveRubber();
        // Counting the moving corner also shifts the two slots behind it into place: the closing
        // corner now stands at P(N()) and the start copy at P(N() + 1), where TerminateObj looks
        // for them.
        CountMovingVertex();
        RefreshDraft();
        Status = st_WaitNext;
        ShowHintOnStatusBar(s_DragNext);
    });
}

void DrRectangularChar(uint16_t key)
{
    Guard("DrRectangular.DrRectangularChar", false, [key] {
        if (IsTextWriting && Status == st_Idle) {
            WrText::WrTextAddChar(key);
            return;
        }
        // Key 8 is Backspace. It acts only between two sides, when no moving corner is on the
        // screen.
        if (key != 8 || Status != st_WaitNext)
            return;
        RemoveDraft();
        if (N() > FirstDrawIdx + 1) {
            --N();
            // If the point now at the end is a second Bezier control point, its curve has lost its
            // end vertex, so both control points go too. With FirstDrawIdx 0 and a vertex, a
            // vertex, two control points and a vertex, N() falls from 5 to 4 and then to 2.
            if (N() > FirstDrawIdx + 2 && (P(N() - 1).x & Bez2Flag))
                N() -= 2;
        }
        // With FirstDrawIdx 0 and a single side, N() has gone from 2 to 1: no side is left to
        // continue from.
        if (N() < FirstDrawIdx + 2) {
            // Only the start is left: the part is given up.
            DrawTool::CancelObject(Purpose, StartIdx);
            Status = st_Idle;
            ShowHintOnStatusBar(s_DragFirst);
            return;
        }
        RefreshDraft();
    });
}

void TerminateObj()
{
    // Records how far the work got; the error message reports it.
    int32_t step = 0;
    try {
        // During a switch of the line mode the unfinished object stays in LMain for the next tool
        // to continue.
        if (SwitchingLineMode)
            return;
        RemoveRubber();
        if (Completion.Count > 0)
            RemoveCompletion();
        RemoveDraft();
        step = 1;
        // Counts the vertices from StartIdx on, before the closing points are added. The
        // comparison first keeps the unsigned subtraction from wrapping round.
        const uint32_t part = N() > StartIdx ? N() - StartIdx : 0;
        const bool lineByRectangleLine = !IsRectangular && LMain.Otp == otLine;
        // One side, which is two vertices, is enough only for a line object drawn with the
        // rectangle line. A rectangular figure needs a second side: three vertices pass and become
        // five with the closing corner and the start copy. A reshape is handed on whatever its
        // count.
        const bool stored = part > 2 || (lineByRectangleLine && part > 1) || Purpose == DrawTool::pReshape;
        if (!stored) {
            if (Purpose == DrawTool::pCutArea)
                DrawServices::CancelCutArea();
            DrawTool::CancelObject(Purpose == DrawTool::pCutArea ? DrawTool::pDraw : Purpose, StartIdx);
        } else {
            step = 2;
            if (IsRectangular) {
                LMain.CheckSize();
                // Counts the closing corner and the start copy, which already stand behind the
                // last vertex.
                N() += 2;
                LMain.CheckSize();
            }
            step = 3;
            if (Purpose == DrawTool::pCutHole && FirstDrawIdx < N())
                P(FirstDrawIdx).y |= HoleFlag;
            // The inner vertices are corners.
            for (uint32_t i = FirstDrawIdx + 1; i + 1 < N(); ++i)
                P(i).y |= CornerFlag;
            step = 4;
            // The figure is closed by construction: no joining.
            const bool join = AutoJoin;
            AutoJoin = false;
            int32_t finishStep = 0;
            DrawTool::Finish(Purpose, StartIdx, finishStep);
            AutoJoin = join;
            step = 10 + finishStep;
        }
        Status = st_Idle;
        FirstDrawIdx = 0;
        ObjectFinished = true;
        ShowHintOnStatusBar(s_DragFirst);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrRectangular.TerminateObj ") + QString::number(step),
                             QString::fromUtf8(e.what()));
    }
}

void DrRectangularClose()
{
    Guard("DrRectangular.DrRectangularClose", false, [] {
        if (ActTool != 5)
            return;
        if (Status > st_Idle) {
            bool finish = true;
            if (Purpose == DrawTool::pReshape) {
                const int32_t status = DrawServices::CheckReshapeStatus();
                if (status == 2)
                    return;   // the user goes on reshaping: the tool stays
                finish = status == 1 || status == 3;
            }
            if (finish) {
                RemoveRubber();
                if (Completion.Count > 0)
                    RemoveCompletion();
                // After the first side there is a frame from which the figure can be closed.
                // During the first side there is none yet, and TerminateObj decides by the vertex
                // count alone.
                if (Status >= st_WaitNext)
                    CloseFigure();
                TerminateObj();
            }
        }
        // Also covers the reshape that was not finished above; after a finished one there is
        // nothing left to erase.
        RemoveRubber();
        DrawTool::CloseCommon(Purpose);
        Work::WorkCursor(0);
        ActTool = 0;
        Status = st_Idle;
        ClearHintOnStatusBar();
    });
}

void Install()
{
    // One slot serves both tools; the flag passed to Init tells the rectangular tool from the
    // rectangle line.
    Work::TTool& t = Work::Tools()[5];
    t.Init = [](int32_t purpose, bool rectangular) { DrRectangularInit(purpose, rectangular ? 1 : 0); };
    t.Close = DrRectangularClose;
    t.LDown = DrRectangularLDown;
    t.Move1 = DrRectangularMove1;
    t.Move2 = DrRectangularMove2;
    t.LUp = DrRectangularLUp;
    t.Char = DrRectangularChar;
    t.HasChar = true;
    t.CharAlways = false;
}

}

// ---- "Draw Rectangle"

namespace {

// Text that is no number counts as 0 and is then pulled into the range, so the callers get a
// usable value from any input.
double Read(const QLineEdit* e, double min, double max)
{
    double v = 0;
    if (!TryTextToFloat(e->text(), v))
        v = 0;
    return std::clamp(v, min, max);
}
QString Number(double v) { return FloatToFixedStr(v, 2); }

// The radio buttons convert on the press and show on the release.
class TCordRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;
    std::function<void()> OnDown, OnUp;

protected:
    // OnDown runs before the base class handles the press, while the old button is still checked
    // and the fields still hold the old unit.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (OnDown)
            OnDown();
        QRadioButton::mousePressEvent(e);
    }
    // The base class goes first, because it changes the checked button; OnUp then sees the new
    // choice. If the pointer leaves the button before the release, the old choice is still checked
    // and the same unit is shown again.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QRadioButton::mouseReleaseEvent(e);
        if (OnUp)
            OnUp();
    }
};

}

TDrRectangularDlg::TDrRectangularDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("DrRectangularDlg"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(QStringLiteral("0"), this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    SizeGb = new QGroupBox(this);
    ReferencePointPb = new TReferencePointBox(SizeGb);
    XL = new QLabel(QStringLiteral("X:"), SizeGb);
    YL = new QLabel(QStringLiteral("Y:"), SizeGb);
    WidthL = new QLabel(SizeGb);
    HeightL = new QLabel(SizeGb);
    XE = edit("XE");
    YE = edit("YE");
    WidthE = edit("WidthE");
    HeightE = edit("HeightE");
    XmmL = new QLabel(QStringLiteral("mm"), SizeGb);
    YmmL = new QLabel(QStringLiteral("mm"), SizeGb);
    WidthmmL = new QLabel(QStringLiteral("mm"), SizeGb);
    HeightmmL = new QLabel(QStringLiteral("mm"), SizeGb);
    CordB = new QGroupBox(this);
    auto* paper = new TCordRadioButton(CordB);
    auto* realWorld = new TCordRadioButton(CordB);
    PaperB = paper;
    RealWorldB = realWorld;
    PaperB->setObjectName(QStringLiteral("PaperB"));
    RealWorldB->setObjectName(QStringLiteral("RealWorldB"));
    PaperB->setChecked(true);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* size = new QGridLayout(SizeGb);
    size->addWidget(ReferencePointPb, 0, 0, 4, 1);
    const std::tuple<QLabel*, QLineEdit*, QLabel*> rows[] = {
        {XL, XE, XmmL}, {YL, YE, YmmL}, {WidthL, WidthE, WidthmmL}, {HeightL, HeightE, HeightmmL}};
    int row = 0;
    for (const auto& [label, field, unit] : rows) {
        // Adding the fields to the group's layout also makes them children of the group box,
        // although they were created on the dialog.
        size->addWidget(label, row, 1);
        size->addWidget(field, row, 2);
        size->addWidget(unit, row++, 3);
    }
    auto* cord = new QHBoxLayout(CordB);
    cord->addWidget(PaperB);
    cord->addWidget(RealWorldB);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(SizeGb);
    all->addWidget(CordB);
    all->addLayout(buttons);

    FormButtons::ConnectOkCancelHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { OKBtnClick(); });
    for (TCordRadioButton* b : {paper, realWorld}) {
        b->OnDown = [this] { CordRbMouseDown(); };
        b->OnUp = [this] { CordRbMouseUp(); };
    }
    ReferencePointPb->OnMouseDown = [this](int32_t x, int32_t y) { ReferencePointPbMouseDown(x, y); };
    // The callback has to be in place before FormCreate registers the loader.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

TDrRectangularDlg& TDrRectangularDlg::Instance()
{
    // Created on the first use and kept, so the size, the reference point and the chosen unit
    // carry over from one rectangle to the next.
    static TDrRectangularDlg* dialog = new TDrRectangularDlg;
    return *dialog;
}

void TDrRectangularDlg::FormCreate()
{
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TDrRectangularDlg.FormCreate");
}

void TDrRectangularDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1167;
    SetFormFontByLanguage(this);
    setWindowTitle(s_DrawRectangle);
    SizeGb->setTitle(s_Size);
    ReferencePointPb->setToolTip(s_ReferencePoint);
    WidthL->setText(s_Width + QStringLiteral(":"));
    HeightL->setText(s_Height + QStringLiteral(":"));
    CordB->setTitle(s_Coordinates);
    PaperB->setText(s_Paper);
    RealWorldB->setText(s_RealWorld);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TDrRectangularDlg::UpdateDataFromFormToRectangle()
{
    try {
        // The fields are read in the unit they were filled in, which ShownPaper remembers. The
        // checked button may already stand for the other unit.
        ReferencePointSys::FormToRectangle(newRect, ShownPaper, referencePointIndex, Read(XE, MinCoordField, MaxField),
                                           Read(YE, MinCoordField, MaxField), Read(WidthE, MinSizeField, MaxField),
                                           Read(HeightE, MinSizeField, MaxField));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDrRectangularDlg.UpdateDataFromFormToRectangle"),
                             QString::fromUtf8(e.what()));
    }
}

void TDrRectangularDlg::UpdateDataFromRectangleToForm()
{
    try {
        const bool paper = PaperB->isChecked();
        for (QLabel* u : {XmmL, YmmL, WidthmmL, HeightmmL})
            u->setText(paper ? QStringLiteral("mm") : QStringLiteral("m"));
        double x = 0, y = 0, w = 0, h = 0;
        ReferencePointSys::RectangleToForm(newRect, paper, referencePointIndex, x, y, w, h);
        XE->setText(Number(x));
        YE->setText(Number(y));
        WidthE->setText(Number(w));
        HeightE->setText(Number(h));
        // Set only after the fields are filled, so that it keeps describing the unit of the
        // numbers in them.
        ShownPaper = paper;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDrRectangularDlg.UpdateDataFromRectangleToForm"),
                             QString::fromUtf8(e.what()));
    }
}

void TDrRectangularDlg::CordRbMouseDown()
{
    try {
        UpdateDataFromFormToRectangle();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDrRectangularDlg.MouseDown"), QString::fromUtf8(e.what()));
    }
}

void TDrRectangularDlg::CordRbMouseUp()
{
    try {
        UpdateDataFromRectangleToForm();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDrRectangularDlg.MouseUp"), QString::fromUtf8(e.what()));
    }
}

void TDrRectangularDlg::ReferencePointPbMouseDown(int32_t x, int32_t y)
{
    try {
        const int32_t index = ReferencePointSys::GetReferencePointIndex(
            x, y, [this](int32_t n) { return ReferencePointPb->Scaled(n); });
        // A press that hits none of the nine points changes nothing.
        if (index < 0 || index > 8)
            return;
        // The new index is set before the fields are read. X and Y thus keep their numbers and now
        // belong to the new point, so the rectangle moves; in the opposite order the rectangle
        // would stay and X and Y would change.
        referencePointIndex = index;
        ReferencePointPb->Index = index;
        UpdateDataFromFormToRectangle();
        ReferencePointPb->update();
        UpdateDataFromRectangleToForm();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDrRectangularDlg.ReferencePointPbMouseDown"),
                             QString::fromUtf8(e.what()));
    }
}

bool TDrRectangularDlg::Check()
{
    try {
        // Reads the fields afresh, as typing alone does not update newRect. Each failed test puts
        // the focus into a field to correct and keeps the dialog open.
        UpdateDataFromFormToRectangle();
        // Bad values are the user's to mend: a plain error box names them.
        if (newRect.x1 == newRect.x2) {
            ErrorMessage(s_WidthMustNotBeZero, QString(), 1167);
            WidthE->setFocus();
            return false;
        }
        if (newRect.y1 == newRect.y2) {
            ErrorMessage(s_HeightMustNotBeZero, QString(), 1167);
            HeightE->setFocus();
            return false;
        }
        // The area test gets an ordered copy; newRect itself stays as entered.
        LRect r = newRect;
        LRectNormalize(r);
        if (!CheckRectangleInsideDrawingArea(r)) {
            ErrorMessage(s_OutOfArea, QString(), 1167);
            XE->setFocus();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrRectangularDlg.Check"), QString::fromUtf8(e.what()));
        return false;
    }
}

void TDrRectangularDlg::OKBtnClick()
{
    if (Check())
        done(Platform::IDOK);
}

// Returns true only when an object was stored. Without a map, after a cancel or after a failed
// append the result is false.
bool TDrRectangularDlg::Command(const TPoint& p)
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return false;
        // The map's coordinate setting chooses the unit only the first time; afterwards the user's
        // last choice stands.
        if (isFirstStart && kmd->ScaleCs && kmd->ScaleCs->IsRealWorldCord)
            RealWorldB->setChecked(true);
        isFirstStart = false;
        const TPoint at{p.x & CoordinateMask, p.y & CoordinateMask};
        const bool paper = PaperB->isChecked();
        double x = 0, y = 0;
        if (paper) {
            x = Zelk2Mm(at.x);
            y = Zelk2Mm(at.y);
        } else {
            const TFPoint rw = Zelk2RealWorld(at);
            x = rw.x;
            y = rw.y;
        }
        XE->setText(Number(x));
        YE->setText(Number(y));
        // If either size reads as 1, both are replaced by 100 in the unit shown: 1 by 40 opens as
        // 100 by 100.
        if (Read(WidthE, MinSizeField, MaxField) == 1 || Read(HeightE, MinSizeField, MaxField) == 1) {
            WidthE->setText(Number(100));
            HeightE->setText(Number(100));
        }
        // Must come before the fields are read. Checking a button from code does not run the mouse
        // handlers, so the unit of the new X and Y has to be recorded here.
        ShownPaper = paper;
        UpdateDataFromFormToRectangle();
        // Writing the rectangle back sets the unit labels and shows the values as newRect holds
        // them.
        UpdateDataFromRectangleToForm();
        if (ShowModal() != Platform::IDOK)
            return false;
        LRect r = newRect;
        if (kmd->Symbols && kmd->Symbols->SymEditor) {
            LMain.nItem = 5;
            LMain.CheckSize();
        } else {
            const TBaseSym* sym = kmd->Symbols ? kmd->Symbols->ActSym : nullptr;
            LMain.Init(sym ? sym->SymNum : symGraphicObject, DrawTool::ActiveObjectType(), 5, 0);
        }
        // Five points, the last repeating the first, make the outline closed. From (0, 0) to
        // (2560, 1280) they are (0, 0), (0, 1280), (2560, 1280), (2560, 0), (0, 0).
        const TPoint c[5] = {{r.x1, r.y1}, {r.x1, r.y2}, {r.x2, r.y2}, {r.x2, r.y1}, {r.x1, r.y1}};
        for (int i = 0; i < 5; ++i)
            LMain.Poly[size_t(i)] = TPoint{c[i].x & CoordinateMask, c[i].y & CoordinateMask};
        LMain.CheckSize();
        // This slot lies behind the counted points and is cleared, so that nothing from an earlier
        // drawing remains there; the size check before it makes room.
        LMain.Poly[5] = TPoint{0, 0};
        const bool ok = kmd->AppendObject(0, 0, 1, true, true);
        if (ok) {
            ObjectIteration::SelectSingleObject(MainObjectIndex.Index);
            ActObjIndex = MainObjectIndex.Index;
        } else {
            ObjectIteration::DeselectAllObjects();
        }
        View::RedrawScreen();
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrRectangularDlg.Command"), QString::fromUtf8(e.what()));
        return false;
    }
}
