// ExpDxf.h — the DXF export: the objects of the map, and of the map files it
// uses as background maps, as DXF entities on layers named after their
// symbols, for CAD and GIS programs. Two forms: spline form (AC1015, curves
// as splines, fixed tables and objects sections) and plain form (a short
// file with its own layer table, polylines and hatches). The group writers
// below are also called by the drawing layer while its output device is DXF.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MapCoordinate.h"
#include "exchange/VectorExport.h"
#include "foundation/StringX.h"

class TRenderDocument;
class TScaleAndCooSystem;

namespace ExpDxf {

// What the Export panel hands the DXF export.
struct TExportDxfRecord {
    QString Filename;
    // Characters above 127 as "\U+" and four hexadecimal digits.
    bool ConvertOemToUnicode = false;
    bool IsExportingOnlySelectedSymbole = true;
    // Layer names are the symbol number, a blank and the description.
    bool AddSymbolDescription = false;
    // 0 use the loaded cross-reference table, 1 also write one from the
    // symbols, -1 none chosen.
    int32_t CrtOption = 0;
    bool ExportAsSplines = false;
    // Real-world metres instead of paper millimetres at the export scale.
    bool IsRealWorld = false;

    void Init() { *this = TExportDxfRecord(); }
};

// One export beside the document: Extent is the map extent whose corners go
// into the header, MapScale and OutputScale the two scale numbers.
struct TDxfJob : VectorExport::TVectorJob {
    TExportDxfRecord Options;
    // The map's coordinate system: real-world coordinates and the angle of
    // a rotated map. None: the current document's.
    const TScaleAndCooSystem* CooSystem = nullptr;
};

// Writes the file beside the target and renames it when complete; a failure
// or Escape leaves an old target as it was. False when no file was written.
bool ExpDxfDocument(TRenderDocument& document, const TDxfJob& job);

// The current map with its background maps, as File > Export calls it: the
// cross-reference file first (option 1), the symbol selection reduced to the
// symbol box's current symbol, then the file.
bool ExpDxfCommand(const TExportDxfRecord& options);

// Puts the DXF writer into the export dispatcher's table (and takes it out).
void InstallDxfWriter();
void UninstallDxfWriter();

// The MTEXT attachment point (1..9) of a text symbol's alignment code.
int32_t AttachmentPoint(int32_t alignment);

// ---- Group writers ----

// The next entity handle.
extern int32_t HandleCounter;
// Hundredths of a millimetre on the map into the file's unit, and its decimals.
extern double UnitFactor;
extern int32_t Decimals;
// Real-world coordinates (metres, easting and northing) instead of paper millimetres.
extern bool RealWorldMode;
// The coordinate system real-world points are converted with; none: the current document's.
extern const TScaleAndCooSystem* CooSystem;
// The layer name of the symbol being written (each drawing thread its own).
extern thread_local QString LayerName;

// " 5" and the next handle in hexadecimal.
void WriteHandle();
// "100" "AcDbEntity" "  8" and the layer name.
void WriteEntityLayer();
// A blank and the code, then the count right-aligned in 9 characters.
void WriteVertexCount(const char* groupCode, int32_t count);
// " 62" and the nearest colour index, unless the entity layer line gave the
// entity a colour of its own (graphic objects).
void WriteColor(const TCmyk& colour);
// "  43" and the width (0.01 mm on the map) in the file's unit.
void WriteConstantWidth(int32_t width);
// Groups 10 and 20 (30 in real-world mode when z, metres, is not 0).
void WritePoint(int32_t x, int32_t y, double z);
// Groups 11 and 21, never a z.
void WriteSecondPoint(int32_t x, int32_t y);
// " 50" and the angle (tenths of a degree) in degrees, less the map's rotation.
void WriteAngle(int32_t angle);

// The colour index 1 to 255 nearest to an RGB colour (sum of absolute differences).
int32_t GetNearestAciColor(uint8_t red, uint8_t green, uint8_t blue);

}
