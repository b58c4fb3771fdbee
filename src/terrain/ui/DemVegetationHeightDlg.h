// DemVegetationHeightDlg.h — DEM > "Classify Vegetation Height...": grey
// ramp or height classes, the class table with its edits, class files and
// class bar, then the classified raster.
#pragma once
#include <QDialog>

#include "terrain/DemClassifyVegetationHeight.h"
#include "forms/QtClassDeclarations.h"

class TDemVegetationHeightDlg : public QDialog {
public:
    TDemVegetationHeightDlg(TDemClassifyVegetationHeightRecord& record, QWidget* parent = nullptr);
    static bool Command();

    QRadioButton *GrayScaleRb, *ColoredRb;
    QComboBox* GrayScaleTypeCb;
    QListWidget* VegetationClassesB;
    QLineEdit *ClassFromHeightE, *ClassToHeightE;
    QPushButton *FromColorPanel, *ToColorPanel;
    QPushButton *SplitClassBtn, *RemoveClassBtn, *ResetClassesBtn, *LoadClassesBtn, *SaveClassesBtn;
    QWidget* ClassBar;
    QCheckBox* LoadAsBackgroundMapCb;
    QLineEdit* FilenameE;
    QProgressBar* ProgressPb;

    // The list refreshed; with selectLast the last class is selected, else
    // the selection stays where it still exists.
    void UpdateVegetationClassesB(bool selectLast);
    void VegetationClassesBMouseUp();
    void PickClassColor(bool from);
    void LoadClassesBtnClick();
    void SaveClassesBtnClick();
    // The height shown at the class bar's top (cm).
    uint32_t ClassBarTop() const;
    void done(int result) override;

private:
    int Selected() const;
    void EnableControls();
    TDemClassifyVegetationHeightRecord& Record;
};
