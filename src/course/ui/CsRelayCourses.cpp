// CsRelayCourses.cpp — the relay maps dialog: the choice shown and checked,
// the run handed to the model.
#include "course/ui/CsRelayCourses.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Config.h"
#include "course/CsPreview.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/ExpCourseMaps.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

using CsPreview::CourseInfo;
using namespace CsRelayCourses;

namespace {

// Asks which maps of a relay course to make, by variants or by legs and start numbers, and hands
// the answer as one TRelayChoice to the print or export run. PrintCommand and RunExport share one
// path: they check for an open map, set the caption through Prepare, show the form modally and
// read Choice() after OK. FormShow fills the controls from CourseInfo and then from settings
// loaded from the map, so CourseInfo has to describe the course before a command is called. OK
// goes through FormCloseQuery, which checks the start numbers and the leg.
const char* const ManyLargeForksWarning =
    "Relay courses with multiple variations of more then 7 variants only use very small number of combinations "
    "(only AAA, BBB, CCC etc.) in the automatic variation assignment used when printing maps by startnumber.\r\n"
    "We recommend to print such courses by variants and to assign the variants manually to the teams/runners.";

}

TCsRelayCoursesDlg::TCsRelayCoursesDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsRelayCoursesDlg"));
    auto* all = new QVBoxLayout(this);
    PrintGrp = new QGroupBox(this);
    all->addWidget(PrintGrp);
    auto* choice = new QVBoxLayout(PrintGrp);

    VariantsB = new QRadioButton(PrintGrp);
    choice->addWidget(VariantsB);
    VariantsGrp = new QGroupBox(PrintGrp);
    auto* variants = new QGridLayout(VariantsGrp);
    AllVarB = new QRadioButton(VariantsGrp);
    SelVariantB = new QRadioButton(VariantsGrp);
    VariantB = new QComboBox(VariantsGrp);
    variants->addWidget(AllVarB, 0, 0, 1, 2);
    variants->addWidget(SelVariantB, 1, 0);
    variants->addWidget(VariantB, 1, 1);
    choice->addWidget(VariantsGrp);

    NumbersB = new QRadioButton(PrintGrp);
    choice->addWidget(NumbersB);
    GroupBox1 = new QGroupBox(PrintGrp);
    auto* numbers = new QHBoxLayout(GroupBox1);
    LegsGrp = new QGroupBox(GroupBox1);
    auto* legs = new QGridLayout(LegsGrp);
    AllLegB = new QRadioButton(LegsGrp);
    SelLegB = new QRadioButton(LegsGrp);
    LegL1 = new QLabel(LegsGrp);
    LegNumE = new QLineEdit(LegsGrp);
    LegNumB = new TIntUpDown(LegsGrp);
    // The number field and its arrows work as one control. The lower limit of 1 is fixed here; the
    // upper one depends on the course, so FormShow sets it, and FormCloseQuery sets it again
    // before checking.
    LegNumB->SetAssociate(LegNumE);
    LegNumB->SetMin(1);
    LegL2 = new QLabel(LegsGrp);
    legs->addWidget(AllLegB, 0, 0, 1, 4);
    legs->addWidget(SelLegB, 1, 0);
    legs->addWidget(LegL1, 1, 1);
    legs->addWidget(LegNumE, 1, 2);
    legs->addWidget(LegNumB, 1, 3);
    legs->addWidget(LegL2, 2, 0, 1, 4);
    numbers->addWidget(LegsGrp);
    StartNumGrp = new QGroupBox(GroupBox1);
    auto* start = new QGridLayout(StartNumGrp);
    AllNumB = new QRadioButton(StartNumGrp);
    SelNumB = new QRadioButton(StartNumGrp);
    StartNumE = new QLineEdit(StartNumGrp);
    EnterNumL = new QLabel(StartNumGrp);
    start->addWidget(AllNumB, 0, 0, 1, 2);
    start->addWidget(SelNumB, 1, 0);
    start->addWidget(StartNumE, 1, 1);
    start->addWidget(EnterNumL, 2, 0, 1, 2);
    numbers->addWidget(StartNumGrp);
    choice->addWidget(GroupBox1);

    AllToOneFileB = new QCheckBox(this);
    AllToOneFileB->hide();
    all->addWidget(AllToOneFileB);

    all->addLayout(FormButtons::NewRow(this, {&OkBtn, &CancelBtn, &HelpBtn}));

    // Each pair is a group of its own, whatever widget holds it.
    for (auto [a, b] : {std::pair{VariantsB, NumbersB}, std::pair{AllVarB, SelVariantB}, std::pair{AllLegB, SelLegB},
                        std::pair{AllNumB, SelNumB}}) {
        // A QButtonGroup is exclusive by default, so checking one button of a pair clears the
        // other. SetChoice and the defaults below rely on this and check just one of the two.
        auto* group = new QButtonGroup(this);
        group->addButton(a);
        group->addButton(b);
    }
    // The form's first state; later showings keep what the user left.
    VariantsB->setChecked(true);
    AllVarB->setChecked(true);
    AllLegB->setChecked(true);
    AllNumB->setChecked(true);

    // clicked comes from the user, not from setChecked, so restoring a choice in FormShow cannot
    // raise the warning of UpdateEnableClick. The price is that code which sets the buttons has to
    // call UpdateControls itself.
    for (QRadioButton* b : {VariantsB, NumbersB, AllVarB, SelVariantB, AllLegB, SelLegB, AllNumB, SelNumB})
        connect(b, &QRadioButton::clicked, this, [this, b] { UpdateEnableClick(b); });
    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] {
        if (FormCloseQuery())
            accept();
    });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TCsRelayCoursesDlg.FormCreate"));
}

// CommandCaption is empty until the first command runs, so the two titles set here are
// provisional; Prepare sets them again for each command.
void TCsRelayCoursesDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1351;
    SetFormFontByLanguage(this);
    setWindowTitle(CommandCaption + QStringLiteral(": ") + CourseInfo.sName);
    PrintGrp->setTitle(CommandCaption);
    VariantsB->setText(s_Variants);
    AllVarB->setText(s_AllVariants);
    SelVariantB->setText(s_Variant);
    NumbersB->setText(s_StartNumbers);
    LegsGrp->setTitle(s_Legs);
    AllLegB->setText(s_AllLegs);
    SelLegB->setText(s_Leg);
    StartNumGrp->setTitle(s_StartNumbers);
    EnterNumL->setText(s_EnterNum);
    AllNumB->setText(s_AllNum);
    // The colon added here is taken off again in FormCloseQuery, which uses this text as the
    // caption of its error messages.
    SelNumB->setText(s_Numbers + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TCsRelayCoursesDlg::FillVariantList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on every way out, also when VariantCodes throws.
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Refilled at each showing because the form is reused for different courses. With no variants
    // the current index stays -1, and Choice() passes that on.
    VariantB->clear();
    VariantB->addItems(VariantCodes());
    if (VariantB->count() > 0)
        VariantB->setCurrentIndex(0);
}

// The order matters: the leg limit and the variant list are in place before SetChoice, which needs
// them to take over a stored leg or variant index. UpdateControls comes last, when the radio
// buttons are final.
void TCsRelayCoursesDlg::FormShow()
{
    ReportInternalErrors("TCsRelayCoursesDlg.FormShow", [this] {
        // A course with 0 legs still gets the valid range 1 to 1.
        LegNumB->SetMax(std::max<int32_t>(CourseInfo.nLegs, 1));
        LegNumB->SetPosition(1);
        FillVariantList();
        // The full range of the course is the default: FromNum 1 and ToNum 120 give "1-120".
        StartNumE->setText(QString::number(CourseInfo.FromNum) + QLatin1Char('-') + QString::number(CourseInfo.ToNum));
        if (MapIsOpen && CurrentKmd) {
            // Starts from what the controls hold and is put back only if settings were loaded.
            // Otherwise the radio buttons stay as the user left them, while variant, leg and start
            // numbers keep the defaults set above.
            TRelayChoice c = Choice();
            if (LoadRelaySettings(*CurrentKmd, VariantB->count(), c))
                SetChoice(c);
        }
        AllToOneFileB->hide();
        UpdateControls();
    });
}

// Disabled controls are read too, so the flags ByVariants, AllVariants, AllLegs and AllNumbers
// tell the receiver which of the other values count.
TRelayChoice TCsRelayCoursesDlg::Choice() const
{
    TRelayChoice c;
    c.ByVariants = VariantsB->isChecked();
    c.AllVariants = AllVarB->isChecked();
    c.VariantIndex = VariantB->currentIndex();
    c.VariantText = VariantB->currentText();
    c.AllLegs = AllLegB->isChecked();
    c.Leg = LegNumB->Position();
    c.AllNumbers = AllNumB->isChecked();
    c.StartNumbers = StartNumE->text();
    return c;
}

void TCsRelayCoursesDlg::SetChoice(const TRelayChoice& c)
{
    (c.ByVariants ? VariantsB : NumbersB)->setChecked(true);
    (c.AllVariants ? AllVarB : SelVariantB)->setChecked(true);
    // A stored index may come from a time when the course had more variants: index 5 with 4
    // entries is ignored, and the entry chosen by FillVariantList stays.
    if (!c.AllVariants && c.VariantIndex >= 0 && c.VariantIndex < VariantB->count())
        VariantB->setCurrentIndex(c.VariantIndex);
    (c.AllLegs ? AllLegB : SelLegB)->setChecked(true);
    if (!c.AllLegs)
        LegNumB->SetPosition(c.Leg);
    (c.AllNumbers ? AllNumB : SelNumB)->setChecked(true);
    StartNumE->setText(c.StartNumbers);
}

// Works in two levels from the radio buttons alone: the outer choice enables its whole group, and
// an input field also needs its own button. With NumbersB and AllLegB checked the leg group is
// active, but the leg number stays grey.
void TCsRelayCoursesDlg::UpdateControls()
{
    const bool variants = VariantsB->isChecked();
    const bool numbers = NumbersB->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{VariantsGrp, AllVarB, SelVariantB})
        w->setEnabled(variants);
    VariantB->setEnabled(variants && SelVariantB->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox1, LegsGrp, AllLegB, SelLegB, StartNumGrp, AllNumB, SelNumB})
        w->setEnabled(numbers);
    LegNumE->setEnabled(numbers && SelLegB->isChecked());
    LegNumB->setEnabled(numbers && SelLegB->isChecked());
    StartNumE->setEnabled(numbers && SelNumB->isChecked());
    EnterNumL->setEnabled(numbers && SelNumB->isChecked());
}

void TCsRelayCoursesDlg::UpdateEnableClick(QRadioButton* sender)
{
    ReportInternalErrors("TCsRelayCoursesDlg.UpdateEnableClick", [this, sender] {
        // The warning is advice and does not undo the choice. It comes again with each click on
        // NumbersB, even if that button is already checked.
        if (sender == NumbersB && HasManyLargeForks())
            WarningMessage(QString::fromLatin1(ManyLargeForksWarning), QString(), HelpContext);
        UpdateControls();
    });
}

// Both inputs are checked whichever radio buttons are set, start numbers first, and the first
// failure ends the check with the form still open.
bool TCsRelayCoursesDlg::FormCloseQuery()
{
    int32_t first = 0, last = 0;
    const QString caption = RemoveTrailingColon(SelNumB->text());
    if (!ReadStartNumbers(StartNumE->text(), first, last)) {
        ErrorMessage(s_NoNumber, caption, HelpContext);
        StartNumE->setFocus();
        return false;
    }
    // Both limits belong to the range. With FromNum 1 and ToNum 50, a first of 40 and a last of 60
    // are refused because 60 is above 50.
    if (first < CourseInfo.FromNum || last > CourseInfo.ToNum) {
        ErrorMessage(s_MustBetween,
                     caption + QStringLiteral(" ; ") + QString::number(CourseInfo.FromNum) + QStringLiteral(" ; ")
                         + QString::number(CourseInfo.ToNum),
                     HelpContext);
        StartNumE->setFocus();
        return false;
    }
    LegNumB->SetMax(std::max<int32_t>(CourseInfo.nLegs, 1));
    // LegL1 is blank on the form, as SelLegB beside it already shows the word. It carries the text
    // just while CheckIntUpDown has it as its label, and is cleared whether the check succeeds or
    // not.
    LegL1->setText(SelLegB->text());
    const bool ok = CheckIntUpDown(LegNumB, LegL1, nullptr);
    LegL1->clear();
    return ok;
}

// Has to run before ShowModal: printing and exporting share one form, which would otherwise still
// show the caption of the previous command.
void TCsRelayCoursesDlg::Prepare(const QString& caption)
{
    CommandCaption = caption;
    setWindowTitle(caption + QStringLiteral(": ") + CourseInfo.sName);
    PrintGrp->setTitle(caption);
}

bool TCsRelayCoursesDlg::PrintCommand()
{
    if (!MapIsOpen || !CurrentKmd)
        return false;
    Prepare(s_PrintRelay);
    if (ShowModal() != QDialog::Accepted)
        return false;
    const QString job = CsPrint::JobName(Config::GetDefaultFileName(QStringLiteral(".kmd"), false, QString(), false),
                                         CourseInfo.sName);
    return PrintRelayCourse(*CurrentKmd, Choice(), job);
}

// False stands for no open map, for a cancelled form and for a job that returned false, so a
// caller cannot tell these apart. The two export commands differ in the mode they pass.
bool TCsRelayCoursesDlg::RunExport(int32_t mode, const QString& masterFile)
{
    if (!MapIsOpen || !CurrentKmd)
        return false;
    sMasterFile = masterFile;
    Prepare(s_ExportRelay);
    if (ShowModal() != QDialog::Accepted)
        return false;
    return RunRelayJob(*CurrentKmd, mode, 1, Choice(), sMasterFile, psEntireMap);
}

bool TCsRelayCoursesDlg::ExportKmdMapsCommand(const QString& MasterFile) { return RunExport(rmMapFiles, MasterFile); }

bool TCsRelayCoursesDlg::ExportFileCommand(const QString& MasterFile) { return RunExport(rmExportFiles, MasterFile); }

TCsRelayCoursesDlg& CsRelayCoursesDlg()
{
    // Made at the first call, when the QApplication must already exist, and not deleted
    // afterwards. This is why the radio buttons keep their state between showings.
    static TCsRelayCoursesDlg* dialog = new TCsRelayCoursesDlg;
    return *dialog;
}

namespace CsRelayCoursesUi {

void Install()
{
    // The form is fetched when the hook is called, so installing creates no widgets.
    ExpCourseMaps::Hooks().RelayExport = [](const QString& base) { return CsRelayCoursesDlg().ExportFileCommand(base); };
}

}
