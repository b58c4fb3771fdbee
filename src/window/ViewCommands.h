// ViewCommands.h — view commands of the unit View that the main window calls.
#pragma once

// The view commands of the document window, which is not built yet: they do nothing.
namespace View {

// Starts the pan tool while the space bar is held.
inline void PanModeInit() {}
// Draws the current document's window anew.
inline void RedrawScreen() {}

}
