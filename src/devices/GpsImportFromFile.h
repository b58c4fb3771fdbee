// GpsImportFromFile.h — the GPS file import without its dialog: the list of
// waypoints and tracks read from GPX, NMEA and sketch-app log files, the
// readers, the recomputation for a new grid, the dialog's settings stored in
// the map (parameter string 1046) and the conversion of the chosen items.
// Files are outside input: each reader is bounded, reports a damaged file
// with its name and line once, and keeps what it read before.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "devices/GpsSys.h"

class QIODevice;
class TKmd;

namespace GpsImportFromFile {

// Bounds of what a file may bring.
constexpr qint64 MaxGpsFileBytes = 256LL * 1024 * 1024;
constexpr qsizetype MaxNmeaLineLength = 4096;
// The most coordinates a map object takes.
constexpr size_t MaxTrackPoints = 4000000;
constexpr size_t MaxListLines = 1000000;

// One line of the list: its text and the item it carries (the list owns it).
struct TListLine {
    QString Text;
    bool Selected = true;
    std::unique_ptr<TWayPoint> WayPoint;
    std::unique_ptr<TTrack> Track;
};

// The dialog's choices, as the map stores them.
struct TSettings {
    bool SetLabels = false;         // l
    bool AssignSymbols = true;      // a
    int32_t TrackSymbol = 0;        // t, number × 1000, 0 none chosen
    int32_t WayPointSymbol = 0;     // w
};
TSettings LoadData(const TKmd& kmd);
// Fields t and w only for a chosen symbol.
void SaveData(TKmd& kmd, const TSettings& s);

class TGpsFileImport {
public:
    std::vector<TListLine> DataLB;
    // The creator of the last GPX file read, and the name in the metadata of
    // the last field-app file; both kept from one import to the next.
    QString Creator;
    QString OribookletIofSpecification;
    // Lines of the last NMEA log that were no sound sentence, told once per file.
    int64_t SkippedSentences = 0;

    void LoadGpxFile(const QString& sGpxFilename);
    void LoadNmeaFile(const QString& sNmeaFilename);
    void LoadZelkAppGpsFile(const QString& sGpsFilename);
    // The readers on bytes already read, named fileName (the fuzz targets' way in).
    void LoadGpxBytes(const QByteArray& bytes, const QString& fileName);
    void LoadNmeaDevice(QIODevice& device, const QString& fileName);
    void ClearList();

    bool IsOribooklet() const;
    // The creator is the field app and some item carries a symbol number.
    bool IsOribookletCreatorWithSymNode() const;
    // The field app's symbol standard is the map's.
    bool IsOribookletSymbolSetMatching(TKmd& kmd) const;

    // Every item recomputed for the current grid, its line rewritten.
    void CalculateObjectWithNewGrid();
    // Whether the first selected item lies inside the drawing area; it becomes
    // the coordinate-system chooser's reference position.
    bool TestInOfBoundsL() const;
    // The Import button: grid, offset test, then each selected item as map
    // objects. The symbols are those chosen (0: none chosen).
    void ImportSelected(const TSettings& s);
    // The selected items as map objects, in list order; the count outside.
    int32_t ConvertSelected(const TSettings& s);

private:
    bool Add(TListLine line);
    bool Full(const QString& fileName);
    bool ListFull = false;
};

// The program's one list (the dialog lives for the whole program).
TGpsFileImport& FileImport();

// Steps of CommandImportFiles before the dialog shows: an empty list is
// reported (false); the import bracket starts and each file is read by its
// extension (.gpx and .xml, .nmea, .db; others skipped).
bool ReadFiles(const QStringList& files);
// The point selector's caption follows the first file.
bool IsNmeaFirst(const QStringList& files);

// A sketch-app log imported without the dialog: its tracks of two points or
// more become lines (no labels), trkSymNum when bAssignSymbol.
void ImportGpsPositionsLogFromSketchApp(const QString& sGpsFilename, bool bAssignSymbol, int32_t trkSymNum);

}
