/*
 * Runs the check and the upload of event files against a fake file service behind a local HTTP
 * server. Prepare and Make write small files into a temporary folder and record their hashes in
 * the global UploadFiles; Check compares them with the service, and Upload sends what differs,
 * then index.json. Make clears the server hash and revision, so the tests call Check between
 * preparing and uploading. Separate tests cover the copying of linked background maps, the reading
 * and writing of the index, and the settings text.
 */
#include <QDir>
#include <QFile>
#include <QProcess>

#include "OnlineFixture.h"
#include "background/BackgroundMapSys.h"
#include "background/WmsWmts.h"
#include "document/Kmd.h"
#include "languages/Strings.h"
#include "online/CsCommunicationAPISportIdentCenter.h"
#include "online/CsSportIdentCenterHashFunctions.h"
#include "online/CsUploadToSportIdentCenter.h"
#include "online/support/FakeSportIdentCenter.h"
#include "platform/PlatformRegistry.h"
#include "support/TestSupport.h"

using namespace ZelkTest;
using namespace CsUploadToSportIdentCenter;

namespace {

// The upload against the fake event file area, with prepared files written
// by the test: what is sent, what the index lists and what the check says.
class SportIdentCenterUploadTest : public OnlineTest {
protected:
    // Points the registry file, the secret store and the service address at this test's own folder
    // and server, keeping the former store, address and file list for TearDown.
    void SetUp() override {
        OnlineTest::SetUp();
        Platform::SetRegistryFile(Dir.File(QStringLiteral("registry.ini")));
        SavedStore = std::move(TWmsWmts::SecretStore);
        TWmsWmts::SecretStore = MakeFileSecretStore(Dir.File(QStringLiteral("secrets")));
        SavedLive = SportIdentCenter::LiveUrl;
        SportIdentCenter::LiveUrl = QString::fromLatin1(Server.Url("/"));
        Server.Handler = [this](const TFakeRequest& req) {
            TFakeResponse r;
            if (req.Path == "/")
                return TFakeResponse::Ok("up");
            if (Service.Answer(req, r))
                return r;
            return TFakeResponse::NotFound();
        };
        Client = std::make_unique<TCsCommunicationAPISportIdentCenterClass>();
        // Paths are built as Folder + Filename, so the closing slash is needed: without it
        // courses.xml would become uploadcourses.xml beside the folder.
        Folder = Dir.File(QStringLiteral("upload/"));
        QDir().mkpath(Folder);
        SavedFiles = UploadFiles;
        InitUploadFiles();
        // InitUploadFiles does not empty this list, so it is done here. ChangesAfterAnUpload
        // relies on that: it enters all.pdf before Prepare calls InitUploadFiles again.
        UploadFiles.CourseMapsPdf.clear();
    }
    // Undoes SetUp. The client is released while the address and the secret store it was made
    // under are still in place; the base class comes last.
    void TearDown() override {
        UploadFiles = SavedFiles;
        Client.reset();
        SportIdentCenter::LiveUrl = SavedLive;
        TWmsWmts::SecretStore = std::move(SavedStore);
        Platform::SetRegistryFile(QString());
        OnlineTest::TearDown();
    }

    // One prepared file, fingerprinted by its bytes.
    void Make(TUploadFile& f, const QByteArray& bytes) {
        QFile file(Folder + f.Filename);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // The hash is read from the file on disk, so the file must be closed first or buffered
        // bytes could be missing from it.
        f.HashLocal = CsSportIdentCenterHashFunctions::GetHashFromBinaryFile(Folder + f.Filename);
        f.HashServer.clear();
        f.RevisionId.clear();
    }
    // A preparation: every file of the selection with the version's content.
    void Prepare(const TSelection& s, const QByteArray& version) {
        // The version goes into courses.xml and courses.kmd only; the PDFs follow PdfVersion and
        // the map picture follows Resolution. Preparing version 2 after version 1 thus changes two
        // hashes and leaves the others alone. A selection without the map stops after courses.xml.
        InitUploadFiles();
        Make(UploadFiles.CoursesXml, "<courses " + version + "/>");
        if (!s.CourseDataAndMap)
            return;
        Make(UploadFiles.CoursesKmd, "kmd " + version);
        for (TUploadFile& f : UploadFiles.CourseMapsPdf)
            Make(f, "%PDF " + f.Filename.toUtf8() + " " + PdfVersion);
        Make(UploadFiles.CoursesSvgZip, "zip");
        Make(UploadFiles.MapPng, "png " + Resolution);
        Make(UploadFiles.ControlDescriptionSymbolsSvg, "<svg/>");
    }
    int32_t Check(const TSelection& s) {
        QString message;
        Log.clear();
        return CheckDataOnServer(*Client, 7, s, Log, message);
    }
    QStringList Upload(const TSelection& s, const TConfirmMapCopies& confirm = {}) {
        // Returns the errors of the upload, so an empty list means that it succeeded. IndexText
        // keeps the index for a test to parse. With the default confirm there is nobody to ask,
        // and map copies new to the service stay back.
        QStringList errors;
        UploadData(*Client, 7, s, Folder, Copies, confirm, Log, errors, IndexText);
        return errors;
    }
    std::vector<QByteArray> Sent() const {
        // The server's request list keeps growing during a test, so a test that wants the files of
        // one upload clears it first. The name is what follows the last slash of the PUT target.
        std::vector<QByteArray> names;
        for (const auto& r : Server.Requests)
            if (r.Method == "PUT")
                names.push_back(r.Target.mid(r.Target.lastIndexOf('/') + 1));
        return names;
    }

    TTempFolder Dir;
    TFakeServer Server;
    TFakeSportIdentCenter Service;
    // Made after the service's address is set.
    std::unique_ptr<TCsCommunicationAPISportIdentCenterClass> Client;
    QString Folder, IndexText;
    QStringList Log;
    std::vector<TMapCopy> Copies;
    QByteArray PdfVersion = "1", Resolution = "600";

private:
    std::unique_ptr<TSecretStore> SavedStore;
    QString SavedLive;
    TUploadFiles SavedFiles;
};

TSelection AndMap() {
    TSelection s;
    s.CourseDataAndMap = true;
    s.Backup = true;
    return s;
}

// The second "sh" becomes $0, so the first entry of args is $1 in the script. A command that fails
// or outlasts the wait gives short or empty output, which the comparisons then reject.
QByteArray Shell(const QString& script, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("sh"), QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + args);
    p.waitForFinished(ZelkTest::WaitMs);
    return p.readAllStandardOutput().trimmed();
}

TEST_F(SportIdentCenterUploadTest, FirstUploadSendsEverythingThenIsUpToDate) {
    const TSelection s = AndMap();
    Prepare(s, "1");
    EXPECT_EQ(Check(s), NoUploadsYet);
    EXPECT_TRUE(UploadAllowed(NoUploadsYet));
    EXPECT_TRUE(Upload(s).isEmpty());
    // The index must come last because it lists the revisions the service gives out as the files
    // arrive. PDFs and map copies are absent since their lists are empty here.
    const std::vector<QByteArray> order{"courses.xml", "courses.kmd", "courses-svg.zip", "map-1.png",
                                        "control-description-symbols.svg", "index.json"};
    EXPECT_EQ(Sent(), order);
    EXPECT_EQ(Check(s), UpToDate);
    EXPECT_FALSE(UploadAllowed(UpToDate));

    // The index read back by another JSON reader: members in upload order with the revisions.
    const QString indexFile = Folder + QStringLiteral("index.json");
    // A Python dict keeps the order of the file, so the joined line checks the order of the
    // members too. The utf-8-sig codec drops the byte-order mark, which json.load would otherwise
    // reject.
    EXPECT_EQ(Shell(QStringLiteral("python3 -c 'import json,sys; d=json.load(open(sys.argv[1], encoding=\"utf-8-sig\")); "
                                 "print(\",\".join(k+\"=\"+v[\"revisionId\"] for k,v in d.items()))' \"$1\""),
                  {indexFile}),
              "courses.xml=rev-1,courses.kmd=rev-2,courses-svg.zip=rev-3,map-1.png=rev-4,"
              "control-description-symbols.svg=rev-5");
    QFile f(indexFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("}\r\n"));
    EXPECT_FALSE(bytes.endsWith("\r\n\r\n"));
    EXPECT_EQ(Service.Files["index.json"].Body, bytes);
    // The index is hashed as UTF-16 text, not by its bytes on disk: tail starts at the fourth
    // byte, past the three-byte mark, iconv turns the rest into UTF-16LE, and cut keeps the 40 hex
    // digits of the SHA-1.
    const QByteArray sha = Shell(QStringLiteral("tail -c +4 \"$1\" | iconv -f UTF-8 -t UTF-16LE | sha1sum | cut -c1-40"), {indexFile});
    EXPECT_EQ(UploadFiles.IndexJson.HashLocal.toLower().toLatin1(), sha);
    EXPECT_EQ(Service.Files["index.json"].Hash.toLower(), sha);
}

TEST_F(SportIdentCenterUploadTest, FilesWithoutIndexThenCourseDataOnly) {
    const TSelection s = AndMap();
    Prepare(s, "1");
    Service.Files["other.txt"] = {"H", "rev-0", "x"};
    EXPECT_EQ(Check(s), FileListFailed);
    EXPECT_TRUE(Upload(s).isEmpty());
    EXPECT_TRUE(Service.Files.count("index.json"));
    EXPECT_EQ(Check(s), UpToDate);

    // After course data and map, course data alone leaves an index to rewrite.
    TSelection only;
    // The bytes are the same as before, so courses.xml matches the service and the index alone
    // differs: it still lists the five files of the larger selection.
    Prepare(only, "1");
    EXPECT_EQ(Check(only), NotUpToDate);
    EXPECT_TRUE(Log.contains(QStringLiteral("index.json is not up-to-date!")));
    Server.Requests.clear();
    EXPECT_TRUE(Upload(only).isEmpty());
    EXPECT_EQ(Sent(), std::vector<QByteArray>{"index.json"});
    EXPECT_EQ(IndexRevisions(QJsonDocument::fromJson(Service.Files["index.json"].Body.mid(3))).size(), 1u);
    EXPECT_EQ(Check(only), UpToDate);
}

TEST_F(SportIdentCenterUploadTest, ChangesAfterAnUpload) {
    TSelection s = AndMap();
    s.PdfCourseMaps = true;
    UploadFiles.CourseMapsPdf = {TUploadFile{QStringLiteral("all.pdf"), {}, {}, {}}};
    Prepare(s, "1");
    Check(s);
    EXPECT_TRUE(Upload(s).isEmpty());
    Prepare(s, "1");
    EXPECT_EQ(Check(s), UpToDate);

    // A changed PDF leaves the status alone but goes with the next upload.
    PdfVersion = "2";
    Prepare(s, "1");
    EXPECT_EQ(Check(s), UpToDate);
    Server.Requests.clear();
    Upload(s);
    EXPECT_EQ(Sent(), (std::vector<QByteArray>{"all.pdf", "index.json"}));

    // A changed map copy is no longer hidden behind "up to date".
    Prepare(s, "2");
    // Gives the PDF the service's own hash, so it counts as unchanged and the upload below
    // consists of the two files carrying version 2 and the index.
    UploadFiles.CourseMapsPdf[0].HashLocal = QString::fromUtf8(Service.Files["all.pdf"].Hash);
    EXPECT_EQ(Check(s), NotUpToDate);
    Server.Requests.clear();
    Upload(s);
    EXPECT_EQ(Sent(), (std::vector<QByteArray>{"courses.xml", "courses.kmd", "index.json"}));
}

TEST_F(SportIdentCenterUploadTest, FailedFileStaysOutOfTheIndex) {
    const TSelection s;
    Prepare(s, "1");
    Service.Failing.insert("courses.xml");
    Check(s);
    const QStringList errors = Upload(s);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("File upload failed !")));
    // The index text is still made, but without the file that failed.
    EXPECT_TRUE(IndexRevisions(QJsonDocument::fromJson(IndexText.toUtf8())).empty());
    Service.Failing.clear();
    EXPECT_EQ(Check(s), NotUpToDate);
    // A prepared file gone from the folder is reported, not sent.
    QFile::remove(Folder + QStringLiteral("courses.xml"));
    EXPECT_TRUE(Upload(s).value(0).contains(QStringLiteral("File does not exist !")));
}

TEST_F(SportIdentCenterUploadTest, MapCopiesAreConfirmedBeforeTheyFirstLeave) {
    const TSelection s = AndMap();
    Prepare(s, "1");
    UploadFiles.MapKmdList = {TUploadFile{QStringLiteral("map-2.kmd"), {}, {}, {}}};
    Make(UploadFiles.MapKmdList[0], "base map");
    Copies = {TMapCopy{QStringLiteral("/maps/base.kmd"), QStringLiteral("map-2.kmd"), 8}};
    int asked = 0;
    std::vector<TMapCopy> shown;
    // Keeps what it was shown and declines. The count is 1 after this callback, 2 after the
    // accepting one, and must stay at 2 when this one is passed again for the changed copy.
    auto refuse = [&](const std::vector<TMapCopy>& first) { ++asked; shown = first; return false; };
    Check(s);
    Upload(s, refuse);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Size, 8);
    EXPECT_FALSE(Service.Files.count("map-2.kmd"));
    // Without anyone to ask they stay back as well.
    Check(s);
    Upload(s);
    EXPECT_FALSE(Service.Files.count("map-2.kmd"));

    Check(s);
    Upload(s, [&](const std::vector<TMapCopy>&) { ++asked; return true; });
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(Service.Files.count("map-2.kmd"));
    // Once on the service a changed copy is sent without asking again.
    Make(UploadFiles.MapKmdList[0], "base map 2");
    EXPECT_EQ(Check(s), NotUpToDate);
    Upload(s, refuse);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Service.Files["map-2.kmd"].Body, "base map 2");
}

// A map file whose background-map list holds records, written as a map.
void WriteMapWithBackgrounds(const QString& file, const QStringList& records) {
    ASSERT_TRUE(WriteNewMapFile(file, false));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(file, file, false, false, kmd, true));
    // A record is a file name, a tab and a flag: s1 for a map that is shown, s0 for a hidden one.
    for (const QString& r : records)
        kmd->Bm->BackgroundMapList.AddNum(r, 0);
    // The list goes into the work file first; FlushWork comes before CopyTo so that no pending
    // change is missing from the written map.
    EXPECT_TRUE(kmd->SavePStringList(kmd->Bm->BackgroundMapList, 8));
    kmd->FlushWork();
    EXPECT_TRUE(kmd->WorkFile.CopyTo(file));
    ReleaseMap(kmd);
}

TEST_F(SportIdentCenterUploadTest, BackgroundMapsEnteredOnceEach) {
    const QString a = Dir.File(QStringLiteral("a.kmd")), b = Dir.File(QStringLiteral("b.kmd")),
                  c = Dir.File(QStringLiteral("c.kmd")), hidden = Dir.File(QStringLiteral("hidden.kmd"));
    QFile photo(Dir.File(QStringLiteral("photo.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("jpeg");
    photo.close();
    // b and c show each other and a: a circle.
    WriteMapWithBackgrounds(c, {b + QStringLiteral("\ts1")});
    WriteMapWithBackgrounds(b, {a + QStringLiteral("\ts1"), c + QStringLiteral("\ts1")});
    WriteMapWithBackgrounds(hidden, {});
    WriteMapWithBackgrounds(a, {b + QStringLiteral("\ts1"), hidden + QStringLiteral("\ts0"),
                                Dir.File(QStringLiteral("missing.kmd")) + QStringLiteral("\ts1"),
                                QStringLiteral("photo.jpg\ts1")});
    TKmd* top = nullptr;
    ASSERT_TRUE(OpenKmd(a, a, false, false, top, true));
    QStringList entered{QFileInfo(a).canonicalFilePath()}, log;
    GetKmdMapListRecursive(*top, Folder, entered, Copies, log);
    ReleaseMap(top);
    QStringList sources, names;
    for (const TMapCopy& m : Copies) {
        sources << QFileInfo(m.Source).fileName();
        names << m.Filename;
        EXPECT_EQ(m.Size, QFileInfo(m.Source).size());
        EXPECT_TRUE(QFileInfo::exists(Folder + m.Filename));
    }
    // Each visible link to an existing map makes a copy, but a map is entered only once. From a, b
    // becomes map-1; inside b, a becomes map-2 without being entered again, then c becomes map-3;
    // inside c, b becomes map-4 and the circle ends. The hidden map, the missing file and the JPEG
    // give no copy.
    EXPECT_EQ(sources, (QStringList{"b.kmd", "a.kmd", "c.kmd", "b.kmd"}));
    EXPECT_EQ(names, (QStringList{"map-1.kmd", "map-2.kmd", "map-3.kmd", "map-4.kmd"}));
    EXPECT_EQ(entered.size(), 3);
    ASSERT_EQ(UploadFiles.MapKmdList.size(), 4u);
    EXPECT_EQ(UploadFiles.MapKmdList[0].HashLocal, CsSportIdentCenterHashFunctions::GetHashFromBinaryFile(b));
}

TEST(SportIdentCenterUploadIndex, RevisionsByPath) {
    struct Case { const char* what; const char* json; std::map<QString, QString> expected; };
    // The key is the path to the revision, with names joined by dots, array positions in brackets
    // and the final .revisionId cut off: an array under c gives c[0], and b.revisionId inside a
    // gives a.b. Empty and non-string revisions are left out.
    const Case cases[] = {
        {"members", R"({"a.xml":{"revisionId":"1"},"b.png":{"revisionId":"2"}})", {{"a.xml", "1"}, {"b.png", "2"}}},
        {"empty revision left out", R"({"a.xml":{"revisionId":""}})", {}},
        {"wrong types ignored", R"({"a.xml":{"revisionId":5},"b":"x","c":[{"revisionId":"9"}]})", {{"c[0]", "9"}}},
        {"dotted names", R"({"a":{"b.revisionId":"3"}})", {{"a.b", "3"}}},
        {"not an object", R"(["x"])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IndexRevisions(QJsonDocument::fromJson(c.json)), c.expected);
    }
    // Members in the order given, quoted as JSON needs.
    EXPECT_EQ(IndexJsonText({{QStringLiteral("z\"1"), QStringLiteral("r")}, {QStringLiteral("a"), QStringLiteral("s")}}),
              QStringLiteral("{\r\n  \"z\\\"1\": {\r\n    \"revisionId\": \"r\"\r\n  },\r\n  \"a\": {\r\n    \"revisionId\": \"s\"\r\n  }\r\n}\r\n"));
    EXPECT_EQ(IndexJsonText({}), QStringLiteral("{}\r\n"));
}

TEST(SportIdentCenterUploadSettings, FieldsAndDefaults) {
    const TSettings d = ReadSettings(QString());
    EXPECT_EQ(d.SelectedEventId, 0u);
    EXPECT_EQ(d.ResolutionDpi, 600);
    EXPECT_FALSE(d.CourseDataOnly);
    EXPECT_TRUE(d.Backup);
    EXPECT_FALSE(d.PdfCourseMaps);
    TSettings s;
    // The flags and the resolution differ from the defaults checked above, so a field lost in
    // writing or reading shows up. The extent includes a negative corner and values above 65535,
    // and the user name comes back trimmed.
    s.SelectedEventId = 42;
    s.Username = QStringLiteral("  anna ");
    s.Extent.x1 = -5;
    s.Extent.y1 = 6;
    s.Extent.x2 = 70000;
    s.Extent.y2 = 80000;
    s.ResolutionDpi = 150;
    s.CourseDataOnly = true;
    s.Backup = false;
    s.PdfCourseMaps = true;
    const TSettings r = ReadSettings(WriteSettings(s));
    EXPECT_EQ(r.SelectedEventId, 42u);
    EXPECT_EQ(r.Username, QStringLiteral("anna"));
    EXPECT_EQ(r.Extent.x1, -5);
    EXPECT_EQ(r.Extent.y2, 80000);
    EXPECT_EQ(r.ResolutionDpi, 150);
    EXPECT_TRUE(r.CourseDataOnly);
    EXPECT_FALSE(r.Backup);
    EXPECT_TRUE(r.PdfCourseMaps);
}

}
