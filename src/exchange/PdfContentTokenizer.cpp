// PdfContentTokenizer.cpp — the lexical rules of PDF content streams.
#include "exchange/PdfContentTokenizer.h"

#include <algorithm>
#include <charconv>

namespace PdfContent {

namespace {

// The vertical tab counts as space too, although PDF's own list of white space lacks it; the null
// byte is on that list.
bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v' || c == 0; }

// A word or a name ends before any of these bytes. The byte itself is not consumed, so it starts
// the next lexeme.
bool IsDelimiter(char c) {
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return IsSpace(c);
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A word as PDF reads it: 0 not a number, 1 an integer, 2 a real.
int NumberKind(std::string_view w) {
    // A leading sign is stepped over here; a sign further on, a second point or an exponent makes
    // the word no number, so 1e5 is read as an operator.
    size_t i = w.empty() || (w[0] != '+' && w[0] != '-') ? 0 : 1;
    bool digits = false, point = false;
    for (; i < w.size(); ++i) {
        if (IsDigit(w[i]))
            digits = true;
        else if (w[i] == '.' && !point)
            point = true;
        else
            return 0;
    }
    // At least one digit is needed: "-" and "." alone are no numbers, while "4." and ".5" are
    // reals.
    return !digits ? 0 : point ? 2 : 1;
}

// from_chars takes a minus but refuses a plus, so the plus is removed first. It ignores the
// locale, so the point stays the decimal sign everywhere. A value outside the range of double
// leaves v at 0.
double ReadReal(std::string_view w) {
    if (!w.empty() && w[0] == '+')
        w.remove_prefix(1);
    double v = 0;
    std::from_chars(w.data(), w.data() + w.size(), v);
    return v;
}

char OctalDigit(int v) { return char('0' + v); }

std::string HexOf(unsigned char c) {
    static const char digits[] = "0123456789abcdef";
    return std::string{digits[c >> 4], digits[c & 15]};
}

// Chooses between the two PDF string forms by looking at all bytes first. A control byte below 24
// without a short escape forces hexadecimal at once; other unprintable bytes are only counted and
// tip the choice when they exceed a fifth of the string.
std::string UnparseString(const std::string& s) {
    // Hexadecimal for bytes that do not read as text, as PDF writers do.
    size_t foreign = 0;
    bool hex = false;
    for (char c : s) {
        // The cast makes bytes from 128 up negative whether or not plain char is signed, so the
        // tests below give the same answer on each platform.
        const signed char ch = static_cast<signed char>(c);
        if (ch > 126 || ch < 0 || ch >= 24) {
            if (ch > 126 || ch < 0 || ch < 32)
                ++foreign;
        } else if (!(ch == '\n' || ch == '\r' || ch == '\t' || ch == '\b' || ch == '\f')) {
            hex = true;
            break;
        }
    }
    // In a string of 10 bytes two foreign ones stay literal (5 * 2 is not above 10), three give
    // hexadecimal (15 > 10).
    if (hex || 5 * foreign > s.size()) {
        std::string out = "<";
        for (char c : s)
            out += HexOf(static_cast<unsigned char>(c));
        return out + '>';
    }
    std::string out = "(";
    for (char c : s) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '(': out += "\\("; break;
        case ')': out += "\\)"; break;
        case '\\': out += "\\\\"; break;
        default: {
            const unsigned char u = static_cast<unsigned char>(c);
            if ((u >= 32 && u <= 126) || u >= 160) {
                out += c;
            } else {
                // Three octal digits are written even for small values, so a digit that follows in
                // the text cannot be taken into the escape. Byte 133 becomes \205: 133 >> 6 is 2,
                // the middle digit is 0, the last is 5.
                out += '\\';
                out += OctalDigit(u >> 6);
                out += OctalDigit((u >> 3) & 7);
                out += OctalDigit(u & 7);
            }
        }
        }
    }
    return out + ')';
}

// The first character is the slash and goes out unescaped. A null byte becomes a bare '#', which
// undoes what Lex does with a stray '#'; a space inside a name becomes #20.
std::string UnparseName(const std::string& n) {
    if (n.empty())
        return n;
    std::string out(1, n[0]);
    for (size_t i = 1; i < n.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(n[i]);
        if (c == 0)
            out += '#';
        else if (c < 33 || c > 126 || std::string_view("#()<>[]{}/%").find(char(c)) != std::string_view::npos)
            out += '#' + HexOf(c);
        else
            out += char(c);
    }
    return out;
}

}  // namespace

std::string TToken::Unparse() const {
    switch (Kind) {
    case tkNull: return "null";
    case tkBool: return Bool ? "true" : "false";
    case tkInteger: return std::to_string(Int);
    // The digits as written are kept, so 1.0 and 1.00 have different texts, whereas integers are
    // normalised: +5 and 005 both give 5.
    case tkReal: return Text;
    case tkName: return UnparseName(Text);
    case tkString: return UnparseString(Text);
    case tkArray: {
        std::string out = "[ ";
        for (const TToken& i : Items)
            out += i.Unparse() + ' ';
        return out + ']';
    }
    case tkDictionary: {
        // A key whose value is null is no key, as PDF has it.
        std::string out = "<< ";
        // Items are taken in pairs, so a last key without a value is left out.
        for (size_t i = 0; i + 1 < Items.size(); i += 2)
            if (Items[i + 1].Kind != tkNull)
                out += Items[i].Unparse() + ' ' + Items[i + 1].Unparse() + ' ';
        return out + ">>";
    }
    case tkOperator:
    case tkInlineImage: return Text;
    }
    return std::string();
}

// The result points into this token's Items, so it must not be kept once the token is changed or
// read into again.
const TToken* TToken::Find(std::string_view key) const {
    if (Kind != tkDictionary)
        return nullptr;
    // A later key of the same name holds; a key that is no name pairs with nothing.
    const TToken* found = nullptr;
    for (size_t i = 0; i + 1 < Items.size(); i += 2)
        if (Items[i].Kind == tkName && Items[i].Text == key)
            found = &Items[i + 1];
    return found;
}

// Reads one lexeme at Pos and moves Pos behind it. Only the fields that belong to the kind found
// are set; the others still hold values of an earlier token, since storage is reused, so a caller
// must look at Kind first. Brackets and bad lexemes leave it to Object to set the final Kind.
TTokenizer::TLexeme TTokenizer::Lex(TToken& t) {
    const size_t n = Data.size();
    // Spaces and comments.
    for (;;) {
        while (Pos < n && IsSpace(Data[Pos]))
            ++Pos;
        // The comment is skipped up to its line end, which the next round takes as space; the loop
        // repeats because another comment may follow.
        if (Pos < n && Data[Pos] == '%') {
            while (Pos < n && Data[Pos] != '\n' && Data[Pos] != '\r')
                ++Pos;
            continue;
        }
        break;
    }
    if (Pos >= n)
        return lxEnd;
    const char c = Data[Pos];
    switch (c) {
    case '[': ++Pos; return lxArrayOpen;
    case ']': ++Pos; return lxArrayClose;
    case '{':
    case '}':
    // The stray byte is consumed before it is reported, otherwise the next call would meet it
    // again and never get on.
    case ')': ++Pos; return lxBad;
    case '>':
        if (Pos + 1 < n && Data[Pos + 1] == '>') {
            Pos += 2;
            return lxDictClose;
        }
        ++Pos;
        return lxBad;
    case '<': {
        if (Pos + 1 < n && Data[Pos + 1] == '<') {
            Pos += 2;
            return lxDictOpen;
        }
        ++Pos;
        t.Kind = tkString;
        t.Text.clear();
        // The first digit of a pair waits here; -1 means that no digit is waiting.
        int high = -1;
        bool bad = false;
        for (;;) {
            if (Pos >= n)
                return lxBad;
            const char h = Data[Pos++];
            if (h == '>')
                break;
            if (IsSpace(h))
                continue;
            const int d = HexDigit(h);
            // Reading goes on to the closing '>' so that the whole string counts as one bad lexeme
            // and its remaining digits are not read as words.
            if (d < 0) {
                bad = true;
                continue;
            }
            if (high < 0) {
                high = d;
            } else {
                t.Text += char(high << 4 | d);
                high = -1;
            }
        }
        if (bad)
            return lxBad;
        // An odd last digit is completed with 0: <4A6> gives the bytes 4A and 60.
        if (high >= 0)
            t.Text += char(high << 4);
        return lxValue;
    }
    case '(': {
        ++Pos;
        t.Kind = tkString;
        t.Text.clear();
        // Unescaped parentheses may nest and stay part of the text; only the one that brings depth
        // to 0 ends the string.
        int depth = 1;
        while (Pos < n) {
            char s = Data[Pos++];
            if (s == '\\') {
                if (Pos >= n)
                    break;
                const char e = Data[Pos++];
                switch (e) {
                case 'n': t.Text += '\n'; break;
                case 'r': t.Text += '\r'; break;
                case 't': t.Text += '\t'; break;
                case 'b': t.Text += '\b'; break;
                case 'f': t.Text += '\f'; break;
                case '\r':
                    // A backslash ends the line: the string goes on without it.
                    if (Pos < n && Data[Pos] == '\n')
                        ++Pos;
                    break;
                case '\n': break;
                default:
                    if (e >= '0' && e <= '7') {
                        int v = e - '0';
                        // At most two more octal digits belong to the escape: \1018 gives 65, the
                        // letter A, followed by the character 8. Three digits can exceed a byte,
                        // and \777 = 511 is cut to 255 below.
                        for (int k = 0; k < 2 && Pos < n && Data[Pos] >= '0' && Data[Pos] <= '7'; ++k)
                            v = v * 8 + (Data[Pos++] - '0');
                        t.Text += char(v & 0xFF);
                    } else {
                        // For any other character only the backslash is dropped, which also covers
                        // the escaped parentheses and the escaped backslash.
                        t.Text += e;
                    }
                }
                continue;
            }
            if (s == '(') {
                ++depth;
            } else if (s == ')') {
                if (--depth == 0)
                    return lxValue;
            } else if (s == '\r') {
                // Every end of line inside a string reads as one line feed.
                if (Pos < n && Data[Pos] == '\n')
                    ++Pos;
                s = '\n';
            }
            t.Text += s;
        }
        // The data ended before the closing parenthesis. Pos is at the end by now, so the
        // following call reports lxEnd.
        return lxBad;
    }
    case '/': {
        ++Pos;
        t.Kind = tkName;
        t.Text.assign(1, '/');
        // The next slash ends a name as well, so /A/B is two names; a slash with nothing behind it
        // gives the name "/".
        while (Pos < n && !IsDelimiter(Data[Pos])) {
            const char m = Data[Pos++];
            if (m == '#' && Pos + 1 < n && HexDigit(Data[Pos]) >= 0 && HexDigit(Data[Pos + 1]) >= 0) {
                t.Text += char(HexDigit(Data[Pos]) << 4 | HexDigit(Data[Pos + 1]));
                Pos += 2;
            } else if (m == '#') {
                // A stray '#' is kept apart from what follows, as a null byte.
                t.Text += '\0';
            } else {
                t.Text += m;
            }
        }
        return lxValue;
    }
    default: break;
    }
    // Spaces and comments were skipped and the switch has dealt with the other delimiters, so the
    // word has at least one byte. That makes w[0] readable below and moves Pos on.
    const size_t start = Pos;
    while (Pos < n && !IsDelimiter(Data[Pos]))
        ++Pos;
    const std::string_view w = Data.substr(start, Pos - start);
    switch (NumberKind(w)) {
    case 1: {
        std::string_view digits = w[0] == '+' ? w.substr(1) : w;
        long long v = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (r.ec == std::errc()) {
            t.Kind = tkInteger;
            t.Int = v;
            t.Number = double(v);
            return lxValue;
        }
        // Beyond 64 bits: kept as the real number it is.
        t.Kind = tkReal;
        t.Number = ReadReal(w);
        t.Text.assign(w);
        return lxValue;
    }
    case 2:
        t.Kind = tkReal;
        t.Number = ReadReal(w);
        t.Text.assign(w);
        return lxValue;
    default: break;
    }
    if (w == "true" || w == "false") {
        t.Kind = tkBool;
        t.Bool = w == "true";
        return lxValue;
    }
    if (w == "null") {
        t.Kind = tkNull;
        return lxValue;
    }
    // Any other word counts as an operator, known or not; judging it is left to the caller.
    t.Kind = tkOperator;
    t.Text.assign(w);
    return lxWord;
}

// Fills t.Items slot by slot until the lexeme close appears. Old elements are overwritten in
// place, so their strings and vectors keep their memory; n counts the valid ones, and each way out
// cuts the leftovers of an earlier token with resize(n).
bool TTokenizer::Items(TToken& t, TLexeme close, int depth) {
    size_t n = 0;
    for (;;) {
        if (n == t.Items.size())
            t.Items.emplace_back();
        // The reference stays valid through this round: t.Items grows only at the top of the loop,
        // and Object changes just the item's own Items.
        TToken& item = t.Items[n];
        const TLexeme lx = Lex(item);
        if (lx == lxEnd) {
            t.Items.resize(n);
            return false;
        }
        // A closing bracket of the other sort is not an end but goes to Object, which makes it
        // null: [1 >> 2] has the items 1, null and 2.
        if (lx == close)
            break;
        if (!Object(item, lx, depth)) {
            t.Items.resize(n);
            return false;
        }
        // Past the limit n stands still, so the next item overwrites the same slot. The bytes are
        // still read, because the closing bracket has to be found.
        if (++ItemCount <= MaxItems)
            ++n;
    }
    t.Items.resize(n);
    return true;
}

// Completes a token whose first lexeme has already been read; Object and Items call each other for
// nested values.
bool TTokenizer::Object(TToken& t, TLexeme first, int depth) {
    switch (first) {
    case lxValue:
    case lxWord: return true;
    case lxArrayOpen:
    case lxDictOpen:
        // This limit bounds the recursion, and with it the stack that deeply nested brackets can
        // use.
        if (depth >= MaxNesting) {
            t.Kind = tkNull;
            return true;
        }
        t.Kind = first == lxArrayOpen ? tkArray : tkDictionary;
        return Items(t, first == lxArrayOpen ? lxArrayClose : lxDictClose, depth + 1);
    default:
        // A bad or unexpected token stands as null.
        t.Kind = tkNull;
        return true;
    }
}

// After "ID": one space, then the image's bytes up to an "EI" between spaces
// that the content plausibly goes on after.
void TTokenizer::SkipInlineImage(TToken& t) {
    const size_t n = Data.size();
    // Pos stands right after "ID"; min covers an "ID" that ends the data.
    const size_t start = std::min(Pos + 1, n);
    for (size_t at = start; at + 1 < n; ++at) {
        // The space before "EI" may be the one after "ID", so an image without any bytes is found
        // too.
        if (Data[at] != 'E' || Data[at + 1] != 'I' || at == 0 || !IsSpace(Data[at - 1]))
            continue;
        if (at + 2 < n && !IsDelimiter(Data[at + 2]))
            continue;
        if (!LooksLikeContentAfter(at + 2))
            continue;
        t.Kind = tkInlineImage;
        // The space before "EI" stays part of the image data.
        t.Text.assign(Data.substr(start, at - start));
        // Pos is left on "EI" itself, so the next call of Next returns it as an ordinary operator.
        Pos = at;
        return;
    }
    // No end: the image runs to the end of the content.
    Pos = n;
    t.Kind = tkNull;
}

// Whether the bytes after a candidate "EI" read as content: a few tokens
// without bad ones or words of mixed or unprintable characters. The look
// is bounded, so many false candidates cannot make the reading quadratic.
bool TTokenizer::LooksLikeContentAfter(size_t at) const {
    // The view still begins at 0 and is cut only at its end, so offsets mean the same in both
    // tokenizers. Working on a separate one leaves this Pos and ImageNext alone.
    TTokenizer check(Data.substr(0, std::min(Data.size(), at + 128)));
    check.Pos = at;
    TToken token;
    for (int i = 0; i < 10; ++i) {
        const TLexeme lx = check.Lex(token);
        if (lx == lxEnd)
            return true;
        if (lx == lxBad)
            return false;
        if (lx != lxWord)
            continue;
        bool alpha = false, other = false;
        for (char c : token.Text) {
            // The star counts as a letter so that operators such as T* and f* pass.
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '*')
                alpha = true;
            else if (static_cast<signed char>(c) < 32)
                return false;
            else
                other = true;
        }
        if (alpha && other)
            return false;
    }
    return true;
}

// One call gives one token. An inline image takes several: "ID" comes back as an operator, the
// following call returns the image's bytes and the one after that "EI".
bool TTokenizer::Next(TToken& t) {
    // This has to come before Lex, which would take the image's bytes for tokens.
    if (ImageNext) {
        ImageNext = false;
        SkipInlineImage(t);
        return t.Kind == tkInlineImage;
    }
    const TLexeme lx = Lex(t);
    if (lx == lxEnd)
        return false;
    // The item limit holds for one top-level operand, so the count starts afresh with each.
    ItemCount = 0;
    if (!Object(t, lx, 0)) {
        // The content ends inside an array or dictionary: that operand is lost.
        Pos = Data.size();
        return false;
    }
    if (t.Kind == tkOperator && t.Text == "ID")
        ImageNext = true;
    return true;
}

}
