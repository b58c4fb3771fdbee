// RecordingPrinter.h — a printer back end for the print tests: it records
// each job's start, its pages (with the drawing origin the page was set up
// with), the band rectangles drawn, the vector drawing played over a page,
// and how the job ended.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>
#include <QPageSize>
#include <QPicture>

#include "coords/Scale.h"
#include "platform/PlatformPrinter.h"

namespace ZelkTest {

// Kind decides which fields count: Start fills Title, File and Copies, Page the origin, Band its
// rectangles and Clip, Picture its Drawing and Clip. The rest keep their defaults.
struct TPrintEvent {
    enum TKind { Start, Page, Band, Picture, End, Abort };
    explicit TPrintEvent(TKind kind) : Kind(kind) {}
    TKind Kind;
    QString Title, File;
    int32_t Copies = 0;
    int32_t OriginX = 0, OriginY = 0;   // the transform's origin when the page started
    QRect Source, Target, Clip;
    QPicture Drawing;   // what a Picture event played over the page
};

// Events of all jobs started with this log follow one another in a single list, in the order they
// happened.
struct TPrintLog {
    std::vector<TPrintEvent> Events;
    // Called at each page start with its number in the job (1-based).
    std::function<void(int32_t page)> OnPage;
    // Called before each band; may throw to act as a failing device.
    std::function<void()> OnBand;
    int32_t Count(TPrintEvent::TKind kind) const {
        int32_t n = 0;
        for (const TPrintEvent& e : Events)
            n += e.Kind == kind;
        return n;
    }
    // Returns copies in recorded order, so changing them leaves the log as it was.
    std::vector<TPrintEvent> Of(TPrintEvent::TKind kind) const {
        std::vector<TPrintEvent> v;
        for (const TPrintEvent& e : Events)
            if (e.Kind == kind)
                v.push_back(e);
        return v;
    }
};

inline Platform::TDeviceMode RecordingMode(double widthMm, double heightMm, int32_t dpi, bool driverCopies = false) {
    Platform::TDeviceMode m;
    // With zero margins the printable area is the whole page.
    m.Layout = QPageLayout(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter), QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    m.Resolution = dpi;
    m.CopiesSupported = driverCopies;
    return m;
}

// The log is held by reference here and in each job, so it must outlive them; the mode is a copy
// that later changes by the caller do not reach.
class TRecordingPrinter : public Platform::TPrinter {
public:
    TRecordingPrinter(const QString& name, TPrintLog& log, const Platform::TDeviceMode& mode, bool pdf = false)
        : PrinterName(name), Log(log), Mode(mode), Pdf(pdf) {}

    QString Name() const override { return PrinterName; }
    bool IsPdfFile() const override { return Pdf; }
    bool DeviceMode(Platform::TDeviceMode& mode) override {
        // Thrown before the assignment, so the caller's mode is left untouched.
        if (ThrowOnDeviceMode)
            throw std::runtime_error("driver failed");
        mode = Mode;
        return true;
    }
    bool Setup(Platform::TDeviceMode& mode) override {
        // SetupChange plays the user's changes in the setup dialog. Without it the mode stays as
        // it is and the result is false, as after a cancel.
        if (SetupChange)
            SetupChange(mode);
        return bool(SetupChange);
    }
    std::unique_ptr<Platform::TPrintJob> Start(const Platform::TDeviceMode& mode, const QString& title,
                                               const QString& outputFile, QString& error) override {
        // A refused start gives an error text and a null job and records nothing, so Count(Start)
        // does not rise.
        if (Refuse) {
            error = QStringLiteral("refused");
            return nullptr;
        }
        TPrintEvent e{TPrintEvent::Start};
        e.Title = title;
        e.File = outputFile;
        e.Copies = mode.Copies;
        Log.Events.push_back(e);
        // The job refers to the log and not to the printer, so it does not need the printer to
        // stay alive.
        return std::make_unique<TJob>(Log);
    }

    bool ThrowOnDeviceMode = false;
    bool Refuse = false;
    std::function<void(Platform::TDeviceMode&)> SetupChange;

private:
    class TJob : public Platform::TPrintJob {
    public:
        explicit TJob(TPrintLog& log) : Log(log) {}
        bool StartPage() override {
            TPrintEvent e{TPrintEvent::Page};
            // The offsets are inherited from the base job and copied now, so moving the origin
            // later does not alter this event.
            e.OriginX = OffsetX;
            e.OriginY = OffsetY;
            Log.Events.push_back(e);
            if (Log.OnPage)
                Log.OnPage(++Pages);
            return true;
        }
        void DrawBand(const QImage&, const QRect& source, const QRect& target) override {
            // Called before the event is stored: if it throws on the third band, the log holds two
            // Band events.
            if (Log.OnBand)
                Log.OnBand();
            TPrintEvent e{TPrintEvent::Band};
            e.Source = source;
            e.Target = target;
            e.Clip = Clip;
            Log.Events.push_back(e);
        }
        void DrawPicture(const QPicture& picture) override {
            TPrintEvent e{TPrintEvent::Picture};
            // The event keeps its own QPicture, so the drawing can still be played after the
            // caller's object is gone.
            e.Drawing = picture;
            e.Clip = Clip;
            Log.Events.push_back(e);
        }
        // A null pointer clears the clip to an empty rectangle. The clip is kept from page to page
        // until the next call.
        void SetClip(const QRect* clip) override { Clip = clip ? *clip : QRect(); }
        bool EndPage() override { return true; }
        bool End() override {
            Log.Events.push_back(TPrintEvent{TPrintEvent::End});
            return true;
        }
        void Abort() override { Log.Events.push_back(TPrintEvent{TPrintEvent::Abort}); }

    private:
        TPrintLog& Log;
        int32_t Pages = 0;
        QRect Clip;
    };

    QString PrinterName;
    TPrintLog& Log;
    Platform::TDeviceMode Mode;
    bool Pdf;
};

}
