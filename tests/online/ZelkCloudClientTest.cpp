// The sketch app's cloud client against a scripted HTTPS server on this
// machine: requests, headers and bodies, the statuses, hostile answers and
// hostile file names.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include "OnlineFixture.h"
#include "languages/Strings.h"
#include "online/ZelkMobileDataTransferAPI.h"
#include "online/support/FakeServer.h"
#include "platform/PlatformFolders.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

// Drives the cloud client against a fake HTTPS server that is started for each test and trusted
// through a test certificate authority. A test scripts the answers through the server's Routes or
// Handler, calls a client method, then checks the outcome, the Error text and the requests the
// server recorded. The client takes its address from the global CloudTransferUrl in Create, so the
// global has to be set before Create, and a test that changes it creates a client again. The
// global and the local transfer folders outlive a test, so TearDown puts the one back and removes
// the other.
class CloudClient : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        ASSERT_TRUE(TTestCertificates::Get().Ok);
        Trust = std::make_unique<TTrustTestCa>();
        Server = std::make_unique<TFakeServer>(TTestCertificates::Get().ServerPem, TTestCertificates::Get().ServerKeyPem);
        // A project call is preceded by a probe of this path, so without a good answer here the
        // calls under test would stop at the probe. The number is also what RequiredVersion splits
        // at the hyphen, into 12 and 3456.
        Server->Routes["/api/v1/public/info"] = TFakeResponse::Ok("{\"minimumRequiredVersion\":\"12-3456\"}");
        SavedUrl = CloudTransferUrl;
        // Has to come before Create, which reads the global once and keeps the address in the
        // client's URL.
        CloudTransferUrl = QString::fromLatin1(Server->Url(""));
        Client.Create();
        // The space makes the encoding visible: this id appears as p%201 in the paths the server
        // sees.
        Project.Id = QStringLiteral("p 1");
        Project.Name = QStringLiteral("Forest");
    }
    void TearDown() override
    {
        CloudTransferUrl = SavedUrl;
        Server.reset();
        Trust.reset();
        // Removes the export and import folders with whatever a test left in them, so that the
        // next test does not find old files.
        QDir(ZelkMobileDataTransferAPI::LocalRoot()).removeRecursively();
        OnlineTest::TearDown();
    }
    // The requests other than the reachability probes.
    std::vector<TFakeRequest> Calls() const
    {
        // Filters a fresh copy at each call. A test can therefore hold one result while it sends
        // more requests, but has to call again to see those.
        std::vector<TFakeRequest> calls;
        for (const TFakeRequest& r : Server->Requests)
            if (r.Path != "/api/v1/public/info")
                calls.push_back(r);
        return calls;
    }
    static TFakeResponse Json(const QByteArray& body, int status = 200)
    {
        TFakeResponse r = TFakeResponse::Ok(body);
        // The status is replaced after Ok has built the response, so a well-formed JSON body can
        // go out with an error status such as 503.
        r.Status = status;
        r.Headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        return r;
    }

    std::unique_ptr<TTrustTestCa> Trust;
    std::unique_ptr<TFakeServer> Server;
    QString SavedUrl;
    TZelkMobileDataTransferAPIClass Client;
    TZelkDataTransferProject Project;
    QString Error;
};

TEST_F(CloudClient, OnlyAnHttpsAddressIsUsed)
{
    // The counterpart of the refusals below: the server's https address is taken over unchanged.
    EXPECT_EQ(Client.URL, CloudTransferUrl);
    // Each refusal says why.
    struct Case { const char* url; const char* reason; };
    // Plain http has a wording of its own, while another scheme and an https address without a
    // host share the second one. An empty address is reported as not set.
    const Case cases[] = {
        {"", "no address of the cloud server is set in this program."},
        {"http://127.0.0.1:1", "the address http://127.0.0.1:1 is not an https address"},
        {"ftp://x", "the address ftp://x is not a valid https address."},
        {"https://", "the address https:// is not a valid https address."},
    };
    for (const Case& c : cases) {
        CloudTransferUrl = QString::fromLatin1(c.url);
        // A new client for each case, because the address is judged in Create and the fixture's
        // client already holds a good one.
        TZelkMobileDataTransferAPIClass client;
        client.Create();
        EXPECT_TRUE(client.URL.isEmpty()) << c.url;
        EXPECT_FALSE(client.IsInternetConnectionAndZelkDataTransferAvailable(Error));
        EXPECT_TRUE(Error.startsWith(s_ZelkCloudTransferIsNotAvailable + QStringLiteral("\r\n"))) << Error.toStdString();
        EXPECT_TRUE(Error.contains(QString::fromLatin1(c.reason))) << Error.toStdString();
    }
    // The fixture's server stays without a request, probes included. Create alone sends nothing,
    // and a refused client does not fall back to the address used before.
    EXPECT_TRUE(Server->Requests.empty());
}

TEST_F(CloudClient, UploadSendsTheFileWithItsNameTypeAndDigest)
{
    // The path ends in a slash, so file names are appended to it directly.
    const QString root = Project.GetLocalProjectExportPath();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("maps")));
    for (const char* name : {"maps/map.kmd", "TILE.PNG"}) {
        QFile f(root + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("bytes of ") + name);
    }
    // The handler has to serve the probe as well, since it sees that request too. The version is a
    // JSON number here and arrives in revision as the text 3.
    Server->Handler = [](const TFakeRequest& r) {
        return r.Path == "/api/v1/public/info" ? Json("{}") : Json("{\"version\": 3}", 201);
    };
    QString revision;
    // The name goes in with a backslash and is sent with a forward slash, both in the address and
    // in the filename header.
    ASSERT_TRUE(Client.UploadFile(Project.Id, root, QStringLiteral("maps\\map.kmd"), revision, Error)) << Error.toStdString();
    EXPECT_EQ(revision, "3");
    ASSERT_TRUE(Client.UploadFile(Project.Id, root, QStringLiteral("TILE.PNG"), revision, Error));
    const std::vector<TFakeRequest> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Method, "PUT");
    // Target is the address as sent. The parts are encoded one by one, so the space turns into %20
    // while the slash between maps and map.kmd remains a separator.
    EXPECT_EQ(calls[0].Target, "/api/v1/desktop/p%201/files/maps/map.kmd") << "each part percent-encoded";
    EXPECT_EQ(calls[0].Header("filename"), "maps/map.kmd");
    EXPECT_EQ(calls[0].Header("content-type"), "application/octet-stream");
    EXPECT_EQ(calls[0].Body, "bytes of maps/map.kmd");
    EXPECT_TRUE(calls[0].Header("authorization").isEmpty());
    // The type follows from the extension without regard to case: TILE.PNG is an image, while .kmd
    // gets the general binary type.
    EXPECT_EQ(calls[1].Header("content-type"), "image/png");
    // The digest as sha1sum gives it, in capitals.
    QProcess sha1sum;
    sha1sum.start(QStringLiteral("sha1sum"), {root + QStringLiteral("maps/map.kmd")});
    ASSERT_TRUE(sha1sum.waitForFinished(ZelkTest::WaitMs));
    // sha1sum prints 40 hexadecimal digits (160 bits at 4 bits each) followed by the file name,
    // which left(40) cuts off. Its digits are lower case, hence toUpper.
    EXPECT_EQ(calls[0].Header("x-file-sha1"), sha1sum.readAllStandardOutput().left(40).toUpper());
    // Headers went with their request: the shared client's defaults are as before.
    EXPECT_EQ(HttpDlg->Accept, "text/html, */*");
    EXPECT_EQ(HttpDlg->ConnectTimeoutMs, 60000);
}

TEST_F(CloudClient, StatusesBecomeMessages)
{
    struct Case { int status; QString message; };
    // 418 stands for a status without a message of its own; such an answer is reported as
    // malformed.
    const Case cases[] = {
        {401, QStringLiteral("Authorization required")},
        {403, s_NoAccessToThisProject},
        {404, QStringLiteral("The requested resource is not found.")},
        {500, s_ZelkCloudTransfer + QStringLiteral(" has an internal error.")},
        {418, s_ZelkCloudTransfer + QStringLiteral(" response is malformed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The probe's route stays good throughout the loop, so the message results from the
        // project's own status.
        Server->Routes["/api/v1/projects/p%201"] = Json("{}", c.status);
        EXPECT_FALSE(Client.GetProject(Project.Id, Project, Error));
        EXPECT_EQ(Error, c.message);
        EXPECT_FALSE(Error.contains(Project.Id)) << "the id is the project's only key";
    }
    // The project's route still answers 418 from the last case. The message about availability
    // therefore shows that the probe decided before that route mattered.
    Server->Routes["/api/v1/public/info"] = Json("{}", 503);
    EXPECT_FALSE(Client.GetProject(Project.Id, Project, Error));
    EXPECT_TRUE(Error.startsWith(s_ZelkCloudTransferIsNotAvailable)) << "the probe fails first";
    // A server that refuses the connection is named, with the reason; the
    // internet itself may well work.
    CloudTransferUrl = QStringLiteral("https://127.0.0.1:1");
    // Changing the global alone would leave the client at the old address; Create takes over the
    // new one.
    Client.Create();
    EXPECT_FALSE(Client.GetProject(Project.Id, Project, Error));
    EXPECT_TRUE(Error.startsWith(s_ZelkCloudTransferIsNotAvailable)) << Error.toStdString();
    EXPECT_TRUE(Error.contains(QStringLiteral("the server 127.0.0.1 could not be reached: "))) << Error.toStdString();
    EXPECT_FALSE(Error.contains(QStringLiteral("No internet connection"), Qt::CaseInsensitive)) << Error.toStdString();
    // A colon at the end would mean that the reason after "could not be reached: " was empty.
    EXPECT_FALSE(Error.trimmed().endsWith(QLatin1Char(':')));
}

TEST_F(CloudClient, ProjectsAreCreatedAndReadWithCheckedTypes)
{
    // An empty id is sent as null in the body, not as an empty string.
    Project.Id.clear();
    Project.CreationUser = QStringLiteral("ann");
    Project.FileStorageDays = 7;
    Server->Routes["/api/v1/mobile"] = Json("{\"id\": 42, \"creation_date\": \"2026-12-19\"}", 201);
    ASSERT_TRUE(Client.CreateProject(Project, Error)) << Error.toStdString();
    EXPECT_EQ(Project.Id, "42");
    EXPECT_EQ(Project.CreationDate, "2026-12-19");
    ASSERT_EQ(Calls().size(), 1u);
    // The creation date is missing from the body because it was empty when the request was built;
    // it came with the answer. The number of days is sent as a string.
    EXPECT_EQ(Calls()[0].Body, "{\"id\":null, \"name\":\"Forest\", \"creationuser\":\"ann\", \"filestoragedays\":\"7\"}");
    EXPECT_EQ(Calls()[0].Header("content-type"), "application/json");

    struct Case { QByteArray answer; bool ok; QString id; };
    // A null id is accepted and leaves the project without one, and an object wrapped in an array
    // is unwrapped. An object or a fraction as id is refused, as is text that is not JSON.
    const Case cases[] = {
        {"{\"id\": null}", true, QString()},
        {"[{\"id\": \"abc\"}]", true, QStringLiteral("abc")},
        {"{\"id\": {\"x\": 1}}", false, QString()},
        {"{\"id\": 1.5}", false, QString()},
        {"not json", false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // A marker that no answer contains: if it is still there after a refusal, the project's id
        // was not touched.
        Project.Id = QStringLiteral("kept");
        Server->Routes["/api/v1/mobile"] = Json(c.answer);
        EXPECT_EQ(Client.CreateProject(Project, Error), c.ok);
        EXPECT_EQ(Project.Id, c.ok ? c.id : QStringLiteral("kept"));
        if (!c.ok) {
            EXPECT_EQ(Error, "ZELK response is malformed. Cannot convert project id.");
        }
    }
    Project.Id = QStringLiteral("42");
    Server->Routes["/api/v1/project"] = Json("{\"name\": \"Wood\", \"creation_user\": \"bo\"}");
    ASSERT_TRUE(Client.UpdateProject(Project, Error));
    EXPECT_EQ(Project.Name, "Wood");
    // The body still says Forest: it was built before the answer renamed the project to Wood.
    EXPECT_EQ(Calls().back().Body, "{\"id\":\"42\", \"name\":\"Forest\", \"creationuser\":\"ann\", \"filestoragedays\":\"7\"}");
}

TEST_F(CloudClient, FileListsAndBoundedAnswers)
{
    // A stale entry, so that an emptied list can be told from one that was never filled.
    Project.ServerFileList = {TProjectFilesObject{QStringLiteral("old.json"), {}, {}, {}, {}}};
    Server->Routes["/api/v1/mobile/p%201"] = Json("[]");
    ASSERT_TRUE(Client.GetFiles(Project, Error));
    EXPECT_TRUE(Project.ServerFileList.empty()) << "no files on the server: the list is emptied";
    EXPECT_EQ(Calls().back().Header("client"), "desktop");
    Server->Routes["/api/v1/mobile/p%201"] =
        Json("{\"files\": [{\"filename\": \"back/x.jpg\", \"version\": 2, \"sha1\": \"AB\", \"username\": \"ann\"}]}");
    ASSERT_TRUE(Client.GetFiles(Project, Error));
    ASSERT_EQ(Project.ServerFileList.size(), 1u);
    // The server's slash is turned into a backslash in the list, and the numeric version into
    // text.
    EXPECT_EQ(Project.ServerFileList[0].Filename, "back\\x.jpg");
    EXPECT_EQ(Project.ServerFileList[0].RevisionId, "2");
    EXPECT_EQ(Project.ServerFileList[0].appUsername, "ann");
    // A number where the list belongs, an array as file name, and an answer of more than 2 << 20 =
    // 2,097,152 bytes.
    for (const QByteArray& bad : {QByteArray("{\"files\": 3}"), QByteArray("{\"files\": [{\"filename\": []}]}"),
                                  "{\"files\": [\"" + QByteArray(2 << 20, 'a') + "\"]}"}) {
        Server->Routes["/api/v1/mobile/p%201"] = Json(bad);
        EXPECT_FALSE(Client.GetFiles(Project, Error));
        EXPECT_EQ(Project.ServerFileList[0].Filename, "back\\x.jpg") << "a bad answer changes nothing";
    }
    int32_t version = 0, build = 0;
    // RequiredVersion is run with the maker's site on the same fake server, where the page below
    // answers 1.
    Online::MakerSite = QString::fromLatin1(Server->Url(""));
    Server->Routes["/IsServerRunning.php"] = TFakeResponse::Ok("1");
    ASSERT_TRUE(Client.RequiredVersion(version, build, Error)) << Error.toStdString();
    EXPECT_EQ(version, 12);
    EXPECT_EQ(build, 3456);
    // Spaces around the hyphen are not accepted. The failure also resets version, which still held
    // 12 from the call before.
    Server->Routes["/api/v1/public/info"] = Json("{\"minimumRequiredVersion\": \"12 - 3\"}");
    EXPECT_FALSE(Client.RequiredVersion(version, build, Error));
    EXPECT_TRUE(Error.startsWith(QStringLiteral("Required ZELK version check failed (1).")));
    EXPECT_EQ(version, 0);
}

TEST_F(CloudClient, DownloadsStayInsideTheImportFolder)
{
    Server->Handler = [](const TFakeRequest& r) {
        return r.Path == "/api/v1/public/info" ? Json("{}") : TFakeResponse::Ok("payload");
    };
    const QString import = Project.GetLocalProjectImportPath();
    ASSERT_FALSE(import.isEmpty());
    Project.ServerFileList = {TProjectFilesObject{QStringLiteral("back\\x.jpg"), {}, QStringLiteral("4"),
                                                  QStringLiteral("AB"), {}}};
    ASSERT_TRUE(Client.GetFile(Project, 0, Error)) << Error.toStdString();
    // The backslash in the listed name becomes a subfolder on disk, which the download creates
    // when needed.
    QFile got(import + QStringLiteral("back/x.jpg"));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), "payload");
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].Path, "/api/v1/desktop/p%201/files/back/x.jpg");
    // The header repeats the name as the list has it, with the backslash, while the address uses
    // slashes.
    EXPECT_EQ(Calls()[0].Header("filename"), "back\\x.jpg");
    EXPECT_EQ(Calls()[0].Header("x-file-version"), "4");

    // Everything below the temporary folder before the hostile names.
    const QString temp = Platform::TempFolder();
    // Hidden entries are included, and the list is sorted because QDirIterator promises no order;
    // without that two equal trees could compare as different.
    auto tree = [&] {
        QStringList all;
        QDirIterator it(temp, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            all << it.next();
        all.sort();
        return all;
    };
    const QStringList before = tree();
    // The names climb out directly, after a step into a folder or with backslashes, or are
    // absolute in the Unix or the drive letter form. The empty name, ./d and e//f would not leave
    // the folder but are refused too.
    for (const char* hostile : {"../a", "/tmp/zelk-hostile-absolute", "C:\\x", "a/../../b", "back\\..\\..\\c", "",
                                "./d", "e//f"}) {
        SCOPED_TRACE(hostile);
        Project.ServerFileList = {TProjectFilesObject{QString::fromLatin1(hostile), {}, {}, {}, {}}};
        EXPECT_FALSE(Client.GetFile(Project, 0, Error));
        EXPECT_TRUE(Error.startsWith(QStringLiteral("Refused file name from the server")));
    }
    // Comparing the whole tree also catches an empty folder or a partial file that a refused
    // download might leave behind.
    EXPECT_EQ(tree(), before);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/zelk-hostile-absolute")));

    // An import folder that is a link to elsewhere is not written through.
    TZelkDataTransferProject linked = Project;
    linked.Name = QStringLiteral("Linked");
    const QString outside = temp + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString folder = ZelkMobileDataTransferAPI::LocalRoot() + QStringLiteral("_AppToDesktop/Linked");
    // The link takes the place of the project's import folder before the download starts. The name
    // y.jpg is harmless, so the refusal comes from the folder.
    ASSERT_TRUE(QFile::link(outside, folder));
    linked.ServerFileList = {TProjectFilesObject{QStringLiteral("y.jpg"), {}, {}, {}, {}}};
    EXPECT_FALSE(Client.GetFile(linked, 0, Error));
    EXPECT_TRUE(QDir(outside).isEmpty());
    // Removes the link itself, not what it points to; the folder outside is removed separately.
    QFile::remove(folder);
    QDir(outside).removeRecursively();
}

}
