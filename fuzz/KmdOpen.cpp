// Opens a map file made of the fuzzer's bytes and reads every object: it must
// refuse or read, never crash or hang, and never hold more than a small
// multiple of the file's size. With ZELK_FUZZ_SEEDS naming a folder, first
// writes seed files there, built byte by byte by the document tests' builder:
// a sound map and damaged and crafted forms of it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sanitizer/allocator_interface.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "document/MapBytes.h"

#include "document/Index.h"
#include "document/Kmd.h"
#include "platform/PlatformMessages.h"
#include "render/KmdRenderDocument.h"
#include "FuzzStart.h"

namespace {

// Text symbols measure their texts with the system's fonts, which need a GUI
// application; offscreen, since no screen is there.
QGuiApplication& Application()
{
    static int argc = 1;
    static char name[] = "fuzz_KmdOpen";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        FuzzStart();
        // Yes to converting an older version (an OK/Cancel question), so the
        // readers of versions 6 to 12 are reached too; No to every other question.
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest& r) {
            return (r.Style & 0xF) == Platform::MB_OKCANCEL ? Platform::IDOK : Platform::IDNO;
        });
        return a;
    }();
    return *app;
}

// A sound map: two line symbols, a layer and a settings string, and objects
// in two index blocks (the second from object 257 on).
struct TSeedMap {
    ZelkTest::TMapBytes B;
    uint32_t SymBlock = 0, Sym1 = 0, StrBlock = 0, ObjBlock = 0, ObjBlock2 = 0;

    explicit TSeedMap(int objects)
    {
        B.AddFileNameSlot("seed.kmd");
        SymBlock = B.Append(1028);
        B.Put32(8, SymBlock);
        for (int k = 0; k < 2; ++k) {
            const uint32_t at = B.Append(872);
            B.Put32s(at, 872);
            B.Put32s(at + 4, 101000 + 1000 * k);
            B.Put8(at + 8, 2);
            B.Put32(SymBlock + 4 + 4 * uint32_t(k), at);
            Sym1 = k == 0 ? at : Sym1;
        }
        StrBlock = B.AddStringIndexBlock();
        const std::pair<int32_t, QByteArray> strings[] = {{13, "layer"}, {1025, "tiv"}};
        for (int p = 0; p < 2; ++p) {
            const uint32_t at = B.Append(16);
            std::memcpy(B.Bytes.data() + at, strings[p].second.constData(), size_t(strings[p].second.size()));
            B.Put32(StrBlock + 4 + 16 * uint32_t(p), at);
            B.Put32(StrBlock + 8 + 16 * uint32_t(p), 16);
            B.Put32s(StrBlock + 12 + 16 * uint32_t(p), strings[p].first);
        }
        ObjBlock = B.AddObjectIndexBlock();
        for (int l = 0; l < objects; ++l) {
            if (l == 256)
                ObjBlock2 = B.AddObjectIndexBlock(ObjBlock);
            const int32_t x = 2560 * (l % 50), y = 2560 * (l / 50);
            const uint32_t at = B.AddObjectRecord(101000, 2, {{x, y}, {x + 2560, y + 1280}, {x + 1280, y + 2560}});
            B.PutEntry(l < 256 ? ObjBlock : ObjBlock2, l % 256, at, 80, 101000, 2);
            for (int k = 0; k < 4; ++k)
                B.Put32s((l < 256 ? ObjBlock : ObjBlock2) + 4 + 40 * uint32_t(l % 256) + 4 * uint32_t(k),
                         k == 0 ? x : k == 1 ? y : k == 2 ? x + 2560 : y + 2560);
        }
    }
    uint32_t Entry(int p) const { return ObjBlock + 4 + 40 * uint32_t(p); }
};

void WriteSeeds()
{
    const QByteArray folder = qgetenv("ZELK_FUZZ_SEEDS");
    if (folder.isEmpty())
        return;
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(QString::fromLocal8Bit(folder) + QStringLiteral("/seed_") + QLatin1String(name) + QStringLiteral(".kmd"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    };
    const TSeedMap sound(3), large(300);
    write("sound", sound.B.Bytes);
    write("two-blocks", large.B.Bytes);
    write("cut-at-block", large.B.Bytes.left(large.ObjBlock2));
    write("cut-in-block", large.B.Bytes.left(large.ObjBlock2 + 4 + 2 * 40 + 20));
    write("cut-in-record", large.B.Bytes.left(large.B.Size() - 4));
    write("header-only", ZelkTest::TMapBytes().Bytes);
    const struct {
        const char* name;
        std::function<void(TSeedMap&)> damage;
    } damaged[] = {
        {"object-self-link", [](TSeedMap& m) { m.B.Put32(m.ObjBlock, m.ObjBlock); }},
        {"object-overlap", [](TSeedMap& m) { m.B.Put32(m.ObjBlock, m.ObjBlock + 40); }},
        {"object-in-header", [](TSeedMap& m) { m.B.Put32(m.Entry(1) + 16, 8); }},
        {"object-over-block", [](TSeedMap& m) { m.B.Put32(m.Entry(1) + 16, m.StrBlock + 8); }},
        {"object-extent-wrong", [](TSeedMap& m) { m.B.Put32s(m.Entry(0), 1000000); }},
        {"string-self-link", [](TSeedMap& m) { m.B.Put32(m.StrBlock, m.StrBlock); }},
        {"string-overlap", [](TSeedMap& m) { m.B.Put32(m.StrBlock, m.StrBlock + 16); }},
        {"symbol-self-link", [](TSeedMap& m) { m.B.Put32(m.SymBlock, m.SymBlock); }},
        {"symbol-shared", [](TSeedMap& m) { m.B.Put32(m.SymBlock + 8, m.Sym1); }},
        {"symbol-in-header", [](TSeedMap& m) { m.B.Put32(m.SymBlock + 8, 4); }},
    };
    for (const auto& d : damaged) {
        TSeedMap m(3);
        d.damage(m);
        write(d.name, m.B.Bytes);
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Application();
    WriteSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Application();
    static const QString file =
        QDir::tempPath() + QStringLiteral("/zelk_fuzz_%1.kmd").arg(QCoreApplication::applicationPid());

    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();

    // What an open document may hold: four times the file and a constant for
    // the document's own tables (the object index's block list alone is 512 KiB).
    const size_t before = __sanitizer_get_current_allocated_bytes();
    const size_t bound = 4 * size + (16u << 20);
    auto checkMemory = [&](const char* when) {
        const size_t now = __sanitizer_get_current_allocated_bytes();
        if (now > before && now - before > bound) {
            std::fprintf(stderr, "%s holds %zu bytes for a file of %zu\n", when, now - before, size);
            std::abort();
        }
    };
    TKmd* kmd = nullptr;
    if (OpenKmd(file, file, false, false, kmd, true)) {
        checkMemory("the open document");
        for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
            kmd->GetObject(l, LMain, true);
            checkMemory("reading an object");
        }
        ReleaseMap(kmd);
    }
    return 0;
}
