// Fill.h — Fill, Make Border, Duplicate Identically: new objects with the
// active symbol made from selected ones, which stay as they are. A line or
// the outline of a text or point symbol becomes an area, the rings of an
// area border lines, a picked hole an object of its own, a text a line text
// or back; anything else is duplicated with the other symbol.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace Fill {

// The state of the menu item and the Fill button.
bool IsFunctionEnabled();
// What a new object passes through before it is appended: in the symbol
// editor the edited element's parameters (false refuses the object).
using TPrepare = std::function<bool()>;
// Makes the new objects from LMain (the selected object, holeStart its picked
// hole or 0) with the active symbol and appends them; their indices go to
// appended. True when the last append succeeded (for borders: every ring).
bool CreateFromObject(uint32_t holeStart, const TPrepare& prepare, std::vector<uint32_t>& appended);

}
