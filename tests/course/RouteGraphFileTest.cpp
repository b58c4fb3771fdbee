// RouteGraphFileTest.cpp — the route graph file: the layout written and
// read back byte for byte, files written by an independent writer (byte by
// byte here, python3's struct in one test), every damaged or hostile file
// refused, and saving and loading through the analyzer with its companions.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include "course/CsFixture.h"
#include "course/RouteAnalyzer.h"
#include "course/RouteGraphFile.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "platform/PlatformFile.h"
#include "support/TestSupport.h"

namespace {

using RouteGraphFile::TFault;

// An independent little-endian writer for fixtures.
struct TGraphBytes {
    QByteArray b;
    // Keeps the low eight bits, so 0x07 and 255 both become one byte. Returning the object lets
    // calls be chained in file order.
    TGraphBytes& U8(int v)
    {
        b.append(char(v));
        return *this;
    }
    // The 64-bit parameter takes negative coordinates and unsigned heights alike. Conversion to
    // uint32_t wraps modulo 2^32, so -1 is written as FF FF FF FF and 4200000000 keeps its value;
    // the low byte goes first whatever the machine's own byte order is.
    TGraphBytes& I32(int64_t v)
    {
        const uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            b.append(char((u >> (8 * i)) & 0xFF));
        return *this;
    }
    // Writes 20 bytes: the length byte 8, the eight characters of the mark and three zero bytes,
    // then the version at offset 12 and the node count at offset 16. The count is written as
    // given, so a test can announce more nodes than it appends.
    TGraphBytes& Header(int32_t version, int64_t nodes)
    {
        U8(8);
        b.append("ZELK_GPH", 8);
        b.append(3, '\0');
        return I32(version).I32(nodes);
    }
    // Eight more bytes, which version 3 has and version 2 lacks: three zeros, the perimeter count
    // at offset 23 and the perimeter's file position at offset 24. Nodes then start at 28.
    TGraphBytes& Extension(int count, int64_t position)
    {
        b.append(3, '\0');
        return U8(count).I32(position);
    }
    // A node record takes 24 bytes, with the edge count in its last four. The caller must append
    // that many Edge records straight after it, since nothing here checks the count.
    TGraphBytes& Node(int32_t x, int32_t y, int32_t row, int32_t col, uint32_t height, int64_t edges)
    {
        return I32(x).I32(y).I32(row).I32(col).I32(height).I32(edges);
    }
    // An edge record takes 12 bytes: target node index, distance, time.
    TGraphBytes& Edge(int64_t to, int64_t distance, int64_t time) { return I32(to).I32(distance).I32(time); }
};

// Two nodes, each with an edge to the other, and a square perimeter.
QByteArray GraphFileV3(int perimeterCount = 4)
{
    TGraphBytes g;
    // Both nodes have one edge, so each takes 24 + 12 = 36 bytes and the perimeter starts at 28 +
    // 72 = 100. Without a perimeter the position must be 0 as well.
    g.Header(3, 2).Extension(perimeterCount, perimeterCount ? 28 + 2 * 36 : 0);
    g.Node(100, -200, 3, 4, 12345, 1).Edge(1, 500, 700);
    g.Node(-7, 8, 5, 6, 0, 1).Edge(0, 500, 900);
    // Point i is (10i, 20i) in 8 bytes; four of them bring the file to 132 bytes.
    for (int i = 0; i < perimeterCount; ++i)
        g.I32(i * 10).I32(i * 20);
    return g.b;
}

// Three nodes with two, one and no edges, so both a list of several edges and an empty one are
// covered. Nodes 1 and 2 keep the default raster row and column, which the layout test expects to
// be written as -1.
TRouteGraph GraphFileNodes()
{
    TRouteGraph nodes;
    for (int i = 0; i < 3; ++i)
        nodes.push_back(TGraphNode{});
    nodes[0].pt = {1000, 2000};
    nodes[0].rasterRow = 1;
    nodes[0].rasterCol = 2;
    nodes[0].height = 4200000000u;   // above Int32: stored as UInt32
    nodes.SetEdges(0, std::vector<TNeighbor>{{1, 300, 450}, {2, 10, 20}});
    nodes[1].pt = {-5, 6};
    nodes[1].height = 17;
    nodes.AddEdge(1, {0, 300, 500});
    nodes[2].pt = {7, 7};
    return nodes;
}

TEST(RouteGraphFileBytes, WritesTheLayoutAndReadsItBackToTheSameBytes)
{
    const std::vector<TPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    QByteArray bytes;
    TFault fault = TFault::None;
    QString why;
    // The second argument says whether the graph is weighted; true keeps heights and times.
    ASSERT_TRUE(RouteGraphFile::Build(GraphFileNodes(), true, square, bytes, fault, why));
    TGraphBytes want;
    // The perimeter position is 28 for header and extension, 72 for three nodes and 36 for the
    // three edges of the whole graph: 136.
    want.Header(3, 3).Extension(4, 28 + 24 * 3 + 12 * 3);
    want.Node(1000, 2000, 1, 2, 4200000000u, 2).Edge(1, 300, 450).Edge(2, 10, 20);
    want.Node(-5, 6, -1, -1, 17, 1).Edge(0, 300, 500);
    want.Node(7, 7, -1, -1, 0, 0);
    for (const TPoint& p : square)
        want.I32(p.x).I32(p.y);
    // Compared as hex text, so a failure prints readable bytes rather than raw binary.
    EXPECT_EQ(bytes.toHex().toStdString(), want.b.toHex().toStdString());

    RouteGraphFile::TContents read;
    ASSERT_TRUE(RouteGraphFile::Parse(bytes, read, fault, why)) << why.toStdString();
    EXPECT_EQ(read.Version, 3);
    EXPECT_EQ(read.Perimeter, square);
    ASSERT_EQ(read.Nodes.size(), 3u);
    EXPECT_EQ(read.Nodes[0].height, 4200000000u);
    EXPECT_EQ(read.Nodes.Edges(1)[0].time, 500);
    QByteArray again;
    // Building from the parsed contents must give the same bytes, which shows that nothing the
    // layout holds is lost or changed on the way through Parse.
    ASSERT_TRUE(RouteGraphFile::Build(read.Nodes, true, read.Perimeter, again, fault, why));
    EXPECT_EQ(again, bytes);

    // Unweighted: zero heights and times. No polygon below 3 points: count
    // and position 0, nothing after the nodes.
    ASSERT_TRUE(RouteGraphFile::Build(GraphFileNodes(), false, {{1, 1}, {2, 2}}, bytes, fault, why));
    // The size is 136 bytes, exactly where the perimeter would have started, so the two points
    // left no trace.
    ASSERT_EQ(bytes.size(), 28 + 24 * 3 + 12 * 3);
    ASSERT_TRUE(RouteGraphFile::Parse(bytes, read, fault, why));
    EXPECT_TRUE(read.Perimeter.empty());
    for (size_t i = 0; i < read.Nodes.size(); ++i) {
        EXPECT_EQ(read.Nodes[i].height, 0u);
        for (const TNeighbor& e : read.Nodes.Edges(i))
            EXPECT_EQ(e.time, 0);
    }
    // Distances stay in an unweighted file; the zeroing concerns heights and times.
    EXPECT_EQ(read.Nodes.Edges(0)[0].distance, 300);

    // The count is one byte: 255 points are kept, 256 refused.
    std::vector<TPoint> ring(255, TPoint{3, 4});
    ASSERT_TRUE(RouteGraphFile::Build(GraphFileNodes(), true, ring, bytes, fault, why));
    ASSERT_TRUE(RouteGraphFile::Parse(bytes, read, fault, why));
    EXPECT_EQ(read.Perimeter.size(), 255u);
    // The 256th point. In one byte this count would wrap to 0 and read as no perimeter, so Build
    // has to refuse it instead of cutting it off.
    ring.push_back({5, 6});
    EXPECT_FALSE(RouteGraphFile::Build(GraphFileNodes(), true, ring, bytes, fault, why));
    EXPECT_EQ(fault, TFault::PerimeterTooLong);
}

TEST(RouteGraphFileBytes, ReadsVersionsTwoAndThree)
{
    RouteGraphFile::TContents read;
    TFault fault = TFault::None;
    QString why;
    ASSERT_TRUE(RouteGraphFile::Parse(GraphFileV3(0), read, fault, why)) << why.toStdString();
    EXPECT_TRUE(read.Perimeter.empty());
    ASSERT_TRUE(RouteGraphFile::Parse(GraphFileV3(4), read, fault, why)) << why.toStdString();
    EXPECT_EQ(read.Perimeter, (std::vector<TPoint>{{0, 0}, {10, 20}, {20, 40}, {30, 60}}));

    // Version 2: no extension, nodes from offset 20.
    TGraphBytes v2;
    // Twenty bytes of header, then 36 for the node with an edge and 24 for the one without.
    v2.Header(2, 2).Node(1, 2, 3, 4, 5, 1).Edge(1, 6, 7).Node(8, 9, 10, 11, 12, 0);
    ASSERT_TRUE(RouteGraphFile::Parse(v2.b, read, fault, why)) << why.toStdString();
    EXPECT_EQ(read.Version, 2);
    ASSERT_EQ(read.Nodes.size(), 2u);
    EXPECT_EQ(read.Nodes[0].pt, (TPoint{1, 2}));
    EXPECT_EQ(read.Nodes[0].height, 5u);
    EXPECT_EQ(read.Nodes.Edges(0)[0].time, 7);
    EXPECT_EQ(read.Nodes[1].rasterCol, 11);
    // The contents still held four points from the parse before, so an empty perimeter also shows
    // that a successful parse replaces what was there.
    EXPECT_TRUE(read.Perimeter.empty());
}

TEST(RouteGraphFileBytes, RefusesDamagedAndHostileFiles)
{
    const QByteArray good = GraphFileV3(4);
    // Returns a copy of the sound file with the four bytes at the given offset overwritten. The
    // length stays the same, so a case differs from the sound file in that one field.
    auto with32 = [&good](int at, int64_t v) {
        QByteArray b = good;
        TGraphBytes w;
        w.I32(v);
        b.replace(at, 4, w.b);
        return b;
    };
    // Offsets in GraphFileV3: node 0 at 28 (edge count 48, edge 52), node 1
    // at 64 (edge count 84, edge 88), perimeter at 100.
    struct TCase {
        const char* what;
        QByteArray bytes;
        TFault fault;
    };
    // A version 1 header with some zero bytes after it, so the file is refused for its version and
    // not for ending at the header.
    TGraphBytes v1;
    v1.Header(1, 1).I32(0).I32(0).I32(0).I32(0).I32(0);
    // Announces 2147483647 nodes in a file of 52 bytes. At 24 bytes a node that would be over 51
    // GB, so the count has to be checked against the bytes present before it is relied on.
    TGraphBytes huge;
    huge.Header(3, 0x7FFFFFFF).Extension(0, 0).Node(0, 0, 0, 0, 0, 0);
    // The expected fault tells the stages apart: Mark for the first bytes, VersionOrEmpty for the
    // two header numbers, Damaged for what follows. With three nodes announced, the third would be
    // read from the perimeter at 100 and claim 40 edges, 480 bytes where 8 remain. An edge count
    // of 0x10000000 times 12 is 3221225472, more than a signed 32-bit size can hold.
    const TCase cases[] = {
        {"empty", QByteArray(), TFault::Mark},
        {"mark length 7", QByteArray(good).replace(0, 1, "\x07"), TFault::Mark},
        {"other mark", QByteArray(good).replace(1, 8, "ZELK_GPX"), TFault::Mark},
        {"header cut", good.left(15), TFault::Mark},
        {"version 1", v1.b, TFault::VersionOrEmpty},
        {"version 4", with32(12, 4), TFault::VersionOrEmpty},
        {"no nodes", with32(16, 0), TFault::VersionOrEmpty},
        {"negative node count", with32(16, -3), TFault::VersionOrEmpty},
        {"extension cut", good.left(24), TFault::Damaged},
        {"more nodes announced than present", with32(16, 3), TFault::Damaged},
        {"hostile node count", huge.b, TFault::Damaged},
        {"negative edge count", with32(48, -1), TFault::Damaged},
        {"hostile edge count", with32(48, 0x10000000), TFault::Damaged},
        {"toNode = count", with32(52, 2), TFault::Damaged},
        {"toNode negative", with32(88, -1), TFault::Damaged},
        {"negative distance", with32(56, -5), TFault::Damaged},
        {"negative time", with32(96, -1), TFault::Damaged},
        {"cut inside a node", good.left(70), TFault::Damaged},
        {"cut inside the perimeter", good.left(good.size() - 4), TFault::Damaged},
        {"perimeter elsewhere", with32(24, 92), TFault::Damaged},
        {"bytes after the perimeter", good + QByteArray(1, 'x'), TFault::Damaged},
        {"bytes after the last node", GraphFileV3(0) + QByteArray(8, '\0'), TFault::Damaged},
        {"position without perimeter", QByteArray(GraphFileV3(0)).replace(24, 4, QByteArray("\x40\0\0\0", 4)),
         TFault::Damaged},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        RouteGraphFile::TContents read;
        // A marker point set beforehand: a refused file must leave the caller's contents alone, so
        // it has to be there after the call.
        read.Perimeter = {{1, 1}};
        TFault fault = TFault::None;
        QString why;
        EXPECT_FALSE(RouteGraphFile::Parse(c.bytes, read, fault, why));
        // Cast to int so that a mismatch prints as numbers.
        EXPECT_EQ(int(fault), int(c.fault));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(read.Nodes.empty());
        EXPECT_EQ(read.Perimeter.size(), 1u);   // untouched
    }
}

TEST(RouteGraphFileBytes, ReadsFilesWrittenByPythonStruct)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Skipped, not failed, on a machine without python3, as the byte tests above cover the layout
    // without it.
    if (python.isEmpty())
        GTEST_SKIP() << "no python3";
    // The '<' in the formats gives little-endian fields without padding, so the gaps are written
    // out as 3x. Both files go out in one stream, led by the length of the first so that the
    // reader can split them.
    const char* script = R"(
import struct, sys
def header(version, count):
    return struct.pack('<B8s3xii', 8, b'ZELK_GPH', version, count)
def node(x, y, row, col, height, edges):
    return struct.pack('<iiiiIi', x, y, row, col, height, len(edges)) + b''.join(struct.pack('<iii', *e) for e in edges)
nodes = node(1, 2, 3, 4, 5, [(1, 10, 11), (2, 12, 13)]) + node(6, 7, 8, 9, 10, [(0, 10, 14)]) + node(0, 0, 0, 0, 0, [])
ring = [(0, 0), (100, 0), (100, 100), (0, 100)]
v3 = header(3, 3) + struct.pack('<3xBi', 4, 28 + len(nodes)) + nodes + b''.join(struct.pack('<ii', *p) for p in ring)
v2 = header(2, 3) + nodes
sys.stdout.buffer.write(struct.pack('<i', len(v3)) + v3 + v2)
)";
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(script)});
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    const QByteArray out = p.readAllStandardOutput();
    ASSERT_GT(out.size(), 4);
    // The two low bytes of the length are enough here: the version 3 file has 28 + 108 + 32 = 168
    // bytes, and the version 2 file starts at 4 + 168 = 172. The shift binds tighter than the
    // bitwise or.
    const int v3Size = int(uint8_t(out[0]) | uint8_t(out[1]) << 8);
    const QByteArray v3 = out.mid(4, v3Size), v2 = out.mid(4 + v3Size);
    for (const QByteArray& file : {v3, v2}) {
        RouteGraphFile::TContents read;
        TFault fault = TFault::None;
        QString why;
        ASSERT_TRUE(RouteGraphFile::Parse(file, read, fault, why)) << why.toStdString();
        ASSERT_EQ(read.Nodes.size(), 3u);
        EXPECT_EQ(read.Nodes.Edges(0).size(), 2u);
        EXPECT_EQ(read.Nodes.Edges(0)[1].toNode, 2);
        EXPECT_EQ(read.Nodes.Edges(1)[0].time, 14);
        EXPECT_EQ(read.Nodes[1].height, 10u);
        // The ring was written to the version 3 file alone; version 2 has no place for one.
        EXPECT_EQ(read.Perimeter.size(), file == v3 ? 4u : 0u);
        // Written again as version 3: the same records.
        QByteArray again;
        ASSERT_TRUE(RouteGraphFile::Build(read.Nodes, true, read.Perimeter, again, fault, why));
        // Compared from the first node on, at 28 in the new file and at 20 in a version 2 file,
        // because the headers differ by the 8-byte extension.
        EXPECT_EQ(again.mid(28), file.mid(file == v3 ? 28 : 20));
    }
}

// The new bytes reach the disk before they take the name: a failed flush
// leaves the old file and no part file.
TEST(RouteGraphFileBytes, WritesBesideAndFlushesBeforeTheRename)
{
    ZelkTest::TTempFolder folder;
    const QString target = folder.File(QStringLiteral("g.kmdGraph"));
    QString why;
    // The first write goes through without the hook and leaves a file whose contents can be
    // recognised afterwards.
    ASSERT_TRUE(RouteGraphFile::WriteBeside(target, QByteArray("old"), why)) << why.toStdString();
    int flushes = 0;
    // The hook answers 0 for a flush, which makes it fail, and -1 for other operations, which lets
    // them run as usual. The counter proves that a flush was reached at all.
    Platform::SetFileFaultHook([&flushes](const Platform::TFileFault& f) -> int64_t {
        if (f.Op != Platform::TFileFaultOp::Flush)
            return -1;
        ++flushes;
        return 0;
    });
    const bool written = RouteGraphFile::WriteBeside(target, QByteArray("new"), why);
    // Removed before the checks: the hook holds a reference to the local counter, and an assertion
    // that ends the test early would otherwise leave it installed.
    Platform::SetFileFaultHook(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(flushes, 1);
    EXPECT_FALSE(why.isEmpty());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // One entry in the whole folder, so the part file is gone whatever its name was.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList({QStringLiteral("g.kmdGraph")}));
}

// Saving and loading through the analyzer of a course-setting project.
class RouteGraphFileProject : public CsTest::CsProject {
protected:
    // The base class comes first because it makes the course setting that owns the analyzer. The
    // old reader is kept before InstallReader replaces it, as the hook is shared by the whole
    // process.
    void SetUp() override
    {
        CsProject::SetUp();
        A = Cs->RouteAnalyzer.get();
        SavedRead = CsAnalyzeRoute::Hooks().ReadGraphFile;
        RouteGraphFile::InstallReader();
    }
    void TearDown() override
    {
        CsAnalyzeRoute::Hooks().ReadGraphFile = SavedRead;
        CsProject::TearDown();
    }
    // The map's path without its extension. Saving appends .kmdGraph, .~imp.tiff and the like to
    // it.
    QString Base() const { return Folder.File(QStringLiteral("course")); }
    // A missing file gives the same empty array as an empty one, so the tests check existence
    // separately where it matters.
    static QByteArray Bytes(const QString& name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A 4 × 3 grey image with its world file: 0 in the first column.
    void Image(const QString& name, uint8_t grey)
    {
        // An assertion in this helper ends the helper alone, not the test that called it.
        TIFF* tif = TIFFOpen(QFile::encodeName(name).constData(), "w");
        ASSERT_TRUE(tif);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 3);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 3);
        for (uint32_t r = 0; r < 3; ++r) {
            uint8_t row[4] = {0, grey, grey, grey};
            ASSERT_GE(TIFFWriteScanline(tif, row, r, 0), 0);
        }
        TIFFClose(tif);
        // The world file takes the image's name with its last suffix replaced: work-imp.tiff gets
        // work-imp.tfw beside it.
        QFile w(QFileInfo(name).path() + QLatin1Char('/') + QFileInfo(name).completeBaseName() + QStringLiteral(".tfw"));
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write("0.5\n0\n0\n-0.5\n100\n200\n");
    }
    void Prepare(bool weighted)
    {
        A->graph = GraphFileNodes();
        // The array has five entries but nItem says four are in use, so (99, 99) must not reach
        // the file.
        A->perimeter.Poly = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {99, 99}};
        A->perimeter.nItem = 4;
        A->Settings.UseRunnability = weighted;
        A->RasterFile = Folder.File(QStringLiteral("work-imp.tiff"));
        Image(A->RasterFile, 255);
        A->RunnabilityFile = Folder.File(QStringLiteral("work-run.tiff"));
        // Written for unweighted graphs too, so that a missing runnability companion after such a
        // save comes from the setting and not from a missing source.
        Image(A->RunnabilityFile, 80);
    }

    // Borrowed from the course setting, which owns it; valid between SetUp and TearDown.
    TRouteAnalyzer* A = nullptr;
    std::function<bool(TRouteAnalyzer&, const QString&)> SavedRead;
};

TEST_F(RouteGraphFileProject, SavesBesideTheMapAndLoadsBackWithTheCompanions)
{
    Prepare(true);
    // The file name, the first field of this string, starts empty and is filled in by the save.
    A->ParameterString = QStringLiteral("\tr1");
    ASSERT_TRUE(A->SaveGraphToFile());
    const QString g = Base() + QStringLiteral(".kmdGraph");
    for (const char* f : {".kmdGraph", ".~imp.tiff", ".~imp.tfw", ".~run.tiff", ".~run.tfw"})
        EXPECT_TRUE(QFileInfo::exists(Base() + QLatin1String(f))) << f;
    EXPECT_EQ(GetFirstField(A->ParameterString), g);
    const QByteArray saved = Bytes(g);

    // Graph and perimeter are emptied in memory, so what is checked after the load must have come
    // from the file.
    A->Reset(false);
    A->perimeter.Poly.clear();
    A->perimeter.nItem = 0;
    A->Settings.UseRunnability = true;
    ASSERT_TRUE(A->LoadGraphFromFile(true));
    ASSERT_EQ(A->graph.size(), 3u);
    EXPECT_EQ(A->graph.Edges(0)[1].distance, 10);
    // The file has no fields for the search state, so loading sets it: node 0 is the start, with
    // time 0 and itself as predecessor, while the others count as not yet reached, with time
    // 2000000000 and predecessor -1.
    EXPECT_EQ(A->graph[0].shortestTimeFromStart, 0);
    EXPECT_EQ(A->graph[0].previousVertex, 0);
    EXPECT_EQ(A->graph[2].shortestTimeFromStart, 2000000000);
    EXPECT_EQ(A->graph[2].previousVertex, -1);
    EXPECT_EQ(A->perimeter.nItem, 4u);
    EXPECT_EQ(A->RasterFile, Base() + QStringLiteral(".~imp.tiff"));
    // Three rows of four pixels. The grey value 0 of the first column reads as impassable and 255
    // as open ground.
    ASSERT_EQ(A->ImpassableArray.size(), 3u);
    EXPECT_TRUE(A->ImpassableArray[0][0]);
    EXPECT_FALSE(A->ImpassableArray[0][3]);
    ASSERT_EQ(A->CombinedRunnabilityArray.size(), 3u);
    EXPECT_EQ(A->CombinedRunnabilityArray[1][2], 80);
    EXPECT_TRUE(A->IsGraphPrepared());

    // Right after loading the same file: nothing is written.
    EXPECT_FALSE(A->SaveGraphToFile());
    EXPECT_EQ(Bytes(g), saved);

    // Loaded, then saved under another map: the same bytes.
    const QString mapFile = Kmd->FileName;
    Kmd->FileName = Folder.File(QStringLiteral("other.kmd"));
    const bool savedOther = A->SaveGraphToFile();
    // Put back before the assertion, so that a failed save does not leave the project under the
    // other name.
    Kmd->FileName = mapFile;
    ASSERT_TRUE(savedOther);
    EXPECT_EQ(Bytes(Folder.File(QStringLiteral("other.kmdGraph"))), saved);
    EXPECT_EQ(Bytes(Folder.File(QStringLiteral("other.~run.tiff"))), Bytes(Base() + QStringLiteral(".~run.tiff")));
}

TEST_F(RouteGraphFileProject, UnweightedSavesNoRunnabilityAndTheMovedMapFindsItsFile)
{
    Prepare(false);
    ASSERT_TRUE(A->SaveGraphToFile());
    EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral(".~run.tiff")));
    EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral(".~run.tfw")));
    RouteGraphFile::TContents read;
    TFault fault = TFault::None;
    QString why;
    ASSERT_TRUE(RouteGraphFile::Parse(Bytes(Base() + QStringLiteral(".kmdGraph")), read, fault, why));
    // The graph in memory had height 4200000000 and time 450 here; the zeros come from saving it
    // unweighted.
    EXPECT_EQ(read.Nodes[0].height, 0u);
    EXPECT_EQ(read.Nodes.Edges(0)[0].time, 0);

    // The parameter string still names the old folder: the map's own file is read.
    A->Reset(false);
    A->ParameterString = QStringLiteral("/elsewhere/course.kmdGraph\tr0");
    ASSERT_TRUE(A->LoadGraphFromFile(true));
    // The load also corrects the stored name, so the old folder is not carried along.
    EXPECT_EQ(GetFirstField(A->ParameterString), Base() + QStringLiteral(".kmdGraph"));
    EXPECT_EQ(A->graph.size(), 3u);
    EXPECT_TRUE(A->CombinedRunnabilityArray.empty());

    // A damaged file loads nothing; empty or zeros is what a crash right
    // after a save can leave.
    const QByteArray sound = Bytes(Base() + QStringLiteral(".kmdGraph"));
    struct TCase {
        const char* what;
        QByteArray bytes;
        // A piece of text the message has to contain, so that the user learns what is wrong with
        // the file.
        const char* told;
    };
    const TCase cases[] = {
        {"cut by three bytes", sound.left(sound.size() - 3), ".kmdGraph"},
        {"empty", QByteArray(), "empty"},
        {"zeros of its length", QByteArray(sound.size(), '\0'), "Invalid mark"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(Base() + QStringLiteral(".kmdGraph"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        // Closed before loading, or the new bytes could still be in the buffer of this object.
        f.close();
        // Cleared in each round, so that the count of one below belongs to this load.
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(A->LoadGraphFromFile(true));
        EXPECT_TRUE(A->graph.empty());
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
        EXPECT_FALSE(text.contains(QStringLiteral("Internal error"))) << "a damaged file is an error of the file";
        EXPECT_TRUE(text.contains(QStringLiteral(".kmdGraph"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.told))) << text.toStdString();
    }
}

}

// Escape while a graph is read stops the read: no graph, no message, and the
// contents as they were.
TEST(RouteGraphFileBytes, EscapeStopsTheRead)
{
    LongWork::THooks kept = LongWork::Hooks();
    // The hooks and the abort flag are global, so they are restored on every way out of the test,
    // a failed assertion included.
    const auto back = qScopeGuard([&] {
        LongWork::Hooks() = kept;
        UserAbort = false;
    });
    int polls = 0;
    // Plays the user pressing Escape at the first moment the reader asks. A count of one then
    // shows that Parse stops there instead of reading on and asking again.
    LongWork::Hooks().TestAbort = [&polls] {
        ++polls;
        UserAbort = true;
    };
    RouteGraphFile::TContents read;
    TFault fault = TFault::None;
    QString why;
    EXPECT_FALSE(RouteGraphFile::Parse(GraphFileV3(4), read, fault, why));
    EXPECT_EQ(fault, TFault::Aborted);
    EXPECT_EQ(polls, 1);
    EXPECT_TRUE(read.Nodes.empty());
    EXPECT_TRUE(read.Perimeter.empty());
    // Without Escape the same bytes read whole.
    LongWork::Hooks().TestAbort = [] {};
    // The flag is still set from the stopped read and would stop this one as well.
    UserAbort = false;
    EXPECT_TRUE(RouteGraphFile::Parse(GraphFileV3(4), read, fault, why)) << why.toStdString();
}
