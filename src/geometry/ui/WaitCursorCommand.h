// WaitCursorCommand.h — a topology command whose dialog, once confirmed,
// puts up the wait cursor for the work; the cursor goes back when it ends.
#pragma once
#include <QApplication>
#include <QCursor>

namespace WaitCursorCommand {

// command takes the asking routine (true: go on); ask shows the dialog.
template <class TCommand, class TAsk>
void Run(TCommand command, TAsk ask)
{
    command([&ask] {
        if (!ask())
            return false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return true;
    });
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

}  // namespace WaitCursorCommand
