// PdfContentTokenizer.h — splits a decoded PDF content stream into operands
// and operators. The page reader walks millions of them, so a token's storage
// is reused from one to the next; hostile bytes meet fixed bounds (nesting,
// items of one operand) and never a crash or a loop.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PdfContent {

enum TKind : uint8_t {
    tkNull,
    tkBool,
    tkInteger,
    tkReal,
    tkName,
    tkString,
    tkArray,
    tkDictionary,
    tkOperator,
    tkInlineImage,
};

// Nested arrays and dictionaries deeper than this are read as null.
constexpr int MaxNesting = 64;
// Items one operand may hold, counted over all its levels; further ones are dropped.
constexpr size_t MaxItems = 1 << 18;

// An operand or an operator.
struct TToken {
    TKind Kind = tkNull;
    bool Bool = false;
    long long Int = 0;
    // The value of an integer or a real.
    double Number = 0;
    // A name with its slash and its #xx decoded, a string's bytes, an
    // operator's word, a real's digits as written, an inline image's data.
    std::string Text;
    // An array's items; a dictionary's keys and values in turn.
    std::vector<TToken> Items;

    bool IsNumber() const { return Kind == tkInteger || Kind == tkReal; }
    // The form PDF writes it in: two operands are the same value when their texts are equal.
    std::string Unparse() const;
    // A dictionary's value of key (with its slash); nullptr when it has none.
    const TToken* Find(std::string_view key) const;
};

// The first four bytes of an operator's word packed into a number, ~0 for a longer word.
constexpr uint32_t PackOperator(std::string_view s) {
    if (s.size() > 4)
        return ~0u;
    uint32_t v = 0;
    for (size_t i = 0; i < s.size(); ++i)
        v |= uint32_t(uint8_t(s[i])) << (8 * i);
    return v;
}

class TTokenizer {
public:
    explicit TTokenizer(std::string_view data) : Data(data) {}
    // Reads the next top-level operand or operator into t, reusing its
    // storage; false at the end of the data.
    bool Next(TToken& t);

private:
    enum TLexeme { lxEnd, lxValue, lxWord, lxArrayOpen, lxArrayClose, lxDictOpen, lxDictClose, lxBad };
    TLexeme Lex(TToken& t);
    // False when the data ends inside an array or dictionary.
    bool Object(TToken& t, TLexeme first, int depth);
    bool Items(TToken& t, TLexeme close, int depth);
    void SkipInlineImage(TToken& t);
    bool LooksLikeContentAfter(size_t at) const;

    std::string_view Data;
    size_t Pos = 0;
    size_t ItemCount = 0;
    bool ImageNext = false;
};

}
