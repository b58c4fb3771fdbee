// The embedded browser from its module: a view shows pages, a view kept to
// web addresses refuses files, and a view's end takes its browsing with it
// without the engine's complaints.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include "platform/ui/PlatformWebView.h"
#include "support/TestSupport.h"

namespace {

QStringList EngineWarnings;
QtMessageHandler PreviousWebViewHandler = nullptr;
void KeepEngineWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg || type == QtCriticalMsg)
        EngineWarnings << message;
    // Null until the test has stored the result of qInstallMessageHandler, and a message may come
    // before that.
    if (PreviousWebViewHandler)
        PreviousWebViewHandler(type, context, message);
}

// Runs the event loop while it waits, since a page load makes progress and reports its end through
// events. The condition is called repeatedly, so it must have no side effects; one that is always
// false makes a plain pause of ms milliseconds with events still handled.
template <typename F>
bool WebViewWaitFor(F condition, int ms) {
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met by the last round of events counts even if the time is
    // up.
    return condition();
}

// The module is looked for beside the program and where an installation puts
// it, never elsewhere: where it is not, no page can show.
TEST(WebView, NoModuleNoPage)
{
    const QString saved = Platform::WebViewModuleFolder;
    // The folder is a global setting, put back even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([saved] { Platform::WebViewModuleFolder = saved; });
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    Platform::WebViewModuleFolder = empty.path();
    EXPECT_FALSE(Platform::WebViewAvailable());
}

TEST(WebView, ShowsPagesAndKeepsToWebAddressesWhereAsked)
{
    // Chromium's sandbox refuses the superuser, as CI runs.
    const bool hadSandboxSetting = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    // Has to be in the environment before the engine starts. A setting that is already there is
    // left alone.
    if (!hadSandboxSetting && geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    EngineWarnings.clear();
    PreviousWebViewHandler = qInstallMessageHandler(KeepEngineWarnings);
    // Stands before the skip and the asserts, so each of these exits puts back the message handler
    // and the environment too.
    const auto restore = qScopeGuard([hadSandboxSetting] {
        qInstallMessageHandler(PreviousWebViewHandler);
        PreviousWebViewHandler = nullptr;
        if (!hadSandboxSetting)
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    });
    if (!Platform::WebViewAvailable())
        GTEST_SKIP() << "no browser here (module or page renderer missing)";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("page.html")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>a file</body></html>");
    file.close();

    // The refusing pass comes first and the permitting one loads the same file, which shows that
    // the file itself was not the reason for the refusal.
    for (const bool webOnly : {true, false}) {
        SCOPED_TRACE(webOnly ? "web addresses only" : "any address");
        auto* window = new QWidget;
        window->resize(300, 200);
        Platform::TWebViewOptions options;
        options.CacheFolder = folder.filePath(QStringLiteral("cache"));
        options.WebAddressesOnly = webOnly;
        Platform::TWebView* view = Platform::CreateWebView(window, options);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(Platform::WebViewModuleLoaded());
        EXPECT_EQ(view->Widget()->parentWidget(), window);
        QList<bool> loads;
        // Results come in order: index 0 is the program's own page, index 1 the file. The callback
        // refers to loads, so the view has to go before loads does, which the delete at the end of
        // the pass ensures.
        view->LoadFinished = [&loads](bool ok) { loads << ok; };
        view->Widget()->resize(300, 200);
        window->show();
        view->SetHtml(QStringLiteral("<html><body>ours</body></html>"));
        EXPECT_TRUE(WebViewWaitFor([&] { return loads.size() == 1; }, ZelkTest::WaitMs));
        // value(0) gives false when no load was reported, where an index would read past the end.
        EXPECT_EQ(loads.value(0), true) << "a page of the program's own";

        const QString fileUrl = QUrl::fromLocalFile(file.fileName()).toString();
        view->SetUrl(fileUrl);
        const bool ended = WebViewWaitFor([&] { return loads.size() == 2; }, webOnly ? 15000 : ZelkTest::WaitMs);
        if (webOnly) {
            // Refused: the page stays, whether or not the engine reports it.
            WebViewWaitFor([] { return false; }, 300);
            EXPECT_NE(view->Url(), fileUrl);
        } else {
            EXPECT_TRUE(ended);
            EXPECT_EQ(loads.value(1), true);
            EXPECT_EQ(view->Url(), fileUrl);
        }
        delete window;
    }
    // Lets events still queued after the last view's end run, so that their warnings are recorded
    // before the check.
    WebViewWaitFor([] { return false; }, 100);
    // Qt WebEngine warns when a profile is released while a page still uses it, so such a warning
    // points to a wrong order in taking the view down. Other warnings do not fail the test.
    for (const QString& warning : EngineWarnings)
        EXPECT_FALSE(warning.contains(QLatin1String("profile"), Qt::CaseInsensitive)) << warning.toStdString();
}

}
