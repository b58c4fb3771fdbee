// DemMergeDlg.h — DEM > "Merge...": two models of one cell size joined into
// one, saved and loaded.
#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class TDemMerge;

class TDemMergeDlg : public QDialog {
public:
    TDemMergeDlg(TDemMerge& merge, QWidget* parent = nullptr);
    // Shows the dialog and on OK merges; false when cancelled or failed.
    static bool Command();

    QLineEdit* Dem1E;
    QLineEdit* Dem2E;
    QCheckBox* LoadMergeDemB;

    void done(int result) override;

private:
    void ChooseFile(bool first);
    TDemMerge& Merge;
};
