// RouteCommands.cpp — the route-analysis commands: a graph made ready (in
// memory, from its file or built), then for each leg its ends put in, the
// search and the route objects; messages gathered into one box at the end.
#include "course/RouteCommands.h"

#include <QFile>
#include <QTextStream>

#include "background/BackgroundMapOptions.h"
#include "course/Cs.h"
#include "course/RouteGraph.h"
#include "course/RouteObjects.h"
#include "course/RouteReports.h"
#include "course/CsPreview.h"
#include "course/RouteSearch.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "terrain/Dem.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"

namespace CsAnalyzeRoute {

// The one set of hooks is created at the first call and shared by all callers, so an entry set
// through the returned reference holds for every later command.
TCommandHooks& CommandHooks()
{
    static TCommandHooks hooks;
    return hooks;
}

QString RouteLogFileName() { return Platform::TempFolder() + QStringLiteral("/RouteLogFile.txt"); }

namespace {

TRouteAnalyzer* RrcAnalyzerOf(TKmd* doc) { return doc && doc->Cs ? doc->Cs->RouteAnalyzer.get() : nullptr; }

void RrcCall(const std::function<void()>& f)
{
    if (f)
        f();
}

// The route log, opened anew by each command and closed at its end; the
// hook writes to it while the command runs.
class TRouteLog {
public:
    // The hook in force is saved first and replaced only when the file opens. If it can't be
    // opened, lines go on to the earlier hook, if there was one.
    explicit TRouteLog(const QString& title) : Saved(Hooks().WriteLogFileLn)
    {
        File.setFileName(RouteLogFileName());
        if (!Platform::TempFolder().isEmpty() && File.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            Hooks().WriteLogFileLn = [this](const QString& line) {
                File.write(line.toUtf8());
                File.write("\n");
            };
        }
        WriteRouteLog(title);
    }
    // The installed lambda holds this object's address, so the earlier hook is put back before the
    // file closes and the object goes away. For the same reason the class can't be copied.
    ~TRouteLog()
    {
        Hooks().WriteLogFileLn = Saved;
        File.close();
    }
    TRouteLog(const TRouteLog&) = delete;
    TRouteLog& operator=(const TRouteLog&) = delete;

private:
    QFile File;
    std::function<void(const QString&)> Saved;
};

// What every command does before and after its legs.
class TCommandFrame {
public:
    // The initialiser list saves the undo and working flags before the body overwrites them. The
    // four route and node lists are shared between commands and are emptied here, so that no
    // result of an earlier command is taken for one of this command.
    TCommandFrame(TKmd* doc, const QString& title, bool deselect, bool restartTool)
        : Doc(doc), Log(title), SavedUndo(Undo::UndoEnabled), SavedWorking(Working), Deselect(deselect),
          RestartTool(restartTool)
    {
        Undo::UndoEnabled = false;
        Working = true;
        // An Escape pressed before the command (closing a menu, ending the
        // leg tool) is no request to stop it: the graph's image would abort.
        LongWork::ForgetAbort();
        RrcCall(CommandHooks().CloseWorkMode);
        RouteList().clear();
        ViaRouteList().clear();
        RemovedNodesList().clear();
        BlockedNodesList().clear();
        if (Files::FilesHooks().HourGlass)
            Files::FilesHooks().HourGlass(true);
    }
    // Runs on every way out of a command, early returns included. Working gets its old value back
    // before the tool is restarted, and a command started while other work was running leaves the
    // tool to that work. The document counts as changed even when the command stopped early.
    ~TCommandFrame()
    {
        if (Files::FilesHooks().HourGlass)
            Files::FilesHooks().HourGlass(false);
        Undo::UndoEnabled = SavedUndo;
        if (Deselect)
            ObjectIteration::DeselectAllObjects();
        Working = SavedWorking;
        if (!SavedWorking && RestartTool)
            RrcCall(CommandHooks().InitWorkMode);
        if (Doc) {
            Doc->FileChanged = true;
            if (Doc->Cs && Doc->Cs->IsPreview && UpdateCsPreviewHook)
                UpdateCsPreviewHook();
        }
        RrcCall(CommandHooks().RedrawScreen);
        RouteList().clear();
        ViaRouteList().clear();
    }
    TCommandFrame(const TCommandFrame&) = delete;
    TCommandFrame& operator=(const TCommandFrame&) = delete;

    // Log is a member, so it is destroyed only after the destructor's body: lines written by the
    // closing steps still reach the log file.
    TKmd* Doc;
    TRouteLog Log;
    bool SavedUndo, SavedWorking, Deselect, RestartTool;
};

// Makes a graph that is already in memory usable under the current settings. An unweighted graph
// needs nothing more; a weighted one needs its runnability raster, and without it false sends the
// caller on to the graph file or to a new build.
bool PrepareLoadedGraph(TRouteAnalyzer& a)
{
    if (!a.IsWeightedGraph())
        return true;
    if (a.CombinedRunnabilityArray.empty())
        return false;
    if (a.Settings.UseElevation) {
        a.InitDem(true);
        const TKmd* kmd = a.Cs ? a.Cs->o : nullptr;
        // When no elevation model could be loaded, elevation is switched off in the settings and
        // the graph is used without it. The slope and aspect arrays are prepared after this,
        // because they depend on the flag.
        a.Settings.UseElevation = kmd && kmd->Dem && kmd->Dem->Loaded;
        a.PrepareSlopeAndAspectArray();
    }
    return UpdateNodeArrays(a);
}

// With useCourseObjects the first live object replaces rc; without it rc must already hold the
// leg's rectangle, and the objects only widen it. If no object is live, rc keeps the caller's
// values. The margin is added in each case.
void SetCourseObjectsBoundingBox(TKmd* doc, LRect& rc, bool useCourseObjects)
{
    TCs* cs = doc->Cs.get();
    bool first = useCourseObjects;
    for (int i = 0; i < cs->ObjectList.Count(); ++i) {
        const uint32_t n = uint32_t(cs->ObjectList.GetNum(i));
        // Object numbers count from 1 to nIndex. A number outside that range, or an entry no
        // longer live, is passed over.
        const TObjectIndex* e = n > 0 && n <= doc->nIndex ? doc->Entry(n) : nullptr;
        if (!e || !e->IsLive())
            continue;
        if (first)
            rc = e->rc;
        else
            LRectUnion(rc, e->rc);
        first = false;
    }
    constexpr int32_t margin = 128000;   // 5 mm on the map
    rc = LRect{rc.x1 - margin, rc.y1 - margin, rc.x2 + margin, rc.y2 + margin};
}

TPoint RrcClear(TPoint p) { return TPoint{p.x & CoordinateMask, p.y & CoordinateMask}; }

// Each message brings its own leading newline, so the gathered text stays empty exactly as long as
// nothing was reported, which is what ShowMessages tests.
void AddMessage(QString& messages, const QString& m) { messages += QLatin1Char('\n') + m; }

// One leg of a course: from code F to code T, named N.
void AnalyzeCourseLeg(TKmd* doc, const QString& F, const QString& T, QString& messages, bool skipIdentical,
                      QStringList* reportLines)
{
    // Works through CsObj, which GetObject fills anew at each call: the start point has to be read
    // before T is looked up. A code that isn't found, or an object without points, ends the leg
    // without a message.
    TCs* cs = doc->Cs.get();
    TRouteAnalyzer* a = cs->RouteAnalyzer.get();
    QString fromString, toString;
    if (!cs->GetObject(F, fromString) || cs->CsObj->nItem == 0)
        return;
    // For an object with "m" in field Y the leg starts at the last point of its line, otherwise at
    // the first point.
    const bool marked = GetStrField(fromString, u'Y') == QLatin1String("m");
    const TPoint S = RrcClear(marked ? cs->CsObj->Poly[cs->CsObj->nItem - 1] : cs->CsObj->Poly[0]);
    if (!cs->GetObject(T, toString) || cs->CsObj->nItem == 0)
        return;
    const TPoint E = RrcClear(cs->CsObj->Poly[0]);
    // The lookup of T has replaced CsObj, so F is fetched once more before its line is measured.
    // This length goes into the report on a line of its own, ahead of the leg's.
    if (marked && reportLines && doc->ScaleCs) {
        QString markedString;
        if (cs->GetObject(F, markedString))
            reportLines->append(F + QStringLiteral(": \t")
                                + QString::number(std::lround(cs->CsObj->GetLineLengthM(doc->ScaleCs->MapScale)))
                                + QStringLiteral("m"));
    }
    const bool undefined = IsPerimeterUndefined(*a);
    // With no perimeter there is nothing to refuse the leg by, so the extent is widened to hold
    // both its ends.
    if (undefined)
        LRectUnion(a->extent, LRect{std::min(S.x, E.x), std::min(S.y, E.y), std::max(S.x, E.x), std::max(S.y, E.y)});
    const QString N = s_Leg + QLatin1Char(' ') + F + QLatin1Char('-') + T;
    if (!undefined && !ArePointsInsidePerimeter(*a, S, E)) {
        AddMessage(messages, N + QStringLiteral(": ") + s_LegOutOfPerimeter);
        return;
    }
    // The selected-course command passes true and drops a leg whose two ends coincide; the
    // all-legs command passes false and lets it go on to the search.
    if (skipIdentical && S == E)
        return;
    TRouteObjectName name{cs->GetNextFreeRouteId(), N, F, T};
    QString reason;
    if (!UpdateRouteGraphWithStartAndFinish(doc, S, E, N, reason)) {
        // A reason given by the graph update is put in brackets behind the short text; without one
        // the general no-route text is used.
        AddMessage(messages, N + QStringLiteral(": ")
                                 + (reason.isEmpty() ? GetNoRouteFoundText(*a)
                                                     : s_NoRouteFound + QStringLiteral(" (") + reason + QLatin1Char(')')));
        return;
    }
    RouteList().clear();
    FindShortestPath(doc, N, false);
    if (RouteList().empty()) {
        if (reportLines)
            WriteRouteLog(N + QStringLiteral(": 0 routes"));
        AddMessage(messages, N + QStringLiteral(": ") + GetNoRouteFoundText(*a));
        return;
    }
    // The length is taken before FindAlternativePaths adds to the list, so the report holds the
    // length of the route found by FindShortestPath.
    if (reportLines && doc->ScaleCs)
        reportLines->append(N + QStringLiteral(": \t")
                            + QString::number(std::lround(Zelk2RealWorldDistance(*doc->ScaleCs, RouteList()[0].length)))
                            + QStringLiteral("m"));
    FindAlternativePaths(doc, N);
    if (reportLines)
        WriteRouteLog(N + QStringLiteral(": ") + QString::number(RouteList().size()) + QStringLiteral(" routes"));
    // -1 stands where the via-point command passes a sub-index of an existing route.
    CopyRoutesToOriginalFile(doc, name, -1);
}

void ShowMessages(const QString& messages)
{
    if (!messages.isEmpty())
        InfoMessage(messages, QString(), 0);
}

void UpdateRouteData()
{
    if (CsBoxListener)
        CsBoxListener->UpdateRouteData();
}

}

void UpdateExtentByCurrentLeg(LRect& rc, const TRouteAnalyzer& a)
{
    // rc is overwritten, not widened, so the caller need not prepare it.
    const TRouteAnalyzerLeg& leg = a.currentLeg;
    auto span = [](TPoint p, TPoint q) {
        p = RrcClear(p);
        q = RrcClear(q);
        return LRect{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    };
    rc = span(leg.fromPt, leg.toPt);
    // nItem counts start, finish and via points, so there are nItem - 2 via points. With nItem = 4
    // the loop adds start to via 0 and via 0 to via 1. The last stretch needs no step, as the
    // finish is already in the first rectangle.
    for (int32_t i = 0; i + 2 < leg.nItem && size_t(i) < leg.viaPoly.size(); ++i)
        LRectUnion(rc, span(i == 0 ? leg.fromPt : leg.viaPoly[size_t(i - 1)], leg.viaPoly[size_t(i)]));
}

namespace {

// The legs to analyse reach beyond the perimeter the analysis drew itself
// round earlier legs (the leg chosen, or the course objects on the map).
bool IsBeyondAutomaticPerimeter(TKmd* doc, const TRouteAnalyzer& a, bool useCourseObjects)
{
    // A perimeter drawn by the user is never outgrown here: a leg outside it is refused later with
    // a message.
    if (!a.perimeter.Automatic || IsPerimeterUndefined(a))
        return false;
    if (!useCourseObjects)
        return a.currentLeg.nItem > 0 && !ArePointsInsidePerimeter(a, RrcClear(a.currentLeg.fromPt), RrcClear(a.currentLeg.toPt));
    LRect R{};
    SetCourseObjectsBoundingBox(doc, R, true);
    LRect map{};
    // The automatic perimeter was cut to the background map when it was drawn, so the objects'
    // rectangle is cut likewise. Otherwise an object beyond the map's edge would have the graph
    // thrown away and rebuilt at every command.
    if (BackgroundMapOptions::BackgroundMapExtent(*doc, map)) {
        LRect both{};
        LRectIntersection(both, R, map);
        R = both;
    }
    // Nothing is left after the cut, so there is nothing the perimeter would have to reach.
    if (R.x2 <= R.x1 || R.y2 <= R.y1)
        return false;
    // Each call tests two opposite corners, so the pair covers all four corners of the rectangle.
    return !ArePointsInsidePerimeter(a, TPoint{R.x1, R.y1}, TPoint{R.x2, R.y2})
        || !ArePointsInsidePerimeter(a, TPoint{R.x1, R.y2}, TPoint{R.x2, R.y1});
}

}

bool CheckIfRouteGraphPreparedOrPreparedRouteGraph(TKmd* doc, bool useCourseObjects)
{
    // Tries the cheapest source first: the graph in memory, then the graph file, then a new build.
    // It stays false until one of them has succeeded, so an exception on the way also returns
    // false.
    bool prepared = false;
    try {
        TRouteAnalyzer* a = RrcAnalyzerOf(doc);
        if (!a)
            return false;
        try {
            // The settings come first, because whether the graph is weighted, and so what
            // PrepareLoadedGraph asks of it, is read from them.
            a->LoadSettingsFromParameterStrings();
        } catch (const std::exception&) {
            InternalErrorMessage(QStringLiteral("CheckIfRouteGraphPreparedOrPreparedRouteGraph.InitSettings"));
            return false;
        }
        CheckOrImportRouteSymbols(doc);
        const bool beyond = IsBeyondAutomaticPerimeter(doc, *a, useCourseObjects);
        // The leg is saved and put back around Reset, as it is the very leg to be analysed. The
        // false flag leaves the map's graph files on disk.
        if (beyond) {
            const TRouteAnalyzerLeg leg = a->currentLeg;
            a->Reset(false);
            a->currentLeg = leg;
            a->perimeter = TRouteAnalyzerPerimeter{};
        }
        prepared = a->IsGraphPrepared() && PrepareLoadedGraph(*a);
        // The graph file holds the perimeter just dropped.
        if (!prepared && !beyond && a->LoadGraphFromFile(true))
            prepared = a->IsGraphPrepared() && PrepareLoadedGraph(*a);
        if (prepared)
            return true;
        // Dropping the perimeter here makes the next branch draw an automatic one.
        if (CommandHooks().IsPerimeterEntireMap && CommandHooks().IsPerimeterEntireMap())
            a->perimeter = TRouteAnalyzerPerimeter{};
        // The margins add up to 105 mm, or 2,688,000 units, on each side. A leg from (0, 0) to
        // (256000, 0), with no course object beyond it, gives x from -2,688,000 to 2,944,000
        // before the cut to the background map. This room lets later legs nearby use the same
        // graph.
        if (IsPerimeterUndefined(*a)) {
            LRect R{};
            if (!useCourseObjects)
                UpdateExtentByCurrentLeg(R, *a);
            SetCourseObjectsBoundingBox(doc, R, useCourseObjects);
            constexpr int32_t margin = 2560000;   // 100 mm on the map
            R = LRect{R.x1 - margin, R.y1 - margin, R.x2 + margin, R.y2 + margin};
            LRect map{};
            if (BackgroundMapOptions::BackgroundMapExtent(*doc, map)) {
                LRect both{};
                LRectIntersection(both, R, map);
                R = both;
            }
            a->extent = R;
            // The first corner is repeated at the end to close the ring, so an automatic perimeter
            // has five points for its four corners.
            for (const TPoint& p : {TPoint{R.x1, R.y1}, TPoint{R.x2, R.y1}, TPoint{R.x2, R.y2}, TPoint{R.x1, R.y2},
                                    TPoint{R.x1, R.y1}})
                a->perimeter.Poly.push_back(p);
            a->perimeter.nItem = uint32_t(a->perimeter.Poly.size());
            a->perimeter.Automatic = true;
        } else {
            const auto& p = a->perimeter.Poly;
            // Starts from the first point and not from a zero rectangle, which would pull the
            // map's origin into the extent.
            LRect R{p[0].x, p[0].y, p[0].x, p[0].y};
            for (uint32_t i = 1; i < a->perimeter.nItem && i < p.size(); ++i)
                LRectUnion(R, LRect{p[i].x, p[i].y, p[i].x, p[i].y});
            a->extent = R;
        }
        // The build comes last because extent and perimeter must be settled by then.
        prepared = CreateRouteGraph(doc);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.CheckIfRouteGraphPreparedOrPreparedRouteGraph"),
                             ExceptionText(e));
    }
    return prepared;
}

void AnalyzeSelectedCourseShortestRouteCommand()
{
    TKmd* doc = CurrentKmd;
    if (!doc || !doc->Cs)
        return;
    // The frame is made before the remaining checks, so its closing steps also run when one of
    // them ends the command. Messages inside the command therefore appear while undo is still off.
    TCommandFrame frame(doc, QStringLiteral("*** Analyze Selected Course Routes ***"), true, true);
    try {
        TCs* cs = doc->Cs.get();
        if (!cs->IsCourseSetting)
            return;
        if (cs->SelectedCourseIndex < 0) {
            ErrorMessage(QStringLiteral("No course selected"), QString(), 0);
            return;
        }
        SetRouteLengthBaseFileName(doc);
        if (!CheckIfRouteGraphPreparedOrPreparedRouteGraph(doc, true)) {
            // Reset clears whatever the failed attempt left in memory, so that the next command
            // does not take it for a prepared graph. The graph files stay.
            cs->RouteAnalyzer->Reset(false);
            WriteRouteLog(QStringLiteral("*** Aborted ***"));
            return;
        }
        QString messages;
        try {
            // The list only grows: an earlier course's legs must not be walked again.
            cs->LegList.clear();
            cs->GetLegsByCourseIndex(cs->SelectedCourseIndex);
            // Walks a copy, because the work on a leg goes through the same course object and a
            // change to LegList would otherwise upset the loop. An abort is noticed between two
            // legs; the routes already drawn stay, and the report is still written.
            for (const TLeg& leg : std::vector<TLeg>(cs->LegList)) {
                if (UserAbort)
                    break;
                AnalyzeCourseLeg(doc, leg.fromCode, leg.toCode, messages, true, nullptr);
            }
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.GetCourseShortestRouteLength (1)"), ExceptionText(e));
        }
        ShowMessages(messages);
        // Has its own try block, so a failure while analysing the legs does not keep the course's
        // report from being written.
        try {
            QStringList lines;
            TRouteLengths total;
            GetCourseRouteLength(doc, cs->SelectedCourseIndex, lines, total);
            SaveCourseRouteLengthToFile(doc, cs->SelectedCourseIndex, lines, true);
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.GetCourseShortestRouteLength (2)"), ExceptionText(e));
        }
        UpdateRouteData();
        WriteRouteLog(QStringLiteral("*** Finished ***"));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.AnalyzeSelectedCourseShortestRouteCommand"), ExceptionText(e));
    }
}

// Returns true once the legs were walked and the report step was passed, even if single legs had
// no route or the user aborted between legs. False means no document, no graph or an exception.
bool AnalyzeAllLegsRouteCommand()
{
    TKmd* doc = CurrentKmd;
    if (!doc || !doc->Cs)
        return false;
    TCommandFrame frame(doc, QStringLiteral("*** Analyze All Legs Routes ***"), false, true);
    try {
        TCs* cs = doc->Cs.get();
        SetRouteLengthBaseFileName(doc);
        if (!CheckIfRouteGraphPreparedOrPreparedRouteGraph(doc, true)) {
            cs->RouteAnalyzer->Reset(false);
            WriteRouteLog(QStringLiteral("*** Aborted ***"));
            return false;
        }
        cs->GetAllLegs();
        QString messages;
        QStringList lines;
        for (const TLeg& leg : std::vector<TLeg>(cs->LegList)) {
            if (UserAbort)
                break;
            // Passing lines switches on the report lines and the route counts in the log, which
            // the selected-course command leaves out.
            AnalyzeCourseLeg(doc, leg.fromCode, leg.toCode, messages, false, &lines);
        }
        for (int32_t i = 0; i < cs->CourseCount(); ++i) {
            // A course that fails the check gets no section in the report. Each section opens with
            // an empty line and a dashed one, behind the lines of the single legs.
            if (!CsPreview::CheckCourse(i, false, false, false, false, false))
                continue;
            lines << QString() << QStringLiteral("-----");
            TRouteLengths total;
            GetCourseRouteLength(doc, i, lines, total);
        }
        SaveAllLegsRouteLengthToFile(doc, lines, true);
        UpdateRouteData();
        ShowMessages(messages);
        WriteRouteLog(QStringLiteral("*** Finished ***"));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.AnalyzeAllLegsRouteCommand"), ExceptionText(e));
        return false;
    }
}

void AnalyzeRouteBetweenSelectedObjectsCommand()
{
    TKmd* doc = CurrentKmd;
    if (!doc || !doc->Cs)
        return;
    TCommandFrame frame(doc, QStringLiteral("*** Analyze Route between selected Object/along line ***"), true, false);
    try {
        TCs* cs = doc->Cs.get();
        TRouteAnalyzer* a = cs->RouteAnalyzer.get();
        // A reference, not a copy: when the graph check resets the analyzer it puts the leg back
        // into the same member, so the reference shows the right leg afterwards.
        const TRouteAnalyzerLeg& leg = a->currentLeg;
        const int32_t id = cs->GetNextFreeRouteId();
        QString N = s_Leg + QLatin1Char(' ') + QString::number(id);
        // The codes are added when at least one is known: id 7 between 31 and 32 ends in "7
        // (31-32)".
        if (!leg.fromCode.isEmpty() || !leg.toCode.isEmpty())
            N += QStringLiteral(" (") + leg.fromCode + QLatin1Char('-') + leg.toCode + QLatin1Char(')');
        if (!CheckIfRouteGraphPreparedOrPreparedRouteGraph(doc, false)) {
            a->Reset(false);
            WriteRouteLog(QStringLiteral("*** Aborted ***"));
            return;
        }
        if (!IsPerimeterUndefined(*a) && !ArePointsInsidePerimeter(*a, RrcClear(leg.fromPt), RrcClear(leg.toPt))) {
            InfoMessage(N + QStringLiteral(": ") + s_LegOutOfPerimeter, QString(), 0);
            return;
        }
        QString reason;
        if (!UpdateRouteGraphWithStartAndFinish(doc, leg.fromPt, leg.toPt, N, reason)) {
            InfoMessage(N + QStringLiteral(": ")
                            + (reason.isEmpty() ? GetNoRouteFoundText(*a)
                                                : s_NoRouteFound + QStringLiteral(" (") + reason + QLatin1Char(')')),
                        QString(), 0);
            return;
        }
        RouteList().clear();
        FindShortestPath(doc, QString(), false);
        FindAlternativePaths(doc, QString());
        if (RouteList().empty()) {
            InfoMessage(N + QStringLiteral(": ") + GetNoRouteFoundText(*a), QString(), 0);
            return;
        }
        CopyRoutesToOriginalFile(doc, TRouteObjectName{id, N, leg.fromCode, leg.toCode}, -1);
        UpdateRouteData();
        WriteRouteLog(QStringLiteral("*** Finished ***"));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.AnalyzeRouteBetweenSelectedObjectsCommand"), ExceptionText(e));
    }
}

void AnalyzeRouteWithViaPointsCommand(const QString& objectString)
{
    TKmd* doc = CurrentKmd;
    if (!doc || !doc->Cs)
        return;
    TCommandFrame frame(doc, QStringLiteral("*** Analyze Route with via point(s) ***"), true, true);
    // The analyzer and the node count G stand outside the try block, because the clean-up behind
    // it needs both, also after an exception.
    TRouteAnalyzer* a = doc->Cs->RouteAnalyzer.get();
    size_t G = a->graph.size();
    try {
        TCs* cs = doc->Cs.get();
        const TRouteAnalyzerLeg& leg = a->currentLeg;
        // Two points are just start and finish; this command needs at least one via point and the
        // string of the route it belongs to.
        if (leg.nItem <= 2 || objectString.isEmpty())
            return;
        int32_t id = 0;
        if (!TryTextToInt(GetFirstField(objectString), id))
            return;
        const QString N = GetStrField(objectString, u'n');
        // The new route keeps the id of the existing one and is told apart by the next free
        // sub-index.
        const int32_t sub = cs->GetNextSubIndexByRoute(id);
        if (!CheckIfRouteGraphPreparedOrPreparedRouteGraph(doc, false)) {
            a->Reset(false);
            WriteRouteLog(QStringLiteral("*** Aborted ***"));
            return;
        }
        // Counted again, since the graph may have been loaded or built just now. Nodes beyond this
        // count are the copies made below.
        G = a->graph.size();
        auto& via = ViaRouteList();
        // There are nItem - 1 sections. With nItem = 4 they run from the start to via 0, from via
        // 0 to via 1, and from via 1 to the finish.
        for (int32_t s = 0; s + 2 <= leg.nItem && !UserAbort; ++s) {
            const TPoint from = s == 0 ? leg.fromPt : leg.viaPoly[size_t(s - 1)];
            const TPoint to = s + 1 < leg.nItem - 1 ? leg.viaPoly[size_t(s)] : leg.toPt;
            // Nodes 0 and 1 are the start and finish of the current section and get new positions
            // with the next one. So node 0 is copied to the end of the graph, and the joined route
            // is pointed at the copy before the update overwrites it. With 500 nodes, route 0, 7,
            // 1 becomes 500, 7, 1.
            if (!via.empty()) {
                // The previous section's start keeps its place in the joined route.
                // Added without the start's edges.
                a->graph.push_back(a->graph[0]);
                const int32_t kept = int32_t(a->graph.size()) - 1;
                for (int32_t& n : via[0].nodes)
                    if (n == 0)
                        n = kept;
            }
            QString reason;
            if (!UpdateRouteGraphWithStartAndFinish(doc, from, to, N, reason)) {
                InfoMessage(N + QStringLiteral(": ") + s_NoRouteFound + QStringLiteral(" (via point within impassable area)"),
                            QString(), 0);
                break;
            }
            // The old finish is the new start, so 1 turns into 0: 500, 7, 1 becomes 500, 7, 0.
            // This must come after the old zeros were moved to the copy, or the two points would
            // become one.
            if (!via.empty())
                for (int32_t& n : via[0].nodes)
                    if (n == 1)
                        n = 0;
            FindShortestPath(doc, QString(), false);
            if (!RouteList().empty()) {
                const TRoute& r = RouteList()[0];
                if (via.empty()) {
                    via.push_back(r);
                } else {
                    TRoute& v = via[0];
                    // The section's first node is skipped because the joined route already ends
                    // with it: 500, 7, 0 and 0, 9, 1 give 500, 7, 0, 9, 1. Length, climb and time
                    // are summed over the sections.
                    v.nodes.insert(v.nodes.end(), r.nodes.begin() + 1, r.nodes.end());
                    v.length += r.length;
                    v.ascend += r.ascend;
                    v.time += r.time;
                }
                RouteList().clear();
            }
        }
        if (via.empty())
            InfoMessage(N + QStringLiteral(": ") + GetNoRouteFoundText(*a), QString(), 0);
        else {
            CopyRoutesToOriginalFile(doc, TRouteObjectName{id, N, leg.fromCode, leg.toCode}, sub);
            UpdateRouteData();
        }
        WriteRouteLog(QStringLiteral("*** Finished ***"));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.AnalyzeRouteWithViaPointsCommand"), ExceptionText(e));
    }
    // The copies of section starts leave the graph again.
    if (G >= 3 && !a->graph.empty())
        while (a->graph.size() > G)
            a->graph.pop_back();
}

// Until this has run, the entries are empty and callers of the route analysis hooks find no
// command to start. Calling it again just sets the same entries.
void InstallCommands()
{
    Hooks().AnalyzeSelectedCourseShortestRouteCommand = AnalyzeSelectedCourseShortestRouteCommand;
    Hooks().AnalyzeAllLegsRouteCommand = [] { AnalyzeAllLegsRouteCommand(); };
    Hooks().GetRouteLengthTextPositionAndAngle = [](TKmd& kmd, const TZelkObject& line, uint32_t textIndex,
                                                    TPoint& position, double& angle) {
        return GetRouteLengthTextPositionAndAngle(kmd, line, textIndex, -1, position, angle);
    };
}

// Empties just the three entries that InstallCommands fills; the others in Hooks() keep their
// values.
void UninstallCommands()
{
    Hooks().AnalyzeSelectedCourseShortestRouteCommand = nullptr;
    Hooks().AnalyzeAllLegsRouteCommand = nullptr;
    Hooks().GetRouteLengthTextPositionAndAngle = nullptr;
}

}
