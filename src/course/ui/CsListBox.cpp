// CsListBox.cpp — course and class lists in list widgets.
#include "course/ui/CsListBox.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "course/CsPreview.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

namespace CsListBox {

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
    CsPreview::ClassesSelected = classes;
    const bool valid = AreSelectedItemsValid(list, classes, -1);
    CsPreview::ClassesSelected = false;
    return valid;
}

}
