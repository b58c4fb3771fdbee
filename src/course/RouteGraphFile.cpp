// RouteGraphFile.cpp — writing and reading the route graph file, loading it
// with its companion images into the analyzer, and saving the analyzer's.
#include "course/RouteGraphFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "course/Cs.h"
#include "course/ImpassableFeatures.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "platform/PlatformFile.h"

namespace RouteGraphFile {

namespace {

// The mark stands in the file as a length byte followed by its 8 characters, without the closing
// zero. Parse compares both parts.
constexpr char GraphFileMark[] = "ZELK_GPH";
constexpr int32_t GraphFileMarkLength = 8;
constexpr int32_t GraphParameterRecType = 1088;

// Puts the number together byte by byte, which works at any offset and on any byte order. The
// unsigned pointer keeps bytes above 127 from being sign-extended. The caller must make sure that
// four bytes are there.
uint32_t GraphFileGet32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t GraphFileGetInt(const QByteArray& b, qsizetype at) { return int32_t(GraphFileGet32(b, at)); }

// Runs of little-endian 32-bit fields (node records, edges), copied as one
// block on a little-endian machine.
constexpr bool GraphFileNativeOrder = std::endian::native == std::endian::little;

// Copying rather than casting the pointer matters, because a record may start at an offset
// unsuitable for an int32_t.
void GraphFileLoadInts(const char* from, int32_t* to, size_t n)
{
    std::memcpy(to, from, n * 4);
    if constexpr (!GraphFileNativeOrder)
        for (size_t i = 0; i < n; ++i)
            to[i] = qFromLittleEndian(to[i]);
}

void GraphFileStoreInts(char* to, const int32_t* from, size_t n)
{
    if constexpr (GraphFileNativeOrder)
        std::memcpy(to, from, n * 4);
    else
        for (size_t i = 0; i < n; ++i)
            qToLittleEndian(from[i], to + 4 * i);
}

// Relies on TNeighbor being exactly three 32-bit integers in the file's order: toNode, distance,
// time. A changed member or any padding would break the block copy here and in
// GraphFileStoreEdges.
void GraphFileLoadEdges(const char* from, TNeighbor* to, size_t n)
{
    // memcpy must not be given a null pointer, even for no bytes at all.
    if (n == 0)
        return;
    std::memcpy(static_cast<void*>(to), from, n * sizeof(TNeighbor));
    if constexpr (!GraphFileNativeOrder)
        for (size_t i = 0; i < n; ++i)
            to[i] = TNeighbor{qFromLittleEndian(to[i].toNode), qFromLittleEndian(to[i].distance),
                              qFromLittleEndian(to[i].time)};
}

// Times are written only for a weighted graph.
void GraphFileStoreEdges(char* to, std::span<const TNeighbor> edges, bool withTimes)
{
    if (GraphFileNativeOrder && withTimes) {
        if (!edges.empty())
            std::memcpy(to, static_cast<const void*>(edges.data()), edges.size() * sizeof(TNeighbor));
        return;
    }
    // Without weights the time field is still written, as 0, so an edge takes the same room in
    // both kinds of graph and the reader needs no case for it.
    for (const TNeighbor& e : edges) {
        const int32_t edge[3] = {e.toNode, e.distance, withTimes ? e.time : 0};
        GraphFileStoreInts(to, edge, 3);
        to += EdgeSize;
    }
}

// Returns false so that a caller can record the fault and leave in one statement.
bool GraphFileRefuse(TFault& fault, QString& text, TFault f, const QString& why)
{
    fault = f;
    text = why;
    return false;
}

// Only the last suffix is dropped: "/maps/a.v2.bin" gives "/maps/a.v2". Reading and saving both
// build the companions' names from this, so they must go on sharing it.
QString GraphFileBaseOf(const QString& graphFile)
{
    const QFileInfo fi(graphFile);
    return QDir::cleanPath(fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName());
}

// The world file places the image on the map and goes by the image's name, so "a.~imp.tiff" has
// "a.~imp.tfw".
QString GraphFileWorldFileOf(const QString& raster)
{
    const QFileInfo fi(raster);
    return fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".tfw");
}

// Compares the cleaned absolute paths as text, without following links. An empty first path
// matches nothing, which covers an analyzer that has no such image.
bool GraphFileSamePath(const QString& a, const QString& b)
{
    return !a.isEmpty() && QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Copied beside and renamed over the target, so a companion is never half there.
bool GraphFileCopyCompanion(const QString& from, const QString& to, QString& why)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(to.toStdString());
    fs::path part = target;
    part += ".~part";
    fs::copy_file(fs::path(from.toStdString()), part, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(part, target, ec);
    if (ec) {
        // The reason is taken from the file names and not from ec, which this removal overwrites.
        fs::remove(part, ec);
        why = from + QStringLiteral(" → ") + to;
        return false;
    }
    return true;
}

}

// Writes the bytes to a neighbouring file and renames that over the target. The target is not
// touched before the rename, so after an earlier failure its old contents are still there and only
// the partial file is removed.
bool WriteBeside(const QString& target, const QByteArray& bytes, QString& why)
{
    const QString part = target + QStringLiteral(".~part");
    QFile f(part);
    // On the disk before the rename: renamed first, a crash could leave the
    // name with no data. One file per graph, so the wait is short beside its build.
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
    if (!ok)
        why = part + QStringLiteral(": ") + f.errorString();
    // flush only hands Qt's buffer to the system; this call takes it further and needs the handle,
    // so it must come before close.
    if (ok && !Platform::FileFlush(f.handle())) {
        why = part + QStringLiteral(": ") + Platform::LastFileErrorText();
        ok = false;
    }
    // Closed before the rename, because Windows commonly refuses to rename a file that is still
    // open.
    f.close();
    if (ok && f.error() != QFileDevice::NoError) {
        why = part + QStringLiteral(": ") + f.errorString();
        ok = false;
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(std::filesystem::path(part.toStdString()), std::filesystem::path(target.toStdString()), ec);
        if (ec) {
            why = part + QStringLiteral(" → ") + target + QStringLiteral(": ") + QString::fromStdString(ec.message());
            ok = false;
        }
    }
    if (!ok)
        std::filesystem::remove(std::filesystem::path(part.toStdString()), ec);
    return ok;
}

// Lays out the whole file in memory; bytes is replaced only on success. A graph of 2 nodes with
// one edge each takes 28 + 2 * 24 + 2 * 12 = 100 bytes. A perimeter of 4 points adds 32, and its
// stored position is then 100.
bool Build(const TRouteGraph& graph, bool weighted, const std::vector<TPoint>& perimeter, QByteArray& bytes,
           TFault& fault, QString& faultText)
{
    // The number of points is stored in a single byte, so a longer perimeter could not be told
    // from a short one.
    if (perimeter.size() > size_t(MaxPerimeterPoints))
        return GraphFileRefuse(fault, faultText, TFault::PerimeterTooLong,
                               QStringLiteral("The perimeter has %1 points; the graph file keeps at most %2.")
                                   .arg(perimeter.size())
                                   .arg(MaxPerimeterPoints));
    if (graph.size() > size_t(INT32_MAX))
        return GraphFileRefuse(fault, faultText, TFault::Damaged, QStringLiteral("The graph has too many nodes."));
    // One or two points enclose nothing. They are left out, and both the count and the position
    // are written as 0.
    const bool withPerimeter = perimeter.size() >= 3;
    // Sized once and filled in place: a big graph is tens of megabytes.
    qint64 total = HeaderSize + ExtensionSize + qint64(graph.size()) * NodeSize + qint64(graph.EdgeCount()) * EdgeSize;
    if (withPerimeter)
        total += qint64(perimeter.size()) * PointSize;
    // The perimeter's position is a 32-bit field.
    if (total > INT32_MAX)
        return GraphFileRefuse(fault, faultText, TFault::Damaged, QStringLiteral("The graph is too large for its file."));
    QByteArray b(qsizetype(total), Qt::Uninitialized);
    char* p = b.data();
    auto put = [&p](int32_t v) {
        qToLittleEndian(v, p);
        p += 4;
    };
    // The buffer starts uninitialised; this clears the gaps in the header that are skipped below.
    std::memset(p, 0, size_t(HeaderSize + ExtensionSize));
    *p++ = char(GraphFileMarkLength);
    std::memcpy(p, GraphFileMark, GraphFileMarkLength);
    // The length byte, the mark and three filler bytes make 12, where Parse looks for the version.
    // The node count follows at 16, the perimeter's count at 23 and its position at 24, and the
    // first node at 28.
    p += GraphFileMarkLength + 3;
    put(WrittenVersion);
    put(int32_t(graph.size()));
    p += 3;
    *p++ = char(withPerimeter ? perimeter.size() : 0);
    const qint64 perimeterAt = withPerimeter ? total - qint64(perimeter.size()) * PointSize : 0;
    put(int32_t(perimeterAt));
    for (size_t i = 0; i < graph.size(); ++i) {
        const TGraphNode& n = graph[i];
        const std::span<const TNeighbor> edges = graph.Edges(i);
        // Six fields of four bytes, the last being the number of edges that follow directly. The
        // height is kept only for a weighted graph.
        const int32_t record[6] = {n.pt.x,       n.pt.y, n.rasterRow, n.rasterCol, weighted ? int32_t(n.height) : 0,
                                   int32_t(edges.size())};
        GraphFileStoreInts(p, record, 6);
        p += NodeSize;
        // An edge lies in memory as in the file: a node's edges go in one copy.
        GraphFileStoreEdges(p, edges, weighted);
        p += edges.size() * EdgeSize;
    }
    if (withPerimeter)
        for (const TPoint& pt : perimeter) {
            put(pt.x);
            put(pt.y);
        }
    bytes.swap(b);
    fault = TFault::None;
    faultText.clear();
    return true;
}

// Checks every count and position against the bytes really present before using it. The results
// are built in local variables and swapped in at the end, so a refused file leaves contents as it
// was.
bool Parse(const QByteArray& bytes, TContents& contents, TFault& fault, QString& faultText)
{
    const qsizetype size = bytes.size();
    // The size comes first, as the comparisons and the two fields after them read from the header.
    if (size < HeaderSize || uint8_t(bytes[0]) != GraphFileMarkLength
        || std::memcmp(bytes.constData() + 1, GraphFileMark, GraphFileMarkLength) != 0)
        return GraphFileRefuse(fault, faultText, TFault::Mark, QStringLiteral("This is no route graph file."));
    const int32_t version = GraphFileGetInt(bytes, 12);
    const int32_t count = GraphFileGetInt(bytes, 16);
    if ((version != 2 && version != 3) || count <= 0)
        return GraphFileRefuse(fault, faultText, TFault::VersionOrEmpty,
                               QStringLiteral("The route graph file is of version %1 with %2 nodes; "
                                              "only versions 2 and 3 with nodes are read.")
                                   .arg(version)
                                   .arg(count));
    // Version 2 has no extension: its nodes start right after the header, and both perimeter
    // values stay 0.
    qsizetype at = HeaderSize;
    int32_t perimeterCount = 0, perimeterAt = 0;
    if (version >= 3) {
        if (size < HeaderSize + ExtensionSize)
            return GraphFileRefuse(fault, faultText, TFault::Damaged, QStringLiteral("The header is cut short."));
        perimeterCount = uint8_t(bytes[23]);
        perimeterAt = GraphFileGetInt(bytes, 24);
        at += ExtensionSize;
    }
    // Every node needs its record: a count the file cannot hold is refused
    // before anything is allocated for it.
    if (qint64(count) * NodeSize > size - at)
        return GraphFileRefuse(fault, faultText, TFault::Damaged,
                               QStringLiteral("The file announces %1 nodes but is too short for them.").arg(count));
    TRouteGraph nodes;
    // The edges can take no more than the bytes the node records leave.
    nodes.Reserve(size_t(count), size_t((size - at - qint64(count) * NodeSize) / EdgeSize));
    const char* data = bytes.constData();
    for (int32_t i = 0; i < count; ++i) {
        // A graph of millions of nodes takes a while: Escape is looked for
        // every few thousand of them.
        if (i % 4096 == 0) {
            LongWork::TestAbort();
            if (UserAbort)
                return GraphFileRefuse(fault, faultText, TFault::Aborted, QStringLiteral("Reading was stopped."));
        }
        // The check before the loop counted node records alone. Edges of earlier nodes may have
        // used up the room since, so each record is tested again.
        if (size - at < NodeSize)
            return GraphFileRefuse(fault, faultText, TFault::Damaged,
                                   QStringLiteral("The file ends inside node %1.").arg(i));
        int32_t record[6];
        GraphFileLoadInts(data + at, record, 6);
        TGraphNode n;
        n.pt = TPoint{record[0], record[1]};
        n.rasterRow = record[2];
        n.rasterCol = record[3];
        n.height = uint32_t(record[4]);
        const int32_t edges = record[5];
        at += NodeSize;
        // The product is taken in 64 bits, as a huge edge count would overflow 32 bits and could
        // then seem to fit.
        if (edges < 0 || qint64(edges) * EdgeSize > size - at)
            return GraphFileRefuse(fault, faultText, TFault::Damaged,
                                   QStringLiteral("Node %1 announces %2 edges the file does not hold.").arg(i).arg(edges));
        // The node is added with room for its edges, which are then filled in place and checked
        // only afterwards. That does no harm, since a refusal drops the whole local graph.
        TNeighbor* e = nodes.AppendNodeWithEdges(n, uint32_t(edges));
        GraphFileLoadEdges(data + at, e, size_t(edges));
        at += qsizetype(edges) * EdgeSize;
        bool bad = false;
        // One pass without branches for the usual case. As unsigned, a negative node number
        // becomes huge (-1 turns into 4294967295) and fails the same comparison; the OR of
        // distance and time is negative if either of them is. Targets are compared with count and
        // not with i, because an edge may lead to a node still to be read.
        for (int32_t k = 0; k < edges; ++k)
            bad |= uint32_t(e[k].toNode) >= uint32_t(count) || (e[k].distance | e[k].time) < 0;
        // Only a bad list is gone through again, to name the first wrong edge in the message.
        if (bad)
            for (int32_t k = 0; k < edges; ++k)
                if (e[k].toNode < 0 || e[k].toNode >= count || e[k].distance < 0 || e[k].time < 0)
                    return GraphFileRefuse(fault, faultText, TFault::Damaged,
                                           QStringLiteral("Node %1 has an edge to node %2 with distance %3 and time %4.")
                                               .arg(i)
                                               .arg(e[k].toNode)
                                               .arg(e[k].distance)
                                               .arg(e[k].time));
    }
    std::vector<TPoint> perimeter;
    if (perimeterCount > 0) {
        // The perimeter must begin exactly where the last node ended and fill the rest of the
        // file, so neither a gap nor trailing bytes are accepted.
        if (perimeterAt != at || size - at != qint64(perimeterCount) * PointSize)
            return GraphFileRefuse(fault, faultText, TFault::Damaged,
                                   QStringLiteral("The perimeter's %1 points are not where the file says.")
                                       .arg(perimeterCount));
        for (int32_t i = 0; i < perimeterCount; ++i, at += PointSize)
            perimeter.push_back(TPoint{GraphFileGetInt(bytes, at), GraphFileGetInt(bytes, at + 4)});
    } else if (perimeterAt != 0 || at != size) {
        return GraphFileRefuse(fault, faultText, TFault::Damaged,
                               QStringLiteral("The file has %1 bytes after its last node.").arg(size - at));
    }
    contents.Version = version;
    contents.Nodes.swap(nodes);
    contents.Perimeter.swap(perimeter);
    fault = TFault::None;
    faultText.clear();
    return true;
}

// Reads the file, takes over graph and perimeter, then loads the companion images found beside it.
// The graph is cleared first, so after a failed read the analyzer holds none. False can also mean
// that the graph was read but no image could be loaded with it.
bool ReadIntoAnalyzer(TRouteAnalyzer& analyzer, const QString& graphFile)
{
    const QString where = QStringLiteral("TRouteAnalyzer.LoadGraphFromFile");
    try {
        analyzer.graph.clear();
        QFile f(graphFile);
        // A graph file that cannot be read or is damaged is a fault of the
        // file, told with its name, not one of the program.
        if (!f.open(QIODevice::ReadOnly)) {
            SilentErrorLog(where + QStringLiteral(": ") + f.errorString());
            ErrorMessage(QStringLiteral("The route graph file could not be read: ") + f.errorString(), graphFile, 0);
            return false;
        }
        const QByteArray bytes = f.readAll();
        f.close();
        // What a crash right after a save can leave: said as it is.
        if (bytes.isEmpty()) {
            ErrorMessage(QStringLiteral("The route graph file is empty."), graphFile, 0);
            return false;
        }
        TContents contents;
        TFault fault = TFault::None;
        QString why;
        // An Escape pressed before the read began is not meant for it.
        LongWork::ForgetAbort();
        // An unsuitable version or an empty graph goes to the debug output only, while a wrong
        // mark or damage is shown to the user.
        if (!Parse(bytes, contents, fault, why)) {
            // Stopped by the user: nothing to tell.
            if (fault == TFault::Aborted)
                return false;
            if (fault == TFault::VersionOrEmpty)
                DebugOutput(QStringLiteral("TRouteAnalyzer.LoadGraphFromFile: invalid graph file version or empty graph"));
            else if (fault == TFault::Mark)
                ErrorMessage(QStringLiteral("Invalid mark: this is no route graph file, or it is damaged."), graphFile, 0);
            else
                ErrorMessage(QStringLiteral("The route graph file is damaged: ") + why, graphFile, 0);
            return false;
        }
        // The start has reached itself; every other node waits for the search.
        for (size_t i = 0; i < contents.Nodes.size(); ++i) {
            TGraphNode& n = contents.Nodes[i];
            // These search fields are not part of the file and must be set on every load. Node 0
            // is its own predecessor; -1 marks a node that has none yet.
            n.shortestTimeFromStart = i == 0 ? 0 : 2000000000;
            n.shortestDistFromStart = i == 0 ? 0 : 999999999;
            n.previousVertex = i == 0 ? 0 : -1;
            n.estimatedTimeToFinish = 0;
        }
        analyzer.graph.swap(contents.Nodes);
        // A file without a perimeter leaves the analyzer's present one in place. Poly and nItem
        // are set together, as SaveGraphToFile reads both.
        if (!contents.Perimeter.empty()) {
            analyzer.perimeter.Poly = contents.Perimeter;
            analyzer.perimeter.nItem = uint32_t(contents.Perimeter.size());
        }
        const QString base = GraphFileBaseOf(graphFile);
        bool result = false;
        const QString imp = base + QStringLiteral(".~imp.tiff");
        if (QFileInfo::exists(imp)) {
            // Pointing RasterFile at the companion also tells SaveGraphToFile later that this
            // graph came from its own file.
            analyzer.RasterFile = imp;
            result = ImpassableFeatures::CreateTempArrayFromRasterFile(imp, analyzer.RasterParString,
                                                                       analyzer.ImpassableArray, true);
        }
        const QString run = base + QStringLiteral(".~run.tiff");
        if (analyzer.IsWeightedGraph() && QFileInfo::exists(run)) {
            analyzer.RunnabilityFile = run;
            // Filled by the call and then dropped: the analyzer keeps the position of the
            // impassable image.
            QString position;
            result = ImpassableFeatures::CreateTempByteArrayFromRasterFile(run, position, analyzer.CombinedRunnabilityArray);
        }
        SetFirstField(analyzer.ParameterString, graphFile);
        if (analyzer.Cs && analyzer.Cs->o)
            analyzer.Cs->o->SavePStringType(analyzer.ParameterString, GraphParameterRecType);
        return result && !analyzer.graph.empty();
    } catch (const std::exception& e) {
        InternalErrorMessage(where, ExceptionText(e));
        return false;
    }
}

// Lets CsAnalyzeRoute reach the reader through a hook instead of calling this namespace directly.
// UninstallReader sets the hook back to null.
void InstallReader() { CsAnalyzeRoute::Hooks().ReadGraphFile = ReadIntoAnalyzer; }

void UninstallReader() { CsAnalyzeRoute::Hooks().ReadGraphFile = nullptr; }

}

// Writes the graph file with copies of its images. False does not always mean an error: with no
// file name, no open document, a locked document or a graph loaded from this very file, it returns
// without a message.
bool TRouteAnalyzer::SaveGraphToFile()
{
    using namespace RouteGraphFile;
    const QString g = OwnGraphFileName();
    if (g.isEmpty() || !Cs || !Cs->o || IsFileLocked(Cs->o->FileName))
        return false;
    const QString base = GraphFileBaseOf(g);
    const QString imp = base + QStringLiteral(".~imp.tiff");
    const QString run = base + QStringLiteral(".~run.tiff");
    // The graph in memory came from this very file: it is there already.
    if (GraphFileSamePath(RasterFile, imp) || GraphFileSamePath(RunnabilityFile, run))
        return false;
    const QString where = QStringLiteral("TRouteAnalyzer.SaveGraphToFile.TFileStream.Filename\r\n") + g;
    try {
        // The smaller of the two counts is used, so the copy stays within Poly even if nItem is
        // larger.
        const size_t n = std::min(size_t(perimeter.nItem), perimeter.Poly.size());
        const std::vector<TPoint> outline(perimeter.Poly.begin(), perimeter.Poly.begin() + std::ptrdiff_t(n));
        QByteArray bytes;
        TFault fault = TFault::None;
        QString why;
        // Checked before the companions are copied: a graph the file cannot take leaves nothing behind.
        // A file that cannot be written is the user's to mend: told in plain
        // words with its name, the routine goes to the log.
        const auto tell = [&](const QString& reason) {
            SilentErrorLog(where + QStringLiteral(": ") + reason);
            ErrorMessage(QStringLiteral("The route graph could not be saved: ") + reason, g, 0);
        };
        if (!Build(graph, IsWeightedGraph(), outline, bytes, fault, why)) {
            tell(why);
            return false;
        }
        // The images first: a graph file appears only with its companions.
        if (!GraphFileCopyCompanion(RasterFile, imp, why)
            || !GraphFileCopyCompanion(GraphFileWorldFileOf(RasterFile), GraphFileWorldFileOf(imp), why)
            || (IsWeightedGraph()
                && (!GraphFileCopyCompanion(RunnabilityFile, run, why)
                    || !GraphFileCopyCompanion(GraphFileWorldFileOf(RunnabilityFile), GraphFileWorldFileOf(run), why)))) {
            tell(why);
            return false;
        }
        if (!WriteBeside(g, bytes, why)) {
            tell(why);
            return false;
        }
        // The name goes into the parameters only once the file is in place, so a failed save
        // leaves the stored entry as it was.
        SetFirstField(ParameterString, g);
        Cs->o->SavePStringType(ParameterString, GraphParameterRecType);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRouteAnalyzer.SaveGraphToFile"), ExceptionText(e));
        return false;
    }
}
