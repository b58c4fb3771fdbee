// CdIofSymbol.cpp — control-description sheets of one course and of all
// controls, laid out cell by cell from the description symbols.
#include "course/CdIofSymbol.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <QStringList>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CdSheet.h"
#include "course/Cs.h"
#include "course/CsOptions.h"
#include "course/CsPreview.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "symbols/Config.h"
#include "symbols/EnlargeSym.h"
#include "symbols/SymbolSys.h"

namespace CdIofSymbol {

namespace {

using CdSheet::Clear;

// The document whose description symbols InitControlDescriptionSize last
// scaled; they go back to their stored records before the next scaling.
const TKmd* ScaledKmd = nullptr;

// A row count of 9999 is a period no real sheet reaches, so for other values thick lines come only
// from resets of the Thick counter, not from counting.
int32_t PeriodOf(int32_t h) { return h == 1 ? 3 : h == 2 ? 4 : 9999; }

// The names of the classes that run the course, comma-separated into lines
// shorter than 24 characters: the full lines, and the last one, still open,
// in last.
QStringList ClassNameLines(const TCs& cs, const QString& course, QString& last)
{
    // The caller has to add last itself when it wants every name. A name of 24 characters or more
    // is never split; it just takes a line alone. "Men 21" and "Women 21" join at 16 characters,
    // and a following "Women 35" would make 26, so it opens a new line.
    QStringList lines;
    last.clear();
    for (int i = 0; i < cs.ClassList.Count(); ++i) {
        const QString& c = cs.ClassList.Strings(i);
        if (GetStrField(c, u'c') != course)
            continue;
        const QString name = GetFirstField(c);
        if (last.isEmpty())
            last = name;
        else if ((last + QStringLiteral(", ") + name).size() < 24)
            last += QStringLiteral(", ") + name;
        else {
            lines << last;
            last = name;
        }
    }
    return lines;
}

// One sheet under construction; see the row rules of MakeSymbolCd.
class TSymbolSheet {
public:
    // W is computed from S, EB and EF, so those three must stay declared before it: members are
    // initialised in order of declaration. The sheet of all controls has no extra widths and is
    // exactly 8 cells wide.
    TSymbolSheet(TCs& cs, bool makeObjects, int32_t x, int32_t y, bool allControls)
        : Cs(cs), Kmd(*cs.o), N(cs.SymbolNumbers), Options(CsOptions::Read(cs.OptionsPs)), Make(makeObjects),
          S(CdCellSize), EB(allControls ? 0 : CdExtraWidthB), EF(allControls ? 0 : CdExtraWidthF),
          W(8.0 * S + EB + EF), X0(x), Top(y), Y(y), YT(y)
    {
        // These two are shared variables outside the sheet, so constructing a sheet overwrites the
        // values of the one before.
        CdThickLinePeriod = PeriodOf(Options.ThickerLine);
        CdRowsPerColumn = Options.MaxDescriptionRows > 0 ? Options.MaxDescriptionRows : 20;
        R = CdRowsPerColumn;
    }

    TCs& Cs;
    TKmd& Kmd;
    TSymbolNumbers N;
    CsOptions::TCsOptions Options;
    bool Make;
    // The cell size, and the widths by which columns B and F exceed one cell. Every x offset right
    // of column B includes EB, and every offset right of column F includes both.
    int32_t S, EB, EF;
    double W;
    // X0 is the left edge of the current column and Top the y where each column starts. Y is the
    // bottom of the row being drawn and YT the last horizontal line, where vertical lines begin.
    int32_t X0, Top, Y, YT;
    int32_t R = 20;
    // Thick counts the control rows since the last thick line; 0 makes the next line thick.
    int Rows = 0, Columns = 0, Thick = 0;

    // Call this before RowStart: it fixes YT at the row's top, RowStart then lowers Y, and the
    // vertical lines span the distance between them. Calling it before the vertical lines of a row
    // are drawn would leave them with no length.
    void TopLine(int32_t sym)
    {
        Line(sym, X0, Y, X0 + W, Y);
        YT = Y;
    }
    // The y axis points up, so going down the sheet subtracts.
    void RowStart() { Y -= S; }
    void VerticalLine(int32_t sym, double dx) { Line(sym, X0 + dx, YT, X0 + dx, Y); }
    // dx is the centre of the pictogram measured from the column's left edge. With Make off, or
    // for a symbol number that is not positive, nothing is appended, but the layout still
    // advances, so heights can be measured without creating objects.
    void Pictogram(int32_t sym, double dx)
    {
        if (!Make || sym <= 0)
            return;
        // LMain is a shared working object, so it has to be appended before the next cell fills it
        // again.
        LMain.Init(sym, otPoint, 0, 0);
        LMain.AddPoint(TPoint{Clear(X0 + std::round(dx)), Clear(Y + S / 2)});
        Append();
    }
    void Text(int32_t sym, double x, double y, const QString& text)
    {
        if (!Make || sym <= 0)
            return;
        CdSheet::NewText(sym, TPoint{Clear(x), Clear(y)}, text);
        Append();
    }
    void Line(int32_t sym, double x1, double y1, double x2, double y2)
    {
        if (!Make || sym <= 0)
            return;
        LMain.Init(sym, otLine, 0, 0);
        LMain.AddPoint(TPoint{Clear(x1), Clear(y1)});
        LMain.AddPoint(TPoint{Clear(x2), Clear(y2)});
        Append();
    }
    void Background(int32_t left, double width, int32_t top, int32_t bottom)
    {
        CdSheet::WhiteBackground(Kmd, N.CdWhiteBackground, left, width, top, bottom);
    }
    void Append()
    {
        // The exception abandons the rest of the sheet at once; the public functions below catch
        // it, so it does not leave them from here.
        if (!Kmd.AppendObjectTemporary())
            throw std::runtime_error("append failed");
    }

    // Only the two outer edges, for rows whose content runs across the whole width.
    void BorderLines()
    {
        VerticalLine(N.CdThickLine, 0);
        VerticalLine(N.CdThickLine, W);
    }
    // Thick verticals divide the row into the blocks A to C, D to F and G to H. The title uses the
    // same blocks for name, length and climb.
    void TitleLines()
    {
        VerticalLine(N.CdThickLine, 0);
        VerticalLine(N.CdThickLine, 3.0 * S + EB);
        VerticalLine(N.CdThickLine, 6.0 * S + EB + EF);
        VerticalLine(N.CdThickLine, W);
    }

    // Columns A to H of a start or control; y is the row's bottom.
    void ObjectRow(const QString& s, bool isStart, bool fillB, bool numberInB)
    {
        // Y must already be the row's bottom and YT its top, as left by TopLine and RowStart. The
        // thin lines below fill in the column borders that the thick ones leave out.
        TitleLines();
        for (double dx : {double(S), 2.0 * S + EB, 4.0 * S + EB, 5.0 * S + EB, 7.0 * S + EB + EF})
            VerticalLine(N.CdThinLine, dx);
        if (isStart)
            Pictogram(N.CdStart, 0.5 * S);
        const QString b = GetStrField(s, u'b');
        int32_t sym = 0;
        // Column B shows the symbol of field b, or the code of field a when b is empty or
        // numberInB is set. A field b that is not a symbol number leaves the cell empty.
        if (fillB) {
            if (!numberInB && !b.isEmpty()) {
                if (TryStrToSym(b, sym))
                    Pictogram(sym, 1.5 * S + EB / 2.0);
            } else {
                Text(N.CdCode, X0 + 1.5 * S + EB / 2.0, Y + S / 4, GetStrField(s, u'a'));
            }
        }
        // With S = 100, EB = 20 and EF = 30, column C is centred at 270, F at 585 and H at 800, in
        // a row 850 wide.
        const double centres[] = {2.5 * S + EB, 3.5 * S + EB, 4.5 * S + EB, 5.5 * S + EB + EF / 2.0,
                                  6.5 * S + EB + EF, 7.5 * S + EB + EF};
        const char16_t fields[] = {u'c', u'd', u'e', u'f', u'g', u'h'};
        // A field that is empty, not a number or not positive leaves its cell blank.
        for (int k = 0; k < 6; ++k)
            if (TryStrToSym(GetStrField(s, QChar(fields[k])), sym) && sym > 0)
                Pictogram(sym, centres[k]);
        // The size shares column F with the symbol of field f, and the symbol wins.
        const QString size = GetStrField(s, u's');
        if (size.isEmpty() || !GetStrField(s, u'f').isEmpty())
            return;
        // The slash is tested first. "2/3" puts 2 at the upper left and 3 at the lower right of a
        // diagonal line; "2;3" places them likewise without the line, and there either half may be
        // missing.
        const int slash = size.indexOf(u'/');
        const int semicolon = size.indexOf(u';');
        if (slash >= 0) {
            Line(N.CdThinLine, X0 + 5.1 * S + EB, Y + 0.25 * S, X0 + 5.8 * S + EB + EF, Y + 0.74 * S);
            Text(N.CdSize, X0 + 5.375 * S + EB, Y + std::round(0.6 * S), size.left(slash));
            Text(N.CdSize, X0 + 5.62 * S + EB + EF, Y + 0.1 * S, size.mid(slash + 1));
        } else if (semicolon >= 0) {
            if (semicolon > 0)
                Text(N.CdSize, X0 + 5.4 * S + EB, Y + 0.565 * S, size.left(semicolon));
            if (semicolon + 1 < size.size())
                Text(N.CdSize, X0 + 5.56 * S + EB + EF, Y + 0.085 * S, size.mid(semicolon + 1));
        } else {
            // Longer text is anchored higher in the cell: "1.5" at 0.275 of a cell above the row's
            // bottom, "10.5" at 0.325.
            const double k = size.size() <= 3 ? 0.275 : size.size() == 4 ? 0.325 : 0.34;
            Text(N.CdSize, X0 + 5.5 * S + EB + EF / 2.0, Y + k * S, size);
        }
    }
};

// Where the last full column ended, kept so that Finish can go back and add one row beneath it.
struct TClosedColumn {
    int32_t X0 = 0, Y = 0;
    int Rows = 0, Columns = 0;
};

// The walk of MakeSymbolCd over ResolvedCourse.
class TCourseSheet : public TSymbolSheet {
public:
    TCourseSheet(TCs& cs, bool makeObjects, int32_t x, int32_t y, bool forPreview, bool multiColumn)
        : TSymbolSheet(cs, makeObjects, x, y, false), ForPreview(forPreview), Multi(multiColumn)
    {
        // Without a scale the value is 0, so distances derived from coordinates print as 0 m
        // instead of failing.
        const double scale = Kmd.ScaleCs ? Kmd.ScaleCs->MapScale : 0;
        Scale = scale;
    }

    bool ForPreview, Multi;
    double Scale;
    int32_t Height = 0;
    // The point the next leg starts from, empty until the first object has been placed, and the
    // extent of the object there.
    std::optional<TPoint> Previous;
    int32_t PreviousExtent = 0;
    // The last start, control or finish looked up, and the last object of any kind.
    int32_t LastExtent = 0;
    TPoint InHand{};
    // A marked route is held back as Pending, because its row depends on what it leads to. Joined
    // tells that it begins at the previous object, Funnel that its field m is "f", and L collects
    // its length in metres.
    bool Pending = false, Joined = false, Funnel = false;
    double L = 0;
    std::optional<TClosedColumn> Closed;
    bool WentBack = false;

    bool WantsBackground() const { return ForPreview && Options.CdWhiteBackground; }

    void NewColumn()
    {
        // The background and the closing line need the old X0 and Y, so both come before the move
        // to the next column.
        Height = Top - Y;
        if (WantsBackground())
            Background(X0, W, Top, Y);
        Closed = TClosedColumn{X0, Y, Rows, Columns};
        TopLine(N.CdThickLine);
        ++Columns;
        // The next column begins one sheet width plus a third of a cell further right. The
        // division binds before the mask, so the mask applies to the third.
        X0 += Clear(std::round(W)) + (S / 3 & CoordinateMask);
        Y = YT = Top;
        Rows = 0;
        Thick = 0;
    }

    // Draws the held-back route, with letter naming the field that ends it. InHand must already be
    // the object the route leads to, since the remaining gap is measured to it.
    void RouteRow(QChar letter, bool endsInChange)
    {
        bool reaches = false;
        if (Previous) {
            const double gap = Calc::GetPointDistance(*Previous, InHand) / 256.0;
            // An end closer than one and a half extents counts as reaching the object, and the
            // small gap is added to the length. A gap of 100 at scale 10000 adds 10 m.
            if (gap < 1.5 * LastExtent) {
                L += gap * Scale / 100000.0;
                reaches = true;
            }
        }
        TopLine(N.CdThickLine);
        RowStart();
        BorderLines();
        // The circle on the left stands for a route that begins at the previous object, is a
        // funnel or ends in a map change.
        if (Joined || Funnel || endsInChange)
            Pictogram(N.CdControlWithMarkedRoute, 0.5 * S);
        if (Funnel)
            Pictogram(N.CdFunnelTapes, 1.44 * S);
        else
            Pictogram(N.CdDashForMarkedRoute, 1.16 * S);
        for (double dx : {1.84 * S, 2.54 * S, 5.44 * S + EB + EF, 6.14 * S + EB + EF, 6.84 * S + EB + EF})
            Pictogram(N.CdDashForMarkedRoute, dx);
        Pictogram(N.CdFinishArrow, 6.95 * S + EB + EF);
        // The right-hand symbol appears only if the route gets there; the other letters have no
        // symbol even then.
        if (reaches) {
            const double dx = 7.5 * S + EB + EF;
            if (letter == u'c')
                Pictogram(N.CdControlWithMarkedRoute, dx);
            else if (letter == u'f')
                Pictogram(N.CdFinish, dx);
            else if (letter == u'g' || letter == u's')
                Pictogram(N.CdStartMapChange, dx);
        }
        // Lengths are rounded to tens of metres: 226 becomes 22.6, then 23, and prints as 230 m.
        Text(N.CdDistance, X0 + 4.0 * S + EB, Y + std::round(0.25 * S),
             QString::number(int64_t(std::round(L / 10.0)) * 10) + QStringLiteral(" m"));
        // Everything about the route is cleared, so that a later one starts afresh, and the next
        // row gets a thick line.
        Thick = 0;
        Pending = false;
        Joined = Funnel = false;
        L = 0;
        ++Rows;
        // The field that released the route usually adds a row of its own right after this one,
        // past the check at the top of Walk's loop, so a full column must be closed here as well.
        if (Multi && Rows == R)
            NewColumn();
    }

    // The course object of a field and its symbol; false when either is missing.
    const TBaseSym* LookUp(const QString& code, QString& s)
    {
        // On success Cs.CsObj is the object found, with at least one point; Walk relies on that
        // when it reads the first and last points. The next lookup replaces it.
        if (!Cs.GetObject(code, s) || GetStrField(s, u'Y') == QLatin1String("t"))
            return nullptr;
        const TBaseSym* sym = nullptr;
        if (!Kmd.GetSymInfo(Cs.CsObj->Sym, sym) || !sym || Cs.CsObj->nItem == 0)
            return nullptr;
        return sym;
    }

    void Title();
    void Walk();
    void Finish(bool isLast, int32_t extent);
};

// Draws one of three titles: a block of class lines with length and climb, class names above a
// course row, or the course row alone. CsPreview must already hold the data of the course.
void TCourseSheet::Title()
{
    using CsPreview::CourseInfo;
    // These are the centres of the blocks A to C, D to F and G to H.
    const double xT = X0 + S + (S + EB) / 2;
    const double xL = X0 + 4.5 * S + EB + EF / 2.0;
    const double xC = X0 + 7.0 * S + EB + EF;
    const QString length = CsPreview::CourseLengthKmText + QStringLiteral(" km");
    const QString climb = GetStrField(CourseInfo.sCourse, u'C');
    const bool hasClimb = !climb.isEmpty() && climb != QLatin1String("0");
    const bool automatic = Cs.IsClassesCreatedAutomatically();
    const QString h = GetStrField(CourseInfo.sCourse, u'H');
    auto lengthAndClimb = [&](double y) {
        Text(N.CdTitle, xL, y, length);
        if (hasClimb)
            Text(N.CdTitle, xC, y, climb + QStringLiteral(" m"));
    };
    auto courseRow = [&]() {
        RowStart();
        ++Rows;
        Text(N.CdTitle, xT, Y + 0.3 * S, CourseInfo.sName);
        lengthAndClimb(Y + 0.3 * S);
        TitleLines();
        TopLine(N.CdThickLine);
    };
    const int t = Options.CourseTitle;
    // This block is used for title option 0, and for any other option with a field H, except
    // option 1 with classes that were not created automatically.
    if ((t == 0 && !automatic) || (!(t == 1 && !automatic) && !h.isEmpty())) {
        RowStart();
        ++Rows;
        QStringList lines;
        bool multi = false;
        if (automatic && !h.isEmpty())
            lines << h;
        else if (CsPreview::ClassesSelected)
            lines << CourseInfo.sSingle;
        else {
            multi = true;
            for (const QString& line : CourseInfo.sMulti.split(QStringLiteral("\r\n")))
                lines << line.trimmed();
        }
        for (int i = 0; i < lines.size(); ++i) {
            // The first line fills a whole cell and each further one adds half a cell.
            if (i > 0)
                Y -= int32_t(std::round(0.5 * S));
            Text(N.CdTitle, xT, Y + std::round(0.3 * S), lines[i]);
        }
        // Centres length and climb on the height of the block. For a single line this gives 0.3 of
        // a cell above the bottom, the same as in the plain course row.
        lengthAndClimb((YT + Y) / 2 - 0.2 * S);
        TitleLines();
        TopLine(N.CdThickLine);
        // Counts the added height in whole rows, rounded up: two lines are 1.5 cells and count as
        // 2 rows, three are 2 cells and also count as 2.
        if (multi)
            Rows += int(lines.size()) / 2;
        return;
    }
    if (t == 1 && !automatic) {
        QStringList lines;
        if (CsPreview::ClassesSelected) {
            lines << CourseInfo.sSingle;
        } else {
            QString line;
            lines = ClassNameLines(Cs, CourseInfo.sName, line);
            // Keeps at least one line, even an empty one, so n is never 0 in the height below.
            if (!line.isEmpty() || lines.isEmpty())
                lines << line;
        }
        const int n = int(lines.size());
        for (int i = 0; i < n; ++i)
            Text(N.CdTitle, X0 + 4.0 * S + EB, Y - S + std::round(0.3 * S) - std::round(i * S * 0.6), lines[i]);
        // The names are 0.6 of a cell apart, so three lines take 2.2 cells.
        Y -= int32_t(std::round((n - 1) * S * 0.6)) + S;
        ++Rows;
        BorderLines();
        TopLine(N.CdThickLine);
        courseRow();
        Rows += (n - 1) / 2;
        return;
    }
    courseRow();
}

void TCourseSheet::Finish(bool isLast, int32_t extent)
{
    // A finish that ends the course does not open a column of its own. With R = 20 and 20 rows
    // already placed, it goes back and becomes row 21 of the closed column. GetSymbolCdHeight
    // allows for the same extra row.
    if (Multi && Rows == 0 && Columns > 0 && isLast && Closed) {
        X0 = Closed->X0;
        Y = YT = Closed->Y;
        Rows = Closed->Rows;
        Columns = Closed->Columns;
        WentBack = true;
    }
    // A route that leads to the finish takes the place of the finish row, so the two together use
    // one row.
    if (Pending) {
        RouteRow(u'f', false);
    } else {
        TopLine(N.CdThickLine);
        RowStart();
        BorderLines();
        Pictogram(N.CdControlWithMarkedRoute, 0.5 * S);
        Pictogram(N.CdNoTapesArrow, 1.1 * S);
        Pictogram(N.CdFinishArrow, std::round(6.9 * S) + EB + EF);
        Pictogram(N.CdFinish, std::round(7.5 * S) + EB + EF);
        if (Previous) {
            const double d = Calc::GetPointDistance(*Previous, InHand);
            // The divisor gives tens of metres directly: a distance of 2500 * 256 at scale 10000
            // yields 25 and prints as 250 m.
            Text(N.CdDistance, X0 + 4.0 * S + EB, Y + std::round(0.25 * S),
                 QString::number(int64_t(std::round(d * Scale / 2.56e8)) * 10) + QStringLiteral(" m"));
        }
        Thick = 0;
        ++Rows;
    }
    Previous = InHand;
    PreviousExtent = extent;
}

void TCourseSheet::Walk()
{
    int32_t number = CsPreview::FirstControlNumber;
    // Each field is a letter followed by a value. Dropping empty parts guarantees the first
    // character that at(0) reads.
    const QStringList fields = CsPreview::ResolvedCourse.split(u'\t', Qt::SkipEmptyParts);
    for (int i = 0; i < fields.size(); ++i) {
        // Checked before a field rather than after a row, so a column that is exactly full is not
        // broken when nothing follows.
        if (Multi && Rows == R)
            NewColumn();
        const QChar letter = fields[i].at(0);
        const QString value = fields[i].mid(1);
        const bool isLast = i == fields.size() - 1;
        QString s;
        const char16_t l = letter.unicode();
        if (l == u's' || l == u'c' || l == u'f' || l == u'm') {
            const TBaseSym* sym = LookUp(value, s);
            // An object that cannot be resolved gets no row and uses up no control number.
            if (!sym)
                continue;
            const int32_t extent = sym->Extent;
            const TZelkObject& obj = *Cs.CsObj;
            const TPoint first = obj.Poly[0];
            const TPoint last = obj.Poly[obj.nItem - 1];
            const double routeLength = l == u'm' ? CsPreview::MarkedRouteLength(obj) : 0;
            // Set before Finish and RouteRow are called, because both measure their distance to
            // it.
            InHand = first;
            if (l != u'm')
                LastExtent = extent;
            if (l == u'f') {
                Finish(isLast, extent);
                continue;
            }
            // Now that the next object is known, the waiting route can be drawn above its row.
            if (Pending)
                RouteRow(letter, false);
            if (l == u'm') {
                L = routeLength;
                Joined = false;
                if (Previous) {
                    const double gap = Calc::GetPointDistance(*Previous, first) / 256.0;
                    if (gap < 1.5 * PreviousExtent) {
                        L += gap * Scale / 100000.0;
                        Joined = true;
                    }
                }
                // The next leg starts from the far end of the route. With an extent of 0 the
                // strict comparison above can never hold, so a route directly after another is not
                // joined to it.
                Previous = last;
                PreviousExtent = 0;
                Pending = true;
                Funnel = GetStrField(s, u'm') == QLatin1String("f");
                continue;
            }
            // A start at the very end has no leg after it and gets no row, though a route leading
            // to it has been drawn.
            if (l == u's' && isLast)
                continue;
            if (l == u's')
                Thick = 0;
            // The line above a row uses the count before this control is added. With a period of 3
            // the lines run thick, thin, thin, thick.
            TopLine(Thick != 0 ? N.CdThinLine : N.CdThickLine);
            if (l == u'c' && ++Thick == CdThickLinePeriod)
                Thick = 0;
            RowStart();
            if (l == u'c') {
                Text(N.CdNumber, X0 + S / 2, Y + S / 4, QString::number(number));
                ++number;
            }
            ObjectRow(s, l == u's', l == u'c' || Options.StartNumberInStartRow, false);
            Previous = first;
            PreviousExtent = extent;
            ++Rows;
            continue;
        }
        switch (l) {
        case u'g':
            // The change row is drawn even when no route is waiting.
            RouteRow(letter, true);
            break;
        case u'k':
        case u'w':
            if (Pending)
                RouteRow(letter, false);
            TopLine(N.CdThickLine);
            RowStart();
            BorderLines();
            Pictogram(N.CdControlWithMarkedRoute, 0.5 * S);
            Pictogram(N.CdNoTapesArrow, 1.1 * S);
            Pictogram(l == u'k' ? N.CdMandatoryCrossingPoint : N.CdMandatoryPassage, 4.0 * S + EB);
            Pictogram(N.CdFinishArrow, 6.9 * S + EB + EF);
            Pictogram(N.CdControlWithMarkedRoute, 7.5 * S + EB + EF);
            Thick = 0;
            ++Rows;
            break;
        case u'x':
            if (Pending)
                RouteRow(letter, true);
            TopLine(N.CdThickLine);
            RowStart();
            BorderLines();
            Pictogram(N.CdMapFlip, 4.0 * S + EB);
            Thick = 0;
            ++Rows;
            break;
        case u't':
            if (Pending)
                RouteRow(letter, false);
            // Each entry whose field a matches gets a row, so duplicates repeat; no match gives no
            // row.
            for (int k = 0; k < Cs.ObjectList.Count(); ++k) {
                const QString& o = Cs.ObjectList.Strings(k);
                if (GetStrField(o, u'a') != value)
                    continue;
                TopLine(N.CdThickLine);
                RowStart();
                BorderLines();
                Text(N.CdDistance, X0 + 4.0 * S + EB, Y + std::round(0.3 * S), GetStrField(o, u't'));
                Thick = 0;
                ++Rows;
            }
            break;
        default:
            break;
        }
    }
}

TCs* CurrentCs() { return MapIsOpen && CurrentKmd && CurrentKmd->Cs ? CurrentKmd->Cs.get() : nullptr; }

}

void InitControlDescriptionSize(double sizeMm)
{
    TCs* cs = CurrentCs();
    if (!cs)
        return;
    // The symbol range tested further down depends on these numbers, so they have to be set first.
    cs->InitIsomSymbolNumbers();
    // Sizes outside 2 to 10 mm fall back to 6. The extra widths keep the same proportions, 0.2 and
    // 0.3 of a cell.
    if (sizeMm < 2 || sizeMm > 10) {
        CdCellSize = Mm2Zelk(6);
        CdExtraWidthB = Mm2Zelk(1.2);
        CdExtraWidthF = Mm2Zelk(1.8);
        sizeMm = 6;
    } else {
        CdCellSize = Mm2Zelk(sizeMm);
        CdExtraWidthB = Mm2Zelk(0.2 * sizeMm);
        CdExtraWidthF = Mm2Zelk(0.3 * sizeMm);
    }
    TKmd& kmd = *cs->o;
    // Scaling always starts from the stored records, so two calls never compound.
    if (ScaledKmd == &kmd) {
        kmd.Symbols->ReloadAllSymbols();
        ScaledKmd = nullptr;
    }
    // The stored symbols are taken as the 6 mm size, so the factor would be 1. At 9 mm they are
    // enlarged 1.5 times.
    if (sizeMm == 6)
        return;
    const TSymbolNumbers& n = cs->SymbolNumbers;
    TSymList& list = kmd.Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i) {
        TBaseSym* sym = list.GetSym(i);
        if (sym->IsControlDescriptionSymbol()
            || (sym->SymNum >= n.CdMandatoryCrossingPoint && sym->SymNum <= n.CdWhiteBackground))
            EnlargeSym::EnlargeSymbol(sym, sizeMm / 6.0);
    }
    ScaledKmd = &kmd;
}

bool MakeSymbolCd(int32_t leg, int32_t startNumber, int32_t part, int32_t x, int32_t y, bool makeObjects,
                  bool forPreview, bool multiColumn, int32_t& height)
{
    Q_UNUSED(startNumber);
    height = 0;
    TCs* cs = CurrentCs();
    if (!cs)
        return false;
    try {
        TCourseSheet sheet(*cs, makeObjects, x, y, forPreview, multiColumn);
        const auto& n = sheet.N;
        if (!sheet.Options.EventTitle.isEmpty()) {
            sheet.TopLine(n.CdThickLine);
            sheet.RowStart();
            ++sheet.Rows;
            sheet.Text(n.CdTitle, sheet.X0 + 4.0 * sheet.S + sheet.EB, sheet.Y + std::round(0.3 * sheet.S),
                       sheet.Options.EventTitle);
            sheet.BorderLines();
        }
        sheet.TopLine(n.CdThickLine);
        // In preview the caller must have prepared the course; otherwise it is resolved here,
        // before Title and Walk read the result.
        if (!forPreview) {
            CsPreview::CalcCourseLength(leg, QString());
            CsPreview::DoCourse(leg, part, false, false);
        }
        sheet.Title();
        sheet.Walk();
        if (sheet.Rows > 0)
            sheet.TopLine(n.CdThickLine);
        // The height belongs to the column in which the walk ended.
        sheet.Height = y - sheet.Y;
        height = sheet.Height;
        if (sheet.WantsBackground()) {
            // After a return to the closed column its background must reach one row further. The
            // added height is the column's average row: 2400 over 20 rows gives 120.
            if (sheet.WentBack && sheet.Closed) {
                sheet.X0 = sheet.Closed->X0;
                sheet.Rows = sheet.R + 1;
                sheet.Y = sheet.Closed->Y - int32_t(std::round(double(y - sheet.Closed->Y) / sheet.R));
            }
            if (sheet.Rows > 0)
                sheet.Background(sheet.X0, sheet.W, y, sheet.Y);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool MakeAllSymbolCd(int32_t x, int32_t y, int32_t yMin, int32_t& index, bool background, bool multiColumn)
{
    TCs* cs = CurrentCs();
    if (!cs)
        return false;
    TSymbolSheet sheet(*cs, true, x, y, true);
    const auto& n = sheet.N;
    // Here Rows is the number of the row being filled, so it starts at 1, not 0 as in the course
    // sheet.
    sheet.Rows = 1;
    if (index >= cs->ObjectList.Count())
        return false;
    const int32_t S = sheet.S;
    int32_t tallest = 0;
    const bool wantsBackground = background && sheet.Options.CdWhiteBackground;
    try {
        sheet.TopLine(n.CdThickLine);
        sheet.RowStart();
        if (!sheet.Options.EventTitle.isEmpty()) {
            ++sheet.Rows;
            sheet.Text(n.CdTitle, sheet.X0 + 4.0 * S, sheet.Y + std::round(0.3 * S), sheet.Options.EventTitle);
            sheet.BorderLines();
            sheet.TopLine(n.CdThickLine);
            sheet.RowStart();
        }
        sheet.Thick = 0;
        // Y is already the bottom of the next row, so a row is drawn only if it ends above yMin.
        // index is left at the first entry not handled, from which a further call can continue.
        while (index < cs->ObjectList.Count() && yMin < sheet.Y) {
            const QString s = cs->ObjectList.Strings(index);
            const QString kind = GetStrField(s, u'Y');
            ++index;
            if (kind != QLatin1String("s") && kind != QLatin1String("c"))
                continue;
            const bool isStart = kind == QLatin1String("s");
            sheet.ObjectRow(s, isStart, true, true);
            // After a start with a period of 3, the thick lines fall under the third, sixth and
            // ninth control.
            if (isStart || sheet.Thick == CdThickLinePeriod)
                sheet.Thick = 0;
            // The line under the row.
            sheet.TopLine(sheet.Thick != 0 && sheet.Rows != sheet.R ? n.CdThinLine : n.CdThickLine);
            // A full column is closed only if the next entry is a control.
            if (multiColumn && sheet.Rows == sheet.R && index < cs->ObjectList.Count()
                && GetStrField(cs->ObjectList.Strings(index), u'Y') == QLatin1String("c")) {
                tallest = y - sheet.Y;
                if (wantsBackground)
                    sheet.Background(sheet.X0, 8.0 * S, y, sheet.Y);
                ++sheet.Columns;
                sheet.X0 += 8 * S + (S / 3 & CoordinateMask);
                sheet.Y = sheet.YT = y;
                sheet.TopLine(n.CdThickLine);
                sheet.Rows = 0;
                sheet.Thick = 0;
            }
            ++sheet.Thick;
            ++sheet.Rows;
            // Taken before RowStart lowers Y again, so the unused row at the end is not included.
            tallest = std::max(tallest, y - sheet.Y);
            sheet.RowStart();
        }
    } catch (...) {
    }
    try {
        // The last column's background reaches down as far as the tallest column.
        if (wantsBackground)
            sheet.Background(sheet.X0, 8.0 * S, y, y - tallest);
    } catch (...) {
    }
    return true;
}

int32_t GetSymbolCdHeight(int32_t& columns)
{
    columns = 1;
    int32_t height = 0;
    TCs* cs = CurrentCs();
    if (!cs)
        return 0;
    try {
        const CsOptions::TCsOptions options = CsOptions::Read(cs->OptionsPs);
        const int32_t R = options.MaxDescriptionRows > 0 ? options.MaxDescriptionRows : 20;
        const int32_t S = CdCellSize;
        const bool automatic = cs->IsClassesCreatedAutomatically();
        // Counts rows without drawing, so it has to follow the row rules of Title and Walk; a
        // change there needs one here.
        int rows = options.EventTitle.isEmpty() ? 0 : 1;
        int p = 0, q = 0;
        if (options.CourseTitle == 0 && !automatic) {
            ++rows;
            p = int(CsPreview::CourseInfo.sMulti.split(QStringLiteral("\r\n")).size());
        } else if (options.CourseTitle == 1 && !automatic) {
            rows += 2;
            if (CsPreview::ClassesSelected) {
                q = 1;
            } else {
                QString line;
                q = int(ClassNameLines(*cs, CsPreview::CourseInfo.sName, line).size()) + 1;
            }
        } else {
            ++rows;
        }
        bool pending = false, finish = true;
        const QStringList fields = CsPreview::ResolvedCourse.split(u'\t', Qt::SkipEmptyParts);
        for (int i = 0; i < fields.size(); ++i) {
            const char16_t l = fields[i].at(0).unicode();
            const bool isLast = i == fields.size() - 1;
            switch (l) {
            case u'c': case u'k': case u's': case u't': case u'w':
                if (l == u'c' || !isLast) {
                    if (pending)
                        ++rows;
                    pending = false;
                    ++rows;
                    finish = false;
                }
                break;
            case u'f':
                ++rows;
                pending = false;
                // A finish that would stand first in a new column is put under the previous one.
                // With R = 20, a finish in row 21 gives r = 21 and one column; in row 22 it gives
                // two columns.
                finish = rows % R == 1;
                break;
            case u'g': case u'x':
                ++rows;
                pending = false;
                finish = false;
                break;
            case u'm':
                // A route adds its row only when something follows it, so one still waiting at the
                // end adds none.
                if (pending)
                    ++rows;
                pending = true;
                finish = false;
                break;
            default:
                break;
            }
        }
        const int r = finish ? R + 1 : R;
        columns = (rows + r - 1) / r;
        if (columns < 1)
            columns = 1;
        // The height of the fullest column, to which the extra title lines are added at half a
        // cell each.
        height = std::min(rows, r) * S;
        if (p > 1)
            height += (p - 1) * int32_t(std::round(0.5 * S));
        if (q > 1)
            height += (q - 1) * int32_t(std::round(0.5 * S));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CdIofSymbol.GetSymbolCdHeight"), QString::fromUtf8(e.what()));
        return height;
    }
    return height;
}

int32_t GetSymbolCdHeight()
{
    int32_t columns = 0;
    return GetSymbolCdHeight(columns);
}

int32_t GetAllSymbolCdHeight()
{
    TCs* cs = CurrentCs();
    if (!cs || cs->ObjectList.Count() == 0)
        return 0;
    try {
        const CsOptions::TCsOptions options = CsOptions::Read(cs->OptionsPs);
        const int32_t R = options.MaxDescriptionRows > 0 ? options.MaxDescriptionRows : 20;
        int n = options.EventTitle.isEmpty() ? 0 : 1;
        for (int i = 0; i < cs->ObjectList.Count(); ++i) {
            const QString kind = GetStrField(cs->ObjectList.Strings(i), u'Y');
            if (kind == QLatin1String("c") || kind == QLatin1String("s"))
                ++n;
        }
        // Every start and control takes one cell and a full column sets the limit: with R = 20, 35
        // objects give 20 cells.
        return std::min(n, R) * CdCellSize;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CdIofSymbol.GetAllSymbolCdHeight"), QString::fromUtf8(e.what()));
        return 0;
    }
}

}
