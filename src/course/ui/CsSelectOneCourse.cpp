// CsSelectOneCourse.cpp — the course picker.
#include "course/ui/CsSelectOneCourse.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

// Lets the user pick one course of the open map and returns its index in CourseList. FormShow
// rebuilds the list and selects the first row, the selection handler keeps iSelectedCourseIndex
// and the OK button in step, and Command hands the index out after OK.
TCsSelectOneCourseDlg::TCsSelectOneCourseDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsSelectOneCourseDlg"));
    auto* all = new QVBoxLayout(this);
    CourseListB = new QListWidget(this);
    all->addWidget(CourseListB);
    all->addLayout(FormButtons::NewRow(this, {&OkBtn, &CancelBtn, &HelpBtn}));
    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { accept(); });
    connect(CourseListB, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // A null item means that no row is current, as when the list is emptied. The index then
        // stays as it was, and OK is switched off.
        if (item)
            iSelectedCourseIndex = item->data(Qt::UserRole).toInt();
        OkBtn->setEnabled(item != nullptr);
    });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCsSelectOneCourseDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCsSelectOneCourseDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1340;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SelectCourse);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TCsSelectOneCourseDlg::FormShow()
{
    CourseListB->clear();
    // Reset after clear(), so that no index from an earlier showing is left when the new list is
    // empty.
    iSelectedCourseIndex = -1;
    // The course selector's real courses: every course with its index.
    const TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    for (int i = 0; cs && i < cs->CourseList.Count(); ++i) {
        auto* item = new QListWidgetItem(GetFirstField(cs->CourseList.Strings(i)), CourseListB);
        // The row carries its index, so courses with the same name can still be told apart.
        item->setData(Qt::UserRole, i);
    }
    OkBtn->setEnabled(false);
    // Selecting the first row runs the handler, which switches OK on again. With no courses OK
    // stays off.
    if (CourseListB->count() > 0)
        CourseListB->setCurrentRow(0);
    CourseListB->setFocus();
}

bool TCsSelectOneCourseDlg::Command(int32_t& courseIndex)
{
    // When this returns false, courseIndex is left untouched.
    if (ShowModal() != QDialog::Accepted || iSelectedCourseIndex < 0)
        return false;
    courseIndex = iSelectedCourseIndex;
    return true;
}

TCsSelectOneCourseDlg& CsSelectOneCourseDlg()
{
    static TCsSelectOneCourseDlg* dialog = new TCsSelectOneCourseDlg;
    return *dialog;
}
