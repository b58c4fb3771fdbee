// ConvertLayerDlg.cpp — the table of import layers and symbols.
#include "exchange/ui/ConvertLayerDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "shell/FeatureMenus.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace {

// Takes the number off an entry such as "101.0 Contour", giving "101.0"; only a space ends the
// word, and blank text gives an empty one.
QString CldFirstWord(const QString& text) { return text.trimmed().section(QLatin1Char(' '), 0, 0); }

// A comma counts as the decimal point, so "12,5" reads as 12.5. The replacement works on a copy,
// and an empty word is no number.
bool CldIsReal(const QString& word) {
    bool ok = false;
    QString(word).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

// Tells whether the first word of the text names a symbol of the current map. The tests run in
// this order because the lookup needs both a map and a parsed n; n > 0 keeps "0.0" and negative
// numbers out, and rec is there only because the lookup fills it.
bool CldSymbolInMap(const QString& text) {
    int32_t n = 0;
    const TBaseSym* rec = nullptr;
    return CurrentKmd && TryStrToSym(CldFirstWord(text), n) && n > 0 && CurrentKmd->GetSymInfo(n, rec);
}

// Shared by the load and save dialogs, so both offer the same file type.
QString CldCrtFilter() { return s_CrtFiles + QStringLiteral(" (*.kmdCrt)"); }

// The in-place editors: an editable list of the map's import layers or symbols.
class TCldDelegate : public QStyledItemDelegate {
public:
    // The dialog is both the owner and the place where the delegate reads DroppingEdit and sets
    // ConvertLayerListChanged.
    explicit TCldDelegate(TConvertLayerDlg* dlg) : QStyledItemDelegate(dlg), Dlg(dlg) {}
    // Column 0 offers the layer names, each being the part of its list entry before the first tab;
    // column 1 offers the symbols. The box is editable, so a layer or symbol the map lacks can
    // still be typed, and without a map the list is simply empty.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* c = new QComboBox(parent);
        c->setEditable(true);
        if (index.column() == 0) {
            if (CurrentKmd)
                for (int i = 0; i < CurrentKmd->ImpLayerList.Count(); ++i)
                    c->addItem(CurrentKmd->ImpLayerList.Strings(i).section(QLatin1Char('\t'), 0, 0));
        } else if (CurrentKmd && CurrentKmd->Symbols) {
            const TSymList& list = CurrentKmd->Symbols->SymList;
            for (int i = 0; i < list.Count(); ++i)
                c->addItem(list.GetSym(i)->GetNumberAndDescription());
        }
        // The list opens as wide as its longest entry: a symbol's number and name show whole.
        c->view()->setTextElideMode(Qt::ElideNone);
        // The column hint covers the text alone; the scroll bar and the frame on both sides are
        // added so that they do not cover its end.
        c->view()->setMinimumWidth(c->view()->sizeHintForColumn(0) + c->view()->verticalScrollBar()->sizeHint().width()
                                   + 2 * c->view()->frameWidth());
        return c;
    }
    // Sets the edit text rather than choosing a list entry, so a value that is not in the list is
    // shown as it stands.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString().trimmed());
    }
    // A refused text returns before the model is written, so the cell keeps its old value.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // Removing a row can make its open editor commit; the flag keeps that text from being
        // checked or written.
        if (Dlg->DroppingEdit)
            return;
        const QString text = static_cast<QComboBox*>(editor)->currentText().trimmed();
        // The editor check: an empty layer or a symbol that is no number is refused.
        if (index.column() == 0 && text.isEmpty()) {
            ErrorMessage(s_InvalidLayerName, QStringLiteral("  "), 0);
            return;
        }
        // Only the first word must be a number, so "101.0 Contour" passes and is stored whole. An
        // empty symbol is let through here but stopped later by RowCheck, and a number the map
        // lacks is accepted and shown by its cell colour.
        if (index.column() == 1 && !text.isEmpty() && !CldIsReal(CldFirstWord(text))) {
            ErrorMessage(s_InvalidSymbolNumber + QLatin1Char(' '), text, 0);
            return;
        }
        // Leaving an editor without a real change must not mark the table as modified, or the user
        // would be asked to save for nothing.
        if (text != index.data().toString().trimmed()) {
            model->setData(index, text);
            Dlg->ConvertLayerListChanged = true;
        }
    }
    TConvertLayerDlg* Dlg;
};

}  // namespace

// Builds the form and wires its signals. The handlers that edit rows share two flags: Filling
// silences itemChanged while code writes cells, and ConvertLayerListChanged makes AskToSave ask
// before the rows are lost.
TConvertLayerDlg::TConvertLayerDlg(QWidget* parent) : TOForm(parent) {
    setObjectName(QStringLiteral("ConvertLayerDlg"));
    setWindowTitle(s_MapConvertImportedLayersToSymbols);
    HelpContext = 1236;
    setMinimumSize(424, 400);
    auto* top = new QGridLayout(this);
    auto* file = new QGroupBox(s_CrtFile, this);
    auto* fg = new QGridLayout(file);
    FilenameB = new QLabel(file);
    LoadBtn = new QPushButton(s_Load + QStringLiteral("..."), file);
    SaveBtn = new QPushButton(s_Save, file);
    SaveAsBtn = new QPushButton(s_SaveAsBtn, file);
    fg->addWidget(new QLabel(s_FileName + QLatin1Char(':'), file), 0, 0);
    fg->addWidget(FilenameB, 0, 1, 1, 3);
    fg->addWidget(LoadBtn, 1, 1);
    fg->addWidget(SaveBtn, 1, 2);
    fg->addWidget(SaveAsBtn, 1, 3);
    top->addWidget(file, 0, 0, 1, 2);

    auto* layers = new QGroupBox(s_ImportedLayer, this);
    auto* lg = new QGridLayout(layers);
    ListB = new QTableWidget(0, 2, layers);
    ListB->setHorizontalHeaderLabels({s_ImportedLayer + QLatin1Char(':'), s_Symbol + QLatin1Char(':')});
    // The layer takes what its names need, the symbol the rest.
    ListB->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ListB->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ListB->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListB->setSelectionMode(QAbstractItemView::SingleSelection);
    ListB->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                           | QAbstractItemView::EditKeyPressed);
    ListB->setItemDelegate(new TCldDelegate(this));
    MoveUpBtn = new QPushButton(s_MoveUp, layers);
    MoveDownBtn = new QPushButton(s_MoveDn, layers);
    AddBtn = new QPushButton(s_Add, layers);
    DeleteBtn = new QPushButton(s_Delete, layers);
    // Delete drops the row with its open edit: taking the focus would commit it first.
    DeleteBtn->setFocusPolicy(Qt::NoFocus);
    AddAllBtn = new QPushButton(s_AddAll, layers);
    lg->addWidget(ListB, 0, 0, 6, 1);
    int r = 0;
    for (QPushButton* b : {MoveUpBtn, MoveDownBtn, AddBtn, DeleteBtn, AddAllBtn})
        lg->addWidget(b, r++, 1);
    top->addWidget(layers, 1, 0, 1, 2);
    ExecuteBtn = new QPushButton(s_Execute, this);
    CancelBtn = new QPushButton(s_Cancel, this);
    auto* help = new QPushButton(s_Help, this);
    top->addLayout(FormButtons::Row({ExecuteBtn, CancelBtn, help}), 2, 0, 1, 2);

    // Goes through the overridden done, which may offer to save first and can keep the dialog
    // open.
    connect(ExecuteBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(Platform::IDCANCEL); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(ListB, &QTableWidget::itemChanged, this, [this] {
        // Setting a cell's background also raises itemChanged, so without this test UpdateColors
        // would set itself off again.
        if (!Filling)
            UpdateColors();
    });
    connect(ListB, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // Mouse events of a table arrive at its viewport, not at the table widget, so the filter has
    // to sit there.
    ListB->viewport()->installEventFilter(this);
    connect(AddBtn, &QPushButton::clicked, this, [this] {
        // The new row goes below the current one. With rows but no current row, ActRow gives -1
        // and the row goes to the top.
        const int at = ListB->rowCount() == 0 ? 0 : ActRow() + 1;
        InsertRow(at, {});
        ConvertLayerListChanged = true;
        ListB->selectRow(at);
        ListB->editItem(ListB->item(at, 0));
    });
    connect(AddAllBtn, &QPushButton::clicked, this, [this] {
        if (!CurrentKmd)
            return;
        for (int i = 0; i < CurrentKmd->ImpLayerList.Count(); ++i) {
            const QString name = CurrentKmd->ImpLayerList.Strings(i).section(QLatin1Char('\t'), 0, 0);
            bool there = false;
            // Compares with the rows as they are now, including those just added, so a name listed
            // twice in the map is added once and a second press adds nothing. The comparison is
            // exact, including case.
            for (int k = 0; k < ListB->rowCount(); ++k)
                there = there || ListB->item(k, 0)->text() == name;
            if (!there) {
                // "0.0" is a placeholder that passes RowCheck as a number and gets the same colour
                // as "-1".
                InsertRow(ListB->rowCount(), {name, QStringLiteral("0.0")});
                ConvertLayerListChanged = true;
            }
        }
        if (ListB->rowCount() > 0) {
            ListB->selectRow(0);
            ListB->editItem(ListB->item(0, 1));
        }
    });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] {
        const int at = ActRow();
        if (at < 0)
            return;
        // The open edit goes with its row, unchecked and uncommitted.
        DroppingEdit = true;
        ListB->removeRow(at);
        DroppingEdit = false;
        ConvertLayerListChanged = true;
        // The row that moved up into the gap is selected, or the new last one: deleting row 2 of
        // three leaves two rows, and min(2, 1) selects row 1.
        if (ListB->rowCount() > 0)
            ListB->selectRow(std::min(at, ListB->rowCount() - 1));
        UpdateButtons();
    });
    // Swaps the texts of the current row and its neighbour, then selects the neighbour, so
    // repeated clicks carry the same entry along. A step past either end does nothing.
    auto move = [this](int by) {
        const int at = ActRow(), to = at + by;
        if (at < 0 || to < 0 || to >= ListB->rowCount())
            return;
        // Keeps the four setText calls from recolouring the table each time; UpdateColors runs
        // once after the swap.
        Filling = true;
        for (int c = 0; c < 2; ++c) {
            const QString t = ListB->item(at, c)->text();
            ListB->item(at, c)->setText(ListB->item(to, c)->text());
            ListB->item(to, c)->setText(t);
        }
        Filling = false;
        ConvertLayerListChanged = true;
        UpdateColors();
        ListB->selectRow(to);
    };
    connect(MoveUpBtn, &QPushButton::clicked, this, [move] { move(-1); });
    connect(MoveDownBtn, &QPushButton::clicked, this, [move] { move(1); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveTable(false); });
    connect(SaveAsBtn, &QPushButton::clicked, this, [this] { SaveTable(true); });
    connect(LoadBtn, &QPushButton::clicked, this, [this] {
        // Loading replaces all rows, so changes are offered for saving first; a cancel or a failed
        // save stops the load.
        if (!AskToSave())
            return;
        // The name goes in as a pattern in the map's folder and comes back as the chosen file.
        QString name = (CurrentKmd ? QFileInfo(CurrentKmd->FileName).path() + QLatin1Char('/') : QString())
                       + QStringLiteral("*.kmdCrt");
        if (FileSysDlg().OpenFileDialog(s_LoadCrtFile, CldCrtFilter(), QStringLiteral("*.kmdCrt"), name, this))
            LoadCrt2Grid(name);
        ShowFileName();
        UpdateButtons();
    });
}

// Gives -1 when no row is current; callers rely on that.
int TConvertLayerDlg::ActRow() const { return ListB->currentRow(); }

bool TConvertLayerDlg::eventFilter(QObject* watched, QEvent* event) {
    // A click on the empty line just below the last row appends a row.
    if (watched == ListB->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        const int n = ListB->rowCount();
        // The bottom edge of the last row in viewport coordinates, which follow scrolling. A last
        // row at 60 with height 30 gives 90, so clicks from 90 to 119 append a row. An empty table
        // uses the strip at the top, one default row high.
        const int below = n == 0 ? 0 : ListB->rowViewportPosition(n - 1) + ListB->rowHeight(n - 1);
        const int height = n == 0 ? ListB->verticalHeader()->defaultSectionSize() : ListB->rowHeight(n - 1);
        if (!ListB->indexAt(p).isValid() && p.y() >= below && p.y() < below + height) {
            InsertRow(n, {});
            ConvertLayerListChanged = true;
            ListB->selectRow(n);
            ListB->editItem(ListB->item(n, 0));
            // The release is used up here, so the table does not handle it as well.
            return true;
        }
    }
    return TOForm::eventFilter(watched, event);
}

// Both cells always get an item, which is why the other methods read item(r, 0) and item(r, 1)
// without a null test. ConvertLayerListChanged is left to the caller, since rows also come in from
// a loaded file, which is no change.
void TConvertLayerDlg::InsertRow(int at, const ConvertLayer::TRow& row) {
    Filling = true;
    ListB->insertRow(at);
    ListB->setItem(at, 0, new QTableWidgetItem(row.Layer));
    ListB->setItem(at, 1, new QTableWidgetItem(row.Symbol));
    ListB->item(at, 0)->setToolTip(row.Layer);
    ListB->item(at, 1)->setToolTip(row.Symbol);
    Filling = false;
    UpdateColors();
}

// Copies the texts untrimmed, in table order, for saving and for the conversion.
std::vector<ConvertLayer::TRow> TConvertLayerDlg::Rows() const {
    std::vector<ConvertLayer::TRow> rows;
    for (int r = 0; r < ListB->rowCount(); ++r)
        rows.push_back({ListB->item(r, 0)->text(), ListB->item(r, 1)->text()});
    return rows;
}

// Replaces the whole table; an empty list just clears it. The changed state stays as it was, so
// LoadCrt2Grid resets it itself.
void TConvertLayerDlg::SetRows(const std::vector<ConvertLayer::TRow>& rows) {
    ListB->setRowCount(0);
    for (const auto& r : rows)
        InsertRow(ListB->rowCount(), r);
    UpdateButtons();
}

// White means a symbol of the map, orange "-1" or zero, pink anything else. So "0.0" is orange,
// while "999.0" without such a symbol, plain words and an empty cell are pink.
QColor TConvertLayerDlg::SymbolCellColor(const QString& text) {
    const QString t = text.trimmed();
    if (t == QLatin1String("-1"))
        return QColor(255, 190, 85);
    if (CldSymbolInMap(t))
        return QColor(Qt::white);
    QString w = CldFirstWord(t);
    bool ok = false;
    const double v = w.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && v == 0 ? QColor(255, 190, 85) : QColor(255, 177, 177);
}

// Filling is false afterwards whatever it was before, so a caller that needs it set must finish
// its own writes first, as InsertRow and the move do.
void TConvertLayerDlg::UpdateColors() {
    Filling = true;
    for (int r = 0; r < ListB->rowCount(); ++r)
        if (QTableWidgetItem* i = ListB->item(r, 1))
            i->setBackground(SymbolCellColor(i->text()));
    Filling = false;
}

// Without a current row all three are disabled. Of three rows, row 0 can only go down and row 2
// only up.
void TConvertLayerDlg::UpdateButtons() {
    const int r = ActRow();
    MoveUpBtn->setEnabled(r > 0);
    MoveDownBtn->setEnabled(r >= 0 && r < ListB->rowCount() - 1);
    DeleteBtn->setEnabled(r >= 0 && ListB->rowCount() > 0);
}

void TConvertLayerDlg::ShowFileName() {
    // A path of 50 characters or more is cut to its file name; the tool tip still gives it whole.
    FilenameB->setText(CrtFileName.size() < 50 ? CrtFileName : QFileInfo(CrtFileName).fileName());
    FilenameB->setToolTip(CrtFileName);
}

void TConvertLayerDlg::LoadCrt2Grid(const QString& fileName) {
    try {
        // Read into a local list first, so a file that fails to load leaves the table, its name
        // and the changed state as they were.
        std::vector<ConvertLayer::TRow> rows;
        ConvertLayer::LoadRows(fileName, rows);
        CrtFileName = fileName;
        SetRows(rows);
        // Must follow SetRows, so that the freshly loaded table counts as unmodified.
        ConvertLayerListChanged = false;
        if (!rows.empty())
            ListB->selectRow(0);
        ShowFileName();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ConvertLayer.LoadCrt2Grid"), ExceptionText(e));
    }
}

// Stops at the first bad row, reports it and opens the faulty cell for editing; later rows are
// checked on the next try.
bool TConvertLayerDlg::RowCheck() {
    for (int r = 0; r < ListB->rowCount(); ++r) {
        const QString layer = ListB->item(r, 0)->text().trimmed();
        const QString sym = ListB->item(r, 1)->text().trimmed();
        int col = -1;
        if (layer.isEmpty()) {
            ErrorMessage(s_InvalidLayerName + QLatin1Char(' '), layer, 0);
            // A symbol passes as "-1", as one of the map's, or as any number, so "0.0" and numbers
            // unknown to the map can be saved; an empty symbol cannot.
            col = 0;
        } else if (sym != QLatin1String("-1") && !CldSymbolInMap(sym) && !CldIsReal(CldFirstWord(sym))) {
            ErrorMessage(s_InvalidSymbolNumber + QLatin1Char(' '), CldFirstWord(sym), 0);
            col = 1;
        }
        if (col >= 0) {
            ListB->setCurrentCell(r, col);
            ListB->editItem(ListB->item(r, col));
            return false;
        }
    }
    return true;
}

// With ask the file dialog always comes up; without it, only while the table has no file name yet.
// True means the table is on disk.
bool TConvertLayerDlg::SaveTable(bool ask) {
    if (!RowCheck())
        return false;
    QString name = CrtFileName;
    if (ask || name.isEmpty()) {
        // A table without a name is offered the map's: for "town.kmd" that is "town.kmdCrt" in the
        // same folder.
        if (name.isEmpty() && CurrentKmd)
            name = QFileInfo(CurrentKmd->FileName).path() + QLatin1Char('/') + QFileInfo(CurrentKmd->FileName).completeBaseName()
                   + QStringLiteral(".kmdCrt");
        // A cancelled choice changes neither the name nor the changed state.
        if (!FileSysDlg().SaveFileDialog(s_SaveCrtFile, CldCrtFilter(), QStringLiteral("*.kmdCrt"), name, this))
            return false;
    }
    if (!ConvertLayer::SaveRows(name, Rows())) {
        ErrorMessage(s_CannotOpen, name, 0);
        return false;
    }
    // Taken over only after the write succeeded, so a failed save keeps the old name and the table
    // still counts as changed.
    CrtFileName = name;
    ConvertLayerListChanged = false;
    ShowFileName();
    return true;
}

// True means the caller may go on: nothing changed, the table is empty, the answer was No, or the
// save worked. Cancel gives false, and so does a Yes whose save was refused, cancelled or failed.
bool TConvertLayerDlg::AskToSave() {
    if (!ConvertLayerListChanged || ListB->rowCount() == 0)
        return true;
    const int answer = AskYesNoCancel(s_CrtFile + QLatin1Char(' ') + s_FileModified, CrtFileName, 0);
    if (answer == Platform::IDCANCEL)
        return false;
    if (answer == Platform::IDYES)
        return SaveTable(false);
    return true;
}

// Starts with no file name and an unmodified table, but leaves the rows alone; Command has emptied
// them before.
void TConvertLayerDlg::FormShow() {
    ConvertLayerListChanged = false;
    CrtFileName.clear();
    ShowFileName();
    if (ListB->rowCount() > 0)
        ListB->selectRow(0);
    UpdateButtons();
}

void TConvertLayerDlg::done(int result) {
    // Returning without the base call keeps the dialog open. Only OK asks; Cancel closes and drops
    // the changes, and answering No still lets the unsaved rows be converted.
    if (result == Platform::IDOK && !AskToSave())
        return;
    TOForm::done(result);
}

void TConvertLayerDlg::Command() {
    // The dialog object outlives each showing, so the rows of the last one must be cleared; for
    // the same reason Rows can still be read after it has closed.
    SetRows({});
    if (ShowModal() == Platform::IDOK)
        ConvertLayer::ConvertLayers(Rows(), 1, 10);
}

// Made on the first call, with the window active then as its parent; later calls give the same
// object.
TConvertLayerDlg& ConvertLayerDlg() {
    static TConvertLayerDlg* d = new TConvertLayerDlg(QApplication::activeWindow());
    return *d;
}

// Connects two ways in: the hook shows the dialog, while the named routine converts straight from
// its arguments. Missing ones become an empty name, 1 and 10, the same two numbers the dialog
// passes.
void InstallConvertLayerDlg() {
    ConvertLayer::DialogHook = [] { ConvertLayerDlg().Command(); };
    FeatureMenus::Routines()[QStringLiteral("TConvertLayerDlg.Command")] = [](const QVariantList& args) {
        ConvertLayer::Command(args.value(0).toString(), args.value(1, 1).toUInt(), args.value(2, 10).toInt());
    };
}

// Takes back both registrations, so neither the hook nor the routine leads here any more; a dialog
// already made is not deleted.
void UninstallConvertLayerDlg() {
    ConvertLayer::DialogHook = nullptr;
    FeatureMenus::Routines().erase(QStringLiteral("TConvertLayerDlg.Command"));
}
