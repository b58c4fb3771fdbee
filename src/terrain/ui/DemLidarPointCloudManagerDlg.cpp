// DemLidarPointCloudManagerDlg.cpp — the point-cloud manager window.
#include "terrain/ui/DemLidarPointCloudManagerDlg.h"

#include <algorithm>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Act.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/ZelkObject.h"
#include "forms/DpiSys.h"
#include "forms/FileSys.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"
#include "terrain/Dem.h"
#include "terrain/DemKmdLasAnalyzeRaster.h"
#include "terrain/DemKmdLasVerticalDistribution.h"
#include "terrain/DemLasClassificationProfile.h"
#include "terrain/DemLidarPointCloudManager.h"
#include "terrain/DemLidarPointCloudRasterMap.h"
#include "terrain/DemLidarPointCloudStatistics.h"
#include "terrain/KmdLas.h"
#include "terrain/ui/VerticalDistributionDlg.h"
#include "tools/ToolDialogs.h"
#include "window/Work.h"

namespace {

constexpr int ManagerHelpContext = 1320;

// The point cloud of the open map, or null. It can exist without being loaded, so code that needs
// its points tests Loaded too. The map owns it; the methods here ask again each time instead of
// keeping a pointer that closing the map would leave dangling.
TKmdLas* ManagerKmdLas() { return MapIsOpen && CurrentKmd && CurrentKmd->Las ? CurrentKmd->Las.get() : nullptr; }

// checkedId is -1 while no button is checked; that counts as choice 0, so the result can be used
// as an option number.
int RadioIndex(const QButtonGroup* group) { return std::max(0, group->checkedId()); }

// Checks a button from code. An index without a button is ignored. This raises no idClicked, so
// callers that want a new picture must ask for the redraw themselves.
void SetRadioIndex(QButtonGroup* group, int index)
{
    if (QAbstractButton* b = group->button(index))
        b->setChecked(true);
}

// Builds a box of radio buttons with ids 0 to items - 1 and returns the button group through the
// reference. The group is a child of the box and is deleted with it. The captions stay empty here;
// FormLoader1LoadStrings sets them by id.
QGroupBox* RadioGroup(QWidget* parent, QButtonGroup*& group, int items)
{
    auto* box = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int k = 0; k < items; ++k) {
        auto* b = new QRadioButton(box);
        group->addButton(b, k);
        layout->addWidget(b);
    }
    return box;
}

QLineEdit* NumberEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaximumWidth(70);
    // Accepts an optional sign, up to two digits and up to two decimals after a point or comma:
    // "-0.80" and "12,5" can be typed, "100" and "0.125" cannot. An empty field passes too, so
    // readers must cope with it. The validator limits typing, not setText.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?[0-9]{0,2}([.,][0-9]{0,2})?")), e));
    return e;
}

// "1,234.56" with the locale's separators.
QString ReadOutNumber(double v) { return QLocale().toString(v, 'f', 2); }

}

// ---- Range slider -------------------------------------------------------------

TRangeSlider::TRangeSlider(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(22);
    // Without tracking, move events reach the slider only while a mouse button is held.
    setMouseTracking(false);
}

// Keeps Min <= left <= right <= Max by clamping the right handle against the left one just set: in
// a range of 0 to 250, positions 30 and 10 become 30 and 30. Min and Max must therefore be set
// first. OnMouseUp is not called, so a caller that changes the positions redraws on its own.
void TRangeSlider::SetPositions(int left, int right)
{
    FLeft = std::clamp(left, Min, Max);
    FRight = std::clamp(right, FLeft, Max);
    update();
}

// Maps a position to a pixel, leaving 6 pixels free at both ends so that the handles, 5 pixels to
// each side, stay inside the widget. With a width of 262 and a range of 0 to 250, position 100 is
// at 6 + 250 * 100 / 250 = 106.
int TRangeSlider::XOf(int position) const
{
    // At least 1, so equal limits do not divide by zero.
    const int span = std::max(1, Max - Min);
    return 6 + (width() - 12) * (position - Min) / span;
}

// The inverse of XOf, rounded to the nearest position: at a width of 262 and a range of 0 to 250,
// pixel 106 gives 100 again. A mouse dragged past either end is clamped to Min or Max.
int TRangeSlider::PositionAt(int x) const
{
    const int usable = std::max(1, width() - 12);
    return std::clamp(Min + int(std::lround(double(x - 6) * (Max - Min) / usable)), Min, Max);
}

// Moves one handle to the mouse. The first call of a drag, with Dragging at 0, picks the handle: 1
// is the left, 2 the right. Later calls keep that choice, so the handles do not swap in the middle
// of a drag.
void TRangeSlider::DragTo(int x)
{
    const int p = PositionAt(x);
    // The nearer handle wins and a tie goes to the left one, except to the right of both. With
    // both handles at 10, a press at 14 is equally far from each; taking the left one would leave
    // it stuck against the right, so the right one is taken.
    if (Dragging == 0)
        Dragging = std::abs(p - FLeft) <= std::abs(p - FRight) && !(p > FRight) ? 1 : 2;
    // A handle stops at the other one instead of crossing it, which keeps FLeft <= FRight.
    if (Dragging == 1)
        FLeft = std::min(p, FRight);
    else
        FRight = std::max(p, FLeft);
    update();
}

// Paints the groove, then the chosen part, then the handles, so that the handles lie on top of
// both bars.
void TRangeSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int y = height() / 2;
    p.fillRect(QRect(6, y - 2, width() - 12, 4), palette().mid());
    p.fillRect(QRect(XOf(FLeft), y - 2, XOf(FRight) - XOf(FLeft), 4), palette().highlight());
    p.setBrush(palette().button());
    p.setPen(palette().windowText().color());
    for (const int pos : {FLeft, FRight})
        p.drawRect(QRect(XOf(pos) - 5, y - 8, 10, 16));
}

void TRangeSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Cleared before DragTo so that this press picks its handle anew. The handle jumps to the
    // mouse at once, without waiting for a move.
    Dragging = 0;
    DragTo(e->position().toPoint().x());
    if (OnGetTrackHint)
        QToolTip::showText(e->globalPosition().toPoint(), OnGetTrackHint(), this);
}

void TRangeSlider::mouseMoveEvent(QMouseEvent* e)
{
    // Dragging is still 0 if the press did not land on this slider, and then the move is ignored.
    if (!(e->buttons() & Qt::LeftButton) || Dragging == 0)
        return;
    DragTo(e->position().toPoint().x());
    if (OnGetTrackHint)
        QToolTip::showText(e->globalPosition().toPoint(), OnGetTrackHint(), this);
}

// Ends the drag and reports it once. The owner redraws from OnMouseUp, so a long drag costs one
// new picture and not one per mouse move. Dragging is reset before the call, so the handler
// already finds the slider at rest.
void TRangeSlider::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || Dragging == 0)
        return;
    Dragging = 0;
    QToolTip::hideText();
    if (OnMouseUp)
        OnMouseUp();
}

// Only copies the picture that DrawThresholdBar left here; until there is one, nothing is painted.
void TThresholdBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!Picture.isNull())
        p.drawImage(0, 0, Picture);
}

// ---- The manager ---------------------------------------------------------------

TDemLidarPointCloudManagerDlg::TDemLidarPointCloudManagerDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("DemLidarPointCloudManagerDlg"));
    HelpContext = ManagerHelpContext;
    setModal(false);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    UpdateStartupProgress();
    // Set before the form loader is attached, so the captions can be filled whenever the loader
    // asks for them.
    FormLoader1.OnLoadStrings = [this](TFormLoader*) { FormLoader1LoadStrings(); };
    SetFormLoader(&FormLoader1);

    SettingsPageControl = new QTabWidget(this);
    SettingsPageControl->setObjectName(QStringLiteral("SettingsPageControl"));
    FilteringTabSheet = new QWidget;
    VegetationBaseMapSettingsTabSheet = new QWidget;
    ProfileSettingsTabSheet = new QWidget;
    StatisticsTabSheet = new QWidget;
    // The order of the pages fixes their tab numbers, which FormLoader1LoadStrings uses for the
    // captions.
    for (QWidget* page : {FilteringTabSheet, VegetationBaseMapSettingsTabSheet, ProfileSettingsTabSheet, StatisticsTabSheet})
        SettingsPageControl->addTab(page, QString());

    // Filtering.
    auto* filtering = new QVBoxLayout(FilteringTabSheet);
    ReturnRg = RadioGroup(FilteringTabSheet, ReturnGroup, 4);
    filtering->addWidget(ReturnRg);
    ClassificationGb = new QGroupBox(FilteringTabSheet);
    auto* classes = new QVBoxLayout(ClassificationGb);
    ClassificationLv = new QListWidget(ClassificationGb);
    ClassificationLv->setObjectName(QStringLiteral("ClassificationLv"));
    ClassificationLv->setSelectionMode(QAbstractItemView::NoSelection);
    ClassificationLv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    classes->addWidget(ClassificationLv);
    auto* presets = new QGridLayout;
    LowVegeationBtn = new QPushButton(ClassificationGb);
    MediumVegetationBtn = new QPushButton(ClassificationGb);
    CheckAllBtn = new QPushButton(ClassificationGb);
    UncheckAllBtn = new QPushButton(ClassificationGb);
    // CheckUncheckAllBtnClick reads this property from the button it is given: 1 checks the rows,
    // 0 unchecks them.
    CheckAllBtn->setProperty("Tag", 1);
    UncheckAllBtn->setProperty("Tag", 0);
    presets->addWidget(LowVegeationBtn, 0, 0);
    presets->addWidget(MediumVegetationBtn, 0, 1);
    presets->addWidget(CheckAllBtn, 1, 0);
    presets->addWidget(UncheckAllBtn, 1, 1);
    classes->addLayout(presets);
    filtering->addWidget(ClassificationGb, 1);
    CutOffOverGroundGb = new QGroupBox(FilteringTabSheet);
    auto* cutOff = new QHBoxLayout(CutOffOverGroundGb);
    CutOffOverGroundSlider = new TRangeSlider(CutOffOverGroundGb);
    CutOffOverGroundSlider->setObjectName(QStringLiteral("CutOffOverGroundSlider"));
    // Positions are tenths of a metre: 250 stands for the 25 m on the label, and 5 for 0.5 m. The
    // limits come before SetPositions, which clamps against them.
    CutOffOverGroundSlider->Min = 0;
    CutOffOverGroundSlider->Max = 250;
    CutOffOverGroundSlider->SetPositions(0, 250);
    cutOff->addWidget(new QLabel(QStringLiteral("0m"), CutOffOverGroundGb));
    cutOff->addWidget(CutOffOverGroundSlider, 1);
    cutOff->addWidget(new QLabel(QStringLiteral("25m"), CutOffOverGroundGb));
    filtering->addWidget(CutOffOverGroundGb);
    DisplayOptionRg = RadioGroup(FilteringTabSheet, DisplayOptionGroup, 4);
    filtering->addWidget(DisplayOptionRg);
    SaveImageBtn = new QPushButton(FilteringTabSheet);
    filtering->addWidget(SaveImageBtn);

    // Vegetation base map.
    auto* veg = new QGridLayout(VegetationBaseMapSettingsTabSheet);
    int row = 0;
    CellSizeL = new QLabel(VegetationBaseMapSettingsTabSheet);
    CellSizeCb = new QComboBox(VegetationBaseMapSettingsTabSheet);
    CellSizeCb->setObjectName(QStringLiteral("CellSizeCb"));
    CellSizeCb->setEditable(true);
    CellSizeCb->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                          QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"),
                          QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("100")});
    CellSizeCb->setEditText(QStringLiteral("1"));
    veg->addWidget(CellSizeL, row, 0);
    veg->addWidget(CellSizeCb, row++, 1);
    // Adds a labelled pair of edits as one grid row. The widgets are returned through the
    // reference parameters, and row is captured by reference, so each helper call moves the next
    // one a row down.
    const auto rangeRow = [&](QLabel*& label, QLineEdit*& from, QLineEdit*& to, const char* fromName, const char* toName,
                              const char* fromText, const char* toText) {
        label = new QLabel(VegetationBaseMapSettingsTabSheet);
        from = NumberEdit(VegetationBaseMapSettingsTabSheet, fromName);
        to = NumberEdit(VegetationBaseMapSettingsTabSheet, toName);
        from->setText(QLatin1String(fromText));
        to->setText(QLatin1String(toText));
        veg->addWidget(label, row, 0);
        auto* edits = new QHBoxLayout;
        edits->addWidget(from);
        edits->addWidget(to);
        edits->addStretch(1);
        veg->addLayout(edits, row++, 1);
    };
    // Offers odd kernel sizes 2k + 1, with the size itself as item data: four items are 1, 3, 5
    // and 7, so index 3 is 7 x 7. Settings are saved and found by this data, not by the index.
    const auto kernelRow = [&](QLabel*& label, QComboBox*& combo, int items) {
        label = new QLabel(VegetationBaseMapSettingsTabSheet);
        combo = new QComboBox(VegetationBaseMapSettingsTabSheet);
        for (int k = 0; k < items; ++k)
            combo->addItem(QStringLiteral("%1 x %1").arg(2 * k + 1), 2 * k + 1);
        veg->addWidget(label, row, 0);
        veg->addWidget(combo, row++, 1);
    };
    const auto valueRow = [&](QLabel*& label, QLineEdit*& edit, const char* name, const char* text) {
        label = new QLabel(VegetationBaseMapSettingsTabSheet);
        edit = NumberEdit(VegetationBaseMapSettingsTabSheet, name);
        edit->setText(QLatin1String(text));
        veg->addWidget(label, row, 0);
        veg->addWidget(edit, row++, 1);
    };
    rangeRow(UndergrowthL, UndergrowthRangeFromE, UndergrowthRangeToE, "UndergrowthRangeFromE", "UndergrowthRangeToE",
             "0.1", "1.0");
    kernelRow(UndergrowthKernelL, UndergrowthNeighborhoodKernelCb, 4);
    UndergrowthNeighborhoodKernelCb->setCurrentIndex(3);
    UndergrowthValuesL = new QLabel(VegetationBaseMapSettingsTabSheet);
    veg->addWidget(UndergrowthValuesL, row++, 0, 1, 2);
    valueRow(UndergrowthValue1L, UndergrowthValue1E, "UndergrowthValue1E", "-0.80");
    valueRow(UndergrowthValue2L, UndergrowthValue2E, "UndergrowthValue2E", "-0.60");
    UndergrowthPb = new TThresholdBar(VegetationBaseMapSettingsTabSheet);
    UndergrowthPb->setMinimumSize(220, 52);
    veg->addWidget(UndergrowthPb, row++, 0, 1, 2);
    rangeRow(VegetationL, VegetationRangeFromE, VegetationRangeToE, "VegetationRangeFromE", "VegetationRangeToE", "0.1",
             "3.0");
    kernelRow(VegetationKernelL, VegetationNeighborhoodKernelCb, 3);
    VegetationNeighborhoodKernelCb->setCurrentIndex(2);
    VegetationValuesL = new QLabel(VegetationBaseMapSettingsTabSheet);
    veg->addWidget(VegetationValuesL, row++, 0, 1, 2);
    valueRow(VegetationValue1L, VegetationValue1E, "VegetationValue1E", "-0.80");
    valueRow(VegetationValue2L, VegetationValue2E, "VegetationValue2E", "-0.40");
    valueRow(VegetationValue3L, VegetationValue3E, "VegetationValue3E", "-0.10");
    VegetationPb = new TThresholdBar(VegetationBaseMapSettingsTabSheet);
    VegetationPb->setMinimumSize(220, 52);
    veg->addWidget(VegetationPb, row++, 0, 1, 2);
    valueRow(OverlapL, OverlapPointsFromE, "OverlapPointsFromE", "0.5");
    UseFilterCb = new QCheckBox(VegetationBaseMapSettingsTabSheet);
    UseFilterCb->setChecked(true);
    ShowAreaWithNoDataInRedColorCb = new QCheckBox(VegetationBaseMapSettingsTabSheet);
    ShowAreaWithNoDataInRedColorCb->setChecked(true);
    veg->addWidget(UseFilterCb, row++, 0, 1, 2);
    veg->addWidget(ShowAreaWithNoDataInRedColorCb, row++, 0, 1, 2);
    VegetationBaseMapCreateBtn = new QPushButton(VegetationBaseMapSettingsTabSheet);
    VegetationBaseMapSaveImageBtn = new QPushButton(VegetationBaseMapSettingsTabSheet);
    veg->addWidget(VegetationBaseMapCreateBtn, row, 0);
    veg->addWidget(VegetationBaseMapSaveImageBtn, row++, 1);
    // row now points past the last used row; giving the empty row the stretch keeps the controls
    // together at the top.
    veg->setRowStretch(row, 1);

    // Profile.
    auto* profile = new QVBoxLayout(ProfileSettingsTabSheet);
    ProfileGb = new QGroupBox(ProfileSettingsTabSheet);
    auto* profileRow = new QHBoxLayout(ProfileGb);
    ProfileSlider = new TRangeSlider(ProfileGb);
    ProfileSlider->setObjectName(QStringLiteral("ProfileSlider"));
    // This slider counts whole metres, unlike the height slider with its tenths, so its positions
    // need no conversion.
    ProfileSlider->Min = 0;
    ProfileSlider->Max = 25;
    ProfileSlider->SetPositions(5, 25);
    profileRow->addWidget(new QLabel(QStringLiteral("0m"), ProfileGb));
    profileRow->addWidget(ProfileSlider, 1);
    profileRow->addWidget(new QLabel(QStringLiteral("25m"), ProfileGb));
    profile->addWidget(ProfileGb);
    ProfileShowBtn = new QPushButton(ProfileSettingsTabSheet);
    profile->addWidget(ProfileShowBtn);
    profile->addStretch(1);

    // Statistics of sample objects: shown, made by the statistics of samples.
    auto* statistics = new QVBoxLayout(StatisticsTabSheet);
    SamplesGb = new QGroupBox(StatisticsTabSheet);
    auto* samples = new QVBoxLayout(SamplesGb);
    AllSamplesRb = new QRadioButton(SamplesGb);
    SelectedSamplesRb = new QRadioButton(SamplesGb);
    AllSamplesRb->setChecked(true);
    samples->addWidget(AllSamplesRb);
    samples->addWidget(SelectedSamplesRb);
    statistics->addWidget(SamplesGb);
    CreateExcelSheetForEachSampleCb = new QCheckBox(StatisticsTabSheet);
    statistics->addWidget(CreateExcelSheetForEachSampleCb);
    CreateStatisticsBtn = new QPushButton(StatisticsTabSheet);
    CreateStatisticsBtn->setObjectName(QStringLiteral("CreateStatisticsBtn"));
    statistics->addWidget(CreateStatisticsBtn);
    connect(CreateStatisticsBtn, &QPushButton::clicked, this, [this] { CreateStatisticsBtnClick(); });
    // The point list goes to a workbook; saving as LAS has no command behind it.
    PointCloudGb = new QGroupBox(QStringLiteral("Point cloud"), StatisticsTabSheet);
    auto* pointCloud = new QVBoxLayout(PointCloudGb);
    ExportPointCloudBtn = new QPushButton(QStringLiteral("Export the Excel sheet"), PointCloudGb);
    SaveAsLasBtn = new QPushButton(QStringLiteral("Save as las..."), PointCloudGb);
    pointCloud->addWidget(ExportPointCloudBtn);
    pointCloud->addWidget(SaveAsLasBtn);
    connect(ExportPointCloudBtn, &QPushButton::clicked, this, [this] { ExportPointCloudBtnClick(); });
    SaveAsLasBtn->hide();
    statistics->addWidget(PointCloudGb);
    AnalyzeRasterBtn = new QPushButton(StatisticsTabSheet);
    AnalyzeRasterBtn->setObjectName(QStringLiteral("AnalyzeRasterBtn"));
    connect(AnalyzeRasterBtn, &QPushButton::clicked, this, [this] { AnalyzeRasterBtnClick(); });
    statistics->addWidget(AnalyzeRasterBtn);
    statistics->addStretch(1);

    // Image pages.
    ImagePageControl = new QTabWidget(this);
    ImagePageControl->setObjectName(QStringLiteral("ImagePageControl"));
    // Builds one image page and returns its parts through the references. The coordinate label is
    // made by the caller without a parent and is adopted by the page here; the profile page passes
    // null and gets none.
    const auto imagePage = [this](QWidget*& page, QScrollArea*& box, QLabel*& image, QLabel*& status,
                                  QLabel* coordinate) {
        page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        // A picture of the map window's size in a box that may be smaller:
        // its scroll bars reach every part of it.
        box = new QScrollArea(page);
        box->setMinimumSize(400, 300);
        box->setWidgetResizable(false);
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        image = new QLabel;
        box->setWidget(image);
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // With tracking on, moves arrive without a pressed button too, which the coordinate
        // readout needs. The dialog handles them in eventFilter.
        image->setMouseTracking(true);
        image->installEventFilter(this);
        layout->addWidget(box, 1);
        auto* bottom = new QHBoxLayout;
        status = new QLabel(page);
        bottom->addWidget(status, 1);
        if (coordinate) {
            coordinate->setParent(page);
            coordinate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            bottom->addWidget(coordinate);
        }
        layout->addLayout(bottom);
        ImagePageControl->addTab(page, QString());
    };
    PointCloudCoordinateStatusL = new QLabel;
    PointCloudCoordinateStatusL->setProperty("Tag", 0);
    RasterMapCoordinateStatusL = new QLabel;
    RasterMapCoordinateStatusL->setProperty("Tag", 1);
    imagePage(PointCloudImageTabSheet, PointCloudBox, PointCloudImage, PointCloudStatusL, PointCloudCoordinateStatusL);
    imagePage(RasterMapTabSheet, RasterMapBox, RasterMapImage, RasterMapStatusL, RasterMapCoordinateStatusL);
    QScrollArea* profileBox = nullptr;
    imagePage(ProfileImageTabSheet, profileBox, ProfileImage, ProfileStatusL, nullptr);
    PointCloudImage->setProperty("Tag", 0);
    RasterMapImage->setProperty("Tag", 1);
    // A maximised manager shows the raster map larger, not in a corner.
    RasterMapBox->viewport()->installEventFilter(this);
    // The profile fills its box; the picture is drawn at the box's size.
    ProfileImage->setScaledContents(true);
    profileBox->setWidgetResizable(true);
    profileBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    profileBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* main = new QGridLayout(this);
    main->addWidget(SettingsPageControl, 0, 0);
    main->addWidget(ImagePageControl, 0, 1);
    main->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpBtn);
    buttons->addStretch(1);
    buttons->addWidget(CloseBtn);
    main->addLayout(buttons, 1, 0, 1, 2);

    // Shared by the filter controls. Loading is true while code fills them, which stops every
    // single change from drawing a picture of its own.
    const auto redraw = [this] {
        if (!Loading)
            RedrawScreen();
    };
    // itemChanged is also raised by setCheckState from code, hence the test of Loading; without
    // it, filling or checking the whole list would redraw once per row.
    connect(ClassificationLv, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        if (!Loading)
            ClassificationLvItemChecked();
    });
    // idClicked reports clicks by the user only, so SetRadioIndex does not come through here.
    connect(ReturnGroup, &QButtonGroup::idClicked, this, redraw);
    connect(DisplayOptionGroup, &QButtonGroup::idClicked, this, redraw);
    CutOffOverGroundSlider->OnMouseUp = redraw;
    CutOffOverGroundSlider->OnGetTrackHint = [this] { return CutOffOverGroundSliderGetTrackHint(); };
    ProfileSlider->OnGetTrackHint = [this] { return QString::number(ProfileSlider->Left()) + QStringLiteral(" m"); };
    ProfileSlider->OnMouseUp = [this] {
        // The page is brought to the front first, because DrawProfile takes the size of its
        // picture from the label on that page.
        ImagePageControl->setCurrentWidget(ProfileImageTabSheet);
        DrawProfile();
    };
    connect(CheckAllBtn, &QPushButton::clicked, this, [this] { CheckUncheckAllBtnClick(CheckAllBtn); });
    connect(UncheckAllBtn, &QPushButton::clicked, this, [this] { CheckUncheckAllBtnClick(UncheckAllBtn); });
    connect(LowVegeationBtn, &QPushButton::clicked, this, [this] { LowVegeationBtnClick(); });
    connect(MediumVegetationBtn, &QPushButton::clicked, this, [this] { MediumVegetationBtnClick(); });
    connect(SaveImageBtn, &QPushButton::clicked, this, [this] { SaveImage(); });
    connect(SettingsPageControl, &QTabWidget::currentChanged, this, [this] { SettingsPageControlChange(); });
    // textChanged follows setText as well as typing, so loading the stored thresholds also brings
    // the bars up to date.
    for (QLineEdit* e : {UndergrowthValue1E, UndergrowthValue2E})
        connect(e, &QLineEdit::textChanged, this, [this] { UndergrowthValueChange(); });
    for (QLineEdit* e : {VegetationValue1E, VegetationValue2E, VegetationValue3E})
        connect(e, &QLineEdit::textChanged, this, [this] { VegetationValueChange(); });
    connect(VegetationBaseMapCreateBtn, &QPushButton::clicked, this, [this] { VegetationBaseMapCreateBtnClick(); });
    connect(VegetationBaseMapSaveImageBtn, &QPushButton::clicked, this, [this] { VegetationBaseMapSaveImageBtnClick(); });
    connect(ProfileShowBtn, &QPushButton::clicked, this, [this] {
        ImagePageControl->setCurrentWidget(ProfileImageTabSheet);
        DrawProfile();
    });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // Starts with all returns, coloured by classification; the numbers are the button ids, in the
    // order of the captions.
    SetRadioIndex(ReturnGroup, 3);
    SetRadioIndex(DisplayOptionGroup, 0);
    resize(1100, 720);
}

// Fills the captions of pages and controls. The arrays follow the button ids: return type 3 is
// "all returns" and display option 3 is vegetation density, numbers that the preset buttons and
// DrawSettings depend on. The order here and there must change together.
void TDemLidarPointCloudManagerDlg::FormLoader1LoadStrings()
{
    setWindowTitle(s_LidarPointCloudManager);
    SettingsPageControl->setTabText(0, s_Filtering);
    SettingsPageControl->setTabText(1, s_VegetationBaseMap);
    SettingsPageControl->setTabText(2, s_Profile);
    SettingsPageControl->setTabText(3, s_Statistics);
    ReturnRg->setTitle(s_ReturnType);
    const QString returns[] = {s_FirstReturn, s_IntermediateReturn, s_LastReturn, s_AllReturns};
    for (int k = 0; k < 4; ++k)
        ReturnGroup->button(k)->setText(returns[k]);
    ClassificationGb->setTitle(s_Classification);
    LowVegeationBtn->setText(s_LowVegetation);
    MediumVegetationBtn->setText(s_MediumVegetation);
    CheckAllBtn->setText(s_CheckAll);
    UncheckAllBtn->setText(s_UncheckAll);
    CutOffOverGroundGb->setTitle(s_HeightAboveGround + QLatin1Char(':'));
    DisplayOptionRg->setTitle(s_DisplayOption);
    const QString options[] = {s_Classification, s_Intensity, s_HeightOverGround, s_VegetationDensity};
    for (int k = 0; k < 4; ++k)
        DisplayOptionGroup->button(k)->setText(options[k]);
    SaveImageBtn->setText(s_SaveImage);
    CellSizeL->setText(s_CellSize);
    const QString range = s_RangeFrom + QStringLiteral(" … ") + s_To.toLower() + QLatin1Char(' ') + s_AboveGround;
    UndergrowthL->setText(range);
    VegetationL->setText(range);
    UndergrowthKernelL->setText(s_NeighborhoodKernel + QLatin1Char(':'));
    VegetationKernelL->setText(s_NeighborhoodKernel + QLatin1Char(':'));
    UndergrowthValuesL->setText(s_VegetationThresholds + QLatin1Char(':'));
    VegetationValuesL->setText(s_VegetationThresholds + QLatin1Char(':'));
    UndergrowthValue1L->setText(s_Value + QStringLiteral(" 1:"));
    UndergrowthValue2L->setText(s_Value + QStringLiteral(" 2:"));
    VegetationValue1L->setText(s_Value + QStringLiteral(" 1:"));
    VegetationValue2L->setText(s_Value + QStringLiteral(" 2:"));
    VegetationValue3L->setText(s_Value + QStringLiteral(" 3:"));
    OverlapL->setText(s_OverlapPointsFrom + QLatin1Char(' ') + s_AboveGround);
    UseFilterCb->setText(s_UseFilter);
    ShowAreaWithNoDataInRedColorCb->setText(s_ShowAreaWithNoDataInRedColor);
    VegetationBaseMapCreateBtn->setText(s_Create);
    VegetationBaseMapSaveImageBtn->setText(s_SaveImage);
    ProfileGb->setTitle(s_Profile + QLatin1Char(':'));
    ProfileShowBtn->setText(s_Show);
    SamplesGb->setTitle(s_Samples);
    AllSamplesRb->setText(s_AllSamples);
    SelectedSamplesRb->setText(s_SelectedSamples);
    CreateExcelSheetForEachSampleCb->setText(s_CreateExcelSheetForEachSample);
    CreateStatisticsBtn->setText(s_CreateStatistics);
    AnalyzeRasterBtn->setText(s_AnalyzeRaster);
    ImagePageControl->setTabText(0, s_PointCloud);
    ImagePageControl->setTabText(1, s_RasterMap);
    ImagePageControl->setTabText(2, s_Profile);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

bool TDemLidarPointCloudManagerDlg::IsFunctionEnabled() { return DemLidarPointCloudManager::IsFunctionEnabled(); }

// Rebuilds the class list from the loaded cloud and brings the window up; without a loaded cloud
// nothing happens. Loading covers the filling, and is also cleared on an exception, as otherwise
// the filter controls would stay without effect.
void TDemLidarPointCloudManagerDlg::Command()
{
    try {
        TKmdLas* las = ManagerKmdLas();
        if (!las || !las->Loaded)
            return;
        Loading = true;
        ClassificationLv->clear();
        // Row i always stands for LasClassificationArray[i]. DrawSettings and the raster map
        // button copy the check marks back by this index, so the list must not be sorted or
        // thinned out.
        for (int i = 0; i < DemLidarPointCloudManager::ClassRows; ++i) {
            auto* item = new QListWidgetItem(DemLidarPointCloudManager::ClassRowCaption(*las, i), ClassificationLv);
            item->setData(Qt::UserRole, las->LasClassificationArray[i].Number);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // Overlap points start hidden at every opening.
            item->setCheckState(las->LasClassificationArray[i].IsChecked && i != 12 ? Qt::Checked : Qt::Unchecked);
        }
        Loading = false;
        show();
        raise();
        activateWindow();
    } catch (const std::exception& e) {
        Loading = false;
        FormInternalErrorMessage(this, QStringLiteral("Command"), ExceptionText(e));
    }
}

// Works out the pixel sizes used in drawing for the monitor the window is on. DrawThresholdBar
// depends on them, so they have to be set before a bar is drawn for display. A failure is only
// logged.
void TDemLidarPointCloudManagerDlg::SetPixelByDpi()
{
    try {
        const auto px = [this](int n) { return TDpiAware::GetScaledPixelsByMonitor(n, this); };
        DpiAwarePx1 = px(1);
        DpiAwarePx2 = px(2);
        DpiAwarePx3 = px(3);
        DpiAwarePx5 = px(5);
        DpiAwarePx6 = px(6);
        DpiAwarePx7 = px(7);
        DpiAwarePx10 = px(10);
        DpiAwarePx28 = px(28);
        DpiAwarePx30 = px(30);
    } catch (const std::exception& e) {
        SilentErrorLog(objectName() + QStringLiteral(".SetPixelByDpi ") + ExceptionText(e));
    }
}

// Puts the window into its opening state: sizes for the current monitor, stored settings in the
// edits, first pages in front and no pictures from an earlier session. The pixel sizes come first
// because loading the settings changes the threshold edits, and those redraw the bars.
void TDemLidarPointCloudManagerDlg::FormShow()
{
    SetPixelByDpi();
    if (QScreen* s = screen())
        setMaximumHeight(s->availableGeometry().height());
    LoadDataFromParameterStrings();
    SettingsPageControl->setCurrentWidget(FilteringTabSheet);
    ImagePageControl->setCurrentWidget(PointCloudImageTabSheet);
    for (QLabel* l : {PointCloudStatusL, RasterMapStatusL, ProfileStatusL, PointCloudCoordinateStatusL,
                      RasterMapCoordinateStatusL})
        l->clear();
    for (QLabel* l : {PointCloudImage, RasterMapImage, ProfileImage})
        l->clear();
    // The stored images go together with the labels. A null point cloud picture makes SaveImage
    // return, and a null raster picture makes FitRasterMap return, so an old picture can be
    // neither saved nor brought back by a resize.
    PointCloudPicture = QImage();
    RasterMapPicture = QImage();
    RasterMapZoom = 1;
    // The raster map is made on demand: until then its page says how, in the
    // button's and the page's words, which the strings load fills first.
    FormLoader1.LoadStrings();
    // Ampersands are removed because captions may carry keyboard mnemonics, which would show up as
    // plain characters in the middle of a sentence.
    RasterMapStatusL->setText(QStringLiteral("No raster map yet: %1 makes one from the settings of the page %2.")
                                  .arg(VegetationBaseMapCreateBtn->text().remove(QLatin1Char('&')),
                                       SettingsPageControl->tabText(SettingsPageControl->indexOf(
                                           VegetationBaseMapSettingsTabSheet)).remove(QLatin1Char('&'))));
}

void TDemLidarPointCloudManagerDlg::changeEvent(QEvent* event)
{
    // The edits take Cut, Copy and Paste while the window is active.
    ToolDialogs::CopyKeysFollowActivation(*this, event);
    TOForm::changeEvent(event);
}

// Reads the settings into the cloud's parameter block and from there into the controls.
// SaveDataInParameterStrings is the way back, so a new setting needs a line in both.
void TDemLidarPointCloudManagerDlg::LoadDataFromParameterStrings()
{
    TKmdLas* las = ManagerKmdLas();
    if (!las)
        return;
    try {
        Loading = true;
        DemLidarPointCloudManager::LoadSettings(*las);
        const TCreateVegetationBaseMapParameter& p = las->CreateVegetationBaseMapParameter;
        using DemLidarPointCloudManager::RangeText;
        using DemLidarPointCloudManager::ThresholdText;
        CellSizeCb->setEditText(QString::number(p.CellSize));
        UndergrowthRangeFromE->setText(RangeText(p.ThresholdUndergrowthLow));
        UndergrowthRangeToE->setText(RangeText(p.ThresholdUndergrowthHigh));
        VegetationRangeFromE->setText(RangeText(p.ThresholdVegetationLow));
        VegetationRangeToE->setText(RangeText(p.ThresholdVegetationHigh));
        OverlapPointsFromE->setText(RangeText(p.ThresholdOverlapPointsLow));
        UndergrowthValue1E->setText(ThresholdText(p.ThresholdUndergrowthSlow));
        UndergrowthValue2E->setText(ThresholdText(p.ThresholdUndergrowthDifficult));
        VegetationValue1E->setText(ThresholdText(p.ThresholdVegetationSlow));
        VegetationValue2E->setText(ThresholdText(p.ThresholdVegetationDifficult));
        VegetationValue3E->setText(ThresholdText(p.ThresholdVegetationVeryDifficult));
        // Selects the fallback first and then the stored size if the list has it: a vegetation
        // kernel of 3 is found at index 1, while 9 is not in the list and leaves the fallback at
        // index 2, which is 5 x 5.
        const auto selectKernel = [](QComboBox* combo, int fallback, int kernel) {
            combo->setCurrentIndex(fallback);
            const int k = combo->findData(kernel);
            if (k >= 0)
                combo->setCurrentIndex(k);
        };
        selectKernel(UndergrowthNeighborhoodKernelCb, 3, p.NeighborhoodKernelUndergrowth);
        selectKernel(VegetationNeighborhoodKernelCb, 2, p.NeighborhoodKernelVegetation);
        UseFilterCb->setChecked(p.UseFilter);
        ShowAreaWithNoDataInRedColorCb->setChecked(p.ShowAreaWithNoData);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TDemLidarPointCloudManagerDlg.LoadDataFromParameterStrings ") + ExceptionText(e));
    }
    // Outside the try block, so that it is reached after a failure too and the filter controls
    // work again.
    Loading = false;
}

// Copies the controls into the cloud's parameter block and stores it. Failures are logged and
// returned as false, not shown, so a caller that wants to tell the user about a bad cell size must
// check it beforehand, as the Create button does.
bool TDemLidarPointCloudManagerDlg::SaveDataInParameterStrings()
{
    TKmdLas* las = ManagerKmdLas();
    if (!las)
        return false;
    try {
        TCreateVegetationBaseMapParameter& p = las->CreateVegetationBaseMapParameter;
        int32_t cellSize = 0;
        // Checked before the first assignment, so a cell size that does not parse leaves the whole
        // parameter block unchanged. The exception is caught at the end of this method.
        if (!DemLidarPointCloudManager::ParseCellSize(CellSizeCb->currentText(), cellSize))
            throw std::runtime_error("the cell size is not an integer");
        p.CellSize = cellSize;
        p.ThresholdUndergrowthLow = DemLidarPointCloudManager::EditToFloat(UndergrowthRangeFromE->text());
        p.ThresholdUndergrowthHigh = DemLidarPointCloudManager::EditToFloat(UndergrowthRangeToE->text());
        p.NeighborhoodKernelUndergrowth = UndergrowthNeighborhoodKernelCb->currentData().toInt();
        p.ThresholdUndergrowthSlow = DemLidarPointCloudManager::EditToFloat(UndergrowthValue1E->text());
        p.ThresholdUndergrowthDifficult = DemLidarPointCloudManager::EditToFloat(UndergrowthValue2E->text());
        p.ThresholdVegetationLow = DemLidarPointCloudManager::EditToFloat(VegetationRangeFromE->text());
        p.ThresholdVegetationHigh = DemLidarPointCloudManager::EditToFloat(VegetationRangeToE->text());
        p.NeighborhoodKernelVegetation = VegetationNeighborhoodKernelCb->currentData().toInt();
        p.ThresholdVegetationSlow = DemLidarPointCloudManager::EditToFloat(VegetationValue1E->text());
        p.ThresholdVegetationDifficult = DemLidarPointCloudManager::EditToFloat(VegetationValue2E->text());
        p.ThresholdVegetationVeryDifficult = DemLidarPointCloudManager::EditToFloat(VegetationValue3E->text());
        p.ThresholdOverlapPointsLow = DemLidarPointCloudManager::EditToFloat(OverlapPointsFromE->text());
        p.UseFilter = UseFilterCb->isChecked();
        p.ShowAreaWithNoData = ShowAreaWithNoDataInRedColorCb->isChecked();
        DemLidarPointCloudManager::StoreSettings(*las);
        return true;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TDemLidarPointCloudManagerDlg.SaveDataInParameterStrings ") + ExceptionText(e));
        return false;
    }
}

void TDemLidarPointCloudManagerDlg::ClassificationLvItemChecked() { RedrawScreen(); }

// Sets every row with Loading on, then redraws once for the whole list.
void TDemLidarPointCloudManagerDlg::CheckUncheckAllBtnClick(QPushButton* sender)
{
    const bool check = sender->property("Tag").toInt() == 1;
    Loading = true;
    for (int k = 0; k < ClassificationLv->count(); ++k)
        ClassificationLv->item(k)->setCheckState(check ? Qt::Checked : Qt::Unchecked);
    Loading = false;
    RedrawScreen();
}

// A preset for low vegetation: only row 3 checked, heights from 0.1 to 1.0 m (positions 1 and 10),
// all returns, shown as vegetation density. The slider and the radio buttons raise no redraw when
// set from code and the list is held back by Loading, so the one redraw at the end draws the
// complete set.
void TDemLidarPointCloudManagerDlg::LowVegeationBtnClick()
{
    Loading = true;
    for (int k = 0; k < ClassificationLv->count(); ++k)
        ClassificationLv->item(k)->setCheckState(k == 3 ? Qt::Checked : Qt::Unchecked);
    CutOffOverGroundSlider->SetPositions(1, 10);
    SetRadioIndex(ReturnGroup, 3);
    SetRadioIndex(DisplayOptionGroup, 3);
    Loading = false;
    RedrawScreen();
}

// Works like the low vegetation preset, with only row 4 checked and heights from 1.0 to 3.0 m
// (positions 10 and 30). The two ranges meet at 1.0 m.
void TDemLidarPointCloudManagerDlg::MediumVegetationBtnClick()
{
    Loading = true;
    for (int k = 0; k < ClassificationLv->count(); ++k)
        ClassificationLv->item(k)->setCheckState(k == 4 ? Qt::Checked : Qt::Unchecked);
    CutOffOverGroundSlider->SetPositions(10, 30);
    SetRadioIndex(ReturnGroup, 3);
    SetRadioIndex(DisplayOptionGroup, 3);
    Loading = false;
    RedrawScreen();
}

// Turns slider tenths into metres with the locale's decimal separator: positions 5 and 125 read
// 0.5 m and 12.5 m.
QString TDemLidarPointCloudManagerDlg::CutOffOverGroundSliderGetTrackHint() const
{
    const QLocale locale;
    return locale.toString(CutOffOverGroundSlider->Left() / 10.0, 'f', 1) + QStringLiteral(" m  ..  ") +
           locale.toString(CutOffOverGroundSlider->Right() / 10.0, 'f', 1) + QStringLiteral(" m");
}

// Brings up the image page that belongs to the chosen settings page; the statistics page has none
// and leaves the image as it is. The threshold bars are redrawn on the way, at the size their
// boxes have now.
void TDemLidarPointCloudManagerDlg::SettingsPageControlChange()
{
    QWidget* page = SettingsPageControl->currentWidget();
    if (page == FilteringTabSheet) {
        ImagePageControl->setCurrentWidget(PointCloudImageTabSheet);
    } else if (page == ProfileSettingsTabSheet) {
        ImagePageControl->setCurrentWidget(ProfileImageTabSheet);
    } else if (page == VegetationBaseMapSettingsTabSheet) {
        UndergrowthValueChange();
        VegetationValueChange();
        ImagePageControl->setCurrentWidget(RasterMapTabSheet);
    }
}

// Draws a scale from -1 to +1 on which each threshold starts a coloured band that runs to the next
// threshold, the last one to the right end. Left of the first threshold the scale stays white. The
// picture is stored in the box, whose paintEvent shows it.
void TDemLidarPointCloudManagerDlg::DrawThresholdBar(TThresholdBar* box, const QList<QLineEdit*>& edits,
                                                      const QList<int>& colors)
{
    try {
        const TKmdLas* las = ManagerKmdLas();
        std::vector<double> values;
        for (QLineEdit* e : edits) {
            bool ok = false;
            const double v = QLocale().toDouble(e->text(), &ok);
            // Half-typed text such as "-" or a value outside -1 to 1 ends the drawing, and the box
            // keeps its last valid picture while the user types on.
            if (!ok || v < -1 || v > 1)
                return;
            values.push_back(v);
        }
        const int m = DpiAwarePx10, W = std::max(1, box->width() - 20);
        // Maps a value to a pixel, -1 at m and +1 at m + W. With a box 220 wide and a margin of
        // 10, W is 200: -0.80 falls on 30, -0.60 on 50 and 0 on 110.
        const auto x = [m, W](double v) { return m + int(std::lround(W / 2.0 * (v + 1))); };
        QImage picture(std::max(1, box->width()), std::max(1, box->height()), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter p(&picture);
        for (size_t k = 0; k < values.size(); ++k) {
            // With thresholds -0.80 and -0.60 in that box, the first band runs from 30 to 50 and
            // the second from 50 to 210.
            const int x0 = x(values[k]), x1 = k + 1 < values.size() ? x(values[k + 1]) : m + W;
            QColor c(Qt::gray);
            // Grey stands in when there is no cloud or its colour table is too short for this
            // index.
            if (las && size_t(colors[int(k)]) < las->ClassColorsRgb.size()) {
                const TRgb24Bit& rgb = las->ClassColorsRgb[size_t(colors[int(k)])];
                c = QColor(rgb.Red, rgb.Green, rgb.Blue);
            }
            p.fillRect(QRect(QPoint(x0, m), QPoint(x1, 2 * m)), c);
        }
        p.setPen(QPen(Qt::black, DpiAwarePx2));
        p.drawLine(m, 2 * m, m + W, 2 * m);
        p.drawLine(m, 2 * m, m, m);
        p.drawLine(m + W, 2 * m, m + W, m);
        // Ticks at the quarters of the scale: -0.5, 0 and +0.5.
        for (const int tick : {m + W / 4, m + W / 2, m + 3 * (W / 4)})
            p.drawLine(tick, 2 * m, tick, m + m / 2);
        QFont font = p.font();
        font.setPointSize(10);
        p.setFont(font);
        p.setBackground(Qt::white);
        p.setBackgroundMode(Qt::OpaqueMode);
        const int y = 2 * m + DpiAwarePx5 + p.fontMetrics().ascent();
        p.drawText(m - DpiAwarePx6, y, QStringLiteral("-1"));
        p.drawText(m + W / 2 - DpiAwarePx3, y, QStringLiteral("0"));
        p.drawText(m + W - DpiAwarePx7, y, QStringLiteral("+1"));
        // Painting ends before the image is handed over, so the box shares a finished picture and
        // not one with an active painter.
        p.end();
        box->Picture = picture;
        box->update();
    } catch (const std::exception&) {
    }
}

// The numbers are indexes into the cloud's class colours, one for each edit in the same order;
// both lists must have the same length, as DrawThresholdBar pairs them by position.
void TDemLidarPointCloudManagerDlg::UndergrowthValueChange()
{
    DrawThresholdBar(UndergrowthPb, {UndergrowthValue1E, UndergrowthValue2E}, {1, 2});
}

void TDemLidarPointCloudManagerDlg::VegetationValueChange()
{
    DrawThresholdBar(VegetationPb, {VegetationValue1E, VegetationValue2E, VegetationValue3E}, {3, 4, 5});
}

// Makes the raster map from the current settings. The command receives the cloud but none of the
// controls, so edits and check marks have to be written into the cloud before it runs. Its status
// and image come back through the ManagerStatus and ManagerImage hooks.
void TDemLidarPointCloudManagerDlg::VegetationBaseMapCreateBtnClick()
{
    TKmdLas* las = ManagerKmdLas();
    if (!las)
        return;
    int32_t cellSize = 0;
    // Tested here in order to show a message and stop; SaveDataInParameterStrings would only log
    // the bad value, and the map would be made with the old cell size.
    if (!DemLidarPointCloudManager::ParseCellSize(CellSizeCb->currentText(), cellSize)) {
        ErrorMessage(DemLidarPointCloudManager::CellSizeErrorText(CellSizeCb->currentText()), QString(), 0, false);
        return;
    }
    ImagePageControl->setCurrentWidget(RasterMapTabSheet);
    SaveDataInParameterStrings();
    // Copies the check marks by row number. The second limit covers a list that has not been
    // filled yet.
    for (int i = 0; i < DemLidarPointCloudManager::ClassRows && i < ClassificationLv->count(); ++i)
        las->LasClassificationArray[i].IsChecked = ClassificationLv->item(i)->checkState() == Qt::Checked;
    DemLidarPointCloudRasterMap::Command(*las, DemLidarPointCloudRasterMap::DisplayManager);
    VegetationBaseMapSaveImageBtn->setFocus();
}

void TDemLidarPointCloudManagerDlg::VegetationBaseMapSaveImageBtnClick()
{
    if (TKmdLas* las = ManagerKmdLas())
        DemLidarPointCloudRasterMap::SaveImage(*las, QString(), QStringLiteral("_VegetationBaseMap"), true);
}

// Saves the settings, then unloads the cloud. The order matters: the settings live in the cloud
// object, so they are written out before Close. A cell size that does not parse does not hold up
// closing; the previous settings are then the ones kept.
void TDemLidarPointCloudManagerDlg::CloseBtnClick()
{
    try {
        if (TKmdLas* las = ManagerKmdLas()) {
            SaveDataInParameterStrings();
            las->SaveDefaultSettingsToRegistry();
            // Unloaded: its points go too, and with them the frame and the menu items.
            las->Close();
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("CloseBtnClick"), ExceptionText(e));
    }
    // Outside the try block, so the window goes away even when saving or unloading failed.
    hide();
}

// Collects the filter controls into one value for drawing and for the point list filter. It also
// writes the check marks back into the cloud, so calling it changes more than the returned value:
// the cloud's IsChecked flags follow the list from then on.
DemKmdLasPointCloud::TDrawSettings TDemLidarPointCloudManagerDlg::DrawSettings()
{
    DemKmdLasPointCloud::TDrawSettings s;
    TKmdLas* las = ManagerKmdLas();
    for (int i = 0; i < DemLidarPointCloudManager::ClassRows; ++i) {
        // A row the list does not have counts as unchecked, so before the list is filled no class
        // is selected.
        s.Checked[i] = i < ClassificationLv->count() && ClassificationLv->item(i)->checkState() == Qt::Checked;
        if (las)
            las->LasClassificationArray[i].IsChecked = s.Checked[i];
    }
    s.Return = RadioIndex(ReturnGroup);
    s.Mode = RadioIndex(DisplayOptionGroup);
    // From tenths of a metre to centimetres: position 5 is 0.5 m, hence 50.
    s.LowCm = CutOffOverGroundSlider->Left() * 10;
    s.HighCm = CutOffOverGroundSlider->Right() * 10;
    // True with both handles at their ends. The range then means no height limit at all, and not 0
    // to 25 m: the point list filter switches its height test off, so points above 25 m stay in.
    s.WindowOpen = CutOffOverGroundSlider->Left() == CutOffOverGroundSlider->Min &&
                   CutOffOverGroundSlider->Right() == CutOffOverGroundSlider->Max;
    return s;
}

// Draws the cloud for the current view of the map window and shows it on the first image page. It
// is called from the map's paint overlay, so it returns early whenever the picture could not be
// seen: window hidden, another image page in front, or no map window, loaded cloud or scale.
void TDemLidarPointCloudManagerDlg::DrawPointCloud()
{
    TKmdLas* las = ManagerKmdLas();
    if (!las || !las->Loaded || !isVisible() || ImagePageControl->currentWidget() != PointCloudImageTabSheet || !::Act ||
        !CurrentKmd->ScaleCs)
        return;
    try {
        QElapsedTimer timer;
        timer.start();
        const DemKmdLasPointCloud::TDrawSettings settings = DrawSettings();
        DemKmdLasPointCloud::TDrawView view;
        // The picture takes the map window's size and zoom, not those of the label, so it shows
        // the same section as the map.
        view.Width = ::Act->WorkWidth;
        view.Height = ::Act->WorkHeight;
        view.PixelSize = DemKmdLasPointCloud::PixelSizeOfZoom(ZoomX, CurrentKmd->ScaleCs->MapScale);
        view.Cs = CurrentKmd->ScaleCs.get();
        DemKmdLasPointCloud::TDrawResult r = DemKmdLasPointCloud::Draw(*las, settings, view);
        // Stored together with the picture once Draw has succeeded. ImagePointRealWorld and
        // SaveImage turn pixels into coordinates with LastView, so it must always belong to the
        // picture on show; after an exception both keep their old values.
        LastView = view;
        PointCloudPicture = r.Image;
        // The status line has its own try block, so a failure in its text is logged and the
        // picture still appears.
        try {
            PointCloudStatusL->setText(DemKmdLasPointCloud::StatusText(r.Drawn, timer.elapsed(), view.PixelSize));
        } catch (const std::exception& e) {
            SilentErrorLog(QStringLiteral("DemLasPointCloud.Draw.PointCloudStatus ") + ExceptionText(e));
        }
        PointCloudImage->setPixmap(QPixmap::fromImage(PointCloudPicture));
        // A picture of the same size stays where the user panned it; a new one
        // shows its middle, where the map window's view centres the cloud.
        if (PointCloudImage->size() != PointCloudPicture.size()) {
            PointCloudImage->resize(PointCloudPicture.size());
            // Once the box has laid out its scroll bars for the new size.
            QTimer::singleShot(0, PointCloudBox, [box = PointCloudBox] {
                box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum() / 2);
                box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() / 2);
            });
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("DemLasPointCloud.Draw() ") + ExceptionText(e));
    }
}

// Saves the last drawn picture as PNG with the position values of a world file. It does not draw
// again, so the file shows what is on screen. Without a picture, or when the file dialog is
// cancelled, nothing is written.
void TDemLidarPointCloudManagerDlg::SaveImage()
{
    try {
        TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
        if (!kmd || !kmd->ScaleCs || PointCloudPicture.isNull())
            return;
        QString name = DemKmdLasPointCloud::DefaultFileName(
            Config::GetDefaultFileName(QStringLiteral(".kmd"), false, QString(), false),
            DisplayOptionGroup->checkedButton() ? DisplayOptionGroup->checkedButton()->text() : QString());
        if (!FileSysDlg().SaveFileDialog(s_SaveAs, QStringLiteral("PNG (*.png)"), QStringLiteral("*.png"), name, this))
            return;
        // OX and OY are the map coordinates of pixel (0, 0) in the stored view, the corner from
        // which the image is placed. The rotation comes from the map's real-world angle.
        const TFPoint corner = Zelk2RealWorld(*kmd->ScaleCs, TPoint{LastView.Transform.OX, LastView.Transform.OY});
        DemKmdLasPointCloud::SaveImage(PointCloudPicture, name,
                                       DemKmdLasPointCloud::WorldFileValues(LastView.PixelSize, kmd->ScaleCs->RealWorldAngle,
                                                                            corner.x, corner.y),
                                       true);
    } catch (const std::exception& e) {
        ErrorMessage(QString::fromLatin1(DemKmdLasPointCloud::CannotCreatePng), ExceptionText(e), 0, false);
    }
}

// Draws the points along the selected line as a height profile. Only the first two vertices count;
// further ones are ignored. A missing selection is shown to the user, while an unsuitable object
// or an empty result only goes to the log and leaves the previous profile on the page.
void TDemLidarPointCloudManagerDlg::DrawProfile()
{
    try {
        TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
        TKmdLas* las = ManagerKmdLas();
        if (!kmd || !las || !las->Loaded || !kmd->ScaleCs)
            return;
        if (SingleSelectedObject == 0) {
            ErrorMessage(s_NoObjectSelected, QString(), 0);
            return;
        }
        TZelkObject obj;
        // Both the item count and the size of the point list are tested, because the code below
        // reads Poly[0] and Poly[1] directly.
        if (!kmd->GetObject(SingleSelectedObject, obj, false) || obj.Otp != otLine || obj.nItem < 2 || obj.Poly.size() < 2) {
            SilentErrorLog(QStringLiteral("DemLasClassificationProfile.DrawProfile"));
            return;
        }
        // At least one pixel each way, so a label that has no size yet still gives a valid picture
        // size.
        const int W = std::max(1, ProfileImage->width()), H = std::max(1, ProfileImage->height());
        QElapsedTimer timer;
        timer.start();
        const TFPoint p1 = Zelk2RealWorld(*kmd->ScaleCs, obj.Poly[0]), p2 = Zelk2RealWorld(*kmd->ScaleCs, obj.Poly[1]);
        // Length of the line in real-world units: ends at (0, 0) and (30, 40) give 50.
        const double L = std::hypot(p2.x - p1.x, p2.y - p1.y);
        const std::vector<DemLasClassificationProfile::TProfilePoint> points =
            DemLasClassificationProfile::Collect(*las, *kmd->ScaleCs, p1, p2, ProfileSlider->Left());
        DemLasClassificationProfile::TProfilePicture picture;
        if (!DemLasClassificationProfile::Render(*las, points, L, W, H, picture)) {
            SilentErrorLog(QString::fromLatin1(DemLasClassificationProfile::NoPointsFound));
            return;
        }
        ProfileImage->setPixmap(QPixmap::fromImage(picture.Image));
        ProfileStatusL->setText(DemLasClassificationProfile::StatusText(L, picture.HeightDifference, points.size(),
                                                                        timer.nsecsElapsed() / 1e9, picture.PixelSize));
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TDemLasClassificationProfile.DrawProfile ") + ExceptionText(e));
    }
}

// Remembers where the picture was grabbed, in the label's own coordinates; ImageMouseMove measures
// the pan from there. A left press also closes the distribution chart, which would otherwise cover
// the picture being dragged.
void TDemLidarPointCloudManagerDlg::ImageMouseDown(int, Qt::MouseButtons buttons, QPoint at)
{
    xStart = at.x();
    yStart = at.y();
    if (buttons & Qt::LeftButton)
        if (auto* dlg = MessageDialogs::Existing<TVerticalDistributionDlg>())
            dlg->hide();
}

void TDemLidarPointCloudManagerDlg::CreateStatisticsBtnClick()
{
    // Override cursors are stacked, so every set needs its own restore; the other two buttons
    // below use the same pair.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DemLidarPointCloudStatistics::Command(AllSamplesRb->isChecked(), CreateExcelSheetForEachSampleCb->isChecked());
    QApplication::restoreOverrideCursor();
}

void TDemLidarPointCloudManagerDlg::ExportPointCloudBtnClick()
{
    if (!MapIsOpen || !CurrentKmd)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DemLidarPointCloudStatistics::ExportPointCloudToExcelFile(*CurrentKmd);
    QApplication::restoreOverrideCursor();
}

void TDemLidarPointCloudManagerDlg::AnalyzeRasterBtnClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DemKmdLasAnalyzeRaster::Command();
    QApplication::restoreOverrideCursor();
}

// Turns a mouse position on an image into real-world coordinates. Tag 0 is the point cloud, 1 the
// raster map. CurrentKmd is used without a test: callers pass the cloud they got from
// ManagerKmdLas, which returns one only with a current map.
TFPoint TDemLidarPointCloudManagerDlg::ImagePointRealWorld(int tag, const TKmdLas& las, QPoint at) const
{
    // The raster map may be shown enlarged, so the zoom is divided out first: at a zoom of 2.5,
    // pixel 100 is column 40 of the raster.
    if (tag == 1)
        return las.GetCoordinateFromPixelRasterMap(int(at.x() / RasterMapZoom), int(at.y() / RasterMapZoom));
    // The picture's pixels are the view's of its drawing.
    const TScreenTransform& t = LastView.Transform;
    // Undoes the stored view: origin plus pixel distance divided by the scale of that axis. A
    // scale of zero is replaced by 1 or -1, which avoids a division by zero.
    const TPoint m{int32_t(std::lround(t.OX + at.x() / (t.ZX == 0 ? 1 : t.ZX))),
                   int32_t(std::lround(t.OY + at.y() / (t.ZY == 0 ? -1 : t.ZY)))};
    return CurrentKmd->ScaleCs ? Zelk2RealWorld(*CurrentKmd->ScaleCs, m) : TFPoint();
}

// Analyses the cell under the mouse and shows its chart next to the cursor. The cell is analysed
// before it is drawn, and CurrentPoint is set first so that the chart window knows which place it
// stands for.
void TDemLidarPointCloudManagerDlg::ShowVerticalDistribution(int tag, const TKmdLas& las, QPoint at)
{
    TVerticalDistributionDlg& dlg = VerticalDistributionDlg();
    // Both images keep the position, so Export writes the cell the chart shows.
    const TFPoint rw = ImagePointRealWorld(tag, las, at);
    dlg.CurrentPoint = rw;
    TLasCell cell(las);
    cell.AnalyseCell(rw.x, rw.y);
    // Holding Shift during the move passes false here.
    cell.DrawVerticalDistribution(!(QApplication::keyboardModifiers() & Qt::ShiftModifier));
    // Beside the cursor; above it (left of it) when it would pass the screen's bottom (right edge).
    const QPoint cursor = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(cursor);
    const QRect area = screen ? screen->geometry() : QRect(cursor, dlg.size());
    // For example, on a screen whose right edge is 1919, a chart 400 wide at cursor x 1800 would
    // reach 2200, so it is placed at 1400 instead. Height works the same way, on its own.
    dlg.move(cursor.x() + dlg.width() > area.right() ? cursor.x() - dlg.width() : cursor.x(),
             cursor.y() + dlg.height() > area.bottom() ? cursor.y() - dlg.height() : cursor.y());
    dlg.show();
}

// Updates the coordinate readout on every move, then acts on the pressed button. The right button
// is tested first and returns, so holding both buttons shows the chart and does not pan.
void TDemLidarPointCloudManagerDlg::ImageMouseMove(int tag, Qt::MouseButtons buttons, QPoint at)
{
    TKmdLas* las = ManagerKmdLas();
    QLabel* label = tag == 0 ? PointCloudCoordinateStatusL : RasterMapCoordinateStatusL;
    if (las && las->Loaded) {
        const TFPoint rw = ImagePointRealWorld(tag, *las, at);
        // Without a loaded terrain model the height reads 0.
        const double height = CurrentKmd->Dem && CurrentKmd->Dem->Loaded ? CurrentKmd->Dem->GetHeightRealWorld(rw) : 0;
        label->setText(ReadOutNumber(rw.x) + QStringLiteral(" | ") + ReadOutNumber(rw.y) + QStringLiteral(" | ") +
                       ReadOutNumber(height));
    }
    if (buttons & Qt::RightButton) {
        if (las && las->Loaded)
            ShowVerticalDistribution(tag, *las, at);
        return;
    }
    if (!(buttons & Qt::LeftButton))
        return;
    // Dragging pans the picture: the scroll bars keep it inside its box.
    QScrollArea* box = tag == 0 ? PointCloudBox : RasterMapBox;
    // xStart stays fixed during the drag because the label moves under the mouse. Grabbed at 200
    // and moved to 190, the bar goes up by 10, the label shifts 10 to the left, and the mouse is
    // over 200 again; updating xStart here would count the distance twice.
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->value() - (at.x() - xStart));
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->value() - (at.y() - yStart));
}

void TDemLidarPointCloudManagerDlg::ImageMouseLeave(int tag)
{
    (tag == 0 ? PointCloudCoordinateStatusL : RasterMapCoordinateStatusL)->clear();
}

// Keeps the image at its original size; every later fit scales from this copy, so repeated
// resizing does not wear the picture down.
void TDemLidarPointCloudManagerDlg::ShowRasterMap(const QImage& image)
{
    RasterMapPicture = image;
    FitRasterMap();
}

// Enlarges the raster map to fill its box, keeping the proportions, and records the zoom for
// ImagePointRealWorld. It runs for a new image and again whenever the box changes size.
void TDemLidarPointCloudManagerDlg::FitRasterMap()
{
    if (RasterMapPicture.isNull())
        return;
    const QSize room = RasterMapBox->viewport()->size();
    const double fit = std::min(double(room.width()) / RasterMapPicture.width(),
                                double(room.height()) / RasterMapPicture.height());
    // The smaller ratio decides, so both sides fit: 400 by 300 in a box of 1000 by 600 gives
    // min(2.5, 2) = 2 and is shown as 800 by 600. Never below 1: a larger image keeps its size and
    // is reached with the scroll bars.
    RasterMapZoom = std::max(1.0, fit);
    const QSize shown(int(RasterMapPicture.width() * RasterMapZoom), int(RasterMapPicture.height() * RasterMapZoom));
    // Cells stay sharp squares when enlarged.
    RasterMapImage->setPixmap(
        QPixmap::fromImage(RasterMapPicture.scaled(shown, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    RasterMapImage->resize(shown);
}

// Passes mouse events of the two images on to the handlers, with tag 0 for the point cloud and 1
// for the raster map. The events are observed and not consumed; they all go on to the base class.
bool TDemLidarPointCloudManagerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RasterMapBox->viewport() && event->type() == QEvent::Resize)
        FitRasterMap();
    if (watched == PointCloudImage || watched == RasterMapImage) {
        const int tag = watched == PointCloudImage ? 0 : 1;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            // buttons() already includes the button just pressed, so the handler can test for the
            // left one.
            ImageMouseDown(tag, e->buttons(), e->position().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            auto* e = static_cast<QMouseEvent*>(event);
            ImageMouseMove(tag, e->buttons(), e->position().toPoint());
        } else if (event->type() == QEvent::Leave) {
            ImageMouseLeave(tag);
        }
    }
    return TOForm::eventFilter(watched, event);
}

TDemLidarPointCloudManagerDlg& DemLidarPointCloudManagerDlg()
{
    return MessageDialogs::Instance<TDemLidarPointCloudManagerDlg>();
}

// Connects the manager with the rest of the program through a menu routine and hooks. Opening
// creates the window if necessary; the other hooks use Existing and do nothing without a window,
// so painting the map or closing a cloud does not create one.
// UninstallDemLidarPointCloudManagerDlg must undo each entry made here.
void InstallDemLidarPointCloudManagerDlg()
{
    FeatureMenus::Routines()[QStringLiteral("TDemLidarPointCloudManagerDlg.Command")] = [](const QVariantList&) {
        DemLidarPointCloudManagerDlg().Command();
    };
    KmdLasHooks().OpenManager = [] { DemLidarPointCloudManagerDlg().Command(); };
    InstallVerticalDistributionDlg();
    // Gives the point list export the filter set in the window. Without a window the default
    // filter is returned unchanged.
    DemLidarPointCloudStatistics::StatisticsHooks().PointListFilter = [] {
        DemLidarPointCloudStatistics::TPointListFilter f;
        auto* dlg = MessageDialogs::Existing<TDemLidarPointCloudManagerDlg>();
        if (!dlg)
            return f;
        const DemKmdLasPointCloud::TDrawSettings s = dlg->DrawSettings();
        for (int i = 0; i < DemLidarPointCloudManager::ClassRows; ++i)
            f.Classes[size_t(i)] = s.Checked[i];
        // With the slider fully open the height test is off, and the two limits below then have no
        // meaning.
        f.FilterHeight = !s.WindowOpen;
        f.HeightMin = s.LowCm;
        f.HeightMax = s.HighCm;
        f.ReturnFilter = s.Return;
        // The screen size and the conversion to screen points are given only while there is a map
        // window to measure against.
        if (::Act) {
            f.Width = ::Act->WorkWidth;
            f.Height = ::Act->WorkHeight;
            f.ToScreen = [](const TPoint& p) { return Zelk2ScreenPoint(p); };
        }
        return f;
    };
    KmdLasHooks().CloseManager = [] {
        if (auto* dlg = MessageDialogs::Existing<TDemLidarPointCloudManagerDlg>())
            dlg->hide();
    };
    // Runs as part of painting the map, which is how the manager's picture follows the map's zoom
    // and position.
    Work::PaintOverlays().PointCloudImage = [] {
        if (auto* dlg = MessageDialogs::Existing<TDemLidarPointCloudManagerDlg>())
            dlg->DrawPointCloud();
    };
    DemLidarPointCloudRasterMap::TRasterMapHooks& raster = DemLidarPointCloudRasterMap::RasterMapHooks();
    raster.ManagerStatus = [](const QString& status) {
        if (auto* dlg = MessageDialogs::Existing<TDemLidarPointCloudManagerDlg>())
            dlg->RasterMapStatusL->setText(status);
    };
    // Shows the new raster map from its top left corner, since a scroll position left over from
    // the previous map need not suit it.
    raster.ManagerImage = [](const QImage& image) {
        if (auto* dlg = MessageDialogs::Existing<TDemLidarPointCloudManagerDlg>()) {
            dlg->ShowRasterMap(image);
            dlg->RasterMapBox->horizontalScrollBar()->setValue(0);
            dlg->RasterMapBox->verticalScrollBar()->setValue(0);
        }
    };
}

// Takes back every entry of the install routine, so that nothing calls into this window
// afterwards. A hook added there needs its line here.
void UninstallDemLidarPointCloudManagerDlg()
{
    FeatureMenus::Routines().erase(QStringLiteral("TDemLidarPointCloudManagerDlg.Command"));
    KmdLasHooks().OpenManager = nullptr;
    UninstallVerticalDistributionDlg();
    DemLidarPointCloudStatistics::StatisticsHooks().PointListFilter = nullptr;
    KmdLasHooks().CloseManager = nullptr;
    Work::PaintOverlays().PointCloudImage = nullptr;
    DemLidarPointCloudRasterMap::RasterMapHooks().ManagerStatus = nullptr;
    DemLidarPointCloudRasterMap::RasterMapHooks().ManagerImage = nullptr;
}
