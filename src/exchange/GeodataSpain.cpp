/*
 * Fetches the map extent's features as GeoJSON and turns them into objects of the current
 * document. Command downloads the answer to a file, ReadFeatures checks and converts the whole of
 * it into TFeatureObject records, and only then does AppendObjects write to the document, so a
 * malformed answer adds nothing. Inside the reader a fault travels as a thrown TBadAnswer, which
 * ReadFeatures turns into false and a reason. The extent and the document's grid must be set
 * beforehand, because the request is built from both.
 */
#include "exchange/GeodataSpain.h"

#include <cmath>
#include <stdexcept>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFile.h"
#include "exchange/GeodataDownload.h"
#include "exchange/GeodataStages.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"

namespace GeodataSpain {

namespace {

// From and To are two single codes, not the ends of a range: only a code exactly equal to From is
// replaced.
struct TRule {
    int32_t From, To;
};

// In order, each rule on the result of the ones before it.
const TRule IsomRules[] = {
    {201100, 201001}, {201200, 201002}, {202100, 202001}, {301400, 301004}, {304200, 304000},
    {521100, 521001}, {502200, 502002}, {502990, 502001}, {502100, 502001}, {501100, 501001},
    {520400, 520004}, {513000, 513100}, {101900, 101009}, {102900, 102009}, {103900, 103009},
};
// The same incoming code can end elsewhere than in the table above: 521100 becomes 521000 here but
// 521001 there, and 502200 moves to 501030 instead of 502002.
const TRule SprintRules[] = {
    {201100, 201001}, {201200, 201002}, {202100, 202001}, {301400, 301004}, {304200, 304000},
    {521100, 521000}, {501100, 501001}, {502200, 501030}, {502100, 501031}, {502990, 501032},
    {503000, 501012}, {509000, 509100}, {512000, 515000}, {520400, 520001}, {523000, 513100},
    {513000, 513100}, {101900, 101009}, {102900, 102009}, {103900, 103009},
};
// Runs on the result of one of the tables above, so some From values are their targets: 301400
// becomes 301004 there and 301000 here.
const TRule MtbRules[] = {
    {301004, 301000}, {412000, 401000}, {503000, 815000}, {504000, 816000},
    {505000, 819000}, {506000, 822000}, {521001, 521000}, {513100, 513000},
};

// A code that no rule names comes back unchanged.
template <size_t N>
int32_t Apply(int32_t code, const TRule (&rules)[N])
{
    // There is no break after a hit, so a later rule may act on the new code; the order of a
    // table's rows is therefore part of its meaning.
    for (const TRule& r : rules)
        if (code == r.From)
            code = r.To;
    return code;
}

// A failure of the answer's shape; its text names what was wrong.
struct TBadAnswer : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Use one reader per answer: the coordinate count runs on across features, and the objects go
// straight into the caller's vector, which must outlive the reader. After a throw that vector
// holds the features read so far, and the caller has to clear it.
class TReader {
public:
    TReader(int32_t mapType, TIofSpecification spec, std::vector<TFeatureObject>& objects)
        : MapType(mapType), Spec(spec), Objects(objects) {}

    // Entries that are objects of another type are passed over, while a missing member, a bad code
    // or a bad coordinate throws and so refuses the whole answer.
    void Feature(const QJsonValue& v, qsizetype index)
    {
        if (!v.isObject())
            throw TBadAnswer("a feature is no object");
        const QJsonObject f = v.toObject();
        if (f.value(QLatin1String("type")).toString() != QLatin1String("Feature"))
            return;
        // toObject gives an empty object for a value of another type, so wrong properties or
        // geometry surface as a missing member in the next lookups.
        const QJsonObject properties = Member(f, "properties").toObject();
        const QJsonObject geometry = Member(f, "geometry").toObject();
        // The code is read before the geometry type is looked at, so an invalid code refuses the
        // answer even where the geometry would be skipped.
        const int32_t sym = Code(Member(properties, "isom_code"));
        const QJsonValue type = Member(geometry, "type");
        const QJsonValue c = Member(geometry, "coordinates");
        const QString t = type.toString();
        TFeatureObject o;
        o.Feature = index;
        o.Sym = sym;
        if (t == QLatin1String("Point")) {
            Add(o, otPoint, One({Pair(c)}));
        } else if (t == QLatin1String("LineString")) {
            Add(o, otLine, One(Ring(c)));
        } else if (t == QLatin1String("Polygon")) {
            Add(o, otArea, Rings(c));
        } else if (t == QLatin1String("MultiPoint")) {
            // Each part of a multi geometry becomes its own map object; Add takes its copy of o,
            // so all parts share the feature index and symbol.
            for (const QJsonValue& p : Array(c))
                Add(o, otPoint, One({Pair(p)}));
        } else if (t == QLatin1String("MultiLineString")) {
            for (const QJsonValue& l : Array(c))
                Add(o, otLine, One(Ring(l)));
        } else if (t == QLatin1String("MultiPolygon")) {
            for (const QJsonValue& p : Array(c))
                Add(o, otArea, Rings(p));
        } else {
            // An unknown geometry type costs only this feature. The value is wrapped in an array
            // because a JSON document needs an array or object as root; mid and chopped then strip
            // the brackets, so ["Circle"] is logged as "Circle", quotes included.
            SilentErrorLog(QStringLiteral("GeodataSpain.Command: Type ") +
                           QString::fromUtf8(QJsonDocument(QJsonArray{type}).toJson(QJsonDocument::Compact)).mid(1).chopped(1) +
                           QStringLiteral(" not found!"));
        }
    }

private:
    // An explicit null counts as missing, so a feature with a null geometry throws.
    static QJsonValue Member(const QJsonObject& o, const char* name)
    {
        const QJsonValue v = o.value(QLatin1String(name));
        if (v.isUndefined() || v.isNull())
            throw TBadAnswer(std::string("member missing: ") + name);
        return v;
    }
    static QJsonArray Array(const QJsonValue& v)
    {
        if (!v.isArray())
            throw TBadAnswer("coordinates are no array");
        return v.toArray();
    }
    int32_t Code(const QJsonValue& v) const
    {
        QString text;
        // Quote marks inside the string value itself are dropped before parsing.
        if (v.isString())
            text = v.toString().remove(QLatin1Char('"'));
        else if (v.isDouble() && std::isfinite(v.toDouble()))
            text = QString::number(v.toDouble(), 'f', 3);
        else
            throw TBadAnswer("symbol code of another type");
        // Both forms go through the same text parser; a JSON number is first written with three
        // decimals, so 201.1 is parsed as "201.100". Zero and negative results are refused.
        int32_t code = 0;
        if (!TryStrToSym(text, code) || code <= 0)
            throw TBadAnswer("invalid symbol code");
        return TranslateSymbol(code, MapType, Spec);
    }
    std::pair<double, double> Pair(const QJsonValue& v)
    {
        const QJsonArray a = Array(v);
        // Elements after the second, such as a height, are accepted and ignored.
        if (a.size() < 2 || !a[0].isDouble() || !a[1].isDouble() || !std::isfinite(a[0].toDouble()) ||
            !std::isfinite(a[1].toDouble()))
            throw TBadAnswer("a coordinate is no pair of numbers");
        // Counts over the whole answer, not per object; exactly MaxCoordinates pass and the next
        // one throws.
        if (++Coordinates > MaxCoordinates)
            throw TBadAnswer("too many coordinates");
        return {a[0].toDouble(), a[1].toDouble()};
    }
    std::vector<std::pair<double, double>> Ring(const QJsonValue& v)
    {
        const QJsonArray a = Array(v);
        // Checked before reserve, so an oversized list is refused without allocating room for it.
        if (a.size() > MaxObjectCoordinates)
            throw TBadAnswer("a coordinate list is too long");
        std::vector<std::pair<double, double>> ring;
        ring.reserve(size_t(a.size()));
        for (const QJsonValue& p : a)
            ring.push_back(Pair(p));
        return ring;
    }
    std::vector<std::vector<std::pair<double, double>>> Rings(const QJsonValue& v)
    {
        std::vector<std::vector<std::pair<double, double>>> rings;
        qsizetype total = 0;
        for (const QJsonValue& r : Array(v)) {
            rings.push_back(Ring(r));
            // All rings of an area end up in one map object, so their sum must keep the limit too:
            // with 4,000,000, two rings of 2,500,000 each pass Ring but are refused here.
            total += qsizetype(rings.back().size());
            if (total > MaxObjectCoordinates)
                throw TBadAnswer("an area is too large");
        }
        return rings;
    }
    // Points and lines get the same nested shape as areas, with a single ring, so AppendObjects
    // needs only one loop.
    static std::vector<std::vector<std::pair<double, double>>> One(std::vector<std::pair<double, double>> ring)
    {
        std::vector<std::vector<std::pair<double, double>>> rings;
        rings.push_back(std::move(ring));
        return rings;
    }
    void Add(TFeatureObject o, uint8_t otp, std::vector<std::vector<std::pair<double, double>>> rings)
    {
        o.Otp = otp;
        o.Rings = std::move(rings);
        Objects.push_back(std::move(o));
    }

    int32_t MapType;
    TIofSpecification Spec;
    std::vector<TFeatureObject>& Objects;
    qsizetype Coordinates = 0;
};

}  // namespace

// Every map type other than nmEsIssprom2019 takes the ISOM table. The tables must stay separate
// steps: with spISMTBOM2022 an ISOM 513000 first becomes 513100 and then 513000 again.
int32_t TranslateSymbol(int32_t code, int32_t mapType, TIofSpecification spec)
{
    code = mapType == GeodataProcessingData::nmEsIssprom2019 ? Apply(code, SprintRules) : Apply(code, IsomRules);
    if (spec == spISMTBOM2022)
        code = Apply(code, MtbRules);
    return code;
}

// The fallback applies both when the grid has no code and when the code found is not positive.
int32_t RequestSrid(int32_t gridZone)
{
    int32_t code = 0;
    return CooSys::GetGridEpsgCode(gridZone, code) && code > 0 ? code : 25830;
}

// The box is ordered west, south, east, north in whole metres, so the extent must already be
// computed and srid must name the grid those metres belong to.
QString RequestUrl(const GeodataProcessingData::TNewMapSettings& s, int32_t srid)
{
    const QString host = GeodataProcessingData::Servers().SpanishServer.trimmed();
    if (host.isEmpty())
        return QString();
    return host + QStringLiteral("/ZELK.ashx?srid=") + QString::number(srid) + QStringLiteral("&bbox=") +
           QStringLiteral("%1,%2,%3,%4").arg(s.EastingMin).arg(s.NorthingMin).arg(s.EastingMax).arg(s.NorthingMax);
}

QString TemplateFileName(int32_t mapType)
{
    return Platform::ProgramDataFolder() + (mapType == GeodataProcessingData::nmEsIssprom2019
                                                ? QStringLiteral("/Templates/ES-ISSprOM 2019.kmd")
                                                : QStringLiteral("/Templates/ES-ISOM 2017.kmd"));
}

bool ReadFeatures(const QByteArray& json, int32_t mapType, TIofSpecification spec, std::vector<TFeatureObject>& objects,
                  qsizetype& featureCount, QString& reason)
{
    // The outputs are reset first, so nothing of an earlier call survives a failure; reason is
    // written only when false is returned.
    objects.clear();
    featureCount = 0;
    try {
        if (json.size() > MaxAnswerBytes)
            throw TBadAnswer("the answer is too large");
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
        if (error.error != QJsonParseError::NoError)
            throw TBadAnswer("no JSON: " + error.errorString().toStdString());
        if (!doc.isObject() || doc.object().value(QLatin1String("type")).toString() != QLatin1String("FeatureCollection"))
            return true;
        const QJsonValue features = doc.object().value(QLatin1String("features"));
        if (!features.isArray())
            throw TBadAnswer("features are no array");
        const QJsonArray a = features.toArray();
        // Counts every entry, including those the reader skips, because it serves as the total of
        // the progress display.
        featureCount = a.size();
        TReader reader(mapType, spec, objects);
        for (qsizetype i = 0; i < a.size(); ++i)
            reader.Feature(a[i], i);
        return true;
    } catch (const std::exception& e) {
        // Drops the features read before the fault, so a failed call never hands out a partial
        // result.
        objects.clear();
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        objects.clear();
        reason = QStringLiteral("unreadable answer");
    }
    return false;
}

// Returns 0 without a document or scale. The result can be lower than the number of objects, since
// objects left without points and failed appends are not counted.
qsizetype AppendObjects(const std::vector<TFeatureObject>& objects, qsizetype featureCount)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->ScaleCs)
        return 0;
    const TRealWorldToMap toMap(*kmd->ScaleCs);
    qsizetype appended = 0, outside = 0, shown = -1;
    for (const TFeatureObject& o : objects) {
        // Progress is shown at every thousandth feature index. Several objects can carry the same
        // index, and shown keeps them from repeating the message; it starts at -1 so that index 0
        // is reported too.
        if (o.Feature % 1000 == 0 && o.Feature != shown) {
            shown = o.Feature;
            GeodataProcessingData::SetStatus(s_ImportData + QStringLiteral("..."),
                                             QStringLiteral("%1 / %2").arg(o.Feature).arg(featureCount));
        }
        LMain.Init(o.Sym, o.Otp, 0, 0);
        for (size_t r = 0; r < o.Rings.size(); ++r)
            for (size_t i = 0; i < o.Rings[r].size(); ++i) {
                TPoint p;
                if (!toMap.Map(o.Rings[r][i].first, o.Rings[r][i].second, p)) {
                    ++outside;
                    continue;
                }
                if (r > 0 && i == 0)
                    p.y |= HoleFlag;
                LMain.AddPoint(p);
            }
        if (LMain.nItem > 0 && kmd->AppendObject(vtNormal, 0, isNormal, true, true))
            ++appended;
    }
    // One log entry with the total, instead of one for each dropped coordinate.
    if (outside > 0)
        SilentErrorLog(QStringLiteral("GeodataSpain.Command.CoordinatesToLMainItem:\r\n") +
                       QStringLiteral("%1 coordinates outside the drawing area left out").arg(outside));
    return appended;
}

bool Command(GeodataProcessingData::TNewMapSettings& s)
{
    using namespace GeodataProcessingData;
    QString folder;
    QString url;
    try {
        // The Spanish templates come with the installation; without one the
        // objects keep their numbers and the run says which file is missing.
        if (QFileInfo(TemplateFileName(s.MapType)).isFile())
            s.ImportTemplateFileList << TemplateFileName(s.MapType);
        else
            Report(QStringLiteral("GeodataSpain.Command: template not found\r\n") + TemplateFileName(s.MapType));
        // The template is already listed at this point, so it stays in the settings even if this
        // step ends early or the download fails.
        if (!CurrentKmd || !CurrentKmd->ScaleCs)
            return false;
        // The answer's path is joined below without a separator, so the folder name has to end
        // with one.
        folder = GeodataDownload::NewPrivateFolder(QStringLiteral("_ImportWizard"));
        if (folder.isEmpty())
            return false;
        url = RequestUrl(s, RequestSrid(CurrentKmd->ScaleCs->GridZone));
        // The answer stays in the run's download folder; a step run alone keeps it in its scratch folder.
        const QString local = (s.DownloadDirectory.isEmpty() ? folder : s.DownloadDirectory) + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".geojson");
        SetStatus(s_DownloadData + QStringLiteral(" (geojson) ..."), QString());
        bool ok = false;
        // Without an address ok stays false, so the general failure report further down follows
        // this one.
        if (url.isEmpty())
            Report(QStringLiteral("GeodataSpain.Command: the setting Geodata\\SpanishGeodataServer is empty"));
        else
            ok = GeodataDownload::DownloadToFile(url, local);
        Stages::Pause();
        std::vector<TFeatureObject> objects;
        qsizetype features = 0;
        QString reason;
        if (ok) {
            QFile f(local);
            // The size is tested before readAll, so an oversized file is never loaded. If opening
            // or the size test fails, reason stays empty and the report carries only the address.
            ok = f.open(QIODevice::ReadOnly) && f.size() <= MaxAnswerBytes &&
                 ReadFeatures(f.readAll(), s.MapType, s.IofSpecification, objects, features, reason);
        }
        if (!ok) {
            const QString text = QStringLiteral("GeodataSpain.Command: Download failed!\r\n") + url;
            // Also the status line: the first line there, the address as its detail.
            Report(reason.isEmpty() ? text : text + QStringLiteral("\r\n") + reason);
        } else {
            AppendObjects(objects, features);
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("GeodataSpain.Command:\r\n") + ExceptionText(e));
    }
    // Reached after success, failure and exceptions alike; the early returns above leave before a
    // folder exists. Only the scratch folder goes, so an answer saved in DownloadDirectory
    // remains.
    GeodataDownload::RemoveFolder(folder);
    return false;
}

}  // namespace GeodataSpain
