// ImpAiTest.cpp — Illustrator files written in the test: compound paths,
// texts, colours, strings, patterns and compressed data.
#include <gtest/gtest.h>

#include <algorithm>

#include <zlib.h>
#include <QFile>

#include "exchange/ImpAi.h"
#include "foundation/Compress.h"
#include "exchange/PaintImportFixture.h"

using namespace ShapeTest;
using namespace PaintTest;

using ImpAi_ = TPaintImportFixture;

namespace {

// The stroke after %%Trailer must not come in: the tests expect exact numbers of objects, and one
// read from there would upset them. The body is a C string that ends at its first zero byte, so
// packed data cannot go through here.
QByteArray Ai(const char* body) {
    return QByteArray("%!PS-Adobe-3.0\n%%Creator: test\n%%BeginSetup\n/x 1 def\n%%EndSetup\n") + body
           + "\n%%Trailer\n0 0 m 99 99 l S\n%%EOF\n";
}

// compressBound gives the room for the worst case, compress writes the true length back into n,
// and the array is cut to it; without the cut, zero bytes would trail the stream. The result has
// the zlib format that FlateDecode stands for.
QByteArray Deflate(const QByteArray& b) {
    uLongf n = compressBound(uLong(b.size()));
    QByteArray out(qsizetype(n), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(b.constData()), uLong(b.size()));
    out.truncate(qsizetype(n));
    return out;
}

}  // namespace

TEST(ImpAiTokens, LinesSplitAsTheReaderSplitsThem) {
    struct Case {
        const char* line;
        std::vector<QByteArray> tokens;
    };
    // An escaped bracket does not close its string, while after a doubled backslash the bracket
    // does close it. A tab parts no tokens, only blanks do. Bb falls into two operators, and a
    // string left open runs to the end of the line.
    const Case cases[] = {
        {"(a\\)b) Tx", {"(a\\)b)", "Tx"}},
        {"0 0 m 10 0 l Bb", {"0", "0", "m", "10", "0", "l", "B", "b"}},
        {"  1\t2 w", {"1\t2", "w"}},
        {"(x\\\\) Tj (y", {"(x\\\\)", "Tj", "(y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ImpAi::SplitLine(c.line), c.tokens);
    }
    EXPECT_EQ(ImpAi::DecodeAiString("(a\\)b)"), QStringLiteral("a)b"));
    // Octal 101 is 65, the letter A, and the escape for a new line becomes the pair CR LF. In the
    // line after, a backslash with nothing behind it gives an empty string.
    EXPECT_EQ(ImpAi::DecodeAiString("(A\\101\\tB\\n)"), QStringLiteral("AA\tB\r\n"));
    EXPECT_EQ(ImpAi::DecodeAiString("(\\"), QString());
}

TEST_F(ImpAi_, ACompoundPathIsOneAreaWithItsHole) {
    ImpAi::ReadAi(Ai("*u\n0 0 m\n10 0 l\n10 10 l\nh\n2 2 m\n4 2 l\n4 4 l\nh\nf\n*U"));
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_EQ(objs[0].Otp, otArea);
    // Closing a triangle repeats its first point, so two rings of 3 + 1 points make 8, and index 4
    // is the first point of the inner ring, where the hole flag sits.
    ASSERT_EQ(objs[0].Points.size(), 8u);
    EXPECT_EQ(objs[0].Points[4].y & HoleFlag, HoleFlag);
    EXPECT_EQ(objs[0].Points[0].y & HoleFlag, 0);
}

TEST_F(ImpAi_, PaintingOperatorsAndColours) {
    struct Case {
        const char* what;
        const char* body;
        uint8_t otp;
        TCmyk col;
    };
    // A full part is 255 and fractions are cut off: 0.2 gives 51, and a grey of 0.5 leaves 127.5,
    // hence 127 of black. RGB is inverted: red has no cyan but full magenta and yellow. The
    // pattern case sets no colour, so it shows what a plain stroke gets.
    const Case cases[] = {
        {"0.5 g fills with K 127", "0.5 g\n0 0 m 10 0 l 10 10 l f", otArea, {0, 0, 0, 127}},
        {"k", "0 1 0 0 k\n0 0 m 10 0 l 10 10 l F", otArea, {0, 255, 0, 0}},
        {"K strokes", "0 0 0.2 0 K 1 w\n0 0 m 10 0 l S", otLine, {0, 0, 51, 0}},
        {"custom colour x", "0 0 1 0 (Gold) 1 x\n0 0 m 10 0 l 10 10 l f", otArea, {0, 0, 255, 0}},
        {"RGB fill Xa", "1 0 0 Xa\n0 0 m 10 0 l 10 10 l f", otArea, {0, 255, 255, 0}},
        {"RGB stroke XA", "0 0 1 XA 1 w\n0 0 m 10 0 l S", otLine, {255, 255, 0, 0}},
        {"a pattern hides its definition", "%%BeginPattern\n0 0 m 5 5 l S\n%%EndPattern\n0 0 m 10 0 l S", otLine,
         {0, 0, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        ImpAi::ReadAi(Ai(c.body));
        ASSERT_EQ(Objects().size(), 1u);
        const TZelkObject o = Read(0);
        EXPECT_EQ(o.Otp, c.otp);
        const TCmyk got = Cmyk(o.Col);
        EXPECT_EQ(got.cyan, c.col.cyan);
        EXPECT_EQ(got.magenta, c.col.magenta);
        EXPECT_EQ(got.yellow, c.col.yellow);
        EXPECT_EQ(got.black, c.col.black);
    }
}

TEST_F(ImpAi_, TextsAtTheirMatrix) {
    // A text opened by 0 To stands at the last two numbers of its Tp matrix, here 100 and 200. One
    // opened by 2 To runs along the path drawn before its Tx, so it keeps the path's two points.
    ImpAi::ReadAi(Ai("%%Note\n(Roads) Ln\n0 To\n1 0 0 1 100 200 0 Tp\n(Hello) Tx\nTO\n"
                     "2 To\n0 0 m 50 0 l\n(a\\)b) Tx\nTO"));
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(objs[0].Otp, otUnformattedText);
    EXPECT_EQ(Read(0).Text, QStringLiteral("Hello"));
    EXPECT_EQ(objs[0].Points[0], (TPoint{U(100), U(200)}));
    EXPECT_EQ(LayerName(objs[0].Layer), QStringLiteral("Roads 1"));
    EXPECT_EQ(objs[1].Otp, otLineText);
    EXPECT_EQ(Read(1).Text, QStringLiteral("a)b"));
    EXPECT_EQ(objs[1].Points.size(), 2u);
}

TEST_F(ImpAi_, CompressedDataIsInflatedAndTheImportCentresAndUndoes) {
    const QByteArray inner = Ai("0 0 m\n100 0 l\n100 50 l\nf\n0 0 m 100 50 l S");
    QByteArray file = "%PDF-1.5\n%!PS-Adobe-3.0 hidden\n1 0 obj << /Length " + QByteArray::number(inner.size())
                      + " /Filter /FlateDecode >>\nstream\n" + Deflate(inner) + "\nendstream\nendobj\n";
    const QString name = Folder.File(QStringLiteral("packed.ai"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    ASSERT_TRUE(ImpAi::CheckAi(name));
    ImpAi::ImportAi(name);
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(SelectedObjectCount, 2u);
    EXPECT_EQ(WorkMode, wmSelectAndEditObjects);
    // The drawing is 100 wide, so once centred its first point lies half of that, 50, to the left
    // of the middle.
    EXPECT_NEAR((objs[0].Points[0].x - 512000) / Pt, -50, 0.03);
    EXPECT_TRUE(BoxTexts().isEmpty());
    ASSERT_TRUE(Undo::CanUndo());
    ObjectIteration::DeselectAllObjects();
    // A single undo step must take back both objects of the import.
    Undo::MakeUndo();
    EXPECT_TRUE(Objects().empty());

    QByteArray broken = file;
    // The 7 skips the word stream and its line feed, so the packed data itself is hit. A zlib
    // header read as a number must divide by 31; the bytes xx give 30840, which leaves 26, so
    // inflating fails at the start.
    broken.replace(file.indexOf("stream\n") + 7, 4, "xxxx");
    QByteArray bytes = broken;
    EXPECT_FALSE(ImpAi::DecompressPartialAi(bytes));
    EXPECT_FALSE(ImpAi::CheckAi(Folder.File(QStringLiteral("x.pdf"))));
}

// A stream that inflates past its bound stops the import at once with a
// box naming the file and the limit; one just inside reads.
TEST_F(ImpAi_, AStreamPastItsBoundIsRefusedWithItsSize) {
    const QByteArray inner = Ai("0 0 m\n100 0 l\n100 50 l\nf") + QByteArray(2 << 20, ' ');
    const QByteArray file = "%PDF-1.5\n%!PS-Adobe-3.0 hidden\n1 0 obj << /Filter /FlateDecode >>\nstream\n"
                            + Deflate(inner) + "\nendstream\nendobj\n";
    const QString name = Folder.File(QStringLiteral("bomb.ai"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    const int64_t saved = Compress::ExpansionCeiling;
    struct TCase { int64_t Ceiling; bool Read; };
    // The bound itself still belongs to what is allowed: a ceiling equal to the unpacked size
    // reads, one byte less refuses.
    for (const TCase c : {TCase{inner.size(), true}, TCase{inner.size() - 1, false}}) {
        SCOPED_TRACE(c.Ceiling);
        Compress::ExpansionCeiling = c.Ceiling;
        ZelkTest::ResetBoxes();
        ImpAi::ImportAi(name);
        ExpectReadOrRefused(c.Read, QStringLiteral("bomb.ai"), QStringLiteral("the limit is"));
    }
    Compress::ExpansionCeiling = saved;
}

// A stream may unpack to ten times its packed bytes where that passes the
// content floor: a drawing of coordinates that do not repeat reads, the same
// size of blanks (packing a thousand times) is refused at the floor. The
// floor is lowered to 256 KB here.
TEST_F(ImpAi_, AStreamThatHoldsItsWeightReadsBeyondTheFloor) {
    const int64_t savedFloor = Compress::ContentFloor;
    Compress::ContentFloor = int64_t(256) << 10;
    QByteArray drawn = "0 0 m\n";
    // A fixed seed makes the same drawing in each run. The unsigned product wraps by definition,
    // and the shift drops the low bits, which repeat soonest in such a generator and would pack
    // too well. The numbers run from 0.00 to 999.99.
    uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 100000;
    };
    for (int i = 0; i < 20000; ++i)
        drawn += QByteArray::number(next() / 100.0, 'f', 2) + ' ' + QByteArray::number(next() / 100.0, 'f', 2) + " l\n";
    drawn += "S";
    struct TCase { const char* What; QByteArray Inner; bool Read; };
    const TCase cases[] = {{"drawn", Ai(drawn.constData()), true},
                           {"blank", Ai("0 0 m\n100 0 l\n100 50 l\nf") + QByteArray(drawn.size(), ' '), false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Both contents must exceed the lowered floor of 262144 bytes, or the floor alone would
        // let them in and the ratio would not be tested.
        ASSERT_GT(c.Inner.size(), 256 << 10);
        const QByteArray packed = Deflate(c.Inner);
        // Confirms the premise of the case before the import runs: ten times the packed size
        // covers the drawn content but not the blanks.
        EXPECT_EQ(packed.size() * Compress::ContentRatio >= c.Inner.size(), c.Read);
        const QString name = Folder.File(QStringLiteral("%1.ai").arg(QLatin1String(c.What)));
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.5\n%!PS-Adobe-3.0 hidden\n1 0 obj << /Filter /FlateDecode >>\nstream\n" + packed
                + "\nendstream\nendobj\n");
        f.close();
        ZelkTest::ResetBoxes();
        ImpAi::ImportAi(name);
        // The name of the blank file can stand here for both cases, since only that one is
        // expected to be refused.
        ExpectReadOrRefused(c.Read, QStringLiteral("blank.ai"), QStringLiteral("the limit is 256 KB"));
    }
    Compress::ContentFloor = savedFloor;
}

TEST_F(ImpAi_, EveryDamagedFileEndsInObjectsOrInAMessage) {
    QByteArray body;
    for (int k = 0; k < 40; ++k)
        body += QByteArray::number(k) + " 0 m " + QByteArray::number(k) + " 50 l S\n";
    const QByteArray whole = Ai(body.constData());
    QByteArray flipped = whole;
    std::reverse(flipped.begin(), flipped.end());
    // Only the first 20 bytes of the packed data are kept, so the stream begins correctly and then
    // breaks off.
    const QByteArray packed = "%!PS-Adobe-3.0\n%AI9_PrivateData\nstream\n" + Deflate(whole).left(20) + "\nendstream\n";
    struct Case { std::string what; QByteArray bytes; };
    std::vector<Case> cases = {{"empty", QByteArray()}, {"flipped", flipped}, {"a damaged stream", packed}};
    for (int tenth = 1; tenth < 10; ++tenth)
        cases.push_back({"cut at " + std::to_string(tenth) + "/10", whole.left(whole.size() * tenth / 10)});
    const QString file = Folder.File(QStringLiteral("damaged.ai"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        ZelkTest::ResetBoxes();
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        ImpAi::ImportAi(file);
        const QStringList boxes = BoxTexts();
        // A file may give objects, with or without a box, but one that gives none must say so in
        // exactly one box.
        EXPECT_TRUE(!Objects().empty() || boxes.size() == 1) << boxes.join('\n').toStdString();
        for (const QString& b : boxes) {
            EXPECT_TRUE(b.contains(QLatin1String("damaged.ai"))) << b.toStdString();
            EXPECT_FALSE(b.contains(QLatin1String("Imp"))) << b.toStdString();
        }
    }
}
