/*
 * Runs one scan through SANE and turns the bytes into a picture that is saved as a PNG file and
 * added as a background map. Command carries the whole sequence on the calling thread, except for
 * the blocking reads, which a worker thread does in ScanRead while a modal progress window stays
 * responsive. The two threads meet in the window's atomic Cancelled flag and in the join, after
 * which the worker's results may be read. The SANE calls must keep their order: init, open,
 * options, start and read, cancel, close, exit.
 */
#include "background/ui/Scan.h"

#include <atomic>
#include <cmath>
#include <exception>
#include <thread>
#include <vector>
#include <QDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include "background/BackgroundMapOptions.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "shell/FeatureMenus.h"
#include "shell/ShellWindow.h"
#include "window/Work.h"

namespace Scan {

namespace {

// Set just before the worker starts and cleared before sane_close, so that CurrentHandle does not
// give out a closed handle.
SANE_Handle ScanRunningHandle = nullptr;

QString ScanStatusText(SANE_Status status) { return QString::fromLocal8Bit(sane_strstatus(status)); }

// What the scanner said, in its own words; the routine goes to the log.
void ScanFailed(const QString& status) {
    SilentErrorLog(QStringLiteral("Scan.Command: ") + status);
    ErrorMessage(QStringLiteral("The scan did not succeed. The scanner reported: ") + status, QString(), 0, false);
}

// sane_init for the time of one command.
struct TScanSession {
    // Kept because the destructor may call sane_exit only after a successful sane_init. As a local
    // object in Command, the session is also ended by each of its early returns.
    SANE_Status Status;
    TScanSession() {
        SANE_Int version = 0;
        Status = sane_init(&version, nullptr);
    }
    ~TScanSession() {
        if (Status == SANE_STATUS_GOOD)
            sane_exit();
    }
};

// Colour, where the device has a mode option that offers it.
void ScanAskForColour(SANE_Handle h) {
    // Option 0 holds the number of options, so the search starts at 1. A null descriptor marks the
    // end of the list.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (!d)
            return;
        if (!d->name || qstrcmp(d->name, SANE_NAME_SCAN_MODE) != 0 || d->type != SANE_TYPE_STRING ||
            !SANE_OPTION_IS_SETTABLE(d->cap) || d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
            continue;
        for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s)
            if (qstrcmp(*s, SANE_VALUE_SCAN_MODE_COLOR) == 0) {
                QByteArray value(SANE_VALUE_SCAN_MODE_COLOR);
                // The backend may write the value it really took back into this buffer, so it must
                // hold at least d->size bytes. "Color" needs 6 bytes with its terminator; an
                // option of size 32 gets 32.
                value.resize(std::max<int>(d->size, int(value.size()) + 1));
                sane_control_option(h, i, SANE_ACTION_SET_VALUE, value.data(), nullptr);
                return;
            }
        // The mode option was found but offers no colour. The device then scans in the mode it
        // already has.
        return;
    }
}

// The device's resolution in dots per inch; 0 when it has none.
double ScanResolution(SANE_Handle h) {
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (!d)
            return 0;
        // The value is only read here, so the option has to be active but need not be settable.
        // The size test makes sure there is at least one whole word to read.
        if (!d->name || qstrcmp(d->name, SANE_NAME_SCAN_RESOLUTION) != 0 || d->size < int(sizeof(SANE_Word)) ||
            !SANE_OPTION_IS_ACTIVE(d->cap))
            continue;
        // One word more than the division gives covers a size that is no multiple of the word. A
        // 4-byte value gets 4 / 4 + 1 = 2 words.
        std::vector<SANE_Word> value(size_t(d->size) / sizeof(SANE_Word) + 1);
        if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
            return 0;
        if (d->type == SANE_TYPE_INT)
            return value[0];
        // SANE's fixed-point numbers have 16 fraction bits: 19660800 / 65536 gives 300 dpi.
        if (d->type == SANE_TYPE_FIXED)
            return SANE_UNFIX(value[0]);
        return 0;
    }
}

// One frame of bytes into a picture: grey or colour, 1, 8 or 16 bits.
bool ScanBytesToImage(const SANE_Parameters& p, const std::vector<uint8_t>& bytes, QImage& picture) {
    const int w = p.pixels_per_line, bpl = p.bytes_per_line;
    if (w <= 0 || bpl <= 0)
        return false;
    // The height comes from the bytes received, since a device may not know the number of lines
    // beforehand. An incomplete last row is dropped: 7650100 bytes at 7650 a row make 1000 rows,
    // and 100 bytes are left out.
    const int h = int(bytes.size() / size_t(bpl));
    if (h <= 0)
        return false;
    const bool colour = p.format == SANE_FRAME_RGB;
    if (!colour && p.format != SANE_FRAME_GRAY)
        return false;
    picture = QImage(w, h, QImage::Format_RGB888);
    if (picture.isNull())
        return false;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = bytes.data() + size_t(y) * size_t(bpl);
        uint8_t* out = picture.scanLine(y);
        for (int x = 0; x < w; ++x) {
            uint8_t rgb[3];
            for (int c = 0; c < 3; ++c) {
                // Colour samples lie interleaved, so green of pixel 2 is sample 2 * 3 + 1 = 7. For
                // grey the same sample goes into all three channels.
                const int sample = colour ? x * 3 + c : x;
                switch (p.depth) {
                // Bits are counted from the high end of the byte: sample 10 is in byte 1, shifted
                // down by 7 - 2 = 5. In a grey frame of one bit a set bit means black.
                case 1: rgb[c] = (row[sample / 8] >> (7 - sample % 8)) & 1 ? 0 : 255; break;
                case 8: rgb[c] = row[sample]; break;
                case 16: {
                    uint16_t v;
                    // SANE delivers 16-bit samples in the machine's byte order. The copy avoids a
                    // misaligned read, and the shift then keeps the high byte: 0x1234 becomes
                    // 0x12.
                    memcpy(&v, row + sample * 2, 2);
                    rgb[c] = uint8_t(v >> 8);
                    break;
                }
                default: return false;
                }
            }
            memcpy(out + x * 3, rgb, 3);
        }
    }
    return true;
}

// The scan, run by the worker: the status that ended it. A stop asked for
// through stop is carried out here, between reads: a backend's start and read
// are not safe against a cancel from another thread.
SANE_Status ScanRead(SANE_Handle h, SANE_Parameters& params, std::vector<uint8_t>& bytes,
                     const std::atomic<bool>& stop) {
    if (stop)
        return SANE_STATUS_CANCELLED;
    SANE_Status s = sane_start(h);
    if (s != SANE_STATUS_GOOD)
        return s;
    s = sane_get_parameters(h, &params);
    if (s != SANE_STATUS_GOOD)
        return s;
    // A device that sends red, green and blue as separate frames does not have its last frame
    // first. Only single-frame pictures can be put together here, so the scan ends before anything
    // is read.
    if (!params.last_frame)
        return SANE_STATUS_UNSUPPORTED;
    std::vector<uint8_t> buffer(64 * 1024);
    for (;;) {
        // The flag is looked at once per read, so a cancel takes effect when the read in progress
        // returns.
        if (stop) {
            sane_cancel(h);
            return SANE_STATUS_CANCELLED;
        }
        SANE_Int got = 0;
        s = sane_read(h, buffer.data(), SANE_Int(buffer.size()), &got);
        // End of file is how SANE reports a complete frame, so it becomes the good status.
        if (s == SANE_STATUS_EOF)
            return SANE_STATUS_GOOD;
        if (s != SANE_STATUS_GOOD)
            return s;
        // A read may return fewer bytes than the buffer holds, so just the first got bytes are
        // appended.
        bytes.insert(bytes.end(), buffer.data(), buffer.data() + got);
    }
}

// The small window shown while the scanner reads, with its Cancel button.
class TScanProgressDlg : public QDialog {
public:
    explicit TScanProgressDlg(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("ScanProgressDlg"));
        setWindowTitle(s_BackgroundMapScan);
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLabel(s_ScanningImage, this));
        CancelBtn = new QPushButton(s_Cancel, this);
        CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
        l->addWidget(CancelBtn, 0, Qt::AlignRight);
        // The button sets the flag and leaves the window open; the accept posted by the worker
        // closes it once ScanRead has ended. Disabling the button shows that the request was
        // taken.
        connect(CancelBtn, &QPushButton::clicked, this, [this] {
            Cancelled = true;
            CancelBtn->setEnabled(false);
        });
    }
    QPushButton* CancelBtn;
    // Read by the worker between reads; a cancelled scan is never taken
    // for a complete page.
    std::atomic<bool> Cancelled{false};
};

// The device to use: the only one, or the user's choice; empty when none or cancelled.
QByteArray ScanChooseDevice(const SANE_Device** devices, bool& cancelled) {
    cancelled = false;
    QStringList items;
    std::vector<QByteArray> names;
    for (const SANE_Device** d = devices; d && *d; ++d) {
        names.emplace_back((*d)->name);
        items << QStringLiteral("%1 %2 (%3)")
                     .arg(QString::fromLocal8Bit((*d)->vendor), QString::fromLocal8Bit((*d)->model),
                          QString::fromLocal8Bit((*d)->name));
    }
    // With a single device there is nothing to ask, and no dialog appears.
    if (names.size() == 1)
        return names[0];
    QInputDialog choice(ShellWindow());
    choice.setObjectName(QStringLiteral("ScanDeviceChoice"));
    choice.setWindowTitle(s_BackgroundMapScan);
    choice.setLabelText(s_ChooseScanner);
    choice.setComboBoxItems(items);
    choice.setTextValue(items.value(0));
    if (Platform::RunModal(choice) != QDialog::Accepted) {
        cancelled = true;
        return {};
    }
    // The choice comes back as text and is mapped to the device by its place in the list. Items
    // and names are filled in step, so the same index fits both.
    const int at = int(items.indexOf(choice.textValue()));
    return at < 0 ? QByteArray() : names[size_t(at)];
}

}

void* CurrentHandle() { return ScanRunningHandle; }

// The folder of the settings comes first, then the folder of the map file. For a map
// /maps/club.v2.abc without a set folder the result is /maps/club.v2.png, as only the last suffix
// is dropped. With neither folder it is a bare file name.
QString ProposedFileName() {
    TKmd* kmd = CurrentKmd;
    const QString mapFile = kmd ? kmd->FileName : QString();
    QString folder = BackgroundMapFolder.trimmed();
    if (folder.isEmpty() && !mapFile.isEmpty())
        folder = QFileInfo(mapFile).absolutePath();
    const QString name = mapFile.isEmpty() ? s_Untitled + QStringLiteral(".png")
                                           : QFileInfo(mapFile).completeBaseName() + QStringLiteral(".png");
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The suffix is tested before anything is written, in either case of letters, so ".PNG" passes. A
// picture that cannot be saved is not added to the map.
bool SaveAndAdd(const QImage& picture, const QString& chosen) {
    if (!chosen.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        ErrorMessage(QStringLiteral("A scan is saved as a PNG file: choose a name that ends in \".png\"."),
                     QStringLiteral("\n") + chosen, 0, false);
        return false;
    }
    if (picture.isNull() || !picture.save(chosen, "PNG")) {
        SilentErrorLog(QStringLiteral("Scan.Command.SaveToPngFile: ") + chosen);
        ErrorMessage(QStringLiteral("The scan could not be saved."), QStringLiteral("\n") + chosen, 0, false);
        return false;
    }
    // A click on the scan's Cancel button is no stop of the loading.
    Work::ResetUserAbort();
    return BackgroundMapOptions::NewBackgroundMap(chosen, true);
}

void Command() {
    TScanSession session;
    if (session.Status != SANE_STATUS_GOOD) {
        ScanFailed(ScanStatusText(session.Status));
        return;
    }
    const SANE_Device** devices = nullptr;
    // SANE_TRUE limits the list to devices attached to this computer and leaves out those reached
    // over the network.
    const SANE_Status listed = sane_get_devices(&devices, SANE_TRUE);
    if (listed != SANE_STATUS_GOOD || !devices || !devices[0]) {
        SilentErrorLog(QStringLiteral("Scan.Command.DeviceInfos.Count: No SANE Scanner found!"));
        ErrorMessage(QStringLiteral("No scanner was found. Check that the scanner is connected and switched on, and "
                                    "that the scanner software of the system lists it (scanimage -L)."),
                     QString(), 0, false);
        return;
    }
    bool cancelled = false;
    const QByteArray device = ScanChooseDevice(devices, cancelled);
    if (cancelled || device.isEmpty())
        return;
    SANE_Handle handle = nullptr;
    SANE_Status s = sane_open(device.constData(), &handle);
    if (s != SANE_STATUS_GOOD) {
        ScanFailed(ScanStatusText(s));
        return;
    }
    // Colour is asked for before the hook runs, so the hook's settings have the last word. The
    // resolution is read after it and so reflects what the hook set.
    ScanAskForColour(handle);
    if (OpenedHook)
        OpenedHook(handle);
    const double dpi = ScanResolution(handle);
    ScanRunningHandle = handle;
    // The worker fills these three by reference. They are read here only after the join, which is
    // why they need no lock.
    SANE_Parameters params{};
    std::vector<uint8_t> bytes;
    SANE_Status ended = SANE_STATUS_GOOD;
    {
        TScanProgressDlg progress(ShellWindow());
        std::atomic<bool> done{false};
        std::thread worker([&] {
            ended = ScanRead(handle, params, bytes, progress.Cancelled);
            done = true;
            // The window belongs to the thread that runs Command, so the worker does not call
            // accept itself but queues it there.
            QMetaObject::invokeMethod(&progress, [&progress] { progress.accept(); }, Qt::QueuedConnection);
        });
        // A scan that has already ended opens no window. If it ends after this test, the queued
        // accept is handled by the modal loop.
        if (!done)
            Platform::RunModal(progress);
        // The worker still refers to progress and the local variables, so it must have ended
        // before the block does.
        worker.join();
        // A cancel pressed during the last read counts too, even when the worker saw a complete
        // frame.
        if (progress.Cancelled)
            ended = SANE_STATUS_CANCELLED;
        // The accept the worker posted must not reach a later dialog.
        QCoreApplication::removePostedEvents(&progress);
    }
    // SANE wants this call after a complete scan as well, and it ends a scan that broke off with
    // an error.
    sane_cancel(handle);
    ScanRunningHandle = nullptr;
    sane_close(handle);
    if (ended != SANE_STATUS_GOOD) {
        ScanFailed(ScanStatusText(ended));
        return;
    }
    QImage picture;
    if (!ScanBytesToImage(params, bytes, picture)) {
        ScanFailed(ScanStatusText(SANE_STATUS_UNSUPPORTED));
        return;
    }
    // The PNG carries the scan's resolution into the placing dialog.
    if (dpi > 0) {
        // PNG keeps the resolution per metre: 300 / 0.0254 = 11811.02, stored as 11811. A
        // resolution of 0 means unknown and leaves the picture's own value.
        picture.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        picture.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    }
    const QString proposal = ProposedFileName();
    TFileDialog& dialog = FileSysDlg().FileSaveDialog;
    dialog.Title = s_SaveBackgroundMap;
    dialog.DefaultFolder = QFileInfo(proposal).absolutePath();
    dialog.FileName = proposal;
    dialog.DefaultExtension = QStringLiteral("*.png");
    dialog.FileTypes = {{QStringLiteral("PNG (*.png)"), QStringLiteral("*.png")}};
    dialog.FilterIndex = 1;
    // Cancelling the file dialog drops the scanned picture without a message.
    if (!dialog.Execute(ShellWindow()))
        return;
    SaveAndAdd(picture, dialog.FileName);
}

}

void InstallScan() {
    FeatureMenus::Routines()[QStringLiteral("Scan.Command")] = [](const QVariantList&) { Scan::Command(); };
}

void UninstallScan() { FeatureMenus::Routines().erase(QStringLiteral("Scan.Command")); }
