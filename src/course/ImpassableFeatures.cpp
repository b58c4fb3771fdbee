// ImpassableFeatures.cpp — the impassable-features image: which symbols count,
// how they are drawn, the image itself and reading it back.
#include "course/ImpassableFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <tiffio.h>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/CsSymbolNumbers.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "course/ImpassableVertices.h"
#include "course/RouteAnalyzer.h"
#include "document/Kmd.h"
#include "exchange/ExpTiff.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "geometry/CalcColors.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "symbols/ColorGroup.h"
#include "symbols/Config.h"
#include "symbols/MapSymbolSemantics.h"
#include "symbols/SymbolSys.h"

namespace ImpassableFeatures {

bool ImpassableLegibilityMode = false;

QStringList& AssignedSpecFileList()
{
    static QStringList list;
    return list;
}

QStringList& UnassignedSpecFileList()
{
    static QStringList list;
    return list;
}

namespace {

QString MapStandardName(TIofSpecification standard)
{
    switch (standard) {
    case spISOM2000: return QStringLiteral("ISOM 2000");
    case spISOM2017: return QStringLiteral("ISOM 2017");
    case spISSOM2007: return QStringLiteral("ISSOM 2007");
    case spISSprOM2019: return QStringLiteral("ISSprOM 2019");
    case spISSprOM2019_2: return QStringLiteral("ISSprOM 2019-2");
    case spISSkiOM: return QStringLiteral("ISSkiOM");
    case spISMTBOM2010: return QStringLiteral("ISMTBOM 2010");
    case spISMTBOM2022: return QStringLiteral("ISMTBOM 2022");
    case spUndefined: break;
    }
    return QString();
}

// Maps whose standard was taken as the closest one, already told this run.
QStringList& ImpFeatAssumedTold()
{
    static QStringList list;
    return list;
}

// The lists of maps no standard could be found for, already told to the route analysis.
QStringList& ImpFeatUnassignedTold()
{
    static QStringList list;
    return list;
}

}

}

namespace {

namespace ImpFeatSem = MapSymbolSemantics;

// The documents of the last image: their listed symbol numbers, and the open
// document each file is drawn from, by file name.
struct TImpassableJudgement {
    bool Impassable = false;
    int32_t AreaMargin = 0;
};
struct TImpassableDocuments {
    std::map<QString, std::set<int32_t>> Listed;
    std::map<QString, TKmd*> Documents;
    // Whether a listed symbol blocks the way, judged once an image.
    std::map<QString, std::map<int32_t, TImpassableJudgement>> Judged;
    // The standard each document is judged by and whether it was assumed:
    // every line object drawn asks.
    std::map<QString, std::pair<TIofSpecification, bool>> Standards;
    // The number families (N of N.000-N.999) holding an impassable area symbol.
    std::map<QString, std::set<int32_t>> ImpassableAreaFamilies;
};

bool ImpFeatIsUncrossableLine(TKmd* doc, const TBaseSym* s);
TImpassableJudgement ImpFeatJudge(TKmd* doc, const TBaseSym* s);

TImpassableDocuments& ImpassableDocs()
{
    static TImpassableDocuments docs;
    return docs;
}

double ImpFeatMapScale(TKmd* doc)
{
    return doc && doc->ScaleCs ? doc->ScaleCs->MapScale : CurrentScaleCs().MapScale;
}

// The foot-O standards, detected or the closest to an unrecognised set.
bool ImpFeatFootOSpec(TIofSpecification s)
{
    return s == spISOM2000 || s == spISOM2017 || s == spISSOM2007 || s == spISSprOM2019 || s == spISSprOM2019_2;
}

bool ImpFeatSymbolSetKnown(TKmd* doc)
{
    return doc && doc->Symbols && (doc->Symbols->IsSymbolSetCourseSetting() || doc->Symbols->IsSymbolSetRuzadidazazo());
}

bool ImpFeatMapSkiO(TKmd* doc)
{
    return (doc && doc->Symbols && doc->Symbols->IsSymbolSetISSkiOM()) || (doc && doc->Cs && doc->Cs->IsIofSpecificationIsSkiOM());
}

bool ImpFeatMapMtbO(TKmd* doc)
{
    return (doc && doc->Symbols && doc->Symbols->IsSymbolSetISMTBOM())
        || (doc && doc->Cs && doc->Cs->IsIofSpecificationISMTBOM());
}

bool ImpFeatInRange(int32_t n, int32_t from, int32_t to) { return n >= from && n <= to; }

bool ImpFeatWideEnoughLine(const TLineSym& l, int32_t m)
{
    if (l.IsDblLine())
        return l.DblWidth > m || l.IsDblLineLeftOrRightOnly(m);
    return l.LineWidth > m;
}

// The symbols each foot standard calls uncrossable, and those it numbers
// alike but lets a runner pass, by the standard's own numbers: whole families
// N.000-N.999. An uncrossable line blocks whatever its width; a passable
// number is never judged impassable by its drawing (a tunnel, a railway, a
// paved road drawn black and wide). The meanings are read from the program's
// own data: the symbol descriptions of the templates (ISOM 2017, ISSprOM
// 2019), the control-description allocation of the older standards (ISOM 2000
// and ISSOM 2007: 501-509 roads, paths and rides, 512 a bridge, 516-517 power
// lines, 518 a tunnel, 519-521 walls, 522-524 fences, 526 buildings,
// 529 paved areas), and the conversion tables from the older standards (201
// and 202 impassable cliffs; 301, 302 and 304 uncrossable water; 309
// uncrossable marsh). Within a wall or fence family the third number is the
// uncrossable one, as in the newer standards (513 wall, 514 ruined, 515
// impassable); ISSOM 2007's 515 is its railway. Bank lines are 301.100 in the
// templates and 301.001-301.006 in sets made elsewhere: the family takes both.
struct TStandardNumbers {
    TIofSpecification Standard;
    std::vector<int32_t> Uncrossable;
    std::vector<int32_t> Passable;
};
const std::vector<TStandardNumbers>& ImpFeatStandardNumbers()
{
    static const std::vector<TStandardNumbers> table = {
        {spISOM2000, {201, 202, 301, 302, 304, 309, 521, 524, 526},
         {501, 502, 503, 504, 505, 506, 507, 508, 509, 512, 516, 517, 518, 529}},
        {spISSOM2007, {201, 202, 301, 302, 304, 309, 421, 521, 524, 526},
         {501, 502, 503, 504, 505, 506, 507, 508, 509, 512, 515, 516, 517, 518, 529}},
        {spISOM2017, {201, 301, 307, 411, 515, 518, 520, 521, 529}, {502, 503, 504, 505, 506, 507, 508, 509, 512, 513, 514, 516, 517}},
        {spISSprOM2019, {201, 301, 307, 411, 515, 518, 520, 521, 529}, {505, 506, 507, 508, 509, 512, 513, 516}},
        {spISSprOM2019_2, {201, 301, 307, 411, 515, 518, 520, 521, 529}, {505, 506, 507, 508, 509, 512, 513, 516}},
    };
    return table;
}

// How one standard's table reads a number: 1 uncrossable, -1 passable, 0 silent.
int ImpFeatNumberVerdict(TIofSpecification standard, int32_t symNum)
{
    const int32_t family = symNum / 1000;
    for (const TStandardNumbers& t : ImpFeatStandardNumbers()) {
        if (t.Standard != standard)
            continue;
        if (std::find(t.Uncrossable.begin(), t.Uncrossable.end(), family) != t.Uncrossable.end())
            return 1;
        if (std::find(t.Passable.begin(), t.Passable.end(), family) != t.Passable.end())
            return -1;
    }
    return 0;
}

// The standards a map's numbers are read by: the detected or closest one of
// its symbol set; a set taken as the closest may be numbered after the
// neighbouring edition, so both forest (or both sprint) editions count then,
// as they do when only the course-setting project names the kind.
std::vector<TIofSpecification> ImpFeatNumberStandards(TKmd* doc)
{
    if (!doc)
        return {};
    TIofSpecification standard = spUndefined;
    bool assumed = false;
    const auto& standards = ImpassableDocs().Standards;
    if (const auto it = standards.find(doc->FileName); it != standards.end()) {
        standard = it->second.first;
        assumed = it->second.second;
    } else if (doc->Symbols) {
        standard = doc->Symbols->GetIofSpecificationOrClosest();
        assumed = doc->Symbols->IofSpecificationAssumed;
    }
    const bool forest = standard == spISOM2000 || standard == spISOM2017;
    const bool sprint = standard == spISSOM2007 || standard == spISSprOM2019 || standard == spISSprOM2019_2;
    if (standard == spUndefined && doc->Cs) {
        if (doc->Cs->IsIofSpecificationISOM())
            return {spISOM2000, spISOM2017};
        if (doc->Cs->IsIofSpecificationIssomOrIssprom())
            return {spISSOM2007, spISSprOM2019};
        return {};
    }
    if (!forest && !sprint)
        return {};
    if (!assumed)
        return {standard};
    return forest ? std::vector<TIofSpecification>{spISOM2000, spISOM2017}
                  : std::vector<TIofSpecification>{spISSOM2007, spISSprOM2019};
}

// 1 uncrossable, -1 passable, 0 when the numbers say nothing or disagree
// (an assumed edition whose neighbour reads the number the other way).
int ImpFeatNumberJudgement(TKmd* doc, const TBaseSym* s)
{
    if (!s || s->SymNum >= 1000000 || (s->Otp != stLineSym && s->Otp != stAreaSym))
        return 0;
    int verdict = 0;
    bool first = true;
    for (const TIofSpecification standard : ImpFeatNumberStandards(doc)) {
        const int v = ImpFeatNumberVerdict(standard, s->SymNum);
        if (v == 0)
            continue;
        if (!first && v != verdict)
            return 0;
        verdict = v;
        first = false;
    }
    return verdict;
}

bool ImpFeatIsBrownOrRailwayLine(TKmd* doc, const TBaseSym* s)
{
    return s->Otp == stLineSym
        && (static_cast<const TLineSym*>(s)->GetMainLineColorGroup() == cgBrown || ImpFeatSem::IsRailway(doc, s));
}

// Impassable by what the symbol draws or by the standard's number, the
// bounding lines of impassable areas aside.
bool ImpFeatImpassableOwn(TKmd* doc, const TBaseSym* s)
{
    const int byNumber = ImpFeatNumberJudgement(doc, s);
    if (byNumber < 0)
        return false;
    if (byNumber > 0 && !ImpFeatIsBrownOrRailwayLine(doc, s))
        return true;
    return ImpFeatSem::IsImpassableFeature(doc, s) || ImpFeatSem::IsOutOfBoundsOverprintFeature(doc, s);
}

std::set<int32_t> ImpFeatComputeAreaFamilies(TKmd* doc)
{
    std::set<int32_t> families;
    if (!doc || !doc->Symbols || ImpFeatNumberStandards(doc).empty())
        return families;
    const TSymList& all = doc->Symbols->SymList;
    for (int i = 0; i < all.Count(); ++i) {
        const PBaseSym s = all.GetSym(i);
        if (s && s->Otp == stAreaSym && s->SymNum < 1000000 && ImpFeatImpassableOwn(doc, s))
            families.insert(s->SymNum / 1000);
    }
    return families;
}

// A line numbered in the family of an impassable area is its bank, bounding
// line or outline (301.100 of 301.000, 521.100 of 521.000, 528.001 of 528.000):
// crossing it enters the area.
bool ImpFeatIsBoundingLine(TKmd* doc, const TBaseSym* s)
{
    if (s->Otp != stLineSym || s->SymNum >= 1000000 || ImpFeatIsBrownOrRailwayLine(doc, s)
        || ImpFeatNumberJudgement(doc, s) < 0)
        return false;
    const auto& cached = ImpassableDocs().ImpassableAreaFamilies;
    const auto it = cached.find(doc->FileName);
    if (it != cached.end())
        return it->second.count(s->SymNum / 1000) > 0;
    return ImpFeatComputeAreaFamilies(doc).count(s->SymNum / 1000) > 0;
}

// The line symbols drawn at least at the width limit: a pixel-thin
// uncrossable line would let the route slip through or graze it.
bool ImpFeatIsUncrossableLine(TKmd* doc, const TBaseSym* s)
{
    if (!doc || !s || s->Otp != stLineSym || s->SymNum >= 1000000 || ImpFeatIsBrownOrRailwayLine(doc, s))
        return false;
    return ImpFeatNumberJudgement(doc, s) > 0 || ImpFeatIsBoundingLine(doc, s);
}

// The one judgement of a symbol: what lists it decides how it is drawn, and
// every symbol judged impassable is listed.
TImpassableJudgement ImpFeatJudge(TKmd* doc, const TBaseSym* s)
{
    TImpassableJudgement j;
    j.Impassable = ImpFeatImpassableOwn(doc, s) || ImpFeatIsBoundingLine(doc, s);
    if (s->Otp == stAreaSym)
        j.AreaMargin = CsAnalyzeRoute::ImpassableAreaMargin(doc, s);
    return j;
}

bool ImpFeatIsPurpleLine711Or716(const TBaseSym* s)
{
    return s && s->Otp == stLineSym && (ImpFeatInRange(s->SymNum, 711000, 711999) || ImpFeatInRange(s->SymNum, 716000, 716999));
}

const TBaseSym* ImpFeatBase(const TRenderSymbol* s)
{
    return s ? static_cast<const TBaseSym*>(s->Record) : nullptr;
}

TColorGroup ImpFeatGroupOf(const TCmyk& c)
{
    return ColorGroupFromCmyk(c.cyan / 2.55, c.magenta / 2.55, c.yellow / 2.55, c.black / 2.55);
}

TColorGroup ImpFeatGroupOfNumber(TRenderDocument& D, int32_t number)
{
    for (int32_t c = 0; c < D.ColorCount(); ++c) {
        int32_t n = 0;
        TCmyk cmyk{};
        D.GetColorInfo(c, n, cmyk);
        if (n == number)
            return ImpFeatGroupOf(cmyk);
    }
    return cgUndefined;
}

TKmd* ImpFeatDocumentOf(TRenderDocument& D)
{
    const auto& docs = ImpassableDocs().Documents;
    const auto it = docs.find(D.FileName());
    return it != docs.end() ? it->second : CurrentKmd;
}

// The rewritten records and the renderer's view of them, one set a drawing thread.
struct TImpFeatRewrite {
    std::vector<uint8_t> Line, Area;
    TRenderSymbol Symbol;
};
thread_local TImpFeatRewrite ImpFeatRewrite;

template <class T>
T* ImpFeatZeroedRecord(std::vector<uint8_t>& bytes, int otp, const T& from)
{
    const size_t size = size_t(std::max<int32_t>(FixedSymbolSize(otp), int32_t(sizeof(T))));
    bytes.assign(size, 0);
    T* r = reinterpret_cast<T*>(bytes.data());
    r->Size = int32_t(size);
    r->SymNum = from.SymNum;
    r->Status = from.Status;
    r->CsMode = from.CsMode;
    r->Extent = from.Extent;
    r->Otp = uint8_t(otp);
    r->nColors = 1;
    return r;
}

}

namespace ImpassableFeatures {

int32_t GetImpassableLineMinWidth(double mapScale, bool legibility)
{
    if (mapScale <= 5000)
        return legibility ? 18 : 32;
    return int32_t(std::nearbyint((legibility ? 240000.0 : 360000.0) / mapScale));
}

bool IsImpassableSymbolIsomOrIssprom(TKmd* doc, const TBaseSym* s)
{
    if (!doc || !s || s->SymNum >= 1000000)
        return false;
    const bool footO = (doc->Symbols && ImpFeatFootOSpec(doc->Symbols->GetIofSpecificationOrClosest()))
        || (doc->Cs && (doc->Cs->IsIofSpecificationISOM() || doc->Cs->IsIofSpecificationIssomOrIssprom()));
    if (!footO || ImpFeatSem::IsRailway(doc, s))
        return false;
    if (s->SymNum == symGraphicObject)
        return true;
    // Whatever the drawing judges impassable is drawn, so it is listed.
    if (ImpFeatJudge(doc, s).Impassable)
        return true;
    if (s->Otp == stAreaSym && static_cast<const TAreaSym*>(s)->IsFill())
        return true;
    if (ImpFeatSem::IsOutOfBoundsOverprintFeature(doc, s) || ImpFeatSem::IsUncrossableMarsh(doc, s)
        || ImpFeatSem::IsManMadeAreaWithWhiteHatch(doc, s))
        return true;
    if (s->Otp == stLineSym) {
        const auto& l = *static_cast<const TLineSym*>(s);
        return ImpFeatWideEnoughLine(l, GetImpassableLineMinWidth(ImpFeatMapScale(doc), ImpassableLegibilityMode))
            && l.GetMainLineColorGroup() != cgBrown;
    }
    return false;
}

bool IsPassableByStandardNumber(TKmd* doc, const TBaseSym* s) { return ImpFeatNumberJudgement(doc, s) < 0; }

bool IsImpassableSymbolSkiO(TKmd* doc, const TBaseSym* s)
{
    if (!doc || !s)
        return false;
    const int32_t n = s->SymNum;
    if (doc->Symbols && doc->Symbols->IsSymbolSetISSkiOM() && ImpFeatInRange(n, 800000, 814999))
        return true;
    return doc->Cs && doc->Cs->IsIofSpecificationIsSkiOM()
        && (ImpFeatInRange(n, 800000, 814999) || ImpFeatInRange(n, 700000, 799999));
}

bool IsImpassableSymbolMtbO(TKmd* doc, const TBaseSym* s)
{
    if (!doc || !s)
        return false;
    const bool mapMtb = doc->Symbols && doc->Symbols->IsSymbolSetISMTBOM();
    if (!mapMtb && !(doc->Cs && doc->Cs->IsIofSpecificationISMTBOM()))
        return false;
    const int32_t n = s->SymNum;
    if (ImpFeatInRange(n, 815000, 844999) || ImpFeatInRange(n, 301000, 301999) || ImpFeatInRange(n, 526000, 529999)
        || ImpFeatInRange(n, 700000, 799999))
        return true;
    const bool mtb2010 = doc->Symbols && doc->Symbols->IsSymbolSetISMTBOM2010();
    return mtb2010 ? ImpFeatInRange(n, 502000, 503999)
                   : ImpFeatInRange(n, 501000, 501999) || ImpFeatInRange(n, 502001, 503999);
}

bool IsImpassableFeatureSymbolOfMap(TKmd* doc, const TBaseSym* s)
{
    if (!doc || !s || ImpFeatSem::IsMagneticNorthLine(doc, s))
        return false;
    if (ImpassableLegibilityMode) {
        if (s->SymNum >= 1000000)
            return false;
        if (s->Otp == stAreaSym)
            return static_cast<const TAreaSym*>(s)->GetFillColorGroup() == cgBlack;
        if (s->Otp == stLineSym)
            return static_cast<const TLineSym*>(s)->GetMainLineColorGroup() == cgBlack;
        if (s->Otp == stPointSym)
            return static_cast<const TPointSym*>(s)->HasSymbolEltColorGroup(cgBlack);
        return false;
    }
    if (!IsImpassableSymbolIsomOrIssprom(doc, s) && !IsImpassableSymbolSkiO(doc, s) && !IsImpassableSymbolMtbO(doc, s))
        return false;
    if (s->Otp != stLineSym && s->Otp != stAreaSym && !(s->Otp == stPointSym && ImpFeatSem::IsOutOfBoundsOverprintPoint(doc, s))
        && s->SymNum != symGraphicObject)
        return false;
    if (doc->Cs) {
        const TSymbolNumbers& sn = doc->Cs->SymbolNumbers;
        if (s->SymNum == sn.CourseLine || s->SymNum == sn.MarkedRoute || s->SymNum == sn.CrossingSection)
            return false;
    }
    return true;
}

void UpdateImpassableSymList(TKmd* doc)
{
    if (!doc || !doc->Symbols)
        return;
    try {
        const TIofSpecification judgedBy = doc->Symbols->GetIofSpecificationOrClosest();
        ImpassableDocs().Standards[doc->FileName] = {judgedBy, doc->Symbols->IofSpecificationAssumed};
        doc->Symbols->SymListImpassableFeatures.Clear();
        std::set<int32_t>& listed = ImpassableDocs().Listed[doc->FileName];
        listed.clear();
        auto& judged = ImpassableDocs().Judged[doc->FileName];
        judged.clear();
        ImpassableDocs().ImpassableAreaFamilies[doc->FileName] = ImpFeatComputeAreaFamilies(doc);
        ImpassableDocs().Documents[doc->FileName] = doc;
        // The legibility image lists black symbols by colour alone: it needs
        // no specification, so a map of another symbol set still gets one.
        if (!ImpassableLegibilityMode && !ImpFeatSymbolSetKnown(doc)) {
            UnassignedSpecFileList().append(doc->FileName);
            return;
        }
        // A set no standard fits, without one chosen for the courses: nothing
        // could be judged impassable, so it counts as unassigned.
        const bool courseStandard = doc->Cs && (doc->Cs->IsIofSpecificationISOM() || doc->Cs->IsIofSpecificationIssomOrIssprom()
                                                || doc->Cs->IsIofSpecificationIsSkiOM() || doc->Cs->IsIofSpecificationISMTBOM());
        if (!ImpassableLegibilityMode && judgedBy == spUndefined && !courseStandard) {
            UnassignedSpecFileList().append(doc->FileName);
            return;
        }
        if (!ImpassableLegibilityMode && doc->Symbols->IofSpecificationAssumed && !courseStandard
            && !ImpFeatAssumedTold().contains(doc->FileName)) {
            ImpFeatAssumedTold().append(doc->FileName);
            const QString told =
                QStringLiteral("The symbol set of %1 follows no standard the program recognises. Its impassable "
                               "features and runnability are taken from %2, the closest standard by its symbol "
                               "numbers. The runnability of each symbol can be changed in the route analyzer "
                               "settings.")
                    .arg(InDoubleQuotes(doc->FileName), MapStandardName(judgedBy));
            if (!OpenRouteAnalyzerSettingsLaterHook)
                InfoMessage(told, QString(), 0);
            else if (AskYesNo(told + QStringLiteral(" Open them now?"), QString(), 0) == Platform::IDYES)
                OpenRouteAnalyzerSettingsLaterHook();
        }
        const TSymList& all = doc->Symbols->SymList;
        for (int i = 0; i < all.Count(); ++i) {
            const PBaseSym s = all.GetSym(i);
            if (s && IsImpassableFeatureSymbolOfMap(doc, s)) {
                doc->Symbols->SymListImpassableFeatures.Add(s);
                listed.insert(s->SymNum);
                judged[s->SymNum] = ImpFeatJudge(doc, s);
            }
        }
        AssignedSpecFileList().append(doc->FileName);
    } catch (const std::exception&) {
        SilentErrorLog(QStringLiteral("UpdateImpassableSymList ") + doc->FileName);
    }
}

bool IsListedImpassableSymbol(const QString& fileName, int32_t symNum)
{
    const auto& listed = ImpassableDocs().Listed;
    const auto it = listed.find(fileName);
    return it != listed.end() && it->second.count(symNum) > 0;
}

bool IsTrackNetworkSpecification(TKmd* doc) { return ImpFeatMapSkiO(doc) || ImpFeatMapMtbO(doc); }

const TLineSym* SetLineSymbol(TKmd* doc, const TLineSym& s)
{
    TLineSym* r = ImpFeatZeroedRecord(ImpFeatRewrite.Line, stLineSym, s);
    try {
        const int32_t m = GetImpassableLineMinWidth(ImpFeatMapScale(doc), ImpassableLegibilityMode);
        auto plain = [r](int16_t colour, int32_t width, int16_t style) {
            r->LineColor = r->Colors[0] = colour;
            r->LineWidth = int16_t(width);
            r->LineStyle = style;
        };
        if (s.IsDblLine() && s.DblWidth > m && s.IsDblLineFill()) {
            plain(s.DblFillColor, s.DblLeftWidth / 2 + s.DblWidth + s.DblRightWidth / 2, s.LineStyle);
        } else if (s.IsDblLineLeftOrRightOnly(m)) {
            // A one-sided double line stays one: its border line is what is drawn.
            r->DblMode = s.DblMode;
            r->DblLeftWidth = s.DblLeftWidth;
            r->DblRightWidth = s.DblRightWidth;
            const int16_t c = s.DblLeftWidth > 0 ? s.DblLeftColor : s.DblRightColor;
            r->Colors[0] = c;
            if (s.DblLeftWidth > 0)
                r->DblLeftColor = c;
            else
                r->DblRightColor = c;
        } else if (s.IsDblLine() && !s.IsDblLineFill() && s.LineWidth >= s.DblWidth && s.LineWidth > m) {
            plain(s.LineColor, s.DblWidth + s.DblLeftWidth + s.DblRightWidth, s.LineStyle);
        } else if (s.LineWidth > m) {
            plain(s.LineColor, s.LineWidth, s.LineStyle);
        } else if (!ImpassableLegibilityMode && ImpFeatIsUncrossableLine(doc, &s)) {
            // An uncrossable line thinner than the limit is drawn at the limit:
            // a pixel-thin line would let the route slip through or graze it.
            const bool dbl = s.IsDblLine();
            const int16_t c = !dbl ? s.LineColor
                : s.IsDblLineFill() ? s.DblFillColor
                : s.DblLeftWidth > 0 ? s.DblLeftColor
                                     : s.DblRightColor;
            const int32_t own = dbl ? s.DblWidth + s.DblLeftWidth + s.DblRightWidth : s.LineWidth;
            plain(c, std::max(own, m + 1), s.LineStyle);
        } else if (!ImpFeatMapSkiO(doc)) {
            if (ImpFeatMapMtbO(doc) && ImpFeatIsPurpleLine711Or716(&s))
                plain(int16_t(s.GetPrimarySymColorNum()), 200, 1);
        } else if (ImpFeatSem::IsDottedLineWithoutMainLine(doc, &s)) {
            plain(int16_t(s.GetPrimarySymColorNum()), ImpFeatSem::GetDottedLineWithoutMainLineWidth(doc, &s) / 2, 1);
        } else if (ImpFeatSem::IsPurpleLineSymbol800To814(doc, &s)) {
            plain(int16_t(s.GetPrimarySymColorNum()), 200, 1);
        }
    } catch (const std::exception&) {
        SilentErrorLog(QStringLiteral("SetLineSymbol ") + QString::number(s.SymNum));
    }
    return r;
}

const TAreaSym* SetAreaSymbol(const TAreaSym& s)
{
    TAreaSym* r = ImpFeatZeroedRecord(ImpFeatRewrite.Area, stAreaSym, s);
    int16_t colour = -1;
    if (s.IsFill())
        colour = s.FillColor;
    else if (s.HatchMode > 0)
        colour = s.HatchColor;
    else if (s.StructMode > 0)
        colour = int16_t(s.GetFirstStructColor());
    if (colour >= 0) {
        r->FillOn = 1;
        r->FillColor = r->Colors[0] = colour;
    }
    r->BorderOn = s.BorderOn;
    r->BorderSym = s.BorderSym;
    return r;
}

namespace {

void ImpFeatDrawingHook(TRenderDocument& D, const TRenderSymbol*& s, TCmyk& colour)
{
    const TBaseSym* base = ImpFeatBase(s);
    try {
        TKmd* doc = ImpFeatDocumentOf(D);
        const TZelkObject& object = CurObject;
        // The colour of the pass being drawn: the renderer's colour is not yet set for this mode.
        const TColorGroup drawn = ImpFeatGroupOfNumber(D, s && s->SymNum == symGraphicObject ? object.Col : GraphSys::ActColor);
        bool impassable = false;
        TImpassableJudgement judgement;
        if (base) {
            auto& judged = ImpassableDocs().Judged[D.FileName()];
            const auto it = judged.find(base->SymNum);
            judgement = it != judged.end() ? it->second : (judged[base->SymNum] = ImpFeatJudge(doc, base));
            impassable = judgement.Impassable;
        } else if (s && s->SymNum == symGraphicObject)
            impassable = object.LineWidth >= 40 && drawn == cgBlack;
        TImpFeatRewrite& rw = ImpFeatRewrite;
        TAreaSym* area = nullptr;
        if (base && base->Otp == stLineSym && base->Size >= FixedSymbolSize(stLineSym)) {
            TLineSym* r = const_cast<TLineSym*>(SetLineSymbol(doc, *static_cast<const TLineSym*>(base)));
            // Round ends: a wall's end covers the half width beyond its last
            // point, so a route turning round it keeps its clearance there too.
            if (impassable && !ImpassableLegibilityMode)
                r->LineStyle = 1;
            rw.Symbol = *s;
            rw.Symbol.Record = r;
            rw.Symbol.nColors = 1;
            rw.Symbol.Colors = {r->Colors[0]};
            s = &rw.Symbol;
        } else if (base && base->Otp == stAreaSym && base->Size >= FixedSymbolSize(stAreaSym)) {
            const TAreaSym* r = SetAreaSymbol(*static_cast<const TAreaSym*>(base));
            area = const_cast<TAreaSym*>(r);
            rw.Symbol = *s;
            rw.Symbol.Record = r;
            rw.Symbol.nColors = 1;
            rw.Symbol.Colors = {r->Colors[0]};
            s = &rw.Symbol;
        }
        colour = TCmyk{0, 0, 0, 0};
        if (impassable || (ImpassableLegibilityMode && drawn == cgBlack))
            colour.black = 255;
        else if (area)
            area->BorderOn = 0;
        if (!ImpassableLegibilityMode && base
            && (object.Otp == otLine || (object.Otp == otArea && area && area->FillColor == GraphSys::ActColor)))
            CsAnalyzeRoute::CollectJudgedObjectVertices(doc, base, object, impassable, judgement.AreaMargin);
    } catch (const std::exception&) {
        SilentErrorLog(QStringLiteral("SetImpassableFeaturesMapRendering ") + QString::number(base ? base->SymNum : 0));
    }
}

}

void InstallRenderingHooks()
{
    Redraw::AnalysisHooks.IsImpassableFeatureSymbol = [](TRenderDocument& D, const TRenderSymbol& s) {
        return IsListedImpassableSymbol(D.FileName(), s.SymNum);
    };
    Redraw::AnalysisHooks.SetImpassableFeaturesMapRendering = ImpFeatDrawingHook;
    Redraw::AnalysisHooks.IsSkiOrMtbSymbolSet = [](TRenderDocument& D) {
        return IsTrackNetworkSpecification(ImpFeatDocumentOf(D));
    };
}

void UninstallRenderingHooks()
{
    Redraw::AnalysisHooks.IsImpassableFeatureSymbol = nullptr;
    Redraw::AnalysisHooks.SetImpassableFeaturesMapRendering = nullptr;
    Redraw::AnalysisHooks.IsSkiOrMtbSymbolSet = nullptr;
}

QString GetImpassableFeaturesTemporaryImagePath(const TKmd* doc)
{
    QString folder = TemporaryPathHook ? TemporaryPathHook() : Platform::TempFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString work = doc ? QFileInfo(doc->WorkFile.FileName()).completeBaseName() : QString();
    return folder + QStringLiteral("_impassableFeatures_") + work + QLatin1Char('/');
}

namespace {

// Everything the image changes, put back on every path.
struct TImpFeatImageScope {
    TKmd* Doc;
    TKmd* SavedCurrent = CurrentKmd;
    TRenderDocument* SavedRender = CurrentRenderDocument;
    int32_t SavedMode = ColorOutputMode;
    Redraw::TAnalysisHooks SavedHooks = Redraw::AnalysisHooks;
    QString SavedExport, SavedTiff;
    std::vector<TKmd*> Opened;
    explicit TImpFeatImageScope(TKmd* doc) : Doc(doc), SavedExport(doc->ExportPar), SavedTiff(doc->TiffPar) {}
    ~TImpFeatImageScope()
    {
        Doc->ExportPar = SavedExport;
        Doc->TiffPar = SavedTiff;
        Redraw::AnalysisHooks = SavedHooks;
        ColorOutputMode = SavedMode;
        CurrentRenderDocument = SavedRender;
        SetCurrentKmd(SavedCurrent);
        for (TKmd*& k : Opened)
            ReleaseMap(k);
        ImpassableDocs() = {};
    }
};

bool ImpFeatPrepare(TKmd* D, const LRect& rc, double cellSize, QString& fileName)
{
    if (!D || cellSize <= 0)
        return false;
    try {
        QString folder;
        if (fileName.isEmpty()) {
            folder = GetImpassableFeaturesTemporaryImagePath(D);
            fileName = folder + QStringLiteral("impassableFeatures.tiff");
        } else {
            folder = QFileInfo(fileName).absolutePath();
        }
        QDir().mkpath(folder);
        if (!QFileInfo(folder).isDir())
            return false;
        TImpFeatImageScope scope(D);
        SetCurrentKmd(D);
        AssignedSpecFileList().clear();
        UnassignedSpecFileList().clear();
        ImpassableDocs() = {};
        // Map files shown as background maps, of background maps too, the last
        // first and depth first, then the map itself. Each stays open for the drawing.
        std::vector<TKmd*> visited;
        ProcessKmdFileAndAllKmdBackgroundMapsRec(D, visited, [&](TKmd* k) {
            if (k != D) {
                ++k->Usage;
                scope.Opened.push_back(k);
            }
            UpdateImpassableSymList(k);
            SetCurrentKmd(D);
        });
        if (AssignedSpecFileList().isEmpty()) {
            if (!UnassignedSpecFileList().isEmpty()) {
                QString text = QStringLiteral(
                    "Detecting impassable features failed. These file(s) could not be assigned to a IOF specification:");
                for (const QString& f : UnassignedSpecFileList())
                    text += QStringLiteral("\n- ") + f;
                text += QStringLiteral("\n\nThe route analysis needs the symbols of each map to follow one of the IOF "
                                       "standards (ISOM 2000, ISOM 2017, ISSOM 2007, ISSprOM 2019, ISSkiOM or ISMTBOM), "
                                       "or a course-setting project on one of them.");
                text += QStringLiteral("\n\nYou may find the solution in the ZELK Wiki (Help button) or contact ZELK support.");
                // The route analysis asks again for every leg: the same maps
                // are told once, the log keeps every time.
                const QString key = UnassignedSpecFileList().join(QLatin1Char('\n'));
                const bool routeBuild = RouteAnalyzerUnit::IsCollectingImpassableVertices;
                if (!routeBuild || !ImpFeatUnassignedTold().contains(key)) {
                    if (routeBuild)
                        ImpFeatUnassignedTold().append(key);
                    ErrorMessage(text, QString(), 1245);
                } else {
                    SilentErrorLog(text);
                }
            }
            return false;
        }
        const double g = cellSize / 1000 * ImpFeatMapScale(D);
        SetBoolField(D->ExportPar, QLatin1Char('w'), true);
        // The GeoTIFF tags take the same ground size as the world file.
        SetBoolField(D->ExportPar, QLatin1Char('g'), true);
        SetStrField(D->ExportPar, QLatin1Char('i'), FloatToPointStr(g, 6));
        SetIntField(D->TiffPar, QLatin1Char('c'), 1);
        InstallRenderingHooks();
        ColorOutputMode = comImpassable;
        TKmdRenderDocument render(*D);
        CurrentRenderDocument = &render;
        return ExpTiff::ExpTiffFile(rc, 25.4 / cellSize, ExpTiff::tmBW1, fileName, false, false, false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PrepareImpassableFeaturesMapImage"), ExceptionText(e));
        return false;
    }
}

}

bool PrepareImpassableFeaturesMapImage(TKmd* doc, const LRect& rc, double cellSize, QString& fileName)
{
    return ImpFeatPrepare(doc, rc, cellSize, fileName);
}

bool PrepareImpassableFeaturesMapImageForLegibility(TKmd* doc, const LRect& rc, double cellSize, QString& fileName)
{
    struct TModeOn {
        TModeOn() { ImpassableLegibilityMode = true; }
        ~TModeOn() { ImpassableLegibilityMode = false; }
    } on;
    return ImpFeatPrepare(doc, rc, cellSize, fileName);
}

// ---- reading the image back ----

namespace {

// The black pixels of a raster file as bytes, 1 black and 0 white: the
// route graph's images are millions of pixels, which bit access makes slow.
bool ImpFeatReadBlackCells(const QString& fileName, Calc::TByteImageArray& image)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(fileName).constData(), "r");
    if (!tif)
        return false;
    uint32_t W = 0, H = 0;
    uint16_t bits = 1, photometric = PHOTOMETRIC_MINISWHITE, samples = 1;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &W);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &H);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    bool ok = W > 0 && H > 0;
    if (ok) {
        image.assign(H, std::vector<uint8_t>(W, 0));
        if (bits == 1 && samples == 1) {
            // Each byte of a row gives eight pixels, the highest bit first.
            const uint8_t set = photometric == PHOTOMETRIC_MINISWHITE ? 1 : 0;
            std::vector<uint8_t> row(size_t(std::max<tmsize_t>(TIFFScanlineSize(tif), (W + 7) / 8)));
            for (uint32_t r = 0; r < H && ok; ++r) {
                ok = TIFFReadScanline(tif, row.data(), r, 0) >= 0;
                uint8_t* out = image[r].data();
                for (uint32_t c = 0; c < W && ok; ++c)
                    out[c] = uint8_t(((row[c / 8] >> (7 - c % 8)) & 1) == set);
            }
        } else {
            std::vector<uint32_t> rgba(size_t(W) * H);
            ok = TIFFReadRGBAImageOriented(tif, W, H, rgba.data(), ORIENTATION_TOPLEFT, 0) != 0;
            const bool grey = samples == 1;
            for (uint32_t r = 0; r < H && ok; ++r)
                for (uint32_t c = 0; c < W; ++c) {
                    const uint32_t p = rgba[size_t(r) * W + c];
                    const uint32_t R = TIFFGetR(p), G = TIFFGetG(p), B = TIFFGetB(p);
                    image[r][c] = grey ? R <= 2 : (R == 0 && G == 0 && B == 0);
                }
        }
    }
    TIFFClose(tif);
    return ok;
}

}

bool ReadRasterFileBlackPixels(const QString& fileName, Calc::TBooleanImageArray& image)
{
    Calc::TByteImageArray cells;
    if (!ImpFeatReadBlackCells(fileName, cells))
        return false;
    image.resize(cells.size());
    for (size_t r = 0; r < cells.size(); ++r)
        image[r].assign(cells[r].begin(), cells[r].end());
    return true;
}

namespace {

// The raster-position string of a georeferenced raster: its centre and pixel
// size on the current map sheet, from its world file. The image of a map with
// a grid angle carries the rotation in B and D: the centre takes all six
// terms, or it moves by p·sin α·(H−1)/2 east and p·sin α·(W−1)/2 north.
bool ImpFeatPositionFromWorldFile(const QString& fileName, int32_t W, int32_t H, QString& position)
{
    const QFileInfo fi(fileName);
    QFile f(fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".tfw"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    double v[6];
    for (double& x : v) {
        bool ok = false;
        x = QString::fromLatin1(f.readLine()).trimmed().toDouble(&ok);
        if (!ok)
            return false;
    }
    // File order: A, D, B, E, C, F; x = A·col + B·row + C, y = D·col + E·row + F.
    const double A = v[0], D = v[1], B = v[2], E = v[3], C = v[4], F = v[5];
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    const double colStep = std::hypot(A, D), rowStep = std::hypot(B, E);
    if (colStep == 0 || rowStep == 0 || cs.MapScale <= 0)
        return false;
    const double halfCols = (W - 1) / 2.0, halfRows = (H - 1) / 2.0;
    const double ce = C + A * halfCols + B * halfRows, cn = F + D * halfCols + E * halfRows;
    double cx, cy;
    if (cs.IsRealWorldCord) {
        const TPoint p = RealWorld2Zelk(ce, cn);
        cx = double(p.x & CoordinateMask) / MapUnitsPerMm;
        cy = double(p.y & CoordinateMask) / MapUnitsPerMm;
    } else {
        cx = ce / cs.MapScale * 1000;
        cy = cn / cs.MapScale * 1000;
    }
    const double u = colStep / cs.MapScale * 1000, vv = rowStep / cs.MapScale * 1000;
    position = ExtractFeaturesFromRaster::RasterPositionString(fileName, cx, cy, u, vv);
    return true;
}

}

bool CreateTempArrayFromRasterFile(const QString& fileName, QString& rasterPosition, Calc::TBooleanImageArray& image,
                                   bool lowPass)
{
    try {
        Calc::TByteImageArray cells;
        if (!ImpFeatReadBlackCells(fileName, cells) || cells.empty())
            return false;
        QString position;
        if (!ImpFeatPositionFromWorldFile(fileName, int32_t(cells[0].size()), int32_t(cells.size()), position))
            return false;
        Calc::TBooleanImageArray read;
        if (lowPass) {
            Calc::LowPassFilterArray(cells, read);
        } else {
            read.resize(cells.size());
            for (size_t r = 0; r < cells.size(); ++r)
                read[r].assign(cells[r].begin(), cells[r].end());
        }
        image.swap(read);
        rasterPosition = position;
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CreateTempArrayFromRasterFile"),
                             QStringLiteral("\r\n") + rasterPosition + QStringLiteral(" ") + ExceptionText(e));
        return false;
    }
}

bool CreateTempArrayFromRasterFile(const QString& fileName, QString& rasterPosition, Calc::TByteImageArray& image)
{
    Calc::TBooleanImageArray black;
    if (!CreateTempArrayFromRasterFile(fileName, rasterPosition, black, true))
        return false;
    Calc::CopyBooleanToByteArray(black, image, 0, 255);
    return !rasterPosition.isEmpty();
}

bool CreateTempByteArrayFromRasterFile(const QString& fileName, QString& rasterPosition, Calc::TByteImageArray& image)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(fileName).constData(), "r");
    if (!tif)
        return false;
    uint32_t W = 0, H = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &W);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &H);
    Calc::TByteImageArray read;
    bool ok = W > 0 && H > 0 && uint64_t(W) * H <= (uint64_t(1) << 31);
    uint16_t bits = 0, samples = 0, photometric = 0, orientation = 0, format = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    // Plain 8-bit grey, as the runnability image is written: its rows are
    // the values (what the colour conversion gives them), read as they lie.
    const bool plainGrey = bits == 8 && samples == 1 && TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) == 1
        && photometric == PHOTOMETRIC_MINISBLACK && orientation == ORIENTATION_TOPLEFT
        && format == SAMPLEFORMAT_UINT && !TIFFIsTiled(tif) && TIFFScanlineSize(tif) == tmsize_t(W);
    if (ok && plainGrey) {
        read.assign(H, std::vector<uint8_t>(W, 0));
        for (uint32_t r = 0; r < H && ok; ++r)
            ok = TIFFReadScanline(tif, read[r].data(), r, 0) >= 0;
    } else if (ok) {
        std::vector<uint32_t> rgba(size_t(W) * H);
        ok = TIFFReadRGBAImageOriented(tif, W, H, rgba.data(), ORIENTATION_TOPLEFT, 0) != 0;
        if (ok) {
            read.assign(H, std::vector<uint8_t>(W, 0));
            for (uint32_t r = 0; r < H; ++r)
                for (uint32_t c = 0; c < W; ++c)
                    read[r][c] = uint8_t(TIFFGetR(rgba[size_t(r) * W + c]));
        }
    }
    TIFFClose(tif);
    QString position;
    if (!ok || !ImpFeatPositionFromWorldFile(fileName, int32_t(W), int32_t(H), position) || position.isEmpty()) {
        InternalErrorMessage(QStringLiteral("CreateTempByteArrayFromRasterFile"), QStringLiteral("\r\n") + fileName);
        return false;
    }
    image.swap(read);
    rasterPosition = position;
    return true;
}

}
