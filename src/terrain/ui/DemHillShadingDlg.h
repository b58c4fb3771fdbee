// DemHillShadingDlg.h — DEM > "Create Hillshading...": method, resolution,
// light and output of the hill shading, its modeless preview, then the image.
#pragma once
#include <QDialog>

#include "terrain/DemCreateHillshading.h"
#include "forms/QtClassDeclarations.h"

class TDemHillShadingDlg : public QDialog {
public:
    TDemHillShadingDlg(TDemCreateHillShadingRecord& record, QWidget* parent = nullptr);
    static bool Command();

    QRadioButton *Method1Rb, *Method2Rb;
    QRadioButton *CellSizeRb, *ResolutionRb;
    QDoubleSpinBox* ResolutionE;
    QComboBox* InterpolationCb;
    QRadioButton *AzimuthRb, *MultiDirectionalRb;
    QSpinBox *AzimuthE, *DeclinationE, *ExaggerationE;
    QCheckBox* LoadAsBackgroundMapCb;
    QLineEdit* FilenameE;
    QProgressBar* ProgressPb;
    QPushButton* PreviewBtn;

    void HillShadingPreviewBtnClick();
    void done(int result) override;

private:
    void ShowRecord();
    void ReadRecord();
    void EnableControls();
    TDemCreateHillShadingRecord& Record;
};
