// DemWizardDlg.h — the elevation wizard: input files, their analysis and the
// products to make, one page per product's settings, and the summary whose
// set-up makes everything in one run. The DEM menu's product commands open it
// on their own page and go from there straight to the summary.
#pragma once
#include <memory>
#include <QDialog>
#include <QStringList>
#include "forms/QtClassDeclarations.h"

class TDemImportParameter;

class TDemWizardDlg : public QDialog {
public:
    explicit TDemWizardDlg(QWidget* parent = nullptr);
    ~TDemWizardDlg() override;

    // Runs the wizard modally from page panel (0 import, 3 to 7 a product)
    // with files already in the terrain list; nothing without an open map.
    static void Command(const QStringList& files, int panel);

    // ---- state of the run
    std::unique_ptr<TDemImportParameter> DemImportPar;
    int CurrentPanel = 0;
    int MaxPanel = 0;
    bool goToLastPanel = false;
    int GridType = 0;
    bool isImportCommand = false;
    // Every path added in this run, removed ones included.
    QStringList DtmPaths, DsmPaths;
    // While the products are made, Cancel, Escape and closing the window
    // ask the running step to stop (UserAbort) instead of closing.
    bool Running = false;
    void reject() override;

    void AddDemFiles(const QStringList& files);
    void AddDsmFiles(const QStringList& files);
    void ShowPage(bool forward);
    void UpdateEnable();
    void ResetLabels();
    bool IsDsmInputAllowed() const;
    bool CheckPage(int page, bool preview);
    // Fills a page from the parameter set; the first time it is reached.
    void SetupPage(int page);
    void NextBtnClick();
    void BackBtnClick();
    // The interval text of a stored level (cm) and its exact first value.
    static QString IntervalText(uint32_t level, double original);
    // The file name the wizard's LAS viewer button runs; empty: none set.
    static QString& LasViewerProgram();

    // ---- buttons
    QPushButton *HelpBtn, *BackBtn, *NextBtn, *CancelBtn;
    QStackedWidget* Pages;
    // ---- page 0
    QListWidget *DtmImportFilesLb, *DsmImportFilesLb;
    QPushButton *AddBtn, *RemoveBtn, *DsmImportFilesAddBtn, *DsmImportFilesRemoveBtn, *LasInfoBtn, *LasViewBtn;
    QLabel *CooSysDemFilesE, *CooSysMapE;
    QPushButton* ChooseCooSysBtn;
    QCheckBox *ConvertHeightValuesFromFeetToMetersCb, *ConvertHeightValuesFromMmToMetersCb,
        *ShiftElevationsBelowSeaLevelCb;
    QRadioButton *ExtentAllPointsRb, *ExtentAllPointsWithinThisExtentRb;
    QLineEdit *ExtentMinimumEastingE, *ExtentMinimumNorthingE, *ExtentMaximumEastingE, *ExtentMaximumNorthingE;
    // ---- page 1
    QLabel *MinimumEastingB, *MaximumEastingB, *MinimumNorthingB, *MaximumNorthingB, *PointsB, *RowsB, *ColumnsB,
        *MinimalHeightValueB, *MaximalHeightValueB, *CellSizeGridL, *FilenameB;
    QLineEdit* CellSizeRawB;
    QRadioButton *DataTypeGridRb, *DataTypeRawRb;
    QCheckBox *CreateContourLinesCb, *CreateHypsometricMapCb, *CreateHillshadingCb, *CreateSlopeGradientCb,
        *ClassifyVegetationHeightCb, *ExtractFeaturesCb, *CreateVegetationBaseMapCb, *CreateRawDataPointsMapCb;
    QPushButton* BrowseFileBtn;
    // ---- page 2
    QCheckBox *LasCreateDtmCb, *LasCreateDsmCb, *LasDsmCreateIntensityMapCb, *LasDsmCreateClassificationMapCb;
    QListWidget *LasDtmClassificationClb, *LasDsmClassificationClb;
    QComboBox *LasDtmReturnRg, *LasDsmReturnRg;
    QPushButton *LasChooseDtmBtn, *LasChooseDsmBtn;
    // ---- page 3
    QCheckBox *CreateNotSmoothedContoursCb, *ContourInterval2Cb, *ContourInterval3Cb, *CreateSmoothedContoursUsingTpiCb,
        *TpiContourInterval1Cb, *TpiContourInterval2Cb, *TpiContourInterval3Cb, *UseDiffSymbolsForDepressionsCb,
        *ConvertTpiContoursToBezierCb;
    QComboBox *ContourInterval1Cob, *ContourInterval2Cob, *ContourInterval3Cob, *TpiContourInterval1Cob,
        *TpiContourInterval2Cob, *TpiContourInterval3Cob;
    // Not smoothed 1-3, their depressions 1-3, smoothed 1-3, theirs 1-3.
    QComboBox* ContourSymbolCb[12];
    QLabel* ContourSymbolL[12];
    QLineEdit *MinimalContourB, *MaximalContourB;
    QLabel* TotalNumberOfContourValuesB;
    QPushButton* LoadSymbolsFromTemplateBtn;
    // ---- page 4
    QButtonGroup* HypsometricColorRampRg;
    QLineEdit* GrayScaleIntervalE;
    QCheckBox *HypsometricMapUseWhiteColorCb, *LoadHypsometricMapAsBackgroundMapCb;
    // ---- page 5
    QRadioButton *Hillshading1Rb, *Hillshading2Rb, *DemCellSizeRb, *InterpolationRb, *HillShadingAzimuthRb,
        *HillShadingMultiDirectionalRb;
    QLineEdit *ResolutionE, *AzimuthB, *DeclinationB;
    QComboBox *InterpolationModeCb, *ExaggerationCb;
    QCheckBox* LoadHillShadingMapAsBackgroundMapCb;
    QPushButton* HillShadingPreviewBtn;
    // ---- page 6
    QRadioButton *SlopeContinuousRb, *SlopeBlackWhiteRb;
    QLineEdit *ContinuousB, *BlackWhiteB, *CliffMinAreaE, *CliffMinLengthE;
    QCheckBox *LoadSlopeGradientMapAsBackgroundMapCb, *ExtractCliffFeaturesCb;
    // ---- page 7
    QRadioButton *VegetationClassifyHeightColoredB, *VegetationClassifyHeightGrayscaleB;
    QComboBox* VegetationGrayscaleRampB;
    QListWidget* VegetationClassesB;
    QLineEdit *VegetationClassFromHeightB, *VegetationClassToHeightB;
    QPushButton *VegetationSplitClassBtn, *VegetationRemoveClassBtn, *VegetationResetClassesToDefaultBtn,
        *VegetationFromColorPanel, *VegetationToColorPanel, *VegetationLoadClassesBtn, *VegetationSaveClassesBtn;
    QCheckBox* LoadVegetationHeightMapAsBackgroundMapCb;
    // ---- page 8
    QCheckBox *ExtractLandformFeaturesCb, *ExtractVegetationFeaturesCb;
    QComboBox *KnollSymbolCb, *SmallDeprSymbolCb, *TreeSymbolCb;
    QLineEdit *SmallRisingMinHeightB, *SmallDepressionMinDepthB, *TreeMinHeightB;
    // ---- page 9
    QLabel* SummaryL[10];
    QProgressBar* SummaryPb[10];

protected:
    void done(int result) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildPage0();
    void BuildPage1();
    void BuildPage2();
    void BuildPage3();
    void BuildPage4();
    void BuildPage5();
    void BuildPage6();
    void BuildPage7();
    void BuildPage8();
    void BuildPage9();
    void FormShow();
    void InitImportExtent();
    void LoadDataFromParameterStrings();
    void ReloadContourSymbolsGroup();
    void LoadSymbolsFromTemplateBtnClick();
    void ContourIntervalOnChange();
    void ShowVegetationClasses(int select);
    void LasChooseDtmBtnClick();
    void LasChooseDsmBtnClick();
    void HillShadingPreviewBtnClick();
    void RemoveSelected(QListWidget* list);
    bool OutputName(QString& name, const QString& product, const QString& extension, const QString& filter);
    double DtmCellSize() const;
    int HelpContext() const;
};

// The one wizard, made on first use and kept for the program's life.
TDemWizardDlg& DemWizardDlg();
void DeleteDemWizardDlg();
// Registers "TDemWizardDlg.Command" and the listener of the product run.
void InstallDemWizardDlg();
void UninstallDemWizardDlg();
