// ExtractFeaturesFromRasterDlg.h — the "Extract Features (TEST)" window: colour
// or gray subsets of the first visible raster background map with their
// preview, colours picked in the map (work mode 48), thinning, line and area
// tracing of the subset, and the point features and channels of the
// document's elevation model.
#pragma once
#include <cstdint>
#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/DpiSys.h"
#include "forms/QtClassDeclarations.h"

class TKmd;
class TRaster;
class TRealUpDown;
class TToolSelector;
struct TPoint;

class TExtractFeaturesFromRasterDlg : public TOForm {
public:
    explicit TExtractFeaturesFromRasterDlg(QWidget* parent = nullptr);
    ~TExtractFeaturesFromRasterDlg() override;

    // Opens the window on the first visible raster background map, or on the
    // elevation model when there is none.
    void Command();
    void CloseBtnClick();
    void ExtractFeaturesBtnClick();
    void UpdateEnable();
    void ThinningBtnClick();
    void GetTmpArrayFromBackgroundMap(bool isGray);
    void PickColorBtnClick();
    // The picked pixel at map point P fills the fields and sets or widens the ranges.
    void UpdateRgb(const TPoint& P, bool isShift);
    // name: "ExtractPointFeatureFromDemBtn", "ExtractPointFeatureFromDiffDemBtn" or "ExtractChannelsFromDemBtn".
    void ExtractFeaturesFromDemBtnClick(const QString& name);
    void LoadDataFromParameterStrings();
    void SaveDataToParameterStrings() {}

    // The background map the window works on; -1 none.
    int BackgroundMapIndex = -1;
    // 1 while the pick tool waits for a click.
    int PickColorMode = 0;
    // The raster of that background map while the window holds a load of it.
    TRaster* Raster = nullptr;
    // The preview file of the last subset.
    QString PreviewFile;

    QLineEdit *RedValMinE, *RedValMaxE, *GreenValMinE, *GreenValMaxE, *BlueValMinE, *BlueValMaxE;
    QLineEdit *GrayValMinE, *GrayValMaxE;
    QLineEdit *RedValE, *GreenValE, *BlueValE;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *GrayL;
    QWidget *PickColorValPb, *PickColorValMinPb, *PickColorValMaxPb;
    QToolButton* PickColorBtn;
    QPushButton *RgbSubsetBtn, *GraySubsetBtn, *ThinningBtn, *ExtractFeaturesBtn;
    QScrollArea* ScrollBox1;
    QLabel* Image1;
    QGroupBox* FeatureTypeGb;
    QRadioButton *ExtractLineFeaturesRb, *ExtractAreaFeaturesRb;
    TToolSelector *ExtractLineSymbolSelector, *ExtractAreaSymbolSelector;
    TVirtualImageList VirtualLineSymbolIconList, VirtualAreaSymbolIconList;
    TImageCollection LineSymbolIconCollection, AreaSymbolIconCollection;
    QLabel *LineSymbolNameL, *AreaSymbolNameL;
    QCheckBox* FilterByAreaCb;
    QLineEdit* FilterAreaE;
    QLabel* m2L;
    QCheckBox* SmoothBorderCb;
    QLabel* SmoothToleranceL;
    QLineEdit* SmoothToleranceE;
    TRealUpDown* SmoothToleranceB;
    QLabel* mmL;
    QCheckBox *FillPixelGapsCb, *RemoveIsolatedPixelsCb;
    QLineEdit *DemLowPassFilterRadiusE, *TpiRadiusE, *FeatureMinHeightE, *FeatureRadiusE, *ChannelDepthE;
    QPushButton *ExtractPointFeatureFromDemBtn, *ExtractPointFeatureFromDiffDemBtn, *ExtractChannelsFromDemBtn;
    QPushButton *CloseBtn, *HelpBtn;
    TFormLoader FormLoader1{this};

protected:
    void FormShow() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The record of the chosen background map; empty when there is none.
    QString Record() const;
    // Loads the chosen background map once and keeps its raster; false without one.
    bool EnsureRasterLoaded();
    void ReleaseRaster();
    void PaintSwatch(QWidget* box);
    void ShowPreview();
    // The symbol of a selector's chosen item; -1 when none.
    static int32_t SelectedSymbol(const TToolSelector* selector);
    QString LoadedRecord;
    TKmd* LoadedKmd = nullptr;   // the document the load was made in
    TKmd* Document = nullptr;    // the document Command chose the background map in
};

TExtractFeaturesFromRasterDlg& ExtractFeaturesFromRasterDlg();
bool ExtractFeaturesFromRasterDlgExists();
// The menu routine and tool 35 (work mode 48).
void InstallExtractFeaturesFromRasterDlg();
void UninstallExtractFeaturesFromRasterDlg();

// Work mode 48: the colour pick of the window.
void ExtractFeaturesFromRasterInit();
void ExtractFeaturesFromRasterInitPickColor();
void ExtractFeaturesFromRasterLDown();
void ExtractFeaturesFromRasterClose();
