// CsRoutes.cpp — the route objects the route analysis stores in a course
// project: finding, showing, hiding, renaming and deleting them, and keeping
// their length texts in step with their lines.
#include "course/Cs.h"

#include <cmath>
#include <set>

#include "coords/ScaleAndCooSystem.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "symbols/SymbolSys.h"

namespace {

// Every walk over the objects gives the caller its current entry back.
class TKeepCurrentObject {
public:
    // Remembers the entry that is current at construction, so the object must be created before
    // the walk begins.
    explicit TKeepCurrentObject(TKmd* kmd) : Kmd(kmd), Index(MainObjectIndex.Index) {}
    ~TKeepCurrentObject()
    {
        // Index 0 means there was no current entry, and one beyond nIndex no longer exists. Only
        // the index entry is brought back, not the object's contents in LMain; methods that need
        // LMain read it again themselves.
        if (Kmd && Index != 0 && Index <= Kmd->nIndex && MainObjectIndex.Index != Index)
            Kmd->GetObjectIndex(Index, false);
    }
    // A copy would set the current entry back a second time at the end of its own life.
    TKeepCurrentObject(const TKeepCurrentObject&) = delete;
    TKeepCurrentObject& operator=(const TKeepCurrentObject&) = delete;

private:
    TKmd* Kmd;
    uint32_t Index;
};

// The length text of a route may be any of these three text types.
bool IsRouteText(const TZelkObject& object) { return object.Otp == otUnformattedText || object.Otp == otFormattedText || object.Otp == otLineText; }

// The object type is tested as well, because a route's texts carry the route mark too.
bool IsRouteLine(const TZelkObject& object) { return object.IsCsRoute() && object.Otp == otLine; }

// Calls f(index, object) for every live route object until f returns false.
template <class F>
void ForEachRoute(TKmd* kmd, F&& f)
{
    if (!kmd)
        return;
    // One buffer serves the whole walk, so f must copy whatever it wants to keep from the object
    // beyond its call.
    TZelkObject object(TZelkObject::TGrowOnDemand{64});
    for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
        const TObjectIndex* e = kmd->Entry(l);
        // The cheap tests on the index entry come first, so objects that are not live are never
        // read. Reading moves the current entry, which is why callers hold a TKeepCurrentObject.
        if (!e || !e->IsLive() || !kmd->GetObject(l, object, false) || !object.IsCsRoute())
            continue;
        if (!f(l, object))
            return;
    }
}

// Rewrites the object string of every route that matches it. Each step goes
// into the caller's action, so undoing a code change gives the routes their
// old codes too; saving shows the object, so a hidden route is hidden again.
template <class Match, class Rewrite>
void RewriteRoutes(TKmd* kmd, Match&& match, Rewrite&& rewrite)
{
    // The hits are collected before anything is saved, so the walk does not run over objects that
    // are being rewritten.
    std::vector<uint32_t> hits;
    ForEachRoute(kmd, [&](uint32_t l, const TZelkObject& object) {
        if (match(object.ObjectString))
            hits.push_back(l);
        return true;
    });
    for (uint32_t l : hits) {
        // Reads into LMain, which SaveObject writes from, so the caller's LMain is lost. An object
        // that cannot be read is left as it is.
        if (!kmd->GetObject(l, LMain, false))
            continue;
        // The entry and the object as they were go into the undo buffers. This has to happen
        // before rewrite, or undo would bring back the new string.
        static_cast<TObjectIndex&>(OldMainObjectIndex) = MainObjectIndex;
        OldMainObjectIndex.Index = l;
        UndoMain.CopyFrom(LMain);
        QString s = LMain.ObjectString;
        rewrite(s);
        LMain.ObjectString = s;
        // Noted before the save, which can change it. If it did, the old status is written back in
        // a second step that touches the entry alone.
        const uint8_t status = MainObjectIndex.Status;
        kmd->SaveObject(l, false, true);
        if (MainObjectIndex.Status != status) {
            MainObjectIndex.Status = status;
            kmd->SaveObjectIndex(l);
        }
    }
}

// The first field of a route's object string is its id; false when it is no integer.
bool RouteId(const QString& objectString, int32_t& id) { return TryTextToInt(GetFirstField(objectString), id); }

// The whole codes of a route name: pieces between "-", blanks or the ends.
bool IsCodeBoundary(const QString& s, qsizetype at) { return at < 0 || at >= s.size() || s[at] == u'-' || s[at] == u' '; }

QString ReplaceWholeCode(const QString& name, const QString& oldCode, const QString& newCode)
{
    // An empty search text is found at every position, so the loop below would insert the new code
    // again and again.
    if (oldCode.isEmpty())
        return name;
    QString s = name;
    for (qsizetype at = s.indexOf(oldCode); at >= 0; at = s.indexOf(oldCode, at)) {
        // Both neighbours must be boundaries. Changing 31 to 32 in "31-131" gives "32-131",
        // because the second 31 follows a digit.
        if (IsCodeBoundary(s, at - 1) && IsCodeBoundary(s, at + oldCode.size())) {
            s.replace(at, oldCode.size(), newCode);
            // Goes on behind the inserted text, so a new code that contains the old one is not
            // replaced again.
            at += newCode.size();
        } else {
            ++at;
        }
    }
    return s;
}

void Log(const QString& where, const std::exception& e) { InternalErrorMessage(where, QString::fromUtf8(e.what())); }

void RedrawRect(const LRect& rc)
{
    // Without a hook nothing is redrawn; the stored change does not depend on it.
    if (Undo::UpdateRectHook)
        Undo::UpdateRectHook(rc);
}

}

// ---- Route analysis entries -------------------------------------------------------

namespace {

// Exceptions of a hook end here in a logged message, so the entries below can be called straight
// from commands.
template <class F>
void RunEntry(const char* logName, F&& f)
{
    try {
        f(CsAnalyzeRoute::Hooks());
    } catch (const std::exception& e) {
        Log(QStringLiteral("CsSys.") + QLatin1String(logName), e);
    }
}

// The analyser's tool into one of its states.
void RunInit(const char* logName, int32_t state)
{
    RunEntry(logName, [state](auto& h) {
        // An unset hook makes the entry do nothing.
        if (h.CsAnalyzerRouteInit)
            h.CsAnalyzerRouteInit(state);
    });
}

}

void TCs::AnalyzeRouteInitPerimeter()
{
    RunInit("AnalyzeRouteInitPerimeter", st_AnalyzeRoutePerimeter);
}

void TCs::AnalyzeRouteResetPerimeter()
{
    RunEntry("AnalyzeRouteResetPerimeter", [](auto& h) {
        if (h.AnalyzeRouteResetPerimeter)
            h.AnalyzeRouteResetPerimeter();
    });
}

void TCs::AnalyzeRouteInitAddLeg()
{
    RunInit("AnalyzeRouteInitAddLeg", st_AnalyzeRouteAddLeg);
}

void TCs::AnalyzeRouteInitAddViaPoint()
{
    RunInit("AnalyzeRouteInitAddViaPoint", st_AnalyzeRouteAddViaPoint);
}

void TCs::AnalyzeRouteResetCurrentLeg()
{
    RunEntry("AnalyzeRouteResetCurrentLeg", [this](auto& h) {
        // The mark is called for while the leg still has its points; after the reset there would
        // be nothing left to tell where it was drawn.
        if (RouteAnalyzer && RouteAnalyzer->currentLeg.nItem > 0 && h.AnalyzeRouteMarkCurrentLeg)
            h.AnalyzeRouteMarkCurrentLeg();
        // Without the hook the leg is cleared here by hand, so it is empty afterwards in both
        // cases.
        if (h.AnalyzeRouteResetCurrentLeg)
            h.AnalyzeRouteResetCurrentLeg();
        else if (RouteAnalyzer)
            RouteAnalyzer->currentLeg = TRouteAnalyzerLeg{};
    });
}

void TCs::UpdateSelectedCourseRoutes()
{
    RunEntry("UpdateSelectedCourseShortestRoute", [](auto& h) {
        if (h.AnalyzeSelectedCourseShortestRouteCommand)
            h.AnalyzeSelectedCourseShortestRouteCommand();
    });
}

void TCs::UpdateAllLegsRoutes()
{
    RunEntry("UpdateAllLegsShortestRoute", [](auto& h) {
        if (h.AnalyzeAllLegsRouteCommand)
            h.AnalyzeAllLegsRouteCommand();
    });
}

// False when there is no analyser at all.
bool TCs::IsRouteAnalyzerReset() const { return RouteAnalyzer && RouteAnalyzer->IsReset(); }

// ---- Queries ---------------------------------------------------------------------------

bool TCs::AreRoutesInFile()
{
    TKeepCurrentObject keep(o);
    bool found = false;
    try {
        // The assignment yields true and the "!" turns it into false, which ends the walk at the
        // first route.
        ForEachRoute(o, [&](uint32_t, const TZelkObject&) { return !(found = true); });
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.AreRoutesInFile"), e);
    }
    return found;
}

int32_t TCs::GetNextFreeRouteId()
{
    TKeepCurrentObject keep(o);
    int32_t largest = 0;
    try {
        ForEachRoute(o, [&](uint32_t, const TZelkObject& object) {
            int32_t id = 0;
            // Ids that are no integers are passed over and do not take part in the count.
            if (RouteId(object.ObjectString, id))
                largest = std::max(largest, id);
            return true;
        });
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.GetNextFreeRouteId"), e);
    }
    // One above the largest id, so gaps are not filled: ids 3 and 7 give 8. A project without
    // routes starts at 1.
    return std::max(largest + 1, 1);
}

void TCs::GetAllRoutes(TNumStringList& list)
{
    TKeepCurrentObject keep(o);
    list.Clear();
    try {
        // A route consists of several objects with one id. The set lets only the first object met
        // stand for it, and the number stored with its string is that object's index.
        std::set<QString> ids;
        ForEachRoute(o, [&](uint32_t l, const TZelkObject& object) {
            if (ids.insert(GetFirstField(object.ObjectString)).second)
                list.AddNum(object.ObjectString, int32_t(l));
            return true;
        });
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.GetAllRoutes"), e);
    }
}

void TCs::GetAllRouteStringsForChoosenRoute(int32_t routeId, TNumStringList& list)
{
    TKeepCurrentObject keep(o);
    list.Clear();
    try {
        ForEachRoute(o, [&](uint32_t l, const TZelkObject& object) {
            int32_t id = 0;
            // Unlike the other queries, a bad id ends the walk here. The handler below logs it,
            // and the list keeps the entries found before it.
            if (!RouteId(object.ObjectString, id))
                throw std::runtime_error("route id is no integer: " + GetFirstField(object.ObjectString).toStdString());
            if (id == routeId)
                list.AddNum(object.ObjectString, int32_t(l));
            return true;
        });
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.GetAllRouteStringsForChoosenRoute"), e);
    }
}

int32_t TCs::GetNextSubIndexByRoute(int32_t routeId)
{
    // A negative id stands for no route, so there is nothing to count.
    if (routeId < 0)
        return 0;
    TKeepCurrentObject keep(o);
    int32_t count = 0, largest = 0;
    ForEachRoute(o, [&](uint32_t, const TZelkObject& object) {
        int32_t id = 0;
        if (RouteId(object.ObjectString, id) && id == routeId) {
            ++count;
            largest = std::max(largest, GetIntField(object.ObjectString, u'i', 0));
        }
        return true;
    });
    // Half the object count allows for a line and a text per sub-route, and the larger of the two
    // answers wins. Two objects left with i=2 give max(2, 3) = 3, so an index in use is not handed
    // out again. Four objects without an i field give max(3, 1) = 3, and a new route gives 1.
    return std::max(count / 2 + 1, largest + 1);
}

uint32_t TCs::GetLegRouteObjectIndex(const QString& fromCode, const QString& toCode, int32_t sym)
{
    TKeepCurrentObject keep(o);
    uint32_t found = 0;
    try {
        ForEachRoute(o, [&](uint32_t l, const TZelkObject& object) {
            const QString& s = object.ObjectString;
            // The direction counts: a route from 31 to 32 is not found when asked for 32 to 31. A
            // sym of -1 accepts any symbol.
            if (GetStrField(s, u'f') == fromCode && GetStrField(s, u't') == toCode && (sym == -1 || object.Sym == sym))
                found = l;
            // Stops at the first match. 0 can mean "none" because object indexes start at 1.
            return found == 0;
        });
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.GetLegRouteObjectIndex"), e);
    }
    return found;
}

uint32_t TCs::GetLegRouteObjectIndexByName(const QString& name, int32_t sym)
{
    TKeepCurrentObject keep(o);
    uint32_t found = 0;
    try {
        ForEachRoute(o, [&](uint32_t l, const TZelkObject& object) {
            // The name must match in full and in letter case, and the first object met is the
            // answer. Since a text can carry the name too, sym is the way to ask for one kind of
            // object.
            if (GetStrField(object.ObjectString, u'n') == name && (sym == -1 || object.Sym == sym))
                found = l;
            return found == 0;
        });
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.GetLegRouteObjectIndexByName"), e);
    }
    return found;
}

void TCs::GetLegRouteObjectIndexList(const QString& fromCode, const QString& toCode, std::vector<uint32_t>& list)
{
    TKeepCurrentObject keep(o);
    list.clear();
    try {
        ForEachRoute(o, [&](uint32_t l, const TZelkObject& object) {
            // No type or symbol test here, so every route object of the leg is listed, its texts
            // along with its lines.
            if (GetStrField(object.ObjectString, u'f') == fromCode && GetStrField(object.ObjectString, u't') == toCode)
                list.push_back(l);
            return true;
        });
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.GetLegRouteObjectIndexList"), e);
    }
}

bool TCs::IsCsRouteObject() const
{
    // Judges the object now in LMain, so the caller must have read it in first. In the symbol
    // editor the answer is no.
    return IsCourseSetting && o && !(o->Symbols && o->Symbols->SymEditor) && IsRouteLine(LMain);
}

void TCs::GetCsRouteTextObjIndexList(uint32_t objectIndex, std::vector<uint32_t>& list)
{
    list.clear();
    // LMain must hold the route's line; for anything else the list stays empty.
    if (!IsCsRouteObject())
        return;
    // Without an i field the texts cannot be assigned to this line, as another part of the route
    // may share the id.
    const int32_t sub = GetIntField(LMain.ObjectString, u'i', -1);
    if (sub < 0)
        return;
    const QString id = GetFirstField(LMain.ObjectString);
    ForEachRoute(o, [&](uint32_t l, const TZelkObject& object) {
        if (IsRouteText(object) && GetFirstField(object.ObjectString) == id
            && GetIntField(object.ObjectString, u'i', -1) == sub)
            list.push_back(l);
        return true;
    });
    // The walk has moved the current entry, so the line is read back and the caller can go on
    // using LMain. With 0 for objectIndex this is left out.
    if (objectIndex != 0 && objectIndex <= o->nIndex)
        o->GetObject(objectIndex, LMain, false);
}

bool TCs::CheckRouteNear(uint32_t excluded, const TPoint& p, int32_t tolerance, uint32_t& found)
{
    found = 0;
    if (!o)
        return false;
    TKeepCurrentObject keep(o);
    try {
        // One unit of tolerance is 256 in stored coordinates: a tolerance of 10 gives t = 2560 and
        // a first radius of 5120.
        const int32_t t = tolerance * 256;
        int32_t radius = 2 * t;
        const TPoint q{p.x & CoordinateMask, p.y & CoordinateMask};
        // Entries whose rectangle misses this square are dropped without reading the object. It is
        // twice the tolerance wide to each side, so a route within reach is not lost to it.
        const LRect square{q.x - radius, q.y - radius, q.x + radius, q.y + radius};
        TZelkObject object(TZelkObject::TGrowOnDemand{64});
        for (uint32_t l = 1; l <= o->nIndex; ++l) {
            const TObjectIndex* e = o->Entry(l);
            // Only normal entries count, so hidden routes cannot be hit. Passing 0 for excluded
            // leaves out nothing, as indexes start at 1.
            if (l == excluded || !e || e->Len == 0 || e->Status != isNormal || !LRectsIntersect(e->rc, square))
                continue;
            if (!o->GetObject(l, object, false) || !IsRouteLine(object))
                continue;
            TPoint previous{};
            for (uint32_t k = 0; k < object.nItem; ++k) {
                // The flag bits in the stored coordinates must be masked off, or they would enter
                // into the distance.
                const TPoint v{object.Poly[k].x & CoordinateMask, object.Poly[k].y & CoordinateMask};
                const int32_t d = Calc::GetPoint2PointDistance(v, q);
                // A point can lie on a long segment far from both its ends, so the segment is
                // tested as well. The first vertex has no segment before it, hence k > 0.
                const bool near = d < t || (k > 0 && Calc::IsPointNearLineSegment(q, previous, v, t));
                previous = v;
                // The nearest vertex decides; on equal distances the first route stays.
                if (near && (found == 0 || d < radius)) {
                    found = l;
                    // Set to the vertex distance even when the segment made the hit, so it can
                    // grow beyond its first value: a hit at 9000 is later beaten by a route whose
                    // vertex is 3000 away.
                    radius = d;
                }
            }
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.CheckRouteNear"), e);
    }
    return found != 0;
}

bool TCs::CheckRouteNear(uint32_t excluded, const TPoint& p, int32_t tolerance)
{
    uint32_t found = 0;
    return CheckRouteNear(excluded, p, tolerance, found);
}

bool TCs::CheckAndSelectRouteNear(const TPoint& p, int32_t tolerance)
{
    try {
        uint32_t found = 0;
        if (!CheckRouteNear(0, p, tolerance, found))
            return false;
        // CheckRouteNear has already given back the old current entry, so the hit has to be read
        // again to become the current object.
        o->GetObject(found, LMain, false);
        return true;
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.CheckAndSelectRouteNear"), e);
        return false;
    }
}

// ---- Changes ------------------------------------------------------------------------------

void TCs::SelectRouteObjectsByName(const QString& name)
{
    TKeepCurrentObject keep(o);
    try {
        auto& hooks = CsAnalyzeRoute::Hooks();
        ObjectIteration::DeselectAllObjects();
        TRouteAnalyzerLeg& leg = RouteAnalyzer->currentLeg;
        // Called before the walk overwrites the leg, while the old mark's points are still known;
        // the call near the end marks the new leg.
        if (leg.nItem > 0 && hooks.AnalyzeRouteMarkCurrentLeg)
            hooks.AnalyzeRouteMarkCurrentLeg();
        o->FindObjectIndex = 0;
        bool any = false;
        LRect extent{};
        ForEachRoute(o, [&](uint32_t l, const TZelkObject& object) {
            if (GetStrField(object.ObjectString, u'n') != name)
                return true;
            ObjectIteration::ToggleObjectSelection(l);
            const LRect rc = o->Entry(l)->rc;
            // The first rectangle is taken as it is. Joined with the empty starting value, the
            // extent would always reach to the origin.
            if (!any)
                extent = rc;
            else
                LRectUnion(extent, rc);
            any = true;
            // Only a line gives the leg its codes and end points, from its first and last vertex.
            // When several lines share the name, the last one met decides.
            if (IsRouteLine(object) && object.nItem > 0) {
                leg.fromCode = GetStrField(object.ObjectString, u'f');
                leg.toCode = GetStrField(object.ObjectString, u't');
                leg.fromPt = object.Poly[0];
                leg.toPt = object.Poly[object.nItem - 1];
                // The leg now has both of its ends, which also makes the marking at the next
                // selection see it as present.
                leg.nItem = 2;
            }
            return true;
        });
        if (any && hooks.ZoomToRectangle) {
            constexpr int32_t margin = 128000;   // 5 mm on the map
            // The margin keeps the route off the window's edge and gives a rectangle of some size
            // even for a very short one.
            hooks.ZoomToRectangle(LRect{extent.x1 - margin, extent.y1 - margin, extent.x2 + margin, extent.y2 + margin});
        }
        if (hooks.AnalyzeRouteMarkCurrentLeg)
            hooks.AnalyzeRouteMarkCurrentLeg();
        WorkMode = wmSelectObjectAndEditVertex;
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.SelectRouteObjectsByName ") + name, e);
    }
}

void TCs::UpdateCodeInRoutes(const QString& oldCode, const QString& newCode)
{
    TKeepCurrentObject keep(o);
    try {
        // Does one code at a time, with letter case respected. For several changes at once use
        // UpdateCodesInRoutes: 31 to 32 followed by 32 to 33 would carry the first route end on to
        // 33.
        RewriteRoutes(
            o, [&](const QString& s) { return GetStrField(s, u'f') == oldCode || GetStrField(s, u't') == oldCode; },
            [&](QString& s) {
                SetStrField(s, u'n', ReplaceWholeCode(GetStrField(s, u'n'), oldCode, newCode));
                // Both ends are tested on their own, as the code may stand at either or at both.
                if (GetStrField(s, u'f') == oldCode)
                    SetStrField(s, u'f', newCode);
                if (GetStrField(s, u't') == oldCode)
                    SetStrField(s, u't', newCode);
            });
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.UpdateCodeInRoutes ") + oldCode, e);
    }
}

namespace {

// The route's name with every code token (between "-" and blanks) looked up once.
QString RenameCodeTokens(const QString& name, const QHash<QString, QString>& newCodes)
{
    QString out;
    qsizetype from = 0;
    // Runs one step past the last character, so the end of the name closes the last token like a
    // separator does. With 31 to 32 and 32 to 33, "31-32" is cut at 2 and 5 and becomes "32-33".
    for (qsizetype at = 0; at <= name.size(); ++at) {
        if (at < name.size() && !IsCodeBoundary(name, at))
            continue;
        const QString token = name.mid(from, at - from);
        // The keys are lower case, so the token is lowered for the look-up only. One without a hit
        // goes out in its own spelling.
        const auto hit = newCodes.find(token.toLower());
        out += hit != newCodes.end() && !token.isEmpty() ? *hit : token;
        // The separator itself is kept, so names with blanks and names with "-" retain their form.
        if (at < name.size())
            out += name[at];
        from = at + 1;
    }
    return out;
}

}

void TCs::UpdateCodesInRoutes(const QHash<QString, QString>& newCodes)
{
    TKeepCurrentObject keep(o);
    try {
        // The keys of newCodes must be lower case, as TCodeMap makes them. Every token and end is
        // looked up once from its old value, so overlapping old and new codes do not run into each
        // other.
        RewriteRoutes(
            o,
            [&](const QString& s) {
                // The route is chosen by its ends alone; a code that appears only in the name does
                // not cause a rewrite.
                return newCodes.contains(GetStrField(s, u'f').toLower()) || newCodes.contains(GetStrField(s, u't').toLower());
            },
            [&](QString& s) {
                SetStrField(s, u'n', RenameCodeTokens(GetStrField(s, u'n'), newCodes));
                for (QChar end : {QChar(u'f'), QChar(u't')}) {
                    const auto hit = newCodes.find(GetStrField(s, end).toLower());
                    if (hit != newCodes.end())
                        SetStrField(s, end, *hit);
                }
            });
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.UpdateCodesInRoutes"), e);
    }
}

namespace {

// Writes s and the entry's Status of route object l.
void SetRouteShown(TKmd* kmd, uint32_t l, bool shown)
{
    if (!kmd->GetObject(l, LMain, false))
        return;
    QString s = LMain.ObjectString;
    SetStrField(s, u's', shown ? QStringLiteral("1") : QStringLiteral("0"));
    // The object is written only when its s field really changes, which spares a save for routes
    // already in the wanted state.
    if (s != LMain.ObjectString) {
        LMain.ObjectString = s;
        kmd->SaveObject(l, false, false);
    }
    // Set after SaveObject, because saving shows the object and would undo a hidden status. The
    // entry is written even when the string was unchanged, so both agree in the end.
    MainObjectIndex.Status = shown ? isNormal : isHidden;
    kmd->SaveObjectIndex(l);
}

void SetStatusOnly(TKmd* kmd, uint32_t l, uint8_t status)
{
    // Reads the entry alone: neither LMain nor the s field of the object is touched.
    if (!kmd->GetObjectIndex(l, false))
        return;
    MainObjectIndex.Status = status;
    kmd->SaveObjectIndex(l);
}

std::vector<uint32_t> RoutesWhere(TKmd* kmd, const std::function<bool(const TZelkObject&)>& test)
{
    // Callers hide, save or delete the objects in this list, so it is completed before the first
    // change is made. For deletion this also means the indexes must stay valid until the loop is
    // through.
    std::vector<uint32_t> list;
    ForEachRoute(kmd, [&](uint32_t l, const TZelkObject& object) {
        if (test(object))
            list.push_back(l);
        return true;
    });
    return list;
}

}

void TCs::UpdateRouteVisibility(const QString& name, bool visible)
{
    TKeepCurrentObject keep(o);
    try {
        // A name belongs to all objects of the route, so lines and length texts change together. A
        // name that is not found changes nothing.
        for (uint32_t l : RoutesWhere(o, [&](const TZelkObject& x) { return GetStrField(x.ObjectString, u'n') == name; }))
            SetRouteShown(o, l, visible);
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.UpdateRouteVisibility ") + name, e);
    }
}

void TCs::HideAllRoutes()
{
    TKeepCurrentObject keep(o);
    try {
        // Done before hiding, so that no hidden route stays in the selection.
        ObjectIteration::DeselectAllObjects();
        for (uint32_t l : RoutesWhere(o, [](const TZelkObject&) { return true; }))
            SetRouteShown(o, l, false);
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.HideAllRoutes"), e);
    }
}

void TCs::ShowAllRoutes()
{
    TKeepCurrentObject keep(o);
    try {
        ObjectIteration::DeselectAllObjects();
        for (uint32_t l : RoutesWhere(o, [](const TZelkObject&) { return true; }))
            SetRouteShown(o, l, true);
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.ShowAllRoutes"), e);
    }
}

void TCs::ShowRoute(int32_t routeId)
{
    TKeepCurrentObject keep(o);
    try {
        // Everything is hidden first, which writes "0" into the s field of all routes. The chosen
        // one then gets only its Status back, so its s field still says "0" while it is on show.
        HideAllRoutes();
        // Ids are compared as text here, so the stored id has to be written in plain form, as "7"
        // and not "07".
        const QString id = QString::number(routeId);
        for (uint32_t l : RoutesWhere(o, [&](const TZelkObject& x) { return GetFirstField(x.ObjectString) == id; }))
            SetStatusOnly(o, l, isNormal);
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.ShowRoute ") + QString::number(routeId), e);
    }
}

void TCs::ShowCourseRoutes(int courseIndex)
{
    // A negative index means no course, and the routes stay as they are instead of all being
    // hidden.
    if (courseIndex < 0)
        return;
    TKeepCurrentObject keep(o);
    try {
        HideAllRoutes();
        ObjectIteration::DeselectAllObjects();
        // Fills the leg list that IsLegInCourseLegList looks through, so it must come before the
        // walk.
        GetCourseLegList(courseIndex);
        for (uint32_t l : RoutesWhere(o, [this](const TZelkObject& x) {
                 int index = -1;
                 // The position is asked for by the call but not needed; whether the leg belongs
                 // to the course is all that counts.
                 return IsLegInCourseLegList(GetStrField(x.ObjectString, u'f'), GetStrField(x.ObjectString, u't'), index);
             }))
            SetRouteShown(o, l, true);
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.ShowCurrentCourseRoutes"), e);
    }
}

void TCs::ShowCourseRoutes(const QString& courseName) { ShowCourseRoutes(GetCourseIndexByCourseName(courseName)); }

void TCs::ShowCurrentCourseRoutes() { ShowCourseRoutes(SelectedCourseIndex); }

void TCs::RenameRouteByName(const QString& oldName, const QString& newName)
{
    TKeepCurrentObject keep(o);
    try {
        for (uint32_t l : RoutesWhere(o, [&](const TZelkObject& x) { return GetStrField(x.ObjectString, u'n') == oldName; })) {
            if (!o->GetObject(l, LMain, false))
                continue;
            // The whole name is exchanged; the codes in f and t are untouched, so the route can
            // still be found by its leg.
            SetStrField(LMain.ObjectString, u'n', newName);
            const uint8_t status = MainObjectIndex.Status;
            o->SaveObject(l, false, true);
            // Renaming must not bring a hidden route into view, so a status changed by the save is
            // put back.
            if (MainObjectIndex.Status != status) {
                MainObjectIndex.Status = status;
                o->SaveObjectIndex(l);
            }
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.RenameRouteByName:") + oldName + QStringLiteral(" | ") + newName, e);
    }
}

void TCs::DeleteRouteByName(const QString& name)
{
    TKeepCurrentObject keep(o);
    try {
        // Takes every object with the name, lines and texts alike, so no length text stays behind
        // without its line.
        for (uint32_t l : RoutesWhere(o, [&](const TZelkObject& x) { return GetStrField(x.ObjectString, u'n') == name; }))
            o->DeleteObject(l);
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.DeleteRouteByName ") + name, e);
    }
}

void TCs::DeleteAllRoutes()
{
    TKeepCurrentObject keep(o);
    try {
        for (uint32_t l : RoutesWhere(o, [](const TZelkObject&) { return true; }))
            o->DeleteObject(l);
        // The analyser's leg may describe a route that is now gone, so it is emptied as well.
        if (RouteAnalyzer)
            RouteAnalyzer->currentLeg.nItem = 0;
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.DeleteAllRoutes"), e);
    }
}

void TCs::SaveRouteLineAndTextUndo(uint32_t objectIndex)
{
    if (!o || objectIndex == 0 || objectIndex > o->nIndex)
        return;
    try {
        std::vector<uint32_t> texts;
        // Needs the route line in LMain on entry and leaves the line at objectIndex there. With
        // another object the list is empty, and only the object itself is prepared.
        GetCsRouteTextObjIndexList(objectIndex, texts);
        // Toggling an object that is already selected would drop it from the selection, hence the
        // test before each call.
        for (uint32_t l : texts)
            if (!ObjectIteration::IsObjectSelected(l))
                ObjectIteration::ToggleObjectSelection(l);
        if (!ObjectIteration::IsObjectSelected(objectIndex))
            ObjectIteration::ToggleObjectSelection(objectIndex);
        constexpr int32_t margin = 512000;   // 20 mm on the map
        // Widened before PrepareObjectChange is called, because the length texts may move to a new
        // place when the line has been edited.
        SelectionExtent = LRect{SelectionExtent.x1 - margin, SelectionExtent.y1 - margin, SelectionExtent.x2 + margin,
                                SelectionExtent.y2 + margin};
        // The count covers the line and its texts, so one undo step takes back both.
        PrepareObjectChange(0, uint32_t(SelectedObjectCount));
        // The texts were selected only for the undo step. Afterwards the line alone is selected
        // and current again, as the editing that follows expects.
        ObjectIteration::DeselectAllObjects();
        ObjectIteration::ToggleObjectSelection(objectIndex);
        o->GetObject(objectIndex, LMain, false);
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.SaveRouteLineAndTextUndo"), e);
    }
}

void TCs::UpdateModifiedRouteObjText(uint32_t objectIndex)
{
    // LMain must hold the line with its new shape, as the length is taken from there.
    if (!IsCsRouteObject() || !o)
        return;
    const int32_t sub = GetIntField(LMain.ObjectString, u'i', -1);
    if (sub < 0)
        return;
    try {
        const double scale = o->ScaleCs ? o->ScaleCs->MapScale : 0;
        const QString lengthText = QString::number(Calc::RoundToInt32(LMain.GetLineLengthM(scale))) + QStringLiteral(" m");
        const QString id = GetFirstField(LMain.ObjectString);
        TZelkObject line(TZelkObject::TGrowOnDemand{64});
        // The loop reads each text into LMain, so the line is copied first; the position hook
        // still needs it.
        line.CopyFrom(LMain);
        auto& hooks = CsAnalyzeRoute::Hooks();
        const std::vector<uint32_t> texts = RoutesWhere(o, [&](const TZelkObject& x) {
            return IsRouteText(x) && GetFirstField(x.ObjectString) == id && GetIntField(x.ObjectString, u'i', -1) == sub;
        });
        for (uint32_t l : texts) {
            if (!o->GetObject(l, LMain, false) || LMain.nItem == 0)
                continue;
            // The number up to the first "m" is exchanged and the rest stays. With a new length of
            // 1012, "980 m (2)" becomes "1012 m (2)", "detour" becomes "1012 m detour", and an
            // empty text becomes "1012 m".
            const qsizetype m = LMain.Text.indexOf(u'm');
            // A text without its unit keeps what it says behind the new length.
            LMain.Text = m >= 0 ? lengthText + LMain.Text.mid(m + 1)
                                : (LMain.Text.isEmpty() ? lengthText : lengthText + QLatin1Char(' ') + LMain.Text);
            TPoint position{LMain.Poly[0].x & CoordinateMask, LMain.Poly[0].y & CoordinateMask};
            double angle = 0;
            // Without the hook, or when it finds no place, the text keeps its position and angle
            // and only its wording changes.
            if (hooks.GetRouteLengthTextPositionAndAngle
                && hooks.GetRouteLengthTextPositionAndAngle(*o, line, l, position, angle)) {
                // The new coordinates come in without flags, so those of the stored point are put
                // back into the flag bits.
                LMain.Poly[0].x = (position.x & CoordinateMask) | (LMain.Poly[0].x & FlagByteMask);
                LMain.Poly[0].y = (position.y & CoordinateMask) | (LMain.Poly[0].y & FlagByteMask);
                // From radians to tenths of a degree: a quarter turn, pi/2, gives 900. It is
                // brought into the normal range before the cast to 16 bits.
                LMain.Ang = int16_t(Calc::NormalizeAngleTenthDeg(Calc::RoundToInt32(angle * 1800 / M_PI)));
            }
            const uint8_t status = MainObjectIndex.Status;
            o->SaveObject(l, false, true);
            // The text of a hidden route stays hidden although its length was updated.
            if (MainObjectIndex.Status != status) {
                MainObjectIndex.Status = status;
                o->SaveObjectIndex(l);
            }
            RedrawRect(MainObjectIndex.rc);
        }
        // Gives the caller its line back, since LMain holds the last text after the loop.
        o->GetObject(objectIndex, LMain, false);
    } catch (const std::exception& e) {
        Log(QStringLiteral("TCs.UpdateModifiedRouteObjText"), e);
    }
}
