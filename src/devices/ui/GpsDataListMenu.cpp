// GpsDataListMenu.cpp — the pop-up menu the GPS import windows share.
#include "devices/ui/GpsDataListMenu.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

#include "languages/Strings.h"

namespace GpsDataListMenu {

// Builds a menu whose first two items act on the list directly while the other two run the
// caller's callbacks. The items are created without text, and LoadStrings fills them in by
// position, so both functions depend on the same order. The menu opens only when the list has the
// custom context menu policy.
QMenu* Make(QWidget* parent, QListWidget* list, bool separated, std::function<void()> clear, std::function<void()> make)
{
    auto* menu = new QMenu(parent);
    QAction* selectAll = menu->addAction(QString());
    QAction* unselectAll = menu->addAction(QString());
    QAction* clearList = menu->addAction(QString());
    if (separated)
        menu->addSeparator();
    QAction* makeObjects = menu->addAction(QString());
    QObject::connect(selectAll, &QAction::triggered, list, [list] {
        list->selectAll();
        list->scrollToTop();
    });
    QObject::connect(unselectAll, &QAction::triggered, list, [list] {
        list->clearSelection();
        list->scrollToTop();
    });
    QObject::connect(clearList, &QAction::triggered, list, std::move(clear));
    QObject::connect(makeObjects, &QAction::triggered, list, std::move(make));
    QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                     [list, menu](const QPoint& p) { menu->popup(list->viewport()->mapToGlobal(p)); });
    return menu;
}

void LoadStrings(QMenu* menu)
{
    const QList<QAction*> a = menu->actions();
    a[0]->setText(s_SelctAll);
    a[1]->setText(s_UnselectAll);
    a[2]->setText(s_ClearList);
    // Taken from the end because a separator is an action too: with one there are five entries and
    // this item has index 4 instead of 3.
    a.last()->setText(s_MakeZelkObjects);
}

}
