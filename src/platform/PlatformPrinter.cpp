#include "platform/PlatformPrinter.h"

#include <future>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QSaveFile>

namespace Platform {

std::function<std::vector<std::unique_ptr<TPrinter>>()> SystemPrintersHook;
std::function<QString()> DefaultPrinterNameHook;
std::function<bool(TDeviceMode& mode)> PdfFileSetupHook;

namespace {

class TPdfFileJob : public TPrintJob {
public:
    TPdfFileJob(const TDeviceMode& mode, const QString& title, const QString& outputFile) : File(outputFile) {
        Mode = mode;
        Title = title;
    }

    bool Open(QString& error) {
        // The file is written beside its target and renamed only when the job ends.
        File.setDirectWriteFallback(false);
        if (!File.open(QIODevice::WriteOnly)) {
            error = File.errorString();
            return false;
        }
        Writer = std::make_unique<QPdfWriter>(&File);
        Writer->setTitle(Title);
        Writer->setCreator(QStringLiteral("Zelk"));
        Writer->setResolution(Mode.Resolution);
        Writer->setPageLayout(Mode.Layout);
        return true;
    }

    ~TPdfFileJob() override {
        if (Pending.valid())
            Pending.wait();
    }

    bool StartPage() override {
        Wait();
        if (Painter.isActive())
            return Writer->newPage();
        if (!Painter.begin(Writer.get()))
            return false;
        Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        return true;
    }

    // The PDF engine encodes each band image, a fixed cost per band: it runs
    // on a thread of its own while the caller draws the next band. The
    // painter is used by one thread at a time, in the callers' order, so the
    // file is the same; the band is copied, as the caller draws into it next.
    void DrawBand(const QImage& image, const QRect& source, const QRect& target) override {
        Wait();
        if (!Painter.isActive())
            return;
        const QRect inside = source.intersected(image.rect());
        QImage band = inside == image.rect() ? image.copy() : image.copy(inside);
        const QRectF from(source.translated(-inside.topLeft()));
        Pending = std::async(std::launch::async, [this, band = std::move(band), from, target] {
            Painter.drawImage(QRectF(target), band, from);
        });
    }

    void DrawPicture(const QPicture& picture) override {
        Wait();
        if (Painter.isActive())
            PlayInDeviceUnits(Painter, picture);
    }

    void SetClip(const QRect* clip) override {
        Wait();
        if (!Painter.isActive())
            return;
        if (clip)
            Painter.setClipRect(*clip);
        else
            Painter.setClipping(false);
    }

    bool EndPage() override {
        Wait();
        return Painter.isActive();
    }

    bool End() override {
        Wait();
        // A job whose pages were all skipped still gives a valid file of one blank page.
        if (!Painter.isActive() && !Painter.begin(Writer.get()))
            return false;
        const bool ok = Painter.end();
        Writer.reset();
        return ok && File.commit();
    }

    void Abort() override {
        Wait();
        File.cancelWriting();
        if (Painter.isActive())
            Painter.end();
        Writer.reset();
    }

private:
    TDeviceMode Mode;
    QString Title;
    QSaveFile File;
    std::unique_ptr<QPdfWriter> Writer;
    QPainter Painter;
    std::future<void> Pending;   // the band being drawn into the file

    void Wait() {
        if (Pending.valid())
            Pending.get();
    }
};

}

void PlayInDeviceUnits(QPainter& painter, const QPicture& picture) {
    const QPaintDevice* device = painter.device();
    if (!device || device->logicalDpiX() <= 0 || device->logicalDpiY() <= 0)
        return;
    painter.save();
    painter.scale(double(picture.logicalDpiX()) / device->logicalDpiX(),
                  double(picture.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

QString TPdfFilePrinter::Name() const { return QStringLiteral("PDF file"); }

bool TPdfFilePrinter::DeviceMode(TDeviceMode& mode) {
    mode.Layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                              QPageLayout::Millimeter);
    mode.Resolution = 1200;
    mode.Copies = 1;
    mode.CopiesSupported = false;
    return true;
}

bool TPdfFilePrinter::Setup(TDeviceMode& mode) { return PdfFileSetupHook && PdfFileSetupHook(mode); }

std::unique_ptr<TPrintJob> TPdfFilePrinter::Start(const TDeviceMode& mode, const QString& title,
                                                  const QString& outputFile, QString& error) {
    if (outputFile.isEmpty()) {
        error = QStringLiteral("No file name given");
        return nullptr;
    }
    auto job = std::make_unique<TPdfFileJob>(mode, title, outputFile);
    if (!job->Open(error))
        return nullptr;
    return job;
}

std::vector<std::unique_ptr<TPrinter>> EnumPrinters() {
    std::vector<std::unique_ptr<TPrinter>> printers;
    if (SystemPrintersHook)
        printers = SystemPrintersHook();
    printers.push_back(std::make_unique<TPdfFilePrinter>());
    return printers;
}

}
