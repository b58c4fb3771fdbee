// The main window's toolbars: buttons and pictures, the numeric toolbar, sizes by
// pixel density, floating toolbars and their saved places.
#include "app/MainFm.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>
#include <QMouseEvent>
#include <QMenu>
#include <QActionGroup>
#include <QPointer>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QWidgetAction>
#include <QToolButton>

#include "shell/Commands.h"
#include "app/FileCommands.h"
#include "shell/Cursors.h"
#include "shell/MainMenuTable.h"
#include "shell/RegistryZelk.h"
#include "shell/ShortCut.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "app/Style.h"
#include "shell/Toolbar.h"
#include "app/ui/ToolbarCustomizeDlg.h"
#include "course/ui/CsBoxDlg.h"
#include "platform/ui/PlatformDocking.h"
#include "document/Kmd.h"
#include "forms/DpiSys.h"
#include "forms/Icons.h"
#include "platform/PlatformRegistry.h"
#include "render/GraphSys.h"
#include "tools/DrNumeric.h"
#include "tools/MarkPens.h"
#include "sketch/SketchLayer.h"
#include "sketch/ui/SketchToolbarBoxes.h"
#include "window/DraftSlider.h"
#include "window/Work.h"
#include "app/MainFmParts.h"

using MainFmParts::Report;

namespace {

// Declared ahead of its definition because ButtonIcon, which comes first, asks it whether a button
// has a caption.
QString ButtonCaption(const QString& n);

// One toolbar as BuildToolbars will create it. Name becomes the object name, the key in Bars and
// the name under which Qt's saved state finds the bar again, so changing it loses the saved place.
// The order of Buttons is the order on the bar.
struct TBarSpec {
    const char* Name;
    Qt::ToolBarArea Area;
    std::vector<QString> Buttons;
};

std::vector<QString> Names(std::initializer_list<const char*> list) {
    std::vector<QString> v;
    for (const char* n : list)
        v.push_back(QString::fromLatin1(n));
    return v;
}

// Builds the table that BuildToolbars walks through. The entries' order counts twice: the bars are
// added to the window in it, and the generated buttons below are appended by index, 5 for the
// mobile toolbar and 6 for the keypad. A toolbar inserted before these two needs both indexes
// moved.
std::vector<TBarSpec> BarSpecs() {
    std::vector<TBarSpec> bars = {
        {"Zelk2018StandardToolBar", Qt::TopToolBarArea,
         Names({"NewBtn", "OpenBtn", "SaveBtn", "PrintBtn", "UndoBtn", "RedoBtn", "SymbolStatusManagerBtn",
                "BackgroundMapManagerBtn", "OpenGoogleStreetViewBtn"})},
        {"Zelk2018ViewToolbar", Qt::TopToolBarArea,
         Names({"FindBtn", "PanBtn", "PanLockedBtn", "ShowScreenGridBtn", "ZoomEntireBtn", "ZoomOutPrevBtn",
                "ZoomOutBtn", "ZoomInLockedBtn", "ZoomInBtn", "ZoomPreviousBtn", "ZoomNextBtn", "ShowRulersBtn",
                "ZoomtoSelectedObjectsBtn", "ShowRulerGuidesBtn", "DraftSliderB"})},
        {"Zelk2018EditAndDrawingToolbar", Qt::TopToolBarArea,
         Names({"DirectionBtn", "RemovePtBtn", "DashPtBtn", "CornerPtBtn", "NormalPtBtn", "EditPointBtn",
                "EditObjBtn", "MoveParallelBtn", "CutLineBtn", "CutAreaBtn", "CutHoleBtn", "RotateBtn", "CurveBtn",
                "EllipseBtn", "CircleBtn", "RectlineBtn", "RectangularBtn", "StraightBtn", "FreehandBtn",
                "NumericBtn", "DrMultipleBtn", "ReshapeBtn", "DrStairwayBtn", "SelectObjectsByLassoBtn",
                "DrLaserDistanceBtn", "DrFillBoundedAreaBtn", "AdvToolBarSeparatorCs", "CsComposeCourseBtn",
                "CsAddStartBtn", "CsAddControlBtn", "CsAddFinishBtn", "CsAddCourseTitleBtn",
                "CsAddOutOfBoundsAreaBtn", "CsAddMapIssuePointBtn", "CsAddMarkedRouteBtn",
                "CsAddControlDescriptionBtn", "CsAddFirstAidBtn", "CsAddForbiddenRouteBtn",
                "CsAddOutOfBoundsBoundaryBtn", "CsAddRefreshmentPointBtn", "CsAddCrossingPointBtn",
                "SketchModeBtn"})},
        {"Zelk2018EditFunctionsToolbar", Qt::TopToolBarArea,
         Names({"AlignHorizontalBtn", "AlignHorizontalCenteredBtn", "AlignVerticalBtn", "DistributeHorizontalBtn",
                "DistributeVerticalBtn", "AutoJoinBtn", "SnappingBtn", "ChangeSymbolCorrespondingSymbolBtn",
                "ChangeSymbolSelectedObjectsBtn", "DeleteBtn", "DuplicateBtn", "FillBtn", "JoinBtn", "MeasureBtn",
                "MergeBtn", "ReverseBtn", "RotateByAngleBtn", "ToCurveBtn", "ToGraphicsBtn", "ToPolylineBtn",
                "SmoothBtn", "InterpolateObjectsBtn", "InformationBtn", "SelectLineTextObjectswithtooShortaLineBtn",
                "SelectSelfIntersectedObjectsBtn", "SelectDuplicateObjectsBtn", "MoveParallelwithDistanceBtn",
                "CropObjectsBtn", "GeneralizeBuildingsBtn"})},
        {"Zelk2018NumericToolbar", Qt::TopToolBarArea,
         Names({"NumPosBtn", "NumVectorBtn", "NumXL", "NumEastingB", "NumYL", "NumNorthingB", "NumMMBtn",
                "NumMBtn", "NumLenL", "NumLenB", "NumWidthL", "NumWidthB", "NumHeightL", "NumHeightB", "NumAngleL",
                "NumAngleB", "NumCCWBtn", "NumCWBtn", "NumEntireBtn", "NumNextBtn", "NumFinishBtn"})},
        {"Zelk2018MobileToolbar", Qt::LeftToolBarArea,
         Names({"MobileShiftBtn", "MobileCtrlBtn", "MobileAltBtn", "MobileTabBtn", "MobileBackspaceBtn",
                "MobileEnterBtn", "MobileArrowUpBtn", "MobileArrowDownBtn", "MobileArrowLeftBtn",
                "MobileArrowRightBtn"})},
        {"Zelk2018NumericKeypadToolbar", Qt::BottomToolBarArea, {}},
        {"ZELK2018SketchLayerToolbar", Qt::BottomToolBarArea,
         Names({"SketchPenBtn", "SketchEraserBtn", "SketchNoToolBtn", "SketchHideShowBtn",
                "SketchSaveAsImageAndLoadAsBackgroundMapBtn", "SketchAutoDetectByPatternBtn", "SketchColorB",
                "SketchCurrentColorB", "SketchPenWidthB"})},
    };
    // Appends eleven buttons, MobileF2Btn to MobileF12Btn, after the arrow keys.
    // ConnectMobileToolbar forms the same names over the same range, so both loops must change
    // together.
    for (int i = 2; i <= 12; ++i)
        bars[5].Buttons.push_back(QStringLiteral("MobileF%1Btn").arg(i));
    // The digits come first, then the point and the minus. ConnectNumericToolbar and the Tag loop
    // in BuildToolbars form these names again.
    for (int i = 0; i <= 9; ++i)
        bars[6].Buttons.push_back(QStringLiteral("NumKeypad%1Btn").arg(i));
    bars[6].Buttons.push_back(QStringLiteral("NumKeypadPointBtn"));
    bars[6].Buttons.push_back(QStringLiteral("NumKeypadMinusBtn"));
    return bars;
}

// Buttons that stay down until clicked again.
bool IsCheckButton(const QString& n) {
    // Names must match exactly, including case. The list isn't the full set of checkable buttons:
    // BuildToolbars also makes the whole edit and drawing toolbar and the numeric toolbar's pairs
    // checkable by way of their groups.
    static const QStringList names = {
        QStringLiteral("ShowScreenGridBtn"), QStringLiteral("AutoJoinBtn"), QStringLiteral("SnappingBtn"),
        QStringLiteral("PanBtn"), QStringLiteral("PanLockedBtn"), QStringLiteral("ZoomInBtn"),
        QStringLiteral("ZoomInLockedBtn"), QStringLiteral("ShowRulersBtn"), QStringLiteral("ShowRulerGuidesBtn"),
        QStringLiteral("MobileShiftBtn"), QStringLiteral("MobileCtrlBtn"), QStringLiteral("MobileAltBtn"),
        QStringLiteral("MobileTabBtn"), QStringLiteral("SketchHideShowBtn"),
        QStringLiteral("SketchAutoDetectByPatternBtn"), QStringLiteral("SketchPenBtn"),
        QStringLiteral("SketchEraserBtn"), QStringLiteral("SketchNoToolBtn")};
    return names.contains(n);
}

// Buttons with a caption (key caps, units) show no picture.
QIcon ButtonIcon(const QString& name) {
    // The caption decides, so giving a button a caption in ButtonCaption is enough to take its
    // picture away.
    if (!ButtonCaption(name).isEmpty())
        return QIcon();
    return Icons::ButtonPicture(name);
}

// The labels of the buttons that show a caption instead of a picture: key
// caps of the mobile toolbar and the keypad, units and steps of the numeric toolbar.
QString ButtonCaption(const QString& n) {
    // Fixed captions are looked up first; the numbered keys follow by pattern. An empty result
    // means that the button shows a picture, which ButtonIcon and BuildToolbars both rely on.
    static const std::map<QString, QString> captions = {
        {QStringLiteral("MobileShiftBtn"), QStringLiteral("\u21E7")},
        {QStringLiteral("MobileCtrlBtn"), QStringLiteral("Ctrl")},
        {QStringLiteral("MobileAltBtn"), QStringLiteral("Alt")},
        {QStringLiteral("MobileTabBtn"), QStringLiteral("\u21E5")},
        {QStringLiteral("MobileBackspaceBtn"), QStringLiteral("\u232B")},
        {QStringLiteral("MobileEnterBtn"), QStringLiteral("\u23CE")},
        {QStringLiteral("MobileArrowUpBtn"), QStringLiteral("\u2191")},
        {QStringLiteral("MobileArrowDownBtn"), QStringLiteral("\u2193")},
        {QStringLiteral("MobileArrowLeftBtn"), QStringLiteral("\u2190")},
        {QStringLiteral("MobileArrowRightBtn"), QStringLiteral("\u2192")},
        {QStringLiteral("NumMMBtn"), QStringLiteral("mm")},
        {QStringLiteral("NumMBtn"), QStringLiteral("m")},
        {QStringLiteral("NumCCWBtn"), QStringLiteral("\u21BA")},
        {QStringLiteral("NumCWBtn"), QStringLiteral("\u21BB")},
        {QStringLiteral("NumKeypadPointBtn"), QStringLiteral(".")},
        {QStringLiteral("NumKeypadMinusBtn"), QStringLiteral("-")},
    };
    if (auto it = captions.find(n); it != captions.end())
        return it->second;
    // The number inside the name is the caption: MobileF10Btn gives "F10" and NumKeypad7Btn gives
    // "7". The anchors keep longer names that merely contain such a part from matching.
    static const QRegularExpression fkey(QStringLiteral("^MobileF(\\d+)Btn$"));
    static const QRegularExpression digit(QStringLiteral("^NumKeypad(\\d)Btn$"));
    if (auto m = fkey.match(n); m.hasMatch())
        return QLatin1Char('F') + m.captured(1);
    if (auto m = digit.match(n); m.hasMatch())
        return m.captured(1);
    return QString();
}

// Takes the density as an argument instead of reading it from the main window, so that a floating
// toolbar can be scaled for the screen it is on.
int MulDiv(int n, int ppi) { return TDpiAware::ScalePixels(n, ppi); }

}  // namespace

// Sets the pictures again on actions that already exist. ButtonAction gives each button its first
// picture, so this is for a later change of the pictures' look.
void TMainFm::LoadPictures() {
    DpiSysDlg().LoadPictures();   // the shared collections follow the style's ink too
    // Left out are separators, buttons that show a caption, and widget actions, which stand for
    // labels, number fields and paint boxes and have no picture to show.
    for (auto& [name, a] : Buttons)
        if (!a->isSeparator() && !a->property("HasCaption").toBool() && !qobject_cast<QWidgetAction*>(a))
            a->setIcon(ButtonIcon(name));
    // Rows of level 0 get no picture, and rows without an action are passed over.
    for (const MainMenu::TMenuRow& r : MainMenu::Rows())
        if (QAction* a = Action(QString::fromLatin1(r.Item)); a && r.Level > 0)
            a->setIcon(Icons::MenuPicture(a->objectName(), QString::fromLatin1(r.Button)));
    // The work popup menu may not exist yet, in which case there is nothing to refresh.
    if (WorkPopUp)
        for (QAction* a : WorkPopUp->actions())
            a->setIcon(Icons::MenuPicture(a->objectName(), Icons::WorkPopUpButton(a->objectName())));
}

// Makes the action for an ordinary button and enters it in Buttons, where LoadPictures and the
// later steps of BuildToolbars find it. The name serves as the text until BuildToolbars puts a
// caption in its place. The main window is the parent and so owns the action.
QAction* TMainFm::ButtonAction(const QString& name) {
    auto* a = new QAction(ButtonIcon(name), name, this);
    a->setObjectName(name);
    Buttons[name] = a;
    return a;
}

// Creates the bars and their buttons from BarSpecs, then sets up what needs them all to exist: the
// numeric pairs, the keypad tags, the hidden bars, the row breaks and the context menus. The
// Connect methods and LoadToolbarPositions look bars and buttons up by name, so they have to run
// after it.
void TMainFm::BuildToolbars() {
    WorkModeGroup = new QActionGroup(this);
    // At most one work mode button is down, and clicking the one that is down may release it,
    // leaving none. The sketch group below keeps Qt's default, where a checked button can't be
    // released by clicking it.
    WorkModeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    auto* sketchGroup = new QActionGroup(this);
    for (const TBarSpec& barDef : BarSpecs()) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QString::fromLatin1(barDef.Name));
        bar->setIconSize(QSize(20, 20));
        addToolBar(barDef.Area, bar);
        Bars[bar->objectName()] = bar;
        // Docked, undocked or turned: the buttons take the size of their new place.
        connect(bar, &QToolBar::topLevelChanged, this, [this, bar] { UpdateToolbarControlsByDpiAndState(bar); });
        connect(bar, &QToolBar::orientationChanged, this, [this, bar] { UpdateToolbarControlsByDpiAndState(bar); });
        const bool workModeBar = bar->objectName() == QLatin1String("Zelk2018EditAndDrawingToolbar");
        for (const QString& n : barDef.Buttons) {
            // The kinds of entry are tested from special to general, each branch ending with
            // continue. What gets past them all is an ordinary button.
            if (n == QLatin1String("AdvToolBarSeparatorCs")) {
                QAction* sep = bar->addSeparator();
                // The separator gets a name and an entry in Buttons so that its visibility can be
                // set like that of a button.
                sep->setObjectName(n);
                Buttons[n] = sep;
                continue;
            }
            // Create is asked about each name, and a null result means that the name isn't one of
            // its boxes. This has to come before the suffix test further down, as the boxes' names
            // end in B too.
            if (TSketchPaintBox* box = SketchToolbarBoxes::Create(n, bar)) {
                box->setObjectName(n);
                QAction* a = bar->addWidget(box);
                a->setObjectName(n);
                a->setProperty("PaintBox", true);
                Buttons[n] = a;
                continue;
            }
            if (n == QLatin1String("DraftSliderB")) {
                DraftSliderB = DraftSlider::CreatePaintBox(bar);
                QAction* a = bar->addWidget(DraftSliderB);
                a->setObjectName(n);
                // Visibility is set on the action, not on the widget: a toolbar shows or hides an
                // embedded widget by its action. ApplyToolbarState later switches the slider the
                // same way.
                a->setVisible(false);
                Buttons[n] = a;
                continue;
            }
            // The last letter tells the kind: NumLenL is a label and NumLenB its number field,
            // while NumMMBtn ends in n and goes on as a button. A new button whose name ends in a
            // capital L would become a label here.
            const bool label = n.endsWith(QLatin1Char('L'));
            const bool edit = n.startsWith(QLatin1String("Num")) && n.endsWith(QLatin1Char('B'));
            if (label || edit) {   // a label or a number field of the numeric toolbar
                QWidget* w = label ? static_cast<QWidget*>(new QLabel(bar)) : new QLineEdit(bar);
                w->setObjectName(n);
                if (edit)
                    w->setFixedWidth(70);
                // The widget and its action carry the same name. ConnectNumericToolbar finds the
                // field by it as a child widget, and ApplyToolbarState reaches the action by it
                // through Action.
                QAction* a = bar->addWidget(w);
                a->setObjectName(n);
                Buttons[n] = a;
                continue;
            }
            QAction* a = ButtonAction(n);
            bar->addAction(a);
            const QString caption = ButtonCaption(n);
            if (!caption.isEmpty()) {
                a->setText(caption);
                // This mark is read later by LoadPictures, which then sets no picture, and by
                // UpdateToolbarControlsByDpiAndState, which picks the width from it.
                a->setProperty("HasCaption", true);
                // The toolbar creates the tool button itself when the action is added, so it can
                // be asked for only after addAction.
                if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
            }
            // Hovering a button makes its topic the one F1 opens; the sketch
            // toolbar's colour and width boxes are no buttons and leave it, the
            // keypad has its own topic.
            if (!n.endsWith(QLatin1Char('B')) && !n.startsWith(QLatin1String("NumKeypad")))
                connect(a, &QAction::hovered, this, [this, a] { MainHelpContext = MenuText::HelpContext(a); });
            // The branches exclude each other in this order. The three sketch tools also stand in
            // IsCheckButton, but are caught before it so that they join their group.
            if (workModeBar) {
                a->setCheckable(true);
                WorkModeGroup->addAction(a);
            } else if (n == QLatin1String("SketchPenBtn") || n == QLatin1String("SketchEraserBtn") ||
                       n == QLatin1String("SketchNoToolBtn")) {
                a->setCheckable(true);
                sketchGroup->addAction(a);
            } else if (IsCheckButton(n)) {
                a->setCheckable(true);
            }
        }
    }
    // The numeric toolbar's unit, angle sense and entry mode: one of each pair is down.
    for (const auto& [first, second] : {std::pair{"NumMMBtn", "NumMBtn"}, std::pair{"NumCCWBtn", "NumCWBtn"},
                                        std::pair{"NumPosBtn", "NumVectorBtn"}}) {
        // A group for each pair, exclusive by default, so one of the two stays down after the
        // first is checked below. The start is therefore mm, the NumCCWBtn sense and the NumPosBtn
        // entry mode.
        auto* group = new QActionGroup(this);
        for (const char* n : {first, second}) {
            QAction* a = Buttons[QString::fromLatin1(n)];
            a->setCheckable(true);
            group->addAction(a);
        }
        Buttons[QString::fromLatin1(first)]->setChecked(true);
    }
    // The keypad buttons carry the character they type.
    for (int i = 0; i <= 9; ++i)
        Buttons[QStringLiteral("NumKeypad%1Btn").arg(i)]->setProperty("Tag", 48 + i);
    // Like the digits above, these are character codes: 7 has 48 + 7 = 55, the point 46 and the
    // minus 45. The keypad handlers read Tag when clicked and pass it on.
    Buttons[QStringLiteral("NumKeypadPointBtn")]->setProperty("Tag", 46);
    Buttons[QStringLiteral("NumKeypadMinusBtn")]->setProperty("Tag", 45);
    // The numeric, keypad, mobile and sketch toolbars show when their tool or setting asks.
    for (const char* n : {"Zelk2018NumericToolbar", "Zelk2018MobileToolbar", "Zelk2018NumericKeypadToolbar",
                          "ZELK2018SketchLayerToolbar"})
        Bars[QString::fromLatin1(n)]->setVisible(false);
    // A break is inserted before the named bar, so the edit and drawing toolbar starts a new row.
    insertToolBarBreak(Bars[QStringLiteral("Zelk2018EditAndDrawingToolbar")]);
    // The numeric toolbar's fields need a row of their own.
    insertToolBarBreak(Bars[QStringLiteral("Zelk2018NumericToolbar")]);
    // Qt's toolbars have no option button: their context menu offers the choice of buttons.
    for (const auto& [n, bar] : Bars) {
        // With this policy Qt emits customContextMenuRequested for the bar, and the main window's
        // own popup menu doesn't open by itself. ToolbarContextMenu takes that menu over as its
        // base.
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        // The copy in the capture gives the lambda a pointer of its own, as the loop variable is
        // gone by the time the signal arrives.
        connect(bar, &QWidget::customContextMenuRequested, this, [this, bar = bar](const QPoint& at) {
            QMenu* menu = ToolbarContextMenu(bar);
            // popup returns at once while the menu is still open, so the menu can't be deleted
            // here; it deletes itself on closing.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(bar->mapToGlobal(at));
        });
    }
}

// Gives the number under which ToolbarCustomizeDlg knows a bar, counted from 1 in this list's own
// order, which differs from that of BarSpecs: the view toolbar is second there but 4 here. A null
// bar or one not listed gives 0, which ToolbarContextMenu reads as "no Customize item".
int TMainFm::CustomizeToolbarNumber(const QToolBar* bar) {
    static const char* const numbered[] = {"Zelk2018StandardToolBar", "Zelk2018EditAndDrawingToolbar",
                                           "Zelk2018EditFunctionsToolbar", "Zelk2018ViewToolbar",
                                           "Zelk2018MobileToolbar", "Zelk2018NumericKeypadToolbar"};
    // The bound is the length of the list above and has to grow with it.
    for (int i = 0; i < 6; ++i)
        if (bar && bar->objectName() == QLatin1String(numbered[i]))
            return i + 1;
    return 0;
}

// Returns a new menu at each call; the caller has to see to its deletion, as BuildToolbars does
// with WA_DeleteOnClose.
QMenu* TMainFm::ToolbarContextMenu(QToolBar* bar) {
    // Qt's list of toolbars and dock panels to show or hide. It is null when there is nothing to
    // list, hence the empty menu instead.
    QMenu* menu = createPopupMenu();
    if (!menu)
        menu = new QMenu(this);
    // The numeric and sketch toolbars have no choice of buttons.
    if (const int number = CustomizeToolbarNumber(bar)) {
        menu->addSeparator();
        QAction* customize = menu->addAction(s_Customize + QStringLiteral("..."));
        customize->setObjectName(QStringLiteral("ToolbarCustomize"));
        // The command's name is made from the bar's, such as
        // TMainFm.Zelk2018ViewToolbarOptionClick. It and the number are captured by value because
        // the item is triggered after this method has returned.
        const QString where = QStringLiteral("TMainFm.") + bar->objectName() + QStringLiteral("OptionClick");
        connect(customize, &QAction::triggered, this, [number, where] {
            Commands::RunCommand(where, [number] { ToolbarCustomizeDlg().Command(number); });
        });
    }
    return menu;
}

// Fills Handlers for the numeric toolbar and the keypad and links the number fields. BuildToolbars
// must have run: fields not found are passed over, but the numeric toolbar itself is used without
// a test.
void TMainFm::ConnectNumericToolbar() {
    // The number fields take Cut, Copy and Paste for themselves while they
    // edit (the application's event filter sees them enter and leave).
    for (const char* n : {"NumAngleB", "NumHeightB", "NumWidthB", "NumLenB", "NumNorthingB", "NumEastingB"})
        if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(n))) {
            // string_view compares the characters; comparing the plain pointers would test
            // addresses. Of the six fields, these two alone report each change of their text.
            if (n == std::string_view("NumNorthingB") || n == std::string_view("NumEastingB"))
                connect(edit, &QLineEdit::textChanged, this, [] {
                    // textChanged also fires when the program itself sets the text, so changes
                    // made while a command is busy are not taken for typing.
                    if (!Main::IsBusy())
                        DrNumeric::DrNumericPositionChange();
                });
        }
    // Wraps a plain function as a handler that goes through Commands::RunView when the button is
    // clicked, not when it is connected.
    auto view = [](void (*action)()) { return [action] { Commands::RunView(action); }; };
    // These two switch the fields while a command may run; they wait their turn like the others.
    Handlers[QStringLiteral("NumVectorBtn")] = view(&DrNumeric::UpdateNumericToolbar);
    Handlers[QStringLiteral("NumPosBtn")] = view(&DrNumeric::UpdateNumericToolbar);
    // The unit and the angle sense are the buttons' own state (their group
    // keeps one of each pair down); the fields follow as for the entry mode.
    for (const char* n : {"NumMMBtn", "NumMBtn", "NumCCWBtn", "NumCWBtn"})
        Handlers[QString::fromLatin1(n)] = view(&DrNumeric::UpdateNumericToolbar);
    Handlers[QStringLiteral("NumNextBtn")] = view(&DrNumeric::DrNumericNext);
    Handlers[QStringLiteral("NumEntireBtn")] = view(&DrNumeric::DrNumericEntire);
    // Written out because of its second step: after finishing, the focus goes from the number
    // fields back to the active map window. Both steps are in one RunView call, so the focus moves
    // after DrNumericFinish has returned.
    Handlers[QStringLiteral("NumFinishBtn")] = [this] {
        Commands::RunView([this] {
            DrNumeric::DrNumericFinish();
            if (QMdiSubWindow* w = Mdi->activeSubWindow())
                w->setFocus();
        });
    };
    // Twelve buttons: 0 to 9 are the digits, 10 the point and 11 the minus.
    for (int i = 0; i <= 11; ++i) {
        const QString n = i <= 9 ? QStringLiteral("NumKeypad%1Btn").arg(i)
                                 : QString::fromLatin1(i == 10 ? "NumKeypadPointBtn" : "NumKeypadMinusBtn");
        // The name is captured and the action looked up at the click, so a button that isn't found
        // does nothing.
        Handlers[n] = [this, n] {
            if (QAction* a = Action(n))
                ToolbarNumericKeypad::Command(a->property("Tag").toInt());
        };
    }
    // Closing the numeric toolbar ends numeric drawing: back to vertex editing.
    QToolBar* numeric = ToolBarNamed(QStringLiteral("Zelk2018NumericToolbar"));
    // The hook can outlive the toolbar. QPointer turns null when the bar is destroyed, so the hook
    // then returns null instead of a dangling pointer.
    DrNumeric::ToolbarHook = [numeric = QPointer<QToolBar>(numeric)]() -> QWidget* { return numeric.data(); };
    // Stored under a name of its own because no button starts it: the toolbar's show/hide action
    // does, further down.
    Handlers[QStringLiteral("Zelk2018NumericToolbarClose")] = [] {
        if (Main::IsBusy())
            return;
        try {
            // Each SetWorking needs its ReleaseWorking. The normal path has one at its end and the
            // catch block another, so a failure in between doesn't leave the program marked as
            // working.
            Dispatcher().SetWorking();
            ShortCut::SetCutCopyPasteShortCuts();
            // Read before WorkMode is overwritten below, as the test needs the mode the user was
            // in.
            const bool fromSelectTool = WorkMode == 17 || WorkMode == 18;
            // Drops a selection of several objects, but not a single one. With three objects
            // selected in mode 18, no Shift and EditObjectIndex 0, all are deselected; with one
            // selected, it stays so that its vertices can be edited.
            if (!ShiftDown && fromSelectTool && EditObjectIndex == 0 && SelectedObjectCount > 1)
                Dispatcher().DeselectAllObjects();
            WorkMode = 17;
            Dispatcher().ReleaseWorking();
        } catch (const std::exception& e) {
            Dispatcher().ReleaseWorking();
            Report("Main.NumericToolbarClose", e);
        }
    };
    // triggered reports the user's choice in the menu. Hiding the bar from code, as
    // ApplyToolbarState does, doesn't emit it, so the work mode isn't changed by that.
    connect(numeric->toggleViewAction(), &QAction::triggered, this, [this](bool shown) {
        if (!shown)
            Handler(QStringLiteral("Zelk2018NumericToolbarClose"))();
    });
}

// Carries a computed state over to the real actions, menus and bars. The fields are optional: one
// that isn't set leaves its property as it was, so a state may hold only what changed. Names
// without an action or a menu are passed over.
void TMainFm::ApplyToolbarState(const Toolbar::TToolbarState& s) {
    for (const auto& [n, st] : s.Buttons) {
        QAction* a = Action(n);
        if (!a)
            continue;
        if (st.Visible)
            a->setVisible(*st.Visible);
        if (st.Enabled)
            a->setEnabled(*st.Enabled);
        if (st.Down && a->isCheckable())
            a->setChecked(*st.Down);
    }
    // Comes after the loop because the loop can enable items and would otherwise undo what this
    // call sets.
    DisableUnbuiltItems();
    // The sketch menu's Hide item shows the state of the show/hide button.
    if (auto it = s.Buttons.find(QStringLiteral("SketchHideShowBtn")); it != s.Buttons.end() && it->second.Down)
        if (QAction* hide = Action(QStringLiteral("SketchHide"))) {
            // The item must be checkable before its check can show. It follows the button only
            // when the state says something about the button's Down.
            hide->setCheckable(true);
            hide->setChecked(*it->second.Down);
        }
    // A menu is hidden by its action, which is its title in the menu bar; the visibility of the
    // QMenu itself is whether it is popped up.
    for (const auto& [n, visible] : s.MenusVisible)
        if (QMenu* m = Menu(n))
            m->menuAction()->setVisible(visible);
    if (s.NumericToolbarVisible)
        if (QToolBar* bar = ToolBarNamed(QStringLiteral("Zelk2018NumericToolbar")))
            bar->setVisible(*s.NumericToolbarVisible);
    if (s.DraftSliderVisible) {
        if (QAction* slider = Action(QStringLiteral("DraftSliderB")))
            slider->setVisible(*s.DraftSliderVisible);
        // The slider's coming or going changes the bar's width, and RepaintToolbar refits the bar
        // if it is floating.
        RepaintToolbar(ToolBarNamed(QStringLiteral("Zelk2018ViewToolbar")));
    }
    // An empty key leaves the hint alone. The border line key selects its own text, and any other
    // key gives the ordinary cut hint.
    if (!s.CutLineHintKey.isEmpty())
        if (QAction* cut = Action(QStringLiteral("CutLineBtn")))
            cut->setToolTip(s.CutLineHintKey == QLatin1String("s_CutBorderLineHint") ? s_CutBorderLineHint : s_CutHint);
}

// --- Pixel density and toolbar layout ---

void TMainFm::SetPixelByDpi() {
    try {
        // Pairs each shared size with its unscaled value. Scaling starts from that constant, not
        // from the field's present content, so repeated calls don't add up.
        const std::pair<int*, int> sizes[] = {
            {&DpiAwarePx1, 1},       {&DpiAwarePx2, 2},         {&DpiAwarePx3, 3},         {&DpiAwarePx4, 4},
            {&DpiAwarePx5, 5},       {&DpiAwarePx8, 8},         {&DpiAwarePx10, 10},       {&DpiAwarePx16, 16},
            {&DpiAwarePx17, 17},     {&DpiAwarePx20, 20},       {&DpiAwarePx25, 25},       {&DpiAwarePx50, 50},
            {&DpiAwarePx100, 100},   {&DpiAwarePx200, 200},     {&DpiAwarePx320, 320},     {&DpiAwarePx340, 340},
            {&DpiAwarePx360, 360},   {&DpiAwarePx380, 380},     {&DpiAwarePx500, 500},     {&DpiAwarePx1000, 1000},
            {&DpiAwarePx2000, 2000}, {&DpiAwarePx5000, 5000},   {&DpiAwarePx10000, 10000}, {&DpiAwarePx40000, 40000},
            {&DpiAwarePx80000, 80000}};
        // The fields are filled first because steps below use them: the mark pens are made from
        // three of them.
        for (const auto& [field, n] : sizes)
            *field = TDpiAware::GetScaledPixelsByMonitor(n, this);
        // Menu pictures follow the density; all toolbars get their button sizes.
        for (const auto& [n, bar] : Bars)
            UpdateToolbarControlsByDpiAndState(bar);
        if (MapIsOpen && CurrentKmd && CurrentKmd->SketchLayer)
            CurrentKmd->SketchLayer->SetDpiAwarePenWidth();
        MarkPens::CreateDpiMarkPens(DpiAwarePx1, DpiAwarePx17, DpiAwarePx5);
        // Comes last, since the minimum height includes the top toolbars, whose buttons have just
        // been resized.
        UpdateMinimumSize();
    } catch (const std::exception& e) {
        Report("TMainFm.SetPixelByDpi", e);
    }
}

// Gives a button's width before scaling. Picture buttons are square at 24, caption buttons as wide
// as their text needs. The tests run from single names to the whole keypad, and what is left, such
// as the arrows, gets 24.
int TMainFm::ButtonWidth96(const QString& button, const QString& toolbar, bool hasCaption) {
    if (!hasCaption)
        return 24;
    // Case is ignored, which matters for the list below: its NumMmBtn has to match the button
    // named NumMMBtn.
    auto is = [&button](const char* n) { return button.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("MobileShiftBtn"))
        return 32;
    if (is("MobileBackspaceBtn"))
        return 60;
    if (is("MobileEnterBtn"))
        return 35;
    for (const char* n : {"MobileCtrlBtn", "MobileTabBtn", "MobileF10Btn", "MobileF11Btn", "MobileF12Btn", "NumMmBtn"})
        if (is(n))
            return 26;
    if (is("MobileAltBtn"))
        return 22;
    for (int i = 2; i <= 9; ++i)
        if (is(qPrintable(QStringLiteral("MobileF%1Btn").arg(i))))
            return 20;
    if (is("NumMBtn"))
        return 18;
    // Reached by the digits, the point and the minus, none of which is named above; the keypad is
    // recognised by its toolbar.
    if (toolbar == QLatin1String("Zelk2018NumericKeypadToolbar"))
        return 15;
    return 24;
}

// Sizes the buttons for the bar's density and direction. It does nothing while the window or the
// bar is hidden, so a bar shown later keeps its old sizes until the next call.
void TMainFm::UpdateToolbarControlsByDpiAndState(QToolBar* bar) {
    if (!bar || !isVisible() || bar->isHidden())
        return;
    try {
        // A floating bar may lie on another screen than the main window, so its own density
        // counts; a docked one uses the window's.
        const int ppi = TDpiAware::PixelsPerInch(IsToolbarFloating(bar) ? static_cast<QWidget*>(bar) : this);
        const bool vertical = IsToolbarDockedVertically(bar);
        for (QAction* a : bar->actions()) {
            // Separators, labels, number fields and paint boxes aren't tool buttons and keep their
            // size.
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            if (!button)
                continue;
            const int height = MulDiv(24, ppi);
            const int width = MulDiv(ButtonWidth96(a->objectName(), bar->objectName(), a->property("HasCaption").toBool()), ppi);
            // In a bar docked at the side, wide buttons are turned: Backspace, 60 wide and 24 high
            // before scaling, becomes 24 wide and 60 high. All buttons then share one width and
            // the bar stays narrow.
            if (vertical && width != height)
                button->setFixedSize(height, width);
            else
                button->setFixedSize(width, height);
        }
        // Pictures are 20 in a button of 24, which leaves a margin of 2 on each side before
        // scaling.
        bar->setIconSize(QSize(MulDiv(20, ppi), MulDiv(20, ppi)));
        RepaintToolbar(bar);
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".UpdateToolbarControlsByDpiAndState.") + bar->windowTitle(),
                             QString::fromLocal8Bit(e.what()));
    }
}

// A docked bar is only redrawn here, because its size is up to the main window's layout.
void TMainFm::RepaintToolbar(QToolBar* bar) {
    if (!bar)
        return;
    try {
        bar->update();
        // A floating toolbar fits its width to what it shows (the slider may have come or gone).
        if (IsToolbarFloating(bar))
            bar->adjustSize();
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".RepaintToolbar"), QString::fromLocal8Bit(e.what()));
    }
}

bool TMainFm::IsToolbarFloating(const QToolBar* bar) const { return bar && bar->isFloating(); }

// Floating is ruled out first: the main window can still name a dock area for a bar that has been
// pulled off. A null bar counts as not vertical.
bool TMainFm::IsToolbarDockedVertically(const QToolBar* bar) const {
    if (!bar || bar->isFloating())
        return false;
    const Qt::ToolBarArea area = toolBarArea(const_cast<QToolBar*>(bar));
    return area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea;
}

// Works out where the floating bars should be, without touching a widget. The result has one place
// for each rectangle, in the same order, and the caller pairs them by index. A bar that can still
// be reached keeps its place.
std::vector<QPoint> TMainFm::FloatingToolbarPlaces(const QRect& desktop, QPoint mainWindow, int topDockHeight,
                                                   const std::vector<QRect>& toolbars, int px16, int px20, int px100,
                                                   int px200) {
    std::vector<QPoint> places;
    int offset = px200;
    for (const QRect& r : toolbars) {
        // Two points on the top edge are tested, px20 in from either end; one on the desktop is
        // enough. With px20 = 20 and a desktop starting at 0, a bar at -150 that is 200 wide has
        // its right point at 30 and stays, while one 160 wide has it at -10 and is moved.
        const bool onDesktop = desktop.contains(QPoint(r.left() + px20, r.top())) ||
                               desktop.contains(QPoint(r.left() + r.width() - px20, r.top()));
        if (onDesktop) {
            places.push_back(r.topLeft());
            continue;
        }
        places.emplace_back(mainWindow.x() + desktop.left() + px100, mainWindow.y() + desktop.top() + topDockHeight + offset);
        // Moved bars are staggered so that they don't cover each other. With px200 = 200 and px16
        // = 16 they get offsets of 200, 232 and 264. Bars that stay use up no step.
        offset += 2 * px16;
    }
    return places;
}

// Brings back floating bars that have ended up off the desktop, for instance after a screen was
// removed. It collects the visible floating bars, has FloatingToolbarPlaces judge them together so
// that moved ones are staggered, then moves those whose place changed.
void TMainFm::CheckFloatingToolbarPositionsWithinScreen() {
    // Grows to the rectangle around all screens; its left or top can be negative when a screen
    // lies left of or above the primary one.
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    // The two lists run in step: rects[i] belongs to floating[i], and later so does places[i].
    std::vector<QToolBar*> floating;
    std::vector<QRect> rects;
    int number = 0;
    for (const char* n : {"Zelk2018StandardToolBar", "Zelk2018EditFunctionsToolbar", "Zelk2018EditAndDrawingToolbar",
                          "Zelk2018ViewToolbar", "Zelk2018MobileToolbar", "Zelk2018NumericKeypadToolbar",
                          "ZELK2018SketchLayerToolbar"}) {
        // Counted before any bar is passed over, so the number in an error message is the bar's
        // position in the list above: 4 is the view toolbar.
        ++number;
        QToolBar* bar = ToolBarNamed(QString::fromLatin1(n));
        try {
            if (!bar || bar->isHidden())
                continue;
            // A bar without a width can't be judged by its right end. If it is floating,
            // RepaintToolbar fits it to its content first.
            if (bar->width() == 0)
                RepaintToolbar(bar);
            if (!IsToolbarFloating(bar))
                continue;
            floating.push_back(bar);
            rects.push_back(bar->geometry());
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("TMainFm.CheckFloatingToolbarPositionsWithinScreen (B) %1").arg(number),
                                 QString::fromLocal8Bit(e.what()));
        }
    }
    if (floating.empty())
        return;
    const std::vector<QPoint> places = FloatingToolbarPlaces(desktop, pos(), TopDockHeight(), rects, DpiAwarePx16,
                                                             DpiAwarePx20, DpiAwarePx100, DpiAwarePx200);
    for (size_t i = 0; i < floating.size(); ++i)
        if (places[i] != rects[i].topLeft()) {
            floating[i]->move(places[i]);
            RepaintToolbar(floating[i]);
        }
}

// Adapts sizes and cursors to a new pixel density while keeping the toolbars where they are.
void TMainFm::WMDpiChanged() {
    if (!isVisible())
        return;
    // The former value is put back at the end instead of false, so a command that was already
    // running stays marked as working.
    const bool wasWorking = Working;
    Working = true;   // no command or repaint in between
    try {
        // Taken before the buttons change size, since that can shift the bars; restoreState below
        // puts them back. The inner try makes sure the restoring happens even when the resizing
        // throws.
        const QByteArray positions = saveState();
        try {
            SetPixelByDpi();
            Cursors::LoadColorizedCursors(CursorType, this);
        } catch (...) {
        }
        restoreState(positions);
        // The symbol box is told only while it is docked, and only if a hook has been set.
        if (!SymBoxFloating && SymBoxDpiChangedHook)
            SymBoxDpiChangedHook();
        TCsBoxDlg::wmDpiChanged();
    } catch (...) {
    }
    Working = wasWorking;
}

// Height of the rows of toolbars docked at the top, from the menu bar's lower edge to the lowest
// bar. QRect::bottom is the last row inside, hence the + 1. With a menu bar on rows 0 to 21 and
// the lowest bar ending at 75, it is 76 - 22 = 54.
int TMainFm::TopDockHeight() const {
    int bottom = 0;
    const int top = menuBar() && !menuBar()->isHidden() ? menuBar()->geometry().bottom() + 1 : 0;
    for (const auto& [n, bar] : Bars)
        if (!bar->isHidden() && !bar->isFloating() && toolBarArea(bar) == Qt::TopToolBarArea)
            bottom = std::max(bottom, bar->geometry().bottom() + 1);
    // With no bar docked at the top, bottom stays 0 and the difference is negative under a visible
    // menu bar; the height is then 0.
    return std::max(0, bottom - top);
}

// Allows a size if, beside the dock site and below the top toolbars, a scaled 80 by 120 is left
// for the map. With a site of 300, a splitter of 6 and toolbars of 54, unscaled, the limits are
// 386 wide and 174 high. UpdateMinimumSize computes the same limits, so change both together.
bool TMainFm::FormCanResize(int newWidth, int newHeight) const {
    const int dock = ZELKMainFMDockmanager && ZELKMainFMDockmanager->SiteShowing() ? ZELKMainFMDockmanager->SiteWidth() : 0;
    // The splitter exists only beside a visible site, so without one it takes no width.
    const int splitter = dock > 0 ? style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this) : 0;
    return newHeight >= TopDockHeight() + TDpiAware::GetScaledPixelsByMonitor(120, this) &&
           newWidth >= dock + splitter + TDpiAware::GetScaledPixelsByMonitor(80, this);
}

void TMainFm::UpdateMinimumSize() {
    // Qt asks no question before a resize: the smallest size the check allows becomes the minimum.
    const int dock = ZELKMainFMDockmanager && ZELKMainFMDockmanager->SiteShowing() ? ZELKMainFMDockmanager->SiteWidth() : 0;
    const int splitter = dock > 0 ? style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this) : 0;
    // The limits depend on the dock site and the top toolbars as they are now, so they are out of
    // date once either changes, until this is called again.
    setMinimumSize(dock + splitter + TDpiAware::GetScaledPixelsByMonitor(80, this),
                   TopDockHeight() + TDpiAware::GetScaledPixelsByMonitor(120, this));
}

// saveState records the bars by their object names, along with the dock panels.
// LoadToolbarPositions reads the same value and puts the panels back itself.
void TMainFm::SaveToolbarPositions() {
    Platform::TRegistry reg;
    if (reg.OpenKey(Toolbar::ToolbarPositionsKey(), true))
        reg.WriteBinaryData(QStringLiteral("State"), saveState());
}

// Restores the toolbars from the saved state. The bars must already exist under their names, as Qt
// matches them by object name. Without a key or a value, they stay as BuildToolbars placed them.
void TMainFm::LoadToolbarPositions() {
    Platform::TRegistry reg;
    if (!reg.OpenKey(Toolbar::ToolbarPositionsKey(), false))
        return;
    const auto state = reg.ReadBinaryData(QStringLiteral("State"));
    if (!state)
        return;
    // The state holds the toolbars' places, and Qt adds the dock panels'; the
    // panels belong to the right site, which lays them out from the map and
    // the docking settings: they stay as they are, and their owners hear of
    // no move.
    struct TKept {
        QDockWidget* Panel;
        bool Floating, Hidden;
        Qt::DockWidgetArea Area;
    };
    // Both lists are filled before restoreState. The blockers live until the method ends, so the
    // panels send no signals during the restoring or while they are put back below.
    std::vector<TKept> kept;
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QDockWidget* d : findChildren<QDockWidget*>()) {
        kept.push_back({d, d->isFloating(), d->isHidden(), dockWidgetArea(d)});
        quiet.push_back(std::make_unique<QSignalBlocker>(d));
    }
    restoreState(*state);
    for (const TKept& k : kept) {
        // Floating is put right first, because the area matters only for a docked panel.
        if (k.Panel->isFloating() != k.Floating)
            k.Panel->setFloating(k.Floating);
        // A panel that had no area wasn't in the window's layout, and adding it would put it
        // there.
        if (!k.Floating && k.Area != Qt::NoDockWidgetArea && dockWidgetArea(k.Panel) != k.Area)
            addDockWidget(k.Area, k.Panel);
        // Set last, so that it has the final say over any showing or hiding by restoreState and
        // the calls above.
        k.Panel->setHidden(k.Hidden);
    }
}

