// CsExpText.cpp — the text export's dialog and the save dialogs of the
// course exports to GPX, KML and text.
#include "course/ui/CsExpText.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "course/CsExpGpx.h"
#include "course/CsExpText.h"
#include "course/CsExportKml.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/ExpWeb.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "shell/FeatureMenus.h"

namespace {

// Runs the course exports to GPX, KML and text. Each command finds the open project here, proposes
// a file name, asks for the final one and hands it to the export code under a wait cursor; a null
// project or a cancelled dialog ends it before anything is written. The course text export first
// shows its own options dialog, whose choices are kept with the project. Install and Uninstall
// connect the commands to FeatureMenus by name.
TCs* ExportingCs()
{
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    return cs && cs->o ? cs : nullptr;
}

// Ties the wait cursor to a scope, so it is taken back on return and on an exception alike. Create
// it after the last dialog, or the user would choose a file under a wait cursor.
struct TTextExportWaitCursor {
    TTextExportWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TTextExportWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The save dialog of one text file; false when cancelled.
bool AskTextFileName(const QString& title, QString& fileName)
{
    return FileSysDlg().SaveFileDialog(title, s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"),
                                       fileName, nullptr);
}

// GPX holds latitudes and longitudes, so the map needs a real-world grid; without one the command
// stops before asking for a file name.
void ExpGpxCommand()
{
    TCs* cs = ExportingCs();
    if (!cs || !ExpWeb::EnsureRealWorldGrid(*cs->o))
        return;
    // The name goes in as the proposal and comes back as the user's choice.
    QString fileName = CsExpText::DefaultFileName(cs->o->FileName, QStringLiteral(".Courses.gpx"));
    if (!FileSysDlg().SaveFileDialog(s_CsExpGpx, s_GpxFiles + QStringLiteral(" (*.gpx)"), QStringLiteral("*.gpx"),
                                     fileName, nullptr))
        return;
    TTextExportWaitCursor wait;
    CsExpGpx::CsExpGpxFile(fileName, true);
}

// Has the same grid condition as the GPX export, since KML coordinates are geographic too.
void ExportKmlCommand()
{
    TCs* cs = ExportingCs();
    if (!cs || !ExpWeb::EnsureRealWorldGrid(*cs->o))
        return;
    QString fileName = CsExpText::DefaultFileName(cs->o->FileName, QStringLiteral(".kml"));
    if (!FileSysDlg().SaveFileDialog(s_CsCoursesKml, s_KmlFiles + QStringLiteral(" (*.kml)"), QStringLiteral("*.kml"),
                                     fileName, nullptr))
        return;
    TTextExportWaitCursor wait;
    CsExportKml::ExportFile(fileName);
}

// A plain text list needs no geographic position, so the grid is not checked here.
void ExportClassesVersion8()
{
    TCs* cs = ExportingCs();
    if (!cs)
        return;
    QString fileName = CsExpText::DefaultFileName(cs->o->FileName, QStringLiteral(".ClassesV8.txt"));
    if (!AskTextFileName(s_CsExportClassesVersion8, fileName))
        return;
    TTextExportWaitCursor wait;
    CsExpText::CsExpTextVersion8File(fileName, true);
}

void ExportRelayVariations()
{
    TCs* cs = ExportingCs();
    if (!cs)
        return;
    QString fileName = CsExpText::DefaultFileName(cs->o->FileName, QStringLiteral(".Variations.txt"));
    if (!AskTextFileName(s_ExportRelayVariations, fileName))
        return;
    TTextExportWaitCursor wait;
    CsExpText::CsExpRelayVariationsFile(fileName, true);
}

// Uninstall walks through this list, so it has to hold the same names as Install; a routine added
// only there would stay registered.
const char* const CsExpTextRoutineNames[] = {"CsExpGpx.Command", "CsExportKml.Command", "TCsExpTextDlg.Command",
                                             "CsExpTextVersion8.Command", "CsExpRelayVariations.Command"};

}

TCsExpTextDlg::TCsExpTextDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsExpTextDlg"));
    auto* all = new QVBoxLayout(this);
    ExportGrp = new QGroupBox(this);
    auto* group = new QVBoxLayout(ExportGrp);
    CoursesB = new QRadioButton(ExportGrp);
    ClassesB = new QRadioButton(ExportGrp);
    group->addWidget(CoursesB);
    group->addWidget(ClassesB);
    all->addWidget(ExportGrp);
    ExpClimbB = new QCheckBox(this);
    ExpNControlsB = new QCheckBox(this);
    all->addWidget(ExpClimbB);
    all->addWidget(ExpNControlsB);
    all->addLayout(FormButtons::NewRow(this, {&OKBtn, &CancelBtn, &HelpBtn}));
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { accept(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCsExpTextDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCsExpTextDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1354;
    SetFormFontByLanguage(this);
    setWindowTitle(s_CsExpText);
    ExportGrp->setTitle(s_Export);
    CoursesB->setText(s_Courses);
    ClassesB->setText(s_Classes);
    ExpClimbB->setText(s_CsExportClimb);
    ExpNControlsB->setText(s_CsExportNumberOfControls);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Sets the controls from the project's stored options at each showing, so choices from a cancelled
// showing do not carry over.
void TCsExpTextDlg::FormShow()
{
    const TCs* cs = ExportingCs();
    const CsExpText::TExpTextOptions o = CsExpText::ReadOptions(cs ? cs->ExportCoursesTextPs : QString());
    (o.Classes ? ClassesB : CoursesB)->setChecked(true);
    ExpClimbB->setChecked(o.Climb);
    ExpNControlsB->setChecked(o.NumberOfControls);
    // The dialog is reused and the group may have been hidden for another project, so it is shown
    // again first.
    ExportGrp->setVisible(true);
    // With automatic classes every course is its own class: only courses.
    if (cs && cs->IsClassesCreatedAutomatically()) {
        // Overrides a stored choice of classes: the hidden buttons are still read later, so with
        // Classes stored as true, OK here exports courses and stores false.
        CoursesB->setChecked(true);
        ExportGrp->setVisible(false);
    }
}

// Only checks the choices in the controls; Command stores them later.
bool TCsExpTextDlg::FormCloseQuery()
{
    CsExpText::TExpTextOptions o;
    o.Classes = ClassesB->isChecked();
    o.Climb = ExpClimbB->isChecked();
    o.NumberOfControls = ExpNControlsB->isChecked();
    return CsExpText::CheckExport(o);
}

// Both OK and Cancel pass through here. If the check fails on OK, the base call is skipped and the
// dialog stays open with its settings; Cancel is not checked.
void TCsExpTextDlg::done(int result)
{
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    TOForm::done(result);
}

void TCsExpTextDlg::Command()
{
    TCs* cs = ExportingCs();
    if (!cs)
        return;
    sFileName = CsExpText::DefaultFileName(cs->o->FileName, QStringLiteral(".Courses.txt"));
    if (ShowModal() != QDialog::Accepted)
        return;
    if (!AskTextFileName(s_CsExpText, sFileName))
        return;
    // The widgets outlive the modal run, so their states can still be read after the dialog has
    // closed.
    CsExpText::TExpTextOptions o;
    o.Classes = ClassesB->isChecked();
    o.Climb = ExpClimbB->isChecked();
    o.NumberOfControls = ExpNControlsB->isChecked();
    // The options string is updated before SavePStringType stores it. Both wait for a chosen file
    // name, so cancelling the file dialog leaves the stored options as they were.
    CsExpText::WriteOptions(cs->ExportCoursesTextPs, o);
    cs->o->SavePStringType(cs->ExportCoursesTextPs, 1037);
    TTextExportWaitCursor wait;
    CsExpText::CsExpTextFile(sFileName, o, true);
}

TCsExpTextDlg& CsExpTextDlg()
{
    static TCsExpTextDlg* dialog = new TCsExpTextDlg;
    return *dialog;
}

namespace CsExpTextUi {

void Install()
{
    auto& r = FeatureMenus::Routines();
    r[QStringLiteral("CsExpGpx.Command")] = [](const QVariantList&) { ExpGpxCommand(); };
    r[QStringLiteral("CsExportKml.Command")] = [](const QVariantList&) { ExportKmlCommand(); };
    r[QStringLiteral("TCsExpTextDlg.Command")] = [](const QVariantList&) { CsExpTextDlg().Command(); };
    r[QStringLiteral("CsExpTextVersion8.Command")] = [](const QVariantList&) { ExportClassesVersion8(); };
    r[QStringLiteral("CsExpRelayVariations.Command")] = [](const QVariantList&) { ExportRelayVariations(); };
}

// Removes just the names in the list and leaves other entries of the shared table alone.
void Uninstall()
{
    auto& r = FeatureMenus::Routines();
    for (const char* name : CsExpTextRoutineNames)
        r.erase(QLatin1String(name));
}

}
