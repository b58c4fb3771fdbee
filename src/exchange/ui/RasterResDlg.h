// RasterResDlg.h — the raster-resolution dialog of the vector exports: why
// parts of the map will be rasterised, and at how many dots per inch.
#pragma once
#include "exchange/VectorExport.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TRasterResDlg : public TOForm {
public:
    explicit TRasterResDlg(QWidget* parent = nullptr);

    // Before a vector export of the current document: true when it may go
    // on (nothing to rasterise, a script runs, or the dialog closed with OK).
    static bool RasterCheck();
    // The reasons for the export format being chosen (recomputed each call).
    static VectorExport::TRasterReasons RasterModeExists();

    QLabel *RasterL, *RasterResL, *dpiL, *LayoutImageL;
    QListWidget* RasterB;
    QComboBox* DpiB;
    QPushButton *OKBtn, *CanclBtn;
    TFormLoader FormLoader1;
    VectorExport::TRasterReasons Reasons;

    // OK: an integer of 50..2540 in DpiB, stored in RasterDpi.
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

// Puts the dialog's checks into the export panel's hooks.
void InstallRasterResolutionCheck();
