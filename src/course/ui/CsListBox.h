// CsListBox.h — a course or class list shown in a multi-select list widget.
#pragma once
#include "course/CsSys.h"
#include "forms/QtClassDeclarations.h"

class TCs;

namespace CsListBox {

// Shows the entries, their item objects kept as the items' user data, and
// selects the chosen ones.
void Show(QListWidget* widget, const TCsListBox& list);
// The entries as the widget holds them, with the user's selection.
TCsListBox Read(const QListWidget* widget);
// Every row chosen but the leading all-controls row.
void ChooseAllButFirst(QListWidget* widget);
// Some row is chosen (else the box that asks for a course or class) and each
// chosen one passes its course check, titles naming classes while it runs.
bool CheckChosen(const QListWidget* widget, bool classes);
// The selection group of the course outputs: Courses and Classes (Courses
// on), the multi-select list of the given height and Select all below it.
QGroupBox* MakeSelectGroup(QWidget* parent, QRadioButton*& courses, QRadioButton*& classes, QListWidget*& list,
                           QPushButton*& all, int listHeight);
// With automatic classes or course-only titles only courses can be chosen.
void UpdateCoursesOrClasses(const TCs* cs, QRadioButton* courses, QRadioButton* classes);

}
