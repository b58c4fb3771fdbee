#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include "app/FileCommands.h"
#include "shell/RegistryZelk.h"
#include "app/MainFm.h"
#include "app/SendFileByEmail.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "settings/Settings.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformShell.h"
#include "support/TestSupport.h"

using namespace SendFileByEmail;

TEST(SendFileByEmail, NamesOfTheCopyAndTheZip) {
    EXPECT_EQ(DateText(QDateTime(QDate(2023, 11, 27), QTime(14, 5, 59))), QStringLiteral("2023-11-27_14.05"));
    const QString d = QStringLiteral("2023-11-27_14.05");
    EXPECT_EQ(MapCopyName(QStringLiteral("/t/email_0/"), QStringLiteral("/maps/forest.kmd"), d, QStringLiteral("Untitled")),
              QStringLiteral("/t/email_0/2023-11-27_14.05_forest.kmd"));
    EXPECT_EQ(MapCopyName(QStringLiteral("/t/email_0/"), QString(), d, QStringLiteral("Untitled")),
              QStringLiteral("/t/email_0/2023-11-27_14.05_Untitled.kmd"));
    ZelkTest::TTempFolder t;
    const QString temp = t.Path() + QLatin1Char('/');
    EXPECT_EQ(ZipName(temp, QString(), d, QStringLiteral("Untitled")), temp + QStringLiteral("2023-11-27_14.05_Untitled.zip"));
    const QString first = ZipName(temp, QStringLiteral("/maps/forest.kmd"), d, QStringLiteral("Untitled"));
    EXPECT_EQ(first, temp + QStringLiteral("2023-11-27_14.05_forest.zip"));
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A second send in the same minute keeps the first zip, which may still be attached.
    EXPECT_EQ(ZipName(temp, QStringLiteral("/maps/forest.kmd"), d, QStringLiteral("Untitled")),
              temp + QStringLiteral("2023-11-27_14.05_forest_1.zip"));

    struct Case { int64_t bytes; const char* text; };
    const Case sizes[] = {{0, "0.1"}, {1000, "0.1"}, {1048576, "1.0"}, {1572864, "1.5"}, {int64_t(5) << 30, "5120.0"}};
    for (const Case& c : sizes)
        EXPECT_EQ(SizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(SendFileByEmail, WorkFoldersAreNewAndOldOnesGoWithoutFollowingLinks) {
    ZelkTest::TTempFolder t;
    const QString temp = t.Path() + QLatin1Char('/');
    EXPECT_EQ(CreateWorkFolder(temp), temp + QStringLiteral("email_0/"));
    EXPECT_EQ(CreateWorkFolder(temp), temp + QStringLiteral("email_1/"));
    ZelkTest::TTempFolder outside;
    QFile kept(outside.File(QStringLiteral("keep.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    ASSERT_TRUE(QFile::link(outside.Path(), temp + QStringLiteral("email_2")));
    // A link in the way is no folder of ours.
    EXPECT_EQ(CreateWorkFolder(temp), temp + QStringLiteral("email_3/"));
    ASSERT_TRUE(QFile::link(outside.Path(), temp + QStringLiteral("email_1/inner")));

    // Made now: nothing is a day old yet.
    DeleteOldWorkFolders(temp, QDateTime::currentDateTime());
    EXPECT_TRUE(QFileInfo(temp + QStringLiteral("email_0")).isDir());
    // Two days on, all go; the folder behind the links stays whole.
    DeleteOldWorkFolders(temp, QDateTime::currentDateTime().addDays(2));
    for (const char* name : {"email_0", "email_1", "email_2", "email_3"})
        EXPECT_FALSE(QFileInfo(temp + QLatin1String(name)).exists() || QFileInfo(temp + QLatin1String(name)).isSymLink())
            << name;
    EXPECT_TRUE(QFileInfo(outside.File(QStringLiteral("keep.txt"))).isFile());

    // The scan stops at the first missing number.
    ASSERT_TRUE(QDir().mkpath(temp + QStringLiteral("email_1")));
    DeleteOldWorkFolders(temp, QDateTime::currentDateTime().addDays(2));
    EXPECT_TRUE(QFileInfo(temp + QStringLiteral("email_1")).isDir());
}

namespace {

// A stand-in for xdg-email first on PATH: it writes its arguments, one a line.
class FakeXdgEmail {
public:
    ZelkTest::TTempFolder Bin;
    QByteArray SavedPath = qgetenv("PATH");
    QString Record = Bin.File(QStringLiteral("args.txt"));

    explicit FakeXdgEmail(int exitCode) {
        const QString script = Bin.File(QStringLiteral("xdg-email"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                    .arg(Record)
                    .arg(exitCode)
                    .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(Bin.Path()) + ":" + SavedPath);
    }
    ~FakeXdgEmail() { qputenv("PATH", SavedPath); }
    QStringList Arguments() const {
        QFile f(Record);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

struct TModalGuard {
    ~TModalGuard() {
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    }
};

}  // namespace

TEST(SendFileByEmail, TheZipGoesToXdgEmailAsArgumentsAndTheChoicesStay) {
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder dir;
    const QString path = dir.File(QStringLiteral("forest.kmd"));
    ASSERT_TRUE(WriteNewMapFile(path, false));
    const bool autoBackup = AutoBackup;
    AutoBackup = false;
    FakeXdgEmail fake(0);
    TModalGuard guard;
    {
        TMainFm fm;
        ASSERT_TRUE(Files::GetFile(path));
        Platform::SetModalAnswerer([](QDialog& d) {
            auto& dlg = static_cast<TSendFileByEmailDlg&>(d);
            dlg.ToB->setText(QStringLiteral("-x@example.org"));
            dlg.SubjectB->setText(QStringLiteral("Map; rm -rf $HOME"));
            return int(QDialog::Accepted);
        });
        TSendFileByEmailDlg& dlg = SendFileByEmailDlg();
        dlg.Command();
        const QString zip = dlg.LastZipName;
        ASSERT_FALSE(zip.isEmpty());
        EXPECT_EQ(fake.Arguments(),
                  QStringList({QStringLiteral("--subject"), QStringLiteral("Map; rm -rf $HOME"), QStringLiteral("--body"),
                               QStringLiteral("Your message is ready to be sent with the following file attachment(s):\r"),
                               QStringLiteral("- ") + QFileInfo(zip).fileName(), QStringLiteral("--attach"), zip,
                               QStringLiteral("mailto:-x@example.org")}));
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (!unzip.isEmpty()) {
            QProcess p;
            p.start(unzip, {QStringLiteral("-t"), zip});
            ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().constData();
            p.start(unzip, {QStringLiteral("-Z1"), zip});
            ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
            EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).trimmed().endsWith(QLatin1String("_forest.kmd")));
        }
        EXPECT_EQ(GetStrField(CurrentKmd->SendFileByEmail, QLatin1Char('t')), QStringLiteral("-x@example.org"));
        EXPECT_EQ(GetFirstField(CurrentKmd->SendFileByEmail), QStringLiteral("Map; rm -rf $HOME"));
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

        // An empty recipient is shown and kept as one blank; a second send gets its own zip.
        Platform::SetModalAnswerer([](QDialog& d) {
            static_cast<TSendFileByEmailDlg&>(d).ToB->setText(QString());
            return int(QDialog::Accepted);
        });
        dlg.Command();
        EXPECT_NE(dlg.LastZipName, zip);
        EXPECT_TRUE(QFileInfo(zip).isFile());
        EXPECT_EQ(dlg.ToB->text(), QStringLiteral(" "));
        EXPECT_EQ(GetStrField(CurrentKmd->SendFileByEmail, QLatin1Char('t')), QStringLiteral(" "));
        EXPECT_FALSE(fake.Arguments().contains(QStringLiteral("mailto:")));
    }
    AutoBackup = autoBackup;
}

TEST(SendFileByEmail, WithoutAnEmailProgramTheReasonIsShown) {
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder dir;
    const QString path = dir.File(QStringLiteral("forest.kmd"));
    ASSERT_TRUE(WriteNewMapFile(path, false));
    const bool autoBackup = AutoBackup;
    AutoBackup = false;
    FakeXdgEmail fake(3);
    TModalGuard guard;
    QStringList opened;
    Platform::SetOpenHandler([&](const QString& f, QString&) {
        opened << f;
        return true;
    });
    {
        TMainFm fm;
        ASSERT_TRUE(Files::GetFile(path));
        Platform::SetModalAnswerer([](QDialog&) { return int(QDialog::Accepted); });
        SendFileByEmailDlg().Command();
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("Email client not found!")));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0], QFileInfo(SendFileByEmailDlg().LastZipName).absolutePath());
    }
    Platform::SetOpenHandler(nullptr);
    AutoBackup = autoBackup;
}
