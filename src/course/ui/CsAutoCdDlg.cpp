// CsAutoCdDlg.cpp — the automatic control description dialogs.
#include "course/ui/CsAutoCdDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "course/CsAutoCd.h"
#include "forms/FormButtons.h"
#include "symbols/SymbolSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "shell/FeatureMenus.h"

namespace {

constexpr int AutoCdHelpContext = 1345;

// Returns the current map only if it is open and is a course setting project, so callers that get
// a pointer may use kmd->Cs without another check.
TKmd* AutoCdProjectDoc() {
    TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
    return kmd && kmd->Cs && kmd->Cs->IsCourseSetting ? kmd : nullptr;
}

// The button belongs to the parent widget and lands at the end of the row, so the order of the
// calls is the order on screen. Its caption is set later, when the strings are loaded.
QPushButton* AutoCdButton(QWidget* parent, QBoxLayout* row) {
    auto* b = new QPushButton(parent);
    row->addWidget(b);
    return b;
}

QString AutoCdCsvProposal(const TKmd& kmd) {
    const QFileInfo f(kmd.FileName);
    // Only the last suffix is replaced: a map "/maps/forest.v2.ocd" proposes
    // "/maps/forest.v2.csv". A map without a file name yet gets plain "table.csv".
    return kmd.FileName.isEmpty() ? QStringLiteral("table.csv") : f.absolutePath() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral(".csv");
}

}

// ---- The allocation table ----------------------------------------------------------------------

TCsAutoCdAllocationTableDlg::TCsAutoCdAllocationTableDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("CsAutoCdAllocationTableDlg"));
    resize(900, 560);
    auto* all = new QVBoxLayout(this);
    GridB = new QTableWidget(0, CsAutoCd::GridColumns, this);
    GridB->setObjectName(QStringLiteral("GridB"));
    GridB->verticalHeader()->setVisible(false);
    GridB->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    all->addWidget(GridB);
    auto* edit = new QHBoxLayout;
    AddBtn = AutoCdButton(this, edit);
    DeleteBtn = AutoCdButton(this, edit);
    ImportBtn = AutoCdButton(this, edit);
    ExportBtn = AutoCdButton(this, edit);
    LoadDefaultBtn = AutoCdButton(this, edit);
    edit->addStretch();
    all->addLayout(edit);
    all->addLayout(FormButtons::NewRow(this, {&OKBtn, &CancelBtn, &HelpBtn}));
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    // Fills only the grid; the project's table stays as it is until OK is pressed and Command
    // saves.
    connect(LoadDefaultBtn, &QPushButton::clicked, this, [this] { LoadData(CsAutoCd::DefaultTable(CsAutoCd::msIsom2000)); });
    connect(ExportBtn, &QPushButton::clicked, this, [this] {
        // The wrapper deals with exceptions inside the slot, since Qt does not support letting
        // them pass through signal delivery.
        ReportInternalErrors("CsAutoCdAllocationTableDlg.ExportBtnClick", [this] {
            TKmd* kmd = AutoCdProjectDoc();
            QString name = kmd ? AutoCdCsvProposal(*kmd) : QString();
            if (FileSysDlg().SaveFileDialog(s_Report, QStringLiteral("CSV (*.csv)"), QStringLiteral("*.csv"), name, this))
                ExportTo(name);
        });
    });
    connect(ImportBtn, &QPushButton::clicked, this, [this] {
        ReportInternalErrors("CsAutoCdAllocationTableDlg.ImportBtnClick", [this] {
            TKmd* kmd = AutoCdProjectDoc();
            QString name = kmd ? AutoCdCsvProposal(*kmd) : QString();
            if (FileSysDlg().OpenFileDialog(s_Report, QStringLiteral("CSV (*.csv)"), QStringLiteral("*.csv"), name, this))
                ImportFrom(name);
        });
    });
    // Any edited cell refreshes the hints of the whole grid, so a hint follows the symbol number
    // as soon as it is typed.
    connect(GridB, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) { SetHints(); });
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { accept(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("CsAutoCdAllocationTableDlg.FormCreate"));
}

void TCsAutoCdAllocationTableDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = AutoCdHelpContext;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ControlDescriptionAllocationTable);
    AddBtn->setText(s_Add);
    DeleteBtn->setText(s_Delete);
    ImportBtn->setText(s_Import + QStringLiteral("..."));
    ExportBtn->setText(s_Export + QStringLiteral("..."));
    LoadDefaultBtn->setText(s_LoadDefault);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    // The grid's two header rows as one two-line header.
    QStringList headers{s_MapSymbol + QStringLiteral("\n")};
    // With the map symbol before them and the two mouse columns after, the six description symbols
    // make nine columns. SetHints addresses the mouse columns as 7 and 8, so changing the number
    // of columns here means changing it there as well.
    for (int i = 1; i <= 6; ++i)
        headers << s_ControlDescription + QLatin1Char('\n') + s_Symbol + QString::number(i);
    headers << s_MouseEvent + QLatin1Char('\n') + s_MouseEventDragDirection << s_MouseEvent + QLatin1Char('\n') + s_MouseEventClick;
    GridB->setHorizontalHeaderLabels(headers);
}

void TCsAutoCdAllocationTableDlg::FormShow() { OKBtn->setFocus(); }

// Explains each cell by a tooltip: the allowed words for the two mouse columns, the symbol's
// description for the others. Column 0 holds symbols of the linked background map and is looked up
// there, the description columns in the project itself. Without automatic description or a linked
// map, all hints are emptied.
void TCsAutoCdAllocationTableDlg::SetHints() {
    TKmd* kmd = AutoCdProjectDoc();
    TKmd* linked = kmd && kmd->Cs->IsAutoControlDescription ? CsAutoCd::LinkedDocument(*kmd->Cs) : nullptr;
    // A hint is item data too: setting one must not come back here.
    const QSignalBlocker quiet(GridB);
    for (int r = 0; r < GridB->rowCount(); ++r)
        for (int c = 0; c < CsAutoCd::GridColumns; ++c) {
            QTableWidgetItem* item = GridB->item(r, c);
            if (!item)
                continue;
            QString hint;
            const QString text = item->text().trimmed();
            int32_t number = 0;
            // "-" marks an unused cell and gets no hint.
            if (linked && text != QLatin1String("-")) {
                if (c == 7)
                    hint = QStringLiteral("None or Side or Edge or Part or CornerInside or CornerOutside or Tip or End or "
                                          "PartUpperLower or FootSide");
                else if (c == 8)
                    hint = QStringLiteral("None or Beneath or Between or Top or Foot");
                else if (TryStrToSym(text, number))
                    if (const PBaseSym sym = (c == 0 ? linked : kmd)->Symbols->FindSymbol(number))
                        hint = sym->GetDescription();
            }
            // Set even when empty, so that the hint of an earlier value disappears once the cell
            // no longer names a known symbol.
            item->setToolTip(hint);
        }
}

// Replaces the whole grid by the given rows. The row count has to be set first, since items can
// only be put into existing rows; value(c) fills a short row with empty cells.
void TCsAutoCdAllocationTableDlg::LoadData(const CsAutoCd::TAllocationRows& rows) {
    const CsAutoCd::TGridRows grid = CsAutoCd::GridFromTable(rows);
    GridB->setRowCount(int(grid.size()));
    for (int r = 0; r < int(grid.size()); ++r)
        for (int c = 0; c < CsAutoCd::GridColumns; ++c)
            GridB->setItem(r, c, new QTableWidgetItem(grid[size_t(r)].value(c)));
    SetHints();
}

// Reads the grid back in the form GridFromTable produces, which lets Command compare the two
// directly. A cell without an item counts as empty text, so each row has the full number of
// columns.
CsAutoCd::TGridRows TCsAutoCdAllocationTableDlg::GridRows() const {
    CsAutoCd::TGridRows grid;
    for (int r = 0; r < GridB->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < CsAutoCd::GridColumns; ++c)
            cells << (GridB->item(r, c) ? GridB->item(r, c)->text() : QString());
        grid.push_back(cells);
    }
    return grid;
}

void TCsAutoCdAllocationTableDlg::AddBtnClick() {
    // The new row goes below the current one. With no current row currentRow() is -1, which gives
    // 0, the top of the grid.
    const int at = GridB->currentRow() + 1;
    GridB->insertRow(at);
    for (int c = 0; c < CsAutoCd::GridColumns; ++c)
        GridB->setItem(at, c, new QTableWidgetItem(QStringLiteral("-")));
    GridB->setCurrentCell(at, 0);
}

void TCsAutoCdAllocationTableDlg::DeleteBtnClick() {
    // Without a current row there is nothing to delete, and the grid stays unchanged.
    if (GridB->currentRow() >= 0)
        GridB->removeRow(GridB->currentRow());
}

// Writes the grid as it is on screen, including edits not yet confirmed with OK. Opening truncates
// an existing file before the new text is written. A failure to open or write is logged, shown and
// returned as false.
bool TCsAutoCdAllocationTableDlg::ExportTo(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(CsAutoCd::ExchangeFileText(GridRows())) < 0) {
        SilentErrorLog(QStringLiteral("CsAutoCdAllocationTableDlg.ExportBtnClick: ") + fileName + QStringLiteral(": ") + f.errorString());
        ErrorMessage(f.errorString(), fileName, 0, false);
        return false;
    }
    return true;
}

bool TCsAutoCdAllocationTableDlg::ImportFrom(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        // The grid stays as it was.
        SilentErrorLog(QStringLiteral("CsAutoCdAllocationTableDlg.ImportBtnClick: ") + fileName + QStringLiteral(": ") + f.errorString());
        ErrorMessage(f.errorString(), fileName, 0, false);
        return false;
    }
    const CsAutoCd::TGridRows grid = CsAutoCd::GridFromExchangeFile(f.readAll());
    // The import replaces all rows instead of adding to them. As with editing by hand, the
    // project's table changes only when Command saves after OK.
    GridB->setRowCount(int(grid.size()));
    for (int r = 0; r < int(grid.size()); ++r)
        for (int c = 0; c < CsAutoCd::GridColumns; ++c)
            GridB->setItem(r, c, new QTableWidgetItem(grid[size_t(r)].value(c)));
    SetHints();
    return true;
}

// Edits the table of one specification and returns true only if something was stored. The table is
// loaded into the project, copied to the grid, and read back after OK. A changed built-in table
// becomes the user-defined one after a question; in the other cases it is saved under the given
// specification.
bool TCsAutoCdAllocationTableDlg::Command(int32_t specification) {
    TKmd* kmd = AutoCdProjectDoc();
    if (!kmd)
        return false;
    CsAutoCd::LoadTable(*kmd, specification);
    LoadData(kmd->Cs->AutoCdTable);
    if (ShowModal() != QDialog::Accepted)
        return false;
    const CsAutoCd::TGridRows grid = GridRows();
    // Both sides are compared in grid form, so a built-in table that was opened but not changed
    // passes without a question.
    if (specification != CsAutoCd::msUserDefined
        && grid != CsAutoCd::GridFromTable(CsAutoCd::DefaultTable(specification))) {
        // An edited built-in table only takes effect as the project's own table.
        if (AskYesNo(s_MapSpecification + QStringLiteral(": ") + s_UserDefined + QStringLiteral("?"), QString(),
                     AutoCdHelpContext) != Platform::IDYES)
            return false;
        // The edited grid is saved before the switch, so that the user-defined table has its new
        // content when the project changes over to it.
        CsAutoCd::SaveGrid(*kmd, grid);
        CsAutoCd::SwitchToUserDefined(*kmd);
        return true;
    }
    CsAutoCd::SaveGrid(*kmd, grid);
    CsAutoCd::LoadTable(*kmd, specification);
    return true;
}

TCsAutoCdAllocationTableDlg& CsAutoCdAllocationTableDlg() {
    static TCsAutoCdAllocationTableDlg* dialog = new TCsAutoCdAllocationTableDlg;
    return *dialog;
}

// ---- The automatic description --------------------------------------------------------------------

TCsAutoCdDlg::TCsAutoCdDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("CsAutoCdDlg"));
    auto* all = new QVBoxLayout(this);
    UseAutoCd = new QCheckBox(this);
    all->addWidget(UseAutoCd);
    AutoCdFileCb = new QComboBox(this);
    all->addWidget(AutoCdFileCb);
    MapSpecificationL = new QLabel(this);
    all->addWidget(MapSpecificationL);
    MapSpecificationCb = new QComboBox(this);
    // The position in this list is passed on as the specification number: 0 user-defined, then the
    // two built-in ones. Reordering the items would change which table is used. The text of item 0
    // depends on the language and is filled in by FormLoader1LoadStrings.
    MapSpecificationCb->addItems({QString(), QStringLiteral("ISOM 2000 / ISSOM 2007"), QStringLiteral("ISOM 2017 / ISSprOM 2019")});
    MapSpecificationCb->setCurrentIndex(2);
    all->addWidget(MapSpecificationCb);
    auto* table = new QHBoxLayout;
    AllocationTableBtn = AutoCdButton(this, table);
    table->addStretch();
    all->addLayout(table);
    all->addLayout(FormButtons::NewRow(this, {&OKBtn, &CancelBtn, &HelpBtn}));
    // toggled() is sent for changes from code too, so the controls also follow when Command sets
    // the stored state.
    connect(UseAutoCd, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(AutoCdFileCb, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    // The table dialog stores its result itself on OK; cancelling this dialog afterwards does not
    // take that back.
    connect(AllocationTableBtn, &QPushButton::clicked, this,
            [this] { CsAutoCdAllocationTableDlg().Command(MapSpecificationCb->currentIndex()); });
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { accept(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("CsAutoCdDlg.FormCreate"));
}

void TCsAutoCdDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = AutoCdHelpContext;
    SetFormFontByLanguage(this);
    setWindowTitle(s_AutoControlDescriptionCaption);
    UseAutoCd->setText(s_UseAutoControlDescription);
    MapSpecificationL->setText(s_MapSpecification + QLatin1Char(':'));
    MapSpecificationCb->setItemText(0, s_UserDefined);
    AllocationTableBtn->setText(s_AllocationTable + QStringLiteral("..."));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TCsAutoCdDlg::FormShow() {
    // Needed although the signals are connected: setting a box to the state it already has sends
    // no signal, and the controls could show the state of an earlier showing.
    UpdateControls();
    OKBtn->setFocus();
}

// The map and specification choices need the box ticked and at least one background map. The table
// button also needs a chosen map, and the text is empty when no item is selected.
void TCsAutoCdDlg::UpdateControls() {
    const bool files = UseAutoCd->isChecked() && AutoCdFileCb->count() > 0;
    AutoCdFileCb->setEnabled(files);
    AllocationTableBtn->setEnabled(files && !AutoCdFileCb->currentText().isEmpty());
    MapSpecificationL->setEnabled(files);
    MapSpecificationCb->setEnabled(files);
}

// Loads the stored setting into the controls, shows the dialog and applies the choice after OK.
// Nothing is applied on Cancel, without a project, or when there is no map file among the
// background maps.
void TCsAutoCdDlg::Command() {
    ReportInternalErrors("CsAutoCdDlg.Command", [this] {
        TKmd* kmd = AutoCdProjectDoc();
        if (!kmd)
            return;
        const CsAutoCd::TSetting setting = CsAutoCd::ReadSetting(*kmd, CsAutoCd::msIsom2017);
        UseAutoCd->setChecked(setting.On);
        // A stored number outside 0 to 2 is shown as 2, so a value such as 7 cannot leave the box
        // without a selection.
        MapSpecificationCb->setCurrentIndex(setting.Specification >= 0 && setting.Specification <= 2 ? setting.Specification : 2);
        // Kept in the same order as the combo box, which shows only the name without its folder;
        // the index chosen there picks the full name from this list after OK.
        FileNames = CsAutoCd::MapFileBackgroundMaps(*kmd);
        AutoCdFileCb->clear();
        for (const QString& f : FileNames)
            AutoCdFileCb->addItem(QFileInfo(f).fileName());
        // With no stored map the first one is proposed. A stored map that is no longer a
        // background map gives -1 from indexOf, so nothing is selected and the user has to choose
        // again.
        AutoCdFileCb->setCurrentIndex(setting.FileName.isEmpty() ? (FileNames.isEmpty() ? -1 : 0)
                                                                 : int(FileNames.indexOf(setting.FileName)));
        if (FileNames.isEmpty()) {
            ErrorMessage(s_OpenCsBackgroundmap, QString(), 0, false);
            return;
        }
        if (ShowModal() != QDialog::Accepted)
            return;
        const int at = AutoCdFileCb->currentIndex();
        // Switched on without a chosen map there is nothing to link, so automatic description is
        // turned off and the new setting is not applied.
        if (UseAutoCd->isChecked() && at < 0) {
            SilentErrorLog(QStringLiteral("CsAutoCdDlg.Command: no background map file chosen"));
            kmd->Cs->IsAutoControlDescription = false;
            return;
        }
        // When it is switched off and no map is selected, the stored file name is passed on again,
        // so the earlier link is not lost.
        CsAutoCd::ApplySetting(*kmd, at >= 0 ? FileNames[at] : setting.FileName, UseAutoCd->isChecked(),
                               MapSpecificationCb->currentIndex());
    });
}

TCsAutoCdDlg& CsAutoCdDlg() {
    // One dialog is built at the first call and reused; Command refreshes its controls each time.
    static TCsAutoCdDlg* dialog = new TCsAutoCdDlg;
    return *dialog;
}

void InstallCsAutoCdUi() {
    CsAutoCd::InstallAutoCd();
    // The routine fetches the dialog only when it is called, so installing creates no window.
    // UninstallCsAutoCdUi removes it by the same key, which must match exactly.
    FeatureMenus::Routines()[QStringLiteral("TCsAutoCdDlg.Command")] = [](const QVariantList&) { CsAutoCdDlg().Command(); };
}

void UninstallCsAutoCdUi() {
    CsAutoCd::UninstallAutoCd();
    FeatureMenus::Routines().erase(QStringLiteral("TCsAutoCdDlg.Command"));
}
