// Reads the fuzzer's bytes as the three files of a Shapefile (the first four
// bytes give the sizes of the main file and of its index, the rest is the
// dBase table): the readers must refuse or read, never crash, hang or hold
// more points than the main file has bytes for.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <QDir>
#include <QFile>

#include "exchange/ShapeFile.h"
#include "FuzzStart.h"

namespace {

void FuzzShpWrite(const QString& name, const uint8_t* data, size_t size) {
    QFile f(name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    if (size < 4)
        return 0;
    const size_t shpSize = std::min<size_t>(size_t(data[0] | data[1] << 8), size - 4);
    const size_t shxSize = std::min<size_t>(size_t(data[2] | data[3] << 8), size - 4 - shpSize);
    static const QString base = QDir::temp().filePath(QStringLiteral("zelk-fuzz-shape-%1.").arg(getpid()));
    FuzzShpWrite(base + QStringLiteral("shp"), data + 4, shpSize);
    FuzzShpWrite(base + QStringLiteral("shx"), data + 4 + shpSize, shxSize);
    FuzzShpWrite(base + QStringLiteral("dbf"), data + 4 + shpSize + shxSize, size - 4 - shpSize - shxSize);

    ShapeFile::THeader header;
    ShapeFile::ReadHeader(base + QStringLiteral("shp"), header);
    ShapeFile::TReader reader;
    QString error;
    if (reader.Open(base + QStringLiteral("shp"), error)) {
        ShapeFile::TRecord r;
        for (int64_t i = 0; i < reader.RecordCount(); ++i) {
            if (!reader.Read(i, r, error))
                break;
            // Sixteen bytes a point, four a part: all from the file itself.
            if (r.Points.size() * 16 + r.Parts.size() * 4 > shpSize + 16) {
                std::fprintf(stderr, "%zu points, %zu parts from %zu bytes\n", r.Points.size(), r.Parts.size(), shpSize);
                std::abort();
            }
        }
    }
    ShapeFile::TDbfTable dbf;
    if (dbf.Open(base + QStringLiteral("dbf")) == ShapeFile::TDbfTable::TOpenResult::Opened) {
        QString text;
        for (int64_t n = 1; n <= 64; ++n)
            for (int k = 0; k < int(dbf.Fields().size()); ++k)
                dbf.Text(n, k, text);
    }
    return 0;
}
