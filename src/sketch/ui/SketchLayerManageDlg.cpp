// SketchLayerManageDlg.cpp — the stroke list of the current sketch layer, and
// the sketch commands of the menu and toolbar.
#include "sketch/ui/SketchLayerManageDlg.h"

#include <bit>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Selection.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/DpiSys.h"
#include "forms/MessageDoNotShowAgain.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "settings/Settings.h"
#include "shell/Commands.h"
#include "shell/NonModalForms.h"
#include "shell/Toolbar.h"
#include "sketch/SketchLayerSys.h"
#include "sketch/ui/SketchLayerOptionsDlg.h"
#include "symbols/SymbolSys.h"

namespace {

// Stays null until SketchLayerManageDlg() is first called. The hooks and the window slot read it
// through ExistingSketchLayerManageDlg(), so a change to a stroke never creates the window.
TSketchLayerManageDlg* ManagerInstance = nullptr;

// Null when no map is open, when there is no current Kmd or when it has no sketch layer. The
// pointer is borrowed: callers fetch it afresh in each method instead of keeping it, since the map
// may change between two events.
TSketchLayer* ManagedSketch() { return MapIsOpen && CurrentKmd ? CurrentKmd->SketchLayer.get() : nullptr; }

QString SketchDateText(int64_t stored)
{
    // The stored integer carries the bit pattern of a double, not a number of ticks, so it is
    // reinterpreted; a numeric cast would give a wholly different date.
    const QDateTime t = FileDateToDateTime(std::bit_cast<double>(stored));
    return QLocale().toString(t, QLocale::ShortFormat);
}

// Runs f and turns a std::exception into an error message naming the routine, so that it does not
// travel on through Qt's event dispatch. A return inside f leaves only f, and results handed out
// by reference keep their initial value after a failure. Guards nest: when an inner one has
// reported, the outer routine carries on.
template <class F>
void ManagerGuarded(const char* routine, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("SketchLayerManageDlg"), QString::fromLatin1(routine), ExceptionText(e));
    }
}

QPushButton* NavButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

// The visible strokes of the current layer as rows; a cell's text is made
// only when the view asks for it.
class TSketchFeatureModel : public QAbstractTableModel {
public:
    explicit TSketchFeatureModel(QObject* parent) : QAbstractTableModel(parent) {}
    // Eight entries, matching columnCount() and the range that SetHeaders() announces; they are
    // empty until the language strings are loaded.
    QStringList Headers = QStringList(8);
    int Layer = -1;
    // Maps a model row to the stroke's index in the layer's feature list. Indices are kept instead
    // of pointers, so Stroke() can check them against the list as it is now. They rise with the
    // rows, which GetRowByFeatureIndex() depends on.
    std::vector<int> Strokes;

    void Reload()
    {
        // The reset pair must enclose every change to Strokes. It also makes the view drop its
        // current row, so whoever reloads has to select a row again afterwards.
        beginResetModel();
        Strokes.clear();
        Layer = -1;
        TSketchLayer* s = ManagedSketch();
        const TSketchLayerRecord* layer = s ? s->CurrentLayer() : nullptr;
        if (layer) {
            Layer = s->GetCurrentLayerIndex();
            const TSketchFeatureList& list = *layer->SketchFeaturesList;
            const size_t visible = size_t(s->GetCurrentLayerVisibleFeaturesCount());
            Strokes.reserve(visible);
            // The scan stops as soon as the counted number of visible strokes is found. With five
            // strokes of which 0, 2 and 3 are visible, Strokes becomes {0, 2, 3} and stroke 4 is
            // not looked at.
            for (size_t j = 0; j < list.size() && Strokes.size() < visible; ++j)
                if (list[j].HasPointsAndIsVisible())
                    Strokes.push_back(int(j));
        }
        endResetModel();
    }
    // Gives the stroke behind a model row, counted from 0, or null when there is none. The pointer
    // goes into the layer's own list and should be used at once, not stored.
    const TSketchFeature* Stroke(int row) const
    {
        TSketchLayer* s = ManagedSketch();
        const TSketchLayerRecord* layer = s ? s->CurrentLayer() : nullptr;
        if (!layer || row < 0 || size_t(row) >= Strokes.size())
            return nullptr;
        const TSketchFeatureList& list = *layer->SketchFeaturesList;
        const size_t j = size_t(Strokes[size_t(row)]);
        // The list may have shrunk since the last Reload(), so an index that is now past its end
        // gives null and the cell is drawn empty.
        return j < list.size() ? &list[j] : nullptr;
    }
    QString Text(int row, int column) const
    {
        const TSketchFeature* f = Stroke(row);
        if (!f)
            return {};
        // Column 7 has a heading but no text and falls to the default. The number of column 2 is
        // reached through CellText() only, because data() gives the view no text for it.
        switch (column) {
        case 0: return QString::number(Layer);
        case 1: return QString::number(Strokes[size_t(row)]);
        case 2: return QString::number(f->color);
        // The width is held in hundredths: 150 is shown as 1.50.
        case 3: return QString::number(f->width / 100.0, 'f', 2);
        case 4: return SketchDateText(f->creationDate);
        case 5: return SketchDateText(f->modificationDate);
        case 6: return QString::number(f->nPoints);
        default: return {};
        }
    }
    // A table has no child rows, so a valid parent must report 0.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(Strokes.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 8; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // The colour cell shows its colour only.
        if (role == Qt::DisplayRole)
            return index.column() == 2 ? QVariant() : QVariant(Text(index.row(), index.column()));
        if (index.column() == 2 && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
            const TSketchFeature* f = Stroke(index.row());
            if (!f)
                return {};
            // Red is in the lowest byte and blue in the third: 0x003399 gives red 153, green 51,
            // blue 0.
            const QColor c(int(f->color & 0xFF), int((f->color >> 8) & 0xFF), int((f->color >> 16) & 0xFF));
            if (role == Qt::BackgroundRole)
                return QBrush(c);
            // Lightness is the mean of the strongest and weakest channel. For red 153, green 51,
            // blue 0 it is (153 + 0) / 2 = 76, below 128, so the foreground is white.
            return QBrush(c.lightness() < 128 ? Qt::white : Qt::black);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= Headers.size())
            return {};
        if (role == Qt::DisplayRole)
            return Headers[section];
        // The width column is the narrowest one, so its heading can also be read in full as a tool
        // tip.
        if (role == Qt::ToolTipRole && section == 3)
            return Headers[section];
        return {};
    }
    void SetHeaders(const QStringList& headers)
    {
        Headers = headers;
        // The view repaints its header on this signal only; assigning Headers alone would leave
        // the old texts on screen.
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, 7);
    }
};

// The colour cell is filled with the stroke's colour, selected or not.
class TSketchColorCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The standard delegate would lay the selection highlight over the cell, so the brush from
        // data() is painted directly. Without a brush, as when the row's stroke is gone, the
        // standard painting takes over.
        const QVariant fill = index.data(Qt::BackgroundRole);
        if (index.column() != 2 || !fill.canConvert<QBrush>()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->fillRect(option.rect, fill.value<QBrush>());
    }
};

TSketchLayerManageDlg::TSketchLayerManageDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SketchLayerManageDlg"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    auto* all = new QVBoxLayout(this);
    LayersListB = new THintGrid(this);
    LayersListB->setObjectName(QStringLiteral("LayersListB"));
    LayersListB->setColumnCount(2);
    // The layer list is never shown by this code, though LoadLayers() still fills it.
    LayersListB->hide();
    FeaturesPanel = new QFrame(this);
    auto* features = new QVBoxLayout(FeaturesPanel);
    features->setContentsMargins(0, 0, 0, 0);
    FeaturesListB = new QTableView(FeaturesPanel);
    FeaturesListB->setObjectName(QStringLiteral("FeaturesListB"));
    FeaturesModel = new TSketchFeatureModel(FeaturesListB);
    // setModel() gives the view a new selection model, so the connection to selectionModel()
    // further down has to come after this. The view owns neither model nor delegate by being given
    // them; both are freed as its children.
    FeaturesListB->setModel(FeaturesModel);
    FeaturesListB->setItemDelegateForColumn(2, new TSketchColorCellDelegate(FeaturesListB));
    FeaturesListB->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FeaturesListB->setWordWrap(false);
    FeaturesListB->setSelectionBehavior(QAbstractItemView::SelectRows);
    FeaturesListB->setSelectionMode(QAbstractItemView::SingleSelection);
    FeaturesListB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FeaturesListB->verticalHeader()->hide();
    FeaturesListB->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Layer number, stroke index and length are hidden, not left out, so the column numbers in the
    // model, the delegate and SetPixelByDpi() stay the same.
    for (int c : {0, 1, 7})
        FeaturesListB->setColumnHidden(c, true);
    features->addWidget(FeaturesListB);
    NavigatePanel = new QFrame(FeaturesPanel);
    auto* nav = new QHBoxLayout(NavigatePanel);
    nav->setContentsMargins(0, 0, 0, 0);
    FirstBtn = NavButton(NavigatePanel, "FirstBtn", QStringLiteral("|<"));
    PreviousBtn = NavButton(NavigatePanel, "PreviousBtn", QStringLiteral("<"));
    NextBtn = NavButton(NavigatePanel, "NextBtn", QStringLiteral(">"));
    LastBtn = NavButton(NavigatePanel, "LastBtn", QStringLiteral(">|"));
    NumberOfSketchFeaturesL = new QLabel(NavigatePanel);
    NumberOfSketchFeaturesL->setObjectName(QStringLiteral("NumberOfSketchFeaturesL"));
    for (QWidget* w : std::initializer_list<QWidget*>{FirstBtn, PreviousBtn, NextBtn, LastBtn, NumberOfSketchFeaturesL})
        nav->addWidget(w);
    nav->addStretch();
    DeleteBtn = NavButton(NavigatePanel, "DeleteBtn", QString());
    nav->addWidget(DeleteBtn);
    features->addWidget(NavigatePanel);
    auto* convert = new QHBoxLayout;
    ConvertToSymbolizedObjectBtn = NavButton(FeaturesPanel, "ConvertToSymbolizedObjectBtn", QString());
    SymbolTypeL = new QLabel(FeaturesPanel);
    SymbolTypeL->setObjectName(QStringLiteral("SymbolTypeL"));
    convert->addWidget(ConvertToSymbolizedObjectBtn);
    convert->addWidget(SymbolTypeL, 1);
    features->addLayout(convert);
    all->addWidget(FeaturesPanel, 1);
    ButtonPanel = new QFrame(this);
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->addStretch();
    CloseBtn = NavButton(ButtonPanel, "CloseBtn", QString());
    HelpBtn = NavButton(ButtonPanel, "HelpBtn", QString());
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    all->addWidget(ButtonPanel);

    // Two filters are needed: mouse presses and the wheel arrive at the viewport, while keys,
    // Enter and Leave arrive at the table itself.
    FeaturesListB->viewport()->installEventFilter(this);
    FeaturesListB->installEventFilter(this);
    QObject::connect(FeaturesListB->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [this](const QModelIndex& current, const QModelIndex&) {
                         // Model rows start at 0 and the dialog's rows at 1, with 0 for the
                         // header, hence the + 1.
                         if (current.isValid())
                             FeaturesListBSelectCell(current.row() + 1);
                     });
    // A click on the row that is already selected still zooms to its stroke.
    QObject::connect(FeaturesListB, &QTableView::pressed, this, [this](const QModelIndex& index) {
        const int row = index.row();
        // With a single stroke there is no other row to move to and come back from, so
        // currentRowChanged would not fire again. RowCount() is 2 then: the header and that
        // stroke.
        if (row + 1 == ActFeatureRow && RowCount() == 2)
            ManagerGuarded("FeaturesListBSelectCell", [this, row] { SelectFeatureByActRow(row + 1); });
    });
    QObject::connect(FirstBtn, &QPushButton::clicked, this, [this] { FirstBtnClick(); });
    QObject::connect(PreviousBtn, &QPushButton::clicked, this, [this] { PreviousBtnClick(); });
    QObject::connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
    QObject::connect(LastBtn, &QPushButton::clicked, this, [this] { LastBtnClick(); });
    QObject::connect(DeleteBtn, &QPushButton::clicked, this, [this] { actDeleteExecute(); });
    QObject::connect(ConvertToSymbolizedObjectBtn, &QPushButton::clicked, this, [this] { actConvertExecute(); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ManagerGuarded("FormCreate", [this] {
        UpdateStartupProgress();
        ActLayerRow = 0;
        ActLayerEditCol = -1;
        // Row changes are refused until a mouse press, the wheel, an arrow key or SelectRow() sets
        // this to 0.
        FeatureListStatus = 1;
        SetFormLoader(&FormLoader1);
    });
    UpdateNavigationButtons();
}

void TSketchLayerManageDlg::FormLoader1LoadStrings(TFormLoader*)
{
    ManagerGuarded("FormLoader1LoadStrings", [this] {
        HelpContext = 1260;
        SetFormFontByLanguage(this);
        setWindowTitle(s_ManageSketchFeatures);
        ConvertToSymbolizedObjectBtn->setText(s_ObjectConvertIntoSymbolizedObject);
        DeleteBtn->setText(s_Delete);
        FirstBtn->setToolTip(s_First);
        PreviousBtn->setToolTip(s_Previous);
        NextBtn->setToolTip(s_NextBtn);
        LastBtn->setToolTip(s_Last);
        CloseBtn->setText(s_Close);
        HelpBtn->setText(s_Help);
        // The order must follow the column numbers in Text(); the two empty headings belong to the
        // hidden columns 0 and 1.
        FeaturesModel->SetHeaders({QString(), QString(), s_Color, s_Width + QStringLiteral(" [mm]"), s_CreationDate,
                                   s_ModificationDate, s_NumberOfVertices, s_Length});
        LayersListB->setHorizontalHeaderLabels({s_VisibleShort, QString()});
    });
}

bool TSketchLayerManageDlg::IsFunctionEnabled() const
{
    bool enabled = false;
    ManagerGuarded("IsFunctionEnabled", [&enabled] {
        TSketchLayer* s = ManagedSketch();
        // CurrentKmd may be dereferenced here because a non-null s implies it is set. The function
        // is off while the symbol editor is active and when the sketch holds no strokes.
        enabled = s && !(CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor) && s->HasFeatures();
    });
    return enabled;
}

void TSketchLayerManageDlg::Command()
{
    if (isVisible())
        close();
    else
        show();
}

// Runs on each show, so the sizes follow the monitor the window is on at that time.
void TSketchLayerManageDlg::SetPixelByDpi()
{
    DpiAwarePx1 = TDpiAware::GetScaledPixelsByMonitor(1, this);
    DpiAwarePx5 = TDpiAware::GetScaledPixelsByMonitor(5, this);
    DpiAwarePx60 = TDpiAware::GetScaledPixelsByMonitor(60, this);
    const int w = TDpiAware::GetScaledPixelsByMonitor(488, this);
    // Equal minimum and maximum fix the width; only the height can be dragged, between 240 and 680
    // unscaled pixels. The visible columns below take 60 + 40 + 110 + 110 + 120 = 440 of the 488,
    // which leaves 48 for scroll bar, frame and margins.
    setMinimumWidth(w);
    setMaximumWidth(w);
    setMinimumHeight(TDpiAware::GetScaledPixelsByMonitor(240, this));
    setMaximumHeight(TDpiAware::GetScaledPixelsByMonitor(680, this));
    FeaturesListB->setColumnWidth(2, DpiAwarePx60);
    FeaturesListB->setColumnWidth(3, 8 * DpiAwarePx5);
    FeaturesListB->setColumnWidth(4, 22 * DpiAwarePx5);
    FeaturesListB->setColumnWidth(5, 22 * DpiAwarePx5);
    FeaturesListB->setColumnWidth(6, 2 * DpiAwarePx60);
}

void TSketchLayerManageDlg::FormShow()
{
    ManagerGuarded("FormShow", [this] {
        SetPixelByDpi();
        NumberOfSketchFeaturesL->clear();
        LoadData();
        raise();
        activateWindow();
        HelpBtn->setFocus();
    });
}

void TSketchLayerManageDlg::closeEvent(QCloseEvent* event)
{
    ManagerGuarded("FormClose", [] { RedrawScreen(); });
    TOForm::closeEvent(event);
}

bool TSketchLayerManageDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FeaturesListB->viewport()) {
        // The filter runs before the view handles the event, so the gate is already open when the
        // press moves the current row and FeaturesListBSelectCell() is called. The release closes
        // it again.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)
            FeatureListStatus = 0;
        else if (event->type() == QEvent::MouseButtonRelease)
            FeatureListStatus = 1;
    } else if (watched == FeaturesListB && event->type() == QEvent::Enter) {
        // Hovering gives the grid the focus so that the arrow keys work in it, but only while this
        // application has an active window; otherwise it would claim focus during work in another
        // program.
        if (QApplication::activeWindow() && FeaturesListB->isVisible() && !FeaturesListB->hasFocus())
            FeaturesListB->setFocus();
    } else if (watched == FeaturesListB && event->type() == QEvent::Leave) {
        // The focus goes back to the work window when the mouse leaves, provided the hook is
        // installed.
        if (Selection::Hooks().FocusWorkWindow)
            Selection::Hooks().FocusWorkWindow();
    } else if (watched == FeaturesListB && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The gate is opened before the view moves the row. RowCount() > 1 means that there is at
        // least one stroke.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && RowCount() > 1)
            FeatureListStatus = 0;
    }
    // The events are only observed; the view still gets them unless the base class filters them
    // out.
    return TOForm::eventFilter(watched, event);
}

void TSketchLayerManageDlg::UpdateData()
{
    // A hidden dialog needs no refresh, as FormShow() loads everything again.
    if (isVisible())
        LoadData();
}

void TSketchLayerManageDlg::LoadData()
{
    ManagerGuarded("LoadData", [this] {
        TSketchLayer* s = ManagedSketch();
        if (!s || s->GetCurrentLayerIndex() < 0)
            return;
        LoadLayers();
        LoadFeatures();
        // Only the header is left, so no row can be active and the buttons must be switched off
        // here; no row selection will follow to do it.
        if (RowCount() < 2) {
            ActFeatureRow = 0;
            SymbolTypeL->clear();
            UpdateNavigationButtons();
        }
        // For an empty list this asks for row 0, which SelectRow() refuses, so no separate check
        // is needed.
        LastBtnClick();
    });
}

void TSketchLayerManageDlg::LoadLayers()
{
    ManagerGuarded("LoadLayers", [this] {
        TSketchLayer* s = ManagedSketch();
        LayersListB->clearContents();
        // The rows must exist before setItem() is called, since an item needs a cell to go to. The
        // table then owns the items, and clearContents() deletes them on the next load.
        LayersListB->setRowCount(s ? int(s->SketchLayers.size()) : 0);
        if (!s)
            return;
        for (size_t i = 0; i < s->SketchLayers.size(); ++i)
            LayersListB->setItem(int(i), 0,
                                 new QTableWidgetItem(s->SketchLayers[i].isVisible ? QStringLiteral("1") : QStringLiteral("0")));
    });
}

void TSketchLayerManageDlg::LoadFeatures()
{
    ManagerGuarded("LoadFeatures", [this] {
        // Keeps the selection handlers quiet while the list is exchanged, so nothing zooms to a
        // stroke on the way. Afterwards CurrentRow() is 0 until a caller selects a row.
        const QSignalBlocker block(FeaturesListB->selectionModel());
        FeaturesListB->clearSelection();
        FeaturesModel->Reload();
    });
}

// Counts the header as well: three strokes give 4, with the last stroke in row RowCount() - 1 = 3,
// and an empty list gives 1.
int TSketchLayerManageDlg::RowCount() const { return 1 + FeaturesModel->rowCount(QModelIndex()); }

int TSketchLayerManageDlg::CurrentRow() const
{
    const QModelIndex current = FeaturesListB->selectionModel()->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int TSketchLayerManageDlg::FeatureIndexOfRow(int row) const
{
    // With Strokes {0, 2, 3}, row 2 gives stroke 2, while rows 0 and 4 give -1. Testing row >= 1
    // first keeps a negative row out of the unsigned comparison.
    return row >= 1 && size_t(row) <= FeaturesModel->Strokes.size() ? FeaturesModel->Strokes[size_t(row - 1)] : -1;
}

QString TSketchLayerManageDlg::CellText(int row, int column) const { return FeaturesModel->Text(row - 1, column); }

// Moves the view's current row; the zoom, label and buttons follow from the currentRowChanged
// signal, which calls FeaturesListBSelectCell() before setCurrentIndex() returns. A row out of
// range is ignored, not clamped.
void TSketchLayerManageDlg::SelectRow(int row)
{
    ManagerGuarded("SelectRow", [this, row] {
        if (row < 1 || row > RowCount() - 1)
            return;
        FeatureListStatus = 0;
        // Closes the gate on every way out: after an exception, and also when the row was already
        // current, so that no signal came to close it.
        struct TBack {
            int32_t& Status;
            ~TBack() { Status = 1; }
        } back{FeatureListStatus};
        // Column 2 is the first visible one; columns 0 and 1 are hidden.
        FeaturesListB->selectionModel()->setCurrentIndex(FeaturesModel->index(row - 1, 2),
                                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
}

// Decides whether a row change counts. A refusal keeps ActFeatureRow and does not zoom, but it
// does not undo the selection in the view.
bool TSketchLayerManageDlg::FeaturesListBSelectCell(int row)
{
    bool allowed = false;
    ManagerGuarded("FeaturesListBSelectCell", [&] {
        allowed = row > 0 && FeatureListStatus == 0;
        if (!allowed)
            return;
        // Closed at once, so one opening lets one change through and a further change caused by
        // the zoom is refused.
        FeatureListStatus = 1;
        // The active row is not zoomed to again, except when it is the only stroke.
        if (row != ActFeatureRow || RowCount() == 2) {
            SelectFeatureByActRow(row);
            // Must be set before UpdateNavigationButtons(), which reads it.
            ActFeatureRow = row;
            UpdateNavigationButtons();
            TSketchLayer* s = ManagedSketch();
            NumberOfSketchFeaturesL->setText(QString::number(row) + QStringLiteral(" / ") +
                                             QString::number(s ? s->GetCurrentLayerVisibleFeaturesCount() : 0));
        }
    });
    return allowed;
}

void TSketchLayerManageDlg::SelectFeatureByActRow(int row)
{
    ManagerGuarded("SelectFeatureByActRow", [this, row] {
        TSketchLayer* s = ManagedSketch();
        if (row <= 0 || !s) {
            SymbolTypeL->clear();
        } else {
            const int j = FeatureIndexOfRow(row);
            const TSketchLayerRecord* layer = s->CurrentLayer();
            // The row was mapped when the list was loaded, so the index is checked against the
            // layer as it is now.
            if (layer && j >= 0 && size_t(j) < layer->SketchFeaturesList->size()) {
                (*layer->SketchFeaturesList)[size_t(j)].ZoomToSelectedFeature();
                SymbolTypeL->setText(s->GetCompatibleSymbolTypes(s->GetCurrentLayerIndex(), j));
            }
        }
        // Paints the label immediately instead of waiting for the event loop.
        SymbolTypeL->repaint();
    });
}

int TSketchLayerManageDlg::GetActFeatureIndex() const { return FeatureIndexOfRow(CurrentRow()); }

int TSketchLayerManageDlg::GetRowByFeatureIndex(int featureIndex) const
{
    const std::vector<int>& strokes = FeaturesModel->Strokes;
    // The indices rise with the rows.
    const auto it = std::lower_bound(strokes.begin(), strokes.end(), featureIndex);
    // The search returns the first index not below the wanted one, so equality must be tested.
    // With Strokes {0, 2, 3}, index 3 gives row 3, while index 1 lands on 2 and gives -1.
    return it != strokes.end() && *it == featureIndex ? int(it - strokes.begin()) + 1 : -1;
}

void TSketchLayerManageDlg::UpdateNavigationButtons()
{
    // n includes the header, so the last stroke is row n - 1. With three strokes n is 4: in row 1
    // only Next and Last can move, in row 3 only First and Previous. With a = 0 nothing is active,
    // so Delete and Convert stay off.
    const int n = RowCount(), a = ActFeatureRow;
    FirstBtn->setEnabled(n > 1 && a > 1);
    PreviousBtn->setEnabled(n > 1 && a > 1);
    NextBtn->setEnabled(n > 1 && a < n - 1);
    LastBtn->setEnabled(n > 1 && a < n - 1);
    ConvertToSymbolizedObjectBtn->setEnabled(n >= 2 && a > 0);
    DeleteBtn->setEnabled(n >= 2 && a > 0);
}

void TSketchLayerManageDlg::FirstBtnClick() { SelectRow(1); }
// From the first row this asks for row 0, which SelectRow() ignores.
void TSketchLayerManageDlg::PreviousBtnClick() { SelectRow(CurrentRow() - 1); }
// Without a current row this goes to the first stroke, as CurrentRow() is 0.
void TSketchLayerManageDlg::NextBtnClick() { SelectRow(CurrentRow() + 1); }
void TSketchLayerManageDlg::LastBtnClick() { SelectRow(RowCount() - 1); }

// Reloads the list after strokes changed and picks the row to show. i is the index of the changed
// stroke; a negative value means none in particular, and the current row is kept where possible.
void TSketchLayerManageDlg::UpdateFeatures(int32_t i)
{
    ManagerGuarded("UpdateFeatures", [this, i] {
        if (!isVisible())
            return;
        // Row and count must be taken before LoadFeatures(), which replaces the mapping and clears
        // the current row.
        int p = CurrentRow();
        if (i >= 0)
            p = GetRowByFeatureIndex(i);
        int m = RowCount();
        LoadFeatures();
        // The stroke was not listed before but may be now. Raising m accounts for that one new
        // row, so the test below does not jump to the end. Example: Strokes {0, 2} become {0, 1,
        // 2} with i = 1; p becomes 2, m goes from 3 to 4, n is 4, and row 2 is selected.
        if (i >= 0 && p < 0) {
            p = GetRowByFeatureIndex(i);
            if (p >= 0)
                ++m;
        }
        const int n = RowCount();
        // The list grew by more than the changed stroke explains, so the newest stroke, in the
        // last row, is shown. With i = -1, p = 1 and growth from two strokes to three, m is 3, n
        // is 4 and row 3 is selected.
        if (m < n && p < n - 1) {
            SelectRow(n - 1);
        } else if (n < 2) {
            ActFeatureRow = 0;
            SymbolTypeL->clear();
            NumberOfSketchFeaturesL->clear();
            UpdateNavigationButtons();
        } else {
            // n is at least 2 here, so the bounds are in order. When the last of three strokes has
            // gone, p = 3 and n = 3 give row 2; a p of 0 or -1 gives row 1.
            const int r = std::clamp(p, 1, n - 1);
            // The same row again: the selection must be seen to change.
            if (r == CurrentRow())
                FeaturesListB->selectionModel()->clearCurrentIndex();
            // The same row number may now stand for another stroke. Clearing this makes
            // FeaturesListBSelectCell() treat the row as new and refresh zoom, label and buttons.
            ActFeatureRow = 0;
            SelectRow(r);
        }
    });
}

void TSketchLayerManageDlg::actDeleteExecute()
{
    ManagerGuarded("actDeleteExecute", [this] {
        TSketchLayer* s = ManagedSketch();
        const int j = GetActFeatureIndex();
        if (!s || j < 0)
            return;
        s->modifiedFeaturesList.clear();
        LRect rc{};
        // The extent has to be read before the removal, because afterwards index j means another
        // stroke or none.
        const bool has = s->GetFeatureExtent(j, rc);
        s->RemoveFeature(j);
        Toolbar::UpdateUndoRedoButtons();
        // Only the area the stroke covered is redrawn. The list is not reloaded here; that goes
        // through UpdateFeatures() or UpdateData(), which the layer reaches by its hooks.
        if (has && SketchHooks().UpdateRect)
            SketchHooks().UpdateRect(rc);
    });
}

void TSketchLayerManageDlg::actConvertExecute()
{
    ManagerGuarded("actConvertExecute", [this] {
        TSketchLayer* s = ManagedSketch();
        const int j = GetActFeatureIndex();
        if (!s || j < 0 || !CurrentKmd->Symbols)
            return;
        const PBaseSym active = CurrentKmd->Symbols->ActSym;
        // Symbol number 0 is passed when no symbol is active.
        s->SketchToSymbolizedObject(s->GetCurrentLayerIndex(), j, active ? active->SymNum : 0);
        Toolbar::UpdateUndoRedoButtons();
    });
}

TSketchLayerManageDlg* ExistingSketchLayerManageDlg() { return ManagerInstance; }

// Creates the dialog on first use, without a parent, and returns the same one from then on.
TSketchLayerManageDlg& SketchLayerManageDlg()
{
    if (!ManagerInstance)
        ManagerInstance = new TSketchLayerManageDlg;
    return *ManagerInstance;
}

// ---- the sketch's commands

namespace {

// UninstallSketchLayerUi() erases by this list, so it must hold the same names that
// InstallSketchLayerUi() registers; a name missing here would leave its command in the table.
const char* const SketchCommandNames[] = {"SketchImport", "SketchManageFeatures", "SketchOptions",
                                          "SketchSaveAsImageAndLoadAsBackgroundMapBtn",
                                          "ConvertAllSketchFeaturesToZelkObjects1"};

}  // namespace

void InstallSketchLayerUi()
{
    auto& c = Commands::FeatureCommands();
    c[QStringLiteral("SketchImport")] = [] {
        // The work mode changes only if the import reports success.
        if (TSketchLayer* s = ManagedSketch())
            if (s->ImportFromFile(QString()))
                WorkMode = wmSelectObjectAndEditVertex;   // started as the command's bracket closes
    };
    c[QStringLiteral("SketchManageFeatures")] = [] {
        TSketchLayerManageDlg& dlg = SketchLayerManageDlg();
        // An open dialog can be closed by the command even when the function is no longer enabled.
        // Otherwise a message appears only for a sketch without strokes; with no sketch layer, or
        // in the symbol editor with strokes present, nothing happens.
        if (dlg.isVisible() || dlg.IsFunctionEnabled()) {
            dlg.Command();
            return;
        }
        // Nothing to manage: the command says so rather than doing nothing.
        if (TSketchLayer* sketch = ManagedSketch(); sketch && !sketch->HasFeatures())
            InfoMessage(QStringLiteral("This map has no sketch features yet. Draw them with the sketch tools, or "
                                       "bring them in with Sketch > Import."),
                        QString(), 0);
    };
    c[QStringLiteral("SketchOptions")] = [] { SketchLayerOptionsDlg().Command(); };
    c[QStringLiteral("SketchSaveAsImageAndLoadAsBackgroundMapBtn")] = [] {
        if (TSketchLayer* s = ManagedSketch())
            s->SaveAsImage(16, true);
    };
    c[QStringLiteral("ConvertAllSketchFeaturesToZelkObjects1")] = [] {
        if (TSketchLayer* s = ManagedSketch())
            s->AllSketchFeaturesToZelkObjects();
    };
    TSketchHooks& h = SketchHooks();
    // A dialog that was never opened is left uncreated; it loads its data when it is first shown.
    h.ManagerUpdateFeatures = [](int32_t index) {
        if (TSketchLayerManageDlg* dlg = ExistingSketchLayerManageDlg())
            dlg->UpdateFeatures(index);
    };
    h.ManagerUpdateData = [] {
        if (TSketchLayerManageDlg* dlg = ExistingSketchLayerManageDlg())
            dlg->UpdateData();
    };
    h.UpdateUndoRedoButtons = [] { Toolbar::UpdateUndoRedoButtons(); };
    h.ImageLoadedInformation = [] {
        MessageDoNotShowAgainDlg().Command(s_Info, s_SketchSavedAsImageAndLoadedAsBackgroundMap, QString(), 1260,
                                           ShowSketchSavedAsImageMessage);
    };
    // The slot gets a function, not a pointer, because the dialog usually does not exist yet at
    // this time; it yields null until then.
    NonModalForms::SetSlot(NonModalForms::TWindow::SketchLayerManage,
                           {[]() -> QWidget* { return ExistingSketchLayerManageDlg(); }, {}, {}});
}

void UninstallSketchLayerUi()
{
    for (const char* n : SketchCommandNames)
        Commands::FeatureCommands().erase(QString::fromLatin1(n));
    // Clears exactly the four hooks set by InstallSketchLayerUi(); others, such as UpdateRect, are
    // not touched.
    TSketchHooks& h = SketchHooks();
    h.ManagerUpdateFeatures = nullptr;
    h.ManagerUpdateData = nullptr;
    h.UpdateUndoRedoButtons = nullptr;
    h.ImageLoadedInformation = nullptr;
    NonModalForms::SetSlot(NonModalForms::TWindow::SketchLayerManage, {});
}
