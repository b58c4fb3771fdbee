/*
 * Makes the chosen products of one parameter set in sequence on the current document and tells an
 * optional listener about steps, bars and the end of the run. CreateAll drives it: the model file
 * comes first, then contours, raster products, vegetation and features, because later steps read
 * the model or the file names that earlier ones leave in the builder. A guard object routes the
 * progress bars while the run lasts. The TPI contours borrow the plain contour fields and the
 * document's model and put both back. A failed model or contour step ends the run early; otherwise
 * the settings are stored last.
 */
#include "terrain/DemWizard.h"

#include <cmath>
#include <exception>
#include <QFile>
#include <QFileInfo>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "terrain/Dem.h"
#include "terrain/DemImport.h"
#include "terrain/DemProductRaster.h"
#include "languages/Strings.h"

TDemWizardListener& DemWizardListener()
{
    static TDemWizardListener listener;
    return listener;
}

namespace {

void TellStepDw(const char* step)
{
    if (const auto& f = DemWizardListener().Step)
        f(QString::fromLatin1(step));
}

// The returned function keeps only the number of its bar and looks the listener up at every call,
// so a listener changed during a run takes effect at once and an empty one is skipped.
std::function<void(int32_t)> BarDw(int32_t bar)
{
    return [bar](int32_t percent) {
        if (const auto& f = DemWizardListener().Progress)
            f(bar, percent);
    };
}

void BringWizardToFrontDw()
{
    if (const auto& f = DemWizardListener().BringToFront)
        f();
}

// The document's model back on the named file, loaded as the user loads it.
void ReloadDocumentDemDw(TDem& dem, const QString& fileName)
{
    dem.Filename = fileName;
    dem.LoadKmdDem(false, true);
}

// The product bars and the contour hooks of one run, put back when it ends.
class TRunHooksDw {
public:
    // Both contour hooks are saved before anything is replaced, so the destructor can put them
    // back without asking whether they were. They are taken over only when the listener shows
    // progress; without one, hooks installed elsewhere go on working. The parameter set is held by
    // reference and must outlive this object.
    explicit TRunHooksDw(TDemImportParameter& par) : Par(par)
    {
        TDemContourHooks& hooks = DemContourHooks();
        SavedContour = hooks.ContourLinesProgress;
        SavedFeatures = hooks.ExtractFeaturesProgress;
        if (DemWizardListener().Progress) {
            hooks.ContourLinesProgress = BarDw(dwbContourLines);
            hooks.ExtractFeaturesProgress = BarDw(dwbExtractFeatures);
        }
        Par.CreateHypsometricMap.Progress = BarDw(dwbHypsometricMap);
        Par.CreateHillshading.Progress = BarDw(dwbHillshading);
        Par.CreateSlopeGradient.Progress = BarDw(dwbSlopeGradient);
        Par.ClassifyVegetationHeight.Progress = BarDw(dwbVegetationHeight);
        if (Par.CreateKmdDem) {
            // A progress function already set on the builder stays. Only where there is none does
            // this run put in its own, which sends bar 1 to dwbDtm, bar 2 to dwbDsm and drops bar
            // 0.
            SavedBuilder = Par.CreateKmdDem->Wizard.Progress;
            if (!SavedBuilder)
                Par.CreateKmdDem->Wizard.Progress = [](int32_t bar, int32_t percent) {
                    // The builder's bars: 1 terrain, 2 surface (0 is the analysis).
                    if (bar == 1 || bar == 2)
                        BarDw(bar == 1 ? dwbDtm : dwbDsm)(percent);
                };
        }
    }
    // Runs on an early return and when an exception unwinds the run, so no hook outlives it.
    // SavedBuilder is empty when the constructor put in its own function, and writing it back
    // takes that function out again. The bars of the four raster records are cleared, not
    // restored.
    ~TRunHooksDw()
    {
        TDemContourHooks& hooks = DemContourHooks();
        hooks.ContourLinesProgress = SavedContour;
        hooks.ExtractFeaturesProgress = SavedFeatures;
        Par.CreateHypsometricMap.Progress = nullptr;
        Par.CreateHillshading.Progress = nullptr;
        Par.CreateSlopeGradient.Progress = nullptr;
        Par.ClassifyVegetationHeight.Progress = nullptr;
        if (Par.CreateKmdDem)
            Par.CreateKmdDem->Wizard.Progress = SavedBuilder;
    }
    // A copy would put the hooks back a second time, perhaps over those of a later run.
    TRunHooksDw(const TRunHooksDw&) = delete;
    TRunHooksDw& operator=(const TRunHooksDw&) = delete;

private:
    TDemImportParameter& Par;
    std::function<void(int32_t)> SavedContour, SavedFeatures;
    std::function<void(int32_t, int32_t)> SavedBuilder;
};

// Joins the traced pieces of the record's symbols into whole lines.
void MergeTracedDw(TDemImportParameter& par, const TDem& documentDem)
{
    TDemCreateContourLinesRecord& r = par.CreateContourLines;
    TDemMergeContourLines& m = par.Merge;
    // Both limits are divided as integers: a lowest height of 43290 gives 432, a highest of 51230
    // gives 512.
    m.MinimalContour = documentDem.Header.HeightMin100 / 100;
    m.MaximalContour = documentDem.Header.HeightMax100 / 100;
    m.ContourInterval100 = int32_t(r.EquidistanceLevel1);
    m.ContourIntervalOriginal = r.EquidistanceOriginal;
    // Level 1 takes part in every merge; levels 2 and 3 join only when their symbol number is not
    // 0. The list is set anew here, so symbols of an earlier merge do not linger in the record.
    m.symbolNumberArray = {r.SymbolNumberLevel1};
    if (r.SymbolNumberLevel2 != 0)
        m.symbolNumberArray.push_back(r.SymbolNumberLevel2);
    if (r.SymbolNumberLevel3 != 0)
        m.symbolNumberArray.push_back(r.SymbolNumberLevel3);
    m.nIndexBeforeCreatingContours = r.nIndexBeforeCreatingContours;
    m.OptimizeThisFileAfterMerging = true;
    DemMergeContourLines::MergeContourLines(m);
    // The index travels into the merge and back, so the discard or finishing step that follows
    // uses the value the merge ended with.
    r.nIndexBeforeCreatingContours = m.nIndexBeforeCreatingContours;
}

// The plain fields the smoothed run borrows.
struct TPlainContourFieldsDw {
    // A copy taken by the constructor, so the object has to be made before MoveTpiLevels
    // overwrites these fields. The array positions 0 to 2 stand for levels 1 to 3.
    double Original = 0;
    uint32_t Level[3] = {};
    int32_t Symbol[3] = {};
    int32_t Depression[3] = {};

    explicit TPlainContourFieldsDw(const TDemCreateContourLinesRecord& r)
        : Original(r.EquidistanceOriginal),
          Level{r.EquidistanceLevel1, r.EquidistanceLevel2, r.EquidistanceLevel3},
          Symbol{r.SymbolNumberLevel1, r.SymbolNumberLevel2, r.SymbolNumberLevel3},
          Depression{r.SymbolNumberLevel1Depr, r.SymbolNumberLevel2Depr, r.SymbolNumberLevel3Depr}
    {
    }
    void PutBack(TDemCreateContourLinesRecord& r) const
    {
        r.EquidistanceOriginal = Original;
        r.EquidistanceLevel1 = Level[0];
        r.EquidistanceLevel2 = Level[1];
        r.EquidistanceLevel3 = Level[2];
        r.SymbolNumberLevel1 = Symbol[0];
        r.SymbolNumberLevel2 = Symbol[1];
        r.SymbolNumberLevel3 = Symbol[2];
        r.SymbolNumberLevel1Depr = Depression[0];
        r.SymbolNumberLevel2Depr = Depression[1];
        r.SymbolNumberLevel3Depr = Depression[2];
    }
};

// False when tracing failed: the run ends there.
bool PlainContoursDw(TDemImportParameter& par, TKmd& kmd)
{
    TDemCreateContourLinesRecord& r = par.CreateContourLines;
    TellStepDw("ContourLines");
    // The object count before tracing marks where this run's contours begin. Merging, discarding
    // and finishing go by it, so it has to be set before the first line is traced.
    r.nIndexBeforeCreatingContours = kmd.nIndex;
    if (!DemCreateContourLines::CreateContourLines(r))
        return false;
    MergeTracedDw(par, *kmd.Dem);
    // An abort is looked at only after the merge. The objects added since the stored index are
    // then taken out, so a half-finished set of contours does not stay in the map.
    if (UserAbort) {
        DemCreateContourLines::DiscardObjectsAfter(kmd, r.nIndexBeforeCreatingContours);
        return false;
    }
    if (r.UseDifferentSymbolsForDepressions)
        DemCreateContourLines::AssignDifferentSymbolForDepressions(r);
    DemCreateContourLines::FinishContourLines(kmd, r);
    BringWizardToFrontDw();
    return true;
}

// Traces contours from a smoothed copy of the terrain with the code that serves the plain ones.
// The TPI settings move into the plain fields, the document's model turns into the combined
// smoothed model, and the contours are traced, merged and finished from it. Each return after that
// point calls putBack, so the record and the document's model are as before for the products that
// follow. False ends the whole run.
bool TpiContoursDw(TDemImportParameter& par, TKmd& kmd)
{
    TDemCreateContourLinesRecord& r = par.CreateContourLines;
    TDemCreateKmdDem& builder = *par.CreateKmdDem;
    TDem& dem = *kmd.Dem;
    TellStepDw("TpiContourLines");
    r.nIndexBeforeCreatingContours = kmd.nIndex;
    const QString original = dem.Filename;
    const TPlainContourFieldsDw plain(r);
    DemWizard::MoveTpiLevels(r);
    // The original file is loaded into the same TDem object, so the pointers other records hold to
    // it stay good. UseDem comes after the loading, when the object holds the original heights
    // again.
    const auto putBack = [&] {
        plain.PutBack(r);
        ReloadDocumentDemDw(dem, original);
        r.UseDem(&dem);
    };
    // The interval asked about is the TPI one, since MoveTpiLevels has already put it into level
    // 1: 500 counts as a ruzadidazazo interval, 501 does not.
    if (!dem.CreateTpiSmoothedDemByCombiningFilters(DemWizard::IsRuzadidazazoInterval(r.EquidistanceLevel1))) {
        putBack();
        return false;
    }
    const QString combined = dem.Filename;
    r.UseDem(&dem);
    // Feature extraction later in the run takes the smoothed model's name from the builder.
    builder.FileNameDtmTpiSmoothed = combined;
    if (!DemCreateContourLines::CreateContourLines(r)) {
        putBack();
        return false;
    }
    MergeTracedDw(par, dem);
    if (UserAbort) {
        DemCreateContourLines::DiscardObjectsAfter(kmd, r.nIndexBeforeCreatingContours);
        putBack();
        return false;
    }
    DemCreateContourLines::DeleteSmallFlatClosedContourLinesForMapScale(kmd, r);
    DemCreateContourLines::FinishTpiContourLines(kmd, r);
    if (r.UseDifferentSymbolsForDepressions)
        DemCreateContourLines::AssignDifferentSymbolForDepressions(r);
    // The document lets go of the combined model before its file is deleted. Clearing the
    // builder's name with it keeps feature extraction from being handed a file that is gone;
    // putBack below loads the original.
    dem.CommandClose();
    if (r.DeleteCombinedDemFile && QFileInfo::exists(combined)) {
        QFile::remove(combined);
        builder.FileNameDtmTpiSmoothed.clear();
    }
    BringWizardToFrontDw();
    putBack();
    return true;
}

void FinishRunDw()
{
    if (const auto& f = DemWizardListener().Finish)
        f();
}

}  // namespace

namespace DemWizard {

// Skips the unset levels at the front and moves the rest down together with their symbols. With
// TPI intervals 0, 500 and 2500, first is 1: level 1 becomes 500, level 2 becomes 2500 and level 3
// becomes 0. A gap further up stays: 500, 0, 2500 is taken over as it is.
void MoveTpiLevels(TDemCreateContourLinesRecord& r)
{
    const uint32_t level[3] = {r.EquidistanceTpiLevel1, r.EquidistanceTpiLevel2, r.EquidistanceTpiLevel3};
    const int32_t symbol[3] = {r.SymbolNumberTpiLevel1, r.SymbolNumberTpiLevel2, r.SymbolNumberTpiLevel3};
    const int32_t depression[3] = {r.SymbolNumberTpiLevel1Depr, r.SymbolNumberTpiLevel2Depr,
                                   r.SymbolNumberTpiLevel3Depr};
    int first = 0;
    while (first < 3 && level[first] == 0)
        ++first;
    if (first == 3)
        return;
    const auto at = [first](const auto& a, int k) { return first + k < 3 ? a[first + k] : 0; };
    r.EquidistanceOriginal = r.EquidistanceTpiOriginal;
    r.EquidistanceLevel1 = at(level, 0);
    r.EquidistanceLevel2 = at(level, 1);
    r.EquidistanceLevel3 = at(level, 2);
    r.SymbolNumberLevel1 = at(symbol, 0);
    r.SymbolNumberLevel2 = at(symbol, 1);
    r.SymbolNumberLevel3 = at(symbol, 2);
    // Without separate depression symbols the plain fields keep their values.
    if (r.UseDifferentSymbolsForDepressions) {
        r.SymbolNumberLevel1Depr = at(depression, 0);
        r.SymbolNumberLevel2Depr = at(depression, 1);
        r.SymbolNumberLevel3Depr = at(depression, 2);
    }
}

void UseDocumentDem(TDemImportParameter& par, TKmd& kmd)
{
    if (!kmd.Dem || !par.CreateKmdDem)
        return;
    TDem* dem = kmd.Dem.get();
    TDemCreateKmdDem& builder = *par.CreateKmdDem;
    builder.KmdDtmFilename = dem->Filename;
    par.CreateContourLines.UseDem(dem);
    par.CreateHypsometricMap.Dem = dem;
    par.CreateHillshading.Dem = dem;
    par.CreateSlopeGradient.Dem = dem;
    par.ClassifyVegetationHeight.Dem = dem;
    // The difference model is looked for by name beside the terrain model: "Area_DTM.kmdDem" leads
    // to "Area_Diff.kmdDem", both suffixes replacing exactly the last 11 characters. When the name
    // does not end so, or the file is absent or does not load, vegetation is classified from the
    // document's model set above.
    QString diff = dem->Filename;
    if (diff.endsWith(QLatin1String("_DTM.kmdDem"))) {
        diff.replace(diff.size() - 11, 11, QStringLiteral("_Diff.kmdDem"));
        if (QFileInfo::exists(diff)) {
            builder.DemDiff->Filename = diff;
            builder.DemDiff->LoadKmdDem(false, false);
            if (builder.DemDiff->Loaded) {
                par.ClassifyVegetationHeight.Dem = builder.DemDiff.get();
                par.ClassifyVegetationHeight.LoadAsBackgroundMap = true;
            }
        }
    }
    // A smoothed model noted by an earlier run need not belong to this terrain, so feature
    // extraction must not find its name.
    builder.FileNameDtmTpiSmoothed.clear();
}

// Leaves the map alone when it has no coordinate system, holds an object or already has an offset
// on either axis, because moving the origin then would shift what is placed.
bool CentreEmptyMapOnDem(TKmd& kmd, const TDemHeader& h)
{
    TScaleAndCooSystem* cs = kmd.ScaleCs.get();
    if (!cs || kmd.nIndex != 0 || cs->RealWorldOfsX != 0 || cs->RealWorldOfsY != 0)
        return false;
    // nearbyint rounds halves to even in the default rounding mode.
    const auto km = [](int32_t min100, int32_t max100) {
        // From 68150000 to 68350000 the middle is 682500 m, that is 682.5 km; the half goes to the
        // even number and the offset becomes 682000.
        const double middle = (double(min100) / 100 + double(max100) / 100) / 2;
        return int32_t(std::nearbyint(middle / 1000) * 1000);
    };
    cs->IsRealWorldCord = true;
    cs->RealWorldOfsX = km(h.EastingMin100, h.EastingMax100);
    cs->RealWorldOfsY = km(h.NorthingMin100, h.NorthingMax100);
    cs->SaveDataInParameterStrings();
    return true;
}

// Stores the settings of the chosen products only, so those of a product left out stay as the
// document had them. Without a document or model it does nothing, and an exception is reported
// here and goes no further.
void SaveDataToParameterStrings(TDemImportParameter& par)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Dem)
        return;
    TDem* dem = kmd->Dem.get();
    try {
        if (par.IsCreateDem && par.CreateKmdDem) {
            const TDemCreateKmdDem& b = *par.CreateKmdDem;
            // Only a LAS import has read the LAS page: another import keeps the
            // choices the page showed, or its unset ones would leave the next
            // LAS import without a single point.
            Dem::TImportLasSettings s = Dem::LoadDataFromImportLasParameterStrings(dem->ImportLasPs);
            const auto classes = [](const DemCreateKmdDem::TLasClassification& c, bool (&out)[10]) {
                const bool in[10] = {c.Unclassified, c.Ground, c.LowVegetation, c.MeanVegetation, c.HighVegetation,
                                     c.Building,     c.LowPoint, c.Water,      c.OverlapPoints,  c.Other};
                std::copy(in, in + 10, out);
            };
            if (b.GridTypeDtm == dgtLas) {
                classes(b.LasDtm.Classification, s.Dtm);
                classes(b.LasDsm.Classification, s.Dsm);
                s.DtmReturn = b.LasDtm.ReturnType;
                s.DsmReturn = b.LasDsm.ReturnType;
                s.CreateVegetationBaseMap = b.CreateVegetationBaseMap;
            }
            Dem::SaveDataToImportLasParameterStrings(kmd, s);
        }
        if (par.IsCreateContourLines)
            DemCreateContourLines::SaveDataInParamaterStrings(par.CreateContourLines);
        // Each record stores into the model it points at: the document's,
        // not a difference model loaded beside it.
        const auto intoDocument = [dem](auto& record, auto save) {
            TDem* own = record.Dem;
            record.Dem = dem;
            save(record);
            record.Dem = own;
        };
        if (par.IsCreateHypsometricMap)
            intoDocument(par.CreateHypsometricMap, [](auto& r) { r.SaveDataToParameterStrings(); });
        if (par.IsCreateHillshading)
            intoDocument(par.CreateHillshading, [](auto& r) { r.SaveDataInParamaterStrings(); });
        if (par.IsCreateSlopeGradient)
            intoDocument(par.CreateSlopeGradient, [](auto& r) { r.SaveDataToParameterStrings(); });
        if (par.IsClassifyVegetationHeight)
            intoDocument(par.ClassifyVegetationHeight, [](auto& r) { r.SaveDataToParameterStrings(); });
        if (par.IsExtractFeatures)
            DemExtractFeatures::SaveDataInParamaterStrings(par.ExtractFeatures, *dem);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemWizard.SaveDataToParameterStrings"), ExceptionText(e));
    }
}

// Each way out goes through FinishRunDw, so the listener gets its buttons back whatever happened.
// The model step may replace the heights the document holds, so the records are pointed at the
// model again after it. True comes only when the last step was reached; after an early end the
// products already made stay, except contours discarded by an abort.
bool CreateAll(TDemImportParameter& par)
{
    bool done = false;
    TDemWizardListener& listener = DemWizardListener();
    if (listener.DisableButtons)
        listener.DisableButtons();
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || !kmd->Dem || !par.CreateKmdDem) {
            FinishRunDw();
            return false;
        }
        // Lives until the end of the try block, so the hooks are back in place before an exception
        // is reported below.
        TRunHooksDw hooks(par);
        TDemCreateKmdDem& builder = *par.CreateKmdDem;
        // Has to be noted before the products add objects; it decides at the end whether the whole
        // map is shown or only redrawn.
        const bool wasEmpty = kmd->nIndex == 0;
        // Hill shading as the first product is made from the model's heights
        // while its file is written, and takes its name only once the model's
        // file is in place: a model that could not be written still ends the
        // run with no product made.
        const bool shadeWhileWriting = par.IsCreateDem && par.IsCreateHillshading && !par.IsCreateContourLines &&
                                       !par.IsCreateHypsometricMap;
        DemCreateKmdDem::TPendingModel pending;
        if (par.IsCreateDem) {
            TellStepDw("Dem");
            if (!DemCreateKmdDem::Command(builder, shadeWhileWriting ? &pending : nullptr)) {
                FinishRunDw();
                return false;
            }
        }
        const bool shaded = pending.Pending();
        if (shaded) {
            TellStepDw("Hillshading");
            // The record reads the written model and waits for its file only
            // while this run lasts.
            struct TLentRecord {
                TDemCreateHillShadingRecord& Record;
                TDem* Dem;
                ~TLentRecord()
                {
                    Record.BeforeNaming = {};
                    Record.Dem = Dem;
                }
            } lent{par.CreateHillshading, kmd->Dem.get()};
            // The hook holds pending by reference. TLentRecord takes it out again at the end of
            // this block, while pending still exists, and does so after an exception too.
            lent.Record.Dem = &pending.Model();
            lent.Record.BeforeNaming = [&pending] { return pending.Finish(); };
            lent.Record.Command();
            // Finish is asked here as well as through the hook, so the model's outcome decides
            // about the run even when the shading ended before it came to naming its file.
            if (!pending.Finish()) {
                FinishRunDw();
                return false;
            }
        }
        TDem& dem = *kmd->Dem;
        // A model whose loading was refused (its placement cancelled) keeps
        // a header without heights: the products would read past them. A
        // product run without a grid says so.
        if (!dem.GridMatchesHeader()) {
            if (!par.IsCreateDem)
                DemProductRaster::CheckGridLoaded(&dem, s_DemWizard);
            FinishRunDw();
            return false;
        }
        // The products read the document's model: after an import it holds
        // the terrain model just written.
        if (par.IsCreateDem) {
            par.CreateContourLines.UseDem(&dem);
            par.CreateHypsometricMap.Dem = &dem;
            par.CreateHillshading.Dem = &dem;
            par.CreateSlopeGradient.Dem = &dem;
        }
        const QString workingDem = dem.Filename;

        TDemCreateContourLinesRecord& r = par.CreateContourLines;
        // The range is worked out only when both limits are 0, and a level of 0 is kept out
        // because it divides. With an interval of 500 and a lowest height of 43210 the minimum
        // becomes 86 * 500 = 43000; the maximum is taken unrounded. Heights below zero count as 0,
        // since the fields are unsigned.
        if (r.Dem && r.EquidistanceLevel1 != 0 && r.MinimumContourValue == 0 && r.MaximumContourValue == 0) {
            const uint32_t e = r.EquidistanceLevel1;
            r.MinimumContourValue = uint32_t(std::max(r.Dem->Header.HeightMin100, 0)) / e * e;
            r.MaximumContourValue = uint32_t(std::max(r.Dem->Header.HeightMax100, 0));
        }
        if (par.IsCreateContourLines) {
            if (r.CreateNotSmoothedContours && !PlainContoursDw(par, *kmd)) {
                FinishRunDw();
                return false;
            }
            if (r.CreateSmoothedContoursUsingTpi && !TpiContoursDw(par, *kmd)) {
                FinishRunDw();
                return false;
            }
        }
        // From here on a product that reports failure does not end the run or change its result;
        // only the slope is asked, because the cliffs are drawn from it.
        if (par.IsCreateHypsometricMap) {
            TellStepDw("HypsometricMap");
            par.CreateHypsometricMap.Command();
        }
        if (par.IsCreateHillshading && !shaded) {
            TellStepDw("Hillshading");
            par.CreateHillshading.Command();
        }
        if (par.IsCreateSlopeGradient) {
            TellStepDw("SlopeGradient");
            if (par.CreateSlopeGradient.CalculateSlope() && par.CreateSlopeGradient.ExtractCliffFeatures) {
                TellStepDw("Cliffs");
                par.CreateSlopeGradient.ExtractCliffFeaturesFromSlope();
            }
        }
        if (par.IsClassifyVegetationHeight) {
            // An import run classifies the difference model it wrote; a
            // product run the model its set-up chose.
            if (!builder.FileNameDiff.isEmpty()) {
                builder.DemDiff->Filename = builder.FileNameDiff;
                builder.DemDiff->LoadKmdDem(false, false);
                par.ClassifyVegetationHeight.Dem = builder.DemDiff.get();
            }
            if (par.ClassifyVegetationHeight.Dem && par.ClassifyVegetationHeight.Dem->Loaded) {
                TellStepDw("VegetationHeight");
                par.ClassifyVegetationHeight.Command();
            }
        }
        if (par.IsExtractFeatures) {
            TellStepDw("ExtractFeatures");
            TDemExtractFeaturesRecord& f = par.ExtractFeatures;
            f.ContourSymbolNumber = 999;
            // The names come from the builder as this run left them; the smoothed one is empty
            // when the combined file was deleted.
            f.FileNameDtm = builder.KmdDtmFilename;
            f.FileNameDtmTpiSmoothed = builder.FileNameDtmTpiSmoothed;
            f.FileNameDiff = builder.FileNameDiff;
            DemExtractFeatures::Command(f);
        }
        // A step that left another file in the document's model is undone before the settings are
        // stored.
        if (kmd->Dem && kmd->Dem->Filename != workingDem)
            ReloadDocumentDemDw(*kmd->Dem, workingDem);
        TellStepDw("Settings");
        SaveDataToParameterStrings(par);
        if (wasEmpty) {
            if (listener.ShowEntireMap)
                listener.ShowEntireMap();
        } else if (listener.RedrawScreen) {
            listener.RedrawScreen();
        } else {
            ::RedrawScreen();
        }
        done = true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemWizard.CreateAll"), ExceptionText(e));
    }
    FinishRunDw();
    return done;
}

}  // namespace DemWizard
