// Grid.h — the screen grid of the document windows. Drawing the grid is not
// built yet: making and freeing its pens does nothing.
#pragma once

namespace Grid {

inline void CreateScreenGridPens() {}
inline void DeleteScreenGridPens() {}

}
