// The SPORTident Center upload dialog driven by the answerer against a fake
// service: sign-in paths, the event pages, the link kept in the map, and a
// check and upload of the course data.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "background/WmsWmts.h"
#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/StringX.h"
#include <QTimeZone>
#include "languages/Strings.h"
#include "online/Http.h"
#include "online/support/FakeSportIdentCenter.h"
#include "online/ui/CsUploadToSportIdentCenter.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "support/TestSupport.h"

using namespace ZelkTest;
using SicDlg = TUploadToSportIdentCenterDlg;

namespace {

// An event as the fake service keeps it: dates as ISO text, the zone by its Olson name.
struct TSicEvent {
    QString Name, Start, End, Zone;
};

// Runs the dialog on a real map file against a small stateful service. Events and Files last for
// the whole case, so a second Run meets what the first one created or uploaded, while the map's
// own settings string carries the link between showings.
class UploadToSportIdentCenterDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBoxes();
        SavedClient = std::move(HttpDlg);
        HttpDlg = std::make_unique<THttpClient>();
        Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini")));
        SavedStore = std::move(TWmsWmts::SecretStore);
        TWmsWmts::SecretStore = MakeFileSecretStore(Folder.File(QStringLiteral("secrets")));
        SavedLive = SportIdentCenter::LiveUrl;
        SportIdentCenter::LiveUrl = QString::fromLatin1(Server.Url("/"));
        SavedHook = SportIdentCenter::LoginDialogHook;
        // Counts the requests for a password and refuses them, so a sign-in that falls back to
        // asking shows up in PasswordAsked.
        SportIdentCenter::LoginDialogHook = [this](const QString&, QString&) { ++PasswordAsked; return false; };
        Server.Handler = [this](const TFakeRequest& r) { return Answer(r); };
        SavedFiles = UploadFiles;

        const QString name = Folder.File(QStringLiteral("courses.kmd"));
        // The map is written to disk and opened again, which gives it a real file name in the
        // temporary folder.
        ASSERT_TRUE(WriteNewMapFile(name, true));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        SavedMapIsOpen = MapIsOpen;
        MapIsOpen = true;
        Kmd->Cs->IsCourseSetting = true;
        int32_t key = 0;
        // 32632 is the EPSG code of WGS 84 / UTM zone 32N. The map stores the program's own key
        // for a zone, so the code is translated first.
        ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(32632, key));
        Kmd->ScaleCs->GridZone = key;
        Kmd->ScaleCs->IsRealWorldCord = true;
        // Set after the changes above, so the map counts as saved when the dialog opens.
        Kmd->FileChanged = false;
        // Counted from today, so the events lie ahead whenever the cases run.
        const QString future = QDate::currentDate().addDays(30).toString(Qt::ISODate);
        // The file area of the fake is tied to event 7 by its prefix, so cases that check or
        // upload have to link this one.
        Events[7] = {QStringLiteral("Spring cup"), future, future, QStringLiteral("Europe/Oslo")};
        Events[8] = {QStringLiteral("Autumn cup"), future, future, QStringLiteral("Etc/GMT")};
    }
    void TearDown() override {
        Platform::SetModalAnswerer(nullptr);
        UploadFiles = SavedFiles;
        MapIsOpen = SavedMapIsOpen;
        // The current map is unset before the release, so the global does not point to a freed
        // map.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        SportIdentCenter::LoginDialogHook = SavedHook;
        SportIdentCenter::LiveUrl = SavedLive;
        TWmsWmts::SecretStore = std::move(SavedStore);
        Platform::SetRegistryFile(QString());
        HttpDlg = std::move(SavedClient);
        InstallRecordingAnswerers();
        if (InstallInterfaceAnswerers)
            InstallInterfaceAnswerers();
    }

    static QByteArray EventJson(uint32_t id, const TSicEvent& e) {
        // The id goes in as a double, which holds every 32-bit number exactly; QJsonValue has no
        // unsigned constructor.
        return QJsonDocument(QJsonObject{{"id", double(id)}, {"name", e.Name}, {"startDate", e.Start},
                                         {"endDate", e.End}, {"timezone", e.Zone}})
            .toJson(QJsonDocument::Compact);
    }
    TFakeResponse Answer(const TFakeRequest& r) {
        TFakeResponse a;
        if (r.Path == "/")
            return TFakeResponse::Ok("up");
        // Has to come before the event branch: file paths start with "/api/rest/v1/events/" too
        // and would end there as an unknown event.
        if (Files.Answer(r, a))
            return a;
        if (r.Path == "/oauth/token") {
            // A token that starts with "stale" is turned down with a 400; other token requests get
            // a fresh pair.
            if (r.Body.contains("refresh_token=stale"))
                return Refused();
            return TFakeResponse::Ok("{\"access_token\":\"a\",\"refresh_token\":\"r2\",\"expires_in\":3600}");
        }
        if (r.Path == "/api/rest/v1/public/versions") {
            // The apps value is JSON text inside a string, not a nested array, so it is serialised
            // on its own and then embedded.
            const QByteArray apps = QJsonDocument(QJsonArray{QJsonObject{{"minimumRequiredVersion", "1-0"}}}).toJson(QJsonDocument::Compact);
            return TFakeResponse::Ok(QJsonDocument(QJsonArray{QJsonObject{{"apps", QString::fromLatin1(apps)}}}).toJson());
        }
        // Oslo is listed ahead of Etc/GMT, so the dialog has something to sort. ExtraZone goes in
        // before the closing bracket and needs its own comma.
        if (r.Path == "/api/rest/v1/timezones")
            return TFakeResponse::Ok(R"([{"id":2,"olsonName":"Europe/Oslo","gmtOffset":"+01:00","timezoneOffset":60},)"
                                     R"({"id":1,"olsonName":"Etc/GMT","gmtOffset":"+00:00","timezoneOffset":0})" +
                                     ExtraZone + "]");
        if (r.Path == "/api/rest/v1/events" && r.Method == "GET") {
            // With the filter on, an event that ends today is still listed, since the comparison
            // includes the current date.
            const bool hidePast = r.Target.contains("ignorePastEvents=true");
            // The text starts as a single bracket, so a size above 1 means that an entry is
            // already in and a comma is due.
            QByteArray list = "[";
            for (const auto& [id, e] : Events)
                if (!hidePast || QDate::fromString(e.End, Qt::ISODate) >= QDate::currentDate())
                    list += (list.size() > 1 ? "," : "") + EventJson(id, e);
            return TFakeResponse::Ok(list + "]");
        }
        if (r.Path == "/api/rest/v1/events" && r.Method == "POST") {
            const QJsonObject o = QJsonDocument::fromJson(r.Body).object();
            // The map is sorted by id, so its last key is the highest: after 7 and 8 the new event
            // gets 9. There must be at least one event, which SetUp sees to.
            const uint32_t id = uint32_t(Events.rbegin()->first + 1);
            Events[id] = {o["name"].toString(), o["startDate"].toString(), o["endDate"].toString(), o["timezone"].toString()};
            return TFakeResponse::Ok(EventJson(id, Events[id]));
        }
        if (r.Path.startsWith("/api/rest/v1/events/")) {
            // The prefix is 20 characters long, so "7" remains of the path for event 7. Text that
            // is not a number gives 0, which ends in the 404 below.
            const uint32_t id = r.Path.mid(20).toUInt();
            // Checked with count because Events[id] would create an empty event for an unknown id.
            if (!Events.count(id))
                return TFakeResponse::NotFound();
            if (r.Method == "PUT") {
                // Counts the changes that arrive, so a case can tell a refused edit, which sends
                // nothing, from a sent one. The reply below then holds the new values.
                ++Updates;
                const QJsonObject o = QJsonDocument::fromJson(r.Body).object();
                Events[id] = {o["name"].toString(), o["startDate"].toString(), o["endDate"].toString(), o["timezone"].toString()};
            }
            return TFakeResponse::Ok(EventJson(id, Events[id]));
        }
        return TFakeResponse::NotFound();
    }
    static TFakeResponse Refused() {
        TFakeResponse a;
        a.Status = 400;
        a.Reason = "Bad";
        a.Body = "{}";
        return a;
    }
    // The token and the user name together make up a remembered account, so a case that wants
    // nobody remembered removes both.
    void Remember(const QString& refresh) {
        TWmsWmts::Secrets().Write(SportIdentCenter::RefreshTokenSecret, refresh);
        TWmsWmts::Secrets().Write(SportIdentCenter::UsernameSecret, QStringLiteral("anna"));
    }
    // Overwrites the whole settings string, so further fields have to be appended after this call.
    // Id 0 gives "e0", which counts as no event.
    void Link(uint32_t id) { Kmd->Cs->SportIdentCenterPs = QStringLiteral("\te") + QString::number(id); }

    // Runs the dialog; inside runs while it is shown; Close or the close box ends it.
    void Run(const std::function<void(SicDlg&)>& inside, bool closeButton = false) {
        Platform::SetModalAnswerer([&](QDialog& d) {
            // Another dialog can come up meanwhile; it is cancelled and not counted in Shown.
            auto* dlg = dynamic_cast<SicDlg*>(&d);
            if (!dlg)
                return int(Platform::IDCANCEL);
            ++Shown;
            inside(*dlg);
            if (closeButton)
                dlg->CloseBtn->click();
            // The result is the same either way. What tells Close from the close box is the
            // handler that the click above has run.
            return int(Platform::IDCANCEL);
        });
        SicDlg dlg;
        dlg.Command();
        // The answerer refers to locals of this call, so it is dropped before they go.
        Platform::SetModalAnswerer(nullptr);
    }
    uint32_t Upload_SettingsEvent() const {
        // Uses the program's own reader, so the check covers what the next opening would find;
        // without a link it gives 0.
        return CsUploadToSportIdentCenter::ReadSettings(Kmd->Cs->SportIdentCenterPs).SelectedEventId;
    }
    // An id that is not listed gives false as well, so just a true result proves that the row is
    // there.
    static bool Bold(const SicDlg& d, uint32_t id) {
        for (int i = 0; i < d.EventsLb->count(); ++i)
            if (d.EventsLb->item(i)->data(Qt::UserRole).toULongLong() == id)
                return d.EventsLb->item(i)->font().bold();
        return false;
    }
    // Finds the row by the id kept in the item's data, as filtering changes the positions. The -1
    // for a missing event cannot pass a check for 0 or more.
    static int Row(const SicDlg& d, uint32_t id) {
        for (int i = 0; i < d.EventsLb->count(); ++i)
            if (d.EventsLb->item(i)->data(Qt::UserRole).toULongLong() == id)
                return i;
        return -1;
    }
    // Joins the texts of the recorded boxes, to search them and to explain a failed check.
    static QString Boxes() {
        QString all;
        for (const auto& b : ShownBoxes())
            all += b.Request.Text + u'\n';
        return all;
    }

    TTempFolder Folder;
    TFakeServer Server;
    TFakeSportIdentCenter Files;
    std::map<uint32_t, TSicEvent> Events;
    TKmd* Kmd = nullptr;
    int Shown = 0, PasswordAsked = 0, Updates = 0;
    QByteArray ExtraZone;   // one more zone entry, with its leading comma

private:
    std::unique_ptr<THttpClient> SavedClient;
    std::unique_ptr<TSecretStore> SavedStore;
    QString SavedLive;
    SportIdentCenter::TLoginDialogHook SavedHook;
    bool SavedMapIsOpen = false;
    TUploadFiles SavedFiles;
};

TEST_F(UploadToSportIdentCenterDlgTest, OpeningPages) {
    struct Case { const char* what; bool remembered; uint32_t linked; int page; };
    // Signing in comes first: without a remembered account page 0 opens even with an event linked.
    // Once signed in, a linked event leads to page 2 and none to page 1.
    const Case cases[] = {
        {"remembered account, linked event", true, 7, 2},
        {"remembered account, no event", true, 0, 1},
        {"nobody remembered", false, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The secrets outlast a round; without this the last case would find the account of the
        // one before.
        TWmsWmts::Secrets().Remove(SportIdentCenter::RefreshTokenSecret);
        TWmsWmts::Secrets().Remove(SportIdentCenter::UsernameSecret);
        if (c.remembered)
            Remember(QStringLiteral("good"));
        Link(c.linked);
        // Stays -1 if the dialog is not shown, which matches none of the expected pages.
        int page = -1;
        Run([&](SicDlg& d) {
            page = d.Pages->currentIndex();
            EXPECT_TRUE(d.PasswordE->text().isEmpty());
            EXPECT_EQ(d.IsSignedIn, c.remembered);
            if (page == 2) {
                EXPECT_EQ(d.EventNameE->text(), QStringLiteral("Spring cup"));
                EXPECT_EQ(d.EventTimeZoneCb->currentText(), QStringLiteral("Europe/Oslo"));
                EXPECT_EQ(d.EventTimeZoneCb->itemText(0), QStringLiteral("Etc/GMT")) << "zones sorted";
                EXPECT_TRUE(Bold(d, 7));
                EXPECT_FALSE(d.UploadBtn->isEnabled());
                EXPECT_EQ(d.LastUploadStatusE->text(), s_NoZelkDataUploadedYet);
            }
        });
        EXPECT_EQ(page, c.page);
    }
    // A stored token signs in without a question, and with nobody remembered the dialog shows its
    // own page instead of calling the hook.
    EXPECT_EQ(PasswordAsked, 0);
}

TEST_F(UploadToSportIdentCenterDlgTest, PastLinkedEventAndAnotherEvent) {
    Remember(QStringLiteral("good"));
    const QString past = QDate::currentDate().addDays(-30).toString(Qt::ISODate);
    // Both dates move back 30 days, so the service drops event 7 from a list without past events,
    // and its row then has to come from the dialog.
    Events[7].Start = Events[7].End = past;
    Link(7);
    Run([&](SicDlg& d) {
        d.HidePastEventsCb->click();
        EXPECT_GE(Row(d, 7), 0) << "the linked past event stays listed";
        EXPECT_GE(Row(d, 8), 0);
        // Another event asks; No keeps the link.
        QueueAnswers({Platform::IDNO});
        d.Pages->setCurrentIndex(1);
        d.EventsLb->setCurrentRow(Row(d, 8));
        d.SelectBtn->click();
        EXPECT_TRUE(Boxes().contains(QStringLiteral("'Spring cup (7)'")));
        EXPECT_EQ(d.SelectedEventId, 7u);
        // After No the highlighted row returns to event 7 too, so the list and the selected id
        // agree.
        EXPECT_EQ(d.EventsLb->currentRow(), Row(d, 7));
        QueueAnswers({Platform::IDYES});
        // The row is chosen again because the refused change has moved it back.
        d.EventsLb->setCurrentRow(Row(d, 8));
        d.SelectBtn->click();
        EXPECT_EQ(d.SelectedEventId, 8u);
        EXPECT_EQ(d.Pages->currentIndex(), 2);
    }, true);
    // The run ended with the Close button, which writes the new link into the map.
    EXPECT_EQ(Upload_SettingsEvent(), 8u);
}

TEST_F(UploadToSportIdentCenterDlgTest, NewEventAndEditing) {
    Remember(QStringLiteral("good"));
    // The 'e' field of the project options supplies the name offered for a new event.
    Kmd->Cs->OptionsPs = QStringLiteral("\teNight sprint");
    Run([&](SicDlg& d) {
        d.NewEventBtn->click();
        EXPECT_EQ(d.EventNameE->text(), QStringLiteral("Night sprint"));
        // The expected zone depends on the computer. The service lists just Oslo and Etc/GMT at
        // this point, so a zone other than Oslo ends as Etc/GMT.
        const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        EXPECT_EQ(d.EventTimeZoneCb->currentText(),
                  zone == QLatin1String("Europe/Oslo") ? zone : QStringLiteral("Etc/GMT")) << "unknown zone";
        EXPECT_FALSE(d.CreateEventBtn->isHidden());
        d.CreateEventBtn->click();
        EXPECT_EQ(d.SelectedEventId, 9u);
        EXPECT_EQ(Events[9].Name, QStringLiteral("Night sprint"));
        EXPECT_TRUE(d.CreateEventBtn->isHidden());

        // A start after the end puts the date back and sends nothing.
        d.EventFieldEnter(d.EventStartDateE);
        // Entering and leaving the field are called directly, so the case does not depend on
        // keyboard focus. Entering comes first, as the date goes back to what it was then.
        const QDate start = d.EventStartDateE->date();
        d.EventStartDateE->setDate(start.addDays(5));
        d.EventFieldExit(d.EventStartDateE);
        EXPECT_EQ(d.EventStartDateE->date(), start);
        EXPECT_TRUE(Boxes().contains(s_StartDateCannotBeAfterEndDate));
        EXPECT_EQ(Updates, 0);
        // A changed name is sent when the field is left.
        d.EventFieldEnter(d.EventNameE);
        // The trailing blank is there to be trimmed: the service must receive the name without it.
        d.EventNameE->setText(QStringLiteral("Night sprint II "));
        d.EventFieldExit(d.EventNameE);
        EXPECT_EQ(Updates, 1);
        EXPECT_EQ(Events[9].Name, QStringLiteral("Night sprint II"));
    });
    // The close box keeps the new link out of the map.
    EXPECT_EQ(Upload_SettingsEvent(), 0u);

    // The computer's zone, when the service lists it.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // The offset is a fixed +00:00 whatever the real zone, so the entry has to be matched by its
    // name.
    ExtraZone = ",{\"id\":3,\"olsonName\":\"" + zone + "\",\"gmtOffset\":\"+00:00\",\"timezoneOffset\":0}";
    Run([&](SicDlg& d) {
        d.NewEventBtn->click();
        EXPECT_EQ(d.EventTimeZoneCb->currentText(), QString::fromUtf8(zone));
    });
}

TEST_F(UploadToSportIdentCenterDlgTest, CheckAndUploadCourseData) {
    Remember(QStringLiteral("good"));
    Link(7);
    // Appended after Link, which would have overwritten it.
    Kmd->Cs->SportIdentCenterPs += QStringLiteral("\tc1");
    Run([&](SicDlg& d) {
        ASSERT_EQ(d.Pages->currentIndex(), 2);
        EXPECT_TRUE(d.CourseDataOnlyRb->isChecked());
        EXPECT_FALSE(d.SettingsGb->isEnabled());
        // Nothing is stored yet and index.json gives a 404, so the check reports a first upload,
        // not a failure.
        d.CheckBtn->click();
        EXPECT_EQ(d.CheckKind, CsUploadToSportIdentCenter::NoUploadsYet) << Boxes().toStdString();
        EXPECT_TRUE(d.UploadBtn->isEnabled());
        // The fake keeps the files with their hashes and returns index.json as sent, so the state
        // after the upload can turn to up to date without another click on Check.
        d.UploadBtn->click();
        EXPECT_EQ(d.CheckKind, CsUploadToSportIdentCenter::UpToDate) << Boxes().toStdString();
        EXPECT_FALSE(d.UploadBtn->isEnabled());
        // Compares the text up to the first semicolon, the part ahead of the date and time.
        EXPECT_TRUE(d.LastUploadStatusE->text().startsWith(s_CourseDataLastUploadedOn.section(u';', 0, 0)));
        // Exactly one joining word between date and time; a second would mean that it was inserted
        // twice.
        EXPECT_EQ(d.LastUploadStatusE->text().count(u' ' + s_TimeAt + u' '), 1) << d.LastUploadStatusE->text().toStdString();
        // A changed selection or resolution voids the check.
        d.CourseDataAndMapRb->click();
        EXPECT_EQ(d.CheckKind, CsUploadToSportIdentCenter::NotChecked);
        EXPECT_TRUE(d.SettingsGb->isEnabled());
        d.CourseDataOnlyRb->click();
        // Going back to the old selection does not bring the old result back; a new check is
        // needed.
        d.CheckBtn->click();
        EXPECT_EQ(d.CheckKind, CsUploadToSportIdentCenter::UpToDate);
        // Up to date leaves Upload disabled, so the state is forced to enable it; otherwise the
        // last check here would pass without the change of resolution.
        d.SetStatus(CsUploadToSportIdentCenter::NotUpToDate);
        ASSERT_TRUE(d.UploadBtn->isEnabled());
        // Setting the index from code does not emit activated, which Qt keeps for choices by the
        // user, so the signal is sent by hand.
        d.ResolutionDpiCb->setCurrentIndex(0);
        Q_EMIT d.ResolutionDpiCb->activated(0);
        EXPECT_FALSE(d.UploadBtn->isEnabled());
    });
    EXPECT_TRUE(Files.Files.count("courses.xml"));
    EXPECT_TRUE(Files.Files.count("index.json"));
}

TEST_F(UploadToSportIdentCenterDlgTest, RelayPdfQuestionCanEndTheCheck) {
    Remember(QStringLiteral("good"));
    Link(7);
    // Gives the project the relay course that brings up the question about PDF maps.
    Kmd->Cs->CourseList.AddNum(QStringLiteral("Relay\tYs"), 0);
    Run([&](SicDlg& d) {
        ASSERT_EQ(d.Pages->currentIndex(), 2);
        d.CourseDataAndMapRb->setChecked(true);
        d.UploadPdfCourseMapsCb->setChecked(true);
        // Opening the dialog has already made requests, so they are cleared; what is found
        // afterwards comes from the check.
        Server.Requests.clear();
        QueueAnswers({Platform::IDCANCEL});
        d.CheckBtn->click();
        EXPECT_TRUE(Boxes().contains(s_UploadingRelayCourseMapsAsPdfFilesCanTakeVeryLongAreYouSureYouWantToUploadTheseFiles));
        EXPECT_TRUE(Server.Requests.empty()) << "nothing asked of the service";
        // Cancelling puts the dialog back as it was before the click: no result, the PDF choice
        // still ticked, and the button enabled under its usual text for another try.
        EXPECT_EQ(d.CheckKind, CsUploadToSportIdentCenter::NotChecked);
        EXPECT_TRUE(d.UploadPdfCourseMapsCb->isChecked());
        EXPECT_TRUE(d.CheckBtn->isEnabled());
        EXPECT_EQ(d.CheckBtn->text(), s_Check);
    });
}

}
