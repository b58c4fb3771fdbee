// Reads the fuzzer's bytes as an OpenStreetMap file and names the layers of
// what it read: the reader must stop with a report or read, never crash, hang
// or follow an entity.
#include <cstddef>
#include <cstdint>
#include <QBuffer>
#include <QByteArray>

#include "exchange/ImportOsm.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ImportOsm::TOsmData osm;
    ImportOsm::ReadOsm(buffer, osm);
    ImportOsm::OsmTags2ZelkLayer(osm);
    return 0;
}
