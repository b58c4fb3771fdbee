// MergeCommand.h — Object > Merge in the main window's menu and tool bar.
#pragma once

namespace MergeCommand {

// Puts the command and its enabling query into the main window's tables.
void Install();

}
