// CourseBenchMap.h — the course-setting map the course benchmarks share:
// filler lines, a start, controls on a grid and a finish, written by our own
// document code into the temporary folder.
#pragma once
#include <functional>
#include <unistd.h>
#include <vector>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QString>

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

inline constexpr int32_t Mm = 25600;

inline void AddSymbol(TKmd* kmd, uint8_t otp, int32_t number, uint8_t kind)
{
    PBaseSym sm = AllocSym(FixedSymbolSize(otp));
    sm->Otp = otp;
    sm->SymNum = number;
    sm->CsMode = 1;
    sm->CsObjType = kind;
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
    LMain.Init(sym, otp, 0, 0);
    for (const TPoint& p : points)
        LMain.AddPoint(p);
    kmd->AppendObject(0, 0, isNormal, false, false);
}

inline void AddCourseObject(TKmd* kmd, const char* letter, const QString& code, int32_t sym, TPoint p)
{
    LMain.Init(sym, 1, 0, 0);
    LMain.AddPoint(p);
    QString s = QStringLiteral("\tY") + QLatin1String(letter) + QStringLiteral("\ta") + code;
    SetFirstField(s, TCs::GetSortStringForObjectList(s));
    LMain.ObjectString = s;
    LMain.ObjectStringType = ostCsObject;
    if (!kmd->AppendObject(1, 0, 1, false, false))
        qFatal("append failed");
}

// A course-setting map of filler lines, a start, controls on a grid and a finish.
inline TKmd* MakeMap(const QString& name, uint32_t fillers, int controls)
{
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(name, true) || !OpenKmd(name, name, false, false, kmd, true))
        return nullptr;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    InstallRenderHooks();
    AddSymbol(kmd, stPointSym, 701000, 0);
    AddSymbol(kmd, stPointSym, 703000, 1);
    AddSymbol(kmd, stPointSym, 706000, 2);
    AddSymbol(kmd, stTextSym, 704000, 0);
    AddSymbol(kmd, stLineSym, 705000, 0);
    kmd->BuildSymTable();
    {
        TKmd::TObjectBatch batch(*kmd);
        for (uint32_t k = 0; k < fillers; ++k) {
            const int32_t x = int32_t(k % 400) * Mm, y = int32_t(k / 400) * Mm;
            LMain.Init(102000, 2, 0, 0);
            for (int i = 0; i < 8; ++i)
                LMain.AddPoint({x + i * 2560, y + (i % 3) * 2560});
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
    }
    AddCourseObject(kmd, "s", QStringLiteral("S1"), 701000, {0, 0});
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
    TKmd* kmd = MakeMap(name, 0, controls);
    if (!kmd)
        return nullptr;
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 2, 0, 0, 0, 100, false, 100));
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Purple"), 1, 0, 100, 0, 0, false, 100));
    AddSymbol(kmd, stLineSym, 102000, 0);
    kmd->BuildSymTable();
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
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Prints go to the A3 PDF printer, one page at 1:10,000
// over the map's lower left 420 × 297 mm, without anti-aliasing.
inline void SetUpA3OnePage(TKmd& kmd)
{
    ScreenAreaHook = [] { return TScreenArea{QSize(1920, 1080), QSize(1920, 1080)}; };
    AntiAlias = false;
    PrinterSys::FreePrinters();
    PrinterSys::EnumPrintersHook = [] {
        std::vector<std::unique_ptr<Platform::TPrinter>> v;
        v.push_back(std::make_unique<TA3Pdf>());
        return v;
    };
    PrinterSys::GetPrinters();
    kmd.PrintPar = QStringLiteral("\tr2\ta10000\tL-10\tB-10\tR410\tT287");
    CsPrint::LoadPrintSettings(kmd);
    PrinterSys::GetPageDimensions(0, false);
    bool mark = false;
    CsPrint::UpdatePrintWindow(CsPrint::psOnePage, QStringLiteral("10000"), mark);
}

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
    TPrintBenchMap(const QString& folderName, const std::function<TKmd*(const QString& folder)>& make)
        : Folder(QDir::tempPath() + QLatin1Char('/') + folderName)
    {
        QDir(Folder).removeRecursively();
        QDir().mkpath(Folder);
        Kmd = make(Folder);
        if (Kmd)
            SetUpA3OnePage(*Kmd);
    }
    ~TPrintBenchMap()
    {
        if (Kmd)
            Close(Kmd);
        QDir(Folder).removeRecursively();
    }
};

}
