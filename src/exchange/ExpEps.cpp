// ExpEps.cpp — the EPS writer: header, prolog, the raster runs, the colour
// loop of every map document and the layout objects.
#include "exchange/ExpEps.h"
#include "exchange/HalftoneScreen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <QFileInfo>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpRaster.h"
#include "exchange/Export.h"
#include "exchange/VectorExport.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"
#include "render/BackgroundMapDrawing.h"
#include "render/GraphSys.h"
#include "render/GraphSysVector.h"
#include "render/Grid.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/RenderWorkers.h"

namespace ExpEps {

namespace {

// Extents are in 1/256 of a hundredth of a millimetre, and an inch has 2540 hundredths of a
// millimetre, so 2540 * 256 = 650240.
constexpr double MapUnitsPerInch = 650240;
constexpr int32_t ProgressStep = 1000;

using GraphSys::CurColor;

// ndf defines a name only where the interpreter lacks it, so setcmykcolor falls back to RGB on old
// devices, each component being 1 - black - ink, not below 0. The filling and clipping procedures
// retry with a coarser flatness until the interpreter accepts the path. The names and operand
// orders here are what the lines written below rely on; r and rg take x, y and run length first,
// then the colour.
const char* const Prolog[] = {
    "/ndf{1 index where{pop pop pop}",
    "  {dup xcheck{bind}if def}ifelse}bind def",
    "/ccmyk{dup 5 -1 roll sub dup 0 lt{pop 0}if exch}ndf",
    "/setcmykcolor{1 exch sub ccmyk ccmyk ccmyk pop setrgbcolor}ndf",
    "/setoverprint{pop}ndf",
    "/m /moveto load def",
    "/rm /rmoveto load def",
    "/l /rlineto load def",
    "/c /rcurveto load def",
    "/w /setlinewidth load def",
    "/j /setlinejoin load def",
    "/J /setlinecap load def",
    "/S /stroke load def",
    "/s {closepath stroke} bind def",
    "/n /newpath load def",
    "/cp /closepath load def",
    "/f {gsave{{eofill}stopped{currentflat 1 add setflat}",
    "  {exit}ifelse}loop grestore n} bind def",
    "/gray {255 exch sub 255 div setgray} bind def",
    "/cmyk {4 1 roll 255 div 4 1 roll 255 div",
    "       4 1 roll 255 div 4 1 roll 255 div",
    "       setcmykcolor} bind def",
    "/rg {gray 3 1 roll m 0 1 l 0 l 0 -1 l fill} bind def",
    "/r {cmyk 3 1 roll m 0 1 l 0 l 0 -1 l fill} bind def",
    "/O {0 ne setoverprint} bind def",
    "/cl {gsave{{eoclip}stopped{currentflat 1 add setflat}",
    "  {exit}ifelse}loop n} bind def",
    "/re {grestore n} bind def",
    "/d {n 0 360 arc f} bind def",
    "/ci {n 0 360 arc s} bind def",
    "/dts {{2 index 2 index d} for pop pop} bind def",
    "/rt {gsave translate 10 div rotate} bind def",
};

void Ln(const QString& s) { GraphSys::GraphWriteLn(s); }
void Ln(const char* s) { GraphSys::GraphWriteLn(QLatin1String(s)); }
QString N(int64_t v) { return QString::number(v); }
QString N(int32_t v) { return QString::number(v); }

struct TEpsRun {
    const TEpsJob& Job;
    TRenderDocument& Document;
    // Above 1 the output is enlarged: a 1:25000 map written at 1:10000 gives 2.5.
    double Ratio = 1;          // map scale / output scale
    // The extent's size in hundredths of a millimetre on the map, the unit of the page after
    // MakeEps has written its scale line.
    int32_t WBody = 0, HBody = 0;
    int64_t Drawn = 0, Total = 0;
    // Set when the raster part was aborted, so that MakeEps does not put up its own abort message
    // as well.
    bool AbortShown = false;
    // The selected spot colour's name in mode 2, empty none.
    QString SpotName;
};

bool SpotColorsExported(const TEpsJob& job) { return job.Export && job.Export->SpotColorsExport; }

// Modes 0 and 3 write the overprint flag and four inks. The other modes write the black component
// alone, so the caller must already have turned the colour into a black value.
void WriteColour(const TEpsRun& r, const TCmyk& k, bool overprint) {
    switch (r.Job.RenderMode) {
    case 0:
    case 3:
        Ln(overprint ? "1 O" : "0 O");
        Ln(N(int32_t(k.cyan)) + u' ' + N(int32_t(k.magenta)) + u' ' + N(int32_t(k.yellow)) + u' ' +
           N(int32_t(k.black)) + QLatin1String(" cmyk"));
        break;
    // The gray procedure inverts the value: black 255 gives 0 setgray, which is full black, and 0
    // gives white.
    default: Ln(N(int32_t(k.black)) + QLatin1String(" gray")); break;
    }
}

// The objects a part of the export draws: a run of one colour's objects no
// longer than PartObjects (colourNum -3: image objects, each in its own colour).
constexpr size_t PartObjects = 128;
// First and Last are a half-open range into the object lists of EpsRedraw, not a copy, so those
// lists must stay unchanged until the last part is written.
struct TEpsPart {
    const VectorExport::TEntry* First = nullptr;
    const VectorExport::TEntry* Last = nullptr;
    int32_t ColourNum = 0;
    TCmyk Colour{};
    bool Overprint = false;
    // Tells the writing step in EpsRedraw to forget what it noted about this colour before the
    // next one begins.
    bool EndsColour = false;   // the last part of its colour
    // Drawn on the export's own thread (image objects, structures that
    // define their procedures once for the file).
    bool Serial = false;
    // What drawing it found (its colour goes before the first object drawn).
    VectorExport::TRunDrawn Found;
    // Kept while the part is drawn and shown when the part's turn to be written comes, so messages
    // follow the file's order.
    QString Error;
};

// Image objects are drawn each in its own colour.
void DrawPart(const TEpsRun& r, TRenderDocument& D, TEpsPart& part, VectorExport::TPart& out, int32_t dim,
              bool shifted) {
    const bool image = part.ColourNum == symImageObject;
    GraphSys::ActColor = part.ColourNum;
    // A table colour holds for the whole part, so it is set once here and the pen cache is reset
    // to match. It is not written to the file here: only the writing step in EpsRedraw knows
    // whether an earlier part of the same colour has written it.
    if (!image) {
        CurColor = part.Colour;
        GraphSys::ResetVectorPenCache();
    }
    VectorExport::DrawRun(
        D, part.First, part.Last, shifted, image,
        QStringLiteral("ExpEps.EpsRedraw.DrawObjects: KmdBackgroundMapAdjust error"), part.Found, part.Error, out,
        [&r, &part, dim](const VectorExport::TEntry&) {
            TCmyk colour = GraphSys::IntAsCmyk(CurObject.Col);
            // Mode 4 draws image objects in solid black whatever their own colour; the dimming
            // below still applies to that black.
            if (r.Job.RenderMode == 4)
                colour = TCmyk{0, 0, 0, 255};
            colour = VectorExport::DimCmyk(colour, dim);
            CurColor = colour;
            GraphSys::ResetVectorPenCache();
            WriteColour(r, colour, part.Overprint);
        },
        [] {});
}

// Symbols whose areas may carry a structure: its procedure is defined in the
// file the first time it is drawn.
bool DefinesProcedures(const TRenderSymbol* s) {
    if (!s || s->Otp != 3)
        return false;
    const auto* a = static_cast<const TAreaSym*>(s->Record);
    // An absent, too small or differently typed record counts as one that defines procedures,
    // because its StructMode cannot be relied on. Such objects are then drawn serially, which
    // costs speed but keeps the definitions in order.
    return !a || a->Size < 832 || a->Otp != 3 || a->StructMode != 0;
}

// Cuts a colour's objects into parts; runs of objects that define
// procedures are drawn on the export's own thread.
void AddParts(TRenderDocument& D, const VectorExport::TEntries& list, TEpsPart p, std::vector<TEpsPart>& parts) {
    // Without this return the last line would mark the previous colour's part, or touch an empty
    // vector.
    if (list.empty())
        return;
    const VectorExport::TEntry* const end = list.data() + list.size();
    for (const VectorExport::TEntry* a = list.data(); a != end;) {
        const bool serial = p.ColourNum == symImageObject || DefinesProcedures(D.GetSymInfo(a->Sym));
        const VectorExport::TEntry* b = a + 1;
        // A part ends at 128 objects or where the serial property changes, and the order of the
        // objects is kept. 300 plain objects become parts of 128, 128 and 44; five plain, two
        // structured and five plain ones become three parts, the middle one serial.
        while (b != end && size_t(b - a) < PartObjects &&
               (p.ColourNum == symImageObject || DefinesProcedures(D.GetSymInfo(b->Sym)) == serial))
            ++b;
        p.First = a;
        p.Last = b;
        p.Serial = serial;
        parts.push_back(p);
        a = b;
    }
    parts.back().EndsColour = true;
}

void LayoutObjects(TRenderDocument& D, int32_t dim) {
    const bool shifted = D.IsNewKmdMapOffset();
    if (shifted)
        D.SetKmdBackgroundMapOffsetShift();
    GraphSys::ActColor = symLayoutObject;
    for (const auto& [position, l] : VectorExport::LayoutEntries(D)) {
        if (UserAbort)
            break;
        // Layout images are part of the raster.
        if (l == 0)
            continue;
        try {
            if (!D.GetObject(l, CurObject) || CurObject.Sym != symLayoutObject)
                continue;
            // A failed adjustment ends the loop for this document, whereas an exception below
            // costs just the one object.
            if (shifted && !D.KmdBackgroundMapAdjust(CurObject)) {
                InternalErrorMessage(QStringLiteral("ExpEps.EpsRedraw.DrawObjects: KmdBackgroundMapAdjust error"));
                break;
            }
            const TRenderSymbol* s = D.GetSymInfo(symLayoutObject);
            if (!s || !s->IsStatusVisible())
                continue;
            CurSymbol = s;
            Redraw::CurrentObjectIndex = l;
            const TCmyk colour = VectorExport::DimCmyk(GraphSys::IntAsCmyk(CurObject.Col), dim);
            CurColor = colour;
            GraphSys::ResetVectorPenCache();
            // Written directly and not through WriteColour: the call in EpsRedraw is limited to
            // modes 0 and 3, so four inks are right, and layout objects do not overprint.
            Ln("0 O");
            Ln(N(int32_t(colour.cyan)) + u' ' + N(int32_t(colour.magenta)) + u' ' + N(int32_t(colour.yellow)) + u' ' +
               N(int32_t(colour.black)) + QLatin1String(" cmyk"));
            Redraw::DrawObject(D, 0);
        } catch (const std::exception&) {
            // a layout object that cannot be drawn is left out
        }
    }
}

// The colour loop of one document: image objects, then the colour table
// from its last entry, so that its first colour ends on top.
void EpsRedraw(TEpsRun& r, TRenderDocument& D, int32_t dim) {
    if (D.HideMap())
        return;
    VectorExport::TDocumentObjects objects;
    const bool shifted = VectorExport::BeginDocumentObjects(D, objects, r.Total, ProgressStep);
    // The parts in the file's order: the image objects, then the colour
    // table from its last entry, so that its first colour ends on top.
    std::vector<TEpsPart> parts;
    TEpsPart images;
    images.ColourNum = symImageObject;
    images.Colour = TCmyk{0, 0, 0, 255};
    AddParts(D, objects.Images, images, parts);
    const int32_t mode = r.Job.RenderMode;
    for (int32_t c = D.ColorCount() - 1; c >= 0; --c) {
        const VectorExport::TTableColour t = VectorExport::TableColour(r.SpotName, D, c);
        const TCmyk colour = VectorExport::DimCmyk(VectorExport::RenderModeColour(mode, t.Cmyk, t.InSpot, t.Perc), dim);
        // With a spot colour selected, table colours that have no share in it are left out of the
        // file entirely.
        if (mode == 2 && !t.InSpot)
            continue;
        TEpsPart p;
        p.ColourNum = t.Number;
        p.Colour = colour;
        p.Overprint = GetBoolField(D.ColorString(c), QLatin1Char('o'), false);
        // The lists are indexed by position in the colour table, while ColourNum carries the
        // colour's number; the two need not be equal.
        AddParts(D, objects.ByColour[size_t(c)], p, parts);
    }
    // BeginConcurrentReads is called only if the document's parts can be shared at all. When
    // either answer is no, shared is false and goes to both the guard and the drawing call below.
    const bool shared = VectorExport::PartsShareable(D) && D.BeginConcurrentReads();
    bool any = false, broken = false;
    {
        const VectorExport::TConcurrentReads reads(D, shared);
        // The three callbacks say which parts are serial, draw a part into its own buffer, and
        // write a finished buffer. The last one carries any and broken from part to part, so it
        // depends on getting the parts in list order.
        VectorExport::DrawPartsInOrder(
            int32_t(parts.size()), shared, [&parts](int32_t k) { return parts[size_t(k)].Serial; },
            [&](int32_t k, VectorExport::TPart& out) { DrawPart(r, D, parts[size_t(k)], out, dim, shifted); },
            [&](int32_t k, VectorExport::TPart& out) {
                const TEpsPart& p = parts[size_t(k)];
                // The colour loop ends at Escape.
                if (!broken && !UserAbort) {
                    // The colour line goes out once per colour, before the first part that drew
                    // something. If the first of three parts opened nothing, the line precedes the
                    // second; a colour with nothing drawn gets none. Image objects have written
                    // their own colours in DrawPart.
                    if (!any && p.Found.Opened && p.ColourNum != symImageObject) {
                        CurColor = p.Colour;
                        WriteColour(r, p.Colour, p.Overprint);
                    }
                    any = any || p.Found.Opened;
                    GraphSys::GraphWriteBytes(out.Lines.data(), out.Lines.size());
                    // Counted here and not in DrawPart, because r.Drawn is shared by all parts.
                    for (int32_t i = 0; i < p.Found.Drawn; ++i)
                        VectorExport::CountDrawn(r.Drawn, ProgressStep);
                    if (!p.Error.isEmpty())
                        InternalErrorMessage(p.Error);
                    // A broken part stops the remaining parts of its colour; the next colour is
                    // drawn again.
                    broken = p.Found.Broken;
                }
                // Stands outside the condition above, so that the state is also reset when the
                // colour's last part was skipped.
                if (p.EndsColour)
                    any = broken = false;
            });
    }
    // Layout objects come last and so lie on top of this document's colours. They are left out of
    // spot colour exports and of the modes that write gray.
    if (!SpotColorsExported(r.Job) && (mode == 0 || mode == 3) && !UserAbort)
        LayoutObjects(D, dim);
    LongWork::CloseProgress();
}

// Something of the exported document is rasterised: a raster reason, or its
// own objects when they are not written as vectors.
bool RasterPartExists(const TEpsRun& r) {
    // When the map's own objects are not drawn as vectors they have to be in the raster, so no
    // further reason is needed.
    if (!Redraw::TopObjectsAsVectors)
        return true;
    return VectorExport::RasterModeExists(r.Document, GraphSys::odPostScript, SpotColorsExported(r.Job)).Any();
}

double RasterDpi(const TEpsRun& r) {
    const double dpi = r.Job.RasterDpi > 0 ? r.Job.RasterDpi : 150;
    // The raster is laid out at map scale and enlarged with the page, so the resolution grows by
    // the same ratio: 150 dpi at ratio 2.5 is computed as 375 and comes out as 150 on paper.
    // Rounding keeps the whole number written to the file equal to the one used for rendering.
    return std::round(dpi * r.Ratio);
}

// The raster part as runs of equal colour, one line each; white is left out.
void EpsBackground(TEpsRun& r) {
    const int32_t mode = r.Job.RenderMode;
    if (!RasterPartExists(r) || (mode != 0 && mode != 2))
        return;
    const double D = RasterDpi(r);
    // A very small ratio can round the resolution to 0, which the scale line below would divide
    // by.
    if (D <= 0)
        return;
    Ln(QLatin1String("gsave 0 ") + N(r.HBody) + QLatin1String(" translate"));
    // One unit becomes one pixel and y runs downwards from the top edge, so column and row numbers
    // can be written as they are.
    Ln(QLatin1String("2540 ") + N(int64_t(D)) + QLatin1String(" div dup neg scale"));
    if (mode == 0)
        Ln("1 O");
    int32_t W = 0, H = 0, y = 0;
    const ExpRaster::TRunEnd end = VectorExport::RenderRasterRows(
        r.Job.Extent, D, W, H, [&y, mode](const uint8_t* bgr, int32_t width) {
            const QString row = QLatin1Char(' ') + N(y) + QLatin1Char(' ');
            for (int32_t x = 0; x < width;) {
                const uint8_t* p = bgr + 3 * size_t(x);
                int32_t n = 1;
                // Extends the run while all three bytes match and stops at the row's end, so a run
                // never spans two rows.
                while (x + n < width && std::equal(p, p + 3, bgr + 3 * size_t(x + n)))
                    ++n;
                if (p[0] != 255 || p[1] != 255 || p[2] != 255) {
                    // The pixel bytes are blue, green, red; the packed value has red in the low
                    // byte, so a pure red pixel gives 0x0000FF.
                    const int32_t rgb = p[2] | (p[1] << 8) | (p[0] << 16);
                    // The result has cyan in the low byte, then magenta, yellow, and black in the
                    // high byte. A run of 7 pixels at column 12 of row 40 is written as "12 40 7",
                    // the four inks and "r", or in mode 2 as "12 40 7", the black value and "rg".
                    const auto cmyk = uint32_t(Calc::RgbToCmyk(rgb, false));
                    const QString k = N(int32_t((cmyk >> 24) & 0xFF));
                    if (mode == 0)
                        Ln(N(x) + row + N(n) + u' ' + N(int32_t(cmyk & 0xFF)) + u' ' + N(int32_t((cmyk >> 8) & 0xFF)) +
                           u' ' + N(int32_t((cmyk >> 16) & 0xFF)) + u' ' + k + QLatin1String(" r"));
                    else
                        Ln(N(x) + row + N(n) + u' ' + k + QLatin1String(" rg"));
                }
                x += n;
            }
            ++y;
        });
    // Device, line width and pen cache are set again after the raster rendering, so that the
    // vector objects that follow start from a known PostScript state.
    GraphSys::OutputDevice = GraphSys::odPostScript;
    GraphSys::SetLineWidthAndIntensity(100, 100, false);
    GraphSys::ResetVectorPenCache();
    if (end == ExpRaster::TRunEnd::Aborted) {
        UserAbort = true;
        r.AbortShown = true;
    }
    // Written after an abort too, to balance the gsave; it also takes back the pixel scale and the
    // overprint setting.
    Ln("grestore");
}

// Called for each document in both passes, but writes in the second one only. For the exported
// document itself (depth 0) the raster goes first, so that its vector objects lie over it; other
// documents are written only when background maps are drawn as vectors.
void EpsDocument(TEpsRun& r, const VectorExport::TWalkDocument& d, bool secondPass) {
    if (!secondPass)
        return;
    if (d.Depth == 0) {
        EpsBackground(r);
        if (Redraw::TopObjectsAsVectors && !UserAbort)
            EpsRedraw(r, *d.Document, d.Dim);
    } else if (Redraw::BackgroundMapObjectsAsVectors) {
        EpsRedraw(r, *d.Document, d.Dim);
    }
}

void EpsSetScreen(int32_t angle, double tenths) {
    const int32_t frequency = Calc::RoundToInt32(10 * HalftoneScreen::ScreenFrequencyLpi(tenths));
    // The PostScript takes the current screen apart, drops its frequency and angle and keeps its
    // spot function for setscreen. Both numbers are written as tenths, so an angle of 450 means 45
    // degrees.
    Ln(QLatin1String("currentscreen 3 1 roll pop ") + N(angle) + QLatin1String(" 10 div 3 1 roll pop ") +
       N(frequency) + QLatin1String(" 10 div 3 1 roll setscreen"));
}

}  // namespace

// Writes the whole EPS text to graphic output that the caller has already opened and set to
// PostScript. Returns false after an abort; the text is still completed then, and it is the caller
// who must discard it.
bool MakeEps(TRenderDocument& D, const TEpsJob& job, const QString& title, bool withGrid) {
    TEpsRun r{job, D, 1, 0, 0, 0, 0, false, QString()};
    const double output = job.OutputScale > 0 ? job.OutputScale : job.MapScale;
    r.Ratio = job.MapScale / output;
    const LRect& e = job.Extent;
    const double width = double(e.x2) - e.x1, height = double(e.y2) - e.y1;
    r.WBody = Calc::RoundToInt32(width / 256);
    r.HBody = Calc::RoundToInt32(height / 256);
    r.SpotName = VectorExport::SelectedSpotName(D, job);
    // Points on the output paper: an extent 6502400 units wide is 10 inches on the map, and at
    // ratio 2.5 gives 1800 points.
    const double wPt = r.Ratio * width / MapUnitsPerInch * 72, hPt = r.Ratio * height / MapUnitsPerInch * 72;
    Ln("%!PS-Adobe-3.0 EPSF-2.0");
    Ln(QLatin1String("%%Creator: ZELK ") + GetZelkVersion());
    Ln(QLatin1String("%%Title: ") + title);
    Ln(QLatin1String("%%BoundingBox: 0 0 ") + N(Calc::RoundToInt32(wPt)) + u' ' + N(Calc::RoundToInt32(hPt)));
    Ln(QLatin1String("%%HiResBoundingBox: 0 0 ") + FloatToPointStr(wPt, 4) + u' ' + FloatToPointStr(hPt, 4));
    Ln(job.RenderMode == 0 ? "%%DocumentProcessColors: Cyan Magenta Yellow Black" : "%%DocumentProcessColors: Black");
    Ln("%%EndComments");
    for (const char* line : Prolog)
        Ln(line);
    // From here on one unit is a hundredth of a millimetre on the map. The ratio is written in
    // ten-thousandths, 2.5 as 25000, so finer differences are lost.
    Ln(N(Calc::RoundToInt32(r.Ratio * 10000)) + QLatin1String(" 10000 div 72 mul 2540 div dup scale"));
    // The rectangle of the extent becomes the clipping path, which cuts off objects reaching
    // beyond the edge; it must follow the scale line because its corners are in map units.
    Ln("0 0 m");
    Ln(N(r.WBody) + QLatin1String(" 0 lineto"));
    Ln(N(r.WBody) + u' ' + N(r.HBody) + QLatin1String(" lineto"));
    Ln(QLatin1String("0 ") + N(r.HBody) + QLatin1String(" lineto eoclip n"));
    Ln("0 w 0 J 1 j");
    // The index comes from the export settings and may not fit this document, so it is checked
    // against the number of spot colours. Where the colour's entry has no angle or frequency, 45
    // and 1500 are used.
    if (job.RenderMode == 2 && job.Export && job.Export->SelectedSpotColorIndex >= 0 &&
        job.Export->SelectedSpotColorIndex < D.SpotColorCount()) {
        const QString spot = D.SpotColorString(job.Export->SelectedSpotColorIndex);
        EpsSetScreen(Calc::RoundToInt32(10 * GetFloatField(spot, QLatin1Char('a'), 45)),
                     GetFloatField(spot, QLatin1Char('f'), 1500));
    }
    Redraw::PrepareBackgroundMapSpotColors(true);
    VectorExport::RunVectorExportPasses(
        D, [&r](const VectorExport::TWalkDocument& d, bool second) { EpsDocument(r, d, second); }, [] {});
    if (withGrid && !UserAbort)
        Grid::DrawPrintGrid();
    Ln("showpage");
    Ln("%%Trailer");
    Ln("%%EOF");
    // Must come before the caller commits the file, or lines still buffered would be missing from
    // it.
    GraphSys::FlushGraphOutput();
    if (UserAbort && !r.AbortShown)
        ErrorMessage(s_PrintUserAbort, QString(), 0);
    return !UserAbort;
}

bool ExpEpsDocument(TRenderDocument& D, const TEpsJob& job) {
    // An output scale of 0 is accepted and means the map scale; a negative one is refused, as is
    // an extent without width or height.
    if (job.MapScale <= 0 || job.OutputScale < 0 || job.Extent.x2 <= job.Extent.x1 || job.Extent.y2 <= job.Extent.y1) {
        ErrorMessage(QStringLiteral("The export extent or scale is empty."), QString(), 0, false);
        return false;
    }
    VectorExport::TExportDrawingState saved;
    TEpsJob j = job;
    if (j.OutputScale <= 0)
        j.OutputScale = j.MapScale;
    VectorExport::StartOutput(D, j, GraphSys::odPostScript);
    // Pattern procedures are defined once per file, so names noted during an earlier export must
    // not carry over into this one.
    VectorExport::PatternNameList.clear();
    VectorExport::StrokedPatternNameList.clear();
    GraphSys::SetLineWidthAndIntensity(100, 100, false);
    GraphSys::SetHatchAreas(false);
    GraphSys::SetupDC();
    VectorExport::TVectorTextFile file;
    // Commit is reached only when MakeEps returns true; after an abort the lambda returns false
    // with the file uncommitted.
    const bool ok = file.Write(QStringLiteral("ExportEps.MakeEps"), [&] {
        file.Begin(j.FileName);
        if (!MakeEps(D, j, QFileInfo(j.FileName).fileName(), false))
            return false;
        file.Commit();
        return true;
    });
    GraphSys::FreeDC();
    LongWork::CloseProgress();
    // Cleared only after MakeEps has turned it into its result; left set, it would make the next
    // export stop at once.
    UserAbort = false;
    return ok;
}

bool ExpEpsFile(const LRect& Extent, const QString& FileName) {
    TEpsJob job;
    // The lambda holds the job by reference, so it exports with whatever ExportCurrentMap has put
    // into that same object.
    return VectorExport::ExportCurrentMap(job, Extent, FileName, QStringLiteral("ExportEps.MakeEps"),
                                          [&job](TRenderDocument& document) { return ExpEpsDocument(document, job); });
}

void InstallEpsWriter() {
    // The dispatcher passes more in its arguments than is used here; only the extent and the file
    // name reach ExpEpsFile.
    ExpGlobal::Writers()[ExpGlobal::efEps] = [](const ExpGlobal::TWriterArgs& a) {
        return ExpEpsFile(a.Rect, a.FileName);
    };
}

void UninstallEpsWriter() { ExpGlobal::Writers().erase(ExpGlobal::efEps); }

}
