// GeoPackage.h — one feature table of a GeoPackage file into the current
// document: points, lines and areas without a symbol in import layers named
// by an attribute column, then the layer conversion with a cross-reference
// table when one is given.
#pragma once
#include <cstdint>
#include <QString>

class QDomElement;

// One import request.
struct TGeoPackageImport {
    QString GpkgFilename;
    QString TableName;
    double EastingMin = 0, EastingMax = 0, NorthingMin = 0, NorthingMax = 0;
    int32_t SrsId = 0;        // EPSG code; 0 unknown
    int32_t GridZone = 0;     // grid of the data; 0 the document's, no transformation
    int32_t Datatype = 0;
    QString Layer;            // attribute column naming the import layer
    QString CrtFilename;      // table for the layer conversion; empty: none
    int32_t ObjectsImported = 0;   // out
};

namespace GeoPackage {

// Reads the request's table into the current document; failures are reported.
// False when the table could not be read or placed (the reason was told).
bool Command(TGeoPackageImport& request);
// The script command "File.Import.GeoPackage": the children GpkgFilename,
// TableName, Layer and CrtFilename. False when the command failed.
bool CommandXml(const QDomElement& node);

// What the last Command skipped, for the report and the tests.
struct TSkipped {
    int32_t BadBlobs = 0;        // blobs whose bytes do not hold their geometry
    int32_t UnknownTypes = 0;    // geometries of types the reader does not take
    int32_t OutsideArea = 0;     // objects with a point beyond the drawing area
};
const TSkipped& LastSkipped();

}
