// ZelkObject.h — the map object: header fields, flagged coordinates and its three strings.
#pragma once
#include <cstdint>
#include <QDateTime>
#include <QString>

#include "document/MapCoordinate.h"

struct LRect;

// Object types (Otp).
enum : uint8_t {
    otPoint = 1, otLine = 2, otArea = 3, otUnformattedText = 4, otFormattedText = 5,
    otLineText = 6, otRectangle = 7, otCircle = 11, otDot = 12,
};

// Symbol numbers of objects without a symbol from the symbol set.
enum : int32_t {
    symGraphicObject = -2, symImageObject = -3, symLayoutObject = -4, symThematicObject = -5,
};

// Kinds of the object string (ObjectStringType).
enum : uint8_t {
    ostNone = 0, ostCsObject = 1, ostCsPreview = 2, ostLayout = 3, ostCsRoute = 5,
};

// The object header: 56 bytes without gaps, the same block as the header of
// an object record in the map file.
struct TZelkObjectHeader {
    int32_t Sym = 0;                  // symbol number × 1000, or a negative special number
    uint8_t Otp = 0;                  // object type
    uint8_t _Customer = 0;            // reserved, carried along
    int16_t Ang = 0;                  // tenths of a degree, -1800..1800
    int32_t Col = 0;                  // colour of objects without symbol
    int16_t LineWidth = 0;            // 1/100 mm
    int16_t DiamFlags = 0;            // diameter of circle and dot objects, 1/100 mm
    int32_t _ServerObjectId = 0;      // -1 when the object has none
    int32_t Height = 0;               // 1/256 mm
    int32_t CreationDate1 = 0;        // low half of the creation date
    int32_t CreationDate2 = 0;
    uint32_t MultirepresentationId = 0;
    int32_t ModificationDate1 = 0;
    int32_t ModificationDate2 = 0;
    uint32_t nItem = 0;               // used coordinates in Poly
    uint16_t nText = 0;               // 8-byte items of the packed Text (0 while unpacked)
    uint16_t nObjectString = 0;
    uint16_t nDatabaseString = 0;
    uint8_t ObjectStringType = 0;
    uint8_t Res1 = 0;
};
static_assert(sizeof(TZelkObjectHeader) == 56);
static_assert(offsetof(TZelkObjectHeader, nItem) == 44);
static_assert(offsetof(TZelkObjectHeader, ObjectStringType) == 54);

class TZelkObject : public TZelkObjectHeader {
public:
    static constexpr uint32_t InitialCapacity = 32768;
    static constexpr uint32_t CapacityStep = 32768;
    static constexpr int MaxTextLength = 32760;

    TZelkObject();

    TDPoly Poly;                      // capacity = Poly.size()
    uint8_t Mark = 0;                 // 2 when marked
    uint8_t SnappingMark = 0;         // 2 when marked for snapping
    QString Text;                     // text of text objects (types 4, 5, 6)
    QString ObjectString;             // data a subsystem attaches to the object
    QString DatabaseString;           // link to a database record

    TZelkObjectHeader& Header() { return *this; }
    const TZelkObjectHeader& Header() const { return *this; }
};
