// A replacement puts the new file in place and lets go of the one it
// replaced, at once or on a thread of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <QTest>

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
        // In the background the lock goes when its thread has run.
        EXPECT_TRUE(background ? QTest::qWaitFor([&] { return ExclusiveLockFree(watch); }, ZelkTest::WaitMs)
                               : ExclusiveLockFree(watch));
        ::close(watch);
    }
}

// Partial maps of killed contour runs: ours and let go of are removed, one a
// run still holds or one just made stays; a start within a second keeps the
// folder on its list, so a later start removes them.
TEST(PlatformLeftovers, PartialMapsGoOnceNoRunHoldsThem)
{
    ZelkTest::TTempFolder dir;
    const auto make = [&](const char* name, int64_t age) {
        const QString file = dir.File(QLatin1String(name));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partial");
        f.close();
        const struct timespec times[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0);
        return file;
    };
    const QString killed = make("a.kmd.part", 600);
    const QString young = make("b.kmd.part", 0);
    const QString held = make("c.kmd.part", 600);
    const QString other = make("d.kmd", 600);
    const QString foreign = make("e.part", 600);
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    int kept = 0;
    EXPECT_EQ(Platform::RemoveLeftoverPartialMaps(dir.Path(), 0, &kept), 1);
    EXPECT_EQ(kept, 1);
    EXPECT_FALSE(QFileInfo::exists(killed));
    for (const QString& f : {young, held, other, foreign})
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    ::close(fd);

    // A write in the folder puts it on the list of the next start.
    QString reason;
    ASSERT_TRUE(Platform::WriteFileReplacing(dir.File(QStringLiteral("x.txt")), "x", reason));
    make("f.kmd.part", 0);
    Platform::RemoveLeftoversOfEarlierRuns();   // within a second
    EXPECT_TRUE(QFileInfo::exists(young));
    EXPECT_FALSE(QFileInfo::exists(held));       // let go of and old: gone
    for (const char* name : {"b.kmd.part", "f.kmd.part"}) {
        const QString file = dir.File(QLatin1String(name));
        const struct timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0);
    }
    Platform::RemoveLeftoversOfEarlierRuns();   // later
    EXPECT_FALSE(QFileInfo::exists(young));
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("f.kmd.part"))));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(QFileInfo::exists(foreign));
}

namespace {

// Names the program cannot carry are found by their bytes and shown with
// their stray bytes; names that are UTF-8 (also outside Latin) are not.
TEST(PlatformNativeNames, NamesNotUtf8AreFoundAndShownByTheirBytes)
{
    struct Case {
        QByteArray Name;
        const char* Shown;
    };
    const Case cases[] = {
        {QByteArray("h\xf6he"), "h\\xF6he"},
        {QByteArray("h\xc3\xb6he"), "h\xc3\xb6he"},
        {QByteArray("\xe9\xe9"), "\\xE9\\xE9"},
        {QByteArray("\xc3"), "\\xC3"},                   // a sequence cut short
        {QByteArray("\xe2\x82\xac"), "\xe2\x82\xac"},      // three bytes, valid
        {QByteArray("\xf0\x9f\x97\xba x"), "\xf0\x9f\x97\xba x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::ShownNativeName(c.Name), QString::fromUtf8(c.Shown)) << c.Shown;

    ZelkTest::TTempFolder dir;
    const QByteArray folder = QFile::encodeName(dir.Path());
    for (const char* name : {"h\xf6he.kmdDem", "ok.kmdDem", "gr\xc3\xb6\xc3\x9f" "e.kmdDem", "karte-\xe9.kmd"}) {
        const int fd = ::open((folder + '/' + name).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ASSERT_EQ(::mkdir((folder + "/d\xe9.kmdDem").constData(), 0755), 0);
    EXPECT_EQ(Platform::FilesWithNamesNotUtf8(dir.Path(), ".kmdDem"),
              QStringList{dir.Path() + QStringLiteral("/h\\xF6he.kmdDem")});
    EXPECT_EQ(Platform::FilesWithNamesNotUtf8(dir.Path(), ".kmd"),
              QStringList{dir.Path() + QStringLiteral("/karte-\\xE9.kmd")});
    EXPECT_TRUE(Platform::FilesWithNamesNotUtf8(dir.File(QStringLiteral("none")), ".kmdDem").isEmpty());
    // The temporary folder's own clean-up does not see these names.
    ::unlink((folder + "/h\xf6he.kmdDem").constData());
    ::unlink((folder + "/karte-\xe9.kmd").constData());
    ::rmdir((folder + "/d\xe9.kmdDem").constData());
}

}  // namespace

// A file synced behind its writer: a sync is asked for once enough bytes
// came, not one byte sooner; one that fails is told when the syncing ends
// (the system would not tell the closing sync again).
TEST(PlatformSyncBehind, SyncsOnceEnoughCameAndTellsAFailure)
{
    ZelkTest::TTempFolder folder;
    struct TNoHook {
        ~TNoHook() { Platform::SetFileFaultHook({}); }
    } noHook;
    struct Case { const char* what; int64_t written; bool syncs; bool fails; };
    const Case cases[] = {{"one byte short", 99, false, false},
                          {"exactly enough", 100, true, false},
                          {"enough, the sync fails", 150, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QString name = folder.File(QStringLiteral("grows.out"));
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        std::atomic<int> syncs{0};
        Platform::SetFileFaultHook([&](const Platform::TFileFault& f) -> int64_t {
            if (f.Op != Platform::TFileFaultOp::Flush || f.Handle != fd)
                return -1;
            ++syncs;
            return k.fails ? 0 : -1;
        });
        {
            Platform::TSyncBehind sync(100);
            const QByteArray bytes(int(k.written), 'x');
            ASSERT_EQ(Platform::FileWrite(fd, bytes.constData(), size_t(bytes.size() - 1)), bytes.size() - 1);
            sync.Written(fd, k.written - 1);
            ASSERT_EQ(Platform::FileWrite(fd, "x", 1), 1);
            sync.Written(fd, 1);
            // Finish waits for the sync asked for.
            EXPECT_EQ(sync.Finish(), k.fails ? EIO : 0);
            EXPECT_EQ(syncs.load(), k.syncs ? 1 : 0);
            // Finished, it starts over: nothing more told, nothing synced.
            EXPECT_EQ(sync.Finish(), 0);
        }
        Platform::SetFileFaultHook({});
        ::close(fd);
    }
}
