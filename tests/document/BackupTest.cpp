/*
 * Runs the manual, automatic and zipped backups on a real map in a temporary folder, with the
 * clock, the dialogs and the settings write replaced through hooks. The fixture opens the map and
 * makes it current; a test then sets the program-wide backup settings, calls a command without
 * arguments and compares the written file with the bytes of the map's work file. Hooks and
 * settings outlive a test, so they are saved before the first change and put back afterwards. The
 * names are tested without the fixture, and the last test covers the clean-up of a temporary copy
 * at program start.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "document/Backup.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Compress.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformUniqueFile.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "FileTexts.h"

namespace {

using ZelkTest::TTextsGuard;

// Month, day, hour, minute and second include one-digit values, so the expected names also show
// the padding with zeros: 2024-03-05_14.07.09.
const QDateTime FixedTime(QDate(2024, 3, 5), QTime(14, 7, 9));

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray BackupReadAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Hooks and settings are saved before the first ASSERT, because gtest runs TearDown even
        // when SetUp stops at a failed one.
        ZelkTest::ResetBoxes();
        SavedFiles = Files::FilesHooks();
        SavedBackup = Backup::BackupHooks();
        Files::FilesHooks() = Files::TFilesHooks{};
        Backup::BackupHooks() = Backup::TBackupHooks{};
        Backup::BackupHooks().Now = [] { return FixedTime; };
        Backup::BackupHooks().SaveSettings = [this] { ++SettingsSaved; };
        // Plays the save dialog: it logs the proposed name, so the number of proposals is also the
        // number of dialogs shown, and then answers as Answer says.
        Files::FilesHooks().ChooseSaveFile = [this](Files::TFileChoice& c) {
            Proposals << c.FileName;
            // Taken now because a confirmed backup writes its folder into the work file
            // afterwards, so the later bytes no longer equal the copy.
            AtDialog = WorkBytes();
            // Null is tested first, since a null QString also counts as empty and would otherwise
            // be taken for OK.
            if (Answer.isNull())
                return false;
            if (!Answer.isEmpty())
                c.FileName = Answer;
            return true;
        };
        // TearDown reads these three back by position, so the order must stay the same in both
        // places. The :: picks the setting BackupFile, not the command of that name.
        Saved = {MapFolder, AutoBackupFolder, ::BackupFile};
        SavedAuto = AutoBackup;
        SavedZip = AutoBackupCompressFile;
        MapFolder = Dir.Path();
        const QString path = Dir.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteNewMapFile(path, false));
        Kmd = nullptr;
        ASSERT_TRUE(OpenKmd(path, path, false, false, Kmd, true));
        Kmd->AppendParString(QString(5000, QLatin1Char('q')), 1059, 0);
        // The backup commands take no map as argument; they work on the current one.
        SetCurrentKmd(Kmd);
    }
    void TearDown() override
    {
        // The current map is cleared before its release, so it never points at a map that is gone.
        // Kmd is still null if SetUp failed before opening it.
        SetCurrentKmd(nullptr);
        if (Kmd)
            ReleaseMap(Kmd);
        // The hooks set in SetUp hold a pointer to this fixture and must be gone before it is
        // destroyed.
        Files::FilesHooks() = SavedFiles;
        Backup::BackupHooks() = SavedBackup;
        MapFolder = Saved[0];
        AutoBackupFolder = Saved[1];
        ::BackupFile = Saved[2];
        AutoBackup = SavedAuto;
        AutoBackupCompressFile = SavedZip;
        ZelkTest::ResetBoxes();
    }
    QByteArray WorkBytes() { return BackupReadAll(Kmd->WorkFile.FileName()); }

    TTextsGuard TextsGuard;
    ZelkTest::TTempFolder Dir;
    TKmd* Kmd = nullptr;
    Files::TFilesHooks SavedFiles;
    Backup::TBackupHooks SavedBackup;
    std::vector<QString> Saved;
    bool SavedAuto = false, SavedZip = false;
    QStringList Proposals;
    QString Answer;   // null: Cancel; empty: take the proposal
    int SettingsSaved = 0;
    QByteArray AtDialog;   // the work file as the dialog saw it
};

TEST(BackupNames, FollowTheClockAndTheMapsPath)
{
    // There is no fixture here to put the hooks back. The checks below are EXPECTs, which do not
    // leave the function, so the last line is reached even after a failure.
    const Backup::TBackupHooks saved = Backup::BackupHooks();
    Backup::BackupHooks().Now = [] { return FixedTime; };
    struct Case { const char* What; QString Folder, Map; bool Zip; QString Name; };
    // The path has 3 + 230 + 11 = 244 characters. With 19 for the time and one underscore the name
    // would have 264, which is over the limit of the last case.
    const QString deep = QStringLiteral("/m/") + QString(230, QLatin1Char('d')) + QStringLiteral("/forest.kmd");
    // Each slash of the path becomes an underscore, and one more follows the time, hence the
    // double underscore before "home". The folder is given with and without its final slash; both
    // join with exactly one.
    const Case cases[] = {
        {"plain", QStringLiteral("/b/"), QStringLiteral("/home/u/Maps/forest.kmd"), false,
         QStringLiteral("/b/2024-03-05_14.07.09__home_u_Maps_forest.kmd")},
        {"zipped", QStringLiteral("/b"), QStringLiteral("/home/u/Maps/forest.kmd"), true,
         QStringLiteral("/b/2024-03-05_14.07.09__home_u_Maps_forest.zip")},
        {"characters no file name may hold", QStringLiteral("/b/"), QStringLiteral("/a:b/c*d?.kmd"), false,
         QStringLiteral("/b/2024-03-05_14.07.09__a_b_c_d_.kmd")},
        {"a name of 256 characters or more falls back to the bare name", QStringLiteral("/b/"), deep, false,
         QStringLiteral("/b/2024-03-05_14.07.09_forest.kmd")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Backup::AutoBackupName(c.Folder, c.Map, FixedTime, c.Zip), c.Name) << c.What;
    // A manual name stops at the minutes and holds only the map's file name, not its path.
    EXPECT_EQ(Backup::ManualBackupName(QStringLiteral("/maps/Backup/"), QStringLiteral("/maps/forest.kmd"), FixedTime),
              QStringLiteral("/maps/Backup/2024-03-05_14.07_forest.kmd"));
    Backup::BackupHooks() = saved;
}

// The steps build on each other: the folder made for the second Cancel stays, and the folder
// confirmed by OK is the one proposed at the end.
TEST_F(BackupTest, ManualBackupRemembersItsFolderAndCancelRemovesOnlyTheFolderItMade)
{
    const QString defaultFolder = Dir.Path() + QLatin1Char('/') + s_Backup;
    // Cancel: the folder the command made goes again.
    Answer = QString();
    EXPECT_FALSE(Backup::BackupFile());
    ASSERT_EQ(Proposals.size(), 1);
    EXPECT_EQ(Proposals[0], defaultFolder + QStringLiteral("/2024-03-05_14.07_forest.kmd"));
    EXPECT_FALSE(QFileInfo::exists(defaultFolder));
    // A folder that was there already stays on Cancel.
    ASSERT_TRUE(QDir().mkdir(defaultFolder));
    EXPECT_FALSE(Backup::BackupFile());
    EXPECT_TRUE(QFileInfo(defaultFolder).isDir());

    // OK: the copy, the setting, and the folder remembered in the map.
    const QString safe = Dir.Path() + QStringLiteral("/Safe");
    QDir().mkdir(safe);
    Answer = safe + QStringLiteral("/x.kmd");
    ASSERT_TRUE(Backup::BackupFile());
    // Compared with the bytes seen by the dialog, not with the work file as it is now.
    EXPECT_EQ(BackupReadAll(Answer), AtDialog);
    EXPECT_EQ(::BackupFile, Answer);
    // Still 1 after two Cancels and one OK, so a cancelled backup saves no settings.
    EXPECT_EQ(SettingsSaved, 1);
    EXPECT_EQ(Kmd->BackupPar, QStringLiteral("\tp") + safe);
    QString stored;
    // Read back from the work file on disk, which shows that the folder was stored there and not
    // just kept in memory.
    ASSERT_TRUE(Files::GetParStringFromFile(Kmd->WorkFile.FileName(), 1043, stored));
    EXPECT_EQ(stored, Kmd->BackupPar);
    Answer = QString();
    Backup::BackupFile();
    EXPECT_EQ(Proposals.back(), safe + QStringLiteral("/2024-03-05_14.07_forest.kmd"));

    // An untitled map is refused before any dialog.
    Kmd->FileName.clear();
    const int shown = int(Proposals.size());
    EXPECT_FALSE(Backup::BackupFile());
    EXPECT_EQ(int(Proposals.size()), shown);
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(ZelkTest::ShownBoxes().back().Request.Text, s_SaveFileBeforeBackup);
    Kmd->FileName = Dir.File(QStringLiteral("forest.kmd"));
}

TEST_F(BackupTest, AutomaticBackupsPlainOrZipped)
{
    AutoBackup = false;
    // Switched off, the command returns false without a message.
    EXPECT_FALSE(Backup::AutoBackupCommand());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    AutoBackup = true;
    const QString folder = Dir.Path() + QStringLiteral("/auto");
    QDir().mkdir(folder);
    AutoBackupFolder = folder;
    AutoBackupCompressFile = false;
    ASSERT_TRUE(Backup::AutoBackupCommand());
    // The command itself adds the final slash to the setting, and the names below are built from
    // the changed value.
    EXPECT_EQ(AutoBackupFolder, folder + QLatin1Char('/'));
    const QString plain = Backup::AutoBackupName(AutoBackupFolder, Kmd->FileName, FixedTime, false);
    // Here the work file is read after the command, so this holds only if an automatic backup
    // leaves the map unchanged.
    EXPECT_EQ(BackupReadAll(plain), WorkBytes());

    AutoBackupCompressFile = true;
    ASSERT_TRUE(Backup::AutoBackupCommand());
    const QString zip = Backup::AutoBackupName(AutoBackupFolder, Kmd->FileName, FixedTime, true);
    // Only the end is compared, since the rest depends on where the temporary folder lies; a name
    // cut down to the bare file name ends the same way.
    ASSERT_TRUE(zip.endsWith(QLatin1String("_forest.zip")));
    QString entry;
    ASSERT_TRUE(Compress::ExtractSingleFile(zip, Dir.Path() + QStringLiteral("/unpacked"), entry));
    // The entry bears the name of the temporary copy, 32 hexadecimal digits, instead of the map's
    // name. The last test looks for leftovers of this form.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}\\.kmd$")).match(entry).hasMatch()) << entry.toStdString();
    EXPECT_EQ(BackupReadAll(Dir.Path() + QStringLiteral("/unpacked/") + entry), WorkBytes());
    // One plain and one zipped backup. Hidden files are counted too, so a forgotten temporary copy
    // in this folder would make it three.
    EXPECT_EQ(QDir(Dir.Path() + QStringLiteral("/auto")).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    // Stands last, so that the checks above run on machines without unzip as well.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    unzip.waitForFinished(ZelkTest::WaitMs);
    EXPECT_EQ(unzip.exitCode(), 0);
}

TEST_F(BackupTest, AMissingAutomaticFolderIsAskedAbout)
{
    AutoBackup = true;
    AutoBackupCompressFile = false;
    const QString gone = Dir.Path() + QStringLiteral("/gone/");
    struct Case { const char* What; int Answer; bool Chosen; bool Result; };
    const Case cases[] = {
        {"No skips this backup", Platform::IDNO, false, false},
        {"Yes and Cancel skip it too", Platform::IDYES, false, false},
        {"Yes and a folder make the backup there", Platform::IDYES, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ZelkTest::ResetBoxes();
        // Set anew for each case, because a successful run stores the chosen folder here.
        AutoBackupFolder = gone;
        QString start;
        const QString chosen = Dir.Path() + QStringLiteral("/chosen");
        QDir().mkdir(chosen);
        // The folder is filled in even when the dialog reports Cancel, so the second case also
        // shows that the command then ignores it and keeps the old setting.
        Backup::BackupHooks().ChooseFolder = [&](const QString& s, QString& folder) {
            start = s;
            folder = chosen;
            return c.Chosen;
        };
        ZelkTest::QueueAnswers({c.Answer});
        EXPECT_EQ(Backup::AutoBackupCommand(), c.Result);
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_AutoBackupFolderWasNotFoundChange + QLatin1Char('\n') + gone);
        EXPECT_EQ(AutoBackupFolder, c.Chosen ? chosen + QLatin1Char('/') : gone);
        if (c.Answer == Platform::IDYES) {
            EXPECT_EQ(start, QStringLiteral("/"));
        }
    }
}

}

// A zipped backup killed between its copy and its packing leaves the copy in
// the temporary folder: the next start takes it when no other instance runs
// (one might be packing its own), and nothing else of the folder.
TEST_F(BackupTest, AKilledZippedBackupLeavesNoCopyAfterTheNextStart)
{
    const QString temp = Platform::TempFolder();
    ASSERT_FALSE(temp.isEmpty());
    const QString folder = temp.endsWith(QLatin1Char('/')) ? temp : temp + QLatin1Char('/');
    // The copy as the backup makes it, left where the kill left it.
    const QString copy = Platform::CreateUniqueFile(folder, QStringLiteral(".kmd"));
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_TRUE(Kmd->WorkFile.CopyTo(copy));
    // Each name misses the pattern in one way: no hexadecimal name, 32 digits with another
    // extension, and 31 digits with the right one.
    const QStringList others = {folder + QStringLiteral("forest.kmd"), folder + QStringLiteral("0123456789ABCDEF0123456789ABCDEF.txt"),
                                folder + QStringLiteral("0123456789ABCDEF0123456789ABCDE.kmd")};
    for (const QString& o : others) {
        QFile f(o);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString startup;
    // The second argument tells whether this is the only running instance. False must leave the
    // copy alone.
    Files::InitFiles(QString(), false, startup, false);
    EXPECT_TRUE(QFileInfo::exists(copy));   // another instance runs
    Files::InitFiles(QString(), true, startup, false);
    EXPECT_FALSE(QFileInfo::exists(copy));
    for (const QString& o : others) {
        EXPECT_TRUE(QFileInfo::exists(o)) << o.toStdString();
        // These lie in the real temporary folder, not in the fixture's own, so the test removes
        // them itself.
        QFile::remove(o);
    }
}
