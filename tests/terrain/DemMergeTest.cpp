// Two models joined into one grid: the first wins wherever it lies, its
// holes included; cells outside both are empty.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "languages/Strings.h"
#include "terrain/DemMerge.h"
#include "DemTileFixture.h"

namespace {

using ZelkTest::ReadDemTile;
using ZelkTest::WriteDemTile;

class DemMergeTwo : public ZelkTest::DemTileTest {
protected:
    // Merges a and b into result.kmdDem; false as the merge says.
    bool Merge(const QString& a, const QString& b, bool load = false)
    {
        TDemMerge merge;
        merge.Dem1->Filename = a;
        merge.Dem2->Filename = b;
        return DemMerge::CalculateMergeDem(merge, load, Folder.File(QStringLiteral("result.kmdDem")));
    }
    TDem Result()
    {
        TDem dem;
        EXPECT_TRUE(ReadDemTile(Folder.File(QStringLiteral("result.kmdDem")), dem));
        return dem;
    }
};

TEST_F(DemMergeTwo, SideBySideAndOverlapsKeepTheFirstModel)
{
    const QString a = Folder.File(QStringLiteral("a.kmdDem")), b = Folder.File(QStringLiteral("b.kmdDem"));
    // a: 5 x 3 nodes from 1,000 m; its node (1, 4) on the shared column has no height.
    ASSERT_TRUE(WriteDemTile(a, 1000, 2010, 5, 5, 3, [](int32_t r, int32_t c) { return r == 1 && c == 4 ? 0u : 10000u; }));
    // b directly east, sharing a's last column, higher.
    ASSERT_TRUE(WriteDemTile(b, 1020, 2010, 5, 5, 3, [](int32_t, int32_t) { return 30000u; }));
    ASSERT_TRUE(Merge(a, b));
    TDem m = Result();
    ASSERT_EQ(m.Columns(), 9);
    ASSERT_EQ(m.Rows(), 3);
    EXPECT_EQ(m.At(0, 4), 10000u);
    EXPECT_EQ(m.At(1, 4), 0u);   // b never fills a's hole
    EXPECT_EQ(m.At(2, 8), 30000u);
    EXPECT_EQ(m.Header.HeightMin100, 10000);
    EXPECT_EQ(m.Header.HeightMax100, 30000);
    EXPECT_FALSE(Kmd->Dem->Loaded);

    // An L: b south-east of a, the other two corners empty.
    ASSERT_TRUE(WriteDemTile(b, 1010, 2000, 5, 5, 3, [](int32_t, int32_t) { return 30000u; }));
    ASSERT_TRUE(Merge(a, b, true));
    m = Result();
    ASSERT_EQ(m.Columns(), 7);
    ASSERT_EQ(m.Rows(), 5);
    EXPECT_EQ(m.At(0, 6), 0u);
    EXPECT_EQ(m.At(4, 0), 0u);
    EXPECT_EQ(m.At(0, 0), 10000u);
    EXPECT_EQ(m.At(2, 2), 10000u);   // a's corner over b's
    EXPECT_EQ(m.At(2, 5), 30000u);
    EXPECT_EQ(m.At(3, 1), 0u);
    EXPECT_EQ(m.At(3, 2), 30000u);
    EXPECT_EQ(m.At(4, 6), 30000u);
    // Loaded as the document's model.
    EXPECT_TRUE(Kmd->Dem->Loaded);
    EXPECT_EQ(Kmd->Dem->Filename, Folder.File(QStringLiteral("result.kmdDem")));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(DemMergeTwo, DifferentCellSizesAMissingFileAndACancelledSaveFail)
{
    const QString a = Folder.File(QStringLiteral("a.kmdDem")), b = Folder.File(QStringLiteral("b.kmdDem"));
    ASSERT_TRUE(WriteDemTile(a, 1000, 2010, 5, 5, 3, [](int32_t, int32_t) { return 10000u; }));
    ASSERT_TRUE(WriteDemTile(b, 1020, 2010, 2, 5, 3, [](int32_t, int32_t) { return 30000u; }));
    EXPECT_FALSE(Merge(a, b));
    // An ordinary error box, not an internal error.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("Dem Cellsize not identical")));
    EXPECT_FALSE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_InternalError));
    EXPECT_FALSE(Merge(a, Folder.File(QStringLiteral("missing.kmdDem"))));
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("result.kmdDem"))));
    ZelkTest::ResetBoxes();

    ASSERT_TRUE(WriteDemTile(b, 1020, 2010, 5, 5, 3, [](int32_t, int32_t) { return 30000u; }));
    QString proposed;
    DemHooks().SaveFileDialog = [&](const QString&, const QString&, const QString& start) {
        proposed = start;
        return QString();
    };
    TDemMerge merge;
    merge.Dem1->Filename = a;
    merge.Dem2->Filename = b;
    EXPECT_FALSE(DemMerge::CalculateMergeDem(merge, true));
    EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("tiles.kmdDem"));
    EXPECT_FALSE(Kmd->Dem->Loaded);
}

}  // namespace
