// ObjectInformation.cpp — rows, coordinates and the elevation edit.
#include "document/ObjectInformation.h"

#include <cmath>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"

namespace ObjectInformation {

namespace {

// Prepares the texts of the object information window and saves an elevation typed into it. The
// rows are tied together by position alone: the labels here, the values in InfoRows and the row
// numbers used there must keep the same order. CoordinateMode decides between millimetres and
// metres for both the list's label and its rows, so the two agree. CommitElevation is the one path
// that changes the document, by way of the shared edit object LMain.
std::array<QString, RowCount> Labels()
{
    return {s_ObjectIndex, s_ObjectType, s_Symbol, s_Colors, s_CreationDate, s_ModificationDate,
            s_NumberOfVertices, s_Elevation + QStringLiteral(" [m]"), s_Length + QStringLiteral(" [m]"),
            s_Area + QStringLiteral(" [m2]"), s_Angle + QStringLiteral(" [°]")};
}

// The word holds tenths of a degree and is turned into an angle counted from 90 the other way
// round: 300 is 30 degrees and shows as 60.0°.
QString Angle(int32_t word) { return FloatToFixedStr(Calc::NormalizeAngleDeg360(90 - word / 10.0), 1) + u'°'; }

}

std::array<TInfoRow, RowCount> EmptyRows()
{
    std::array<TInfoRow, RowCount> rows;
    const auto labels = Labels();
    for (int r = 0; r < RowCount; ++r)
        rows[r].Label = labels[r];
    return rows;
}

std::array<TInfoRow, RowCount> InfoRows(const TSelectedObjectRow& row, uint8_t otp)
{
    std::array<TInfoRow, RowCount> rows = EmptyRows();
    const TSelectedObjectProperties& p = row.P;
    // Same order as Labels(); a value moved here appears under another row's label.
    const std::array<QString, RowCount> values = {p.Index, p.ObjectType, p.Symbol, p.Colors, p.CreationDate,
                                                  p.ModificationDate, p.NumberOfVertices, p.Height, p.Length,
                                                  p.Area, p.Angle};
    for (int r = 0; r < RowCount; ++r)
        rows[r].Value = values[r];
    // An empty colour text keeps the general label from EmptyRows.
    if (!p.Colors.isEmpty())
        rows[3].Label = p.Colors.contains(QLatin1Char('C')) ? s_Color : s_ColorNumbers;
    // A rectangle shows its two sides in millimetres in the row that otherwise holds the length.
    if (otp == otRectangle) {
        rows[8].Label = s_Width + QStringLiteral(" | ") + s_Height + QStringLiteral(" [mm]");
        rows[8].Value = p.WidthAndHeight;
    }
    return rows;
}

TCoordinateMode CoordinateMode(const TKmd& kmd)
{
    TCoordinateMode mode;
    const bool symbolEditor = kmd.Symbols && kmd.Symbols->SymEditor;
    // Returning the untouched default means millimetres with 2 decimals.
    if (!kmd.ScaleCs || !kmd.ScaleCs->IsRealWorldCord || symbolEditor)
        return mode;
    mode.RealWorld = true;
    const double scale = kmd.ScaleCs->MapScale;
    // A scale of 10,000 gives log10(10) = 1 decimal, 1,000 gives 2, and 100,000 or more gives 0.
    // The small subtraction keeps a rounding error at an exact power of ten from adding a decimal.
    // A scale of zero or less skips the division and takes 2.
    mode.Decimals = scale > 0 ? std::clamp(int(std::ceil(std::log10(100000 / scale) - 1e-9)), 0, 2) : 2;
    return mode;
}

QString CoordinatesLabel(const TCoordinateMode& mode)
{
    return s_Coordinates + (mode.RealWorld ? QStringLiteral(" [m]:") : QStringLiteral(" [mm]:"));
}

bool CoordinateRows(const TKmd& kmd, const TZelkObject& o, std::vector<TCoordinateRow>& rows)
{
    // Cleared before the size test, so a refused object leaves no rows of the previous one.
    rows.clear();
    if (o.nItem > MaxListedCoordinates)
        return false;
    const TCoordinateMode mode = CoordinateMode(kmd);
    rows.reserve(o.nItem);
    for (uint32_t k = 0; k < o.nItem; ++k) {
        const TPoint& pt = o.Poly[k];
        TCoordinateRow row;
        // Item 0 of a point is an ordinary coordinate and takes the other branch.
        if (o.Otp == otPoint && k >= 1) {
            // A point's further words are the angles of its cut: y under X, x under Y.
            row.Vertex = QStringLiteral("Cut");
            row.X = Angle(pt.y);
            row.Y = Angle(pt.x);
        } else {
            row.Vertex = QString::number(k + 1);
            // One mark is shown per vertex; the hole flag comes before the Bezier flags.
            if (o.IsHoleFlag(k))
                row.Vertex += QStringLiteral(" (Hole)");
            else if (o.IsBez1Flag(k))
                row.Vertex += QStringLiteral(" (Bezier1)");
            else if (o.IsBez2Flag(k))
                row.Vertex += QStringLiteral(" (Bezier2)");
            double x, y;
            if (mode.RealWorld) {
                const TFPoint rw = Zelk2RealWorld(*kmd.ScaleCs, pt);
                x = rw.x;
                y = rw.y;
            } else {
                // The low eight bits are cleared before scaling, and 25600 is one millimetre:
                // 25600 and 25607 both show as 1.00.
                x = (pt.x & -256) / 25600.0;
                y = (pt.y & -256) / 25600.0;
            }
            row.X = FloatToFixedStr(x, mode.Decimals);
            row.Y = FloatToFixedStr(y, mode.Decimals);
        }
        rows.push_back(std::move(row));
    }
    return true;
}

bool CommitElevation(TKmd& kmd, uint32_t shownIndex, const QString& oldText, const QString& text)
{
    const QString t = text.trimmed();
    double metres = 0;
    // The index is compared again because the selection may have changed since the window was
    // filled. Text equal to oldText is turned away, so leaving the cell unedited makes no undo
    // step.
    if (shownIndex == 0 || shownIndex != SingleSelectedObject || t == oldText || !TryTextToFloat(t, metres))
        return false;
    // Loads the object into LMain, which the lines below change and save.
    if (!kmd.GetLMainObject(shownIndex))
        return false;
    // Prepared like every single-object edit, so Edit > Undo gives the old elevation back.
    PrepareObjectChange(shownIndex, 1);
    // This changes LMain alone; the document gets the elevation through SaveObject, whose result
    // is returned.
    LMain.SetHeightMeter(metres);
    return kmd.SaveObject(shownIndex, true, true);
}

}
