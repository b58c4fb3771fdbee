// CsCompareFiles.cpp — the comparison of course-setting project files.
#include "course/CsCompareFiles.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <set>
#include <thread>
#include <vector>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include "course/Cs.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Html.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace CsCompareFiles {

namespace {

// Compares course-setting files pair by pair and builds an HTML report. CompareFiles opens two
// documents and runs the comparisons, which produce sections: a title, a row of column heads, then
// one tab-separated row per difference; CompareFunc turns a section into HTML. Course data is
// matched by code, name or field. Other map objects are matched by a 64-bit hash of their content
// first, and by object number only where no equal hash exists. Globals changed on the way, such as
// the current entry, the course box listener and the font switch, are restored by the code that
// changes them.
const QChar Tab = u'\t';

// Reads object l of a document that is not the current one: the current
// entry of the program stays as it was.
bool ReadObject(TKmd& k, uint32_t l, TZelkObject& object)
{
    const TMainObjectIndex keep = MainObjectIndex;
    const bool ok = k.GetObject(l, object, false);
    MainObjectIndex = keep;
    return ok;
}

// The tab is the column mark CompareFunc hands to HtmlTableRow, so a tab inside a cell would open
// a further column.
QString Row(const QString& a, const QString& b) { return a + Tab + b; }
QString Row(const QString& a, const QString& b, const QString& c) { return a + Tab + b + Tab + c; }
// The values 3 and 5 give " (3|5)", with the first file's value in front.
QString Both(const QString& a, const QString& b) { return QStringLiteral(" (") + a + u'|' + b + u')'; }

// A course-setting or preview object as the comparison reads it.
struct TCsItem {
    uint32_t Number = 0;
    uint8_t ViewType = 0;
    QString S;                 // object string
    std::vector<TPoint> Points;
};

// The objects of the view types wanted whose strings are of kind, in object order.
std::vector<TCsItem> CsItems(TKmd& k, uint8_t fromView, uint8_t toView, uint8_t kind)
{
    std::vector<TCsItem> items;
    TZelkObject object(TZelkObject::TGrowOnDemand{64});
    // Object numbers start at 1, so nIndex itself is still a valid number.
    for (uint32_t l = 1; l <= k.nIndex; ++l) {
        const TObjectIndex* e = k.Entry(l);
        // The index entry settles most of the choice before the object's record has to be read.
        if (!e || !e->IsLive() || e->ViewType < fromView || e->ViewType > toView)
            continue;
        const uint8_t viewType = e->ViewType;
        if (!ReadObject(k, l, object) || object.ObjectStringType != kind || object.ObjectString.isEmpty())
            continue;
        TCsItem item{l, viewType, object.ObjectString, {}};
        // The points are copied because object is reused for the next read.
        for (uint32_t i = 0; i < object.nItem; ++i)
            item.Points.push_back(object.Poly[i]);
        items.push_back(std::move(item));
    }
    return items;
}

bool ContainsNoCase(const QStringList& list, const QString& s)
{
    return std::any_of(list.begin(), list.end(), [&](const QString& x) { return x.compare(s, Qt::CaseInsensitive) == 0; });
}

// Names of a list's strings (their first fields).
QStringList Names(const TNumStringList& list)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << GetFirstField(list.Strings(i));
    return names;
}

// Finds names one way only, so callers run it twice with the sides swapped. With mine A, B and
// theirs a, only B is reported.
void Missing(const QStringList& mine, const QStringList& theirs, const QString& theirName, QStringList& out)
{
    for (const QString& n : mine)
        if (!ContainsNoCase(theirs, n))
            out << Row(n, s_NotFoundIn + u' ' + theirName);
}

// The course box keeps showing the current document while the others load.
struct TQuietBox {
    // Member initializers run before the constructor body, so the old listener is saved before it
    // is set to null.
    TCsBoxListener* Saved = CsBoxListener;
    TQuietBox() { CsBoxListener = nullptr; }
    ~TQuietBox() { CsBoxListener = Saved; }
};

// Objects of view type 0 that are neither course nor preview objects.
bool TakesPart(TKmd& k, uint32_t l, const TObjectIndex*& e)
{
    // Only the index entry is tested here. The string type is known after a read, so callers must
    // still rule out course and preview objects.
    e = k.Entry(l);
    return e && e->IsLive() && e->ViewType == vtNormal;
}

// o may have been overwritten even when the result is false; use it only on true.
bool ReadPart(TKmd& k, uint32_t l, TZelkObject& o)
{
    const TObjectIndex* e = nullptr;
    if (!TakesPart(k, l, e))
        return false;
    if (!ReadObject(k, l, o))
        return false;
    return o.ObjectStringType != ostCsObject && o.ObjectStringType != ostCsPreview;
}

// 64 bits of everything the sameness compares: type, symbol, angle, text
// and every coordinate with its flags. Objects match by it, so each object
// is read once and no pair is read again.
uint64_t Mix(uint64_t h, uint64_t v)
{
    // For a given h, two different v never give the same result: the addition, the exclusive-ors,
    // the shifts folded back in and the multiplication by an odd number can all be undone.
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    // Brings the high bits, which the multiplication mixed best, back down to the low ones that
    // THashSet uses to pick a slot.
    return h ^ (h >> 29);
}

// n must lie between 1 and 63; with 0 the right shift would be by 64, which is undefined.
uint64_t RotateLeft(uint64_t v, int n) { return (v << n) | (v >> (64 - n)); }

// Fields are cast to unsigned at their own width before being packed. A negative symbol would
// otherwise extend its sign into the bits of the type and angle.
uint64_t ObjectHash(const TZelkObject& o)
{
    // Type, angle and symbol fill one word; the text's and the list's lengths another.
    uint64_t h = Mix(0, uint64_t(o.Otp) << 48 | uint64_t(uint16_t(o.Ang)) << 32 | uint32_t(o.Sym));
    // Hashing both lengths first keeps text and coordinates apart, so characters cannot pass for
    // points.
    h = Mix(h, uint64_t(uint32_t(o.Text.size())) << 32 | o.nItem);
    for (QChar c : o.Text)
        h = Mix(h, c.unicode());
    // The coordinates in two lanes, x and y, each step a bijection of the
    // lane: two lists that differ in one coordinate never meet, and the
    // lanes run side by side instead of one long chain of full mixes.
    uint64_t hx = h, hy = ~h;
    for (uint32_t i = 0; i < o.nItem; ++i) {
        // The rotation makes the order of points count and brings high bits back to the low end,
        // where the multiplication can spread them again.
        hx = (RotateLeft(hx, 27) ^ uint32_t(o.Poly[i].x)) * 0x9E3779B97F4A7C15ull;
        hy = (RotateLeft(hy, 27) ^ uint32_t(o.Poly[i].y)) * 0xC2B2AE3D27D4EB4Full;
    }
    return Mix(Mix(h, hx), hy);
}

// The hash of each taking object of k, by object number (0: takes no part).
// False when Escape stopped it.
bool ObjectHashes(TKmd& k, std::vector<uint64_t>& hashes)
{
    // Entry 0 is unused, so that an object's number is its index.
    hashes.assign(size_t(k.nIndex) + 1, 0);
    TZelkObject o(TZelkObject::TGrowOnDemand{64});
    const int total = int(std::min<uint32_t>(k.nIndex, INT32_MAX));
    // The step is a twentieth of the total but at least 1: 1000 objects give 50, while 7 give 1.
    LongWork::ShowProgressOnStatusBar(s_CheckingObj, s_ObjDone, total, std::max(1, total / 20), true);
    for (uint32_t l = 1; l <= k.nIndex; ++l) {
        // Zero is kept for objects that take no part, so the lowest bit of a real hash is forced
        // to 1. Every place that stores a hash must do the same, or equal objects would no longer
        // match.
        if (ReadPart(k, l, o))
            hashes[l] = ObjectHash(o) | 1;   // never 0
        LongWork::Progress(int(l), int(l));
        // Escape is polled at each object, and UserAbort is read right after the poll.
        LongWork::TestAbort();
        if (UserAbort)
            return false;
    }
    return true;
}

// The hashes of both documents: the second is read on a thread of its own
// through the shared reads while the first keeps the status bar and Escape.
// Objects the shared read refuses (enciphered records) are read after it.
bool ObjectHashesOfBoth(TKmd& k1, TKmd& k2, std::vector<uint64_t>& h1, std::vector<uint64_t>& h2)
{
    // This and the sizing of h2 come before the thread starts, so the thread merely writes into
    // existing elements.
    k2.PrepareSharedReads();
    h2.assign(size_t(k2.nIndex) + 1, 0);
    // Belongs to the second thread until the join; this thread reads it afterwards.
    std::vector<uint32_t> later;
    std::atomic<bool> stop{false};
    // A plain bool is enough: it is written on the second thread and read after join, which orders
    // the two.
    bool failed = false;
    std::thread second([&] {
        // An exception leaving a thread's function would end the program, so it becomes a flag
        // here.
        try {
            TZelkObject o(TZelkObject::TGrowOnDemand{64});
            // Relaxed order suffices because stop passes on no other data; results are handed over
            // by the join.
            for (uint32_t l = 1; l <= k2.nIndex && !stop.load(std::memory_order_relaxed); ++l) {
                const TObjectIndex* e = nullptr;
                if (!TakesPart(k2, l, e))
                    continue;
                // A refused object is only noted here, since the ordinary read changes the global
                // current entry and must stay on the calling thread.
                if (!k2.GetObjectShared(l, o))
                    later.push_back(l);
                else if (o.ObjectStringType != ostCsObject && o.ObjectStringType != ostCsPreview)
                    h2[l] = ObjectHash(o) | 1;
            }
        } catch (...) {
            failed = true;
        }
    });
    // Whatever leaves the first reading, the second is stopped and waited for.
    struct TJoin {
        std::thread& Thread;
        std::atomic<bool>& Stop;
        ~TJoin()
        {
            // Destroying a thread that is still joinable ends the program. After the normal join
            // below this test is false and nothing happens; it matters when ObjectHashes throws.
            if (Thread.joinable()) {
                Stop = true;
                Thread.join();
            }
        }
    } join{second, stop};
    const bool done = ObjectHashes(k1, h1);
    // After a full first reading the second may run to its end; after Escape it is told to stop
    // before the wait.
    stop = !done;
    second.join();
    if (!done)
        return false;
    // One failure discards the threaded result. ObjectHashes resets h2 and reads the second
    // document from the start on this thread, again with progress and Escape.
    if (failed)
        return ObjectHashes(k2, h2);
    TZelkObject o(TZelkObject::TGrowOnDemand{64});
    for (uint32_t l : later)
        if (ReadPart(k2, l, o))
            h2[l] = ObjectHash(o) | 1;
    return true;
}

// The non-zero hashes of one document, open addressing in one flat array:
// the hashes are mixed already, so their low bits pick the slot.
class THashSet {
public:
    explicit THashSet(const std::vector<uint64_t>& hashes)
    {
        // The capacity is a power of two and at least twice the number of entries, so no more than
        // half the slots fill up and Find is sure to meet an empty one. 1000 entries give 2048
        // slots.
        size_t capacity = 16;
        while (capacity < 2 * hashes.size())
            capacity *= 2;
        Slots.assign(capacity, 0);
        // With a power of two this mask does the work of a remainder: 2048 slots give 2047.
        Mask = capacity - 1;
        // Zero marks an empty slot and cannot be stored. Equal hashes find the same slot, so
        // duplicates take up one.
        for (uint64_t h : hashes)
            if (h != 0)
                Slots[Find(h)] = h;
    }
    // Do not ask for 0: Find would stop at an empty slot and the answer would be true. Unmatched
    // filters zeros out first.
    bool Contains(uint64_t h) const { return Slots[Find(h)] == h; }

private:
    size_t Find(uint64_t h) const
    {
        size_t i = size_t(h) & Mask;
        // A taken slot sends the search on to the next, wrapping at the end. With 16 slots, 0x21
        // and 0x31 both start at slot 1, so the one stored later goes to slot 2 if that is free.
        while (Slots[i] != 0 && Slots[i] != h)
            i = (i + 1) & Mask;
        return i;
    }
    std::vector<uint64_t> Slots;
    size_t Mask = 0;
};

// The numbers of mine's taking objects without the same object in theirs.
void Unmatched(const std::vector<uint64_t>& mine, const std::vector<uint64_t>& theirs,
               std::vector<uint32_t>& unmatched)
{
    // The set keeps no counts: two equal objects in mine both match a single one in theirs. The
    // numbers come out in ascending order.
    const THashSet present(theirs);
    for (size_t l = 1; l < mine.size(); ++l)
        if (mine[l] != 0 && !present.Contains(mine[l]))
            unmatched.push_back(uint32_t(l));
}

QString SymbolText(TKmd& k, int32_t sym) { return k.GetSymbolNumberAndDescription(sym); }

// Ang is stored in tenths: 455 is shown as 45.5.
QString Angle(const TZelkObject& o) { return QString::number(o.Ang / 10.0, 'f', 1); }

// The first difference of two objects of the same number; false for none to report.
bool Difference(const TZelkObject& a, const TZelkObject& b, QString& remark)
{
    // With equal geometry the first difference in the order type, symbol, angle, text is named,
    // and the later ones are not looked at.
    if (a.IsGeometryIdentical(b)) {
        if (a.Otp != b.Otp)
            remark = s_DifferentObjectType + QStringLiteral(": ") + GetObjectTypeText(a.Otp, false) + u'|'
                     + GetObjectTypeText(b.Otp, false);
        else if (a.Sym != b.Sym)
            remark = s_DifferentSymbol + QStringLiteral(": ") + QString::number(a.Sym) + u'|' + QString::number(b.Sym);
        else if (a.Ang != b.Ang)
            remark = (a.Otp == otArea ? s_DifferentAreaPatternDirection : s_DifferentAngle) + QStringLiteral(": ")
                     + Angle(a) + u'|' + Angle(b);
        else if (a.Text != b.Text)
            remark = s_DifferentText + QStringLiteral(": ") + a.Text + u'|' + b.Text;
        else
            return false;
        return true;
    }
    // The remark is set before it is known whether it counts. When geometry and another property
    // both differ the result is false, and the caller must ignore the remark.
    remark = s_DifferentGeometry;
    return a.Otp == b.Otp && a.Sym == b.Sym && a.Ang == b.Ang && a.Text == b.Text;
}

QString DateLine(const QDateTime& now)
{
    // A default QLocale follows the application's default locale, so the form of date and time
    // depends on it.
    const QLocale l;
    return s_Date + QStringLiteral(": ") + l.toString(now.date(), QLocale::ShortFormat) + u' '
           + l.toString(now.time(), QLocale::LongFormat);
}

// A document opened read-only for the run, released however it ends.
struct TOpened {
    TKmd* Kmd = nullptr;
    explicit TOpened(const QString& file)
    {
        TKmd* k = nullptr;
        // Kmd is set only when opening succeeded. Callers test it for null, and the destructor
        // releases nothing after a failure.
        if (OpenKmd(file, file, true, false, k, true))
            Kmd = k;
    }
    ~TOpened()
    {
        if (Kmd)
            ReleaseMap(Kmd);
    }
    // A copy would release the same document a second time.
    TOpened(const TOpened&) = delete;
    TOpened& operator=(const TOpened&) = delete;
};

// Demands the file type's lowest bit and a Cs object, so Cs may be used without a further test
// where this is true.
bool IsCourseSetting(TKmd& k) { return (k.FileHeader.FileType & 1) != 0 && k.Cs; }

}

// Returned by reference so that the functions in it can be set from outside; CompareCsOptions
// shows the raw value where one is not set.
TOptionTexts& OptionTexts()
{
    static TOptionTexts t;
    return t;
}

QStringList CompareCsObjects(TKmd& k1, TKmd& k2, const QString& name1, const QString& name2)
{
    // Title and column heads are there from the start. A section of exactly these two entries
    // means that no difference was found.
    QStringList out{s_DifferentCourseObjects, Row(s_Code, s_Remark)};
    try {
        if (!k1.Cs || !k2.Cs)
            return out;
        {
            // The inner block ends right after loading, so the listener is back before the
            // comparison begins.
            TQuietBox quiet;
            k1.Cs->LoadCourseSettingAndPreviewObjects(QString());
            k2.Cs->LoadCourseSettingAndPreviewObjects(QString());
        }
        auto codes = [](const TCs& cs) {
            QStringList c;
            for (int i = 0; i < cs.ObjectList.Count(); ++i)
                c << GetStrField(cs.ObjectList.Strings(i), u'a');
            return c;
        };
        const QStringList c1 = codes(*k1.Cs), c2 = codes(*k2.Cs);
        Missing(c1, c2, name2, out);
        Missing(c2, c1, name1, out);
        const std::vector<TCsItem> o1 = CsItems(k1, 1, 1, ostCsObject), o2 = CsItems(k2, 1, 1, ostCsObject);
        for (const TCsItem& a : o1) {
            const QString code = GetStrField(a.S, u'a'), type = GetStrField(a.S, u'Y');
            // Code and type must both agree. An object whose type changed finds no partner here
            // and is not compared further.
            const auto b = std::find_if(o2.begin(), o2.end(), [&](const TCsItem& x) {
                return GetStrField(x.S, u'a') == code && GetStrField(x.S, u'Y') == type;
            });
            if (b == o2.end())
                continue;
            // These types have their position in the first point. For type c the points after it
            // are the cuts of the control circle.
            const bool placed = type == QLatin1String("c") || type == QLatin1String("d") || type == QLatin1String("f")
                                || type == QLatin1String("s");
            // A point on one side only also counts as a difference. Points[0] is read only once
            // both lists are known to be non-empty.
            if (placed && (a.Points.empty() != b->Points.empty()
                           || (!a.Points.empty() && !(a.Points[0] == b->Points[0]))))
                out << Row(code, s_DifferentMapPosition);
            if (type == QLatin1String("c")) {
                // Sizes 1 and 4 report a different number of cuts. The branch below is reached
                // with more than one point only when the sizes agree, so reading b from its second
                // point on stays in range.
                if ((a.Points.size() > 1 || b->Points.size() > 1) && a.Points.size() != b->Points.size())
                    out << Row(code, s_DifferentNumbersOfControlCircleCuts);
                else if (a.Points.size() > 1 && !std::equal(a.Points.begin() + 1, a.Points.end(), b->Points.begin() + 1))
                    out << Row(code, s_DifferentControlCircleCutPositions);
            }
            if (type == QLatin1String("m") && a.Points != b->Points)
                out << Row(code, s_Different);
            // Fields b to h share one remark, so the first difference ends the loop and an object
            // gets at most one such row.
            for (char16_t f = u'b'; f <= u'h'; ++f)
                if (GetStrField(a.S, QChar(f)) != GetStrField(b->S, QChar(f))) {
                    out << Row(code, s_DifferentIofSymbolControlDescription);
                    break;
                }
            const QString t1 = GetStrField(a.S, u't'), t2 = GetStrField(b->S, u't');
            if ((type == QLatin1String("c") || type == QLatin1String("f") || type == QLatin1String("m")
                 || type == QLatin1String("s"))
                && t1 != t2)
                out << Row(code, s_DifferentTextControlDescription + Both(t1, t2));
        }
        // Objects of type t are left out of the text check above. They are compared here from the
        // strings of the object lists, without reading map objects.
        const TNumStringList& l1 = k1.Cs->ObjectList;
        const TNumStringList& l2 = k2.Cs->ObjectList;
        for (int i = 0; i < l1.Count(); ++i) {
            if (GetStrField(l1.Strings(i), u'Y') != QLatin1String("t"))
                continue;
            const QString code = GetStrField(l1.Strings(i), u'a');
            for (int j = 0; j < l2.Count(); ++j) {
                if (GetStrField(l2.Strings(j), u'Y') != QLatin1String("t") || GetStrField(l2.Strings(j), u'a') != code)
                    continue;
                const QString t1 = GetStrField(l1.Strings(i), u't'), t2 = GetStrField(l2.Strings(j), u't');
                if (t1 != t2)
                    out << Row(code, s_DifferentText + Both(t1, t2));
                break;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CompareCsObjects"), ExceptionText(e));
        // An empty list makes CompareFunc leave the section out, whereas the two starting entries
        // alone would claim that nothing differs.
        return {};
    }
    return out;
}

// Each entry of a with the first entry of b of the same name, letter case aside:
// such names are the same course or class, compared rather than missing.
template <class F>
void ForEachNamePair(const TNumStringList& a, const TNumStringList& b, F pair)
{
    // Only the first partner in b counts, but the same entry of b can serve several entries of a.
    for (int i = 0; i < a.Count(); ++i)
        for (int j = 0; j < b.Count(); ++j)
            if (GetFirstField(a.Strings(i)).compare(GetFirstField(b.Strings(j)), Qt::CaseInsensitive) == 0) {
                pair(a.Strings(i), b.Strings(j));
                break;
            }
}

QStringList CompareCourses(TKmd& k1, TKmd& k2, const QString& name1, const QString& name2)
{
    QStringList out{s_DifferentCourses, Row(s_Course, s_Remark)};
    if (!k1.Cs || !k2.Cs)
        return out;
    const TNumStringList& a = k1.Cs->CourseList;
    const TNumStringList& b = k2.Cs->CourseList;
    Missing(Names(a), Names(b), name2, out);
    Missing(Names(b), Names(a), name1, out);
    ForEachNamePair(a, b, [&](const QString& s1, const QString& s2) {
        // What follows the name is compared as plain text, so a changed order of fields counts as
        // a difference, while letter case in the name does not.
        if (s1.mid(FirstFieldEnd(s1)) != s2.mid(FirstFieldEnd(s2)))
            out << Row(GetFirstField(s1), s_DifferentCourseDefinition);
    });
    return out;
}

QStringList CompareClasses(TKmd& k1, TKmd& k2, const QString& name1, const QString& name2)
{
    QStringList out{s_DifferentClasses, Row(s_Class, s_Remark)};
    if (!k1.Cs || !k2.Cs)
        return out;
    const TNumStringList& a = k1.Cs->ClassList;
    const TNumStringList& b = k2.Cs->ClassList;
    Missing(Names(a), Names(b), name2, out);
    Missing(Names(b), Names(a), name1, out);
    ForEachNamePair(a, b, [&](const QString& s1, const QString& s2) {
        // Strings may differ past this point and still give no row: a change in field d alone,
        // which ClassString fills with the comment, is not reported.
        if (s1.mid(FirstFieldEnd(s1)) == s2.mid(FirstFieldEnd(s2)))
            return;
        const QString n = GetFirstField(s1);
        if (GetStrField(s1, u'c') != GetStrField(s2, u'c'))
            out << Row(n, s_DifferentCourse);
        // Runners and both start numbers share one remark, so a change in all three gives a single
        // row.
        if (GetStrField(s1, u'r') != GetStrField(s2, u'r') || GetStrField(s1, u'f') != GetStrField(s2, u'f')
            || GetStrField(s1, u't') != GetStrField(s2, u't'))
            out << Row(n, s_DifferentNumberOfRunnersOrStartnumber);
    });
    return out;
}

QStringList CompareCsPreviewObjects(TKmd& k1, TKmd& k2)
{
    QStringList out{s_DifferentPreviewObjects, Row(s_Course, s_PreviewObject, s_Remark)};
    try {
        const std::vector<TCsItem> p1 = CsItems(k1, 2, 3, ostCsPreview), p2 = CsItems(k2, 2, 3, ostCsPreview);
        // Names the object for the report: by its number if field d is set, else as a line from f
        // to t. An empty result means the object is neither, and it is not reported.
        auto what = [](const TCsItem& p) {
            const QString d = GetStrField(p.S, u'd');
            if (!d.isEmpty())
                return s_ControlNumber + u' ' + d;
            const QString f = GetStrField(p.S, u'f');
            if (!f.isEmpty())
                return s_ConnectionLine + u' ' + f + u'-' + GetStrField(p.S, u't');
            return QString();
        };
        // Reports objects of courses that have no preview object at all in the other file. If the
        // course occurs there, an object missing from it is not reported here.
        auto courseless = [&](const std::vector<TCsItem>& mine, const std::vector<TCsItem>& theirs) {
            for (const TCsItem& p : mine) {
                if (p.ViewType != vtCsPreview)
                    continue;
                const QString course = GetFirstField(p.S);
                const bool has = std::any_of(theirs.begin(), theirs.end(),
                                             [&](const TCsItem& q) { return GetFirstField(q.S) == course; });
                const QString w = what(p);
                if (!has && !w.isEmpty())
                    out << Row(course, w, s_Different);
            }
        };
        courseless(p1, p2);
        courseless(p2, p1);
        for (const TCsItem& a : p1) {
            const QString course = GetFirstField(a.S);
            const QString d = GetStrField(a.S, u'd'), f = GetStrField(a.S, u'f'), t = GetStrField(a.S, u't');
            // The loop does not stop at the first match, so an object can give one row for each
            // differing partner.
            for (const TCsItem& b : p2) {
                if (GetFirstField(b.S) != course)
                    continue;
                // A control number without points on either side counts as moved.
                if (!d.isEmpty() && GetStrField(b.S, u'd') == d
                    && (a.Points.empty() || b.Points.empty() || !(a.Points[0] == b.Points[0])))
                    out << Row(course, s_ControlNumber + u' ' + d, s_DifferentMapPosition);
                // Lines are paired by both ends, f and t, and then compared point by point.
                if (!f.isEmpty() && GetStrField(b.S, u'f') == f && GetStrField(b.S, u't') == t && a.Points != b.Points)
                    out << Row(course, s_ConnectionLine + u' ' + f + u'-' + t, s_Different);
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CompareCsPreviewObjects"), ExceptionText(e));
        return {};
    }
    return out;
}

QStringList CompareCsOptions(TKmd& k1, TKmd& k2)
{
    QStringList out{s_DifferentCourseSettingOptions, Row(s_Options, s_Remark)};
    if (!k1.Cs || !k2.Cs)
        return out;
    const QString& o1 = k1.Cs->OptionsPs;
    const QString& o2 = k2.Cs->OptionsPs;
    const TOptionTexts& texts = OptionTexts();
    // Tells how a difference is shown: Values gives the raw field values, Title, Numbering and
    // HorLine pass them through OptionTexts, and None just says that they differ.
    enum TDetail { None, Values, Title, Numbering, HorLine };
    // The order here is the order in the report. Field letters are case-sensitive: b and B are two
    // different options.
    const struct {
        char16_t Field;
        const QString* Label;
        TDetail Detail;
    } fields[] = {
        {u'e', &s_EventTitle, Values},      {u't', &s_CourseTitle, Title},
        {u'c', &s_Numbering, Numbering},    {u'n', &s_DistanceNum, Values},
        {u'p', &s_FullStopBehindControlNumber, None}, {u'l', &s_ConnectionLines, Values},
        {u'h', &s_ThickerHorizontalLine, HorLine}, {u'i', &s_Rows, Values},
        {u'w', &s_CdShowNumberOfStart, None}, {u's', &s_BoxSize, Values},
        {u'b', &s_WhiteBackground, None},   {u'B', &s_DrawWhiteBackgroundEvenInDraftMode, None},
        {u'd', &s_CdForAllControls, None},  {u'r', &s_ExportCourseRelayCombinations, None},
    };
    for (const auto& f : fields) {
        const QString v1 = GetStrField(o1, QChar(f.Field)), v2 = GetStrField(o2, QChar(f.Field));
        if (v1 == v2)
            continue;
        // A value that is no integer, an empty one included, is passed on as 0. Without a function
        // the raw text is shown.
        auto text = [&](const std::function<QString(int)>& fn, const QString& v) {
            bool ok = false;
            const int n = v.toInt(&ok);
            return fn ? fn(ok ? n : 0) : v;
        };
        QString detail;
        switch (f.Detail) {
        case Values: detail = Both(v1, v2); break;
        case Title: detail = Both(text(texts.CourseTitle, v1), text(texts.CourseTitle, v2)); break;
        case Numbering: detail = Both(text(texts.ControlNumbering, v1), text(texts.ControlNumbering, v2)); break;
        case HorLine: detail = Both(text(texts.CdHorLine, v1), text(texts.CdHorLine, v2)); break;
        case None: break;
        }
        out << Row(*f.Label, s_Different + detail);
    }
    return out;
}

bool CompareObjectsNotCs(TKmd& k1, TKmd& k2, const QString& name1, const QString& name2, QStringList& section)
{
    section = {s_DifferentObjectsNotCourseObjects, Row(s_ObjectIndex, s_Symbol, s_Remark)};
    // Closes the progress display on every way out, be it success, Escape or an exception.
    struct TClose {
        ~TClose() { LongWork::CloseProgress(); }
    } close;
    if (LongWork::Hooks().ForgetAbort)
        LongWork::Hooks().ForgetAbort();
    // An abort left over from earlier would otherwise stop the hashing at its first object.
    UserAbort = false;
    std::vector<uint64_t> h1, h2;
    std::vector<uint32_t> u1, u2;
    if (!ObjectHashesOfBoth(k1, k2, h1, h2)) {
        // Escape gives up this section only. With the flag reset, CompareFiles goes on to the next
        // pair, and the cleared section leaves no heading in the report.
        UserAbort = false;
        section.clear();
        SilentErrorLog(QStringLiteral("CompareObjectsNotCs\r\nStopped by Escape"));
        return false;
    }
    // An object that merely changed its number has an equal hash in the other file and drops out
    // here. What remains is changed, added or removed.
    Unmatched(h1, h2, u1);
    Unmatched(h2, h1, u2);
    std::set<uint32_t> rest(u2.begin(), u2.end());
    TZelkObject a(TZelkObject::TGrowOnDemand{64}), b(TZelkObject::TGrowOnDemand{64});
    // If object 7 was moved in the second file, 7 is left over on both sides and the pair is
    // compared. If 9 is left over only in the first file, it is reported as not found in the
    // second.
    for (uint32_t l : u1) {
        if (!ReadPart(k1, l, a))
            continue;
        if (!rest.count(l)) {
            section << Row(QString::number(l), SymbolText(k1, a.Sym), s_NotFoundIn + u' ' + name2);
            continue;
        }
        // Taken out once paired, or the last loop would report it as missing from the first file
        // as well.
        rest.erase(l);
        if (!ReadPart(k2, l, b))
            continue;
        QString remark;
        if (Difference(a, b, remark))
            section << Row(QString::number(l), SymbolText(k1, a.Sym), remark);
    }
    // What is left has no partner under its number; the set yields it in ascending order.
    for (uint32_t l : rest)
        if (ReadPart(k2, l, b))
            section << Row(QString::number(l), SymbolText(k2, b.Sym), s_NotFoundIn + u' ' + name1);
    return true;
}

void CompareFunc(QStringList& html, const QStringList& section)
{
    // Empty means failed or stopped and leaves no trace in the report. A section with fewer than 3
    // entries still gets its heading and the text for none.
    if (section.isEmpty())
        return;
    try {
        html << HtmlH2(section[0]);
        if (section.size() < 3) {
            html << HtmlParagraph(s_None, false);
        } else {
            html << HtmlTableBegin(QStringLiteral("0"), QStringLiteral("100%"));
            html << HtmlTableRow(section[1], Tab, true);
            for (qsizetype i = 2; i < section.size(); ++i)
                html << HtmlTableRow(section[i], Tab, false);
            html << HtmlTableEnd();
        }
        html << HtmlHr() << HtmlBr();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsCompareFiles.CompareFunc"), ExceptionText(e));
    }
}

bool CompareFiles(const QStringList& files, const QDateTime& now, QStringList& html)
{
    bool unused = false;
    // Without a switch to set, the reference binds to the local variable, and the code below works
    // the same in both cases.
    bool& skipFonts = SkipCheckFontsSwitch ? *SkipCheckFontsSwitch : unused;
    // Saved takes the old value before the switch is set to true, and the destructor puts it back
    // on the early return too.
    struct TRestore {
        bool& Switch;
        bool Saved;
        ~TRestore() { Switch = Saved; }
    } restore{skipFonts, skipFonts};
    skipFonts = true;
    html.clear();
    html << HtmlPageBegin(s_CompareCourseSettingFiles) << HtmlH1(s_CompareCourseSettingFiles)
         << HtmlParagraph(DateLine(now), false);
    // Three files give the pairs 1-2, 1-3 and 2-3. The first file of a pair stays open while its
    // partners are opened and released in turn; the last file has no partner left and is not
    // opened as a first one.
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (i + 1 >= files.size())
            break;
        TOpened first(files[i]);
        if (!first.Kmd)
            continue;
        for (qsizetype j = i + 1; j < files.size(); ++j) {
            TOpened second(files[j]);
            if (!second.Kmd)
                continue;
            TKmd& k1 = *first.Kmd;
            TKmd& k2 = *second.Kmd;
            const bool cs1 = IsCourseSetting(k1), cs2 = IsCourseSetting(k2);
            const bool sameName = files[i] == files[j];
            // Differing file types, or two differently named files of which neither is
            // course-setting, end the whole run and discard the pairs already reported.
            if (k1.FileHeader.FileType != k2.FileHeader.FileType || (!cs1 && !cs2 && !sameName)) {
                ErrorMessage(s_CanOnlyCompareCourseSettingFiles, QString(), 0, false);
                html.clear();
                return false;
            }
            // A file listed twice is passed over rather than compared with itself.
            if (sameName || !cs1 || !cs2)
                continue;
            const QString n1 = QFileInfo(files[i]).fileName(), n2 = QFileInfo(files[j]).fileName();
            html << HtmlHr();
            html << HtmlParagraph(s_File + QStringLiteral(" 1: ") + files[i], true);
            html << HtmlParagraph(s_File + QStringLiteral(" 2: ") + files[j], true);
            // CompareCsObjects goes first because it loads the course-setting objects of both
            // documents; the sections after it do no loading of their own.
            CompareFunc(html, CompareCsObjects(k1, k2, n1, n2));
            CompareFunc(html, CompareCourses(k1, k2, n1, n2));
            CompareFunc(html, CompareClasses(k1, k2, n1, n2));
            CompareFunc(html, CompareCsPreviewObjects(k1, k2));
            CompareFunc(html, CompareCsOptions(k1, k2));
            QStringList objects;
            if (CompareObjectsNotCs(k1, k2, n1, n2, objects))
                CompareFunc(html, objects);
        }
    }
    html << HtmlPageEnd();
    return true;
}

// The extra character removed is the dot, and only the last suffix goes: "race.v2.abc" gives
// "race.v2_CompareFiles.html". A name without a suffix is kept whole, and an empty list gives an
// empty name.
QString DefaultReportFileName(const QStringList& files)
{
    if (files.isEmpty())
        return {};
    const QString& f = files.first();
    const QFileInfo info(f);
    QString base = f;
    if (!info.suffix().isEmpty())
        base.chop(info.suffix().size() + 1);
    return base + QStringLiteral("_CompareFiles.html");
}

}
