// CsExportKml.cpp — the course files of the KML export.
#include "course/CsExportKml.h"

#include <QFileInfo>

#include "course/CoursePlacemarks.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "exchange/ExpWeb.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"

namespace CsExportKml {

namespace {

// Null unless a map is open and its course part has `o` set. ExportFile and CourseKmlLines both
// depend on this test, since the code after it uses `o` directly.
TCs* KmlCs()
{
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    return cs && cs->o ? cs : nullptr;
}

void KmlCourseFolder(TCs& cs, int index, QStringList& lines)
{
    try {
        CsPreview::CheckCourse(index, false, true, true, false, true);
        // The test stands before the folder is opened, so any type other than a normal course
        // leaves the document empty and its tags balanced.
        if (CsPreview::CourseInfo.CourseType != 0)
            return;
        const QString course = cs.CourseList.Strings(index);
        lines << QStringLiteral("<Folder>");
        lines << QStringLiteral("<name>") + ExpWeb::XmlText(GetFirstField(course)) + QStringLiteral("</name>");
        lines << QStringLiteral("<open>1</open>");
        CoursePlacemarks::ForEach(
            cs, *cs.o, course, QStringLiteral("CsExportKml.ExportFile..Zelk2Wgs84Coords"),
            [&](QChar, const QString& value, bool placed, double lat, double lon) {
                // A point without a position gets no placemark; the others keep their order.
                if (!placed)
                    return;
                lines << QStringLiteral("<Placemark>");
                lines << QStringLiteral("<name>") + ExpWeb::XmlText(value) + QStringLiteral("</name>");
                lines << QStringLiteral("<Point>");
                // KML wants longitude before latitude, the reverse of the order in which the
                // callback receives them.
                lines << QStringLiteral("\t<coordinates>") + FloatToPointStr(lon, 8) + u',' + FloatToPointStr(lat, 8)
                             + QStringLiteral("</coordinates>");
                lines << QStringLiteral("</Point>");
                lines << QStringLiteral("</Placemark>");
            });
        lines << QStringLiteral("</Folder>");
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CsExportKml.ExportFile.ExportCourse"), CurrentExceptionReason());
    }
}

}

QString CourseFileName(const QString& chosenFileName, const QString& courseName)
{
    // The course name may hold anything; in the file name it is one
    // component, never a way into another folder.
    QString part = courseName;
    // Separators, wildcards, quotes and control characters each become "_", so "A/B:1" turns into
    // "A_B_1".
    for (QChar& c : part)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>'
            || c == u'|' || c.unicode() < 0x20)
            c = u'_';
    // Each leading dot is replaced up to the first other character: ".." becomes "__". Dots
    // further inside the name stay.
    for (qsizetype i = 0; i < part.size() && part[i] == u'.'; ++i)
        part[i] = u'_';
    const QFileInfo f(chosenFileName);
    QString base = chosenFileName;
    // The chosen extension goes with its dot: "Cup.kml" and course "A/B" give "Cup A_B VIDA.kml".
    if (!f.suffix().isEmpty())
        base.chop(f.suffix().size() + 1);
    return base + u' ' + part + QStringLiteral(" VIDA.kml");
}

QStringList CourseKmlLines(int index)
{
    TCs* cs = KmlCs();
    // An index out of range gives an empty list rather than a KML frame without content.
    if (!cs || index < 0 || index >= cs->CourseList.Count())
        return {};
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    lines << QStringLiteral("<!-- Generator: ZELK ") + GetZelkVersion() + QStringLiteral(" -->");
    lines << QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">");
    lines << QStringLiteral("<Document>");
    KmlCourseFolder(*cs, index, lines);
    lines << QStringLiteral("</Document>");
    lines << QStringLiteral("</kml>");
    return lines;
}

int ExportFile(const QString& chosenFileName)
{
    TCs* cs = KmlCs();
    if (!cs)
        return 0;
    // The course walks may move the current object, so its index is taken before the first of them
    // and put back after the last.
    const uint32_t kept = MainObjectIndex.Index;
    int written = 0;
    for (int i = 0; i < cs->CourseList.Count(); ++i) {
        // The try is inside the loop so that one failing course does not stop those after it. Only
        // a file really written is counted.
        try {
            const QString name = CourseFileName(chosenFileName, GetFirstField(cs->CourseList.Strings(i)));
            if (ExpWeb::WriteTextLines(name, CourseKmlLines(i), true, QStringLiteral("CsExportKml.ExportFile")))
                ++written;
        } catch (...) {
            InternalErrorMessage(QStringLiteral("CsExportKml.ExportFile"), CurrentExceptionReason());
        }
    }
    // Nothing is put back if there was no index to keep, if that object is gone, or if the index
    // has not moved.
    if (kept != 0 && kept <= cs->o->nIndex && MainObjectIndex.Index != kept)
        cs->o->GetObjectIndex(kept, false);
    return written;
}

}
