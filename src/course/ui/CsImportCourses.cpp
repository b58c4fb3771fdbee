// CsImportCourses.cpp — the course import's dialog and the text-description
// export's selection.
#include "course/ui/CsImportCourses.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "course/CsExpCdText.h"
#include "course/CsExpText.h"
#include "course/CsPreview.h"
#include "course/ui/CsListBox.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "shell/FeatureMenus.h"

namespace {

// Carries out two course commands, each with its own dialog: importing courses from a text file,
// and exporting control descriptions as text. The import checks the classes, asks for a file,
// parses it into File, shows the rows and changes the course setting only after OK. The export
// lets the user choose courses or classes, then asks for a file name and writes it. Both start
// from ImportingCs and do nothing when it returns null. Each dialog is a single object that lives
// on between commands, so whatever a run depends on is set again at its start.
TCs* ImportingCs()
{
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    // Callers may use cs->o without a test of their own, as the export does when it builds its
    // default file name.
    return cs && cs->o ? cs : nullptr;
}

struct TImportWaitCursor {
    TImportWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TImportWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Fills the three pointers passed in, so a constructor must call this before it connects or labels
// the buttons.
QHBoxLayout* ImportDlgButtons(QWidget* owner, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help)
{
    return FormButtons::NewRow(owner, {&ok, &cancel, &help});
}

}

// ---- the import ----

TCsImportCoursesDlg::TCsImportCoursesDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsImportCoursesDlg"));
    auto* all = new QVBoxLayout(this);
    CoursesB = new QListWidget(this);
    CoursesB->setMinimumSize(480, 260);
    all->addWidget(CoursesB);
    all->addLayout(ImportDlgButtons(this, OKBtn, CancelBtn, HelpBtn));
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { accept(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    // Comes last, since the text handler must be assigned and the buttons it labels must exist
    // before the loader can use them.
    ReportInternalErrors("TCsImportCoursesDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCsImportCoursesDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1353;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ImportCourses);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TCsImportCoursesDlg::FormShow() { OKBtn->setFocus(); }

void TCsImportCoursesDlg::Command()
{
    TCs* cs = ImportingCs();
    if (!cs)
        return;
    try {
        // Drops the rows and parsed data of the previous run, which the long-lived dialog still
        // holds.
        File = CsImportCourses::TCourseFile();
        bool setAutomatic = false;
        // setAutomatic is filled in here, before any file is chosen, and is only used at the very
        // end by ImportCourses.
        if (!CsImportCourses::CheckClasses(*cs, setAutomatic))
            return;
        QString fileName = sCourseFile;
        TFileDialog& d = FileSysDlg().FileOpenDialog;
        // The file dialog is shared, so it is set up afresh before the file types are added. The
        // combined *.csv;*.txt type is added first, ahead of the two single ones.
        FileSysDlg().OpenFileDialogMultiFileFilterInit(s_ImportCourses, fileName);
        FileSysDlg().OpenFileDialogAddFileType(s_Files, QStringLiteral("*.csv;*.txt"));
        FileSysDlg().OpenFileDialogAddFileType(s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"));
        FileSysDlg().OpenFileDialogAddFileType(s_CsvFiles + QStringLiteral(" (*.csv)"), QStringLiteral("*.csv"));
        if (!d.Execute(this) || d.FileName.isEmpty())
            return;
        // Stored only after a file was really chosen, so cancelling keeps the earlier name for the
        // next time.
        sCourseFile = d.FileName;
        // The abort flag is global and may still be set from earlier work; it is cleared before
        // the check and again before the import, so that a stop in one does not carry over into
        // the next.
        UserAbort = false;
        {
            // The block ends the wait cursor before the list of rows is shown, and also on the
            // early return when the check fails.
            TImportWaitCursor wait;
            if (!CsImportCourses::CheckImportCourses(*cs, sCourseFile, File))
                return;
        }
        // The list widget is reused, so without clearing it the rows of the last file would stand
        // above the new ones.
        CoursesB->clear();
        CoursesB->addItems(File.Rows);
        if (ShowModal() != QDialog::Accepted)
            return;
        TImportWaitCursor wait;
        UserAbort = false;
        CsImportCourses::ImportCourses(*cs, File, setAutomatic);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsImportCoursesDlg.Command"), ExceptionText(e));
    }
}

TCsImportCoursesDlg& CsImportCoursesDlg()
{
    // Created at the first call and never deleted here, which is why sCourseFile can be offered
    // again in a later command.
    static TCsImportCoursesDlg* dialog = new TCsImportCoursesDlg;
    return *dialog;
}

// ---- the text descriptions' selection ----

TCsExpCdTextDlg::TCsExpCdTextDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsExpCdTextDlg"));
    auto* all = new QVBoxLayout(this);
    SelectGrp = CsListBox::MakeSelectGroup(this, CoursesB, ClassesB, ListB, AllBtn, 220);
    all->addWidget(SelectGrp);
    NoExportRelayCoursesL = new QLabel(this);
    NoExportRelayCoursesL->setWordWrap(true);
    NoExportRelayCoursesL->hide();
    all->addWidget(NoExportRelayCoursesL);
    all->addLayout(ImportDlgButtons(this, OKBtn, CancelBtn, HelpBtn));
    // The clicked signal comes only from the user, not from setChecked, so code that switches
    // these buttons does not start UpdateSelection a second time.
    connect(CoursesB, &QRadioButton::clicked, this, [this] { UpdateSelection(); });
    connect(ClassesB, &QRadioButton::clicked, this, [this] { UpdateSelection(); });
    connect(AllBtn, &QPushButton::clicked, this, [this] { AllBtnClick(); });
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { accept(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCsExpCdTextDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCsExpCdTextDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1354;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SelectCourses);
    SelectGrp->setTitle(s_SelectCourses);
    CoursesB->setText(s_Courses);
    ClassesB->setText(s_Classes);
    AllBtn->setText(s_SelectAll);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TCsExpCdTextDlg::UpdateSelection()
{
    const TCs* cs = ImportingCs();
    if (!cs)
        return;
    // Must come before isChecked is read below, so that any change it makes to the two buttons
    // already counts when the list is filled.
    CsListBox::UpdateCoursesOrClasses(cs, CoursesB, ClassesB);
    TCsListBox list;
    const bool classes = ClassesB->isChecked();
    FillListBoxWithCoursesOrClasses(list, classes ? cs->ClassList : cs->CourseList, !classes, -1, -1);
    CsListBox::Show(ListB, list);
    // Hidden first and shown again only if relay courses exist, so a note from an earlier map does
    // not linger. With relay courses the width is set to 344 scaled for the monitor, and the
    // height stays as it is.
    NoExportRelayCoursesL->hide();
    if (CsExpCdText::HasRelayCourses()) {
        resize(TDpiAware::GetScaledPixelsByMonitor(344, this), height());
        NoExportRelayCoursesL->setText(s_noExportRelayCourses);
        NoExportRelayCoursesL->show();
    }
}

void TCsExpCdTextDlg::AllBtnClick()
{
    CsListBox::ChooseAllButFirst(ListB);
}

void TCsExpCdTextDlg::FormShow() { UpdateSelection(); }

bool TCsExpCdTextDlg::FormCloseQuery()
{
    return CsListBox::CheckChosen(ListB, ClassesB->isChecked());
}

void TCsExpCdTextDlg::done(int result)
{
    // Without the call to TOForm::done the dialog stays open, so OK with a selection that fails
    // the check lets the user correct it. Cancel skips the check and always closes.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    TOForm::done(result);
}

void TCsExpCdTextDlg::Command()
{
    TCs* cs = ImportingCs();
    if (!cs)
        return;
    cs->PreviewPs.clear();
    // Replaces the more general title that FormLoader1LoadStrings gave the window.
    setWindowTitle(s_CsExpCdText);
    if (ShowModal() != QDialog::Accepted)
        return;
    // The choice is read from the widgets after the dialog has closed, which works because the
    // dialog object outlives ShowModal.
    const TCsListBox list = CsListBox::Read(ListB);
    const bool classes = ClassesB->isChecked();
    UserAbort = false;
    QString fileName = CsExpText::DefaultFileName(cs->o->FileName, QStringLiteral(".Cd.txt"));
    if (FileSysDlg().SaveFileDialog(s_CsExpCdText, s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"),
                                    fileName, this)) {
        TImportWaitCursor wait;
        CsExpCdText::ExportCdTextFile(fileName, list, classes);
    }
    // Stands outside the file-name test, so the course preview is reset and redrawn even when the
    // save dialog was cancelled.
    CsPreview::ClassesSelected = false;
    RestoreFromCoursePreview();
    UpdateCsPreview();
}

TCsExpCdTextDlg& CsExpCdTextDlg()
{
    static TCsExpCdTextDlg* dialog = new TCsExpCdTextDlg;
    return *dialog;
}

namespace CsImportCoursesUi {

void Install()
{
    auto& r = FeatureMenus::Routines();
    r[QStringLiteral("TCsImportCoursesDlg.Command")] = [](const QVariantList&) { CsImportCoursesDlg().Command(); };
    r[QStringLiteral("TCsExpCdTextDlg.Command")] = [](const QVariantList&) { CsExpCdTextDlg().Command(); };
}

void Uninstall()
{
    // The keys must stay the same as in Install, or an entry would remain in the table.
    auto& r = FeatureMenus::Routines();
    r.erase(QStringLiteral("TCsImportCoursesDlg.Command"));
    r.erase(QStringLiteral("TCsExpCdTextDlg.Command"));
}

}
