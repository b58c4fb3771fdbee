// PlatformPrinter.h — the printers of the system as the print loop sees them:
// each keeps its settings between jobs, opens jobs, and takes pages of image
// bands. The interface installs the system's print queues; the PDF-file
// printer writes through QPdfWriter and needs no screen.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QRect>
#include <QString>

namespace Platform {

// What a printer keeps from one job to the next (the driver's settings):
// orientation, paper and margins, resolution, and the copies the driver makes.
struct TDeviceMode {
    QPageLayout Layout;
    int32_t Resolution = 600;      // pixels per inch, both directions
    int32_t Copies = 1;
    bool CopiesSupported = false;  // the driver can make the copies itself
};

// One open job. Pages are started one after the other; bands are drawn onto
// the current page in printer pixels, clipped to the page's clip.
class TPrintJob {
public:
    virtual ~TPrintJob() = default;
    virtual bool StartPage() = 0;
    // Copies source of image into target, stretched without smoothing when sizes differ.
    virtual void DrawBand(const QImage& image, const QRect& source, const QRect& target) = 0;
    virtual void SetClip(const QRect* clip) = 0;
    // Plays vector drawing (in the page's device units) over what the page
    // holds, under the clip.
    virtual void DrawPicture(const QPicture& picture) { (void)picture; }
    virtual bool EndPage() = 0;
    // Ends the job and hands it on; false when that failed.
    virtual bool End() = 0;
    // Cancels the job: nothing of it is output.
    virtual void Abort() = 0;
};

// Plays a picture recorded in the device units of the painter's device:
// QPicture scales by the two resolutions, which is undone here.
void PlayInDeviceUnits(QPainter& painter, const QPicture& picture);

class TPrinter {
public:
    virtual ~TPrinter() = default;
    virtual QString Name() const = 0;
    // The PDF-file printer: one copy, its output goes to a file.
    virtual bool IsPdfFile() const { return false; }
    // The driver's current settings; false when it gives none.
    virtual bool DeviceMode(TDeviceMode& mode) = 0;
    // The driver's settings dialog over mode; false when cancelled or there is none.
    virtual bool Setup(TDeviceMode& mode) { (void)mode; return false; }
    // Opens a job; none with the system's error text when the printer refuses.
    // A PDF-file printer writes outputFile.
    virtual std::unique_ptr<TPrintJob> Start(const TDeviceMode& mode, const QString& title, const QString& outputFile,
                                             QString& error) = 0;
};

// The PDF-file printer. The file is written beside its target and takes the
// target's name only when the job ends, so a cancelled job leaves no file and
// an older one as it was.
class TPdfFilePrinter : public TPrinter {
public:
    QString Name() const override;
    bool IsPdfFile() const override { return true; }
    bool DeviceMode(TDeviceMode& mode) override;
    // The paper dialog, when the interface has installed it.
    bool Setup(TDeviceMode& mode) override;
    std::unique_ptr<TPrintJob> Start(const TDeviceMode& mode, const QString& title, const QString& outputFile,
                                     QString& error) override;
};

// The printers of the system in their order; without the hook there are none.
extern std::function<std::vector<std::unique_ptr<TPrinter>>()> SystemPrintersHook;
// The paper and orientation dialog of the PDF-file printer; false when cancelled.
extern std::function<bool(TDeviceMode& mode)> PdfFileSetupHook;
// The name of the system's default printer, empty when none is known.
extern std::function<QString()> DefaultPrinterNameHook;

// The system's printers followed by the PDF-file printer.
std::vector<std::unique_ptr<TPrinter>> EnumPrinters();

}
