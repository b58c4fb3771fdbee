// LayoutMarks.cpp — trim and bleed marks as layout elements.
#include "print/LayoutMarks.h"

#include "coords/Scale.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "render/GraphSys.h"

namespace LayoutMarks {

namespace {

// Turns a box in millimetres into corner lines and a named rectangle in the document. The box can
// come from the ruler guides; Enabling decides whether it is usable, BleedBox grows it and
// MarkLines works out the lines, none of them changing the document. AddTrimMarks and
// AddBleedMarks run these steps in order and leave the writing to MarksAppend, which converts to
// map units only at that point.
constexpr int MarksRectangleRecType = 29;

TPoint MarksToMap(const TKmd& kmd, double xMm, double yMm) {
    // Without a view the origin is 0, 0. It is in map units, so it is added after the conversion.
    const TPoint o = kmd.View ? kmd.View->RulerOrigin : TPoint{0, 0};
    return TPoint{Mm2Zelk(xMm) + o.x, Mm2Zelk(yMm) + o.y};
}

// The corner (x, y) with its two lines: along x from dx1 to dx2, along y from dy1 to dy2.
void MarksCorner(std::vector<TLine>& out, double x, double y, double dx1, double dx2, double dy1, double dy2) {
    // The offsets are signed: negative ones lead left or down, and a first offset of 0 starts the
    // line in the corner itself.
    out.push_back({{x + dx1, y}, {x + dx2, y}});
    out.push_back({{x, y + dy1}, {x, y + dy2}});
}

bool MarksAppend(TKmd& kmd, const std::vector<TLine>& lines, TCmyk cmyk, const QString& name, const TBox& rect) {
    for (const TLine& l : lines) {
        // LMain is a shared work object, so it is set up anew for each line; otherwise the points
        // of the last line would still be in it.
        LMain.Init(symLayoutObject, otLine, 0, 0);
        LMain.Col = GraphSys::CmykAsInt(cmyk);
        LMain.LineWidth = 10;
        LMain.AddPoint(MarksToMap(kmd, l.first.X, l.first.Y));
        LMain.AddPoint(MarksToMap(kmd, l.second.X, l.second.Y));
        // The first line that cannot be appended ends the work before the rectangle is made.
        if (!kmd.AppendObject(0, 0, 1, true, true))
            return false;
    }
    int count = 0;
    for (int i = 0; i < kmd.PrintAndExportRectangleList.Count(); ++i)
        if (GetFirstField(kmd.PrintAndExportRectangleList.Strings(i)).contains(name))
            ++count;
    const TPoint tl = MarksToMap(kmd, rect.Left, rect.Top), br = MarksToMap(kmd, rect.Right, rect.Bottom);
    // The number follows the count of rectangles whose name contains this one: with two already
    // there, the new one gets 3.
    QString s = name + QString::number(count + 1);
    SetIntField(s, QLatin1Char('t'), tl.y);
    SetIntField(s, QLatin1Char('b'), br.y);
    SetIntField(s, QLatin1Char('l'), tl.x);
    SetIntField(s, QLatin1Char('r'), br.x);
    const int32_t n = kmd.AppendParString(s, MarksRectangleRecType, 0);
    if (n >= 0)
        kmd.PrintAndExportRectangleList.AddNum(s, n);
    return true;
}

}

TBox RulerGuidesExtremes(const TKmd& kmd) {
    TBox b;
    if (!kmd.View)
        return b;
    bool horizontal = false, vertical = false;
    try {
        const TNumStringList& guides = kmd.View->RulerGuidesList;
        for (int i = 0; i < guides.Count(); ++i) {
            const QString& g = guides.Strings(i);
            // A guide without the field h counts as horizontal.
            const bool h = GetBoolField(g, QLatin1Char('h'), true);
            const int32_t c = GetIntField(g, QLatin1Char('c'), 0);
            // A guide 256000 map units from the origin gives 10 mm.
            const double v = (c - (h ? kmd.View->RulerOrigin.y : kmd.View->RulerOrigin.x)) / 25600.0;
            if (h) {
                // The first guide of a kind sets both sides, so the initial 0 never takes part:
                // guides at 50 and 80 give Bottom 50, not 0. A single guide gives Top equal to
                // Bottom, which Enabling refuses as a sheet.
                b.Top = horizontal ? std::max(b.Top, v) : v;
                b.Bottom = horizontal ? std::min(b.Bottom, v) : v;
                horizontal = true;
            } else {
                b.Left = vertical ? std::min(b.Left, v) : v;
                b.Right = vertical ? std::max(b.Right, v) : v;
                vertical = true;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LayoutAddMarks.GetTopBottomLeftRightFromRulerGuides"),
                             QString::fromUtf8(e.what()));
    }
    return b;
}

int RulerGuideCount(const TKmd& kmd) { return kmd.View ? kmd.View->RulerGuidesList.Count() : 0; }

TEnabling Enabling(int guideCount, const TBox& trim, const TBox& m) {
    TEnabling e;
    // One guide cannot span a distance, so at least two are asked for; their directions are not
    // checked here.
    e.GetGuides = guideCount > 1;
    e.Trim = trim.Top - trim.Bottom > 0 && trim.Right - trim.Left > 0;
    // One margin other than 0 is enough, and a negative one counts too.
    e.Bleed = e.Trim && (m.Top != 0 || m.Bottom != 0 || m.Left != 0 || m.Right != 0);
    return e;
}

TBox BleedBox(const TBox& t, const TBox& m) {
    // Each margin moves its side outwards: Top 100 and Bottom 0 with margins of 3 become 103 and
    // -3.
    return TBox{t.Top + m.Top, t.Bottom - m.Bottom, t.Left - m.Left, t.Right + m.Right};
}

std::vector<TLine> MarkLines(const TBox& b, bool inside, bool bleed) {
    std::vector<TLine> out;
    if (inside) {
        // The signs lead both lines of each corner into the box along its edges. The bleed flag
        // has no effect on inside marks.
        MarksCorner(out, b.Left, b.Top, 0, 4, 0, -4);
        MarksCorner(out, b.Right, b.Top, 0, -4, 0, -4);
        MarksCorner(out, b.Left, b.Bottom, 0, 4, 0, 4);
        MarksCorner(out, b.Right, b.Bottom, 0, -4, 0, 4);
        return out;
    }
    // a is the gap at the corner and z the far end, so each line is 4 mm long. For trim marks on a
    // corner at (0, 100) the lines run from x -2 to -6 and from y 102 to 106.
    const double a = bleed ? 1 : 2, z = a + 4;
    MarksCorner(out, b.Left, b.Top, -a, -z, a, z);
    MarksCorner(out, b.Right, b.Top, a, z, a, z);
    MarksCorner(out, b.Left, b.Bottom, -a, -z, -a, -z);
    MarksCorner(out, b.Right, b.Bottom, a, z, -a, -z);
    return out;
}

bool AddTrimMarks(TKmd& kmd, const TBox& t, bool inside, TCmyk cmyk) {
    try {
        // Only Trim is read from the result, so 0 guides and empty margins will do.
        if (!Enabling(0, t, {}).Trim)
            return false;
        // The 6 mm equal the far end of the outside trim marks (2 + 4), so the rectangle just
        // encloses them. Change both together.
        const bool ok = MarksAppend(kmd, MarkLines(t, inside, false), cmyk, s_TrimMarksRectangle,
                                    TBox{t.Top + 6, t.Bottom - 6, t.Left - 6, t.Right + 6});
        RedrawScreen();
        return ok;
    } catch (const std::exception& e) {
        // Some lines may already be in the document, so the screen is redrawn before the message.
        RedrawScreen();
        InternalErrorMessage(QStringLiteral("LayoutAddMarksDlg.AddTrimMarksBtnClick()"), QString::fromUtf8(e.what()));
        return false;
    }
}

bool AddBleedMarks(TKmd& kmd, const TBox& t, const TBox& m, bool inside, TCmyk cmyk) {
    try {
        if (!Enabling(0, t, m).Bleed)
            return false;
        const TBox b = BleedBox(t, m);
        // Here the far end is 1 + 4, hence 5 mm around the bleed box, not around the sheet.
        const bool ok = MarksAppend(kmd, MarkLines(b, inside, true), cmyk, s_BleedMarksRectangle,
                                    TBox{b.Top + 5, b.Bottom - 5, b.Left - 5, b.Right + 5});
        RedrawScreen();
        return ok;
    } catch (const std::exception& e) {
        RedrawScreen();
        InternalErrorMessage(QStringLiteral("LayoutAddMarksDlg.AddBleedMarksBtnClick()"), QString::fromUtf8(e.what()));
        return false;
    }
}

}
