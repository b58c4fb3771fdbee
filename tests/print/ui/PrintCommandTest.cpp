// File > Print from a document window: the panel takes the PDF-file
// printer, the file dialog the target, and the map lands in the PDF file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/PlatformModal.h"
#include "print/Print.h"
#include "print/PrinterSys.h"
#include "print/ui/PrintPanelFixture.h"

namespace {

class PrintCommand : public PrintTest::TPrintPanelFixture {};

}

TEST_F(PrintCommand, PrintsThePartOfTheMapIntoTheChosenPdfFile) {
    PrinterSys::FreePrinters();
    PrinterSys::EnumPrintersHook = [] {
        std::vector<std::unique_ptr<Platform::TPrinter>> v;
        v.push_back(std::make_unique<Platform::TPdfFilePrinter>());
        return v;
    };
    CurrentKmd->PrintPar = QStringLiteral("\tL0.000000\tB0.000000\tR50.000000\tT40.000000\tr1");
    const QString pdf = Folder.File("printed.pdf");
    int dialogs = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        ++dialogs;
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            files->selectFile(pdf);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    TPrintDlg& panel = Open();
    EXPECT_TRUE(panel.PartOfMapB->isChecked());
    EXPECT_EQ(panel.PrinterB->count(), 1);
    panel.CopiesB->setValue(2);
    panel.PrintBtn->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PrintPrinter, QString("PDF file"));
    EXPECT_EQ(GetIntField(CurrentKmd->PrintPar, QLatin1Char('r'), -1), 1);
    EXPECT_FALSE(Working);
    EXPECT_FALSE(panel.IsPanelVisible());
    // The print rectangle came from the print string.
    EXPECT_EQ(PrintState().PrintRect, (LRect{0, 0, 50 * ZelkTest::Mm, 40 * ZelkTest::Mm}));
}
