// The comparison command: the options dialog, the report beside the map
// opened through the opener, and nothing written on Cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>

#include "document/Files.h"
#include "document/Kmd.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "symbols/CompareSym.h"
#include "symbols/ui/CompareSymDlg.h"

// Runs the command twice on the same pair of new maps. A rejected dialog must give an empty name
// and open nothing; an accepted one must return the report's name, pass that same name to the
// opener and leave the file on disk.
TEST(CompareCommand, WritesTheReportBesideTheMapAndOpensIt)
{
    ZelkTest::TTempFolder folder;
    const QString mapName = folder.File(QStringLiteral("Forest.kmd")), refName = folder.File(QStringLiteral("Ref.kmd"));
    TKmd* map = nullptr;
    for (const QString& n : {mapName, refName})
        ASSERT_TRUE(WriteNewMapFile(n, false));
    ASSERT_TRUE(OpenKmd(mapName, mapName, false, false, map, true));
    SetCurrentKmd(map);
    QString opened;
    // The hook refers to a local variable, so it has to be cleared before the test returns.
    CompareSym::OpenReportHook = [&](const QString& n) { opened = n; };

    Platform::SetModalAnswerer([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_TRUE(CompareSymDlg().Command(refName).isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    // Starts as true, so the later check for false can pass only if the answerer really ran.
    bool enabledAfterClick = true;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TCompareSymDlg&>(d);
        EXPECT_EQ(dlg.RefFileL->text(), QStringLiteral("Ref.kmd"));
        dlg.CompareSymbolsB->click();
        enabledAfterClick = dlg.UsedSymbolsOnlyB->isEnabled();
        // The second click undoes the first, so the comparison runs with the options the dialog
        // opened with.
        dlg.CompareSymbolsB->click();
        return int(QDialog::Accepted);
    });
    const QString report = CompareSymDlg().Command(refName);
    EXPECT_FALSE(enabledAfterClick);
    EXPECT_EQ(report, CompareSym::ReportFileName(mapName));
    EXPECT_EQ(opened, report);
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The three bytes are the UTF-8 byte order mark, which has to come before any text of the
    // report.
    EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBF"));

    CompareSym::OpenReportHook = nullptr;
    Platform::SetModalAnswerer(nullptr);
    ZelkTest::InstallRecordingAnswerers();
    SetCurrentKmd(nullptr);
    ReleaseMap(map);
}
