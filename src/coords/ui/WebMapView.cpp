// WebMapView.cpp — the embedded browser, when the program has one.
#include "coords/ui/WebMapView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"
#include "platform/ui/PlatformWebView.h"

struct TWebMapView::TImpl {
    Platform::TWebView* View = nullptr;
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
    // Also for the dialogs that live to the end.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { CloseBrowser(); });
}

TWebMapView::~TWebMapView()
{
    CloseBrowser();
    delete Impl;
}

void TWebMapView::CloseBrowser()
{
    if (!Impl->View)
        return;
    // The page goes with its view, before its profile.
    delete Impl->View;
    Impl->View = nullptr;
    Impl->Empty->show();
}

bool TWebMapView::IsAvailable()
{
    return !ForceUnavailable && Platform::WebViewAvailable();
}

bool TWebMapView::EnsureView()
{
    if (Impl->View)
        return true;
    // Made at the first page, so a dialog that never shows one starts no browser.
    // Off the record: the page keeps no cookies or history between runs;
    // what it must write goes below the program's temporary folder.
    Platform::TWebViewOptions options;
    const QString folder = QDir(Platform::TempFolder()).filePath(QStringLiteral("WebView"));
    options.CacheFolder = folder;
    options.DownloadFolder = folder;
    Impl->View = Platform::CreateWebView(this, options);
    if (!Impl->View)
        return false;
    QWidget* widget = Impl->View->Widget();
    widget->setObjectName(QStringLiteral("WebMapViewBrowser"));
    layout()->addWidget(widget);
    Impl->View->UrlChanged = [this](const QString& url) {
        Impl->Address = url;
        if (UrlChanged)
            UrlChanged(Impl->Address);
    };
    return true;
}

void TWebMapView::Navigate(const QString& url)
{
    Impl->Address = url;
    if (!IsAvailable() || !EnsureView()) {
        if (Impl->View)
            Impl->View->Widget()->hide();
        Impl->Empty->show();
        return;
    }
    Impl->Empty->hide();
    Impl->View->Widget()->show();
    if (!url.isEmpty())
        Impl->View->SetUrl(url);
}

void TWebMapView::ShowHtml(const QString& html)
{
    if (IsAvailable() && EnsureView()) {
        Impl->Empty->hide();
        Impl->View->Widget()->show();
        Impl->View->SetHtml(html);
        return;
    }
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
