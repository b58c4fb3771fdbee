// CheckLegibility.h — whether a ruzadidazazo map can be read at its printed
// scale: the minimum line lengths and area sizes of its symbols, the passes
// that select the objects falling short, and the live measure of the status bar.
#pragma once
#include <cstdint>
#include <functional>
#include <QDateTime>
#include <QString>

class TKmd;
class TZelkObject;
struct TBaseSym;

namespace CheckLegibility {

// The stored numbers of the conflict marker symbols (point and line).
constexpr int32_t MarkerPointSym = 10600001;
constexpr int32_t MarkerLineSym = 10600003;

// Line objects with this many points are never too short, areas never too small.
constexpr uint32_t LinePointsNeverShort = 50;
constexpr uint32_t AreaPointsNeverSmall = 200;

// The dialog's fields the rules use (one set for the program).
extern double ScaleFactor;               // the map's minimum-dimension scale factor
extern int32_t iActDimension;            // live mode: the measured dimension
extern int32_t iActMinimumDimension;     // the last minimum computed

// What drawing the object really produces; asked only by the rules that need it.
struct TDrawnCounts {
    std::function<int()> LinePieces;     // paths drawn (dashes)
    std::function<int()> Symbols;        // symbol or structure elements drawn
};

// The minimum of one object's class. Has is false when the class has no rule.
struct TRule {
    bool Has = false;
    int32_t Minimum = 0;          // 0.01 mm for lines, (0.01 mm)² for areas
    bool TooShortAnyway = false;  // the count says so whatever the length
    int32_t MinWidth = 0;         // areas: extent width below this (units) is too small; 0 none
    int32_t MinHeight = 0;
    int32_t MinSymbols = 0;       // areas: fewer structure elements drawn is too small; 0 none
};

// The rule of a line object of symbol sm; closed when its ends coincide.
// Without live the counts adjust the rule (batch passes).
TRule LineRule(TKmd* doc, const TBaseSym* sm, bool closed, bool live, const TDrawnCounts& counts);
// The rule of an area object of symbol sm.
TRule AreaRule(TKmd* doc, const TBaseSym* sm, bool live);

// The tests on the object; D is iActDimension in live mode, else measured.
// They set iActMinimumDimension. Objects whose symbol is missing pass.
bool IsShorterThanMinimumLineLength(TKmd* doc, const TZelkObject& obj, bool live, const TDrawnCounts& counts);
bool IsSmallerThanMinimumAreaSize(TKmd* doc, const TZelkObject& obj, bool live, const TDrawnCounts& counts);

// Counts by drawing object l of doc under the counting devices; nothing is changed.
int CountDrawnLinePieces(TKmd& doc, uint32_t l);
int CountDrawnSymbols(TKmd& doc, uint32_t l);

// The live mode applies to the edit object (a line or an area).
bool IsMinimumDimensionSpecified();
// True when the edit object is long or large enough for iDimension (a
// negative dimension measures the object); undershootFactor gets the
// percentage of the minimum reached. A minimum of 0 passes and keeps the factor.
bool CheckMinimumDimensionLiveMode(int32_t iDimension, int& undershootFactor);
// What the status bar asks before colouring: the preference, a ruzadidazazo
// set and a minimum for the edit object's symbol.
bool MinimumDimensionCheckApplies();

// The dialog's choices.
struct TOptions {
    bool CheckLineLength = true;
    bool CheckAreaSize = true;
    bool SelectedSymbolsOnly = false;   // ChooseObjectsRg 1
    bool CurrentViewOnly = false;       // ExtentRg 1
};

// What a run found and saved.
struct TResult {
    uint32_t ShortLines = 0;
    uint32_t SmallAreas = 0;
    QString LineSelectionName;          // empty when nothing was saved
    QString AreaSelectionName;
    bool Aborted = false;
};

// The clock of the selection names; tests set a fixed one.
inline std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
// name + "_" + the time as "yyyy-mm-dd hh.mm.ss".
QString SelectionName(const QString& name);

bool IsFunctionEnabled();
// The line and area passes on the current document.
TResult Run(const TOptions& options);

}
