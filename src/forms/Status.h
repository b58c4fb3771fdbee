// Status.h — everything the main window's status bar shows: hints, symbol
// information, zoom, view mode, hide states, the progress of long work, and
// the list of recently used map files.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <QString>
#include <QStringList>
#include <QWidget>
#include "forms/QtClassDeclarations.h"

class QRect;
class TVirtualImageList;

// The bar of a long operation: navy up to the done share, button face after it.
class TProgressBox : public QWidget {
public:
    explicit TProgressBox(QWidget* parent = nullptr);
    void SetBarWidth(int width);   // redraws at once
    // Work of no known length: a block that runs to and fro, one step further
    // at each call; SetBarWidth ends it.
    void SetBusyStep(int step);
    int BarWidth() const { return Bar; }
    int BusyLeft() const { return BusyAt; }   // -1: a plain bar
    int Redraws() const { return Drawn; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int Bar = 0;
    int BusyAt = -1;   // the busy block's left edge; -1 a plain bar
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
    // The main window's one-row grid of eight cells inside HideStatus, and
    // the pictures of the states (0 visible … 3 none, 4 separator); its cell
    // drawing calls HideStatusGridUpdate.
    QWidget* HideStatusGrid = nullptr;
    TVirtualImageList* VirtualStatusImageList = nullptr;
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
// Describes the current edit object (symbol, import layer, length or area,
// height) and keeps that as the hint.
void SymbolHintOnStatusBar();
// Temporary hint with the edit object's length or area.
void ShowLengthAndAreaOnStatusBar(bool includeCursor, int objectType);
// The length or area text; "  (" percentage "%)" follows when the object
// falls short of its symbol's minimum dimension.
QString GetObjectLengthOrAreaAsStringAndCheckMinimumDimensions(bool includeCursor, int objectType);
// Hint colour from the minimum-dimension check: green passed, red failed,
// normal when the check does not apply.
void CheckMinimumDimensionsAndSetFontColor(double length, double area, int& undershootFactor);
// numberAndDescription: the symbol's number and description.
void ShowSymbolInfoOnStatusBar(const QString& numberAndDescription);
void ClearSymbolInfoOnStatusBar();

// Other panels.
// The cursor position (map millimetres or real-world coordinates, and
// latitude and longitude when asked for); at most every 100 ms.
void ShowCoordsOnStatusBar();
// The same at once, however soon after the last.
void RefreshCoordsOnStatusBar();
// Empties the coordinates panel, for a window whose cursor has not been over
// it yet; the next position shows at once.
void ClearCoordsOnStatusBar();
void ShowZoomOnStatusBar();
void ShowViewModeOnStatusBar();
void UpdateViewstatusComboBox();
void ClearStatusBar();
// The hide-status indicator: redraws the grid; the grid draws each cell.
void ShowHideStatusOnStatusBar();
void HideStatusGridUpdate(QPainter& canvas, int cell, const QRect& rect);
void DrawHideStatus(QPainter& canvas, const QRect& rect, int imageIndex);
void LoadStatusHintArray();
QString GetHideStatusHint(int cell);

// Progress of long work. Escape during it raises the abort flag. A total
// below 0 is work of no known length: each Progress moves a busy block on.
void ShowProgressOnStatusBar(const QString& caption, const QString& label, int total, int step,
                             bool showEscapeHint);
void Progress(int counter, int position);
void CloseProgress();

// Recent map files: 50 entries, index 0 the most recent, unfilled ones empty.
void AddToRecentFiles(const QString& fileName);
void RemoveFromRecentFiles(const QString& fileName);

namespace Status {

constexpr size_t kRecentFileCount = 50;
using TRecentFiles = std::span<QString, kRecentFileCount>;

// The same on a given list.
void AddToRecentFiles(TRecentFiles files, const QString& fileName);
void RemoveFromRecentFiles(TRecentFiles files, const QString& fileName);
// The list the operations above work on: the settings store binds the 50
// names it loads and saves; until then a list of this unit's own.
void BindRecentFiles(std::optional<TRecentFiles> files);
TRecentFiles RecentFiles();

// Sets the program-wide abort flag of long work (its owner binds the
// setter); progress clears it at its start and Escape sets it.
void BindUserAbort(std::function<void(bool)> setUserAbort);

// What the hide-status cells are worked out from.
struct THideFacts {
    bool LayoutHidden = false;
    int LayoutObjects = 0, VisibleLayoutObjects = 0;
    bool MapHidden = false;
    int BackgroundMaps = 0;
    bool BackgroundMapsHidden = false;
    int Symbols = 0;
    int SymbolsHiddenShown = 0;   // 0 none hidden, 1 some, 2 no symbol visible
    int UnsymbolizedObjects = 0;
    int DisplayFieldI = 0;        // field i of the display parameter string
    int GraphicObjects = 0;
    int DisplayFieldJ = 0;        // field j
    int ImageObjects = 0;
    bool ImageObjectsHidden = false;
};

// The current edit object, as the hint describes it.
struct TEditObjectInfo {
    int32_t Sym = 0;               // -5 thematic, -4 layout, -3 image, -2 graphic, -1 none
    int Otp = 0;                   // object type
    int CoordCount = 0;
    QString ObjectString;          // the object's parameter string
    QString ImportLayerEntry;      // its import layer's entry when it has one in the list
    bool DocumentHasSymbol = false;
    QString SymbolDescription;
    bool CourseRouteObject = false;   // a route object of a course-setting project
    bool HasHeight = false;
};

// The cursor in the current document window.
struct TCursorState {
    bool HasRealWorld = false;         // the map has real-world coordinates
    bool SymbolEditorActive = false;
    bool CooSystemDefined = false;     // a coordinate system other than grid group 1
    double MmX = 0, MmY = 0;           // on the map, millimetres
    double RealX = 0, RealY = 0;       // real-world position
    int RealDecimals = 2;
    std::optional<double> Height;      // when an elevation model is loaded
};

// What the panels need of the current document; the main window binds it.
struct TDocumentState {
    std::function<bool()> MapIsOpen;
    std::function<double()> Zoom;
    std::function<int()> ViewMode;
    std::function<bool()> HasSpotColors;
    std::function<THideFacts()> HideFacts;
    // Nothing when the current document window has no file loaded.
    std::function<std::optional<TCursorState>()> Cursor;
    // Real-world position to WGS84 degrees; false when it cannot be converted.
    std::function<bool(double x, double y, double& latitude, double& longitude)> ToWgs84;
    // Degrees and decimal minutes, as the coordinate systems write them.
    std::function<QString(double degrees, int decimals)> DegToDegMinText;

    // Nothing when there is no edit object.
    std::function<std::optional<TEditObjectInfo>()> EditObject;
    // The measuring of the editing tools: the text, and length (mm) and area.
    std::function<QString(bool includeCursor, int objectType, double& length, double& area)> LengthOrArea;
    std::function<QString()> HeightText;
    // The live check applies: its setting is on, the symbol set is a
    // ruzadidazazo set and the legibility check has a minimum for the symbol.
    std::function<bool()> MinimumDimensionCheckApplies;
    // True when the dimension meets the minimum; sets the percentage reached.
    std::function<bool(int dimension, int& undershootFactor)> CheckMinimumDimensionLiveMode;
};

// The colour of the hint panel's text.
enum class THintColor { Normal, Passed, Failed };
THintColor HintColor();

// The geographic display format of the coordinates panel (0 off, 1 degrees,
// 2 degrees and minutes, 3 degrees, minutes and seconds): a program setting
// that the settings store binds; a failed conversion sets it to 0.
void BindGeographicDisplayFormat(int* setting);
void SetDocumentState(TDocumentState state);

// The zoom panel's text: no decimals from 10 on, one from 1, two below 1.
QString ZoomText(double zoom);

// Hide-status cells: 0 layout, 1 map, 2 background maps, 3 separator,
// 4 symbols, 5 objects without symbol, 6 graphic objects, 7 image objects;
// states 0 visible, 1 partially hidden, 2 hidden, 3 none.
std::array<int, 8>& HideStates();
int HideStateOfCell(int cell, const THideFacts& facts);
// Cell rectangles from the width w of cell 0: cells 0-3 at index × w, cells
// 4-7 one cell further left plus the separator's width; all w × w.
QRect HideStatusCellRect(int cell, int w, int separatorWidth);

// Milliseconds of a steady clock; tests install their own.
void SetTickSource(std::function<qint64()> ticks);

}
