// Writes the sample maps under data/Samples with the program's own document
// code: a small landscape of graphic objects (fields, forest, a lake, a
// stream, paths and contour curves) in a colour table of its own; and the
// empty symbol set under data/Symbol that File > New starts from. Run by hand
// when they change:
//   cmake --build build --target zelk_make_samples && build/zelk_make_samples data/Samples data/Symbol
#include <cmath>
#include <cstdio>
#include <iterator>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MapCoordinate.h"
#include "platform/PlatformMessages.h"

namespace {

constexpr int32_t Mm = 25600;   // map units per millimetre on the map

// Top of the table first: line work over the lake, the lake over the forest,
// the forest over open land.
struct TColorRow { const char* Name; int32_t Number; int C, M, Y, K; };
const TColorRow Colors[] = {
    {"Black", 1, 0, 0, 0, 100},      {"Brown", 2, 0, 56, 100, 18}, {"Blue", 3, 100, 0, 0, 0},
    {"Light blue", 6, 30, 0, 0, 0},  {"Green", 4, 76, 0, 91, 0},   {"Yellow", 5, 0, 27, 79, 0},
};

TPoint P(double xMm, double yMm) { return TPoint{int32_t(std::lround(xMm * Mm)) & ~0xFF, int32_t(std::lround(yMm * Mm)) & ~0xFF}; }

bool Append(TKmd& kmd, uint8_t otp, int32_t color, int16_t width, const std::vector<TPoint>& points)
{
    LMain.Init(symGraphicObject, otp, 0, 0);
    LMain.Col = color;
    LMain.LineWidth = width;
    for (const TPoint& p : points)
        LMain.AddPoint(p);
    return kmd.AppendObject(0, 0, 1, false, false);
}

std::vector<TPoint> Ellipse(double cx, double cy, double rx, double ry, int n)
{
    std::vector<TPoint> pts;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * (i % n) / n;
        pts.push_back(P(cx + rx * std::cos(a) * (1 + 0.08 * std::sin(3 * a)), cy + ry * std::sin(a)));
    }
    return pts;
}

bool MakeSample(const QString& fileName)
{
    const QString scratch = fileName + QStringLiteral(".new");
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(scratch, false) || !OpenKmd(scratch, scratch, true, false, kmd, true))
        return false;
    bool ok = true;
    // Each colour goes on top of the table, so the bottom one comes first.
    for (auto it = std::rbegin(Colors); it != std::rend(Colors); ++it) {
        const TColorRow& c = *it;
        int32_t number = c.Number;
        ok = ok && kmd->AddColorTop(QStringLiteral("%1\tn%2\tc%3\tm%4\ty%5\tk%6")
                                        .arg(QLatin1String(c.Name)).arg(c.Number).arg(c.C).arg(c.M).arg(c.Y).arg(c.K),
                                    number);
    }
    // Open land, forest and a lake, drawn bottom up.
    ok = ok && Append(*kmd, 3, 5, 0, {P(-90, -60), P(90, -60), P(90, 60), P(-90, 60), P(-90, -60)});
    ok = ok && Append(*kmd, 3, 4, 0, Ellipse(-35, 10, 45, 35, 48));
    ok = ok && Append(*kmd, 3, 6, 0, Ellipse(45, -25, 22, 14, 40));
    // Contours around a hill, a stream into the lake and two paths.
    for (int k = 1; k <= 4; ++k)
        ok = ok && Append(*kmd, 2, 2, 14, Ellipse(-40, 20, 8.0 * k, 6.0 * k, 36));
    std::vector<TPoint> stream;
    for (int i = 0; i <= 30; ++i)
        stream.push_back(P(-80 + 4.0 * i, 40 - 2.2 * i + 4 * std::sin(i / 3.0)));
    ok = ok && Append(*kmd, 2, 3, 18, stream);
    ok = ok && Append(*kmd, 2, 1, 25, {P(-90, -40), P(-30, -35), P(10, -10), P(60, 10), P(90, 50)});
    ok = ok && Append(*kmd, 2, 1, 14, {P(-60, 60), P(-50, 20), P(-20, -5), P(-30, -35)});
    kmd->AppendParString(QStringLiteral("Sample map\nA small landscape of graphic objects."), 1061, 0);
    QFile::remove(fileName);
    ok = ok && kmd->SaveFileNameInHeader(fileName) && kmd->WorkFile.CopyTo(fileName);
    ReleaseMap(kmd);
    QFile::remove(scratch);
    return ok;
}

// No symbols and no objects: the colour table, a scale of 1:15,000 and a note.
bool MakeEmptySymbolSet(const QString& fileName)
{
    const QString scratch = fileName + QStringLiteral(".new");
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(scratch, false) || !OpenKmd(scratch, scratch, true, false, kmd, true))
        return false;
    TKmd* const before = CurrentKmd;
    SetCurrentKmd(kmd);
    bool ok = true;
    // Each colour goes on top of the table, so the bottom one comes first.
    for (auto it = std::rbegin(Colors); it != std::rend(Colors); ++it) {
        const TColorRow& c = *it;
        int32_t number = c.Number;
        ok = ok && kmd->AddColorTop(QStringLiteral("%1\tn%2\tc%3\tm%4\ty%5\tk%6")
                                        .arg(QLatin1String(c.Name)).arg(c.Number).arg(c.C).arg(c.M).arg(c.Y).arg(c.K),
                                    number);
    }
    kmd->ScaleCs->MapScale = 15000;
    kmd->ScaleCs->SaveDataInParameterStrings();
    kmd->AppendParString(QStringLiteral("Empty symbol set\nA colour table and no symbols."), 1061, 0);
    QFile::remove(fileName);
    ok = ok && kmd->SaveFileNameInHeader(fileName) && kmd->WorkFile.CopyTo(fileName);
    SetCurrentKmd(before);
    ReleaseMap(kmd);
    QFile::remove(scratch);
    return ok;
}

}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <Samples folder> [<Symbol folder>]\n", argv[0]);
        return 2;
    }
    Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest& r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.Text));
        return int(Platform::IDOK);
    });
    // The documents keep their scale in their strings only with these.
    InstallDocumentHooks();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    if (!MakeSample(folder + QStringLiteral("/Sample map.kmd"))) {
        std::fprintf(stderr, "cannot write the sample map\n");
        return 1;
    }
    if (argc == 3) {
        const QString symbols = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(symbols);
        if (!MakeEmptySymbolSet(symbols + QStringLiteral("/Empty Symbol Set.kmd"))) {
            std::fprintf(stderr, "cannot write the empty symbol set\n");
            return 1;
        }
    }
    return 0;
}
