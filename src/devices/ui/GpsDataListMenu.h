// GpsDataListMenu.h — the pop-up menu of a list of GPS data: select all,
// unselect all, clear the list, make map objects.
#pragma once
#include <functional>

class QListWidget;
class QMenu;
class QWidget;

namespace GpsDataListMenu {

// The menu (a child of parent), opened by a right click in list; separated puts a line before
// the last item. clear empties the list's source and shows it again; make
// makes the map objects.
QMenu* Make(QWidget* parent, QListWidget* list, bool separated, std::function<void()> clear, std::function<void()> make);
// The items' texts in the current language.
void LoadStrings(QMenu* menu);

}
