// MapLocalTransformationDlg.cpp — the local transformation panel and its tool.
#include "tools/MapLocalTransformationDlg.h"

#include <cmath>
#include <exception>
#include <vector>
#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "coords/Scale.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformDC.h"
#include "shell/FeatureMenus.h"
#include "tools/EditFeedback.h"
#include "tools/ToolDialogs.h"
#include "wholemap/MapLocalTransformation.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using MapLocalTransformation::LocalTransformation;

namespace {

// Runs a panel and a mouse tool that pulls the map inside a circle from its centre to a target
// point. A press fixes the circle and collects its objects, moves during the drag replace an XOR
// preview, and the release transforms the document or reports an error, then arms the tool again.
// Panel and tool share the LocalTransformation() state and the WorkMode and ActTool globals, and
// the tool reads its radius and options from the panel. What has been XORed onto the screen is
// remembered in LocalFeedback(), since drawing it a second time is how it is taken off.
constexpr int LocalHelp = 1233;
const char* const LocalRoutine = "TMapLocalTransformationDlg.Command";

// Holds the slot's former tool from Install to Uninstall.
Work::TTool& LocalSavedTool()
{
    static Work::TTool saved;
    return saved;
}

// What is on the screen now: the circle and the pixels of the last preview.
struct TLocalFeedback {
    // MarkPerimeter toggles the circle without touching this flag: whoever draws it sets the flag,
    // and whoever erases it asks the flag first.
    bool CircleShown = false;
    // Kept as pixels and not computed again from the objects, so that the erasing pass hits
    // exactly what was drawn.
    std::vector<std::vector<QPoint>> Preview;
};
TLocalFeedback& LocalFeedback()
{
    static TLocalFeedback f;
    return f;
}

// The pointer to member lets one function read either check box; without a panel the option counts
// as off.
bool LocalBox(QCheckBox* TMapLocalTransformationDlg::*box)
{
    TMapLocalTransformationDlg* dlg = MessageDialogs::Existing<TMapLocalTransformationDlg>();
    return dlg && (dlg->*box)->isChecked();
}

bool LocalProtected() { return LocalBox(&TMapLocalTransformationDlg::TransformProtectedB); }
bool LocalLayout() { return LocalBox(&TMapLocalTransformationDlg::TransformLayoutObjB); }

// Draws or erases, depending on whether the lines are on the screen already; an empty list draws
// nothing.
void ToggleLocalPreview()
{
    if (!LocalFeedback().Preview.empty())
        EditSys::XorPolylines(LocalFeedback().Preview, 1);
}

// Erases before clearing, because the list is the only record of the drawn pixels. A second call
// finds the list empty and does nothing.
void HideLocalPreview()
{
    ToggleLocalPreview();
    LocalFeedback().Preview.clear();
}

// The shifted copies of the listed objects, drawn once.
void ShowLocalPreview()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    std::vector<std::vector<QPoint>>& lines = LocalFeedback().Preview;
    // Drops the old lines without erasing them, so a shown preview must have gone through
    // HideLocalPreview before this.
    lines.clear();
    MapLocalTransformation::PreviewLocalTransformation(
        *kmd, LocalTransformation(), LocalProtected(), LocalLayout(), [&lines](TZelkObject& o) {
            std::vector<QPoint> px = EditSys::ObjectPixels(o, 0, o.GetNumberOfCoordinates());
            // An area's outline is closed by repeating its first pixel: a triangle of 3 pixels
            // becomes a line of 4.
            if (o.Otp == otArea && !px.empty())
                px.push_back(px.front());
            // One pixel alone makes no line, so a point object gets a short diagonal: (10, 20) is
            // joined to (11, 21).
            if (px.size() == 1)
                px.push_back(px.front() + QPoint(1, 1));
            if (!px.empty())
                lines.push_back(std::move(px));
        });
    ToggleLocalPreview();
}

}

// Builds the panel without its translated texts, which FormLoader1LoadStrings fills in. The
// widgets have Qt parents that delete them.
TMapLocalTransformationDlg::TMapLocalTransformationDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("MapLocalTransformationDlg"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // The panel must not be modal: the map has to take the mouse while the radius and the options
    // stay within reach.
    setModal(false);
    setMinimumSize(235, 160);
    TransformationSettingsGroup = new QGroupBox(this);
    RadiusL = new QLabel(TransformationSettingsGroup);
    RadiusE = new QSpinBox(TransformationSettingsGroup);
    RadiusE->setObjectName(QStringLiteral("RadiusE"));
    RadiusE->setRange(MapLocalTransformation::MinRadiusMm, MapLocalTransformation::MaxRadiusMm);
    RadiusE->setSingleStep(5);
    RadiusE->setValue(10);
    mmL = new QLabel(QStringLiteral("mm"), TransformationSettingsGroup);
    TransformProtectedB = new QCheckBox(TransformationSettingsGroup);
    TransformLayoutObjB = new QCheckBox(TransformationSettingsGroup);
    auto* radius = new QHBoxLayout;
    radius->addWidget(RadiusL);
    radius->addWidget(RadiusE);
    radius->addWidget(mmL);
    radius->addStretch();
    auto* settings = new QVBoxLayout(TransformationSettingsGroup);
    settings->addLayout(radius);
    settings->addWidget(TransformProtectedB);
    settings->addWidget(TransformLayoutObjB);
    StartTransformationBtn = new QToolButton(this);
    StartTransformationBtn->setObjectName(QStringLiteral("StartTransformationBtn"));
    StartTransformationBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    StartTransformationL = new QLabel(this);
    auto* start = new QHBoxLayout;
    start->addWidget(StartTransformationBtn);
    start->addWidget(StartTransformationL, 1);
    CloseBtn = new QPushButton(this);
    CloseBtn->setDefault(true);
    HelpBtn = new QPushButton(this);
    auto* bottom = FormButtons::Row({CloseBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(TransformationSettingsGroup);
    all->addLayout(start);
    all->addLayout(bottom);
    connect(RadiusE, &QSpinBox::valueChanged, this, [this] { UpdateEnable(); });
    connect(StartTransformationBtn, &QToolButton::clicked, this, [this] { StartTransformationBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // The Close button, Esc and the window's close button all send finished, so the tool is ended
    // on each of these ways.
    connect(this, &QDialog::finished, this, [this] { FormClose(); });
    // Set before FormCreate hands the loader over for registration.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TMapLocalTransformationDlg::FormCreate()
{
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TMapLocalTransformationDlg.FormCreate"));
}

void TMapLocalTransformationDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = LocalHelp;
    SetFormFontByLanguage(this);
    setWindowTitle(s_MapLocalTransformation);
    RadiusL->setText(s_RadiusOfTransformation + QStringLiteral(" :"));
    TransformProtectedB->setText(s_TransformObjectsWithProtectedSymbols);
    TransformLayoutObjB->setText(s_TransformLayoutObjects);
    StartTransformationBtn->setToolTip(s_StartInteractiveCircularTransformation);
    StartTransformationL->setText(s_StartInteractiveCircularTransformation);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
    // The texts decide the size.
    ToolDialogs::FitToTexts(*this);
}

// An open panel is left as it is, so choosing the menu item again does not disturb a running drag.
// Otherwise the selection and the leftovers of an earlier use go before the panel is shown.
void TMapLocalTransformationDlg::Command()
{
    ReportInternalErrors("MapLocalTransformationDlg.Command", [this] {
        if (isVisible())
            return;
        ObjectIteration::DeselectAllObjects();
        LocalTransformation().List.clear();
        LocalTransformation().Dragging = false;
        ToolDialogs::ShowInFront(*this);
    });
}

void TMapLocalTransformationDlg::FormShow()
{
    ReportInternalErrors("TMapLocalTransformationDlg.FormShow", [this] {
        SetFormLoader(&FormLoader1);
        UpdateEnable();
        // A disabled button cannot take the focus, so the radius field gets it then.
        if (StartTransformationBtn->isEnabled())
            StartTransformationBtn->setFocus();
        else
            RadiusE->setFocus();
    });
}

void TMapLocalTransformationDlg::UpdateEnable()
{
    ReportInternalErrors("TMapLocalTransformationDlg.UpdateEnable",
                         [this] { StartTransformationBtn->setEnabled(RadiusE->value() > 0); });
}

void TMapLocalTransformationDlg::StartTransformationBtnClick()
{
    ReportInternalErrors("TMapLocalTransformationDlg.StartTransformationBtnClick", [] {
        // Ends the running tool first, while ActTool still names it; the Init below overwrites
        // ActTool and the shared state.
        Work::CloseWorkMode();
        MapLocalTransformationTool::MapLocalTransformationInit();
        // The click left the focus on the panel; the map window needs it for Esc to reach the
        // tool.
        Work::FocusActiveWorkWindow();
    });
}

// Catches exceptions itself and reports them with this form as the parent.
void TMapLocalTransformationDlg::FormClose()
{
    try {
        // Must come before the state is reset: the tool's Close takes its marks off only while
        // Dragging is still set.
        Work::CloseWorkMode();
        WorkMode = 17;
        Work::InitWorkMode();
        LocalTransformation().List.clear();
        LocalTransformation().Dragging = false;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormClose"), ExceptionText(e));
    }
}

TMapLocalTransformationDlg& MapLocalTransformationDlg()
{
    return MessageDialogs::Instance<TMapLocalTransformationDlg>();
}

namespace MapLocalTransformationTool {

int32_t RadiusMm()
{
    // Asks for an existing panel only; the fallback equals the start value the constructor gives
    // the field.
    TMapLocalTransformationDlg* dlg = MessageDialogs::Existing<TMapLocalTransformationDlg>();
    return dlg ? dlg->RadiusE->value() : 10;
}

// Computes the circle afresh from C and R at each call, so the erasing call needs the same circle
// and the same view as the drawing one.
void MarkPerimeter()
{
    ReportInternalErrors("TMapLocalTransformationDlg.MarkPerimeter", [] {
        const auto& lt = LocalTransformation();
        Platform::TDeviceContext* dc = Work::EditDC();
        // A radius of 0 means that no circle has been set yet.
        if (!dc || lt.R == 0)
            return;
        const QPoint c = EditSys::SurfacePixel(lt.C);
        // Map units become screen pixels and then surface pixels: a screen distance of 40 at a
        // ratio of 1.5 gives a radius of 60.
        const int32_t r = int32_t(std::lround(Zelk2ScreenDistance(lt.R) * EditSys::SurfacePixelRatio()));
        dc->SetXorMode(true);
        dc->SetNullBrush();
        dc->SetPen(qRgb(225, 0, 0), int32_t(std::lround(3 * EditSys::SurfacePixelRatio())), Platform::TPenShape::Round);
        dc->SetPenStyle(1);
        // The ellipse takes its bounding box: centre (100, 100) and r = 60 give a square from (40,
        // 40) with sides of 120.
        dc->Ellipse(QRect(c.x() - r, c.y() - r, 2 * r, 2 * r));
        // The device context is shared, so the solid style and the white pen are put back for the
        // next user; XOR mode stays on.
        dc->SetPenStyle(0);
        dc->SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
    });
}

// Serves as the start of the tool and as its return to waiting after a drag or Esc.
void MapLocalTransformationInit()
{
    ReportInternalErrors("MapLocalTransformationInit", [] {
        WorkMode = WorkModeNumber;
        ActTool = ToolNumber;
        LocalTransformation().List.clear();
        LocalTransformation().Dragging = false;
        // Forgets the marks without erasing them; callers in the middle of a drag have to take
        // them off first.
        LocalFeedback() = TLocalFeedback();
        ShowHintOnStatusBar(s_MouseDownArTransformationCenter);
        Work::WorkCursor(43);
    });
}

void MapLocalTransformationClose()
{
    ReportInternalErrors("MapLocalTransformationClose", [] {
        // Another tool may own ActTool by now; its hint and cursor must not be cleared.
        if (ActTool != ToolNumber)
            return;
        // The marks go before LocalFeedback is reset, as the reset throws away the lines needed to
        // erase them.
        if (LocalTransformation().Dragging) {
            HideLocalPreview();
            if (LocalFeedback().CircleShown)
                MarkPerimeter();
        }
        LocalFeedback() = TLocalFeedback();
        LocalTransformation().Dragging = false;
        ClearHintOnStatusBar();
        ActTool = 0;
        ClearRightTempHintOnStatusBar();
        Work::WorkCursor(0);
    });
}

void MapLocalTransformationLDown()
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        auto& lt = LocalTransformation();
        // The radius is read once at the press, so changing it in the panel does not affect a drag
        // under way.
        lt.SetCircle(CursorPosMap, RadiusMm());
        MapLocalTransformation::CollectObjectsInCircle(*kmd, lt);
        Work::WorkCursor(44);
        ShowHintOnStatusBar(s_MouseMoveToTransformationTarget);
        // Set only after the objects are collected: if that throws, the move and release routines
        // find no drag.
        lt.Dragging = true;
        ShowLocalPreview();
        MarkPerimeter();
        LocalFeedback().CircleShown = true;
    } catch (const std::exception& e) {
        // A failed press leaves no drag behind for the next move to work on.
        LocalTransformation().Dragging = false;
        InternalErrorMessage(QStringLiteral("MapLocalTransformationLDown"), ExceptionText(e));
    }
}

// Takes off just the preview; the circle does not move during a drag and stays on the screen.
void MapLocalTransformationMove1()
{
    ReportInternalErrors("MapLocalTransformationMove1", [] {
        if (LocalTransformation().Dragging)
            HideLocalPreview();
    });
}

void MapLocalTransformationMove2()
{
    ReportInternalErrors("MapLocalTransformationMove2", [] {
        auto& lt = LocalTransformation();
        if (!lt.Dragging)
            return;
        // Outside the circle the target stays where it was last inside.
        if (lt.IsInsideCircle(CursorPosMap))
            lt.T = Calc::GetPointWithoutFlags(CursorPosMap);
        // Draws even when the target has not changed, because Move1 has already taken the previous
        // preview off.
        ShowLocalPreview();
    });
}

void MapLocalTransformationLUp()
{
    ReportInternalErrors("MapLocalTransformationLUp", [] {
        auto& lt = LocalTransformation();
        TKmd* kmd = CurrentKmd;
        if (lt.Dragging && kmd) {
            // Cleared before the transformation, so that an exception there does not leave the
            // tool dragging.
            lt.Dragging = false;
            // The marks reach beyond the redrawn square where an object does: they go first.
            HideLocalPreview();
            if (LocalFeedback().CircleShown)
                MarkPerimeter();
            LocalFeedback().CircleShown = false;
            // A release outside the circle is an error and leaves the document unchanged, although
            // moves there keep the last inside target in the preview.
            if (lt.IsInsideCircle(CursorPosMap)) {
                lt.T = Calc::GetPointWithoutFlags(CursorPosMap);
                MapLocalTransformation::MapLocalTransformationTransformation(*kmd, lt, LocalProtected(), LocalLayout());
            } else {
                ErrorMessage(s_TransformationMouseUpMustBeWithinRadius, QString(), LocalHelp, true);
            }
        }
        // Redraws a square that reaches 2R from the centre on each side: C = (5000, 5000) and R =
        // 1000 give 3000 to 7000 in x and y.
        EditSys::UpdateRect(LRect{lt.C.x - 2 * lt.R, lt.C.y - 2 * lt.R, lt.C.x + 2 * lt.R, lt.C.y + 2 * lt.R});
        // Arms the tool for the next circle, so several pulls can follow without going back to the
        // panel.
        MapLocalTransformationInit();
    });
}

void MapLocalTransformationChar(uint16_t key)
{
    // 27 is the code of Esc; other keys are ignored.
    if (key != 27)
        return;
    ReportInternalErrors("MapLocalTransformationChar", [] {
        // The drag is cancelled: its marks go, nothing changes.
        if (LocalTransformation().Dragging) {
            HideLocalPreview();
            if (LocalFeedback().CircleShown)
                MarkPerimeter();
        }
        MapLocalTransformationInit();
    });
}

void Install()
{
    FeatureMenus::Routines()[QLatin1String(LocalRoutine)] = [](const QVariantList&) {
        MapLocalTransformationDlg().Command();
    };
    Work::TTool& t = Work::Tools()[ToolNumber];
    // The copy has to be taken before the assignments below, since t refers to the slot itself.
    LocalSavedTool() = t;
    t.Init = [](int32_t, bool) { MapLocalTransformationInit(); };
    t.Close = MapLocalTransformationClose;
    t.LDown = MapLocalTransformationLDown;
    t.Move1 = MapLocalTransformationMove1;
    t.Move2 = MapLocalTransformationMove2;
    t.LUp = MapLocalTransformationLUp;
    t.Char = MapLocalTransformationChar;
    t.HasChar = true;
    t.CharAlways = true;
}

// Relies on Install having run: the slot is filled with whatever was saved there.
void Uninstall()
{
    FeatureMenus::Routines().erase(QLatin1String(LocalRoutine));
    Work::Tools()[ToolNumber] = LocalSavedTool();
}

}
