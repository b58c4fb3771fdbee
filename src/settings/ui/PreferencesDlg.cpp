// PreferencesDlg.cpp — the preferences dialog.
#include "settings/ui/PreferencesDlg.h"
#include "terrain/DemGoogleApi.h"

#include <algorithm>
#include <cmath>
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "render/Grid.h"
#include "shell/Commands.h"
#include "shell/Config.h"
#include "shell/Cursors.h"
#include "shell/HintFm.h"
#include "shell/ShellWindow.h"
#include "shell/RegistryZelk.h"
#include "shell/RightBox.h"
#include "shell/Toolbar.h"
#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "forms/Boxes.h"
#include "forms/DpiSys.h"
#include "forms/FolderDialog.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "forms/ZelkUpDown.h"
#include "foundation/FileClass.h"
#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformModal.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "symbols/ui/ColorPickerDlg.h"
#include "tools/MarkPens.h"

namespace {

// Builds and runs the preferences dialog: ten pages of controls, one of them shown at a time,
// chosen from a category list. The constructor creates the controls, FormLoader1LoadStrings fills
// in their texts, and FormShow copies the global settings into them. Edits stay in the controls
// and in a few working colours until OK; done() then has FormCloseQuery check the values, and
// Command calls Apply, which writes the settings back and has the program react to them. Those
// reactions go through the shared table PreferencesHooks, which InstallPreferencesDlg fills, so an
// empty hook turns its action off.
constexpr int HelpPreferences = 1327;
constexpr int HelpPreferencesAnchor = 1329;
// Indexes into Pages that CheckAll and ShowCategoryPanel use to name a page. They must agree with
// the numbers given to page() in the constructor and with the order of the names in
// FormLoader1LoadStrings.
constexpr int PageFile = 1, PageDrawing = 5, PageGps = 7;

// Names by which the hooks look up the toolbars. The order is relied on: FormShow pairs entry i
// with the i-th toolbar box, and Apply picks entries by number, for example 3 for the numeric
// keypad and 6 for the sketch toolbar.
const char* const ToolbarNames[] = {"Zelk2018StandardToolBar",     "Zelk2018EditFunctionsToolbar",
                                    "Zelk2018EditAndDrawingToolbar", "Zelk2018NumericKeypadToolbar",
                                    "Zelk2018ViewToolbar",         "Zelk2018MobileToolbar",
                                    "ZELK2018SketchLayerToolbar"};

// Texts behind the "?" buttons, by the index used for HintButtons. HintClick tells the kinds apart
// by their form: a text with a dot is a picture for ShowHint, one starting with "h_" opens the
// help. The index follows this table, not the position of the button on its page.
const char* const HintTexts[TPreferencesDlg::HintButtonCount] = {
    "11-PreferencesGUIContextMenu.gif",
    "11-PreferencesGUIWiderSplitting.gif",
    "11-PreferencesGUICoordinates.gif",
    "11-PreferencesViewRedrawBackgroundAutomatically.gif",
    "11-PreferencesViewFasterTextRendering.gif",
    "11-PreferencesEditingFreehandToCurve.gif",
    "11-PreferencesEditingCloseArea.gif",
    "11-PreferencesEditingFollowingLines.gif",
    "11-PreferencesEditingJoiningLines.gif",
    "12-PreferencesEditingMergingLines.gif",
    "11-PreferencesDrawingSmoothFreehand.gif",
    "11-PreferencesEditingToCurveTolerance.gif",
    "11-PreferencesEditingSmoothGeneralization.gif",
    "11-PreferencesEditingMarkSize.gif",
    "h_ZELK_PreferencesANCHORLegibility",
};

// The stored MarkSize for entries 0, 1 and 2 of the size list. FormShow maps the sizes back to
// these indexes by hand, so a change here needs one there too.
const int MarkSizes[] = {3, 5, 7};
// Black, red, blue, fuchsia, yellow.
const QRgb CursorColors[] = {0x000000, 0xff0000, 0x0000ff, 0xff00ff, 0xffff00};

// An empty folder stays empty. Adding a slash would turn "no folder chosen" into the root folder;
// "/tmp" becomes "/tmp/" and "/tmp/" is left as it is.
QString WithTrailingSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The stored colours keep red in the lowest byte, then green, then blue, the reverse of QRgb. So
// 0x0000ff is pure red here, and 0x0080ff gives red 255, green 128, blue 0. The top byte is
// ignored.
QColor ColorOfRgb(int32_t rgb) { return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff); }

void PaintBox(QLabel* box, const QColor& c)
{
    // QColor::name() gives the "#rrggbb" form that a style sheet accepts, so the label needs no
    // paint code of its own.
    box->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
}

// Settings hold millimetres as whole hundredths. Rounding matters: 0.29 * 100 is slightly below 29
// in binary floating point, and a plain cast would store 28. FormShow divides by 100.0 for the way
// back.
int32_t Hundredths(double mm) { return int32_t(std::lround(mm * 100)); }

// Goes down through the layouts nested directly in this one before dropping its own cached sizes.
// A nested layout keeps a cache of its own, so the outer one would otherwise add up stale numbers.
// Items that are widgets are passed over here; FreshSizeHint visits those.
void InvalidateNested(QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            InvalidateNested(inner);
    layout->invalidate();
}

// A hidden page's layouts keep the sizes of the texts it had when last shown
// (texts are loaded while it is hidden): they are measured anew.
QSize FreshSizeHint(QWidget* page)
{
    // findChildren searches the whole tree below the page, so group boxes within group boxes are
    // reached as well.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Tells the layout holding this widget that its size hint may have changed, for instance
        // after a new text.
        w->updateGeometry();
        if (QLayout* l = w->layout())
            InvalidateNested(l);
    }
    // The page itself is not among its own children, so its layout is handled separately, after
    // those inside it.
    if (QLayout* l = page->layout())
        InvalidateNested(l);
    // Whole texts across, no more height than the rows need (small screens).
    return QSize(page->sizeHint().width(), page->minimumSizeHint().height());
}

// Makes the small "?" button without placing it; the caller puts it into a layout and stores it in
// HintButtons.
QPushButton* HintButton(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("?"), parent);
    b->setFixedWidth(24);
    return b;
}

}  // namespace

// The one table of callbacks, created at the first call and shared by the dialog, ChooseRgb and
// InstallPreferencesDlg. Entries may be empty, so callers test them first: calling an empty
// std::function throws std::bad_function_call.
TPreferencesHooks& PreferencesHooks()
{
    static TPreferencesHooks hooks;
    return hooks;
}

// Creates the pages in index order with small local helpers, then the frame around them, then the
// signal connections. Most texts are left blank here because FormLoader1LoadStrings sets them, and
// values come from FormShow. FormCreate must stay the last step, as it works on controls made
// above it.
TPreferencesDlg::TPreferencesDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("PreferencesDlg"));
    for (int i = 0; i < HintButtonCount; ++i)
        HintButtons[i] = nullptr;
    // Creates a check box and adds it to the layout in one go. Boxes that need a hint button or a
    // grid cell are created directly instead.
    auto check = [](QWidget* parent, QLayout* layout) {
        auto* c = new QCheckBox(parent);
        layout->addWidget(c);
        return c;
    };
    // Only creates the button; the caller still has to add it to a layout.
    auto button = [](QWidget* parent) { return new QPushButton(parent); };
    // Creates page n and records it in Pages, whose index is the page number used throughout the
    // dialog.
    auto page = [this](int n) {
        auto* p = new QWidget(this);
        Pages[n] = p;
        return p;
    };
    auto group = [](QWidget* parent, QLayout* into) {
        auto* g = new QGroupBox(parent);
        into->addWidget(g);
        return g;
    };
    // Puts the widget and its "?" button side by side and registers the button under its hint
    // index. The cast holds only for box layouts, so a grid must not be passed; pages built on
    // grids place their hint buttons by hand.
    auto withHint = [this](QLayout* layout, QWidget* w, int hint) {
        auto* row = new QHBoxLayout;
        row->addWidget(w, 1);
        HintButtons[hint] = HintButton(w->parentWidget());
        row->addWidget(HintButtons[hint]);
        static_cast<QBoxLayout*>(layout)->addLayout(row);
    };
    // A folder edit with its choose and delete buttons.
    auto folderRow = [](QGroupBox* g, QLineEdit*& edit, QPushButton*& choose, QPushButton*& remove) {
        auto* row = new QHBoxLayout;
        edit = new QLineEdit(g);
        // The path can be changed only through the buttons, so its text comes from a chooser, from
        // the delete button or from the stored setting.
        edit->setReadOnly(true);
        choose = new QPushButton(QStringLiteral("..."), g);
        remove = new QPushButton(QStringLiteral("X"), g);
        row->addWidget(edit, 1);
        row->addWidget(choose);
        row->addWidget(remove);
        // The row has no owner yet; the caller's addLayout takes it over.
        return row;
    };
    // Lays out one line of label, edit, up-down and unit in columns 0 to 3. The label, edit and
    // unit are created here and handed back through the reference parameters, while the up-down
    // must exist before the call. Column 4 stays free for a hint button.
    auto numberRow = [](QGridLayout* grid, int r, QWidget* parent, QLabel*& label, QLineEdit*& edit, QWidget* upDown,
                        QLabel*& unit) {
        label = new QLabel(parent);
        edit = new QLineEdit(parent);
        unit = new QLabel(parent);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(upDown, r, 2);
        grid->addWidget(unit, r, 3);
    };
    // Limits and step are in the unit shown beside the edit, millimetres for those used here, with
    // the given number of decimals. The matching settings are whole hundredths, converted in
    // FormShow and Apply.
    auto realUpDown = [](QWidget* parent, double min, double max, double step, int decimals) {
        auto* u = new TRealUpDown(parent);
        u->MinValue = min;
        u->MaxValue = max;
        u->Increment = step;
        u->Decimals = decimals;
        return u;
    };
    auto intUpDown = [](QWidget* parent, int min, int max) {
        auto* u = new TIntUpDown(parent);
        u->SetMin(min);
        u->SetMax(max);
        // Keeps group separators out of the number.
        u->SetThousands(false);
        return u;
    };

    // Page 0, GUI.
    P0_GUI = page(0);
    auto* p0 = new QVBoxLayout(P0_GUI);
    GuiGb = group(P0_GUI, p0);
    auto* gui = new QVBoxLayout(GuiGb);
    ContextMenuInDrawingAreaB = new QCheckBox(GuiGb);
    withHint(gui, ContextMenuInDrawingAreaB, 0);
    ChangeBetweenDrawingAndEditingCb = check(GuiGb, gui);
    WiderSplitterB = new QCheckBox(GuiGb);
    withHint(gui, WiderSplitterB, 1);
    StatusbarShowCoordinateRb = new QGroupBox(GuiGb);
    withHint(gui, StatusbarShowCoordinateRb, 2);
    // The button ids 0 to 3 are the stored values of StatusbarShowCoordinate: FormShow finds the
    // button by that id and Apply stores checkedId().
    StatusbarShowCoordinateItems = new QButtonGroup(this);
    auto* status = new QVBoxLayout(StatusbarShowCoordinateRb);
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(StatusbarShowCoordinateRb);
        StatusbarShowCoordinateItems->addButton(r, i);
        status->addWidget(r);
    }
    ToolbarB = group(GuiGb, gui);
    auto* bars = new QGridLayout(ToolbarB);
    // Addresses of the members, so that the loop can create the boxes. The order is that of
    // ToolbarNames, which FormShow relies on when it pairs its own list with the names.
    QCheckBox** barBoxes[] = {&ShowStandardToolbarCb, &ShowEditFunctionsToolbarCb, &ShowEditAndDrawingToolbarCb,
                              &ShowNumericKeypadToolbarCb, &ShowViewToolbarCb, &ShowMobileToolbarCb,
                              &ShowSketchToolbarCb};
    for (int i = 0; i < 7; ++i) {
        *barBoxes[i] = new QCheckBox(ToolbarB);
        bars->addWidget(*barBoxes[i], i, 0);
    }
    ToolbarCustomizeBtn = button(ToolbarB);
    ResetToolbarsBtn = button(ToolbarB);
    bars->addWidget(ToolbarCustomizeBtn, 0, 1);
    bars->addWidget(ResetToolbarsBtn, 1, 1);
    auto* styleRow = new QHBoxLayout;
    StyleL = new QLabel(GuiGb);
    StyleCb = new QComboBox(GuiGb);
    // Twelve blank entries, one for each text in the styles array of FormLoader1LoadStrings. Later
    // only the texts are replaced, so the count and the selected index survive a reload of the
    // strings. The index is the stored WindowStyle.
    for (int i = 0; i < 12; ++i)
        StyleCb->addItem(QString());
    styleRow->addWidget(StyleL);
    styleRow->addWidget(StyleCb, 1);
    gui->addLayout(styleRow);
    ResetDockingPanelsBtn = button(GuiGb);
    gui->addWidget(ResetDockingPanelsBtn);
    p0->addStretch();

    // Page 1, File.
    P1_File = page(1);
    auto* p1 = new QVBoxLayout(P1_File);
    FileGb = group(P1_File, p1);
    auto* file = new QVBoxLayout(FileGb);
    AutoFileLoadB = check(FileGb, file);
    CreateFileAssociationBtn = button(FileGb);
    ClearFileHistoryBtn = button(FileGb);
    file->addWidget(CreateFileAssociationBtn);
    file->addWidget(ClearFileHistoryBtn);
    TemporaryZelkFolderGb = group(FileGb, file);
    (new QVBoxLayout(TemporaryZelkFolderGb))
        ->addLayout(folderRow(TemporaryZelkFolderGb, TemporaryZelkFolderE, TemporaryZelkFolderBtn,
                              TemporaryZelkFolderDeleteBtn));
    GhostScriptFilePathGb = group(FileGb, file);
    (new QVBoxLayout(GhostScriptFilePathGb))
        ->addLayout(folderRow(GhostScriptFilePathGb, GhostScriptFilePathE, GhostScriptFilePathBtn,
                              GhostScriptFilePathDeleteBtn));
    AutoBackupGb = group(FileGb, file);
    auto* backup = new QVBoxLayout(AutoBackupGb);
    AutoBackupCb = check(AutoBackupGb, backup);
    backup->addLayout(folderRow(AutoBackupGb, AutoBackupFolderE, AutoBackupFolderBtn, AutoBackupFolderDeleteBtn));
    AutoBackupCompressFileCb = check(AutoBackupGb, backup);
    DefaultCoordinateSystemGb = group(FileGb, file);
    auto* coo = new QHBoxLayout(DefaultCoordinateSystemGb);
    // This label shows the name of the system and also carries its key in the property "tag",
    // which FormShow sets and Apply reads.
    DefaultCoordinateSystemL = new QLabel(DefaultCoordinateSystemGb);
    DefaultCoordinateSystemChooseBtn = button(DefaultCoordinateSystemGb);
    coo->addWidget(DefaultCoordinateSystemL, 1);
    coo->addWidget(DefaultCoordinateSystemChooseBtn);
    p1->addStretch();

    // Page 2, View.
    P2_View = page(2);
    auto* p2 = new QVBoxLayout(P2_View);
    ViewGb = group(P2_View, p2);
    auto* view = new QVBoxLayout(ViewGb);
    FastTextRenderingB = new QCheckBox(ViewGb);
    withHint(view, FastTextRenderingB, 4);
    RedrawBackgroundB = new QCheckBox(ViewGb);
    withHint(view, RedrawBackgroundB, 3);
    auto* zoom = new QGridLayout;
    // The up-down must exist before numberRow places it, and it can be tied to its edit only
    // afterwards, because numberRow creates that edit.
    ViewZoomUserDefinedUpDown = intUpDown(ViewGb, 1, 32);
    numberRow(zoom, 0, ViewGb, ViewZoomUserDefinedL, ViewZoomUserDefinedE, ViewZoomUserDefinedUpDown,
              ViewZoomUserDefinedUnitL);
    ViewZoomUserDefinedUpDown->SetAssociate(ViewZoomUserDefinedE);
    ViewZoomUserDefinedUnitL->setText(QStringLiteral("x"));
    view->addLayout(zoom);
    ViewModeLoopB = group(ViewGb, view);
    auto* loop = new QVBoxLayout(ViewModeLoopB);
    NormalViewCb = check(ViewModeLoopB, loop);
    SpotColorsCb = check(ViewModeLoopB, loop);
    DraftModeCb = check(ViewModeLoopB, loop);
    BackgroundFavoritesCb = check(ViewModeLoopB, loop);
    ScreenGridGrp = group(ViewGb, view);
    auto* grid = new QGridLayout(ScreenGridGrp);
    ScreenGridColorL = new QLabel(ScreenGridGrp);
    // A plain label used as a colour swatch; PaintColorBoxes sets its background.
    ScreenGridColorPb = new QLabel(ScreenGridGrp);
    ScreenGridColorPb->setFixedSize(40, 18);
    ScreenGridColorBtn = new QPushButton(QStringLiteral("..."), ScreenGridGrp);
    ScreenGridColorDefaultBtn = button(ScreenGridGrp);
    ScreenGridStyleL = new QLabel(ScreenGridGrp);
    ScreenGridStyleCb = new QComboBox(ScreenGridGrp);
    // Solid, dashed and dotted, in the order of the stored ScreenGridStyle values 0 to 2. The
    // texts follow in FormLoader1LoadStrings.
    for (int i = 0; i < 3; ++i)
        ScreenGridStyleCb->addItem(QString());
    grid->addWidget(ScreenGridColorL, 0, 0);
    grid->addWidget(ScreenGridColorPb, 0, 1);
    grid->addWidget(ScreenGridColorBtn, 0, 2);
    grid->addWidget(ScreenGridColorDefaultBtn, 0, 3);
    grid->addWidget(ScreenGridStyleL, 1, 0);
    grid->addWidget(ScreenGridStyleCb, 1, 1, 1, 3);
    ColorCorrectionGrp = group(ViewGb, view);
    auto* correction = new QGridLayout(ColorCorrectionGrp);
    ColorL = new QLabel(ColorCorrectionGrp);
    GammaL = new QLabel(ColorCorrectionGrp);
    ColorB = new QSlider(Qt::Horizontal, ColorCorrectionGrp);
    GammaB = new QSlider(Qt::Horizontal, ColorCorrectionGrp);
    for (QSlider* s : {ColorB, GammaB}) {
        // QSlider keeps values within its range, so a stored correction beyond -100 to 100 appears
        // as the nearest end.
        s->setRange(-100, 100);
        s->setTickInterval(20);
        s->setTickPosition(QSlider::TicksBelow);
    }
    StandardBtn = button(ColorCorrectionGrp);
    correction->addWidget(ColorL, 0, 0);
    correction->addWidget(ColorB, 0, 1);
    correction->addWidget(GammaL, 1, 0);
    correction->addWidget(GammaB, 1, 1);
    correction->addWidget(StandardBtn, 2, 1);
    UseMouseWheelToZoomInsteadOfScrollingCb = check(ViewGb, view);
    p2->addStretch();

    // Page 3, Select.
    P3_Select = page(3);
    auto* p3 = new QVBoxLayout(P3_Select);
    SelectGb = group(P3_Select, p3);
    auto* select = new QVBoxLayout(SelectGb);
    SelectModeB = group(SelectGb, select);
    // Ids 0 and 1 are the stored SelectMode values, in the order in which the texts are assigned:
    // all objects touched by the choice first, then only those inside.
    SelectModeItems = new QButtonGroup(this);
    auto* modes = new QVBoxLayout(SelectModeB);
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(SelectModeB);
        SelectModeItems->addButton(r, i);
        modes->addWidget(r);
    }
    p3->addStretch();

    // Page 4, Object.
    P4_Object = page(4);
    auto* p4 = new QVBoxLayout(P4_Object);
    ObjectsGb = group(P4_Object, p4);
    auto* objects = new QVBoxLayout(ObjectsGb);
    UnsymbolizedObjectsG = group(ObjectsGb, objects);
    auto* unsym = new QHBoxLayout(UnsymbolizedObjectsG);
    UnsymbolizedObjectsColorL = new QLabel(UnsymbolizedObjectsG);
    UnsymbolizedObjectsPb = new QLabel(UnsymbolizedObjectsG);
    UnsymbolizedObjectsPb->setFixedSize(40, 18);
    UnSymObjectsColBtn = new QPushButton(QStringLiteral("..."), UnsymbolizedObjectsG);
    unsym->addWidget(UnsymbolizedObjectsColorL);
    unsym->addWidget(UnsymbolizedObjectsPb);
    unsym->addWidget(UnSymObjectsColBtn);
    unsym->addStretch();
    ObjectStretchB = check(ObjectsGb, objects);
    p4->addStretch();

    // Page 5, Drawing and editing.
    P5_EditingAndDrawing = page(5);
    // Two columns side by side, as this page has the most settings; left and right are filled
    // independently.
    auto* p5 = new QGridLayout(P5_EditingAndDrawing);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    p5->addLayout(left, 0, 0);
    p5->addLayout(right, 0, 1);
    FollowingB = group(P5_EditingAndDrawing, left);
    auto* following = new QVBoxLayout(FollowingB);
    SideLineB = new QCheckBox(FollowingB);
    withHint(following, SideLineB, 7);
    TolerancesGrp = group(P5_EditingAndDrawing, left);
    auto* tol = new QGridLayout(TolerancesGrp);
    // The limits 2 and 40 return in FormShow, which replaces a stored tolerance outside them. Both
    // places must change together.
    SelectObjectsToleranceB = intUpDown(TolerancesGrp, 2, 40);
    numberRow(tol, 0, TolerancesGrp, SelectObjectsToleranceL, SelectObjectsToleranceE, SelectObjectsToleranceB,
              SelectObjectsToleranceUnitL);
    JoinTolB = realUpDown(TolerancesGrp, 0, 1, 0.05, 2);
    numberRow(tol, 1, TolerancesGrp, JoinTolL, JoinTolE, JoinTolB, JoinTolUnitL);
    SnappingToleranceUpDown = intUpDown(TolerancesGrp, 1, 12);
    numberRow(tol, 2, TolerancesGrp, SnappingToleranceL, SnappingToleranceE, SnappingToleranceUpDown,
              SnappingToleranceUnitL);
    // The lower limit is above zero here and for the smoothing below, whereas the joining and
    // merging tolerances may be 0.
    ToCurveToleranceB = realUpDown(TolerancesGrp, 0.05, 1, 0.05, 2);
    numberRow(tol, 3, TolerancesGrp, ToCurveToleranceL, ToCurveToleranceE, ToCurveToleranceB, ToCurveToleranceUnitL);
    SmoothDouglasPeuckerB = realUpDown(TolerancesGrp, 0.01, 1, 0.05, 2);
    numberRow(tol, 4, TolerancesGrp, SmoothDouglasPeuckerL, SmoothDouglasPeuckerE, SmoothDouglasPeuckerB,
              SmoothDouglasPeuckerUnitL);
    MergeLinesToleranceB = realUpDown(TolerancesGrp, 0, 1, 0.05, 2);
    numberRow(tol, 5, TolerancesGrp, MergeLinesToleranceL, MergeLinesToleranceE, MergeLinesToleranceB,
              MergeLinesToleranceUnitL);
    // Ties each up-down to its edit. This has to come after the numberRow calls, which create the
    // edits. The common base type lets whole-number and real up-downs share the loop.
    for (auto [u, e] : {std::pair<TCustomUpDown*, QLineEdit*>{SelectObjectsToleranceB, SelectObjectsToleranceE},
                        {JoinTolB, JoinTolE},
                        {SnappingToleranceUpDown, SnappingToleranceE},
                        {ToCurveToleranceB, ToCurveToleranceE},
                        {SmoothDouglasPeuckerB, SmoothDouglasPeuckerE},
                        {MergeLinesToleranceB, MergeLinesToleranceE}})
        u->SetAssociate(e);
    // Hint buttons in the free column 4. The number in HintButtons selects the text and the grid
    // row selects the line: hint 11 belongs to row 3, hint 9 to row 5.
    HintButtons[8] = HintButton(TolerancesGrp);
    tol->addWidget(HintButtons[8], 1, 4);
    HintButtons[11] = HintButton(TolerancesGrp);
    tol->addWidget(HintButtons[11], 3, 4);
    HintButtons[12] = HintButton(TolerancesGrp);
    tol->addWidget(HintButtons[12], 4, 4);
    HintButtons[9] = HintButton(TolerancesGrp);
    tol->addWidget(HintButtons[9], 5, 4);
    SmoothFreehandDrawingL = new QLabel(TolerancesGrp);
    // Left empty here; FormShow fills it at each showing.
    SmoothFreehandDrawingCb = new QComboBox(TolerancesGrp);
    tol->addWidget(SmoothFreehandDrawingL, 6, 0);
    tol->addWidget(SmoothFreehandDrawingCb, 6, 1, 1, 3);
    HintButtons[10] = HintButton(TolerancesGrp);
    tol->addWidget(HintButtons[10], 6, 4);
    MarkGrp = group(P5_EditingAndDrawing, left);
    auto* mark = new QGridLayout(MarkGrp);
    MarkSizeL = new QLabel(MarkGrp);
    MarkSizeCb = new QComboBox(MarkGrp);
    // The size travels as item data, so Apply can store it without knowing the position in the
    // list.
    for (int size : MarkSizes)
        MarkSizeCb->addItem(QString(), size);
    MarkColorL = new QLabel(MarkGrp);
    MarkColorPaintBox = new QLabel(MarkGrp);
    MarkColorPaintBox->setFixedSize(40, 18);
    MarkColorBtn = new QPushButton(QStringLiteral("..."), MarkGrp);
    HintButtons[13] = HintButton(MarkGrp);
    mark->addWidget(MarkSizeL, 0, 0);
    mark->addWidget(MarkSizeCb, 0, 1);
    mark->addWidget(HintButtons[13], 0, 2);
    mark->addWidget(MarkColorL, 1, 0);
    mark->addWidget(MarkColorPaintBox, 1, 1);
    mark->addWidget(MarkColorBtn, 1, 2);
    CursorGrp = group(P5_EditingAndDrawing, left);
    auto* cursor = new QGridLayout(CursorGrp);
    CursorColorL = new QLabel(CursorGrp);
    CursorColorSelector = new QComboBox(CursorGrp);
    for (QRgb c : CursorColors) {
        QPixmap swatch(24, 12);
        // These constants are in QRgb order, with red in the highest of the three bytes, so they
        // go straight to QColor and not through ColorOfRgb.
        swatch.fill(QColor(c));
        CursorColorSelector->addItem(QIcon(swatch), QString());
    }
    ScaleCursorSizeCb = new QCheckBox(CursorGrp);
    cursor->addWidget(CursorColorL, 0, 0);
    cursor->addWidget(CursorColorSelector, 0, 1);
    cursor->addWidget(ScaleCursorSizeCb, 1, 0, 1, 2);
    LegibilityGrp = group(P5_EditingAndDrawing, left);
    auto* leg = new QGridLayout(LegibilityGrp);
    ShowLegibilityHaloCb = new QCheckBox(LegibilityGrp);
    // Radio buttons with the same parent exclude each other, so this pair needs no button group.
    // The pair for the curve mode has a different parent and is therefore independent.
    LegibilityDefaultDistRb = new QRadioButton(LegibilityGrp);
    LegibilityUserDefinedDistRb = new QRadioButton(LegibilityGrp);
    LegibilityUserDefinedDistE = new QLineEdit(LegibilityGrp);
    LegibilityUserDefinedDistB = realUpDown(LegibilityGrp, 0, 10, 0.01, 2);
    LegibilityUserDefinedDistB->SetAssociate(LegibilityUserDefinedDistE);
    LegibilityUserDefinedDistUnitL = new QLabel(LegibilityGrp);
    CheckLegibilityMinimumDimensionsCb = new QCheckBox(LegibilityGrp);
    HintButtons[14] = HintButton(LegibilityGrp);
    leg->addWidget(ShowLegibilityHaloCb, 0, 0, 1, 3);
    leg->addWidget(HintButtons[14], 0, 3);
    leg->addWidget(LegibilityDefaultDistRb, 1, 0, 1, 4);
    leg->addWidget(LegibilityUserDefinedDistRb, 2, 0);
    leg->addWidget(LegibilityUserDefinedDistE, 2, 1);
    leg->addWidget(LegibilityUserDefinedDistB, 2, 2);
    leg->addWidget(LegibilityUserDefinedDistUnitL, 2, 3);
    leg->addWidget(CheckLegibilityMinimumDimensionsCb, 3, 0, 1, 4);
    // The right-hand column starts here; the group boxes before it went to the left.
    CurveModeGrp = group(P5_EditingAndDrawing, right);
    auto* curve = new QVBoxLayout(CurveModeGrp);
    CurveModeZelkRb = new QRadioButton(CurveModeGrp);
    CurveModeAdobeIllustratorRb = new QRadioButton(CurveModeGrp);
    curve->addWidget(CurveModeZelkRb);
    curve->addWidget(CurveModeAdobeIllustratorRb);
    AutoScrollB = check(P5_EditingAndDrawing, right);
    LivePreviewB = check(P5_EditingAndDrawing, right);
    ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjectsCb = check(P5_EditingAndDrawing, right);
    FreehandModeForTabletsB = check(P5_EditingAndDrawing, right);
    FreeToCurveB = new QCheckBox(P5_EditingAndDrawing);
    withHint(right, FreeToCurveB, 5);
    JoinAffectsAllLineSymbolsInSymbolGroupCb = check(P5_EditingAndDrawing, right);
    LetLineAndAreaObjectsClosedWhenEditingB = check(P5_EditingAndDrawing, right);
    MoveSegmentsB = check(P5_EditingAndDrawing, right);
    NumericModeAddRealWorldAngleCb = check(P5_EditingAndDrawing, right);
    CurveModeChangeToStraightLineModeCb = check(P5_EditingAndDrawing, right);
    CloseAreaObjectsWhenDrawingB = new QCheckBox(P5_EditingAndDrawing);
    withHint(right, CloseAreaObjectsWhenDrawingB, 6);
    right->addStretch();

    // Page 6, Symbol.
    P6_Symbol = page(6);
    auto* p6 = new QVBoxLayout(P6_Symbol);
    DefaultSymbolFolderG = group(P6_Symbol, p6);
    (new QVBoxLayout(DefaultSymbolFolderG))
        ->addLayout(folderRow(DefaultSymbolFolderG, DefaultSymbolFolderE, DefaultSymbolFolderBtn,
                              DefaultSymbolFolderDeleteBtn));
    SymbolPositionsG = group(P6_Symbol, p6);
    auto* sym = new QVBoxLayout(SymbolPositionsG);
    LockSymbolPositionsB = check(SymbolPositionsG, sym);
    SelectedSymbolBlinkB = check(SymbolPositionsG, sym);
    AutoSelectSymB = check(SymbolPositionsG, sym);
    ChangeToDrawingModeWhenSelectingASymbolCb = check(SymbolPositionsG, sym);
    SetSymbolStatusVisibleWhenChangingToProtectedCb = check(SymbolPositionsG, sym);
    p6->addStretch();

    // Page 7, GPS.
    P7_GPS = page(7);
    auto* p7 = new QVBoxLayout(P7_GPS);
    gpsLogB = group(P7_GPS, p7);
    auto* gps = new QVBoxLayout(gpsLogB);
    GpsLogCb = check(gpsLogB, gps);
    gps->addLayout(folderRow(gpsLogB, GpsLogFolderE, GpsLogFolderBtn, GpsLogFolderDeleteBtn));
    p7->addStretch();

    // Page 8, Warnings.
    P8_Warnings = page(8);
    auto* p8 = new QVBoxLayout(P8_Warnings);
    MovingB = group(P8_Warnings, p8);
    // The layout is made in the call and belongs to the group box it was constructed with.
    MoveMultipleObjectsB = check(MovingB, new QVBoxLayout(MovingB));
    HiddenGrp = group(P8_Warnings, p8);
    auto* hidden = new QVBoxLayout(HiddenGrp);
    HiddenPrintB = check(HiddenGrp, hidden);
    HiddenExportB = check(HiddenGrp, hidden);
    HiddenImportB = check(HiddenGrp, hidden);
    HiddenBgMapB = group(P8_Warnings, p8);
    HiddenBackgroundMapsInSpotColorViewCb = check(HiddenBgMapB, new QVBoxLayout(HiddenBgMapB));
    DatabaseWarningsGb = group(P8_Warnings, p8);
    auto* db = new QVBoxLayout(DatabaseWarningsGb);
    Show3264BitCompatibilityWarningCb = check(DatabaseWarningsGb, db);
    ShowDBaseCompatibilityWarningCb = check(DatabaseWarningsGb, db);
    p8->addStretch();

    // Page 9, General.
    P9_General = page(9);
    auto* p9 = new QVBoxLayout(P9_General);
    GeneralGb = group(P9_General, p9);
    auto* general = new QGridLayout(GeneralGb);
    CheckForServiceUpdatesCb = new QCheckBox(GeneralGb);
    ShowNewZelkBlogPostsCb = new QCheckBox(GeneralGb);
    GoogleApiKeyL = new QLabel(GeneralGb);
    GoogleApiKeyE = new QLineEdit(GeneralGb);
    // A secret: it is not shown on the screen.
    GoogleApiKeyE->setEchoMode(QLineEdit::Password);
    ElevationApiEndpointL = new QLabel(GeneralGb);
    ElevationApiEndpointE = new QLineEdit(GeneralGb);
    ElevationApiEndpointE->setPlaceholderText(QStringLiteral("https://"));
    GeoviewerUrlL = new QLabel(GeneralGb);
    GeoviewerUrlCb = new QComboBox(GeneralGb);
    // Editable, so that an address of the user's own can be typed beside the ready entries. Apply
    // reads the text, not the index.
    GeoviewerUrlCb->setEditable(true);
    // A long address scrolls in the edit rather than widening the dialog.
    GeoviewerUrlCb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With the size policy above, the width comes from this count of characters instead of the
    // longest entry.
    GeoviewerUrlCb->setMinimumContentsLength(40);
    general->addWidget(CheckForServiceUpdatesCb, 0, 0, 1, 2);
    general->addWidget(ShowNewZelkBlogPostsCb, 1, 0, 1, 2);
    general->addWidget(GoogleApiKeyL, 2, 0);
    general->addWidget(GoogleApiKeyE, 2, 1);
    general->addWidget(GeoviewerUrlL, 3, 0);
    general->addWidget(GeoviewerUrlCb, 3, 1);
    general->addWidget(ElevationApiEndpointL, 4, 0);
    general->addWidget(ElevationApiEndpointE, 4, 1);
    p9->addStretch();

    CategoriesL = new QLabel(this);
    CategoriesB = new QListWidget(this);
    // A fixed width also sets the minimum width, which SetPixelByDpi reads to work out how wide
    // the dialog must be.
    CategoriesB->setFixedWidth(180);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* categories = new QVBoxLayout;
    categories->addWidget(CategoriesL);
    categories->addWidget(CategoriesB, 1);
    auto* pages = new QVBoxLayout;
    // The pages share one place in the layout. A hidden widget takes no room there, so the page
    // shown gets the whole area; ShowCategoryPanel sees to it that the others are hidden.
    for (QWidget* p : Pages)
        pages->addWidget(p);
    auto* body = new QHBoxLayout;
    body->addLayout(categories);
    body->addLayout(pages, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(body, 1);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));

    // OK calls accept(), which ends in done() with the result Accepted. The checks sit there, so
    // closing with OK cannot pass them by.
    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { accept(); });
    // Fires for keyboard moves in the list as well as for clicks. Code that sets the row itself
    // blocks this signal, as otherwise it would switch pages a second time or run the folder
    // checks.
    QObject::connect(CategoriesB, &QListWidget::currentRowChanged, this, [this] { CategoriesBClick(); });
    QObject::connect(ContextMenuInDrawingAreaB, &QCheckBox::clicked, this, [this] { ContextMenuInDrawingAreaBClick(); });
    // clicked comes from the user and not from setChecked, so filling the boxes in FormShow does
    // not run UpdateControls for each one; FormShow calls it once at the end.
    for (QCheckBox* c : {AutoBackupCb, GpsLogCb, ShowLegibilityHaloCb, CheckLegibilityMinimumDimensionsCb})
        QObject::connect(c, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    for (QRadioButton* r : {LegibilityDefaultDistRb, LegibilityUserDefinedDistRb})
        QObject::connect(r, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    // One handler serves the five delete buttons and finds the edit by the button passed in.
    for (QPushButton* b : {TemporaryZelkFolderDeleteBtn, GhostScriptFilePathDeleteBtn, AutoBackupFolderDeleteBtn,
                           DefaultSymbolFolderDeleteBtn, GpsLogFolderDeleteBtn})
        QObject::connect(b, &QPushButton::clicked, this, [this, b] { FolderDeleteBtnClick(b); });
    // The Ghostscript button is absent because it picks a program file and not a folder; it has
    // its own handler.
    for (QPushButton* b : {TemporaryZelkFolderBtn, GpsLogFolderBtn, AutoBackupFolderBtn, DefaultSymbolFolderBtn})
        QObject::connect(b, &QPushButton::clicked, this, [this, b] { FolderBtnClick(b); });
    QObject::connect(GhostScriptFilePathBtn, &QPushButton::clicked, this, [this] { GhostScriptFilePathBtnClick(); });
    QObject::connect(UnSymObjectsColBtn, &QPushButton::clicked, this, [this] { UnSymObjectsColBtnClick(); });
    QObject::connect(MarkColorBtn, &QPushButton::clicked, this, [this] { MarkColorBtnClick(); });
    QObject::connect(ScreenGridColorBtn, &QPushButton::clicked, this, [this] { ScreenGridColorBtnClick(); });
    QObject::connect(ScreenGridColorDefaultBtn, &QPushButton::clicked, this, [this] { ScreenGridColorDefaultBtnClick(); });
    QObject::connect(DefaultCoordinateSystemChooseBtn, &QPushButton::clicked, this,
                     [this] { DefaultCoordinateSystemChooseBtnClick(); });
    QObject::connect(StandardBtn, &QPushButton::clicked, this, [this] { StandardBtnClick(); });
    // sliderMoved is sent while the user drags the handle, so the number appears next to the
    // pointer then, but not when the value is set from code.
    for (QSlider* s : {ColorB, GammaB})
        QObject::connect(s, &QSlider::sliderMoved, this, [s](int v) {
            s->setToolTip(QString::number(v));
            QToolTip::showText(QCursor::pos(), s->toolTip(), s);
        });
    // textEdited reports typing only. The handler may therefore put a text back with setText
    // without calling itself again.
    QObject::connect(ViewZoomUserDefinedE, &QLineEdit::textEdited, this, [this] { ViewZoomUserDefinedEChange(); });
    // Each index below HintButtonCount must have received a button by now, since neither this loop
    // nor FormCreate tests for null.
    for (QPushButton* b : HintButtons)
        QObject::connect(b, &QPushButton::clicked, this, [this, b] { HintClick(b); });
    QObject::connect(ClearFileHistoryBtn, &QPushButton::clicked, this, [this] { ClearFileHistoryBtnClick(); });
    // The hook is looked up at the click, not when connecting, so it may be installed after the
    // dialog has been created.
    QObject::connect(CreateFileAssociationBtn, &QPushButton::clicked, this, [] {
        if (PreferencesHooks().CreateFileAssociation)
            PreferencesHooks().CreateFileAssociation();
    });
    QObject::connect(ToolbarCustomizeBtn, &QPushButton::clicked, this, [] {
        if (PreferencesHooks().CustomizeToolbars)
            PreferencesHooks().CustomizeToolbars();
    });
    QObject::connect(ResetToolbarsBtn, &QPushButton::clicked, this, [] {
        if (PreferencesHooks().ResetToolbars)
            PreferencesHooks().ResetToolbars();
    });
    QObject::connect(ResetDockingPanelsBtn, &QPushButton::clicked, this, [] {
        if (PreferencesHooks().ResetDocking)
            PreferencesHooks().ResetDocking();
    });
    // Has to be set before FormCreate, which hands the loader over.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

// Gives the hint buttons their texts and registers the string loader. An exception is reported
// here and does not leave the constructor.
void TPreferencesDlg::FormCreate()
{
    try {
        UpdateStartupProgress();
        // The tool tip is also the key that HintClick reads. Setting another text here, such as a
        // translated one, would change what the button opens.
        for (int i = 0; i < HintButtonCount; ++i)
            HintButtons[i]->setToolTip(QString::fromLatin1(HintTexts[i]));
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), QString::fromLocal8Bit(e.what()));
    }
}

// Puts the texts of the current language on the controls. It may run repeatedly, so it replaces
// texts in place and keeps selections, and it ends by fitting the dialog to the new text widths.
void TPreferencesDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = HelpPreferences;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ZelkPreferences);
    CategoriesL->setText(s_Categories + QLatin1Char(':'));
    {
        // The list is cleared and rebuilt, which would lose the selected line, so the row is kept
        // and set again. The signals are blocked because clearing changes the current row, and
        // that would call ShowCategoryPanel with its folder checks.
        const int selected = CategoriesB->currentRow();
        const QSignalBlocker quiet(CategoriesB);
        CategoriesB->clear();
        const QString names[PageCount] = {s_GUI,    s_File,   s_ViewMenu, s_Select,   s_Object,
                                          s_DrawingandEditing, s_Symbol, s_Gps, s_Warnings, s_General};
        // Each item carries its page number as data. ShowCategoryPanel reads the page from there,
        // while the selection by row elsewhere relies on the items standing in page order.
        for (int i = 0; i < PageCount; ++i) {
            auto* item = new QListWidgetItem(names[i], CategoriesB);
            item->setData(Qt::UserRole, i);
        }
        if (selected >= 0 && selected < PageCount)
            CategoriesB->setCurrentRow(selected);
    }
    // Page 0
    GuiGb->setTitle(s_GUI);
    ContextMenuInDrawingAreaB->setText(s_ContextMenuInDrawingArea);
    ChangeBetweenDrawingAndEditingCb->setText(s_RightMouseClickChangeBetweenDrawingAndEditing);
    WiderSplitterB->setText(s_WiderSplitter);
    StatusbarShowCoordinateRb->setTitle(s_StatusBar);
    const QString statusTexts[] = {s_ShowRealWorld_1, s_ShowRealWorld_2, s_ShowRealWorld_3, s_ShowRealWorld_4};
    for (int i = 0; i < 4; ++i)
        StatusbarShowCoordinateItems->button(i)->setText(statusTexts[i]);
    ToolbarB->setTitle(s_Toolbars);
    ShowStandardToolbarCb->setText(s_ShowStandardToolbar);
    ShowEditFunctionsToolbarCb->setText(s_ShowEditFunctionsToolbar);
    ShowEditAndDrawingToolbarCb->setText(s_ShowEditAndDrawingToolbar);
    ShowNumericKeypadToolbarCb->setText(s_ShowNumericKeypadToolbar);
    ShowViewToolbarCb->setText(s_ShowViewToolbar);
    ShowMobileToolbarCb->setText(s_ShowMobileToolbar);
    ShowSketchToolbarCb->setText(s_ShowSketchToolbar);
    ToolbarCustomizeBtn->setText(s_Customize);
    ResetToolbarsBtn->setText(s_Reset);
    StyleL->setText(s_Style + QLatin1Char(':'));
    // The position in this array is the stored WindowStyle, so entries may be added at the end but
    // not reordered, and the count must match the entries made in the constructor.
    const QString styles[] = {s_OptionsStyle2003Blue, s_OptionsStyle2003Olive, s_OptionsStyle2003Silver,
                              s_OptionsStyleXp,       s_OptionsStyleLuna,      s_OptionsStyleSilver,
                              s_OptionsStyleVista,    s_OptionsStyleWindows7,  QStringLiteral("Windows 10"),
                              QStringLiteral("Office 2019 Black"), QStringLiteral("Office 2019 Gray"),
                              QStringLiteral("Office 2019 White")};
    for (int i = 0; i < 12; ++i)
        StyleCb->setItemText(i, styles[i]);
    ResetDockingPanelsBtn->setText(s_ResetDockingPanels);
    // Page 1
    FileGb->setTitle(s_File);
    AutoFileLoadB->setText(s_AutoFileLoad);
    CreateFileAssociationBtn->setText(s_CreateFileAssociation);
    ClearFileHistoryBtn->setText(s_ClearFileHistory);
    TemporaryZelkFolderGb->setTitle(s_TemporaryZELKFolder);
    GhostScriptFilePathGb->setTitle(s_GhostScriptFilePath);
    AutoBackupGb->setTitle(s_AutoBackup);
    AutoBackupCb->setText(s_CreateAutoBackupWhenOpeningZelkFile);
    AutoBackupCompressFileCb->setText(s_CompressFile);
    for (QPushButton* b : {TemporaryZelkFolderBtn, GhostScriptFilePathBtn, AutoBackupFolderBtn, GpsLogFolderBtn,
                           DefaultSymbolFolderBtn})
        b->setToolTip(s_Choose);
    for (QPushButton* b : {TemporaryZelkFolderDeleteBtn, GhostScriptFilePathDeleteBtn, AutoBackupFolderDeleteBtn,
                           GpsLogFolderDeleteBtn, DefaultSymbolFolderDeleteBtn})
        b->setToolTip(s_Delete);
    DefaultCoordinateSystemGb->setTitle(s_DefaultCoordinateSystem);
    DefaultCoordinateSystemChooseBtn->setText(s_Choose + QStringLiteral("..."));
    // Page 2
    ViewGb->setTitle(s_ViewMenu);
    FastTextRenderingB->setText(s_FastTextRendering);
    RedrawBackgroundB->setText(s_RedrawBackground);
    ViewZoomUserDefinedL->setText(s_UserDefinedZoom + QLatin1Char(':'));
    ViewModeLoopB->setTitle(s_ViewModeLoop);
    NormalViewCb->setText(s_NormalView);
    SpotColorsCb->setText(s_SpotColors);
    DraftModeCb->setText(s_DraftMode);
    BackgroundFavoritesCb->setText(s_BgFavorites);
    ScreenGridGrp->setTitle(s_ScreenGrid);
    ScreenGridColorL->setText(s_Color + QLatin1Char(':'));
    ScreenGridColorDefaultBtn->setText(s_Default);
    ScreenGridStyleL->setText(s_Style + QLatin1Char(':'));
    ScreenGridStyleCb->setItemText(0, s_Solid);
    ScreenGridStyleCb->setItemText(1, s_Dashed);
    ScreenGridStyleCb->setItemText(2, s_Dotted);
    ColorCorrectionGrp->setTitle(s_ColorCorrection);
    ColorL->setText(s_Color + QLatin1Char(':'));
    GammaL->setText(s_Gamma);
    StandardBtn->setText(s_Standard);
    UseMouseWheelToZoomInsteadOfScrollingCb->setText(s_UseMouseWheelToZoomInsteadOfScrolling);
    // Page 3
    SelectGb->setTitle(s_Select);
    SelectModeB->setTitle(s_SelObjects);
    SelectModeItems->button(0)->setText(s_SelAllObjects);
    SelectModeItems->button(1)->setText(s_SelOnlyInside);
    // Page 4
    ObjectsGb->setTitle(s_Objects);
    UnsymbolizedObjectsG->setTitle(s_UnsymbolizedObjects);
    UnsymbolizedObjectsColorL->setText(s_Color + QLatin1Char(':'));
    UnSymObjectsColBtn->setToolTip(s_Setup + QStringLiteral("..."));
    ObjectStretchB->setText(s_ObjectStretch);
    // Page 5
    FollowingB->setTitle(s_FollowingExistingObjects);
    SideLineB->setText(s_SideLinesOfDoubleLines);
    TolerancesGrp->setTitle(s_Tolerances);
    SelectObjectsToleranceL->setText(s_SelectObjects + QLatin1Char(':'));
    SelectObjectsToleranceUnitL->setText(s_Pixels);
    JoinTolL->setText(s_JoiningWhenDrawingLines + QLatin1Char(':'));
    SnappingToleranceL->setText(s_Snapping + QLatin1Char(':'));
    SnappingToleranceUnitL->setText(s_Pixels);
    ToCurveToleranceL->setText(s_ObjectToCurve + QLatin1Char(':'));
    SmoothDouglasPeuckerL->setText(s_TopologySmooth + QLatin1Char(':'));
    MergeLinesToleranceL->setText(s_MergeLines + QLatin1Char(':'));
    // The unit reads the same in each language, so it is not taken from the string tables.
    for (QLabel* mm : {JoinTolUnitL, ToCurveToleranceUnitL, SmoothDouglasPeuckerUnitL, MergeLinesToleranceUnitL,
                       LegibilityUserDefinedDistUnitL})
        mm->setText(QStringLiteral("mm"));
    SmoothFreehandDrawingL->setText(s_SmoothDrawingFreehand + QLatin1Char(':'));
    MarkGrp->setTitle(s_Mark);
    MarkSizeL->setText(s_MarkSize + QLatin1Char(':'));
    MarkSizeCb->setItemText(0, s_SizeNormal);
    MarkSizeCb->setItemText(1, s_SizeLarge);
    MarkSizeCb->setItemText(2, s_SizeVeryLarge);
    for (int i = 0; i < 3; ++i)
        MarkSizeCb->setItemData(i, MarkSizes[i]);
    MarkColorL->setText(s_Color + QLatin1Char(':'));
    AutoScrollB->setText(s_AutoScroll);
    LivePreviewB->setText(s_EnableLivePreview);
    ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjectsCb->setText(
        s_ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects);
    CursorGrp->setTitle(s_Cursor);
    CursorColorL->setText(s_CursorColor);
    ScaleCursorSizeCb->setText(s_ScaleCursorSize);
    LegibilityGrp->setTitle(s_Legibility);
    ShowLegibilityHaloCb->setText(s_ShowLegibilityHalo);
    LegibilityDefaultDistRb->setText(s_LegibilityDistanceAccordingIof);
    LegibilityUserDefinedDistRb->setText(s_LegibilityUserDefinedDistance + QLatin1Char(':'));
    CheckLegibilityMinimumDimensionsCb->setText(s_CheckIofMinimumDimensions);
    CurveModeGrp->setTitle(s_DrawingCurves);
    CurveModeZelkRb->setText(s_ZelkMode);
    CurveModeAdobeIllustratorRb->setText(s_IllustratorMode);
    FreehandModeForTabletsB->setText(s_FreehandModeForTablets);
    FreeToCurveB->setText(s_FreeToCurve);
    JoinAffectsAllLineSymbolsInSymbolGroupCb->setText(s_JoinAffectsAllLineSymbolsInSymbolGroup);
    LetLineAndAreaObjectsClosedWhenEditingB->setText(s_MoveClosedStartAndEndPointsOfLineAndAreaObjectsTogether);
    MoveSegmentsB->setText(s_MoveLineAndAreaSegments);
    NumericModeAddRealWorldAngleCb->setText(s_NumericDrawingModeAddRealWorldAngleToAngle);
    CurveModeChangeToStraightLineModeCb->setText(s_CurveModeChangeToStraightLineModeWhenClickingInDrawingArea);
    CloseAreaObjectsWhenDrawingB->setText(s_TopologyCloseAreaObjects);
    // Page 6
    DefaultSymbolFolderG->setTitle(s_DefaultSymbolFolder);
    SymbolPositionsG->setTitle(s_Symbol);
    LockSymbolPositionsB->setText(s_LockSymbolPositions);
    SelectedSymbolBlinkB->setText(s_SelectedSymbolBlink);
    AutoSelectSymB->setText(s_AutoSelectSym);
    ChangeToDrawingModeWhenSelectingASymbolCb->setText(s_ChangeToDrawingModeWhenSelectingASymbol);
    SetSymbolStatusVisibleWhenChangingToProtectedCb->setText(s_SetSymbolStatusVisibleWhenChangingToProtected);
    // Page 7
    gpsLogB->setTitle(s_GpsLogFile);
    GpsLogCb->setText(s_GpsLogAllPositions);
    // Page 8
    MovingB->setTitle(s_Moving);
    MoveMultipleObjectsB->setText(s_MoveMultipleObjects);
    HiddenGrp->setTitle(s_HiddenSymbols);
    HiddenPrintB->setText(s_HiddenPrint);
    HiddenExportB->setText(s_HiddenExport);
    HiddenImportB->setText(s_HiddenImport);
    HiddenBgMapB->setTitle(s_BgMapWarnings);
    HiddenBackgroundMapsInSpotColorViewCb->setText(s_HiddenBackgroundMapsInSpotColorView);
    DatabaseWarningsGb->setTitle(s_DatabaseWarnings);
    Show3264BitCompatibilityWarningCb->setText(s_Show3264bitCompatibilityWarningWhenOpeningAnKmdFile);
    ShowDBaseCompatibilityWarningCb->setText(s_ShowDBaseCompatibilityWarningWhenOpeningAnKmdFile);
    // Page 9
    GeneralGb->setTitle(s_General);
    CheckForServiceUpdatesCb->setText(s_CheckForServiceUpdatesWhenYouStartZELK);
    ShowNewZelkBlogPostsCb->setText(s_ShowNewZELKBlogPostsWhenYouStartZELK);
    GoogleApiKeyL->setText(s_GoogleAPIKey + QLatin1Char(':'));
    ElevationApiEndpointL->setText(QStringLiteral("Web elevation service:"));
    GeoviewerUrlL->setText(s_GeoviewerUrl + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    // The size fits the texts: measured when they are in (every showing
    // loads them after its values).
    SetPixelByDpi();
}

// Ready entries for the address list, each a label, a blank and then the address. The label may
// contain blanks but the address must not: Apply splits the text at blanks and keeps the last
// part. The names in braces are placeholders that are stored as they stand.
QStringList TPreferencesDlg::GeoviewerEntries()
{
    return {
        QStringLiteral("WW_Google Street View: ") + RegistryZelk::DefaultViewUrl(),
        QStringLiteral("CH_swisstopo map: https://map.geo.admin.ch/?lang=de&topic=ech&bgLayer=ch.swisstopo.swissimage"
                       "&layers_opacity=0.8&layers_visibility=false&E={easting}&N={northing}&zoom=13"),
        QStringLiteral("CZ_Mapy.cz: https://mapy.cz/zakladni?x={longitude}&y={latitude}&z=17"),
        QStringLiteral("UK_Ordnance Survey map: https://explore.osmaps.com/{latitude},{longitude},17"),
    };
}

// Pairs the check boxes that map one to one to a bool setting with the address of that setting.
// FormShow reads through the list and Apply writes through it, so a new switch needs one line here
// and is then handled in both directions. Boxes that stand for a bit, a toolbar or anything else
// with its own conversion are dealt with in those two methods.
std::vector<std::pair<QAbstractButton*, bool*>> TPreferencesDlg::Switches()
{
    // Each box shows its setting as it stands and sets it on OK.
    return {
        {UseMouseWheelToZoomInsteadOfScrollingCb, &UseMouseWheelToZoomInsteadOfScrolling},
        {RedrawBackgroundB, &RedrawBackground},
        {AutoScrollB, &AutoScroll},
        {ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjectsCb,
         &ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects},
        {AutoSelectSymB, &AutoSelectSym},
        {ChangeToDrawingModeWhenSelectingASymbolCb, &ChangeToDrawingModeWhenSelectingASymbol},
        {SetSymbolStatusVisibleWhenChangingToProtectedCb, &SetSymbolStatusVisibleWhenChangingToProtected},
        {ContextMenuInDrawingAreaB, &ContextMenu},
        {ChangeBetweenDrawingAndEditingCb, &ChangeBetweenDrawingAndEditing},
        {ObjectStretchB, &ObjectStretch},
        {CurveModeChangeToStraightLineModeCb, &CurveModeChangeToStraightLineMode},
        {FreeToCurveB, &FreehandToCurve},
        {FreehandModeForTabletsB, &FreehandModeForTablets},
        {CloseAreaObjectsWhenDrawingB, &CloseAreasObjectsWhenDrawing},
        {LetLineAndAreaObjectsClosedWhenEditingB, &LetLineAndAreaObjectsClosedWhenEditing},
        {JoinAffectsAllLineSymbolsInSymbolGroupCb, &JoinAffectsAllLineSymbolsInSymbolGroup},
        {NumericModeAddRealWorldAngleCb, &ToolbarNumericAddRealWorldAngle},
        {AutoFileLoadB, &AutoLoad},
        {AutoBackupCb, &AutoBackup},
        {AutoBackupCompressFileCb, &AutoBackupCompressFile},
        {ScaleCursorSizeCb, &ScaleCursorSize},
        {WiderSplitterB, &WiderSplitter},
        {FastTextRenderingB, &FastTextRendering},
        {GpsLogCb, &GpsLog},
        {SelectedSymbolBlinkB, &SelectedSymbolBlink},
        {LockSymbolPositionsB, &LockSymbolPositions},
        {SideLineB, &FollowingSideLine},
        {MoveSegmentsB, &MoveSegment},
        {MoveMultipleObjectsB, &MoveMultipleObjectsWarning},
        {HiddenPrintB, &HiddenPrintWarning},
        {HiddenExportB, &HiddenExportWarning},
        {HiddenImportB, &HiddenImportWarning},
        {HiddenBackgroundMapsInSpotColorViewCb, &HiddenBackgroundMapsInSpotColorViewWarning},
        {Show3264BitCompatibilityWarningCb, &Show3264bitCompatibilityWarningWhenOpeningAnKmdFile},
        {ShowDBaseCompatibilityWarningCb, &ShowDBaseCompatibilityWarningWhenOpeningAnKmdFile},
        {ShowLegibilityHaloCb, &ShowLegibilityHalo},
        {CheckLegibilityMinimumDimensionsCb, &CheckLegibilityMinimumDimensions},
        {LivePreviewB, &LivePreview},
        {CheckForServiceUpdatesCb, &CheckForServiceUpdates},
        {ShowNewZelkBlogPostsCb, &ShowNewZelkBlogPosts},
    };
}

// Fills the controls from the global settings before the dialog appears. The dialog object is
// reused, so what an earlier, cancelled showing left behind must be overwritten here. Stored
// values may be out of range, and lists then fall back to a valid entry. UpdateControls comes last
// because it depends on the boxes and edits being filled.
void TPreferencesDlg::FormShow()
{
    try {
        // Remembered so that Apply calls the style hook only when another style has been chosen.
        WindowStyleBefore = WindowStyle;
        // The page kept from the last showing still holds that showing's
        // values: nothing is left here, so its folder is not checked.
        ShowCategoryPanel(false);
        TPreferencesHooks& h = PreferencesHooks();
        for (const auto& [box, setting] : Switches())
            box->setChecked(*setting);
        // Page 0
        if (QAbstractButton* b = StatusbarShowCoordinateItems->button(StatusbarShowCoordinate))
            b->setChecked(true);
        // Must stand in the order of ToolbarNames, since the loop pairs them by index.
        QCheckBox* barBoxes[] = {ShowStandardToolbarCb, ShowEditFunctionsToolbarCb, ShowEditAndDrawingToolbarCb,
                                 ShowNumericKeypadToolbarCb, ShowViewToolbarCb, ShowMobileToolbarCb,
                                 ShowSketchToolbarCb};
        // The toolbars themselves are asked, not a setting. Without the hook the boxes show as
        // off.
        for (int i = 0; i < 7; ++i)
            barBoxes[i]->setChecked(h.ToolbarVisible && h.ToolbarVisible(QString::fromLatin1(ToolbarNames[i])));
        ShowSketchToolbarCb->setEnabled(true);
        // A button whose action has no hook is greyed, so it cannot be clicked to no effect.
        ToolbarCustomizeBtn->setEnabled(bool(h.CustomizeToolbars));
        // A stored number without an entry selects entry 0, which Apply will then store if the
        // user presses OK.
        StyleCb->setCurrentIndex(WindowStyle >= 0 && WindowStyle < StyleCb->count() ? WindowStyle : 0);
        // Page 1
        TemporaryZelkFolderE->setText(TemporaryZelkFolder);
        GhostScriptFilePathE->setText(GhostScriptFilePath);
        AutoBackupFolderE->setText(AutoBackupFolder);
        // The key travels in the property because the label's text is only its readable name.
        // Apply takes the key from here even if the user never opened the chooser.
        DefaultCoordinateSystemL->setProperty("tag", DefaultCoordinateSystem);
        DefaultCoordinateSystemL->setText(CooSys::GetGridNameText(DefaultCoordinateSystem));
        // Page 2
        ViewZoomUserDefinedUpDown->SetPosition(ViewZoomUserDefined);
        // ViewModeLoop is a set of bits: 1 normal view, 2 spot colours, 4 draft mode, 8 background
        // favourites. A value of 5 ticks normal view and draft mode; Apply puts the bits together
        // again.
        NormalViewCb->setChecked(ViewModeLoop & 1);
        SpotColorsCb->setChecked(ViewModeLoop & 2);
        DraftModeCb->setChecked(ViewModeLoop & 4);
        BackgroundFavoritesCb->setChecked(ViewModeLoop & 8);
        // The limit 2 follows from the three entries made in the constructor.
        ScreenGridStyleCb->setCurrentIndex(ScreenGridStyle >= 0 && ScreenGridStyle <= 2 ? ScreenGridStyle : 0);
        ColorB->setValue(ScreenColor);
        GammaB->setValue(ScreenGamma);
        // Page 3
        if (QAbstractButton* b = SelectModeItems->button(SelectMode))
            b->setChecked(true);
        // Page 5
        SelectObjectsToleranceE->setText(
            QString::number(SelectTolerance >= 2 && SelectTolerance <= 40 ? SelectTolerance : 3));
        // Shown as stored. A value outside 1 to 12 is left to CheckAll, which tests this up-down
        // when OK is pressed.
        SnappingToleranceE->setText(QString::number(SnappingTolerance));
        // Settings hold hundredths of a millimetre, so a stored 35 is shown as 0.35. Dividing by
        // 100.0 and not by 100 keeps the decimals.
        JoinTolB->SetValue(JoinTolerance / 100.0);
        ToCurveToleranceB->SetValue(ToCurveTolerance / 100.0);
        SmoothDouglasPeuckerB->SetValue(SmoothDouglasPeuckerTolerance / 100.0);
        MergeLinesToleranceB->SetValue(MergeLinesTolerance / 100.0);
        // Rebuilt at each showing, since its texts depend on the language. Clearing it first
        // prevents doubled entries, and the index must be set after the fill. An unknown stored
        // value selects the medium entry, not the first one.
        SmoothFreehandDrawingCb->clear();
        SmoothFreehandDrawingCb->addItems({s_SlightlySmoothing, s_MediumSmoothing, s_StrongSmoothing});
        SmoothFreehandDrawingCb->setCurrentIndex(SmoothFreehandDrawing >= 0 && SmoothFreehandDrawing <= 2
                                                     ? SmoothFreehandDrawing
                                                     : 1);
        // The way back from a size to its place in MarkSizes: 5 gives entry 1, 7 gives entry 2,
        // and 3 or any unknown size gives entry 0.
        const int markIndex = MarkSize == 5 ? 1 : MarkSize == 7 ? 2 : 0;
        MarkSizeCb->setCurrentIndex(markIndex);
        CursorColorSelector->setCurrentIndex(CursorType >= 0 && CursorType < CursorColorSelector->count() ? CursorType
                                                                                                          : 0);
        (LegibilityHaloDefaultDist ? LegibilityDefaultDistRb : LegibilityUserDefinedDistRb)->setChecked(true);
        // Filled even when the default distance is selected, so the user's own value is kept when
        // switching between the two.
        LegibilityUserDefinedDistB->SetValue(LegibilityHaloDistance / 100.0);
        (CurveMode == 1 ? CurveModeAdobeIllustratorRb : CurveModeZelkRb)->setChecked(true);
        // Page 6
        DefaultSymbolFolderE->setText(Cfg.DefaultSymbolFolder);
        // Page 7
        GpsLogFolderE->setText(GpsLogFolder);
        // Page 8
        HiddenBgMapB->hide();
        // Page 9
        GoogleApiKeyE->setText(GoogleApiKey);
        ElevationApiEndpointE->setText(ElevationApiEndpoint);
        GeoviewerUrlCb->clear();
        GeoviewerUrlCb->addItems(GeoviewerEntries());
        // Adding entries to an empty combo box selects the first one. The selection is removed and
        // the stored address is put in as text, so that pressing OK without a change keeps that
        // address.
        GeoviewerUrlCb->setCurrentIndex(-1);
        GeoviewerUrlCb->setEditText(ViewUrl);
        // Working colours.
        ColorUnsymbolizedObjects = Cfg.ColorUnsymbolizedObjects;
        // Working copies: the members hide the globals of the same name, hence the "::". The
        // colour buttons change only the members, so Cancel leaves the settings untouched.
        MarkColor = ::MarkColor;
        ScreenGridColor = ::ScreenGridColor;
        PaintColorBoxes();
        for (QPushButton* b : {ResetToolbarsBtn, ResetDockingPanelsBtn, CreateFileAssociationBtn})
            b->setEnabled(true);
        // Replaces the general enabling above by whether the hook is there.
        ResetToolbarsBtn->setEnabled(bool(h.ResetToolbars));
        ResetDockingPanelsBtn->setEnabled(bool(h.ResetDocking));
        CreateFileAssociationBtn->setEnabled(bool(h.CreateFileAssociation));
        UpdateControls();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow"), QString::fromLocal8Bit(e.what()));
    }
}

// Fixes the size of the dialog to the larger of a scaled base size and what the biggest page
// needs. All pages are measured, not just the one shown, so the window keeps its size when the
// user moves between categories.
void TPreferencesDlg::SetPixelByDpi()
{
    try {
        // The base size is scaled for the monitor the dialog is on, while the size hints below are
        // already in that monitor's own pixels and are not scaled again.
        QSize size(TDpiAware::GetScaledPixelsByMonitor(776, this), TDpiAware::GetScaledPixelsByMonitor(696, this));
        // That size fits the texts of narrower fonts than ours: the largest
        // page's own size wins where its texts need more room.
        QSize page(0, 0);
        // expandedTo takes the larger width and the larger height separately, so one page may
        // decide the width and another the height.
        for (QWidget* p : Pages)
            page = page.expandedTo(FreshSizeHint(p));
        if (const QLayout* l = layout()) {
            const QMargins m = l->contentsMargins();
            // QLayout::spacing() can be negative when no single spacing applies; that counts as no
            // gap.
            const int gap = std::max(0, l->spacing());
            // The parts of a row added up: with margins of 9 and 9, the list of 180, a gap of 6
            // and a page of 600, the width is 804, which then wins over an unscaled 776.
            const int w = m.left() + m.right() + CategoriesB->minimumWidth() + gap + page.width();
            const int h = m.top() + m.bottom() + page.height() + gap + OkBtn->sizeHint().height();
            size = size.expandedTo(QSize(w, h));
        }
        // Sets the minimum and the maximum alike, so the user cannot resize the dialog; a later
        // call can still change the size.
        setFixedSize(size);
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".SetPixelByDpi"), QString::fromLocal8Bit(e.what()));
    }
}

// Shows the working colours in their swatches. The colour for unsymbolized objects is held as
// packed CMYK and must be converted first; the other two are already RGB with red in the low byte.
// To be called after each change of a working colour.
void TPreferencesDlg::PaintColorBoxes()
{
    PaintBox(UnsymbolizedObjectsPb, ColorOfRgb(Calc::CmykToRgb(ColorUnsymbolizedObjects, true)));
    PaintBox(MarkColorPaintBox, ColorOfRgb(MarkColor));
    PaintBox(ScreenGridColorPb, ColorOfRgb(ScreenGridColor));
}

// Index of the first page not hidden, or -1 when they all are. isHidden() looks at the page's own
// state; isVisible() would also be false whenever the dialog itself is not on the screen.
int TPreferencesDlg::VisiblePage() const
{
    for (int i = 0; i < PageCount; ++i)
        if (!Pages[i]->isHidden())
            return i;
    return -1;
}

// Selects a page from code. The signal is blocked so that ShowCategoryPanel runs once, through the
// direct call, which also covers the case that the row was already the current one. The page being
// left is checked as usual.
void TPreferencesDlg::SelectCategory(int page)
{
    const QSignalBlocker quiet(CategoriesB);
    CategoriesB->setCurrentRow(page);
    ShowCategoryPanel();
}

void TPreferencesDlg::CategoriesBClick()
{
    try {
        ShowCategoryPanel();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PreferencesDlg.PrefCategoriesBClick"), QString::fromLocal8Bit(e.what()));
    }
}

// True when the box is off or its folder exists; otherwise it shows an error and returns false. It
// only looks at the box and the text, so the folder of a disabled feature may be empty or gone.
bool TPreferencesDlg::CheckFolderOfCheckBox(QCheckBox* checkbox, const QString& text, const QString& message)
{
    if (!checkbox->isChecked())
        return true;
    // Trimmed as in Apply, so the folder tested is the folder that will be stored.
    const QString folder = text.trimmed();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return true;
    // An empty text gives the caller's request to choose a folder, any other text its own path
    // with the note that it was not found.
    ErrorMessage(folder.isEmpty() ? message : folder + QLatin1Char(' ') + s_FolderNotFound, QString(), 0);
    return false;
}

void TPreferencesDlg::ShowCategoryPanel(bool checkLeaving)
{
    // -1 matches neither page below, so it skips both checks. It also results when no page is
    // visible, which FormCloseQuery makes use of.
    const int visible = checkLeaving ? VisiblePage() : -1;
    // A refused page stays, and so does its line in the list: else the list
    // shows another page and a second click on that line does nothing.
    auto stay = [this, visible] {
        const QSignalBlocker quiet(CategoriesB);
        CategoriesB->setCurrentRow(visible);
    };
    if (visible == PageFile && !CheckFolderOfCheckBox(AutoBackupCb, AutoBackupFolderE->text(), s_AutoBackupChooseFolder))
        return stay();
    if (visible == PageGps && !CheckFolderOfCheckBox(GpsLogCb, GpsLogFolderE->text(), s_GpsLogChooseFolder))
        return stay();
    // Only reached when leaving is allowed, so a refusal causes no change on the screen.
    for (QWidget* p : Pages)
        p->hide();
    // Nothing is selected before the first showing; the first line is then taken. The blocked
    // signal keeps this method from being entered again from within itself.
    if (CategoriesB->currentRow() < 0 && CategoriesB->count() > 0) {
        const QSignalBlocker quiet(CategoriesB);
        CategoriesB->setCurrentRow(0);
    }
    // Page 0 also serves when the list is still empty and has no current item.
    int page = 0;
    if (QListWidgetItem* item = CategoriesB->currentItem())
        page = item->data(Qt::UserRole).toInt();
    // Guards the index into Pages below, and brings the list into line with the page that will be
    // shown.
    if (page < 0 || page >= PageCount) {
        page = 0;
        const QSignalBlocker quiet(CategoriesB);
        CategoriesB->setCurrentRow(0);
    }
    Pages[page]->show();
}

// Greys out controls that have no effect in the present state of the others. It works only from
// the controls and can be called at any time after they are filled; handlers that change a box or
// a folder call it afterwards.
void TPreferencesDlg::UpdateControls()
{
    TemporaryZelkFolderDeleteBtn->setEnabled(!TemporaryZelkFolderE->text().isEmpty());
    GhostScriptFilePathDeleteBtn->setEnabled(!GhostScriptFilePathE->text().isEmpty());
    DefaultSymbolFolderDeleteBtn->setEnabled(!DefaultSymbolFolderE->text().isEmpty());
    const bool backup = AutoBackupCb->isChecked();
    AutoBackupFolderE->setEnabled(backup);
    AutoBackupFolderBtn->setEnabled(backup);
    AutoBackupCompressFileCb->setEnabled(backup);
    // Deleting needs both the feature switched on and a folder to delete.
    AutoBackupFolderDeleteBtn->setEnabled(backup && !AutoBackupFolderE->text().isEmpty());
    const bool gps = GpsLogCb->isChecked();
    GpsLogFolderE->setEnabled(gps);
    GpsLogFolderBtn->setEnabled(gps);
    GpsLogFolderDeleteBtn->setEnabled(gps && !GpsLogFolderE->text().isEmpty());
    // The two uses of the right mouse button exclude each other: with the context menu on, the
    // other box cannot be changed.
    ChangeBetweenDrawingAndEditingCb->setEnabled(!ContextMenuInDrawingAreaB->isChecked());
    // The order matters from here on, because each step reads the enabled state set by the one
    // before: the group, then the halo box, then the distance choices, then the distance itself.
    const bool group = LegibilityGrp->isEnabled();
    ShowLegibilityHaloCb->setEnabled(group);
    CheckLegibilityMinimumDimensionsCb->setEnabled(group);
    LegibilityDefaultDistRb->setEnabled(ShowLegibilityHaloCb->isEnabled() && ShowLegibilityHaloCb->isChecked());
    LegibilityUserDefinedDistRb->setEnabled(LegibilityDefaultDistRb->isEnabled());
    // The user's own distance can be edited only with the halo on and the second choice selected.
    // With the halo off, the value stays in the edit and is still stored by Apply.
    const bool distance = LegibilityUserDefinedDistRb->isEnabled() && LegibilityUserDefinedDistRb->isChecked()
                          && ShowLegibilityHaloCb->isChecked();
    LegibilityUserDefinedDistE->setEnabled(distance);
    LegibilityUserDefinedDistB->setEnabled(distance);
    LegibilityUserDefinedDistUnitL->setEnabled(distance);
}

// Switching the context menu on also ticks the box for changing between drawing and editing, which
// UpdateControls then greys. Switching it off frees that box but leaves it ticked.
void TPreferencesDlg::ContextMenuInDrawingAreaBClick()
{
    if (ContextMenuInDrawingAreaB->isChecked())
        ChangeBetweenDrawingAndEditingCb->setChecked(true);
    UpdateControls();
}

// Acts at once, not on OK: Cancel does not bring the history back.
void TPreferencesDlg::ClearFileHistoryBtnClick()
{
    // The entries are emptied in place, so HistFile keeps its length.
    for (QString& f : Cfg.HistFile)
        f.clear();
    // The list of exported documents is only cleared while a map is open.
    if (MapIsOpen && CurrentKmd)
        RecentlyExportedDocuments::DeleteAllDocs();
}

// Clears the edit that belongs to the button. The setting itself changes in Apply, and an empty
// text is stored as "no folder".
void TPreferencesDlg::FolderDeleteBtnClick(QPushButton* sender)
{
    try {
        const std::pair<QPushButton*, QLineEdit*> pairs[] = {
            {TemporaryZelkFolderDeleteBtn, TemporaryZelkFolderE}, {GhostScriptFilePathDeleteBtn, GhostScriptFilePathE},
            {AutoBackupFolderDeleteBtn, AutoBackupFolderE},       {DefaultSymbolFolderDeleteBtn, DefaultSymbolFolderE},
            {GpsLogFolderDeleteBtn, GpsLogFolderE}};
        for (const auto& [button, edit] : pairs)
            if (button == sender)
                edit->clear();
        // Greys the delete button that has just been used, since its edit is now empty.
        UpdateControls();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PreferencesDlg.FolderDeleteBtnClick"), QString::fromLocal8Bit(e.what()));
    }
}

// Shared handler of the four folder buttons. The first part finds the edit and the folder to start
// from, the second asks through the hook and takes the answer. Cancelling, a missing hook or an
// empty answer changes nothing.
void TPreferencesDlg::FolderBtnClick(QPushButton* sender)
{
    QLineEdit* edit = nullptr;
    QString start, where;
    if (sender == TemporaryZelkFolderBtn) {
        edit = TemporaryZelkFolderE;
        start = !TemporaryZelkFolderE->text().isEmpty() ? TemporaryZelkFolderE->text() : Config::GetZelkTemporaryPath();
        where = QStringLiteral("TemporaryZelkFolderBtnClick");
    } else if (sender == GpsLogFolderBtn) {
        edit = GpsLogFolderE;
        // Starts in the first of these that is set: the GPS log folder, the temporary folder as it
        // stands in the dialog, and last the program's own temporary path.
        start = !GpsLogFolderE->text().isEmpty()          ? GpsLogFolderE->text()
                : !TemporaryZelkFolderE->text().isEmpty() ? TemporaryZelkFolderE->text()
                                                          : Config::GetZelkTemporaryPath();
        where = QStringLiteral("GpsLogFolderBtnClick");
    } else if (sender == AutoBackupFolderBtn) {
        edit = AutoBackupFolderE;
        start = AutoBackupFolderE->text();
        where = QStringLiteral("AutoBackupFolderBtnClick");
    } else {
        // Every sender not named above ends up here, so another button connected to this handler
        // needs a branch of its own.
        edit = DefaultSymbolFolderE;
        start = DefaultSymbolFolderE->text();
        where = QStringLiteral("DefaultSymbolFolderBtnClick");
    }
    try {
        QString folder;
        if (!PreferencesHooks().ChooseFolder || !PreferencesHooks().ChooseFolder(start, folder) || folder.isEmpty())
            return;
        // The folder edits get their paths with a closing slash from here.
        folder = WithTrailingSlash(folder);
        // The backup folder alone must pass a writing test before it is taken; if it fails, the
        // former folder stays in the edit.
        if (sender == AutoBackupFolderBtn && !CanWriteToFolder(folder, true))
            return;
        edit->setText(folder);
        UpdateControls();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PreferencesDlg.") + where, QString::fromLocal8Bit(e.what()));
    }
}

// Chooses the Ghostscript program and accepts it only if it is an existing file that may be run.
// The edit keeps its old text in all other cases.
void TPreferencesDlg::GhostScriptFilePathBtnClick()
{
    try {
        // Ghostscript is "gs" on the search path here; any program may be chosen.
        QString proposal = GhostScriptFilePathE->text();
        // findExecutable searches the PATH and returns an empty string when there is no such
        // program; the chooser then starts without a proposal.
        if (proposal.isEmpty())
            proposal = QStandardPaths::findExecutable(QStringLiteral("gs"));
        QString file;
        if (!PreferencesHooks().ChooseProgram || !PreferencesHooks().ChooseProgram(proposal, file) || file.isEmpty())
            return;
        // Checked here and not in CheckAll, so a program that disappears later does not keep the
        // dialog from closing.
        const QFileInfo info(file);
        if (!info.isFile() || !info.isExecutable()) {
            ErrorMessage(s_FileNotFound, file, 0);
            return;
        }
        GhostScriptFilePathE->setText(file);
        UpdateControls();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PreferencesDlg.GhostScriptFilePathBtnClick"),
                             QString::fromLocal8Bit(e.what()));
    }
}

// Lets the user change the CMYK colour, going from the packed number to four components and back.
// Only the working copy changes; the setting follows in Apply.
void TPreferencesDlg::UnSymObjectsColBtnClick()
{
    // Unsigned, because black sits in the top byte and a signed number could be negative there.
    // From the low byte upwards the order is cyan, magenta, yellow, black: cyan 10 and magenta 20
    // pack to 10 + 20 * 256 = 5130.
    const auto c = uint32_t(ColorUnsymbolizedObjects);
    TCmyk cmyk{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
    if (!PreferencesHooks().ChooseCmykColor || !PreferencesHooks().ChooseCmykColor(cmyk))
        return;
    // Each component is widened before the shift; black shifted by 24 as a plain int could run
    // into the sign bit. The order must match the unpacking above and in the
    // ApplyUnsymbolizedColor hook.
    ColorUnsymbolizedObjects = int32_t(uint32_t(cmyk.cyan) | uint32_t(cmyk.magenta) << 8
                                       | uint32_t(cmyk.yellow) << 16 | uint32_t(cmyk.black) << 24);
    PaintColorBoxes();
}

namespace {

// The colour dialog for an RGB colour; false when cancelled.
bool ChooseRgb(int32_t& rgb)
{
    // The chooser works on a copy, so the caller's colour stays as it was when the user cancels.
    int32_t c = rgb;
    if (!PreferencesHooks().ChooseColor || !PreferencesHooks().ChooseColor(c))
        return false;
    // A system colour is no colour of its own.
    rgb = (uint32_t(c) >> 24) == 0xFF ? 0 : c;
    // True says that a choice was made, even if it is the same colour as before.
    return true;
}

}  // namespace

// MarkColor is the member here, not the global of that name, so the pens keep their colour until
// Apply.
void TPreferencesDlg::MarkColorBtnClick()
{
    if (ChooseRgb(MarkColor))
        PaintColorBoxes();
}

void TPreferencesDlg::ScreenGridColorBtnClick()
{
    if (ChooseRgb(ScreenGridColor))
        PaintColorBoxes();
}

void TPreferencesDlg::ScreenGridColorDefaultBtnClick()
{
    // Sets the three colour bytes to the middle grey AAAAAA and leaves the top byte alone. All
    // three are equal, so the byte order makes no difference.
    ScreenGridColor = int32_t((uint32_t(ScreenGridColor) & 0xFF000000u) | 0xAAAAAAu);
    PaintColorBoxes();
}

// Passes the present key in and receives the chosen one in the same variable. A false result
// returns before anything is stored.
void TPreferencesDlg::DefaultCoordinateSystemChooseBtnClick()
{
    try {
        int32_t key = DefaultCoordinateSystemL->property("tag").toInt();
        if (!CooSystem::CommandGetNewCoordinateSystem(key))
            return;
        // Key and name must change together, since the user sees the text but Apply stores the
        // property.
        DefaultCoordinateSystemL->setProperty("tag", key);
        DefaultCoordinateSystemL->setText(CooSys::GetGridNameText(key));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("DefaultCoordinateSystemChooseBtnClick"),
                                 QString::fromLocal8Bit(e.what()));
    }
}

// Moves both sliders to the standard correction. Nothing is redrawn yet, as ScreenColor and
// ScreenGamma are set in Apply.
void TPreferencesDlg::StandardBtnClick()
{
    ColorB->setValue(-40);
    GammaB->setValue(-20);
}

// Opens a picture or the help page, depending on the form of the button's tool tip; a text of
// neither form does nothing.
void TPreferencesDlg::HintClick(QPushButton* sender)
{
    const QString hint = sender->toolTip();
    // The dot is tested first, so a picture name that happened to begin with "h_" would still
    // count as a picture.
    if (hint.contains(QLatin1Char('.'))) {
        if (PreferencesHooks().ShowHint)
            PreferencesHooks().ShowHint(hint);
    } else if (hint.startsWith(QLatin1String("h_"))) {
        if (PreferencesHooks().ShowHelp)
            PreferencesHooks().ShowHelp(HelpPreferencesAnchor);
    }
}

// Runs while the user types. When the text fails the check, the zoom from the settings is put
// back, not the text from before the last key. An up-down value accepted earlier in the same
// showing is therefore lost as well.
void TPreferencesDlg::ViewZoomUserDefinedEChange()
{
    if (!CheckIntUpDownText(ViewZoomUserDefinedUpDown, s_ZoomUserDefined, QStringLiteral("x")))
        ViewZoomUserDefinedE->setText(QString::number(ViewZoomUserDefined));
}

// Checks the values that could stop Apply and reports in failingPage where the first failure lies.
// The page is set before each group of checks, so on success it just holds the last one and means
// nothing.
bool TPreferencesDlg::CheckAll(int& failingPage)
{
    // The whole numbers first, then the millimetres, as the page lists them.
    failingPage = PageDrawing;
    // The chain stops at the first check that fails, so the user deals with one value at a time.
    if (!CheckIntUpDown(SelectObjectsToleranceB, SelectObjectsToleranceL, SelectObjectsToleranceUnitL)
        || !CheckIntUpDown(SnappingToleranceUpDown, SnappingToleranceL, SnappingToleranceUnitL)
        || !CheckRealUpDown(JoinTolB, JoinTolL, JoinTolUnitL)
        || !CheckRealUpDown(MergeLinesToleranceB, MergeLinesToleranceL, MergeLinesToleranceUnitL)
        || !CheckRealUpDown(ToCurveToleranceB, ToCurveToleranceL, ToCurveToleranceUnitL)
        || !CheckRealUpDown(SmoothDouglasPeuckerB, SmoothDouglasPeuckerL, SmoothDouglasPeuckerUnitL)
        || !CheckRealUpDownText(LegibilityUserDefinedDistB, s_LegibilityUserDefinedDistance, QStringLiteral("mm")))
        return false;
    // The folders are checked again although ShowCategoryPanel does so on leaving a page: the user
    // may press OK while still on it.
    failingPage = PageFile;
    if (!CheckFolderOfCheckBox(AutoBackupCb, AutoBackupFolderE->text(), s_AutoBackupChooseFolder))
        return false;
    failingPage = PageGps;
    if (!CheckFolderOfCheckBox(GpsLogCb, GpsLogFolderE->text(), s_GpsLogChooseFolder))
        return false;
    // Page 2 is View, where the zoom edit is.
    failingPage = 2;
    if (!CheckIntUpDownText(ViewZoomUserDefinedUpDown, s_ZoomUserDefined, QStringLiteral("x")))
        return false;
    return true;
}

// True lets the dialog close. Otherwise the page with the failing value is brought up and the
// dialog stays open, as it does after an exception.
bool TPreferencesDlg::FormCloseQuery()
{
    try {
        int page = 0;
        if (CheckAll(page))
            return true;
        // The page of the failing value comes up; its own folder check must not stop that.
        for (QWidget* p : Pages)
            p->hide();
        // With the pages hidden, VisiblePage returns -1 and ShowCategoryPanel skips its check on
        // leaving. Otherwise a bad backup folder would hold the File page in front while the
        // failing value is on another one.
        SelectCategory(page);
        return false;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCloseQuery"), QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// QDialog sends accept and reject through here. Only an accepted close is checked; Cancel must get
// out even with invalid values in the edits.
void TPreferencesDlg::done(int result)
{
    // Returning without calling the base class keeps the dialog open.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    TOForm::done(result);
}

// Takes the controls over into the global settings and lets the program react, in numbered steps.
// A hook runs after the settings it reads have been assigned, so the order within a step counts,
// and saving comes after all assignments. The values must have passed CheckAll, since little is
// tested again here.
void TPreferencesDlg::Apply()
{
    TPreferencesHooks& h = PreferencesHooks();
    // Runs a hook if there is one, so the steps below work with any of them missing.
    auto run = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    // 1, with the switches of every page
    for (const auto& [box, setting] : Switches())
        *setting = box->isChecked();
    // Stored even when backup is off, so the folder is there again when the feature is switched
    // back on.
    AutoBackupFolder = AutoBackupFolderE->text().trimmed();
    DefaultCoordinateSystem = DefaultCoordinateSystemL->property("tag").toInt();
    // 2
    CursorType = std::max(0, CursorColorSelector->currentIndex());
    // The hook reads the global CursorType, which must therefore be set first.
    run(h.LoadCursors);
    // 3
    TemporaryZelkFolder = TemporaryZelkFolderE->text().trimmed();
    // Saved as typed by the chooser, trimmed; empty means that none has been chosen.
    GhostScriptFilePath = GhostScriptFilePathE->text().trimmed();
    ::ScreenGridColor = ScreenGridColor;
    ::ScreenGridStyle = std::max(0, ScreenGridStyleCb->currentIndex());
    // Comes after both the colour and the style, so the pens are made once, with the new values of
    // each.
    run(h.RecreateScreenGridPens);
    // 4
    const std::pair<QCheckBox*, const char*> bars[] = {
        {ShowStandardToolbarCb, ToolbarNames[0]}, {ShowEditFunctionsToolbarCb, ToolbarNames[1]},
        {ShowEditAndDrawingToolbarCb, ToolbarNames[2]}, {ShowViewToolbarCb, ToolbarNames[4]},
        {ShowMobileToolbarCb, ToolbarNames[5]}, {ShowNumericKeypadToolbarCb, ToolbarNames[3]}};
    // The boxes are paired with their names here, because this order differs from that of
    // ToolbarNames: the numeric keypad comes last.
    for (const auto& [box, name] : bars)
        if (h.SetToolbarVisible)
            h.SetToolbarVisible(QString::fromLatin1(name), box->isChecked());
    // Runs once the six toolbars above have been shown or hidden, so their new state is what gets
    // checked.
    run(h.CheckFloatingToolbars);
    if (h.SetToolbarVisible)
        h.SetToolbarVisible(QString::fromLatin1(ToolbarNames[6]), ShowSketchToolbarCb->isChecked());
    // 5
    WindowStyle = std::max(0, StyleCb->currentIndex());
    // WindowStyleBefore comes from FormShow. Pressing OK without touching the style does not apply
    // it again.
    if (WindowStyle != WindowStyleBefore && h.ApplyStyle)
        h.ApplyStyle(WindowStyle);
    // 6
    ScreenColor = ColorB->value();
    ScreenGamma = GammaB->value();
    // Both corrections are set by now, so the tables are computed once from the new pair.
    run(h.InitColorCurveTables);
    // 7
    GpsLogFolder = GpsLogFolderE->text().trimmed();
    // GpsLog was already updated with the switches in step 1, and the folder just above, so the
    // hook sees the new state of both.
    if (GpsLog)
        run(h.CheckGpsLogFolder);
    // 8
    Cfg.DefaultSymbolFolder = DefaultSymbolFolderE->text().trimmed();
    // 9: whole numbers, checked before.
    SelectTolerance = SelectObjectsToleranceB->Position();
    SnappingTolerance = SnappingToleranceUpDown->Position();
    // The edits hold millimetres and the settings whole hundredths: 0.35 is stored as 35.
    JoinTolerance = Hundredths(JoinTolB->Value());
    MergeLinesTolerance = Hundredths(MergeLinesToleranceB->Value());
    SmoothFreehandDrawing = std::max(0, SmoothFreehandDrawingCb->currentIndex());
    ToCurveTolerance = Hundredths(ToCurveToleranceB->Value());
    SmoothDouglasPeuckerTolerance = Hundredths(SmoothDouglasPeuckerB->Value());
    // checkedId() is -1 when no button is checked; that is stored as 0, the first choice. The
    // other uses of std::max with 0 in this method guard against an empty selection in the same
    // way.
    SelectMode = std::max(0, SelectModeItems->checkedId());
    CurveMode = CurveModeAdobeIllustratorRb->isChecked() ? 1 : 0;
    // 11
    Cfg.ColorUnsymbolizedObjects = ColorUnsymbolizedObjects;
    // The hook unpacks the colour from Cfg, so it has to follow the assignment.
    run(h.ApplyUnsymbolizedColor);
    // 12
    MarkSize = MarkSizeCb->currentIndex() >= 0 ? MarkSizeCb->currentData().toInt() : 3;
    ::MarkColor = MarkColor;
    // The hook reads the global MarkColor, not the member, and must come after the line that
    // copies it.
    run(h.RecreateMarkPens);
    // 13
    LegibilityHaloDefaultDist = LegibilityDefaultDistRb->isChecked();
    // Stored independently of which distance is selected; LegibilityHaloDefaultDist says whether
    // it applies.
    LegibilityHaloDistance = Hundredths(LegibilityUserDefinedDistB->Value());
    ViewZoomUserDefined = ViewZoomUserDefinedUpDown->Position();
    StatusbarShowCoordinate = std::max(0, StatusbarShowCoordinateItems->checkedId());
    // 14
    ViewModeLoop = (NormalViewCb->isChecked() ? 1 : 0) | (SpotColorsCb->isChecked() ? 2 : 0)
                   | (DraftModeCb->isChecked() ? 4 : 0) | (BackgroundFavoritesCb->isChecked() ? 8 : 0);
    // 15
    GoogleApiKey = GoogleApiKeyE->text().trimmed();
    ElevationApiEndpoint = ElevationApiEndpointE->text().trimmed();
    // 16: a ready entry gives its address, the last part after a blank.
    const QStringList parts = GeoviewerUrlCb->currentText().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "Label text: address" splits into three parts and the last one, the address, is kept. An
    // address typed alone is a single part and is taken whole. An empty edit leaves ViewUrl as it
    // was.
    if (!parts.isEmpty())
        ViewUrl = parts.last();
    // 17
    run(h.SaveSettings);
    // The displays are renewed after saving, the panel first and then the map, with the settings
    // complete.
    run(h.SetupRightPanel);
    run(h.RedrawScreen);
}

// Shows the dialog and applies it on OK. The checks have passed by the time ShowModal returns
// Accepted, because done() refuses to close otherwise.
void TPreferencesDlg::Command()
{
    if (ShowModal() != QDialog::Accepted)
        return;
    Files::TFilesHooks& files = Files::FilesHooks();
    if (files.HourGlass)
        files.HourGlass(true);
    // An exception in Apply is caught here so that the hourglass below is switched off in any
    // case. The settings assigned before the exception stay assigned.
    try {
        Apply();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PreferencesDlg.Command"), QString::fromLocal8Bit(e.what()));
    }
    if (files.HourGlass)
        files.HourGlass(false);
}

// The shared dialog. It outlives a single showing, which is why FormShow fills the controls anew
// each time.
TPreferencesDlg& PreferencesDlg() { return MessageDialogs::Instance<TPreferencesDlg>(); }

// Connects the dialog with the rest of the program: it fills the hooks, registers the menu command
// and undoes both when the main window goes. It creates no dialog; that happens when the command
// first runs.
void InstallPreferencesDlg(QMainWindow* mainWindow)
{
    TPreferencesHooks& h = PreferencesHooks();
    // The lambdas below are kept in the hooks table and may outlive the window. QPointer becomes
    // null when the window is destroyed, so a late call finds no window instead of a dangling
    // pointer.
    QPointer<QMainWindow> window(mainWindow);
    // Finds a toolbar by name, through the shell window's own lookup if that is what the main
    // window is, else among the window's children. The result is null when the window is gone or
    // the name unknown.
    auto bar = [window](const QString& name) -> QToolBar* {
        if (!window)
            return nullptr;
        if (auto* fm = dynamic_cast<TShellWindow*>(window.data()))
            return fm->ToolBarNamed(name);
        return window->findChild<QToolBar*>(name);
    };
    h.ResetToolbars = [] { Toolbar::ResetToolbarPositions(true); };
    h.ResetDocking = [] { TDocking::Reset(); };
    h.ShowHint = [](const QString& picture) { HintFm().Command(picture); };
    h.ShowHelp = [](int context) { HelpContextToPageName(nullptr, context); };
    h.ChooseCmykColor = [](TCmyk& c) { return ColorPickerDlg().Command(c, false); };
    // Works with colours that have red in the low byte and leaves the top byte 0. Picking red 255,
    // green 128, blue 0 gives 255 + 128 * 256 = 33023. A cancelled dialog leaves rgb alone.
    h.ChooseColor = [](int32_t& rgb) {
        QColorDialog dialog(ColorOfRgb(rgb), QApplication::activeWindow());
        if (Platform::RunModal(dialog) != QDialog::Accepted)
            return false;
        // selectedColor() is invalid if no choice was recorded; the colour then shown in the
        // dialog is used.
        const QColor c = dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
        rgb = c.red() | c.green() << 8 | c.blue() << 16;
        return true;
    };
    h.ChooseFolder = [](const QString& start, QString& folder) {
        return FolderDialog::Choose(QApplication::activeWindow(), QString(), start, folder);
    };
    h.ChooseProgram = [](const QString& proposal, QString& file) {
        QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("GhostScript"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Folders are still listed along with the executable files, so the user can move about.
        // The name filter is left open because programs have no fixed ending on every platform.
        dialog.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Executable);
        if (!proposal.isEmpty())
            dialog.selectFile(proposal);
        // Testing for an empty list keeps front() below from reading an element that is not there.
        if (Platform::RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        file = dialog.selectedFiles().front();
        return true;
    };
    h.ToolbarVisible = [bar](const QString& name) {
        QToolBar* b = bar(name);
        // isHidden() tells whether the toolbar itself was switched off. isVisible() would also
        // report false while the main window is not on the screen.
        return b && !b->isHidden();
    };
    h.SetToolbarVisible = [bar](const QString& name, bool visible) {
        // A name without a toolbar is passed over, so Apply can go through its whole list.
        if (QToolBar* b = bar(name))
            b->setVisible(visible);
    };
    h.CheckFloatingToolbars = [window] {
        // dynamic_cast of a null pointer gives null, so a vanished window and one of another type
        // are both covered by this test.
        if (auto* fm = dynamic_cast<TShellWindow*>(window.data()))
            fm->CheckFloatingToolbarPositionsWithinScreen();
    };
    h.LoadCursors = [window] { Cursors::LoadColorizedCursors(CursorType, window.data()); };
    h.RecreateScreenGridPens = [] {
        // The old pens go first, then new ones are made from the colour and style that Apply has
        // just stored.
        Grid::DeleteScreenGridPens();
        Grid::CreateScreenGridPens();
    };
    h.InitColorCurveTables = [] { GraphSys::InitColorCurveTables(); };
    h.ApplyUnsymbolizedColor = [] {
        const auto c = uint32_t(Cfg.ColorUnsymbolizedObjects);
        // Same byte order as in UnSymObjectsColBtnClick, with cyan lowest and black highest; the
        // two must agree.
        GraphSys::InvalidSymbolColor = TCmyk{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
    };
    // The "::" picks the global, which Apply has set by the time it runs this hook.
    h.RecreateMarkPens = [] { MarkPens::CreateMarkPens(ColorOfRgb(::MarkColor)); };
    h.SaveSettings = [] { RegistryZelk::SaveConfigRegistry(); };
    h.SetupRightPanel = [] {
        // Without an open map the panel is left alone.
        if (MapIsOpen)
            RightBox::SetupRightPanel(0);
    };
    // The "::" names the global function; the hook has the same name.
    h.RedrawScreen = [] { ::RedrawScreen(); };
    // Registers the menu command under its name. The lambda asks for the dialog at each call, so
    // it holds no pointer to it.
    Commands::FeatureCommands()[QStringLiteral("OptionsZelkPreferences")] = [] { PreferencesDlg().Command(); };
    // Emptying the table releases the lambdas and what they captured. The buttons and Apply test
    // their hooks, so they do nothing from then on, and with the command erased the dialog cannot
    // be opened through it any more.
    QObject::connect(mainWindow, &QObject::destroyed, [] {
        PreferencesHooks() = TPreferencesHooks{};
        Commands::FeatureCommands().erase(QStringLiteral("OptionsZelkPreferences"));
    });
}
