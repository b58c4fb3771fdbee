// CsInsertCourseObjectToCourses.cpp — the insert and delete dialogs of one
// course element in several courses.
#include "course/ui/CsInsertCourseObjectToCourses.h"

#include <exception>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "course/CsDeleteCourseObjectFromCourses.h"
#include "course/ui/CsRenumberControls.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "shell/FeatureMenus.h"

using namespace CsInsertCourseObjectToCourses;

namespace {

// Runs the two modal dialogs that insert one course element into several courses or delete it from
// them, on one shared set of controls. The base constructor builds the widgets, and each derived
// constructor ends with StartForm, which hooks up its texts. On showing, FormShow fills the
// conditions first and then the course data through ShowData. OK goes through FormCloseQuery, and
// once the dialog is accepted RunCommand passes Choice to the insert or delete command. The course
// file comes from CurrentCs, which is null without an open map; LoadData and RunCommand then do
// nothing.
TCs* CurrentCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

QComboBox* ObjectBox(QWidget* parent)
{
    auto* b = new QComboBox(parent);
    b->setEditable(false);
    b->setMinimumContentsLength(8);
    return b;
}

}  // namespace

TCsCourseElementDlg::TCsCourseElementDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    auto* all = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    all->addLayout(top);

    ElementGrp = new QGroupBox(this);
    auto* element = new QGridLayout(ElementGrp);
    // Takes the member pointer by reference, so the new button lands in the dialog's field. The
    // click handler captures only this, because the lambda's other variables are gone once the
    // constructor returns. The radios share one parent, so Qt keeps them mutually exclusive.
    auto radio = [&](QRadioButton*& b, const char* name, int row) {
        b = new QRadioButton(ElementGrp);
        b->setObjectName(QLatin1String(name));
        element->addWidget(b, row, 0);
        connect(b, &QRadioButton::clicked, this, [this] { UpdateEnableClick(); });
    };
    radio(CourseObjectFromMapB, "CourseObjectFromMapB", 0);
    CourseObjectsB = ObjectBox(ElementGrp);
    element->addWidget(CourseObjectsB, 0, 1);
    radio(CrossingPointB, "CrossingPointB", 1);
    radio(PassageB, "PassageB", 2);
    radio(MapChangeB, "MapChangeB", 3);
    radio(MapFlipB, "MapFlipB", 4);
    top->addWidget(ElementGrp);

    CoursesGrp = new QGroupBox(this);
    auto* courses = new QVBoxLayout(CoursesGrp);
    CourseListB = new QListWidget(CoursesGrp);
    CourseListB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    courses->addWidget(CourseListB);
    AllBtn = new QPushButton(CoursesGrp);
    courses->addWidget(AllBtn);
    connect(AllBtn, &QPushButton::clicked, this, [this] { AllBtnClick(); });
    top->addWidget(CoursesGrp);

    ConditionGrp = new QGroupBox(this);
    auto* condition = new QGridLayout(ConditionGrp);
    // The list keeps Qt's default single selection, so Condition has at most one selected item to
    // look at.
    ConditionTypeB = new QListWidget(ConditionGrp);
    ConditionTypeB->setMaximumHeight(90);
    condition->addWidget(ConditionTypeB, 0, 0, 3, 1);
    AfterL = new QLabel(ConditionGrp);
    AfterCourseObjectB = ObjectBox(ConditionGrp);
    AndL = new QLabel(ConditionGrp);
    BeforeL = new QLabel(ConditionGrp);
    BeforeCourseObjectB = ObjectBox(ConditionGrp);
    condition->addWidget(AfterL, 0, 1);
    condition->addWidget(AfterCourseObjectB, 0, 2);
    condition->addWidget(AndL, 1, 2);
    condition->addWidget(BeforeL, 2, 1);
    condition->addWidget(BeforeCourseObjectB, 2, 2);
    connect(ConditionTypeB, &QListWidget::itemSelectionChanged, this, [this] { UpdateEnableClick(); });
    all->addWidget(ConditionGrp);

    all->addLayout(FormButtons::NewRow(this, {&OKBtn, &CancelBtn, &HelpBtn}));
    // FormCloseQuery is pure virtual here and is reached only by a click, when the derived object
    // is complete. While it returns false, accept is not called and the dialog stays open with its
    // choices.
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] {
        if (FormCloseQuery())
            accept();
    });
}

// The position of each text becomes the condition's number, so callers must list the texts in the
// order of the cd constants. With After, Before, Between, choosing the third stores 2, which
// UpdateEnable then compares with cdBetween.
void TCsCourseElementDlg::FillConditions(const QStringList& texts)
{
    ConditionTypeB->clear();
    for (int i = 0; i < texts.size(); ++i) {
        auto* item = new QListWidgetItem(texts[i], ConditionTypeB);
        item->setData(Qt::UserRole, i);
    }
}

// Sets only what both dialogs word alike. The window title, the two group titles and the map flip
// text are left to each derived loader.
void TCsCourseElementDlg::LoadCommonStrings()
{
    SetFormFontByLanguage(this);
    CourseObjectFromMapB->setText(s_CourseObjectFromMap);
    CrossingPointB->setText(s_MandatoryCrossingPoint);
    PassageB->setText(s_MandatoryPassage);
    MapChangeB->setText(s_MapExchange);
    AllBtn->setText(s_SelectAll);
    ConditionGrp->setTitle(s_Condition);
    // The same words serve without a colon as entries of the condition list, so the colon is added
    // here for the labels.
    AfterL->setText(s_After + QStringLiteral(":"));
    AndL->setText(s_and);
    BeforeL->setText(s_Before + QStringLiteral(":"));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Refills the three object boxes and the course list from the current course file. Without one,
// the controls keep what they held. An exception is reported and leaves the boxes filled as far as
// the loop had come.
void TCsCourseElementDlg::LoadData()
{
    const TCs* cs = CurrentCs();
    if (!cs)
        return;
    try {
        const QStringList offered = OfferedCourseObjects(*cs);
        for (QComboBox* box : {CourseObjectsB, AfterCourseObjectB, BeforeCourseObjectB}) {
            box->clear();
            // The user sees field a of the object string, while the whole string travels as item
            // data and comes back from Choice.
            for (const QString& s : offered)
                box->addItem(GetStrField(s, u'a'), s);
            // An empty box gets index -1, which Choice reports as having no object.
            box->setCurrentIndex(box->count() > 0 ? 0 : -1);
        }
        CourseListB->clear();
        // Courses are added unsorted and without gaps, so a row number equals the index in
        // CourseList. Choice depends on this, and sorting or filtering the rows would direct the
        // command to other courses.
        for (int i = 0; i < cs->CourseList.Count(); ++i)
            new QListWidgetItem(GetFirstField(cs->CourseList.Strings(i)), CourseListB);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadData"), QString::fromUtf8(e.what()));
    }
}

int TCsCourseElementDlg::Condition() const
{
    const QList<QListWidgetItem*> chosen = ConditionTypeB->selectedItems();
    return chosen.isEmpty() ? cdNone : chosen.first()->data(Qt::UserRole).toInt();
}

// Between needs both neighbours, After and Before one each, and any other condition neither.
// Greying a box does not clear it: Choice still reports its object, so HasAfter or HasBefore alone
// does not show that the condition uses it.
void TCsCourseElementDlg::UpdateEnable()
{
    const int c = Condition();
    CourseObjectsB->setEnabled(CourseObjectFromMapB->isChecked());
    BeforeCourseObjectB->setEnabled(c == cdBefore || c == cdBetween);
    AfterCourseObjectB->setEnabled(c == cdAfter || c == cdBetween);
}

void TCsCourseElementDlg::AllBtnClick() { CourseListB->selectAll(); }

// Takes a snapshot of the controls. It changes nothing, so it serves both the check on OK and the
// command after the dialog has closed.
TChoice TCsCourseElementDlg::Choice() const
{
    TChoice c;
    auto take = [](const QComboBox* box, bool& has, QString& text, QString& objectString) {
        has = box->currentIndex() >= 0;
        text = box->currentText();
        objectString = has ? box->currentData().toString() : QString();
    };
    take(CourseObjectsB, c.HasObject, c.ObjectText, c.ObjectString);
    take(AfterCourseObjectB, c.HasAfter, c.AfterText, c.AfterString);
    take(BeforeCourseObjectB, c.HasBefore, c.BeforeText, c.BeforeString);
    c.FromMap = CourseObjectFromMapB->isChecked();
    // The letters are the ones TCsInsertDlg::Result writes for the same elements. The marker stays
    // empty when the object comes from the map or when no radio is checked.
    c.Marker = CrossingPointB->isChecked() ? QStringLiteral("k")
               : PassageB->isChecked()     ? QStringLiteral("w")
               : MapChangeB->isChecked()   ? QStringLiteral("g")
               : MapFlipB->isChecked()     ? QStringLiteral("x")
                                           : QString();
    // Collects row numbers in ascending order; they are course indexes because LoadData adds one
    // row per course.
    for (int i = 0; i < CourseListB->count(); ++i)
        if (CourseListB->item(i)->isSelected())
            c.Courses.push_back(i);
    c.Condition = Condition();
    return c;
}

bool TCsCourseElementDlg::ShowAndAccept() { return ShowModal() == QDialog::Accepted; }

// The callback is stored before the loader is handed to the form, so it is in place whenever the
// loader runs it. Derived constructors must set their group pointers before calling this, since
// their callbacks write through them.
void TCsCourseElementDlg::StartForm(const char* where, std::function<void(TFormLoader*)> loadStrings)
{
    FormLoader1.OnLoadStrings = std::move(loadStrings);
    ReportInternalErrors(where, [this] {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    });
}

void TCsCourseElementDlg::ShowData()
{
    LoadData();
    // With no objects on offer, the radio checked at the last showing stays as it was, because the
    // dialog object is reused.
    if (CourseObjectsB->count() > 0)
        CourseObjectFromMapB->setChecked(true);
    // Setting a radio from code does not emit clicked, so the boxes would keep their old enabled
    // state without this call.
    UpdateEnable();
}

bool TCsCourseElementDlg::CheckedOrSaid(bool checked, const QString& text, const QString& detail)
{
    if (checked)
        return true;
    ErrorMessage(text, detail, HelpContext, false);
    return false;
}

// Without a course file the dialog is not even shown. Choice is read after the dialog closes,
// which works because closing hides the controls and keeps their contents. Exceptions from the
// command end here in an error box.
void TCsCourseElementDlg::RunCommand(
    const std::function<void(TCs&, const CsInsertCourseObjectToCourses::TChoice&)>& command)
{
    TCs* cs = CurrentCs();
    if (!cs || !ShowAndAccept())
        return;
    try {
        command(*cs, Choice());
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), QString::fromUtf8(e.what()));
    }
}

// ---- Insert --------------------------------------------------------------------

TCsInsertCourseObjectToCoursesDlg::TCsInsertCourseObjectToCoursesDlg(QWidget* parent) : TCsCourseElementDlg(parent)
{
    setObjectName(QStringLiteral("CsInsertCourseObjectToCoursesDlg"));
    // These are second names for the base's groups, not new widgets.
    InsertGrp = ElementGrp;
    ToCoursesGrp = CoursesGrp;
    StartForm("TCsInsertCourseObjectToCoursesDlg.FormCreate", [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); });
}

void TCsInsertCourseObjectToCoursesDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1342;
    LoadCommonStrings();
    setWindowTitle(s_InsertCourseObject);
    InsertGrp->setTitle(s_Insert);
    ToCoursesGrp->setTitle(s_ToCourses);
    MapFlipB->setText(s_MapFlip);
}

// Refilling the list drops the old selection, so the insert dialog opens with no condition chosen
// and Condition gives cdNone until the user picks one.
void TCsInsertCourseObjectToCoursesDlg::FormShow()
{
    try {
        FillConditions({s_After, s_Before, s_Between});
        ShowData();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow"), QString::fromUtf8(e.what()));
    }
}

// The model decides whether the choice is complete and supplies the message texts; this form only
// shows them.
bool TCsInsertCourseObjectToCoursesDlg::FormCloseQuery()
{
    QString text, detail;
    const bool checked = CheckInsertChoice(Choice(), text, detail);
    return CheckedOrSaid(checked, text, detail);
}

void TCsInsertCourseObjectToCoursesDlg::Command()
{
    RunCommand([](TCs& cs, const CsInsertCourseObjectToCourses::TChoice& choice) { InsertCommand(cs, choice); });
}

// Built on first use and never deleted, so no widget destructor runs during static destruction,
// when the application object may be gone.
TCsInsertCourseObjectToCoursesDlg& CsInsertCourseObjectToCoursesDlg()
{
    static TCsInsertCourseObjectToCoursesDlg* dialog = new TCsInsertCourseObjectToCoursesDlg;
    return *dialog;
}

// ---- Delete --------------------------------------------------------------------

TCsDeleteCourseObjectFromCoursesDlg::TCsDeleteCourseObjectFromCoursesDlg(QWidget* parent) : TCsCourseElementDlg(parent)
{
    setObjectName(QStringLiteral("CsDeleteCourseObjectFromCoursesDlg"));
    DeleteGrp = ElementGrp;
    FromCoursesGrp = CoursesGrp;
    StartForm("TCsDeleteCourseObjectFromCoursesDlg.FormCreate", [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); });
}

void TCsDeleteCourseObjectFromCoursesDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1343;
    LoadCommonStrings();
    setWindowTitle(s_DeleteCourseObjectFromCourses);
    DeleteGrp->setTitle(s_DeleteCourseObject);
    FromCoursesGrp->setTitle(s_FromCourses);
    // Like its twin in the insert dialog, it follows the interface language.
    MapFlipB->setText(s_MapFlip);
}

void TCsDeleteCourseObjectFromCoursesDlg::FormShow()
{
    try {
        FillConditions({s_After, s_Before, s_Between, s_All});
        // Uses cdEverywhere as a row number, so the All text must stay at that position in the
        // list above, and the list must be filled first. ShowData then finds this condition set
        // and greys both neighbour boxes.
        ConditionTypeB->item(cdEverywhere)->setSelected(true);
        ShowData();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow"), QString::fromUtf8(e.what()));
    }
}

bool TCsDeleteCourseObjectFromCoursesDlg::FormCloseQuery()
{
    QString text, detail;
    const bool checked = CsDeleteCourseObjectFromCourses::CheckDeleteChoice(Choice(), text, detail);
    return CheckedOrSaid(checked, text, detail);
}

// The delete command takes the same TChoice type as the insert command, which lets both dialogs
// share Choice and RunCommand.
void TCsDeleteCourseObjectFromCoursesDlg::Command()
{
    RunCommand([](TCs& cs, const CsInsertCourseObjectToCourses::TChoice& choice) {
        CsDeleteCourseObjectFromCourses::DeleteCommand(cs, choice);
    });
}

TCsDeleteCourseObjectFromCoursesDlg& CsDeleteCourseObjectFromCoursesDlg()
{
    static TCsDeleteCourseObjectFromCoursesDlg* dialog = new TCsDeleteCourseObjectFromCoursesDlg;
    return *dialog;
}

namespace CsInsertCourseObjectToCoursesUi {

namespace {
// Install and Uninstall share these constants, so the keys removed are exactly the keys added.
const QString InsertRoutine = QStringLiteral("TCsInsertCourseObjectToCoursesDlg.Command");
const QString DeleteRoutine = QStringLiteral("TCsDeleteCourseObjectFromCoursesDlg.Command");
const QString RenumberRoutine = QStringLiteral("TCsRenumberControlsDlg.Command");
}

// Registers the routines without building a dialog; each one is created when its routine first
// runs. Calling this again just assigns the same entries anew.
void Install()
{
    auto& r = FeatureMenus::Routines();
    r[InsertRoutine] = [](const QVariantList&) { CsInsertCourseObjectToCoursesDlg().Command(); };
    r[DeleteRoutine] = [](const QVariantList&) { CsDeleteCourseObjectFromCoursesDlg().Command(); };
    r[RenumberRoutine] = [](const QVariantList&) { CsRenumberControlsDlg().Command(); };
}

// Removes the menu entries only. Dialogs already created stay alive.
void Uninstall()
{
    auto& r = FeatureMenus::Routines();
    r.erase(InsertRoutine);
    r.erase(DeleteRoutine);
    r.erase(RenumberRoutine);
}

}
