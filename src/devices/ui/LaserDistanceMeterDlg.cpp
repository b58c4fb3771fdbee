// LaserDistanceMeterDlg.cpp — the laser rangefinder's drawing panel and tool.
#include "devices/ui/LaserDistanceMeterDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsComPort.h"
#include "devices/GpsRealTime.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Check.h"
#include "document/WorkState.h"
#include "forms/MessageDialogs.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "settings/Settings.h"
#include "tools/DrNumeric.h"
#include "tools/FeatureMarks.h"
#include "tools/WrText.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using namespace LaserDistanceMeter;

namespace {

// Both the index into Work::Tools() and the value of ActTool while this tool is active.
// DrLaserDistanceClose relies on the two being the same.
constexpr int32_t ToolNumber = 31;
// The bare entry point, put back on uninstall.
Work::TTool SavedTool;

QLineEdit* NewEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QToolButton* NewTool(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    return b;
}

// Asked wherever the panel is to be updated, read or hidden but need not be brought into being for
// that.
bool PanelExists() { return MessageDialogs::Existing<TLaserDistanceMeterPanel>() != nullptr; }

// The GPS panel shows a position.
bool GpsPositionShown() {
    // Judged by the text of the GPS panel: an empty X or a lone "-" means there is no position to
    // take over.
    const QString& x = GpsRealTime::RealTimeData().Panel.X;
    return !x.isEmpty() && x != QLatin1String("-");
}

// The numeric-input cross marks the station, and the first vertex of a line.
void Unmark() {
    // With this test Unmark can be called at any time, whether or not a cross is shown.
    if (!EditSys::NumericMarked)
        return;
    EditSys::UnmarkNumeric();
    Work::ReleaseEditDC();
}
// The old cross is taken off while NumericPos still holds its place. Only then is the position
// changed and the new cross set, so at most one cross is on the map.
void MarkAt(const TPoint& p) {
    Unmark();
    DrNumeric::NumericPos = p;
    EditSys::MarkNumeric();
    Work::ReleaseEditDC();
}
// The cross is wanted only while a line, area or line text has exactly one vertex. With a second
// vertex, or for other object types, nothing is marked. It reads Drawing(), so it has to run after
// the vertex has been added.
void MarkFirstVertex() {
    const TLaserDrawing& d = Drawing();
    if (d.Traverse.Vertices.size() == 1 && (d.Otp == otLine || d.Otp == otArea || d.Otp == otLineText))
        MarkAt(d.Traverse.Vertices.front());
}

}

// The panel edits text only. Measurements, stations and options pass through TLaserFields and the
// global settings to the LaserDistanceMeter functions, which do the drawing.
TLaserDistanceMeterPanel::TLaserDistanceMeterPanel(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("LaserDistanceMeterDlg"));
    // The panel is not modal and stays on top, so the map can still be clicked for a station while
    // the panel is open.
    setModal(false);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    PageControl = new QTabWidget(this);
    auto* data = new QWidget;
    auto* options = new QWidget;
    PageControl->addTab(data, QString());
    PageControl->addTab(options, QString());

    ReferencePointGroup = new QGroupBox(data);
    ReferencePointLx = new QLabel(ReferencePointGroup);
    ReferencePointLy = new QLabel(ReferencePointGroup);
    ReferencePointBx = NewEdit(ReferencePointGroup, "ReferencePointBx");
    ReferencePointBy = NewEdit(ReferencePointGroup, "ReferencePointBy");
    GetPositionFromGpsBtn = NewTool(ReferencePointGroup, "GetPositionFromGpsBtn", QStringLiteral("GPS"));
    AutomaticallyUseGpsPositionCb = new QCheckBox(ReferencePointGroup);
    AutomaticallyUseGpsPositionCb->setObjectName(QStringLiteral("AutomaticallyUseGpsPositionCb"));
    auto* station = new QFormLayout(ReferencePointGroup);
    station->addRow(ReferencePointLx, ReferencePointBx);
    station->addRow(ReferencePointLy, ReferencePointBy);
    auto* gpsRow = new QHBoxLayout;
    gpsRow->addWidget(GetPositionFromGpsBtn);
    gpsRow->addWidget(AutomaticallyUseGpsPositionCb);
    station->addRow(gpsRow);

    TargetPointGroup = new QGroupBox(data);
    HorizontalDistanceL = new QLabel(TargetPointGroup);
    AzimutL = new QLabel(TargetPointGroup);
    InclinationL = new QLabel(TargetPointGroup);
    HeightDifferenceL = new QLabel(TargetPointGroup);
    HorizontalDistanceB = NewEdit(TargetPointGroup, "HorizontalDistanceB");
    AzimutB = NewEdit(TargetPointGroup, "AzimutB");
    InclinationB = NewEdit(TargetPointGroup, "InclinationB");
    HeightDifferenceB = NewEdit(TargetPointGroup, "HeightDifferenceB");
    auto* target = new QFormLayout(TargetPointGroup);
    // The unit label is created without a parent. It gets one when its row is added to the group's
    // layout, and is then deleted with the group.
    auto withUnit = [](QLineEdit* e, const QString& unit) {
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(new QLabel(unit));
        return row;
    };
    target->addRow(HorizontalDistanceL, withUnit(HorizontalDistanceB, QStringLiteral("m")));
    target->addRow(AzimutL, withUnit(AzimutB, QStringLiteral("°")));
    target->addRow(InclinationL, withUnit(InclinationB, QStringLiteral("°")));
    target->addRow(HeightDifferenceL, withUnit(HeightDifferenceB, QStringLiteral("m")));
    AddBtn = NewTool(data, "AddBtn", QStringLiteral("+"));
    FinishBtn = NewTool(data, "FinishBtn", QStringLiteral("✓"));
    auto* tools = new QHBoxLayout;
    tools->addStretch();
    tools->addWidget(AddBtn);
    tools->addWidget(FinishBtn);
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->addWidget(ReferencePointGroup);
    dataLayout->addWidget(TargetPointGroup);
    dataLayout->addLayout(tools);

    DirectionGroup = new QGroupBox(options);
    ForesightB = new QRadioButton(DirectionGroup);
    BacksightB = new QRadioButton(DirectionGroup);
    auto* direction = new QVBoxLayout(DirectionGroup);
    direction->addWidget(ForesightB);
    direction->addWidget(BacksightB);
    TraverseModeGroup = new QGroupBox(options);
    LinearTraverseB = new QRadioButton(TraverseModeGroup);
    RadialTraverseB = new QRadioButton(TraverseModeGroup);
    auto* traverse = new QVBoxLayout(TraverseModeGroup);
    traverse->addWidget(LinearTraverseB);
    traverse->addWidget(RadialTraverseB);
    AutoDrawB = new QCheckBox(options);
    AddRealWorldAngleB = new QCheckBox(options);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(DirectionGroup);
    optionsLayout->addWidget(TraverseModeGroup);
    optionsLayout->addWidget(AutoDrawB);
    optionsLayout->addWidget(AddRealWorldAngleB);
    optionsLayout->addStretch();

    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    auto* all = new QVBoxLayout(this);
    all->addWidget(PageControl);
    all->addLayout(buttons);

    // clicked comes from the user only, not from setChecked. With toggled, FormShow would call
    // UpdateOptionsClick after setting the first button and store the state of controls it has not
    // filled yet.
    for (QRadioButton* b : {ForesightB, BacksightB, LinearTraverseB, RadialTraverseB})
        QObject::connect(b, &QRadioButton::clicked, this, [this] { UpdateOptionsClick(); });
    for (QCheckBox* b : {AutomaticallyUseGpsPositionCb, AutoDrawB, AddRealWorldAngleB})
        QObject::connect(b, &QCheckBox::clicked, this, [this] { UpdateOptionsClick(); });
    // textChanged also comes from setText, so the buttons follow a distance or azimuth written by
    // the program as well as one typed by the user.
    for (QLineEdit* e : {HorizontalDistanceB, AzimutB})
        QObject::connect(e, &QLineEdit::textChanged, this, [this] { UpdateLaserEnable(); });
    // textEdited comes from typing only. A station written by SetFields therefore does not run
    // ReferencePointChange, which would take the cross off the map again.
    QObject::connect(ReferencePointBx, &QLineEdit::textEdited, this, [this] { ReferencePointChange(ReferencePointBx); });
    QObject::connect(ReferencePointBy, &QLineEdit::textEdited, this, [this] { ReferencePointChange(ReferencePointBy); });
    QObject::connect(GetPositionFromGpsBtn, &QToolButton::clicked, this, [this] { GetPositionFromGpsBtnClick(); });
    QObject::connect(AddBtn, &QToolButton::clicked, this, [this] { AddBtnClick(); });
    QObject::connect(FinishBtn, &QToolButton::clicked, this, [this] { FinishBtnClick(); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    try {
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLaserDistanceMeterDlg.FormCreate"), ExceptionText(e));
    }
}

void TLaserDistanceMeterPanel::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1326;
    SetFormFontByLanguage(this);
    setWindowTitle(s_LaserRangefinder);
    PageControl->setTabText(0, s_DataTab);
    PageControl->setTabText(1, s_OptionsTab);
    const QString colon = QStringLiteral(":");
    ReferencePointGroup->setTitle(s_ReferencePoint + colon);
    ReferencePointLx->setText(s_X + colon);
    ReferencePointLy->setText(s_Y + colon);
    AutomaticallyUseGpsPositionCb->setText(s_AutomaticallyUseGpsPosition);
    TargetPointGroup->setTitle(s_TargetPoint + colon);
    HorizontalDistanceL->setText(s_HorizontalDistance + colon);
    AzimutL->setText(s_Azimut + colon);
    InclinationL->setText(s_Inclination + colon);
    HeightDifferenceL->setText(s_HeightDifference + colon);
    DirectionGroup->setTitle(s_DirectionGroup);
    ForesightB->setText(s_ForwardSight);
    BacksightB->setText(s_RearSight);
    TraverseModeGroup->setTitle(s_TraverseMode);
    LinearTraverseB->setText(s_LinearTraverse);
    RadialTraverseB->setText(s_RadialTraverse);
    AutoDrawB->setText(s_DrawMeasuredDataAutomatically);
    AddRealWorldAngleB->setText(s_AddRealWorldAngleToAzimut);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

// Takes a copy of all six texts. The methods below share one pattern: read the fields, let a
// drawing function work on the copy, then write the copy back with SetFields.
TLaserFields TLaserDistanceMeterPanel::Fields() const {
    TLaserFields f;
    f.X = ReferencePointBx->text();
    f.Y = ReferencePointBy->text();
    f.Distance = HorizontalDistanceB->text();
    f.Azimut = AzimutB->text();
    f.Inclination = InclinationB->text();
    f.HeightDifference = HeightDifferenceB->text();
    return f;
}

// All six fields are overwritten, so a caller that changes only some of them has to start from
// Fields(). The final call is needed when neither distance nor azimuth changes, because then no
// textChanged updates the buttons.
void TLaserDistanceMeterPanel::SetFields(const TLaserFields& f) {
    ReferencePointBx->setText(f.X);
    ReferencePointBy->setText(f.Y);
    HorizontalDistanceB->setText(f.Distance);
    AzimutB->setText(f.Azimut);
    InclinationB->setText(f.Inclination);
    HeightDifferenceB->setText(f.HeightDifference);
    UpdateLaserEnable();
}

// Station and measurement start empty at each showing, while the options come from the settings.
void TLaserDistanceMeterPanel::FormShow() {
    try {
        SetFields(TLaserFields());
        // Without real-world coordinates the station is on paper: no GPS station.
        if (LaserDistMeterAutomaticallyUseGpsPosition && !CurrentScaleCs().IsRealWorldCord)
            LaserDistMeterAutomaticallyUseGpsPosition = false;
        AutomaticallyUseGpsPositionCb->setChecked(LaserDistMeterAutomaticallyUseGpsPosition);
        // Setting 0 is foresight and any other value backsight. Qt does not let the checked button
        // of such a group be unchecked directly: going from 0 to 1, the first line has no effect,
        // and checking BacksightB in the second releases ForesightB.
        ForesightB->setChecked(LaserDistanceMeterDirectionMode == 0);
        BacksightB->setChecked(LaserDistanceMeterDirectionMode != 0);
        LinearTraverseB->setChecked(LaserDistanceMeterTraverseMode == 0);
        RadialTraverseB->setChecked(LaserDistanceMeterTraverseMode != 0);
        AutoDrawB->setChecked(LaserDistanceMeterAutoDraw);
        AddRealWorldAngleB->setChecked(LaserDistMeterAddRealWorldAngle);
        UpdateLaserEnable();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLaserRangefinderDlg.FormShow"), ExceptionText(e));
    }
}

// The method of the same name in the namespace enters the reading into the copy. SetFields must
// come before AddBtnClick, because AddBtnClick reads the edits again and would otherwise add the
// previous values.
void TLaserDistanceMeterPanel::ShowMeasurement(const TLaserDistanceMeter& d) {
    TLaserFields f = Fields();
    LaserDistanceMeter::ShowMeasurement(d, f);
    SetFields(f);
    if (LaserDistanceMeterAutoDraw)
        AddBtnClick();
}

// The test on the panel text protects the use of GpsPoint: without a position shown, the station
// stays as it is.
void TLaserDistanceMeterPanel::GetPositionFromGpsBtnClick() {
    if (!GpsPositionShown())
        return;
    TLaserFields f = Fields();
    WriteStation(GpsRealTime::RealTimeData().GpsPoint, f);
    SetFields(f);
}

// The cross goes before Add changes the drawing. MarkFirstVertex then decides from the new vertex
// count, so after the first vertex of a line the cross is back and after the second it stays off.
// SetFields comes last and shows what Add left in the copy.
void TLaserDistanceMeterPanel::AddBtnClick() {
    TLaserFields f = Fields();
    Unmark();
    Add(f);
    MarkFirstVertex();
    SetFields(f);
}

// The measurement is cleared from the copy only after Finish has used it. The focus then goes back
// to the map window, because the click had moved it to the panel.
void TLaserDistanceMeterPanel::FinishBtnClick() {
    TLaserFields f = Fields();
    Unmark();
    Finish(f);
    f.ClearMeasurement();
    SetFields(f);
    ClearTempHintOnStatusBar();
    Work::FocusActiveWorkWindow();
}

// The panel is only hidden: the object stays and so does ActTool, so the tool remains active. The
// hooks for measurements and GPS positions test isVisible and pass a hidden panel by.
void TLaserDistanceMeterPanel::CloseBtnClick() {
    UpdateOptionsClick();
    ClearTempHintOnStatusBar();
    hide();
}

// One handler serves all option controls and copies every one of them, whichever was clicked. The
// settings must be written before UpdateLaserEnable, which reads them.
void TLaserDistanceMeterPanel::UpdateOptionsClick() {
    LaserDistanceMeterDirectionMode = ForesightB->isChecked() ? 0 : 1;
    LaserDistanceMeterTraverseMode = LinearTraverseB->isChecked() ? 0 : 1;
    LaserDistanceMeterAutoDraw = AutoDrawB->isChecked();
    LaserDistMeterAddRealWorldAngle = AddRealWorldAngleB->isChecked();
    LaserDistMeterAutomaticallyUseGpsPosition = AutomaticallyUseGpsPositionCb->isChecked();
    UpdateLaserEnable();
}

// Works out all enabled states anew from the settings, the fields and the drawing, so it may be
// called at any time. It has to be called after a change to the drawing that touches no field.
void TLaserDistanceMeterPanel::UpdateLaserEnable() {
    AutomaticallyUseGpsPositionCb->setEnabled(CurrentScaleCs().IsRealWorldCord);
    // While GPS supplies the station, the user can neither type it, fetch it by button nor choose
    // the traverse mode.
    const bool gps = AutomaticGpsStation();
    for (QWidget* w : std::initializer_list<QWidget*>{ReferencePointLx, ReferencePointLy, ReferencePointBx, ReferencePointBy})
        w->setEnabled(!gps);
    TraverseModeGroup->setEnabled(!gps);
    GetPositionFromGpsBtn->setEnabled(RealTime && !gps && GpsPositionShown());
    const bool measured = Fields().HasMeasurement();
    AddBtn->setEnabled(measured);
    // A point has nothing to finish. That holds if the drawing already is a point, or if none has
    // begun (LaserState 0) and the active symbol is a point symbol. The pointers are tested in
    // turn because there may be no map, symbol set or active symbol.
    const bool point = Drawing().Otp == otPoint ||
                       (CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->ActSym &&
                        CurrentKmd->Symbols->ActSym->Otp == otPoint && Drawing().Traverse.LaserState == 0);
    // With automatic drawing, an object under way can be finished even when the fields hold no
    // measurement, since its readings were added as they arrived. With that option off, a
    // measurement in the fields is required.
    FinishBtn->setEnabled(!point && (measured || (LaserDistanceMeterAutoDraw && Drawing().Traverse.LaserState != 0)));
}

// Typing moves the station away from the marked place, so the cross goes at the first edit. A text
// that FieldValue rejects is emptied as a whole, not cut back to its last valid form. clear()
// sends no textEdited, so this method is not entered again.
void TLaserDistanceMeterPanel::ReferencePointChange(QLineEdit* edit) {
    try {
        double v = 0;
        if (AutomaticGpsStation())
            return;
        Unmark();
        if (!FieldValue(edit->text(), v))
            edit->clear();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrLaserRangefinderReferencePointChange"), ExceptionText(e));
    }
}

TLaserDistanceMeterPanel& LaserDistanceMeterPanel() { return MessageDialogs::Instance<TLaserDistanceMeterPanel>(); }

namespace {

void DrLaserDistanceInit() {
    // Leaving here keeps ActTool unchanged, so a later DrLaserDistanceClose finds another number
    // and does nothing.
    if (!IsFunctionEnabled())
        return;
    ActTool = ToolNumber;
    // The drawing is reset before StartObject, so nothing of an earlier object is carried into the
    // new one.
    Drawing() = TLaserDrawing();
    StartObject();
    LaserDistanceMeterPanel().show();
    // show() does nothing on a panel that is already visible, so FormShow cannot be relied on to
    // match the buttons to the new drawing.
    LaserDistanceMeterPanel().UpdateLaserEnable();
    Work::WorkCursor(54);
}

// Typing is ended and the cross removed before Close deals with the object. The panel's fields are
// passed on if there is a panel; otherwise an empty set stands in, so the object is closed even
// without one.
void DrLaserDistanceClose() {
    if (ActTool != ToolNumber)
        return;
    if (WrTextActive)
        WrText::WrTextClose();
    Unmark();
    ActTool = 0;
    if (PanelExists()) {
        TLaserDistanceMeterPanel& p = LaserDistanceMeterPanel();
        TLaserFields f = p.Fields();
        Close(f);
        p.SetFields(f);
    } else {
        TLaserFields f;
        Close(f);
    }
    Work::WorkCursor(0);
}

// A click sets the station while no object is under measurement. While the
// text just stored is typed, a click on it places the caret, and a click
// beside it ends the typing first.
void DrLaserDistanceLDown() {
    if (WrTextActive) {
        // The test decides between placing the caret and ending the typing. In the second case the
        // click is not used up: it goes on and may set a station.
        if (Check::CheckArea(CursorPosMap, LMain)) {
            WrText::WrTextLdown();
            return;
        }
        WrText::WrTextClose();
    }
    if (Drawing().Traverse.LaserState != 0 || !PanelExists())
        return;
    // Comes before the GPS test, so a click prepares the new object even when GPS supplies the
    // station and the clicked place is ignored.
    StartObject();
    if (AutomaticGpsStation())
        return;
    TLaserDistanceMeterPanel& p = LaserDistanceMeterPanel();
    TLaserFields f = p.Fields();
    // Both coordinates are masked once, and the same point then goes to the fields and to the
    // cross, so the two agree.
    const TPoint station{CursorPosMap.x & CoordinateMask, CursorPosMap.y & CoordinateMask};
    WriteStation(station, f);
    p.SetFields(f);
    MarkAt(station);
}

// While text is typed every character belongs to it, backspace (8) included. Otherwise backspace
// takes back the last vertex and other keys are ignored.
void DrLaserDistanceChar(uint16_t ch) {
    try {
        if (WrTextActive) {
            WrText::WrTextAddChar(ch);
            return;
        }
        if (ch == 8)
            DropLastVertex();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LaserRangeFinder.DrLaserDistanceChar"), ExceptionText(e));
    }
}

}

void InstallLaserDistanceMeterDlg() {
    Work::TTool& t = Work::Tools()[ToolNumber];
    // The old entry is kept for uninstalling. Installing twice in a row would save this tool's own
    // handlers here, and the former ones could not be put back.
    SavedTool = t;
    t.Init = [](int32_t, bool) { DrLaserDistanceInit(); };
    t.Close = DrLaserDistanceClose;
    t.LDown = DrLaserDistanceLDown;
    // The cursor is set on each move, because over the text being typed it is a different one and
    // has to change back when the pointer leaves it.
    t.Move1 = [] {
        if (WrTextActive && Check::CheckArea(CursorPosMap, LMain)) {
            Work::WorkCursor(41);
            WrText::WrTextMove1();
        } else {
            Work::WorkCursor(54);
        }
    };
    t.Move2 = [] {
        if (WrTextActive && Check::CheckArea(CursorPosMap, LMain))
            WrText::WrTextMove2();
    };
    // Unlike the moves, the release is passed on wherever the pointer is, so a press that began on
    // the text also gets its end when the button is let go beside it.
    t.LUp = [] {
        if (WrTextActive)
            WrText::WrTextLUp();
    };
    t.Char = DrLaserDistanceChar;
    // Showing may bring the panel into being, but hiding leaves a panel that does not exist alone.
    TLaserDistanceMeterDlg::SetVisibleHook = [](bool visible) {
        if (visible)
            LaserDistanceMeterPanel().show();
        else if (PanelExists())
            LaserDistanceMeterPanel().hide();
    };
    // A reading that arrives while the panel is hidden or absent is not entered here, so automatic
    // drawing does not run from a closed panel.
    LaserHooks().Panel = [](const TLaserDistanceMeter& d) {
        if (PanelExists() && LaserDistanceMeterPanel().isVisible())
            LaserDistanceMeterPanel().ShowMeasurement(d);
    };
    // acXOutside leads to the X field and any other value to Y. The field is selected and focused
    // after the message, so the user can type the correction at once.
    DrawHooks().AreaError = [](TAreaCheck c) {
        ErrorMessage(c == acXOutside ? s_HorPosOutside : s_VerPosOutside, QString(), 0);
        if (!PanelExists())
            return;
        QLineEdit* e = c == acXOutside ? LaserDistanceMeterPanel().ReferencePointBx : LaserDistanceMeterPanel().ReferencePointBy;
        e->selectAll();
        e->setFocus();
    };
    // Each GPS fix is the station while it follows the receiver.
    GpsRealTime::Hooks().LaserReference = [](double e, double n) {
        if (!PanelExists() || !LaserDistanceMeterPanel().isVisible())
            return;
        // Only X and Y are replaced, with two decimals. The other fields are read and written
        // back, so a measurement being entered survives each new position.
        TLaserFields f = LaserDistanceMeterPanel().Fields();
        f.X = FieldText(e, 2);
        f.Y = FieldText(n, 2);
        LaserDistanceMeterPanel().SetFields(f);
    };
    // The rangefinder the user connected is opened again with each map.
    Files::FilesHooks().MapOpened = [] {
        // Both conditions count: a rangefinder that is not set as connected is left alone, and a
        // port already open is not opened a second time when another map is loaded.
        if (LaserDistanceMeterConnected && !GpsComPort().IsLaserComPortOpen())
            GpsComPort().OpenLaserComPort();
    };
    DrawHooks().Hint = [](const QString& text) { TempHintOnStatusBar(text); };
    DrawHooks().RedrawView = [] { View::RedrawScreen(); };
    DrawHooks().StartTyping = [] { WrText::WrTextInit(); };
}

// The tool entry is restored from the saved copy. In the hook sets of the GPS reading, the files
// and the laser only the member set here is emptied, while DrawHooks is reset as a whole.
void UninstallLaserDistanceMeterDlg() {
    Work::Tools()[ToolNumber] = SavedTool;
    TLaserDistanceMeterDlg::SetVisibleHook = nullptr;
    LaserHooks().Panel = nullptr;
    GpsRealTime::Hooks().LaserReference = nullptr;
    Files::FilesHooks().MapOpened = nullptr;
    DrawHooks() = TLaserDrawHooks();
}
