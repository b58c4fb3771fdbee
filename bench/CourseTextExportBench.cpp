// The version-8 and relay-variation text exports of 60 courses of 15 controls
// and a relay of 3 legs with forks of 3, 3 and 2 branches run by 300 teams,
// beside what they cannot do without: resolving the same courses and teams
// alone and reading the written file back (goal: each export within 1.5 ×).
#include <benchmark/benchmark.h>

#include "CourseBenchMap.h"
#include "course/CsExpText.h"
#include "course/CsPreview.h"
#include "course/CsVariation.h"

namespace {

// Times two text exports and, for each, a reference that does just the resolving of courses the
// export has to do. TTextExportMap sets up the map and the courses and clears them away again,
// also when a benchmark leaves early. The argument picks one of four cases, and every case ends by
// reading the file back, so that cost is on both sides of the comparison. Even arguments run an
// export, odd ones the reference for the export before it.
constexpr int TextExportControls = 300, TextExportCourses = 60, TextExportTeams = 300;

QString TextExportRelay()
{
    QString s = QStringLiteral("Relay\tYs\tL3\tF1\tT%1\tsS1\tc31").arg(TextExportTeams);
    // The codes run on without a gap: the first fork has the branches 40-41, 42-43 and 44-45 and
    // joins at 46, the second starts at 47 and joins at 53, the third starts at 54 and joins at
    // 58.
    int code = 40;
    for (int branches : {3, 3, 2}) {
        s += QStringLiteral("\tr%1").arg(branches);
        for (int b = 0; b < branches; ++b, code += 2)
            s += QStringLiteral("\tv\tc%1\tc%2").arg(code).arg(code + 1);
        s += QStringLiteral("\tq\tc%1").arg(code++);
    }
    return s + QStringLiteral("\tfF1");
}

struct TTextExportMap {
    QString Folder = QDir::tempPath() + QStringLiteral("/zelk_bench_coursetext");
    TKmd* Kmd = nullptr;

    TTextExportMap()
    {
        QDir().mkpath(Folder);
        Kmd = CourseBench::MakeMap(Folder + QStringLiteral("/event.kmd"), 0, TextExportControls);
        // Kmd stays null, which the benchmark tests before it goes on and the destructor before it
        // closes.
        if (!Kmd)
            return;
        TCs& cs = *Kmd->Cs;
        for (int c = 0; c < TextExportCourses; ++c) {
            QString s = QStringLiteral("Course %1\tC50\tsS1").arg(c);
            for (int k = 0; k < 15; ++k)
                s += QStringLiteral("\tc%1").arg(31 + (c * 7 + k * 13) % TextExportControls);
            s += QStringLiteral("\tfF1");
            cs.CourseList.AddNum(s, Kmd->AppendParString(s, 2, 0));
        }
        const QString relay = TextExportRelay();
        cs.CourseList.AddNum(relay, Kmd->AppendParString(relay, 2, 0));
        cs.LoadCourseSettingAndPreviewObjects(QString());
    }
    ~TTextExportMap()
    {
        // The map is closed before the folder holding its file is removed.
        if (Kmd)
            CourseBench::Close(Kmd);
        QDir(Folder).removeRecursively();
    }
};

qint64 TextExportReadBack(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().size() : 0;
}

// What every export line needs: the course checked and resolved, and for the
// relay each team's branches chosen, leg by leg.
void TextExportResolveAlone(TCs& cs, bool lengths)
{
    using namespace CsPreview;
    for (int i = 0; i < cs.CourseList.Count(); ++i) {
        // CheckCourse comes first because the course type, the legs and the range of start numbers
        // are read from CourseInfo afterwards.
        CheckCourse(i, false, true, true, false, true);
        if (CourseInfo.CourseType == 0) {
            DoCourse(0, -1, false, false);
            if (lengths)
                CalcCourseLength(0, QString());
            continue;
        }
        // One sum for each start number, both ends included, set back to 0 for each relay: numbers
        // 1 to 300 would need 300 entries.
        CsVariation::VariationCheckSumList.assign(size_t(CourseInfo.ToNum - CourseInfo.FromNum + 1), 0);
        CsVariation::InitVariationPermutations();
        for (int32_t n = CourseInfo.FromNum; n <= CourseInfo.ToNum; ++n)
            for (int32_t leg = 1; leg <= CourseInfo.nLegs; ++leg) {
                // The leg is resolved first, then its branches are chosen for the team, and only
                // then are the check sum and the length taken, as both depend on the choice. 300
                // teams of 3 legs make 900 rounds.
                DoCourse(leg, -1, true, false);
                CsVariation::SetVariationsForStartNumber(n);
                CsVariation::AddVariationCheckSum(n, leg);
                if (lengths)
                    CalcCourseLength(leg, QString());
            }
    }
}

void BM_CourseText(benchmark::State& state)
{
    TTextExportMap map;
    if (!map.Kmd) {
        state.SkipWithError("cannot create the map");
        return;
    }
    const int what = int(state.range(0));   // 0 version 8, 1 its reference, 2 variations, 3 its reference
    const QString file = map.Folder + (what < 2 ? QStringLiteral("/event.ClassesV8.txt") : QStringLiteral("/event.Variations.txt"));
    // One export before the timing shows that it works and also writes the file, which the two
    // references read back but never write themselves.
    if (!(what < 2 ? CsExpText::CsExpTextVersion8File(file, false) : CsExpText::CsExpRelayVariationsFile(file, false))) {
        state.SkipWithError("export failed");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        switch (what) {
        case 0: CsExpText::CsExpTextVersion8File(file, false); break;
        case 2: CsExpText::CsExpRelayVariationsFile(file, false); break;
        // Both references come here; lengths are worked out only for the version 8 one.
        default: TextExportResolveAlone(*map.Kmd->Cs, what == 1); break;
        }
        bytes = TextExportReadBack(file);
    }
    state.counters["kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_CourseText)
    ->ArgName("export")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}
