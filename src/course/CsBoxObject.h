// CsBoxObject.h — the rules of the course box's object panel: which editors
// a course object shows, its column-F dimensions, the description symbols of
// its columns, the classes hint, and the edits the panel stores at once.
#pragma once
#include <cstdint>
#include <QString>

class TCs;

namespace CsBoxObject {

// The editors a course object of a type letter shows.
struct TPanelView {
    bool Description = false;       // DescB
    bool Grid = false;              // CdBox
    bool Funnel = false;            // FunnelB
    bool TypeAndPosition = false;   // TextCDB, ControlDescriptionPositionRb
    bool Classes = false;           // ClassesL, ClassesB, RunnersL, RunnersB
    bool ClassesFilled = false;     // with the classes and runners of the code
    bool TextBlock = false;         // TextBlockB
};
// By field Y of the object string (a blank when empty).
TPanelView PanelViewOf(const QString& objectString);

// The classes text split at ";", each part trimmed, joined by "; " into lines
// that close once they reach 51 characters; lines joined by CR LF.
QString ClassLines(const QString& classes);

// Description columns 1 … 7 (B … H) keep their symbol in fields b … h.
inline QChar ColumnLetter(int column) { return QChar(u'a' + column); }
constexpr int ColumnF = 5;
// The chooser shows 8 symbols a row.
inline int ChooserRows(int symbols) { return (symbols + 7) / 8; }

// Column-F text into the editors: "1.5/3" gives 1.5, 3 and the slope tick;
// "2;4" 2 and 4; without a separator all of it goes first.
struct TDimensions {
    QString First, Second;
    bool Slope = false;
};
TDimensions SplitColumnF(const QString& text);
// The editors back into column-F text, each value trimmed.
QString ColumnFText(const TDimensions& d);

// The chosen symbol of a column replaces its field (0 removes it); a column-F
// symbol also removes the dimensions.
void SetColumnSymbol(QString& objectString, int column, int32_t symbolNumber);
// The dimensions written as field s, the column-F symbol removed.
void SetColumnFDimensions(QString& objectString, const TDimensions& d);
// The description (up to 64 characters) of the symbol in a column's field.
QString ColumnHint(const QString& objectString, int column);

// Runners that pass the code and its classes; the current index entry is
// made current again afterwards.
void RunnersAndClasses(TCs& cs, const QString& code, int32_t& runners, QString& classes);

// Stores a changed object string of ObjectList row: text blocks by their list
// and the parameter string, others with the map object and its undo step.
void StoreRow(TCs& cs, int row, const QString& objectString);
// The description edit: field t, stored, the preview rebuilt when shown.
void DescriptionChanged(TCs& cs, int row, const QString& text);
// The anchor of a control-description object: angle 900 bottom left, else 0.
void SetDescriptionPosition(TCs& cs, int row, bool bottomLeft);

}
