// RouteReports.cpp — route lengths read back from the route objects: the
// climb along a route line, a leg's best route, and the course and all-legs
// reports written beside the map (or in the work folder) as UTF-8 text.
#include "course/RouteReports.h"

#include <cmath>

#include <QFile>
#include <QFileInfo>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "course/RouteObjects.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"

namespace CsAnalyzeRoute {

namespace {

// Null when the document, its Cs or the analyzer is absent; the callers that test the result then
// give up without a message.
TRouteAnalyzer* RrpAnalyzerOf(TKmd* doc) { return doc && doc->Cs ? doc->Cs->RouteAnalyzer.get() : nullptr; }

bool RrpDemLoaded(const TKmd* doc) { return doc && doc->Dem && doc->Dem->Loaded; }

// Keeps only the bits under CoordinateMask, so that anything else held in a vertex's x and y stays
// out of the heights and distances worked out from it.
TPoint RrpClear(TPoint p) { return TPoint{p.x & CoordinateMask, p.y & CoordinateMask}; }

// Whole metres at the map scale, or 0 when the document has no ScaleCs.
int32_t RrpLineMetres(TKmd* doc, const TZelkObject& o)
{
    return doc->ScaleCs ? int32_t(std::lround(o.GetLineLengthM(doc->ScaleCs->MapScale))) : 0;
}

// Two independent questions, weighted graph or not and height model or not, fix the columns. The
// header in GetCourseRouteLength and the rows in RrpLine both switch on this value, so a change to
// one must be matched in the other.
enum class TReportKind { WeightedDem, Weighted, UnweightedDem, Unweighted };

TReportKind RrpKind(TKmd* doc)
{
    const TRouteAnalyzer* a = RrpAnalyzerOf(doc);
    const bool weighted = a && a->IsWeightedGraph(), dem = RrpDemLoaded(doc);
    return weighted ? (dem ? TReportKind::WeightedDem : TReportKind::Weighted)
                    : (dem ? TReportKind::UnweightedDem : TReportKind::Unweighted);
}

// Length appears twice, for the leg and as the running total; climb and time are the leg's alone.
// The caller must therefore add the leg to the total first. With 320 m for the leg and 1150 m so
// far, an Unweighted row reads label, tab, "320 m ", tab, "1150 m ".
QString RrpLine(TReportKind kind, const QString& label, const TRouteLengths& leg, const TRouteLengths& total)
{
    QString s = label + QLatin1Char('\t') + QString::number(leg.Length) + QStringLiteral(" m \t")
        + QString::number(total.Length) + QStringLiteral(" m ");
    switch (kind) {
    case TReportKind::WeightedDem:
        s += QLatin1Char('\t') + QString::number(leg.Climb) + QStringLiteral(" m \t") + FormatRouteTime(leg.Time);
        break;
    case TReportKind::Weighted:
        s += QLatin1Char('\t') + FormatRouteTime(leg.Time);
        break;
    case TReportKind::UnweightedDem:
        s += QLatin1Char('\t') + QString::number(leg.Climb) + QStringLiteral(" m");
        break;
    case TReportKind::Unweighted:
        break;
    }
    return s;
}

void RrpAdd(TRouteLengths& total, const TRouteLengths& leg)
{
    total.Length += leg.Length;
    total.Climb += leg.Climb;
    total.Time += leg.Time;
}

bool RrpWrite(const QString& fileName, const QStringList& lines)
{
    QFile f(fileName);
    // Opened without the Text flag, so the line ends go out as a bare "\n" on every platform;
    // Truncate discards an earlier report of the same name.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString& l : lines) {
        f.write(l.toUtf8());
        f.write("\n");
    }
    // The separate writes are not tested; the error state the file holds after the last of them
    // decides the result.
    return f.error() == QFileDevice::NoError;
}

// The route lengths into the report file, opened after where asked; false
// after a message where they could not be written.
bool WriteRouteLengths(const QString& name, const QStringList& lines, bool open)
{
    if (!RrpWrite(name, lines)) {
        FileFailureMessage(QStringLiteral("The route lengths could not be written."), name, 0);
        return false;
    }
    if (open)
        OpenExternalFile(name, 1);
    return true;
}

}

// Walks the line from its last vertex to its first and adds up the drops, since a drop on the way
// back is a climb on the way forward. Heights come in hundredths of a metre and are rounded once,
// at the end. For heights 12000, 12350, 12100 the walk meets a rise of 250, which is ignored, then
// a drop of 350, giving 3.5 and so 4 m.
int32_t GetClimbAlongRouteObject(TKmd* doc, const TZelkObject& obj)
{
    try {
        if (!RrpDemLoaded(doc) || !doc->ScaleCs || obj.nItem < 2)
            return 0;
        const TDem& dem = *doc->Dem;
        // Five metres on the ground, turned into map units to match the distances between
        // vertices.
        const int32_t step = RealWorldDistance2Zelk(*doc->ScaleCs, 5);
        int64_t climb = 0;
        int64_t hPrev = 0;
        for (int64_t i = int64_t(obj.nItem) - 1; i >= 0; --i) {
            const TPoint vi = RrpClear(obj.Poly[size_t(i)]);
            const int64_t hi = dem.GetHeightKmd100(vi);
            if (i + 1 < int64_t(obj.nItem)) {
                TPoint p = RrpClear(obj.Poly[size_t(i + 1)]);
                int32_t d = Calc::GetPoint2PointDistance(p, vi);
                // A step of 0 must not enter the loop below: the point would never move and the
                // distance never shrink. Segments no longer than one step are judged by their end
                // heights alone.
                if (step > 0 && d > step) {
                    hPrev = dem.GetHeightKmd100(p);
                    while (d > step) {
                        int32_t rest = 0;
                        double angle = 0;
                        Calc::GetDistanceAndAngle(p, vi, rest, angle);
                        // Moves a full step, or half the rest when less than two steps remain,
                        // which avoids a tiny last piece. With a step of 500 and a distance of
                        // 1200 it moves 500, then 350, and leaves 350 for the comparison after the
                        // loop. Distance and angle are taken afresh from each rounded point, so
                        // rounding does not carry the walk off the segment.
                        p = RrpClear(Calc::GetPointByDistanceAndAngle(p, std::min(step, d / 2), angle, 0));
                        const int64_t h = dem.GetHeightKmd100(p);
                        // A height of 0 or less counts as no height, so a gap in the model adds no
                        // climb on either side of it.
                        if (hPrev > 0 && h > 0 && h < hPrev)
                            climb += hPrev - h;
                        hPrev = h;
                        d = Calc::GetPoint2PointDistance(p, vi);
                    }
                }
                // The last piece up to the vertex, or the whole segment when it was too short to
                // sample.
                if (hPrev > 0 && hi > 0 && hi < hPrev)
                    climb += hPrev - hi;
            }
            hPrev = hi;
        }
        return int32_t(std::lround(double(climb) / 100));
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.GetClimbAlongRouteObject"));
        return 0;
    }
}

namespace {

// Reads one map object back into lengths. Index 0 means none was found, and valid indices run from
// 1 to nIndex. Nothing is written to out until the object has been loaded, so a failure leaves the
// caller's values as they were.
bool RrpLengthsOf(TKmd* doc, uint32_t index, TRouteLengths& out)
{
    const TObjectIndex* e = index > 0 && index <= doc->nIndex ? doc->Entry(index) : nullptr;
    if (!e || !e->IsLive())
        return false;
    TZelkObject o(TZelkObject::TGrowOnDemand{64});
    if (!doc->GetObject(index, o, false))
        return false;
    out.Length = RrpLineMetres(doc, o);
    out.Climb = GetClimbAlongRouteObject(doc, o);
    // The time is the one stored in the object's z field, 0 when absent; it is not worked out
    // again from the line.
    out.Time = GetIntField(o.ObjectString, u'z', 0);
    return true;
}

}

// Finds the object by the leg's two codes and the best-route symbol, so the figures follow the
// object in the map and not the search's RouteList.
bool GetLegShortestRouteLengthFromObj(TKmd* doc, const QString& fromCode, const QString& toCode, TRouteLengths& out)
{
    try {
        TRouteAnalyzer* a = RrpAnalyzerOf(doc);
        if (!a)
            return false;
        return RrpLengthsOf(doc, doc->Cs->GetLegRouteObjectIndex(fromCode, toCode, a->iSymBestRoute), out);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.GetLegShortestRouteLengthFromObj"), ExceptionText(e));
        return false;
    }
}

// As above, but the leg is looked up by its name.
bool GetLegShortestRouteLengthFromRoute(TKmd* doc, const QString& name, TRouteLengths& out)
{
    try {
        TRouteAnalyzer* a = RrpAnalyzerOf(doc);
        if (!a)
            return false;
        return RrpLengthsOf(doc, doc->Cs->GetLegRouteObjectIndexByName(name, a->iSymBestRoute), out);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.GetLegShortestRouteLengthFromRoute"), ExceptionText(e));
        return false;
    }
}

QString ReportFileNameComponent(const QString& name)
{
    QString s = name;
    // One component of a file name: no folder separators, no "." or "..".
    for (QChar& c : s)
        if (c == u'/' || c == u'\\' || c == QChar(0))
            c = u'_';
    // Only a name that is wholly "." or ".." loses its dots, ".." becoming "__"; a name like
    // "Long.1" keeps its dot.
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
        s.replace(u'.', u'_');
    return s.isEmpty() ? QStringLiteral("_") : s;
}

// Has to run before a report is saved, because both save functions return false while baseFileName
// is empty.
void SetRouteLengthBaseFileName(TKmd* doc)
{
    try {
        TRouteAnalyzer* a = RrpAnalyzerOf(doc);
        if (!a)
            return;
        const QString file = doc->FileName;
        const QFileInfo fi(file);
        // tmpPath is joined without a separator, so it must already end in one. Only the last
        // extension is dropped: "forest.v2.ocd" gives "forest.v2".
        if (file.isEmpty() || IsFileLocked(file))
            a->baseFileName = a->tmpPath + fi.completeBaseName();
        else
            a->baseFileName = fi.path() + QLatin1Char('/') + fi.completeBaseName();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.SetRouteLengthBaseFileName"), ExceptionText(e));
    }
}

// Resets total but appends to lines, so several courses can share one list. After an exception the
// lines added so far remain.
void GetCourseRouteLength(TKmd* doc, int32_t courseIndex, QStringList& lines, TRouteLengths& total)
{
    total = TRouteLengths{};
    try {
        TCs* cs = doc->Cs.get();
        const TReportKind kind = RrpKind(doc);
        const QString course = cs->CourseList.Strings(courseIndex);
        QString header = s_Course + QLatin1Char(' ') + GetFirstField(course);
        switch (kind) {
        case TReportKind::WeightedDem:
            header += QLatin1Char('\t') + s_FastestRouteLeg + QLatin1Char('\t') + s_FastestRouteTotal + QLatin1Char('\t')
                + s_ClimbAlongRoute + QLatin1Char('\t') + s_TimeAlongRoute;
            break;
        case TReportKind::Weighted:
            header += QLatin1Char('\t') + s_FastestRouteLeg + QLatin1Char('\t') + s_FastestRouteTotal + QLatin1Char('\t')
                + s_TimeAlongRoute;
            break;
        case TReportKind::UnweightedDem:
            header += QLatin1Char('\t') + s_ShortestRouteLeg + QLatin1Char('\t') + s_ShortestRouteTotal
                + QLatin1Char('\t') + s_ClimbAlongRoute;
            break;
        case TReportKind::Unweighted:
            header += QLatin1Char('\t') + s_ShortestRouteLeg + QLatin1Char('\t') + s_ShortestRouteTotal;
            break;
        }
        lines << header;
        cs->GetCourseLegList(courseIndex);
        // A copy, so the loop does not depend on the list staying unchanged while it calls back
        // into the same cs.
        const std::vector<TCourseLeg> legs = cs->CourseLegList;
        const TRouteAnalyzer* a = cs->RouteAnalyzer.get();
        for (const TCourseLeg& leg : legs) {
            // A leg starting at a type "m" object gets an extra row first, for the length of that
            // object's own line. Its time is computed from the line instead of read from a field.
            // If the object cannot be fetched, the row shows zeros.
            if (leg.fromType == QLatin1String("m")) {
                QString marked;
                TRouteLengths m;
                if (cs->GetObject(leg.fromCode, marked)) {
                    m.Length = RrpLineMetres(doc, *cs->CsObj);
                    m.Climb = GetClimbAlongRouteObject(doc, *cs->CsObj);
                    m.Time = a->GetTimeAlongRouteObject(*cs->CsObj);
                }
                RrpAdd(total, m);
                lines << RrpLine(kind, leg.fromCode + QStringLiteral(": "), m, total);
            }
            TRouteLengths l;
            // The result is not needed: a leg without a best route leaves l at zero, which gives a
            // row of zeros and an unchanged total.
            GetLegShortestRouteLengthFromObj(doc, leg.fromCode, leg.toCode, l);
            RrpAdd(total, l);
            lines << RrpLine(kind, s_Leg + QLatin1Char(' ') + leg.fromCode + QLatin1Char('-') + leg.toCode, l, total);
        }
        int32_t straight = 0;
        // CalcCourseLength runs only for a course that passes the check; otherwise the straight
        // length starts from 0.
        if (CsPreview::CheckCourse(courseIndex, false, false, false, false, false)) {
            CsPreview::CalcCourseLength(0, QString());
            straight = CsPreview::CourseLengthText.toInt();
        }
        // The course's E field is multiplied by 1000 and taken off. With 4200 and E of 0.25 the
        // length is 3950 m, and a route total of 4600 m gives an extra length of 650 m.
        straight -= int32_t(std::lround(1000 * GetFloatField(course, u'E', 0)));
        lines << QString() << s_Length + QStringLiteral(" = ") + QString::number(straight) + QStringLiteral(" m")
              << s_ExtraLength + QStringLiteral(" = ") + QString::number(total.Length - straight) + QStringLiteral(" m");
        if (RrpDemLoaded(doc))
            lines << s_ClimbAlongCourse + QStringLiteral(" = ") + QString::number(total.Climb) + QStringLiteral(" m");
        if (a->IsWeightedGraph())
            lines << s_TimeAlongCourse + QStringLiteral(" = ") + FormatRouteTime(total.Time);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.GetCourseRouteLength ") + QString::number(courseIndex),
                             ExceptionText(e));
    }
}

// For a base of "/maps/forest" and a course "A/B" the name is "/maps/forest.A_B.RouteLengths.txt".
QString CourseReportFileName(TKmd* doc, int32_t courseIndex)
{
    const TRouteAnalyzer* a = RrpAnalyzerOf(doc);
    if (!a || a->baseFileName.isEmpty())
        return {};
    const QString course = GetFirstField(doc->Cs->CourseList.Strings(courseIndex));
    return a->baseFileName + QLatin1Char('.') + ReportFileNameComponent(course) + QStringLiteral(".RouteLengths.txt");
}

// An empty name returns false without a message; a failed write is reported by WriteRouteLengths.
bool SaveCourseRouteLengthToFile(TKmd* doc, int32_t courseIndex, const QStringList& lines, bool open)
{
    try {
        const QString name = CourseReportFileName(doc, courseIndex);
        return !name.isEmpty() && WriteRouteLengths(name, lines, open);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.SaveCourseRouteLengthToFile"), ExceptionText(e));
        return false;
    }
}

bool SaveAllLegsRouteLengthToFile(TKmd* doc, const QStringList& lines, bool open)
{
    const TRouteAnalyzer* a = RrpAnalyzerOf(doc);
    if (!a || a->baseFileName.isEmpty())
        return false;
    return WriteRouteLengths(a->baseFileName + QStringLiteral(".AllLegsRouteLengths.txt"), lines, open);
}

}
