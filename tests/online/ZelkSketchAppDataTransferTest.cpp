// The sketch-app exchange dialog's rules without a window: status and pages,
// the opening size rule, the export page's choices, the folder copies, the
// import listing and the upload of a transfer set to a local fake cloud.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "OnlineFixture.h"
#include "languages/Strings.h"
#include "online/ZelkSketchAppDataTransfer.h"
#include "online/support/FakeServer.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

using namespace ZelkSketchAppDataTransfer;
using namespace ZelkTest;

namespace {

// Creates the parent folders first, so a test can name a nested path such as back/b1.jpg directly.
// An existing file is truncated. ASSERT_TRUE needs a void function and returns only from this
// helper: when the open fails, the failure is recorded but the calling test runs on.
void Write(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that can't be opened reads as empty, just like an empty file, so only a comparison with
// non-empty content proves that the file is there.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SketchAppFlow, StatusCodesShowTheirLabels) {
    // The expected text is held by pointer so that nullptr can stand for "no text"; the loop turns
    // it into an empty QString before comparing.
    struct Case { int status; TStatusLabel label; const QString* text; bool ok; };
    const Case cases[] = {
        {0, TStatusLabel::None, nullptr, false},   {10, TStatusLabel::None, nullptr, false},
        {11, TStatusLabel::Export, &s_ExportFailed, false}, {12, TStatusLabel::Export, &s_ExportSuccessful, true},
        {21, TStatusLabel::CopyOrUpload, &s_CopyFailed, false}, {22, TStatusLabel::CopyOrUpload, &s_CopySuccessful, true},
        {31, TStatusLabel::CopyOrUpload, &s_UploadFailed, false}, {32, TStatusLabel::CopyOrUpload, &s_UploadSuccessfully, true},
        {42, TStatusLabel::None, nullptr, false},
        {51, TStatusLabel::Import, &s_ImportFailed, false}, {52, TStatusLabel::Import, &s_ImportSuccessful, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const TStatusText t = StatusTextOf(c.status);
        EXPECT_EQ(t.Label, c.label);
        EXPECT_EQ(t.Text, c.text ? *c.text : QString());
        EXPECT_EQ(t.Success, c.ok);
    }
    // A step's code is a multiple of ten while it runs, plus 1 once it has failed and plus 2 once
    // it has succeeded: 10 becomes 11 or 12. Zero is also a multiple of ten but must not count as
    // running, so it is listed among the negatives below.
    for (int s : {10, 20, 30, 40, 50})
        EXPECT_TRUE(IsStepRunning(s)) << s;
    for (int s : {0, 11, 12, 22, 32, 42, 52})
        EXPECT_FALSE(IsStepRunning(s)) << s;
}

TEST(SketchAppFlow, PagesAndSideMenuFollowDirectionAndStatus) {
    using D = TTransferDirection;
    EXPECT_EQ(PageShown(1, false), 0);
    EXPECT_EQ(PageShown(2, false), 0);
    EXPECT_EQ(PageShown(2, true), 2);
    // The same page number leads to different panels: Transfer is page 2 when putting but page 1
    // when getting, because the export page comes before it and the import page after it.
    EXPECT_EQ(PanelOf(1, D::tdPut), TPanel::ExportPage);
    EXPECT_EQ(PanelOf(2, D::tdPut), TPanel::Transfer);
    EXPECT_EQ(PanelOf(1, D::tdGet), TPanel::Transfer);
    EXPECT_EQ(PanelOf(2, D::tdGet), TPanel::ImportPage);
    EXPECT_EQ(PanelOf(0, D::tdGet), TPanel::Projects);
    // The last page only after the first step has succeeded.
    EXPECT_EQ(SideMenuCaptions(D::tdPut, 11), (QStringList{s_ManageTransferProjects, s_ArrangeExport, QString()}));
    EXPECT_EQ(SideMenuCaptions(D::tdPut, 12), (QStringList{s_ManageTransferProjects, s_ArrangeExport, s_TransferAndShare}));
    // 40 is a step still running, so the third caption stays empty until 42. With an undefined
    // direction even the success code 52 opens nothing beyond the first caption.
    EXPECT_EQ(SideMenuCaptions(D::tdGet, 40), (QStringList{s_ManageTransferProjects, s_TransferOptions, QString()}));
    EXPECT_EQ(SideMenuCaptions(D::tdGet, 42), (QStringList{s_ManageTransferProjects, s_TransferOptions, s_ArrangeImport}));
    EXPECT_EQ(SideMenuCaptions(D::tdUndefined, 52), (QStringList{s_ManageTransferProjects, QString(), QString()}));
}

TEST(SketchAppFlow, ProcessStatusNeedsMapAndOverview) {
    TTempFolder dir;
    // The slash at the end matters here, because the file names below are appended to this string
    // directly.
    const QString folder = dir.Path() + u'/';
    int code = 0;
    // The code returned is the running step plus 1 or 2. Step 10 in an empty folder gives 11; step
    // 20 gives 21 while only map.kmd exists, and 22 once mapls.png has joined it.
    EXPECT_FALSE(CheckProcessStatus(10, folder, code));
    EXPECT_EQ(code, 11);
    Write(folder + QStringLiteral("map.kmd"));
    EXPECT_FALSE(CheckProcessStatus(20, folder, code));
    EXPECT_EQ(code, 21);
    Write(folder + QStringLiteral("mapls.png"));
    EXPECT_TRUE(CheckProcessStatus(20, folder, code));
    EXPECT_EQ(code, 22);
    EXPECT_FALSE(CheckProcessStatus(10, QString(), code)) << "no folder, no success";
}

TEST(SketchAppFlow, OptimiseOnlyLargeFilesFullOfDeletedObjects) {
    // Both conditions must hold. The first two cases differ only in the object count, so the limit
    // lies between those samples without its exact value being fixed; the third has plenty of
    // objects and fails on size alone.
    EXPECT_TRUE(NeedsOptimize(12000000, 7000));
    EXPECT_FALSE(NeedsOptimize(12000000, 5000));
    EXPECT_FALSE(NeedsOptimize(10000000, 9000)) << "not above 10,000,000 bytes";
}

TEST(SketchAppExportPage, ResolutionByScaleOrStored) {
    // The second argument is the stored resolution, with 0 for none, and then the scale decides.
    // 1270 dpi is 25.4 / 1270 = 0.02 mm per pixel, which is 0.1 m on the ground at 1:5000; 1:10000
    // already falls to 762 dpi. A stored value overrides the scale.
    EXPECT_EQ(DefaultResolutionDpi(4000, 0), 1270);
    EXPECT_EQ(DefaultResolutionDpi(5000, 0), 1270);
    EXPECT_EQ(DefaultResolutionDpi(10000, 0), 762);
    EXPECT_EQ(DefaultResolutionDpi(10000, 1016), 1016);
    EXPECT_EQ(DefaultResolutionDpi(4000, 600), -1) << "a stored value not in the list selects none";
    EXPECT_EQ(ResolutionCaption(1016), QStringLiteral("1016 dpi (1 px = 0.025 mm)"));
}

TEST(SketchAppExportPage, AutomaticChoiceAndCaptions) {
    // 19 and 20 pin the limit: fewer than 20 maps are selected automatically. A first argument of
    // true switches this off, even for 3 maps.
    EXPECT_TRUE(AutoSelectBackgroundMaps(false, 5));
    EXPECT_TRUE(AutoSelectBackgroundMaps(false, 19));
    EXPECT_FALSE(AutoSelectBackgroundMaps(false, 20));
    EXPECT_FALSE(AutoSelectBackgroundMaps(false, 25));
    EXPECT_FALSE(AutoSelectBackgroundMaps(true, 3));
    // The path is 80 characters long and doesn't fit the limit of 300, so its folders shrink to
    // "..." while the file name and the suffix stay whole. The short path below comes back
    // unchanged.
    const QString longPath = QStringLiteral("/srv/maps/") + QString(60, u'a') + QStringLiteral("/ortho.jpg");
    EXPECT_EQ(BackgroundMapCaption(longPath, QStringLiteral(" (x)"), 300), QStringLiteral("/.../ortho.jpg (x)"));
    EXPECT_EQ(BackgroundMapCaption(QStringLiteral("/m/o.jpg"), QString(), 300), QStringLiteral("/m/o.jpg"));
}

TEST(SketchAppExportPage, NearestEarlierProjectGivesDefaults) {
    // Position in the vector is what "earlier" means. From index 3 the search passes p[2], which
    // has no part of the map set, and p[1], whose rectangle is undefined, and ends at p[0] with x2
    // = 3. From index 0 nothing lies before, so x2 is 0.
    std::vector<TZelkDataTransferProject> p(4);
    p[0].ExpSettings.IsPartOfMap = true;
    p[0].ExpSettings.PartOfMapRect = LRect{1, 2, 3, 4};
    p[1].ExpSettings.IsPartOfMap = true;   // undefined rectangle: passed over
    // In these cases the number decides and not the flag: -1 sends the search to earlier projects.
    // p[3] takes 9 from p[2], whose flag is false, and p[1] takes 7 from p[0], whose flag is true.
    p[0].ImpSettings = {true, 7};
    p[1].ImpSettings = {false, -1};
    p[2].ImpSettings = {false, 9};
    p[3].ImpSettings = {true, -1};
    EXPECT_EQ(DefaultPartOfMapRect(p, 3).x2, 3);
    EXPECT_EQ(DefaultPartOfMapRect(p, 0).x2, 0);
    EXPECT_EQ(EffectiveImportSettings(p, 3).GpsLogSymNum, 9);
    EXPECT_EQ(EffectiveImportSettings(p, 1).GpsLogSymNum, 7);
    p[0].ImpSettings = {true, -1};
    EXPECT_EQ(EffectiveImportSettings(p, 1).GpsLogSymNum, -1) << "none earlier: the first project's";
}

TEST(SketchAppTransfer, UploadProgressSteps) {
    QStringList shown;
    // A count is shown when it is a multiple of ceil(total / 25). For 40 files the step is 2,
    // which gives 2, 4 ... 40, twenty texts in all. Up to 25 files the step is 1 and each file
    // shows; at 26 it becomes 2, so file 1 is silent.
    for (int k = 1; k <= 40; ++k)
        if (ShowsUploadProgress(k, 40))
            shown << QString::number(k);
    EXPECT_EQ(shown.size(), 20);
    EXPECT_EQ(shown.first(), QStringLiteral("2"));
    EXPECT_EQ(shown[1], QStringLiteral("4"));
    for (int k = 1; k <= 24; ++k)
        EXPECT_TRUE(ShowsUploadProgress(k, 24));
    EXPECT_TRUE(ShowsUploadProgress(1, 25) && ShowsUploadProgress(2, 25)) << "ceil(25 / 25) is 1";
    EXPECT_FALSE(ShowsUploadProgress(1, 26));
}

TEST(SketchAppTransfer, ExchangeFolderCopyLeavesWorldFilesAndKeepsTargetFiles) {
    TTempFolder dir;
    const QString from = dir.File(QStringLiteral("from")), to = dir.File(QStringLiteral("to"));
    Write(from + QStringLiteral("/map.kmd"), "new map");
    Write(from + QStringLiteral("/mapls.png"));
    Write(from + QStringLiteral("/mapls.pgw"));
    Write(from + QStringLiteral("/back/b1.jpg"));
    Write(from + QStringLiteral("/back/b1.jgw"));
    // map.kmd exists on both sides with different content to prove overwriting, while older.png
    // exists only in the target to prove that the copy doesn't clear it.
    Write(to + QStringLiteral("/map.kmd"), "old map");
    Write(to + QStringLiteral("/older.png"), "kept");
    Write(dir.File(QStringLiteral("secret")), "outside");
    ASSERT_TRUE(QFile::link(dir.File(QStringLiteral("secret")), from + QStringLiteral("/link.png")));
    ASSERT_TRUE(QDir().mkpath(dir.File(QStringLiteral("outside"))));
    // The target's "back" is itself a link to a folder elsewhere. The source has a real folder of
    // that name, so a copy that followed the link would put b1.jpg into "outside".
    ASSERT_TRUE(QFile::link(dir.File(QStringLiteral("outside")), to + QStringLiteral("/back")));
    // The false result doesn't mean that the copy stopped: the checks below expect the other files
    // to have arrived.
    EXPECT_FALSE(CopyTree(from, to, true)) << "the file below the linked folder is skipped";
    EXPECT_EQ(Read(to + QStringLiteral("/map.kmd")), "new map");
    EXPECT_EQ(Read(to + QStringLiteral("/older.png")), "kept");
    EXPECT_TRUE(QFileInfo(to + QStringLiteral("/mapls.png")).isFile());
    EXPECT_FALSE(QFileInfo::exists(to + QStringLiteral("/mapls.pgw")));
    EXPECT_FALSE(QFileInfo::exists(to + QStringLiteral("/link.png"))) << "a link is not followed";
    EXPECT_TRUE(QDir(dir.File(QStringLiteral("outside"))).isEmpty(QDir::Files)) << "nothing written through a link in the target";
}

TEST(SketchAppImport, VersionedNamesAndListing) {
    // The version goes in before each dot and not only before the extension, so a name with two
    // dots carries it twice.
    EXPECT_EQ(VersionedName(QStringLiteral("field.sketch.kmd"), QStringLiteral("12")),
              QStringLiteral("field-v12.sketch-v12.kmd"));
    EXPECT_EQ(VersionedName(QStringLiteral("sketch.kmd"), QStringLiteral("12")), QStringLiteral("sketch-v12.kmd"));
    TTempFolder dir;
    const QString in = dir.File(QStringLiteral("import"));
    // The set mixes upper-case extensions, a foreign type and a file in a subfolder, each of which
    // must be listed but not offered.
    for (const char* name : {"a.kmd", "gps.db", "B.KMD", "log.DB", "notes.txt", "sub/c.kmd"})
        Write(in + u'/' + QLatin1String(name));
    std::vector<TProjectFilesObject> all;
    const QStringList offered = ListImportFolder(in, all);
    // Only a.kmd and gps.db are offered, in this order: the extension match is case-sensitive and
    // stays at the top level. The second list takes all six files, sub/c.kmd included.
    EXPECT_EQ(offered, (QStringList{in + QStringLiteral("/a.kmd"), in + QStringLiteral("/gps.db")}));
    EXPECT_EQ(all.size(), 6u);
    EXPECT_EQ(FolderImportCaption(QStringLiteral("gps.db")), QStringLiteral("gps.db (GPS log)"));
    EXPECT_EQ(FolderImportCaption(QStringLiteral("a.kmd")), QStringLiteral("a.kmd (sketches)"));
    TProjectFilesObject f{QStringLiteral("s.kmd"), {}, QStringLiteral("3"), {}, QStringLiteral("ann")};
    EXPECT_EQ(CloudImportCaption(f), QStringLiteral("s.kmd (sketches), (version=3   user=ann)"));
}

// Runs real uploads over TLS against a server in the same thread. Each test sets Server->Handler
// before it uploads, since without handler or routes every request is answered with 404.
class SketchAppUpload : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        ASSERT_TRUE(TTestCertificates::Get().Ok);
        // Must come before any connection is made, as it alters the process-wide TLS defaults from
        // which new connections start.
        Trust = std::make_unique<TTrustTestCa>();
        Server = std::make_unique<TFakeServer>(TTestCertificates::Get().ServerPem, TTestCertificates::Get().ServerKeyPem);
        // The cloud address is a global that outlives the test, so it is kept here for TearDown to
        // put back.
        SavedUrl = CloudTransferUrl;
        CloudTransferUrl = QString::fromLatin1(Server->Url(""));
        Client.Create();
        Project.Id = QStringLiteral("p1");
        Project.Name = QStringLiteral("Upload");
        // MakeSet appends file names to Root as it stands, so this path has to end with a
        // separator.
        Root = Project.GetLocalProjectExportPath();
    }
    void TearDown() override {
        CloudTransferUrl = SavedUrl;
        Server.reset();
        Trust.reset();
        QDir(ZelkMobileDataTransferAPI::LocalRoot()).removeRecursively();
        OnlineTest::TearDown();
    }
    // n counts the map too, which comes first: MakeSet(6) gives map.kmd and back/t1.png to
    // back/t5.png. The order matters, because progress numbers follow it.
    QStringList MakeSet(int n) {
        QStringList files{Root + QStringLiteral("map.kmd")};
        for (int i = 1; i < n; ++i)
            files << Root + QStringLiteral("back/t%1.png").arg(i);
        for (const QString& f : files)
            Write(f);
        return files;
    }
    std::unique_ptr<TTrustTestCa> Trust;
    std::unique_ptr<TFakeServer> Server;
    QString SavedUrl, Root;
    TZelkMobileDataTransferAPIClass Client;
    TZelkDataTransferProject Project;
};

TEST_F(SketchAppUpload, EveryFileGoesUpAndTheMapRevisionIsKept) {
    // The info request gets an empty object and any other request a version of 12, the number
    // expected in the project afterwards.
    Server->Handler = [](const TFakeRequest& r) {
        return TFakeResponse::Ok(r.Path == "/api/v1/public/info" ? QByteArray("{}") : QByteArray("{\"version\": 12}"));
    };
    QStringList progress, log;
    const QStringList files = MakeSet(40);
    EXPECT_TRUE(UploadExportedFiles(Client, Project, files, [&](const QString& s) { progress << s; },
                                    [&](const QString& s) { log << s; }));
    EXPECT_EQ(progress.value(0), QStringLiteral("2/40"));
    EXPECT_EQ(progress.value(1), QStringLiteral("4/40"));
    EXPECT_EQ(progress.last(), QStringLiteral("40/40"));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(Project.kmdMapFileRevidionId, 12u);
    int puts = 0;
    // The server records every request, the info query among them, so uploads are counted by
    // method and not by the size of the list.
    for (const TFakeRequest& r : Server->Requests)
        puts += r.Method == "PUT";
    EXPECT_EQ(puts, 40);
}

TEST_F(SketchAppUpload, OneFailedFileFailsTheUploadButTheOthersGo) {
    Server->Handler = [](const TFakeRequest& r) {
        // Only the status changes; the reason phrase on the wire stays "OK", so the client has to
        // judge by the number.
        if (r.Path.endsWith("t3.png")) {
            TFakeResponse bad = TFakeResponse::Ok("{}");
            bad.Status = 500;
            return bad;
        }
        return TFakeResponse::Ok("{\"version\": 1}");
    };
    QStringList progress, log;
    EXPECT_FALSE(UploadExportedFiles(Client, Project, MakeSet(6), [&](const QString& s) { progress << s; },
                                     [&](const QString& s) { log << s; }));
    // t3.png is the fourth file, after map.kmd, t1 and t2, so 4/6 is missing: a failed file
    // reports no progress, and the later ones keep their own numbers. With 6 files the step is 1,
    // so nothing else is left out.
    EXPECT_EQ(progress, (QStringList{"1/6", "2/6", "3/6", "5/6", "6/6"}));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("File upload failed"))) << log[0].toStdString();
    // The log names the file relative to the export folder and with a backslash, although the path
    // handed in used a forward slash.
    EXPECT_TRUE(log[0].contains(QStringLiteral("back\\t3.png")));
}

}
