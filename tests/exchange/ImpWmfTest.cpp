// ImpWmfTest.cpp — metafiles built byte by byte pasted into the map: the
// scale and centre, the clipping exclusion, bitmaps, the selection limit,
// Escape, damaged records, and libwmf drawing the same polygons.
#include <gtest/gtest.h>

#include "exchange/ShapeFixture.h"
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "document/Act.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "exchange/ImpWmf.h"

using namespace ShapeTest;

namespace {

// A metafile as a program writes it: placeable header, metafile header, records.
class TWmf {
public:
    // The size is a 32-bit count of 16-bit words and includes itself (two words) and the function
    // number (one), so a record with two parameters has size 5. Parameters are written in file
    // order, not in the order of the drawing call: META_SETWINDOWEXT gets the height before the
    // width.
    TWmf& Record(uint16_t function, std::vector<int16_t> params) {
        MaxRecord = std::max(MaxRecord, int32_t(3 + params.size()));
        PutLe(Body, int32_t(3 + params.size()));
        PutLe16(Body, function);
        for (int16_t p : params)
            PutLe16(Body, uint16_t(p));
        return *this;
    }
    // The point count goes before the x, y pairs. Four points make 9 parameters and a record of 12
    // words; an empty list still writes its count of 0.
    TWmf& Poly(uint16_t function, const std::vector<std::pair<int16_t, int16_t>>& pts) {
        std::vector<int16_t> p{int16_t(pts.size())};
        for (const auto& [x, y] : pts) {
            p.push_back(x);
            p.push_back(y);
        }
        return Record(function, p);
    }
    // placeable: the box right and bottom at inch units per inch.
    QByteArray Bytes(bool placeable = true, int16_t right = 10000, int16_t bottom = 5000, uint16_t inch = 2540) const {
        QByteArray b;
        if (placeable) {
            PutLe(b, int32_t(ImpWmf::PlaceableKey));
            PutLe16(b, 0);
            for (int16_t v : {int16_t(0), int16_t(0), right, bottom})
                PutLe16(b, uint16_t(v));
            PutLe16(b, inch);
            PutLe(b, 0);
            // The checksum is the exclusive or of the ten little-endian words before it. Without
            // the casts to uint8_t a byte of 0x80 or more could be sign-extended and spoil the
            // high half of the word.
            uint16_t sum = 0;
            for (int i = 0; i < 20; i += 2)
                sum ^= uint16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8);
            PutLe16(b, sum);
        }
        // The end record, 3 words with function 0, goes on a copy, so Body stays open and Bytes
        // can be called again.
        QByteArray records = Body;
        PutLe(records, 3);
        PutLe16(records, 0);
        PutLe16(b, 1);
        PutLe16(b, 9);
        PutLe16(b, 0x0300);
        // The size in words covers this 18-byte header and the records with their end record, but
        // not the 22 bytes of the placeable header.
        PutLe(b, int32_t((18 + records.size()) / 2));
        PutLe16(b, 0);
        PutLe(b, MaxRecord);   // readers take the largest record by it
        PutLe16(b, 0);
        return b + records;
    }
    QByteArray Body;
    // Starts at 3, the size of the end record, so it also holds for a metafile without any other
    // record.
    int32_t MaxRecord = 3;
};

// Gives the paste an undo ring and an undo file of its own and puts back the global state around
// it. The ring is a member and so outlives TearDown, where Act is pointed away from it.
class ImpWmf_ : public TShapeFixture {
protected:
    void SetUp() override {
        TShapeFixture::SetUp();
        SavedHooks = LongWork::Hooks();
        SavedWorkMode = WorkMode;
        // 512000 and -256000 are multiples of 256, so their low byte is clear; the 77 fills that
        // byte, and the tests expect a centre without it.
        Kmd->View->Offset = TPoint{512000 + 77, -256000};   // flag bits must not leak into the objects
        UndoRing = std::make_unique<TAct>();
        UndoRing->FileLoaded = true;
        SavedAct = Act;
        Act = UndoRing.get();
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("undo"))));
        Undo::ClearUndo();
    }
    void TearDown() override {
        Undo::DeleteUndoFile();
        Undo::UndoEnabled = true;
        Act = SavedAct;
        // A hook may refer to a local of the test body, as the poll counter in EscapeKeepsWhatCame
        // does, and that local is gone by now.
        LongWork::Hooks() = SavedHooks;
        WorkMode = SavedWorkMode;
        ObjectIteration::DeselectAllObjects();
        TShapeFixture::TearDown();
    }
    LongWork::THooks SavedHooks;
    int32_t SavedWorkMode = 0;
    std::unique_ptr<TAct> UndoRing;
    TAct* SavedAct = nullptr;
};

// The first corner is not repeated at the end; the area made from the four points is expected to
// have four points too.
std::vector<std::pair<int16_t, int16_t>> Rectangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

}  // namespace

TEST_F(ImpWmf_, AnAnisotropicPictureIsScaledToItsSizeAndCentredOnTheView) {
    // The window is 1000 by 500 units and the box 10000 by 5000 at 2540 per inch, that is 0.01 mm
    // each. One window unit becomes 10 hundredths of a millimetre, and (500, 250) is the middle of
    // the picture.
    TWmf w;
    w.Record(ImpWmf::META_SETMAPMODE, {ImpWmf::MM_ANISOTROPIC})
        .Record(ImpWmf::META_SETWINDOWEXT, {500, 1000})
        .Poly(ImpWmf::META_POLYGON, Rectangle(0, 0, 1000, 500))
        .Poly(ImpWmf::META_POLYLINE, {{500, 250}, {600, 250}});
    const QByteArray bytes = w.Bytes();
    const ImpWmf::TInput in = ImpWmf::InputOf(bytes);
    EXPECT_EQ(in.MappingMode, ImpWmf::MM_ANISOTROPIC);
    EXPECT_EQ(in.PictureWidth, 10000);
    EXPECT_EQ(in.PictureHeight, 5000);
    const ImpWmf::TResult r = ImpWmf::PasteWmf(bytes, in);
    EXPECT_EQ(r.Objects, 2u);
    EXPECT_TRUE(r.Damage.isEmpty());
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(objs[0].Otp, otArea);
    EXPECT_EQ(objs[0].Sym, -1);
    EXPECT_EQ(objs[1].Otp, otLine);
    const int32_t vx = 512000, vy = -256000;
    // sx = 10, sy = -10 (0.01 mm per unit): the picture's corners 50 mm and 25 mm from the centre.
    ASSERT_EQ(objs[0].Points.size(), 4u);
    // (0, 0) lies 500 units left of the middle: 500 * 10 = 5000 hundredths of a millimetre, at 256
    // map units each. It ends up above the centre because the y axis turns over.
    EXPECT_EQ(objs[0].Points[0], (TPoint{vx - 5000 * 256, vy + 2500 * 256}));
    EXPECT_EQ(objs[0].Points[2], (TPoint{vx + 5000 * 256, vy - 2500 * 256}));
    EXPECT_EQ(objs[1].Points[0], (TPoint{vx, vy}));
    EXPECT_EQ(objs[1].Points[1], (TPoint{vx + 1000 * 256, vy}));
    EXPECT_EQ(SelectedObjectCount, 2u);
    EXPECT_EQ(WorkMode, wmSelectAndEditObjects);
    EXPECT_TRUE(BoxTexts().isEmpty());
    // One undo takes the whole drawing back.
    ASSERT_TRUE(Undo::CanUndo());
    ObjectIteration::DeselectAllObjects();
    Undo::MakeUndo();
    EXPECT_TRUE(Objects().empty());
}

TEST_F(ImpWmf_, ClippingExclusionSkipsUntilTheRestoreAndBitmapsWarn) {
    struct Case {
        const char* what;
        TWmf wmf;
        size_t objects;
        bool warning;
    };
    std::vector<Case> cases;
    {
        TWmf w;
        // The polygon falls under the exclusion and is dropped; the restore ends that, and the
        // polyline is drawn. That the one object is a line shows which of the two came through.
        w.Record(ImpWmf::META_EXCLUDECLIPRECT, {0, 0, 10, 10})
            .Poly(ImpWmf::META_POLYGON, Rectangle(0, 0, 100, 100))
            .Record(ImpWmf::META_RESTOREDC, {-1})
            .Poly(ImpWmf::META_POLYLINE, {{0, 0}, {50, 50}});
        cases.push_back({"exclusion before the background", w, 1, false});
    }
    {
        TWmf w;
        w.Record(ImpWmf::META_STRETCHDIB, std::vector<int16_t>(20, 0));
        cases.push_back({"bitmap only", w, 0, true});
    }
    {
        TWmf w;
        // The last parameter packs both characters into one word, A in the low byte.
        w.Record(ImpWmf::META_EXTTEXTOUT, {10, 10, 2, 0, 'A' | 'B' << 8}).Poly(ImpWmf::META_POLYLINE, {});
        cases.push_back({"text and an empty polyline make nothing", w, 0, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        // The cases share one map, so the objects of the case before are deleted first; otherwise
        // they would be counted again.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        const QByteArray b = c.wmf.Bytes();
        ImpWmf::PasteWmf(b, ImpWmf::InputOf(b));
        const auto objs = Objects();
        EXPECT_EQ(objs.size(), c.objects);
        if (c.objects == 1) {
            EXPECT_EQ(objs[0].Otp, otLine);
        }
        EXPECT_EQ(BoxTexts().contains("Cannot Import Bitmap! The pasted picture holds bitmap images, which cannot "
                                      "become map objects: they were left out. Nothing else in it could be imported."),
                  c.warning);
    }
}

TEST_F(ImpWmf_, AtMostAThousandStaySelected) {
    // 1000 is the last count that stays selected; at 1001 nothing is selected, not even the first
    // thousand. The map is not emptied between the rounds, so the count is read from the result
    // and not from Objects().
    for (int n : {1000, 1001}) {
        SCOPED_TRACE(n);
        ObjectIteration::DeselectAllObjects();
        // Cleared so that the mode set in the first round cannot be taken for one set in the
        // second, which must leave it at 0.
        WorkMode = 0;
        TWmf w;
        for (int i = 0; i < n; ++i)
            w.Poly(ImpWmf::META_POLYLINE, {{int16_t(i % 100), 0}, {int16_t(i % 100), 10}});
        // With neither a placeable header nor a META_SETMAPMODE record, the mapping mode is
        // reported as MM_TEXT.
        const QByteArray b = w.Bytes(false);
        const ImpWmf::TInput in = ImpWmf::InputOf(b);
        EXPECT_EQ(in.MappingMode, ImpWmf::MM_TEXT);
        EXPECT_EQ(ImpWmf::PasteWmf(b, in).Objects, uint32_t(n));
        EXPECT_EQ(SelectedObjectCount, n == 1000 ? 1000u : 0u);
        EXPECT_EQ(WorkMode, n == 1000 ? int32_t(wmSelectAndEditObjects) : 0);
    }
}

TEST_F(ImpWmf_, EscapeKeepsWhatCame) {
    int polls = 0;
    // The third poll raises UserAbort. The object placed around that poll is kept, so three of the
    // ten lines remain, and they are selected as after a full paste.
    LongWork::Hooks().TestAbort = [&polls] {
        if (++polls == 3)
            UserAbort = true;
    };
    TWmf w;
    for (int i = 0; i < 10; ++i)
        w.Poly(ImpWmf::META_POLYLINE, {{0, 0}, {10, 10}});
    const QByteArray b = w.Bytes();
    const ImpWmf::TResult r = ImpWmf::PasteWmf(b, ImpWmf::InputOf(b));
    EXPECT_TRUE(r.Aborted);
    EXPECT_EQ(Objects().size(), 3u);
    EXPECT_EQ(SelectedObjectCount, 3u);
}

TEST_F(ImpWmf_, DamagedRecordsEndTheWalkWithAReport) {
    struct Case {
        const char* what;
        QByteArray bytes;
        size_t objects;
    };
    TWmf good;
    good.Poly(ImpWmf::META_POLYLINE, {{0, 0}, {10, 10}});
    // Each tail follows one intact polyline, which must survive the damage behind it. The end
    // record is 6 bytes long and has to go, or the walk would stop before reaching the tail.
    auto withTail = [&](const QByteArray& tail) {
        QByteArray b = good.Bytes();
        b.chop(6);   // the end record
        return b + tail;
    };
    QByteArray sizeZero, pastEnd, hugeCount;
    // A size of 0 would not move the walk forward at all.
    PutLe(sizeZero, 0);
    PutLe16(sizeZero, ImpWmf::META_POLYLINE);
    // Claims 1000 words, 2000 bytes, where only 8 bytes are left.
    PutLe(pastEnd, 1000);
    PutLe16(pastEnd, ImpWmf::META_POLYLINE);
    PutLe16(pastEnd, 2);
    // The size of 5 words is true here; it is the count of 30000 points that the single word after
    // it cannot hold.
    PutLe(hugeCount, 5);
    PutLe16(hugeCount, ImpWmf::META_POLYGON);
    PutLe16(hugeCount, 30000);
    PutLe16(hugeCount, 1);
    const Case cases[] = {
        {"size 0", withTail(sizeZero), 1},
        {"past the end", withTail(pastEnd), 1},
        {"point count beyond the record", withTail(hugeCount), 1},
        {"header cut", good.Bytes().left(30), 0},
        {"no metafile", QByteArray(64, 'x'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        const ImpWmf::TResult r = ImpWmf::PasteWmf(c.bytes, ImpWmf::InputOf(c.bytes));
        EXPECT_FALSE(r.Damage.isEmpty());
        EXPECT_EQ(Objects().size(), c.objects);
        ASSERT_EQ(BoxTexts().size(), 1);
        EXPECT_TRUE(BoxTexts()[0].startsWith("ImpWmf.PasteWmf: damaged metafile record"));
    }
}

// libwmf draws the same polygons: both sets agree once scaled to their boxes.
TEST_F(ImpWmf_, LibwmfDrawsTheSamePolygons) {
    const QString wmf2svg = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
    if (wmf2svg.isEmpty())
        GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    TWmf w;
    // No two sides of this polygon are alike, so a mirrored or turned result could not match by
    // chance.
    w.Record(ImpWmf::META_SETMAPMODE, {ImpWmf::MM_ANISOTROPIC})
        .Record(ImpWmf::META_SETWINDOWEXT, {500, 1000})
        .Poly(ImpWmf::META_POLYGON, {{0, 0}, {1000, 0}, {700, 500}, {100, 300}});
    const QByteArray bytes = w.Bytes();
    ImpWmf::PasteWmf(bytes, ImpWmf::InputOf(bytes));
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 1u);
    const QString in = Folder.File("p.wmf"), out = Folder.File("p.svg");
    WriteBytes(in, bytes);
    // execute waits for the program to end, so the SVG file is complete when it is opened below.
    ASSERT_EQ(QProcess::execute(wmf2svg, {"-o", out, in}), 0);
    QFile svg(out);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll());
    const QRegularExpressionMatch m = QRegularExpression("<polygon[^>]*points=\"([^\"]*)\"").match(text);
    ASSERT_TRUE(m.hasMatch()) << text.left(400).toStdString();
    std::vector<std::pair<double, double>> theirs;
    for (const QString& pair : m.captured(1).split(' ', Qt::SkipEmptyParts)) {
        const QStringList xy = pair.split(',');
        if (xy.size() == 2)
            theirs.emplace_back(xy[0].toDouble(), xy[1].toDouble());
    }
    ASSERT_GE(theirs.size(), 4u);
    // The picture's y axis points down, the map's up.
    auto normalise = [](std::vector<std::pair<double, double>> v, double ySign) {
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (auto& [x, y] : v) {
            y *= ySign;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        for (auto& [x, y] : v)
            x = (x - x0) / (x1 - x0), y = (y - y0) / (y1 - y0);
        return v;
    };
    std::vector<std::pair<double, double>> ours;
    for (const TPoint& p : objs[0].Points)
        ours.emplace_back(p.x, p.y);
    const auto a = normalise(ours, -1), b = normalise(theirs, 1);
    // Runs over our points only, so a closing point that libwmf may repeat at the end is not
    // compared.
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].first, b[i].first, 0.01);
        EXPECT_NEAR(a[i].second, b[i].second, 0.01);
    }
}

TEST(ImpWmfScale, AHugePictureIsPlacedWithoutOverflowAndItsPointsRefused) {
    // A placeable header may claim any picture size: the origin is worked out
    // in floating point, and points that land off the map are refused.
    ImpWmf::TScale s;
    s.MappingMode = ImpWmf::MM_ANISOTROPIC;
    s.UnitsPerInch = 1;
    // In map units the width is 8658860 * 256 = 2216668160, more than an int32_t holds. The signs
    // of the origin below show that nothing wrapped: left of the centre and above it.
    s.PictureWidth = s.PictureHeight = 8658860;
    s.WindowX = s.WindowY = 10;
    s.Update(TPoint{0, 0});
    EXPECT_LT(s.OriginX, 0);
    EXPECT_GT(s.OriginY, 0);
    TPoint p{};
    // The window is 10 units wide, so 1000 lies a hundred picture widths out, far beyond any
    // 32-bit coordinate.
    EXPECT_FALSE(s.Map(1000, 1000, p));
}
