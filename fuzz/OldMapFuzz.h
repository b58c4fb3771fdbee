// OldMapFuzz.h — what the fuzz targets of the older map versions share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "document/Convert11.h"
#include "document/Convert12.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/OldMapWriter.h"
#include "platform/PlatformMessages.h"

namespace OldMapFuzz {

inline void Start()
{
    static int argc = 1;
    static char name[] = "fuzz_OldMap";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool answered = [] {
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDOK; });
        return true;
    }();
    (void)answered;
}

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
    t.Sym = -4;
    t.Otp = 4;
    t.Coords.resize(1);
    t.Text = QStringLiteral("Text");
    w.Objects = {o, t};
    w.Strings = {{1, 1, QStringLiteral("31\tYc\tb1.5")}, {27, 2, QStringLiteral("l\tr0")}, {28, 0, QStringLiteral("A\ts1")},
                 {11, 0, QStringLiteral("note")}, {5, 1, QStringLiteral("k\td")}, {1024, 0, QStringLiteral("\tv100")}};
    QByteArray bytes = w.Build();
    if (version < 12)
        bytes.prepend(char(version - 9));
    QFile f(QString::fromLocal8Bit(folder) + QStringLiteral("/seed_v%1.kmd").arg(version));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

inline int ReadOne(int version, const uint8_t* data, size_t size)
{
    Start();
    static const QString file = QDir::tempPath() + QStringLiteral("/zelk_fuzz_old_%1.kmd").arg(QCoreApplication::applicationPid());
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
    f.close();
    TKmd kmd;
    kmd.FileName = file;
    const bool ok = version == 12 ? Convert12::OpenZelk12File(kmd, file, false)
                                  : Convert11::OpenZelk9_10_11File(kmd, file, false);
    if (ok) {
        if (kmd.LoadKmd(false))
            for (uint32_t l = 1; l <= kmd.nIndex; ++l)
                kmd.GetObject(l, LMain, true);
        kmd.WorkFile.Delete();
    }
    return 0;
}

}
