// CsEditTextControlDescription.cpp — the text-description table.
#include "course/ui/CsEditTextControlDescription.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "course/CdSys.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "forms/DpiSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "shell/FeatureMenus.h"

namespace {

// Lets the user edit description texts in a grid that a delegate paints and one floating line edit
// changes. LoadData copies the table and its user texts into the grid, ShowEdit and SaveEdit move
// one text between cell and line edit, and SaveData passes the grid's texts on after OK. Until
// then edits live only in the grid, so Cancel drops them. ActRow and ActEditCol name the cell
// being edited and must still name the old cell when SaveEdit runs. Grid row r shows
// ControlDescriptionTable[r - 1]; row 0 is the heading.
constexpr int AutoTextCol = 8, UserTextCol = 9, GridColumns = 10;

// Gives null unless a map is open, its course data exists with o set, and IsCourseSetting holds.
// The tests run left to right, so no pointer is followed before it is checked.
TCs* EditingCs()
{
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    return cs && cs->o && cs->IsCourseSetting ? cs : nullptr;
}

// Paints cells straight from the dialog's table and grid. Only the user text column has grid
// items, so the other columns would be blank without this delegate.
class TTextCdCellPainter : public QStyledItemDelegate {
public:
    explicit TTextCdCellPainter(TCsEditTextControlDescriptionDlg* dialog) : QStyledItemDelegate(dialog), Dialog(dialog) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Exceptions must not travel up through Qt's paint code, so they end here as a message.
        try {
            Draw(*painter, option.rect, index.column(), index.row());
        } catch (...) {
            FormInternalErrorMessage(Dialog, QStringLiteral("ControlDescriptionGridDrawCell"));
        }
    }

private:
    void Draw(QPainter& p, const QRect& rect, int aCol, int aRow) const
    {
        p.save();
        const QPalette& palette = QApplication::palette();
        const QColor face = palette.color(QPalette::Button);
        // Text starts DpiAwarePx2 from the left and a fifth of the height down; in a cell 22 high
        // that is 22 / 5 = 4 pixels.
        const QPoint at(rect.left() + Dialog->DpiAwarePx2, rect.top() + rect.height() / 5);
        auto text = [&](const QString& s) {
            p.setPen(palette.color(QPalette::Text));
            const QRect r(at, QPoint(rect.right(), rect.bottom()));
            p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
        };
        if (aRow == 0) {
            p.fillRect(rect, face);
            static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
            // The letters array has entries for columns 0 to 7 only, so the test against
            // AutoTextCol also keeps the index in range.
            text(aCol < AutoTextCol ? QLatin1String(letters[aCol])
                                    : aCol == AutoTextCol ? s_CdAutomaticText : s_CdUserDefinedText);
        } else if (size_t(aRow - 1) < Dialog->ControlDescriptionTable.size()) {
            const auto& row = Dialog->ControlDescriptionTable[size_t(aRow - 1)];
            if (aCol == AutoTextCol) {
                p.fillRect(rect, face);
                text(row.AutoTextFromIofSymbol);
            } else if (aCol == UserTextCol) {
                // The mark is worked out from the grid's present text at each paint, so there is
                // no stored flag to keep in step with edits.
                p.fillRect(rect, Dialog->IsMarked(aRow) ? QColor(255, 190, 85) : palette.color(QPalette::Base));
                text(Dialog->UserText(aRow));
            } else {
                p.fillRect(rect, palette.color(QPalette::Base));
                p.setPen(Qt::black);
                CdSys::ControlDescriptionGrid.DrawCdCell(p, rect, aCol, aRow, row.ParameterString,
                                                         Dialog->logicalDpiX());
            }
        }
        p.restore();
    }
    TCsEditTextControlDescriptionDlg* Dialog;
};

}

TCsEditTextControlDescriptionDlg::TCsEditTextControlDescriptionDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsEditTextControlDescriptionDlg"));
    auto* all = new QVBoxLayout(this);
    ControlDescriptionGrid = new THintGrid(this);
    ControlDescriptionGrid->setColumnCount(GridColumns);
    ControlDescriptionGrid->setRowCount(1);
    ControlDescriptionGrid->horizontalHeader()->hide();
    ControlDescriptionGrid->verticalHeader()->hide();
    ControlDescriptionGrid->verticalHeader()->setDefaultSectionSize(22);
    // Qt's own cell editors stay off because EditTextPanel does the editing; both at once would
    // compete for the same cell.
    ControlDescriptionGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ControlDescriptionGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ControlDescriptionGrid->setShowGrid(true);
    ControlDescriptionGrid->setItemDelegate(new TTextCdCellPainter(this));
    all->addWidget(ControlDescriptionGrid);
    // The panel is a child of the viewport, not of the grid, so the rectangle from visualRect can
    // be used as its geometry unchanged.
    EditTextPanel = new QWidget(ControlDescriptionGrid->viewport());
    auto* edit = new QHBoxLayout(EditTextPanel);
    edit->setContentsMargins(0, 0, 0, 0);
    EditTextDescriptionB = new QLineEdit(EditTextPanel);
    edit->addWidget(EditTextDescriptionB);
    EditTextPanel->hide();
    ButtonPanel = new QWidget(this);
    CreateTextFromIofBtn = new QPushButton(ButtonPanel);
    OKBtn = new QPushButton(ButtonPanel);
    CancelBtn = new QPushButton(ButtonPanel);
    HelpBtn = new QPushButton(ButtonPanel);
    ButtonPanel->setLayout(FormButtons::Row(CreateTextFromIofBtn, {OKBtn, CancelBtn, HelpBtn}));
    all->addWidget(ButtonPanel);
    connect(ControlDescriptionGrid, &QTableWidget::cellClicked, this,
            [this](int row, int column) { GridMouseUp(column, row); });
    // Qt changes the current cell on the press, before cellClicked comes with the release.
    // SaveEdit therefore still finds the old ActRow here and stores the text in the row it was
    // typed for.
    connect(ControlDescriptionGrid, &QTableWidget::currentCellChanged, this, [this] { SaveEdit(); });
    connect(CreateTextFromIofBtn, &QPushButton::clicked, this, [this] { CreateTextFromIofBtnClick(); });
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { accept(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCsEditTextControlDescriptionDlg.FormCreate", [this] {
        SetFormLoader(&FormLoader1);
        // Equal minimum and maximum widths fix the width at 782; only the height can be changed,
        // from 320 up.
        setMinimumSize(782, 320);
        setMaximumWidth(782);
        resize(782, 420);
    });
}

void TCsEditTextControlDescriptionDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1344;
    SetFormFontByLanguage(this);
    setWindowTitle(s_EditTextControlDescription);
    CreateTextFromIofBtn->setText(s_CopyAutomaticTextToUserDefinedTextColumn);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// A cell without an item counts as empty text, so callers need no null check.
QString TCsEditTextControlDescriptionDlg::UserText(int r) const
{
    const QTableWidgetItem* item = ControlDescriptionGrid->item(r, UserTextCol);
    return item ? item->text() : QString();
}

bool TCsEditTextControlDescriptionDlg::IsMarked(int r) const
{
    // The test for r < 1 has to come first: for row 0, size_t(r - 1) would wrap to a huge value.
    if (r < 1 || size_t(r - 1) >= ControlDescriptionTable.size())
        return false;
    return CsEditTextControlDescription::DiffersFromAutomatic(UserText(r),
                                                              ControlDescriptionTable[size_t(r - 1)].AutoTextFromIofSymbol);
}

// False means there is nothing to edit or loading failed; Command then does not show the dialog.
bool TCsEditTextControlDescriptionDlg::LoadData()
{
    try {
        TCs* cs = EditingCs();
        if (!cs)
            return false;
        ControlDescriptionTable = CsEditTextControlDescription::LoadData(*cs);
        // Old items go before the row count changes, so texts of an earlier showing cannot remain.
        // Three table entries give four rows, with the heading in row 0.
        ControlDescriptionGrid->clearContents();
        ControlDescriptionGrid->setRowCount(int(ControlDescriptionTable.size()) + 1);
        // The user's text is field t of the entry's parameter string; it goes one row below its
        // table index.
        for (size_t i = 0; i < ControlDescriptionTable.size(); ++i)
            ControlDescriptionGrid->setItem(int(i) + 1, UserTextCol,
                                            new QTableWidgetItem(GetStrField(ControlDescriptionTable[i].ParameterString, u't')));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsEditTextControlDescriptionDlg.LoadData"), ExceptionText(e));
        return false;
    }
}

bool TCsEditTextControlDescriptionDlg::SaveData()
{
    TCs* cs = EditingCs();
    if (!cs)
        return false;
    // Entry i of texts belongs to entry i of the table, so the list is filled in table order and
    // empty texts are kept as entries.
    QStringList texts;
    for (size_t i = 0; i < ControlDescriptionTable.size(); ++i)
        texts << UserText(int(i) + 1);
    const bool saved = CsEditTextControlDescription::SaveData(*cs, ControlDescriptionTable, texts);
    // The box's description field follows the object it shows.
    if (saved && CsBoxListener) {
        // Selecting the same row again makes the listener take up the object anew. The range check
        // skips this when no row is selected.
        const int row = CsBoxListener->SelectedCsObjectRow();
        if (row >= 0 && row < cs->ObjectList.Count())
            CsBoxListener->SelectCsObjectInListBox(row);
    }
    return saved;
}

void TCsEditTextControlDescriptionDlg::GridMouseUp(int aCol, int aRow)
{
    // The save must come before ActEditCol and ActRow change; otherwise the old cell's text would
    // be written to the cell just clicked.
    SaveEdit();
    ActEditCol = aCol;
    ActRow = aRow;
    ShowEdit();
}

void TCsEditTextControlDescriptionDlg::ShowEdit()
{
    try {
        if (ActRow <= 0 || ActEditCol != UserTextCol) {
            // A click on the heading or another column opens no editor. Resetting the column makes
            // a later SaveEdit write nothing.
            ActEditCol = -1;
            return;
        }
        ControlDescriptionGrid->ShowPanel(EditTextPanel, EditTextDescriptionB, ActEditCol, ActRow);
        EditTextPanel->setGeometry(ControlDescriptionGrid->visualRect(
            ControlDescriptionGrid->model()->index(ActRow, ActEditCol)));
        EditTextPanel->show();
        // The line edit is shared by all rows, so it is loaded from the cell on each opening.
        EditTextDescriptionB->setText(UserText(ActRow));
        EditTextDescriptionB->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsEditTextControlDescriptionDlg.ShowEdit"), ExceptionText(e));
    }
}

// Can be called repeatedly: HideEdit resets ActEditCol, so a second call finds no open cell and
// writes nothing. A click on another row relies on this, as it arrives through both
// currentCellChanged and GridMouseUp.
void TCsEditTextControlDescriptionDlg::SaveEdit()
{
    if (ActEditCol == UserTextCol && ActRow > 0) {
        QTableWidgetItem* item = ControlDescriptionGrid->item(ActRow, UserTextCol);
        if (!item) {
            item = new QTableWidgetItem;
            ControlDescriptionGrid->setItem(ActRow, UserTextCol, item);
        }
        item->setText(EditTextDescriptionB->text());
    }
    HideEdit();
}

// Closes the editor without storing its text; whoever wants to keep the text calls SaveEdit
// instead.
void TCsEditTextControlDescriptionDlg::HideEdit()
{
    EditTextPanel->hide();
    ControlDescriptionGrid->HidePanel();
    ActEditCol = -1;
}

// Overwrites the user text of every row that has an item, including texts the user typed. The
// table itself is untouched, so Cancel still undoes it.
void TCsEditTextControlDescriptionDlg::CreateTextFromIofBtnClick()
{
    // A pending edit is dropped, not kept.
    ActEditCol = -1;
    HideEdit();
    for (size_t i = 0; i < ControlDescriptionTable.size(); ++i) {
        QTableWidgetItem* item = ControlDescriptionGrid->item(int(i) + 1, UserTextCol);
        if (item)
            item->setText(ControlDescriptionTable[i].AutoTextFromIofSymbol);
    }
    // The marks depend on comparing two columns, so the whole viewport is repainted.
    ControlDescriptionGrid->viewport()->update();
}

// Gives the eight symbol columns a scaled fixed width and shares the rest equally between the two
// text columns.
void TCsEditTextControlDescriptionDlg::ArrangeGrid()
{
    const int line = 1;
    const int a = TDpiAware::GetScaledPixelsByMonitor(22, this);
    const int c = TDpiAware::GetScaledPixelsByMonitor(22, this) + line / 2;
    for (int col = 0; col < AutoTextCol; ++col)
        ControlDescriptionGrid->setColumnWidth(col, col == 2 || col == 5 ? c : a);
    // With 22 scaled to 22, a and c are both 22 and fixed is 44 + 132 + 8 = 184.
    const int fixed = 2 * c + 6 * a + 8 * line;
    // Before the first layout the viewport is still small: the form's width
    // less its margins is what the grid will get.
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    const int gridWidth = std::max(ControlDescriptionGrid->viewport()->width(),
                                   width() - m.left() - m.right() - 2 * ControlDescriptionGrid->frameWidth());
    // For a grid width of 760 and fixed at 184, each text column gets 576 / 2 - 12 = 276. At a
    // width of 240 the result would be 16, so the lower limit of 60 applies.
    const int rest = std::max(60, (gridWidth - fixed) / 2 - 12);
    ControlDescriptionGrid->setColumnWidth(AutoTextCol, rest);
    ControlDescriptionGrid->setColumnWidth(UserTextCol, rest);
    DpiAwarePx2 = TDpiAware::GetScaledPixelsByMonitor(2, this);
}

void TCsEditTextControlDescriptionDlg::FormShow()
{
    ArrangeGrid();
    // The dialog object is reused, so an editor left open at an earlier Cancel is closed here and
    // its text dropped.
    HideEdit();
    // Runs once more when control returns to the event loop, by which time the layout can have
    // given the grid its real size.
    QTimer::singleShot(0, this, [this] { ArrangeGrid(); });
}

void TCsEditTextControlDescriptionDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter ends the cell's edit; it does not close the form.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !EditTextPanel->isHidden()) {
        SaveEdit();
        // Hiding the panel takes the focus from the line edit; without this Qt would pick the next
        // widget itself.
        ControlDescriptionGrid->setFocus();
        return;
    }
    TOForm::keyPressEvent(event);
}

void TCsEditTextControlDescriptionDlg::resizeEvent(QResizeEvent* event)
{
    TOForm::resizeEvent(event);
    ArrangeGrid();
}

void TCsEditTextControlDescriptionDlg::Command()
{
    if (!EditingCs() || !LoadData())
        return;
    if (ShowModal() != QDialog::Accepted)
        return;
    // Text still in the line edit has not reached the grid, and SaveData reads only the grid, so
    // this call must come first.
    SaveEdit();
    SaveData();
}

// Built at first use and kept from then on, so its members carry over from one Command to the
// next.
TCsEditTextControlDescriptionDlg& CsEditTextControlDescriptionDlg()
{
    static TCsEditTextControlDescriptionDlg* dialog = new TCsEditTextControlDescriptionDlg;
    return *dialog;
}

namespace CsEditTextControlDescriptionUi {

void Install()
{
    FeatureMenus::Routines()[QStringLiteral("TCsEditTextControlDescriptionDlg.Command")] = [](const QVariantList&) {
        CsEditTextControlDescriptionDlg().Command();
    };
}

void Uninstall() { FeatureMenus::Routines().erase(QStringLiteral("TCsEditTextControlDescriptionDlg.Command")); }

}
