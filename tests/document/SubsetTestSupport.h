// SubsetTestSupport.h — documents made by our own code for the subset
// writer and Optimize tests, and readers of the raw chains of a map file.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFile.h"
#include "platform/PlatformFile.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace ZelkTest {

// Releases every open document, whatever its use count.
inline void ReleaseAllDocuments()
{
    while (!OpenDocumentList().empty()) {
        TKmd* kmd = OpenDocumentList().front().Kmd;
        kmd->Usage = 1;
        ReleaseMap(kmd);
    }
}

// A new empty map file, opened and made the current document.
inline TKmd* OpenNewMap(const QString& file)
{
    EXPECT_TRUE(WriteNewMapFile(file, false));
    TKmd* kmd = nullptr;
    EXPECT_TRUE(OpenKmd(file, file, false, false, kmd, true));
    SetCurrentKmd(kmd);
    return kmd;
}

inline QByteArray ReadFileBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

template <typename T>
T At(const QByteArray& bytes, uint32_t pos)
{
    T v{};
    if (uint64_t(pos) + sizeof(T) <= uint64_t(bytes.size()))
        std::memcpy(&v, bytes.constData() + pos, sizeof(T));
    return v;
}

// The string index entries of a file in chain order, as stored (dropped
// records keep their negative type there).
inline std::vector<TStringIndex> RawStringEntries(const QByteArray& bytes)
{
    std::vector<TStringIndex> out;
    uint32_t block = At<uint32_t>(bytes, 32);
    for (int guard = 0; block != 0 && guard < 1000; ++guard) {
        for (int p = 0; p < StringsPerIndexBlock; ++p) {
            const TStringIndex e = At<TStringIndex>(bytes, block + 4 + 16 * uint32_t(p));
            if (e.Pos != 0)
                out.push_back(e);
        }
        block = At<uint32_t>(bytes, block);
    }
    return out;
}

inline QString RawStringText(const QByteArray& bytes, const TStringIndex& e)
{
    return DecodeUtf8Slot(bytes.mid(e.Pos, e.Len));
}

// The object index entries of a file in chain order (entries never used left out).
inline std::vector<TObjectIndex> RawObjectEntries(const QByteArray& bytes)
{
    std::vector<TObjectIndex> out;
    uint32_t block = At<uint32_t>(bytes, 12);
    for (int guard = 0; block != 0 && guard < 70000; ++guard) {
        for (int p = 0; p < ObjectsPerIndexBlock; ++p) {
            const TObjectIndex e = At<TObjectIndex>(bytes, block + 4 + 40 * uint32_t(p));
            if (e.Len != 0)
                out.push_back(e);
        }
        block = At<uint32_t>(bytes, block);
    }
    return out;
}

// Symbol numbers of a file in chain order.
inline std::vector<int32_t> RawSymbolNumbers(const QByteArray& bytes)
{
    std::vector<int32_t> out;
    uint32_t block = At<uint32_t>(bytes, 8);
    for (int guard = 0; block != 0 && guard < 1000; ++guard) {
        for (int p = 0; p < 256; ++p) {
            const uint32_t pos = At<uint32_t>(bytes, block + 4 + 4 * uint32_t(p));
            if (pos != 0)
                out.push_back(At<int32_t>(bytes, pos + 4));
        }
        block = At<uint32_t>(bytes, block);
    }
    return out;
}

// Files of a folder, hidden ones included.
inline QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A fault hook that stays for the life of the scope.
class TFaultScope {
public:
    explicit TFaultScope(Platform::TFileFaultHook hook) { Platform::SetFileFaultHook(std::move(hook)); }
    ~TFaultScope() { Platform::SetFileFaultHook({}); }
    TFaultScope(const TFaultScope&) = delete;
    TFaultScope& operator=(const TFaultScope&) = delete;
};

// A line of two vertices at x (0.01 mm) with symbol sym.
inline bool AppendLine(TKmd* kmd, int32_t sym, int32_t x, int vertices = 2)
{
    LMain.Init(sym, otLine, 0, 0);
    for (int i = 0; i < vertices; ++i)
        LMain.AddPoint({(x + 100 * i) * 256, (i % 2) * 25600});
    return kmd->AppendObject(0, 0, 1, false, false);
}

inline bool AppendArea(TKmd* kmd, int32_t sym, int32_t x)
{
    LMain.Init(sym, otArea, 0, 0);
    for (auto [dx, dy] : {std::pair{0, 0}, std::pair{1000, 0}, std::pair{1000, 1000}, std::pair{0, 0}})
        LMain.AddPoint({(x + dx) * 256, dy * 256});
    return kmd->AppendObject(0, 0, 1, false, false);
}

inline bool AddSymbol(TKmd* kmd, PBaseSym sm)
{
    Symbols::CheckSymbol(sm);
    return Symbols::AppendSymbol(kmd, sm) == sm->SymNum;
}

}  // namespace ZelkTest
