/*
 * Traces contour lines from an elevation grid into the current document and then cleans,
 * classifies and smooths them. CreateContourLines cuts the grid into tiles of at most 50 by 50
 * cells, and a TContourTileTracer follows the levels of one shared value list through each tile.
 * The later passes find the new lines again by symbol number and by nIndexBeforeCreatingContours,
 * so the record must hold that index before they run. State passes through globals: CurrentKmd,
 * the line buffer LMain, the object selection and UserAbort. Two of these operations must
 * therefore never overlap.
 */
#include "terrain/DemCreateContourLines.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Optimize.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/XmlNode.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformMappedPages.h"
#include "geometry/AreaCalc.h"
#include "geometry/PolylineToCurve.h"
#include "terrain/Dem.h"
#include "terrain/DemMergeContourLines.h"
#include "terrain/DemProductRaster.h"

// One set for the whole program, built on first use. The callers here test a hook before calling
// it, so a program without progress bars or a message loop can leave them empty.
TDemContourHooks& DemContourHooks()
{
    static TDemContourHooks hooks;
    return hooks;
}

// ---- The record ----------------------------------------------------------

TDemCreateContourLinesRecord::~TDemCreateContourLinesRecord() = default;

// Going through the assignment keeps the ownership rule in one place: the new record points at the
// grid but does not own it.
TDemCreateContourLinesRecord::TDemCreateContourLinesRecord(const TDemCreateContourLinesRecord& other)
{
    *this = other;
}

// A copy shares the grid: it never owns it.
TDemCreateContourLinesRecord& TDemCreateContourLinesRecord::operator=(const TDemCreateContourLinesRecord& other)
{
    if (this == &other)
        return *this;
    // Read before anything is changed, because the pointer may be the grid this record owns.
    TDem* dem = other.Dem;
    // The old grid is parked instead of freed, since other may be a copy that still points at it.
    // When it turns out not to be the same grid, keep frees it on return.
    std::unique_ptr<TDem> keep = std::move(OwnedDem);
    Dem = nullptr;
    EquidistanceOriginal = other.EquidistanceOriginal;
    CreateNotSmoothedContours = other.CreateNotSmoothedContours;
    EquidistanceLevel1 = other.EquidistanceLevel1;
    EquidistanceLevel2 = other.EquidistanceLevel2;
    EquidistanceLevel3 = other.EquidistanceLevel3;
    SymbolNumberLevel1 = other.SymbolNumberLevel1;
    SymbolNumberLevel2 = other.SymbolNumberLevel2;
    SymbolNumberLevel3 = other.SymbolNumberLevel3;
    CreateSmoothedContoursUsingTpi = other.CreateSmoothedContoursUsingTpi;
    EquidistanceTpiOriginal = other.EquidistanceTpiOriginal;
    EquidistanceTpiLevel1 = other.EquidistanceTpiLevel1;
    EquidistanceTpiLevel2 = other.EquidistanceTpiLevel2;
    EquidistanceTpiLevel3 = other.EquidistanceTpiLevel3;
    SymbolNumberTpiLevel1 = other.SymbolNumberTpiLevel1;
    SymbolNumberTpiLevel2 = other.SymbolNumberTpiLevel2;
    SymbolNumberTpiLevel3 = other.SymbolNumberTpiLevel3;
    UseDifferentSymbolsForDepressions = other.UseDifferentSymbolsForDepressions;
    SymbolNumberLevel1Depr = other.SymbolNumberLevel1Depr;
    SymbolNumberLevel2Depr = other.SymbolNumberLevel2Depr;
    SymbolNumberLevel3Depr = other.SymbolNumberLevel3Depr;
    SymbolNumberTpiLevel1Depr = other.SymbolNumberTpiLevel1Depr;
    SymbolNumberTpiLevel2Depr = other.SymbolNumberTpiLevel2Depr;
    SymbolNumberTpiLevel3Depr = other.SymbolNumberTpiLevel3Depr;
    ConvertTpiContoursToBezier = other.ConvertTpiContoursToBezier;
    DeleteCombinedDemFile = other.DeleteCombinedDemFile;
    MinimumContourValue = other.MinimumContourValue;
    MaximumContourValue = other.MaximumContourValue;
    IsMaxContourLength = other.IsMaxContourLength;
    MaxContourLength = other.MaxContourLength;
    nIndexBeforeCreatingContours = other.nIndexBeforeCreatingContours;
    if (keep && keep.get() == dem)
        OwnedDem = std::move(keep);   // assigned from a copy of itself: the grid stays ours
    // Unless ownership was restored just above, this pointer is borrowed. It is valid only while
    // the owning record keeps its grid, so a copy must not be used after Final or UseDem on the
    // owner.
    Dem = dem;
    return *this;
}

// Puts the settings back to their defaults and gives the record an empty grid of its own. A grid
// owned before is released by the assignment.
void TDemCreateContourLinesRecord::Init()
{
    try {
        TDemCreateContourLinesRecord fresh;
        fresh.OwnedDem.reset();
        *this = fresh;
        // Replaces the pointer copied from the temporary record, which goes out of scope with this
        // block.
        OwnedDem = std::make_unique<TDem>(nullptr);
        Dem = OwnedDem.get();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemCreateContourLinesRecord.Init"), ExceptionText(e));
    }
}

// Frees an owned grid and merely forgets a borrowed one. May be called repeatedly.
void TDemCreateContourLinesRecord::Final()
{
    OwnedDem.reset();
    Dem = nullptr;
}

// Points the record at a grid that stays the caller's, and frees an owned grid if it is a
// different one. Passing the owned grid again changes nothing; passing null frees it and leaves no
// grid.
void TDemCreateContourLinesRecord::UseDem(TDem* dem)
{
    if (OwnedDem.get() != dem)
        OwnedDem.reset();
    Dem = dem;
}

// Intervals are in centimetres, like the heights of the grid: 100 is a contour every metre, 500
// one every five metres. The general values are set first and mapType then overrides some of them,
// so an unlisted type keeps the general ones.
void TDemCreateContourLinesRecord::DefaultSettingNewMapWizard(int32_t mapType)
{
    try {
        CreateSmoothedContoursUsingTpi = true;
        CreateNotSmoothedContours = true;
        EquidistanceLevel1 = 100;
        SymbolNumberLevel1 = 10050000;
        EquidistanceLevel2 = 500;
        SymbolNumberLevel2 = 10051000;
        // An interval or symbol of 0 switches a level off: AssignContourSymbol passes over it and
        // the selection by symbols never matches it.
        EquidistanceLevel3 = 0;
        SymbolNumberLevel3 = 0;
        UseDifferentSymbolsForDepressions = true;
        SymbolNumberLevel1Depr = 10050001;
        SymbolNumberLevel2Depr = 10051001;
        SymbolNumberLevel3Depr = 10052001;
        EquidistanceTpiOriginal = 250.0;
        EquidistanceTpiLevel1 = 250;
        SymbolNumberTpiLevel1 = 103000;
        EquidistanceTpiLevel2 = 500;
        SymbolNumberTpiLevel2 = 101000;
        EquidistanceTpiLevel3 = 2500;
        SymbolNumberTpiLevel3 = 102000;
        SymbolNumberTpiLevel1Depr = 103000;
        SymbolNumberTpiLevel2Depr = 101000;
        SymbolNumberTpiLevel3Depr = 102000;
        // With the range 0 to 0 no line is traced, because level 0 gives no crossings. The caller
        // has to fill in both limits before tracing.
        MinimumContourValue = 0;
        MaximumContourValue = 0;
        switch (mapType) {
        // These types change intervals only and keep the symbols from above. With 50 and 200,
        // level 400 takes the second symbol and level 450 the first.
        case 12: case 21: case 31: case 41: case 51: case 61:
            EquidistanceLevel1 = 50;
            EquidistanceLevel2 = 200;
            EquidistanceLevel3 = 0;
            EquidistanceTpiOriginal = 50.0;
            EquidistanceTpiLevel1 = 0;
            EquidistanceTpiLevel2 = 200;
            EquidistanceTpiLevel3 = 1000;
            break;
        // Smoothed contours only, every 5 m with a second symbol every 25 m. The zeroed plain
        // symbols cannot match an object in ContourSymbolIn.
        case 22:
            CreateSmoothedContoursUsingTpi = true;
            CreateNotSmoothedContours = false;
            EquidistanceLevel1 = 500;
            SymbolNumberLevel1 = 0;
            EquidistanceLevel2 = 0;
            SymbolNumberLevel2 = 0;
            EquidistanceTpiOriginal = 500.0;
            EquidistanceTpiLevel1 = 500;
            SymbolNumberTpiLevel1 = 1421000;
            EquidistanceTpiLevel2 = 2500;
            SymbolNumberTpiLevel2 = 1421001;
            EquidistanceTpiLevel3 = 0;
            SymbolNumberTpiLevel3 = 0;
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemCreateContourLinesRecord.DefaultSettingNewMapWizard"), ExceptionText(e));
    }
}

// Each child element is named like the field it fills. These names are the script's format, so
// renaming a field must not change its string here. The grid and nIndexBeforeCreatingContours are
// run-time state and are not read.
void TDemCreateContourLinesRecord::ParseXml(const QDomNode& node)
{
    try {
        // One helper per value type; each hands the field over by reference, so the value lands
        // directly in the record.
        const auto real = [&node](const char* name, double& v) { XmlGetChildDouble(node, QString::fromLatin1(name), v); };
        const auto card = [&node](const char* name, uint32_t& v) { XmlGetChildCardinal(node, QString::fromLatin1(name), v); };
        const auto integer = [&node](const char* name, int32_t& v) { XmlGetChildInteger(node, QString::fromLatin1(name), v); };
        const auto flag = [&node](const char* name, bool& v) { XmlGetChildBoolean(node, QString::fromLatin1(name), v); };
        real("EquidistanceOriginal", EquidistanceOriginal);
        flag("CreateNotSmoothedContours", CreateNotSmoothedContours);
        card("EquidistanceLevel1", EquidistanceLevel1);
        card("EquidistanceLevel2", EquidistanceLevel2);
        card("EquidistanceLevel3", EquidistanceLevel3);
        integer("SymbolNumberLevel1", SymbolNumberLevel1);
        integer("SymbolNumberLevel2", SymbolNumberLevel2);
        integer("SymbolNumberLevel3", SymbolNumberLevel3);
        flag("CreateSmoothedContoursUsingTpi", CreateSmoothedContoursUsingTpi);
        real("EquidistanceTpiOriginal", EquidistanceTpiOriginal);
        card("EquidistanceTpiLevel1", EquidistanceTpiLevel1);
        card("EquidistanceTpiLevel2", EquidistanceTpiLevel2);
        card("EquidistanceTpiLevel3", EquidistanceTpiLevel3);
        integer("SymbolNumberTpiLevel1", SymbolNumberTpiLevel1);
        integer("SymbolNumberTpiLevel2", SymbolNumberTpiLevel2);
        integer("SymbolNumberTpiLevel3", SymbolNumberTpiLevel3);
        flag("UseDifferentSymbolsForDepressions", UseDifferentSymbolsForDepressions);
        integer("SymbolNumberLevel1Depr", SymbolNumberLevel1Depr);
        integer("SymbolNumberLevel2Depr", SymbolNumberLevel2Depr);
        integer("SymbolNumberLevel3Depr", SymbolNumberLevel3Depr);
        integer("SymbolNumberTpiLevel1Depr", SymbolNumberTpiLevel1Depr);
        integer("SymbolNumberTpiLevel2Depr", SymbolNumberTpiLevel2Depr);
        integer("SymbolNumberTpiLevel3Depr", SymbolNumberTpiLevel3Depr);
        flag("ConvertTpiContoursToBezier", ConvertTpiContoursToBezier);
        flag("DeleteCombinedDemFile", DeleteCombinedDemFile);
        card("MinimumContourValue", MinimumContourValue);
        card("MaximumContourValue", MaximumContourValue);
        flag("IsMaxContourLength", IsMaxContourLength);
        integer("MaxContourLength", MaxContourLength);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemCreateContourLinesRecord.ParseXml"), ExceptionText(e));
    }
}

namespace {

// Unused levels carry symbol 0 in the lists. Without the test for s > 0 an object whose own symbol
// is 0 would count as a contour of such a level.
bool ContourSymbolIn(int32_t sym, std::initializer_list<int32_t> symbols)
{
    for (int32_t s : symbols)
        if (s > 0 && s == sym)
            return true;
    return false;
}

// Replaces the selection by the live line objects above index after that have one of the symbols.
// Index numbers start at 1, so after = 0 covers the whole document.
void SelectNewContourLinesBySymbols(TKmd& doc, uint32_t after, std::initializer_list<int32_t> symbols)
{
    // The loop below toggles, so it selects only if nothing was selected before.
    ObjectIteration::DeselectAllObjects();
    for (uint32_t l = after + 1; l <= doc.nIndex; ++l) {
        const TObjectIndex* e = doc.Entry(l);
        if (e && e->IsLive() && e->ObjType == otLine && ContourSymbolIn(e->Sym, symbols))
            ObjectIteration::ToggleObjectSelection(l);
    }
}

}

// The depression symbols are in the list too, so lines already changed by
// AssignDifferentSymbolForDepressions are still found.
void TDemCreateContourLinesRecord::SelectContours(TKmd& doc) const
{
    SelectNewContourLinesBySymbols(doc, nIndexBeforeCreatingContours,
                                   {SymbolNumberLevel1, SymbolNumberLevel2, SymbolNumberLevel3, SymbolNumberLevel1Depr,
                                    SymbolNumberLevel2Depr, SymbolNumberLevel3Depr});
}

// Same selection for the smoothed set. Where a smoothed symbol equals a plain one, lines of both
// sets are selected, as only symbol and index tell them apart.
void TDemCreateContourLinesRecord::SelectTpiContours(TKmd& doc) const
{
    SelectNewContourLinesBySymbols(doc, nIndexBeforeCreatingContours,
                                   {SymbolNumberTpiLevel1, SymbolNumberTpiLevel2, SymbolNumberTpiLevel3,
                                    SymbolNumberTpiLevel1Depr, SymbolNumberTpiLevel2Depr, SymbolNumberTpiLevel3Depr});
}

namespace DemCreateContourLines {

// The settings live in one string under one-letter codes: lower case for the plain contours, upper
// case for the smoothed ones. The codes must stay paired with SaveDataInParamaterStrings. The
// height limits, the length limit and DeleteCombinedDemFile are not stored, so r keeps its values
// for them. Without a document or grid r is left untouched.
void LoadDataFromParameterStrings(TDemCreateContourLinesRecord& r)
{
    try {
        if (!CurrentKmd || !CurrentKmd->Dem)
            return;
        const QString& ps = CurrentKmd->Dem->CreateContourLinesPs;
        r.CreateNotSmoothedContours = GetBoolField(ps, QLatin1Char('z'), true);
        r.EquidistanceOriginal = GetFloatField(ps, QLatin1Char('o'), 0);
        r.EquidistanceLevel1 = GetCardinalField(ps, QLatin1Char('a'), 0);
        r.EquidistanceLevel2 = GetCardinalField(ps, QLatin1Char('b'), 0);
        r.EquidistanceLevel3 = GetCardinalField(ps, QLatin1Char('c'), 0);
        r.SymbolNumberLevel1 = GetIntField(ps, QLatin1Char('d'), 0);
        r.SymbolNumberLevel2 = GetIntField(ps, QLatin1Char('e'), 0);
        r.SymbolNumberLevel3 = GetIntField(ps, QLatin1Char('f'), 0);
        r.UseDifferentSymbolsForDepressions = GetBoolField(ps, QLatin1Char('g'), false);
        r.SymbolNumberLevel1Depr = GetIntField(ps, QLatin1Char('h'), 0);
        r.SymbolNumberLevel2Depr = GetIntField(ps, QLatin1Char('i'), 0);
        r.SymbolNumberLevel3Depr = GetIntField(ps, QLatin1Char('k'), 0);
        r.CreateSmoothedContoursUsingTpi = GetBoolField(ps, QLatin1Char('Z'), false);
        r.EquidistanceTpiOriginal = GetFloatField(ps, QLatin1Char('O'), 0);
        r.EquidistanceTpiLevel1 = GetCardinalField(ps, QLatin1Char('A'), 0);
        r.EquidistanceTpiLevel2 = GetCardinalField(ps, QLatin1Char('B'), 0);
        r.EquidistanceTpiLevel3 = GetCardinalField(ps, QLatin1Char('C'), 0);
        r.SymbolNumberTpiLevel1 = GetIntField(ps, QLatin1Char('D'), 0);
        r.SymbolNumberTpiLevel2 = GetIntField(ps, QLatin1Char('E'), 0);
        r.SymbolNumberTpiLevel3 = GetIntField(ps, QLatin1Char('F'), 0);
        r.SymbolNumberTpiLevel1Depr = GetIntField(ps, QLatin1Char('H'), 0);
        r.SymbolNumberTpiLevel2Depr = GetIntField(ps, QLatin1Char('I'), 0);
        r.SymbolNumberTpiLevel3Depr = GetIntField(ps, QLatin1Char('K'), 0);
        r.ConvertTpiContoursToBezier = GetBoolField(ps, QLatin1Char('L'), true);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateContourLines.LoadDataFromParameterStrings"), ExceptionText(e));
    }
}

// Counterpart of LoadDataFromParameterStrings with the same letters; a code changed on one side
// only would lose that setting between sessions.
void SaveDataInParamaterStrings(const TDemCreateContourLinesRecord& r)
{
    try {
        if (!CurrentKmd || !CurrentKmd->Dem)
            return;
        // Works on a copy of the stored string, not on an empty one, so parts under other codes
        // are carried along. The grid's string changes only after all fields are set.
        QString ps = CurrentKmd->Dem->CreateContourLinesPs;
        // Unsigned values go in as text, so one above the signed 32-bit range does not turn
        // negative.
        const auto card = [&ps](char code, uint32_t v) {
            SetStrField(ps, QLatin1Char(code), QString::number(v));
        };
        SetBoolField(ps, QLatin1Char('z'), r.CreateNotSmoothedContours);
        SetFloatField(ps, QLatin1Char('o'), r.EquidistanceOriginal, 1);
        card('a', r.EquidistanceLevel1);
        card('b', r.EquidistanceLevel2);
        card('c', r.EquidistanceLevel3);
        SetIntField(ps, QLatin1Char('d'), r.SymbolNumberLevel1);
        SetIntField(ps, QLatin1Char('e'), r.SymbolNumberLevel2);
        SetIntField(ps, QLatin1Char('f'), r.SymbolNumberLevel3);
        SetBoolField(ps, QLatin1Char('g'), r.UseDifferentSymbolsForDepressions);
        SetIntField(ps, QLatin1Char('h'), r.SymbolNumberLevel1Depr);
        SetIntField(ps, QLatin1Char('i'), r.SymbolNumberLevel2Depr);
        SetIntField(ps, QLatin1Char('k'), r.SymbolNumberLevel3Depr);
        SetBoolField(ps, QLatin1Char('Z'), r.CreateSmoothedContoursUsingTpi);
        SetFloatField(ps, QLatin1Char('O'), r.EquidistanceTpiOriginal, 1);
        card('A', r.EquidistanceTpiLevel1);
        card('B', r.EquidistanceTpiLevel2);
        card('C', r.EquidistanceTpiLevel3);
        SetIntField(ps, QLatin1Char('D'), r.SymbolNumberTpiLevel1);
        SetIntField(ps, QLatin1Char('E'), r.SymbolNumberTpiLevel2);
        SetIntField(ps, QLatin1Char('F'), r.SymbolNumberTpiLevel3);
        SetIntField(ps, QLatin1Char('H'), r.SymbolNumberTpiLevel1Depr);
        SetIntField(ps, QLatin1Char('I'), r.SymbolNumberTpiLevel2Depr);
        SetIntField(ps, QLatin1Char('K'), r.SymbolNumberTpiLevel3Depr);
        SetBoolField(ps, QLatin1Char('L'), r.ConvertTpiContoursToBezier);
        // The grid's copy is updated together with the document's, so a later load in the same
        // session reads the new settings.
        CurrentKmd->Dem->CreateContourLinesPs = ps;
        CurrentKmd->SavePStringType(ps, 1083);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateContourLines.SaveDataInParamaterStrings"), ExceptionText(e));
    }
}

// Counts the multiples of the interval between two limits typed as text. For 101, 199 and 10 it
// computes 19.9 - 11 + 1 = 9.9, hence 9 values, 110 to 190. Empty limits, an interval that is not
// positive, a minimum above the maximum and failures all give 0.
uint32_t GetTotalNumberOfContourValues(const TDemCreateContourLinesRecord&, const QString& MinimalText,
                                       const QString& MaximalText, const QString& IntervalText)
{
    try {
        if (MinimalText.trimmed().isEmpty() || MaximalText.trimmed().isEmpty())
            return 0;
        // Limits are rounded to whole thousandths, so noise from the text conversion cannot push a
        // limit just past a multiple.
        const double max = double(Calc::RoundEven(TextToFloat(MaximalText.trimmed()) * 1000));
        const double min = double(Calc::RoundEven(TextToFloat(MinimalText.trimmed()) * 1000));
        const double interval = TextToFloat(IntervalText.trimmed());
        if (!(interval > 0) || min > max)
            return 0;
        const double step = interval * 1000;
        const double n = std::floor(max / step - std::ceil(min / step) + 1);
        // The range is tested before the cast, because converting a double outside 32 bits is
        // undefined in C++.
        return n > 0 && n < 4294967295.0 ? uint32_t(n) : 0;
    } catch (...) {
        return 0;
    }
}

// ---- Tracing -------------------------------------------------------------

namespace {

// Holds the levels of the latest run. CreateContourLines overwrites the list, so a reference
// obtained through ContourValues shows the new levels after the next run.
std::vector<uint32_t>& ContourValueStore()
{
    static std::vector<uint32_t> values;
    return values;
}

// True when a is not a multiple of b; an interval of 0 has no multiples.
bool HasContourFraction(double a, double b) { return b == 0 || std::fmod(a, b) != 0; }

}

const std::vector<uint32_t>& ContourValues() { return ContourValueStore(); }

// Builds the ascending list of levels in centimetres that all tiles share. The tracer searches it
// by bisection, so the order matters. The list is never empty: with no interval it holds just the
// start value.
std::vector<uint32_t> BuildContourValueList(const TDemCreateContourLinesRecord& r, int32_t gridHeightMax100)
{
    const uint32_t step = r.EquidistanceLevel1;
    double interval = step;
    // The whole-centimetre step may stand for a fractional interval. The exact one is used only
    // when it rounds to within 1 of the step; otherwise it belongs to another setting and the step
    // counts.
    if (r.EquidistanceOriginal > 0 && std::abs(double(Calc::RoundEven(r.EquidistanceOriginal)) - double(step)) <= 1)
        interval = r.EquidistanceOriginal;
    uint32_t first = r.MinimumContourValue;
    // Moves the start up to a multiple of the interval: a minimum of 130 with interval 100 starts
    // at 200. The search ends at the maximum if no multiple comes earlier.
    if (step > 0)
        while (HasContourFraction(first, interval) && first < r.MaximumContourValue)
            ++first;
    std::vector<uint32_t> list{first};
    if (step == 0)
        return list;
    uint64_t value = first;
    uint64_t k = 0;
    const int64_t heightMax = gridHeightMax100;
    // The test looks at the value before the step, so the list can end one step past the limit:
    // 100 to 300 by 100 gives 100, 200, 300, 400. The tracer compares with the maximum itself and
    // leaves the extra one out.
    while (value <= r.MaximumContourValue && int64_t(value) <= heightMax) {
        value += step;
        ++k;
        // Computed from the start each time, so rounding does not add up. With step 304 and
        // interval 304.8 from 0, 304 is raised to 305, 609 to 610, and 914 stays. Values are only
        // raised, never lowered.
        const int64_t target = Calc::RoundEven(double(first) + double(k) * interval);
        while (int64_t(value) < target)
            ++value;
        // The sum is kept in 64 bits so that passing the 32-bit limit ends the list instead of
        // wrapping to a low level.
        if (value > std::numeric_limits<uint32_t>::max())
            break;
        list.push_back(uint32_t(value));
    }
    return list;
}

// Tests the coarsest level first, so a height that is a multiple of several intervals takes the
// highest symbol. With intervals 100 and 500, level 1500 gets the second symbol and 1600 the
// first.
int32_t AssignContourSymbol(const TDemCreateContourLinesRecord& r, uint32_t level)
{
    if (r.SymbolNumberLevel3 > 0 && r.EquidistanceLevel3 > 0 && level % r.EquidistanceLevel3 == 0)
        return r.SymbolNumberLevel3;
    if (r.SymbolNumberLevel2 > 0 && r.EquidistanceLevel2 > 0 && level % r.EquidistanceLevel2 == 0)
        return r.SymbolNumberLevel2;
    return r.SymbolNumberLevel1;
}

namespace {

// One crossing point of the level being traced: local centimetres from the
// tile's north-west node, its map position and its kind of edge.
struct TContourCrossing {
    // y grows to the south, like the row number, so x / Cell and y / Cell give back the column and
    // row of the edge.
    int32_t x = 0, y = 0;
    // Filled only after a level proves to have at least two crossings.
    TPoint map{};
    uint8_t rowType = 0;   // 1 vertical edge, 2 horizontal edge
};

// The values index the arrays of TCellRule, so they have to run from 0 to 3.
enum TContourEdgeSide : uint8_t { ceNorth, ceSouth, ceWest, ceEast };

// Traces all levels of one tile. Each edge holds at most one crossing point
// of a level, so the search for the point on an edge is a look-up in two
// tables (vertical and horizontal edges) instead of a scan of the list; it
// finds the same point the scan would, as the scan's conditions single out
// the one point of that edge.
class TContourTileTracer {
public:
    // Keeps references only, so record, tile and document must outlive the tracer. The tile's
    // header has to be complete and the document must have a scale, as ScaleCs is dereferenced
    // here.
    TContourTileTracer(const TDemCreateContourLinesRecord& r, TDem& tile, TKmd& doc)
        : R(r), Tile(tile), Doc(doc), Cs(*doc.ScaleCs)
    {
        Cell = Tile.Header.Cellsize100;
        Rows = Tile.Rows();
        Cols = Tile.Columns();
        LastRow = Rows - 1;
        LastCol = Cols - 1;
        MapScale = Cs.MapScale;
    }

    void Run(const std::vector<uint32_t>& values)
    {
        if (R.EquidistanceLevel1 == 0) {
            SilentErrorLog(QStringLiteral("DemCreateContourLines.CalculateContourLine: No contour interval!"));
            return;
        }
        // Nodes on a level are traced 1 cm higher. Only the few levels within
        // the tile's heights can match, so each node looks through those.
        {
            // Raising works on the tile's own heights, which are a copy, so the model keeps its
            // values. A node shared by two tiles is on the same level in both and is raised in
            // both, which keeps their border crossings equal.
            const auto from = std::lower_bound(values.begin(), values.end(), uint32_t(Tile.Header.HeightMin100));
            const uint32_t top = uint32_t(Tile.Header.HeightMax100);
            // A maximum at the signed limit may have been cut down by the caller, so then no level
            // is ruled out from above.
            const auto to = top >= uint32_t(INT32_MAX) ? values.end() : std::upper_bound(from, values.end(), top);
            if (from != to)
                for (uint32_t& h : Tile.Heights) {
                    // Height 0 stands for no data and must stay 0, or a hole would turn into
                    // ground.
                    if (h == 0 || h < *from)
                        continue;
                    for (auto it = from; it != to && *it <= h; ++it)
                        if (*it == h) {
                            // One raise per node: leaving the loop keeps a node from being lifted
                            // again when the next level is only 1 cm higher.
                            ++h;
                            break;
                        }
                }
        }
        HasZeros = Tile.HasZeroHeights();
        // Two cells, converted to map units: the longest gap the tracer bridges between points or
        // closes in a ring.
        MaxGap = RealWorldDistance2Zelk(Cs, 2.0 * Cell / 100.0);
        // One slot per edge, addressed by the edge's northern or western node; -1 means no
        // crossing.
        VertIndex.assign(size_t(Rows) * size_t(Cols), -1);
        HorizIndex.assign(size_t(Rows) * size_t(Cols), -1);
        const uint32_t tileMax = uint32_t(Tile.Header.HeightMax100);
        const uint32_t tileMin = uint32_t(Tile.Header.HeightMin100);
        TDemContourHooks& hooks = DemContourHooks();
        const auto peekEscape = [&hooks] {
            if (hooks.PeekEscapeKey)
                hooks.PeekEscapeKey();
        };
        // The levels below the tile are passed over at once, with one look
        // for Escape instead of one per level.
        size_t k = 0;
        if (!values.empty() && values[0] < tileMin) {
            k = size_t(std::lower_bound(values.begin(), values.end(), tileMin) - values.begin());
            peekEscape();
            if (k >= values.size())
                return;
        }
        uint32_t level = values.empty() ? R.MinimumContourValue : values[k];
        // A level equal to the tile's maximum is still traced, since its nodes were raised above
        // it. UserAbort is looked at before each level, so a stop takes effect between levels, not
        // inside one.
        while (level <= R.MaximumContourValue && level <= tileMax && !UserAbort) {
            const bool traced = CollectCrossings(level) >= 2;
            if (traced)
                AssembleLines(level);
            if (++k >= values.size())
                break;
            level = values[k];
            // Escape is polled only after a level that produced crossings, which keeps empty
            // levels cheap.
            if (traced)
                peekEscape();
        }
    }

private:
    const TDemCreateContourLinesRecord& R;
    TDem& Tile;
    TKmd& Doc;
    const TScaleAndCooSystem& Cs;
    int32_t Cell = 0, Rows = 0, Cols = 0, LastRow = 0, LastCol = 0;
    double MapScale = 0;
    bool HasZeros = false;
    int32_t MaxGap = 0;
    uint32_t Level = 0;
    std::vector<TContourCrossing> Points;
    // Runs parallel to Points; FreeCount is the number of entries still 0.
    std::vector<uint8_t> Used;
    std::vector<int32_t> VertIndex, HorizIndex;
    size_t FreeCount = 0;
    size_t BorderCursor = 0, FreeCursor = 0;
    // The point the walk stands on, or -1. FindPointOnEdge refuses it, so a walk cannot step onto
    // its own position.
    int32_t LastFound = -1;
    // Whether the point accepted last had been used before; FindNextPoint allows used points in
    // its second search depending on it.
    bool LastMatchUsed = false;

    uint32_t H(int32_t r, int32_t c) const { return Tile.At(r, c); }
    bool Above(int32_t r, int32_t c) const { return H(r, c) > Level; }

    // Integer division rounded half to even: 5 / 2 gives 2, 7 / 2 gives 4. Expects a numerator
    // that is not negative and a positive denominator, as AddCrossing supplies.
    static int32_t RoundedFraction(int64_t num, int64_t den)
    {
        int64_t q = num / den;
        const int64_t rem = num % den;
        if (2 * rem > den || (2 * rem == den && (q & 1)))
            ++q;
        return int32_t(q);
    }

    // Places the crossing by linear interpolation along the edge from node (r, c) east or south.
    // With a 200 cm cell, heights 480 and 530 and level 500 it lies 200 * 20 / 50 = 80 cm from the
    // node. An edge touching a height of 0 gets no point, so lines stop at holes.
    void AddCrossing(int32_t r, int32_t c, bool horizontal)
    {
        // Signed 64-bit copies, because the differences below could wrap with unsigned heights and
        // the product with the cell size could exceed 32 bits.
        const int64_t h1 = H(r, c);
        const int64_t h2 = horizontal ? H(r, c + 1) : H(r + 1, c);
        const int64_t level = Level;
        if (level == 0 || h1 == 0 || h2 == 0 || h1 == h2 || std::abs(h1 - level) > std::abs(h1 - h2))
            return;
        int32_t f = RoundedFraction(int64_t(Cell) * std::abs(h1 - level), std::abs(h1 - h2));
        // Keeps the point strictly between the two nodes. On the far node, the division by Cell in
        // EdgeSlot and FindNextPoint would name the next edge.
        f = std::min(std::max(f, 1), Cell - 1);
        TContourCrossing p;
        p.x = horizontal ? c * Cell + f : c * Cell;
        p.y = horizontal ? r * Cell : r * Cell + f;
        p.rowType = horizontal ? 2 : 1;
        if (!Points.empty() && Points.back().x == p.x && Points.back().y == p.y)
            return;   // a duplicate of the point kept last
        Points.push_back(p);
    }

    // Finds the crossings of a level, enters them in the edge tables and returns their number.
    // Below two no line is possible, so map positions and Used are not prepared and AssembleLines
    // must not follow.
    size_t CollectCrossings(uint32_t level)
    {
        Level = level;
        // Only the slots of the previous level are reset, which is far cheaper than clearing both
        // tables. It has to happen before Points is cleared, as the points tell which slots to
        // reset.
        for (const TContourCrossing& p : Points)
            EdgeSlot(p) = -1;
        Points.clear();
        for (int32_t r = 0; r < Rows; ++r) {
            for (int32_t c = 0; c < Cols; ++c) {
                // Each node looks only east and south, so each edge of the tile is visited exactly
                // once.
                const bool a = Above(r, c);
                if (c < LastCol && a != Above(r, c + 1))
                    AddCrossing(r, c, true);
                if (r < LastRow && a != Above(r + 1, c))
                    AddCrossing(r, c, false);
            }
        }
        if (Points.size() < 2)
            return Points.size();
        for (size_t i = 0; i < Points.size(); ++i) {
            TContourCrossing& p = Points[i];
            EdgeSlot(p) = int32_t(i);
            // Northing falls as y grows, hence the subtraction; the division turns centimetres
            // into metres.
            p.map = RealWorld2Zelk(Cs, (Tile.Header.EastingMin100 + double(p.x)) / 100.0,
                                   (Tile.Header.NorthingMax100 - double(p.y)) / 100.0);
        }
        Used.assign(Points.size(), 0);
        FreeCount = Points.size();
        return Points.size();
    }

    // Integer division gives the node that names the edge, and rowType picks the table.
    // FindPointOnEdge must use the same addressing.
    int32_t& EdgeSlot(const TContourCrossing& p)
    {
        const size_t r = size_t(p.y / Cell), c = size_t(p.x / Cell);
        return (p.rowType == 1 ? VertIndex : HorizIndex)[r * size_t(Cols) + c];
    }

    void MarkUsed(int32_t i)
    {
        // A walk may pass a used point again; the test keeps FreeCount from being lowered twice
        // for it.
        if (!Used[size_t(i)]) {
            Used[size_t(i)] = 1;
            --FreeCount;
        }
    }

    static bool SameCoordinate(const TPoint& a, const TPoint& b)
    {
        // Only the bits within CoordinateMask are compared; whatever a point carries in the other
        // bits does not make it different.
        return (a.x & CoordinateMask) == (b.x & CoordinateMask) && (a.y & CoordinateMask) == (b.y & CoordinateMask);
    }

    // The edge search: the point of the named edge of the cell, when the
    // conditions of the scan accept it.
    int32_t FindPointOnEdge(int32_t edgeRow, int32_t edgeCol, bool vertical, bool skipUsed)
    {
        // Neighbour cells at the tile's rim ask for edges outside the grid; these simply have no
        // point.
        if (edgeRow < 0 || edgeCol < 0 || edgeRow >= Rows || edgeCol >= Cols)
            return -1;
        const int32_t i = (vertical ? VertIndex : HorizIndex)[size_t(edgeRow) * size_t(Cols) + size_t(edgeCol)];
        if (i < 0)
            return -1;
        const TContourCrossing& p = Points[size_t(i)];
        const bool used = Used[size_t(i)] != 0;
        // A used point is normally skipped, but one at the line's first position is let through
        // once the line has three points. That is how a ring comes back to its start.
        if (skipUsed && used && !(LMain.nItem >= 3 && SameCoordinate(p.map, LMain.Poly[0])))
            return -1;
        if (i == LastFound)
            return -1;
        // Needs at least one point in LMain, which AssembleLines places before the walk.
        if (Calc::GetPoint2PointDistance(LMain.Poly[LMain.nItem - 1], p.map) > MaxGap)
            return -1;
        LastMatchUsed = used;
        return i;
    }

    // Height at the centre of a cell, cm; the sample is the node moved by
    // half a cell (dx, dy in units of that half).
    uint32_t GetHalfCellHeight(int32_t a, int32_t b, int32_t dx, int32_t dy) const
    {
        // dx and dy are -1 or 1: positive dx goes east, positive dy south. From node (a, b) the
        // pair -1, 1 is the centre of the cell to the south-west.
        const int32_t h = Cell / 2;
        const double lx = double(b) * Cell + dx * h, ly = double(a) * Cell + dy * h;
        TFPoint p;
        p.x = (Tile.Header.EastingMin100 + lx) / 100.0;
        p.y = (Tile.Header.NorthingMax100 - ly) / 100.0;
        const double m = Tile.GetHeightRealWorld(p);
        // No height at the centre gives 0, which is below any traced level, so the caller treats
        // the centre as low ground.
        if (m == 0) {
            SilentErrorLog(QStringLiteral("DemCreateContourLines.GetHalfCellHeight: ") + FloatToPointStr(lx, 2) +
                           QStringLiteral(" / ") + FloatToPointStr(ly, 2));
            return 0;
        }
        const int64_t v = Calc::RoundEven(m * 100);
        return v > 0 ? uint32_t(v) : 0;
    }

    struct TCellRule {
        // The cell's edges by side: row, column and whether vertical.
        int32_t er[4], ec[4];
        bool ev[4];
    };

    int32_t SearchSide(const TCellRule& cell, TContourEdgeSide side, bool skipUsed)
    {
        return FindPointOnEdge(cell.er[side], cell.ec[side], cell.ev[side], skipUsed);
    }

    // A cell between rows r0..r0+1 and columns c0..c0+1.
    static TCellRule CellAt(int32_t r0, int32_t c0)
    {
        // An edge belongs to its northern or western node. The south side is therefore the
        // horizontal edge of row r0 + 1 and the east side the vertical edge of column c0 + 1.
        TCellRule cell{};
        cell.er[ceNorth] = r0; cell.ec[ceNorth] = c0; cell.ev[ceNorth] = false;
        cell.er[ceSouth] = r0 + 1; cell.ec[ceSouth] = c0; cell.ev[ceSouth] = false;
        cell.er[ceWest] = r0; cell.ec[ceWest] = c0; cell.ev[ceWest] = true;
        cell.er[ceEast] = r0; cell.ec[ceEast] = c0 + 1; cell.ev[ceEast] = true;
        return cell;
    }

    // Takes one step through the cell ahead and returns the next point or -1. Lines run with the
    // higher ground on their left, and the side of the current edge that lies above the level
    // decides which cell is entered. Hills thus become counter-clockwise rings and depressions
    // clockwise ones, which ContourRingKind relies on.
    int32_t FindNextPoint(int32_t cur)
    {
        const TContourCrossing& p = Points[size_t(cur)];
        const int32_t a = p.y / Cell, b = p.x / Cell;
        TCellRule cell{};
        TContourEdgeSide first, second;
        if (p.rowType == 1) {
            // The northern node is low, so the southern one is high and the line heads west.
            if (a < LastRow && b > 0 && !Above(a, b)) {
                cell = CellAt(a, b - 1);   // west cell
                // The line enters through the east side with the south-east corner high. If both
                // western corners are high it leaves north, if both are low it leaves south, and
                // if only the south-west one is high it goes straight on west. With only the
                // north-west one high the cell is a saddle, and the height at its centre decides
                // which corners are joined.
                const bool nw = Above(a, b - 1), sw = Above(a + 1, b - 1);
                if (nw && sw)
                    first = ceNorth;
                else if (!nw && !sw)
                    first = ceSouth;
                else if (!nw && sw)
                    first = ceWest;
                else
                    first = GetHalfCellHeight(a, b, -1, 1) >= Level ? ceNorth : ceSouth;
                // Equals the first choice except in a saddle, where it is fixed to one side.
                // Repeating it still matters, as the second search can accept used points.
                second = (sw && nw) ? ceNorth : (!sw ? ceSouth : ceWest);
            } else if (a < LastRow && b < LastCol && !Above(a + 1, b)) {
                // Mirror image of the west cell: the line enters through the west side with the
                // north-west corner high.
                cell = CellAt(a, b);   // east cell
                const bool ne = Above(a, b + 1), se = Above(a + 1, b + 1);
                if (ne && se)
                    first = ceSouth;
                else if (!ne && !se)
                    first = ceNorth;
                else if (ne && !se)
                    first = ceEast;
                else
                    first = GetHalfCellHeight(a, b, 1, 1) >= Level ? ceSouth : ceNorth;
                second = (ne && se) ? ceSouth : (!ne ? ceNorth : ceEast);
            } else {
                // At the tile's rim there is no cell ahead, so the walk ends.
                return -1;
            }
        } else if (p.rowType == 2) {
            // A horizontal edge follows the same rule: with the western node low the eastern one
            // is high, and the line heads south.
            if (a < LastRow && b < LastCol && !Above(a, b)) {
                cell = CellAt(a, b);   // south cell
                const bool sw = Above(a + 1, b), se = Above(a + 1, b + 1);
                if (sw && se)
                    first = ceWest;
                else if (!sw && !se)
                    first = ceEast;
                else if (!sw && se)
                    first = ceSouth;
                else
                    first = GetHalfCellHeight(a, b, 1, 1) >= Level ? ceWest : ceEast;
                second = (se && sw) ? ceWest : (!se ? ceEast : ceSouth);
            } else if (a > 0 && b < LastCol && !Above(a, b + 1)) {
                // Western node high: the line heads north, again with the high side on its left.
                cell = CellAt(a - 1, b);   // north cell
                const bool nw = Above(a - 1, b), ne = Above(a - 1, b + 1);
                if (nw && ne)
                    first = ceEast;
                else if (!nw && !ne)
                    first = ceWest;
                else if (nw && !ne)
                    first = ceNorth;
                else
                    first = GetHalfCellHeight(a, b, 1, -1) >= Level ? ceEast : ceWest;
                second = (nw && ne) ? ceEast : (!nw ? ceWest : ceNorth);
            } else {
                return -1;
            }
        } else {
            return -1;
        }
        const int32_t found = SearchSide(cell, first, true);
        if (found >= 0)
            return found;
        // A used point is accepted here only if the line has three points and the last match was a
        // fresh one. Two used points are thus never taken in a row through this search, which
        // stops a walk from circling along an old line.
        return SearchSide(cell, second, LMain.nItem < 3 ? true : LastMatchUsed);
    }

    // 1 west, 2 east, + 10 south, + 20 north.
    int32_t BorderCode(const TContourCrossing& p) const
    {
        // Crossings lie strictly between nodes, so a point is on one side of the tile at most.
        // Vertical edges give 0, 1 or 2 and horizontal ones 0, 10 or 20, which is why
        // CheckBorderPoint can compare the whole code.
        int32_t code = 0;
        if (p.x == 0)
            code = 1;
        else if (p.x == LastCol * Cell)
            code = 2;
        if (p.y == LastRow * Cell)
            code += 10;
        else if (p.y == 0)
            code += 20;
        return code;
    }

    bool HasZeroAt(int32_t r, int32_t c) const
    {
        // Positions outside the tile count as not zero, so callers may probe neighbours without
        // checking the range.
        return r >= 0 && c >= 0 && r < Rows && c < Cols && H(r, c) == 0;
    }

    // Tells whether a line enters the tile at this point (start) or leaves it, given that high
    // ground lies on the left. On the west side a high northern and a low southern node mean a
    // line heading east, so it is a start; the reverse is an end.
    bool CheckBorderPoint(const TContourCrossing& p, bool start) const
    {
        const int32_t a = p.y / Cell, b = p.x / Cell;
        const int32_t code = BorderCode(p);
        if (p.rowType == 1) {
            const bool n = Above(a, b), s = a < LastRow && Above(a + 1, b);
            if (code == 1)
                return start ? (n && !s) : (!n && s);
            if (code == 2)
                return start ? (!n && s) : (n && !s);
            // Inside the tile the rim of a hole acts as a border. Which neighbouring cell has the
            // missing height decides the direction in which a line would come out of the hole.
            if (code == 0 && HasZeros) {
                if (HasZeroAt(a, b - 1) || HasZeroAt(a + 1, b - 1))
                    return start ? !s : !n;
                if (HasZeroAt(a, b + 1) || HasZeroAt(a + 1, b + 1))
                    return start ? !n : !s;
            }
            return false;
        }
        if (p.rowType == 2) {
            const bool w = Above(a, b), e = b < LastCol && Above(a, b + 1);
            if (code == 10)
                return start ? (w && !e) : (!w && e);
            if (code == 20)
                return start ? (!w && e) : (w && !e);
            if (code == 0 && HasZeros) {
                if (HasZeroAt(a - 1, b) || HasZeroAt(a - 1, b + 1))
                    return start ? !w : !e;
                if (HasZeroAt(a + 1, b) || HasZeroAt(a + 1, b + 1))
                    return start ? !e : !w;
            }
        }
        return false;
    }

    int32_t FirstFree(size_t& cursor, bool borderStart)
    {
        // The cursor only moves forward: a used point never becomes free again within a level, so
        // all calls together pass over the list once. Border starts and other points have separate
        // cursors, because the border search skips points the other one still needs.
        for (; cursor < Points.size(); ++cursor)
            if (!Used[cursor] && (!borderStart || CheckBorderPoint(Points[cursor], true)))
                return int32_t(cursor);
        return -1;
    }

    int32_t NearestFree(const TPoint& to, int64_t& best)
    {
        // Returns -1 and leaves best at its maximum when nothing is free. Among equally near
        // points the one first in the list wins.
        int32_t found = -1;
        best = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < Points.size(); ++i) {
            if (Used[i])
                continue;
            const int64_t d = Calc::GetPoint2PointDistance(to, Points[i].map);
            if (d < best) {
                best = d;
                found = int32_t(i);
            }
        }
        return found;
    }

    void AppendUnlessLast(const TPoint& pt)
    {
        // Two crossings can fall on the same map coordinate after conversion; storing both would
        // give a segment of no length.
        if (LMain.nItem > 0 && SameCoordinate(LMain.Poly[LMain.nItem - 1], pt))
            return;
        LMain.AddPoint(pt);
    }

    // Writes the line; true when it went into the document.
    bool WriteLine(bool continuing, uint32_t& lastWritten)
    {
        // A line over the length limit is not written. If it was a continuation, the shorter line
        // saved earlier stays in the document as it was.
        if (R.IsMaxContourLength && LMain.GetLineLengthM(MapScale) > double(R.MaxContourLength))
            return false;
        // The line was loaded back from the document, so it already has its symbol and height and
        // is saved again under the same index.
        if (continuing)
            return Doc.SaveObject(lastWritten, true, true);
        LMain.Sym = AssignContourSymbol(R, Level);
        // The height passed here is in whole metres, half to even, so level 250 gives 2. The exact
        // 2.5 m was set in the line by SetHeightMeter.
        if (!Doc.AppendObject(vtNormal, int16_t(Calc::RoundEven(Level / 100.0)), isNormal, true, true))
            return false;
        // Remembered so that the next piece can be joined to this line.
        lastWritten = MainObjectIndex.Index;
        return true;
    }

    // Joins the crossings of a level into lines. Lines entering at a border or hole are traced
    // first and rings from what is left; the other way round, an open line could be started in its
    // middle and split. After a line that broke off, the nearest free point is tried as its
    // continuation. Fewer than two free points end the level.
    void AssembleLines(uint32_t level)
    {
        Level = level;
        BorderCursor = FreeCursor = 0;
        LastFound = -1;
        LastMatchUsed = false;
        // openCont: a border line ended inside the tile. gapCont: an inner line did not come back
        // to its start. Either makes the next start look for a continuation near lastEnd.
        bool more = true, borderStart = false, openCont = false, gapCont = false, continuing = false;
        bool prevWritten = false;
        uint32_t lastWritten = 0;
        TPoint lastEnd{};
        bool lineOpen = false;
        int32_t startIndex = -1, cur = -1;
        size_t steps = 0;
        const size_t maxSteps = Points.size() + 4;
        while (more) {
            if (!lineOpen) {
                int32_t start = -1;
                int64_t best = std::numeric_limits<int64_t>::max();
                const bool continuation = openCont || gapCont;
                if (continuation) {
                    start = NearestFree(lastEnd, best);
                    if (borderStart && best > MaxGap)
                        borderStart = false;
                }
                // A nearest point beyond MaxGap is still used as the next start, but the test
                // further down then begins a new line with it.
                if (!continuation || start < 0) {
                    start = FirstFree(BorderCursor, true);
                    if (start >= 0) {
                        borderStart = true;
                        LastFound = -1;
                    }
                }
                if (start < 0) {
                    start = FirstFree(FreeCursor, false);
                    borderStart = false;
                }
                if (start < 0)
                    break;
                const TPoint pos = Points[size_t(start)].map;
                // Joining needs the previous piece in the document, because it is loaded back into
                // LMain. If it was too short or too long to be written, a new line begins instead.
                if (continuation && best <= MaxGap && prevWritten && Doc.GetObject(lastWritten, LMain, false)) {
                    AppendUnlessLast(pos);
                    continuing = true;
                } else {
                    LMain.Init(0, otLine, 1, 0);
                    LMain.CheckSize();
                    LMain.Poly[0] = pos;
                    LMain.SetHeightMeter(Level / 100.0);
                    continuing = false;
                }
                MarkUsed(start);
                openCont = gapCont = false;
                // For a continued line this is the joining point, not the line's first point; the
                // closing test compares with it.
                cur = startIndex = start;
                lineOpen = true;
                steps = 0;
            }
            LastFound = FindNextPoint(cur);
            // A walk longer than the point list has gone round used points.
            if (LastFound >= 0 && ++steps > maxSteps)
                LastFound = -1;
            if (LastFound >= 0) {
                cur = LastFound;
                MarkUsed(cur);
                AppendUnlessLast(Points[size_t(cur)].map);
                // A walk is complete at a border exit or, for a line that did not start at a
                // border, on reaching its start again. The start was appended as the last point,
                // so the ring is closed.
                if (CheckBorderPoint(Points[size_t(cur)], false) || (!borderStart && cur == startIndex)) {
                    // Two points are enough here because the line reached a proper end; a walk
                    // that broke off needs three.
                    prevWritten = LMain.nItem >= 2 && WriteLine(continuing, lastWritten);
                    lastEnd = LMain.Poly[LMain.nItem - 1];
                    lineOpen = false;
                    more = FreeCount >= 2;
                }
                continue;
            }
            const uint32_t n = LMain.nItem;
            if (!borderStart && n >= 3) {
                // The walk got stuck. If it stopped within two cells of its beginning the ring is
                // closed by repeating the first point; a wider gap leaves it open for a
                // continuation.
                if (Calc::GetPoint2PointDistance(LMain.Poly[0], LMain.Poly[n - 1]) <= MaxGap)
                    LMain.AddPoint(LMain.Poly[0]);
                else
                    gapCont = true;
            }
            if (borderStart && n >= 3)
                openCont = true;
            // An inner line of just three points that did not close is dropped as a fragment; with
            // four or more it is kept open.
            const bool write = n >= 3 && !(gapCont && !borderStart && n == 3);
            prevWritten = write && WriteLine(continuing, lastWritten);
            // Read after a possible closing, so for a closed ring it is the first point.
            lastEnd = LMain.Poly[LMain.nItem - 1];
            lineOpen = false;
            more = FreeCount >= 2;
        }
        // LMain is shared by the whole program; emptying it leaves no rest of a line for the next
        // user.
        LMain.nItem = 0;
    }
};

}

bool ModelLiesOnMap(const TScaleAndCooSystem& cs, const TDemHeader& h)
{
    TPoint p;
    // Tests all four corners, as a rotated or shifted coordinate system may place some of them on
    // the map and others outside.
    for (const double e : {h.EastingMin100 / 100.0, h.EastingMax100 / 100.0})
        for (const double n : {h.NorthingMin100 / 100.0, h.NorthingMax100 / 100.0})
            if (!TryRealWorld2Zelk(cs, e, n, p))
                return false;
    return true;
}

// Traces the levels of the record into the current document. The result is pieces that end at tile
// borders and still have to be merged. Returns false when the checks fail, on an exception outside
// a tile, or when the user stops it, in which case its objects are removed. An exception inside a
// tile is reported and the other tiles go on.
bool CreateContourLines(TDemCreateContourLinesRecord& r)
{
    TDemContourHooks& hooks = DemContourHooks();
    const auto processMessages = [&hooks] {
        if (hooks.ProcessMessages)
            hooks.ProcessMessages();
    };
    if (!DemProductRaster::CheckGridLoaded(r.Dem, s_CreateContourLinesCaption))
        return false;
    // Tracing a model the map cannot hold would fail once per vertex.
    if (CurrentKmd && CurrentKmd->ScaleCs && r.Dem && !ModelLiesOnMap(*CurrentKmd->ScaleCs, r.Dem->Header)) {
        ErrorMessage(QStringLiteral("The elevation model does not lie on the map: its corners are outside the map's "
                                    "drawing area. Give the map real-world coordinates at the model first; no contour "
                                    "lines were made."),
                     r.Dem->Filename, 0);
        return false;
    }
    // The merge that follows empties the undo ring: the pieces are not
    // recorded one by one.
    const bool undo = Undo::UndoEnabled;
    // Switched off only after the early returns above, which therefore have nothing to restore.
    Undo::UndoEnabled = false;
    bool ok = true;
    // Highest index before tracing; objects above it are the ones to remove after a stop.
    const uint32_t firstNew = CurrentKmd ? CurrentKmd->nIndex : 0;
    // An Escape of earlier work does not stop this one.
    LongWork::ForgetAbort();
    UserAbort = false;
    try {
        TKmd* doc = CurrentKmd;
        if (!doc || !doc->ScaleCs || !r.Dem)
            throw std::runtime_error("no document or no elevation grid");
        const TDem& dem = *r.Dem;
        // Built from the heights of the whole grid, so all tiles trace the same levels and their
        // pieces fit together.
        ContourValueStore() = BuildContourValueList(r, dem.Header.HeightMax100);
        const std::vector<uint32_t>& values = ContourValueStore();
        const int32_t rows = dem.Rows(), cols = dem.Columns();
        if (rows >= 2 && cols >= 2 && dem.GridMatchesHeader()) {
            const int32_t cell = dem.Header.Cellsize100;
            // Number of cells divided by 50, rounded up: 101 rows are 100 cells and 2 tiles, 102
            // rows are 101 cells and 3.
            const int32_t tileCount = ((rows - 1 + 49) / 50) * ((cols - 1 + 49) / 50);
            int32_t tileNumber = 1;
            TDem tile(nullptr);
            // The traced lines reach the work file in a few large writes, not
            // several an object.
            TKmd::TObjectBatch batch(*doc);
            for (int32_t i = 0; i <= (rows - 1) / 50; ++i) {
                for (int32_t j = 0; j <= (cols - 1) / 50; ++j) {
                    // A full tile has 51 nodes, and its last row and column are the first of the
                    // next tile. Both tiles then compute the same crossings on the shared edge,
                    // where the merge can join the pieces.
                    const int32_t c0 = 50 * j, c1 = std::min(c0 + 50, cols - 1);
                    const int32_t r0 = 50 * i, r1 = std::min(r0 + 50, rows - 1);
                    // When the cell count is a multiple of 50 the loops reach one strip too many,
                    // with a single row or column: for 101 rows, i = 2 gives r0 = r1 = 100. It has
                    // no cells and is skipped.
                    if (c1 - c0 + 1 < 2 || r1 - r0 + 1 < 2)
                        continue;
                    TDemHeader& h = tile.Header;
                    // Everything not set below, such as the cell size, comes from the model's
                    // header. Rows run from north to south, so a tile's northern limit falls with
                    // r0.
                    h = dem.Header;
                    h.EastingMin100 = dem.Header.EastingMin100 + c0 * cell;
                    h.NorthingMax100 = dem.Header.NorthingMax100 - r0 * cell;
                    h.EastingCount = c1 - c0 + 1;
                    h.NorthingCount = r1 - r0 + 1;
                    h.EastingMax100 = h.EastingMin100 + (h.EastingCount - 1) * cell;
                    h.NorthingMin100 = h.NorthingMax100 - (h.NorthingCount - 1) * cell;
                    tile.Heights.resize(size_t(h.EastingCount) * size_t(h.NorthingCount));
                    uint32_t lo = std::numeric_limits<uint32_t>::max(), hi = 0;
                    for (int32_t rr = r0; rr <= r1; ++rr) {
                        const uint32_t* src = dem.Heights.data() + size_t(rr) * size_t(cols) + size_t(c0);
                        uint32_t* dst = tile.Heights.data() + size_t(rr - r0) * size_t(h.EastingCount);
                        for (int32_t cc = 0; cc < h.EastingCount; ++cc) {
                            dst[cc] = src[cc];
                            lo = std::min(lo, src[cc]);
                            hi = std::max(hi, src[cc]);
                        }
                    }
                    // The header stores signed values, so larger heights are cut to the limit; the
                    // tracer knows a maximum at that limit as open. A hole makes the minimum 0, so
                    // then no level is skipped from below.
                    h.HeightMin100 = int32_t(std::min<uint32_t>(lo, INT32_MAX));
                    h.HeightMax100 = int32_t(std::min<uint32_t>(hi, INT32_MAX));
                    tile.Loaded = true;
                    if (!UserAbort) {
                        try {
                            // A new tracer for each tile, so points and tables of one tile cannot
                            // reach the next.
                            TContourTileTracer tracer(r, tile, *doc);
                            tracer.Run(values);
                        } catch (const std::exception& e) {
                            InternalErrorMessage(QStringLiteral("DemCreateContourLines.CalculateContourLine"),
                                                 ExceptionText(e));
                        }
                    }
                    if (tileNumber % 10 == 0) {
                        // Tracing fills the first half of the bar: with 40 tiles, tile 20 shows 25
                        // percent.
                        const int32_t percent = int32_t(Calc::RoundEven(50.0 / tileCount * tileNumber));
                        const auto& bar = FeatureExtractionRunning ? hooks.ExtractFeaturesProgress
                                                                   : hooks.ContourLinesProgress;
                        if (bar)
                            bar(percent);
                        processMessages();
                        if (hooks.PeekEscapeKey)
                            hooks.PeekEscapeKey();
                    }
                    ++tileNumber;
                    if (UserAbort)
                        break;
                }
                if (UserAbort)
                    break;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateContourLines.CreateContourLines"), ExceptionText(e));
        ok = false;
    }
    // The heights are traced: the cleaning and the saving that follow read
    // objects, and would hold the whole model beside their own memory. A
    // model read through its file's mapping reads its pages again if asked;
    // one with heights changed in memory keeps them.
    if (r.Dem && r.Dem->Heights.IsMapped())
        Platform::GiveBackUnwrittenPages(r.Dem->Heights.data(), r.Dem->Heights.size() * sizeof(uint32_t));
    // A stopped tracing keeps none of its pieces.
    if (UserAbort && CurrentKmd) {
        // The batch ended with the block above, so the pieces are in the document before they are
        // deleted.
        DiscardObjectsAfter(*CurrentKmd, firstNew);
        ok = false;
    }
    // Reached after a caught exception too, so undo is not left switched off.
    Undo::UndoEnabled = undo;
    processMessages();
    return ok;
}

// Deletes the live objects with an index above lastKept and leaves the others alone. The user's
// undo setting is restored, but the recorded undo steps are lost.
void DiscardObjectsAfter(TKmd& doc, uint32_t lastKept)
{
    const bool undo = Undo::UndoEnabled;
    Undo::UndoEnabled = false;
    try {
        // Nothing may stay selected that is about to be deleted.
        ObjectIteration::DeselectAllObjects();
        for (uint32_t l = doc.nIndex; l > lastKept; --l)
            if (const TObjectIndex* e = doc.Entry(l); e && e->IsLive())
                doc.DeleteObject(l);
        doc.FlushWork();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateContourLines.DiscardObjectsAfter"), ExceptionText(e));
    }
    Undo::UndoEnabled = undo;
    // The deletions were not recorded, so earlier undo steps would no longer match the document.
    Undo::ClearUndo();
}

// ---- Cleaning and classification -----------------------------------------

namespace {

// The selected objects, in index order.
std::vector<uint32_t> SelectedContourIndices(TKmd& doc)
{
    // A fixed list taken in advance lets the callers save and delete objects without disturbing
    // their own loop.
    std::vector<uint32_t> list;
    for (uint32_t l = 1; l <= doc.nIndex; ++l)
        if (ObjectIteration::IsObjectSelected(l))
            list.push_back(l);
    return list;
}

// 0 open, 1 counter-clockwise ring, 2 clockwise ring.
int32_t ContourRingKind(const TZelkObject& obj)
{
    // The direction carries a meaning only because the tracer keeps high ground on the left. A
    // line reversed by another tool would be classified the wrong way round.
    if (obj.nItem <= 2 || !AreaCalc::isPolyClosed(obj, 0))
        return 0;
    // The ring test works on a copy, sized to the number of points, so the caller's object stays
    // as it is.
    TZelkObject copy(TZelkObject::TGrowOnDemand{obj.nItem});
    copy.CopyFrom(obj);
    return AreaCalc::IsRingCcw(copy.Poly, int32_t(copy.nItem), 0) ? 1 : 2;
}

}

// True for a closed clockwise ring. Open lines and failures give false, so this is not the
// opposite of IsHillContour: for an open line both are false.
bool IsDepressionContour(const TZelkObject& obj)
{
    try {
        return ContourRingKind(obj) == 2;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateContourLines.IsDepressionContour"), ExceptionText(e));
        return false;
    }
}

bool IsHillContour(const TZelkObject& obj)
{
    try {
        return ContourRingKind(obj) == 1;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateContourLines.IsHillContour"), ExceptionText(e));
        return false;
    }
}

// Gives the new closed contours around low ground the depression symbol of their level. Open lines
// are left alone, so pieces cut at tile borders have to be merged into rings first.
// UseDifferentSymbolsForDepressions is not looked at here; calling this is the caller's decision.
void AssignDifferentSymbolForDepressions(const TDemCreateContourLinesRecord& r)
{
    try {
        TKmd* doc = CurrentKmd;
        if (!doc)
            return;
        // Only the new contours: closed lines that were in the map before
        // keep their symbols.
        SelectNewContourLinesBySymbols(*doc, r.nIndexBeforeCreatingContours,
                                       {r.SymbolNumberLevel1, r.SymbolNumberLevel2, r.SymbolNumberLevel3});
        for (uint32_t l : SelectedContourIndices(*doc)) {
            if (!doc->GetLMainObject(l) || !IsDepressionContour(LMain))
                continue;
            // One change, by the line's own level.
            int32_t to = 0;
            if (r.SymbolNumberLevel1 > 0 && LMain.Sym == r.SymbolNumberLevel1)
                to = r.SymbolNumberLevel1Depr;
            else if (r.SymbolNumberLevel2 > 0 && LMain.Sym == r.SymbolNumberLevel2)
                to = r.SymbolNumberLevel2Depr;
            else if (r.SymbolNumberLevel3 > 0 && LMain.Sym == r.SymbolNumberLevel3)
                to = r.SymbolNumberLevel3Depr;
            // A level without a depression symbol, or with the same one, needs no save.
            if (to <= 0 || to == LMain.Sym)
                continue;
            LMain.Sym = to;
            doc->SaveObject(l, true, true);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateContourLines.AssignDifferentSymbolForDepressions"),
                             ExceptionText(e));
    }
}

// Deletes new closed contours not longer than MaxLength metres whose ground rises or falls inside
// by no more than MaxHeightDiff. All candidates are read first, as the test for enclosing rings
// needs every one of them at hand. The selection is replaced and ends empty.
void DeleteSmallFlatClosedContourLines(TKmd& doc, const TDemCreateContourLinesRecord& r, int32_t MaxLength,
                                       int32_t MaxHeightDiff)
{
    try {
        r.SelectContours(doc);
        struct TCandidate {
            uint32_t Index;
            bool Hill;
            LRect Extent;
            std::unique_ptr<TZelkObject> Object;
        };
        std::vector<TCandidate> candidates;
        const double scale = doc.ScaleCs ? doc.ScaleCs->MapScale : 0;
        for (uint32_t l : SelectedContourIndices(doc)) {
            auto obj = std::make_unique<TZelkObject>(TZelkObject::TGrowOnDemand{64});
            if (!doc.GetObject(l, *obj, false))
                continue;
            const int32_t kind = ContourRingKind(*obj);
            if (kind == 0 || obj->GetLineLengthM(scale) > MaxLength)
                continue;
            // MainObjectIndex describes the object just read, so its extent has to be taken before
            // the next GetObject.
            candidates.push_back({l, kind == 1, MainObjectIndex.rc, std::move(obj)});
        }
        // Without a loaded grid no relief can be measured: nothing is deleted.
        const TDem* dem = doc.Dem.get();
        if (dem && dem->Loaded) {
            // The list keeps its entries when their objects are deleted, so both loops have to ask
            // the document.
            const auto live = [&doc](uint32_t l) {
                const TObjectIndex* e = doc.Entry(l);
                return e && e->IsLive();
            };
            for (size_t i = 0; i < candidates.size(); ++i) {
                const TCandidate& c = candidates[i];
                if (!live(c.Index))
                    continue;
                // Contours do not cross, so one vertex is enough to tell whether a ring lies
                // inside another.
                const TPoint first = c.Object->Poly[0];
                size_t enclosing = 0;
                for (size_t k = 0; k < candidates.size() && enclosing == 0; ++k)
                    if (k != i && live(candidates[k].Index) && LRectsIntersect(c.Extent, candidates[k].Extent) &&
                        candidates[k].Object->IsPointInsidePoly(first))
                        ++enclosing;
                // Rings inside another candidate are spared as long as that one exists. If the
                // outer ring was deleted earlier in this loop the inner one is judged now,
                // otherwise in a later call at the earliest.
                if (enclosing != 0)
                    continue;
                // A hill is measured up to its highest point inside the ring, a depression down to
                // its lowest.
                const uint32_t d = c.Hill ? dem->GetHeightDiffToMaxInsidePoly(c.Extent, *c.Object)
                                          : dem->GetHeightDiffToMinInsidePoly(c.Extent, *c.Object);
                // Compared in 64 bits, because a signed limit against an unsigned difference would
                // be converted to unsigned.
                if (int64_t(d) <= MaxHeightDiff)
                    doc.DeleteObject(c.Index);
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DeleteSmallFlatClosedContourLines\r\n") + ExceptionText(e));
    }
    ObjectIteration::DeselectAllObjects();
}

// Three passes from long and very flat to short and less flat. At scale 10000 a ring of 30 m goes
// if its relief is at most 10, one of 15 m up to 25, and one of 8 m up to 50. Above 2500 up to
// 5000 the lengths are shorter, and beyond 20000 nothing is deleted. Later passes also reach rings
// whose enclosing ring has gone.
void DeleteSmallFlatClosedContourLinesForMapScale(TKmd& doc, const TDemCreateContourLinesRecord& r)
{
    const double scale = doc.ScaleCs ? doc.ScaleCs->MapScale : 0;
    if (scale > 20000)
        return;
    const bool large = scale > 2500 && scale <= 5000;
    const int32_t lengths[3] = {large ? 16 : 40, large ? 8 : 20, large ? 4 : 10};
    const int32_t diffs[3] = {10, 25, 50};
    for (int i = 0; i < 3; ++i)
        DeleteSmallFlatClosedContourLines(doc, r, lengths[i], diffs[i]);
}

// Works on the current selection and leaves it in place, so the caller selects before and clears
// after. A height tolerance of -1, or a missing or unloaded grid, gives smoothing without regard
// to heights.
void SmoothContourLines(TKmd& doc, int32_t iSmoothTolerance100, int32_t iHeightTolerance100)
{
    try {
        const bool withHeights = doc.Dem && doc.Dem->Loaded && iHeightTolerance100 != -1;
        TKmd::TObjectBatch batch(doc);
        for (uint32_t l : SelectedContourIndices(doc)) {
            if (!doc.GetObject(l, LMain, false))
                continue;
            if (withHeights)
                LMain.Smooth(iSmoothTolerance100, -1, false, iHeightTolerance100);
            else
                LMain.Smooth(iSmoothTolerance100, 181, false, -1);
            doc.SaveObject(l, false, true);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SmoothContourLines\r\n") + ExceptionText(e));
    }
}

// Also works on the current selection, and overwrites LMain with each line in turn.
void ContourLinesToCurve(TKmd& doc)
{
    try {
        for (uint32_t l : SelectedContourIndices(doc)) {
            if (!doc.GetObject(l, LMain, false))
                continue;
            PolylineToCurve::ObjectToCurve(LMain, 70, false, false, 90);
            doc.SaveObject(l, false, true);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ContourLinesToCurve\r\n") + ExceptionText(e));
    }
}

// Selects, smooths and optimises the plain contours. Optimising comes last because it starts from
// nIndexBeforeCreatingContours and may renumber nothing before the selected lines have been saved.
void FinishContourLines(TKmd& doc, const TDemCreateContourLinesRecord& r)
{
    try {
        TDemCreateContourLinesRecord copy = r;
        copy.SelectContours(doc);
        SmoothContourLines(doc, 2, -1);
        Optimize::Command(false, copy.nIndexBeforeCreatingContours);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateContourLines.FinishContourLines"), ExceptionText(e));
    }
    // Outside the try block, so a failure does not leave the contours selected.
    ObjectIteration::DeselectAllObjects();
}

// Same sequence for the smoothed contours, with a much wider tolerance that the height limit of 8
// or 20 holds in check when a grid is loaded.
void FinishTpiContourLines(TKmd& doc, const TDemCreateContourLinesRecord& r)
{
    try {
        TDemCreateContourLinesRecord copy = r;
        copy.SelectTpiContours(doc);
        const double scale = doc.ScaleCs ? doc.ScaleCs->MapScale : 0;
        SmoothContourLines(doc, 1000, scale > 2500 && scale <= 5000 ? 8 : 20);
        // The selection from above is still in force, so exactly the smoothed lines are converted.
        // Curves come after smoothing, which has to see the plain vertices.
        if (copy.ConvertTpiContoursToBezier)
            ContourLinesToCurve(doc);
        Optimize::Command(false, copy.nIndexBeforeCreatingContours);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateContourLines.FinishTpiContourLines"), ExceptionText(e));
    }
    ObjectIteration::DeselectAllObjects();
}

// Traces and merges contours as part of a larger extraction. If tracing fails or is stopped
// nothing is merged.
void CreateContourLinesInTempFile(TDemCreateContourLinesRecord& r)
{
    // The destructor clears the flag on each way out, including the early return. While it is set,
    // CreateContourLines reports to the extraction's progress bar.
    struct TFlagReset {
        TFlagReset() { FeatureExtractionRunning = true; }
        ~TFlagReset() { FeatureExtractionRunning = false; }
    } flag;
    try {
        TDemContourHooks& hooks = DemContourHooks();
        // A contour bar that has already moved is completed, as this run reports to the other one.
        if (hooks.ContourLinesPosition && hooks.ContourLinesPosition() > 0 && hooks.ContourLinesProgress)
            hooks.ContourLinesProgress(100);
        if (!CreateContourLines(r))
            return;
        TDemMergeContourLines merger;
        // The limits go over in whole metres, with centimetres cut off, so 250 becomes 2; the
        // interval stays in centimetres.
        merger.MinimalContour = int32_t(r.MinimumContourValue / 100);
        merger.MaximalContour = int32_t(r.MaximumContourValue / 100);
        merger.ContourInterval100 = int32_t(r.EquidistanceLevel1);
        merger.ContourIntervalOriginal = r.EquidistanceOriginal;
        merger.symbolNumberArray = {r.SymbolNumberLevel1};
        // Index 0 makes the merge take in the whole file, not just objects after a certain one.
        merger.nIndexBeforeCreatingContours = 0;
        merger.OptimizeThisFileAfterMerging = true;
        merger.UpdateContourLineProgressBar = false;
        merger.UpdateExtractFeaturesProgressBar = true;
        DemMergeContourLines::MergeContourLines(merger);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateContourLines.CreateContourLinesInTempFile\r\n") +
                             ExceptionText(e));
    }
}

}
