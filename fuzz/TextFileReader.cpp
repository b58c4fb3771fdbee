// Reads the fuzzer's bytes (after the first, which picks a block size of 1 to
// 64) block by block: the reader must end every file, never loop or overrun,
// and streaming a block must give the lines its list holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <QDir>
#include <QFile>

#include "foundation/TextFileReader.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    if (size < 1)
        return 0;
    static const QString name = QDir::temp().filePath(QStringLiteral("zelk-fuzz-text-%1.txt").arg(getpid()));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    const uint32_t blockSize = 1 + data[0] % 64;
    TTextFileReader reader(name, blockSize), streamer(name, blockSize);
    TTextLines lines;
    // Every successful block moves on by at least one byte.
    for (size_t blocks = 0; !reader.isEndOfFile(); ++blocks) {
        const bool listed = reader.GetNextBlock(lines);
        qsizetype at = 0;
        bool same = true;
        const bool streamed = streamer.StreamNextBlock([&](QByteArrayView line, qsizetype index, const char*) {
            same = same && index == at && at < lines.count() && lines.bytes(at) == line;
            ++at;
        });
        if (listed != streamed || (listed && (!same || at != lines.count())))
            abort();
        if (!listed)
            break;
        if (blocks > size)
            abort();
    }
    return 0;
}
