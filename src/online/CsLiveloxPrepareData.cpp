/*
 * Fills the working folder with the files of one upload and describes them in a JSON index.
 * PrepareUpload drives the work: it settles the grid, empties the folder, then writes the course
 * data, the zipped course pictures, the map picture and the index. The index has to come last,
 * because DoCsSvgExport adds the picture names to the shared CoursesSvgFilenames, which the index
 * lists. The exports work on the open document and change its view and export settings on the way.
 * A std::exception ends in a report here and does not reach the caller.
 */
#include "online/CsLiveloxPrepareData.h"

#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>

#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/CsExportXmlIof3.h"
#include "course/Preview.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "exchange/ExpPng.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "online/CsLiveloxSys.h"
#include "online/CsSportIdentCenterPrepareData.h"
#include "print/Print.h"
#include "settings/Settings.h"

namespace CsLiveloxPrepareData {

namespace {

void Report(const char* routine, const QString& detail) {
    InternalErrorMessage(QStringLiteral("CsLiveloxPrepareData.") + QLatin1String(routine), QStringLiteral("\r\n") + detail);
}

using CsSportIdentCenterPrepareData::RedrawMap;
using CsSportIdentCenterPrepareData::SetBusy;

// QJsonDocument takes an array or object at the top, so the text is wrapped in a one-element array
// and the two brackets are cut off again. Quotes, backslashes and control characters are thus
// escaped by Qt, and the result includes its own quotes.
QString Json(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{QJsonValue(text)}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Whole numbers are written without point or exponent: 15000.0 gives 15000. The 1e15 bound keeps
// the cast within qint64; other values get 17 significant digits, enough to read the same double
// back. JSON has no NaN or infinity, so these become 0.
QString JsonNumber(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return std::isfinite(v) ? QString::number(v, 'g', 17) : QStringLiteral("0");
}

}

// Written line by line because QJsonObject would sort the members by name and lose their order.
// Texts of variable content must go through Json, and each optional member has to bring its own
// comma. No line end follows the last brace.
QString IndexJson(const TIndex& index) {
    QStringList l;
    l << QStringLiteral("{");
    l << QStringLiteral("  \"name\": ") + Json(index.Name) + u',';
    if (index.EpsgCode)
        l << QStringLiteral("  \"projectionEpsgCode\": ") + QString::number(*index.EpsgCode) + u',';
    l << QStringLiteral("  \"maps\": [");
    l << QStringLiteral("    {");
    l << QStringLiteral("      \"fileName\": \"map.png\",");
    l << QStringLiteral("      \"name\": ") + Json(index.MapName) + u',';
    // The scale is the map's last member unless the georeference follows, hence the two forms with
    // and without a comma.
    if (index.Georeference) {
        l << QStringLiteral("      \"mapScale\": ") + JsonNumber(index.MapScale) + u',';
        l << QStringLiteral("      \"georeference\": {");
        l << QStringLiteral("        \"worldFileName\": \"map.pgw\"");
        l << QStringLiteral("      }");
    } else {
        l << QStringLiteral("      \"mapScale\": ") + JsonNumber(index.MapScale);
    }
    l << QStringLiteral("    }");
    l << QStringLiteral("  ],");
    l << QStringLiteral("  \"courseDataFileNames\": [");
    l << QStringLiteral("    \"courses.xml\"");
    l << QStringLiteral("  ],");
    // An empty list stays on one line. Otherwise every name but the last gets a comma, so three
    // names have two.
    if (index.CourseImages.isEmpty()) {
        l << QStringLiteral("  \"courseImageFileNames\": []");
    } else {
        l << QStringLiteral("  \"courseImageFileNames\": [");
        for (qsizetype i = 0; i < index.CourseImages.size(); ++i)
            l << QStringLiteral("    ") + Json(index.CourseImages[i]) + (i + 1 < index.CourseImages.size() ? QStringLiteral(",") : QString());
        l << QStringLiteral("  ]");
    }
    l << QStringLiteral("}");
    return l.join(QStringLiteral("\r\n"));
}

// The callback gets its own copy of the names and may reorder it: "1.svg", "all.svg", "2.svg"
// becomes "all.svg", "1.svg", "2.svg". Without an "all.svg" the order stays as listed.
void DoCsSvgExport(const LRect& extent, const QString& folder, const QString& svgFolder) {
    CsSportIdentCenterPrepareData::ExportCourseSvgsToZip(
        extent, svgFolder, folder + QStringLiteral("courses-svg.zip"),
        [](QStringList names) {
            // "all.svg" leads; the others follow the listing.
            if (names.removeOne(QStringLiteral("all.svg")))
                names.prepend(QStringLiteral("all.svg"));
            LiveloxData().CoursesSvgFilenames += names;
        },
        Report);
}

void DoMapPngExport(const LRect& extent, const QString& fileName, int dpi) {
    TKmd* kmd = CurrentKmd;
    // The resolution is a divisor below, so zero or less leaves without writing a picture.
    if (!kmd || dpi <= 0)
        return;
    // Made before the first change to ExportPar and HideMap, and outside the try, so that it lives
    // until the function ends, after an exception too.
    const CsSportIdentCenterPrepareData::TKeptExportSettings kept(*kmd);
    try {
        // At scale 15000 and 254 dpi a pixel covers 0.0254 / 254 * 15000 = 1.5 m. Without ScaleCs
        // the scale and the pixel size are 0.
        const double scale = kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0;
        SetBoolField(kmd->ExportPar, u'w', true);
        // One pixel on the ground, in metres.
        SetFloatField(kmd->ExportPar, u'i', 0.0254 / dpi * scale, 12);
        kmd->HideMap = true;
        RedrawMap();
        if (!ExpPng::ExpPngFile(extent, dpi, fileName, true, true, false, 0))
            Report("DoMapPngExport", fileName);
    } catch (const std::exception& e) {
        Report("DoMapPngExport", ExceptionText(e));
    }
}

// The extent, resolution, event name and map name must be in LiveloxData before the call.
// TemporaryPath has to end in "/", since file names are appended to it directly. Without an open
// map, its scale data or that path it returns before touching anything.
void PrepareUpload() {
    TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
    TLivelox& l = LiveloxData();
    if (!kmd || !kmd->ScaleCs || l.TemporaryPath.isEmpty())
        return;
    TScaleAndCooSystem& cs = *kmd->ScaleCs;
    SetBusy(true);
    // Ends the busy state on every way out, also for an exception that the handler below does not
    // catch.
    const auto restore = qScopeGuard([] { SetBusy(false); });
    try {
        // Concerns a document flagged as real-world that has no grid yet. The default zone is
        // filled in before the chooser runs, and the parameter strings are saved only if a zone
        // other than 0 results.
        if (cs.IsRealWorldCord && !cs.IsRealWorldAndGridDefined()) {
            if (DefaultCoordinateSystem != 1000)
                cs.GridZone = DefaultCoordinateSystem;
            if (CooSystemChooserHook)
                CooSystemChooserHook();
            if (cs.GridZone != 0) {
                cs.IsRealWorldCord = true;
                cs.SaveDataInParameterStrings();
            }
        }
        UserAbort = false;
        PrintState().PrintScale = std::round(cs.MapScale);
        // The folder is emptied, not removed: made anew, its name could be
        // taken by someone else in between.
        QDir folder(l.TemporaryPath);
        if (folder.exists()) {
            // Hidden and System are needed for the folder to end up empty: without them dot files
            // and broken links would not be listed.
            for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
                // isDir follows links, so a link to a folder is told apart and removed as a file;
                // removing it recursively would delete the contents of its target.
                if (entry.isDir() && !entry.isSymLink())
                    QDir(entry.filePath()).removeRecursively();
                else
                    QFile::remove(entry.filePath());
            }
        }
        // mkpath also succeeds for an existing folder, so the owner-only permissions are set on
        // every run, and before the first file is written.
        if (!QDir().mkpath(l.TemporaryPath) ||
            !QFile::setPermissions(l.TemporaryPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            throw std::runtime_error(("Cannot create " + l.TemporaryPath).toStdString());
        Livelox::AddTestingLine(QStringLiteral("*** Preparing data..."));
        if (!CsExportXmlIof3::CsExportXmlIof3File(l.ExportExtent, l.TemporaryPath + QStringLiteral("courses.xml"), false, false,
                                 l.TemporaryPath))
            throw std::runtime_error("courses.xml");
        Livelox::AddTestingLine(QStringLiteral("- courses.xml created"));
        // Mode 0 applies to the course pictures alone; the former mode is back before the map
        // picture is drawn.
        const int32_t viewMode = kmd->View ? kmd->View->ViewMode : 0;
        if (kmd->View)
            kmd->View->ViewMode = 0;
        DoCsSvgExport(l.ExportExtent, l.TemporaryPath, l.TemporaryPath + QStringLiteral("svg/"));
        if (kmd->View)
            kmd->View->ViewMode = viewMode;
        Livelox::AddTestingLine(QStringLiteral("- courses-svg.zip created"));
        DoMapPngExport(l.ExportExtent, l.TemporaryPath + QStringLiteral("map.png"), l.MapResolution);
        Livelox::AddTestingLine(QStringLiteral("- map.png created"));
        TIndex index;
        index.Name = l.EventName;
        // Integer division: zones 1000 to 1999 give 1 and are left out, as is zone 0, so the index
        // then has no projectionEpsgCode.
        if (cs.GridZone != 0 && cs.GridZone / 1000 != 1) {
            int32_t code = 0;
            index.EpsgCode = CooSys::GetGridEpsgCode(cs.GridZone, code) ? code : 0;
        }
        index.MapName = l.MapName;
        index.MapScale = cs.MapScale;
        index.Georeference = cs.IsRealWorldAndGridDefined();
        index.CourseImages = l.CoursesSvgFilenames;
        // The upload state keeps the same text that goes into index.json.
        l.JsonObject = IndexJson(index);
        QFile file(l.TemporaryPath + QStringLiteral("index.json"));
        if (!file.open(QIODevice::WriteOnly) || file.write(l.JsonObject.toUtf8()) < 0)
            throw std::runtime_error("index.json");
        Livelox::AddTestingLine(QStringLiteral("- index.json created"));
    } catch (const std::exception& e) {
        Report("PrepareUpload", ExceptionText(e));
    }
}

}
