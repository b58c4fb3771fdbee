// PlatformPrinterUi.h — the system's print queues (CUPS through Qt's
// printers) for the printer layer, each with its own QPrinter standing for
// the driver's settings, and QPageSetupDialog as its settings dialog.
#pragma once
#include <functional>

class QDialog;

namespace Platform {

// Lists the system's printers and names its default one; the settings
// dialog is shown through runModal (the program's modal hook).
void InstallSystemPrinters(std::function<int(QDialog&)> runModal);

}
