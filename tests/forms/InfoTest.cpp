/*
 * Runs the information box and the message box through the modal answerer, which acts on the
 * dialog in place of a user: it reads the height or presses a button. The dialogs are shared
 * objects, and the answerers and hooks refer to local variables, so they are replaced before those
 * go out of scope.
 */
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "forms/Info.h"
#include "forms/MessageForm.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

// The height the box has when shown with rows of 24 pixels.
int HeightShownWith(TInfoDlg& dlg, int rows, const char* caption)
{
    dlg.Grid->verticalHeader()->setDefaultSectionSize(24);
    dlg.Grid->setRowCount(rows);
    int height = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        height = d.height();
        return 0;
    });
    // The answerer runs inside this call, so height is filled when it returns.
    dlg.Command(caption);
    ZelkTest::InstallRecordingAnswerers();
    return height;
}

}  // namespace

TEST(TInfoDlg, FitsItsHeightToTheRows) {
    TInfoDlg& dlg = InfoDlg();
    // Ten rows of 24 take 240 of the 350 pixels, which leaves 110 for the rest of the box.
    EXPECT_EQ(HeightShownWith(dlg, 10, "Map information"), 350);
    EXPECT_EQ(dlg.windowTitle(), "Map information");
}

// A list longer than the screen scrolls in a box that fits the screen.
TEST(TInfoDlg, StaysWithinTheScreenForALongList) {
    TInfoDlg& dlg = InfoDlg();
    // 200 rows of 24 would need 4800 pixels.
    const int height = HeightShownWith(dlg, 200, "LAS File Header");
    // Empties the shared grid so that later users do not find the 200 rows.
    dlg.Grid->setRowCount(0);
    ASSERT_NE(dlg.screen(), nullptr);
    EXPECT_GT(height, 100);
    EXPECT_LE(height, dlg.screen()->availableGeometry().height());
}

TEST(TMessageFormDlg, ReportHandsTheTextWithItsCaptionToTheWriter) {
    QString text, caption;
    SetReportWriterHook([&](const QString& t, const QString& c) {
        text = t;
        caption = c;
    });
    TMessageFormDlg& dlg = MessageFormDlg();
    Platform::SetModalAnswerer([&](QDialog&) {
        dlg.ReportBtn->click();
        return 1;
    });
    dlg.Command("Optimize", "line 1\r\nline 2", 1221);
    ZelkTest::InstallRecordingAnswerers();
    // An empty hook drops the lambda that refers to text and caption.
    SetReportWriterHook({});
    EXPECT_EQ(text, "line 1\r\nline 2");
    EXPECT_EQ(caption, "Optimize");
    EXPECT_EQ(dlg.HelpContext, 1221);
}
