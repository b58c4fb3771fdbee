// The rows of the LAS header display by version, and which files it shows.
#include <gtest/gtest.h>

#include <cstring>

#include <QFile>

#include "support/TestSupport.h"
#include "terrain/DemLasHeader.h"
#include "terrain/LasFileBytes.h"

namespace {

QString LasHeaderRow(const DemLasHeader::TRows& rows, const char* key)
{
    for (const auto& [k, v] : rows)
        if (k == QLatin1String(key))
            return v;
    return QStringLiteral("<none>");
}

}

TEST(DemLasHeaderRows, RowsFollowTheVersion)
{
    struct Case {
        uint8_t minor;
        size_t rows;
        bool waveform, v14;
    };
    // Minor version 3 adds one row to the 30 of version 2, and version 4 adds four more, which
    // makes 35.
    const Case cases[] = {{2, 30, false, false}, {3, 31, true, false}, {4, 35, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minor);
        TLasHeader h;
        std::memcpy(h.FileSignature, "LASF", 4);
        h.VersionMajor = 1;
        h.VersionMinor = c.minor;
        h.NumberOfPointRecords = 1234567;
        h.xScaleFactor = 0.01;
        h.xMin = 600000.125;
        // Entry 1 between these two is not set, and the expected text "5; 3" has no place for it.
        h.NumberOfPoints[0] = 5;
        h.NumberOfPoints[2] = 3;
        // This is 4294967304, one more than 32 bits can hold by 8, so the row shows 8.
        h.NumberOfPoint = (uint64_t(1) << 32) + 8;
        // Text fields are padded with NULs, or fill their whole width.
        std::memset(h.SystemIdentifier, 0, sizeof h.SystemIdentifier);
        std::memcpy(h.SystemIdentifier, "hand", 4);
        // All 32 bytes are filled and no NUL ends the text, so the reader has to stop at the field
        // width.
        std::memset(h.GeneratingSoftware, 'g', sizeof h.GeneratingSoftware);
        const DemLasHeader::TRows rows = DemLasHeader::LasHeaderRows(h);
        EXPECT_EQ(LasHeaderRow(rows, "SystemIdentifier"), QStringLiteral("hand"));
        EXPECT_EQ(LasHeaderRow(rows, "GeneratingSoftware"), QString(32, u'g'));
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows[0].first, QStringLiteral("FileSignature"));
        EXPECT_EQ(rows[0].second, QStringLiteral("LASF"));
        EXPECT_EQ(LasHeaderRow(rows, "VersionMajor/Minor"), QStringLiteral("1.%1").arg(c.minor));
        EXPECT_EQ(LasHeaderRow(rows, "xScaleFactor"), QStringLiteral("0.010"));
        EXPECT_EQ(LasHeaderRow(rows, "xMin"), QStringLiteral("600000.125"));
        EXPECT_EQ(LasHeaderRow(rows, "FileCreationDayOfYear/Year"), QStringLiteral("0/0")) << "day 0 has no date";
        EXPECT_EQ(LasHeaderRow(rows, "StartOfWaveformDataRecord") != QLatin1String("<none>"), c.waveform);
        EXPECT_EQ(LasHeaderRow(rows, "NumberOfEVLRs") != QLatin1String("<none>"), c.v14);
        if (c.v14) {
            EXPECT_EQ(LasHeaderRow(rows, "NumberOfPoints"), QStringLiteral("5; 3"));
            EXPECT_EQ(LasHeaderRow(rows, "NumberOfPoint"), QStringLiteral("8")) << "the low 32 bits";
        }
    }
}

TEST(DemLasHeaderRows, OnlyLasNamesOfExistingFilesAreShown)
{
    ZelkTest::TTempFolder folder;
    ZelkTest::TLasTestFile f;
    f.Points = {{1, 2, 3}};
    // Both files get the same content, so only the name can decide between them.
    ASSERT_TRUE(f.Write(folder.File(QStringLiteral("tile.LAS"))));
    ASSERT_TRUE(f.Write(folder.File(QStringLiteral("tile.txt"))));
    EXPECT_TRUE(DemLasHeader::IsLasHeaderFile(folder.File(QStringLiteral("tile.LAS"))));
    EXPECT_FALSE(DemLasHeader::IsLasHeaderFile(folder.File(QStringLiteral("tile.txt"))));
    EXPECT_FALSE(DemLasHeader::IsLasHeaderFile(folder.File(QStringLiteral("gone.laz"))));
    QString shownTitle;
    size_t shownRows = 0;
    static QString* title = nullptr;
    static size_t* count = nullptr;
    // The hook below captures nothing and reaches the locals through these static pointers. They
    // are set anew on each run because the locals die with the test.
    title = &shownTitle;
    count = &shownRows;
    const auto saved = DemLasHeader::ShowRowsHook;
    DemLasHeader::ShowRowsHook = [](const QString& t, const DemLasHeader::TRows& rows) {
        *title = t;
        *count = rows.size();
    };
    DemLasHeader::Command(folder.File(QStringLiteral("tile.txt")));
    EXPECT_TRUE(shownTitle.isEmpty());
    DemLasHeader::Command(folder.File(QStringLiteral("tile.LAS")));
    // The hook outlives this test, so the saved one goes back before the locals it writes to are
    // gone.
    DemLasHeader::ShowRowsHook = saved;
    EXPECT_EQ(shownTitle, QStringLiteral("LAS File Header"));
    EXPECT_EQ(shownRows, 30u);
}
