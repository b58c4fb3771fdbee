/*
 * Builds an elevation model for a rectangle of the map from a web service and saves it beside the
 * map file. Command checks the settings and the map, has GridFor lay out the grid, then sends one
 * request a row from north to south through PostHook. RequestUrl writes each request and
 * ReadSamples turns its answer into centimetre heights. The model is saved only after the last
 * row; a stop, a refusal or an exception before that drops all of it.
 */
#include "terrain/DemGoogleApi.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <vector>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "terrain/Dem.h"
#include "terrain/DemCreateContourLines.h"

// Kept as entered; Command passes it through CheckedEndpoint on each run before it is used.
QString ElevationApiEndpoint;

namespace {

// The key never leaves in the clear: an answer shown has it masked.
QString MaskedKeyWebDem(QString text, const QString& key)
{
    // Replacing an empty string would put the mask between all the characters of the text.
    if (!key.isEmpty())
        text.replace(key, QStringLiteral("********"));
    return text;
}

void HourGlassWebDem(bool on)
{
    if (Files::FilesHooks().HourGlass)
        Files::FilesHooks().HourGlass(on);
}

}  // namespace

namespace DemGoogleApi {

// Extents and step are in metres, the cell size in centimetres. Samples stays 0 when no grid can
// be made, which Command tests for. A northing extent of zero height is allowed and gives one row.
TWebDemGrid GridFor(int32_t eastingMin, int32_t eastingMax, int32_t northingMin, int32_t northingMax, int32_t step)
{
    TWebDemGrid g;
    if (step <= 0 || eastingMax <= eastingMin || northingMax < northingMin)
        return g;
    const int64_t width = int64_t(eastingMax) - eastingMin;
    int64_t n = width / step + 1;
    double s = step;
    // A row holds at most 510 samples, that is 509 intervals, so a wider extent gets a larger
    // step. A width of 10180 at step 10 would need 1019 samples; it gets 510 at step 20, and the
    // rows are then spaced 20 apart too.
    if (n > 510) {
        n = 510;
        s = double(width) / 509.0;
    }
    const int64_t cell = Calc::RoundEven(s * 100);
    // The header stores the cell size in 16 bits, so a step above 655.35 m is refused here instead
    // of being cut off by the later cast.
    if (cell < 1 || cell > std::numeric_limits<uint16_t>::max())
        return g;
    g.Samples = int32_t(n);
    g.Step = s;
    g.Columns = int32_t(Calc::RoundEven(double(width) / s)) + 1;
    g.Rows = int32_t(Calc::RoundEven(double(int64_t(northingMax) - northingMin) / s)) + 1;
    g.Cellsize100 = int32_t(cell);
    return g;
}

// Returns the address without trailing slashes, since RequestUrl appends a path that begins with
// one, or an empty string when it is refused. A query or fragment is refused because the appended
// path would become part of it.
QString CheckedEndpoint(const QString& endpoint)
{
    QString e = endpoint.trimmed();
    while (e.endsWith(QLatin1Char('/')))
        e.chop(1);
    const QUrl u(e, QUrl::StrictMode);
    if (!u.isValid() || u.scheme() != QLatin1String("https") || u.host().isEmpty() || !u.userInfo().isEmpty() ||
        u.hasQuery() || u.hasFragment())
        return QString();
    return e;
}

// The path runs from the first point to the second, with coordinates in fixed notation and never
// with an exponent. The key is percent-encoded so that a character such as & in it cannot end the
// parameter.
QString RequestUrl(const QString& endpoint, double lat1, double lon1, double lat2, double lon2, int32_t samples,
                   const QString& key)
{
    const auto f = [](double v) { return QString::number(v, 'f', 8); };
    return endpoint + QStringLiteral("/maps/api/elevation/json?path=") + f(lat1) + QLatin1Char(',') + f(lon1) +
           QLatin1Char('|') + f(lat2) + QLatin1Char(',') + f(lon2) + QStringLiteral("&samples=") +
           QString::number(samples) + QStringLiteral("&key=") + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

// Reads the answer line by line, not as a JSON tree: a height counts only where its line begins
// with the key text, spacing included. Writes at most columns values to row and returns how many,
// leaving the rest untouched.
int32_t ReadSamples(const QString& answer, uint32_t* row, int32_t columns)
{
    static const QString keyText = QStringLiteral("\"elevation\" :");
    int32_t col = 0;
    qsizetype from = 0;
    while (from <= answer.size() && col < columns) {
        qsizetype end = answer.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = answer.size();
        const QString line = answer.mid(from, end - from).trimmed();
        // At the last line end equals the size, so from passes it and the loop ends even without a
        // closing line break.
        from = end + 1;
        if (!line.startsWith(keyText))
            continue;
        QString number = line.mid(keyText.size());
        number.remove(QLatin1Char(','));
        bool ok = false;
        const double metres = number.trimmed().toDouble(&ok);
        // A service answer is outside input: nothing that is not a finite
        // height on Earth goes into the grid.
        if (!ok || !std::isfinite(metres) || std::abs(metres) > 100000)
            continue;
        // Heights are stored unsigned in centimetres: 12.34 becomes 1234, and anything below sea
        // level, such as -3.2, becomes 0.
        row[col++] = uint32_t(std::max<int64_t>(Calc::RoundEven(metres * 100), 0));
    }
    return col;
}

// True only when the model was saved. The checks run before the first request, so a missing key,
// address, file name or coordinate system costs no call to the service.
bool Command(int32_t eastingMin, int32_t eastingMax, int32_t northingMin, int32_t northingMax, int32_t step)
{
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->Dem || !kmd->ScaleCs)
        return false;
    const QString key = GoogleApiKey.trimmed();
    if (key.isEmpty()) {
        ErrorMessage(QStringLiteral("The Google API key is empty: enter it in the preferences."), QString(), 0);
        return false;
    }
    const QString endpoint = CheckedEndpoint(ElevationApiEndpoint);
    if (endpoint.isEmpty()) {
        if (ElevationApiEndpoint.trimmed().isEmpty())
            ErrorMessage(QStringLiteral("No web elevation service is set: enter its address, beginning with "
                                        "https://, in the preferences."),
                         QString(), 0);
        else
            ErrorMessage(QStringLiteral("The address of the web elevation service must begin with https:// and name "
                                        "a host:"),
                         ElevationApiEndpoint.trimmed(), 0);
        return false;
    }
    if (kmd->FileName.isEmpty()) {
        ErrorMessage(QStringLiteral("Save the map first: the elevation model is saved under its name."), QString(), 0);
        return false;
    }
    if (!kmd->ScaleCs->IsRealWorldAndGridDefined()) {
        ErrorMessage(s_NoRealWorldCoordinateAndOrCoordinateSystemError, QString(), 0);
        return false;
    }
    const TWebDemGrid g = GridFor(eastingMin, eastingMax, northingMin, northingMax, step);
    if (g.Samples == 0 || g.Rows > MaxRows) {
        ErrorMessage(QStringLiteral("The extent and the step do not make an elevation grid of the web service."),
                     QString(), 0);
        return false;
    }
    // From here on each path, the exceptions caught below included, must reach the call that turns
    // the hourglass off again.
    HourGlassWebDem(true);
    bool saved = false;
    try {
        TDem dem(kmd);
        dem.Header.SetMark();
        dem.Header.Version = DemFileVersion;
        dem.Header.EastingCount = g.Columns;
        dem.Header.NorthingCount = g.Rows;
        dem.Header.EastingMin100 = eastingMin * 100;
        dem.Header.EastingMax100 = eastingMax * 100;
        dem.Header.NorthingMin100 = northingMin * 100;
        dem.Header.NorthingMax100 = northingMax * 100;
        dem.Header.Scale = 100;
        dem.Header.Cellsize100 = uint16_t(g.Cellsize100);
        // Cells for which the service gives no sample keep this 0.
        dem.Heights.assign(size_t(g.Columns) * size_t(g.Rows), 0u);
        std::vector<uint32_t> row(size_t(g.Samples), 0u);
        // The lowest and highest height start from the first sample read, so cells left at 0 do
        // not pull the minimum down.
        bool first = true;
        bool stopped = false;
        TCooTransformation& coo = TheCooTransformation();
        const int32_t zone = kmd->ScaleCs->GridZone;
        for (int32_t r = 0; r < g.Rows && !stopped; ++r) {
            // Escape pressed while a request ran stops before the next one.
            if (DemContourHooks().PeekEscapeKey)
                DemContourHooks().PeekEscapeKey();
            if (UserAbort) {
                stopped = true;
                break;
            }
            // Row 0 lies on the northern edge. Each northing is worked out from the row number and
            // the rounded cell size of the header, so no error adds up from row to row.
            const double northing = (double(dem.Header.NorthingMax100) - double(r) * g.Cellsize100) / 100.0;
            double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0, h = 0;
            // Both ends of the row are converted, as a line of constant northing generally changes
            // latitude along its length. A failure leaves through the catch below, and no model is
            // saved.
            if (!coo.CalculateCooInverse(eastingMin, northing, 0, lat1, lon1, h, zone) ||
                !coo.CalculateCooInverse(eastingMax, northing, 0, lat2, lon2, h, zone))
                throw std::runtime_error("the grid position could not be converted to WGS84");
            const QString url = RequestUrl(endpoint, lat1, lon1, lat2, lon2, g.Samples, key);
            // Without a hook the answer is empty and is reported like a service that stayed
            // silent.
            const QString answer = PostHook ? PostHook(url) : QString();
            if (answer.isEmpty()) {
                ErrorMessage(QStringLiteral("The web elevation service did not answer (row %1 of %2). No elevation "
                                            "model was saved.")
                                 .arg(r + 1)
                                 .arg(g.Rows),
                             QString(), 0);
                stopped = true;
                break;
            }
            // A refusal comes back as ordinary text, so it has to be recognised before the answer
            // is read for heights.
            if (answer.contains(QLatin1String("INVALID_REQUEST")) || answer.contains(QLatin1String("error_message"))) {
                ErrorMessage(QStringLiteral("The web elevation service refused the request:"),
                             MaskedKeyWebDem(answer.left(2000), key), 0);
                stopped = true;
                break;
            }
            std::fill(row.begin(), row.end(), 0u);
            // The smaller count keeps the reader within the row buffer, which holds Samples
            // values, and within the grid's columns.
            const int32_t filled = ReadSamples(answer, row.data(), std::min(g.Samples, g.Columns));
            uint32_t* cells = dem.Heights.data() + size_t(r) * size_t(g.Columns);
            for (int32_t c = 0; c < filled && c < g.Columns; ++c) {
                const int32_t v = int32_t(std::min<uint32_t>(row[size_t(c)], uint32_t(std::numeric_limits<int32_t>::max())));
                cells[c] = uint32_t(v);
                if (first) {
                    dem.Header.HeightMin100 = dem.Header.HeightMax100 = v;
                    first = false;
                } else {
                    dem.Header.HeightMin100 = std::min(dem.Header.HeightMin100, v);
                    dem.Header.HeightMax100 = std::max(dem.Header.HeightMax100, v);
                }
            }
        }
        if (!stopped) {
            const QFileInfo map(kmd->FileName);
            // Only the last suffix of the map's name is dropped: area.v2.kmd gives area.v2.kmdDem
            // in the same folder.
            const QString file = map.path() + QLatin1Char('/') + map.completeBaseName() + QStringLiteral(".kmdDem");
            saved = kmd->Dem->SaveKmdDem(dem, true, file);
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("DemGoogleApi.Command: ") + MaskedKeyWebDem(ExceptionText(e), key));
        saved = false;
    }
    HourGlassWebDem(false);
    return saved;
}

}  // namespace DemGoogleApi
