// CsControlElevation.cpp — the control elevations dialog.
#include "course/ui/CsControlElevation.h"

#include <exception>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/DpiSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "reports/ui/ReportsDlg.h"
#include "shell/FeatureMenus.h"

namespace {

// Shows a grid of control heights in which one column can be typed in, and passes the typed values
// to the open document's course setting. FillGrid reads Rows from the course setting and SetRow
// draws them; a typed cell comes back through UsedCellChanged, which checks it, stores it and
// redraws the row. Rows and the grid must stay in step: Rows[i] sits in table row FixedRows + i.
// Filling is set while code writes cells, because those writes raise the same signal as typing.
constexpr int UsedColumn = 2;

// Looked up afresh by its callers, so the dialog keeps no TCs pointer from one map to the next.
// Null when no map is open or the object is not marked as a course setting.
TCs* ElevationCs()
{
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    return cs && cs->IsCourseSetting ? cs : nullptr;
}

QTableWidgetItem* Cell(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
    item->setForeground(Qt::black);
    return item;
}

}  // namespace

TCsControlElevationDlg::TCsControlElevationDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsControlElevationDlg"));
    auto* all = new QVBoxLayout(this);
    ListB = new QTableWidget(this);
    ListB->setColumnCount(4);
    ListB->horizontalHeader()->hide();
    ListB->verticalHeader()->hide();
    ListB->setSelectionMode(QAbstractItemView::SingleSelection);
    all->addWidget(ListB);
    ExportBnt = new QPushButton(this);
    OKBtn = new QPushButton(this);
    OKBtn->setDefault(true);
    HelpBtn = new QPushButton(this);
    all->addLayout(FormButtons::Row(ExportBnt, {OKBtn, HelpBtn}));
    const int width = TDpiAware::GetScaledPixelsByMonitor(303, this);
    setFixedWidth(width);
    setMinimumHeight(TDpiAware::GetScaledPixelsByMonitor(250, this));
    ListB->setColumnWidth(0, TDpiAware::GetScaledPixelsByMonitor(40, this));
    for (int c = 1; c < 4; ++c)
        ListB->setColumnWidth(c, TDpiAware::GetScaledPixelsByMonitor(60, this));
    connect(ListB, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { UsedCellChanged(item); });
    // The two heading rows count as no selection: table row 1 gives ActRow -1, while row 2, the
    // first data row, gives 2. ActRow therefore counts table rows, not indexes into Rows.
    connect(ListB, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        ActRow = row >= FixedRows ? row : -1;
        ActCol = row >= FixedRows ? column : -1;
    });
    connect(ExportBnt, &QPushButton::clicked, this, [this] { ExportBntClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (FormCloseQuery())
            accept();
    });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TCsControlElevationDlg.FormCreate"));
}

void TCsControlElevationDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1333;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ControlElevationCaption);
    ExportBnt->setText(s_Export + QStringLiteral("..."));
    OKBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

void TCsControlElevationDlg::SetRow(int row, const CsControlElevation::TRow& data)
{
    ListB->setItem(row, 0, Cell(data.Code, false));
    ListB->setItem(row, 1, Cell(data.Dem, false));
    QTableWidgetItem* used = Cell(data.Used, true);
    used->setBackground(palette().base());
    ListB->setItem(row, UsedColumn, used);
    ListB->setItem(row, 3, Cell(data.Difference, false));
}

void TCsControlElevationDlg::FillGrid()
{
    Filling = true;
    TCs* cs = ElevationCs();
    Rows = cs ? CsControlElevation::Rows(*cs) : std::vector<CsControlElevation::TRow>{};
    ListB->clearContents();
    // Three objects give five table rows; without a course setting just the two heading rows
    // remain.
    ListB->setRowCount(FixedRows + int(Rows.size()));
    const QString headers[2][4] = {{s_Name, s_Elevation, s_Elevation, s_Difference}, {QString(), s_DEM, s_Used, QString()}};
    for (int r = 0; r < FixedRows; ++r)
        for (int c = 0; c < 4; ++c)
            ListB->setItem(r, c, Cell(headers[r][c], false));
    for (size_t i = 0; i < Rows.size(); ++i)
        SetRow(FixedRows + int(i), Rows[i]);
    ListB->setEnabled(cs && cs->ObjectList.IsNotEmpty());
    // The old position may now belong to another object. ActRow and ActCol are also reset by hand,
    // since no signal comes when there was no current cell before.
    ListB->setCurrentCell(-1, -1);
    ActRow = ActCol = -1;
    Filling = false;
}

void TCsControlElevationDlg::UsedCellChanged(QTableWidgetItem* item)
{
    // The row test is needed because the headings share the Used column.
    if (Filling || !item || item->column() != UsedColumn || item->row() < FixedRows)
        return;
    TCs* cs = ElevationCs();
    // Table row 4 is Rows[2]; the check below keeps an index beyond the loaded rows from being
    // used.
    const size_t i = size_t(item->row() - FixedRows);
    if (!cs || i >= Rows.size())
        return;
    // A bad text is neither stored nor replaced. It stays in the cell to be corrected, and
    // FormCloseQuery finds it again at OK.
    if (!CsControlElevation::IsValidUsedText(item->text())) {
        ErrorMessage(s_NoNumber, item->text().trimmed(), HelpContext);
        ListB->setCurrentItem(item);
        return;
    }
    try {
        CsControlElevation::StoreUsed(*cs, Rows[i], item->text());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsControlElevationDlg.SaveEdit"), QString::fromUtf8(e.what()));
    }
    // The row is redrawn from Rows[i] even after an exception, so the cell shows the row's data
    // and not the typed text. Without Filling, SetRow would run this handler again.
    Filling = true;
    SetRow(item->row(), Rows[i]);
    Filling = false;
}

// Reads the grid's text and not Rows, since a rejected entry exists only in its cell. Stops at the
// first bad cell and makes it current; a grid without data rows passes.
bool TCsControlElevationDlg::FormCloseQuery()
{
    for (int r = FixedRows; r < ListB->rowCount(); ++r) {
        const QTableWidgetItem* item = ListB->item(r, UsedColumn);
        if (item && !CsControlElevation::IsValidUsedText(item->text())) {
            ErrorMessage(s_NoNumber, item->text().trimmed(), HelpContext);
            ListB->setCurrentCell(r, UsedColumn);
            return false;
        }
    }
    return true;
}

void TCsControlElevationDlg::ExportBntClick()
{
    try {
        Reports::TReportGrid grid;
        grid.FixedRows = FixedRows;
        grid.ColumnCount = ListB->columnCount();
        // Starts at row 0, so the two heading rows go into the report grid too, matching its
        // FixedRows.
        for (int r = 0; r < ListB->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < ListB->columnCount(); ++c)
                cells << (ListB->item(r, c) ? ListB->item(r, c)->text() : QString());
            grid.Cells.push_back(cells);
        }
        TReportsDlg::Command(grid, s_ControlElevationCaption, this);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsControlElevationDlg.ExportBntClick"), QString::fromUtf8(e.what()));
    }
}

void TCsControlElevationDlg::FormShow() { FillGrid(); }

void TCsControlElevationDlg::Command()
{
    if (!ElevationCs())
        return;
    // Typed values were already handed to StoreUsed cell by cell, so after OK just the listener
    // needs to be told.
    if (ShowModal() == QDialog::Accepted && CsBoxListener)
        CsBoxListener->UpdateCourses();
}

TCsControlElevationDlg& CsControlElevationDlg()
{
    // Built on the first call and then shared; FormShow refills the grid for the map open at that
    // time.
    static TCsControlElevationDlg* dialog = new TCsControlElevationDlg;
    return *dialog;
}

namespace CsControlElevationUi {

namespace {
const QString Routine = QStringLiteral("TCsControlElevationDlg.Command");
}

void Install() { FeatureMenus::Routines()[Routine] = [](const QVariantList&) { CsControlElevationDlg().Command(); }; }

void Uninstall() { FeatureMenus::Routines().erase(Routine); }

}
