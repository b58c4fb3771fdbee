// Reads the fuzzer's bytes as a rubbersheeting pair file and as a perimeter
// file, in millimetres and in metres: every pair read is used and inside the
// drawing area, and what was read writes and reads back to as many entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QByteArray>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/ZelkObject.h"
#include "wholemap/MapRubbersheetingFiles.h"
#include "FuzzStart.h"

namespace {

bool InsideArea(TPoint p)
{
    return std::abs(p.x) <= MaxCoord && std::abs(p.y) <= MaxCoord;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = MapRubbersheetingFiles::DecodeLines(bytes);
    for (const bool metres : {false, true}) {
        TScaleAndCooSystem cs;
        cs.MapScale = 10000;
        cs.IsRealWorldCord = metres;
        cs.GridZone = 1000;
        MapRubbersheeting::TMapRubbersheeting rs;
        MapRubbersheetingFiles::ReadPointLines(cs, lines, rs);
        MapRubbersheetingFiles::ReadPerimeterLines(cs, lines, rs);
        for (const auto& p : rs.RefPointList)
            if (!p.used || !InsideArea(p.mapPoint) || !InsideArea(p.refPoint))
                abort();
        for (uint32_t i = 0; i < rs.PerimeterCount(); ++i)
            if (!InsideArea(rs.Perimeter().Poly[i]))
                abort();
        MapRubbersheeting::TMapRubbersheeting back;
        const auto pairs = MapRubbersheetingFiles::ReadPointLines(
            cs, MapRubbersheetingFiles::DecodeLines(MapRubbersheetingFiles::PointsText(cs, rs)), back);
        const auto vertices = MapRubbersheetingFiles::ReadPerimeterLines(
            cs, MapRubbersheetingFiles::DecodeLines(MapRubbersheetingFiles::PerimeterText(cs, rs)), back);
        // Two decimals of a metre can carry a point on the area's edge just over it.
        if ((pairs.Failed && !pairs.OutOfArea) || (vertices.Failed && !vertices.OutOfArea))
            abort();
        if (!pairs.Failed && !vertices.Failed
            && (back.RefPointList.size() != rs.RefPointList.size() || back.PerimeterCount() != rs.PerimeterCount()))
            abort();
    }
    return 0;
}
