// DemHypsometricMapDlg.h — DEM > "Create Hypsometric Map...": the colour
// ramp, band interval and output of the hypsometric map, then the map.
#pragma once
#include <array>
#include <QDialog>

#include "terrain/DemCreateHypsometricMap.h"
#include "forms/QtClassDeclarations.h"

class TDemHypsometricMapDlg : public QDialog {
public:
    TDemHypsometricMapDlg(TDemCreateHypsometricMapRecord& record, QWidget* parent = nullptr);
    // With the document's model: the dialog, and on OK the map; false when
    // cancelled or without a model.
    static bool Command();

    std::array<QRadioButton*, 8> ColorRampRb{};
    QSpinBox* GrayScaleIntervalE;
    QCheckBox* UseWhiteColorCb;
    QCheckBox* LoadAsBackgroundMapCb;
    QLineEdit* FilenameE;
    QProgressBar* ProgressPb;

    void done(int result) override;

private:
    void ShowRecord();
    void ReadRecord();
    TDemCreateHypsometricMapRecord& Record;
};
