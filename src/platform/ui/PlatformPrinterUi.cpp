/*
 * Puts the system's print queues behind the platform's printer hooks, using QPrinter, QPainter and
 * Qt's page setup dialog. InstallSystemPrinters fills the hooks, and the list hook wraps each
 * queue in a printer object that makes its QPrinter at first use. Settings travel as a
 * TDeviceMode: they are applied to the QPrinter before a dialog or a job, and read back after an
 * accepted dialog. A started job paints on the QPrinter its queue owns, so the queue object must
 * outlive the job.
 */
#include "platform/ui/PlatformPrinterUi.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/PlatformPrinter.h"

namespace Platform {

namespace {

// While this is empty, both settings dialogs count as cancelled and are not shown.
std::function<int(QDialog&)> RunModal;

class TQtPrintJob : public TPrintJob {
public:
    explicit TQtPrintJob(QPrinter& printer) : Printer(printer) {}

    // Must succeed before any drawing; Start discards the job when it fails.
    bool Begin() {
        if (!Painter.begin(&Printer))
            return false;
        Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        return true;
    }

    // Beginning the painter started the first page.
    bool StartPage() override {
        // A job of three pages calls StartPage three times but newPage only twice; a newPage for
        // the first would leave a blank sheet in front.
        if (FirstPage) {
            FirstPage = false;
            return true;
        }
        return Printer.newPage();
    }

    void DrawBand(const QImage& image, const QRect& source, const QRect& target) override {
        // QRectF keeps the integer width and height, so bands whose targets adjoin leave no gap.
        Painter.drawImage(QRectF(target), image, QRectF(source));
    }
    void DrawPicture(const QPicture& picture) override {
        if (Painter.isActive())
            PlayInDeviceUnits(Painter, picture);
    }

    // A new rectangle replaces the former clip rather than narrowing it; null lifts clipping
    // altogether.
    void SetClip(const QRect* clip) override {
        if (clip)
            Painter.setClipRect(*clip);
        else
            Painter.setClipping(false);
    }

    // Ejects nothing: the page is closed by the next StartPage or by End.
    bool EndPage() override { return Painter.isActive(); }

    // Ending the painter finishes the document, so the printer's state is read only after that.
    bool End() override { return Painter.end() && Printer.printerState() != QPrinter::Error; }

    // The abort comes first, because ending the painter would otherwise finish the document
    // normally.
    void Abort() override {
        Printer.abort();
        if (Painter.isActive())
            Painter.end();
    }

private:
    QPrinter& Printer;
    QPainter Painter;
    bool FirstPage = true;
};

// One print queue; its QPrinter keeps orientation, paper, resolution and
// copies from one job to the next.
class TQtPrinter : public TPrinter {
public:
    explicit TQtPrinter(const QPrinterInfo& info) : Info(info) {}

    QString Name() const override { return Info.printerName(); }

    bool DeviceMode(TDeviceMode& mode) override {
        QPrinter& p = Driver();
        if (!p.isValid())
            return false;
        mode.Layout = p.pageLayout();
        mode.Resolution = p.resolution();
        mode.Copies = p.copyCount();
        mode.CopiesSupported = p.supportsMultipleCopies();
        return true;
    }

    // The dialog opens on the caller's settings. When it is cancelled, mode stays as it was,
    // though the QPrinter has already taken those settings over.
    bool Setup(TDeviceMode& mode) override {
        QPrinter& p = Apply(mode);
        QPageSetupDialog dialog(&p, QApplication::activeWindow());
        if (!RunModal || RunModal(dialog) != QDialog::Accepted)
            return false;
        return DeviceMode(mode);
    }

    std::unique_ptr<TPrintJob> Start(const TDeviceMode& mode, const QString& title, const QString&,
                                     QString& error) override {
        QPrinter& p = Apply(mode);
        p.setDocName(title);
        auto job = std::make_unique<TQtPrintJob>(p);
        if (!job->Begin()) {
            error = QStringLiteral("the printer refused the job");
            return nullptr;
        }
        return job;
    }

private:
    // Made on first need, so merely listing the queues creates no QPrinter.
    QPrinter& Driver() {
        if (!Printer) {
            Printer = std::make_unique<QPrinter>(Info, QPrinter::HighResolution);
            Printer->setOutputFormat(QPrinter::NativeFormat);
        }
        return *Printer;
    }

    QPrinter& Apply(const TDeviceMode& mode) {
        QPrinter& p = Driver();
        p.setPageLayout(mode.Layout);
        p.setResolution(mode.Resolution);
        // A count of 0 or less prints one copy.
        p.setCopyCount(std::max(1, mode.Copies));
        return p;
    }

    QPrinterInfo Info;
    std::unique_ptr<QPrinter> Printer;
};

}

void InstallSystemPrinters(std::function<int(QDialog&)> runModal) {
    RunModal = std::move(runModal);
    // Each call asks the system anew and returns fresh objects, so settings kept by an earlier
    // list's printers do not carry over.
    SystemPrintersHook = [] {
        std::vector<std::unique_ptr<TPrinter>> printers;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            printers.push_back(std::make_unique<TQtPrinter>(info));
        return printers;
    };
    DefaultPrinterNameHook = [] { return QPrinterInfo::defaultPrinterName(); };
    // The PDF-file printer's paper and orientation through the same dialog.
    PdfFileSetupHook = [](TDeviceMode& mode) {
        // A temporary printer serves the dialog; only its page layout goes back, so resolution and
        // copies in mode stay untouched.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageLayout(mode.Layout);
        QPageSetupDialog dialog(&printer, QApplication::activeWindow());
        if (!RunModal || RunModal(dialog) != QDialog::Accepted)
            return false;
        mode.Layout = printer.pageLayout();
        return true;
    };
}

}
