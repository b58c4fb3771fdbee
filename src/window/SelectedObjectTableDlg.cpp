// SelectedObjectTableDlg.cpp — the selected-objects table window.
#include "window/SelectedObjectTableDlg.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/ShortCut.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/SaveSelection.h"
#include "document/Selection.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "reports/ui/ReportsDlg.h"
#include "tools/ToolDialogs.h"

using namespace SelectedObjectTable;

// The grid's rows: what Rows held at the last refresh. Between refreshes the
// view may repaint; it then reads the rows as they are, within the shown count.
class TSelectedObjectModel : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy: a change to Rows shows in the cell texts at the next repaint,
    // but in the row count only after Reset.
    explicit TSelectedObjectModel(TSelectedObjectRows& rows, QObject* parent)
        : QAbstractTableModel(parent), Rows(rows) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : Shown; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Rows can shrink before the next Reset. With 5 rows shown and 4 left, the view may still
        // ask for row 4 and gets an empty value instead of a read past the end.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Rows.Count())
            return {};
        return CellText(Rows.Row(index.row()), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return ColumnHeader(section);
    }
    // The count changes between the begin and end calls, as Qt requires, so that views drop their
    // old indexes. This also clears the current cell and the selection.
    void Reset()
    {
        beginResetModel();
        Shown = Rows.Count();
        endResetModel();
    }

private:
    TSelectedObjectRows& Rows;
    int Shown = 0;
};

namespace {

// The grid's own input: the user works in the grid (the next row change moves
// the view), and Ctrl+C copies a cell.
class TGridInput : public QObject {
public:
    explicit TGridInput(TSelectedObjectTableDlg* dlg) : QObject(dlg), Dlg(dlg) {}
    // Installed on the grid, which gets the keys, and on its viewport, which gets the mouse. A
    // filter runs before the watched widget handles the event, so GridStatus is already 1 when the
    // press or key changes the current row.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            Dlg->GridStatus = 1;
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp
                || key->key() == Qt::Key_PageDown)
                Dlg->GridStatus = 1;
            if (key->matches(QKeySequence::Copy)) {
                Dlg->CopyCell();
                // Swallows the key, so the grid doesn't handle the copy as well.
                return true;
            }
            break;
        }
        case QEvent::Enter:
            // Gives the grid the focus when the mouse enters, so that arrow keys and Ctrl+C reach
            // it, but only while a window of the program is active.
            if (QApplication::activeWindow() && Dlg->SelectedObjGrid->isVisible() && !Dlg->SelectedObjGrid->hasFocus())
                Dlg->SelectedObjGrid->setFocus();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TSelectedObjectTableDlg* Dlg;
};

// Widths before DPI scaling, by column. A 0 hides the column in the grid and also leaves it out of
// the report.
const int ColumnWidths[ColumnCount] = {60, 0, 80, 200, 120, 120, 120, 60, 60, 60, 60, 60};

}

TSelectedObjectTableDlg::TSelectedObjectTableDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SelectedObjectTableDlg"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    SelectedObjGrid = new QTableView(this);
    SelectedObjGrid->setObjectName(QStringLiteral("SelectedObjGrid"));
    Model = new TSelectedObjectModel(Rows, this);
    // The model has to be set before FormCreate runs at the end: setModel gives the view its
    // selection model, and FormCreate connects to that.
    SelectedObjGrid->setModel(Model);
    SelectedObjGrid->verticalHeader()->hide();
    SelectedObjGrid->verticalHeader()->setDefaultSectionSize(16);
    SelectedObjGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SelectedObjGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    SelectedObjGrid->horizontalHeader()->setSectionsClickable(true);
    ReportBtn = new QPushButton(this);
    SaveSelectionBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    CloseBtn->setDefault(true);
    auto* buttons = FormButtons::RowAfterControls({SaveSelectionBtn, ReportBtn}, {CloseBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(SelectedObjGrid);
    all->addLayout(buttons);
    setMinimumSize(100, 100);
    setMaximumWidth(1100);
    resize(700, 300);
    auto* input = new TGridInput(this);
    SelectedObjGrid->installEventFilter(input);
    SelectedObjGrid->viewport()->installEventFilter(input);
    // iActRow counts from 1 for data rows, because 0 stands for the header: a press on the first
    // object stores 1.
    QObject::connect(SelectedObjGrid, &QTableView::pressed, this, [this](const QModelIndex& i) {
        GridStatus = 1;
        iActCol = i.column();
        iActRow = i.row() + 1;
    });
    QObject::connect(SelectedObjGrid->horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
        iActCol = section;
        iActRow = 0;
    });
    // Sorting by a column is a double click on its header.
    SelectedObjGrid->horizontalHeader()->setSortIndicatorShown(false);
    // The header press that starts the double click has already set iActRow to 0, so the test
    // holds for a real header click.
    QObject::connect(SelectedObjGrid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int s) {
        if (iActRow == 0)
            SortGrid(s);
    });
    QObject::connect(ReportBtn, &QPushButton::clicked, this, [this] { ReportBtnClick(); });
    QObject::connect(SaveSelectionBtn, &QPushButton::clicked, this, [this] { SaveSelectionBtnClick(); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TSelectedObjectTableDlg::FormCreate()
{
    try {
        UpdateStartupProgress();
        // Minus one means no position has been stored yet; FormShow then centres the window.
        iLastTopPosition = iLastLeftPosition = -1;
        SetFormLoader(&FormLoader1);
        Init();
        // Row changes come after the model exists; a reset replaces the selection model's rows only.
        QObject::connect(SelectedObjGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                         [this](const QModelIndex& current, const QModelIndex&) {
                             if (current.isValid())
                                 SelectedObjGridSelectCell(current.row() + 1);
                         });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSelectedObjectTableDlg.FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TSelectedObjectTableDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1197;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SelectedObjects);
    SaveSelectionBtn->setText(s_SelectSaveSelection + QStringLiteral("..."));
    ReportBtn->setText(s_Report + QStringLiteral("..."));
    CloseBtn->setText(s_Close);
    // Makes the view read the column titles again, since it isn't told otherwise that they
    // changed.
    Model->headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void TSelectedObjectTableDlg::SetColumnWidths()
{
    try {
        for (int c = 0; c < ColumnCount; ++c) {
            SelectedObjGrid->setColumnWidth(c, TDpiAware::GetScaledPixelsByMonitor(ColumnWidths[c], this));
            SelectedObjGrid->setColumnHidden(c, ColumnWidths[c] == 0);
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral(".FormCreate"), QString::fromUtf8(e.what()));
    }
}

// Without an open map it returns before the refresh, so grid and caption stay as they are.
// Clearing GridStatus first keeps row changes caused by the refresh from moving the map view.
void TSelectedObjectTableDlg::Init()
{
    if (!MapIsOpen)
        return;
    try {
        GridStatus = 0;
        Refresh();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectedObjectTableDlg.Init"), QString::fromUtf8(e.what()));
    }
}

void TSelectedObjectTableDlg::SetCaption()
{
    setWindowTitle(s_ObjectInformation + QStringLiteral(" (") + QString::number(Rows.Count()) + QLatin1Char(' ')
                   + s_Objects + QLatin1Char(')'));
}

// Gathers many changes into one refresh. Selecting 500 objects calls this 500 times in a row, but
// only the first starts a timer, and the grid resets once when control is back in the event loop.
// Having this dialog as context drops the timer if the dialog is destroyed first.
void TSelectedObjectTableDlg::ScheduleRefresh()
{
    if (RefreshPending)
        return;
    RefreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // A direct Refresh in the meantime, from a sort for example, clears the flag, and the
        // timer then has nothing left to do.
        if (RefreshPending)
            Refresh();
    });
}

void TSelectedObjectTableDlg::Refresh()
{
    RefreshPending = false;
    Model->Reset();
    SetCaption();
}

// The row goes into Rows at once and into the grid with the scheduled refresh. Clearing GridStatus
// keeps the map view still when the change came from the selection and not from the user working
// in the grid.
void TSelectedObjectTableDlg::AddObject(uint32_t l)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    try {
        Rows.Add(*kmd, l);
        GridStatus = 0;
        ScheduleRefresh();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectedObjectTableDlg.AddSelectedObject"), QString::fromUtf8(e.what()));
    }
}

// Repaints a single row without a model reset, so the current cell and the selection stay.
void TSelectedObjectTableDlg::UpdateObject(uint32_t l)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    try {
        if (Rows.Update(*kmd, l)) {
            const int r = Rows.Find(l);
            // A row added since the last refresh isn't known to the view yet: with 3 rows shown, r
            // = 3 is skipped, and the pending refresh will show it.
            if (r >= 0 && r < Model->rowCount({}))
                Model->dataChanged(Model->index(r, 0), Model->index(r, ColumnCount - 1));
        }
        GridStatus = 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectedObjectTableDlg.UpdateObject"), QString::fromUtf8(e.what()));
    }
}

// Needs no map, unlike adding and updating, because the index alone finds the row.
void TSelectedObjectTableDlg::RemoveObject(uint32_t l)
{
    try {
        Rows.Remove(l);
        GridStatus = 0;
        ScheduleRefresh();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectedObjectTableDlg.RemoveObject"), QString::fromUtf8(e.what()));
    }
}

// Does nothing while the window is hidden. Otherwise Rows is emptied before Init, whose refresh
// then shows no rows and a count of 0.
void TSelectedObjectTableDlg::RemoveAllObjects()
{
    if (!isVisible())
        return;
    try {
        Rows.Clear();
        Init();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectedObjectTableDlg.RemoveAllObjects"), QString::fromUtf8(e.what()));
    }
}

// Refreshes at once instead of scheduling, so the new order shows directly after the double click.
void TSelectedObjectTableDlg::SortGrid(int column)
{
    try {
        iActCol = column;
        Rows.Sort(column);
        Refresh();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSelectedObjectTableDlg.SelectedObjGridDblClick.SortStringGrid"),
                             QString::fromUtf8(e.what()));
    }
}

// Row 0 is the header and data rows start at 1, while Rows counts from 0, so row 3 here reads
// Rows.Row(2). Rows out of range give an empty text.
QString TSelectedObjectTableDlg::Cell(int column, int row) const
{
    if (row == 0)
        return ColumnHeader(column);
    if (row < 1 || row > Rows.Count())
        return QString();
    return CellText(Rows.Row(row - 1), column);
}

// Counts the header row too, to match the numbering of Cell.
int TSelectedObjectTableDlg::RowCount() const { return Rows.Count() + 1; }

// Moves the map view to the object of a row, counted from 1. It acts only when GridStatus is 1, so
// row changes made by a refresh or by code are ignored.
void TSelectedObjectTableDlg::SelectedObjGridSelectCell(int row)
{
    if (row < 1 || row > Rows.Count() || GridStatus != 1)
        return;
    TKmd* kmd = CurrentKmd;
    // Index counts from 1 here and 0 means no object; FindObjectIndex counts from 0, so Index 8 is
    // passed on as 7. The zero test also keeps the unsigned subtraction from wrapping round.
    const uint32_t l = Rows.Row(row - 1).V.Index;
    if (!kmd || l == 0)
        return;
    Selection::BusyCursor(true);
    try {
        kmd->FindObjectIndex = l - 1;
        if (Selection::Hooks().FindSelectedObjects)
            Selection::Hooks().FindSelectedObjects();
        Selection::ShowSelectedCountHint();
    } catch (...) {
        // Moving the view is a convenience: a failure leaves the view where it was.
    }
    // Stands after the catch so that the normal cursor returns on failure too. GridStatus goes
    // back to 0, and the next move of the view needs new input in the grid.
    Selection::BusyCursor(false);
    GridStatus = 0;
}

void TSelectedObjectTableDlg::CopyCell()
{
    const QModelIndex current = SelectedObjGrid->currentIndex();
    if (!current.isValid())
        return;
    // The row is the grid's current one, the column the one last pressed or sorted by. The 1 is
    // added because Cell counts the header as row 0.
    QApplication::clipboard()->setText(Cell(iActCol, current.row() + 1));
}

void TSelectedObjectTableDlg::ReportBtnClick()
{
    try {
        Reports::TReportTable table;
        table.Title = s_SelectedObjects;
        for (int c = 0; c < ColumnCount; ++c)
            if (ColumnWidths[c] > 0)
                table.Headers << ColumnHeader(c);
        // Reads Rows and not the model, so the report is complete even while a refresh is pending.
        // Headers and cells skip the same zero-width columns; a test changed in just one of the
        // loops would shift the cells under the wrong titles.
        for (int r = 0; r < Rows.Count(); ++r) {
            QStringList cells;
            for (int c = 0; c < ColumnCount; ++c)
                if (ColumnWidths[c] > 0)
                    cells << CellText(Rows.Row(r), c);
            table.Rows.push_back(cells);
        }
        TReportsDlg::Command(table, this);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectedObjectTableDlg.ReportBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TSelectedObjectTableDlg::SaveSelectionBtnClick() { SaveSelection::Command(false, true, QString()); }

void TSelectedObjectTableDlg::FormShow()
{
    SetColumnWidths();
    // Goes back to where closeEvent last left the window; the first time it is centred over the
    // active window, if that is another one.
    if (iLastTopPosition >= 0 && iLastLeftPosition >= 0)
        move(iLastLeftPosition, iLastTopPosition);
    else if (QWidget* main = QApplication::activeWindow(); main && main != this)
        move(main->geometry().center() - rect().center());
    // Fills the grid on showing, because rows may have been added while the window was hidden.
    Init();
    SelectedObjGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Asks for the focus only when the program already has an active window.
    if (QApplication::activeWindow() && CloseBtn->isVisible() && CloseBtn->isEnabled())
        CloseBtn->setFocus();
}

void TSelectedObjectTableDlg::resizeEvent(QResizeEvent* event)
{
    TOForm::resizeEvent(event);
    // Before the window is visible there is nothing to do, as FormShow sets the widths itself.
    // Later each resize puts the fixed widths back, including columns the user has dragged wider.
    if (isVisible())
        SetColumnWidths();
}

void TSelectedObjectTableDlg::changeEvent(QEvent* event)
{
    TOForm::changeEvent(event);
    // While the window is active, Ctrl+C copies a cell, not the map's objects.
    ToolDialogs::CopyKeysFollowActivation(*this, event);
}

void TSelectedObjectTableDlg::closeEvent(QCloseEvent* event)
{
    try {
        // Stores the position for the next FormShow while the window is still in place.
        iLastTopPosition = y();
        iLastLeftPosition = x();
        Rows.Clear();
        // Calls Refresh and not Init, so that the grid is emptied even when no map is open any
        // more.
        Refresh();
        RedrawScreen();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormClose"), QString::fromUtf8(e.what()));
    }
    TOForm::closeEvent(event);
}

TSelectedObjectTableDlg& SelectedObjectTableDlg() { return MessageDialogs::Instance<TSelectedObjectTableDlg>(); }
