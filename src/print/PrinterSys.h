// PrinterSys.h — the printer layer of every printing path: the list of
// printers, the cached settings of the printer in use, page size and
// resolution, the settings dialog, the start and end of print jobs; and the
// paper-format table of the print and export panels.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <QString>
#include <QStringList>

#include "platform/PlatformPrinter.h"

struct TPaperFormat {
    int32_t Id = 0;
    QString Name;     // size and orientation in the interface language
    double Width = 0;   // mm
    double Height = 0;  // mm
};

// One printer of the list; enumerated printers carry only their name.
class TPrinterDevice {
public:
    TPrinterDevice(const QString& driverName, const QString& deviceName, const QString& portName);
    QString DriverName, DeviceName, PortName;
    std::unique_ptr<Platform::TPrinter> Printer;
};

namespace PrinterSys {

// None before the first enumeration.
extern std::optional<std::vector<std::unique_ptr<TPrinterDevice>>> PrinterList;
extern int32_t CurrentPrinterIndex;
// The cached settings of CurrentPrinterIndex; none when not loaded.
extern std::optional<Platform::TDeviceMode> DeviceModeBuffer;
extern QString DeviceName;
extern std::vector<TPaperFormat> PaperFormats;
// The file the PDF-file printer writes; a plate of a separation goes to
// this name with "." and its spot colour before the extension.
extern QString PdfFileName;
// The printers to list (the platform's by default; tests put theirs in).
extern std::function<std::vector<std::unique_ptr<Platform::TPrinter>>()> EnumPrintersHook;

// Fills items (a printer box) when it is empty and printers exist, with
// selected = GetDefaultPrinter; a box with items stays as it is.
void UpdatePrinters(QStringList& items, int32_t& selected);
void GetPrinters();
void FreePrinters();
int32_t PrinterCount();
// The printer at a printer box's index; null for none.
Platform::TPrinter* PrinterAt(int32_t index);
// The remembered printer, else the system's default, else the first; -1 when none.
int32_t GetDefaultPrinter();
bool OpenPrinterPort();
void GetPrinterProperties();
void FreeDeviceMode();
// The printer's settings say landscape; false when none can be loaded.
bool GetLandscape(int32_t index);
// The driver's settings dialog; the changes stay for the next job.
void SetupPrinter(int32_t index, int32_t& copies);
// PageWidthMm, PageHeightMm and the resolution of the printer in that orientation.
bool GetPageDimensions(int32_t index, bool landscape);
// Opens the job (PrinterDC of the print state); copies comes back as the
// number the print loop must send (1 when the driver makes them).
bool StartPrint(int32_t index, const QString& jobName, int32_t& copies, const QString& outputFile = QString());
// The PDF-file printer at index, whose pages the print writes itself: its
// settings for one copy, with the page size and resolution put into the print
// state; false for any other printer, or when the paper is not known.
bool PdfFileJobMode(int32_t index, Platform::TDeviceMode& mode);
// Ends the job, or cancels it when UserAbort is set; false when ending failed.
bool EndPrint();
bool AbortProc();
// The file of one plate: "." and the spot colour's name before the extension.
QString PlateFileName(const QString& fileName, const QString& spotColor);

void AddPaperFormat(int32_t id, const QString& name, double width, double height);
// Fills the table once the interface strings are loaded (names use them).
void InitPaperFormat();
// The entry with that id; format stays as passed when none has it.
void GetPaperFormat(int32_t id, TPaperFormat& format);

}
