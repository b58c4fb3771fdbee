// ImportOsmRead.cpp — the elements of an OpenStreetMap file into the import's
// records, with the tag rules and the split of road-tagged elements. The file
// is outside input: read as a stream, without a DTD, depth and attribute
// sizes bounded.
#include "exchange/ImportOsm.h"

#include <cmath>
#include <QIODevice>
#include <QSet>
#include <QXmlStreamReader>

namespace ImportOsm {

namespace {

// The set holds lower-case keys only, so a lookup has to lower its own key first. A key with a
// blank goes in under both spellings: "man made" gives "man made" and "man_made".
QSet<QString> OsmLowerSet(const QStringList& keys) {
    QSet<QString> s;
    for (const QString& k : keys) {
        s.insert(k.toLower());
        // The list writes "man made" with a blank; the tag is "man_made".
        if (k.contains(QLatin1Char(' ')))
            s.insert(QString(k).replace(QLatin1Char(' '), QLatin1Char('_')).toLower());
    }
    return s;
}

// The keys that make Store split a record. Tag passes only layer keys to Store, so a key added
// here takes effect only if OsmImportLayerKeys lists it too.
bool OsmIsRoadKey(const QString& key) {
    return key == QLatin1String("highway") || key == QLatin1String("cycleway") || key == QLatin1String("railway")
           || key == QLatin1String("route");
}

// The kind of record opened last. A "tag" element does not say what it belongs to, so Tag uses
// this to pick the list; None holds until the first node, way or relation.
enum class TOsmKind { None, Node, Way, Relation };

// Thrown for a value that is there but is no number; ends the reading.
struct TOsmBadValue {
    QString Message;
};

// Reads the document in one forward pass and builds no tree. A record enters its list when its
// start tag is met, and the child elements that follow are written to the last record of that
// list, so document order matters throughout.
class TOsmReader {
public:
    TOsmReader(QIODevice& device, TOsmData& data, const std::function<void(qint64)>& progress)
        : Device(device), Xml(&device), Data(data), Progress(progress) {}

    TReadResult Run() {
        // Entities could only come from a DTD, which is refused; the cap is a second guard.
        Xml.setEntityExpansionLimit(1024);
        int depth = 0;
        try {
            // atEnd() also turns true after a parse error, so malformed input ends the loop; the
            // hasError() test below then tells it apart from a normal end.
            while (!Xml.atEnd()) {
                switch (Xml.readNext()) {
                case QXmlStreamReader::DTD:
                    return Fail(QStringLiteral("document type definitions are not accepted"));
                case QXmlStreamReader::EntityReference:
                    return Fail(QStringLiteral("undeclared entity"));
                case QXmlStreamReader::StartElement:
                    // The root element counts as depth 1, so 64 nested levels pass and the 65th
                    // stops the reading.
                    if (++depth > OsmMaxDepth)
                        return Fail(QStringLiteral("elements nested more than %1 deep").arg(OsmMaxDepth));
                    // Checked before the element is analysed, so an oversized value never reaches
                    // the records or the string pool.
                    for (const QXmlStreamAttribute& a : Xml.attributes())
                        if (a.value().size() > OsmMaxAttributeLength || a.name().size() > OsmMaxAttributeLength)
                            return Fail(QStringLiteral("attribute longer than %1 characters").arg(OsmMaxAttributeLength));
                    AnalizeOsmNode();
                    // Elements counts only when a progress function was given; the first report
                    // comes at the 16384th start tag. The position is the device's, which can run
                    // ahead of the element at hand because the reader buffers.
                    if (Progress && ++Elements % 16384 == 0)
                        Progress(Device.pos());
                    break;
                case QXmlStreamReader::EndElement:
                    --depth;
                    break;
                default:
                    break;
                }
            }
        } catch (const TOsmBadValue& bad) {
            return Fail(bad.Message);
        }
        // A file cut off in the middle ends up here as well, so it is reported as failed although
        // its earlier records stay in Data.
        if (Xml.hasError())
            return Fail(Xml.errorString());
        return TReadResult{};
    }

private:
    TReadResult Fail(const QString& message) {
        TReadResult r;
        r.Ok = false;
        r.Line = Xml.lineNumber();
        r.Message = message;
        return r;
    }

    // An absent attribute and an empty one both come back as an empty view, so callers cannot tell
    // them apart.
    QStringView Attr(const char* name) const { return Xml.attributes().value(QLatin1String(name)); }

    // "." or "," as decimal point; absent gives false, present and wrong throws.
    bool Real(const char* name, double& v) const {
        const QStringView t = Attr(name).trimmed();
        if (t.isEmpty())
            return false;
        bool ok = false;
        v = t.contains(u',') ? t.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) : t.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            throw TOsmBadValue{QStringLiteral("\"%1\" is no number: %2").arg(QLatin1String(name), t.left(40))};
        return true;
    }
    int64_t Id(const char* name) const {
        const QStringView t = Attr(name).trimmed();
        // A missing id or ref becomes 0 and reading goes on; text that is no whole number, or one
        // beyond 64 bits, throws.
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const int64_t v = t.toLongLong(&ok);
        if (!ok)
            throw TOsmBadValue{QStringLiteral("\"%1\" is no id: %2").arg(QLatin1String(name), t.left(40))};
        return v;
    }

    void Extent(double minlat, double minlon, double maxlat, double maxlon) {
        Data.Extents.push_back(TOsmExtent{minlat, minlon, maxlat, maxlon});
    }

    void AnalizeOsmNode() {
        const QStringView name = Xml.name();
        if (name == u"node") {
            TOsmNode n;
            n.id = Id("id");
            double lat = 0, lon = 0;
            // Both calls run before either result is used, so a malformed lon stops the reading
            // even when lat is absent.
            const bool hasLat = Real("lat", lat), hasLon = Real("lon", lon);
            // A node without a position (a deleted one in some extracts) is never placed.
            n.lat = hasLat && hasLon ? lat : NAN;
            n.lon = hasLat && hasLon ? lon : NAN;
            Data.Nodes.push_back(std::move(n));
            Kind = TOsmKind::Node;
            ++Data.RecordCount;
        } else if (name == u"way") {
            TOsmWay w;
            w.id = Id("id");
            Data.Ways.push_back(std::move(w));
            Kind = TOsmKind::Way;
            ++Data.RecordCount;
        } else if (name == u"relation") {
            TOsmRelation r;
            r.id = Id("id");
            Data.Relations.push_back(std::move(r));
            Kind = TOsmKind::Relation;
            ++Data.RecordCount;
        } else if (name == u"nd") {
            // An "nd" met before the first way has no record to join and is passed over.
            if (!Data.Ways.empty())
                Data.Ways.back().NodeRefList.push_back(Id("ref"));
        } else if (name == u"member") {
            if (Data.Relations.empty())
                return;
            TOsmMember m;
            m.memberType = Attr("type") == u"way" ? mtWay : mtNode;
            m.ref = Id("ref");
            const QStringView role = Attr("role");
            // Any role other than these two, an empty one included, becomes rtNone, which the
            // multipolygon pass treats as outer.
            m.roleType = role == u"outer" ? rtOuter : role == u"inner" ? rtInner : rtNone;
            Data.Relations.back().MemberList.push_back(m);
        } else if (name == u"tag") {
            Tag(Intern(Attr("k")), Intern(Attr("v")));
        } else if (name == u"bounds") {
            // Real leaves its target alone when the attribute is absent, so a missing side stays
            // 0.
            double v[4] = {0, 0, 0, 0};
            Real("minlat", v[0]);
            Real("minlon", v[1]);
            Real("maxlat", v[2]);
            Real("maxlon", v[3]);
            Extent(v[0], v[1], v[2], v[3]);
        } else if (name == u"bound") {
            // The comma separates the values here, so a decimal comma is not possible as it is in
            // Real. Missing trailing values stay 0 and a fifth is ignored.
            const QList<QStringView> p = Attr("box").split(u',');
            double v[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4 && k < p.size(); ++k) {
                bool ok = false;
                v[k] = p[k].trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(v[k]))
                    throw TOsmBadValue{QStringLiteral("\"box\" is no extent")};
            }
            Extent(v[0], v[1], v[2], v[3]);
        }
    }

    // Stores a tag of a layer key; a second road key starts a record of its
    // own, so one way tagged highway and route becomes two objects.
    template <class T, class Split>
    void Store(std::vector<T>& list, const QString& k, const QString& v, Split split) {
        T& e = list.back();
        // Only the first stored tag of the newest record is compared. With highway, railway and
        // route in turn, each later key finds a road key in front, which gives three records with
        // one tag each.
        if (!e.OsmTagList.empty() && OsmIsRoadKey(e.OsmTagList.front().key) && OsmIsRoadKey(k)) {
            T n;
            n.id = e.id;
            split(e, n);
            n.OsmTagList.push_back(TOsmTag{k, v});
            // push_back may move the list's memory and leave e dangling, so everything needed from
            // e is copied before this. RecordCount stays as it is: it counts elements, not split
            // records.
            list.push_back(std::move(n));
            return;
        }
        e.OsmTagList.push_back(TOsmTag{k, v});
    }

    void Tag(const QString& k, const QString& v) {
        switch (Kind) {
        case TOsmKind::None:
            return;
        case TOsmKind::Node:
            if (Data.Nodes.empty())
                return;
            // For a node "building" is an ordinary layer key and is stored as a tag; for ways and
            // relations it is caught earlier and only sets a flag.
            if (IsLayerKey(k))
                Store(Data.Nodes, k, v, [](const TOsmNode& e, TOsmNode& n) {
                    n.lat = e.lat;
                    n.lon = e.lon;
                });
            else if (IsTextKey(k))
                Data.Nodes.back().text = v;
            return;
        case TOsmKind::Way: {
            if (Data.Ways.empty())
                return;
            TOsmWay& w = Data.Ways.back();
            if (k == QLatin1String("area"))
                w.area = true;
            else if (k == QLatin1String("building"))
                w.building = true;
            else if (k == QLatin1String("tunnel"))
                w.tunnel = true;
            else if (k == QLatin1String("bridge"))
                w.bridge = true;
            else if (IsTextKey(k))
                w.text = v;
            else if (IsLayerKey(k))
                Store(Data.Ways, k, v, [](const TOsmWay& e, TOsmWay& n) {
                    // Takes the references read so far, so both records describe the same line.
                    n.NodeRefList = e.NodeRefList;
                    n.tunnel = e.tunnel;
                    n.bridge = e.bridge;
                });
            return;
        }
        case TOsmKind::Relation: {
            if (Data.Relations.empty())
                return;
            TOsmRelation& r = Data.Relations.back();
            if (k == QLatin1String("type")) {
                if (v == QLatin1String("multipolygon"))
                    r.area = true;
            } else if (k == QLatin1String("building")) {
                r.building = true;
            } else if (IsTextKey(k)) {
                r.text = v;
            } else if (IsLayerKey(k)) {
                Store(Data.Relations, k, v, [](const TOsmRelation& e, TOsmRelation& n) {
                    n.MemberList = e.MemberList;
                    // The multipolygon pass skips relations without this flag, so the split record
                    // needs it too.
                    n.area = e.area;
                });
            }
            return;
        }
        }
    }

    // Keys and values repeat all through a file: one copy of each is kept.
    QString Intern(QStringView v) {
        QString s = v.toString();
        // QString shares its data between copies, so returning the pooled string lets repeated
        // tags use one buffer. The records hold their own share and outlive the pool.
        const auto it = Pool.constFind(s);
        if (it != Pool.constEnd())
            return *it;
        Pool.insert(s);
        return s;
    }

    QIODevice& Device;
    QXmlStreamReader Xml;
    TOsmData& Data;
    // Refers to the caller's function object, which has to outlive the reader; ReadOsm ensures
    // this by creating and running the reader in one expression.
    const std::function<void(qint64)>& Progress;
    int64_t Elements = 0;
    QSet<QString> Pool;
    TOsmKind Kind = TOsmKind::None;
};

}  // namespace

const QStringList& OsmImportLayerKeys() {
    static const QStringList keys = {
        "highway", "barrier", "cycleway", "tracktype", "waterway", "railway", "aeroway", "aerialway",
        "power", "man made", "building", "leisure", "amenity", "shop", "tourism", "historic",
        "landuse", "military", "natural", "geological", "route", "boundary", "sport", "abutters",
        "accessories", "properties", "restrictions", "admin_level", "place"};
    return keys;
}

const QStringList& OsmImportTextKeys() {
    static const QStringList keys = {"name", "ref"};
    return keys;
}

bool IsLayerKey(const QString& key) {
    // Built once, on the first call, so later changes to the list would not be seen.
    static const QSet<QString> set = OsmLowerSet(OsmImportLayerKeys());
    return set.contains(key.toLower());
}

bool IsTextKey(const QString& key) {
    static const QSet<QString> set = OsmLowerSet(OsmImportTextKeys());
    return set.contains(key.toLower());
}

// Records are added to what data already holds; nothing is cleared first.
TReadResult ReadOsm(QIODevice& device, TOsmData& data, const std::function<void(qint64)>& progress) {
    return TOsmReader(device, data, progress).Run();
}

}  // namespace ImportOsm
