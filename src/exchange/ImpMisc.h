// ImpMisc.h — the painting state and the object writers shared by the PDF and
// Illustrator imports: a painted path or a shown text becomes a map object
// without a symbol, with the colour and width of the state, transformed by its
// matrix, in an imported layer that the layer conversion can later map.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include <QByteArray>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "foundation/StringX.h"

class TKmd;

namespace ImpMisc {

// One imported layer: equal painting attributes on the same source layer share it.
struct TImpSym {
    int Otp = 0;       // 2 line, 3 area, 4 text, 6 line text
    int Join = 0;
    int Cap = 0;
    QString Layer;
    QString Color;     // colour key of the source
    QString Width;     // line width as written (lines only)
    QString Font;      // font key (texts only)
};

// One painting state.
struct TGrState {
    int SubPathStartPIdx = 0;
    uint32_t nItem = 0;            // path length saved with the state
    bool HolesPresent = false;
    int32_t LineWid = 1;           // 0.01 mm
    double UserLineWidth = -1;     // PDF: the width as set, in user space; -1 none set
    int ActJoin = 0;
    int ActCap = 0;
    bool TextObj = false;
    bool LineTextObj = false;
    TCmyk LineCol{0, 0, 0, 100};
    TCmyk AreaCol{0, 0, 0, 100};
    QString ActLayer;
    QString ActLColor;
    QString ActAColor;
    QString ActWidth;
    QString ActFont;
    std::string AreaSpace, LineSpace;   // PDF: the colour spaces cs and CS set, by resource name
    QString AreaSpot, LineSpot;         // PDF: a spot colour the import could not colour
    QString TextText;
    int TextType = 1;              // 1 plain text, 2 text on a path
    TMatrix TrMatrix;              // the full current transformation
    TMatrix TextMatrix;
    TMatrix LastMatrix;
    double FontSize = 0;           // never set by the readers
    bool Visible = true;

    void setDefault() { *this = TGrState(); }
    // Every field but the text being collected and the line-text flag.
    void copyFrom(const TGrState& s);
    void SetSubPathStartPIdx(int i) { SubPathStartPIdx = i < 0 ? 0 : i; }
};

// RGB components (0 to 1) as CMYK of 0 to 255: black the complement of the
// brightest component, the others what is left of each.
TCmyk ImpRgbToCmyk(double r, double g, double b);

// The stack of saved states by level.
class TGrStStack {
public:
    // A copy of level idx; a default state for a level that is not there.
    TGrState GetGrStateStack(int idx) const;
    void SetGrStateStack(int idx, const TGrState& value);
    void Clear() { GrState.clear(); }

private:
    std::vector<TGrState> GrState;
};

// The imported layers of the running import, in the order they were made.
struct TImpSymItem {
    QString Name;
    TImpSym Sym;
    int16_t Number = 0;   // the document's import-layer number, once asked
};
extern std::vector<TImpSymItem> ImpSymList;
// The painting state the readers change and the writers read.
extern TGrState GrState;
// The objects written by the running import, selected when it ends.
extern std::vector<uint32_t> Written;

// Clears a former abort, the layer list, the written objects and the state
// for a new import.
void BeginImport();

// A layer name that is not in the list yet.
QString MakeImpLayerName(int otp);
// The index in ImpSymList of the layer of the state for an object type, added when new.
int FindImpSym(int otp);

// The writers take the path in the shared edit object (LMain) and empty it.
// A failed append of a line or text throws EAbort; a failed area is skipped.
void SaveImpStroke(int64_t filePos);
void SaveImpLine(int64_t filePos);
void SaveImpArea(int64_t filePos);
void SaveImpText(int64_t filePos);
void SaveImpLineText(int64_t filePos);

// Moves the written objects so that their middle lies on the view's centre,
// selects them and stores one undo step; with more than MaxSelected the
// selection is cleared again.
constexpr uint32_t MaxSelected = 200;
void PlaceWritten(TKmd& kmd);

// Inflates zlib data in memory; false (data unchanged) when it is not zlib data.
// Throws Compress::TTooLarge, naming fileName, once it would grow past the
// most one drawing's content may hold.
bool UnPackStream(QByteArray& data, const QString& fileName = QString());

}
