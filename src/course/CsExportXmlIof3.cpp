// CsExportXmlIof3.cpp — writing IOF XML 3.0 course data line by line.
#include "course/CsExportXmlIof3.h"

#include <algorithm>
#include <set>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CdSys.h"
#include "course/Cs.h"
#include "course/CsOptions.h"
#include "course/CsPreview.h"
#include "course/CsPunchingUnitIds.h"
#include "course/CsVariation.h"
#include "course/Utf8Lines.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/Html.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "foundation/XmlNode.h"
#include "languages/Strings.h"
#include "platform/PlatformVersion.h"
#include "terrain/Dem.h"

namespace CsExportXmlIof3 {

// Builds the open project's course data as IOF XML 3.0 lines, optionally with control descriptions
// and map corners in a separate namespace, and saves them. The writer puts out map, controls and
// courses directly, while class, person and team assignments are gathered along the way and
// appended after the last course. It relies on CsPreview's shared state, so CheckCourse, DoCourse
// and CalcCourseLength have to run in that order before a course is written. One-man relay runners
// who get no assignment are collected in a report that is saved and opened separately.
const QString IofNamespace = QStringLiteral("http://www.orienteering.org/datastandard/3.0");
const QString XsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString ZelkNamespace = QStringLiteral("https://zelk.example.org/controldescription/1.0");
const QString ReportFileName = QStringLiteral("CourseDataExportReport.txt");

namespace {

using namespace CsPreview;

// Null unless a map is open and has course data; callers test it before use.
TCs* CurrentCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

QString Esc(const QString& s) { return EncodeStringForXML(s); }
// Brings its own leading blank, so attributes can simply be strung together after a tag name. The
// value is inserted as given; free text has to go through Esc before.
QString Attr(const char* name, const QString& value)
{
    return QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + value + QLatin1Char('"');
}
// Unlike the 2.0.3 export, no blanks are put around the text. The text is not escaped here either.
QString Element(const char* name, const QString& text)
{
    return QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') + text + QStringLiteral("</")
           + QLatin1String(name) + QLatin1Char('>');
}

// Map units to mm with one decimal. The standard counts y downwards, the map upwards.
QString MmX(int32_t x) { return FloatToPointStr((x & CoordinateMask) / 25600.0, 1); }
// The mask is applied to the stored value before the sign is turned. A masked y of 256000 lies 10
// mm up on the map and is written as -10 mm.
QString MmY(int32_t y) { return FloatToPointStr(-(y & CoordinateMask) / 25600.0, 1); }
QString MapPosition(const char* name, int32_t x, int32_t y)
{
    return QLatin1Char('<') + QLatin1String(name) + Attr("x", MmX(x)) + Attr("y", MmY(y))
           + Attr("unit", QStringLiteral("mm")) + QStringLiteral("/>");
}

// Builds the whole document in memory. It keeps references to the project, the map and the
// caller's report list, so all three must outlive it.
class TWriter {
public:
    TWriter(TCs& cs, bool ext, QStringList& report) : Cs(cs), Kmd(*cs.o), Ext(ext), Report(report)
    {
        Options = CsOptions::Read(cs.OptionsPs);
        // Needs a defined grid on top of real-world coordinates, because longitude and latitude
        // cannot be worked out without one. It also implies a scale record, which LngLat
        // dereferences untested.
        Georeferenced = Kmd.ScaleCs && Kmd.ScaleCs->IsRealWorldAndGridDefined();
        // The text description outside the extensions is ours too: the
        // standard admits only foreign elements inside Extensions.
        WithZelkNamespace = Ext || Options.ExportTextDescription;
    }

    QStringList Lines;

    void Write(const LRect& extent)
    {
        Add(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QString root = QStringLiteral("<CourseData") + Attr("xmlns", IofNamespace);
        // The prefix must be declared whenever an element may carry it, otherwise a
        // namespace-aware parser rejects the document. Without such elements the declaration is
        // left out.
        if (WithZelkNamespace)
            root += Attr("xmlns:zelk", ZelkNamespace);
        root += Attr("xmlns:xsi", XsiNamespace) + Attr("iofVersion", QStringLiteral("3.0"))
                + Attr("createTime", XmlNowAsDateTime())
                + Attr("creator", QStringLiteral("ZELK ") + Platform::ProgramVersionText()) + QLatin1Char('>');
        Add(0, root);
        Add(2, QStringLiteral("<Event>"));
        // The event always gets a name, a plain "Event" if the options hold no title.
        const QString title = Options.EventTitle.isEmpty() ? QStringLiteral("Event") : Options.EventTitle;
        Add(4, Element("Name", Esc(title)));
        Add(2, QStringLiteral("</Event>"));
        Add(2, QStringLiteral("<RaceCourseData>"));
        WriteMap(extent);
        WriteControls();
        for (int i = 0; i < Cs.CourseList.Count(); ++i)
            WriteCourse(i);
        // The three lists are complete only now, because WriteCourse adds to them course by
        // course. Writing them inside the loop would mix assignments with courses.
        Lines << ClassAssignments << PersonAssignments << TeamAssignments;
        Lines << QString();
        Add(2, QStringLiteral("</RaceCourseData>"));
        Add(0, QStringLiteral("</CourseData>"));
    }

private:
    TCs& Cs;
    TKmd& Kmd;
    bool Ext;
    QStringList& Report;
    CsOptions::TCsOptions Options;
    bool Georeferenced = false;
    bool WithZelkNamespace = false;
    // The standard orders the assignments by kind.
    QStringList ClassAssignments, PersonAssignments, TeamAssignments;

    void Add(int indent, const QString& s) { Lines << QString(indent, u' ') + s; }
    // The same as Add for a list other than Lines; courses and assignments are built in side lists
    // first and joined later.
    static void AddTo(QStringList& l, int indent, const QString& s) { l << QString(indent, u' ') + s; }

    // Call this only when Georeferenced is set. Mind the order of the results: longitude comes
    // first here, while the transformation takes latitude first.
    bool LngLat(const TPoint& p, double& lng, double& lat)
    {
        const TFPoint rw = Zelk2RealWorld(*Kmd.ScaleCs, p);
        double h = 0;
        return TheCooTransformation().CalculateCooInverse(rw.x, rw.y, 0, lat, lng, h, Kmd.ScaleCs->GridZone);
    }
    // Six decimals of a degree are about a tenth of a metre on the ground.
    QString Corner(const char* name, int32_t x, int32_t y)
    {
        double lng = 0, lat = 0;
        LngLat(TPoint{x, y}, lng, lat);
        return QLatin1Char('<') + QLatin1String(name) + Attr("lng", FloatToPointStr(lng, 6))
               + Attr("lat", FloatToPointStr(lat, 6)) + QStringLiteral("/>");
    }

    // The extent has y2 as its upper edge, so top left is x1 with y2 and bottom right x2 with y1.
    // MapPosition turns the sign of y afterwards.
    void WriteMap(const LRect& e)
    {
        Add(4, QStringLiteral("<Map>"));
        Add(6, Element("Scale", QString::number(Kmd.ScaleCs ? Kmd.ScaleCs->MapScale : 0, 'f', 0)));
        Add(6, QStringLiteral("<!-- extent of zelk map -->"));
        Add(6, MapPosition("MapPositionTopLeft", e.x1, e.y2));
        Add(6, MapPosition("MapPositionBottomRight", e.x2, e.y1));
        // All four corners are given because a rectangle on the map grid is generally not aligned
        // with meridians and parallels; two opposite corners would not tell its rotation.
        if (Ext && Georeferenced) {
            Add(6, QStringLiteral("<Extensions>"));
            Add(8, QStringLiteral("<!-- extent of png raster map -->"));
            Add(8, Corner("zelk:PositionTopLeft", e.x1, e.y2));
            Add(8, Corner("zelk:PositionTopRight", e.x2, e.y2));
            Add(8, Corner("zelk:PositionBottomRight", e.x2, e.y1));
            Add(8, Corner("zelk:PositionBottomLeft", e.x1, e.y1));
            Add(6, QStringLiteral("</Extensions>"));
        }
        Add(4, QStringLiteral("</Map>"));
    }

    // Writes starts, controls and finishes alike as Control elements, in the order of the object
    // list. Their kind appears only in the courses, as the type of a CourseControl.
    void WriteControls()
    {
        TZelkObject obj;
        for (int i = 0; i < Cs.ObjectList.Count(); ++i) {
            const QString& s = Cs.ObjectList.Strings(i);
            const QString kind = GetStrField(s, u'Y');
            if (kind != QLatin1String("s") && kind != QLatin1String("c") && kind != QLatin1String("f"))
                continue;
            // The cast makes a negative number too large for the bound check, and 0 is no entry.
            // Dead entries, unreadable objects and objects without points are passed over before
            // the element is opened.
            const uint32_t n = uint32_t(Cs.ObjectList.GetNum(i));
            const TObjectIndex* entry = n > 0 && n <= Kmd.nIndex ? Kmd.Entry(n) : nullptr;
            if (!entry || !entry->IsLive() || !Kmd.GetObject(n, obj, false) || obj.nItem == 0)
                continue;
            const TPoint p = obj.Poly[0];
            Add(4, QStringLiteral("<Control>"));
            Add(6, Element("Id", Esc(GetStrField(s, u'a'))));
            if (kind == QLatin1String("c")) {
                QStringList ids;
                CsPunchingUnitIds::CheckAndGetPunchingUnitIdList(GetStrField(s, u'i'), ids);
                for (const QString& id : ids)
                    Add(6, Element("PunchingUnitId", id));
            }
            if (Georeferenced) {
                double lng = 0, lat = 0;
                LngLat(p, lng, lat);
                QString position = QStringLiteral("<Position") + Attr("lng", FloatToPointStr(lng, 6))
                                   + Attr("lat", FloatToPointStr(lat, 6));
                // 0 stands for no height, as when no terrain model is loaded, and then the alt
                // attribute is left out altogether.
                const double height =
                    Kmd.Dem && Kmd.Dem->Loaded && Kmd.ScaleCs ? Kmd.Dem->GetHeightRealWorld(Zelk2RealWorld(*Kmd.ScaleCs, p)) : 0;
                if (height != 0)
                    position += Attr("alt", FloatToPointStr(height, 3));
                Add(6, position + QStringLiteral("/>"));
            }
            // The paper position is written for every control, so a map without a grid still
            // places its controls.
            Add(6, MapPosition("MapPosition", p.x, p.y));
            WriteControlDescription(s);
            Add(4, QStringLiteral("</Control>"));
        }
    }

    // Has two forms: without extensions just the text of field t, if the option asks for it; with
    // them the parsed description with its columns. In both forms an empty description writes no
    // element.
    void WriteControlDescription(const QString& s)
    {
        if (!Ext) {
            const QString text = GetStrField(s, u't');
            if (!Options.ExportTextDescription || text.isEmpty())
                return;
            Add(6, QStringLiteral("<Extensions>"));
            Add(8, QStringLiteral("<zelk:ControlDescription") + Attr("text", Esc(text)) + QStringLiteral("/>"));
            Add(6, QStringLiteral("</Extensions>"));
            return;
        }
        // Remembers where this description begins, so that the handler below can remove exactly
        // its own lines and nothing of the control before them.
        const qsizetype start = Lines.size();
        try {
            CdSys::TControlDescription cd;
            cd.GetFromParameterString(s);
            // Must stay ahead of the first Add, since it leaves the function without closing
            // anything.
            if (cd.IsEmpty())
                return;
            Add(6, QStringLiteral("<Extensions>"));
            QString open = QStringLiteral("<zelk:ControlDescription");
            if (!cd.TextDescription.isEmpty())
                open += Attr("text", Esc(cd.TextDescription));
            Add(8, open + QLatin1Char('>'));
            // The order of this table decides the letters: entry 0 is written as B, entry 4 as F
            // and entry 6 as H. Moving an entry would put a symbol under the wrong column.
            const CdSys::TCdColumn* columns[] = {&cd.B, &cd.C, &cd.D, &cd.E, &cd.F, &cd.G, &cd.H};
            for (int k = 0; k < 7; ++k)
                WriteColumn(QChar(u'B' + k), *columns[k], cd);
            Add(8, QStringLiteral("</zelk:ControlDescription>"));
            Add(6, QStringLiteral("</Extensions>"));
        } catch (...) {
            SilentErrorLog(QStringLiteral("CsExportXmlIof3File.ExportCourseObject.ExportControlDescription\r\n")
                           + CurrentExceptionReason());
            // The control's other lines still stand; an open element would not.
            while (Lines.size() > start)
                Lines.removeLast();
        }
    }

    void WriteColumn(QChar letter, const CdSys::TCdColumn& c, const CdSys::TControlDescription& cd)
    {
        // A symbol number of 0 or less marks an unused column, which gets no element.
        if (c.SymbolNumber <= 0)
            return;
        const QString tag = QStringLiteral("zelk:") + letter;
        QString open = QLatin1Char('<') + tag;
        // Only column F holds dimensions. Its symbol numbers in this range also index the name
        // table below, so the table must have one name for each number, in the same order.
        const bool dimension = letter == u'F' && c.SymbolNumber >= CdSys::cdHeight && c.SymbolNumber <= CdSys::cdTwoHeights;
        if (dimension) {
            static const char* names[] = {"Height or Depth", "Size", "Height on slope", "Heights of two features"};
            open += Attr("name", QLatin1String(names[c.SymbolNumber - CdSys::cdHeight]));
            // One dimension is kept as the column's text, two apart.
            const QString v1 = cd.FDimensionsValue1.isEmpty() ? c.SymbolDescription : cd.FDimensionsValue1;
            if (!v1.isEmpty())
                open += Attr("value1", Esc(v1));
            if (!cd.FDimensionsValue2.isEmpty())
                open += Attr("value2", Esc(cd.FDimensionsValue2));
        } else if (!c.SymbolDescription.isEmpty()) {
            open += Attr("name", Esc(c.SymbolDescription));
        }
        Add(10, open + QLatin1Char('>') + SymToStr(c.SymbolNumber) + QStringLiteral("</") + tag + QLatin1Char('>'));
    }

    // One Course element from the length globals of the last CalcCourseLength.
    void AddCourse(QStringList& out, int index, const QString& name, const QString& variation)
    {
        AddTo(out, 0, QString());
        AddTo(out, 4, QStringLiteral("<Course>"));
        // For course "Long" at index 3 and variation "1AB", the name becomes "Long_1AB", the
        // family "Long" and, with extensions, the id "3_1AB". A normal course has no suffix and no
        // family.
        const QString suffix = variation.isEmpty() ? QString() : QLatin1Char('_') + variation;
        if (Ext)
            AddTo(out, 6, Element("Id", QString::number(index) + Esc(suffix)));
        AddTo(out, 6, Element("Name", Esc(name + suffix)));
        if (!variation.isEmpty())
            AddTo(out, 6, Element("CourseFamily", Esc(name)));
        AddTo(out, 6, Element("Length", CourseLengthText));
        AddTo(out, 6, Element("Climb", QString::number(GetIntField(CourseInfo.sCourse, u'C', 0))));
        QString legLength;
        // A length waits in legLength until the next point takes it. The fields s1, d120, c31,
        // d90, f1 give a start without length, control 31 with 120 and a finish with 90; here the
        // finish carries its leg length itself.
        for (const QString& f : LegLengths.split(u'\t', Qt::SkipEmptyParts)) {
            const QChar c = f.front();
            if (c == u'd') {
                legLength = f.mid(1);
                continue;
            }
            // Fields with other letters are skipped without touching the waiting length.
            const char* type = c == u's' ? "Start" : c == u'c' ? "Control" : c == u'f' ? "Finish" : nullptr;
            if (!type)
                continue;
            AddTo(out, 6, QStringLiteral("<CourseControl type=\"") + QLatin1String(type) + QStringLiteral("\">"));
            AddTo(out, 8, Element("Control", Esc(f.mid(1))));
            if (!legLength.isEmpty())
                AddTo(out, 8, Element("LegLength", legLength));
            // Cleared after use, so a point with no length before it does not inherit an old one.
            legLength.clear();
            AddTo(out, 6, QStringLiteral("</CourseControl>"));
        }
        AddTo(out, 4, QStringLiteral("</Course>"));
    }

    // Builds everything for one course in local lists and joins them to the document only at the
    // end. If an exception breaks off the work, no half-written course or assignment gets in, and
    // the export goes on with the next course.
    void WriteCourse(int index)
    {
        const QString name = GetFirstField(Cs.CourseList.Strings(index));
        QStringList courses, classes, persons, teams;
        try {
            CheckCourse(index, false, true, true, false, true);
            // The climb and the number of runners are read from sCourse later, so the raw list
            // entry stands in if it is empty.
            if (CourseInfo.sCourse.isEmpty())
                CourseInfo.sCourse = Cs.CourseList.Strings(index);
            switch (CourseInfo.CourseType) {
            case 1:
                WriteRelay(index, name, courses, teams);
                break;
            case 2:
                WriteOneManRelay(index, name, courses, persons);
                break;
            // Every type other than the two relay kinds is written as a normal course, with leg 0
            // and no variation. Only these courses get class assignments.
            default:
                DoCourse(0, -1, false, false);
                CalcCourseLength(0, QString());
                AddCourse(courses, index, name, QString());
                WriteClassAssignments(name, classes);
            }
        } catch (...) {
            SilentErrorLog(QStringLiteral("CsExportXmlIof3.ExportCourse: ") + CurrentExceptionReason());
            return;
        }
        Lines << courses;
        ClassAssignments << classes;
        PersonAssignments << persons;
        TeamAssignments << teams;
    }

    void WriteClassAssignments(const QString& name, QStringList& out)
    {
        // Writes one assignment; a runner count of 0 or less leaves the attribute out.
        auto add = [&](const QString& className, int32_t runners) {
            QString open = QStringLiteral("<ClassCourseAssignment");
            if (runners > 0)
                open += Attr("numberOfCompetitors", QString::number(runners));
            AddTo(out, 4, open + QLatin1Char('>'));
            AddTo(out, 6, Element("ClassName", Esc(className)));
            AddTo(out, 6, Element("CourseName", Esc(name)));
            AddTo(out, 4, QStringLiteral("</ClassCourseAssignment>"));
        };
        // An automatic class bears the name of the course, and its runner count comes from the
        // course's R field. Listed classes bring their own count in field r.
        if (Options.ClassesCreatedAutomatically) {
            add(name, GetIntField(CourseInfo.sCourse, u'R', 0));
            return;
        }
        for (int i = 0; i < Cs.ClassList.Count(); ++i) {
            const QString& c = Cs.ClassList.Strings(i);
            // Several classes may run the same course, so the search does not stop at the first
            // match. The first field is taken whole as one class name.
            if (GetStrField(c, u'c') == name)
                add(GetFirstField(c), GetIntField(c, u'r', 0));
        }
    }

    // Every combination of branches of each leg, the last fork turning fastest.
    void WriteRelay(int index, const QString& name, QStringList& courses, QStringList& teams)
    {
        // Without leg variations only leg 1 is gone through; with them, at least one leg even if
        // nLegs is 0.
        const int32_t lastLeg = CourseInfo.LegVar ? std::max<int32_t>(CourseInfo.nLegs, 1) : 1;
        for (int32_t leg = 1; leg <= lastLeg; ++leg) {
            // Has to come before ForkCount is read, so that the number of forks is that of this
            // leg.
            DoCourse(leg, -1, true, false);
            CsVariation::ResetVariationSelection();
            const int forks = std::clamp(ForkCount, 0, MaxForks);
            // A leg without forks still passes through once. With forks of 2 and 3 branches the
            // loop writes 6 courses, and each new selection needs its own DoCourse and
            // CalcCourseLength before AddCourse reads the lengths.
            while (true) {
                DoCourse(leg, -1, false, false);
                CalcCourseLength(leg, QString());
                AddCourse(courses, index, name, GetVariationString(leg, true));
                if (!CsVariation::NextBranchSelection(forks))
                    break;
            }
        }
        const int32_t from = CourseInfo.FromNum, to = CourseInfo.ToNum;
        // Room for one check sum per start number, none if the range is reversed. The difference
        // is taken in 64 bits so that it cannot overflow.
        CsVariation::VariationCheckSumList.assign(size_t(std::max<int64_t>(int64_t(to) - from + 1, 0)), 0);
        CsVariation::InitVariationPermutations();
        // Start numbers below 1 are not allowed: a range beginning there ends at once and gives no
        // teams.
        for (int32_t s = from; s >= 1 && s <= to; ++s) {
            AddTo(teams, 4, QStringLiteral("<TeamCourseAssignment>"));
            AddTo(teams, 6, Element("BibNumber", QString::number(s)));
            for (int32_t leg = 1; leg <= CourseInfo.nLegs; ++leg) {
                DoCourse(leg, -1, true, false);
                // Replaces the branch selection left by the loop above with that of this team, so
                // it must come before the check sum and before GetVariationString.
                CsVariation::SetVariationsForStartNumber(s);
                CsVariation::AddVariationCheckSum(s, leg);
                AddTo(teams, 6, QStringLiteral("<TeamMemberCourseAssignment>"));
                AddTo(teams, 8, Element("Leg", QString::number(leg)));
                // This has to match the name AddCourse wrote, course name, underscore and
                // variation, because the name is the link from the team to its course.
                AddTo(teams, 8, Element("CourseName", Esc(name + QLatin1Char('_') + GetVariationString(leg, true))));
                AddTo(teams, 8, Element("CourseFamily", Esc(name)));
                AddTo(teams, 6, QStringLiteral("</TeamMemberCourseAssignment>"));
            }
            AddTo(teams, 4, QStringLiteral("</TeamCourseAssignment>"));
        }
        CsVariation::CheckVariationCheckSumList();
    }

    // A one-man relay runner's legs and branches, e.g. "1AB2BA".
    QString RunnerVariation(int32_t s)
    {
        QString v;
        for (int32_t leg = 1; leg <= CourseInfo.nLegs; ++leg) {
            // Each leg is gone through before its branches are chosen, so that the fork data read
            // below belongs to this leg.
            DoCourse(leg, -1, true, false);
            CsVariation::SetVariationsForStartNumber(s);
            v += QString::number(leg);
            // A fork with a single branch offers no choice and adds no letter. Branches count from
            // 0, so 0 gives A and 1 gives B; leg 1 with branches 0 and 1 adds "1AB".
            for (int f = 0; f < ForkCount && f < MaxForks; ++f)
                if (BranchCount[size_t(f)] > 1)
                    v += QChar(u'A' + SelectedBranch[size_t(f)]);
        }
        return v;
    }
    // Adds up the character codes of the branch letters and ignores leg numbers and order:
    // "1AB2BA" gives 65 + 66 + 66 + 65 = 262, "1AB2AA" only 261. Runners who covered the same
    // branches overall therefore get the same sum.
    static int NonDigitCharSum(const QString& s)
    {
        int sum = 0;
        for (QChar c : s)
            if (!c.isDigit())
                sum += c.unicode();
        return sum;
    }

    // Works in two passes over the start numbers: the first writes each variation in use once as a
    // course, the second assigns the runners to these courses or reports them.
    void WriteOneManRelay(int index, const QString& name, QStringList& courses, QStringList& persons)
    {
        const int32_t from = CourseInfo.FromNum, to = CourseInfo.ToNum;
        CsVariation::InitVariationPermutations();
        std::vector<QString> runners;
        for (int32_t s = from; s >= 1 && s <= to; ++s)
            runners.push_back(RunnerVariation(s));
        // Runners on the same variation share one course.
        std::set<QString> written;
        for (const QString& v : runners) {
            // The insertion fails if the variation is already in the set, which is how a repeated
            // one is recognised.
            if (!written.insert(v).second)
                continue;
            // The runner's whole string over all legs is handed over, where the other course types
            // pass an empty one.
            CalcCourseLength(1, v);
            AddCourse(courses, index, name, v);
        }
        // The permutations are set up anew, as before the first pass, so that both passes draw the
        // variations from the same starting point.
        CsVariation::InitVariationPermutations();
        // -1 means not set yet. 0 would not do, since a course without any forks has a letter sum
        // of 0.
        int reference = -1;
        for (int32_t s = from; s >= 1 && s <= to; ++s) {
            const QString v = RunnerVariation(s);
            const int sum = NonDigitCharSum(v);
            if (reference < 0)
                reference = sum;
            // The first runner's letter sum is the yardstick. A runner whose sum differs, or whose
            // variation has no course, gets a report line with number, tab and course name instead
            // of an assignment.
            if (!written.count(v) || sum != reference) {
                Report << QString::number(s) + QLatin1Char('\t') + name + QLatin1Char('_') + v;
                continue;
            }
            AddTo(persons, 4, QStringLiteral("<PersonCourseAssignment>"));
            AddTo(persons, 6, Element("BibNumber", QString::number(s)));
            AddTo(persons, 6, Element("CourseName", Esc(name + QLatin1Char('_') + v)));
            AddTo(persons, 6, Element("CourseFamily", Esc(name)));
            AddTo(persons, 4, QStringLiteral("</PersonCourseAssignment>"));
        }
    }
};

// Takes out the first star only; a caption without one comes back unchanged.
QString CaptionWithoutStar()
{
    QString s = s_CsExpXml;
    const qsizetype star = s.indexOf(u'*');
    if (star >= 0)
        s.remove(star, 1);
    return s;
}

}

// Needs an open course-setting project with at least one object in its list.
bool IsFunctionEnabled()
{
    const TCs* cs = CurrentCs();
    return cs && cs->IsCourseSetting && cs->ObjectList.IsNotEmpty();
}

// Returns an empty list when there is no course project. Report lines are appended to reportLines,
// which is not cleared first.
QStringList CourseDataLines(const LRect& extent, bool withExtensions, QStringList& reportLines)
{
    TCs* cs = CurrentCs();
    if (!cs || !cs->o)
        return {};
    // The export reads map objects and may thereby change the current main object; it is fetched
    // again afterwards if it was set and its index still exists.
    const uint32_t kept = MainObjectIndex.Index;
    TWriter w(*cs, withExtensions, reportLines);
    w.Write(extent);
    if (kept != 0 && kept <= cs->o->nIndex && MainObjectIndex.Index != kept)
        cs->o->GetObjectIndex(kept, false);
    return w.Lines;
}

// The result speaks only for the course data file. A report that cannot be saved is logged and
// does not turn it into false.
bool CsExportXmlIof3File(const LRect& extent, const QString& fileName, bool openAfter, bool withExtensions,
                         const QString& reportFolder)
{
    QStringList report;
    try {
        const QStringList lines = CourseDataLines(extent, withExtensions, report);
        // Nothing to export ends quietly, without a message and without creating a file.
        if (lines.isEmpty())
            return false;
        QString error;
        if (!Utf8Lines::Save(fileName, lines, error)) {
            InternalErrorMessage(QStringLiteral("CsExportXmlIof3.CsExportXmlIof3File: Can not write xml file!"),
                                 fileName + QStringLiteral("\r\n") + error);
            return false;
        }
        RecentlyExportedDocuments::AddDoc(fileName);
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CsExportXmlIof3.CsExportXmlIof3File: Can not write xml file!"),
                             CurrentExceptionReason());
        return false;
    }
    if (openAfter)
        OpenExternalFile(fileName, 1);
    // An empty reportFolder switches the report off. Otherwise it is opened after saving, whatever
    // openAfter says.
    if (!report.isEmpty() && !reportFolder.isEmpty()) {
        QStringList text{QStringLiteral("Report: ") + CaptionWithoutStar(), QString(),
                         QStringLiteral("<BibNumber> \tmissing <CourseName>")};
        text << report;
        const QString reportName = QDir(reportFolder).filePath(ReportFileName);
        QString error;
        if (Utf8Lines::Save(reportName, text, error))
            OpenExternalFile(reportName, 1);
        else
            SilentErrorLog(QStringLiteral("CsExportXmlIof3.Report: ") + error);
    }
    return true;
}

// Replaces the map's ending, keeping its folder: "forest.kmd" becomes "forest.Courses.xml".
QString DefaultFileName(const QString& mapFileName)
{
    const QFileInfo f(mapFileName);
    QString base = mapFileName;
    // The extra 1 is the dot, which suffix() does not include. Only the last ending goes, so
    // "a.b.kmd" leaves "a.b".
    if (!f.suffix().isEmpty())
        base.chop(f.suffix().size() + 1);
    // An untitled map has no name before the ending: a bare ".Courses.xml"
    // would be a hidden file.
    if (QFileInfo(base).fileName().isEmpty())
        return base + QStringLiteral("Courses.xml");
    return base + QStringLiteral(".Courses.xml");
}

}
