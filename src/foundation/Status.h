// Status.h — everything the main window's status bar shows: hints, symbol
// information, zoom, view mode, hide states, the progress of long work, and
// the list of recently used map files.
#pragma once
#include <array>
#include <atomic>
#include <functional>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QStatusBar;

// The bar of a long operation: navy up to the done share, button face after it.
class TProgressBox : public QWidget {
public:
    explicit TProgressBox(QWidget* parent = nullptr);
    void SetBarWidth(int width);   // redraws at once
    int BarWidth() const { return Bar; }
    int Redraws() const { return Drawn; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int Bar = 0;
    int Drawn = 0;
};

// The status bar's controls. The main window owns one over its QStatusBar
// and registers it with SetStatusBarControls; tests use an offscreen bar.
class TStatusBarControls {
public:
    explicit TStatusBarControls(QStatusBar* bar);

    QStatusBar* Bar;
    QLabel* LeftStatus;     // hint
    QLabel* CenterStatus;   // cursor coordinates
    QLabel* RightStatus;    // symbol information and right-hand hints
    QLabel* ZoomStatus;
    QComboBox* ViewStatusCb;   // items carry their view-mode number as data
    QFrame* HideStatus;
    TProgressBox* ProgressB;
    // Panel widths at 96 DPI, scaled for the bar's screen.
    int DpiAwarePx200, DpiAwarePx340, DpiAwarePx380;
};

void SetStatusBarControls(TStatusBarControls* controls);   // nullptr: none
TStatusBarControls* StatusBarControls();

// Hints. Panel texts are formatted text, so hints go in escaped.
void ShowHintOnStatusBar(const QString& text);
void ClearHintOnStatusBar();
// Shown only when more than 100 ms passed since the last temporary hint.
void TempHintOnStatusBar(const QString& text, const QString& detail = QString());
void ClearTempHintOnStatusBar();
void RightTempHintOnStatusBar(const QString& text);
void ClearRightTempHintOnStatusBar();
// numberAndDescription: the symbol's number and description.
void ShowSymbolInfoOnStatusBar(const QString& numberAndDescription);
void ClearSymbolInfoOnStatusBar();

// Other panels.
void ShowZoomOnStatusBar();
void ShowViewModeOnStatusBar();
void UpdateViewstatusComboBox();
void ClearStatusBar();
void LoadStatusHintArray();
QString GetHideStatusHint(int cell);

// Progress of long work. Escape during it raises the abort flag.
void ShowProgressOnStatusBar(const QString& caption, const QString& label, int total, int step,
                             bool showEscapeHint);
void Progress(int counter, int position);
void CloseProgress();

// Recent map files: 50 entries, index 0 the most recent, unfilled ones empty.
void AddToRecentFiles(const QString& fileName);
void RemoveFromRecentFiles(const QString& fileName);

namespace Status {

constexpr int kRecentFileCount = 50;

// The same on a given list (made 50 entries long first).
void AddToRecentFiles(QStringList& files, const QString& fileName);
void RemoveFromRecentFiles(QStringList& files, const QString& fileName);
// The list the operations above work on: the settings store binds the list
// it loads and saves; until then a list of this unit's own.
void BindRecentFiles(QStringList* files);
QStringList& RecentFiles();

// The program-wide abort flag of long work (its owner binds it); progress
// clears it at its start and Escape sets it.
void BindUserAbort(std::atomic<bool>* flag);
std::atomic<bool>& UserAbortFlag();

// What the panels need of the current document; the main window binds it.
struct TDocumentState {
    std::function<bool()> MapIsOpen;
    std::function<double()> Zoom;
    std::function<int()> ViewMode;
    std::function<bool()> HasSpotColors;
};
void SetDocumentState(TDocumentState state);

// The zoom panel's text: no decimals from 10 on, one from 1, two below 1.
QString ZoomText(double zoom);

// Hide-status cells: 0 layout, 1 map, 2 background maps, 3 separator,
// 4 symbols, 5 objects without symbol, 6 graphic objects, 7 image objects;
// states 0 visible, 1 partially hidden, 2 hidden, 3 none.
std::array<int, 8>& HideStates();

// Milliseconds of a steady clock; tests install their own.
void SetTickSource(std::function<qint64()> ticks);

}
