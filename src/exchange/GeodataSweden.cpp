/*
 * Prepares a run on files the user already has: Command extends lists in the settings, and
 * GetOsmQueryFromData turns the joint extent of the files into a map position. Both log a standard
 * exception silently and return their usual value, so such a failure leaves the caller running.
 */
#include "exchange/GeodataSweden.h"

#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "exchange/GeoPackageSys.h"
#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"
#include "terrain/DemLasSys.h"

namespace GeodataSweden {

bool Command(GeodataProcessingData::TNewMapSettings& s)
{
    if (!s.CreateContoursFromLidar)
        return false;
    try {
        s.ImportTemplateFileList << Platform::ProgramDataFolder() + QStringLiteral("/Templates/Template DEM Contour Lines.kmd");
        // These symbols are hidden only when a point cloud is listed. Entries are appended, so
        // what the lists already hold stays.
        if (!s.LasFileList.isEmpty())
            for (int32_t sym : {401000, 403000, 406000})
                s.SymbolHideList.push_back(sym);
        for (int32_t sym : {101000, 102000, 103000})
            s.SymbolToDeleteTopodata.push_back(sym);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("GeodataSweden.Command\r\n") + ExceptionText(e));
    }
    return false;
}

QString GetOsmQueryFromData(int lasCount, const QStringList& lasNames, int gpkgCount, const QStringList& gpkgNames)
{
    QString result = QStringLiteral("#map=5/62.573/16.589");
    try {
        // An all-zero rectangle stands for no extent. It must stay out of the union, or it would
        // drag the centre towards the origin.
        const auto empty = [](const LRect& r) { return r.x1 == 0 && r.y1 == 0 && r.x2 == 0 && r.y2 == 0; };
        const LRect las = DemLasSys::GetExtentOfLasFiles(lasNames.mid(0, std::max(0, lasCount)));
        const LRect gpkg = GeoPackageSys::GetExtentOfGpkgFiles(gpkgNames.mid(0, std::max(0, gpkgCount)));
        LRect r{};
        // For example, eastings 500000 to 510000 and 505000 to 520000 join to 500000 to 520000,
        // with the centre at 510000.
        if (!empty(las) && !empty(gpkg))
            r = LRect{std::min(las.x1, gpkg.x1), std::min(las.y1, gpkg.y1), std::max(las.x2, gpkg.x2),
                      std::max(las.y2, gpkg.y2)};
        else
            r = empty(las) ? gpkg : las;
        // Without an open document and its coordinate system the centre cannot become latitude and
        // longitude, so the wide view at zoom 5 stays.
        if (empty(r) || !CurrentKmd || !CurrentKmd->ScaleCs)
            return result;
        TCooTransformation t;
        double lat = 0, lon = 0, h = 0;
        if (!t.CalculateCooInverse((r.x1 + r.x2) / 2.0, (r.y1 + r.y2) / 2.0, 0, lat, lon, h, CurrentKmd->ScaleCs->GridZone))
            return result;
        result = QStringLiteral("#map=11/") + QString::number(lat, 'g', QLocale::FloatingPointShortest) +
                 QLatin1Char('/') + QString::number(lon, 'g', QLocale::FloatingPointShortest);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("GeodataSweden.GetOsmQueryFromData\r\n") + ExceptionText(e));
    }
    return result;
}

}  // namespace GeodataSweden
