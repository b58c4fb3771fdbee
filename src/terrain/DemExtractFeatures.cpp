/*
 * Finds small rises, small depressions and trees in elevation models and places a point symbol for
 * each in the document. Command runs up to two parts, landforms and vegetation; each draws
 * contours into a temporary map, deletes the unsuitable ones, and measures the outermost remaining
 * contours against the model. Length limits and the height margin reach the contour tests through
 * the shared RunValues, so they must be set before candidates are collected. The current map, undo
 * ring and document model are switched on the way and put back afterwards. CalculateTpi and
 * LowPassFilterArray are separate filters on a grid of doubles.
 */
#include "terrain/DemExtractFeatures.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include <numbers>
#include <stdexcept>
#include <QFileInfo>

#include "document/Act.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Optimize.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "platform/PlatformFolders.h"
#include "terrain/Dem.h"
#include "terrain/DemCreateContourLines.h"
#include "terrain/DemFilters.h"

namespace DemExtractFeatures {

// Rates each cell by how far its height departs from the mean of the rings around it, in metres,
// then smooths the grid with radius 2 and normalizes it with tpiMax. On false, tpi may already be
// resized and partly filled, so its content must not be used.
bool CalculateTpi(TDem& dem, Calc::TDoubleImageArray& tpi, int32_t innerRadius, int32_t outerRadius, double tpiMax,
                  const std::function<void(int32_t percent)>& progress)
{
    if (outerRadius < innerRadius) {
        InternalErrorMessage(QStringLiteral("TDemExtractFeatures.CalculateTpi: outerRadius < innerRadius (DEM cellsize=") +
                             QString::number(dem.Header.Cellsize100 / 100) + QStringLiteral(")"));
        return false;
    }
    try {
        const int32_t rows = dem.Rows(), cols = dem.Columns();
        tpi.assign(size_t(rows), std::vector<double>(size_t(cols), 0.0));
        if (progress)
            progress(0);
        // The limit is in the unit of highest below, centimetres times 255, and equals 1.5 times
        // tpiMax: a tpiMax of 2 gives 76500, which is 300 cm. Beyond it a larger departure is not
        // searched for.
        const double limit = double(Calc::RoundEven(tpiMax * 38250));
        // The distances must be complete before the parallel part, which only reads them. A
        // negative radius is raised to 0 first, as it would become a huge unsigned number.
        if (!dem.UpdateDistFromBorderOrZeroHeightArray(uint32_t(std::max(outerRadius, 0))))
            return false;
        // Each range writes only its own rows of tpi and reads shared data that stays unchanged,
        // so no locking is needed.
        DemFilters::ParallelRows(rows, [&](int32_t first, int32_t last) {
            for (int32_t r = first; r < last; ++r)
                for (int32_t c = 0; c < cols; ++c) {
                    // The radius shrinks near the border and near cells without a height, so that
                    // such cells do not enter the means; it stays at least 1.
                    const int32_t radius =
                        std::max(1, std::min<int32_t>(outerRadius, dem.DistFromBorderOrZeroHeight[size_t(r)][size_t(c)]));
                    const int64_t h = dem.At(r, c);
                    const auto mean = [&](int32_t a, int32_t b) {
                        return int64_t(dem.GetHeightNeighborsMean100(r, c, a, b));
                    };
                    double value;
                    // With a narrow band of rings, one mean over the whole band is enough.
                    if (radius - innerRadius <= 4) {
                        value = double(h - mean(innerRadius, radius)) / 100.0;
                    } else if (std::llabs(h - mean(innerRadius, radius / 2)) * 10 <= 40) {
                        // A cell within 4 cm of the mean of its inner rings counts as flat, which
                        // spares the search ring by ring: a difference of 4 gives 40 and ends
                        // here, 5 gives 50 and goes on.
                        value = 0;
                    } else {
                        // The ring with the largest departure decides, and the search ends once
                        // the limit is reached. Dividing by 25500 leads back to metres: 120 cm
                        // becomes 30600 and then 1.2.
                        double highest = 0;
                        for (int32_t k = innerRadius; k <= radius && highest < limit; ++k)
                            highest = std::max(highest, double(std::llabs(h - mean(k, k))) * 255.0);
                        value = highest / 25500.0;
                    }
                    tpi[size_t(r)][size_t(c)] = value;
                }
        });
        if (progress)
            progress(100);
        // Smoothing comes before the normalization, so single outliers are spread before the
        // values are scaled.
        if (!LowPassFilterArray(tpi, 2, dem))
            return false;
        Calc::NormalizeData(tpi, tpiMax);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemExtractFeatures.CalculateTpi"), ExceptionText(e));
        return false;
    }
}

// Filters grid in place. The kernel shrinks near the model's border and near zero heights, so dem
// should be the model that the grid was computed from, cell for cell.
bool LowPassFilterArray(Calc::TDoubleImageArray& grid, int32_t radius, TDem& dem)
{
    if (radius <= 0)
        return true;
    try {
        Calc::TFilterKernelArray kernels;
        Calc::CreateFilterKernels(kernels, radius);
        if (!dem.UpdateDistFromBorderOrZeroHeightArray(uint32_t(radius)))
            return false;
        // The filter reads from a copy, because grid is overwritten cell by cell; otherwise
        // neighbours already filtered would enter later results and the outcome would depend on
        // how the rows are divided.
        const Calc::TDoubleImageArray input = grid;
        const int32_t rows = int32_t(grid.size());
        DemFilters::ParallelRows(rows, [&](int32_t first, int32_t last) {
            for (int32_t r = first; r < last; ++r)
                for (int32_t c = 0; c < int32_t(grid[size_t(r)].size()); ++c) {
                    // The kernel is chosen by radius: 5 cells asked for and a distance of 3 gives
                    // kernel 3. A cell that the distance array does not cover keeps the full
                    // radius.
                    int32_t k = radius;
                    if (size_t(r) < dem.DistFromBorderOrZeroHeight.size() &&
                        size_t(c) < dem.DistFromBorderOrZeroHeight[size_t(r)].size())
                        k = std::min<int32_t>(radius, dem.DistFromBorderOrZeroHeight[size_t(r)][size_t(c)]);
                    grid[size_t(r)][size_t(c)] = Calc::LowPassFilter(input, kernels[size_t(k)], r, c);
                }
        });
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Calc.LowPassFilterArray (TDoubleImageArray)\r\n") + ExceptionText(e));
        return false;
    }
}

}  // namespace DemExtractFeatures

namespace {

// A quadtree of candidate extents: an extent lives in the smallest node that
// holds it whole, so a query visits only nodes that meet its rectangle.
class TFeatureExtentTreeKz {
public:
    // The tree keeps a reference to extents, not a copy, so the vector must outlive the tree and
    // stay unchanged.
    explicit TFeatureExtentTreeKz(const std::vector<LRect>& extents) : Extents(extents)
    {
        if (extents.empty())
            return;
        // The root is the union of all extents, so each one fits at least there and Insert always
        // finds a place.
        LRect all = extents[0];
        for (const LRect& e : extents) {
            all.x1 = std::min(all.x1, e.x1);
            all.y1 = std::min(all.y1, e.y1);
            all.x2 = std::max(all.x2, e.x2);
            all.y2 = std::max(all.y2, e.y2);
        }
        Nodes.push_back({all, {}, {-1, -1, -1, -1}});
        for (uint32_t i = 0; i < extents.size(); ++i)
            Insert(0, i, 0);
    }
    // Calls visit(i) for every extent that meets q.
    template <class F>
    void Visit(const LRect& q, F&& visit) const
    {
        if (!Nodes.empty())
            VisitNode(0, q, visit);
    }

private:
    // Items are indexes into Extents, and Child holds indexes into Nodes, with -1 for a child not
    // made yet.
    struct TNode {
        LRect Rc;
        std::vector<uint32_t> Items;
        int32_t Child[4];
    };
    static bool Holds(const LRect& outer, const LRect& inner)
    {
        return inner.x1 >= outer.x1 && inner.x2 <= outer.x2 && inner.y1 >= outer.y1 && inner.y2 <= outer.y2;
    }
    // Bit 0 of q picks the upper half in x, bit 1 in y. The halves share no coordinate: 0 to 9
    // splits into 0 to 4 and 5 to 9. The sum is taken in 64 bits so that large coordinates do not
    // overflow.
    static LRect Quarter(const LRect& rc, int q)
    {
        const int32_t mx = int32_t((int64_t(rc.x1) + rc.x2) / 2), my = int32_t((int64_t(rc.y1) + rc.y2) / 2);
        LRect r = rc;
        (q & 1 ? r.x1 : r.x2) = q & 1 ? mx + 1 : mx;
        (q & 2 ? r.y1 : r.y2) = q & 2 ? my + 1 : my;
        return r;
    }
    void Insert(int32_t node, uint32_t item, int depth)
    {
        const LRect& e = Extents[item];
        // The depth limit bounds the recursion even where halving no longer shrinks a node. Below
        // a span of 2 in both directions a split gains nothing.
        if (depth < 24 && (int64_t(Nodes[size_t(node)].Rc.x2) - Nodes[size_t(node)].Rc.x1 >= 2 ||
                           int64_t(Nodes[size_t(node)].Rc.y2) - Nodes[size_t(node)].Rc.y1 >= 2)) {
            // The quarters do not overlap, so at most one can hold the extent whole. If none does,
            // because the extent crosses a dividing line, it stays in this node.
            for (int q = 0; q < 4; ++q) {
                const LRect rq = Quarter(Nodes[size_t(node)].Rc, q);
                if (rq.x1 > rq.x2 || rq.y1 > rq.y2 || !Holds(rq, e))
                    continue;
                // Nodes are addressed by index throughout, since push_back can move the vector and
                // would leave a reference to a node dangling. The child's index is taken before
                // the push, when it equals the size.
                if (Nodes[size_t(node)].Child[q] < 0) {
                    Nodes[size_t(node)].Child[q] = int32_t(Nodes.size());
                    Nodes.push_back({rq, {}, {-1, -1, -1, -1}});
                }
                Insert(Nodes[size_t(node)].Child[q], item, depth + 1);
                return;
            }
        }
        Nodes[size_t(node)].Items.push_back(item);
    }
    template <class F>
    void VisitNode(int32_t node, const LRect& q, F& visit) const
    {
        const TNode& n = Nodes[size_t(node)];
        if (!LRectsIntersect(n.Rc, q))
            return;
        // Meeting the node's rectangle says nothing about the single extents in it, so each is
        // tested itself.
        for (uint32_t i : n.Items)
            if (LRectsIntersect(Extents[i], q))
                visit(i);
        for (int32_t c : n.Child)
            if (c >= 0)
                VisitNode(c, q, visit);
    }
    const std::vector<LRect>& Extents;
    std::vector<TNode> Nodes;
};

double MapScaleOfKz(const TKmd& doc) { return doc.ScaleCs ? doc.ScaleCs->MapScale : 0; }

// None marks a contour that passed no test; it never enters the list of candidates.
enum class TFeatureKindKz { None, Rising, Depression, Tree };

struct TFeatureCandidateKz {
    std::unique_ptr<TZelkObject> Object;
    LRect Extent;
    TFeatureKindKz Kind = TFeatureKindKz::None;
};

// Counts the candidates of the latest collection before enclosed ones are dropped, so it can
// exceed the number of points placed.
uint32_t CandidateCountKz = 0;

// The candidates of source in index order, those no other candidate encloses.
std::vector<TFeatureCandidateKz> OutermostCandidatesKz(TKmd& source, const TDemExtractFeaturesRecord& r, bool trees)
{
    std::vector<TFeatureCandidateKz> all;
    for (uint32_t l = 1; l <= source.nIndex; ++l) {
        const TObjectIndex* e = source.Entry(l);
        if (!e || !e->IsLive())
            continue;
        TFeatureCandidateKz c{std::make_unique<TZelkObject>(TZelkObject::TGrowOnDemand{64}), {}, TFeatureKindKz::None};
        if (!source.GetObject(l, *c.Object, false) || c.Object->Otp != 2 || c.Object->Sym != r.ContourSymbolNumber)
            continue;
        // The extent is taken from the shared index record directly after the object is read,
        // before the next read can change it.
        c.Extent = MainObjectIndex.rc;
        // The two modes never mix: with trees only the tree test runs, otherwise a contour is
        // tried as a rise first and as a depression only if that fails.
        if (trees) {
            if (DemExtractFeatures::IsTreeContour(source, *c.Object))
                c.Kind = TFeatureKindKz::Tree;
        } else if (DemExtractFeatures::IsSmallRisingContour(source, *c.Object)) {
            c.Kind = TFeatureKindKz::Rising;
        } else if (DemExtractFeatures::IsSmallDepressionContour(source, *c.Object)) {
            c.Kind = TFeatureKindKz::Depression;
        }
        if (c.Kind != TFeatureKindKz::None)
            all.push_back(std::move(c));
    }
    CandidateCountKz = uint32_t(all.size());
    std::vector<LRect> extents;
    extents.reserve(all.size());
    for (const TFeatureCandidateKz& c : all)
        extents.push_back(c.Extent);
    const TFeatureExtentTreeKz tree(extents);
    std::vector<bool> enclosed(all.size(), false);
    // One point is enough to test: contours of one surface do not cross, so if the first point
    // lies inside another contour, the whole line does. A contour that encloses this one must also
    // meet its extent, so the tree misses none.
    for (size_t i = 0; i < all.size(); ++i) {
        const TPoint first = all[i].Object->Poly[0];
        bool inside = false;
        tree.Visit(all[i].Extent, [&](uint32_t k) {
            if (!inside && k != i && all[k].Object->IsPointInsidePoly(first))
                inside = true;
        });
        enclosed[i] = inside;
    }
    // Objects are moved out only after all tests are done, as each test may still need the polygon
    // of any other candidate.
    std::vector<TFeatureCandidateKz> outermost;
    for (size_t i = 0; i < all.size(); ++i)
        if (!enclosed[i])
            outermost.push_back(std::move(all[i]));
    return outermost;
}

// The points of one extraction are one undo step, begun with the first.
bool FeatureUndoStepBegunKz = false;

// One extraction's undo step: begun afresh, and the undo buttons told however
// the extraction ends.
struct TFeatureUndoStepKz {
    TFeatureUndoStepKz() { FeatureUndoStepBegunKz = false; }
    ~TFeatureUndoStepKz()
    {
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    }
};

void AppendFeaturePointKz(TKmd& target, int32_t symbol, const TPoint& at)
{
    // The undo step begins with the first point and not with the extraction, so an extraction that
    // places nothing leaves no empty step behind.
    if (!FeatureUndoStepBegunKz) {
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        FeatureUndoStepBegunKz = true;
    }
    // AppendObject takes no object as an argument; the point is built in the shared LMain before
    // the call.
    LMain.Init(symbol, 1, 0, 0);
    LMain.AddPoint(TPoint{at.x & CoordinateMask, at.y & CoordinateMask});
    // A failed append throws, which ends the current extraction; points placed before it remain.
    if (!target.AppendObject(vtNormal, 0, isNormal, true, true))
        throw std::runtime_error("the point object was not appended");
}

void ReportFeatureProgressKz(int32_t percent)
{
    if (DemContourHooks().ExtractFeaturesProgress)
        DemContourHooks().ExtractFeaturesProgress(percent);
}

// One part's temporary map: made from the template on entry, closed and its
// files deleted on every way out, the document current again. While it
// lives the document window's undo ring is put aside: the scratch map's
// edits, and the merger's clearing of the ring, must not reach the
// document's undo history.
class TFeatureTempMapKz {
public:
    // The undo ring is remembered in the initializer list, before the body sets Act to null.
    // Without the template no map is made, Map stays null, and the destructor still restores the
    // ring.
    explicit TFeatureTempMapKz(TKmd* doc) : Saved(doc), SavedAct(Act)
    {
        Act = nullptr;
        const QString templateFile =
            Platform::ProgramDataFolder() + QStringLiteral("/Templates/Template DEM Contour Lines.kmd");
        if (!QFileInfo::exists(templateFile))
            return;
        // A constructor that throws gets no destructor call, so the half-made map and the switched
        // state are released by hand first.
        if (!Files::CreateTempKmdFile(templateFile, Name, Saved, Temp) || !Temp) {
            Release();
            throw std::runtime_error("the temporary map could not be made");
        }
    }
    ~TFeatureTempMapKz() { Release(); }
    // The document's ring back for the document's own edits.
    void UseDocumentUndo() { Act = SavedAct; }
    // Copying is ruled out because two owners would close and delete the same temporary map twice.
    TFeatureTempMapKz(const TFeatureTempMapKz&) = delete;
    TFeatureTempMapKz& operator=(const TFeatureTempMapKz&) = delete;
    TKmd* Map() const { return Temp; }

private:
    void Release()
    {
        // A name without a map also counts, so that files left by a failed creation are deleted. A
        // local copy of the document pointer is passed, which leaves Saved unchanged for the call
        // below.
        if (Temp || !Name.isEmpty()) {
            TKmd* saved = Saved;
            Files::ResetToSaveKmdAndDeleteTempKmdFile(Name, saved, Temp);
            Name.clear();
        }
        SetCurrentKmd(Saved);
        Act = SavedAct;
    }
    TKmd* Saved;
    TAct* SavedAct;
    TKmd* Temp = nullptr;
    QString Name;
};

// The user stopped the run (Escape): no failure to report.
struct TFeatureRunAbortedKz {};
// A model named for the run cannot be read: an ordinary error, not the program's.
struct TFeatureRunNoDemKz {
    // Neither of these two types derives from std::exception, so handlers for ordinary errors let
    // them pass up to Command, which treats each in its own way.
    QString FileName;
};

void LoadDemFileKz(TDem& dem, const QString& fileName)
{
    // The file already loaded is kept, which spares reading it a second time.
    if (dem.Loaded && dem.Filename == fileName)
        return;
    dem.Filename = fileName;
    dem.LoadKmdDem(false, true);
    // The abort is looked at first, so that a load the user stopped is not reported as a missing
    // model.
    if (!dem.Loaded && UserAbort)
        throw TFeatureRunAbortedKz{};
    if (!dem.Loaded)
        throw TFeatureRunNoDemKz{fileName};
}

// The marker belongs to Command and is updated here, so an error message there names the last step
// that was reached.
void TellStepKz(const QString& part, QString& marker, const char* step)
{
    marker = QString::fromLatin1(step);
    if (DemExtractFeatures::StepListener())
        DemExtractFeatures::StepListener()(part, marker);
}

// Only level 1 is drawn, unsmoothed and with a single symbol for rises and depressions alike. That
// symbol must be the one the later steps filter by, or they would discard every contour. The
// length limit is switched on here and its value is set by the caller.
TDemCreateContourLinesRecord FeatureContourRecordKz(const TDemExtractFeaturesRecord& r, TDem& dem)
{
    TDemCreateContourLinesRecord c;
    c.Init();
    c.UseDem(&dem);
    c.CreateNotSmoothedContours = true;
    c.SymbolNumberLevel1 = r.ContourSymbolNumber;
    c.SymbolNumberLevel2 = c.SymbolNumberLevel3 = 0;
    c.EquidistanceLevel2 = c.EquidistanceLevel3 = 0;
    c.CreateSmoothedContoursUsingTpi = false;
    c.UseDifferentSymbolsForDepressions = false;
    c.IsMaxContourLength = true;
    return c;
}

// A part's contours (cm levels from min100 to max100) into the temporary
// map, thinned for the extraction; then the document is current again and
// takes the undo of what the part draws.
void FeatureContoursKz(TFeatureTempMapKz& temp, TKmd* doc, TDemExtractFeaturesRecord& r, TDem& dem,
                       const QString& part, QString& step, uint32_t interval100, uint32_t min100, uint32_t max100,
                       int32_t maxLength, int progress)
{
    // The contours are drawn and thinned while the temporary map is current, since the optimizer
    // only runs on the current map. The document and its undo ring come back after that, so no
    // scratch edit is recorded in the document's history.
    TDemCreateContourLinesRecord c = FeatureContourRecordKz(r, dem);
    c.EquidistanceLevel1 = interval100;
    c.MinimumContourValue = min100;
    c.MaximumContourValue = max100;
    c.MaxContourLength = maxLength;
    DemCreateContourLines::CreateContourLinesInTempFile(c);
    TellStepKz(part, step, "(2)");
    ReportFeatureProgressKz(progress);
    DemExtractFeatures::OptimizeTmpFileForFeatureExtraction(*temp.Map(), r, maxLength);
    TellStepKz(part, step, "(3)");
    SetCurrentKmd(doc);
    temp.UseDocumentUndo();
}

// One part of the extraction: its first step told, a temporary map with its
// model made (none: nothing to do without the template), then run on them.
using TFeaturePartKz = std::function<void(TFeatureTempMapKz& temp, TKmd& map, TDem& dem)>;
void RunFeaturePartKz(TKmd* doc, const QString& part, QString& step, const TFeaturePartKz& run)
{
    TellStepKz(part, step, "(1)");
    TFeatureTempMapKz temp(doc);
    // Without the template the part ends quietly, and Command does not count it as failed.
    TKmd* map = temp.Map();
    if (!map)
        return;
    run(temp, *map, *map->Dem);
}

void RunLandformPartKz(TKmd* doc, TDemExtractFeaturesRecord& r, const QString& documentDemFile, QString& step)
{
    const QString part = QStringLiteral("ExtractLandformFeatures");
    RunFeaturePartKz(doc, part, step, [&](TFeatureTempMapKz& temp, TKmd& map, TDem& dem) {
        // The map's own model first, as the document has it; the smoothed model
        // below replaces it, so a model that does not load is no failure here.
        if (!documentDemFile.isEmpty() && documentDemFile != r.FileNameDtmTpiSmoothed &&
            documentDemFile != r.FileNameDtm) {
            dem.Filename = documentDemFile;
            dem.LoadKmdDem(false, true);
        }
        if (!r.FileNameDtmTpiSmoothed.isEmpty()) {
            // A smoothed model prepared beforehand is used as it is; otherwise it is computed here
            // from the plain terrain model.
            LoadDemFileKz(dem, r.FileNameDtmTpiSmoothed);
        } else {
            LoadDemFileKz(dem, r.FileNameDtm);
            // Knolls are a ruzadidazazo map's symbols: its radii of the blend.
            if (!dem.CreateTpiSmoothedDemByCombiningFilters(true))
                throw std::runtime_error("the smoothed elevation model could not be made");
        }
        ReportFeatureProgressKz(5);
        const DemExtractFeatures::TLandformContours lc = DemExtractFeatures::LandformContours(
            dem.Header.Cellsize100, int64_t(dem.Header.EastingCount) * dem.Header.NorthingCount);
        // These values are set before any contour is tested: IsSmallRisingContour and
        // IsSmallDepressionContour read Lland, and the extraction reads Hm.
        DemExtractFeatures::TRunValues& run = DemExtractFeatures::RunValues();
        run.Hm = lc.Margin100;
        run.Lland = DemExtractFeatures::LandformLengthLimit(r.SmallRisingMinHeight100);
        // Heights below 0 are raised to 0 before the conversion, as a negative number would turn
        // into a huge unsigned level.
        FeatureContoursKz(temp, doc, r, dem, part, step, lc.Interval100,
                          uint32_t(std::max(dem.Header.HeightMin100, 0)), uint32_t(std::max(dem.Header.HeightMax100, 0)),
                          run.Lland, 55);
        DemExtractFeatures::ExtractLandformFeaturesFromDtmContours(map, *doc, r);
        ReportFeatureProgressKz(95);
    });
}

void RunVegetationPartKz(TKmd* doc, TDemExtractFeaturesRecord& r, QString& step)
{
    const QString part = QStringLiteral("ExtractVegetationFeatures");
    RunFeaturePartKz(doc, part, step, [&](TFeatureTempMapKz& temp, TKmd& map, TDem& dem) {
        LoadDemFileKz(dem, r.FileNameDiff);
        ReportFeatureProgressKz(5);
        const int32_t radius = DemExtractFeatures::VegetationFilterRadius(dem.Header.Cellsize100);
        // A radius of 0 means that the cells are already coarse enough, and the model is used
        // unfiltered.
        if (radius != 0 && !dem.CreateLowPassFilterDem(uint32_t(radius), true, true, QString()))
            throw std::runtime_error("the vegetation model could not be filtered");
        const DemExtractFeatures::TTreeContours tc = DemExtractFeatures::TreeContours(r.TreeMinHeight100);
        DemExtractFeatures::TRunValues& run = DemExtractFeatures::RunValues();
        run.Ltree = DemExtractFeatures::TreeLengthLimit(r.TreeMinHeight100);
        FeatureContoursKz(temp, doc, r, dem, part, step, tc.Interval100, tc.Min100, tc.Max100, run.Ltree, 45);
        DemExtractFeatures::ExtractVegetationFeaturesFromDiffDemContours(map, *doc, r);
        ReportFeatureProgressKz(98);
    });
}

// The document's model back on the file it had, when a part changed it.
void RestoreDocumentDemKz(TKmd* doc, const QString& file, bool wasLoaded)
{
    if (!doc || !doc->Dem || file.isEmpty())
        return;
    // Reloading is skipped when the parts left both file and state alone. A model that was not
    // loaded before gets only its file name back.
    if (doc->Dem->Filename != file || doc->Dem->Loaded != wasLoaded) {
        doc->Dem->Filename = file;
        if (wasLoaded)
            doc->Dem->LoadKmdDem(false, true);
    }
}

}  // namespace

namespace DemExtractFeatures {

uint32_t LastCandidateCount() { return CandidateCountKz; }

// One set of values is shared by the whole run: the parts write them, the contour tests and
// extractions read them. A contour test called on its own uses whatever the last run left.
TRunValues& RunValues()
{
    static TRunValues values;
    return values;
}

std::function<void(const QString& part, const QString& step)>& StepListener()
{
    static std::function<void(const QString&, const QString&)> listener;
    return listener;
}

// The limit is the circumference in metres of a circle 10 m across, for minimum heights up to 1 m:
// 31.4 is rounded up to 32. Above that the diameter grows with the square root of the height, so
// 400 cm doubles it and gives 63.
int32_t LandformLengthLimit(int32_t smallRisingMinHeight100)
{
    const double f = smallRisingMinHeight100 <= 100 ? 1.0 : std::sqrt(smallRisingMinHeight100 / 100.0);
    return int32_t(std::ceil(f * 10 * std::numbers::pi));
}

// The same idea with a circle 15 m across: 48 m for heights up to 400 cm. For 900 cm the factor is
// 3, and 141.4 is rounded up to 142.
int32_t TreeLengthLimit(int32_t treeMinHeight100)
{
    const double f = treeMinHeight100 <= 400 ? 1.0 : std::sqrt(treeMinHeight100 / 100.0);
    return int32_t(std::ceil(f * 15 * std::numbers::pi));
}

// The finest values are used only for cells under 1 m in a model of fewer than 1.5 million cells,
// which limits the number of contours. A 50 cm model with 2 million cells gets the middle pair,
// and cells over 2 m get the coarsest.
TLandformContours LandformContours(int32_t cellsize100, int64_t cellCount)
{
    if (cellsize100 < 100 && cellCount < 1500000)
        return {10, 20};
    if (cellsize100 > 200)
        return {50, 50};
    return {20, 30};
}

// The top level lies 1 m above the minimum tree height, but not below 650: 400 gives 650 with
// interval 50, and 1200 gives 1300 with interval 100. Min100 keeps its default.
TTreeContours TreeContours(int32_t treeMinHeight100)
{
    TTreeContours t;
    t.Interval100 = treeMinHeight100 > 999 ? 100 : 50;
    t.Max100 = uint32_t(std::max(treeMinHeight100 + 100, 650));
    return t;
}

// The number of whole cells in 2 m: a cell of 50 gives 4, and a cell over 200 gives 0, which means
// no filter. The test avoids a division by zero.
int32_t VegetationFilterRadius(int32_t cellsize100) { return cellsize100 > 0 ? 200 / cellsize100 : 0; }

bool Command(TDemExtractFeaturesRecord& r)
{
    // The former value is restored and not simply cleared, so a caller that had set Working itself
    // still finds it set, whichever way Command ends.
    struct TWorkingKz {
        bool Former = Working;
        TWorkingKz() { Working = true; }
        ~TWorkingKz() { Working = Former; }
    } working;
    QString step = QStringLiteral("(0)");
    TKmd* doc = CurrentKmd;
    try {
        if (!doc || !doc->Dem)
            return false;
        // File and load state are noted before any part runs, since a part can change the
        // document's model.
        const QString documentDemFile = doc->Dem->Filename;
        const bool documentDemLoaded = doc->Dem->Loaded;
        int parts = 0, failed = 0;
        const auto noDem = [&failed](const TFeatureRunNoDemKz& e) {
            ++failed;
            ErrorMessage(s_ExtractFeatures + QStringLiteral(": ") + s_NoDemLoaded, e.FileName, 0);
        };
        // A part that fails leaves the other its turn; the document's model comes back after each.
        const auto runPart = [&](const char* name, const std::function<void()>& run) {
            // An abort by the user counts as a part but not as a failure, and brings no message.
            ++parts;
            try {
                run();
            } catch (const TFeatureRunAbortedKz&) {
            } catch (const TFeatureRunNoDemKz& e) {
                noDem(e);
            } catch (const std::exception& e) {
                ++failed;
                InternalErrorMessage(QStringLiteral("DemExtractFeatures.Command: ") + QLatin1String(name) +
                                     QLatin1Char(' ') + step + QStringLiteral("\r\n") + ExceptionText(e));
            }
            // Reached after success, failure and abort alike, so the next part starts from the
            // same document and model.
            SetCurrentKmd(doc);
            RestoreDocumentDemKz(doc, documentDemFile, documentDemLoaded);
        };
        if (r.ExtractLandformFeatures)
            runPart("ExtractLandformFeatures", [&] { RunLandformPartKz(doc, r, documentDemFile, step); });
        // After an abort the second part is not started. The marker is reset, so an error there
        // does not show a step of the landform part.
        if (r.ExtractVegetationFeatures && !UserAbort) {
            step = QStringLiteral("(0)");
            runPart("ExtractVegetationFeatures", [&] { RunVegetationPartKz(doc, r, step); });
        }
        // The points placed are shown.
        RedrawScreen();
        // False only when every part that ran has failed: one failure out of two still gives true,
        // as does a run with nothing selected.
        return parts == 0 || failed < parts;
    } catch (const std::exception& e) {
        SetCurrentKmd(doc);
        InternalErrorMessage(QStringLiteral("DemExtractFeatures.Command ") + step, ExceptionText(e));
        return false;
    }
}

void OptimizeTmpFileForFeatureExtraction(TKmd& temp, const TDemExtractFeaturesRecord& r, int32_t limitMetres)
{
    try {
        ObjectIteration::DeselectAllObjects();
        const double scale = MapScaleOfKz(temp);
        TZelkObject obj(TZelkObject::TGrowOnDemand{64});
        for (uint32_t l = 1; l <= temp.nIndex; ++l) {
            const TObjectIndex* e = temp.Entry(l);
            if (!e || !e->IsLive())
                continue;
            // The order of the tests matters: the object must be read first, and the point count
            // checked before the first and last points are compared. The ends are compared without
            // their low 8 bits, so 0x1201 and 0x1280 count as the same place. Open lines, other
            // symbols and contours over the limit are deleted.
            const bool keep = temp.GetObject(l, obj, false) && obj.Otp == 2 && obj.Sym == r.ContourSymbolNumber &&
                              obj.nItem > 2 && obj.Poly[0].x >> 8 == obj.Poly[obj.nItem - 1].x >> 8 &&
                              obj.Poly[0].y >> 8 == obj.Poly[obj.nItem - 1].y >> 8 &&
                              obj.GetLineLengthM(scale) <= double(limitMetres);
            if (!keep)
                temp.DeleteObject(l);
        }
        // Optimize::Command takes no map, so it is called only when the temporary map is the
        // current one; otherwise it could work on another map.
        if (CurrentKmd == &temp)
            Optimize::Command(false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemExtractFeatures.OptimizeTmpFileForFeatureExtraction"), ExceptionText(e));
    }
}

namespace {

// A test of an object that fails is reported for where and answers false.
template <class F>
bool FalseOnErrorKz(const char* where, F&& test)
{
    // A contour whose test throws is reported and is simply no candidate, so the collection goes
    // on with the next one.
    try {
        return test();
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(where), ExceptionText(e));
        return false;
    }
}

// The model the candidates are measured on, with the selection cleared first.
const TDem& CandidatesDemKz(const TKmd& source)
{
    // A missing model is thrown as an error and reported by the extraction that called, which then
    // places nothing.
    ObjectIteration::DeselectAllObjects();
    const TDem* dem = source.Dem.get();
    if (!dem || !dem->Loaded)
        throw std::runtime_error("no elevation model");
    return *dem;
}

}  // namespace

bool IsSmallRisingContour(const TKmd& doc, const TZelkObject& obj)
{
    return FalseOnErrorKz("DemExtractFeatures.IsSmallRisingContour", [&] {
        // Rises may use only three quarters of the length limit: with Lland 32 the longest is 24
        // m. Depressions are allowed up to the full limit, without reaching it.
        return DemCreateContourLines::IsHillContour(obj) &&
               obj.GetLineLengthM(MapScaleOfKz(doc)) <= double(Calc::RoundEven(0.75 * RunValues().Lland));
    });
}

bool IsSmallDepressionContour(const TKmd& doc, const TZelkObject& obj)
{
    return FalseOnErrorKz("DemExtractFeatures.IsSmallDepressionContour", [&] {
        return DemCreateContourLines::IsDepressionContour(obj) &&
               obj.GetLineLengthM(MapScaleOfKz(doc)) < double(RunValues().Lland);
    });
}

bool IsTreeContour(const TKmd& doc, const TZelkObject& obj)
{
    return FalseOnErrorKz("DemExtractFeatures.IsTreeContour", [&] {
        return DemCreateContourLines::IsHillContour(obj) &&
               obj.GetLineLengthM(MapScaleOfKz(doc)) <= double(RunValues().Ltree);
    });
}

void ExtractLandformFeaturesFromDtmContours(TKmd& source, TKmd& target, const TDemExtractFeaturesRecord& r)
{
    // Declared outside the try block, so it outlives the handler, and the undo buttons are updated
    // after an error has been reported.
    TFeatureUndoStepKz step;
    try {
        const TDem& dem = CandidatesDemKz(source);
        const int64_t margin = RunValues().Hm;
        for (const TFeatureCandidateKz& c : OutermostCandidatesKz(source, r, false)) {
            // The outermost contour serves as the foot of the rise or the rim of the depression,
            // and heights are measured from it in centimetres.
            const int64_t h = c.Object->GetHeightCentiMeter();
            if (c.Kind == TFeatureKindKz::Rising) {
                const int64_t d = int64_t(dem.GetHeightMaxInsidePoly(c.Extent, *c.Object)) - h;
                // The margin makes up for the contour lying somewhat inside the true foot. A
                // contour at 50000 with a highest point of 50085 gives 85; with margin 20 that is
                // 105, enough for a minimum of 100.
                if (d + margin >= r.SmallRisingMinHeight100)
                    AppendFeaturePointKz(target, r.SmallRisingSymbolNumber, c.Object->GetCentroidFromCoordinates());
            } else {
                // Mirrored for a depression: the depth runs from the contour down to the lowest
                // point inside.
                const int64_t d = h - int64_t(dem.GetHeightMinInsidePoly(c.Extent, *c.Object));
                if (d + margin >= r.SmallDepressionMinDepth100)
                    AppendFeaturePointKz(target, r.SmallDepressionSymbolNumber, c.Object->GetCentroidFromCoordinates());
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemExtractFeatures.ExtractLandformFeaturesFromDtmContours\r\n") +
                             ExceptionText(e));
    }
}

void ExtractVegetationFeaturesFromDiffDemContours(TKmd& source, TKmd& target, const TDemExtractFeaturesRecord& r)
{
    TFeatureUndoStepKz step;
    try {
        const TDem& dem = CandidatesDemKz(source);
        for (const TFeatureCandidateKz& c : OutermostCandidatesKz(source, r, true)) {
            const int64_t d = int64_t(dem.GetHeightMaxInsidePoly(c.Extent, *c.Object)) - c.Object->GetHeightCentiMeter();
            // Trees use a fixed margin of 1 m: a contour at 150 with a top of 450 gives 300, and
            // with 100 added it just meets a minimum of 400.
            if (d + 100 >= r.TreeMinHeight100)
                AppendFeaturePointKz(target, r.TreeSymbolNumber, c.Object->GetCentroidFromCoordinates());
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemExtractFeatures.ExtractVegetationFeaturesFromDiffDemContours\r\n") +
                             ExceptionText(e));
    }
}

// The letters must match those in SaveDataInParamaterStrings. A field that is absent takes the
// default given here: both parts off, symbol numbers 0, minimum heights of 1 m for landforms and 4
// m for trees.
void LoadDataFromParameterStrings(TDemExtractFeaturesRecord& r, const TDem& dem)
{
    try {
        const QString& ps = dem.ExtractFeaturesPs;
        r.ExtractLandformFeatures = GetBoolField(ps, QLatin1Char('l'), false);
        r.SmallRisingSymbolNumber = GetIntField(ps, QLatin1Char('k'), 0);
        r.SmallRisingMinHeight100 = GetIntField(ps, QLatin1Char('m'), 100);
        r.SmallDepressionSymbolNumber = GetIntField(ps, QLatin1Char('d'), 0);
        r.SmallDepressionMinDepth100 = GetIntField(ps, QLatin1Char('e'), 100);
        r.ExtractVegetationFeatures = GetBoolField(ps, QLatin1Char('v'), false);
        r.TreeSymbolNumber = GetIntField(ps, QLatin1Char('t'), 0);
        r.TreeMinHeight100 = GetIntField(ps, QLatin1Char('u'), 400);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemExtractFeatures.LoadDataFromParameterStrings"), ExceptionText(e));
    }
}

void SaveDataInParamaterStrings(const TDemExtractFeaturesRecord& r, TDem& dem)
{
    try {
        // The string is built from scratch, so anything else the former string contained is
        // dropped.
        QString ps;
        SetBoolField(ps, QLatin1Char('l'), r.ExtractLandformFeatures);
        SetIntField(ps, QLatin1Char('k'), r.SmallRisingSymbolNumber);
        SetIntField(ps, QLatin1Char('m'), r.SmallRisingMinHeight100);
        SetIntField(ps, QLatin1Char('d'), r.SmallDepressionSymbolNumber);
        SetIntField(ps, QLatin1Char('e'), r.SmallDepressionMinDepth100);
        SetBoolField(ps, QLatin1Char('v'), r.ExtractVegetationFeatures);
        SetIntField(ps, QLatin1Char('t'), r.TreeSymbolNumber);
        SetIntField(ps, QLatin1Char('u'), r.TreeMinHeight100);
        // The model keeps the settings for the next load even when it belongs to no map; with a
        // map they are stored there too.
        dem.ExtractFeaturesPs = ps;
        if (dem.Kmd)
            dem.Kmd->SavePStringType(ps, 1086);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemExtractFeatures.SaveDataInParamaterStrings"), ExceptionText(e));
    }
}

}  // namespace DemExtractFeatures
