/*
 * Turns the XML answer of a WMS or WMTS map server into the records of a TWmsServer. Parse checks
 * size and nesting first and builds a document tree, so a document it refuses leaves the server
 * untouched. The WMS path walks the nodes in document order and carries state between them: an
 * element's name is noted, and the text node that follows is stored under it. A WMS value that
 * cannot be read is counted and passed over, with one warning at the end. The WMTS path keeps no
 * such state; it looks children up by name and takes a missing or unreadable number as 0.
 */
#include "background/WmsCapabilities.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>
#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>

#include "background/WmsWmts.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

namespace WmsCapabilities {
namespace {

// The root element counts as level 1, so a document 256 levels deep still passes and one with 257
// is refused.
constexpr int MaxDepth = 256;

// The parse: no namespace processing (names are matched as written, prefix
// included), no external DTD (the stream reader fetches nothing) and a limit
// on entity expansion. Empty with the reason on failure.
std::optional<QDomDocument> Parse(const QByteArray& data, QString& error) {
    // Tested before any parsing starts; a document of exactly MaxCapabilitiesBytes is still
    // accepted.
    if (data.size() > MaxCapabilitiesBytes) {
        error = QStringLiteral("The answer is larger than 32 MB.");
        return std::nullopt;
    }
    // A first pass refuses deep nesting: the document tree is freed
    // recursively, and a hostile answer could nest deep enough to overflow
    // the stack.
    {
        // The scan uses the same settings as the real parse below, so both see the same elements.
        // It reports no syntax errors itself: atEnd() also turns true on an error, and setContent
        // then meets the same error and gives its line and column.
        QXmlStreamReader scan(data);
        scan.setNamespaceProcessing(false);
        scan.setEntityExpansionLimit(4096);
        int depth = 0;
        while (!scan.atEnd()) {
            const auto token = scan.readNext();
            // The && raises depth for start elements only. An element written as <a/> yields a
            // start and an end token too, so the count stays balanced.
            if (token == QXmlStreamReader::StartElement && ++depth > MaxDepth) {
                error = QStringLiteral("The answer nests its elements deeper than %1 levels.").arg(MaxDepth);
                return std::nullopt;
            }
            if (token == QXmlStreamReader::EndElement) --depth;
        }
    }
    QXmlStreamReader reader(data);
    // The lookups further down compare whole names such as "ows:Identifier" and "xlink:href", so
    // they depend on prefixes staying part of the name, here and in setContent.
    reader.setNamespaceProcessing(false);
    reader.setEntityExpansionLimit(4096);
    QDomDocument doc;
    QString message;
    int line = 0, column = 0;
    if (!doc.setContent(&reader, false, &message, &line, &column)) {
        error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        return std::nullopt;
    }
    return doc;
}

// A number as the program reads one: "." or "," as decimal point, empty 0.
double Number(const QString& text) {
    // "1,5" gives 1.5, but "1,234.5" turns into "1.234.5" and throws. The exception is meant for
    // TWmsReader::Analyze, which catches it for each node. An absent attribute arrives as empty
    // text and so counts as 0.
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const double v = QString(t).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(v)) throw std::runtime_error("not a number");
    return v;
}

// Rounded to the nearest integer, halves to even.
int32_t RoundInt(double v) {
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The range is tested after
    // rounding and before the cast, because converting a double that does not fit is undefined;
    // the negated form of the test refuses NaN as well.
    const double r = std::nearbyint(v);
    if (!(r >= double(std::numeric_limits<int32_t>::min()) && r <= double(std::numeric_limits<int32_t>::max())))
        throw std::runtime_error("number out of range");
    return int32_t(r);
}

// Same rule as RoundInt for the unsigned range: -0.4 rounds to zero and passes, -1 throws.
uint32_t RoundUnsigned(double v) {
    const double r = std::nearbyint(v);
    if (!(r >= 0 && r <= double(std::numeric_limits<uint32_t>::max()))) throw std::runtime_error("number out of range");
    return uint32_t(r);
}

// "ows:Title" gives "Title"; a name without a colon comes back whole.
QString LocalPartOfName(const QString& name) {
    const int colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

// Empty for the root element, whose parent is the document node and no element, so no test for a
// certain parent succeeds there.
QString ParentName(const QDomNode& node) {
    const QDomNode parent = node.parentNode();
    return parent.isElement() ? parent.nodeName() : QString();
}

// --- WMS ---

class TWmsReader {
public:
    // Only a reference to the server is kept, so the server must outlive the reader.
    TWmsReader(TWmsServer& server, int32_t mapEpsg) : Server(server), MapEpsg(mapEpsg) {}

    void Walk(const QDomElement& root) {
        // Depth first, parents before children, without recursion: a hostile
        // answer may nest deeply.
        // The walk ends early once the user has asked to stop (Escape is
        // looked for every 1,024 nodes).
        std::vector<QDomNode> stack{root};
        uint32_t visited = 0;
        while (!stack.empty()) {
            // The mask is zero at node 1,024, 2,048 and so on, which keeps the abort test from
            // slowing down the walk.
            if ((++visited & 1023) == 0)
                LongWork::TestAbort();
            // Whatever was read before the stop stays in Server, and ReadWms still returns true,
            // so UserAbort is what tells a caller about it.
            if (UserAbort)
                break;
            const QDomNode node = stack.back();
            stack.pop_back();
            Analyze(node);
            std::vector<QDomNode> children;
            for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling()) children.push_back(c);
            // Children go on the stack in reverse so that the first one is popped next. For
            // <Name>A</Name><Title>B</Title> the order is Name, A, Title, B; in any other order a
            // text would be stored under the wrong element or layer.
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }

    // Failures counts the nodes whose handling threw, and FirstFailure describes the first of
    // them; ReadWms makes a single warning from both.
    int Failures = 0;
    QString FirstFailure;

private:
    // Exceptions end here, so a bad value costs only the rest of its own node and the walk goes on
    // with the children. lastValue is declared outside the try so that the handler can still quote
    // the attribute being read.
    void Analyze(const QDomNode& node) {
        QString lastValue;
        try {
            if (node.nodeName() == QLatin1String("GetMap")) Server.getMapBaseUrl = GetUrl(node);
            if (node.isElement())
                AnalyzeElement(node.toElement(), lastValue);
            else if (node.isText() || node.isCDATASection())
                AnalyzeText(node.nodeValue().trimmed());
            else
                LastElementName.clear();
        } catch (const std::exception&) {
            // For an element the text reads like BoundingBox "abc". For a text node the name comes
            // from LastElementName, which is still set because AnalyzeText clears it only at its
            // end.
            ++Failures;
            if (FirstFailure.isEmpty())
                FirstFailure = node.isElement()
                                   ? QStringLiteral("%1 \"%2\"").arg(node.nodeName(), lastValue.left(40))
                                   : QStringLiteral("%1 \"%2\"").arg(LastElementName, node.nodeValue().left(40));
        }
    }

    // The names must stay in the order of the fields they fill. If one side cannot be read the
    // exception leaves before the result is assigned, so the caller's box keeps its old value. A
    // missing side counts as 0.
    TIntRect BoxOf(const QDomElement& e, QString& lastValue) {
        TIntRect r;
        int32_t* fields[] = {&r.x1, &r.y1, &r.x2, &r.y2};
        const char* names[] = {"minx", "miny", "maxx", "maxy"};
        for (int i = 0; i < 4; ++i) {
            lastValue = e.attribute(QLatin1String(names[i]));
            *fields[i] = RoundInt(Number(lastValue));
        }
        return r;
    }

    // ScaleHint gives the diagonal of a pixel in metres on the ground. sqrt(h * h / 2) is the side
    // of that pixel, and 96000 / 25.4 is the number of pixels in a metre at 96 to the inch. A hint
    // of 10 gives 7.071 * 3779.53, rounded to a scale of 26725. A hint whose square overflows
    // throws in RoundUnsigned.
    static uint32_t FromScaleHint(double h) { return RoundUnsigned(std::sqrt(h * h / 2) * 96000 / 25.4); }

    // Values held in attributes are taken at once. Values held in text come with a later node, so
    // here only the element's name is noted for AnalyzeText.
    void AnalyzeElement(const QDomElement& e, QString& lastValue) {
        const QString name = e.tagName();
        const QString parent = ParentName(e);
        // The parent is tested because the same names can occur elsewhere with another meaning;
        // Format, for one, is also used for other requests than GetMap.
        if (name == QLatin1String("MaxWidth") && parent == QLatin1String("Service")) LastElementName = name;
        if (name == QLatin1String("MaxHeight") && parent == QLatin1String("Service")) LastElementName = name;
        if (name == QLatin1String("Format") && parent == QLatin1String("GetMap")) LastElementName = name;
        // Nested layers get a record of their own in the same flat list, with the position as id:
        // 0, 1, 2. Later values go to LayerList.back(), so a layer's own fields must come before
        // its nested layers, which is the order the WMS standard sets.
        if (name == QLatin1String("Layer")) {
            TWmsLayer layer;
            layer.id = int32_t(Server.LayerList.size());
            Server.LayerList.push_back(layer);
            return;
        }
        // WMS 1.1.1 and 1.3.0 name their root differently. Without a version attribute
        // Server.version keeps its value.
        if (name == QLatin1String("WMT_MS_Capabilities") || name == QLatin1String("WMS_Capabilities")) {
            if (e.hasAttribute(QStringLiteral("version"))) Server.version = e.attribute(QStringLiteral("version")).trimmed();
            return;
        }
        if ((name == QLatin1String("SRS") || name == QLatin1String("CRS")) && parent == QLatin1String("Layer")) {
            LastElementName = name;
            return;
        }
        // Equal x1 and x2 mean that the server has no extent yet. The first box given in the map's
        // grid becomes the extent; once that has a width, this branch is passed over and further
        // boxes go to their layer below.
        if (Server.boundingBox.x2 == Server.boundingBox.x1 && name == QLatin1String("BoundingBox") &&
            parent == QLatin1String("Layer")) {
            // WMS 1.1.1 writes SRS and 1.3.0 writes CRS. The comparison is exact: with MapEpsg
            // 25832 only "EPSG:25832" matches, and with 0 nothing does.
            QString code = e.attribute(QStringLiteral("SRS"));
            if (code.isEmpty()) code = e.attribute(QStringLiteral("CRS"));
            if (MapEpsg != 0 && code == QStringLiteral("EPSG:%1").arg(MapEpsg)) Server.boundingBox = BoxOf(e, lastValue);
            LastElementName = name;
            return;
        }
        // What follows belongs to a layer, and back() needs a list that is not empty. The parent
        // test also keeps the Name or Title inside a Style from being noted as the layer's own.
        if (Server.LayerList.empty() || parent != QLatin1String("Layer")) return;
        TWmsLayer& layer = Server.LayerList.back();
        // These names are accepted with any prefix, so "ows:Identifier" counts as Identifier; the
        // scale and box elements further down must be written without one.
        const QString local = LocalPartOfName(name);
        if (local == QLatin1String("Name") || local == QLatin1String("Identifier") || local == QLatin1String("Title") ||
            local == QLatin1String("Abstract") || local == QLatin1String("Format")) {
            LastElementName = local;
        } else if (local == QLatin1String("Style")) {
        } else if (name == QLatin1String("MinScaleDenominator") || name == QLatin1String("MaxScaleDenominator")) {
            LastElementName = name;
        } else if (name == QLatin1String("BoundingBox")) {
            layer.spatialReferenceSystem = e.attribute(QStringLiteral("SRS"));
            layer.boundingBox = BoxOf(e, lastValue);
            LastElementName = name;
        } else if (name == QLatin1String("ScaleHint")) {
            // lastValue is set before each conversion so that a failure quotes the right
            // attribute. If only max cannot be read, ScaleMin has already been set and stays.
            lastValue = e.attribute(QStringLiteral("min"));
            layer.ScaleMin = FromScaleHint(Number(lastValue));
            lastValue = e.attribute(QStringLiteral("max"));
            layer.ScaleMax = FromScaleHint(Number(lastValue));
            LastElementName = name;
        }
    }

    // Stores a trimmed text under the name noted last and then clears the name, so that one
    // element's text is used once. Blank text returns before the clearing, so the name survives
    // white space in front of a CDATA section.
    void AnalyzeText(const QString& v) {
        // White space between elements is no text of theirs.
        if (v.isEmpty()) return;
        const QString& last = LastElementName;
        // toInt is strict: "2048" is taken, while "2048.0" throws and is counted as a failure.
        if (last == QLatin1String("MaxWidth") || last == QLatin1String("MaxHeight")) {
            bool ok = false;
            const int n = v.toInt(&ok);
            if (!ok) throw std::runtime_error("not an integer");
            (last == QLatin1String("MaxWidth") ? Server.MaxWidth : Server.MaxHeight) = n;
        } else if (last == QLatin1String("Format")) {
            if (v.startsWith(QLatin1String("image"))) {
                // Drops the six characters of "image/", so "image/png" gives "png". A type with
                // parameters, such as "image/png; mode=8bit", equals none of the four names and is
                // not listed.
                const QString format = v.mid(6);
                if (format == QLatin1String("jpeg") || format == QLatin1String("gif") || format == QLatin1String("png") ||
                    format == QLatin1String("tiff"))
                    Server.FormatList << format;
            }
        } else if (last == QLatin1String("SRS") || last == QLatin1String("CRS")) {
            // SrsString remembers which of the two element names the document uses, taken with the
            // first entry. Layers tend to repeat the same systems, so each code is listed only
            // once.
            if (Server.SrsList.isEmpty()) Server.SrsString = last;
            if (!Server.SrsList.contains(v)) Server.SrsList << v;
        } else if (!Server.LayerList.empty()) {
            // A Name replaces an Identifier whichever comes first, because Identifier is taken
            // only while the name is empty.
            TWmsLayer& layer = Server.LayerList.back();
            if (last == QLatin1String("Name")) layer.name = v;
            else if (last == QLatin1String("Identifier") && layer.name.isEmpty()) layer.name = v;
            else if (last == QLatin1String("Title")) layer.title = v;
            else if (last == QLatin1String("Abstract")) layer.summary = v;
            else if (last == QLatin1String("MinScaleDenominator") || last == QLatin1String("MaxScaleDenominator")) {
                // Text that is no number leaves the scale as it is without counting as a failure,
                // but a number outside the unsigned range, such as -5, throws in RoundUnsigned and
                // is counted.
                bool ok = false;
                const double d = QString(v).replace(u',', u'.').toDouble(&ok);
                if (ok && std::isfinite(d))
                    (last == QLatin1String("MinScaleDenominator") ? layer.ScaleMin : layer.ScaleMax) = RoundUnsigned(d);
            }
        }
        LastElementName.clear();
    }

    // Follows DCPType, HTTP, Get and OnlineResource, so an address given for Post is not
    // considered. Where several match, the last one wins; without a match the result is empty.
    static QString GetUrl(const QDomNode& getMap) {
        QString result;
        const auto children = [](const QDomNode& n, const char* name) {
            std::vector<QDomElement> list;
            for (QDomElement c = n.firstChildElement(QLatin1String(name)); !c.isNull();
                 c = c.nextSiblingElement(QLatin1String(name)))
                list.push_back(c);
            return list;
        };
        for (const auto& dcp : children(getMap, "DCPType"))
            for (const auto& http : children(dcp, "HTTP"))
                for (const auto& get : children(http, "Get"))
                    for (const auto& res : children(get, "OnlineResource"))
                        if (res.hasAttribute(QStringLiteral("xlink:href")))
                            result = res.attribute(QStringLiteral("xlink:href")).trimmed();
        return result;
    }

    TWmsServer& Server;
    int32_t MapEpsg;
    // The recognised element whose text is awaited; empty at the start of
    // every document, so one answer's leftovers never reach the next.
    QString LastElementName;
};

// --- WMTS ---

QString ChildText(const QDomElement& e, const char* name) {
    // A missing child, or a null e, gives an empty text, because QDom returns null elements whose
    // text is empty. The callers rely on this and look into optional boxes without testing for
    // them.
    return e.firstChildElement(QLatin1String(name)).text().trimmed();
}

// Missing and unreadable both give 0. Nothing on the WMTS path catches exceptions, so these
// helpers must not throw as Number does.
int32_t ChildInt(const QDomElement& e, const char* name) {
    bool ok = false;
    const int n = ChildText(e, name).toInt(&ok);
    return ok ? n : 0;
}

double ChildNumber(const QDomElement& e, const char* name) {
    bool ok = false;
    const double d = ChildText(e, name).replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

// The numbers of a corner text, separated by blanks or a comma.
std::vector<double> Numbers(const QString& text) {
    // The comma separates here and is no decimal point as in Number: "420000,350000" gives two
    // values. One unreadable part empties the whole list, so callers that test its size ignore the
    // corner instead of using half of it.
    std::vector<double> out;
    for (const QString& part : QString(text).replace(u',', u' ').simplified().split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double d = part.toDouble(&ok);
        if (!ok || !std::isfinite(d)) return {};
        out.push_back(d);
    }
    return out;
}

// Takes what follows the last colon: "urn:ogc:def:crs:EPSG::3857" and "EPSG:3857" both give 3857.
// LAMB93 is a name for EPSG 2154. A text without a colon, or with another name at its end, gives
// 0.
int32_t SupportedCrs(const QString& text) {
    const int colon = text.lastIndexOf(u':');
    if (colon < 0) return 0;
    QString code = text.mid(colon + 1);
    if (code == QLatin1String("LAMB93")) code = QStringLiteral("2154");
    bool ok = false;
    const int n = code.toInt(&ok);
    return ok ? n : 0;
}

void ParseOperationsMetadata(const QDomElement& section, TWmts& wmts) {
    for (QDomElement c = section.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        // Only these two operations are used; others, such as GetFeatureInfo, are passed over.
        const QString op = c.attribute(QStringLiteral("name"));
        if (c.tagName() != QLatin1String("ows:Operation") ||
            (op != QLatin1String("GetCapabilities") && op != QLatin1String("GetTile")))
            continue;
        const QDomElement get = c.firstChildElement(QStringLiteral("ows:DCP"))
                                    .firstChildElement(QStringLiteral("ows:HTTP"))
                                    .firstChildElement(QStringLiteral("ows:Get"));
        if (get.isNull()) return;
        const QString href = get.attribute(QStringLiteral("xlink:href"));
        if (op == QLatin1String("GetCapabilities")) {
            wmts.GetCapabilitiesLink = href;
            continue;
        }
        wmts.GetTileLink = href;
        const QDomElement allowed =
            get.firstChildElement(QStringLiteral("ows:Constraint")).firstChildElement(QStringLiteral("ows:AllowedValues"));
        if (allowed.isNull()) return;
        // KVP stands for requests with their parameters in the query. The first allowed value
        // decides: if it is another one, such as RESTful, the link is emptied. A Get element
        // without this constraint keeps its link.
        if (ChildText(allowed, "ows:Value") != QLatin1String("KVP")) wmts.GetTileLink.clear();
    }
}

void ParseLayer(const QDomElement& e, TWmts& wmts) {
    TWmtsLayer layer;
    layer.Identifier = ChildText(e, "ows:Identifier");
    layer.Title = ChildText(e, "ows:Title");
    if (layer.Title.isEmpty()) layer.Title = layer.Identifier;
    layer.Abstract = ChildText(e, "ows:Abstract");
    const QDomElement box = e.firstChildElement(QStringLiteral("ows:WGS84BoundingBox"));
    layer.WGS84BoundingBox.LowerCornerText = ChildText(box, "ows:LowerCorner");
    layer.WGS84BoundingBox.UpperCornerText = ChildText(box, "ows:UpperCorner");
    // Called once both corner texts are in place, since it is handed nothing else to work from.
    layer.WGS84BoundingBox.ComputeCorners();
    layer.DefaultStyle = ChildText(e.firstChildElement(QStringLiteral("Style")), "ows:Identifier");
    for (QDomElement l = e.firstChildElement(QStringLiteral("TileMatrixSetLink")); !l.isNull();
         l = l.nextSiblingElement(QStringLiteral("TileMatrixSetLink"))) {
        TTileMatrixSetLink link;
        link.TileMatrixSetIdentifier = ChildText(l, "TileMatrixSet");
        const QDomElement limits = l.firstChildElement(QStringLiteral("TileMatrixSetLimits"));
        // Without a TileMatrixSetLimits element the loop does not run and the list stays empty.
        // The braces fill the record by position: matrix, then the lowest and highest row, then
        // the lowest and highest column.
        for (QDomElement m = limits.firstChildElement(); !m.isNull(); m = m.nextSiblingElement())
            link.TileMatrixLimits.push_back({ChildText(m, "TileMatrix"), ChildInt(m, "MinTileRow"),
                                             ChildInt(m, "MaxTileRow"), ChildInt(m, "MinTileCol"),
                                             ChildInt(m, "MaxTileCol")});
        layer.TileMatrixSetLink.push_back(std::move(link));
    }
    for (QDomElement f = e.firstChildElement(QStringLiteral("Format")); !f.isNull();
         f = f.nextSiblingElement(QStringLiteral("Format")))
        if (!f.text().trimmed().isEmpty()) layer.Format << f.text().trimmed();
    const QDomElement dim = e.firstChildElement(QStringLiteral("Dimension"));
    // Exactly one entry is added even when the layer has no Dimension; its two texts are empty
    // then.
    layer.Dimension.push_back({ChildText(dim, "ows:Identifier"), ChildText(dim, "Default")});
    for (QDomElement r = e.firstChildElement(QStringLiteral("ResourceURL")); !r.isNull();
         r = r.nextSiblingElement(QStringLiteral("ResourceURL")))
        if (r.attribute(QStringLiteral("resourceType")).trimmed() == QLatin1String("tile"))
            layer.ResourceURLs.push_back(
                {r.attribute(QStringLiteral("format")).trimmed(), r.attribute(QStringLiteral("template")).trimmed()});
    // A layer without a link to a tile matrix set has no grid to take its tiles from and is
    // dropped. The move leaves layer emptied, so it has to come last.
    if (!layer.TileMatrixSetLink.empty()) wmts.Layers.push_back(std::move(layer));
}

void ParseTileMatrixSet(const QDomElement& e, TWmts& wmts, bool northingFirst) {
    TTileMatrixSet set;
    set.Identifier = ChildText(e, "ows:Identifier");
    const QDomElement box = e.firstChildElement(QStringLiteral("ows:BoundingBox"));
    const auto lower = Numbers(ChildText(box, "ows:LowerCorner"));
    const auto upper = Numbers(ChildText(box, "ows:UpperCorner"));
    // Despite its name it does not stop at the limits: 3000000000 gives 0, while 20037508.34 gives
    // 20037508. Unlike RoundInt it does not throw, as nothing would catch it here.
    const auto clampRound = [](double v) {
        const double r = std::nearbyint(v);
        return r >= -2147483648.0 && r <= 2147483647.0 ? int32_t(r) : 0;
    };
    // Fewer than two numbers leave these fields as constructed; numbers beyond the second are
    // ignored.
    if (lower.size() >= 2) {
        set.BoundingBox.EastingMin = lower[0];
        set.BoundingBox.NorthingMin = lower[1];
    }
    if (upper.size() >= 2) {
        set.BoundingBox.EastingMax = upper[0];
        set.BoundingBox.NorthingMax = upper[1];
    }
    set.BoundingBox.Rect = {clampRound(set.BoundingBox.EastingMin), clampRound(set.BoundingBox.NorthingMin),
                            clampRound(set.BoundingBox.EastingMax), clampRound(set.BoundingBox.NorthingMax)};
    set.SupportedCRS = SupportedCrs(ChildText(e, "ows:SupportedCRS"));
    for (QDomElement m = e.firstChildElement(QStringLiteral("TileMatrix")); !m.isNull();
         m = m.nextSiblingElement(QStringLiteral("TileMatrix"))) {
        TTileMatrix matrix;
        matrix.Identifier = ChildText(m, "ows:Identifier");
        matrix.ScaleDenominator = ChildNumber(m, "ScaleDenominator");
        const auto corner = Numbers(ChildText(m, "TopLeftCorner"));
        // The corner is written in the axis order of the grid. For "5000000 300000" with
        // northingFirst the northing is 5000000 and the easting 300000; without it they change
        // places. The same flag is applied to each set of the document.
        if (corner.size() == 2) {
            matrix.TopLeftNorthing = northingFirst ? corner[0] : corner[1];
            matrix.TopLeftEasting = northingFirst ? corner[1] : corner[0];
        }
        matrix.TileWidth = ChildInt(m, "TileWidth");
        matrix.TileHeight = ChildInt(m, "TileHeight");
        matrix.MatrixWidth = ChildInt(m, "MatrixWidth");
        matrix.MatrixHeight = ChildInt(m, "MatrixHeight");
        // WMTS defines its scale for a pixel of 0.28 mm, so a denominator of 25000 gives 25000 *
        // 0.00028 = 7 metres a pixel. A missing denominator gives 0.
        matrix.ResolutionMeter = matrix.ScaleDenominator * 0.00028;
        set.TileMatrix.push_back(std::move(matrix));
    }
    wmts.TileMatrixSets.push_back(std::move(set));
}

}  // namespace

bool ReadWms(const QByteArray& document, TWmsServer& server, int32_t mapEpsg) {
    QString error;
    // A blank answer is not parsed at all, so error stays empty and the user reads "No response"
    // instead of a syntax error.
    const auto doc = document.trimmed().isEmpty() ? std::nullopt : Parse(document, error);
    if (!doc || doc->documentElement().isNull()) {
        ErrorMessage(s_ErrorWms + QStringLiteral(": "), error.isEmpty() ? QStringLiteral("No response") : error, 1304);
        return false;
    }
    TWmsReader reader(server, mapEpsg);
    reader.Walk(doc->documentElement());
    // A hostile answer could fail at every node: one report names the first.
    if (reader.Failures > 0) {
        SilentErrorLog(QStringLiteral("WmsXmlFile.AnalizeWmsCapabilitiesNode: ") + reader.FirstFailure);
        WarningMessage(QStringLiteral("The map server's description of its maps holds values that cannot be read "
                                      "(the first: %1). The rest of the description was read.")
                           .arg(reader.FirstFailure.left(80)),
                       reader.Failures > 1 ? QStringLiteral("%1 values could not be read.").arg(reader.Failures)
                                           : QString(),
                       1304);
    }
    return true;
}

// Records are added to those already in server.Wmts, nothing is cleared first, so reading a second
// document into the same server adds to the first.
bool ReadWmts(const QByteArray& document, TWmsServer& server, bool northingFirst) {
    QString error;
    const auto doc = Parse(document, error);
    if (!doc) {
        ErrorMessage(s_ErrorWms + QStringLiteral(": "), error, 1304);
        return false;
    }
    const QDomElement root = doc->documentElement();
    // Servers may answer with an error document in XML, which parses well; the root's name tells
    // it apart, and its first 40 characters are shown to the user.
    if (root.tagName() != QLatin1String("Capabilities")) {
        SilentErrorLog(QStringLiteral("WmtsXmlFile.ReadCapabilities: invalid root name ") + root.tagName());
        ErrorMessage(s_ErrorWms + QStringLiteral(": "),
                     QStringLiteral("The answer is no description of a tile map server (it starts with <%1>).")
                         .arg(root.tagName().left(40)),
                     1304);
        return false;
    }
    // Sections are taken in the order they come. Layers refer to tile matrix sets by identifier
    // only and nothing is resolved here, so a set may follow the layers that use it.
    for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("ows:OperationsMetadata")) {
            ParseOperationsMetadata(c, server.Wmts);
        } else if (c.tagName() == QLatin1String("Contents")) {
            for (QDomElement e = c.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                if (e.tagName() == QLatin1String("Layer")) ParseLayer(e, server.Wmts);
                else if (e.tagName() == QLatin1String("TileMatrixSet")) ParseTileMatrixSet(e, server.Wmts, northingFirst);
            }
        }
    }
    return true;
}

bool ReadWmtsFile(const QString& fileName, TWmsServer& server, bool northingFirst) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorMessage(s_ErrorWms + QStringLiteral(": "), file.errorString(), 1304);
        return false;
    }
    // Parse makes the same test, but only on data already in memory; testing here keeps a huge
    // file from being loaded at all.
    if (file.size() > MaxCapabilitiesBytes) {
        ErrorMessage(s_ErrorWms + QStringLiteral(": "), QStringLiteral("The answer is larger than 32 MB."), 1304);
        return false;
    }
    return ReadWmts(file.readAll(), server, northingFirst);
}

}
