/*
 * Downloads files with Online::FtpGet from a real FTP server, a Python process started anew for
 * each test. The server takes a free port and prints it; setup waits for that line before any
 * transfer and skips the test if it doesn't come. The tests write files into the folder being
 * served, fetch them into a byte array and check the result, the bytes and the recorded message
 * boxes. A failed login or a missing file must show a box, an empty file or a disconnect must not.
 */
#include <QBuffer>
#include <QFile>
#include <QProcess>

#include "OnlineFixture.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

// An FTP server of pyftpdlib on 127.0.0.1 serving one folder, with the user
// "mapper" and anonymous access.
const char* const ServerScript = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(level=logging.CRITICAL)
a = DummyAuthorizer()
a.add_user('mapper', sys.argv[2], sys.argv[1], perm='elr')
a.add_anonymous(sys.argv[1])
FTPHandler.authorizer = a
s = FTPServer(('127.0.0.1', 0), FTPHandler)
print(s.socket.getsockname()[1], flush=True)
s.serve_forever(timeout=0.5)
)";

class FtpTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        Write("map.bin", QByteArray(70000, 'm') + "end");
        Write("empty.txt", {});
        // With -c, Python puts "-c" in sys.argv[0], so the folder is argv[1] and the password
        // argv[2].
        Server.start(QStringLiteral("/usr/bin/python3"), {"-c", ServerScript, Folder.Path(), "pw-Xy9"});
        if (!Server.waitForStarted(ZelkTest::WaitMs) || !Server.waitForReadyRead(ZelkTest::WaitMs))
            GTEST_SKIP() << "pyftpdlib is not installed";
        // Text that is no number gives 0, which the next check takes as a failed start.
        Port = Server.readLine().trimmed().toInt();
        if (Port <= 0)
            GTEST_SKIP() << "the FTP server did not start";
        HttpDlg->ConnectTimeoutMs = 5000;
        HttpDlg->ReadTimeoutMs = 5000;
    }
    void TearDown() override {
        // The script serves without end, so it is killed, and waited for before the members it
        // uses are destroyed.
        Server.kill();
        Server.waitForFinished(ZelkTest::WaitMs);
        OnlineTest::TearDown();
    }
    void Write(const char* name, const QByteArray& data) {
        // Closed, and so flushed, when the helper returns; the server then finds the whole file.
        QFile f(Folder.File(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    bool Get(const QString& file, QByteArray& data, const QString& user, const QString& password) {
        // Bytes of an earlier download must not pass for this one's.
        data.clear();
        QBuffer b(&data);
        b.open(QIODevice::WriteOnly);
        return Online::FtpGet(QStringLiteral("127.0.0.1:%1").arg(Port), file, b, user, password);
    }
    TTempFolder Folder;
    QProcess Server;
    int Port = 0;
};

TEST_F(FtpTest, DownloadsBinaryFilesAndAnEmptyFileGivesFalse) {
    QByteArray data;
    EXPECT_TRUE(Get(QStringLiteral("map.bin"), data, QStringLiteral("mapper"), QStringLiteral("pw-Xy9")));
    // 70000 filler bytes and the three of the end mark, which shows that the tail arrived.
    EXPECT_EQ(data.size(), 70003);
    EXPECT_TRUE(data.endsWith("end"));
    EXPECT_TRUE(Get(QStringLiteral("/map.bin"), data, QString(), QString()));   // anonymous
    EXPECT_FALSE(Get(QStringLiteral("empty.txt"), data, QStringLiteral("mapper"), QStringLiteral("pw-Xy9")));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(FtpTest, FailuresAreReportedWithoutThePassword) {
    QByteArray data;
    EXPECT_FALSE(Get(QStringLiteral("missing.bin"), data, QStringLiteral("mapper"), QStringLiteral("pw-Xy9")));
    EXPECT_FALSE(Get(QStringLiteral("map.bin"), data, QStringLiteral("mapper"), QStringLiteral("wrong-Qz7")));
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_TRUE(ShownBoxes()[0].Request.Text.contains(QStringLiteral("http.FtpGet")));
    EXPECT_TRUE(ShownBoxes()[0].Request.Text.contains(QStringLiteral("missing.bin")));
    EXPECT_FALSE(ShownTexts().contains(QStringLiteral("pw-Xy9")));
    EXPECT_FALSE(ShownTexts().contains(QStringLiteral("wrong-Qz7")));
}

TEST_F(FtpTest, DisconnectEndsTheDownload) {
    // Large enough for the transfer to be still running when the handler breaks it off at the
    // first bytes reported.
    Write("big.bin", QByteArray(20 * 1024 * 1024, 'b'));
    HttpDlg->WorkHandlers.Work = [](qint64 done) {
        if (done > 0)
            HttpDlg->Disconnect();
    };
    QByteArray data;
    EXPECT_FALSE(Get(QStringLiteral("big.bin"), data, QStringLiteral("mapper"), QStringLiteral("pw-Xy9")));
    EXPECT_LT(data.size(), 20 * 1024 * 1024);
    EXPECT_TRUE(ShownBoxes().empty());
}

}
