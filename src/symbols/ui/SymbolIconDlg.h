// SymbolIconDlg.h — the icon editor: an enlarged pixel grid with drawing
// tools, a colour grid, a palette of stock pictures, rotation, clipboard
// exchange and a real-size preview. It edits an image of its own and changes
// the icon of the record it is given only on OK.
#pragma once
#include <QImage>
#include <QPoint>
#include <QRgb>

#include "forms/ZelkVcl.h"
#include "symbols/SymbolIcon.h"
#include "forms/QtClassDeclarations.h"

class TSymGrid;
struct TBaseSym;

class TSymbolIconDlg : public TOForm {
public:
    explicit TSymbolIconDlg(QWidget* parent = nullptr);

    TFormLoader FormLoader1;
    QWidget* EnlargedB = nullptr;
    QWidget* RealSizeB = nullptr;
    QLabel* DpiScaledB = nullptr;
    QLabel* DpiScaledL = nullptr;
    QLabel* PreviewL = nullptr;
    QLabel* ColorL = nullptr;
    QWidget* SelColorB = nullptr;
    TSymGrid* ColorGrid = nullptr;
    TSymGrid* PaletteGrid = nullptr;
    QLabel* PaletteGroup = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QActionGroup* ToolGroup = nullptr;
    QAction* ToolBtn[9] = {};
    QAction *RotCCWBtn = nullptr, *RotCWBtn = nullptr, *CopyBtn = nullptr, *PasteBtn = nullptr,
            *OpenPaintBtn = nullptr;
    QPushButton *UseSelectedIconBtn = nullptr, *OkBtn = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;
    QTimer* Timer1 = nullptr;

    int iScale = 8;
    bool IsDrawing = false, RectMoving = false, SelExists = false, PasteIsJustDone = false;
    QPoint Origin, ptMove, OriginSelDown;
    QRgb DrawColor = qRgb(0, 0, 0);   // kept between openings
    int BigRectX = 0, BigRectY = 0;
    SymbolIcon::TDrawingTool DrawingTool = SymbolIcon::dtPen;
    QRect SelRect, DestRect;   // left, top inclusive; right, bottom exclusive (as left, top, width, height)
    QImage SelBmp, AllIcon;
    int SelectedSymbolIconPalette = -1;
    bool isColorAlreadySelected = false;
    bool isOpenedFromMenu = false;
    QImage Surface;        // the real-size picture the tools draw on
    QImage actIconBmp;     // the icon being edited
    QRgb ColorSymbolArray[13] = {};
    TBaseSym* EditedSym = nullptr;

    // Runs the editor on the record; true when OK stored the icon.
    bool Command(TBaseSym* sm, bool openedFromMenu);

    void FormShow() override;
    void SetPixelByDpi();
    void FormLoader1LoadStrings(TFormLoader* sender);
    // Mouse on the enlarged grid, in its pixels.
    void EnlargedBMouseDown(QPoint pixel);
    void EnlargedBMouseMove(QPoint pixel);
    void EnlargedBMouseUp(QPoint pixel);
    void SelectTool(SymbolIcon::TDrawingTool tool);
    void RotCCWBtnClick();
    void RotCWBtnClick();
    void CopyBtnClick();
    void PasteBtnClick();
    void OpenPaintBtnClick();
    void DeleteKey();
    void ColorGridClick(int col, int row);
    void PaletteClick(int col, int row);
    void UseSelectedIconBtnClick();
    // Picture n of the palette in the colour it would take now; null outside 0..83.
    QImage GetSymbolIconFromPalette(int n);
    void UpdateIcon(QPoint a, QPoint b);
    void DeleteRect();
    void SetToolCursor();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void DrawShape(QPoint a, QPoint b, bool preview);
    void MoveSelection(QPoint cell);
    void UpdateButtons();
    void UpdateSelectCursor(QPoint pixel);
    QRgb SymbolFirstColor(bool& found);
};

TSymbolIconDlg& SymbolIconDlg();

// The 84 stock pictures of the palette, black on white.
QImage SymbolIconPalettePicture(int n);
