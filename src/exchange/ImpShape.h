// ImpShape.h — Shapefile import: placement of the data in the map, the
// coordinate system of the files, the layer fields, the extent and the
// objects built from every record, without a symbol, in import layers.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "exchange/ShapeFile.h"

class TKmd;
class TScaleAndCooSystem;

namespace ImpShape {

// Parameters of a scripted import (the geodata chain); they exist only
// between InitXmlScript and EndXmlScript.
struct TXmlDataImpShape {
    bool NewOffset = false;
    int32_t CoordinateSystem = 0;   // -1 WGS84, 1000 the map's, else the one found
    QString Directory;
    QString SearchPattern;
    QString Horizontally, Vertically, Angle, MapScale, GridDistance;
    int32_t DatabaseType = 0;       // no effect
    int32_t CodePage = 0;           // no effect
    QString KeyField;               // no effect
    QString LayerField1, LayerField2;
    double ExtentMinimumEasting = 0, ExtentMaximumEasting = 0;
    double ExtentMinimumNorthing = 0, ExtentMaximumNorthing = 0;
    QStringList LayerToDelete;
};
TXmlDataImpShape* Xml();
void InitXmlScript();
void EndXmlScript();

// What the first file tells the dialog.
struct TPrepared {
    QString ShapeFileName;
    ShapeFile::THeader Header;
    bool IsGeographicCoordinate = false;
    int32_t ShapeCoordinateSystem = 1000;   // grid key of the files, -1 WGS84
    // The datum of longitudes and latitudes that a geographic .prj names.
    TDatumId GeographicDatum = TDatumId::WGS84;
    // A .prj beside the file the program cannot take: what it says, in words
    // for the user; empty when there is none or its system is known.
    QString UnknownSystem;
    double ProposedOffsetX = 0, ProposedOffsetY = 0;
    QStringList FieldNames;
    int LayerField = 0, LayerField2 = 0;   // default selections
    // The selected line or area, in real-world coordinates, when the map has them.
    bool HasSelectedExtent = false;
    double SelMinE = 0, SelMaxE = 0, SelMinN = 0, SelMaxN = 0;
};

// The choices of the dialog or a script.
struct TSettings {
    bool NewOffset = false;
    QString OffsetX, OffsetY;        // whole numbers
    double Angle = 0;                // degrees
    double MapScale = 0;
    int32_t ShapeCoordinateSystem = 1000;
    // Longitudes and latitudes (system -1) of this datum are shifted to WGS 84 first.
    TDatumId GeographicDatum = TDatumId::WGS84;
    bool Smooth = false;
    double SmoothToleranceMm = 0.5;
    QString LayerField1;
    bool UseLayerField2 = false;
    QString LayerField2;
    bool UseExtent = false;
    double MinE = 0, MaxE = 0, MinN = 0, MaxN = 0;
};

// The dialog: false when the user cancels. It may change the files'
// coordinate system with "Choose..."; the map takes it only on OK.
inline std::function<bool(const TPrepared& prepared, TSettings& settings)> DialogHook;
// Field names last chosen; they preselect the lists of the next import.
extern QString ShpLastLayerField, ShpLastLayerField2;

// The file name ends with ".shp" and the file starts with the code 9994.
bool CheckShape(const QString& fileName);
// Imports every file of the list; false only when the dialog is cancelled.
bool Command(const QStringList& files);
// The files of the folder matching Xml's pattern, imported by Command.
void CommandXml(const QString& folder);
// A thematic import of Shapefiles is not offered: true, nothing imported.
bool CommandThematicMap(const QString& fileName, int importFlag);

// The steps of Command, for the dialog and the tests.
// Header box, coordinate system, proposed offset and field lists of the first file.
bool Prepare(const QString& firstFile, TKmd& kmd, TPrepared& prepared);
// The new offset, angle and scale (with the grid distance kept at least
// 20 mm on paper), real-world coordinates on, saved.
void ApplyPlacement(TScaleAndCooSystem& cs, const TSettings& settings);
// The settings a script asks for.
void SettingsFromXml(const TXmlDataImpShape& xml, const TPrepared& prepared, int32_t mapGridZone, TSettings& settings);

struct TFileResult {
    int64_t Imported = 0;
    bool OutOfRange = false;
    bool Aborted = false;
    bool CannotOpen = false;   // the main file or its index; later files are not imported
    QString Damage;   // the report of a damaged file, empty when none
};
// One Shapefile into the document, placed by its current settings.
TFileResult ImportShapeMap(const QString& file, TKmd& kmd, const TSettings& settings);

}
