// SelectDuplicateObjects.h — finds the objects that repeat another object
// exactly and selects every repetition, leaving the lowest index of each
// group unselected, so deleting the selection keeps one of each.
#pragma once
#include <cstdint>

class TKmd;

namespace SelectDuplicateObjects {

bool IsFunctionEnabled();
// Runs the search on the current document; with showInformation the object
// information shows the result. Returns the number of duplicates selected.
uint32_t Command(bool showInformation);

}
