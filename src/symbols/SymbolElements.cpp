// SymbolElements.cpp — element outlines of point symbols and the legibility halo.
#include "symbols/SymbolElements.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "geometry/AreaCalc.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "geometry/Parallel.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"

TSymbolElementsHalo SymbolElementsHalo;

namespace {

constexpr uint32_t HaloCapacity = 65535;
constexpr int32_t Mask = CoordinateMask;

QString Why(const std::exception& e) { return QStringLiteral("\n") + QString::fromUtf8(e.what()); }

TZelkObject& ScratchMergeObject() {
    static TZelkObject scratch{TZelkObject::TGrowOnDemand{256}};
    return scratch;
}

// A line or area object (symbol -1) of the coordinates.
void MakeObject(TZelkObject& obj, uint8_t otp, const TDPoly& poly, uint32_t count) {
    obj.Init(-1, otp, 0, 0);
    obj.CopyPolyFromTDPoly(poly, count);
}

void Append(TDPoly& poly, uint32_t& count, TPoint p) {
    if (count >= poly.size())
        poly.resize(size_t(count) + 1024);
    poly[count++] = p;
}

void AppendObject(TDPoly& poly, uint32_t& count, const TZelkObject& obj) {
    for (uint32_t k = 0; k < obj.nItem; ++k)
        Append(poly, count, obj.Poly[k]);
}

// Whether an element's colour is a colour of the table that is not white.
bool IsInkedColor(TSymbolHost* host, int colorNumber) {
    const int i = host->HostColors().GetColorIndex(colorNumber);
    if (i < 0)
        return false;
    const TCmyk c = GetCmykField(host->HostColorList().Strings(i));
    return int(c.cyan) + c.magenta + c.yellow + c.black != 0;
}

bool IsCentred(const TSymElt& elt) {
    if (elt.stnPoly < 1)
        return true;
    const TPoint p = elt.Coord(0);
    return std::abs(int64_t(p.x)) <= 256 && std::abs(int64_t(p.y)) <= 256;
}

} // namespace

void TSymbolElementsHalo::Init(int32_t iHaloSymNum, int32_t iHaloDist, int32_t iMaxSymDataSize) {
    try {
        sym = iHaloSymNum;
        dist = iHaloDist;
        maxSymDataSize = iMaxSymDataSize;
        Poly.assign(HaloCapacity, TPoint{});
        polyItems = 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymbolElementsHalo.Init"), Why(e));
    }
}

void TSymbolElementsHalo::PreparePointSymbolElementsHalo() {
    using namespace SymbolElements;
    polyItems = 0;
    try {
        TSymbolHost* host = CurrentSymbolHost();
        if (!host)
            return;
        PBaseSym sm = host->HostSymbols().FindSymbol(sym);
        if (!sm || !sm->IsPointSymbol())
            return;
        const int32_t r = Calc::Wrap32((int64_t(sm->Extent) + dist) * 256);
        const LRect rect{-r, -r, r, r};
        TOSym walk;
        auto counts = [&](const TSymElt& e) { return walk.CurrentEltFits() && IsInkedColor(host, e.stColor); };

        // Of the centred circles and dots only the largest adds to the halo.
        int32_t largest = -1, largestSize = -1;
        if (walk.FirstSymEltFromPointSymbol(sm, maxSymDataSize))
            for (int32_t k = 1; walk.NextSymElt(); ++k) {
                const TSymElt& e = *walk.SymElt;
                if (!counts(e) || (e.stType != seCircle && e.stType != seDot) || !IsCentred(e))
                    continue;
                int32_t size = e.stDiameter * 128;
                if (e.stType == seCircle)
                    size += e.stLineWidth * 128;
                if (size >= largestSize) {
                    largestSize = size;
                    largest = k;
                }
            }

        TZelkObject accumulated{TZelkObject::TGrowOnDemand{256}};
        TDPoly outline(1024);
        int32_t merged = 0;
        if (walk.FirstSymEltFromPointSymbol(sm, maxSymDataSize))
            for (int32_t k = 1; walk.NextSymElt(); ++k) {
                const TSymElt& e = *walk.SymElt;
                if (!counts(e))
                    continue;
                const bool round = e.stType == seCircle || e.stType == seDot;
                if (!(e.stType == seLine || e.stType == seArea || (round && (!IsCentred(e) || k == largest))))
                    continue;
                uint32_t n = 0;
                // An outline of fewer than 3 points encloses nothing to merge.
                if (!GetSymbolElementGraphicOutline(TPoint{0, 0}, 0, dist, e, outline, n) || n < 3)
                    continue;
                MergeSymbolElement(merged > 0, outline, n, rect, accumulated);
                ++merged;
            }
        if (Poly.size() < accumulated.nItem)
            Poly.resize(accumulated.nItem);
        std::copy(accumulated.Poly.begin(), accumulated.Poly.begin() + accumulated.nItem, Poly.begin());
        polyItems = accumulated.nItem;
    } catch (const std::exception& e) {
        polyItems = 0;
        InternalErrorMessage(QStringLiteral("SymbolElements.PreparePointSymbolElementsHalo"), Why(e));
    }
}

const TSymbolElementsHalo& RequestPointSymbolElementsHalo(int32_t sym, int32_t dist) {
    TSymbolElementsHalo& h = SymbolElementsHalo;
    if (h.sym != sym || h.dist != dist) {
        h.Init(sym, dist, 1000);
        h.PreparePointSymbolElementsHalo();
    }
    return h;
}

namespace SymbolElements {

bool GetSymbolElementGraphicOutline(TPoint pt, int32_t angle, int32_t distance, const TSymElt& elt, TDPoly& out,
                                    uint32_t& count) {
    count = 0;
    try {
        TZelkObject point{TZelkObject::TGrowOnDemand{4}};
        point.Init(-1, otPoint, 0, int16_t(std::clamp(angle, -32768, 32767)));
        point.AddPoint(pt);
        TDPoly path(256);
        uint32_t n = 0;
        GetPointSymbolEltPoly(point, elt, path, n);
        ConvertPolyToPolylineWithoutFlags(path, n, out, count);
        GetElementBufferHull(out, count, elt, distance);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymbolElements.GetSymbolElementGraphicOutline"), Why(e));
        return false;
    }
}

void GetElementBufferHull(TDPoly& poly, uint32_t& count, const TSymElt& elt, int32_t distance) {
    try {
        if (elt.stType == seLine || elt.stType == seCircle)
            GetLineOrCircleElementGraphicOutline(poly, count, elt);
        TZelkObject line{TZelkObject::TGrowOnDemand{256}};
        MakeObject(line, otLine, poly, count);
        line.RemoveDuplicateVertices(0);
        if (line.nItem <= 1)
            return;
        if (elt.stType == seArea && !AreaCalc::isPolyClosed(line, 0))
            line.AddPoint(Calc::GetPointWithoutFlags(line.Poly[0]));
        line.Normalize();
        Parallel::PrepareMovingAndAddVertexes(line);
        TZelkObject moved{TZelkObject::TGrowOnDemand{256}};
        if (line.MoveParallel(moved, distance, true, 1)) {
            line.CopyFrom(moved);
            line.RemoveDuplicateVertices(0);
        }
        ConvertPolyToPolylineWithoutFlags(line.Poly, line.nItem, poly, count);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GetElementBufferHull"), Why(e));
    }
}

void GetLineOrCircleElementGraphicOutline(TDPoly& poly, uint32_t& count, const TSymElt& elt) {
    try {
        TZelkObject a{TZelkObject::TGrowOnDemand{256}};
        MakeObject(a, otLine, poly, count);
        a.RemoveDuplicateVertices(0);
        if (a.nItem < 2)
            return;
        count = 0;
        const int32_t half = int32_t(Calc::RoundEven(elt.stLineWidth / 2.0));
        const bool styled = elt.stFlags < 2;
        const int32_t style = int32_t(elt.stFlags);
        TZelkObject moved{TZelkObject::TGrowOnDemand{256}};
        if (elt.stType == seCircle) {
            a.Normalize();
            if (a.MoveParallel(moved, half, false, 0))
                AppendObject(poly, count, moved);
            return;
        }
        if (AreaCalc::isPolyClosed(a, 0)) {
            a.Normalize();
            if (a.MoveParallel(moved, half, styled, style))
                AppendObject(poly, count, moved);
        } else {
            TZelkObject c{TZelkObject::TGrowOnDemand{256}}, d{TZelkObject::TGrowOnDemand{256}};
            Parallel::PrepareMovingAndAddVertexes(a);
            if (a.MoveParallel(c, half, styled, style))
                c.RemoveDuplicateVertices(0);
            else
                c.nItem = 0;
            const TPoint end = a.Poly[a.nItem - 1], beforeEnd = a.Poly[a.nItem - 2];
            a.ReversePoly();
            Parallel::PrepareMovingAndAddVertexes(a);
            if (a.MoveParallel(d, half, styled, style))
                d.RemoveDuplicateVertices(0);
            else
                d.nItem = 0;
            const TPoint start = a.Poly[a.nItem - 1], beforeStart = a.Poly[a.nItem - 2];
            TDPoly arc(64);
            uint32_t arcCount = 0;
            auto cap = [&](TPoint at, TPoint before) {
                if (elt.stFlags != 1)
                    return;
                GetLineElementRoundEndArc(at, before, elt.stLineWidth * 128, arc, arcCount);
                if (arcCount > 2)
                    for (uint32_t k = 1; k + 1 < arcCount; ++k)
                        Append(poly, count, arc[k]);
            };
            AppendObject(poly, count, c);
            cap(end, beforeEnd);
            AppendObject(poly, count, d);
            cap(start, beforeStart);
        }
        if (count > 2 && Calc::GetPoint2PointDistance(poly[count - 1], poly[0]) > 0)
            Append(poly, count, poly[0]);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GetLineOrCircleElementGraphicOutline"), Why(e));
    }
}

void GetLineElementRoundEndArc(TPoint end, TPoint before, int32_t radius, TDPoly& out, uint32_t& count) {
    count = 0;
    try {
        int32_t d = 0;
        double a = 0;
        Calc::GetDistanceAndAngle(before, end, d, a);
        const int32_t n = Calc::BezierArc(Calc::GetPointWithoutFlags(end), radius,
                                          Calc::NormalizeAngleRad(a - M_PI / 2), Calc::NormalizeAngleRad(a + M_PI / 2),
                                          out);
        count = uint32_t(std::max(n, 0));
    } catch (const std::exception&) {
        count = 0;
    }
}

void GetPointSymbolEltPoly(const TZelkObject& point, const TSymElt& elt, TDPoly& out, uint32_t& count) {
    count = 0;
    try {
        if (point.nItem < 1)
            return;
        const TPoint origin = Calc::GetPointWithoutFlags(point.Poly[0]);
        if (elt.stType == seLine || elt.stType == seArea) {
            const uint32_t n = uint32_t(std::max<int16_t>(elt.stnPoly, 0));
            if (out.size() < n)
                out.resize(n);
            for (uint32_t i = 0; i < n; ++i) {
                const TPoint c = elt.Coord(int(i));
                out[i] = TPoint{Calc::Wrap32(int64_t(origin.x) + c.x), Calc::Wrap32(int64_t(origin.y) + c.y)};
            }
            count = n;
            const int32_t angle = Calc::NormalizeAngleTenthDeg(point.Ang);
            if (angle != 0) {
                const double rad = angle / 10.0 * M_PI / 180;
                const TDPoly src(out.begin(), out.begin() + n);
                Calc::RotatePolyPoints(origin.x, origin.y, src, out, std::sin(rad), std::cos(rad), int32_t(n));
            }
        } else if (elt.stType == seCircle || elt.stType == seDot) {
            const TPoint c = elt.stnPoly >= 1 ? elt.Coord(0) : TPoint{};
            const TPoint centre{Calc::Wrap32(int64_t(origin.x) + c.x), Calc::Wrap32(int64_t(origin.y) + c.y)};
            int32_t n = 0;
            Calc::BezierCircle(centre, elt.stDiameter * 128, out, n);
            count = uint32_t(n);
        }
    } catch (const std::exception& e) {
        count = 0;
        InternalErrorMessage(QStringLiteral("SymbolElements.GetPointSymbolEltPoly"), Why(e));
    }
}

void ConvertPolyToPolylineWithoutFlags(const TDPoly& sourceIn, uint32_t n, TDPoly& out, uint32_t& count) {
    count = 0;
    if (n < 2)
        return;
    // out may be the source itself.
    const TDPoly source(sourceIn.begin(), sourceIn.begin() + n);
    const char* where = "SymbolElements.ConvertPolyToPolylineWithoutFlags";
    try {
        for (uint32_t i = 0; i + 1 < n; ++i) {
            if (source[i].x & (Bez1Flag | Bez2Flag))
                continue;
            const bool curve = (source[i + 1].x & Bez1Flag) && i + 3 < n;
            if (i == 0)
                Append(out, count, Calc::GetPointWithoutFlags(source[0]));
            if (curve) {
                where = "SymbolElements.ConvertAndAppendBezierTmpPoly";
                const uint32_t from = count;
                count += uint32_t(Bezier::FlattenBezier(source, out, int32_t(i), int32_t(count), 6, 10, false));
                for (uint32_t k = std::max<uint32_t>(from, 1); k < count; ++k)
                    out[k] = Calc::GetPointWithoutFlags(out[k]);
            } else {
                where = "SymbolElements.AppendLineTmpPoly";
                Append(out, count, Calc::GetPointWithoutFlags(source[i + 1]));
            }
            where = "SymbolElements.ConvertPolyToPolylineWithoutFlags";
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(where), Why(e));
    }
}

void MergeSymbolElement(bool notFirst, const TDPoly& poly, uint32_t count, const LRect& rect,
                        TZelkObject& accumulated) {
    try {
        if (!notFirst) {
            MakeObject(accumulated, otArea, poly, count);
            return;
        }
        TZelkObject& scratch = ScratchMergeObject();
        scratch.CopyFrom(accumulated);
        TZelkObject area{TZelkObject::TGrowOnDemand{256}};
        MakeObject(area, otArea, poly, count);
        const bool ok = AreaCalc::AreaMerge(scratch.Poly, area.Poly, int32_t(scratch.nItem), int32_t(area.nItem), rect,
                                            rect, [&scratch](TDPoly& merged, int32_t n) {
                                                scratch.CopyPolyFromTDPoly(merged, uint32_t(n));
                                            });
        if (ok)
            accumulated.CopyFrom(scratch);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymbolElements.MergeSymbolElement"), Why(e));
    }
}

}
