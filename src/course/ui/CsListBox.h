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

}
