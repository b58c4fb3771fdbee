// CsExportKmz.cpp — the KMZ course export.
#include "course/CsExportKmz.h"

#include <exception>
#include <stdexcept>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CdIofSymbol.h"
#include "course/CoursePlacemarks.h"
#include "course/Cs.h"
#include "course/CsCourseSelect.h"
#include "course/CsOptions.h"
#include "course/CsPreview.h"
#include "course/Preview.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "exchange/ExpCourseMaps.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpPng.h"
#include "exchange/ExpWeb.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/Compress.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "foundation/XmlNode.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"

namespace CsExportKmz {

namespace {

const QString KmlNamespace = QStringLiteral("http://www.opengis.net/kml/2.2");
// Bound to the prefix gx in the root element. The gx:LatLonQuad of each overlay depends on that
// binding.
const QString KmlExtNamespace = QStringLiteral("http://www.google.com/kml/ext/2.2");
const QString AtomNamespace = QStringLiteral("http://www.w3.org/2005/Atom");
const QString IofNamespace = QStringLiteral("http://www.orienteering.org/datastandard/3.0");

QString In(int n) { return QString(n, QLatin1Char(' ')); }
QString X(const QString& s) { return ExpWeb::XmlText(s); }
// Escapes the text itself, so callers pass it raw; escaping beforehand would show up twice in the
// file. The tag goes in as it is.
QString Element(int indent, const char* tag, const QString& text)
{
    return In(indent) + u'<' + QLatin1String(tag) + u'>' + X(text) + QStringLiteral("</") + QLatin1String(tag) + u'>';
}
// Longitude comes first, as KML demands, although the functions here mostly hand over latitude
// first.
QString LonLat(double lon, double lat) { return FloatToPointStr(lon, 10) + u',' + FloatToPointStr(lat, 10); }

void DataElement(QStringList& lines, int indent, const QString& name, const QString& value)
{
    // The name is escaped here and the value in Element, so both are to be passed raw.
    lines << In(indent) + QStringLiteral("<Data name=\"") + X(name) + QStringLiteral("\">");
    lines << Element(indent + 2, "value", value);
    lines << In(indent) + QStringLiteral("</Data>");
}

// The placemarks of the course's starts, controls and finishes in the order
// of the course string; marked routes have none.
void Placemarks(TKmd& kmd, TCs& cs, const QString& course, QStringList& lines)
{
    int running = 0;
    CoursePlacemarks::ForEach(cs, kmd, course, QStringLiteral("ExportCsKmzCourses"), [&](QChar code, const QString& value,
                                                                                   bool placed, double lat, double lon) {
        // Controls are counted before the position is tested, so one without a position still uses
        // up its number. If 32 has none, the controls 31, 32, 33 appear as "1(31)" and "3(33)".
        if (code == u'c')
            ++running;
        if (!placed)
            return;
        // Starts and finishes carry no running number, only the code in brackets, such as "(S1)".
        const QString name = (code == u'c' ? QString::number(running) : QString()) + u'(' + value + u')';
        lines << In(14) + QStringLiteral("<Placemark id=\"") + X(value) + QStringLiteral("\">");
        lines << Element(14, "name", name);
        lines << In(14) + QStringLiteral("<ExtendedData>");
        DataElement(lines, 16, QStringLiteral("cs:object-type"), QStringLiteral("Control"));
        DataElement(lines, 16, QStringLiteral("cs:control-code"), value);
        lines << In(14) + QStringLiteral("</ExtendedData>");
        lines << In(14) + QStringLiteral("<Point>");
        lines << In(16) + QStringLiteral("<coordinates>") + LonLat(lon, lat) + QStringLiteral("</coordinates>");
        lines << In(14) + QStringLiteral("</Point>");
        lines << In(12) + QStringLiteral("</Placemark>");
    });
}

void ExportCsKmzCourse(TKmd& kmd, TCs& cs, int32_t index, const QString& corners, QStringList& lines)
{
    // A refused course, like a relay, adds nothing here, and the folder opened by KmlLines then
    // holds just its name.
    if (!CsPreview::CheckCourse(index, false, true, true, false, true))
        return;
    if (CsPreview::CourseInfo.CourseType != 0 || index < 0 || index >= cs.CourseList.Count())
        return;
    const QString course = cs.CourseList.Strings(index);
    const QString name = GetFirstField(course);
    lines << In(10) + QStringLiteral("<GroundOverlay id=\"PNG\">");
    lines << Element(12, "name", QStringLiteral("PNG"));
    lines << In(12) + QStringLiteral("<Icon>");
    // The same function names the image file in ExportCourseImage. Both must go on using it, or
    // the overlay would point to a file that is not in the archive.
    lines << Element(14, "href", CourseImageName(name));
    lines << In(12) + QStringLiteral("</Icon>");
    lines << In(12) + QStringLiteral("<gx:LatLonQuad>");
    lines << In(14) + QStringLiteral("<coordinates>");
    // KmlLines works out the corners once, and all overlays share them.
    lines << In(16) + corners;
    lines << In(14) + QStringLiteral("</coordinates>");
    lines << In(12) + QStringLiteral("</gx:LatLonQuad>");
    lines << In(10) + QStringLiteral("</GroundOverlay>");
    lines << In(8) + QStringLiteral("<Folder>");
    lines << Element(10, "name", name);
    lines << In(10) + QStringLiteral("<Folder>");
    lines << Element(12, "name", QStringLiteral("Coordinates"));
    Placemarks(kmd, cs, course, lines);
    lines << In(10) + QStringLiteral("</Folder>");
    lines << In(10) + QStringLiteral("<ExtendedData>");
    // Several classes may run the same course; each whose "c" field equals the course name adds
    // its own entry.
    for (int i = 0; i < cs.ClassList.Count(); ++i) {
        const QString& c = cs.ClassList.Strings(i);
        if (GetStrField(c, QLatin1Char('c')) == name)
            DataElement(lines, 12, QStringLiteral("class"), GetFirstField(c));
    }
    lines << In(10) + QStringLiteral("</ExtendedData>");
    lines << In(8) + QStringLiteral("</Folder>");
}

TCs* CurrentCs() { return MapIsOpen && CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->o ? CurrentKmd->Cs.get() : nullptr; }

void SetBusy(bool on)
{
    // The hook may be unset, and the export then runs without a busy cursor.
    if (CsCourseSelect::Hooks().SetBusyCursor)
        CsCourseSelect::Hooks().SetBusyCursor(on);
}

// The cursor back and the preview back to the course box however the run ends.
struct TRunEnd {
    // True only between the first possible change of the preview and the point where Command has
    // restored it, so an early return does not touch the preview and a normal run does not restore
    // it twice.
    bool Preview = false;
    ~TRunEnd()
    {
        if (Preview) {
            // The class choice is cleared before the preview is rebuilt, in the same order as in
            // Command.
            CsPreview::ClassesSelected = false;
            RestoreFromCoursePreview();
            Preview::UpdateCsPreview();
        }
        SetBusy(false);
    }
};

// Exports the image of the checked, current normal course; false when its
// export failed.
bool ExportCourseImage(TCs& cs, int32_t index, const QString& workFolder, bool routes, QStringList& report)
{
    const ExpCourseMaps::THooks& h = ExpCourseMaps::Hooks();
    // The routes are switched on before the course is set up and drawn, so that they are in the
    // image.
    if (routes && index >= 0 && index < cs.CourseList.Count())
        cs.ShowCourseRoutes(index);
    CsPreview::DoCourse(0, -1, false, false);
    const QString name = CsPreview::CourseInfo.sName;
    // Counts as handled, not as failed: the user learns of it from the report and no image is
    // made.
    if (CsPreview::CourseInfo.MapChange || CsPreview::CourseInfo.MapFlip) {
        report << name + QStringLiteral(": Map change/flip not yet supported!");
        return true;
    }
    int32_t part = 0;
    // An abort or a preview that could not be made also returns true; false is left for the export
    // itself, including the case that no export hook is set.
    if (UserAbort || !Preview::MakeCoursePreview(0, 0, part))
        return true;
    // The name contains the subfolder "files", which must already exist in the work folder;
    // Command makes it.
    QString file = QDir(workFolder).filePath(CourseImageName(name));
    return h.Export && h.Export(file, false);
}

}

QString CourseImageName(const QString& courseName)
{
    // The path is relative to the KML file at the top of the archive. Only the course name is
    // cleaned, as the slash after "files" has to stay.
    return QStringLiteral("files/") + ReplaceInvalidFileNameChars(courseName) + QStringLiteral(".png");
}

bool CalcLatLongQuadFromExportRectangle(TKmd& kmd, const LRect& rect, QString& corners)
{
    try {
        // Goes round the rectangle corner by corner. KML reads the quad as counter-clockwise from
        // the lower left, so another order would turn or mirror the image.
        const TPoint points[4] = {{rect.x1, rect.y1}, {rect.x2, rect.y1}, {rect.x2, rect.y2}, {rect.x1, rect.y2}};
        QStringList pairs;
        for (const TPoint& p : points) {
            double lat = 0, lon = 0;
            // The result is set only once all four corners are converted; if one fails, the
            // caller's string keeps its old value.
            if (!ExpWeb::MapToWgs84(kmd, p, lat, lon))
                return false;
            pairs << LonLat(lon, lat);
        }
        corners = pairs.join(u' ');
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CalcLatLongQuadFromExportRectangle"), ExceptionText(e));
        return false;
    }
}

QStringList KmlLines(TKmd& kmd, const QString& kmzFileName, const TCsListBox& list, const LRect& rect,
                     const QString& createTime)
{
    QStringList lines;
    TCs* cs = kmd.Cs.get();
    if (!cs)
        return lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>");
    lines << QStringLiteral("<kml xmlns=\"") + KmlNamespace + QStringLiteral("\" xmlns:gx=\"") + KmlExtNamespace
                 + QStringLiteral("\" xmlns:atom=\"") + AtomNamespace + QStringLiteral("\" xmlns:cs=\"") + IofNamespace
                 + QStringLiteral("\" createTime=\"") + X(createTime) + QStringLiteral("\" creator=\"ZELK ")
                 + X(GetZelkVersion()) + QStringLiteral("\">");
    try {
        QString corners;
        if (!CalcLatLongQuadFromExportRectangle(kmd, rect, corners))
            InternalErrorMessage(QStringLiteral("CalcLatLongQuadFromExportRectangle"));
        // Without an event title the archive's name serves, less its last extension: "Cup.2.kmz"
        // gives "Cup.2".
        QString title = CsOptions::Read(cs->OptionsPs).EventTitle;
        if (title.isEmpty())
            title = QFileInfo(kmzFileName).completeBaseName();
        lines << In(6) + QStringLiteral("<Folder>");
        lines << Element(8, "name", title);
        // Begins at 1, so list item 0 gets no folder even if it is selected.
        for (int32_t i = 1; i < int32_t(list.size()); ++i) {
            if (!list[size_t(i)].Selected)
                continue;
            lines << In(8) + QStringLiteral("<Folder>");
            lines << Element(10, "name", s_Map + QStringLiteral(" (") + list[size_t(i)].Text + u')');
            ExportCsKmzCourse(kmd, *cs, GetListItemCourseIndex(list, i, -1), corners, lines);
            lines << In(8) + QStringLiteral("</Folder>");
        }
        lines << In(6) + QStringLiteral("</Folder>");
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExportCsKmzCourses"), ExceptionText(e));
    }
    lines << QStringLiteral("</kml>");
    return lines;
}

bool Command()
{
    TCs* cs = CurrentCs();
    if (!cs)
        return false;
    TKmd& kmd = *CurrentKmd;
    QStringList report;
    // Declared outside the try so that it covers each return below and the catch as well.
    TRunEnd end;
    try {
        // The overlay corners and the placemarks are converted to WGS 84, which needs a real-world
        // grid; it is therefore settled before the user is asked anything.
        if (!ExpWeb::EnsureRealWorldGrid(kmd))
            return false;
        // The dialog works on a copy, so leaving it without OK does not change the preview's own
        // choice.
        bool isClass = CsPreview::ClassesSelected;
        if (!CsCourseSelect::Command(isClass, true, true, -1))
            return false;
        CsPreview::ClassesSelected = isClass;
        const CsCourseSelect::TCourseSelectState& s = CsCourseSelect::State();
        // A copy, so the selection stays the same while the export runs and the idle hook is
        // called.
        const TCsListBox list = s.ListPanel;
        const bool routes = s.ExportRoutesPanelVisible && s.ExportRoutesB;
        // Only logged: the loop below tests each item again and passes over those that are not
        // valid.
        if (!UserAbort && !AreSelectedItemsValid(list, CsPreview::ClassesSelected, s.firstIndex))
            SilentErrorLog(QStringLiteral("CsExportKmz.Command.CheckCourseFailed!"));

        const CsCourseSelect::THooks& ch = CsCourseSelect::Hooks();
        QString fileName = ch.DefaultFileName ? ch.DefaultFileName(QStringLiteral(".kmz")) : QString();
        // A missing dialog, a cancel and an empty name all end the run without a message. Nothing
        // has been created up to here.
        const auto& save = ExpGlobal::DispatchHooks().SaveFileDialog;
        if (!save || !save(s_KmzFormat, QStringLiteral("KMZ (*.kmz)"), QStringLiteral("*.kmz"), fileName)
            || fileName.isEmpty())
            return false;

        SetBusy(true);
        // A private work folder of our own, gone on every way out.
        QDir().mkpath(Platform::TempFolder());
        QTemporaryDir work(Platform::TempFolder() + QStringLiteral("/CsKmzExport-XXXXXX"));
        // The images are written into "files", so it must exist before the first one. The throw is
        // caught below and reported there.
        if (!work.isValid() || !QDir(work.path()).mkdir(QStringLiteral("files")))
            throw std::runtime_error("The work folder cannot be made in " + Platform::TempFolder().toStdString());
        // Install registers the PNG writer under this format, so it has to be set before the first
        // image is exported.
        ExpGlobal::ExportFormat = ExpGlobal::efCsKmz;
        // From here on the preview is changed, and leaving early must put it back.
        end.Preview = true;
        const double boxSize = CsOptions::Read(cs->OptionsPs).CdBoxSize;
        for (int32_t i = 0; i < int32_t(list.size()) && !UserAbort; ++i) {
            if (IsItemSelectedAndValid(list, i, CsPreview::ClassesSelected, s.firstIndex)) {
                // Set anew for each item, from a box size read once before the loop.
                CdIofSymbol::InitControlDescriptionSize(boxSize);
                const int32_t index = GetListItemCourseIndex(list, i, s.firstIndex);
                // No course index means the item for all controls. It and both kinds of relay are
                // named in the report, and the loop carries on.
                if (index < 0)
                    report << list[size_t(i)].Text + QStringLiteral(": All controls not yet supported!");
                else if (cs->IsRelayCourse(index) || cs->IsOneManRelayCourse(index))
                    report << GetFirstField(cs->CourseList.Strings(index))
                                  + QStringLiteral(": Relay and One-Man Relay not yet supported!");
                else
                    ExportCourseImage(*cs, index, work.path(), routes, report);
            }
            // Called after each item, selected or not; the loop looks at UserAbort right after it.
            if (ExpCourseMaps::Hooks().ProcessIdle)
                ExpCourseMaps::Hooks().ProcessIdle();
        }
        CsPreview::ClassesSelected = false;
        RestoreFromCoursePreview();
        Preview::UpdateCsPreview();
        // Cleared only after the three calls above have succeeded. If one of them throws, TRunEnd
        // tries again.
        end.Preview = false;

        const QStringList lines = KmlLines(kmd, fileName, list, ExpGlobal::ExportRectangle, XmlNowAsDateTime());
        // Doc.kml lies at the top of the work folder, beside "files", because the image paths in
        // it are relative to that place.
        if (!ExpWeb::WriteTextLines(QDir(work.path()).filePath(QStringLiteral("Doc.kml")), lines, true,
                                    QStringLiteral("CsExportKmz.Command"), fileName))
            return false;
        // The image writer leaves world files beside the images: the archive holds the images alone.
        QDir files(QDir(work.path()).filePath(QStringLiteral("files")));
        // Has to be done before the folder is packed, as the whole folder goes into the archive.
        for (const QString& f : files.entryList(QDir::Files))
            if (!f.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
                files.remove(f);
        // The file enters the recent documents only once the archive is complete.
        if (!Compress::CompressDirectoryToZip(work.path(), fileName))
            return false;
        RecentlyExportedDocuments::AddDoc(fileName);
        // Done ahead of the message so that the cursor is not busy while the user reads it. The
        // second call in TRunEnd changes nothing.
        SetBusy(false);
        if (!report.isEmpty())
            InfoMessage(report.join(u'\n'), QString(), 0);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsExportKmz.Command"), QStringLiteral("\r\n") + ExceptionText(e));
        return false;
    }
}

void Install()
{
    // The format has no image writer until this has run. It passes the arguments on to the PNG
    // writer, so the course images are ordinary PNG files.
    ExpGlobal::Writers()[ExpGlobal::efCsKmz] = [](const ExpGlobal::TWriterArgs& a) {
        return ExpPng::ExpPngFile(a.Rect, a.Resolution, a.FileName, a.AntiAliasing, a.ColorCorrection, a.Progress,
                                  a.Mode);
    };
}

void Uninstall() { ExpGlobal::Writers().erase(ExpGlobal::efCsKmz); }

}
