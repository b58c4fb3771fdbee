// PaintWhileDragging.h — a tool lets the document window paint while the
// mouse button is held, so that each change it makes shows at once.
#pragma once

namespace Work {
inline bool PaintWhileDragging = false;
}
