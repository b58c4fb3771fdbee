// Symbol records and objects as a damaged map file may hold them, drawn on the
// screen and through the object-making and counting devices: the drawers may
// draw anything or nothing, but must not crash, must keep their work bounded,
// must show a record they cannot trust as the invalid symbol, must report
// nothing but objects of unknown type, and must not touch memory outside the
// records and objects (the sanitizer build checks the last).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "RenderFixture.h"
#include "render/RenderDocument.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "support/SymbolRecordBuilder.h"

using namespace GraphSys;

namespace {

// Since 256 units make 0.01 mm, 1 mm is 25600 units. A zoom of 1.0 / DamagedInputU / 100 therefore
// draws 1 mm as one pixel.
constexpr int32_t DamagedInputU = 256;                 // map units per 0.01 mm
using ZelkTest::Mm;

// Takes a position in millimetres and the flags of each coordinate. The position is first cut down
// to the bits of CoordinateMask, so the bits outside it hold just the flags passed in. Without the
// mask, the fraction of a converted coordinate could set flags by accident.
TPoint DamagedInputAt(double xMm, double yMm, int32_t xFlags = 0, int32_t yFlags = 0) {
    return TPoint{(int32_t(xMm * Mm) & CoordinateMask) | xFlags, (int32_t(yMm * Mm) & CoordinateMask) | yFlags};
}

using TBytes = std::vector<uint8_t>;

// Views the start of the buffer as a record type. The size is not checked, so the buffer must hold
// at least sizeof(T) bytes, and the reference ends with the next resize of the vector.
template <class T> T& As(TBytes& b) { return *reinterpret_cast<T*>(b.data()); }

using ZelkTest::Hundredths;
using ZelkTest::TSymbolRecordBuilder;

// A record of the type with three colours, as the loader leaves it.
TSymbolRecordBuilder Head(uint8_t otp, int32_t symNum) {
    // The indices 1, 2 and 3 are the colours that the records below use. TDamagedMap::Draw defines
    // the same numbers, and colour 0 besides.
    TSymbolRecordBuilder b(otp, symNum);
    TBaseSym& s = b.As<TBaseSym>();
    s.nColors = 3;
    s.Colors[0] = 1;
    s.Colors[1] = 2;
    s.Colors[2] = 3;
    return b;
}

// One element of each of four types, with 3, 4, 1 and 1 points. At 16 bytes a head and 8 bytes a
// point, the step ElementHeads uses, they take 40, 48, 24 and 24 bytes, so the heads lie 0, 40, 88
// and 112 bytes behind the start of the elements.
void AddSomeElements(TSymbolRecordBuilder& b) {
    b.Add({seLine, 1, 20, 0, Hundredths({{-50, 0}, {50, 0}, {50, 40}})});
    b.Add({seArea, 2, 0, 0, Hundredths({{-30, -30}, {30, -30}, {0, 30}, {-30, -30}})});
    b.Add({seCircle, 3, 15, 80, Hundredths({{0, 0}})});
    b.Add({seDot, 1, 0, 30, Hundredths({{10, 10}})});
}

// Valid records of every type, made the way the symbol editors make them.
TBytes PointRecord() {
    TSymbolRecordBuilder b = Head(stPointSym, 1000);
    AddSomeElements(b);
    return b.Finish();
}

TBytes LineRecord() {
    TSymbolRecordBuilder b = Head(stLineSym, 2000);
    // Dashes, double line, framing and symbols are all switched on together, so that a single
    // damaged field meets the drawing code of the parts that depend on it.
    TLineSym& s = b.As<TLineSym>();
    s.LineColor = 1;
    s.LineWidth = 35;
    s.DistFromStart = 50;
    s.DistToEnd = 50;
    s.MainLength = 400;
    s.EndLength = 200;
    s.MainGap = 60;
    s.SecGap = 20;
    s.EndGap = 10;
    s.MinSym = 1;
    s.nPrimSym = 2;
    s.PrimSymDist = 100;
    s.DblMode = 2;
    s.DblFlags = 1;
    s.DblFillColor = 3;
    s.DblLeftColor = 2;
    s.DblRightColor = 1;
    s.DblWidth = 80;
    s.DblLeftWidth = 15;
    s.DblRightWidth = 10;
    s.DblLength = 150;
    s.DblGap = 40;
    s.FrColor = 3;
    s.FrWidth = 70;
    s.UseSymbolFlags = 15;
    // Each of the five symbol groups gets at least one element. ElementHeads does not know the
    // groups: it walks from LineEltStart through whatever follows, from head to head.
    b.Add(lgPrimary, {seLine, 1, 15, 0, Hundredths({{0, 0}, {0, 60}})});
    b.Add(lgPrimary, {seDot, 2, 0, 40, Hundredths({{0, 30}})});
    b.Add(lgSecondary, {seCircle, 3, 10, 50, Hundredths({{0, 0}})});
    b.Add(lgCorner, {seArea, 2, 0, 0, Hundredths({{-20, -20}, {20, -20}, {0, 20}})});
    b.Add(lgStart, {seDot, 1, 0, 60, Hundredths({{0, 0}})});
    b.Add(lgEnd, {seLine, 3, 20, 0, Hundredths({{-30, 0}, {30, 0}})});
    return b.Finish();
}

TBytes AreaRecord() {
    TSymbolRecordBuilder b = Head(stAreaSym, 3000);
    TAreaSym& s = b.As<TAreaSym>();
    // This is the number of the line record, so drawing an area also reads that record.
    // AddObjectsReading relies on it when the line record is the damaged one.
    s.BorderSym = 2000;
    s.BorderOn = 1;
    s.FillOn = 1;
    s.FillColor = 3;
    s.HatchMode = 2;
    s.HatchColor = 1;
    s.HatchLineWidth = 20;
    s.HatchDist = 120;
    s.HatchAngle1 = 450;
    s.HatchAngle2 = -450;
    s.StructMode = 2;
    s.StructDraw = 0;
    s.StructWidth = 300;
    s.StructHeight = 250;
    s.StructAngle = 150;
    s.StructIrregularVarX = 20;
    s.StructIrregularVarY = 20;
    s.StructIrregularMinDist = 50;
    AddSomeElements(b);
    return b.Finish();
}

// Serves both text kinds, which differ here just in type and symbol number. It adds no elements,
// so ElementHeads finds nothing in these records.
TBytes TextRecord(uint8_t otp, int32_t symNum) {
    TSymbolRecordBuilder b = Head(otp, symNum);
    TTextSym& s = b.As<TTextSym>();
    TextToShortString(s.FontName, 32, QStringLiteral("Arial"));
    s.FontColor = 1;
    s.FontSize = 120;
    s.Weight = 700;
    s.Italic = 1;
    s.CharSpace = 5;
    s.WordSpace = 100;
    s.Alignment = 1;
    s.LineSpace = 120;
    s.ParaSpace = 50;
    s.IndentFirst = 20;
    s.IndentOther = 10;
    // The count matches the three tabs filled in below. Damage to nTabs then makes the record
    // claim more tabs than were set, or a negative number of them.
    s.nTabs = 3;
    s.Tabs[0] = 500;
    s.Tabs[1] = 1000;
    s.Tabs[2] = 1500;
    s.LBOn = 1;
    s.LBColor = 2;
    s.LBWidth = 20;
    s.LBDist = 10;
    s.FrMode = 3;
    s.FrLineStyle = 1;
    s.PointSymOn = 1;
    // The number of the point record, which makes a text object read that record too.
    s.PointSymNumber = 1000;
    s.FrLeft = 20;
    s.FrBottom = 20;
    s.FrRight = 20;
    s.FrTop = 20;
    s.FrColor = 3;
    s.FrWidth = 25;
    s.FrOfX = 10;
    s.FrOfY = 10;
    return b.Finish();
}

TBytes LineTextRecord() {
    TSymbolRecordBuilder b = Head(stLineTextSym, 6000);
    TLTextSym& s = b.As<TLTextSym>();
    TextToShortString(s.FontName, 32, QStringLiteral("Times New Roman"));
    s.FontColor = 1;
    s.FontSize = 100;
    s.Weight = 400;
    s.CharSpace = 10;
    s.WordSpace = 100;
    s.Alignment = 2;
    s.FrMode = 2;
    s.FrColor = 3;
    s.FrWidth = 30;
    s.FrOfX = 5;
    s.FrOfY = 5;
    return b.Finish();
}

TBytes RectangleRecord() {
    TSymbolRecordBuilder b = Head(stRectSym, 7000);
    TRectSym& s = b.As<TRectSym>();
    s.LineColor = 1;
    s.LineWidth = 25;
    s.Radius = 200;
    s.GridFlags = 3;
    s.CellWidth = 500;
    s.CellHeight = 400;
    s.UnNumCells = 1;
    TextToShortString(s.UnNumText, 4, QStringLiteral("X"));
    return b.Finish();
}

// The values index SymbolOfKind and TRecords::Bytes, and the tests loop from 0 up to kKinds. A new
// kind goes before kKinds and needs an entry in SymbolOfKind, ValidRecord and ValidObject, whose
// last branches would otherwise treat it as a rectangle.
enum TKind { kPoint, kLine, kArea, kText, kMultiText, kLineText, kRectangle, kKinds };
// In the order of TKind. The numbers must agree with those ValidRecord gives to the records, and
// with BorderSym and PointSymNumber, which refer to 2000 and 1000.
const int32_t SymbolOfKind[kKinds] = {1000, 2000, 3000, 4000, 5000, 6000, 7000};

TBytes ValidRecord(int kind) {
    switch (kind) {
    case kPoint: return PointRecord();
    case kLine: return LineRecord();
    case kArea: return AreaRecord();
    case kText: return TextRecord(stTextSym, 4000);
    case kMultiText: return TextRecord(stMultiTextSym, 5000);
    case kLineText: return LineTextRecord();
    default: return RectangleRecord();
    }
}

// Valid objects of every type near the map origin, with the flags the editors set.
TZelkObject ValidObject(int kind) {
    // Positions lie between 5 and 45 mm to the right of the origin and as far below it. The first
    // screen drawing shows 48 by 48 mm from the origin, so the objects fall inside it.
    TZelkObject o;
    // Stores each point at the current count and then raises the count, which relies on a new
    // object starting with nItem at 0.
    auto add = [&o](std::initializer_list<TPoint> points) {
        for (const TPoint& p : points)
            o.Poly[o.nItem++] = p;
    };
    o.Sym = SymbolOfKind[kind];
    switch (kind) {
    case kPoint:
        o.Otp = otPoint;
        o.Ang = 300;
        add({DamagedInputAt(10, -10), TPoint{300, 600}, TPoint{1200, 1500}});   // two gaps of the circle
        break;
    case kLine:
        o.Otp = otLine;
        // Eight points that mix a curve, a dash point, a corner and gaps in the line and both side
        // lines, so the walks along a line meet each of these flags in one object.
        add({DamagedInputAt(5, -5), DamagedInputAt(20, -5, 0, DashFlag), DamagedInputAt(25, -10, Bez1Flag), DamagedInputAt(30, -20, Bez2Flag), DamagedInputAt(35, -15, 0, CornerFlag),
             DamagedInputAt(40, -30, VirtualGapFlag), DamagedInputAt(30, -40, LeftSidelineGapFlag, RightSidelineGapFlag), DamagedInputAt(10, -35)});
        break;
    case kArea:
        o.Otp = otArea;
        // The first six points are the outer ring, with a curve in it, and end where they began.
        // HoleFlag on the seventh starts a second ring of four points that closes on itself as
        // well.
        add({DamagedInputAt(5, -5), DamagedInputAt(40, -5), DamagedInputAt(40, -40, Bez1Flag), DamagedInputAt(30, -45, Bez2Flag), DamagedInputAt(5, -40), DamagedInputAt(5, -5),
             DamagedInputAt(15, -15, 0, HoleFlag), DamagedInputAt(25, -15), DamagedInputAt(25, -25), DamagedInputAt(15, -15)});
        break;
    case kText:
        o.Otp = otUnformattedText;
        o.Ang = 150;
        o.Text = QStringLiteral("Damaged\r\nmap\ttext");
        add({DamagedInputAt(10, -10), DamagedInputAt(10, -12), DamagedInputAt(30, -12), DamagedInputAt(30, -8), DamagedInputAt(10, -8)});
        break;
    case kMultiText:
        o.Otp = otFormattedText;
        o.Text = QStringLiteral("A formatted text that breaks into lines\tand tabs\r\nand paragraphs");
        add({DamagedInputAt(5, -30), DamagedInputAt(30, -30), DamagedInputAt(30, -5), DamagedInputAt(5, -5)});
        break;
    case kLineText:
        o.Otp = otLineText;
        o.Text = QStringLiteral("Along the line");
        add({DamagedInputAt(5, -20), DamagedInputAt(15, -10, Bez1Flag), DamagedInputAt(25, -30, Bez2Flag), DamagedInputAt(40, -20), DamagedInputAt(45, -25)});
        break;
    default:
        o.Otp = otRectangle;
        o.Ang = 200;
        add({DamagedInputAt(5, -35), DamagedInputAt(40, -35), DamagedInputAt(40, -5), DamagedInputAt(5, -5)});
        break;
    }
    return o;
}

// Edges of the 8, 16 and 32 bit ranges. After truncation to a 16 bit signed field, 65535 and
// INT32_MAX both become -1 and INT32_MIN becomes 0, so one table serves fields of every width.
const int64_t Values[] = {0, 1, -1, 7, 128, 255, 32767, -32768, 65535, DrawingAreaMax, INT32_MAX, INT32_MIN};

// One field of a record type, set from any value by truncation to its type.
struct TField {
    const char* Name;
    // The kind whose record Set writes to. It also tells AddObjectsReading which objects will read
    // the damaged field.
    int Kind;
    // A plain function pointer suffices because the lambdas made by FIELD capture nothing. The
    // record must be of the type the macro named, since the bytes are reinterpreted without a
    // check.
    void (*Set)(uint8_t* record, int64_t value);
};

// Builds the name by joining the tokens, such as "TLineSym.MainGap", and takes the field's own
// type by decltype. The entry thus stays right if the field changes its width.
#define FIELD(kind, Type, f)                                                                                      \
    TField {                                                                                                      \
        #Type "." #f, kind, [](uint8_t* r, int64_t v) {                                                           \
            reinterpret_cast<Type*>(r)->f = decltype(reinterpret_cast<Type*>(r)->f)(v);                           \
        }                                                                                                         \
    }

// Size is left out on purpose of this table's use: these damages do not resize the buffer, and a
// declared size larger than the buffer would no longer describe memory that exists.
// RecordSizesThatDoNotMatch changes Size and refits the buffer with it.
const TField Fields[] = {
    FIELD(kPoint, TPointSym, DataSize), FIELD(kPoint, TPointSym, Otp), FIELD(kPoint, TPointSym, nColors),
    FIELD(kLine, TLineSym, LineWidth), FIELD(kLine, TLineSym, LineStyle), FIELD(kLine, TLineSym, DistFromStart),
    FIELD(kLine, TLineSym, DistToEnd), FIELD(kLine, TLineSym, MainLength), FIELD(kLine, TLineSym, EndLength),
    FIELD(kLine, TLineSym, MainGap), FIELD(kLine, TLineSym, SecGap), FIELD(kLine, TLineSym, EndGap),
    FIELD(kLine, TLineSym, MinSym), FIELD(kLine, TLineSym, nPrimSym), FIELD(kLine, TLineSym, PrimSymDist),
    FIELD(kLine, TLineSym, DblMode), FIELD(kLine, TLineSym, DblFlags), FIELD(kLine, TLineSym, DblWidth),
    FIELD(kLine, TLineSym, DblLeftWidth), FIELD(kLine, TLineSym, DblRightWidth), FIELD(kLine, TLineSym, DblLength),
    FIELD(kLine, TLineSym, DblGap), FIELD(kLine, TLineSym, DecMode), FIELD(kLine, TLineSym, DecSymbolSize),
    FIELD(kLine, TLineSym, DecSymbolDistance), FIELD(kLine, TLineSym, DecSymbolWidth),
    FIELD(kLine, TLineSym, FrWidth), FIELD(kLine, TLineSym, FrStyle), FIELD(kLine, TLineSym, PrimDSize),
    FIELD(kLine, TLineSym, SecDSize), FIELD(kLine, TLineSym, CornerDSize), FIELD(kLine, TLineSym, StartDSize),
    FIELD(kLine, TLineSym, EndDSize), FIELD(kLine, TLineSym, UseSymbolFlags), FIELD(kLine, TLineSym, Otp),
    FIELD(kArea, TAreaSym, BorderSym), FIELD(kArea, TAreaSym, HatchMode), FIELD(kArea, TAreaSym, HatchLineWidth),
    FIELD(kArea, TAreaSym, HatchDist), FIELD(kArea, TAreaSym, HatchAngle1), FIELD(kArea, TAreaSym, HatchAngle2),
    FIELD(kArea, TAreaSym, StructMode), FIELD(kArea, TAreaSym, StructDraw), FIELD(kArea, TAreaSym, StructWidth),
    FIELD(kArea, TAreaSym, StructHeight), FIELD(kArea, TAreaSym, StructAngle),
    FIELD(kArea, TAreaSym, StructIrregularVarX), FIELD(kArea, TAreaSym, StructIrregularVarY),
    FIELD(kArea, TAreaSym, StructIrregularMinDist), FIELD(kArea, TAreaSym, DataSize), FIELD(kArea, TAreaSym, Otp),
    FIELD(kArea, TAreaSym, FillOn),
    FIELD(kText, TTextSym, FontSize), FIELD(kText, TTextSym, Weight), FIELD(kText, TTextSym, CharSpace),
    FIELD(kText, TTextSym, WordSpace), FIELD(kText, TTextSym, Alignment), FIELD(kText, TTextSym, LineSpace),
    FIELD(kText, TTextSym, ParaSpace), FIELD(kText, TTextSym, IndentFirst), FIELD(kText, TTextSym, IndentOther),
    FIELD(kText, TTextSym, nTabs), FIELD(kText, TTextSym, LBWidth), FIELD(kText, TTextSym, LBDist),
    FIELD(kText, TTextSym, FrMode), FIELD(kText, TTextSym, PointSymNumber), FIELD(kText, TTextSym, FrLeft),
    FIELD(kText, TTextSym, FrBottom), FIELD(kText, TTextSym, FrRight), FIELD(kText, TTextSym, FrTop),
    FIELD(kText, TTextSym, FrWidth), FIELD(kText, TTextSym, FrOfX), FIELD(kText, TTextSym, Otp),
    FIELD(kMultiText, TTextSym, FontSize), FIELD(kMultiText, TTextSym, Alignment),
    FIELD(kMultiText, TTextSym, LineSpace), FIELD(kMultiText, TTextSym, nTabs),
    FIELD(kMultiText, TTextSym, IndentFirst), FIELD(kMultiText, TTextSym, WordSpace),
    FIELD(kLineText, TLTextSym, FontSize), FIELD(kLineText, TLTextSym, Weight),
    FIELD(kLineText, TLTextSym, CharSpace), FIELD(kLineText, TLTextSym, WordSpace),
    FIELD(kLineText, TLTextSym, Alignment), FIELD(kLineText, TLTextSym, FrMode),
    FIELD(kLineText, TLTextSym, FrWidth), FIELD(kLineText, TLTextSym, FrOfY), FIELD(kLineText, TLTextSym, Otp),
    FIELD(kRectangle, TRectSym, LineWidth), FIELD(kRectangle, TRectSym, Radius),
    FIELD(kRectangle, TRectSym, GridFlags), FIELD(kRectangle, TRectSym, CellWidth),
    FIELD(kRectangle, TRectSym, CellHeight), FIELD(kRectangle, TRectSym, UnNumCells),
    FIELD(kRectangle, TRectSym, FontSize), FIELD(kRectangle, TRectSym, LineStyle), FIELD(kRectangle, TRectSym, Otp),
};

// The records of a map: one per kind, one of them possibly damaged. The
// buffer holds Size bytes as the file reader leaves it, but never less
// than the common head.
struct TRecords {
    // Indexed by TKind. Draw hands out raw pointers into these vectors, so they must not be
    // resized while a map is being drawn.
    TBytes Bytes[kKinds];
    TRecords() {
        for (int k = 0; k < kKinds; ++k)
            Bytes[k] = ValidRecord(k);
    }
    // Call this after changing Size, which it reads from the record itself. A Size of 0 or -1
    // leaves a buffer of sizeof(TBaseSym) bytes, and a huge one stops at 1 MiB. Bytes gained are
    // zero, and the damaged Size stays in the record.
    void FitBufferToSize(int kind) {
        const int32_t size = As<TBaseSym>(Bytes[kind]).Size;
        Bytes[kind].resize(size_t(std::clamp<int64_t>(size, sizeof(TBaseSym), 1 << 20)), 0);
    }
};

// Element heads of a record: where the random mutations like to hit.
std::vector<size_t> ElementHeads(const TBytes& b) {
    // Walks the elements as a reader of the record would: the 16 bit count at offset 10 of each
    // head gives the step to the next. Kinds without elements give an empty list. The type comes
    // from byte 8 of the record, so a record whose type was damaged is walked from another start
    // or not at all.
    std::vector<size_t> at;
    const uint8_t otp = b[8];
    const size_t start = otp == stPointSym ? PointEltStart : otp == stAreaSym ? AreaEltStart : otp == stLineSym ? LineEltStart : 0;
    if (start == 0)
        return at;
    size_t p = start;
    // The whole head must lie inside the buffer, though its points may run past the end. A step is
    // at least 16 bytes, so the walk ends for any contents.
    while (p + 16 <= b.size()) {
        at.push_back(p);
        int16_t n;
        std::memcpy(&n, &b[p + 10], 2);
        // A negative count gives no usable step, so this head is still listed and the walk stops
        // there.
        if (n < 0)
            break;
        p += 16 + 8 * size_t(n);
    }
    return at;
}

QString DamagedColourString(int n, int k) {
    // The first arg replaces both places of %1 and the second replaces both of %2. For 3 and 40
    // the fields are "Colour 3", "n3", "c0", "m40", "y0" and "k40".
    return QString("Colour %1\tn%1\tc0\tm%2\ty0\tk%2").arg(n).arg(k);
}

// Draws a map of the records and objects: on the screen through the whole
// renderer at two zooms (near the objects and the whole drawing area), then
// object by object through devices 8, 30 and 31 in the pass of every colour.
class TDamagedMap {
public:
    TRecords Records;
    std::vector<TZelkObject> Objects;
    // What the drawing did: the most paths, symbol elements and objects one
    // object gave in one colour's pass, the objects made in the
    // invalid-symbol colour, and the message boxes shown.
    int64_t MostPaths = 0, MostElements = 0, MostMade = 0;
    // A sum over all objects, colours and devices, whereas the fields above are maxima over single
    // passes.
    int64_t MadeInInvalidColour = 0;
    std::vector<ZelkTest::TShownBox> Boxes;

    // The objects whose drawing reads the record of one kind: its own, areas
    // through their border line, texts through their point symbol.
    void AddObjectsReading(int kind) {
        Objects.push_back(ValidObject(kind));
        if (kind == kLine)
            Objects.push_back(ValidObject(kArea));
        if (kind == kPoint)
            Objects.push_back(ValidObject(kText));
    }

    // Fills the counters and Boxes that ExpectSound reads, so it must run first. The counters are
    // not reset here, which is why each test case builds a map of its own.
    void Draw() {
        TMemoryRenderDocument d;
        d.Colors = {DamagedColourString(3, 40), DamagedColourString(2, 70), DamagedColourString(1, 100), DamagedColourString(0, 20)};
        for (int k = 0; k < kKinds; ++k) {
            TRenderSymbol s;
            s.SymNum = SymbolOfKind[k];
            // Read from the record, so a damaged type reaches the renderer in both places. The
            // colours below are fixed instead, which keeps the symbol listed under all three even
            // when the record's own colour count is damaged.
            s.Otp = Records.Bytes[k][8];
            s.nColors = 3;
            s.Colors = {1, 2, 3};
            s.Record = Records.Bytes[k].data();
            d.Symbols[s.SymNum] = s;
        }
        for (const TZelkObject& o : Objects)
            d.AddObject(o);
        // Boxes are cleared before the drawing, so that those collected belong to this map, and
        // again after they are copied, so that none are left for the next one.
        ZelkTest::ResetBoxes();
        DrawOnScreen(d, 1.0 / DamagedInputU / 100, 0, 0);
        // Fits the whole drawing area into 48 pixels. The first operand is converted to double
        // before the subtraction, so the difference cannot overflow 32 bits. The view starts at
        // the smallest x and the largest y, because ZoomY is negative and rows run downwards.
        const double whole = 48.0 / (double(DrawingAreaMax) - DrawingAreaMin);
        DrawOnScreen(d, whole, DrawingAreaMin, DrawingAreaMax);
        for (int32_t device : {odLayoutObjects, odCountPaths, odCountSymbolElements})
            DrawOnDevice(d, device);
        Boxes = ZelkTest::ShownBoxes();
        ZelkTest::ResetBoxes();
    }

private:
    static void DrawOnScreen(TMemoryRenderDocument& d, double zoom, int32_t left, int32_t top) {
        // Makes the renderer see a screen of 48 by 48 pixels, which keeps each of the many
        // drawings small.
        ScreenAreaHook = [] { return TScreenArea{QSize(48, 48), QSize(48, 48)}; };
        AntiAlias = false;
        ZoomX = zoom;
        ZoomY = -zoom;
        OffsetX = left;
        OffsetY = top;
        OutputDevice = odScreen;
        OutputDC = nullptr;
        CurrentRenderDocument = &d;
        Redraw::DrawMap(QRect(0, 0, 48, 48), false, false, 1, nullptr, nullptr, false, -1);
        // The document is a local of Draw, so the global pointer to it must not outlive this call.
        // The hook goes as well, or later drawings would still get the small screen.
        CurrentRenderDocument = nullptr;
        ScreenAreaHook = nullptr;
        AntiAlias = true;
        // The rasters go with the small screen; the next test starts without them.
        for (TRasterBuffer& b : RasterBuffers)
            b = TRasterBuffer();
    }

    // Sets by hand the globals that Redraw::DrawObject works from and calls it for one object and
    // one colour at a time. That way the counts can be told apart by object and pass, which
    // drawing the whole map would not allow.
    void DrawOnDevice(TMemoryRenderDocument& d, int32_t device) {
        ZoomX = 1.0 / DamagedInputU / 100;
        ZoomY = -ZoomX;
        OffsetX = OffsetY = 0;
        OutputDevice = device;
        OutputDC = nullptr;
        ViewRect = LRect{DrawingAreaMin, DrawingAreaMin, DrawingAreaMax, DrawingAreaMax};
        int64_t made = 0;
        // The hook counts the objects the drawer makes and those of them in the invalid-symbol
        // colour. It holds a reference to the local made, so it has to be removed before this
        // method returns.
        AppendObjectHook = [this, &made](TZelkObject& o) {
            ++made;
            MadeInInvalidColour += o.Col == CmykAsInt(InvalidSymbolColor);
            return true;
        };
        // Object numbers start at 1, so the loop includes ObjectCount itself.
        for (uint32_t l = 1; l <= d.ObjectCount(); ++l)
            for (int32_t colour = 0; colour <= 3; ++colour) {
                // The object is fetched again for every colour, so a change the drawing makes to
                // CurObject does not carry over into the next pass.
                if (!d.GetObject(l, CurObject))
                    continue;
                // A damaged symbol number may belong to no symbol of the document. Such an object
                // is passed over here, though the screen drawings above still had it.
                CurSymbol = d.GetSymInfo(CurObject.Sym);
                if (!CurSymbol)
                    continue;
                CurColor = TCmyk{0, 0, 0, 255};
                ActColor = colour;
                // The limits hold for one object in one colour, so the three counters start from
                // zero in each pass. Without this they would add up over the map and exceed the
                // limits with sound drawers.
                made = 0;
                DrawPathCount = 0;
                SymbolElementCount = 0;
                Redraw::DrawObject(d, 0);
                MostMade = std::max(MostMade, made);
                MostPaths = std::max<int64_t>(MostPaths, DrawPathCount);
                MostElements = std::max<int64_t>(MostElements, SymbolElementCount);
            }
        AppendObjectHook = nullptr;
        OutputDevice = odScreen;
        // The symbol belongs to the document, which is gone once Draw returns.
        CurSymbol = nullptr;
    }
};

// What the drawers owe a damaged map: bounded work and the damage reported
// only where the renderer meets an object it cannot draw.
// - a line's walks lay out at most 100,000 dashes each (main line, two side
//   lines and a dashed fill);
// - a line's symbols go through at most 1,000,000 element units a pass, and
//   an element takes two at least;
// - a grid has at most 10,000 lines a side and 100,000 numbered cells.
constexpr int64_t MostPathsPerPass = 400000;
// The 1,000,000 units a pass, at two units for the smallest element, give 500,000 elements.
constexpr int64_t MostElementsPerPass = 500000;
// A grid of 10,000 lines on each of two sides with 100,000 numbered cells comes to 120,000 objects
// at one object each, and the 400,000 dashes of a line also stay below this limit.
constexpr int64_t MostObjectsPerPass = 1000000;

// ExpectSound demands a message box exactly when an object's type is missing from this list, so
// the list has to follow the types the renderer can draw.
bool KnownObjectType(uint8_t otp) {
    for (uint8_t t : {otPoint, otCircle, otDot, otLine, otArea, otUnformattedText, otFormattedText, otLineText, otRectangle})
        if (otp == t)
            return true;
    return false;
}

void ExpectSound(const TDamagedMap& map) {
    EXPECT_LE(map.MostPaths, MostPathsPerPass);
    EXPECT_LE(map.MostElements, MostElementsPerPass);
    EXPECT_LE(map.MostMade, MostObjectsPerPass);
    // One object of unknown type is enough to require a box, and without one no box may appear.
    // The check works both ways: a drawer that silently drops an unknown type fails it just as one
    // that reports a damaged record does.
    bool unknownType = false;
    for (const TZelkObject& o : map.Objects)
        unknownType = unknownType || !KnownObjectType(o.Otp);
    // Anything else the renderer caught would be a box of its own.
    for (const ZelkTest::TShownBox& b : map.Boxes)
        EXPECT_TRUE(b.Request.Text.contains(QLatin1String("Redraw.DrawObject: unexpected object type"))) << b.Request.Text.toStdString();
    EXPECT_EQ(!map.Boxes.empty(), unknownType);
}

// Object damages: each changes one thing of an object of any kind.
struct TObjectDamage {
    // Shown in the trace of a failure. TinyDashesAlongTheWholeDrawingArea also finds its entry by
    // the name "corners of the area", so that text must stay the same in both places.
    const char* Name;
    // Gets a valid object and changes it in place. What v means is up to the entry, which has to
    // accept any 32 bit value, negative ones included.
    std::function<void(TZelkObject& o, int64_t v)> Apply;
};

// Leaves the count alone and collapses the object into one place, so all its segments have length
// zero. Flags in p go to every point.
void SetAllPoints(TZelkObject& o, TPoint p) {
    for (uint32_t i = 0; i < o.nItem; ++i)
        o.Poly[i] = p;
}

// The random test picks entries by index, so adding or moving one changes what its seed produces.
// For "Sym", a multiple of 8 is used as the symbol number itself, and other values pick the symbol
// of some kind: 1 and -1 both give 2000.
const TObjectDamage ObjectDamages[] = {
    {"nItem", [](TZelkObject& o, int64_t v) {
         // Limits the count to 0 through 6: -1 gives an empty object and INT32_MAX gives 6 points.
         // Points that a shorter object lacks are copies of its first one, so the count never
         // covers points that were not set.
         const uint32_t n = uint32_t(std::clamp<int64_t>(v, 0, 6));
         for (uint32_t i = o.nItem; i < n; ++i)
             o.Poly[i] = o.Poly[0];
         o.nItem = n;
     }},
    {"many points", [](TZelkObject& o, int64_t v) {
         // Scatters 500 points over 400 by 400 mm in steps of 0.1 mm. The unsigned products may
         // wrap without harm before the remainder is taken. With v = 0, point 1 gets 7919 % 4000 =
         // 3919 and 104729 % 4000 = 729, which is 391.9 mm right and 72.9 mm down.
         const uint32_t n = 500;
         for (uint32_t i = 0; i < n; ++i)
             o.Poly[i] = TPoint{int32_t((i * 7919u + uint32_t(v)) % 4000u) * 10 * DamagedInputU,
                                int32_t((i * 104729u) % 4000u) * -10 * DamagedInputU};
         o.nItem = n;
     }},
    {"Ang", [](TZelkObject& o, int64_t v) { o.Ang = int16_t(v); }},
    {"LineWidth", [](TZelkObject& o, int64_t v) { o.LineWidth = int16_t(v); }},
    {"DiamFlags", [](TZelkObject& o, int64_t v) { o.DiamFlags = int16_t(v); }},
    {"Sym", [](TZelkObject& o, int64_t v) { o.Sym = v % 8 == 0 ? int32_t(v) : SymbolOfKind[std::abs(v) % kKinds]; }},
    {"graphic", [](TZelkObject& o, int64_t v) {
         // Uses one of four symbol numbers, from symGraphicObject down to three below it, and
         // takes colour, width and flags from v, since such an object carries its own look.
         o.Sym = symGraphicObject - int32_t(std::abs(v) % 4);
         o.Col = int32_t(v);
         o.LineWidth = int16_t(v);
         o.DiamFlags = int16_t(v >> 3);
     }},
    {"all points at", [](TZelkObject& o, int64_t v) { SetAllPoints(o, TPoint{int32_t(v), int32_t(-v)}); }},
    {"first point at", [](TZelkObject& o, int64_t v) { o.Poly[0] = TPoint{int32_t(v), int32_t(v)}; }},
    {"corners of the area", [](TZelkObject& o, int64_t v) {
         // Builds a closed ring through the corners of the drawing area. With v = 0 it runs from
         // (min, min) to (0, min), (0, 0), (max, max), (min, max) and back to the start, which
         // gives lines about as long as the area allows.
         const int32_t a = int32_t(v) & CoordinateMask;
         const TPoint c[] = {{DrawingAreaMin, DrawingAreaMin}, {a, DrawingAreaMin}, {a, a}, {DrawingAreaMax, DrawingAreaMax},
                             {DrawingAreaMin, DrawingAreaMax}, {DrawingAreaMin, DrawingAreaMin}};
         o.nItem = 6;
         for (int i = 0; i < 6; ++i)
             o.Poly[size_t(i)] = c[i];
     }},
    {"flags", [](TZelkObject& o, int64_t v) {
         // Replaces the low flag bits and keeps the position. The shifts by i % 4 and i % 3 give
         // neighbouring points different flags: v = 1 sets a bit just where the shift is 0, while
         // v = -1 sets all eight bits everywhere and v = 0 clears them.
         for (uint32_t i = 0; i < o.nItem; ++i) {
             o.Poly[i].x = (o.Poly[i].x & CoordinateMask) | int32_t((v >> (i % 4)) & 0xFF);
             o.Poly[i].y = (o.Poly[i].y & CoordinateMask) | int32_t((v >> (i % 3)) & 0xFF);
         }
     }},
    {"holes", [](TZelkObject& o, int64_t v) {
         // Bit i % 16 of v decides whether point i starts a hole. With -1 every point does, the
         // first one included, so each ring has a single point.
         for (uint32_t i = 0; i < o.nItem; ++i)
             if ((v >> (i % 16)) & 1)
                 o.Poly[i].y |= HoleFlag;
     }},
    {"text", [](TZelkObject& o, int64_t v) {
         // Texts that strain layout: empty, with unpaired surrogates, with zero characters inside,
         // made of tabs and line breaks alone, or thousands of characters long. The index is |v| %
         // 10, so 0 gives the empty text and INT32_MAX the 5000 spaces.
         static const QString odd[] = {QString(), QString(QChar(0xD800)), QString(QChar(0xDC00)) + QChar(0xD800),
                                       QStringLiteral("\t\t\t\r\n\r\n"), QString(QChar(0)) + "x" + QChar(0),
                                       QString::fromUtf8("\xE2\x80\xAE\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80 a\xCC\x81\xCC\x81"),
                                       QString(40000, QChar('W')), QString(5000, QChar(' ')),
                                       QStringLiteral("\r\n").repeated(3000), QString(3000, QChar(0xFFFF))};
         o.Text = odd[std::abs(v) % std::size(odd)];
     }},
    {"Otp", [](TZelkObject& o, int64_t v) {
         // The object keeps its symbol and points, so type and symbol usually disagree afterwards.
         // The entries 0 and 200 are there for types the renderer does not know.
         static const uint8_t types[] = {0, otPoint, otLine, otArea, otUnformattedText, otFormattedText, otLineText,
                                         otRectangle, otCircle, otDot, 200};
         o.Otp = types[std::abs(v) % std::size(types)];
     }},
};

}   // namespace

// Each field of each record type, damaged to each value of a table, drawn with
// an object of every kind.
TEST(DamagedInput, EveryRecordFieldDamagedAlone) {
    for (const TField& f : Fields)
        for (int64_t v : Values) {
            SCOPED_TRACE(testing::Message() << f.Name << " = " << v);
            // A new map for each value, so that one field is the only damage and the counters
            // start at zero.
            TDamagedMap map;
            f.Set(map.Records.Bytes[f.Kind].data(), v);
            map.AddObjectsReading(f.Kind);
            map.Draw();
            ExpectSound(map);
        }
}

// Record sizes that do not match what the record declares.
TEST(DamagedInput, RecordSizesThatDoNotMatch) {
    for (int kind = 0; kind < kKinds; ++kind) {
        // Both sizes come from a valid record: fixed is the part before any elements, valid the
        // whole record.
        const int64_t fixed = FixedSymbolSize(ValidRecord(kind)[8]);
        const int64_t valid = int64_t(ValidRecord(kind).size());
        // Covers no size at all, just the common head, a fixed part one byte short, no elements,
        // and ends slightly before or far behind the true one. If fixed equals valid for some
        // kind, that entry is an undamaged record, which the colour check below allows for.
        for (int64_t size : {int64_t(0), int64_t(-1), int64_t(sizeof(TBaseSym)), fixed - 1, fixed, fixed + 8,
                             valid - 8, valid - 1, valid + 8, valid + 8000}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " size " << size);
            TDamagedMap map;
            // Size is set before the buffer is fitted to it, because FitBufferToSize takes the new
            // length from the record.
            As<TBaseSym>(map.Records.Bytes[kind]).Size = int32_t(size);
            map.Records.FitBufferToSize(kind);
            map.AddObjectsReading(kind);
            map.Draw();
            ExpectSound(map);
            // Symbols of fixed size the text drawers check draw no object of
            // their own colour; the others show the invalid-symbol colour.
            if (kind != kText && kind != kMultiText && kind != kLineText) {
                // Any mismatch counts, even bytes too many at the end, and a matching size must
                // not give the invalid-symbol colour.
                EXPECT_EQ(map.MadeInInvalidColour > 0, size != valid);
            }
        }
    }
}

// Element blocks whose counts run past the record or are negative.
TEST(DamagedInput, ElementBlocksRunningPastTheRecord) {
    for (int kind : {kPoint, kLine, kArea})
        for (int64_t v : Values) {
            const std::vector<size_t> heads = ElementHeads(ValidRecord(kind));
            for (size_t h = 0; h < heads.size(); ++h) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " element " << h << " = " << v);
                TDamagedMap one;
                TBytes& r = one.Records.Bytes[kind];
                // Puts the same value into four 16 bit fields of one head, of which offset 10 is
                // the point count. A count of 32767 claims 262,136 bytes of points, far more than
                // the record has, and 65535 becomes -1. Size and buffer stay as they were.
                for (size_t field : {size_t(0), size_t(6), size_t(8), size_t(10)}) {
                    const int16_t x = int16_t(v);
                    std::memcpy(&r[heads[h] + field], &x, 2);
                }
                one.AddObjectsReading(kind);
                one.Draw();
                ExpectSound(one);
            }
        }
}

// Objects of every kind with one thing damaged, drawn with valid records.
TEST(DamagedInput, EveryObjectDamageAlone) {
    for (const TObjectDamage& damage : ObjectDamages)
        for (int kind = 0; kind < kKinds; ++kind)
            for (int64_t v : {int64_t(0), int64_t(1), int64_t(-1), int64_t(DrawingAreaMin), int64_t(INT32_MAX),
                              int64_t(INT32_MIN)}) {
                SCOPED_TRACE(testing::Message() << damage.Name << " of kind " << kind << " = " << v);
                TDamagedMap map;
                TZelkObject o = ValidObject(kind);
                damage.Apply(o, v);
                // The damaged object is the only one in the map, so a message box can come from
                // nothing else.
                map.Objects.push_back(o);
                map.Draw();
                ExpectSound(map);
            }
}

// Seeded random mutations of records and objects together.
TEST(DamagedInput, SeededRandomMutations) {
    // The fixed seed repeats the same mutations in every run with one standard library. Another
    // library may map the numbers to ranges differently and so draw other maps.
    std::mt19937 rng(20261215);
    // Gives a number from 0 to n - 1, so n must be at least 1.
    auto pick = [&rng](int64_t n) { return int64_t(std::uniform_int_distribution<int64_t>(0, n - 1)(rng)); };
    auto value = [&]() -> int64_t {
        // One time in three any 32 bit pattern, otherwise an entry of Values, since edge values
        // reach more special cases than random ones.
        return pick(3) == 0 ? int64_t(int32_t(rng())) : Values[size_t(pick(int64_t(std::size(Values))))];
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        TDamagedMap map;
        bool damaged[kKinds] = {};
        // Between one and four mutations a round, which may fall on the same record.
        for (int m = 0, n = 1 + int(pick(4)); m < n; ++m) {
            switch (pick(3)) {
            case 0: {
                const TField& f = Fields[size_t(pick(int64_t(std::size(Fields))))];
                f.Set(map.Records.Bytes[f.Kind].data(), value());
                damaged[f.Kind] = true;
                break;
            }
            case 1: {
                // Any byte behind the head, element areas most often.
                const int kind = int(pick(kKinds));
                damaged[kind] = true;
                TBytes& b = map.Records.Bytes[size_t(kind)];
                // The heads are found in the record as it is now, with the damage of earlier
                // mutations in it, so they may differ from those of a valid record.
                const std::vector<size_t> heads = ElementHeads(b);
                // When there are elements, half of the hits go to one of the 16 bytes of a head.
                // The others fall anywhere behind the common head, which leaves Size intact and
                // the buffer in step with it.
                const size_t at = !heads.empty() && pick(2) ? heads[size_t(pick(int64_t(heads.size())))] + size_t(pick(16))
                                                            : sizeof(TBaseSym) + size_t(pick(int64_t(b.size() - sizeof(TBaseSym))));
                b[std::min(at, b.size() - 1)] = uint8_t(rng());
                break;
            }
            default: {
                TZelkObject o = ValidObject(int(pick(kKinds)));
                ObjectDamages[size_t(pick(int64_t(std::size(ObjectDamages))))].Apply(o, value());
                map.Objects.push_back(o);
            }
            }
        }
        // Objects that read a damaged record are added after all mutations and once per kind,
        // however often its record was hit.
        for (int kind = 0; kind < kKinds; ++kind)
            if (damaged[kind])
                map.AddObjectsReading(kind);
        map.Draw();
        ExpectSound(map);
    }
}

// Dashes of 0.01 mm along a line round the whole drawing area: millions of
// them unless the walk stops laying them out.
TEST(DamagedInput, TinyDashesAlongTheWholeDrawingArea) {
    TDamagedMap map;
    TLineSym& s = As<TLineSym>(map.Records.Bytes[kLine]);
    s.MainLength = 1;
    s.EndLength = 1;
    s.MainGap = 1;
    TZelkObject o = ValidObject(kLine);
    // The result is used without comparing it to the end of the table, so the entry of this name
    // has to exist.
    const TObjectDamage& corners = *std::find_if(std::begin(ObjectDamages), std::end(ObjectDamages),
                                                 [](const TObjectDamage& d) { return std::strcmp(d.Name, "corners of the area") == 0; });
    // Replaces the points of the valid line, flags included, with the ring for v = 0.
    corners.Apply(o, 0);
    map.Objects.push_back(o);
    map.Draw();
    ExpectSound(map);
    // The upper limits alone would also hold for a line that was not drawn at all. This asks for
    // proof that dashes were laid out before the walk stopped.
    EXPECT_GT(map.MostPaths, 1000);
}
