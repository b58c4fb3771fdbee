// ExpGpx.cpp — GPX 1.1 from the selection, element by element into three
// buffers so the file holds waypoints, then tracks, then routes.
#include "exchange/ExpGpx.h"

#include <exception>
#include <QFileInfo>

#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpWeb.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "terrain/Dem.h"

namespace ExpGpx {

namespace {

const QString GpxNamespace = QStringLiteral("http://www.topografix.com/GPX/1/1");

QString GpxBlanks(int n) { return QString(n, QLatin1Char(' ')); }

// Returns an empty text for a symbol number that has no record, so the caller writes an empty
// comment element rather than failing.
QString GpxSymbolDescription(TKmd& kmd, int32_t sym) {
    const TBaseSym* record = nullptr;
    if (!kmd.GetSymInfo(sym, record) || !record)
        return QString();
    int n = 0;
    // The bound is tested before the character, so a description that fills all 64 units without a
    // terminating zero is not read past its end. The length found here goes to fromUtf16, which
    // therefore needs no terminator either.
    while (n < 64 && record->Description[n])
        ++n;
    return QString::fromUtf16(record->Description, n);
}

// The bare name for a file in the map's folder, else the full name.
QString GpxNameBesideMap(const TKmd& kmd, const QString& fileName) {
    const QFileInfo file(fileName), map(kmd.FileName);
    // Only the same folder counts, not a subfolder: with the map in C:/maps, C:/maps/out.gpx
    // becomes out.gpx, while C:/maps/gps/out.gpx stays whole. A map without a file name has no
    // folder to compare, so the full name is kept.
    if (!kmd.FileName.isEmpty() && file.absolutePath() == map.absolutePath())
        return file.fileName();
    return fileName;
}

}  // namespace

// The position of every waypoint, route point, track point and bounds corner comes from here.
// Eight decimals of a degree resolve about 1 mm of latitude on the ground.
void TGpx::Zelk2Wgs84Coords(const TPoint& Point, QString& Latitude, QString& Longitude) {
    // Cleared before the conversion, so an exception from it leaves both texts empty instead of
    // holding the values of an earlier point. The exception is reported here and does not reach
    // the caller.
    Latitude.clear();
    Longitude.clear();
    try {
        double lat = 0, lon = 0;
        ExpWeb::MapToWgs84(Kmd, Point, lat, lon);
        Latitude = FloatToPointStr(lat, 8);
        Longitude = FloatToPointStr(lon, 8);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpGpx.TGpx.Zelk2Wgs84Coords"), ExceptionText(e));
    }
}

// Converts just two corners: (x1, y1) supplies both minima and (x2, y2) both maxima. The rectangle
// must therefore come with its lower values in x1 and y1.
void TGpx::ZelkRect2Wgs84Coords(const LRect& Rect, QString& MaxLat, QString& MaxLon, QString& MinLat,
                                QString& MinLon) {
    try {
        Zelk2Wgs84Coords(TPoint{Rect.x1, Rect.y1}, MinLat, MinLon);
        Zelk2Wgs84Coords(TPoint{Rect.x2, Rect.y2}, MaxLat, MaxLon);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpGpx.TGpx.ZelkRect2Wgs84Coords"), ExceptionText(e));
    }
}

// Adds nothing when no elevation model is loaded, so the ele element is optional in every kind of
// point. Callers place it directly after the opening tag because GPX 1.1 wants ele ahead of name
// and cmt.
void TGpx::AddElevationLine(QStringList& Lines, const TPoint& Point, int Indent) {
    if (!Kmd.Dem || !Kmd.Dem->Loaded)
        return;
    // Bits outside CoordinateMask are cleared so that the lookup gets the bare position. The
    // height comes back in hundredths: 12345 is written as 123.45.
    const int32_t h = Kmd.Dem->GetHeightKmd100(TPoint{Point.x & CoordinateMask, Point.y & CoordinateMask});
    Lines << GpxBlanks(Indent) + QStringLiteral("<ele>") + FloatToPointStr(h / 100.0, 2) + QStringLiteral("</ele>");
}

// Uses only the first point of GpxObject, which is also how a text object gets its position. An
// object without points adds no lines, since Poly[0] would not exist.
void TGpx::WriteWaypoint(QStringList& Lines, const QString& Name, const QString& Comment) {
    try {
        if (GpxObject.nItem == 0)
            return;
        QString lat, lon;
        Zelk2Wgs84Coords(GpxObject.Poly[0], lat, lon);
        Lines << QStringLiteral("  <wpt lat=\"") + lat + QStringLiteral("\" lon=\"") + lon + QStringLiteral("\" >");
        AddElevationLine(Lines, GpxObject.Poly[0], 4);
        Lines << QStringLiteral("    <name>") + ExpWeb::XmlText(Name) + QStringLiteral("</name>");
        Lines << QStringLiteral("    <cmt>") + ExpWeb::XmlText(Comment) + QStringLiteral("</cmt>");
        Lines << QStringLiteral("  </wpt>");
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpGpx.TGpx.WriteWaypoint"), ExceptionText(e));
    }
}

void TGpx::WriteRoute(QStringList& Lines, const QString& Name, const QString& Comment) {
    try {
        // Escaped once and reused for the route and all its points. Further escaping of this text
        // would turn an ampersand's &amp; into &amp;amp;.
        const QString name = ExpWeb::XmlText(Name);
        Lines << QStringLiteral("  <rte>");
        Lines << QStringLiteral("    <name>") + name + QStringLiteral("</name>");
        Lines << QStringLiteral("    <cmt>") + ExpWeb::XmlText(Comment) + QStringLiteral("</cmt>");
        for (uint32_t i = 0; i < GpxObject.nItem; ++i) {
            QString lat, lon;
            Zelk2Wgs84Coords(GpxObject.Poly[i], lat, lon);
            Lines << QStringLiteral("    <rtept lat=\"") + lat + QStringLiteral("\" lon=\"") + lon +
                         QStringLiteral("\" >");
            AddElevationLine(Lines, GpxObject.Poly[i], 6);
            // Point names carry the index from 0, so a route rte3 with three points holds rte3_0,
            // rte3_1 and rte3_2.
            Lines << QStringLiteral("      <name>") + name + QLatin1Char('_') + QString::number(i) +
                         QStringLiteral("</name>");
            Lines << QStringLiteral("    </rtept>");
        }
        Lines << QStringLiteral("  </rte>");
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpGpx.TGpx.WriteRoute"), ExceptionText(e));
    }
}

// Index must be below GpxObject.nItem; it is not checked here, and the loop in WriteTrack keeps to
// it. Name is expected unescaped, because the escaping happens in this method.
void TGpx::WriteTrackPoint(QStringList& Lines, uint32_t Index, const QString& Name) {
    try {
        QString lat, lon;
        Zelk2Wgs84Coords(GpxObject.Poly[Index], lat, lon);
        Lines << QStringLiteral("      <trkpt lat=\"") + lat + QStringLiteral("\" lon=\"") + lon +
                     QStringLiteral("\" >");
        AddElevationLine(Lines, GpxObject.Poly[Index], 8);
        Lines << QStringLiteral("        <name>") + ExpWeb::XmlText(Name) + QStringLiteral("</name>");
        Lines << QStringLiteral("      </trkpt>");
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpGpx.TGpx.WriteTrackPoint"), ExceptionText(e));
    }
}

void TGpx::WriteTrack(QStringList& Lines, const QString& Name, const QString& Comment) {
    try {
        Lines << QStringLiteral("  <trk>");
        Lines << QStringLiteral("    <name>") + ExpWeb::XmlText(Name) + QStringLiteral("</name>");
        Lines << QStringLiteral("    <cmt>") + ExpWeb::XmlText(Comment) + QStringLiteral("</cmt>");
        Lines << QStringLiteral("    <trkseg>");
        // Every point gets the plain track name, without the running index that route points have.
        // The whole line goes into a single segment.
        for (uint32_t i = 0; i < GpxObject.nItem; ++i)
            WriteTrackPoint(Lines, i, Name);
        Lines << QStringLiteral("    </trkseg>");
        Lines << QStringLiteral("  </trk>");
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpGpx.TGpx.WriteTrack"), ExceptionText(e));
    }
}

// Sorts the object in GpxObject into one of the three buffers by its type. GpxObject and
// GpxObjectCount must be set before the call, as ExpKmd does; the writers called from here read
// the points straight from GpxObject.
void TGpx::Write() {
    try {
        // Curves are turned into plain points first, in GpxObject itself. Otherwise the Bezier
        // control points, which lie off the curve, would be written as points of the route or
        // track.
        if (GpxObject.IsBezier())
            GpxObject.ConvertBezPolyToPoints();
        const QString comment = GpxSymbolDescription(Kmd, GpxObject.Sym);
        // One counter serves all types, so numbers are unique across the file but not consecutive
        // within a kind: a point, a line and another point give wpt1, rte2 and wpt3. Texts use up
        // a number too, although they are named by their own text.
        const QString n = QString::number(GpxObjectCount);
        switch (GpxObject.Otp) {
        case otPoint:
            WriteWaypoint(waypointsBuffer, QStringLiteral("wpt") + n, comment);
            break;
        case otLine:
            if (Routes)
                WriteRoute(routesBuffer, QStringLiteral("rte") + n, comment);
            else
                WriteTrack(tracksBuffer, QStringLiteral("trk") + n, comment);
            break;
        case otUnformattedText:
        case otFormattedText:
            WriteWaypoint(waypointsBuffer, GpxObject.Text.trimmed(), comment);
            break;
        case otLineText:
            if (Routes)
                WriteRoute(routesBuffer, GpxObject.Text.trimmed(), comment);
            else
                WriteTrack(tracksBuffer, GpxObject.Text.trimmed(), comment);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpGpx.TGpx.Write"), ExceptionText(e));
    }
}

void TGpx::ExpKmd() {
    try {
        const int total = int(ObjectIteration::GetNumOfSelectedObjects());
        LongWork::ShowProgressOnStatusBar(QString(), s_ObjDrawn, total, 10, true);
        GpxObjectCount = 0;
        // Restarts the search at the beginning; each successful FindNextSelectedObject leaves in
        // this field the index that GetObject reads below.
        Kmd.FindObjectIndex = 0;
        int done = 0;
        UserAbort = false;
        while (!UserAbort && ObjectIteration::FindNextSelectedObject(false)) {
            if (Kmd.GetObject(Kmd.FindObjectIndex, GpxObject, false)) {
                const uint8_t t = GpxObject.Otp;
                // These are the types that Write has a case for. A type added to only one of the
                // two places would either never be written or use up a number without any output.
                if (t == otPoint || t == otLine || t == otUnformattedText || t == otFormattedText ||
                    t == otLineText) {
                    ++GpxObjectCount;
                    Write();
                }
            }
            // Skipped objects count as well, since the total passed to the progress display is
            // that of all selected objects.
            ++done;
            LongWork::Progress(done, done);
            LongWork::TestAbort();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpGpx.TGpx.ExpKmd"), ExceptionText(e));
    }
    // Outside the try block, so the progress display is closed and the abort flag reset after an
    // exception too. A flag left set would carry over into the next long operation.
    LongWork::CloseProgress();
    UserAbort = false;
}

bool GpxDocument(TKmd& kmd, const QString& FileName, const QDateTime& TimeUtc, QStringList& lines) {
    // Both checks run before the first line is appended, so a refusal leaves lines as the caller
    // passed it. The grid check has to precede any conversion to latitude and longitude.
    if (ObjectIteration::GetNumOfSelectedObjects() == 0 && SingleSelectedObject == 0) {
        ErrorMessage(s_NoObjectSelected, QString(), 0);
        return false;
    }
    if (!ExpWeb::EnsureRealWorldGrid(kmd))
        return false;
    const QString desc = GetFirstField(kmd.GpxExportPar);
    const QString author = GetStrField(kmd.GpxExportPar, QLatin1Char('a'));
    const QString keywords = GetStrField(kmd.GpxExportPar, QLatin1Char('k'));
    TGpx gpx(kmd);
    // A missing r field counts as 1, so lines become routes unless the document stores exactly 0.
    gpx.Routes = GetStrFieldDef(kmd.GpxExportPar, QLatin1Char('r'), QStringLiteral("1")) != QLatin1String("0");

    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>");
    // The start tag is spread over several entries up to the closing bracket; the line breaks
    // between them act as the white space between attributes. The schemaLocation value is a pair,
    // the namespace and then its schema file, and is split across two entries in the same way.
    lines << QStringLiteral("<gpx xmlns=\"") + GpxNamespace + QLatin1Char('"');
    lines << QStringLiteral("creator=\"ZELK ") + GetZelkVersion() + QStringLiteral("\" version=\"1.1\"");
    lines << QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" ");
    lines << QStringLiteral("xsi:schemaLocation=\"") + GpxNamespace + QLatin1Char(' ');
    lines << GpxNamespace + QStringLiteral("/gpx.xsd\">");
    lines << QString();
    // GPX 1.1 prescribes the order of the metadata children: name, desc, author, link, time,
    // keywords, bounds. Optional ones are left out in place; moving one would break the schema.
    lines << QStringLiteral("  <metadata>");
    lines << QStringLiteral("    <name>") + ExpWeb::XmlText(GpxNameBesideMap(kmd, FileName)) + QStringLiteral("</name>");
    if (!desc.isEmpty())
        lines << QStringLiteral("    <desc>") + ExpWeb::XmlText(desc) + QStringLiteral("</desc>");
    if (!author.isEmpty())
        lines << QStringLiteral("    <author><name>") + ExpWeb::XmlText(author) + QStringLiteral("</name></author>");
    lines << QStringLiteral("    <link href=\"") + ExpWeb::XmlText(VendorAddress) + QStringLiteral("\">");
    lines << QStringLiteral("      <text>") + ExpWeb::XmlText(VendorName) + QStringLiteral("</text>");
    lines << QStringLiteral("    </link>");
    // Converted to UTC here as well, so that the literal Z is true even for a local time handed
    // in.
    lines << QStringLiteral("    <time>") + TimeUtc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                 QStringLiteral("Z</time>");
    if (!keywords.isEmpty())
        lines << QStringLiteral("    <keywords>") + ExpWeb::XmlText(keywords) + QStringLiteral("</keywords>");
    LRect extent{};
    kmd.MapExtent(extent, true);
    QString maxLat, maxLon, minLat, minLon;
    gpx.ZelkRect2Wgs84Coords(extent, maxLat, maxLon, minLat, minLon);
    lines << QStringLiteral("    <bounds maxlat=\"") + maxLat + QStringLiteral("\" maxlon=\"") + maxLon +
                 QStringLiteral("\" minlat=\"") + minLat + QStringLiteral("\" minlon=\"") + minLon +
                 QStringLiteral("\"/>");
    lines << QStringLiteral("  </metadata>");
    lines << QString();

    gpx.ExpKmd();
    // Routes does not change during the walk, so at most one of the track and route buffers holds
    // anything.
    lines << gpx.waypointsBuffer << gpx.tracksBuffer << gpx.routesBuffer;
    lines << QStringLiteral("</gpx>");
    return true;
}

bool ExpGpxFile(const QString& FileName) {
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return false;
        QStringList lines;
        // The document is built completely in memory first, so a refused export never touches an
        // existing file.
        if (!GpxDocument(*kmd, FileName, QDateTime::currentDateTimeUtc(), lines))
            return false;
        return ExpWeb::WriteTextLines(FileName, lines, false, QStringLiteral("ExpGpx.ExpGpxFile"));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpGpx.ExpGpxFile"), ExceptionText(e));
        return false;
    }
}

void InstallGpxWriter() {
    // Only the file name is taken from the arguments; description, author, keywords and the route
    // choice come from the document's GpxExportPar.
    ExpGlobal::Writers()[ExpGlobal::efGpx] = [](const ExpGlobal::TWriterArgs& a) { return ExpGpxFile(a.FileName); };
}

// Erasing a code that is not registered does nothing, so a repeated call is harmless.
void UninstallGpxWriter() { ExpGlobal::Writers().erase(ExpGlobal::efGpx); }

}
