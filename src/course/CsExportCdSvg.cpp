// CsExportCdSvg.cpp — the description symbols as SVG.
#include "course/CsExportCdSvg.h"

#include <exception>
#include <set>
#include <QSaveFile>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "render/GraphSysVector.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace CsExportCdSvg {

namespace {

constexpr int CdMode = 2;
constexpr int CellsPerRow = 20;
// Stands in twice: for a table entry whose colour cannot be looked up, and for elements whose
// colour number is not in the table.
const QString Grey = QStringLiteral("rgb(127,127,127)");

QString N(double v) { return FloatToPointStr(v, 2); }
// The SVG unit is one millimetre, and 25600 coordinate units make one: an x of 25600 is written as
// 1 mm, with two decimals.
QString X(const TPoint& p) { return N(p.x / 25600.0); }
// The sign is turned because y grows downwards in SVG and upwards in the symbol.
QString Y(const TPoint& p) { return N(-p.y / 25600.0); }
QString Xy(const TPoint& p) { return X(p) + u',' + Y(p); }

QString PathData(const TSymElt& e)
{
    const int n = e.stnPoly;
    if (n <= 0)
        return {};
    QString d = QStringLiteral("M") + Xy(e.Coord(0));
    // An odd x marks the first point of a curve, which takes three points in all. Five points with
    // the mark on the second give M p0, C p1 p2 p3, L p4. A marked point with fewer than two
    // points after it is drawn as a straight line.
    for (int i = 1; i < n; ++i) {
        // A curve needs its two further points.
        if ((e.Coord(i).x & 1) != 0 && i + 2 < n) {
            d += QStringLiteral(" C") + Xy(e.Coord(i)) + u' ' + Xy(e.Coord(i + 1)) + u' ' + Xy(e.Coord(i + 2));
            // Together with the loop's own step this passes over the three points of the curve.
            i += 2;
        } else {
            d += QStringLiteral(" L") + Xy(e.Coord(i));
        }
    }
    return d;
}

QString LineCap(uint16_t flags)
{
    // Any other flag value writes no attribute, which leaves the cap to the SVG default.
    switch (flags) {
    case 0: return QStringLiteral(" stroke-linecap=\"butt\"");
    case 1: return QStringLiteral(" stroke-linecap=\"round\"");
    case 4: return QStringLiteral(" stroke-linecap=\"square\"");
    default: return {};
    }
}

// The line of one element in colour c; empty for a type that has none.
QString ElementLine(const TSymElt& e, const QString& c)
{
    // Widths and diameters are in hundredths of a millimetre, so a width of 15 gives 0.15.
    const QString w = N(e.stLineWidth / 100.0);
    auto circle = [&] {
        // An element without points has its circle at the symbol's origin. The radius is half the
        // diameter: 600 gives 3 mm.
        const TPoint p = e.stnPoly > 0 ? e.Coord(0) : TPoint{};
        return QStringLiteral("<circle cx=\"") + N(p.x / 256.0 / 100.0) + QStringLiteral("\" cy=\"")
               + N(-p.y / 256.0 / 100.0) + QStringLiteral("\" r=\"") + N(e.stDiameter / 2.0 / 100.0)
               + QStringLiteral("\"/>");
    };
    switch (e.stType) {
    case seLine:
        return QStringLiteral("<g stroke=\"") + c + QStringLiteral("\" stroke-width=\"") + w
               + QStringLiteral("\" fill=\"none\"><path") + LineCap(e.stFlags) + QStringLiteral(" d=\"") + PathData(e)
               + QStringLiteral("\"/></g>");
    case seArea:
        return QStringLiteral("<g stroke=\"none\" stroke-width=\"") + w + QStringLiteral("\" fill=\"") + c
               + QStringLiteral("\"><path d=\"") + PathData(e) + QStringLiteral("\"/></g>");
    // Circle and dot share the same shape and differ only in the paint: the circle is a stroked
    // ring without fill, the dot a filled disc without stroke. SVG centres a stroke on the radius,
    // so the ring reaches half the line width beyond it.
    case seCircle:
        return QStringLiteral("<g fill=\"none\" stroke=\"") + c + QStringLiteral("\" stroke-width=\"") + w
               + QStringLiteral("\">") + circle() + QStringLiteral("</g>");
    case seDot:
        return QStringLiteral("<g fill=\"") + c + QStringLiteral("\" stroke=\"none\" stroke-width=\"0\">") + circle()
               + QStringLiteral("</g>");
    // The empty string is the sign by which AddElements recognises a type it cannot draw.
    default:
        return {};
    }
}

// Adds the lines of the symbol's elements of colour number (any colour
// outside known when number is null), in element order.
void AddElements(PBaseSym sm, const int32_t* number, const std::set<int32_t>& known, const QString& c,
                 QStringList& lines)
{
    // Runs once per table colour with a number, then once with null for the rest. The two tests
    // complement each other, so an element is drawn either in its own colour's pass or in the last
    // one.
    TOSym walk;
    if (!walk.FirstSymEltFromPointSymbol(sm, -1))
        return;
    while (walk.NextSymElt()) {
        if (!walk.CurrentEltFits())
            continue;
        const TSymElt& e = *walk.SymElt;
        if (number ? e.stColor != *number : known.count(e.stColor) != 0)
            continue;
        const QString line = ElementLine(e, c);
        if (line.isEmpty()) {
            // Reported by the first pass only.
            if (number)
                InternalErrorMessage(QStringLiteral("sExportCdSvg.Command: Invalid element type: \r\n")
                                     + QString::number(e.stType) + u'!');
            continue;
        }
        lines << line;
    }
}

}

QStringList SvgLines(TKmd& kmd)
{
    // The view box matches the size in millimetres, which makes one unit one millimetre; 160 is
    // twenty cells of 8.
    QStringList lines{
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                       "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">"),
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                       "version=\"1.1\" baseProfile=\"full\" width=\"160mm\" height=\"160mm\" viewBox=\"0 0 160 160\">"),
        QStringLiteral("<title>Control Description Symbols</title>"),
    };
    // Without symbols the result is still a complete, empty SVG document.
    if (!kmd.Symbols)
        return lines << QStringLiteral("</svg>");
    // The colours from the last table entry up: those lower in the table are painted first.
    std::vector<std::pair<int32_t, QString>> colours;
    std::set<int32_t> known;
    for (int i = kmd.ColorList.Count() - 1; i >= 0; --i) {
        // An entry without a number counts as -1 and is entered among the known colours like the
        // others.
        const int32_t number = GetIntField(kmd.ColorList.Strings(i), u'n', -1);
        TCmyk cmyk{};
        colours.push_back({number, kmd.GetColorInfo(number, cmyk) ? GraphSys::ColorToRgbString(cmyk) : Grey});
        known.insert(number);
    }
    const TSymList& list = kmd.Symbols->SymList;
    // Counts the exported symbols only, so skipped ones leave no gap in the grid.
    int k = 0;
    for (int i = 0; i < list.Count(); ++i) {
        PBaseSym sm = list.GetSym(i);
        if (!sm || !sm->IsPointSymbol() || sm->CsMode != CdMode)
            continue;
        // The group's origin is the centre of its cell: symbol 0 is at 4,4 and symbol 21, the
        // second of the second row, at 12,12.
        lines << QStringLiteral("<g id=\"Sym") + SymToStr(sm->SymNum) + QStringLiteral("\" transform=\"translate(")
                     + QString::number(8 * (k % CellsPerRow) + 4) + u',' + QString::number(8 * (k / CellsPerRow) + 4)
                     + QStringLiteral(")\">");
        // The frame is drawn before the elements, as it is filled white and would cover them. At 6
        // mm in a cell of 8 it leaves 2 mm to the next.
        lines << QStringLiteral("<rect x=\"-3.00\" y=\"-3.00\" width=\"6\" height=\"6\" fill=\"white\" stroke=\"black\" "
                                "stroke-width=\"0.1\"/>");
        // Colour is the outer loop, so painting follows the colour table and element order counts
        // only within one colour.
        for (const auto& [number, c] : colours)
            AddElements(sm, &number, known, c, lines);
        // Elements of a colour the table lacks are still drawn, in grey, on top.
        AddElements(sm, nullptr, known, Grey, lines);
        lines << QStringLiteral("</g>");
        ++k;
    }
    return lines << QStringLiteral("</svg>");
}

bool Command(const QString& FileName)
{
    TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
    // These cases end without a message; the error below is kept for a file that could not be
    // made.
    if (!kmd || !kmd->Cs || !kmd->Cs->IsCourseSetting || (kmd->Symbols && kmd->Symbols->SymEditor))
        return false;
    try {
        QByteArray bytes("\xEF\xBB\xBF");
        for (const QString& l : SvgLines(*kmd))
            bytes += l.toUtf8() + "\r\n";
        QSaveFile f(FileName);
        // QSaveFile writes to a temporary file and replaces the old one at commit. A short write
        // skips the commit, so the old file remains as it was.
        if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
            return true;
    } catch (const std::exception&) {
    }
    // Reached by a failed open, write or commit, and also by a standard exception thrown while the
    // lines were built.
    InternalErrorMessage(QStringLiteral("CsExportCdSvg.Command: Can not create the file '") + FileName
                         + QStringLiteral("'!"));
    return false;
}

}
