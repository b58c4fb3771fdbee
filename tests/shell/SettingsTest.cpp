/*
 * Drives the settings code against a registry file in a temporary folder. The settings are plain
 * global variables, so a test seeds keys through TRegistry or sets the globals, calls the load or
 * save routine, and then compares globals, store or both. The fixture resets those globals before
 * and after each test, as they would otherwise carry over into the next one. Message boxes are
 * collected in ShownBoxes, which tells a silent load from one that complained.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>

#include "document/NewFile.h"
#include "exchange/GeodataProcessingData.h"
#include "shell/RegistryZelk.h"
#include "platform/PlatformRegistry.h"
#include "support/TestSupport.h"

using Platform::TRegistry;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is redirected first, so that everything a test reads or writes afterwards goes
        // to the temporary folder.
        Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini")));
        RegistryZelk::ResetSettingsToDefaults();
        ZelkTest::ResetBoxes();
    }
    void TearDown() override {
        RegistryZelk::ResetSettingsToDefaults();
        // Folder is destroyed together with the fixture, after TearDown, so the path into it must
        // not stay set.
        Platform::SetRegistryFile(QString());
    }
    // Builds the full path of a subkey: Key("Startup") is ProgramKey() followed by "\Startup".
    static QString Key(const char* sub) { return RegistryZelk::ProgramKey() + QLatin1Char('\\') + QLatin1String(sub); }
    ZelkTest::TTempFolder Folder;
};

}  // namespace

TEST_F(SettingsTest, FirstStartKeepsDefaultsAndWritesNothing) {
    RegistryZelk::LoadRegistry2Config();
    EXPECT_TRUE(AutoJoin);
    EXPECT_EQ(SelectTolerance, 3);
    EXPECT_EQ(WorkMode, 13);
    EXPECT_EQ(DefaultExportSettings, QStringLiteral("PDF"));
    EXPECT_EQ(Cfg.ColorUnsymbolizedObjects, 16776960);
    EXPECT_EQ(ViewUrl, RegistryZelk::DefaultViewUrl());
    // A registry file may exist as long as it lacks the program's key. The short circuit keeps
    // TRegistry from being opened when there is no file.
    EXPECT_FALSE(QFileInfo::exists(Platform::RegistryFile()) &&
                 TRegistry().KeyExists(RegistryZelk::ProgramKey()));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(SettingsTest, FirstStartNewFileTypeListsTheShippedSets) {
    // The load comes first because DefaultNewMapType, used for the listing below, is one of the
    // loaded settings.
    RegistryZelk::LoadRegistry2Config();
    const QString folder = ZelkTest::FixturesFolder() + QStringLiteral("/../../data/Symbol/");
    const QStringList names = NewFile::ListTemplates(folder, NewFile::ValidMapType(DefaultNewMapType),
                                                     NewFile::LoadRuzadidazazoMapList(folder), {}, {});
    // An assertion rather than an expectation, since front() must not be called on an empty list.
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.front(), QStringLiteral("Ruzadidazazo Map ISOM 2017 15 000.kmd"));
}

TEST_F(SettingsTest, EveryValueTypeSurvivesARoundTrip) {
    // A value proves something only if it differs from its default: AutoJoin starts as true,
    // SelectTolerance as 3.
    AutoJoin = false;                 // Boolean
    SelectTolerance = 33;             // Integer, beyond the old limit of 20
    ScreenColor = -100;               // Integer at its lower bound
    MapFolder = QStringLiteral("/maps/Zelk é");  // string
    // Two distant slots with different texts show that history entries keep their index, even with
    // unset slots between them.
    Cfg.HistFile[0] = QStringLiteral("/maps/last.kmd");
    Cfg.HistFile[49] = QStringLiteral("/maps/oldest.kmd");
    Cfg.SymBoxDlgPosition = {10, 20, 330, 500};  // rectangle
    GpsHdopValue = 4;
    SketchLayerOpacity = 55;
    WmsDns = QStringLiteral("192.0.2.1");
    GeodataProcessingData::Servers().SpanishServer = QStringLiteral("https://es.example");
    RegistryZelk::SaveConfigRegistry();
    // Without this reset the globals would still hold the assigned values, and the checks would
    // pass even if nothing had been stored.
    RegistryZelk::ResetSettingsToDefaults();
    RegistryZelk::LoadRegistry2Config();
    EXPECT_FALSE(AutoJoin);
    EXPECT_EQ(SelectTolerance, 33);
    EXPECT_EQ(ScreenColor, -100);
    EXPECT_EQ(MapFolder, QStringLiteral("/maps/Zelk é"));
    EXPECT_EQ(Cfg.HistFile[0], QStringLiteral("/maps/last.kmd"));
    EXPECT_EQ(Cfg.HistFile[49], QStringLiteral("/maps/oldest.kmd"));
    // The parentheses keep the preprocessor from splitting the braced list at its commas into
    // extra macro arguments.
    EXPECT_EQ(Cfg.SymBoxDlgPosition, (TScreenRect{10, 20, 330, 500}));
    EXPECT_EQ(GpsHdopValue, 4);
    EXPECT_EQ(SketchLayerOpacity, 55);
    EXPECT_EQ(WmsDns, QStringLiteral("192.0.2.1"));
    EXPECT_EQ(GeodataProcessingData::Servers().SpanishServer, QStringLiteral("https://es.example"));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(SettingsTest, StartupFileIsEmptiedInTheStoreOnceRead) {
    {
        // The writer has a block of its own, so it is destroyed before the load opens the same
        // store.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key("Startup"), true));
        reg.WriteString(QStringLiteral("File"), QStringLiteral("/maps/open.kmd"));
    }
    RegistryZelk::LoadRegistry2Config();
    EXPECT_EQ(File, QStringLiteral("/maps/open.kmd"));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key("Startup"), false));
    // The value must still exist and be empty. A deleted value would read as "?" and fail.
    EXPECT_EQ(reg.ReadString(QStringLiteral("File")).value_or(QStringLiteral("?")), QString());
}

TEST_F(SettingsTest, OlderGenerationIsReadButNeverWritten) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RegistryZelk::Zelk12Key() + QStringLiteral("\\Preferences"), true));
        // Both names feed the same variable. With 2 under the older name and 0 under the newer
        // one, the load must yield 2.
        reg.WriteInteger(QStringLiteral("Smoothing"), 2);
        reg.WriteInteger(QStringLiteral("SmoothFreehandDrawing"), 0);
        reg.WriteBool(QStringLiteral("AutoJoin"), false);
        // This setting is not taken over from the older generation: the folder is expected to be
        // empty after the load.
        reg.WriteString(QStringLiteral("DefaultSymbolFolder"), QStringLiteral("/old/symbols"));
        // The placeholder {longtitude} is rewritten to {longitude} on loading, while the rest of
        // the address stays as it is.
        reg.WriteString(QStringLiteral("ViewUrl"), QStringLiteral("https://map.example/?lat={latitude}&lon={longtitude}"));
    }
    RegistryZelk::LoadRegistry2Config();
    EXPECT_EQ(SmoothFreehandDrawing, 2);  // the older name wins in an older key
    EXPECT_FALSE(AutoJoin);
    EXPECT_TRUE(Cfg.DefaultSymbolFolder.isEmpty());
    EXPECT_EQ(ViewUrl, QStringLiteral("https://map.example/?lat={latitude}&lon={longitude}"));
    RegistryZelk::SaveConfigRegistry();
    TRegistry reg;
    EXPECT_TRUE(reg.KeyExists(RegistryZelk::ProgramKey() + QStringLiteral("\\Preferences")));
    ASSERT_TRUE(reg.OpenKey(RegistryZelk::Zelk12Key() + QStringLiteral("\\Preferences"), false));
    // MapFolder was not seeded above, yet a save writes it. Its absence here shows that the save
    // left the older key alone.
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("MapFolder")));
}

TEST_F(SettingsTest, WronglyTypedValueIsSkippedAlone) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key("Preferences"), true));
        // The good values around the bad one show that loading goes on, both within the same key
        // and in a later one.
        reg.WriteBool(QStringLiteral("AutoBackup"), true);                 // before it
        reg.WriteString(QStringLiteral("AutoJoin"), QStringLiteral("no"));  // a Boolean stored as text
        reg.WriteInteger(QStringLiteral("JoinTolerance"), 40);             // after it
        reg.CloseKey();
        ASSERT_TRUE(reg.OpenKey(Key("Gps"), true));
        reg.WriteInteger(QStringLiteral("HttpPort"), 9000);               // in a later key
    }
    RegistryZelk::LoadRegistry2Config();
    EXPECT_TRUE(AutoBackup);
    EXPECT_TRUE(AutoJoin);  // keeps its default
    EXPECT_EQ(JoinTolerance, 40);
    EXPECT_EQ(HttpPort, 9000);
    // Exactly one box for one bad value. The count is asserted because the next lines index the
    // first element.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("RegistryZelk.LoadRegistry2Config")));
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("AutoJoin")));
}

TEST_F(SettingsTest, RangeChecksUseTheirFallbacks) {
    // Holds a pointer to the global, so that one loop can check different variables.
    struct Case { const char* name; int32_t* var; int32_t stored; int32_t loaded; };
    // The four SelectTolerance rows pin the accepted range to 2 through 40. A value outside it is
    // not clamped: 41 and 1 both become 5, which is neither the nearest bound nor the first-start
    // default of 3.
    const Case cases[] = {
        {"SelectTolerance", &SelectTolerance, 40, 40},
        {"SelectTolerance", &SelectTolerance, 41, 5},
        {"SelectTolerance", &SelectTolerance, 1, 5},
        {"SelectTolerance", &SelectTolerance, 2, 2},
        {"JoinTolerance", &JoinTolerance, 101, 25},
        {"ToCurveTolerance", &ToCurveTolerance, 4, 10},
        {"SmoothDouglasPeuckerTolerance", &SmoothDouglasPeuckerTolerance, 0, 5},
        {"ScreenGamma", &ScreenGamma, 101, -20},
        {"CurveMode", &CurveMode, 2, 0},
    };
    // Nothing is reset between rounds. Values of earlier cases stay in the store, and a repeated
    // name simply overwrites its predecessor.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(Key("Preferences"), true));
            reg.WriteInteger(QLatin1String(c.name), c.stored);
        }
        RegistryZelk::LoadRegistry2Config();
        EXPECT_EQ(*c.var, c.loaded);
    }
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key("Startup"), true));
        // The fallback for a bad value differs from the default for a missing one: 45 gives 17,
        // whereas a first start gives 13.
        reg.WriteInteger(QStringLiteral("WorkMode"), 45);
        // A text of 300 characters is too long for File and is dropped whole, not cut.
        reg.WriteString(QStringLiteral("File"), QString(300, QLatin1Char('x')));
    }
    RegistryZelk::LoadRegistry2Config();
    EXPECT_EQ(WorkMode, 17);
    EXPECT_TRUE(File.isEmpty());
}

TEST_F(SettingsTest, ImportPathIsNormalised) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key("Import"), true));
        // Two corrections are checked at once: the doubled separator collapses and a closing one
        // is added.
        reg.WriteString(QStringLiteral("DefaultImportPath"), QStringLiteral("/data//import"));
    }
    RegistryZelk::LoadRegistry2Config();
    EXPECT_EQ(DefaultImportPath, QStringLiteral("/data/import/"));
}

TEST_F(SettingsTest, ApiKeyStaysOutOfTheSettingsFile) {
    GoogleApiKey = QStringLiteral("secret-key-123");
    RegistryZelk::SaveConfigRegistry();
    QFile settings(Platform::RegistryFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // The raw bytes are searched, so the key would be found under whatever name it was stored.
    EXPECT_FALSE(settings.readAll().contains("secret-key-123"));
    const QFileInfo secrets(RegistryZelk::SecretsFile());
    ASSERT_TRUE(secrets.exists());
    // The mask keeps only the read and write bits of group and others, and the result must be no
    // bits at all. The owner's bits do not matter here.
    EXPECT_EQ(secrets.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                       QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // Clears the global, so that the key can only come back from the load.
    RegistryZelk::ResetSettingsToDefaults();
    RegistryZelk::LoadRegistry2Config();
    EXPECT_EQ(GoogleApiKey, QStringLiteral("secret-key-123"));
}

TEST_F(SettingsTest, SingleValueReadersCheckTheType) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key("Installation"), true));
        reg.WriteInteger(QStringLiteral("Language"), 5);
    }
    // A marker text, to show that a failed read leaves the caller's variable untouched.
    QString text = QStringLiteral("unchanged");
    EXPECT_FALSE(RegistryZelk::OpenKeyAndReadString(Platform::TRegRoot::CurrentUser, Key("Installation"),
                                                    QStringLiteral("Language"), text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("OpenKeyAndReadString: '")));
    int32_t n = 0;
    // The same value read with its right type succeeds, so the refusal above was about the type
    // and not about a missing value.
    EXPECT_TRUE(RegistryZelk::OpenKeyAndReadInteger(Platform::TRegRoot::CurrentUser, Key("Installation"),
                                                    QStringLiteral("Language"), n));
    EXPECT_EQ(n, 5);
    EXPECT_FALSE(RegistryZelk::OpenKeyAndReadInteger(Platform::TRegRoot::CurrentUser, Key("Missing"),
                                                     QStringLiteral("Language"), n));
}

TEST_F(SettingsTest, BorderWidthsAreForcedIntoTheirRange) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key("Settings"), true));
        // The upper bound is 10 inclusive. A width of 11 falls to 0 instead of being clamped to
        // 10, while 10 is kept.
        reg.WriteInteger(QStringLiteral("Symbolbox.BorderWidth"), 11);
        reg.WriteInteger(QStringLiteral("Toolbar.BorderWidth"), 10);
    }
    Settings::ReadSettingsFromRegistry();
    EXPECT_EQ(SymbolboxBorderWidth, 0);
    EXPECT_EQ(ToolbarBorderWidth, 10);
}
