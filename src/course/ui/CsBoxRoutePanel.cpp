// CsBoxRoutePanel.cpp — the route panel's controls, its open and closed
// layouts, the route list and the route-analysis buttons.
#include "course/ui/CsBoxRoutePanel.h"

#include <exception>
#include <functional>
#include <QApplication>
#include <QButtonGroup>
#include <QDockWidget>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

#include "shell/Commands.h"
#include "shell/ShellWindow.h"
#include "shell/RightBox.h"
#include "course/Cs.h"
#include "course/CsBoxScheme.h"
#include "course/ui/CsBoxDlg.h"
#include "course/ui/CsOptions.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/PaintSafety.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "window/ViewCommands.h"
#include "window/Work.h"

namespace {

// Builds the route panel and turns its clicks into calls on the open map's TCs. The table is a
// copy: UpdateRouteData rebuilds it from GetAllRoutes, and handlers that rename, delete or show
// routes change TCs first and then rebuild. A click on a tick goes the other way, from the cell
// through SaveEdit to TCs. ActRow and ActEditCol carry the clicked cell between the table's
// handlers. The open or closed state lives in field R of the map's display parameters, which
// ResizeRoutePanel writes and InitRoutePanelState reads. TCs is fetched anew for each action and
// is null without an open map.
TCs* RoutePanelCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

QString RouteWhat(const std::exception& e) { return QLatin1Char('\n') + QString::fromUtf8(e.what()); }

// The closed panel's caption, turned by 270 degrees.
class TTurnedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The whole collapsed strip opens the panel, not only its small button.
    std::function<void()> Clicked;

protected:
    // The click counts when the left button is released inside the label, so dragging off before
    // release cancels it. The position is local to the label, as rect() is.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && Clicked)
            Clicked();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // With the origin at the bottom left and a turn of 270 degrees, x runs up the widget and y
        // to the right. The text rectangle therefore swaps the sides: a label 12 wide and 200 high
        // draws into 200 by 12, and the text reads upwards from the bottom.
        p.translate(0, height());
        p.rotate(270);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// Mouse entering and leaving the panel, its list and its button panels.
class TEnterLeave : public QObject {
public:
    // The parent owns the filter; the panel is only pointed to and must live as long as the filter
    // does.
    TEnterLeave(TCsBoxRoutePanel* panel, QObject* parent) : QObject(parent), Panel(panel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Enter)
            Panel->RouteAnalyzerMouseEnter(watched == Panel->RouteListB || watched == Panel->RouteListB->viewport());
        else if (e->type() == QEvent::Leave)
            Panel->RouteAnalyzerMouseLeave();
        // False passes the event on, so the filter watches without taking anything from the
        // widgets.
        return false;
    }

private:
    TCsBoxRoutePanel* Panel;
};

// The route list's cells: the header on the button face, the rows in the
// window or highlight colours; a shown route's tick as image 1 on a selected
// row, else image 0.
class TRouteCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text comes from Qt::UserRole, where UpdateRouteData puts it, and not from the display
    // role. A cell filled through setText() would be painted empty.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Qt calls this from its own event code, which an exception must not pass through, so it
        // is caught here and handed to PaintSafety.
        try {
            const QRect r = option.rect;
            const QPalette& pal = option.palette;
            // The table's own header is hidden; row 0 is an ordinary row that plays the header, so
            // it is also kept from showing as selected.
            const bool header = index.row() == 0;
            const bool selected = !header && (option.state & QStyle::State_Selected);
            p->fillRect(r, header ? pal.color(QPalette::Button) : selected ? pal.color(QPalette::Highlight)
                                                                           : pal.color(QPalette::Base));
            p->setPen(selected ? pal.color(QPalette::HighlightedText) : QColor(Qt::black));
            const QString text = index.data(Qt::UserRole).toString();
            // Row 0 has text in both columns, the other rows in column 1. What falls through is
            // column 0 of a route row, which holds "1" or "0" and never shows that as text.
            if (header || index.column() == 1) {
                p->drawText(r.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
                return;
            }
            // Any value but "1" leaves the cell with its background alone. The smaller side of the
            // cell keeps the tick square.
            if (text == QLatin1String("1"))
                p->drawPixmap(r.topLeft(), Tick(selected ? 1 : 0, std::min(r.width(), r.height())));
        } catch (const std::exception& e) {
            PaintSafety::ReportAfterPaint(QStringLiteral("CsBoxDlg.RouteListBDrawCell()"), RouteWhat(e));
        }
    }

private:
    static QPixmap Tick(int image, int size)
    {
        // A pixmap of size 0 is null and cannot be painted on, so a collapsed cell still gets one
        // pixel.
        QPixmap pm(std::max(1, size), std::max(1, size));
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // White stands out on the highlight colour of a selected row, green on the base colour of
        // the others. The pen grows with the cell but stays at least 2 wide: size 20 gives 2, size
        // 32 gives 4.
        p.setPen(QPen(image == 1 ? QColor(Qt::white) : QColor(0, 128, 0), std::max(2, size / 8)));
        const double s = size;
        // The points are fractions of the size. At size 20 the stroke runs from (4, 10) down to
        // (8.4, 14.4) and up to (16, 5.6).
        p.drawPolyline(QPolygonF({QPointF(s * 0.2, s * 0.5), QPointF(s * 0.42, s * 0.72), QPointF(s * 0.8, s * 0.28)}));
        return pm;
    }
};

void SetHelpContext(int context)
{
    if (TShellWindow* m = ShellWindow())
        m->SetHelpContext(context);
}

}

// RoutePanel belongs to the box; the widgets made here are its children or grandchildren, and Qt
// deletes them with it. The connections are tied to Context because their lambdas use this: they
// end when Context is destroyed.
TCsBoxRoutePanel::TCsBoxRoutePanel(TCsBoxDlg* box) : RoutePanel(box->RoutePanel), Box(box)
{
    QPalette pal = RoutePanel->palette();
    pal.setColor(QPalette::Window, QColor(168, 168, 255));
    RoutePanel->setPalette(pal);
    RoutePanel->setAutoFillBackground(true);
    RouteAnalyzerGb = new QGroupBox(RoutePanel);
    auto* turned = new TTurnedLabel(RoutePanel);
    turned->setCursor(Qt::PointingHandCursor);
    // The label goes through the button's click(), so the checked state flips and the clicked
    // signal runs the same path as a real click. The test of isChecked() lets the label open the
    // panel but never close it.
    turned->Clicked = [this] {
        if (RoutePanelResizeBtn->isVisible() && !RoutePanelResizeBtn->isChecked())
            RoutePanelResizeBtn->click();
    };
    RouteAnalyzerL = turned;
    RoutePanelResizeBtn = new QToolButton(RoutePanel);
    RoutePanelResizeBtn->setCheckable(true);
    RoutePanelResizeBtn->setFocusPolicy(Qt::NoFocus);
    UpperButtonPanel = new QWidget(RouteAnalyzerGb);
    LowerButtonPanel = new QWidget(RouteAnalyzerGb);
    PerimeterRg = new TCsRadioGroup(UpperButtonPanel);
    // Two choices are used, 0 for the entire map and 1 for a perimeter defined on the map, so the
    // third button is hidden.
    PerimeterRg->Buttons->button(2)->hide();
    PerimeterRg->SetItemIndex(0);
    DefinePerimeterOnMapBtn = new QPushButton(QStringLiteral("..."), UpperButtonPanel);
    auto tool = [this](QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(UpperButtonPanel);
        b->setIcon(RoutePanel->style()->standardIcon(icon));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    AnalyzeRouteSettingsBtn = tool(QStyle::SP_FileDialogDetailedView);
    DrawLegAndAnalyzeRouteBtn = tool(QStyle::SP_ArrowRight);
    AddRouteViaPointsBtn = tool(QStyle::SP_ArrowUp);
    CalculateRouteCurrentCourseBtn = new QPushButton(UpperButtonPanel);
    CalculateRouteAllCoursesBtn = new QPushButton(UpperButtonPanel);
    ResetRoutingGraphBtn = new QPushButton(UpperButtonPanel);
    RouteListB = new QTableWidget(RouteAnalyzerGb);
    RouteListB->setColumnCount(2);
    RouteListB->horizontalHeader()->hide();
    RouteListB->verticalHeader()->hide();
    RouteListB->setSelectionBehavior(QAbstractItemView::SelectRows);
    RouteListB->setSelectionMode(QAbstractItemView::SingleSelection);
    RouteListB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this policy the table does not emit customContextMenuRequested, and the rename and
    // delete menu would not open.
    RouteListB->setContextMenuPolicy(Qt::CustomContextMenu);
    RouteListB->setItemDelegate(new TRouteCellDelegate(RouteListB));
    ShowCurrentCourseRoutesBtn = new QPushButton(LowerButtonPanel);
    ShowAllRoutesBtn = new QPushButton(LowerButtonPanel);
    HideAllRoutesBtn = new QPushButton(LowerButtonPanel);
    DeleteAllRoutesBtn = new QPushButton(LowerButtonPanel);
    CsRoutePopup = new QMenu(RouteListB);
    CsRouteRenamePop = CsRoutePopup->addAction(QString());
    CsRouteDeletePop = CsRoutePopup->addAction(QString());

    QObject::connect(RoutePanelResizeBtn, &QToolButton::clicked, &Context, [this] { RoutePanelResizeBtnClick(); });
    QObject::connect(RouteListB, &QTableWidget::cellClicked, &Context, [this](int r, int c) { RouteListBMouseUp(r, c); });
    // A cell about to be selected stores the last edit first.
    QObject::connect(RouteListB, &QTableWidget::currentCellChanged, &Context, [this] {
        // The current cell changes on the mouse press, before cellClicked arrives on release, so
        // ActRow still names the old row when SaveEdit runs. The signal also comes from changes
        // made by code; the test skips those while the dock panel, or the box when it has no dock
        // panel, is not visible.
        if (Box->CSBoxDockPanel ? Box->CSBoxDockPanel->isVisible() : Box->isVisible())
            SaveEdit();
    });
    QObject::connect(RouteListB, &QTableWidget::cellDoubleClicked, &Context, [this](int, int) { RouteListBDblClick(); });
    QObject::connect(RouteListB, &QWidget::customContextMenuRequested, &Context, [this](const QPoint& at) {
        // ActRow is set before it is tested. Below the last row rowAt() gives -1, which becomes
        // ActRow 0, and the header row gives 0 as well, so neither opens the menu.
        RouteListBRightMouseDown(RouteListB->rowAt(at.y()));
        if (ActRow > 0)
            CsRoutePopup->popup(RouteListB->viewport()->mapToGlobal(at));
    });
    QObject::connect(CsRouteRenamePop, &QAction::triggered, &Context, [this] { CsRouteRenamePopClick(); });
    QObject::connect(CsRouteDeletePop, &QAction::triggered, &Context, [this] { CsRouteDeletePopClick(); });
    // The numbers are the cases of RouteButtonClick; change both together.
    const std::pair<QPushButton*, int> routeButtons[] = {
        {ShowCurrentCourseRoutesBtn, 0}, {ShowAllRoutesBtn, 1}, {HideAllRoutesBtn, 2}, {DeleteAllRoutesBtn, 3}};
    // A structured binding cannot be captured by its plain name in C++17, so tag = tag makes a
    // copy for the lambda.
    for (const auto& [button, tag] : routeButtons)
        QObject::connect(button, &QPushButton::clicked, &Context, [this, tag = tag] { RouteButtonClick(tag); });
    // The lambda keeps the method and not the object. TCs is looked up at the click, since the map
    // may have been changed or closed since the panel was built; without one the click does
    // nothing.
    auto analysis = [this](QAbstractButton* b, void (TCs::*entry)()) {
        QObject::connect(b, &QAbstractButton::clicked, &Context, [entry] {
            if (TCs* cs = RoutePanelCs())
                (cs->*entry)();
        });
    };
    analysis(CalculateRouteCurrentCourseBtn, &TCs::UpdateSelectedCourseRoutes);
    analysis(CalculateRouteAllCoursesBtn, &TCs::UpdateAllLegsRoutes);
    analysis(DrawLegAndAnalyzeRouteBtn, &TCs::AnalyzeRouteInitAddLeg);
    analysis(AddRouteViaPointsBtn, &TCs::AnalyzeRouteInitAddViaPoint);
    analysis(DefinePerimeterOnMapBtn, &TCs::AnalyzeRouteInitPerimeter);
    QObject::connect(ResetRoutingGraphBtn, &QPushButton::clicked, &Context, [this] { ResetRoutingGraphBtnClick(); });
    QObject::connect(AnalyzeRouteSettingsBtn, &QToolButton::clicked, &Context, [this] { AnalyzeRouteSettingsBtnClick(); });
    QObject::connect(PerimeterRg->Buttons, &QButtonGroup::idClicked, &Context, [this] { PerimeterRgClick(); });
    // A filter sees only the events of the objects it is installed on, so the list and the two
    // button panels need it as well as the panel around them.
    auto* watch = new TEnterLeave(this, &Context);
    for (QObject* o : {static_cast<QObject*>(RoutePanel), static_cast<QObject*>(RouteListB),
                       static_cast<QObject*>(UpperButtonPanel), static_cast<QObject*>(LowerButtonPanel)})
        o->installEventFilter(watch);
    // Comes last because it writes into the widgets and menu actions created above.
    LoadStrings();
}

// Covers the fixed texts only. The group box title is set by Place, the header row by
// UpdateRouteData, and the second perimeter choice can be changed again by UpdateControls.
void TCsBoxRoutePanel::LoadStrings()
{
    RouteAnalyzerL->setText(s_RouteAnalyzer);
    PerimeterRg->Box->setTitle(s_Perimeter);
    PerimeterRg->SetItems({s_EntireMap, s_DefineOnMap});
    AnalyzeRouteSettingsBtn->setToolTip(s_Settings);
    DrawLegAndAnalyzeRouteBtn->setToolTip(s_DrawLegAndAnalyzeRoute);
    AddRouteViaPointsBtn->setToolTip(s_AddRouteViaPoints);
    CalculateRouteCurrentCourseBtn->setText(s_CalculateRouteCurrentCourse);
    CalculateRouteAllCoursesBtn->setText(s_CalculateRouteAllCourses);
    ResetRoutingGraphBtn->setText(s_ResetRoutingGraph);
    ShowCurrentCourseRoutesBtn->setText(s_ShowCurrentCourseRoutes);
    ShowAllRoutesBtn->setText(s_ShowAllRoutes);
    HideAllRoutesBtn->setText(s_HideAllRoutes);
    DeleteAllRoutesBtn->setText(s_DeleteAllRoutes);
    CsRouteRenamePop->setText(s_Rename + QStringLiteral("..."));
    CsRouteDeletePop->setText(s_Delete);
}

// Offered in a course setting project when field R is already stored or the map follows one of the
// listed specifications. R is 0 when absent, 1 for closed and 2 for open, so a map whose panel was
// once shown keeps it even if its specification no longer matches.
bool TCsBoxRoutePanel::IsOffered()
{
    const TCs* cs = RoutePanelCs();
    if (!cs || !cs->IsCourseSetting)
        return false;
    return GetIntField(CurrentKmd->DisplayPar, u'R', 0) > 0 || cs->IsIofSpecificationIssomOrIssprom()
           || cs->IsIofSpecificationISOM() || cs->IsIofSpecificationIsSkiOM() || cs->IsIofSpecificationISMTBOM();
}

void TCsBoxRoutePanel::InitRoutePanelState()
{
    try {
        const bool offered = IsOffered();
        // ResizeRoutePanel reads both the button's hidden and its checked state, so both are set
        // before the call. setChecked() does not emit clicked, so this does not start a second
        // resize.
        RoutePanelResizeBtn->setVisible(offered);
        // CurrentKmd is read only when offered is true, which already implies an open map.
        RoutePanelResizeBtn->setChecked(offered && GetIntField(CurrentKmd->DisplayPar, u'R', 0) == 2);
        ResizeRoutePanel(false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.InitRoutePanelState"), RouteWhat(e));
    }
}

// A negative argument leaves its field alone: (2, -1) writes R and keeps v, (-1, 268) writes v and
// keeps R. CurrentKmd must not be null.
void TCsBoxRoutePanel::StoreDisplayPar(int r, int v)
{
    TKmd& kmd = *CurrentKmd;
    const QString before = kmd.DisplayPar;
    if (r >= 0)
        SetIntField(kmd.DisplayPar, u'R', r);
    if (v >= 0)
        SetIntField(kmd.DisplayPar, u'v', v);
    // Nothing is saved when the fields already hold these values, which is the usual case when the
    // same state is laid out again.
    if (kmd.DisplayPar == before)
        return;
    // The panel's width is how the map is shown, not a change to it: opening
    // a course project would otherwise ask to save on closing.
    const bool changed = kmd.FileChanged;
    // The flag is taken before saving and put back after it, so a map with real unsaved changes
    // stays marked as changed too.
    kmd.SavePStringType(kmd.DisplayPar, 1024);
    kmd.FileChanged = changed;
}

void TCsBoxRoutePanel::Place()
{
    // isHidden() asks whether the panel itself was hidden. isVisible() would also be false while
    // the box is not yet on screen, and the layout would then be skipped.
    if (RoutePanel->isHidden())
        return;
    // Sizes are written for 96 pixels per inch and scaled to the box: px(16) is 16 at 96 and 24 at
    // 144.
    auto px = [this](int n) { return CsBox::MulDiv(n, Box->Ppi, 96); };
    const bool open = RoutePanelResizeBtn->isChecked();
    const int width = open ? Box->DpiAwarePx232 : Box->DpiAwarePx16;
    RoutePanel->setGeometry(Box->width() - width, 0, width, Box->CsObjectBoxB->height());
    const int height = RoutePanel->height();
    if (open) {
        RouteAnalyzerL->hide();
        for (QWidget* w : {UpperButtonPanel, LowerButtonPanel, static_cast<QWidget*>(RouteListB),
                           static_cast<QWidget*>(DeleteAllRoutesBtn)})
            w->show();
        RouteAnalyzerGb->setGeometry(px(3), -px(3), width - px(6), height - px(4));
        RouteAnalyzerGb->setTitle(s_RouteAnalyzer);
        const int gbWidth = RouteAnalyzerGb->width(), gbHeight = RouteAnalyzerGb->height();
        RoutePanelResizeBtn->setGeometry(RouteAnalyzerGb->geometry().right() - px(16), 0, px(16), px(16));
        UpperButtonPanel->setGeometry(px(2), px(16), gbWidth - px(4), px(174));
        LowerButtonPanel->setGeometry(px(2), gbHeight - px(98), gbWidth - px(4), px(96));
        // The list takes the height left between the two button panels. At 96 pixels per inch and
        // a group box 500 high that is 500 - 16 - 174 - 96 - 6 = 208, starting at 190. bottom() is
        // the last row inside the rectangle, hence the + 1. A very low box gives 0 and not a
        // negative height.
        RouteListB->setGeometry(px(3), UpperButtonPanel->geometry().bottom() + 1, gbWidth - px(6),
                                std::max(0, gbHeight - UpperButtonPanel->y() - UpperButtonPanel->height()
                                                - LowerButtonPanel->height() - px(6)));
        RouteListB->setColumnWidth(0, px(24));
        RouteListB->setColumnWidth(1, px(202));
        const int w = UpperButtonPanel->width();
        PerimeterRg->setGeometry(0, 0, w - px(60), px(66));
        DefinePerimeterOnMapBtn->setGeometry(w - px(56), px(40), px(24), px(21));
        AnalyzeRouteSettingsBtn->setGeometry(w - px(28), px(4), px(24), px(24));
        DrawLegAndAnalyzeRouteBtn->setGeometry(0, px(70), px(24), px(24));
        AddRouteViaPointsBtn->setGeometry(px(28), px(70), px(24), px(24));
        // One button a row: their texts are too long to share a row of the panel.
        CalculateRouteCurrentCourseBtn->setGeometry(0, px(98), w, px(21));
        CalculateRouteAllCoursesBtn->setGeometry(0, px(122), w, px(21));
        ResetRoutingGraphBtn->setGeometry(0, px(146), w, px(21));
        QPushButton* const lower[] = {ShowCurrentCourseRoutesBtn, ShowAllRoutesBtn, HideAllRoutesBtn, DeleteAllRoutesBtn};
        // Rows are 23 apart, at 2, 25, 48 and 71 before scaling; the last ends at 92, inside the
        // lower panel's 96. A fifth button would need a higher panel.
        for (int i = 0; i < 4; ++i)
            lower[i]->setGeometry(0, px(2 + 23 * i), w, px(21));
    } else {
        // The turned caption starts below the resize button and keeps at least px(24) of height
        // however low the box is.
        RouteAnalyzerL->setGeometry(px(2), px(24), px(12), std::max(px(24), height - px(30)));
        RouteAnalyzerL->show();
        for (QWidget* w : {UpperButtonPanel, LowerButtonPanel, static_cast<QWidget*>(RouteListB)})
            w->hide();
        RouteAnalyzerGb->setGeometry(0, -px(6), width, px(20));
        RouteAnalyzerGb->setTitle(QString());
        RoutePanelResizeBtn->setGeometry(0, 0, px(16), px(16));
    }
    // The group box reaches under the button in both layouts; the button has to lie on top to be
    // seen and clicked.
    RoutePanelResizeBtn->raise();
}

// Brings the panel in line with the button: hidden when not offered, else open or closed, with the
// state stored in the map. Reshape asks for the right side of the window to be laid out again; the
// user's click passes true, the first set-up false.
void TCsBoxRoutePanel::ResizeRoutePanel(bool Reshape)
{
    if (!MapIsOpen || !CurrentKmd)
        return;
    try {
        if (!IsOffered() || RoutePanelResizeBtn->isHidden()) {
            RoutePanel->hide();
            RoutePanel->resize(0, RoutePanel->height());
            // A v of 269 or more is brought down to 268, so the 284 stored by the closed panel
            // does not outlast it. Smaller values stay as they are.
            if (GetIntField(CurrentKmd->DisplayPar, u'v', 0) >= 269)
                StoreDisplayPar(-1, 268);
            return;
        }
        RoutePanel->show();
        // Must follow show(), because Place returns at once for a hidden panel.
        Place();
        if (RoutePanelResizeBtn->isChecked()) {
            StoreDisplayPar(2, -1);
            TCs* cs = RoutePanelCs();
            // The graph is read from file only while the analyzer is reset, so opening the panel
            // does not replace a graph in use. The perimeter choice then follows what was loaded:
            // fewer than three points enclose no area and select the entire map.
            if (cs && cs->RouteAnalyzer && cs->IsRouteAnalyzerReset()) {
                cs->RouteAnalyzer->LoadGraphFromFile(true);
                PerimeterRg->SetItemIndex(cs->RouteAnalyzer->perimeter.nItem < 3 ? 0 : 1);
            }
            UpdateRouteData();
        } else {
            // Closing stores both fields, while opening stores R alone and leaves v as it was.
            StoreDisplayPar(1, 284);
        }
        if (Reshape)
            RightBox::SetupRightPanel(0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.ResizeRoutePanel"), RouteWhat(e));
    }
}

void TCsBoxRoutePanel::RoutePanelResizeBtnClick()
{
    // Qt flips the checked state before it emits clicked, so the resize already sees the new
    // state.
    if (MapIsOpen)
        ResizeRoutePanel(true);
}

// Row 0 is the header, so a table with one row has no routes.
bool TCsBoxRoutePanel::HasRouteRows() const { return RouteListB->rowCount() > 1; }

void TCsBoxRoutePanel::UpdateRouteData()
{
    // Override cursors stack, so this needs exactly one restore. The catch falls through to it; a
    // return added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TCs* cs = RoutePanelCs();
        TNumStringList routes;
        if (cs)
            cs->GetAllRoutes(routes);
        RouteListB->clearContents();
        // Route i goes to row i + 1: three routes make four rows, and without a map only the
        // header row remains. ActRow is not reset here, which is why its users compare it with
        // rowCount().
        RouteListB->setRowCount(routes.Count() + 1);
        // The header row is fixed only while routes follow it.
        RouteListB->setProperty("FixedRows", routes.Count() > 0 ? 1 : 0);
        auto cell = [this](int row, int column, const QString& text) {
            auto* item = new QTableWidgetItem;
            item->setData(Qt::UserRole, text);
            // Enabled without selectable: the header row cannot be selected.
            if (row == 0)
                item->setFlags(Qt::ItemIsEnabled);
            RouteListB->setItem(row, column, item);
        };
        cell(0, 0, s_VisibleShort);
        cell(0, 1, s_Route);
        for (int i = 0; i < routes.Count(); ++i) {
            const QString& s = routes.Strings(i);
            cell(i + 1, 0, GetBoolField(s, u's', false) ? QStringLiteral("1") : QStringLiteral("0"));
            // The name is more than a label: SaveEdit, select, rename and delete read it back from
            // this cell to tell TCs which route is meant.
            cell(i + 1, 1, GetStrField(s, u'n'));
        }
        // Several buttons depend on HasRouteRows(), so the controls are refreshed after the rows
        // are in.
        Box->UpdateControls();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.UpdateRouteData"), RouteWhat(e));
    }
    QApplication::restoreOverrideCursor();
}

void TCsBoxRoutePanel::UpdateRoutePanelEnable()
{
    try {
        // A closed panel shows none of these buttons, so the refresh is left out.
        if (RoutePanelResizeBtn->isChecked())
            Box->UpdateControls();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.UpdateRoutePanelEnable"), RouteWhat(e));
    }
}

// Anything but item 1 counts as the entire map, including no choice at all.
bool TCsBoxRoutePanel::IsPerimeterEntireMap() const { return PerimeterRg->ItemIndex() != 1; }

void TCsBoxRoutePanel::UpdateControls()
{
    const TCs* cs = RoutePanelCs();
    // Without a map reset is false, and so are defined and selected.
    const bool reset = cs && cs->IsRouteAnalyzerReset();
    const bool defineOnMap = PerimeterRg->ItemIndex() == 1;
    const bool defined = cs && cs->RouteAnalyzer && cs->RouteAnalyzer->perimeter.nItem > 2;
    const bool selected = cs && cs->IsCourseSelected();
    const bool rows = HasRouteRows();
    // The perimeter can be changed only while the analyzer is reset; after that the user has to
    // reset the graph first.
    PerimeterRg->setEnabled(reset);
    PerimeterRg->Buttons->button(1)->setText(defineOnMap && defined ? s_Defined : s_DefineOnMap);
    DefinePerimeterOnMapBtn->setEnabled(reset && defineOnMap);
    AnalyzeRouteSettingsBtn->setEnabled(true);
    // Analysis needs an area. The entire map is one by itself; a perimeter on the map needs more
    // than two points, so with item 1 chosen and two points set the leg and calculation buttons
    // stay disabled.
    const bool drawLeg = !defineOnMap || defined;
    DrawLegAndAnalyzeRouteBtn->setEnabled(drawLeg);
    AddRouteViaPointsBtn->setEnabled(drawLeg && rows);
    CalculateRouteCurrentCourseBtn->setEnabled(selected && drawLeg);
    CalculateRouteAllCoursesBtn->setEnabled(drawLeg);
    ResetRoutingGraphBtn->setEnabled(cs && !reset);
    ShowCurrentCourseRoutesBtn->setEnabled(selected && rows);
    for (QPushButton* b : {ShowAllRoutesBtn, HideAllRoutesBtn, DeleteAllRoutesBtn})
        b->setEnabled(rows);
}

void TCsBoxRoutePanel::Redraw() { ::RedrawScreen(); }

void TCsBoxRoutePanel::RouteListBMouseUp(int row, int column)
{
    try {
        // Clicks on the header row end here and leave the stored row and column as they were.
        if (row <= 0 || row >= RouteListB->rowCount())
            return;
        ActEditCol = column;
        // Compares with the previous row, so it must run before ActRow is overwritten. A second
        // click in the same row keeps the selected objects.
        if (row != ActRow)
            Dispatcher().DeselectAllObjects();
        ActRow = row;
        if (column == 0) {
            try {
                QTableWidgetItem* item = RouteListB->item(row, 0);
                const bool shown = item->data(Qt::UserRole).toString() == QLatin1String("1");
                // The cell is flipped first because SaveEdit reads the new state from it.
                item->setData(Qt::UserRole, shown ? QStringLiteral("0") : QStringLiteral("1"));
            } catch (const std::exception& e) {
                InternalErrorMessage(QStringLiteral("RouteListBMouseUp.UpdateTick"), RouteWhat(e));
            }
            RouteListB->viewport()->update();
            // Uses the ActRow and ActEditCol set above, and clears the column once the visibility
            // is stored.
            SaveEdit();
            Redraw();
        }
        Box->UpdateControls();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.RouteListBMouseUp"), RouteWhat(e));
    }
}

void TCsBoxRoutePanel::SaveEdit()
{
    // Column -1 means nothing is pending, so calling this again after a save does no harm. The row
    // is checked against the table as it is now, which may have become shorter since the click.
    if (ActRow <= 0 || ActEditCol < 0 || ActRow >= RouteListB->rowCount())
        return;
    if (ActEditCol == 0) {
        try {
            if (TCs* cs = RoutePanelCs())
                cs->UpdateRouteVisibility(RouteListB->item(ActRow, 1)->data(Qt::UserRole).toString(),
                                          RouteListB->item(ActRow, 0)->data(Qt::UserRole).toString()
                                              == QLatin1String("1"));
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("CsBoxDlg.SaveEdit"), RouteWhat(e));
            // Returns with the column still set, so the next call tries the same edit again.
            return;
        }
    }
    // A click in the name column has nothing to store and is just cleared here.
    ActEditCol = -1;
}

void TCsBoxRoutePanel::RouteListBDblClick()
{
    // The first click of the pair has already set ActEditCol. In the tick column SaveEdit has put
    // it back to -1 by now, so a double click there selects nothing.
    if (ActEditCol == 1)
        SelectRouteObjectsByActRow();
}

void TCsBoxRoutePanel::SelectRouteObjectsByActRow()
{
    try {
        TCs* cs = RoutePanelCs();
        if (!cs || ActRow <= 0 || ActRow >= RouteListB->rowCount())
            return;
        Dispatcher().CloseWorkMode();
        cs->SelectRouteObjectsByName(RouteListB->item(ActRow, 1)->data(Qt::UserRole).toString());
        Dispatcher().DeselectAllObjects();
        Dispatcher().InitWorkMode();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.SelectRouteObjectsByActRow"), RouteWhat(e));
    }
}

void TCsBoxRoutePanel::RouteListBRightMouseDown(int row)
{
    try {
        // Row 0, the header, serves as "no route": the handlers that use ActRow turn away values
        // of 0 or less.
        if (row > 0 && row < RouteListB->rowCount())
            ActRow = row;
        else
            ActRow = 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.RouteListBMouseDown"), RouteWhat(e));
    }
}

void TCsBoxRoutePanel::CsRouteRenamePopClick()
{
    TCs* cs = RoutePanelCs();
    if (Main::IsBusy() || !cs || !cs->IsCourseSetting || ActRow <= 0 || ActRow >= RouteListB->rowCount())
        return;
    // Paired with ReleaseWorking after the catch. The early return stands before it, and both a
    // cancelled dialog and a caught exception reach the release.
    Dispatcher().SetWorking();
    try {
        const QString name = RouteListB->item(ActRow, 1)->data(Qt::UserRole).toString();
        QInputDialog box(RoutePanel);
        box.setWindowTitle(s_Rename);
        box.setLabelText(QString());
        box.setTextValue(name);
        if (Platform::RunModal(box) == QDialog::Accepted) {
            // Blanks around the name are dropped: "  North  " is passed on as "North". The old
            // name is the one read before the dialog opened.
            cs->RenameRouteByName(name, box.textValue().trimmed());
            UpdateRouteData();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MainFm.CsRouteRenamePopClick"), RouteWhat(e));
    }
    Dispatcher().ReleaseWorking();
}

void TCsBoxRoutePanel::CsRouteDeletePopClick()
{
    TCs* cs = RoutePanelCs();
    if (Main::IsBusy() || !cs || !cs->IsCourseSetting || ActRow <= 0 || ActRow >= RouteListB->rowCount())
        return;
    Dispatcher().SetWorking();
    try {
        // Deletes without asking first. The current leg is then reset, and the table and the map
        // are both refreshed, since each shows the routes.
        cs->DeleteRouteByName(RouteListB->item(ActRow, 1)->data(Qt::UserRole).toString());
        cs->AnalyzeRouteResetCurrentLeg();
        UpdateRouteData();
        Redraw();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MainFm.CsRouteDeletePopClick"), RouteWhat(e));
    }
    Dispatcher().ReleaseWorking();
}

void TCsBoxRoutePanel::RouteButtonClick(int tag)
{
    try {
        TCs* cs = RoutePanelCs();
        if (!cs)
            return;
        // Runs before any of the four actions, whichever button was pressed.
        cs->AnalyzeRouteResetCurrentLeg();
        switch (tag) {
        case 0: cs->ShowCurrentCourseRoutes(); break;
        case 1: cs->ShowAllRoutes(); break;
        case 2: cs->HideAllRoutes(); break;
        case 3: cs->DeleteAllRoutes(); break;
        default: break;
        }
        UpdateRouteData();
        Redraw();
    } catch (...) {
        // Unlike the other handlers, this one catches exceptions of every type and writes to the
        // log instead of showing a message.
        SilentErrorLog(QStringLiteral("CsBoxDlg.RouteButtonClick: ") + CurrentExceptionReason());
    }
}

void TCsBoxRoutePanel::PerimeterRgClick()
{
    Box->UpdateControls();
    TCs* cs = RoutePanelCs();
    // Choosing the second item starts drawing the perimeter at once, as the "..." button does.
    // With an analyzer that is not reset, nothing is started.
    if (PerimeterRg->ItemIndex() == 1 && cs && cs->IsRouteAnalyzerReset())
        cs->AnalyzeRouteInitPerimeter();
    Redraw();
}

void TCsBoxRoutePanel::ResetRoutingGraphBtnClick()
{
    TCs* cs = RoutePanelCs();
    if (cs && cs->RouteAnalyzer)
        cs->RouteAnalyzer->Reset(true);
    // Runs even when there was nothing to reset. After a reset it is what makes the perimeter
    // choice available again.
    Box->UpdateControls();
}

void TCsBoxRoutePanel::AnalyzeRouteSettingsBtnClick()
{
    // A false result from the settings command leaves the graph as it is.
    if (CsAnalyzeRoute::AnalyzeRouteSettingsCommand())
        ResetRoutingGraphBtnClick();
}

void TCsBoxRoutePanel::RouteAnalyzerMouseEnter(bool list)
{
    try {
        SetHelpContext(1359);
        // Moving the mouse over the list gives it the keyboard, so arrow keys work without a
        // click. A closed panel has its list hidden and takes no focus.
        if (list && RoutePanelResizeBtn->isChecked() && RouteListB->isEnabled())
            RouteListB->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.RouteAnalyzerMouseEnter"), RouteWhat(e));
    }
}

void TCsBoxRoutePanel::RouteAnalyzerMouseLeave()
{
    try {
        // Hands the keyboard back to the active map window, undoing the focus taken on entering;
        // with no active window the focus stays where it is.
        if (TMdiChild* child = Work::ActiveChild())
            child->setFocus();
        SetHelpContext(1099);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.RouteAnalyzerMouseLeave"), RouteWhat(e));
    }
}
