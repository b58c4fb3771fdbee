// DemProfileDlg.h — the elevation profile of the selected line, non-modal and
// on top: the picture, its figures, the settings and the PNG export.
#pragma once
#include <QDialog>
#include <QImage>

#include "terrain/DemProfile.h"
#include "forms/QtClassDeclarations.h"

class TDemProfileDlg : public QDialog {
public:
    explicit TDemProfileDlg(QWidget* parent = nullptr);
    // Shows the dialog (made once) without blocking.
    static void Command();
    void FormShow();
    void LoadDataFromParameterStrings();
    void SaveDataToParameterStrings();
    // Computes and draws the profile of ProfileObjectIndex; true when drawn.
    bool CalculateProfile();
    void UpdateBtnClick();
    void ChangeSettingsClick();
    // Writes the picture as PNG; the file name from the dialog unless given.
    bool ExportPng(const QString& fileName = QString());

    int32_t ProfileObjectIndex = -1;
    QImage Picture;
    DemProfile::TFigures Figures;
    std::vector<DemProfile::TSample> Samples;

    QScrollArea* Scroll;
    QLabel* ProfileImage;
    QRadioButton* AutoScaleRb;
    QRadioButton* ScaleRb;
    QComboBox* ScaleCb;
    QCheckBox* ShowGridCb;
    QComboBox* ElevationFactorB;
    QComboBox* ElevationResolutionB;
    QComboBox* LengthResolutionB;
    QPushButton* UpdateBtn;
    QPushButton* ExportPngBtn;
    QPushButton* HelpBtn;
    QPushButton* CloseBtn;

private:
    int Px(int px96) const;
    void Draw(const DemProfile::TScales& scales, int32_t scale, double factor);
    bool Loading = false;
};

// The dialog while it exists (tests and the menu); null before the first opening.
TDemProfileDlg* ExistingDemProfileDlg();
void InstallDemProfileDlg();
void UninstallDemProfileDlg();
