// CdSys.cpp — control-description fields, grid cells, column symbols and
// the description colour.
#include "course/CdSys.h"

#include <QPainter>
#include <QPolygon>
#include <QRect>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolIcon.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace CdSys {

namespace {

// Gives the current map only while one is open and its course-setting part is switched on; the
// record's methods use the null to leave early.
TKmd* CourseSettingKmd()
{
    return MapIsOpen && CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting ? CurrentKmd : nullptr;
}

// The rectangle's edges as the grid counts them: right and bottom just outside.
struct TEdges {
    int Left, Top, Right, Bottom, Width, Height;
    // QRect::right() and bottom() name the last pixel inside, so the edges are computed from
    // position and size: x 10 with width 22 gives Right 32, where QRect::right() would give 31.
    explicit TEdges(const QRect& r)
        : Left(r.x()), Top(r.y()), Right(r.x() + r.width()), Bottom(r.y() + r.height()), Width(r.width()),
          Height(r.height())
    {
    }
};

void DrawTextAt(QPainter& canvas, int x, int top, const QString& text)
{
    // drawText takes the baseline, not the top of the text, so the ascent is added to turn one
    // into the other.
    canvas.drawText(x, top + canvas.fontMetrics().ascent(), text);
}

void DrawCentred(QPainter& canvas, int centreX, int top, const QString& text)
{
    DrawTextAt(canvas, centreX - canvas.fontMetrics().horizontalAdvance(text) / 2, top, text);
}

// Null stands for no current map, no symbol table or an unknown number alike; callers then draw
// nothing.
const TBaseSym* FirstSymbolNumbered(int32_t number)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Symbols)
        return nullptr;
    const TSymList& list = kmd->Symbols->SymList;
    const int i = list.GetSymbolIndexBySymbolNumber(number);
    return i >= 0 ? list.GetSym(i) : nullptr;
}

void DrawScaledIcon(QPainter& canvas, const TBaseSym* sm, int x, int y, int size)
{
    canvas.drawImage(QRect(x, y, size, size), SymbolIcon::IconToImage(sm->IconBits));
}

}

// ---- The record ------------------------------------------------------------------

bool TControlDescription::GetFromParameterString(const QString& ps)
{
    // Reads text and columns first and the dimension field last, because a dimension replaces what
    // column F got from its symbol field. Outside a course-setting map it returns before touching
    // a member.
    TKmd* kmd = CourseSettingKmd();
    if (!kmd)
        return false;
    try {
        TextDescription = GetStrField(ps, u't');
        TCdColumn* columns[] = {&B, &C, &D, &E, &F, &G, &H};
        for (int k = 0; k < 7; ++k) {
            // The field letter follows from the position in the array: k = 0 reads b into B, k = 4
            // reads f into F, k = 6 reads h into H.
            const QString text = GetStrField(ps, QChar(u'b' + k));
            TCdColumn& column = *columns[k];
            // A blank field is an empty column and gets 0 without being parsed; text that StrToSym
            // refuses by an exception ends the reading in the handler below.
            column.SymbolNumber = text.trimmed().isEmpty() ? 0 : StrToSym(text);
            column.SymbolDescription = kmd->GetSymDescription(column.SymbolNumber);
            // A lone dash counts as no description, otherwise IsEmpty would take the column for a
            // filled one.
            if (column.SymbolDescription == QLatin1String("-"))
                column.SymbolDescription.clear();
        }
        // Cleared before the early return, so that a record used again does not keep the
        // dimensions of the object read before.
        FDimensionsValue1.clear();
        FDimensionsValue2.clear();
        const QString v = GetStrField(ps, u's').trimmed();
        if (v.isEmpty())
            return true;
        // Splits at the first separator and leaves the description of F empty: "1.0/3.0" gives F
        // the number cdHeightOnSlope and the values "1.0" and "3.0".
        auto twoValues = [&](QChar separator, int32_t number) {
            const qsizetype at = v.indexOf(separator);
            F.SymbolDescription.clear();
            F.SymbolNumber = number;
            FDimensionsValue1 = v.left(at);
            FDimensionsValue2 = v.mid(at + 1);
        };
        // The order of the tests decides mixed texts: an x wins over a slash, and a slash over a
        // semicolon. "3x4" stays whole as the description with cdSize, and plain "2.5" ends in the
        // last branch as cdHeight.
        if (v.contains(u'x')) {
            F.SymbolDescription = v;
            F.SymbolNumber = cdSize;
        } else if (v.contains(u'/')) {
            twoValues(u'/', cdHeightOnSlope);
        } else if (v.contains(u';')) {
            twoValues(u';', cdTwoHeights);
        } else {
            F.SymbolDescription = v;
            F.SymbolNumber = cdHeight;
        }
        return true;
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CdSys.ControlDescription.GetFromParameterString"), CurrentExceptionReason());
        return false;
    }
}

bool TControlDescription::IsEmpty() const
{
    // Without an open course-setting map the answer is false, so false alone does not prove that
    // there is content. The two dimension values need no test, since reading them also gives F a
    // number other than 0.
    if (!CourseSettingKmd() || !TextDescription.isEmpty())
        return false;
    for (const TCdColumn* c : {&B, &C, &D, &E, &F, &G, &H})
        if (c->SymbolNumber != 0 || !c->SymbolDescription.isEmpty())
            return false;
    return true;
}

// ---- The grid --------------------------------------------------------------------

void TControlDescriptionGrid::DrawCdCell(QPainter& canvas, const QRect& rect, int aCol, int /*aRow*/,
                                         const QString& ps, int ppi)
{
    try {
        // The sizes are members that the drawing helpers read, so they are computed anew for the
        // given ppi before the first helper runs. A helper called on its own would use the sizes
        // of the last cell drawn.
        Px1 = SymBox::Scaled(1, ppi);
        Px2 = SymBox::Scaled(2, ppi);
        Px3 = SymBox::Scaled(3, ppi);
        Px4 = SymBox::Scaled(4, ppi);
        FontHeight = SymBox::Scaled(-9, ppi);
        IconSize = SymBox::Scaled(22, ppi);
        const QString y = GetStrField(ps, u'Y');
        // An object string without a type gets a blank, which fits neither s nor c: its symbol
        // columns are still drawn, but the lines at the end are left out.
        const QChar type = y.isEmpty() ? QChar(u' ') : y.front();
        canvas.fillRect(rect, canvas.brush());
        canvas.setPen(QPen(Qt::black, Px1));
        switch (aCol) {
        case 0:
            if (type == u's')
                DrawStartTriangle(canvas, rect);
            break;
        case 1:
            if (type == u'c') {
                // A symbol in field b takes the place of the control code in column B; only
                // without one is the code from field a written.
                if (!GetStrField(ps, u'b').isEmpty())
                    DrawIcon(canvas, rect, 1, ps);
                else
                    DrawControlNumber(canvas, rect, GetStrField(ps, u'a'));
            }
            break;
        case 5:
            // In the grid a symbol in field f goes before the dimension text in s, which is drawn
            // only when f is empty.
            if (!GetStrField(ps, u'f').isEmpty())
                DrawIcon(canvas, rect, 5, ps);
            else if (!GetStrField(ps, u's').isEmpty())
                DrawSize(canvas, rect, GetStrField(ps, u's'));
            break;
        default:
            if (aCol >= 2 && aCol <= 7)
                DrawIcon(canvas, rect, aCol, ps);
            break;
        }
        if (type != u's' && type != u'c')
            return;
        // DrawThickerLine takes its offset from the width of this pen, so the pen has to be set
        // before both lines.
        canvas.setPen(QPen(Qt::black, Px1));
        DrawVerticalLine(canvas, rect);
        // Columns C and F close a group of three, hence the second line beside the first.
        if (aCol == 2 || aCol == 5)
            DrawThickerLine(canvas, rect);
    } catch (...) {
        SilentErrorLog(QStringLiteral("TControlDescriptionGrid.DrawCdCell: ") + CurrentExceptionReason());
    }
}

void TControlDescriptionGrid::DrawStartTriangle(QPainter& canvas, const QRect& rect)
{
    const TEdges e(rect);
    const QPoint points[] = {{e.Left + Px3, e.Top + Px3},
                             {e.Left + Px3, e.Bottom - Px3},
                             {e.Right - Px4, (e.Top + e.Bottom) / 2},
                             {e.Left + Px3, e.Top + Px2}};
    // drawPolyline does not join the last point to the first, so a fourth point leads the outline
    // back to the left side.
    canvas.drawPolyline(points, 4);
}

void TControlDescriptionGrid::DrawControlNumber(QPainter& canvas, const QRect& rect, const QString& code)
{
    const TEdges e(rect);
    DrawTextAt(canvas, (e.Left + e.Right - canvas.fontMetrics().horizontalAdvance(code)) / 2, e.Top + Px4, code);
}

void TControlDescriptionGrid::DrawVerticalLine(QPainter& canvas, const QRect& rect)
{
    const TEdges e(rect);
    // The line runs from y = 0, not from the top of the cell, which fits a grid of one row. It
    // lies on Right, the first pixel column outside the rectangle.
    canvas.drawLine(e.Right, 0, e.Right, e.Bottom);
}

void TControlDescriptionGrid::DrawThickerLine(QPainter& canvas, const QRect& rect)
{
    const TEdges e(rect);
    // One pen width left of the line from DrawVerticalLine, so that the two touch and look like
    // one of double width.
    const int x = e.Right - canvas.pen().width();
    canvas.drawLine(x, 0, x, e.Bottom);
}

void TControlDescriptionGrid::DrawIcon(QPainter& canvas, const QRect& rect, int column, const QString& ps)
{
    int32_t number = 0;
    // The letter is counted from a, so column 1 reads b and column 7 reads h. An empty or
    // unreadable field and the number 0 leave just the background.
    if (!TryStrToSym(GetStrField(ps, QChar(u'a' + column)), number) || number == 0)
        return;
    if (const TBaseSym* sm = FirstSymbolNumbered(number))
        DrawScaledIcon(canvas, sm, rect.x(), rect.y(), IconSize);
}

void TControlDescriptionGrid::DrawSize(QPainter& canvas, const QRect& rect, const QString& s)
{
    const TEdges e(rect);
    const QFont kept = canvas.font();
    QFont font = kept;
    // FontHeight is negative, while setPixelSize needs a positive size: -9 becomes 9 pixels.
    font.setPixelSize(-FontHeight);
    canvas.setFont(font);
    canvas.setPen(QPen(Qt::black, canvas.pen().width()));
    qsizetype p = s.indexOf(u'/');
    // The slash is drawn as a diagonal from bottom left to top right; a semicolon also splits the
    // text but gets no line.
    if (p >= 0)
        canvas.drawLine(e.Left, e.Bottom, e.Right - 1, e.Top);
    else
        p = s.indexOf(u';');
    if (p < 0) {
        DrawCentred(canvas, (e.Left + e.Right) / 2, e.Top + e.Width / 4, s);
    } else {
        // With "1.5/3.0" p is 3: "1.5" goes to the upper left and "3.0" to the lower right. The
        // two tests skip a half that is empty, as in "/3.0" or "1.5/".
        if (p > 0)
            DrawCentred(canvas, e.Left + e.Width / 4, e.Top + e.Height / 22, s.left(p));
        if (p + 1 < s.size())
            DrawCentred(canvas, e.Right - e.Width / 4, e.Bottom - e.Height / 2, s.mid(p + 1));
    }
    // The painter belongs to the caller and is used for further cells, so its font is put back.
    canvas.setFont(kept);
}

// ---- The symbol box --------------------------------------------------------------

int TCdSymbolSelector::GetSymbolCount(int column)
{
    int count = 0;
    try {
        // Column 0 is accepted here, though GetSymbolIndex answers -1 for it.
        if (!CurrentKmd || !CurrentKmd->Symbols || column < 0 || column > 7)
            return 0;
        const TSymList& list = CurrentKmd->Symbols->SymList;
        // A symbol may carry the bits of several columns and then counts in each of them; column
        // 2, for example, is tested with 128 >> 2 = 32.
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetSym(i)->CsCdFlags & ColumnBit(column))
                ++count;
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TCdSymbolSelector.GetSymbolCount"), CurrentExceptionReason());
    }
    return count;
}

int TCdSymbolSelector::GetSymbolIndex(int aCol, int aRow, int column)
{
    try {
        if (column <= 0 || column > 7 || !CurrentKmd || !CurrentKmd->Symbols)
            return -1;
        // Cells are numbered row by row from 0: aCol 3 in aRow 1 gives n = 11, which is the
        // twelfth symbol that has the column's bit.
        const int n = aCol + aRow * 8;
        const TSymList& list = CurrentKmd->Symbols->SymList;
        int counted = 0;
        for (int i = 0; i < list.Count(); ++i) {
            if (!(list.GetSym(i)->CsCdFlags & ColumnBit(column)))
                continue;
            // counted holds the number of matches before this one, so it is compared first and
            // raised afterwards.
            if (counted++ == n)
                return i;
        }
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TCdSymbolSelector.GetSymbolIndex"), CurrentExceptionReason());
    }
    return -1;
}

void TCdSymbolSelector::CdSymbolBoxDrawCell(QPainter& canvas, const QRect& rect, int aCol, int aRow, int column,
                                            int ppi)
{
    try {
        IconSize = SymBox::Scaled(22, ppi);
        const int i = GetSymbolIndex(aCol, aRow, column);
        // Cells behind the last symbol of the column are painted white, so nothing drawn there
        // earlier stays visible.
        if (i < 0) {
            canvas.fillRect(rect, Qt::white);
            return;
        }
        // CurrentKmd and its symbols need no test here: GetSymbolIndex gives an index of 0 or more
        // only after testing both.
        DrawScaledIcon(canvas, CurrentKmd->Symbols->SymList.GetSym(i), rect.x(), rect.y(), IconSize);
    } catch (...) {
        SilentErrorLog(QStringLiteral("TCdSymbolSelector.CdSymbolBoxDrawCell: ") + CurrentExceptionReason());
    }
}

// ---- The description colour ------------------------------------------------------

QString CdColorString(bool black)
{
    // The fields are separated by tabs; n56 has to agree with descriptionColor in ChangeColorTo,
    // which looks the entry up by that number.
    return black ? QStringLiteral("Black for control description\tn56\tk100\tsPurple\tp100")
                 : QStringLiteral("Purple for control description\tn56\tc35\tm85\tsPurple\tp100");
}

void ChangeColorTo(bool toBlack)
{
    constexpr int descriptionColor = 56;
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Symbols || !kmd->Colors)
        return;
    try {
        // The first colour of symbol 101 is taken as the description colour in use. If the symbol
        // or its colour is missing, c is 0 and nothing is changed.
        const TBaseSym* first = kmd->Symbols->FindSymbol(101);
        const int c = first && first->nColors > 0 ? first->Colors[0] : 0;
        if (c == 0)
            return;
        const QString colorString = CdColorString(toBlack);
        // The map already uses colour 56, so its entry is rewritten in place; a second entry of
        // the same number would otherwise appear.
        if (c == descriptionColor) {
            const int i = kmd->Colors->GetColorIndex(descriptionColor);
            if (i >= 0) {
                kmd->ColorList.SetStrings(i, colorString);
                kmd->SavePStringList(kmd->ColorList, 9);
            }
        } else {
            // InsertColor stores the colour list itself.
            kmd->Colors->InsertColor(kmd->Colors->GetColorIndex(54) + 1, colorString);
        }
        InfoMessage(toBlack ? s_CdColorHasBeenChangedToBlack : s_CdColorHasBeenChangedToPurple, QString(), 1356);
        TSymList& list = kmd->Symbols->SymList;
        for (int i = 0; i < list.Count(); ++i) {
            TBaseSym* sm = list.GetSym(i);
            // Only symbols numbered 101 to 19999 that use the old colour are switched, so other
            // symbols sharing the colour keep it.
            if (!sm || sm->SymNum <= 100 || sm->SymNum >= 20000 || !Symbols::IsColorInSymbolColorList(sm, c))
                continue;
            Symbols::ChangeColorInSymbol(sm, c, descriptionColor);
            Symbols::SaveSymbol(kmd, i, true);
        }
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CdSys.ChangeColorTo\r\n") + CurrentExceptionReason());
    }
}

}
