// BackgroundMapOptionsDlg.cpp — the background-map manager window.
#include "background/ui/BackgroundMapOptionsDlg.h"

#include <exception>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/ui/BackgroundMapAdjustDlg.h"
#include "background/ui/BackgroundMapGeorefDlg.h"
#include "background/ui/BackgroundMapInfoDlg.h"
#include "document/ui/EkmdInfoDlg.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/Boxes.h"
#include "forms/DpiSys.h"
#include "forms/FolderDialog.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"
#include "shell/FormSaver.h"
#include "shell/NonModalForms.h"
#include "window/ViewCommands.h"

namespace BgManager = BackgroundMapManager;

namespace {

constexpr int ManagerHelpContext = 1300;
constexpr int RelinkHelpContext = 1332;
// Drawn behind unselected online rows only; a selected row keeps the highlight colour of the
// palette.
const QColor OnlineRowColor(166, 202, 240);   // sky blue

// Check cells as boxes, "-" as text, the information column as a small sign.
class TManagerCellDelegate : public QStyledItemDelegate {
public:
    // The dialog is the parent, so Qt destroys the delegate together with the window whose Manager
    // it reads.
    explicit TManagerCellDelegate(TBackgroundMapOptionsDlg* dlg) : QStyledItemDelegate(dlg), Dlg(dlg) {}

    // Draws from Dlg->Manager.Cells and the record list of CurrentKmd, not from the text of the
    // grid items. A change of Cells is therefore visible after a repaint of the viewport, even
    // before FillGrid has copied it into the items. Rows count from 0 here, while the dialog's own
    // methods count from 1.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int col = index.column();
        const int row = index.row();
        // Manager changes its Cells before FillGrid adapts the row count of the grid, so a repaint
        // in between can ask for a row that Cells no longer has.
        if (row < 0 || row >= int(Dlg->Manager.Cells.size())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const BgManager::TRow& cells = Dlg->Manager.Cells[size_t(row)];
        const bool selected = option.state & QStyle::State_Selected;
        const TKmd* kmd = CurrentKmd;
        // InRange is asked before Strings because the grid can still show rows of a list that has
        // since become shorter or belongs to another document.
        const bool online = kmd && kmd->Bm && kmd->Bm->BackgroundMapList.InRange(row)
                         && BgManager::IsOnline(kmd->Bm->BackgroundMapList.Strings(row));
        // Pen, brush, font and antialiasing are changed below; restore at the end keeps them from
        // leaking into the cells painted next.
        painter->save();
        painter->fillRect(option.rect, selected ? option.palette.highlight()
                                                : (online ? QBrush(OnlineRowColor) : option.palette.base()));
        const QColor text = selected ? option.palette.highlightedText().color() : option.palette.text().color();
        painter->setPen(text);
        const bool check = col == BgManager::colVisible || col == BgManager::colFavourite || col == BgManager::colTransparent || col == BgManager::colBlockOut;
        QString value = cells[size_t(col)];
        // The favourite tick is shown as "-" while the map is not visible. Only the local copy
        // changes: the cell keeps its value, and the tick reappears once the visible column is "1"
        // again.
        if (col == BgManager::colFavourite && cells[BgManager::colVisible] != u"1")
            value = QStringLiteral("-");
        if (check && value != u"-") {
            QStyleOptionButton box;
            // Leaves 2 pixels above and below but never exceeds 14: a cell 16 pixels high gives a
            // box of 12, and from 18 pixels on it stays at 14.
            const int side = std::min(option.rect.height() - 4, 14);
            box.rect = QRect(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
            box.state = QStyle::State_Enabled | (value == u"1" ? QStyle::State_On : QStyle::State_Off);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
        } else if (col == BgManager::colInfo) {
            // Encrypted maps get an orange "E", the others a blue "i". The same test in
            // ShowInformation decides which dialog a click on the sign opens.
            const bool encrypted = kmd && kmd->Bm && kmd->Bm->BackgroundMapList.InRange(row)
                                && BackgroundMapOptions::IsEkmdBackgroundMap(kmd->Bm->BackgroundMapList.Strings(row));
            const int side = std::min(option.rect.height() - 4, 13);
            const QRect r(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setBrush(encrypted ? QColor(200, 120, 0) : QColor(40, 90, 200));
            painter->setPen(Qt::NoPen);
            painter->drawEllipse(r);
            painter->setPen(Qt::white);
            QFont f = painter->font();
            f.setBold(true);
            // A side of 13 gives a 10 pixel letter. The lower limit of 8 also keeps the size
            // positive in very low rows, as QFont requires.
            f.setPixelSize(std::max(8, side - 3));
            painter->setFont(f);
            painter->drawText(r, Qt::AlignCenter, encrypted ? QStringLiteral("E") : QStringLiteral("i"));
        } else {
            const Qt::Alignment align = col == BgManager::colFileName || col == BgManager::colSpot ? Qt::AlignLeft | Qt::AlignVCenter
                                                                            : Qt::AlignCenter;
            // Eliding in the middle keeps both the start of a path and the file name at its end
            // readable. The width is reduced by 6 for the margins of 3 pixels on either side.
            painter->drawText(option.rect.adjusted(3, 0, -3, 0), int(align),
                              option.fontMetrics.elidedText(value, Qt::ElideMiddle, option.rect.width() - 6));
        }
        painter->restore();
    }

private:
    TBackgroundMapOptionsDlg* Dlg;
};

// Presses, releases and drags of the grid, with the cell under the mouse.
class TManagerGridInput : public QObject {
public:
    // Installed on the viewport of the grid, so the mouse positions are already in the coordinates
    // that indexAt expects.
    explicit TManagerGridInput(TBackgroundMapOptionsDlg* dlg) : QObject(dlg), Dlg(dlg) {}

    // Turns a press and a release into either a click on a cell or a move of a row. The action
    // happens on release; the press merely remembers where a drag could start. Rows become 1-based
    // here, with 0 for a place outside the rows, to match CellClicked and Drop.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = Dlg->ListB->indexAt(mouse->position().toPoint());
        const int row = index.isValid() ? index.row() + 1 : 0;
        const int col = index.isValid() ? index.column() : -1;
        if (event->type() == QEvent::MouseButtonPress) {
            // Another cell may not be chosen while the dim value is wrong.
            if (!Dlg->IsDimEditValid())
                return true;
            // A drag can start in the file name column with the left button only, so sliding off a
            // check cell never reorders the list.
            DragRow = mouse->button() == Qt::LeftButton && row > 0 && col == BgManager::colFileName ? row : -1;
            return QObject::eventFilter(watched, event);
        }
        // The start row is taken over and reset before any return below, so a release outside the
        // rows or with another button also ends the drag.
        const int from = DragRow;
        DragRow = -1;
        if (mouse->button() != Qt::LeftButton || row <= 0)
            return QObject::eventFilter(watched, event);
        // Pressing the name in row 2 and releasing in row 5 calls Drop(2, 5). The editor is closed
        // first, because its ActRow could name a different map after the move. The release is
        // consumed and does not count as a click as well.
        if (from > 0 && row != from) {
            Dlg->HideEdit();
            Dlg->Drop(from, row);
            return true;
        }
        // Also reached when press and release were in different rows but the press was not on a
        // file name; the row under the release counts.
        Dlg->CellClicked(row, col);
        return QObject::eventFilter(watched, event);
    }

private:
    TBackgroundMapOptionsDlg* Dlg;
    // 1-based row of a press on a file name, or -1 when no drag is under way.
    int DragRow = -1;
};

// Brings a folder into one form, so that typed, browsed and listed folders compare alike: "
// D:\maps " becomes "D:/maps/". An empty text becomes "/", which TRelinkDirectoriesDlg::done
// relies on to recognise a missing entry.
QString RelinkWithSlash(QString folder) {
    folder = folder.trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}


}

// ---- The manager window ----------------------------------------------------------

TBackgroundMapOptionsDlg::TBackgroundMapOptionsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("BackgroundMapOptionsDlg"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    HelpContext = ManagerHelpContext;
    ListB = new QTableWidget(this);
    ListB->setObjectName(QStringLiteral("ListB"));
    ListB->setColumnCount(BgManager::ColCount);
    ListB->verticalHeader()->hide();
    ListB->verticalHeader()->setDefaultSectionSize(20);
    // The items are never edited by the grid itself; dim and spot colour are edited in DimPanel
    // and SepColorPanel, which ShowEdit lays over the cell.
    ListB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListB->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListB->setSelectionMode(QAbstractItemView::SingleSelection);
    ListB->setShowGrid(true);
    ListB->setWordWrap(false);
    // The user cannot drag the column borders; SetColumnWidths alone sets the widths, which lets
    // the file name take what is left.
    ListB->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListB->horizontalHeader()->setHighlightSections(false);
    ListB->setItemDelegate(new TManagerCellDelegate(this));
    auto* input = new TManagerGridInput(this);
    // Mouse events of an item view arrive at its viewport, so a filter on ListB itself would not
    // see them.
    ListB->viewport()->installEventFilter(input);

    // As a child of the viewport the panel uses the same coordinates as visualRect, and ShowEdit
    // can place it without conversion.
    DimPanel = new QFrame(ListB->viewport());
    DimPanel->setObjectName(QStringLiteral("DimPanel"));
    DimE = new QLineEdit(DimPanel);
    DimE->setObjectName(QStringLiteral("DimE"));
    DimB = new TIntUpDown(DimPanel);
    DimB->setObjectName(QStringLiteral("DimB"));
    DimB->SetAssociate(DimE);
    DimB->SetMin(0);
    DimB->SetMax(100);
    DimB->Increment = 10;
    // The arrows write their value to the map at once through DimBClick, whereas typed text waits
    // for Return, for a click on another cell or for closing.
    DimB->OnClick = [this](TCustomUpDown*, TUDBtnType) { DimBClick(); };
    auto* dimRow = new QHBoxLayout(DimPanel);
    dimRow->setContentsMargins(0, 0, 0, 0);
    dimRow->setSpacing(0);
    dimRow->addWidget(DimE, 1);
    dimRow->addWidget(DimB);
    DimPanel->hide();
    // With a wrong value the editor stays open with its text, because SaveEdit would hide it.
    connect(DimE, &QLineEdit::returnPressed, this, [this] {
        if (IsDimEditValid())
            SaveEdit();
    });

    SepColorPanel = new QFrame(ListB->viewport());
    SepColorPanel->setObjectName(QStringLiteral("SepColorPanel"));
    SepColorB = new QComboBox(SepColorPanel);
    SepColorB->setObjectName(QStringLiteral("SepColorB"));
    SepColorB->setMaxVisibleItems(20);
    (new QHBoxLayout(SepColorPanel))->addWidget(SepColorB);
    SepColorPanel->layout()->setContentsMargins(0, 0, 0, 0);
    SepColorPanel->hide();
    // activated is sent when the user picks an entry, not when code calls setCurrentIndex.
    // ShowEdit can therefore fill and preset the box without triggering a save.
    connect(SepColorB, &QComboBox::activated, this, [this](int) { SaveEdit(); });

    UpBtn = new QToolButton(this);
    UpBtn->setArrowType(Qt::UpArrow);
    DownBtn = new QToolButton(this);
    DownBtn->setArrowType(Qt::DownArrow);
    OpenBtn = new QPushButton(this);
    RelinkBtn = new QPushButton(this);
    RemoveAllBtn = new QPushButton(this);
    RemoveBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    // Return belongs to the in-grid editors, not to a button of the window.
    for (QPushButton* b : {OpenBtn, RelinkBtn, RemoveAllBtn, RemoveBtn, CloseBtn, HelpBtn}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(UpBtn, &QToolButton::clicked, this, [this] { UpBtnClick(); });
    connect(DownBtn, &QToolButton::clicked, this, [this] { DownBtnClick(); });
    connect(OpenBtn, &QPushButton::clicked, this, [this] { OpenBtnClick(); });
    connect(RelinkBtn, &QPushButton::clicked, this, [this] { RelinkBtnClick(); });
    connect(RemoveAllBtn, &QPushButton::clicked, this, [this] { RemoveAllBtnClick(); });
    connect(RemoveBtn, &QPushButton::clicked, this, [this] { RemoveBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });

    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(UpBtn);
    arrows->addWidget(DownBtn);
    arrows->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(ListB, 1);
    top->addLayout(arrows);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OpenBtn);
    buttons->addWidget(RelinkBtn);
    buttons->addStretch();
    buttons->addWidget(RemoveAllBtn);
    buttons->addWidget(RemoveBtn);
    buttons->addSpacing(12);
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);
    resize(720, 320);

    FormLoader1.OnLoadStrings = [this](TFormLoader* s) { FormLoader1LoadStrings(s); };
    UpdateStartupProgress();
    SetFormLoader(&FormLoader1);
}

void TBackgroundMapOptionsDlg::FormLoader1LoadStrings(TFormLoader*) {
    setWindowTitle(s_BackgroundMapManageDialog);
    UpBtn->setToolTip(s_MoveUp);
    DownBtn->setToolTip(s_MoveDn);
    OpenBtn->setText(s_FileOpen + QStringLiteral("..."));
    RelinkBtn->setText(s_Relink + QStringLiteral("..."));
    RemoveAllBtn->setText(s_RemoveAll);
    RemoveBtn->setText(s_Remove);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
    // Both arrays are indexed by column number, so their order must follow the col constants of
    // BgManager.
    const QString headers[BgManager::ColCount] = {s_VisibleShort, s_VisibleFavoritesShort, s_DimShort, s_TransparentShort,
                                       s_AssignToSpotShort, s_BlockOutColShort, s_FileName, QStringLiteral("I")};
    const QString hints[BgManager::ColCount] = {s_Visible, s_VisibleInFavoritesMode, s_Dim, s_Transparent,
                                     s_AssignToSpot, s_BlockOutCol, QString(), s_BackgroundMapInfo};
    for (int c = 0; c < BgManager::ColCount; ++c) {
        auto* item = new QTableWidgetItem(headers[c]);
        item->setToolTip(hints[c]);
        // The grid takes ownership and deletes the former header item, so the strings can be
        // loaded again after a change of language. FillGrid reuses these tooltips as hints for
        // most cells.
        ListB->setHorizontalHeaderItem(c, item);
    }
}

// Gives the current document only if it has its background map data. The other methods may
// therefore use kmd->Bm without a check of its own once this is not null.
TKmd* TBackgroundMapOptionsDlg::Document() const { return CurrentKmd && CurrentKmd->Bm ? CurrentKmd : nullptr; }

// Gives the columns their widths scaled for the monitor, and the file name the rest of the
// viewport. It must run again whenever the width, the density or the presence of spot colours
// changes, as Reload, FormShow, event and resizeEvent do.
void TBackgroundMapOptionsDlg::SetColumnWidths() {
    auto px = [this](int p) { return TDpiAware::GetScaledPixelsByMonitor(p, this); };
    const TKmd* kmd = Document();
    const bool spot = kmd && kmd->SpotColorList.IsNotEmpty();
    // In column order; the 0 belongs to the file name, which the loop skips.
    const int widths[BgManager::ColCount] = {24, 24, 48, 24, 152, 24, 0, 16};
    for (int c = 0; c < BgManager::ColCount; ++c)
        if (c != BgManager::colFileName)
            ListB->setColumnWidth(c, px(widths[c]));
    ListB->setColumnHidden(BgManager::colSpot, !spot);
    // The fixed columns add up to 312, so 348 leaves 36 spare. A hidden spot column gives its 152
    // back: at scale 1, a viewport of 700 leaves 352 for the name with spot colours and 504
    // without.
    const int rest = ListB->viewport()->width() - px(348) + (spot ? 0 : px(152));
    ListB->setColumnWidth(BgManager::colFileName, std::max(px(60), rest));
}

// Copies Manager.Cells into the grid, reusing items that exist. It leaves selection, buttons and
// column widths to the caller, so callers that move or remove rows select again afterwards.
void TBackgroundMapOptionsDlg::FillGrid() {
    const int n = int(Manager.Cells.size());
    ListB->setRowCount(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < BgManager::ColCount; ++c) {
            QTableWidgetItem* item = ListB->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                ListB->setItem(r, c, item);
            }
            item->setText(Manager.Cells[size_t(r)][size_t(c)]);
            QString hint;
            const QString& value = Manager.Cells[size_t(r)][size_t(c)];
            switch (c) {
            // A "-" marks a cell that does not apply to this map, and the hint then says so
            // instead of naming the column.
            case BgManager::colSpot: hint = value == u"-" ? s_NotAvailableKmd : s_AssignToSpot; break;
            case BgManager::colBlockOut: hint = value == u"-" ? s_NotAvailableKmd : s_BlockOutCol; break;
            case BgManager::colFileName: hint = value; break;
            default: hint = ListB->horizontalHeaderItem(c) ? ListB->horizontalHeaderItem(c)->toolTip() : QString();
            }
            item->setToolTip(hint);
        }
    // Asked for explicitly because the delegate also depends on the document, for instance for
    // online rows, and that can change while all item texts stay equal.
    ListB->viewport()->update();
}

// Without a usable document the cells are emptied, so the grid shows no rows and UpdateButtons
// disables the buttons that need one.
void TBackgroundMapOptionsDlg::LoadData() {
    if (TKmd* kmd = Document())
        Manager.LoadData(*kmd);
    else
        Manager.Cells.clear();
    FillGrid();
}

// Refreshes an open window after the list was changed elsewhere. A hidden window is skipped, since
// FormShow loads the data anyway. An open editor is closed without saving, because its row may now
// be another map.
void TBackgroundMapOptionsDlg::Reload() {
    if (!isVisible())
        return;
    // Read before LoadData, as SelectedRow checks the grid's row against the present size of
    // Cells.
    const int row = SelectedRow();
    HideEdit();
    LoadData();
    SetColumnWidths();
    UpdateButtons();
    // Keeps the selection near its old place: row 5 becomes 3 in a list of three, and 0 for no
    // selection becomes 1. The test for empty is needed because std::clamp requires a lower limit
    // not above the upper one.
    if (!Manager.Cells.empty())
        SelectRow(std::clamp(row, 1, int(Manager.Cells.size())));
}

void TBackgroundMapOptionsDlg::UpdateButtons() {
    const bool any = !Manager.Cells.empty();
    RemoveBtn->setEnabled(any);
    RemoveAllBtn->setEnabled(any);
    RelinkBtn->setEnabled(any);
    OpenBtn->setEnabled(Document() != nullptr);
}

// Returns a 1-based row, with 0 for none. The check against Cells also covers a grid that has not
// yet been refilled.
int TBackgroundMapOptionsDlg::SelectedRow() const {
    const int r = ListB->currentRow();
    return r >= 0 && r < int(Manager.Cells.size()) ? r + 1 : 0;
}

// Rows outside the list are ignored, so callers may pass 0 after the last map was removed.
void TBackgroundMapOptionsDlg::SelectRow(int row) {
    if (row >= 1 && row <= int(Manager.Cells.size()))
        ListB->setCurrentCell(row - 1, BgManager::colFileName);
}

// Works as a switch: it opens the window, or closes it when it is already visible. Closing goes
// through CloseBtnClick, so a wrong dim value keeps the window open here too.
void TBackgroundMapOptionsDlg::Command() {
    if (isVisible()) {
        CloseBtnClick();
        return;
    }
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1400, 900);
    setMinimumSize(TDpiAware::GetScaledPixelsByMonitor(300, this), TDpiAware::GetScaledPixelsByMonitor(300, this));
    setMaximumWidth(int(screen.width() * 0.95));
    // Centred at its own size: fitting it to its contents would squeeze the
    // grid to its minimum and hide the file names behind a scroll bar.
    if (QWidget* main = QApplication::activeWindow(); !PlacedOnce && main && main != this)
        move(main->frameGeometry().center() - rect().center());
    PlacedOnce = true;
    // Runs after the centring, so whatever position it sets takes precedence over the centred one.
    RegistryZelk::LoadDialogSettingsFromRegistry(this, QStringLiteral("BackgroundMapOptions"));
    show();
    raise();
    activateWindow();
}

// LoadData must come first, since the row limits and SelectRow go by Cells. The row remembered by
// closeEvent is selected again, or row 1 if the list has since become too short for it.
void TBackgroundMapOptionsDlg::FormShow() {
    LoadData();
    HideEdit();
    if (!Manager.Cells.empty()) {
        int row = Manager.LastSelectedListRow;
        if (row < 1 || row > int(Manager.Cells.size()))
            row = 1;
        SelectRow(row);
    }
    HelpBtn->setFocus();
    UpdateButtons();
    SetColumnWidths();
}

bool TBackgroundMapOptionsDlg::event(QEvent* e) {
    // Another screen may have another density: the widths follow.
    if (e->type() == QEvent::ScreenChangeInternal && isVisible())
        SetColumnWidths();
    return TOForm::event(e);
}

// The editors are closed because their place was computed once from the cell and would not follow
// the new widths. A typed value not yet saved is dropped.
void TBackgroundMapOptionsDlg::resizeEvent(QResizeEvent* event) {
    TOForm::resizeEvent(event);
    SetColumnWidths();
    HideEdit();
}

// Remembers the row, saves a valid dim value and stores the dialog settings. An exception is
// reported but does not stop the window from closing, since the base method is called after the
// catch.
void TBackgroundMapOptionsDlg::closeEvent(QCloseEvent* event) {
    try {
        // Taken before SaveEdit, which selects the edited row and refills the grid.
        Manager.LastSelectedListRow = SelectedRow();
        if (Manager.ActEditCol == BgManager::colDim && IsDimEditValid())
            SaveEdit();
        HideEdit();
        RegistryZelk::SaveDialogSettingsInRegistry(this, QStringLiteral("BackgroundMapOptions"));
        RedrawScreen();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormClose"), ExceptionText(e));
    }
    TOForm::closeEvent(event);
}

// Refuses to accept the dialog while the dim text is wrong; a rejection passes without the check.
void TBackgroundMapOptionsDlg::done(int result) {
    if (result == QDialog::Accepted && !IsDimEditValid())
        return;
    TOForm::done(result);
}

// The check has to come before close(), because closeEvent does not refuse a wrong dim value but
// closes without saving it.
void TBackgroundMapOptionsDlg::CloseBtnClick() {
    if (Manager.ActEditCol == BgManager::colDim && !IsDimEditValid())
        return;
    close();
}

// Closes both editors without saving. An ActEditCol of -1 means that no cell is being edited, so
// callers that want to keep the value must call SaveEdit or SavePendingEdit first.
void TBackgroundMapOptionsDlg::HideEdit() {
    DimPanel->hide();
    SepColorPanel->hide();
    Manager.ActEditCol = -1;
}

// Also true when no dim editor is open, so it can be asked at any time. It is not a silent query:
// a wrong text is passed to CheckIntUpDownText on every call.
bool TBackgroundMapOptionsDlg::IsDimEditValid() {
    if (Manager.ActEditCol != BgManager::colDim || !DimPanel->isVisible())
        return true;
    if (BgManager::IsDimTextValid(DimE->text()))
        return true;
    CheckIntUpDownText(DimB, s_Dim, QString());
    return false;
}

// Common end of changes to the list. Hide is cleared before the status bar and the screen are
// refreshed, so both work with the new state.
void TBackgroundMapOptionsDlg::Changed() {
    if (TKmd* kmd = Document())
        kmd->Bm->Hide = false;
    ShowHideStatusOnStatusBar();
    RedrawScreen();
}

// Hands the contents of both editors to Manager, whichever is open. HideEdit must follow
// Manager.SaveEdit, because it resets ActEditCol, which tells what is being edited.
void TBackgroundMapOptionsDlg::SaveEdit() {
    TKmd* kmd = Document();
    if (!kmd)
        return;
    // Kept in a local variable so that the edited row can be selected again whatever the calls
    // below do to ActRow.
    const int row = Manager.ActRow;
    int dim = 0;
    TryTextToInt(DimE->text().trimmed(), dim);
    // Entry 0 of the box is the text for "no spot colour", which is stored as an empty name; an
    // index of -1 gives the same.
    const QString spot = SepColorB->currentIndex() > 0 ? SepColorB->currentText() : QString();
    Manager.SaveEdit(*kmd, dim, spot);
    FillGrid();
    HideEdit();
    SelectRow(row);
}

// To be called before an action that changes rows or leaves the cell. It returns false only for a
// wrong dim text, and the caller must then give up, so that the user can correct the value.
bool TBackgroundMapOptionsDlg::SavePendingEdit() {
    if (!IsDimEditValid())
        return false;
    if (Manager.ActEditCol == BgManager::colDim || Manager.ActEditCol == BgManager::colSpot)
        SaveEdit();
    return true;
}

// Lays the editor for dim or spot colour over the cell; any column other than dim is treated as
// spot colour. Since it overwrites ActEditCol and ActRow, a pending edit must be saved before, as
// CellClicked does.
void TBackgroundMapOptionsDlg::ShowEdit(int row, int col) {
    TKmd* kmd = Document();
    if (!kmd || row < 1 || row > int(Manager.Cells.size()))
        return;
    const BgManager::TRow& cells = Manager.Cells[size_t(row - 1)];
    const QRect cell = ListB->visualRect(ListB->model()->index(row - 1, col));
    const int inset = TDpiAware::GetScaledPixelsByMonitor(1, this);
    if (col == BgManager::colDim) {
        // A "-" means that the map has no dim value to edit; a previously open editor is closed
        // all the same.
        if (cells[BgManager::colDim] == u"-") {
            HideEdit();
            return;
        }
        SepColorPanel->hide();
        DimPanel->setGeometry(cell.adjusted(inset, inset, -inset, -inset).adjusted(0, 0, 0, 0));
        DimPanel->setMinimumWidth(cell.width());
        // The start value comes from field d of the record, with 0 if it is absent, and not from
        // the text of the cell.
        DimB->SetPosition(GetIntField(kmd->Bm->BackgroundMapList.Strings(row - 1), QLatin1Char('d'), 0));
        Manager.ActEditCol = BgManager::colDim;
        Manager.ActRow = row;
        DimPanel->show();
        DimE->setFocus();
        DimE->selectAll();
        return;
    }
    if (cells[BgManager::colSpot] == u"-") {
        HideEdit();
        return;
    }
    DimPanel->hide();
    // Filled anew for each cell, since the spot colours belong to the document and may have
    // changed.
    SepColorB->clear();
    SepColorB->addItem(s_NoSpotColor);
    // Colour i of the document ends up at index i + 1, behind the entry for no colour.
    for (int i = 0; i < kmd->SpotColorList.Count(); ++i)
        SepColorB->addItem(GetFirstField(kmd->SpotColorList.Strings(i)));
    const int at = SepColorB->findText(cells[BgManager::colSpot]);
    // A colour that is no longer in the document is not found, at is -1, and the box shows the
    // entry for no colour.
    SepColorB->setCurrentIndex(cells[BgManager::colSpot].isEmpty() || at < 0 ? 0 : at);
    SepColorPanel->setGeometry(cell.adjusted(inset, inset, -inset, -inset));
    Manager.ActEditCol = BgManager::colSpot;
    Manager.ActRow = row;
    SepColorPanel->show();
    SepColorB->setFocus();
}

// Central reaction to a click, with a 1-based row: ticks are switched at once, dim and spot colour
// open an editor, and the information column opens a dialog. The file name has no action beyond
// the selection made by the grid.
void TBackgroundMapOptionsDlg::CellClicked(int row, int col) {
    TKmd* kmd = Document();
    if (!kmd || row < 1 || row > int(Manager.Cells.size()) || col < 0)
        return;
    // Going to another cell saves the open editor first, while ActEditCol and ActRow still
    // describe it. Clicking the cell that is being edited skips this. A wrong dim text ends the
    // click here and leaves the editor as it is.
    if (Manager.ActEditCol >= 0 && !(Manager.ActRow == row && Manager.ActEditCol == col)) {
        if (!SavePendingEdit())
            return;
    }
    Manager.ActEditCol = col;
    Manager.ActRow = row;
    switch (col) {
    case BgManager::colVisible:
    case BgManager::colFavourite:
    case BgManager::colTransparent:
    case BgManager::colBlockOut: {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The result tells whether the tick really switched; otherwise nothing is saved and the
        // screen is not redrawn.
        const bool changed = Manager.UpdateTick(*kmd, row, col);
        QGuiApplication::restoreOverrideCursor();
        FillGrid();
        if (changed) {
            Manager.ActEditCol = col;
            Manager.ActRow = row;
            // Manager.SaveEdit expects a dim value and a spot colour as well. They are read from
            // the record itself, because the editors may still hold the values of another row.
            int dim = GetIntField(kmd->Bm->BackgroundMapList.Strings(row - 1), QLatin1Char('d'), 0);
            Manager.SaveEdit(*kmd, dim, GetStrField(kmd->Bm->BackgroundMapList.Strings(row - 1), QLatin1Char('p')));
            FillGrid();
            Changed();
        } else {
            Manager.ActEditCol = -1;
        }
        SelectRow(row);
        break;
    }
    case BgManager::colDim:
    case BgManager::colSpot: ShowEdit(row, col); break;
    case BgManager::colInfo:
        Manager.ActEditCol = -1;
        ShowInformation(row);
        break;
    default: Manager.ActEditCol = -1; break;
    }
}

// Chooses the dialog by the kind of record: encrypted map, map file, or else raster and online
// map. Map files have to be opened to be described, while a raster is described from its record
// alone.
void TBackgroundMapOptionsDlg::ShowInformation(int row) {
    TKmd* kmd = Document();
    if (!kmd || !kmd->Bm->BackgroundMapList.InRange(row - 1))
        return;
    try {
        // A local copy, so that the full path entered further below does not get into the list of
        // the document.
        QString record = kmd->Bm->BackgroundMapList.Strings(row - 1);
        const QString full = BgManager::FullName(*kmd, record);
        // An encrypted map shows its owner's settings: from the loaded map,
        // else opened for the dialog (which asks its password).
        if (BackgroundMapOptions::IsEkmdBackgroundMap(record)) {
            const QString key = BackgroundMapOptions::RasterKey(full);
            // A map that is already loaded is shown directly, which avoids asking for its password
            // again. It belongs to the list of open documents and must not be released here.
            for (const TOpenDocument& d : OpenDocumentList())
                if (d.Name == key && d.Kmd) {
                    EkmdInfoDlg().Command(d.Kmd);
                    return;
                }
            if (!QFileInfo(full).isFile()) {
                ErrorMessage(s_FileNotFound, full, 0);
                return;
            }
            // This map was opened just for the dialog, so it is released after Command has
            // returned, not before.
            TKmd* bg = nullptr;
            // If opening fails or is cancelled, the method ends without a message of its own.
            if (!OpenKmd(key, key, true, false, bg, false) || !bg)
                return;
            EkmdInfoDlg().Command(bg);
            ReleaseMap(bg);
            return;
        }
        if (BackgroundMapOptions::IsKmdBackgroundMap(record)) {
            if (!QFileInfo(full).isFile()) {
                ErrorMessage(s_FileNotFound, full, 0);
                return;
            }
            TKmd* bg = nullptr;
            const QString key = BackgroundMapOptions::RasterKey(full);
            if (!OpenKmd(key, key, true, false, bg, false) || !bg)
                return;
            BackgroundMapInfoDlg().Command(bg);
            ReleaseMap(bg);
            return;
        }
        // Replaces the stored name, which FullName had to resolve, by the full path, so the dialog
        // can find the file without knowing the document.
        SetFirstField(record, full);
        // A scale of 0 stands for a document without scale data.
        RasterBackgroundMapInfoDlg().Command(record, kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ListBMouseUp"), ExceptionText(e));
    }
}

// Applies each arrow click immediately to record, cell and screen while the editor stays open.
// From 30, one step up writes 40 into field d and "40" into the cell. The row is that of the
// editor, ActRow, not the selection.
void TBackgroundMapOptionsDlg::DimBClick() {
    TKmd* kmd = Document();
    if (!kmd || Manager.ActEditCol != BgManager::colDim || !kmd->Bm->BackgroundMapList.InRange(Manager.ActRow - 1))
        return;
    try {
        const int value = DimB->Position();
        TNumStringList& list = kmd->Bm->BackgroundMapList;
        QString record = list.Strings(Manager.ActRow - 1);
        SetIntField(record, QLatin1Char('d'), value);
        // record is a copy, so it has to be put back into the list before WriteList runs.
        list.SetStrings(Manager.ActRow - 1, record);
        BgManager::WriteList(*kmd);
        // Just this cell is updated and repainted; SaveEdit would hide the editor between two
        // clicks.
        Manager.Cells[size_t(Manager.ActRow - 1)][BgManager::colDim] = QString::number(value);
        ListB->viewport()->update();
        Changed();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.DimBClick"), ExceptionText(e));
    }
}

void TBackgroundMapOptionsDlg::UpBtnClick() {
    TKmd* kmd = Document();
    const int row = SelectedRow();
    // The pending edit is saved last in this test, so nothing is saved when the row cannot move
    // anyway.
    if (!kmd || row <= 1 || !SavePendingEdit())
        return;
    // Manager returns the new row of the map, and the selection follows it, so repeated clicks
    // carry the same map further up.
    const int moved = Manager.MoveUp(*kmd, row);
    FillGrid();
    SelectRow(moved);
    Changed();
}

void TBackgroundMapOptionsDlg::DownBtnClick() {
    TKmd* kmd = Document();
    const int row = SelectedRow();
    if (!kmd || row < 1 || row >= int(Manager.Cells.size()) || !SavePendingEdit())
        return;
    const int moved = Manager.MoveDown(*kmd, row);
    FillGrid();
    SelectRow(moved);
    Changed();
}

// Moves a map by dragging, with 1-based rows. If Manager refuses the move, grid, selection and
// screen stay untouched.
bool TBackgroundMapOptionsDlg::Drop(int fromRow, int toRow) {
    TKmd* kmd = Document();
    if (!kmd || !Manager.MoveTo(*kmd, fromRow, toRow))
        return false;
    FillGrid();
    SelectRow(toRow);
    Changed();
    return true;
}

// Takes the selected map off the list after a confirmation. An open editor is closed without
// saving before the question is asked.
void TBackgroundMapOptionsDlg::RemoveBtnClick() {
    TKmd* kmd = Document();
    const int row = SelectedRow();
    if (!kmd || row < 1)
        return;
    HideEdit();
    if (AskOkCancel(s_RemoveFromList, Manager.Cells[size_t(row - 1)][BgManager::colFileName], 0) != Platform::IDOK)
        return;
    Manager.ActRow = row;
    Manager.Remove(*kmd, row);
    FillGrid();
    // The next map moves up into the selected row. After removing row 5 of 5 row 4 is selected;
    // after the only map the result is 0, which SelectRow ignores.
    SelectRow(std::min(row, int(Manager.Cells.size())));
    Changed();
    UpdateButtons();
}

void TBackgroundMapOptionsDlg::RemoveAllBtnClick() {
    TKmd* kmd = Document();
    // An empty list has no selected row, so this also prevents the question from appearing with
    // nothing to remove.
    if (!kmd || SelectedRow() < 1)
        return;
    HideEdit();
    if (AskOkCancel(s_RemoveAllBackgroundMapsFromList, QString(), 0) != Platform::IDOK)
        return;
    Manager.RemoveAll(*kmd);
    FillGrid();
    Changed();
    UpdateButtons();
}

// Replaces one folder by another in the records. The pending edit is saved first, as the grid is
// refilled afterwards from Manager.
void TBackgroundMapOptionsDlg::RelinkBtnClick() {
    TKmd* kmd = Document();
    if (!kmd || !SavePendingEdit())
        return;
    HideEdit();
    const QStringList folders = Manager.RelinkFolders(*kmd);
    if (folders.isEmpty()) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptionsDlg.UpdateBtnClick"), QStringLiteral("\r\nNo items found!"));
        return;
    }
    // Filled by Command only when the dialog is accepted.
    QString oldFolder, newFolder;
    if (!MessageDialogs::Instance<TRelinkDirectoriesDlg>().Command(folders, oldFolder, newFolder))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Manager.Relink(*kmd, oldFolder, newFolder);
    QGuiApplication::restoreOverrideCursor();
    FillGrid();
    Changed();
}

void TBackgroundMapOptionsDlg::OpenBtnClick() {
    if (!Document() || !SavePendingEdit())
        return;
    HideEdit();
    // Holding Shift while clicking opens the map without making it visible.
    const bool visible = !(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    BackgroundMapOptions::OpenBackgroundMap(visible);
    // Reload restores the earlier selection; the call after it deliberately replaces that by the
    // first row.
    Reload();
    SelectRow(1);
}

// ---- Relinking ---------------------------------------------------------------------

TRelinkDirectoriesDlg::TRelinkDirectoriesDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("RelinkDirectoriesDlg"));
    HelpContext = RelinkHelpContext;
    OldDirectoryL = new QLabel(this);
    OldDirectoryCB = new QComboBox(this);
    OldDirectoryCB->setObjectName(QStringLiteral("OldDirectoryCB"));
    OldDirectoryCB->setMinimumWidth(360);
    NewDirectoryL = new QLabel(this);
    NewDirectoryE = new QLineEdit(this);
    NewDirectoryE->setObjectName(QStringLiteral("NewDirectoryE"));
    BrowseBtn = new QToolButton(this);
    BrowseBtn->setText(QStringLiteral("..."));
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    // OK leads to done(Accepted), where the new folder is checked, so pressing the button does not
    // necessarily close the dialog.
    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { done(QDialog::Accepted); });
    connect(BrowseBtn, &QToolButton::clicked, this, [this] {
        QString folder;
        if (FolderDialog::Choose(this, s_NewDirectory, OldDirectoryCB->currentText(), folder))
            NewDirectoryE->setText(RelinkWithSlash(folder));
    });
    auto* newRow = new QHBoxLayout;
    newRow->addWidget(NewDirectoryE, 1);
    newRow->addWidget(BrowseBtn);
    auto* all = new QVBoxLayout(this);
    all->addWidget(OldDirectoryL);
    all->addWidget(OldDirectoryCB);
    all->addWidget(NewDirectoryL);
    all->addLayout(newRow);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));
    FormLoader1.OnLoadStrings = [this](TFormLoader* s) { FormLoader1LoadStrings(s); };
    UpdateStartupProgress();
    SetFormLoader(&FormLoader1);
}

void TRelinkDirectoriesDlg::FormLoader1LoadStrings(TFormLoader*) {
    setWindowTitle(s_RelinkDirectories);
    OldDirectoryL->setText(s_OldDirectory + QLatin1Char(':'));
    NewDirectoryL->setText(s_NewDirectory + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// The dialog object is reused, so the folder of the previous use is cleared. The old folders are
// not touched, since Command fills them before showing the dialog.
void TRelinkDirectoriesDlg::FormShow() {
    NewDirectoryE->clear();
    BrowseBtn->setFocus();
}

// Checks the new folder when the dialog is accepted. Returning without the base method keeps the
// dialog open for a correction, with the focus in the field.
void TRelinkDirectoriesDlg::done(int result) {
    if (result == QDialog::Accepted) {
        sOldDirectory = RelinkWithSlash(OldDirectoryCB->currentText());
        sNewDirectory = RelinkWithSlash(NewDirectoryE->text());
        // An empty field has become "/", of length 1, and is refused by the first test; without it
        // the root folder would pass as an existing directory.
        if (sNewDirectory.size() <= 1 || !QFileInfo(sNewDirectory).isDir()) {
            ErrorMessage(QStringLiteral("RelinkDirectoriesDlg.Command\r\n")
                             + FillSemicolonPlaceholders(QStringLiteral("Directory ';' does not exist!"),
                                                         NewDirectoryE->text().trimmed(), QString()),
                         QString(), RelinkHelpContext);
            NewDirectoryE->setFocus();
            return;
        }
    }
    TOForm::done(result);
}

// Shows the dialog for the given folders, sorted without regard to case. On cancel it returns
// false and leaves both results unchanged; on success both use forward slashes and end with one.
bool TRelinkDirectoriesDlg::Command(const QStringList& folders, QString& oldFolder, QString& newFolder) {
    OldDirectoryCB->clear();
    QStringList sorted = folders;
    sorted.sort(Qt::CaseInsensitive);
    OldDirectoryCB->addItems(sorted);
    OldDirectoryCB->setCurrentIndex(0);
    if (ShowModal() != QDialog::Accepted)
        return false;
    oldFolder = sOldDirectory;
    newFolder = sNewDirectory;
    return true;
}

// ---- Bulk export --------------------------------------------------------------------

TBackgroundMapBulkExportDlg::TBackgroundMapBulkExportDlg(QWidget* parent) : TOForm(parent) {
    setObjectName(QStringLiteral("BackgroundMapBulkExportDlg"));
    setWindowTitle(QStringLiteral("Bulk Export"));
    HelpContext = 1000;
    Memo = new QPlainTextEdit(this);
    ExportBtn = new QPushButton(s_Export, this);
    CloseBtn = new QPushButton(s_Close, this);
    HelpBtn = new QPushButton(s_Help, this);
    connect(CloseBtn, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    auto* all = new QVBoxLayout(this);
    all->addWidget(Memo, 1);
    all->addLayout(FormButtons::Row({ExportBtn, CloseBtn, HelpBtn}));
}

// Each showing starts with an empty text, even if the same dialog object is used again.
void TBackgroundMapBulkExportDlg::FormShow() { Memo->clear(); }

// ---- Installation ---------------------------------------------------------------------

TBackgroundMapOptionsDlg& BackgroundMapOptionsDlg() { return MessageDialogs::Instance<TBackgroundMapOptionsDlg>(); }

// Connects the manager window to the rest of the program through hooks. Apart from the menu
// command they ask for an existing window, so a query or a notification never creates one.
void InstallBackgroundMapManagerUi() {
    FeatureMenus::Routines()[QStringLiteral("TBackgroundMapOptionsDlg.Command")] = [](const QVariantList&) {
        BackgroundMapOptionsDlg().Command();
    };
    BackgroundMapManagerVisibleHook = [] {
        auto* dlg = MessageDialogs::Existing<TBackgroundMapOptionsDlg>();
        return dlg && dlg->isVisible();
    };
    NonModalForms::TSlot slot;
    // Gives nullptr as long as the window has not been created.
    slot.Find = [] { return static_cast<QWidget*>(MessageDialogs::Existing<TBackgroundMapOptionsDlg>()); };
    slot.HideEdit = [] {
        if (auto* dlg = MessageDialogs::Existing<TBackgroundMapOptionsDlg>())
            dlg->HideEdit();
    };
    slot.ForgetSelection = [] {
        if (auto* dlg = MessageDialogs::Existing<TBackgroundMapOptionsDlg>())
            dlg->ResetLastSelectedListRow();
    };
    NonModalForms::SetSlot(NonModalForms::TWindow::BackgroundMapOptions, std::move(slot));
    BackgroundMapOptions::THooks& h = BackgroundMapOptions::Hooks();
    // Reload returns at once when the window is hidden, but the status bar is refreshed in either
    // case.
    h.ListChanged = [] {
        if (auto* dlg = MessageDialogs::Existing<TBackgroundMapOptionsDlg>())
            dlg->Reload();
        ShowHideStatusOnStatusBar();
    };
    h.TemporaryFolder = [] { return Config::GetZelkTemporaryPath(); };
    BackgroundMapManager::RedrawHook = [] { RedrawScreen(); };
    InstallBackgroundMapGeorefDlg();
    InstallBackgroundMapAdjustDlg();
}

// Reverses InstallBackgroundMapManagerUi, so a hook added there needs its counterpart here. The
// menu routine is erased and the hooks are emptied, after which nothing set there leads to the
// window any more.
void UninstallBackgroundMapManagerUi() {
    FeatureMenus::Routines().erase(QStringLiteral("TBackgroundMapOptionsDlg.Command"));
    BackgroundMapManagerVisibleHook = nullptr;
    NonModalForms::SetSlot(NonModalForms::TWindow::BackgroundMapOptions, {});
    BackgroundMapOptions::Hooks().ListChanged = nullptr;
    BackgroundMapOptions::Hooks().TemporaryFolder = nullptr;
    BackgroundMapManager::RedrawHook = nullptr;
    UninstallBackgroundMapGeorefDlg();
    UninstallBackgroundMapAdjustDlg();
}
