// ExpDxf.cpp — the DXF writer: header, tables, the entities object by object
// and, in spline form, the fixed sections around them.
#include "exchange/ExpDxf.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <QSet>
#include <unordered_map>
#include <utility>
#include <vector>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "exchange/ExpDxfResources.h"
#include "exchange/ExpGlobal.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/AsciiNumbers.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/TrimControlChars.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"
#include "render/GraphSys.h"
#include "render/GraphSysVector.h"
#include "render/KmdRenderDocument.h"
#include "render/LineTextObjects.h"
#include "render/PointObjects.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/RenderWorkers.h"
#include "render/TextObjects.h"
#include "symbols/Config.h"
#include "symbols/CrtFile.h"
#include "symbols/SymbolSys.h"

namespace ExpDxf {

int32_t HandleCounter = 39;
double UnitFactor = 0.01;
int32_t Decimals = 3;
bool RealWorldMode = false;
const TScaleAndCooSystem* CooSystem = nullptr;
thread_local QString LayerName = QStringLiteral("0");
// The colour number of the entity being written when it has one of its own
// (graphic objects); 0 for the layer's colour.
thread_local int32_t EntityAci = 0;
// Set while a part of the entities is drawn on a thread of its own: the
// places of its handles in its lines, filled in order when it is taken.
thread_local std::vector<size_t>* HandleMarks = nullptr;

namespace {

struct TRgb {
    uint8_t R, G, B;
};

// The DXF colour indices 1..255 (index 0 unused).
std::array<TRgb, 256> BuildAciTable() {
    std::array<TRgb, 256> t{};
    auto set = [&t](int i, double r, double g, double b) {
        t[size_t(i)] = TRgb{uint8_t(std::floor(r * 255)), uint8_t(std::floor(g * 255)), uint8_t(std::floor(b * 255))};
    };
    set(1, 1, 0, 0);
    set(2, 1, 1, 0);
    set(3, 0, 1, 0);
    set(4, 0, 1, 1);
    set(5, 0, 0, 1);
    set(6, 1, 0, 1);
    for (int i = 7; i <= 9; ++i)
        set(i, 0, 0, 0);
    const double levels[5] = {1, 0.65, 0.5, 0.3, 0.15};
    for (int i = 10; i <= 249; ++i) {
        const int h = (i - 10) / 10, k = i % 10;
        // Fully saturated colour of hue h x 15 degrees.
        const double hue = h * 15.0;
        auto channel = [hue](double n) {
            const double kk = std::fmod(n + hue / 60.0, 6.0);
            return 1 - std::max(0.0, std::min({kk, 4 - kk, 1.0}));
        };
        double c[3] = {channel(5), channel(3), channel(1)};
        const double v = levels[k / 2];
        for (double& x : c) {
            x *= v;
            if (k % 2 == 1)
                x += (v - x) / 2;
        }
        set(i, c[0], c[1], c[2]);
    }
    const double greys[6] = {0.33, 0.464, 0.598, 0.732, 0.866, 1.0};
    for (int i = 0; i < 6; ++i)
        set(250 + i, greys[i], greys[i], greys[i]);
    return t;
}

const std::array<TRgb, 256>& AciTable() {
    static const std::array<TRgb, 256> table = BuildAciTable();
    return table;
}

// The lines of a part of the entities gather here and go to the drawing
// layer's output in large pieces: an append a line cost more than the
// line's numbers. Every piece ends with a line end. Outside a part (and
// around what the drawing layer writes itself) each piece goes at once.
struct TLines {
    std::string Room;   // its size is the room; Used of it is filled
    size_t Used = 0;
    bool Gathering = false;
};
thread_local TLines Lines;
constexpr size_t LinesRoom = size_t(64) << 10;

// What was gathered, to the drawing layer's output (which ends it with the
// line end it gets back).
void HandLines() {
    TLines& l = Lines;
    if (l.Used == 0)
        return;
    GraphSys::BeginGraphLine().append(l.Room.data(), l.Used - 2);
    l.Used = 0;
    GraphSys::EndGraphLine();
}

// Room for n more bytes, at the end of what was gathered.
char* Room(size_t n) {
    TLines& l = Lines;
    if (l.Used + n > l.Room.size()) {
        HandLines();
        if (n > l.Room.size())
            l.Room.resize(std::max(n, LinesRoom));
    }
    return l.Room.data() + l.Used;
}

// The lines written into the room up to end are complete.
void Done(char* end) {
    TLines& l = Lines;
    l.Used = size_t(end - l.Room.data());
    if (!l.Gathering)
        HandLines();
}

// Gathers the lines of the parts of the entities on this thread until it ends.
struct TGathering {
    TGathering() { Lines.Gathering = true; }
    ~TGathering() {
        // A part that failed is dropped whole; its gathered lines with it.
        Lines.Gathering = false;
        Lines.Used = 0;
    }
    // Hands what was gathered on; before anything else writes output.
    static void Hand() { HandLines(); }
};
// While the drawing layer writes lines of its own (texts and their symbols).
struct TNotGathering {
    const bool Was = Lines.Gathering;
    TNotGathering() {
        HandLines();
        Lines.Gathering = false;
    }
    ~TNotGathering() { Lines.Gathering = Was; }
};

char* Put(char* p, const char* s, size_t n) {
    std::memcpy(p, s, n);
    return p + n;
}
template <size_t N>
char* Put(char* p, const char (&s)[N]) {
    std::memcpy(p, s, N - 1);
    return p + N - 1;
}
char* LineEnd(char* p) {
    p[0] = '\r';
    p[1] = '\n';
    return p + 2;
}

// A line of bytes.
void Ln(const char* s, size_t n) {
    char* p = Room(n + 2);
    Done(LineEnd(Put(p, s, n)));
}
void Ln(const char* s) { Ln(s, std::strlen(s)); }
// A line of text in the file's code page.
void Ln(const QString& s) {
    const QByteArray bytes = AnsiCodePage::FromUnicode(s);
    Ln(bytes.constData(), size_t(bytes.size()));
}
// Both are literals (most lines of the file are such pairs).
template <size_t N, size_t M>
void Pair(const char (&code)[N], const char (&value)[M]) {
    char* p = Room(N + M + 2);
    Done(LineEnd(Put(LineEnd(Put(p, code)), value)));
}
void Pair(const char* code, const QString& value) {
    Ln(code);
    Ln(value);
}
// A group code, its line end and a number of so many decimals, as
// FloatToPointStr writes it.
void FixedPair(const char* code, double v, int decimals) {
    const size_t n = std::strlen(code);
    char* p = LineEnd(Put(Room(n + 2 + 32 + 2), code, n));
    if (char* end = AsciiNumbers::TryPointFixed(p, v, decimals)) {
        Done(LineEnd(end));
        return;
    }
    const QByteArray general = FloatToPointStr(v, decimals).toLatin1();
    p = Room(n + 2 + size_t(general.size()) + 2);
    Done(LineEnd(Put(LineEnd(Put(p, code, n)), general.constData(), size_t(general.size()))));
}
void NumberPair(const char* code, double v) { FixedPair(code, v, Decimals); }
// A group code and a whole number after a padding.
void IntPair(const char* code, int64_t v, const char* pad = "") {
    const size_t n = std::strlen(code), m = std::strlen(pad);
    char* p = Put(LineEnd(Put(Room(n + m + 24 + 4), code, n)), pad, m);
    Done(LineEnd(std::to_chars(p, p + 24, v).ptr));
}

QString Number(double v) { return FloatToPointStr(v, Decimals); }

TFPoint RealWorldPoint(int32_t x, int32_t y) {
    const TPoint p{x & CoordinateMask, y & CoordinateMask};
    return CooSystem ? Zelk2RealWorld(*CooSystem, p) : Zelk2RealWorld(p);
}

double PaperRatio() { return GraphSys::OutputScale > 0 ? GraphSys::MapScale / GraphSys::OutputScale : 1; }

// Paper millimetres at the export scale; the division drops the flag bits.
double PaperMm(int32_t v, double ratio) { return (v / 256) / 100.0 * ratio; }
double PaperMm(int32_t v) { return PaperMm(v, PaperRatio()); }

// How the coordinates of the entities being written are formed.
struct TCoordinateForm {
    double Ratio = PaperRatio();
    // Paper millimetres at the map's own scale with three decimals are the
    // hundredths of a millimetre, written as whole numbers: the same text
    // as the general format, without the floating-point work.
    bool Whole = !RealWorldMode && Ratio == 1.0 && Decimals == 3;
};

// v / 256 hundredths as millimetres with three decimals, as FloatToPointStr
// writes them: (v / 256) / 100.0 is within 2^-53 of the decimal, far from
// any rounding step at three decimals.
char* PutWholeMm(char* p, int32_t v) {
    // The digits two at a time: the coordinates are most of what the file holds.
    static constexpr char Pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    const int32_t k = v / 256;
    uint32_t a = uint32_t(k);
    if (k < 0) {
        *p++ = '-';
        a = 0u - a;
    }
    // At most 2^23 hundredths: five digits before the point.
    uint32_t whole = a / 100;
    const uint32_t rest = a % 100;
    const int digits = whole < 10 ? 1 : whole < 100 ? 2 : whole < 1000 ? 3 : whole < 10000 ? 4 : 5;
    char* q = p + digits;
    while (whole >= 10) {
        q -= 2;
        std::memcpy(q, Pairs + 2 * (whole % 100), 2);
        whole /= 100;
    }
    if (q != p)
        p[0] = char('0' + whole);
    p += digits;
    p[0] = '.';
    std::memcpy(p + 1, Pairs + 2 * rest, 2);
    p[3] = '0';
    return p + 4;
}

// A point in the file's units: real-world metres or paper millimetres.
std::pair<double, double> OutputPoint(const TCoordinateForm& form, int32_t x, int32_t y) {
    if (RealWorldMode) {
        const TFPoint r = RealWorldPoint(x, y);
        return {r.x, r.y};
    }
    return {PaperMm(x, form.Ratio), PaperMm(y, form.Ratio)};
}

// Groups xCode and yCode (each a code and its line end) of a point; the
// room holds 80 bytes. Nullptr where the general number format must write them.
template <size_t N>
char* PutCoordinates(char* p, const TCoordinateForm& form, const char (&xCode)[N], const char (&yCode)[N], int32_t x,
                     int32_t y) {
    if (form.Whole)
        return LineEnd(PutWholeMm(Put(LineEnd(PutWholeMm(Put(p, xCode), x)), yCode), y));
    const auto [ex, ny] = OutputPoint(form, x, y);
    if (!(p = AsciiNumbers::TryPointFixed(Put(p, xCode), ex, Decimals)))
        return nullptr;
    if (!(p = AsciiNumbers::TryPointFixed(Put(LineEnd(p), yCode), ny, Decimals)))
        return nullptr;
    return LineEnd(p);
}
constexpr size_t CoordinatesRoom = 80;

// Groups 10 and 20 of a point, or 11 and 21.
template <size_t N>
void Coordinates(const TCoordinateForm& form, const char (&xCode)[N], const char (&yCode)[N], int32_t x, int32_t y) {
    if (char* end = PutCoordinates(Room(CoordinatesRoom), form, xCode, yCode, x, y)) {
        Done(end);
        return;
    }
    const auto [ex, ny] = OutputPoint(form, x, y);
    // The codes without their line ends.
    char xc[N], yc[N];
    std::memcpy(xc, xCode, N - 3);
    std::memcpy(yc, yCode, N - 3);
    xc[N - 3] = yc[N - 3] = 0;
    NumberPair(xc, ex);
    NumberPair(yc, ny);
}

}  // namespace

int32_t GetNearestAciColor(uint8_t red, uint8_t green, uint8_t blue) {
    // Entities come colour by colour: the last answer is asked for again.
    thread_local uint32_t lastKey = 0xFFFFFFFF;
    thread_local int32_t lastIndex = 1;
    const uint32_t key = uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
    if (key == lastKey)
        return lastIndex;
    const auto& t = AciTable();
    int32_t best = 1, bestSum = INT32_MAX;
    for (int32_t i = 1; i <= 255; ++i) {
        const int32_t sum = std::abs(t[size_t(i)].R - red) + std::abs(t[size_t(i)].G - green) +
                            std::abs(t[size_t(i)].B - blue);
        if (sum < bestSum) {
            bestSum = sum;
            best = i;
        }
    }
    lastKey = key;
    lastIndex = best;
    return best;
}

namespace {

// " 5" and the handle at p (room for 16 bytes), or its place kept where a
// part is drawn on a thread of its own.
char* PutHandle(char* p) {
    if (HandleMarks) {
        HandleMarks->push_back(GraphSys::CapturedSize() + size_t(p - Lines.Room.data()));
        return p;
    }
    // Upper-case hexadecimal, two digits at least.
    static constexpr char Digits[] = "0123456789ABCDEF";
    uint32_t v = uint32_t(HandleCounter);
    int32_t width = 1;
    for (uint32_t t = v >> 4; t != 0; t >>= 4)
        ++width;
    width = std::max(width, 2);
    p = Put(p, " 5\r\n");
    for (int32_t i = width - 1; i >= 0; --i, v >>= 4)
        p[i] = Digits[v & 15];
    ++HandleCounter;
    return LineEnd(p + width);
}
constexpr size_t HandleRoom = 16;

}  // namespace

void WriteHandle() { Done(PutHandle(Room(HandleRoom))); }

namespace {

// The layer name in the file's code page, converted once a layer: entities
// come symbol by symbol. The subclass marker and layer lines are kept
// whole, ready to append: every entity and vertex repeats them.
struct TConvertedLayer {
    QString Name;
    std::string Lines;
    uint32_t Export = 0;   // the export it was made for: 0 none
};
thread_local TConvertedLayer ConvertedLayer;
// Counts the exports, so that a drawing thread's layer lines of an earlier
// export (another code page perhaps) are made again.
uint32_t ExportSerial = 1;

// The entity's subclass marker and layer lines, each with its line end.
const std::string& EntityLayerLines() {
    TConvertedLayer& c = ConvertedLayer;
    const bool same = LayerName.constData() == c.Name.constData() && LayerName.size() == c.Name.size();
    if (c.Export != ExportSerial || (!same && LayerName != c.Name)) {
        c.Name = LayerName;
        const QByteArray bytes = AnsiCodePage::FromUnicode(LayerName);
        c.Lines.assign("100\r\nAcDbEntity\r\n  8\r\n");
        c.Lines.append(bytes.constData(), size_t(bytes.size()));
        c.Lines.append("\r\n");
        c.Export = bytes.isEmpty() ? 0 : ExportSerial;
    }
    return c.Lines;
}

// The layer lines, and the entity's own colour where it has one, at p.
char* PutEntityLayer(char* p, const std::string& layer) {
    p = Put(p, layer.data(), layer.size());
    if (EntityAci > 0)
        p = LineEnd(std::to_chars(Put(p, " 62\r\n"), p + 32, EntityAci).ptr);
    return p;
}
// Room for the layer lines and the colour.
size_t EntityLayerRoom(const std::string& layer) { return layer.size() + 32; }

}  // namespace

void WriteEntityLayer() {
    const std::string& layer = EntityLayerLines();
    Done(PutEntityLayer(Room(EntityLayerRoom(layer)), layer));
}

void WriteVertexCount(const char* groupCode, int32_t count) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    const size_t n = std::strlen(groupCode), d = size_t(end - digits);
    const size_t pad = size_t(std::max<ptrdiff_t>(0, 9 - ptrdiff_t(d)));
    char* p = Room(1 + n + 2 + pad + d + 2);
    *p++ = ' ';
    p = LineEnd(Put(p, groupCode, n));
    std::memset(p, ' ', pad);
    Done(LineEnd(Put(p + pad, digits, d)));
}

// The colour number nearest to a colour of the table.
int32_t AciOf(const TCmyk& colour) {
    const int32_t rgb = Calc::CmykToRgb(GraphSys::CmykAsInt(colour), false);
    return GetNearestAciColor(uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16));
}

void WriteColor(const TCmyk& colour) {
    if (EntityAci > 0)
        return;   // the entity's own colour followed its layer already
    IntPair(" 62", AciOf(colour), "    ");
}

void WriteConstantWidth(int32_t width) { NumberPair("  43", width * UnitFactor); }

void WritePoint(int32_t x, int32_t y, double z) {
    Coordinates(TCoordinateForm(), " 10\r\n", " 20\r\n", x, y);
    if (RealWorldMode && z != 0)
        Pair(" 30", FloatToPointStr(z, 3));
}

void WriteSecondPoint(int32_t x, int32_t y) { Coordinates(TCoordinateForm(), " 11\r\n", " 21\r\n", x, y); }

void WriteAngle(int32_t angle) {
    const TScaleAndCooSystem* cs = CooSystem ? CooSystem : (CurrentKmd ? CurrentKmd->ScaleCs.get() : nullptr);
    double degrees = angle / 10.0;
    // The map's own coordinate system decides, not the export option.
    if (cs && cs->IsRealWorldCord)
        degrees -= cs->RealWorldAngle;
    FixedPair(" 50", degrees, 1);
}

int32_t AttachmentPoint(int32_t alignment) {
    static const int32_t points[12] = {7, 8, 9, 7, 4, 5, 6, 4, 1, 2, 3, 1};
    return alignment >= 0 && alignment < 12 ? points[alignment] : 7;
}

namespace {

constexpr int32_t ProgressStep = 1000;
// Objects of one part drawn on a drawing thread.
constexpr size_t PartObjects = 128;
// The file's writer sets the pace once four threads draw the parts: more
// only wait for it, and each costs CPU that a busy machine lacks.
constexpr int32_t DrawingThreads = 4;
const LRect Everywhere{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};

bool IsBez1(const TPoint& p) { return (p.x & Bez1Flag) != 0; }
bool IsHole(const TPoint& p) { return (p.y & HoleFlag) != 0; }

// The DXF writer of one export.
class TDxfWriter {
public:
    TDxfWriter(const TDxfJob& job) : Job(job), Options(job.Options) {}

    void WriteHeader();
    void CollectLayers(TRenderDocument& D);
    void WriteTables();
    void WriteDocument(TRenderDocument& D);
    void WriteEnd();
    // The file offset of the handle seed, patched once the last handle is known.
    uint32_t HandSeedPos = 0;
    bool Aborted = false;

private:
    bool Wanted(TRenderDocument& D, const TRenderEntry& e, const TRenderSymbol*& s) const;
    QString LayerOf(const TRenderSymbol& s) const;
    void WriteObject(TRenderDocument& D, const TRenderSymbol& s, TZelkObject& o);
    void WritePointObject(const TZelkObject& o);
    void WriteLine(const TZelkObject& o);
    void WriteArea(const TZelkObject& o);
    void WriteRectangle(const TZelkObject& o);
    void WriteText(TRenderDocument& D, const TRenderSymbol& s, const TZelkObject& o);
    void WriteLwPolyline(const TDPoly& p, int32_t first, int32_t count, bool closed, double z, bool elevation);
    void WriteSpline(const TDPoly& points, double z, bool elevation);
    void WritePolylineVertices(const TDPoly& p, int32_t count, double z);
    // Groups 10 and 20 of the points, with the height's group 30 where WritePoint writes one.
    void WriteVertices(const TDPoly& p, int32_t first, int32_t count, double z = 0);
    void WriteElevation(double z);
    QString TextValue(const QString& text, bool lineText) const;

    const TDxfJob& Job;
    TExportDxfRecord Options;
    // Declared layers, in the order first met.
    QStringList Layers;
    std::vector<int32_t> LayerAci;   // by layer: the colour of its first symbol's first colour
    QSet<QString> LayerSet;
    std::unordered_map<int32_t, QString> LayerCache;
    // The document's colours by number, first entry of a number.
    std::unordered_map<int32_t, TCmyk> ColourCache;
};

// The flattened copy of the object being written, one a thread.
thread_local TZelkObject Flat{TZelkObject::TGrowOnDemand{256}};

// The object with its curves flattened (TZelkObject::ConvertBezPolyToPoints):
// itself when it has none, which the flattening would copy unchanged.
const TZelkObject& Flattened(const TZelkObject& o) {
    bool curves = false;
    for (uint32_t i = 1; !curves && i < o.nItem; ++i)
        curves = o.IsFlattenedCurveAt(i);
    if (!curves)
        return o;
    Flat.CopyFrom(o);
    Flat.ConvertBezPolyToPoints();
    return Flat;
}

void TDxfWriter::WriteHeader() {
    const LRect& e = Job.Extent;
    double x1, y1, x2, y2;
    if (Options.IsRealWorld) {
        x1 = y1 = INFINITY;
        x2 = y2 = -INFINITY;
        for (const TPoint& c : {TPoint{e.x1, e.y1}, TPoint{e.x2, e.y1}, TPoint{e.x2, e.y2}, TPoint{e.x1, e.y2}}) {
            const TFPoint p = RealWorldPoint(c.x, c.y);
            x1 = std::min(x1, p.x);
            y1 = std::min(y1, p.y);
            x2 = std::max(x2, p.x);
            y2 = std::max(y2, p.y);
        }
    } else {
        x1 = PaperMm(e.x1);
        y1 = PaperMm(e.y1);
        x2 = PaperMm(e.x2);
        y2 = PaperMm(e.y2);
    }
    Pair("  0", "SECTION");
    Pair("  2", "HEADER");
    // Both forms write entities of that version (LWPOLYLINE, MTEXT, subclass
    // markers); without the variable readers take the file for R12 and place
    // texts by the older rules.
    Pair("  9", "$ACADVER");
    Pair("  1", "AC1015");
    // Both forms: a reader numbers the entities that carry no handle from
    // the seed, so it must lie above every handle the file holds.
    Pair("  9", "$HANDSEED");
    Ln("  5");
    GraphSys::FlushGraphOutput();
    HandSeedPos = VectorExport::OutputFile->fPos();
    // Eight digits, patched at the end.
    Ln("00000000");
    Pair("  9", "$EXTNAMES");
    Pair("290", "     1");
    Pair("  9", "$EXTMIN");
    Pair(" 10", Number(x1));
    Pair(" 20", Number(y1));
    Pair("  9", "$EXTMAX");
    Pair(" 10", Number(x2));
    Pair(" 20", Number(y2));
    if (Options.ExportAsSplines) {
        Pair("  9", "$MEASUREMENT");
        Pair(" 70", "1");
    }
    Pair("  0", "ENDSEC");
}

bool TDxfWriter::Wanted(TRenderDocument& D, const TRenderEntry& e, const TRenderSymbol*& s) const {
    if (e.Sym == symImageObject || e.Sym == symLayoutObject)
        return false;
    s = D.GetSymInfo(e.Sym);
    if (!s || !s->IsStatusVisible())
        return false;
    if (Options.IsExportingOnlySelectedSymbole)
        return s->Record && static_cast<const TBaseSym*>(s->Record)->Selected != 0;
    return true;
}

// CAD programs refuse a layer name with one of these characters (readers
// put its entities on layer "0"), and a line break would split the value line.
QString ValidLayerName(QString name) {
    static const QString forbidden = QStringLiteral("<>/\\\":;?*|,=`");
    for (QChar& c : name)
        if (c.unicode() < 32 || forbidden.contains(c))
            c = QLatin1Char('_');
    return name;
}

QString TDxfWriter::LayerOf(const TRenderSymbol& s) const {
    QString name;
    if (CrtFile::LayerNameOf(s.SymNum, name))
        return ValidLayerName(name);
    name = QString::number(s.SymNum);
    if (Options.AddSymbolDescription && s.Record)
        name += QLatin1Char(' ') + static_cast<const TBaseSym*>(s.Record)->GetDescription();
    return ValidLayerName(name);
}

void TDxfWriter::CollectLayers(TRenderDocument& D) {
    std::set<int32_t> used;
    uint32_t cursor = 0;
    TRenderEntry e;
    const TRenderSymbol* s = nullptr;
    // Objects of a symbol mostly follow one another, and whether one is
    // wanted depends on its symbol alone.
    bool any = false;
    int32_t last = 0;
    while (D.NextObjectInRect(Everywhere, cursor, e)) {
        if (any && e.Sym == last)
            continue;
        any = true;
        last = e.Sym;
        if (Wanted(D, e, s))
            used.insert(e.Sym);
    }
    std::map<int32_t, TCmyk> colours;
    for (int32_t c = 0; c < D.ColorCount(); ++c) {
        int32_t number;
        TCmyk cmyk;
        D.GetColorInfo(c, number, cmyk);
        colours.emplace(number, cmyk);
    }
    for (int32_t sym : used) {
        const TRenderSymbol& rs = *D.GetSymInfo(sym);
        const QString name = LayerOf(rs);
        if (!LayerSet.contains(name)) {
            LayerSet.insert(name);
            Layers << name;
            // A layer's entities take its colour (BYLAYER); a symbol without a
            // known colour (graphic objects: each its own) keeps colour 7.
            const auto known = rs.nColors > 0 && !rs.Colors.empty() ? colours.find(rs.Colors[0]) : colours.end();
            LayerAci.push_back(sym != symGraphicObject && known != colours.end() ? AciOf(known->second) : 7);
        }
    }
}

void TDxfWriter::WriteTables() {
    if (Options.ExportAsSplines) {
        HandleCounter = 200;
        // The template declares layer "0" only; the layers of the entities
        // follow it in its LAYER table, each with a handle of its own.
        const QString& t = ExpDxfResources::DxfBeginMemo();
        const qsizetype layer = t.indexOf(QLatin1String("\r\nLAYER\r\n"));
        const qsizetype end = t.indexOf(QLatin1String("  0\r\nENDTAB\r\n"), layer);
        GraphSys::GraphWriteLn(t.left(end - 2));
        for (qsizetype i = 0; i < Layers.size(); ++i) {
            Pair("  0", "LAYER");
            Pair("  5", QString::number(uint32_t(HandleCounter++), 16).toUpper());
            Pair("330", " 1A");
            Pair("100", "AcDbSymbolTableRecord");
            Pair("100", "AcDbLayerTableRecord");
            Pair("  2", Layers[i]);
            Pair(" 70", "0");
            Pair(" 62", QString::number(LayerAci[size_t(i)]));
            Pair("  6", "Continuous");
            Pair("370", "-3");
            Pair("390", " 19");
        }
        const QString rest = t.mid(end);
        GraphSys::GraphWriteLn(rest.left(rest.size() - 2));
        return;
    }
    HandleCounter = 39;
    Pair("  0", "SECTION");
    Pair("  2", "TABLES");
    Pair("  0", "TABLE");
    Pair("  2", "LAYER");
    // The table's own handle: a second name here is what readers of a
    // declared version repair.
    Pair("  5", "2");
    Pair("100", "AcDbSymbolTable");
    Pair(" 70", "     2");
    for (qsizetype i = 0; i < Layers.size(); ++i) {
        Pair("  0", "LAYER");
        Pair("  5", QString::number(uint32_t(HandleCounter++), 16).toUpper());
        Pair("100", "AcDbSymbolTableRecord");
        Pair("100", "AcDbLayerTableRecord");
        Pair("  2", Layers[i]);
        Pair(" 70", "     0");
        Pair(" 62", QString::number(LayerAci[size_t(i)]).rightJustified(6));
        Pair("  6", "CONTINUOUS");
    }
    Pair("  0", "ENDTAB");
    Pair("  0", "ENDSEC");
}

void TDxfWriter::WriteEnd() {
    Pair("  0", "ENDSEC");
    if (Options.ExportAsSplines) {
        const QString& t = ExpDxfResources::DxfEndMemo();
        GraphSys::GraphWriteLn(t.left(t.size() - 2));
    } else {
        Pair("  0", "EOF");
    }
    GraphSys::FlushGraphOutput();
    const QByteArray seed = QByteArray::number(uint32_t(HandleCounter), 16).toUpper().rightJustified(8, '0');
    TFileClass& f = *VectorExport::OutputFile;
    const uint32_t end = f.fPos();
    f.fSeek(HandSeedPos);
    f.fWrite(seed.constData(), uint32_t(seed.size()));
    f.fSeek(end);
}

void TDxfWriter::WriteDocument(TRenderDocument& D) {
    LayerCache.clear();
    ColourCache.clear();
    for (int32_t c = 0; c < D.ColorCount(); ++c) {
        int32_t number;
        TCmyk cmyk;
        D.GetColorInfo(c, number, cmyk);
        ColourCache.emplace(number, cmyk);
    }
    const bool shifted = D.IsNewKmdMapOffset();
    if (shifted)
        D.SetKmdBackgroundMapOffsetShift();
    // The wanted objects in index order, cut into parts that are drawn on
    // the drawing threads; each symbol's layer is named here, once (objects
    // of a symbol mostly follow one another).
    int64_t total = 0;
    std::vector<TRenderEntry> entries;
    entries.reserve(D.EntryCount());
    {
        uint32_t cursor = 0;
        TRenderEntry e;
        // Whether an object is wanted depends on its symbol alone.
        bool any = false, wanted = false;
        int32_t last = 0;
        while (D.NextObjectInRect(Everywhere, cursor, e)) {
            ++total;
            if (!any || e.Sym != last) {
                any = true;
                last = e.Sym;
                const TRenderSymbol* s = nullptr;
                wanted = Wanted(D, e, s);
                if (wanted && LayerCache.find(s->SymNum) == LayerCache.end())
                    LayerCache.emplace(s->SymNum, LayerOf(*s));
            }
            if (wanted)
                entries.push_back(e);
        }
    }
    const int totalShown = int(std::min<int64_t>(total, INT_MAX));
    LongWork::ShowProgressOnStatusBar(s_ObjDrawn, QString(), totalShown, ProgressStep, true);
    struct TDxfPart {
        size_t First = 0, Last = 0;
        int32_t Written = 0;
        std::vector<size_t> Handles;
    };
    std::vector<TDxfPart> parts;
    for (size_t a = 0; a < entries.size(); a += PartObjects)
        parts.push_back(TDxfPart{a, std::min(entries.size(), a + PartObjects), 0, {}});
    // Texts are split through the editing object: they are written on this
    // thread, and so is a part that meets one.
    const bool shared = !RealWorldMode && VectorExport::PartsShareable(D) && D.BeginConcurrentReads();
    int64_t count = 0;
    const auto make = [&](int32_t k, VectorExport::TPart& out) {
        TDxfPart& part = parts[size_t(k)];
        part.Written = 0;
        part.Handles.clear();
        const bool mine = !RenderWorkers::OnWorkerThread();
        thread_local TZelkObject o;
        HandleMarks = &part.Handles;
        try {
            const TGathering gathering;
            for (size_t i = part.First; i < part.Last && !UserAbort; ++i) {
                const TRenderEntry& e = entries[i];
                const TRenderSymbol* s = D.GetSymInfo(e.Sym);
                if (!s || !D.GetObject(e.Index, o))
                    continue;
                if (!mine && (o.Otp == otUnformattedText || o.Otp == otFormattedText || o.Otp == otLineText)) {
                    out.OnOwnThread = true;
                    break;
                }
                if (shifted && !D.KmdBackgroundMapAdjust(o))
                    continue;
                WriteObject(D, *s, o);
                ++part.Written;
            }
            TGathering::Hand();
        } catch (...) {
            HandleMarks = nullptr;
            throw;
        }
        HandleMarks = nullptr;
    };
    const auto take = [&](int32_t k, VectorExport::TPart& out) {
        if (Aborted)
            return;
        const TDxfPart& part = parts[size_t(k)];
        size_t at = 0;
        for (const size_t mark : part.Handles) {
            GraphSys::GraphWriteBytes(out.Lines.data() + at, mark - at);
            char handle[HandleRoom];
            GraphSys::GraphWriteBytes(handle, size_t(PutHandle(handle) - handle));
            at = mark;
        }
        GraphSys::GraphWriteBytes(out.Lines.data() + at, out.Lines.size() - at);
        for (int32_t i = 0; i < part.Written; ++i)
            if (++count % ProgressStep == 0)
                LongWork::Progress(int(std::min<int64_t>(count, INT_MAX)), int(std::min<int64_t>(count, INT_MAX)));
        LongWork::TestAbort();
        if (UserAbort)
            Aborted = true;
    };
    {
        const VectorExport::TConcurrentReads reads(D, shared);
        VectorExport::DrawPartsInOrder(int32_t(parts.size()), shared, [](int32_t) { return false; }, make, take,
                                       DrawingThreads);
    }
    LongWork::CloseProgress();
}

void TDxfWriter::WriteObject(TRenderDocument& D, const TRenderSymbol& s, TZelkObject& o) {
    auto cached = LayerCache.find(s.SymNum);
    if (cached == LayerCache.end())
        cached = LayerCache.emplace(s.SymNum, LayerOf(s)).first;
    // The same text shared is left alone: a copy counts a reference that
    // every drawing thread shares.
    if (LayerName.constData() != cached->second.constData() || LayerName.size() != cached->second.size())
        LayerName = cached->second;
    // What the drawing layer draws for the object carries the object's colour.
    const int32_t colour = o.Sym == symGraphicObject ? o.Col : (s.nColors > 0 && !s.Colors.empty() ? s.Colors[0] : -1);
    const auto known = ColourCache.find(colour);
    VectorExport::VectorColor = known != ColourCache.end() ? known->second : TCmyk{0, 0, 0, 255};
    EntityAci = o.Sym == symGraphicObject ? AciOf(VectorExport::VectorColor) : 0;
    switch (o.Otp) {
    case otPoint: WritePointObject(o); break;
    case otLine: WriteLine(o); break;
    case otArea: WriteArea(o); break;
    case otUnformattedText:
    case otFormattedText:
    case otLineText: {
        const TNotGathering own;
        WriteText(D, s, o);
        break;
    }
    case otRectangle: WriteRectangle(o); break;
    default: break;
    }
}

void TDxfWriter::WriteElevation(double z) {
    if (z != 0)
        Pair(" 38", FloatToPointStr(z, 3));
}

void TDxfWriter::WritePointObject(const TZelkObject& o) {
    if (o.nItem < 1)
        return;
    const std::string& layer = EntityLayerLines();
    const TCoordinateForm form;
    char* p = Room(HandleRoom + EntityLayerRoom(layer) + CoordinatesRoom + 32);
    p = Put(p, "  0\r\nPOINT\r\n");
    if (Options.ExportAsSplines) {
        p = Put(PutEntityLayer(PutHandle(p), layer), "100\r\nAcDbPoint\r\n");
    } else {
        p = PutEntityLayer(p, layer);
    }
    if (char* end = PutCoordinates(p, form, " 10\r\n", " 20\r\n", o.Poly[0].x, o.Poly[0].y)) {
        Done(end);
    } else {
        // The general number format: the lines before the point stay as written.
        Done(p);
        Coordinates(form, " 10\r\n", " 20\r\n", o.Poly[0].x, o.Poly[0].y);
    }
    const double z = o.GetHeightMeter();
    if (RealWorldMode && z != 0)
        Pair(" 30", FloatToPointStr(z, 3));
    WriteAngle(o.Ang);
}

void TDxfWriter::WriteLwPolyline(const TDPoly& p, int32_t first, int32_t count, bool closed, double z,
                                 bool elevation) {
    Pair("  0", "LWPOLYLINE");
    WriteHandle();
    WriteEntityLayer();
    Pair("100", "AcDbPolyline");
    IntPair(" 90", count, "    ");
    Pair(" 70", closed ? " 1" : " 0");
    Pair(" 43", "0.0");
    if (elevation)
        WriteElevation(z);
    // The polyline's vertices are plane: its height is the elevation pair.
    WriteVertices(p, first, count);
}

void TDxfWriter::WriteSpline(const TDPoly& points, double z, bool elevation) {
    const int32_t n = int32_t(points.size());
    Pair("  0", "SPLINE");
    WriteHandle();
    WriteEntityLayer();
    Pair("100", "AcDbSpline");
    Pair("210", "0.0");
    Pair("220", "0.0");
    Pair("230", "1.0");
    Pair(" 70", "8");
    Pair(" 71", "3");
    IntPair(" 72", n + 4);
    IntPair(" 73", n);
    Pair(" 74", "0");
    Pair(" 42", "0.00000001");
    Pair(" 43", "0.00000001");
    if (elevation)
        WriteElevation(z);
    int32_t knot = 0;
    for (int32_t j = 0; j < n + 4; ++j) {
        FixedPair(" 40", knot, 1);
        if (j > 0 && j <= n && j % 3 == 0)
            ++knot;
    }
    WriteVertices(points, 0, int32_t(points.size()), z);
}

// The points before the first hole.
int32_t FirstRing(const TZelkObject& o) {
    int32_t n = int32_t(o.nItem);
    for (int32_t i = 1; i < n; ++i)
        if (IsHole(o.Poly[size_t(i)]))
            return i;
    return n;
}

void TDxfWriter::WriteLine(const TZelkObject& o) {
    const double z = o.GetHeightMeter();
    const int32_t n = FirstRing(o);
    if (n < 1)
        return;
    if (!Options.ExportAsSplines) {
        const TZelkObject& flat = Flattened(o);
        Pair("  0", "POLYLINE");
        Pair(" 66", "1");
        WriteEntityLayer();
        WriteElevation(z);
        WritePolylineVertices(flat.Poly, FirstRing(flat), z);
        Pair("  0", "SEQEND");
        return;
    }
    // Runs of curves and runs of straight segments; neighbours share the point between them.
    TDPoly run{o.Poly[0]};
    bool curves = false, first = true;
    auto close = [&] {
        if (run.size() < 2)
            return;
        if (curves) {
            WriteSpline(run, z, true);
        } else {
            WriteLwPolyline(run, 0, int32_t(run.size()), false, z, first);
            first = false;
        }
    };
    for (int32_t i = 0; i + 1 < n;) {
        const bool curve = i + 3 < n && IsBez1(o.Poly[size_t(i + 1)]);
        if (curve != curves && run.size() > 1) {
            close();
            run.assign(1, o.Poly[size_t(i)]);
        }
        curves = curve;
        const int32_t step = curve ? 3 : 1;
        for (int32_t k = 1; k <= step; ++k)
            run.push_back(o.Poly[size_t(i + k)]);
        i += step;
    }
    close();
}

// Vertices are written a run at a time into one room.
constexpr int32_t VertexRun = 256;

void TDxfWriter::WriteVertices(const TDPoly& p, int32_t first, int32_t count, double z) {
    const TCoordinateForm form;
    const bool height = RealWorldMode && z != 0;
    for (int32_t i = first; i < first + count;) {
        const int32_t run = std::min(VertexRun, first + count - i);
        int32_t k = 0;
        if (!height) {
            char* q = Room(size_t(run) * CoordinatesRoom);
            for (; k < run; ++k) {
                const TPoint& v = p[size_t(i + k)];
                char* end = PutCoordinates(q, form, " 10\r\n", " 20\r\n", v.x, v.y);
                if (!end)
                    break;
                q = end;
            }
            Done(q);
        }
        // A vertex the general number format writes, or one with its height.
        if (k < run) {
            WritePoint(p[size_t(i + k)].x, p[size_t(i + k)].y, z);
            ++k;
        }
        i += k;
    }
}

void TDxfWriter::WritePolylineVertices(const TDPoly& p, int32_t count, double z) {
    // The entity's lines before its point are the same for every vertex.
    const std::string& layer = EntityLayerLines();
    const TCoordinateForm form;
    const bool height = RealWorldMode && z != 0;
    const size_t room = 16 + EntityLayerRoom(layer) + CoordinatesRoom;
    for (int32_t i = 0; i < count;) {
        const int32_t run = std::min(VertexRun, count - i);
        char* q = Room(size_t(run) * room);
        int32_t k = 0;
        for (; k < run; ++k) {
            const TPoint& v = p[size_t(i + k)];
            char* head = PutEntityLayer(Put(q, "  0\r\nVERTEX\r\n"), layer);
            char* end = height ? nullptr : PutCoordinates(head, form, " 10\r\n", " 20\r\n", v.x, v.y);
            if (!end) {
                // The general number format, or the height: this vertex's point apart.
                Done(head);
                WritePoint(v.x, v.y, z);
                ++k;
                q = nullptr;
                break;
            }
            q = end;
        }
        if (q)
            Done(q);
        i += k;
    }
}

void TDxfWriter::WriteArea(const TZelkObject& o) {
    const int32_t n = int32_t(o.nItem);
    if (n < 1)
        return;
    const double z = o.GetHeightMeter();
    if (Options.ExportAsSplines) {
        bool curvesOnly = n >= 4 && (n - 1) % 3 == 0 && FirstRing(o) == n;
        for (int32_t i = 1; curvesOnly && i < n; i += 3)
            curvesOnly = IsBez1(o.Poly[size_t(i)]);
        if (curvesOnly) {
            TDPoly points(o.Poly.begin(), o.Poly.begin() + n);
            points.insert(points.end(), 3, o.Poly[0]);
            WriteSpline(points, z, true);
            return;
        }
        const TZelkObject& flat = Flattened(o);
        const int32_t m = int32_t(flat.nItem);
        for (int32_t start = 0; start < m;) {
            int32_t end = start + 1;
            while (end < m && !IsHole(flat.Poly[size_t(end)]))
                ++end;
            WriteLwPolyline(flat.Poly, start, end - start, true, z, false);
            start = end;
        }
        return;
    }
    const TZelkObject& flat = Flattened(o);
    const int32_t m = int32_t(flat.nItem);
    std::vector<std::pair<int32_t, int32_t>> rings;
    for (int32_t i = 0; i < m; ++i) {
        if (i == 0 || IsHole(flat.Poly[size_t(i)]))
            rings.emplace_back(i, 0);
        ++rings.back().second;
    }
    Pair("  0", "HATCH");
    WriteHandle();
    WriteEntityLayer();
    Pair("100", "AcDbHatch");
    Pair(" 10", "0");
    Pair(" 20", "0");
    Pair(" 30", "0");
    Pair(" 210", "0");
    Pair(" 220", "0");
    Pair(" 230", "1");
    Pair("  2", "SOLID");
    Pair(" 70", "1");
    Pair(" 71", "0");
    IntPair(" 91", int64_t(rings.size()));
    bool firstRing = true;
    for (const auto& [start, count] : rings) {
        Pair(" 92", "2");
        Pair(" 72", "0");
        Pair(" 73", "1");
        IntPair(firstRing ? " 93" : "  93", count);
        firstRing = false;
        // The boundary is plane; the hatch's own elevation point is 0.
        WriteVertices(flat.Poly, start, count);
    }
    Pair(" 97", "0");
    Pair(" 75", "0");
    Pair(" 76", "1");
    Pair(" 98", "0");
}

void TDxfWriter::WriteRectangle(const TZelkObject& o) {
    if (o.nItem < 4)
        return;
    if (Options.ExportAsSplines) {
        // Four corners follow, so the count says four.
        WriteLwPolyline(o.Poly, 0, 4, true, 0, false);
        return;
    }
    Pair("  0", "POLYLINE");
    Pair(" 66", "1");
    WriteEntityLayer();
    for (int32_t i : {0, 1, 2, 3, 0}) {
        Pair("  0", "VERTEX");
        WriteEntityLayer();
        WritePoint(o.Poly[size_t(i)].x, o.Poly[size_t(i)].y, o.GetHeightMeter());
    }
    Pair("  0", "SEQEND");
}

QString TDxfWriter::TextValue(const QString& text, bool lineText) const {
    if (Options.ConvertOemToUnicode)
        return EncodeUnicodeEscapes(text);
    QString v = lineText ? TrimControlChars(text).left(255) : TrimControlChars(text.left(255));
    return v.isEmpty() ? QStringLiteral(" ") : v;
}

void TDxfWriter::WriteText(TRenderDocument& D, const TRenderSymbol& s, const TZelkObject& o) {
    const auto* record = static_cast<const TBaseSym*>(s.Record);
    if (!record)
        return;
    const bool lineText = o.Otp == otLineText;
    if (lineText ? (record->Size != int32_t(sizeof(TLTextSym)) || record->Otp != stLineTextSym)
                 : (record->Size != int32_t(sizeof(TTextSym)) || record->Otp != stTextSym))
        return;
    const int32_t fontSize =
        lineText ? static_cast<const TLTextSym*>(record)->FontSize : static_cast<const TTextSym*>(record)->FontSize;
    const QString height = Number(fontSize / 720.0 * 2540 * UnitFactor);
    const double z = o.GetHeightMeter();
    const bool plainLineText = lineText && !Options.ExportAsSplines;
    const int32_t attachment = lineText ? 0 : AttachmentPoint(static_cast<const TTextSym*>(record)->Alignment);
    auto piece = [&](TZelkObject& p) {
        if (plainLineText) {
            Pair("  0", "TEXT");
            WriteEntityLayer();
        } else {
            Pair("  0", "MTEXT");
            WriteHandle();
            WriteEntityLayer();
            Pair("100", "AcDbMText");
        }
        WritePoint(p.Poly[0].x, p.Poly[0].y, z);
        Pair(" 40", height);
        Pair("  1", TextValue(p.Text, lineText));
        WriteAngle(p.Ang);
        if (!lineText)
            Pair(" 71", QString::number(attachment));
    };
    // The text engine splits the edit object; it gets its own back afterwards.
    TZelkObject saved(TZelkObject::TGrowOnDemand{16});
    saved.CopyFrom(LMain);
    try {
        LMain.CopyFrom(o);
        if (lineText) {
            LineTexts::SplitLineTextObject(D, piece);
        } else {
            Texts::SplitTextObject(D, piece, false);
            // The point symbol of the text symbol is drawn into the file by the drawing layer.
            // Its elements draw colour by colour, as in a colour pass.
            if (!o.Text.isEmpty() && static_cast<const TTextSym*>(record)->PointSymOn) {
                const int32_t act = GraphSys::ActColor;
                TZelkObject boxed(TZelkObject::TGrowOnDemand{8});
                boxed.CopyFrom(o);
                // The symbol stands in the middle of the text's box, which a stored text carries.
                if (boxed.nItem < (boxed.Otp == otUnformattedText ? 5u : 4u))
                    Texts::CalcTextObjectLayout(D, boxed);
                for (const auto& [number, cmyk] : ColourCache) {
                    CurObject.CopyFrom(boxed);
                    GraphSys::ActColor = number;
                    DrawTextPointSymbol(D);
                }
                GraphSys::ActColor = act;
            }
        }
    } catch (...) {
        LMain.CopyFrom(saved);
        throw;
    }
    LMain.CopyFrom(saved);
}

}  // namespace

bool ExpDxfDocument(TRenderDocument& D, const TDxfJob& job) {
    if (job.MapScale <= 0 || job.OutputScale < 0) {
        ErrorMessage(QStringLiteral("The export scale is empty."), QString(), 0, false);
        return false;
    }
    VectorExport::TExportDrawingState saved;
    TDxfJob j = job;
    if (j.OutputScale <= 0)
        j.OutputScale = j.MapScale;
    const TExportDxfRecord& opt = j.Options;
    const TScaleAndCooSystem* savedCs = CooSystem;
    CooSystem = j.CooSystem;
    if (++ExportSerial == 0)   // the code page may have changed since
        ExportSerial = 1;
    RealWorldMode = opt.IsRealWorld;
    UnitFactor = opt.IsRealWorld ? j.MapScale / 100000 : j.MapScale / j.OutputScale / 100;
    Decimals = opt.IsRealWorld ? 2 : 3;
    if (UnitFactor < 0.01)
        Decimals = 4;
    if (UnitFactor < 0.0001)
        Decimals = 8;
    GraphSys::OutputDevice = GraphSys::odDxf;
    GraphSys::OutputDC = nullptr;
    GraphSys::MapScale = j.MapScale;
    GraphSys::OutputScale = j.OutputScale;
    CurrentRenderDocument = &D;
    ColorOutputMode = 0;
    UserAbort = false;
    GraphSys::ViewRect = Everywhere;
    GraphSys::WindowRect = Everywhere;
    OffsetX = OffsetY = 0;
    ZoomX = ZoomY = 1.0 / 256;
    GraphSys::SetLineWidthAndIntensity(100, 100, false);
    GraphSys::SetupDC();
    const TCmyk savedColour = VectorExport::VectorColor;
    VectorExport::TVectorTextFile file;
    bool ok = false;
    try {
        file.Begin(j.FileName);
        TDxfWriter w(j);
        w.WriteHeader();
        VectorExport::RunVectorExportPasses(
            D,
            [&w](const VectorExport::TWalkDocument& d, bool second) {
                if (w.Aborted)
                    return;
                if (!second)
                    w.CollectLayers(*d.Document);
                else
                    w.WriteDocument(*d.Document);
            },
            [&w] {
                w.WriteTables();
                Pair("  0", "SECTION");
                Pair("  2", "ENTITIES");
            });
        if (UserAbort || w.Aborted) {
            ErrorMessage(s_ExportAborted, QString(), 0);
        } else {
            w.WriteEnd();
            file.Commit();
            ok = true;
        }
    } catch (const EFileError&) {
        // a full disk or a lost drive: its box has told the user
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpDxf.ExpDxfFile"), QString::fromUtf8(e.what()));
    }
    file.Abort();
    VectorExport::VectorColor = savedColour;
    CooSystem = savedCs;
    GraphSys::FreeDC();
    LongWork::CloseProgress();
    UserAbort = false;
    return ok;
}

bool ExpDxfCommand(const TExportDxfRecord& options) {
    TKmd* kmd = CurrentKmd;
    if (!kmd) {
        InternalErrorMessage(QStringLiteral("ExpDxf.ExpDxfCommand"), QStringLiteral("No map is open."));
        return false;
    }
    TDxfJob job;
    job.Options = options;
    if (options.CrtOption == 1)
        CrtFile::SaveSymbolsToCrtFile(options.Filename, options.AddSymbolDescription);
    VectorExport::FillJobFromMap(job, *kmd, ExpGlobal::EntireMapRectangle(*kmd), options.Filename);
    job.CooSystem = kmd->ScaleCs.get();
    if (kmd->Symbols)
        kmd->Symbols->SymList.SelectOneSymbol(kmd->Symbols->SymIndex);
    TKmdRenderDocument document(*kmd);
    return ExpDxfDocument(document, job);
}

void InstallDxfWriter() {
    ExpGlobal::Writers()[ExpGlobal::efDxf] = [](const ExpGlobal::TWriterArgs& a) {
        TExportDxfRecord r;
        r.Init();
        r.Filename = a.FileName;
        r.ConvertOemToUnicode = a.ConvertOemToUnicode;
        r.IsExportingOnlySelectedSymbole = a.IsExportingOnlySelectedSymbole;
        r.AddSymbolDescription = a.AddSymbolDescription;
        r.CrtOption = a.CrtOption;
        r.ExportAsSplines = a.ExportAsSplines;
        r.IsRealWorld = a.IsRealWorld;
        return ExpDxfCommand(r);
    };
}

void UninstallDxfWriter() { ExpGlobal::Writers().erase(ExpGlobal::efDxf); }

}
