// CourseBenchMap.h — the course-setting map the course benchmarks share:
// filler lines, a start, controls on a grid and a finish, written by our own
// document code into the temporary folder.
#pragma once
#include <cmath>
#include <functional>
#include <unistd.h>
#include <vector>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QString>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/CsPrint.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "platform/PlatformPrinter.h"
#include "print/PrinterSys.h"
#include "render/RasterBuffers.h"
#include "symbols/Colors.h"
#include "render/KmdRenderDocument.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace CourseBench {

// Builds the maps for the course and print benchmarks through the program's own document code, and
// sets up printing for them. The order is the same throughout: create and open a file, make it the
// current map, append symbols, rebuild the symbol table, then append objects. Objects pass through
// the shared LMain, which is filled and then appended, so two objects cannot be built at the same
// time. Close undoes the global state before the map is released. Lengths are given in millimetres
// times the constant below.
inline constexpr int32_t Mm = 25600;

// Appends a course-setting symbol, marked by CsMode 1, with kind as its course object type. It
// does not rebuild the symbol table; the caller does that once after its last symbol.
inline void AddSymbol(TKmd* kmd, uint8_t otp, int32_t number, uint8_t kind)
{
    PBaseSym sm = AllocSym(FixedSymbolSize(otp));
    sm->Otp = otp;
    sm->SymNum = number;
    sm->CsMode = 1;
    sm->CsObjType = kind;
    // A text symbol also needs a font, size, weight and spacing, which the common fields do not
    // provide.
    if (otp == stTextSym) {
        auto* t = reinterpret_cast<TTextSym*>(sm);
        TextToShortString(t->FontName, 32, QStringLiteral("Arial"));
        t->FontSize = 60;
        t->Weight = 400;
        t->LineSpace = 100;
        t->WordSpace = 100;
    }
    Symbols::CheckSymbol(sm);
    Symbols::AppendSymbol(kmd, sm);
}

// A plain symbol of one colour: a solid line of the width, a filled area, or a
// point or text as the fixed record has it.
inline void AddPlainSymbol(TKmd* kmd, uint8_t otp, int32_t number, int16_t colour, int16_t width, uint8_t csMode = 0)
{
    PBaseSym sm = AllocSym(FixedSymbolSize(otp));
    sm->Otp = otp;
    sm->SymNum = number;
    sm->CsMode = csMode;
    // The colour is entered twice, in the symbol's colour list here and in the field of the line
    // or area below. Other types get only the list entry.
    sm->nColors = 1;
    sm->Colors[0] = colour;
    if (otp == stLineSym) {
        auto* l = reinterpret_cast<TLineSym*>(sm);
        l->LineWidth = width;
        l->LineColor = colour;
    } else if (otp == stAreaSym) {
        auto* a = reinterpret_cast<TAreaSym*>(sm);
        a->FillOn = 1;
        a->FillColor = colour;
    }
    Symbols::CheckSymbol(sm);
    Symbols::AppendSymbol(kmd, sm);
}

// An object of the symbol through the given points, unselected, without undo.
inline void AddPlainObject(TKmd* kmd, int32_t sym, uint8_t otp, const std::vector<TPoint>& points)
{
    // Init starts a new object in the shared LMain, so it must come before the points, and the
    // points before the append.
    LMain.Init(sym, otp, 0, 0);
    for (const TPoint& p : points)
        LMain.AddPoint(p);
    kmd->AppendObject(0, 0, isNormal, false, false);
}

// Appends a one-point course object. Its string holds the type letter and the code: letter c and
// code 31 give the fields Yc and a31.
inline void AddCourseObject(TKmd* kmd, const char* letter, const QString& code, int32_t sym, TPoint p)
{
    LMain.Init(sym, 1, 0, 0);
    LMain.AddPoint(p);
    QString s = QStringLiteral("\tY") + QLatin1String(letter) + QStringLiteral("\ta") + code;
    // The sort string is derived from the fields already in s and then becomes its first field, so
    // those fields must be complete by now.
    SetFirstField(s, TCs::GetSortStringForObjectList(s));
    LMain.ObjectString = s;
    LMain.ObjectStringType = ostCsObject;
    if (!kmd->AppendObject(1, 0, 1, false, false))
        qFatal("append failed");
}

// A course-setting map of filler lines, a start, controls on a grid and a finish.
inline TKmd* MakeMap(const QString& name, uint32_t fillers, int controls)
{
    // Returns null if the file cannot be written or opened. Otherwise the caller owns the open map
    // and ends it with Close.
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(name, true) || !OpenKmd(name, name, false, false, kmd, true))
        return nullptr;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    InstallRenderHooks();
    // The last argument tells the three point symbols apart: 0 for the start, 1 for controls and 2
    // for the finish.
    AddSymbol(kmd, stPointSym, 701000, 0);
    AddSymbol(kmd, stPointSym, 703000, 1);
    AddSymbol(kmd, stPointSym, 706000, 2);
    AddSymbol(kmd, stTextSym, 704000, 0);
    AddSymbol(kmd, stLineSym, 705000, 0);
    // Needed after the symbols and before the objects that refer to them by number.
    kmd->BuildSymTable();
    {
        // The inner block ends the batch before the course objects are appended one by one.
        TKmd::TObjectBatch batch(*kmd);
        for (uint32_t k = 0; k < fillers; ++k) {
            // One filler per square millimetre, 400 to a row: k = 1234 starts at x = 34 mm, y = 3
            // mm. Its eight points are 0.1 mm apart in x.
            const int32_t x = int32_t(k % 400) * Mm, y = int32_t(k / 400) * Mm;
            LMain.Init(102000, 2, 0, 0);
            for (int i = 0; i < 8; ++i)
                LMain.AddPoint({x + i * 2560, y + (i % 3) * 2560});
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
    }
    AddCourseObject(kmd, "s", QStringLiteral("S1"), 701000, {0, 0});
    // Controls stand 20 mm apart, 20 to a row, starting one row above the start: i = 25 gets code
    // 56 and lies at 100 mm, 40 mm.
    for (int i = 0; i < controls; ++i)
        AddCourseObject(kmd, "c", QString::number(31 + i), 703000,
                        {int32_t(i % 20) * 20 * Mm, int32_t(i / 20 + 1) * 20 * Mm});
    AddCourseObject(kmd, "f", QStringLiteral("F1"), 706000, {10 * Mm, 0});
    return kmd;
}

// The course map the print benchmarks share: 60,000 filler lines over
// 400 × 300 mm in black and the given controls, whose course lines and
// numbers print in purple.
inline TKmd* MakePrintMap(const QString& name, int controls)
{
    // No fillers are asked for here, because their symbol 102000 is only added below; the function
    // appends its own afterwards.
    TKmd* kmd = MakeMap(name, 0, controls);
    if (!kmd)
        return nullptr;
    // Both colours go in at position 0, so Purple, inserted second, ends up before Black.
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 2, 0, 0, 0, 100, false, 100));
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Purple"), 1, 0, 100, 0, 0, false, 100));
    AddSymbol(kmd, stLineSym, 102000, 0);
    // The table is rebuilt for the new symbol before FindSymbol looks it up.
    kmd->BuildSymTable();
    // Sets colour and width of an existing line symbol; the number must belong to one, as the
    // result is cast and used directly. AddSymbol has set CsMode to 1, and only the filler symbol
    // is put back to 0.
    auto line = [kmd](int32_t number, int16_t colour, int16_t width) {
        auto* l = reinterpret_cast<TLineSym*>(kmd->Symbols->FindSymbol(number));
        l->LineColor = colour;
        l->LineWidth = width;
        l->CsMode = number == 102000 ? 0 : l->CsMode;
    };
    line(102000, 2, 18);
    line(705000, 1, 35);
    reinterpret_cast<TTextSym*>(kmd->Symbols->FindSymbol(704000))->FontColor = 1;
    TKmd::TObjectBatch batch(*kmd);
    for (uint32_t k = 0; k < 60000; ++k) {
        // Rows are 2 mm apart here, so the 60,000 lines fill 150 rows and the last starts at 298
        // mm.
        const int32_t x = int32_t(k % 400) * Mm, y = int32_t(k / 400) * 2 * Mm;
        LMain.Init(102000, 2, 0, 0);
        for (int i = 0; i < 8; ++i)
            LMain.AddPoint({x + i * 2560, y + (i % 3) * 2560});
        if (!kmd->AppendObject(0, 0, 1, false, false))
            qFatal("append failed");
    }
    return kmd;
}

// The PDF-file printer on A3 landscape at 600 dpi.
class TA3Pdf : public Platform::TPdfFilePrinter {
public:
    // Reports a fixed page instead of a user's choice. Without margins the 420 mm width comes to
    // about 9,921 dots at 600 dpi.
    bool DeviceMode(Platform::TDeviceMode& mode) override
    {
        mode.Layout = QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter);
        mode.Resolution = 600;
        return true;
    }
};

// Resident memory now, in MB.
inline double RssMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    // The second field of statm counts resident pages, so it is multiplied by the page size:
    // 25,600 pages of 4,096 bytes are 100 MB. Where the file cannot be read, the result is 0.
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Prints go to the A3 PDF printer, one page at 1:10,000
// over the map's lower left 420 × 297 mm, without anti-aliasing.
inline void SetUpA3OnePage(TKmd& kmd)
{
    // A fixed screen size makes the set-up independent of the machine's display.
    ScreenAreaHook = [] { return TScreenArea{QSize(1920, 1080), QSize(1920, 1080)}; };
    AntiAlias = false;
    // The old list goes first and the hook is set before GetPrinters, which then finds the A3
    // printer as the only one, at index 0.
    PrinterSys::FreePrinters();
    PrinterSys::EnumPrintersHook = [] {
        std::vector<std::unique_ptr<Platform::TPrinter>> v;
        v.push_back(std::make_unique<TA3Pdf>());
        return v;
    };
    PrinterSys::GetPrinters();
    // From -10 to 410 and from -10 to 287 is 420 × 297 mm, exactly one A3 page at the map's own
    // scale. The string must be in place before LoadPrintSettings reads it.
    kmd.PrintPar = QStringLiteral("\tr2\ta10000\tL-10\tB-10\tR410\tT287");
    CsPrint::LoadPrintSettings(kmd);
    PrinterSys::GetPageDimensions(0, false);
    bool mark = false;
    CsPrint::UpdatePrintWindow(CsPrint::psOnePage, QStringLiteral("10000"), mark);
}

// The globals are cleared first, so nothing finds the map through them while it is being released.
inline void Close(TKmd* kmd)
{
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}

// A print benchmark's map, made in a temporary folder of its own and set up
// for A3 pages; the folder goes with it.
struct TPrintBenchMap {
    QString Folder;
    TKmd* Kmd = nullptr;
    // make receives the folder once it exists and is empty, and may return null on failure. In
    // that case Kmd stays null and the printer set-up is skipped, so users must check Kmd.
    TPrintBenchMap(const QString& folderName, const std::function<TKmd*(const QString& folder)>& make)
        : Folder(QDir::tempPath() + QLatin1Char('/') + folderName)
    {
        // Clears what an interrupted earlier run may have left under the same name.
        QDir(Folder).removeRecursively();
        QDir().mkpath(Folder);
        Kmd = make(Folder);
        if (Kmd)
            SetUpA3OnePage(*Kmd);
    }
    // The map is closed before its folder is deleted, since its files lie in there.
    ~TPrintBenchMap()
    {
        if (Kmd)
            Close(Kmd);
        QDir(Folder).removeRecursively();
    }
};

// The runnability benchmark's map of 10 km² at 1:10,000 (400 × 250 mm): 30,000
// objects in 40 symbols and 10 colours, made once in the temporary folder.
inline TKmd* RunnabilityMap()
{
    // The static keeps the pointer for the whole process, so callers share one map and must not
    // release it. A failure is kept as well: later calls return null without trying again.
    static TKmd* kmd = [] {
        // The name is fixed, so a file from an earlier run is removed before the new one is
        // written.
        const QString name = QDir::temp().filePath(QStringLiteral("zelk_runnability_bench.kmd"));
        QFile::remove(name);
        TKmd* k = nullptr;
        if (!WriteNewMapFile(name, true) || !OpenKmd(name, name, true, false, k, true))
            return static_cast<TKmd*>(nullptr);
        SetCurrentKmd(k);
        k->ScaleCs->MapScale = 10000;
        // Top colour first.
        const char* colours[] = {"Purple\tn10\tc0\tm100\ty0\tk0",  "Black\tn1\tc0\tm0\ty0\tk100",
                                 "Brown\tn3\tc0\tm56\ty100\tk18",  "Blue\tn2\tc100\tm0\ty0\tk0",
                                 "DarkGreen\tn5\tc76\tm0\ty91\tk0", "MiddleGreen\tn6\tc50\tm0\ty70\tk0",
                                 "LightGreen\tn7\tc20\tm0\ty40\tk0", "Yellow\tn4\tc0\tm27\ty79\tk0",
                                 "LightYellow\tn8\tc0\tm10\ty40\tk0", "LightBlue\tn9\tc40\tm0\ty0\tk0"};
        // The strings are added in array order, which is the order of the colours from top to
        // bottom.
        for (const char* c : colours) {
            const QString s = QString::fromLatin1(c);
            k->ColorList.AddNum(s, k->AppendParString(s, 9, 0));
        }
        // 40 symbols: areas of vegetation, open land and water, lines of
        // contours, paths, streams and fences, and black points.
        struct TS { uint8_t otp; int32_t number; int16_t colour, width; };
        std::vector<TS> syms;
        for (int i = 0; i < 6; ++i)
            syms.push_back({stAreaSym, 401000 + i * 1000, int16_t(i % 2 ? 8 : 4), 0});   // 401..406
        // The extra 1 keeps 406001, the first of these, apart from 406000, the last number of the
        // loop above.
        for (int i = 0; i < 6; ++i)
            syms.push_back({stAreaSym, 406000 + i * 1000 + 1, int16_t(5 + i % 3), 0});
        for (int i = 0; i < 4; ++i)
            syms.push_back({stAreaSym, 301000 + i * 1000, int16_t(i % 2 ? 9 : 2), 0});
        for (int i = 0; i < 6; ++i)
            syms.push_back({stLineSym, 101000 + i, 3, int16_t(14 + i * 4)});
        for (int i = 0; i < 8; ++i)
            syms.push_back({stLineSym, 502000 + i * 1000, 1, int16_t(25 + i * 10)});
        for (int i = 0; i < 4; ++i)
            syms.push_back({stLineSym, 304000 + i * 1000, 2, int16_t(18 + i * 6)});
        for (int i = 0; i < 4; ++i)
            syms.push_back({stAreaSym, 520000 + i * 1000, 1, 0});
        syms.push_back({stLineSym, 707000, 10, 35});
        syms.push_back({stLineSym, 516001, 1, 35});
        for (const TS& s : syms)
            AddPlainSymbol(k, s.otp, s.number, s.colour, s.width);
        // All symbols are in by now, and the objects below refer to them by number.
        k->BuildSymTable();
        // Turns millimetres into map units and clears the bits outside CoordinateMask, so a
        // rounded value cannot set them by accident.
        const auto P = [](double x, double y) {
            return TPoint{int32_t(x * Mm) & CoordinateMask, int32_t(y * Mm) & CoordinateMask};
        };
        // A small generator of our own with a fixed seed, so the map is the same on each run. The
        // multiplication wraps around at 32 bits, which is well defined for unsigned numbers; 16
        // of the bits give a value from 0 up to but not including 1.
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return double((seed >> 8) & 0xffff) / 65536.0;
        };
        int made = 0;
        while (made < 30000) {
            // Symbols are taken in turn, so each entry of the list gets 750 of the 30,000 objects.
            const TS& s = syms[size_t(made) % syms.size()];
            // Starting points keep 2 mm from the map's edges; the limits of 399 and 249 below stop
            // the far ends from leaving the 400 × 250 mm.
            const double x = next() * 396 + 2, y = next() * 246 + 2;
            if (s.otp == stAreaSym) {
                const double w = 1 + next() * 12, h = 1 + next() * 10;
                // A rectangle of five points, the last equal to the first so that the outline is
                // closed.
                AddPlainObject(k, s.number, otArea,
                               {P(x, y), P(std::min(399.0, x + w), y), P(std::min(399.0, x + w), std::min(249.0, y + h)),
                                P(x, std::min(249.0, y + h)), P(x, y)});
            } else {
                std::vector<TPoint> line;
                // A wavy line of eight points 2 mm apart, 14 mm long unless it meets the
                // right-hand limit, where the remaining points share x = 399.
                for (int j = 0; j < 8; ++j)
                    line.push_back(P(std::min(399.0, x + j * 2.0), std::min(249.0, y + 1.5 * std::sin(j + x))));
                AddPlainObject(k, s.number, otLine, line);
            }
            ++made;
        }
        return k;
    }();
    return kmd;
}

}
