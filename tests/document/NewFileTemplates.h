// NewFileTemplates.h — template map files for the tests of File > New,
// written by the program's own map code and patched in their header.
#pragma once
#include <cstring>
#include <QFile>
#include <QString>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace ZelkTest {

// What a template holds. An empty string leaves its parameter record unwritten, so a test names
// just the fields it is about.
struct TTemplateShape {
    int32_t Scale = 15000;
    bool CourseSetting = false;
    int Symbols = 2;               // line symbols 101.0, 102.0 ... of width 100 (1 mm)
    QString Notes{};
    QString CourseOptions{};       // type 1031
    QString DisplayPar{};          // type 1024
};

// Builds the map in a scratch file beside the target and copies the finished work file over. The
// result is true only if the steps tracked in ok succeeded.
inline bool WriteTemplate(const QString& fileName, const TTemplateShape& shape = {})
{
    const QString scratch = fileName + QStringLiteral(".new");
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(scratch, shape.CourseSetting) || !OpenKmd(scratch, scratch, true, false, kmd, true))
        return false;
    // The caller's current map is put back at the end, so templates can be written while another
    // map is open.
    TKmd* const before = CurrentKmd;
    SetCurrentKmd(kmd);
    int32_t black = 1;
    bool ok = kmd->AddColorTop(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"), black);
    for (int i = 0; i < shape.Symbols && ok; ++i) {
        PBaseSym s = NewSymbolRecord(stLineSym);
        // Numbers are stored in thousandths: i = 0 gives 101000 for symbol 101.0.
        s->SymNum = (101 + i) * 1000;
        std::memset(s->Description, 0, sizeof s->Description);
        s->Description[0] = u'L';
        static_cast<TLineSym*>(s)->LineWidth = 100;
        static_cast<TLineSym*>(s)->LineColor = 1;
        Symbols::CheckSymbol(s);
        // A successful append returns the symbol's own number; another value ends the loop.
        ok = Symbols::AppendSymbol(kmd, s) == s->SymNum;
    }
    kmd->ScaleCs->MapScale = shape.Scale;
    kmd->ScaleCs->SaveDataInParameterStrings();
    if (!shape.Notes.isEmpty())
        kmd->AppendParString(shape.Notes, 1061, 0);
    if (!shape.CourseOptions.isEmpty())
        ok = ok && kmd->SavePStringType(shape.CourseOptions, 1031);
    if (!shape.DisplayPar.isEmpty())
        ok = ok && kmd->SavePStringType(shape.DisplayPar, 1024);
    // Lets a test write the same path again with another shape.
    QFile::remove(fileName);
    // The header has to be in the work file before the copy is taken.
    ok = ok && kmd->FileHeader.Write(kmd->WorkFile) && kmd->SaveFileNameInHeader(fileName)
         && kmd->WorkFile.CopyTo(fileName);
    // Done before the release, so CurrentKmd does not point at a released map.
    SetCurrentKmd(before);
    ReleaseMap(kmd);
    QFile::remove(scratch);
    return ok;
}

// Rewrites the mark, file type or version of a written file's header.
inline bool PatchHeader(const QString& fileName, int16_t mark, uint8_t fileType, int16_t version)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // Mark in bytes 0 and 1, file type in byte 2, version in bytes 4 and 5; byte 3 is written back
    // as read. The file must already hold six bytes.
    QByteArray h = f.read(6);
    std::memcpy(h.data(), &mark, 2);
    h[2] = char(fileType);
    std::memcpy(h.data() + 4, &version, 2);
    return f.seek(0) && f.write(h) == 6;
}

}
