// Config.h — the symbol records: one packed block of bytes per symbol, the same
// in memory, in the map file and on the clipboard, with the queries on them.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

#include "document/MapCoordinate.h"
#include "symbols/ColorGroup.h"
#include "symbols/Symbols.h"

static_assert(std::endian::native == std::endian::little, "symbol records are little-endian bytes");

// Symbol types (Otp of a symbol record).
enum : uint8_t {
    stPointSym = 1, stLineSym = 2, stAreaSym = 3, stTextSym = 4, stMultiTextSym = 5,
    stLineTextSym = 6, stRectSym = 7,
};

// Element types (stType of a graphic element).
enum : int16_t { seLine = 1, seArea = 2, seCircle = 3, seDot = 4 };

using Symbols::MaxSymbolNumber;

// Fixed part of a record of type otp, 0 for types no reader accepts.
int32_t FixedSymbolSize(int otp);
// Size a record of type otp needs for the element counts it declares; 0 for unknown types.
int64_t DeclaredSymbolSize(const struct TBaseSym* sm);

#pragma pack(push, 1)

// Head of a graphic element; stnPoly coordinates of 8 bytes follow it.
struct TSymElt {
    int16_t stType;        // 1 line, 2 area, 3 circle, 4 dot
    uint16_t stFlags;      // line style of line elements
    int16_t stColor;
    int16_t stLineWidth;   // 0.01 mm
    int16_t stDiameter;    // 0.01 mm
    int16_t stnPoly;       // coordinates that follow
    int16_t stRes1;
    int16_t stRes2;

    // Coordinates relative to the symbol's origin. Element data sits at
    // 8-byte steps inside a record, but read them by copy all the same.
    TPoint Coord(int i) const;
    void SetCoord(int i, TPoint p);
    // Units of 8 bytes the element occupies.
    int Units() const { return stnPoly + 2; }
};
using PSymElt = TSymElt*;

struct TBaseSym {
    int32_t Size;                 // whole record in bytes
    int32_t SymNum;               // number × 1000
    uint8_t Otp;
    uint8_t Flags;                // bit 0 rotates with the map, bit 2 favourite
    uint8_t Selected;
    uint8_t Status;               // low four bits state, bit 4 mark
    uint8_t PreferredDrawingTool;
    uint8_t CsMode;
    uint8_t CsObjType;
    uint8_t CsCdFlags;
    int32_t Extent;               // 0.01 mm; derived
    uint32_t FilePos;
    uint8_t notUsed1;
    uint8_t notUsed2;
    int16_t nColors;              // -1: more than 14 colours
    int16_t Colors[14];
    char16_t Description[64];
    uint8_t IconBits[484];        // 22 × 22, bottom row first
    uint16_t SymbolTreeGroup[64];

    bool IsPointSymbol() const { return Otp == stPointSym; }
    bool IsLineSymbol() const { return Otp == stLineSym; }
    bool IsAreaSymbol() const { return Otp == stAreaSym; }
    bool IsTextOrMultiTextSymbol() const { return Otp == stTextSym || Otp == stMultiTextSym; }
    bool IsLineTextSymbol() const { return Otp == stLineTextSym; }
    bool IsRectangleSymbol() const { return Otp == stRectSym; }

    int GetStatus() const { return Status & 15; }
    bool IsStatusSelectable() const { return GetStatus() == 0; }
    bool IsStatusProtected() const { return GetStatus() == 1; }
    bool IsStatusHidden() const { return GetStatus() == 2 || GetStatus() == 3; }
    bool IsStatusVisible() const { return GetStatus() == 0 || GetStatus() == 1; }
    bool IsStatusMarked() const { return (Status & 16) != 0; }
    void SetStatusMarked() { Status |= 16; }
    void RemoveStatusMarked() { Status &= 15; }

    bool IsRotatedSymbol() const { return (Flags & 1) != 0; }
    bool IsInSymbolFavorites() const { return (Flags & 4) != 0; }
    void AddToSymbolFavorites() { Flags |= 4; }
    void RemoveFromSymbolFavorites() { Flags &= uint8_t(~4); }

    bool IsNotUsedForCourseSetting() const { return CsMode == 0; }
    bool IsCourseSymbol() const { return CsMode == 1; }
    bool IsControlDescriptionSymbol() const { return CsMode == 2; }

    void SetDescription(const QString& s);
    QString GetDescription() const;
    QString GetNumberAndDescription() const;
    QString GetColorNumbersString() const;

    bool IsInSymbolTreeGroup(int iSymbolTreeGroup, bool InOtherSymbols) const;
    bool IsInSymbolTreeGroupNew(int iSymbolTreeGroup) const;
    void AddSymbolTreeGroup(int iSymbolTreeGroup);
    bool DeleteSymbolTreeGroup(int iSymbolTreeGroup);
    void DeleteAllSymbolTreeGroups();
    int GetFirstSymbolTreeGroup() const { return SymbolTreeGroup[0]; }
    void ReplaceSymbolTreeGroup();
    bool AreSymbolsInTheSameSymbolGroup(int32_t iSymbolNumber) const;

    // Element data of this record, or nullptr when off the record.
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this); }
};
using PBaseSym = TBaseSym*;

struct TPointSym : TBaseSym {
    uint16_t DataSize;            // element data in 8-byte units
    int16_t Reserved;

    bool HasSymbolEltType(int cSymEltType) const;
    bool HasSymbolEltColorGroup(TColorGroup colGroup) const;
    int GetSymbolEltCount() const;
    int SymbolEltCount(int cSymEltType) const;
    int LineSymbolEltCount() const { return SymbolEltCount(seLine); }
    int AreaSymbolEltCount() const { return SymbolEltCount(seArea); }
    int CircleSymbolEltCount() const { return SymbolEltCount(seCircle); }
    int DotSymbolEltCount() const { return SymbolEltCount(seDot); }
    int GetSymbolEltsMaxVertexCount() const;
    int32_t CircleSymbolSize(bool bOuterMeasure) const;
};
using PPointSym = TPointSym*;

struct TLineSym : TBaseSym {
    int16_t LineColor;
    int16_t LineWidth;
    int16_t LineStyle;
    int16_t DistFromStart;
    int16_t DistToEnd;
    int16_t MainLength;
    int16_t EndLength;
    int16_t MainGap;
    int16_t SecGap;
    int16_t EndGap;
    int16_t MinSym;
    int16_t nPrimSym;
    int16_t PrimSymDist;
    uint16_t DblMode;
    uint16_t DblFlags;
    int16_t DblFillColor;
    int16_t DblLeftColor;
    int16_t DblRightColor;
    int16_t DblWidth;
    int16_t DblLeftWidth;
    int16_t DblRightWidth;
    int16_t DblLength;
    int16_t DblGap;
    int16_t DblBackgroundColor;
    uint8_t DblRes[4];
    uint16_t DecMode;
    int16_t DecSymbolSize;
    uint8_t DecSymbolDistance;
    uint8_t DecSymbolWidth;
    int16_t FrColor;
    int16_t FrWidth;
    int16_t FrStyle;
    uint16_t PrimDSize;
    uint16_t SecDSize;
    uint16_t CornerDSize;
    uint16_t StartDSize;
    uint16_t EndDSize;
    uint8_t UseSymbolFlags;       // 8 secondary, 4 corner, 2 start, 1 end
    uint8_t Reserved;

    bool HasMainLine() const { return LineWidth > 0; }
    bool IsRoundedEndsLineStyle() const { return LineStyle == 1; }
    bool HasNoGaps() const { return MainGap == 0 && SecGap == 0; }
    bool HasMainGap() const { return MainGap > 0; }
    bool HasSecGap() const { return SecGap > 0; }
    bool HasSolidMainLine() const { return HasMainLine() && HasNoGaps(); }
    bool HasDashedMainLine() const { return HasMainLine() && MainLength > 0 && HasMainGap() && !HasSecGap(); }
    bool HasDashedMainLineWithSecGap() const { return HasMainLine() && MainLength > 0 && HasSecGap(); }
    bool HasDashedMainLineWithMainAndSecGap() const {
        return HasMainLine() && MainLength > 0 && HasMainGap() && HasSecGap();
    }
    bool HasPrimarySymbol() const { return Otp == stLineSym && PrimDSize != 0 && nPrimSym > 0; }
    bool HasSinglePrimarySymbol() const { return HasPrimarySymbol() && nPrimSym == 1; }
    bool HasDoublePrimarySymbol() const { return HasPrimarySymbol() && nPrimSym >= 2; }
    bool HasSecondarySymbol() const { return Otp == stLineSym && SecDSize != 0 && (UseSymbolFlags & 8); }
    bool HasCornerSymbol() const { return Otp == stLineSym && CornerDSize != 0 && (UseSymbolFlags & 4); }
    bool HasStartSymbol() const { return Otp == stLineSym && StartDSize != 0 && (UseSymbolFlags & 2); }
    bool HasEndSymbol() const { return Otp == stLineSym && EndDSize != 0 && (UseSymbolFlags & 1); }
    bool HasNoSymbol() const {
        return !HasPrimarySymbol() && !HasSecondarySymbol() && !HasCornerSymbol()
            && !HasStartSymbol() && !HasEndSymbol();
    }
    bool IsDblLine() const { return DblMode != 0; }
    bool IsNotDblLine() const { return DblMode == 0; }
    bool IsDblLineFullLines() const { return DblMode == 1; }
    bool IsDblLineLeftLineDashed() const { return DblMode == 2; }
    bool IsDblLineBothLinesDashed() const { return DblMode == 3; }
    bool IsDblLineAllDashed() const { return DblMode == 4; }
    bool IsDblLineFill() const { return IsDblLine() && DblFlags == 1 && DblWidth > 0; }
    bool IsDblLineLeftOnly(int minWidth) const {
        return IsDblLine() && DblWidth == 0 && DblLeftWidth >= minWidth && DblRightWidth == 0;
    }
    bool IsDblLineRightOnly(int minWidth) const {
        return IsDblLine() && DblWidth == 0 && DblLeftWidth == 0 && DblRightWidth >= minWidth;
    }
    bool IsDblLineLeftOrRightOnly(int minWidth) const {
        return IsDblLineLeftOnly(minWidth) != IsDblLineRightOnly(minWidth);
    }

    int32_t GetLineExtentZelk() const;
    TColorGroup GetMainLineColorGroup() const;
    TColorGroup GetDblLineFillColorGroup() const;
    TColorGroup GetDblLineLeftSideColorGroup() const;
    TColorGroup GetDblLineRightSideColorGroup() const;
    TColorGroup GetDblLineBothSidesColorGroup() const;
    bool HasSymbolEltType(int cSymEltType) const;
    int GetSymbolEltsMaxVertexCount() const;
    TColorGroup GetSymbolEltColorGroup() const;
    TColorGroup GetPrimarySymColorGroup() const;
    int GetPrimarySymbolEltsCount() const;
    int GetPrimarySymColorNum() const;

    // Element groups in order: primary, secondary, corner, start, end.
    // Offset in 8-byte units after byte 872, and length.
    int GroupOffset(int group) const;
    int GroupSize(int group) const;
    bool GroupInUse(int group) const;
    int TotalElementUnits() const { return PrimDSize + SecDSize + CornerDSize + StartDSize + EndDSize; }
};
using PLineSym = TLineSym*;

enum TLineSymGroup { lgPrimary = 0, lgSecondary, lgCorner, lgStart, lgEnd, lgCount };

struct TAreaSym : TBaseSym {
    int32_t BorderSym;
    int16_t FillColor;
    int16_t HatchMode;
    int16_t HatchColor;
    int16_t HatchLineWidth;
    int16_t HatchDist;
    int16_t HatchAngle1;
    int16_t HatchAngle2;
    uint8_t FillOn;
    uint8_t BorderOn;
    uint8_t StructMode;
    uint8_t StructDraw;
    int16_t StructWidth;
    int16_t StructHeight;
    int16_t StructAngle;
    uint8_t StructIrregularVarX;
    uint8_t StructIrregularVarY;
    int16_t StructIrregularMinDist;
    int16_t StructRes;
    uint16_t DataSize;

    bool IsFill() const { return FillOn == 1; }
    bool IsNoFill() const { return !IsFill(); }
    bool IsHatch() const { return HatchMode > 0; }
    bool IsHatchWithLineWidthAndDistance() const { return HatchMode > 0 && HatchLineWidth > 0 && HatchDist > 0; }
    bool IsNoHatchWithLineWidthAndDistance() const { return !IsHatchWithLineWidthAndDistance(); }
    bool IsStruct() const { return StructMode != 0; }
    bool IsStructWithWidthAndHeight() const { return IsStruct() && StructWidth > 0 && StructHeight > 0; }
    bool IsNoStructWithWidthAndHeight() const { return !IsStructWithWidthAndHeight(); }
    bool IsNoHatchWithLineAndDistanceOrStructWithWidthAndHeight() const {
        return IsNoHatchWithLineWidthAndDistance() && IsNoStructWithWidthAndHeight();
    }
    bool IsStructDrawClip() const { return IsStruct() && StructDraw == 0; }
    bool IsStructIrregular() const {
        return IsStruct() && (StructIrregularVarX > 0 || StructIrregularVarY > 0);
    }

    PBaseSym GetBorderSym() const;
    bool IsBorderSolidMainLine() const;
    bool IsBorderDashedMainLine() const;
    bool IsBorderDblLine() const;
    bool HasStructSymbolType(int cSymEltType) const;
    int GetStructSymbolEltCount() const;
    int GetStructDotDiameter() const;
    TColorGroup GetFillColorGroup() const;
    TColorGroup GetHatchColorGroup() const;
    int GetFirstStructColor() const;
    TColorGroup GetStructColorGroup() const;
};
using PAreaSym = TAreaSym*;

// Text and multi-text symbols (types 4 and 5).
struct TTextSym : TBaseSym {
    uint8_t FontName[32];         // short string: length byte, ANSI characters
    int16_t FontColor;
    int16_t FontSize;             // 0.1 pt
    int16_t Weight;
    uint8_t Italic;
    uint8_t Res835;
    int16_t CharSpace;
    int16_t WordSpace;
    int16_t Alignment;
    int16_t LineSpace;
    int16_t ParaSpace;
    int16_t IndentFirst;
    int16_t IndentOther;
    int16_t nTabs;
    int32_t Tabs[32];
    int16_t LBOn;
    int16_t LBColor;
    int16_t LBWidth;
    int16_t LBDist;
    uint8_t Res988[2];
    uint8_t FrMode;               // 0 off, 1 shadow, 2 line, 3 rectangle
    uint8_t FrLineStyle;
    uint8_t PointSymOn;
    int32_t PointSymNumber;       // unaligned, at 993
    uint8_t Res997[19];
    int16_t FrLeft;
    int16_t FrBottom;
    int16_t FrRight;
    int16_t FrTop;
    int16_t FrColor;
    int16_t FrWidth;
    uint8_t Res1028[4];
    int16_t FrOfX;
    int16_t FrOfY;

    int GetFrLineStyle() const;
    void SetFrLineStyle(int i);
};
using PTextSym = TTextSym*;

struct TLTextSym : TBaseSym {
    uint8_t FontName[32];
    int16_t FontColor;
    int16_t FontSize;
    int16_t Weight;
    uint8_t Italic;
    uint8_t Res835;
    int16_t CharSpace;
    int16_t WordSpace;
    int16_t Alignment;
    uint8_t FrMode;               // 0 off, 1 shadow, 2 line
    uint8_t FrLineStyle;
    uint8_t ResString[32];        // kept empty
    int16_t FrColor;
    int16_t FrWidth;
    uint8_t Res880[4];
    int16_t FrOfX;
    int16_t FrOfY;

    int GetFrLineStyle() const;
    void SetFrLineStyle(int i);
};
using PLTextSym = TLTextSym*;

struct TRectSym : TBaseSym {
    int16_t LineColor;
    int16_t LineWidth;
    int16_t Radius;
    uint16_t GridFlags;           // bit 0 grid, bit 1 numbering, bit 2 from the bottom
    int16_t CellWidth;
    int16_t CellHeight;
    int16_t ResColor808;
    uint8_t Res810[2];
    int16_t UnNumCells;
    uint8_t UnNumText[4];         // short string of at most 3 characters
    int16_t LineStyle;
    uint8_t Res820[32];
    int16_t ResColor852;
    int16_t FontSize;             // 0.1 pt; 0 means 150
    uint8_t Res856[8];

    int NumberingFontSize() const { return FontSize == 0 ? 150 : FontSize; }
};
using PRectSym = TRectSym*;

#pragma pack(pop)

static_assert(sizeof(TSymElt) == 16);
static_assert(sizeof(TBaseSym) == 796);
static_assert(sizeof(TPointSym) == 800);
static_assert(sizeof(TLineSym) == 872);
static_assert(sizeof(TAreaSym) == 832);
static_assert(sizeof(TTextSym) == 1036);
static_assert(sizeof(TLTextSym) == 888);
static_assert(sizeof(TRectSym) == 864);

// Element-area start offsets.
constexpr int PointEltStart = 800;
constexpr int LineEltStart = 872;
constexpr int AreaEltStart = 832;

// ---- records as blocks of memory ----

// A zeroed block of size bytes (at least the head), owned by the caller.
PBaseSym AllocSym(int32_t size);
// A copy of Size bytes of sm.
PBaseSym CopySym(const TBaseSym* sm);
void FreeSym(PBaseSym sm);
// A record taken over from outside (file, clipboard): a known type, at least
// the fixed part of that type, and bytes.size() >= Size; else nullptr.
PBaseSym SymFromBytes(const QByteArray& bytes);
bool IsAcceptableSymbolRecord(const void* data, int64_t available);
QByteArray SymToBytes(const TBaseSym* sm);

// New records as the editors start them: icon white, everything else 0 but
// the fields a new symbol of the type has.
PBaseSym NewSymbolRecord(int otp);

// ANSI short strings inside records.
QString ShortStringToText(const uint8_t* slot, int slotSize);
void TextToShortString(uint8_t* slot, int slotSize, const QString& text);

// Icon colour of one icon byte as 0xRRGGBB.
uint32_t IconByteToRgb(uint8_t v);

// ---- element walk ----

// Walks the graphic elements of a point, line or area record. Never reads
// past the element area nor past Size: an element whose head does not fit
// ends the walk.
class TOSym {
public:
    PPointSym PointSym = nullptr;
    PAreaSym AreaSym = nullptr;
    PLineSym LineSym = nullptr;
    int FNextSymbolElementPos = 0;
    int iLineSymbolOffset = 0;
    int iLineSymbolMaxData = 0;
    PBaseSym Data = nullptr;
    PSymElt SymElt = nullptr;

    void FirstSymElt() { FNextSymbolElementPos = 0; }
    bool FirstSymEltFromPointSymbol(PBaseSym sm, int iMaxDataSize);
    bool NextSymElt();
    // Units left in the element area after the current element's head.
    int RemainingUnits() const;
    // The current element's coordinates all lie inside the area.
    bool CurrentEltFits() const;

    bool ColorUsed(int ColorNum);
    bool ColorUsedInSymbolElements(int ColorNum);
    bool HasSymbolElementType(int cSymEltType);
    bool HasSymbolElementColorGroup(TColorGroup colGroup);
    int GetSymbolElementCount();
    int GetSymbolElementColorNum();
    TColorGroup GetSymbolElementColorGroup();
    bool GetSymbolElementsColorNumList(std::vector<int>& colNumList);
    bool GetSymbolElementsColorGroupList(TColorGroupArray& colGrpList);
    int GetSymbolElementsMaxVertexCount();
    int GetSymbolElementDotDiameter();
    void ChangeSymbolElementsColor(int iNewCol);
    void ChangeSymbolElementsType(int iFromEleType, int iToEleType);

    // Points the walk at one group of a line record.
    void SetLineGroup(PLineSym ls, int group);

private:
    int AreaStart() const;
    int AreaUnits() const;
};

// The program-wide iterator; the queries here use cursors of their own.
extern TOSym OSym;

// ---- shared records ----

// Returned for numbers that are not in the set (description s_UnknownSymbol).
PBaseSym UnknownSymbol();
// Filled by the document's lookup for the numbers -2 to -5.
PBaseSym PseudoSymbol();
PTextSym DefaultTextSymbol();
PTextSym TemplateTextSymbol();
PLTextSym DefaultLineTextSymbol();

// Program-wide old-to-new map of symbol-tree group ids, filled while a symbol tree is imported.
extern QHash<int, int> SymbolTreeGroupIdMap;
