// SymbolsCommandsUi.h — the Symbol menu's commands and the Map menu's symbol
// descriptions files on screen: their menu entries, the file dialogs, and the
// icon editor and status bar the commands reach through their hooks.
#pragma once

class QWidget;

namespace SymbolsCommandsUi {

void Install(QWidget* owner);
void Uninstall();

}
