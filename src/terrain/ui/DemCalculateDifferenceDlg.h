// DemCalculateDifferenceDlg.h — DEM > "Calculate Difference between 2 DEMs...":
// the upper and the lower model chosen, the difference saved and loaded.
#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class TDemDifference;

class TDemCalculateDifferenceDlg : public QDialog {
public:
    TDemCalculateDifferenceDlg(TDemDifference& difference, QWidget* parent = nullptr);
    // Shows the dialog and on OK computes the difference; false when cancelled
    // or when the calculation failed.
    static bool Command();

    QLineEdit* UpperDemE;
    QLineEdit* LowerDemE;
    QCheckBox* LoadDifferenceDemB;

    void done(int result) override;

private:
    void ChooseFile(bool upper);
    TDemDifference& Difference;
};
