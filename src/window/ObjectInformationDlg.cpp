// ObjectInformationDlg.cpp — the object information window and the dispatcher
// between it and the selected-objects table.
#include "window/ObjectInformationDlg.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/ShortCut.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectInformation.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/ui/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformAbort.h"
#include "window/SelectedObjectTableDlg.h"
#include "tools/ToolDialogs.h"

using namespace ObjectIteration;

// The coordinate list, made from a copy of the object when a cell is shown:
// a list of a million vertices costs no widgets.
class TCoordinateModel : public QAbstractTableModel {
public:
    explicit TCoordinateModel(QObject* parent) : QAbstractTableModel(parent) {}
    // The list is flat: a valid parent means a cell is asked for its children, and it has none.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(Rows.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= Rows.size())
            return {};
        return Cell(index.column(), index.row());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return section == 0 ? s_Vertex : section == 1 ? QStringLiteral("X") : QStringLiteral("Y");
    }
    // Does not check its arguments: row must be below the number of rows. Both data and
    // CoordinateCell test this before they call.
    QString Cell(int column, int row) const
    {
        const ObjectInformation::TCoordinateRow& r = Rows[size_t(row)];
        return column == 0 ? r.Vertex : column == 1 ? r.X : r.Y;
    }
    // Replaces the whole list. The swap must stand between the two reset calls, so that the view
    // drops its old indexes and selection before it asks for rows that may no longer exist.
    void Set(std::vector<ObjectInformation::TCoordinateRow> rows)
    {
        beginResetModel();
        Rows = std::move(rows);
        endResetModel();
    }
    std::vector<ObjectInformation::TCoordinateRow> Rows;
};

namespace {

bool TableVisible() { return SelectedObjectTableDlg().isVisible(); }

void CloseTable()
{
    if (TableVisible())
        SelectedObjectTableDlg().close();
}

void ShowTableWindow()
{
    TSelectedObjectTableDlg& t = SelectedObjectTableDlg();
    if (!t.isVisible())
        t.show();
}

// Ctrl+C in a grid copies the current cell.
class TCopyKey : public QObject {
public:
    using QObject::QObject;
    // Must be set before the filter is installed, since the filter calls it without testing
    // whether it is empty.
    std::function<void()> Copy;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            Copy();
            // Returning true ends the event here, so the grid's own copy handling does not run
            // after it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}

TObjectInformationDlg::TObjectInformationDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("ObjectInformationDlg"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    ObjectInfoGrid = new QTableWidget(ObjectInformation::RowCount, 2, this);
    ObjectInfoGrid->setObjectName(QStringLiteral("ObjectInfoGrid"));
    ObjectInfoGrid->horizontalHeader()->hide();
    ObjectInfoGrid->verticalHeader()->hide();
    // These triggers apply to the whole grid, but the flags set in Init make just the elevation
    // value editable.
    ObjectInfoGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    CoordinatesL = new QLabel(this);
    CoordinatesInfoGrid = new QTableView(this);
    CoordinatesInfoGrid->setObjectName(QStringLiteral("CoordinatesInfoGrid"));
    Coordinates = new TCoordinateModel(this);
    CoordinatesInfoGrid->setModel(Coordinates);
    CoordinatesInfoGrid->verticalHeader()->hide();
    CoordinatesInfoGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CopyObjectInfoGridBtn = new QPushButton(this);
    CopyCoordinateInfoGridBtn = new QPushButton(this);
    for (QPushButton* b : {CopyObjectInfoGridBtn, CopyCoordinateInfoGridBtn})
        b->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* top = new QHBoxLayout;
    top->addWidget(ObjectInfoGrid);
    top->addWidget(CopyObjectInfoGridBtn, 0, Qt::AlignTop);
    auto* middle = new QHBoxLayout;
    middle->addWidget(CoordinatesL);
    middle->addStretch();
    middle->addWidget(CopyCoordinateInfoGridBtn);
    auto* buttons = FormButtons::Row({CloseBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(middle);
    all->addWidget(CoordinatesInfoGrid);
    all->addLayout(buttons);
    setFixedWidth(380);
    setMinimumHeight(516);
    auto* objectCopy = new TCopyKey(this);
    objectCopy->Copy = [this] {
        if (QTableWidgetItem* item = ObjectInfoGrid->currentItem())
            QApplication::clipboard()->setText(item->text());
    };
    ObjectInfoGrid->installEventFilter(objectCopy);
    auto* coordinateCopy = new TCopyKey(this);
    coordinateCopy->Copy = [this] {
        // CoordinateCell counts the header as row 0, so the view's row 0 is row 1 there.
        const QModelIndex i = CoordinatesInfoGrid->currentIndex();
        if (i.isValid())
            QApplication::clipboard()->setText(CoordinateCell(i.column(), i.row() + 1));
    };
    CoordinatesInfoGrid->installEventFilter(coordinateCopy);
    QObject::connect(ObjectInfoGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        // Set by the position of the current cell, whether or not an editor is open. The text at
        // entry is remembered as the value to compare with and to restore.
        isCellEditing = row == ObjectInformation::ElevationRow && column == 1;
        if (isCellEditing)
            OldHeightValue = ObjectInfoGrid->item(row, column)->text().trimmed();
    });
    // Qt sends itemChanged for texts set by the program as well as by the user. Filling marks the
    // former, so that filling the grid is not taken for an edit and written back to the object.
    QObject::connect(ObjectInfoGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!Filling && item->row() == ObjectInformation::ElevationRow && item->column() == 1)
            ElevationEdited();
    });
    QObject::connect(CopyObjectInfoGridBtn, &QPushButton::clicked, this, [this] { CopyObjectInfoGridBtnClick(); });
    QObject::connect(CopyCoordinateInfoGridBtn, &QPushButton::clicked, this,
                     [this] { CopyCoordinateInfoGridBtnClick(); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // The handler must be in place before FormCreate, which hands the loader over.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TObjectInformationDlg::FormCreate()
{
    try {
        UpdateStartupProgress();
        // -1 means that no position is remembered yet, and FormShow then leaves the window where
        // it is.
        iLastTopPosition = iLastLeftPosition = -1;
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TObjectInformationDlg.FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TObjectInformationDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1197;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ObjectInformation);
    // Without an icon theme the buttons say what they do: a symbol character
    // for copying is in none of the fonts the program relies on.
    for (QPushButton* b : {CopyObjectInfoGridBtn, CopyCoordinateInfoGridBtn}) {
        b->setToolTip(s_ObjectCopy);
        if (b->icon().isNull())
            b->setText(s_ObjectCopy);
    }
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

// Widths are given for 96 DPI and scaled for the monitor the window is on. It is called when the
// window is filled, shown or resized, so a change of monitor is picked up then.
void TObjectInformationDlg::SetPixelByDpi()
{
    try {
        ObjectInfoGrid->setColumnWidth(0, TDpiAware::GetScaledPixelsByMonitor(140, this));
        ObjectInfoGrid->setColumnWidth(1, TDpiAware::GetScaledPixelsByMonitor(220, this));
        const int widths[3] = {100, 110, 110};
        for (int c = 0; c < 3; ++c)
            CoordinatesInfoGrid->setColumnWidth(c, TDpiAware::GetScaledPixelsByMonitor(widths[c], this));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral(".SetPixelByDpi"), QString::fromUtf8(e.what()));
    }
}

// Brings the window to its empty state: labels with blank values and no coordinates. The items are
// made anew each time and the grid deletes those they replace, so a pointer to an item must not be
// kept across this call.
void TObjectInformationDlg::Init()
{
    if (!MapIsOpen)
        return;
    try {
        SetPixelByDpi();
        // The former state is put back at the end instead of false, so that a caller already
        // filling the grid stays protected from itemChanged.
        const bool filling = Filling;
        Filling = true;
        const auto rows = ObjectInformation::EmptyRows();
        for (int r = 0; r < ObjectInformation::RowCount; ++r) {
            auto* label = new QTableWidgetItem(rows[r].Label);
            // Enabled alone: a label can be neither selected nor edited.
            label->setFlags(Qt::ItemIsEnabled);
            ObjectInfoGrid->setItem(r, 0, label);
            auto* value = new QTableWidgetItem(QString());
            value->setFlags(r == ObjectInformation::ElevationRow
                                ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            ObjectInfoGrid->setItem(r, 1, value);
        }
        Filling = filling;
        Coordinates->Set({});
    } catch (const std::exception& e) {
        Filling = false;
        InternalErrorMessage(QStringLiteral("ObjectInformationTableDlg.Init"), QString::fromUtf8(e.what()));
    }
}

// Shows the object held in MainObjectIndex and LMain, so the caller has to load it first, as
// ShowSingle does with GetLMainObject. An index of 0 means no object, and the window keeps its
// content.
void TObjectInformationDlg::AddSingleSelectedObject()
{
    TKmd* kmd = CurrentKmd;
    const uint32_t l = MainObjectIndex.Index;
    if (!kmd || l < 1)
        return;
    try {
        // Init comes first because it creates the items whose texts are set below; item() returns
        // null for a cell that has none.
        Init();
        TSelectedObjectRow row;
        SelectedObjectTable::GetSelectedObjectProperties(*kmd, row);
        const auto rows = ObjectInformation::InfoRows(row, LMain.Otp);
        Filling = true;
        for (int r = 0; r < ObjectInformation::RowCount; ++r) {
            ObjectInfoGrid->item(r, 0)->setText(rows[r].Label);
            ObjectInfoGrid->item(r, 1)->setText(rows[r].Value);
        }
        Filling = false;
        // Programmatic filling does not go through currentCellChanged, so the value an edit is
        // compared with is renewed here.
        OldHeightValue = rows[ObjectInformation::ElevationRow].Value.trimmed();
        if (LMain.nItem == 0)
            SilentErrorLog(QStringLiteral("ObjectInformationDlg.AddSingleSelectedObject: LMain.nItem = 0"));
        std::vector<ObjectInformation::TCoordinateRow> coordinates;
        // When the rows cannot be listed, the label and grid are greyed, but the model is still
        // set, so no coordinates of the previous object remain.
        const bool listed = ObjectInformation::CoordinateRows(*kmd, LMain, coordinates);
        CoordinatesL->setEnabled(listed);
        CoordinatesInfoGrid->setEnabled(listed);
        CoordinatesL->setText(ObjectInformation::CoordinatesLabel(ObjectInformation::CoordinateMode(*kmd)));
        Coordinates->Set(std::move(coordinates));
    } catch (const std::exception& e) {
        // An exception may have skipped the reset above; left true, Filling would make the window
        // ignore all later elevation edits.
        Filling = false;
        InternalErrorMessage(QStringLiteral("ObjectInformationDlg.AddSingleSelectedObject"), QString::fromUtf8(e.what()));
    }
}

// The table is closed first, so that one of the two windows shows the selection at a time. If the
// object cannot be loaded, the window still appears, with the content it had.
void TObjectInformationDlg::ShowSingle(uint32_t l)
{
    CloseTable();
    if (CurrentKmd && CurrentKmd->GetLMainObject(l))
        AddSingleSelectedObject();
    if (!isVisible())
        show();
}

void TObjectInformationDlg::ShowTable()
{
    if (isVisible())
        close();
    ShowTableWindow();
}

// Rebuilds the display from the selection as it is now: one object goes to this window, several go
// to the table, and with none the visible window is emptied. AddObject, UpdateObject and
// RemoveObject make quick changes for one object, while this is the full pass.
void TObjectInformationDlg::Command()
{
    // While undo or redo runs, the selection is not read.
    if (Undo::UndoRedoRunning)
        return;
    // Cleared at the start, so that a change arriving during the pass can schedule another one,
    // and a timer still waiting finds nothing to do.
    CommandPending = false;
    TKmd* kmd = CurrentKmd;
    // The remembered elevation and index belong to the object shown before. They are dropped
    // first, so that with no single object selected an edit cannot be tied to the old one.
    OldHeightValue.clear();
    OldObjectIndex = 0;
    UserAbort = false;
    Selection::BusyCursor(true);
    try {
        if (SingleSelectedObject != 0 && kmd) {
            ShowSingle(SingleSelectedObject);
            OldHeightValue = ObjectInfoGrid->item(ObjectInformation::ElevationRow, 1)->text().trimmed();
            // The first row's value holds the object's index; it is read back so that
            // ElevationEdited commits to the object that is on display. Text that is no number
            // gives 0.
            OldObjectIndex = ObjectInfoGrid->item(0, 1)->text().toUInt();
        } else if (SelectedObjectCount < 2) {
            if (isVisible())
                Init();
            else if (TableVisible())
                SelectedObjectTableDlg().Init();
        } else if (kmd) {
            ShowTable();
            TSelectedObjectTableDlg& table = SelectedObjectTableDlg();
            // Filling the table can take long with many objects, so Escape may stop it. The abort
            // is noticed at the Poll inside the loop, once per object.
            Platform::TUserAbortWatch watch(UserAbort, Platform::TAbortKeys::EscapeOnly);
            FirstSelectedObject();
            while (NextSelectedObject()) {
                const uint32_t l = MainObjectIndex.Index;
                table.AddObject(l);
                Platform::TUserAbortWatch::Poll();
                if (UserAbort) {
                    // A half-filled table would not match the selection, so an abort drops both.
                    DeselectAllObjects();
                    table.RemoveAllObjects();
                    break;
                }
            }
            table.Refresh();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TObjectInformationDlg.Command"), QString::fromUtf8(e.what()));
    }
    // Stands after the catch, so the busy cursor also ends when the pass failed with an exception.
    Selection::BusyCursor(false);
}

// Gathers many selection changes into one Command: if 500 objects are added in one go, the first
// call starts the timer and the other 499 return here.
void TObjectInformationDlg::ScheduleCommand()
{
    if (CommandPending)
        return;
    CommandPending = true;
    // A delay of 0 runs the call once control is back in the event loop, after the code that is
    // changing the selection. With this as context, Qt drops the call if the window is destroyed
    // before.
    QTimer::singleShot(0, this, [this] {
        // Flush or a direct Command may have done the work in the meantime and cleared the flag.
        if (!CommandPending)
            return;
        // While a command works, the refresh waits for its end.
        if (Working) {
            // Must be cleared before the retry, or ScheduleCommand would return at its first test
            // and the refresh would be lost. The retry repeats every 50 ms until Working is false.
            CommandPending = false;
            QTimer::singleShot(50, this, [this] { ScheduleCommand(); });
            return;
        }
        Command();
    });
}

// Does a waiting refresh at once, for callers that cannot wait for the event loop; the timer then
// finds CommandPending false.
void TObjectInformationDlg::Flush()
{
    if (CommandPending)
        Command();
    SelectedObjectTableDlg().Refresh();
}

// Called for each object added to the selection. With both windows hidden it does nothing, so
// selecting does not open a window by itself; index 0 empties the one that is visible.
void TObjectInformationDlg::AddObject(uint32_t l)
{
    if (!isVisible() && !TableVisible())
        return;
    if (l == 0) {
        if (isVisible())
            Init();
        else
            SelectedObjectTableDlg().Init();
    } else if (SingleSelectedObject != 0 && SelectedObjectCount < 2) {
        ShowSingle(l);
    } else if (SelectedObjectCount > 1) {
        // Going from one selected object to two switches from this window to the table. The table
        // gets just the new object here; the scheduled Command adds those selected before.
        ShowTable();
        SelectedObjectTableDlg().AddObject(l);
    }
    // The quick change above is followed by the full pass, which settles the final state once the
    // selection is complete.
    ScheduleCommand();
}

// Refreshes the display of an object whose data changed. The selection itself is the same, so no
// Command is scheduled, and with nothing selected nothing happens.
void TObjectInformationDlg::UpdateObject(uint32_t l)
{
    if (!isVisible() && !TableVisible())
        return;
    if (SingleSelectedObject != 0 && SelectedObjectCount < 2) {
        ShowSingle(l);
    } else if (SelectedObjectCount >= 2) {
        ShowTable();
        SelectedObjectTableDlg().UpdateObject(l);
    }
}

// Called once the object has left the selection, so the counters already describe what remains.
// Going from two objects to one closes the table and shows the survivor in this window; from three
// to two just removes a row.
void TObjectInformationDlg::RemoveObject(uint32_t l)
{
    if (!isVisible() && !TableVisible())
        return;
    if (SingleSelectedObject != 0 && SelectedObjectCount < 2) {
        CloseTable();
        // l is the object that was removed, so the remaining one has to be looked up: the
        // iteration is started and its first step puts that object's index into MainObjectIndex.
        FirstSelectedObject();
        if (NextSelectedObject())
            ShowSingle(MainObjectIndex.Index);
        else if (!isVisible())
            show();
    } else if (SelectedObjectCount > 1) {
        SelectedObjectTableDlg().RemoveObject(l);
    } else if (isVisible()) {
        Init();
    } else {
        SelectedObjectTableDlg().Init();
    }
}

// Tries to store the typed elevation in the object shown, identified by OldObjectIndex. If
// CommitElevation returns false, the cell goes back to the value it had before.
void TObjectInformationDlg::ElevationEdited()
{
    TKmd* kmd = CurrentKmd;
    QTableWidgetItem* cell = ObjectInfoGrid->item(ObjectInformation::ElevationRow, 1);
    if (!kmd || !cell)
        return;
    // Taken as a copy before the commit, because a refresh during it runs Init, which replaces the
    // item that cell points to. For the same reason cell is not used again after a saved change.
    const QString text = cell->text();
    // A saved change refreshes the window through UpdateObject.
    if (!ObjectInformation::CommitElevation(*kmd, OldObjectIndex, OldHeightValue, text)) {
        // Putting the old text back raises itemChanged too; without Filling it would lead straight
        // back into this method.
        Filling = true;
        cell->setText(OldHeightValue);
        Filling = false;
    }
}

// Row 0 is the header and rows 1 to n are the vertices. With three vertices CoordinateRowCount is
// 4, row 3 reads Rows[2], and row 4 gives an empty string.
QString TObjectInformationDlg::CoordinateCell(int column, int row) const
{
    if (row == 0)
        return Coordinates->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (row < 1 || row > int(Coordinates->Rows.size()))
        return QString();
    return Coordinates->Cell(column, row - 1);
}

int TObjectInformationDlg::CoordinateRowCount() const { return int(Coordinates->Rows.size()) + 1; }

void TObjectInformationDlg::CopyObjectInfoGridBtnClick()
{
    QApplication::clipboard()->setText(StringGridToText(ObjectInfoGrid));
}

void TObjectInformationDlg::CopyCoordinateInfoGridBtnClick()
{
    // Copies the complete list from the model, not just the visible or selected part: the header
    // line first, then a line per vertex, with tabs between the cells so that a spreadsheet splits
    // them into columns.
    QString text;
    for (int r = 0; r < CoordinateRowCount(); ++r)
        text += CoordinateCell(0, r) + QLatin1Char('\t') + CoordinateCell(1, r) + QLatin1Char('\t')
              + CoordinateCell(2, r) + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(text);
}

void TObjectInformationDlg::FormShow()
{
    // Both values must be known; a negative one counts as no remembered position.
    if (iLastTopPosition >= 0 && iLastLeftPosition >= 0)
        move(iLastLeftPosition, iLastTopPosition);
    SetPixelByDpi();
}

void TObjectInformationDlg::resizeEvent(QResizeEvent* event)
{
    TOForm::resizeEvent(event);
    // Resizing also happens while the window is being built or is hidden; the widths are then left
    // to FormShow.
    if (isVisible())
        SetPixelByDpi();
}

void TObjectInformationDlg::changeEvent(QEvent* event)
{
    TOForm::changeEvent(event);
    // While the window is active, Ctrl+C copies a cell, not the map's objects.
    ToolDialogs::CopyKeysFollowActivation(*this, event);
}

void TObjectInformationDlg::closeEvent(QCloseEvent* event)
{
    // Recorded at every close, including the one ShowTable makes when it switches to the table, so
    // the window comes back where the user left it.
    iLastTopPosition = y();
    iLastLeftPosition = x();
    // A value still in its editor is committed like leaving the cell.
    if (isCellEditing)
        ObjectInfoGrid->setCurrentCell(0, 1);
    TOForm::closeEvent(event);
}

// Connects the selection code to the two windows through hooks, so that the document side need not
// know them. The windows are fetched inside the hooks at each call; none is captured.
void TObjectInformationDlg::Install()
{
    SelectionChangedHook = [](uint32_t l, bool added) {
        if (added)
            ObjectInformationDlg().AddObject(l);
        else
            ObjectInformationDlg().RemoveObject(l);
    };
    // The table's rows go even while it is hidden, so that it does not show old rows when it next
    // opens; this window is emptied just when it is visible.
    SelectionClearedHook = [](bool) {
        SelectedObjectTableDlg().RemoveAllObjects();
        TObjectInformationDlg& dlg = ObjectInformationDlg();
        if (dlg.isVisible())
            dlg.Init();
    };
    ObjectInformationUpdateObjectHook = [](uint32_t l) { ObjectInformationDlg().UpdateObject(l); };
    Selection::TSelectionHooks& h = Selection::Hooks();
    h.ObjectInformation = [] { ObjectInformationDlg().Command(); };
    h.SortSelectedObjectTable = [](int column) { SelectedObjectTableDlg().SortGrid(column); };
}

// The hooks are cleared before the windows close, so that nothing happening during the closing can
// call back into them.
void TObjectInformationDlg::Uninstall()
{
    SelectionChangedHook = nullptr;
    SelectionClearedHook = nullptr;
    ObjectInformationUpdateObjectHook = nullptr;
    Selection::Hooks().ObjectInformation = nullptr;
    Selection::Hooks().SortSelectedObjectTable = nullptr;
    for (TOForm* w : {static_cast<TOForm*>(&ObjectInformationDlg()), static_cast<TOForm*>(&SelectedObjectTableDlg())})
        if (w->isVisible())
            w->close();
}

TObjectInformationDlg& ObjectInformationDlg() { return MessageDialogs::Instance<TObjectInformationDlg>(); }
