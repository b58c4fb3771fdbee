// A large write in pieces whose disk write starts early: the file holds the
// bytes in order after what was written before, through Qt's buffer too.
#include <gtest/gtest.h>

#include <QFile>
#include <QSaveFile>

#include "platform/PlatformWriteBack.h"
#include "support/TestSupport.h"

TEST(PlatformWriteBack, PiecesLandInOrderBehindBufferedBytes)
{
    ZelkTest::TTempFolder folder;
    // Nothing, one byte, one piece exactly, a byte more, and several pieces
    // with a short last one.
    constexpr int64_t piece = int64_t(8) << 20;
    for (const int64_t count : {int64_t(0), int64_t(1), piece, piece + 1, 2 * piece + 12345}) {
        SCOPED_TRACE(count);
        QByteArray data(qsizetype(count), Qt::Uninitialized);
        for (qsizetype i = 0; i < data.size(); ++i)
            data[i] = char((i * 131) >> 3);
        const QString name = folder.File(QStringLiteral("out.bin"));
        QSaveFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A header still in Qt's buffer comes first.
        ASSERT_EQ(file.write("HEAD", 4), 4);
        ASSERT_TRUE(Platform::WriteStartingWriteBack(file, data.constData(), count));
        ASSERT_EQ(file.write("TAIL", 4), 4);
        ASSERT_TRUE(file.commit());
        QFile back(name);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        const QByteArray all = back.readAll();
        ASSERT_EQ(all.size(), count + 8);
        EXPECT_EQ(all.left(4), QByteArray("HEAD"));
        EXPECT_EQ(all.right(4), QByteArray("TAIL"));
        EXPECT_TRUE(all.mid(4, qsizetype(count)) == data);
    }
}
