// GraphSysVector.cpp — the vector file devices of the drawing layer.
#include "render/GraphSysVector.h"

#include <charconv>
#include <cmath>

#include "coords/Scale.h"
#include "exchange/ExpDxf.h"
#include "exchange/ExpPdf.h"
#include "exchange/VectorExport.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/FileClass.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "geometry/CalcColors.h"
#include "geometry/GeoBuffers.h"
#include "render/GraphSys.h"

namespace GraphSys {

namespace {

constexpr int32_t Mask = CoordinateMask;
constexpr QChar DQ = u'"';
// Illustrator, SVG, PDF and DXF take pieces below this many points.
constexpr int32_t MaxVectorPiece = 32769;
// The gathered lines go to the file in blocks of about this size.
constexpr qsizetype FlushSize = 1 << 16;

QByteArray Pending;
TFileClass* PendingFile = nullptr;

int32_t CachedWidth = 1;
int32_t CachedStyle = -1;

bool IsBez1(const TPoint& p) { return (p.x & Bez1Flag) != 0; }
bool IsHole(const TPoint& p) { return (p.y & HoleFlag) != 0; }
bool IsCorner(const TPoint& p) { return (p.y & CornerFlag) != 0; }

double X(const TPoint& p) { return double(p.x & Mask) - OffsetX; }
double Y(const TPoint& p) { return double(p.y & Mask) - OffsetY; }
int64_t PsX(const TPoint& p) { return ScaleRounding::Nearest64(X(p) * ZoomX); }
int64_t PsY(const TPoint& p) { return ScaleRounding::Nearest64(Y(p) * ZoomY); }

double ScaleRatio() { return OutputScale > 0 && MapScale > 0 ? MapScale / OutputScale : 1; }

QString JoinAndCap(int32_t style) {
    return QLatin1String(style == 1 ? "1 j 1 J" : style == 4 ? "0 j 0 J" : "2 j 0 J");
}

bool HasHoles(const TDPoly& points, int32_t n) {
    for (int32_t i = 1; i < n; ++i)
        if (IsHole(points[size_t(i)]))
            return true;
    return false;
}

// A curve starts at point i (its first control point) when two more follow.
bool CurveAt(const TDPoly& points, int32_t n, int32_t i) { return i + 2 < n && IsBez1(points[size_t(i)]); }

// The vertices of a path with its curves flattened (depth 5, tolerance 20);
// rings keep their hole flags.
thread_local TDPoly Flat;
thread_local TDPoly FlatCurve;
int32_t FlattenPath(const TDPoly& points, int32_t n) {
    int32_t count = 0;
    GeoBuffers::EnsureCapacity(Flat, n);
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0 && CurveAt(points, n, i)) {
            const int32_t k = Bezier::FlattenBezier(points, FlatCurve, i - 1, 0, 5, 20, false);
            GeoBuffers::EnsureCapacity(Flat, int64_t(count) + k + n);
            for (int32_t j = 0; j < k; ++j)
                Flat[size_t(count++)] = TPoint{FlatCurve[size_t(j)].x & Mask, FlatCurve[size_t(j)].y & Mask};
            i += 2;
            continue;
        }
        const TPoint& p = points[size_t(i)];
        Flat[size_t(count++)] = TPoint{p.x & Mask, (p.y & Mask) | (p.y & HoleFlag)};
    }
    return count;
}

// The current path rebuilt from a piece, so repeated points disappear.
void PieceToPath(const TDPoly& poly, int32_t n) {
    PathClear();
    if (n < 1)
        return;
    PathMoveTo(poly[0]);
    for (int32_t i = 1; i < n; ++i)
        PathLineTo(poly[size_t(i)]);
}

void Line(const QString& s) { GraphWriteLn(s); }

class TVectorFileDevices final : public TVectorOutput {
public:
    void SetPen(int32_t width, int32_t style, bool) override {
        switch (OutputDevice) {
        case odPostScript:
            Line(FormatPsLength(width) + QLatin1String("w ") + JoinAndCap(style));
            break;
        case odIllustrator:
        case odPdf:
            if (width != CachedWidth)
                Line((OutputDevice == odPdf ? FormatPdfLength(width) : FormatAiLength(width)) + QLatin1Char('w'));
            if (style != CachedStyle)
                Line(JoinAndCap(style));
            break;
        case odSvg:
            Line(QLatin1String("<g stroke-width=") + DQ + FormatSvgLength(width) + DQ);
            if (style == 1)
                Line(QLatin1String("style=") + DQ + QLatin1String("&stR;") + DQ);
            else if (style != 4)
                Line(QLatin1String("style=") + DQ + QLatin1String("&stB;") + DQ);
            Line(QStringLiteral(">"));
            break;
        default:
            break;
        }
        CachedWidth = width;
        CachedStyle = style;
    }

    void StrokePath(const TDPoly& path, int32_t count, int32_t, int32_t) override {
        if (count < 1)
            return;
        switch (OutputDevice) {
        case odPostScript:
            WritePsPath(path, count);
            Line(QStringLiteral("S"));
            break;
        case odIllustrator:
            WriteAiPath(path, count);
            Line(QStringLiteral("S"));
            break;
        case odSvg: WriteSvgPath(path, count); break;
        case odPdf:
            WritePdfPath(path, count);
            Line(QStringLiteral("S"));
            break;
        case odDxf: WriteDxfPolyline(path, count); break;
        default: break;
        }
    }

    bool FillRing(const TDPoly& poly, int32_t n) override {
        if (OutputDevice == odPostScript) {
            if (n > 128 || HasHoles(poly, n))
                return false;
        } else if (n >= MaxVectorPiece) {
            return false;
        }
        if (n < 3)
            return true;
        PieceToPath(poly, n);
        WriteFill(PathPoints, PathCount);
        return true;
    }

    void FillSmallArea(const TDPoly& path, int32_t count) override {
        if (count < 1)
            return;
        switch (OutputDevice) {
        case odPostScript:
            WritePsPath(path, count);
            Line(QStringLiteral("f"));
            break;
        case odIllustrator:
            WriteAiPath(path, count);
            Line(QStringLiteral("f"));
            break;
        default: WriteFill(path, count); break;
        }
    }

    bool ClipToPath(const TDPoly& path, int32_t count) override {
        switch (OutputDevice) {
        case odPostScript:
            WritePsPath(path, count);
            Line(QStringLiteral("cl"));
            return true;
        case odIllustrator:
            Line(QStringLiteral("q"));
            WriteAiPath(path, count);
            Line(FormatAiPoint(path[0]) + QLatin1Char('L'));
            for (const char* s : {"h", "W", "n", "u"})
                Line(QLatin1String(s));
            return true;
        case odSvg:
            // SVG output is not clipped; the group is closed by the path element.
            Line(QLatin1String("<g fill=") + DQ + QLatin1String("none") + DQ + QLatin1String(" >"));
            WriteSvgPath(path, count);
            return true;
        case odPdf:
            Line(QStringLiteral("q"));
            WritePdfPath(path, count);
            Line(QStringLiteral("W n"));
            return true;
        default: return true;
        }
    }

    void EndClip() override {
        switch (OutputDevice) {
        case odPostScript: Line(QStringLiteral("re")); break;
        case odIllustrator:
            Line(QStringLiteral("U"));
            Line(QStringLiteral("Q"));
            break;
        case odPdf: Line(QStringLiteral("Q")); break;
        default: break;
        }
    }

    void DrawDot(const TPoint& centre, int32_t diameter) override {
        switch (OutputDevice) {
        case odPostScript:
            Line(FormatPointXY(centre) + FormatPsLength(diameter / 2) + QLatin1Char('d'));
            return;
        case odSvg:
            Line(QLatin1String("<circle ") + FormatSvgCenter(centre) + QLatin1String(" r=") + DQ +
                 FormatSvgLength(diameter / 2) + DQ + QLatin1String(" fill=") + DQ +
                 ColorToRgbString(VectorExport::VectorColor) + DQ + QLatin1String(" />"));
            return;
        default: break;
        }
        CircleAt(centre, diameter);
        switch (OutputDevice) {
        case odIllustrator:
            WriteAiPath(PathPoints, PathCount);
            Line(QStringLiteral("f"));
            break;
        case odPdf:
            WritePdfPath(PathPoints, PathCount);
            Line(QStringLiteral("f"));
            break;
        case odDxf: WriteDxfHatch(PathPoints, PathCount); break;
        default: break;
        }
    }

    void DrawCircle(const TPoint& centre, int32_t width, int32_t diameter) override {
        if (OutputDevice == odPostScript) {
            SetPen(width, 0, true);
            Line(FormatPointXY(centre) + FormatPsLength(diameter / 2) + QLatin1String("ci"));
            return;
        }
        SetPen(width, 1, true);
        CircleAt(centre, diameter);
        switch (OutputDevice) {
        case odIllustrator:
            WriteAiPath(PathPoints, PathCount);
            Line(QStringLiteral("s"));
            break;
        case odSvg: WriteSvgPath(PathPoints, PathCount); break;
        case odPdf:
            WritePdfPath(PathPoints, PathCount);
            Line(QStringLiteral("S"));
            break;
        case odDxf: WriteDxfPolyline(PathPoints, PathCount); break;
        default: break;
        }
    }

private:
    static void CircleAt(const TPoint& centre, int32_t diameter) {
        PathClear();
        PathMoveTo(TPoint{centre.x & Mask, centre.y & Mask});
        PathCircle(diameter);
    }
    static void WriteFill(const TDPoly& p, int32_t n) {
        switch (OutputDevice) {
        case odPostScript:
            WritePsPath(p, n);
            Line(QStringLiteral("f"));
            break;
        case odIllustrator: WriteAiFill(p, n); break;
        case odSvg: WriteSvgFillInColour(p, n); break;
        case odPdf: WritePdfFill(p, n); break;
        case odDxf: WriteDxfHatch(p, n); break;
        default: break;
        }
    }
};

TVectorFileDevices Devices;

} // namespace

TVectorOutput& VectorFileDevices() { return Devices; }

void ResetVectorPenCache() {
    CachedWidth = 1;
    CachedStyle = -1;
}

int32_t VectorPenWidth() { return CachedWidth; }

// ---- Lines ----

void FlushGraphOutput() {
    if (PendingFile && !Pending.isEmpty() && PendingFile->IsOpen)
        PendingFile->fWrite(Pending.constData(), uint32_t(Pending.size()));
    Pending.clear();
    PendingFile = nullptr;
}

namespace {

// Appends one encoded line to the lines held for the export's output file.
void HoldLine(const QByteArray& bytes) {
    if (PendingFile != VectorExport::OutputFile) {
        FlushGraphOutput();
        PendingFile = VectorExport::OutputFile;
    }
    Pending += bytes;
    Pending += "\r\n";
    if (Pending.size() >= FlushSize)
        FlushGraphOutput();
}

}

void GraphWriteLn(const QString& text) {
    if (OutputDevice == odPdf) {
        ExpPdf::WriteContentLine(text);
        return;
    }
    if (!VectorExport::OutputFile)
        return;
    // SVG is written as UTF-8 (its document head declares it); the others as ANSI text.
    HoldLine(OutputDevice == odSvg ? text.toUtf8() : AnsiCodePage::FromUnicode(text));
}

// ---- Number formats ----

QString FormatPointXY(const TPoint& p) {
    return QString::number(PsX(p)) + QLatin1Char(' ') + QString::number(PsY(p)) + QLatin1Char(' ');
}

QString FormatPsRelPoint(const TPoint& p0, const TPoint& p) {
    return QString::number(PsX(p) - PsX(p0)) + QLatin1Char(' ') + QString::number(PsY(p) - PsY(p0)) +
           QLatin1Char(' ');
}

QString FormatPsLength(int32_t w) { return QString::number(ScaleRounding::Nearest64(w * ZoomX * 256)) + QLatin1Char(' '); }

QString FormatAiPoint(const TPoint& p) {
    const double k = 72.0 / 2540 * ScaleRatio();
    return FloatToPointStr(X(p) * ZoomX * k, 2) + QLatin1Char(' ') + FloatToPointStr(Y(p) * ZoomY * k, 2) +
           QLatin1Char(' ');
}

QString FormatAiLength(int32_t w) {
    return FloatToPointStr(w * ZoomX * 18432 / 2540 * ScaleRatio(), 2) + QLatin1Char(' ');
}

QString FormatSvgPoint(const TPoint& p) {
    const double y = VectorExport::SvgUnflipped ? Y(p) : double(WindowRect.y2) - WindowRect.y1 - Y(p);
    return FloatToPointStr(X(p) * ZoomX / 100, 2) + QLatin1Char(',') + FloatToPointStr(y * ZoomY / 100, 2);
}

QString FormatSvgCenter(const TPoint& p) {
    const QString xy = FormatSvgPoint(p);
    const qsizetype comma = xy.indexOf(QLatin1Char(','));
    return QLatin1String("cx=") + DQ + xy.left(comma) + DQ + QLatin1String(" cy=") + DQ + xy.mid(comma + 1) + DQ;
}

QString FormatSvgLength(int32_t w) { return FloatToPointStr(w * ZoomX * 256 / 100, 2); }

QString FormatPdfPoint(const TPoint& p) {
    return FloatToPointStr(X(p) * ZoomX * 72 / 2540, 2) + QLatin1Char(' ') + FloatToPointStr(Y(p) * ZoomY * 72 / 2540, 2) +
           QLatin1Char(' ');
}

QString FormatPdfLength(int32_t w) { return FloatToPointStr(w * ZoomX * 18432 / 2540, 2) + QLatin1Char(' '); }

QString ColorToRgbString(const TCmyk& c) {
    const int32_t rgb = Calc::CmykToRgb(CmykAsInt(c), false);
    return QLatin1String("rgb(") + QString::number(rgb & 0xFF) + QLatin1Char(',') + QString::number((rgb >> 8) & 0xFF) +
           QLatin1Char(',') + QString::number((rgb >> 16) & 0xFF) + QLatin1Char(')');
}

// ---- Path writers ----

namespace {

// PostScript path lines are plain ASCII: they are built as bytes, without the
// text conversions of GraphWriteLn, which cost more than the drawing itself.
void AppendNumber(QByteArray& line, int64_t v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    line.append(digits, qsizetype(end - digits));
    line.append(' ');
}

void AppendPsPoint(QByteArray& line, const TPoint& p) {
    AppendNumber(line, PsX(p));
    AppendNumber(line, PsY(p));
}

void AppendPsRelPoint(QByteArray& line, const TPoint& p0, const TPoint& p) {
    AppendNumber(line, PsX(p) - PsX(p0));
    AppendNumber(line, PsY(p) - PsY(p0));
}

}

void GraphWriteAsciiLn(const QByteArray& line) {
    if (OutputDevice == odPdf) {
        ExpPdf::WriteContentLine(QString::fromLatin1(line));
        return;
    }
    if (VectorExport::OutputFile)
        HoldLine(line);
}

void WritePsPath(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    QByteArray line;
    line.reserve(80);
    line.append("n ");
    AppendPsPoint(line, points[0]);
    line.append('m');
    GraphWriteAsciiLn(line);
    for (int32_t i = 1; i < n; ++i) {
        const TPoint& p = points[size_t(i)];
        line.clear();
        if (IsHole(p)) {
            AppendPsPoint(line, p);
            line.append('m');
        } else if (i < n - 2 && IsBez1(p)) {
            const TPoint& p0 = points[size_t(i - 1)];
            AppendPsRelPoint(line, p0, p);
            AppendPsRelPoint(line, p0, points[size_t(i + 1)]);
            AppendPsRelPoint(line, p0, points[size_t(i + 2)]);
            line.append('c');
            i += 2;
        } else {
            AppendPsRelPoint(line, points[size_t(i - 1)], p);
            line.append('l');
        }
        GraphWriteAsciiLn(line);
    }
}

void WriteAiPath(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    Line(FormatAiPoint(points[0]) + QLatin1Char('m'));
    for (int32_t i = 1; i < n; ++i) {
        const TPoint& p = points[size_t(i)];
        if (i >= n - 2 || !IsBez1(p)) {
            Line(FormatAiPoint(p) + QLatin1Char('L'));
            continue;
        }
        const TPoint& end = points[size_t(i + 2)];
        const bool corner = IsCorner(end) || i + 2 == n - 1;
        Line(FormatAiPoint(p) + FormatAiPoint(points[size_t(i + 1)]) + FormatAiPoint(end) +
             QLatin1Char(corner ? 'C' : 'c'));
        i += 2;
    }
}

void WriteSvgPath(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    Line(QStringLiteral("<path "));
    Line(QLatin1String("d=") + DQ + QLatin1Char('M') + FormatSvgPoint(points[0]));
    for (int32_t i = 1; i < n; ++i) {
        if (CurveAt(points, n, i)) {
            Line(QLatin1Char('C') + FormatSvgPoint(points[size_t(i)]) + QLatin1Char(' ') +
                 FormatSvgPoint(points[size_t(i + 1)]) + QLatin1Char(' ') + FormatSvgPoint(points[size_t(i + 2)]));
            i += 2;
        } else {
            Line(QLatin1Char('L') + FormatSvgPoint(points[size_t(i)]));
        }
    }
    Line(DQ + QLatin1String(" />"));
    Line(QStringLiteral("</g>"));
}

void WritePdfPath(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    Line(FormatPdfPoint(points[0]) + QLatin1Char('m'));
    for (int32_t i = 1; i < n; ++i) {
        if (CurveAt(points, n, i)) {
            Line(FormatPdfPoint(points[size_t(i)]) + FormatPdfPoint(points[size_t(i + 1)]) +
                 FormatPdfPoint(points[size_t(i + 2)]) + QLatin1Char('c'));
            i += 2;
        } else {
            Line(FormatPdfPoint(points[size_t(i)]) + QLatin1Char('l'));
        }
    }
}

void WriteDxfPolyline(const TDPoly& points, int32_t n) {
    const int32_t count = FlattenPath(points, n);
    Line(QStringLiteral("  0"));
    Line(QStringLiteral("LWPOLYLINE"));
    ExpDxf::WriteHandle();
    ExpDxf::WriteEntityLayer();
    Line(QStringLiteral("100"));
    Line(QStringLiteral("AcDbPolyline"));
    ExpDxf::WriteVertexCount("90", count);
    ExpDxf::WriteColor(VectorExport::VectorColor);
    ExpDxf::WriteConstantWidth(CachedWidth);
    for (int32_t i = 0; i < count; ++i)
        ExpDxf::WritePoint(Flat[size_t(i)].x, Flat[size_t(i)].y & Mask, 0);
}

// ---- Fills ----

void WriteAiFill(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    const bool holes = HasHoles(points, n);
    if (holes) {
        Line(QStringLiteral("*u"));
        Line(QStringLiteral("1 XR"));
    }
    TPoint start = points[0];
    Line(FormatAiPoint(start) + QLatin1Char('m'));
    for (int32_t i = 1; i < n; ++i) {
        const TPoint& p = points[size_t(i)];
        if (IsHole(p)) {
            Line(FormatAiPoint(start) + QLatin1Char('L'));
            Line(QStringLiteral("f"));
            start = p;
            Line(FormatAiPoint(p) + QLatin1Char('m'));
        } else if (i < n - 2 && IsBez1(p)) {
            const TPoint& end = points[size_t(i + 2)];
            const bool corner = IsCorner(end) || i + 2 == n - 1;
            Line(FormatAiPoint(p) + FormatAiPoint(points[size_t(i + 1)]) + FormatAiPoint(end) +
                 QLatin1Char(corner ? 'C' : 'c'));
            i += 2;
        } else {
            Line(FormatAiPoint(p) + QLatin1Char('L'));
        }
    }
    Line(FormatAiPoint(start) + QLatin1Char('L'));
    Line(QStringLiteral("f"));
    if (holes)
        Line(QStringLiteral("*U"));
}

void WriteSvgFill(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    Line(QStringLiteral("<path "));
    TPoint start = points[0];
    Line(QLatin1String("d=") + DQ + QLatin1Char('M') + FormatSvgPoint(start));
    bool afterCurve = false;
    for (int32_t i = 1; i < n; ++i) {
        const TPoint& p = points[size_t(i)];
        if (IsHole(p)) {
            Line(QLatin1Char('L') + FormatSvgPoint(start));
            Line(QLatin1Char('M') + FormatSvgPoint(p));
            start = p;
            afterCurve = false;
        } else if (CurveAt(points, n, i)) {
            Line(QLatin1Char('C') + FormatSvgPoint(p) + QLatin1Char(' ') + FormatSvgPoint(points[size_t(i + 1)]) +
                 QLatin1Char(' ') + FormatSvgPoint(points[size_t(i + 2)]));
            i += 2;
            afterCurve = true;
        } else if (afterCurve) {
            Line(QLatin1Char('L') + FormatSvgPoint(p) + QLatin1Char(' '));
            afterCurve = false;
        } else {
            Line(FormatSvgPoint(p) + QLatin1Char(' '));
        }
    }
    Line(DQ + QLatin1String(" />"));
    Line(QStringLiteral("</g>"));
}

void WriteSvgFillInColour(const TDPoly& points, int32_t n) {
    Line(QLatin1String("<g fill=") + DQ + ColorToRgbString(VectorExport::VectorColor) + DQ + QLatin1String(" >"));
    WriteSvgFill(points, n);
}

void WritePdfFill(const TDPoly& points, int32_t n) {
    if (n < 1)
        return;
    const bool holes = HasHoles(points, n);
    if (holes)
        Line(QStringLiteral("q"));
    TPoint start = points[0];
    Line(FormatPdfPoint(start) + QLatin1Char('m'));
    for (int32_t i = 1; i < n; ++i) {
        const TPoint& p = points[size_t(i)];
        if (IsHole(p)) {
            Line(FormatPdfPoint(start) + QLatin1Char('l'));
            Line(FormatPdfPoint(p) + QLatin1Char('m'));
            start = p;
        } else if (CurveAt(points, n, i)) {
            Line(FormatPdfPoint(p) + FormatPdfPoint(points[size_t(i + 1)]) + FormatPdfPoint(points[size_t(i + 2)]) +
                 QLatin1Char('c'));
            i += 2;
        } else {
            Line(FormatPdfPoint(p) + QLatin1Char('l'));
        }
    }
    Line(FormatPdfPoint(start) + QLatin1Char('l'));
    Line(QStringLiteral("f*"));
    if (holes)
        Line(QStringLiteral("Q"));
}

void WriteDxfHatch(const TDPoly& points, int32_t n) {
    const int32_t count = FlattenPath(points, n);
    if (count < 1)
        return;
    // Each ring is a boundary path of its own whose edges join its vertices
    // in a closed loop, so the hatch is bounded wherever curves or holes are.
    std::vector<std::pair<int32_t, int32_t>> rings;   // first vertex, count
    for (int32_t i = 0; i < count; ++i) {
        if (i == 0 || (Flat[size_t(i)].y & HoleFlag))
            rings.emplace_back(i, 0);
        ++rings.back().second;
    }
    // A ring that ends on its first vertex closes with that edge already: one
    // more edge of no length would read as a ring of its own in GIS programs.
    auto same = [](const TPoint& a, const TPoint& b) { return a.x == b.x && (a.y & Mask) == (b.y & Mask); };
    for (auto& [first, k] : rings)
        if (k > 1 && same(Flat[size_t(first)], Flat[size_t(first + k - 1)]))
            --k;
    auto pair = [](const char* code, const char* value) {
        Line(QLatin1String(code));
        Line(QLatin1String(value));
    };
    pair("  0", "HATCH");
    ExpDxf::WriteHandle();
    ExpDxf::WriteEntityLayer();
    ExpDxf::WriteColor(VectorExport::VectorColor);
    pair("100", "AcDbHatch");
    pair(" 10", "0");
    pair(" 20", "0");
    pair(" 30", "0");
    pair("210", "0");
    pair("220", "0");
    pair("230", "1");
    pair("  2", "SOLID");
    pair(" 70", "     1");
    pair(" 71", "     0");
    Line(QStringLiteral(" 91"));
    Line(QStringLiteral("%1").arg(rings.size(), 9));
    bool outer = true;
    for (const auto& [first, k] : rings) {
        pair(" 92", outer ? "        1" : "        0");
        outer = false;
        ExpDxf::WriteVertexCount("93", k);
        for (int32_t j = 0; j < k; ++j) {
            const TPoint& a = Flat[size_t(first + j)];
            const TPoint& b = Flat[size_t(first + (j + 1) % k)];
            pair(" 72", "     1");
            ExpDxf::WritePoint(a.x, a.y & Mask, 0);
            ExpDxf::WriteSecondPoint(b.x, b.y & Mask);
        }
        pair(" 97", "        0");
    }
    pair(" 75", "     0");
    pair(" 76", "     1");
    pair(" 98", "        1");
    pair(" 10", "0.0");
    pair(" 20", "0.0");
}

}
