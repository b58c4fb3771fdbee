// IofXml3Check.h — a hand-written check of an IOF XML 3.0 course-data
// document against the standard's element list: each element's children in
// their order with how often they may stand, required attributes, the
// CourseControl types, and Extensions holding only elements of other
// namespaces. It covers the elements course data uses, nothing more.
#pragma once
#include <map>
#include <vector>

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace IofXml3Check {

inline const QString Iof = QStringLiteral("http://www.orienteering.org/datastandard/3.0");

// The place of an entry in its rule's list is also its place in the document; Min and Max bound
// how often the element may stand there.
struct TChild {
    const char* Name;
    int Min, Max;   // Max -1: unbounded
};
struct TRule {
    std::vector<TChild> Children;
    // Only the presence of these is checked, not their values.
    std::vector<const char*> RequiredAttributes;
    bool Text = false;   // simple content, no children
};

// The table is built on the first call and shared afterwards. It is keyed by element name alone,
// so a Control inside a CourseControl meets the same rule as one directly under RaceCourseData; as
// all children of Control are optional, one that holds only text passes too.
inline const std::map<QString, TRule>& Rules()
{
    static const std::map<QString, TRule> rules = {
        {"CourseData", {{{"Event", 1, 1}, {"RaceCourseData", 1, -1}}, {"iofVersion"}}},
        {"Event", {{{"Id", 0, 1}, {"Name", 1, 1}}, {}}},
        {"RaceCourseData",
         {{{"RaceNumber", 0, 1}, {"Map", 0, -1}, {"Control", 0, -1}, {"Course", 0, -1},
           {"ClassCourseAssignment", 0, -1}, {"PersonCourseAssignment", 0, -1}, {"TeamCourseAssignment", 0, -1},
           {"Extensions", 0, 1}},
          {}}},
        {"Map",
         {{{"Id", 0, 1}, {"Image", 0, 1}, {"Scale", 1, 1}, {"MapPositionTopLeft", 1, 1},
           {"MapPositionBottomRight", 1, 1}, {"Extensions", 0, 1}},
          {}}},
        {"MapPositionTopLeft", {{}, {"x", "y"}}},
        {"MapPositionBottomRight", {{}, {"x", "y"}}},
        {"MapPosition", {{}, {"x", "y"}}},
        {"Position", {{}, {"lng", "lat"}}},
        {"Control",
         {{{"Id", 0, 1}, {"PunchingUnitId", 0, -1}, {"Name", 0, -1}, {"Position", 0, 1}, {"MapPosition", 0, 1},
           {"Extensions", 0, 1}},
          {}}},
        {"Course",
         {{{"Id", 0, 1}, {"Name", 1, 1}, {"CourseFamily", 0, 1}, {"Length", 0, 1}, {"Climb", 0, 1},
           {"CourseControl", 0, -1}, {"MapId", 0, 1}, {"Extensions", 0, 1}},
          {}}},
        {"CourseControl",
         {{{"Control", 1, -1}, {"MapText", 0, 1}, {"MapTextPosition", 0, 1}, {"LegLength", 0, 1}, {"Score", 0, 1},
           {"Extensions", 0, 1}},
          {}}},
        {"ClassCourseAssignment",
         {{{"ClassId", 0, 1}, {"ClassName", 1, 1}, {"AllowedOnLeg", 0, -1}, {"CourseName", 1, 1},
           {"CourseFamily", 0, 1}, {"Extensions", 0, 1}},
          {}}},
        {"PersonCourseAssignment",
         {{{"EntryId", 0, 1}, {"BibNumber", 0, 1}, {"PersonName", 0, 1}, {"ClassName", 0, 1}, {"CourseName", 1, 1},
           {"CourseFamily", 0, 1}, {"Extensions", 0, 1}},
          {}}},
        {"TeamCourseAssignment",
         {{{"BibNumber", 0, 1}, {"TeamName", 0, 1}, {"ClassName", 0, 1}, {"TeamMemberCourseAssignment", 0, -1},
           {"Extensions", 0, 1}},
          {}}},
        {"TeamMemberCourseAssignment",
         {{{"EntryId", 0, 1}, {"BibNumber", 0, 1}, {"Leg", 0, 1}, {"LegOrder", 0, 1}, {"TeamMemberName", 0, 1},
           {"CourseName", 1, 1}, {"CourseFamily", 0, 1}, {"Extensions", 0, 1}},
          {}}},
    };
    return rules;
}

// These names are recognised before the table is searched and need no rule there. A name that is
// in neither place is reported as not in the list even where its parent allows it, so a new
// element needs an entry in one of the two.
inline bool IsTextElement(const QString& name)
{
    static const QStringList names = {"Id", "Name", "Scale", "Length", "Climb", "LegLength", "BibNumber",
                                      "Leg", "ClassName", "CourseName", "CourseFamily", "PunchingUnitId",
                                      "RaceNumber", "EntryId", "MapId", "ClassId"};
    return names.contains(name);
}

class TChecker {
public:
    QStringList Faults;

    // Every fault of the document; empty when it keeps to the list.
    static QStringList Check(const QByteArray& bytes)
    {
        TChecker c;
        QXmlStreamReader r(bytes);
        if (!r.readNextStartElement() || r.name() != QLatin1String("CourseData") || r.namespaceUri() != Iof)
            c.Faults << QStringLiteral("root is not CourseData of the IOF namespace");
        else
            c.Element(r, QStringLiteral("CourseData"));
        // A parser error makes the reading loops end early, so a document cut short can first
        // yield faults about missing children and then, last, the parser's own message.
        if (r.hasError())
            c.Faults << r.errorString();
        return c.Faults;
    }

private:
    // Expects the reader on the start of the element and leaves it on the matching end, whichever
    // branch is taken. The caller's loop depends on this: it then goes on with the next sibling.
    void Element(QXmlStreamReader& r, const QString& path)
    {
        const QString name = r.name().toString();
        if (IsTextElement(name)) {
            // Text of nothing but white space counts as empty, which only Name may be. A child
            // element inside the text raises a reader error, which Check reports.
            if (r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed().isEmpty() && name != "Name")
                Faults << path + QStringLiteral(": empty");
            return;
        }
        if (name == QLatin1String("Extensions")) {
            while (r.readNextStartElement()) {
                // An element without a namespace is as wrong here as one of the IOF. The content
                // of foreign elements is skipped unchecked.
                if (r.namespaceUri() == Iof || r.namespaceUri().isEmpty())
                    Faults << path + QStringLiteral("/") + r.name().toString() + QStringLiteral(": not a foreign element");
                r.skipCurrentElement();
            }
            return;
        }
        const auto rule = Rules().find(name);
        if (rule == Rules().end()) {
            Faults << path + QStringLiteral(": not in the list");
            r.skipCurrentElement();
            return;
        }
        // Attributes belong to the current start element, so they must be read before the loop
        // below moves the reader on.
        for (const char* a : rule->second.RequiredAttributes)
            if (!r.attributes().hasAttribute(QLatin1String(a)))
                Faults << path + QStringLiteral(": attribute ") + QLatin1String(a) + QStringLiteral(" missing");
        if (name == QLatin1String("CourseControl")) {
            static const QStringList types = {"Control", "Start", "Finish", "CrossingPoint", "EndOfMarkedRoute"};
            const QString type = r.attributes().value(QLatin1String("type")).toString();
            // The type is optional: a CourseControl without one passes.
            if (!type.isEmpty() && !types.contains(type))
                Faults << path + QStringLiteral(": type ") + type;
        }
        const std::vector<TChild>& children = rule->second.Children;
        std::vector<int> counts(children.size(), 0);
        // The index of the entry matched last; it never goes back, which is how the order is
        // enforced. In a Course with Id, Length, Name, it goes from 0 to 3 at Length, where Name
        // is reported missing, and the late Name is then not allowed.
        size_t at = 0;
        while (r.readNextStartElement()) {
            const QString child = r.name().toString();
            if (r.namespaceUri() != Iof)
                Faults << path + QStringLiteral("/") + child + QStringLiteral(": foreign element outside Extensions");
            // The search starts at the last match itself, not behind it, so that a repeated
            // element finds its entry again.
            size_t k = at;
            while (k < children.size() && child != QLatin1String(children[k].Name))
                ++k;
            // A child that doesn't fit leaves the position alone, so its siblings are still
            // checked from the same place.
            if (k == children.size()) {
                Faults << path + QStringLiteral("/") + child + QStringLiteral(": not allowed here");
                r.skipCurrentElement();
                continue;
            }
            // Moving on to k closes the entries before it, since they can no longer be filled. The
            // entry at the old position is included, because at the start it may not have been
            // matched at all.
            for (size_t j = at; j < k; ++j)
                if (counts[j] < children[j].Min)
                    Faults << path + QStringLiteral(": ") + QLatin1String(children[j].Name) + QStringLiteral(" missing");
            at = k;
            // Each element beyond the maximum adds a fault: with a maximum of 1, three of them
            // give two. The surplus ones are still checked inside.
            if (++counts[k] > children[k].Max && children[k].Max >= 0)
                Faults << path + QStringLiteral("/") + child + QStringLiteral(": too often");
            Element(r, path + QStringLiteral("/") + child);
        }
        // The end of the element closes the last matched entry and those behind it. Entries before
        // it were judged when the position moved past them, so none is reported twice.
        for (size_t j = at; j < children.size(); ++j)
            if (counts[j] < children[j].Min)
                Faults << path + QStringLiteral(": ") + QLatin1String(children[j].Name) + QStringLiteral(" missing");
    }
};

}
