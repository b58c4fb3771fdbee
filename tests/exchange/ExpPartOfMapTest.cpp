// Part of the map and chosen objects into a new map file: what is cut, kept
// and dropped at a rectangle or object boundary (areas against shapely's
// intersections), the settings, the objects by symbol or selection, and a
// failed writing that leaves no file and no list entry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "course/Cs.h"
#include "document/Index.h"
#include "document/LongWork.h"
#include "document/MapSubsetWriter.h"
#include "document/ObjectIteration.h"
#include "document/SubsetTestSupport.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpPartOfMap.h"
#include "exchange/ExportObjectsBySymbol.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

using ZelkTest::Mm;

// Builds a small map with one symbol of each needed kind, exports part of it or chosen objects,
// and opens the written file again to compare what arrived. Objects carry a label in their height
// field, which survives the export and ties each piece read back to its source. Cut areas are
// measured against shapely, run as a separate Python process fed with JSON; without it the tests
// skip that comparison. Coordinates are built in steps of 0.01 mm, each 256 units, leaving the low
// byte for flags. Selection, rectangle, hooks and message boxes are global state, so the fixture
// resets them around each test.
TPoint P(double xMm, double yMm) { return {int32_t(std::lround(xMm * 100)) * 256, int32_t(std::lround(yMm * 100)) * 256}; }

// One object read back from a file.
struct TRead {
    uint8_t Otp;
    int32_t Sym;
    int32_t Tag;   // the Height field, which the tests use as a label
    // Comes from the index entry, not from the object record.
    uint8_t Status;
    std::vector<TPoint> Poly;
    QString Db;
};

// The rings of an area as lists of mm points.
QJsonArray Rings(const std::vector<TPoint>& poly) {
    QJsonArray rings, ring;
    for (size_t k = 0; k < poly.size(); ++k) {
        // A flagged point opens the next ring. Box corners with a hole of five points flagged at
        // index 5 give two rings of five; the test for k keeps a flag on the very first point from
        // producing an empty ring.
        if (k > 0 && (poly[k].y & HoleFlag)) {
            rings.append(ring);
            ring = QJsonArray();
        }
        // The low byte is masked off before dividing, otherwise flag bits would shift the point by
        // a fraction of 0.01 mm.
        ring.append(QJsonArray{(poly[k].x & ~0xFF) / double(Mm), (poly[k].y & ~0xFF) / double(Mm)});
    }
    // The last ring has no flagged point after it to close it, so it is added here.
    rings.append(ring);
    return rings;
}

// Area (mm²) of the symmetric difference between expected = each input ∩
// boundary and the pieces given for it, per tag; NaN when shapely is missing.
std::map<int, double> OracleDifferences(const std::vector<TPoint>& boundary, const std::map<int, std::vector<TPoint>>& inputs,
                                        const std::map<int, std::vector<std::vector<TPoint>>>& pieces) {
    QJsonObject o;
    o[QStringLiteral("boundary")] = Rings(boundary);
    QJsonObject in, out;
    for (const auto& [tag, poly] : inputs) {
        in[QString::number(tag)] = Rings(poly);
        QJsonArray list;
        if (pieces.count(tag))
            for (const auto& p : pieces.at(tag))
                list.append(Rings(p));
        // Entered even when the tag has no pieces: the script looks up each input's tag, and an
        // empty list then makes the whole expected area count as difference.
        out[QString::number(tag)] = list;
    }
    o[QStringLiteral("inputs")] = in;
    o[QStringLiteral("pieces")] = out;
    // For each input the script intersects the area with the boundary, unites the pieces and
    // measures what only one of the two covers. A 10 mm square centred on the corner of the
    // boundary should leave 25 mm² inside it.
    static const char* script = R"(
import json, sys
from shapely.geometry import Polygon
from functools import reduce
def area(rings):
    # rings by the even-odd rule, as the map stores them
    return reduce(lambda a, b: a.symmetric_difference(b), [Polygon(r).buffer(0) for r in rings])
d = json.loads(sys.stdin.read())
b = area(d['boundary'])
res = {}
for tag, rings in d['inputs'].items():
    want = area(rings).intersection(b)
    got = Polygon()
    for p in d['pieces'][tag]:
        got = got.union(area(p))
    res[tag] = want.symmetric_difference(got).area
print(json.dumps(res))
)";
    QProcess p;
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script)});
    // Stays empty when Python does not start, runs out of time or exits with an error, as it does
    // if shapely cannot be imported. Callers take an empty map as the sign to skip.
    std::map<int, double> result;
    if (!p.waitForStarted(ZelkTest::WaitMs))
        return result;
    p.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    // The script reads its input up to the end, so without closing the channel it would wait until
    // the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
        return result;
    const QJsonObject r = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (auto it = r.begin(); it != r.end(); ++it)
        result[it.key().toInt()] = it.value().toDouble();
    return result;
}

class PartOfMapExport : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBoxes();
        SavedRect = ExpGlobal::PartOfMapRectangle;
        Kmd = OpenNewMap(Folder.File(QStringLiteral("forest.kmd")));
        ASSERT_NE(Kmd, nullptr);
        MapIsOpen = true;
        // Six symbols, two of them points. The test of objects by symbol expects all six in each
        // file it writes by symbol, so a symbol added here changes that count.
        struct { uint8_t type; int32_t num; } syms[] = {{stLineSym, 102000}, {stAreaSym, 103000}, {stTextSym, 401000},
                                                       {stPointSym, 501000}, {stRectSym, 701000}, {stPointSym, 502000}};
        for (auto s : syms) {
            PBaseSym sm = NewSymbolRecord(s.type);
            sm->SymNum = s.num;
            ASSERT_TRUE(AddSymbol(Kmd, sm));
        }
    }
    // Also cleans up after a test that an ASSERT ended halfway: an open subset file, a fault hook
    // or a selection may still stand. The current map is set to null before the documents are
    // released, so that it does not point at a released one.
    void TearDown() override {
        MapSubsetWriter::CloseSubsetFile();
        Platform::SetFileFaultHook({});
        ExpGlobal::PartOfMapRectangle = SavedRect;
        SingleSelectedObject = 0;
        ObjectIteration::ClearObjectSelection();
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        ReleaseAllDocuments();
        ResetBoxes();
    }
    // Builds the object in the shared LMain, so each call replaces what an earlier one left there.
    // Returns the map's object count after appending, which is the new object's index, starting at
    // 1. It returns a value, so it can use EXPECT but not ASSERT.
    uint32_t Append(int32_t sym, uint8_t otp, const std::vector<TPoint>& pts, int32_t tag, uint8_t status = isNormal,
                    const QString& text = QString()) {
        LMain.Init(sym, otp, 0, 0);
        for (TPoint p : pts)
            LMain.AddPoint(p);
        LMain.Height = tag;
        LMain.Text = text;
        EXPECT_TRUE(Kmd->AppendObject(0, 0, status, false, false));
        return Kmd->nIndex;
    }
    // A closed ring of five points, counter-clockwise, with the first point repeated at the end.
    static std::vector<TPoint> Box(double x1, double y1, double x2, double y2) {
        return {P(x1, y1), P(x2, y1), P(x2, y2), P(x1, y2), P(x1, y1)};
    }
    // The objects of a written file in index order.
    std::vector<TRead> ReadBack(const QString& file, std::vector<QString>* recent = nullptr) {
        std::vector<TRead> out;
        // Copied before the written file is opened, so the list shows what the export left in it.
        if (recent)
            for (int i = 0; i < Kmd->RecentDocsList.Count(); ++i)
                recent->push_back(Kmd->RecentDocsList.Strings(i));
        TKmd* other = nullptr;
        EXPECT_TRUE(OpenKmd(file, file, false, false, other, true));
        if (!other)
            return out;
        TZelkObject o;
        // Indexes run from 1. The index entry is loaded before the object because the status is
        // read from it, entries that cannot be loaded are passed over, and only the first nItem
        // points are taken.
        for (uint32_t l = 1; l <= other->nIndex; ++l)
            if (other->GetObjectIndex(l, false) && other->GetObject(l, o, false))
                out.push_back({o.Otp, o.Sym, o.Height, MainObjectIndex.Status,
                               std::vector<TPoint>(o.Poly.begin(), o.Poly.begin() + o.nItem), o.DatabaseString});
        // The test's own map becomes current before the other is released, so the current map is
        // never the released one, and is set again afterwards.
        SetCurrentKmd(Kmd);
        ReleaseMap(other);
        SetCurrentKmd(Kmd);
        return out;
    }
    TTempFolder Folder;
    TKmd* Kmd = nullptr;
    LRect SavedRect{};
};

TEST_F(PartOfMapExport, TheRectangleCutsAreasLinesAndKeepsTextsAndPointsByTheInsideTest) {
    const std::vector<TPoint> corner = Box(-5, -5, 5, 5);
    const std::vector<TPoint> inside = Box(8, 8, 12, 12);
    // Inside the rectangle by 0.01 mm over a height of 0.5 mm: 0.005 mm².
    const std::vector<TPoint> sliver = Box(-10, 5, 0.01, 5.5);
    // A ring with a hole, cut across the hole.
    std::vector<TPoint> holed = Box(15, 2, 25, 8);
    for (TPoint p : Box(18, 4, 22, 6))
        holed.push_back(p);
    // Index 5 is the first point of the second box, which turns that box into a hole.
    holed[5].y |= HoleFlag;
    Append(103000, otArea, corner, 1);
    Append(103000, otArea, inside, 2);
    Append(103000, otArea, sliver, 3);
    Append(103000, otArea, holed, 4);
    // Fully inside but hidden: it is exported, and its status in the new file must be normal.
    Append(103000, otArea, Box(2, 12, 4, 14), 5, isHidden);
    // In, out across the top and back in.
    Append(102000, otLine, {P(5, 10), P(5, 30), P(15, 30), P(15, 10)}, 10);
    // Only the first of the five points lies inside, and that keeps the text with all its points;
    // a text is not cut.
    Append(401000, otUnformattedText, {P(10, 10), P(30, 30), P(30, 30), P(30, 30), P(30, 30)}, 20, isNormal, QStringLiteral("half"));
    Append(401000, otUnformattedText, {P(30, 19), P(30, 19), P(30, 19), P(30, 19), P(30, 19)}, 21, isNormal, QStringLiteral("out"));
    // One point object 1 mm inside the right edge and one 1 mm outside it.
    Append(501000, otPoint, {P(19, 19)}, 30);
    Append(501000, otPoint, {P(21, 19)}, 31);
    // A line of one point inside.
    Append(102000, otLine, {P(3, 3)}, 11);

    ExpGlobal::PartOfMapRectangle = LRect{0, 0, 20 * Mm, 20 * Mm};
    const QString target = Folder.File(QStringLiteral("part.kmd"));
    ExpPartOfMap::TSettings s;
    // The callback stands in for the file dialog: it fills in the name and returns true for a
    // choice made.
    ASSERT_TRUE(ExpPartOfMap::Run(*Kmd, s, [&](QString& f) { f = target; return true; }));
    EXPECT_NEAR(GetFloatField(Kmd->PrintPar, QLatin1Char('R'), 0), 20.0, 1e-9);
    // The default passed is the opposite of the expected value, so a field that was never stored
    // fails the check too.
    EXPECT_FALSE(GetBoolField(Kmd->ExportPartOfMapPar, QLatin1Char('b'), true));

    std::vector<QString> recent;
    const std::vector<TRead> got = ReadBack(target, &recent);
    std::map<int, std::vector<std::vector<TPoint>>> pieces;
    std::map<int, int> count;
    for (const TRead& r : got) {
        // Reading a tag that never occurred gives 0 from the map, which the checks for dropped
        // objects below rely on.
        ++count[r.Tag];
        EXPECT_EQ(r.Status, isNormal) << "object " << r.Tag;
        if (r.Otp == otArea)
            pieces[r.Tag].push_back(r.Poly);
    }
    EXPECT_EQ(count[1], 1);
    EXPECT_EQ(count[2], 1);
    EXPECT_EQ(count[3], 0) << "the sliver";
    EXPECT_EQ(count[5], 1) << "the hidden area";
    // The line leaves at x = 5 and returns at x = 15, both at y = 20, so two pieces remain, one on
    // each side.
    EXPECT_EQ(count[10], 2) << "the line out and back in";
    EXPECT_EQ(count[11], 0) << "a line of one point";
    EXPECT_EQ(count[20], 1);
    EXPECT_EQ(count[21], 0);
    EXPECT_EQ(count[30], 1);
    EXPECT_EQ(count[31], 0);
    for (const TRead& r : got) {
        if (r.Tag == 2) {
            // Raw points are compared, so order, starting point and flag bits must match as well.
            EXPECT_EQ(r.Poly, inside) << "an area inside is copied unchanged";
        }
        if (r.Tag == 20) {
            EXPECT_EQ(r.Poly.size(), 5u);
        }
        if (r.Tag == 10) {
            for (TPoint p : r.Poly)
                EXPECT_LE(p.y & ~0xFF, 20 * Mm + 256) << "the crossing within 0.01 mm";
        }
    }
    const std::map<int, double> diff =
        OracleDifferences(Box(0, 0, 20, 20), {{1, corner}, {2, inside}, {4, holed}, {5, Box(2, 12, 4, 14)}}, pieces);
    if (diff.empty())
        GTEST_SKIP() << "python3 with shapely is not available";
    for (const auto& [tag, d] : diff)
        EXPECT_LT(d, 0.01) << "area " << tag;
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.back(), target);
}

TEST_F(PartOfMapExport, DatabaseLinksGoAlongOnlyWhenKept) {
    Append(103000, otArea, Box(-5, -5, 5, 5), 1);
    Append(501000, otPoint, {P(1, 1)}, 2);
    // The indexes follow the order of appending. Object 1 crosses the boundary and object 2 lies
    // inside, so links are checked both on a cut piece and on an object copied whole.
    for (const uint32_t l : {1u, 2u}) {
        Kmd->GetObject(l, LMain, false);
        LMain.DatabaseString = QStringLiteral("Trees\t42");
        Kmd->SaveObject(l, false, false);
    }
    ExpGlobal::PartOfMapRectangle = LRect{0, 0, 20 * Mm, 20 * Mm};
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links);
        ExpPartOfMap::TSettings s;
        s.DatabaseLinks = links;
        const QString target = Folder.File(links ? QStringLiteral("links.kmd") : QStringLiteral("nolinks.kmd"));
        ASSERT_TRUE(ExpPartOfMap::Run(*Kmd, s, [&](QString& f) { f = target; return true; }));
        // The default is the opposite of the setting, so only a stored value can pass.
        EXPECT_EQ(GetBoolField(Kmd->ExportPartOfMapPar, QLatin1Char('l'), !links), links);
        const std::vector<TRead> got = ReadBack(target);
        ASSERT_EQ(got.size(), 2u);
        for (const TRead& r : got)
            EXPECT_EQ(r.Db, links ? QStringLiteral("Trees\t42") : QString()) << "object " << r.Tag;
    }
}

TEST_F(PartOfMapExport, ARotatedObjectBoundaryCutsWithTheGeneralCropAndMayComeAlong) {
    // A square turned by 45°, as an area of the area symbol, stored clockwise.
    const std::vector<TPoint> diamond = {P(10, 0), P(0, 10), P(10, 20), P(20, 10), P(10, 0)};
    const std::vector<TPoint> area = Box(12, 5, 30, 15);
    Append(103000, otArea, area, 1);
    Append(102000, otLine, {P(-5, 8), P(25, 8)}, 2);
    const uint32_t boundary = Append(103000, otArea, diamond, 9);
    // The result is dropped; the call loads the index entry of object 1 in place of that of the
    // boundary just appended.
    Kmd->GetObjectIndex(1, false);
    for (bool withBoundary : {false, true}) {
        SCOPED_TRACE(withBoundary ? "with the boundary object" : "without it");
        // Selected anew in each pass, since the boundary is taken from the current selection and
        // an export and a reading back lie between the passes.
        ObjectIteration::SelectSingleObject(boundary);
        ExpPartOfMap::TBoundary b;
        ASSERT_TRUE(ExpPartOfMap::ObjectBoundary(*Kmd, b));
        EXPECT_FALSE(b.IsRectangle);
        ExpPartOfMap::TSettings s;
        s.ObjectBoundary = true;
        s.ExportBoundaryObject = withBoundary;
        const QString target = Folder.File(withBoundary ? QStringLiteral("with.kmd") : QStringLiteral("without.kmd"));
        ASSERT_TRUE(ExpPartOfMap::ExportPartOfMap(*Kmd, target, b, s));
        const std::vector<TRead> got = ReadBack(target);
        std::map<int, std::vector<std::vector<TPoint>>> pieces;
        int lines = 0, boundaries = 0;
        for (const TRead& r : got) {
            if (r.Tag == 1)
                pieces[1].push_back(r.Poly);
            if (r.Tag == 2) {
                ++lines;
                // Inside the diamond the distances from the centre (10, 10) add up to at most 10
                // mm. At y = 8 that leaves 8 mm to each side, so the line runs from 2 to 18 mm,
                // within one step of 0.01 mm.
                EXPECT_NEAR(r.Poly.front().x & ~0xFF, 2 * Mm, 256);
                EXPECT_NEAR(r.Poly.back().x & ~0xFF, 18 * Mm, 256);
            }
            if (r.Tag == 9) {
                ++boundaries;
                EXPECT_EQ(r.Poly, diamond) << "copied as stored, not normalised";
                // Compares addresses, which tells that this is the last element itself and not one
                // equal to it.
                EXPECT_EQ(&r, &got.back()) << "after all other objects";
            }
        }
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(boundaries, withBoundary ? 1 : 0);
        // The cut is the same either way: shapely is asked once.
        if (withBoundary)
            continue;
        // The expected area is 55 mm²: 3 by 10 mm up to x = 15, then a triangle of 25 mm² to the
        // diamond's right tip.
        const std::map<int, double> diff = OracleDifferences(diamond, {{1, area}}, pieces);
        if (diff.empty())
            GTEST_SKIP() << "python3 with shapely is not available";
        // The general crop finds its crossings by sampling the outline: a
        // crossing may sit one map unit off, where the axis cuts are exact.
        EXPECT_LT(diff.at(1), 0.05);
    }
}

TEST_F(PartOfMapExport, AnAxisParallelAreaObjectCutsAlongItsSides) {
    Append(103000, otArea, Box(-5, -5, 5, 5), 1);
    const uint32_t boundary = Append(103000, otArea, Box(0, 0, 20, 20), 9);
    ObjectIteration::SelectSingleObject(boundary);
    ExpPartOfMap::TBoundary b;
    ASSERT_TRUE(ExpPartOfMap::ObjectBoundary(*Kmd, b));
    EXPECT_TRUE(b.IsRectangle);
    // Compared exactly, without tolerance: the sides of an axis-parallel object are used as they
    // are stored.
    EXPECT_EQ(b.Trim, (LRect{0, 0, 20 * Mm, 20 * Mm}));
    // Rectangle objects: axis-parallel unless turned by an angle the symbol
    // does not turn with the map, or rounded.
    auto* rectSym = static_cast<TRectSym*>(Kmd->Symbols->SymList.GetSym(Kmd->Symbols->SymList.GetSymbolIndexBySymbolNumber(701000)));
    ASSERT_NE(rectSym, nullptr);
    // One turned with the map has turned corners: its extent is no boundary.
    struct Case { int16_t ang; uint8_t flags; int16_t radius; bool turnedCorners; bool rectangle; };
    const std::vector<TPoint> turned = {P(10, 0), P(20, 10), P(10, 20), P(0, 10)};
    // The same angle of 450 is accepted with flag 1 and refused without it, while turned corners
    // are refused even with the flag and a rounded rectangle even at angle 0.
    for (const Case& c : {Case{0, 0, 0, false, true}, Case{450, 0, 0, false, false}, Case{450, 1, 0, false, true},
                          Case{0, 0, 50, false, false}, Case{450, 1, 0, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.ang << " " << int(c.flags) << " " << c.radius << " " << c.turnedCorners);
        // The symbol is shared by all rectangle objects and changed in place, so it must be set
        // before the boundary is asked for. Earlier objects do not matter, as only the newest is
        // selected.
        rectSym->Flags = c.flags;
        rectSym->Radius = c.radius;
        // Filled by hand because Append passes an angle of 0.
        LMain.Init(701000, otRectangle, 0, c.ang);
        for (TPoint p : c.turnedCorners ? turned : Box(0, 0, 20, 20))
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
        ObjectIteration::SelectSingleObject(Kmd->nIndex);
        ExpPartOfMap::TBoundary r;
        ASSERT_TRUE(ExpPartOfMap::ObjectBoundary(*Kmd, r));
        EXPECT_EQ(r.IsRectangle, c.rectangle);
    }
    // A point object is no boundary.
    const uint32_t point = Append(501000, otPoint, {P(1, 1)}, 30);
    ObjectIteration::SelectSingleObject(point);
    ExpPartOfMap::TSettings s;
    s.ObjectBoundary = true;
    bool asked = false;
    // The assignment both records the call and returns true, so a name dialog shown for a useless
    // boundary would be noticed. The refusal has to come first.
    EXPECT_FALSE(ExpPartOfMap::Run(*Kmd, s, [&](QString&) { return asked = true; }));
    EXPECT_FALSE(asked);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    // The map itself, open as a document, is not written over.
    ResetBoxes();
    s.ObjectBoundary = false;
    ExpGlobal::PartOfMapRectangle = LRect{0, 0, 20 * Mm, 20 * Mm};
    // The bytes are kept to show that the refused export left the open map's file as it was.
    const QByteArray before = ReadFileBytes(Kmd->FileName);
    EXPECT_FALSE(ExpPartOfMap::Run(*Kmd, s, [&](QString& f) { f = Kmd->FileName; return true; }));
    EXPECT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ReadFileBytes(Kmd->FileName), before);
}

TEST_F(PartOfMapExport, AFailedWritingEndsWithAMessageAndLeavesNoFile) {
    Append(103000, otArea, Box(1, 1, 5, 5), 1);
    ExpGlobal::PartOfMapRectangle = LRect{0, 0, 20 * Mm, 20 * Mm};
    const QString target = Folder.File(QStringLiteral("broken.kmd"));
    // Returning 0 makes the matching write fail and -1 lets an operation through. The dot after
    // the name matches a file whose name goes on after it, not the target itself, so other files
    // are written normally.
    TFaultScope fault([&](const Platform::TFileFault& f) -> int64_t {
        return f.Op == Platform::TFileFaultOp::Write && f.Name.contains(QLatin1String("broken.kmd.")) ? 0 : -1;
    });
    // A setting shared by all tests and not reset in TearDown, so it goes back to the default
    // right after the export, before a check can end the test.
    MapSubsetWriter::BufferLimit() = 0;
    ExpPartOfMap::TBoundary b;
    ExpPartOfMap::RectangleBoundary(*Kmd, b);
    const bool written = ExpPartOfMap::ExportPartOfMap(*Kmd, target, b, {});
    MapSubsetWriter::BufferLimit() = MapSubsetWriter::DefaultBufferLimit;
    EXPECT_FALSE(written);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(Kmd->RecentDocsList.Count(), 0);
    EXPECT_FALSE(ShownBoxes().empty());
    ResetBoxes();
    // The fault is still in force, so the export by symbol meets it as well, now with the default
    // buffer limit.
    EXPECT_FALSE(ExportObjectsBySymbol::ExportObjects(*Kmd, target, true));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(ShownBoxes().empty());
}

TEST_F(PartOfMapExport, AnExceptionInTheObjectLoopLeavesNoFile) {
    Append(103000, otArea, Box(1, 1, 5, 5), 1);
    ExpGlobal::PartOfMapRectangle = LRect{0, 0, 20 * Mm, 20 * Mm};
    const QString target = Folder.File(QStringLiteral("thrown.kmd"));
    // Puts the hooks back when the test is left, also when an ASSERT returns from the middle of
    // it; otherwise later tests would run with the throwing hook.
    struct TRestore {
        LongWork::THooks Saved = LongWork::Hooks();
        ~TRestore() { LongWork::Hooks() = Saved; }
    } restore;
    // Thrown from inside the export's own loop. The export must catch it, return false and show
    // the exception's text in a single box.
    LongWork::Hooks().Progress = [](int, int) { throw std::runtime_error("progress display gone"); };
    ExpPartOfMap::TBoundary b;
    ExpPartOfMap::RectangleBoundary(*Kmd, b);
    const std::function<bool()> exports[] = {
        [&] { return ExpPartOfMap::ExportPartOfMap(*Kmd, target, b, {}); },
        [&] { return ExportObjectsBySymbol::ExportObjects(*Kmd, target, true); },
    };
    for (const auto& run : exports) {
        ResetBoxes();
        EXPECT_FALSE(run());
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(Kmd->RecentDocsList.Count(), 0);
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_TRUE(ShownBoxes()[0].Request.Text.contains(QStringLiteral("progress display gone")));
    }
}

TEST_F(PartOfMapExport, ObjectsBySymbolsOrSelectionGoWholeWithoutCourses) {
    Append(103000, otArea, Box(-5, -5, 5, 5), 1);
    // Runs far out to 50 mm and is hidden: objects chosen by symbol are not cut and arrive with
    // normal status.
    Append(102000, otLine, {P(0, 0), P(50, 50)}, 2, isHidden);
    Append(102000, otLine, {P(0, 0)}, 3);
    Append(501000, otPoint, {P(1, 1)}, 4);
    Append(502000, otPoint, {P(2, 2)}, 5);
    // Two parameter strings, of types 2 and 3, that must not reach the written files.
    Kmd->SavePStringType(QStringLiteral("Course A"), 2);
    Kmd->SavePStringType(QStringLiteral("Class 1"), 3);
    TSymbols& syms = *Kmd->Symbols;
    const int line = syms.SymList.GetSymbolIndexBySymbolNumber(102000);
    const int point = syms.SymList.GetSymbolIndexBySymbolNumber(501000);
    struct Case {
        const char* what;
        int symIndex;
        std::vector<int> selected;
        std::vector<int> tags;
    };
    // In the first case the point symbol is marked but the line symbol is the clicked one, and
    // only the line goes out: a symbol index of 0 or more takes precedence over the marks. With -1
    // the marks decide.
    const Case cases[] = {
        {"one clicked symbol", line, {point}, {2}},
        {"several selected", -1, {line, point}, {2, 4}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The marks stay on the symbols from one case to the next, so they are cleared before new
        // ones are set.
        syms.SymList.DeselectAll();
        for (int i : c.selected)
            syms.SymList.GetSym(i)->Selected = 1;
        syms.SymIndex = c.symIndex;
        const QString target = Folder.File(QStringLiteral("sym%1.kmd").arg(k++));
        ASSERT_TRUE(ExportObjectsBySymbol::ExportObjects(*Kmd, target, true));
        std::vector<int> tags;
        for (const TRead& r : ReadBack(target)) {
            tags.push_back(r.Tag);
            EXPECT_EQ(r.Status, isNormal);
        }
        // Object 3 has the chosen line symbol as well but is missing from both lists, as a line of
        // one point is left out.
        EXPECT_EQ(tags, c.tags);
        const QByteArray bytes = ReadFileBytes(target);
        EXPECT_EQ(RawSymbolNumbers(bytes).size(), 6u) << "every symbol of the map";
        for (const TStringIndex& e : RawStringEntries(bytes))
            EXPECT_FALSE(e.RecType == 2 || e.RecType == 3) << "course or class " << RawStringText(bytes, e).toStdString();
    }
    // The selection, the line of one point left out.
    syms.SymIndex = -1;
    ObjectIteration::ClearObjectSelection();
    // The test does not clear the symbol marks of the last case, yet objects 2 and 4 must stay
    // out: with false as the last argument the object selection alone decides.
    for (uint32_t l : {1u, 3u, 5u})
        ObjectIteration::ToggleObjectSelection(l);
    EXPECT_TRUE(ExportObjectsBySymbol::IsFunctionEnabled());
    const QString target = Folder.File(QStringLiteral("selected.kmd"));
    ASSERT_TRUE(ExportObjectsBySymbol::ExportObjects(*Kmd, target, false));
    std::vector<int> tags;
    std::vector<QString> recent;
    for (const TRead& r : ReadBack(target, &recent))
        tags.push_back(r.Tag);
    EXPECT_EQ(tags, (std::vector<int>{1, 5}));
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.back(), target);
    ObjectIteration::ClearObjectSelection();
    // With no object selected and no symbol clicked the function is off, although the test never
    // took back the symbol marks.
    EXPECT_FALSE(ExportObjectsBySymbol::IsFunctionEnabled());
}

}  // namespace
