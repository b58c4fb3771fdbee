// Course scheme of the course box: a course of 200 items with a team
// variation of 20 branches, laid out undrawn as a mouse down resolves it, and
// laid out and painted as the box's paint does, at 96 and 144 dpi.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "CourseBenchMap.h"
#include "course/Cs.h"
#include "course/CsBox.h"
#include "course/CsBoxScheme.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

using CourseBench::Mm;

// S1, 10 controls, a team variation of 20 branches of 9 controls each, 8
// controls and the finish: 200 items.
QString SchemeCourse()
{
    QString s = QStringLiteral("Long\tsS1");
    // The codes count up through the whole course: 31 to 40 before the fork, 41 to 220 in the
    // branches (the last has 212 to 220) and 221 to 228 after it.
    int code = 31;
    for (int i = 0; i < 10; ++i)
        s += QStringLiteral("\tc%1").arg(code++);
    s += QStringLiteral("\tr20");
    for (int b = 0; b < 20; ++b) {
        s += QStringLiteral("\tv");
        for (int i = 0; i < 9; ++i)
            s += QStringLiteral("\tc%1").arg(code++);
    }
    s += QStringLiteral("\tq");
    for (int i = 0; i < 8; ++i)
        s += QStringLiteral("\tc%1").arg(code++);
    return s + QStringLiteral("\tfF1");
}

TKmd* MakeProject(const QString& name)
{
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(name, true) || !OpenKmd(name, name, false, false, kmd, true))
        return nullptr;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    // One point symbol each for the start, the controls and the finish, added before the symbol
    // table is built.
    for (auto [number, kind] : {std::pair{701000, 0}, {703000, 1}, {706000, 2}})
        CourseBench::AddSymbol(kmd, stPointSym, number, uint8_t(kind));
    kmd->BuildSymTable();
    CourseBench::AddCourseObject(kmd, "s", QStringLiteral("S1"), 701000, {0, 0});
    // 198 controls with the codes 31 to 228, exactly those SchemeCourse names. Whoever changes the
    // counts there must change this one too.
    for (int i = 0; i < 198; ++i)
        CourseBench::AddCourseObject(kmd, "c", QString::number(31 + i), 703000, {int32_t(i % 20) * Mm, int32_t(i / 20) * Mm});
    CourseBench::AddCourseObject(kmd, "f", QStringLiteral("F1"), 706000, {Mm, 0});
    const QString course = SchemeCourse();
    // The list keeps the number of the stored string beside its text, so the course can be written
    // back to the same place.
    kmd->Cs->CourseList.AddNum(course, kmd->AppendParString(course, 2, 0));
    kmd->Cs->LoadCourseSettingAndPreviewObjects(QString());
    // The scheme functions are not told which course to lay out, so the only one is selected here.
    kmd->Cs->SelectedCourseIndex = 0;
    return kmd;
}

struct TProject {
    TKmd* Kmd = nullptr;
    TProject()
    {
        const QString folder = QDir::tempPath() + QStringLiteral("/zelk_bench_scheme");
        QDir().mkpath(folder);
        Kmd = MakeProject(folder + QStringLiteral("/scheme.kmd"));
    }
    ~TProject()
    {
        // The globals let go of the map before it is released.
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
    }
};

void BM_SchemeMouseDown(benchmark::State& state)
{
    TProject project;
    if (!project.Kmd) {
        state.SkipWithError("cannot create the project");
        return;
    }
    // The resolution is a global that ResolvePendingClick takes no argument for, so it is set
    // before the loop and put back to 96 at the end.
    CsBox::SchemePpi = int32_t(state.range(0));
    int32_t selected = 0;
    // At 96 dpi the click is at x = 35 + 475 = 510, in the last of 20 columns 25 wide, and at y =
    // 154 + 14 + 70 + 7 = 245, with the 7 aiming at the middle of a row 14 high. At 144 dpi x
    // becomes 765.
    for (auto _ : state) {
        // A click on an item of the last branch.
        CsBox::ClickPoint = QPoint(CsBox::MulDiv(35 + 19 * 25, CsBox::SchemePpi, 96), CsBox::MulDiv(11 * 14 + 14 + 5 * 14 + 7, CsBox::SchemePpi, 96));
        // The click is handed over in ClickPoint and this flag, and the answer comes back in
        // SelectedItemPos. The flag is set in each round so that each has a click to resolve.
        CsBox::IsClickPending = true;
        CsBox::ResolvePendingClick();
        selected = CsBox::SelectedItemPos;
    }
    if (selected <= 0)
        state.SkipWithError("the click selected nothing");
    CsBox::ResetState();
    CsBox::SchemePpi = 96;
}
BENCHMARK(BM_SchemeMouseDown)->Arg(96)->Arg(144)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_SchemePaint(benchmark::State& state)
{
    TProject project;
    if (!project.Kmd) {
        state.SkipWithError("cannot create the project");
        return;
    }
    const int32_t ppi = int32_t(state.range(0));
    // The paint box at the size the scheme asks for.
    CsBox::TCourseScheme measure;
    measure.Ppi = ppi;
    CsBox::IsClickPending = true;
    const CsBox::TSchemePaint size = CsBox::PaintCourseScheme(measure, 200, 400);
    QImage image(size.Width, size.Height, QImage::Format_ARGB32_Premultiplied);
    QFont font(QStringLiteral("DejaVu Sans"));
    bool bar = false;
    for (auto _ : state) {
        image.fill(Qt::white);
        // The painter ends with the round, which the next one relies on: an image can have only
        // one active painter at a time.
        QPainter p(&image);
        CsBox::TCourseScheme scheme;
        scheme.Painter = &p;
        scheme.Ppi = ppi;
        CsBox::PrepareSchemeCanvas(p, font, ppi, 1);
        bar = CsBox::PaintCourseScheme(scheme, 200, 400).InsertBar;
    }
    // Twenty branches 25 wide need at least 500 pixels at 96 dpi; a smaller width means the fork
    // was not laid out.
    if (!bar || size.Width < 20 * 25)
        state.SkipWithError("the scheme was not laid out");
    CsBox::ResetState();
}
BENCHMARK(BM_SchemePaint)->Arg(96)->Arg(144)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}
