// OldMapFuzz.h — what the fuzz targets of the older map versions share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>

#include "document/Convert11.h"
#include "document/Convert12.h"
#include "document/Convert8.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/OldMapWriter.h"
#include "document/OldMapWriter8.h"
#include "platform/PlatformMessages.h"

namespace OldMapFuzz {

// The statics are built on the first call only, so every entry point here can call this first at
// no further cost. The platform variable has to be set before the application is constructed,
// because Qt picks its platform plugin in that constructor.
inline void Start()
{
    // QGuiApplication keeps references to argc and argv, so both must live as long as it does;
    // locals would dangle after the first call.
    static int argc = 1;
    static char name[] = "fuzz_OldMap";
    static char* argv[] = {name, nullptr};
    // Text symbols measure their texts with the system's fonts, which need a
    // GUI application; offscreen, since no screen is there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    // Each message box is answered at once with OK, so a converter that asks something doesn't
    // wait for a user.
    static const bool answered = [] {
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDOK; });
        return true;
    }();
    (void)answered;
}

// Writes one seed map into the folder named by ZELK_FUZZ_SEEDS, and nothing when that is unset or
// empty. QFile creates no directories, so the folder must exist; a file that can't be opened is
// skipped silently.
inline void WriteSeeds(int version)
{
    Start();
    const QByteArray folder = qgetenv("ZELK_FUZZ_SEEDS");
    if (folder.isEmpty())
        return;
    ZelkTest::TOldMapWriter w(version, 1);
    ZelkTest::TOldObject o;
    o.Sym = -2;
    o.Otp = 2;
    o.Coords = {{0, 0}, {2560, 2560}, {5120, 0}};
    ZelkTest::TOldObject t = o;
    // The text object starts as a copy of the first one, so cutting it to one point leaves {0, 0}.
    t.Sym = -4;
    t.Otp = 4;
    t.Coords.resize(1);
    t.Text = QStringLiteral("Text");
    w.Objects = {o, t};
    w.Strings = {{1, 1, QStringLiteral("31\tYc\tb1.5")}, {27, 2, QStringLiteral("l\tr0")}, {28, 0, QStringLiteral("A\ts1")},
                 {11, 0, QStringLiteral("note")}, {5, 1, QStringLiteral("k\td")}, {1024, 0, QStringLiteral("\tv100")}};
    QByteArray bytes = w.Build();
    // Versions 9, 10 and 11 get a leading byte of 0, 1 and 2; the version 12 seed starts directly
    // with the map.
    if (version < 12)
        bytes.prepend(char(version - 9));
    QFile f(QString::fromLocal8Bit(folder) + QStringLiteral("/seed_v%1.kmd").arg(version));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Seeds of versions 6 to 8: a small map with a symbol, objects and strings.
inline void WriteSeeds8(int version)
{
    Start();
    const QByteArray folder = qgetenv("ZELK_FUZZ_SEEDS");
    if (folder.isEmpty())
        return;
    ZelkTest::TOldMapWriter8 w(version, 3);
    ZelkTest::TColor8 c;
    c.Name = "Black";
    c.Shares = {200};
    w.Colors = {c};
    w.Separations = {ZelkTest::TSeparation8{"Blue", 200, 0, 0, 0, 60, 450}};
    w.Setup.Put32(1076, 1);
    w.Notes = "Notes";
    ZelkTest::TOldSymbol8 point(1, 10, 352 + 24);
    point.Put16(ZelkTest::TOldSymbol8::Part(796), 3);
    point.PutCircle(800, 200, 30);
    w.Symbols = {point.B};
    ZelkTest::TObject8 o;
    o.Sym = 10;
    o.Coords = {{2560, 2560}};
    ZelkTest::TObject8 t;
    t.Sym = -4;
    t.Otp = 4;
    t.Coords = {{0, 0}};
    t.Text8 = "Text";
    w.Objects = {o, t};
    w.Strings = {{1, 1, "31\tYc\tb31"}, {5, 2, "k\td"}, {8, 0, "m\ta4\tp0"}, {1031, 0, "\tb1"}};
    QByteArray bytes = w.Build();
    // Versions 6, 7 and 8 become a leading byte of 0, 1 and 2.
    bytes.prepend(char(version - 6));
    QFile f(QString::fromLocal8Bit(folder) + QStringLiteral("/seed_v%1.kmd").arg(version));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Returns 0 whether the map is refused or read; only a crash, a hang or a sanitizer report counts
// as a finding.
inline int ReadOne(int version, const uint8_t* data, size_t size)
{
    Start();
    // The process id keeps parallel fuzzing processes from overwriting each other's file, while
    // one process reuses the same path for each input.
    static const QString file = QDir::tempPath() + QStringLiteral("/zelk_fuzz_old_%1.kmd").arg(QCoreApplication::applicationPid());
    // A deep copy, since the version is patched into it and libFuzzer's input must not be changed.
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The version the target is for, whatever the bytes say.
    if (bytes.size() >= 6) {
        const int16_t v = int16_t(version);
        std::memcpy(bytes.data() + 4, &v, 2);
    }
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(bytes);
    // Closing flushes the buffered bytes, so the converter, which opens the file by name, sees
    // them all.
    f.close();
    TKmd kmd;
    kmd.FileName = file;
    const bool ok = version == 12  ? Convert12::OpenZelk12File(kmd, file, false)
                    : version >= 9 ? Convert11::OpenZelk9_10_11File(kmd, file, false)
                                   : Convert8::OpenZelk6_7_8File(kmd, file, false);
    if (ok) {
        // Objects are numbered from 1, so the loop includes nIndex. The work file is deleted even
        // when loading fails after a successful conversion.
        if (kmd.LoadKmd(false))
            for (uint32_t l = 1; l <= kmd.nIndex; ++l)
                kmd.GetObject(l, LMain, true);
        kmd.WorkFile.Delete();
    }
    return 0;
}

}
