// DraftSlider.h — the draft slider of the view toolbar: how strongly the map
// and the background maps are shown in the draft view modes (percent).
#pragma once
#include <cstdint>
#include <functional>

namespace DraftSlider {

inline int32_t MapPercent = 50;
inline int32_t BackgroundMapPercent = 50;
// Repaints the slider; the main window installs it.
inline std::function<void()> RepaintHook;

// Each repaints the slider only when its value changes.
inline void SetMapPercent(int32_t percent) {
    if (percent == MapPercent)
        return;
    MapPercent = percent;
    if (RepaintHook)
        RepaintHook();
}
inline void SetBackgroundMapPercent(int32_t percent) {
    if (percent == BackgroundMapPercent)
        return;
    BackgroundMapPercent = percent;
    if (RepaintHook)
        RepaintHook();
}
// The mouse moved over the slider; dragging it is not built yet.
inline void DraftSliderMove(int /*x*/, int /*y*/) {}

}
