// PlatformWebView.h — the embedded web browser. Its engine (Qt WebEngine, and
// the OpenGL it draws with) lives in a module of its own beside the program,
// loaded when the first view is made, so a run that never shows a page never
// carries it. A build or an installation without the module has no view.
#pragma once
#include <functional>
#include <QString>

class QWidget;

namespace Platform {

// What a view keeps of its browsing: folders for the engine's cache, for
// what pages store and for downloads (empty: the engine's default, which
// for a view of ours is memory only).
struct TWebViewOptions {
    QString CacheFolder;
    QString StorageFolder;
    QString DownloadFolder;
    // Pages may lead anywhere on the web, but never to a file or a program.
    bool WebAddressesOnly = false;
};

// A page in a widget. Deleting it (or its widget) ends the page before the
// browsing it kept; the widget belongs to the parent it was made with.
class TWebView {
public:
    virtual ~TWebView() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetUrl(const QString& url) = 0;
    virtual void SetHtml(const QString& html) = 0;
    virtual QString Url() const = 0;
    virtual void Reload() = 0;
    // Each address the page reports (loading, panning, a script).
    std::function<void(const QString& url)> UrlChanged;
    // Each page load that ended, and whether it succeeded.
    std::function<void(bool ok)> LoadFinished;
};

// Bumped whenever TWebView or TWebViewOptions change: a module built
// against another form is not used.
constexpr int WebViewInterfaceVersion = 1;

// A page can show in this run: the module is there, the engine's page
// renderer is installed and its sandbox will start. Loads nothing.
bool WebViewAvailable();
// A new view in parent, or null (the reason in the log) when none can be
// made here. The first call loads the module.
TWebView* CreateWebView(QWidget* parent, const TWebViewOptions& options);
// The module was loaded in this run.
bool WebViewModuleLoaded();
// Where the module is looked for before the program's own folders (test
// programs, which live elsewhere in the build tree); empty: only there.
extern QString WebViewModuleFolder;

}

// The module's one entry, ZelkCreateWebView: the view, or null when
// interfaceVersion is not the form the module was built for.
using ZelkCreateWebViewFn = Platform::TWebView* (*)(QWidget* parent,
                                                              const Platform::TWebViewOptions& options,
                                                              int interfaceVersion);
