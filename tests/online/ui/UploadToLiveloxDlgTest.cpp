// The Livelox upload dialog driven by the answerer against a fake service:
// its resolution items, the check, an update whose warnings the user
// declines, and what Close and the close box keep.
#include <deque>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "background/WmsWmts.h"
#include "course/CsRelayFixture.h"
#include "languages/Strings.h"
#include "online/CsCommunicationApiLivelox.h"
#include "online/CsLiveloxPrepareData.h"
#include "online/CsLiveloxSys.h"
#include "online/Homepage.h"
#include "online/Http.h"
#include "online/support/FakeServer.h"
#include "online/ui/CsLiveloxAuthorization.h"
#include "online/ui/CsUploadToLivelox.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "print/Print.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace UploadToLiveloxTests {

// Builds one scripted reply. The reason stays "OK" whatever the status, as with the 204 for a
// delete, so replies differ by status and body.
TFakeResponse Answer(int status, const QByteArray& body = {}) {
    TFakeResponse r;
    r.Status = status;
    r.Reason = "OK";
    r.Body = body;
    return r;
}

// Puts a relay map, a fake server and private settings around the dialog. The globals it replaces
// (texts, HTTP client, registry file, secret store, service addresses, Livelox data) are saved in
// SetUp and put back in TearDown, so a global added to one must be added to the other.
class UploadToLivelox : public CsTest::CsRelayMap {
protected:
    void SetUp() override {
        CsRelayMap::SetUp();
        SavedNames = LanguageName;
        // GetStrings overwrites the global texts, so each is copied first, in key order; TearDown
        // writes them back by the same index.
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            Texts.push_back(*Strings::LanguageKeys[i].Text);
        ASSERT_TRUE(GetStrings(QStringLiteral("English")));
        SavedClient = std::move(HttpDlg);
        HttpDlg = std::make_unique<THttpClient>();
        // Registry and secrets go to the temporary folder, which keeps the tokens written below
        // out of the user's own settings.
        Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini")));
        SavedStore = std::move(TWmsWmts::SecretStore);
        TWmsWmts::SecretStore = MakeFileSecretStore(Folder.File(QStringLiteral("secrets")));
        SavedApi = Livelox::ApiUrl;
        SavedSite = Livelox::WebSiteUrl;
        SavedLivelox = LiveloxData();
        SavedAuthorization = LiveloxAuthorization();
        SavedPause = CsLiveloxPrepareData::CompressPauseMs;
        SavedPrintScale = PrintState().PrintScale;
        // Zero takes the waiting out of the compressing step.
        CsLiveloxPrepareData::CompressPauseMs = 0;
        // The base ends in "/api/", so a call to oauth2/token reaches the server as
        // "/api/oauth2/token", the form the Script keys use.
        Livelox::ApiUrl = QString::fromLatin1(Server.Url("/api/"));
        Livelox::WebSiteUrl = QString::fromLatin1(Server.Url("/"));
        OpenUrlInBrowserHook = [this](const QString& a) { Opened << a; };
        Server.Handler = [this](const TFakeRequest& req) {
            if (req.Path == "/")
                return Answer(200, "up");
            // The key is the method, a blank and the target with its query. Looking up an unknown
            // request creates an empty queue, so an unscripted call, or one repeated after its
            // replies are used up, gets a 404.
            auto& queue = Script[req.Method + ' ' + req.Target];
            if (queue.empty())
                return TFakeResponse::NotFound();
            // Copied before pop_front, which destroys the element that front() refers to.
            TFakeResponse r = queue.front();
            queue.pop_front();
            return r;
        };
        ResetBoxes();
    }
    void TearDown() override {
        OpenUrlInBrowserHook = nullptr;
        InstallRecordingAnswerers();
        if (InstallInterfaceAnswerers)
            InstallInterfaceAnswerers();
        PrintState().PrintScale = SavedPrintScale;
        CsLiveloxPrepareData::CompressPauseMs = SavedPause;
        LiveloxAuthorization() = SavedAuthorization;
        LiveloxData() = SavedLivelox;
        Livelox::TestingLogHook = nullptr;
        Livelox::WebSiteUrl = SavedSite;
        Livelox::ApiUrl = SavedApi;
        // Puts the saved store back while the temporary folder still exists, since Folder is
        // destroyed after TearDown.
        TWmsWmts::SecretStore = std::move(SavedStore);
        Platform::SetRegistryFile(QString());
        HttpDlg = std::move(SavedClient);
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            *Strings::LanguageKeys[i].Text = Texts[size_t(i)];
        LanguageName = SavedNames;
        ResetBoxes();
        CsRelayMap::TearDown();
    }
    // A saved course-setting project, event 42 stored with a resolution off the list.
    void Project() {
        AddCourse(S("A|sS1|c31|c32|fF1"));
        Load();
        Cs->IsCourseSetting = true;
        // Each field is a tab, a letter and its value; GetStrField reads them back by letter, such
        // as 'i' for 42 and 'r' for 300.
        Cs->LiveloxPs = QStringLiteral("\ti42\teCup\tr300");
        Kmd->FileChanged = false;
        // The stored token r0 replaces a sign-in through the browser: the dialog trades it for a1
        // and r1. One token reply is queued, so a second request would fail.
        TWmsWmts::Secrets().Write(Livelox::RefreshTokenSecret, QStringLiteral("r0"));
        Script["POST /api/oauth2/token"].push_back(
            Answer(200, "{\"access_token\":\"a1\",\"refresh_token\":\"r1\"}"));
        // The reply has no publication time, which is why that field is expected to be empty in
        // the dialog.
        Script["GET /api/importableEvents/42?includeImportedEvent=true"].push_back(
            Answer(200, "{\"importedEvent\":{\"name\":\"Cup\",\"organisers\":[{\"name\":\"OK\"}],\"classes\":[],"
                        "\"timeInterval\":{\"start\":\"2026-05-03T09:00:00Z\",\"end\":\"2026-05-03T15:00:00Z\"}}}"));
    }
    // Lists the service calls in order of arrival. The "/" requests are left out, so back() is the
    // last real call.
    std::vector<QByteArray> Calls() const {
        std::vector<QByteArray> calls;
        for (const auto& r : Server.Requests)
            if (r.Path != "/")
                calls.push_back(r.Method + ' ' + r.Target);
        return calls;
    }

    TTempFolder Folder;
    TFakeServer Server;
    std::map<QByteArray, std::deque<TFakeResponse>> Script;
    QStringList Opened;

private:
    QString SavedNames;
    std::vector<QString> Texts;
    std::unique_ptr<THttpClient> SavedClient;
    std::unique_ptr<TSecretStore> SavedStore;
    QString SavedApi, SavedSite;
    TLivelox SavedLivelox;
    TLiveloxAuthorization SavedAuthorization;
    int SavedPause = 100;
    double SavedPrintScale = 0;
};

}

using namespace UploadToLiveloxTests;

// The items are one to four times a base, which is 127 at 1:5000 and 143 at 1:5001. A stored value
// found in the list is selected: 508 is item 3 at 1:5000. Otherwise the second item is taken, as
// for 0, or for 508 at 1:5001.
TEST(UploadToLiveloxResolutions, ItemsByScaleAndTheStoredOne) {
    struct Case { int scale, stored; std::vector<int> dpi; int selected; };
    const Case cases[] = {
        {5000, 0, {127, 254, 381, 508}, 1},
        {5000, 508, {127, 254, 381, 508}, 3},
        {5001, 572, {143, 286, 429, 572}, 3},
        {5001, 508, {143, 286, 429, 572}, 1},
    };
    // Shared by the rounds, so the count of 4 also proves that filling replaces the old items.
    TUploadToLiveloxDlg dlg;
    for (const Case& c : cases) {
        // Packs both inputs into one number: scale 5001 with 572 stored shows as 5001572.
        SCOPED_TRACE(c.scale * 1000 + c.stored);
        dlg.FillResolutions(c.scale, c.stored);
        ASSERT_EQ(dlg.ResolutionDpiCb->count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dlg.ResolutionDpiCb->itemData(i).toInt(), c.dpi[size_t(i)]);
        EXPECT_EQ(dlg.ResolutionDpiCb->currentIndex(), c.selected);
    }
}

TEST_F(UploadToLivelox, DeclinedWarningsDeleteTheUpdateAndKeepTheId) {
    Project();
    Script["PUT /api/importableEvents/42"].push_back(Answer(200, "{\"id\":42,\"liveloxImportEventUrl\":\"https://x/i/42\"}"));
    // One reply for each file, so sending one twice would meet a 404.
    for (const char* f : {"courses.xml", "courses-svg.zip", "map.png", "map.pgw"})
        Script["POST /api/importableEvents/42/files/" + QByteArray(f)].push_back(Answer(200));
    // No errors but one warning: the upload can go on, but the user is asked first, and the queued
    // No leads to the delete.
    Script["GET /api/importableEvents/42/validationErrors"].push_back(Answer(200, "{\"errors\":[],\"warnings\":[\"w1\"]}"));
    Script["DELETE /api/importableEvents/42"].push_back(Answer(204));
    // No background map: go on; the warnings: No.
    QueueAnswers({Platform::IDOK, Platform::IDNO});
    QString folder;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TUploadToLiveloxDlg&>(d);
        EXPECT_EQ(dlg.EventIdE->text(), QStringLiteral("42"));
        EXPECT_TRUE(dlg.EventNameE->isReadOnly());
        EXPECT_EQ(dlg.OrganisingClubsE->text(), QStringLiteral("OK"));
        EXPECT_FALSE(dlg.StartTimeE->text().isEmpty());
        EXPECT_TRUE(dlg.PublicationTimeE->text().isEmpty());
        EXPECT_EQ(dlg.ResolutionDpiCb->currentData().toInt(), 286) << "300 is not offered at 1:10,000";
        EXPECT_FALSE(dlg.UploadBtn->isEnabled());
        // The check has finished when click() returns, so its outcome can be read on the next
        // line.
        dlg.CheckBtn->click();
        EXPECT_EQ(dlg.Status, 3);
        EXPECT_TRUE(dlg.UploadBtn->isEnabled());
        EXPECT_TRUE(dlg.UpdateExistingEventRb->isEnabled());
        // Noted while the dialog is open, to look for the folder after Close.
        folder = LiveloxData().TemporaryPath;
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("map.pgw")));
        // Sends the upload as a PUT to event 42; a new event would be a POST that brings a new id.
        dlg.UpdateExistingEventRb->setChecked(true);
        dlg.UploadBtn->click();
        EXPECT_EQ(dlg.Status, 6);
        EXPECT_EQ(dlg.EventIdE->text(), QStringLiteral("42"));
        dlg.RememberMeCb->setChecked(false);
        return int(Platform::IDOK);
    });
    TUploadToLiveloxDlg dlg;
    dlg.Command();
    const auto calls = Calls();
    ASSERT_FALSE(calls.empty());
    // The delete must come last: the event was updated and filled before the question came up.
    EXPECT_EQ(calls.back(), QByteArray("DELETE /api/importableEvents/42"));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), QByteArray("PUT /api/importableEvents/42")), 1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const QByteArray& c) { return c.endsWith("/42/import"); }), 0)
        << "nothing published";
    EXPECT_TRUE(Opened.isEmpty());
    // Close keeps the id and the settings, forgets the sign-in and removes the working folder.
    EXPECT_EQ(GetStrField(Cs->LiveloxPs, u'i'), QStringLiteral("42"));
    // The stored 300 is replaced by 286, the item that was selected in its place.
    EXPECT_EQ(GetStrField(Cs->LiveloxPs, u'r'), QStringLiteral("286"));
    EXPECT_FALSE(TWmsWmts::Secrets().Read(Livelox::RefreshTokenSecret).has_value());
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(UploadToLivelox, NewEventOpensItsHttpsImportPageAndTheCloseBoxKeepsNothing) {
    Project();
    // Without a stored id the dialog starts a new event; the scripted import of 42 goes too, so
    // asking for it would give a 404.
    Cs->LiveloxPs.clear();
    Script.erase("GET /api/importableEvents/42?includeImportedEvent=true");
    // The id comes as text here and as a number in the case above; both forms have to be read.
    Script["POST /api/importableEvents"].push_back(Answer(201, "{\"id\":\"77\",\"liveloxImportEventUrl\":\"https://x/i/77\"}"));
    for (const char* f : {"courses.xml", "courses-svg.zip", "map.png", "map.pgw"})
        Script["POST /api/importableEvents/77/files/" + QByteArray(f)].push_back(Answer(200));
    Script["GET /api/importableEvents/77/validationErrors"].push_back(Answer(200, "{\"errors\":[],\"warnings\":[]}"));
    // A single answer is enough, for the missing background map: with no warnings there is no
    // second question.
    QueueAnswers({Platform::IDOK});
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TUploadToLiveloxDlg&>(d);
        EXPECT_FALSE(dlg.EventNameE->isReadOnly());
        dlg.CheckBtn->click();
        EXPECT_FALSE(dlg.UpdateExistingEventRb->isEnabled()) << "no event yet";
        dlg.UploadBtn->click();
        EXPECT_EQ(dlg.Status, 8);
        EXPECT_EQ(dlg.EventIdE->text(), QStringLiteral("77"));
        EXPECT_TRUE(dlg.EventNameE->isReadOnly());
        dlg.RememberMeCb->setChecked(false);
        return 0;   // the window's close box
    });
    TUploadToLiveloxDlg dlg;
    dlg.Command();
    EXPECT_EQ(Opened, QStringList{QStringLiteral("https://x/i/77")});
    EXPECT_TRUE(Cs->LiveloxPs.isEmpty());
    // The renewed token r1 is in the store although Remember me was cleared, because that choice
    // takes effect with Close.
    EXPECT_EQ(TWmsWmts::Secrets().Read(Livelox::RefreshTokenSecret).value_or(QString()), QStringLiteral("r1"));
    // Close removed the folder in the case above; this one ends without it and has to clear up
    // itself.
    QDir(LiveloxData().TemporaryPath).removeRecursively();
}

TEST_F(UploadToLivelox, SignInWaitsForTheBrowserAndStopsListeningOnCancel) {
    bool listened = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TLiveloxAuthorizationDlg&>(d);
        // Sampled inside the answerer, because the listener is stopped by the time Command
        // returns.
        listened = CommunicationApiLivelox().IsListening() && CommunicationApiLivelox().WaitForHttpListener;
        dlg.CancelBnt->click();
        EXPECT_TRUE(dlg.AuthorizationCancelled);
        return int(Platform::IDCANCEL);
    });
    TLiveloxAuthorizationDlg dlg;
    EXPECT_FALSE(dlg.Command());
    EXPECT_TRUE(listened);
    // Asserted, not just expected, since the next line reads the first element.
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_TRUE(Opened[0].startsWith(Livelox::ApiUrl + QStringLiteral("oauth2/authorize?")));
    EXPECT_FALSE(CommunicationApiLivelox().IsListening()) << "nothing listens after a cancelled sign-in";
    // The waiting gives up after its last tick even without Cancel.
    dlg.AuthorizationCancelled = false;
    dlg.TimerLoop = TLiveloxAuthorizationDlg::MaxTimerLoops;
    // The timer is started first, or the inactive state checked below would prove nothing. The
    // direct call then plays the last tick, with the counter already at its limit.
    dlg.Timer1->start();
    dlg.Timer1Timer();
    EXPECT_FALSE(dlg.Timer1->isActive());
}
