// CsListBox.cpp — course and class lists in list widgets.
#include "course/ui/CsListBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "course/Cs.h"

#include "course/CsPreview.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

namespace CsListBox {

// Carries course and class lists between the model's TCsListBox and list widgets, and builds and
// checks the controls around them. Show and Read mirror each other: the text, the item number in
// the user data and the selection survive the round trip, and CheckChosen judges what Read
// returns. Show blocks the widget's signals while it fills, so selection handlers do not run on a
// half-built list.
void Show(QListWidget* widget, const TCsListBox& list) {
    const QSignalBlocker block(widget);
    widget->clear();
    for (const TCsListEntry& e : list) {
        auto* item = new QListWidgetItem(e.Text, widget);
        item->setData(Qt::UserRole, e.Item);
        item->setSelected(e.Selected);
    }
}

TCsListBox Read(const QListWidget* widget) {
    TCsListBox list;
    list.reserve(size_t(widget->count()));
    for (int i = 0; i < widget->count(); ++i) {
        const QListWidgetItem* item = widget->item(i);
        list.push_back({item->text(), item->data(Qt::UserRole).toInt(), item->isSelected()});
    }
    return list;
}

// With a single row nothing ends up selected, and CheckChosen then refuses.
void ChooseAllButFirst(QListWidget* widget) {
    for (int i = 0; i < widget->count(); ++i)
        widget->item(i)->setSelected(i > 0);
}

bool CheckChosen(const QListWidget* widget, bool classes) {
    const TCsListBox list = Read(widget);
    if (!AnyItemSelected(list)) {
        ErrorMessage(classes ? s_NoClassSelected : s_NoCourseSelected, QString(), 0);
        return false;
    }
    // The flag is shared state that must be on only while the check runs, so it is reset before
    // returning.
    CsPreview::ClassesSelected = classes;
    const bool valid = AreSelectedItemsValid(list, classes, -1);
    CsPreview::ClassesSelected = false;
    return valid;
}

// Hands the new widgets back through the reference parameters; the group owns them. No signals are
// connected here, so that is left to the caller.
QGroupBox* MakeSelectGroup(QWidget* parent, QRadioButton*& courses, QRadioButton*& classes, QListWidget*& list,
                           QPushButton*& all, int listHeight) {
    auto* group = new QGroupBox(parent);
    auto* column = new QVBoxLayout(group);
    auto* radios = new QHBoxLayout;
    courses = new QRadioButton(group);
    classes = new QRadioButton(group);
    courses->setChecked(true);
    radios->addWidget(courses);
    radios->addWidget(classes);
    radios->addStretch();
    column->addLayout(radios);
    list = new QListWidget(group);
    // A click chooses that entry alone, Ctrl and Shift add to the choice: an
    // entry chosen before (the course box's, or the last print's) does not
    // stay chosen beside the one clicked.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumHeight(listHeight);
    column->addWidget(list);
    all = new QPushButton(group);
    column->addWidget(all, 0, Qt::AlignLeft);
    return group;
}

// A null cs leaves both radios available. When classes are allowed, the current choice is not
// touched.
void UpdateCoursesOrClasses(const TCs* cs, QRadioButton* courses, QRadioButton* classes) {
    const bool coursesOnly = cs && (cs->IsClassesCreatedAutomatically() || cs->IsCourseTitleCourseOnly());
    if (coursesOnly) {
        courses->setChecked(true);
        classes->setChecked(false);
    }
    courses->setEnabled(true);
    classes->setEnabled(!coursesOnly);
}

}
