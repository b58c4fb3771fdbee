// FillCommand.h — Object > Fill, Make Border, Duplicate Identically on the
// selection: the new objects selected, one undo step.
#pragma once

namespace FillCommand {

void Command();
// Registers the menu item and the button's enabling.
void Install();

}
