// SymBoxDlg.h — the docked symbol box: favourites, the tree slot and the grid
// of every symbol's icon; choosing a symbol makes it active and sets the
// drawing method; Shift and Ctrl select several; dragging reorders.
#pragma once
#include <cstdint>
#include <functional>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TSymbols;

// One owner-drawn grid of equal cells with grid lines and, for the symbol
// grid, a vertical scroll bar whose position is the top row.
class TSymGrid : public QWidget {
public:
    TSymGrid(QWidget* parent, bool scrollable);

    int ColCount = 1;
    int RowCount = 1;
    int DefaultColWidth = 22;
    int DefaultRowHeight = 22;
    int GridLineWidth = 1;

    int TopRow() const;
    void SetTopRow(int row);
    int VisibleRowCount() const;
    // The cell under a point of the grid; false outside the cells.
    bool MouseToCell(QPoint p, int& col, int& row) const;
    QRect CellRect(int col, int row) const;
    void InvalidateCell(int col, int row);
    // Sets the scroll range from the rows and shows or hides the scroll bar.
    void UpdateScrollBar(bool needed);
    int ScrollBarWidth() const;
    QScrollBar* VScroll() const { return Scroll; }

    std::function<void(QPainter&, int col, int row, const QRect&)> OnDrawCell;
    std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp, OnDoubleClick;
    std::function<void()> OnMouseEnter, OnMouseLeave;
    std::function<bool(bool down)> OnWheel;
    std::function<QString(int col, int row)> OnHint;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QScrollBar* Scroll = nullptr;
};

class TSymBoxDlg : public TOForm {
public:
    explicit TSymBoxDlg(QWidget* parent = nullptr);
    ~TSymBoxDlg() override;

    TFormLoader FormLoader1;
    QDockWidget* SymDockPanel = nullptr;
    TSymGrid* FavorB = nullptr;
    QTreeWidget* SymTree = nullptr;
    QWidget* SymTreeSplitter = nullptr;
    TSymGrid* SymbolsB = nullptr;
    QTimer* SymBoxTimer = nullptr;

    bool mbRightNoFocus = false;
    bool isMouseInsideSymbolBox = false;
    int nColumn = 0;
    QPoint SymPopupPos, FavorPopupPos;
    int StartField = -1, DestField = -1;
    int DpiAwarePx6 = 6, DpiAwarePx10 = 10, DpiAwarePx16 = 16, DpiAwarePx22 = 22, DpiAwarePx30 = 30,
        DpiAwarePx31 = 31, DpiAwarePx45 = 45;
    int FavorBoxMinHeight = 0;
    QColor selColor = QColor(0, 0, 0);
    int selColorCount = 1;
    // The pop-up menu's two grid-only items show (the symbol grid) or not (favourites).
    bool PopupShowsGridItems = false;
    // Pixels per inch of the panel; 0 takes the screen's.
    int PpiOverride = 0;

    void ResizeSymbolBox();
    void SetSymbolGridSize();
    void SetPixelByDpi();
    void wmDpiChanged();
    void FormLoader1LoadStrings(TFormLoader* sender);
    int Ppi() const;
    // Paints one cell of either grid (the active cell also makes ActSym its record).
    void DrawSymbolCell(QPainter& p, const QRect& cell, int index, bool favorites, int col, int row);
    // The 22 × 22 picture of a cell: icon, status marks, selection frames, drop mark.
    QImage CellPicture(int index);
    void SymBoxTimerTimer();

    void SymbolsBMouseDown(QMouseEvent* e);
    void SymbolsBMouseMove(QMouseEvent* e);
    void SymbolsBMouseUp(QMouseEvent* e);
    void FavorBMouseDown(QMouseEvent* e);
    // Opens the editor of the active symbol, as Symbol > Edit... does.
    void GridDoubleClick(QMouseEvent* e);
    void FavorBMouseUp(QMouseEvent* e);
    bool SymbolsBMouseWheel(bool down);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A docked panel is no dialog: Escape must not close it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void ReleaseTail(bool fromFavorites, bool right, QPoint popupPos);
    void RepaintGrids();
    // False in a course's preview, which has no pop-up.
    bool RightPressMakesActive(TSymbols& s, int i);
    bool PlainPress = false;
};

// The box, made on first use and kept as long as the program.
TSymBoxDlg& SymBoxDlg();
bool SymBoxDlgExists();
// Docks the box's panel in the main window's right dock area and installs
// the hooks through which the model and the tools reach it.
void InstallSymBox(QMainWindow* mainWindow);
// Frees the box and takes its hooks away again.
void UninstallSymBox();

namespace SymBox {

// Opens the symbol pop-up menu at a screen position; the pop-up menu installs it.
inline std::function<void(QPoint screenPos, bool favorites)> PopupHook;

int GetSymbolIndex(int col, int row);
int GetFavorSymbolIndex(int col, int row);
QRect GetSymbolsBRectBySymIndex(int index);
QRect GetFavorBRectBySymIndex(int index);
void InvalidateSymbolCell(int index);
void InvalidateFavorCell(int index);
void SelectSymbolByNumber(int32_t symbolNumber);
void SetDrawModeForSymbol(int32_t symbolNumber);
void UpdateSelection();
int32_t GetDrawingLineMode();

}
