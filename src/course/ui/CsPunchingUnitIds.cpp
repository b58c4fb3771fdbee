// CsPunchingUnitIds.cpp — the punching unit ids dialog; the id rules are the
// model's (course/CsPunchingUnitIds).
#include "course/ui/CsPunchingUnitIds.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "course/CsPunchingUnitIds.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

namespace {

// Edits the punching unit ids of the controls in a table and writes them back to the course data.
// FormShow loads the rows; the user then types ids, double-clicks one in the choice list or has
// default ids added, and all of this changes the table alone. After an OK, Command calls the save,
// which first checks each id and stores nothing if one fails. The id rules are asked of the model,
// which gets a copy of the cell text that is then put back into the table.
TCs* PunchingCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

// Row 0 is an ordinary table row that holds the headings, since the table's own headers are
// hidden. Loops over ids must start here.
constexpr int FirstIdRow = 1;

}

TCsPunchingUnitIDsDlg::TCsPunchingUnitIDsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsPunchingUnitIDsDlg"));
    auto* all = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    all->addLayout(top);
    ListB = new QTableWidget(this);
    ListB->setObjectName(QStringLiteral("ListB"));
    ListB->setColumnCount(2);
    ListB->horizontalHeader()->hide();
    ListB->verticalHeader()->hide();
    ListB->horizontalHeader()->setStretchLastSection(true);
    top->addWidget(ListB, 1);
    auto* side = new QVBoxLayout;
    top->addLayout(side);
    PunchingUnitIdsL = new QLabel(this);
    PunchingUnitIdsLB = new QListWidget(this);
    PunchingUnitIdsLB->addItems(CsPunchingUnitIds::PunchingUnitIdChoices());
    PunchingSystemL = new QLabel(this);
    PunchingSystemCb = new QComboBox(this);
    PunchingSystemCb->addItems({QStringLiteral("SPORTident"), QStringLiteral("Emit"), QStringLiteral("Other")});
    // No system is shown as chosen until the course data names one.
    PunchingSystemCb->setCurrentIndex(-1);
    side->addWidget(PunchingUnitIdsL);
    side->addWidget(PunchingUnitIdsLB, 1);
    side->addWidget(PunchingSystemL);
    side->addWidget(PunchingSystemCb);
    AddGb = new QGroupBox(this);
    auto* add = new QVBoxLayout(AddGb);
    AddRg = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        AddModes[i] = new QRadioButton(AddGb);
        // The button's id is its index, and AddBtnClick passes it to the model as the mode. The
        // order must match the texts set in FormLoader1LoadStrings.
        AddRg->addButton(AddModes[i], i);
        add->addWidget(AddModes[i]);
    }
    // One mode is checked from the start, so checkedId() has a button to report.
    AddModes[2]->setChecked(true);
    AddBtn = new QPushButton(AddGb);
    add->addWidget(AddBtn);
    all->addWidget(AddGb);
    all->addLayout(FormButtons::NewRow(this, {&OkBtn, &CancelBtn, &HelpBtn}));
    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { OkBtnClick(); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(PunchingUnitIdsLB, &QListWidget::itemDoubleClicked, this, [this] { PunchingUnitIdsLBDblClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TCsPunchingUnitIDsDlg.FormCreate"));
    setMinimumSize(761, 600);
}

void TCsPunchingUnitIDsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1346;
    SetFormFontByLanguage(this);
    setWindowTitle(s_PunchingUnitIDsCaption);
    SetCell(0, 0, s_ControlCode);
    SetCell(0, 1, s_PunchingUnitIDs);
    PunchingUnitIdsL->setText(s_PunchingUnitIDs + QLatin1Char(':'));
    PunchingSystemL->setText(s_PunchingSystem + QLatin1Char(':'));
    // The third name depends on the language. The entry is changed in place, so the index, which
    // is what gets stored, stays the same.
    PunchingSystemCb->setItemText(2, s_Other);
    AddGb->setTitle(s_AddDefaultPunchingUnitIDs);
    AddModes[0]->setText(s_AddOnlyToControlsWithoutAPunchingUnitID);
    AddModes[1]->setText(s_AddAndReplaceAlreadyAssignedPunchingUnitIDs);
    AddModes[2]->setText(s_AddButDoNotReplaceAlreadyAssignedPunchingUnitIDs);
    AddBtn->setText(s_Add);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// A table cell may have no item at all; it reads as empty text.
QString TCsPunchingUnitIDsDlg::Cell(int row, int column) const
{
    const QTableWidgetItem* item = ListB->item(row, column);
    return item ? item->text() : QString();
}

void TCsPunchingUnitIDsDlg::SetCell(int row, int column, const QString& text)
{
    // Rows that do not exist are passed over. This happens when the headings are set before the
    // first showing, while the table has no rows.
    if (row >= ListB->rowCount())
        return;
    auto* item = new QTableWidgetItem(text);
    // Headings and control codes are enabled but cannot be edited or selected. Ids keep the
    // default flags, so the user can type in them.
    if (row < FirstIdRow || column == 0)
        item->setFlags(Qt::ItemIsEnabled);
    // The table takes ownership of the new item and deletes the one it replaces.
    ListB->setItem(row, column, item);
}

// Needs an open map in course setting with at least one course object; otherwise Command does not
// show the dialog.
bool TCsPunchingUnitIDsDlg::IsFunctionEnabled()
{
    const TCs* cs = PunchingCs();
    return cs && cs->IsCourseSetting && cs->ObjectList.IsNotEmpty();
}

void TCsPunchingUnitIDsDlg::FormShow()
{
    // Cuts the table to the heading row, so rows of the last showing do not remain when the load
    // brings none.
    ListB->setRowCount(FirstIdRow);
    SetCell(0, 0, s_ControlCode);
    SetCell(0, 1, s_PunchingUnitIDs);
    LoadDataFromParameterStrings();
}

void TCsPunchingUnitIDsDlg::LoadDataFromParameterStrings()
{
    TCs* cs = PunchingCs();
    if (!cs)
        return;
    try {
        const std::vector<CsPunchingUnitIds::TIdRow> rows = CsPunchingUnitIds::LoadRows(*cs);
        // The rows must exist before they are filled, as SetCell skips missing ones. With 3 ids
        // the table gets 4 rows, and rows[0] goes to table row 1.
        ListB->setRowCount(FirstIdRow + int(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            SetCell(FirstIdRow + int(i), 0, rows[i].Code);
            SetCell(FirstIdRow + int(i), 1, rows[i].Ids);
        }
        const int system = CsPunchingUnitIds::LoadPunchingSystem(*cs);
        // A negative answer means no system to show, and the box is left as it is.
        if (system >= 0)
            PunchingSystemCb->setCurrentIndex(system);
    } catch (...) {
        FormInternalErrorMessage(QStringLiteral("TPunchingUnitIDsDlg"), QStringLiteral("LoadDataFromParameterStrings()"),
                                 CurrentExceptionReason());
    }
}

// Goes down the table and stops at the first id the model refuses, making that cell current so the
// user sees which one it is. Rows above it have been written back already.
bool TCsPunchingUnitIDsDlg::CheckAllPunchingUnitIds()
{
    for (int row = FirstIdRow; row < ListB->rowCount(); ++row) {
        QString text = Cell(row, 1);
        if (!CsPunchingUnitIds::CheckPunchingUnitIds(text)) {
            ListB->setCurrentCell(row, 1);
            return false;
        }
        // Put back after the check, so the table shows the text as the check left it.
        SetCell(row, 1, text);
    }
    return true;
}

void TCsPunchingUnitIDsDlg::OkBtnClick()
{
    if (FormCloseQuery())
        accept();
}

void TCsPunchingUnitIDsDlg::PunchingUnitIdsLBDblClick()
{
    const int row = ListB->currentRow();
    QListWidgetItem* picked = PunchingUnitIdsLB->currentItem();
    // The id goes into the current cell, which must be in the ids column below the headings; a
    // double-click without such a cell does nothing.
    if (row < FirstIdRow || ListB->currentColumn() != 1 || !picked)
        return;
    QString cell = Cell(row, 1);
    // The model works on the copy in cell, and the table changes only when it reports success.
    if (CsPunchingUnitIds::AddPickedId(picked->text(), cell))
        SetCell(row, 1, cell);
}

void TCsPunchingUnitIDsDlg::AddBtnClick()
{
    const int mode = AddRg->checkedId();
    // Covers every control in the table, not just the selected one. The mode decides what happens
    // to ids already there, and the control code goes along for the model to work with.
    for (int row = FirstIdRow; row < ListB->rowCount(); ++row) {
        QString cell = Cell(row, 1);
        if (CsPunchingUnitIds::AddDefaultId(mode, Cell(row, 0), cell))
            SetCell(row, 1, cell);
    }
}

bool TCsPunchingUnitIDsDlg::SaveDataInParamaterStrings()
{
    TCs* cs = PunchingCs();
    if (!cs || !CheckAllPunchingUnitIds())
        return false;
    try {
        std::vector<CsPunchingUnitIds::TIdRow> rows;
        // Takes the whole table in its order, without the headings, whether or not a row was
        // changed.
        for (int row = FirstIdRow; row < ListB->rowCount(); ++row)
            rows.push_back({Cell(row, 0), Cell(row, 1)});
        // The index is -1 when no system was chosen.
        return CsPunchingUnitIds::SaveRows(*cs, rows, PunchingSystemCb->currentIndex());
    } catch (...) {
        FormInternalErrorMessage(QStringLiteral("TPunchingUnitIDsDlg"), QStringLiteral("SaveDataInParamaterStrings()"),
                                 CurrentExceptionReason());
        return false;
    }
}

void TCsPunchingUnitIDsDlg::Command()
{
    if (!IsFunctionEnabled())
        return;
    if (ShowModal() == QDialog::Accepted)
        SaveDataInParamaterStrings();
}

TCsPunchingUnitIDsDlg& CsPunchingUnitIDsDlg()
{
    // Made on the first call and kept, which is why FormShow has to reload the table each time.
    static TCsPunchingUnitIDsDlg* dialog = new TCsPunchingUnitIDsDlg;
    return *dialog;
}
