// MapCenterMapToDrawingAreaDlg.h — Map > Transform > Center Map to Drawing
// Area: the present and the new offset (or centre) with a preview of both
// extents in the drawing area.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "wholemap/MapCenterMapToDrawingArea.h"
#include "forms/QtClassDeclarations.h"

class TCenterMapToDrawingAreaDlg : public TOForm {
public:
    explicit TCenterMapToDrawingAreaDlg(QWidget* parent = nullptr);

    QWidget* p;
    QGroupBox* OffsetB;
    QLabel* ExistingMapOffsetL;
    QLabel* ExistingEastingL;
    QLabel* ExistingEastingB;
    QLabel* ExistingNorthingL;
    QLabel* ExistingNorthingB;
    QLabel* ExistingMapOffsetPb;
    QLabel* NewMapOffsetL;
    QLabel* NewEastingL;
    QLineEdit* NewEastingB;
    QLabel* NewNorthingL;
    QLineEdit* NewNorthingB;
    QLabel* NewMapOffsetPb;
    QLabel* Unit1L;
    QLabel* Unit2L;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    int DpiAwarePx1 = 1, DpiAwarePx4 = 4, DpiAwarePx8 = 8, DpiAwarePx400 = 400, DpiAwarePx800 = 800;

    // With the check on nothing happens while IsFunctionEnabled is false.
    void Command(bool IsFunctionEnableCheck);
    // Both values whole numbers, else the error box and the focus there.
    bool FormCloseQuery();
    // The two extents in the preview: the present one and, while both
    // values read, the one after centring.
    void PaintPreview();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetPixelSizes();
    bool ReadValues(int32_t& e, int32_t& n) const;

    MapCenterMapToDrawingArea::TProposal Proposal;
};
TCenterMapToDrawingAreaDlg& CenterMapToDrawingAreaDlg();
