// The rows of the elevation-model information, and the model put back as it
// was after the embedded model was looked at.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "document/SubsetTestSupport.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "terrain/CsDem.h"
#include "terrain/CsDemInfo.h"
#include "terrain/Dem.h"

namespace {

QString CsInfoValue(const DemInfo::TRows& rows, const QString& key)
{
    for (const auto& [k, v] : rows)
        if (k == key)
            return v;
    return QStringLiteral("<none>");
}

// Opens a new map for each test and gives the row captions fixed texts. The captions are globals,
// so TearDown has to put them back.
class CsDemInfoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        // Distinct keys, so rows can be told apart.
        Saved = {s_FileSize, s_Size, s_Loaded, s_CellSize, s_MinimumHeightValue, s_EmbeddedDem, s_Yes, s_No};
        s_FileSize = QStringLiteral("File size");
        s_Size = QStringLiteral("Size");
        s_Loaded = QStringLiteral("Loaded");
        s_CellSize = QStringLiteral("Cell size");
        s_MinimumHeightValue = QStringLiteral("Minimum height");
        s_EmbeddedDem = QStringLiteral("Embedded DEM");
        s_Yes = QStringLiteral("Yes");
        s_No = QStringLiteral("No");
        const QString name = Folder.File(QStringLiteral("info.kmd"));
        Kmd = ZelkTest::OpenNewMap(name);
        ASSERT_NE(Kmd, nullptr);
    }
    void TearDown() override
    {
        // The order must be that of the list in SetUp, as the texts are put back by index:
        // Saved[3] belongs to s_CellSize. A caption added to one list needs the same place in the
        // other.
        QString* keys[] = {&s_FileSize, &s_Size, &s_Loaded, &s_CellSize, &s_MinimumHeightValue, &s_EmbeddedDem, &s_Yes, &s_No};
        for (size_t k = 0; k < std::size(keys); ++k)
            *keys[k] = Saved[k];
        SetCurrentKmd(nullptr);
        ZelkTest::ReleaseAllDocuments();
        ZelkTest::ResetBoxes();
    }
    // A model file of exactly 2 MiB: 52 + 4 x 25 x 20,971 bytes.
    QString WriteTwoMebibyteModel()
    {
        TDem dem(nullptr);
        // EXPECT is used here because an ASSERT returns without a value and does not compile in a
        // method that returns a QString.
        EXPECT_TRUE(dem.SetGrid(50000000, 20000000, 100, 25, 20971, std::vector<uint32_t>(25 * 20971, 45678)));
        const QString path = Folder.File(QStringLiteral("two.kmdDem"));
        EXPECT_TRUE(DemFile::Write(path, dem.Header, dem.Heights).isEmpty());
        return path;
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    std::vector<QString> Saved;
};

TEST(CsDemInfoRows, HeaderFigures)
{
    TDemHeader h;
    h.Version = 12;
    h.Scale = 100;
    // The last digits tell cutting from rounding: 45,678 cm must show as 456 m and 123,456,789 cm
    // as 1,234,567 m, where rounding would give 457 and 1,234,568.
    h.HeightMin100 = 45678;
    h.HeightMax100 = 123456789;
    h.Cellsize100 = 250;
    h.EastingMin100 = 123456789;
    const DemInfo::TRows rows = DemInfo::HeaderRows(h);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].second, QStringLiteral("12.0"));
    EXPECT_EQ(rows[1].second, FloatToNumberStr(1234567.89, 2) + QStringLiteral(" m"));
    EXPECT_EQ(rows[5].second, FloatToFixedStr(2.5, 2) + QStringLiteral(" m"));
    EXPECT_EQ(rows[8].second, QStringLiteral("456 m"));
    EXPECT_EQ(rows[9].second, IntToThousandsStr(1234567) + QStringLiteral(" m"));
}

TEST_F(CsDemInfoFixture, FileAloneAndTheSizeFieldBothInMegabytesOfTheirOwn)
{
    TDem& dem = *Kmd->Dem;
    dem.Filename = WriteTwoMebibyteModel();
    dem.LoadKmdDem(false, false);
    ASSERT_TRUE(dem.Loaded);
    DemInfo::TLists lists = DemInfo::Collect(dem);
    EXPECT_TRUE(lists.ShowFile);
    EXPECT_FALSE(lists.ShowEmbedded);
    // The file's size counts in units of 1,048,576 bytes: 2,097,152 bytes give 2.00, where units
    // of 1,000,000 would give 2.10.
    EXPECT_EQ(CsInfoValue(lists.File, s_FileSize), FloatToFixedStr(2.0, 2) + QStringLiteral(" MB"));
    EXPECT_EQ(CsInfoValue(lists.File, s_MinimumHeightValue), QStringLiteral("456 m"));
    EXPECT_EQ(lists.FilePath, QFileInfo(dem.Filename).absoluteFilePath());

    // Only a size field (no block to read): the right list alone, not loaded.
    dem.CommandClose();
    dem.ParameterString = QStringLiteral("\te1\tP1\tS2000000");
    lists = DemInfo::Collect(dem);
    EXPECT_FALSE(lists.ShowFile);
    EXPECT_TRUE(lists.ShowEmbedded);
    // The size field counts in units of 1,000,000 bytes, so S2000000 gives 2.00; dividing by
    // 1,048,576 would give 1.91.
    EXPECT_EQ(CsInfoValue(lists.Embedded, s_Size), FloatToFixedStr(2.0, 2) + QStringLiteral(" MB"));
    EXPECT_EQ(CsInfoValue(lists.Embedded, s_Loaded), s_No);
    EXPECT_EQ(CsInfoValue(lists.Embedded, s_CellSize), QStringLiteral("<none>"));
    EXPECT_FALSE(dem.Loaded);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CsDemInfoFixture, TheFileModelIsPutBackAfterTheEmbeddedOneWasRead)
{
    TDem& dem = *Kmd->Dem;
    TDem source(nullptr);
    // Cells of 3 m and a lowest height of 100 m differ from the file's 1 m and 456 m, so rows
    // taken from the wrong model show up below.
    ASSERT_TRUE(source.SetGrid(50000000, 20000300, 300, 3, 2, {10000, 20000, 30000, 40000, 50000, 60000}));
    TCsDem cs;
    ASSERT_TRUE(cs.ConvertFromKmdDem(source));
    ASSERT_TRUE(dem.EmbedCsDemBinaryIntoKmdFile(cs, false));
    const QString file = WriteTwoMebibyteModel();
    dem.Filename = file;
    dem.LoadKmdDem(false, false);
    ASSERT_TRUE(dem.Loaded);
    // Cleared after the embedding, so that the check at the end sees just what Collect does.
    Kmd->FileChanged = false;
    const DemInfo::TLists lists = DemInfo::Collect(dem);
    EXPECT_TRUE(lists.ShowFile && lists.ShowEmbedded);
    // The embedded model's figures are listed although it is not the loaded one; this row tells
    // the state outside Collect.
    EXPECT_EQ(CsInfoValue(lists.Embedded, s_Loaded), s_No);
    EXPECT_EQ(CsInfoValue(lists.Embedded, s_CellSize), FloatToFixedStr(3.0, 2) + QStringLiteral(" m"));
    EXPECT_EQ(CsInfoValue(lists.Embedded, s_MinimumHeightValue), QStringLiteral("100 m"));
    EXPECT_EQ(CsInfoValue(lists.File, s_CellSize), FloatToFixedStr(1.0, 2) + QStringLiteral(" m"));
    ASSERT_TRUE(dem.Loaded);
    EXPECT_EQ(dem.Filename, file);
    // The file has 25 columns and the embedded model 3, so this shows that the grid itself was put
    // back and not just the name.
    EXPECT_EQ(dem.Columns(), 25);
    EXPECT_EQ(dem.At(0, 0), 45678u);
    EXPECT_FALSE(Kmd->FileChanged);
    EXPECT_TRUE(GetBoolField(dem.ParameterString, QLatin1Char('l'), false));
}

}
