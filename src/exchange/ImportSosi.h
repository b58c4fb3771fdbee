// ImportSosi.h — Norwegian SOSI files into the current map: the extent and
// origin of the data, its groups as points, lines, arcs and texts in import
// layers named by object type, and the merges of split boundaries at the end.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

class TKmd;

namespace ImportSosi {

// What the first file tells the dialog.
struct TPrepared {
    QString FirstFile;
    double OriginNorthing = 0, OriginEasting = 0;
    bool ExtentKnown = false;
    int64_t MinNorthing = 0, MinEasting = 0, MaxNorthing = 0, MaxEasting = 0;
    // The centre of the extent in whole kilometres, halves to the even one.
    int64_t ProposedEasting = 0, ProposedNorthing = 0;
};

// The choices of the dialog.
struct TSettings {
    bool NewOffset = true;
    QString EastingOffset, NorthingOffset;   // whole numbers; one that does not read leaves the map's
    double Angle = 0;
    double MapScale = 0;
};

// The dialog: false on Cancel. The interface installs it.
inline std::function<bool(const TPrepared& prepared, TSettings& settings)> DialogHook;
inline std::function<void()> ShowEntireMapHook;

// The name ends with ".sos".
bool IsSosiName(const QString& fileName);
// The origin and extent of the file; false when it is no SOSI name. A file
// that cannot be read is reported and gives true with nothing found.
bool CheckSosi(const QString& fileName, TPrepared& prepared);
// Shows the dialog and imports every file; false when cancelled.
bool Command(const QStringList& files);

// The file's text by its "..TEGNSETT", else by the code-page setting.
QString DecodeSosi(const QByteArray& bytes);

struct TFileResult {
    int64_t Stored = 0;
    QStringList UnknownGroups;   // each keyword once, with its count
    QList<int64_t> OnePieceLines;   // coordinate lines without easting, 1-based
    bool OutOfRange = false;        // points outside the drawing area were left out
    bool Aborted = false;
};
// One file into the document with the origin found in the first file.
TFileResult ImportSosiFile(const QString& text, TKmd& kmd, double originNorthing, double originEasting);

}
