// GeneralizeBuildingsDlg.h — Topology > Generalize Buildings: the dialog of
// document/GeneralizeBuildings, its checks and its stored settings.
#pragma once

#include "document/GeneralizeBuildings.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;
class TRealUpDown;

class TGeneralizeBuildingsDlg : public TOForm {
public:
    explicit TGeneralizeBuildingsDlg(QWidget* parent = nullptr);

    QGroupBox* GeneralizationTypeGb;
    QRadioButton* GenTypeGeometrySimplificationRb;
    QRadioButton* GenTypeRectangleRb;
    QCheckBox* GeneralizeAngleDiffCb;
    QLineEdit* GeneralizeAngleDiffE;
    TIntUpDown* GeneralizeAngleDiffB;
    QCheckBox* GeneralizeToleranceCb;
    QLineEdit* GeneralizeToleranceE;
    TRealUpDown* GeneralizeToleranceB;
    QGroupBox* KeepVerticesGb;
    QCheckBox* CornerVerticesB;
    QCheckBox* DashVerticesB;
    QGroupBox* GenTypeRectangleGb;
    QRadioButton* ReplaceEachWithRectangleRb;
    QRadioButton* ReplaceAllWithOneRectangleRb;
    QRadioButton* ReplaceWithSeriesOfRectangleRb;
    QRadioButton* ReplaceWithCornerRectangleRb;
    QLabel* AreaFactorL;
    QLineEdit* AreaFactorE;
    TIntUpDown* AreaFactorB;
    QLabel* NumRectanglesL;
    QLineEdit* NumRectanglesE;
    TIntUpDown* NumRectanglesB;
    QToolButton* RectangleHintBtn;
    QToolButton* SimplificationHintBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    // Modal; on OK the chosen generalization, then the settings are stored.
    void Command();
    void LoadDataFromParameterStrings();
    void SaveDataToParameterStrings();
    GeneralizeBuildings::TSettings ControlsToSettings() const;
    void UpdateControls();
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TGeneralizeBuildingsDlg& GeneralizeBuildingsDlg();

namespace GeneralizeBuildingsDialog {
// The command, its query and the model's hooks (redraws, the report's opening).
void Install();
void Uninstall();
}
