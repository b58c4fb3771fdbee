// File > Print from a document window: the print dialog takes the PDF-file
// printer, the file dialog the target, and the map lands in the PDF file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/PlatformModal.h"
#include "print/Print.h"
#include "print/PrinterSys.h"
#include "print/ui/PrintJobDlg.h"
#include "support/ui/WorkWindowFixture.h"

namespace {

class PrintCommand : public ZelkTest::TWorkWindowFixture {
protected:
    void TearDown() override {
        PrinterSys::FreePrinters();
        PrinterSys::FreeDeviceMode();
        PrinterSys::CurrentPrinterIndex = 0;
        PrinterSys::PdfFileName.clear();
        PrinterSys::EnumPrintersHook = [] { return Platform::EnumPrinters(); };
        PrintState() = TPrintState{};
        PrintPrinter = SavedPrinter;
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    QString SavedPrinter = PrintPrinter;
};

}

TEST_F(PrintCommand, PrintsThePartOfTheMapIntoTheChosenPdfFile) {
    PrinterSys::FreePrinters();
    PrinterSys::EnumPrintersHook = [] {
        std::vector<std::unique_ptr<Platform::TPrinter>> v;
        v.push_back(std::make_unique<Platform::TPdfFilePrinter>());
        return v;
    };
    MapIsOpen = true;
    CurrentKmd->PrintPar = QStringLiteral("\tL0.000000\tB0.000000\tR50.000000\tT40.000000\tr1");
    const QString pdf = Folder.File("printed.pdf");
    int dialogs = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        ++dialogs;
        if (auto* print = dynamic_cast<TPrintJobDlg*>(&d)) {
            EXPECT_TRUE(print->PartOfMapB->isChecked());
            EXPECT_EQ(print->PrinterB->count(), 1);
            print->CopiesB->setValue(2);
            return int(QDialog::Accepted);
        }
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            files->selectFile(pdf);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    PrintJob::Command();
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PrintPrinter, QString("PDF file"));
    EXPECT_EQ(GetIntField(CurrentKmd->PrintPar, QLatin1Char('r'), -1), 1);
    EXPECT_FALSE(Working);
    // The print rectangle came from the print string.
    EXPECT_EQ(PrintState().PrintRect, (LRect{0, 0, 50 * ZelkTest::Mm, 40 * ZelkTest::Mm}));
}
