#include "platform/ui/PlatformWebView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QStringList>
#include <QWidget>

#include <unistd.h>

// Qt's own, exported for its modules (Qt WebEngine sets it when it is linked
// in and loaded before the application starts).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace Platform {

QString WebViewModuleFolder;

namespace {

Q_LOGGING_CATEGORY(WebViewLog, "zelk.webview")

const QString WebViewModuleName = QStringLiteral("libzelk_web_view.so");

// Beside the program (the build folder), then where an installation puts it.
QStringList WebViewModuleCandidates() {
    QStringList folders;
    if (!WebViewModuleFolder.isEmpty())
        folders << WebViewModuleFolder;
    if (QCoreApplication::instance()) {
        const QString program = QCoreApplication::applicationDirPath();
        folders << program << QDir::cleanPath(program + QStringLiteral("/" ZELK_WEB_VIEW_INSTALLED_FOLDER));
    }
    QStringList paths;
    for (const QString& folder : folders)
        paths << QDir(folder).filePath(WebViewModuleName);
    return paths;
}

QString WebViewModulePath() {
    for (const QString& path : WebViewModuleCandidates())
        if (QFileInfo(path).isFile())
            return path;
    return {};
}

QOpenGLContext* OwnShareContext = nullptr;
void DeleteOwnShareContext() {
    qt_gl_set_global_share_context(nullptr);
    delete OwnShareContext;
    OwnShareContext = nullptr;
}

// The engine draws its pages with OpenGL in a context shared with the
// windows'. Linked into the program it would have the platform make one at
// start, loading OpenGL for every run; made here, it is paid for only by a
// run that shows a page. It must be there before the engine's library loads,
// even when it could not be created: the engine then draws without OpenGL,
// as it does when it makes the context itself.
void EnsureShareContext() {
    if (QOpenGLContext::globalShareContext())
        return;
    OwnShareContext = new QOpenGLContext;
    OwnShareContext->setFormat(QSurfaceFormat::defaultFormat());
    if (!OwnShareContext->create())
        qCInfo(WebViewLog) << "the platform" << QGuiApplication::platformName()
                           << "made no OpenGL context: pages are drawn without it";
    qt_gl_set_global_share_context(OwnShareContext);
    qAddPostRoutine(DeleteOwnShareContext);
}

QLibrary* LoadedModule = nullptr;
ZelkCreateWebViewFn CreateFn = nullptr;

// Loads the module once; it stays for the run (its engine cannot go again).
ZelkCreateWebViewFn ModuleEntry() {
    if (LoadedModule)
        return CreateFn;
    const QString path = WebViewModulePath();
    if (path.isEmpty()) {
        qCWarning(WebViewLog) << "no web view: no" << WebViewModuleName << "in" << WebViewModuleCandidates();
        return nullptr;
    }
    EnsureShareContext();
    auto* library = new QLibrary(path);
    if (!library->load()) {
        qCWarning(WebViewLog).noquote() << "no web view:" << library->errorString();
        delete library;
        return nullptr;
    }
    LoadedModule = library;
    CreateFn = reinterpret_cast<ZelkCreateWebViewFn>(library->resolve("ZelkCreateWebView"));
    if (!CreateFn)
        qCWarning(WebViewLog).noquote() << "no web view:" << path << "has no entry:" << library->errorString();
    return CreateFn;
}

}

bool WebViewAvailable() {
    if (WebViewModulePath().isEmpty())
        return false;
    // The page renderer is a program of its own; without it no page shows.
    const QString renderer = qEnvironmentVariableIsSet("QTWEBENGINEPROCESS_PATH")
                                 ? qEnvironmentVariable("QTWEBENGINEPROCESS_PATH")
                                 : QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
                                       QStringLiteral("/QtWebEngineProcess");
    if (!QFileInfo(renderer).isExecutable())
        return false;
    // Its sandbox refuses the superuser, and that refusal ends the whole
    // program: no page then, unless the sandbox was switched off on purpose.
    return !(geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") &&
             !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")));
}

TWebView* CreateWebView(QWidget* parent, const TWebViewOptions& options) {
    const ZelkCreateWebViewFn entry = ModuleEntry();
    if (!entry)
        return nullptr;
    TWebView* view = entry(parent, options, WebViewInterfaceVersion);
    if (!view)
        qCWarning(WebViewLog) << "no web view: the module was built for another program";
    return view;
}

bool WebViewModuleLoaded() { return LoadedModule != nullptr; }

}
