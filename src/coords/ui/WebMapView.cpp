// WebMapView.cpp — the embedded browser, when the build has one.
#include "coords/ui/WebMapView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"

#include <unistd.h>

#if defined(ZELK_HAVE_WEB_VIEW)
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

struct TWebMapView::TImpl {
#if defined(ZELK_HAVE_WEB_VIEW)
    QWebEngineProfile* Profile = nullptr;
    QWebEngineView* View = nullptr;
#endif
    QLabel* Empty = nullptr;
    QString Address;
};

TWebMapView::TWebMapView(QWidget* parent) : QWidget(parent), Impl(new TImpl)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Impl->Empty = new QLabel(this);
    Impl->Empty->setObjectName(QStringLiteral("WebMapViewEmpty"));
    Impl->Empty->setAutoFillBackground(true);
    layout->addWidget(Impl->Empty);
#if defined(ZELK_HAVE_WEB_VIEW)
    // Also for the dialogs that live to the end.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { CloseBrowser(); });
#endif
}

TWebMapView::~TWebMapView()
{
    CloseBrowser();
    delete Impl;
}

void TWebMapView::CloseBrowser()
{
#if defined(ZELK_HAVE_WEB_VIEW)
    // The page goes with its view, before its profile.
    delete Impl->View;
    Impl->View = nullptr;
    delete Impl->Profile;
    Impl->Profile = nullptr;
    Impl->Empty->show();
#endif
}

bool TWebMapView::IsAvailable()
{
#if defined(ZELK_HAVE_WEB_VIEW)
    if (ForceUnavailable)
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
#else
    return false;
#endif
}

void TWebMapView::EnsureView()
{
#if defined(ZELK_HAVE_WEB_VIEW)
    if (Impl->View)
        return;
    // Made at the first page, so a dialog that never shows one starts no browser.
    // Off the record: the page keeps no cookies or history between runs;
    // what it must write goes below the program's temporary folder.
    Impl->Profile = new QWebEngineProfile(this);
    const QString folder = QDir(Platform::TempFolder()).filePath(QStringLiteral("WebView"));
    QDir().mkpath(folder);
    Impl->Profile->setCachePath(folder);
    Impl->Profile->setDownloadPath(folder);
    Impl->View = new QWebEngineView(this);
    Impl->View->setObjectName(QStringLiteral("WebMapViewBrowser"));
    Impl->View->setPage(new QWebEnginePage(Impl->Profile, Impl->View));
    layout()->addWidget(Impl->View);
    QObject::connect(Impl->View, &QWebEngineView::urlChanged, this, [this](const QUrl& u) {
        Impl->Address = u.toString();
        if (UrlChanged)
            UrlChanged(Impl->Address);
    });
#endif
}

void TWebMapView::Navigate(const QString& url)
{
    Impl->Address = url;
#if defined(ZELK_HAVE_WEB_VIEW)
    if (!IsAvailable()) {
        if (Impl->View)
            Impl->View->hide();
        Impl->Empty->show();
        return;
    }
    EnsureView();
    Impl->Empty->hide();
    Impl->View->show();
    if (!url.isEmpty())
        Impl->View->setUrl(QUrl(url));
#endif
}

void TWebMapView::ShowHtml(const QString& html)
{
#if defined(ZELK_HAVE_WEB_VIEW)
    if (IsAvailable()) {
        EnsureView();
        Impl->Empty->hide();
        Impl->View->show();
        Impl->View->setHtml(html);
        return;
    }
#endif
    Impl->Empty->setText(html);
    Impl->Empty->show();
}

QString TWebMapView::Url() const { return Impl->Address; }

void ReportWebViewMissing()
{
    WarningMessage(QStringLiteral("The web map page cannot be shown: this ZELK has no embedded web browser "
                                  "(Qt WebEngine)."),
                   QString(), 1373);
}
