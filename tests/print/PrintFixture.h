// PrintFixture.h — the print tests' set-up: a print state of their own, the
// recording printers in place of the system's, a small screen (so pages cut
// into several bands), and every hook and global put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include "document/LongWork.h"
#include "document/WorkState.h"
#include "print/Print.h"
#include "print/PrinterSys.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "support/RecordingPrinter.h"
#include "support/TestSupport.h"

namespace PrintTest {

// The print tests' environment, for fixtures of other folders too: set up
// in Begin, everything put back in End.
class TPrintEnvironment {
public:
    void Begin() {
        ZelkTest::ResetBoxes();
        SavedScreen = ScreenAreaHook;
        SavedAntiAlias = AntiAlias;
        SavedHooks = LongWork::Hooks();
        SavedMode = ColorOutputMode;
        ScreenAreaHook = [] { return TScreenArea{QSize(600, 400), QSize(600, 400)}; };
        AntiAlias = false;
        PrintState() = TPrintState{};
        UseRecordingPrinters({{QStringLiteral("Recorder"), ZelkTest::RecordingMode(150, 200, 600)}});
    }
    void End() {
        PrinterSys::FreePrinters();
        PrinterSys::FreeDeviceMode();
        PrinterSys::CurrentPrinterIndex = 0;
        PrinterSys::PdfFileName.clear();
        PrinterSys::EnumPrintersHook = [] { return Platform::EnumPrinters(); };
        PrintState() = TPrintState{};
        ScreenAreaHook = SavedScreen;
        AntiAlias = SavedAntiAlias;
        LongWork::Hooks() = SavedHooks;
        ColorOutputMode = SavedMode;
        Redraw::ObjectDrawers = Redraw::TObjectDrawers();
        UserAbort = false;
        ZelkTest::ResetBoxes();
    }

    struct TPrinterSpec {
        QString Name;
        Platform::TDeviceMode Mode;
        bool Pdf = false;
    };
    // The printers listed from now on, each recording into Log.
    void UseRecordingPrinters(std::vector<TPrinterSpec> specs) {
        PrinterSys::FreePrinters();
        PrinterSys::EnumPrintersHook = [this, specs] {
            std::vector<std::unique_ptr<Platform::TPrinter>> v;
            for (const TPrinterSpec& s : specs) {
                auto p = std::make_unique<ZelkTest::TRecordingPrinter>(s.Name, Log, s.Mode, s.Pdf);
                Printers.push_back(p.get());
                v.push_back(std::move(p));
            }
            return v;
        };
        Printers.clear();
        PrinterSys::GetPrinters();
    }

    // The PDF-file printer alone from now on, with screen-sized bands as on a
    // desktop (fewer images per page).
    void UsePdfFilePrinter() {
        PrinterSys::FreePrinters();
        PrinterSys::EnumPrintersHook = [] {
            std::vector<std::unique_ptr<Platform::TPrinter>> v;
            v.push_back(std::make_unique<Platform::TPdfFilePrinter>());
            return v;
        };
        Printers.clear();
        PrinterSys::GetPrinters();
        ScreenAreaHook = [] { return TScreenArea{QSize(1920, 1080), QSize(1920, 1080)}; };
    }

    ZelkTest::TPrintLog Log;
    std::vector<ZelkTest::TRecordingPrinter*> Printers;

private:
    std::function<TScreenArea()> SavedScreen;
    bool SavedAntiAlias = false;
    LongWork::THooks SavedHooks;
    int32_t SavedMode = 0;
};

class TPrintFixture : public ::testing::Test, protected TPrintEnvironment {
protected:
    void SetUp() override { Begin(); }
    void TearDown() override { End(); }
};
}
