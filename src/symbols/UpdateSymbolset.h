// UpdateSymbolset.h — bringing a map's symbol set up to the newest edition
// of its IOF standard: small change operations taken from a template set,
// run by fixed lists, every change written as one line of the memo.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>
#include <QString>
#include <QStringList>

#include "symbols/SymbolSys.h"

class TKmd;
struct TBaseSym;

namespace UpdateSymbolset {

// What the map's standard fixes; false from MapTypeOf for other sets.
struct TMapTypeInfo {
    TIofSpecification MapType = spUndefined;
    int BaseScale = 0;
    int BaseWidth = 0;          // contour 101.000, 0.01 mm
    QString Template;           // below the program folder
    QString CaptionSuffix;
};
// (Course-setting projects are refused by the command before.)
bool MapTypeOf(TKmd& map, TMapTypeInfo& info);
// round(base scale / map scale × 100).
int ScalingScale(const TMapTypeInfo& info, double mapScale);
// The scaling the map's symbols have: from the contour's width when there
// is one, else ScalingScale.
int ScalingExisting(TKmd& map, const TMapTypeInfo& info);

// One update run: the map (the current document), the opened template and
// what the run shares among its operations.
class TRun {
public:
    TRun(TKmd& map, TKmd& templ, const QString& templateName, int scalingNew, int scalingExisting,
         const QStringList& translationPairs);

    QStringList Memo;
    bool ColorTableChanged = false;
    bool SpotColorNamesDiffer = false;
    std::vector<int> TemplateColors, GivenColors;

    // The operations; each catches and reports its own faults.
    void ChangeSymbolName(TBaseSym* sm);
    void NewSymbolName(int32_t n);
    void ChangeLineColor(int32_t n, int c);
    void ChangeLineWidth(int32_t n, int w);
    void ChangeLineWidthArea(int32_t n, int w);
    void ChangeDoubleLineWidth(int32_t n, int w);
    void ChangeDoubleLineWidthLeftRight(int32_t n, int w);
    void ChangeDoubleLineWidthLeftMiddleRight(int32_t n, int w);
    void ChangePointSymbolLineWidth(int32_t n, int oldWidth, int newWidth);
    void RemoveSymbol(int32_t n, bool report = true);
    void InsertSymbol(int32_t n, int position, bool report);
    void ChangeSymbolColorNumbers(TBaseSym* sm);
    void UpdateSymbolIcon(int32_t n);
    void RenumberSymbol(int32_t oldNumber, int32_t newNumber);
    void ChangeObjects(int32_t oldNumber, int32_t newNumber, int objectType);
    void ReverseObjects(int32_t n);
    void ReplaceSymbol(int32_t n, int32_t anchor);
    void InsertSymbolIfNotExists(int32_t n, int32_t anchor);
    void ChangePartOfColorName(int c, const QString& oldText, const QString& newText);
    void ChangeColorValue(int c, const QString& oldText, const QString& newText);
    void ReplaceColor(int c);
    void InsertColor(int c, int anchorColor, int32_t guardingSymbol);
    void CheckSpotColorNames();
    void MoveColor(int c, int belowColor);

    // The lists, each catching what escapes its steps.
    void UpdateIsom2017_V2019();
    void UpdateIsom2017_V2022();
    void UpdateIssprom2019();
    void UpdateIsmtbom2022();
    // The lists the standard runs, then the spot-colour line and the colour table stored.
    void Run(TIofSpecification mapType);

    int Scaled(int w) const;
    int Existing(int w) const;

private:
    TKmd& Map;
    TKmd& Templ;
    QString TemplateName;
    int ScalingNew;
    int ScalingExistingValue;
    QStringList Pairs;

    TBaseSym* MapSym(int32_t n);
    const TBaseSym* TemplSym(int32_t n);
    int IndexOf(int32_t n);
    void StoreSymbol(int32_t n);
    void StoreList();
    void WidthLine(const TBaseSym* sm, const QString& what, int oldW, int newW);
    // Sets symbol n's width fields to the scaled w; the symbol is stored once
    // and each changed field reported, named by its side where it has one.
    void ChangeWidths(int32_t n, int w, std::initializer_list<std::pair<int16_t*, const QString*>> fields);
    void List(const char* name, void (TRun::*steps)());
    bool HasSymbolOfType(int32_t n, int otp);
};

// Splits a translation entry's field s at every "|", blanks kept.
QStringList TranslationPairs(const QString& entry);

// Quoted as the memo writes it: single quotes, those inside doubled.
QString Quoted(const QString& s);

}
