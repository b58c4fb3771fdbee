// Writes the sample maps under data/Samples with the program's own document
// code: a small ruzadidazazo map made as File > New makes one from the shipped
// ISOM 2017 set at 1:15,000 (its colours and symbols), its landscape drawn in
// symbol objects of that set (forest, open land, a lake, a stream, contours
// around a hill, paths); and the empty symbol set under data/Symbol that
// File > New starts from. Run by hand when they change:
//   cmake --build build --target zelk_make_samples && build/zelk_make_samples data/Samples data/Symbol
#include <cmath>
#include <cstdio>
#include <iterator>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MapCoordinate.h"
#include "document/NewFile.h"
#include "platform/PlatformMessages.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace {

constexpr int32_t Mm = 25600;   // map units per millimetre on the map

// The set the sample is a map of, in the Symbol folder.
const char* const SampleSymbolSet = "Ruzadidazazo Map ISOM 2017 15 000.kmd";

// Symbols of that set the landscape is drawn with.
enum : int32_t {
    Contour = 101000, IndexContour = 102000, SmallKnoll = 109000, Boulder = 204000, Lake = 301000,
    Stream = 305000, OpenLand = 401000, Forest = 405000, SlowRunning = 406000, VehicleTrack = 504000,
    Footpath = 505000, SmallFootpath = 506000,
};

TPoint P(double xMm, double yMm) { return TPoint{int32_t(std::lround(xMm * Mm)) & ~0xFF, int32_t(std::lround(yMm * Mm)) & ~0xFF}; }

// One object of a symbol of the map, of the symbol's own kind.
bool Append(TKmd& kmd, int32_t symbol, const std::vector<TPoint>& points)
{
    const TBaseSym* sm = kmd.Symbols->FindSymbol(symbol);
    if (!sm) {
        std::fprintf(stderr, "the set has no symbol %d.%03d\n", symbol / 1000, symbol % 1000);
        return false;
    }
    LMain.Init(symbol, sm->Otp, 0, 0);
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

bool DrawLandscape(TKmd& kmd)
{
    // Fields, a thicket and a lake in the forest.
    bool ok = Append(kmd, OpenLand, Ellipse(40, 35, 38, 18, 40));
    ok = ok && Append(kmd, OpenLand, Ellipse(-65, -40, 18, 12, 32));
    ok = ok && Append(kmd, SlowRunning, Ellipse(-10, -35, 20, 10, 32));
    ok = ok && Append(kmd, Lake, Ellipse(45, -25, 22, 14, 40));
    // Contours around a hill, the outer one an index contour, a knoll on top.
    for (int k = 1; k <= 4; ++k)
        ok = ok && Append(kmd, k == 4 ? IndexContour : Contour, Ellipse(-40, 20, 8.0 * k, 6.0 * k, 36));
    ok = ok && Append(kmd, SmallKnoll, {P(-40, 20)});
    ok = ok && Append(kmd, Boulder, {P(-20, 38)});
    ok = ok && Append(kmd, Boulder, {P(10, 5)});
    // A stream into the lake.
    std::vector<TPoint> stream;
    for (int i = 0; i <= 24; ++i)
        stream.push_back(P(-80 + 4.6 * i, 45 - 2.8 * i + 4 * std::sin(i / 3.0)));
    ok = ok && Append(kmd, Stream, stream);
    // A track across the map and two paths off it.
    ok = ok && Append(kmd, VehicleTrack, {P(-90, -50), P(-30, -48), P(10, -10), P(60, 10), P(90, 50)});
    ok = ok && Append(kmd, Footpath, {P(-60, 60), P(-55, 35), P(-20, 5), P(10, -10)});
    ok = ok && Append(kmd, SmallFootpath, {P(60, 10), P(75, -10), P(90, -20)});
    // The forest over the whole map comes last: the colours order the drawing,
    // but a click picks the first object under it, and the forest is under all.
    ok = ok && Append(kmd, Forest, {P(-90, -60), P(90, -60), P(90, 60), P(-90, 60), P(-90, -60)});
    return ok;
}

bool MakeSample(const QString& fileName, const QString& symbolSet)
{
    // The new map takes the set as File > New does; saving needs no dialog.
    Files::TFilesHooks& files = Files::FilesHooks();
    const auto choose = files.ChooseSaveFile;
    files.ChooseSaveFile = [&](Files::TFileChoice& c) {
        c.FileName = fileName;
        c.TypeIndex = 1;
        return true;
    };
    bool ok = NewFile::CreateNewFile(symbolSet, {});
    TKmd* kmd = ok ? CurrentKmd : nullptr;
    ok = ok && DrawLandscape(*kmd);
    if (ok)
        kmd->AppendParString(QStringLiteral("Sample map\nA small ruzadidazazo map drawn with the ISOM 2017-2 symbols at 1:15,000."),
                             1061, 0);
    QFile::remove(fileName);
    ok = ok && Files::SaveFile(true);
    files.ChooseSaveFile = choose;
    if (kmd) {
        kmd->FileChanged = false;
        Files::CloseDocument(kmd);
    }
    SetCurrentKmd(nullptr);
    return ok;
}

// Top of the table first.
struct TColorRow { const char* Name; int32_t Number; int C, M, Y, K; };
const TColorRow Colors[] = {
    {"Black", 1, 0, 0, 0, 100},      {"Brown", 2, 0, 56, 100, 18}, {"Blue", 3, 100, 0, 0, 0},
    {"Light blue", 6, 30, 0, 0, 0},  {"Green", 4, 76, 0, 91, 0},   {"Yellow", 5, 0, 27, 79, 0},
};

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
        std::fprintf(stderr, "usage: %s <Samples folder> [<Symbol folder>]\n"
                             "  the sample's set is read from the Symbol folder, by default the Samples folder's sibling\n",
                     argv[0]);
        return 2;
    }
    Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest& r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.Text));
        return int(Platform::IDOK);
    });
    // The documents keep their scale in their strings only with these.
    InstallDocumentHooks();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString symbols = argc == 3 ? QString::fromLocal8Bit(argv[2]) : folder + QStringLiteral("/../Symbol");
    QDir().mkpath(folder);
    const QString set = QDir(symbols).absoluteFilePath(QLatin1String(SampleSymbolSet));
    if (!QFileInfo::exists(set) || !MakeSample(QDir(folder).absoluteFilePath(QStringLiteral("Sample map.kmd")), set)) {
        std::fprintf(stderr, "cannot write the sample map of %s\n", qPrintable(set));
        return 1;
    }
    if (argc == 3) {
        QDir().mkpath(symbols);
        if (!MakeEmptySymbolSet(symbols + QStringLiteral("/Empty Symbol Set.kmd"))) {
            std::fprintf(stderr, "cannot write the empty symbol set\n");
            return 1;
        }
    }
    return 0;
}
