// DemKmdLasPointCloud.h — the loaded point cloud drawn as a picture of the
// work window (one pixel per pixel of the drawing surface) by class,
// intensity, height over ground or vegetation density, and that picture
// saved as a placed PNG.
#pragma once
#include <array>
#include <cstdint>
#include <QImage>
#include <QString>

#include "coords/Scale.h"
#include "terrain/KmdLas.h"

class TScaleAndCooSystem;

namespace DemKmdLasPointCloud {

enum TDisplayMode { ModeClassification = 0, ModeIntensity = 1, ModeHeightOverGround = 2, ModeVegetationDensity = 3 };

// What the manager's filters say.
struct TDrawSettings {
    int Return = 3;   // 0 first, 1 intermediate, 2 last, 3 all returns
    int Mode = ModeClassification;
    bool Checked[19] = {true, true, true, true, true, true, true, true, true, true,
                        true, true, true, true, true, true, true, true, true};
    // The height window in centimetres above ground; open: no height filter.
    int32_t LowCm = 0, HighCm = 2500;
    bool WindowOpen = true;
};

// The drawing surface: its size, the view's conversion of map points to
// its pixels, metres per pixel, and the map's coordinate system (which
// finds the index cells in view).
struct TDrawView {
    int32_t Width = 0, Height = 0;
    TScreenTransform Transform;
    double PixelSize = 1;
    const TScaleAndCooSystem* Cs = nullptr;
};

// How the points are found: the index cells in view (and the points in no
// cell), or every point of the cloud; Auto scans the whole cloud when most
// of it is in view. All give the same picture.
enum class TVisit { Auto, Indexed, FullScan };

struct TDrawResult {
    QImage Image;        // RGB888, Width x Height
    uint64_t Drawn = 0;  // points that passed the filters onto the picture
};

TDrawResult Draw(const TKmdLas& las, const TDrawSettings& settings, const TDrawView& view,
                 TVisit visit = TVisit::Auto);

// Metres on the ground per pixel at a horizontal zoom (pixels per map unit).
double PixelSizeOfZoom(double zoomX, double mapScale);
// Pixels of one density block: Round(2 / p), 1 when that is less than 2.
int32_t BlockSize(double pixelSize);
// "1,234 points rendered in 56ms  |  Pixel size: 0.50 m".
QString StatusText(uint64_t drawn, int64_t ms, double pixelSize);

// The world file's six lines for pixel size a, the map's real-world angle in
// degrees and the real-world position (x0, y0) of the top-left pixel's corner.
std::array<double, 6> WorldFileValues(double a, double angleDegrees, double x0, double y0);
// "<document's default name>_<display option>.png".
QString DefaultFileName(const QString& documentDefaultName, const QString& displayOption);
// Writes the picture as PNG with its ".pgw"; with interactive, adds it to the
// recently exported files and, after a short wait, as a background map.
// False after the report "DemLasPointCloud.SaveImage: Cannot create png file!".
bool SaveImage(const QImage& image, const QString& fileName, const std::array<double, 6>& world, bool interactive);

inline constexpr const char* CannotCreatePng = "DemLasPointCloud.SaveImage: Cannot create png file!";

}
