// Tests of the layout's pictures: linked and embedded ones in the document's
// cache, the search for moved files, hiding, the width question and scaling.
#include "LayoutFixture.h"

#include "foundation/Base64Encoding.h"
#include "platform/PlatformMessages.h"

using namespace LayoutTest;

namespace {

// Runs the layout's pictures from their strings: a file name, then tab-separated fields that start
// with one letter. Loading puts a raster into the document's cache under a key made from the
// string and sets CurrentRaster; unloading gives it back, so a test that loads also unloads to see
// the cache empty. SetUp makes a red 20 x 10 pixel logo.png in the map's folder and skips the test
// without ImageMagick. Questions to the user are answered by queued answers and hooks, and the
// boxes shown are counted. The width question is tested without a map.
class LayoutPictures : public TLayoutFixture {
protected:
    void SetUp() override {
        TLayoutFixture::SetUp();
        Logo = Picture(QStringLiteral("logo.png"));
        // A skip in SetUp keeps the test body from running, but TearDown still cleans up.
        if (Logo.isEmpty())
            GTEST_SKIP() << "ImageMagick missing";
    }
    // Looks up without inserting: a missing key gives null and leaves the cache as it was. The
    // cache keeps ownership of the raster.
    TRaster* Cached(const QString& key) const {
        const auto it = Kmd->Layout->ImageObjectsList.find(key);
        return it == Kmd->Layout->ImageObjectsList.end() ? nullptr : it->second.get();
    }
    QString Logo;
};

}

TEST_F(LayoutPictures, TheSameLinkedFileTwiceIsCachedOnce) {
    ASSERT_TRUE(LayoutImageObjects::NewLayoutImageObject(Logo, false));
    ASSERT_TRUE(LayoutImageObjects::NewLayoutImageObject(Logo, false));
    // A reference, so pictures placed later show up in it too.
    const TNumStringList& list = Kmd->Layout->ObjectsList;
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(GetFirstField(list.Strings(0)), QStringLiteral("logo.png")) << "the map's folder: the bare name";
    EXPECT_FALSE(HasField(list.Strings(0), QLatin1Char('c')));
    EXPECT_TRUE(HasField(list.Strings(0), QLatin1Char('x'))) << "placed by the reader";
    ASSERT_EQ(Kmd->Layout->ImageObjectsList.size(), 1u);
    TRaster* raster = Cached(LayoutImageObjects::ImageCacheKey(*Kmd, list.Strings(0)));
    ASSERT_NE(raster, nullptr);
    // The second placing found the raster by its key and only raised the count.
    EXPECT_EQ(raster->Usage, 2);
    EXPECT_EQ(raster->Width, 20);
    EXPECT_EQ(Stored(), Listed());

    // One from a subfolder keeps its full name and the way there.
    const QString sub = Picture(QStringLiteral("img/sub.png"));
    ASSERT_TRUE(LayoutImageObjects::NewLayoutImageObject(sub, false));
    // Index 0 is now the new picture, since placing puts the string at the top of the list.
    EXPECT_EQ(GetFirstField(list.Strings(0)), sub);
    EXPECT_EQ(GetStrField(list.Strings(0), QLatin1Char('c')), QStringLiteral("img/"));

    // Three strings share two rasters here; the one of logo.png goes only when both of its strings
    // have released it.
    LayoutImageObjects::UnloadAllLayoutImages(*Kmd);
    EXPECT_TRUE(Kmd->Layout->ImageObjectsList.empty()) << "the last release frees the raster";
    EXPECT_EQ(CurrentRaster, nullptr);
}

TEST_F(LayoutPictures, AnEmbeddedPictureOutlivesItsFileAndIsKeyedByItsBytes) {
    ASSERT_TRUE(LayoutImageObjects::NewLayoutImageObject(Logo, true));
    // With the cache emptied and the file deleted, the bytes in field F are the one source left
    // for the load below.
    LayoutImageObjects::UnloadAllLayoutImages(*Kmd);
    ASSERT_TRUE(QFile::remove(Logo));
    QString s = Kmd->Layout->ObjectsList.Strings(0);
    EXPECT_EQ(GetFirstField(s), QStringLiteral("logo.png"));
    ASSERT_TRUE(LayoutObjects::LoadLayoutObject(*Kmd, s, 2));
    ASSERT_NE(CurrentRaster, nullptr);
    EXPECT_EQ(CurrentRaster->Width, 20);
    const QString key = LayoutImageObjects::ImageCacheKey(*Kmd, s);
    EXPECT_TRUE(key.startsWith(QStringLiteral("sha1:")));
    LayoutObjects::UnloadLayoutObject(*Kmd, s);
    EXPECT_TRUE(Kmd->Layout->ImageObjectsList.empty());

    // Another picture's bytes give another key, the same bytes the same key.
    const QString blue = Picture(QStringLiteral("blue.png"), 20, 10, "blue");
    QString other = s;
    // Changing the copy leaves s alone, so key can still be compared with the string it came from.
    SetStrField(other, QLatin1Char('F'), Base64Encoding::GetStringFromFile(blue));
    EXPECT_NE(LayoutImageObjects::ImageCacheKey(*Kmd, other), key);
    // This constructor copies the characters, whereas a plain QString copy would share the buffer;
    // the key must therefore depend on the text and not on its address.
    EXPECT_EQ(LayoutImageObjects::ImageCacheKey(*Kmd, QString(s.constData(), s.size())), key)
        << "an equal text in other memory";
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(LayoutPictures, AnEmbeddedTiffIsReadFromItsBytes) {
    const QString tiff = Picture(QStringLiteral("logo.tif"), 12, 6);
    ASSERT_FALSE(tiff.isEmpty());
    QString s = QStringLiteral("logo.tif\tr1\ts1\tx5\ty5\tu0.1\tv0.1");
    // Trimmed so that no line end or blank from the encoder gets into the field.
    SetStrField(s, QLatin1Char('F'), Base64Encoding::GetStringFromFile(tiff).trimmed());
    // The file is gone before the load, so a result can't come from disk.
    ASSERT_TRUE(QFile::remove(tiff));
    AddImageString(s);
    ASSERT_TRUE(LayoutImageObjects::LoadLayoutImageObject(*Kmd, s, 2));
    ASSERT_NE(CurrentRaster, nullptr);
    EXPECT_EQ(CurrentRaster->Width, 12);
    EXPECT_EQ(CurrentRaster->Height, 6);
    LayoutImageObjects::UnloadLayoutImageObjects(*Kmd, s);
}

TEST_F(LayoutPictures, MovedFilesAreFoundThroughCAndTheLastFolderWithoutAQuestion) {
    ASSERT_FALSE(Picture(QStringLiteral("img/a.png")).isEmpty());
    ASSERT_FALSE(Picture(QStringLiteral("img/b.png")).isEmpty());
    // Loaded from the last item: a is found through c, then b in a's folder.
    AddImageString(QStringLiteral("b.png\tr1\ts1"));
    AddImageString(QStringLiteral("a.png\tr1\ts1\tcimg/"));
    // Neither name lies in the map's folder. The c of a leads to img/a.png, which makes img/ the
    // last folder; b has no c and is found only because a came before it.
    LayoutImageObjects::LoadAllLayoutImages(*Kmd);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    const QString img = Folder.File(QStringLiteral("img"));
    // Both strings now hold the full name, and b has gained the c it lacked.
    EXPECT_EQ(Listed(), QStringList({img + QStringLiteral("/b.png\tr1\ts1\tcimg/"), img + QStringLiteral("/a.png\tr1\ts1\tcimg/")}));
    EXPECT_EQ(Kmd->Layout->LastLayoutImageObjectPath, img + QLatin1Char('/'));
    EXPECT_EQ(Stored(), Listed());
    EXPECT_EQ(Kmd->Layout->ImageObjectsList.size(), 2u);
}

TEST_F(LayoutPictures, AnswersOfTheSearch) {
    struct Case { const char* what; int answer; QString chosen; bool shown; int boxes; };
    const Case cases[] = {
        {"Yes and a file", Platform::IDYES, Logo, true, 3},
        {"Yes, then cancel", Platform::IDYES, QString(), false, 3},
        {"No asks for the next one", Platform::IDNO, QString(), false, 3},
        {"No to all hides the rest unasked", Platform::mrNoToAll, QString(), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kmd->Layout->ObjectsList.Clear();
        // The emptied list is saved as well, or the strings of the case before would stay in the
        // file and Stored would differ from Listed.
        Kmd->SavePStringList(Kmd->Layout->ObjectsList, 27);
        // No to all leaves its mark on the document, so each case starts with the search allowed
        // again.
        Kmd->Layout->DoAbortSearchingAllLayoutImageObjects = false;
        for (const char* name : {"gone1.png", "gone2.png", "gone3.png"})
            AddImageString(QString::fromLatin1(name) + QStringLiteral("\tr1\ts1"));
        ZelkTest::ResetBoxes();
        // One answer for each of the three missing files; No to all needs just the first.
        ZelkTest::QueueAnswers({c.answer, c.answer, c.answer});
        // An empty name stands for a cancelled dialog. The lambda refers to locals of this test,
        // so it must not outlive it; TearDown clears the hooks.
        LayoutImageObjects::Hooks().ChooseFile = [&](const QString&, const QString&, const auto&) {
            return c.chosen;
        };
        LayoutImageObjects::LoadAllLayoutImages(*Kmd);
        EXPECT_EQ(int(ZelkTest::ShownBoxes().size()), c.boxes);
        const QStringList listed = Listed();
        // The strings began with s1, so a false here means that the search rewrote the field.
        for (const QString& s : listed)
            EXPECT_EQ(GetBoolField(s, QLatin1Char('s'), false), c.shown) << s.toStdString();
        EXPECT_EQ(Stored(), listed) << "hiding is written to the file";
        LayoutImageObjects::UnloadAllLayoutImages(*Kmd);
        EXPECT_TRUE(Kmd->Layout->ImageObjectsList.empty());
    }
}

TEST_F(LayoutPictures, LinkToEmbedAndHide) {
    AddImageString(QStringLiteral("logo.png\tr1\ts1\tx1"));
    LayoutImageObjects::ConvertLinkedImageToEmbedded(*Kmd, 0);
    const QString s = Kmd->Layout->ObjectsList.Strings(0);
    EXPECT_EQ(GetStrField(s, QLatin1Char('F')), Base64Encoding::GetStringFromFile(Logo).trimmed());
    // Encoding a second time would change the string or add to F; the comparison below rules both
    // out.
    LayoutImageObjects::ConvertLinkedImageToEmbedded(*Kmd, 0);
    EXPECT_EQ(Kmd->Layout->ObjectsList.Strings(0), s) << "an embedded picture stays as it is";
    LayoutImageObjects::HideLayoutImageObject(*Kmd, 0);
    // Hiding sets the field to 0 and doesn't remove it.
    EXPECT_EQ(GetStrField(Kmd->Layout->ObjectsList.Strings(0), QLatin1Char('s')), QStringLiteral("0"));
    EXPECT_EQ(Stored(), Listed());
}

TEST_F(LayoutPictures, TheExtentOfAllShownPicturesGrowsTheMapExtent) {
    AddImageString(QStringLiteral("logo.png\tr1\ts1\tx10\ty20\tu0.1\tv0.1"));
    AddImageString(QStringLiteral("logo.png\tr1\ts0\tx500\ty500"));
    LRect rc;
    bool valid = false;
    LayoutImageObjects::LayoutImagesGetExtent(*Kmd, rc, valid);
    ASSERT_TRUE(valid);
    // 20 pixels of 0.1 mm are 2 mm, so around the centre x = 10 the picture runs from 9 to 11 mm.
    // The second string has s0; had it counted, x2 would lie beyond 500 mm.
    EXPECT_EQ(rc.x1, 9 * 25600);
    EXPECT_EQ(rc.x2, 11 * 25600);
    EXPECT_TRUE(Kmd->Layout->ImageObjectsList.empty()) << "each picture is released again";
    Kmd->Layout->Hide = true;
    // Reset because the first call set it to true; with the layout hidden the call must leave it
    // false.
    valid = false;
    LayoutImageObjects::LayoutImagesGetExtent(*Kmd, rc, valid);
    EXPECT_FALSE(valid);
}

TEST(LayoutImageWidth, ProposalAndResolution) {
    struct Case { const char* what; bool confirm; QString answer; bool changed; int32_t dpi; int boxes; };
    const Case cases[] = {
        {"100 mm", true, QStringLiteral("100"), true, 305, 0},
        {"cancelled", false, QStringLiteral("100"), false, 600, 0},
        {"not a number", true, QStringLiteral("wide"), false, 600, 0},
        {"0 mm is reported", true, QStringLiteral("0"), false, 600, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        QString proposed, prompt;
        LayoutImageObjects::Hooks().InputBox = [&](const QString&, const QString& p, QString& value) {
            proposed = value;
            prompt = p;
            // Written even in the cancelled case, to show that the text is ignored when the box
            // returns false.
            value = c.answer;
            return c.confirm;
        };
        int32_t dpi = 600;
        // 1200 pixels at 600 dpi are 2 inches, hence the proposed 50.8 mm. An answer of 100 mm
        // gives 1200 * 25.4 / 100 = 304.8, rounded to 305 dpi; a refused answer leaves dpi at 600.
        EXPECT_EQ(LayoutImageObjects::InputQueryImageWidth(1200, dpi), c.changed);
        EXPECT_EQ(proposed, QStringLiteral("50.8"));
        EXPECT_EQ(prompt, s_ImageWidth + QStringLiteral(" (mm):"));
        EXPECT_EQ(dpi, c.dpi);
        EXPECT_EQ(int(ZelkTest::ShownBoxes().size()), c.boxes);
    }
    // There is no fixture to do this here, and the hook refers to variables of the loop that are
    // gone.
    LayoutImageObjects::Hooks() = {};
    ZelkTest::ResetBoxes();
}

TEST_F(LayoutPictures, ScalingWithTheMap) {
    AddImageString(QStringLiteral("logo.png\tr1\ts1\tx10\ty-2\tu0.1\tv0.2\ta30"));
    AddImageString(QStringLiteral("none.png\tr1\ts1"));
    AddImageString(QStringLiteral("default.png\tr1\ts1\tx1"));
    // Position and pixel size are multiplied and written with eight decimals, so x10 becomes
    // x20.00000000; the angle a30 stays. The third string has x alone, which is enough for its
    // missing u to be taken as 0.1 and doubled.
    LayoutImageObjects::ScaleLayoutImages(*Kmd, 2);
    const QStringList listed = Listed();
    EXPECT_EQ(listed[0], QStringLiteral("logo.png\tr1\ts1\tx20.00000000\ty-4.00000000\tu0.20000000\tv0.40000000\ta30"));
    EXPECT_EQ(listed[1], QStringLiteral("none.png\tr1\ts1")) << "all four 0: untouched";
    EXPECT_EQ(GetStrField(listed[2], QLatin1Char('u')), QStringLiteral("0.20000000")) << "an absent u is 0.1 mm";
    EXPECT_EQ(Stored(), listed);
}
