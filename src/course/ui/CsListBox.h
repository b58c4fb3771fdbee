// CsListBox.h — a course or class list shown in a multi-select list widget.
#pragma once
#include "course/CsSys.h"

class QListWidget;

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

}
