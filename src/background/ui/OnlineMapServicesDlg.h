// OnlineMapServicesDlg.h — an outside web map of the current view in a
// non-modal window, and its visible part loaded as a placed background map.
// The web view is the embedded browser's when the program has one; without
// it the window opens empty.
#pragma once
#include <functional>
#include <QImage>
#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

namespace Platform {
class TWebView;
}

class TOnlineMapServicesDlg : public TOForm {
public:
    explicit TOnlineMapServicesDlg(QWidget* parent = nullptr);

    static bool IsFunctionEnabled();
    // Whether this build and this computer can show pages.
    static bool HasWebView();
    void Command();
    void UpdateBtnClick();
    void ServiceCbChange();
    void LoadAsBackgroundMapBtnClick();

    // The selected service's number; -1 when the list is empty.
    int SelectedService() const;
    // The address the view shows now; empty without a web view.
    QString CurrentAddress() const;
    // The view's own rendering without its top rows, in device pixels.
    QImage Capture(int cutRows) const;
    // The view's pixels per inch (96 at a device pixel ratio of 1).
    double ViewDpi() const;

    QWidget* ButtonPanel;
    QLabel* ServiceL;
    QComboBox* ServiceCb;
    QPushButton* UpdateBtn;
    QPushButton* LoadAsBackgroundMapBtn;
    QPushButton* HelpBtn;
    QPushButton* CloseBtn;
    QWidget* EdgeBrowser;   // the web view, or an empty frame
    bool DoRefresh = false;
    bool IsFirstStart = true;
    QString LastUsedFilename;
    TFormLoader FormLoader1;

    int LoadsFinished = 0;  // pages the view has loaded

    // Takes every navigation while set (tests see the addresses).
    static inline std::function<void(const QString& address)> NavigateHook;

protected:
    void FormShow() override;

private:
    Platform::TWebView* Browser = nullptr;  // shown as EdgeBrowser
    void FormLoader1LoadStrings();
    void Navigate(const QString& address);
    void FillServiceList();
};

TOnlineMapServicesDlg& OnlineMapServicesDlg();
void InstallOnlineMapServicesDlg();
void UninstallOnlineMapServicesDlg();
