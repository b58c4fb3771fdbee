// The random shapes of tests/fixtures/geometry/shapes.json with the answers
// Shapely gave for them (see make_shapes.py beside it).
#pragma once
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/MapCoordinate.h"
#include "support/TestSupport.h"

namespace ShapesFixture {

// Turns the entries of one JSON file into polygons and lines in map coordinates, each beside the
// measures a test compares its own results with. Rings and Lines each call Load, so the file is
// read again on each call and nothing is cached. When it can't be opened, Load returns an empty
// object and both give an empty vector, so a test that only loops over the cases runs no checks.
struct TRingCase {
    TDPoly Poly;  // outer ring then holes, each closed, holes flagged
    // Counts the closing point too, so a triangle gives 4 and the first hole, if there is one,
    // starts at Poly[OuterCount].
    int32_t OuterCount = 0;
    double Area = 0;
    double CentroidX = 0, CentroidY = 0;  // of the outer ring, map units
    struct TProbe { TPoint Pt; bool Inside; };
    std::vector<TProbe> Probes;
};

struct TLineCase {
    TDPoly Poly;
    double Length = 0;  // map units
};

// Scales whole fixture units by 256, which leaves the low eight bits of x and y clear: [3, -2]
// becomes {768, -512}.
inline TPoint Unit(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return TPoint{a[0].toInt() * 256, a[1].toInt() * 256};
}

inline QJsonObject Load() {
    QFile f(ZelkTest::FixturesFolder() + QStringLiteral("/geometry/shapes.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

inline std::vector<TRingCase> Rings() {
    std::vector<TRingCase> out;
    for (const QJsonValue& v : Load()[QStringLiteral("rings")].toArray()) {
        const QJsonObject o = v.toObject();
        TRingCase c;
        auto addRing = [&c](const QJsonArray& ring, bool hole) {
            const size_t first = c.Poly.size();
            for (const QJsonValue& p : ring)
                c.Poly.push_back(Unit(p));
            // Closes the ring before the hole flag is set, so only the first point of a hole
            // carries HoleFlag and its closing copy has plain coordinates. A ring needs at least
            // one point here.
            c.Poly.push_back(c.Poly[first]);
            if (hole)
                c.Poly[first].y |= HoleFlag;
        };
        addRing(o[QStringLiteral("outer")].toArray(), false);
        c.OuterCount = int32_t(c.Poly.size());
        for (const QJsonValue& h : o[QStringLiteral("holes")].toArray())
            addRing(h.toArray(), true);
        c.Area = o[QStringLiteral("area")].toDouble();
        const QJsonArray cen = o[QStringLiteral("outerCentroid")].toArray();
        c.CentroidX = cen[0].toDouble();
        c.CentroidY = cen[1].toDouble();
        for (const QJsonValue& p : o[QStringLiteral("points")].toArray()) {
            const QJsonArray a = p.toArray();
            c.Probes.push_back({TPoint{a[0].toInt() * 256, a[1].toInt() * 256}, a[2].toBool()});
        }
        out.push_back(std::move(c));
    }
    return out;
}

inline std::vector<TLineCase> Lines() {
    std::vector<TLineCase> out;
    for (const QJsonValue& v : Load()[QStringLiteral("lines")].toArray()) {
        const QJsonObject o = v.toObject();
        TLineCase c;
        for (const QJsonValue& p : o[QStringLiteral("points")].toArray())
            c.Poly.push_back(Unit(p));
        c.Length = o[QStringLiteral("length")].toDouble();
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace ShapesFixture
