// DrEllipse.cpp — the ellipse tool and "Draw Ellipse".
#include "tools/DrEllipse.h"

#include <cmath>
#include <exception>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "tools/DrCircle.h"
#include "tools/DrRectangular.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/Snapping.h"
#include "tools/ToolDialogs.h"
#include "tools/WrText.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace DrEllipse {

using namespace Calc;

namespace {

using DrawTool::Guard;

// Draws an ellipse in two drags, or takes typed half axes from a dialog, and stores it as a new
// object or as a hole. Control runs as a small state machine in Status: the first press and drag
// lay down one axis, the release fixes centre, angle and AxisA, and the second drag sets AxisB
// from the cursor's distance to that axis. The points under construction live in LMain from
// StartIdx on, and Move1 takes the screen feedback away before Move2 draws it anew. Both ways of
// drawing meet in WriteEllipse and Stored. The dialog's Command checks a test ellipse first and
// then calls CalcEllipse, which reads the pressed point from LMain, so it must run before the
// point count is reset.
TPoint Masked(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }
uint32_t& N() { return LMain.nItem; }

// The axis line on the screen.
struct TAxis {
    bool On = false;
    TPoint A{}, B{};
};
TAxis Axis;
// Erases by marking the same two ends a second time, so the ends are kept in Axis and not read
// again from LMain, whose points may have changed since. The On flag keeps a second call from
// bringing the line back.
void RemoveAxis()
{
    if (Axis.On)
        EditSys::MarkLine(Axis.A, Axis.B);
    Axis = {};
}
// Needs the fixed end at N() - 1 and the moving end at N(), one place past the counted points.
// That uncounted slot must have been provided by CheckSize before this is called.
void ShowAxis()
{
    RemoveAxis();
    Axis.On = true;
    Axis.A = LMain.Poly[N() - 1];
    Axis.B = LMain.Poly[N()];
    EditSys::MarkLine(Axis.A, Axis.B);
}

void SetCursor()
{
    if (!(SnappingEnabled && Snapping::SnapType != Snapping::snNone))
        Work::WorkCursor(CursorNo);
}

// The 13 coordinates of the ellipse from index at.
void WriteEllipse(uint32_t at)
{
    DrCircle::WriteShape(LMain, at, Centre.x, Centre.y, AxisA, AxisB, true, false);
    DrCircle::RotateShape(LMain, at, Centre.x, Centre.y, SinA, CosA);
}

// The point count is set to the end of the shape before StoreShape runs. Status returns to idle
// here, so the callers need no reset of their own after a successful store.
void Stored()
{
    N() = StartIdx + DrCircle::ShapeCount;
    DrCircle::StoreShape(IsHole, StartIdx);
    Status = st_Idle;
    ShowHintOnStatusBar(s_DragLongerAx);
}

}

void MarkEllipse()
{
    Guard("DrEllipse.MarkEllipse", false, [] {
        const double dx = double(CursorPosMap.x & CoordinateMask) - Centre.x;
        const double dy = double(CursorPosMap.y & CoordinateMask) - Centre.y;
        // The distance of the cursor from the axis line, by a rotation into the axis direction.
        // With the axis at angle 0 and the cursor 300 right of and 200 below the centre, AxisB is
        // 200, and the 300 along the axis has no effect.
        AxisB = std::abs(dy * CosA - dx * SinA);
        // Writes at N() without raising it, so the preview lies beyond the counted points and the
        // next move overwrites it. After the second press N() is back at the first axis point.
        WriteEllipse(N());
        DrCircle::ToggleShapeFeedback(LMain, N());
    });
}

void CalcEllipse(double a, double b, double angle)
{
    Guard("DrEllipse.CalcEllipse", false, [&] {
        SinA = std::sin(angle);
        CosA = std::cos(angle);
        // Must be read before N() is set back. On a click the press has counted one point, so N()
        // - 1 is the pressed position; an empty object falls back to index 0.
        Centre = Masked(LMain.Poly[N() > 0 ? N() - 1 : 0]);
        AxisA = a;
        AxisB = b;
        N() = StartIdx;
        WriteEllipse(N());
        Stored();
    });
}

void DrEllipseInit(int32_t purpose)
{
    Guard("DrEllipse.DrEllipseInit", false, [purpose] {
        ActTool = 7;
        Status = st_Idle;
        // Cleared directly and not through RemoveAxis, which would mark a remembered line once
        // more.
        Axis = {};
        // Set first because BeginShapeTool picks the cursor by it, and BeginShape and StoreShape
        // later follow the same flag.
        IsHole = purpose > 0;
        CursorNo = DrCircle::BeginShapeTool(IsHole, 17, 35, 1171);
        Work::WorkCursor(CursorNo);
        ShowHintOnStatusBar(s_DragLongerAx);
    });
}

void DrEllipseLdown()
{
    Guard("DrEllipse.DrEllipseLdown", false, [] {
        if (DrawTool::PressToText())
            return;
        if (Status == st_Idle) {
            if (!DrCircle::BeginShape(IsHole, StartIdx))
                return;
            FirstDrawIdx = StartIdx;
            if (!DrCircle::ShapeFits())
                return;
            LMain.CheckSize();
            // The press supplies both ends of the axis: the first is counted, the second stays at
            // N() as the moving end. CheckSize runs before each of the two writes, since the
            // second one goes past the count.
            LMain.Poly[N()] = Masked(CursorPosMap);
            ++N();
            LMain.CheckSize();
            LMain.Poly[N()] = Masked(CursorPosMap);
            ShowAxis();
            DraftMarked = true;
            Status = st_FirstAxis;
        } else if (Status == st_WaitSecond) {
            RemoveAxis();
            DraftMarked = false;
            // The first press and the first release counted one point each, so two less is the
            // start of the shape again. The axis points may be overwritten now, because centre,
            // angle and AxisA were worked out at the release.
            N() -= 2;
            MarkEllipse();
            Status = st_SecondAxis;
        }
    });
}

void DrEllipseMove1()
{
    Guard("DrEllipse.DrEllipseMove1", true, [] {
        if (IsTextWriting) {
            WrText::WrTextMove1();
            return;
        }
        // Takes away what the last Move2 drew, while the stored ends or points still describe it.
        // Move2 changes them and would otherwise leave a trace on the screen.
        if (Status == st_FirstAxis)
            RemoveAxis();
        else if (Status == st_SecondAxis)
            DrCircle::RemoveShapeFeedback();
    });
}

void DrEllipseMove2()
{
    Guard("DrEllipse.DrEllipseMove2", true, [] {
        if (IsTextWriting && Check::CheckLine(CursorPosMap, LMain)) {
            Work::WorkCursor(41);
            WrText::WrTextMove2();
            return;
        }
        SetCursor();
        if (Status == st_FirstAxis) {
            LMain.Poly[N()] = Masked(CursorPosMap);
            ShowAxis();
            const double d = Zelk2Mm(GetPoint2PointDistance(LMain.Poly[StartIdx], CursorPosMap));
            TempHintOnStatusBar(DrRectangular::LengthText(s_Length, d));
        } else if (Status == st_SecondAxis) {
            MarkEllipse();
            // Points 0 and 6 of the 13 lie opposite each other on the ellipse, so the line through
            // them passes through its centre. The distance is a half axis and the hint shows it
            // doubled, so a distance of 4 mm reads as a width of 8.
            const double w =
                Zelk2Mm(GetPoint2LineDistanceAndCrossPt(Masked(CursorPosMap), Masked(LMain.Poly[StartIdx]),
                                                        Masked(LMain.Poly[StartIdx + 6])));
            TempHintOnStatusBar(DrRectangular::LengthText(s_Width, 2 * w));
        }
    });
}

void DrEllipseLUp()
{
    Guard("DrEllipse.DrEllipseLUp", false, [] {
        if (IsTextWriting) {
            WrText::WrTextLUp();
            return;
        }
        if (Status == st_FirstAxis) {
            // Press and release close together count as a click and open the dialog. Command
            // stores the ellipse and resets Status itself when it succeeds; after a false result
            // the pressed point is dropped here.
            if (ArePointsNear(Masked(CursorPosMap), Masked(LMain.Poly[StartIdx]), DrawTool::MarkDistance())) {
                RemoveAxis();
                DraftMarked = false;
                if (!TDrEllipseDlg::Instance().Command()) {
                    N() = StartIdx;
                    Status = st_Idle;
                    ShowHintOnStatusBar(s_DragLongerAx);
                }
                return;
            }
            // Kept with the bits as they come from the cursor, because the second release is
            // compared with it exactly and not within a tolerance.
            AxisEndPt = CursorPosMap;
            const TPoint first = Masked(LMain.Poly[N() - 1]);
            const TPoint second = Masked(LMain.Poly[N()]);
            ++N();
            const double angle = GetLineAngle(first, second);
            SinA = std::sin(angle);
            CosA = std::cos(angle);
            // Halves cut toward zero, as integer division does.
            Centre = TPoint{(first.x / 2 + second.x / 2) & CoordinateMask, (first.y / 2 + second.y / 2) & CoordinateMask};
            // Measures from the masked centre to the second end, projected on the axis. For ends
            // at (0, 0) and (1024, 0) the centre is (512, 0) and AxisA is 512. Halving each
            // coordinate before adding keeps the centre's sum within 32 bits.
            AxisA = std::abs(double(second.y - Centre.y) * SinA + double(second.x - Centre.x) * CosA);
            Status = st_WaitSecond;
            ShowHintOnStatusBar(s_DragWidth);
            return;
        }
        if (Status != st_SecondAxis)
            return;
        if (CursorPosMap.x == AxisEndPt.x && CursorPosMap.y == AxisEndPt.y) {
            // Released on the end of the first axis: given up.
            DrCircle::RemoveShapeFeedback();
            DraftMarked = false;
            N() = StartIdx;
            Status = st_Idle;
            ShowHintOnStatusBar(s_DragLongerAx);
            View::RedrawScreen();
            return;
        }
        DrCircle::RemoveShapeFeedback();
        Stored();
    });
}

void DrEllipseChar(uint16_t key)
{
    Guard("DrEllipse.DrEllipseChar", false, [key] {
        if (IsTextWriting && Status == st_Idle)
            WrText::WrTextAddChar(key);
    });
}

void DrEllipseClose()
{
    Guard("DrEllipse.DrEllipseClose", false, [] {
        if (ActTool != 7)
            return;
        ActTool = 0;
        RemoveAxis();
        DrCircle::RemoveShapeFeedback();
        // Points of an unfinished ellipse are cut off. In the idle state the count is left alone,
        // so this test must come before Status is reset.
        if (Status > st_Idle)
            N() = StartIdx;
        Status = st_Idle;
        if (IsTextWriting)
            WrText::WrTextClose();
        DraftMarked = false;
        if (IsHole)
            EditSys::UnmarkObject();
        Work::WorkCursor(0);
        ClearHintOnStatusBar();
    });
}

void Install()
{
    Work::TTool& t = Work::Tools()[7];
    t.Init = [](int32_t purpose, bool) { DrEllipseInit(purpose); };
    t.Close = DrEllipseClose;
    t.LDown = DrEllipseLdown;
    t.Move1 = DrEllipseMove1;
    t.Move2 = DrEllipseMove2;
    t.LUp = DrEllipseLUp;
    t.Char = DrEllipseChar;
    t.HasChar = true;
    t.CharAlways = false;
}

}

// ---- "Draw Ellipse"

TDrEllipseDlg::TDrEllipseDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("DrEllipseDlg"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(QStringLiteral("0"), this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    aL = new QLabel(QStringLiteral("a:"), this);
    bL = new QLabel(QStringLiteral("b:"), this);
    // The angle's sign: the Greek alpha in place of the symbol font's glyph.
    AngleL = new QLabel(QStringLiteral("\u03B1:"), this);
    aE = edit("aE");
    bE = edit("bE");
    AngleE = edit("AngleE");
    MeterL1 = new QLabel(QStringLiteral("m"), this);
    MeterL2 = new QLabel(QStringLiteral("m"), this);
    DegreesL = new QLabel(this);
    CcwImg = new QLabel(this);
    HintBtn = new QPushButton(QStringLiteral("?"), this);
    QFont bold = HintBtn->font();
    bold.setBold(true);
    HintBtn->setFont(bold);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    auto* grid = new QGridLayout;
    const std::tuple<QLabel*, QLineEdit*, QLabel*> rows[] = {{aL, aE, MeterL1}, {bL, bE, MeterL2},
                                                              {AngleL, AngleE, DegreesL}};
    int row = 0;
    for (const auto& [label, field, unit] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(unit, row++, 2);
    }
    grid->addWidget(CcwImg, 0, 3, 2, 1);
    grid->addWidget(HintBtn, 2, 3);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);
    OKBtn->setDefault(true);
    ToolDialogs::ConnectOkCancelHelp(*this, OKBtn, CancelBtn, HintBtn, Platform::IDCANCEL,
                                     [this] { return FormCloseQuery(); });
    // Set before FormCreate registers the loader, so the callback is in place when the strings are
    // asked for.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

TDrEllipseDlg& TDrEllipseDlg::Instance()
{
    // Made at the first use and kept until the program ends. FormShow sets a and b back to 0 but
    // not the angle, so the last angle typed is offered again.
    static TDrEllipseDlg* dialog = new TDrEllipseDlg;
    return *dialog;
}

void TDrEllipseDlg::FormCreate()
{
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TDrEllipseDlg.FormCreate");
}

void TDrEllipseDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1171;
    SetFormFontByLanguage(this);
    setWindowTitle(s_DrawEllipse);
    DegreesL->setText(s_Degrees);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
}

void TDrEllipseDlg::SetPixelByDpi() {}

void TDrEllipseDlg::FormShow()
{
    SetPixelByDpi();
    aE->setText(QStringLiteral("0"));
    bE->setText(QStringLiteral("0"));
    const TKmd* kmd = CurrentKmd;
    const bool realWorld = kmd && kmd->ScaleCs && kmd->ScaleCs->IsRealWorldCord;
    // Both units give the same limit on paper: at 1:10000 the range is 10000 m, which is 1000 mm
    // on the map.
    const double scale = realWorld ? kmd->ScaleCs->MapScale : 1000;
    AxisMin = -scale;
    AxisMax = scale;
    MeterL1->setText(realWorld ? QStringLiteral("m") : QStringLiteral("mm"));
    MeterL2->setText(MeterL1->text());
    aE->selectAll();
    aE->setFocus();
}

bool TDrEllipseDlg::FormCloseQuery()
{
    // Stops at the first field that fails, so one message appears at a time. The angle is not
    // tested here; Command limits it to -360 to 360.
    return CheckRealEdit(aE, aL->text(), MeterL1->text(), AxisMin, AxisMax, 2)
           && CheckRealEdit(bE, bL->text(), MeterL2->text(), AxisMin, AxisMax, 2);
}

bool TDrEllipseDlg::Command()
{
    using namespace DrEllipse;
    try {
        if (ShowModal() != Platform::IDOK)
            return false;
        auto read = [](const QLineEdit* e, double min, double max) {
            double v = 0;
            if (!TryTextToFloat(e->text().trimmed(), v) || !std::isfinite(v))
                v = 0;
            return std::clamp(v, min, max);
        };
        const double a = read(aE, AxisMin, AxisMax), b = read(bE, AxisMin, AxisMax);
        const double angle = read(AngleE, -360, 360);
        const TKmd* kmd = CurrentKmd;
        const bool realWorld = kmd && kmd->ScaleCs && kmd->ScaleCs->IsRealWorldCord && kmd->ScaleCs->MapScale > 0;
        auto units = [&](double v) {
            // Gives hundredths of a millimetre on paper, rounded to whole ones and then times 256.
            // At 1:10000, 50 m is 50 / 10000 * 100000 = 500, that is 5 mm or 128000 map units;
            // typing 5 mm without a real-world scale gives the same.
            const double hundredths = realWorld ? v / kmd->ScaleCs->MapScale * 100000.0 : v * 100.0;
            return double(int64_t(std::nearbyint(hundredths)) * 256);
        };
        const double au = units(a), bu = units(b);
        // The permitted range includes zero and negative values, but they describe no ellipse. The
        // result is false, and the caller drops the clicked point.
        if (au <= 0 || bu <= 0)
            return false;
        // The whole ellipse must lie in the drawing area, not one or two points of it.
        const double rad = angle / 180.0 * M_PI;
        const TPoint centre = Masked(LMain.Poly[LMain.nItem > 0 ? LMain.nItem - 1 : 0]);
        // A scratch object takes the test ellipse, so LMain is unchanged if the shape is refused.
        // Its centre is found by the same rule as in CalcEllipse, so the tested and the stored
        // shape agree.
        TZelkObject probe(TZelkObject::TGrowOnDemand{32});
        probe.Init(0, otLine, 0, 0);
        DrCircle::WriteShape(probe, 0, centre.x, centre.y, au, bu, true, false);
        DrCircle::RotateShape(probe, 0, centre.x, centre.y, std::sin(rad), std::cos(rad));
        if (std::abs(au) > 2147483647.0 || std::abs(bu) > 2147483647.0 || !DrCircle::ShapeInDrawingArea(probe, 0)) {
            ErrorMessage(s_EllipseOut, QString(), 0, true);
            return false;
        }
        CalcEllipse(au, bu, rad);
        DraftMarked = false;
        DrEllipse::Status = st_Idle;
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDrEllipseDlg.Command"), QString::fromUtf8(e.what()));
        return false;
    }
}
