// CsImportIofXmlDlg.cpp — the import dialog and its command.
#include "course/ui/CsImportIofXmlDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Index.h"
#include "document/WorkState.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "tools/EditFeedback.h"
#include "window/ViewCommands.h"

using namespace CsImportIofXml;

// Imports an IOF XML file into the course setting of the open map. Command asks for the file, and
// CommandFile does the rest: it reads the file into Data, checks the map scale, shows the dialog
// and imports the parts that are ticked. FormShow builds the three lists from Data, so Data must
// be filled before ShowModal. Data belongs to one run only and is emptied at its end, while the
// dialog itself and the last file name stay for the next command.
TCsImportIofXmlDlg::TCsImportIofXmlDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsImportIofXmlDlg"));
    auto* all = new QVBoxLayout(this);
    auto addPair = [&](QCheckBox*& box, QListWidget*& list) {
        box = new QCheckBox(this);
        list = new QListWidget(this);
        // The lists only show what the file contains; the check box above each one decides whether
        // that part is imported as a whole.
        list->setSelectionMode(QAbstractItemView::NoSelection);
        all->addWidget(box);
        all->addWidget(list);
    };
    addPair(CourseObjectsB, CourseObjectsListB);
    addPair(CoursesB, CoursesListB);
    addPair(ClassesB, ClassesListB);
    CoursesB->setChecked(true);
    ClassesB->setChecked(true);
    all->addLayout(FormButtons::NewRow(this, {&OkBtn, &CancelBtn, &HelpBtn}));
    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { accept(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCsImportIofXmlDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCsImportIofXmlDlg::FormLoader1LoadStrings(TFormLoader*)
{
    // The qualified name is needed, since plain HelpContext here means the form's own member.
    HelpContext = CsImportIofXml::HelpContext;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ImportIofXmlFile);
    CourseObjectsB->setText(s_CourseObjectsStartControlsFinish);
    CoursesB->setText(s_Courses);
    ClassesB->setText(s_Classes);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TCsImportIofXmlDlg::FormShow()
{
    CourseObjectsListB->clear();
    CourseObjectsListB->addItems(CourseObjectsLines(Data));
    CoursesListB->clear();
    CoursesListB->addItems(CoursesLines(Data));
    ClassesListB->clear();
    ClassesListB->addItems(ClassesLines(Data));
}

void TCsImportIofXmlDlg::Command()
{
    if (!MapIsOpen || !CurrentKmd || !CurrentKmd->Cs)
        return;
    QString name = sIofXmlFilename;
    if (!FileSysDlg().OpenFileDialog(s_ImportIofXmlFile, s_IofXmlFile + QStringLiteral(" (*.xml)"),
                                     QStringLiteral("*.xml"), name, this))
        return;
    // Remembered before the file is read, so a file that fails to import is still offered the next
    // time.
    sIofXmlFilename = name;
    CommandFile(name);
}

void TCsImportIofXmlDlg::CommandFile(const QString& fileName)
{
    TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
    if (!kmd || !kmd->Cs)
        return;
    TCs& cs = *kmd->Cs;
    Data = TIofXmlData();
    // Cleans up on every way out, including the early returns. The cursor is restored only if this
    // run set it, because restoreOverrideCursor would otherwise remove one that another caller had
    // set. Emptying Data frees the parsed file, which the long-lived dialog would keep.
    struct TEnd {
        TIofXmlData& Data;
        bool Cursor = false;
        ~TEnd()
        {
            LongWork::CloseProgress();
            if (Cursor)
                QApplication::restoreOverrideCursor();
            Data = TIofXmlData();
        }
    } end{Data};
    try {
        if (!CheckIofXml(fileName))
            return;
        LongWork::ShowProgressOnStatusBar(s_ReadingFile + QStringLiteral("..."), QString(), 0, 10, true);
        QFile f(fileName);
        QString error;
        if (!f.open(QIODevice::ReadOnly) || !ReadIofXml(f.readAll(), Data, error)) {
            ErrorMessage(s_CannotRead + QStringLiteral("\r\n") + QLatin1Char('\'') + fileName + QLatin1Char('\''), error,
                         CsImportIofXml::HelpContext, true);
            return;
        }
        // A map without ScaleCs passes 0 as its scale.
        if (!CheckMapScale(Data, kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0))
            return;
        // Suggests importing the objects when the map has none, or when the check does not find
        // all those the courses use. With an empty ObjectList the second test is not even run. The
        // user can still change the box, and the other two boxes keep their state from the last
        // run.
        CourseObjectsB->setChecked(cs.ObjectList.IsEmpty() || !CheckIfAllUsedCourseObjectsExist(cs, Data));
        if (ShowModal() != QDialog::Accepted)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        end.Cursor = true;
        LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, int(Data.IofControls.size()), 10, true);
        Import(cs, Data, CourseObjectsB->isChecked(), CoursesB->isChecked(), ClassesB->isChecked());
        // Above 200 selected objects, the selection is dropped and the screen redrawn; from 1 to
        // 200 it is kept for editing and only its area is updated. So 200 objects stay selected
        // and 201 do not, and with 0 neither branch runs.
        if (SelectedObjectCount > 200) {
            ObjectIteration::DeselectAllObjects();
            RedrawScreen();
        } else if (SelectedObjectCount > 0) {
            EditSys::UpdateRect(SelectionExtent);
            WorkMode = wmSelectAndEditObjects;
        }
        View::ShowEntireMap();
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CsImportIofXmlDlg.Command"), CurrentExceptionReason());
    }
}

TCsImportIofXmlDlg& CsImportIofXmlDlg()
{
    static TCsImportIofXmlDlg* dialog = new TCsImportIofXmlDlg;
    return *dialog;
}
