// WebMapView.h — the web map page inside a dialog, whose address the dialog
// reads back. Without the browser module (at build or at run time) it is an
// empty area, and the dialogs go on without a position from the page.
#pragma once
#include <functional>
#include <QString>
#include <QWidget>

class TWebMapView : public QWidget {
public:
    explicit TWebMapView(QWidget* parent = nullptr);
    ~TWebMapView() override;

    // The browser can show pages in this run.
    static bool IsAvailable();
    // Tests take the path without a browser.
    static inline bool ForceUnavailable = false;

    void Navigate(const QString& url);
    // A page of the program's own (a note instead of the web map).
    void ShowHtml(const QString& html);
    QString Url() const;
    // Ends the page and its browser while the application lives (the page
    // before its profile); the next page starts a new one.
    void CloseBrowser();
    // Each address the page reports (panning, zooming, a script).
    std::function<void(const QString& url)> UrlChanged;

private:
    // The browser of the first page; false when none can be made here.
    bool EnsureView();
    struct TImpl;
    TImpl* Impl = nullptr;
};

// The message of a dialog that opens without the browser (once per opening).
void ReportWebViewMissing();
