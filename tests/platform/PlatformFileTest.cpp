// A replacement puts the new file in place and lets go of the one it
// replaced, at once or on a thread of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/PlatformFile.h"
#include "support/TestSupport.h"

namespace {

QByteArray ReadAll(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ExclusiveLockFree(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    ::flock(fd, LOCK_UN);
    return true;
}

}  // namespace

TEST(PlatformReplacement, LetsGoOfTheReplacedFileInPlaceOrInBackground)
{
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "in background" : "in place");
        ZelkTest::TTempFolder folder;
        const QString target = folder.File(QStringLiteral("map.out"));
        const QString other = folder.File(QStringLiteral("other.out"));
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // A second name of the replaced file sees its lock, and keeps it
        // whole after the replacement.
        ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
        const int watch = ::open(QFile::encodeName(other).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(watch, 0);
        Platform::TReplacement out;
        if (background)
            out.ReleaseReplacedInBackground();
        ASSERT_TRUE(out.Begin(target));
        EXPECT_FALSE(ExclusiveLockFree(watch));
        ASSERT_EQ(Platform::FileWrite(out.Handle(), "new", 3), 3);
        ASSERT_TRUE(out.Commit()) << out.Reason().toStdString();
        EXPECT_EQ(ReadAll(target), "new");
        EXPECT_EQ(ReadAll(other), "old");
        bool free = ExclusiveLockFree(watch);
        for (int i = 0; i < 200 && !free && background; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            free = ExclusiveLockFree(watch);
        }
        EXPECT_TRUE(free);
        ::close(watch);
    }
}
