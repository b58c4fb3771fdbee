// CourseBenchMap.h — the course-setting map the course benchmarks share:
// filler lines, a start, controls on a grid and a finish, written by our own
// document code into the temporary folder.
#pragma once
#include <QString>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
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

inline void Close(TKmd* kmd)
{
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}

}
