// ImportPdfDlgTest.cpp — the PDF import's page choice: the pages offered, the
// one chosen, Cancel.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "exchange/ImpPdf.h"
#include "exchange/ui/ImportPdfDlg.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

// Calls the installed hook directly, so no PDF is needed. Each case gives a page count, and the
// answerer picks an entry or cancels; the hook's return value and the page it writes are then
// compared.
TEST(ImportPdfDlg, OffersThePagesAndGivesTheOneChosen) {
    InstallImportPdfDlg();
    // The pick counts from 0 and the page from 1: with three pages, index 1 gives page 2.
    struct Case {
        int pages;
        int pick;        // combo index, -1 cancels
        bool ok;
        int page;
    };
    for (const Case c : {Case{3, 1, true, 2}, Case{5, 4, true, 5}, Case{2, -1, false, 7}}) {
        SCOPED_TRACE(c.pages);
        QStringList offered;
        // Set anew in each round, because it captures that round's own case and list.
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& dlg = static_cast<TImportPdfDlg&>(d);
            for (int i = 0; i < dlg.PageNumCb->count(); ++i)
                offered << dlg.PageNumCb->itemText(i);
            EXPECT_EQ(dlg.PageNumCb->currentIndex(), 0);
            if (c.pick < 0) {
                dlg.CancelBtn->click();
            } else {
                dlg.PageNumCb->setCurrentIndex(c.pick);
                dlg.OkBtn->click();
            }
            return d.result();
        });
        // Higher than any page count used here, so that a page left untouched by Cancel can be
        // told from one that was written.
        int page = 7;
        ASSERT_TRUE(ImpPdf::PageDialogHook);
        EXPECT_EQ(ImpPdf::PageDialogHook(c.pages, page), c.ok);
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(offered.size(), c.pages);
        EXPECT_EQ(offered.value(0), QStringLiteral("1"));
        EXPECT_EQ(offered.value(c.pages - 1), QString::number(c.pages));
    }
    // The hook must be empty again after removal, which the last line checks.
    UninstallImportPdfDlg();
    ZelkTest::InstallRecordingAnswerers();
    EXPECT_FALSE(ImpPdf::PageDialogHook);
}
