// DemTilesAndWebDemDlgs.h — DEM > "Merge Raster Map Tiles..." (the PNG
// images of a folder, such as vegetation base maps, joined into square tiles)
// and DEM > "Create DEM from Web Elevation Service..." (a coarse model of an
// extent of the map's grid).
#pragma once
#include <cstdint>
#include <functional>
#include <QDialog>

class QLineEdit;
class QSpinBox;
struct TMergeRasterMapTilesSettings;

class TDemMergeRasterMapTilesDlg : public QDialog {
public:
    explicit TDemMergeRasterMapTilesDlg(QWidget* parent = nullptr);
    // Asks for the folders and the tile size, then merges; false when
    // cancelled or when no tile was made.
    static bool Command();

    QLineEdit* InputFolderE;
    QLineEdit* OutputFolderE;
    QSpinBox* TileSizeE;

    void done(int result) override;

private:
    void ChooseFolder(QLineEdit* edit, const QString& title);
};

class TDemWebElevationModelDlg : public QDialog {
public:
    explicit TDemWebElevationModelDlg(QWidget* parent = nullptr);
    // Asks for the extent (whole metres of the map's grid, the map's own
    // extent at first) and the cell size, then builds the model.
    static bool Command();

    QSpinBox* EastingMinE;
    QSpinBox* EastingMaxE;
    QSpinBox* NorthingMinE;
    QSpinBox* NorthingMaxE;
    QSpinBox* StepE;
};

// The work behind both dialogs; a test may stand in for it and must put
// nullptr back.
struct TDemTilesAndWebDemHooks {
    std::function<bool(const TMergeRasterMapTilesSettings&)> MergeRasterMapTiles;
    std::function<bool(int32_t eastingMin, int32_t eastingMax, int32_t northingMin, int32_t northingMax, int32_t step)>
        WebElevationModel;
};
TDemTilesAndWebDemHooks& DemTilesAndWebDemHooks();
