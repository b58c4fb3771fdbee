// PlatformMessageBox.h — the message box on screen, behind the platform's
// message-box hook.
#pragma once

namespace Platform {

// Installs the QMessageBox shower and the error beep; the interface calls it
// once at start-up, after the application object exists.
void InstallWidgetMessageBox();

}
