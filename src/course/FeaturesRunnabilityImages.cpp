// FeaturesRunnabilityImages.cpp — the images of the runnability rasters: each
// pair of colour and symbol drawn as plain solid shapes into a 1-bit image in
// memory, whose set pixels name the symbol in the pixel lists.
#include "course/FeaturesRunnability.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QDir>
#include <QFileInfo>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/FileFeaturesRunnability.h"
#include "course/ImpassableFeatures.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ZelkObject.h"
#include "exchange/ExpRaster.h"
#include "exchange/ExpTiff.h"
#include "exchange/Export.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformFolders.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/MapSymbolSemantics.h"
#include "symbols/SymbolSys.h"

namespace {

using namespace MapSymbolSemantics;

// The image being drawn: one program-wide set, read by the renderer's hooks.
struct TRunImageState {
    // Position in relevantSymbolsByColorArray, not a colour number; -1 means no colour.
    int32_t ColorIndex = -1;
    int32_t SymNum = 0;
    // Tells the hooks whether the document the renderer asks about is the one being imaged.
    QString FileName;
    TKmd* Doc = nullptr;
    // Holds the rewritten symbol that Symbol.Record points into. Replacing or clearing it leaves
    // that pointer stale, so Symbol must be set again or HasSymbol turned off before the next
    // drawing.
    std::vector<uint8_t> Record;
    TRenderSymbol Symbol;
    bool HasSymbol = false;
};
// The hooks are plain callbacks without a context argument, so they find the state through this
// single static object. Two runs at once would overwrite each other's symbol.
TRunImageState& RunImage()
{
    static TRunImageState state;
    return state;
}

// Works with the closest specification, so a symbol set without an exact match can still qualify.
bool RunImgIsomOrIssom(TKmd* d)
{
    if (!d || !d->Symbols)
        return false;
    const TIofSpecification s = d->Symbols->GetIofSpecificationOrClosest();
    return s == spISOM2000 || s == spISOM2017 || s == spISSOM2007 || s == spISSprOM2019 || s == spISSprOM2019_2;
}

// True when either the document's own symbols or the course setting of the current map says so;
// the answer can therefore change with CurrentKmd.
bool RunImgSkiO(TKmd* d)
{
    return (d && d->Symbols && d->Symbols->GetIofSpecification(false) == spISSkiOM) ||
           (CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsIofSpecificationIsSkiOM());
}

// Leaves a point symbol one colour: the first that is not black, or its first colour when all
// those looked at are black. With black and then green, the elements are recoloured green and
// Colors[0] becomes green. A symbol with fewer than two colours is left untouched, rings included.
void RunImgRewritePoint(TKmd* d, TBaseSym* s)
{
    if (s->nColors < 2)
        return;
    TOSym o;
    if (!o.FirstSymEltFromPointSymbol(s, -1))
        return;
    const int n = std::min<int>(s->nColors, 14);
    for (int i = 0; i < n; ++i) {
        // Without a colour table the group is undefined, which counts as not black, so the first
        // colour is taken.
        const TColorGroup g = d && d->Colors ? d->Colors->GetColorGroup(s->Colors[i]) : cgUndefined;
        if (g != cgBlack) {
            o.ChangeSymbolElementsColor(s->Colors[i]);
            s->Colors[0] = s->Colors[i];
            break;
        }
    }
    s->nColors = 1;
    // Rings become dots, so that the inside of the symbol is marked as well as its outline.
    o.ChangeSymbolElementsType(seCircle, seDot);
}

// Turns a line symbol into one solid line in one colour. The order of the cases matters, as the
// first match decides: filled double line, double line with one side only, main line, dotted line,
// then the rest. The gaps and decorations are cleared at the end for each case.
void RunImgRewriteLine(TKmd* d, TLineSym& l, bool weighted)
{
    l.nColors = 1;
    if (l.IsDblLine() && l.DblWidth > 0 && l.DblFlags == 1) {
        // The single line covers the fill and half of each side line: sides of 20 and 20 around a
        // fill of 60 give 10 + 60 + 10 = 80. This must be computed before the side widths are set
        // to 0 below.
        l.LineWidth = int16_t(l.DblLeftWidth / 2 + l.DblWidth + l.DblRightWidth / 2);
        l.LineColor = l.Colors[0] = l.DblFillColor;
        l.DblMode = 0;
    } else if (l.IsDblLineLeftOrRightOnly(0)) {
        if (l.DblLeftWidth > 0)
            l.Colors[0] = l.DblLeftColor;
        else if (l.DblRightWidth > 0)
            l.Colors[0] = l.DblRightColor;
    } else if (l.HasMainLine()) {
        l.Colors[0] = l.LineColor;
        l.DblMode = 0;
        // Paths are drawn narrow, so that what lies beside them keeps its own runnability.
        if (weighted && (IsRoad(d, &l) || IsVehicleTrack(d, &l) || IsFootpath(d, &l) || IsSmallFootpath(d, &l))) {
            l.LineWidth = 20;
            l.LineStyle = 1;
        }
    } else if (RunImgIsomOrIssom(d) && IsDottedLineWithoutMainLine(d, &l)) {
        const int32_t width = GetDottedLineWithoutMainLineWidth(d, &l);
        l.LineColor = l.Colors[0] = int16_t(l.GetPrimarySymColorNum());
        l.LineWidth = int16_t(width / 2);
        l.LineStyle = 1;
        l.DblMode = 0;
    } else if (!RunImgSkiO(d)) {
        l.LineWidth = 0;
        l.DblMode = 0;
    } else if (IsPurpleLineSymbol800To814(d, &l)) {
        l.LineColor = l.Colors[0] = int16_t(l.GetPrimarySymColorNum());
        l.LineWidth = 200;
        l.LineStyle = 1;
        l.DblMode = 0;
    }
    // With dash lengths, gaps, symbols along the line and framing at zero, nothing interrupts the
    // line or adds to it.
    l.DistFromStart = l.DistToEnd = l.MainLength = l.EndLength = l.MainGap = l.SecGap = l.EndGap = 0;
    l.DblGap = l.DblLeftWidth = l.DblRightWidth = 0;
    l.nPrimSym = 0;
    l.DecMode = 0;
    l.FrWidth = 0;
}

// Turns an area symbol into a plain fill. An existing fill wins over hatching, and hatching counts
// only in the colour being imaged. A structure in that colour wins over both: with fill colour 5
// and structure colour 9, the image for colour 9 is filled with 9, the one for colour 5 with 5. If
// none applies, the area stays unfilled.
void RunImgRewriteArea(TAreaSym& a, int32_t colorNumber)
{
    a.nColors = 1;
    if (a.IsFill()) {
        a.Colors[0] = a.FillColor;
    } else if (a.HatchMode > 0 && a.HatchColor == colorNumber) {
        a.FillOn = 1;
        a.FillColor = a.Colors[0] = a.HatchColor;
    }
    if (a.StructMode != 0 && a.GetFirstStructColor() == colorNumber) {
        a.FillOn = 1;
        a.FillColor = a.Colors[0] = int16_t(colorNumber);
    }
    // The border line goes as well; RunImgRendering makes up for it by enlarging the area.
    a.BorderOn = 0;
    a.HatchMode = 0;
    a.StructMode = 0;
}

// Called by the renderer for an object about to be drawn. It swaps in the rewritten symbol and
// changes the shape of area objects in place. It does not compare the object's symbol with the
// chosen one; that choice belongs to the IsSelectedRunnabilitySymbol hook.
void RunImgRendering(TRenderDocument& /*D*/, TZelkObject& o, const TRenderSymbol*& s)
{
    TRunImageState& st = RunImage();
    try {
        if (st.HasSymbol)
            s = &st.Symbol;
        if (o.Otp != otArea || !st.Doc || !st.Doc->FileFeaturesRunnability)
            return;
        const int32_t w = st.Doc->FileFeaturesRunnability->GetAreaSymbolBorderWidth(st.SymNum);
        if (w <= 0)
            return;
        // The area grows by half its border line (or the clusters' margin).
        o.Normalize();
        TZelkObject moved;
        // When the parallel outline cannot be made, the area is drawn at its own size.
        if (o.MoveParallel(moved, w, false, 0)) {
            // The shifted outline can hold points that nearly coincide, so they are thinned out
            // after the copy.
            o.CopyFrom(moved);
            o.RemoveDuplicateVertices(2);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapFeaturesRunnability.SetRunnabilityFeaturesMapRendering"),
                             ExceptionText(e));
    }
}

// The virtual areas of the document being imaged when its symbol is the chosen one.
Redraw::TRunnabilityAreas RunImgDerivedAreas(TRenderDocument& D)
{
    Redraw::TRunnabilityAreas out;
    TRunImageState& st = RunImage();
    if (!st.Doc || !st.Doc->FileFeaturesRunnability || D.FileName() != st.FileName)
        return out;
    TFileFeaturesRunnability& f = *st.Doc->FileFeaturesRunnability;
    // The crossing section comes with its own area object, so no symbol or polygon list is set for
    // it.
    if (st.SymNum == 710900) {
        if (f.CrossingSectionArea && f.CrossingSectionArea->Sym == 710900)
            out.CrossingSectionArea = f.CrossingSectionArea.get();
        return out;
    }
    const std::pair<int32_t, const std::vector<TDPoly>*> kinds[] = {
        {f.DenseBoulderFieldAreaSym, &f.DenseBoulderFieldAreaObjList},
        {f.StonyGroundSlowRunningAreaSym, &f.StonyGroundSlowRunningAreaObjList},
        {f.StonyGroundWalkAreaSym, &f.StonyGroundWalkAreaObjList},
        {f.StonyGroundFightAreaSym, &f.StonyGroundFightAreaObjList},
    };
    // The range check keeps out a kind whose symbol number is unset or lies elsewhere. If two
    // kinds share a number, the later one in the table is used.
    for (const auto& [sym, list] : kinds)
        if (st.SymNum == sym && st.HasSymbol && sym >= 209000 && sym <= 212000) {
            out.Symbol = &st.Symbol;
            out.Polygons = list;
        }
    return out;
}

// Draws rc of the current render document into image (set = black).
bool RunImgRender(const LRect& rc, double dRes, Calc::TBooleanImageArray& image)
{
    // The pixel count is the extent in inches times the resolution, rounded: an extent two inches
    // wide at 100 dpi gives 200 columns. An extent that rounds to zero pixels makes no image.
    const int32_t W = int32_t(std::nearbyint(dRes * (double(rc.x2) - rc.x1) / MapUnitsPerInch));
    const int32_t H = int32_t(std::nearbyint(dRes * (double(rc.y2) - rc.y1) / MapUnitsPerInch));
    if (W < 1 || H < 1)
        return false;
    image.assign(size_t(H), std::vector<bool>(size_t(W), false));
    ExpRaster::TDrawingStateScope state;
    ExportExtentRect = rc;
    ExpRaster::SetBitmapDrawingState(rc, dRes, false);
    ExpRaster::TTileRun run;
    run.W = W;
    run.H = H;
    run.RowBytes = 3 * W;
    // The drawing arrives in strips of three bytes per pixel, and Top places each strip in the
    // whole image. Rows beyond H are skipped, since image has no room for them.
    run.StripDone = [&image, W, H](const ExpRaster::TStrip& s) {
        for (int32_t i = 0; i < s.Rows && s.Top + i < H; ++i) {
            const uint8_t* p = s.Row(i);
            std::vector<bool>& row = image[size_t(s.Top + i)];
            // Black as the 1-bit export reads it: any channel below half.
            for (int32_t x = 0; x < W; ++x, p += 3)
                if (p[0] < 128 || p[1] < 128 || p[2] < 128)
                    row[size_t(x)] = true;
        }
        return true;
    };
    return ExpRaster::RunTiles(run, 0) == ExpRaster::TRunEnd::Done;
}

// Everything a run changes, put back on every path.
struct TRunImageScope {
    TKmd* SavedCurrent = CurrentKmd;
    TRenderDocument* SavedRender = CurrentRenderDocument;
    int32_t SavedMode = ColorOutputMode;
    Redraw::TAnalysisHooks SavedHooks = Redraw::AnalysisHooks;
    ~TRunImageScope()
    {
        Redraw::AnalysisHooks = SavedHooks;
        ColorOutputMode = SavedMode;
        CurrentRenderDocument = SavedRender;
        SetCurrentKmd(SavedCurrent);
        // HasSymbol goes off together with Record, because Symbol still points into the bytes
        // cleared here.
        TRunImageState& st = RunImage();
        st.Doc = nullptr;
        st.HasSymbol = false;
        st.Record.clear();
    }
};

// Gives each map name its own folder: with the temporary folder /tmp, a map forest.kmd gets
// /tmp/_run_forest/. PrepareRunnabilityArray deletes this folder with all its content, so nothing
// else may be kept there.
QString RunImgTemporaryPath(const TKmd* doc)
{
    QString folder = ImpassableFeatures::TemporaryPathHook ? ImpassableFeatures::TemporaryPathHook()
                                                           : Platform::TempFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("_run_") + QFileInfo(doc->WorkFile.FileName()).completeBaseName() +
           QLatin1Char('/');
}

}

namespace FeaturesRunnabilityImages {

// Sets neither the render document nor the output mode or the hooks; the caller must have prepared
// them.
bool RenderBlackImage(const LRect& rc, double dRes, Calc::TBooleanImageArray& image)
{
    return RunImgRender(rc, dRes, image);
}

// The callbacks read the shared state when they are called, so one installation serves the whole
// run while the state moves from symbol to symbol.
void InstallRenderingHooks()
{
    Redraw::AnalysisHooks.IsSelectedRunnabilitySymbol = [](const TRenderSymbol& s) {
        return s.SymNum == RunImage().SymNum;
    };
    Redraw::AnalysisHooks.SelectedRunnabilityColorIndex = [](TRenderDocument& D) {
        return D.FileName() == RunImage().FileName ? RunImage().ColorIndex : -1;
    };
    Redraw::AnalysisHooks.SetRunnabilityFeaturesMapRendering = RunImgRendering;
    Redraw::AnalysisHooks.RunnabilityDerivedAreas = RunImgDerivedAreas;
}

// Clears the four hooks rather than bringing back earlier ones; TRunImageScope is what restores
// those.
void UninstallRenderingHooks()
{
    Redraw::AnalysisHooks.IsSelectedRunnabilitySymbol = nullptr;
    Redraw::AnalysisHooks.SelectedRunnabilityColorIndex = nullptr;
    Redraw::AnalysisHooks.SetRunnabilityFeaturesMapRendering = nullptr;
    Redraw::AnalysisHooks.RunnabilityDerivedAreas = nullptr;
}

// Returns a rewritten copy of the symbol as raw bytes; s itself is not changed. Point, line and
// area symbols are rewritten by their type, others are copied as they are. If the rewriting
// throws, the error is logged and the bytes are returned as far as they were changed.
std::vector<uint8_t> RunnabilityRecordOf(TKmd* doc, const TBaseSym& s, int32_t colorNumber, bool weighted)
{
    // The buffer is at least as large as the line and area structures, so the fields of a shorter
    // record read as zero instead of lying past its end.
    const size_t size = size_t(std::max<int32_t>({s.Size, 832, int32_t(sizeof(TLineSym)), int32_t(sizeof(TAreaSym))}));
    std::vector<uint8_t> bytes(size, 0);
    // A negative Size copies nothing and leaves the record zeroed.
    std::memcpy(bytes.data(), &s, size_t(std::max<int32_t>(0, std::min<int32_t>(s.Size, int32_t(size)))));
    TBaseSym* r = reinterpret_cast<TBaseSym*>(bytes.data());
    try {
        if (r->Otp == stPointSym)
            RunImgRewritePoint(doc, r);
        else if (r->Otp == stLineSym && s.Size >= FixedSymbolSize(stLineSym))
            RunImgRewriteLine(doc, *static_cast<TLineSym*>(r), weighted);
        else if (r->Otp == stAreaSym && s.Size >= FixedSymbolSize(stAreaSym))
            RunImgRewriteArea(*static_cast<TAreaSym*>(r), colorNumber);
    } catch (const std::exception&) {
        SilentErrorLog(QStringLiteral("SetRunnabilityFeaturesRenderMode ") + QString::number(s.SymNum));
    }
    return bytes;
}

}

// Adds the symbol index to the list of each pixel set in image. Rows and columns are used
// unchanged, so the image must have been drawn with the same extent and resolution as the array.
// An index without a record adds nothing.
void TFeaturesRunnability::CopyCurrentSymbolIdsToImageArray(const Calc::TBooleanImageArray& image, uint16_t index)
{
    TRunnabilitySymbolRecord rec;
    if (!GetRunnabilitySymbolRecordByIndex(index, rec))
        return;
    for (size_t r = 0; r < image.size(); ++r)
        for (size_t c = 0; c < image[r].size(); ++c)
            if (image[r][c])
                SymbolsIdxImageArray.Add(int32_t(r), int32_t(c), index, rec.isBlockout);
}

// Images one symbol after another, for each document, colour and symbol, and collects the results
// as pixel lists. Given an export path, it also writes each image as a TIFF. The symbol list is
// built in the same run, as the numbers in the pixel lists are positions in it.
bool TFeaturesRunnability::PrepareRunnabilityArray(const LRect& rc, double dRes, const QString& sExportPath)
{
    try {
        if (!o)
            return false;
        // The program's own work folder is emptied; a folder the caller names is only added to.
        sTempImagePath = sExportPath.isEmpty() ? RunImgTemporaryPath(o) : sExportPath;
        if (!sTempImagePath.endsWith(QLatin1Char('/')))
            sTempImagePath += QLatin1Char('/');
        if (sExportPath.isEmpty() && QFileInfo(sTempImagePath).isDir())
            QDir(sTempImagePath).removeRecursively();
        TmpTiffFileList.clear();
        if (rc.x1 == rc.x2) {
            SilentErrorLog(QStringLiteral("TFeaturesRunnability.PrepareRunnabilityArray: No extent"));
            return false;
        }
        if (dRes < 1) {
            SilentErrorLog(QStringLiteral("TFeaturesRunnability.PrepareRunnabilityArray: Invalid Resolution"));
            return false;
        }
        SetSpecification();
        // The list and the pixel array start empty together; indexes left from an earlier run
        // would point at other symbols.
        SymbolSemanticsIndex.List.clear();
        isSymIndex2Bytes = false;
        InitSymbolsIdxImageArrayByResolution(rc, dRes);

        TRunImageScope scope;
        FeaturesRunnabilityImages::InstallRenderingHooks();
        TRunImageState& st = RunImage();
        int32_t made = 0, total = 0;
        ForEachDocument([&](TKmd* d) {
            if (!d || !d->Symbols || !d->FileFeaturesRunnability)
                return;
            TFileFeaturesRunnability& f = *d->FileFeaturesRunnability;
            // Takes the marks off again on each way out of this pass, whether by return or by
            // exception.
            struct TUnmark {
                TKmd* D;
                ~TUnmark() { D->Symbols->SymList.UnmarkAll(); }
            } unmark{d};
            f.oKmd = o;
            st.FileName = d->FileName;
            st.Doc = d;
            d->Symbols->SymList.MarkAllUsed();
            f.PrepareRelevantSymbolsByColorList();
            f.UpdateRelevantSymbolSemanticsList();
            // The count so far: the images of earlier documents and all of this one.
            for (const TSymbolsByColor& entry : f.relevantSymbolsByColorArray)
                total += int32_t(entry.symNumArray.size());
            SetCurrentKmd(d);
            TKmdRenderDocument render(*d);
            CurrentRenderDocument = &render;
            ColorOutputMode = comRunnability;
            // The hook compares by position, so ColorIndex gets i, while the rewriting of the
            // symbol below needs entry.colorNumber.
            for (int32_t i = int32_t(f.relevantSymbolsByColorArray.size()) - 1; i >= 0; --i) {
                st.ColorIndex = i;
                const TSymbolsByColor& entry = f.relevantSymbolsByColorArray[size_t(i)];
                for (const int32_t symNum : entry.symNumArray) {
                    if (UserAbort)
                        return;
                    st.SymNum = symNum;
                    const TBaseSym* s = d->Symbols->FindSymbol(symNum);
                    // Numbers that the map's symbol set lacks may belong to virtual symbols, so
                    // those are tried before the symbol is given up.
                    if (!s)
                        s = MapSymbolSemantics::GetVirtualRunnabilitySymbol(symNum);
                    if (!s) {
                        SilentErrorLog(QStringLiteral("UpdateRunnabilitySymbol ") + QString::number(symNum) +
                                       QLatin1Char('\n') + d->FileName);
                        continue;
                    }
                    // The record has to be in place before Symbol.Record takes its address, since
                    // the assignment can move the bytes.
                    st.Record = FeaturesRunnabilityImages::RunnabilityRecordOf(d, *s, entry.colorNumber,
                                                                               isWeightedGraphRouteAnalyzer);
                    // Starts from the renderer's own entry where there is one and then overrides
                    // number, type, record and colour, so that the rewritten symbol is drawn in
                    // its one remaining colour.
                    const TRenderSymbol* shown = render.GetSymInfo(symNum);
                    st.Symbol = shown ? *shown : TRenderSymbol{};
                    st.Symbol.SymNum = symNum;
                    st.Symbol.Otp = s->Otp;
                    st.Symbol.Record = st.Record.data();
                    st.Symbol.nColors = 1;
                    st.Symbol.Colors = {reinterpret_cast<const TBaseSym*>(st.Record.data())->Colors[0]};
                    st.HasSymbol = true;
                    ++made;
                    const QString hint = QString::number(made) + QLatin1Char('/') + QString::number(total);
                    LongWork::ShowHintOnStatusBar(hint);
                    if (ProgressHint)
                        ProgressHint(hint);
                    Calc::TBooleanImageArray image;
                    if (!RunImgRender(runRc, runRes, image))
                        break;   // the rest of this colour makes no image either
                    CopyCurrentSymbolIdsToImageArray(image, GetRunnabilitySymbolRecordIndexBySymNum(symNum));
                    if (!sExportPath.isEmpty()) {
                        const QString file = sTempImagePath + QFileInfo(d->WorkFile.FileName()).completeBaseName() +
                                             QStringLiteral("_rF_%1_%2.tiff").arg(i).arg(symNum);
                        QDir().mkpath(sTempImagePath);
                        // The export reads its settings from the document, so they are changed for
                        // this one file and put back afterwards.
                        const QString savedExport = d->ExportPar, savedTiff = d->TiffPar;
                        SetBoolField(d->ExportPar, QLatin1Char('w'), true);
                        const double scale = d->ScaleCs ? d->ScaleCs->MapScale : 0;
                        // The size of a pixel on the ground in metres: at 1:10000 and 254 dpi,
                        // 0.0254 * 10000 / 254 = 1. Without a scale it is 0.
                        SetStrField(d->ExportPar, QLatin1Char('i'), FloatToPointStr(0.0254 * scale / dRes, 6));
                        SetIntField(d->TiffPar, QLatin1Char('c'), 1);
                        // Draws again while the hooks and the state still hold this symbol, so the
                        // file shows the same symbol as the image. Only files that were written
                        // enter the list.
                        if (ExpTiff::ExpTiffFile(runRc, runRes, ExpTiff::tmBW1, file, false, false, false))
                            TmpTiffFileList << file;
                        d->ExportPar = savedExport;
                        d->TiffPar = savedTiff;
                    }
                }
            }
            st.HasSymbol = false;
            CurrentRenderDocument = scope.SavedRender;
        });
        LongWork::ClearHintOnStatusBar();
        if (ProgressHint)
            ProgressHint(QString());
        // With 255 symbols the indexes run from 0 to 254 and fit the file. The 256th symbol has
        // index 255, which Build leaves out, hence the warning from that number on.
        isSymIndex2Bytes = SymbolSemanticsIndex.List.size() >= 256;
        if (isSymIndex2Bytes)
            WarningMessage(QString::fromLatin1(FeaturesRunnabilityImages::MaxSymbolsWarning), QString(), 0);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFeaturesRunnability.PrepareRunnabilityArray"), ExceptionText(e));
        return false;
    }
}
