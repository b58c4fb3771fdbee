// A job on a real print queue: the cups-pdf queue where the machine has one
// (printer-driver-cups-pdf); skipped elsewhere, as in CI.
#include <gtest/gtest.h>

#include "exchange/Export.h"
#include "platform/ui/PlatformPrinterUi.h"
#include "print/PrintDlg.h"
#include "print/PrintFixture.h"
#include "render/RenderDocument.h"

using PrintQueue = PrintTest::TPrintFixture;

TEST_F(PrintQueue, AJobOnTheCupsPdfQueueIsAccepted) {
    // The three hooks are kept while the system's own printers are listed, and put back before the
    // skip, so both ways out of the test leave them as they were.
    auto savedSystem = Platform::SystemPrintersHook;
    auto savedDefault = Platform::DefaultPrinterNameHook;
    auto savedPdfSetup = Platform::PdfFileSetupHook;
    Platform::InstallSystemPrinters(nullptr);
    PrinterSys::FreePrinters();
    PrinterSys::EnumPrintersHook = [] { return Platform::EnumPrinters(); };
    PrinterSys::GetPrinters();
    // Stays -1 when nothing matches; with several matches the last one is taken.
    int32_t queue = -1;
    for (int32_t i = 0; i < PrinterSys::PrinterCount(); ++i) {
        const auto& p = (*PrinterSys::PrinterList)[size_t(i)];
        // A printer that writes a PDF file may have PDF in its name too, so it is ruled out by its
        // kind and not by its name.
        if (!p->Printer->IsPdfFile() && p->DeviceName.contains(QStringLiteral("PDF"), Qt::CaseInsensitive))
            queue = i;
    }
    Platform::SystemPrintersHook = savedSystem;
    Platform::DefaultPrinterNameHook = savedDefault;
    Platform::PdfFileSetupHook = savedPdfSetup;
    if (queue < 0)
        GTEST_SKIP() << "no cups-pdf queue on this machine";
    TMemoryRenderDocument map;
    TExport exp(nullptr);
    PrintDlg::TJobDocument job;
    job.Document = &map;
    job.FileName = QStringLiteral("Queue.kmd");
    job.Export = &exp;
    PrintDlg::TPrintChoice choice;
    choice.PrinterIndex = queue;
    choice.OnePage = true;
    TPrintState& s = PrintState();
    s.MapScale = s.PrintScale = 10000;
    // A square of 100 mm, at 25600 units a millimetre. Map and print scale are equal, so it is 100
    // mm on paper as well.
    s.PrintRect = LRect{0, 0, 100 * 25600, 100 * 25600};
    ASSERT_TRUE(PrinterSys::GetPageDimensions(queue, false));
    EXPECT_TRUE(PrintDlg::PrintAll(job, choice));
}
