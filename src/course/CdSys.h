// CdSys.h — the control description of one course object: its fields in the
// object string, the record read from them, the one-row grid the dialogs
// draw, the symbols each column may take, and the description colour.
#pragma once
#include <cstdint>
#include <QString>

class QPainter;
class QRect;

namespace CdSys {

// Column F numbers of the dimension texts.
enum : int32_t { cdHeight = 9001, cdSize = 9002, cdHeightOnSlope = 9003, cdTwoHeights = 9004 };

struct TCdColumn {
    int32_t SymbolNumber = 0;   // × 1000; 0 empty
    QString SymbolDescription;
};

struct TControlDescription {
    QString TextDescription;
    TCdColumn B, C, D, E, F, G, H;
    QString FDimensionsValue1;
    QString FDimensionsValue2;

    // False, untouched, outside an open course-setting project; false after
    // a reported bad symbol number, with the fields read so far kept.
    bool GetFromParameterString(const QString& parameterString);
    bool IsEmpty() const;
};

class TControlDescriptionGrid {
public:
    int Px1 = 1, Px2 = 2, Px3 = 3, Px4 = 4, FontHeight = -9, IconSize = 22;
    // Cell aCol (0 = A … 7 = H) of the one-row grid for the object string;
    // the caller has set the painter's brush and font.
    void DrawCdCell(QPainter& canvas, const QRect& rect, int aCol, int aRow, const QString& parameterString, int ppi);

private:
    void DrawStartTriangle(QPainter& canvas, const QRect& rect);
    void DrawControlNumber(QPainter& canvas, const QRect& rect, const QString& code);
    void DrawVerticalLine(QPainter& canvas, const QRect& rect);
    void DrawThickerLine(QPainter& canvas, const QRect& rect);
    void DrawIcon(QPainter& canvas, const QRect& rect, int column, const QString& parameterString);
    void DrawSize(QPainter& canvas, const QRect& rect, const QString& dimensions);
};

class TCdSymbolSelector {
public:
    int IconSize = 22;
    int GetSymbolCount(int column);
    // Symbol-list index of the symbol in cell (aCol, aRow) of the box of 8
    // columns for the description column; -1 none.
    int GetSymbolIndex(int aCol, int aRow, int column);
    void CdSymbolBoxDrawCell(QPainter& canvas, const QRect& rect, int aCol, int aRow, int column, int ppi);
};

inline TControlDescriptionGrid ControlDescriptionGrid;
inline TCdSymbolSelector CdSymbolSelector;

// The column bit of a description symbol's CsCdFlags: A 128 … H 1.
constexpr uint8_t ColumnBit(int column) { return uint8_t(128u >> column); }

// Switches every description symbol to the black or the purple colour 56.
void ChangeColorTo(bool toBlack);
QString CdColorString(bool black);

}
