// CsImportXmlIof3.cpp — parsing IOF XML 3.0 course data with the stream reader.
#include "course/CsImportXmlIof3.h"

#include <cmath>
#include <map>
#include <vector>

#include <QXmlStreamReader>

#include "course/Cs.h"
#include "course/CsExportXmlIof3.h"
#include "course/CsPunchingUnitIds.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/StringX.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolSys.h"

namespace CsImportXmlIof3 {

namespace {

// Parameter string record types: courses are appended and saved under 2, classes under 3, the
// options string under 1031.
constexpr int CourseRecType = 2, ClassRecType = 3, OptionsRecType = 1031;

// One Control element as read. HasPosition stays false until a usable MapPosition is met, and the
// import skips controls without one.
struct TControl {
    QString Code;
    QStringList Ids;
    bool HasPosition = false;
    double X = 0, Y = 0;   // mm, y downwards as the standard counts
    QString Type;          // from the element, else from its use in a course
};

// Type keeps the file's own word ("Start", "Finish" or another) until Letter() turns it into a
// project letter. Code is not empty in a stored entry, since Course() drops entries without one.
struct TCourseControl {
    QString Type, Code;
};

struct TCourse {
    QString Name;
    int32_t Climb = 0;
    std::vector<TCourseControl> Controls;
};

struct TClass {
    QString Name, Course;
    int32_t Runners = 0;
};

// The whole document is gathered here before the project is touched, so a parse error halfway
// through leaves the project unchanged.
struct TData {
    std::vector<TControl> Controls;
    std::vector<TCourse> Courses;
    std::vector<TClass> Classes;
};

// Walks the document with one stream reader. Each element method starts with the reader on its own
// start element and must leave it on the matching end element. So every child has to be consumed
// by Text(), by another element method or by skipCurrentElement(); a child left open would put the
// enclosing loops out of step.
class TParser {
public:
    explicit TParser(const QByteArray& bytes) : R(bytes) {}

    bool Run(TData& data, QString& error)
    {
        // The namespace must match as well as the name, so a CourseData element without the 3.0
        // namespace is refused with this same message.
        if (!R.readNextStartElement() || R.name() != QLatin1String("CourseData")
            || R.namespaceUri() != CsExportXmlIof3::IofNamespace) {
            error = QStringLiteral("No IOF XML 3.0 course data");
            return false;
        }
        while (R.readNextStartElement()) {
            if (Is("RaceCourseData"))
                RaceCourseData(data);
            else
                R.skipCurrentElement();
        }
        // readNextStartElement() returns false both at the parent's end and on malformed XML, so
        // only this test tells a complete read from a broken one.
        if (R.hasError()) {
            error = R.errorString() + QStringLiteral(" (line %1)").arg(R.lineNumber());
            return false;
        }
        return true;
    }

private:
    QXmlStreamReader R;

    // An element of the same name in a foreign namespace does not match and is skipped with its
    // content.
    bool Is(const char* name) const
    {
        return R.name() == QLatin1String(name) && R.namespaceUri() == CsExportXmlIof3::IofNamespace;
    }
    // SkipChildElements matters: by default the reader raises an error when it meets an element
    // inside the text.
    QString Text() { return R.readElementText(QXmlStreamReader::SkipChildElements).trimmed(); }

    void RaceCourseData(TData& data)
    {
        while (R.readNextStartElement()) {
            if (Is("Control"))
                data.Controls.push_back(Control());
            else if (Is("Course"))
                data.Courses.push_back(Course());
            else if (Is("ClassCourseAssignment"))
                data.Classes.push_back(ClassAssignment());
            else
                R.skipCurrentElement();
        }
    }

    TControl Control()
    {
        TControl c;
        // Attributes belong to the current start element, so they are read before the loop moves
        // on to the children.
        c.Type = R.attributes().value(QLatin1String("type")).toString();
        while (R.readNextStartElement()) {
            if (Is("Id")) {
                c.Code = Text();
            } else if (Is("PunchingUnitId")) {
                c.Ids << Text();
            } else if (Is("MapPosition")) {
                const auto a = R.attributes();
                bool okX = false, okY = false;
                c.X = a.value(QLatin1String("x")).toDouble(&okX);
                c.Y = a.value(QLatin1String("y")).toDouble(&okY);
                const auto unit = a.value(QLatin1String("unit"));
                // A position in another unit, or with a coordinate that is no number, counts as
                // none.
                c.HasPosition = okX && okY && (unit.isEmpty() || unit == QLatin1String("mm"));
                R.skipCurrentElement();
            } else {
                R.skipCurrentElement();
            }
        }
        return c;
    }

    TCourse Course()
    {
        TCourse c;
        while (R.readNextStartElement()) {
            if (Is("Name")) {
                c.Name = Text();
            } else if (Is("Climb")) {
                // Text that is no number gives 0, which the import treats as no climb; 124.6
                // becomes 125.
                c.Climb = int32_t(std::lround(Text().toDouble()));
            } else if (Is("CourseControl")) {
                TCourseControl cc;
                cc.Type = R.attributes().value(QLatin1String("type")).toString();
                if (cc.Type.isEmpty())
                    cc.Type = QStringLiteral("Control");
                while (R.readNextStartElement()) {
                    // Only the first code that is not empty is kept; further Control children of
                    // the same course control are skipped.
                    if (Is("Control") && cc.Code.isEmpty())
                        cc.Code = Text();
                    else
                        R.skipCurrentElement();
                }
                if (!cc.Code.isEmpty())
                    c.Controls.push_back(cc);
            } else {
                R.skipCurrentElement();
            }
        }
        return c;
    }

    TClass ClassAssignment()
    {
        TClass c;
        // A missing or unreadable number gives 0, which later means that no runners are stored.
        c.Runners = R.attributes().value(QLatin1String("numberOfCompetitors")).toInt();
        while (R.readNextStartElement()) {
            if (Is("ClassName"))
                c.Name = Text();
            else if (Is("CourseName"))
                c.Course = Text();
            else
                R.skipCurrentElement();
        }
        return c;
    }
};

// Any word other than Start and Finish, an empty one included, gives c.
QChar Letter(const QString& type)
{
    if (type == QLatin1String("Start"))
        return u's';
    if (type == QLatin1String("Finish"))
        return u'f';
    return u'c';
}

int32_t KindOf(QChar letter) { return letter == u's' ? csStart : letter == u'f' ? csFinish : csControl; }

// The first course point symbol of that kind.
int32_t SymbolFor(TKmd& kmd, int32_t kind)
{
    const TSymList& list = kmd.Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i) {
        const PBaseSym sm = list.GetSym(i);
        if (sm && sm->IsCourseSymbol() && sm->IsPointSymbol() && sm->CsObjType == kind)
            return sm->SymNum;
    }
    // 0 tells the caller that the symbol set has no such symbol.
    return 0;
}

// 25600 units make one millimetre, so 1.5 mm is 38400 before the mask is applied.
int32_t MapUnits(double mm) { return int32_t(std::lround(mm * 25600.0)) & CoordinateMask; }

}

// Parsing comes first, then controls, courses and classes. Classes have to follow courses because
// runners are stored by looking up the course name in CourseList, which must already hold the new
// courses.
bool ImportCourseData(TCs& cs, const QByteArray& bytes, TImportCounts& counts, QString& error)
{
    counts = TImportCounts();
    TData data;
    if (!TParser(bytes).Run(data, error))
        return false;
    TKmd& kmd = *cs.o;
    // A control's kind comes from the courses that use it when its element has none.
    std::map<QString, QChar> letters;
    // emplace() keeps the first entry for a code: one used as a start in the first course and as a
    // control in a later one stays s.
    for (const TCourse& c : data.Courses)
        for (const TCourseControl& cc : c.Controls)
            letters.emplace(cc.Code, Letter(cc.Type));
    for (const TControl& c : data.Controls) {
        if (c.Code.isEmpty() || !c.HasPosition || cs.IsCodeInCsObjectList(c.Code))
            continue;
        // The element's own type wins, then the use in a course; a code with neither is a control.
        QChar letter = u'c';
        if (!c.Type.isEmpty())
            letter = Letter(c.Type);
        else if (const auto l = letters.find(c.Code); l != letters.end())
            letter = l->second;
        const int32_t sym = SymbolFor(kmd, KindOf(letter));
        if (sym == 0)
            continue;
        // Control 31 gives tab Yc, tab a31. The first field is still empty here and is filled
        // below.
        QString s = QStringLiteral("\tY") + letter + QStringLiteral("\ta") + c.Code;
        QString ids = c.Ids.join(u';');
        // Unit ids are stored for controls only, and an empty list adds no i field.
        if (letter == u'c' && CsPunchingUnitIds::CheckPunchingUnitIds(ids) && !ids.isEmpty())
            s += QStringLiteral("\ti") + ids;
        // The sort string is worked out from the Y and a fields, so both must be in place before
        // this call.
        SetFirstField(s, TCs::GetSortStringForObjectList(s));
        // AppendObject() is not handed an object, so LMain must be completely filled before it is
        // called.
        LMain.Init(sym, otPoint, 0, 0);
        // Y changes sign because the file counts downwards and the map upwards.
        LMain.AddPoint(TPoint{MapUnits(c.X), MapUnits(-c.Y)});
        LMain.ObjectString = s;
        LMain.ObjectStringType = ostCsObject;
        if (kmd.AppendObject(1, 0, isNormal, false, false))
            ++counts.Controls;
    }
    for (const TCourse& c : data.Courses) {
        if (c.Name.isEmpty() || cs.GetCourseIndexByCourseName(c.Name) >= 0)
            continue;
        QString s = c.Name;
        // The course string is the name followed by tab-separated fields: course Long with climb
        // 120 and controls 31 and 32 becomes Long, C120, c31, c32.
        if (c.Climb > 0)
            s += QStringLiteral("\tC") + QString::number(c.Climb);
        for (const TCourseControl& cc : c.Controls)
            s += u'\t' + QString(Letter(cc.Type)) + cc.Code;
        // The record is appended to the document first, because the number it returns is stored
        // with the string in CourseList.
        cs.CourseList.AddNum(s, kmd.AppendParString(s, CourseRecType, 0));
        ++counts.Courses;
    }
    // Classes named as their courses are the automatic ones; others make a class list.
    bool automatic = true;
    // One class with a name unlike its course is enough to send all of them to the class list.
    // With no classes at all this stays true, and the options are left alone.
    for (const TClass& c : data.Classes)
        automatic = automatic && c.Name == c.Course;
    if (automatic) {
        for (const TClass& c : data.Classes) {
            const int i = cs.GetCourseIndexByCourseName(c.Course);
            // Without a positive number the course string is not touched, so runners already
            // entered in the project are kept.
            if (i < 0 || c.Runners <= 0)
                continue;
            QString s = cs.CourseList.Strings(i);
            SetIntField(s, u'R', c.Runners);
            cs.CourseList.SetStrings(i, s);
        }
        // The course strings changed after they were appended, so the list is saved again.
        kmd.SavePStringList(cs.CourseList, CourseRecType);
    } else {
        for (const TClass& c : data.Classes) {
            if (c.Name.isEmpty() || cs.GetClassIndexByName(c.Name) >= 0)
                continue;
            // Class H21 on course Long with 45 runners becomes H21, cLong, r45 and empty f, t and
            // d fields. With 0 runners the r field is present but empty.
            QString s = c.Name + QStringLiteral("\tc") + c.Course + QStringLiteral("\tr")
                        + (c.Runners > 0 ? QString::number(c.Runners) : QString()) + QStringLiteral("\tf\tt\td");
            cs.ClassList.AddNum(s, kmd.AppendParString(s, ClassRecType, 0));
            ++counts.Classes;
        }
        SetStrField(cs.OptionsPs, u'a', QStringLiteral("0"));
        kmd.SavePStringType(cs.OptionsPs, OptionsRecType);
    }
    if (automatic)
        counts.Classes = int(data.Classes.size());
    // Reloading comes after the last write, so that the loaded course setting includes everything
    // added above.
    cs.LoadCourseSettingAndPreviewObjects(QString());
    if (CsBoxListener)
        CsBoxListener->UpdateCourses();
    return true;
}

}
