// Writes the templates a mapper starts from, with the program's own document
// code: the course-setting templates and the sport's map templates with their
// list file under data/Symbol, and the north arrows, scale bars and the
// elevation-model products' symbols under data/Templates. The symbols are drawn here from the tables below, after the
// public standards of the sport's federation (map symbols, course overprint
// symbols and control-description pictograms). Values that the tables could
// not give with confidence carry "(size assumed)" or "(simplified)" in the
// symbol's description. Run by hand when the tables change:
//   cmake --build build --target zelk_make_templates && build/zelk_make_templates data
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/CsCourseSelect.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MapCoordinate.h"
#include "foundation/StringX.h"
#include "platform/PlatformMessages.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/EnlargeSym.h"
#include "symbols/SpotColors.h"
#include "symbols/SymbolIcon.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolSys.h"

namespace {

// Builds template maps from literal tables. Small element builders give shapes in millimetres;
// TWriter packs them through TRecord into a symbol record, has TIcon draw the matching icon and
// appends the symbol to the open map. A symbol template is built between Begin, which opens a
// scratch file, makes it the current map and loads the colour table, and End, which copies the
// scratch file to its final name and cleans up. The icon colours are shared state set by Begin, so
// one document is built at a time. A failure latched in TWriter::Ok keeps End from writing the
// file.
constexpr int32_t Mm = 25600;   // map units per millimetre on the map
// Shapes are rounded to this step. A millimetre is 100 steps or 25600 units, and as 256 is a whole
// byte, coordinates built as multiples of it have a zero low byte.
constexpr int32_t H = 256;      // map units per 0.01 mm

// ---- colours ----

struct TColorRow {
    const char* Name;
    // Symbols name a colour by this number, while the row's place in the table decides what lies
    // on top. Rows can therefore move without touching the symbols, as number 17 standing between
    // 3 and 4 in the sprint table shows.
    int Number;
    // Percentages from 0 to 100; ScreenColor divides them by 100 and Begin passes them on as they
    // are.
    int C, M, Y, K;
    bool Overprint;
    // The names must be those of MapSpotColors, since Begin stores that list as the map's spot
    // colours. An empty string gives a colour without separations, and the percentage is what
    // follows the last blank.
    const char* Spots = "";   // separations as "name percent", ";" between them
};

// ISOM 2017-2 and ISSprOM 2019-2 colour table, top colour first. The course
// overprint purple lies above all map colours and prints with overprint.
const TColorRow MapColors[] = {
    {"Purple", 1, 35, 85, 0, 0, true, "Purple 100"},
    {"White for purple", 2, 0, 0, 0, 0, false},
    {"Black", 3, 0, 0, 0, 100, false, "Black 100"},
    {"Blue", 4, 100, 0, 0, 0, false, "Blue 100"},
    {"Brown", 5, 0, 56, 100, 18, false, "Brown 100"},
    {"Black 50%", 6, 0, 0, 0, 50, false, "Black 50"},
    {"Brown 50%", 7, 0, 28, 50, 9, false, "Brown 50"},
    {"Blue 50%", 8, 50, 0, 0, 0, false, "Blue 50"},
    {"Black 20%", 9, 0, 0, 0, 20, false, "Black 20"},
    {"Green", 10, 76, 0, 91, 0, false, "Green 100"},
    {"Green 60%", 11, 46, 0, 55, 0, false, "Green 60"},
    {"Green 30%", 12, 23, 0, 27, 0, false, "Green 30"},
    {"Yellow", 13, 0, 27, 79, 0, false, "Yellow 100"},
    {"Yellow 50%", 14, 0, 14, 40, 0, false, "Yellow 50"},
    {"Green 50%/Yellow", 15, 38, 27, 100, 0, false, "Green 50;Yellow 100"},
    {"White", 16, 0, 0, 0, 0, false},
};
// The printing colours (spot colours) of the map standards, with their CMYK
// values: black, brown (PMS 471), yellow (PMS 136), blue (process cyan),
// green (PMS 361) and the overprint purple (PMS 814).
const struct { const char* Name; int C, M, Y, K; } MapSpotColors[] = {
    {"Black", 0, 0, 0, 100}, {"Brown", 0, 56, 100, 18}, {"Yellow", 0, 27, 79, 0},
    {"Blue", 100, 0, 0, 0},  {"Green", 76, 0, 91, 0},   {"Purple", 35, 85, 0, 0},
};
// These values repeat the Number column of MapColors and SprintColors and must change together
// with it. Zero is left free, because the writer's fill, hatch and frame parameters take 0 as
// none. cWhiteStructure has a row in the sprint table only, so symbols of the forest table must
// not use it.
enum : int16_t {
    cPurple = 1, cWhitePurple = 2, cBlack = 3, cBlue = 4, cBrown = 5, cBlack50 = 6, cBrown50 = 7, cBlue50 = 8,
    cBlack20 = 9, cGreen = 10, cGreen60 = 11, cGreen30 = 12, cYellow = 13, cYellow50 = 14, cGreenYellow = 15,
    cWhite = 16, cWhiteStructure = 17,
};
// The sprint table adds the white that lightens what lies under a
// multi-level structure: above the paved area, buildings and water, below
// the black line work.
const TColorRow SprintColors[] = {
    {"Purple", 1, 35, 85, 0, 0, true, "Purple 100"},
    {"White for purple", 2, 0, 0, 0, 0, false},
    {"Black", 3, 0, 0, 0, 100, false, "Black 100"},
    {"White for multi-level structures", 17, 0, 0, 0, 0, false},
    {"Blue", 4, 100, 0, 0, 0, false, "Blue 100"},
    {"Brown", 5, 0, 56, 100, 18, false, "Brown 100"},
    {"Black 50%", 6, 0, 0, 0, 50, false, "Black 50"},
    {"Brown 50%", 7, 0, 28, 50, 9, false, "Brown 50"},
    {"Blue 50%", 8, 50, 0, 0, 0, false, "Blue 50"},
    {"Black 20%", 9, 0, 0, 0, 20, false, "Black 20"},
    {"Green", 10, 76, 0, 91, 0, false, "Green 100"},
    {"Green 60%", 11, 46, 0, 55, 0, false, "Green 60"},
    {"Green 30%", 12, 23, 0, 27, 0, false, "Green 30"},
    {"Yellow", 13, 0, 27, 79, 0, false, "Yellow 100"},
    {"Yellow 50%", 14, 0, 14, 40, 0, false, "Yellow 50"},
    {"Green 50%/Yellow", 15, 38, 27, 100, 0, false, "Green 50;Yellow 100"},
    {"White", 16, 0, 0, 0, 0, false},
};

// ---- symbol records ----

struct TElt { int16_t Type, Color, Width, Diameter; std::vector<TPoint> Points; };

// Rounds to 0.01 mm first and then scales, so that equal millimetre values give equal units
// wherever they occur: At(1.5, -2.2) is (150 * 256, -220 * 256) = (38400, -56320).
TPoint At(double xMm, double yMm) { return TPoint{int32_t(std::lround(xMm * 100)) * H, int32_t(std::lround(yMm * 100)) * H}; }

// A ring around one centre point. Width and diameter go into 16-bit fields in hundredths of a
// millimetre, so 0.35 and 5.0 become 35 and 500, and a size has to stay below 327.68 mm.
TElt Circle(int16_t color, double widthMm, double diameterMm, double x = 0, double y = 0)
{
    return {seCircle, color, int16_t(std::lround(widthMm * 100)), int16_t(std::lround(diameterMm * 100)), {At(x, y)}};
}
// A filled disc: the line width stays 0 and the diameter alone gives the size. Without x and y it
// sits on the symbol's origin, which is the point the mapper places.
TElt Dot(int16_t color, double diameterMm, double x = 0, double y = 0)
{
    return {seDot, color, 0, int16_t(std::lround(diameterMm * 100)), {At(x, y)}};
}
// An open polyline; a closed outline has to repeat its first point at the end, as the rectangles
// and triangles below do.
TElt Poly(int16_t color, double widthMm, std::vector<std::pair<double, double>> pts)
{
    TElt e{seLine, color, int16_t(std::lround(widthMm * 100)), 0, {}};
    for (auto [x, y] : pts)
        e.Points.push_back(At(x, y));
    return e;
}
// Goes through Poly with width 0 and then changes the type, so outlines and fills share the same
// point rounding. The ring may be given with or without its first point repeated; both forms occur
// in the tables.
TElt Fill(int16_t color, std::vector<std::pair<double, double>> pts)
{
    TElt e = Poly(color, 0, std::move(pts));
    e.Type = seArea;
    return e;
}
// An arc of a circle as a polyline, angles in degrees counter-clockwise from east.
std::vector<std::pair<double, double>> Arc(double cx, double cy, double r, double from, double to, int n = 12)
{
    std::vector<std::pair<double, double>> pts;
    // n steps give n + 1 points, both ends included. Arc(0, 0.9, 2.0, 180, 360, 12) yields 13
    // points 15 degrees apart, from the left end through the lowest point (0, -1.1) to the right
    // end, which is an upward-open bowl. From 0 to 360 the last point falls on the first and
    // closes the ring.
    for (int i = 0; i <= n; ++i) {
        const double a = (from + (to - from) * i / n) * M_PI / 180;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return pts;
}
// Turns counter-clockwise about the symbol's origin for positive angles. The points go back to
// millimetres and through At again, so the result is rounded to 0.01 mm once more. A dot at (0,
// 2.3) turned by -90 degrees lands at (2.3, 0). Width and diameter need no change. The element is
// taken by value, so the caller's one stays as drawn.
TElt Rotated(TElt e, double degrees)
{
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    for (TPoint& p : e.Points) {
        const double x = p.x / double(H) / 100, y = p.y / double(H) / 100;
        p = At(x * c - y * s, x * s + y * c);
    }
    return e;
}

// ---- icons ----

// The screen colour of a colour number of the current table.
const TColorRow* IconColors = nullptr;
// Set by Begin together with IconColors and left in place after End. The table must outlive the
// drawing, which the constant arrays of this program do.
size_t IconColorCount = 0;
QColor ScreenColor(int16_t number)
{
    // A linear search by number, since row order and number differ. With no table set yet, or a
    // number the table lacks, the result is black.
    for (size_t i = 0; i < IconColorCount; ++i)
        if (IconColors[i].Number == number) {
            const TColorRow& c = IconColors[i];
            // Each ink takes its share of the light and black dims all three channels. Brown (0,
            // 56, 100, 18) gives red 255 * 0.82 = 209, green 255 * 0.44 * 0.82 = 92 and blue 0.
            auto ch = [&](int v) { return int(std::lround(255 * (1 - v / 100.0) * (1 - c.K / 100.0))); };
            return QColor(ch(c.C), ch(c.M), ch(c.Y));
        }
    return Qt::black;
}

// A 22 × 22 picture on white, drawn with antialiasing, as the box shows it.
class TIcon {
public:
    // The painter is opened on Image in the initialiser list, so Image has to be declared before
    // P. The members are destroyed in reverse, which also ends the painter before its image goes
    // away.
    TIcon() : Image(SymbolIcon::IconSize, SymbolIcon::IconSize, QImage::Format_RGB32), P(&Image)
    {
        Image.fill(Qt::white);
        P.setRenderHint(QPainter::Antialiasing);
    }
    // Closes the painter before the pixels are read, so all drawing is in the image by then. It
    // has to be the last call on an icon: later drawing would find no active painter.
    void Store(uint8_t* bits)
    {
        P.end();
        SymbolIcon::ImageToIcon(Image, bits);
    }
    // Point elements around the icon's centre, fitted to its size.
    void Elements(const std::vector<TElt>& elts, double fitMm = 0)
    {
        // r becomes the largest reach of an element from the centre in millimetres, with half the
        // line width and half the diameter added. Starting at 0.5 keeps very small symbols from
        // being blown up to the full icon: a dot of 0.4 mm is drawn 8 pixels wide, not 20.
        double r = 0.5;
        for (const TElt& e : elts)
            for (const TPoint& q : e.Points) {
                const double x = std::abs(q.x / double(H) / 100), y = std::abs(q.y / double(H) / 100);
                r = std::max({r, x + e.Width / 200.0 + e.Diameter / 200.0, y + e.Width / 200.0 + e.Diameter / 200.0});
            }
        // Pixels per millimetre, so that r ends 10 pixels from the centre at (11, 11). A given
        // fitMm replaces the measured reach, which keeps several calls on one icon at the same
        // scale. The negative y factor below turns the symbol's upward y axis into the image's
        // downward one.
        const double k = 10.0 / (fitMm > 0 ? fitMm : r);
        P.save();
        P.translate(11, 11);
        P.scale(k, -k);
        for (const TElt& e : elts) {
            const QColor c = ScreenColor(e.Color);
            QPolygonF poly;
            for (const TPoint& q : e.Points)
                poly << QPointF(q.x / double(H) / 100, q.y / double(H) / 100);
            // The painter is scaled, so 1 / k is one pixel: thin lines are widened to that and
            // stay visible. At k = 2 a line of 0.14 mm would cover 0.28 pixels and is drawn 0.5 mm
            // wide instead.
            const double w = std::max(e.Width / 100.0, 1.0 / k);
            if (e.Type == seLine) {
                P.setPen(QPen(c, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
                P.setBrush(Qt::NoBrush);
                P.drawPolyline(poly);
            } else if (e.Type == seArea) {
                P.setPen(Qt::NoPen);
                P.setBrush(c);
                P.drawPolygon(poly);
            } else if (!poly.isEmpty()) {
                // The radius in millimetres, half of the diameter held in hundredths. Circles and
                // dots use their first point as the centre and ignore further ones.
                const double d = e.Diameter / 200.0;
                if (e.Type == seCircle) {
                    P.setPen(QPen(c, w));
                    P.setBrush(Qt::NoBrush);
                } else {
                    P.setPen(Qt::NoPen);
                    P.setBrush(c);
                }
                P.drawEllipse(poly[0], d, d);
            }
        }
        P.restore();
    }
    // A line across the icon, widths in mm at four pixels a millimetre.
    void Line(int16_t color, double widthMm, double dashMm, double gapMm)
    {
        // Calls can be stacked: a wide line followed by a narrower one in another colour looks
        // like a double line, because the curve below is the same for every call.
        QPen pen(ScreenColor(color), std::max(1.0, widthMm * 4), Qt::SolidLine, Qt::FlatCap);
        if (dashMm > 0 && gapMm > 0) {
            const double w = pen.widthF();
            // A QPen measures dashes in pen widths, so the pixel lengths are divided by the width.
            // A 3.0 mm dash with a 0.5 mm gap on a 0.35 mm line has w = 1.4 and gives 12 / 1.4 =
            // 8.6 and 2 / 1.4 = 1.4. Neither part drops below one pen width, or short dots would
            // vanish.
            pen.setDashPattern({std::max(1.0, dashMm * 4 / w), std::max(1.0, gapMm * 4 / w)});
        }
        P.setPen(pen);
        QPainterPath path(QPointF(1, 17));
        // At its halfway parameter the curve passes through (11, 11), the icon's centre, where
        // Bars puts its middle bar. Changing these control points means moving the bars as well.
        path.cubicTo(8, 2, 14, 20, 21, 5);
        P.drawPath(path);
    }
    // Bars across the icon's line at its two ends and in its middle.
    void Bars(double barMm)
    {
        P.setPen(QPen(ScreenColor(cBlack), 1.5, Qt::SolidLine, Qt::FlatCap));
        // Half the bar's length at four pixels a millimetre, and at least 1.5 pixels: a bar of 1.0
        // mm reaches 2 pixels to either side of the line, one of 1.5 mm reaches 3.
        const double h = std::max(3.0, barMm * 4) / 2;
        for (const QLineF& l : {QLineF(2, 17 - h, 2, 17 + h), QLineF(11, 11 - h, 11, 11 + h), QLineF(20, 5 - h, 20, 5 + h)})
            P.drawLine(l);
    }
    void Square(const QColor& fill)
    {
        P.fillRect(QRectF(2, 2, 18, 18), fill);
    }
    // The angle comes in tenths of a degree as in the symbol record. The icon knows two directions
    // only: 900 gives upright lines, any other value level ones. Save and restore keep the clip
    // rectangle from cutting off what is drawn on the icon afterwards.
    void Hatch(int16_t color, double widthMm, double distMm, int16_t angle)
    {
        P.save();
        P.setClipRect(QRectF(2, 2, 18, 18));
        P.setPen(QPen(ScreenColor(color), std::max(1.0, widthMm * 4)));
        // Lines closer than two pixels would merge into a flat tint, so a hatch distance below 0.5
        // mm is widened to that in the icon. The symbol record keeps the true distance.
        const double step = std::max(2.0, distMm * 4);
        for (double t = -22; t < 44; t += step)
            P.drawLine(angle == 900 ? QLineF(t, 0, t, 22) : QLineF(0, t, 22, t));
        P.restore();
    }
    void Text(int16_t color)
    {
        // The icon shows the colour alone; font, size and weight of the symbol do not reach it.
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(14);
        f.setBold(true);
        P.setFont(f);
        P.setPen(ScreenColor(color));
        P.drawText(QRectF(0, 0, 22, 22), Qt::AlignCenter, QStringLiteral("T"));
    }

    // Declared before the painter on purpose, see the constructor.
    QImage Image;
    QPainter P;
};

// A record of one type, zeroed but for its fields, with its element blocks.
class TRecord {
public:
    // The vector starts out zeroed, and the writer methods rely on that: a feature they do not
    // mention, such as a fill, a frame or a double line, stays switched off. The type has to be
    // set here because Finish chooses the size fields by it.
    TRecord(uint8_t otp, int32_t number) : Bytes(size_t(FixedSymbolSize(otp)))
    {
        Base().Otp = otp;
        Base().SymNum = number;
    }
    // Looks at the same bytes as another record type. The buffer is sized for the type given to
    // the constructor, so T has to be that type's structure or the common TBaseSym; a larger one
    // would reach past the end.
    template <class T> T& As() { return *reinterpret_cast<T*>(Bytes.data()); }
    TBaseSym& Base() { return As<TBaseSym>(); }
    // Appends one element, a header followed by its points at 8 bytes each, to the block of the
    // given group. Line symbols use the lg groups, point and area symbols group 0. Elements keep
    // the order in which they were added.
    void Add(int group, const TElt& e)
    {
        std::vector<uint8_t>& b = Blocks[group];
        TSymElt head{};
        head.stType = e.Type;
        head.stColor = e.Color;
        head.stLineWidth = e.Width;
        head.stDiameter = e.Diameter;
        head.stnPoly = int16_t(e.Points.size());
        // The offset is kept rather than a pointer, because the resize may move the block.
        const size_t at = b.size();
        b.resize(at + sizeof head + 8 * e.Points.size());
        std::memcpy(&b[at], &head, sizeof head);
        for (size_t i = 0; i < e.Points.size(); ++i)
            std::memcpy(&b[at + sizeof head + 8 * i], &e.Points[i], 8);
    }
    // Puts the record together: it first writes the block lengths into the fixed part and then
    // appends the blocks in group order. Text symbols have no length field here, so they get no
    // elements. The total size goes into the returned copy only.
    std::vector<uint8_t> Finish()
    {
        // Lengths are counted in units of 8 bytes, the size of one point. The division is exact
        // only while the element header is a multiple of 8 bytes too, and the 16-bit field holds
        // at most 65535 units.
        auto units = [this](int g) { return uint16_t(Blocks[g].size() / 8); };
        const uint8_t otp = Base().Otp;
        if (otp == stLineSym) {
            TLineSym& l = As<TLineSym>();
            l.PrimDSize = units(lgPrimary);
            l.SecDSize = units(lgSecondary);
            l.CornerDSize = units(lgCorner);
            l.StartDSize = units(lgStart);
            l.EndDSize = units(lgEnd);
        } else if (otp == stPointSym) {
            As<TPointSym>().DataSize = units(0);
        } else if (otp == stAreaSym) {
            As<TAreaSym>().DataSize = units(0);
        }
        std::vector<uint8_t> out = Bytes;
        // A reader finds a block by adding up the lengths before it, so the blocks must follow in
        // index order, empty ones adding nothing.
        for (const std::vector<uint8_t>& b : Blocks)
            out.insert(out.end(), b.begin(), b.end());
        // Set last, when the blocks are in and the full length is known.
        reinterpret_cast<TBaseSym*>(out.data())->Size = int32_t(out.size());
        return out;
    }

private:
    std::vector<uint8_t> Bytes;
    // One block per element group of a line symbol; the other types fill only the first.
    std::vector<uint8_t> Blocks[lgCount];
};

// Turns a symbol given in millimetres into a record and an icon and appends both to one map. Each
// public method follows the same pattern: fill the fields of a zeroed record, draw the icon with
// the same sizes, then call Append. Sizes are stored in hundredths of a millimetre. The writer
// does not own the map; End releases it.
class TWriter {
public:
    explicit TWriter(TKmd* kmd) : Kmd(kmd) {}
    TKmd* Kmd;
    // Goes to false at the first symbol that cannot be stored and is not set back. The later
    // symbols are still tried, so one run reports all failing numbers, and the caller hands the
    // flag to End.
    bool Ok = true;

    // Copies the finished record into a newly allocated symbol and only then sets icon,
    // description and course fields, because the copy overwrites the whole fixed part and would
    // wipe them. The icon is used up by this call.
    void Append(TRecord& r, TIcon& icon, const QString& description, uint8_t csMode = 0, uint8_t csKind = 0)
    {
        std::vector<uint8_t> bytes = r.Finish();
        PBaseSym sm = AllocSym(int32_t(bytes.size()));
        std::memcpy(sm, bytes.data(), bytes.size());
        icon.Store(sm->IconBits);
        sm->SetDescription(description);
        sm->CsMode = csMode;
        sm->CsObjType = csKind;
        // Besides passing the check, the symbol must come back under the number it was given; any
        // other return value counts as not stored.
        if (!Symbols::CheckSymbol(sm) || Symbols::AppendSymbol(Kmd, sm) != r.Base().SymNum) {
            std::fprintf(stderr, "symbol %d not stored\n", r.Base().SymNum);
            Ok = false;
        }
    }
    // Several elements make one point symbol. They are centred on the origin the mapper clicks,
    // and the icon is scaled to the largest of them. The rotates argument sets the lowest flag bit
    // of the record, given for symbols such as the start triangle whose direction matters.
    void Point(int32_t number, const QString& name, const std::vector<TElt>& elts, uint8_t csMode = 0,
               uint8_t csKind = 0, bool rotates = false)
    {
        TRecord r(stPointSym, number);
        if (rotates)
            r.Base().Flags |= 1;
        for (const TElt& e : elts)
            r.Add(0, e);
        TIcon icon;
        icon.Elements(elts);
        Append(r, icon, name, csMode, csKind);
    }
    // A line; dashes of length and gap in mm when given.
    void Line(int32_t number, const QString& name, int16_t color, double widthMm, double dashMm = 0, double gapMm = 0,
              uint8_t csMode = 0, uint8_t csKind = 0, bool round = false)
    {
        // With dashMm at 0 the three length fields stay 0 and the line is solid, whatever gapMm
        // says.
        TRecord r(stLineSym, number);
        TLineSym& l = r.As<TLineSym>();
        l.LineColor = color;
        l.LineWidth = int16_t(std::lround(widthMm * 100));
        l.LineStyle = round ? 1 : 0;
        if (dashMm > 0) {
            l.MainLength = int16_t(std::lround(dashMm * 100));
            // The factor 50 instead of 100 stores half a dash, so a line begins and ends with a
            // half one. A 2.5 mm dash with a 0.25 mm gap becomes MainLength 250, EndLength 125 and
            // MainGap 25.
            l.EndLength = int16_t(std::lround(dashMm * 50));
            l.MainGap = int16_t(std::lround(gapMm * 100));
        }
        TIcon icon;
        icon.Line(color, widthMm, dashMm, gapMm);
        Append(r, icon, name, csMode, csKind);
    }
    // A line of repeated point symbols every spacingMm, without a main line
    // or along one; a main line broken by gaps of gapMm when given.
    void SymbolLine(int32_t number, const QString& name, double spacingMm, const std::vector<TElt>& elts,
                    uint8_t csMode = 0, int16_t mainColor = 0, double mainWidthMm = 0, double gapMm = 0)
    {
        // The spacing is stored as the main length of the line pattern, with half of it at the
        // ends: 0.8 mm gives 80 and 40. With mainWidthMm at 0 the line itself has no width and
        // only the repeated symbols show.
        TRecord r(stLineSym, number);
        TLineSym& l = r.As<TLineSym>();
        l.LineColor = mainColor;
        l.LineWidth = int16_t(std::lround(mainWidthMm * 100));
        l.MainLength = int16_t(std::lround(spacingMm * 100));
        l.EndLength = int16_t(std::lround(spacingMm * 50));
        l.MainGap = int16_t(std::lround(gapMm * 100));
        // One symbol at each place of the pattern; its elements go into the primary group and are
        // drawn relative to that place.
        l.nPrimSym = 1;
        for (const TElt& e : elts)
            r.Add(lgPrimary, e);
        TIcon icon;
        if (mainWidthMm > 0)
            icon.Line(mainColor, mainWidthMm, gapMm > 0 ? spacingMm : 0, gapMm);
        // Three of the symbols along a diagonal.
        for (double d : {-3.6, 0.0, 3.6}) {
            // Shifted copies, so the given elements stay as they are for the record. With fitMm
            // 6.0 the scale is 10 / 6 pixels a millimetre, so 3.6 mm is 6 pixels and the three
            // stand at (5, 17), (11, 11) and (17, 5), close to the curve of the main line.
            std::vector<TElt> moved = elts;
            for (TElt& e : moved)
                for (TPoint& q : e.Points)
                    q = TPoint{q.x + At(d, 0).x, q.y + At(0, d).y};
            icon.Elements(moved, 6.0);
        }
        Append(r, icon, name, csMode);
    }
    // A double line: fill and two borders, widths in mm.
    void DoubleLine(int32_t number, const QString& name, int16_t fill, double widthMm, int16_t border, double borderMm)
    {
        // widthMm is the space between the borders, which lie outside it. A road of 0.5 mm with
        // borders of 0.14 mm is therefore 0.78 mm wide overall.
        TRecord r(stLineSym, number);
        TLineSym& l = r.As<TLineSym>();
        l.DblMode = 1;
        // Fill colour 0 leaves the flag off, and the band between the borders stays open.
        l.DblFlags = fill ? 1 : 0;
        l.DblFillColor = fill;
        l.DblWidth = int16_t(std::lround(widthMm * 100));
        l.DblLeftColor = l.DblRightColor = border;
        l.DblLeftWidth = l.DblRightWidth = int16_t(std::lround(borderMm * 100));
        // The icon has no double lines of its own: the full width is painted in the border colour
        // and the fill goes over its middle, so the order of the two calls matters.
        TIcon icon;
        if (borderMm > 0)
            icon.Line(border, widthMm + 2 * borderMm, 0, 0);
        icon.Line(fill, widthMm, 0, 0);
        Append(r, icon, name);
    }
    // A railway: two thin side lines with black dashes between them, the
    // gaps left open. Widths and lengths in mm.
    // The dashes are as wide as the band unless mainMm is given.
    void Railway(int32_t number, const QString& name, double bandMm, double sideMm, double dashMm, double gapMm,
                 double mainMm = 0)
    {
        // The default for mainMm cannot name another parameter, hence 0 as the mark for as wide as
        // the band.
        if (mainMm <= 0)
            mainMm = bandMm;
        TRecord r(stLineSym, number);
        TLineSym& l = r.As<TLineSym>();
        l.LineColor = cBlack;
        // The dashes belong to the main line and the side lines to the double line, two separate
        // parts of one record. The sprint railway has 25 for the dash width, 45 for the band and
        // 10 for each side, 0.65 mm overall.
        l.LineWidth = int16_t(std::lround(mainMm * 100));
        l.MainLength = int16_t(std::lround(dashMm * 100));
        l.EndLength = int16_t(std::lround(dashMm * 50));
        l.MainGap = int16_t(std::lround(gapMm * 100));
        // DblFlags stays 0 here, unlike in DoubleLine with a fill, so what lies under the gaps
        // between the dashes shows through.
        l.DblMode = 1;
        l.DblWidth = int16_t(std::lround(bandMm * 100));
        l.DblLeftColor = l.DblRightColor = cBlack;
        l.DblLeftWidth = l.DblRightWidth = int16_t(std::lround(sideMm * 100));
        TIcon icon;
        icon.Line(cBlack, bandMm + 2 * sideMm, 0, 0);
        icon.Line(cWhite, bandMm, dashMm, gapMm);
        icon.Line(cBlack, mainMm * 0.8, dashMm, gapMm);
        Append(r, icon, name);
    }
    // A line with a bar across it at its start, its end and each corner
    // point, where the mapper puts the pylons; a double line when gapMm > 0.
    void PylonLine(int32_t number, const QString& name, double widthMm, double gapMm, double barMm)
    {
        // With gapMm above 0 the width is that of each of the two lines and the gap is the space
        // between them; otherwise it is the width of the single line. The two cases fill different
        // fields, and those of the other stay 0.
        TRecord r(stLineSym, number);
        TLineSym& l = r.As<TLineSym>();
        if (gapMm > 0) {
            l.DblMode = 1;
            l.DblWidth = int16_t(std::lround(gapMm * 100));
            l.DblLeftColor = l.DblRightColor = cBlack;
            l.DblLeftWidth = l.DblRightWidth = int16_t(std::lround(widthMm * 100));
        } else {
            l.LineColor = cBlack;
            l.LineWidth = int16_t(std::lround(widthMm * 100));
        }
        // Centred on the line and drawn across the direction of travel, with the thickness of the
        // line itself. The same element serves all three groups.
        const TElt bar = Poly(cBlack, widthMm, {{0, -barMm / 2}, {0, barMm / 2}});
        for (int group : {lgCorner, lgStart, lgEnd})
            r.Add(group, bar);
        // One bit for each of the three groups filled above. TickedEnds, which adds no corner
        // elements, leaves out the 4.
        l.UseSymbolFlags = 4 | 2 | 1;
        TIcon icon;
        if (gapMm > 0) {
            icon.Line(cBlack, gapMm + 2 * widthMm, 0, 0);
            icon.Line(cWhite, gapMm, 0, 0);
        } else {
            icon.Line(cBlack, widthMm, 0, 0);
        }
        icon.Bars(barMm);
        Append(r, icon, name);
    }
    // A line whose ends turn outward in short ticks, as a bridge's edges do.
    void TickedEnds(int32_t number, const QString& name, double widthMm, double tickMm)
    {
        // At each end two ticks leave the end point at 45 degrees, one to either side. At the
        // start they point backwards, at the end forwards, so both pairs lead away from the line:
        // with tickMm 0.4 the start has ticks to (-0.4, 0.4) and (-0.4, -0.4).
        TRecord r(stLineSym, number);
        TLineSym& l = r.As<TLineSym>();
        l.LineColor = cBlack;
        l.LineWidth = int16_t(std::lround(widthMm * 100));
        for (double side : {1.0, -1.0}) {
            r.Add(lgStart, Poly(cBlack, widthMm, {{0, 0}, {-tickMm, side * tickMm}}));
            r.Add(lgEnd, Poly(cBlack, widthMm, {{0, 0}, {tickMm, side * tickMm}}));
        }
        l.UseSymbolFlags = 2 | 1;
        TIcon icon;
        icon.Line(cBlack, widthMm, 0, 0);
        Append(r, icon, name);
    }
    // A double line with dashed sides and no fill.
    void DashedSides(int32_t number, const QString& name, double widthMm, double sideMm, double dashMm, double gapMm)
    {
        // Here the dash lengths go to the double line's own fields, not to MainLength and MainGap,
        // because the sides are broken and there is no main line. A width of 0.4 mm with sides of
        // 0.12 mm is 0.64 mm overall, which is also the width of the first line of the icon.
        TRecord r(stLineSym, number);
        TLineSym& l = r.As<TLineSym>();
        l.DblMode = 3;
        l.DblWidth = int16_t(std::lround(widthMm * 100));
        l.DblLeftColor = l.DblRightColor = cBlack;
        l.DblLeftWidth = l.DblRightWidth = int16_t(std::lround(sideMm * 100));
        l.DblLength = int16_t(std::lround(dashMm * 100));
        l.DblGap = int16_t(std::lround(gapMm * 100));
        TIcon icon;
        icon.Line(cBlack, widthMm + 2 * sideMm, dashMm, gapMm);
        icon.Line(cWhite, widthMm, 0, 0);
        Append(r, icon, name);
    }
    // An area: fill colour (0 for none), hatch lines, dot screen, border.
    void Area(int32_t number, const QString& name, int16_t fill, uint8_t csMode = 0, int16_t hatchColor = 0,
              double hatchWidthMm = 0, double hatchDistMm = 0, int16_t hatchAngle = 0, int32_t border = 0,
              const std::vector<TElt>& pattern = {}, double patternMm = 0)
    {
        // Fill, hatch, pattern and border are independent and can be combined; an argument left at
        // 0 or empty switches its part off. The cultivated land uses a fill with a pattern, the
        // uncrossable marsh a hatch with a border and no fill.
        TRecord r(stAreaSym, number);
        TAreaSym& a = r.As<TAreaSym>();
        a.FillOn = fill ? 1 : 0;
        a.FillColor = fill;
        if (hatchColor) {
            a.HatchMode = 1;
            a.HatchColor = hatchColor;
            a.HatchLineWidth = int16_t(std::lround(hatchWidthMm * 100));
            a.HatchDist = int16_t(std::lround(hatchDistMm * 100));
            // In tenths of a degree: 900 for upright lines, 450 for slanted ones, 0 for level
            // ones.
            a.HatchAngle1 = hatchAngle;
        }
        // The border is the number of a line symbol of the same map. In the tables that line is
        // appended just before the area that names it.
        if (border) {
            a.BorderOn = 1;
            a.BorderSym = border;
        }
        if (!pattern.empty()) {
            a.StructMode = 2;   // shifted rows
            // The same distance is used across and along the rows, so a smaller patternMm makes a
            // denser screen: 1.2 for broken ground, 0.8 for very broken ground.
            a.StructWidth = a.StructHeight = int16_t(std::lround(patternMm * 100));
            for (const TElt& e : pattern)
                r.Add(0, e);
        }
        TIcon icon;
        // A white fill would not show on the white icon, so it is drawn in a light grey. This
        // touches the icon only; the record keeps the white colour number.
        if (fill)
            icon.Square(fill == cWhite ? QColor(235, 235, 235) : ScreenColor(fill));
        if (hatchColor)
            icon.Hatch(hatchColor, hatchWidthMm, hatchDistMm, hatchAngle);
        if (!pattern.empty())
            for (double x : {-0.3, 0.3})
                for (double y : {-0.3, 0.3}) {
                    // Four copies of the pattern stand around the centre, 1.2 times patternMm from
                    // it in x and y. The fixed fit grows with the spacing, so the icons of dense
                    // and loose screens look alike: at 1.2 mm the shift is 1.44 mm, the fit 4.1
                    // mm, and the copies end up 3.5 pixels from the centre.
                    std::vector<TElt> moved = pattern;
                    for (TElt& e : moved)
                        for (TPoint& q : e.Points)
                            q = TPoint{q.x + At(x * patternMm * 4, 0).x, q.y + At(0, y * patternMm * 4).y};
                    icon.Elements(moved, 1.5 * patternMm * 4 / 2 + 0.5);
                }
        Append(r, icon, name, csMode);
    }
    // A text: font size in points, alignment (1 bottom centre, 0 bottom left).
    void Text(int32_t number, const QString& name, int16_t color, double points, bool bold, uint8_t csMode = 0,
              uint8_t csKind = 0, int16_t alignment = 1, int16_t frameColor = 0, double frameMm = 0)
    {
        // Text symbols carry all their data in fixed fields and get no elements.
        TRecord r(stTextSym, number);
        TTextSym& t = r.As<TTextSym>();
        TextToShortString(t.FontName, 32, QStringLiteral("Arial"));
        t.FontColor = color;
        // Stored in tenths of a point, so 16 points become 160.
        t.FontSize = int16_t(std::lround(points * 10));
        t.Weight = bold ? 700 : 400;
        t.WordSpace = 100;
        t.LineSpace = 100;
        t.Alignment = alignment;
        // Frame colour 0 means no frame and leaves the frame fields at 0.
        if (frameColor) {
            t.FrMode = 2;
            t.FrColor = frameColor;
            t.FrWidth = int16_t(std::lround(frameMm * 100));
        }
        TIcon icon;
        icon.Text(color);
        Append(r, icon, name, csMode, csKind);
    }
};

// ---- documents ----

struct TDoc {
    // FileName is the finished template, Scratch the same name with .new added. All work happens
    // in the scratch file, so the final name appears only when End copies it.
    QString FileName, Scratch;
    TKmd* Kmd = nullptr;
    // The map that was current before Begin; End puts it back.
    TKmd* Before = nullptr;
};

// Opens a new document for a template and readies everything the writer needs: the current map,
// the icon colours, the colour table, the spot colours and the scale. The callers go on to End
// only when this returns true. The colours have to be in place before the first symbol, whose icon
// already looks them up.
bool Begin(TDoc& d, const QString& fileName, bool courseSetting, int32_t scale, const TColorRow* colors, size_t count)
{
    d.FileName = fileName;
    d.Scratch = fileName + QStringLiteral(".new");
    // A scratch file left behind by a run that was broken off must not be taken for the new one.
    QFile::remove(d.Scratch);
    if (!WriteNewMapFile(d.Scratch, courseSetting) || !OpenKmd(d.Scratch, d.Scratch, true, false, d.Kmd, true))
        return false;
    d.Before = CurrentKmd;
    SetCurrentKmd(d.Kmd);
    // The icons take their colours from the same rows that are written into the map, so the two
    // agree for each template.
    IconColors = colors;
    IconColorCount = count;
    // Each colour goes below those before it: the first row stays on top.
    for (size_t i = 0; i < count; ++i) {
        const TColorRow& c = colors[i];
        QString color = MakeColorString(QLatin1String(c.Name), c.Number, c.C, c.M, c.Y, c.K, c.Overprint, 100);
        // Splits the separations of a colour into name and percentage and adds them as tab fields:
        // "Green 50;Yellow 100" becomes s with Green, p with 50, s with Yellow, p with 100. Empty
        // parts are skipped, so a colour without separations adds nothing.
        for (const QString& spot : QString::fromLatin1(c.Spots).split(u';', Qt::SkipEmptyParts)) {
            // The last blank divides the two, so a spot colour's name may itself contain blanks.
            const int blank = spot.lastIndexOf(u' ');
            color += QStringLiteral("\ts") + spot.left(blank) + QStringLiteral("\tp") + spot.mid(blank + 1);
        }
        d.Kmd->Colors->InsertColor(int(i), color);
    }
    // Compares the addresses of the tables, not their contents: only these two carry separations.
    // A new table with separations has to be added here, or its colours would name spot colours
    // the map does not list.
    if (colors == MapColors || colors == SprintColors) {
        std::vector<SpotColors::TSpotRow> rows;
        for (const auto& spot : MapSpotColors) {
            SpotColors::TSpotRow r;
            // Taken before the row is added, so the spot colours count from 0 in the order of the
            // table.
            r.Number = QString::number(rows.size());
            r.Name = QLatin1String(spot.Name);
            const int cmyk[4] = {spot.C, spot.M, spot.Y, spot.K};
            // The values are stored as text with one decimal, 56 as "56.0".
            for (int k = 0; k < 4; ++k)
                r.Cmyk[k] = QString::number(cmyk[k]) + QStringLiteral(".0");
            rows.push_back(r);
        }
        if (!SpotColors::SaveSpotColorTable(*d.Kmd, rows))
            return false;
    }
    // The scale set in memory must also be written to the map's parameter strings, since it is the
    // file that End copies.
    d.Kmd->ScaleCs->MapScale = scale;
    d.Kmd->ScaleCs->SaveDataInParameterStrings();
    return true;
}

// Completes a document and cleans up on success and failure alike. Every Begin that returned true
// needs this call, with ok false when something went wrong: nothing is then written, but the
// previous map becomes current again and the scratch file goes away.
bool End(TDoc& d, const QString& notes, bool ok)
{
    d.Kmd->BuildSymTable();
    d.Kmd->AppendParString(notes, 1061, 0);
    // Removed before ok is looked at, so that after a failure no older template of that name is
    // left to be mistaken for the new one.
    QFile::remove(d.FileName);
    // The header names the file without its folder, so that every run writes the same bytes.
    ok = ok && d.Kmd->SaveFileNameInHeader(QFileInfo(d.FileName).fileName()) && d.Kmd->WorkFile.CopyTo(d.FileName);
    // The order matters: the copy above needs the open work file, the current map must change
    // before this one is released, and the scratch file is deleted once the map no longer uses it.
    SetCurrentKmd(d.Before);
    ReleaseMap(d.Kmd);
    QFile::remove(d.Scratch);
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(d.FileName));
    return ok;
}

QString T(const char* s) { return QString::fromUtf8(s); }

// ---- course symbols ----

// Sizes of the course overprint symbols in mm; the sprint set keeps the
// forest sizes (see the closing table) but for its wider out-of-bounds boundary.
struct TCourseSizes { double Start, Control, FinishInner, FinishOuter, Line, NumberPt; };

// In a map template the overprint symbols are ordinary map symbols: no
// course-setting mode, no course object kind, and without the layout texts and
// description frame of a course-setting project.
void CourseSymbols(TWriter& w, const TCourseSizes& z, bool sprint, bool mapTemplate = false)
{
    // Both helpers turn the course values into zeros for a map template, so one list of symbols
    // serves both uses. Only the values passed straight as numbers further down are outside their
    // reach, and those lines do not run for a map template.
    const uint8_t cs = mapTemplate ? 0 : 1;
    auto kind = [&](uint8_t k) { return mapTemplate ? uint8_t(0) : k; };
    // z.Start is the side of the equal-sided triangle, while its corners are placed by their
    // distance from the centre: 7.0 / 1.732 = 4.04 mm. The corners lie at 90, 210 and 330 degrees,
    // and the fourth step returns to the first to close the outline.
    const double side = z.Start, r = side / std::sqrt(3.0);
    std::vector<std::pair<double, double>> tri;
    for (int k = 0; k <= 3; ++k)
        tri.emplace_back(r * std::cos((90 + 120 * k) * M_PI / 180), r * std::sin((90 + 120 * k) * M_PI / 180));
    // Marked as rotating, so that the triangle can be turned towards the first control.
    w.Point(701000, T("Start"), {Poly(cPurple, z.Line, tri)}, cs, kind(csStart), true);
    w.Point(702000, T("Map issue point (size assumed)"),
            {Poly(cPurple, z.Line, {{-1.5, -2.0}, {-1.5, 2.0}, {1.5, 2.0}, {1.5, 0.5}, {-1.5, 0.5}})}, cs, kind(csStart));
    // Both rings of the finish and the control circle are sized by their diameter. With the sizes
    // in use the finish has 5.0 and 7.0 mm, the inner ring matching the control circle.
    w.Point(703000, T("Control point"), {Circle(cPurple, z.Line, z.Control)}, cs, kind(csControl));
    w.Text(704000, T("Control number"), cPurple, z.NumberPt, false, cs, 0, 1, cWhitePurple, 0.0);
    if (!mapTemplate)
        w.Text(704001, T("Code of all controls (size assumed)"), cPurple, z.NumberPt * 0.75, false, 1, 0, 1);
    w.Line(705000, T("Course line"), cPurple, z.Line, 0, 0, cs);
    w.Point(706000, T("Finish"), {Circle(cPurple, z.Line, z.FinishInner), Circle(cPurple, z.Line, z.FinishOuter)},
            cs, kind(csFinish));
    w.Line(707000, T("Marked route"), cPurple, z.Line, 2.0, 0.5, cs, kind(csMarkedRoute));
    w.Line(708000, T("Out-of-bounds boundary"), cPurple, sprint ? 1.0 : 0.7, 0, 0, cs);
    // No fill, so the map stays readable under the upright purple hatch of 0.35 mm lines.
    w.Area(709000, T("Out-of-bounds area"), 0, cs, cPurple, 0.35, 1.0, 900);
    // Two arcs bulging towards each other. The left one has its centre at x = -2.2 and a radius of
    // 1.5, so it comes as near as x = -0.7; with its mirror image a passage of 1.4 mm stays open.
    w.Point(710000, T("Crossing point"),
            {Poly(cPurple, z.Line, Arc(-2.2, 0, 1.5, -40, 40, 8)), Poly(cPurple, z.Line, Arc(2.2, 0, 1.5, 140, 220, 8))},
            cs, 0, true);
    w.Line(710200, T("Crossing section (simplified)"), cPurple, z.Line, 1.0, 0.5, cs);
    // Crosses only: no main colour or width is given, so no line joins them.
    w.SymbolLine(711000, T("Out-of-bounds route (spacing assumed)"), 3.0,
                 {Poly(cPurple, z.Line, {{-0.9, -0.9}, {0.9, 0.9}}), Poly(cPurple, z.Line, {{-0.9, 0.9}, {0.9, -0.9}})},
                 cs);
    w.Point(712000, T("First aid post (size assumed)"),
            {Poly(cPurple, 0.7, {{-1.5, 0}, {1.5, 0}}), Poly(cPurple, 0.7, {{0, -1.5}, {0, 1.5}})}, cs);
    w.Point(713000, T("Refreshment point (size assumed)"),
            {Poly(cPurple, z.Line, {{-1.5, 1.5}, {-0.75, -1.5}, {0.75, -1.5}, {1.5, 1.5}, {-1.5, 1.5}})}, cs);
    if (sprint)
        w.Area(714000, T("Temporary construction or closed area"), cPurple, cs);
    // The symbols below belong to a course-setting project and carry fixed course values, which a
    // map template must not have.
    if (mapTemplate)
        return;
    w.Point(720000, T("Control description"),
            {Poly(cPurple, z.Line, {{-4, -3}, {4, -3}, {4, 3}, {-4, 3}, {-4, -3}})}, 1, 4);
    w.Text(721000, T("Course title"), cPurple, 14, true, 1, 5, 0);
    w.Text(722000, T("Course name"), cPurple, 12, true, 1, 9, 0);
    w.Text(723000, T("Class names"), cPurple, 10, false, 1, 10, 0);
}

// ---- control-description symbols (current numbering) ----

// Cell 6 mm; pictograms drawn within a 5 mm square around the cell centre.
constexpr double Cw = 0.25;   // pictogram line width
constexpr double Cwt = 0.5;   // thick line

// Adds the symbols that stand for whole lines or cells of a control description, then its rules,
// its texts and its white background. All of them get course mode 2, where the overprint symbols
// of a project have 1, and the pictograms share object kind 4 through the local helper.
void DescriptionStructure(TWriter& w)
{
    auto cd = [&](int32_t n, const char* name, const std::vector<TElt>& e) { w.Point(n, T(name), e, 2, 4); };
    // Corners 2.2 mm from the centre, moved down by 0.3 mm. The triangle reaches from y = -1.4 to
    // y = 1.9 and so looks centred in the cell, though its centre of gravity lies lower.
    std::vector<std::pair<double, double>> tri;
    for (int k = 0; k <= 3; ++k)
        tri.emplace_back(2.2 * std::cos((90 + 120 * k) * M_PI / 180), 2.2 * std::sin((90 + 120 * k) * M_PI / 180) - 0.3);
    // The same pair of arcs as the overprint's crossing point, scaled to the cell: the narrowest
    // gap is 2 * (2.6 - 1.8) = 1.6 mm.
    cd(15003, "Mandatory crossing point", {Poly(cBlack, Cw, Arc(-2.6, 0, 1.8, -40, 40, 8)),
                                           Poly(cBlack, Cw, Arc(2.6, 0, 1.8, 140, 220, 8))});
    cd(15004, "Mandatory passage (simplified)", {Poly(cBlack, Cw, {{-1.2, -2.2}, {-1.2, 2.2}}),
                                                 Poly(cBlack, Cw, {{1.2, -2.2}, {1.2, 2.2}})});
    cd(15006, "Map flip (simplified)", {Poly(cBlack, Cw, Arc(0, 0, 1.8, 30, 330, 16)),
                                        Poly(cBlack, Cw, {{1.0, 1.6}, {1.6, 0.9}, {2.3, 1.5}})});
    cd(16001, "Dash for marked route", {Poly(cBlack, Cw, {{-1.0, 0}, {1.0, 0}})});
    // This pictogram and the next lie wholly to the left of the origin, out to 8 mm and 6 mm, well
    // beyond a single cell. Their icons shrink accordingly, as the scale follows the farthest
    // point.
    cd(16002, "Funnel tapes", {Poly(cBlack, Cw, {{-8.0, 1.8}, {-1.0, 0.5}}), Poly(cBlack, Cw, {{-8.0, -1.8}, {-1.0, -0.5}}),
                               Poly(cBlack, Cw, {{-7.0, 0}, {-2.0, 0}})});
    cd(16003, "No tapes arrow", {Poly(cBlack, Cw, {{-6.0, 0}, {-1.0, 0}}), Poly(cBlack, Cw, {{-2.0, 0.8}, {-1.0, 0}, {-2.0, -0.8}})});
    // Start, control and finish use the thick line to stand out as the symbols of the course
    // itself.
    cd(17001, "Start", {Poly(cBlack, Cwt, tri)});
    cd(17002, "Control with marked route", {Circle(cBlack, Cwt, 3.6)});
    cd(17003, "Finish", {Circle(cBlack, Cwt, 2.6), Circle(cBlack, Cwt, 4.0)});
    cd(17004, "Finish arrow (simplified)", {Poly(cBlack, Cw, {{-2.0, 0}, {1.5, 0}}), Poly(cBlack, Cw, {{0.5, 1.0}, {1.5, 0}, {0.5, -1.0}})});
    cd(17005, "Start map change", {Poly(cBlack, Cwt, tri), Poly(cBlack, Cw, {{-2.4, -2.4}, {2.4, 2.4}})});
    w.Line(18001, T("Thick line"), cBlack, 0.5, 0, 0, 2);
    w.Line(18002, T("Thin line"), cBlack, 0.13, 0, 0, 2);
    // The three arrays are read side by side, and the loop's 8 is their common length. An added
    // text needs an entry in each and a higher bound; the numbers run from 19001 to 19008.
    const char* texts[] = {"Number", "Code", "Title", "Distance", "Size", "Text title", "Text control", "Checksum"};
    const double points[] = {9, 8, 9, 7, 5, 7, 6, 6};
    const bool bold[] = {true, false, true, false, false, true, false, false};
    for (int i = 0; i < 8; ++i)
        w.Text(19001 + i, T(texts[i]), cBlack, points[i], bold[i], 2, 0, 1);
    w.Area(20001, T("White background"), cWhite, 2);
}

// Direction digits: N 1, W 2, S 3, E 4, NW 5, SW 6, SE 7, NE 8; angle counter-clockwise from north.
const struct { int Digit; double Angle; const char* Name; } Directions[] = {
    {1, 0, "north"}, {8, -45, "north-east"}, {4, -90, "east"}, {7, -135, "south-east"},
    {3, 180, "south"}, {6, 135, "south-west"}, {2, 90, "west"}, {5, 45, "north-west"},
};

// Makes 64 pictograms, eight groups in eight directions, plus six positions without a direction. A
// group is drawn once and turned by the angle from Directions, and its number is the group's base
// plus the direction's digit.
void DescriptionDirections(TWriter& w)
{
    // Each group drawn for north (up), then turned; a 3 mm square stands for the feature.
    const std::vector<std::pair<double, double>> square = {{-1.5, -1.5}, {1.5, -1.5}, {1.5, 1.5}, {-1.5, 1.5}, {-1.5, -1.5}};
    // Draw is a function and not a fixed list because a group may look different on the diagonals.
    // It refers to square by reference and is called only within this function.
    struct TGroup { int Base; const char* Name; std::function<std::vector<TElt>(bool diagonal)> Draw; };
    // The bases leave room for the digits 1 to 8, so 12100 takes 12101 to 12108 and 12120 takes
    // 12121 to 12128 without meeting.
    const TGroup groups[] = {
        {12100, "side", [&](bool d) { return std::vector<TElt>{Poly(cBlack, Cw, square), Dot(cBlack, 0.8, 0, d ? 2.6 : 2.3)}; }},
        {12200, "edge", [&](bool d) {
             return d ? std::vector<TElt>{Poly(cBlack, Cw, square), Poly(cBlack, 0.6, {{-1.9, 1.9}, {1.9, 1.9}})}
                      : std::vector<TElt>{Poly(cBlack, Cw, square), Poly(cBlack, 0.6, {{-1.5, 1.5}, {1.5, 1.5}})};
         }},
        {12300, "part", [&](bool) {
             return std::vector<TElt>{Poly(cBlack, Cw, square), Fill(cBlack, {{-1.5, 0}, {1.5, 0}, {1.5, 1.5}, {-1.5, 1.5}})};
         }},
        {12400, "corner (inside)", [&](bool) {
             return std::vector<TElt>{Poly(cBlack, Cwt, {{-2.0, 1.8}, {-2.0, -2.0}, {1.8, -2.0}}), Dot(cBlack, 0.8, -1.2, -1.2)};
         }},
        {12500, "corner (outside)", [&](bool) {
             return std::vector<TElt>{Poly(cBlack, Cwt, {{-1.0, 2.0}, {-1.0, -1.0}, {2.0, -1.0}}), Dot(cBlack, 0.8, -1.9, -1.9)};
         }},
        {12600, "tip", [&](bool) {
             return std::vector<TElt>{Poly(cBlack, Cw, {{-1.5, -2.0}, {0, 1.6}, {1.5, -2.0}}), Dot(cBlack, 0.8, 0, 2.3)};
         }},
        {12700, "end", [&](bool) { return std::vector<TElt>{Poly(cBlack, Cwt, {{0, -2.2}, {0, 1.2}}), Dot(cBlack, 0.8, 0, 2.2)}; }},
        {12120, "foot side", [&](bool) {
             return std::vector<TElt>{Poly(cBlack, Cwt, {{-2.0, 0}, {2.0, 0}}), Poly(cBlack, Cw, {{-1.0, 0}, {-1.0, -0.7}}),
                                      Poly(cBlack, Cw, {{1.0, 0}, {1.0, -0.7}}), Dot(cBlack, 0.8, 0, 1.4)};
         }},
    };
    for (const TGroup& g : groups)
        for (const auto& d : Directions) {
            // Diagonal sides and edges keep their shape and turn by 45 degrees.
            const bool diagonal = int(std::lround(d.Angle)) % 90 != 0;
            // The angle has been rounded to whole degrees for the test on 90: -135 leaves a
            // remainder of -45 and counts as diagonal, 180 leaves 0 and does not.
            std::vector<TElt> elts;
            for (const TElt& e : g.Draw(diagonal))
                elts.push_back(Rotated(e, d.Angle));
            // North-east has digit 8, so its side becomes 12108 with the name "north-east side
            // (simplified)", drawn with the square standing on a corner and the dot turned 45
            // degrees clockwise.
            w.Point(g.Base + d.Digit, T("%1 %2 (simplified)").arg(QLatin1String(d.Name), QLatin1String(g.Name)), elts, 2, 4);
        }
    auto cd = [&](int32_t n, const char* name, const std::vector<TElt>& e) { w.Point(n, T(name), e, 2, 4); };
    // The upper half of a circle around (0, -1.5): it rises from the base line at y = -1.5 to the
    // crest at y = 0.7. The position marks are placed by these two heights.
    const std::vector<std::pair<double, double>> hill = Arc(0, -1.5, 2.2, 0, 180, 12);
    cd(12008, "Upper part (simplified)", {Poly(cBlack, Cw, hill), Fill(cBlack, Arc(0, -1.5, 2.2, 50, 130, 6))});
    cd(12009, "Lower part (simplified)", {Poly(cBlack, Cw, hill), Poly(cBlack, 0.6, {{-2.2, -1.5}, {2.2, -1.5}})});
    // The dot sits right on the crest at 0.7; for the foot it lies at -2.1, which is 0.6 mm below
    // the base line.
    cd(12010, "Top (simplified)", {Poly(cBlack, Cw, hill), Dot(cBlack, 0.8, 0, 0.7)});
    cd(12011, "Foot (simplified)", {Poly(cBlack, Cw, hill), Dot(cBlack, 0.8, 0, -2.1)});
    cd(12013, "Beneath (simplified)", {Poly(cBlack, Cwt, {{-2.0, 1.0}, {2.0, 1.0}}), Dot(cBlack, 0.8, 0, -0.4)});
    cd(12014, "Between (simplified)", {Circle(cBlack, Cw, 1.4, -1.6, 0), Circle(cBlack, Cw, 1.4, 1.6, 0), Dot(cBlack, 0.8)});
}

// The features of column D (and E) most courses use, by section and number.
void DescriptionFeatures(TWriter& w)
{
    // The number is the section times 1000 plus the place within the section, so 3004 is the
    // fourth water feature. Gaps such as 1006 or 2007 are numbers without a pictogram here, and
    // the later numbers do not close up.
    auto cd = [&](int32_t n, const char* name, const std::vector<TElt>& e) { w.Point(n, T(name), e, 2, 4); };
    const std::vector<std::pair<double, double>> hill = Arc(0, -1.5, 2.2, 0, 180, 12);
    // Landforms.
    cd(1001, "Terrace (simplified)", {Poly(cBrown, Cwt, {{-2.2, 1.0}, {-0.6, 1.0}, {0.4, -1.0}, {2.2, -1.0}})});
    cd(1002, "Spur (simplified)", {Poly(cBrown, Cwt, {{-2.0, 2.0}, {0, -1.6}, {2.0, 2.0}})});
    cd(1003, "Re-entrant (simplified)", {Poly(cBrown, Cwt, {{-2.0, -2.0}, {0, 1.6}, {2.0, -2.0}})});
    cd(1004, "Earth bank (simplified)", {Poly(cBrown, Cwt, {{-2.2, 0.6}, {2.2, 0.6}}), Poly(cBrown, Cw, {{-1.4, 0.6}, {-1.4, -0.6}}),
                                         Poly(cBrown, Cw, {{0, 0.6}, {0, -0.6}}), Poly(cBrown, Cw, {{1.4, 0.6}, {1.4, -0.6}})});
    cd(1005, "Quarry (simplified)", {Poly(cBrown, Cwt, Arc(0, -0.6, 1.8, 0, 180, 10))});
    cd(1007, "Erosion gully (simplified)", {Poly(cBrown, Cwt, {{-1.0, 2.0}, {0, -2.0}, {1.0, 2.0}})});
    cd(1009, "Hill", {Poly(cBrown, Cwt, hill), Poly(cBrown, Cwt, {{-2.2, -1.5}, {2.2, -1.5}})});
    cd(1010, "Knoll", {Dot(cBrown, 2.2)});
    cd(1011, "Saddle (simplified)", {Poly(cBrown, Cwt, Arc(-3.0, 0, 2.0, -50, 50, 8)), Poly(cBrown, Cwt, Arc(3.0, 0, 2.0, 130, 230, 8))});
    // The two depressions are bowls from arcs of 180 to 360 degrees. The small one differs by its
    // radius alone, 1.2 against 2.0 mm, and each centre is raised so that the bowl stays near the
    // middle of the cell.
    cd(1012, "Depression", {Poly(cBrown, Cwt, Arc(0, 0.9, 2.0, 180, 360, 12))});
    cd(1013, "Small depression", {Poly(cBrown, Cwt, Arc(0, 0.4, 1.2, 180, 360, 10))});
    cd(1014, "Pit", {Poly(cBlack, Cwt, {{-1.4, 1.2}, {0, -1.2}, {1.4, 1.2}})});
    cd(1015, "Broken ground (simplified)", {Dot(cBrown, 0.6, -1.2, 0.8), Dot(cBrown, 0.6, 1.0, 1.1), Dot(cBrown, 0.6, 0, -0.2),
                                            Dot(cBrown, 0.6, -1.0, -1.2), Dot(cBrown, 0.6, 1.3, -1.0)});
    cd(1016, "Ant hill (simplified)", {Poly(cBrown, Cw, {{-1.2, -1.0}, {0, 1.2}, {1.2, -1.0}, {-1.2, -1.0}}), Dot(cBrown, 0.6, 0, -0.2)});
    // Rock and boulders.
    cd(2001, "Cliff", {Poly(cBlack, Cwt, {{-2.2, 0.8}, {2.2, 0.8}}), Poly(cBlack, Cw, {{-1.5, 0.8}, {-1.5, -0.6}}),
                       Poly(cBlack, Cw, {{0, 0.8}, {0, -0.6}}), Poly(cBlack, Cw, {{1.5, 0.8}, {1.5, -0.6}})});
    cd(2002, "Rock pillar (simplified)", {Fill(cBlack, {{-0.8, -1.8}, {0, 1.8}, {0.8, -1.8}})});
    cd(2003, "Cave (simplified)", {Poly(cBlack, Cwt, {{-1.6, -1.4}, {0, 1.4}, {1.6, -1.4}})});
    cd(2004, "Boulder", {Fill(cBlack, {{-1.2, -1.0}, {0, 1.3}, {1.2, -1.0}, {-1.2, -1.0}})});
    cd(2005, "Boulder field (simplified)", {Fill(cBlack, {{-2.0, -1.4}, {-1.2, 0}, {-0.4, -1.4}}),
                                            Fill(cBlack, {{0.4, -1.4}, {1.2, 0}, {2.0, -1.4}}), Fill(cBlack, {{-0.8, 0.3}, {0, 1.7}, {0.8, 0.3}})});
    cd(2006, "Boulder cluster (simplified)", {Fill(cBlack, {{-1.6, -1.2}, {-0.8, 0.4}, {0, -1.2}}),
                                              Fill(cBlack, {{0, -1.2}, {0.8, 0.4}, {1.6, -1.2}})});
    cd(2008, "Bare rock (simplified)", {Poly(cBlack, Cw, {{-2.0, -1.5}, {2.0, -1.5}, {2.0, 1.5}, {-2.0, 1.5}, {-2.0, -1.5}}),
                                        Fill(cBlack20, {{-2.0, -1.5}, {2.0, -1.5}, {2.0, 1.5}, {-2.0, 1.5}})});
    cd(2009, "Narrow passage (simplified)", {Poly(cBlack, Cwt, {{-1.8, 1.8}, {-0.6, 0}, {-1.8, -1.8}}),
                                             Poly(cBlack, Cwt, {{1.8, 1.8}, {0.6, 0}, {1.8, -1.8}})});
    // Water and marsh.
    cd(3001, "Lake (simplified)", {Fill(cBlue, Arc(0, 0, 2.0, 0, 360, 16))});
    cd(3002, "Pond (simplified)", {Fill(cBlue, Arc(0, 0, 1.3, 0, 360, 14))});
    cd(3003, "Waterhole", {Poly(cBlue, Cwt, {{-1.4, 1.2}, {0, -1.2}, {1.4, 1.2}})});
    cd(3004, "River or stream", {Poly(cBlue, Cwt, {{-2.2, -0.6}, {-1.1, 0.6}, {0, -0.6}, {1.1, 0.6}, {2.2, -0.6}})});
    // Ditch, narrow marsh and the like are separate short lines, because a line element in a point
    // symbol has no dash setting.
    cd(3005, "Ditch", {Poly(cBlue, Cw, {{-2.2, 0}, {-1.2, 0}}), Poly(cBlue, Cw, {{-0.5, 0}, {0.5, 0}}), Poly(cBlue, Cw, {{1.2, 0}, {2.2, 0}})});
    cd(3006, "Narrow marsh (simplified)", {Poly(cBlue, Cwt, {{-2.2, 0}, {-0.4, 0}}), Poly(cBlue, Cwt, {{0.4, 0}, {2.2, 0}})});
    cd(3007, "Marsh", {Poly(cBlue, Cw, {{-2.0, 1.2}, {2.0, 1.2}}), Poly(cBlue, Cw, {{-2.0, 0}, {2.0, 0}}), Poly(cBlue, Cw, {{-2.0, -1.2}, {2.0, -1.2}})});
    cd(3009, "Well (simplified)", {Circle(cBlue, Cw, 2.4), Poly(cBlue, Cw, {{0, -1.2}, {0, 1.2}})});
    cd(3010, "Spring (simplified)", {Poly(cBlue, Cwt, Arc(0, 0.6, 1.2, 180, 360, 10)), Poly(cBlue, Cwt, {{0, -0.6}, {0, -2.0}})});
    // Vegetation.
    cd(4001, "Open land (simplified)", {Fill(cYellow, {{-2.0, -1.5}, {2.0, -1.5}, {2.0, 1.5}, {-2.0, 1.5}})});
    cd(4003, "Forest corner (simplified)", {Fill(cGreen30, {{-2.0, -2.0}, {2.0, -2.0}, {2.0, 2.0}}),
                                            Poly(cBlack, Cw, {{-2.0, -2.0}, {2.0, -2.0}, {2.0, 2.0}})});
    cd(4004, "Clearing (simplified)", {Fill(cYellow, Arc(0, 0, 1.8, 0, 360, 14))});
    cd(4005, "Thicket (simplified)", {Fill(cGreen, Arc(0, 0, 1.8, 0, 360, 14))});
    cd(4007, "Vegetation boundary", {Poly(cBlack, Cw, {{-2.2, 0}, {-1.4, 0}}), Poly(cBlack, Cw, {{-0.4, 0}, {0.4, 0}}),
                                     Poly(cBlack, Cw, {{1.4, 0}, {2.2, 0}})});
    cd(4008, "Copse (simplified)", {Fill(cGreen60, Arc(0, 0, 1.4, 0, 360, 14))});
    cd(4009, "Distinct tree (simplified)", {Circle(cGreen, Cwt, 2.6), Poly(cGreen, Cwt, {{0, -1.3}, {0, -2.2}})});
    cd(4010, "Root stock (simplified)", {Poly(cBlack, Cwt, {{-1.2, -1.2}, {0, 0}, {1.2, -1.2}}), Poly(cBlack, Cwt, {{0, 0}, {0, 1.6}})});
    // Man-made features.
    cd(5001, "Road", {Poly(cBlack, Cw, {{-2.2, 0.6}, {2.2, 0.6}}), Poly(cBlack, Cw, {{-2.2, -0.6}, {2.2, -0.6}})});
    cd(5002, "Track or path", {Poly(cBlack, Cwt, {{-2.2, 0}, {-0.6, 0}}), Poly(cBlack, Cwt, {{0.6, 0}, {2.2, 0}})});
    cd(5003, "Ride (simplified)", {Poly(cBlack, Cw, {{-2.2, 0}, {-1.4, 0}}), Poly(cBlack, Cw, {{-0.4, 0}, {0.4, 0}}),
                                   Poly(cBlack, Cw, {{1.4, 0}, {2.2, 0}})});
    cd(5004, "Bridge (simplified)", {Poly(cBlack, Cw, Arc(0, -2.4, 2.0, 40, 140, 8)), Poly(cBlack, Cw, Arc(0, 2.4, 2.0, 220, 320, 8))});
    cd(5005, "Power line (simplified)", {Poly(cBlack, Cw, {{-2.2, 0}, {2.2, 0}}), Poly(cBlack, Cw, {{0, -0.8}, {0, 0.8}})});
    cd(5006, "Power line pylon (simplified)", {Poly(cBlack, Cw, {{-1.0, -1.5}, {0, 1.5}, {1.0, -1.5}}), Poly(cBlack, Cw, {{-1.3, 0.5}, {1.3, 0.5}})});
    cd(5007, "Tunnel (simplified)", {Poly(cBlack, Cwt, {{-1.8, -1.2}, {-1.0, -0.4}, {1.0, -0.4}, {1.8, -1.2}}),
                                     Poly(cBlack, Cwt, {{-1.8, 1.2}, {-1.0, 0.4}, {1.0, 0.4}, {1.8, 1.2}})});
    cd(5008, "Stone wall (simplified)", {Poly(cBlack, Cwt, {{-2.2, 0}, {2.2, 0}}), Dot(cBlack, 0.7, -1.1, 0), Dot(cBlack, 0.7, 1.1, 0)});
    cd(5009, "Fence", {Poly(cBlack, Cw, {{-2.2, 0}, {2.2, 0}}), Poly(cBlack, Cw, {{-1.5, -0.6}, {-0.9, 0.6}}),
                       Poly(cBlack, Cw, {{-0.3, -0.6}, {0.3, 0.6}}), Poly(cBlack, Cw, {{0.9, -0.6}, {1.5, 0.6}})});
    cd(5010, "Crossing point (simplified)", {Poly(cBlack, Cw, {{-2.2, 0}, {2.2, 0}}), Poly(cBlack, Cwt, {{-0.6, -1.2}, {-0.6, 1.2}}),
                                              Poly(cBlack, Cwt, {{0.6, -1.2}, {0.6, 1.2}})});
    cd(5011, "Building", {Fill(cBlack, {{-1.5, -1.5}, {1.5, -1.5}, {1.5, 1.5}, {-1.5, 1.5}})});
    cd(5012, "Paved area (simplified)", {Fill(cBrown50, {{-2.0, -1.5}, {2.0, -1.5}, {2.0, 1.5}, {-2.0, 1.5}}),
                                         Poly(cBlack, Cw, {{-2.0, -1.5}, {2.0, -1.5}, {2.0, 1.5}, {-2.0, 1.5}, {-2.0, -1.5}})});
    // The outline of the building with an opening at both ends of its two upright sides: each runs
    // from -0.9 to 0.9 where the full side would reach 1.5.
    cd(5013, "Ruin", {Poly(cBlack, Cw, {{-1.5, -1.5}, {1.5, -1.5}}), Poly(cBlack, Cw, {{1.5, -0.9}, {1.5, 0.9}}),
                      Poly(cBlack, Cw, {{1.5, 1.5}, {-1.5, 1.5}}), Poly(cBlack, Cw, {{-1.5, 0.9}, {-1.5, -0.9}})});
    cd(5014, "Pipeline (simplified)", {Poly(cBlack, Cwt, {{-2.2, 0}, {2.2, 0}}), Poly(cBlack, Cw, {{-1.0, -0.7}, {-1.0, 0.7}}),
                                       Poly(cBlack, Cw, {{1.0, -0.7}, {1.0, 0.7}})});
    cd(5015, "Tower (simplified)", {Poly(cBlack, Cw, {{-1.2, -1.8}, {0, 1.8}, {1.2, -1.8}}), Poly(cBlack, Cw, {{-0.8, -0.6}, {0.8, -0.6}})});
    cd(5016, "Shooting platform (simplified)", {Poly(cBlack, Cw, {{-1.2, -1.8}, {-1.2, 1.0}, {1.2, 1.0}, {1.2, -1.8}}),
                                                Poly(cBlack, Cw, {{-1.6, 1.0}, {1.6, 1.0}})});
    cd(5017, "Boundary stone (simplified)", {Circle(cBlack, Cw, 2.4), Dot(cBlack, 0.6)});
    cd(5018, "Fodder rack (simplified)", {Poly(cBlack, Cw, {{-1.4, -1.5}, {-1.4, 1.5}}), Poly(cBlack, Cw, {{1.4, -1.5}, {1.4, 1.5}}),
                                          Poly(cBlack, Cw, {{-1.4, 1.5}, {0, 0.3}, {1.4, 1.5}})});
    cd(5020, "Monument (simplified)", {Poly(cBlack, Cw, {{-0.8, -1.8}, {-0.5, 1.8}, {0.5, 1.8}, {0.8, -1.8}, {-0.8, -1.8}})});
    // Special features.
    cd(6001, "Special item (X)", {Poly(cBlack, Cwt, {{-1.4, -1.4}, {1.4, 1.4}}), Poly(cBlack, Cwt, {{-1.4, 1.4}, {1.4, -1.4}})});
    cd(6002, "Special item (O)", {Circle(cBlack, Cwt, 2.8)});
    // Column E: appearance.
    cd(8001, "Low (simplified)", {Poly(cBlack, Cwt, {{-2.0, -0.6}, {2.0, -0.6}}), Poly(cBlack, Cw, Arc(0, -0.6, 1.2, 0, 180, 8))});
    cd(8002, "Shallow (simplified)", {Poly(cBlack, Cwt, {{-2.0, 0.6}, {2.0, 0.6}}), Poly(cBlack, Cw, Arc(0, 0.6, 1.2, 180, 360, 8))});
    cd(8005, "Ruined (simplified)", {Poly(cBlack, Cw, {{-1.5, -1.5}, {-0.5, -1.5}}), Poly(cBlack, Cw, {{0.5, 1.5}, {1.5, 1.5}}),
                                     Poly(cBlack, Cw, {{-1.5, -1.5}, {-1.5, -0.5}}), Poly(cBlack, Cw, {{1.5, 1.5}, {1.5, 0.5}})});
    // Column H: other information.
    cd(13001, "First aid post (simplified)", {Poly(cBlack, 0.6, {{-1.5, 0}, {1.5, 0}}), Poly(cBlack, 0.6, {{0, -1.5}, {0, 1.5}})});
    cd(13002, "Refreshment point (simplified)", {Poly(cBlack, Cwt, {{-1.3, 1.5}, {-0.7, -1.5}, {0.7, -1.5}, {1.3, 1.5}, {-1.3, 1.5}})});
}

bool MakeCourseTemplate(const QString& fileName, int32_t scale, bool sprint)
{
    TDoc d;
    // Both course templates use the forest colour table. The extra white of the sprint table
    // serves a map symbol that course projects do not contain.
    if (!Begin(d, fileName, true, scale, MapColors, std::size(MapColors)))
        return false;
    TWriter w(d.Kmd);
    const TCourseSizes z = {7.0, 5.0, 5.0, 7.0, 0.35, 16};
    // The four lists use separate number ranges: 701000 and up for the overprint, 15003 to 20001
    // for the structure, 12008 to 12708 for positions and directions, and 1001 to 8005 with 13001
    // and 13002 for the features.
    CourseSymbols(w, z, sprint);
    DescriptionStructure(w);
    DescriptionDirections(w);
    DescriptionFeatures(w);
    const QString notes =
        sprint ? T("Course setting ISSprOM 2019-2 (1:4000)\nCourse overprint symbols after ISSprOM 2019-2 and the control "
                   "description symbols after the IOF Control Descriptions 2018. Symbols marked \"(simplified)\" or "
                   "\"(size assumed)\" follow the standards' shapes only roughly.")
               : T("Course setting ISOM 2017-2 (1:15,000 and 1:10,000)\nCourse overprint symbols after ISOM 2017-2 and "
                   "the control description symbols after the IOF Control Descriptions 2018. Symbols marked "
                   "\"(simplified)\" or \"(size assumed)\" follow the standards' shapes only roughly.");
    // The writer's flag is handed on here, so a single symbol that was not stored keeps the whole
    // template from being written.
    return End(d, notes, w.Ok);
}

// ---- map symbols ----

// Every symbol of the forest standard ISOM 2017-2 (sizes for 1:15,000, in mm),
// in the order of their numbers; the course overprint follows at the end.
void ForestMapSymbols(TWriter& w)
{
    // Two strokes through the origin; arm is the reach along each axis, so 0.4 gives a cross 0.8
    // mm wide and high.
    auto cross = [](int16_t color, double width, double arm) {
        return std::vector<TElt>{Poly(color, width, {{-arm, -arm}, {arm, arm}}), Poly(color, width, {{-arm, arm}, {arm, -arm}})};
    };
    // The base lies a third of the height below the origin and the tip two thirds above, so the
    // placed point is the centre of gravity. For 0.8 by 0.7 mm the base is at -0.23 and the tip at
    // 0.47.
    auto triangle = [](double wide, double high) {
        return Fill(cBlack, {{-wide / 2, -high / 3}, {0, high * 2 / 3}, {wide / 2, -high / 3}, {-wide / 2, -high / 3}});
    };
    // Sixteen steps of 22.5 degrees; the last point repeats the first. The long axis lies along x
    // until the mapper turns the symbol.
    auto ellipse = [](int16_t color, double length, double width) {
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i <= 16; ++i) {
            const double a = i * M_PI / 8;
            pts.emplace_back(length / 2 * std::cos(a), width / 2 * std::sin(a));
        }
        return Fill(color, pts);
    };
    // A tag hanging down the right of the line's direction.
    auto tag = [](double width, double length) { return std::vector<TElt>{Poly(cBlack, width, {{0, 0}, {0, -length}})}; };

    // Landforms.
    w.Line(101000, T("Contour"), cBrown, 0.14);
    w.Line(102000, T("Index contour"), cBrown, 0.25);
    w.Line(103000, T("Form line"), cBrown, 0.14, 2.5, 0.25);
    // Ticks of 0.5 mm every 0.8 mm hang on the right of the line's direction, so the way the
    // mapper draws the line decides which side is the lower one. The last three arguments are
    // course mode, main colour and main width.
    w.SymbolLine(104000, T("Earth bank (simplified)"), 0.8, {Poly(cBrown, 0.14, {{0, 0}, {0, -0.5}})}, 0, cBrown, 0.37);
    w.Line(105000, T("Earth wall"), cBrown, 0.37);
    w.Line(106000, T("Ruined earth wall"), cBrown, 0.25, 2.0, 0.25);
    // The zeros stand for dash, gap, course mode and object kind, which have to be given to reach
    // the last argument, round.
    w.Line(107000, T("Erosion gully (simplified)"), cBrown, 0.37, 0, 0, 0, 0, true);
    w.SymbolLine(108000, T("Small erosion gully"), 0.65, {Dot(cBrown, 0.35)});
    w.Point(109000, T("Small knoll"), {Dot(cBrown, 0.75)});
    w.Point(110000, T("Small elongated knoll"), {ellipse(cBrown, 1.2, 0.7)}, 0, 0, true);
    // The centre is raised by half the radius, so the bowl reaches from -0.275 to 0.275 and is
    // centred on the placed point.
    w.Point(111000, T("Small depression"), {Poly(cBrown, 0.18, Arc(0, 0.275, 0.55, 180, 360, 10))});
    w.Point(112000, T("Pit"), {Poly(cBrown, 0.18, {{-0.5, 0.5}, {0, -0.4}, {0.5, 0.5}})});
    // Nothing but a dot screen: the zeros switch off the fill, the hatch and the border, and the
    // last argument is the distance between dots.
    w.Area(113000, T("Broken ground (simplified)"), 0, 0, 0, 0, 0, 0, 0, {Dot(cBrown, 0.25)}, 1.2);
    w.Area(114000, T("Very broken ground (simplified)"), 0, 0, 0, 0, 0, 0, 0, {Dot(cBrown, 0.25)}, 0.8);
    w.Point(115000, T("Prominent landform feature"), cross(cBrown, 0.25, 0.4));
    // Rock and boulders.
    w.SymbolLine(201000, T("Impassable cliff (simplified)"), 0.6, tag(0.18, 0.6), 0, cBlack, 0.35);
    w.Line(202000, T("Cliff"), cBlack, 0.25);
    w.Point(203000, T("Rocky pit or cave"), {Poly(cBlack, 0.18, {{-0.5, -0.45}, {0, 0.45}, {0.5, -0.45}})}, 0, 0, true);
    w.Point(204000, T("Boulder"), {Dot(cBlack, 0.4)});
    w.Point(205000, T("Large boulder"), {Dot(cBlack, 0.6)});
    w.Area(206000, T("Gigantic boulder"), cBlack);
    w.Point(207000, T("Boulder cluster"), {triangle(0.8, 0.7)}, 0, 0, true);
    w.Area(208000, T("Boulder field (simplified)"), 0, 0, 0, 0, 0, 0, 0, {triangle(0.5, 0.45)}, 1.5);
    w.Area(209000, T("Dense boulder field (simplified)"), 0, 0, 0, 0, 0, 0, 0, {triangle(0.5, 0.45)}, 1.0);
    w.Area(210000, T("Stony ground, slow running (simplified)"), 0, 0, 0, 0, 0, 0, 0, {Dot(cBlack, 0.2)}, 1.0);
    w.Area(211000, T("Stony ground, walk (simplified)"), 0, 0, 0, 0, 0, 0, 0, {Dot(cBlack, 0.2)}, 0.7);
    w.Area(212000, T("Stony ground, fight (simplified)"), 0, 0, 0, 0, 0, 0, 0, {Dot(cBlack, 0.2)}, 0.5);
    w.Area(213000, T("Sandy ground (simplified)"), cYellow50, 0, 0, 0, 0, 0, 0, {Dot(cBlack, 0.18)}, 0.9);
    w.Area(214000, T("Bare rock"), cBlack20);
    w.SymbolLine(215000, T("Trench (simplified)"), 1.0, {Poly(cBlack, 0.14, {{0, -0.25}, {0, 0.25}})}, 0, cBlack, 0.18);
    // Water and marsh.
    w.Line(301100, T("Uncrossable body of water, bank line"), cBlack, 0.18);
    w.Area(301000, T("Uncrossable body of water"), cBlue, 0, 0, 0, 0, 0, 301100);
    w.Line(302100, T("Shallow body of water, bank line"), cBlue, 0.1);
    w.Area(302000, T("Shallow body of water"), cBlue50, 0, 0, 0, 0, 0, 302100);
    w.Point(303000, T("Waterhole"), {Poly(cBlue, 0.18, {{-0.5, 0.45}, {0, -0.45}, {0.5, 0.45}})});
    w.Line(304000, T("Crossable watercourse"), cBlue, 0.5);
    w.Line(305000, T("Small crossable watercourse"), cBlue, 0.25);
    w.Line(306000, T("Minor or seasonal water channel"), cBlue, 0.18, 1.0, 0.25);
    w.Line(307100, T("Uncrossable marsh, bounding line"), cBlue, 0.35);
    // A hatch angle of 0 gives the level lines of a marsh. The bounding line is what sets this one
    // apart from the crossable marsh below, together with the wider hatch lines.
    w.Area(307000, T("Uncrossable marsh"), 0, 0, cBlue, 0.25, 0.45, 0, 307100);
    w.Area(308000, T("Marsh"), 0, 0, cBlue, 0.18, 0.5, 0);
    w.Line(309000, T("Narrow marsh (simplified)"), cBlue, 0.35, 1.0, 0.25);
    w.Area(310000, T("Indistinct marsh (simplified)"), 0, 0, cBlue50, 0.18, 0.5, 0);
    w.Point(311000, T("Well, fountain or water tank"), {Circle(cBlue, 0.18, 0.9)});
    w.Point(312000, T("Spring"), {Poly(cBlue, 0.18, Arc(0, 0.3, 0.45, 180, 360, 10)), Poly(cBlue, 0.18, {{0, -0.15}, {0, -0.7}})}, 0, 0, true);
    w.Point(313000, T("Prominent water feature"), cross(cBlue, 0.25, 0.4));
    // Vegetation.
    w.Area(401000, T("Open land"), cYellow);
    // White dots on the yellow fill. White is the lowest colour of the table and yellow lies above
    // it, so the order of the colour rows bears on this pattern as well as the symbol itself.
    w.Area(402000, T("Open land with scattered trees"), cYellow, 0, 0, 0, 0, 0, 0, {Dot(cWhite, 0.6)}, 1.3);
    w.Area(403000, T("Rough open land"), cYellow50);
    w.Area(404000, T("Rough open land with scattered trees"), cYellow50, 0, 0, 0, 0, 0, 0, {Dot(cWhite, 0.6)}, 1.3);
    w.Area(405000, T("Forest"), cWhite);
    w.Area(406000, T("Vegetation: slow running"), cGreen30);
    // No fill, only upright green hatching, so the ground colour stays visible between the lines
    // and tells this grade from the filled one above.
    w.Area(407000, T("Vegetation: slow running, good visibility"), 0, 0, cGreen30, 0.6, 1.0, 900);
    w.Area(408000, T("Vegetation: walk"), cGreen60);
    w.Area(409000, T("Vegetation: walk, good visibility"), 0, 0, cGreen60, 0.6, 1.0, 900);
    w.Area(410000, T("Vegetation: fight"), cGreen);
    w.Area(411000, T("Vegetation: impassable (simplified)"), cGreen, 0, cBlack, 0.1, 0.5, 900);
    w.Area(412000, T("Cultivated land"), cYellow, 0, 0, 0, 0, 0, 0, {Dot(cBlack, 0.15)}, 1.0);
    w.Area(413000, T("Orchard"), cYellow, 0, 0, 0, 0, 0, 0, {Dot(cGreen, 0.5)}, 1.6);
    w.Area(414000, T("Vineyard or similar"), cYellow, 0, cGreen, 0.25, 1.0, 900);
    w.Line(415000, T("Distinct cultivation boundary"), cBlack, 0.14);
    w.Line(416000, T("Distinct vegetation boundary"), cBlack, 0.14, 0.4, 0.4);
    w.Point(417000, T("Prominent large tree"), {Circle(cGreen, 0.25, 1.2)});
    w.Point(418000, T("Prominent bush or small tree"), {Dot(cGreen, 0.6)});
    w.Point(419000, T("Prominent vegetation feature"), cross(cGreen, 0.25, 0.4));
    // Man-made features.
    w.Area(501000, T("Paved area"), cBrown50);
    w.DoubleLine(502000, T("Wide road"), cBrown50, 0.5, cBlack, 0.14);
    w.Line(503000, T("Road"), cBlack, 0.35);
    w.Line(504000, T("Vehicle track"), cBlack, 0.35, 3.0, 0.5);
    w.Line(505000, T("Footpath"), cBlack, 0.25, 2.0, 0.25);
    w.Line(506000, T("Small footpath"), cBlack, 0.18, 1.0, 0.25);
    w.Line(507000, T("Less distinct small footpath (simplified)"), cBlack, 0.18, 1.0, 0.5);
    w.Line(508000, T("Narrow ride or linear trace through the terrain (simplified)"), cBlack, 0.14, 1.5, 0.25);
    // The railway's dashes between its side lines; the power lines' bars
    // stand at the pylons, the line's ends and corner points.
    w.Railway(509000, T("Railway"), 0.4, 0.1, 1.0, 1.0);
    w.PylonLine(510000, T("Power line, cableway or skilift"), 0.14, 0, 1.0);
    // Two lines of 0.14 mm with 0.5 mm between them are 0.78 mm wide, so the bars of 1.5 mm stand
    // out by 0.36 mm on either side.
    w.PylonLine(511000, T("Major power line, cableway or skilift"), 0.14, 0.5, 1.5);
    w.TickedEnds(512000, T("Bridge or tunnel (simplified)"), 0.14, 0.4);
    w.Line(513000, T("Wall"), cBlack, 0.14);
    w.Line(514000, T("Ruined wall"), cBlack, 0.14, 1.0, 0.25);
    w.Line(515000, T("Impassable wall"), cBlack, 0.5);
    w.SymbolLine(516000, T("Fence (simplified)"), 1.5, tag(0.14, 0.5), 0, cBlack, 0.14);
    // The ruined form differs from the fence by the last argument alone, the gap of 0.4 mm that
    // breaks the main line between the tags.
    w.SymbolLine(517000, T("Ruined fence (simplified)"), 1.5, tag(0.14, 0.5), 0, cBlack, 0.14, 0.4);
    w.SymbolLine(518000, T("Impassable fence (simplified)"), 1.5, tag(0.14, 0.6), 0, cBlack, 0.25);
    w.Point(519000, T("Crossing point (simplified)"),
            {Poly(cBlack, 0.14, Arc(-0.75, 0, 0.5, -50, 50, 8)), Poly(cBlack, 0.14, Arc(0.75, 0, 0.5, 130, 230, 8))}, 0, 0, true);
    w.Area(520000, T("Area that shall not be entered"), cGreenYellow);
    w.Area(521000, T("Building"), cBlack);
    w.Area(522000, T("Canopy (simplified)"), cBlack20);
    w.Line(523000, T("Ruin (simplified)"), cBlack, 0.14, 1.0, 0.25);
    w.Point(524000, T("High tower (simplified)"), {Circle(cBlack, 0.18, 1.4), Dot(cBlack, 0.5)});
    w.Point(525000, T("Small tower (simplified)"),
            {Poly(cBlack, 0.18, {{-0.4, -0.5}, {-0.4, 0.5}, {0.4, 0.5}, {0.4, -0.5}})});
    w.Point(526000, T("Cairn, memorial stone or boundary stone"), {Circle(cBlack, 0.18, 0.8)});
    w.Point(527000, T("Fodder rack (simplified)"),
            {Poly(cBlack, 0.18, {{-0.45, 0.5}, {0, 0}, {0.45, 0.5}}), Poly(cBlack, 0.18, {{0, 0}, {0, -0.5}})});
    w.Line(528000, T("Prominent line feature (simplified)"), cBlack, 0.25, 1.0, 0.25);
    w.Line(529000, T("Prominent impassable line feature (simplified)"), cBlack, 0.5, 1.0, 0.25);
    w.Point(530000, T("Prominent man-made feature, ring"), {Circle(cBlack, 0.25, 0.75)});
    w.Point(531000, T("Prominent man-made feature, x"), cross(cBlack, 0.25, 0.4));
    // Bars of 0.8 mm across the line every 0.4 mm and no line along them. The 0 at the end is the
    // course mode; main colour and width keep their defaults of 0.
    w.SymbolLine(532000, T("Stairway (simplified)"), 0.4, {Poly(cBlack, 0.14, {{0, -0.4}, {0, 0.4}})}, 0);
    // Technical symbols.
    w.Line(601000, T("Magnetic north line"), cBlack, 0.1);
    w.Point(602000, T("Registration mark"), {Poly(cBlack, 0.1, {{-2.5, 0}, {2.5, 0}}), Poly(cBlack, 0.1, {{0, -2.5}, {0, 2.5}})});
    w.Point(603000, T("Spot height"), {Dot(cBlack, 0.3)});
    // Alignment 0 sets the text from its lower left, so it can stand beside the spot height's dot.
    w.Text(603001, T("Spot height, text"), cBlack, 6, false, 0, 0, 0);
}

// Every symbol of the sprint standard ISSprOM 2019-2 (sizes for 1:4000, in
// mm; the line widths are the standard's as a widely used open symbol set of
// it carries them at 1:4000, and the program's update to the 2019-2 edition
// sets the rock face's, the footpath's sides and the railway's), by its own
// numbers and names, in the order of
// their numbers; the
// course overprint follows at the end. The sprint standard has no roads of
// its own (a paved road is paved area), no ruined features and no forest-only
// grades of rock and vegetation; it adds steps, multi-level structures,
// building outlines and the closed area of the overprint.
void SprintMapSymbols(TWriter& w)
{
    // The same four helpers as in the forest list. They are local to each function, so a change to
    // a shape made in one does not reach the other.
    auto cross = [](int16_t color, double width, double arm) {
        return std::vector<TElt>{Poly(color, width, {{-arm, -arm}, {arm, arm}}), Poly(color, width, {{-arm, arm}, {arm, -arm}})};
    };
    auto triangle = [](double wide, double high) {
        return Fill(cBlack, {{-wide / 2, -high / 3}, {0, high * 2 / 3}, {wide / 2, -high / 3}, {-wide / 2, -high / 3}});
    };
    auto ellipse = [](int16_t color, double length, double width) {
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i <= 16; ++i) {
            const double a = i * M_PI / 8;
            pts.emplace_back(length / 2 * std::cos(a), width / 2 * std::sin(a));
        }
        return Fill(color, pts);
    };
    auto tag = [](double width, double length) { return std::vector<TElt>{Poly(cBlack, width, {{0, 0}, {0, -length}})}; };

    // Landforms.
    w.Line(101000, T("Contour"), cBrown, 0.21);
    w.Line(102000, T("Index contour"), cBrown, 0.30);
    w.Line(103000, T("Form line"), cBrown, 0.15, 2.5, 0.25);
    w.SymbolLine(104000, T("Earth bank (simplified)"), 0.8, {Poly(cBrown, 0.14, {{0, 0}, {0, -0.5}})}, 0, cBrown, 0.27);
    w.Line(105000, T("Earth wall"), cBrown, 0.21);
    w.Line(107000, T("Erosion gully or trench"), cBrown, 0.37, 0, 0, 0, 0, true);
    // A row of dots without a main line: the dots are 0.35 mm wide and stand 0.65 mm apart.
    w.SymbolLine(108000, T("Small erosion gully"), 0.65, {Dot(cBrown, 0.35)});
    w.Point(109000, T("Small knoll"), {Dot(cBrown, 0.75)});
    w.Point(110000, T("Small elongated knoll"), {ellipse(cBrown, 1.2, 0.7)}, 0, 0, true);
    w.Point(111000, T("Small depression"), {Poly(cBrown, 0.18, Arc(0, 0.275, 0.55, 180, 360, 10))});
    w.Point(112000, T("Pit or hole"), {Poly(cBrown, 0.18, {{-0.5, 0.5}, {0, -0.4}, {0.5, 0.5}})});
    w.Area(113000, T("Broken ground (simplified)"), 0, 0, 0, 0, 0, 0, 0, {Dot(cBrown, 0.25)}, 1.2);
    w.Point(115000, T("Prominent landform feature"), cross(cBrown, 0.25, 0.4));
    // Rock and boulders.
    w.SymbolLine(201000, T("Impassable cliff (simplified)"), 0.6, tag(0.18, 0.6), 0, cBlack, 0.50);
    w.Line(202000, T("Passable rock face"), cBlack, 0.30);
    w.Point(203000, T("Rocky pit or cave"), {Poly(cBlack, 0.18, {{-0.5, -0.45}, {0, 0.45}, {0.5, -0.45}})}, 0, 0, true);
    w.Point(204000, T("Boulder"), {Dot(cBlack, 0.4)});
    w.Point(205000, T("Large boulder"), {Dot(cBlack, 0.6)});
    w.Area(206000, T("Gigantic boulder or rock pillar"), cBlack);
    w.Point(207000, T("Boulder cluster"), {triangle(0.8, 0.7)}, 0, 0, true);
    w.Area(208000, T("Boulder field (simplified)"), 0, 0, 0, 0, 0, 0, 0, {triangle(0.5, 0.45)}, 1.5);
    w.Area(210000, T("Stony ground (simplified)"), 0, 0, 0, 0, 0, 0, 0, {Dot(cBlack, 0.2)}, 1.0);
    w.Area(213000, T("Sandy ground (simplified)"), cYellow50, 0, 0, 0, 0, 0, 0, {Dot(cBlack, 0.18)}, 0.9);
    w.Area(214000, T("Bare rock"), cBlack20);
    // Water and marsh.
    w.Line(301100, T("Uncrossable body of water, bank line"), cBlack, 0.18);
    // The bank line above is a symbol of its own, so a mapper can also draw it alone where only
    // part of the shore is to be marked.
    w.Area(301000, T("Uncrossable body of water"), cBlue, 0, 0, 0, 0, 0, 301100);
    w.Line(302100, T("Shallow body of water, bank line"), cBlue, 0.1);
    w.Area(302000, T("Shallow body of water"), cBlue50, 0, 0, 0, 0, 0, 302100);
    w.Point(303000, T("Waterhole"), {Poly(cBlue, 0.18, {{-0.5, 0.45}, {0, -0.45}, {0.5, 0.45}})});
    w.Line(305000, T("Small crossable watercourse"), cBlue, 0.21);
    w.Line(306000, T("Minor or seasonal water channel"), cBlue, 0.21, 1.0, 0.25);
    w.Line(307100, T("Uncrossable marsh, bounding line"), cBlue, 0.35);
    w.Area(307000, T("Uncrossable marsh"), 0, 0, cBlue, 0.25, 0.45, 0, 307100);
    w.Area(308000, T("Marsh"), 0, 0, cBlue, 0.18, 0.5, 0);
    w.Line(309000, T("Narrow marsh (simplified)"), cBlue, 0.35, 1.0, 0.25);
    w.Area(310000, T("Indistinct marsh (simplified)"), 0, 0, cBlue50, 0.18, 0.5, 0);
    w.Point(311000, T("Small fountain or well"), {Circle(cBlue, 0.18, 0.9)});
    w.Point(312000, T("Spring"), {Poly(cBlue, 0.18, Arc(0, 0.3, 0.45, 180, 360, 10)), Poly(cBlue, 0.18, {{0, -0.15}, {0, -0.7}})}, 0, 0, true);
    w.Point(313000, T("Prominent water feature"), cross(cBlue, 0.25, 0.4));
    // Vegetation.
    w.Area(401000, T("Open land"), cYellow);
    w.Area(402000, T("Open land with scattered trees"), cYellow, 0, 0, 0, 0, 0, 0, {Dot(cWhite, 0.6)}, 1.3);
    w.Area(403000, T("Rough open land"), cYellow50);
    w.Area(404000, T("Rough open land with scattered trees"), cYellow50, 0, 0, 0, 0, 0, 0, {Dot(cWhite, 0.6)}, 1.3);
    w.Area(405000, T("Forest"), cWhite);
    w.Area(406000, T("Vegetation: slow running"), cGreen30);
    w.Area(407000, T("Vegetation: slow running, good visibility"), 0, 0, cGreen30, 0.6, 1.0, 900);
    w.Area(408000, T("Vegetation: walk"), cGreen60);
    w.Area(409000, T("Vegetation: walk, good visibility"), 0, 0, cGreen60, 0.6, 1.0, 900);
    w.Area(410000, T("Vegetation: fight"), cGreen);
    w.Area(411000, T("Vegetation: impassable (simplified)"), cGreen, 0, cBlack, 0.1, 0.5, 900);
    w.Area(412000, T("Cultivated land"), cYellow, 0, 0, 0, 0, 0, 0, {Dot(cBlack, 0.15)}, 1.0);
    w.Area(413000, T("Orchard"), cYellow, 0, 0, 0, 0, 0, 0, {Dot(cGreen, 0.5)}, 1.6);
    w.Area(414000, T("Vineyard or similar"), cYellow, 0, cGreen, 0.25, 1.0, 900);
    w.Line(415000, T("Distinct cultivation boundary"), cBlack, 0.10);
    w.Line(416000, T("Distinct vegetation boundary"), cBlack, 0.14, 0.4, 0.4);
    w.Point(417000, T("Prominent large tree"), {Circle(cGreen, 0.25, 1.2)});
    w.Point(418000, T("Prominent bush or small tree"), {Dot(cGreen, 0.6)});
    w.Point(419000, T("Prominent vegetation feature"), cross(cGreen, 0.25, 0.4));
    // Man-made features.
    w.Area(501000, T("Paved area"), cBrown50);
    w.Line(501100, T("Step or edge of paved area"), cBlack, 0.14);
    // An unpaved track drawn to its width between dashed edges.
    w.DashedSides(505000, T("Unpaved footpath or track"), 0.4, 0.12, 2.0, 0.25);
    // The dashes are solid black, unlike those of the wider track before it, which are the two
    // edges of an open band. MainLength is 200, EndLength 100 and MainGap 25.
    w.Line(506000, T("Small unpaved footpath or track"), cBlack, 0.27, 2.0, 0.25);
    w.Line(507000, T("Less distinct small unpaved footpath or track (simplified)"), cBlack, 0.27, 1.0, 0.5);
    w.Line(508000, T("Narrow ride or linear trace through the terrain (simplified)"), cBlack, 0.21, 1.5, 0.25);
    // Dashes of 0.25 mm in a band of 0.45 mm, as the update to ISSprOM 2019-2 sets them.
    w.Railway(509000, T("Railway"), 0.45, 0.1, 1.0, 1.0, 0.25);
    // A gap of 0 makes this a single line; the bars of 1.0 mm reach 0.5 mm to either side of it.
    w.PylonLine(510000, T("Power line, cableway or skilift"), 0.14, 0, 1.0);
    // 1.5 mm overall: two lines of 0.14 mm and the 1.22 mm between them; the
    // bars reach across both.
    w.PylonLine(511000, T("Major power line, cableway or skilift"), 0.14, 1.22, 1.5);
    // The structures are split into parts numbered 512100 to 512300. Bridge and underpass differ
    // only in their dash, 0.5 with a gap of 0.25 mm against 0.3 with 0.3 mm.
    w.Line(512100, T("Bridge (simplified)"), cBlack, 0.14, 0.5, 0.25);
    w.Line(512200, T("Underpass or tunnel (simplified)"), cBlack, 0.14, 0.3, 0.3);
    // The lower level under a structure, lightened by white hatching.
    w.Area(512300, T("Multi-level structure (simplified)"), 0, 0, cWhiteStructure, 0.25, 0.5, 450);
    // The wall and the retained wall share the line of 0.14 mm; the latter adds a tag of 0.35 mm
    // every 0.6 mm on the right of the drawing direction.
    w.Line(513000, T("Passable wall"), cBlack, 0.14);
    w.SymbolLine(513100, T("Retained wall (simplified)"), 0.6, tag(0.14, 0.35), 0, cBlack, 0.14);
    w.Line(515000, T("Impassable wall"), cBlack, 0.40);
    w.SymbolLine(516000, T("Passable fence or railing (simplified)"), 1.5, tag(0.14, 0.5), 0, cBlack, 0.21);
    w.SymbolLine(518000, T("Impassable fence or railing (simplified)"), 1.5, tag(0.14, 0.6), 0, cBlack, 0.40);
    w.Point(519000, T("Crossing point (simplified)"),
            {Poly(cBlack, 0.14, Arc(-0.75, 0, 0.5, -50, 50, 8)), Poly(cBlack, 0.14, Arc(0.75, 0, 0.5, 130, 230, 8))}, 0, 0, true);
    w.Area(520000, T("Area that shall not be entered"), cGreenYellow);
    w.Line(521100, T("Building, outline"), cBlack, 0.14);
    // Grey with a black outline, where the forest list has solid black. The outline symbol 521100
    // is appended first and named here as the border.
    w.Area(521000, T("Building"), cBlack50, 0, 0, 0, 0, 0, 521100);
    w.Line(522100, T("Canopy, outline"), cBlack, 0.1);
    w.Area(522000, T("Canopy"), cBlack20, 0, 0, 0, 0, 0, 522100);
    w.Point(524000, T("High tower (simplified)"), {Circle(cBlack, 0.18, 1.4), Dot(cBlack, 0.5)});
    w.Point(525000, T("Small tower (simplified)"),
            {Poly(cBlack, 0.18, {{-0.4, -0.5}, {-0.4, 0.5}, {0.4, 0.5}, {0.4, -0.5}})});
    w.Point(526000, T("Cairn, memorial stone or boundary stone"), {Circle(cBlack, 0.18, 0.8)});
    w.Point(527000, T("Fodder rack (simplified)"),
            {Poly(cBlack, 0.18, {{-0.45, 0.5}, {0, 0}, {0.45, 0.5}}), Poly(cBlack, 0.18, {{0, 0}, {0, -0.5}})});
    w.Line(528000, T("Prominent line feature (simplified)"), cBlack, 0.21, 1.0, 0.25);
    w.Line(529000, T("Prominent impassable line feature (simplified)"), cBlack, 0.40, 1.0, 0.25);
    w.Point(530000, T("Prominent man-made feature, ring"), {Circle(cBlack, 0.25, 0.75)});
    w.Point(531000, T("Prominent man-made feature, x"), cross(cBlack, 0.25, 0.4));
    // The line and overprint symbols that follow in a map template come from MakeMapTemplate, not
    // from this list.
    w.SymbolLine(532000, T("Stairway (simplified)"), 0.4, {Poly(cBlack, 0.14, {{0, -0.4}, {0, 0.4}})}, 0);
    // Technical symbols.
    w.Line(601000, T("Magnetic north line"), cBlack, 0.14);
}

// Builds a map template in a fixed order: the standard's own symbols, the course overprint, a text
// symbol, and for 1:10,000 the enlargement over all of them. The sprint flag selects the colour
// table, the symbol list, the wider boundary of the overprint and the notes.
bool MakeMapTemplate(const QString& fileName, int32_t scale, bool sprint)
{
    TDoc d;
    const bool begun = sprint ? Begin(d, fileName, false, scale, SprintColors, std::size(SprintColors))
                              : Begin(d, fileName, false, scale, MapColors, std::size(MapColors));
    // The table must fit the list: the sprint symbols use colour 17, which only SprintColors has.
    if (!begun)
        return false;
    TWriter w(d.Kmd);
    if (sprint)
        SprintMapSymbols(w);
    else
        ForestMapSymbols(w);
    // The last argument asks for plain map symbols, so no course mode or object kind gets into a
    // map file.
    CourseSymbols(w, {7.0, 5.0, 5.0, 7.0, 0.35, 16}, sprint, true);
    w.Text(900000, T("Map title and texts"), cBlack, 10, false, 0, 0, 0);
    // The forest standard enlarges every symbol by half for 1:10,000.
    if (scale == 10000) {
        // Runs after the last symbol has been appended, so the overprint and the title text are
        // covered too. The tables are written for 1:15,000, and 15000 / 10000 gives the factor
        // 1.5: a contour of 0.14 mm becomes 0.21 mm.
        TSymList& list = d.Kmd->Symbols->SymList;
        for (int i = 0; i < list.Count(); ++i) {
            EnlargeSym::EnlargeSymbol(list.GetSym(i), 1.5);
            // The enlarged symbol must be saved again, as it was already stored at its old size
            // when it was appended. After a first failure the remaining ones are no longer saved,
            // and End writes no file.
            w.Ok = w.Ok && Symbols::SaveSymbol(d.Kmd, i, true);
        }
    }
    // The two scale texts are filled in on the forest branch only. Both are passed in one arg
    // call, so the text put in for the first marker is not searched for the second.
    const QString notes =
        sprint ? T("Ruzadidazazo Map ISSprOM 2019-2 (1:4000)\nThe symbols of ISSprOM 2019-2, the sprint map standard of "
                   "ruzadidazazo, by the sprint standard's own numbers and names, sized for 1:4000, with its colour "
                   "table, a white that lightens what lies under a multi-level structure, and the sprint course "
                   "overprint. The line widths are the sprint standard's as a widely used open symbol set of "
                   "ISSprOM 2019 carries them at 1:4000, the major power line 1.5 mm overall; the rock face, the "
                   "footpath's sides and the railway as the update to ISSprOM 2019-2 sets them. Dash lengths and "
                   "point symbols keep this set's own sizes. "
                   "Symbols marked \"(simplified)\" draw the standard's symbol only in part; "
                   "\"(size assumed)\" marks a size the standard leaves open.")
               : T("Ruzadidazazo Map ISOM 2017-2 (1:%1)\nFollows ISOM 2017-2, the forest map standard of "
                   "ruzadidazazo: its colour table and every one of its symbols with the standard's number, name, "
                   "colour and size, the course overprint included, sized for 1:%2. Symbols marked "
                   "\"(simplified)\" draw the standard's symbol only in part; \"(size assumed)\" marks a size the "
                   "standard leaves open.")
                     .arg(scale == 15000 ? T("15,000") : T("10,000"),
                          scale == 15000 ? T("15,000") : T("10,000, enlarged by half as the standard asks"));
    return End(d, notes, w.Ok);
}

// ---- topographic city or leisure map ----

// The city map's colours, top first: black line work and names, the road
// fills above the areas, the areas, and the paper.
const TColorRow CityColors[] = {
    {"Black", 1, 0, 0, 0, 100, false},      {"Blue", 2, 100, 20, 0, 0, false},
    {"Red", 3, 0, 90, 85, 0, false},        {"Orange", 4, 0, 45, 90, 0, false},
    {"Street white", 5, 0, 0, 0, 0, false}, {"Building grey", 6, 0, 0, 0, 45, false},
    {"Water blue", 7, 35, 5, 0, 0, false},  {"Park green", 8, 30, 0, 45, 0, false},
    {"Forest green", 9, 45, 0, 60, 0, false}, {"Built-up area", 10, 0, 12, 18, 4, false},
    {"White", 11, 0, 0, 0, 0, false},
};

// A plain topographic map of a town or a leisure area at 1:10,000: roads and
// streets by class, paths, railways, water, buildings and built-up areas,
// parks and forest, a boundary, points of interest and the names.
bool MakeCityMapTemplate(const QString& fileName)
{
    TDoc d;
    if (!Begin(d, fileName, false, 10000, CityColors, std::size(CityColors)))
        return false;
    TWriter w(d.Kmd);
    // These repeat the numbers of CityColors and have to be kept in step with that table. The
    // paper white, number 11, has no name here because no symbol draws with it.
    const int16_t black = 1, blue = 2, red = 3, orange = 4, street = 5, building = 6, water = 7, park = 8, forest = 9,
                  builtUp = 10;
    // The road classes are told apart by fill and width: 1.0, 0.8 and 0.6 mm between the borders,
    // which makes 1.24, 1.04 and 0.8 mm overall.
    w.DoubleLine(101000, T("Motorway"), red, 1.0, black, 0.12);
    w.DoubleLine(102000, T("Main road"), orange, 0.8, black, 0.12);
    w.DoubleLine(103000, T("Street"), street, 0.6, black, 0.1);
    w.Line(104000, T("Track"), black, 0.25, 2.0, 0.5);
    w.Line(105000, T("Footpath"), black, 0.18, 1.0, 0.4);
    w.Railway(106000, T("Railway"), 0.4, 0.1, 1.5, 1.5);
    w.Line(107000, T("Tram line"), black, 0.25);
    w.Line(201000, T("River"), blue, 0.5);
    w.Line(202000, T("Stream"), blue, 0.25);
    w.Line(203100, T("Shore line"), blue, 0.12);
    // The shore line is named as the border, in the same way as the bank lines of the standards.
    w.Area(203000, T("Lake or pond"), water, 0, 0, 0, 0, 0, 203100);
    w.Line(301100, T("Building, outline"), black, 0.1);
    w.Area(301000, T("Building"), building, 0, 0, 0, 0, 0, 301100);
    w.Area(302000, T("Built-up area"), builtUp);
    w.Area(401000, T("Park or green area"), park);
    w.Area(402000, T("Forest"), forest);
    w.Line(501000, T("Administrative boundary"), black, 0.3, 3.0, 1.0);
    w.Point(601000, T("Point of interest"), {Circle(black, 0.25, 1.5), Dot(black, 0.5)});
    // The stroke starts at 0.8 mm, the radius of the ring, so it grows out of the ring's top
    // instead of crossing it.
    w.Point(602000, T("Viewpoint"), {Circle(black, 0.25, 1.6), Poly(black, 0.25, {{0, 0.8}, {0, 1.8}})});
    w.Point(603000, T("Church"), {Poly(black, 0.3, {{0, -1.0}, {0, 1.0}}), Poly(black, 0.3, {{-0.6, 0.4}, {0.6, 0.4}})});
    // The three names are set from the bottom centre, alignment 1, and the title below from the
    // bottom left, alignment 0.
    w.Text(701000, T("Street name"), black, 7, false, 0, 0, 1);
    w.Text(702000, T("Place name"), black, 10, true, 0, 0, 1);
    w.Text(703000, T("Water name"), blue, 8, false, 0, 0, 1);
    w.Text(900000, T("Map title and texts"), black, 12, true, 0, 0, 0);
    return End(d,
               T("City map (1:10,000)\nA topographic map of a town or a leisure area: roads and streets by class, "
                 "tracks and footpaths, railway and tram lines, rivers, streams and lakes, buildings and built-up "
                 "areas, parks and forest, an administrative boundary, points of interest and the texts of street, "
                 "place and water names."),
               w.Ok);
}

// ---- elevation-model products ----

// The contour and cliff symbols the elevation-model commands draw with: three
// contour levels, unsmoothed and smoothed by the terrain position, each with
// a dashed twin for depressions, and the cliffs found on the slope raster.
bool MakeDemContourTemplate(const QString& fileName)
{
    TDoc d;
    if (!Begin(d, fileName, false, 10000, MapColors, std::size(MapColors)))
        return false;
    TWriter w(d.Kmd);
    // One width per contour level. The loop's bound of 3 has to match the number of entries.
    const double widths[] = {0.14, 0.25, 0.35};
    for (int level = 0; level < 3; ++level) {
        const QString n = QString::number(level + 1);
        // A level moves the number by 1000 and the depression twin by 1: level 2 has 10051000 and
        // 10051001, and smoothed 10061000 and 10061001. With three levels this makes twelve line
        // symbols.
        w.Line(10050000 + level * 1000, T("DEM contour, level ") + n, cBrown, widths[level]);
        // The same width and colour as the plain contour, broken into dashes of 2.0 mm with gaps
        // of 0.3 mm, so the two differ by the dash alone.
        w.Line(10050001 + level * 1000, T("DEM contour, level ") + n + T(", depression"), cBrown, widths[level], 2.0, 0.3);
        w.Line(10060000 + level * 1000, T("DEM contour smoothed by position, level ") + n, cBrown, widths[level]);
        w.Line(10060001 + level * 1000, T("DEM contour smoothed by position, level ") + n + T(", depression"), cBrown,
               widths[level], 2.0, 0.3);
    }
    w.Area(10080000, T("Cliff area from slope"), cBlack50);
    // The two cliffs differ by width, 0.35 against 0.25 mm, and share the black line work colour.
    w.Line(10081000, T("High cliff from slope"), cBlack, 0.35);
    w.Line(10082000, T("Cliff from slope"), cBlack, 0.25);
    return End(d,
               T("DEM contour lines\nThe symbols the elevation-model commands give contour lines and the cliffs "
                 "taken from a slope raster."),
               w.Ok);
}

// The line the feature extraction traces from a raster.
bool MakeExtractFeaturesTemplate(const QString& fileName)
{
    TDoc d;
    if (!Begin(d, fileName, false, 10000, MapColors, std::size(MapColors)))
        return false;
    TWriter w(d.Kmd);
    // The file holds this one symbol, but it still gets the full map colour table, because the
    // symbol is drawn in that table's black.
    w.Line(10701001, T("Line traced from a raster"), cBlack, 0.25);
    return End(d, T("Extract features\nThe line symbol of lines traced from the pixels of a raster."), w.Ok);
}

// ---- legibility check ----

const TColorRow LegibilityColors[] = {{"Legibility conflict", 1050, 0, 100, 100, 0, false}};

// The marks of the legibility check's minimum-distance conflicts; the check
// sizes both to the minimum distance before it marks.
bool MakeCheckLegibilityTemplate(const QString& fileName)
{
    TDoc d;
    if (!Begin(d, fileName, false, 10000, LegibilityColors, std::size(LegibilityColors)))
        return false;
    TWriter w(d.Kmd);
    // 1050 is the colour's number in LegibilityColors, not a row. Dot and line start out at the
    // same size, 0.15 mm.
    w.Point(10600001, T("Minimum distance conflict"), {Dot(1050, 0.15)});
    w.Line(10600003, T("Minimum distance conflict, along a line"), 1050, 0.15);
    return End(d,
               T("Check legibility\nThe marks of places where two objects come closer than the minimum distance: "
                 "a dot for a short conflict, a line along a longer one."),
               w.Ok);
}

// ---- route analysis ----

const TColorRow RouteColors[] = {{"Route red", 1, 0, 100, 100, 0, false}, {"Route blue", 2, 100, 60, 0, 0, false}};

// The route lines and length texts the route analysis draws: red for the
// shortest routes of an unweighted graph, blue for the fastest of a weighted one.
bool MakeAnalyzeRouteTemplate(const QString& fileName)
{
    TDoc d;
    if (!Begin(d, fileName, false, 10000, RouteColors, std::size(RouteColors)))
        return false;
    TWriter w(d.Kmd);
    // Both kinds of route get the same five symbols. The fastest ones lie 10 above the shortest
    // ones, so 10602000 is matched by 10602010 and 10603001 by 10603011. The colour is 1 for red
    // or 2 for blue from RouteColors.
    for (const auto& [offset, color, kind] : {std::tuple{0, int16_t(1), "Shortest"}, std::tuple{10, int16_t(2), "Fastest"}}) {
        const QString k = T(kind);
        w.Line(10602000 + offset, k + T(" route"), color, 0.25);
        w.Text(10602100 + offset, k + T(" route length"), color, 8, true, 0, 0, 1);
        w.Line(10603000 + offset, k + T(" route, alternative close to the best"), color, 0.18, 1.0, 0.4);
        // A dash of 0.15 mm, shorter than the line is wide, with a gap of 0.35 mm reads as a
        // dotted line.
        w.Line(10603001 + offset, k + T(" route, other alternative"), color, 0.18, 0.15, 0.35);
        w.Text(10603100 + offset, k + T(" route length, alternative"), color, 7, false, 0, 0, 1);
    }
    return End(d,
               T("Route analysis\nThe lines and length texts of the routes the route analysis finds: shortest "
                 "routes in red, fastest in blue; alternatives dashed when close to the best, else dotted."),
               w.Ok);
}

// ---- layout furniture ----

const TColorRow LayoutColors[] = {{"Black", 1, 0, 0, 0, 100, false}, {"White", 2, 0, 0, 0, 0, false}};

// One symbol each: the furniture drawn as a point symbol, and one object of it.
bool MakeFurniture(const QString& fileName, const QString& name, const std::vector<TElt>& elts)
{
    // The scale given to Begin is only that of the furniture file; a scale bar's own scale has
    // already gone into the length of its elements.
    TDoc d;
    if (!Begin(d, fileName, false, 15000, LayoutColors, std::size(LayoutColors)))
        return false;
    TWriter w(d.Kmd);
    w.Point(1000, name, elts);
    // Called ahead of End's own call, so the table already covers symbol 1000 when the object with
    // that symbol is appended.
    d.Kmd->BuildSymTable();
    // LMain is a shared work object: it is reset for the symbol and given its point, and
    // AppendObject, which gets no points as arguments, stores what it holds. Anything else using
    // LMain in between would change the object.
    LMain.Init(1000, otPoint, 0, 0);
    LMain.AddPoint(TPoint{0, 0});
    // When the symbol was not stored, no object is appended and End is told to write nothing.
    bool ok = w.Ok && d.Kmd->AppendObject(0, 0, isNormal, false, false);
    return End(d, name, ok);
}

// The seven shapes serve fourteen styles: 1 to 7 are plain, 8 to 14 repeat them with the letter N
// on top. Style 9 gives (9 - 1) % 7 = 1, the shape of style 2. Sizes are millimetres around the
// origin, with north along positive y.
std::vector<TElt> NorthArrow(int style)
{
    const int16_t b = 1, wh = 2;
    std::vector<TElt> e;
    // The letter N as one stroke: up the left stem, down the diagonal and up the right one. It is
    // 2.4 mm wide and 3 mm high, with x as its middle and y as its foot, and needs no font.
    auto n = [&](double x, double y) {
        e.push_back(Poly(b, 0.5, {{x - 1.2, y}, {x - 1.2, y + 3}, {x + 1.2, y}, {x + 1.2, y + 3}}));
    };
    switch ((style - 1) % 7) {
    case 0:   // a plain arrow
        e.push_back(Poly(b, 0.5, {{0, -10}, {0, 10}}));
        e.push_back(Fill(b, {{-2, 5}, {0, 10}, {2, 5}}));
        break;
    case 1:   // a half-filled head
        // The outline shows both halves of the head with the notch at (0, -6); the fill then
        // covers the right half alone.
        e.push_back(Poly(b, 0.35, {{-3, -10}, {0, 10}, {3, -10}, {0, -6}, {-3, -10}}));
        e.push_back(Fill(b, {{0, 10}, {3, -10}, {0, -6}}));
        break;
    case 2:   // a compass star
        // Only the northern point is filled. The other three are outlines, which is how the star
        // shows its direction.
        e.push_back(Fill(b, {{0, 10}, {1.5, 1.5}, {0, 0}, {-1.5, 1.5}}));
        e.push_back(Poly(b, 0.25, {{0, -10}, {1.5, -1.5}, {0, 0}, {-1.5, -1.5}, {0, -10}}));
        e.push_back(Poly(b, 0.25, {{-10, 0}, {-1.5, 1.5}, {0, 0}, {-1.5, -1.5}, {-10, 0}}));
        e.push_back(Poly(b, 0.25, {{10, 0}, {1.5, 1.5}, {0, 0}, {1.5, -1.5}, {10, 0}}));
        break;
    case 3:   // an arrow in a circle
        e.push_back(Circle(b, 0.35, 16));
        // The arrow reaches from -5 to 7 and so stays inside the ring, whose radius is 8 mm.
        e.push_back(Fill(b, {{-2.5, -5}, {0, 7}, {2.5, -5}, {0, -3}}));
        break;
    case 4:   // a thin needle
        e.push_back(Fill(b, {{-1, 0}, {0, 12}, {1, 0}}));
        e.push_back(Poly(b, 0.25, {{-1, 0}, {0, -12}, {1, 0}, {-1, 0}}));
        break;
    case 5:   // a feathered arrow
        e.push_back(Poly(b, 0.5, {{0, -10}, {0, 10}}));
        e.push_back(Fill(b, {{-2.5, 4}, {0, 10}, {2.5, 4}}));
        e.push_back(Poly(b, 0.35, {{-2, -10}, {0, -7}, {2, -10}}));
        break;
    default:   // a broad arrow with a white core
        e.push_back(Fill(b, {{-4, -8}, {0, 10}, {4, -8}, {0, -4}}));
        e.push_back(Fill(wh, {{-1.5, -4.5}, {0, 4}, {1.5, -4.5}, {0, -3}}));
        break;
    }
    if (style > 7)
        n(0, style == 10 ? 13.5 : 11.5);
    return e;
}

// Lays the bar from the origin to the right in five equal parts. Style 1 alternates filled parts,
// style 2 does so in two rows set against each other, and style 3 is a base line with higher ticks
// and no fill.
std::vector<TElt> ScaleBar(int style, int scale)
{
    // 10 cm of bar for 1:5000 (500 m); others keep a round length near 8 cm.
    const double metres = scale <= 5000 ? 500 : scale <= 10000 ? 500 : scale <= 25000 ? 2000 : scale <= 50000 ? 4000 : 10000;
    // Metres on the ground to millimetres on the paper. The five scales in use give 100, 50, 80,
    // 80 and 100 mm, so one part at 1:25,000 is 16 mm and stands for 400 m.
    const double len = metres * 1000 / scale;
    const int parts = 5;
    const int16_t b = 1, wh = 2;
    std::vector<TElt> e;
    for (int i = 0; i < parts; ++i) {
        const double x0 = len * i / parts, x1 = len * (i + 1) / parts;
        if (style == 1) {
            // Even parts are black and odd ones white, so with five parts the bar begins and ends
            // in black.
            e.push_back(Fill(i % 2 ? wh : b, {{x0, 0}, {x1, 0}, {x1, 1.5}, {x0, 1.5}}));
        } else if (style == 2) {
            e.push_back(Fill(i % 2 ? wh : b, {{x0, 0}, {x1, 0}, {x1, 0.75}, {x0, 0.75}}));
            // The upper row has the colours the other way round, which gives a chequered bar of
            // two rows of 0.75 mm.
            e.push_back(Fill(i % 2 ? b : wh, {{x0, 0.75}, {x1, 0.75}, {x1, 1.5}, {x0, 1.5}}));
        }
        e.push_back(Poly(b, 0.15, {{x0, 0}, {x0, style == 3 ? 2.0 : 1.5}}));
    }
    // The loop draws a tick at the left edge of each part, so the right end of the bar needs this
    // one of its own.
    e.push_back(Poly(b, 0.15, {{len, 0}, {len, style == 3 ? 2.0 : 1.5}}));
    if (style == 3)
        e.push_back(Poly(b, 0.25, {{0, 0}, {len, 0}}));
    else
        e.push_back(Poly(b, 0.15, {{0, 0}, {len, 0}, {len, 1.5}, {0, 1.5}, {0, 0}}));
    return e;
}

bool MakeLayoutTemplates(const QString& folder)
{
    // Makes 14 north arrows and 15 scale bars, three styles at five scales. After a failure the
    // loops run on but write nothing more. The arrows' file names have two digits, so they sort as
    // 01 to 14.
    bool ok = true;
    for (int i = 1; i <= 14; ++i)
        ok = ok && MakeFurniture(folder + QStringLiteral("/north_arrow_%1.kmd").arg(i, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("North arrow %1").arg(i), NorthArrow(i));
    for (int s = 1; s <= 3; ++s)
        for (int n : {5000, 10000, 25000, 50000, 100000})
            ok = ok && MakeFurniture(folder + QStringLiteral("/scale_bar_%1_%2.kmd").arg(s).arg(n),
                                     QStringLiteral("Scale bar %1 for 1:%2").arg(s).arg(n), ScaleBar(s, n));
    return ok;
}

// The course and description symbols of a course-setting template, one
// "number<TAB>type<TAB>description" a line, for the mapper to look numbers up.
bool WriteSymbolNumbers(const QString& templateName, const QString& fileName)
{
    // The template has to exist already, since its symbols are read back from the file. This keeps
    // the list in agreement with what was really stored.
    TKmd* kmd = nullptr;
    if (!OpenKmd(templateName, templateName, true, false, kmd, true))
        return false;
    // Indexed by the symbol's type value, so the order of the words matters: a point is type 1 and
    // a rectangle type 7. Type 0 and values from 8 up leave the middle field empty.
    const char* types[] = {"", "point", "line", "area", "text", "text", "line text", "rectangle"};
    QString text = QStringLiteral("Course-setting and control description symbols of \"%1\"\n")
                       .arg(QFileInfo(templateName).fileName());
    const TSymList& list = kmd->Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseSym* sm = list.GetSym(i);
        text += SymToStr(sm->SymNum) + u'\t' + QLatin1String(sm->Otp < 8 ? types[sm->Otp] : "") + u'\t'
                + sm->GetDescription() + u'\n';
    }
    // The texts have been collected by now, so the map is given back before the list file is
    // opened.
    ReleaseMap(kmd);
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

bool WriteText(const QString& fileName, const QString& text)
{
    // Replaces what the file held; false means it could not be opened or written.
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

}

int main(int argc, char** argv)
{
    // The icons are painted with fonts and images, so the GUI application object must exist before
    // the first template is made.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    // Message boxes are printed and answered with OK, so the run goes through without anyone at
    // the screen.
    Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest& r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.Text));
        return int(Platform::IDOK);
    });
    // Needed before the first document: Begin writes the scale into the map's parameter strings,
    // and the documents keep it there only with these hooks.
    InstallDocumentHooks();
    const QString data = QString::fromLocal8Bit(argv[1]);
    const QString symbol = data + QStringLiteral("/Symbol"), templates = data + QStringLiteral("/Templates");
    QDir().mkpath(symbol);
    QDir().mkpath(templates);
    // Stops at the first step that fails. The symbol numbers are read from the first course
    // template, so that one has to come earlier. The change of the working folder stands near the
    // end because a relative data folder on the command line would no longer lead to the right
    // place after it. The names in the list file must match the three map templates written before
    // it.
    bool ok = MakeCourseTemplate(symbol + QStringLiteral("/Course Setting ISOM 2017 15 000.kmd"), 15000, false)
        && MakeCourseTemplate(symbol + QStringLiteral("/Course Setting ISSprOM 2019 4000.kmd"), 4000, true)
        && MakeMapTemplate(symbol + QStringLiteral("/Ruzadidazazo Map ISOM 2017 15 000.kmd"), 15000, false)
        && MakeMapTemplate(symbol + QStringLiteral("/Ruzadidazazo Map ISOM 2017 10 000.kmd"), 10000, false)
        && MakeMapTemplate(symbol + QStringLiteral("/Ruzadidazazo Map ISSprOM 2019 4000.kmd"), 4000, true)
        && MakeCityMapTemplate(symbol + QStringLiteral("/City Map.kmd"))
        && WriteText(symbol + QStringLiteral("/RuzadidazazoMapList.Default.txt"),
                     QStringLiteral("Ruzadidazazo Map ISOM 2017 15 000.kmd\nRuzadidazazo Map ISOM 2017 10 000.kmd\n"
                                    "Ruzadidazazo Map ISSprOM 2019 4000.kmd\n"))
        && MakeLayoutTemplates(templates)
        && MakeDemContourTemplate(templates + QStringLiteral("/Template DEM Contour Lines.kmd"))
        && MakeAnalyzeRouteTemplate(templates + QStringLiteral("/Template Analyze Route.kmd"))
        && MakeExtractFeaturesTemplate(templates + QStringLiteral("/Template Extract Features.kmd"))
        && MakeCheckLegibilityTemplate(templates + QStringLiteral("/Template Check Legibility.kmd"))
        && WriteSymbolNumbers(symbol + QStringLiteral("/Course Setting ISOM 2017 15 000.kmd"),
                              templates + QStringLiteral("/symbol numbers.txt"))
        && QDir::setCurrent(templates)
        // Written from its own folder, so that its header names it without a folder.
        && CsCourseSelect::WriteCourseSchemeTemplate(QStringLiteral("Template Course Scheme.kmd"));
    return ok ? 0 : 1;
}
