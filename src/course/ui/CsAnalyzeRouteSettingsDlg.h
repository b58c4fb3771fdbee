// CsAnalyzeRouteSettingsDlg.h — the "Route Analyzer Settings" dialog: whether
// route analysis uses the elevation model and the runnability of the map's
// symbols, the base speed, and the runnability in percent of each symbol.
#pragma once
#include <QString>
#include <QStringList>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCs;
class TIntUpDown;
class TRealUpDown;

class TCsAnalyzeRouteSettingsDlg : public TOForm {
public:
    explicit TCsAnalyzeRouteSettingsDlg(QWidget* parent = nullptr);

    // Shows the dialog; on OK stores the settings and returns true.
    bool Command();

    void LoadDataFromParameterStrings();
    void SaveDataToParameterStrings();
    void LoadRunnabilityToGrid();
    void ResetRunnability();
    void UpdateDemStatus();
    void UpdateEnable();
    void UseElevationCbClick();
    void UseRunnabilityCbClick();
    void LoadDemBtnClick();
    // A click on a cell (ARow 1-based over the list, 0 the header).
    void RunnabilityLayersGridMouseUp(int ACol, int ARow);
    // False refuses the move: the cell being edited holds no valid value.
    bool RunnabilityLayersGridSelectCell(int ACol, int ARow);
    void ShowEdit();
    bool CheckEdit();
    void SaveEdit();
    void HideEdit();
    void SelectRow(int ARow);
    void SetPixelByDpi();

    QGroupBox* ElevationGb;
    QCheckBox* UseElevationCb;
    QPushButton* LoadDemBtn;
    QLabel* ClimbImpactCorrectionFactorL;
    QLineEdit* ClimbImpactCorrectionFactorE;
    TRealUpDown* ClimbImpactCorrectionFactorUpDown;
    QLabel* DecBySlopeAndDirCorrectionFactorL;
    QLineEdit *DecBySlopeAndDirCorrectionFactorE, *DecBySlopeAndDirExponentE, *DecBySlopeAndDirFactorE,
        *DecBySlopeAndDirAngleExponentE;
    TIntUpDown *DecBySlopeAndDirCorrectionFactorUpDown, *DecBySlopeAndDirExponentUpDown,
        *DecBySlopeAndDirFactorUpDown, *DecBySlopeAndDirAngleExponentUpDown;
    QWidget* TimeSpeedPanel;
    QLabel *BaseSpeedL, *BaseSpeedUnitsL, *BaseSpeedHintL;
    QLineEdit* BaseSpeedE;
    TIntUpDown* BaseSpeedUpDown;
    QWidget* Runnability;
    QGroupBox* RunnabilityGb;
    QCheckBox* UseRunnabilityCb;
    QTableWidget* RunnabilityLayersGrid;
    QWidget* RunEditPanel;
    QLineEdit* RunE;
    TIntUpDown* RunB;
    QPushButton* ResetRunnabilityBtn;
    QPushButton *OkBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1;

    int dpiAwarePx1 = 1, dpiAwarePx4 = 4, dpiAwarePx8 = 8;
    int actRow = 0;
    int actEditCol = -1;
    QStringList symbolSemanticIndexList;
    QString sLoadedDemFile;
    // From the showing's preparation until the dialog closes: cell moves
    // while the grid is filled are not edits.
    bool Showing = false;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    TCs* Project() const;
};

TCsAnalyzeRouteSettingsDlg& CsAnalyzeRouteSettingsDlg();

// The climb of a course by the elevation model and this dialog as the
// route analyzer's entries.
void InstallCsAnalyzeRouteSettingsDlg();
void UninstallCsAnalyzeRouteSettingsDlg();
