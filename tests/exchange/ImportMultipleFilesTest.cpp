// ImportMultipleFilesTest.cpp — the import dispatcher: the same-type rule,
// course setting, the order of the checks and the folder setting.
#include <gtest/gtest.h>

#include "course/Cs.h"
#include "exchange/ImportMultipleFiles.h"
#include "exchange/ShapeFixture.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"

using namespace ShapeTest;
namespace Imf = ImportMultipleFiles;

namespace {

// Runs the real dispatcher over an importer table whose entries only write down what they were
// called with, so a test sees which importer was picked and with which files. The hooks, texts and
// import folder are globals, hence each one replaced here is saved in SetUp and put back in
// TearDown.
class ImportDispatch : public TShapeFixture {
protected:
    void SetUp() override {
        TShapeFixture::SetUp();
        SavedPath = DefaultImportPath;
        SavedOpen = Imf::OpenFilesHook;
        SavedShift = Imf::ShiftDownHook;
        SavedUnknown = s_UnknownFormat;
        SavedSeveral = s_ImportMultipleFilesIsOnlySupportedForTheseFileTypes;
        // Fixed texts make the expected boxes independent of the loaded language. The cases
        // compare only up to the semicolon, so what the box shows from there on is not tested.
        s_UnknownFormat = QStringLiteral("Unknown file format: ;");
        s_ImportMultipleFilesIsOnlySupportedForTheseFileTypes = QStringLiteral("Only these types.");
        // Every importer records what it was given; the checks test what
        // their importers test: the extension and the first bytes.
        auto& t = Imf::Importers();
        // One call adds one entry, "name:file,file" without folders. Two files handed over
        // together give "csv:a.csv,b.CSV", while two calls give two entries, which is how the
        // cases tell the two apart.
        auto rec = [this](const char* name) {
            return [this, name](const QStringList& files) {
                QStringList names;
                for (const QString& f : files)
                    names << QFileInfo(f).fileName();
                Calls << QString::fromLatin1(name) + QLatin1Char(':') + names.join(QLatin1Char(','));
            };
        };
        // A file shorter than the wanted bytes reads short and fails the comparison. Only the
        // pointers are captured, so both arguments have to be string literals.
        auto starts = [](const char* ext, const char* bytes) {
            return [ext, bytes](const QString& f) {
                QFile file(f);
                return f.endsWith(QLatin1String(ext), Qt::CaseInsensitive) && file.open(QIODevice::ReadOnly)
                       && file.read(qint64(strlen(bytes))) == bytes;
            };
        };
        // Only the entry is replaced here, as for GPS and Shapefiles below: the check already in
        // the table stays and decides. That is why the Shapefile cases need real header bytes.
        t.Kmd.Entry = rec("kmd");
        // Wants the PostScript mark at the start of a later line, whereas the PDF check wants its
        // mark in the first four bytes. A file "%PDF-1.5\n%!PS-Adobe" named .ai therefore passes
        // both, and the order in the dispatcher decides.
        t.Ai = {[](const QString& f) {
                    QFile file(f);
                    return f.endsWith(QLatin1String(".ai"), Qt::CaseInsensitive) && file.open(QIODevice::ReadOnly)
                           && file.readAll().contains("\n%!PS");
                },
                rec("ai")};
        t.Pdf = {[](const QString& f) {
                     QFile file(f);
                     return (f.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                             || f.endsWith(QLatin1String(".ai"), Qt::CaseInsensitive))
                            && file.open(QIODevice::ReadOnly) && file.read(4) == "%PDF";
                 },
                 rec("pdf")};
        // Looks at the name alone, so a path to a file that does not exist is accepted too.
        t.CsvXyz = {[](const QString& f) {
                        return f.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
                               || f.endsWith(QLatin1String(".xyz"), Qt::CaseInsensitive);
                    },
                    rec("csv")};
        t.Gps.Entry = rec("gps");
        t.Gpkg = {starts(".gpkg", "SQLite"), rec("gpkg")};
        t.Osm = {starts(".osm", "<osm "), rec("osm")};
        t.Shape.Entry = rec("shp");
    }
    void TearDown() override {
        // The recorders hold a pointer to this fixture, so none of them may stay in the table once
        // the test is over.
        Imf::ResetImporters();
        Imf::OpenFilesHook = SavedOpen;
        Imf::ShiftDownHook = SavedShift;
        DefaultImportPath = SavedPath;
        s_UnknownFormat = SavedUnknown;
        s_ImportMultipleFilesIsOnlySupportedForTheseFileTypes = SavedSeveral;
        Kmd->Cs->IsCourseSetting = false;
        Kmd->Cs->IsPreview = false;
        TShapeFixture::TearDown();
    }
    QString Make(const QString& name, const QByteArray& bytes) {
        WriteBytes(Folder.File(name), bytes);
        return Folder.File(name);
    }
    QStringList Calls;

private:
    QString SavedPath, SavedUnknown, SavedSeveral;
    decltype(Imf::OpenFilesHook) SavedOpen;
    decltype(Imf::ShiftDownHook) SavedShift;
};

}  // namespace

TEST_F(ImportDispatch, FilesGoToTheFirstImporterThatAcceptsTheFirst) {
    const QByteArray shp = MakeShape({{1, {}, {{1, 2}}}}, {{"NAME"}}).Shp;
    const QString unknown = QStringLiteral("Unknown file format: ");
    const QString same = QStringLiteral("All chosen files must be from the same file type!");
    // Built from the text SetUp has put in place, so it begins with "Only these types.: 'csv'".
    const QString several = s_ImportMultipleFilesIsOnlySupportedForTheseFileTypes
                            + ": 'csv', 'dxf', 'gpx', 'gpkg', 'nmea', 'shp', 'sos' and 'xyz'!";
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, QByteArray>> files;
        bool courseSetting;
        QString call;   // empty: none
        QString box;    // empty: none
    };
    // The cases also fix which check wins. A dxf with a map in course setting reports mixed types,
    // although the dxf alone would be dropped silently. Two gml files report the limit on several
    // files, although one gml is an unknown format.
    const Case cases[] = {
        {"two csv in any case", {{"a.csv", "x"}, {"b.CSV", "y"}}, false, "csv:a.csv,b.CSV", ""},
        {"csv with xyz", {{"a.csv", "x"}, {"b.xyz", "y"}}, false, "", same},
        {"two maps", {{"a.kmd", "x"}, {"b.kmd", "y"}}, false, "", several},
        {"two pdf", {{"a.pdf", "%PDF"}, {"b.pdf", "%PDF"}}, false, "", several},
        {"one map", {{"a.kmd", "x"}}, false, "kmd:a.kmd", ""},
        {"course setting: dxf and map", {{"b.dxf", "y"}, {"a.kmd", "x"}}, true, "", same},
        {"course setting drops what is no map", {{"a.csv", "x"}}, true, "", ""},
        {"ai both checks accept: once, as PDF", {{"a.ai", "%PDF-1.5\n%!PS-Adobe"}}, false, "pdf:a.ai", ""},
        {"PostScript ai", {{"a.ai", "x\n%!PS-Adobe"}}, false, "ai:a.ai", ""},
        {"gps", {{"a.gpx", "x"}, {"b.gpx", "y"}}, false, "gps:a.gpx,b.gpx", ""},
        {"two GeoPackages in turn", {{"a.gpkg", "SQLite"}, {"b.gpkg", "SQLite"}}, false, "gpkg:a.gpkg|gpkg:b.gpkg",
         ""},
        {"Shapefiles", {{"a.shp", shp}, {"b.shp", shp}}, false, "shp:a.shp,b.shp", ""},
        {"a .shp without the file code", {{"a.shp", "nope"}}, false, "", unknown},
        // Types the dispatcher does not import are not offered as several either.
        {"several gml", {{"a.gml", "x"}, {"b.gml", "y"}}, false, "", several},
        {"several kml", {{"a.kml", "x"}, {"b.kml", "y"}}, false, "", several},
        {"one gml", {{"a.gml", "x"}}, false, "", unknown},
        {"an importer not built", {{"a.dxf", "0\nSECTION"}}, false, "", unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        Calls.clear();
        // Set for each case, true or false, so that a course setting case does not carry over into
        // the next.
        Kmd->Cs->IsCourseSetting = c.courseSetting;
        QStringList files;
        for (const auto& [name, bytes] : c.files)
            files << Make(QString::fromLatin1(name), bytes);
        Imf::ImportFiles(files);
        EXPECT_EQ(Calls.join(QLatin1Char('|')), c.call);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        } else {
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
            EXPECT_TRUE(BoxTexts()[0].startsWith(c.box)) << BoxTexts()[0].toStdString();
        }
    }
}

TEST_F(ImportDispatch, TheDialogOffersItsFiltersAndKeepsTheFolder) {
    QString shownFolder;
    std::vector<Imf::TFilter> shownFilters;
    QStringList answer;
    // Plays the dialog: it notes what it was offered and returns the prepared answer, an empty one
    // meaning Cancel. It refers to locals of this test, which is sound because Import is called
    // only while they live and TearDown restores the hook.
    Imf::OpenFilesHook = [&](const QString&, const QString& folder, const std::vector<Imf::TFilter>& filters,
                             QStringList& files) {
        shownFolder = folder;
        shownFilters = filters;
        files = answer;
        return !answer.isEmpty();
    };
    // Cancel: the setting stays; an empty setting opens the map's folder.
    DefaultImportPath.clear();
    Imf::Import();
    EXPECT_EQ(shownFolder, QFileInfo(MapName).path() + "/");
    ASSERT_EQ(shownFilters.size(), 12u);
    // Pins the position in the list as well as the content.
    EXPECT_EQ(shownFilters[10].Mask, "*.shp");
    EXPECT_EQ(shownFilters[10].Label, s_ShapeFiles + " (*.shp)");
    EXPECT_TRUE(DefaultImportPath.isEmpty());

    // An accepted file moves the setting to its folder, stored with a trailing slash.
    answer = {Make("a.csv", "x")};
    Imf::Import();
    EXPECT_EQ(DefaultImportPath, Folder.Path() + "/");

    // Shift opens the templates; a file chosen there keeps the setting.
    const QString templates = Platform::ProgramDataFolder() + "/Templates/";
    Imf::ShiftDownHook = [] { return true; };
    // No such file is created; the CSV check above goes by the extension, so the dispatcher still
    // accepts it.
    answer = {templates + "a.csv"};
    Imf::Import();
    // Compared in normalised form, since doubled or redundant separators do not matter here.
    EXPECT_EQ(QDir::cleanPath(shownFolder), QDir::cleanPath(templates));
    EXPECT_EQ(DefaultImportPath, Folder.Path() + "/");

    Kmd->Cs->IsCourseSetting = true;
    Imf::ShiftDownHook = nullptr;
    // Cancelled again: only the filters offered in course setting are of interest, and those are
    // noted before the answer counts.
    answer.clear();
    Imf::Import();
    ASSERT_EQ(shownFilters.size(), 1u);
    EXPECT_EQ(shownFilters[0].Mask, "*.kmd");
}

TEST_F(ImportDispatch, TheMenuItemWantsAMapWithoutCoursePreview) {
    EXPECT_TRUE(Imf::IsFunctionEnabled());
    Kmd->Cs->IsCourseSetting = true;
    Kmd->Cs->IsPreview = true;
    EXPECT_FALSE(Imf::IsFunctionEnabled());
    // Course setting is still on, so this shows that the preview and not the course setting
    // disables the item.
    Kmd->Cs->IsPreview = false;
    EXPECT_TRUE(Imf::IsFunctionEnabled());
    MapIsOpen = false;
    EXPECT_FALSE(Imf::IsFunctionEnabled());
}
