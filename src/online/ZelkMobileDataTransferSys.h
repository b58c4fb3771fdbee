// ZelkMobileDataTransferSys.h — the map export for the sketch app: the map as
// PNG tiles and an overview, each chosen background map as JPEG images, and a
// copy of the map file with the placement list of those images.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"
#include "online/ZelkMobileDataTransferAPI.h"

class TKmd;

class TZelkAppExport {
public:
    // Shows its own messages; false when the export must not start.
    static bool CheckSettings(const TZelkAppExportSettings& settings);
    static bool CheckOriExtent(const TZelkAppExportSettings& settings, bool allowPart);

    // Writes the transfer set into settings.TmpProjectExportPath; the list
    // receives every file of it, map.kmd first. The document is restored
    // afterwards, also when an exception escapes (which then goes on).
    void DoExport(TZelkAppExportSettings& settings, QStringList& ExportedFilesList);

    // 2500 pixels at dpi, in map units.
    static int32_t TileSizeInMapUnits(double dpi);
    // Grows rect until both pixel sides divide by 10 (x2 right, y1 down).
    static void AdaptExportExtent(LRect& rect, double dpi);
    static QString RotateBackgroundMapParString(const QString& s, double angle);
    static void ReplaceLowResParStringWithOriginalRes(QString& s, int32_t w, int32_t h);
    static QString PixelSizeText(int64_t w, int64_t h);

    // The tile edge in pixels; tests make it smaller to stay fast.
    static inline int32_t TileEdge = 2500;
    // Images with more pixels are written as tiles; tests lower it.
    static inline int64_t TilingThreshold = 100000000;
    // Tests keep the world files that the cleanup would remove.
    static inline bool KeepWorldFilesForTest = false;

private:
    TZelkAppExportSettings* Settings = nullptr;
    QStringList* Files = nullptr;
    TKmd* Kmd = nullptr;
    QStringList PrivateExportList;

    void ExportTiles(LRect& rect, bool isMap, double dpi, const QString& fileName);
    void ExportPngFile(const LRect& rect, double dpi, const QString& path);
    void ExportJpegFile(const LRect& rect, double dpi, const QString& path);
    double MetresPerPixel(double dpi) const;
    void ExportKmdBackgroundMap(const LRect& R, const QString& record, const QString& userRecord, int32_t dim);
    void ExportRasterBackgroundMap(const LRect& R, QString record, const QString& userRecord, int32_t dim);
    void Cleanup();
};
