// VerticalDistributionDlg.h — the small borderless window beside the mouse
// that shows a cell's vertical distribution while the right button is held
// over the point-cloud manager's images, with the cell's export.
#pragma once
#include "document/MatrixPolyRect.h"
#include "forms/ZelkVcl.h"

class QLabel;
class QPushButton;

class TVerticalDistributionDlg : public TOForm {
public:
    explicit TVerticalDistributionDlg(QWidget* parent = nullptr);

    QLabel* VerticalDistributionImage;
    QPushButton* ExportBtn;
    int DpiAwarePx2 = 2, DpiAwarePx3 = 3, DpiAwarePx4 = 4, DpiAwarePx5 = 5, DpiAwarePx10 = 10, DpiAwarePx20 = 20,
        DpiAwarePx25 = 25, DpiAwarePx32 = 32, DpiAwarePx45 = 45, DpiAwarePx50 = 50, DpiAwarePx64 = 64;
    TFPoint CurrentPoint;

    void SetPixelByDpi();
    // Analyses the cell at CurrentPoint anew and writes its chart and workbook.
    void ExportBtnClick();
    // Shows the model's chart and takes its height.
    void ShowChart();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
};

TVerticalDistributionDlg& VerticalDistributionDlg();
// The chart's hooks into the window.
void InstallVerticalDistributionDlg();
void UninstallVerticalDistributionDlg();
