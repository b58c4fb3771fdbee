/*
 * Shows the open map's colours as a table, one row per entry of its ColorList, and writes edits
 * back to the map. An edit first lives only in its cell; CheckCurrentCell and StoreCurrentCell
 * pass it on when the user moves to another cell, or through CommitCurrentCell when a button acts.
 * selectedRow and selectedCol name the cell still to be stored. Selecting and isColorTableLoaded
 * silence the selection handler while the program itself moves or refills cells. Table rows and
 * list entries must keep the same order, because a row number serves as the index into both.
 */
#include "symbols/ui/ColorsDlg.h"

#include <algorithm>
#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "document/Kmd.h"
#include "document/Files.h"
#include "exchange/ui/ExportBlendModeDlg.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformRegistry.h"
#include "render/GraphSys.h"
#include "reports/ui/ReportsDlg.h"
#include "symbols/ColorPicker.h"
#include "symbols/ColorTable.h"
#include "symbols/ui/ColorPickerDlg.h"
#include "symbols/ui/ColorWidgets.h"
#include "symbols/ui/CreateColorGradientDlg.h"
#include "symbols/ui/MapColorSwatchDlg.h"
#include "symbols/ui/SpotColorsDlg.h"
#include "tools/ToolDialogs.h"

using namespace ColorTable;

namespace {

// Backgrounds of the cyan, magenta, yellow and black percent cells, in column order.
const QColor Tints[4] = {QColor(175, 255, 255), QColor(255, 175, 255), QColor(255, 255, 175), QColor(175, 175, 175)};
const QString Tick = QStringLiteral("\u2713");

// These columns hold the text 1 or 0. They have no cell editor and cannot be reached with the
// keyboard, because ListGSelectCell refuses them.
bool IsTickColumn(int column) { return column == colOverprint || column == colSymbols || column == colMap; }

// Ticks for the flag columns; the typing checks on every key of a cell editor.
class TColorsDelegate : public QStyledItemDelegate {
public:
    explicit TColorsDelegate(TColorsDlg* dlg) : QStyledItemDelegate(dlg), Dlg(dlg) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The value before typing is kept, because CheckTypedText needs it when ListGSetEditText
        // judges each change.
        Dlg->sOldValue = index.data(Qt::EditRole).toString();
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            const int row = index.row(), column = index.column();
            // textEdited fires for the user's typing but not for setText, so putting a corrected
            // text back does not call this handler again.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit, row, column](const QString& typed) {
                QString text = typed;
                Dlg->ListGSetEditText(row, column, text);
                if (text != typed)
                    edit->setText(text);
            });
        }
        return editor;
    }

protected:
    // Only the drawn text changes to a tick or nothing; the item keeps its 1 or 0, which the rest
    // of the dialog compares and the report prints.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (IsTickColumn(index.column()))
            option->text = index.data().toString() == QLatin1String("1") ? Tick : QString();
    }

private:
    TColorsDlg* Dlg;
};

}

TColorsDlg::TColorsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("ColorsDlg"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    setModal(false);
    ListG = new QTableWidget(this);
    ListG->setObjectName(QStringLiteral("ListG"));
    // The row handles at the left drag a colour to its new place; they are
    // as wide as their row numbers need.
    ListG->verticalHeader()->setMinimumWidth(14);
    ListG->setSelectionMode(QAbstractItemView::SingleSelection);
    ListG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    // The delegate draws the ticks and checks typing; the dialog is its parent and deletes it.
    ListG->setItemDelegate(new TColorsDelegate(this));
    ListG->verticalHeader()->setSectionsMovable(true);
    RedrawScreenWhenChangingAColorCb = new QCheckBox(this);
    RedrawScreenWhenChangingAColorCb->setChecked(true);
    MoveUpBtn = ColorTableButton(this, "MoveUpBtn", QStringLiteral("\u25B2"));
    MoveDnBtn = ColorTableButton(this, "MoveDnBtn", QStringLiteral("\u25BC"));
    AddBtn = ColorTableButton(this, "AddBtn");
    DuplicateBtn = ColorTableButton(this, "DuplicateBtn");
    DeleteRowBtn = ColorTableButton(this, "DeleteRowBtn");
    DelUnusedBtn = ColorTableButton(this, "DelUnusedBtn");
    ChooseColorFromColorPickerBtn = ColorTableButton(this, "ChooseColorFromColorPickerBtn");
    OpenColorSwatchDialogBtn = ColorTableButton(this, "OpenColorSwatchDialogBtn");
    BlendModeBtn = ColorTableButton(this, "BlendModeBtn");
    ReportBtn = ColorTableButton(this, "ReportBtn");
    CloseBtn = ColorTableButton(this, "CloseBtn");
    HelpBtn = ColorTableButton(this, "HelpBtn");
    FindColorEdit = new QLineEdit(this);
    FindColorEdit->setObjectName(QStringLiteral("FindColorEdit"));
    FindColorEdit->setClearButtonEnabled(true);
    FindColorList = new QListWidget(this);
    FindColorList->setObjectName(QStringLiteral("FindColorList"));
    FindColorList->hide();

    auto* side = new QVBoxLayout;
    side->addWidget(FindColorEdit);
    side->addWidget(FindColorList);
    auto* moves = new QHBoxLayout;
    moves->addWidget(MoveUpBtn);
    moves->addWidget(MoveDnBtn);
    side->addLayout(moves);
    for (QPushButton* b : {AddBtn, DuplicateBtn, DeleteRowBtn, DelUnusedBtn, ChooseColorFromColorPickerBtn,
                           OpenColorSwatchDialogBtn, BlendModeBtn, ReportBtn})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(CloseBtn);
    side->addWidget(HelpBtn);
    auto* left = new QVBoxLayout;
    left->addWidget(ListG, 1);
    left->addWidget(RedrawScreenWhenChangingAColorCb);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(side);
    resize(900, 520);

    // Runs for mouse and keyboard moves alike, and also for setCurrentCell from the program, which
    // is why such calls are wrapped in Selecting.
    QObject::connect(ListG, &QTableWidget::currentCellChanged, this,
                     [this](int row, int column, int oldRow, int oldColumn) {
                         ListGSelectCell(row, column, oldRow, oldColumn);
                     });
    QObject::connect(ListG, &QTableWidget::cellClicked, this, [this](int row, int column) { ListGMouseUp(row, column); });
    // The swatch cell is not editable, so a double click there is free to open the colour picker.
    QObject::connect(ListG, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == colSwatch && row >= 0)
            ChooseColorFromColorPickerBtnClick();
    });
    QObject::connect(ListG->verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        // The model keeps its order; the colours move instead.
        {
            // The header is put back with its signals blocked, or this move would call the handler
            // again. Dragging row 5 to place 2 first returns the header to its old order, then
            // calls ListGRowMoved(5, 2).
            const QSignalBlocker block(ListG->verticalHeader());
            ListG->verticalHeader()->moveSection(to, from);
        }
        ListGRowMoved(from, to);
    });
    QObject::connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    QObject::connect(DuplicateBtn, &QPushButton::clicked, this, [this] { DuplicateBtnClick(); });
    QObject::connect(DeleteRowBtn, &QPushButton::clicked, this, [this] { DeleteRowBtnClick(); });
    QObject::connect(DelUnusedBtn, &QPushButton::clicked, this, [this] { DelUnusedBtnClick(); });
    QObject::connect(MoveUpBtn, &QPushButton::clicked, this, [this] { MoveUpBtnClick(); });
    QObject::connect(MoveDnBtn, &QPushButton::clicked, this, [this] { MoveDnBtnClick(); });
    QObject::connect(ChooseColorFromColorPickerBtn, &QPushButton::clicked, this,
                     [this] { ChooseColorFromColorPickerBtnClick(); });
    QObject::connect(OpenColorSwatchDialogBtn, &QPushButton::clicked, this, [this] { OpenColorSwatchDialogBtnClick(); });
    QObject::connect(BlendModeBtn, &QPushButton::clicked, this, [this] { BlendModeBtnClick(); });
    QObject::connect(ReportBtn, &QPushButton::clicked, this, [this] { ReportBtnClick(); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    QObject::connect(FindColorEdit, &QLineEdit::textChanged, this, [this] { FindColorEditBtnClickBtn(); });
    QObject::connect(FindColorList, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* item) { FindColorListClick(FindColorList->row(item)); });
    // Set before FormCreate hands the loader over, so the callback is in place whenever the
    // strings are wanted.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TColorsDlg::FormCreate()
{
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TColorsDlg.FormCreate"));
}

QString TColorsDlg::ColumnTitle(int column) const
{
    // Indexed by column number, so the order must follow the column constants. The swatch has no
    // title. Pointers are stored so that the strings are not copied for a single lookup.
    const QString* titles[] = {nullptr, &s_Number, &s_Name, &s_Cyan, &s_Magenta, &s_Yellow, &s_Black,
                               &s_OverprintShort, &s_Opacity, &s_Symbols, &s_MapMenu};
    if (column >= 0 && column < colFirstSpot)
        return titles[column] ? *titles[column] : QString();
    // Columns from colFirstSpot on follow SpotColorList in order, each titled with the first field
    // of its entry; without a map, or past the end of the list, the title is empty.
    const int j = column - colFirstSpot;
    return CurrentKmd && j < CurrentKmd->SpotColorList.Count() ? GetFirstField(CurrentKmd->SpotColorList.Strings(j))
                                                                : QString();
}

void TColorsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1250;
    setWindowTitle(s_Colors);
    RedrawScreenWhenChangingAColorCb->setText(s_RedrawScreenWhenChangingAColor);
    MoveUpBtn->setToolTip(s_MoveUp);
    MoveDnBtn->setToolTip(s_MoveDn);
    AddBtn->setText(s_Add);
    DuplicateBtn->setText(s_Duplicate);
    DeleteRowBtn->setText(s_Delete);
    DelUnusedBtn->setText(s_DeleteUnused);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
    ChooseColorFromColorPickerBtn->setText(s_ChooseColorFromColorPicker + QStringLiteral("..."));
    OpenColorSwatchDialogBtn->setText(s_OpenColorSwatchDialog + QStringLiteral("..."));
    BlendModeBtn->setText(s_BlendMode + QStringLiteral("..."));
    ReportBtn->setText(s_Report + QStringLiteral("..."));
    QStringList headers;
    for (int c = 0; c < ListG->columnCount(); ++c)
        headers << ColumnTitle(c);
    // This creates the header items, so the tooltips must be set after it. LoadColorTable calls
    // this method again because the number of spot columns differs from map to map.
    ListG->setHorizontalHeaderLabels(headers);
    if (QTableWidgetItem* h = ListG->horizontalHeaderItem(colOverprint))
        h->setToolTip(s_Overprint);
    if (QTableWidgetItem* h = ListG->horizontalHeaderItem(colSymbols))
        h->setToolTip(s_UsedInSymbols);
    if (QTableWidgetItem* h = ListG->horizontalHeaderItem(colMap))
        h->setToolTip(s_UsedInMap);
}

QString TColorsDlg::Cell(int row, int column) const
{
    // A cell that was never filled has no item and reads as empty text, so callers need no test of
    // their own.
    const QTableWidgetItem* item = ListG->item(row, column);
    return item ? item->text() : QString();
}

void TColorsDlg::SetCell(int row, int column, const QString& text)
{
    // An existing item is changed in place and keeps its flags and background, unlike in FillRow,
    // which replaces the item.
    QTableWidgetItem* item = ListG->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        ListG->setItem(row, column, item);
    }
    item->setText(text);
}

QStringList TColorsDlg::SpotCells(int row) const
{
    QStringList cells;
    for (int c = colFirstSpot; c < ListG->columnCount(); ++c)
        cells << Cell(row, c);
    return cells;
}

// The swatch is worked out from the percent cells as shown, not from the map, so the four cells
// must be filled before this is called.
void TColorsDlg::PaintRow(int row)
{
    auto* swatch = ListG->item(row, colSwatch);
    if (!swatch)
        return;
    double p[4] = {};
    for (int i = 0; i < 4; ++i)
        TryTextToFloat(Cell(row, colCyan + i), p[i]);
    const TCmyk c = ColorPicker::PercentsToCmyk(p[0], p[1], p[2], p[3]);
    swatch->setBackground(QColor::fromRgb(GraphSys::CmykToQRgb(c, true)));
}

// Builds the row anew from the map. CurrentKmd must be set, and row must exist both in the table
// and in ColorList. Both usage cells stay blank here; the callers fill them.
void TColorsDlg::FillRow(int row)
{
    TKmd& kmd = *CurrentKmd;
    const QString& s = kmd.ColorList.Strings(row);
    int32_t number = 0;
    TCmykFloat f{};
    kmd.GetColorInfo(row, number, f);
    auto item = [this, row](int column, const QString& text, bool editable) {
        auto* it = new QTableWidgetItem(text);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable)
            flags |= Qt::ItemIsEditable;
        it->setFlags(flags);
        // The table owns the item and deletes the one it replaces, so no pointer to an old item
        // may be kept across a FillRow.
        ListG->setItem(row, column, it);
        return it;
    };
    item(colSwatch, QString(), false);
    item(colNumber, QString::number(number), true);
    const QString hint = QString::number(number) + QStringLiteral(": ") + GetFirstField(s);
    item(colName, GetFirstField(s), true);
    const double p[4] = {f.Cyan, f.Magenta, f.Yellow, f.Black};
    for (int i = 0; i < 4; ++i)
        item(colCyan + i, FormatPercent(p[i]), true)->setBackground(Tints[i]);
    item(colOverprint, GetBoolField(s, u'o', false) ? QStringLiteral("1") : QStringLiteral("0"), false);
    // A colour without a stored opacity counts as fully opaque, 100.
    item(colOpacity, QString::number(GetIntField(s, u't', 100)), true);
    item(colSymbols, QString(), false)->setBackground(palette().button());
    item(colMap, QString(), false)->setBackground(palette().button());
    for (int j = 0; j < kmd.SpotColorList.Count(); ++j) {
        int32_t half = 0;
        // Spot shares are counted in half percents: 25 shows as 12.5. A colour with no share of
        // this spot colour gets an empty cell, not a 0.
        const QString text = kmd.GetSpotColorPerc(row, j, half) ? FormatPercent(half / 2.0) : QString();
        const TCmyk spot = GetCmykField(kmd.SpotColorList.Strings(j));
        const QColor back = QColor::fromRgb(GraphSys::CmykToQRgb(spot, true));
        auto* it = item(colFirstSpot + j, text, true);
        it->setBackground(back);
        // Black text needs a mean brightness of at least 80. Pure blue (0, 0, 255) has a mean of
        // 85 and takes black; (0, 0, 200) has 66 and takes white.
        it->setForeground((back.red() + back.green() + back.blue()) / 3 >= 80 ? Qt::black : Qt::white);
    }
    PaintRow(row);
}

// Tells whether the table was filled from another map than the current one. If so it is refilled,
// or hidden when no map is left, and the caller must drop its action, because its row and column
// belonged to the old table.
bool TColorsDlg::Stale()
{
    if (CurrentKmd == LoadedKmd)
        return false;
    if (CurrentKmd)
        Open(isShiftKeyPressed);
    else
        hide();
    return true;
}

// Refills the whole table but leaves selectedRow and selectedCol alone. Callers clear
// isColorTableLoaded around it, or the changing rows would set off ListGSelectCell, and they
// select a valid cell afterwards.
void TColorsDlg::LoadColorTable()
{
    UnusedColorCount = 0;
    TKmd* kmd = CurrentKmd;
    // From here on Stale takes the table as belonging to this map.
    LoadedKmd = kmd;
    const int spots = kmd ? kmd->SpotColorList.Count() : 0;
    ListG->setRowCount(kmd ? kmd->ColorList.Count() : 0);
    ListG->setColumnCount(colFirstSpot + spots);
    if (!kmd)
        return;
    for (int i = 0; i < kmd->ColorList.Count(); ++i)
        FillRow(i);
    // Opened with Shift, the usage is not worked out: both columns stay blank and are hidden
    // below, and the count of unused colours stays 0.
    if (!isShiftKeyPressed) {
        const TColorUsage usage = ColorUsage(*kmd);
        for (int i = 0; i < kmd->ColorList.Count() && i < int(usage.InMap.size()); ++i) {
            SetCell(i, colSymbols, usage.InSymbols[size_t(i)] ? QStringLiteral("1") : QStringLiteral("0"));
            SetCell(i, colMap, usage.InMap[size_t(i)] ? QStringLiteral("1") : QStringLiteral("0"));
        }
        UnusedColorCount = usage.UnusedCount;
    }
    // The titles must be in place before the widths are set, since sectionSizeHint measures them.
    FormLoader1LoadStrings(&FormLoader1);
    const int widths[colFirstSpot] = {40, 40, 252, 64, 64, 64, 64, 64, 64, 50, 50};
    // No narrower than the column's title in our fonts.
    for (int c = 0; c < ListG->columnCount(); ++c)
        ListG->setColumnWidth(c, std::max(c < colFirstSpot ? widths[c] : 58,
                                          ListG->horizontalHeader()->sectionSizeHint(c)));
    ListG->setColumnHidden(colSymbols, isShiftKeyPressed);
    ListG->setColumnHidden(colMap, isShiftKeyPressed);
    bool processHidden = false;
    Platform::TRegistry reg;
    // A missing key or value leaves the process columns visible.
    if (reg.OpenKeyReadOnly(QStringLiteral("Software\\Zelk\\ZELK 2018 Ruzadidazazo\\Preferences")))
        processHidden = reg.ReadBool(QStringLiteral("ProcessColorsHidden")).value_or(false);
    // The range runs from cyan through overprint to opacity. Hidden cells keep their contents, so
    // PaintRow and the colour picker can still read the percents.
    for (int c = colCyan; c <= colOpacity; ++c)
        ListG->setColumnHidden(c, processHidden);
}

void TColorsDlg::Open(bool shiftDown)
{
    try {
        // Must be set before LoadColorTable, which reads it to decide on the usage columns.
        isShiftKeyPressed = shiftDown;
        if (shiftDown)
            RedrawScreenWhenChangingAColorCb->setChecked(false);
        isColorTableLoaded = false;
        LoadColorTable();
        isColorTableLoaded = true;
        // The old position means nothing in the refilled table. It stays at -1 when there are no
        // rows, and the methods that need a row test for that.
        selectedRow = -1;
        selectedCol = -1;
        if (ListG->rowCount() > 0)
            SelectCell(0, colNumber);
        EnableDeleteUnused();
        DelUnusedBtn->setVisible(!shiftDown);
        show();
        raise();
        activateWindow();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColorsDlg.FormShow"), QString::fromUtf8(e.what()));
    }
}

void TColorsDlg::Command()
{
    if (!MapIsOpen || !CurrentKmd)
        return;
    // The keyboard is asked directly, so Shift counts if it is down at this moment, whatever the
    // last event said.
    ColorsDlg().Open(QApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
}

void TColorsDlg::EnableDeleteUnused()
{
    DelUnusedBtn->setEnabled(UnusedColorCount > 0);
}

void TColorsDlg::Redraw()
{
    if (RedrawScreenWhenChangingAColorCb->isChecked())
        RedrawScreen();
}

void TColorsDlg::SelectCell(int row, int column)
{
    // The fields are set by hand because the handler is silenced below. Nothing is checked or
    // stored for the cell being left, so callers commit first or have just refilled or removed
    // rows.
    selectedRow = row;
    selectedCol = column;
    Selecting = true;
    ListG->setCurrentCell(row, column);
    Selecting = false;
}

// Checks the pending cell without storing it. With no row chosen, or on the swatch, there is
// nothing to check and the answer is true. False also comes back when Stale has just refilled the
// table.
bool TColorsDlg::CheckCurrentCell()
{
    if (Stale())
        return false;
    if (selectedRow < 0 || selectedCol < 1 || selectedRow >= ListG->rowCount() || !CurrentKmd)
        return true;
    // The numbers of all other rows go along so that the new one can be compared with them; the
    // row's own number is left out, or it would clash with itself.
    QStringList others;
    for (int r = 0; r < ListG->rowCount(); ++r)
        if (r != selectedRow)
            others << Cell(r, colNumber);
    QString text = Cell(selectedRow, selectedCol);
    const TCellCheck check = CheckCell(selectedCol, text, others, ColumnTitle(selectedCol));
    // CheckCell may rewrite the text, and the cell then shows the rewritten form even when the
    // check fails.
    if (text != Cell(selectedRow, selectedCol))
        SetCell(selectedRow, selectedCol, text);
    if (check.Ok)
        return true;
    // A refusal without a message stays silent, but the cell still counts as refused.
    if (!check.Message.isEmpty())
        ErrorMessage(check.Message, check.Detail, 0, true);
    return false;
}

void TColorsDlg::StoreCurrentCell()
{
    if (Stale())
        return;
    if (selectedCol < 0 || selectedRow < 0 || selectedRow >= ListG->rowCount() || !CurrentKmd)
        return;
    const QString text = Cell(selectedRow, selectedCol);
    if (selectedCol == colName && RemoveControlCharacters(text) != text)
        SetCell(selectedRow, selectedCol, RemoveControlCharacters(text));
    // The spot cells of the whole row are passed along with the one edited cell.
    StoreCell(*CurrentKmd, selectedRow, selectedCol, text, SpotCells(selectedRow));
    if (selectedCol >= colCyan && selectedCol <= colBlack)
        PaintRow(selectedRow);
    // Of the edits stored here, only the four percents and the opacity redraw the map; number,
    // name, overprint and spot shares do not.
    if ((selectedCol >= colCyan && selectedCol <= colBlack) || selectedCol == colOpacity)
        Redraw();
}

// Button handlers call this before they touch the colour list. On false they must stop: the cell
// was refused, or the table was refilled for another map.
bool TColorsDlg::CommitCurrentCell()
{
    if (!CheckCurrentCell())
        return false;
    StoreCurrentCell();
    return true;
}

void TColorsDlg::ListGSelectCell(int row, int column, int oldRow, int oldColumn)
{
    if (Selecting || !isColorTableLoaded)
        return;
    // The tests run from left to right, so a move to a tick column is refused before the old cell
    // is checked; ListGMouseUp commits it instead.
    const bool allowed = isVisible() && !IsTickColumn(column) && CheckCurrentCell();
    if (allowed) {
        // Must come before the two assignments, because it stores the cell that selectedRow and
        // selectedCol still name.
        StoreCurrentCell();
        selectedRow = row;
        selectedCol = column;
        return;
    }
    // Refused: the old cell stays current.
    Selecting = true;
    // This changes the current cell again; without Selecting the handler would call itself.
    ListG->setCurrentCell(oldRow, oldColumn);
    Selecting = false;
}

void TColorsDlg::ListGMouseUp(int row, int column)
{
    if (Stale())
        return;
    if (row < 0)
        return;
    // A press on a tick column was turned down by ListGSelectCell without a check, so the cell
    // being left is committed here, while selectedRow still names it.
    if (column == colSwatch || IsTickColumn(column)) {
        if (!CommitCurrentCell())
            return;
    }
    selectedRow = row;
    if (column != colSwatch) {
        Selecting = true;
        ListG->setCurrentCell(row, column);
        Selecting = false;
    }
    selectedCol = column;
    // The new tick is only in the cell so far. As the selected cell it is stored at the next
    // commit, and a second click stores the first change before it toggles back.
    if (column == colOverprint)
        SetCell(row, column, Cell(row, column) == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
}

// An empty message means the typed text is accepted. Otherwise text is replaced through the
// reference, and the delegate sees the difference and puts it into the editor.
void TColorsDlg::ListGSetEditText(int, int column, QString& text)
{
    const TTypingCheck check = CheckTypedText(column, text, sOldValue);
    if (check.Message.isEmpty())
        return;
    ErrorMessage(check.Message, QString(), 0, false);
    text = check.Cell;
}

void TColorsDlg::AddBtnClick()
{
    if (!CurrentKmd || !CommitCurrentCell())
        return;
    // Collected after the commit, so a number typed just now already counts as taken.
    QStringList numbers;
    for (int r = 0; r < ListG->rowCount(); ++r)
        numbers << Cell(r, colNumber);
    const int number = FirstUnusedNumber(numbers);
    const int at = AddColor(*CurrentKmd, selectedRow, number);
    // The row goes in where AddColor put the entry, which keeps rows and list in step.
    ListG->insertRow(at);
    FillRow(at);
    SetCell(at, colName, QStringLiteral("NEW COLOR"));
    SetCell(at, colSymbols, QStringLiteral("0"));
    SetCell(at, colMap, QStringLiteral("0"));
    // The name cell becomes the pending cell, so the next commit stores the name it shows.
    SelectCell(at, colName);
}

void TColorsDlg::DuplicateBtnClick()
{
    if (!CurrentKmd || selectedRow < 0 || !CommitCurrentCell())
        return;
    QStringList numbers;
    for (int r = 0; r < ListG->rowCount(); ++r)
        numbers << Cell(r, colNumber);
    const int number = FirstUnusedNumber(numbers);
    const int source = selectedRow;
    const int at = DuplicateColor(*CurrentKmd, source, number);
    // A negative place means no copy was made, and the table stays as it is.
    if (at < 0)
        return;
    ListG->insertRow(at);
    FillRow(at);
    // FillRow leaves the usage cells blank, so the copy takes over the ticks of its source.
    SetCell(at, colSymbols, Cell(source, colSymbols));
    SetCell(at, colMap, Cell(source, colMap));
    SelectCell(at, colName);
}

void TColorsDlg::DeleteRowBtnClick()
{
    // No commit here: the pending cell lies in the row about to go, and a refused entry must not
    // block its deletion.
    if (Stale())
        return;
    TKmd* kmd = CurrentKmd;
    const int r = selectedRow;
    if (!kmd || r < 0 || r >= kmd->ColorList.Count())
        return;
    // Symbols and objects would keep a number no colour has: ask first.
    const bool inSymbols = kmd->IsColorUsedInSymbols(r);
    // The map is asked afresh rather than the tick cells, which are blank when the dialog was
    // opened with Shift.
    const bool inMap = kmd->IsColorUsedInMap(r);
    if (inSymbols || inMap) {
        QString where;
        if (inSymbols)
            where = s_UsedInSymbols;
        if (inMap)
            where += (where.isEmpty() ? QString() : QStringLiteral(", ")) + s_UsedInMap;
        const QString text = s_Delete + QStringLiteral(" \"") + GetFirstField(kmd->ColorList.Strings(r))
            + QStringLiteral("\"?");
        if (AskOkCancel(text, QStringLiteral(" (") + where + QStringLiteral(")"), 0) != Platform::IDOK)
            return;
    }
    DeleteColor(*kmd, r);
    // Removing the row moves the current cell, and an unsilenced handler would store the old
    // cell's text under a row number that now names another colour.
    Selecting = true;
    ListG->removeRow(r);
    Selecting = false;
    if (ListG->rowCount() == 0) {
        selectedRow = -1;
        selectedCol = colName;
        // The table is not left empty: a new colour takes the place of the last one deleted. With
        // selectedRow at -1, the commit inside passes without checking anything.
        AddBtnClick();
    } else {
        // The next row moves up into the gap. After row 4 of 0 to 4 is deleted, four rows remain
        // and row 3 is chosen.
        SelectCell(std::min(r, ListG->rowCount() - 1), selectedCol < 1 ? colName : selectedCol);
    }
    if (inMap)
        Redraw();
}

void TColorsDlg::DelUnusedBtnClick()
{
    if (Stale())
        return;
    TKmd* kmd = CurrentKmd;
    // Opened with Shift the usage is unknown: nothing may count as unused.
    if (!kmd || isShiftKeyPressed
        || AskOkCancel(s_DoYouReallyWantToDeleteTheUnusedColors, QString(), 0) != Platform::IDOK)
        return;
    try {
        // Rebuilt from the tick cells, one entry per row. The list and the table are then thinned
        // out by this same record, so they stay in step.
        TColorUsage usage;
        for (int r = 0; r < ListG->rowCount(); ++r) {
            usage.InSymbols.push_back(Cell(r, colSymbols) == QLatin1String("1"));
            usage.InMap.push_back(Cell(r, colMap) == QLatin1String("1"));
        }
        DeleteUnusedColors(*kmd, usage);
        Selecting = true;
        // From the bottom up, because each removal shifts the rows below it and the indexes into
        // usage would no longer fit.
        for (int r = ListG->rowCount() - 1; r >= 0; --r)
            if (!usage.InMap[size_t(r)] && !usage.InSymbols[size_t(r)])
                ListG->removeRow(r);
        Selecting = false;
        // Cleared so that AddBtnClick does not check a row that may be gone.
        selectedRow = -1;
        if (ListG->rowCount() == 0) {
            selectedCol = colName;
            AddBtnClick();
        } else {
            SelectCell(0, colName);
        }
        UnusedColorCount = 0;
        EnableDeleteUnused();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ColorsDlg.DelUnusedBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TColorsDlg::MoveUpBtnClick()
{
    if (!CurrentKmd || !CommitCurrentCell())
        return;
    // Noted before the reload; the selection afterwards follows the colour to its new row.
    const int r = selectedRow, column = selectedCol;
    // Row 0 has nowhere to go, and the same test turns away -1 when nothing is selected.
    if (r > 0 && MoveColor(*CurrentKmd, r, r - 1)) {
        isColorTableLoaded = false;
        LoadColorTable();
        isColorTableLoaded = true;
        SelectCell(r - 1, column < 1 ? colNumber : column);
    }
    Redraw();
}

void TColorsDlg::MoveDnBtnClick()
{
    if (!CurrentKmd || !CommitCurrentCell())
        return;
    const int r = selectedRow, column = selectedCol;
    // The lower bound is needed as well: without a selection, -1 would pass the test against the
    // row count.
    if (r >= 0 && r < ListG->rowCount() - 1 && MoveColor(*CurrentKmd, r, r + 1)) {
        isColorTableLoaded = false;
        LoadColorTable();
        isColorTableLoaded = true;
        SelectCell(r + 1, column < 1 ? colNumber : column);
    }
    Redraw();
}

void TColorsDlg::ListGRowMoved(int from, int to)
{
    // The pending cell is named by its old row, so it must be stored before the order changes. If
    // it is refused, nothing has moved, as the header was already put back.
    if (!CurrentKmd || !CommitCurrentCell())
        return;
    if (MoveColor(*CurrentKmd, from, to)) {
        isColorTableLoaded = false;
        LoadColorTable();
        isColorTableLoaded = true;
        SelectCell(to, colName);
    }
    Redraw();
}

void TColorsDlg::ChooseColorFromColorPickerBtnClick()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || selectedRow < 0 || !CommitCurrentCell())
        return;
    const int r = selectedRow;
    double p[4] = {};
    for (int i = 0; i < 4; ++i)
        TryTextToFloat(Cell(r, colCyan + i), p[i]);
    // The picker starts from the percents in the cells, which the commit above has just checked
    // and stored, and edits value in place.
    TCmyk value = ColorPicker::PercentsToCmyk(p[0], p[1], p[2], p[3]);
    if (!ColorPickerDlg().Command(value, true))
        return;
    const uint8_t bytes[4] = {value.cyan, value.magenta, value.yellow, value.black};
    // Read only after the dialog has closed. The bytes, the field codes and the columns all run in
    // the order C, M, Y, K, so one index serves all three.
    QString s = kmd->ColorList.Strings(r);
    const QChar codes[4] = {u'c', u'm', u'y', u'k'};
    for (int i = 0; i < 4; ++i) {
        const QString text = QString::number(ColorPicker::ByteToPercent(bytes[i]));
        SetCell(r, colCyan + i, text);
        SetStrField(s, codes[i], text);
    }
    // This path does not go through StoreCell, so the entry is written, the table saved and the
    // change announced here.
    kmd->ColorList.SetStrings(r, s);
    SaveColorTable(*kmd);
    ColorListChanged();
    PaintRow(r);
    Redraw();
}

void TColorsDlg::OpenColorSwatchDialogBtnClick()
{
    if (!CurrentKmd || !CommitCurrentCell())
        return;
    if (!TMapColorSwatchDlg::Command())
        return;
    isColorTableLoaded = false;
    LoadColorTable();
    isColorTableLoaded = true;
    // The other dialog may have changed the number of colours, so the old row is clamped: row 9 of
    // a table now 6 rows long becomes row 5, and -1 becomes 0.
    if (ListG->rowCount() > 0)
        SelectCell(std::clamp(selectedRow, 0, ListG->rowCount() - 1), colNumber);
    Redraw();
}

void TColorsDlg::BlendModeBtnClick()
{
    if (!CommitCurrentCell())
        return;
    TExportBlendModeDlg::Command();
}

void TColorsDlg::ReportBtnClick()
{
    if (!CommitCurrentCell())
        return;
    try {
        Reports::TReportTable table;
        table.Title = s_Colors;
        for (int c = 0; c < ListG->columnCount(); ++c)
            table.Headers << ColumnTitle(c);
        // The swatch column has no title of its own, so the report gets one here.
        if (!table.Headers.isEmpty())
            table.Headers[colSwatch] = s_CmykColors;
        for (int r = 0; r < ListG->rowCount(); ++r) {
            QStringList row;
            // Hidden columns are included, and the flag columns come out as 1 and 0, since Cell
            // reads the stored text and not the drawn tick.
            for (int c = 0; c < ListG->columnCount(); ++c)
                row << Cell(r, c);
            table.Rows.push_back(row);
        }
        TReportsDlg::Command(table, this);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ColorsDlg.ReportBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TColorsDlg::FindColorEditBtnClickBtn()
{
    FindColorList->clear();
    const QString text = FindColorEdit->text().trimmed().toLower();
    // Visibility goes by the untrimmed text. A single blank therefore opens the list, and as the
    // trimmed text is empty it matches all names.
    FindColorList->setVisible(!FindColorEdit->text().isEmpty());
    if (FindColorEdit->text().isEmpty())
        return;
    bool isNumber = false;
    text.toInt(&isNumber);
    for (int r = 0; r < ListG->rowCount(); ++r) {
        const QString number = Cell(r, colNumber), name = Cell(r, colName);
        // A whole number searches the numbers, anything else the names, and a part is enough: 12
        // finds 12, 112 and 120.
        const bool hit = isNumber ? number.toLower().contains(text) : name.toLower().contains(text);
        if (hit)
            FindColorList->addItem(number + QStringLiteral(" - ") + name);
    }
    const int h = FindColorList->sizeHintForRow(0) > 0 ? FindColorList->sizeHintForRow(0) : 16;
    const int n = FindColorList->count();
    // The list grows with its hits and then stops. With rows 16 high, 3 hits give 3 * 18 + 4 = 58,
    // and 10 or more give 180. An empty list has no row to measure, hence the 16 above.
    FindColorList->setFixedHeight(n > 9 ? 10 * h + 20 : n * (h + 2) + 4);
}

void TColorsDlg::FindColorListClick(int item)
{
    if (item < 0 || item >= FindColorList->count())
        return;
    // The list holds only the hits, so an item's place is not a table row; the number in front of
    // the dash leads back to it. If that number was edited meanwhile, no row matches and nothing
    // is selected.
    const QString number = FindColorList->item(item)->text().section(QStringLiteral(" - "), 0, 0);
    FindColorList->hide();
    for (int r = 0; r < ListG->rowCount(); ++r)
        if (Cell(r, colNumber) == number) {
            if (r != selectedRow && CommitCurrentCell())
                SelectCell(r, colName);
            return;
        }
}

void TColorsDlg::CloseBtnClick()
{
    if (!CommitCurrentCell())
        return;
    // The window is only hidden and its cells remain, so the handler is silenced until Open fills
    // the table again.
    isColorTableLoaded = false;
    hide();
}

// The first two tests matter: on a table of another map, CommitCurrentCell would call Stale, which
// opens the window again instead of letting it close.
void TColorsDlg::closeEvent(QCloseEvent* event)
{
    // The close box commits like Close; a refused cell keeps the window open.
    if (isColorTableLoaded && CurrentKmd == LoadedKmd && !CommitCurrentCell()) {
        event->ignore();
        return;
    }
    isColorTableLoaded = false;
    TOForm::closeEvent(event);
}

void TColorsDlg::changeEvent(QEvent* event)
{
    // Ctrl+X, C and V belong to the cell editor while the table is active.
    ToolDialogs::CopyKeysFollowActivation(*this, event);
    TOForm::changeEvent(event);
}

TColorsDlg& ColorsDlg()
{
    return MessageDialogs::Instance<TColorsDlg>();
}

namespace ColorDialogs {

// Ties the menu's command names to the dialogs, so it must run before those names are looked up.
// The lambdas capture nothing, and no dialog is built until its command is carried out.
void Install()
{
    Commands::FeatureCommands()[QStringLiteral("MapColors")] = [] { TColorsDlg::Command(); };
    Commands::FeatureCommands()[QStringLiteral("MapDefineSpotColors")] = [] { TSpotColorsDlg::Command(); };
    Commands::FeatureCommands()[QStringLiteral("ObjectCreateColorGradient")] = [] { TCreateColorGradientDlg::Command(); };
    MenuState::FeatureQueries()[QStringLiteral("TCreateColorGradientDlg.IsFunctionEnabled")] =
        TCreateColorGradientDlg::IsFunctionEnabled;
}

}
