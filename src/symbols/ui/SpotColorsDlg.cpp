/*
 * Edits the spot-colour table on a working copy: showing the dialog loads the document's rows into
 * Rows, and the grid mirrors them as text. Typed text reaches Rows through the itemChanged signal,
 * while clicks and buttons change Rows first and rewrite the grid row with FillRow. ActRow and
 * ActCol name the cell that must pass its check before the user may leave it, add or move a row,
 * report or accept. Selecting is raised around grid changes made by code, so that their signals
 * are not taken for input. Command stores the rows after OK and reloads the document's lists
 * otherwise.
 */
#include "symbols/ui/SpotColorsDlg.h"

#include <exception>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "background/BackgroundMapSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "render/GraphSys.h"
#include "reports/ui/ReportsDlg.h"
#include "symbols/ColorPicker.h"
#include "symbols/ui/ColorPickerDlg.h"
#include "symbols/ui/ColorWidgets.h"

using namespace SpotColors;

namespace {

// Names and numbers take 15 characters at most.
class TSpotDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The cast gives null for an editor that is not a line edit, which then stays unlimited.
        // The limit covers the columns up to the name; frequencies, angles and percents are not
        // cut.
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && index.column() <= SpotColors::colName)
            edit->setMaxLength(MaxNameLength);
        return editor;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the painted text changes. The item keeps its "1" or "0", and a value other than "1"
        // is painted as blank.
        if (index.column() == SpotColors::colVisible)
            option->text = index.data().toString() == QLatin1String("1") ? QStringLiteral("\u2713") : QString();
    }
};

// Converts a percent kept as text. v starts at 0, so text from which the parser stores nothing
// counts as 0 and the colour can still be computed.
double Real(const QString& t)
{
    double v = 0;
    TryTextToFloat(t.trimmed(), v);
    return v;
}

}

TSpotColorsDlg::TSpotColorsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SpotColorsDlg"));
    ListB = new QTableWidget(this);
    ListB->setObjectName(QStringLiteral("ListB"));
    ListB->setColumnCount(ColumnCount);
    ListB->verticalHeader()->hide();
    ListB->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListB->setSelectionMode(QAbstractItemView::SingleSelection);
    // A view does not take ownership of its delegate, so the table is made its parent and deletes
    // it.
    ListB->setItemDelegate(new TSpotDelegate(ListB));
    ListB->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                           | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    MoveUpBtn = ColorTableButton(this, "MoveUpBtn", QStringLiteral("\u25B2"));
    MoveDownBtn = ColorTableButton(this, "MoveDownBtn", QStringLiteral("\u25BC"));
    AddBtn = ColorTableButton(this, "AddBtn");
    DeleteBtn = ColorTableButton(this, "DeleteBtn");
    ReportBtn = ColorTableButton(this, "ReportBtn");
    OKBtn = ColorTableButton(this, "OKBtn");
    CancelBtn = ColorTableButton(this, "CancelBtn");
    HelpBtn = ColorTableButton(this, "HelpBtn");
    auto* row = FormButtons::RowAfterControls({MoveUpBtn, MoveDownBtn, AddBtn, DeleteBtn, ReportBtn},
                                              {OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(ListB, 1);
    all->addLayout(row);
    setMinimumSize(760, 300);
    QObject::connect(ListB, &QTableWidget::cellClicked, this, [this](int r, int c) { ListBMouseUp(r, c); });
    QObject::connect(ListB, &QTableWidget::currentCellChanged, this,
                     [this](int r, int c, int oldR, int oldC) { ListBSelectCell(r, c, oldR, oldC); });
    // The signal also comes when code sets a text, hence the test of Selecting. The row test
    // covers a moment when the grid has more rows than Rows.
    QObject::connect(ListB, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (Selecting || item->row() >= int(Rows.size()))
            return;
        Rows[size_t(item->row())].Cell(item->column()) = item->text();
        // The four ink columns decide the appearance colour, so the row is rewritten. FillRow
        // raises Selecting itself, which keeps this handler from calling itself again.
        if (item->column() >= SpotColors::colCyan)
            FillRow(item->row());
    });
    QObject::connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    QObject::connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    QObject::connect(MoveUpBtn, &QPushButton::clicked, this, [this] { MoveUpBtnClick(); });
    QObject::connect(MoveDownBtn, &QPushButton::clicked, this, [this] { MoveDownBtnClick(); });
    QObject::connect(ReportBtn, &QPushButton::clicked, this, [this] { ReportBtnClick(); });
    FormButtons::ConnectOkCancelResult(this, OKBtn, CancelBtn, HelpBtn, Platform::IDCANCEL);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    // Comes last because loading the strings touches the buttons and the table made above.
    FormCreate();
}

void TSpotColorsDlg::FormCreate()
{
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TSpotColorsDlg.FormCreate"));
}

void TSpotColorsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1252;
    setWindowTitle(s_DefineSpotColors);
    MoveUpBtn->setToolTip(s_MoveUp);
    MoveDownBtn->setToolTip(s_MoveDn);
    AddBtn->setText(s_Add);
    DeleteBtn->setText(s_Delete);
    ReportBtn->setText(s_Report + QStringLiteral("..."));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    ListB->setHorizontalHeaderLabels({s_VisibleShort, s_Number, s_Name, s_HalfFreq, s_HalfAng, s_Appearance, s_Cyan,
                                      s_Magenta, s_Yellow, s_Black});
    const QString hints[ColumnCount] = {s_Visible, s_Number, s_Name, s_HalfFreq, s_HalfAng, s_ClickToEditColor,
                                        s_Cyan, s_Magenta, s_Yellow, s_Black};
    // The header items exist only once the labels above are set, so the tool tips must follow
    // them. The tips carry the full words where a label is shortened.
    for (int c = 0; c < ColumnCount; ++c)
        if (QTableWidgetItem* h = ListB->horizontalHeaderItem(c))
            h->setToolTip(hints[c]);
    const int widths[ColumnCount] = {24, 32, 128, 128, 104, 32, 64, 64, 64, 64};
    for (int c = 0; c < ColumnCount; ++c)
        ListB->setColumnWidth(c, widths[c]);
}

// Rewrites one grid row from Rows and creates cells that are still missing, so it also serves a
// row just inserted. The row must already exist both in Rows and in the grid.
void TSpotColorsDlg::FillRow(int row)
{
    Selecting = true;
    TSpotRow& r = Rows[size_t(row)];
    for (int c = 0; c < ColumnCount; ++c) {
        auto* item = ListB->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            ListB->setItem(row, c, item);
        }
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // These two columns react to a click, by toggling or by opening the colour picker, and
        // must not open a text editor.
        if (c != SpotColors::colVisible && c != SpotColors::colAppearance)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        item->setText(c == SpotColors::colAppearance ? QString() : r.Cell(c));
    }
    const TCmyk cmyk = ColorPicker::PercentsToCmyk(Real(r.Cmyk[0]), Real(r.Cmyk[1]), Real(r.Cmyk[2]), Real(r.Cmyk[3]));
    ListB->item(row, SpotColors::colAppearance)->setBackground(QColor::fromRgb(GraphSys::CmykToQRgb(cmyk, true)));
    // Lowered without regard to its earlier state, so a caller that needs Selecting afterwards has
    // to raise it again.
    Selecting = false;
}

void TSpotColorsDlg::LoadSpotColorTable()
{
    // Without a document the table is empty rather than left with the rows of an earlier showing.
    Rows = CurrentKmd ? SpotColors::LoadSpotColorTable(*CurrentKmd) : std::vector<TSpotRow>();
    // Shrinking the grid can move the current cell, and that signal must not start a check.
    Selecting = true;
    ListB->setRowCount(int(Rows.size()));
    Selecting = false;
    for (int i = 0; i < int(Rows.size()); ++i)
        FillRow(i);
    // No cell counts as being edited until the user enters one, so the first click is not held up
    // by a check.
    ActCol = -1;
    ActRow = 0;
}

void TSpotColorsDlg::FormShow()
{
    LoadSpotColorTable();
}

void TSpotColorsDlg::SetCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= int(Rows.size()))
        return;
    ActRow = row;
    ActCol = column;
    // The length limit of the cell editor does not apply to text set by code, so it is cut here.
    // Selecting stays low on purpose: the itemChanged handler carries the text into Rows.
    ListB->item(row, column)->setText(column <= SpotColors::colName ? text.left(MaxNameLength) : text);
}

// Judges the active cell by its value in Rows. On failure it shows the message, puts the cursor
// back on that cell and returns false, upon which the callers drop their action. With ActCol at -1
// there is nothing to judge.
bool TSpotColorsDlg::CheckCellEditor()
{
    if (ActCol < 0)
        return true;
    const TSpotCheck check = SpotColors::CheckCell(Rows, ActRow, ActCol);
    if (check.Ok)
        return true;
    ErrorMessage(check.Message, check.Detail, 0, true);
    Selecting = true;
    ListB->setCurrentCell(ActRow, ActCol);
    Selecting = false;
    return false;
}

// Moves the cursor without the check that a user's move would start, and therefore has to set
// ActRow and ActCol itself. The two click columns give -1, as they hold no typed value.
void TSpotColorsDlg::SelectRow(int row, int column)
{
    Selecting = true;
    ListB->setCurrentCell(row, column);
    Selecting = false;
    ActRow = row;
    ActCol = column == SpotColors::colVisible || column == SpotColors::colAppearance ? -1 : column;
}

void TSpotColorsDlg::ListBSelectCell(int row, int column, int oldRow, int oldColumn)
{
    // Moves made by code, and those made while the dialog is still hidden, are not the user
    // leaving a cell.
    if (Selecting || !isVisible())
        return;
    if (!CheckCellEditor()) {
        Selecting = true;
        ListB->setCurrentCell(oldRow, oldColumn);
        Selecting = false;
        return;
    }
    ActRow = row;
    ActCol = column == SpotColors::colVisible || column == SpotColors::colAppearance ? -1 : column;
}

void TSpotColorsDlg::ListBMouseUp(int row, int column)
{
    if (row < 0 || row >= int(Rows.size()) || !CheckCellEditor())
        return;
    SelectRow(row, column);
    TSpotRow& r = Rows[size_t(row)];
    if (column == SpotColors::colVisible) {
        r.Visible = r.Visible == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
        FillRow(row);
    } else if (column == SpotColors::colAppearance) {
        TCmyk value = ColorPicker::PercentsToCmyk(Real(r.Cmyk[0]), Real(r.Cmyk[1]), Real(r.Cmyk[2]), Real(r.Cmyk[3]));
        // The picker works on a copy, so cancelling it leaves the percents as they were typed,
        // without a round trip through bytes.
        if (ColorPickerDlg().Command(value, false)) {
            const uint8_t bytes[4] = {value.cyan, value.magenta, value.yellow, value.black};
            for (int c = 0; c < 4; ++c)
                r.Cmyk[c] = QString::number(ColorPicker::ByteToPercent(bytes[c]));
            FillRow(row);
        }
    }
}

void TSpotColorsDlg::AddBtnClick()
{
    if (!CheckCellEditor())
        return;
    // The new row goes below the active one: with five rows and ActRow 2 it lands at 3, with
    // ActRow 4 at 5, the end. An empty table gives 0.
    const int at = Rows.empty() ? 0 : std::clamp(ActRow + 1, 0, int(Rows.size()));
    Rows.insert(Rows.begin() + at, NewRow(Rows));
    Selecting = true;
    // Rows already holds the new entry here, as FillRow needs it in both places.
    ListB->insertRow(at);
    Selecting = false;
    FillRow(at);
    // An empty name is refused: the new spot colour is named first.
    SelectRow(at, SpotColors::colName);
    ListB->editItem(ListB->item(at, SpotColors::colName));
}

void TSpotColorsDlg::DeleteBtnClick()
{
    // The active cell is not checked first, so a row with a refused value can still be deleted.
    if (ActRow < 0 || ActRow >= int(Rows.size()))
        return;
    const QString text = s_Delete + QStringLiteral(" \"") + Rows[size_t(ActRow)].Name + QStringLiteral("\" ?");
    if (AskOkCancel(text, QString(), 0) != Platform::IDOK)
        return;
    ActCol = -1;
    Rows.erase(Rows.begin() + ActRow);
    Selecting = true;
    ListB->removeRow(ActRow);
    Selecting = false;
    // Deleting the last of five rows leaves four, so ActRow 4 becomes 3. The inner max keeps the
    // upper bound at 0 when no row is left.
    ActRow = std::clamp(ActRow, 0, std::max(0, int(Rows.size()) - 1));
    if (!Rows.empty())
        SelectRow(ActRow, SpotColors::colName);
    // SelectRow has just made the name cell active; this takes it back, so no check is due until
    // the user enters a cell.
    ActCol = -1;
}

void TSpotColorsDlg::MoveUpBtnClick()
{
    if (!CheckCellEditor() || ActRow <= 0 || ActRow >= int(Rows.size()))
        return;
    std::swap(Rows[size_t(ActRow)], Rows[size_t(ActRow - 1)]);
    FillRow(ActRow);
    FillRow(ActRow - 1);
    // The cursor follows the row, so pressing again moves the same row further. With ActCol at -1
    // the max picks the name column instead.
    SelectRow(ActRow - 1, std::max<int>(ActCol, SpotColors::colName));
}

void TSpotColorsDlg::MoveDownBtnClick()
{
    if (!CheckCellEditor() || ActRow < 0 || ActRow + 1 >= int(Rows.size()))
        return;
    std::swap(Rows[size_t(ActRow)], Rows[size_t(ActRow + 1)]);
    FillRow(ActRow);
    FillRow(ActRow + 1);
    SelectRow(ActRow + 1, std::max<int>(ActCol, SpotColors::colName));
}

void TSpotColorsDlg::ReportBtnClick()
{
    if (!CheckCellEditor())
        return;
    try {
        Reports::TReportTable table;
        table.Title = s_SpotColors;
        table.Headers = {s_Visible, s_Number, s_Name, s_HalfFreq + QStringLiteral(" lpi"), s_HalfAng, s_Appearance,
                         s_Cyan, s_Magenta, s_Yellow, s_Black};
        // The report shows the working rows, including changes that are not stored yet.
        for (TSpotRow& r : Rows) {
            QStringList cells;
            for (int c = 0; c < ColumnCount; ++c)
                cells << r.Cell(c);
            table.Rows.push_back(cells);
        }
        TReportsDlg::Command(table, this);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SpotColorsDlg.ReportBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TSpotColorsDlg::done(int result)
{
    // OK closes only with a passing cell.
    if (result == Platform::IDOK && !CheckCellEditor())
        return;
    TOForm::done(result);
}

void TSpotColorsDlg::Command()
{
    // The document is remembered before the modal loop, so storing or reloading afterwards
    // addresses the one the dialog was opened for.
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return;
    TSpotColorsDlg& dlg = SpotColorsDlg();
    const int result = dlg.ShowModal();
    if (result == Platform::IDOK) {
        // The modal hook may answer OK past the dialog's own check.
        for (int i = 0; i < int(dlg.Rows.size()); ++i)
            for (int c : {SpotColors::colNumber, SpotColors::colName, SpotColors::colFrequency, SpotColors::colAngle, SpotColors::colCyan, SpotColors::colMagenta, SpotColors::colYellow, SpotColors::colBlack})
                if (!SpotColors::CheckCell(dlg.Rows, i, c).Ok)
                    return;
        // Reached only when all the cells tested above pass; a single failing one leaves the
        // document's table as it was.
        SpotColors::SaveSpotColorTable(*kmd, dlg.Rows);
    } else {
        // Nothing was stored; what the dialog showed goes.
        kmd->LoadPStringList(kmd->SpotColorList, SpotColorRecType);
        kmd->LoadPStringList(kmd->ColorList, ColorRecType);
        if (kmd->Bm)
            kmd->LoadPStringList(kmd->Bm->BackgroundMapList, 8);
    }
    RedrawScreen();
}

TSpotColorsDlg& SpotColorsDlg()
{
    return MessageDialogs::Instance<TSpotColorsDlg>();
}
