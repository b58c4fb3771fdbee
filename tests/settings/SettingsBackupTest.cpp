/*
 * Fills a small settings store in a temporary registry file, turns it into the bytes of a .reg
 * backup and checks the way there and back. BuildBackup reads the store and gives the bytes;
 * ParseBackup turns bytes into a list of values, which Changes compares with the store and Apply
 * writes to it. Known is the callback that tells the parser which names it may take and of what
 * type. The expected text blocks repeat what SetUp stores, so the two have to be changed together.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "platform/PlatformRegistry.h"
#include "settings/SettingsBackup.h"
#include "support/TestSupport.h"

namespace {

const QString ProgramKey = QStringLiteral("Software\\Zelk\\ZELK 2018 Ruzadidazazo");

class SettingsBackupFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The redirection comes before the first TRegistry is made, so the writes below land in
        // the temporary file and not in the user's settings.
        Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini")));
        Platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(ProgramKey + QStringLiteral("\\Preferences"), true));
        reg.WriteBool(QStringLiteral("AutoJoin"), true);
        // A negative number shows the two's complement form in the file: 4294967296 - 40 is
        // FFFFFFD8 in hex.
        reg.WriteInteger(QStringLiteral("ScreenColor"), -40);
        // Quotes and backslashes both need escaping, and the trailing backslash is the hard case:
        // unescaped, it would swallow the closing quote.
        reg.WriteString(QStringLiteral("TemporaryZelkFolder"), QStringLiteral("C:\\Temp\\Zelk \"1\"\\"));
        reg.WriteString(QStringLiteral("GoogleApiKey"), QStringLiteral("secret"));
        reg.CloseKey();
        ASSERT_TRUE(reg.OpenKey(ProgramKey + QStringLiteral("\\ShortCuts"), true));
        // An empty string is still a value, and the backup has to write it as "" rather than leave
        // the name out.
        reg.WriteString(QStringLiteral("FileImport"), QString());
        reg.WriteString(QStringLiteral("ViewRedraw"), QStringLiteral("F5"));
    }
    void TearDown() override { Platform::SetRegistryFile(QString()); }

    // Gives the text as little-endian UTF-16 behind a byte order mark, low byte first: F5 becomes
    // FF FE 46 00 35 00.
    static QByteArray Utf16(const QString& text) {
        QByteArray b("\xFF\xFE", 2);
        for (QChar c : text) {
            b.append(char(c.unicode() & 0xFF));
            b.append(char(c.unicode() >> 8));
        }
        return b;
    }
    // Anything but the ShortCuts subkey is judged by the preference names. A bool counts as
    // Integer because it is stored as a dword, and None makes the parser refuse the name.
    static Platform::TRegType Known(const QString& subkey, const QString& name) {
        if (subkey == QLatin1String("ShortCuts"))
            return name == QLatin1String("ViewRedraw") || name == QLatin1String("FileImport")
                       ? Platform::TRegType::String : Platform::TRegType::None;
        if (name == QLatin1String("TemporaryZelkFolder"))
            return Platform::TRegType::String;
        if (name == QLatin1String("AutoJoin") || name == QLatin1String("ScreenColor"))
            return Platform::TRegType::Integer;
        return Platform::TRegType::None;
    }
    ZelkTest::TTempFolder Folder;
};

const char* const Header = "Windows Registry Editor Version 5.00\r\n\r\n";
// Escaped twice, once for C++ and once for the .reg format, so four backslashes here are two in
// the file and one in the stored value. The API key is missing on purpose, since the test excludes
// it.
const char* const PreferencesBlock =
    "[HKEY_CURRENT_USER\\Software\\Zelk\\ZELK 2018 Ruzadidazazo\\Preferences]\r\n"
    "\"AutoJoin\"=dword:00000001\r\n"
    "\"ScreenColor\"=dword:FFFFFFD8\r\n"
    "\"TemporaryZelkFolder\"=\"C:\\\\Temp\\\\Zelk \\\"1\\\"\\\\\"\r\n";
const char* const ShortCutsBlock =
    "[HKEY_CURRENT_USER\\Software\\Zelk\\ZELK 2018 Ruzadidazazo\\ShortCuts]\r\n"
    "\"FileImport\"=\"\"\r\n"
    "\"ViewRedraw\"=\"F5\"\r\n";

TEST_F(SettingsBackupFile, BytesOfTheChosenKeys) {
    struct Case { const char* what; bool preferences, shortCuts; QString text; };
    const QString header = QString::fromLatin1(Header);
    // The blank line stands between two blocks and not after the last one, so a single block ends
    // with its own line end and no chosen key leaves the bare header.
    const Case cases[] = {
        {"both", true, true,
         header + QString::fromLatin1(PreferencesBlock) + QStringLiteral("\r\n") + QString::fromLatin1(ShortCutsBlock)},
        {"shortcuts only", false, true, header + QString::fromLatin1(ShortCutsBlock)},
        {"preferences only", true, false, header + QString::fromLatin1(PreferencesBlock)},
        {"none", false, false, header},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes =
            SettingsBackup::BuildBackup(ProgramKey, c.preferences, c.shortCuts, {QStringLiteral("GoogleApiKey")});
        EXPECT_EQ(bytes, Utf16(c.text));
        // The two bytes of the byte order mark are cut off first. They occur just at the start of
        // the file, so with them the search could not match and the check would prove nothing.
        EXPECT_FALSE(bytes.contains(Utf16(QStringLiteral("secret")).mid(2)));
    }
}

TEST_F(SettingsBackupFile, OtherToolsReadTheFile) {
    const QString file = Folder.File(QStringLiteral("backup.reg"));
    // Opened without text mode, so the CRLF line ends go out unchanged, and closed before the
    // other programs read it.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(SettingsBackup::BuildBackup(ProgramKey, true, true, {}));
    out.close();
    if (QStandardPaths::findExecutable(QStringLiteral("file")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("iconv")).isEmpty())
        GTEST_SKIP() << "file or iconv missing";
    QProcess p;
    p.start(QStringLiteral("file"), {QStringLiteral("-b"), file});
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    const QString kind = QString::fromUtf8(p.readAllStandardOutput());
    // Newer magic files know the format by name, older ones by its encoding.
    EXPECT_TRUE(kind.contains(QLatin1String("Windows Registry little-endian text")) ||
                (kind.contains(QLatin1String("UTF-16, little-endian")) && kind.contains(QLatin1String("CRLF"))))
        << kind.toStdString();
    // With the byte order named outright, iconv keeps the mark as a character at the start of its
    // output, so the text is searched rather than compared from its beginning.
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-16LE"), QStringLiteral("-t"),
                                      QStringLiteral("UTF-8"), file});
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    EXPECT_EQ(p.exitCode(), 0);
    const QByteArray text = p.readAllStandardOutput();
    EXPECT_TRUE(text.contains("\"ScreenColor\"=dword:FFFFFFD8\r\n"));
    EXPECT_TRUE(text.contains("\"TemporaryZelkFolder\"=\"C:\\\\Temp\\\\Zelk \\\"1\\\"\\\\\"\r\n"));
}

TEST_F(SettingsBackupFile, RestoreReadsBackWhatTheBackupWrote) {
    // The API key has to be left out here: Known does not list it, and an unknown name makes the
    // parser refuse the whole backup.
    const QByteArray bytes = SettingsBackup::BuildBackup(ProgramKey, true, true, {QStringLiteral("GoogleApiKey")});
    std::vector<SettingsBackup::TValue> values;
    QString error;
    ASSERT_TRUE(SettingsBackup::ParseBackup(bytes, ProgramKey, Known, values, error)) << error.toStdString();
    // Three preferences and two shortcuts in file order, so index 1 is ScreenColor and index 2 the
    // folder.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(std::get<int32_t>(values[1].Data), -40);
    EXPECT_EQ(std::get<QString>(values[2].Data), QStringLiteral("C:\\Temp\\Zelk \"1\"\\"));
    EXPECT_TRUE(SettingsBackup::Changes(ProgramKey, values).isEmpty());

    // A changed store: the restore names the change and writes the file's value back.
    {
        Platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(ProgramKey + QStringLiteral("\\ShortCuts"), true));
        reg.WriteString(QStringLiteral("ViewRedraw"), QStringLiteral("F9"));
    }
    // The store's present value stands before the arrow and the file's after it. The four values
    // that still agree are not listed.
    EXPECT_EQ(SettingsBackup::Changes(ProgramKey, values),
              QStringList{QStringLiteral("ShortCuts\\ViewRedraw: F9 -> F5")});
    SettingsBackup::Apply(ProgramKey, values);
    Platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(ProgramKey + QStringLiteral("\\ShortCuts")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("ViewRedraw")), QStringLiteral("F5"));
}

TEST_F(SettingsBackupFile, RestoreRefusesWhatItDoesNotKnow) {
    const QString header = QString::fromLatin1(Header);
    const QString prefs = QStringLiteral("[HKEY_CURRENT_USER\\Software\\Zelk\\ZELK 2018 Ruzadidazazo\\Preferences]\r\n");
    struct Case { const char* what; QByteArray bytes; };
    // Every case spoils one thing in otherwise valid input, so that a refusal points to that one
    // rule. The Docking case has no values at all: the key line alone is enough to be refused.
    const Case cases[] = {
        {"another key",
         Utf16(header + QStringLiteral("[HKEY_CURRENT_USER\\Software\\Classes\\.kmd]\r\n\"AutoJoin\"=dword:00000001\r\n"))},
        {"a key below ours", Utf16(header + QStringLiteral("[HKEY_CURRENT_USER\\Software\\Zelk\\ZELK 2018 "
                                                           "Ruzadidazazo\\Docking]\r\n"))},
        {"an unknown name", Utf16(header + prefs + QStringLiteral("\"Shell\"=\"rm\"\r\n"))},
        {"a string for a number", Utf16(header + prefs + QStringLiteral("\"AutoJoin\"=\"1\"\r\n"))},
        {"a number for a string", Utf16(header + prefs + QStringLiteral("\"TemporaryZelkFolder\"=dword:00000001\r\n"))},
        {"binary data", Utf16(header + prefs + QStringLiteral("\"AutoJoin\"=hex:01,00,00,00\r\n"))},
        {"a deletion", Utf16(header + prefs + QStringLiteral("\"AutoJoin\"=-\r\n"))},
        {"a value before any key", Utf16(header + QStringLiteral("\"AutoJoin\"=dword:00000001\r\n"))},
        {"no byte order mark", Utf16(header + prefs).mid(2)},
        {"another header", Utf16(QStringLiteral("REGEDIT4\r\n\r\n") + prefs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SettingsBackup::TValue> values;
        QString error;
        EXPECT_FALSE(SettingsBackup::ParseBackup(c.bytes, ProgramKey, Known, values, error));
    }
}

}  // namespace
