// SaveChangedText.h — a text object changed in hand written back to the map.
#pragma once
#include <cstdint>

class TKmd;

namespace SaveChangedText {

// Saves the object in hand (LMain) as object l, reads it back, refreshes the
// undo buttons and redraws; false when the map refused the save.
bool Save(TKmd& kmd, uint32_t l);

}  // namespace SaveChangedText
