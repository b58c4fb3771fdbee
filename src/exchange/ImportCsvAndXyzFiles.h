// ImportCsvAndXyzFiles.h — point lists from delimited text files (".csv",
// ".xyz") into point and text objects: the separator and field names of the
// first file, the choices of the dialog, and the lines read as a stream.
#pragma once
#include <cstdint>
#include <functional>
#include <QChar>
#include <QString>
#include <QStringList>

namespace ImportCsvAndXyzFiles {

// Lines longer than this, or with more fields, are refused as invalid data:
// a point list has no use for them, and a hostile file gets no hold on memory.
constexpr qsizetype MaxLineLength = 65536;
constexpr qsizetype MaxFieldCount = 1024;

// The choices of the dialog.
struct TSettings {
    bool isFirstLineHeader = false;
    bool isCreatePointObjects = true;
    bool isCreateTextObjects = false;
    int32_t PointSymbolNumber = 0;   // 0 when no point objects are made
    int32_t TextSymbolNumber = 0;    // 0 when no text objects are made
    int EastingField = 1, NorthingField = 2;   // 1-based
    int HeightField = 0;             // 0: no height
    int TextField = 0;               // 0: no text objects
    int EastingNorthingUnitFactor = 1;   // 1000 for km
    bool Wgs84 = false;              // easting field longitude, northing field latitude
    // The selectors' symbols, kept for the next import whether used or not (0: none).
    int32_t SelectedPointSymbol = 0, SelectedTextSymbol = 0;
};

// What the first file tells the dialog.
struct TPrepared {
    QChar cSeparator;
    QStringList Fields;              // the first line's fields, in order
    // The symbols of the last import (type-1047 string), -1 when absent.
    int32_t LastPointSymbol = -1, LastTextSymbol = -1;
};

struct TCounts {
    int64_t iPointUsed = 0;          // objects made (points and texts)
    int64_t iPointNotUsed = 0;       // data lines not used
};

// The dialog: false on Cancel, else the settings filled. The interface installs it.
inline std::function<bool(const TPrepared& prepared, TSettings& settings)> DialogHook;

// The name ends with ".xyz" or ".csv" (case ignored); no file access.
bool Check(const QString& fileName);
// Runs the dialog and imports every file. True when cancelled or when every
// file was imported; false when a precondition or a file failed.
bool Command(const QStringList& files);

// The steps of Command, for the dialog and the tests.
// The separator of a first line: ";", tab, ",", "|" in this order, else a
// blank; a null character for a line of 5 characters or fewer.
QChar DetectSeparator(const QString& firstLine);
// The first line of a file decoded as the import reads it; false when the
// file cannot be read. An empty file gives an empty line and true.
bool ReadFirstLine(const QString& fileName, QString& line);
// One file into the current document; false ends the import (reported).
bool ImportFile(const QString& fileName, const TSettings& settings, QChar separator, TCounts& counts);
// The symbols of the type-1047 string, and storing the chosen ones; a
// number of 0 or less leaves its field as it is.
void LoadData(int32_t& pointSymbol, int32_t& textSymbol);
void SaveData(int32_t pointSymbol, int32_t textSymbol);
// The summary box after a successful import.
void ShowSummary(const TCounts& counts);

// Type of the parameter string of the last symbols.
constexpr int32_t ImportCsvRecType = 1047;

}
