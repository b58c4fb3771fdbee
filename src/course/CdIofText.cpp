// CdIofText.cpp — text control descriptions: title lines and one line per
// start, control, taped route, crossing point, map change, flip and finish.
#include "course/CdIofText.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <QStringList>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CdIofSymbol.h"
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
#include "languages/Strings.h"
#include "render/TextObjects.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace CdIofText {

namespace {

using namespace CsPreview;
using CdSheet::Clear;

const QString Tab = QStringLiteral("\t");
const QString CrLf = QStringLiteral("\r\n");

// Null unless a map is open and its document has course data. The public functions test for this
// first and then return false, an empty string or 0.
TCs* CurrentCs() { return MapIsOpen && CurrentKmd && CurrentKmd->Cs ? CurrentKmd->Cs.get() : nullptr; }

// Without scale data the result is 0, which turns the gap and finish distances worked out below
// into 0 m.
double MapScale(TCs& cs) { return cs.o->ScaleCs ? cs.o->ScaleCs->MapScale : 0; }

// Rounds to the nearest ten metres, halves upward for positive lengths: 344 gives "340" and 345
// gives "350".
QString Tens(double metres) { return QString::number(int64_t(std::round(metres / 10.0)) * 10); }

QString TrimLineBreaks(QString s)
{
    while (s.endsWith(u'\r') || s.endsWith(u'\n'))
        s.chop(1);
    return s;
}

// The walk over ResolvedCourse that gives the body lines.
class TBody {
public:
    // OptionsPs is parsed once here, so a walk keeps the same options from its first line to its
    // last.
    TBody(TCs& cs, bool lookUpMarkers) : Cs(cs), LookUpMarkers(lookUpMarkers), Scale(MapScale(cs))
    {
        Options = CsOptions::Read(cs.OptionsPs);
    }
    QString Walk();

private:
    TCs& Cs;
    bool LookUpMarkers;
    double Scale;
    CsOptions::TCsOptions Options;
    QStringList Lines;
    // Where the next route or finish distance is measured from: the last object that had a symbol,
    // or the far end of the last taped route. It is empty until the first such object.
    std::optional<TPoint> Previous;
    int32_t PreviousExtent = 0;
    // Pending means a taped route has been read but its line not yet written, because the wording
    // and length depend on what follows. Joined means the route began close to the previous
    // object.
    bool Pending = false, Joined = false, Funnel = false;
    QString RouteText;
    // Length in metres collected for the line in hand; RouteLine sets it back to 0 after each
    // line.
    double L = 0;
    // First point of the object looked up last. It changes together with Extent, and only when a
    // symbol was found; otherwise both keep their earlier values.
    TPoint InHand{};
    int32_t Extent = 0;

    enum TEnd { toNothing, toFinish, toMapChange, toMapFlip };
    void RouteLine(TEnd end);
};

// Writes the line for the route in hand and clears the state for the next one. It also runs
// without a pending route at a map change or flip, where a length of 0 selects the plain exchange
// or flip wording.
void TBody::RouteLine(TEnd end)
{
    // The gap from the route's end to the next object counts as taped only if it is under one and
    // a half symbol extents. Distances are in 1/256 of 0.01 mm, so a gap of 450 is 4.5 mm, and at
    // scale 10000 it adds 450 * 10000 / 100000 = 45 m.
    if (Previous) {
        const double gap = Calc::GetPointDistance(*Previous, InHand) / 256.0;
        if (gap < 1.5 * Extent)
            L += gap * Scale / 100000.0;
    }
    const QString d = Tens(L);
    QString line;
    // The route's own text wins over the standard wordings. It gets the length merged in only if
    // it contains a semicolon; otherwise it is used unchanged.
    if (!RouteText.isEmpty())
        line = RouteText.contains(u';') ? MergeMessageParts(RouteText, d) : RouteText;
    else if (end == toMapChange)
        line = L != 0 ? MergeMessageParts(s_FollowTapedRouteToMapChange, d) : s_MapExchange;
    else if (end == toMapFlip)
        line = L != 0 ? MergeMessageParts(s_FollowTapedRouteToMapFlip, d) : s_MapFlip;
    else if (end == toFinish)
        line = MergeMessageParts(Funnel ? s_FromLastControlToFinishFunnelTapes : s_FollowTapedRouteFromLastControlToFinish, d);
    else if (Joined)
        line = MergeMessageParts(s_FollowTapedRouteControl, d);
    else if (Funnel)
        line = MergeMessageParts(s_FollowFunneledTapedRouteM, d);
    else
        line = MergeMessageParts(s_FollowTapedRouteM, d);
    Lines << line;
    Pending = false;
    L = 0;
    RouteText.clear();
}

// Handles the tab-separated fields in order: the first character is the kind and the rest is the
// code looked up. A route is held back until the next field that writes a line, so every such case
// has to deal with a pending route before adding its own text.
QString TBody::Walk()
{
    int32_t number = FirstControlNumber;
    // Skipping empty parts is what allows at(0) below to be read without a length test.
    for (const QString& f : ResolvedCourse.split(u'\t', Qt::SkipEmptyParts)) {
        const char16_t l = f.at(0).unicode();
        const QString code = f.mid(1);
        QString s, text;
        const bool named = l == u'c' || l == u'f' || l == u'm' || l == u's' || l == u't';
        const bool marker = l == u'g' || l == u'k' || l == u'w' || l == u'x';
        if (!named && !marker)
            continue;
        const TBaseSym* sym = nullptr;
        bool found = false;
        if (named || LookUpMarkers) {
            found = Cs.GetObject(code, s);
            // Entries of kind t need no symbol, so sym stays null for them and they never move
            // Previous. Other entries count as found only if they have at least one point and a
            // known symbol, since Poly[0] and Extent are read next.
            if (found && GetStrField(s, u'Y') != QLatin1String("t"))
                found = Cs.CsObj->nItem > 0 && Cs.o->GetSymInfo(Cs.CsObj->Sym, sym) && sym;
            // A named object that can't be resolved leaves no line, and a control skipped here
            // uses up no number. Markers carry on, because their lines don't depend on the lookup.
            if (named && !found)
                continue;
        }
        if (found) {
            text = GetStrField(s, u't').trimmed();
            if (sym) {
                Extent = sym->Extent;
                InHand = Cs.CsObj->Poly[0];
            }
        }
        switch (l) {
        case u'c':
            if (Pending)
                RouteLine(toNothing);
            Lines << QString::number(number) + QLatin1Char('.') + Tab + code + Tab + text;
            ++number;
            break;
        case u's':
            if (Pending)
                RouteLine(toNothing);
            // With the option on, the code follows the start label without its first character, so
            // a field "sS1" has code "S1" and shows "1".
            Lines << (Options.StartNumberInStartRow ? s_CsStart + QLatin1Char(' ') + code.mid(1) : s_CsStart) + Tab + text;
            break;
        case u'f':
            // The route line to the finish takes the place of the finish line, so exactly one line
            // is written either way. GetTextCdHeight counts on this.
            if (Pending) {
                RouteLine(toFinish);
            } else {
                // With nothing before the finish the distance is 0. The divisor gives tens of
                // metres directly: 50 mm is 1280000 units, and at scale 10000 that is 1280000 *
                // 10000 / 2.56e8 = 50, shown as 500.
                const double d = Previous ? Calc::GetPointDistance(*Previous, InHand) : 0;
                Lines << MergeMessageParts(s_FromLastControlToFinishNoTapes,
                                           QString::number(int64_t(std::round(d * Scale / 2.56e8)) * 10));
            }
            break;
        case u'k':
        case u'w':
            if (Pending)
                RouteLine(toNothing);
            Lines << (l == u'k' ? s_MandatoryCrossingPoint : s_MandatoryPassage);
            break;
        case u't':
            if (Pending)
                RouteLine(toNothing);
            Lines << text;
            break;
        case u'm': {
            if (Pending)
                RouteLine(toNothing);
            const TZelkObject& obj = *Cs.CsObj;
            RouteText = text;
            L = MarkedRouteLength(obj);
            Joined = false;
            if (Previous) {
                // Here the extent of the previous object decides, while RouteLine uses that of the
                // following one. A near start adds the gap to the length and selects the wording
                // for a route from a control.
                const double gap = Calc::GetPointDistance(*Previous, obj.Poly[0]) / 256.0;
                if (gap < 1.5 * PreviousExtent) {
                    L += gap * Scale / 100000.0;
                    Joined = true;
                }
            }
            // The next gap starts at the route's last point. The continue below keeps the common
            // code after the switch from putting Previous back to the route's first point.
            Previous = obj.Poly[obj.nItem - 1];
            // A limit of 0 can never exceed a gap, so a route that directly follows another one is
            // not joined to it.
            PreviousExtent = 0;
            Pending = true;
            Funnel = GetStrField(s, u'm') == QLatin1String("f");
            continue;
        }
        case u'g':
        case u'x':
            // Called whether or not a route is pending, so a map change or flip always gives one
            // line.
            RouteLine(l == u'g' ? toMapChange : toMapFlip);
            // Previous stays where it was; only the extent changes, which lets a route starting
            // near that point join again after the marker.
            PreviousExtent = Extent;
            continue;
        default:
            break;
        }
        if (sym) {
            Previous = InHand;
            PreviousExtent = Extent;
        }
    }
    // A route with nothing after it still needs its line.
    if (Pending)
        RouteLine(toNothing);
    return TrimLineBreaks(Lines.join(CrLf));
}

QString ClimbPart()
{
    // A missing climb and a climb of "0" both leave the part out of the course line.
    const QString climb = GetStrField(CourseInfo.sCourse, u'C');
    if (climb.isEmpty() || climb == QLatin1String("0"))
        return QString();
    return QStringLiteral(", ") + s_Climb + QLatin1Char(' ') + climb + QStringLiteral(" m");
}

// The class line; empty when the title setting has none.
QString ClassLine(TCs& cs)
{
    const CsOptions::TCsOptions options = CsOptions::Read(cs.OptionsPs);
    if (cs.IsClassesCreatedAutomatically() || (options.CourseTitle != 0 && options.CourseTitle != 1))
        return QString();
    QString names;
    if (ClassesSelected)
        names = CourseInfo.sSingle;
    else if (options.CourseTitle == 0)
        names = CourseInfo.sMulti;
    else {
        // With title setting 1 the first line of sMulti is dropped and at most 128 characters of
        // the rest are kept: "A", "M21" and "M35" on separate lines give "M21, M35" after the
        // label.
        const int at = CourseInfo.sMulti.indexOf(CrLf);
        names = at < 0 ? QString() : CourseInfo.sMulti.mid(at + 2).left(128).trimmed();
    }
    return s_Class + QLatin1Char(' ') + names.replace(CrLf, QStringLiteral(", "));
}

QString CourseLine(TCs& cs, bool forTextObjects)
{
    const CsOptions::TCsOptions options = CsOptions::Read(cs.OptionsPs);
    const bool automatic = cs.IsClassesCreatedAutomatically();
    QString line;
    // In a text object, settings other than 1 and 2 leave only length and climb, unless classes
    // are created automatically. The string form always names the course. The H field replaces the
    // name only for automatic classes in a text object.
    if (automatic || options.CourseTitle == 1 || options.CourseTitle == 2 || !forTextObjects) {
        const QString h = GetStrField(CourseInfo.sCourse, u'H');
        if (forTextObjects && automatic && !h.isEmpty())
            line = h + QStringLiteral(",  ");
        else
            line = s_Course + QLatin1Char(' ') + CourseInfo.sName + QStringLiteral(",  ");
    }
    return line + s_Length + QLatin1Char(' ') + CourseLengthKmText + QStringLiteral(" km") + ClimbPart();
}

struct TBox {
    int32_t Width = 0, H = 0, Top = 0, Bottom = 0, Left = 0;
};

// Measures the text in LMain. CalculateExtent fills points 1 to 4 with the corners of the box, and
// point 0 is the anchor. The values are masked so that only the coordinate part enters the sums. Y
// grows upward, so Top is the larger value.
TBox LayOut(TKmd& kmd)
{
    kmd.CalculateExtent(LMain);
    TBox b;
    const auto& p = LMain.Poly;
    b.Width = (p[2].x & CoordinateMask) - (p[1].x & CoordinateMask);
    b.H = (p[4].y & CoordinateMask) - (p[1].y & CoordinateMask);
    b.Top = p[4].y & CoordinateMask;
    b.Bottom = p[2].y & CoordinateMask;
    b.Left = p[1].x & CoordinateMask;
    return b;
}

// The anchor and the four corners have to move together, or the box would no longer match the
// text.
void MoveY(int32_t dy)
{
    for (uint32_t i = 0; i < 5; ++i)
        LMain.Poly[i].y += dy;
}

// The sheet starts at x: a text laid out about its anchor (a centred symbol's
// anchor is its middle) moves so that it stands within the sheet's width as
// its symbol aligns it, left, centred or right.
void PlaceInSheet(TKmd& kmd, const TBox& box, int32_t x, int32_t sheetWidth)
{
    double share = 0;
    if (const TBaseSym* sym = kmd.Symbols ? kmd.Symbols->FindSymbol(LMain.Sym) : nullptr;
        sym && sym->Otp == stTextSym) {
        const int32_t h = Texts::GetHorizontalAlignment(static_cast<const TTextSym*>(sym)->Alignment);
        share = h == 1 ? 0.5 : h == 2 ? 1 : 0;
    }
    // A sheet width smaller than the text, such as the 0 of the measuring pass, leaves no room and
    // puts the box's left edge at x. For a centred text 600 wide in a sheet of 1000, the room is
    // 400 and the left edge lands at x + 200.
    const int32_t room = std::max(0, sheetWidth - box.Width);
    const int32_t dx = Clear(x + room * share - box.Left);
    for (uint32_t i = 0; i < 5; ++i)
        LMain.Poly[i].x += dx;
}

// The lines of the all-controls list from index on, at most limit (-1 all).
QString AllControlLines(TCs& cs, int32_t& index, int limit, int& count)
{
    QString text;
    count = 0;
    while (index < cs.ObjectList.Count() && (limit < 0 || count < limit)) {
        const QString& s = cs.ObjectList.Strings(index);
        // Moves on before the entry is tested, so entries that give no line are passed over too
        // and index ends just after the last one read.
        ++index;
        const QString kind = GetStrField(s, u'Y');
        const QString t = GetStrField(s, u't').trimmed();
        // Starts without a text are left out. The limit applies to lines written, not to entries
        // read.
        if (kind == QLatin1String("c") || (kind == QLatin1String("s") && !t.isEmpty())) {
            text += Tab + GetStrField(s, u'a') + Tab + t + CrLf;
            ++count;
        }
    }
    return text;
}

// Line height F and spacing D of the CdTextControl symbol, in map units.
void LineMetrics(TCs& cs, int32_t& f, int32_t& d)
{
    // Both stay 0 if the symbol is missing or is not a text symbol, and the height estimates then
    // come out as 0.
    f = d = 0;
    const TBaseSym* sym = cs.o->Symbols->FindSymbol(cs.SymbolNumbers.CdTextControl);
    if (!sym || !sym->IsTextOrMultiTextSymbol())
        return;
    const auto* text = static_cast<const TTextSym*>(sym);
    // FontSize counts 720 to the inch, and an inch is 2540 units of 0.01 mm. A size of 120 with
    // LineSpace 100 gives 120 / 720 * 2540 * 256, about 108373.
    d = int32_t(std::lround(text->FontSize / 720.0 * 2540 * text->LineSpace / 100.0 * 256));
    // Lays out a single letter in LMain to measure one line, which overwrites whatever object
    // LMain held.
    LMain.NewTextObject(cs.SymbolNumbers.CdTextControl, TPoint{0, 0}, QStringLiteral("X"));
    for (uint32_t i = 1; i < 5; ++i)
        LMain.Poly[i] = TPoint{0, 0};
    f = LayOut(*cs.o).H;
    // If the layout gives no height, the bare font size is used, without the line spacing.
    if (f <= 0)
        f = int32_t(std::lround(text->FontSize / 720.0 * 2540 * 256));
}

}

QString BodyText(bool lookUpMarkers)
{
    TCs* cs = CurrentCs();
    if (!cs)
        return QString();
    TBody body(*cs, lookUpMarkers);
    return body.Walk();
}

bool MakeTextCd(int32_t leg, int32_t startNumber, int32_t part, int32_t x, int32_t y, bool makeObjects,
                bool forPreview, int32_t& width, int32_t& height)
{
    Q_UNUSED(startNumber);
    width = height = 0;
    TCs* cs = CurrentCs();
    if (!cs)
        return false;
    try {
        TKmd& kmd = *cs->o;
        cs->InitIsomSymbolNumbers();
        const TSymbolNumbers n = cs->SymbolNumbers;
        const CsOptions::TCsOptions options = CsOptions::Read(cs->OptionsPs);
        // One pass lays the lines out; the sheet's width, known at its end,
        // places them when they are made.
        auto sheet = [&](bool append, int32_t sheetWidth) {
            // The sheet width came in by value before this reset, so the pass can work out the
            // width afresh while still placing by the earlier one.
            width = 0;
            int32_t cy = y;
            auto title = [&](const QString& text, int divisor, int factor) {
                LMain.NewTextObject(n.CdTextTitle, TPoint{Clear(x), Clear(cy)}, text);
                for (uint32_t i = 1; i < 5; ++i)
                    LMain.Poly[i] = TPoint{0, 0};
                const TBox box = LayOut(kmd);
                width = std::max(width, box.Width);
                // The title's top edge goes a sixth of its height above cy, while cy drops by less
                // than the full height. With H = 42000 and 7, 6, the box runs from cy + 7000 to cy
                // - 35000 and the next line starts at cy - 36000.
                MoveY(cy + box.H / 6 - box.Top);
                PlaceInSheet(kmd, box, x, sheetWidth);
                if (append && !kmd.AppendObjectTemporary())
                    throw std::runtime_error("append failed");
                cy -= (box.H / divisor) * factor;
            };
            if (!options.EventTitle.isEmpty())
                title(options.EventTitle, 7, 6);
            const QString classLine = ClassLine(*cs);
            if (!classLine.isEmpty())
                title(classLine, 7, 6);
            // CourseLine and BodyText read the shared course state, so these calls have to come
            // before them. A preview skips the calls and uses the state as it stands.
            if (!forPreview) {
                CalcCourseLength(leg, QString());
                DoCourse(leg, part, false, false);
            }
            title(CourseLine(*cs, true), 10, 7);
            LMain.NewTextObject(n.CdTextControl, TPoint{Clear(x), Clear(cy)}, BodyText(false));
            for (uint32_t i = 1; i < 5; ++i)
                LMain.Poly[i] = TPoint{0, 0};
            const TBox box = LayOut(kmd);
            width = std::max(width, box.Width);
            MoveY(cy - box.Top);
            PlaceInSheet(kmd, box, x, sheetWidth);
            if (append && !kmd.AppendObjectTemporary())
                throw std::runtime_error("append failed");
            height = y - box.Bottom;
        };
        // Centred and right-aligned lines need the widest line, which is known only after all have
        // been laid out, so this first pass measures without appending.
        if (makeObjects)
            sheet(false, 0);
        sheet(makeObjects, width);
        // Waits until after the pass because the rectangle needs the final width and height.
        if (forPreview && options.CdWhiteBackground)
            CdSheet::WhiteBackground(kmd, n.CdWhiteBackground, x, width, y, y - height);
        return true;
    } catch (...) {
        return false;
    }
}

bool MakeAllTextCd(int32_t x, int32_t y, int32_t yMin, int32_t& index, bool background)
{
    TCs* cs = CurrentCs();
    if (!cs)
        return false;
    bool result = false;
    try {
        TKmd& kmd = *cs->o;
        cs->InitIsomSymbolNumbers();
        const TSymbolNumbers n = cs->SymbolNumbers;
        const CsOptions::TCsOptions options = CsOptions::Read(cs->OptionsPs);
        if (!options.EventTitle.isEmpty()) {
            LMain.NewTextObject(n.CdTextTitle, TPoint{Clear(x), Clear(y)}, options.EventTitle);
            for (uint32_t i = 1; i < 5; ++i)
                LMain.Poly[i] = TPoint{0, 0};
            const TBox box = LayOut(kmd);
            MoveY(y - box.Top);
            PlaceInSheet(kmd, box, x, box.Width);
            kmd.AppendObjectTemporary();
            // The list starts below the title, so the title also reduces the room down to yMin.
            y -= box.H;
        }
        if (cs->ObjectList.Count() == 0)
            return false;
        const int32_t start = index;
        int32_t next = start;
        int count = 0;
        QString text = AllControlLines(*cs, next, -1, count);
        // Nothing from index on gives a line: index stays unchanged, and the division by count
        // below is never reached with 0.
        if (count == 0)
            return false;
        LMain.NewTextObject(n.CdTextControl, TPoint{Clear(x), Clear(y)}, TrimLineBreaks(text));
        for (uint32_t i = 1; i < 5; ++i)
            LMain.Poly[i] = TPoint{0, 0};
        TBox box = LayOut(kmd);
        if (y - yMin < box.H) {
            const int32_t lineHeight = std::max<int32_t>(1, int32_t(std::lround(double(box.H) / count)));
            const int fit = int((y - yMin) / lineHeight);
            // Starts again from the same entry, since the first call had already run next to the
            // end of the list.
            next = start;
            // The cut text keeps its final line break.
            text = AllControlLines(*cs, next, fit, count);
            LMain.NewTextObject(n.CdTextControl, TPoint{Clear(x), Clear(y)}, text);
            for (uint32_t i = 1; i < 5; ++i)
                LMain.Poly[i] = TPoint{0, 0};
            box = LayOut(kmd);
            // The caller can pass this index back to continue the list on another sheet; the event
            // title is then placed again as well.
            index = next;
        } else {
            index = cs->ObjectList.Count();
        }
        MoveY(y - box.Top);
        PlaceInSheet(kmd, box, x, box.Width);
        result = kmd.AppendObjectTemporary();
        if (background && options.CdWhiteBackground)
            CdSheet::WhiteBackground(kmd, n.CdWhiteBackground, x, box.Width, y, y - box.H);
    } catch (...) {
    }
    return result;
}

namespace {

// A description as text: the event's title line, where there is one, then
// what body writes; where names the routine in an error report.
template <class F>
QString TextWithTitle(const char* where, F&& body)
{
    // An exception derived from std::exception is reported under the routine's name and gives an
    // empty string, so no partial description is returned.
    TCs* cs = CurrentCs();
    if (!cs)
        return QString();
    try {
        const CsOptions::TCsOptions options = CsOptions::Read(cs->OptionsPs);
        QString out;
        if (!options.EventTitle.isEmpty())
            out += options.EventTitle + CrLf;
        return out + body(*cs);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CdIofText.") + QLatin1String(where), QString::fromUtf8(e.what()));
        return QString();
    }
}

}

QString TextCdAsString()
{
    return TextWithTitle("TextCdAsString", [](TCs& cs) {
        QString out;
        const QString classLine = ClassLine(cs);
        if (!classLine.isEmpty())
            out += classLine + CrLf;
        // The class line is built before this point; the length and the resolved course have to be
        // ready before the course line and body are.
        CalcCourseLength(1, QString());
        DoCourse(1, -1, false, false);
        out += CourseLine(cs, false) + CrLf;
        // Unlike the text object, this form looks markers up, so their positions can count toward
        // the route lengths.
        out += BodyText(true) + CrLf;
        return out;
    });
}

QString AllTextCdAsString()
{
    return TextWithTitle("AllTextCdAsString", [](TCs& cs) {
        int32_t index = 0;
        int count = 0;
        const QString lines = AllControlLines(cs, index, -1, count);
        return count > 0 ? TrimLineBreaks(lines) : lines;
    });
}

int32_t GetTextCdHeight()
{
    TCs* cs = CurrentCs();
    if (!cs)
        return 0;
    try {
        cs->InitIsomSymbolNumbers();
        int32_t f = 0, d = 0;
        LineMetrics(*cs, f, d);
        const CsOptions::TCsOptions options = CsOptions::Read(cs->OptionsPs);
        int t = options.EventTitle.isEmpty() ? 0 : 1;
        if ((options.CourseTitle == 0 || options.CourseTitle == 1) && !cs->IsClassesCreatedAutomatically())
            ++t;
        // Counts body lines by the rules of TBody::Walk but looks nothing up, so fields that Walk
        // would skip are counted too. The fields s, c, m, c, f give 1 + 1 + 0 + 2 + 1 = 5.
        int n = 0;
        bool pending = false;
        for (const QString& field : ResolvedCourse.split(u'\t', Qt::SkipEmptyParts)) {
            switch (field.at(0).unicode()) {
            case u'c': case u'k': case u's': case u't': case u'w':
                // These kinds write a line of their own, plus one for a route waiting before them.
                n += pending ? 2 : 1;
                pending = false;
                break;
            case u'f': case u'g': case u'x':
                // A waiting route shares its line with the finish, map change or flip, so it adds
                // nothing.
                ++n;
                pending = false;
                break;
            case u'm':
                if (pending)
                    ++n;
                pending = true;
                break;
            default:
                break;
            }
        }
        if (pending)
            ++n;
        // The added 1 is the course line, which is always there. Title lines count with the
        // measured height f and body lines with the spacing d.
        return (t + 1) * f + ((n * d) & CoordinateMask);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CdIofText. GetAllTextCdHeight"), QString::fromUtf8(e.what()));
        return 0;
    }
}

int32_t GetAllTextCdHeight()
{
    TCs* cs = CurrentCs();
    if (!cs || cs->ObjectList.Count() == 0)
        return 0;
    try {
        cs->InitIsomSymbolNumbers();
        int32_t f = 0, d = 0;
        LineMetrics(*cs, f, d);
        int n = CsOptions::Read(cs->OptionsPs).EventTitle.isEmpty() ? 0 : 1;
        for (int i = 0; i < cs->ObjectList.Count(); ++i) {
            const QString kind = GetStrField(cs->ObjectList.Strings(i), u'Y');
            // Starts count here even without a text, although AllControlLines leaves those out, so
            // the estimate can exceed the height of the list made.
            if (kind == QLatin1String("c") || kind == QLatin1String("s"))
                ++n;
        }
        return n * d;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CdIofText. GetAllTextCdHeight"), QString::fromUtf8(e.what()));
        return 0;
    }
}

}
