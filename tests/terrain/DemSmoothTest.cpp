// Every tile of a folder smoothed into an output folder through a template
// map that is opened first and closed at the end.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "terrain/DemSmooth.h"
#include "DemTileFixture.h"

namespace {

using ZelkTest::FileBytes;
using ZelkTest::WriteDemTile;

// Runs DemSmoothDlg::CommandXml over small written tiles and compares the files it leaves with the
// same low-pass filter run by hand. The fixture supplies both document hooks: OpenTemplate opens
// the template map and makes it current, CloseDocument makes the fixture's own map current again
// and releases the template. Both count their calls, so a test can tell how far a command got. The
// hooks outlive a single test and capture the fixture, so TearDown replaces them before the
// fixture goes.
class DemSmoothFolder : public ZelkTest::DemTileTest {
protected:
    void SetUp() override
    {
        ZelkTest::DemTileTest::SetUp();
        TemplateFile = Folder.File(QStringLiteral("template.kmd"));
        ASSERT_TRUE(WriteNewMapFile(TemplateFile, false));
        DemSmoothDlg::DemSmoothHooks().OpenTemplate = [this](const QString& file) {
            ++Opened;
            // A failed open returns before SetCurrentKmd, so the fixture's map stays current,
            // though the call has already been counted.
            if (!OpenKmd(file, file, false, false, Template, true))
                return false;
            SetCurrentKmd(Template);
            return true;
        };
        DemSmoothDlg::DemSmoothHooks().CloseDocument = [this] {
            ++Closed;
            // The current map is switched back first, so it never points at a released template.
            // The null pointer then tells TearDown that nothing is left to release.
            SetCurrentKmd(Kmd);
            ReleaseMap(Template);
            Template = nullptr;
        };
    }
    void TearDown() override
    {
        DemSmoothDlg::DemSmoothHooks() = DemSmoothDlg::TDemSmoothHooks();
        if (Template) {
            SetCurrentKmd(Kmd);
            ReleaseMap(Template);
        }
        ZelkTest::DemTileTest::TearDown();
    }
    QString TemplateFile;
    TKmd* Template = nullptr;
    int Opened = 0;
    int Closed = 0;
};

// Centimetres in a repeating pattern of eleven steps: node (1, 1) gives 20 % 11 = 9, so 100900;
// the range is 100000 to 101000.
uint32_t SmoothBumps(int32_t r, int32_t c) { return uint32_t(100000 + ((r * 7 + c * 13) % 11) * 100); }

TEST_F(DemSmoothFolder, EveryTileIsFilteredIntoTheOutputFolderWithOrWithoutSeparator)
{
    const QString in = Sub(QStringLiteral("in"));
    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/A1.kmdDem"), 600000, 200030, 1, 31, 31, SmoothBumps));
    // The same filter run on the tile by hand.
    const QString direct = Sub(QStringLiteral("direct"));
    TDem dem;
    dem.Filename = in + QStringLiteral("/A1.kmdDem");
    dem.LoadKmdDem(false, false);
    ASSERT_TRUE(dem.CreateLowPassFilterDem(2, true, false, direct + QLatin1Char('/')));
    const QByteArray expected = FileBytes(direct + QStringLiteral("/A1_filter_2.kmdDem"));
    // FileBytes returns an empty array for an unreadable file, so without this check two missing
    // files would compare equal.
    ASSERT_FALSE(expected.isEmpty());
    for (const QString& out : {Sub(QStringLiteral("with")) + QLatin1Char('/'), Sub(QStringLiteral("without"))}) {
        SCOPED_TRACE(out.toStdString());
        TDemSmoothSettings s{TemplateFile, in, out, 2};
        ASSERT_TRUE(DemSmoothDlg::CommandXml(s));
        EXPECT_EQ(FileBytes(Dem::FolderWithSeparator(out) + QStringLiteral("A1_filter_2.kmdDem")), expected);
    }
    EXPECT_EQ(Opened, 2);
    EXPECT_EQ(Closed, 2);
    EXPECT_EQ(CurrentKmd, Kmd);
    EXPECT_FALSE(Kmd->Dem->Loaded);
}

TEST_F(DemSmoothFolder, AnEmptyFolderIsTrueAMissingTemplateFalseWithTheMapUntouched)
{
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    EXPECT_TRUE(DemSmoothDlg::CommandXml(TDemSmoothSettings{TemplateFile, in, out, 2}));
    EXPECT_EQ(Opened, 1);
    EXPECT_EQ(Closed, 1);

    ASSERT_TRUE(WriteDemTile(in + QStringLiteral("/A1.kmdDem"), 600000, 200030, 1, 31, 31, SmoothBumps));
    const QString kept = Kmd->Dem->Filename;
    EXPECT_FALSE(DemSmoothDlg::CommandXml(TDemSmoothSettings{Folder.File(QStringLiteral("gone.kmd")), in, out, 2}));
    // Still 1 from the empty-folder run: a missing template is refused before OpenTemplate is
    // called.
    EXPECT_EQ(Opened, 1);
    EXPECT_EQ(Closed, 1);
    EXPECT_EQ(CurrentKmd, Kmd);
    EXPECT_EQ(Kmd->Dem->Filename, kept);
    EXPECT_FALSE(Kmd->Dem->Loaded);
    EXPECT_TRUE(QDir(out).isEmpty());
    EXPECT_FALSE(DemSmoothDlg::CommandXml(TDemSmoothSettings{TemplateFile, Folder.File(QStringLiteral("gone")), out, 2}));
    EXPECT_EQ(Opened, 1);
    ZelkTest::ResetBoxes();
}

}  // namespace
