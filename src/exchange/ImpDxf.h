// ImpDxf.h — DXF drawings into the current map: the placement of the
// drawing, the group-code reader of the BLOCKS and ENTITIES sections, and the
// curves of arcs, bulges and splines as Bezier segments of map objects.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"

class TKmd;
class TZelkObject;

namespace ImpDxf {

// Parameters a scripted import would set; no script command reads them yet.
struct TXmlDataImpDxf {
    QString Directory;
    bool NewOffset = false;
    QString HorizontalOffset, VerticalOffset, Angle, MapScale;
};

// What the first file's header and entities propose to the dialog.
struct TPrepared {
    QString FirstFile;
    bool ExtentKnown = false;
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    double OffsetX = 0, OffsetY = 0;   // drawing units, before rounding to thousands
    QString CodePage;                  // $DWGCODEPAGE, empty when absent
};

enum class TUnits { GisM, GisMm, Other };

// The choices of the dialog.
struct TSettings {
    TUnits Units = TUnits::GisM;
    bool NewOffset = true;
    QString OffsetX, OffsetY;   // whole numbers, drawing units
    double Angle = 0;           // degrees
    double MapScale = 0;
    double MmPerUnit = 1;       // with Other
    bool OemToAnsi = false;
    bool InsertAsPoint = false;
};

// The dialog: false on Cancel. The interface installs it.
inline std::function<bool(const TPrepared& prepared, TSettings& settings)> DialogHook;
// Shows the whole map after importing into an empty one.
inline std::function<void()> ShowEntireMapHook;
// The OEM code page of "Convert text from OEM to ANSI".
inline int32_t OemCodePage = 850;

// The name ends with ".dxf" and the file starts with group-code pairs.
bool CheckDxf(const QString& fileName);
// The header extent, the code page and the proposed offset of the first
// file; false when its header cannot be read as pairs.
bool GetDxfExtent(const QString& fileName, TPrepared& prepared);
// The whole import of the files into the current document; false when the
// dialog is cancelled or nothing could be prepared.
bool Command(const QStringList& files);

// Map units (0.01 mm) per drawing unit, from the settings.
double Factor(const TSettings& settings);

// ---- the reader --------------------------------------------------------

struct TPlacement {
    double OffsetX = 0, OffsetY = 0;   // drawing coordinates at the map origin
    double Angle = 0;                  // degrees, counter-clockwise
    double Factor = 1;                 // map units per drawing unit
};

// How texts are decoded when the file itself does not say.
struct TTextOptions {
    QString CodePage;        // $DWGCODEPAGE of the first file
    bool OemToAnsi = false;
    bool InsertAsPoint = false;
};

// One file into the document, placed so, with its progress and reports;
// false when the import should stop (cancelled, or the file unreadable).
bool ImportDxfFile(const QString& file, TKmd& kmd, const TPlacement& placement, const TTextOptions& options);

// A finished object (the reader's object) and its DXF layer; false ends
// the section.
using TStoreObject = std::function<bool(TZelkObject& object, const QString& layer)>;

// One DXF file's pairs, read in place from its bytes: a position is a byte
// offset with its line number, and a block is read again from its stored
// position at every insert.
class TDxfReader {
public:
    TDxfReader(QByteArray bytes, TZelkObject& object, const TPlacement& placement, const TTextOptions& options);

    TStoreObject Store;
    // Polled every thousand entities; true stops the import.
    std::function<bool()> Aborted;
    // Called with the objects stored and the byte position.
    std::function<void(int64_t objects, qsizetype position)> Progress;

    // Reads the sections until "EOF"; false with Report set when a section
    // ended early (the objects stored until then stay).
    bool ReadFile();
    QString Report;
    bool WasAborted = false;
    int64_t ObjectCount = 0;
    // An entity was left out because its layer imports nothing.
    bool DroppedByLayer = false;
    // Values that should be numbers and are not; the line of the first.
    int64_t NotANumberCount = 0, FirstNotANumberLine = 0;
    // Entities read whole that lie beyond the drawing area.
    int64_t OutsideCount = 0;
    // What the import does not bring in, by entity kind ("MINSERT": the
    // copies of an insert's rows and columns beyond the first).
    QMap<QString, int64_t> LeftOut;
    // The words for LeftOut ("2 ellipses and 15 copies of MINSERT rows and columns").
    QString LeftOutText() const;

    // The next accepted pair; false when no line is left.
    bool ReadGroup();
    int32_t Code = 0;
    QByteArray Value;
    int64_t LineNumber() const { return Line; }
    qsizetype Position() const { return Pos; }
    qsizetype Size() const { return Bytes.size(); }
    // The decoded text of the current value.
    QString ValueText() const;
    // The current value, trimmed, is the word.
    bool Is(const char* word) const;

private:
    bool NextLine(QByteArrayView& line);
    bool ImportBlockList();
    bool ImportEntities(int depth);
    bool HandleEntity(int depth);
    void NewObject(uint8_t otp, uint32_t points);
    bool ReadX(uint32_t k);
    bool ReadY(uint32_t k);
    // One coordinate of vertex k: the easting (x) or the northing (y).
    bool ReadCoord(uint32_t k, bool east);
    bool PlaceX(double v, int32_t& out);
    bool PlaceY(double v, int32_t& out);
    // Counts the point at the next free place and clears the one after it.
    void Count();
    static int32_t DxfNormalAngle(long angle);
    bool ReadReal(double& v) const;
    void NoteNotANumber();
    // Noted, and the entity left out.
    void NotANumber();
    void ReadAngle();
    void SetLayerAndSymbol();
    bool FinishObject();
    bool AppendDxfObject();
    bool FinishAndStore();
    void Slot(uint32_t k);
    QString DecodeText(const QByteArray& bytes) const;

    // The layer, the first point and the angle of a point or text entity:
    // false for a pair of any other code.
    bool ReadPlacement();
    bool ReadPoint();
    bool ReadLineLike(uint8_t otp, int corners);
    bool ReadText(bool mtext);
    bool ReadInsert(int depth);
    bool ReadPolyline();
    bool ReadLwPolyline();
    bool ReadHatch(bool mpolygon);
    bool ReadSpline();
    bool ReadArc(bool circle);
    // Reads pairs of the current entity until the next code 0.
    bool NextPairOfEntity();

    QByteArray Bytes;
    qsizetype Pos = 0;
    int64_t Line = 0;
    TZelkObject& O;
    TPlacement P;
    double SinA = 0, CosA = 1;
    TTextOptions Options;
    bool Utf8 = false;
    int32_t FileCodePage = 0;   // 0: the code-page setting
    bool AlreadyRead = false;
    bool Truncated = false;     // a group code without its value line
    bool Valid = true;
    int64_t NotANumberAtStart = 0;   // NotANumberCount when the entity began
    bool Mirror = false;
    bool Drop = false;          // the layer's table entry has no symbol
    QString Layer;
    // Inside blocks: map units of the block's entities to map units of the
    // drawing (InsA linear, InsT shift), and the layer of layer 0.
    double InsA[4] = {1, 0, 0, 1}, InsT[2] = {0, 0};
    bool InsIdentity = true;
    QString InsertLayer;
    QHash<QString, std::pair<qsizetype, int64_t>> Blocks;
    QSet<QString> Inserting;
    int64_t Entities = 0;
};

// ---- curves (on the object's points, map coordinates) ----------------

// Knot multiplicities by whole knot value; empty at the start of every entity.
using TKnotTable = std::map<int32_t, int32_t>;
void CountKnot(TKnotTable& knots, double value);

// Point k := centre + radius at the angle (radians); false when it falls
// outside the 32-bit range.
bool SetPolarPoint(TZelkObject& o, double cx, double cy, double radius, double angle, uint32_t k, int32_t xFlag);
// One Bezier segment of the arc after the object's last point.
bool AddArcSegment(TZelkObject& o, double cx, double cy, double radius, double start, double sweep);
// The object's last segment becomes the arc of the bulge.
bool AddBulgeArc(TZelkObject& o, double bulge);
// An ARC (angles in degrees) or, with circle, a whole circle in four segments.
bool BuildArc(TZelkObject& o, double cx, double cy, double radius, double startDeg, double endDeg, bool circle);
void SetOpenSplineFlags(TZelkObject& o, const TKnotTable& knots);

// A point in map units, before rounding.
struct TDxfXY {
    double x = 0, y = 0;
};
// What a SPLINE entity gives, in map units.
struct TDxfSpline {
    int Degree = 0;   // 0: from the number of knots
    bool Closed = false;
    std::vector<double> Knots, Weights;
    std::vector<TDxfXY> Control, Fit;
    bool HasStartTangent = false, HasEndTangent = false;
    TDxfXY StartTangent, EndTangent;   // directions only
};
// The spline as Bezier segments of the object: by its control points and knots
// (within the tolerance, map units, where its degree passes 3 or it has
// weights), else through its fit points; false when it gives neither.
bool BuildSpline(TZelkObject& o, const TDxfSpline& spline, double tolerance);
void ClosedBSplineToBezier(TZelkObject& o);
void SetBezierChainFlags(TZelkObject& o);

// MTEXT formatting codes stripped, "\P" as line breaks.
QString GetTextFromFormattedString(const QString& text);
// "\U+00E9" escapes as their characters.
QString DecodeEscapes(const QString& text);

}
