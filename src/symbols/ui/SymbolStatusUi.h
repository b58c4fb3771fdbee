// SymbolStatusUi.h — the Symbol menu's status items (normal, protect, hide)
// and their pop-up twins on screen: their commands, and the captions, check
// marks and tags the symbol set gives them.
#pragma once

class QWidget;

namespace SymbolStatusUi {

// owner holds the main menu; its Symbol menu sets the items as it opens.
void Install(QWidget* owner);
void Uninstall();

}
