// PdfContentTokenizerTest.cpp — the content-stream tokenizer: PDF's lexical
// rules case by case, the same operands and operators as qpdf's parser on
// generated content, and bounds on hostile bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "exchange/PdfContentTokenizer.h"

#ifndef ZELK_NO_QPDF
#include "exchange/QpdfHeaders.h"
#endif

using namespace PdfContent;

namespace {

// Each token as "kind text": operators as "op", the rest by their written form.
std::vector<std::string> Tokens(std::string_view content) {
    // The tokenizer works on a view, so the content must outlive the loop.
    TTokenizer tokens(content);
    TToken t;
    std::vector<std::string> out;
    // The prefix keeps an operator apart from an operand with the same spelling. Next returning
    // false ends the list, so a token cut off at the end may simply be missing from it.
    while (tokens.Next(t))
        out.push_back((t.Kind == tkOperator ? "op " : t.Kind == tkInlineImage ? "image " : "") + t.Unparse());
    return out;
}

using L = std::vector<std::string>;

TEST(PdfContentTokenizer, ReadsPdfSyntax) {
    struct Case {
        const char* what;
        // A std::string rather than a C string, because one case contains a zero byte that would
        // otherwise end the content early.
        std::string content;
        L tokens;
    };
    // Expected texts are in Unparse's form, not the source's. In the octal case \400 is 256 and
    // wraps to 0, \010 takes at most three digits and gives 8, and the 1 left over is 0x31, hence
    // <000831>. In the inline image the first EI is followed by \x02 and counts as data; the
    // second ends the image and comes out as its own operator.
    const Case cases[] = {
        {"numbers as written, integers by value", "0.30 .5 -.5 5. +5 007 -0 k",
         {"0.30", ".5", "-.5", "5.", "5", "7", "0", "op k"}},
        {"words that are no numbers are operators", "1e3 1.2.3 -- + . T* '", {"op 1e3", "op 1.2.3", "op --", "op +", "op .", "op T*", "op '"}},
        {"keywords", "true false null", {"true", "false", "null"}},
        {"names decode #xx", "/F1 /A#20B /#41", {"/F1", "/A#20B", "/A"}},
        {"string escapes and ends of line", "(a\\101\r\nb\\\r\nc\\q\\)) (x(y)z)",
         {"(aA\\nbcq\\))", "(x\\(y\\)z)"}},
        {"octal beyond a byte wraps", "(\\400\\0101)", {"<000831>"}},
        {"hexadecimal strings with spaces and an odd digit", "<4 1 6> <>", {"(A`)", "()"}},
        {"arrays and dictionaries nest", "[1 [2] /x (y)] << /a 1 /b [true] >> TJ",
         {"[ 1 [ 2 ] /x (y) ]", "<< /a 1 /b [ true ] >>", "op TJ"}},
        {"comments and unusual spaces", "1%c ] x\n2\f3\v4" + std::string(1, '\0') + "5 m",
         {"1", "2", "3", "4", "5", "op m"}},
        {"unexpected closers and bad bytes read as null", "] >> } ) > <4z> 1 l", {"null", "null", "null", "null", "null", "null", "1", "op l"}},
        {"an operand cut off at the end is lost", "1 2 m [3 4 (x", {"1", "2", "op m"}},
        {"an unterminated string is lost", "1 (abc", {"1", "null"}},
        {"an inline image skips its bytes to EI", "BI /W 1 ID \x01 EI\x02 EI Q",
         {"op BI", "/W", "1", "op ID", "image \x01 EI\x02 ", "op EI", "op Q"}},
        {"an inline image without EI runs to the end", "BI ID \xff\xfe", {"op BI", "op ID"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Tokens(c.content), c.tokens);
    }
    // The repeated key checks that the last value wins, and the stray 3 4 that entries without a
    // name as key do not disturb the lookup. Keys are searched with their slash.
    TTokenizer tokens("/Pgf << /Title (a) /Title (b) 3 4 >> BDC");
    TToken t;
    ASSERT_TRUE(tokens.Next(t));
    ASSERT_TRUE(tokens.Next(t));
    ASSERT_NE(t.Find("/Title"), nullptr);
    EXPECT_EQ(t.Find("/Title")->Text, "b");
    EXPECT_EQ(t.Find("/Name"), nullptr);
}

TEST(PdfContentTokenizer, HostileBytesMeetBounds) {
    // Nesting far beyond the bound: deeper levels read as null, nothing overflows.
    std::string deep(10000, '[');
    // The closing brackets match the opening ones, so reading S as the last operator proves that
    // the tokenizer kept its place through the levels it dropped.
    deep += std::string(10000, ']') + " S";
    const L d = Tokens(deep);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.back(), "op S");
    // One operand of more items than kept.
    std::string wide = "[";
    for (size_t i = 0; i < MaxItems + 1000; ++i)
        wide += "1 ";
    wide += "] TJ";
    TTokenizer tokens(wide);
    TToken t;
    ASSERT_TRUE(tokens.Next(t));
    // Items past the limit are discarded but still read up to the bracket; otherwise the next
    // token would be a 1 instead of TJ.
    EXPECT_EQ(t.Items.size(), MaxItems);
    ASSERT_TRUE(tokens.Next(t));
    EXPECT_EQ(t.Text, "TJ");
    // Many false ends in an inline image.
    std::string image = "BI ID ";
    // Each EI stands between spaces but is followed by a control byte, so all 20,000 candidates
    // must be turned down and no image token appears.
    for (int i = 0; i < 20000; ++i)
        image += " EI \x01";
    EXPECT_EQ(Tokens(image), (L{"op BI", "op ID"}));
}

#ifndef ZELK_NO_QPDF

// qpdf's parser over the same content, in the same form.
struct TQpdfTokens : QPDFObjectHandle::ParserCallbacks {
    L Out;
    void handleObject(QPDFObjectHandle o) override {
        // Writes the same "op " prefix as Tokens, so the two lists can be compared directly.
        // Inline images need no case because the random words contain no BI.
        Out.push_back(o.isOperator() ? "op " + o.getOperatorValue() : o.unparse());
    }
    void handleEOF() override {}
};

// Random content of well-formed tokens, each kind written in its various forms.
std::string RandomContent(std::mt19937& rng, int tokens) {
    static const char* const words[] = {"m", "l", "c", "re", "f*", "S", "BT", "Tj", "TJ", "'", "\"", "k", "scn", "Do", "q", "Q"};
    // The comment carries its own line end; without it, it would swallow the token that follows.
    static const char* const spaces[] = {" ", "\n", "\r\n", "\t", "  ", "%note\n", "\f"};
    // Gives 0 to n - 1. The literal counts passed to it below must match the array lengths, or
    // entries are left out or read past the end.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    std::string s;
    // A std::function, because the lambda has to call itself for nested values.
    std::function<void(int)> value = [&](int depth) {
        // Arrays and dictionaries are cases 7 and 8, drawn only at depths 0 to 2. At depth 3 just
        // the seven simple kinds remain, which ends the recursion.
        switch (pick(depth < 3 ? 9 : 7)) {
        case 0: s += std::to_string(int(rng() % 2000) - 1000); break;
        case 1: {
            static const char* const reals[] = {"0.5", ".25", "-.75", "12.", "+3.5", "0.000", "-0.0", "123.456789"};
            s += reals[pick(8)];
            break;
        }
        case 2: {
            static const char* const names[] = {"/F1", "/Pattern", "/A#20B", "/a.b-c", "/OC", "/#2f"};
            s += names[pick(6)];
            break;
        }
        case 3: {
            static const char* const strings[] = {"(Hello)", "(a\\(b\\)c)", "(x\\ty\\n)", "(\\101\\102)", "(n(e)st)", "()",
                                                  "(caf\\351)"};
            s += strings[pick(7)];
            break;
        }
        case 4: {
            static const char* const hex[] = {"<48656c6c6f>", "<00480069>", "<4 8>", "<abc>", "<>"};
            s += hex[pick(5)];
            break;
        }
        case 5: s += pick(2) ? "true" : "null"; break;
        // This case is open at every depth, so operator words also turn up inside arrays and as
        // dictionary values, where both parsers must agree too.
        case 6: s += words[pick(16)]; break;
        case 7: {
            s += '[';
            for (int i = pick(5); i > 0; --i) {
                value(depth + 1);
                s += spaces[pick(7)];
            }
            s += ']';
            break;
        }
        default: {
            // Keys in order and once: qpdf writes a dictionary's keys sorted.
            s += "<<";
            for (int i = 0, n = pick(4); i < n; ++i) {
                s += "/k" + std::to_string(i) + ' ';
                value(depth + 1);
                s += ' ';
            }
            s += ">>";
        }
        }
    };
    for (int i = 0; i < tokens; ++i) {
        value(0);
        s += spaces[pick(7)];
    }
    return s;
}

TEST(PdfContentTokenizer, GivesQpdfsOperandsAndOperators) {
    // A fixed seed repeats the same 200 contents on each run, so a failure can be reproduced.
    std::mt19937 rng(158);
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // The empty document has to exist before newStream can add streams to it.
    pdf.emptyPDF();
    for (int round = 0; round < 200; ++round) {
        const std::string content = RandomContent(rng, 60);
        SCOPED_TRACE(content);
        TQpdfTokens q;
        pdf.newStream(content).parseAsContents(&q);
        // ASSERT stops at the first content that differs, and the trace above prints it.
        ASSERT_EQ(Tokens(content), q.Out);
    }
}

#endif

}  // namespace
