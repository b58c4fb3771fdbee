// ObjectConversions.h — the Object menu's commands that give objects another
// symbol, make unsymbolized look-alikes of them or set their creation date,
// and the Map menu's conversions that stay without effect.
#pragma once

namespace ObjectConversions {

// Change Symbol (Selected Objects): the active symbol for the selection.
void ChangeSymbolSelectedObjectsCommand();
void ConvertIntoGraphicObjectCommand();
void ConvertIntoImageObjectCommand();

// Puts the commands and their enabling queries into the main menu's tables.
void Install();
void Uninstall();

}
