// SaveSelectionDlg.cpp — the saved-selection dialogs.
#include "window/SaveSelectionDlg.h"

#include <algorithm>
#include <numeric>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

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
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "window/Work.h"

using namespace SelectedObjectTable;

// --- Save ---

TSaveSelectionDlg::TSaveSelectionDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    // Builds the name field and the buttons; their captions come from FormLoader1LoadStrings.
    setObjectName(QStringLiteral("SaveSelectionDlg"));
    SelectionNameL = new QLabel(this);
    SelectionNameB = new QLineEdit(this);
    SelectionNameB->setObjectName(QStringLiteral("SelectionNameB"));
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    OKBtn->setDefault(true);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(SelectionNameL);
    all->addWidget(SelectionNameB);
    all->addLayout(buttons);
    FormButtons::ConnectOkCancelResult(this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    // The callback is set before the loader is registered, so the loader is complete when it is
    // handed over.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TSaveSelectionDlg.FormCreate"));
}

void TSaveSelectionDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1060;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SelectSaveSelection);
    SelectionNameL->setText(s_SelectionName + QLatin1Char(':'));
    OKBtn->setText(s_Save);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// The proposed name is selected as a whole, so typing replaces it at once.
void TSaveSelectionDlg::FormShow()
{
    SelectionNameB->selectAll();
    SelectionNameB->setFocus();
}

// name goes in as the proposal and comes out as the answer. On Cancel it is left untouched and the
// result is false. An empty text is returned like any other, so the caller has to deal with it.
bool TSaveSelectionDlg::AskName(QString& name)
{
    SelectionNameB->setText(name);
    if (ShowModal() != QDialog::Accepted)
        return false;
    name = SelectionNameB->text();
    return true;
}

// --- Reload ---

TReloadSelectionDlg::TReloadSelectionDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    // Builds the list of a saved selection's objects. RowData holds the rows, and grid row r shows
    // RowData[r]; the handlers rely on this match, so both have to change together.
    setObjectName(QStringLiteral("ReloadSelectionDlg"));
    // A tool window that is not modal, so the map can be used while the list stays open.
    setWindowFlags(Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    // The nine columns must agree with the header labels, the cells in WriteRows and the column
    // table in SortStringGrid.
    SelectionGrid = new QTableWidget(1, 9, this);
    SelectionGrid->setObjectName(QStringLiteral("SelectionGrid"));
    SelectionGrid->verticalHeader()->hide();
    SelectionGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SelectionGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SelectionGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* all = new QVBoxLayout(this);
    all->addWidget(SelectionGrid);
    resize(700, 300);
    // Rows are counted with the header as row 0, so the first data row of the Qt table is stored
    // as 1. The header handler below stores 0 accordingly.
    QObject::connect(SelectionGrid, &QTableWidget::cellPressed, this, [this](int row, int column) {
        IsGridMouseDown = true;
        iActCol = column;
        iActRow = row + 1;
    });
    QObject::connect(SelectionGrid->horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
        IsGridMouseDown = true;
        iActCol = section;
        iActRow = 0;
    });
    // Sorts only if the last recorded press was on the header.
    QObject::connect(SelectionGrid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int s) {
        if (IsGridMouseDown && iActRow == 0)
            SortStringGrid(s);
    });
    // Qt also sends this signal when the table is refilled from code. Filling holds those back, so
    // that writing rows does not select objects in the map.
    QObject::connect(SelectionGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!Filling)
            SelectionGridSelectCell(row + 1);
    });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TReloadSelectionDlg.FormCreate"));
}

void TReloadSelectionDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1061;
    SetFormFontByLanguage(this);
    const QString m = QStringLiteral(" [m]");
    // The second label stays empty because that column is hidden. The order is that of the cells
    // in WriteRows.
    SelectionGrid->setHorizontalHeaderLabels({s_ObjectIndex, QString(), s_ObjectType, s_Symbol, s_Colors,
                                              s_NumberOfVertices, s_Elevation + m, s_Length + m, s_Area + m});
}

// The widths are given unscaled and converted for the monitor the window is on. Column 1, which
// holds the server object id, is hidden but keeps its place, so the column numbers stay the same
// everywhere.
void TReloadSelectionDlg::SetPixelByDpi()
{
    const int widths[][2] = {{1, 0}, {2, 80}, {3, 200}, {4, 120}};
    for (const auto& w : widths)
        SelectionGrid->setColumnWidth(w[0], TDpiAware::GetScaledPixelsByMonitor(w[1], this));
    SelectionGrid->setColumnHidden(1, true);
}

void TReloadSelectionDlg::FormShow() { SetPixelByDpi(); }

// Before the window is visible the widths are left alone; FormShow sets them when it opens.
void TReloadSelectionDlg::resizeEvent(QResizeEvent* event)
{
    TOForm::resizeEvent(event);
    if (isVisible())
        SetPixelByDpi();
}

// Rewrites the whole grid from RowData, after a reload as well as after a sort.
void TReloadSelectionDlg::WriteRows()
{
    Filling = true;
    SelectionGrid->clearContents();
    // At least one row is kept, so an empty list shows a blank line. That line has no entry in
    // RowData, and SelectionGridSelectCell turns it down by its range test.
    SelectionGrid->setRowCount(std::max<int>(1, int(RowData.size())));
    for (int r = 0; r < int(RowData.size()); ++r) {
        const TSelectedObjectRow& row = RowData[size_t(r)];
        // The height is formatted here from the numeric value with two decimals; the other cells
        // take the texts already prepared in P.
        const QString cells[9] = {row.P.Index, row.P.ServerObjectId, row.P.ObjectType, row.P.Symbol, row.P.Colors,
                                  row.P.NumberOfVertices, FloatToPointStr(row.V.Height, 2), row.P.Length, row.P.Area};
        // The table takes ownership of the items; clearContents deletes them at the next fill.
        for (int c = 0; c < 9; ++c)
            SelectionGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    Filling = false;
}

// Selects the saved selection in the map, then fills and shows the list of its objects.
void TReloadSelectionDlg::Command(int32_t selection)
{
    if (!ReloadSelection::IsFunctionEnabled())
        return;
    Selection::BusyCursor(true);
    try {
        // Cleared before the grid is filled, so a change of the current cell has no effect on the
        // map until the user has pressed in the grid. Nothing else clears the flag.
        IsGridMouseDown = false;
        QString name;
        std::vector<uint32_t> listed;
        ReloadSelection::SelectSaved(selection, name, listed);
        RowData.clear();
        for (uint32_t l : listed) {
            TSelectedObjectRow row;
            // Objects whose row cannot be loaded are left out. The title counts all listed
            // objects, so its number can be higher than the number of rows.
            if (CurrentKmd && LoadRow(*CurrentKmd, l, row))
                RowData.push_back(std::move(row));
        }
        WriteRows();
        setWindowTitle(s_SelectReloadSelection + QStringLiteral(": ") + name + QStringLiteral("  (")
                       + QString::number(listed.size()) + QLatin1Char(' ') + s_Objects + QLatin1Char(')'));
        // An empty selection does not open the window.
        if (!listed.empty())
            show();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TReloadSelectionDlg.Command"), QString::fromUtf8(e.what()));
    }
    // Stands after the try block, so the busy cursor ends after a reported error too.
    Selection::BusyCursor(false);
}

// Row numbers start at 1 here; 0 is the header and is rejected together with rows beyond the data.
// A valid row leads to its object being selected alone, zoomed to and opened for editing.
void TReloadSelectionDlg::SelectionGridSelectCell(int row)
{
    if (!IsGridMouseDown || row < 1 || row > int(RowData.size()))
        return;
    try {
        const uint32_t l = RowData[size_t(row - 1)].V.Index;
        // The map may have changed since the reload: the row's object must still exist.
        const TObjectIndex* e = CurrentKmd && l <= CurrentKmd->nIndex ? CurrentKmd->Entry(l) : nullptr;
        if (!e || !e->IsLive())
            return;
        // Stays in force until the end of the try block, also when one of the calls below throws.
        Work::TWorkingScope working;
        // The selection has to come first, because the zoom goes to whatever is selected.
        ObjectIteration::SelectSingleObject(l);
        // The hook is optional and is therefore tested before the call.
        if (Selection::Hooks().ZoomToSelectedObjects)
            Selection::Hooks().ZoomToSelectedObjects();
        Selection::EnterEditMode();
        Selection::ShowSelectedCountHint();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TReloadSelectionDlg.SelectionGridSelectCell"), QString::fromUtf8(e.what()));
    }
}

// Sorts ascending by one column. RowData itself is reordered, not just the display, so that a row
// still leads to its own object afterwards.
void TReloadSelectionDlg::SortStringGrid(int column)
{
    try {
        // The grid's columns and the table's columns of the same values.
        static const int tableColumn[9] = {0, 1, 2, 3, 4, 7, 8, 9, 10};
        // The column indexes a table of nine entries. From grid column 5 on the numbers differ: 5
        // becomes 7, and 8 becomes 10.
        if (column < 0 || column >= 9)
            return;
        // Each key is worked out once per row and then looked up by the row's old position,
        // instead of being built anew in every comparison.
        std::vector<TSortKey> keys;
        for (const TSelectedObjectRow& row : RowData)
            keys.push_back(TableSortKey(row, tableColumn[column]));
        std::vector<size_t> order(RowData.size());
        std::iota(order.begin(), order.end(), size_t(0));
        // Sorts positions, not rows: keys 3, 1, 2 give the order 1, 2, 0. As the sort is stable,
        // rows with equal keys keep their earlier order, so sorting by one column and then another
        // leaves the first as the secondary order.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return CompareKeys(keys[a], keys[b]) < 0; });
        std::vector<TSelectedObjectRow> sorted;
        // Each position occurs exactly once in order, so no row is read again after it has been
        // moved from.
        for (size_t i : order)
            sorted.push_back(std::move(RowData[i]));
        RowData = std::move(sorted);
        WriteRows();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TReloadSelectionDlg.SelectionGridDblClick.SortStringGrid"),
                             QString::fromUtf8(e.what()));
    }
}

// --- Edit ---

TEditSelectionDlg::TEditSelectionDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    // Builds the dialog for renaming and deleting saved selections. The buttons work on
    // newSelectionList, a copy whose entries match the rows of the list box by index.
    setObjectName(QStringLiteral("EditSelectionDlg"));
    SelectionsLb = new QListWidget(this);
    SelectionsLb->setObjectName(QStringLiteral("SelectionsLb"));
    SelectionNameL = new QLabel(this);
    SelectionNameB = new QLineEdit(this);
    RenameBtn = new QPushButton(this);
    DeleteBtn = new QPushButton(this);
    DeleteAllBtn = new QPushButton(this);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    OKBtn->setDefault(true);
    auto* side = new QVBoxLayout;
    side->addWidget(DeleteBtn);
    side->addWidget(DeleteAllBtn);
    side->addStretch();
    auto* list = new QHBoxLayout;
    list->addWidget(SelectionsLb);
    list->addLayout(side);
    auto* name = new QHBoxLayout;
    name->addWidget(SelectionNameB);
    name->addWidget(RenameBtn);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(list);
    all->addWidget(SelectionNameL);
    all->addLayout(name);
    all->addLayout(buttons);
    // Both signals are needed: a click on the row that is already current changes no row, but
    // still restores that row's name in the edit.
    QObject::connect(SelectionsLb, &QListWidget::itemClicked, this, [this] { SelectionsLbClick(); });
    QObject::connect(SelectionsLb, &QListWidget::currentRowChanged, this, [this] { SelectionsLbClick(); });
    QObject::connect(RenameBtn, &QPushButton::clicked, this, [this] { RenameBtnClick(); });
    QObject::connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    QObject::connect(DeleteAllBtn, &QPushButton::clicked, this, [this] { DeleteAllBtnClick(); });
    FormButtons::ConnectOkCancelResult(this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TEditSelectionDlg.FormCreate"));
}

void TEditSelectionDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1062;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SelectEditSelection);
    SelectionNameL->setText(s_SelectionName + QLatin1Char(':'));
    DeleteBtn->setText(s_Delete);
    DeleteAllBtn->setText(s_DeleteAll);
    RenameBtn->setText(s_Rename);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// The explicit call is needed because Qt sends no change signal if the first row is already the
// current one.
void TEditSelectionDlg::FormShow()
{
    if (SelectionsLb->count() > 0)
        SelectionsLb->setCurrentRow(0);
    SelectionsLbClick();
    UpdateButtons();
}

// Brings the name field, lastItemIndex and the buttons into line with the current row, and is
// called after deletions as well as after clicks.
void TEditSelectionDlg::SelectionsLbClick()
{
    // If nothing is current, the first row is taken. This sends the change signal and so runs the
    // method once more from inside; that inner call finds a current row and goes no deeper.
    if (SelectionsLb->currentRow() < 0 && SelectionsLb->count() > 0)
        SelectionsLb->setCurrentRow(0);
    const int row = SelectionsLb->currentRow();
    if (row >= 0 && newSelectionList.InRange(row)) {
        // The first field of an entry is the selection's name, which is what the edit offers for
        // renaming.
        SelectionNameB->setText(GetFirstField(newSelectionList.Strings(row)));
        lastItemIndex = row;
    } else {
        SelectionNameB->clear();
        // With no usable row the index becomes -1, which RenameBtnClick checks before it does
        // anything.
        lastItemIndex = -1;
    }
    UpdateButtons();
}

// Renames the entry last shown in the name field. The change goes into the working copy, and the
// row's text is then built again from it.
void TEditSelectionDlg::RenameBtnClick()
{
    if (!newSelectionList.InRange(lastItemIndex))
        return;
    EditSelection::Rename(newSelectionList, lastItemIndex, SelectionNameB->text());
    if (QListWidgetItem* item = SelectionsLb->item(lastItemIndex))
        item->setText(EditSelection::RowText(newSelectionList.Strings(lastItemIndex)));
    UpdateButtons();
}

void TEditSelectionDlg::DeleteBtnClick()
{
    const int row = SelectionsLb->currentRow();
    if (row < 0 || !newSelectionList.InRange(row))
        return;
    newSelectionList.Delete(row);
    // takeItem removes the item from the list box and passes ownership to the caller, so it must
    // be deleted here. Copy and list box lose the same index, which keeps the remaining rows
    // matched.
    delete SelectionsLb->takeItem(row);
    // Called once both lists are shortened, so the name and index shown belong to the row that is
    // now current.
    SelectionsLbClick();
}

// Empties the copy and the list box together; the last call then clears the name and disables both
// delete buttons. The document keeps its selections until the dialog is accepted.
void TEditSelectionDlg::DeleteAllBtnClick()
{
    newSelectionList.Clear();
    SelectionsLb->clear();
    SelectionsLbClick();
}

void TEditSelectionDlg::UpdateButtons()
{
    DeleteBtn->setEnabled(SelectionsLb->count() > 0 && SelectionsLb->currentRow() >= 0);
    DeleteAllBtn->setEnabled(SelectionsLb->count() > 0);
}

// Fills the working copy and the list box in the same order, lets the user edit, and stores the
// copy in the document only on acceptance. Cancel therefore undoes every rename and deletion.
void TEditSelectionDlg::Command()
{
    TKmd* kmd = CurrentKmd;
    if (!EditSelection::IsFunctionEnabled() || !kmd)
        return;
    try {
        newSelectionList.Clear();
        SelectionsLb->clear();
        for (int i = 0; i < kmd->SelectionList.Count(); ++i) {
            newSelectionList.Add(kmd->SelectionList.Strings(i));
            SelectionsLb->addItem(EditSelection::RowText(kmd->SelectionList.Strings(i)));
        }
        // With no saved selection there is nothing to edit, so this is reported and the dialog
        // does not open.
        if (SelectionsLb->count() == 0) {
            InternalErrorMessage(QStringLiteral("TEditSelectionDlg.Command: No item found"));
            return;
        }
        if (ShowModal() == QDialog::Accepted)
            EditSelection::Store(*kmd, newSelectionList);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TEditSelectionDlg.Command"), QString::fromUtf8(e.what()));
    }
    // The copy is dropped after acceptance, Cancel or a reported error, as the next opening fills
    // it anew.
    newSelectionList.Clear();
}

TSaveSelectionDlg& SaveSelectionDlg() { return MessageDialogs::Instance<TSaveSelectionDlg>(); }
TReloadSelectionDlg& ReloadSelectionDlg() { return MessageDialogs::Instance<TReloadSelectionDlg>(); }
TEditSelectionDlg& EditSelectionDlg() { return MessageDialogs::Instance<TEditSelectionDlg>(); }
