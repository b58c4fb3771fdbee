// ImportMultipleFiles.cpp — the import dispatcher.
#include "exchange/ImportMultipleFiles.h"

#include <QFileInfo>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "exchange/ImpAi.h"
#include "exchange/ImpDxf.h"
#include "exchange/ImpPdf.h"
#include "exchange/ImpShape.h"
#include "exchange/ImportCsvAndXyzFiles.h"
#include "exchange/ImpZelkMap.h"
#include "exchange/ImportSosi.h"
#include "exchange/ImportOsm.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"

namespace ImportMultipleFiles {

namespace {

// Lets the user choose files and hands them to the importer that fits the first one. Import shows
// the dialog and passes the list to ImportFiles, which refuses mixed types, may shorten the list,
// and asks the importers in a fixed order. Import then derives the next start folder from what is
// left in that list, so both work on it by reference. The importers sit in one shared table that
// starts from the defaults here; Gps and Gpkg have none, so they take no file until they are
// filled in through Importers().
TImporters ImfDefaultImporters() {
    TImporters t;
    t.Kmd.Entry = [](const QStringList& files) { ImpZelkMap::Command(files.value(0), 1000); };
    t.Shape.Check = [](const QString& f) { return ImpShape::CheckShape(f); };
    t.Shape.Entry = [](const QStringList& files) { ImpShape::Command(files); };
    t.CsvXyz.Check = [](const QString& f) { return ImportCsvAndXyzFiles::Check(f); };
    t.CsvXyz.Entry = [](const QStringList& files) { ImportCsvAndXyzFiles::Command(files); };
    t.Dxf.Check = [](const QString& f) { return ImpDxf::CheckDxf(f); };
    t.Dxf.Entry = [](const QStringList& files) { ImpDxf::Command(files); };
    t.Ai.Check = [](const QString& f) { return ImpAi::CheckAi(f); };
    t.Ai.Entry = [](const QStringList& files) { ImpAi::ImportAi(files.value(0)); };
    t.Pdf.Check = [](const QString& f) { return ImpPdf::CheckPdf(f); };
    t.Pdf.Entry = [](const QStringList& files) { ImpPdf::ImportPdf(files.value(0)); };
    t.Sosi.Check = [](const QString& f) { return ImportSosi::IsSosiName(f); };
    t.Sosi.Entry = [](const QStringList& files) { ImportSosi::Command(files); };
    t.Osm.Check = [](const QString& f) { return ImportOsm::CheckOsm(f); };
    // first() needs a list that is not empty, which ImportFiles ensures by passing a list of one.
    // The empty table name makes the OSM command use the table chosen in its dialog.
    t.Osm.Entry = [](const QStringList& files) { ImportOsm::Command(files.first(), QString(), false); };
    return t;
}

// Built on the first call and returned by reference: an entry changed through Importers() stays
// changed for later imports until ResetImporters.
TImporters& ImfImporters() {
    static TImporters t = ImfDefaultImporters();
    return t;
}

// The two emptiness tests come first because calling an empty std::function throws; an importer
// without a check or an entry thus counts as not accepting.
bool ImfAccepts(const TImporter& i, const QString& file) { return i.Entry && i.Check && i.Check(file); }
bool ImfEndsWith(const QString& file, const char* ext) { return file.endsWith(QLatin1String(ext), Qt::CaseInsensitive); }

// Works on a file and on a folder that ends with a slash: "/maps/a.csv" and "/maps/" both give
// "/maps/". The root already ends with a slash and gets no second one.
QString ImfFolderOf(const QString& file) {
    const QString f = QFileInfo(file).path();
    return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
}

QString ImfTemplatesFolder() {
    QString p = Platform::ProgramDataFolder();
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p + QStringLiteral("Templates/");
}

bool ImfCourseSetting() { return CurrentKmd && KmdFeatures::IsCourseSetting(*CurrentKmd); }

}  // namespace

TImporters& Importers() { return ImfImporters(); }
// Assigns into the existing table, so references obtained from Importers() earlier stay valid.
void ResetImporters() { ImfImporters() = ImfDefaultImporters(); }

std::vector<TFilter> Filters(bool courseSetting) {
    auto f = [](const QString& key, const char* mask) {
        const QString m = QString::fromLatin1(mask);
        return TFilter{key + QStringLiteral(" (") + m + QLatin1Char(')'), m};
    };
    if (courseSetting)
        return {f(s_ZelkMapFiles, "*.kmd")};
    return {f(s_ImportFiles, "*.kmd;*.ai;*.csv;*.dxf;*.gpx;*.gpkg;*.nmea;*.osm;*.pdf;*.shp;*.sos"),
            f(s_ZelkMapFiles, "*.kmd"), f(s_AiFiles, "*.ai*"),   f(s_CsvFiles, "*.csv"),
            f(s_DxfFiles, "*.dxf"),     f(s_GpxFiles, "*.gpx"),  f(s_GpkgFiles, "*.gpkg"),
            f(s_NmeaFiles, "*.nmea"),   f(s_OsmFiles, "*.osm"),  f(s_PdfFiles, "*.pdf"),
            f(s_ShapeFiles, "*.shp"),   f(s_SosiFiles, "*.sos")};
}

bool IsFunctionEnabled() {
    TKmd* k = CurrentKmd;
    if (!MapIsOpen || !k)
        return false;
    if (k->Symbols && k->Symbols->SymEditor)
        return false;
    return !(KmdFeatures::IsCourseSetting(*k) && KmdFeatures::IsCoursePreview(*k));
}

void ImportFiles(QStringList& files) {
    if (files.isEmpty())
        return;
    if (files.size() > 1) {
        // suffix() is the part after the last dot, so "a.b.CSV" gives ".csv"; lower case is needed
        // because the lookup in the list below is case-sensitive.
        const QString ext = QLatin1Char('.') + QFileInfo(files.first()).suffix().toLower();
        // The types whose import takes several files, and only those.
        static const QStringList several = {QStringLiteral(".csv"), QStringLiteral(".dxf"), QStringLiteral(".gpx"),
                                            QStringLiteral(".gpkg"), QStringLiteral(".nmea"), QStringLiteral(".shp"),
                                            QStringLiteral(".sos"), QStringLiteral(".xyz")};
        if (!several.contains(ext)) {
            ErrorMessage(s_ImportMultipleFilesIsOnlySupportedForTheseFileTypes
                             + QStringLiteral(": 'csv', 'dxf', 'gpx', 'gpkg', 'nmea', 'shp', 'sos' and 'xyz'!"),
                         QString(), 0);
            return;
        }
        for (const QString& f : files)
            if (!f.endsWith(ext, Qt::CaseInsensitive)) {
                ErrorMessage(QStringLiteral("All chosen files must be from the same file type!"), QString(), 0);
                return;
            }
    }
    if (ImfCourseSetting()) {
        // Runs backwards so that a removal does not shift the entries still to be tested. The
        // caller's own list shrinks, and when nothing is left Import keeps its folder unchanged.
        for (qsizetype i = files.size() - 1; i >= 0; --i)
            if (!ImfEndsWith(files[i], ".kmd"))
                files.removeAt(i);
        if (files.isEmpty())
            return;
    }
    const TImporters& t = ImfImporters();
    const QString& first = files.first();
    const QStringList one{first};
    if (ImfEndsWith(first, ".kmd") && t.Kmd.Entry) {
        t.Kmd.Entry(one);
    } else if (ImfAccepts(t.Ai, first)) {
        // A PDF-based Illustrator file is read once, by the PDF import.
        if (ImfAccepts(t.Pdf, first))
            t.Pdf.Entry(one);
        else
            t.Ai.Entry(one);
    } else if (ImfAccepts(t.CsvXyz, first)) {
        t.CsvXyz.Entry(files);
    } else if (ImfAccepts(t.Dxf, first)) {
        t.Dxf.Entry(files);
    } else if ((ImfEndsWith(first, ".gpx") || ImfEndsWith(first, ".nmea")) && t.Gps.Entry) {
        // Chosen by extension: without an entry set, a ".gpx" file passes on to the checks below
        // and, if none accepts it, ends at the unknown format message.
        t.Gps.Entry(files);
    } else if (ImfAccepts(t.Gpkg, first)) {
        // The GeoPackage import takes one file: each in turn.
        for (const QString& f : QStringList(files))
            t.Gpkg.Entry({f});
    } else if (ImfAccepts(t.Osm, first)) {
        t.Osm.Entry(one);
    } else if (ImfAccepts(t.Pdf, first)) {
        t.Pdf.Entry(one);
    } else if (ImfAccepts(t.Shape, first)) {
        t.Shape.Entry(files);
    } else if (ImfAccepts(t.Sosi, first)) {
        t.Sosi.Entry(files);
    } else {
        ErrorMessage(s_UnknownFormat, first + QStringLiteral("\r\n"), 0);
    }
}

void Import() {
    try {
        // Kept so that an import from the templates folder can put the former folder back.
        const QString remembered = DefaultImportPath;
        QString folder = DefaultImportPath;
        if (ShiftDownHook && ShiftDownHook())
            folder = ImfTemplatesFolder();
        else if (folder.isEmpty() && CurrentKmd)
            folder = ImfFolderOf(CurrentKmd->FileName);
        QStringList files;
        if (!OpenFilesHook || !OpenFilesHook(s_ImportFile, folder, Filters(ImfCourseSetting()), files))
            return;
        ImportFiles(files);
        if (!files.isEmpty()) {
            DefaultImportPath = files.first();
            // Compares the file's own folder, so a file in a subfolder of Templates still changes
            // the remembered folder.
            if (ImfFolderOf(DefaultImportPath) == ImfTemplatesFolder())
                DefaultImportPath = remembered;
            // An empty value must stay empty: ImfFolderOf would turn it into a path ending in a
            // slash, and the next import would no longer start in the map's folder.
            if (!DefaultImportPath.isEmpty())
                DefaultImportPath = ImfFolderOf(DefaultImportPath);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ImportMultipleFiles.Import"), ExceptionText(e));
    }
}

}  // namespace ImportMultipleFiles
