// PlatformScreen.cpp — the device-pixel ratio from Qt.
#include "platform/PlatformScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace Platform {

double DevicePixelRatio(const QWindow* window) {
    if (window)
        return window->devicePixelRatio();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return 1.0;
}

void UseOffscreenPlatformWithoutDisplay() {
    // All three must be unset or empty: a platform named by the user is kept, and a DISPLAY of
    // ":0" alone is enough to leave the choice to Qt.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}
