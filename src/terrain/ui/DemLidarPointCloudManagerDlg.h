// DemLidarPointCloudManagerDlg.h — the point-cloud manager: filters of the
// point-cloud picture drawn over the current view, the vegetation base map's
// settings, the cross profile and their pictures, in a window that stays
// above the main window.
#pragma once
#include <functional>
#include <QImage>
#include <QWidget>

#include "forms/ZelkVcl.h"
#include "terrain/DemKmdLasPointCloud.h"
#include "forms/QtClassDeclarations.h"

class TKmdLas;

// A slider with a left and a right thumb over Min..Max; the hint shows while
// a thumb is dragged.
class TRangeSlider : public QWidget {
public:
    explicit TRangeSlider(QWidget* parent = nullptr);
    int Min = 0, Max = 250;
    int Left() const { return FLeft; }
    int Right() const { return FRight; }
    void SetPositions(int left, int right);
    std::function<QString()> OnGetTrackHint;
    std::function<void()> OnMouseUp;
    // The position under a widget x, the thumb nearest to it, and a drag to x.
    int PositionAt(int x) const;
    void DragTo(int x);
    QSize sizeHint() const override { return QSize(200, 22); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int XOf(int position) const;
    int FLeft = 0, FRight = 250;
    int Dragging = 0;   // 1 left, 2 right
};

// The threshold bar: shows the picture drawn into it.
class TThresholdBar : public QWidget {
public:
    using QWidget::QWidget;
    QImage Picture;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TDemLidarPointCloudManagerDlg : public TOForm {
public:
    explicit TDemLidarPointCloudManagerDlg(QWidget* parent = nullptr);

    static bool IsFunctionEnabled();
    void Command();
    void LoadDataFromParameterStrings();
    // False when a text does not parse (the fields before it keep their values).
    bool SaveDataInParameterStrings();
    void SetPixelByDpi();

    // The manager's filters as the drawing reads them; copies the class
    // marks into the point cloud's class table first.
    DemKmdLasPointCloud::TDrawSettings DrawSettings();
    // Draws the point-cloud picture of the current view (after a repaint).
    void DrawPointCloud();
    void DrawProfile();
    void SaveImage();

    // Handlers.
    void ClassificationLvItemChecked();
    void CheckUncheckAllBtnClick(QPushButton* sender);
    void LowVegeationBtnClick();
    void MediumVegetationBtnClick();
    QString CutOffOverGroundSliderGetTrackHint() const;
    void SettingsPageControlChange();
    void UndergrowthValueChange();
    void VegetationValueChange();
    void VegetationBaseMapCreateBtnClick();
    void VegetationBaseMapSaveImageBtnClick();
    void CloseBtnClick();
    void CreateStatisticsBtnClick();
    void ExportPointCloudBtnClick();
    void AnalyzeRasterBtnClick();

    // Read-out of the image pages (tag 0 point cloud, 1 raster map) and panning.
    void ImageMouseDown(int tag, Qt::MouseButtons buttons, QPoint at);
    void ImageMouseMove(int tag, Qt::MouseButtons buttons, QPoint at);
    void ImageMouseLeave(int tag);

    QTabWidget* SettingsPageControl;
    QWidget *FilteringTabSheet, *VegetationBaseMapSettingsTabSheet, *ProfileSettingsTabSheet, *StatisticsTabSheet;
    QGroupBox* ReturnRg;
    QButtonGroup* ReturnGroup;
    QGroupBox* ClassificationGb;
    QListWidget* ClassificationLv;
    QPushButton *LowVegeationBtn, *MediumVegetationBtn, *CheckAllBtn, *UncheckAllBtn;
    QGroupBox* CutOffOverGroundGb;
    TRangeSlider* CutOffOverGroundSlider;
    QGroupBox* DisplayOptionRg;
    QButtonGroup* DisplayOptionGroup;
    QPushButton* SaveImageBtn;
    QLabel *CellSizeL, *UndergrowthL, *VegetationL, *UndergrowthKernelL, *VegetationKernelL;
    QLabel *UndergrowthValuesL, *VegetationValuesL, *OverlapL;
    QLabel *UndergrowthValue1L, *UndergrowthValue2L, *VegetationValue1L, *VegetationValue2L, *VegetationValue3L;
    QComboBox* CellSizeCb;
    QLineEdit *UndergrowthRangeFromE, *UndergrowthRangeToE;
    QComboBox* UndergrowthNeighborhoodKernelCb;
    QLineEdit *UndergrowthValue1E, *UndergrowthValue2E;
    TThresholdBar* UndergrowthPb;
    QLineEdit *VegetationRangeFromE, *VegetationRangeToE;
    QComboBox* VegetationNeighborhoodKernelCb;
    QLineEdit *VegetationValue1E, *VegetationValue2E, *VegetationValue3E;
    TThresholdBar* VegetationPb;
    QLineEdit* OverlapPointsFromE;
    QCheckBox *UseFilterCb, *ShowAreaWithNoDataInRedColorCb;
    QPushButton *VegetationBaseMapCreateBtn, *VegetationBaseMapSaveImageBtn;
    QGroupBox* ProfileGb;
    TRangeSlider* ProfileSlider;
    QPushButton* ProfileShowBtn;
    QGroupBox* SamplesGb;
    QRadioButton *AllSamplesRb, *SelectedSamplesRb;
    QCheckBox* CreateExcelSheetForEachSampleCb;
    QPushButton* CreateStatisticsBtn;
    QGroupBox* PointCloudGb;
    QPushButton *ExportPointCloudBtn, *SaveAsLasBtn;
    QPushButton* AnalyzeRasterBtn;
    QTabWidget* ImagePageControl;
    QWidget *PointCloudImageTabSheet, *RasterMapTabSheet, *ProfileImageTabSheet;
    QScrollArea *PointCloudBox, *RasterMapBox;   // the scroll boxes
    QLabel *PointCloudImage, *RasterMapImage, *ProfileImage;
    QLabel *PointCloudStatusL, *RasterMapStatusL, *ProfileStatusL;
    QLabel *PointCloudCoordinateStatusL, *RasterMapCoordinateStatusL;
    QPushButton *CloseBtn, *HelpBtn;
    TFormLoader FormLoader1;

    int xStart = 0, yStart = 0;
    int DpiAwarePx1 = 1, DpiAwarePx2 = 2, DpiAwarePx3 = 3, DpiAwarePx5 = 5, DpiAwarePx6 = 6, DpiAwarePx7 = 7,
        DpiAwarePx10 = 10, DpiAwarePx28 = 28, DpiAwarePx30 = 30;
    // The view of the last point-cloud picture, for its world file.
    DemKmdLasPointCloud::TDrawView LastView;
    QImage PointCloudPicture;
    // The raster map, one pixel per cell, and the factor it is shown at to fill its box.
    QImage RasterMapPicture;
    double RasterMapZoom = 1;
    // Shows the raster map as large as its box holds it whole, never smaller than a pixel per cell.
    void ShowRasterMap(const QImage& image);
    void FitRasterMap();

protected:
    void FormShow() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFPoint ImagePointRealWorld(int tag, const TKmdLas& las, QPoint at) const;
    void ShowVerticalDistribution(int tag, const TKmdLas& las, QPoint at);
    void FormLoader1LoadStrings();
    void DrawThresholdBar(TThresholdBar* box, const QList<QLineEdit*>& edits, const QList<int>& colors);
    bool Loading = false;
};

TDemLidarPointCloudManagerDlg& DemLidarPointCloudManagerDlg();
// The menu routine, the manager's hooks in the point cloud and the paint slot.
void InstallDemLidarPointCloudManagerDlg();
void UninstallDemLidarPointCloudManagerDlg();
