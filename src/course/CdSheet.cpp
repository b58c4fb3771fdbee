// CdSheet.cpp — shared pieces of the description sheets.
#include "course/CdSheet.h"

#include <stdexcept>

#include "course/CdIofSymbol.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"

namespace CdSheet {

void NewText(int32_t sym, TPoint anchor, const QString& text)
{
    LMain.NewTextObject(sym, anchor, text);
    // Zeroes the four points behind the anchor, so that none left in the shared LMain by an
    // earlier object stays there.
    for (uint32_t i = 1; i < 5; ++i)
        LMain.Poly[i] = TPoint{0, 0};
}

void WhiteBackground(TKmd& kmd, int32_t sym, int32_t left, double width, int32_t top, int32_t bottom)
{
    // A symbol number of zero or below means that no background is wanted; it is no error.
    if (sym <= 0)
        return;
    const int32_t m = (CdIofSymbol::CdCellSize / 3) & CoordinateMask;
    const int32_t right = Clear(left + width);
    LMain.Init(sym, otArea, 0, 0);
    // bottom is the smaller y: the margin is taken off there and added at top, so the area grows
    // on all four sides.
    LMain.AddPoint(TPoint{Clear(left - m), Clear(bottom - m)});
    LMain.AddPoint(TPoint{Clear(right + m), Clear(bottom - m)});
    LMain.AddPoint(TPoint{Clear(right + m), Clear(top + m)});
    LMain.AddPoint(TPoint{Clear(left - m), Clear(top + m)});
    if (!kmd.AppendObjectTemporary())
        throw std::runtime_error("append failed");
}

}
