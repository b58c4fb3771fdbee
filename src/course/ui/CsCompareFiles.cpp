// CsCompareFiles.cpp — the comparison's window.
#include "course/ui/CsCompareFiles.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "course/CsCompareFiles.h"
#include "course/ui/CsOptions.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "shell/FeatureMenus.h"

// Lets the user gather a list of files, compares them and shows the result as an HTML report in
// the inherited report form. Every change of the list goes through UpdateCompareButton, which
// empties the report and allows comparing from two files on. Comparing and the default name for
// saving both take the files from the list as it stands. Install makes the dialog reachable as a
// menu routine and gives the comparison its option texts; Uninstall takes both back.
TCsCompareFilesDlg::TCsCompareFilesDlg(QWidget* parent) : TCsHtmlReportForm(parent)
{
    setObjectName(QStringLiteral("CsCompareFilesDlg"));
    // The comparison is saved, not printed.
    PrintPreviewBtn->hide();
    PrintBtn->hide();
    auto* top = new QHBoxLayout;
    auto* list = new QVBoxLayout;
    FilesL = new QLabel(this);
    FilesListB = new QListWidget(this);
    FilesListB->setSelectionMode(QAbstractItemView::SingleSelection);
    FilesListB->setMaximumHeight(120);
    list->addWidget(FilesL);
    list->addWidget(FilesListB);
    top->addLayout(list, 1);
    auto* side = new QVBoxLayout;
    FileAddBtn = new QPushButton(this);
    FileAddBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    FileRemoveBtn = new QPushButton(this);
    FileRemoveBtn->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    CompareBtn = new QPushButton(this);
    side->addWidget(FileAddBtn);
    side->addWidget(FileRemoveBtn);
    side->addWidget(CompareBtn);
    side->addStretch();
    top->addLayout(side);
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, top);
    connect(FileAddBtn, &QPushButton::clicked, this, [this] { FileAddBtnClick(); });
    connect(FilesListB, &QListWidget::itemDoubleClicked, this, [this] { FileAddBtnClick(); });
    connect(FileRemoveBtn, &QPushButton::clicked, this, [this] { FileRemoveBtnClick(); });
    connect(CompareBtn, &QPushButton::clicked, this, [this] { CompareBtnClick(); });
    connect(SaveAsBtn, &QPushButton::clicked, this, [this] { SaveAsBtnClick(); });
    ReportInternalErrors("TCsCompareFilesDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

// The inherited texts are loaded first, so the window title set afterwards is the one that stays.
void TCsCompareFilesDlg::FormLoader1LoadStrings(TFormLoader* sender)
{
    HelpContext = 1349;
    TCsHtmlReportForm::FormLoader1LoadStrings(sender);
    setWindowTitle(s_CompareCourseSettingFiles + QStringLiteral("..."));
    FilesL->setText(s_Files + QStringLiteral(":"));
    CompareBtn->setText(s_CompareFiles);
    FileAddBtn->setToolTip(s_FileOpen);
}

// Offered only while no map is open; Command itself does not test this.
bool TCsCompareFilesDlg::IsFunctionEnabled() { return !MapIsOpen; }

void TCsCompareFilesDlg::Command()
{
    ReportInternalErrors("CsCompareFilesDlg.Command", [this] { ShowModal(); });
}

// Each showing starts a new list; files gathered the last time are dropped. An open document is
// entered as the first file, so one more is enough to compare.
void TCsCompareFilesDlg::FormShow()
{
    FilesListB->clear();
    if (MapIsOpen && CurrentKmd)
        FilesListB->addItem(CurrentKmd->FileName);
    UpdateCompareButton();
}

// The paths in list order; a file added twice is returned twice.
QStringList TCsCompareFilesDlg::Files() const
{
    QStringList files;
    for (int i = 0; i < FilesListB->count(); ++i)
        files << FilesListB->item(i)->text();
    return files;
}

void TCsCompareFilesDlg::FileAddBtnClick()
{
    ReportInternalErrors("CsCompareFilesDlg.FileAddBtnClick", [this] {
        QString fileName;
        // Cancelling leaves the list and the report shown as they are.
        if (!FileSysDlg().OpenKmdFileDialog(s_FileOpen, fileName, this))
            return;
        FilesListB->addItem(fileName);
        UpdateCompareButton();
    });
}

void TCsCompareFilesDlg::FileRemoveBtnClick()
{
    ReportInternalErrors("CsCompareFilesDlg.FileRemoveBtnClick", [this] {
        // Deleting a list item also takes it out of its list widget. With no current item this
        // deletes a null pointer, which does nothing.
        delete FilesListB->currentItem();
        UpdateCompareButton();
    });
}

// Must follow every change of the list, since a report already shown would no longer match the
// files.
void TCsCompareFilesDlg::UpdateCompareButton()
{
    CompareBtn->setEnabled(FilesListB->count() >= 2);
    LoadReport({});
}

void TCsCompareFilesDlg::CompareBtnClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, including an exception, so the wait
    // cursor cannot stay behind.
    struct TCursor {
        ~TCursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    QStringList html;
    // When the comparison returns false, the report shown before is left in place.
    if (CsCompareFiles::CompareFiles(Files(), QDateTime::currentDateTime(), html))
        LoadReport(html);
}

void TCsCompareFilesDlg::SaveAsBtnClick()
{
    // The suggested name depends on the files listed now; the fixed name is used when none can be
    // formed.
    QString name = CsCompareFiles::DefaultReportFileName(Files());
    if (name.isEmpty())
        name = QStringLiteral("_CompareFiles.html");
    SaveAs(QStringLiteral("CsCompareFilesDlg.SaveAsBtnClick"), s_CompareCourseSettingFiles, name,
           QStringLiteral("SaveAs HTML failed!"));
}

TCsCompareFilesDlg& CsCompareFilesDlg()
{
    static TCsCompareFilesDlg* dialog = new TCsCompareFilesDlg;
    return *dialog;
}

namespace CsCompareFilesUi {

void Install()
{
    // The dialog is created when the routine first runs, not at installation.
    FeatureMenus::Routines()[QStringLiteral("TCsCompareFilesDlg.Command")] =
        [](const QVariantList&) { CsCompareFilesDlg().Command(); };
    // A reference to the shared table, so these assignments take effect in the comparison itself.
    CsCompareFiles::TOptionTexts& t = CsCompareFiles::OptionTexts();
    t.CourseTitle = GetCourseTitleOptionAsString;
    t.ControlNumbering = GetControlNumberingOptionAsString;
    t.CdHorLine = GetCdHorLineOptionAsString;
}

void Uninstall()
{
    FeatureMenus::Routines().erase(QStringLiteral("TCsCompareFilesDlg.Command"));
    // Resets all the entries, so the comparison no longer holds functions of this user interface.
    CsCompareFiles::OptionTexts() = {};
}

}
