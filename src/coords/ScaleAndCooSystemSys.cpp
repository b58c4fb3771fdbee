// ScaleAndCooSystemSys.cpp — the document's scale and coordinate system record.
#include "coords/ScaleAndCooSystemSys.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "foundation/StringX.h"
#include "foundation/Messages.h"


// Moves a document's map scale, grid and real-world placement between plain fields and one
// parameter string, with two hooks as the only way to the document's storage. A load fetches the
// string through its hook and parses it; a save writes the fields into ParameterString first and
// then hands that text on. IsGridZoneValid and SetDefaultCoordinateSystem change GridZone and can
// store it themselves, while CopyScaleCsFrom touches fields only. Both walks over GridTable are
// preceded by EnsureCooSysTables. CurrentScaleCs chooses between the open document's record and a
// shared default one.
TScaleAndCooSystem::TLoadPString TScaleAndCooSystem::LoadPStringHook = nullptr;
TScaleAndCooSystem::TSavePStringType TScaleAndCooSystem::SavePStringTypeHook = nullptr;

namespace {

// Offsets are stored as reals by older writers: rounded half to even.
int32_t ReadWholeMetres(const QString& ps, QChar code) {
    const double v = std::nearbyint(GetFloatField(ps, code, 0));
    // The range test is negated so that NaN, which fails both comparisons, also gives 0. It has to
    // come before the cast, because converting a double outside int32_t is undefined: 3000000000
    // gives 0 here, while 2.5 has already become 2.
    if (!(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()))
        return 0;
    return int32_t(v);
}

}

void TScaleAndCooSystem::LoadDataFromParameterStrings() {
    LoadFromParameterString(o && LoadPStringHook ? LoadPStringHook(o, PSTRING_TYPE_SCALE_AND_COO_SYSTEM)
                                                 : QString());
}

void TScaleAndCooSystem::LoadFromParameterString(const QString& parameterString) {
    // Kept because SaveToParameterString writes its fields into this same string instead of
    // starting from an empty one.
    ParameterString = parameterString;
    const QString& ps = ParameterString;
    // Until a load has run, the fields hold the zeros of their initialisers; a load of an empty
    // string is what turns MapScale from 0 into 10000 and GridDistance into 50.
    MapScale = GetFloatField(ps, 'm', 10000);
    GridDistance = GetFloatField(ps, 'g', 50);
    IsRealWorldCord = GetBoolField(ps, 'r', false);
    RealWorldOfsX = ReadWholeMetres(ps, 'x');
    RealWorldOfsY = ReadWholeMetres(ps, 'y');
    RealWorldAngle = GetFloatField(ps, 'a', 0);
    RealWorldGridDistance = GetFloatField(ps, 'd', 1000);
    RealWorldLocalOfsX = GetFloatField(ps, 'b', 0);
    RealWorldLocalOfsY = GetFloatField(ps, 'c', 0);
    GridZone = GetIntField(ps, 'i', GRID_KEY_UNDEFINED);
}

QString TScaleAndCooSystem::SaveToParameterString() {
    // A reference, so the setters below change the member itself; the caller gets a copy of the
    // result.
    QString& ps = ParameterString;
    SetFloatField(ps, 'm', MapScale, 6);
    SetFloatField(ps, 'g', GridDistance, 4);
    SetBoolField(ps, 'r', IsRealWorldCord);
    SetIntField(ps, 'x', RealWorldOfsX);
    SetIntField(ps, 'y', RealWorldOfsY);
    SetFloatField(ps, 'a', RealWorldAngle, 8);
    SetFloatField(ps, 'd', RealWorldGridDistance, 2);
    SetFloatField(ps, 'b', RealWorldLocalOfsX, 2);
    SetFloatField(ps, 'c', RealWorldLocalOfsY, 2);
    // The EPSG code is for other readers of the file; loading goes by the key.
    SetIntField(ps, 'e', CooSys::GetGrid(GridZone).Epsg);
    SetIntField(ps, 'i', GridZone);
    return ps;
}

void TScaleAndCooSystem::SaveDataInParameterStrings() {
    // Must run first, since the hook is given ParameterString and would otherwise store the values
    // of the last load or save. Without an owner or hook the string is still brought up to date.
    SaveToParameterString();
    if (o && SavePStringTypeHook)
        SavePStringTypeHook(o, ParameterString, PSTRING_TYPE_SCALE_AND_COO_SYSTEM);
}

bool TScaleAndCooSystem::IsRealWorldAndGridDefined() const {
    // The switch alone is not enough: with IsRealWorldCord set and a key whose grid id is
    // GRID_UNDEFINED the answer is false.
    return IsRealWorldCord && CooSys::GridZoneToGridId(GridZone) != int32_t(TGridId::GRID_UNDEFINED);
}

bool TScaleAndCooSystem::IsGridZoneValid(bool isReadOnly) {
    // Keys of groups that were retired, with the rows that took their place.
    static const int32_t successors[][2] = {
        {13000, 13001}, {14000, 14001}, {15000, 15001}, {4000, 4001},
        {9000, 9001}, {70000, 70001}, {35000, 35001},
    };
    const int32_t before = GridZone;
    // No successor is itself a retired key, so one pass is enough and the order of the pairs does
    // not matter: 13000 becomes 13001 and stays there.
    for (const auto& s : successors)
        if (GridZone == s[0])
            GridZone = s[1];
    // With isReadOnly the new key still goes into the field; only the storing is left out.
    if (!isReadOnly && GridZone != before)
        SaveDataInParameterStrings();
    CooSys::EnsureCooSysTables();
    for (const TGridItem& row : GridTable)
        if (row.Id != TGridId::G_BLANK && row.Key == GridZone)
            return true;
    // 0 is what the field holds before any load, so it is replaced without a message.
    if (GridZone != 0)
        InternalErrorMessage("TScaleAndCooSystem.IsGridZoneValid: Unknown grid ("
                             + QString::number(GridZone) + ") !");
    GridZone = GRID_KEY_UNDEFINED;
    if (!isReadOnly)
        SaveDataInParameterStrings();
    return false;
}

bool TScaleAndCooSystem::FindCoordinateSystemByEpsgCode(int32_t epsgCode, int32_t& gridZone) {
    CooSys::EnsureCooSysTables();
    for (const TGridItem& row : GridTable) {
        // The first matching row wins if several share a code. With no match gridZone keeps the
        // caller's value.
        if (row.Id != TGridId::G_BLANK && row.Epsg == epsgCode) {
            gridZone = row.Key;
            return true;
        }
    }
    return false;
}

void TScaleAndCooSystem::CopyScaleCsFrom(const TScaleAndCooSystem& templateFile) {
    MapScale = templateFile.MapScale;
    GridDistance = templateFile.GridDistance;
    IsRealWorldCord = templateFile.IsRealWorldCord;
    if (templateFile.IsRealWorldCord) {
        RealWorldOfsX = templateFile.RealWorldOfsX;
        RealWorldOfsY = templateFile.RealWorldOfsY;
        RealWorldAngle = templateFile.RealWorldAngle;
    } else {
        // Zeroed so that this record's earlier offsets and angle do not survive under a template
        // without real-world coordinates. The grid and its distance are taken over in both cases.
        RealWorldOfsX = 0;
        RealWorldOfsY = 0;
        RealWorldAngle = 0;
    }
    RealWorldGridDistance = templateFile.RealWorldGridDistance;
    GridZone = templateFile.GridZone;
}

bool TScaleAndCooSystem::Zelk2RealWorld(const TPoint& p, double& east, double& north) const {
    // The leading :: picks the free function; without it the name would find this member. Passing
    // *this makes the conversion use these settings, not the current document's.
    const TFPoint r = ::Zelk2RealWorld(*this, p);
    east = r.x;
    north = r.y;
    return true;
}

void TScaleAndCooSystem::SetDefaultCoordinateSystem(int32_t defaultCoordinateSystem) {
    const bool isCourseSetting = o && KmdFeatures::IsCourseSetting(*o);
    if (isCourseSetting || GridZone != GRID_KEY_UNDEFINED)
        return;
    if (defaultCoordinateSystem == GRID_KEY_UNDEFINED)
        return;
    try {
        // Set before the save because the save reads the field. If storing throws, the error is
        // reported and the new key stays in memory.
        GridZone = defaultCoordinateSystem;
        SaveDataInParameterStrings();
    } catch (const std::exception& e) {
        InternalErrorMessage("TScaleAndCooSystem.SetDefaultCoordinateSystem(", QString::fromUtf8(e.what()));
    }
}

namespace ScaleAndCooSystemSys {

QStringList MapScaleList;

void FillMapScaleList(QStringList& items) {
    // Starts over, so scales added through AddMapScaleToList are dropped.
    MapScaleList.clear();
    for (int scale : {100, 250, 500, 750, 1000, 2000, 2500, 3000, 4000, 5000, 7500, 10000, 12500, 15000, 20000})
        MapScaleList.append(QString::number(scale));
    items = MapScaleList;
}

void AddMapScaleToList(QStringList& items, const QString& scale) {
    if (scale.isEmpty())
        return;
    if (!MapScaleList.contains(scale))
        MapScaleList.append(scale);
    // Padding to one width makes the text order the order of the numbers.
    for (QString& entry : MapScaleList)
        entry = entry.rightJustified(12, QChar(' '));
    // As bare text "10000" sorts before "7500"; with leading spaces "7500" comes first, because a
    // space sorts before a digit.
    std::sort(MapScaleList.begin(), MapScaleList.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // The padding has to go again, or the next call's contains test would miss "10000" and add it
    // a second time.
    for (QString& entry : MapScaleList)
        entry = entry.trimmed();
    items = MapScaleList;
}

}

TScaleAndCooSystem& CurrentScaleCs() {
    if (CurrentKmd && CurrentKmd->ScaleCs)
        return *CurrentKmd->ScaleCs;
    // Built on the first call that finds no document, and shared from then on: a change made
    // through the reference is seen by later callers. It has no owner, so saving it stores
    // nothing.
    static TScaleAndCooSystem defaults = [] {
        TScaleAndCooSystem cs;
        cs.LoadFromParameterString(QString());
        return cs;
    }();
    return defaults;
}
