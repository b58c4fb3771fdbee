// ImportOsmMultiPolygon.cpp — multipolygon relations into areas with holes:
// member ways chained into rings, each inner ring a hole of the outer ring of
// its own relation that contains it, one name text per relation.
#include <algorithm>
#include <cmath>

#include "document/Index.h"
#include "document/Kmd.h"
#include "exchange/ImportOsmObjects.h"
#include "foundation/Messages.h"

namespace ImportOsm {

namespace {

using TMpRing = std::vector<TPoint>;

struct TMpPart {
    bool Used = false;
    TMpRing Points;
};

bool MpClosed(const TMpRing& r) { return r.size() >= 2 && r.front() == r.back(); }

// Appends the next unused part that meets an end of the ring; the ring is
// turned round first when its start meets the part. False when none meets.
bool MpAppendNextPart(TMpRing& ring, std::vector<TMpPart>& parts) {
    for (TMpPart& p : parts) {
        if (p.Used)
            continue;
        if (ring.front() == p.Points.front() || ring.front() == p.Points.back())
            std::reverse(ring.begin(), ring.end());
        if (ring.back() == p.Points.front()) {
            ring.insert(ring.end(), p.Points.begin() + 1, p.Points.end());
        } else if (ring.back() == p.Points.back()) {
            ring.insert(ring.end(), p.Points.rbegin() + 1, p.Points.rend());
        } else {
            continue;
        }
        p.Used = true;
        return true;
    }
    return false;
}

// The parts chained into rings, each tested for closing from its own start.
std::vector<TMpRing> MpRings(std::vector<TMpPart>& parts) {
    std::vector<TMpRing> rings;
    for (TMpPart& p : parts) {
        if (p.Used)
            continue;
        p.Used = true;
        TMpRing ring = p.Points;
        while (!MpClosed(ring) && MpAppendNextPart(ring, parts)) {
        }
        rings.push_back(std::move(ring));
    }
    return rings;
}

double MpArea(const TMpRing& r) {
    double a = 0;
    for (size_t k = 0; k + 1 < r.size(); ++k)
        a += double(r[k].x) * double(r[k + 1].y) - double(r[k + 1].x) * double(r[k].y);
    if (!r.empty())
        a += double(r.back().x) * double(r.front().y) - double(r.front().x) * double(r.back().y);
    return std::fabs(a) / 2;
}

// Even-odd test; an open ring counts as closed by its last side.
bool MpInside(const TMpRing& ring, const TPoint& p) {
    bool in = false;
    const size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = ring[i].x, yi = ring[i].y, xj = ring[j].x, yj = ring[j].y;
        if ((yi > p.y) != (yj > p.y) && p.x < (xj - xi) * (double(p.y) - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

// Whether the inner ring lies in the outer one, judged at its first point
// that is not also a point of the outer ring (rings may touch).
bool MpContains(const TMpRing& outer, const TMpRing& inner) {
    if (outer.size() < 3)
        return false;
    for (const TPoint& p : inner)
        if (std::find(outer.begin(), outer.end(), p) == outer.end())
            return MpInside(outer, p);
    return false;
}

}  // namespace

void TOsmObjectMaker::OsmRelationsMultiPolygon2Zelk() {
    for (size_t k = 0; k < Data.Relations.size(); ++k) {
        const TOsmRelation& r = Data.Relations[k];
        Progress(int64_t(k));
        if (!r.area || r.ZelkLayer.isEmpty() || r.ZelkLayer == QLatin1String("way_undefined"))
            continue;
        try {
            // Outer and role-less members make outer rings, inner members holes.
            std::vector<TMpPart> outerParts, innerParts;
            for (const TOsmMember& m : r.MemberList) {
                if (m.memberType != mtWay)
                    continue;
                // A way split by its road tags shares one node list: its first record is enough.
                const TOsmWay* w = WayById(m.ref);
                if (!w)
                    continue;
                TMpPart part;
                part.Points = WayPoints(*w);
                if (!part.Points.empty())
                    (m.roleType == rtInner ? innerParts : outerParts).push_back(std::move(part));
            }
            const std::vector<TMpRing> outers = MpRings(outerParts), inners = MpRings(innerParts);
            // Each hole goes to the smallest outer ring that holds it.
            std::vector<double> areas;
            for (const TMpRing& o : outers)
                areas.push_back(MpArea(o));
            std::vector<std::vector<const TMpRing*>> holes(outers.size());
            for (const TMpRing& in : inners) {
                int best = -1;
                for (size_t o = 0; o < outers.size(); ++o)
                    if (MpContains(outers[o], in) && (best < 0 || areas[o] < areas[size_t(best)]))
                        best = int(o);
                if (best < 0)
                    ++Result.InnerRingsDropped;
                else
                    holes[size_t(best)].push_back(&in);
            }
            const int32_t layer = GetOsmLayerNumber(r.ZelkLayer, false);
            for (size_t o = 0; o < outers.size(); ++o) {
                LMain.Init(-1, otArea, 0, 0);
                for (const TPoint& p : outers[o])
                    LMain.AddPoint(p);
                for (const TMpRing* h : holes[o])
                    for (size_t i = 0; i < h->size(); ++i)
                        LMain.AddPoint(i == 0 ? TPoint{(*h)[i].x, (*h)[i].y | HoleFlag} : (*h)[i]);
                Append(layer);
            }
            if (outers.empty() || r.text.isEmpty() || (k > 0 && Data.Relations[k - 1].id == r.id))
                continue;
            const size_t largest = size_t(std::max_element(areas.begin(), areas.end()) - areas.begin());
            TZelkObject ring(TZelkObject::TGrowOnDemand{uint32_t(outers[largest].size())});
            ring.Init(-1, otArea, 0, 0);
            for (const TPoint& p : outers[largest])
                ring.AddPoint(p);
            const TPoint c = ring.GetCentroidFromCoordinates();
            LMain.NewTextObject(-1, TPoint{c.x & CoordinateMask, c.y & CoordinateMask}, r.text);
            for (uint32_t i = 1; i < 5; ++i)
                LMain.Poly[i] = LMain.Poly[0];
            Append(GetOsmLayerNumber(r.ZelkLayer + QStringLiteral("_centroidtext"), false));
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("ImportOsm.OsmRelationsMultiPolygon2Zelk"), ExceptionText(e));
            return;
        }
    }
}

}  // namespace ImportOsm
