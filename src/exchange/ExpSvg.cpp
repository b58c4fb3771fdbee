// ExpSvg.cpp — the SVG writer: head, frame groups, patterns, the colour and
// symbol groups of every map document and the embedded raster images.
#include "exchange/ExpSvg.h"

#include <algorithm>
#include <climits>
#include <set>
#include <stdexcept>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/ExpGif.h"
#include "exchange/ExpGlobal.h"
#include "exchange/Export.h"
#include "exchange/VectorExport.h"
#include "foundation/Compress.h"
#include "foundation/Html.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "render/BackgroundMapDrawing.h"
#include "render/GraphSys.h"
#include "render/GraphSysVector.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/RenderWorkers.h"
#include "symbols/Config.h"

namespace ExpSvg {

namespace {

// Writes a map as SVG text through the GraphSys output, with coordinates in millimetres from the
// extent's north-west corner. ExpSvgFile prepares a job, and ExpSvgDocument writes the head and
// frame groups and then has the documents walked in two passes. The first pass defines the fill
// patterns, the second writes raster images and the objects as vectors. Objects are drawn in parts
// that may be shared out, but their text is joined in file order. Colours, the pattern name list
// and the flip switch are globals of GraphSys and VectorExport, so code that changes them for a
// while must put them back. UserAbort carries Escape through the steps.
constexpr int32_t ProgressStep = 1000;
constexpr int32_t MinTile = 192000;            // 7.5 mm in map units
constexpr QChar DQ = u'"';

using GraphSys::CurColor;

void Ln(const QString& s) { GraphSys::GraphWriteLn(s); }
// For literals in Latin-1; text from the map goes through the QString overload.
void Ln(const char* s) { GraphSys::GraphWriteLn(QLatin1String(s)); }
QString F(double v, int decimals) { return FloatToPointStr(v, decimals); }
QString Q(const QString& v) { return DQ + v + DQ; }

// State of one export, living on the stack of ExpSvgDocument. Job and Document are references and
// must outlive it.
struct TSvgRun {
    const TSvgJob& Job;
    TRenderDocument& Document;
    // Map scale divided by output scale: a 1:10000 map written at 1:5000 has ratio 2 and comes out
    // twice as large.
    double Ratio = 1;
    int64_t Drawn = 0, Total = 0;
    // Set when Escape ended a raster image, whose own run has already shown the message, so that
    // ExpSvgDocument does not show it again.
    bool AbortShown = false;
    QString SpotName;
};

// The map's origin in user space, where every pattern's tiles start.
QString PatternXy(const TSvgRun& r) {
    // Map y grows upwards and SVG y downwards, hence x1 is negated and y2 is not: x1 = -256000 and
    // y2 = 512000 give x="10.00" y="20.00".
    return QLatin1String("x=") + Q(F(-double(r.Job.Extent.x1) / 25600, 2)) + QLatin1String(" y=") +
           Q(F(double(r.Job.Extent.y2) / 25600, 2));
}

QString PatternNameOf(bool hatch, const TAreaSym& a, int32_t colourNumber, int32_t angle) {
    // Dim and depth are part of the name, so the same symbol number in a dimmed or nested
    // background map gets a definition of its own.
    return VectorExport::PatternName(hatch, a.SymNum, colourNumber, angle, VectorExport::BackgroundMapDim,
                                     VectorExport::BackgroundMapDepth);
}

TCmyk PatternColour(TRenderDocument& D, int32_t c) {
    // c is an index into the colour table, not a colour number.
    return VectorExport::DimCmyk(GetCmykField(D.ColorString(c)), VectorExport::BackgroundMapDim);
}

void WriteHatchPattern(const TSvgRun& r, TRenderDocument& D, const TAreaSym& a, int32_t angle) {
    // A distance of zero or less must not get past here, as the loop below would never reach
    // MinTile.
    if (a.HatchMode < 1 || a.HatchMode > 2 || a.HatchLineWidth <= 0 || a.HatchDist <= 0)
        return;
    const int32_t dist = a.HatchDist;
    int32_t k = 1;
    // The tile holds several line distances so that it is at least 7.5 mm wide. A distance of 100
    // (1 mm) gives k = 8, as 8 * 100 * 256 = 204800 is the first product not below 192000, and wp
    // is "8.00".
    while (int64_t(k) * dist * 256 < MinTile)
        ++k;
    const QString wp = F(k * dist / 100.0, 2);
    for (int32_t c = D.ColorCount() - 1; c >= 0; --c) {
        int32_t number = 0;
        TCmyk unused{};
        D.GetColorInfo(c, number, unused);
        if (number != a.HatchColor)
            continue;
        const QString name = PatternNameOf(true, a, number, angle);
        // The list holds what this file already defines; a second pattern with the same id would
        // be a duplicate.
        if (VectorExport::PatternNameList.contains(name))
            continue;
        Ln(QLatin1String("<pattern id=") + Q(name) + QLatin1String(" patternUnits=\"userSpaceOnUse\" "));
        // The tile's lines are vertical and angles are tenths of a degree counted anticlockwise,
        // while SVG turns clockwise. Angle 0 gives rotate(90.00), level lines, and 450 gives
        // rotate(45.00), lines rising to the right.
        Ln(QLatin1String("patternTransform=\"rotate(") + F(90 - angle / 10.0, 2) + QLatin1String(")\" ") +
           PatternXy(r) + QLatin1String(" width=") + Q(wp) + QLatin1String(" height=\"12.70\" viewBox=\"0 0 ") + wp +
           QLatin1String(" 12.70\" >"));
        Ln(QLatin1String("<g stroke=") + Q(GraphSys::ColorToRgbString(PatternColour(D, c))) + QLatin1Char(' '));
        Ln(QLatin1String(" stroke-width=") + Q(F(a.HatchLineWidth / 100.0, 2)) + QLatin1String(" >"));
        Ln("<path d=\"");
        // Runs to k inclusive: the lines at 0 and at the full width are each cut in half by the
        // tile's edge, and neighbouring tiles complete them.
        for (int32_t f = 0; f <= k; ++f) {
            const QString x = F(f * dist / 100.0, 2);
            Ln(QLatin1Char('M') + x + QLatin1String(" 0.00"));
            Ln(QLatin1Char('L') + x + QLatin1String(" 12.70"));
        }
        Ln("\" />");
        Ln(" </g>");
        Ln("</pattern>");
        VectorExport::PatternNameList.append(name);
    }
}

void WriteStructurePattern(const TSvgRun& r, TRenderDocument& D, const TAreaSym& a, int32_t angle) {
    VectorExport::TStructureTile tile;
    // Make also computes the tile size used below; when it fails the symbol gets no structure
    // pattern.
    if (!tile.Make(a))
        return;
    const TRenderSymbol* rs = D.GetSymInfo(a.SymNum);
    const QString wt = F(tile.TileW / 25600.0, 2), ht = F(tile.TileH / 25600.0, 2);
    for (int32_t c = D.ColorCount() - 1; c >= 0; --c) {
        int32_t number = 0;
        TCmyk unused{};
        D.GetColorInfo(c, number, unused);
        // A colour gets a pattern only if both the symbol and its structure use it. Without symbol
        // info no colour passes.
        if (!rs || !rs->UsesColor(number) || !AreaStructures::StructureUsesColor(a, number))
            continue;
        const QString name = PatternNameOf(false, a, number, angle);
        if (VectorExport::PatternNameList.contains(name))
            continue;
        const TCmyk colour = PatternColour(D, c);
        // The matrix flips y so that the tile can be drawn with y upwards as on the map. The angle
        // is negated because SVG turns clockwise: 300 becomes rotate(-30.00).
        Ln(QLatin1String("<pattern id=") + Q(name) + QLatin1String(" patternUnits=\"userSpaceOnUse\"") +
           QLatin1String(" patternTransform=\"rotate(") + F(-angle / 10.0, 2) +
           QLatin1String(") matrix(1 0 0 -1 0 0)\" ") + PatternXy(r) + QLatin1String(" width=") + Q(wt) +
           QLatin1String(" height=") + Q(ht) + QLatin1String(" viewBox=\"0.00 0.00 ") + wt + QLatin1Char(' ') + ht +
           QLatin1String("\" >"));
        Ln(QLatin1String("<g stroke=") + Q(GraphSys::ColorToRgbString(colour)) + QLatin1String(" >"));
        // Drawing the tile needs both colour globals set to the pattern's colour; they are put
        // back afterwards for the code that follows.
        const TCmyk savedColour = CurColor, savedVector = VectorExport::VectorColor;
        CurColor = VectorExport::VectorColor = colour;
        // The pattern's own matrix already flips y, so coordinates must be written unflipped, and
        // for this drawing only. Left on, it would turn the map's objects upside down.
        VectorExport::SvgUnflipped = true;
        tile.Draw(a, number);
        VectorExport::SvgUnflipped = false;
        CurColor = savedColour;
        VectorExport::VectorColor = savedVector;
        Ln(" </g>");
        Ln("</pattern>");
        VectorExport::PatternNameList.append(name);
    }
}

// The group id of a symbol's objects: number, description and colour.
QString GroupId(const TRenderSymbol* s, int32_t sym, int32_t colourNum) {
    QString description;
    // Negative symbol numbers have no description to look up. The text is escaped below because it
    // stands inside an attribute, where a quote or ampersand would break the XML.
    if (s && s->Record && sym >= 0)
        description = static_cast<const TBaseSym*>(s->Record)->GetDescription();
    return SymToStr(sym) + QLatin1Char(' ') + EncodeStringForXML(EscapeNonPrintable(description)) + QLatin1Char(' ') +
           QString::number(colourNum);
}

// The objects a part of the export draws: a run of one symbol's objects in
// one colour, no longer than PartObjects (colourNum -3: image objects, each
// in its own colour and groups).
constexpr size_t PartObjects = 128;
// First and Last point into the lists of TDocumentObjects, which must stay unchanged while parts
// exist. SvgRedraw fills in the plan, DrawPart adds Found and Log, and the taking step reads both.
// First equal to Last means a part without objects.
struct TSvgPart {
    const VectorExport::TEntry* First = nullptr;
    const VectorExport::TEntry* Last = nullptr;
    int32_t ColourIndex = -1;          // the colour's index, -1 image objects
    int32_t ColourNum = 0;
    TCmyk Colour{};
    bool OpensColour = false, ClosesColour = false;   // the first and last part of its colour
    bool EndsGroup = false;                           // the last part of its symbol's run
    // What drawing it found (its group's head goes before the first object drawn).
    VectorExport::TRunDrawn Found;
    // Messages met while drawing, kept here and logged when the part is taken.
    QString Log;
};

// The group colour of an object of a symbol in the render mode.
TCmyk GroupColour(int32_t mode, const TCmyk& cmyk) {
    TCmyk colour = cmyk;
    // These modes keep the black share alone: cyan 50, magenta 100, yellow 0, black 80 becomes
    // black 80.
    if (mode == 1 || mode == 2 || mode == 4)
        colour.cyan = colour.magenta = colour.yellow = 0;
    return colour;
}

void WriteGroupHead(const TRenderSymbol* s, int32_t sym, int32_t colourNum, const TCmyk& colour, int32_t mode) {
    if (mode == 1)
        InternalErrorMessage(QStringLiteral("ExpSVG.DrawObjects\r\nInvalid Rendermode 1"));
    // Opens two groups, so whoever calls this must later write two closing tags.
    Ln(QLatin1String("<g id=") + Q(GroupId(s, sym, colourNum)) + QLatin1String(" >"));
    Ln(QLatin1String("<g stroke=") + Q(GraphSys::ColorToRgbString(colour)) + QLatin1String(">"));
}

// Draws the objects of a part; the group heads of image objects with them,
// the others' by the export's thread when the part is taken.
void DrawPart(const TSvgRun& r, TRenderDocument& D, TSvgPart& part, VectorExport::TPart& out, int32_t dim,
              bool shifted) {
    const int32_t mode = r.Job.RenderMode;
    const bool image = part.ColourNum == symImageObject;
    GraphSys::ActColor = part.ColourNum;
    // One colour holds for the whole part, so it is set once. The pen cache is reset because it
    // may still describe the previous colour.
    if (!image) {
        CurColor = VectorExport::VectorColor = part.Colour;
        GraphSys::ResetVectorPenCache();
    }
    VectorExport::DrawRun(
        D, part.First, part.Last, shifted, image,
        QStringLiteral("ExpSvg.SvgRedraw.DrawObjects: KmdBackgroundMapAdjust error"), part.Found, part.Log, out,
        [&part, mode, dim](const VectorExport::TEntry& e) {
            // Image objects carry their own colour. Mode 4 replaces it with full black before
            // dimming, so the dimming still shows.
            const TCmyk colour = GroupColour(
                mode, VectorExport::DimCmyk(mode == 4 ? TCmyk{0, 0, 0, 255} : GraphSys::IntAsCmyk(CurObject.Col),
                                            dim));
            CurColor = VectorExport::VectorColor = colour;
            GraphSys::ResetVectorPenCache();
            WriteGroupHead(CurSymbol, e.Sym, part.ColourNum, colour, mode);
        },
        [] {
            // Closes the two groups that WriteGroupHead opened for image objects.
            Ln("</g>");
            Ln("</g>");
        });
}

void SvgRedraw(TSvgRun& r, TRenderDocument& D, int32_t dim) {
    if (D.HideMap())
        return;
    VectorExport::TDocumentObjects objects;
    const bool shifted = VectorExport::BeginDocumentObjects(D, objects, r.Total, ProgressStep);
    const int32_t mode = r.Job.RenderMode;
    // The parts in the file's order: the image objects, then the colour
    // table from its last entry, each colour (even one without objects) in
    // an opacity group, its symbols' runs cut into parts.
    std::vector<TSvgPart> parts;
    // Image objects form one part outside the opacity groups: it neither opens nor closes a
    // colour.
    if (!objects.Images.empty()) {
        TSvgPart p;
        p.First = objects.Images.data();
        p.Last = p.First + objects.Images.size();
        p.ColourNum = symImageObject;
        parts.push_back(p);
    }
    // SVG paints later elements over earlier ones, so going from the last entry down to 0 leaves
    // the first table colour on top.
    for (int32_t c = D.ColorCount() - 1; c >= 0; --c) {
        const VectorExport::TTableColour t = VectorExport::TableColour(r.SpotName, D, c);
        const TCmyk colour = VectorExport::RenderModeColour(mode, t.Cmyk, t.InSpot, t.Perc);
        // One part is reused as a template for the whole colour. OpensColour is cleared after the
        // first push, so that just one part opens the group.
        TSvgPart p;
        p.ColourIndex = c;
        p.ColourNum = t.Number;
        p.Colour = GroupColour(mode, VectorExport::DimCmyk(colour, dim));
        p.OpensColour = true;
        const VectorExport::TEntries& list = objects.ByColour[size_t(c)];
        // In mode 2 colours outside the chosen spot colour draw nothing, yet they still get their
        // empty opacity group below.
        if (mode != 2 || t.InSpot) {
            for (size_t i = 0; i < list.size();) {
                size_t j = i + 1;
                while (j < list.size() && list[j].Sym == list[i].Sym)
                    ++j;
                // A run of 300 objects becomes parts of 128, 128 and 44, and just the last one has
                // EndsGroup set.
                for (size_t a = i; a < j; a += PartObjects) {
                    p.First = list.data() + a;
                    p.Last = list.data() + std::min(j, a + PartObjects);
                    p.EndsGroup = p.Last == list.data() + j;
                    parts.push_back(p);
                    p.OpensColour = false;
                }
                i = j;
            }
        }
        if (p.OpensColour) {
            // No objects: the opacity group alone.
            p.First = p.Last = nullptr;
            parts.push_back(p);
        }
        // At least one part of this colour has been pushed by now, so back() belongs to it.
        parts.back().ClosesColour = true;
    }
    // Concurrent reading is requested only when the parts may be shared; otherwise they are drawn
    // without it.
    const bool shared = VectorExport::PartsShareable(D) && D.BeginConcurrentReads();
    // These flags carry over from one taken part to the next, which works because parts are taken
    // in file order.
    bool open = false, broken = false, stopped = false;
    {
        const VectorExport::TConcurrentReads reads(D, shared);
        VectorExport::DrawPartsInOrder(
            int32_t(parts.size()), shared, [&parts](int32_t k) { return parts[size_t(k)].ColourNum == symImageObject; },
            [&](int32_t k, VectorExport::TPart& out) { DrawPart(r, D, parts[size_t(k)], out, dim, shifted); },
            [&](int32_t k, VectorExport::TPart& out) {
                TSvgPart& p = parts[size_t(k)];
                // The colour loop ends at Escape.
                if (stopped || (p.OpensColour && UserAbort)) {
                    stopped = true;
                    return;
                }
                if (p.OpensColour) {
                    // Field t is the opacity in percent, 100 when missing and held within 0 to
                    // 100: 40 gives opacity="0.40".
                    const int32_t t =
                        std::clamp(GetIntField(D.ColorString(p.ColourIndex), QLatin1Char('t'), 100), 0, 100);
                    Ln(QLatin1String("<g opacity=") + Q(F(t / 100.0, 2)) + QLatin1String(">"));
                }
                // After a part that broke off, the remaining parts of the same symbol run are left
                // out; the flag is cleared at the end of the run.
                if (!broken && p.First != p.Last) {
                    // The head waits for the first part that drew something, so a run in which
                    // nothing is drawn leaves no empty group. It must come before the part's
                    // lines.
                    if (!open && p.Found.Opened && p.ColourNum != symImageObject) {
                        WriteGroupHead(D.GetSymInfo(p.First->Sym), p.First->Sym, p.ColourNum, p.Colour, mode);
                        open = true;
                    }
                    GraphSys::GraphWriteBytes(out.Lines.data(), out.Lines.size());
                    // Progress is counted here, as parts are taken, and not while they are drawn.
                    for (int32_t i = 0; i < p.Found.Drawn; ++i)
                        VectorExport::CountDrawn(r.Drawn, ProgressStep);
                    if (!p.Log.isEmpty())
                        SilentErrorLog(p.Log);
                    broken = p.Found.Broken;
                }
                if (p.EndsGroup || p.ColourNum == symImageObject) {
                    // Stays false for image objects, whose groups DrawPart has already closed.
                    if (open) {
                        Ln("</g>");
                        Ln("</g>");
                    }
                    open = broken = false;
                }
                if (p.ClosesColour)
                    Ln("</g>");
            });
    }
    LongWork::CloseProgress();
}

// The raster of an extent as one Base64 GIF image placed over it.
void WriteRasterImage(TSvgRun& r, const LRect& extent, double dpi, int32_t layoutPosition) {
    // Making the GIF changes the drawing state of the running SVG export, so it is saved first and
    // restored before anything more is written.
    const VectorExport::TStateAroundRaster state;
    // Placed in the target's folder under a name Qt makes unique; Qt removes the file when temp
    // goes out of scope.
    QTemporaryFile temp(QFileInfo(r.Job.FileName).absolutePath() + QStringLiteral("/.XXXXXX.~SvgRaster"));
    bool written = false;
    if (temp.open()) {
        // Closed so that the GIF writer can open the file by name; the object still owns and later
        // deletes it.
        temp.close();
        // A negative position means the ordinary map raster. Otherwise the tile drawing is swapped
        // for one that draws this single layout entry.
        if (layoutPosition < 0) {
            written = ExpGif::ExpGifFile(extent, dpi, temp.fileName(), true, true, true);
        } else {
            TRenderDocument* d = &r.Document;
            ExpRaster::SetDrawTile([d, layoutPosition](const QRect& tile, bool doubleSize) {
                // Lets Escape be noticed while a tile is still being drawn.
                const std::function<void()> poll = [] { LongWork::TestAbort(); };
                Redraw::DrawMap(tile, doubleSize, false, 1, poll, d, true, layoutPosition);
            });
            try {
                written = ExpGif::ExpGifFile(extent, dpi, temp.fileName(), true, true, true);
            } catch (...) {
                // The tile drawing is shared by the raster exports, so it is put back on an
                // exception too; otherwise the next export would draw this layout image.
                ExpRaster::SetDrawTile(nullptr);
                throw;
            }
            ExpRaster::SetDrawTile(nullptr);
        }
    }
    state.Restore(GraphSys::odSvg);
    // Tested before written: a stopped GIF is no failure and must not end in the exception below.
    if (UserAbort) {
        r.AbortShown = true;
        return;
    }
    if (!written)
        throw std::runtime_error("the raster image could not be made");
    QFile f(temp.fileName());
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("the raster image could not be read");
    const QByteArray gif = f.readAll();
    const LRect& e = r.Job.Extent;
    const double R = r.Ratio;
    // The surrounding frame group scales by R. This group cancels it, and the positions below are
    // multiplied by R instead: with R = 2, an image 10 mm from the left edge gets x="20.0000".
    Ln(QLatin1String("<g transform=\"scale(") + F(1 / R, 8) + QLatin1String(")\">"));
    // The data URL names its type: without one it would mean plain text.
    Ln(QLatin1String("<image x=") + Q(F(R * (double(extent.x1) - e.x1) / 25600, 4)) + QLatin1String(" y=") +
       Q(F(R * (double(e.y2) - extent.y2) / 25600, 4)) + QLatin1String(" width=") +
       Q(F(R * (double(extent.x2) - extent.x1) / 25600, 4)) + QLatin1String(" height=") +
       Q(F(R * (double(extent.y2) - extent.y1) / 25600, 4)) + QLatin1String(" xlink:href=\"data:image/gif;base64,"));
    Ln(QString::fromLatin1(EncodeBase64(gif)) + QLatin1String("\"/>"));
    Ln("</g>");
}

bool HasShownBackgroundMap(TRenderDocument& D) {
    if (D.BackgroundMapsHidden())
        return false;
    for (const QString& bm : D.BackgroundMapList())
        if (GetBoolField(bm, QLatin1Char('s'), true))
            return true;
    return false;
}

// The GIF is made at map size but shown R times as large, so 300 dpi at ratio 2 needs 600 here. 0
// means that no raster images are made.
double RasterDpi(const TSvgRun& r) { return r.Job.RasterDpi > 0 ? r.Job.RasterDpi * r.Ratio : 0; }

void SvgDocument(TSvgRun& r, const VectorExport::TWalkDocument& d, bool secondPass) {
    TRenderDocument& D = *d.Document;
    if (!secondPass) {
        // A symbol's patterns at an angle are written for its first object
        // there and the rest find them defined: only new pairs are looked at
        // (building and seeking the names for every object took a good part
        // of a large export).
        std::set<std::pair<const TAreaSym*, int32_t>> seen;
        // Patterns are defined before any object is written. Angles of object and symbol are
        // added, and hatch mode 2 needs a second pattern for its crossing lines.
        VectorExport::ForEachAreaPattern(D, [&r, &D, &seen](const TAreaSym& a, int32_t ang) {
            if (!seen.emplace(&a, ang).second)
                return;
            if (a.StructMode != 0)
                WriteStructurePattern(r, D, a, ang + a.StructAngle);
            WriteHatchPattern(r, D, a, ang + a.HatchAngle1);
            if (a.HatchMode == 2)
                WriteHatchPattern(r, D, a, ang + a.HatchAngle2);
        });
        return;
    }
    const double dpi = RasterDpi(r);
    // Depth 0 is the exported map itself; greater depths are its background maps.
    if (d.Depth == 0) {
        // One raster covers the whole extent if the map's own objects are not written as vectors,
        // or if a shown background map needs raster output.
        const bool raster = !Redraw::TopObjectsAsVectors ||
                            (HasShownBackgroundMap(D) &&
                             VectorExport::RasterModeExists(D, GraphSys::odSvg, false).Any());
        if (raster && dpi > 0)
            WriteRasterImage(r, r.Job.Extent, dpi, -1);
        // Written after the raster, so the vectors lie on top of it.
        if (Redraw::TopObjectsAsVectors && !UserAbort)
            SvgRedraw(r, D, d.Dim);
    } else if (Redraw::BackgroundMapObjectsAsVectors) {
        SvgRedraw(r, D, d.Dim);
    }
    // Each shown layout image over its own extent, once.
    const int32_t mode = r.Job.RenderMode;
    // Modes 2 and 5 carry no layout images, and those of background maps are not written here.
    if (mode == 2 || mode == 5 || dpi <= 0 || d.Depth > 0)
        return;
    const bool shifted = D.IsNewKmdMapOffset();
    for (const auto& [position, l] : VectorExport::LayoutEntries(D)) {
        if (l != 0 || UserAbort)
            continue;
        LRect extent;
        if (!VectorExport::LayoutImageExtent(D, position, extent))
            continue;
        // The image's extent is moved by the map's offset so that it lines up with the shifted
        // objects.
        if (shifted)
            D.AdjustMapExtent2OffsetShift(extent);
        WriteRasterImage(r, extent, dpi, position);
    }
}

void WriteHead(const TSvgRun& r) {
    const LRect& e = r.Job.Extent;
    // Differences are taken in double, as those of two far-apart 32-bit coordinates could
    // overflow.
    const double R = r.Ratio, w = double(e.x2) - e.x1, h = double(e.y2) - e.y1;
    Ln("<?xml version=\"1.0\" standalone=\"no\"?>");
    Ln("<!-- Generator: ZELK -->");
    Ln("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"");
    Ln("\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\" [");
    Ln("<!ENTITY stR \"stroke-linejoin:round;stroke-linecap:round\">");
    Ln("<!ENTITY stB \"stroke-linejoin:bevel\">");
    Ln("]>");
    // 256000 units are a centimetre and 25600 a millimetre, so one user unit is one millimetre of
    // output. An extent 2560000 units wide at ratio 2 gives width="20.0000cm" and a viewBox width
    // of 200.
    Ln(QLatin1String("<svg id=\"mainMap\" width=") + Q(F(R * w / 256000, 4) + QLatin1String("cm")) +
       QLatin1String(" height=") + Q(F(R * h / 256000, 4) + QLatin1String("cm")) + QLatin1String(" viewBox=\"0 0 ") +
       F(R * w / 25600, 4) + QLatin1Char(' ') + F(R * h / 25600, 4) + QLatin1String("\"") +
       QLatin1String(" style=\"fill:none;stroke-width:0;fill-rule:evenodd\"") +
       QLatin1String(" xmlns:xlink=\"http://www.w3.org/1999/xlink\"") +
       QLatin1String(" xmlns=\"http://www.w3.org/2000/svg\" >"));
    Ln("<desc>Map</desc>");
}

void WriteFrameGroups(const TSvgRun& r) {
    const LRect& e = r.Job.Extent;
    // Four groups are left open here for the map content, and ExpSvgDocument closes them at the
    // end; the two counts must agree. Within them coordinates are millimetres at map scale.
    Ln(QLatin1String("<g id=\"scaleTransform\" transform=\"scale(") + F(r.Ratio, 8) + QLatin1String(")\">"));
    Ln("<g id=\"mainMapContent\">");
    Ln("<!-- map fill color -->");
    Ln("<rect id=\"mapBg\" x=\"-100%\" y=\"-100%\" width=\"200%\" height=\"200%\" fill=\"none\" />");
    Ln("<g>");
    Ln("<clipPath id=\"Clip\" fill=\"none\" stroke=\"none\">");
    Ln(QLatin1String("<rect x=\"0\" y=\"0\" width=") + Q(F((double(e.x2) - e.x1) / 25600, 4)) +
       QLatin1String(" height=") + Q(F((double(e.y2) - e.y1) / 25600, 4)) + QLatin1String(" fill=\"none\" />"));
    Ln("</clipPath>");
    Ln("<g clip-path=\"url(#Clip)\">");
}

QString SvgzName(const QString& fileName) {
    const QFileInfo fi(fileName);
    // Only the last suffix is dropped: "map.v2.svg" becomes "map.v2.svgz".
    return fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".svgz");
}

}  // namespace

QByteArray EncodeBase64(const QByteArray& data) {
    const QByteArray plain = data.toBase64();
    QByteArray out;
    out.reserve(plain.size() + plain.size() / 36 + 2);
    // Lines of 72 characters are parted by CRLF, with none after the last: 100 bytes encode to 136
    // characters, written as 72 and 64. Empty data gives an empty result.
    for (qsizetype i = 0; i < plain.size(); i += 72) {
        if (i > 0)
            out += "\r\n";
        out += plain.mid(i, 72);
    }
    return out;
}

bool ExpSvgDocument(TRenderDocument& D, const TSvgJob& job) {
    // Rejected before any state is touched; the ratio below divides by OutputScale.
    if (job.MapScale <= 0 || job.OutputScale <= 0 || job.Extent.x2 <= job.Extent.x1 || job.Extent.y2 <= job.Extent.y1) {
        ErrorMessage(QStringLiteral("The export extent or scale is empty."), QString(), 0, false);
        return false;
    }
    VectorExport::TExportDrawingState saved;
    TSvgRun r{job, D, job.MapScale / job.OutputScale, 0, 0, false, QString()};
    r.SpotName = VectorExport::SelectedSpotName(D, job);
    VectorExport::StartOutput(D, job, GraphSys::odSvg);
    // Starts from the normal flipped output whatever was left set before.
    VectorExport::SvgUnflipped = false;
    Redraw::PrepareBackgroundMapSpotColors(true);
    GraphSys::SetupDC();
    VectorExport::TVectorTextFile file;
    const bool ok = file.Write(QStringLiteral("ExpSvg.ExpSvgFile"), [&] {
        file.Begin(job.FileName);
        WriteHead(r);
        GraphSys::SetLineWidthAndIntensity(100, 100, false);
        GraphSys::SetHatchAreas(false);
        // Names from an earlier export would make this file skip definitions it needs, so both
        // lists start empty.
        VectorExport::PatternNameList.clear();
        VectorExport::StrokedPatternNameList.clear();
        WriteFrameGroups(r);
        VectorExport::RunVectorExportPasses(
            D, [&r](const VectorExport::TWalkDocument& d, bool second) { SvgDocument(r, d, second); }, [] {});
        // Closes the four groups that WriteFrameGroups left open.
        for (int i = 0; i < 4; ++i)
            Ln("</g>");
        Ln("</svg>");
        // Flushed before compression, which reads the temporary file by its name.
        file.Flush();
        // A stopped export returns false before Commit, so the target is not replaced.
        if (UserAbort) {
            if (!r.AbortShown)
                ErrorMessage(s_ExportAborted, QString(), 0);
            return false;
        }
        // The compressed result goes to the .svgz name, and the plain text is not committed to the
        // target.
        if (job.Compress)
            return Compress::CompressFileToGZip(file.TempName(), SvgzName(job.FileName));
        file.Commit();
        return true;
    });
    // Reached after success, failure and Escape alike. UserAbort is cleared last, after the code
    // above has read it, so the next long job does not start out stopped.
    VectorExport::SvgUnflipped = false;
    GraphSys::FreeDC();
    LongWork::CloseProgress();
    UserAbort = false;
    return ok;
}

bool ExpSvgFile(const LRect& Extent, const QString& FileName, bool Compress) {
    TSvgJob job;
    return VectorExport::ExportCurrentMap(job, Extent, FileName, QStringLiteral("ExpSvg.ExpSvgFile"),
                                          [&job, Compress](TRenderDocument& document) {
                                              // Set inside the callback, just before the job is
                                              // used; job outlives the call because it belongs to
                                              // this function.
                                              job.Compress = Compress;
                                              return ExpSvgDocument(document, job);
                                          });
}

void InstallSvgWriter() {
    // Registers the writer under the SVG format, replacing an earlier entry; nothing is captured,
    // so it can stay installed for good.
    ExpGlobal::Writers()[ExpGlobal::efSvg] = [](const ExpGlobal::TWriterArgs& a) {
        return ExpSvgFile(a.Rect, a.FileName, a.Compress);
    };
}

// Without an entry this does nothing, so it may be called twice.
void UninstallSvgWriter() { ExpGlobal::Writers().erase(ExpGlobal::efSvg); }

}
