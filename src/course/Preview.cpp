// Preview.cpp — the course map shown on the map: course objects hidden and
// shown, start triangle, cut connection lines, control numbers, titles,
// variation labels and description sheets.
#include "course/Preview.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <QHash>
#include <QStringList>
#include <QVector>

#include "course/CdIofSymbol.h"
#include "course/CdIofText.h"
#include "course/Cs.h"
#include "course/CsOptions.h"
#include "course/CsPreview.h"
#include "course/CsStatistik.h"
#include "course/CsVariation.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace {

using namespace CsPreview;

// Builds the course preview by changing the map document itself: course objects are hidden, those
// the preview needs are shown again, and lines, numbers, titles and sheets are added as extra
// objects. UpdateCsPreview picks one of three makers, which run inside MakePreview and first
// restore the map from the last preview. The makers resolve a course into ResolvedCourse and build
// each object in the global LMain. AppendCsPreview stores lines and numbers under a key, so a
// later build finds them again and keeps those moved by hand. Titles, turned starts and variation
// labels are temporary copies.
const QString Tab = QStringLiteral("\t");

// Null unless a map is open and its document has course data; the entry points below test for that
// and do nothing.
TCs* CurrentCs() { return MapIsOpen && CurrentKmd && CurrentKmd->Cs ? CurrentKmd->Cs.get() : nullptr; }

// Undo recording stays off while a preview is built, whatever ends the build.
struct TUndoOff {
    TUndoOff() : Saved(Undo::UndoEnabled) { Undo::UndoEnabled = false; }
    ~TUndoOff() { Undo::UndoEnabled = Saved; }
    bool Saved;
};

// PreviewList positions by key, so a key is found without a walk of the list.
// Rebuilt at the start of every build and whenever the list changed size.
struct TKeyIndex {
    // A null List makes the next FindKey rebuild the positions.
    const TNumStringList* List = nullptr;
    int Count = -1;
    QHash<QString, QVector<int>> Positions;
} Keys;

// Needed before a build because FindKey notices a changed list by its size alone; one entry
// removed and another added would go unseen.
void ForgetKeys() { Keys.List = nullptr; }

// The positions of key in ascending order, or null when it is not listed. One key can have several
// positions, since AppendCsPreview adds a new entry when the old ones are deleted. The pointer
// holds until Positions changes.
const QVector<int>* FindKey(TCs& cs, const QString& key)
{
    if (Keys.List != &cs.PreviewList || Keys.Count != cs.PreviewList.Count()) {
        Keys.Positions.clear();
        for (int i = 0; i < cs.PreviewList.Count(); ++i)
            Keys.Positions[cs.PreviewList.Strings(i)].push_back(i);
        Keys.List = &cs.PreviewList;
        Keys.Count = cs.PreviewList.Count();
    }
    const auto it = Keys.Positions.constFind(key);
    return it == Keys.Positions.constEnd() ? nullptr : &it.value();
}

// The object index of the course object with code (not a text block); 0 none.
uint32_t ObjectIndexOf(const TCs& cs, const QString& code)
{
    // With duplicate codes the first entry in the list wins.
    for (int i = 0; i < cs.ObjectList.Count(); ++i) {
        const QString& s = cs.ObjectList.Strings(i);
        if (GetStrField(s, u'a') == code && GetStrField(s, u'Y') != QLatin1String("t"))
            return uint32_t(cs.ObjectList.GetNum(i));
    }
    return 0;
}

// Saving keeps a stored entry's view type only while IsPreview is off.
struct TPreviewOffGuard {
    explicit TPreviewOffGuard(bool& flag) : Flag(flag), Saved(flag) { Flag = false; }
    ~TPreviewOffGuard() { Flag = Saved; }
    bool& Flag;
    bool Saved;
};

// A coordinate without its flag bits, as a double so that differences cannot overflow.
double Masked(int32_t v) { return double(v & CoordinateMask); }

// One end of a leg.
struct TLegEnd {
    // A leg arrives at First and the next one leaves from End; for a point object both are the
    // same. Gap and NumberDistance are in 0.01 mm and are multiplied by 256 where they meet
    // coordinates.
    TPoint First{}, End{};
    int32_t Gap = 0, NumberDistance = 0;
    int32_t Sym = 0;
    bool SymKnown = false;
    QString Code, NumberText;
    uint32_t Index = 0;
};

// Looks up the course object of code; false when it or its symbol is missing.
bool LookUp(TCs& cs, const QString& code, double lineGapMm, double numberMm, TLegEnd& end, QString& s)
{
    // GetObject also loads the object into cs.CsObj, which the lines below read, so the next
    // lookup replaces what obj refers to.
    if (!cs.GetObject(code, s) || GetStrField(s, u'Y') == QLatin1String("t"))
        return false;
    const TZelkObject& obj = *cs.CsObj;
    const TBaseSym* sym = nullptr;
    if (obj.nItem == 0 || !cs.o->GetSymInfo(obj.Sym, sym) || !sym || !cs.o->Symbols->FindSymbol(obj.Sym))
        return false;
    end.First = obj.Poly[0];
    end.End = obj.Otp == otPoint ? obj.Poly[0] : obj.Poly[obj.nItem - 1];
    const int32_t r = sym->Extent;
    // Both distances are converted from mm to 0.01 mm and rounded.
    end.NumberDistance = r + int32_t(std::lround(numberMm * 100));
    const int32_t l = int32_t(std::lround(lineGapMm * 100));
    // For a point or text symbol the gap starts at its edge, for others at the vertex: extent 300
    // with 0.5 mm gives 350, a line symbol 50.
    end.Gap = sym->IsPointSymbol() || sym->IsTextOrMultiTextSymbol() ? r + l : l;
    end.Sym = obj.Sym;
    end.SymKnown = true;
    end.Code = code;
    end.NumberText.clear();
    end.Index = ObjectIndexOf(cs, code);
    return true;
}

// A connection line from a to b cut back at both ends, reaching 0.17 mm into each gap.
void AppendConnectionLine(TCs& cs, const TLegEnd& a, const TLegEnd& b)
{
    // With a gap of 350 the line begins 3.33 mm from the centre, (350 - 17) * 256 units. The
    // distances are measured from each end towards the other.
    LMain.Init(cs.SymbolNumbers.CourseLine, otLine, 0, 0);
    LMain.AddPoint(Calc::GetPointOnLineAtDistance(a.End, b.First, (a.Gap - 17) * 256) );
    LMain.AddPoint(Calc::GetPointOnLineAtDistance(b.First, a.End, (b.Gap - 17) * 256));
    // The computed points can have bits in the flag part, which would be read as vertex flags.
    for (uint32_t i = 0; i < 2; ++i)
        LMain.Poly[i] = TPoint{LMain.Poly[i].x & CoordinateMask, LMain.Poly[i].y & CoordinateMask};
    // The key names both ends, as in course, f31, t32, so the same leg is found again in a later
    // build. The exception ends the whole build in MakePreview.
    if (!AppendCsPreview(cs.PreviewCourse + QStringLiteral("\tf") + a.Code + QStringLiteral("\tt") + b.Code))
        throw std::runtime_error("connection line not stored");
}

double LegAngle(const TLegEnd& a, const TLegEnd& b)
{
    // In radians, counterclockwise from east, measured from where leg a ends to where b begins.
    return std::atan2(Masked(b.First.y) - Masked(a.End.y), Masked(b.First.x) - Masked(a.End.x));
}

// The number of a control beside its circle in direction d.
void PlaceControlNumber(TCs& cs, const TLegEnd& a, double d, bool fullStop)
{
    // Finishes and other ends without a number text get nothing.
    if (a.NumberText.isEmpty())
        return;
    const double c = std::cos(d), s = std::sin(d);
    // Rounded to whole 0.01 mm before the factor 256, so the offset adds no flag bits: a distance
    // of 400 in direction 0 puts the target 4 mm to the right.
    const TPoint target{(a.End.x & CoordinateMask) + int32_t(std::lround(c * a.NumberDistance)) * 256,
                        (a.End.y & CoordinateMask) + int32_t(std::lround(s * a.NumberDistance)) * 256};
    LMain.NewTextObject(cs.SymbolNumbers.ControlNumber, target, a.NumberText + (fullStop ? QStringLiteral(".") : QString()));
    // The box points are cleared before CalculateExtent fills them, so four zero points afterwards
    // mean that the text was not laid out. The box then collapses to the target.
    for (uint32_t i = 1; i < 5; ++i)
        LMain.Poly[i] = TPoint{0, 0};
    cs.o->CalculateExtent(LMain);
    // The box: lower left, lower right, upper right, upper left.
    TPoint box[4];
    bool laidOut = false;
    for (int i = 0; i < 4; ++i) {
        box[i] = TPoint{LMain.Poly[i + 1].x & CoordinateMask, LMain.Poly[i + 1].y & CoordinateMask};
        laidOut = laidOut || box[i].x != 0 || box[i].y != 0;
    }
    if (!laidOut)
        for (TPoint& p : box)
            p = TPoint{target.x & CoordinateMask, target.y & CoordinateMask};
    // Added in 64 bits, because the sum of two coordinates can exceed 32.
    auto middle = [](TPoint p, TPoint q) { return TPoint{int32_t((int64_t(p.x) + q.x) / 2), int32_t((int64_t(p.y) + q.y) / 2)}; };
    TPoint ref;
    // Picks the box point facing the control, which is then put on the target. At 45 degrees both
    // values are 0.707, so the number lies up and right and its lower left corner is used. The
    // single tests further down rely on the diagonal cases being gone.
    if (c >= 0.5 && s >= 0.5)
        ref = box[0];
    else if (c >= 0.5 && s <= -0.5)
        ref = box[3];
    else if (c <= -0.5 && s >= 0.5)
        ref = box[1];
    else if (c <= -0.5 && s <= -0.5)
        ref = box[2];
    else if (c >= 0.5) {
        ref = middle(box[0], box[3]);
        // Moving the reference 1.5 mm to the left pushes the text the same distance to the right,
        // away from the control; the opposite case mirrors this.
        ref.x -= 38400;
    } else if (c <= -0.5) {
        ref = middle(box[1], box[2]);
        ref.x += 38400;
    } else if (s > 0)
        ref = middle(box[0], box[1]);
    else
        ref = middle(box[2], box[3]);
    ref = TPoint{ref.x & CoordinateMask, ref.y & CoordinateMask};
    const int32_t dx = (target.x & CoordinateMask) - ref.x, dy = (target.y & CoordinateMask) - ref.y;
    // Without a layout the box points stay zero and the anchor alone is moved.
    const uint32_t points = laidOut ? 5 : 1;
    for (uint32_t i = 0; i < points; ++i) {
        LMain.Poly[i].x += dx;
        LMain.Poly[i].y += dy;
    }
    // The key holds just the course and the code, so a control visited twice has one stored
    // number; unless it was moved by hand, the last visit decides its place.
    if (!AppendCsPreview(cs.PreviewCourse + QStringLiteral("\td") + a.Code))
        throw std::runtime_error("number not stored");
}

// The numbers a control has in the resolved course ("3/7"); last: the number
// of the course's last control.
QString ControlNumberText(const QString& code, int32_t& last)
{
    QString text;
    int32_t counter = FirstControlNumber;
    // An E field sets the counter and each c field uses it up: starting at 1, the controls 31, 32,
    // 31 give "1/3" for 31 and 3 for last. Empty fields are skipped because f.at(0) needs a
    // character. Without any control last keeps its value.
    for (const QString& f : ResolvedCourse.split(u'\t', Qt::SkipEmptyParts)) {
        if (f.at(0) == u'E') {
            bool ok = false;
            const int32_t v = f.mid(1).toInt(&ok);
            if (ok)
                counter = v;
            continue;
        }
        if (f.at(0) != u'c')
            continue;
        if (f.mid(1) == code) {
            if (!text.isEmpty())
                text += QLatin1Char('/');
            text += QString::number(counter);
        }
        last = counter;
        ++counter;
    }
    return text;
}

// Works on the object loaded in cs.CsObj, so the caller must have fetched it just before. The copy
// takes its place and symbol but gets the new text and no object string, so it does not carry the
// original's course code.
void AppendTemporaryCopy(TCs& cs, const QString& text)
{
    LMain.CopyFrom(*cs.CsObj);
    LMain.Text = text;
    LMain.ObjectString.clear();
    LMain.ObjectStringType = ostNone;
    if (!cs.o->AppendObjectTemporary())
        throw std::runtime_error("copy not stored");
}

// A description sheet at the object's first point; field p moves it up by
// the sheet's height so that the point is its lower edge.
void AddSheet(TCs& cs, const QString& s, int32_t leg, int32_t startNo, int32_t part, bool allControls)
{
    const TPoint p = cs.CsObj->Poly[0];
    const bool text = GetStrField(s, u'o') == QLatin1String("t");
    int32_t x = p.x & CoordinateMask, y = p.y & CoordinateMask;
    // The height must match the kind of sheet drawn below, text or symbols and one course or all
    // controls, or the lower edge would miss the point.
    if (GetIntField(s, u'p', 0) != 0) {
        if (allControls)
            y += text ? CdIofText::GetAllTextCdHeight() : CdIofSymbol::GetAllSymbolCdHeight();
        else
            y += text ? CdIofText::GetTextCdHeight() : CdIofSymbol::GetSymbolCdHeight();
        y &= CoordinateMask;
    }
    if (allControls) {
        int32_t index = 0;
        if (text)
            CdIofText::MakeAllTextCd(x, y, -0x7FFFFF00, index, true);
        else
            CdIofSymbol::MakeAllSymbolCd(x, y, -0x7FFFFF00, index, true, true);
        return;
    }
    int32_t width = 0, height = 0;
    if (text)
        CdIofText::MakeTextCd(leg, startNo, part, x, y, true, true, width, height);
    else
        CdIofSymbol::MakeSymbolCd(leg, startNo, part, x, y, true, true, true, height);
}

bool IsVisibleSymbol(TCs& cs, int32_t sym)
{
    // A symbol that is missing from the set counts as not visible.
    const TBaseSym* rec = cs.o->Symbols->FindSymbol(sym);
    return rec && rec->IsStatusVisible();
}

void AddCourseObjectPreviews(TCs& cs, int32_t leg, int32_t startNo, int32_t part)
{
    const CsOptions::TCsOptions options = CsOptions::Read(cs.OptionsPs);
    for (int i = 0; i < cs.ObjectList.Count(); ++i) {
        const QString entry = cs.ObjectList.Strings(i);
        const QString kind = GetStrField(entry, u'Y');
        // The length test is needed because contains also accepts an empty string and longer
        // pieces such as "np".
        if (kind.size() != 1 || !QStringLiteral("dnpquv").contains(kind))
            continue;
        QString s;
        const TBaseSym* sym = nullptr;
        // The object is fetched by code, so its kind is compared again: another object with the
        // same code must not stand in for this one.
        if (!cs.GetObject(GetStrField(entry, u'a'), s) || GetStrField(s, u'Y') != kind || cs.CsObj->nItem == 0
            || !cs.o->GetSymInfo(cs.CsObj->Sym, sym) || !cs.o->Symbols->FindSymbol(cs.CsObj->Sym))
            continue;
        const QChar k = kind.at(0);
        if (k == u'd') {
            if (IsVisibleSymbol(cs, cs.CsObj->Sym))
                AddSheet(cs, s, leg, startNo, part, false);
            continue;
        }
        QString text;
        // The single title is used when classes are selected and the title option is 0, the other
        // title otherwise.
        if (k == u'n')
            text = ClassesSelected && options.CourseTitle == 0 ? CourseInfo.sSingle : CourseInfo.sMulti;
        else if (k == u'p')
            text = CourseInfo.sName;
        else if (k == u'q')
            text = cs.GetClassesAssignedToCourse(CourseInfo.sCourse, QStringLiteral("\r\n"));
        else if (k == u'u') {
            // The label needs a real start number; 12 on leg 3 gives "12.3".
            if (startNo <= 0)
                continue;
            text = QString::number(startNo) + QLatin1Char('.') + QString::number(leg);
        } else {
            // A normal course takes its K field, a course with variations the variation string of
            // the leg; an empty result adds no label.
            text = TCs::IsNormalCourse(CourseInfo.sCourse) ? GetStrField(CourseInfo.sCourse, u'K')
                                                           : GetVariationString(leg, true);
            if (text.isEmpty())
                continue;
        }
        // The whole course (part -1) gets no part number.
        if ((k == u'n' || k == u'p' || k == u'q') && part >= 0 && (CourseInfo.MapChange || CourseInfo.MapFlip))
            text += QStringLiteral(" (") + QString::number(part + 1) + QLatin1Char(')');
        // Part 1 of a course with a map change has become " (2)" by now, since parts count from 0.
        AppendTemporaryCopy(cs, text);
    }
}

// The connection lines of one resolution in the all-courses preview.
void DrawLegsOfResolution(TCs& cs, double lineGapMm)
{
    std::optional<TLegEnd> previous;
    for (const QString& f : ResolvedCourse.split(u'\t', Qt::SkipEmptyParts)) {
        const QChar letter = f.at(0);
        if (!QStringLiteral("scfmJI").contains(letter))
            continue;
        TLegEnd b;
        QString s;
        // A course object that cannot be found is passed over and previous stays, so the line
        // joins its neighbours directly.
        if (!LookUp(cs, f.mid(1), lineGapMm, 0, b, s))
            continue;
        if (letter != u'I' && previous
            && Calc::GetPointDistance(previous->End, b.First) > double(previous->Gap + b.Gap - 34) * 256)
            AppendConnectionLine(cs, *previous, b);
        previous = b;
    }
}

}

namespace Preview {

// A local static is created on first use, so hooks can be installed at any time, even while other
// globals are still being constructed.
THooks& Hooks()
{
    static THooks hooks;
    return hooks;
}

// Until this has run, calls through the hook pointer do not reach this unit.
void InstallPreviewHooks() { UpdateCsPreviewHook = &Preview::UpdateCsPreview; }

// Loads the entry into the global MainObjectIndex, changes its status there and writes it back, so
// whatever that global held before is lost. Index 0 stands for no object and is ignored, which
// lets callers pass a failed lookup.
void ShowObject(uint32_t l)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || l == 0 || !kmd->GetObjectIndex(l, false))
        return;
    MainObjectIndex.Status = isNormal;
    kmd->SaveObjectIndex(l);
}

void HideObject(uint32_t l)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || l == 0 || !kmd->GetObjectIndex(l, false))
        return;
    MainObjectIndex.Status = isHidden;
    kmd->SaveObjectIndex(l);
}

void HideAllCourseObjects()
{
    TCs* cs = CurrentCs();
    if (!cs)
        return;
    for (int i = 0; i < cs->ObjectList.Count(); ++i) {
        const uint32_t n = uint32_t(cs->ObjectList.GetNum(i));
        const TObjectIndex* e = n > 0 ? cs->o->Entry(n) : nullptr;
        // Entries that are not live are left alone; giving them the hidden status would make a
        // deleted object count as existing again.
        if (e && e->IsLive())
            HideObject(n);
    }
}

// The frame of the three preview makers: the current course file, the map
// back from the last preview and the keys forgotten before make runs on it.
// A failure is no preview; with a name, a failure of the standard kind is
// also reported under it and any other goes on to the caller.
template <class F>
bool MakePreview(const char* reportAs, F&& make)
{
    TCs* cs = CurrentCs();
    if (!cs)
        return false;
    try {
        RestoreFromCoursePreview();
        ForgetKeys();
        return make(cs);
    } catch (const std::exception& e) {
        if (reportAs)
            InternalErrorMessage(QStringLiteral("Preview.") + QLatin1String(reportAs), QString::fromUtf8(e.what()));
        return false;
    } catch (...) {
        if (reportAs)
            throw;
        return false;
    }
}

// Walks the resolved course once. A leg's direction is known when its far end is reached, so the
// triangle or number of the previous end is drawn then, by addLeg. The variable state tells what
// that end was: 0 nothing yet, 1 a start, 2 a control or finish, 4 an m field, 5 a J field. A part
// of -1 means the whole course; any other part is raised by one on success, ready for the next
// call.
bool MakeCoursePreview(int32_t leg, int32_t startNo, int32_t& part)
{
    return MakePreview(nullptr, [&](TCs* cs) {
        const CsOptions::TCsOptions options = CsOptions::Read(cs->OptionsPs);
        CdIofSymbol::InitControlDescriptionSize(options.CdBoxSize);
        TUndoOff undoOff;
        HideAllCourseObjects();
        cs->InitIsomSymbolNumbers();
        cs->PreviewCourse = CourseInfo.sName;

        CalcCourseLength(leg, QString());
        DoCourse(leg, part, false, false);
        // A course that resolves to nothing ends the build as no preview.
        if (ResolvedCourse.isEmpty())
            return false;
        const bool oneManContinuous = TCs::IsOneManRelayCourse(CourseInfo.sCourse)
                                      && options.OneManRelayContinuousNumbers && startNo > 0;
        // The runner's place counted from the first start number: 103 with FromNum 101 gives 2. It
        // can be negative or beyond the list, so both are tested before use.
        const int32_t runner = startNo - CourseInfo.FromNum;
        std::vector<int32_t>& lastOfLeg = CourseInfo.OneManRelayPreviousLegLastControl;
        // If this runner's last leg ended with control 12, this leg starts at 13. The legs of a
        // runner therefore have to be built in ascending order.
        if (oneManContinuous && leg > 1 && runner >= 0 && size_t(runner) < lastOfLeg.size())
            FirstControlNumber = lastOfLeg[size_t(runner)] + 1;

        const bool fullStop = options.ControlNumbering == 0 && options.FullStopAfterNumber;
        int state = 0;
        std::optional<TLegEnd> previous;
        QChar previousLetter;
        bool legDrawn = false;
        double previousAngle = 0;
        int32_t lastNumber = 0;
        const QStringList fields = ResolvedCourse.split(u'\t', Qt::SkipEmptyParts);
        // Draws what the previous end was waiting for, then the line to b. It reads state and
        // previous as they were for that end, so it has to run before either is updated.
        auto addLeg = [&](const TLegEnd& b) {
            const TLegEnd& a = *previous;
            const double angle = LegAngle(a, b);
            if (state == 1 && a.SymKnown) {
                // The symbol's angle is in tenths of a degree with north as its zero direction: a
                // leg to the north gives 900 - 900 = 0, one to the east -900.
                LMain.Init(a.Sym, otPoint, 0, int16_t(std::lround(angle * 1800 / M_PI) - 900));
                LMain.AddPoint(TPoint{a.End.x & CoordinateMask, a.End.y & CoordinateMask});
                if (!cs->o->AppendObjectTemporary())
                    throw std::runtime_error("start not stored");
            }
            // The points must be farther apart than both gaps, 7 mm for two of 350; for closer
            // ones the line is left out, but the angle is still remembered.
            if (Calc::GetPointDistance(a.End, b.First) > double(a.Gap + b.Gap) * 256)
                AppendConnectionLine(*cs, a, b);
            if (state == 2 && a.SymKnown) {
                // Without an incoming leg the number goes opposite to the outgoing one.
                double d = angle + M_PI;
                if (legDrawn) {
                    // Otherwise it goes square to the mean of both directions, turned round if
                    // that faces the outgoing leg. Arriving at 0 and leaving at 90 degrees gives
                    // 135, which is turned to 315, the outer side of the bend.
                    d = (previousAngle + angle) / 2 + M_PI / 2;
                    if (std::cos(d) * std::cos(angle) + std::sin(d) * std::sin(angle) > 0)
                        d += M_PI;
                }
                PlaceControlNumber(*cs, a, d, fullStop);
            }
            previousAngle = angle;
            legDrawn = true;
        };
        for (const QString& f : fields) {
            const QChar letter = f.at(0);
            // A single part ends at the first g or x field. For the whole course the letter test
            // below skips these fields and the walk goes on.
            if (part >= 0 && (letter == u'g' || letter == u'x'))
                break;
            if (!QStringLiteral("scfmIJ").contains(letter))
                continue;
            TLegEnd b;
            QString s;
            if (!LookUp(*cs, f.mid(1), options.LineDistance, options.NumberDistance, b, s))
                continue;
            switch (letter.unicode()) {
            // The start's own object stays hidden, because addLeg draws a copy turned towards the
            // first control.
            case u's':
                if (state > 0 && previous)
                    addLeg(b);
                state = 1;
                break;
            case u'c': {
                ShowObject(b.Index);
                if (state > 0 && previous)
                    addLeg(b);
                // The number is stored in b and drawn once the next leg gives its direction, or
                // after the loop for a closing control.
                const QString number = ControlNumberText(b.Code, lastNumber);
                // For the third control with code 31 the options give "3-31", "31" or "3".
                b.NumberText = options.ControlNumbering == 1   ? number + QLatin1Char('-') + b.Code
                               : options.ControlNumbering == 2 ? b.Code
                                                               : number;
                state = 2;
                break;
            }
            case u'f':
            case u'm':
                ShowObject(b.Index);
                if (state > 0 && previous)
                    addLeg(b);
                // A finish shares state 2 with the controls, but its number text is empty, so no
                // number is drawn for it.
                state = letter == u'f' ? 2 : 4;
                break;
            case u'I': {
                const TBaseSym* sym = cs->o->Symbols->FindSymbol(b.Sym);
                state = sym && sym->IsPointSymbol() && sym->CsObjType == csStart ? 1 : 2;
                break;
            }
            case u'J':
                if (state > 0 && previous)
                    addLeg(b);
                state = 5;
                break;
            default:
                break;
            }
            // Set after the switch, because addLeg still needs the end before b.
            previous = b;
            previousLetter = letter;
        }
        // A start with no leg after it was not drawn turned, so its own object is shown, except
        // when its code is that of the first field.
        if (previous && state == 1 && !fields.isEmpty() && previous->Code != fields.first().mid(1))
            ShowObject(previous->Index);
        // A course ending in a control has no outgoing leg; the number goes straight on in the
        // direction of the last one.
        if (previous && state == 2 && previousLetter == u'c')
            PlaceControlNumber(*cs, *previous, previousAngle, fullStop);

        AddCourseObjectPreviews(*cs, leg, startNo, part);
        // Raised after the titles and sheets were made, as they use the current part number.
        if (part >= 0)
            ++part;
        if (oneManContinuous && leg > 0 && lastNumber > 0 && runner >= 0) {
            // The list grows to reach this runner and new places are 0, which makes numbering
            // begin at 1 for a runner with nothing stored.
            if (size_t(runner) >= lastOfLeg.size())
                lastOfLeg.resize(size_t(runner) + 1, 0);
            lastOfLeg[size_t(runner)] = lastNumber;
        }
        return true;
    });
}

bool MakeAllObjectsPreview()
{
    return MakePreview(nullptr, [](TCs* cs) {
        const CsOptions::TCsOptions options = CsOptions::Read(cs->OptionsPs);
        CdIofSymbol::InitControlDescriptionSize(options.CdBoxSize);
        TUndoOff undoOff;
        HideAllCourseObjects();
        cs->InitIsomSymbolNumbers();
        cs->PreviewCourse = QStringLiteral("<All>");
        // At index -2 the code is followed by the control's statistic, as in "31 [45]", and the
        // titles change with it.
        const bool counts = cs->SelectedCourseIndex == -2;
        for (int i = 0; i < cs->ObjectList.Count(); ++i) {
            const QString entry = cs->ObjectList.Strings(i);
            const uint32_t n = uint32_t(cs->ObjectList.GetNum(i));
            const TObjectIndex* e = n > 0 ? cs->o->Entry(n) : nullptr;
            // The object is loaded into cs.CsObj here, where the copies and the sheet below find
            // it.
            if (!e || !e->IsLive() || !cs->o->GetObject(n, *cs->CsObj, false))
                continue;
            const QString kind = GetStrField(entry, u'Y');
            const QString code = GetStrField(entry, u'a');
            if (kind.isEmpty()) {
                HideObject(n);
                continue;
            }
            const QChar k = kind.at(0);
            const TZelkObject& obj = *cs->CsObj;
            if (k == u'c' || k == u'f' || k == u'm' || k == u's') {
                ShowObject(n);
                const TBaseSym* sym = cs->o->Symbols->FindSymbol(obj.Sym);
                if (obj.Otp != otPoint || code.isEmpty() || !sym || obj.nItem == 0)
                    continue;
                QString text = code;
                if (counts && k != u'm')
                    text += QStringLiteral(" [") + QString::number(CsStatistik::GetControlStatistic(*cs, code)) + QLatin1Char(']');
                // Right and up by 0.7 of the extent each: extent 300 gives 2.1 mm both ways, about
                // 2.97 mm along the diagonal and so close to the symbol's edge.
                const int32_t shift = int32_t(std::lround(0.7 * sym->Extent)) * 256;
                LMain.NewTextObject(cs->SymbolNumbers.AllObjectsCode,
                                    TPoint{(obj.Poly[0].x & CoordinateMask) + shift, (obj.Poly[0].y & CoordinateMask) + shift},
                                    text);
                for (uint32_t p = 1; p < 5; ++p)
                    LMain.Poly[p] = TPoint{0, 0};
                // The count is part of the key, so after a change of the count the text is stored
                // as a new object instead of replacing the old one.
                if (!AppendCsPreview(QStringLiteral("<All>\td") + text))
                    return false;
            } else if (k == u'd') {
                if (options.CdForAllControls && IsVisibleSymbol(*cs, obj.Sym)) {
                    QString s = entry;
                    AddSheet(*cs, s, 0, 0, -1, true);
                }
            } else if (k == u'n' || k == u'p' || k == u'q') {
                AppendTemporaryCopy(*cs, counts ? s_Runners : s_AllControls);
            }
        }
        return true;
    });
}

bool DrawAllCourses()
{
    return MakePreview("DrawAllCourses", [](TCs* cs) {
        TUndoOff undoOff;
        HideAllCourseObjects();
        const double lineGap = CsOptions::Read(cs->OptionsPs).LineDistance;
        cs->InitIsomSymbolNumbers();
        cs->PreviewCourse = QStringLiteral("<AllCourses>");
        for (int i = 0; i < cs->ObjectList.Count(); ++i) {
            const QString entry = cs->ObjectList.Strings(i);
            const uint32_t n = uint32_t(cs->ObjectList.GetNum(i));
            const TObjectIndex* e = n > 0 ? cs->o->Entry(n) : nullptr;
            if (!e || !e->IsLive())
                continue;
            const QString kind = GetStrField(entry, u'Y');
            if (kind.isEmpty()) {
                HideObject(n);
                continue;
            }
            const QChar k = kind.at(0);
            if (k == u'c' || k == u'f' || k == u'm' || k == u's') {
                // Objects that no course uses stay hidden from the step above.
                if (cs->IsCourseObjectUsedInAnyCourse(GetStrField(entry, u'a')))
                    ShowObject(n);
            } else if ((k == u'n' || k == u'p' || k == u'q') && cs->SelectedCourseIndex == -3) {
                if (cs->o->GetObject(n, *cs->CsObj, false))
                    AppendTemporaryCopy(*cs, s_All + QLatin1Char(' ') + s_Courses);
            }
        }
        for (int c = 0; c < cs->CourseList.Count(); ++c) {
            CheckCourse(c, false, true, true, false, true);
            CourseInfo.sCourse = cs->CourseList.Strings(c);
            if (TCs::IsNormalCourse(CourseInfo.sCourse)) {
                DoCourse(0, -1, false, false);
                // The key prefix is the same for all courses, so a leg shared by several of them
                // is found again and stored once.
                DrawLegsOfResolution(*cs, lineGap);
                continue;
            }
            // At least one leg is drawn, even if the number of legs is 0.
            const int32_t toLeg = CourseInfo.LegVar ? std::max(1, CourseInfo.nLegs) : 1;
            for (int32_t leg = 1; leg <= toLeg; ++leg) {
                DoCourse(leg, -1, true, false);
                // Each leg starts from the first branch everywhere. The body runs before the next
                // selection is asked for, so a leg without forks is drawn once.
                SelectedBranch.fill(0);
                for (;;) {
                    DoCourse(leg, -1, false, false);
                    DrawLegsOfResolution(*cs, lineGap);
                    if (!CsVariation::NextBranchSelection(ForkCount))
                        break;
                }
            }
        }
        return true;
    });
}

// Brings the preview in line with the preview button: the old one is taken back in every case, a
// new one is built if the button is down and the course passes its check.
void UpdateCsPreview()
{
    THooks& h = Hooks();
    TCs* cs = CurrentCs();
    if (!cs)
        return;
    struct TWorking {
        TWorking() : Saved(Working)
        {
            Working = true;
            if (Hooks().SetBusyCursor)
                Hooks().SetBusyCursor(true);
        }
        // Runs on every way out, after a reported error too. The map is redrawn while Working is
        // still set; then the earlier value comes back, so a nested use does not end the outer
        // one.
        ~TWorking()
        {
            if (Hooks().SetBusyCursor)
                Hooks().SetBusyCursor(false);
            if (Hooks().RedrawMap)
                Hooks().RedrawMap();
            Working = Saved;
        }
        bool Saved;
    } working;
    auto setWorkMode = [&](int32_t mode) {
        // Without an installed hook the mode is written directly.
        if (h.SetWorkMode)
            h.SetWorkMode(mode);
        else
            WorkMode = mode;
    };
    try {
        RestoreFromCoursePreview();
        // Without a listener the button counts as not pressed.
        const bool down = CsBoxListener && CsBoxListener->IsPreviewBtnDown();
        // Undo steps never cross a switch of the preview.
        if (down != cs->IsPreview)
            Undo::ClearUndo();
        // Off while the preview is built and set again when it is done, so a build ended by an
        // exception leaves it off.
        cs->IsPreview = false;
        const int32_t index = cs->SelectedCourseIndex;
        if (down && CheckCourse(index, false, true, false, true, true)) {
            // The hook may change the options for this one course. The original text is put back
            // on leaving the block, also after an exception, so the changes last just for this
            // build.
            const QString kept = cs->OptionsPs;
            if (h.SetControlDescriptionParameter)
                h.SetControlDescriptionParameter(index, cs->OptionsPs);
            struct TRestore {
                QString& Target;
                QString Value;
                ~TRestore() { Target = Value; }
            } restore{cs->OptionsPs, kept};
            // Read after the hook, since the box size may be among the changed options.
            CdIofSymbol::InitControlDescriptionSize(CsOptions::Read(cs->OptionsPs).CdBoxSize);
            int32_t part = -1;
            // Index -3 is all courses, other negative values are all controls, and the rest are
            // positions in the course list, drawn as a whole with leg 0.
            if (index == -3)
                DrawAllCourses();
            else if (index < 0)
                MakeAllObjectsPreview();
            else
                MakeCoursePreview(0, 0, part);
            cs->IsPreview = true;
            if (WorkMode <= wmStairway)
                setWorkMode(wmSelectObjectAndEditVertex);
        }
        if (h.EnableResetBtn)
            h.EnableResetBtn(cs->IsPreview);
        ObjectIteration::DeselectAllObjects();
        if (h.ClearEditMarks)
            h.ClearEditMarks();
        if (WorkMode == 34 || WorkMode == 35 || WorkMode == 37)
            setWorkMode(wmSelectObjectAndEditVertex);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Preview.UpdateCsPreview"), QString::fromUtf8(e.what()));
    }
}

}

namespace CsPreview {

// Stores the object the caller has prepared in LMain. If live objects exist under key, they are
// updated and shown, otherwise a new one is appended.
bool AppendCsPreview(const QString& key)
{
    TCs* cs = CurrentCs();
    if (!cs)
        return false;
    try {
        TKmd& kmd = *cs->o;
        // A saved entry keeps its view type; the preview flag would mark it changed.
        TPreviewOffGuard previewOff(cs->IsPreview);
        cs->PreviewCourse = GetFirstField(key);
        LMain.ObjectString = key;
        LMain.ObjectStringType = ostCsPreview;
        const QVector<int>* found = FindKey(*cs, key);
        bool matched = false;
        if (found) {
            // LMain is overwritten when a stored object is read, so the caller's version is kept
            // here and put back after the loop.
            TZelkObject edit(TZelkObject::TGrowOnDemand{8});
            edit.CopyFrom(LMain);
            for (int k = int(found->size()) - 1; k >= 0; --k) {
                const uint32_t n = uint32_t(cs->PreviewList.GetNum((*found)[k]));
                const TObjectIndex* e = n > 0 ? kmd.Entry(n) : nullptr;
                // Deleted or empty entries are passed over. If nothing else is found, the key gets
                // a second entry in the list.
                if (!e || !(e->Status == isNormal || e->Status == isHidden) || e->Len == 0)
                    continue;
                matched = true;
                // An object nobody has touched takes the new geometry, so it follows when a
                // control is moved.
                if (e->IsUnmodifiedPreviewObject()) {
                    LMain.CopyFrom(edit);
                    UndoMain.ClearObjectHeader();
                    kmd.SaveObject(n, false, true);
                } else if (kmd.GetObject(n, LMain, false)) {
                    // Moved by hand: its geometry stays, the text follows.
                    if (!edit.Text.isEmpty())
                        LMain.Text = edit.Text;
                    UndoMain.ClearObjectHeader();
                    kmd.SaveObject(n, false, true);
                }
                Preview::ShowObject(n);
            }
            LMain.CopyFrom(edit);
        }
        if (matched)
            return true;
        if (!kmd.AppendObject(vtCsPreviewUnmodified, 0, isNormal, true, true))
            return false;
        // MainObjectIndex holds the object just appended; calling ShowObject before this line
        // would replace it.
        cs->PreviewList.AddNum(key, int32_t(MainObjectIndex.Index));
        // Adds the new position when the index was in step until now, which saves a rebuild for
        // each object. If it was not, the differing count makes the next FindKey rebuild it.
        if (Keys.List == &cs->PreviewList && Keys.Count == cs->PreviewList.Count() - 1) {
            Keys.Positions[key].push_back(cs->PreviewList.Count() - 1);
            Keys.Count = cs->PreviewList.Count();
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsPreview.AppendCsPreview"), QString::fromUtf8(e.what()));
        return false;
    }
}

// Lays out one text of all control descriptions and measures its box, in coordinate units; 0 when
// there is nothing to describe.
int32_t GetTextCdWidth()
{
    TCs* cs = CurrentCs();
    if (!cs || cs->ObjectList.Count() == 0)
        return 0;
    QString text;
    for (int i = 0; i < cs->ObjectList.Count(); ++i) {
        const QString& s = cs->ObjectList.Strings(i);
        const QString t = GetStrField(s, u't');
        // Controls get a line even without a description, other objects just when they have one.
        if (GetStrField(s, u'Y') != QLatin1String("c") && t.isEmpty())
            continue;
        text += Tab + GetStrField(s, u'a') + Tab + t + QStringLiteral("\r\n");
    }
    if (text.isEmpty())
        return 0;
    cs->InitIsomSymbolNumbers();
    TZelkObject object(TZelkObject::TGrowOnDemand{8});
    object.NewTextObject(cs->SymbolNumbers.CdTextControl, TPoint{0, 0}, text);
    // Cleared so that a text which is not laid out measures 0.
    for (uint32_t i = 1; i < 5; ++i)
        object.Poly[i] = TPoint{0, 0};
    cs->o->CalculateExtent(object);
    // The lower right corner of the box minus its lower left.
    return (object.Poly[2].x & CoordinateMask) - (object.Poly[1].x & CoordinateMask);
}

}
