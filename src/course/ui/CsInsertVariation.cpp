// CsInsertVariation.cpp — the Insert dialog of the course box.
#include "course/ui/CsInsertVariation.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "course/CsMapFlipSymbol.h"
#include "document/Kmd.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

namespace {

// Asks which element to insert into a course and returns it as text fields, each led by a tab.
// Command sizes and prefills the grid, presets a radio button, shows the dialog and, on OK, has
// Result turn the checked radio into the fields. For a leg variation, eventFilter turns mouse
// presses and releases on the grid into moves of a leg between columns, and CloseGaps packs the
// grid after each move. FLegs, set by Command at each showing, governs the grid size, the enabled
// controls and the warnings.
constexpr int MaxTeamVariants = 7;

const QString ManyVariantsWarning = QStringLiteral(
    "Relay courses with multiple variations of more then 7 variants only use very small number of combinations "
    "(only AAA, BBB, CCC etc.) in the automatic variation assignment used when printing maps by startnumber.");
const QString ManyVariantsAdvice =
    QStringLiteral("We recommend to print such courses by variants and to assign the variants manually to the teams/runners.");

// A cell without an item reads as empty, so callers need not tell a cell never filled from one
// that was cleared.
QString CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Creates the item on demand, since a cleared table has none. The flags leave the cell enabled but
// neither selectable nor editable, as legs are moved only through the mouse handlers.
void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    if (!grid->item(row, column))
        grid->setItem(row, column, new QTableWidgetItem);
    grid->item(row, column)->setText(text);
    grid->item(row, column)->setFlags(Qt::ItemIsEnabled);
}

}

TCsInsertDlg::TCsInsertDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsInsertDlg"));
    auto* all = new QVBoxLayout(this);
    InsertGrp = new QGroupBox(this);
    auto* group = new QVBoxLayout(InsertGrp);
    // The group makes the radios exclusive, and it lets Command lift that rule for a moment to
    // uncheck one.
    Choice = new QButtonGroup(this);
    auto radio = [&](QRadioButton*& b, const char* name) {
        b = new QRadioButton(InsertGrp);
        b->setObjectName(QLatin1String(name));
        Choice->addButton(b);
        group->addWidget(b);
    };
    radio(CrossingPointB, "CrossingPointB");
    radio(PassageB, "PassageB");
    radio(MapChangeB, "MapChangeB");
    radio(MapFlipB, "MapFlipB");
    radio(TeamB, "TeamB");
    TeamVarL = new QLabel(InsertGrp);
    TeamVarL->setWordWrap(true);
    group->addWidget(TeamVarL);
    radio(LegB, "LegB");
    LegVarL = new QLabel(InsertGrp);
    LegVarL->setWordWrap(true);
    group->addWidget(LegVarL);
    VarB = new QTableWidget(InsertGrp);
    VarB->setObjectName(QStringLiteral("VarB"));
    VarB->horizontalHeader()->hide();
    VarB->verticalHeader()->hide();
    VarB->setShowGrid(false);
    VarB->horizontalHeader()->setDefaultSectionSize(30);
    VarB->verticalHeader()->setDefaultSectionSize(16);
    VarB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VarB->setSelectionMode(QAbstractItemView::NoSelection);
    // A table receives its mouse events on the viewport, so a filter on VarB itself would not see
    // the clicks in the cells.
    VarB->viewport()->installEventFilter(this);
    group->addWidget(VarB);
    DragLegsL = new QLabel(InsertGrp);
    group->addWidget(DragLegsL);
    all->addWidget(InsertGrp);
    BottomPanel = new QWidget(this);
    BottomPanel->setLayout(FormButtons::NewRow(BottomPanel, {&OKBtn, &CancelBtn, &HelpBtn}));
    all->addWidget(BottomPanel);
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { accept(); });
    // buttonClicked comes from the user's clicks and not from setChecked, so the radio preset in
    // Command raises no warning.
    QObject::connect(Choice, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
        if (b == TeamB)
            TeamBClick();
        UpdateGrid();
    });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCsInsertDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCsInsertDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1341;
    SetFormFontByLanguage(this);
    setWindowTitle(s_InsertCourseObject);
    InsertGrp->setTitle(s_Insert);
    CrossingPointB->setText(s_MandatoryCrossingPoint);
    PassageB->setText(s_MandatoryPassage);
    MapChangeB->setText(s_MapExchange);
    MapFlipB->setText(s_MapFlip);
    TeamB->setText(s_TeamVariation);
    TeamB->setToolTip(QStringLiteral("Team variation"));
    TeamVarL->setText(s_TeamVarText);
    LegB->setText(s_LegVariation);
    LegVarL->setText(s_LegVarText);
    DragLegsL->setText(s_DragLegs);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Handles presses and releases on the enabled grid and consumes them, so the table does not
// process them itself. A press outside the cells passes -1, which makes the later drop do nothing;
// a release right of the last column is ignored.
bool TCsInsertDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == VarB->viewport() && VarB->isEnabled()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            const int column = VarB->columnAt(p.x()), row = VarB->rowAt(p.y());
            if (event->type() == QEvent::MouseButtonPress)
                VarBMouseDown(column, row);
            else if (column >= 0)
                VarBMouseUp(column);
            return true;
        }
    }
    return TOForm::eventFilter(watched, event);
}

// Variations need at least two legs, and the grid also needs the leg radio checked. Must run after
// any change to FLegs or to the radios.
void TCsInsertDlg::UpdateGrid()
{
    const bool variations = FLegs > 1;
    for (QWidget* w : std::initializer_list<QWidget*>{TeamB, TeamVarL, LegB, LegVarL, DragLegsL})
        w->setEnabled(variations);
    const bool grid = variations && LegB->isChecked();
    VarB->setEnabled(grid);
    QPalette p = VarB->palette();
    // The darker base colour shows that the grid is out of use.
    p.setColor(QPalette::Base, palette().color(grid ? QPalette::Base : QPalette::Midlight));
    VarB->setPalette(p);
}

void TCsInsertDlg::ShowManyVariantsWarning()
{
    WarningMessage(ManyVariantsWarning + QStringLiteral("\r\n") + ManyVariantsAdvice, QString(), HelpContext);
}

// Seven legs pass without a word; eight bring the warning, but the choice stands.
void TCsInsertDlg::TeamBClick()
{
    if (FLegs > MaxTeamVariants)
        ShowManyVariantsWarning();
}

bool TCsInsertDlg::Command(QString& s, int Legs)
{
    FLegs = std::max(Legs, 0);
    VarB->clear();
    VarB->setColumnCount(FLegs);
    // One row more than there are legs, so a column holding all of them still has an empty cell to
    // drop into.
    VarB->setRowCount(FLegs + 1);
    int column = 0;
    // Reads the form that Result writes. For three legs, the fields l, b1-2, b3 and p, each led by
    // a tab, lose their first three characters here. The token b1-2 then drops its letter and puts
    // 1 and 2 into column 0, b3 puts 3 into column 1, and the closing p leaves an empty cell in
    // column 2.
    for (const QString& token : s.mid(3).split(QLatin1Char('\t'))) {
        if (token.isEmpty() || column >= FLegs)
            continue;
        const QStringList legs = token.mid(1).split(QLatin1Char('-'));
        for (int row = 0; row < legs.size() && row <= FLegs; ++row)
            SetCell(VarB, row, column, legs[row]);
        ++column;
    }
    // Below two legs only the plain elements make sense, and from two to seven the team variation
    // is preset. Above seven nothing is preset, and a team choice left from the last showing is
    // removed.
    if (FLegs < 2) {
        CrossingPointB->setChecked(true);
    } else if (FLegs <= MaxTeamVariants) {
        TeamB->setChecked(true);
    } else if (TeamB->isChecked()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is off just for
        // this step.
        Choice->setExclusive(false);
        TeamB->setChecked(false);
        Choice->setExclusive(true);
    }
    UpdateGrid();
    if (ShowModal() != QDialog::Accepted)
        return false;
    // Assigned only past the Cancel exit, which is what keeps the caller's text unchanged there.
    s = Result();
    // The order of the tests matters: the map pointer is checked before use, and AddSymbol runs
    // only when symbol 15006 is absent. The message appears only if AddSymbol returns true.
    if (MapFlipB->isChecked() && CurrentKmd && !CurrentKmd->SymbolExists(15006) && CsMapFlipSymbol::AddSymbol())
        InfoMessage(s_SymbolForMapFlipAdded, QString(), HelpContext);
    return true;
}

QString TCsInsertDlg::Result() const
{
    const QString tab = QStringLiteral("\t");
    if (CrossingPointB->isChecked())
        return tab + QLatin1Char('k');
    if (PassageB->isChecked())
        return tab + QLatin1Char('w');
    if (MapChangeB->isChecked())
        return tab + QLatin1Char('g');
    if (MapFlipB->isChecked())
        return tab + QLatin1Char('x');
    if (TeamB->isChecked()) {
        // Three legs give r3, then v three times, then q, each led by a tab.
        QString r = tab + QLatin1Char('r') + QString::number(FLegs);
        for (int i = 0; i < FLegs; ++i)
            r += tab + QLatin1Char('v');
        return r + tab + QLatin1Char('q');
    }
    if (LegB->isChecked()) {
        QString r = tab + QLatin1Char('l');
        for (int c = 0; c < VarB->columnCount(); ++c) {
            // A column counts as empty by its top cell alone, which relies on CloseGaps having
            // moved the texts up. Columns holding 1, 2 and 3 alone give l, b1, b2, b3 and p.
            const QString first = CellText(VarB, 0, c);
            if (first.isEmpty())
                continue;
            QString value = first;
            for (int row = 1; row < FLegs && row < VarB->rowCount(); ++row)
                if (!CellText(VarB, row, c).isEmpty())
                    value += QLatin1Char('-') + CellText(VarB, row, c);
            r += tab + QLatin1Char('b') + value;
        }
        return r + tab + QLatin1Char('p');
    }
    // Reached when no radio is checked, as can happen with more than seven legs; Command then
    // returns true with an empty text.
    return QString();
}

// Empty columns are kept as empty lists, so the index in the result is the column number;
// CloseGaps relies on that.
std::vector<QStringList> TCsInsertDlg::Columns() const
{
    std::vector<QStringList> columns;
    for (int c = 0; c < VarB->columnCount(); ++c) {
        QStringList cells;
        for (int r = 0; r < VarB->rowCount(); ++r)
            if (!CellText(VarB, r, c).isEmpty())
                cells << CellText(VarB, r, c);
        columns.push_back(cells);
    }
    return columns;
}

void TCsInsertDlg::VarBMouseDown(int column, int row)
{
    DragColumn = column;
    DragRow = row;
}

void TCsInsertDlg::VarBMouseUp(int column)
{
    try {
        if (DragColumn < 0 || DragRow < 0 || column < 0 || column >= VarB->columnCount())
            return;
        const QString text = CellText(VarB, DragRow, DragColumn);
        if (text.isEmpty())
            return;
        // The leg goes to the first empty cell of the column, whatever row the mouse was over.
        // Dropping 2 on the column of 1 puts it in row 1. Dropping a leg on its own column moves
        // it to the end, so 1, 2 becomes 2, 1.
        int target = 0;
        while (target < VarB->rowCount() && !CellText(VarB, target, column).isEmpty())
            ++target;
        if (target >= VarB->rowCount())
            return;
        SetCell(VarB, target, column, text);
        SetCell(VarB, DragRow, DragColumn, QString());
        // Ends the drag, so another release without a new press moves nothing.
        DragColumn = DragRow = -1;
        CloseGaps();
        for (const QStringList& c : Columns())
            if (c.size() > MaxTeamVariants) {
                ShowManyVariantsWarning();
                // One warning is enough, however many columns are too long.
                break;
            }
    } catch (...) {
        // Exceptions stop here and are logged, as they must not pass through Qt's event delivery.
        SilentErrorLog(QStringLiteral("CsInsertDlg.VarBMouseUp\r\n") + CurrentExceptionReason());
    }
}

void TCsInsertDlg::CloseGaps()
{
    std::vector<QStringList> columns = Columns();
    // Empty columns give way to the ones after them.
    std::stable_partition(columns.begin(), columns.end(), [](const QStringList& c) { return !c.isEmpty(); });
    // Writes each cell, with blanks below the texts, so nothing of the old layout remains.
    for (int c = 0; c < VarB->columnCount(); ++c)
        for (int r = 0; r < VarB->rowCount(); ++r)
            SetCell(VarB, r, c, r < columns[size_t(c)].size() ? columns[size_t(c)][r] : QString());
}

// The one dialog is reused, so the checked radio carries over from one showing to the next unless
// Command changes it.
TCsInsertDlg& CsInsertDlg()
{
    static TCsInsertDlg* dialog = new TCsInsertDlg;
    return *dialog;
}
