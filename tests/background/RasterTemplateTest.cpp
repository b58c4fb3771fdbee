/*
 * Adds TIFF files to a map as raster templates and checks the three places that must agree: the
 * map's own list of records, the list of loaded rasters with their use counts, and CurrentRaster.
 * WriteGreyTiff makes the files. The fixture answers the resolution dialog through a hook, so that
 * adding a template runs without a user, and frees the loaded templates after each test because
 * that list outlives the map.
 */
#include <gtest/gtest.h>

#include <tiffio.h>

#include "BackgroundMapFixture.h"
#include "background/RasterTemplate.h"

using namespace BgTest;

namespace {

bool WriteGreyTiff(const QString& file, uint32_t w, uint32_t h, uint8_t value) {
    // Mode w replaces an existing file, which lets a test write a second image under the same
    // name.
    TIFF* t = TIFFOpen(file.toUtf8().constData(), "w");
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The whole image is one strip, so the single write of strip 0 below holds every row.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    // The width is widened first so that the product is not computed in 32 bits.
    std::vector<uint8_t> pixels(size_t(w) * h, value);
    const bool ok = TIFFWriteEncodedStrip(t, 0, pixels.data(), tmsize_t(pixels.size())) >= 0;
    // libtiff writes the directory when it closes the file, so the file cannot be read before
    // this.
    TIFFClose(t);
    return ok;
}

class RasterTemplateTest : public TBackgroundMapTest {
protected:
    void SetUp() override {
        TBackgroundMapTest::SetUp();
        // Stands in for the dialog: it fills in a resolution, a scale and an angle, and returning
        // true accepts them. The base SetUp runs first so that this hook is the one left in place.
        BackgroundMapResol::BackgroundMapResolDlgHook = [this](const BackgroundMapResol::TProposal&,
                                                               BackgroundMapResol::TAnswer& a) {
            ++Asked;
            a.Resolution = QStringLiteral("300");
            a.DraftScale = QStringLiteral("10000");
            a.Angle = QStringLiteral("0");
            return true;
        };
    }
    void TearDown() override {
        // Rasters a test left loaded are dropped before the base class takes its own state down;
        // otherwise the next test would start with a list that is not empty.
        RasterTemplate::FreeLoadedRasterTemplates();
        TBackgroundMapTest::TearDown();
    }
    int Asked = 0;
};

}

TEST_F(RasterTemplateTest, OnlyTiffFilesBecomeTemplates) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    const QString png = MakeFile(QStringLiteral("t.png"), "\x89PNG\r\n\x1a\n");
    EXPECT_FALSE(RasterTemplate::NewRasterTemplate(*kmd, png));
    // A refused file must leave no trace: no record in the map, no loaded raster and no current
    // raster.
    EXPECT_TRUE(kmd->RasterTemplateList.IsEmpty());
    EXPECT_TRUE(RasterTemplate::LoadedRasterTemplateList().empty());
    EXPECT_EQ(CurrentRaster, nullptr);
    // A file the TIFF reader refuses is not added either.
    const QString broken = MakeFile(QStringLiteral("b.tif"), "II*\0garbage");
    EXPECT_FALSE(RasterTemplate::NewRasterTemplate(*kmd, broken));
    EXPECT_TRUE(kmd->RasterTemplateList.IsEmpty());
}

TEST_F(RasterTemplateTest, OneTiffAddedTwiceIsOneRasterWithTwoUses) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    const QString tif = Folder.File(QStringLiteral("t.tif"));
    ASSERT_TRUE(WriteGreyTiff(tif, 6, 4, 90));
    ASSERT_TRUE(RasterTemplate::NewRasterTemplate(*kmd, tif));
    TRaster* first = CurrentRaster;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Width, 6);
    // The second call adds another record but reuses the raster: same pointer, one entry in the
    // loaded list, Usage 2.
    ASSERT_TRUE(RasterTemplate::NewRasterTemplate(*kmd, tif));
    EXPECT_EQ(CurrentRaster, first);
    EXPECT_EQ(RasterTemplate::LoadedRasterTemplateList().size(), 1u);
    EXPECT_EQ(first->Usage, 2);
    ASSERT_EQ(kmd->RasterTemplateList.Count(), 2);
    EXPECT_TRUE(kmd->RasterTemplateList.Strings(0).startsWith(QStringLiteral("t.tif\ts1\tr1\t")));
    EXPECT_TRUE(RasterTemplate::IsRasterTemplateFileLoaded(*kmd, tif));
    EXPECT_TRUE(IsRasterTemplateFileLoaded(kmd, QStringLiteral("t.tif")));
    // Both records name the same file; the search reports the first, index 0.
    int index = -1;
    EXPECT_TRUE(RasterTemplate::IsFileInRasterTemplateList(*kmd, tif, index));
    EXPECT_EQ(index, 0);
    // Stored as type 56.
    TNumStringList stored;
    // Read back from the map's stored strings, which shows that both records were saved and not
    // just kept in the list in memory.
    kmd->LoadPStringList(stored, 56);
    EXPECT_EQ(stored.Count(), 2);

    // The background-map cache is another: the same file there is a second raster.
    QString record = QStringLiteral("t.tif\ts1");
    ASSERT_TRUE(BackgroundMapOptions::LoadBackgroundMap(*kmd, record, BackgroundMapOptions::lmReload));
    EXPECT_NE(CurrentRaster, first);
    BackgroundMapOptions::UnloadBackgroundMap(*kmd, record);

    // One record text serves for both unloads, since the two records share the raster.
    const QString item = kmd->RasterTemplateList.Strings(0);
    // Takes one use away. CurrentRaster is cleared at once, yet the raster stays in the list for
    // the remaining use.
    RasterTemplate::UnloadRasterTemplate(*kmd, item);
    EXPECT_EQ(CurrentRaster, nullptr);
    EXPECT_EQ(RasterTemplate::LoadedRasterTemplateList().size(), 1u);
    // The last use goes, and with it the list entry.
    RasterTemplate::UnloadRasterTemplate(*kmd, item);
    EXPECT_TRUE(RasterTemplate::LoadedRasterTemplateList().empty());

    // A later load reads the file again.
    ASSERT_TRUE(WriteGreyTiff(tif, 3, 2, 40));
    QString again = item;
    ASSERT_TRUE(RasterTemplate::LoadRasterTemplate(*kmd, again, BackgroundMapOptions::lmReload));
    ASSERT_TRUE(CurrentRaster);
    // The new file is 3 wide and the old one was 6, so the width shows that the file was read
    // again. The count also starts afresh at 1.
    EXPECT_EQ(CurrentRaster->Width, 3);
    EXPECT_EQ(CurrentRaster->Usage, 1);
    RasterTemplate::UnloadRasterTemplate(*kmd, again);
}

TEST_F(RasterTemplateTest, ARecordWithoutADotLoadsNothing) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    // There is no dot and so no file extension; loading fails and the index lookup reports -1.
    QString record = QStringLiteral("nodot\ts1\tr1\t");
    EXPECT_FALSE(RasterTemplate::LoadRasterTemplate(*kmd, record, BackgroundMapOptions::lmNew));
    EXPECT_EQ(CurrentRaster, nullptr);
    EXPECT_EQ(RasterTemplate::GetRasterTemplateListIndex(*kmd, QStringLiteral("nodot")), -1);
}
