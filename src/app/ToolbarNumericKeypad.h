// ToolbarNumericKeypad.h — the on-screen keypad: its keys go to the number
// field of the numeric toolbar that had the focus, else to the document window.
#pragma once
#include <QPointer>
#include <QWidget>

namespace ToolbarNumericKeypad {

// The focused control as the mouse entered a keypad button; empty at start.
inline QPointer<QWidget> KeypadTargetControl;

// Types the key of a keypad button (its character code); nothing without a map.
void Command(int characterCode);

}
