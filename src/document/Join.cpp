// Join.cpp — end vertices of the edit object snapped onto neighbouring line ends.
#include "document/Join.h"

#include <cmath>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace Join {

namespace {

// Snaps the ends of the line or area in LMain onto the nearest end of a line that may join it, or
// onto its own other end. Each end gets a fresh search record: neighbours from the object
// iteration are offered first, the own end last, and the winner is written into LMain.Poly.
// Nothing is saved here; the result stays in LMain.
struct TSearch {
    int64_t Tolerance = 0;   // map units
    bool Found = false;
    int64_t Best = 0;
    TPoint BestPoint{};

    // The first candidate within the tolerance wins; a later one only when strictly nearer.
    void Offer(TPoint p, TPoint q)
    {
        const int64_t d = Calc::GetPoint2PointDistance(p, q);
        if (d > Tolerance)
            return;
        if (!Found || d < Best) {
            Found = true;
            Best = d;
            BestPoint = q;
        }
    }
};

// One buffer serves every search, so its contents last only until the next neighbour is read into
// it.
TZelkObject& Scratch()
{
    static TZelkObject o(TZelkObject::TGrowOnDemand{64});
    return o;
}

}

// A null symbol joins nothing, so an object without one can only close onto itself.
bool CanSymbolsJoin(const TBaseSym* s, const TZelkObject& o)
{
    try {
        if (!s || o.Otp != otLine)
            return false;
        if (o.Sym == s->SymNum)
            return true;
        if (!JoinAffectsAllLineSymbolsInSymbolGroup)
            return false;
        return s->AreSymbolsInTheSameSymbolGroup(o.Sym);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Join.JoinObject.CanSymbolsJoin"), QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void JoinObject(uint32_t e, uint32_t self)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || e >= LMain.nItem)
        return;
    try {
        int32_t t = JoinTolerance;
        const TBaseSym* sym = nullptr;
        kmd->GetSymInfo(LMain.Sym, sym);
        if (kmd->Symbols)
            kmd->Symbols->EditSym = const_cast<TBaseSym*>(sym);
        // The size is checked before the cast, as the line fields may be read only from a record
        // long enough to hold them. The widest value wins: tolerance 10, LineWidth 25 and DblWidth
        // 40 give 40 with DblMode set, otherwise 25.
        if (sym && sym->Otp == stLineSym && sym->Size >= FixedSymbolSize(stLineSym)) {
            const auto* ls = static_cast<const TLineSym*>(sym);
            t = std::max<int32_t>(t, ls->LineWidth);
            if (ls->DblMode != 0)
                t = std::max<int32_t>(t, ls->DblWidth);
        }
        TSearch search;
        search.Tolerance = int64_t(t) * 256;
        const TPoint p = LMain.Poly[e];
        const int32_t d = int32_t(std::min<int64_t>(search.Tolerance, 1 << 30));
        // Summed in 64 bits and clamped, so that a square at the edge of the coordinate range is
        // cut off there instead of wrapping round.
        LRect square{int32_t(std::max<int64_t>(int64_t(p.x) - d, INT32_MIN)),
                     int32_t(std::max<int64_t>(int64_t(p.y) - d, INT32_MIN)),
                     int32_t(std::min<int64_t>(int64_t(p.x) + d, INT32_MAX)),
                     int32_t(std::min<int64_t>(int64_t(p.y) + d, INT32_MAX))};
        const bool symEditor = kmd->Symbols && kmd->Symbols->SymEditor;
        TZelkObject& o = Scratch();
        ObjectIteration::FirstObject(*kmd, 0);
        while (ObjectIteration::NextObject(*kmd, square, -1)) {
            const uint32_t l = MainObjectIndex.Index;
            if (l == self || MainObjectIndex.ObjType != otLine)
                continue;
            // Read into the scratch object because LMain holds the vertices being joined.
            if (!kmd->GetObject(l, o, false) || o.nItem == 0)
                continue;
            if (!CanSymbolsJoin(sym, o))
                continue;
            if (symEditor && (o.Ang != LMain.Ang || o.LineWidth != LMain.LineWidth || o.DiamFlags != LMain.DiamFlags))
                continue;
            search.Offer(p, o.Poly[0]);
            search.Offer(p, o.Poly[o.nItem - 1]);
        }
        // The search moved MainObjectIndex through the neighbours, so the entry of self is read
        // again.
        if (self != 0)
            kmd->GetObjectIndex(self, false);
        // A nearly closed line closes onto itself.
        if (LMain.nItem > 3 && std::nearbyint(LMain.GetLineLength()) > t) {
            // The length test keeps a short line from collapsing: with tolerance 10, both ends of
            // a line of length 8 lie within reach of each other.
            if (e == LMain.nItem - 1)
                search.Offer(p, LMain.Poly[0]);
            else if (e == 0)
                search.Offer(p, LMain.Poly[LMain.nItem - 1]);
        }
        if (search.Found) {
            TPoint& v = LMain.Poly[e];
            // Only the coordinate bits come from the target; the vertex keeps its own flags.
            v.x = (search.BestPoint.x & CoordinateMask) | (v.x & FlagByteMask);
            v.y = (search.BestPoint.y & CoordinateMask) | (v.y & FlagByteMask);
        }
    } catch (const std::exception& ex) {
        InternalErrorMessage(QStringLiteral("Join.JoinObject"), QString::fromLocal8Bit(ex.what()));
    }
}

void JoinMain(uint32_t self)
{
    try {
        if (LMain.nItem <= 1)
            return;
        JoinObject(LMain.nItem - 1, self);
        JoinObject(0, self);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Join.JoinMain"), QString::fromLocal8Bit(e.what()));
    }
}

// Holding Shift suppresses the join. Passing 0 as self means that no stored object is skipped in
// the search.
void AutoJoin()
{
    if ((LMain.Otp == otLine || LMain.Otp == otArea) && !ShiftDown)
        JoinMain(0);
}

}
