// RouteGraphFile.h — the route graph stored beside its map (B.kmdGraph):
// a 20-byte header, from version 3 an 8-byte extension giving the
// perimeter, 24-byte node records each followed by its 12-byte edges, then
// the perimeter points. Little-endian, packed. The file comes from disk
// like any other: the reader takes only a file whose every count fits it.
#pragma once
#include <cstdint>
#include <vector>
#include <QByteArray>
#include <QString>

#include "course/RouteAnalyzer.h"

namespace RouteGraphFile {

constexpr int32_t HeaderSize = 20;
constexpr int32_t ExtensionSize = 8;
constexpr int32_t NodeSize = 24;
constexpr int32_t EdgeSize = 12;
constexpr int32_t PointSize = 8;
constexpr int32_t WrittenVersion = 3;
// The count is one byte.
constexpr int32_t MaxPerimeterPoints = 255;

enum class TFault { None, Mark, VersionOrEmpty, Damaged, PerimeterTooLong, Aborted };

struct TContents {
    int32_t Version = WrittenVersion;
    // Stored fields only; the search fields keep their defaults.
    TRouteGraph Nodes;
    // Empty when the file has none.
    std::vector<TPoint> Perimeter;
};

// The file's bytes. Heights and times are written as 0 for an unweighted
// graph; a perimeter of fewer than 3 points is not stored. False with the
// fault when the perimeter has more points than the file can count.
bool Build(const TRouteGraph& graph, bool weighted, const std::vector<TPoint>& perimeter,
           QByteArray& bytes, TFault& fault, QString& faultText);
// Writes the bytes beside the target and renames them over it, so an old
// file stays whole until the new one is. Not forced to disk: a graph is
// rebuilt from its map whenever its file is missing or refused, and waiting
// for the disk was most of the save.
bool WriteBeside(const QString& target, const QByteArray& bytes, QString& why);
// Reads a whole file; false with the fault and a plain-language text, and
// the contents untouched, when the bytes are not a graph file we can take.
// Escape (polled between nodes) stops the read with the fault Aborted.
bool Parse(const QByteArray& bytes, TContents& contents, TFault& fault, QString& faultText);

// The analyzer's graph file loader: the graph, the perimeter when the file
// has one, the companion images; the parameter string then names the file.
bool ReadIntoAnalyzer(TRouteAnalyzer& analyzer, const QString& graphFile);

// CsAnalyzeRoute::Hooks().ReadGraphFile for the running program.
void InstallReader();
void UninstallReader();

}
