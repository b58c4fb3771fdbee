// WebMapView.cpp — the embedded browser, when the build has one.
#include "coords/ui/WebMapView.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"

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
    QString Address;
};

TWebMapView::TWebMapView(QWidget* parent) : QWidget(parent), Impl(new TImpl)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
#if defined(ZELK_HAVE_WEB_VIEW)
    if (IsAvailable()) {
        // Off the record: the page keeps no cookies or history between runs;
        // what it must write goes below the program's temporary folder.
        Impl->Profile = new QWebEngineProfile(this);
        const QString folder = QDir(Platform::TempFolder()).filePath(QStringLiteral("WebView"));
        QDir().mkpath(folder);
        Impl->Profile->setCachePath(folder);
        Impl->Profile->setDownloadPath(folder);
        Impl->View = new QWebEngineView(this);
        Impl->View->setPage(new QWebEnginePage(Impl->Profile, Impl->View));
        layout->addWidget(Impl->View);
        QObject::connect(Impl->View, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
            Impl->Address = url.toString();
            if (UrlChanged)
                UrlChanged(Impl->Address);
        });
        return;
    }
#endif
    auto* empty = new QLabel(this);
    empty->setObjectName(QStringLiteral("WebMapViewEmpty"));
    empty->setAutoFillBackground(true);
    layout->addWidget(empty);
}

TWebMapView::~TWebMapView()
{
#if defined(ZELK_HAVE_WEB_VIEW)
    // The page goes before its profile.
    if (Impl->View)
        delete Impl->View;
#endif
    delete Impl;
}

bool TWebMapView::IsAvailable()
{
#if defined(ZELK_HAVE_WEB_VIEW)
    return !ForceUnavailable;
#else
    return false;
#endif
}

void TWebMapView::Navigate(const QString& url)
{
    Impl->Address = url;
#if defined(ZELK_HAVE_WEB_VIEW)
    if (Impl->View && !url.isEmpty()) {
        Impl->View->setUrl(QUrl(url));
        return;
    }
#endif
}

QString TWebMapView::Url() const { return Impl->Address; }

void ReportWebViewMissing()
{
    WarningMessage(QStringLiteral("The web map page cannot be shown: this ZELK has no embedded web browser "
                                  "(Qt WebEngine)."),
                   QString(), 1373);
}
