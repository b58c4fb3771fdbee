// The upload's SVG files from a real course-setting project: the walk
// through the course model's own preview.
#include <QDir>
#include <QFile>
#include <QImage>

#include "background/BackgroundMapSys.h"
#include "course/CsRelayFixture.h"
#include "foundation/Compress.h"
#include "online/CsSportIdentCenterHashFunctions.h"
#include "online/CsSportIdentCenterPrepareData.h"

using namespace CsTest;

namespace {

// CompressPauseMs is a static value shared by the whole process, so SetUp stores it before setting
// it to 0 and TearDown puts it back. Without that, later tests in the same run would inherit the
// zero pause.
class SportIdentCenterPrepareCourses : public CsRelayMap {
protected:
    void SetUp() override {
        CsRelayMap::SetUp();
        SavedPause = CsSportIdentCenterPrepareData::CompressPauseMs;
        CsSportIdentCenterPrepareData::CompressPauseMs = 0;
    }
    void TearDown() override {
        CsSportIdentCenterPrepareData::CompressPauseMs = SavedPause;
        CsRelayMap::TearDown();
    }
    int SavedPause = 500;
    ZelkTest::TTempFolder Upload;
};

// The walk numbers courses in the order they were added: 0 is the plain course, 1 the relay, 2 the
// one without objects. File names start with that number, so a missing "2.svg" shows that course 2
// was left out.
TEST_F(SportIdentCenterPrepareCourses, SvgFilesZippedAndChained) {
    AddCourse(S("N|sS1|c31|c32|fF1"));
    AddCourse(S(TwoForks));
    AddCourse(S("Empty"));
    Load();
    Kmd->Bm->Hide = false;
    const QString upload = Upload.Path() + u'/';
    const QString svg = upload + QStringLiteral("svg/");
    LRect extent{0, -20 * ZelkTest::Mm, 200 * ZelkTest::Mm, 20 * ZelkTest::Mm};
    QString fingerprint;
    CsSportIdentCenterPrepareData::DoCsSvgExport(extent, upload, svg, fingerprint);
    EXPECT_FALSE(Kmd->Bm->Hide) << "the background maps are shown again";
    // The svg folder is a working folder: the export packs its files into courses-svg.zip, one
    // level up, and removes the folder.
    EXPECT_FALSE(QDir(svg).exists());
    const QString zip = upload + QStringLiteral("courses-svg.zip");
    ASSERT_TRUE(QFile::exists(zip));
    EXPECT_EQ(fingerprint.size(), 40);
    EXPECT_NE(fingerprint, CsSportIdentCenterHashFunctions::FallbackHash);
    // The archive lists the course files by the walk's names.
    QFile z(zip);
    ASSERT_TRUE(z.open(QIODevice::ReadOnly));
    // A zip archive stores its entry names uncompressed, so a search through the raw bytes finds
    // them without unpacking.
    const QByteArray bytes = z.readAll();
    // The relay has no leg variations: leg 1 alone, every branch of its forks of 2 and 3.
    for (const char* name : {"all.svg", "0.svg", "1.svg", "1_AA.svg", "1_AC.svg", "1_BA.svg", "1_BC.svg"})
        EXPECT_TRUE(bytes.contains(name)) << name;
    EXPECT_FALSE(bytes.contains("1_2")) << "no other leg";
    EXPECT_FALSE(bytes.contains("2.svg")) << "a course without objects is refused";
    // The same project gives the same fingerprint again.
    QString again;
    // The second run starts with the first archive still in the upload folder, so the fingerprint
    // may depend neither on that leftover nor on the time of the run.
    CsSportIdentCenterPrepareData::DoCsSvgExport(extent, upload, svg, again);
    EXPECT_EQ(again, fingerprint);
}

TEST_F(SportIdentCenterPrepareCourses, PdfCourseMapsListedWithTheirFingerprints) {
    AddCourse(S("N|sS1|c31|c32|fF1"));
    AddCourse(S("M|sS1|c33|fF1"));
    Load();
    const QString folder = Upload.Path() + u'/';
    LRect extent{0, -20 * ZelkTest::Mm, 200 * ZelkTest::Mm, 20 * ZelkTest::Mm};
    // The list goes in with an outdated entry. Three entries come out, so the export replaces the
    // list instead of adding to it.
    std::vector<CsSportIdentCenterPrepareData::TCourseMapPdf> maps{{QStringLiteral("old.pdf"), QString()}};
    CsSportIdentCenterPrepareData::DoPdfExport(extent, folder, maps);
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[0].Filename, QStringLiteral("0.pdf"));
    EXPECT_EQ(maps[1].Filename, QStringLiteral("1.pdf"));
    EXPECT_EQ(maps[2].Filename, QStringLiteral("all.pdf"));
    for (const auto& m : maps) {
        SCOPED_TRACE(m.Filename.toStdString());
        // The hash is computed again from the file on disk, so an entry hashed before its PDF was
        // completely written would not match.
        EXPECT_EQ(m.HashLocal, CsSportIdentCenterHashFunctions::GetHashFromBinaryFile(folder + m.Filename));
        EXPECT_NE(m.HashLocal, CsSportIdentCenterHashFunctions::FallbackHash);
    }
}

TEST_F(SportIdentCenterPrepareCourses, MapPngWithoutCourseObjectsOrWorldFile) {
    AddCourse(S("N|sS1|c31|c32|fF1"));
    Load();
    // A value that is not empty shows that the export puts the parameter back, rather than just
    // clearing it.
    Kmd->ExportPar = QStringLiteral("\tw1");
    const QString savedPar = Kmd->ExportPar;
    Kmd->HideMap = false;
    const QString png = Upload.File(QStringLiteral("map-1.png"));
    LRect extent{0, -20 * ZelkTest::Mm, 200 * ZelkTest::Mm, 20 * ZelkTest::Mm};
    CsSportIdentCenterPrepareData::DoMapPngExport(extent, png, 50);
    EXPECT_EQ(Kmd->ExportPar, savedPar);
    EXPECT_FALSE(Kmd->HideMap);
    QImage image;
    ASSERT_TRUE(image.load(png));
    EXPECT_FALSE(QFile::exists(Upload.File(QStringLiteral("map-1.pgw"))));
    // Only background maps are drawn, and there are none: the controls leave no mark.
    image = image.convertToFormat(QImage::Format_RGB32);
    int marked = 0;
    // Pixels of Format_RGB32 read back with full alpha, just as qRgb builds them, so the
    // comparison depends on colour alone.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            marked += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(marked, 0);
}

}
