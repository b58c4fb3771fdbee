// CsImportIofXml.cpp — IOF XML course data through the document model, and
// the three import steps into the course-setting project.
#include "course/CsImportIofXml.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include "coords/Scale.h"
#include "course/Cs.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Html.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "foundation/XmlNode.h"
#include "languages/Strings.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolSys.h"

namespace CsImportIofXml {

namespace {

// The kinds of parameter strings the project is saved under: the course list and the class list
// are each written back whole under their number, the options string under the third.
constexpr int CourseRecType = 2, ClassRecType = 3, OptionsRecType = 1031;

// QDomElement::text() joins the text of all descendants, and a null element gives an empty string.
// Text(Child(e, "Name")) therefore needs no null check: a missing child simply reads as empty.
QString Text(const QDomElement& e) { return XmlTrimmed(e.text()); }
QDomElement Child(const QDomElement& e, const char* name) { return e.firstChildElement(QLatin1String(name)); }

// "." or "," as decimal point; empty counts as 0, anything else that is no number raises.
double Number(const QString& text)
{
    // A missing attribute arrives here as an empty string, so a position without x or y reads as 0
    // for that axis. Text that is no number throws, and TReader::Analyze catches it, so one bad
    // value does not end the reading.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    double v = 0;
    if (!TryTextToFloat(t, v))
        throw std::runtime_error("not a number: " + t.toStdString());
    return v;
}

// Throws like Number when the text does not parse, and depends on the same catch in
// TReader::Analyze. It has no rule of its own for empty text; TryTextToInt decides.
int32_t Integer(const QString& text)
{
    int32_t v = 0;
    if (!TryTextToInt(text.trimmed(), v))
        throw std::runtime_error("not an integer: " + text.toStdString());
    return v;
}

// The comparison is exact, letter case included. A CourseControl without a type attribute gives an
// empty string and falls through to ctControl, as does any value not named here.
TIofXmlControlType V3Type(const QString& t)
{
    if (t == QLatin1String("Start"))
        return ctStart;
    if (t == QLatin1String("Finish"))
        return ctFinish;
    if (t == QLatin1String("CrossingPoint"))
        return ctCrossingPoint;
    if (t == QLatin1String("EndOfMarkedRoute"))
        return ctEndOfMarkedRoute;
    return ctControl;
}

// Fills a TIofXmlData from the DOM tree. Version must run before Walk, because Analyze picks the
// element readers by D.IsV2() and D.IsV3(), which would otherwise have no version to go by. The
// data is held by reference and must outlive the reader; Failures and FirstFailure are final once
// Walk has returned.
class TReader {
public:
    explicit TReader(TIofXmlData& d) : D(d) {}

    void Version(const QDomElement& root)
    {
        const QDomElement v = Child(root, "IOFVersion");
        // Version 2 files carry the version in an IOFVersion child element, version 3 files in an
        // attribute of the root. With neither, IofVersion stays empty, and ReadIofXml shows it as
        // "(none)".
        D.IofVersion = v.isNull() ? root.attribute(QStringLiteral("iofVersion")) : v.attribute(QStringLiteral("version"));
    }

    // Every element at any depth, parents first; without recursion, so deep
    // nesting cannot exhaust the stack.
    void Walk(const QDomElement& root)
    {
        // Pre-order walk with the node itself as the only state. For a root A with the children B
        // and D, and C inside B, the order is A, B, C, D: from C the walk climbs to B, whose next
        // sibling is D, and from D it climbs to A and ends. Text nodes and comments are passed
        // through but not analyzed.
        QDomNode n = root;
        uint32_t count = 0;
        while (!n.isNull()) {
            if (n.isElement()) {
                Analyze(n.toElement());
                // Escape stops the reading; what was read stays.
                if (++count % 1024 == 0) {
                    LongWork::TestAbort();
                    if (UserAbort)
                        break;
                }
            }
            if (!n.firstChild().isNull()) {
                n = n.firstChild();
                continue;
            }
            // Climb until a node has a next sibling. The root stops the climb, so the walk does
            // not leave the subtree it was given.
            while (!n.isNull() && n != root && n.nextSibling().isNull())
                n = n.parentNode();
            if (n.isNull() || n == root)
                break;
            n = n.nextSibling();
        }
    }

private:
    TIofXmlData& D;

    // Picks a reader by tag name and version, wherever in the tree the element stands. The version
    // matters because the same name has another layout: a Control holds its code in ControlCode in
    // version 2 and in Id in version 3. Names no branch knows are ignored, but Walk still visits
    // their children.
    void Analyze(const QDomElement& e)
    {
        const QString name = e.tagName();
        const bool v2 = D.IsV2(), v3 = D.IsV3();
        try {
            if (name == QLatin1String("Map"))
                Map(e);
            else if (v2 && name == QLatin1String("StartPoint"))
                V2Point(e, "StartPointCode", D.IofStartPoints);
            else if (v2 && name == QLatin1String("Control"))
                V2Point(e, "ControlCode", D.IofControls);
            else if (v2 && name == QLatin1String("FinishPoint"))
                V2Point(e, "FinishPointCode", D.IofFinishPoints);
            else if (v2 && name == QLatin1String("Course"))
                V2Course(e);
            else if (v3 && name == QLatin1String("Control"))
                V3Control(e);
            else if (v3 && name == QLatin1String("Course"))
                V3Course(e);
            else if (v3 && name == QLatin1String("Class"))
                D.IofV3Classes.push_back({DecodeStringFromUtf8XML(Text(Child(e, "Name"))),
                                          DecodeStringFromUtf8XML(Text(Child(e, "ShortName")))});
            else if (v3 && name == QLatin1String("ClassCourseAssignment"))
                D.IofV3ClassCourseAssignments.push_back(
                    {Text(Child(e, "ClassName")), Text(Child(e, "CourseName")), Text(Child(e, "CourseFamily")),
                     e.attribute(QStringLiteral("numberOfCompetitors")).toInt()});
        } catch (const std::exception& x) {
            // A damaged file could fail at every element: one report after the walk.
            if (Failures++ == 0)
                FirstFailure = name;
            // The exception ends the handling of this one element; Walk goes on with its children
            // and siblings. Each failure is logged here without a box, and the user sees the count
            // and the first tag name from ReadIofXml.
            SilentErrorLog(QStringLiteral("CsImportIofXmlDlg.AnalyzeIofXmlNode: ") + name + QStringLiteral(": ")
                           + QString::fromUtf8(x.what()));
        }
    }

public:
    int Failures = 0;
    QString FirstFailure;

private:

    // Without a Scale child the scale fields keep what they had, so when several Map elements give
    // a scale the last one counts.
    void Map(const QDomElement& e)
    {
        const QDomElement s = Child(e, "Scale");
        if (s.isNull())
            return;
        D.IofMapScaleText = Text(s);
        double v = 0;
        // A scale that is no number cannot match the map's.
        D.IofMapScale = TryTextToFloat(D.IofMapScaleText, v) ? v : -1;
    }

    // Positions are given in millimetres and stored in map units. negateY turns the axis over:
    // with it, y="12.5" is stored as Mm2Zelk(-12.5), without it as Mm2Zelk(12.5).
    static void MapPosition(const QDomElement& e, TPoint& p, bool negateY)
    {
        p.x = Mm2Zelk(Number(e.attribute(QStringLiteral("x"))));
        const double y = Number(e.attribute(QStringLiteral("y")));
        p.y = Mm2Zelk(negateY ? -y : y);
    }

    // Shared by the three point kinds of version 2, which differ only in the name of the code
    // element and the target list. A point without a code is dropped, since the code is the key
    // for every later look-up; one without a MapPosition is kept at the default TPoint.
    void V2Point(const QDomElement& e, const char* codeName, std::vector<TIofXmlControl>& list)
    {
        const QDomElement code = Child(e, codeName);
        if (code.isNull())
            return;
        list.push_back({Text(code), QString(), TPoint{}});
        const QDomElement pos = Child(e, "MapPosition");
        if (!pos.isNull())
            MapPosition(pos, list.back().MapPosition, false);
    }

    // Tag names are compared in lower case here, so CourseName and coursename both match; the
    // ControlCode child is still looked up by its exact name. The controls are appended in
    // document order, which becomes the order of the course.
    void V2Course(const QDomElement& e)
    {
        D.IofV2Courses.emplace_back();
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            const QString name = c.tagName().toLower();
            if (name == QLatin1String("coursename")) {
                D.IofV2Courses.back().CourseName = Text(c);
            } else if (name == QLatin1String("climb")) {
                D.IofV2Courses.back().CourseClimb = Integer(Text(c));
            } else if (name == QLatin1String("coursevariation")) {
                for (QDomElement v = c.firstChildElement(); !v.isNull(); v = v.nextSiblingElement()) {
                    const QString n = v.tagName().toLower();
                    TIofXmlV2Course& course = D.IofV2Courses.back();
                    if (n == QLatin1String("startpointcode")) {
                        course.StartPointCode = Text(v);
                    } else if (n == QLatin1String("finishpointcode")) {
                        course.FinishPointCode = Text(v);
                    } else if (n == QLatin1String("coursecontrol")) {
                        const QDomElement code = Child(v, "ControlCode");
                        if (!code.isNull())
                            course.CourseControls.push_back({Text(code), ctControl});
                    }
                }
            }
        }
    }

    // The Control child of a version 3 CourseControl has the same tag name and is reached by Walk
    // as well. It holds just a code and no Id, so the test for Id is what keeps those references
    // out of the list of controls.
    void V3Control(const QDomElement& e)
    {
        const QDomElement id = Child(e, "Id");
        if (id.isNull())
            return;
        D.IofControls.push_back({Text(id), QString(), TPoint{}});
        const QDomElement pos = Child(e, "MapPosition");
        // Our 3.0 export counts y downwards, as that standard does.
        if (!pos.isNull())
            MapPosition(pos, D.IofControls.back().MapPosition, true);
        // Several punching units are kept in one string, in file order: the ids 31 and 131 give
        // "31;131". TObjectWriter::Append stores it in the object's i field, and an empty string
        // leaves that field alone.
        QStringList ids;
        for (QDomElement u = e.firstChildElement(QStringLiteral("PunchingUnitId")); !u.isNull();
             u = u.nextSiblingElement(QStringLiteral("PunchingUnitId")))
            ids << Text(u);
        D.IofControls.back().PunchingUnitIds = ids.join(u';');
    }

    // Only direct children are read, in document order, so CourseControls holds the sequence of
    // the course. The type is kept for each use, because in version 3 the kind of a point stands
    // in the course and not in the Control element; V3Types gathers it from here.
    void V3Course(const QDomElement& e)
    {
        D.IofV3Courses.emplace_back();
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            TIofXmlV3Course& course = D.IofV3Courses.back();
            const QString name = c.tagName();
            if (name == QLatin1String("Name")) {
                course.Name = DecodeStringFromUtf8XML(Text(c));
            } else if (name == QLatin1String("Climb")) {
                course.Climb = Integer(Text(c));
            } else if (name == QLatin1String("CourseControl")) {
                const QDomElement code = Child(c, "Control");
                if (!code.isNull())
                    course.CourseControls.push_back({Text(code), V3Type(c.attribute(QStringLiteral("type")))});
            }
        }
    }
};

// One look-up of the 3.0 control types: the last course using a code, by its first use there.
std::unordered_map<QString, TIofXmlControlType> V3Types(const TIofXmlData& data)
{
    // The set is emptied for each course while the map is not. If course 1 uses 31 as Control and
    // later as Finish, the first use gives ctControl; if course 2 then uses 31 as Start, the
    // result is ctStart. A code that no course uses is absent from the map, and the callers treat
    // it as ctControl.
    std::unordered_map<QString, TIofXmlControlType> types;
    std::unordered_set<QString> seen;
    for (const TIofXmlV3Course& c : data.IofV3Courses) {
        seen.clear();
        for (const TIofXmlCourseControl& cc : c.CourseControls)
            if (seen.insert(cc.Code).second)
                types[cc.Code] = cc.ControlType;
    }
    return types;
}

// The project's codes, letter case ignored.
QSet<QString> CodeSet(const TCs& cs)
{
    QSet<QString> set;
    for (const QString& c : cs.GetListWithAllCodes())
        set.insert(c.toLower());
    return set;
}

int32_t KindOf(QChar letter) { return letter == u's' ? csStart : letter == u'f' ? csFinish : csControl; }

// The project's symbol for the kind, else the first course point symbol of that kind.
int32_t SymbolFor(TCs& cs, QChar letter)
{
    const TSymbolNumbers& n = cs.SymbolNumbers;
    const int32_t wanted = letter == u's' ? n.Start : letter == u'f' ? n.Finish : n.ControlPoint;
    TSymbols& symbols = *cs.o->Symbols;
    if (wanted > 0 && symbols.FindSymbol(wanted))
        return wanted;
    const TSymList& list = symbols.SymList;
    for (int i = 0; i < list.Count(); ++i) {
        const PBaseSym sm = list.GetSym(i);
        if (sm && sm->IsCourseSymbol() && sm->IsPointSymbol() && sm->CsObjType == KindOf(letter))
            return sm->SymNum;
    }
    return 0;
}

// Writes the file's points into the map one at a time and keeps ObjectList, ByCode and the
// caller's list of written numbers in step with it. All work goes through the shared object LMain,
// so nothing else may use LMain while Append runs.
class TObjectWriter {
public:
    TObjectWriter(TCs& cs, std::vector<uint32_t>& written) : Cs(cs), Kmd(*cs.o), Written(written)
    {
        // The first entry with a code wins. Entries whose Y field is "t" are left out, so an
        // import does not overwrite them. Import uses the same test to choose the objects it
        // records for undo; change both together, or a changed object would be missing from the
        // undo step.
        for (int i = 0; i < cs.ObjectList.Count(); ++i) {
            const QString& s = cs.ObjectList.Strings(i);
            const QString code = GetStrField(s, u'a');
            if (GetStrField(s, u'Y') != QLatin1String("t") && !ByCode.contains(code))
                ByCode.insert(code, i);
        }
    }

    // An object the project has keeps its symbol and fields; it takes the
    // kind, the ids when the file gives some, and the position.
    void Append(QChar letter, const QString& code, const QString& ids, const TPoint& position)
    {
        QString s;
        uint32_t existing = 0;
        const int listIndex = ByCode.value(code, -1);
        if (listIndex >= 0) {
            // The list entry is trusted only if its number lies within 1 to nIndex, the index
            // entry is live and the object loads with at least one point, because Poly[0] is
            // written below. If one of these fails, existing stays 0 and the point is added as a
            // new object.
            const uint32_t n = uint32_t(Cs.ObjectList.GetNum(listIndex));
            const TObjectIndex* e = n > 0 && n <= Kmd.nIndex ? Kmd.Entry(n) : nullptr;
            if (e && e->IsLive() && Kmd.GetObject(n, LMain, false) && LMain.nItem > 0) {
                existing = n;
                s = LMain.ObjectString;
            }
        }
        if (!existing) {
            const int32_t sym = SymbolFor(Cs, letter);
            if (sym == 0) {
                SilentErrorLog(QStringLiteral("CsImportIofXml: no course symbol for ") + letter + QStringLiteral(" ") + code);
                return;
            }
            LMain.Init(sym, otPoint, 0, 0);
            LMain.AddPoint(position);
        }
        // Kind, code and ids are set before the first field, because GetSortStringForObjectList
        // builds the sort text from the string as it stands at that moment.
        SetStrField(s, u'Y', QString(letter));
        SetStrField(s, u'a', code);
        if (!ids.isEmpty())
            SetStrField(s, u'i', ids);
        SetFirstField(s, TCs::GetSortStringForObjectList(s));
        LMain.Poly[0] = position;
        LMain.ObjectString = s;
        LMain.ObjectStringType = ostCsObject;
        // ObjectList and Written change only after the map has accepted the object, so a failed
        // save leaves no entry for something that was not stored.
        if (existing) {
            if (!Kmd.SaveObject(existing, false, true))
                return;
            Cs.ObjectList.SetStrings(listIndex, s);
            Written.push_back(existing);
        } else {
            if (!Kmd.AppendObject(1, 0, isNormal, false, true))
                return;
            // After a successful append MainObjectIndex holds the number of the new object. Its
            // code goes into ByCode at once, so a file that lists the same code twice updates this
            // object the second time instead of adding another.
            const uint32_t n = MainObjectIndex.Index;
            ByCode.insert(code, Cs.ObjectList.AddNum(s, int32_t(n)));
            Written.push_back(n);
            Added.push_back(n);
        }
        // Only codes that are whole numbers move the counter: after "31", "45" and "F1" it stands
        // at 45.
        int32_t number = 0;
        if (TryTextToInt(code, number))
            Cs.LastUsedControlCode = number;
    }

    std::vector<uint32_t> Added;

private:
    TCs& Cs;
    TKmd& Kmd;
    std::vector<uint32_t>& Written;
    QHash<QString, int> ByCode;   // exact code to ObjectList index
};

// One box for the whole import: a line per course with the codes it misses.
void WarnCourseObjectsDoNotExist(const std::vector<std::pair<QString, QStringList>>& missing)
{
    QStringList lines;
    for (const auto& [course, codes] : missing)
        lines << MergeMessageParts(s_CourseObjectDoesNotExistCannotAddToCourse, codes.join(QStringLiteral(", ")))
                     + QLatin1Char(' ') + course;
    WarningMessage(lines.join(QStringLiteral("\r\n")), QString(), HelpContext);
}

// The kinds of the file's objects that are new to the project and have no
// course symbol to be drawn with, as "Start (701.000)" and the like.
QStringList MissingCourseSymbols(TCs& cs, const TIofXmlData& data)
{
    // SymbolFor reads the symbol numbers that this call sets up. The choice of letters below must
    // match IofXmlControls2Zelk, or the check would pass points that Append then has to skip.
    cs.InitIsomSymbolNumbers();
    const QSet<QString> codes = CodeSet(cs);
    std::set<QChar> letters;
    // Only codes new to the project need a symbol, because Append keeps the symbol of an object
    // that exists. The set holds each kind once, however many points ask for it.
    auto need = [&](QChar letter, const QString& code) {
        if (!codes.contains(code.toLower()))
            letters.insert(letter);
    };
    if (data.IsV2()) {
        for (const TIofXmlControl& c : data.IofStartPoints)
            need(u's', c.Code);
        for (const TIofXmlControl& c : data.IofControls)
            need(u'c', c.Code);
        for (const TIofXmlControl& c : data.IofFinishPoints)
            need(u'f', c.Code);
    } else if (data.IsV3()) {
        const auto types = V3Types(data);
        for (const TIofXmlControl& c : data.IofControls) {
            const auto t = types.find(c.Code);
            const TIofXmlControlType type = t == types.end() ? ctControl : t->second;
            if (type != ctCrossingPoint && type != ctEndOfMarkedRoute)
                need(type == ctStart ? u's' : type == ctFinish ? u'f' : u'c', c.Code);
        }
    }
    const TSymbolNumbers& n = cs.SymbolNumbers;
    QStringList missing;
    for (const QChar letter : {QChar(u's'), QChar(u'c'), QChar(u'f')}) {
        if (!letters.count(letter) || SymbolFor(cs, letter) != 0)
            continue;
        const int32_t wanted = letter == u's' ? n.Start : letter == u'f' ? n.Finish : n.ControlPoint;
        // The message names the project's own number when it has one, else the number given here
        // for the kind: a start without a setting is listed under 701000. Each entry is the
        // number, a space and the name.
        const int32_t number = wanted > 0 ? wanted : letter == u's' ? 701000 : letter == u'f' ? 706000 : 703000;
        const QString name = letter == u's' ? QStringLiteral("Start") : letter == u'f' ? QStringLiteral("Finish")
                                                                                    : QStringLiteral("Control");
        missing << SymToStr(number) + QLatin1Char(' ') + name;
    }
    return missing;
}

// The common form of a version 2 and a version 3 course, so that IofXmlCourses2Zelk needs a single
// loop for matching, merging and saving.
struct TCourseIn {
    QString Name, ClassShortName;
    int32_t Climb = 0;
    std::vector<std::pair<QChar, QString>> Objects;   // letter and code; crossing points kept as 0
};

}

// A quick test that parses nothing: it looks for a line containing "iofversion" in any letter
// case, which covers both the version 2 element and the version 3 attribute. False comes without a
// box for another extension or a file lacking that word, and after a message when the file is too
// large or cannot be opened.
bool CheckIofXml(const QString& fileName)
{
    if (!fileName.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        return false;
    const QFileInfo info(fileName);
    if (info.size() > MaxFileSize) {
        ErrorMessage(MergeMessageParts(s_CannotRead, QLatin1Char('\'') + fileName + QLatin1Char('\'')),
                     QStringLiteral("> 64 MB"), HelpContext, false);
        return false;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        SilentErrorLog(QStringLiteral("CsImportIofXmlDlg.CheckIofXml: ") + fileName + QStringLiteral(": ") + f.errorString());
        ErrorMessage(MergeMessageParts(s_CannotRead, QLatin1Char('\'') + fileName + QLatin1Char('\'')), f.errorString(),
                     HelpContext, false);
        return false;
    }
    while (!f.atEnd())
        if (f.readLine().toLower().contains("iofversion"))
            return true;
    return false;
}

// False means that the XML was refused or did not parse, with the reason in error. A different
// root element or an unsupported version returns true with no elements read, so true alone does
// not mean there is something to import.
bool ReadIofXml(const QByteArray& bytes, TIofXmlData& data, QString& error)
{
    // The reader only appends to its lists, so without this reset a second read into the same data
    // would add to the first.
    data = TIofXmlData();
    // The document is walked recursively: deep nesting is refused before it is built.
    if (!XmlWithinLimits(bytes, error))
        return false;
    QXmlStreamReader stream(bytes);
    // Internal entities expand only a little; external ones are never fetched.
    stream.setEntityExpansionLimit(4096);
    QDomDocument doc;
    int line = 0, column = 0;
    if (!doc.setContent(&stream, false, &error, &line, &column)) {
        error += QStringLiteral(" (line %1, column %2)").arg(line).arg(column);
        return false;
    }
    // Both course data and class list documents go through the same reader; the element names
    // decide what gets filled. The root name is compared without regard to letter case, unlike
    // most names further down.
    const QDomElement root = doc.documentElement();
    const QString name = root.tagName().toLower();
    if (name != QLatin1String("coursedata") && name != QLatin1String("classlist"))
        return true;
    TReader r(data);
    r.Version(root);
    if (!data.IsV2() && !data.IsV3()) {
        SilentErrorLog(QStringLiteral("CsImportIofXmlDlg.Command: IOFVersion ") + data.IofVersion
                       + QStringLiteral(" not supported"));
        ErrorMessage(QStringLiteral("The file is written in IOF XML version %1, which cannot be imported; "
                                    "versions 2 and 3 can. Nothing was imported.")
                         .arg(data.IofVersion.isEmpty() ? QStringLiteral("(none)") : data.IofVersion),
                     QString(), HelpContext, false);
        return true;
    }
    r.Walk(root);
    // One box for the whole walk, however many elements failed. The tag name comes from the file
    // and is cut to 40 characters to keep the box readable.
    if (r.Failures > 0)
        WarningMessage(QStringLiteral("%1 elements of the file hold values that cannot be read (the first is <%2>); "
                                      "they were left out, and the rest of the file was read.")
                           .arg(r.Failures)
                           .arg(r.FirstFailure.left(40)),
                       QString(), HelpContext);
    return true;
}

// A scale of 0 means the file gave none, and that passes. Otherwise the two numbers must be equal:
// a file with 10000 against a map of 15000 warns, showing the text as it stood in the file, and
// returns false.
bool CheckMapScale(const TIofXmlData& data, double mapScale)
{
    if (data.IofMapScale == 0 || data.IofMapScale == mapScale)
        return true;
    WarningMessage(s_InvalidMapScale + QStringLiteral(": ") + data.IofMapScaleText, QString(), 0);
    return false;
}

// Tests the points the file lists, not the codes its courses refer to. Letter case is ignored
// through CodeSet, and an empty list counts as complete, so a file without points gives true.
bool CheckIfAllUsedCourseObjectsExist(const TCs& cs, const TIofXmlData& data)
{
    const QSet<QString> codes = CodeSet(cs);
    auto all = [&](const std::vector<TIofXmlControl>& list) {
        return std::all_of(list.begin(), list.end(), [&](const TIofXmlControl& c) { return codes.contains(c.Code.toLower()); });
    };
    if (data.IsV2())
        return all(data.IofStartPoints) && all(data.IofControls) && all(data.IofFinishPoints);
    if (data.IsV3())
        return all(data.IofControls);
    return true;
}

QStringList CourseObjectsLines(const TIofXmlData& data)
{
    // Rows of 20 codes joined by ";": 45 controls give rows of 20, 20 and 5. The last, shorter row
    // is added after the loop, and an empty list gives no row at all.
    QStringList lines, line;
    for (const TIofXmlControl& c : data.IofControls) {
        line << c.Code;
        if (line.size() == 20) {
            lines << line.join(u';');
            line.clear();
        }
    }
    if (!line.isEmpty())
        lines << line.join(u';');
    return lines;
}

QStringList CoursesLines(const TIofXmlData& data)
{
    QStringList lines;
    // A course "Long" with the short name "H21" becomes "Long (H21)"; without a short name the
    // brackets are left out.
    auto add = [&](const QString& name, const QString& shortName) {
        lines << (shortName.isEmpty() ? name : name + QStringLiteral(" (") + shortName + QLatin1Char(')'));
    };
    for (const TIofXmlV2Course& c : data.IofV2Courses)
        add(c.CourseName, c.ClassShortName);
    for (const TIofXmlV3Course& c : data.IofV3Courses)
        add(c.Name, c.ClassShortName);
    return lines;
}

QStringList ClassesLines(const TIofXmlData& data)
{
    QStringList lines;
    // Assignments take precedence over the plain class list, the same choice IofXmlClasses2Zelk
    // makes, so the rows shown come from the source that is imported. Class M21 with course Long
    // reads "M21 (Long)".
    if (!data.IofV3ClassCourseAssignments.empty()) {
        for (const TIofXmlV3ClassCourseAssignment& a : data.IofV3ClassCourseAssignments) {
            const QString name = DecodeStringFromUtf8XML(a.ClassName);
            lines << (a.CourseName.isEmpty() ? name
                                             : name + QStringLiteral(" (") + DecodeStringFromUtf8XML(a.CourseName)
                                                   + QLatin1Char(')'));
        }
        return lines;
    }
    for (const TIofXmlV3Class& c : data.IofV3Classes)
        lines << c.ShortName;
    return lines;
}

// Builds the whole table for a single answer. A loop over many codes should call V3Types once and
// search the result, as IofXmlControls2Zelk does.
TIofXmlControlType GetIofXmlV3ControlType(const TIofXmlData& data, const QString& code)
{
    const auto types = V3Types(data);
    const auto t = types.find(code);
    return t == types.end() ? ctControl : t->second;
}

// Numbers are added to written as each object is stored, so after an exception the caller still
// knows what was changed. Import relies on that to build its undo step, and also on the catch
// here, which lets it go on and turn undo back on.
void IofXmlControls2Zelk(TCs& cs, const TIofXmlData& data, std::vector<uint32_t>& written)
{
    try {
        cs.InitIsomSymbolNumbers();
        TObjectWriter w(cs, written);
        if (data.IsV2()) {
            for (const TIofXmlControl& c : data.IofStartPoints)
                w.Append(u's', c.Code, QString(), c.MapPosition);
            for (const TIofXmlControl& c : data.IofControls)
                w.Append(u'c', c.Code, QString(), c.MapPosition);
            for (const TIofXmlControl& c : data.IofFinishPoints)
                w.Append(u'f', c.Code, QString(), c.MapPosition);
        } else if (data.IsV3()) {
            // The table is built once for all controls. Crossing points and ends of marked routes
            // are skipped, so they do not become objects of the project.
            const auto types = V3Types(data);
            for (const TIofXmlControl& c : data.IofControls) {
                const auto t = types.find(c.Code);
                const TIofXmlControlType type = t == types.end() ? ctControl : t->second;
                if (type == ctCrossingPoint || type == ctEndOfMarkedRoute)
                    continue;
                w.Append(type == ctStart ? u's' : type == ctFinish ? u'f' : u'c', c.Code, c.PunchingUnitIds,
                         c.MapPosition);
            }
        }
        // The project is loaded again only after the last object is written, and the
        // course-setting box, when there is one, is refreshed after that so that it shows the new
        // state.
        cs.LoadCourseSettingAndPreviewObjects(QString());
        if (CsBoxListener)
            CsBoxListener->LoadDataFromParameterStrings();
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CsImportIofXmlDlg.IofXmlControls2Zelk"), CurrentExceptionReason());
    }
}

void IofXmlCourses2Zelk(TCs& cs, const TIofXmlData& data, bool courseObjectsImported)
{
    try {
        std::vector<TCourseIn> courses;
        for (const TIofXmlV2Course& c : data.IofV2Courses) {
            TCourseIn in{c.CourseName, c.ClassShortName, c.CourseClimb, {}};
            // Version 2 keeps the start and finish apart from the controls, so they are put at the
            // two ends here. Version 3 lists all points in one sequence, and the type of each use
            // gives its letter.
            in.Objects.emplace_back(u's', c.StartPointCode);
            for (const TIofXmlCourseControl& cc : c.CourseControls)
                in.Objects.emplace_back(u'c', cc.Code);
            in.Objects.emplace_back(u'f', c.FinishPointCode);
            courses.push_back(std::move(in));
        }
        for (const TIofXmlV3Course& c : data.IofV3Courses) {
            TCourseIn in{c.Name, c.ClassShortName, c.Climb, {}};
            for (const TIofXmlCourseControl& cc : c.CourseControls) {
                // Crossing points and ends of marked routes get a null letter. Their codes are
                // still looked up below and reported when missing, but they add nothing to the
                // course string.
                const QChar letter = cc.ControlType == ctStart    ? u's'
                                     : cc.ControlType == ctFinish ? u'f'
                                     : cc.ControlType == ctControl ? u'c'
                                                                   : QChar();
                in.Objects.emplace_back(letter, cc.Code);
            }
            courses.push_back(std::move(in));
        }
        // With no course objects in the project and none imported, every code would be missing. In
        // that case the courses get only name, class and climb, and no warning lists the codes.
        const bool withObjects = courseObjectsImported || cs.ObjectList.IsNotEmpty();
        const QSet<QString> codes = CodeSet(cs);
        // Maps a name to its first course in the list. New courses are added as they are written,
        // so a second course of the same name in the file replaces the first rather than standing
        // beside it.
        QHash<QString, int> byName;
        for (int i = 0; i < cs.CourseList.Count(); ++i)
            if (const QString n = GetFirstField(cs.CourseList.Strings(i)); !byName.contains(n))
                byName.insert(n, i);
        std::vector<std::pair<QString, QStringList>> missing;
        for (const TCourseIn& c : courses) {
            const int existing = byName.value(c.Name, -1);
            if (existing >= 0 && cs.IsRelayOrOneManRelayCourse(existing)) {
                // A relay of the project would come back flattened into one course.
                WarningMessage(QStringLiteral("The relay course is kept as it is; the file's course is not imported: ")
                                   + c.Name,
                               QString(), HelpContext);
                continue;
            }
            QString objects;
            if (withObjects)
                for (const auto& [letter, code] : c.Objects) {
                    const bool found = codes.contains(code.toLower());
                    if (!found) {
                        // Courses are handled one after another, so comparing with the last entry
                        // is enough to gather all the missing codes of a course in one line.
                        if (missing.empty() || missing.back().first != c.Name)
                            missing.emplace_back(c.Name, QStringList());
                        missing.back().second << code;
                        continue;
                    }
                    // Each point becomes a tab, its letter and its code as the file writes it:
                    // start S1, control 31 and finish F1 give three fields, sS1, c31 and fF1, in
                    // course order.
                    if (!letter.isNull())
                        objects += u'\t' + QString(letter) + code;
                }
            QString s = c.Name;
            // Fields with a capital first letter are settings and are kept, except H and C, which
            // are written new below. The others are the old sequence and are dropped. From a
            // course with the fields E5, C120, sS1 and c31 only E5 is carried over; mid(1) skips
            // the name, which s already holds.
            if (existing >= 0) {
                // Its other fields stay; the sequence is the file's.
                for (const QString& f : cs.CourseList.Strings(existing).split(u'\t').mid(1))
                    if (!f.isEmpty() && f.front().isUpper() && f.front() != u'H' && f.front() != u'C')
                        s += u'\t' + f;
            }
            s += MakeStrField(u'H', c.ClassShortName) + MakeStrField(u'C', QString::number(c.Climb)) + objects;
            if (existing >= 0) {
                cs.CourseList.SetStrings(existing, s);
            } else {
                byName.insert(c.Name, cs.CourseList.AddNum(s, 0));
            }
        }
        // A course with missing codes is still imported, without those points; the box only tells
        // which ones were left out.
        if (!missing.empty())
            WarnCourseObjectsDoNotExist(missing);
        if (CsBoxListener)
            CsBoxListener->UpdateCourses();
        cs.o->SavePStringList(cs.CourseList, CourseRecType);
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CsImportIofXmlDlg.IofXmlCourses2Zelk"), CurrentExceptionReason());
    }
}

void IofXmlClasses2Zelk(TCs& cs, const TIofXmlData& data)
{
    try {
        const bool assignments = !data.IofV3ClassCourseAssignments.empty();
        // This return comes before the option is changed, so a file without classes leaves the
        // project as it was.
        if (!assignments && data.IofV3Classes.empty())
            return;
        SetBoolField(cs.OptionsPs, u'a', false);
        cs.o->SavePStringType(cs.OptionsPs, OptionsRecType);
        // Classes the project already has are kept as they are, not updated. Each name added goes
        // into the set too, so of two entries with the same name in the file only the first is
        // taken.
        QSet<QString> names;
        for (int i = 0; i < cs.ClassList.Count(); ++i)
            names.insert(GetFirstField(cs.ClassList.Strings(i)));
        if (assignments) {
            for (const TIofXmlV3ClassCourseAssignment& a : data.IofV3ClassCourseAssignments) {
                // The reader stores the names of an assignment undecoded, so they are decoded
                // here, before the comparison with the project's class names. The short names in
                // the other branch were decoded when they were read.
                const QString name = DecodeStringFromUtf8XML(a.ClassName);
                if (a.CourseName.isEmpty() || names.contains(name))
                    continue;
                QString c = name + MakeStrField(u'c', DecodeStringFromUtf8XML(a.CourseName));
                // The reader gives 0 when numberOfCompetitors is missing or is no number, and then
                // the r field is left out.
                if (a.numberOfCompetitors > 0)
                    c += MakeStrField(u'r', QString::number(a.numberOfCompetitors));
                cs.ClassList.AddNum(c, 0);
                names.insert(name);
            }
        } else {
            for (const TIofXmlV3Class& c : data.IofV3Classes) {
                if (c.ShortName.isEmpty() || names.contains(c.ShortName))
                    continue;
                cs.ClassList.AddNum(c.ShortName, 0);
                names.insert(c.ShortName);
            }
        }
        cs.o->SavePStringList(cs.ClassList, ClassRecType);
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CsImportIofXmlDlg.IofXmlCourses2Zelk"), CurrentExceptionReason());
    }
}

// Runs the chosen steps in a fixed order: objects, then courses, then classes. Courses must follow
// the objects, because they accept only codes the project has by then. The undo step built here
// covers the course objects; the course and class lists are saved by their own steps.
bool Import(TCs& cs, const TIofXmlData& data, bool courseObjects, bool courses, bool classes)
{
    if (courseObjects) {
        // Objects without a symbol cannot be drawn: the file is refused as a
        // whole, before any change, rather than losing every new control.
        const QStringList missing = MissingCourseSymbols(cs, data);
        if (!missing.isEmpty()) {
            ErrorMessage(QStringLiteral("The map has no course symbols for these course objects, and nothing was "
                                        "imported. Start a course-setting project from a course-setting template "
                                        "(File > New) or load its symbols first:\r\n")
                             + missing.join(QStringLiteral("\r\n")),
                         QString(), HelpContext, false);
            return false;
        }
    }
    // The undo calls below work on the current selection, so it must be empty before they choose
    // their own objects.
    ObjectIteration::DeselectAllObjects();
    std::vector<uint32_t> written;
    if (courseObjects) {
        // The objects that will change are recorded before any change, the
        // new ones after they exist; both make one action.
        QSet<QString> codes;
        for (const auto* list : {&data.IofStartPoints, &data.IofControls, &data.IofFinishPoints})
            for (const TIofXmlControl& c : *list)
                codes.insert(c.Code);
        std::vector<uint32_t> changing;
        for (int i = 0; i < cs.ObjectList.Count(); ++i) {
            const QString& s = cs.ObjectList.Strings(i);
            if (GetStrField(s, u'Y') != QLatin1String("t") && codes.contains(GetStrField(s, u'a')))
                changing.push_back(uint32_t(cs.ObjectList.GetNum(i)));
        }
        // Sorted and free of duplicates, because the binary search below needs the order and an
        // object must be recorded only once.
        std::sort(changing.begin(), changing.end());
        changing.erase(std::unique(changing.begin(), changing.end()), changing.end());
        const bool wasEnabled = Undo::UndoEnabled;
        if (!data.IofControls.empty() || !data.IofStartPoints.empty() || !data.IofFinishPoints.empty()) {
            Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
            // The objects are selected just to store their old state, and this has to come before
            // the import writes to them; stored later, undo would bring back the new values.
            if (!changing.empty()) {
                ObjectIteration::SelectObjectsFromList(changing);
                Undo::StoreUndo(Undo::u_SaveMulti, 0, 0, 0);
                ObjectIteration::DeselectAllObjects();
            }
        }
        // Keeps the single saves and appends from making undo entries of their own. The earlier
        // setting is restored afterwards, not simply set to true, since undo may have been off
        // already.
        Undo::UndoEnabled = false;
        IofXmlControls2Zelk(cs, data, written);
        Undo::UndoEnabled = wasEnabled;
        std::vector<uint32_t> added;
        // What was written but not recorded beforehand must be new: with 5 and 9 in changing and
        // 9, 12 and 5 written, only 12 is added. These can be stored only now, because they had no
        // object number before.
        for (uint32_t n : written)
            if (!std::binary_search(changing.begin(), changing.end(), n))
                added.push_back(n);
        std::sort(added.begin(), added.end());
        added.erase(std::unique(added.begin(), added.end()), added.end());
        if (!added.empty()) {
            ObjectIteration::SelectObjectsFromList(added);
            Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
        }
        // The import ends with every object it wrote selected, changed and new alike. The list is
        // reduced first, since a code that occurs twice in the file puts its object in twice.
        std::sort(written.begin(), written.end());
        written.erase(std::unique(written.begin(), written.end()), written.end());
        ObjectIteration::SelectObjectsFromList(written);
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    }
    if (courses)
        IofXmlCourses2Zelk(cs, data, courseObjects);
    if (classes)
        IofXmlClasses2Zelk(cs, data);
    cs.o->FlushWork();
    // The result tells whether course objects were written. An import of only courses or classes
    // returns false even when it went through.
    return !written.empty();
}

}
