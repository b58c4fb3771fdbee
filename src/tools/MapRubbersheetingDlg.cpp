// MapRubbersheetingDlg.cpp — the rubbersheeting panel and its tool.
#include "tools/MapRubbersheetingDlg.h"

#include <cmath>
#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformDC.h"
#include "shell/FeatureMenus.h"
#include "tools/EditFeedback.h"
#include "tools/ToolDialogs.h"
#include "wholemap/MapRubbersheeting.h"
#include "wholemap/MapRubbersheetingFiles.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using MapRubbersheeting::Rubbersheeting;
using MapRubbersheeting::TMapRubbersheetStatus;

namespace {

// Runs a panel and a map tool that collect a perimeter and pairs of old and new points, and then
// warp the map by them. Both work on the shared Rubbersheeting() state, whose Status decides what
// a press on the map means: nothing, a perimeter vertex, an old point or a new point. The panel's
// buttons start these phases, load and save the data and start the transformation; after a change
// LoadData rebuilds the grid and UpdateEnable the buttons. The marks on the map are drawn by a
// paint overlay while the panel is visible, so changes show after a redraw.
const QString RubbersheetDlgWhere = QStringLiteral("MapRubbersheetingDlg");
constexpr int RubbersheetHelp = 1232;
const char* const RubbersheetRoutine = "TMapRubbersheetingDlg.Command";
// The bare entry point the tool's slot held before the tool was put in.
Work::TTool& RubbersheetSavedTool()
{
    static Work::TTool saved;
    return saved;
}

// True only when CurrentKmd and its ScaleCs both exist, which lets callers use the two without
// testing them again.
bool RubbersheetRealWorld()
{
    TKmd* kmd = CurrentKmd;
    return kmd && kmd->ScaleCs && kmd->ScaleCs->IsRealWorldCord;
}

// x and y of a point as the grid shows them: metres in the world or mm on paper.
void RubbersheetGridValues(TPoint p, double& x, double& y)
{
    if (RubbersheetRealWorld()) {
        // The test above has made sure of CurrentKmd and ScaleCs.
        const TFPoint rw = Zelk2RealWorld(*CurrentKmd->ScaleCs, p);
        x = rw.x;
        y = rw.y;
    } else {
        x = Zelk2Mm(p.x);
        y = Zelk2Mm(p.y);
    }
}

// The suggested name for saving: the map's folder and base name with .txt. Only the last suffix is
// replaced, so /maps/town.old.xyz gives /maps/town.old.txt. A map without a file name, or with the
// untitled one, gives an empty string.
QString RubbersheetDocumentTxtName()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || kmd->FileName.isEmpty() || QFileInfo(kmd->FileName).completeBaseName() == s_Untitled)
        return QString();
    const QFileInfo info(kmd->FileName);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".txt");
}

// The hourglass while a file is read or written.
struct TRubbersheetBusyCursor {
    // Tied to a scope, so the cursor is set back to 0 even when reading or writing throws.
    TRubbersheetBusyCursor() { Work::WorkCursor(-11); }
    ~TRubbersheetBusyCursor() { Work::WorkCursor(0); }
};

}

// Builds the panel without its translated texts, which FormLoader1LoadStrings fills in, and
// connects its controls.
TMapRubbersheetingDlg::TMapRubbersheetingDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("MapRubbersheetingDlg"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint
                   | Qt::WindowMaximizeButtonHint);
    // The map must take clicks while the panel is open, so it is not modal.
    setModal(false);
    setMinimumSize(564, 382);

    PerimeterGroup = new QGroupBox(this);
    PerimeterDefineBtn = new QPushButton(PerimeterGroup);
    PerimeterLoadBtn = new QPushButton(PerimeterGroup);
    PerimeterRemoveBtn = new QPushButton(PerimeterGroup);
    PerimeterSaveBtn = new QPushButton(PerimeterGroup);
    auto* perimeter = new QHBoxLayout(PerimeterGroup);
    for (QPushButton* b : {PerimeterDefineBtn, PerimeterLoadBtn, PerimeterRemoveBtn, PerimeterSaveBtn})
        perimeter->addWidget(b);

    RubbersheetingSettingsGroup = new QGroupBox(this);
    TransformProtectedB = new QCheckBox(RubbersheetingSettingsGroup);
    TransformLayoutObjB = new QCheckBox(RubbersheetingSettingsGroup);
    DecreaseTowardsBorderB = new QCheckBox(RubbersheetingSettingsGroup);
    auto* settings = new QVBoxLayout(RubbersheetingSettingsGroup);
    for (QCheckBox* b : {TransformProtectedB, TransformLayoutObjB, DecreaseTowardsBorderB})
        settings->addWidget(b);

    RubbersheetingPointsGroup = new QGroupBox(this);
    // Starts with one row for the headings, which are ordinary cells in row 0; the pairs follow
    // from row 1. Pair i of RefPointList therefore sits in row i + 1, and the row handlers count
    // on this.
    RubbersheetingPointsGrid = new QTableWidget(1, 7, RubbersheetingPointsGroup);
    RubbersheetingPointsGrid->setObjectName(QStringLiteral("RubbersheetingPointsGrid"));
    RubbersheetingPointsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    RubbersheetingPointsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not typed into; the used mark in column 0 is changed by a click through
    // GridCellClicked.
    RubbersheetingPointsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RubbersheetingPointsGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RubbersheetingPointsGrid->verticalHeader()->hide();
    RubbersheetingPointsGrid->horizontalHeader()->hide();
    // With the horizontal scroll bar off, the columns have to fit the grid: these widths add up to
    // 433 pixels.
    const int widths[7] = {48, 39, 70, 69, 70, 68, 69};
    for (int c = 0; c < 7; ++c)
        RubbersheetingPointsGrid->setColumnWidth(c, widths[c]);
    PointAddBtn = new QPushButton(RubbersheetingPointsGroup);
    PointLoadBtn = new QPushButton(RubbersheetingPointsGroup);
    RemoveBtn = new QPushButton(RubbersheetingPointsGroup);
    RemoveAllBtn = new QPushButton(RubbersheetingPointsGroup);
    PointSaveBtn = new QPushButton(RubbersheetingPointsGroup);
    TransformBtn = new QPushButton(RubbersheetingPointsGroup);
    auto* buttonPanel = new QVBoxLayout;
    for (QPushButton* b : {PointAddBtn, PointLoadBtn, RemoveBtn, RemoveAllBtn, PointSaveBtn, TransformBtn})
        buttonPanel->addWidget(b);
    buttonPanel->addStretch();
    auto* points = new QHBoxLayout(RubbersheetingPointsGroup);
    points->addWidget(RubbersheetingPointsGrid, 1);
    points->addLayout(buttonPanel);

    CloseBtn = new QPushButton(this);
    CloseBtn->setDefault(true);
    HelpBtn = new QPushButton(this);
    auto* bottom = FormButtons::Row({CloseBtn, HelpBtn});
    auto* top = new QHBoxLayout;
    top->addWidget(PerimeterGroup);
    top->addWidget(RubbersheetingSettingsGroup);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(RubbersheetingPointsGroup, 1);
    all->addLayout(bottom);

    // One table ties each button to its method, so a new button needs a line here and no connect
    // of its own.
    const std::pair<QPushButton*, void (TMapRubbersheetingDlg::*)()> clicks[] = {
        {PerimeterDefineBtn, &TMapRubbersheetingDlg::PerimeterDefineBtnClick},
        {PerimeterLoadBtn, &TMapRubbersheetingDlg::PerimeterLoadBtnClick},
        {PerimeterRemoveBtn, &TMapRubbersheetingDlg::PerimeterRemoveBtnClick},
        {PerimeterSaveBtn, &TMapRubbersheetingDlg::PerimeterSaveBtnClick},
        {PointAddBtn, &TMapRubbersheetingDlg::PointAddBtnClick},
        {PointLoadBtn, &TMapRubbersheetingDlg::PointLoadBtnClick},
        {RemoveBtn, &TMapRubbersheetingDlg::RemoveBtnClick},
        {RemoveAllBtn, &TMapRubbersheetingDlg::RemoveAllBtnClick},
        {PointSaveBtn, &TMapRubbersheetingDlg::PointSaveBtnClick},
        {TransformBtn, &TMapRubbersheetingDlg::TransformBtnClick},
    };
    // The lambda copies the handler into h, because C++ before C++20 does not allow a structured
    // binding to be captured directly.
    for (const auto& [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // The row passed on counts the heading row, so a click on the headings arrives as row 0.
    connect(RubbersheetingPointsGrid, &QTableWidget::cellClicked, this,
            [this](int row, int column) { GridCellClicked(row, column); });
    // Close, Esc and the window's close button all end here.
    connect(this, &QDialog::finished, this, [this] { FormClose(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TMapRubbersheetingDlg::FormCreate()
{
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TMapRubbersheetingDlg.FormCreate"));
}

// Sets the translated texts, then sizes the panel by them.
void TMapRubbersheetingDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = RubbersheetHelp;
    SetFormFontByLanguage(this);
    setWindowTitle(s_MapRubbersheetingTransformation);
    PerimeterGroup->setTitle(s_RubbersheetingPerimeter);
    PerimeterDefineBtn->setText(s_Define);
    PerimeterLoadBtn->setText(s_Load);
    PerimeterRemoveBtn->setText(s_Remove);
    PerimeterSaveBtn->setText(s_Save);
    RubbersheetingSettingsGroup->setTitle(s_RubbersheetingSettings);
    TransformProtectedB->setText(s_TransformObjectsWithProtectedSymbols);
    TransformLayoutObjB->setText(s_TransformLayoutObjects);
    DecreaseTowardsBorderB->setText(s_DecreaseRubbersheetingTowardsBorderOfPerimeter);
    RubbersheetingPointsGroup->setTitle(s_RubbersheetingPoints);
    PointAddBtn->setText(s_Add);
    PointLoadBtn->setText(s_Load + QStringLiteral("..."));
    RemoveBtn->setText(s_Remove);
    RemoveAllBtn->setText(s_RemoveAll);
    PointSaveBtn->setText(s_Save + QStringLiteral("..."));
    TransformBtn->setText(s_Transform);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
    // The texts decide the size.
    ToolDialogs::FitToTexts(*this);
    // The grid's headings are translated strings too, so the grid is filled again with them.
    LoadData();
}

// An open panel is left alone, which keeps its perimeter and pairs; a newly shown one starts
// empty.
void TMapRubbersheetingDlg::Command()
{
    ReportInternalErrors("MapRubbersheetingDlg.Command", [this] {
        if (isVisible())
            return;
        // Only the mode number is set here; ActTool stays as it is until a Define or Add click
        // starts the tool. FormClose later looks at this number to choose the mode that follows.
        WorkMode = MapRubbersheetingTool::WorkModeNumber;
        Rubbersheeting().Clear();
        ToolDialogs::ShowInFront(*this);
    });
}

void TMapRubbersheetingDlg::FormShow()
{
    ReportInternalErrors("MapRubbersheetingDlg.FormShow", [this] {
        SetFormLoader(&FormLoader1);
        LoadData();
        // LoadData leaves the last pair selected; on showing, the selection moves to the first.
        if (!Rubbersheeting().RefPointList.empty())
            SetActRow(1);
        UpdateEnable();
        if (PerimeterDefineBtn->isEnabled())
            PerimeterDefineBtn->setFocus();
    });
}

// Rebuilds the whole grid from RefPointList. It can run as often as needed: setItem gives the item
// to the table, which deletes the one it replaces.
void TMapRubbersheetingDlg::LoadData()
{
    ReportInternalErrors("MapRubbersheetingDlg.LoadData", [this] {
        const auto& pairs = Rubbersheeting().RefPointList;
        QTableWidget* g = RubbersheetingPointsGrid;
        // One row more than there are pairs, for the headings.
        g->setRowCount(int(pairs.size()) + 1);
        const bool metres = RubbersheetRealWorld();
        const QStringList header{s_PointsUsed, s_Nr, QStringLiteral("x-") + s_Old, QStringLiteral("y-") + s_Old,
                                 QStringLiteral("x-") + s_New, QStringLiteral("y-") + s_New,
                                 s_Distance + (metres ? QStringLiteral(" [m]") : QStringLiteral(" [mm]"))};
        const QBrush face = palette().button();
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(header[c]);
            item->setBackground(face);
            // Enabled but not selectable, so the heading row cannot become the selected pair.
            item->setFlags(Qt::ItemIsEnabled);
            g->setItem(0, c, item);
        }
        const QIcon used = style()->standardIcon(QStyle::SP_DialogApplyButton);
        for (size_t i = 0; i < pairs.size(); ++i) {
            const auto& p = pairs[i];
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            RubbersheetGridValues(p.mapPoint, x1, y1);
            RubbersheetGridValues(p.refPoint, x2, y2);
            // A straight distance in map units, converted below for display.
            const double raw = Calc::GetPointDistance(p.mapPoint, p.refPoint);
            // On paper 25600 units make 1 mm, so 51200 units show as 2.00. In the world the scale
            // is multiplied in and mm become metres: 51200 units at 1:10000 are 51200 * 10000 /
            // 25600000 = 20.00 m.
            const double distance =
                metres && CurrentKmd ? raw * CurrentKmd->ScaleCs->MapScale / 25600000.0 : raw / 25600.0;
            const int row = int(i) + 1;
            auto* use = new QTableWidgetItem;
            // The role data carries the used state as 1 or 0 and the icon only shows it;
            // UpdateGridCell reads the data back to toggle it.
            use->setData(Qt::UserRole, p.used ? QStringLiteral("1") : QStringLiteral("0"));
            if (p.used)
                use->setIcon(used);
            g->setItem(row, 0, use);
            g->setItem(row, 1, new QTableWidgetItem(QString::number(row)));
            const double values[5] = {x1, y1, x2, y2, distance};
            // Columns 0 and 1 hold the mark and the number, so the five values go to columns 2 to
            // 6.
            for (int c = 0; c < 5; ++c)
                g->setItem(row, c + 2, new QTableWidgetItem(FloatToFixedStr(values[c], 2)));
        }
        // Selects the newest pair, so that Remove acts on it. Without pairs this is row 0, which
        // SetActRow ignores, and ActRow keeps its old value.
        SetActRow(g->rowCount() - 1);
    });
}

// Keeps the grid's current row and ActRow together. The heading row and an empty grid are refused
// without changing either.
void TMapRubbersheetingDlg::SetActRow(int row)
{
    if (RubbersheetingPointsGrid->rowCount() <= 1 || row < 1)
        return;
    RubbersheetingPointsGrid->setCurrentCell(row, 1);
    ActRow = row;
}

// Derives the buttons' state from the number of perimeter vertices and pairs, so it has to run
// after each change of either.
void TMapRubbersheetingDlg::UpdateEnable()
{
    ReportInternalErrors("MapRubbersheetingDlg.UpdateEnable", [this] {
        const uint32_t n = Rubbersheeting().PerimeterCount();
        const bool pairs = !Rubbersheeting().RefPointList.empty();
        // Loading is offered only while there is no perimeter; an existing one has to be removed
        // first.
        PerimeterLoadBtn->setEnabled(n == 0);
        PerimeterRemoveBtn->setEnabled(n > 0);
        // An area needs at least three vertices. With 2 of them Remove is enabled, while Save and
        // the whole group of points are not.
        PerimeterSaveBtn->setEnabled(n > 2);
        const bool group = n > 2;
        RubbersheetingPointsGroup->setEnabled(group);
        PointAddBtn->setEnabled(group);
        PointLoadBtn->setEnabled(group);
        // These four need something to work on: a complete perimeter and at least one pair.
        for (QPushButton* b : {RemoveBtn, RemoveAllBtn, PointSaveBtn, TransformBtn})
            b->setEnabled(group && pairs);
    });
}

// Toggles whether the pair of a row is used, changing the pair and its cell together so that they
// stay equal.
void TMapRubbersheetingDlg::UpdateGridCell(int row)
{
    ReportInternalErrors("MapRubbersheetingDlg.UpdateGridCell", [this, row] {
        auto& pairs = Rubbersheeting().RefPointList;
        if (row < 1 || row > int(pairs.size()))
            return;
        QTableWidgetItem* cell = RubbersheetingPointsGrid->item(row, 0);
        // The new state is the opposite of the stored one: 0 turns into used, while 1 or a missing
        // cell turns into unused.
        const bool nowUsed = cell && cell->data(Qt::UserRole).toString() == QLatin1String("0");
        pairs[size_t(row - 1)].used = nowUsed;
        if (cell) {
            cell->setData(Qt::UserRole, nowUsed ? QStringLiteral("1") : QStringLiteral("0"));
            cell->setIcon(nowUsed ? style()->standardIcon(QStyle::SP_DialogApplyButton) : QIcon());
        }
    });
}

// Runs for a click on any cell, while only column 0 toggles the used mark.
void TMapRubbersheetingDlg::GridCellClicked(int row, int column)
{
    ReportInternalErrors("MapRubbersheetingDlg.RubbersheetingPointsGridMouseUp", [this, row, column] {
        // A click on the headings sets ActRow to 0, and Remove then does nothing until a pair's
        // row is picked.
        ActRow = row;
        if (row < 1)
            return;
        if (column == 0)
            UpdateGridCell(row);
        // The marks on the map take their colour from the used state, so they have to be drawn
        // again.
        RedrawScreen();
    });
}

void TMapRubbersheetingDlg::PerimeterDefineBtnClick()
{
    ReportInternalErrors("MapRubbersheetingDlg.PerimeterDefineBtnClick", [] {
        MapRubbersheetingTool::MapRubbersheetingInitPerimeter();
        // The map window needs the focus for Return and Esc to reach the tool.
        Work::FocusActiveWorkWindow();
    });
}

// Removes just the perimeter. The pairs stay in the list, but their buttons are disabled until
// there are three vertices again.
void TMapRubbersheetingDlg::PerimeterRemoveBtnClick()
{
    ReportInternalErrors("MapRubbersheetingDlg.PerimeterRemoveBtnClick", [this] {
        Rubbersheeting().ClearPerimeter();
        UpdateEnable();
        // Ends the marking: with st_Init a press on the map adds nothing until Define or Add is
        // clicked.
        Rubbersheeting().Status = TMapRubbersheetStatus::st_Init;
        RedrawScreen();
    });
}

void TMapRubbersheetingDlg::PointAddBtnClick()
{
    ReportInternalErrors("MapRubbersheetingDlg.PointAddBtnClick", [] {
        MapRubbersheetingTool::MapRubbersheetingInitAddRsPoint();
        Work::FocusActiveWorkWindow();
    });
}

void TMapRubbersheetingDlg::RemoveBtnClick()
{
    ReportInternalErrors("MapRubbersheetingDlg.RemoveBtnClick", [this] {
        auto& pairs = Rubbersheeting().RefPointList;
        // ActRow can be 0 after a click on the headings, or beyond the end of the list, so it is
        // checked before it becomes an index.
        if (pairs.empty() || ActRow < 1 || ActRow > int(pairs.size()))
            return;
        // Grid rows count from 1: row 3 erases index 2.
        pairs.erase(pairs.begin() + (ActRow - 1));
        // Numbers the remaining pairs anew and selects the last of them.
        LoadData();
        UpdateEnable();
        // The removed pair may be the one still waiting for its new point. In st_MarkRef the next
        // press would write into the last pair left, so the marking is stopped.
        Rubbersheeting().Status = TMapRubbersheetStatus::st_Init;
        RedrawScreen();
    });
}

void TMapRubbersheetingDlg::RemoveAllBtnClick()
{
    ReportInternalErrors("MapRubbersheetingDlg.RemoveAllBtnClick", [this] {
        if (Rubbersheeting().RefPointList.empty())
            return;
        Rubbersheeting().RefPointList.clear();
        LoadData();
        UpdateEnable();
        // No pair is left to take a new point, so a marking in progress ends here too.
        Rubbersheeting().Status = TMapRubbersheetStatus::st_Init;
        RedrawScreen();
    });
}

// The common end of the four file buttons. It also runs when the file dialog was cancelled, so a
// marking in progress stops in that case as well.
void TMapRubbersheetingDlg::AfterFileButton()
{
    LoadData();
    UpdateEnable();
    Rubbersheeting().Status = TMapRubbersheetStatus::st_Init;
    RedrawScreen();
}

void TMapRubbersheetingDlg::PerimeterLoadBtnClick()
{
    ReportInternalErrors("MapRubbersheetingDlg.PerimeterLoadBtnClick", [this] {
        QString name;
        if (FileSysDlg().OpenFileDialog(s_Load, s_Files + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"), name,
                                        this)) {
            // Lives only in this block, so the normal cursor is back before the grid and the map
            // are refreshed.
            const TRubbersheetBusyCursor busy;
            MapRubbersheetingFiles::LoadRubbersheetingPerimeter(CurrentKmd, Rubbersheeting(), name);
        }
        AfterFileButton();
    });
}

void TMapRubbersheetingDlg::PerimeterSaveBtnClick()
{
    ReportInternalErrors("MapRubbersheetingDlg.PerimeterSaveBtnClick", [this] {
        // Offers the map's own name as a start; the dialog takes it through the same variable that
        // returns the chosen one.
        QString name = RubbersheetDocumentTxtName();
        if (FileSysDlg().SaveFileDialog(s_SaveAs, s_Files + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"), name,
                                        this)) {
            const TRubbersheetBusyCursor busy;
            MapRubbersheetingFiles::SaveRubbersheetingPerimeter(CurrentKmd, Rubbersheeting(), name);
        }
        AfterFileButton();
    });
}

// Works like loading the perimeter, but fills the pairs; the button is enabled only once there are
// three vertices.
void TMapRubbersheetingDlg::PointLoadBtnClick()
{
    ReportInternalErrors("MapRubbersheetingDlg.PointLoadBtnClick", [this] {
        QString name;
        if (FileSysDlg().OpenFileDialog(s_Load, s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"),
                                        name, this)) {
            const TRubbersheetBusyCursor busy;
            MapRubbersheetingFiles::LoadRubbersheetingPoints(CurrentKmd, Rubbersheeting(), name);
        }
        AfterFileButton();
    });
}

// Suggests the same .txt name as saving the perimeter does, so the user has to choose another one
// to keep both files.
void TMapRubbersheetingDlg::PointSaveBtnClick()
{
    ReportInternalErrors("MapRubbersheetingDlg.PointSaveBtnClick", [this] {
        QString name = RubbersheetDocumentTxtName();
        if (FileSysDlg().SaveFileDialog(s_SaveAs, s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"),
                                        name, this)) {
            const TRubbersheetBusyCursor busy;
            MapRubbersheetingFiles::SaveRubbersheetingPoints(CurrentKmd, Rubbersheeting(), name);
        }
        AfterFileButton();
    });
}

void TMapRubbersheetingDlg::TransformBtnClick()
{
    ReportInternalErrors("MapRubbersheetingDlg.TransformBtnClick", [this] {
        TKmd* kmd = CurrentKmd;
        // The vectors have to be calculated from the pairs before the map is changed; when that
        // fails, nothing is transformed.
        if (!kmd || !MapRubbersheeting::CalcTransformationVectors(Rubbersheeting()))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Its destructor takes the wait cursor off on each way out, an exception included;
        // override cursors are stacked in Qt, so every set needs its restore.
        struct TBack {
            ~TBack() { QApplication::restoreOverrideCursor(); }
        } back;
        MapRubbersheeting::MapRubbersheetingTransformation(*kmd, Rubbersheeting(), TransformProtectedB->isChecked(),
                                                           TransformLayoutObjB->isChecked(),
                                                           DecreaseTowardsBorderB->isChecked());
        // Stops the marking if this tool is active; with another tool in ActTool it does nothing.
        MapRubbersheetingTool::MapRubbersheetingClose();
        RedrawScreen();
    });
}

void TMapRubbersheetingDlg::FormClose()
{
    ReportInternalErrors("MapRubbersheetingDlg.FormClose", [] {
        // Comes before Clear, because the tool's Close still looks at Status and may drop the last
        // pair.
        Work::CloseWorkMode();
        // The edit tool follows, as after the local transformation's panel.
        if (WorkMode == MapRubbersheetingTool::WorkModeNumber)
            WorkMode = 17;
        // Starts the mode chosen above. A mode the user picked while the panel was open is kept
        // and started again.
        Work::InitWorkMode();
        Rubbersheeting().Clear();
        // Repaints the map without the perimeter and the pairs, which are gone now.
        RedrawScreen();
    });
}

TMapRubbersheetingDlg& MapRubbersheetingDlg() { return MessageDialogs::Instance<TMapRubbersheetingDlg>(); }

namespace MapRubbersheetingTool {

namespace {

// Gives the panel only while it can be seen: a closed panel may still exist, and its marks must
// not be painted.
TMapRubbersheetingDlg* ShownRubbersheetPanel()
{
    TMapRubbersheetingDlg* dlg = MessageDialogs::Existing<TMapRubbersheetingDlg>();
    return dlg && dlg->isVisible() ? dlg : nullptr;
}

// The common start of all phases, which differ in status, hint and cursor. It ends no other tool;
// callers that need this call CloseWorkMode before it.
void StartRubbersheetTool(TMapRubbersheetStatus status, const QString& hint, int16_t cursor)
{
    WorkMode = WorkModeNumber;
    ActTool = ToolNumber;
    Rubbersheeting().Status = status;
    // An empty hint removes the one of the previous phase.
    if (hint.isEmpty())
        ClearHintOnStatusBar();
    else
        ShowHintOnStatusBar(hint);
    Work::WorkCursor(cursor);
}

// Digits of a raw font drawn with the top-left corner at a surface pixel.
void RubbersheetNumberAt(Platform::TDeviceContext& dc, const QRawFont& font, QPoint topLeft, int number, QRgb colour)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::number(number));
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    // Glyphs are placed by their baseline, so the ascent is added to the top edge: top 20 with an
    // ascent of 11 gives a baseline of 31.
    QPointF origin(topLeft.x(), topLeft.y() + font.ascent());
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        dc.DrawGlyph(font, glyphs[i], origin, 0, colour, false);
        // Moves on by the width of the drawn digit, so that 12 comes out as two digits side by
        // side.
        origin += advances.value(i);
    }
}

}

// Makes the tool active but idle: in st_Init presses on the map are ignored.
void MapRubbersheetingInit()
{
    ReportInternalErrors("MapRubbersheetingInit",
                         [] { StartRubbersheetTool(TMapRubbersheetStatus::st_Init, QString(), 0); });
}

void MapRubbersheetingInitPerimeter()
{
    ReportInternalErrors("MapRubbersheetingInitPerimeter", [] {
        // Must come first: when this tool is the active one, its Close resets Status and ActTool
        // and would undo the start below.
        Work::CloseWorkMode();
        StartRubbersheetTool(TMapRubbersheetStatus::st_Perimeter, s_MarkRubbersheetingPerimeterOnMap, 22);
    });
}

void MapRubbersheetingInitAddRsPoint()
{
    ReportInternalErrors("MapRubbersheetingInitAddRsPoint", [] {
        // Closing first also drops a pair whose new point is still missing, so clicking Add again
        // begins with a fresh pair.
        Work::CloseWorkMode();
        StartRubbersheetTool(TMapRubbersheetStatus::st_MarkMap, s_MapTransformMarkMap, 43);
    });
}

void MapRubbersheetingClose()
{
    ReportInternalErrors("MapRubbersheetingClose", [] {
        // Leaves the hint, the cursor and the state alone when another tool is active.
        if (ActTool != ToolNumber)
            return;
        auto& rs = Rubbersheeting();
        // A pair whose new point was never marked goes with the tool.
        if (rs.Status == TMapRubbersheetStatus::st_MarkRef && !rs.RefPointList.empty())
            rs.RefPointList.pop_back();
        // Reset only after the test above, which needs the old status to recognise a half-marked
        // pair.
        rs.Status = TMapRubbersheetStatus::st_Init;
        ClearHintOnStatusBar();
        ActTool = 0;
        ClearRightTempHintOnStatusBar();
        Work::WorkCursor(0);
    });
}

// Shows the error message itself when the point lies outside, so callers only decide what to do
// next.
bool IsInsidePerimeter(TPoint p)
{
    if (Rubbersheeting().IsInsidePerimeter(p))
        return true;
    ErrorMessage(s_RubbersheetingError + QStringLiteral(": "), s_PointOutOfRubbersheetingPerimeter + QStringLiteral("."),
                 0, true);
    return false;
}

// One step of the marking for each press. Old and new points alternate: four presses inside the
// perimeter give two pairs.
void MapRubbersheetingLDown()
{
    ReportInternalErrors("MapRubbersheetingLDown", [] {
        auto& rs = Rubbersheeting();
        const TPoint p = Calc::GetPointWithoutFlags(CursorPosMap);
        switch (rs.Status) {
        case TMapRubbersheetStatus::st_Init:
            break;
        case TMapRubbersheetStatus::st_Perimeter:
            // Each press adds one vertex; the phase goes on until Return, Esc or a button of the
            // panel ends it.
            rs.AddPerimeterVertex(p);
            ShowHintOnStatusBar(s_MarkRubbersheetingPerimeterOnMap);
            break;
        case TMapRubbersheetStatus::st_MarkMap:
            // A press outside reports the error and stays in this phase, so the old point can be
            // marked again.
            if (IsInsidePerimeter(p)) {
                MapRubbersheeting::TMapRubbersheetPoint pair;
                pair.mapPoint = p;
                // The pair enters the list with its old point only; the next press completes or
                // removes it, and MapRubbersheetingClose removes it if the tool ends before that.
                rs.RefPointList.push_back(pair);
                Work::WorkCursor(44);
                ShowHintOnStatusBar(s_MapTransformMarkRef);
                rs.Status = TMapRubbersheetStatus::st_MarkRef;
            }
            break;
        case TMapRubbersheetStatus::st_MarkRef:
            if (IsInsidePerimeter(p)) {
                if (!rs.RefPointList.empty()) {
                    rs.RefPointList.back().refPoint = p;
                    // Set once both points are known, so a new pair takes part without a click in
                    // the grid.
                    rs.RefPointList.back().used = true;
                }
                if (TMapRubbersheetingDlg* dlg = MessageDialogs::Existing<TMapRubbersheetingDlg>())
                    dlg->LoadData();
            } else if (!rs.RefPointList.empty()) {
                // A new point outside the perimeter discards the whole pair; the old point has to
                // be marked again as well.
                rs.RefPointList.pop_back();
            }
            // Reached with the pair completed or discarded: either way the tool waits for the next
            // old point.
            Work::WorkCursor(43);
            ShowHintOnStatusBar(s_MapTransformMarkMap);
            rs.Status = TMapRubbersheetStatus::st_MarkMap;
            break;
        }
    });
}

// Shows the result of the press. The press has already moved Status on, so st_MarkMap here usually
// means a pair just finished, and st_MarkRef, a half-marked pair, causes no redraw.
void MapRubbersheetingLUp()
{
    ReportInternalErrors("MapRubbersheetingLUp", [] {
        const TMapRubbersheetStatus s = Rubbersheeting().Status;
        if (s != TMapRubbersheetStatus::st_Perimeter && s != TMapRubbersheetStatus::st_MarkMap)
            return;
        RedrawScreen();
        // The third vertex enables saving and the points group, and the first pair enables the
        // buttons that work on pairs.
        if (TMapRubbersheetingDlg* dlg = MessageDialogs::Existing<TMapRubbersheetingDlg>())
            dlg->UpdateEnable();
    });
}

void MapRubbersheetingChar(uint16_t key)
{
    // 13 is Return: it ends the perimeter but keeps the tool active and idle. Return in other
    // phases does nothing.
    if (key == 13 && Rubbersheeting().Status == TMapRubbersheetStatus::st_Perimeter)
        MapRubbersheetingInit();
    else if (key == 27)
        MapRubbersheetingClose();
}

// Draws the perimeter as a closed dashed line in XOR mode. It keeps no record of being drawn; the
// overlay calls it when the map is painted.
void MarkPerimeter()
{
    ReportInternalErrors("TMapRubbersheet.MarkPerimeter", [] {
        const TZelkObject& perimeter = Rubbersheeting().Perimeter();
        Platform::TDeviceContext* dc = Work::EditDC();
        if (!ShownRubbersheetPanel() || perimeter.nItem == 0 || !dc)
            return;
        std::vector<QPoint> points;
        points.reserve(perimeter.nItem + 1);
        for (uint32_t i = 0; i < perimeter.nItem; ++i)
            points.push_back(EditSys::SurfacePixel(perimeter.Poly[i]));
        // Repeats the first point to close the line: a perimeter of 4 vertices is drawn through 5
        // points.
        points.push_back(points.front());
        const double ratio = EditSys::SurfacePixelRatio();
        dc->SetXorMode(true);
        dc->SetPen(qRgb(225, 0, 0), int32_t(std::lround(3 * ratio)), Platform::TPenShape::Round);
        dc->SetPenStyle(1);
        dc->Polyline(points.data(), int32_t(points.size()));
        // Puts the solid style and the white pen back, as other drawing shares this device
        // context.
        dc->SetPenStyle(0);
        dc->SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
    });
}

// Draws each pair as two numbered crosses joined by a line: old point cyan, new point magenta, the
// line red, and all of it grey for an unused pair.
void MarkRubbersheetPoints()
{
    ReportInternalErrors("MapRubbersheetingDlg.MarkRubbersheetPoints", [] {
        const auto& pairs = Rubbersheeting().RefPointList;
        Platform::TDeviceContext* dc = Work::EditDC();
        if (pairs.empty() || !dc)
            return;
        const double ratio = EditSys::SurfacePixelRatio();
        // The thin pen is at least 1 pixel wide however small the ratio is; used pairs are drawn
        // with twice this width.
        const int32_t s = std::max<int32_t>(1, int32_t(std::lround(ratio)));
        // Sizes grow with the surface: at a ratio of 2 the arms of a cross are 20 pixels long and
        // the number stands 10 pixels away.
        const int32_t cross = int32_t(std::lround(10 * ratio)), gap = int32_t(std::lround(5 * ratio));
        QFont face(QStringLiteral("Monospace"));
        face.setStyleHint(QFont::TypeWriter);
        QRawFont font = QRawFont::fromFont(face);
        font.setPixelSize(12 * ratio);
        const QRgb cyan = qRgb(0, 255, 255), magenta = qRgb(255, 0, 255), red = qRgb(225, 0, 0),
                   grey = qRgb(102, 102, 102);
        // Off, so that the colours appear as given over any background. Drawing again does not
        // erase these marks; only a repaint of the map does.
        dc->SetXorMode(false);
        const auto pen = [&](QRgb colour, int32_t width) { dc->SetPen(colour, width, Platform::TPenShape::Round); };
        const auto line = [&](QPoint a, QPoint b) {
            const QPoint l[2] = {a, b};
            dc->Polyline(l, 2);
        };
        const auto mark = [&](QPoint p, int k, QRgb colour) {
            line(QPoint(p.x() - cross, p.y()), QPoint(p.x() + cross, p.y()));
            line(QPoint(p.x(), p.y() - cross), QPoint(p.x(), p.y() + cross));
            // Places the number to the upper right of the cross, with its baseline about one gap
            // above the centre.
            RubbersheetNumberAt(*dc, font, QPoint(p.x() + gap, p.y() - gap - int(font.ascent())), k, colour);
        };
        for (size_t i = 0; i < pairs.size(); ++i) {
            const auto& p = pairs[i];
            const int k = int(i) + 1;
            const QPoint a = EditSys::SurfacePixel(p.mapPoint), b = EditSys::SurfacePixel(p.refPoint);
            // An unused pair whose refPoint is still the default point counts as half-marked: it
            // gets its first cross, but no line and no second one.
            const bool complete = p.used || p.refPoint != TPoint{};
            if (!p.used)
                pen(grey, s);
            else
                pen(cyan, 2 * s);
            mark(a, k, p.used ? cyan : grey);
            if (!complete)
                continue;
            // Only used pairs change the pen between the parts; for the others the grey one set
            // above stays in force.
            if (p.used)
                pen(red, 2 * s);
            line(a, b);
            if (p.used)
                pen(magenta, 2 * s);
            mark(b, k, p.used ? magenta : grey);
        }
        dc->SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
        // Returns the context to XOR mode, the mode in which MarkPerimeter leaves it too.
        dc->SetXorMode(true);
    });
}

void Install()
{
    FeatureMenus::Routines()[QLatin1String(RubbersheetRoutine)] = [](const QVariantList&) {
        MapRubbersheetingDlg().Command();
    };
    Work::TTool& t = Work::Tools()[ToolNumber];
    // Saved before the slot is overwritten, because t is a reference to it.
    RubbersheetSavedTool() = t;
    t.Init = [](int32_t, bool) { MapRubbersheetingInit(); };
    t.Close = MapRubbersheetingClose;
    t.LDown = MapRubbersheetingLDown;
    // Nothing follows the mouse in this tool, so both move routines are deliberately empty and
    // replace those of the former tool.
    t.Move1 = [] {};
    t.Move2 = [] {};
    t.LUp = MapRubbersheetingLUp;
    t.Char = MapRubbersheetingChar;
    t.HasChar = true;
    t.CharAlways = true;
    // Ties the marks to the painting of the map: a RedrawScreen after a change is enough to bring
    // them up to date.
    Work::PaintOverlays().Rubbersheeting = [] {
        if (!ShownRubbersheetPanel())
            return;
        MarkPerimeter();
        MarkRubbersheetPoints();
    };
}

// Undoes the three entries of Install: the menu routine, the tool slot and the overlay. It needs
// Install to have run, since the slot receives the saved tool.
void Uninstall()
{
    FeatureMenus::Routines().erase(QLatin1String(RubbersheetRoutine));
    Work::Tools()[ToolNumber] = RubbersheetSavedTool();
    Work::PaintOverlays().Rubbersheeting = nullptr;
}

}
