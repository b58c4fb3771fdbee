// CsPreview.cpp — course check, resolution by leg, part and variation,
// variation names and check sums, and the course length.
#include "course/CsPreview.h"

#include <algorithm>
#include <QLocale>

#include "course/Cs.h"
#include "course/CsVariation.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"

namespace CsPreview {

namespace {

const QString Tab = QStringLiteral("\t");
const QString LineBreak = QStringLiteral("\r\n");

// Null when no map is open or it has no course part. CheckCourse then returns false, and
// CalcCourseLength stops with its lists emptied.
TCs* CurrentCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

struct TField {
    QChar Code;
    QString Value;
};

// The fields behind the course name.
std::vector<TField> CourseFields(const QString& course)
{
    std::vector<TField> fields;
    // The first field is the course name and is passed over, so a caller whose text has no name
    // must put an empty field in front, as CourseLength does.
    int position = FirstFieldEnd(course);
    while (position < course.size()) {
        TField f;
        ReadNextField(course, f.Code, f.Value, position);
        if (f.Code != u' ' || !f.Value.isEmpty())
            fields.push_back(f);
    }
    return fields;
}

// These four codes are the points of the route: the walk remembers them as fork labels and join
// points, and CourseLength measures between them. Other codes that CheckCourse looks up, such as d
// or n, are not written by the walk.
bool IsObjectCode(QChar c) { return c == u's' || c == u'c' || c == u'f' || c == u'm'; }

bool IsSymbolKnown(TKmd* kmd, int32_t sym) { return kmd->Symbols && kmd->Symbols->FindSymbol(sym); }

// Looks up one object of the course; false after a reported problem.
bool CheckObject(TCs* cs, const QString& code, bool reportMissing, const QString& missingText)
{
    QString s;
    if (!cs->GetObject(code, s)) {
        // With reportMissing false a missing object passes, so a course with gaps can still be
        // resolved; CourseLength skips such objects in the same way.
        if (!reportMissing)
            return true;
        ErrorMessage(missingText, code, 0, true);
        return false;
    }
    // An object whose field Y is "t" passes without a symbol check, and CourseLength leaves it out
    // of the distances too.
    if (GetStrField(s, u'Y') == QLatin1String("t"))
        return true;
    if (IsSymbolKnown(cs->o, cs->CsObj->Sym))
        return true;
    // An unknown symbol is reported even when reportMissing is false, because that flag covers
    // missing objects alone.
    ErrorMessage(s_Object + QStringLiteral(": ") + code + LineBreak + s_SymbolNotDefined, QString(), 0, false);
    return false;
}

// Builds both titles from the title setting. With course and classes, course A run by H21 and D21
// gives "A: H21 - D21" on one line and A, H21, D21 on three; with classes only it gives "H21 -
// D21". A title left empty, say because no class uses the course, falls back to the course name.
void FillTitlesForCourse(TCs* cs, const QString& name)
{
    CourseInfo.sName = name;
    QString single, multi;
    if (cs->IsCourseTitleCourseAndClassesOrCourseOnly())
        single = multi = name;
    if (cs->IsCourseTitleClassesOrCourseAndClasses()) {
        bool first = true;
        for (int i = 0; i < cs->ClassList.Count(); ++i) {
            const QString& c = cs->ClassList.Strings(i);
            if (GetStrField(c, u'c') != name)
                continue;
            const QString className = GetFirstField(c);
            if (!single.isEmpty())
                single += first ? QStringLiteral(": ") : QStringLiteral(" - ");
            single += className;
            if (!multi.isEmpty())
                multi += LineBreak;
            multi += className;
            first = false;
        }
    }
    CourseInfo.sSingle = single.isEmpty() ? name : single;
    CourseInfo.sMulti = multi.isEmpty() ? name : multi;
}

bool IsStartNumber(const QString& text, int32_t& value) { return TryTextToInt(text.trimmed(), value); }

// Reads the range from the course's fields F and T, or from the class list's f and t, and stores
// it only when both ends are valid. From must be a number other than 0 and To must not be below
// it, so 5 to 5 passes and 5 to 4 fails.
bool CheckStartNumberRange(TCs* cs)
{
    QString from, to;
    if (cs->IsClassesCreatedAutomatically()) {
        from = GetStrField(CourseInfo.sCourse, u'F');
        to = GetStrField(CourseInfo.sCourse, u'T');
    } else {
        for (int i = 0; i < cs->ClassList.Count(); ++i) {
            const QString& c = cs->ClassList.Strings(i);
            // sName holds a class name or a course name depending on how CheckCourse was called,
            // so both are compared. The loop runs on after a hit: with several classes on one
            // course the last one gives the range.
            if (GetFirstField(c) == CourseInfo.sName || GetStrField(c, u'c') == CourseInfo.sName) {
                from = GetStrField(c, u'f');
                to = GetStrField(c, u't');
            }
        }
    }
    // A number never entered is named as missing, not left as an empty "= ".
    auto fail = [](const QString& which, const QString& value) {
        const QString shown = value.trimmed().isEmpty() ? s_None.toLower() : value;
        ErrorMessage(s_Class + QStringLiteral(": ") + CourseInfo.sName + LineBreak + s_StartNumNotCorrect
                         + QStringLiteral(" (") + which + QStringLiteral(" = ") + shown + QLatin1Char(')'),
                     QString(), 0, false);
        return false;
    };
    int32_t f = 0, t = 0;
    if (!IsStartNumber(from, f) || f == 0)
        return fail(s_From, from);
    if (!IsStartNumber(to, t) || t < f)
        return fail(s_To, to);
    CourseInfo.FromNum = f;
    CourseInfo.ToNum = t;
    return true;
}

bool CheckOneClassOnly(TCs* cs)
{
    QStringList classes;
    cs->GetClassesAssignedToCourse(CourseInfo.sCourse, classes, QStringLiteral("|"));
    if (classes.size() <= 1)
        return true;
    ErrorMessage(s_Course + QLatin1Char(' ') + CourseInfo.sName + QLatin1Char(' ') + s_IsAssignedTo + QLatin1Char(' ')
                     + s_Classes + QLatin1Char(' ') + classes.join(QLatin1Char(',')) + LineBreak
                     + s_OneClassRelayCourse,
                 QString(), 0, false);
    return false;
}

// Resolves each leg for a sample of start numbers and adds up their variations for comparison. The
// caller must make sure that ToNum is not below FromNum, since the list is sized from their
// difference.
void CheckVariationSums()
{
    if (CourseInfo.nLegs <= 0)
        return;
    const int32_t toNum = CourseInfo.ToNum;
    // At most eleven numbers are tried: 101 to 250 is cut to 101 to 111. The sum is formed in 64
    // bits so that a FromNum near the upper limit does not overflow.
    const int32_t last = int32_t(std::min<int64_t>(toNum, int64_t(CourseInfo.FromNum) + 10));
    // ToNum holds the shortened end while the sums are collected and gets its real value back
    // after the loop. An early return added in between would leave the course with the short
    // range.
    CourseInfo.ToNum = last;
    CsVariation::VariationCheckSumList.assign(size_t(int64_t(last) - CourseInfo.FromNum + 1), 0);
    CsVariation::InitVariationPermutations();
    for (int32_t s = CourseInfo.FromNum; s <= last; ++s) {
        for (int32_t leg = 1; leg <= CourseInfo.nLegs; ++leg) {
            // The recording run must come first: it fills the branch counts of this leg and then
            // resets the selection, which would wipe out the choice made for the start number.
            DoCourse(leg, -1, true, false);
            CsVariation::SetVariationsForStartNumber(s);
            CsVariation::AddVariationCheckSum(s, leg);
        }
    }
    CourseInfo.ToNum = toNum;
    // A team that runs another set of variations is logged; the course still draws.
    CsVariation::CheckVariationCheckSumList();
}

// ---- Resolution walk ----------------------------------------------------------------

class TWalk {
public:
    TWalk(const QString& course, int32_t leg, int32_t part, bool record, bool markers, bool depths)
        : Fields(CourseFields(course)), Leg(leg), Part(part), Record(record), Markers(markers), Rank(leg)
    {
        if (!depths)
            return;
        // A field that opens a variation already counts as inside it, and one that closes it as
        // outside. The fields s l b c b c p f get the depths 0 1 1 1 1 1 0 0, which is how
        // FindJoin recognises the way out of a branch.
        int d = 0;
        Depths.reserve(Fields.size());
        for (const TField& f : Fields) {
            if (f.Code == u'r' || f.Code == u'l')
                ++d;
            else if (f.Code == u'p' || f.Code == u'q')
                --d;
            Depths.push_back(d);
        }
    }

    void Run()
    {
        ResolvePart();
        // Only a recording run replaces ForkCount, so later runs that follow a selection leave the
        // recorded number in place.
        if (Record)
            ForkCount = std::min(Fork, MaxForks);
    }

private:
    std::vector<TField> Fields;
    std::vector<int> Depths;
    size_t Next = 0;
    TField Cur;
    int Depth = 0;
    int LastDepth = 0;
    QString LastBranch;
    QStringList LastCode;   // per depth
    QString BranchText;
    int32_t Leg, Part;
    bool Record, Markers;
    // Place of the leg among the legs of the branch being walked, stored with each recorded fork.
    // Outside leg variations it is the leg number itself.
    int32_t Rank;
    // Number the next control would get. It counts controls outside the wanted part as well,
    // unlike FirstControlNumber, which is raised just by those in front of that part.
    int32_t Running = 1;
    int32_t PartCounter = 0;
    int Fork = 0;

    // Without the depth table everything lies at depth 0, so LastCode keeps a single entry, the
    // last object passed.
    int DepthAt(size_t i) const { return Depths.empty() ? 0 : Depths[i]; }

    // Moves to the next field; Next then points one past Cur. At the end Cur becomes an empty
    // field, so the loops that test Cur.Code for a branch letter stop there even when the closing
    // field is absent.
    bool Read()
    {
        if (Next >= Fields.size()) {
            Cur = TField{};
            return false;
        }
        Cur = Fields[Next];
        Depth = DepthAt(Next);
        ++Next;
        if (Cur.Code == u'b')
            BranchText = Cur.Value;
        else if (Cur.Code == u'p')
            BranchText.clear();
        return true;
    }

    void Write(QChar code, const QString& value = QString()) { ResolvedCourse += Tab + code + value; }

    // Code of the object at which a variation forks off. It has to be fetched before the branches
    // are walked, because they overwrite LastDepth and may overwrite LastCode.
    QString Label() const
    {
        if (LastCode.isEmpty())
            return QString();
        return LastDepth >= 0 && LastDepth < LastCode.size() ? LastCode[LastDepth] : LastCode.back();
    }

    // Parts count from 0, and -1 stands for the whole course.
    bool InPart() const { return Part == -1 || PartCounter == Part; }

    // Forks beyond the arrays are counted but not recorded; the check refuses such courses.
    uint8_t* ForkByte(TForkBytes& bytes, int fork) { return fork >= 0 && fork < MaxForks ? &bytes[size_t(fork)] : nullptr; }

    void SetByte(TForkBytes& bytes, int fork, int value)
    {
        // Values are clamped instead of wrapped, so a count of 256 is stored as 255 and not as 0.
        if (uint8_t* b = ForkByte(bytes, fork))
            *b = uint8_t(std::clamp(value, 0, 255));
    }

    // Walks fields until one that ends a branch (b, p, q or v) or the end of the course, and
    // leaves that field in Cur for the caller to decide whether another branch follows. Nested
    // variations are handled by LegVariation and TeamVariation, which call back into this method,
    // so an inner closing field is used up before the outer walk goes on.
    void ResolvePart()
    {
        while (Read()) {
            const QChar c = Cur.Code;
            if (c == u'b' || c == u'q' || c == u'v')
                return;
            if (c == u'p') {
                if (Markers)
                    Write(u'P');
                return;
            }
            if (IsObjectCode(c) || c == u'k' || c == u't' || c == u'w') {
                if (InPart()) {
                    Write(c, Cur.Value);
                    LastDepth = Depth;
                    LastBranch = BranchText;
                } else if (PartCounter < Part && c == u'c') {
                    // A control in front of the wanted part moves the numbering on: with three
                    // controls before the first map change, part 1 starts at number 4.
                    ++FirstControlNumber;
                }
                if (IsObjectCode(c)) {
                    while (LastCode.size() <= Depth)
                        LastCode << QString();
                    LastCode[Depth] = Cur.Value;
                }
                if (c == u'c')
                    ++Running;
            } else if (c == u'g' || c == u'x') {
                if (Part == -1) {
                    Write(c);
                } else {
                    ++PartCounter;
                    // The change is written as the end of the part it closes, hence the comparison
                    // with the count before the increment; the following part does not repeat it.
                    if (PartCounter - 1 == Part)
                        Write(c);
                }
            } else if (c == u'l') {
                LegVariation();
            } else if (c == u'r') {
                TeamVariation();
            }
        }
    }

    void SkipTo(QChar a, QChar b)
    {
        while (Cur.Code != a && Cur.Code != b && Read()) {
        }
    }

    // Walks the branches of a leg variation. Leg 0 writes each one, with I (where it forks off), E
    // (the number it starts from) and J (where it rejoins); any other leg follows the branches
    // whose leg list names it.
    void LegVariation()
    {
        if (Markers)
            Write(u'L');
        const QString label = Label();
        Read();
        SkipTo(u'b', u'p');
        const int32_t n0 = Running, rank0 = Rank;
        int32_t maxRunning = Running;
        bool first = true;
        while (Cur.Code == u'b') {
            if (Leg == 0) {
                // The branches are alternatives, so each starts from the same number, and the
                // course goes on from the highest one reached. Starting at 4, branches of one and
                // two controls reach 5 and 6, and numbering continues at 6.
                Running = n0;
                if (!first) {
                    Write(u'I', label);
                    Write(u'E', QString::number(n0));
                }
                const qsizetype before = ResolvedCourse.size();
                ResolvePart();
                FindJoin(before);
            } else {
                Rank = RankOfLeg(Cur.Value);
                if (Rank == 0)
                    SkipLegBranch();
                else
                    ResolvePart();
            }
            maxRunning = std::max(maxRunning, Running);
            first = false;
        }
        Running = maxRunning;
        // Behind the variation the rank of the surrounding branch counts again.
        Rank = rank0;
    }

    // The value lists single legs, not a span: in "1-3" leg 3 has rank 2, while leg 2 gets 0,
    // which means that it does not run this branch.
    int32_t RankOfLeg(const QString& legs) const
    {
        const QStringList list = legs.split(QLatin1Char('-'));
        for (int i = 0; i < list.size(); ++i) {
            int32_t n = 0;
            if (TryTextToInt(list[i].trimmed(), n) && n == Leg)
                return i + 1;
        }
        return 0;
    }

    // Up to the next branch of this variation or past its end.
    void SkipLegBranch()
    {
        // Counts inner leg variations, so that their b and p fields are not taken for the end of
        // the branch being skipped.
        int nesting = 0;
        while (Read()) {
            const QChar c = Cur.Code;
            if (c == u'l') {
                ++nesting;
            } else if (c == u'p') {
                if (Markers)
                    Write(u'P');
                if (--nesting < 0)
                    return;
            } else if (c == u'b' && nesting == 0) {
                return;
            } else if (c == u'r') {
                SetByte(MaxBranches, Fork, std::max<int>(ForkByte(MaxBranches, Fork) ? MaxBranches[size_t(Fork)] : 0,
                                                         BranchValue(Cur.Value)));
                if (Record) {
                    // One branch means there is nothing to choose, so the variation string shows
                    // no letter for this fork and the check sum ignores it.
                    SetByte(BranchCount, Fork, 1);
                    SetByte(ForkLeg, Fork, 0);
                }
                // A fork in a skipped branch still takes an index. Otherwise the forks behind it
                // would move down and read the selection meant for another fork.
                ++Fork;
            }
        }
    }

    // Number of branches a fork declares; text that is no number counts as one branch.
    static int BranchValue(const QString& value)
    {
        int32_t n = 0;
        return TryTextToInt(value.trimmed(), n) ? n : 1;
    }

    // Takes the next fork index and walks the branches. Leg 0 or a run with markers writes them
    // all; otherwise one is followed: the first when recording, else the one in SelectedBranch. A
    // recording run therefore has to come before the selection is set and the course resolved
    // again.
    void TeamVariation()
    {
        const int n = BranchValue(Cur.Value);
        if (Markers)
            Write(u'H');
        const QString label = Label();
        const int fork = Fork++;
        if (uint8_t* m = ForkByte(MaxBranches, fork))
            *m = uint8_t(std::clamp(std::max<int>(*m, n), 0, 255));
        Read();
        SkipTo(u'v', u'q');
        int follow = 0;
        if (Record) {
            SetByte(BranchCount, fork, n);
            SetByte(ForkLeg, fork, Rank);
        } else if (const uint8_t* s = ForkByte(SelectedBranch, fork)) {
            follow = *s;
        }
        const int32_t n0 = Running;
        int32_t maxRunning = Running;
        for (int k = 0; Cur.Code == u'v'; ++k) {
            if (Leg == 0 || Markers) {
                Running = n0;
                if (k > 0) {
                    Write(u'I', label);
                    Write(u'E', QString::number(n0));
                }
                const qsizetype before = ResolvedCourse.size();
                ResolvePart();
                FindJoin(before);
            } else if (k == follow) {
                ResolvePart();
            } else {
                // Cur still stands on this branch's own v, where SkipTo would stop at once, so one
                // field is read first.
                Read();
                SkipTo(u'v', u'q');
            }
            maxRunning = std::max(maxRunning, Running);
        }
        Running = maxRunning;
        if (Record)
            Write(u'K');
    }

    // The object where the branch just written meets the course again.
    void FindJoin(qsizetype lengthBefore)
    {
        const bool wrote = ResolvedCourse.size() > lengthBefore;
        QString branch = BranchText;
        for (size_t i = Next; i < Fields.size(); ++i) {
            const TField& f = Fields[i];
            if (f.Code == u'b')
                branch = f.Value;
            else if (f.Code == u'p')
                branch.clear();
            if (!IsObjectCode(f.Code))
                continue;
            const int d = DepthAt(i);
            // The join must be shallower than the last object written and lie in the same leg
            // branch or outside any. A branch that wrote nothing left LastDepth at the level
            // outside it, so there an equal depth is enough.
            if ((d < LastDepth && (branch == LastBranch || branch.isEmpty())) || (!wrote && d == LastDepth)) {
                Write(u'J', f.Value);
                // The join counts as the last place reached, so that when an enclosing branch ends
                // here too, its own search starts from this level.
                LastDepth = d;
                LastBranch = branch;
                return;
            }
        }
    }
};

}

void ClearCourseInfo() { CourseInfo = TCourseInfo{}; }

bool CheckLegsDefined(const QString& course, bool showMessage)
{
    if (TCs::IsNormalCourse(course) || TCs::IsNumberOfLegsDefined(course))
        return true;
    if (showMessage)
        ErrorMessage(s_Course + QStringLiteral(": ") + GetFirstField(course) + LineBreak + s_NumLegsNotDefined,
                     QString(), 0, false);
    return false;
}

bool CheckCourse(int32_t index, bool isClass, bool checkObjects, bool checkStartNumbers, bool checkVariations,
                 bool checkOneClass)
{
    // During undo or redo the check passes at once and CourseInfo keeps its previous contents.
    if (Undo::UndoRedoRunning)
        return true;
    TCs* cs = CurrentCs();
    if (!cs)
        return false;
    TKmd* kmd = cs->o;
    // Looking up objects changes the current object, so its index is noted here and loaded again
    // after a successful check, provided it still exists.
    const uint32_t keptIndex = MainObjectIndex.Index;
    ClearCourseInfo();
    auto restoreIndex = [&] {
        if (keptIndex != 0 && keptIndex <= kmd->nIndex && MainObjectIndex.Index != keptIndex)
            kmd->GetObjectIndex(keptIndex, false);
    };

    // The pseudo courses have no string to walk, so every object code in use is checked instead,
    // and missing ones are reported whatever checkObjects says.
    if (index < 0 && index >= -3) {
        CourseInfo.sCourse = index == -3 ? QStringLiteral("<AllCourses>") : QStringLiteral("<All>");
        for (const QString& code : cs->GetListWithAllCodes())
            if (!CheckObject(cs, code, true, s_ObjectNotFound))
                return false;
        restoreIndex();
        return true;
    }
    if (isClass) {
        if (!cs->ClassList.InRange(index))
            return false;
        const QString& c = cs->ClassList.Strings(index);
        const QString className = GetFirstField(c);
        const QString courseName = GetStrField(c, u'c');
        if (courseName.isEmpty()) {
            ErrorMessage(className + LineBreak + s_NoCourseAssigned, QString(), 0, false);
            return false;
        }
        const int course = cs->GetCourseIndexByCourseName(courseName);
        if (course < 0) {
            ErrorMessage(className + LineBreak + s_CourseNotFound, courseName, 0, true);
            return false;
        }
        CourseInfo.sCourse = cs->CourseList.Strings(course);
        CourseInfo.sName = className;
        CourseInfo.sSingle = className;
        CourseInfo.sMulti = courseName + LineBreak + className;
    } else {
        if (!cs->CourseList.InRange(index))
            return false;
        CourseInfo.sCourse = cs->CourseList.Strings(index);
        FillTitlesForCourse(cs, GetFirstField(CourseInfo.sCourse));
    }
    const QString& course = CourseInfo.sCourse;
    CourseInfo.CourseType = TCs::IsRelayCourse(course) ? 1 : TCs::IsOneManRelayCourse(course) ? 2 : 0;
    const bool relay = CourseInfo.CourseType != 0;
    if (relay) {
        // Without a defined number of legs the message appears but the check goes on with nLegs at
        // 0, which makes CheckVariationSums return at once.
        if (CheckLegsDefined(course, true))
            CourseInfo.nLegs = TCs::GetNumberOfLegsByCourse(course);
        if (checkStartNumbers && !CheckStartNumberRange(cs))
            return false;
        if (checkOneClass && !CheckOneClassOnly(cs))
            return false;
    }
    const QString missing = s_Course + QStringLiteral(": ") + CourseInfo.sName + LineBreak + s_ObjectNotFound;
    int forks = 0;
    for (const TField& f : CourseFields(course)) {
        switch (f.Code.unicode()) {
        case u'c': case u'd': case u'f': case u'm': case u'n': case u'o': case u's': case u'u':
            if (!CheckObject(cs, f.Value, checkObjects, missing))
                return false;
            break;
        case u'g': CourseInfo.MapChange = true; break;
        case u'l': CourseInfo.LegVar = true; break;
        case u'x': CourseInfo.MapFlip = true; break;
        case u'r': ++forks; break;
        default: break;
        }
    }
    // The variation state holds 256 forks; a course with more cannot be resolved.
    if (forks > MaxForks) {
        InternalErrorMessage(QStringLiteral("CsPreview.CheckCourse: More than %1 team variations.\r\nCourse name: ")
                                 .arg(MaxForks)
                             + CourseInfo.sName);
        return false;
    }
    if (checkVariations && relay) {
        // The range was not read above, so it is taken from the course's own fields. Absent fields
        // leave 0 to 0, which passes the test below and tries the single number 0.
        if (!checkStartNumbers) {
            int32_t v = 0;
            if (IsStartNumber(GetStrField(course, u'F'), v))
                CourseInfo.FromNum = v;
            if (IsStartNumber(GetStrField(course, u'T'), v))
                CourseInfo.ToNum = v;
        }
        if (CourseInfo.ToNum < CourseInfo.FromNum) {
            InternalErrorMessage(QStringLiteral(
                                     "CsPreView.CheckCourse: Invalid start number range. Please change it in the "
                                     "Classes dialog!\r\nCourse name: ")
                                 + CourseInfo.sName + LineBreak + QStringLiteral("From: ")
                                 + QString::number(CourseInfo.FromNum) + LineBreak + QStringLiteral("To: ")
                                 + QString::number(CourseInfo.ToNum));
            return false;
        }
        CheckVariationSums();
    }
    restoreIndex();
    return true;
}

void DoCourse(int32_t leg, int32_t part, bool recordForks, bool showMarkers)
{
    ResolvedCourse.clear();
    FirstControlNumber = 1;
    // The walk only raises these maxima, so they must start at 0. BranchCount and ForkLeg are not
    // cleared, because a run without recording relies on the values of the last recording one.
    MaxBranches.fill(0);
    try {
        const bool depths = leg == 0 && TCs::IsRelayOrOneManRelayCourse(CourseInfo.sCourse);
        TWalk walk(CourseInfo.sCourse, leg, part, recordForks, showMarkers, depths);
        walk.Run();
    } catch (...) {
        // After an exception ResolvedCourse keeps what was written up to that point, and the
        // caller is not told.
        SilentErrorLog(QStringLiteral("CsPreview.DoCourse: ") + CurrentExceptionReason());
    }
    if (recordForks)
        CsVariation::ResetVariationSelection();
}

// For leg 2 with leg variations, branch counts 2, 1, 3 and selections 1, 0, 2 the result is "2B
// C", or "2BC" when compact.
QString GetVariationString(int32_t leg, bool compact)
{
    QString s = CourseInfo.LegVar ? QString::number(leg) : QString();
    for (int i = 0; i < ForkCount && i < MaxForks; ++i) {
        if (BranchCount[size_t(i)] > 1)
            s += QChar(u'A' + SelectedBranch[size_t(i)]);
        else if (!compact)
            s += QLatin1Char(' ');
    }
    return s;
}

// Each selection is weighted by its fork's position, so that the order counts: with two forks of
// two branches, AB adds 2 and BA adds 1. Forks with one branch add nothing but still hold their
// position.
int32_t VariationCheckSum(int32_t leg)
{
    int32_t sum = CourseInfo.LegVar ? leg : 0;
    for (int i = 1; i <= ForkCount && i <= MaxForks; ++i)
        if (BranchCount[size_t(i - 1)] > 1)
            sum += i * SelectedBranch[size_t(i - 1)];
    return sum;
}

double MarkedRouteLength(const TZelkObject& obj)
{
    if (obj.Otp != otLine || !CurrentKmd || !CurrentKmd->ScaleCs)
        return 0;
    // Line lengths are in 0.01 mm: 5000 units, or 50 mm, at a map scale of 10000 give 500 m.
    return obj.GetLineLength() * CurrentKmd->ScaleCs->MapScale / 100000.0;
}

namespace {

// Running state of one measurement, in km. CalcCourseLength hands the same one to all legs of a
// one-man relay, so distance and last point carry over from leg to leg.
struct TMeasure {
    double L = 0;
    double Previous = 0;
    double Scale = 0;   // km per 0.01 mm
    bool Measured = false;
    TPoint Point{};
    int32_t Legs = 1;
};

QString Metres(double km) { return QString::number(km * 1000, 'f', 0); }

// Resolves one leg with the current selection and adds its distances to m. With passFinish the
// finish is left out, and the distance runs from the object before it to the first one of the next
// leg.
void CourseLength(TCs* cs, int32_t leg, bool passFinish, TMeasure& m)
{
    DoCourse(leg, -1, false, false);
    for (const TField& f : CourseFields(QStringLiteral("\t") + ResolvedCourse)) {
        const QChar c = f.Code;
        if (!IsObjectCode(c) || (passFinish && c == u'f'))
            continue;
        QString s;
        if (!cs->GetObject(f.Value, s) || GetStrField(s, u'Y') == QLatin1String("t") || cs->CsObj->nItem == 0)
            continue;
        const TZelkObject& obj = *cs->CsObj;
        const TPoint p = obj.Poly[0];
        // Point distances are 256 times finer than the unit of Scale: 256000 at a map scale of
        // 10000 is 10 mm on the map, or 0.1 km.
        if (m.Measured)
            m.L += Calc::GetPoint2PointDistance(m.Point, p) * m.Scale / 256.0;
        if (c == u'm') {
            // A marked route counts with its own length, and measuring goes on from its last
            // point. Previous stays as it is, so the route becomes part of the leg length listed
            // at the next object.
            m.L += obj.GetLineLength() * m.Scale;
            m.Point = obj.Poly[obj.nItem - 1];
            continue;
        }
        // The first object has no distance in front of it. A start S1 and a control 31 lying 250 m
        // apart give "\tsS1\td250\tc31".
        if (m.Measured) {
            const QString d = Metres(m.L - m.Previous);
            LegLengths += QStringLiteral("\td") + d;
            if (c == u'f')
                FinishLegLength = d;
        }
        LegLengths += Tab + c + f.Value;
        m.Measured = true;
        m.Point = p;
        m.Previous = m.L;
        if (c == u'c')
            ++CourseControlCount;
    }
}

// The letters behind leg's number in a runner's variation, e.g. "AB" of leg 1 in "1AB2BA".
QString LettersOfLeg(const QString& variation, int32_t leg)
{
    const QString number = QString::number(leg);
    for (qsizetype at = variation.indexOf(number); at >= 0; at = variation.indexOf(number, at + 1)) {
        const qsizetype end = at + number.size();
        // The number must stand alone: for leg 1 in "10AB1BA" the hit inside 10 is passed over and
        // the result is "BA".
        if ((at > 0 && variation[at - 1].isDigit()) || (end < variation.size() && variation[end].isDigit()))
            continue;
        qsizetype stop = end;
        while (stop < variation.size() && !variation[stop].isDigit())
            ++stop;
        return variation.mid(end, stop - end);
    }
    return QString();
}

}

void CalcCourseLength(int32_t leg, const QString& variation)
{
    CourseControlCount = 0;
    LegLengths.clear();
    FinishLegLength.clear();
    TCs* cs = CurrentCs();
    if (!cs)
        return;
    TKmd* kmd = cs->o;
    const uint32_t keptIndex = MainObjectIndex.Index;
    const QString& course = CourseInfo.sCourse;
    TMeasure m;
    // Field E is an extra distance in km. Previous starts at the same value, so it counts in the
    // total but not in the first leg length.
    m.L = m.Previous = GetFloatField(course, u'E', 0);
    m.Scale = (kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0) / 1e8;
    m.Legs = TCs::GetNumberOfLegsByCourse(course);
    try {
        if (CourseInfo.CourseType == 2) {
            const TForkBytes kept = SelectedBranch;
            for (int32_t i = 1; i <= m.Legs; ++i) {
                if (variation.isEmpty()) {
                    CourseLength(cs, i, false, m);
                    // With no runner given, each leg takes the next branch at every fork, starting
                    // again after the last: a fork of two branches that begins with A runs A, B,
                    // A.
                    for (int f = 0; f < ForkCount && f < MaxForks; ++f)
                        SelectedBranch[size_t(f)] = BranchCount[size_t(f)] > 0
                                                        ? uint8_t((SelectedBranch[size_t(f)] + 1) % BranchCount[size_t(f)])
                                                        : 0;
                    continue;
                }
                const QString letters = LettersOfLeg(variation, i);
                // This run is needed for its branch counts, which tell the forks that own a letter
                // from those that do not. It also resets the selection, so the letters are applied
                // afterwards.
                DoCourse(i, -1, true, false);
                int k = 0;
                // Leg 2 of "1AB2BA" has the letters BA, which select branch 1 at its first real
                // fork and 0 at the second.
                for (int f = 0; f < ForkCount && f < MaxForks && k < letters.size(); ++f)
                    if (BranchCount[size_t(f)] > 1)
                        SelectedBranch[size_t(f)] = uint8_t(std::clamp(letters[k++].unicode() - u'A', 0, 255));
                CourseLength(cs, i, i < CourseInfo.nLegs, m);
            }
            SelectedBranch = kept;
        } else {
            // Leg 0 would resolve every branch and add all their lengths together, so the number
            // of legs, that is the last leg, is used instead.
            CourseLength(cs, leg > 0 ? leg : m.Legs, false, m);
        }
    } catch (...) {
        InternalErrorMessage(QStringLiteral("Preview.CourseLength"), CurrentExceptionReason());
    }
    CourseLengthKmText = QLocale().toString(m.L, 'f', 1);
    CourseLengthText = QString::number(m.L * 100, 'f', 0) + QLatin1Char('0');
    if (keptIndex != 0 && keptIndex <= kmd->nIndex && MainObjectIndex.Index != keptIndex)
        kmd->GetObjectIndex(keptIndex, false);
}

}
