// DemLasHeader.cpp — the rows of the LAS header and point-cloud displays.
#include "terrain/DemLasHeader.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>

#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "terrain/KmdLas.h"

namespace DemLasHeader {

namespace {

// The text ends at its first NUL: the rest is padding, not characters to show.
QString LasHeaderChars(const char* chars, int n) { return QString::fromLatin1(chars, int(qstrnlen(chars, uint(n)))); }

// Shows the low 32 bits of a 64-bit field: 4,294,967,301, which is 2^32 + 5, appears as 5.
QString LasLow32(uint64_t v) { return CardinalToThousandsStr(uint32_t(v & 0xFFFFFFFFu)); }

// Takes hundredths of a metre, the unit of the "100" fields of the point cloud's header: 45230
// stands for 452.3 m.
QString LasMetres(int32_t v100) { return FloatToNumberStr(v100 / 100.0, 2) + QStringLiteral(" m"); }

}

// Judges by the ending, in upper or lower case, and by the file being there; the content is not
// read, so a true result does not promise a readable header.
bool IsLasHeaderFile(const QString& fileName)
{
    const bool named = fileName.endsWith(QLatin1String(".las"), Qt::CaseInsensitive) ||
                       fileName.endsWith(QLatin1String(".laz"), Qt::CaseInsensitive) ||
                       fileName.endsWith(QLatin1String(".zlas"), Qt::CaseInsensitive);
    // The disk is asked only when the ending fits. isFile also refuses a folder that bears such a
    // name.
    return named && QFileInfo(fileName).isFile();
}

// Turns the header into pairs of name and text in display order, without touching the file. The
// minor version alone decides which rows follow zMin: none for 2, one for 3, five for 4.
TRows LasHeaderRows(const TLasHeader& h)
{
    TRows rows;
    const auto add = [&rows](const char* key, const QString& value) { rows.emplace_back(QString::fromLatin1(key), value); };
    add("FileSignature", LasHeaderChars(h.FileSignature, 4));
    add("FileSourceId", QString::number(h.FileSourceId));
    add("Global Encoding", QString::number(h.GlobalEncoding));
    // Shown as a signed number: values from 2^31 up appear negative, 4294967295 as -1.
    // OffsetToPointData below is treated alike.
    add("ProjectIdGuidData1", QString::number(int32_t(h.ProjectIdGuidData1)));
    add("ProjectIdGuidData2", QString::number(h.ProjectIdGuidData2));
    add("ProjectIdGuidData3", QString::number(h.ProjectIdGuidData3));
    add("ProjectIdGuidData4", LasHeaderChars(h.ProjectIdGuidData4, 8));
    add("VersionMajor/Minor", QString::number(h.VersionMajor) + QLatin1Char('.') + QString::number(h.VersionMinor));
    add("SystemIdentifier", LasHeaderChars(h.SystemIdentifier, 32));
    add("GeneratingSoftware", LasHeaderChars(h.GeneratingSoftware, 32));
    QString created = QString::number(h.FileCreationDayOfYear) + QLatin1Char('/') + QString::number(h.FileCreationYear);
    // Day 0 means no date was given, so the bare numbers stand alone. Days count from 1, hence the
    // - 1: day 32 of 2020 is 1 January plus 31 days, 1 February.
    if (h.FileCreationDayOfYear != 0) {
        const QDate date = QDate(h.FileCreationYear, 1, 1).addDays(h.FileCreationDayOfYear - 1);
        created += QStringLiteral("  (") + QLocale().toString(date, QLocale::ShortFormat) + QLatin1Char(')');
    }
    add("FileCreationDayOfYear/Year", created);
    add("HeaderSize", QString::number(h.HeaderSize));
    add("OffsetToPointData", QString::number(int32_t(h.OffsetToPointData)));
    add("NumberOfVariableLengthRecords", QString::number(h.NumberOfVariableLengthRecords));
    add("PointDataRecordFormat", QString::number(h.PointDataRecordFormat));
    add("PointDataRecordLength", QString::number(h.PointDataRecordLength));
    add("NumberOfPointRecords", CardinalToThousandsStr(h.NumberOfPointRecords));
    // Builds one text for the five returns, numbered from 1, such as "1: 120,  2: 30" and so on;
    // zero counts stay in, so each return keeps its place.
    QString byReturn;
    for (int k = 0; k < 5; ++k)
        byReturn += (k ? QStringLiteral(",  ") : QString()) + QString::number(k + 1) + QStringLiteral(": ") +
                    CardinalToThousandsStr(h.NumberOfPointsByReturn[k]);
    add("NumberOfPointsByReturn", byReturn);
    // The order of this table is the order of the rows, with each maximum ahead of its minimum.
    const std::pair<const char*, double> doubles[] = {
        {"xScaleFactor", h.xScaleFactor}, {"yScaleFactor", h.yScaleFactor}, {"zScaleFactor", h.zScaleFactor},
        {"xOffset", h.xOffset},           {"yOffset", h.yOffset},           {"zOffset", h.zOffset},
        {"xMax", h.xMax},                 {"xMin", h.xMin},                 {"yMax", h.yMax},
        {"yMin", h.yMin},                 {"zMax", h.zMax},                 {"zMin", h.zMin}};
    for (const auto& [key, value] : doubles)
        add(key, FloatToPointStr(value, 3));
    // The waveform field belongs to LAS 1.3 and later and the fields of the next block to 1.4, so
    // older headers get no rows for them.
    if (h.VersionMinor == 3 || h.VersionMinor == 4)
        add("StartOfWaveformDataRecord", LasLow32(h.StartOfWaveformDataRecord));
    if (h.VersionMinor == 4) {
        add("StartOfFirstEVLR", LasLow32(h.StartOfFirstEVLR));
        add("NumberOfEVLRs", CardinalToThousandsStr(h.NumberOfEVLRs));
        add("NumberOfPoint", LasLow32(h.NumberOfPoint));
        QStringList counts;
        // Zero counts are left out, so a place in the list does not tell the return: 120, 0, 30
        // gives "120; 30". The test looks at the same low 32 bits that LasLow32 prints, so no "0"
        // appears, and with all of them zero the row's text is empty.
        for (uint64_t c : h.NumberOfPoints)
            if (uint32_t(c & 0xFFFFFFFFu) != 0)
                counts << LasLow32(c);
        add("NumberOfPoints", counts.join(QStringLiteral("; ")));
    }
    return rows;
}

// Describes the loaded cloud from its own header, unlike LasHeaderRows, which shows a LAS file's
// header. The order of the list is the order of display.
TRows KmdLasInfoRows(const TKmdLas& las)
{
    const TKmdLasHeader& h = las.Header;
    // Name and size come from the path, and the size is asked from the disk at the time of the
    // call; QFileInfo gives 0 when the file is no longer there.
    const QFileInfo info(las.Filename);
    return {
        {s_FileName, info.fileName()},
        {s_FileSize, FloatToNumberStr(double(info.size()), 0) + QStringLiteral(" Bytes")},
        {s_Version, QString::number(h.VersionMajor) + QLatin1Char('.') + QString::number(h.VersionMinor)},
        {s_NumberOfPoints, CardinalToThousandsStr(h.NumberOfPoints)},
        {s_MinimumEasting, LasMetres(h.EastingMin100)},
        {s_MaximumEasting, LasMetres(h.EastingMax100)},
        {s_MinimumNorthing, LasMetres(h.NorthingMin100)},
        {s_MaximumNorthing, LasMetres(h.NorthingMax100)},
        {s_MinimumHeightValue, LasMetres(h.HeightMin100)},
        {s_MaximumHeightValue, LasMetres(h.HeightMax100)},
        {s_MaximumHeightAboveGround, LasMetres(h.HeightAboveGoundMax100)},
        {s_MaximumVegetationHeightAboveGround, LasMetres(h.HeightVegetationAboveGoundMax100)},
        {s_MinimumIntensity, QString::number(h.IntensityMin)},
        {s_MaximumIntensity, QString::number(h.IntensityMax)},
    };
}

// Reads the header of the given file and hands its rows to the hook. An unsuitable file or an
// unset hook ends it silently, while a std::exception from reading, building the rows or showing
// them becomes an error message and does not reach the caller.
void Command(const QString& fileName)
{
    try {
        // Both tests come before the read, so the file is not opened when nothing could show its
        // rows.
        if (!IsLasHeaderFile(fileName) || !ShowRowsHook)
            return;
        ShowRowsHook(QStringLiteral("LAS File Header"), LasHeaderRows(DemLasSys::GetLasHeader(fileName)));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemLasHeader.Command"), QString::fromUtf8(e.what()));
    }
}

}
