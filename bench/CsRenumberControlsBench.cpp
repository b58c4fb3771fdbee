// Renumbering all controls: 300 controls in 100 courses of 15 controls, with
// 3,000 preview objects and 200 routes, beside the least such a change must
// do: one pass that reads and rewrites every course, preview and route string
// once. Each iteration shifts the codes by +1, the next back by -1.
#include <benchmark/benchmark.h>

#include <cstring>
#include <QDir>
#include <QHash>

#include "CourseBenchMap.h"
#include "course/Cs.h"
#include "course/CsRenumberControls.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// Times the renumbering of controls and, for scale, a plain pass that rewrites the same kinds of
// strings without looking anything up. Both benchmarks build the same project, in which each
// control code turns up in courses, previews and routes. Objects pass through the global LMain on
// their way into the map and out of it, so they are handled strictly one at a time. The
// renumbering is checked once against PartsWalk, a slow but simple walk that gives the course
// strings to expect. Afterwards the codes swing up and down by one, so the project neither grows
// nor drifts.
constexpr int RenumberControls = 300, RenumberCourses = 100, RenumberPreviews = 3000, RenumberRoutes = 200;
constexpr int32_t RenumberSym = 703000, RenumberRouteSym = 801000;

struct TRenumberProject {
    QString Folder, Name;
    TKmd* Kmd = nullptr;
    // Index numbers of the route objects, which the plain pass uses to fetch them directly.
    std::vector<uint32_t> Routes;
};

void AddRenumberObject(TKmd* kmd, int32_t sym, uint8_t otp, uint8_t viewType, uint8_t stringType, const QString& s,
                       std::vector<TPoint> points)
{
    // AppendObject is not handed an object: it stores what LMain holds, so LMain is filled
    // completely first.
    LMain.Init(sym, otp, 0, 0);
    for (const TPoint& p : points)
        LMain.AddPoint(p);
    LMain.ObjectString = s;
    LMain.ObjectStringType = stringType;
    if (!kmd->AppendObject(viewType, 0, isNormal, false, false))
        qFatal("append failed");
}

bool MakeRenumberProject(TRenumberProject& p)
{
    p.Folder = QDir::tempPath() + QStringLiteral("/zelk_bench_renumber");
    QDir().mkpath(p.Folder);
    p.Name = p.Folder + QStringLiteral("/event.kmd");
    if (!WriteNewMapFile(p.Name, true) || !OpenKmd(p.Name, p.Name, false, false, p.Kmd, true))
        return false;
    TKmd* kmd = p.Kmd;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    // One point symbol for the course objects and one line symbol for the routes; the project
    // counts as failed if either does not get the number asked for.
    for (auto [sym, otp] : {std::pair{RenumberSym, stPointSym}, {RenumberRouteSym, stLineSym}}) {
        PBaseSym sm = AllocSym(FixedSymbolSize(otp));
        sm->Otp = otp;
        sm->SymNum = sym;
        Symbols::CheckSymbol(sm);
        if (Symbols::AppendSymbol(kmd, sm) != sym)
            return false;
    }
    kmd->BuildSymTable();
    const int32_t mm = CourseBench::Mm;
    CourseBench::AddCourseObject(kmd, "s", QStringLiteral("S1"), RenumberSym, {0, 0});
    // Column 0 is left to the start and the finish. Control 56 (i = 25) lies in column 6 of row 1,
    // so at 60 mm and 10 mm.
    for (int i = 0; i < RenumberControls; ++i)
        CourseBench::AddCourseObject(kmd, "c", QString::number(31 + i), RenumberSym,
                                     {(i % 20 + 1) * 10 * mm, (i / 20) * 10 * mm});
    CourseBench::AddCourseObject(kmd, "f", QStringLiteral("F1"), RenumberSym, {0, 20 * mm});
    TCs& cs = *kmd->Cs;
    for (int c = 0; c < RenumberCourses; ++c) {
        QString s = QStringLiteral("Course %1\tC50\tsS1").arg(c);
        // The 15 codes of a course differ, as 14 * 13 = 182 stays below 300. Course 50 starts at
        // 31 + 350 % 300 = 81.
        for (int k = 0; k < 15; ++k)
            s += QStringLiteral("\tc%1").arg(31 + (c * 7 + k * 13) % RenumberControls);
        s += QStringLiteral("\tfF1");
        cs.CourseList.AddNum(s, kmd->AppendParString(s, 2, 0));
    }
    for (int i = 0; i < RenumberPreviews; ++i) {
        // 11 and 300 have no common factor, so the previews go through all 300 codes before one
        // comes again, and each code is used by ten of them. For i = 28 it is 31 + 308 % 300 = 39.
        const int code = 31 + (i * 11) % RenumberControls;
        // The second argument fills both places marked %2, so each preview carries its code in two
        // fields.
        const QString s = QStringLiteral("Course %1\to%2 [%3]\tl%2").arg(i % RenumberCourses).arg(code).arg(i % 7);
        AddRenumberObject(kmd, -2, otPoint, 2, ostCsPreview, s, {{(i % 50) * mm, (i / 50) * mm}});
    }
    for (int r = 0; r < RenumberRoutes; ++r) {
        // Neighbouring codes, from 31-32 for the first route to 230-231 for the last. Each code
        // stands twice in the string, in the name and in a field of its own.
        const int from = 31 + r % RenumberControls, to = 31 + (r + 1) % RenumberControls;
        const QString s = QStringLiteral("%1\tn%2-%3\tf%2\tt%3\ts1\ti0").arg(r + 1).arg(from).arg(to);
        AddRenumberObject(kmd, RenumberRouteSym, otLine, 0, ostCsRoute, s, {{from * mm, 0}, {to * mm, mm}});
        // Read straight after the append, because the next one changes MainObjectIndex.
        p.Routes.push_back(MainObjectIndex.Index);
    }
    // Loaded last, when the objects and courses are in place; its result decides whether the
    // project can be used.
    return cs.LoadCourseSettingAndPreviewObjects(QString());
}

void FreeRenumberProject(TRenumberProject& p)
{
    // The globals let go of the map first, then it is released, and only then is the folder with
    // its file removed.
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(p.Kmd);
    QDir(p.Folder).removeRecursively();
}

// The course strings as the Part's walk gives them: every field looked up in
// the list of old codes from its start.
QStringList PartsWalk(const QStringList& courses, const QStringList& oldCodes, const QStringList& newCodes)
{
    QStringList out;
    for (const QString& course : courses) {
        QStringList fields = course.split(u'\t');
        // Field 0 is the name of the course and is left alone, whatever letter it starts with.
        for (qsizetype i = 1; i < fields.size(); ++i)
            if (fields[i].startsWith(u'c'))
                for (qsizetype k = 0; k < oldCodes.size(); ++k)
                    if (fields[i].mid(1).compare(oldCodes[k], Qt::CaseInsensitive) == 0) {
                        fields[i] = QStringLiteral("c") + newCodes[k];
                        // Stopping at the first match is essential, as nearly every new code is
                        // also an old one: c31 becomes c32, and without the break it would match
                        // again and climb step by step to c331.
                        break;
                    }
        out << fields.join(u'\t').trimmed();
    }
    return out;
}

QStringList CourseStrings(const TCs& cs)
{
    QStringList out;
    for (int i = 0; i < cs.CourseList.Count(); ++i)
        out << cs.CourseList.Strings(i);
    return out;
}

void BM_RenumberControls(benchmark::State& state)
{
    TRenumberProject p;
    if (!MakeRenumberProject(p)) {
        state.SkipWithError("cannot create the project");
        return;
    }
    TCs& cs = *p.Kmd->Cs;
    QStringList oldCodes, newCodes;
    for (int i = 0; i < RenumberControls; ++i) {
        oldCodes << QString::number(31 + i);
        newCodes << QString::number(32 + i);
    }
    // Worked out before the loop, while the courses still have their old codes 31 to 330.
    const QStringList expected = PartsWalk(CourseStrings(cs), oldCodes, newCodes);
    bool up = true, first = true;
    for (auto _ : state) {
        // Each round undoes the one before: 31 to 330 become 32 to 331 and then go back.
        const auto outcome = CsRenumberControls::Renumber(cs, up ? QStringLiteral("31") : QStringLiteral("32"),
                                                          up ? QStringLiteral("32") : QStringLiteral("31"), false);
        if (outcome != CsRenumberControls::TOutcome::Renumbered)
            state.SkipWithError("not renumbered");
        // Only the first round is compared, since the expected strings hold just for the step up
        // from the original codes.
        if (first && CourseStrings(cs) != expected)
            state.SkipWithError("courses differ from the walk through the lists");
        first = false;
        up = !up;
    }
    FreeRenumberProject(p);
}
BENCHMARK(BM_RenumberControls)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// The floor: every course, preview and route string read and written back
// once, changed by one field, with nothing looked up.
void BM_RenumberOnePassFloor(benchmark::State& state)
{
    TRenumberProject p;
    if (!MakeRenumberProject(p)) {
        state.SkipWithError("cannot create the project");
        return;
    }
    TKmd& kmd = *p.Kmd;
    TCs& cs = *kmd.Cs;
    int round = 0;
    for (auto _ : state) {
        // The mark goes 1, 0, 1, 0, so each round really changes the strings. From the second
        // round on their length stays the same.
        const QString mark = QString::number(++round % 2);
        for (int i = 0; i < cs.CourseList.Count(); ++i) {
            QString s = cs.CourseList.Strings(i);
            SetStrField(s, u'Z', mark);
            // The text is kept twice, in the list and in the map, and GetNum gives the place in
            // the map that belongs to the entry.
            cs.CourseList.SetStrings(i, s);
            kmd.SavePString(cs.CourseList.GetNum(i), s);
        }
        for (int i = 0; i < cs.PreviewList.Count(); ++i) {
            QString s = cs.PreviewList.Strings(i);
            SetStrField(s, u'Z', mark);
            cs.PreviewListSaveObject(i, s);
        }
        for (uint32_t l : p.Routes) {
            // GetObject puts the route into LMain; one that cannot be read is passed over.
            if (!kmd.GetObject(l, LMain, false))
                continue;
            // The cast copies just the TObjectIndex part, so the index number is set separately on
            // the next line.
            static_cast<TObjectIndex&>(OldMainObjectIndex) = MainObjectIndex;
            OldMainObjectIndex.Index = l;
            // The old state must be copied before the string changes, or the undo copy would
            // already hold the new mark.
            UndoMain.CopyFrom(LMain);
            SetStrField(LMain.ObjectString, u'Z', mark);
            kmd.SaveObject(l, false, true);
        }
    }
    FreeRenumberProject(p);
}
BENCHMARK(BM_RenumberOnePassFloor)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}
