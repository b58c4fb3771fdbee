// GeorefRasterDlg.h — asks where a georeferenced raster goes: new real-world
// coordinates for the map, the map's existing ones, or a transformation from
// the raster's own coordinate system. The placement itself is GeorefRaster's.
#pragma once
#include <cstdint>

#include "background/GeorefRaster.h"
#include "coords/ui/GeorefOffsetParts.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TGeorefRasterDlg : public TOForm {
public:
    explicit TGeorefRasterDlg(QWidget* parent = nullptr);

    // Shows the proposals; false on Cancel, else the choice and its texts.
    bool Ask(const GeorefRaster::TProposal& proposal, GeorefRaster::TAnswer& answer);

    QLabel* GeoInfoL;
    QGroupBox* SizeB;
    QLabel* EastingSizeL;
    QLabel* NorthingSizeL;
    QGroupBox* OffsetB;
    QRadioButton* NewOfsB;
    QLabel* EastingOffsetL;
    QLineEdit* EastingOffsetB;
    QLabel* NorthingOffsetL;
    QLineEdit* NorthingOffsetB;
    QLabel* AngleL;
    QLineEdit* AngleB;
    QLabel* DegreeL;
    QLabel* CcwImg;
    QLabel* MapScaleL;
    QLabel* ScaleL;
    QComboBox* MapScaleB;
    QRadioButton* ExistingOfsB;
    QLabel* ExistingOfsL;
    QRadioButton* TransformCb;
    QPushButton* ChooseCooSysBtn;
    QLabel* CooSysBackgrounbMapB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    int32_t GridZoneBackgroundMap = 0;

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void UpdateEnabled();
    void ChooseCooSysBtnClick();
    bool FormCloseQuery();
    void SetPixelByDpi();
    GeorefOffsetParts::TOffsetControls OffsetControls() const;

    GeorefRaster::TProposal Proposal;
};

// The one instance, made at first use.
TGeorefRasterDlg& GeorefRasterDlg();
// Lets the placement ask through this dialog.
void InstallGeorefRasterDlg();
