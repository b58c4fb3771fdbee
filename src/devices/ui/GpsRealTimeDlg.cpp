// GpsRealTimeDlg.cpp — the real-time GPS panel and what its close does.
#include "devices/ui/GpsRealTimeDlg.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/GpsOffset.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/Scale.h"
#include "devices/GpsComPort.h"
#include "devices/GpsRealTime.h"
#include "devices/GpsRecording.h"
#include "document/Act.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "document/Files.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformAbort.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "shell/FeatureMenus.h"
#include "shell/RegistryZelk.h"
#include "shell/RightBox.h"
#include "shell/ShellWindow.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/EditFeedback.h"
#include "tools/FeatureMarks.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using GpsRealTime::RealTimeData;

namespace {

// Both pointers turn null by themselves when Qt deletes the widgets. The hooks below can be called
// after that, which is why they test them before use.
QPointer<TGpsRealTimeDlg> TheGpsPanel;
QPointer<QDockWidget> TheGpsDock;

// The fix dot: red for plain GPS, green for a differential fix.
class TGpsDotBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        // Read at paint time and not kept here: ShowValues only has to call update() for the dot
        // to follow the newest values.
        const GpsRealTime::TPanelValues& v = RealTimeData().Panel;
        if (!v.DotShown)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(v.DgpsCode == 0 ? QColor(Qt::red) : QColor(0, 160, 0));
        const int size = 11;
        p.drawEllipse(QRect(0, 2, size, size));
    }
};

// The panel's show and close handlers.
class TGpsPanelFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Watches the dock, not the form inside it. Returning false at the end lets the dock handle
    // each event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* panel = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Close) {
            // A close of a panel that is already hidden, or one made while RightBox closes its
            // dock panels, does not end the session; only a close of the visible panel does.
            if (!panel->isHidden() && !RightBox::ClosingDockPanels)
                TGpsRealTimeDlg::CloseCommand();
        } else if (event->type() == QEvent::Show && !event->spontaneous()) {
            if (TheGpsPanel)
                TheGpsPanel->PanelShown();
        }
        return false;
    }
};

// Code 1 means green and 2 red; any other code gives the ordinary text colour of the widget passed
// in.
QColor GpsRequirementColour(int c, const QWidget* w) {
    if (c == 1)
        return QColor(0, 140, 0);
    if (c == 2)
        return QColor(Qt::red);
    return w->palette().color(QPalette::WindowText);
}

void SetGpsLabelColour(QLabel* l, int c) {
    QPalette p = l->palette();
    // The ordinary colour is taken from the parent, because the label's own palette still holds
    // the colour of the previous call: a red label could otherwise never go back to normal.
    p.setColor(QPalette::WindowText, GpsRequirementColour(c, l->parentWidget()));
    l->setPalette(p);
}

QToolButton* GpsToolButton(QWidget* parent, const QString& text, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}

// An open map alone is not enough: there must be an active document and its file must be loaded.
bool GpsDocumentActive() { return MapIsOpen && ::Act && ::Act->FileLoaded; }

// The tail is drawn with a plain pen, not XOR: in the mark colour itself, as
// the XOR mark shows on white paper. Its inverse would be white on white for
// the default black mark colour.
QRgb GpsTailColour() {
    // MarkColor has red in its lowest byte and blue in its third, the reverse of QRgb. A value of
    // 0x0000FF therefore becomes pure red, not blue.
    const int32_t c = MarkColor;
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int32_t GpsTailPen() {
    const TShellWindow* m = ShellWindow();
    // The pen grows with the screen scale and the surface's pixel ratio, and is at least 1 wide: a
    // unit of 1 at a ratio of 1.5 is rounded to 2. Without a shell window the unit is 1.
    return std::max(1, int32_t(std::lround((m ? m->DpiAwarePx1 : 1) * EditSys::SurfacePixelRatio())));
}

// The tail through the points [from, end) on the edit surface, in a plain pen.
void DrawGpsTailPoints(size_t from) {
    const std::vector<TPoint>& tail = RealTimeData().Tail;
    // Only on the map it was gathered on, and only while the session runs.
    if (!RealTimeData().ShowsTail() || tail.size() < 2 || from + 1 >= tail.size())
        return;
    // There may be no surface to draw on, and the tail is then left to a later paint.
    Platform::TDeviceContext* dc = Work::EditDC();
    if (!dc)
        return;
    std::vector<QPoint> pixels;
    pixels.reserve(tail.size() - from);
    // Starts at the given index, so size - 2 draws only the newest segment and 0 the whole tail.
    // With 5 points, 3 draws points 3 and 4, and 4 was turned away above, as one point makes no
    // line.
    for (size_t i = from; i < tail.size(); ++i)
        pixels.push_back(EditSys::SurfacePixel(tail[i]));
    dc->SetXorMode(false);
    dc->SetPen(GpsTailColour(), GpsTailPen(), Platform::TPenShape::Round);
    dc->Polyline(pixels.data(), int32_t(pixels.size()));
    // The surface goes back to a thin white pen and XOR mode, the state the marks are drawn in;
    // left in plain mode, a second drawing of a mark would not take it off.
    dc->SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
    dc->SetXorMode(true);
}

// The tool number is both the index into Work::Tools() and the value of ActTool while the GPS tool
// runs.
constexpr int32_t GpsToolWorkMode = 5, GpsToolNumber = 9;
// The table entry that the installation overwrites, put back by the uninstall.
Work::TTool SavedGpsTool;

// Ends the GPS tool; a line or area under recording is stored while a document is active.
void DrGpsClose() {
    // This is reached both as the tool's Close and through the CloseGpsTool hook. When another
    // tool is active, or the first of two calls has already set ActTool to 0, nothing is stored or
    // reset.
    if (ActTool != GpsToolNumber)
        return;
    try {
        if (GpsRealTime::Recording().IsLineOrAreaMeasured && GpsDocumentActive()) {
            GpsRealTime::MakeZelkLineElement();
            RealTimeData().GpsStatus = 1;
        }
        // The panel may be gone while the tool is still active; the recording is stored all the
        // same.
        if (TGpsRealTimeDlg* p = GpsRealTimeDlg())
            p->ResetGpsRealTime();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsRealTime.DrGpsClose"), ExceptionText(e));
    }
    // Outside the try block, so the tool ends and the cursor is reset even when storing the line
    // failed.
    ActTool = 0;
    Work::WorkCursor(0);
}

// A paint is drawing its bands: nothing may draw on the surface meanwhile.
bool GpsPaintRunning() {
    const TMdiChild* c = Work::ActiveChild();
    return Painting || (c && c->PaintRunning());
}

// Asks for a repaint around the mark at a map point: the paint puts the flagged mark back.
void GpsUpdateMarkRect(const TPoint& p) {
    // The scale must be that of the active map before ZoomX is read.
    Work::ScaleActWork();
    // A fixed distance on the screen turned into map units and rounded up: at a ZoomX of 0.5, 20
    // becomes 40 units on each side. fabs allows for a negative zoom, and the small floor keeps
    // the divisor above zero.
    const int32_t r = int32_t(std::ceil(20 / std::max(1e-9, std::fabs(ZoomX))));
    EditSys::UpdateRect(LRect{p.x - r, p.y - r, p.x + r, p.y + r});
}

}

// Connects the real-time module, the edit surface, the recorder and the port to this view by
// filling in their hooks. What is set here has to be taken back in UninstallGpsRealTimeView.
void InstallGpsRealTimeView() {
    GpsRealTime::THooks& h = GpsRealTime::Hooks();
    h.DocumentActive = GpsDocumentActive;
    h.PanelChanged = [] {
        if (TheGpsPanel)
            TheGpsPanel->ShowValues();
    };
    h.SetCaption = [](const QString& caption) {
        if (TheGpsDock) {
            TheGpsDock->setWindowTitle(caption);
            // A narrow panel cuts its title: the whole of it on hovering.
            TheGpsDock->setToolTip(caption);
        }
    };
    h.ScreenPoint = [](const TPoint& p, QPoint& screen, QSize& work) {
        // False leaves both results untouched, so the caller may use them only after true.
        if (!GpsDocumentActive())
            return false;
        Work::ScaleActWork();
        screen = Zelk2ScreenPoint(p);
        work = QSize(::Act->WorkWidth, ::Act->WorkHeight);
        return true;
    };
    h.CentreView = [](const TPoint& c) { Work::ViewPosition(c.x, c.y); };
    h.RedrawView = [] { View::RedrawScreen(); };
    // Between the bands of a paint the marks change by repaint requests only.
    h.Unmark = [] {
        // An XOR mark is taken off by drawing it again, so without this test a mark that is not on
        // the surface would appear instead of going away.
        if (!EditSys::GpsMarked)
            return;
        if (GpsPaintRunning()) {
            // During a paint the old position is asked from the hook and its surroundings are
            // repainted. The flag is then cleared, so that the paint does not put the mark back.
            TPoint old;
            if (EditSys::GpsPositionHook && EditSys::GpsPositionHook(old))
                GpsUpdateMarkRect(old);
            EditSys::GpsMarked = false;
            return;
        }
        EditSys::UnmarkGps();
        Work::ReleaseEditDC();
    };
    h.Mark = [] {
        if (GpsPaintRunning()) {
            // Only the flag and a repaint request: the running paint draws the mark itself.
            EditSys::GpsMarked = true;
            GpsUpdateMarkRect(RealTimeData().GpsPoint);
            return;
        }
        EditSys::MarkGps();
        Work::ReleaseEditDC();
    };
    h.DrawTailSegment = [] {
        const std::vector<TPoint>& tail = RealTimeData().Tail;
        // The first point of a tail makes no segment yet.
        if (tail.size() < 2)
            return;
        if (GpsPaintRunning()) {
            // A segment can run in any direction, so its corners are sorted first: from (10, 50)
            // to (30, 20) the repainted rectangle is 10, 20, 30, 50.
            const TPoint a = tail[tail.size() - 2], b = tail.back();
            EditSys::UpdateRect(LRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
            return;
        }
        // The segment runs under the XOR mark: the mark goes off around it, or
        // taking it off later would leave the segment's pixels inverted.
        const bool marked = EditSys::GpsMarked;
        if (marked)
            EditSys::UnmarkGps();
        // The last two points only; the older segments are already on the surface.
        DrawGpsTailPoints(tail.size() - 2);
        if (marked)
            EditSys::MarkGps();
        Work::ReleaseEditDC();
    };
    h.UpdateRect = [](const LRect& r) { EditSys::UpdateRect(r); };
    // Tells the edit surface where the mark is. False means there is none, either because
    // real-time GPS is off or because the data has no mark, and the position is then not set.
    EditSys::GpsPositionHook = [](TPoint& position) {
        if (!RealTime || !RealTimeData().HasMark())
            return false;
        position = RealTimeData().GpsPoint;
        return true;
    };
    // A paint wipes what was drawn before, so the overlay draws the tail again from its first
    // point.
    Work::PaintOverlays().GpsTail = [] { DrawGpsTailPoints(0); };
    GpsRealTime::TRecordingHooks& r = GpsRealTime::RecordingHooks();
    // The recorded line's draft: XOR, so the second drawing takes it off.
    r.XorDraft = [](uint32_t first) {
        // At least two points must be left from first on: with 4 points, a first of 2 draws the
        // segment between points 2 and 3, while 3 draws nothing. The test also keeps the unsigned
        // subtraction below from wrapping.
        if (!GpsDocumentActive() || GpsPaintRunning() || LMain.nItem < 2 || first + 1 >= LMain.nItem)
            return;
        std::vector<QPoint> pixels;
        pixels.reserve(LMain.nItem - first);
        for (uint32_t i = first; i < LMain.nItem; ++i)
            pixels.push_back(EditSys::SurfacePixel(LMain.Poly[i]));
        // Drawing and taking off must use the same points and the same pen width, or traces of the
        // line stay on the surface.
        EditSys::XorPolylines({pixels}, GpsTailPen());
        Work::ReleaseEditDC();
    };
    // A drawing tool would share the edit object: it ends first, as a tool change does.
    // The running tool ends (a drawing tool shares the edit object) and the
    // GPS tool takes over, so choosing any other tool stores the recording.
    r.StartGpsTool = [] {
        // The order matters: the running tool is closed while its mode is still the current one,
        // and only then is the mode changed and the new one started.
        Work::CloseWorkMode();
        WorkMode = GpsToolWorkMode;
        Work::InitWorkMode();
        if (Work::UpdateToolBarHook)
            Work::UpdateToolBarHook();
    };
    Work::TTool& tool = Work::Tools()[GpsToolNumber];
    // Copied before the handlers are replaced, since tool refers to the table entry itself.
    SavedGpsTool = tool;
    // Choosing the tool does not start a recording: the flag is cleared, and DrGpsClose stores
    // nothing as long as it stays false.
    tool.Init = [](int32_t, bool) {
        ActTool = GpsToolNumber;
        Work::WorkCursor(32);
        GpsRealTime::Recording().IsLineOrAreaMeasured = false;
    };
    tool.Close = DrGpsClose;
    // The module ends the tool through the same function as a change of tool does, so a line under
    // recording is stored in both cases.
    h.CloseGpsTool = DrGpsClose;
    r.RedrawView = [] { View::RedrawScreen(); };
    r.UndoRedoButtons = [] {
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    };
    GpsComPort().DocumentActiveHook = GpsDocumentActive;
    // Only Yes asks for another try; closing the question in another way counts as No.
    GpsComPort().AskRetryHook = [](const QString& message) {
        return AskYesNo(message, QString(), 0) == Platform::IDYES;
    };
    GpsComPort().SaveSettingsHook = [] { RegistryZelk::SaveConfigRegistry(); };
    // Installed last, when the port's hooks are all in place.
    InstallGpsComPortSource();
}

void UninstallGpsRealTimeView() {
    // The reverse of the installation: the source goes first, while the hooks are still set.
    UninstallGpsComPortSource();
    // A newly made THooks has none of its functions set, so this one assignment clears all of
    // them, including any added to the structure later.
    GpsRealTime::Hooks() = GpsRealTime::THooks();
    EditSys::GpsPositionHook = nullptr;
    Work::PaintOverlays().GpsTail = nullptr;
    GpsRealTime::RecordingHooks() = GpsRealTime::TRecordingHooks();
    Work::Tools()[GpsToolNumber] = SavedGpsTool;
    GpsComPort().DocumentActiveHook = nullptr;
    GpsComPort().AskRetryHook = nullptr;
    GpsComPort().SaveSettingsHook = nullptr;
}

// Null before the panel is installed and after it is gone, so callers have to test the result, as
// DrGpsClose does.
TGpsRealTimeDlg* GpsRealTimeDlg() { return TheGpsPanel.data(); }

TGpsRealTimeDlg::TGpsRealTimeDlg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GpsRealTimeDlg"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    XL = label("XL");
    XB = label("XB");
    YL = label("YL");
    YB = label("YB");
    HeightL = label("HeightL");
    HeightB = label("HeightB");
    SatellitesL = label("SatellitesL");
    SatellitesB = label("SatellitesB");
    HdopL = label("HdopL");
    HdopB = label("HdopB");
    DgpsL = label("DgpsL");
    PrecisionL = label("PrecisionL");
    LinkL = label("LinkL");
    LinkL->setWordWrap(true);
    LinkL->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // It takes the room left below the buttons and never asks for more: the
    // panel keeps the height the right site gives it.
    LinkL->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    LinkL->hide();
    for (QLabel* b : {XB, YB, HeightB, SatellitesB, HdopB})
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DgpsPaintB = new TGpsDotBox(this);
    // Just large enough for the dot, which is 11 pixels across and drawn 2 pixels down.
    DgpsPaintB->setFixedSize(13, 15);
    int row = 0;
    // Five rows, 0 to 4, with each value across two columns, because row 5 below needs three
    // cells: caption, dot and precision. The counter then stands at 6 for the buttons.
    for (auto [l, b] : {std::pair{XL, XB}, {YL, YB}, {HeightL, HeightB}, {SatellitesL, SatellitesB}, {HdopL, HdopB}}) {
        grid->addWidget(l, row, 0);
        grid->addWidget(b, row, 1, 1, 2);
        ++row;
    }
    grid->addWidget(DgpsL, row, 0);
    grid->addWidget(DgpsPaintB, row, 1);
    grid->addWidget(PrecisionL, row, 2);
    ++row;
    auto* buttons = new QHBoxLayout;
    FilterGpsSettingsBtn = GpsToolButton(this, QStringLiteral("F"), true);
    AccCircleGpsSettingsBtn = GpsToolButton(this, QStringLiteral("O"), true);
    ShowTailBtn = GpsToolButton(this, QStringLiteral("~"), true);
    FindBtn = GpsToolButton(this, QStringLiteral("+"), false);
    SettingsBtn = GpsToolButton(this, QStringLiteral("..."), false);
    for (QToolButton* b : {FilterGpsSettingsBtn, AccCircleGpsSettingsBtn, ShowTailBtn, FindBtn, SettingsBtn})
        buttons->addWidget(b);
    // Recording objects of the active symbol.
    StartGpsMeasurementBtn = GpsToolButton(this, QStringLiteral("\u25CF"), true);
    PauseGpsMeasurementBtn = GpsToolButton(this, QStringLiteral("\u2016"), true);
    StopGpsMeasurementBtn = GpsToolButton(this, QStringLiteral("\u25A0"), false);
    AddGpsPositionBtn = GpsToolButton(this, QStringLiteral("\u03A3"), false);
    GpsVertexTypeSelector = GpsToolButton(this, QStringLiteral("N"), false);
    GpsVertexTypeSelector->setObjectName(QStringLiteral("GpsVertexTypeSelector"));
    GpsVertexTypeSelector->setPopupMode(QToolButton::InstantPopup);
    auto* vertexMenu = new QMenu(GpsVertexTypeSelector);
    auto* vertexGroup = new QActionGroup(vertexMenu);
    NormalVertexItem = vertexMenu->addAction(QString());
    CornerVertexItem = vertexMenu->addAction(QString());
    // An action group is exclusive by default, so checking one vertex type unchecks the other.
    for (QAction* a : {NormalVertexItem, CornerVertexItem}) {
        a->setCheckable(true);
        vertexGroup->addAction(a);
    }
    NormalVertexItem->setChecked(true);
    GpsVertexTypeSelector->setMenu(vertexMenu);
    for (QToolButton* b : {StartGpsMeasurementBtn, PauseGpsMeasurementBtn, StopGpsMeasurementBtn, AddGpsPositionBtn,
                           GpsVertexTypeSelector})
        buttons->addWidget(b);
    buttons->addStretch(1);
    // The connection's state below the buttons, in the same cell: no spacing of its own.
    auto* lower = new QVBoxLayout;
    lower->setSpacing(0);
    lower->addLayout(buttons);
    lower->addWidget(LinkL, 1);
    grid->addLayout(lower, row, 0, 1, 3);
    // The last row takes all the spare height, so the value rows above stay close together.
    grid->setRowStretch(row, 1);
    // A checkable button goes down by the click itself, even when no recording came of it.
    // UpdateRecordingButtons then sets it by what the recorder really does.
    connect(StartGpsMeasurementBtn, &QToolButton::clicked, this, [this] {
        GpsRealTime::StartGpsMeasurementBtnClick();
        UpdateRecordingButtons();
    });
    connect(PauseGpsMeasurementBtn, &QToolButton::clicked, this,
            [](bool down) { GpsRealTime::PauseGpsMeasurementBtnClick(down); });
    connect(StopGpsMeasurementBtn, &QToolButton::clicked, this, [this] {
        GpsRealTime::StopGpsMeasurementBtnClick();
        ResetGpsRealTime();
    });
    connect(AddGpsPositionBtn, &QToolButton::clicked, this, [this] {
        try {
            // The number returned is shown in the tool tip until LoadStrings sets the plain text
            // again.
            const size_t n = GpsRealTime::AddGpsPositionBtnClick();
            AddGpsPositionBtn->setToolTip(s_AddGpsPositionToCalcAverage + QStringLiteral(": ") + QString::number(n));
        } catch (const std::exception& e) {
            FormInternalErrorMessage(this, QStringLiteral("AddGpsPositionBtnClick"), ExceptionText(e));
        }
    });
    // Index 0 is the normal vertex and 1 the corner vertex, the same values UpdateRecordingButtons
    // tests. A running recording goes on with the new type, and its buttons change to match;
    // otherwise they return to their idle state.
    connect(vertexGroup, &QActionGroup::triggered, this, [this](QAction* item) {
        const int index = item == CornerVertexItem ? 1 : 0;
        GpsRealTime::Recording().VertexType = index;
        GpsVertexTypeSelector->setText(index == 1 ? QStringLiteral("C") : QStringLiteral("N"));
        GpsVertexTypeSelector->setToolTip(item->text());
        if (GpsRealTime::Recording().IsLineOrAreaMeasured)
            UpdateRecordingButtons();
        else
            ResetGpsRealTime();
    });
    // Only possible here, after all the recording buttons exist.
    ResetGpsRealTime();
    connect(FilterGpsSettingsBtn, &QToolButton::clicked, this, [this] { FilterGpsSettingsBtnClick(); });
    // The click has already flipped the button, so it is set once more from GpsAccCircle, which is
    // the value that counts.
    connect(AccCircleGpsSettingsBtn, &QToolButton::clicked, this, [this] {
        GpsAccCircle = !GpsAccCircle;
        AccCircleGpsSettingsBtn->setChecked(GpsAccCircle);
    });
    connect(ShowTailBtn, &QToolButton::clicked, this, [this] { ShowTailBtnClick(); });
    connect(FindBtn, &QToolButton::clicked, this, [this] { FindGpsPosition(); });
    connect(SettingsBtn, &QToolButton::clicked, this,
            [] { FeatureMenus::CallRoutine(QStringLiteral("TGpsRealTimeSettingsDlg.Command")); });
    PollTimer = new QTimer(this);
    PollTimer->setInterval(100);
    // Runs ten times a second for as long as the panel exists, even while it is hidden. The test
    // for an open port keeps the source from being closed again at each tick.
    connect(PollTimer, &QTimer::timeout, this, [] {
        RealTimeData().Poll();
        // The last document window closed: the source stops, "RealTime" stays.
        if (RealTime && Work::Children().empty() && GpsComPort().IsGpsComPortOpen())
            RealTimeData().CloseInterface();
    });
    PollTimer->start();
    LoadStrings();
}

// Called by the constructor and again at each opening of the panel, so texts in a newly chosen
// language appear then. It puts back the general captions for the coordinates; PanelShown calls
// ShowValues later, which replaces them by those of the current grid.
void TGpsRealTimeDlg::LoadStrings() {
    XL->setText(s_Easting + QLatin1Char(':'));
    YL->setText(s_Northing + QLatin1Char(':'));
    HeightL->setText(s_Z + QLatin1Char(':'));
    SatellitesL->setText(s_Satellites + QLatin1Char(':'));
    HdopL->setText(s_HDOP + QLatin1Char(':'));
    DgpsL->setText(s_Dgps);
    FilterGpsSettingsBtn->setToolTip(s_Filter);
    AccCircleGpsSettingsBtn->setToolTip(s_AccuracyCircle);
    ShowTailBtn->setToolTip(s_ShowTail);
    FindBtn->setToolTip(s_FindGpsMark);
    SettingsBtn->setToolTip(s_GpsRealTimeSettings);
    StartGpsMeasurementBtn->setToolTip(s_StartGpsMeasurement);
    PauseGpsMeasurementBtn->setToolTip(s_PauseGpsMeasurement);
    StopGpsMeasurementBtn->setToolTip(s_StopGpsMeasurement);
    AddGpsPositionBtn->setToolTip(s_AddGpsPositionToCalcAverage);
    NormalVertexItem->setText(s_ObjectNormalVertex);
    CornerVertexItem->setText(s_ObjectCornerVertex);
    // The tool tip names the vertex type in use, so it follows the checked item and not a fixed
    // text.
    GpsVertexTypeSelector->setToolTip(CornerVertexItem->isChecked() ? s_ObjectCornerVertex : s_ObjectNormalVertex);
}

// The state without a recording: only start can be pressed, and pause and stop have nothing to act
// on.
void TGpsRealTimeDlg::ResetGpsRealTime() {
    StartGpsMeasurementBtn->setChecked(false);
    StartGpsMeasurementBtn->setEnabled(true);
    PauseGpsMeasurementBtn->setChecked(false);
    PauseGpsMeasurementBtn->setEnabled(false);
    StopGpsMeasurementBtn->setEnabled(false);
    const TKmd* kmd = CurrentKmd;
    // An averaged position becomes a point object, so exactly one symbol must be selected and it
    // must be a point symbol. Each pointer is tested before the next one is reached through it, so
    // the button is simply disabled without a document or a symbol.
    AddGpsPositionBtn->setEnabled(kmd && kmd->Symbols && kmd->Symbols->IsOneSymbolSelected() &&
                                  kmd->Symbols->ActSym && kmd->Symbols->ActSym->Otp == otPoint);
}

// Sets the buttons from the recorder's state and vertex type, not from the last click, so it can
// be called after any change.
void TGpsRealTimeDlg::UpdateRecordingButtons() {
    if (!GpsRealTime::Recording().IsLineOrAreaMeasured) {
        ResetGpsRealTime();
        return;
    }
    // Normal vertices come by themselves: start stays down; corner vertices come per click.
    const bool normal = GpsRealTime::Recording().VertexType == 0;
    StartGpsMeasurementBtn->setChecked(normal);
    StartGpsMeasurementBtn->setEnabled(!normal);
    // Pausing makes sense only while vertices come by themselves. With corner vertices the button
    // is disabled and also released, or it would stay down from before.
    PauseGpsMeasurementBtn->setEnabled(normal);
    if (!normal)
        PauseGpsMeasurementBtn->setChecked(false);
    StopGpsMeasurementBtn->setEnabled(true);
}

void TGpsRealTimeDlg::ShowValues() {
    const GpsRealTime::TPanelValues& v = RealTimeData().Panel;
    // An empty caption means none was given, and the general one from LoadStrings stays. An
    // unchanged text is not set again, as this runs at each change of the values.
    if (!v.XCaption.isEmpty() && XL->text() != v.XCaption)
        XL->setText(v.XCaption);
    if (!v.YCaption.isEmpty() && YL->text() != v.YCaption)
        YL->setText(v.YCaption);
    XB->setText(v.X);
    YB->setText(v.Y);
    HeightB->setText(v.Height);
    SatellitesB->setText(v.Satellites);
    HdopB->setText(v.Hdop);
    // Code 4 is shown as RTK and 5 as float RTK; any other code, 0 included, shows the general
    // DGPS caption, and the dot's colour tells whether there is a correction.
    DgpsL->setText(v.DgpsCode == 4 ? s_Rtk : v.DgpsCode == 5 ? s_FloatRtk : s_Dgps);
    LinkL->setText(v.Link);
    // Without a message the label is hidden, and with one it appears in red, colour code 2.
    LinkL->setVisible(!v.Link.isEmpty());
    SetGpsLabelColour(LinkL, v.Link.isEmpty() ? 0 : 2);
    SetGpsLabelColour(SatellitesB, v.SatellitesColour);
    SetGpsLabelColour(HdopB, v.HdopColour);
    // The dot has no text to set: it reads the same values when it is painted, so it only needs a
    // repaint.
    DgpsPaintB->update();
}

void TGpsRealTimeDlg::UpdateSettingsGpsRealTime() {
    ReportInternalErrors("UpdateSettingsGpsRealTime", [this] {
        PrecisionL->clear();
        FilterGpsSettingsBtn->setChecked(Filter);
        AccCircleGpsSettingsBtn->setEnabled(Interface == 1);
        // The circle needs both the filter and Interface 1. Otherwise the setting itself is
        // cleared, not just the button, so switching the filter off and on again leaves the circle
        // off.
        if (Filter && Interface == 1) {
            AccCircleGpsSettingsBtn->setChecked(GpsAccCircle);
        } else {
            GpsAccCircle = false;
            AccCircleGpsSettingsBtn->setChecked(false);
        }
        ShowTailBtn->setChecked(GpsPositionsShowTail);
        // The settings dialog is called by name, and the button is of use only when that routine
        // is registered.
        SettingsBtn->setEnabled(FeatureMenus::HasRoutine(QStringLiteral("TGpsRealTimeSettingsDlg.Command")));
        // Neither question below makes sense without a loaded map, so the panel then only updates
        // its buttons.
        if (!GpsDocumentActive())
            return;
        // Positions need the map's grid: a map without one asks for it, once
        // the panel's show (inside the dock layout) is over, and never inside
        // a drawing, which holds the input a dialog needs.
        if (!RealTime)
            Platform::PostWhileInputIsFree(
                this, [] { FeatureMenus::CallRoutine(QStringLiteral("TGpsRealTimeSettingsDlg.Command")); });
        else if (CurrentScaleCs().GridZone == GRID_KEY_UNDEFINED)
            Platform::PostWhileInputIsFree(this, [this] {
                // Asked once per map: the panel is shown again as the chooser
                // closes, and a Cancel must not bring the chooser back.
                if (RealTime && GpsDocumentActive() && CurrentScaleCs().GridZone == GRID_KEY_UNDEFINED &&
                    CurrentKmd != GridAskedFor) {
                    // Noted before the chooser opens, because the panel is shown again when it
                    // closes and would come back here. The conditions above are tested a second
                    // time since the posted call runs later, when the map or its grid may have
                    // changed.
                    GridAskedFor = CurrentKmd;
                    CooSystem::Command(true);
                }
            });
    });
}

void TGpsRealTimeDlg::PanelShown() {
    // The order counts: LoadStrings resets captions, the settings follow, the data is told of the
    // opening, and ShowValues comes last to show the result of all three.
    try {
        LoadStrings();
        UpdateSettingsGpsRealTime();
        RealTimeData().PanelShown();
        ShowValues();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsRealTimeDlg.GPSDockPanelShow"), ExceptionText(e));
    }
}

void TGpsRealTimeDlg::FindGpsPosition() {
    ReportInternalErrors("GpsRealTimeDlg.FindGpsPosition", [] {
        const TPoint p = RealTimeData().GpsPoint;
        // The point (0, 0) stands for no position yet, so the view is only redrawn and not moved
        // there.
        if (p.x == 0 && p.y == 0) {
            View::RedrawScreen();
            return;
        }
        // The view is centred only on a point inside the drawing area; for one outside it the
        // offset command is called instead.
        if (CheckFPointInsideDrawingArea(p.x, p.y))
            Work::ViewPosition(p.x, p.y);
        else
            GpsOffset::Command();
        View::RedrawScreen();
    });
}

void TGpsRealTimeDlg::FilterGpsSettingsBtnClick() {
    // The setting is what counts and the button follows it, so both agree even when this is called
    // without a click. The update afterwards also clears the accuracy circle when the filter goes
    // off.
    Filter = !Filter;
    FilterGpsSettingsBtn->setChecked(Filter);
    UpdateSettingsGpsRealTime();
}

void TGpsRealTimeDlg::ShowTailBtnClick() {
    GpsPositionsShowTail = !GpsPositionsShowTail;
    UpdateSettingsGpsRealTime();
    // The tail is drawn with a plain pen and cannot be taken off by a second drawing, so switching
    // it off needs a full redraw.
    if (!GpsPositionsShowTail)
        View::RedrawScreen();
}

void TGpsRealTimeDlg::CloseCommand() {
    ReportInternalErrors("GpsRealTimeDlg.CloseCommand", [] {
        // Makes a second call do nothing, so the dock's close and the GPS import can both call
        // this without asking for the state first.
        if (!RealTime)
            return;
        RealTimeData().CloseInterface();
        RealTimeData().PanelWatch = RealTimeData().TailWatch = -1;
        // Set only after the interface is closed, and before the registry is written, so that the
        // saved setting says off.
        RealTime = false;
        RegistryZelk::SaveConfigRegistry();
        // Hiding sends no close event, so the dock's filter does not call this function again.
        if (TheGpsDock && TheGpsDock->isVisible())
            TheGpsDock->hide();
        RightBox::SetupRightPanel(0);
    });
}

QDockWidget* InstallGpsRealTimeBox(QWidget* mainWindow) {
    auto* form = new TGpsRealTimeDlg;
    QDockWidget* panel = RightBox::NewPanel(mainWindow, RightBox::GpsBoxId, s_Gps, form);
    // The pointers are set before the filter and the hooks go in, because the first show event
    // already looks for the panel through them.
    TheGpsPanel = form;
    TheGpsDock = panel;
    // The filter belongs to the dock and is deleted with it.
    panel->installEventFilter(new TGpsPanelFilter(panel));
    InstallGpsRealTimeView();
    return panel;
}

void UninstallGpsRealTimeBox() {
    // The hooks go first, and then the panel and the dock are only forgotten, not deleted here.
    UninstallGpsRealTimeView();
    TheGpsPanel = nullptr;
    TheGpsDock = nullptr;
}
