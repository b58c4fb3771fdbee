// AreaSplt.cpp — half-plane cuts of area outlines and recursive halving.
#include "geometry/AreaSplt.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "geometry/Calc.h"
#include "geometry/GeoBuffers.h"

namespace AreaSplt {

thread_local TDPoly CutWorkPoly(GeoBuffers::InitialPoints);

namespace {

constexpr int32_t Mask = CoordinateMask;
// Where a ring kept whole begins and ends on the line: nowhere.
constexpr int32_t ClosedPos = 2147483647 & Mask;

inline int32_t X(const TPoint& p) { return p.x & Mask; }
inline bool IsHole(const TPoint& p) { return (p.y & HoleFlag) != 0; }

// One piece of the kept outline, from the line back to the line (or a whole ring).
struct TSect {
    int32_t d1 = 0, d2 = 0;
    int32_t iFirst = 0, iLast = 0;
    bool Closed() const { return d1 == ClosedPos && d2 == ClosedPos; }
};

// One cut: the walk over the turned copy, kept side x <= c.
class TCut {
public:
    TCut(const TDPoly& w, int32_t count, int32_t c) : W(w), Count(count), C(c) {
        Out.resize(size_t(count) + 16);
        Sects.reserve(32);
    }

    void Walk();
    TDPoly Out;
    int32_t OutCount = 0;
    std::vector<TSect> Sects;

private:
    const TDPoly& W;
    const int32_t Count;
    const int32_t C;
    bool InPart = false, Recording = true, FirstRunPending = false, SecondPass = false;
    bool SectOpen = false;
    int32_t RingStart = 0;
    TPoint RingFirst{};
    // The remaining curve being cut, its parameter start and the gap flags of its segment.
    TPoint C0{}, C1{}, C2{}, C3{};
    double TDone = 0;
    int32_t Gx = 0, Gy = 0;

    void AddCutPoint(int32_t x, int32_t y) {
        if (!Recording)
            return;
        if (OutCount >= int32_t(Out.size()))
            Out.resize(Out.size() + 1024);
        Out[size_t(OutCount++)] = TPoint{x, y};
    }
    void StartPart(int32_t index, int32_t pos) {
        if (Recording) {
            if (Sects.size() == Sects.capacity())
                Sects.reserve(Sects.size() + 32);
            Sects.push_back(TSect{pos & Mask, 0, index, index});
            SectOpen = true;
        }
        InPart = true;
    }
    void EndPart(int32_t index, int32_t pos) {
        if (!InPart)
            return;
        if (Recording && SectOpen) {
            Sects.back().iLast = index;
            Sects.back().d2 = pos & Mask;
            SectOpen = false;
        }
        InPart = false;
        if (FirstRunPending) {
            Recording = true;
            FirstRunPending = false;
        }
        if (SecondPass)
            Recording = false;
    }
    void StartRing(int32_t i) {
        if (i >= Count)
            return;
        SecondPass = false;
        RingStart = i;
        if (X(W[size_t(i)]) < C) {
            FirstRunPending = true;
            Recording = false;
            StartPart(OutCount, W[size_t(i)].y);
        } else {
            InPart = false;
            FirstRunPending = false;
            Recording = true;
        }
    }
    void CutSegment(int32_t i, const TPoint& next);
    void CutCurve(int32_t i);
    void FindCurveCrossings(int64_t x0, int64_t x1, int64_t x2, int64_t x3);
    void EmitCurveCrossing(double t);
};

void TCut::CutSegment(int32_t i, const TPoint& next) {
    const TPoint& p = W[size_t(i)];
    if (!InPart && X(p) == C && X(next) < C) {
        AddCutPoint(p.x, p.y & ~HoleFlag);
        StartPart(OutCount - 1, p.y);
    } else if (InPart && X(p) == C && X(next) > C) {
        EndPart(OutCount - 1, p.y);
    } else {
        int32_t gx, gy;
        Calc::GetPointGapFlags(p, gx, gy);
        const int32_t y = Calc::GetLineYAtX(Calc::GetPointWithoutFlags(p), Calc::GetPointWithoutFlags(next), C);
        AddCutPoint(C | gx, y | CornerFlag | gy);
        if (InPart)
            EndPart(OutCount - 1, y);
        else
            StartPart(OutCount - 1, y);
    }
}

void TCut::CutCurve(int32_t i) {
    C0 = W[size_t(i)];
    C1 = W[size_t(i + 1)];
    C2 = W[size_t(i + 2)];
    C3 = W[size_t(i + 3)];
    TDone = 0;
    Calc::GetPointGapFlags(W[size_t(i)], Gx, Gy);
    FindCurveCrossings(X(C0), X(C1), X(C2), X(C3));
    if (InPart) {
        AddCutPoint((C1.x & Mask) | Bez1Flag | Gx, (C1.y & Mask) | Gy);
        AddCutPoint((C2.x & Mask) | Bez2Flag | Gx, (C2.y & Mask) | Gy);
    }
}

// Finds where the curve crosses the line, in order, from the sign of x(t) - c
// on a grid of parameters refined by bisection; a crossing is emitted only
// where the curve heads across against the state, so that touching the line
// keeps the piece whole. (Halving the x values in integers until a piece starts
// exactly on the line missed crossings that fall between two integers.)
void TCut::FindCurveCrossings(int64_t x0, int64_t x1, int64_t x2, int64_t x3) {
    if ((x0 > C && x1 > C && x2 > C && x3 > C) || (x0 < C && x1 < C && x2 < C && x3 < C) ||
        (x0 == C && x1 == C && x2 == C && x3 == C))
        return;
    const double a0 = double(x0) - C, a1 = double(x1) - C, a2 = double(x2) - C, a3 = double(x3) - C;
    auto f = [&](double t) {
        const double u = 1 - t;
        return u * u * u * a0 + 3 * u * u * t * a1 + 3 * u * t * t * a2 + t * t * t * a3;
    };
    constexpr int32_t Samples = 64;
    double tLast = 0, fLast = a0;
    for (int32_t k = 1; k <= Samples; ++k) {
        const double t = double(k) / Samples;
        const double v = k == Samples ? a3 : f(t);
        const bool enters = !InPart && v < 0, leaves = InPart && v > 0;
        if (enters || leaves) {
            // The crossing lies in (tLast, t]: fLast is on the state's side or on the line.
            double lo = tLast, hi = t;
            if (fLast != 0) {
                for (int32_t i = 0; i < 48; ++i) {
                    const double m = (lo + hi) / 2;
                    const double fm = f(m);
                    if ((enters && fm < 0) || (leaves && fm > 0))
                        hi = m;
                    else
                        lo = m;
                }
            }
            EmitCurveCrossing(fLast == 0 ? tLast : (lo + hi) / 2);
        }
        tLast = t;
        fLast = v;
    }
}

void TCut::EmitCurveCrossing(double t) {
    if (TDone >= 1)
        return;
    const double u = (t - TDone) / (1 - TDone);
    auto l = [u](const TPoint& a, const TPoint& b) {
        return TPoint{Calc::RoundToInt32(u * b.x + (1 - u) * a.x), Calc::RoundToInt32(u * b.y + (1 - u) * a.y)};
    };
    const TPoint q0 = l(C0, C1), q1 = l(C1, C2), q2 = l(C2, C3);
    const TPoint r0 = l(q0, q1), r1 = l(q1, q2);
    const TPoint s = l(r0, r1);
    if (InPart) {
        AddCutPoint((q0.x & Mask) | Bez1Flag | Gx, (q0.y & Mask) | Gy);
        AddCutPoint((r0.x & Mask) | Bez2Flag | Gx, (r0.y & Mask) | Gy);
        AddCutPoint(C | Gx, (s.y & Mask) | CornerFlag | Gy);
        EndPart(OutCount - 1, s.y);
    } else {
        AddCutPoint(C | Gx, (s.y & Mask) | CornerFlag | Gy);
        StartPart(OutCount - 1, s.y);
    }
    C0 = s;
    C1 = r1;
    C2 = q2;
    TDone = t;
}

void TCut::Walk() {
    StartRing(0);
    for (int32_t i = 0; i < Count; ++i) {
        const TPoint& p = W[size_t(i)];
        if (i == 0 || IsHole(p)) {
            RingFirst = TPoint{p.x & ~Bez1Flag, p.y};
            RingStart = i;
        }
        const bool ringEnds = [&] { return i == Count - 1 || IsHole(W[size_t(i + 1)]); }();
        const TPoint next = ringEnds ? RingFirst : W[size_t(i + 1)];
        const bool curve = i < Count - 3 && (W[size_t(i + 1)].x & Bez1Flag);
        if (InPart) {
            if (X(p) <= C)
                AddCutPoint(p.x, p.y & ~HoleFlag);
            if (curve) {
                if (X(W[size_t(i + 1)]) > C || X(W[size_t(i + 2)]) > C || X(W[size_t(i + 3)]) > C) {
                    CutCurve(i);
                    i += 2;
                }
            } else if (X(next) > C) {
                CutSegment(i, next);
            }
        } else if (curve) {
            if (X(W[size_t(i + 1)]) < C || X(W[size_t(i + 2)]) < C || X(W[size_t(i + 3)]) < C)
                CutCurve(i);
            i += 2;
        } else if (X(next) < C) {
            CutSegment(i, next);
        }
        if (!(i == Count - 1 || IsHole(W[size_t(i + 1)])))
            continue;
        // The ring ends at i.
        if (!InPart || X(RingFirst) > C) {
            StartRing(i + 1);
        } else if (X(RingFirst) == C) {
            AddCutPoint(RingFirst.x, RingFirst.y & ~HoleFlag);
            EndPart(OutCount - 1, RingFirst.y);
            StartRing(i + 1);
        } else if (FirstRunPending) {
            // Never left the kept side: the ring is kept whole.
            Recording = true;
            StartPart(OutCount, ClosedPos);
            for (int32_t k = RingStart; k <= i; ++k)
                AddCutPoint(W[size_t(k)].x, W[size_t(k)].y);
            EndPart(OutCount - 1, ClosedPos);
            StartRing(i + 1);
        } else if (SecondPass) {
            StartRing(i + 1);
        } else {
            // The ring's first inside run, skipped so far, closes the piece open at its end.
            SecondPass = true;
            i = RingStart - 1;
        }
    }
}

// Reverses a piece into out: the control points swap their roles.
void AppendReversed(const TDPoly& src, const TSect& s, TDPoly& out, int32_t& n) {
    for (int32_t k = s.iLast; k >= s.iFirst; --k) {
        TPoint p = src[size_t(k)];
        const int32_t bez = p.x & (Bez1Flag | Bez2Flag);
        if (bez == Bez1Flag)
            p.x = (p.x & ~Bez1Flag) | Bez2Flag;
        else if (bez == Bez2Flag)
            p.x = (p.x & ~Bez2Flag) | Bez1Flag;
        out[size_t(n++)] = p;
    }
}

void AppendPiece(const TDPoly& src, const TSect& s, TDPoly& out, int32_t& n) {
    const int32_t first = n;
    for (int32_t k = s.iFirst; k <= s.iLast; ++k)
        out[size_t(n++)] = src[size_t(k)];
    if (first > 0 && n > first)
        out[size_t(first)].y |= HoleFlag;
}

// Chains the pieces along the line into rings; the closed pieces follow as holes.
int32_t Assemble(const TDPoly& out, std::vector<TSect>& sects, TDPoly& result) {
    int64_t total = 0;
    for (const TSect& s : sects)
        total += s.iLast - s.iFirst + 1;
    result.resize(size_t(std::max<int64_t>(total, 0)) + 32);
    int32_t n = 0;
    auto anyOpen = [&] { return std::any_of(sects.begin(), sects.end(), [](const TSect& s) { return !s.Closed(); }); };
    while (anyOpen()) {
        int32_t chosen = -1;
        int64_t best = 0;
        for (int32_t k = 0; k < int32_t(sects.size()); ++k) {
            const TSect& s = sects[size_t(k)];
            if (s.Closed())
                continue;
            if (chosen < 0 || s.d1 < best) {
                chosen = k;
                best = s.d1;
            }
            if (s.d2 < best) {
                chosen = k;
                best = s.d2;
            }
        }
        const int32_t chainStart = sects[size_t(chosen)].d1;
        int32_t chainEnd = sects[size_t(chosen)].d2;
        int32_t lo = std::min(chainStart, chainEnd), hi = std::max(chainStart, chainEnd);
        AppendPiece(out, sects[size_t(chosen)], result, n);
        sects.erase(sects.begin() + chosen);
        while (anyOpen()) {
            int32_t take = -1;
            bool reversed = false;
            int64_t bestDist = 0;
            for (int32_t k = 0; k < int32_t(sects.size()); ++k) {
                const TSect& s = sects[size_t(k)];
                if (s.Closed() || !((s.d1 >= lo && s.d1 <= hi) || (s.d2 >= lo && s.d2 <= hi)))
                    continue;
                const int64_t f = std::llabs(int64_t(s.d1) - chainEnd);
                if (take < 0 || f < bestDist) {
                    take = k;
                    bestDist = f;
                    reversed = false;
                }
                const int64_t r = std::llabs(int64_t(s.d2) - chainEnd);
                if (r < bestDist) {
                    take = k;
                    bestDist = r;
                    reversed = true;
                }
            }
            if (take < 0)
                break;
            const TSect s = sects[size_t(take)];
            if (reversed) {
                AppendReversed(out, s, result, n);
                chainEnd = s.d1;
            } else {
                for (int32_t k = s.iFirst; k <= s.iLast; ++k)
                    result[size_t(n++)] = out[size_t(k)];
                chainEnd = s.d2;
            }
            lo = std::min(chainEnd, chainStart);
            hi = std::max(chainEnd, chainStart);
            sects.erase(sects.begin() + take);
        }
    }
    for (const TSect& s : sects)
        AppendPiece(out, s, result, n);
    return n;
}

// Pieces one split may still hand to its callback. A damaged outline (thousands
// of crossing edges) is refused piece after piece down to the last level, and
// the halving would run for hours; no real area needs as many pieces.
constexpr int64_t MaxPieces = 16384;
thread_local int64_t PiecesLeft = MaxPieces;

struct TPieceBudget {
    int64_t Outer = PiecesLeft;
    TPieceBudget() { PiecesLeft = MaxPieces; }
    ~TPieceBudget() { PiecesLeft = Outer; }
};

}

void CutPolyAtAxisLine(const TDPoly& poly, int32_t count, int32_t value, const TAreaSplitCallback& callback,
                       int32_t depth, int32_t side) {
    if (count < 1)
        return;
    side &= 3;
    value &= Mask;
    const int32_t c = (side == 0 || side == 3) ? value : Calc::Wrap32(-int64_t(value));
    if (int32_t(CutWorkPoly.size()) < count)
        CutWorkPoly.resize((size_t(count) + 4095) / 4096 * 4096);
    std::copy(poly.begin(), poly.begin() + count, CutWorkPoly.begin());
    Calc::RotatePoly90(CutWorkPoly, count, side);
    TCut cut(CutWorkPoly, count, c);
    cut.Walk();
    // CutWorkPoly is free again: the offers below may cut anew.
    Calc::RotatePoly90(cut.Out, cut.OutCount, (-side) & 3);
    if (cut.Sects.empty())
        return;
    if (cut.Sects.size() == 1) {
        SplitAreaRecursively(cut.Out, cut.Sects[0].iLast + 1, callback, depth + 1);
        return;
    }
    TDPoly result;
    const int32_t n = Assemble(cut.Out, cut.Sects, result);
    SplitAreaRecursively(result, n, callback, depth + 1);
}

void SplitAreaRecursively(TDPoly& poly, int32_t count, const TAreaSplitCallback& callback, int32_t depth) {
    if (count < 1)
        return;
    // Each split has a budget of its own; one made inside a callback leaves the outer one's alone.
    std::optional<TPieceBudget> budget;
    if (depth == 0)
        budget.emplace();
    if (PiecesLeft <= 0)
        return;
    --PiecesLeft;
    poly[0].y &= ~HoleFlag;
    if (callback(poly, count) || depth >= 32)
        return;
    int64_t x1 = poly[0].x & Mask, x2 = x1, y1 = poly[0].y & Mask, y2 = y1;
    for (int32_t i = 1; i < count; ++i) {
        x1 = std::min<int64_t>(x1, poly[size_t(i)].x & Mask);
        x2 = std::max<int64_t>(x2, poly[size_t(i)].x & Mask);
        y1 = std::min<int64_t>(y1, poly[size_t(i)].y & Mask);
        y2 = std::max<int64_t>(y2, poly[size_t(i)].y & Mask);
    }
    // Below two map units a cut line can only fall on an edge of the box:
    // each half would be the whole outline again.
    if (std::max(x2 - x1, y2 - y1) < 512)
        return;
    if (x2 - x1 < y2 - y1) {
        const int32_t m = int32_t((y1 + y2) / 2) & Mask;
        CutPolyAtAxisLine(poly, count, m, callback, depth, 3);
        CutPolyAtAxisLine(poly, count, m, callback, depth, 1);
    } else {
        const int32_t m = int32_t((x1 + x2) / 2) & Mask;
        CutPolyAtAxisLine(poly, count, m, callback, depth, 0);
        CutPolyAtAxisLine(poly, count, m, callback, depth, 2);
    }
}

}
