// RightBox.h — the panels of the right dock area. Their layouts are not built
// yet: the dock area only hides and shows.
#pragma once
#include <functional>

namespace RightBox {

// The main window installs how its dock area hides.
inline std::function<void(bool)> HideHook;

inline void HideRightPanel(bool hide) {
    if (HideHook)
        HideHook(hide);
}
// Lays the panels out for the kind of document (0 the current one).
inline void SetupRightPanel(int /*kind*/) {}

}
