// PlatformScreen.h — the screen as Qt sees it: its device-pixel ratio, asked in this one place, and runs without one.
#pragma once

class QWindow;

namespace Platform {

// Device pixels per logical pixel of the window's screen (the primary screen
// without a window); 1 when there is no screen. Everything the program draws
// on screen is in logical pixels; only the window's backing image is sized
// in device pixels, so nothing is scaled twice.
double DevicePixelRatio(const QWindow* window);

// For runs without a screen (scripts, batch jobs, servers): where no display
// and no platform plugin is named, the GUI application that fonts and
// painting need starts on the offscreen platform. Call before it is made.
void UseOffscreenPlatformWithoutDisplay();

}
