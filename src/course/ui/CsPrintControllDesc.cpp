// CsPrintControllDesc.cpp — the dialog of the control-description print.
#include "course/ui/CsPrintControllDesc.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "course/CsPreview.h"
#include "course/ui/CsListBox.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "print/PrinterSys.h"
#include "print/ui/PrintDlg.h"
#include "print/ui/PrintPanelParts.h"
#include "shell/FeatureMenus.h"
#include "window/Work.h"

namespace {

// Prints control descriptions for the courses or classes chosen in a modal dialog. Command shows
// the dialog, FormShow fills it from the course data of the open map, and done keeps it open until
// CheckData accepts the input. After an OK, Command stores the settings, packs the controls into a
// TCdPrintChoice and passes it with the chosen rows to the model's Print. The methods that need
// course data fetch it afresh through PrintingCs and cope with null. One dialog serves the whole
// program run, so a control that FormShow does not set keeps its value from the last showing.
constexpr int CdPrintRecType = 1027;

// Null unless a map is open, has course data and that data has its o set. Callers may therefore
// use cs->o without a test of their own once cs is not null.
TCs* PrintingCs()
{
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    return cs && cs->o ? cs : nullptr;
}

// Qt stacks override cursors, so each set needs its own restore. Leaving that to the destructor
// keeps the pair matched even when the print throws.
struct TPrintWaitCursor {
    TPrintWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TPrintWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}

TCdPrintDlg::TCdPrintDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CdPrintDlg"));
    auto* all = new QVBoxLayout(this);
    auto* printer = new QHBoxLayout;
    PrinterL = new QLabel(this);
    PrinterB = new QComboBox(this);
    PropertiesBtn = new QToolButton(this);
    printer->addWidget(PrinterL);
    printer->addWidget(PrinterB, 1);
    printer->addWidget(PropertiesBtn);
    all->addLayout(printer);
    PrintGrp = new QGroupBox(this);
    auto* kind = new QGridLayout(PrintGrp);
    SymbolCdB = new QRadioButton(PrintGrp);
    TextCdB = new QRadioButton(PrintGrp);
    SymbolCdB->setChecked(true);
    kind->addWidget(SymbolCdB, 0, 0, 1, 4);
    SizeL = new QLabel(PrintGrp);
    SizeE = new QLineEdit(PrintGrp);
    SizeB = new TRealUpDown(PrintGrp);
    SizeB->MinValue = 3;
    SizeB->MaxValue = 10;
    SizeB->Increment = 1;
    SizeB->Decimals = 2;
    SizeB->SetAssociate(SizeE);
    mmL = new QLabel(QStringLiteral("mm"), PrintGrp);
    StandardBtn = new QPushButton(PrintGrp);
    kind->addWidget(SizeL, 1, 0);
    kind->addWidget(SizeE, 1, 1);
    kind->addWidget(SizeB, 1, 2);
    kind->addWidget(mmL, 1, 3);
    kind->addWidget(StandardBtn, 1, 4);
    kind->addWidget(TextCdB, 2, 0, 1, 4);
    all->addWidget(PrintGrp);
    auto* copies = new QHBoxLayout;
    CopiesL = new QLabel(this);
    CopiesE = new QLineEdit(this);
    CopiesB = new TIntUpDown(this);
    CopiesB->SetAssociate(CopiesE);
    CopiesB->SetMin(1);
    CopiesB->SetMax(9999);
    CopiesB->SetPosition(1);
    copies->addWidget(CopiesL);
    copies->addWidget(CopiesE);
    copies->addWidget(CopiesB);
    copies->addStretch();
    all->addLayout(copies);
    SelectGrp = CsListBox::MakeSelectGroup(this, CoursesB, ClassesB, ListB, AllBtn, 200);
    all->addWidget(SelectGrp);
    all->addLayout(FormButtons::NewRow(this, {&OkBtn, &CancelBtn, &HelpBtn}));
    connect(PropertiesBtn, &QToolButton::clicked, this, [this] { PropertiesBtnClick(); });
    connect(SymbolCdB, &QRadioButton::clicked, this, [this] { UpdateEnable(); });
    connect(TextCdB, &QRadioButton::clicked, this, [this] { UpdateEnable(); });
    // Changes just the field; the 6 mm is stored with the other settings after OK.
    connect(StandardBtn, &QPushButton::clicked, this, [this] { SizeB->SetValue(6); });
    // The signal is clicked, which a setChecked from code does not send. Code that switches these
    // buttons must call LoadDataFromParameterStrings itself, as FormShow does after UpdateEnable.
    connect(CoursesB, &QRadioButton::clicked, this, [this] { LoadDataFromParameterStrings(); });
    connect(ClassesB, &QRadioButton::clicked, this, [this] { LoadDataFromParameterStrings(); });
    connect(AllBtn, &QPushButton::clicked, this, [this] { AllBtnClick(); });
    // accept() ends in done(), so the input check sits there and not in this handler.
    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { accept(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCdPrintDlg.FormCreate", [this] {
        SetFormLoader(&FormLoader1);
        PrintPanelParts::FillPrinterList(PrinterB);
    });
}

void TCdPrintDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1352;
    SetFormFontByLanguage(this);
    setWindowTitle(s_FilePrintCds);
    PrinterL->setText(s_Printer + u':');
    PropertiesBtn->setText(s_Properties + QStringLiteral("..."));
    PrintGrp->setTitle(s_Print);
    SymbolCdB->setText(s_SymbolCd);
    TextCdB->setText(s_TextCds);
    CopiesL->setText(s_Copies + u':');
    SizeL->setText(s_BoxSize + u':');
    StandardBtn->setText(s_Standard);
    SelectGrp->setTitle(s_SelectCourses);
    CoursesB->setText(s_Courses);
    ClassesB->setText(s_Classes);
    AllBtn->setText(s_SelectAll);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

int TCdPrintDlg::PrintKind() const { return TextCdB->isChecked() ? 1 : 0; }

void TCdPrintDlg::LoadDataFromParameterStrings()
{
    try {
        const TCs* cs = PrintingCs();
        if (!cs)
            return;
        const bool classes = ClassesB->isChecked();
        // The course chosen in the course box, else the only one.
        int32_t select = -1;
        // The index is tested against the list before use. With 3 courses, 2 is taken as it is,
        // while 3 or -1 leaves select at -1. For classes it stays -1 too, as the index counts
        // courses.
        if (!classes && cs->SelectedCourseIndex >= 0 && cs->SelectedCourseIndex < cs->CourseList.Count())
            select = cs->SelectedCourseIndex;
        TCsListBox list;
        FillListBoxWithCoursesOrClasses(list, classes ? cs->ClassList : cs->CourseList, false, select, -1);
        CsListBox::Show(ListB, list);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CdPrintDlg.LoadDataFromParameterStrings"), ExceptionText(e));
    }
}

void TCdPrintDlg::SaveDataToParamaterStrings()
{
    try {
        TCs* cs = PrintingCs();
        if (!cs)
            return;
        // The box size has to be in CdPrintPs before the next line, which stores that string in
        // the document as the record of this type.
        CsPrintControllDesc::WriteBoxSize(cs->CdPrintPs, SizeB->Value());
        cs->o->SavePStringType(cs->CdPrintPs, CdPrintRecType);
        // Kept by name and not by index, because FormShow looks the printer up again in a list
        // that may have changed order.
        LastCdPrinterName = PrinterB->currentText();
        CsPreview::ClassesSelected = ClassesB->isChecked();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CdPrintDlg.SaveDataToParamaterStrings"), ExceptionText(e));
    }
}

// Runs on every showing and on each click on symbols or text. The box size has a meaning for
// symbols only, so its five controls are greyed for text.
void TCdPrintDlg::UpdateEnable()
{
    const TCs* cs = PrintingCs();
    CsListBox::UpdateCoursesOrClasses(cs, CoursesB, ClassesB);
    const bool symbols = PrintKind() == 0;
    for (QWidget* w : {static_cast<QWidget*>(SizeL), static_cast<QWidget*>(SizeE), static_cast<QWidget*>(SizeB),
                       static_cast<QWidget*>(mmL), static_cast<QWidget*>(StandardBtn)})
        w->setEnabled(symbols);
}

void TCdPrintDlg::AllBtnClick()
{
    CsListBox::ChooseAllButFirst(ListB);
}

void TCdPrintDlg::PropertiesBtnClick()
{
    // The count goes in with the dialog's value and is read back after the setup. A count below 1
    // is raised, so 0 becomes 1, the lowest CopiesB takes.
    int32_t copies = CopiesB->Position();
    PrinterSys::SetupPrinter(PrinterB->currentIndex(), copies);
    CopiesB->SetPosition(std::max(1, copies));
}

void TCdPrintDlg::FormShow()
{
    // The constructor has filled the list already; this is a second try for when it came out
    // empty.
    if (PrinterB->count() == 0)
        PrintPanelParts::FillPrinterList(PrinterB);
    // findText gives -1 for a printer that is gone, and then the present choice stays.
    const int remembered = LastCdPrinterName.isEmpty() ? -1 : PrinterB->findText(LastCdPrinterName);
    if (remembered >= 0)
        PrinterB->setCurrentIndex(remembered);
    const TCs* cs = PrintingCs();
    SizeB->SetValue(CsPrintControllDesc::BoxSizeOf(cs ? cs->CdPrintPs : QString()));
    // Must come before the list is loaded, since the load reads ClassesB to decide between courses
    // and classes.
    UpdateEnable();
    LoadDataFromParameterStrings();
    // With text descriptions SizeE is disabled and could not take the focus, so the copies get it.
    QLineEdit* focus = PrintKind() == 1 ? CopiesE : SizeE;
    focus->setFocus();
    focus->selectAll();
}

// Stops at the first field that fails, so the user deals with one at a time. The box size is
// checked for text descriptions as well.
bool TCdPrintDlg::CheckData()
{
    if (!CheckIntUpDown(CopiesB, CopiesL, nullptr) || !CheckRealUpDown(SizeB, SizeL, mmL))
        return false;
    return CsListBox::CheckChosen(ListB, ClassesB->isChecked());
}

void TCdPrintDlg::done(int result)
{
    // Returning without the base call leaves the dialog open for a correction. Cancel carries
    // another result and passes unchecked.
    if (result == QDialog::Accepted && !CheckData())
        return;
    TOForm::done(result);
}

void TCdPrintDlg::Command()
{
    TCs* cs = PrintingCs();
    if (!cs)
        return;
    if (ShowModal() != QDialog::Accepted)
        return;
    // Saved before the PDF file is asked for: a user who gives up there prints nothing, but the
    // settings stay stored.
    SaveDataToParamaterStrings();
    CsPrintControllDesc::TCdPrintChoice choice;
    choice.PrinterIndex = PrinterB->currentIndex();
    choice.Text = PrintKind() == 1;
    choice.BoxSizeMm = SizeB->Value();
    choice.Copies = CopiesB->Position();
    choice.Classes = ClassesB->isChecked();
    Platform::TPrinter* printer = PrinterSys::PrinterAt(choice.PrinterIndex);
    if (printer && printer->IsPdfFile() && !PrintPanelSys::AskPdfFile(cs->o->FileName, choice.PdfFile))
        return;
    // The pages share the drawing state with the window's paint: end that first.
    if (TMdiChild* child = Work::ActiveChild())
        child->FinishPaint();
    // Set after the last question to the user, and undone when Command returns.
    TPrintWaitCursor wait;
    CsPrintControllDesc::Print(*cs->o, CsListBox::Read(ListB), choice);
}

TCdPrintDlg& CdPrintDlg()
{
    // Has no parent and is not deleted, so the reference stays valid until the program ends.
    static TCdPrintDlg* dialog = new TCdPrintDlg;
    return *dialog;
}

namespace CsPrintControllDescUi {

// Menus find the command by this name. The lambda asks for the dialog when it runs, so installing
// does not build it.
void Install()
{
    FeatureMenus::Routines()[QStringLiteral("TCdPrintDlg.Command")] = [](const QVariantList&) { CdPrintDlg().Command(); };
}

void Uninstall() { FeatureMenus::Routines().erase(QStringLiteral("TCdPrintDlg.Command")); }

}
