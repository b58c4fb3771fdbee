/*
 * Works out which grid squares the chosen extent touches and lists the addresses of their zips.
 * Command walks the extent in steps of 100 km for map data and 10 km for LiDAR, names each square
 * through GetBritishGridSquare and keeps those for which data is known to exist. The two parts
 * have separate error handling, so an exception in one does not keep the other from running.
 */
#include "exchange/GeodataUnitedKingdom.h"

#include <QStringList>

#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"

namespace GeodataUnitedKingdom {

namespace {

// Row by row from the south-west, 7 squares a row, 13 rows.
const char* const Squares[91] = {
    "SV", "SW", "SX", "SY", "SZ", "TV", "TW", "SQ", "SR", "SS", "ST", "SU", "TQ", "TR",
    "SL", "SM", "SN", "SO", "SP", "TL", "TM", "SF", "SG", "SH", "SJ", "SK", "TF", "TG",
    "SA", "SB", "SC", "SD", "SE", "TA", "TB", "NV", "NW", "NX", "NY", "NZ", "OV", "OW",
    "NQ", "NR", "NS", "NT", "NU", "OQ", "OR", "NL", "NM", "NN", "NO", "NP", "OL", "OM",
    "NF", "NG", "NH", "NJ", "NK", "OF", "OG", "NA", "NB", "NC", "ND", "NE", "OA", "OB",
    "HV", "HW", "HX", "HY", "HZ", "JV", "JW", "HQ", "HR", "HS", "HT", "HU", "JQ", "JR",
    "HL", "HM", "HN", "HO", "HP", "JL", "JM"};

// A subset of the grid's squares. A square left out here is skipped by Command without a message.
const QStringList& TopoSquares()
{
    static const QStringList list = QStringLiteral(
        "SV SW SX SY SZ TV SR SS ST SU TQ TR SM SN SO SP TL TM SH SJ SK TF TG SD SE TA NW NX NY NZ NR NS NT NU "
        "NL NM NN NO NF NG NH NJ NK NA NB NC ND HW HX HY HZ HT HU").split(QLatin1Char(' '));
    return list;
}

const QStringList& LidarSquares()
{
    static const QStringList list{"SH", "SJ", "SM", "SN", "SO", "SR", "SS"};
    return list;
}

QString Host(const QString& setting)
{
    return setting.trimmed();
}

}  // namespace

QString GetBritishGridSquare(int64_t easting, int64_t northing)
{
    // The limits match the table: the highest index allowed is 6 + 7 × 12 = 90, its last entry.
    if (easting < 0 || easting >= 700000 || northing < 0 || northing >= 1300000)
        return QString();
    // Easting 530000 and northing 180000 give 5 + 7 × 1 = 12, which is "TQ"; the tile digits of
    // the same point are "38".
    return QString::fromLatin1(Squares[easting / 100000 + 7 * (northing / 100000)]);
}

QString GetBritishGridTileDigits(int64_t easting, int64_t northing)
{
    // Only points inside the grid ask: the remainders are not negative there.
    return QString::number((easting % 100000) / 10000) + QString::number((northing % 100000) / 10000);
}

bool HasTopoData(const QString& square)
{
    return !square.isEmpty() && TopoSquares().contains(square);
}

bool HasLidarData(const QString& square)
{
    return !square.isEmpty() && LidarSquares().contains(square);
}

bool Command(GeodataProcessingData::TNewMapSettings& s)
{
    using GeodataProcessingData::Report;
    bool result = false;
    if (s.GB_ImportOsOpenMapLocalData) {
        try {
            const QString host = Host(GeodataProcessingData::Servers().GeodataServer);
            if (host.isEmpty())
                Report(QStringLiteral("GeodataUnitedKingdom.Command: the setting Geodata\\GeodataServer is empty"));
            // The square holding the maximum is included, even when the maximum lies exactly on
            // its lower edge: 600000 gives an end of 700000, so the square at 600000 is taken. The
            // sums are made in 64 bits and cannot overflow.
            const int64_t e1 = int64_t(s.EastingMax) / 100000 * 100000 + 100000;
            const int64_t n1 = int64_t(s.NorthingMax) / 100000 * 100000 + 100000;
            // An empty host ends the outer loop before its first pass, so no address without a
            // server gets into the list.
            for (int64_t e = int64_t(s.EastingMin) / 100000 * 100000; e < e1 && !host.isEmpty(); e += 100000)
                for (int64_t n = int64_t(s.NorthingMin) / 100000 * 100000; n < n1; n += 100000) {
                    const QString square = GetBritishGridSquare(e, n);
                    if (HasTopoData(square))
                        s.KmdZipFileList << host + QStringLiteral("/geodata/GB/OS_Open_Map_Local_") + square +
                                                QStringLiteral(".zip");
                }
            // True also after a missing server setting; only an exception or an unticked import
            // leaves it false.
            result = true;
        } catch (const std::exception& e) {
            SilentErrorLog(QStringLiteral("GeodataUnitedKingdom.Command.TopoData\r\n") + ExceptionText(e));
        }
    }
    if (s.CreateContoursFromDtm) {
        try {
            // Added before the server is checked, so the contour template is listed even if no
            // tile follows.
            s.ImportTemplateFileList << Platform::ProgramDataFolder() +
                                            QStringLiteral("/Templates/Template DEM Contour Lines.kmd");
            const QString host = Host(GeodataProcessingData::Servers().LidarTileServer);
            if (host.isEmpty())
                Report(QStringLiteral("GeodataUnitedKingdom.Command: the setting Geodata\\LidarTileServer is empty"));
            const int64_t e1 = int64_t(s.EastingMax) / 10000 * 10000 + 10000;
            const int64_t n1 = int64_t(s.NorthingMax) / 10000 * 10000 + 10000;
            for (int64_t e = int64_t(s.EastingMin) / 10000 * 10000; e < e1 && !host.isEmpty(); e += 10000)
                for (int64_t n = int64_t(s.NorthingMin) / 10000 * 10000; n < n1; n += 10000) {
                    const QString square = GetBritishGridSquare(e, n);
                    // This test also drops points outside the grid, whose square is empty, before
                    // GetBritishGridTileDigits is asked; that function needs coordinates that are
                    // not negative.
                    if (!HasLidarData(square))
                        continue;
                    // Easting 340000 and northing 210000 lead to "2m_res_SO41". Each tile adds one
                    // terrain and one surface zip, so entries added here pair up in order.
                    const QString base =
                        host + QStringLiteral("/lidar/2m_res_") + square + GetBritishGridTileDigits(e, n);
                    s.DtmZipFileList << base + QStringLiteral("_dtm.zip");
                    s.DsmZipFileList << base + QStringLiteral("_dsm.zip");
                }
        } catch (const std::exception& e) {
            SilentErrorLog(QStringLiteral("GeodataUnitedKingdom.Command.Dtm\r\n") + ExceptionText(e));
        }
    }
    return result;
}

}  // namespace GeodataUnitedKingdom
