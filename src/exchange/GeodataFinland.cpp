/*
 * Turns the extent of a new map into lists of point-cloud lines and shape zip addresses. Command
 * walks the extent in 3000 m tiles if contours from lidar are wanted, then in 12000 m tiles for
 * shapes. TileStarts yields south-west corners and GetMapSheetName names them; the sheet name is
 * looked up in the index, the half sheet name goes to ShapeZipUrl. Both walks use the origin that
 * GetMapSheetName divides from, so corners fall on sheet lines.
 */
#include "exchange/GeodataFinland.h"

#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"

namespace GeodataFinland {

namespace {

constexpr int32_t OriginEasting = -460000;
constexpr int32_t OriginNorthing = 5610000;
constexpr int32_t LasTile = 3000;
constexpr int32_t ShapeTile = 12000;

// Division rounding towards minus infinity: tile lines also west of the origin.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    // Plain division truncates: -1 / 3000 gives 0, while the floor is -1.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// First value origin + k * step that is not below v.
int64_t FirstNotBelow(int64_t v, int64_t origin, int64_t step)
{
    // The floor of the reversed distance rounds up: v = 1, origin 0 and step 3000 give 3000.
    return origin - FloorDiv(origin - v, step) * step;
}

QChar Digit(bool east, bool north)
{
    return QLatin1Char(char('1' + (east ? 2 : 0) + (north ? 1 : 0)));
}

}  // namespace

// Expects a point not west or south of the origin, as / and % truncate towards zero. Easting
// 385000, northing 6675000 gives e = 845000, n = 1065000: row 88 is letter L, the column is 4 and
// the quarters are 1, 3, 3, so the half sheet is L4133L and the sheet L4133B4.
void GetMapSheetName(int32_t easting, int32_t northing, QString& sheet, QString& halfSheet)
{
    const int64_t e = int64_t(easting) - OriginEasting;
    const int64_t n = int64_t(northing) - OriginNorthing;
    int64_t row = n / 12000;
    if (row >= 112)
        row += 8;   // the letter O is not used
    QString name = QChar(QLatin1Char('A').unicode() + char16_t(row / 8));
    name += QString::number(e / 192000);
    const int64_t x = e % 192000, y = n % 96000;
    for (int64_t level : {1, 2, 4}) {
        const int64_t w = 192000 / level, h = 96000 / level;
        name += Digit(x % w >= w / 2, y % h >= h / 2);
    }
    halfSheet = name + (x % 24000 >= 12000 ? QLatin1Char('R') : QLatin1Char('L'));
    const int64_t sx = e % 24000, sy = n % 12000;
    const char pair = sx < 6000 ? 'A' : sx < 12000 ? 'C' : sx < 18000 ? 'E' : 'G';
    sheet = name + QLatin1Char(char(pair + (sy >= 6000 ? 1 : 0))) + Digit(sx % 6000 >= 3000, sy % 6000 >= 3000);
}

std::vector<int32_t> TileStarts(int32_t minimum, int32_t maximum, int32_t origin, int32_t step)
{
    std::vector<int32_t> starts;
    const int64_t first = FirstNotBelow(int64_t(minimum) - step, origin, step);
    // With origin 0, step 3000, minimum 3000 and maximum 7000 the starts are 0, 3000 and 6000.
    // std::max leaves one start when the maximum lies below the minimum.
    const int64_t last = std::max(first, FirstNotBelow(int64_t(maximum) - step, first, step));
    for (int64_t v = first; v <= last; v += step)
        starts.push_back(int32_t(v));
    return starts;
}

QString ShapeZipUrl(const QString& halfSheet)
{
    const QString host = GeodataProcessingData::Servers().FinnishServer.trimmed();
    if (host.isEmpty())
        return QString();
    return host + QStringLiteral("/files/maastotietokanta/kaikki/etrs89/shp/") + halfSheet.left(2) +
           QLatin1Char('/') + halfSheet.left(3) + QLatin1Char('/') + halfSheet + QStringLiteral(".shp.zip");
}

QString LasIndexFileName()
{
    return Platform::ProgramDataFolder() + QStringLiteral("/System/Geodata/FI/LasIndex.zip");
}

bool Command(GeodataProcessingData::TNewMapSettings& s)
{
    try {
        s.DatabaseFieldname = QStringLiteral("LUOKKA");
        s.LasIndexList = GeodataProcessingData::GetIndexFile(LasIndexFileName()).split(QLatin1Char('\n'));
        // Splitting an empty text still gives one empty line; without this, isEmpty below would
        // miss the absent index.
        if (s.LasIndexList.size() == 1 && s.LasIndexList.first().trimmed().isEmpty())
            s.LasIndexList.clear();
        if (s.CreateContoursFromLidar) {
            s.ImportTemplateFileList << Platform::ProgramDataFolder() +
                                            QStringLiteral("/Templates/Template DEM Contour Lines.kmd");
            if (s.LasIndexList.isEmpty())
                GeodataProcessingData::Report(
                    QStringLiteral("GeodataFinland.Command: no point-cloud index, no point clouds\r\n") +
                    LasIndexFileName());
            const std::vector<int32_t> ns = TileStarts(s.NorthingMin, s.NorthingMax, OriginNorthing, LasTile);
            for (int32_t e : TileStarts(s.EastingMin, s.EastingMax, OriginEasting, LasTile))
                for (int32_t n : ns) {
                    QString sheet, half;
                    GetMapSheetName(e, n, sheet, half);
                    const QString tail = QLatin1Char('/') + sheet + QStringLiteral(".laz");
                    // Searching backwards lets the last line for a sheet win; a sheet without a
                    // line is left out.
                    for (qsizetype i = s.LasIndexList.size() - 1; i >= 0; --i) {
                        const QString line = s.LasIndexList[i].trimmed();
                        if (line.endsWith(tail)) {
                            s.LasFileList << line;
                            break;
                        }
                    }
                }
        }
        const std::vector<int32_t> ns = TileStarts(s.NorthingMin, s.NorthingMax, OriginNorthing, ShapeTile);
        for (int32_t e : TileStarts(s.EastingMin, s.EastingMax, OriginEasting, ShapeTile))
            for (int32_t n : ns) {
                QString sheet, half;
                GetMapSheetName(e, n, sheet, half);
                const QString url = ShapeZipUrl(half);
                if (url.isEmpty()) {
                    GeodataProcessingData::Report(
                        QStringLiteral("GeodataFinland.Command: the setting Geodata\\FinnishGeodataServer is empty"));
                    // The host is the same for each sheet, so the first empty address ends the
                    // walk; point clouds already found stay listed.
                    return true;
                }
                s.ShapeZipFileList << url;
            }
        return true;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("GeodataFinland.Command\r\n") + ExceptionText(e));
    }
    return false;
}

}  // namespace GeodataFinland
