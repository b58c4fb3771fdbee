// DragAndDropFiles.h — files dropped on the main window: opened, run or
// imported by their extension. Not built yet: a drop is taken and nothing opens.
#pragma once
#include <QStringList>

namespace DragAndDropFiles {

inline void Command(const QStringList& /*files*/) {}

}
