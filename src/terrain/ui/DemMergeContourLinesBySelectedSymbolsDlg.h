// DemMergeContourLinesBySelectedSymbolsDlg.h — DEM > "Merge Contour Lines by
// Selected Symbols": the range and interval of the contour values, then the
// pieces of the symbols chosen in the symbol box joined height by height.
#pragma once
#include <QDialog>
#include <vector>

class QCheckBox;
class QLineEdit;
class TDemMergeContourLines;

class TDemMergeContourLinesBySelectedSymbolsDlg : public QDialog {
public:
    explicit TDemMergeContourLinesBySelectedSymbolsDlg(QWidget* parent = nullptr);

    // A map is open; from the menu its elevation model must be loaded too.
    static bool IsFunctionEnabled(bool calledAsCommand);
    static void Command();
    // The merge with the wait cursor.
    static void MergeContourLines(TDemMergeContourLines& merger);
    // The active symbol alone, else every symbol selected in the symbol box.
    static std::vector<int32_t> ChosenSymbols();

    QLineEdit* MinimalContourB;
    QLineEdit* MaximalContourB;
    QLineEdit* ContourIntervalB;
    QCheckBox* OptimizeThisFileAfterMergingCb;

    // The range of the loaded elevation model.
    void LoadData();
    void done(int result) override;
};
