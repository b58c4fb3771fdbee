// ImpShapeDlg.h — the Shapefile import's dialog: placement, coordinate
// system of the files, smoothing, layer fields and import extent.
#pragma once
#include "exchange/ImpShape.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TImpShapeDlg : public TOForm {
public:
    explicit TImpShapeDlg(QWidget* parent = nullptr);

    // Shows the first file's facts; false on Cancel, else the settings filled.
    bool Execute(const ImpShape::TPrepared& prepared, ImpShape::TSettings& settings);

    QLabel* EastingSizeB;
    QLabel* NorthingSizeB;
    QRadioButton* NewOfsB;
    QRadioButton* ExistingOfsB;
    QLabel* ExistingOfsL;
    QLineEdit* EastingOffsetE;
    QLineEdit* NorthingOffsetE;
    QLineEdit* AngleB;
    QComboBox* MapScaleB;
    QLabel* CoordinateSystemShapeFileE;
    QLabel* CoordinateSystemShapeMapE;
    QPushButton* ChooseCooSysBtn;
    QCheckBox* SmoothB;
    QDoubleSpinBox* SmoothDouglasPeuckerE;
    QComboBox* LayerFieldsCb;
    QCheckBox* LayerFieldB2;
    QComboBox* LayerFieldsCb2;
    QRadioButton* ImportExtentAllObjectsRb;
    QRadioButton* ImportExtentOnlyObjectWithinThisExtentRb;
    QLineEdit* ExtentMinimumEastingE;
    QLineEdit* ExtentMaximumEastingE;
    QLineEdit* ExtentMinimumNorthingE;
    QLineEdit* ExtentMaximumNorthingE;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    void done(int result) override;

private:
    void UpdateEnableClick();
    void ShowCoordinateSystems();
    bool FormCloseQuery();
    QList<QWidget*> OffsetWidgets, ExtentWidgets;
    QLabel* EastingOffsetL;
    QLabel* NorthingOffsetL;
    QLabel* AngleL;
    QLabel* MapScaleL;
    int32_t ShapeCoordinateSystem = 1000;
    TFormLoader FormLoader1;
};

TImpShapeDlg& ImpShapeDlg();
// The import's dialog, File > Import, the Shapefile drop and the layer
// conversion of the Map menu.
void InstallImportUi();
void UninstallImportUi();
