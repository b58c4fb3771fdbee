// CsCanvasDefineExtentDlg.h — the window that defines a named export
// rectangle for a canvas: the rectangle shows and is dragged on the map,
// set from a paper at a scale, the whole map or typed sizes, and saved
// under a name. It stays open beside the map; closing it reopens the
// canvases dialog.
#pragma once
#include <cstdint>

#include "document/MatrixPolyRect.h"
#include "forms/ZelkVcl.h"
#include "foundation/StringLists.h"
#include "forms/QtClassDeclarations.h"

class TCsCanvasDefineExtentDlg : public TOForm {
public:
    explicit TCsCanvasDefineExtentDlg(QWidget* parent = nullptr);

    QComboBox *SelectCb, *ExportScaleCb, *PaperSizeCb;
    QPushButton *DeleteBtn, *EntireMapBtn, *SaveBtn, *CloseBtn, *HelpBtn;
    QDoubleSpinBox *WidthB, *HeightB;
    QLineEdit* SaveNameE;
    TFormLoader FormLoader1;

    int32_t NonModalForm = 0;
    LRect exportRect{};
    TNumStringList exportRectangleList;
    int32_t BackupWorkMode = 0;
    double ExportScale = 0, ScalingFactor = 1;

    // form 1: the canvases dialog comes back on close.
    void CommandNonModal(int32_t form, const QString& defaultExtentName, int32_t defaultMapScale);
    // The rubber rectangle moved the print window.
    void UpdateExtent();
    void SelectCbChange();
    void ExportScaleCbChange();
    void PaperSizeCbChange();
    void EntireMapBtnClick();
    void SizeChanged();
    // Stores the rectangle under name (asked when empty); false when nothing was stored.
    bool SaveBtnClick();
    void DeleteBtnClick();
    // False while the dialog stays open.
    bool CloseBtnClick();
    bool IsCurrentRectSaved() const;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void UpdateRectangleOnDrawingArea();
    void UpdateDataFromRectangleToForm();
    void UpdateDataFromFormToRectangle();
    void FillSelect(const QString& chosen);
    void UpdateControls();
    double MapScaleNow() const;
};
TCsCanvasDefineExtentDlg& CsCanvasDefineExtentDlg();

void InstallCsCanvasDefineExtentUi();
void UninstallCsCanvasDefineExtentUi();

// The rectangle the window saved last, taken by the canvases dialog when it comes back.
inline QString ChangedExtentWhenDefiningCanvas;
