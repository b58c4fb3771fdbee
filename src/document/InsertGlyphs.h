// InsertGlyphs.h — Object > Insert glyphs without its window: which object can
// take a character, and the character added to its text.
#pragma once
#include <QString>

namespace InsertGlyphs {

// The message when the current object can take no character (fixed text).
inline const QString NoTargetText = QStringLiteral("Please select a symbolized text or line text object!");

// The current object (single selection) is a text, formatted text or line
// text with a symbol, or a layout text.
bool IsFunctionEnabled();
// Appends text to the current object's text: one undo step. False when the
// object cannot take it.
bool AppendToText(const QString& text);

}
