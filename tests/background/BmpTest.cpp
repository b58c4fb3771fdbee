/*
 * Checks the BMP loader and the dialog that places a picture by its resolution, using files
 * written on the spot. MakeBmp turns a TBmpSpec into bytes and MakeFile into a file; the loader
 * then fills the raster that CurrentRaster points to, and the tests compare it with the spec.
 * Refusals are read back as message boxes from ShownBoxes, which ResetBoxes empties. Dialogs are
 * replaced by hooks that record the proposal and give the answer, false standing for Cancel.
 * CurrentRaster and the hooks are globals, so the pointer to a local raster is cleared right after
 * the load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <QProcess>
#include <QStandardPaths>

#include "BackgroundMapFixture.h"
#include "document/LongWork.h"
#include "support/TestSupport.h"

using namespace BgTest;

namespace {

// ImageMagick's reading of the same file, where it is installed.
bool ImageMagickRgb(const QString& file, QByteArray& rgb) {
    // A result of false means there is no reference to compare with, whether the program is
    // missing, takes too long or fails. The caller then leaves the comparison out and the test can
    // still pass.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        return false;
    QProcess p;
    // Asks for raw samples on standard output: three bytes a pixel, top row first, without header
    // or row padding. A picture of 5 by 3 pixels gives 45 bytes, the same layout as the bytes from
    // RasterRgb it is compared with.
    p.start(convert, {file, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")});
    if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    rgb = p.readAllStandardOutput();
    return true;
}

// Builds a colour table of three bytes an entry that differ from one another, so swapped channels
// show up. With 16 entries the step is 17: entry 3 has v = 51 and gives 25, 51, 204. A single
// entry takes v = 0, because entries - 1 would make the division one by zero.
std::vector<uint8_t> Grey(int entries) {
    std::vector<uint8_t> p;
    for (int i = 0; i < entries; ++i) {
        const uint8_t v = uint8_t(entries == 1 ? 0 : i * 255 / (entries - 1));
        p.insert(p.end(), {uint8_t(v / 2), v, uint8_t(255 - v)});
    }
    return p;
}

// One file to load and its expected outcome. Detail is looked for in the message when Loads is
// false and is empty otherwise.
struct TCase {
    const char* What;
    TBmpSpec Spec;
    bool Loads;
    const char* Detail;   // of the refusal box
};

std::vector<TCase> Cases() {
    TBmpSpec rgb5;
    rgb5.Width = 5;
    rgb5.Height = 3;
    // Five pixels of three bytes make 15, which the BMP format pads to 16 in the file. The spec
    // holds rows without the pad byte, so a reader that kept it would shift row 1 by one byte in
    // the comparison.
    for (int y = 0; y < 3; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 5; ++x)
            row.insert(row.end(), {uint8_t(10 * x), uint8_t(50 + 40 * y), uint8_t(200 - 7 * x - y)});
        rgb5.Rows.push_back(row);
    }
    auto indexed = [](uint16_t bits, uint32_t header, int width, bool topDown = false) {
        TBmpSpec s;
        s.BitCount = bits;
        s.HeaderSize = header;
        s.Width = width;
        s.Height = 3;
        s.TopDown = topDown;
        s.Palette = Grey(1 << bits);
        // Rounds up to whole bytes: 11 pixels of 1 bit take (11 + 7) / 8 = 2 bytes, 7 pixels of 4
        // bits take 4. The pattern fills the spare bits at the end of such a row too, and as the
        // test compares whole bytes, the loader has to hand them on unchanged.
        const int64_t rowBytes = (int64_t(width) * bits + 7) / 8;
        for (int y = 0; y < 3; ++y) {
            std::vector<uint8_t> row;
            // Mixes the position and the row into the value, so that misplaced bytes and rows are
            // noticed: row 0 starts with 0x5A, row 1 with 0x5A ^ 11 = 0x51.
            for (int64_t i = 0; i < rowBytes; ++i)
                row.push_back(uint8_t(0x5A ^ (i * 37 + y * 11)));
            s.Rows.push_back(row);
        }
        return s;
    };
    // The compression field alone is changed and the rows remain plain indices. That is enough for
    // a file to be refused, and the expected message names the value 1.
    TBmpSpec rle = indexed(8, 40, 4);
    rle.Compression = 1;
    TBmpSpec bits16 = rgb5;
    bits16.BitCount = 16;
    TBmpSpec bits32 = rgb5;
    bits32.BitCount = 32;
    // Rows are listed from the top of the picture for either storage order; the flag changes the
    // file, while the expected raster stays that of rgb5.
    TBmpSpec topDown = rgb5;
    topDown.TopDown = true;
    return {
        {"24 bits, width 5: rows of 15 bytes", rgb5, true, ""},
        {"1 bit, core header", indexed(1, 12, 11), true, ""},
        {"1 bit, information header", indexed(1, 40, 11), true, ""},
        {"4 bits, core header", indexed(4, 12, 7), true, ""},
        {"4 bits, information header", indexed(4, 40, 7), true, ""},
        {"8 bits, information header", indexed(8, 40, 6), true, ""},
        {"8 bits, 124-byte header: the colour table follows it", indexed(8, 124, 6), true, ""},
        {"8 bits, 108-byte header", indexed(8, 108, 6), true, ""},
        {"stored top row first", topDown, true, ""},
        {"4 bits stored top row first", indexed(4, 40, 7, true), true, ""},
        {"RLE8 refused", rle, false, "compression 1"},
        {"16 bits refused", bits16, false, "16"},
        {"32 bits refused", bits32, false, "32"},
    };
}

class BmpReader : public TBackgroundMapTest {};

TEST_F(BmpReader, ReadsRowsTopFirstUnpaddedAndAsImageMagickDoes) {
    // The threshold is shared by the whole test program. The restore object puts it back in its
    // destructor, so that this also happens when an ASSERT leaves the function early.
    const int64_t savedThreshold = Bmp::ParallelReadMinBytes;
    struct TRestore {
        int64_t Threshold;
        ~TRestore() { Bmp::ParallelReadMinBytes = Threshold; }
    } restore{savedThreshold};
    // Small files are read row by row, large ones by several threads: both alike.
    for (const int64_t threshold : {savedThreshold, int64_t(1)}) {
        for (const TCase& c : Cases()) {
            Bmp::ParallelReadMinBytes = threshold;
            SCOPED_TRACE(c.What);
            SCOPED_TRACE(threshold == 1 ? "read by several threads" : "read row by row");
            ZelkTest::ResetBoxes();
            const QString file = MakeFile(QStringLiteral("case.bmp"), MakeBmp(c.Spec));
            TRaster raster;
            CurrentRaster = &raster;
            QString record = QStringLiteral("case.bmp\ts1\tx1.5");
            const bool ok = Bmp::LoadBmpBackgroundMap(record, file, BackgroundMapOptions::lmReload);
            // Cleared before the first ASSERT, which can return from the test and destroy raster;
            // the global would then point to a dead object.
            CurrentRaster = nullptr;
            ASSERT_EQ(ok, c.Loads);
            EXPECT_EQ(record, QStringLiteral("case.bmp\ts1\tx1.5")) << "mode 2 keeps the placement";
            // A refusal shows exactly one box with both the general sentence and the reason, and
            // leaves the raster without pixels. The checks further down read Bits, so they are
            // passed over.
            if (!c.Loads) {
                ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
                EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_BmpNotSupported));
                EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QString::fromLatin1(c.Detail)));
                EXPECT_FALSE(raster.Bits);
                continue;
            }
            const TBmpSpec& s = c.Spec;
            EXPECT_EQ(raster.Width, s.Width);
            EXPECT_EQ(raster.Height, s.Height);
            EXPECT_EQ(raster.BitCount, s.BitCount);
            // The raster holds its rows back to back without padding, so row y starts at y *
            // rowBytes: for 5 pixels of 24 bits row 2 starts at byte 30. Row 0 is the top one,
            // whichever way the file stores them.
            const size_t rowBytes = size_t((int64_t(s.Width) * s.BitCount + 7) / 8);
            for (int y = 0; y < s.Height; ++y)
                EXPECT_EQ(std::vector<uint8_t>(raster.Bits.get() + y * rowBytes, raster.Bits.get() + (y + 1) * rowBytes),
                          s.Rows[size_t(y)])
                    << "row " << y;
            // For two colours the rest of the 256 table entries repeat entry 1, so that any value
            // other than 0 gives the second colour.
            if (s.BitCount == 1) {
                for (int i = 2; i < 256; ++i)
                    ASSERT_TRUE(raster.Red[i] == raster.Red[1] && raster.Green[i] == raster.Green[1]
                                && raster.Blue[i] == raster.Blue[1]);
            }
            // For 16 colours entry 16 * i repeats entry i. A pixel in the upper half of a byte
            // thus finds its colour without a shift: 0x30 leads to entry 48, which equals entry 3.
            if (s.BitCount == 4) {
                for (int i = 1; i < 16; ++i)
                    ASSERT_TRUE(raster.Red[16 * i] == raster.Red[i] && raster.Blue[16 * i] == raster.Blue[i]);
            }
            QByteArray reference;
            if (ImageMagickRgb(file, reference)) {
                EXPECT_EQ(RasterRgb(raster), std::vector<uint8_t>(reference.begin(), reference.end()));
            }
        }
    }
}

// A file cut short says so: the picture is refused in a sentence, not silently.
TEST_F(BmpReader, RefusesWhatIsNoBitmapAndSaysSoOfShortFiles) {
    TBmpSpec s;
    s.Width = 40;
    s.Height = 40;
    // A row is 40 * 3 = 120 bytes, already a multiple of 4, so the file has no row padding. The
    // 500 bytes cut off below are therefore four whole rows and 20 bytes of a fifth.
    s.Rows.assign(40, std::vector<uint8_t>(120, 7));
    const QByteArray whole = MakeBmp(s);
    // The first case differs from a good file in its two signature bytes alone. The second keeps
    // the 14-byte file header and 6 bytes of the header after it, so not even the width and height
    // are complete.
    struct Case {
        const char* What;
        QByteArray Bytes;
        bool Box;
    } cases[] = {
        {"no signature", QByteArray("XY") + whole.mid(2), true},
        {"header only", whole.left(20), true},
        {"last rows missing", whole.left(whole.size() - 500), true},
        {"empty", QByteArray(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ZelkTest::ResetBoxes();
        const QString file = MakeFile(QStringLiteral("bad.bmp"), c.Bytes);
        TRaster raster;
        CurrentRaster = &raster;
        QString record = QStringLiteral("bad.bmp");
        EXPECT_FALSE(Bmp::LoadBmpBackgroundMap(record, file, BackgroundMapOptions::lmReload));
        CurrentRaster = nullptr;
        EXPECT_FALSE(raster.Bits);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.Box ? 1u : 0u);
    }
}

TEST_F(BmpReader, TruncatedFileLeavesNothingCached) {
    ASSERT_TRUE(MakeMap(QStringLiteral("map.kmd")));
    TBmpSpec s;
    s.Width = 8;
    s.Height = 8;
    s.Rows.assign(8, std::vector<uint8_t>(24, 1));
    const QByteArray whole = MakeBmp(s);
    // Ten bytes less leave the last row with 14 of its 24 bytes. The load goes through
    // BackgroundMapOptions here, since that is the way on which a raster enters the list of loaded
    // ones; after the failure neither the list nor CurrentRaster may hold it.
    const QString file = MakeFile(QStringLiteral("short.bmp"), whole.left(whole.size() - 10));
    QString record = QStringLiteral("short.bmp\ts1\tx0\ty0");
    EXPECT_FALSE(BackgroundMapOptions::LoadBackgroundMap(*CurrentKmd, record, BackgroundMapOptions::lmReload));
    EXPECT_EQ(CurrentRaster, nullptr);
    EXPECT_TRUE(LoadedRasterList().empty());
}

TEST_F(BmpReader, ResolutionOfTheFileSetsDpiAndPixelSize) {
    ASSERT_TRUE(MakeMap(QStringLiteral("map.kmd")));
    // The file gives pixels per metre: 11,811 * 0.0254 is 300 dpi, and 25.4 / 300 = 0.0846666667
    // mm is the pixel size expected in u and v. 1,000 pixels per metre would be 25.4 dpi, below
    // the 50 dpi the dialog accepts, and leaves both fields empty.
    struct Case {
        const char* What;
        uint32_t Header;
        int32_t PixelsPerMetre;
        int32_t Dpi;
        const char* U;
    } cases[] = {
        {"11,811 px/m is 300 dpi", 40, 11811, 300, "0.0846666667"},
        {"1,000 px/m counts as none", 40, 1000, 0, ""},
        {"a core header has none", 12, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TBmpSpec s;
        s.HeaderSize = c.Header;
        s.PixelsPerMetre = c.PixelsPerMetre;
        s.Rows = {{1, 2, 3}};
        const QString file = MakeFile(QStringLiteral("dpi.bmp"), MakeBmp(s));
        BackgroundMapResol::TProposal asked;
        BackgroundMapResol::BackgroundMapResolDlgHook = [&](const BackgroundMapResol::TProposal& p,
                                                            BackgroundMapResol::TAnswer&) {
            asked = p;
            return false;
        };
        TRaster raster;
        CurrentRaster = &raster;
        BackgroundMapDpi = -1;
        QString record = QStringLiteral("dpi.bmp");
        EXPECT_FALSE(Bmp::LoadBmpBackgroundMap(record, file, BackgroundMapOptions::lmNew)) << "the dialog was cancelled";
        CurrentRaster = nullptr;
        // The fields are expected although the dialog was cancelled, so the loader has to write
        // the file's resolution into the record before it asks.
        EXPECT_EQ(GetStrField(record, QLatin1Char('u')), QString::fromLatin1(c.U));
        EXPECT_EQ(GetStrField(record, QLatin1Char('v')), QString::fromLatin1(c.U));
        // Without a resolution the dialog derives 300 dpi from the missing u.
        EXPECT_EQ(asked.Dpi, 300);
        EXPECT_FALSE(asked.NoResolution);
    }
}

TEST_F(BmpReader, WorldFileBpwBeforeBmpw) {
    ASSERT_TRUE(MakeMap(QStringLiteral("map.kmd")));
    TBmpSpec s;
    s.Width = 10;
    s.Height = 10;
    s.Rows.assign(10, std::vector<uint8_t>(30, 9));
    const QString file = MakeFile(QStringLiteral("geo.bmp"), MakeBmp(s));
    // Both world files name the same place but differ in pixel size, 2 against 4, so the size read
    // shows which one was taken. The lines are x size, two rotations, negative y size, and the
    // centre of the upper left pixel.
    MakeFile(QStringLiteral("geo.bpw"), "2\n0\n0\n-2\n1000\n5000\n");
    MakeFile(QStringLiteral("geo.bmpw"), "4\n0\n0\n-4\n1000\n5000\n");
    int asked = 0;
    GeorefRaster::GeorefRasterDlgHook = [&](const GeorefRaster::TProposal&, GeorefRaster::TAnswer&) {
        ++asked;
        return false;
    };
    // Marks the picture as the first of its selection, the case in which the georeference dialog
    // can come up. The hook cancels it, so the result of the load is not checked, just the size
    // read and the number of questions.
    IsFirstBackgroundMap = true;
    TRaster raster;
    CurrentRaster = &raster;
    QString record = QStringLiteral("geo.bmp");
    Bmp::LoadBmpBackgroundMap(record, file, BackgroundMapOptions::lmNew);
    CurrentRaster = nullptr;
    EXPECT_DOUBLE_EQ(GeorefRaster::Georef.XPixelSize, 2);
    EXPECT_EQ(asked, 1) << "placed through the georeference dialog";
}

TEST_F(BmpReader, EscapeAsksAndYesToAllStopsTheWholeLoad) {
    TBmpSpec s;
    s.Width = 4;
    s.Height = 6;
    s.Rows.assign(6, std::vector<uint8_t>(12, 3));
    const QString file = MakeFile(QStringLiteral("slow.bmp"), MakeBmp(s));
    // The count equals the six rows of the picture: Escape is polled once a row. The loader clears
    // CurrentRaster before it returns, as the raster belongs to the helper that calls it.
    ExpectEscapeQuestionAnswers(6, [&](TRaster& raster) {
        CurrentRaster = &raster;
        QString record = QStringLiteral("slow.bmp");
        const bool loaded = Bmp::LoadBmpBackgroundMap(record, file, BackgroundMapOptions::lmReload);
        CurrentRaster = nullptr;
        return loaded;
    });
}

// ---- Placement without position ----------------------------------------------------

class ResolutionDialog : public TBackgroundMapTest {
protected:
    void SetUp() override {
        TBackgroundMapTest::SetUp();
        Kmd = MakeMap(QStringLiteral("map.kmd"));
        ASSERT_TRUE(Kmd);
        // The view offset is where a picture without position is placed. It counts 25,600 units to
        // one unit of the x and y fields, so the records below get x 12 and y -3.
        Kmd->View->Offset = TPoint{25600 * 12, -25600 * 3};
    }
    // Answers the queued texts in turn, then cancels.
    void Answer(std::vector<BackgroundMapResol::TAnswer> answers) {
        Answers = std::move(answers);
        // The proposal is recorded before the queue is looked at, so a cancelled dialog counts in
        // Proposals too. A new call of Answer replaces the queue but keeps the proposals gathered
        // so far.
        BackgroundMapResol::BackgroundMapResolDlgHook = [this](const BackgroundMapResol::TProposal& p,
                                                               BackgroundMapResol::TAnswer& a) {
            Proposals.push_back(p);
            if (Answers.empty())
                return false;
            a = Answers.front();
            Answers.erase(Answers.begin());
            return true;
        };
    }
    TKmd* Kmd = nullptr;
    std::vector<BackgroundMapResol::TAnswer> Answers;
    std::vector<BackgroundMapResol::TProposal> Proposals;
};

TEST_F(ResolutionDialog, PlacesByResolutionAndScales) {
    // At 150 dpi a pixel is 25.4 / 150 = 0.16933 mm on the scanned sheet. Its scale of 25,000 on a
    // map of 10,000 enlarges that by 2.5 to 0.42333 mm, the value of u and v. The angle goes to a
    // and b alike.
    Answer({{QStringLiteral("150"), QStringLiteral("25000"), QStringLiteral("12.5")}});
    QString record = QStringLiteral("scan.bmp\ts1");
    ASSERT_TRUE(BackgroundMapResol::Command(record));
    EXPECT_EQ(GetStrField(record, QLatin1Char('u')), QStringLiteral("0.4233333333"));
    EXPECT_EQ(GetStrField(record, QLatin1Char('v')), QStringLiteral("0.4233333333"));
    EXPECT_EQ(GetStrField(record, QLatin1Char('a')), QStringLiteral("12.50000000"));
    EXPECT_EQ(GetStrField(record, QLatin1Char('b')), QStringLiteral("12.50000000"));
    EXPECT_EQ(GetStrField(record, QLatin1Char('x')), QStringLiteral("12.000000"));
    EXPECT_EQ(GetStrField(record, QLatin1Char('y')), QStringLiteral("-3.000000"));
    EXPECT_EQ(BackgroundMapDpi, 150);
    EXPECT_EQ(GetStrField(Kmd->Bm->DefaultBackgroundMapsPs, QLatin1Char('s')), QStringLiteral("25000"));
    QString stored;
    // Reads the defaults back from the map, to see that the scale was stored there as well and not
    // just changed in memory.
    Kmd->LoadPString(stored, 1028);
    EXPECT_EQ(stored, Kmd->Bm->DefaultBackgroundMapsPs);
    ASSERT_EQ(Proposals.size(), 1u);
    EXPECT_EQ(Proposals[0].Dpi, 300) << "no u: 300 dpi proposed";
    EXPECT_EQ(Proposals[0].DraftScale, QStringLiteral("10000"));
}

TEST_F(ResolutionDialog, RefusesResolutionsOutside50To7620AndOtherBadValues) {
    // The limits themselves pass: 50 and 7,620 dpi are taken, 49 and 7,621 are not. Each failing
    // case has one bad value among good ones, so the refusal can come from nothing else.
    struct Case {
        const char* What;
        BackgroundMapResol::TAnswer Answer;
        bool Passes;
    } cases[] = {
        {"49 dpi", {QStringLiteral("49"), QStringLiteral("10000"), QStringLiteral("0")}, false},
        {"50 dpi", {QStringLiteral("50"), QStringLiteral("10000"), QStringLiteral("0")}, true},
        {"7,620 dpi", {QStringLiteral("7620"), QStringLiteral("10000"), QStringLiteral("0")}, true},
        {"7,621 dpi", {QStringLiteral("7621"), QStringLiteral("10000"), QStringLiteral("0")}, false},
        {"no number", {QStringLiteral("x"), QStringLiteral("10000"), QStringLiteral("0")}, false},
        {"scale too small", {QStringLiteral("300"), QStringLiteral("99"), QStringLiteral("0")}, false},
        {"scale too large", {QStringLiteral("300"), QStringLiteral("1000001"), QStringLiteral("0")}, false},
        {"angle beyond 360", {QStringLiteral("300"), QStringLiteral("10000"), QStringLiteral("361")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QString message;
        int field = -1;
        EXPECT_EQ(BackgroundMapResol::CheckAnswer(c.Answer, 10000, message, field), c.Passes);
    }
    // The dialog stays until the values pass: 49 and 7,621 are told off, 300 is taken.
    Answer({{QStringLiteral("49"), QStringLiteral("10000"), QStringLiteral("0")},
            {QStringLiteral("7621"), QStringLiteral("10000"), QStringLiteral("0")},
            {QStringLiteral("300"), QStringLiteral("10000"), QStringLiteral("0")}});
    QString record = QStringLiteral("scan.bmp");
    ZelkTest::ResetBoxes();
    ASSERT_TRUE(BackgroundMapResol::Command(record));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_EQ(GetStrField(record, QLatin1Char('u')), QStringLiteral("0.0846666667"));
    // Cancel changes nothing.
    Answer({});
    // 0.5 mm is 50.8 dpi, a usable resolution, so an unchanged record is due to the cancelled
    // dialog.
    QString kept = QStringLiteral("scan.bmp\tu0.5");
    EXPECT_FALSE(BackgroundMapResol::Command(kept));
    EXPECT_EQ(kept, QStringLiteral("scan.bmp\tu0.5"));
}

TEST_F(ResolutionDialog, UnusableResolutionIsShownAsNone) {
    Answer({});
    // 25.4 / 5 gives 5.08 dpi, below the lower limit of 50. Such a value is proposed as no
    // resolution with 0 dpi, unlike a missing u, for which 300 dpi is proposed.
    QString record = QStringLiteral("scan.bmp\tu5");   // 5 dpi
    EXPECT_FALSE(BackgroundMapResol::Command(record));
    ASSERT_EQ(Proposals.size(), 1u);
    EXPECT_TRUE(Proposals[0].NoResolution);
    EXPECT_EQ(Proposals[0].Dpi, 0);
}

TEST_F(ResolutionDialog, LayoutEditingPlacesWithoutDialog) {
    Kmd->EditLayout = true;
    // The empty queue makes the hook a tripwire: if the dialog did come up it would cancel,
    // failing the ASSERT, and leave an entry in Proposals.
    Answer({});
    // A missing u and the unusable 5 mm both become 300 dpi, 0.0846666667 mm. 0.254 mm is 100 dpi,
    // and that text is kept as it stands.
    struct Case {
        const char* Record;
        const char* U;
    } cases[] = {
        {"pic.bmp", "0.0846666667"},
        {"pic.bmp\tu5", "0.0846666667"},
        {"pic.bmp\tu0.254", "0.254"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Record);
        QString record = QString::fromLatin1(c.Record);
        ASSERT_TRUE(BackgroundMapResol::Command(record));
        EXPECT_EQ(GetStrField(record, QLatin1Char('u')), QString::fromLatin1(c.U));
        EXPECT_EQ(GetStrField(record, QLatin1Char('x')), QStringLiteral("12.000000"));
    }
    EXPECT_TRUE(Proposals.empty());
    Kmd->EditLayout = false;
}

}
