// FeaturesRunnabilitySymbols.cpp — the symbol list of the runnability rasters:
// which symbols of the map and its background map files count, with their
// IOF meaning and the runnability the user gave them.
#include "course/FeaturesRunnability.h"

#include <functional>

#include <QFileInfo>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/FileFeaturesRunnability.h"
#include "course/ImpassableFeatures.h"
#include "document/Kmd.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "symbols/Config.h"
#include "symbols/MapSymbolSemantics.h"
#include "symbols/SymbolSys.h"

namespace {

// The user's percent for an IOF row, else the row's default.
int32_t FeatRunUserDefinedSymbolRunnability(const TKmd* main, const TIofSymbolRecord& row)
{
    if (main && main->Cs) {
        const TNumStringList& list = main->Cs->UserDefinedSymbolRunnabilityList;
        const QString key = QString::number(row.IofSymNum);
        for (int i = 0; i < list.Count(); ++i) {
            const QString& s = list.Strings(i);
            if (GetFirstField(s) != key)
                continue;
            bool ok = false;
            const int32_t r = GetStrField(s, u'r').toInt(&ok);
            if (ok)
                return r;
            break;
        }
    }
    return row.routeAnalyzerDefaultRunnability;
}

}

// The scale makes a first choice, and a recognised specification of the symbol set then replaces
// it. A map at 1:10000 starts as ISOM 2017; one at exactly 1:5000, or without a scale, starts as
// ISSPROM 2019. Specifications not named in the switch keep the choice by scale.
void TFeaturesRunnability::SetSpecification()
{
    const double scale = o && o->ScaleCs ? o->ScaleCs->MapScale : 0;
    SymbolSemanticsIndex.SpecificationType = scale > 5000 ? QStringLiteral("ISOM") : QStringLiteral("ISSPROM");
    SymbolSemanticsIndex.SpecificationVersion = scale > 5000 ? QStringLiteral("2017") : QStringLiteral("2019");
    if (!o || !o->Symbols)
        return;
    switch (o->Symbols->GetIofSpecification(false)) {
    case spISOM2000:
        SymbolSemanticsIndex.SpecificationType = QStringLiteral("ISOM");
        SymbolSemanticsIndex.SpecificationVersion = QStringLiteral("2000");
        break;
    case spISSOM2007:
        SymbolSemanticsIndex.SpecificationType = QStringLiteral("ISSPROM");
        SymbolSemanticsIndex.SpecificationVersion = QStringLiteral("2007");
        break;
    case spISSkiOM:
        SymbolSemanticsIndex.SpecificationType = QStringLiteral("ISSKIOM");
        SymbolSemanticsIndex.SpecificationVersion = QStringLiteral("2019");
        break;
    case spISMTBOM2010:
        SymbolSemanticsIndex.SpecificationType = QStringLiteral("ISMTBOM2010");
        SymbolSemanticsIndex.SpecificationVersion = QStringLiteral("2010");
        break;
    case spISMTBOM2022:
        SymbolSemanticsIndex.SpecificationType = QStringLiteral("ISMTBOM2022");
        SymbolSemanticsIndex.SpecificationVersion = QStringLiteral("2022");
        break;
    default:
        break;
    }
}

// Appends a symbol unless its number is already listed. Pixel lists refer to records by position,
// so records must not be removed or reordered once images are being made.
void TFeaturesRunnability::AddSymbolToSemanticsList(TKmd* doc, const TBaseSym* s)
{
    if (!s)
        return;
    // The number alone counts, across documents too: a symbol found in a background map first
    // keeps that map's name and meaning when the main map has the same number.
    for (const TRunnabilitySymbolRecord& r : SymbolSemanticsIndex.List)
        if (r.ZelkSymNum == s->SymNum)
            return;
    const int32_t iof = MapSymbolSemantics::GetIofSymbolNumber(doc, s);
    const auto& table = MapSymbolSemantics::IofSymbolList();
    const int row = MapSymbolSemantics::GetIofSymbolIndexBySymNumIof(iof);
    // A symbol without a known IOF row takes the defaults of an empty record and is still listed.
    const TIofSymbolRecord fallback;
    const TIofSymbolRecord& found = row >= 0 && row < int(table.size()) ? table[size_t(row)] : fallback;
    // A number the standard lets a runner pass is no wall for the fastest
    // route either, however its drawing is classified (the impassable image
    // reads the same numbers).
    const bool blocks = found.Passability == pbImpassableForbidden || found.Passability == pbForbidden;
    // Such a symbol drops the whole row and not just the passability, so its IOF number, name and
    // flags become the defaults as well.
    const TIofSymbolRecord& t = blocks && ImpassableFeatures::IsPassableByStandardNumber(doc, s) ? fallback : found;
    TRunnabilitySymbolRecord r;
    r.IofSymNum = t.IofSymNum;
    r.IofSymName = t.IofSymName;
    r.Passability = t.Passability;
    r.isCourseSetting = t.isCourseSetting;
    r.isBlockout = t.isBlockout;
    r.ZelkSymNum = s->SymNum;
    r.ZelkSymName = s->GetDescription();
    // Without the weighted analyzer each symbol gets 100, so the user's percents have no effect.
    r.routeAnalyzerRunnability = isWeightedGraphRouteAnalyzer ? FeatRunUserDefinedSymbolRunnability(o, t) : 100;
    SymbolSemanticsIndex.List.push_back(r);
}

// Calls pass for each background map and for the main map last, with CurrentKmd set to the main
// map. Opened maps stay open until the end and are then released, so pass must not keep pointers
// to them.
void TFeaturesRunnability::ForEachDocument(const std::function<void(TKmd*)>& pass)
{
    if (!o)
        return;
    TKmd* const savedCurrent = CurrentKmd;
    std::vector<TKmd*> opened;
    // Works through its destructor, so the maps are released even if pass throws. The saved map
    // becomes current first, so that CurrentKmd does not point at a map being released.
    struct TRelease {
        std::vector<TKmd*>& Opened;
        TKmd* Saved;
        ~TRelease()
        {
            SetCurrentKmd(Saved);
            for (TKmd*& k : Opened)
                ReleaseMap(k);
        }
    } release{opened, savedCurrent};
    // A map file's own background maps come before it; each file is taken
    // once, so maps that show each other do not loop.
    QStringList seen{QFileInfo(o->FileName).absoluteFilePath()};
    // A std::function, because the lambda has to call itself. If map A shows B and B shows A, then
    // A is already in seen: B is opened, its entry for A is skipped, and the order is B, then A.
    std::function<void(TKmd*)> backgroundMaps = [&](TKmd* d) {
        if (!d->Bm)
            return;
        const TNumStringList& list = d->Bm->BackgroundMapList;
        for (int i = list.Count() - 1; i >= 0; --i) {
            // A relative name is resolved against the map that lists it, not against the main map.
            const QString file =
                BackgroundMapOptions::RasterKey(ExpandToFileFolder(GetFirstField(list.Strings(i)), d->FileName));
            const QString suffix = QFileInfo(file).suffix().toLower();
            if ((suffix != QLatin1String("kmd") && suffix != QLatin1String("ekmd")) || !QFileInfo(file).isFile())
                continue;
            const QString key = QFileInfo(file).absoluteFilePath();
            if (seen.contains(key))
                continue;
            // Noted before opening, so a file that fails to open is not tried again when another
            // map lists it.
            seen << key;
            TKmd* bm = nullptr;
            SetCurrentKmd(d);
            if (OpenKmd(file, file, true, false, bm, true) && bm) {
                opened.push_back(bm);
                // The nested maps go first and change CurrentKmd on the way, so it is set again
                // before pass.
                backgroundMaps(bm);
                SetCurrentKmd(o);
                pass(bm);
            }
        }
    };
    backgroundMaps(o);
    SetCurrentKmd(o);
    pass(o);
}

// Builds the symbol list as PrepareRunnabilityArray does but draws nothing. sl receives one line
// per symbol with five fields split by tabs: IOF number, IOF name, the symbol's own number and
// name, and the percent.
bool TFeaturesRunnability::PrepareSymbolRunnability(QStringList& sl)
{
    try {
        sl.clear();
        SetSpecification();
        SymbolSemanticsIndex.List.clear();
        isSymIndex2Bytes = false;
        ForEachDocument([this](TKmd* d) {
            if (!d || !d->Symbols || !d->FileFeaturesRunnability)
                return;
            // Caught per document, so one map that fails is reported and the others still add
            // their symbols.
            try {
                TFileFeaturesRunnability& f = *d->FileFeaturesRunnability;
                f.oKmd = o;
                d->Symbols->SymList.MarkAllUsed();
                f.PrepareRelevantSymbolsByColorList();
                f.UpdateRelevantSymbolSemanticsList();
                // The marks must not outlast the pass, so they are removed here and also in the
                // handler below.
                d->Symbols->SymList.UnmarkAll();
            } catch (const std::exception& e) {
                d->Symbols->SymList.UnmarkAll();
                InternalErrorMessage(QStringLiteral("TFeaturesRunnability.PrepareRunnabilitySymbols"), ExceptionText(e));
            }
        });
        for (const TRunnabilitySymbolRecord& r : SymbolSemanticsIndex.List)
            sl << QString::number(r.IofSymNum) + QLatin1Char('\t') + r.IofSymName + QLatin1Char('\t') +
                      QString::number(r.ZelkSymNum) + QLatin1Char('\t') + r.ZelkSymName + QLatin1Char('\t') +
                      QString::number(r.routeAnalyzerRunnability);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFeaturesRunnability.PrepareSymbolRunnability"), ExceptionText(e));
        return false;
    }
}
