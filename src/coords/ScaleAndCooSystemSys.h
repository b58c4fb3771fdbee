// ScaleAndCooSystemSys.h — a document's map scale and its place in the real
// world, kept in the document as the parameter string of type 1039.
#pragma once
#include <cstdint>
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"

class TKmd;

constexpr int PSTRING_TYPE_SCALE_AND_COO_SYSTEM = 1039;

class TScaleAndCooSystem {
public:
    explicit TScaleAndCooSystem(TKmd* owner = nullptr) : o(owner) {}
    ~TScaleAndCooSystem() { o = nullptr; }

    // The document's storage of its parameter strings: how the owner's string of
    // type 1039 is read and written. The document installs both when it can
    // store strings; until then an owner has none and nothing is stored.
    using TLoadPString = QString (*)(TKmd* owner, int recordType);
    using TSavePStringType = void (*)(TKmd* owner, const QString& parameterString, int recordType);
    static TLoadPString LoadPStringHook;
    static TSavePStringType SavePStringTypeHook;

    // Reads the owner's type-1039 string (empty when it has none) into every field.
    void LoadDataFromParameterStrings();
    // Writes every field into ParameterString and stores it as the owner's type-1039 string.
    void SaveDataInParameterStrings();
    // The two halves without the owner: fields from a string (defaults for
    // absent fields), and fields written into ParameterString, which is returned.
    void LoadFromParameterString(const QString& parameterString);
    QString SaveToParameterString();

    bool IsRealWorldAndGridDefined() const;
    // Replaces retired keys and unknown keys (by 1000); false for a key no row has.
    bool IsGridZoneValid(bool isReadOnly);
    static bool FindCoordinateSystemByEpsgCode(int32_t epsgCode, int32_t& gridZone);
    // Copies the settings a new map takes from its template; the caller saves.
    void CopyScaleCsFrom(const TScaleAndCooSystem& templateFile);
    // Gives a new map the default coordinate system of the settings; course
    // setting projects and maps that have a coordinate system keep theirs.
    void SetDefaultCoordinateSystem(int32_t defaultCoordinateSystem);
    // A map point (flags ignored) to easting and northing with these settings.
    bool Zelk2RealWorld(const TPoint& p, double& east, double& north) const;

    TKmd* o = nullptr;
    QString ParameterString;
    double MapScale = 0;
    bool IsRealWorldCord = false;
    double GridDistance = 0;
    int32_t RealWorldOfsX = 0;
    int32_t RealWorldOfsY = 0;
    double RealWorldAngle = 0;
    double RealWorldGridDistance = 0;
    double RealWorldLocalOfsX = 0;
    double RealWorldLocalOfsY = 0;
    int32_t GridZone = 0;
    QString UserDefinedCoordinateSystemPs;
};

namespace ScaleAndCooSystemSys {

// The common map scales offered for a new map.
extern QStringList MapScaleList;
void FillMapScaleList(QStringList& items);
// Adds a scale text unless present and keeps the list ordered by value.
void AddMapScaleToList(QStringList& items, const QString& scale);

}

// The settings of the current document, which every conversion without an
// explicit settings argument reads; with no document, default-loaded ones.
TScaleAndCooSystem& CurrentScaleCs();
