// ImpPdfTest.cpp — PDF import: content operators played into the map, the
// character maps, and whole files written by qpdf in the test (pages, forms,
// images, optional content, object streams, damage, passwords).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <zlib.h>

#include "exchange/PaintImportFixture.h"

// A build whose compiler cannot use qpdf reads no PDF file: nothing to test.
#ifndef ZELK_NO_QPDF

#include "exchange/QpdfHeaders.h"
#include <qpdf/QPDFWriter.hh>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QProcess>
#include <QImage>
#include <QScopeGuard>

#include "exchange/ExpPdf.h"
#include "foundation/Compress.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "support/TestSupport.h"
#include "render/GraphSys.h"
#include "render/RenderDocument.h"

using namespace ShapeTest;
using namespace PaintTest;

using ImpPdf_ = TPaintImportFixture;

namespace {

// One page to write: its content, and resources the test fills in.
struct TPage {
    // Plain content-stream operators, not deflated here.
    std::string Content;
    // WritePdf calls this while it builds the page, with the document at hand so that it can make
    // streams and indirect objects. Left empty, the page still gets a /Resources dictionary, with
    // nothing in it.
    std::function<void(QPDF&, QPDFObjectHandle& resources)> Resources;
    // Degrees as the /Rotate key takes them; 0 leaves the key out of the page altogether.
    int Rotate = 0;
};

// Builds the pages in memory in the order given and writes them to file. A null userPassword
// writes a plain file. An empty string is not the same as null: it encrypts the file with an empty
// user password, which the test of files that cannot be opened relies on.
void WritePdf(const QString& file, const std::vector<TPage>& pages, bool objectStreams = false,
              const char* userPassword = nullptr) {
    QPDF q;
    q.emptyPDF();
    QPDFPageDocumentHelper dh(q);
    for (const TPage& p : pages) {
        // 612 by 792 pt is the size the Poppler test later expects as 612 by 792 pixels at 72 dpi.
        QPDFObjectHandle page =
            q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
        page.replaceKey("/Contents", q.newStream(p.Content));
        QPDFObjectHandle res = QPDFObjectHandle::newDictionary();
        if (p.Resources)
            p.Resources(q, res);
        page.replaceKey("/Resources", res);
        if (p.Rotate != 0)
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(p.Rotate));
        // The false appends the page behind those already added, so the vector's order is the page
        // order that the page dialog's numbers refer to.
        dh.addPage(QPDFPageObjectHelper(page), false);
    }
    // The writer keeps the name's pointer until it writes.
    const QByteArray name = QFile::encodeName(file);
    QPDFWriter w(q, name.constData());
    // Packs objects into compressed object streams, so the reader has to unpack those before it
    // finds the pages.
    if (objectStreams)
        w.setObjectStreamMode(qpdf_o_generate);
    // The pointer is tested, not the text, so "" comes through here as well. The owner password is
    // fixed; the flags grant every permission, so a refusal can come from the user password alone.
    if (userPassword)
        w.setR6EncryptionParameters(userPassword, "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    w.write();
}

}  // namespace

// Feeds ReadCMap bare fragments of a character map, without the usual wrapping, and decodes byte
// strings with the result. The cases cover how many bytes make a code as well as what each code
// maps to.
TEST(ImpPdfCMap, CodesMapThroughCharactersAndBothRangeForms) {
    struct Case {
        const char* what;
        const char* cmap;
        // Holds zero bytes, so the two-byte and four-byte cases give the length explicitly; built
        // from a bare literal the string would end at its first zero.
        std::string codes;
        const char16_t* text;
    };
    // Where no code space is given, the expected texts follow the width of the range's own codes:
    // <0001> reads two bytes at a time, <01> one, <00000000> four. By offset, code 2 in <0001>
    // <0003> <0061> is 0x61 + 1, "b". In the array form code 1 gives "X", code 2 the two
    // characters "YY", and code 3 lies past the range and stands for itself. The range up to
    // FFFFFFFF must not be expanded entry by entry; its code 1 is 0x41 + 1, "B".
    const Case cases[] = {
        {"a code space alone: two-byte codes stand for themselves", "1 begincodespacerange <0000> <FFFF> endcodespacerange",
         std::string("\0H\0i", 4), u"Hi"},
        {"bfchar, an unmapped code standing for itself",
         "1 begincodespacerange <0020> <00FF> endcodespacerange 1 beginbfchar <0023> <0041> endbfchar",
         std::string("\0#\0A", 4), u"AA"},
        {"bfrange by offset", "1 beginbfrange <0001> <0003> <0061> endbfrange", std::string("\0\1\0\2\0\3", 6), u"abc"},
        {"bfrange by array", "1 beginbfrange <01> <02> [<0058> <00590059>] endbfrange", std::string("\1\2\3", 3),
         u"XYY\u0003"},
        {"one-byte code space", "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <41> <03A9> endbfchar",
         "AB", u"\u03A9B"},
        {"a hostile range ends", "1 beginbfrange <00000000> <FFFFFFFF> <0041> endbfrange", std::string("\0\0\0\1", 4),
         u"B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImpPdf::TToUnicode u = ImpPdf::ReadCMap(QByteArray(c.cmap));
        // fromUtf16 without a length reads up to the terminating zero, so an expected text cannot
        // hold U+0000.
        EXPECT_EQ(u.Decode(c.codes), QString::fromUtf16(c.text));
    }
}

// CheckPdf judges by both the file's name ending and its first bytes, and leaves the version in
// the global ImpPdf::PdfVersion as ten times the major number plus the minor.
TEST(ImpPdfCheck, TheHeaderGivesTheVersion) {
    ZelkTest::TTempFolder folder;
    struct Case {
        const char* name;
        const char* first;
        bool accepted;
        int version;
    };
    // The order matters: d.ai comes after a file of version 15 and must show 13, so a refused file
    // has to set the version back and not keep the one before. A header without a minor number
    // also gives 13. The ending is matched without regard to case, and e.txt is refused for its
    // ending although its header is good.
    const Case cases[] = {
        {"a.pdf", "%PDF-1.7\n", true, 17},  {"b.PDF", "%PDF-1\n", true, 13},   {"c.ai", "%PDF-1.5\n", true, 15},
        {"d.ai", "%!PS-Adobe-3.0\n", false, 13}, {"e.txt", "%PDF-1.4\n", false, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(folder.File(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.first);
        // Closing flushes the header to disk before CheckPdf opens the same file by name.
        f.close();
        EXPECT_EQ(ImpPdf::CheckPdf(f.fileName()), c.accepted);
        // Read after CheckPdf, which sets it.
        EXPECT_EQ(ImpPdf::PdfVersion, c.version);
    }
}

// Each case lists the object types and the point counts expected, index by index, so the two
// vectors must have the same length.
TEST_F(ImpPdf_, PathOperatorsMakeLinesAndAreas) {
    struct Case {
        const char* what;
        const char* content;
        std::vector<uint8_t> types;
        std::vector<size_t> points;
    };
    // Counts of points: re writes its four corners and the start again, 5. A curve adds three
    // points whichever operator wrote it, so m, v and y make 1 + 3 + 3 = 7. h repeats the start, 3
    // + 1 = 4, while a fill without h stays at the 3 points given. A sub-path of one point is
    // dropped, and a fill needs more than two. The l with a string operand is skipped, which
    // leaves the line from 0 0 to 5 5.
    const Case cases[] = {
        {"a stroke of three points", "10 20 m 30 40 l 50 60 l S", {otLine}, {3}},
        {"a rectangle filled", "0 0 100 50 re f", {otArea}, {5}},
        {"two sub-paths stroked", "0 0 m 10 0 l 20 20 m 30 30 l S", {otLine, otLine}, {2, 2}},
        {"a single-point sub-path before the next", "0 0 m 10 0 l 20 20 m 30 30 m 40 40 l S", {otLine, otLine}, {2, 2}},
        {"a fill of two points writes nothing", "0 0 m 10 0 l f 0 0 m 5 5 l S", {otLine}, {2}},
        {"curves v and y", "0 0 m 10 10 20 0 v 30 10 40 0 y S", {otLine}, {7}},
        {"close adds the start", "0 0 m 10 0 l 10 10 l h f", {otArea}, {4}},
        {"n drops the path", "0 0 m 10 0 l n S", {}, {}},
        {"bad operands skip the operator", "0 0 m (x) 1 l 5 5 l S", {otLine}, {2}},
        {"even-odd fill", "0 0 m 10 0 l 10 10 l f*", {otArea}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one map; without this the objects of the earlier cases would be counted
        // too.
        Clear();
        ImpPdf::PlayContent(QByteArray(c.content));
        const auto objs = Objects();
        // Must stop the test on a mismatch, since the loop below indexes the expected vectors by
        // the objects' count.
        ASSERT_EQ(objs.size(), c.types.size());
        for (size_t i = 0; i < objs.size(); ++i) {
            EXPECT_EQ(objs[i].Otp, c.types[i]);
            EXPECT_EQ(objs[i].Points.size(), c.points[i]);
            EXPECT_EQ(objs[i].Sym, symImageObject);
            // The flags share the coordinate's integer; none of these objects may have its first
            // point marked as the start of a hole.
            EXPECT_EQ(objs[i].Points[0].y & HoleFlag, 0);
        }
    }
    // The two control points of a curve carry Bez1Flag and Bez2Flag in x, in that order, and the
    // end point carries none. The curve starts at the current point, 30 40, which is not written
    // twice.
    Clear();
    ImpPdf::PlayContent("10 20 m 30 40 l 0 0 5 5 10 0 c S");
    const auto o = Objects();
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].Points[0], (TPoint{U(10), U(20)}));
    EXPECT_EQ(o[0].Points[1], (TPoint{U(30), U(40)}));
    EXPECT_EQ(o[0].Points[2], (TPoint{U(0) | Bez1Flag, U(0)}));
    EXPECT_EQ(o[0].Points[3], (TPoint{U(5) | Bez2Flag, U(5)}));
    EXPECT_EQ(o[0].Points[4], (TPoint{U(10), U(0)}));
}

// Colours are compared as CMYK bytes of 0 to 255, and widths in 0.01 mm. An area has width 0, and
// a stroke for which the content sets no width has 1.
TEST_F(ImpPdf_, ColoursAndWidthsComeFromRgbCmykAndGreyThroughTheMatrix) {
    struct Case {
        const char* what;
        const char* content;
        TCmyk col;
        int16_t width;
    };
    // Widths: 2 pt is 2 × 2540 / 72 = 70.6, so 71; 10 pt under a matrix of 0.1 is 1 pt, so 35; 1
    // pt under 4 by 1 is √4 = 2 pt, 71 again. RGB to CMYK takes the black out first: 0.5 0.25 0
    // has black 1 − 0.5, so 128, magenta (0.5 − 0.25) / 0.5, so 128, and yellow 255. In the k with
    // 1.5 only the cyan is refused and stays at 0.2 × 255 = 51; the other three are taken.
    const Case cases[] = {
        {"k fills", "0 0 1 0 k 0 0 9 9 re f", {0, 0, 255, 0}, 0},
        {"k out of range keeps that component", "0.2 0 0 0 k 1.5 0 0 0 k 0 0 9 9 re f", {51, 0, 0, 0}, 0},
        {"0 G strokes black", "0 G 2 w 0 0 m 9 9 l S", {0, 0, 0, 255}, 71},
        {"1 g fills white", "1 g 0 0 9 9 re f", {0, 0, 0, 0}, 0},
        {"default colour", "0 0 9 9 re f", {0, 0, 0, 100}, 0},
        {"rg fills green", "1 0 0 rg 0.5 0.5 0 0 k 0 1 0 rg 0 0 9 9 re f", {255, 0, 255, 0}, 0},
        {"rg of a dark orange", "0.5 0.25 0 rg 0 0 9 9 re f", {0, 128, 255, 128}, 0},
        {"rg black", "0 0 0 rg 0 0 9 9 re f", {0, 0, 0, 255}, 0},
        {"scn of four components", "0.1 0.2 0.3 0.4 scn 0 0 9 9 re f", {26, 51, 76, 102}, 0},
        {"SC of three components is RGB", "0 0 0 1 K 1 0 0 SC 0 0 m 9 9 l S", {0, 255, 255, 0}, 1},
        {"RG strokes", "0 0 1 RG 0 0 m 9 9 l S", {255, 255, 0, 0}, 1},
        {"sc of one component is grey", "/CS0 cs 0.25 sc 0 0 9 9 re f", {0, 0, 0, 191}, 0},
        // Widths go through the matrix in force at the stroke.
        {"a scaled matrix thins the width", "0.1 0 0 0.1 0 0 cm 10 w 0 0 m 90 90 l S", {0, 0, 0, 100}, 35},
        {"the width set before the matrix", "10 w 0.1 0 0 0.1 0 0 cm 0 0 m 90 90 l S", {0, 0, 0, 100}, 35},
        {"a matrix restored", "q 4 0 0 4 0 0 cm Q 2 w 0 0 m 9 9 l S", {0, 0, 0, 100}, 71},
        {"stretched: the root of the determinant", "4 0 0 1 0 0 cm 1 w 0 0 m 2 2 l S", {0, 0, 0, 100}, 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        ImpPdf::PlayContent(QByteArray(c.content));
        // Read(0) below needs an object to be there.
        ASSERT_EQ(Objects().size(), 1u);
        const TZelkObject o = Read(0);
        const TCmyk got = Cmyk(o.Col);
        EXPECT_EQ(got.cyan, c.col.cyan);
        EXPECT_EQ(got.magenta, c.col.magenta);
        EXPECT_EQ(got.yellow, c.col.yellow);
        EXPECT_EQ(got.black, c.col.black);
        EXPECT_EQ(o.LineWidth, c.width);
    }
}

// Checks only the x of both ends, since every matrix here moves or stretches along x alone.
TEST_F(ImpPdf_, MatricesMultiplyAndRestoreOnce) {
    struct Case {
        const char* what;
        const char* content;
        // Expected x of the start and the end, in points.
        double x0, x1;
    };
    // Each cm acts on the coordinates before the matrix already in force. With a shift of 100 and
    // then a scale of 2, x = 10 becomes 20 and then 120; the other order would give 220. A Q with
    // nothing saved is ignored: the shift of 5 outlives both of them.
    const Case cases[] = {
        {"inside q cm Q", "q 1 0 0 1 100 0 cm 0 0 m 10 0 l S Q", 100, 110},
        {"cm before q moves once", "1 0 0 1 100 0 cm q 0 0 m 10 0 l S Q", 100, 110},
        {"cm multiplies", "1 0 0 1 100 0 cm 2 0 0 1 0 0 cm 0 0 m 10 0 l S", 100, 120},
        {"Q restores the matrix", "q 2 0 0 1 50 0 cm Q 0 0 m 10 0 l S", 0, 10},
        {"Q without q keeps the state", "1 0 0 1 5 0 cm Q Q 0 0 m 10 0 l S", 5, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        ImpPdf::PlayContent(QByteArray(c.content));
        const auto o = Objects();
        ASSERT_EQ(o.size(), 1u);
        // Within 0.01 mm, the map's own step.
        EXPECT_NEAR(o[0].Points[0].x / Pt, c.x0, 0.03);
        EXPECT_NEAR(o[0].Points[1].x / Pt, c.x1, 0.03);
    }
}

TEST_F(ImpPdf_, StrokesOfEqualAttributesShareALayer) {
    // 0.737 pt is 0.26 mm.
    ImpPdf::PlayContent("0.737 w 0 G 0 0 m 9 9 l S 0 0 m 9 5 l S "
                        "1 j 0 0 m 9 9 l S 0 0 0 1 K 0 0 m 9 9 l S "
                        "0 0 9 9 re f 0.5 0.5 0 0 k 0 0 9 9 re f");
    // One name for each object, in drawing order. The 26 is the width in 0.01 mm, the next number
    // follows the 1 j, and the last one numbers the colours. It goes to 2 when K follows 0 G, and
    // areas count their colours from 1 apart from the lines.
    EXPECT_EQ(Layers(), (QStringList{"LINE 26 0 0 1", "LINE 26 0 0 1", "LINE 26 1 0 1", "LINE 26 1 0 2", "AREA 1",
                                     "AREA 2"}));
}

// Text that stands upright becomes an otUnformattedText object for each show operator, however
// many strings a TJ holds.
TEST_F(ImpPdf_, TextBecomesTextObjects) {
    struct Case {
        const char* what;
        const char* content;
        std::vector<QString> texts;
    };
    // The backslashes are doubled for C++, so the content holds \101, the octal code of "A". A \n
    // inside a string comes in as a carriage return and a line feed. The numbers between the
    // strings of a TJ add no space here.
    const Case cases[] = {
        {"TJ joins its strings", "BT [(Hel) -20 (lo)] TJ ET", {"Hello"}},
        {"octal escapes", "BT (A\\101B) Tj ET", {"AAB"}},
        {"a backslash", "BT (a\\\\b) Tj ET", {"a\\b"}},
        {"a tab", "BT (x\\ty) Tj ET", {"x\ty"}},
        {"a line break", "BT (x\\ny) Tj ET", {"x\r\ny"}},
        {"one object per show", "BT (a) Tj 0 -14 Td (b) Tj ET", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        ImpPdf::PlayContent(QByteArray(c.content));
        const auto objs = Objects();
        ASSERT_EQ(objs.size(), c.texts.size());
        for (size_t i = 0; i < objs.size(); ++i) {
            EXPECT_EQ(objs[i].Otp, otUnformattedText);
            EXPECT_EQ(Read(i).Text, c.texts[i]);
        }
    }
    Clear();
    // Tm replaces the text matrix and does not multiply it. The quarter turn in the second block
    // is overwritten before anything is shown, so "B" comes from a plain matrix. "A" sits exactly
    // where its Td puts it.
    ImpPdf::PlayContent("BT /F1 12 Tf 100 700 Td (A) Tj ET BT 0 1 -1 0 50 60 Tm 1 0 0 1 0 0 Tm (B) Tj ET");
    ASSERT_EQ(Objects().size(), 2u);
    const TZelkObject a = Read(0);
    EXPECT_EQ(a.Poly[0], (TPoint{U(100), U(700)}));
    EXPECT_EQ(a.Ang, 0);
    EXPECT_EQ(LayerName(Objects()[0].Layer), QStringLiteral("TEXT 0 1"));
}

// Text under a slanted matrix is gathered across several shows into one otLineText object, as long
// as the glyphs lie close together.
TEST_F(ImpPdf_, RotatedGlyphsBecomeLineText) {
    // Glyph by glyph along a path; a jump of 12 pt or more starts a new object.
    ImpPdf::PlayContent("BT 0.7071 0.7071 -0.7071 0.7071 10 10 Tm (a) Tj 0.7071 0.7071 -0.7071 0.7071 15 15 Tm (b) Tj "
                        "0.7071 0.7071 -0.7071 0.7071 100 100 Tm (c) Tj 0.7071 0.7071 -0.7071 0.7071 104 104 Tm (d) Tj "
                        "0 -14 Td (e) Tj ET");
    // From 10 to 15 is near enough to join a and b, and 15 to 100 starts the second object. The
    // last Td moves 14 pt along the slanted axes, which is 14 × 0.7071 = 9.9 pt in x and in y, and
    // e is expected to stay with c and d.
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(objs[0].Otp, otLineText);
    EXPECT_EQ(Read(0).Text, QStringLiteral("ab"));
    // Line text has one point for each glyph shown, so the second point is where b was placed.
    ASSERT_EQ(objs[0].Points.size(), 2u);
    EXPECT_EQ(objs[0].Points[1], (TPoint{U(15), U(15)}));
    EXPECT_EQ(Read(1).Text, QStringLiteral("cde"));
    EXPECT_EQ(LayerName(objs[0].Layer), QStringLiteral("LTEXT 0 1"));
}

// Asserts nothing about the objects: a case passes when PlayContent returns. What a case leaves in
// the map is not part of the test.
TEST_F(ImpPdf_, HostileContentEnds) {
    // In turn: more Q than q, numbers far outside the range of a map coordinate, a string without
    // its end, arrays and a dictionary left open before an inline image, operators short of or
    // flooded with operands, and text operators without operands or after their ET.
    const char* contents[] = {
        "q q q q q Q Q Q Q Q Q Q Q Q",
        "1e308 1e308 m 1e308 -1e308 l S 1 0 0 1 1e300 0 cm 0 0 m 1 1 l S",
        "(unterminated",
        "<< /a [ [ [ [ ] Do BI /W 1 ID \x01\x02 EI",
        "0 0 m 1 1 l 0 0 0 0 0 0 0 0 0 0 0 0 0 c c c v y h h h B b b* B* S",
        "BT /F9 Tf [1 2 (a)] TJ Tm Td T* ' \" ET ET",
    };
    for (const char* c : contents) {
        SCOPED_TRACE(c);
        Clear();
        ImpPdf::PlayContent(QByteArray(c));
    }
}

// Follows a whole import of a one-page file: objects, selection, work mode, layer names, the table
// beside the map, and the undo of it all in a single step.
TEST_F(ImpPdf_, APageIsCentredOnTheViewAndUndoneAtOnce) {
    const QString file = Folder.File(QStringLiteral("one.pdf"));
    WritePdf(file, {{"0 0 1 0 k 100 100 200 100 re f 0.5 G 100 100 m 300 200 l S", {}}});
    // A row the user gave beside the map stays.
    QFile crt(Folder.File(QStringLiteral("forest.kmdCrt")));
    ASSERT_TRUE(crt.open(QIODevice::WriteOnly));
    crt.write("101.000 AREA 1\r\n");
    crt.close();
    bool asked = false;
    // Assigns and returns true in one expression. The hook is there to prove that a file of one
    // page does not ask which page to read. It refers to a local variable and so is valid only
    // while this test runs.
    ImpPdf::PageDialogHook = [&](int, int&) { return asked = true; };
    ASSERT_TRUE(ImpPdf::CheckPdf(file));
    ImpPdf::ImportPdf(file);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 2u);
    // Both new objects are left selected, and the next check expects the mode in which they can be
    // edited at once.
    EXPECT_EQ(SelectedObjectCount, 2u);
    EXPECT_EQ(WorkMode, wmSelectAndEditObjects);
    // The drawing spans 100..300 pt across and 100..200 pt up: its centre lands on the view, unscaled
    // (within the map's step of 0.01 mm, 0.028 pt).
    EXPECT_NEAR((objs[0].Points[0].x - 512000) / Pt, -100, 0.03);
    // In map units the view's centre is x 512000, y −256000. The drawing's centre is 200, 150 pt,
    // so the rectangle's corner at 100, 100 must lie 100 pt to the left of it and 50 pt below.
    EXPECT_NEAR((objs[0].Points[0].y + 256000) / Pt, -50, 0.03);
    EXPECT_NEAR((objs[1].Points[1].x - 512000) / Pt, 100, 0.03);
    EXPECT_EQ(Cmyk(Read(0).Col).yellow, 255);
    // Grey 0.5 is expected at 127, where a CMYK component or tint of 0.5 gives 128 in the other
    // tests; the two conversions differ in how they treat 127.5.
    EXPECT_EQ(Cmyk(Read(1).Col).black, 127);
    EXPECT_EQ(Layers(), (QStringList{"AREA 1", "LINE 1 0 0 1"}));
    // The table beside the map kept its row and gained the others.
    ASSERT_TRUE(crt.open(QIODevice::ReadOnly));
    const QString table = QString::fromUtf8(crt.readAll());
    EXPECT_TRUE(table.contains(QStringLiteral("101.000 AREA 1"))) << table.toStdString();
    EXPECT_TRUE(table.contains(QStringLiteral("0.0 LINE 1 0 0 1"))) << table.toStdString();
    // A layer name that already has a row gets no second one. The user's row does not match this
    // text by accident: it ends its number in .000, which does not contain "0.0 ".
    EXPECT_FALSE(table.contains(QStringLiteral("0.0 AREA 1"))) << table.toStdString();
    crt.close();
    ASSERT_TRUE(Undo::CanUndo());
    ObjectIteration::DeselectAllObjects();
    // One undo has to take away both objects, so the import must record itself as one step.
    Undo::MakeUndo();
    EXPECT_TRUE(Objects().empty());
}

// The pages hold one, two and one objects, so a count of two can come from the second page alone.
// The file is written with object streams, which also puts the page objects through that kind of
// storage.
TEST_F(ImpPdf_, ThePageChosenIsReadAlone) {
    const QString file = Folder.File(QStringLiteral("three.pdf"));
    WritePdf(file, {{"0 0 10 10 re f", {}}, {"0 0 m 10 0 l S 0 0 m 0 10 l S", {}}, {"0 0 m 5 5 l S", {}}}, true);
    struct Case {
        const char* what;
        bool accept;
        int page;
        size_t objects;
    };
    // On cancel the hook still sets a page, 3, to show that the return value decides and the
    // number is then not used. A cancelled import leaves no object and shows no box.
    for (const Case c : {Case{"page 2", true, 2, 2}, Case{"cancelled", false, 3, 0}}) {
        SCOPED_TRACE(c.what);
        Clear();
        int offered = 0;
        // The hook receives the number of pages and returns the choice through its reference,
        // counted from 1. It is set anew in each pass because it refers to this pass's offered and
        // c.
        ImpPdf::PageDialogHook = [&](int n, int& page) {
            offered = n;
            page = c.page;
            return c.accept;
        };
        ImpPdf::ImportPdf(file);
        EXPECT_EQ(offered, 3);
        EXPECT_EQ(Objects().size(), c.objects);
        EXPECT_TRUE(BoxTexts().isEmpty());
    }
}

TEST_F(ImpPdf_, AnRgbPageInAScaledMatrixAgreesWithPoppler) {
    // A red line 5 pt wide and a blue square, drawn in a matrix of a tenth.
    const QString file = Folder.File(QStringLiteral("rgb.pdf"));
    // Under the matrix of 0.1 the line runs from 100 to 500 pt at a height of 400 with a width of
    // 5. The square covers 300 to 400 across and 100 to 200 up.
    WritePdf(file, {{"0.1 0 0 0.1 0 0 cm 1 0 0 RG 50 w 1000 4000 m 5000 4000 l S 0 0 1 rg 3000 1000 1000 1000 re f", {}}});
    Clear();
    ImpPdf::ImportPdf(file);
    ASSERT_EQ(Objects().size(), 2u);
    const TZelkObject line = Read(0), square = Read(1);
    // 5 × 2540 / 72 is 176.4, rounded to 176.
    EXPECT_EQ(line.LineWidth, 176);   // 5 pt in 0.01 mm
    const TCmyk red = Cmyk(line.Col), blue = Cmyk(square.Col);
    EXPECT_EQ((std::array<int, 4>{red.cyan, red.magenta, red.yellow, red.black}), (std::array<int, 4>{0, 255, 255, 0}));
    EXPECT_EQ((std::array<int, 4>{blue.cyan, blue.magenta, blue.yellow, blue.black}), (std::array<int, 4>{255, 255, 0, 0}));
    // Poppler's rendering at 72 dpi: the line 5 px high in red, the square 100 px in blue.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    const QString base = Folder.File(QStringLiteral("rgb"));
    // With -singlefile the tool adds .png to the base name and no page number, which is the name
    // loaded below.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"), {"-r", "72", "-png", "-singlefile", file, base}), 0);
    const QImage page(base + QStringLiteral(".png"));
    // At 72 dpi a pixel is a point, so the rows counted below are widths in points.
    ASSERT_EQ(page.size(), QSize(612, 792));
    int redRows = 0, blueRows = 0;
    for (int y = 0; y < page.height(); ++y) {
        // Both columns cross the line, which spans 100 to 500, and both reach the square. Red is
        // counted in the first and blue in the second, so neither colour disturbs the other's
        // count.
        const QRgb a = page.pixel(300, y), b = page.pixel(350, y);
        redRows += qRed(a) > 200 && qGreen(a) < 60 && qBlue(a) < 60;
        blueRows += qBlue(b) > 200 && qRed(b) < 60 && qGreen(b) < 60;
    }
    EXPECT_EQ(redRows, 5);
    EXPECT_EQ(blueRows, 100);
    // Ours: 5 pt wide, the square 100 pt a side.
    EXPECT_NEAR(line.LineWidth / 100.0 / 25.4 * 72, redRows, 0.05);
    const auto objs = Objects();
    // Points 0 and 2 are opposite corners of the rectangle, so their difference in y is its full
    // height.
    EXPECT_NEAR((objs[1].Points[2].y - objs[1].Points[0].y) / Pt, blueRows, 0.05);
}

// The page is built by hand because WritePdf gives each page a single content stream.
TEST_F(ImpPdf_, AnArrayOfContentStreamsReadsAsOne) {
    // A path goes on across streams; what is no stream in the array is passed over.
    const QString file = Folder.File(QStringLiteral("parts.pdf"));
    {
        QPDF q;
        q.emptyPDF();
        QPDFObjectHandle page =
            q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>"));
        QPDFObjectHandle parts = QPDFObjectHandle::newArray();
        parts.appendItem(q.newStream("0 0 m 10 0 l"));
        // The stream before ends in an l and this one begins with a number. The joined content
        // needs white space between them, or the two would run together into one unknown word.
        parts.appendItem(q.newStream("20 20 l S"));
        // An integer where a stream belongs: the area in the stream after it must still be read.
        parts.appendItem(QPDFObjectHandle::newInteger(5));
        parts.appendItem(q.newStream("0 0 9 9 re f"));
        page.replaceKey("/Contents", parts);
        QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(page), false);
        const QByteArray name = QFile::encodeName(file);
        QPDFWriter w(q, name.constData());
        w.write();
    }
    ImpPdf::ImportPdf(file);
    const auto o = Objects();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].Otp, otLine);
    // Two points from the first stream and one from the second: neither the path nor the current
    // point is reset between streams.
    EXPECT_EQ(o[0].Points.size(), 3u);
    EXPECT_EQ(o[1].Otp, otArea);
    EXPECT_TRUE(BoxTexts().isEmpty());
}

// A page whose content inflates past its bound: the import stops before the
// memory is taken and says which file and the limit; just inside it reads.
TEST_F(ImpPdf_, AContentPastItsBoundIsRefusedWithItsSize) {
    // The rectangle is the whole drawing. The two megabytes of blanks deflate to very little, so
    // the file stays small while its content does not.
    const std::string content = "0 0 10 10 re f\n" + std::string(2 << 20, ' ');
    const QString file = Folder.File(QStringLiteral("bomb.pdf"));
    WritePdf(file, {{content, {}}});
    const int64_t saved = Compress::ExpansionCeiling;
    struct TCase { int64_t Ceiling; bool Read; };
    // Pins the bound to the byte: a ceiling equal to the content's size still reads, and one byte
    // less refuses.
    for (const TCase c : {TCase{int64_t(content.size()), true}, TCase{int64_t(content.size()) - 1, false}}) {
        SCOPED_TRACE(c.Ceiling);
        Compress::ExpansionCeiling = c.Ceiling;
        // Boxes of the pass before would otherwise count for this one.
        ZelkTest::ResetBoxes();
        ImpPdf::ImportPdf(file);
        ExpectReadOrRefused(c.Read, QStringLiteral("bomb.pdf"), QStringLiteral("the limit is"));
    }
    // The ceiling is a global that later tests read too.
    Compress::ExpansionCeiling = saved;
}

// A big map page packs its drawing two to five times, so its content may
// pass the content floor (a 101 MB page held 261 MB): the bound grows to ten
// times the file. A page of the same content size that packs into almost
// nothing is still refused at the floor. The floor is lowered to 256 KB here.
TEST_F(ImpPdf_, ABigPageReadsBeyondTheFloorWhereItsFileHoldsItsWeight) {
    const int64_t savedFloor = Compress::ContentFloor;
    Compress::ContentFloor = int64_t(256) << 10;
    // 20,000 segments of coordinates that do not repeat: about 300 KB, packing
    // about 2.5 times, as the big map's did.
    std::string drawn = "0 0 m\n";
    // A fixed seed gives the same sequence of numbers on each run, so the packed size, on which
    // the test rests, does not wander.
    uint32_t seed = 12345;
    // The multiplication is meant to wrap at 32 bits, which unsigned arithmetic defines. The shift
    // drops the lowest bits, which repeat after short cycles in such a generator and would pack
    // too well.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 100000;
    };
    for (int i = 0; i < 20000; ++i)
        drawn += std::to_string(next() / 100) + "." + std::to_string(next() % 100) + " " + std::to_string(next() / 100)
                 + "." + std::to_string(next() % 100) + " l\n";
    drawn += "S\n";
    // The content has to pass the lowered floor; below it both pages would be read and the second
    // case would show nothing.
    ASSERT_GT(drawn.size(), size_t(256) << 10);
    // As long as the drawn content and a few bytes more, so the two cases differ in how well they
    // pack and not in their size.
    const std::string blank = "0 0 10 10 re f\n" + std::string(drawn.size(), ' ');
    struct TCase { const char* What; const std::string* Content; bool Read; };
    for (const TCase c : {TCase{"drawn", &drawn, true}, TCase{"blank", &blank, false}}) {
        SCOPED_TRACE(c.What);
        const QString file = Folder.File(QStringLiteral("%1.pdf").arg(QLatin1String(c.What)));
        // With the ratio of ten, about 300 KB of content needs a file of at least 30 KB. Packed
        // 2.5 times it makes about 120 KB, well above that, while blanks shrink far below it.
        WritePdf(file, {{*c.Content, {}}});
        // The drawn page's file holds more than a tenth of its content, the blank one's far less.
        EXPECT_EQ(QFileInfo(file).size() * Compress::ContentRatio >= int64_t(c.Content->size()), c.Read);
        ZelkTest::ResetBoxes();
        ImpPdf::ImportPdf(file);
        // The name of blank.pdf serves both passes because the drawn page is to be read and has no
        // refusal to name. The limit quoted is the lowered floor of 256 KB, not ten times the tiny
        // file.
        ExpectReadOrRefused(c.Read, QStringLiteral("blank.pdf"), QStringLiteral("the limit is 256 KB"));
    }
    Compress::ContentFloor = savedFloor;
}

TEST_F(ImpPdf_, FormsArePlayedEachTimeAndImagesCounted) {
    const QString file = Folder.File(QStringLiteral("forms.pdf"));
    // Serves both files of this test, so each carries the form and the image in its resources
    // whether its content draws them or not.
    auto resources = [](QPDF& q, QPDFObjectHandle& res) {
        QPDFObjectHandle form = q.newStream("0 0 m 10 0 l S Q Q");
        form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 10 10]"));
        // Shifts the form by 50 pt on top of the page's own matrix: the first drawing lands at 50,
        // the second at 100 + 50.
        form.getDict().replaceKey("/Matrix", QPDFObjectHandle::parse("[1 0 0 1 50 0]"));
        // One pixel of three bytes, as the width, height, colour space and depth below declare.
        QPDFObjectHandle image = q.newStream(std::string(3, '\xff'));
        image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(1));
        image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(1));
        image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        QPDFObjectHandle x = QPDFObjectHandle::newDictionary();
        x.replaceKey("/Fm0", form);
        x.replaceKey("/Im0", image);
        res.replaceKey("/XObject", x);
    };
    // A form's unmatched Q ends at its own start.
    WritePdf(file, {{"/Fm0 Do q 1 0 0 1 100 0 cm /Fm0 Do Q", resources}});
    ImpPdf::ImportPdf(file);
    auto objs = Objects();
    ASSERT_EQ(objs.size(), 2u);
    // 50..60 pt and 150..160 pt: the second 100 pt to the right.
    EXPECT_NEAR((objs[1].Points[0].x - objs[0].Points[0].x) / Pt, 100, 0.01);
    // The image lies in this page's resources too, but no Do names it, so it is not counted and no
    // box appears.
    EXPECT_TRUE(BoxTexts().isEmpty());

    Clear();
    // The shipped English texts: the tests load no language file.
    QStringList lines;
    QString error;
    // The second half compares a message word by word, so it takes the texts from the shipped
    // language file.
    ASSERT_TRUE(Strings::ReadTextFileLines(Platform::LanguagesFolder() + QStringLiteral("/English.ini"), lines, error))
        << error.toStdString();
    const QString savedImages = s_TheImportFileContainsImages;
    const QString savedCannot = s_ZelkCannotImportImagesTheyMustBeLoadedAsBackgroundMaps;
    // Puts the two global texts back on every way out, the early return of a failed ASSERT below
    // included.
    const auto restore = qScopeGuard([savedImages, savedCannot] {
        s_TheImportFileContainsImages = savedImages;
        s_ZelkCannotImportImagesTheyMustBeLoadedAsBackgroundMaps = savedCannot;
    });
    s_TheImportFileContainsImages = Strings::ReadLanguageString(lines, QStringLiteral("s_TheImportFileContainsImages"));
    s_ZelkCannotImportImagesTheyMustBeLoadedAsBackgroundMaps =
        Strings::ReadLanguageString(lines, QStringLiteral("s_ZelkCannotImportImagesTheyMustBeLoadedAsBackgroundMaps"));
    // This page draws the image alone. The import then has two things to say: that there is
    // nothing to bring in, and how many images there were.
    WritePdf(file, {{"q 10 0 0 10 0 0 cm /Im0 Do Q", resources}});
    ImpPdf::ImportPdf(file);
    EXPECT_TRUE(Objects().empty());
    const QStringList boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].contains(s_TheImportFileContainsNoVectorFeatures));
    // The number in brackets is filled in from the count of images drawn.
    EXPECT_EQ(boxes[1], QStringLiteral("The import file contains images (1). ZELK cannot import images. They must be "
                                       "loaded as background maps."));
}

// Three ways to a layer name: an optional content group's /Name, a property dictionary's /Title
// under another tag, and a property name that the resources do not hold.
TEST_F(ImpPdf_, LayersAndFontsComeFromTheResources) {
    const QString file = Folder.File(QStringLiteral("layers.pdf"));
    auto resources = [](QPDF& q, QPDFObjectHandle& res) {
        // The name is a UTF-16 text string with its byte order mark, so the import has to decode
        // it to arrive at "Roads".
        QPDFObjectHandle ocg = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name <FEFF0052006F006100640073> >>"));
        QPDFObjectHandle props = QPDFObjectHandle::newDictionary();
        props.replaceKey("/MC0", ocg);
        // A direct dictionary with /Title in place of /Name, used under the tag /Layer and not
        // /OC.
        props.replaceKey("/MC1", QPDFObjectHandle::parse("<< /Title (Water) >>"));
        res.replaceKey("/Properties", props);
        QPDFObjectHandle cmap = q.newStream("/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                                            "1 begincodespacerange <0000> <FFFF> endcodespacerange "
                                            "1 beginbfrange <0001> <0002> <0048> endbfrange endcmap");
        QPDFObjectHandle font = q.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type0 /BaseFont /Sub /Encoding /Identity-H >>"));
        // Codes in the content are two bytes, as the map's code space says: <0001> gives U+0048,
        // "H", and <0002> the next, "I".
        font.replaceKey("/ToUnicode", cmap);
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", font);
        res.replaceKey("/Font", fonts);
    };
    WritePdf(file, {{"/OC /MC0 BDC 0 0 m 9 9 l S EMC /Layer /MC1 BDC 0 0 9 9 re f EMC /OC /MC9 BDC "
                     "BT /F1 10 Tf <00010002> Tj ET EMC",
                     resources}});
    ImpPdf::ImportPdf(file);
    // /MC9 is missing from /Properties, so the layer takes the name as the content writes it,
    // slash included. Each EMC ends its layer before the next begins.
    EXPECT_EQ(Layers(), (QStringList{"Roads 1 1", "Water 1", "/MC9 1"}));
    EXPECT_EQ(Read(2).Text, QStringLiteral("HI"));
}

TEST_F(ImpPdf_, AFileThatCannotBeOpenedGivesOneBoxAndNothing) {
    const QString damaged = Folder.File(QStringLiteral("damaged.pdf"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Has a header and a catalog but no cross-reference table and no /Pages, so there is no page
    // to reach even after a repair.
    f.write("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ngarbage\n%%EOF\n");
    f.close();
    const QString locked = Folder.File(QStringLiteral("locked.pdf"));
    // The import is not given "secret", so this file has to fail on its password.
    WritePdf(locked, {{"0 0 9 9 re f", {}}}, false, "secret");
    const QString open = Folder.File(QStringLiteral("open.pdf"));
    // Encrypted just as the locked file is, but with an empty user password.
    WritePdf(open, {{"0 0 9 9 re f", {}}}, false, "");
    for (const QString& file : {damaged, locked}) {
        SCOPED_TRACE(file.toStdString());
        Clear();
        ImpPdf::ImportPdf(file);
        EXPECT_TRUE(Objects().empty());
        // One failure, one box: the reading and the caller must not both report it.
        ASSERT_EQ(BoxTexts().size(), 1);
        // The box may name the file by its full path or by its name alone.
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(file)
                    || ZelkTest::ShownBoxes()[0].Request.Text.contains(QFileInfo(file).fileName()))
            << BoxTexts()[0].toStdString();
    }
    // An empty user password opens as the file's reader would.
    Clear();
    ImpPdf::ImportPdf(open);
    EXPECT_EQ(Objects().size(), 1u);
}

// Takes no view on how much of a damaged file can be saved. The rule is that an import may not end
// silently: it leaves objects or it says something.
TEST_F(ImpPdf_, EveryDamagedFileEndsInObjectsOrInAMessage) {
    const QString good = Folder.File(QStringLiteral("good.pdf"));
    std::string content;
    for (int k = 0; k < 40; ++k)
        content += std::to_string(k) + " 0 m " + std::to_string(k) + " 50 l S\n";
    WritePdf(good, {{content, {}}});
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    QByteArray flipped = whole;
    // The same bytes back to front: full length and no header at its place, unlike the cuts, which
    // keep a good beginning.
    std::reverse(flipped.begin(), flipped.end());
    struct Case { std::string what; QByteArray bytes; };
    std::vector<Case> cases = {{"empty", QByteArray()}, {"flipped", flipped}, {"header only", "%PDF-1.4\n"}};
    // The cuts remove the end of the file, where the cross-reference data and the trailer are, and
    // the shorter ones take the objects as well.
    for (int tenth = 1; tenth < 10; ++tenth)
        cases.push_back({"cut at " + std::to_string(tenth) + "/10", whole.left(whole.size() * tenth / 10)});
    const QString damaged = Folder.File(QStringLiteral("damaged.pdf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        ZelkTest::ResetBoxes();
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        ImpPdf::ImportPdf(damaged);
        // Both outcomes are allowed because qpdf can rebuild a file without its table by scanning
        // for objects; which cuts it can rescue is not fixed here.
        EXPECT_TRUE(!Objects().empty() || !BoxTexts().isEmpty());
        // A message for the user must not carry the name of the code it came from.
        for (const QString& b : BoxTexts())
            EXPECT_FALSE(b.contains(QLatin1String("ImpPdf"))) << b.toStdString();
    }
}

// One count on either side of the limit. Beyond it nothing stays selected, not the first 200, and
// the work mode is left as it was.
TEST_F(ImpPdf_, AtMostTwoHundredStaySelected) {
    for (int n : {150, 250}) {
        SCOPED_TRACE(n);
        Clear();
        ObjectIteration::DeselectAllObjects();
        // Sets the mode to a known value, so that the second pass does not find the edit mode the
        // first one left behind and take it for its own result.
        WorkMode = 0;
        std::string content;
        for (int i = 0; i < n; ++i)
            content += std::to_string(i) + " 0 m " + std::to_string(i) + " 10 l S\n";
        const QString file = Folder.File(QStringLiteral("many.pdf"));
        WritePdf(file, {{content, {}}});
        ImpPdf::ImportPdf(file);
        EXPECT_EQ(Objects().size(), size_t(n));
        EXPECT_EQ(SelectedObjectCount, n == 150 ? 150u : 0u);
        EXPECT_EQ(WorkMode, n == 150 ? int32_t(wmSelectAndEditObjects) : 0);
        ASSERT_TRUE(Undo::CanUndo());
        // However many objects there are, a single undo takes back the whole import.
        Undo::MakeUndo();
        EXPECT_TRUE(Objects().empty());
    }
}

// Our own PDF export (its colours drawn as forms) comes back as the same
// geometry and CMYK colours, at paper size.
TEST_F(ImpPdf_, OurOwnExportComesBack) {
    constexpr int32_t Mm = MapUnitsPerMm;
    // Masks off the low bits, which carry the point flags; a coordinate with stray bits there
    // would be read as a curve or a hole.
    auto xy = [](double x, double y) { return TPoint{int32_t(x * Mm) & CoordinateMask, int32_t(y * Mm) & CoordinateMask}; };
    TMemoryRenderDocument doc;
    doc.Name = Folder.File(QStringLiteral("source.kmd"));
    // Tab-separated fields with the number in n and the inks in percent. The objects below refer
    // to these numbers through Col. Brown's 56, 100 and 18 percent come back as 143, 255 and 46 of
    // 255.
    doc.Colors = {QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\to1"), QStringLiteral("Brown\tn2\tc0\tm56\ty100\tk18")};
    auto graphic = [&](uint8_t otp, int32_t colour, std::vector<TPoint> points, int16_t width) {
        TZelkObject o;
        o.Sym = symGraphicObject;
        o.Otp = otp;
        o.Col = colour;
        o.LineWidth = width;
        o.Poly.assign(points.begin(), points.end());
        // The count has to agree with the points in Poly.
        o.nItem = uint32_t(points.size());
        doc.AddObject(o);
    };
    // The area goes in before the line, and the checks below read the import back in that order.
    graphic(otArea, 2, {xy(0, 0), xy(20, 0), xy(20, 20), xy(0, 20), xy(0, 0)}, 0);
    graphic(otLine, 1, {xy(0, 10), xy(20, 10)}, 200);
    ExpPdf::TPdfJob job;
    job.Extent = LRect{0, 0, 20 * Mm, 20 * Mm};
    job.FileName = Folder.File(QStringLiteral("export.pdf"));
    // Equal scales export at 1:1, so the 20 mm extent and the width of 200, which is 2 mm, should
    // return unchanged but for rounding.
    job.MapScale = job.OutputScale = 10000;
    ASSERT_TRUE(ExpPdf::PrintPdfDocument(doc, job));
    ZelkTest::ResetBoxes();
    ASSERT_TRUE(ImpPdf::CheckPdf(job.FileName));
    ImpPdf::ImportPdf(job.FileName);
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 2u) << BoxTexts().join(QLatin1Char('|')).toStdString();
    const TZelkObject area = Read(0), line = Read(1);
    EXPECT_EQ(area.Otp, otArea);
    EXPECT_EQ(line.Otp, otLine);
    const TCmyk brown = Cmyk(area.Col), black = Cmyk(line.Col);
    EXPECT_EQ(brown.magenta, 143);
    EXPECT_EQ(brown.yellow, 255);
    EXPECT_NEAR(brown.black, 46, 1);
    EXPECT_EQ(black.black, 255);
    EXPECT_NEAR(line.LineWidth, 200, 1);
    // Takes the extent over all points and not two chosen corners, so the check does not depend on
    // where the outline starts or which way it runs after the round trip.
    int32_t x1 = INT32_MAX, x2 = INT32_MIN;
    for (const TPoint& p : objs[0].Points)
        x1 = std::min(x1, p.x), x2 = std::max(x2, p.x);
    EXPECT_NEAR(double(x2 - x1) / Mm, 20, 0.02);
    ASSERT_EQ(objs[1].Points.size(), 2u);
    EXPECT_NEAR(double(objs[1].Points[1].x - objs[1].Points[0].x) / Mm, 20, 0.02);
}

#endif  // ZELK_NO_QPDF

#ifndef ZELK_NO_QPDF
namespace {

// A page whose content uses /CS0 from its resources and a form /Fm0 of its own content.
TPage IpSpotPage(const std::string& content, const std::string& space, const std::string& form = {},
                 const std::string& function4 = {}) {
    // Captures copies, because WritePdf calls this after the arguments, some of them temporaries,
    // are gone.
    return {content, [=](QPDF& q, QPDFObjectHandle& res) {
                std::string text = space;
                // F4 in the text marks the place of the calculator. A stream cannot be written
                // inside the parsed text, so null holds its place. The first "F4" found is the one
                // replaced, so a space that holds these two characters elsewhere, in a hex table
                // for instance, would be altered.
                const size_t f4 = text.find("F4");
                if (f4 != std::string::npos)
                    text.replace(f4, 2, "null");
                QPDFObjectHandle array = QPDFObjectHandle::parse(text);
                if (!function4.empty()) {
                    // The calculator is a stream: it takes the place of the null.
                    QPDFObjectHandle f = q.newStream(function4);
                    f.getDict().replaceKey("/FunctionType", QPDFObjectHandle::newInteger(4));
                    f.getDict().replaceKey("/Domain", QPDFObjectHandle::parse("[0 1 0 1]"));
                    // Four outputs, one for each ink of the /DeviceCMYK alternate that the
                    // calculator cases use.
                    f.getDict().replaceKey("/Range", QPDFObjectHandle::parse("[0 1 0 1 0 1 0 1]"));
                    // Item 3 is the tint transform, after the family, the colorant names and the
                    // alternate space.
                    array.setArrayItem(3, f);
                }
                QPDFObjectHandle cs = QPDFObjectHandle::newDictionary();
                cs.replaceKey("/CS0", array);
                res.replaceKey("/ColorSpace", cs);
                if (form.empty())
                    return;
                // The form gets no /Resources of its own: a /CS0 in its content has to be found in
                // those of the page that plays it.
                QPDFObjectHandle fm = q.newStream(form);
                fm.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
                fm.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
                fm.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 100 100]"));
                QPDFObjectHandle x = QPDFObjectHandle::newDictionary();
                x.replaceKey("/Fm0", fm);
                res.replaceKey("/XObject", x);
            }};
}

// Two pieces split at 0.5: (0.2 0 0 0) times the tint below, (0 0.4 0 0) up to (0 1 0 0) from it on.
const char* const IpStep =
    "[/Separation /Step /DeviceCMYK << /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] "
    "/Functions [<< /FunctionType 2 /Domain [0 1] /C1 [0.2 0 0 0] /N 1 >> "
    "<< /FunctionType 2 /Domain [0 1] /C0 [0 0.4 0 0] /C1 [0 1 0 0] /N 1 >>] >>]";
// At tint 0.8 magenta is 0.5 × 0.8 = 0.4, so 102, and yellow 0.8, so 204. At full tint they are
// 128 and 255.
const char* const IpOrange =
    "[/Separation /Orange /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.5 1 0] /N 1 >>]";

}  // namespace

// A form plays on its own operand stack: the name Do took is not the first
// operand of the form's first operator.
TEST_F(ImpPdf_, AFormStartingWithAColourKeepsIt) {
    struct Case { const char* what; const char* form; TCmyk col; };
    // If the name given to Do were left among the operands, each first operator here would read
    // its values one place off. In the last case cs sets the colour by itself: a Separation space
    // starts at tint 1, hence 128 and 255.
    const Case cases[] = {
        {"k", "0 1 0 0 k 0 0 9 9 re f", {0, 255, 0, 0}},
        {"rg", "1 0 0 rg 0 0 9 9 re f", {0, 255, 255, 0}},
        {"g", "0.5 g 0 0 9 9 re f", {0, 0, 0, 127}},
        {"cs of a spot colour, then scn", "/CS0 cs 0.8 scn 0 0 9 9 re f", {0, 102, 204, 0}},
        {"cs alone: full tint", "/CS0 cs 0 0 9 9 re f", {0, 128, 255, 0}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        const QString file = Folder.File(QStringLiteral("form%1.pdf").arg(n++));
        WritePdf(file, {IpSpotPage("/Fm0 Do", IpOrange, c.form)});
        ImpPdf::ImportPdf(file);
        ASSERT_EQ(Objects().size(), 1u) << BoxTexts().join(QLatin1Char('|')).toStdString();
        const TCmyk got = Cmyk(Read(0).Col);
        EXPECT_EQ(got.cyan, c.col.cyan);
        EXPECT_EQ(got.magenta, c.col.magenta);
        EXPECT_EQ(got.yellow, c.col.yellow);
        EXPECT_EQ(got.black, c.col.black);
        EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
    }
}

// Separation and DeviceN colours come in as their alternates at the tints;
// a tint transform the import cannot evaluate leaves black at the tint, and
// the import counts those objects. Indexed colours come from their tables.
TEST_F(ImpPdf_, SpotAndIndexedColoursComeInThroughTheirSpaces) {
    struct Case {
        const char* what;
        // The colour space array as PDF text; "F4" in it stands for the calculator in function4.
        const char* space;
        const char* content;
        // Checked on the first object. Type 2 with exponent 2 gives 0.5² = 0.25, so 64. In the
        // Olive case 0.75 lies halfway through the upper piece: cyan 0.2 + 0.8 × 0.5 = 0.6, so
        // 153, and yellow 0.5, so 128. At 0.5 exactly, Step's upper piece starts at 0.4, so 102;
        // at 0.4999 its lower piece is all but finished at 0.2, so 51.
        TCmyk col;
        // A calculator runs on a stack that starts with the tints. For 0.4 0.6, exch leaves 0.6
        // 0.4, two zeros follow, and 4 -1 roll brings the lowest to the top: 0.4 0 0 0.6, so 102
        // and 153. The arithmetic case turns 0.45 into 0.55, 0.25, 0.225 and 0.28125, so 140, 64,
        // 57 and 72.
        const char* function4 = "";
        const char* uncoloured = "";   // the start of the box that counts them
    };
    // Indexed tables hold one byte per component of the base space: in CMYK, index 1 starts at the
    // fifth byte, FF 80 00 00. Index 7 with a hival of 2 reads entry 2, blue. Grey 30 hex is 48,
    // so black is 255 − 48 = 207. Where the transform cannot be read, black carries the tint: 0.8
    // gives 204. The Gold case draws two areas to show that the box counts objects, not colours.
    const Case cases[] = {
        {"Separation, type 2, tint 0.8", IpOrange, "/CS0 cs 0.8 scn 0 0 9 9 re f", {0, 102, 204, 0}},
        {"stroked with SCN", IpOrange, "/CS0 CS 0.5 SCN 0 0 m 9 9 l S", {0, 64, 128, 0}},
        {"tint 0: no ink", IpOrange, "/CS0 cs 0 sc 0 0 9 9 re f", {0, 0, 0, 0}},
        {"tint beyond 1 is 1", IpOrange, "/CS0 cs 1.7 sc 0 0 9 9 re f", {0, 128, 255, 0}},
        {"type 2 of exponent 2",
         "[/Separation /Blue /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C1 [1 0 0 0] /N 2 >>]",
         "/CS0 cs 0.5 scn 0 0 9 9 re f", {64, 0, 0, 0}},
        {"RGB alternate",
         "[/Separation /Red /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >>]",
         "/CS0 cs 1 scn 0 0 9 9 re f", {0, 255, 255, 0}},
        {"type 3 stitching two pieces",
         "[/Separation /Olive /DeviceCMYK << /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] "
         "/Functions [<< /FunctionType 2 /Domain [0 1] /C1 [0.2 0 0 0] /N 1 >> "
         "<< /FunctionType 2 /Domain [0 1] /C0 [0.2 0 0 0] /C1 [1 0 1 0] /N 1 >>] >>]",
         "/CS0 cs 0.75 scn 0 0 9 9 re f", {153, 0, 128, 0}},
        {"DeviceN of two through a calculator", "[/DeviceN [/Cyan /Spot] /DeviceCMYK F4]",
         "/CS0 cs 0.4 0.6 scn 0 0 9 9 re f", {102, 0, 0, 153}, "{ exch 0 0 4 -1 roll }"},
        {"type 4 with ifelse", "[/Separation /Cut /DeviceCMYK F4]", "/CS0 cs 0.7 scn 0 0 9 9 re f", {0, 0, 0, 255},
         "{ 0.5 gt { 0 0 0 1 } { 0 0 0 0 } ifelse }"},
        {"calculator: add, sub, mul and div",
         "[/Separation /Mix /DeviceCMYK F4]", "/CS0 cs 0.45 scn 0 0 9 9 re f", {140, 64, 57, 72},
         "{ dup 0.1 add exch dup 0.2 sub exch dup 0.5 mul exch 1.6 div }"},
        {"stitching: a tint exactly on a bound takes the upper piece", IpStep,
         "/CS0 cs 0.5 scn 0 0 9 9 re f", {0, 102, 0, 0}},
        {"stitching: just under the bound takes the lower piece", IpStep,
         "/CS0 cs 0.4999 scn 0 0 9 9 re f", {51, 0, 0, 0}},
        // An /Indexed colour is the table's entry in its base space; cs alone
        // sets index 0 and an index past hival takes the last entry.
        {"indexed CMYK, index 1", "[/Indexed /DeviceCMYK 1 <00000000FF800000>]", "/CS0 cs 1 scn 0 0 9 9 re f",
         {255, 128, 0, 0}},
        {"indexed CMYK, cs alone is index 0", "[/Indexed /DeviceCMYK 1 <0000FF30FF800000>]", "/CS0 cs 0 0 9 9 re f",
         {0, 0, 255, 48}},
        {"indexed RGB, index 1 green", "[/Indexed /DeviceRGB 2 <FF000000FF000000FF>]", "/CS0 cs 1 sc 0 0 9 9 re f",
         {255, 0, 255, 0}},
        {"indexed RGB, stroked, index past hival", "[/Indexed /DeviceRGB 2 <FF000000FF000000FF>]",
         "/CS0 CS 7 SCN 0 0 m 9 9 l S", {255, 255, 0, 0}},
        {"indexed grey", "[/Indexed /DeviceGray 1 <FF30>]", "/CS0 cs 1 scn 0 0 9 9 re f", {0, 0, 0, 207}},
        {"a sampled function is not read", "[/Separation /Gold /DeviceCMYK << /FunctionType 0 /Domain [0 1] >>]",
         "/CS0 cs 0.8 scn 0 0 9 9 re f 0 0 9 5 re f", {0, 0, 0, 204}, "",
         "2 objects are in the spot colour \"Gold\", whose colour the file gives in a form the import cannot read. "
         "They came in black"},
        {"a hostile calculator is not read", "[/Separation /Odd /DeviceCMYK F4]", "/CS0 cs 0.5 scn 0 0 9 9 re f",
         {0, 0, 0, 128}, "{ 1e300 -1 idiv 1e300 mod 99 99 roll 1e19 copy 3 bitshift }",
         "One object is in the spot colour \"Odd\""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        const QString file = Folder.File(QStringLiteral("spot%1.pdf").arg(n++));
        WritePdf(file, {IpSpotPage(c.content, c.space, {}, c.function4)});
        ImpPdf::ImportPdf(file);
        // Asks for at least one object and not exactly one, since the Gold case draws two.
        ASSERT_FALSE(Objects().empty());
        const TCmyk got = Cmyk(Read(0).Col);
        EXPECT_EQ(got.cyan, c.col.cyan);
        EXPECT_EQ(got.magenta, c.col.magenta);
        EXPECT_EQ(got.yellow, c.col.yellow);
        EXPECT_EQ(got.black, c.col.black);
        // An empty uncoloured means that the colour could be worked out, so the import has nothing
        // to say.
        if (!*c.uncoloured) {
            EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
            continue;
        }
        ASSERT_EQ(BoxTexts().size(), 1);
        // Pins the start of the message, with its count and the colour's name; the rest of the
        // wording may change.
        EXPECT_TRUE(BoxTexts()[0].startsWith(QLatin1String(c.uncoloured))) << BoxTexts()[0].toStdString();
    }
}

// A calculator or an /Indexed table is small; one whose stream claims to
// unpack to 256 MB is read only as far as the colour needs it: the colour
// is right and the import takes a few megabytes, not the stream's size.
TEST_F(ImpPdf_, ATableOrCalculatorThatUnpacksToGigabytesIsReadOnlyAsFarAsNeeded) {
    // The head, then 256 MB of blanks, deflated a megabyte at a time.
    auto packed = [](const std::string& head) {
        // Zeroed because deflateInit reads the allocator fields and takes null there as the wish
        // for its own.
        z_stream z{};
        // Level 1 is the fastest, and blanks still pack into less than the 2 MB demanded below.
        EXPECT_EQ(deflateInit(&z, 1), Z_OK);
        std::string out, chunk(1 << 20, ' ');
        std::string buf(1 << 16, '\0');
        auto feed = [&](const std::string& in, int flush) {
            // zlib declares next_in without const in its usual build, though it does not write to
            // the input; hence the cast.
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
            z.avail_in = uInt(in.size());
            // A full output buffer means that deflate may have more to give; the loop ends when it
            // leaves room, which also means that the input is used up.
            do {
                z.next_out = reinterpret_cast<Bytef*>(buf.data());
                z.avail_out = uInt(buf.size());
                deflate(&z, flush);
                out.append(buf.data(), buf.size() - z.avail_out);
            } while (z.avail_out == 0);
        };
        // The head has to come first in the stream: the colour can then be found without unpacking
        // the blanks behind it.
        feed(head, Z_NO_FLUSH);
        for (int i = 0; i < 255; ++i)
            feed(chunk, Z_NO_FLUSH);
        // The last of the 256 chunks goes in with Z_FINISH, which closes the stream with its
        // checksum.
        feed(chunk, Z_FINISH);
        deflateEnd(&z);
        return out;
    };
    struct Case {
        const char* What;
        const char* Space;   // the stream takes the place of its null
        // The table starts with zero bytes, so its length is given explicitly.
        std::string Head;
        const char* Content;
        TCmyk Col;
    };
    const Case cases[] = {
        {"calculator", "[/Separation /Cut /DeviceCMYK null]", "{ 0.5 gt { 0 0 0 1 } { 0 0 0 0 } ifelse }",
         "/CS0 cs 0.7 scn 0 0 9 9 re f", {0, 0, 0, 255}},
        {"indexed table", "[/Indexed /DeviceCMYK 1 null]", std::string("\x00\x00\x00\x00\xff\x80\x00\x00", 8),
         "/CS0 cs 1 scn 0 0 9 9 re f", {255, 128, 0, 0}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Clear();
        const std::string data = packed(c.Head);
        // Shows that the file itself is small, so that memory growth in the import could come only
        // from unpacking.
        ASSERT_LT(data.size(), size_t(2) << 20);
        const QString file = Folder.File(QStringLiteral("huge%1.pdf").arg(n++));
        WritePdf(file, {{c.Content, [&](QPDF& q, QPDFObjectHandle& res) {
                             QPDFObjectHandle array = QPDFObjectHandle::parse(c.Space);
                             QPDFObjectHandle f = q.newStream();
                             // The data are deflated already, so they are handed over together
                             // with their filter name and no decode parameters.
                             f.replaceStreamData(data, QPDFObjectHandle::newName("/FlateDecode"),
                                                 QPDFObjectHandle::newNull());
                             // A calculator needs the keys of a function; the table of an /Indexed
                             // space is a plain stream. Both belong at item 3 of their array.
                             if (array.getArrayItem(0).getName() == "/Separation") {
                                 f.getDict().replaceKey("/FunctionType", QPDFObjectHandle::newInteger(4));
                                 f.getDict().replaceKey("/Domain", QPDFObjectHandle::parse("[0 1]"));
                                 f.getDict().replaceKey("/Range", QPDFObjectHandle::parse("[0 1 0 1 0 1 0 1]"));
                             }
                             array.setArrayItem(3, f);
                             QPDFObjectHandle cs = QPDFObjectHandle::newDictionary();
                             cs.replaceKey("/CS0", array);
                             res.replaceKey("/ColorSpace", cs);
                         }}});
        TCmyk got{};
        const int64_t growth = ZelkTest::PeakGrowth([&] { ImpPdf::ImportPdf(file); });
        // A negative growth means that the platform gave no measurement, and the check is left
        // out. The limit of 64 MB is a quarter of what the stream unpacks to.
        if (growth >= 0)
            EXPECT_LT(growth, int64_t(64) << 20);
        // The colour is checked on this second import. Exactly one object is expected after it, so
        // the measured run above must not leave its own object in the map seen here.
        ImpPdf::ImportPdf(file);
        ASSERT_EQ(Objects().size(), 1u) << BoxTexts().join(QLatin1Char('|')).toStdString();
        got = Cmyk(Read(0).Col);
        EXPECT_EQ(got.cyan, c.Col.cyan);
        EXPECT_EQ(got.magenta, c.Col.magenta);
        EXPECT_EQ(got.yellow, c.Col.yellow);
        EXPECT_EQ(got.black, c.Col.black);
    }
}

// Coordinates round to the nearest 0.01 mm (72/2540 pt): just under half a
// step stays, just over it goes up, on both sides of zero.
TEST_F(ImpPdf_, CoordinatesRoundToTheNearestStep) {
    constexpr double Step = 72.0 / 2540;
    struct Case { double steps; int32_t expected; };
    // Pairs just under and just over a half. The negative ones tell rounding to nearest from
    // cutting off or from rounding down: −10.51 must give −11 and −10.49 must give −10.
    const Case cases[] = {{10.49, 10}, {10.51, 11}, {-10.49, -10}, {-10.51, -11}, {0.5001, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Clear();
        // to_string keeps six decimals, about 0.00004 of a step, which is fine enough to keep even
        // 0.5001 on its side of the half.
        const std::string x = std::to_string(c.steps * Step);
        ImpPdf::PlayContent(QByteArray::fromStdString(x + " " + x + " m 50 50 l S"));
        const auto o = Objects();
        ASSERT_EQ(o.size(), 1u);
        // One step of 0.01 mm is 256 map units; the mask removes the flag bits below it.
        EXPECT_EQ(o[0].Points[0].x & CoordinateMask, c.expected * 256);
        EXPECT_EQ(o[0].Points[0].y & CoordinateMask, c.expected * 256);
    }
}

// A page with /Rotate comes in turned clockwise, as viewers show it: a
// stroke to the right points down at 90, up at 270.
TEST_F(ImpPdf_, RotatedPagesComeInTurned) {
    struct Case { int rotate; double dx, dy; };
    // The stroke runs 100 pt to the right before turning. A turn of −90 is the same as 270 and
    // must not be passed over for being negative.
    const Case cases[] = {{0, 100, 0}, {90, 0, -100}, {180, -100, 0}, {270, 0, 100}, {-90, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotate);
        Clear();
        const QString file = Folder.File(QStringLiteral("turn%1.pdf").arg(c.rotate));
        WritePdf(file, {{"10 20 m 110 20 l S", {}, c.rotate}});
        ImpPdf::ImportPdf(file);
        const auto objs = Objects();
        ASSERT_EQ(objs.size(), 1u);
        ASSERT_EQ(objs[0].Points.size(), 2u);
        // Compares the two ends with each other, because the import moves the drawing to the
        // view's centre and the absolute positions say nothing about the turn.
        EXPECT_NEAR(((objs[0].Points[1].x & CoordinateMask) - (objs[0].Points[0].x & CoordinateMask)) / Pt, c.dx, 0.03);
        EXPECT_NEAR(((objs[0].Points[1].y & CoordinateMask) - (objs[0].Points[0].y & CoordinateMask)) / Pt, c.dy, 0.03);
    }
}

// Clipping is not imported: the clipped parts come in whole, and the import
// says so once however often the page clips.
TEST_F(ImpPdf_, ClippingIsSaidOnce) {
    const QString file = Folder.File(QStringLiteral("clip.pdf"));
    // Uses both clip operators, W and W*, each in its own q and Q. The clip paths end in n and
    // draw nothing, so the area and the line are the two objects.
    WritePdf(file, {{"q 0 0 50 50 re W n 0 0 100 100 re f Q q 10 10 m 60 10 l 60 60 l h W* n 0 0 m 90 90 l S Q", {}}});
    ImpPdf::ImportPdf(file);
    EXPECT_EQ(Objects().size(), 2u);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_EQ(BoxTexts()[0], "The page clips parts of its drawing, which the import does not: the clipped parts came "
                             "in whole.");
}

namespace {

// A file whose only page hangs below a chain of page-tree nodes: levels counts
// the nodes from the root to the page, the page included. Written byte by byte
// with its cross-reference table, as a hostile file would be.
QByteArray IpDeepPageTree(int levels) {
    // Objects are numbered from 1: the catalog, then the nodes from 2 on, the page and its
    // content. For three levels the nodes are 2 and 3, the page 4 and the content 5.
    std::vector<QByteArray> objects;   // object k + 1
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    const int nodes = levels - 1;
    for (int k = 0; k < nodes; ++k) {
        // Each node has the next object as its single kid, so the tree is one straight chain and
        // /Count is 1 all the way down.
        const int self = 2 + k, kid = self + 1;
        QByteArray o = "<< /Type /Pages /Count 1 /Kids [" + QByteArray::number(kid) + " 0 R]";
        // The root has no parent; every node below it points back to the one before.
        if (k > 0)
            o += " /Parent " + QByteArray::number(self - 1) + " 0 R";
        objects.push_back(o + " >>");
    }
    const int page = 2 + nodes, content = page + 1;
    objects.push_back("<< /Type /Page /Parent " + QByteArray::number(page - 1) +
                      " 0 R /MediaBox [0 0 200 200] /Contents " + QByteArray::number(content) + " 0 R >>");
    const QByteArray stream = "0 0 m 50 50 l S";
    objects.push_back("<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (size_t k = 0; k < objects.size(); ++k) {
        // Taken before the object is appended, so it is the position of the object's number, as
        // the table needs it.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(k + 1)) + " 0 obj\n" + objects[k] + "\nendobj\n";
    }
    // The position that startxref names; it has to be taken before the table is appended.
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(qsizetype(objects.size() + 1)) + "\n0000000000 65535 f \n";
    // Each entry is exactly 20 bytes: ten digits, a blank, five digits, a blank, n, a blank and a
    // line feed. Readers find entry k by its position, so neither the padding nor the blank before
    // the line feed may be dropped.
    for (const qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    // /Size counts entry 0 as well, hence one more than there are objects.
    pdf += "trailer\n<< /Size " + QByteArray::number(qsizetype(objects.size() + 1)) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

// qpdf's page walk recurses once a level: a tree deeper than 1,000 levels is
// refused in words before it; one of 1,000 is read.
TEST_F(ImpPdf_, APageTreeTooDeepIsRefusedInWords) {
    struct Case { int levels; size_t objects; };
    // The first two pin the limit to the level; the third stands for a chain long enough to matter
    // to a recursive walk.
    const Case cases[] = {{1000, 1}, {1001, 0}, {30000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        Clear();
        const QString file = Folder.File(QStringLiteral("deep%1.pdf").arg(c.levels));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(IpDeepPageTree(c.levels));
        f.close();
        ImpPdf::ImportPdf(file);
        EXPECT_EQ(Objects().size(), c.objects);
        if (c.objects == 1) {
            EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
            continue;
        }
        ASSERT_EQ(BoxTexts().size(), 1);
        // The path is shown with the platform's own separators, so the expected text converts it
        // in the same way.
        EXPECT_EQ(BoxTexts()[0], "The PDF file \"" + QDir::toNativeSeparators(file) +
                                     "\" nests its pages more than 1,000 levels deep, deeper than any program writes "
                                     "them: it was not read.");
    }
}

#endif  // ZELK_NO_QPDF
