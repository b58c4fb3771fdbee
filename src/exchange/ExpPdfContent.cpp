// ExpPdfContent.cpp — what the PDF export puts into its forms and its page
// content: one form per colour of each document, the image-object form and
// the layout-object forms, the "Layer" sequences that place them, and the
// colour operators of the four colour modes with the Separation spaces.
#include <algorithm>
#include <climits>
#include <QStringList>

#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/ExpPdfWriter.h"
#include "exchange/Export.h"
#include "exchange/VectorExport.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "foundation/Misc.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"
#include "render/GraphSys.h"
#include "render/GraphSysVector.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "symbols/Config.h"

namespace ExpPdf {

namespace {

// The mark after a form's clip: an empty marked-content sequence, not a
// marked-content point (MP), which Ghostscript leaves on its stack inside a
// form and then reports the file as repaired.
QByteArray ClipEndMark(const char* tag) { return QByteArray("/") + tag + " BMC EMC"; }

using GraphSys::CurColor;
using GraphSys::ActColor;

constexpr int32_t ProgressStep = 1000;

// Closes the "(" of the title that the caller has opened, and leaves the property dictionary open:
// the caller still has to add its /Transparency entry and " >>BDC".
const char* const LayerFlags = ")/Visible true /Editable true /Print true /Preview true /Dimmed false /flatLayer false ";
// Unlike LayerFlags this also closes the dictionary and starts the marked content, so each use
// needs an EMC of its own after the drawing.
const char* const SymbolLayerFlags = ")/Visible true /Preview true /Editable true /Printed true /Clipped true>>BDC";

QString SpotNameText(TPdfWriter& w, int32_t s) { return GetFirstField(w.Document.SpotColorString(s)); }

// The share (half percent) of the exported document's spot colour s in
// colour c of doc, matched by the spot colour's name.
bool SpotPercOf(TPdfWriter& w, TRenderDocument& doc, int32_t c, int32_t s, int32_t& perc) {
    // Reset first so that a caller that ignores the result, as WriteColorOperators does, gets a
    // tint of 0 for an index out of range, including the -1 for no selected spot.
    perc = 0;
    if (s < 0 || s >= w.Document.SpotColorCount())
        return false;
    // The index s counts in the exported document's spot table, while doc may be another map with
    // a table of its own; hence the lookup by name. A share of 0 counts as not using the spot.
    return SpotColorPercOf(doc.ColorString(c), SpotNameText(w, s), perc) && perc > 0;
}

using VectorExport::TEntry;
using VectorExport::TEntries;
using VectorExport::TDocumentObjects;
using VectorExport::CollectObjects;
using VectorExport::LayoutEntries;

// One form being filled by the object groups of one document.
class TFormDrawer {
public:
    // One drawer serves the image form and all colour forms of a document, so the background map
    // shift is set up once, before DrawGroup adjusts the first object. The drawer keeps references
    // to the writer and the document entry; both must outlive it.
    TFormDrawer(TPdfWriter& w, const TPdfDocumentRef& d, int64_t total) : W(w), Ref(d), D(*d.Document), Total(total) {
        Shifted = D.IsNewKmdMapOffset();
        if (Shifted)
            D.SetKmdBackgroundMapOffsetShift();
    }

    // The objects of one group, all of symbol sym, in colour number colourNum
    // (-3 the image objects: every object gets its own colour and "Q").
    void DrawGroup(const TEntry* first, const TEntry* last, int32_t colourNum, int32_t colourIndex, const TCmyk& cmyk,
                   bool overprint) {
        // Becomes true once an object has been drawn. The operators that open the group are
        // written with its first drawable object, so a group whose objects are all skipped leaves
        // no unbalanced "Q" or EMC behind.
        bool any = false;
        for (const TEntry* e = first; e != last && !UserAbort && !Stopped; ++e) {
            const TRenderSymbol* s = D.GetSymInfo(e->Sym);
            if (!s || !D.GetObject(e->Index, CurObject))
                continue;
            if (Shifted && !D.KmdBackgroundMapAdjust(CurObject)) {
                // Leaves the loop instead of returning, so that the code below still closes what
                // the group has opened. Stopped stays set, and the remaining groups and colour
                // forms of this document draw nothing.
                SilentErrorLog(QStringLiteral("ExpPdf.PdfRedraw.DrawObjects: KmdBackgroundMapAdjust error"));
                Stopped = true;
                break;
            }
            CurSymbol = s;
            Redraw::CurrentObjectIndex = e->Index;
            const bool image = colourNum == symImageObject;
            // A symbol's objects in one colour share one clip and one set of colour operators,
            // written with the first of them. Image objects carry their colour in the object
            // itself and therefore repeat this setup each time.
            if (!any || image) {
                TCmyk colour = cmyk;
                if (image)
                    colour = VectorExport::DimCmyk(W.Job.RenderMode == 4 ? TCmyk{0, 0, 0, 255}
                                                                          : GraphSys::IntAsCmyk(CurObject.Col),
                                                   Ref.Dim);
                // The "q" and "Q" around groups change which line settings are in force, so pen
                // values remembered from earlier drawing must not suppress operators this group
                // needs.
                GraphSys::ResetVectorPenCache();
                if (colourNum >= 0) {
                    QString description;
                    if (s->Record)
                        description = static_cast<const TBaseSym*>(s->Record)->GetDescription().left(64);
                    W.ContentLine("/Layer <</Title (" + PdfLiteral(SymToStr(e->Sym) + QLatin1Char(' ') + description) +
                                  ' ' + QByteArray::number(colourNum) + SymbolLayerFlags);
                }
                // Opens the "q" that is closed per object for images and after the loop for the
                // other groups.
                WriteClipRect(W);
                // DrawObject is handed just the document; object, symbol and colour reach the
                // drawing code through the globals set here and above.
                CurColor = colour;
                WriteColorOperators(W, colour, overprint, colourIndex, D);
            }
            any = true;
            Redraw::DrawObject(D, 0);
            if (image)
                W.ContentLine("Q");
            Advance();
        }
        if (any) {
            // Closes in the reverse order of opening: the graphics state first, then the empty
            // mark, then the symbol's marked content. Images have already written their "Q" in the
            // loop.
            GraphSys::ResetVectorPenCache();
            if (colourNum != symImageObject) {
                W.ContentLine("Q");
                W.ContentLine(ClipEndMark("clipEnd"));
                W.ContentLine("EMC");
            }
        }
    }

    // Set when an object could not be shifted; WriteColorForm reads it to end its loop over the
    // symbol groups.
    bool Stopped = false;

private:
    void Advance() {
        // Counts drawing passes, not distinct objects: in mode 5 an object in a colour with three
        // spot colours is counted three times.
        ++Drawn;
        // Escape is polled on every 256th pass, which keeps the polling cheap; the drawing loops
        // then see it through UserAbort.
        if (Drawn % 256 == 0) {
            LongWork::TestAbort();
            if (Drawn % ProgressStep == 0 && !W.QuietProgress)
                LongWork::Progress(int(std::min<int64_t>(Drawn, INT_MAX)), int(std::min<int64_t>(Drawn, INT_MAX)));
        }
    }

    TPdfWriter& W;
    const TPdfDocumentRef& Ref;
    TRenderDocument& D;
    int64_t Total;
    int64_t Drawn = 0;
    bool Shifted = false;
};

// The selected spot colours a colour uses, lightest first.
std::vector<int32_t> SpotColorsInOrder(TPdfWriter& w, TRenderDocument& doc, int32_t c) {
    // The sort value is the ink's darkness times its share, with cyan, magenta and yellow weighted
    // 0.3, 0.59 and 0.11 and black 1. Pure cyan (255) at half strength (perc 100) gives 100 * 76.5
    // / 255 = 30; full black at perc 200 gives 200 and is printed after it.
    std::vector<std::pair<int32_t, int32_t>> order;   // sort value, spot index
    for (int32_t s = 0; s < w.Document.SpotColorCount(); ++s) {
        int32_t perc = 0;
        if (!w.Document.SpotColorSelectedForExport(s) || !SpotPercOf(w, doc, c, s, perc))
            continue;
        const TCmyk k = GetCmykField(w.Document.SpotColorString(s));
        const int32_t value = Calc::RoundToInt32(perc * (k.cyan * 0.3 + k.magenta * 0.59 + k.yellow * 0.11 + k.black) / 255);
        order.emplace_back(value, s);
    }
    // Stable, so spot colours of equal darkness keep their order in the spot colour table and the
    // output does not vary.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int32_t> spots;
    for (const auto& p : order)
        spots.push_back(p.second);
    return spots;
}

// The selection is held in three places: the writer for the colour operators, the pattern index
// and the Export. Change it through this function so that they agree; without spot output the
// pattern index is -1.
void SelectSpot(TPdfWriter& w, int32_t s) {
    w.SelectedSpot = s;
    VectorExport::PdfSpotPatternIndex = w.SpotColors ? s : -1;
    if (w.Job.Export)
        w.Job.Export->SelectedSpotColorIndex = s;
}

// Fills the form of one colour, symbol run by symbol run. The form is begun and ended even when
// nothing is drawn, because WriteColorLayer places a form for each colour of the table by the same
// name.
void WriteColorForm(TPdfWriter& w, const TPdfDocumentRef& d, TFormDrawer& drawer, const TEntries& entries,
                    int32_t c) {
    TRenderDocument& D = *d.Document;
    int32_t number;
    TCmyk cmyk;
    D.GetColorInfo(c, number, cmyk);
    // The black mode ignores the colour's own values and starts from full black; dimming still
    // applies afterwards, so a dimmed map comes out lighter.
    if (w.Job.RenderMode == 4)
        cmyk = TCmyk{0, 0, 0, 255};
    cmyk = VectorExport::DimCmyk(cmyk, d.Dim);
    const bool overprint = GetBoolField(D.ColorString(c), QLatin1Char('o'), false);
    // Must hold this colour's number before any DrawGroup call, since DrawObject does not receive
    // the colour as an argument.
    ActColor = number;
    LongWork::TestAbort();
    w.BeginForm(d.FormPrefix() + QLatin1Char('_') + QString::number(number));
    const int32_t mode = w.Job.RenderMode;
    std::vector<int32_t> spots;
    int32_t knockoutSpot = -1;
    if (mode == 5) {
        spots = SpotColorsInOrder(w, D, c);
        // Takes the first selected spot colour in table order; it stays -1 when none is selected,
        // and then no knockout pass is drawn.
        for (int32_t s = 0; s < w.Document.SpotColorCount() && knockoutSpot < 0; ++s)
            if (w.Document.SpotColorSelectedForExport(s))
                knockoutSpot = s;
    }
    int32_t perc = 0;
    // A plate of its own carries what the plate of the combined file carries:
    // the colour's ink, or, for a colour without ink on it that does not
    // overprint, the white that knocks out what lies below.
    const bool usesSelected = mode != 2 || SpotPercOf(w, D, c, w.SelectedSpot, perc) || !overprint;
    // Each round handles one run of neighbouring entries with the same symbol, from i up to but
    // not including j. With symbols A A B the runs are 0 to 2 and 2 to 3. Equal symbols that are
    // not neighbours would form separate groups.
    for (size_t i = 0; i < entries.size() && usesSelected && !UserAbort && !drawer.Stopped;) {
        size_t j = i + 1;
        while (j < entries.size() && entries[j].Sym == entries[i].Sym)
            ++j;
        const TEntry* first = entries.data() + i;
        const TEntry* last = entries.data() + j;
        if (mode == 5) {
            // A colour without spot colours that does not overprint still
            // knocks out what lies below, as on the plates: at a tint of 0.
            if (spots.empty() && !overprint && knockoutSpot >= 0) {
                // The colour has no share of this spot, so WriteColorOperators finds perc 0 and
                // writes a tint of 0; the false for overprint is what makes it knock out.
                SelectSpot(w, knockoutSpot);
                drawer.DrawGroup(first, last, number, c, cmyk, false);
            }
            // Only the first of a colour's spot colours knocks out; the others print on it.
            for (size_t k = 0; k < spots.size(); ++k) {
                // Has to come before DrawGroup, because the colour operators read the selected
                // spot from the writer. A colour with two spot colours draws the whole group
                // twice, the lighter ink first.
                SelectSpot(w, spots[k]);
                drawer.DrawGroup(first, last, number, c, cmyk, overprint || k > 0);
            }
        } else {
            drawer.DrawGroup(first, last, number, c, cmyk, overprint);
        }
        i = j;
    }
    w.EndStream();
}

// Places the form that WriteColorForm filled. Transparency and blend mode go into the name of a
// graphics state: t=70 with Multiply gives "/GSMultiply70 gs", and a value of 150 is clamped to
// 100. The page's resources must hold a state under exactly that name.
void WriteColorLayer(TPdfWriter& w, const TPdfDocumentRef& d, int32_t c) {
    TRenderDocument& D = *d.Document;
    int32_t number;
    TCmyk cmyk;
    D.GetColorInfo(c, number, cmyk);
    const QString cs = D.ColorString(c);
    const int32_t t = std::clamp(GetIntField(cs, QLatin1Char('t'), 100), 0, 100);
    QString blend = QStringLiteral("Normal");
    // Blend modes apply to process colours; with spot colours the layer stays at Normal. Values
    // other than Multiply and Darken also fall back to Normal.
    if (!w.SpotColors) {
        const QString b = GetStrField(cs, QLatin1Char('b')).trimmed();
        if (b == QLatin1String("Multiply") || b == QLatin1String("Darken"))
            blend = b;
    }
    w.ContentLine("/Layer <</Title (" + PdfLiteral(GetFirstField(cs)) + LayerFlags + "/Transparency " +
                  (t < 100 ? "true" : "false") + " >>BDC");
    w.ContentLine("q");
    w.ContentLine("/GS" + blend.toLatin1() + QByteArray::number(t) + " gs");
    // Prefix, underscore and colour number must stay the same as in the BeginForm call of
    // WriteColorForm, or the page refers to a form that does not exist.
    w.ContentLine("/Fm" + d.FormPrefix().toLatin1() + '_' + QByteArray::number(number) + " Do");
    w.ContentLine("Q");
    w.ContentLine("EMC");
}


// The form name of a layout object: position, object type and colour.
QString LayoutFormName(const TPdfDocumentRef& d, int32_t position, const TZelkObject& o) {
    // Used both to write the form and to place it, so both sides agree. The position keeps two
    // objects of the same type and colour apart.
    return d.FormPrefix() + QStringLiteral("_-4_") + QString::number(position) + QLatin1Char('_') +
           GetObjectTypeText(o.Otp, true) + QLatin1Char('_') + Calc::CmykToString(o.Col, true, false);
}

// Gives every drawable layout object a form of its own and rasterises layout images. PdfRedraw
// calls it without spot output only, and WriteLayers places the results under the same condition.
void DrawLayoutObjects(TPdfWriter& w, const TPdfDocumentRef& d) {
    TRenderDocument& D = *d.Document;
    const bool shifted = D.IsNewKmdMapOffset();
    if (shifted)
        D.SetKmdBackgroundMapOffsetShift();
    ActColor = symLayoutObject;
    for (const auto& [position, l] : LayoutEntries(D)) {
        if (UserAbort)
            break;
        try {
            // An entry with index 0 stands for an image, found by its position; other values are
            // object indexes.
            if (l == 0) {
                // A layout image, rasterised unless a spot colour is written;
                // once a file, however many printed pages show it.
                if (w.LayoutImageOf.count({d.Prefix, position}))
                    continue;
                LRect extent;
                if (w.Job.RenderMode == 2 || w.Job.RenderMode == 5 || !VectorExport::LayoutImageExtent(D, position, extent))
                    continue;
                // The image has to move with the map, so its extent gets the same shift as the
                // objects before it is rasterised.
                if (shifted)
                    D.AdjustMapExtent2OffsetShift(extent);
                // Keyed by document prefix and position, because positions repeat from one
                // document to the next. WriteLayoutLayers looks the image up with the same key.
                w.LayoutImageOf[{d.Prefix, position}] = WriteLayoutImage(w, D, position, extent);
                continue;
            }
            if (!D.GetObject(l, CurObject) || CurObject.Sym != symLayoutObject)
                continue;
            if (shifted && !D.KmdBackgroundMapAdjust(CurObject)) {
                SilentErrorLog(QStringLiteral("ExpPdf.PdfRedraw.DrawObjects: KmdBackgroundMapAdjust error"));
                break;
            }
            const TRenderSymbol* s = D.GetSymInfo(symLayoutObject);
            if (!s || !s->IsStatusVisible())
                continue;
            CurSymbol = s;
            Redraw::CurrentObjectIndex = l;
            // Layout objects carry their own colour instead of taking one from the colour table,
            // which is why -1 is passed as the colour index below.
            const TCmyk colour = VectorExport::DimCmyk(GraphSys::IntAsCmyk(CurObject.Col), d.Dim);
            GraphSys::ResetVectorPenCache();
            w.BeginForm(QString::fromLatin1(PdfName(LayoutFormName(d, position, CurObject))));
            w.ContentLine("/Layer <</Title (" + PdfLiteral(GetObjectTypeText(CurObject.Otp, true)) + '_' +
                          PdfLiteral(Calc::CmykToString(CurObject.Col, true, false)) + SymbolLayerFlags);
            WriteClipRect(w);
            CurColor = colour;
            WriteColorOperators(w, colour, false, -1, D);
            Redraw::DrawObject(D, 0);
            w.ContentLine("Q");
            w.ContentLine(ClipEndMark("clipEnd"));
            w.ContentLine("EMC");
            w.EndStream();
        } catch (const std::exception&) {
            // a layout object that cannot be drawn is left out
        }
    }
}

// Walks the same entries in the same order as DrawLayoutObjects, so the stacking of layout objects
// and images is kept.
void WriteLayoutLayers(TPdfWriter& w, const TPdfDocumentRef& d) {
    TRenderDocument& D = *d.Document;
    for (const auto& [position, l] : LayoutEntries(D)) {
        if (l == 0) {
            // An image that was not written, for example because it had no extent, has no entry
            // here and gets no layer.
            const auto it = w.LayoutImageOf.find({d.Prefix, position});
            if (it != w.LayoutImageOf.end())
                WriteLayoutImageLayer(w, it->second);
            continue;
        }
        TZelkObject o;
        if (!D.GetObject(l, o) || o.Sym != symLayoutObject)
            continue;
        // Opacity of the object in percent, 100 when the field is absent. A value of 40 gives
        // "/GSNormal40 gs" and marks the layer as transparent.
        const int32_t opacity = std::clamp(GetIntField(o.ObjectString, QLatin1Char('o'), 100), 0, 100);
        w.ContentLine(QByteArray("/Layer <</Title (Layout objects") + LayerFlags + "/Transparency " +
                      (opacity < 100 ? "true" : "false") + " >>BDC");
        w.ContentLine("q");
        w.ContentLine("/GSNormal" + QByteArray::number(opacity) + " gs");
        w.ContentLine("/Fm" + PdfName(LayoutFormName(d, position, o)) + " Do");
        w.ContentLine("Q");
        w.ContentLine("EMC");
    }
}

// The exported map itself has depth 0; maps below it follow the separate setting for background
// maps.
bool ObjectsAsVectors(const TPdfDocumentRef& d) {
    return d.Depth == 0 ? Redraw::TopObjectsAsVectors : Redraw::BackgroundMapObjectsAsVectors;
}

}  // namespace

QByteArray SpotName(TPdfWriter& w, int32_t spotIndex) { return PdfName(SpotNameText(w, spotIndex)); }

// Writes one colour space object per selected spot colour. It must run before
// WriteColorSpaceDictionary, which lists the references stored here.
void WriteSeparations(TPdfWriter& w) {
    TRenderDocument& D = w.Document;
    // Indexed by spot number, with an empty entry for each unselected colour, so the indexes stay
    // those of the document's table.
    w.SeparationRefs.assign(size_t(std::max(0, D.SpotColorCount())), QByteArray());
    for (int32_t s = 0; s < D.SpotColorCount(); ++s) {
        if (!D.SpotColorSelectedForExport(s))
            continue;
        const TCmyk k = GetCmykField(D.SpotColorString(s));
        const int32_t n = w.BeginObject();
        w.Line("[ /Separation /" + SpotName(w, s) + " /DeviceCMYK ");
        w.Line("<< /FunctionType 2");
        w.Line("/Domain [0 1]");
        w.Line("/Range [0 1 0 1 0 1 0 1]");
        w.Line("/C0 [ 0 0 0 0 ]");
        // The ink's CMYK look at full tint, from bytes to 0..1: 255 becomes 1.000 and 128 becomes
        // 0.502. With /N 1 the function is linear from no ink in C0, so a tint of 0.5 shows half
        // of each value.
        w.Line("/C1 [ " + Fixed(k.cyan / 255.0, 3) + ' ' + Fixed(k.magenta / 255.0, 3) + ' ' +
               Fixed(k.yellow / 255.0, 3) + ' ' + Fixed(k.black / 255.0, 3) + " ]");
        w.Line("/N 1 >>");
        w.Line(" ]");
        w.Line("endobj");
        w.SeparationRefs[size_t(s)] = QByteArray::number(n) + " 0 R";
    }
}

void WriteColorSpaceDictionary(TPdfWriter& w) {
    w.ColorSpaceDict = w.BeginObject();
    w.Line("<<");
    // Uses the same SpotName as the "cs" and "CS" operators; the two have to match for a viewer to
    // find the colour space.
    for (size_t s = 0; s < w.SeparationRefs.size(); ++s)
        if (!w.SeparationRefs[s].isEmpty())
            w.Line('/' + SpotName(w, int32_t(s)) + ' ' + w.SeparationRefs[s]);
    w.Line(">>");
    w.Line("endobj");
}

// Saves the graphics state and clips to the page rectangle. The "q" is left open on purpose: every
// caller has to write the matching "Q", which also removes the clip and the colours set after it.
void WriteClipRect(TPdfWriter& w) {
    w.ContentLine("q");
    w.ContentLine("0 0 " + Fixed(w.WidthPt, 8) + ' ' + Fixed(w.HeightPt, 8) + " re");
    w.ContentLine("W n");
}

// Sets the fill colour (lower-case operators) and the line colour (upper-case ones) alike, since
// an object may use both. Call it after WriteClipRect, so that the closing "Q" takes the colours
// back.
void WriteColorOperators(TPdfWriter& w, const TCmyk& cmyk, bool overprint, int32_t colourIndex, TRenderDocument& doc) {
    switch (w.Job.RenderMode) {
    case 0:
    case 3: {
        const QByteArray ops = CmykToPdfColor(cmyk);
        w.ContentLine(ops + 'k');
        w.ContentLine(overprint ? "/GSOP1 gs" : "/GSOP0 gs");
        w.ContentLine(ops + 'K');
        break;
    }
    case 2:
    case 5: {
        if (w.SelectedSpot < 0 || !w.SpotColors)
            break;
        int32_t perc = 0;
        if (colourIndex >= 0)
            SpotPercOf(w, doc, colourIndex, w.SelectedSpot, perc);
        // The share is in half percent, so 200 is the full tint 1.000 and 50 gives 0.250.
        const QByteArray tint = Fixed(perc / 200.0, 3);
        const QByteArray name = SpotName(w, w.SelectedSpot);
        w.ContentLine('/' + name + " cs " + tint + " scn");
        // The colour's own overprint, as in the process colours.
        w.ContentLine(overprint ? "/GSOP1 gs" : "/GSOP0 gs");
        w.ContentLine('/' + name + " CS " + tint + " SCN");
        break;
    }
    case 4: {
        // Just the black part is passed on. WriteColorForm and DrawGroup have already replaced the
        // colour by dimmed black in this mode.
        const QByteArray ops = CmykToPdfColor(TCmyk{0, 0, 0, cmyk.black});
        w.ContentLine(ops + 'k');
        w.ContentLine(ops + 'K');
        break;
    }
    default:
        // An unknown mode is logged and writes no colour operators; drawing continues.
        SilentErrorLog(QStringLiteral("ExpPdf.WriteClipRgn.DrawObjects\r\nInvalid Rendermode: ") +
                   QString::number(w.Job.RenderMode));
        break;
    }
}

// Writes all forms of one document: images, colours, then layout objects. Nothing shows on the
// page until WriteLayers places these forms, and the names used there must match.
void PdfRedraw(TPdfWriter& w, const TPdfDocumentRef& d) {
    TRenderDocument& D = *d.Document;
    TDocumentObjects objects;
    CollectObjects(D, objects);
    if (!w.QuietProgress)
        LongWork::ShowProgressOnStatusBar(s_ObjDrawn, QString(), int(std::min<int64_t>(objects.Count, INT_MAX)),
                                          ProgressStep, true);
    // In mode 5 WriteColorForm moves the selection from spot to spot; it is put back at the end
    // through SelectSpot, which also restores the pattern index and the Export.
    const int32_t savedSpot = w.SelectedSpot;
    {
        TFormDrawer drawer(w, d, objects.Count);
        // Image objects.
        ActColor = symImageObject;
        // Written even without image objects or with spot output, when it holds no drawing,
        // because WriteLayers places it in every case.
        w.BeginForm(d.FormPrefix() + QStringLiteral("_-3"));
        // This outer "q" encloses the whole form; each image object nests its own pair inside it.
        WriteClipRect(w);
        if (!w.SpotColors && !objects.Images.empty())
            drawer.DrawGroup(objects.Images.data(), objects.Images.data() + objects.Images.size(), symImageObject, -1,
                             TCmyk{0, 0, 0, 255}, false);
        w.ContentLine("Q");
        w.ContentLine(ClipEndMark("ClipEnd"));
        w.EndStream();
        // One form per colour, the last colour of the table first.
        for (int32_t c = D.ColorCount() - 1; c >= 0 && !UserAbort; --c)
            WriteColorForm(w, d, drawer, objects.ByColour[size_t(c)], c);
    }
    if (!w.SpotColors && !UserAbort)
        DrawLayoutObjects(w, d);
    if (w.Job.RenderMode == 5)
        SelectSpot(w, savedSpot);
    if (!w.QuietProgress)
        LongWork::CloseProgress();
}

// Later layers cover earlier ones, so images lie at the bottom, then the colours from the last of
// the table up to the first, and layout objects on top. A document whose objects are not exported
// as vectors gets no layers here.
void WriteLayers(TPdfWriter& w, const TPdfDocumentRef& d) {
    if (!ObjectsAsVectors(d))
        return;
    try {
        TRenderDocument& D = *d.Document;
        w.ContentLine(QByteArray("/Layer <</Title (Image objects") + LayerFlags + "/Transparency false >>BDC");
        w.ContentLine("q");
        // Rendering intent for the image objects; it ends with the "Q" below and does not affect
        // the colour layers.
        w.ContentLine("/RelativeColorimetric ri");
        w.ContentLine("/GSNormal100 gs");
        w.ContentLine("/Fm" + d.FormPrefix().toLatin1() + "_-3 Do");
        w.ContentLine("Q");
        w.ContentLine("EMC");
        for (int32_t c = D.ColorCount() - 1; c >= 0; --c) {
            // Caught per colour, so that one colour that fails is logged and the others are still
            // placed.
            try {
                WriteColorLayer(w, d, c);
            } catch (const std::exception& e) {
                SilentErrorLog(QStringLiteral("ExpPdf.WriteLayers.WriteColorLayer: ") + QString::fromUtf8(e.what()));
            }
        }
        if (!w.SpotColors)
            WriteLayoutLayers(w, d);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpPdf.WriteLayers: File \"") + d.Document->FileName() +
                                 QStringLiteral("\"\r\n") + QString::fromUtf8(e.what()));
    }
}

}
