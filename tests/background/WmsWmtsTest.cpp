/*
 * Drives the loading, saving and selection of map servers and the cleaning of their addresses,
 * then the ini, secret store and tile cache helpers underneath. The fixture tests work on the
 * shared WmsWmts state: they write ini files or push servers, pick an active server, save, and
 * compare the file text or a reloaded list with what went in. SaveToIni takes no argument and
 * writes the active server, so SetActServer has to succeed before it. The plain tests call the
 * helpers directly, with a temporary folder of their own where they touch the disk.
 */
#include "background/WmsWmts.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <sys/stat.h>
#include <QDir>
#include <QFile>

#include "WmsFixture.h"

using namespace ZelkTest;

namespace {

// The three-argument arg() fills all places in one pass, so a percent sign in a name or address is
// not substituted again. The extra text must bring its own line ends.
QByteArray ServerFile(const QString& name, const QString& url, const QString& extra = {}) {
    return QStringLiteral("[WmsServerProperties]\r\nName=%1\r\nUrl=%2\r\n%3").arg(name, url, extra).toUtf8();
}

}  // namespace

TEST_F(WmsTest, LoadSkipsIncompleteAndCaseDuplicateFilesAndReadsDefaults) {
    // Six files go in and two servers come out: b.ini repeats the name of a.ini in other case,
    // c.ini has no name, d.ini has no address and f.txt has the wrong extension. Because a.ini is
    // read before b.ini, its address is the one that stays.
    WriteFile("a.ini", ServerFile("Swiss", "https://a.example/wms?layers=a,b", "ServiceType=wmts\r\n"));
    WriteFile("b.ini", ServerFile("SWISS", "https://b.example/wms"));
    WriteFile("c.ini", ServerFile("", "https://c.example/wms"));
    WriteFile("d.ini", ServerFile("NoUrl", ""));
    // An empty Version counts like a missing one, so both servers end up with 1.3.0.
    WriteFile("e.ini", ServerFile("Tiles", "https://e.example/wmts", "ServiceType=WMTS\r\nVersion=\r\n"));
    WriteFile("f.txt", ServerFile("NotIni", "https://f.example/"));

    TWmsWmts::LoadIniFiles(true);
    ASSERT_EQ(WmsWmts.ServiceList.size(), 2u);
    const TWmsServer& swiss = *WmsWmts.ServiceList[0];
    EXPECT_EQ(swiss.Name, "Swiss");
    EXPECT_EQ(swiss.url, "https://a.example/wms?layers=a,b");  // commas stay in the value
    EXPECT_EQ(swiss.serviceType, stWMS);                         // only "WMTS" exactly
    EXPECT_EQ(swiss.version, "1.3.0");
    const TWmsServer& tiles = *WmsWmts.ServiceList[1];
    EXPECT_EQ(tiles.serviceType, stWMTS);
    EXPECT_EQ(tiles.version, "1.3.0");
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(WmsTest, SaveRoundTripKeepsSecretsOutOfTheFile) {
    // The password holds an equals sign and a comma to show that neither splits the value on the
    // way out or back. The addresses carry empty query parts, which saving drops: ?&a=1&&b=2
    // becomes ?a=1&b=2.
    WmsWmts.ServiceList.push_back(std::make_unique<TWmsServer>(
        "Ortho", "https://o.example/wms?&a=1&&b=2", "https://o.example/map?&x=1", "1.1.1", "anna", "pa=ss,word",
        "https://t.example", "K3Y", stWMTS));
    ASSERT_TRUE(TWmsWmts::SetActServer(QStringLiteral("Ortho")));
    TWmsWmts::SaveToIni();

    const QByteArray text = ReadFile("Ortho.ini");
    EXPECT_TRUE(text.contains("Url=https://o.example/wms?a=1&b=2\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("GetMapUrl=https://o.example/map?x=1\r\n"));
    EXPECT_FALSE(text.contains("pa=ss")) << "the password is in the clear";
    EXPECT_FALSE(text.contains("K3Y")) << "the key is in the clear";
    const QStringList keys = {"Name", "Url", "GetMapUrl", "Version", "Login", "Pwd", "TokenServerUrl", "Key", "ServiceType"};
    int last = -1;
    for (const QString& key : keys) {
        // The leading line break pins the match to the start of a line, otherwise Url would also
        // be found inside GetMapUrl. A missing key gives -1, which can never exceed the last
        // position, so this checks presence and order together.
        const int at = text.indexOf("\r\n" + key.toUtf8() + "=");
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }

    // Reading back must give the full password and key although the ini file holds neither in the
    // clear.
    TWmsWmts::LoadIniFiles(false);
    ASSERT_EQ(WmsWmts.ServiceList.size(), 1u);
    const TWmsServer& s = *WmsWmts.ServiceList[0];
    EXPECT_EQ(s.pwd, "pa=ss,word");
    EXPECT_EQ(s.key, "K3Y");
    EXPECT_EQ(s.login, "anna");
    EXPECT_EQ(s.version, "1.1.1");
    EXPECT_EQ(s.serviceType, stWMTS);
    EXPECT_EQ(s.tokenServerUrl, "https://t.example");
}

TEST_F(WmsTest, PlainOldSecretsAreReadAndMovedOnSaving) {
    // Pwd and Key stand here as readable text. Loading accepts them, and the next save takes them
    // out of the file while a later load still finds both values.
    WriteFile("Old.ini", ServerFile("Old", "https://old.example/wms", "Pwd=secret\r\nKey=abc\r\nExtra=kept\r\n"));
    TWmsWmts::LoadIniFiles(false);
    ASSERT_EQ(WmsWmts.ServiceList.size(), 1u);
    EXPECT_EQ(WmsWmts.ServiceList[0]->pwd, "secret");
    ASSERT_TRUE(TWmsWmts::SetActServer(0));
    TWmsWmts::SaveToIni();
    const QByteArray text = ReadFile("Old.ini");
    EXPECT_FALSE(text.contains("Pwd=secret"));
    EXPECT_FALSE(text.contains("Key=abc"));
    EXPECT_TRUE(text.contains("Extra=kept"));  // keys not written keep their values
    TWmsWmts::LoadIniFiles(false);
    EXPECT_EQ(WmsWmts.ServiceList[0]->pwd, "secret");
    EXPECT_EQ(WmsWmts.ServiceList[0]->key, "abc");
}

TEST_F(WmsTest, RefusingStoreWritesNoSecretAndReports) {
    // With the store refusing, saving must not fall back to writing the password into the ini
    // file. The user gets one message instead.
    Secrets->Refuse = true;
    WmsWmts.ServiceList.push_back(
        std::make_unique<TWmsServer>("S", "https://s.example/", "", "1.3.0", "", "pw", "", "", stWMS));
    ASSERT_TRUE(TWmsWmts::SetActServer(0));
    TWmsWmts::SaveToIni();
    EXPECT_FALSE(ReadFile("S.ini").contains("pw\r\n"));
    EXPECT_EQ(ShownBoxes().size(), 1u);
}

TEST_F(WmsTest, SetActServerByIndexAndExactName) {
    WmsWmts.ServiceList.push_back(std::make_unique<TWmsServer>("Alpha", "u", "", "", "", "", "", "", stWMS));
    WmsWmts.ServiceList.push_back(std::make_unique<TWmsServer>("Beta", "u", "", "", "", "", "", "", stWMS));
    // With two servers the valid indexes are 0 and 1, so -1 and 2 test both edges. Each adds one
    // message, while the failed name lookup below leaves the count at 2.
    EXPECT_FALSE(TWmsWmts::SetActServer(-1));
    EXPECT_EQ(ShownBoxes().size(), 1u);  // the index error is reported
    EXPECT_FALSE(TWmsWmts::SetActServer(2));
    EXPECT_FALSE(TWmsWmts::SetActServer(QStringLiteral("beta")));
    EXPECT_EQ(ShownBoxes().size(), 2u);  // a name that is missing is not
    EXPECT_TRUE(TWmsWmts::SetActServer(QStringLiteral("Beta")));
    // The index and the pointer describe the same choice and must move together.
    EXPECT_EQ(WmsWmts.ServerIndex, 1);
    EXPECT_EQ(WmsWmts.ActServer, WmsWmts.ServiceList[1].get());
}

TEST_F(WmsTest, NamesFromServerIdentifiersStayInsideTheFolder) {
    struct Case { const char* name; const char* safe; };
    // Separators and colons turn into underscores, while dots inside a longer name stay. A name
    // that is just one or two dots would mean a folder, so it becomes empty.
    const Case cases[] = {{"Swiss Topo", "Swiss Topo"}, {"../../etc/x", ".._.._etc_x"}, {"..", ""},
                          {".", ""},                    {"a/b\\c:d", "a_b_c_d"},        {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(SafeFileNamePart(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;

    WmsWmts.ServiceList.push_back(
        std::make_unique<TWmsServer>("../evil", "https://e.example/", "", "", "", "", "", "", stWMS));
    ASSERT_TRUE(TWmsWmts::SetActServer(0));
    TWmsWmts::SaveToIni();
    EXPECT_FALSE(QFile::exists(QDir(Folder).filePath("../evil.ini")));
    EXPECT_TRUE(QFile::exists(QDir(Folder).filePath(".._evil.ini")));
    // Deleting takes the raw server name and has to map it to a file name just as saving did, or
    // the file would be left behind.
    TWmsWmts::DeleteIni("../evil");
    EXPECT_FALSE(QFile::exists(QDir(Folder).filePath(".._evil.ini")));
}

TEST_F(WmsTest, CheckAndCleanUrlTable) {
    // The test answers the token requests; the installed hook comes back after.
    TSetFor<decltype(WmsTokenRequestHook)> tokens(WmsTokenRequestHook, nullptr);
    struct Case {
        const char* url;
        const char* key;
        const char* tokenServer;
        const char* expected;
    };
    // Empty parts, parts without a value, Request and Version are dropped, and of names that
    // differ in case the first stays. A key is appended as key=K1 unless apikey is present or its
    // value already appears; an upper-case KEY does not count. With a token server, gppkey takes
    // the place of key, and an existing gppkey is left alone.
    const Case cases[] = {
        {"https://h/wms", "", "", "https://h/wms?"},
        {"https://h/wms?map=a.map&SERVICE=WMS&Service=WMS&flag", "", "", "https://h/wms?map=a.map&SERVICE=WMS"},
        {"https://h/wms?&a=1&&b=2&Request=GetMap&Version=1.3.0", "", "", "https://h/wms?a=1&b=2"},
        {"https://h/wms", "K1", "", "https://h/wms?key=K1"},
        {"https://h/wms?apikey=z", "K1", "", "https://h/wms?apikey=z"},
        {"https://h/wms?x=K1", "K1", "", "https://h/wms?x=K1"},
        {"https://h/wms?KEY=z", "K1", "", "https://h/wms?KEY=z&key=K1"},
        {"?a=1", "", "", "?a=1"},
        {"https://h/wms?a=1", "K1", "https://t", "https://h/wms?a=1&gppkey=TOKEN1"},
        {"https://h/wms?gppkey=old", "K1", "https://t", "https://h/wms?gppkey=old"},
    };
    for (const Case& c : cases) {
        // A lambda without captures can still use a static local. Its initialiser runs once, so
        // the count is reset by hand for each case.
        static int calls;
        calls = 0;
        WmsTokenRequestHook = [](const QString& url, QByteArray& body) {
            EXPECT_TRUE(url.startsWith("https://t/getToken?key=K1&output=raw"));
            body = "TOKEN" + QByteArray::number(++calls);
            return true;
        };
        TWmsServer s("S", QString::fromUtf8(c.url), "", "1.3.0", "", "", QString::fromUtf8(c.tokenServer),
                     QString::fromUtf8(c.key), stWMS);
        s.CheckAndCleanUrl();
        EXPECT_EQ(s.url, QString::fromUtf8(c.expected)) << c.url;
        // An empty map address stays empty and does not turn into a lone question mark. It
        // therefore asks for no token, which keeps the count at one or less.
        EXPECT_TRUE(s.getMapBaseUrl.isEmpty());
        EXPECT_LE(calls, 1);
    }
    // A new token on every call, and none when the token server fails.
    int calls = 0;
    // The static pointer lets the capture-free lambda count in the local variable. The count runs
    // on across both addresses, so T1 and T2 show that the main address is handled first.
    static int* counter;
    counter = &calls;
    WmsTokenRequestHook = [](const QString&, QByteArray& body) {
        body = "T" + QByteArray::number(++*counter);
        return true;
    };
    TWmsServer s("S", "https://h/a?x=1", "https://h/b", "1.3.0", "", "", "https://t", "K", stWMS);
    s.CheckAndCleanUrl();
    EXPECT_EQ(s.url, "https://h/a?x=1&gppkey=T1");
    EXPECT_EQ(s.getMapBaseUrl, "https://h/b?gppkey=T2");
    WmsTokenRequestHook = [](const QString&, QByteArray&) { return false; };
    QString u = "https://h/c?";
    // The argument is changed in place. When the request fails it must come back untouched, with
    // one message.
    s.CheckUrlKeyToken(u);
    EXPECT_EQ(u, "https://h/c?");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_FALSE(ShownBoxes()[0].Request.Text.contains("=K&")) << "the key is shown";
}

TEST(WmsUrl, MaskHidesKeyAndTokenValues) {
    // The mask is as long as the value: abc gives three stars and xy gives two. Names match in any
    // case, but apikey is not masked.
    EXPECT_EQ(MaskUrlSecrets("https://h/w?a=1&key=abc&gppkey=xy&apikey=q"), "https://h/w?a=1&key=***&gppkey=**&apikey=q");
    EXPECT_EQ(MaskUrlSecrets("https://h/w?KEY=abc"), "https://h/w?KEY=***");
    EXPECT_EQ(MaskUrlSecrets("https://h/w"), "https://h/w");
}

TEST(WmsIni, ReaderAndWriterKeepOtherSectionsAndTheFirstOfRepeatedKeys) {
    // The text begins with a byte order mark and spells the section in lower case; neither may
    // hide a section. A line splits at its first equals sign and is then trimmed, so "Url = u=v "
    // gives u=v.
    const QByteArray text = "\xEF\xBB\xBF[Other]\r\nName=x\r\n[wmsserverproperties]\r\nname=A,B\r\nName=second\r\n"
                            "; comment\r\nUrl = u=v \r\nOdd=1\r\n[Tail]\r\nK=1\r\n";
    const auto section = ReadIniSection(text, "WmsServerProperties");
    ASSERT_TRUE(section);
    EXPECT_EQ(section->Value("Name"), "A,B");
    EXPECT_EQ(section->Value("URL"), "u=v");
    EXPECT_FALSE(ReadIniSection(text, "Missing"));
    const auto lone = ReadIniSection("[WmsServerProperties]\rName=a\rUrl=b", "WmsServerProperties");
    ASSERT_TRUE(lone);  // a lone carriage return ends a line too
    EXPECT_EQ(lone->Value("Name"), "a");
    EXPECT_EQ(lone->Value("Url"), "b");

    // Only the named keys of the one section are replaced. Odd, which is not in the list, and the
    // sections before and after must survive.
    const QByteArray written = WriteIniSection(text, "WmsServerProperties", {{"Name", "N\r\nUrl=evil"}, {"Url", "u"}});
    const auto back = ReadIniSection(written, "WmsServerProperties");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Value("Name"), "NUrl=evil");  // a line break cannot add a key
    EXPECT_EQ(back->Value("Url"), "u");
    EXPECT_EQ(back->Value("Odd"), "1");
    EXPECT_EQ(ReadIniSection(written, "Other")->Value("Name"), "x");
    EXPECT_EQ(ReadIniSection(written, "Tail")->Value("K"), "1");
}

TEST(WmsSecrets, FileStoreIsPrivateAndRoundTrips) {
    TTempFolder dir;
    const QString file = dir.File("secrets");
    {
        auto store = MakeFileSecretStore(file);
        // The value contains an equals sign and a line break, which must not be taken for the
        // file's own structure.
        ASSERT_TRUE(store->Write("wms/a/Pwd", "p=1\nx"));
        ASSERT_TRUE(store->Write("wms/b/Key", "k"));
        store->Remove("wms/b/Key");
    }
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto store = MakeFileSecretStore(file);
    EXPECT_EQ(store->Read("wms/a/Pwd").value_or(""), "p=1\nx");
    EXPECT_FALSE(store->Read("wms/b/Key"));
}

// The window makes the Wms folder at start, before any secret is kept there:
// the folder is the user's alone either way.
TEST(WmsSecrets, TheFolderOfTheSecretsIsTheOwnersAlone) {
    TTempFolder dir;
    const auto mode = [](const QString& path) {
        // The zeroed struct makes a failed stat return mode 0, which matches none of the expected
        // modes.
        struct stat st {};
        EXPECT_EQ(stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 0777;
    };
    const QString folder = dir.File("made-before");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The mode is set explicitly because what mkpath gives depends on the process umask. The store
    // must then narrow a folder it did not create.
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
    auto store = MakeFileSecretStore(folder + "/secrets");
    ASSERT_TRUE(store->Write("wms/a/Pwd", "p"));
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(folder + "/secrets"), 0600u);

    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // qgetenv returns an empty array both for an unset and for an empty variable, so this flag
    // decides between restoring and removing it.
    const bool had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.File("data")));
    // The guard also runs when an assertion leaves the test early, so later tests do not inherit
    // the changed variable.
    const auto restore = qScopeGuard([&] {
        if (had) qputenv("XDG_DATA_HOME", saved);
        else qunsetenv("XDG_DATA_HOME");
    });
    const QString path = TWmsWmts::GetUserPath(true);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(mode(path), 0700u);
    // The folder is opened up again to show that a repeated call tightens an existing folder as
    // well as a new one.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0755), 0);
    TWmsWmts::GetUserPath(true);
    EXPECT_EQ(mode(path), 0700u);
}

TEST(WmsCache, CountsTilesAndSizesTileCachesOnly) {
    TTempFolder dir;
    const auto put = [&](const QString& rel, int bytes) {
        // Opening a file for writing does not create its parent folders, so they are made first.
        QDir().mkpath(QFileInfo(dir.File(rel)).path());
        QFile f(dir.File(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    };
    put("layer/TileCache/3/1_2.png", 10);
    put("layer/TileCache/wmts.png", 20);
    put("layer/TileCache/view_wmts.png", 30);
    put("layer/TileCache/4/x.jpeg", 40);
    put("layer/TileCache/4/Y.PNG", 5);  // the masks ignore case
    put("layer/merged.png", 50);  // outside TileCache: counted, but no cache size
    put("request.xml", 60);
    // Following the link would visit the same files twice and double the results.
    ASSERT_TRUE(QFile::link(dir.File("layer"), dir.File("link")));  // links are not followed
    EXPECT_EQ(TWmts::CountTiles(dir.Path()), 5u);  // every png and jpeg but wmts.png
    // The size is 10 + 20 + 30 + 40 + 5. Here wmts.png does count, unlike in the tile count, and
    // merged.png does not.
    EXPECT_EQ(TWmts::CacheSize(dir.Path()), 105u);
    TWmts::ClearCache(dir.Path());
    EXPECT_EQ(TWmts::CacheSize(dir.Path()), 0u);
    EXPECT_TRUE(QFile::exists(dir.File("layer/merged.png")));
    EXPECT_EQ(TWmts::CountTiles(dir.File("missing")), 0u);
}
