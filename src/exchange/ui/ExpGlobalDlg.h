// ExpGlobalDlg.h — the Export panel in the right dock area: the format list,
// the option pages of the chosen format and the Export, Close, Cancel and Help
// buttons. Its rules are ExpGlobal's; the panel moves values between its
// controls and a TExpPanelValues.
#pragma once
#include <QString>

#include "exchange/ExpGlobal.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TExpGlobalDlg : public TOForm {
public:
    explicit TExpGlobalDlg(QWidget* parent = nullptr);

    TFormLoader FormLoader1;
    QDockWidget* ExportDockPanel = nullptr;
    QTimer* FormKeyEventTimer = nullptr;

    // Pages and their controls.
    QWidget *Panel1ExportFormat, *Panel2JpegQualtiy, *Panel3Resolution, *Panel4GeoReferenz, *Panel5AntiAliasing,
        *Panel6PartOfMap, *Panel7Scale, *Panel8Tiles, *Panel9Colors, *Panel10Dxf, *Panel11Gpx, *Panel12Kmz,
        *Panel13Kml, *Panel14ColorDepth, *Panel15Comperssion, *Panel16CompressFile, *Panel18Buttons;
    QComboBox* ExpFormatB;
    QLabel* JpegQualityL;
    QSpinBox* JpegQualityE;
    QRadioButton* ResolutionDpiRb;
    QComboBox* ResolutionDpiB;
    QLabel* DpiL;
    QRadioButton* PixelSizeRb;
    QLineEdit* PixelSizeB;
    QLabel* mL;
    QCheckBox* CreateWorldFileCb;
    QCheckBox *AntiAliasB, *ColorCorB;
    QCheckBox* PartOfMapB;
    QPushButton *PartOfMapSetupBtn, *PartOfMapEntireBtn, *PartOfMapViewBtn;
    QComboBox* PaperSizeCb;
    QLabel *MapScaleL, *MapScaleB, *ExpScaleL;
    QComboBox* ExpScaleB;
    QCheckBox* TilesB;
    QPushButton* TilesSetupBtn;
    QLabel* CmykSpotGrp;
    QRadioButton *CmykB, *SpotB;
    QCheckBox* CombineB;
    QListWidget* SpotColorsB;
    QCheckBox *AnsiToUnicodeB, *SelSymB, *DxfExpAddSymbolDescriptionCb, *DxfExportCurves;
    QComboBox* CrtGrp;
    QPushButton* CrtLoadBtn;
    QRadioButton *RealWorldB, *PaperCoorB;
    QRadioButton *GpxRoutesRb, *GpxTracksRb;
    QLineEdit *GpxAuthorB, *GpxDescriptionB, *GpxKeywordsB;
    QLineEdit* KmzNameE;
    QSpinBox* KmzOpacityE;
    QRadioButton *KmzNoTilesRb, *KmzGarminCustomMapsRb, *KmzTilesRb;
    QLineEdit *KmlNameE, *KmlScreenOverlayNameE, *KmlScreenOverlayIconUrlE, *KmlLootAtLontituteE, *KmlLookAtLatitudeE;
    QSpinBox *KmlLookAtRangeE, *KmlHeightE;
    QLineEdit *KmlPlacemarkDefaultNameE, *KmlDefaultIconForPointObjectsE;
    QLabel *ColorL, *ComprL;
    QComboBox *ColorDepthB, *CompressionB;
    QCheckBox* CompressZipB;
    QPushButton *ExportBtn, *CloseBtn, *CancelBtn, *HelpBtn;

    bool isCsKmzCommand = false;
    ExpGlobal::TExpRun Run;
    // The work mode before the panel showed.
    int32_t SavedWorkMode = 17;

    void Command(bool csKmzCommand);
    void ReloadData();
    bool UpdateExportFormats();
    void ChangeExportFormat();
    void ExpFormatBChange();
    void UpdateEnable();
    // Loads a cross-reference table for the DXF layer names.
    void CrtBtnClick();
    void UpdateColorItems();
    void UpdateTiffCompressionItems();
    void ShowPanel(QWidget* page, bool show);
    void UpdateView();
    bool Check(bool DoCheckHiddenSymbol, bool IsExportButton);
    void ExportBtnClick();
    void CloseBtnClick();
    void CancelBtnClick();
    void FormKeyEventTimerTimer();
    void ExportDockPanelShow();
    void ExportDockPanelClose();
    void PartOfMapBClick();
    void PartOfMapEntireBtnClick();
    void PartOfMapViewBtnClick();
    void PaperSizeCbChange();
    void ExpScaleBChange();
    void ResolutionDpiRbClick(QRadioButton* clicked);
    void CmykBClick();
    void SpotBClick();
    void ColorDepthBChange();
    void FormLoader1LoadStrings(TFormLoader* sender);

    // The controls' values and back.
    ExpGlobal::TExpPanelValues Values() const;
    // The KMZ tiles of the part-of-map window for Garmin custom maps; 0 when not valid.
    int32_t GetNumberOfGarminCustomMapsTiles() const;
    void SetValues(const ExpGlobal::TExpPanelValues& v);

protected:
    // A docked panel: Escape is polled by the timer, not taken as a key.
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void FormCreate();
    void SetPartOfMapWorkMode();
    void RestartTool(int32_t workMode);
    int32_t CurrentCode() const;
    std::vector<int32_t> FormatCodes;
    QVBoxLayout* Pages = nullptr;
};

// The panel, made with the main window and kept as long as the program.
TExpGlobalDlg* ExpGlobalDlgInstance();
// Makes the panel, docks it in the main window's right area and installs the
// File > Export command, the dispatcher's dialogs and the recent-export menu.
void InstallExportUi(QMainWindow* mainWindow);
void UninstallExportUi();

namespace ExpGlobalDlg {
bool IsPanelVisible();
// The view mode or the hidden map changed: the formats and pages follow.
void ViewStateChanged();
}
