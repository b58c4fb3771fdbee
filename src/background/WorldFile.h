// WorldFile.h — world files: the six-line text beside a raster that places it
// in grid coordinates; their names, and writing, copying and moving them
// along with their rasters. Background maps, elevation products and exports
// all write them.
#pragma once
#include <QString>

namespace WorldFile {

// ".bpw" for ".bmp" and so on; empty for a raster kind without world files.
// Extensions compare ignoring case (".TIF" exports had no world file).
QString GetRasterWorldFileExtension(const QString& rasterExtension);
// The raster's name with its last extension replaced (appended when it has none).
QString WorldFileName(const QString& rasterFileName, const QString& worldFileExtension);

// The six values in file order: A, D, B, E and the centre of the top-left pixel C, F.
bool WriteWorldFile(const QString& rasterFileName, const QString& worldFileExtension, double A,
                    double D, double B, double E, double C, double F);
// The source raster's world file becomes the destination raster's. A bare
// source name is looked for in the current document's folder.
void CopyWorldFile(const QString& sourceRaster, const QString& destinationRaster);
// Copies, then deletes the source's world file, but only one this program
// wrote itself in this run: the world file of a raster it has just produced.
void MoveWorldFile(const QString& sourceRaster, const QString& destinationRaster);

// Lines 1 to 6 as written: 12, 12, 12, 12, 4 and 4 decimals, "." whatever the locale.
QString WorldFileText(double A, double D, double B, double E, double C, double F);

}
