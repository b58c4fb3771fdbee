// AreaPatterns.cpp — area pattern output for the vector devices.
#include "render/AreaPatterns.h"

#include <algorithm>
#include <cmath>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "geometry/Calc.h"
#include "render/AreaStructures.h"
#include "render/GraphSys.h"
#include "render/GraphSysVector.h"
#include "render/Redraw.h"
#include "render/VectorOutput.h"
#include "symbols/Config.h"

using namespace GraphSys;

namespace AreaPatterns {

namespace {

// Turns hatches and regular clipped structures into pattern output for the vector devices. On
// Illustrator, SVG and PDF, DrawVectorAreaPart takes one piece of CurObject, builds pattern names
// from the symbol and the current colour, and fills the piece with the names it finds in
// VectorExport's lists, so those lists must be filled before drawing starts. PDF names in the
// stroked list are drawn as real lines or elements under a clip instead. On PostScript,
// WriteStructurePattern defines a procedure at its first use and stamps it in nested loops.
// OutputDevice, ActColor and CurObject must already be set.
constexpr QChar DQ = u'"';

QString Fixed(double v, int decimals) { return FloatToPointStr(v, decimals); }

// Illustrator and PDF name the separation's patterns apart.
QString SpotSuffix() {
    // PDF takes the suffix from an index held by the exporter: 0 still gives ".0", and a negative
    // index gives none. The other branch needs both a current document and the optional hook;
    // without either, the plain name is used.
    if (OutputDevice == odPdf)
        return VectorExport::PdfSpotPatternIndex >= 0 ? QLatin1Char('.') + QString::number(VectorExport::PdfSpotPatternIndex)
                                                      : QString();
    const auto exported = VectorExport::Writers.ExportedSpotColor;
    int32_t spot = -1;
    if (!CurrentKmd || !exported || !exported(*CurrentKmd, spot))
        return QString();
    return QLatin1Char('.') + QString::number(spot);
}

// ActColor is part of the name, so one symbol has a separate pattern for each colour it is drawn
// in.
QString Name(bool hatch, const TAreaSym& a, int32_t angle) {
    return VectorExport::PatternName(hatch, a.SymNum, ActColor, angle, VectorExport::BackgroundMapDim,
                                     VectorExport::BackgroundMapDepth);
}

bool Listed(const QString& name) { return VectorExport::PatternNameList.contains(name); }

void AiPatternFill(const QString& name, int32_t angle, const TDPoly& points, int32_t count) {
    // The name and the angle are written separately, so one Illustrator pattern serves every
    // object angle. The angle goes out in degrees: 455 is written as 45.5.
    GraphWriteLn(QLatin1Char('(') + name + QLatin1String(") ") + FormatAiPoint(TPoint{0, 0}) + QLatin1String("1 1 ") +
                 Fixed(angle / 10.0, 1) + QLatin1String(" 0 0 0 0 [1 0 0 1 0 0] p"));
    WriteAiFill(points, count);
}

void SvgPatternFill(const QString& name, const TDPoly& points, int32_t count) {
    GraphWriteLn(QLatin1String("<g fill=") + DQ + QLatin1String("url(#") + name + QLatin1Char(')') + DQ +
                 QLatin1String(" >"));
    WriteSvgFill(points, count);
}

void PdfPatternFill(const QString& name, const TDPoly& points, int32_t count) {
    GraphWriteLn(QLatin1String("/Pattern cs /") + name + QLatin1String(" scn"));
    WritePdfFill(points, count);
}

bool StrokedPatternListed(const QString& name) { return VectorExport::StrokedPatternNameList.contains(name); }

// A hatch of an overprinting colour: its lines stroked in the colour's own
// state, clipped to the area. The lines lie where the tiling pattern would
// put them: through the map's origin at angle (0.1 degree), a hatch
// distance apart.
void PdfHatchStrokes(const TAreaSym& a, int32_t angle, const TDPoly& points, int32_t count) {
    // 256 coordinate steps make one unit of 0.01 mm, hence the factor on the symbol's sizes. A
    // distance of zero must stop here, because the line numbers below are found by dividing by it.
    const double dist = double(a.HatchDist) * 256;
    if (dist <= 0 || a.HatchLineWidth <= 0)
        return;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int32_t i = 0; i < count; ++i) {
        // The flag bits of the points are masked off, otherwise they would shift the box.
        const double x = points[size_t(i)].x & CoordinateMask, y = points[size_t(i)].y & CoordinateMask;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    const double r = angle / 1800.0 * M_PI, c = std::cos(r), n = std::sin(r);
    // Along the lines (c, n), across them (-n, c): the box's reach both ways.
    double along0 = 1e300, along1 = -1e300, across0 = 1e300, across1 = -1e300;
    // All four corners are projected onto both directions, since after turning any of them can be
    // the extreme one.
    for (const double x : {x0, x1})
        for (const double y : {y0, y1}) {
            along0 = std::min(along0, x * c + y * n);
            along1 = std::max(along1, x * c + y * n);
            across0 = std::min(across0, -x * n + y * c);
            across1 = std::max(across1, -x * n + y * c);
        }
    // The overhang pushes the line ends beyond the piece, so that the clip shapes them and not the
    // line cap. Across the lines it also takes in a line whose middle is just outside but whose
    // edge still shows inside.
    const double overhang = double(a.HatchLineWidth) * 256 + 256;
    along0 -= overhang;
    along1 += overhang;
    // The q here and the Q at the end keep the clip and the line state to this piece; they must
    // stay paired.
    GraphWriteLn(QStringLiteral("q"));
    WritePdfClip(points, count);
    GraphWriteLn(QLatin1String("0 j 0 J ") + FormatPdfLength(a.HatchLineWidth) + QLatin1String("w"));
    auto at = [c, n](double along, double across) {
        const double x = along * c - across * n, y = along * n + across * c;
        return TPoint{int32_t(std::llround(x)) & CoordinateMask, int32_t(std::llround(y)) & CoordinateMask};
    };
    // Lines are counted from the map origin and not from the piece, so the hatches of neighbouring
    // pieces meet. With HatchDist 10, dist is 2560; a widened range of 3000 to 9000 gives k = 1 to
    // 4, the outer two being cut by the clip.
    const int64_t first = int64_t(std::floor((across0 - overhang) / dist)),
                  last = int64_t(std::ceil((across1 + overhang) / dist));
    for (int64_t k = first; k <= last; ++k)
        WritePdfSegment(at(along0, double(k) * dist), at(along1, double(k) * dist));
    GraphWriteLn(QStringLiteral("S"));
    GraphWriteLn(QStringLiteral("Q"));
}

}

QString PostScriptPatternName(int32_t symbolNumber, int32_t colourNumber) {
    return IntToStrLeadingZeros(symbolNumber, 4) + IntToStrLeadingZeros(colourNumber, 3);
}

int32_t WrapPdfAngle(int32_t angle) {
    // Half a turn, 1800, lays hatch lines onto themselves. 1000 becomes -800 and 4000 becomes 400,
    // while 900 and -900 both stay. Names are looked up by the result, so the code that lists the
    // patterns must wrap angles the same way.
    while (angle > 900)
        angle -= 1800;
    while (angle < -900)
        angle += 1800;
    return angle;
}

void WriteStructurePattern(const TAreaSym& a, const AreaStructures::TStructElements& elements, int64_t firstRow,
                           int64_t lastRow, int64_t firstCol, int64_t lastCol, int32_t W, int32_t H) {
    const QString N = PostScriptPatternName(a.SymNum, ActColor);
    // The list remembers the procedure by symbol and colour; later objects with the same pair only
    // write the loops.
    if (!VectorExport::PatternNameList.contains(N)) {
        GraphWriteLn(QLatin1String("/Pat") + N + QLatin1Char('{'));
        // The procedure is stamped in a frame already turned by the whole
        // grid angle: the elements are turned back by the structure's angle.
        AreaStructures::TStructElements turned = elements;
        if (a.StructAngle != 0) {
            const double r = -a.StructAngle / 1800.0 * M_PI;
            const double sn = std::sin(r), cs = std::cos(r);
            for (AreaStructures::TStructElement& el : turned.Elements)
                for (TPoint& p : el.Points)
                    Calc::RotatePoint(0, 0, p, p, sn, cs);
        }
        AreaStructures::DrawStructureElements(OffsetX, OffsetY, turned, AreaStructures::sdClipped, 1);
        GraphWriteLn(QStringLiteral("}bind def"));
        VectorExport::PatternNameList.append(N);
    }
    // A negative ZoomY mirrors the y axis, which reverses the sense of rotation.
    int32_t angle = CurObject.Ang + a.StructAngle;
    if (ZoomY < 0)
        angle = -angle;
    GraphWriteLn(QString::number(angle) + QLatin1Char(' ') + FormatPointXY(TPoint{0, 0}) + QLatin1String(" rt"));
    const double dy = double(H) * 256 * ZoomY, dx = double(W) * 256 * ZoomX;
    // Writes two nested PostScript loops. The outer one leaves y on the stack, the inner one
    // pushes x; "1 index" copies y above x, translate takes the two, and the closing pop removes
    // the y left over. Dropping that pop would grow the stack with each row.
    auto loops = [&](int64_t row0, int32_t rowStep, double colShift) {
        GraphWriteLn(Fixed(row0 * dy, 0) + QLatin1Char(' ') + Fixed(rowStep * dy, 3) + QLatin1Char(' ') +
                     Fixed(lastRow * dy, 0) + QLatin1Char('{'));
        GraphWriteLn(Fixed((firstCol + colShift) * dx, 0) + QLatin1Char(' ') + Fixed(dx, 3) + QLatin1Char(' ') +
                     Fixed(lastCol * dx, 0) + QLatin1String("{gsave 1 index translate Pat") + N +
                     QLatin1String(" grestore}for"));
        GraphWriteLn(QStringLiteral("pop}for"));
    };
    // Even and odd rows go out as two separate double-step loops, the odd ones half a column to
    // the left. For firstRow -3 the even loop starts at -4 and the odd one at -3, so the even loop
    // may begin one row early but no row is lost.
    if (a.StructMode == AreaStructures::smOffsetRows) {
        loops(firstRow & ~int64_t(1), 2, 0);
        loops(firstRow | 1, 2, -0.5);
    } else {
        loops(firstRow, 1, 0);
    }
    GraphWriteLn(QStringLiteral("re"));
}

bool DrawVectorAreaPart(const TAreaSym& a, TDPoly& points, int32_t count) {
    // Two points enclose nothing, so the piece counts as done. Above 1024 points, false makes the
    // caller split it.
    if (count <= 2)
        return true;
    if (count > 1024)
        return false;
    const bool regularClipped = (a.StructMode == AreaStructures::smRectangular ||
                                 a.StructMode == AreaStructures::smOffsetRows) &&
                                !a.IsStructIrregular() && a.StructDraw == AreaStructures::sdClipped;
    // Without a hatch, a structure that cannot be a repeating pattern, being irregular or tested
    // element by element, is laid out directly.
    if (a.HatchMode <= 0 && !regularClipped) {
        if (!a.IsStructWithWidthAndHeight())
            return true;
        return AreaStructures::DrawStructureClipped(a, points, count);
    }
    const int32_t ang = CurObject.Ang;
    switch (OutputDevice) {
    case odIllustrator: {
        const QString spot = SpotSuffix();
        // The name is built with angle 0 because AiPatternFill supplies the real angle. The second
        // hatch direction therefore reuses the same pattern.
        const QString hatch = Name(true, a, 0) + spot;
        if (Listed(hatch)) {
            AiPatternFill(hatch, a.HatchAngle1 + ang, points, count);
            if (a.HatchMode == 2)
                AiPatternFill(hatch, a.HatchAngle2 + ang, points, count);
        }
        const QString structure = Name(false, a, 0) + spot;
        if (Listed(structure))
            AiPatternFill(structure, a.StructAngle + ang, points, count);
        break;
    }
    case odSvg: {
        // SVG patterns have their angle in the name. Only the first direction is looked up, so the
        // second must have been listed together with it.
        const QString hatch = Name(true, a, a.HatchAngle1 + ang);
        if (Listed(hatch)) {
            SvgPatternFill(hatch, points, count);
            if (a.HatchMode == 2)
                SvgPatternFill(Name(true, a, a.HatchAngle2 + ang), points, count);
        }
        const QString structure = Name(false, a, a.StructAngle + ang);
        if (Listed(structure))
            SvgPatternFill(structure, points, count);
        break;
    }
    case odPdf: {
        const QString spot = SpotSuffix();
        const QString hatch = Name(true, a, WrapPdfAngle(a.HatchAngle1 + ang)) + spot;
        // The stroked list goes first, so a name in both lists is stroked and not also filled with
        // the pattern.
        if (StrokedPatternListed(hatch)) {
            PdfHatchStrokes(a, WrapPdfAngle(a.HatchAngle1 + ang), points, count);
            if (a.HatchMode == 2)
                PdfHatchStrokes(a, WrapPdfAngle(a.HatchAngle2 + ang), points, count);
        } else if (Listed(hatch)) {
            PdfPatternFill(hatch, points, count);
            if (a.HatchMode == 2)
                PdfPatternFill(Name(true, a, WrapPdfAngle(a.HatchAngle2 + ang)) + spot, points, count);
        }
        const QString structure = Name(false, a, WrapPdfAngle(a.StructAngle + ang)) + spot;
        if (StrokedPatternListed(structure)) {
            // False from the clip is passed on, so that the caller splits the piece.
            if (!AreaStructures::DrawStructureClipped(a, points, count))
                return false;
        } else if (Listed(structure)) {
            PdfPatternFill(structure, points, count);
        }
        break;
    }
    default: break;
    }
    return true;
}

}
