// PrintPanelFixture.h — a document window with a recording printer of
// 150 × 200 mm at 300 dpi in place of the system's, the print panel's page
// outlines wired, and the panel, printers, print state and settings put back.
#pragma once
#include <gtest/gtest.h>

#include <QDockWidget>

#include "document/ScreenWinState.h"
#include "platform/PlatformModal.h"
#include "print/Print.h"
#include "print/PrintDlg.h"
#include "print/PrinterSys.h"
#include "print/ui/PrintDlg.h"
#include "support/RecordingPrinter.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/ScreenWinMarks.h"

namespace PrintTest {

class TPrintPanelFixture : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override {
        ZelkTest::TWorkWindowFixture::SetUp();
        MapIsOpen = true;
        PrintState() = TPrintState{};
        PrinterSys::FreePrinters();
        PrinterSys::EnumPrintersHook = [this] {
            std::vector<std::unique_ptr<Platform::TPrinter>> v;
            v.push_back(std::make_unique<ZelkTest::TRecordingPrinter>(QStringLiteral("Recorder"), Log,
                                                                       ZelkTest::RecordingMode(150, 200, 300)));
            return v;
        };
        PrinterSys::GetPrinters();
        PrintDlg::InstallPageLayoutHook();
        // As the program's window hooks give it: the view is the work window's.
        CurrentWorkWindowSizeHook = [](int32_t& width, int32_t& height) {
            if (::Act) {
                width = ::Act->WorkWidth;
                height = ::Act->WorkHeight;
            }
        };
    }
    void TearDown() override {
        if (PrintPanelExists() && PrintPanel().IsPanelVisible())
            PrintPanel().CancelBtnClick();
        FreePrintPanel();
        PrinterSys::FreePrinters();
        PrinterSys::FreeDeviceMode();
        PrinterSys::CurrentPrinterIndex = 0;
        PrinterSys::PdfFileName.clear();
        PrinterSys::EnumPrintersHook = [] { return Platform::EnumPrinters(); };
        PrintState() = TPrintState{};
        CalculatePageLayoutHook = nullptr;
        CurrentWorkWindowSizeHook = nullptr;
        ScreenWinRect = LRect{};
        EditSys::PrintPagesMarked = EditSys::ScreenWinMarked = false;
        SavedWorkMode = 0;
        PrintPrinter = SavedPrinter;
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        ZelkTest::TWorkWindowFixture::TearDown();
    }

    // Opens the panel on the current document.
    TPrintDlg& Open() {
        TPrintDlg::Command();
        Settle();
        return PrintPanel();
    }
    QImage Shot() {
        Work::ReleaseEditDC();
        return Child->WorkWin->Image.copy();
    }

    ZelkTest::TPrintLog Log;
    QString SavedPrinter = PrintPrinter;
};

}
