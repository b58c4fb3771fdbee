// The consistency report's window: the page of the current project shown,
// saved as our lines and opened, and printed into a PDF that pdfinfo reads.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBrowser>

#include "course/CsEventFixture.h"
#include "course/ui/CsEventConsistencyCheckReport.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformShell.h"
#include "shell/FeatureMenus.h"
#include "support/TestSupport.h"

using namespace CsTest;

namespace {

class CsConsistencyReportDialog : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        CsEventConsistencyCheckReportUi::Install();
        Platform::SetOpenHandler([this](const QString& f, QString&) {
            Opened << f;
            return true;
        });
    }
    void TearDown() override
    {
        CsEventConsistencyCheckReportUi::Uninstall();
        Platform::SetModalAnswerer(nullptr);
        Platform::SetOpenHandler({});
        ZelkTest::InstallRecordingAnswerers();
        CsEvent::TearDown();
    }
    QStringList Opened;
};

TEST_F(CsConsistencyReportDialog, ShownSavedAndPrinted)
{
    TSetString heading(s_MissingCourseItems, "Missing course items");
    Course("A|sS1|c31|c32");
    const QString target = Folder.File(QStringLiteral("report.html"));
    const QString pdf = Folder.File(QStringLiteral("report.pdf"));
    QString proposed;
    int shown = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            proposed = QFileInfo(files->selectedFiles().value(0)).fileName();
            files->selectFile(target);
            return int(QDialog::Accepted);
        }
        auto& dlg = dynamic_cast<TCsEventConsistencyCheckReportDlg&>(d);
        ++shown;
        EXPECT_EQ(dlg.HelpContext, 1348);
        EXPECT_TRUE(dlg.WebBrowser1->toPlainText().contains(QStringLiteral("Missing course items")));
        dlg.SaveAsBtn->click();
        QPdfWriter writer(pdf);
        dlg.PrintReport(writer);
        return int(QDialog::Rejected);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsEventConsistencyCheckReportDlg.Command"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(proposed, QStringLiteral("course_ConsistencyCheckReport.html"));
    EXPECT_EQ(Opened, QStringList{target});
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE html"));
    EXPECT_TRUE(bytes.contains("<h2>Missing course items</h2>"));
    EXPECT_TRUE(bytes.endsWith("</html>"));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (!pdfinfo.isEmpty()) {
        QProcess p;
        p.start(pdfinfo, {pdf});
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(p.readAll()).contains(QRegularExpression(QStringLiteral("Pages:\\s+[1-9]"))));
    }
}

}
