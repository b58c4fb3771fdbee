// ResizeToolbarIcons.h — larger tool buttons for touch screens and weak eyes:
// each button of the visible main toolbars grows by the settings' border width.
#pragma once

class QMainWindow;

namespace ResizeToolbarIcons {

// Adds 2 × Toolbar.BorderWidth pixels to the width and height of every tool
// button of the main window's visible toolbars; once, at the window's show.
// Hidden toolbars keep their size until the next start.
void Command(QMainWindow* mainWindow);

}
