/*
 * Keeps the list of printers, the current printer with its cached settings, and runs a print job
 * from start to end. GetPrinters fills the list; calls that take an index make that printer
 * current, which drops the settings cached for another one. The measured page size and resolution
 * go into the shared print state, where StartPrint also leaves the open job. EndPrint then
 * finishes or aborts that job, depending on UserAbort, and releases it. Exceptions in the public
 * calls that talk to a printer are mostly turned into messages and a plain result.
 */
#include "print/PrinterSys.h"

#include <cmath>
#include <QFileInfo>

#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "print/Print.h"

TPrinterDevice::TPrinterDevice(const QString& driverName, const QString& deviceName, const QString& portName)
    : DriverName(driverName), DeviceName(deviceName), PortName(portName) {}

namespace PrinterSys {

// No value means the printers were not loaded yet; an empty list means loading found none or
// failed.
std::optional<std::vector<std::unique_ptr<TPrinterDevice>>> PrinterList;
int32_t CurrentPrinterIndex = 0;
// Belongs to the printer at CurrentPrinterIndex, so it must be dropped whenever that index or the
// list changes. Without a value a job asks the driver for its defaults.
std::optional<Platform::TDeviceMode> DeviceModeBuffer;
QString DeviceName;
std::vector<TPaperFormat> PaperFormats;
QString PdfFileName;
// Replaceable source of the printers; when it is set to nothing, GetPrinters asks the platform
// directly.
std::function<std::vector<std::unique_ptr<Platform::TPrinter>>()> EnumPrintersHook = [] {
    return Platform::EnumPrinters();
};

// Null for an unloaded list or an index out of range. The list keeps the ownership, so the pointer
// must not be used after FreePrinters or GetPrinters.
Platform::TPrinter* PrinterAt(int32_t index) {
    if (!PrinterList || index < 0 || size_t(index) >= PrinterList->size())
        return nullptr;
    return (*PrinterList)[size_t(index)]->Printer.get();
}

namespace {

const QString CrLf = QStringLiteral("\r\n");

void CannotOpenPrinter(const char* where, const QString& error) {
    ErrorMessage(s_CannotOpenPrinter + QLatin1String(where) + CrLf + QStringLiteral("Error code: ") + error +
                     QStringLiteral(")"),
                 QString(), 0, false);
}

// Selecting a printer: another index drops the cached settings; they are
// loaded again when asked for.
void SelectPrinter(int32_t index, bool loadDeviceMode) {
    // Has to happen before the load below, which is skipped while settings are cached; otherwise
    // the new printer would run with those of the previous one.
    if (index != CurrentPrinterIndex)
        FreeDeviceMode();
    // Set before the load, since OpenPrinterPort and GetPrinterProperties take the printer from
    // this variable.
    CurrentPrinterIndex = index;
    if (loadDeviceMode && !DeviceModeBuffer && OpenPrinterPort())
        GetPrinterProperties();
}

// Page size in whole mm of the printable area, and the resolution.
void MeasurePage(const Platform::TDeviceMode& mode, int32_t& widthMm, int32_t& heightMm, int32_t& dpi) {
    // The paint rectangle leaves out the margins: A4 portrait with margins of 5 mm measures 200 by
    // 287 mm, not 210 by 297.
    const QRectF paint = mode.Layout.paintRect(QPageLayout::Millimeter);
    // A hair's allowance so that 210 mm stored as 209.9999 stays 210.
    widthMm = int32_t(std::floor(paint.width() + 1e-6));
    heightMm = int32_t(std::floor(paint.height() + 1e-6));
    dpi = mode.Resolution;
}

// The settings of the current printer, else the driver's defaults for this job.
bool CurrentOrDefaultMode(Platform::TDeviceMode& mode) {
    if (DeviceModeBuffer) {
        mode = *DeviceModeBuffer;
        return true;
    }
    // The defaults go to the caller alone and are not cached, so DeviceModeBuffer still tells
    // whether settings were loaded.
    Platform::TPrinter* printer = PrinterAt(CurrentPrinterIndex);
    return printer && printer->DeviceMode(mode);
}

}

void UpdatePrinters(QStringList& items, int32_t& selected) {
    try {
        // An empty list is thrown away so that the printers are enumerated again, which lets a
        // printer added since then appear.
        if (PrinterList && PrinterList->empty())
            FreePrinters();
        if (!PrinterList)
            GetPrinters();
        // Items that are already filled stay untouched, and so does the selection; calling this
        // again does not reset the user's choice.
        if (PrinterList->empty() || !items.isEmpty())
            return;
        for (const auto& p : *PrinterList)
            items << p->DeviceName;
        selected = GetDefaultPrinter();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PrinterSys.UpdatePrinters") + CrLf + QString::fromUtf8(e.what()));
    }
}

void GetPrinters() {
    // The cached settings belong to a position in the old list, which may be another printer in
    // the new one.
    FreeDeviceMode();
    // Created before the enumeration, so the list exists even when that fails; UpdatePrinters
    // dereferences it without a test.
    PrinterList.emplace();
    try {
        for (auto& printer : EnumPrintersHook ? EnumPrintersHook() : Platform::EnumPrinters()) {
            // The name is read before the printer is moved into the device, as the pointer is null
            // afterwards.
            auto device = std::make_unique<TPrinterDevice>(QString(), printer->Name(), QString());
            device->Printer = std::move(printer);
            PrinterList->push_back(std::move(device));
        }
    } catch (const std::exception& e) {
        // Printers gathered before the failure are dropped too, so the list is either complete or
        // empty.
        PrinterList->clear();
        InternalErrorMessage(QStringLiteral("PrinterSys.GetPrinters: Can not load printer!"),
                             QString::fromUtf8(e.what()));
    }
}

void FreePrinters() { PrinterList.reset(); }

int32_t PrinterCount() { return PrinterList ? int32_t(PrinterList->size()) : 0; }

// Does more than look up: the printer found also becomes the current one. With no printers it
// returns -1 and leaves the current index alone.
int32_t GetDefaultPrinter() {
    if (PrinterCount() == 0)
        return -1;
    int32_t index = 0;
    // The system's default queue is preselected; the first printer otherwise.
    const QString name = Platform::DefaultPrinterNameHook ? Platform::DefaultPrinterNameHook() : QString();
    // An empty name skips the search, and a name not in the list runs through it; both leave index
    // at 0.
    for (int32_t i = 0; !name.isEmpty() && i < PrinterCount(); ++i)
        if ((*PrinterList)[size_t(i)]->DeviceName == name) {
            index = i;
            break;
        }
    if (index != CurrentPrinterIndex)
        FreeDeviceMode();
    CurrentPrinterIndex = index;
    return index;
}

bool OpenPrinterPort() {
    // A negative index stands for no printer chosen and fails silently; an index with no printer
    // behind it is reported.
    if (CurrentPrinterIndex < 0 || !PrinterAt(CurrentPrinterIndex)) {
        if (CurrentPrinterIndex >= 0)
            InternalErrorMessage(QStringLiteral("PrinterSys.OpenPrinterPort: PrIndex=%1, PrCount=%2")
                                     .arg(CurrentPrinterIndex)
                                     .arg(PrinterCount()));
        return false;
    }
    // Just the name is recorded here; the device itself is opened by StartPrint.
    DeviceName = (*PrinterList)[size_t(CurrentPrinterIndex)]->DeviceName;
    return true;
}

void GetPrinterProperties() {
    Platform::TPrinter* printer = PrinterAt(CurrentPrinterIndex);
    if (!printer)
        return;
    Platform::TDeviceMode mode;
    if (printer->DeviceMode(mode))
        DeviceModeBuffer = mode;
    else
        DeviceModeBuffer.reset();   // the job runs on the driver's defaults
}

void FreeDeviceMode() { DeviceModeBuffer.reset(); }

// Makes the printer current and loads its settings if none are cached. A negative index or
// settings that cannot be loaded count as portrait.
bool GetLandscape(int32_t index) {
    try {
        if (index < 0)
            return false;
        SelectPrinter(index, true);
        return DeviceModeBuffer && DeviceModeBuffer->Layout.orientation() == QPageLayout::Landscape;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PrinterSys.GetLandscape"), QString::fromUtf8(e.what()));
        return false;   // portrait after a failure
    }
}

void SetupPrinter(int32_t index, int32_t& copies) {
    try {
        if (index < 0)
            return;
        SelectPrinter(index, true);
        Platform::TPrinter* printer = PrinterAt(index);
        if (!printer || !DeviceModeBuffer)
            return;
        // The setup works on a copy, so when it returns false both the cached settings and the
        // caller's copies stay as they were.
        Platform::TDeviceMode mode = *DeviceModeBuffer;
        mode.Copies = copies;
        if (printer->Setup(mode)) {
            DeviceModeBuffer = mode;
            copies = mode.Copies;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PrinterSys.SetupPrinter"), QString::fromUtf8(e.what()));
    }
}

bool GetPageDimensions(int32_t index, bool landscape) {
    try {
        if (index < 0)
            return false;
        SelectPrinter(index, true);
        // Written into the cache and not just into the local mode, so a job started later on the
        // same printer uses the orientation that was measured here.
        if (DeviceModeBuffer)
            DeviceModeBuffer->Layout.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        Platform::TDeviceMode mode;
        if (!CurrentOrDefaultMode(mode)) {
            CannotOpenPrinter(" (1)", QStringLiteral("no settings"));
            return false;
        }
        TPrintState& s = PrintState();
        int32_t dpi = 0;
        MeasurePage(mode, s.PageWidthMm, s.PageHeightMm, dpi);
        s.PrinterDpiX = s.PrinterDpiY = dpi;
        // Both sides must exceed 5 mm: a printable area of 5 by 200 mm is refused, one of 6 by 200
        // mm is accepted.
        if (s.PageWidthMm > 5 && s.PageHeightMm > 5)
            return true;
        ErrorMessage(s_PaperSizeNotDefined, QString(), 1115);
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PrinterSys.GetPageDimensions"), QString::fromUtf8(e.what()));
        return false;
    }
}

// On entry copies is the number wanted; on success it is how often the caller has to send the
// pages itself. After true the open job is in the print state and must be closed with EndPrint.
bool StartPrint(int32_t index, const QString& jobName, int32_t& copies, const QString& outputFile) {
    TPrintState& s = PrintState();
    try {
        if (index < 0)
            return false;
        Platform::TPrinter* printer = PrinterAt(index);
        const bool pdf = printer && printer->IsPdfFile();
        // A file holds the pages once, whatever number was asked for.
        if (pdf)
            copies = 1;
        // Several copies can be handed to the driver only with cached settings, so they are loaded
        // in that case. For a single copy the cached settings or the defaults are enough.
        SelectPrinter(index, copies > 1);
        if (!printer) {
            CannotOpenPrinter(" (3)", QStringLiteral("no printer"));
            return false;
        }
        Platform::TDeviceMode mode;
        if (!CurrentOrDefaultMode(mode)) {
            CannotOpenPrinter(" (3)", QStringLiteral("no settings"));
            return false;
        }
        // A driver that makes the copies gets them; the loop then sends the pages once.
        if (DeviceModeBuffer && mode.CopiesSupported) {
            mode.Copies = copies;
            copies = 1;
        } else {
            // The caller's count stays: for 3 copies the job is set to one and the loop sends
            // every page three times, where a driver that makes copies would get 3 and the loop 1.
            mode.Copies = 1;
        }
        // Qt's printers take no PostScript of ours: every job goes in raster bands.
        s.PassThroughAvailable = false;
        int32_t dpi = 0;
        MeasurePage(mode, s.PageWidthMm, s.PageHeightMm, dpi);
        s.PrinterDpiX = s.PrinterDpiY = dpi;
        if (s.PrinterDpiX < 1 || s.PageWidthMm <= 5) {
            ErrorMessage(s_PaperSizeNotDefined, QString(), 1115);
            return false;
        }
        QString error;
        // Drops the folders from the job name: "maps/Forest.Red.prn" becomes "Forest.Red.prn".
        const QString title = QFileInfo(jobName).fileName();
        // Only a PDF printer gets a file name, the given one or else PdfFileName.
        s.PrinterDC = printer->Start(mode, title, pdf ? (outputFile.isEmpty() ? PdfFileName : outputFile) : QString(),
                                     error);
        if (!s.PrinterDC) {
            CannotOpenPrinter(" (2)", error);
            return false;
        }
        // Cleared once the job has started; a stop left over from an earlier job would otherwise
        // make AbortProc return false and EndPrint abort this job.
        UserAbort = false;
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PrinterSys.StartPrint"), QString::fromUtf8(e.what()));
        // The exception may come after the job was opened, so it is aborted and released rather
        // than left in the print state.
        if (s.PrinterDC)
            s.PrinterDC->Abort();
        s.PrinterDC.reset();
        return false;
    }
}

// Prepares the settings and the print state as StartPrint does, but opens no job. It applies only
// to the platform's own PDF file printer, and false also covers missing settings or a page that is
// too small.
bool PdfFileJobMode(int32_t index, Platform::TDeviceMode& mode) {
    Platform::TPrinter* printer = PrinterAt(index);
    if (!printer || !printer->IsPdfFile() || !dynamic_cast<Platform::TPdfFilePrinter*>(printer))
        return false;
    SelectPrinter(index, false);
    if (!CurrentOrDefaultMode(mode))
        return false;
    mode.Copies = 1;
    TPrintState& s = PrintState();
    s.PassThroughAvailable = false;
    int32_t dpi = 0;
    MeasurePage(mode, s.PageWidthMm, s.PageHeightMm, dpi);
    s.PrinterDpiX = s.PrinterDpiY = dpi;
    return s.PrinterDpiX >= 1 && s.PageWidthMm > 5 && s.PageHeightMm > 5;
}

// False means that finishing the job failed. An aborted job, or a call with no job open, gives
// true, so the caller must look at UserAbort to learn of a stop.
bool EndPrint() {
    TPrintState& s = PrintState();
    bool ok = true;
    try {
        if (s.PrinterDC) {
            if (UserAbort)
                s.PrinterDC->Abort();
            else
                ok = s.PrinterDC->End();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PrinterSys.EndPrint"), QString::fromUtf8(e.what()));
        ok = false;
    }
    // Outside the try block, so the job is released even when ending it threw.
    s.PrinterDC.reset();
    return ok;
}

// True means go on printing.
bool AbortProc() { return !UserAbort; }

QString PlateFileName(const QString& fileName, const QString& spotColor) {
    if (spotColor.isEmpty())
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // Cuts off the last suffix with its dot, so that the colour goes in front of it: "map.v2.pdf"
    // with "Red" gives "map.v2.Red.pdf", and "map" gives "map.Red".
    const QString base = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return base + QLatin1Char('.') + spotColor + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

void AddPaperFormat(int32_t id, const QString& name, double width, double height) {
    PaperFormats.push_back({id, name, width, height});
}

void InitPaperFormat() {
    struct TRow { int32_t Id; const char* Size; bool Landscape; double Width, Height; };
    static const TRow rows[] = {
        {2014, "A0 ", false, 841, 1189}, {2015, "A0 ", true, 1189, 841},
        {2016, "A1 ", false, 594, 841}, {2017, "A1 ", true, 841, 594},
        {2018, "A2 ", false, 420, 594}, {2019, "A2 ", true, 594, 420},
        {2012, "A3+ ", false, 329, 483}, {2013, "A3+ ", true, 483, 329},
        {8, "A3 ", false, 297, 420}, {67, "A3 ", true, 420, 297},
        {9, "A4 ", false, 210, 297}, {55, "A4 ", true, 297, 210},
        {11, "A5 ", false, 148, 210}, {61, "A5 ", true, 210, 148},
        {1, "US Letter ", false, 215.9, 279.4}, {1001, "US Letter ", true, 279.4, 215.9},
        {3, "US Tabloid ", false, 279, 432}, {1003, "US Tabloid ", true, 432, 279},
        {2000, "SRA 0 ", false, 900, 1280}, {2001, "SRA 0 ", true, 1280, 900},
        {2002, "SRA 1 ", false, 640, 900}, {2003, "SRA 1 ", true, 900, 640},
        {2004, "SRA 2 ", false, 450, 640}, {2005, "SRA 2 ", true, 640, 450},
        {2006, "SRA 3 ", false, 320, 450}, {2007, "SRA 3 ", true, 450, 320},
        {2008, "SRA 4 ", false, 225, 320}, {2009, "SRA 4 ", true, 320, 225},
        {2010, "SRA 5 ", false, 160, 225}, {2011, "SRA 5 ", true, 225, 160},
    };
    // Emptied first, so calling this again rebuilds the table instead of doubling it. It also
    // drops formats added through AddPaperFormat before.
    PaperFormats.clear();
    for (const TRow& r : rows)
        AddPaperFormat(r.Id, QLatin1String(r.Size) + (r.Landscape ? s_Landscape : s_Portrait), r.Width, r.Height);
}

// An unknown id leaves format as the caller set it, so a default can be filled in beforehand. With
// a repeated id the first entry wins.
void GetPaperFormat(int32_t id, TPaperFormat& format) {
    for (const TPaperFormat& f : PaperFormats)
        if (f.Id == id) {
            format = f;
            return;
        }
}

}
