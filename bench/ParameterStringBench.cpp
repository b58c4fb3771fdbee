// Field access on settings records of the size documents keep by the thousand.
#include <benchmark/benchmark.h>
#include <QString>

#include "foundation/StringX.h"

namespace {

// Times reading, replacing and formatting numbers in a settings string made of a text followed by
// one field for each letter a to z. A field's value is its character code times 1.25, so x holds
// 150.
QString Record() {
    QString s = QStringLiteral("Background map C:\\maps\\aerial.jpg");
    for (char16_t code = u'a'; code <= u'z'; ++code)
        s += MakeFloatField(QChar(code), code * 1.25, 3);
    return s;
}

void BM_GetFloatField(benchmark::State& state) {
    const QString s = Record();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetFloatField(s, u'x', 0));
}
BENCHMARK(BM_GetFloatField)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SetStrField(benchmark::State& state) {
    QString s = Record();
    int i = 0;
    // The string carries over between passes, and the mask cycles the value through 0 to 1023, so
    // its length varies between one and four digits.
    for (auto _ : state)
        SetStrField(s, u'm', QString::number(i++ & 1023));
}
BENCHMARK(BM_SetStrField)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FloatToPointStr(benchmark::State& state) {
    double v = 0.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToPointStr(v, 3));
        v += 1.5;
    }
}
BENCHMARK(BM_FloatToPointStr)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
