// CsExpGpx.cpp — GPX waypoints and tracks of the course objects, written
// through the program's GPX writer.
#include "course/CsExpGpx.h"

#include <algorithm>


#include "course/Cs.h"
#include "course/CsPreview.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "exchange/ExpGpx.h"
#include "exchange/ExpWeb.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"

namespace CsExpGpx {

namespace {

const QString GpxCourseNamespace = QStringLiteral("http://www.topografix.com/GPX/1/1");

TCs* ExportedCs()
{
    // Gives a course setting only when its map pointer is set too, so callers may use o without a
    // further test.
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    return cs && cs->o ? cs : nullptr;
}

// Reads the course object of an object-list row into obj; false when the
// row names no live object with coordinates.
bool ReadListedObject(TCs& cs, int row, TZelkObject& obj)
{
    TKmd& kmd = *cs.o;
    const int32_t n = cs.ObjectList.GetNum(row);
    // The order matters: n is known to be positive before the cast, and within the index before
    // its entry is looked up.
    if (n <= 0 || uint32_t(n) > kmd.nIndex || !kmd.Entry(uint32_t(n))->IsLive())
        return false;
    // An object without coordinates is refused, so callers may read its first point unasked.
    return kmd.GetObject(uint32_t(n), obj, false) && obj.nItem > 0;
}

// The GPX date and time: local time with its offset from UTC, a valid
// dateTime whatever the user's time format.
QString GpxCourseTime(const QDateTime& now)
{
    // Whole minutes, with the sign kept apart so that it is written once: an offset of -12600
    // seconds is -210 minutes and gives "-03:30", not a minus in both parts.
    const int offset = now.offsetFromUtc() / 60;
    const int a = offset < 0 ? -offset : offset;
    return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+')
           + QStringLiteral("%1:%2").arg(a / 60, 2, 10, QLatin1Char('0')).arg(a % 60, 2, 10, QLatin1Char('0'));
}

// Collects the file line by line. ReadListedObject fills Gpx.GpxObject, and the writing calls of
// Gpx then take their point from there, so each object must be read directly before it is written.
class TCourseGpxWriter {
public:
    TCourseGpxWriter(TCs& cs) : Cs(cs), Gpx(*cs.o) {}

    // Write only appends, so a writer serves for one file.
    QStringList Lines;

    void Write(const QDateTime& now)
    {
        Lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>");
        // The start tag runs over the next lines and is closed only by the ">" behind gpx.xsd.
        Lines << QStringLiteral("<gpx xmlns=\"") + GpxCourseNamespace + u'"';
        Lines << QStringLiteral("creator=\"ZELK ") + GetZelkVersion() + QStringLiteral("\" version=\"1.1\"");
        Lines << QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" ");
        // schemaLocation is a pair of namespace and schema file; the blank at the end of this line
        // separates the two.
        Lines << QStringLiteral("xsi:schemaLocation=\"") + GpxCourseNamespace + u' ';
        Lines << GpxCourseNamespace + QStringLiteral("/gpx.xsd\">");
        Lines << QString();
        Lines << QStringLiteral("  <metadata>");
        Lines << QStringLiteral("    <link href=\"") + ExpWeb::XmlText(ExpGpx::VendorAddress) + QStringLiteral("\">");
        Lines << QStringLiteral("      <text>") + ExpWeb::XmlText(ExpGpx::VendorName) + QStringLiteral("</text>");
        Lines << QStringLiteral("    </link>");
        Lines << QStringLiteral("    <time>") + GpxCourseTime(now) + QStringLiteral("</time>");
        LRect extent{};
        // Without any start, control, finish or marked route there is no rectangle, and the bounds
        // element is left out.
        if (GetCourseObjectsExtent(extent)) {
            QString maxLat, maxLon, minLat, minLon;
            Gpx.ZelkRect2Wgs84Coords(extent, maxLat, maxLon, minLat, minLon);
            // The map's y grows northwards and x eastwards, so the corners
            // give the largest and smallest values.
            Lines << QStringLiteral("    <bounds maxlat=\"") + maxLat + QStringLiteral("\" maxlon=\"") + maxLon
                         + QStringLiteral("\" minlat=\"") + minLat + QStringLiteral("\" minlon=\"") + minLon
                         + QStringLiteral("\"/>");
        }
        Lines << QStringLiteral("  </metadata>");
        Lines << QString();
        // GPX wants all waypoints before the first track, so the two loops must keep this order.
        for (int i = 0; i < Cs.ObjectList.Count(); ++i)
            ExportWaypoint(i);
        for (int i = 0; i < Cs.CourseList.Count(); ++i)
            ExportTrack(i);
        Lines << QStringLiteral("</gpx>");
    }

private:
    TCs& Cs;
    ExpGpx::TGpx Gpx;

    static bool IsPointKind(const QString& kind)
    {
        return kind == QLatin1String("s") || kind == QLatin1String("c") || kind == QLatin1String("f");
    }

    void ExportWaypoint(int row)
    {
        const QString& s = Cs.ObjectList.Strings(row);
        // The kind is tested first, so other objects are never read from the map. A row whose
        // object is gone is passed over without a message.
        if (!IsPointKind(GetStrField(s, u'Y')) || !ReadListedObject(Cs, row, Gpx.GpxObject))
            return;
        Gpx.WriteWaypoint(Lines, GetStrField(s, u'a'), QString());
    }

    void ExportTrack(int index)
    {
        // CheckCourse has to run for this index first, as the type tested next is read from the
        // shared CourseInfo. Every type but 0, the normal course, gets no track.
        CsPreview::CheckCourse(index, false, true, true, false, true);
        if (CsPreview::CourseInfo.CourseType != 0)
            return;
        const QString course = Cs.CourseList.Strings(index);
        Lines << QStringLiteral("  <trk>");
        Lines << QStringLiteral("    <name> ") + ExpWeb::XmlText(GetFirstField(course)) + QStringLiteral(" </name>");
        Lines << QStringLiteral("    <trkseg>");
        // Starts behind the course name, which is the first field and has been written above.
        // ReadNextField moves position on, which ends the loop.
        int position = FirstFieldEnd(course);
        while (position < course.size()) {
            QChar code;
            QString value;
            ReadNextField(course, code, value, position);
            // Only starts, controls, finishes and marked routes give points; the other fields of
            // the course are passed over.
            if (code == u's' || code == u'c' || code == u'f' || code == u'm')
                ExportTrackPoints(value, code);
        }
        Lines << QStringLiteral("    </trkseg>");
        Lines << QStringLiteral("  </trk>");
    }

    void ExportTrackPoints(const QString& code, QChar letter)
    {
        for (int i = 0; i < Cs.ObjectList.Count(); ++i) {
            if (GetStrField(Cs.ObjectList.Strings(i), u'a') != code)
                continue;
            // The first row with the code decides: when its object can't be read, the course
            // element gives no point and later rows with the same code are not tried.
            if (!ReadListedObject(Cs, i, Gpx.GpxObject))
                return;
            TZelkObject& obj = Gpx.GpxObject;
            // A track joins its points by straight lines, so a curve is first turned into points
            // along it.
            if (obj.IsBezier())
                obj.ConvertBezPolyToPoints();
            // A marked route gives all its vertices, the others just their first point. The count
            // is taken after the conversion, which can change nItem.
            const uint32_t n = letter == u'm' ? obj.nItem : 1;
            for (uint32_t k = 0; k < n; ++k)
                Gpx.WriteTrackPoint(Lines, k, code);
            return;
        }
    }
};

}

bool GetCourseObjectsExtent(LRect& extent)
{
    TCs* cs = ExportedCs();
    if (!cs)
        return false;
    bool any = false;
    auto take = [&](const TPoint& p) {
        // Only the bits of CoordinateMask take part in the comparison, the rest of the stored
        // value is cut off.
        const int32_t x = p.x & CoordinateMask, y = p.y & CoordinateMask;
        // The first point sets both corners; starting from zeros would stretch the rectangle to
        // the origin. Points (10, 50) and (30, 20) give x1 10, y1 20, x2 30, y2 50.
        if (!any) {
            extent = LRect{x, y, x, y};
            any = true;
            return;
        }
        extent.x1 = std::min(extent.x1, x);
        extent.y1 = std::min(extent.y1, y);
        extent.x2 = std::max(extent.x2, x);
        extent.y2 = std::max(extent.y2, y);
    };
    TZelkObject obj;
    for (int i = 0; i < cs->ObjectList.Count(); ++i) {
        const QString kind = GetStrField(cs->ObjectList.Strings(i), u'Y');
        const bool point = kind == QLatin1String("s") || kind == QLatin1String("c") || kind == QLatin1String("f");
        if ((!point && kind != QLatin1String("m")) || !ReadListedObject(*cs, i, obj))
            continue;
        if (point) {
            take(obj.Poly[0]);
            continue;
        }
        // The control points of a curve can lie outside it and would make the rectangle too large.
        if (obj.IsBezier())
            obj.ConvertBezPolyToPoints();
        for (uint32_t k = 0; k < obj.nItem; ++k)
            take(obj.Poly[k]);
    }
    // When this is false, extent still has the caller's values.
    return any;
}

QStringList CourseGpxLines(const QDateTime& now)
{
    TCs* cs = ExportedCs();
    if (!cs)
        return {};
    // Reading objects while writing can move the main index to another object, so the present one
    // is noted and fetched again afterwards. With 0 there was none to restore.
    const uint32_t kept = MainObjectIndex.Index;
    TCourseGpxWriter w(*cs);
    w.Write(now);
    if (kept != 0 && kept <= cs->o->nIndex && MainObjectIndex.Index != kept)
        cs->o->GetObjectIndex(kept, false);
    return w.Lines;
}

bool CsExpGpxFile(const QString& fileName, bool openAfter)
{
    const QString where = QStringLiteral("CsExpGpx.CsExpGpxFile");
    try {
        const QStringList lines = CourseGpxLines(QDateTime::currentDateTime());
        // No lines come back when no map with a course setting is open; an existing file is then
        // left alone.
        if (lines.isEmpty())
            return false;
        if (!ExpWeb::WriteTextLines(fileName, lines, true, where))
            return false;
        // Stands behind the successful write, so a failed export does not enter the list.
        RecentlyExportedDocuments::AddDoc(fileName);
    } catch (...) {
        InternalErrorMessage(where, CurrentExceptionReason());
        return false;
    }
    // Opening comes after the export is complete, and its outcome does not change the result.
    if (openAfter)
        OpenExternalFile(fileName, 1);
    return true;
}

}
