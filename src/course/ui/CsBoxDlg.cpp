// CsBoxDlg.cpp — the course-setting box: its controls, their handlers, the
// scheme's paint box and the size rules of its dock panel.
#include "course/ui/CsBoxDlg.h"

#include <algorithm>
#include <exception>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

#include "shell/Commands.h"
#include "shell/RightBox.h"
#include "shell/Toolbar.h"
#include "course/Cs.h"
#include "course/CsBox.h"
#include "course/CsBoxScheme.h"
#include "course/CsCompose.h"
#include "course/CsObject.h"
#include "course/CsPreview.h"
#include "course/Preview.h"
#include "course/ui/CsBoxObjectPanel.h"
#include "course/ui/CsBoxRoutePanel.h"
#include "course/ui/CsCourses.h"
#include "course/ui/CsInsertVariation.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "forms/PaintSafety.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "tools/EditFeedback.h"
#include "window/ViewCommands.h"

namespace {

// The one live box: the constructor sets it as its last step and the destructor clears it again.
// It is null before the box is created, so routines that run without an object test it first.
TCsBoxDlg* Instance = nullptr;

// Gives a borrowed pointer to the current map's course setting, or null while no map is open.
// Handlers fetch it anew and test it before use, because the current map can change between two
// events.
TCs* BoxCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

// The leading newline puts the exception's text on a line of its own under the routine name in the
// message.
QString BoxWhat(const std::exception& e) { return QLatin1Char('\n') + QString::fromLocal8Bit(e.what()); }

void ApplyCanvas(TCs& cs)
{
    // The raw selection goes through, so the canvases also get the negative values -3 to -1 that
    // stand for the entries above the courses.
    if (cs.Canvases)
        cs.Canvases->SetCanvas(cs.SelectedCourseIndex);
}

// The work mode becomes 17 (edit point) inside a working bracket.
void LeaveComposeMode()
{
    Dispatcher().SetWorking();
    WorkMode = wmSelectObjectAndEditVertex;
    Dispatcher().ReleaseWorking();
}

// The scheme's paint box: the box paints it and takes its mouse.
class TCoursePaintBox : public QWidget {
public:
    explicit TCoursePaintBox(TCsBoxDlg* box, QWidget* parent) : QWidget(parent), Box(box)
    {
        // The scheme must be able to take the focus: the Delete key reaches it through the box's
        // event filter only while it or its scroll area has it.
        setFocusPolicy(Qt::ClickFocus);
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        Box->CoursePaintBPaint(p);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Press and release share the work. The press stores the click point and has the layout
        // resolve it; the release then acts on the position found, so it relies on the press
        // having run first.
        if (e->button() == Qt::LeftButton)
            Box->CoursePaintBMouseDown(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            Box->CoursePaintBClick();
    }

private:
    TCsBoxDlg* Box;
};

template <typename T>
T* Make(QWidget* parent)
{
    // The parent owns the widget. Buttons made here take no focus, so clicking one leaves the
    // focus with the scheme or the object list, where SchemeFocused and the Delete key depend on
    // it.
    auto* w = new T(parent);
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

}

// ---- The model's view of the box ---------------------------------------------------------

class TCsBoxDlgListener : public TCsBoxListener {
public:
    // The course model reaches the widgets through this adapter. The box owns it in Listener and
    // publishes the bare pointer in CsBoxListener, so Box must stay valid as long as that pointer
    // is set.
    explicit TCsBoxDlgListener(TCsBoxDlg* box) : Box(box) {}
    void FillCsObjectRows(const QStringList& codes, const QList<int32_t>& numbers) override
    {
        QListWidget* list = Box->CsObjectBoxB;
        // Keeps the list's own signals quiet while its rows are replaced.
        const QSignalBlocker block(list);
        list->clear();
        for (qsizetype i = 0; i < codes.size(); ++i) {
            auto* item = new QListWidgetItem(codes[i], list);
            // The two lists may differ in length: with three codes and two numbers the third row
            // stores 0.
            item->setData(Qt::UserRole, i < numbers.size() ? numbers[i] : 0);
        }
    }
    int SelectedCsObjectRow() override
    {
        QListWidget* list = Box->CsObjectBoxB;
        const int row = list->currentRow();
        // In a Qt list the current row need not be a selected one. Such a row counts as no
        // selection and gives -1.
        return row >= 0 && list->item(row)->isSelected() ? row : -1;
    }
    // The box's overload takes the row by reference and may correct it; here the correction stays
    // in this local copy and does not reach the model.
    void SelectCsObjectInListBox(int row) override { Box->SelectCsObjectInListBox(row); }
    void SelectCsObjectInListBox(const QString& code) override { Box->SelectCsObjectInListBox(code); }
    void SaveCourse(const QString& course, bool startUndo) override { CsBox::SaveCourse(course, startUndo); }
    void SetInsertPos(int32_t position) override { CsBox::SetInsertPos(position); }
    void SaveDataToParamaterStrings() override { Box->SaveDataToParamaterStrings(); }
    void LoadDataFromParameterStrings() override { Box->LoadDataFromParameterStrings(); }
    void UpdateCourses() override { Box->UpdateCourses(); }
    void RepaintCoursePaint() override { Box->CoursePaintB->update(); }
    bool IsPreviewBtnDown() override { return Box->PreviewBtn->isChecked(); }
    void SetPreviewBtnDown(bool down) override { Box->PreviewBtn->setChecked(down); }
    void RepaintCdBox() override { Box->ObjectPanel->CdBox->update(); }
    void UpdateRouteData() override { Box->RoutePanelUi->UpdateRouteData(); }

private:
    TCsBoxDlg* Box;
};

// ---- Creation -----------------------------------------------------------------------------

TCsBoxDlg::TCsBoxDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CsBoxDlg"));
    setWindowTitle(QStringLiteral("Course Setting"));
    CsObjectBoxB = new QListWidget(this);
    CsObjectBoxB->setSelectionMode(QAbstractItemView::SingleSelection);
    CsObjectBoxB->setStyleSheet(QStringLiteral("background: white"));
    RightPanel = new QWidget(this);
    RoutePanel = new QWidget(this);
    // LayOut gives the route panel room only while it is visible, so the box starts without that
    // column.
    RoutePanel->hide();

    ObjectGrp = new QGroupBox(RightPanel);
    ChangeCodeBtn = Make<QPushButton>(ObjectGrp);
    ChangeCodeBtn->setText(QStringLiteral("31->32"));
    TextBlockBtn = Make<QPushButton>(ObjectGrp);
    TextBlockBtn->setText(QStringLiteral("T"));
    ObjectsLockBtn = Make<QToolButton>(ObjectGrp);

    CourseGrp = new QGroupBox(RightPanel);
    CourseSelB = new QComboBox(CourseGrp);
    CourseSelB->setMaxVisibleItems(40);
    AddCourseBtn = Make<QToolButton>(CourseGrp);
    AddCourseBtn->setText(QStringLiteral("+"));
    CoursesLockBtn = Make<QToolButton>(CourseGrp);
    PreviewBtn = Make<QPushButton>(CourseGrp);
    PreviewBtn->setCheckable(true);
    FirstBtn = Make<QToolButton>(CourseGrp);
    PreviousBtn = Make<QToolButton>(CourseGrp);
    NextBtn = Make<QToolButton>(CourseGrp);
    LastBtn = Make<QToolButton>(CourseGrp);
    FirstBtn->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    PreviousBtn->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    NextBtn->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    LastBtn->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    InsertBtn = Make<QPushButton>(CourseGrp);
    RemoveBtn = Make<QToolButton>(CourseGrp);
    RemoveBtn->setText(QStringLiteral("-"));
    ResetBtn = Make<QPushButton>(CourseGrp);
    LengthL = new QLabel(CourseGrp);
    ClimbL = new QLabel(CourseGrp);
    CoursePaintPanel = new QScrollArea(CourseGrp);
    CoursePaintPanel->setStyleSheet(QStringLiteral("QScrollArea { background: white }"));
    CoursePaintPanel->setFocusPolicy(Qt::ClickFocus);
    CoursePaintB = new TCoursePaintBox(this, CoursePaintPanel);
    CoursePaintPanel->setWidget(CoursePaintB);
    // The scroll area must not stretch the scheme: its size comes from LayOut and from the last
    // paint, and the scroll bars follow from that size.
    CoursePaintPanel->setWidgetResizable(false);
    // A child of the scroll area and not of the scheme, so the button stays in the corner while
    // the scheme scrolls beneath it. LayOut places and raises it.
    CopySchemeBtn = Make<QToolButton>(CoursePaintPanel);
    CopySchemeBtn->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Both panels must exist before the strings are loaded below, since FormLoader1LoadStrings and
    // UpdateControls call into them without a null test.
    ObjectPanel = std::make_unique<TCsBoxObjectPanel>(this);
    RoutePanelUi = std::make_unique<TCsBoxRoutePanel>(this);

    // Qt emits activated for a choice by the user but not for setCurrentIndex, so UpdateCourses
    // and CourseBtnClick can set the row without starting this handler.
    connect(CourseSelB, &QComboBox::activated, this, [this](int i) { CourseSelBChange(i); });
    // The numbers are the tags that CourseBtnClick switches on: 0 first, 1 previous, 2 next, 3
    // last.
    const std::pair<QToolButton*, int> courseButtons[] = {{FirstBtn, 0}, {PreviousBtn, 1}, {NextBtn, 2}, {LastBtn, 3}};
    for (const auto& [button, tag] : courseButtons)
        connect(button, &QToolButton::clicked, this, [this, tag = tag] { CourseBtnClick(tag); });
    connect(CsObjectBoxB, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { CsObjectBoxBClick(CsObjectBoxB->row(i)); });
    connect(CsObjectBoxB, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { CsObjectBoxBDblClick(); });
    connect(PreviewBtn, &QPushButton::clicked, this, [this] { PreviewBtnClick(PreviewBtn); });
    connect(ResetBtn, &QPushButton::clicked, this, [this] { ResetBtnClick(); });
    connect(InsertBtn, &QPushButton::clicked, this, [this] { InsertBtnClick(); });
    connect(RemoveBtn, &QToolButton::clicked, this, [this] { RemoveBtnClick(true); });
    connect(ObjectsLockBtn, &QToolButton::clicked, this, [this] { ObjectsLockBtnClick(); });
    connect(CoursesLockBtn, &QToolButton::clicked, this, [this] { CoursesLockBtnClick(); });
    connect(AddCourseBtn, &QToolButton::clicked, this, [this] { AddCourseBtnClick(); });
    connect(ChangeCodeBtn, &QPushButton::clicked, this, [this] { ChangeCodeBtnClick(); });
    connect(TextBlockBtn, &QPushButton::clicked, this, [this] { TextBlockBtnClick(); });
    connect(CopySchemeBtn, &QToolButton::clicked, this, [this] { CopySchemeToClipboardBtnClick(); });
    // Delete, wheel and focus events of these three widgets go through eventFilter, which tells
    // the list from the two scheme widgets by the watched object.
    for (QObject* o : {static_cast<QObject*>(CoursePaintPanel), static_cast<QObject*>(CoursePaintB),
                       static_cast<QObject*>(CsObjectBoxB)})
        o->installEventFilter(this);

    // A failure in here is reported and the constructor goes on, so the listener and the hooks
    // below are still installed.
    try {
        SetPixelByDpi();
        FormLoader1LoadStrings();
        SetLockImages();
        SelectedItemInListBox = -1;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsBoxDlg.FormCreate"), BoxWhat(e));
    }
    // Published after the widgets and panels exist, because the listener's methods use them
    // without a null test.
    Listener = std::make_unique<TCsBoxDlgListener>(this);
    CsBoxListener = Listener.get();
    // These hooks let the course model close a tool, ask for an insertion or unmark an object
    // without knowing the window classes. They are global and outlive a box unless the destructor
    // resets them.
    CsBox::CloseToolHook = [] { Dispatcher().CloseWorkMode(); };
    CsBox::InsertDialogHook = [](QString& s, int32_t legs) { return CsInsertDlg().Command(s, legs); };
    CsBox::UnmarkCurrentObjectHook = [] {
        EditSys::UnmarkObject(true, true);
        MainObjectIndex = TMainObjectIndex();
    };
    Preview::Hooks().EnableResetBtn = [this](bool enabled) { ResetBtn->setEnabled(enabled); };
    Instance = this;
}

TCsBoxDlg::~TCsBoxDlg()
{
    // The pointer is cleared only if it is still this box's own; a listener that another owner has
    // set since then is left in place.
    if (CsBoxListener == Listener.get())
        CsBoxListener = nullptr;
    CsBox::CloseToolHook = nullptr;
    CsBox::InsertDialogHook = nullptr;
    CsBox::UnmarkCurrentObjectHook = nullptr;
    // This hook captures the box, so it has to go before the reset button does.
    Preview::Hooks().EnableResetBtn = nullptr;
    if (Instance == this)
        Instance = nullptr;
}

TCsBoxDlg* CsBoxDlg() { return Instance; }

// ---- Size rules and texts -------------------------------------------------------------------

void TCsBoxDlg::SetPixelByDpi()
{
    try {
        Ppi = RightBox::Ppi();
        // Sizes are written for 96 pixels per inch and scaled from there: 20 becomes 30 at 144.
        auto px = [this](int n) { return CsBox::MulDiv(n, Ppi, 96); };
        // Fields and values are paired by position, and the loop runs over the length of the first
        // list. A size added to one list needs its number at the same place in the other.
        int* const fields[] = {&DpiAwarePx1, &DpiAwarePx2, &DpiAwarePx3, &DpiAwarePx4, &DpiAwarePx5, &DpiAwarePx6,
                               &DpiAwarePx7, &DpiAwarePx8, &DpiAwarePx9, &DpiAwarePx10, &DpiAwarePx11, &DpiAwarePx12,
                               &DpiAwarePx13, &DpiAwarePx14, &DpiAwarePx16, &DpiAwarePx20, &DpiAwarePx24,
                               &DpiAwarePx25, &DpiAwarePx35, &DpiAwarePx40, &DpiAwarePx50, &DpiAwarePx69,
                               &DpiAwarePx71, &DpiAwarePx232};
        const int values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 20, 24, 25, 35, 40, 50, 69, 71, 232};
        for (size_t i = 0; i < std::size(fields); ++i)
            *fields[i] = px(values[i]);
        // Taken as the difference of two scaled sizes, which gives 22 at 96 pixels per inch and 46
        // - 2 = 44 at 192.
        DpiAwareIconSize = px(23) - px(1);
        // The model lays out the scheme with this value, so it has to match the box's own
        // resolution for mouse positions to meet the drawn items.
        CsBox::SchemePpi = Ppi;

        auto place = [&](QWidget* w, int left, int top, int width, int height) {
            w->setGeometry(px(left), px(top), px(width), px(height));
        };
        place(ChangeCodeBtn, 4, 14, 48, 21);
        place(TextBlockBtn, 58, 14, 21, 21);
        place(ObjectsLockBtn, 87, 14, 21, 21);
        place(CourseSelB, 4, 14, 140, 21);
        place(AddCourseBtn, 146, 14, 21, 21);
        place(CoursesLockBtn, 170, 14, 21, 21);
        place(PreviewBtn, 4, 38, 89, 21);
        place(FirstBtn, 98, 38, 21, 21);
        place(PreviousBtn, 122, 38, 21, 21);
        place(NextBtn, 146, 38, 21, 21);
        place(LastBtn, 170, 38, 21, 21);
        place(InsertBtn, 4, 64, 80, 21);
        place(RemoveBtn, 88, 64, 21, 21);
        place(ResetBtn, 115, 64, 78, 21);
        // Room for "Length: 12.340 km" and "Climb: 1230m" in the box's font.
        place(LengthL, 4, 90, 118, 16);
        place(ClimbL, 124, 90, 80, 16);
        for (QToolButton* b : {FirstBtn, PreviousBtn, NextBtn, LastBtn, AddCourseBtn, RemoveBtn, CopySchemeBtn,
                               ObjectsLockBtn, CoursesLockBtn})
            b->setIconSize(QSize(DpiAwarePx16, DpiAwarePx16));
        // The font is set in pixels, so it grows with the scaled sizes of the box and not by the
        // system's point size rules.
        QFont f = CoursePaintB->font();
        f.setPixelSize(DpiAwarePx10);
        CoursePaintB->setFont(f);
        // Keeps the route panel at the right edge; it uses the box's present width, so it has to
        // be repeated after a resize, which LayOut does by calling this routine.
        RoutePanel->move(width() - RoutePanel->width(), 0);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(objectName(), QStringLiteral(".SetPixelByDpi"), BoxWhat(e));
    }
}

void TCsBoxDlg::wmDpiChanged()
{
    // Can be called without a box. It renews the sizes and the fixed positions; the group boxes
    // and the scheme get their new geometry from LayOut.
    if (Instance)
        Instance->SetPixelByDpi();
}

int TCsBoxDlg::GetMinSize()
{
    try {
        if (!CurrentKmd)
            return 268;
        // The width in unscaled pixels depends on field R of the map's display parameters: 1 gives
        // 284, 2 gives 500. Other values, a missing field, no map and a failure all give 268.
        switch (GetIntField(CurrentKmd->DisplayPar, QLatin1Char('R'), 0)) {
        case 1: return 284;
        case 2: return 500;
        default: return 268;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.GetMinSize"), BoxWhat(e));
        return 268;
    }
}

int TCsBoxDlg::GetDpiAwareMinSize() { return RightBox::Scaled(GetMinSize()); }

void TCsBoxDlg::ResizeCsBoxDockPanel()
{
    try {
        // Without a box there is nothing to lay out, but the dock still gets its width.
        if (Instance)
            Instance->LayOut();
        else
            RightBox::SetDpiAwareRightDockPanelWidth(GetMinSize());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.ResizeCsBoxDockPanel"), BoxWhat(e));
    }
}

void TCsBoxDlg::LayOut()
{
    // Runs first because the sizes used below are the fields it fills.
    SetPixelByDpi();
    FormLoader1LoadStrings();
    // At 100 pixels or less there is no room to share out: the dock's width and the geometry stay
    // as they are.
    if (width() <= 100)
        return;
    // This can resize the box while it is being laid out; resizeEvent holds back a nested run for
    // that reason.
    RightBox::SetDpiAwareRightDockPanelWidth(GetMinSize());
    const int listWidth = CsBox::MulDiv(45, Ppi, 96);
    CsObjectBoxB->setGeometry(0, 0, listWidth, height());
    // Has to come before the widths are shared out, since the route panel's visibility and width
    // decide what is left over. In a box 268 wide at 96 pixels per inch with that panel hidden,
    // the list takes 45, RightPanel 223 and the groups 211.
    RoutePanelUi->Place();
    const int route = RoutePanel->isVisible() ? RoutePanel->width() : 0;
    RightPanel->setGeometry(listWidth, 0, width() - listWidth - route, height());
    const int objectWidth = RightPanel->width() - DpiAwarePx12;
    // The small negative top lifts the group's frame above the panel's edge. At 96 pixels per inch
    // the group ends at -3 + 168 = 165, and the course group starts at 171.
    ObjectGrp->setGeometry(DpiAwarePx6, -DpiAwarePx3, objectWidth, CsBox::MulDiv(168, Ppi, 96));
    const int courseTop = CsBox::MulDiv(171, Ppi, 96);
    CourseGrp->setGeometry(DpiAwarePx6, courseTop, objectWidth, height() - courseTop - DpiAwarePx4);
    const int schemeTop = CsBox::MulDiv(109, Ppi, 96);
    CoursePaintPanel->setGeometry(DpiAwarePx3, schemeTop, CourseGrp->width() - DpiAwarePx3 - DpiAwarePx4,
                                  CourseGrp->height() - schemeTop - DpiAwarePx4);
    // The scheme takes its size from its paint; a scheme of no size would
    // never paint, so it fills the panel at least.
    CoursePaintB->resize(CoursePaintB->size().expandedTo(SchemeStartSize()));
    // The copy button sits in the lower right corner of the scroll area. When the scheme is more
    // than 8 pixels taller than the area, it moves left by the scroll bar's width so as not to
    // cover the bar.
    int copyLeft = CoursePaintPanel->width() - DpiAwarePx25;
    if (CopySchemeBtn->isEnabled() && CoursePaintPanel->height() < CoursePaintB->height() + 8)
        copyLeft -= CoursePaintPanel->verticalScrollBar()->sizeHint().width();
    const int button = CsBox::MulDiv(21, Ppi, 96);
    CopySchemeBtn->setGeometry(copyLeft, CoursePaintPanel->height() - DpiAwarePx25, button, button);
    // The button shares its parent with the scroll area's viewport and would otherwise lie beneath
    // it.
    CopySchemeBtn->raise();
    ObjectPanel->LayOut();
}

void TCsBoxDlg::FormLoader1LoadStrings()
{
    ObjectGrp->setTitle(s_Object);
    ChangeCodeBtn->setToolTip(s_ChangeCode + QStringLiteral("..."));
    TextBlockBtn->setToolTip(s_TextBlock + QStringLiteral("..."));
    ObjectsLockBtn->setToolTip(s_LockCsObjectsHint);
    CoursesLockBtn->setToolTip(s_LockCoursesHint);
    AddCourseBtn->setToolTip(s_Add);
    CourseGrp->setTitle(s_Course);
    PreviewBtn->setText(s_Preview);
    // Both labels fall back to the bare caption here, and LayOut calls this on every run. The
    // figures return when a paint of the scheme reports its insertion bar.
    LengthL->setText(s_Length + QLatin1Char(':'));
    ClimbL->setText(s_Climb + QLatin1Char(':'));
    InsertBtn->setText(s_Insert + QStringLiteral("..."));
    RemoveBtn->setToolTip(s_Remove);
    ResetBtn->setText(s_Reset);
    CopySchemeBtn->setToolTip(s_ObjectCopy);
    ObjectPanel->LoadStrings();
    RoutePanelUi->LoadStrings();
    UpdateControls();
}

// ---- Public routines ------------------------------------------------------------------------

void TCsBoxDlg::SetupCsBox()
{
    TCs* cs = BoxCs();
    // A hidden dock is not filled; the visibilityChanged connection in InstallCsBox calls this
    // again when it is shown. With no dock set, the box is filled regardless.
    if (!cs || (CSBoxDockPanel && !CSBoxDockPanel->isVisible()))
        return;
    ObjectPanel->CloseSymbolChooser();
    // The one box serves every project: its button shows this project's
    // preview.
    PreviewBtn->setChecked(cs->IsPreview);
    cs->LoadCourseSettingAndPreviewObjects(QString());
    // A project saved during a preview opens with its course objects
    // hidden: out of the preview they are shown again.
    if (!cs->IsPreview && cs->o)
        for (int i = 0; i < cs->ObjectList.Count(); ++i) {
            // Numbers of 0 or less have no index entry, so they are sorted out before the cast to
            // unsigned could turn them into large ones.
            const int32_t n = cs->ObjectList.GetNum(i);
            const TObjectIndex* e = n > 0 ? cs->o->Entry(uint32_t(n)) : nullptr;
            // One hidden object is enough to start the restore, and the search stops there, so it
            // runs at most once.
            if (e && e->Status == ::isHidden) {
                RestoreFromCoursePreview();
                break;
            }
        }
    if (CsObjectBoxB->count() > 0) {
        // The overload for rows takes a reference and may change it, so a variable is needed here.
        int row = 0;
        SelectCsObjectInListBox(row);
    }
    // Follows the selection above, so the panel loads its data with the first row already
    // selected.
    LoadDataFromParameterStrings();
    SetPixelByDpi();
    RoutePanelUi->InitRoutePanelState();
    // A Delete pressed before counts for nothing: keys are taken as they come.
    KeyEventsEnabled = true;
}

void TCsBoxDlg::SetupCourses()
{
    // -1 stands for the entry with all controls, the same value UpdateCourses falls back to.
    if (TCs* cs = BoxCs())
        cs->SelectedCourseIndex = -1;
    UpdateCourses();
}

void TCsBoxDlg::UpdateCourses()
{
    TCs* cs = BoxCs();
    if (!cs || !cs->IsCourseSetting)
        return;
    try {
        // After a deletion the index may point past the last course: with 3 courses left, an index
        // of 3 becomes -1, all controls.
        if (cs->SelectedCourseIndex >= cs->CourseCount())
            cs->SelectedCourseIndex = -1;
        const QSignalBlocker block(CourseSelB);
        CourseSelB->clear();
        // Three fixed entries stand before the courses, so a row is the course index plus 3: -3 is
        // row 0, -1 is row 2 and the first course, 0, is row 3. CourseSelBChange and
        // CourseBtnClick convert by the same rule.
        CourseSelB->addItem(QLatin1Char('<') + s_AllCourses + QLatin1Char('>'), -3);
        CourseSelB->addItem(QLatin1Char('<') + s_Runners + QLatin1Char('>'), -2);
        CourseSelB->addItem(QLatin1Char('<') + s_AllControls + QLatin1Char('>'), -1);
        const bool automatic = cs->IsClassesCreatedAutomatically();
        for (int i = 0; i < cs->CourseCount(); ++i) {
            const QString name = GetFirstField(cs->CourseList.Strings(i));
            QString text = name;
            // The classes are listed behind the course only when they were not created
            // automatically. Course A with the classes H21 and D21 reads "A: H21-D21"; a course
            // without classes shows its name alone.
            if (!automatic) {
                bool first = true;
                for (int k = 0; k < cs->ClassList.Count(); ++k) {
                    const QString& c = cs->ClassList.Strings(k);
                    if (GetStrField(c, u'c') != name)
                        continue;
                    text += (first ? QStringLiteral(": ") : QStringLiteral("-")) + GetFirstField(c);
                    first = false;
                }
            }
            CourseSelB->addItem(text, i);
        }
        if (cs->CourseCount() > 0) {
            CsBox::PreviewOrMark(*cs);
            // The insertion point goes behind the end of the course string, counted from 1: a
            // string of 12 characters gives position 13.
            if (cs->IsCourseSelected())
                CsBox::SetInsertPos(int32_t(cs->CourseList.Strings(cs->SelectedCourseIndex).size()) + 1);
            else
                CoursePaintB->update();
        } else {
            CoursePaintB->update();
        }
        const int item = cs->SelectedCourseIndex + 3;
        // Row 2, all controls, serves if the row does not exist.
        CourseSelB->setCurrentIndex(item < CourseSelB->count() ? item : 2);
        UpdateControls();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBox.UpdateCourses"), BoxWhat(e));
    }
}

void TCsBoxDlg::LoadDataFromParameterStrings() { ObjectPanel->LoadDataFromParameterStrings(); }
void TCsBoxDlg::SaveDataToParamaterStrings() { ObjectPanel->SaveDataToParamaterStrings(); }

void TCsBoxDlg::SelectCsObjectInListBox(int& row)
{
    // A row equal to the count means the last row was removed: with 5 rows left, 5 becomes 4. In
    // an empty list 0 becomes -1 and the selection is cleared, as for other rows out of range. The
    // caller's variable is changed too.
    if (row == CsObjectBoxB->count())
        --row;
    if (row < 0 || row >= CsObjectBoxB->count()) {
        CsObjectBoxB->setCurrentRow(-1);
        CsObjectBoxB->clearSelection();
        return;
    }
    CsObjectBoxB->setCurrentRow(row);
}

void TCsBoxDlg::SelectCsObjectInListBox(const QString& code)
{
    try {
        // The old selection goes first, so a code that is not found leaves nothing selected.
        // Blanks around the code are ignored on both sides, and the first match wins.
        CsObjectBoxB->setCurrentRow(-1);
        CsObjectBoxB->clearSelection();
        const QString wanted = code.trimmed();
        for (int i = 0; i < CsObjectBoxB->count(); ++i)
            if (CsObjectBoxB->item(i)->text().trimmed() == wanted) {
                CsObjectBoxB->setCurrentRow(i);
                return;
            }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsBoxDlg.SelectCsObjectInListBox.Code: ") + code, BoxWhat(e));
    }
}

int32_t TCsBoxDlg::GetInsertPos() { return CsBox::GetInsertPos(); }
void TCsBoxDlg::SetInsertPos(int32_t pos) { CsBox::SetInsertPos(pos); }
void TCsBoxDlg::SetClickPoint(int32_t x, int32_t y) { CsBox::SetClickPoint(x, y); }

void TCsBoxDlg::DisableFormKeyEventTimer()
{
    // Outside course setting the flag keeps its value, here as well as in EnableFormKeyEventTimer.
    // SchemeDeleteKey is the one that reads it.
    if (TCs* cs = BoxCs(); cs && cs->IsCourseSetting)
        KeyEventsEnabled = false;
}

void TCsBoxDlg::EnableFormKeyEventTimer()
{
    if (TCs* cs = BoxCs(); cs && cs->IsCourseSetting) {
        UserAbort = false;
        KeyEventsEnabled = true;
    }
}

void TCsBoxDlg::PreviewBtnClick(QObject* sender)
{
    // A call with a null sender comes from code and not from the button, and it passes even while
    // the program is busy.
    if (sender && Main::IsBusy())
        return;
    Dispatcher().SetWorking();
    UpdateCsPreview();
    Dispatcher().ReleaseWorking();
    UpdateControls();
}

int32_t TCsBoxDlg::GetSelectedObjectCodeByInsertPos(int32_t pos, QString& code)
{
    return CsBox::GetSelectedObjectCodeByInsertPos(pos, code);
}
void TCsBoxDlg::SaveCourse(const QString& courseString, bool startUndo) { CsBox::SaveCourse(courseString, startUndo); }
void TCsBoxDlg::InsertCsObjectToCourse(int32_t pos) { CsBox::InsertCsObjectToCourse(pos); }
void TCsBoxDlg::RemoveCsObjectFromCourse() { CsBox::RemoveCsObjectFromCourse(); }
void TCsBoxDlg::SelectCourseObjectInCoursePaintPanel() { CsBox::SelectCourseObjectInCoursePaintPanel(); }
bool TCsBoxDlg::IsAfterVariationEnd(const QString& s, int32_t pos) { return CsBox::IsAfterVariationEnd(s, pos); }
bool TCsBoxDlg::IsBeforeVariationStart(const QString& s, int32_t pos) { return CsBox::IsBeforeVariationStart(s, pos); }

void TCsBoxDlg::WorkWindowDblClick()
{
    // The dock decides whether the box counts as visible; a box without a dock answers for itself.
    CsBox::WorkWindowDblClick(CSBoxDockPanel ? CSBoxDockPanel->isVisible() : isVisible());
}

void TCsBoxDlg::UpdateCourseLengthAndClimb(int32_t leg)
{
    TCs* cs = BoxCs();
    if (!cs || !cs->IsCourseSetting)
        return;
    LengthL->setText(CsBox::CourseLengthLabel(leg));
    ClimbL->setText(CsBox::CourseClimbLabel());
}

void TCsBoxDlg::UpdateControls()
{
    TCs* cs = BoxCs();
    if (!cs)
        return;
    const int index = cs->SelectedCourseIndex;
    const int last = cs->CourseCount() - 1;
    // The selection runs from -3 to the last course. With 3 courses, -3 disables the two backward
    // buttons and 2 the two forward ones. Without courses the last value is -1, so forward ends at
    // all controls.
    FirstBtn->setEnabled(index >= -2);
    PreviousBtn->setEnabled(index >= -2);
    NextBtn->setEnabled(index < last);
    LastBtn->setEnabled(index < last);
    // Inserting and removing need a single course selected and the courses unlocked, so this
    // routine must run after either changes.
    const bool composing = cs->IsCourseSelected() && !cs->IsCoursesLocked;
    InsertBtn->setEnabled(composing);
    RemoveBtn->setEnabled(composing);
    ResetBtn->setEnabled(cs->IsPreview);
    CopySchemeBtn->setEnabled(cs->IsCourseSelected());
    ObjectPanel->UpdateControls();
    RoutePanelUi->UpdateControls();
    const std::pair<QToolButton*, const QString*> hints[] = {
        {FirstBtn, &s_First}, {PreviousBtn, &s_Previous}, {NextBtn, &s_NextBtn}, {LastBtn, &s_Last}};
    // A disabled button shows no hint.
    for (const auto& [button, text] : hints)
        button->setToolTip(button->isEnabled() ? *text : QString());
    SetLockImages();
}

namespace {

// A padlock drawn in the button's text colour, shut or open: no font needs to
// hold a lock glyph.
QIcon CsBoxLockIcon(bool locked, int size, const QColor& color)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The padlock is drawn on a grid of 16 units, so one unit is 1.5 pixels at size 24.
    const double u = size / 16.0;
    p.setPen(QPen(color, 1.6 * u));
    p.setBrush(Qt::NoBrush);
    // The shackle: closed into the body, or lifted and swung to the right.
    const QRectF shackle = locked ? QRectF(4.5 * u, 1.5 * u, 7 * u, 9 * u) : QRectF(8 * u, 0.5 * u, 7 * u, 9 * u);
    // Qt counts arc angles in sixteenths of a degree from three o'clock, so this is the upper half
    // of the shackle.
    p.drawArc(shackle, 0, 180 * 16);
    p.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), 8 * u));
    // The open lock's right leg stops at 6 units, above the body's top at 7.5. The other legs
    // reach 8 units, where the body drawn afterwards hides their ends.
    p.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), locked ? 8 * u : 6 * u));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(2.5 * u, 7.5 * u, 11 * u, 8 * u), 1.2 * u, 1.2 * u);
    return QIcon(pixmap);
}

}

void TCsBoxDlg::SetLockImages()
{
    TCs* cs = BoxCs();
    // Without a project both locks show as open.
    const bool objects = cs && cs->IsObjectsLocked, courses = cs && cs->IsCoursesLocked;
    const std::pair<QToolButton*, bool> locks[] = {{ObjectsLockBtn, objects}, {CoursesLockBtn, courses}};
    for (const auto& [button, locked] : locks) {
        // Image 0 unlocked, 1 locked.
        button->setProperty("ImageIndex", locked ? 1 : 0);
        button->setText(QString());
        button->setIcon(CsBoxLockIcon(locked, std::max(16, DpiAwarePx16), button->palette().color(QPalette::ButtonText)));
    }
}

// ---- Handlers -------------------------------------------------------------------------------

void TCsBoxDlg::CourseSelBChange(int itemIndex)
{
    if (Main::IsBusy())
        return;
    TCs* cs = BoxCs();
    if (!cs)
        return;
    // Comes before the index changes, while the project still names the course whose mark is
    // shown.
    CsBox::HideMark(*cs);
    cs->SelectedCourseIndex = itemIndex - 3;
    cs->InsertIndex = -1;
    UpdateControls();
    // Composing needs a single course, so choosing one of the three fixed entries ends that mode.
    if (WorkMode == wmComposeCourse && !cs->IsCourseSelected())
        WorkMode = wmSelectObjectAndEditVertex;
    Toolbar::UpdateToolBar();
    CsBox::SetClickPoint(32000, 32000);
    CsBox::InsertPos = 0;
    // Both calls from here read the new index, so they must follow its assignment.
    ApplyCanvas(*cs);
    CsBox::PreviewOrMark(*cs);
}

void TCsBoxDlg::CourseBtnClick(int tag)
{
    if (Main::IsBusy())
        return;
    TCs* cs = BoxCs();
    if (!cs)
        return;
    // The open tool is closed while the old selection still holds; InitWorkMode starts the mode
    // again once the new one is complete.
    Dispatcher().CloseWorkMode();
    const int before = cs->SelectedCourseIndex;
    // A reference into the project: the switch below changes the selection itself.
    int& index = cs->SelectedCourseIndex;
    switch (tag) {
    case 0: index = -3; break;
    // The limits repeat those of UpdateControls, so the index stays within -3 and the last course
    // even if a button is clicked at the end of the range.
    case 1: if (index >= -2) --index; break;
    case 2: if (index < cs->CourseCount() - 1) ++index; break;
    case 3: index = cs->CourseCount() - 1; break;
    default: break;
    }
    cs->InsertIndex = -1;
    CsBox::SetClickPoint(DpiAwarePx35, 32000);
    CourseSelB->setCurrentIndex(index + 3);
    ApplyCanvas(*cs);
    UpdateControls();
    // The preview is rebuilt only for a real change; with "first" clicked at -3 nothing is
    // recalculated.
    if (cs->IsPreview && index != before)
        UpdateCsPreview();
    Dispatcher().InitWorkMode();
    UpdateControls();
}

void TCsBoxDlg::CsObjectBoxBClick(int row)
{
    TCs* cs = BoxCs();
    if (!cs)
        return;
    Dispatcher().CloseWorkMode();
    // An index of 0 stands for a row without a map object, which CsObjectBoxBDeleteKey treats as a
    // text block. Such a row skips the map selection, but its data is loaded all the same.
    const int32_t index = cs->GetObjectIndexFromListBox(row);
    if (index != 0 && CurrentKmd->GetObjectIndex(uint32_t(index), false)) {
        View::SelectAndShowObject(uint32_t(index), false);
        // During a preview the object is brought into view but does not stay selected, and the
        // edit mode is not entered.
        if (cs->IsPreview)
            Dispatcher().DeselectAllObjects();
        else
            WorkMode = wmSelectObjectAndEditVertex;
    }
    LoadDataFromParameterStrings();
    Dispatcher().InitWorkMode();
    CsBox::SelectCourseObjectInCoursePaintPanel();
    UpdateControls();
}

void TCsBoxDlg::CsObjectBoxBDblClick()
{
    if (Main::IsBusy())
        return;
    CsBox::ObjectListDblClick();
    UpdateControls();
}

void TCsBoxDlg::CsObjectBoxBDeleteKey()
{
    TCs* cs = BoxCs();
    // Asks the listener so that a row that is current but not selected gives -1; the range test
    // below then ends the routine and nothing is deleted.
    const int row = Listener->SelectedCsObjectRow();
    if (!cs || !cs->ObjectList.InRange(row))
        return;
    const int32_t index = cs->GetObjectIndexFromListBox(row);
    if (index == 0) {
        cs->DeleteTextblock();
        return;
    }
    // While a single course is selected the key deletes no map object. GetObjectIndex must also
    // find the entry, or the deletion is dropped.
    if (cs->IsCourseSelected() || !CurrentKmd->GetObjectIndex(uint32_t(index), false))
        return;
    // Through the course model, which keeps a course object that courses still use.
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    CurrentKmd->DeleteObject(uint32_t(index));
    // The object list is loaded anew after the deletion, since its rows no longer match the
    // objects.
    cs->LoadCourseSettingAndPreviewObjects(QString());
    ::RedrawScreen();
}

void TCsBoxDlg::CoursePaintBMouseDown(int x, int y)
{
    if (Main::IsBusy())
        return;
    CsBox::SetClickPoint(x, y);
    // Resolved at once by the layout without drawing; the paint agrees.
    CsBox::SchemePpi = Ppi;
    CsBox::ResolvePendingClick();
    // Gives the scheme the focus, so that a following Delete acts on it.
    CoursePaintPanel->setFocus();
}

void TCsBoxDlg::CoursePaintBClick()
{
    try {
        TCs* cs = BoxCs();
        if (!cs)
            return;
        // The selection and the tool are cleared even if the click hit no item; then only the work
        // mode and the display are renewed.
        Dispatcher().DeselectAllObjects();
        Dispatcher().CloseWorkMode();
        if (CsBox::SelectedItemPos >= 0) {
            ObjectPanel->CloseSymbolChooser();
            QString code, objectString;
            CsBox::GetSelectedObjectCodeByInsertPos(CsBox::SelectedItemPos, code);
            // Needs a code at the clicked position, an object for that code and a current index
            // entry. Without all three the map selection stays empty, but the list is still
            // searched for the code.
            if (!code.isEmpty() && cs->GetObject(code, objectString) && MainObjectIndex.Index != 0) {
                View::SelectAndShowObject(MainObjectIndex.Index, false);
                if (cs->IsPreview)
                    Dispatcher().DeselectAllObjects();
                else
                    WorkMode = wmSelectObjectAndEditVertex;
            }
            SelectCsObjectInListBox(code);
            LoadDataFromParameterStrings();
        }
        Dispatcher().InitWorkMode();
        UpdateControls();
        CoursePaintPanel->setFocus();
        CoursePaintB->update();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsBoxDlg.CoursePaintBClick"), BoxWhat(e));
    }
}

// A click can give the focus to the scroll area or to the scheme inside it, so either one counts.
bool TCsBoxDlg::SchemeFocused() const { return CoursePaintPanel->hasFocus() || CoursePaintB->hasFocus(); }

QSize TCsBoxDlg::SchemeStartSize() const
{
    // Leaves out the vertical bar's width even while no bar is shown, so its appearance forces no
    // sideways scrolling: a panel 200 wide with a bar of 16 and a margin of 8 gives 176. LayOut
    // uses this as the least size and the paint as its starting size.
    return QSize(CoursePaintPanel->width() - CoursePaintPanel->verticalScrollBar()->sizeHint().width() - DpiAwarePx8,
                 CoursePaintPanel->height() - DpiAwarePx8);
}

void TCsBoxDlg::CoursePaintBPaint(QPainter& painter)
{
    try {
        TCs* cs = BoxCs();
        if (cs && cs->CourseCount() > 0 && cs->IsCourseSelected())
            CsPreview::CheckCourse(cs->SelectedCourseIndex, false, false, false, false, true);
        // Remembered because resolving the course codes during the paint can move the global
        // entry; it is put back at the end, so painting does not change which object is current.
        const uint32_t current = MainObjectIndex.Index;
        CsBox::TCourseScheme scheme;
        scheme.Painter = &painter;
        scheme.Ppi = Ppi;
        scheme.Focused = SchemeFocused();
        scheme.HighlightColor = palette().color(QPalette::Highlight);
        CsBox::PrepareSchemeCanvas(painter, CoursePaintB->font(), Ppi, 1);
        const QSize start = SchemeStartSize();
        const CsBox::TSchemePaint paint = CsBox::PaintCourseScheme(scheme, start.width(), start.height());
        // The scheme's size and the labels are widgets of this window: they
        // change once the paint has ended.
        if (paint.HasCourse) {
            // The resize waits until the paint has ended, and is asked for only when the size
            // differs. Otherwise each paint would cause a resize and the resize another paint.
            if (CoursePaintB->size() != QSize(paint.Width, paint.Height))
                PaintSafety::AfterPaint(CoursePaintB, [this, size = QSize(paint.Width, paint.Height)] {
                    CoursePaintB->resize(size);
                });
            if (paint.InsertBar) {
                // The leg is calculated now, and the labels are written after the paint from the
                // leg number copied into the lambda.
                CsPreview::DoCourse(paint.Leg, -1, false, false);
                PaintSafety::AfterPaint(this, [this, leg = paint.Leg] { UpdateCourseLengthAndClimb(leg); });
            }
        } else {
            PaintSafety::AfterPaint(this, [this] {
                LengthL->setText(s_Length + QLatin1Char(':'));
                ClimbL->setText(s_Climb + QLatin1Char(':'));
            });
        }
        // The resolution moves the current index entry.
        if (current != 0 && CurrentKmd && MainObjectIndex.Index != current)
            CurrentKmd->GetObjectIndex(current, false);
    } catch (const std::exception& e) {
        // Reported after the paint, since a message window opened in the middle of it could cause
        // a further paint.
        PaintSafety::ReportAfterPaint(QStringLiteral("CsBoxDlg.CoursePaintBPaint"), BoxWhat(e));
    }
}

void TCsBoxDlg::CoursePaintPanelExit()
{
    try {
        // Called when the scheme loses the focus: the paint passes SchemeFocused on to the
        // drawing, so the old picture would still show the focused state.
        CoursePaintB->update();
        UpdateControls();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.CoursePaintPanelExit"), BoxWhat(e));
    }
}

void TCsBoxDlg::SchemeDeleteKey()
{
    try {
        // The key reaches the scheme only while it has the focus.
        if (KeyEventsEnabled && CsBox::SelectedItemPos > 0)
            RemoveBtnClick(true);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.FormKeyEventTimerTimer"), BoxWhat(e));
    }
}

void TCsBoxDlg::RemoveBtnClick(bool clicked)
{
    // Decided before the removal, because that may change the selected position. Position 0 or
    // less has no item whose data would need reloading.
    const bool load = CsBox::SelectedItemPos > 0 && (SchemeFocused() || clicked);
    CsBox::RemoveCsObjectFromCourse();
    if (load)
        LoadDataFromParameterStrings();
}

void TCsBoxDlg::InsertBtnClick()
{
    if (Main::IsBusy())
        return;
    CsBox::InsertBtnClick();
}

void TCsBoxDlg::ResetBtnClick()
{
    if (Main::IsBusy())
        return;
    TCs* cs = BoxCs();
    if (!cs)
        return;
    if (!cs->IsPreview) {
        InternalErrorMessage(QStringLiteral("TCsBoxDlg.ResetBtnClick(): Project is not in preview mode!"));
        return;
    }
    const int index = cs->SelectedCourseIndex;
    // Stays at OK when no question fits: for index -3, all courses, the reset goes ahead without
    // asking. A single course is asked about by name, and -2 and -1 share the general question.
    int answer = Platform::IDOK;
    if (cs->IsCourseSelected() && cs->CourseList.InRange(index))
        answer = AskOkCancel(
            MergeMessageParts(
                s_DoYouReallyWantToResetTheMovedControlNumbersToTheOriginalPositionAndResetTheCuttedConnectionLinesFromCourse,
                GetFirstField(cs->CourseList.Strings(index))),
            QString(), 0);
    else if (index == -2 || index == -1)
        answer = AskOkCancel(s_DoYouReallyWantToResetAllMovedControlCodesToTheOriginalPosition, QString(), 0);
    if (answer != Platform::IDOK)
        return;
    const QString name = cs->GetSelectedCoursePreviewName();
    Dispatcher().SetWorking();
    // The stored preview is deleted first and then built anew, with the preview flag set in
    // between so that UpdateCsPreview finds the project in preview mode.
    cs->PreviewDeleteCourse(name);
    cs->IsPreview = true;
    UpdateCsPreview();
    Dispatcher().ReleaseWorking();
}

void TCsBoxDlg::ObjectsLockBtnClick()
{
    TCs* cs = BoxCs();
    if (!cs)
        return;
    cs->IsObjectsLocked = !cs->IsObjectsLocked;
    SetLockImages();
    // The lock is kept as field o of the options string and written to the map's strings as type
    // 1031. Without an open object file it changes in memory only.
    SetBoolField(cs->OptionsPs, u'o', cs->IsObjectsLocked);
    if (cs->o)
        cs->o->SavePStringType(cs->OptionsPs, 1031);
}

void TCsBoxDlg::CoursesLockBtnClick()
{
    TCs* cs = BoxCs();
    if (!cs)
        return;
    // Composing is ended before the lock is switched, as a locked course must not stay open for
    // editing.
    if (cs->IsCourseSetting && WorkMode == wmComposeCourse)
        LeaveComposeMode();
    cs->IsCoursesLocked = !cs->IsCoursesLocked;
    SetLockImages();
    // Shares the options string with the object lock, so only field q is set and the rest is kept.
    SetBoolField(cs->OptionsPs, u'q', cs->IsCoursesLocked);
    if (cs->o)
        cs->o->SavePStringType(cs->OptionsPs, 1031);
    // The insert and remove buttons depend on this lock, so more than the padlock has to be
    // renewed.
    UpdateControls();
}

void TCsBoxDlg::AddCourseBtnClick()
{
    if (Main::IsBusy() || !BoxCs())
        return;
    Dispatcher().SetWorking();
    CsCoursesDlg().Command(true, QString());
    Dispatcher().ReleaseWorking();
}

void TCsBoxDlg::ChangeCodeBtnClick()
{
    if (Main::IsBusy() || !BoxCs())
        return;
    Dispatcher().SetWorking();
    CsObject::Command();
    Dispatcher().ReleaseWorking();
}

void TCsBoxDlg::TextBlockBtnClick()
{
    if (BoxCs())
        CsObject::AddNewTextBlockCommand();
}

void TCsBoxDlg::CopySchemeToClipboardBtnClick()
{
    try {
        const QString course = CsBox::SelectedCourse();
        // Without a selected course, and likewise with an empty image below, the clipboard keeps
        // its content.
        if (course.isEmpty())
            return;
        const QImage image = CsBox::DrawCourseSchemeForClipboard(course, Ppi, CoursePaintB->font());
        if (!image.isNull())
            QApplication::clipboard()->setImage(image);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsBoxDlg.CopySchemeToClipboardBtnClick"), BoxWhat(e));
    }
}

void TCsBoxDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Setting the dock's width may resize the box again: one layout at a time.
    if (LayingOut)
        return;
    LayingOut = true;
    LayOut();
    LayingOut = false;
}

bool TCsBoxDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Delete is consumed here for the three watched widgets, even when the handler finds nothing
    // to remove, so they do not handle it themselves.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (watched == CsObjectBoxB)
            CsObjectBoxBDeleteKey();
        else
            SchemeDeleteKey();
        return true;
    }
    if (event->type() == QEvent::Wheel && watched != CsObjectBoxB) {
        // One wheel step scrolls the scheme by its delta in pixels.
        QScrollBar* bar = CoursePaintPanel->verticalScrollBar();
        // A usual wheel notch is 120 units, so turning it up lowers the scroll value by 120
        // pixels, held between 0 and the bar's maximum. The object list is left to its own
        // scrolling.
        bar->setValue(std::clamp(bar->value() - static_cast<QWheelEvent*>(event)->angleDelta().y(), 0, bar->maximum()));
        CoursePaintPanel->setFocus();
        return true;
    }
    // The event is not consumed: the widget still handles its own loss of focus afterwards.
    if (event->type() == QEvent::FocusOut && watched != CsObjectBoxB)
        CoursePaintPanelExit();
    return QWidget::eventFilter(watched, event);
}

QDockWidget* InstallCsBox(QWidget* mainWindow)
{
    auto* box = new TCsBoxDlg;
    QDockWidget* panel = RightBox::NewPanel(mainWindow, RightBox::CsBoxId, QString(), box);
    box->CSBoxDockPanel = panel;
    RightBox::TPanelHooks hooks;
    hooks.Visible = [panel] { return panel->isVisible(); };
    // The right panel is set up again on every resize too: the box fills
    // itself only when another map is shown.
    hooks.ReloadData = [box] {
        static const TKmd* shown = nullptr;
        static QString shownFile;
        // Both the pointer and the file name are compared, because a new map may lie at the
        // address of a closed one and the same map may get another name. With no map the test
        // fails, and SetupCsBox and UpdateCourses return early by themselves.
        if (CurrentKmd == shown && CurrentKmd && CurrentKmd->FileName == shownFile)
            return;
        shown = CurrentKmd;
        shownFile = CurrentKmd ? CurrentKmd->FileName : QString();
        box->SetupCsBox();
        box->UpdateCourses();
    };
    RightBox::RegisterPanel(RightBox::CsBoxId, nullptr, hooks);
    // The map is noted as shown above even while the dock is hidden and SetupCsBox declines, so
    // showing the dock must fill the box itself. With the box as context object, the connection
    // ends when the box is destroyed.
    QObject::connect(panel, &QDockWidget::visibilityChanged, box, [box](bool visible) {
        if (!visible)
            return;
        box->SetupCsBox();
        box->UpdateCourses();
    });
    Undo::CourseSettingReloadHook = [](bool full) {
        // The box is looked up at the time of the call and not captured, so the hook does nothing
        // once the box is gone.
        TCsBoxDlg* b = CsBoxDlg();
        if (!b)
            return;
        if (full)
            b->SetupCsBox();
        b->CoursePaintB->update();
    };
    return panel;
}
