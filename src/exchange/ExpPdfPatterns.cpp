// ExpPdfPatterns.cpp — the PDF export's tiling patterns for hatches and
// regular structures, its image XObjects (the rasterised background) and the
// geospatial viewport of the page.
#include <algorithm>
#include <cmath>
#include <QFileInfo>

#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/ExpPdfWriter.h"
#include "exchange/ExpRaster.h"
#include "exchange/Export.h"
#include "exchange/HalftoneScreen.h"
#include "exchange/VectorExport.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "geometry/CalcColors.h"
#include "render/AreaPatterns.h"
#include "render/AreaStructures.h"
#include "render/GraphSys.h"
#include "render/GraphSysVector.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "symbols/Config.h"

namespace ExpPdf {

namespace {

// A lower limit for the hatch tile's height; WriteHatchPatterns rounds it up to a whole number of
// line spacings.
constexpr int32_t MinTile = 192000;    // 7.5 mm in map units
constexpr int32_t HatchTileWidth = 325120;   // 12.7 mm

// Takes a double, so callers can negate or subtract 32-bit coordinates without overflow before the
// scaling.
QByteArray Pt8(TPdfWriter& w, double mapUnits) { return w.Pt(mapUnits); }

// The graphics state that turns overprint on, when the file has it.
int32_t OverprintState(const TPdfWriter& w) {
    // Names and numbers are parallel lists, so the index of one finds the other. 0 stands for "not
    // in this file", and callers test for > 0.
    const qsizetype i = w.ExtGStateNames.indexOf(QStringLiteral("GSOP1"));
    return i >= 0 ? w.ExtGStateNumbers[size_t(i)] : 0;
}

// Whether the pattern's colour overprints as its solid fills do: when its
// table entry says so, in spot colours (modes 2 and 5) as in process colours
// (modes 0 and 3).
bool PatternOverprints(const TPdfWriter& w, TRenderDocument& D, int32_t c, bool spot) {
    const int32_t mode = w.Job.RenderMode;
    const bool modeOverprints = spot ? mode == 2 || mode == 5 : mode == 0 || mode == 3;
    return modeOverprints && GetBoolField(D.ColorString(c), QLatin1Char('o'), false);
}

// Opens a pattern object over (x0, y0, x1, y1) map units turned by angle (0.1 degree).
// A pattern's cell is painted in a graphics state of its own, not the one of
// the fill that uses it: an overprinting colour sets overprint in the cell too.
void BeginTilingPattern(TPdfWriter& w, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t angle,
                        bool overprint) {
    // Both the resource entry and the gs operator below depend on op, so the stream cannot name a
    // state that its resources lack.
    const int32_t op = overprint ? OverprintState(w) : 0;
    const int32_t n = w.BeginObject();
    // 450 gives 450 / 1800 * pi = pi / 4, which is 45 degrees, counter-clockwise as PDF measures
    // it.
    const double r = angle / 1800.0 * M_PI;
    const QByteArray cs = Fixed(std::cos(r), 8), sn = Fixed(std::sin(r), 8), msn = Fixed(-std::sin(r), 8);
    w.Line("<< /Type /Pattern");
    w.Line("/PatternType 1");
    w.Line("/PaintType 1");
    w.Line("/TilingType 2");
    w.Line("/BBox [" + Pt8(w, x0) + ' ' + Pt8(w, y0) + ' ' + Pt8(w, x1) + ' ' + Pt8(w, y1) + ']');
    // The steps equal the box's width and height, so neighbouring tiles touch without gap or
    // overlap. A tile's content must therefore continue across its own edges.
    w.Line("/XStep " + Pt8(w, double(x1) - x0));
    w.Line("/YStep " + Pt8(w, double(y1) - y0));
    w.Line("/Resources <<");
    if (w.SpotColors)
        w.Line("/ColorSpace " + QByteArray::number(w.ColorSpaceDict) + " 0 R");
    if (op > 0)
        w.Line("/ExtGState << /GSOP1 " + QByteArray::number(op) + " 0 R >>");
    w.Line(">>");
    // Rotation first, then a shift by minus the extent's lower left corner. The shift puts the
    // pattern's origin on the map's origin instead of the page corner, so a hatch keeps its place
    // on the map whichever extent is exported.
    w.Line("/Matrix [" + cs + ' ' + sn + ' ' + msn + ' ' + cs + ' ' + Pt8(w, -double(w.Job.Extent.x1)) + ' ' +
           Pt8(w, -double(w.Job.Extent.y1)) + ']');
    // The stream's length is known only at its end, so it refers to the next object number. No
    // other object may be begun before EndStream.
    w.Line("/Length " + QByteArray::number(n + 1) + " 0 R");
    if (w.Job.Compress)
        w.Line("/Filter [/FlateDecode]");
    w.Line(">>");
    w.OpenStream();
    const QByteArray X1 = Pt8(w, x1), Y1 = Pt8(w, y1);
    // Traces the tile's rectangle and ends the path with n, which neither paints nor clips, so
    // this leaves no mark.
    w.ContentLine("0 0 m");
    w.ContentLine("0 " + Y1 + " l");
    w.ContentLine(X1 + ' ' + Y1 + " l");
    w.ContentLine(X1 + " 0 l");
    w.ContentLine("0 0 l");
    w.ContentLine("h");
    w.ContentLine("n");
    if (op > 0)
        w.ContentLine("/GSOP1 gs");
}

// Name and reference are appended together, so a listed name has its object reference. The name
// also makes later requests for the same pattern return early in WriteColourPatterns.
void EndTilingPattern(TPdfWriter& w, const QString& name, int32_t number) {
    VectorExport::PatternNameList.append(name);
    w.PatternRefs << QString::number(number) + QStringLiteral(" 0 R");
    w.EndStream();
}

bool Listed(const QString& name) { return VectorExport::PatternNameList.contains(name); }

// The name is the key that prevents duplicates, so it has to hold whatever changes the tile:
// symbol, colour, angle, the background map's dimming and depth, and the spot colour. Spot 3 adds
// ".3"; a negative spot means process colour and adds nothing.
QString NameOf(bool hatch, const TAreaSym& a, int32_t colourNumber, int32_t angle, int32_t spot) {
    QString n = VectorExport::PatternName(hatch, a.SymNum, colourNumber, angle, VectorExport::BackgroundMapDim,
                                          VectorExport::BackgroundMapDepth);
    if (spot >= 0)
        n += QLatin1Char('.') + QString::number(spot);
    return n;
}

// The spot colour's colour operators inside a pattern; false when the mode writes none.
bool SpotPatternColour(TPdfWriter& w, int32_t spot, int32_t perc, bool fill) {
    // perc counts in half percent: 200 is full ink and gives 1.000, 100 gives 0.500.
    const QByteArray tint = Fixed(perc / 200.0, 3);
    const int32_t mode = w.Job.RenderMode;
    if (mode == 2 || mode == 5) {
        const QByteArray name = SpotName(w, spot);
        // The stroke colour is set in either case, the fill colour only on request, because hatch
        // tiles consist of stroked lines alone.
        if (fill)
            w.ContentLine('/' + name + " cs " + tint + " scn");
        w.ContentLine('/' + name + " CS " + tint + " SCN");
        return true;
    }
    // Here the tint becomes a grey on the black channel: perc 200 gives K 255, perc 50 gives
    // 63.75, rounded to 64.
    if (mode == 4) {
        const QByteArray ops = CmykToPdfColor(TCmyk{0, 0, 0, uint8_t(Calc::RoundToInt32(perc / 200.0 * 255))});
        w.ContentLine(ops + 'k');
        w.ContentLine(ops + 'K');
    }
    return true;
}

// The selected spot colours (highest index first) colour c of doc uses, with their shares.
std::vector<std::pair<int32_t, int32_t>> SpotsOfColour(TPdfWriter& w, TRenderDocument& doc, int32_t c) {
    std::vector<std::pair<int32_t, int32_t>> spots;
    // Counting down fixes the order in which the patterns are written. The share is looked up by
    // the spot colour's name, the first field of its entry, and a share of 0 counts as not used.
    for (int32_t s = w.Document.SpotColorCount() - 1; s >= 0; --s) {
        int32_t perc = 0;
        if (w.Document.SpotColorSelectedForExport(s) &&
            SpotColorPercOf(doc.ColorString(c), GetFirstField(w.Document.SpotColorString(s)), perc) && perc > 0)
            spots.emplace_back(s, perc);
    }
    return spots;
}

void WriteHatchLines(TPdfWriter& w, const TAreaSym& a, int32_t tileH) {
    // HatchDist is in 0.01 mm, and one such unit is 256 map units, hence the shift by 8. tileH is
    // a multiple of the distance, so the division leaves no remainder.
    const int32_t lines = tileH / (int32_t(a.HatchDist) << 8);
    w.ContentLine("0 j 0 J " + Fixed(a.HatchLineWidth / 2540.0 * w.PdfScale, 8) + " w");
    // The lines run 0.1 beyond the tile on both sides. With butt caps (0 J) they would otherwise
    // end exactly on the edge, where a hairline gap could show between tiles. The pattern's BBox
    // cuts off the excess.
    const QByteArray right = Fixed(HatchTileWidth / 650240.0 * w.PdfScale + 0.1, 8);
    // Runs from 0 to lines inclusive, so a line lies on the bottom edge and another on the top
    // edge. The BBox clips each to its inner half, and the halves of two stacked tiles make one
    // full line.
    for (int32_t b = 0; b <= lines; ++b) {
        const QByteArray y = Fixed(b * a.HatchDist / 2540.0 * w.PdfScale, 8);
        w.ContentLine("-0.1 " + y + " m");
        w.ContentLine(right + ' ' + y + " l");
        w.ContentLine("S");
    }
}

// The patterns of one colour of an area symbol's hatch or structure: one
// per spot colour the colour prints in (or one in process colour); a pattern
// that would overprint is left to the stroked form. tileContent draws the
// tile after its colour is set.
template <class TileContent>
void WriteColourPatterns(TPdfWriter& w, const TPdfDocumentRef& d, const TAreaSym& a, int32_t c, int32_t number,
                         const TCmyk& cmyk, bool hatch, int32_t angle, int32_t tileW, int32_t tileH,
                         TileContent&& tileContent) {
    TRenderDocument& D = *d.Document;
    // Writes the pattern for one plate; spot -1 means process colour, where perc is not used.
    auto one = [&](int32_t spot, int32_t perc) {
        const QString name = NameOf(hatch, a, number, angle, spot);
        // A name in either list has been settled already, as a written pattern or as one left to
        // strokes, so repeated symbols and angles cost nothing.
        if (Listed(name) || VectorExport::StrokedPatternNameList.contains(name))
            return;
        const bool overprints = PatternOverprints(w, D, c, spot >= 0);
        if (overprints) {
            // Recording the name here instead of in PatternNameList marks the fill as one that has
            // no pattern object.
            VectorExport::StrokedPatternNameList.append(name);
            return;
        }
        BeginTilingPattern(w, 0, 0, tileW, tileH, angle, overprints);
        // Kept for the reference that EndTilingPattern adds, which must point at the pattern
        // object itself and not at its length object.
        const int32_t n = w.CurrentObjectNum;
        if (spot >= 0) {
            SpotPatternColour(w, spot, perc, !hatch);
        } else {
            // Process colours are dimmed with the document's own Dim before conversion. Both k and
            // K are written, since a structure may fill as well as stroke.
            const QByteArray ops = CmykToPdfColor(VectorExport::DimCmyk(cmyk, d.Dim));
            w.ContentLine(ops + 'k');
            w.ContentLine(ops + 'K');
        }
        tileContent();
        EndTilingPattern(w, name, n);
    };
    if (w.SpotColors) {
        const auto spots = SpotsOfColour(w, D, c);
        for (const auto& [s, perc] : spots)
            one(s, perc);
        // A colour that does not overprint knocks out the plates it has no ink
        // on (white dots over yellow): at tint 0 on the plate the drawing takes
        // for it, the first selected one in the combined file, the file's own
        // plate in a file per separation.
        if (GetBoolField(D.ColorString(c), QLatin1Char('o'), false))
            return;
        // -1 means no knockout is needed. In mode 5 it is needed only if the colour prints in none
        // of the selected spot colours, and the lowest selected index is taken. In mode 2 it is
        // the file's own plate, unless the colour already has ink there: with SelectedSpot 3 and
        // spots 5 and 1, plate 3 gets a pattern at tint 0.
        int32_t knockout = -1;
        if (w.Job.RenderMode == 5 && spots.empty()) {
            for (int32_t s = 0; s < w.Document.SpotColorCount() && knockout < 0; ++s)
                if (w.Document.SpotColorSelectedForExport(s))
                    knockout = s;
        } else if (w.Job.RenderMode == 2 &&
                   std::none_of(spots.begin(), spots.end(), [&](const auto& p) { return p.first == w.SelectedSpot; })) {
            knockout = w.SelectedSpot;
        }
        if (knockout >= 0)
            one(knockout, 0);
    } else {
        one(-1, 0);
    }
}

// Writes the patterns for one direction of hatch lines; a cross hatch calls this twice. A line
// width or distance of 0 or less writes nothing, which also keeps the divisions by the distance
// valid.
void WriteHatchPatterns(TPdfWriter& w, const TPdfDocumentRef& d, const TAreaSym& a, int32_t angle) {
    if (a.HatchMode < 1 || a.HatchMode > 2 || a.HatchLineWidth <= 0 || a.HatchDist <= 0)
        return;
    const int32_t dist = int32_t(a.HatchDist) << 8;
    // Rounds MinTile up to a whole number of line distances so that the hatch repeats without a
    // jump. For a HatchDist of 70, dist is 17920 and 209919 / 17920 gives 11, so the tile is 11 *
    // 17920 = 197120 high.
    const int32_t tileH = (MinTile + dist - 1) / dist * dist;
    TRenderDocument& D = *d.Document;
    for (int32_t c = D.ColorCount() - 1; c >= 0; --c) {
        int32_t number;
        TCmyk cmyk;
        D.GetColorInfo(c, number, cmyk);
        // The symbol names its colour by number while the table is read by position, so the entry
        // has to be searched for. A second entry with the same number would, in process colour,
        // build the same name and be skipped.
        if (number != a.HatchColor)
            continue;
        WriteColourPatterns(w, d, a, c, number, cmyk, true, angle, HatchTileWidth, tileH,
                            [&] { WriteHatchLines(w, a, tileH); });
    }
}

void WriteStructurePatterns(TPdfWriter& w, const TPdfDocumentRef& d, const TAreaSym& a, int32_t angle) {
    if ((a.StructMode != 1 && a.StructMode != 2) || a.StructWidth < 1 || a.StructHeight < 1 || a.DataSize == 0 ||
        !AreaStructures::StructureBlockUsable(a))
        return;
    // The tile is built once and drawn again for each colour, so the patterns of all colours share
    // one size and lie in register.
    VectorExport::TStructureTile tile;
    if (!tile.Make(a))
        return;
    const int32_t tileW = tile.TileW, tileH = tile.TileH;
    TRenderDocument& D = *d.Document;
    const TRenderSymbol* rs = D.GetSymInfo(a.SymNum);
    for (int32_t c = D.ColorCount() - 1; c >= 0; --c) {
        int32_t number;
        TCmyk cmyk;
        D.GetColorInfo(c, number, cmyk);
        // A missing symbol entry yields no patterns. The symbol's colour list also covers colours
        // used outside the structure, such as the hatch, so the structure itself is asked too.
        if (!rs || !rs->UsesColor(number) || !AreaStructures::StructureUsesColor(a, number))
            continue;
        WriteColourPatterns(w, d, a, c, number, cmyk, false, angle, tileW, tileH, [&] {
            // Each pattern stream starts with PDF's default graphics state, so a pen remembered
            // from an earlier stream must be forgotten or its settings would be missing here.
            GraphSys::ResetVectorPenCache();
            tile.Draw(a, number);
        });
    }
}

}  // namespace

// Writes the pattern objects for each area symbol and rotation that ForEachAreaPattern reports.
// The object's rotation is added to the symbol's own angle and wrapped, so equal sums share one
// pattern. Structure, first hatch and second hatch are separate patterns; if both hatch angles are
// equal, the second finds its name listed and writes nothing.
void WriteAreaPatterns(TPdfWriter& w, const TPdfDocumentRef& d) {
    VectorExport::ForEachAreaPattern(*d.Document, [&w, &d](const TAreaSym& a, int32_t ang) {
        if (a.StructMode != 0)
            WriteStructurePatterns(w, d, a, AreaPatterns::WrapPdfAngle(ang + a.StructAngle));
        if (a.HatchMode == 1 || a.HatchMode == 2) {
            WriteHatchPatterns(w, d, a, AreaPatterns::WrapPdfAngle(ang + a.HatchAngle1));
            if (a.HatchMode == 2)
                WriteHatchPatterns(w, d, a, AreaPatterns::WrapPdfAngle(ang + a.HatchAngle2));
        }
    });
}

// ---- Images ----

namespace {

// An image XObject of CMYK samples, rows from the top.
int32_t BeginCmykImage(TPdfWriter& w, int32_t kind, const LRect& extent) {
    // Reserves a run of four objects: the image n, its length n + 1, its width n + 2 and its
    // height n + 3. For n = 20 these are 21, 22 and 23. The caller must end the stream and then
    // write width and height in this order, with no other object between.
    const int32_t n = w.BeginObject();
    TPdfImageList im;
    auto& list = kind == 1 ? w.LayoutImageList : w.BackgroundImageList;
    // The list's size before the append is the number in the name, so names stay unique as long as
    // entries are not removed.
    im.Name = (kind == 1 ? QStringLiteral("LayoutIm") : QStringLiteral("BackgroundIm")) + QString::number(list.size());
    im.Address = QString::number(n);
    im.Extent = extent;
    list.push_back(im);
    w.Line("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(n + 2) + " 0 R /Height " +
           QByteArray::number(n + 3) + " 0 R /BitsPerComponent 8 /ColorSpace /DeviceCMYK");
    if (w.Job.Compress)
        w.Line("/Filter [/FlateDecode]");
    w.Line("/Length " + QByteArray::number(n + 1) + " 0 R");
    w.Line(" >>");
    w.OpenStream();
    return n;
}

// Renders the extent in bitmap tiles and hands each band's rows over, top first.
bool RenderExtent(TPdfWriter& w, const LRect& extent, double dpi, int32_t& W, int32_t& H,
                  const std::function<void(const uint8_t* pixels, int32_t width)>& row,
                  const ExpRaster::TDrawTile& draw = nullptr,
                  ExpRaster::TTilePixels pixels = ExpRaster::TTilePixels::Rgb) {
    const ExpRaster::TRunEnd end = VectorExport::RenderRasterRows(extent, dpi, W, H, row, draw, pixels);
    // A user's abort is passed on through UserAbort, and AbortShown is set with it. Other failures
    // only make the result false.
    if (end == ExpRaster::TRunEnd::Aborted) {
        UserAbort = true;
        w.AbortShown = true;
    }
    return end == ExpRaster::TRunEnd::Done;
}

double RasterResolution(const TPdfWriter& w) {
    // The extent is measured at map scale, so the resolution grows with the enlargement: 300 dpi
    // for a 1:10000 map put out at 1:5000 becomes 600. Without a usable setting, 300 is taken.
    const double dpi = w.Job.RasterDpi > 0 ? w.Job.RasterDpi * w.Job.MapScale / w.Job.OutputScale : 0;
    return dpi > 0 ? dpi : 300;
}

}  // namespace

namespace {

// The CMYK image of kind 0 (the extent's background) or 1 (one layout image).
void WriteRasterImage(TPdfWriter& w, const LRect& extent, int32_t kind, const ExpRaster::TDrawTile& draw) {
    const double dpi = RasterResolution(w);
    BeginCmykImage(w, kind, extent);
    QByteArray samples;
    int32_t W = 0, H = 0;
    // Counts the rows really delivered, so that the padding below knows how many are missing.
    int32_t rows = 0;
    // The map's colours in their own inks; a separation's drawing is converted from its RGB.
    const bool inks = ColorOutputMode == comNormal;
    RenderExtent(
        w, extent, dpi, W, H,
        [&](const uint8_t* pixels, int32_t width) {
            if (inks) {
                // In this mode the renderer was asked for CMYK, four bytes a pixel, so the row
                // goes into the stream unchanged.
                w.Content(reinterpret_cast<const char*>(pixels), size_t(width) * 4);
                ++rows;
                return;
            }
            samples.resize(qsizetype(width) * 4);
            // -1 cannot equal a 24-bit colour, so the first pixel is always converted. After that,
            // runs of one colour reuse the last result, which saves much work on flat map areas.
            int32_t last = -1;
            uint32_t cmyk = 0;
            for (int32_t x = 0; x < width; ++x) {
                // The bytes come as blue, green, red; red ends up in the lowest byte. The bytes
                // 0x10, 0x20, 0x30 give 0x102030.
                const int32_t rgb = pixels[3 * x + 2] | (pixels[3 * x + 1] << 8) | (pixels[3 * x] << 16);
                if (rgb != last) {
                    cmyk = uint32_t(Calc::RgbToCmyk(rgb, false));
                    last = rgb;
                }
                // The packed value holds cyan in its lowest byte and black in its highest;
                // DeviceCMYK wants the samples in the order C, M, Y, K.
                samples[4 * x] = char(cmyk & 0xFF);
                samples[4 * x + 1] = char((cmyk >> 8) & 0xFF);
                samples[4 * x + 2] = char((cmyk >> 16) & 0xFF);
                samples[4 * x + 3] = char((cmyk >> 24) & 0xFF);
            }
            w.Content(samples.constData(), size_t(samples.size()));
            ++rows;
        },
        draw, inks ? ExpRaster::TTilePixels::Cmyk : ExpRaster::TTilePixels::Rgb);
    // A run that stopped early is padded to its size; the export is discarded.
    const QByteArray blank(qsizetype(W) * 4, '\0');
    for (; rows < H; ++rows)
        w.Content(blank.constData(), size_t(blank.size()));
    // The order matters: the length, the width and the height take the numbers n + 1 to n + 3 that
    // BeginCmykImage has already referred to.
    w.EndStream();
    w.NumberObject(uint64_t(W));
    w.NumberObject(uint64_t(H));
}

}  // namespace

void WriteBackgroundImage(TPdfWriter& w) { WriteRasterImage(w, w.Job.Extent, 0, nullptr); }

// Writes the image object and returns its index in LayoutImageList, to be handed to
// WriteLayoutImageLayer. The two are separate because an image object cannot stand inside the
// page's content stream, where it is only placed.
int32_t WriteLayoutImage(TPdfWriter& w, TRenderDocument& document, int32_t position, const LRect& extent) {
    TRenderDocument* d = &document;
    WriteRasterImage(w, extent, 1, [d, position](const QRect& tile, bool doubleSize) {
        // Called during the drawing so that the user can stop a long one.
        const std::function<void()> poll = [] { LongWork::TestAbort(); };
        Redraw::DrawMap(tile, doubleSize, false, 1, poll, d, true, position);
    });
    return int32_t(w.LayoutImageList.size()) - 1;
}

void WriteLayoutImageLayer(TPdfWriter& w, int32_t index) {
    if (index < 0 || index >= int32_t(w.LayoutImageList.size()))
        return;
    const TPdfImageList& im = w.LayoutImageList[size_t(index)];
    const LRect& e = w.Job.Extent;
    w.ContentLine("/Layer <</Title ( Raster)/Visible true /Editable true /Print true /Preview true /Dimmed false "
                  "/flatLayer false /Transparency false >>BDC");
    w.ContentLine("q");
    // An image fills the unit square, so the matrix scales it to its own size and moves it to its
    // distance from the export extent's lower left corner. The differences are taken as double to
    // avoid 32-bit overflow.
    w.ContentLine(w.Pt(double(im.Extent.x2) - im.Extent.x1) + " 0 0 " + w.Pt(double(im.Extent.y2) - im.Extent.y1) +
                  ' ' + w.Pt(double(im.Extent.x1) - e.x1) + ' ' + w.Pt(double(im.Extent.y1) - e.y1) + " cm");
    w.ContentLine("/GSNormal100 gs");
    w.ContentLine('/' + im.Name.toLatin1() + " Do");
    // Q undoes the matrix and graphics state set since q, and EMC closes the layer's BDC. Both
    // pairs must stay balanced, or later content is shifted or lands in this layer.
    w.ContentLine("Q");
    w.ContentLine("EMC");
}

// ---- Spot-colour raster masks ----

namespace {

// Tells map files among the background maps from raster images; the suffix is compared without
// regard to case.
bool IsMapFileName(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("kmd") || suffix == QLatin1String("ekmd");
}

}  // namespace

bool SpotColorHasRasterBackground(TRenderDocument& D, int32_t spot) {
    if (D.BackgroundMapsHidden() || spot < 0 || spot >= D.SpotColorCount())
        return false;
    const QString name = GetFirstField(D.SpotColorString(spot));
    // An entry counts when it is visible (also if it has no 's' field), is not a map file, and its
    // 'p' field equals the spot colour's name exactly. One such entry is enough.
    for (const QString& bm : D.BackgroundMapList())
        if (GetBoolField(bm, QLatin1Char('s'), true) && !IsMapFileName(GetFirstField(bm)) &&
            GetStrField(bm, QLatin1Char('p')) == name)
            return true;
    return false;
}

void WriteSpotColorRasters(TPdfWriter& w) {
    const int32_t mode = w.Job.RenderMode;
    if ((mode != 2 && mode != 5) || !w.SpotColors)
        return;
    TRenderDocument& D = w.Document;
    TExport* x = w.Job.Export;
    // The drawing reads the selection from shared state, which the loop narrows to one spot colour
    // at a time. It is saved here and put back after the loop, also when an abort ends it early.
    const int32_t savedSpot = w.SelectedSpot;
    const std::vector<bool> savedSelection = x ? x->SelectedSpotColors : std::vector<bool>();
    for (int32_t s = D.SpotColorCount() - 1; s >= 0 && !UserAbort; --s) {
        if (!D.SpotColorSelectedForExport(s) || !SpotColorHasRasterBackground(D, s))
            continue;
        const QString spot = D.SpotColorString(s);
        w.SelectedSpot = s;
        // Only this spot colour's raster is drawn into the mask.
        if (x) {
            x->SelectedSpotColorIndex = s;
            for (size_t k = 0; k < x->SelectedSpotColors.size(); ++k)
                x->SelectedSpotColors[k] = int32_t(k) == s;
        }
        const double dpi = RasterResolution(w);
        const double frequency = HalftoneScreen::ScreenFrequencyLpi(GetIntField(spot, QLatin1Char('f'), 0));
        // The first argument is the size of a screen cell in pixels: 600 dpi at 150 lines per inch
        // gives 4. An entry without an angle is screened at 45 degrees. The screen must be set
        // before the mask is written, which applies it row by row.
        HalftoneScreen::SetHalftoneScreen(dpi / frequency, GetFloatField(spot, QLatin1Char('a'), 45));
        // In mode 2 the name stays empty, so WriteRasterImageLayers selects no spot colour for the
        // mask. In mode 5 the name tells it which ink to use.
        WriteSpotColorRasterMask(w, mode == 2 ? QString() : GetFirstField(spot), dpi);
    }
    if (x) {
        x->SelectedSpotColors = savedSelection;
        x->SelectedSpotColorIndex = savedSpot;
    }
    // WriteColourPatterns takes its knockout plate from SelectedSpot in mode 2, so the loop's last
    // value must not remain.
    w.SelectedSpot = savedSpot;
}

// Writes one spot colour's raster as a 1-bit stencil without colour of its own; the ink is chosen
// where it is placed. The object numbers run as in BeginCmykImage: length, width, height after the
// image.
void WriteSpotColorRasterMask(TPdfWriter& w, const QString& spotName, double dpi) {
    const int32_t n = w.BeginObject();
    TPdfImageList im;
    im.Name = QStringLiteral("BackgroundIm") + QString::number(w.BackgroundImageList.size());
    im.Address = QString::number(n);
    im.Extent = w.Job.Extent;
    im.SpotColor = spotName;
    w.BackgroundImageList.push_back(im);
    w.Line("<< /Type /XObject /Subtype /Image /Name /X /Width " + QByteArray::number(n + 2) + " 0 R /Height " +
           QByteArray::number(n + 3) + " 0 R /BitsPerComponent 1  /ImageMask true ");
    if (w.Job.Compress)
        w.Line("/Filter [/FlateDecode]");
    w.Line("/Length " + QByteArray::number(n + 1) + " 0 R");
    w.Line(" >>");
    w.OpenStream();
    int32_t W = 0, H = 0, rows = 0;
    QByteArray bits;
    std::vector<uint8_t> screened;
    RenderExtent(
        w, w.Job.Extent, dpi, W, H,
        [&](const uint8_t* bgr, int32_t width) {
            // The row is screened in place, so it is copied from the renderer's read-only pixels
            // first.
            screened.assign(bgr, bgr + size_t(width) * 3);
            // rows is passed as the row's position, so the screen's dots continue from row to row.
            // It must be raised only after this call.
            HalftoneScreen::ApplyHalftoneScreen(screened.data(), width, 1, rows);
            // In an image mask a 1 bit leaves the page untouched and a 0 bit paints, so the row
            // starts as all 1. Rows are padded to whole bytes: 10 pixels take 2 bytes.
            bits.fill(char(0xFF), (width + 7) / 8);
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = screened.data() + 3 * x;
                // A pixel stays paper only if all three channels are in the light half; one dark
                // channel is enough to print it.
                const bool paper = p[0] >= 128 && p[1] >= 128 && p[2] >= 128;
                if (!paper)
                    bits[x / 8] = char(uint8_t(bits[x / 8]) & ~(0x80 >> (x % 8)));
            }
            w.Content(bits.constData(), size_t(bits.size()));
            ++rows;
        },
        nullptr);
    // Missing rows are filled with 1 bits, which paint nothing.
    const QByteArray blank(qsizetype((W + 7) / 8), char(0xFF));
    for (; rows < H; ++rows)
        w.Content(blank.constData(), size_t(blank.size()));
    w.EndStream();
    w.NumberObject(uint64_t(W));
    w.NumberObject(uint64_t(H));
}


// Places the images of BackgroundImageList in the page content, in the order they were written, so
// the list must be complete before this runs.
void WriteRasterImageLayers(TPdfWriter& w) {
    for (const TPdfImageList& im : w.BackgroundImageList) {
        w.ContentLine("/Layer <</Title (" + PdfLiteral(im.SpotColor) +
                      " Raster)/Visible true /Editable true /Print true /Preview true /Dimmed false /flatLayer false "
                      "/Transparency false >>BDC");
        w.ContentLine("q");
        // Background images and masks are rendered for the whole export extent, so each is
        // stretched over the full page without an offset.
        w.ContentLine(Fixed(w.WidthPt, 8) + " 0 0 " + Fixed(w.HeightPt, 8) + " 0 0 cm");
        w.ContentLine("/GSNormal100 gs");
        // A mask with a name is painted in that spot colour at full tint, its halftone dots
        // already giving the shades. An empty name sets no colour: CMYK images bring their own,
        // and a nameless mask takes the current fill colour.
        if (!im.SpotColor.isEmpty()) {
            const QByteArray name = PdfName(im.SpotColor);
            w.ContentLine('/' + name + " cs 1.000 scn");
            w.ContentLine('/' + name + " CS 1.000 SCN");
        }
        w.ContentLine('/' + im.Name.toLatin1() + " Do");
        w.ContentLine("Q");
        w.ContentLine("EMC");
    }
}

// ---- Georeference ----

void WritePageGeoreferencingEpsg(TPdfWriter& w) {
    // A map without real-world coordinates, or in one of these two grid zones, gets no viewport.
    const TScaleAndCooSystem* cs = w.Job.CooSystem;
    if (!cs || !cs->IsRealWorldCord || cs->GridZone == 1000 || cs->GridZone == 60000)
        return;
    try {
        int32_t epsg = 0;
        CooSys::GetGridEpsgCode(cs->GridZone, epsg);
        const LRect& e = w.Job.Extent;
        // Upper left, lower left, lower right, upper right. This order must match the unit-square
        // points in /LPTS below, as PDF pairs the two lists by position.
        const TPoint corners[4] = {{e.x1, e.y2}, {e.x1, e.y1}, {e.x2, e.y1}, {e.x2, e.y2}};
        QByteArray gpts;
        TCooTransformation t;
        for (const TPoint& p : corners) {
            double east = 0, north = 0, lat = 0, lon = 0, h = 0;
            // Two steps: map units to grid east and north, then the inverse projection to latitude
            // and longitude. /GPTS expects the latitude first.
            cs->Zelk2RealWorld(p, east, north);
            t.CalculateCooInverse(east, north, 0, lat, lon, h, cs->GridZone);
            gpts += Fixed(lat, 10) + ' ' + Fixed(lon, 10) + ' ';
        }
        QByteArray gcs;
        // The EPSG codes for WGS 84 / UTM: 326xx for the northern zones 1 to 60, 327xx for the
        // southern ones.
        const bool utm = (epsg >= 32601 && epsg <= 32660) || (epsg >= 32701 && epsg <= 32760);
        if (epsg == 2056) {
            gcs = "/GCS << /EPSG 2056/Type /PROJCS "
                  "/WKT (PROJCS[\"CH1903+ / LV95\",GEOGCS[\"CH1903+\", DATUM[\"CH1903+\", "
                  "SPHEROID[\"Bessel 1841\",6377397.155,299.1528128]], TOWGS84[674.374,15.056,405.346,0,0,0,0], "
                  "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]], "
                  "PROJECTION[\"Hotine_Oblique_Mercator_Azimuth_Center\"], "
                  "PARAMETER[\"latitude_of_center\",46.95240555555556],PARAMETER[\"longitude_of_center\",7.439583333333333], "
                  "PARAMETER[\"azimuth\",90],"
                  "PARAMETER[\"scale_factor\",1.0], "
                  "PARAMETER[\"false_easting\",2600000],PARAMETER[\"false_northing\",1200000],UNIT[\"meter\",1.0], "
                  "AUTHORITY[\"EPSG\",\"2056\"],AXIS[\"Y\",EAST],AXIS[\"X\",NORTH]]) >>";
        } else if (utm) {
            // The last two digits are the zone: 32632 gives zone 32, whose central meridian is 32
            // * 6 - 183 = 9 degrees east.
            const int32_t zone = epsg % 100;
            const char hemisphere = epsg < 32700 ? 'N' : 'S';
            const QByteArray code = QByteArray::number(epsg);
            gcs = "/GCS << /EPSG " + code + "/Type /PROJCS " + "/WKT (PROJCS[\"WGS 84 / UTM zone " +
                  QByteArray::number(zone) + hemisphere +
                  "\", GEOGCS[\"WGS 84\", DATUM[\"WGS_1984\", "
                  "SPHEROID[\"WGS 84\",6378137,298.257223563]], "
                  "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]], PROJECTION[\"Transverse_Mercator\"], "
                  "PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\"," +
                  QByteArray::number(zone * 6 - 183) +
                  "], "
                  "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],PARAMETER[\"false_northing\",0], "
                  "UNIT[\"meter\",1.0], AXIS[\"Easting\",EAST], AXIS[\"Northing\",NORTH], "
                  "AUTHORITY[\"EPSG\",\"" +
                  code + "\"]] ) >>";
        } else if (epsg == 2193) {
            gcs = "/GCS << /EPSG 2193/Type /PROJCS "
                  "/WKT (PROJCS[\"NZGD2000 / New Zealand Transverse Mercator 2000\",GEOGCS[\"NZGD2000\","
                  "DATUM[\"New_Zealand_Geodetic_Datum_2000\",SPHEROID[\"GRS 1980\",6378137,298.257222101,AUTHORITY[\"EPSG\",\"7019\"]],"
                  "TOWGS84[0,0,0,0,0,0,0],AUTHORITY[\"EPSG\",\"6167\"]],PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],"
                  "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],AUTHORITY[\"EPSG\",\"4167\"]],"
                  "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",173],"
                  "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",1600000],PARAMETER[\"false_northing\",10000000],"
                  "UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\"]],AUTHORITY[\"EPSG\",\"2193\"]] ) >>";
        } else {
            // Other grids are described as plain geographic WGS 84, which suits corners given in
            // latitude and longitude.
            gcs = "/GCS << /EPSG 4326 /Type /GEOGCS /WKT (GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID["
                  "\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]) >> ";
        }
        // The coordinate conversions are finished before the first line goes out, so an exception
        // from them leaves no half-written viewport in the page.
        w.Line("/VP [ ");
        w.Line("<< /BBox [ 0.0 0.0 " + Fixed(w.WidthPt, 8) + ' ' + Fixed(w.HeightPt, 8) + " ] /Measure");
        // Bounds and /LPTS are fractions of the /BBox; the unit square means that the whole page
        // is georeferenced.
        w.Line("<< /Bounds [ 0 1 0 0 1 0 1 1 ] ");
        w.Line(gcs);
        w.Line("/GPTS [ " + gpts + "] ");
        w.Line("/LPTS [ 0 1 0 0 1 0 1 1 ] /Subtype /GEO /Type /Measure >>");
        w.Line(" /Type /Viewport>> ] ");
    } catch (const std::exception& e) {
        // A failed conversion is reported and not passed on, so the caller carries on with a page
        // that has no georeference.
        InternalErrorMessage(QStringLiteral("WritePageGeoreferencingEpsg"), QString::fromUtf8(e.what()));
    }
}

}
