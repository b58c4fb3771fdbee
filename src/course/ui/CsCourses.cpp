// CsCourses.cpp — the courses dialog; its rules are the course table's (CsCoursesTable).
#include "course/ui/CsCourses.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/FeatureMenus.h"
#include "course/Cs.h"
#include "course/CsCoursesTable.h"
#include "course/CsObject.h"
#include "course/ui/CsObject.h"
#include "course/ui/CsSelectOneCourse.h"
#include "course/ui/CsTableParts.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformModal.h"
#include "reports/ui/ReportsDlg.h"
#include "tools/DrawServices.h"

namespace {

using namespace CsCoursesTable;

// Lets the user edit the course list of the open map in a table whose cells are changed through
// small editor panels laid over the grid. A click goes through ListBMouseUp to OpenEditor;
// CheckEdit and SaveEdit then pass the value to the CsCoursesTable functions and redraw the row.
// ActCourse holds the edited course and ActEditCol the edited column, so a pending edit has to be
// settled before either changes. Command opens the dialog and, once it is accepted, writes back
// and tells the listener. InstallDialogs makes this and related dialogs reachable through hooks.
TCs* CoursesCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

// Rows 0 and 1 hold headings and units, so course i stands in table row i + 2: course 3 is row 5.
constexpr int FirstCourseRow = 2;
// Light red, B1B1FF in the blue-green-red order of the colour value.
const QColor LegsMissingColor(0xFF, 0xB1, 0xB1);

// The result is also the position in TypeB, filled as normal course, relay, one-man relay. The two
// orders must stay equal, or the editor would show and save the wrong type.
int TypeIndexOf(const QString& course)
{
    if (TCs::IsRelayCourse(course))
        return 1;
    return TCs::IsOneManRelayCourse(course) ? 2 : 0;
}

// Grey marks the cells that ListBMouseUp refuses to edit. Legs belong to them just for type 0, the
// normal course. Both places list the columns themselves, so a change here needs the same change
// there.
bool IsGreyCell(int column, int typeIndex)
{
    return column == colLength || column == colClimbCalculated || column == colControls || column == colRunners
           || (column == colLegs && typeIndex == 0);
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text, const QColor& background)
{
    auto* item = new QTableWidgetItem(text);
    // Without the editable flag Qt opens no editor of its own; input goes through the overlay
    // panels and their checks.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setBackground(background);
    grid->setItem(row, column, item);
}

}

TCsCoursesDlg::TCsCoursesDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsCoursesDlg"));
    // Takes the close button off the title bar; CloseBtnClick is the way out that checks the
    // pending edit and the legs.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowCloseButtonHint);
    auto* all = new QVBoxLayout(this);
    ListB = CsTableParts::Table(this, ColumnCount);
    all->addWidget(ListB);

    // Creates a panel over the grid, stores it in the given member and returns its layout. The
    // controls name that member as their parent, so this call has to come before them.
    auto panel = [this](QWidget*& p) { return CsTableParts::EditorPanel(ListB, p); };
    QHBoxLayout* nameLayout = panel(EditNamePanelB);
    EditNameE = new QLineEdit(EditNamePanelB);
    nameLayout->addWidget(EditNameE);
    QHBoxLayout* numberLayout = panel(EditPanelB);
    EditE = new QLineEdit(EditPanelB);
    EditB = new TRealUpDown(EditPanelB);
    EditB->SetAssociate(EditE);
    numberLayout->addWidget(EditE);
    numberLayout->addWidget(EditB);
    QHBoxLayout* typeLayout = panel(EditCbPanelB);
    TypeB = new QComboBox(EditCbPanelB);
    typeLayout->addWidget(TypeB);

    // These labels stay hidden. They carry the names and units that CheckEdit hands to
    // CheckRealUpDown.
    for (QLabel** l : {&ExtraL, &kmL, &ClimbL, &mL, &LegsL}) {
        *l = new QLabel(this);
        (*l)->hide();
    }
    auto* buttons = new QHBoxLayout;
    MoveUpBtn = CsTableParts::Add(this, buttons, "MoveUpBtn");
    MoveDownBtn = CsTableParts::Add(this, buttons, "MoveDownBtn");
    buttons->addStretch();
    AddBtn = CsTableParts::Add(this, buttons, "AddBtn");
    DuplicateBtn = CsTableParts::Add(this, buttons, "DuplicateBtn");
    DeleteBtn = CsTableParts::Add(this, buttons, "DeleteBtn");
    ReportBtn = CsTableParts::Add(this, buttons, "ReportBtn");
    buttons->addStretch();
    CloseBtn = CsTableParts::Add(this, buttons, "CloseBtn");
    HelpBtn = CsTableParts::Add(this, buttons, "HelpBtn");
    CloseBtn->setDefault(true);
    all->addLayout(buttons);

    CsTableParts::Connect(this);
    connect(DuplicateBtn, &QPushButton::clicked, this, [this] { DuplicateBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCsCoursesDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCsCoursesDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1338;
    SetFormFontByLanguage(this);
    setWindowTitle(s_Courses);
    ExtraL->setText(s_ExtraLength + QStringLiteral(": [km]"));
    ClimbL->setText(s_HeightClimbUsed + QStringLiteral(": [m]"));
    LegsL->setText(s_NumLegs + QLatin1Char(':'));
    kmL->setText(QStringLiteral("km"));
    mL->setText(QStringLiteral("m"));
    // Emptied first, since loading the strings a second time would otherwise append three more
    // entries and break the match with TypeIndexOf.
    TypeB->clear();
    TypeB->addItems({s_NormalCourse, s_NormalRelay, s_OneManRelay});
    MoveUpBtn->setToolTip(s_MoveUp);
    MoveDownBtn->setToolTip(s_MoveDn);
    AddBtn->setText(s_Add + QStringLiteral("..."));
    DuplicateBtn->setText(s_Duplicate + QStringLiteral("..."));
    DeleteBtn->setText(s_Delete + QStringLiteral("..."));
    ReportBtn->setText(s_Report + QStringLiteral("..."));
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

// Opens the dialog on the current map. With isAddButton a course is added as soon as the form
// shows, under sCourseName or a default name if that is empty. Returns true once the dialog was
// accepted and the courses were written back.
bool TCsCoursesDlg::Command(bool isAddButton, const QString& sCourseName)
{
    TCs* cs = CoursesCs();
    if (!cs)
        return false;
    cs->PreviewPs.clear();
    // Kept in members because FormShow, which runs inside ShowModal, takes no arguments.
    isAddButtonWhenOpenDialog = isAddButton;
    sAddCourseName = sCourseName;
    if (ShowModal() != QDialog::Accepted)
        return false;
    // CloseBtnClick has normally saved the edit and set ActEditCol to -1; this covers an editor
    // still open on acceptance.
    if (ActEditCol >= 0)
        SaveEdit();
    WriteBack(*cs);
    // After an add call the course last worked on becomes the selected one, so that the caller's
    // new course is active in the course setting.
    if (isAddButtonWhenOpenDialog) {
        cs->SelectedCourseIndex = ActCourse;
        cs->InsertIndex = -1;
    }
    if (CsBoxListener)
        CsBoxListener->UpdateCourses();
    return true;
}

void TCsCoursesDlg::FormShow()
{
    ActEditCol = -1;
    HideEditors();
    FillGrid();
    TCs* cs = CoursesCs();
    // Starts on the last course: five courses select index 4, table row 6. An empty list gives -1,
    // meaning no course.
    SelectCourseRow(cs ? cs->CourseList.Count() - 1 : -1);
    if (const QScreen* screen = this->screen()) {
        // The minimum size is given for 96 dpi; at 144 dpi the factor is 1.5 and the minimum
        // becomes 1482 by 492. The maximum leaves a margin on the screen.
        const qreal f = screen->logicalDotsPerInch() / 96.0;
        setMinimumSize(int(988 * f), int(328 * f));
        setMaximumSize(int(screen->availableGeometry().width() * 0.95), int(screen->availableGeometry().height() * 0.95));
    }
    // Comes last because AddBtnClick needs the filled grid and ActCourse, which it passes on to
    // AddCourse.
    if (isAddButtonWhenOpenDialog)
        AddBtnClick();
}

// Rebuilds the table from the course list but leaves ActCourse alone, so callers that added or
// removed a course select a row afterwards.
void TCsCoursesDlg::FillGrid()
{
    TCs* cs = CoursesCs();
    if (!cs)
        return;
    const QColor face = palette().color(QPalette::Button);
    ListB->setRowCount(FirstCourseRow + cs->CourseList.Count());
    const QStringList headers = HeaderTexts(), units = UnitTexts();
    for (int c = 0; c < ColumnCount; ++c) {
        SetCell(ListB, 0, c, headers[c], face);
        SetCell(ListB, 1, c, units[c], face);
    }
    for (int i = 0; i < cs->CourseList.Count(); ++i)
        FillRow(*cs, i);
    UpdateButtons();
}

void TCsCoursesDlg::FillRow(TCs& cs, int courseIndex)
{
    const TRowTexts row = RowTexts(cs, courseIndex, false);
    const QColor face = palette().color(QPalette::Button), window = palette().color(QPalette::Base);
    for (int c = 0; c < ColumnCount; ++c) {
        QColor background = IsGreyCell(c, row.TypeIndex) ? face : window;
        // Missing legs win over the grey or white chosen above, so the cell stands out whatever
        // the course type.
        if (c == colLegs && row.LegsMissing)
            background = LegsMissingColor;
        SetCell(ListB, FirstCourseRow + courseIndex, c, row.Cells[c], background);
    }
}

void TCsCoursesDlg::UpdateButtons()
{
    TCs* cs = CoursesCs();
    const bool any = cs && cs->CourseList.Count() > 0;
    DeleteBtn->setEnabled(any);
    DuplicateBtn->setEnabled(any);
}

// Takes a course index, not a table row. With -1 no course is active and the grid's current cell
// stays as it is.
void TCsCoursesDlg::SelectCourseRow(int courseIndex)
{
    ActCourse = courseIndex;
    if (courseIndex >= 0)
        ListB->setCurrentCell(FirstCourseRow + courseIndex, 0);
}

void TCsCoursesDlg::resizeEvent(QResizeEvent* event)
{
    TOForm::resizeEvent(event);
    try {
        int others = 0;
        for (int c = 1; c < ColumnCount; ++c)
            others += ListB->columnWidth(c);
        // The name column takes what the others leave, but at least 60 pixels: a view of 900 with
        // 700 used gives 200, with 880 used it gives 60. The open editor is then moved to its
        // cell's new place.
        ListB->setColumnWidth(0, std::max(60, ListB->viewport()->width() - others));
        ListB->MovePanel();
    } catch (...) {
        // Exceptions end here, as Qt does not support letting them pass through its event
        // handling.
        SilentErrorLog(objectName() + QStringLiteral(".FormResize"));
    }
}

QWidget* TCsCoursesDlg::VisibleEditor() const
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // dialog is not on screen, and an open edit would be missed.
    for (QWidget* p : {EditNamePanelB, EditPanelB, EditCbPanelB})
        if (!p->isHidden())
            return p;
    return nullptr;
}

// Closes the editor without saving. ActEditCol is left as it is, so the callers set it themselves.
void TCsCoursesDlg::HideEditors()
{
    for (QWidget* p : {EditNamePanelB, EditPanelB, EditCbPanelB})
        p->hide();
    ListB->HidePanel();
}

void TCsCoursesDlg::ListBMouseUp(int aCol, int aRow)
{
    TCs* cs = CoursesCs();
    if (!cs || aRow < FirstCourseRow || !cs->CourseList.InRange(aRow - FirstCourseRow))
        return;
    // Going to another cell first settles the open edit. If the check fails, the editor stays and
    // the active course does not change, because SaveEdit writes to ActCourse.
    if (VisibleEditor() && (aCol != ActEditCol || aRow - FirstCourseRow != ActCourse) && !CheckAndSaveEdit())
        return;
    if (aRow - FirstCourseRow != ActCourse)
        SelectCourseRow(aRow - FirstCourseRow);
    // Read after the save on purpose: if the edit just saved turned this course into a relay, its
    // legs cell can be opened by the same click.
    const bool normal = TCs::IsNormalCourse(cs->CourseList.Strings(ActCourse));
    if (aCol == colLength || aCol == colClimbCalculated || aCol == colControls || aCol == colRunners
        || (aCol == colLegs && normal))
        return;
    OpenEditor(aCol);
}

// Places the editor for a column over the active course's cell, loaded with the stored value. It
// discards any editor still open, so callers save first.
void TCsCoursesDlg::OpenEditor(int aCol)
{
    TCs* cs = CoursesCs();
    if (!cs || !cs->CourseList.InRange(ActCourse))
        return;
    const QString course = cs->CourseList.Strings(ActCourse);
    HideEditors();
    ActEditCol = aCol;
    // The number editor is the default; name and type replace it with their own panel and control.
    QWidget* panel = EditPanelB;
    QWidget* control = EditE;
    // One number editor serves three columns. Limits and decimals are set before the value, so
    // that a climb of 500 is not set while the legs' limit of 100 still applies.
    auto range = [this](double min, double max, double step, int decimals, double value) {
        EditB->MinValue = min;
        EditB->MaxValue = max;
        EditB->Increment = step;
        EditB->Decimals = decimals;
        EditB->SetValue(value);
    };
    switch (aCol) {
    case colName:
        panel = EditNamePanelB;
        control = EditNameE;
        EditNameE->setText(GetFirstField(course));
        break;
    case colExtra: range(-200, 200, 0.01, 2, GetFloatField(course, u'E', 0)); break;
    case colClimbUsed: range(0, 10000, 10, 0, GetFloatField(course, u'C', 0)); break;
    case colType:
        panel = EditCbPanelB;
        control = TypeB;
        TypeB->setCurrentIndex(TypeIndexOf(cs->CourseList.Strings(ActCourse)));
        break;
    case colLegs: range(1, 100, 1, 0, TCs::GetNumberOfLegsByCourse(course)); break;
    // Other columns have no editor; resetting ActEditCol keeps SaveEdit from treating them as an
    // edit.
    default: ActEditCol = -1; return;
    }
    ListB->ShowPanel(panel, control, aCol, FirstCourseRow + ActCourse);
    panel->show();
    ListB->MovePanel();
    // Focus is given after the panel is shown, since a hidden widget cannot take it yet. A line
    // edit then gets its cursor at the end with nothing selected; for the combo box the cast gives
    // null.
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->end(false);
}

// Checks the open edit without storing it. True also when there is nothing to check, so callers
// can go on without asking whether an editor is open.
bool TCsCoursesDlg::CheckEdit()
{
    TCs* cs = CoursesCs();
    if (!cs || !VisibleEditor() || !cs->CourseList.InRange(ActCourse))
        return true;
    QString message, detail;
    switch (ActEditCol) {
    case colName:
        // The trimmed text is put back in the field, so the check, the message and the screen
        // agree on it.
        EditNameE->setText(EditNameE->text().trimmed());
        if (!CheckName(*cs, ActCourse, EditNameE->text(), message, detail)) {
            ErrorMessage(message, detail, HelpContext);
            EditNameE->selectAll();
            EditNameE->setFocus();
            return false;
        }
        return true;
    case colExtra: return CheckRealUpDown(EditB, ExtraL, kmL);
    case colClimbUsed: return CheckRealUpDown(EditB, ClimbL, mL);
    case colType:
        if (!CheckType(*cs, ActCourse, TypeB->currentIndex(), message)) {
            ErrorMessage(message, QString(), HelpContext);
            // A refused type falls back to the stored one, whereas a refused name stays in its
            // field, selected for retyping.
            TypeB->setCurrentIndex(TypeIndexOf(cs->CourseList.Strings(ActCourse)));
            return false;
        }
        return true;
    case colLegs:
        // The number must be valid and in range before it is cut to an integer for the course's
        // own rule. If that rule refuses it, the stored number of legs returns.
        if (!CheckRealUpDown(EditB, LegsL, nullptr))
            return false;
        if (!CheckLegs(*cs, ActCourse, int(EditB->Value()), message)) {
            ErrorMessage(message, QString(), HelpContext);
            EditB->SetValue(TCs::GetNumberOfLegsByCourse(cs->CourseList.Strings(ActCourse)));
            return false;
        }
        return true;
    default: return true;
    }
}

// Stores without checking, so CheckEdit has to come first. With ActEditCol at -1 nothing is
// stored; the row is just redrawn.
void TCsCoursesDlg::SaveEdit()
{
    TCs* cs = CoursesCs();
    if (cs && cs->CourseList.InRange(ActCourse)) {
        switch (ActEditCol) {
        case colName: SaveName(*cs, ActCourse, EditNameE->text().trimmed()); break;
        case colExtra: SaveExtraLength(*cs, ActCourse, EditB->Value()); break;
        case colClimbUsed: SaveClimb(*cs, ActCourse, EditB->Value()); break;
        case colType: SaveType(*cs, ActCourse, TypeB->currentIndex()); break;
        case colLegs: SaveLegs(*cs, ActCourse, int(EditB->Value())); break;
        default: break;
        }
        // The whole row is redrawn, as one value can affect other cells: a new type changes the
        // colour of the legs cell.
        FillRow(*cs, ActCourse);
    }
    HideEditors();
    ActEditCol = -1;
}

void TCsCoursesDlg::keyPressEvent(QKeyEvent* event)
{
    // CloseBtn is the default button, so Enter would otherwise close the dialog in the middle of
    // an edit. The event is used up even if the check fails, and the editor then stays open.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && VisibleEditor()) {
        event->accept();
        if (CheckAndSaveEdit())
            ListB->setFocus();
        return;
    }
    TOForm::keyPressEvent(event);
}

bool TCsCoursesDlg::CheckAndSaveEdit()
{
    if (!VisibleEditor())
        return true;
    if (!CheckEdit())
        return false;
    SaveEdit();
    return true;
}

void TCsCoursesDlg::MoveUpBtnClick()
{
    // The grid row moves first, and the list follows only if that succeeded, which keeps both in
    // the same order. ActCourse goes along with its course, from 3 to 2 for example.
    if (!CheckAndSaveEdit() || !ListB->MoveUp(FirstCourseRow))
        return;
    MoveCourse(*CoursesCs(), ActCourse, ActCourse - 1);
    --ActCourse;
}

void TCsCoursesDlg::MoveDownBtnClick()
{
    if (ActCourse < 0 || !CheckAndSaveEdit() || !ListB->MoveDown(FirstCourseRow))
        return;
    MoveCourse(*CoursesCs(), ActCourse, ActCourse + 1);
    ++ActCourse;
}

void TCsCoursesDlg::AddBtnClick()
{
    TCs* cs = CoursesCs();
    if (!cs || !CheckAndSaveEdit())
        return;
    try {
        QString name = sAddCourseName;
        // The name handed to Command is used once; later clicks on Add propose a default name.
        sAddCourseName.clear();
        if (name.isEmpty())
            name = DefaultCourseName(*cs);
        // AddCourse returns the new course's index. The grid is refilled before that row is
        // selected, as the row does not exist until then, and the name editor opens on it.
        const int at = AddCourse(*cs, ActCourse, name);
        FillGrid();
        SelectCourseRow(at);
        OpenEditor(colName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsCoursesDlg.AddBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TCsCoursesDlg::DuplicateBtnClick()
{
    TCs* cs = CoursesCs();
    // Stops on an invalid edit. The pending value is saved next, so that the copy is made from the
    // course as shown.
    if (!cs || !CheckEdit() || !cs->CourseList.InRange(ActCourse))
        return;
    SaveEdit();
    const int at = DuplicateCourse(*cs, ActCourse);
    FillGrid();
    SelectCourseRow(at);
    OpenEditor(colName);
}

void TCsCoursesDlg::DeleteBtnClick()
{
    TCs* cs = CoursesCs();
    if (!cs || !cs->CourseList.InRange(ActCourse))
        return;
    // The open edit is dropped without a check, so an invalid value does not stand in the way of
    // deleting its course.
    HideEditors();
    ActEditCol = -1;
    if (!DeleteCourse(*cs, ActCourse))
        return;
    FillGrid();
    // The following course moves into the freed index. Deleting index 3 of four gives min(3, 2) =
    // 2, the new last one; deleting the only course gives -1.
    SelectCourseRow(std::min(ActCourse, cs->CourseList.Count() - 1));
}

void TCsCoursesDlg::ReportBtnClick()
{
    TCs* cs = CoursesCs();
    // The pending edit is saved first so that the report contains it.
    if (!cs || !CheckAndSaveEdit())
        return;
    try {
        TReportsDlg::Command(Report(*cs), this);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsCoursesDlg.ReportBtnClick.TemporaryList"), QString::fromUtf8(e.what()));
    }
}

bool TCsCoursesDlg::CloseBtnClick()
{
    TCs* cs = CoursesCs();
    // The edit is saved before the legs are examined, because it may itself change the type or the
    // number of legs. An index of 0 or more names a course without legs and keeps the dialog open.
    if (!cs || !CheckAndSaveEdit() || FirstCourseWithoutLegs(*cs, true) >= 0)
        return false;
    done(QDialog::Accepted);
    return true;
}

TCsCoursesDlg& CsCoursesDlg()
{
    static TCsCoursesDlg* dialog = new TCsCoursesDlg;
    return *dialog;
}

namespace CsCoursesUi {

void InstallDialogs()
{
    auto& r = FeatureMenus::Routines();
    r[QStringLiteral("TCsCoursesDlg.Command")] = [](const QVariantList& args) {
        // Missing arguments are allowed: they read as false and an empty name, which opens the
        // dialog without adding a course.
        CsCoursesDlg().Command(args.value(0, false).toBool(), args.value(1).toString());
    };
    AddCourseByNameHook = [](const QString& name) { CsCoursesDlg().Command(true, name); };
    // The new course's name, proposed and typed in an input box.
    AskCourseNameHook = [](const QString& caption, const QString& prompt, QString& name) {
        QInputDialog box(QApplication::activeWindow());
        box.setWindowTitle(caption);
        box.setLabelText(prompt);
        box.setTextValue(name);
        // On Cancel the caller's name stays untouched, because it is assigned after acceptance
        // only.
        if (Platform::RunModal(box) != QDialog::Accepted)
            return false;
        name = box.textValue();
        return true;
    };
    SelectOneCourseHook = [](int32_t& index) { return CsSelectOneCourseDlg().Command(index); };
    CsObject::ShowDialogHook = [](CsObject::TDialogRequest& request) { return CsObjectDlg().ShowRequest(request); };
    DrawServices::Hooks().CheckAndAddCsObjectCommand = [](bool showDialog) {
        return CsObject::CheckAndAddCsObjectCommand(showDialog);
    };
}

// Undoes InstallDialogs entry by entry; a hook added there needs its reset here.
void UninstallDialogs()
{
    FeatureMenus::Routines().erase(QStringLiteral("TCsCoursesDlg.Command"));
    AddCourseByNameHook = nullptr;
    AskCourseNameHook = nullptr;
    SelectOneCourseHook = nullptr;
    CsObject::ShowDialogHook = nullptr;
    DrawServices::Hooks().CheckAndAddCsObjectCommand = nullptr;
}

}
