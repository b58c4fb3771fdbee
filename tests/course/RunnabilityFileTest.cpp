// RunnabilityFileTest.cpp — the pixel lists of the runnability rasters and the
// runnability file: its bytes, its JSON symbol list, its corners in WGS84
// and the files it refuses.
#include <gtest/gtest.h>

#include <cstring>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/FeaturesRunnability.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

namespace {

using namespace CsTest;

// Copies one pixel's list out of the span that At returns. std::span has no operator==, so the
// copy is what lets EXPECT_EQ compare a pixel with a vector.
std::vector<uint16_t> ListOf(const TSymbolsIdxImageArray& a, int32_t row, int32_t col)
{
    const std::span<const uint16_t> s = a.At(row, col);
    return std::vector<uint16_t>(s.begin(), s.end());
}

// Makes records that show a mix-up: ZelkSymNum is unique while IofSymNum repeats after three, so i
// = 4 has 405004 and 406000. Quotation marks and a letter outside ASCII try the escaping and the
// UTF-8 text.
TRunnabilitySymbolIndex Symbols(int count)
{
    TRunnabilitySymbolIndex index;
    index.SpecificationType = QStringLiteral("ISOM");
    index.SpecificationVersion = QStringLiteral("2017");
    for (int i = 0; i < count; ++i) {
        TRunnabilitySymbolRecord r;
        r.IofSymNum = 405000 + 1000 * (i % 3);
        r.IofSymName = QStringLiteral("Forest \"%1\" \u00e4").arg(i);
        r.ZelkSymNum = 405000 + i;
        r.ZelkSymName = QStringLiteral("Sym %1").arg(i);
        r.Passability = TSymbolPassability(i % 6);
        r.isCourseSetting = i % 2 == 1;
        // This flag and the 77 below differ from what a record read back holds (false and 0),
        // which is how the round trip shows that the file leaves them out.
        r.isBlockout = true;
        r.routeAnalyzerRunnability = 77;
        index.List.push_back(r);
    }
    return index;
}

// Add with false puts an index behind those the pixel already has, in order of arrival and
// unsorted. With true it drops the pixel's list first: [9] becomes [5], and the following 6 goes
// behind it.
TEST(RunnabilityPixelLists, KeepOrderAndReplaceAcrossMerges)
{
    TSymbolsIdxImageArray a;
    a.Init(2, 3);
    a.Add(0, 0, 4, false);
    a.Add(1, 2, 9, false);
    a.Add(0, 0, 2, false);
    EXPECT_EQ(ListOf(a, 0, 0), (std::vector<uint16_t>{4, 2}));
    a.Add(0, 0, 300, false);   // after a merge the lists grow behind the old ones
    EXPECT_EQ(ListOf(a, 0, 0), (std::vector<uint16_t>{4, 2, 300}));
    a.Add(1, 2, 5, true);
    a.Add(1, 2, 6, false);
    EXPECT_EQ(ListOf(a, 1, 2), (std::vector<uint16_t>{5, 6}));
    EXPECT_TRUE(ListOf(a, 0, 1).empty());
    // The array has rows 0 and 1. An Add to row 2 or -1 must not land in another pixel, which the
    // last check on (0, 0) confirms.
    a.Add(2, 0, 1, false);   // outside: ignored
    a.Add(-1, 0, 1, false);
    EXPECT_TRUE(a.At(2, 0).empty());
    EXPECT_EQ(ListOf(a, 0, 0), (std::vector<uint16_t>{4, 2, 300}));
}

// Eight symbols are needed because Parse refuses a pixel index past the symbol list: 7 is then the
// last valid one. The 300 is dropped by Build, so the list read back is shorter than the one put
// in.
TEST(RunnabilityFileBytes, PixelsCountedAndIndexesAbove254LeftOut)
{
    TSymbolsIdxImageArray a;
    a.Init(1, 2);
    for (uint16_t i : {3, 300, 7})
        a.Add(0, 1, i, false);
    RunnabilityFile::THeader h;
    h.Resolution = 254;
    const QByteArray bytes = RunnabilityFile::Build(h, a, Symbols(8));
    EXPECT_EQ(bytes.left(8), QByteArray("SI_RUN\x01\x00", 8));
    // The empty pixel is one byte 0; [3, 300, 7] is 2, 3, 7.
    EXPECT_EQ(bytes.mid(92, 4), QByteArray("\x00\x02\x03\x07", 4));
    RunnabilityFile::THeader read;
    TSymbolsIdxImageArray lists;
    TRunnabilitySymbolIndex index;
    QString fault;
    ASSERT_TRUE(RunnabilityFile::Parse(bytes, read, lists, index, fault)) << fault.toStdString();
    // The header takes 92 bytes, the empty pixel one and the other pixel three, so the symbol list
    // starts at 96 and fills the rest of the file.
    EXPECT_EQ(read.IndexPosition, 96);
    EXPECT_EQ(read.IndexLength, bytes.size() - 96);
    EXPECT_EQ(read.Rows, 1);
    EXPECT_EQ(read.Cols, 2);
    EXPECT_EQ(read.Resolution, 254);
    EXPECT_EQ(ListOf(lists, 0, 1), (std::vector<uint16_t>{3, 7}));
    EXPECT_TRUE(ListOf(lists, 0, 0).empty());
    // Numbers, names, passability and the course flag come back; the
    // block-out flag and the runnability are not stored.
    const TRunnabilitySymbolIndex written = Symbols(8);
    ASSERT_EQ(index.List.size(), written.List.size());
    EXPECT_EQ(index.SpecificationType, QStringLiteral("ISOM"));
    EXPECT_EQ(index.SpecificationVersion, QStringLiteral("2017"));
    for (size_t i = 0; i < index.List.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(index.List[i].IofSymNum, written.List[i].IofSymNum);
        EXPECT_EQ(index.List[i].IofSymName, written.List[i].IofSymName);
        EXPECT_EQ(index.List[i].ZelkSymNum, written.List[i].ZelkSymNum);
        EXPECT_EQ(index.List[i].ZelkSymName, written.List[i].ZelkSymName);
        EXPECT_EQ(index.List[i].Passability, written.List[i].Passability);
        EXPECT_EQ(index.List[i].isCourseSetting, written.List[i].isCourseSetting);
        EXPECT_FALSE(index.List[i].isBlockout);
        EXPECT_EQ(index.List[i].routeAnalyzerRunnability, 0);
    }
}

TEST(RunnabilityFileBytes, IndexTextIsCompactJsonWithMarkAndLineEnd)
{
    TRunnabilitySymbolIndex index = Symbols(1);
    index.List[0].Passability = TSymbolPassability(9);   // no such value: written as undefined
    const QByteArray text = RunnabilityFile::IndexText(index);
    // The number 405000 is written as the text 405.000, and the quotation marks in the name are
    // escaped. The expected start stops before the ä, which is checked through Python below.
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF{\"iofSpecificationType\":\"ISOM\",\"iofSpecificationVersion\":\"2017\","
                                "\"symbols\":[{\"iofSymbolNumber\":\"405.000\",\"iofSymbolName\":\"Forest \\\"0\\\" "));
    EXPECT_TRUE(text.endsWith("\"passability\":\"undefined\",\"isCourseSetting\":false}]}\r\n"));

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    ZelkTest::TTempFolder folder;
    const QString name = folder.File(QStringLiteral("index.json"));
    TRunnabilitySymbolIndex two = Symbols(2);
    // JSON allows no raw tab or line break inside a string, so the strict reader in Python accepts
    // this name only when both are escaped.
    two.List[1].ZelkSymName = QStringLiteral("tab\tand\nline");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(RunnabilityFile::IndexText(two));
    f.close();
    QProcess p;
    // utf-8-sig takes off the mark at the start, which json.load would otherwise refuse. The first
    // name is printed as hex of its UTF-8 bytes, so the encoding of Python's output does not
    // matter.
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import json,sys;d=json.load(open(sys.argv[1],encoding='utf-8-sig'));"
                                    "s=d['symbols'];print(d['iofSpecificationType'],len(s),s[1]['zelkSymbolNumber'],"
                                    "s[1]['passability'],s[1]['isCourseSetting'],repr(s[1]['zelkSymbolName']),"
                                    "s[0]['iofSymbolName'].encode('utf-8').hex())"),
                     name});
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
              QStringLiteral("ISOM 2 405.001 passable True 'tab\\tand\\nline' ") +
                  QString::fromLatin1(QStringLiteral("Forest \"0\" \u00e4").toUtf8().toHex()));
}

// Damages a sound file in one way per case. Parse has to return false, give a fault text and leave
// its three outputs alone, so it may hand over results only after the whole file has passed.
TEST(RunnabilityFileBytes, HostileFilesAreRefusedAndNothingChanges)
{
    TSymbolsIdxImageArray a;
    a.Init(2, 2);
    a.Add(0, 0, 1, false);
    a.Add(1, 1, 0, false);
    RunnabilityFile::THeader h;
    h.Resolution = 100;
    // The pixels take six bytes: 1 1 for the first, a 0 for both empty ones, 1 0 for the last.
    // Symbol index 0 is a valid entry, not to be confused with a count of 0.
    const QByteArray sound = RunnabilityFile::Build(h, a, Symbols(2));
    // Overwrites four bytes of a copy, lowest byte first. The cases use offset 12 for the rows, 16
    // for the columns, 84 for the symbol list's position and 88 for its length.
    auto with32 = [&](int at, int32_t v) {
        QByteArray b = sound;
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(uint32_t(v) >> (8 * i));
        return b;
    };
    auto withByte = [&](int at, char v) {
        QByteArray b = sound;
        b[at] = v;
        return b;
    };
    const qsizetype indexAt = 92 + 6;
    struct TCase {
        const char* what;
        QByteArray bytes;
    };
    // Several cases sit just past a limit. 2 rows × 0x40000000 columns is 2147483648, one more
    // than a signed 32-bit number holds. With two symbols, index 2 is the first without a record.
    // Position indexAt + 1 leaves a single byte between the last pixel and the symbol list.
    const TCase cases[] = {
        {"empty", QByteArray()},
        {"short header", sound.left(91)},
        {"wrong mark", withByte(0, 'X')},
        {"version byte 6", withByte(6, 2)},
        {"byte 7", withByte(7, 1)},
        {"negative rows", with32(12, -1)},
        {"rows without columns", with32(16, 0)},
        {"rows × columns beyond the file", with32(12, 0x7fffffff)},
        {"huge product", with32(16, 0x40000000)},
        {"index before the pixels", with32(84, 10)},
        {"index beyond the file", with32(84, int32_t(sound.size()))},
        {"negative index length", with32(88, -5)},
        {"index length beyond the file", with32(88, int32_t(sound.size()))},
        {"pixel count into the index", withByte(92, char(200))},
        {"pixel index past the symbol list", withByte(93, 2)},
        {"pixels end before the index", with32(84, int32_t(indexAt + 1))},
        {"not JSON", sound.left(indexAt) + QByteArray("\xEF\xBB\xBF{\"symbols\":[", 15)},
        {"symbol not an object", sound.left(indexAt) + QByteArray("{\"symbols\":[1,2]}")},
        {"symbol number not a number", sound.left(indexAt) + QByteArray("{\"symbols\":[{\"iofSymbolNumber\":\"x\"},{}]}")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = c.bytes;
        // Picks the cases that keep header and pixels but carry another symbol list; files with a
        // changed header field have the sound file's size and stay as they are. With the old
        // length, such a file could be refused before its JSON is looked at.
        if (bytes.size() >= 92 && bytes.size() != sound.size() && bytes.left(indexAt) == sound.left(indexAt)) {
            // A replaced symbol list: its own position and length.
            for (int i = 0; i < 4; ++i)
                bytes[88 + i] = char(uint32_t(bytes.size() - indexAt) >> (8 * i));
        }
        RunnabilityFile::THeader read;
        read.Resolution = -7;
        TSymbolsIdxImageArray lists;
        lists.Init(1, 1);
        lists.Add(0, 0, 42, false);
        TRunnabilitySymbolIndex index;
        index.SpecificationType = QStringLiteral("kept");
        QString fault;
        EXPECT_FALSE(RunnabilityFile::Parse(bytes, read, lists, index, fault));
        EXPECT_FALSE(fault.isEmpty());
        EXPECT_EQ(read.Resolution, -7);
        EXPECT_EQ(ListOf(lists, 0, 0), std::vector<uint16_t>{42});
        EXPECT_EQ(index.SpecificationType, QStringLiteral("kept"));
    }
    // The undamaged file must pass, or the refusals above could have a cause that the cases share.
    RunnabilityFile::THeader read;
    TSymbolsIdxImageArray lists;
    TRunnabilitySymbolIndex index;
    QString fault;
    EXPECT_TRUE(RunnabilityFile::Parse(sound, read, lists, index, fault)) << fault.toStdString();
}

class RunnabilityFileOfAMap : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        TScaleAndCooSystem& s = *Kmd->ScaleCs;
        // The order must match the std::tie in TearDown. Both offsets are int32_t, so swapping
        // them in one of the two places would compile and exchange them unnoticed.
        Saved = {s.IsRealWorldCord, s.GridZone, s.MapScale, s.RealWorldOfsX, s.RealWorldOfsY};
        s.IsRealWorldCord = true;
        s.GridZone = 2032;   // UTM zone 32 north, WGS84
        s.MapScale = 10000;
        s.RealWorldOfsX = 440000;
        s.RealWorldOfsY = 5260000;
        F = Cs->FeaturesRunnability.get();
    }
    void TearDown() override
    {
        TScaleAndCooSystem& s = *Kmd->ScaleCs;
        std::tie(s.IsRealWorldCord, s.GridZone, s.MapScale, s.RealWorldOfsX, s.RealWorldOfsY) = Saved;
        F->SymbolsIdxImageArray.Clear();
        F->SymbolSemanticsIndex = TRunnabilitySymbolIndex();
        CsProject::TearDown();
    }
    std::tuple<bool, int32_t, double, int32_t, int32_t> Saved;
    TFeaturesRunnability* F = nullptr;
};

// 254 pixels per inch make a pixel of 25.4 / 254 = 0.1 mm, so 100 × 50 mm give 1000 columns and
// 500 rows. The file is written, its corners compared with cs2cs where installed, and read back.
TEST_F(RunnabilityFileOfAMap, WritesAndReadsAnExtentThroughItsCorners)
{
    const LRect rc{0, 0, int32_t(100 * Mm), int32_t(50 * Mm)};
    F->InitSymbolsIdxImageArrayByResolution(rc, 254);
    ASSERT_EQ(F->SymbolsIdxImageArray.Rows(), 500);
    ASSERT_EQ(F->SymbolsIdxImageArray.Cols(), 1000);
    F->SymbolSemanticsIndex = Symbols(3);
    const QString name = Folder.File(QStringLiteral("map.run"));
    ASSERT_TRUE(F->WriteToFile(rc, 254, name));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    RunnabilityFile::THeader h;
    TSymbolsIdxImageArray lists;
    TRunnabilitySymbolIndex index;
    QString fault;
    ASSERT_TRUE(RunnabilityFile::Parse(bytes, h, lists, index, fault)) << fault.toStdString();
    // No index was added, so each of the 500 × 1000 pixels is one zero byte: 92 + 500000 = 500092.
    EXPECT_EQ(h.IndexPosition, 500092);
    EXPECT_FALSE(QFile::exists(name + QStringLiteral(".tmp")));

    // The corners, upper left first, against PROJ.
    const QString cs2cs = QStandardPaths::findExecutable(QStringLiteral("cs2cs"));
    if (!cs2cs.isEmpty()) {
        QByteArray input;
        // Map y grows upwards, so y2 is the upper edge. The points go round clockwise, and the
        // comparison below relies on Corners having the same order.
        for (const TPoint& p : {TPoint{rc.x1, rc.y2}, TPoint{rc.x2, rc.y2}, TPoint{rc.x2, rc.y1}, TPoint{rc.x1, rc.y1}}) {
            const TFPoint rw = Zelk2RealWorld(*Kmd->ScaleCs, p);
            input += QByteArray::number(rw.x, 'f', 3) + ' ' + QByteArray::number(rw.y, 'f', 3) + '\n';
        }
        QProcess p;
        p.start(cs2cs, {"-f", "%.8f", "+proj=utm", "+zone=32", "+datum=WGS84", "+to", "+proj=longlat", "+datum=WGS84"});
        ASSERT_TRUE(p.waitForStarted(ZelkTest::WaitMs));
        p.write(input);
        // cs2cs reads until its input ends; with the channel left open, waitForFinished would run
        // into its time limit.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        const QStringList rows = QString::fromLatin1(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(rows.size(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const QStringList fields = rows[i].simplified().split(u' ');
            ASSERT_GE(fields.size(), 2);
            // cs2cs prints longitude before latitude. 2e-8 degrees is about 2 mm on the ground,
            // enough for input rounded to 1 mm and output rounded to eight decimals.
            EXPECT_NEAR(h.Corners[i].Longitude, fields[0].toDouble(), 2e-8);
            EXPECT_NEAR(h.Corners[i].Latitude, fields[1].toDouble(), 2e-8);
        }
    }

    F->SymbolsIdxImageArray.Clear();
    F->SymbolSemanticsIndex = TRunnabilitySymbolIndex();
    ASSERT_TRUE(F->ReadFromFile(name));
    EXPECT_EQ(F->SymbolsIdxImageArray.Rows(), 500);
    EXPECT_EQ(F->SymbolsIdxImageArray.Cols(), 1000);
    EXPECT_EQ(F->SymbolSemanticsIndex.List.size(), 3u);
    EXPECT_EQ(F->runRes, 254);
    // Back through WGS84 the extent moves by no more than a few map units.
    EXPECT_NEAR(F->runRc.x1, rc.x1, 64);
    EXPECT_NEAR(F->runRc.y1, rc.y1, 64);
    EXPECT_NEAR(F->runRc.x2, rc.x2, 64);
    EXPECT_NEAR(F->runRc.y2, rc.y2, 64);
}

TEST_F(RunnabilityFileOfAMap, AFailedWriteKeepsTheOldFileAndARefusedReadKeepsTheLists)
{
    const LRect rc{0, 0, int32_t(2 * Mm), int32_t(2 * Mm)};
    F->InitSymbolsIdxImageArrayByResolution(rc, 254);
    F->SymbolSemanticsIndex = Symbols(1);
    const QString name = Folder.File(QStringLiteral("old.run"));
    {
        // The inner block ends the life of f, which closes the file and writes its bytes before
        // WriteToFile meets it.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    Kmd->ScaleCs->IsRealWorldCord = false;   // no coordinate system: no corners
    EXPECT_FALSE(F->WriteToFile(rc, 254, name));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    f.close();
    // Switched on again so that the read is refused for its content: three bytes, far fewer than
    // the 92 of a header.
    Kmd->ScaleCs->IsRealWorldCord = true;
    EXPECT_FALSE(F->ReadFromFile(name));
    EXPECT_EQ(F->SymbolsIdxImageArray.Rows(), 20);
    EXPECT_EQ(F->SymbolSemanticsIndex.List.size(), 1u);
    EXPECT_FALSE(F->ReadFromFile(Folder.File(QStringLiteral("missing.run"))));
}

}
