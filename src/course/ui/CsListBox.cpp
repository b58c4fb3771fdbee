// CsListBox.cpp — course and class lists in list widgets.
#include "course/ui/CsListBox.h"

#include <QListWidget>
#include <QSignalBlocker>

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

}
