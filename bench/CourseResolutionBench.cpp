// Course resolution: a relay of 3 legs with forks of 3, 3 and 2 branches and
// 300 teams, each leg of each team resolved once recording its forks and
// once following the team's branches (900 + 900 resolutions), as printing
// relay maps by start number does.
#include <benchmark/benchmark.h>

#include "course/CsPreview.h"
#include "course/CsVariation.h"

namespace {

constexpr int CourseResolutionTeams = 300, Legs = 3;

QString RelayCourse()
{
    QString s = QStringLiteral("Relay\tYs\tL3\tF1\tT300\tsS1\tc31");
    int code = 40;
    for (int branches : {3, 3, 2}) {
        s += QStringLiteral("\tr%1").arg(branches);
        for (int b = 0; b < branches; ++b, code += 2)
            s += QStringLiteral("\tv\tc%1\tc%2").arg(code).arg(code + 1);
        s += QStringLiteral("\tq\tc%1").arg(code++);
    }
    return s + QStringLiteral("\tfF1");
}

void BM_ResolveRelayTeams(benchmark::State& state)
{
    using namespace CsPreview;
    ClearCourseInfo();
    CourseInfo.sCourse = RelayCourse();
    CourseInfo.CourseType = 1;
    CourseInfo.nLegs = Legs;
    CourseInfo.FromNum = 1;
    CourseInfo.ToNum = CourseResolutionTeams;
    qsizetype written = 0;
    for (auto _ : state) {
        for (int team = 1; team <= CourseResolutionTeams; ++team) {
            for (int leg = 1; leg <= Legs; ++leg) {
                DoCourse(leg, -1, true, false);
                CsVariation::SetVariationsForStartNumber(team);
                DoCourse(leg, -1, false, false);
                written += ResolvedCourse.size();
            }
        }
    }
    benchmark::DoNotOptimize(written);
    if (ForkCount != 3)
        state.SkipWithError("forks not recorded");
    ClearCourseInfo();
}
BENCHMARK(BM_ResolveRelayTeams)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}
