// PlatformScreen.h — the screen's device-pixel ratio, asked of Qt in this one place.
#pragma once

class QWindow;

namespace Platform {

// Device pixels per logical pixel of the window's screen (the primary screen
// without a window); 1 when there is no screen. Everything the program draws
// on screen is in logical pixels; only the window's backing image is sized
// in device pixels, so nothing is scaled twice.
double DevicePixelRatio(const QWindow* window);

}
