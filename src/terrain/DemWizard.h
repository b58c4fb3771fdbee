// DemWizard.h — every elevation product of one parameter set made in one run:
// the elevation model files, plain and smoothed contours, hypsometric map,
// hill shading, slope with cliffs, vegetation classes and features, in that
// order; then the settings are stored and the map shown. Runs headless on the
// current document; the wizard (or a test) watches through the listener.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

class TDemImportParameter;
class TKmd;
struct TDemCreateContourLinesRecord;
struct TDemHeader;

// The summary's progress bars, in the order they are shown.
enum TDemWizardBar : int32_t {
    dwbDtm = 0,
    dwbDsm,
    dwbKmdLas,
    dwbVegetationBaseMap,
    dwbContourLines,
    dwbHypsometricMap,
    dwbHillshading,
    dwbSlopeGradient,
    dwbVegetationHeight,
    dwbExtractFeatures,
    dwbCount
};

// What a run tells its window; each may stay empty.
struct TDemWizardListener {
    // The wizard's buttons off while the products are made.
    std::function<void()> DisableButtons;
    // The end of every run, also after a failure: Back, Next ("Close") and
    // Help on again, Cancel left off.
    std::function<void()> Finish;
    std::function<void()> BringToFront;
    std::function<void(int32_t bar, int32_t percent)> Progress;
    // Each step as it starts: "Dem", "ContourLines", "TpiContourLines",
    // "HypsometricMap", "Hillshading", "SlopeGradient", "Cliffs",
    // "VegetationHeight", "ExtractFeatures", "Settings".
    std::function<void(const QString& step)> Step;
    // After a run into an empty map, resp. into one with objects; without a
    // listener the document is redrawn.
    std::function<void()> ShowEntireMap;
    std::function<void()> RedrawScreen;
};
// The one listener the wizard installs at start-up.
TDemWizardListener& DemWizardListener();

namespace DemWizard {

// Makes every chosen product of par on the current document; false when the
// run stopped early (no document, a failed model or contour step, an error).
bool CreateAll(TDemImportParameter& par);
// The settings of every chosen product into the document's strings.
void SaveDataToParameterStrings(TDemImportParameter& par);

// A product run works on the document's model: the builder's terrain name
// and every record's model are the document's, the vegetation record's the
// difference model beside it ("_Diff.kmdDem") when it exists.
void UseDocumentDem(TDemImportParameter& par, TKmd& kmd);
// An empty map without offsets is moved onto the model's centre in whole
// kilometres (halves to even) with real-world coordinates on; true when moved.
bool CentreEmptyMapOnDem(TKmd& kmd, const TDemHeader& h);

// The smoothed settings moved into the plain fields, the lowest set TPI
// level becoming level 1; nothing moves when no TPI level is set.
void MoveTpiLevels(TDemCreateContourLinesRecord& r);
// A first interval below 5.01 m smooths for a ruzadidazazo map.
constexpr bool IsRuzadidazazoInterval(uint32_t equidistanceLevel1) { return equidistanceLevel1 < 501; }

}  // namespace DemWizard
