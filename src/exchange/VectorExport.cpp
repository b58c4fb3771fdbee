// VectorExport.cpp — what the vector exports share: the job, the walk, the parts.
#include "exchange/VectorExport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <QFileInfo>

#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "render/GraphSys.h"
#include "render/GraphSysVector.h"
#include "symbols/Config.h"
#include "render/OutputDrawingState.h"
#include "render/Redraw.h"
#include "render/RenderWorkers.h"
#include "exchange/ExpGlobal.h"
#include "exchange/Export.h"
#include "document/Kmd.h"
#include "coords/Scale.h"
#include "render/KmdRenderDocument.h"
#include "render/RenderDocument.h"
#include "coords/ScaleAndCooSystemSys.h"

namespace VectorExport {

// Both scales end up positive: without a usable map scale the job gets 15000, and without an
// output scale it gets the map scale, so later divisions by them hold. job.Export is a bare
// pointer into kmd, which must therefore outlive the job's use of it.
void FillJobFromMap(TVectorJob& job, TKmd& kmd, const LRect& extent, const QString& fileName) {
    job.Extent = extent;
    job.FileName = fileName;
    job.MapScale = kmd.ScaleCs && kmd.ScaleCs->MapScale > 0 ? kmd.ScaleCs->MapScale : 15000;
    job.OutputScale = GraphSys::OutputScale > 0 ? GraphSys::OutputScale : job.MapScale;
    job.RenderMode = ExpGlobal::RenderMode;
    job.Export = kmd.Export.get();
    job.RasterDpi = ExpGlobal::RasterDpi;
}

// Wraps the open map in a document that lives on this stack frame, fills the job from it and hands
// over to run. The document is gone when this returns, so run must not keep a reference to it.
bool ExportCurrentMap(TVectorJob& job, const LRect& extent, const QString& fileName, const QString& where,
                      const std::function<bool(TRenderDocument& document)>& run) {
    TKmd* kmd = CurrentKmd;
    if (!kmd) {
        InternalErrorMessage(where, QStringLiteral("No map is open."));
        return false;
    }
    TKmdRenderDocument document(*kmd);
    FillJobFromMap(job, *kmd, extent, fileName);
    return run(document);
}

}

namespace VectorExport {

namespace {

// The files open above the present one, as a linked list whose nodes sit in the recursion's own
// stack frames. It catches a map that contains itself, directly or through others; the same file
// listed twice side by side is not in the chain and is visited twice.
struct TChain {
    const TChain* Next;
    QString File;
};

// Qt gives an empty canonical path for a file that does not exist, so a map never saved is
// compared by its name as it stands.
QString CanonicalOf(const QString& file) {
    const QString c = QFileInfo(file).canonicalFilePath();
    return c.isEmpty() ? file : c;
}

bool InChain(const TChain* chain, const QString& file) {
    for (const TChain* c = chain; c; c = c->Next)
        if (c->File == file)
            return true;
    return false;
}

bool IsMapFile(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("kmd") || suffix == QLatin1String("ekmd");
}

// Visits the background maps first and the document itself last. If the top map lists A and then
// B, and A lists C, the callbacks come as C, A, B, top, with visit numbers 0 to 3. An abort skips
// the entries that remain, but documents already entered still get their callback.
void Walk(TRenderDocument& D, int32_t depth, int32_t number, int32_t dim, const TChain* chain, bool secondPass,
          const TPassCallback& callback, int32_t& visit) {
    const QString self = CanonicalOf(D.FileName());
    if (InChain(chain, self))
        return;
    const TChain node{chain, self};
    if (!D.BackgroundMapsHidden() && !D.SymbolEditorActive()) {
        // An abort ends the walk before the next entry.
        if (!UserAbort)
            ForEachShownBackgroundMap(D, [&](int32_t i, const QString& bm, const QString& file) {
                // Tested before opening, so an entry that would close a circle is never loaded.
                // Returning true goes on to the next entry; this applies also to a file that
                // cannot be opened.
                if (!IsMapFile(file) || InChain(&node, CanonicalOf(file)))
                    return !UserAbort;
                TRenderDocument* b = D.OpenBackgroundMapDocument(file);
                if (!b)
                    return !UserAbort;
                BackgroundMapDim = GetIntField(bm, QLatin1Char('d'), 0);
                Walk(*b, depth + 1, i, BackgroundMapDim, &node, secondPass, callback, visit);
                BackgroundMapDim = 0;
                D.ReleaseBackgroundMapDocument(b);
                return !UserAbort;
            });
    }
    // Set again here although the caller has set the dim already: the walks of deeper maps have
    // since overwritten both globals and left them at zero.
    BackgroundMapDepth = depth;
    BackgroundMapDim = dim;
    TWalkDocument d;
    d.Document = &D;
    d.Depth = depth;
    d.NumberInBackgroundMapList = number;
    d.Dim = dim;
    // The counter runs through the whole tree and starts at 0 in each pass, so a document has the
    // same number in both passes as long as the shown entries stay the same and nothing aborts.
    d.Visit = visit++;
    callback(d, secondPass);
    BackgroundMapDim = 0;
    BackgroundMapDepth = 0;
}

}

void WalkBackgroundMapFiles(TRenderDocument& document, bool secondPass, const TPassCallback& callback) {
    int32_t visit = 0;
    Walk(document, 0, 0, 0, nullptr, secondPass, callback, visit);
}

// Walks the whole tree twice inside one drawing run, with between called once in the middle. After
// an abort between is left out, and the second walk enters no background map but still calls back
// for the top document.
void RunVectorExportPasses(TRenderDocument& document, const TPassCallback& callback,
                           const std::function<void()>& between) {
    const GraphSys::TDrawingRun run;
    WalkBackgroundMapFiles(document, false, callback);
    if (between && !UserAbort)
        between();
    WalkBackgroundMapFiles(document, true, callback);
}

// Dim and intensity are applied one after the other, each with its own rounding. A black of 200
// with a dim of 25 becomes 150, and an intensity of 50 then makes it 75. A dim outside 1 to 100
// changes nothing, and an intensity of 100 or more never strengthens a colour.
TCmyk DimCmyk(const TCmyk& cmyk, int32_t dimPercent) {
    TCmyk c = cmyk;
    auto scale = [](uint8_t& b, double f) { b = uint8_t(std::clamp(Calc::RoundToInt32(b * f), 0, 255)); };
    if (dimPercent > 0 && dimPercent <= 100)
        for (uint8_t* b : {&c.cyan, &c.magenta, &c.yellow, &c.black})
            scale(*b, (100 - dimPercent) / 100.0);
    if (GraphSys::IntensityPercent < 100)
        for (uint8_t* b : {&c.cyan, &c.magenta, &c.yellow, &c.black})
            scale(*b, GraphSys::IntensityPercent / 100.0);
    return c;
}

}

namespace VectorExport {

namespace {

void AddOnce(TRasterReasons& r, const QString& text) {
    if (!r.Reasons.contains(text))
        r.Reasons << text;
}

// Collects reasons from the whole tree of background maps, each map's entries being judged by that
// map's own view mode. The chain stops circles as in Walk. The callback returns true throughout,
// so one reason found does not end the search for others.
void CheckBackgroundMaps(TRenderDocument& D, const TChain* chain, bool topHidden, TRasterReasons& r) {
    const QString self = CanonicalOf(D.FileName());
    if (InChain(chain, self))
        return;
    const TChain node{chain, self};
    if (!D.BackgroundMapsHidden() && !topHidden) {
        ForEachShownBackgroundMap(D, [&](int32_t, const QString& bm, const QString& file) {
            if (!IsMapFile(file)) {
                AddOnce(r, s_RasterBackgroundMap);
                return true;
            }
            if (GetBoolField(bm, QLatin1Char('t'), false))
                AddOnce(r, s_TransparentZELKBackgroundMap);
            if (D.ViewMode() == 1)
                AddOnce(r, s_ZelkBackgroundMapInSpot);
            if (D.ViewMode() == 2 || D.ViewMode() == 3)
                AddOnce(r, s_ZelkBackgroundMapInDraftMode);
            // The reasons above count even when the map file is missing; just the descent into it
            // needs a file that exists.
            if (D.SymbolEditorActive() || !QFileInfo(file).isFile())
                return true;
            if (TRenderDocument* b = D.OpenBackgroundMapDocument(file)) {
                CheckBackgroundMaps(*b, &node, false, r);
                D.ReleaseBackgroundMapDocument(b);
            }
            return true;
        });
    }
}

// An entry counts when its 'r' and 's' fields are both set. Without the layout hook there are no
// entries and the answer is false.
bool HasShownLayoutImage(TRenderDocument& D) {
    const TNumStringList* entries = LayoutHooks.ShownEntries ? LayoutHooks.ShownEntries(D) : nullptr;
    if (!entries)
        return false;
    for (int i = 0; i < entries->Count(); ++i) {
        const QString ps = entries->Strings(i);
        if (GetBoolField(ps, QLatin1Char('r'), false) && GetBoolField(ps, QLatin1Char('s'), false))
            return true;
    }
    return false;
}

}

TRasterReasons RasterModeExists(TRenderDocument& D, int32_t device, bool spotChoice) {
    TRasterReasons r;
    try {
        const int32_t view = D.ViewMode();
        if (device == GraphSys::odPostScript) {
            bool transparent = false;
            // A colour without a 't' field counts as 100, thus opaque; the first one below 100
            // settles the question.
            for (int32_t c = 0; c < D.ColorCount() && !transparent; ++c)
                transparent = GetIntField(D.ColorString(c), QLatin1Char('t'), 100) < 100;
            // The layout image is given as a reason when the transparency reason was not.
            // LayoutImagesExist is set separately further down, so it is right for every device
            // and also when the transparency reason won.
            if (transparent && !spotChoice)
                AddOnce(r, s_TransparentMap);
            else if (HasShownLayoutImage(D))
                AddOnce(r, s_LayoutImage);
        }
        if (view == 1 && (device == GraphSys::odPostScript || device == GraphSys::odSvg))
            AddOnce(r, s_MapInSpot);
        if (view == 2 || view == 3)
            AddOnce(r, s_TransparentMap);
        CheckBackgroundMaps(D, nullptr, false, r);
        r.LayoutImagesExist = HasShownLayoutImage(D);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpVector.CheckBackgroundMaps"), QString::fromUtf8(e.what()));
    }
    return r;
}

// Converts the resolution wanted on the output into one at map scale. 300 dpi for a 1:15000 map
// put out at 1:10000 gives 300 * 15000 / 10000 = 450, because the enlargement spreads the pixels.
// 0 means that some input was not positive.
double RasterDpiForExpScale(int32_t rasterDpi, double mapScale, double outputScale) {
    if (rasterDpi <= 0 || mapScale <= 0 || outputScale <= 0)
        return 0;
    return rasterDpi * mapScale / outputScale;
}

int32_t ExportFormatToDevice(int32_t format) {
    switch (format) {
    case 2: return GraphSys::odPdf;
    case 3: return GraphSys::odPostScript;
    case 4: return GraphSys::odSvg;
    case 6: return GraphSys::odBitmap;
    case 10: return GraphSys::odDxf;
    default: return 0;
    }
}

}

namespace VectorExport {

// What an export changes beyond a print's drawing state: the view, the
// colour modes, the colour drawn, the vector choices and the pattern names.
struct TExportDrawingState::TState {
    // The member initialisers are the snapshot, so a TExportDrawingState has to be created before
    // StartOutput, which overwrites most of these globals.
    TOutputDrawingState Output;
    LRect View = GraphSys::ViewRect, Window = GraphSys::WindowRect;
    int32_t Mode = ColorOutputMode, Render = ExpGlobal::RenderMode, Act = GraphSys::ActColor;
    TCmyk Colour = GraphSys::CurColor;
    bool Top = Redraw::TopObjectsAsVectors, Back = Redraw::BackgroundMapObjectsAsVectors;
    void Restore() {
        // The device goes back too: a window painting next finds its own.
        Output.Restore();
        GraphSys::ViewRect = View;
        GraphSys::WindowRect = Window;
        GraphSys::ActColor = Act;
        GraphSys::CurColor = Colour;
        ColorOutputMode = Mode;
        ExpGlobal::RenderMode = Render;
        Redraw::TopObjectsAsVectors = Top;
        Redraw::BackgroundMapObjectsAsVectors = Back;
        // These are emptied rather than put back, so names gathered by one export cannot reach the
        // next.
        VectorExport::PatternNameList.clear();
        VectorExport::StrokedPatternNameList.clear();
        VectorExport::PdfSpotPatternIndex = -1;
    }
};

TExportDrawingState::TExportDrawingState() : S(std::make_unique<TState>()) {}
// Restoring in the destructor covers every way out of an export, an exception included.
TExportDrawingState::~TExportDrawingState() { S->Restore(); }

// A file that was never committed is dropped here. After Commit File is null, and Abort does
// nothing.
TVectorTextFile::~TVectorTextFile() { Abort(); }

// Drops an unfinished file first, so one object can serve several targets in turn. On failure the
// user is told before the throw, which is why Write catches EFileError without a further message.
void TVectorTextFile::Begin(const QString& target) {
    Abort();
    if (!Out.Begin(target)) {
        FileFailureMessage(s_CannotCreate, target, Out.ReasonCode());
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, Out.Reason()));
    }
    // An export often goes over its last one, as large.
    Out.ReleaseReplacedInBackground();
    File = std::make_unique<TFileClass>();
    File->iFileHandle = Out.Handle();
    // A failed write names the file the user chose, not the hidden one beside it.
    File->FileName = target;
    File->IsOpen = true;
    Target = target;
    // From here on the drawing code writes to this file through the global pointer. File must stay
    // alive until Detach has cleared that pointer.
    OutputFile = File.get();
}

void TVectorTextFile::Detach() {
    // Has to come first, while OutputFile and the handle still lead to the file. If it throws
    // during Commit, File is still set, so a later Abort drops the unfinished output.
    GraphSys::FlushGraphOutput();
    if (OutputFile == File.get())
        OutputFile = nullptr;
    if (File) {
        // The replacement owns the handle.
        File->iFileHandle = Platform::InvalidFileHandle;
        File->IsOpen = false;
        File.reset();
    }
}

void TVectorTextFile::Flush() { GraphSys::FlushGraphOutput(); }

// Detaches before replacing the target, so that the last gathered lines are in the new file.
// Calling it with no open file is a programming error and throws a runtime_error, whereas a failed
// replacement shows its message and throws EFileError.
void TVectorTextFile::Commit() {
    if (!File)
        throw std::runtime_error("the export file is not open");
    Detach();
    if (!Out.Commit()) {
        FileFailureMessage(s_CannotWrite, Target, Out.ReasonCode());
        throw EFileError(QStringLiteral("Cannot replace \"%1\". %2").arg(Out.Target(), Out.Reason()));
    }
}

void TVectorTextFile::Abort() {
    if (!File)
        return;
    // Lines still gathered belong to the dropped file.
    try {
        Detach();
    } catch (...) {
    }
    Out.Abort();
}

// The write function must call Commit itself: the Abort below drops whatever is uncommitted, even
// if write returned true. An exception caught here leaves the result false.
bool TVectorTextFile::Write(const QString& where, const std::function<bool()>& write) {
    bool ok = false;
    try {
        ok = write();
    } catch (const EFileError&) {
        // a full disk or a lost drive: its box has told the user
    } catch (const std::exception& e) {
        InternalErrorMessage(where, QString::fromUtf8(e.what()));
    }
    Abort();
    return ok;
}

// Sorts the objects in ViewRect into one list per colour, indexed by position in the colour table
// and not by colour number. An object whose symbol uses three colours stands in three lists but
// counts once. Count and Images are added to and not reset, so out must start empty.
void CollectObjects(TRenderDocument& D, TDocumentObjects& out) {
    const int32_t colours = D.ColorCount();
    out.ByColour.assign(size_t(std::max(0, colours)), TEntries());
    std::vector<std::pair<int32_t, int32_t>> numbers;   // colour number, first index with it
    for (int32_t c = 0; c < colours; ++c) {
        int32_t n;
        TCmyk k;
        D.GetColorInfo(c, n, k);
        // When two table entries share a number, the first one gets the objects and the list of
        // the second stays empty.
        if (std::none_of(numbers.begin(), numbers.end(), [n](const auto& p) { return p.first == n; }))
            numbers.emplace_back(n, c);
    }
    std::sort(numbers.begin(), numbers.end());
    auto indexOf = [&numbers](int32_t number) {
        // Paired with the smallest possible index, the search lands on the number's own entry if
        // there is one. A number the table does not have gives -1, and the callers skip that
        // colour.
        const auto it = std::lower_bound(numbers.begin(), numbers.end(), std::make_pair(number, INT32_MIN));
        return it != numbers.end() && it->first == number ? it->second : -1;
    };
    // ByColour has its full size by now, so callers may index it even for a hidden map.
    if (D.HideMap())
        return;
    uint32_t cursor = 0;
    TRenderEntry e;
    while (D.NextObjectInRect(GraphSys::ViewRect, cursor, e)) {
        const TRenderSymbol* s = D.GetSymInfo(e.Sym);
        if (!s || !s->IsStatusVisible())
            continue;
        ++out.Count;
        if (e.Sym == symImageObject) {
            out.Images.push_back({e.Index, e.Sym});
            continue;
        }
        if (e.Sym == symGraphicObject) {
            const int32_t c = indexOf(e.Col);
            if (c >= 0)
                out.ByColour[size_t(c)].push_back({e.Index, e.Sym});
            continue;
        }
        if (e.Sym < 0)
            continue;
        // A negative count means the symbol's colour list cannot be used: each colour is then
        // tested against the symbol's elements, and a symbol with Otp 2 goes into every list.
        if (s->nColors < 0) {
            for (const auto& [number, c] : numbers)
                if (s->Otp == 2 || s->ColorUsedInSymbolElements(number))
                    out.ByColour[size_t(c)].push_back({e.Index, e.Sym});
        } else {
            for (int32_t k = 0; k < s->nColors && size_t(k) < s->Colors.size(); ++k) {
                const int32_t c = indexOf(s->Colors[size_t(k)]);
                if (c >= 0)
                    out.ByColour[size_t(c)].push_back({e.Index, e.Sym});
            }
        }
    }
    for (TEntries& list : out.ByColour)
        std::stable_sort(list.begin(), list.end(), [](const TEntry& a, const TEntry& b) {
            // In 64 bits INT64_MIN lies below every symbol number, which puts graphic objects
            // first. The rest follow by ascending symbol, and the stable sort keeps the order of
            // finding within one symbol, so equal symbols form unbroken runs.
            const int64_t ka = a.Sym == symGraphicObject ? INT64_MIN : a.Sym;
            const int64_t kb = b.Sym == symGraphicObject ? INT64_MIN : b.Sym;
            return ka < kb;
        });
}


namespace {

// Parts each drawing thread may run ahead of the one taken: enough to keep
// them busy while the export's thread writes, few enough to hold little.
constexpr int32_t PartsAheadPerThread = 4;

}

TConcurrentReads::~TConcurrentReads() {
    if (Begun)
        Document.EndConcurrentReads();
}

// Draws the entries from first up to but not including last, through the globals CurObject and
// CurSymbol. An entry without symbol or object is skipped, while a failed shift or an exception
// ends the run and sets Broken. The before and after calls are made just when image is true.
void DrawRun(TRenderDocument& D, const TEntry* first, const TEntry* last, bool shifted, bool image,
             const QString& shiftError, TRunDrawn& drawn, QString& error, TPart& out,
             const std::function<void(const TEntry&)>& before, const std::function<void()>& after) {
    drawn = TRunDrawn{};
    const bool mine = !RenderWorkers::OnWorkerThread();
    for (const TEntry* e = first; e != last && !UserAbort; ++e) {
        try {
            const TRenderSymbol* s = D.GetSymInfo(e->Sym);
            if (!s || !D.GetObject(e->Index, CurObject))
                continue;
            // Text is not drawn on a worker thread. The flag makes DrawPartsInOrder throw this
            // part away and make it again on the taking thread, so what was drawn up to here does
            // not matter.
            if (!mine && IsText(CurObject)) {
                out.OnOwnThread = true;
                return;
            }
            if (shifted && !D.KmdBackgroundMapAdjust(CurObject)) {
                error = shiftError;
                drawn.Broken = true;
                break;
            }
            CurSymbol = s;
            Redraw::CurrentObjectIndex = e->Index;
            // Set ahead of the drawing, so it holds even if DrawObject throws and Drawn does not
            // rise.
            drawn.Opened = true;
            if (image)
                before(*e);
            Redraw::DrawObject(D, 0);
            if (image)
                after();
            ++drawn.Drawn;
        } catch (const std::exception&) {
            // the rest of the run is left out
            drawn.Broken = true;
            break;
        }
    }
}

// Adds this document's objects to the running total and starts its progress display. The result
// says whether the offset shift was set up, and belongs in DrawRun's shifted argument, since each
// object must then be adjusted before it is drawn.
bool BeginDocumentObjects(TRenderDocument& D, TDocumentObjects& objects, int64_t& total, int32_t step) {
    CollectObjects(D, objects);
    total += objects.Count;
    LongWork::ShowProgressOnStatusBar(s_ObjDrawn, QString(), int(std::min<int64_t>(objects.Count, INT_MAX)), step,
                                      true);
    const bool shifted = D.IsNewKmdMapOffset();
    if (shifted)
        D.SetKmdBackgroundMapOffsetShift();
    return shifted;
}

// An empty name means that no spot colour is selected; SpotShare then answers false for every
// colour.
QString SelectedSpotName(TRenderDocument& D, const TVectorJob& job) {
    if (job.RenderMode == 2 && job.Export && job.Export->SelectedSpotColorIndex >= 0 &&
        job.Export->SelectedSpotColorIndex < D.SpotColorCount())
        return GetFirstField(D.SpotColorString(job.Export->SelectedSpotColorIndex));
    return QString();
}

// Puts the job into the drawing globals. It must run before objects are collected, because
// CollectObjects and ForEachAreaPattern search ViewRect, and it clears UserAbort, so an abort left
// from earlier work does not stop this export at once.
void StartOutput(TRenderDocument& D, const TVectorJob& job, int32_t device) {
    ExportExtentRect = job.Extent;
    GraphSys::OutputDevice = device;
    GraphSys::OutputDC = nullptr;
    ColorOutputMode = job.RenderMode;
    ExpGlobal::RenderMode = job.RenderMode;
    CurrentRenderDocument = &D;
    GraphSys::MapScale = job.MapScale;
    GraphSys::OutputScale = job.OutputScale;
    UserAbort = false;
    GraphSys::ViewRect = job.Extent;
    GraphSys::WindowRect = job.Extent;
    OffsetX = job.Extent.x1;
    OffsetY = job.Extent.y1;
    ZoomX = ZoomY = 1.0 / 256;
}

// Modes 0 and 3 keep the colour, and mode 4 turns it into full black. Mode 2 makes a grey from the
// spot share, where 200 percent is full black: 40 gives 51, 100 gives 128 and 200 gives 255. Any
// other case, such as a colour outside the spot in mode 2, has all four parts at zero.
TCmyk RenderModeColour(int32_t mode, const TCmyk& k, bool inSpot, int32_t perc) {
    TCmyk colour{0, 0, 0, 0};
    if (mode == 0 || mode == 3)
        colour = k;
    else if (mode == 2 && inSpot)
        // p × 1.275 exactly: the double 1.275 lies below it and would round 127.5 down.
        colour.black = uint8_t(std::clamp(Calc::RoundToInt32(perc * 255 / 200.0), 0, 255));
    else if (mode == 4)
        colour.black = 255;
    return colour;
}

// A share of zero counts as not belonging to the spot colour, so true guarantees a positive perc.
bool SpotShare(const QString& spotName, TRenderDocument& doc, int32_t c, int32_t& perc) {
    perc = 0;
    return !spotName.isEmpty() && SpotColorPercOf(doc.ColorString(c), spotName, perc) && perc > 0;
}

TTableColour TableColour(const QString& spotName, TRenderDocument& doc, int32_t c) {
    TTableColour t;
    doc.GetColorInfo(c, t.Number, t.Cmyk);
    t.InSpot = SpotShare(spotName, doc, c, t.Perc);
    return t;
}

// The abort test comes at every 256th object, and progress is shown where the count is also a
// multiple of step: with a step of 512 at every 512th, with 1000 only at every 32000th. The step
// must not be zero.
void CountDrawn(int64_t& drawn, int32_t step) {
    ++drawn;
    if (drawn % 256 == 0) {
        LongWork::TestAbort();
        if (drawn % step == 0)
            LongWork::Progress(int(std::min<int64_t>(drawn, INT_MAX)), int(std::min<int64_t>(drawn, INT_MAX)));
    }
}

// Sharing is refused on a worker thread, so a part never starts threads of its own.
bool PartsShareable(TRenderDocument& D) {
    return RenderWorkers::ThreadCount() > 1 && !RenderWorkers::OnWorkerThread() && Redraw::CanShareDrawing(D);
}

// Make may run on several threads and in any order, but Take gets the parts one at a time from 0
// to Count - 1, so the output is the same as from a single thread. Parts for which Serial is true
// are made by the taking thread in their turn. An error in a part surfaces when that part is due,
// after all earlier ones were taken.
void DrawPartsInOrder(int32_t Count, bool Shared, const std::function<bool(int32_t)>& Serial,
                      const std::function<void(int32_t, TPart&)>& Make,
                      const std::function<void(int32_t, TPart&)>& Take, int32_t MostThreads) {
    if (Count <= 0)
        return;
    // Sized once and never resized, so references to parts stay valid while the threads work.
    std::vector<TPart> parts(static_cast<size_t>(Count));
    // The lines' room of parts taken, for parts still to draw: a fresh
    // block a part costs the system more than the drawing.
    std::vector<std::string> spare;
    std::mutex lock;
    const auto room = [&](TPart& p) {
        const std::lock_guard<std::mutex> g(lock);
        if (!spare.empty()) {
            p.Lines.swap(spare.back());
            spare.pop_back();
        }
    };
    // A part made with the drawing's output gathered into its lines; what it throws is kept for its turn.
    const auto captureMake = [&](int32_t k, TPart& p) {
        GraphSys::CaptureGraphOutput(&p.Lines);
        try {
            Make(k, p);
        } catch (...) {
            p.Error = std::current_exception();
        }
        GraphSys::CaptureGraphOutput(nullptr);
    };
    const auto makeHere = [&](int32_t k) {
        TPart& p = parts[size_t(k)];
        room(p);
        captureMake(k, p);
    };
    const auto takeOne = [&](int32_t k) {
        TPart& p = parts[size_t(k)];
        // Messages held back on the drawing thread are shown before a possible error is rethrown,
        // so the user sees them in part order.
        if (!p.Messages.empty())
            ShowDeferredMessages(p.Messages);
        if (p.Error)
            std::rethrow_exception(p.Error);
        Take(k, p);
        p.Lines.clear();
        const std::lock_guard<std::mutex> g(lock);
        // The swap moves the cleared string with its memory into the spare list and leaves the
        // part an empty one.
        spare.emplace_back().swap(p.Lines);
    };
    const int32_t most = MostThreads > 0 ? std::min(MostThreads, RenderWorkers::ThreadCount()) : RenderWorkers::ThreadCount();
    const int32_t threads = Shared ? std::min(most, Count) : 1;
    // With one thread everything is made and taken on the spot. Serial is not asked, and no
    // messages are deferred.
    if (threads < 2) {
        for (int32_t k = 0; k < Count; ++k) {
            makeHere(k);
            takeOne(k);
        }
        return;
    }
    std::condition_variable madeSignal, takenSignal;
    std::vector<uint8_t> made(static_cast<size_t>(Count), 0);
    // next is the part to hand out, taken the number of parts finished with, and waiting the
    // number of drawing threads asleep. These, the two flags below, made and spare are shared by
    // the threads and guarded by lock.
    int32_t next = 0, taken = 0, waiting = 0;
    bool stop = false, taking = false;
    // The window is at least 32 parts: 4 threads give 32, and 10 threads give 40. It bounds how
    // many finished parts can pile up in memory behind a slow one.
    const int32_t ahead = std::max(32, PartsAheadPerThread * threads);
    // Captured on the calling thread before the others start; each drawing thread calls it to take
    // over this drawing state.
    const std::function<void()> state = Redraw::DrawingStateForThread();
    const auto work = [&] {
        // A drawing thread gets its own state back when the parts are done.
        const std::function<void()> own = Redraw::DrawingStateForThread();
        state();
        GraphSys::SetupDC();
        GraphSys::ResetVectorPenCache();
        {
            // The inner block ends this drawing run before own() puts the thread's former state
            // back.
            const GraphSys::TDrawingRun run;
            for (;;) {
                int32_t k = 0;
                {
                    std::unique_lock<std::mutex> l(lock);
                    ++waiting;
                    // With 5 parts taken and a window of 32, part 36 may still start, while 37
                    // waits until another has been taken.
                    takenSignal.wait(l, [&] { return stop || next >= Count || next < taken + ahead; });
                    --waiting;
                    if (stop || next >= Count)
                        break;
                    k = next++;
                    // Called here under the lock and by the taking thread without it, so Serial
                    // must be quick, bear concurrent calls and give the same answer each time.
                    if (Serial(k))
                        continue;
                    if (!spare.empty()) {
                        parts[size_t(k)].Lines.swap(spare.back());
                        spare.pop_back();
                    }
                }
                // From here the part belongs to this thread alone and needs no lock. Setting made
                // under the lock hands it over to the taking thread.
                TPart& p = parts[size_t(k)];
                SetDeferredMessages(&p.Messages);
                captureMake(k, p);
                SetDeferredMessages(nullptr);
                bool wake = false;
                {
                    const std::lock_guard<std::mutex> g(lock);
                    made[size_t(k)] = 1;
                    // A signal is needed just when the taking thread sleeps on this very part.
                    // Otherwise it finds the made flag when it gets there.
                    wake = taking && k == taken;
                }
                if (wake)
                    madeSignal.notify_one();
            }
        }
        own();
    };
    std::exception_ptr failure;
    const auto takeAll = [&] {
        try {
            for (int32_t k = 0; k < Count; ++k) {
                if (Serial(k)) {
                    makeHere(k);
                } else {
                    std::unique_lock<std::mutex> l(lock);
                    taking = true;
                    madeSignal.wait(l, [&] { return made[size_t(k)] != 0; });
                    taking = false;
                }
                if (parts[size_t(k)].OnOwnThread) {
                    // A fresh part discards the lines and messages of the broken-off attempt,
                    // which would otherwise appear twice.
                    parts[size_t(k)] = TPart();
                    makeHere(k);
                }
                takeOne(k);
                bool wake = false;
                {
                    const std::lock_guard<std::mutex> g(lock);
                    taken = k + 1;
                    wake = waiting > 0;
                }
                // One part taken lets one more be drawn.
                if (wake)
                    takenSignal.notify_one();
            }
        } catch (...) {
            // Kept instead of passed on, because stop must still be set below: without it, drawing
            // threads waiting for room in the window would never wake. It is rethrown once
            // RunBeside has returned.
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> g(lock);
            // Changed under the lock, so a thread that has just tested the condition and is about
            // to sleep cannot miss it.
            stop = true;
        }
        takenSignal.notify_all();
    };
    RenderWorkers::RunBeside(threads, work, takeAll);
    if (failure)
        std::rethrow_exception(failure);
}

// The shown layout entries of a document, from the last list entry to the
// first: (list position, object index of a vector object or 0 for an image).
std::vector<std::pair<int32_t, uint32_t>> LayoutEntries(TRenderDocument& D) {
    std::vector<std::pair<int32_t, uint32_t>> out;
    const TNumStringList* entries = LayoutHooks.ShownEntries ? LayoutHooks.ShownEntries(D) : nullptr;
    if (!entries || D.SymbolEditorActive())
        return out;
    // The position i is what LayoutImageExtent expects later, so the list must not change in
    // between.
    for (int32_t i = entries->Count() - 1; i >= 0; --i) {
        const QString ps = entries->Strings(i);
        const bool image = GetStrField(ps, QLatin1Char('r')) == QLatin1String("1");
        if (image) {
            if (GetStrField(ps, QLatin1Char('s')) == QLatin1String("1"))
                out.emplace_back(i, 0);
            continue;
        }
        // The default differs from that of images: a vector object is shown unless 's' is "0", an
        // image only if 's' is "1".
        if (GetStrField(ps, QLatin1Char('s')) == QLatin1String("0"))
            continue;
        const uint32_t l = D.ParStringObject(entries->GetNum(i));
        // Index 0 marks an image in the result, so an entry without an object must not get in.
        if (l != 0 && D.IsNormalObject(l))
            out.emplace_back(i, l);
    }
    return out;
}

// False when the hooks are not set, the position lies outside the list or the hook finds no
// extent; extent should be used only after true.
bool LayoutImageExtent(TRenderDocument& D, int32_t position, LRect& extent) {
    const TNumStringList* entries = LayoutHooks.ShownEntries ? LayoutHooks.ShownEntries(D) : nullptr;
    return entries && position >= 0 && position < entries->Count() && LayoutHooks.ImageExtent
           && LayoutHooks.ImageExtent(entries->Strings(position), extent);
}


// Draws the extent as bitmap tiles in the middle of a vector export and passes the finished strips
// on row by row. W and H are set before the first call of row, and are at least 1 even for an
// extent thinner than a pixel.
ExpRaster::TRunEnd RenderRasterRows(const LRect& extent, double dpi, int32_t& W, int32_t& H,
                                    const std::function<void(const uint8_t* pixels, int32_t width)>& row,
                                    const ExpRaster::TDrawTile& draw, ExpRaster::TTilePixels pixels) {
    W = std::max(1, ExpRaster::ExportPixels(extent.x2 - extent.x1, dpi));
    H = std::max(1, ExpRaster::ExportPixels(extent.y2 - extent.y1, dpi));
    // The drawing state of the forms comes back after the bitmap tiles.
    const TStateAroundRaster state;
    // Remembered separately because the snapshot in state does not include the output device;
    // Restore takes it as an argument.
    const int32_t device = GraphSys::OutputDevice;
    ExpRaster::SetBitmapDrawingState(extent, dpi, false);
    ExpRaster::TTileRun run;
    run.W = W;
    run.H = H;
    run.RowBytes = 3 * W;
    run.Pixels = pixels;
    run.Draw = draw;
    run.StripDone = [&row, W](const ExpRaster::TStrip& s) {
        for (int32_t i = 0; i < s.Rows; ++i)
            row(s.Row(i), W);
        return true;
    };
    ExpRaster::TRunEnd end = ExpRaster::TRunEnd::Failed;
    try {
        end = ExpRaster::RunTiles(run, 0);
    } catch (...) {
        // Turned into a result instead of passed on, so the vector drawing state is put back on
        // this path too.
        end = ExpRaster::TRunEnd::Failed;
    }
    state.Restore(device);
    return end;
}

// The members bear the names of globals, so the leading :: is needed to read the global and not
// the member being initialised.
TStateAroundRaster::TStateAroundRaster()
    : ZoomX(::ZoomX), ZoomY(::ZoomY), OffsetX(::OffsetX), OffsetY(::OffsetY), Flatten(GraphSys::MinFlattenTolerance),
      Bezier(BezierTolerance), View(GraphSys::ViewRect), Window(GraphSys::WindowRect), ExportRect(ExportExtentRect),
      Act(GraphSys::ActColor) {}

void TStateAroundRaster::Restore(int32_t device) const {
    GraphSys::OutputDevice = device;
    ::ZoomX = ZoomX;
    ::ZoomY = ZoomY;
    ::OffsetX = OffsetX;
    ::OffsetY = OffsetY;
    GraphSys::MinFlattenTolerance = Flatten;
    BezierTolerance = Bezier;
    GraphSys::ViewRect = View;
    GraphSys::WindowRect = Window;
    GraphSys::ActColor = Act;
    ExportExtentRect = ExportRect;
    // Line width and intensity are not in the snapshot and go back to 100 percent. The pen cache
    // is cleared so that the next vector line sets its pen anew instead of relying on one from the
    // bitmap tiles.
    GraphSys::SetLineWidthAndIntensity(100, 100, false);
    GraphSys::ResetVectorPenCache();
}

}

namespace VectorExport {

namespace {

constexpr int32_t MinTile = 192000;    // 7.5 mm in map units

// Gives the area record only when both the symbol and the record say type 3 and the record has at
// least 832 bytes, so callers can read its fields without further tests.
const TAreaSym* AreaRecord(const TRenderSymbol* s) {
    if (!s || s->Otp != 3 || !s->Record)
        return nullptr;
    const auto* a = static_cast<const TAreaSym*>(s->Record);
    if (a->Size < 832 || a->Otp != 3)
        return nullptr;
    return a;
}

// Doubles the pattern's period until the tile is large enough, so the tile always holds a whole
// number of repeats and joins at its edges. A width of 100 is 25600 map units and grows to 204800,
// which is 8 repeats. The 64-bit sum cannot overflow before the final limit.
int32_t DoubledTile(int32_t units) {
    int64_t t = std::max<int64_t>(1, units);
    while (t < MinTile)
        t *= 2;
    return int32_t(std::min<int64_t>(t, INT32_MAX / 2));
}

}  // namespace

// Calls f once per object and not once per symbol, so a symbol used by many areas comes many times
// and the caller has to sort out repeats. It reads into an object of its own and leaves CurObject
// alone.
void ForEachAreaPattern(TRenderDocument& D, const std::function<void(const TAreaSym& a, int32_t objectAngle)>& f) {
    if (D.HideMap())
        return;
    const bool shifted = D.IsNewKmdMapOffset();
    if (shifted)
        D.SetKmdBackgroundMapOffsetShift();
    uint32_t cursor = 0;
    TRenderEntry e;
    TZelkObject object;
    while (!UserAbort && D.NextObjectInRect(GraphSys::ViewRect, cursor, e)) {
        if (e.Sym < 0)
            continue;
        const TRenderSymbol* s = D.GetSymInfo(e.Sym);
        const TAreaSym* a = AreaRecord(s);
        if (!a || !s->IsStatusVisible() || (a->StructMode == 0 && a->HatchMode <= 0))
            continue;
        if (!D.GetObject(e.Index, object))
            continue;
        // The angle the object has when it is drawn, after the shift of a background map file.
        if (shifted && !D.KmdBackgroundMapAdjust(object))
            continue;
        f(*a, object.Ang);
    }
}

// Works out the tile size, the rows and columns that can touch it, and the measured elements.
// False means that the symbol has no structure that can be drawn, and Draw must not be used then.
bool TStructureTile::Make(const TAreaSym& a) {
    if ((a.StructMode != 1 && a.StructMode != 2) || a.StructWidth < 1 || a.StructHeight < 1 || a.DataSize == 0 ||
        !AreaStructures::StructureBlockUsable(a))
        return false;
    const int32_t W = a.StructWidth, H = a.StructHeight, E = a.Extent;
    TileW = DoubledTile(W << 8);
    // In mode 2 every other row is shifted, so the pattern repeats after two rows. A tile with an
    // odd number of rows would not match at the seam.
    TileH = DoubledTile((a.StructMode == 2 ? 2 * H : H) << 8);
    // The ranges reach beyond the tile by the element extent E, as elements outside still stick
    // into it. With H = 100, E = 30 and a tile 800 high, rows -1 to 9 are drawn. The extra row at
    // each end makes up for integer division rounding towards zero.
    Row0 = (-E - 1) / H - 1;
    Row1 = (int64_t(TileH / 256) + E + 1) / H + 1;
    Col0 = (-E - 1) / W - 1;
    Col1 = (int64_t(TileW / 256) + E + 1) / W + 1;
    // Odd rows lie half a width to the left, so their columns are counted from W / 2 further on. W
    // = 100, E = 30 and a tile 800 wide give columns -1 to 9, the last one at 850.
    OddCol0 = (W / 2 - E - 1) / W - 1;
    OddCol1 = (int64_t(TileW / 256) + W / 2 + E + 1) / W + 1;
    // Starting from an empty set keeps a second Make from adding to the elements of the first or
    // turning them again.
    Elements = AreaStructures::TStructElements();
    AreaStructures::MeasureStructureElements(a, Elements);
    if (a.StructAngle != 0) {
        // The angle is in tenths of a degree, so 450 gives minus 45 degrees. Each element turns
        // about its own origin, while the grid of rows and columns stays upright.
        const double r = -a.StructAngle / 1800.0 * M_PI;
        const double sn = std::sin(r), cs = std::cos(r);
        for (AreaStructures::TStructElement& el : Elements.Elements)
            for (TPoint& p : el.Points)
                Calc::RotatePoint(0, 0, p, p, sn, cs);
    }
    return true;
}

// Needs a Make that returned true for the same symbol, since rows, columns and elements come from
// there. The offsets and the active colour are borrowed and put back at the end.
void TStructureTile::Draw(const TAreaSym& a, int32_t colourNumber) const {
    const int32_t W = a.StructWidth, H = a.StructHeight;
    GraphSys::ResetVectorPenCache();
    // Pattern space is anchored at the map origin.
    const int32_t ox = OffsetX, oy = OffsetY, act = GraphSys::ActColor;
    OffsetX = OffsetY = 0;
    GraphSys::ActColor = colourNumber;
    for (int64_t i = Row0; i <= Row1; ++i) {
        // The lowest bit is set for negative odd rows as well, so row -1 is shifted like row 1 and
        // the pattern runs on across the tile's edge.
        const bool odd = a.StructMode == 2 && (i & 1);
        for (int64_t j = odd ? OddCol0 : Col0; j <= (odd ? OddCol1 : Col1); ++j) {
            // Calculated in 64 bits and narrowed only at the call. In an odd row with W = 100,
            // column 0 lies at -50 * 256 = -12800.
            const int64_t x = odd ? (j * W - W / 2) * 256 : j * W * 256;
            AreaStructures::DrawStructureElements(int32_t(x), int32_t(i * H * 256), Elements, AreaStructures::sdClipped,
                                                  1);
        }
    }
    OffsetX = ox;
    OffsetY = oy;
    GraphSys::ActColor = act;
}

}
