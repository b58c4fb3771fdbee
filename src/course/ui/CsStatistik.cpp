// CsStatistik.cpp — the statistics dialog and its export.
#include "course/ui/CsStatistik.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/FeatureMenus.h"
#include "shell/HintFm.h"
#include "course/Cs.h"
#include "course/CsStatistik.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

namespace {

// Shows statistics on controls, legs and the whole event, and exports them as text. Command has
// CsStatistik::Compute work out the figures, and FillGrids copies them into the grids and labels;
// control and event figures come from the shared results in CsStatistik, legs from the LegList of
// the course data. Choosing a grid row lists the courses and classes that use that control or leg.
// The row handlers look the data up again at each click, so Compute has to run before the grids
// mean anything. Errors caught in these methods go to the log without a message.
TCs* StatistikCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

// Writes as many cells as both the texts and the columns allow; the row must already exist. The
// grid owns the items and deletes those they replace.
void SetRow(QTableWidget* grid, int row, const QStringList& texts)
{
    for (int c = 0; c < texts.size() && c < grid->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, c, item);
    }
}

// Unused objects show in orange.
const QColor Unused(0xFF, 0xBF, 0x55);

// Ties the wait cursor to a block, so it is put back on an early return or an exception as well.
struct TStatisticsWaitCursor {
    TStatisticsWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TStatisticsWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}

TCsStatDlg::TCsStatDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsStatDlg"));
    auto* all = new QGridLayout(this);
    // Takes the member pointer by reference and sets it, so one lambda builds both statistics
    // grids with the same three columns and single row selection.
    auto grid3 = [this](THintGrid*& g, const char* name) {
        g = new THintGrid(this);
        g->setObjectName(QLatin1String(name));
        g->setColumnCount(3);
        g->verticalHeader()->hide();
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    };
    // Puts the course list in column 1 and the class list in column 2, each below its label.
    // Column 0 is left to the grid, which spans both rows.
    auto lists = [](QGroupBox* box, QGridLayout* l, QLabel*& cl, QListWidget*& cb, QLabel*& kl, QListWidget*& kb) {
        cl = new QLabel(box);
        cb = new QListWidget(box);
        kl = new QLabel(box);
        kb = new QListWidget(box);
        l->addWidget(cl, 0, 1);
        l->addWidget(cb, 1, 1);
        l->addWidget(kl, 0, 2);
        l->addWidget(kb, 1, 2);
    };
    ControlStatisticsGb = new QGroupBox(this);
    auto* cg = new QGridLayout(ControlStatisticsGb);
    grid3(ControlsGrid, "ControlsGrid");
    cg->addWidget(ControlsGrid, 0, 0, 2, 1);
    lists(ControlStatisticsGb, cg, CoursesL, ControlCoursesB, ClassesL, ControlClassesB);
    LegStatisticsGb = new QGroupBox(this);
    auto* lg = new QGridLayout(LegStatisticsGb);
    grid3(LegStatisticsGrid, "LegStatisticsGrid");
    lg->addWidget(LegStatisticsGrid, 0, 0, 2, 1);
    lists(LegStatisticsGb, lg, LegCoursesL, LegCoursesB, LegClassesL, LegClassesB);
    HideLegsUsedInOneCourseOnlyCb = new QCheckBox(LegStatisticsGb);
    // Checked before the toggled signal is connected further down, so building the form does not
    // start GetLegStatistic.
    HideLegsUsedInOneCourseOnlyCb->setChecked(true);
    lg->addWidget(HideLegsUsedInOneCourseOnlyCb, 2, 0, 1, 3);
    ControlCourseGroup = new QGroupBox(this);
    auto* dg = new QVBoxLayout(ControlCourseGroup);
    ControlCourseGrid = new QTableWidget(ControlCourseGroup);
    ControlCourseGrid->horizontalHeader()->hide();
    ControlCourseGrid->verticalHeader()->hide();
    ControlCourseGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dg->addWidget(ControlCourseGrid);
    EventStatisticGb = new QGroupBox(this);
    auto* eg = new QGridLayout(EventStatisticGb);
    // Shared by the two lambdas below, which move it on as they add rows; the order of their calls
    // is therefore the order on screen.
    int row = 0;
    auto value = [&](QLabel*& caption, QLabel*& e) {
        caption = new QLabel(EventStatisticGb);
        e = new QLabel(EventStatisticGb);
        eg->addWidget(caption, row, 0);
        eg->addWidget(e, row++, 1);
    };
    value(NumberOfControlsL, NumberOfControlsE);
    value(NumberOfCoursesL, NumberOfCoursesE);
    value(NumberOfClassesL, NumberOfClassesE);
    // Uses two rows, the caption and below it the text across both columns. After the three values
    // row is 3, so the first caption goes to row 3, its text to row 4, and the next caption to row
    // 5. A null help pointer means no "?" button.
    auto memo = [&](QLabel*& caption, QPlainTextEdit*& m, QPushButton** help) {
        caption = new QLabel(EventStatisticGb);
        m = new QPlainTextEdit(EventStatisticGb);
        m->setReadOnly(true);
        eg->addWidget(caption, row, 0);
        if (help) {
            *help = new QPushButton(QStringLiteral("?"), EventStatisticGb);
            (*help)->setFixedWidth(24);
            eg->addWidget(*help, row, 1, Qt::AlignRight);
        }
        eg->addWidget(m, ++row, 0, 1, 2);
        ++row;
    };
    memo(ShortestDistanceL, ShortestDistanceMemo, &ShortestDistanceHelpBtn);
    memo(OppositeLegsL, OppositeLegsMemo, &OppositeLegsHelpBtn);
    memo(IdenticalCoursesL, IdenticalCoursesMemo, nullptr);
    memo(CoursesWithoutStartOrFinishL, CoursesWithoutStartOrFinishMemo, nullptr);
    all->addWidget(ControlStatisticsGb, 0, 0);
    all->addWidget(LegStatisticsGb, 1, 0);
    all->addWidget(ControlCourseGroup, 2, 0);
    all->addWidget(EventStatisticGb, 0, 1, 3, 1);
    ExportBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    all->addLayout(FormButtons::Row(ExportBtn, {CloseBtn, HelpBtn}), 3, 0, 1, 2);

    FormButtons::ConnectOkHelp(this, CloseBtn, HelpBtn);
    QObject::connect(ExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
    QObject::connect(ShortestDistanceHelpBtn, &QPushButton::clicked, this,
                     [] { HintFm().Command(QStringLiteral("10-0370-1.gif")); });
    QObject::connect(OppositeLegsHelpBtn, &QPushButton::clicked, this,
                     [] { HintFm().Command(QStringLiteral("10-0370-2.gif")); });
    QObject::connect(HideLegsUsedInOneCourseOnlyCb, &QCheckBox::toggled, this, [this] { GetLegStatistic(); });
    // This also fires when the grid is emptied, with row -1, which the two row handlers refuse.
    QObject::connect(ControlsGrid, &QTableWidget::currentCellChanged, this,
                     [this](int r, int, int, int) { ShowControlCourseAndClassNamesInList(r); });
    QObject::connect(LegStatisticsGrid, &QTableWidget::currentCellChanged, this,
                     [this](int r, int, int, int) { ShowLegCourseAndClassNamesInList(r); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCsStatDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCsStatDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1347;
    SetFormFontByLanguage(this);
    const QString colon = QStringLiteral(":");
    setWindowTitle(s_CourseStatisticsAndEventStatistic);
    ControlStatisticsGb->setTitle(s_CourseStatistics);
    LegStatisticsGb->setTitle(s_LegStatistics);
    ControlCourseGroup->setTitle(s_ControlCourseDiagram);
    EventStatisticGb->setTitle(s_EventStatistic);
    NumberOfControlsL->setText(s_NumberOfControls + colon);
    NumberOfCoursesL->setText(s_NumberOfCourses + colon);
    NumberOfClassesL->setText(s_NumberOfClasses + colon);
    ShortestDistanceL->setText(s_ShortestDistances + colon);
    OppositeLegsL->setText(s_LegsOppositeDirection + colon);
    IdenticalCoursesL->setText(s_IdenticalCourses + colon);
    CoursesWithoutStartOrFinishL->setText(s_CoursesWithoutStartOrFinish + colon);
    for (QLabel* l : {CoursesL, LegCoursesL})
        l->setText(s_Courses + colon);
    for (QLabel* l : {ClassesL, LegClassesL})
        l->setText(s_Classes + colon);
    HideLegsUsedInOneCourseOnlyCb->setText(s_HideLegsUsedInOneCourseOnly);
    ExportBtn->setText(s_Export + QStringLiteral("..."));
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
    // Setting the labels creates the header items, so this has to come before the loop that gives
    // them tooltips.
    ControlsGrid->setHorizontalHeaderLabels({s_Code, s_Courses, s_Runners});
    LegStatisticsGrid->setHorizontalHeaderLabels({s_Code, s_Courses, s_Runners});
    const QStringList hints{s_Code, s_NumberOfCourses, s_Runners};
    for (QTableWidget* g : {static_cast<QTableWidget*>(ControlsGrid), static_cast<QTableWidget*>(LegStatisticsGrid)})
        for (int c = 0; c < 3; ++c)
            if (QTableWidgetItem* h = g->horizontalHeaderItem(c))
                h->setToolTip(hints[c]);
}

// With ShowDialog false the figures are still computed and the grids filled, but the form does not
// open. If computing throws, it does not open either.
void TCsStatDlg::Command(bool ShowDialog)
{
    TCs* cs = StatistikCs();
    if (!cs)
        return;
    try {
        {
            // The inner block ends the wait cursor before ShowModal, which would otherwise keep it
            // for as long as the form is open.
            TStatisticsWaitCursor wait;
            CsStatistik::Compute(*cs);
            FillGrids();
        }
        if (ShowDialog)
            ShowModal();
    } catch (...) {
        SilentErrorLog(QStringLiteral("TCsStatDlg.Command: ") + CurrentExceptionReason());
    }
}

void TCsStatDlg::FillGrids()
{
    const auto& stats = CsStatistik::ControlStatistics;
    const auto& e = CsStatistik::EventStatistic;
    ControlsGrid->setRowCount(0);
    ControlsGrid->setRowCount(int(stats.size()));
    ControlCourseGrid->clear();
    // One more row and column than there is data, because the grid's own headers are hidden: 40
    // controls and 6 courses give 41 rows and 7 columns, with the course names in row 0 and the
    // codes in column 0.
    ControlCourseGrid->setRowCount(int(stats.size()) + 1);
    ControlCourseGrid->setColumnCount(int(e.CourseNames.size()) + 1);
    SetRow(ControlCourseGrid, 0, QStringList{QString()} + e.CourseNames);
    for (size_t i = 0; i < stats.size(); ++i) {
        const auto& s = stats[i];
        SetRow(ControlsGrid, int(i),
               {s.controlCode, QString::number(s.numberOfCourses), QString::number(s.numberOfRunners)});
        // item() returns null for a cell that was not filled; SetRow has just filled all three
        // here.
        if (s.numberOfCourses == 0)
            for (int c = 0; c < 3; ++c)
                ControlsGrid->item(int(i), c)->setBackground(Unused);
        SetRow(ControlCourseGrid, int(i) + 1, QStringList{s.controlCode} + s.coursePositions);
    }
    // Filling the grid does not make a row current, so the lists for the first control are filled
    // by hand.
    if (!stats.empty())
        ShowControlCourseAndClassNamesInList(0);
    GetLegStatistic();
    NumberOfControlsE->setText(QString::number(e.NumberOfControls));
    NumberOfCoursesE->setText(QString::number(e.NumberOfCourses));
    NumberOfClassesE->setText(QString::number(e.NumberOfClasses));
    ShortestDistanceMemo->setPlainText(e.ShortestDistances.join(QLatin1Char('\n')));
    OppositeLegsMemo->setPlainText(e.OppositeLegs.join(QLatin1Char('\n')));
    IdenticalCoursesMemo->setPlainText(e.IdenticalCourses.join(QLatin1Char('\n')));
    CoursesWithoutStartOrFinishMemo->setPlainText(e.CoursesWithoutStartOrFinish.join(QLatin1Char('\n')));
}

// Called by FillGrids and by each change of the check box. It reads LegList directly, so switching
// the filter needs no new Compute.
void TCsStatDlg::GetLegStatistic()
{
    TCs* cs = StatistikCs();
    if (!cs)
        return;
    try {
        LegStatisticsGrid->setRowCount(0);
        const bool hide = HideLegsUsedInOneCourseOnlyCb->isChecked();
        for (const TLeg& leg : cs->LegList) {
            // With the box checked, a leg used by one course is left out and a leg used by two is
            // shown.
            if (hide && leg.Courses.size() <= 1)
                continue;
            // The row is counted separately because skipped legs make it differ from the index in
            // LegList. ShowLegCourseAndClassNamesInList therefore finds the leg by its text, not
            // by the row.
            const int r = LegStatisticsGrid->rowCount();
            LegStatisticsGrid->setRowCount(r + 1);
            SetRow(LegStatisticsGrid, r,
                   {leg.fromCode + QLatin1Char('-') + leg.toCode, QString::number(leg.Courses.size()),
                    QString::number(leg.NumberOfRunners)});
        }
        // Emptied here because the filter may leave no row, and then nothing below would replace
        // the old names.
        LegCoursesB->clear();
        LegClassesB->clear();
        if (LegStatisticsGrid->rowCount() > 0)
            ShowLegCourseAndClassNamesInList(0);
    } catch (...) {
        SilentErrorLog(QStringLiteral("CsStatDlg.GetLegStatistic: ") + CurrentExceptionReason());
    }
}

// Shared by the control and the leg side. The classes are gathered course by course, in the order
// of the course names.
static void ListCoursesAndClasses(const TCs& cs, const QStringList& courses, QListWidget* courseList,
                                  QListWidget* classList)
{
    // The lists show the one row chosen: a click on another row replaces them.
    courseList->clear();
    classList->clear();
    SetListControlValues(courseList, courses);
    QStringList classes;
    for (const QString& name : courses) {
        const int i = cs.GetCourseIndexByCourseName(name);
        // A name that is no longer found in the course data still shows as a course but adds no
        // classes.
        if (i < 0)
            continue;
        const QString list = cs.GetClassesAssignedToCourse(cs.CourseList.Strings(i), QStringLiteral("|"));
        // Splitting an empty string gives one empty entry, which would show as a blank class.
        if (!list.isEmpty())
            classes << list.split(QLatin1Char('|'));
    }
    SetListControlValues(classList, classes);
}

void TCsStatDlg::ShowControlCourseAndClassNamesInList(int row)
{
    TCs* cs = StatistikCs();
    const auto& stats = CsStatistik::ControlStatistics;
    // The row serves directly as index into the statistics, which works because FillGrids adds one
    // row per entry in the same order. Sorting or filtering that grid would break it.
    if (!cs || row < 0 || row >= int(stats.size()))
        return;
    try {
        ListCoursesAndClasses(*cs, stats[size_t(row)].Courses, ControlCoursesB, ControlClassesB);
    } catch (...) {
        SilentErrorLog(QStringLiteral("CsStatDlg.ShowControlCourseAndClassNamesInList: ") + CurrentExceptionReason());
    }
}

void TCsStatDlg::ShowLegCourseAndClassNamesInList(int row)
{
    TCs* cs = StatistikCs();
    // A row exists for a moment before SetRow fills it, so the first cell can still be null.
    if (!cs || row < 0 || row >= LegStatisticsGrid->rowCount() || !LegStatisticsGrid->item(row, 0))
        return;
    try {
        QString from, to;
        int leg = -1;
        // Undoes the text made in GetLegStatistic: "31-32" is taken apart into 31 and 32, and the
        // pair is looked up in LegList to get the index.
        TCs::SplitLegString(LegStatisticsGrid->item(row, 0)->text(), from, to);
        if (to.isEmpty() || !cs->IsLegInLegList(from, to, leg))
            return;
        ListCoursesAndClasses(*cs, cs->LegList[size_t(leg)].Courses, LegCoursesB, LegClassesB);
    } catch (...) {
        SilentErrorLog(QStringLiteral("CsStatDlg.ShowLegCourseAndClassNamesInList: ") + CurrentExceptionReason());
    }
}

void TCsStatDlg::ExportBtnClick()
{
    TCs* cs = StatistikCs();
    if (!cs || !CurrentKmd)
        return;
    try {
        // A proposal for the file dialog, which receives the same variable; whatever it holds
        // after OK is the file written and opened.
        QString fileName = CsStatistik::DefaultExportFileName(CurrentKmd->FileName);
        if (!FileSysDlg().SaveFileDialog(s_CsExpStat, s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"),
                                         fileName, this))
            return;
        QString error;
        // Declared outside the block so that the wait cursor is gone before an error message
        // appears or the file is opened.
        bool written;
        {
            TStatisticsWaitCursor wait;
            written = CsStatistik::ExportStatistics(fileName, CsStatistik::ExportLines(*cs), error);
        }
        // A file that was not written is reported, not opened.
        if (!written) {
            ErrorMessage(s_CsExpStat + QStringLiteral(": ") + fileName, error, HelpContext, false);
            return;
        }
        OpenExternalFile(fileName, 1);
    } catch (...) {
        SilentErrorLog(QStringLiteral("CsStatDlg.ExportBtnClick: ") + CurrentExceptionReason());
    }
}

TCsStatDlg& CsStatDlg()
{
    // Created at first use and kept, so the hide box stays as the user set it from one showing to
    // the next.
    static TCsStatDlg* dialog = new TCsStatDlg;
    return *dialog;
}

namespace CsStatistikUi {

void InstallDialog()
{
    // Must be a reference: a copy would take the entries and leave the shared table unchanged.
    auto& r = FeatureMenus::Routines();
    r[QStringLiteral("TCsStatDlg.Command")] = [](const QVariantList& args) {
        // Without an argument the value is true, so a plain call opens the form; passing false
        // just computes.
        CsStatDlg().Command(args.value(0, true).toBool());
    };
    // Can run without the form having been shown, since CsStatDlg() creates it when needed.
    r[QStringLiteral("TCsStatDlg.ExportBtnClick")] = [](const QVariantList&) { CsStatDlg().ExportBtnClick(); };
}

// Removes the two entries under the names InstallDialog used; a routine added there needs its line
// here too.
void UninstallDialog()
{
    auto& r = FeatureMenus::Routines();
    r.erase(QStringLiteral("TCsStatDlg.Command"));
    r.erase(QStringLiteral("TCsStatDlg.ExportBtnClick"));
}

}
