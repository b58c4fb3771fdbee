// ImpPdf.cpp — the PDF import: page choice, operator interpretation, text and placement.
#include "exchange/ImpPdf.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef ZELK_NO_QPDF
// A build whose compiler cannot use qpdf: files are recognised, not read.
#include "foundation/Messages.h"

namespace ImpPdf {

// Reads one page of a PDF or .ai file into map objects. ImportPdf opens the file with qpdf,
// TPdfReader plays the page's operators on GrState and LMain, and the ImpMisc writers make an
// object of a painted path or text; the result is then centred and selected. With ZELK_NO_QPDF
// defined just the short first half is compiled, which recognises files and tells the user that
// they cannot be read. Both halves define the same functions, so a changed signature has to be
// changed in both.
int PdfVersion = 13;

// Latin-1 turns each byte into the character of the same number, so neither the map nor the code
// width plays a part in this build.
QString TToUnicode::Decode(const std::string& bytes) const
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

TToUnicode ReadCMap(const QByteArray&) { return TToUnicode(); }

bool CheckPdf(const QString& FileName)
{
    PdfVersion = 13;
    if (!FileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
        && !FileName.endsWith(QStringLiteral(".ai"), Qt::CaseInsensitive))
        return false;
    QFile f(FileName);
    return f.open(QIODevice::ReadOnly) && f.readLine(256).startsWith("%PDF");
}

TReadResult PlayContent(const QByteArray&) { return TReadResult(); }

void ImportPdf(const QString& FileName)
{
    ErrorMessage(QStringLiteral("This build of the program cannot read PDF files:\r\n") + FileName, QString(), 0,
                 false);
}

}  // namespace ImpPdf

#else

#include "exchange/QpdfHeaders.h"

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/XmlScriptLog.h"
#include "document/ZelkObject.h"
#include "exchange/ImpMisc.h"
#include "exchange/PdfContentTokenizer.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "settings/Settings.h"
#include "symbols/CrtFile.h"
#include "symbols/ImageObjects.h"

using namespace ImpMisc;
using PdfContent::TToken;

namespace ImpPdf {

// The version times ten, so 1.4 is 14. CheckPdf sets it from the file's first line and falls back
// to 13; below 13, the Tm operator does not collect rotated glyphs into text along a path.
int PdfVersion = 13;

namespace {

// Full tests this before points are added, so an operator that would pass the limit adds none of
// its points.
constexpr uint32_t IpMaxPathPoints = 4000000;
// Nesting bounds the recursion from Do through Play and Operator back to Do. It does not bound the
// work: forms that each draw ten others would reach 10^12 plays in 12 levels, so the total is
// limited as well.
constexpr int IpMaxFormNesting = 12;
constexpr int IpMaxFormPlays = 10000;
// Beyond this many open saves, q is merely counted, so that its Q can be matched without storing a
// state.
constexpr int IpMaxSaveLevels = 4096;
// Bounds what a hostile character map or font list can make us keep.
constexpr size_t IpMaxMapEntries = 1 << 18;
constexpr size_t IpMaxFonts = 4096;

int32_t IpRound(double v) { return std::isfinite(v) ? int32_t(std::nearbyint(std::clamp(v, -2e9, 2e9))) : 0; }
// The nearest point of the 0.01 mm grid.
int32_t IpCoord(double v) { return IpRound(std::clamp(v / 72 * MapUnitsPerInch, -2e9, 2e9) / 256) * 256; }

// The arguments stand in the order of PDF's six matrix operands; OnPage applies them as x' = a*x +
// c*y + e and y' = b*x + d*y + f.
TMatrix IpMatrix(double a, double b, double c, double d, double e, double f) {
    TMatrix m;
    m.a = a, m.b = b, m.c = c, m.d = d, m.e = e, m.f = f;
    return m;
}

QString IpText(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// A number operand; false for anything else.
bool IpNumber(const TToken& o, double& v) {
    if (!o.IsNumber())
        return false;
    v = o.Number;
    return std::isfinite(v);
}

// The same of a number in the file's objects.
bool IpNumber(QPDFObjectHandle o, double& v) {
    if (!o.isNumber())
        return false;
    v = o.getNumericValue();
    return std::isfinite(v);
}

// Writes a colour component: numbers from 0 to 1 only, others keep the byte.
void IpColor(const TToken& o, uint8_t& target) {
    double v = 0;
    if (IpNumber(o, v) && v >= 0 && v <= 1)
        target = uint8_t(std::nearbyint(v * 255));
}

QString IpUnparse(const TToken& o) {
    // Numbers, the usual operands, without the round trip through a std::string.
    if (o.Kind == PdfContent::tkReal)
        return QString::fromLatin1(o.Text.data(), qsizetype(o.Text.size()));
    if (o.Kind == PdfContent::tkInteger)
        return QString::number(o.Int);
    return IpText(o.Unparse());
}

// The text of a string object as a PDF text string: UTF-16 with its mark, else PDFDocEncoding.
QString IpTextString(QPDFObjectHandle o) {
    if (!o.isString())
        return QString();
    return IpText(o.getUTF8Value()).remove(QChar(0xFEFF));
}
// The same of a string in the content.
QString IpTextString(const std::string& bytes) { return IpTextString(QPDFObjectHandle::newString(bytes)); }

// Hexadecimal digits of a CMap token ("<0041>") as a number and its byte count.
bool IpHex(const std::string& t, uint32_t& v, int& bytes) {
    if (t.size() < 3 || t.front() != '<' || t.back() != '>')
        return false;
    const std::string h = t.substr(1, t.size() - 2);
    // Eight digits fill the 32 bits of v; a longer code would lose its first digits in the shift.
    if (h.empty() || h.size() > 8)
        return false;
    v = 0;
    for (char c : h) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0)
            return false;
        v = v << 4 | uint32_t(d);
    }
    // Rounded up to whole bytes: "<0041>" gives the value 0x41 and 2 bytes, and three digits count
    // as 2 bytes too. ReadCMap takes the width of the font's codes from this count.
    bytes = int((h.size() + 1) / 2);
    return true;
}

// A destination of a CMap: UTF-16BE code units in hexadecimal.
QString IpUtf16(const std::string& t) {
    if (t.size() < 3 || t.front() != '<' || t.back() != '>')
        return QString();
    const std::string h = t.substr(1, t.size() - 2);
    QString out;
    // Four digits make one code unit, so "<00660069>" becomes the two letters "fi". Code units are
    // appended as they are, which lets a surrogate pair form one character; fewer than four digits
    // at the end are dropped.
    for (size_t i = 0; i + 4 <= h.size(); i += 4) {
        bool ok = false;
        const uint u = QString::fromLatin1(h.data() + i, 4).toUInt(&ok, 16);
        // A group that is not hexadecimal ends the text but keeps the units before it.
        if (!ok)
            return out;
        out += QChar(char16_t(u));
    }
    return out;
}

// The tokens of a CMap: hexadecimal strings, arrays' brackets, words.
std::vector<std::string> IpCMapTokens(const QByteArray& b) {
    std::vector<std::string> t;
    qsizetype i = 0;
    const qsizetype n = b.size();
    while (i < n) {
        const char c = b[i];
        if (c == '%') {
            while (i < n && b[i] != '\n' && b[i] != '\r')
                ++i;
        } else if (c == '<' && i + 1 < n && b[i + 1] != '<') {
            // Blanks inside a hexadecimal string are left out, so "<00 41>" becomes the token
            // "<0041>" and IpHex and IpUtf16 need not expect any.
            std::string s = "<";
            for (++i; i < n && b[i] != '>'; ++i)
                if (!std::isspace(uchar(b[i])))
                    s += b[i];
            s += '>';
            ++i;
            t.push_back(s);
        } else if (c == '[' || c == ']') {
            t.emplace_back(1, c);
            ++i;
        } else if (std::isspace(uchar(c))) {
            ++i;
        } else if (c == '(') {
            // A string (a CMap's name or registry): skipped with its nesting.
            int depth = 0;
            for (; i < n; ++i) {
                // The character after a backslash is stepped over, so an escaped parenthesis does
                // not change the nesting depth.
                if (b[i] == '\\') {
                    ++i;
                    continue;
                }
                if (b[i] == '(')
                    ++depth;
                else if (b[i] == ')' && --depth == 0) {
                    ++i;
                    break;
                }
            }
        } else {
            std::string s;
            for (; i < n && !std::isspace(uchar(b[i])) && b[i] != '[' && b[i] != ']' && b[i] != '<' && b[i] != '(';
                 ++i)
                s += b[i];
            // The character here starts no word, so it is stepped over; without that the loop
            // would stand still on it.
            if (s.empty())
                ++i;
            else
                t.push_back(s);
        }
    }
    return t;
}

}  // namespace

QString TToUnicode::Decode(const std::string& bytes) const {
    QString out;
    const size_t w = size_t(std::clamp(CodeBytes, 1, 4));
    // Codes are read with the high byte first: at a width of 2 the bytes 0x00 0x41 are the code
    // 0x0041. Bytes left at the end that do not fill a code are ignored.
    for (size_t i = 0; i + w <= bytes.size(); i += w) {
        uint32_t code = 0;
        for (size_t k = 0; k < w; ++k)
            code = code << 8 | uint8_t(bytes[i + k]);
        // The font's map has the first say. Without an entry, carriage return and line feed become
        // a line break and other codes stand for the Unicode character of that number, so 0x41 is
        // "A"; surrogates and numbers past Unicode add nothing.
        const auto m = Map.find(code);
        if (m != Map.end())
            out += m->second;
        else if (code == 0x0D || code == 0x0A)
            out += QStringLiteral("\r\n");
        else if (code < 0x110000 && !(code >= 0xD800 && code < 0xE000))
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    }
    return out;
}

TToUnicode ReadCMap(const QByteArray& cmap) {
    TToUnicode u;
    const std::vector<std::string> t = IpCMapTokens(cmap);
    // The first width found counts, be it from a code space range or from the first code of a map
    // section; later ones do not change it.
    bool widthKnown = false;
    for (size_t i = 0; i < t.size(); ++i) {
        uint32_t a = 0, b = 0;
        int ab = 0, bb = 0;
        if (t[i] == "begincodespacerange") {
            if (!widthKnown && i + 1 < t.size() && IpHex(t[i + 1], a, ab)) {
                u.CodeBytes = ab;
                widthKnown = true;
            }
        } else if (t[i] == "beginbfchar") {
            // Code and destination come in pairs. The loop stops on the closing word, which the
            // outer loop's step then passes over.
            for (++i; i + 1 < t.size() && t[i] != "endbfchar"; i += 2)
                if (IpHex(t[i], a, ab)) {
                    if (!widthKnown) {
                        u.CodeBytes = ab;
                        widthKnown = true;
                    }
                    u.Map[a] = IpUtf16(t[i + 1]);
                }
        } else if (t[i] == "beginbfrange") {
            for (++i; i + 2 < t.size() && t[i] != "endbfrange";) {
                // Where the two bounds are not both hexadecimal, the reading moves on by one token
                // and tries again, so a stray token does not misalign the ranges after it.
                if (!IpHex(t[i], a, ab) || !IpHex(t[i + 1], b, bb)) {
                    ++i;
                    continue;
                }
                if (!widthKnown) {
                    u.CodeBytes = ab;
                    widthKnown = true;
                }
                // A hostile range cannot make the map huge.
                b = std::min(b, a + 0xFFFF);
                if (t[i + 2] == "[") {
                    // The array form: one destination per code.
                    size_t k = i + 3;
                    // The loop runs to the bracket even when there are more destinations than
                    // codes or the map is full, for i must land behind the array.
                    for (uint32_t c = a; k < t.size() && t[k] != "]"; ++k, ++c)
                        if (c <= b && u.Map.size() < IpMaxMapEntries)
                            u.Map[c] = IpUtf16(t[k]);
                    i = k + 1;
                } else {
                    // The offset form: the last code unit counts up.
                    const QString first = IpUtf16(t[i + 2]);
                    // "<0041> <0043> <0061>" maps 0x41, 0x42 and 0x43 to "a", "b" and "c". With a
                    // destination of several units, the ones before the last stay the same for the
                    // whole range.
                    for (uint32_t c = a; c <= b && !first.isEmpty() && u.Map.size() < IpMaxMapEntries; ++c) {
                        QString s = first;
                        s[s.size() - 1] = QChar(char16_t(s.back().unicode() + (c - a)));
                        u.Map[c] = s;
                        // After the highest value the counter would wrap to 0 and c <= b would
                        // stay true.
                        if (c == UINT32_MAX)
                            break;
                    }
                    i += 3;
                }
            }
        }
    }
    return u;
}

namespace {

// An operator's name, its first four bytes packed so that the rules compare
// numbers rather than strings.
constexpr uint32_t IpPack(const char* s) { return PdfContent::PackOperator(s); }
struct TOp {
    explicit TOp(const std::string& word) : Code(IpPack(word.c_str())) {
        // The rules' names are short: the text is kept for the colour keys.
        const size_t n = std::min(word.size(), sizeof Text - 1);
        std::copy_n(word.data(), n, Text);
        Text[n] = 0;
    }
    char Text[8];
    uint32_t Code;
    bool operator==(const char* s) const { return Code == IpPack(s); }
};

// The operands read since the last operator. Their storage is kept from one
// operator to the next, so reading a number allocates nothing.
class TOperands {
public:
    using const_iterator = std::vector<TToken>::const_iterator;
    const_iterator begin() const { return Slots.begin(); }
    // Ends at Count and not at the end of Slots: the tokens behind it are left from earlier
    // operators and are kept for their storage alone.
    const_iterator end() const { return Slots.begin() + std::ptrdiff_t(Count); }
    size_t size() const { return Count; }
    const TToken& operator[](size_t i) const { return Slots[i]; }
    // Where the next token is read; Keep makes it an operand.
    TToken& Next() {
        // Growing may move the slots, so a reference got from Next is good only until the next
        // call.
        if (Count == Slots.size())
            Slots.emplace_back();
        return Slots[Count];
    }
    void Keep() {
        // Operands no operator takes pile up only in hostile content: the oldest go.
        if (++Count > MaxOperands) {
            // At 4097 operands the newest 2049 are rotated to the front and the count falls to
            // 2049. Rotating keeps the slots of the dropped ones for reuse, and Arg, which counts
            // from the end, still finds the latest operands.
            std::rotate(Slots.begin(), Slots.begin() + MaxOperands / 2, Slots.begin() + std::ptrdiff_t(Count));
            Count -= MaxOperands / 2;
        }
    }
    void clear() { Count = 0; }
    std::vector<TToken> Copy() const { return {begin(), end()}; }
    void Restore(const std::vector<TToken>& saved) {
        Count = 0;
        for (const TToken& t : saved) {
            Next() = t;
            ++Count;
        }
    }

private:
    static constexpr size_t MaxOperands = 4096;
    std::vector<TToken> Slots;
    size_t Count = 0;
};

// The file being imported and the bound of its decoded content: a page whose
// streams would inflate past it stops the import before it takes the memory.
QString ContentFile;
// This default serves content played without a file; ImportPdf sets a bound for the size of its
// file before it reads.
Compress::TBound ContentLimit = {Compress::MaxContent, Compress::TBoundKind::Content};

// Appends decoded bytes to a string up to the bound; past it, it notes the
// excess and stops the decoding.
class TBoundedSink : public Pipeline {
public:
    TBoundedSink(std::string& out, int64_t limit) : Pipeline("content stream", nullptr), Out(out), Limit(limit) {}
    void write(unsigned char const* data, size_t len) override {
        // Out already holds the earlier streams of the same content, so the bound covers all of
        // them together and not each alone. The test comes before the append, and Out never grows
        // past Limit.
        const int64_t need = int64_t(Out.size()) + int64_t(len);
        if (need > Limit) {
            // The flag is set before the throw, because the caller needs it to tell a bound that
            // was reached from a stream that is damaged.
            Exceeded = true;
            throw std::runtime_error("decoded content past its bound");
        }
        // Grown by doubling up to the bound, never past it.
        if (need > int64_t(Out.capacity()))
            Out.reserve(size_t(std::min(Limit, std::max(need, int64_t(Out.capacity()) * 2))));
        Out.append(reinterpret_cast<const char*>(data), len);
    }
    void finish() override {}
    bool Exceeded = false;

private:
    std::string& Out;
    int64_t Limit;
};

// Keeps the first bytes of a stream and stops its decoding there, so a small
// table or calculator that claims to unpack to gigabytes takes no more.
class THeadSink : public Pipeline {
public:
    THeadSink(std::string& out, size_t most) : Pipeline("stream head", nullptr), Out(out), Most(most) {}
    void write(unsigned char const* data, size_t len) override {
        // Out starts empty and never exceeds Most, so the subtraction cannot wrap below zero.
        const size_t take = std::min(len, Most - Out.size());
        Out.append(reinterpret_cast<const char*>(data), take);
        if (take < len) {
            Full = true;
            throw std::runtime_error("stream head read");
        }
    }
    void finish() override {}
    bool Full = false;

private:
    std::string& Out;
    size_t Most;
};

// The first most decoded bytes of a stream; false when it cannot be decoded.
bool IpStreamHead(QPDFObjectHandle s, size_t most, std::string& out) {
    out.clear();
    THeadSink sink(out, most);
    try {
        if (s.pipeStreamData(&sink, 0, qpdf_dl_generalized))
            return true;
    } catch (const std::exception&) {
    }
    // Stopping at a full head counts as success, so the caller may hold just the beginning of a
    // longer stream.
    return sink.Full;
}

// The decoded data of a content stream or of a page's array of them, joined
// with a line feed where one does not end in one; a stream that cannot be
// decoded stops the reading.
std::string IpContentData(QPDFObjectHandle contents) {
    std::vector<QPDFObjectHandle> streams;
    if (contents.isArray()) {
        for (int i = 0, n = contents.getArrayNItems(); i < n; ++i)
            if (contents.getArrayItem(i).isStream())
                streams.push_back(contents.getArrayItem(i));
    } else if (contents.isStream()) {
        streams.push_back(contents);
    }
    std::string data;
    for (QPDFObjectHandle s : streams) {
        // Keeps the last word of one stream apart from the first of the next: S and q would
        // otherwise join into the unknown operator Sq.
        if (!data.empty() && data.back() != '\n')
            data += '\n';
        TBoundedSink sink(data, ContentLimit.Bytes);
        bool ok = false;
        try {
            ok = s.pipeStreamData(&sink, 0, qpdf_dl_specialized);
        } catch (const std::exception&) {
            // A failure that did not come from the bound is damage in the stream and goes on to
            // the caller; the other one is turned into TTooLarge below.
            if (!sink.Exceeded)
                throw;
        }
        if (sink.Exceeded)
            throw Compress::TTooLarge(ContentFile, -1, ContentLimit);
        if (!ok)
            throw QPDFExc(qpdf_e_damaged_pdf, "content stream", "content stream object " + s.getObjGen().unparse(' '),
                          0, "errors while decoding content stream");
    }
    return data;
}

// ---- Separation and DeviceN colours ----------------------------------------

constexpr int IpMaxFunctionDepth = 8;
constexpr size_t IpMaxCalculatorOps = 100000;

// One element that is no number empties the whole list, because leaving it out would shift the
// pairs that follow. No more than 64 elements are read.
std::vector<double> IpNumbers(QPDFObjectHandle a) {
    std::vector<double> v;
    if (!a.isArray())
        return v;
    for (int i = 0, n = a.getArrayNItems(); i < n && i < 64; ++i) {
        double x = 0;
        if (!IpNumber(a.getArrayItem(i), x))
            return {};
        v.push_back(x);
    }
    return v;
}

// A PostScript calculator function (type 4), read once and played on a stack.
class TIpCalculator {
public:
    explicit TIpCalculator(const std::string& code) : Code(code) {}
    bool Run(std::vector<double>& stack) {
        // The program starts at its first brace. The stack brings the inputs and takes the
        // results, and Steps counts across nested blocks without being reset, so an object is
        // meant for a single run.
        size_t at = Code.find('{');
        if (at == std::string::npos)
            return false;
        ++at;
        return Block(at, stack, true) && Steps < IpMaxCalculatorOps;
    }

private:
    std::string Code;
    size_t Steps = 0;

    // The next word, number or brace from at; empty at the end.
    std::string Word(size_t& at) const {
        while (at < Code.size() && std::isspace(static_cast<unsigned char>(Code[at])))
            ++at;
        if (at >= Code.size())
            return {};
        // A brace is a word of its own even without blanks around it: "{dup" is read as "{" and
        // then "dup".
        if (Code[at] == '{' || Code[at] == '}')
            return std::string(1, Code[at++]);
        const size_t start = at;
        while (at < Code.size() && !std::isspace(static_cast<unsigned char>(Code[at])) && Code[at] != '{' &&
               Code[at] != '}')
            ++at;
        return Code.substr(start, at - start);
    }
    // Skips a block whose opening brace was read.
    bool Skip(size_t& at) const {
        for (int depth = 1; depth > 0;) {
            const std::string w = Word(at);
            if (w.empty())
                return false;
            depth += w == "{" ? 1 : w == "}" ? -1 : 0;
        }
        return true;
    }
    // Plays (or skips) a block up to its closing brace.
    bool Block(size_t& at, std::vector<double>& s, bool run) {
        if (!run)
            return Skip(at);
        // PostScript writes the blocks before their operator, so a block is noted and skipped when
        // met and played once if or ifelse has taken its condition from the stack.
        std::vector<size_t> blocks;   // starts of the blocks before if / ifelse
        for (;;) {
            // Counts words over all blocks of the run and limits the stack to 1000 numbers, which
            // also stops a copy that keeps doubling it.
            if (++Steps > IpMaxCalculatorOps || s.size() > 1000)
                return false;
            const std::string w = Word(at);
            if (w.empty())
                return false;
            if (w == "}")
                return true;
            if (w == "{") {
                blocks.push_back(at);
                if (!Skip(at))
                    return false;
                continue;
            }
            if (w == "if" || w == "ifelse") {
                const size_t need = w == "if" ? 1 : 2;
                if (blocks.size() < need || s.empty())
                    return false;
                const bool c = s.back() != 0;
                s.pop_back();
                // For ifelse the last block belongs to a false condition and the one before it to
                // a true one. Block moves these copies, while at stays behind the operator, where
                // the reading goes on.
                size_t first = blocks[blocks.size() - need], second = need == 2 ? blocks.back() : 0;
                blocks.resize(blocks.size() - need);
                if (need == 1 ? (c && !Block(first, s, true)) : !Block(c ? first : second, s, true))
                    return false;
                continue;
            }
            char* end = nullptr;
            const double number = std::strtod(w.c_str(), &end);
            // Only a word used up to its last character is a number; anything else has to be an
            // operator.
            if (end && *end == 0) {
                s.push_back(number);
                continue;
            }
            if (!Op(w, s))
                return false;
        }
    }
    static bool Op(const std::string& w, std::vector<double>& s) {
        const auto pop = [&s](double& v) {
            if (s.empty())
                return false;
            v = s.back();
            s.pop_back();
            return true;
        };
        double a = 0, b = 0;
        if (w == "true" || w == "false") {
            s.push_back(w == "true");
            return true;
        }
        if (w == "dup" || w == "pop" || w == "neg" || w == "abs" || w == "ceiling" || w == "floor" || w == "round" ||
            w == "truncate" || w == "sqrt" || w == "ln" || w == "log" || w == "sin" || w == "cos" ||
            w == "cvi" || w == "cvr" || w == "not" || w == "index" || w == "copy") {
            if (!pop(a))
                return false;
            if (w == "dup") {
                s.push_back(a);
                s.push_back(a);
            } else if (w == "index" || w == "copy") {
                // Tested before the rounding, which also refuses NaN. With 5 6 7 on the stack, 1
                // index pushes 6 and 2 copy pushes 6 7.
                if (!(a >= 0 && a <= double(s.size())))
                    return false;
                const long n = std::lround(a);
                if (size_t(n) > s.size() || (w == "index" && size_t(n) >= s.size()))
                    return false;
                if (w == "index")
                    s.push_back(s[s.size() - 1 - size_t(n)]);
                else {
                    // Copied out first, for inserting a vector's own elements into it would read
                    // from storage that may have moved.
                    const std::vector<double> top(s.end() - n, s.end());
                    s.insert(s.end(), top.begin(), top.end());
                }
            } else if (w != "pop") {
                constexpr double Deg = 0.017453292519943295;
                s.push_back(w == "neg" ? -a : w == "abs" ? std::fabs(a) : w == "ceiling" ? std::ceil(a)
                            : w == "floor" ? std::floor(a) : w == "round" ? std::floor(a + 0.5)
                            : w == "truncate" || w == "cvi" ? std::trunc(a) : w == "sqrt" ? std::sqrt(a)
                            : w == "ln" ? std::log(a) : w == "log" ? std::log10(a) : w == "sin" ? std::sin(a * Deg)
                            : w == "cos" ? std::cos(a * Deg) : w == "not" ? double(a == 0) : a);
            }
            return true;
        }
        // Integers of the operators that take them, kept in a range where no operation overflows.
        const auto whole = [](double v) { return std::lround(std::clamp(std::isfinite(v) ? v : 0.0, -1e9, 1e9)); };
        if (w == "roll") {
            double n = 0;
            if (!pop(b) || !pop(n) || !(n >= 0 && n <= double(s.size())))
                return false;
            const long count = std::lround(n);
            if (count > 0) {
                // Brings negative and large shifts into 0 to count - 1: for 3 -1 roll the shift is
                // 2, and 1 2 3 becomes 2 3 1.
                const long shift = ((whole(b) % count) + count) % count;
                std::rotate(s.end() - count, s.end() - shift, s.end());
            }
            return true;
        }
        // The top of the stack is the second operand, so 7 2 sub gives 5.
        if (!pop(b) || !pop(a))
            return false;
        if (w == "exch") {
            s.push_back(b);
            s.push_back(a);
            return true;
        }
        double r = 0;
        // Comparisons push 1 or 0, which if and ifelse read as the condition. A division by zero
        // gives 0 rather than ending the function, and atan is turned into degrees from 0 up to
        // 360, so -1 0 atan is 270.
        if (w == "add") r = a + b;
        else if (w == "sub") r = a - b;
        else if (w == "mul") r = a * b;
        else if (w == "div") r = b == 0 ? 0 : a / b;
        else if (w == "idiv") r = whole(b) == 0 ? 0 : double(whole(a) / whole(b));
        else if (w == "mod") r = whole(b) == 0 ? 0 : double(whole(a) % whole(b));
        else if (w == "atan") r = std::fmod(std::atan2(a, b) / 0.017453292519943295 + 360, 360);
        else if (w == "exp") r = std::pow(a, b);
        else if (w == "eq") r = a == b;
        else if (w == "ne") r = a != b;
        else if (w == "gt") r = a > b;
        else if (w == "ge") r = a >= b;
        else if (w == "lt") r = a < b;
        else if (w == "le") r = a <= b;
        else if (w == "and") r = double(whole(a) & whole(b));
        else if (w == "or") r = double(whole(a) | whole(b));
        else if (w == "xor") r = double(whole(a) ^ whole(b));
        else if (w == "bitshift") r = double(whole(b) >= 0 ? whole(a) << std::min(31L, whole(b))
                                                           : whole(a) >> std::min(31L, -whole(b)));
        else
            return false;
        s.push_back(r);
        return true;
    }
};

// A tint transform's result: types 2 (exponential), 3 (stitching) and 4
// (calculator); false for a function the import does not evaluate.
bool IpFunction(QPDFObjectHandle f, std::vector<double> in, std::vector<double>& out, int depth = 0) {
    out.clear();
    // A stitching function holds further functions and could lead back to itself; the depth ends
    // such a chain.
    if (depth > IpMaxFunctionDepth)
        return false;
    QPDFObjectHandle d = f.isStream() ? f.getDict() : f;
    if (!d.isDictionary() || !d.getKey("/FunctionType").isInteger())
        return false;
    const long long type = d.getKey("/FunctionType").getIntValue();
    const std::vector<double> domain = IpNumbers(d.getKey("/Domain"));
    // Inputs are brought into their domain first, as the steps below expect; a domain given the
    // wrong way round is read by its smaller and larger end. Inputs without a pair stay as they
    // are.
    for (size_t i = 0; i < in.size() && 2 * i + 1 < domain.size(); ++i)
        in[i] = std::clamp(in[i], std::min(domain[2 * i], domain[2 * i + 1]), std::max(domain[2 * i], domain[2 * i + 1]));
    if (type == 2) {
        double n = 1;
        if (in.size() != 1 || !IpNumber(d.getKey("/N"), n))
            return false;
        std::vector<double> c0 = IpNumbers(d.getKey("/C0")), c1 = IpNumbers(d.getKey("/C1"));
        // Missing ends default to 0 and 1, as many as the other end has.
        if (!d.hasKey("/C0"))
            c0.assign(d.hasKey("/C1") ? c1.size() : 1, 0.0);
        if (!d.hasKey("/C1"))
            c1.assign(c0.size(), 1.0);
        if (c0.size() != c1.size() || c0.empty())
            return false;
        // Each component runs from C0 to C1: with N 1, C0 0 0 and C1 1 0.5, the input 0.4 gives
        // 0.4 and 0.2.
        const double t = std::pow(in[0], n);
        for (size_t j = 0; j < c0.size(); ++j)
            out.push_back(c0[j] + t * (c1[j] - c0[j]));
    } else if (type == 3) {
        QPDFObjectHandle functions = d.getKey("/Functions");
        const std::vector<double> bounds = IpNumbers(d.getKey("/Bounds")), encode = IpNumbers(d.getKey("/Encode"));
        if (in.size() != 1 || !functions.isArray() || domain.size() < 2)
            return false;
        const int k = functions.getArrayNItems();
        // k functions need k - 1 bounds between them and a pair of encode values each; the
        // indexing below rests on that.
        if (k < 1 || bounds.size() != size_t(k - 1) || encode.size() != size_t(2 * k))
            return false;
        // Finds the part that holds the input; a value on a bound belongs to the part above it.
        // With domain 0 1, bound 0.5 and encode 0 1 0 1, the input 0.75 falls into the second
        // part, halfway between 0.5 and 1, and its function gets 0.5.
        size_t i = 0;
        while (i < bounds.size() && in[0] >= bounds[i])
            ++i;
        const double lo = i == 0 ? domain[0] : bounds[i - 1], hi = i == bounds.size() ? domain[1] : bounds[i];
        const double x = hi == lo ? encode[2 * i]
                                  : encode[2 * i] + (in[0] - lo) * (encode[2 * i + 1] - encode[2 * i]) / (hi - lo);
        if (!IpFunction(functions.getArrayItem(int(i)), {x}, out, depth + 1))
            return false;
    } else if (type == 4 && f.isStream()) {
        std::string code;
        if (!IpStreamHead(f, 65536, code))
            return false;
        // The calculator works in place: the inputs are its starting stack, and what is left on it
        // is the result.
        out = in;
        if (!TIpCalculator(code).Run(out))
            return false;
    } else {
        return false;
    }
    const std::vector<double> range = IpNumbers(d.getKey("/Range"));
    for (size_t j = 0; j < out.size(); ++j) {
        // Looked at before the clamping, since one value such as the root of a negative number
        // makes the whole colour unusable.
        if (!std::isfinite(out[j]))
            return false;
        if (2 * j + 1 < range.size())
            out[j] = std::clamp(out[j], std::min(range[2 * j], range[2 * j + 1]), std::max(range[2 * j], range[2 * j + 1]));
    }
    return !out.empty();
}

// A Separation or DeviceN space: its colourant names, how many components its
// alternate space has, and its tint transform.
struct TIpSpotSpace {
    QString Name;
    // The number of tints a colour needs, 1 for Separation and one per name for DeviceN.
    size_t Inputs = 1;
    int Alternate = 0;   // 1 grey, 3 RGB, 4 CMYK; 0 another space
    QPDFObjectHandle Function;
};

int IpComponents(QPDFObjectHandle space) {
    if (space.isName()) {
        const std::string n = space.getName();
        return n == "/DeviceCMYK" ? 4 : n == "/DeviceRGB" ? 3 : n == "/DeviceGray" ? 1 : 0;
    }
    if (space.isArray() && space.getArrayNItems() >= 2 && space.getArrayItem(0).isName() &&
        space.getArrayItem(0).getName() == "/ICCBased" && space.getArrayItem(1).isStream()) {
        // A space with a profile is treated by its number of components alone, as plain grey, RGB
        // or CMYK; the profile is not evaluated.
        QPDFObjectHandle n = space.getArrayItem(1).getDict().getKey("/N");
        const long long c = n.isInteger() ? n.getIntValue() : 0;
        return c == 1 || c == 3 || c == 4 ? int(c) : 0;
    }
    return 0;
}

bool IpSpotSpaceOf(QPDFObjectHandle space, TIpSpotSpace& spot) {
    if (!space.isArray() || space.getArrayNItems() < 4 || !space.getArrayItem(0).isName())
        return false;
    const std::string family = space.getArrayItem(0).getName();
    QPDFObjectHandle names = space.getArrayItem(1);
    if (family == "/Separation") {
        spot.Inputs = 1;
        // Name objects begin with a slash, which mid(1) takes off.
        spot.Name = names.isName() ? IpText(names.getName()).mid(1) : QString();
    } else if (family == "/DeviceN") {
        if (!names.isArray() || names.getArrayNItems() < 1 || names.getArrayNItems() > 32)
            return false;
        spot.Inputs = size_t(names.getArrayNItems());
        QStringList list;
        for (int i = 0; i < names.getArrayNItems(); ++i)
            if (names.getArrayItem(i).isName())
                list << IpText(names.getArrayItem(i).getName()).mid(1);
        // Colourants Cyan and Gold give the name "Cyan+Gold", which goes into layer keys and into
        // the message to the user.
        spot.Name = list.join(QLatin1Char('+'));
    } else {
        return false;
    }
    spot.Alternate = IpComponents(space.getArrayItem(2));
    spot.Function = space.getArrayItem(3);
    return true;
}

// The colour of the tints in the alternate space; false where it cannot be had.
bool IpSpotColour(const TIpSpotSpace& spot, const std::vector<double>& tints, TCmyk& col) {
    std::vector<double> alt;
    // The function has to give exactly as many values as the alternate space has components,
    // because they are read by position below.
    if (spot.Alternate == 0 || !IpFunction(spot.Function, tints, alt) || alt.size() != size_t(spot.Alternate))
        return false;
    // Grey counts light while CMYK counts ink, so the grey case below turns the byte round: grey
    // 0.25 is 64 and becomes black 191.
    const auto byte = [](double v) { return uint8_t(std::nearbyint(std::clamp(v, 0.0, 1.0) * 255)); };
    if (spot.Alternate == 4)
        col = TCmyk{byte(alt[0]), byte(alt[1]), byte(alt[2]), byte(alt[3])};
    else if (spot.Alternate == 3)
        col = ImpRgbToCmyk(alt[0], alt[1], alt[2]);
    else
        col = TCmyk{0, 0, 0, uint8_t(255 - byte(alt[0]))};
    return true;
}

// The colour at an index of an /Indexed space, looked up in the table of its
// base space (grey, RGB or CMYK); false where the space is no such space or
// its table cannot be read. An index outside 0 .. hival is brought inside.
bool IpIndexedColour(QPDFObjectHandle space, double index, TCmyk& col) {
    if (!space.isArray() || space.getArrayNItems() != 4 || !space.getArrayItem(0).isName() ||
        (space.getArrayItem(0).getName() != "/Indexed" && space.getArrayItem(0).getName() != "/I"))
        return false;
    const int n = IpComponents(space.getArrayItem(1));
    QPDFObjectHandle hival = space.getArrayItem(2), lookup = space.getArrayItem(3);
    if (n == 0 || !hival.isInteger())
        return false;
    std::string table;
    try {
        if (lookup.isString()) {
            table = lookup.getStringValue();
        } else if (lookup.isStream()) {
            // An index has at most 256 values and an entry at most four bytes, so more of the
            // stream is never needed.
            if (!IpStreamHead(lookup, 256 * 4, table))
                return false;
        } else {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    const long long top = std::clamp<long long>(hival.getIntValue(), 0, 255);
    const size_t i = size_t(std::clamp<long long>(std::llround(std::isfinite(index) ? index : 0), 0, top));
    // The entry must lie wholly inside the table: with three components, index 2 takes bytes 6 to
    // 8 and needs a table of at least 9.
    if ((i + 1) * size_t(n) > table.size())
        return false;
    const auto at = [&](int k) { return uint8_t(table[i * size_t(n) + size_t(k)]); };
    if (n == 4)
        col = TCmyk{at(0), at(1), at(2), at(3)};
    else if (n == 3)
        col = ImpRgbToCmyk(at(0) / 255.0, at(1) / 255.0, at(2) / 255.0);
    else
        col = TCmyk{0, 0, 0, uint8_t(255 - at(0))};
    return true;
}

// One page's (or content's) reading: the operator rules over our tokenizer
// of the content qpdf decodes.
class TPdfReader {
public:
    void ReadContent(std::string_view content, QPDFObjectHandle resources) {
        Resources.push_back(resources);
        Play(content);
        Resources.pop_back();
    }
    void ReadPage(QPDFPageObjectHelper& page) {
        // The page turned clockwise as viewers show it.
        QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
        // The double remainder makes negative turns positive, so -90 becomes 270. A turn that is
        // not a multiple of 90 leaves the page as it is.
        const long long turn = rotate.isInteger() ? ((rotate.getIntValue() % 360) + 360) % 360 : 0;
        if (turn == 90)
            GrState.TrMatrix = IpMatrix(0, -1, 1, 0, 0, 0);
        else if (turn == 180)
            GrState.TrMatrix = IpMatrix(-1, 0, 0, -1, 0, 0);
        else if (turn == 270)
            GrState.TrMatrix = IpMatrix(0, 1, -1, 0, 0, 0);
        // The matrix above and these resources must stand before the content plays, since points
        // are mapped as they are read. A turn may bring coordinates below zero, which does no harm
        // because PlaceWritten moves the objects as a whole.
        Resources.push_back(page.getAttribute("/Resources", false));
        const std::string data = IpContentData(page.getObjectHandle().getKey("/Contents"));
        Play(data);
        Resources.pop_back();
    }

    TReadResult Result;
    // An exception met while reading: handed on once the reading has stopped.
    std::exception_ptr Failure;

private:
    void Play(std::string_view content) {
        PdfContent::TTokenizer tokens(content);
        // Both conditions are members, so when a form inside Do stops, the loops of the contents
        // around it stop as well.
        while (!Failure && !Result.Aborted) {
            // Tokens are read straight into the next free slot. An operator's word is not kept
            // there, and its slot is used again.
            TToken& t = Operands.Next();
            if (!tokens.Next(t))
                break;
            if (t.Kind != PdfContent::tkOperator) {
                Operands.Keep();
                continue;
            }
            try {
                // TOp copies the word because t is a slot of Operands, and an operator such as Do
                // overwrites or moves the slots while it runs.
                Operator(TOp(t.Text));
                Operands.clear();
                // The user's abort is looked for once in 4096 operators, to keep the test cheap.
                if (++Ticks % 4096 == 0) {
                    LongWork::TestAbort();
                    if (UserAbort)
                        Result.Aborted = true;
                }
            } catch (...) {
                // The exception is held and not thrown on, so Do can restore its state on the way
                // out; ImportPdf sorts it by type afterwards.
                Failure = std::current_exception();
            }
        }
    }

    // The innermost form's resources are last; Resource searches from there outwards.
    std::vector<QPDFObjectHandle> Resources;
    TOperands Operands;
    TGrStStack Stack;
    // Depth is the number of states in Stack, FormBase the Depth at which the running form began
    // and below which its Q may not go, and OverflowDepth the number of saves that were counted
    // but not stored.
    int Depth = 0, OverflowDepth = 0, FormBase = 0;
    int FormNesting = 0, FormPlays = 0;
    bool Paragraph = false;
    uint64_t Ticks = 0;
    // A std::map leaves its entries in place when others are added, which keeps the pointer Font
    // valid; a container that moves its elements would not do here.
    std::map<QPDFObjGen, TToUnicode> Fonts;
    TToUnicode NoFont;
    const TToUnicode* Font = &NoFont;

    // Operand i counted from the end (0 the last), as the operators list them.
    const TToken& Arg(size_t i) const {
        static const TToken none;
        // For "10 20 m" Arg(1) is 10 and Arg(0) is 20. A missing operand gives an empty token
        // instead of an access past the end, and the callers' checks of its kind turn it down.
        return i < Operands.size() ? Operands[Operands.size() - 1 - i] : none;
    }
    // Points go through the current matrix as they are read, so each is rounded once.
    static TPoint OnPage(double x, double y) {
        const TMatrix& m = GrState.TrMatrix;
        return {IpCoord(m.a * x + m.c * y + m.e), IpCoord(m.b * x + m.d * y + m.f)};
    }
    bool Point(size_t i, TPoint& p) const {
        double x = 0, y = 0;
        // x is operand i and y the one after it, so i has to be at least 1: the three points of c
        // are Point(5), Point(3) and Point(1).
        if (!IpNumber(Arg(i), x) || !IpNumber(Arg(i - 1), y))
            return false;
        p = OnPage(x, y);
        return true;
    }
    // The writers see the page's coordinates: the matrix was applied already.
    template <class F> static void Paint(F write) {
        TGrState& s = GrState;
        // Both matrices are kept because the state goes on being used after the painting. The path
        // is already on the page, so the writers get an identity matrix, while the text matrix
        // still has to be combined with the page's. They are put back after an exception too.
        const TMatrix ctm = s.TrMatrix, text = s.TextMatrix;
        s.TrMatrix = TMatrix();
        s.TextMatrix = ctm;
        s.TextMatrix.Muiltiply(text);
        try {
            write();
        } catch (...) {
            s.TrMatrix = ctm;
            s.TextMatrix = text;
            throw;
        }
        s.TrMatrix = ctm;
        s.TextMatrix = text;
    }
    QString Key(const char* op) const {
        // The operands as written followed by the operator, such as "1 0 0 rg", identify a colour
        // for FindImpSym. The same colour set by another operator gets another key and so a layer
        // of its own.
        QString k;
        for (const TToken& o : Operands)
            k += IpUnparse(o) + QLatin1Char(' ');
        return k + QLatin1String(op);
    }
    QPDFObjectHandle Resource(const char* kind, const std::string& name) const {
        // The search ends at the first level that has this kind of resource, even when the name is
        // not in it, so a form does not pick up a page's entry by chance.
        for (auto r = Resources.rbegin(); r != Resources.rend(); ++r) {
            QPDFObjectHandle res = *r;
            if (!res.isDictionary())
                continue;
            QPDFObjectHandle d = res.getKey(kind);
            if (d.isDictionary() && d.hasKey(name))
                return d.getKey(name);
            // A form without resources of its own uses its page's.
            if (res.hasKey(kind))
                break;
        }
        return QPDFObjectHandle::newNull();
    }

    bool Full(uint32_t more) const { return LMain.nItem + more > IpMaxPathPoints; }
    void Add(TPoint p, int32_t xFlag, int32_t yFlag) {
        // IpCoord yields multiples of 256, which leaves the low bits of a coordinate free for
        // flags; Bare takes them off again.
        p.x |= xFlag;
        p.y |= yFlag;
        LMain.AddPoint(p);
    }
    // Needs at least one point; the callers test nItem first.
    TPoint Last() const { return LMain.Poly[LMain.nItem - 1]; }
    static TPoint Bare(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

    void Curve(TPoint a, TPoint b, TPoint c, bool corner) {
        // A curve is stored as three points after the current one: two control points marked by
        // their flags and the end point. The flags of the points handed in are removed, since v
        // passes the last point of the path with whatever flags it carries.
        Add(Bare(a), Bez1Flag, 0);
        Add(Bare(b), Bez2Flag, 0);
        Add(Bare(c), 0, corner ? CornerFlag : 0);
    }
    void Fill() {
        if (LMain.nItem == 0)
            return;
        CountUncoloured(GrState.AreaSpot);
        Paint([] { SaveImpArea(0); });
    }
    void CountUncoloured(const QString& spot) {
        // A null name means that the colour is known; a spot colour without a name is carried as
        // "?" so that it still counts. The caller counts before it writes, when the colour in
        // force is still the object's.
        if (spot.isNull() || !GrState.Visible)
            return;
        ++Result.Uncoloured;
        if (!Result.UncolouredSpots.contains(spot))
            Result.UncolouredSpots << spot;
    }
    bool SpotColour(const TOp& op);
    bool IndexedColour(const TOp& op);
    void Stroke() {
        TGrState& s = GrState;
        if (s.UserLineWidth >= 0) {
            // The width on the page: the matrix's mean scale, the root of its determinant.
            const TMatrix& m = s.TrMatrix;
            const double scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
            // A width of 1 under a matrix that doubles both axes is 2/72 inch, stored as 71
            // hundredths of a millimetre. The width key is renewed as well, so the same width
            // drawn at two scales gets two layers.
            s.LineWid = IpRound(s.UserLineWidth * scale * 2540 / 72);
            s.ActWidth = QString::number(s.LineWid);
        }
        if (LMain.nItem > 0) {
            CountUncoloured(GrState.LineSpot);
            Paint([] { SaveImpStroke(0); });
        }
        LMain.nItem = 0;
        GrState.HolesPresent = false;
    }

    void Operator(const TOp& op);
    void SetFont(const std::string& name);
    void TextOperator(const TOp& op);
    void Show(const QString& text);
    QString Strings() const;
    void Do();
    void MarkedContent(const TOp& op);
};

QString TPdfReader::Strings() const {
    QString s;
    for (const TToken& o : Operands) {
        if (o.Kind == PdfContent::tkString) {
            s += Font->Decode(o.Text);
        } else if (o.Kind == PdfContent::tkArray) {
            // The numbers between the strings of a TJ array move glyphs closer or apart; they are
            // passed over and the strings are joined.
            for (const TToken& e : o.Items)
                if (e.Kind == PdfContent::tkString)
                    s += Font->Decode(e.Text);
        }
    }
    return s;
}

void TPdfReader::Show(const QString& text) {
    TGrState& s = GrState;
    s.TextText += text;
    // Text along a path is collected here until Tm or ET writes it; other text is written at once.
    // A single blank is not worth an object and stays in TextText, in front of the text that
    // follows.
    if (!s.LineTextObj && !s.TextText.isEmpty() && s.TextText != QStringLiteral(" ")) {
        Paint([] { SaveImpText(0); });
        s.TextText.clear();
    }
    // Tm measures from this position to decide whether the next rotated glyph still belongs to the
    // same text.
    s.LastMatrix = s.TextMatrix;
}

void TPdfReader::TextOperator(const TOp& op) {
    TGrState& s = GrState;
    if (op == "BT") {
        s.TextMatrix = TMatrix();
        if (!s.TextText.isEmpty() && s.TextText != QStringLiteral(" "))
            Paint([] { SaveImpText(0); });
        s.TextText.clear();
        s.TextObj = true;
        s.TextType = 1;
        // While text along a path is being collected, LMain holds the origins of its glyphs and
        // must not be emptied.
        if (!s.LineTextObj)
            LMain.nItem = 0;
        return;
    }
    if (op == "Tm") {
        double m[6];
        // The operands are counted from the end, so m[0] is Arg(5) and m[5] is Arg(0). The state
        // is not touched unless all six are numbers.
        for (size_t i = 0; i < 6; ++i)
            if (!IpNumber(Arg(5 - i), m[i]))
                return;
        if (PdfVersion < 13) {
            if (!s.LineTextObj)
                s.TextMatrix = IpMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
            return;
        }
        s.TextMatrix = IpMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
        // A value in b or c means that the text is turned or slanted.
        if (m[1] != 0 || m[2] != 0) {
            // Rotated glyphs one by one: text along a path of their origins.
            s.LineTextObj = true;
            LMain.Otp = otLineText;
            const double dx = s.LastMatrix.e - m[4], dy = s.LastMatrix.f - m[5];
            // A gap of at least the font size, or 12 where none is set, ends the collected text
            // and starts a new one at this glyph. From 100 100 to 105 105 the distance is about 7,
            // so the text goes on.
            if (LMain.nItem > 0 && std::hypot(dx, dy) >= (s.FontSize != 0 ? s.FontSize : 12)) {
                Paint([] { SaveImpLineText(0); });
                s.TextText.clear();
                LMain.nItem = 0;
            }
            if (!Full(1))
                LMain.AddPoint(OnPage(m[4], m[5]));
        } else {
            // Upright text follows, so what was collected is written first, provided its origins
            // make at least two points.
            if (s.LineTextObj && LMain.nItem > 1) {
                Paint([] { SaveImpLineText(0); });
                s.TextText.clear();
                LMain.nItem = 0;
            }
            s.LineTextObj = false;
        }
        return;
    }
    if (op == "Tf") {
        const QString name = IpUnparse(Arg(1));
        // The font is looked up only when the name changes.
        if (Arg(1).Kind == PdfContent::tkName && name != s.ActFont) {
            s.ActFont = name;
            SetFont(Arg(1).Text);
        }
    } else if (op == "Tj" || op == "TJ" || op == "Tx" || op == "TX" || op == "'" || op == "\"") {
        // These two operators go to the next line before they show their text. No leading is kept,
        // so a line is one unit of text space: with d 12, f falls by 12.
        if (op == "'" || op == "\"")
            s.TextMatrix.f -= s.TextMatrix.d;
        Show(Strings());
        return;
    } else if (op == "T*" || op == "TD" || op == "Td") {
        double tx = 0, ty = -s.TextMatrix.d;
        if (op != "T*") {
            double x = 0, y = 0;
            if (!IpNumber(Arg(1), x) || !IpNumber(Arg(0), y))
                return;
            // The offsets are scaled by the matrix's a and d alone: 0 -1.2 Td with d 10 lowers f
            // by 12.
            tx = x * s.TextMatrix.a;
            ty = y * s.TextMatrix.d;
        }
        // Text still waiting gets a line break only when the move changes the height; a move along
        // the line leaves it whole.
        if (!s.TextText.isEmpty() && std::abs(ty) > 0.1)
            s.TextText += QStringLiteral("\r\n");
        s.TextMatrix.e += tx;
        s.TextMatrix.f += ty;
        return;
    }
    // Tf gets here too, after its branch above. Both write out waiting text and then leave neither
    // text nor path behind.
    if (op == "ET" || op == "Tf") {
        if (!s.TextText.isEmpty()) {
            if (s.LineTextObj && LMain.nItem > 1)
                Paint([] { SaveImpLineText(0); });
            else
                Paint([] { SaveImpText(0); });
        }
        s.TextObj = false;
        s.LineTextObj = false;
        s.TextText.clear();
        LMain.nItem = 0;
    }
}

void TPdfReader::Do() {
    const TToken& n = Arg(0);
    if (n.Kind != PdfContent::tkName)
        return;
    QPDFObjectHandle x = Resource("/XObject", n.Text);
    if (!x.isStream())
        return;
    QPDFObjectHandle d = x.getDict();
    const std::string sub = d.getKey("/Subtype").isName() ? d.getKey("/Subtype").getName() : std::string();
    if (sub == "/Image") {
        // Images are only counted, for the message ImportPdf shows at the end.
        ++Result.Images;
        return;
    }
    // A form past one of the two limits is left out and the reading goes on after its Do.
    if (sub != "/Form" || FormNesting >= IpMaxFormNesting || FormPlays >= IpMaxFormPlays)
        return;
    ++FormPlays;
    // A form draws in its own matrix and resources, inside a saved state.
    const TGrState saved = GrState;
    // Painting a form ends a path under construction, which PDF does not allow there.
    QPDFObjectHandle m = d.getKey("/Matrix");
    if (m.isArray() && m.getArrayNItems() == 6) {
        double v[6];
        // The form's matrix is used only when all six values are numbers; otherwise the form is
        // drawn with the matrix in force.
        bool ok = true;
        for (int i = 0; i < 6; ++i)
            ok = ok && IpNumber(m.getArrayItem(i), v[i]);
        if (ok)
            GrState.TrMatrix.Muiltiply(IpMatrix(v[0], v[1], v[2], v[3], v[4], v[5]));
    }
    LMain.nItem = 0;
    // The form plays on an operand stack of its own: the name of Do is not its first operand.
    const std::vector<TToken> operands = Operands.Copy();
    // The storage is shared with the form's content, so the page's operands were copied first and
    // come back by Restore.
    Operands.clear();
    // The form's own save levels lie above the page's: its Q never restores a page's q.
    const int depth = Depth, base = FormBase, overflow = OverflowDepth;
    // With the base at the present depth, a Q too many inside the form is ignored instead of
    // taking a state the page saved.
    FormBase = Depth;
    OverflowDepth = 0;
    ++FormNesting;
    QPDFObjectHandle res = d.getKey("/Resources");
    // Something is pushed in either case, so that the pop below always matches; with a null entry
    // Resource goes on to the levels below it.
    Resources.push_back(res.isDictionary() ? res : QPDFObjectHandle::newNull());
    try {
        const std::string data = IpContentData(x);
        Play(data);
    } catch (...) {
        // Only what the exception would leave unbalanced is put back: Play notes the exception as
        // Failure and no further operator runs.
        Resources.pop_back();
        --FormNesting;
        throw;
    }
    Resources.pop_back();
    --FormNesting;
    FormBase = base;
    OverflowDepth = overflow;
    // Saves the form left open are dropped here. The whole state comes back below, with its text,
    // whereas a Q keeps the text being collected.
    Depth = depth;
    Operands.Restore(operands);
    GrState = saved;
    LMain.nItem = 0;
}

void TPdfReader::MarkedContent(const TOp& op) {
    TGrState& s = GrState;
    if (op == "EMC") {
        Paragraph = false;
        return;
    }
    // BMC has the tag as its only operand; BDC has the tag and then the properties, so there the
    // tag is the last but one.
    const TToken& tag = Arg(op == "BMC" ? 0 : 1);
    const bool isName = tag.Kind == PdfContent::tkName;
    if (op == "BMC") {
        if (isName && tag.Text == "/Pgf")
            Paragraph = true;
        return;
    }
    // BDC: an optional-content group or a layer names what follows, from the
    // resources or a dictionary in the content.
    const TToken& inner = Arg(0);
    QString propertyName, layer;
    if (inner.Kind == PdfContent::tkName) {
        propertyName = IpUnparse(inner);
        QPDFObjectHandle props = Resource("/Properties", inner.Text);
        if (props.isDictionary()) {
            // The title has precedence over the name, here as in a dictionary written into the
            // content.
            if (props.getKey("/Title").isString())
                layer = IpTextString(props.getKey("/Title"));
            else if (props.getKey("/Name").isString())
                layer = IpTextString(props.getKey("/Name"));
        }
    } else if (inner.Kind == PdfContent::tkDictionary) {
        const TToken* title = inner.Find("/Title");
        const TToken* name = inner.Find("/Name");
        if (title && title->Kind == PdfContent::tkString)
            layer = IpTextString(title->Text);
        else if (name && name->Kind == PdfContent::tkString)
            layer = IpTextString(name->Text);
    }
    // Content that is not tagged /OC counts only if it brought a layer name, so ordinary structure
    // marks leave the layer alone. An /OC group without a readable title or name is called after
    // its property.
    if (!isName || (tag.Text != "/OC" && layer.isEmpty()))
        return;
    if (layer.isEmpty())
        layer = propertyName;
    // The layer belongs to the painting state, so a Q brings back the one in force at its q.
    s.ActLayer = layer.remove(QChar(0xFEFF));
}

// A one-operand colour in the /Indexed space in force: the table's colour at
// that index. False where the space is no such space.
bool TPdfReader::IndexedColour(const TOp& op) {
    TGrState& s = GrState;
    const bool fill = op == "scn" || op == "sc";
    const std::string& name = fill ? s.AreaSpace : s.LineSpace;
    double index = 0;
    TCmyk col{0, 0, 0, 0};
    // The lookup writes col only when it succeeds, so a failed one leaves the state's colour and
    // key as they were for the branches that follow.
    if (name.empty() || Operands.size() != 1 || !IpNumber(Arg(0), index) ||
        !IpIndexedColour(Resource("/ColorSpace", name), index, col))
        return false;
    (fill ? s.AreaCol : s.LineCol) = col;
    (fill ? s.ActAColor : s.ActLColor) = Key(op.Text);
    return true;
}

// A colour in the Separation or DeviceN space in force: its alternate colour at
// the tints through the tint transform; where that cannot be read, black at the
// first tint under the spot colour's name. False where the space is no such space.
bool TPdfReader::SpotColour(const TOp& op) {
    TGrState& s = GrState;
    const bool fill = op == "scn" || op == "sc";
    const std::string& name = fill ? s.AreaSpace : s.LineSpace;
    TIpSpotSpace spot;
    if (name.empty() || !IpSpotSpaceOf(Resource("/ColorSpace", name), spot))
        return false;
    // Answers true although nothing was set: the operator has been dealt with. Going on would let
    // the branches below read, say, the three tints of a DeviceN colour as RGB.
    if (Operands.size() != spot.Inputs)
        return true;
    std::vector<double> tints;
    // Counts down because Arg counts from the end; the tints come out in the order they were
    // written, as the tint transform expects them.
    for (size_t i = spot.Inputs; i-- > 0;) {
        double v = 0;
        if (!IpNumber(Arg(i), v))
            return true;
        tints.push_back(std::clamp(v, 0.0, 1.0));
    }
    TCmyk col{0, 0, 0, 0};
    // Without a readable transform a first tint of 0.6 becomes black 153 and the spot's name is
    // noted for the message. The key begins with that name either way, so equal tints of two spot
    // colours do not share a layer.
    const bool coloured = IpSpotColour(spot, tints, col);
    if (!coloured)
        col = TCmyk{0, 0, 0, uint8_t(std::nearbyint(tints[0] * 255))};
    (fill ? s.AreaCol : s.LineCol) = col;
    (fill ? s.ActAColor : s.ActLColor) = spot.Name + QLatin1Char(' ') + Key(op.Text);
    (fill ? s.AreaSpot : s.LineSpot) = coloured ? QString() : spot.Name.isEmpty() ? QStringLiteral("?") : spot.Name;
    return true;
}

// The rules are tried from the top and the first that fits is taken, so their order matters.
// SpotColour and IndexedColour stand before the branches that judge a colour by its number of
// operands, and the paragraph branch comes last, where only operators named nowhere above arrive.
void TPdfReader::Operator(const TOp& op) {
    TGrState& s = GrState;
    TPoint a, b, c;
    if (op == "Do") {
        Do();
    } else if (op == "BDC" || op == "BMC" || op == "EMC") {
        MarkedContent(op);
    } else if (op == "cs" || op == "CS") {
        if (Arg(0).Kind != PdfContent::tkName)
            return;
        (op == "cs" ? s.AreaSpace : s.LineSpace) = Arg(0).Text;
        (op == "cs" ? s.AreaSpot : s.LineSpot) = QString();
        if (Arg(0).Text == "/Pattern") {
            s.ActLColor.clear();
            s.ActAColor.clear();
        }
        // A spot colour space starts at full tint.
        TIpSpotSpace spot;
        if (IpSpotSpaceOf(Resource("/ColorSpace", Arg(0).Text), spot)) {
            // The name is replaced by one operand of 1 per colourant, as if the content had
            // written "1 1 sc" for a space of two. SpotColour then sets the colour and the key in
            // the usual way.
            Operands.clear();
            TToken one;
            one.Kind = PdfContent::tkInteger;
            one.Int = 1;
            one.Number = 1;
            for (size_t i = 0; i < spot.Inputs; ++i)
                Operands.Next() = one, Operands.Keep();
            SpotColour(TOp(op == "cs" ? "sc" : "SC"));
        }
        // An indexed space starts at index 0.
        if (TCmyk col{0, 0, 0, 0}; IpIndexedColour(Resource("/ColorSpace", Arg(0).Text), 0, col)) {
            (op == "cs" ? s.AreaCol : s.LineCol) = col;
            (op == "cs" ? s.ActAColor : s.ActLColor) = Key(op == "cs" ? "sc" : "SC");
        }
    } else if ((op == "scn" || op == "sc" || op == "SCN" || op == "SC") && SpotColour(op)) {
        // A Separation or DeviceN colour, set through its alternate.
    } else if ((op == "scn" || op == "sc" || op == "SCN" || op == "SC") && IndexedColour(op)) {
        // An index into the table of an /Indexed space.
    } else if (op == "f*" || op == "B*" || op == "b*") {
        Fill();
    } else if (op == "BT" || op == "ET" || op == "Tm" || op == "Tf" || op == "Tj" || op == "TJ" || op == "Tx"
               || op == "TX" || op == "T*" || op == "TD" || op == "Td" || op == "'" || op == "\"") {
        TextOperator(op);
    } else if (op == "re") {
        double w = 0, h = 0;
        if (!Point(3, a) || !IpNumber(Arg(1), w) || !IpNumber(Arg(0), h) || Full(5))
            return;
        // The corner is read again as plain numbers: the other corners must be formed in user
        // space and mapped one by one, or a turned matrix would not turn the rectangle.
        double x = 0, y = 0;
        IpNumber(Arg(3), x);
        IpNumber(Arg(2), y);
        LMain.AddPoint(a);
        LMain.AddPoint(OnPage(x + w, y));
        LMain.AddPoint(OnPage(x + w, y + h));
        LMain.AddPoint(OnPage(x, y + h));
        // The first corner is repeated to close the ring. The corners carry no HoleFlag, since
        // that marks the start m gives a sub-path.
        LMain.AddPoint(a);
        LMain.Otp = otArea;
    } else if (op == "cm") {
        double m[6];
        for (size_t i = 0; i < 6; ++i)
            if (!IpNumber(Arg(5 - i), m[i]))
                return;
        // The new matrix is combined with the one in force, so it acts on the content's
        // coordinates first and affects only points read from now on.
        s.TrMatrix.Muiltiply(IpMatrix(m[0], m[1], m[2], m[3], m[4], m[5]));
    } else if (op == "rg" || op == "RG" || ((op == "scn" || op == "sc" || op == "SCN" || op == "SC") && Operands.size() == 3)) {
        // Three components are RGB, as CMYK without black generation's subtleties.
        double r = 0, g = 0, bl = 0;
        if (Operands.size() != 3 || !IpNumber(Arg(2), r) || !IpNumber(Arg(1), g) || !IpNumber(Arg(0), bl))
            return;
        const bool fill = op == "rg" || op == "scn" || op == "sc";
        (fill ? s.AreaCol : s.LineCol) = ImpRgbToCmyk(r, g, bl);
        (fill ? s.ActAColor : s.ActLColor) = Key(op.Text);
    } else if ((op == "scn" || op == "sc" || op == "SCN" || op == "SC") && Operands.size() == 1
               && Arg(0).Kind != PdfContent::tkName) {
        // One component: grey.
        uint8_t grey = 0;
        double v = 0;
        if (!IpNumber(Arg(0), v))
            return;
        // Grey 1 is white and gives black 0. A value outside 0 to 1 leaves grey at 0, which gives
        // black 255.
        IpColor(Arg(0), grey);
        const bool fill = op == "scn" || op == "sc";
        (fill ? s.AreaCol : s.LineCol) = TCmyk{0, 0, 0, uint8_t(255 - grey)};
        (fill ? s.ActAColor : s.ActLColor) = Key(op.Text);
    } else if (op == "scn" || op == "sc" || op == "k" || op == "SCN" || op == "SC" || op == "K") {
        // Four components are CMYK; other colour spaces keep the colour and key.
        double v = 0;
        if (Operands.size() != 4 || !IpNumber(Arg(3), v))
            return;
        const bool fill = op == "scn" || op == "sc" || op == "k";
        TCmyk& col = fill ? s.AreaCol : s.LineCol;
        // A component outside 0 to 1 keeps the byte of the colour before it, since col is the
        // state's own colour and not a fresh one.
        IpColor(Arg(3), col.cyan);
        IpColor(Arg(2), col.magenta);
        IpColor(Arg(1), col.yellow);
        IpColor(Arg(0), col.black);
        (fill ? s.ActAColor : s.ActLColor) = Key(op.Text);
    } else if (op == "m") {
        if (!Point(1, a) || Full(1))
            return;
        // Taken before the point is added, so it is the index of the point itself; h closes the
        // sub-path to it.
        s.SetSubPathStartPIdx(int(LMain.nItem));
        s.HolesPresent = true;
        // The flag marks the start of a sub-path, by which SaveImpStroke splits lines and
        // SaveImpArea looks for holes.
        Add(a, 0, HoleFlag);
    } else if (op == "l" || op == "L") {
        if (Point(1, a) && !Full(1))
            Add(a, 0, op == "L" ? CornerFlag : 0);
    } else if (op == "c" || op == "C") {
        if (LMain.nItem > 0 && !Full(3) && Point(5, a) && Point(3, b) && Point(1, c))
            Curve(a, b, c, op == "C");
    } else if (op == "v" || op == "V") {
        // This form of the curve leaves out the first control point, for which the current point
        // stands in.
        if (LMain.nItem > 0 && !Full(3) && Point(3, b) && Point(1, c))
            Curve(Last(), b, c, op == "V");
    } else if (op == "y" || op == "Y") {
        // Here the second control point is left out and coincides with the end.
        if (LMain.nItem > 0 && !Full(3) && Point(3, a) && Point(1, c))
            Curve(a, c, c, op == "Y");
    } else if (op == "h") {
        const uint32_t start = uint32_t(s.SubPathStartPIdx);
        // The start index may be older than the path, which can have been written or cut since, so
        // it is checked against the present length.
        if (LMain.nItem > 0 && start < LMain.nItem && !Full(1)) {
            const TPoint first = Bare(LMain.Poly[start]);
            // Compared without flags, since the first point carries HoleFlag; a sub-path that
            // already ends where it began gets no second closing point.
            if (Bare(Last()) != first)
                LMain.AddPoint(first);
        }
    } else if (op == "S" || op == "s") {
        Stroke();
    } else if (op == "F" || op == "f") {
        Fill();
    } else if (op == "B" || op == "b") {
        if (!s.HolesPresent && LMain.nItem > 0)
            Fill();
        if (LMain.nItem > 0)
            Stroke();
    } else if (op == "n") {
        // While text along a path is collected, LMain holds glyph origins and not a path to be
        // dropped.
        if (!s.LineTextObj)
            LMain.nItem = 0;
    } else if (op == "W" || op == "W*") {
        // The import has no clipping: the clipped parts come in whole, said once.
        Result.Clipped = true;
    } else if (op == "w") {
        // A width in user space: the matrix in force at the stroke scales it.
        double w = 0;
        if (IpNumber(Arg(0), w)) {
            // The width is kept as set, because a cm may still follow before the stroke; Stroke
            // works out the final LineWid from it.
            s.UserLineWidth = w;
            s.LineWid = IpRound(w * 2540 / 72);
            s.ActWidth = IpUnparse(Arg(0));
        }
    } else if (op == "J" || op == "j") {
        if (Arg(0).Kind == PdfContent::tkInteger)
            (op == "J" ? s.ActCap : s.ActJoin) = int(std::clamp<long long>(Arg(0).Int, -1000, 1000));
    } else if (op == "G" || op == "g") {
        TCmyk& col = op == "G" ? s.LineCol : s.AreaCol;
        uint8_t grey = 0;
        IpColor(Arg(0), grey);
        col = TCmyk{0, 0, 0, uint8_t(255 - grey)};
    } else if (op == "X" || op == "x") {
        TCmyk& col = op == "X" ? s.LineCol : s.AreaCol;
        // The first four of six operands are the CMYK parts. The last two have no effect on the
        // colour but enter the key, so they can still separate layers.
        IpColor(Arg(5), col.cyan);
        IpColor(Arg(4), col.magenta);
        IpColor(Arg(3), col.yellow);
        IpColor(Arg(2), col.black);
        (op == "X" ? s.ActLColor : s.ActAColor) = Key(op.Text);
    } else if (op == "p") {
        s.AreaCol = TCmyk{0, 0, 0, 100};
        s.ActAColor = Key("p");
    } else if (op == "N") {
        if (s.TextObj)
            s.TextType = 2;
    } else if (op == "q") {
        // After 4098 saves in a row 4096 are stored and two counted; the next two Q only count
        // down, and the third restores the state saved last.
        if (Depth >= IpMaxSaveLevels) {
            ++OverflowDepth;
            return;
        }
        // The length of the path travels with the state, so that Q can cut the path back to it.
        s.nItem = LMain.nItem;
        Stack.SetGrStateStack(Depth, s);
        ++Depth;
    } else if (op == "Q") {
        if (OverflowDepth > 0) {
            --OverflowDepth;
            return;
        }
        // A restore without a save keeps the state.
        if (Depth <= FormBase)
            return;
        --Depth;
        s.copyFrom(Stack.GetGrStateStack(Depth));
        // Points added since the save are dropped. The minimum is needed because the path may have
        // been written and emptied in the meantime, and a larger count would bring old points
        // back.
        LMain.nItem = std::min(LMain.nItem, s.nItem);
    } else if (Paragraph) {
        // A paragraph's further line joins the last text written.
        const QString text = Strings();
        if (!text.isEmpty() && !Written.empty() && CurrentKmd) {
            const uint32_t l = Written.back();
            TZelkObject o;
            if (CurrentKmd->GetObjectIndex(l, false) && CurrentKmd->GetObject(l, o, false) && o.Otp >= otUnformattedText
                && o.Otp <= otLineText) {
                // The object is saved by way of LMain, so the path being built there is put aside
                // and copied back afterwards.
                const TZelkObject path = LMain;
                LMain.CopyFrom(o);
                LMain.Text = LMain.Text.isEmpty() ? text : LMain.Text + QStringLiteral("\r\n") + text;
                CurrentKmd->SaveObject(l, true, true);
                LMain.CopyFrom(path);
            }
            s.TextText.clear();
        }
    }
}

// A font's character map, read once per font object of the file. A name that
// is no font of the resources keeps the mapping in use.
void TPdfReader::SetFont(const std::string& name) {
    QPDFObjectHandle f = Resource("/Font", name);
    if (!f.isDictionary())
        return;
    // Indirect objects are known by their number, so a font used under two names or on several
    // forms is read once.
    const QPDFObjGen id = f.getObjGen();
    if (id.isIndirect()) {
        const auto known = Fonts.find(id);
        if (known != Fonts.end()) {
            Font = &known->second;
            return;
        }
    }
    // With the table full, further fonts use the empty map, in which codes of one byte stand for
    // themselves.
    if (Fonts.size() >= IpMaxFonts) {
        Font = &NoFont;
        return;
    }
    TToUnicode u;
    QPDFObjectHandle sub = f.getKey("/Subtype");
    // Composite fonts usually have codes of two bytes; a character map that states a width
    // replaces this.
    if (sub.isName() && sub.getName() == "/Type0")
        u.CodeBytes = 2;
    QPDFObjectHandle cmap = f.getKey("/ToUnicode");
    if (cmap.isStream()) {
        try {
            // A character map is small: one that inflates past the content's bound is none.
            std::string data;
            TBoundedSink sink(data, ContentLimit.Bytes);
            if (!cmap.pipeStreamData(&sink, 0, qpdf_dl_generalized))
                data.clear();
            const TToUnicode read = ReadCMap(QByteArray(data.data(), qsizetype(data.size())));
            const int width = u.CodeBytes;
            u = read;
            // A map without entries would also have replaced the width, so the two bytes of a
            // composite font are put back.
            if (read.Map.empty() && width > 1)
                u.CodeBytes = width;
        } catch (const std::exception&) {
            // A map that cannot be decoded: its codes stand for themselves.
        }
    }
    // Direct font dictionaries have no identity: they go under a key of their own.
    const QPDFObjGen key = id.isIndirect() ? id : QPDFObjGen(-1 - int(Fonts.size()), 0);
    Font = &(Fonts[key] = u);
}

void IpResetSelectionAndUndo() {
    ObjectIteration::DeselectAllObjects();
    // Appends are not recorded one by one: PlaceWritten turns undo on again and stores a single
    // step for the whole import.
    Undo::UndoEnabled = false;
}

// Deletes in the reverse order of writing. Clearing the list afterwards makes ImportPdf skip the
// placing and the layer table.
void IpDeleteWritten(TKmd& kmd) {
    for (auto l = Written.rbegin(); l != Written.rend(); ++l)
        kmd.DeleteObject(*l);
    Written.clear();
}

// The table beside the map keeps the user's rows and gains the new layers.
void IpSaveCrtBesideMap(TKmd& kmd) {
    // The rows of this import are copied because loading the user's table puts that one into
    // CrtTable.
    const std::vector<CrtFile::TCrt> made = CrtFile::CrtTable;
    const QString beside = QFileInfo(kmd.FileName).path() + QLatin1Char('/') + QFileInfo(kmd.FileName).completeBaseName()
                           + QStringLiteral(".kmdCrt");
    if (!kmd.FileName.isEmpty() && QFileInfo::exists(beside)) {
        CrtFile::LoadCrt(beside);
        for (const CrtFile::TCrt& e : made) {
            // Rows are compared by layer; where both tables have one, the user's stays and the new
            // one is left out.
            bool present = false;
            for (const CrtFile::TCrt& u : CrtFile::CrtTable)
                present = present || u.Layer == e.Layer;
            if (!present)
                CrtFile::CrtTable.push_back(e);
        }
    }
    CrtFile::SaveCrt(true);
}

}  // namespace

bool CheckPdf(const QString& FileName) {
    PdfVersion = 13;
    if (!FileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
        && !FileName.endsWith(QStringLiteral(".ai"), Qt::CaseInsensitive))
        return false;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Limited to 256 bytes, as a file of another kind may have no line end for a long way.
    QByteArray line = f.readLine(256);
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line.chop(1);
    if (!line.startsWith("%PDF"))
        return false;
    // In "%PDF-1.4" the three characters from position 5 are "1.4", which gives 14. A shorter
    // line, or one without a number there, leaves 13.
    if (line.size() > 7) {
        bool ok = false;
        const double v = line.mid(5, 3).toDouble(&ok);
        if (ok && v > 0 && v < 100)
            PdfVersion = int(std::nearbyint(v * 10));
    }
    return true;
}

TReadResult PlayContent(const QByteArray& content) {
    TReadResult r;
    // BeginImport is not called here: objects and layers are added to the lists, and the painting
    // state is used as it stands.
    if (!CurrentKmd)
        return r;
    LMain.Init(-1, otLine, 0, 0);
    TPdfReader reader;
    try {
        reader.ReadContent(std::string_view(content.constData(), size_t(content.size())), QPDFObjectHandle::newNull());
    } catch (const std::exception&) {
        // What was read stays; a content the parser gives up on ends there.
    }
    r = reader.Result;
    LMain.nItem = 0;
    return r;
}

// The depth of the page tree, counted here without recursion: qpdf's own walk
// recurses once a level, and a hostile tree of tens of thousands of levels
// overflows the stack. Counting stops past the bound.
constexpr int IpMaxPageTreeDepth = 1000;

int IpPageTreeDepth(QPDF& pdf) {
    std::vector<std::pair<QPDFObjectHandle, int>> todo{{pdf.getRoot().getKey("/Pages"), 1}};
    std::set<QPDFObjGen> seen;
    int deepest = 0;
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        // An indirect node is visited once, so a tree that leads back into itself comes to an end.
        // Anything that is no dictionary is passed over.
        if (!node.isDictionary() || (node.isIndirect() && !seen.insert(node.getObjGen()).second))
            continue;
        deepest = std::max(deepest, depth);
        // One level past the bound is enough for the caller to refuse the file.
        if (deepest > IpMaxPageTreeDepth)
            return deepest;
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (!kids.isArray())
            continue;
        for (int i = kids.getArrayNItems(); i-- > 0;)
            todo.emplace_back(kids.getArrayItem(i), depth + 1);
    }
    return deepest;
}

void ImportPdf(const QString& FileName) {
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    BeginImport();
    // Compared at the end to see whether anything was added, which decides between the messages.
    const uint32_t before = kmd->nIndex;
    int images = 0, uncoloured = 0;
    bool clipped = false;
    QStringList spots;
    bool read = false;
    LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, int(std::min<qint64>(QFileInfo(FileName).size(), INT32_MAX)),
                                      100, true);
    ContentFile = QDir::toNativeSeparators(FileName);
    // A page's content cannot pack into more than the whole file.
    ContentLimit = Compress::ContentBound(QFileInfo(FileName).size());
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        std::vector<QPDFPageObjectHelper> pages;
        try {
            // Opened with an empty password, so files that need one to open end in the message
            // below.
            pdf.processFile(QFile::encodeName(FileName).constData(), "");
            if (IpPageTreeDepth(pdf) > IpMaxPageTreeDepth)
                ErrorMessage(QStringLiteral("The PDF file \"%1\" nests its pages more than 1,000 levels deep, deeper "
                                            "than any program writes them: it was not read.")
                                 .arg(QDir::toNativeSeparators(FileName)),
                             QString(), 0, false);
            else
                pages = QPDFPageDocumentHelper(pdf).getAllPages();
        } catch (const std::exception& e) {
            // Damaged beyond repair or locked by a password: nothing is read.
            ErrorMessage(s_CannotOpen, FileName + QStringLiteral("\r\n") + QString::fromUtf8(e.what()), 0);
            pages.clear();
        }
        // Page 1 is taken without asking when there is only one page, no dialog is set or a script
        // is running.
        int page = 1;
        if (!pages.empty() && pages.size() > 1 && PageDialogHook && !XmlScriptRunning
            && !PageDialogHook(int(pages.size()), page))
            pages.clear();
        // The page number may come from the dialog, so it is checked before it is used as an
        // index.
        if (!pages.empty() && page >= 1 && size_t(page) <= pages.size()) {
            const QString templ = Platform::ProgramDataFolder() + QStringLiteral("/Crt/ImportPdf.kmdCrt");
            // The table starts from the template or from nothing, so that rows of a map loaded
            // earlier do not get into this import.
            if (QFileInfo::exists(templ))
                CrtFile::LoadCrt(templ);
            else
                CrtFile::CrtTable.clear();
            IpResetSelectionAndUndo();
            LMain.Init(-1, otLine, 0, 0);
            TPdfReader reader;
            {
                // The batch has its own block so that it is closed before the failure is examined
                // and written objects may be deleted.
                TKmd::TObjectBatch batch(*kmd);
                try {
                    reader.ReadPage(pages[size_t(page - 1)]);
                } catch (...) {
                    // Errors met before the first operator, such as content that cannot be
                    // decoded, take the same way as those Play has noted.
                    reader.Failure = std::current_exception();
                }
            }
            LMain.nItem = 0;
            images = reader.Result.Images;
            clipped = reader.Result.Clipped;
            uncoloured = reader.Result.Uncoloured;
            spots = reader.Result.UncolouredSpots;
            // Set before the failure is examined: after a refused append it stays true and the
            // objects are kept, while the other failures set it back and remove them.
            read = true;
            if (reader.Failure) {
                try {
                    std::rethrow_exception(reader.Failure);
                } catch (const EAbort&) {
                    // A refused append ends the reading; what was written stays.
                } catch (const Compress::TTooLarge& e) {
                    IpDeleteWritten(*kmd);
                    images = 0;
                    read = false;
                    SilentErrorLog(QStringLiteral("ImpPdf.ImportPdf: ") + e.Text);
                    ErrorMessage(e.Text, QString(), 0, false);
                } catch (const std::exception& e) {
                    // A page qpdf cannot decode: nothing of it stays.
                    IpDeleteWritten(*kmd);
                    images = 0;
                    read = false;
                    ErrorMessage(s_CannotOpen, FileName + QStringLiteral("\r\n") + QString::fromUtf8(e.what()), 0);
                }
            }
            if (read && kmd->nIndex == before)
                WarningMessage(s_TheImportFileContainsNoVectorFeatures, QString(), 0);
        }
        // Layers and their table are saved only when objects remain; a page that failed leaves
        // neither.
        if (!Written.empty()) {
            PlaceWritten(*kmd);
            for (const TImpSymItem& i : ImpSymList) {
                GetImpLayerNumber(i.Name, true);
                CrtFile::FindAddLayer2Crt(i.Name);
            }
            if (!ImpSymList.empty())
                IpSaveCrtBesideMap(*kmd);
        }
        // The count belongs to the first sentence, not on a line of its own.
        if (images != 0)
            WarningMessage(s_TheImportFileContainsImages + QStringLiteral(" (") + QString::number(images)
                               + QStringLiteral("). ") + s_ZelkCannotImportImagesTheyMustBeLoadedAsBackgroundMaps,
                           QString(), 0);
        // Said only if objects were added, as the sentence speaks of parts that came in.
        if (read && clipped && kmd->nIndex != before)
            WarningMessage(QStringLiteral("The page clips parts of its drawing, which the import does not: the "
                                          "clipped parts came in whole."),
                           QString(), 0);
        if (read && uncoloured > 0)
            WarningMessage((uncoloured == 1 ? QStringLiteral("One object is") : QStringLiteral("%1 objects are").arg(uncoloured))
                               + QStringLiteral(" in the spot colour%1 %2, whose colour the file gives in a form the "
                                                "import cannot read. ")
                                     .arg(spots.size() == 1 ? QString() : QStringLiteral("s"),
                                          QStringLiteral("\"") + spots.join(QStringLiteral("\", \"")) + QLatin1Char('"'))
                               + (uncoloured == 1 ? QStringLiteral("It came in black at its tint, on a layer of its own.")
                                                  : QStringLiteral("They came in black at their tint, on layers of their "
                                                                   "own.")),
                           QString(), 0);
        if (kmd->ImageObjects)
            kmd->ImageObjects->SetVisible();
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("ImpPdf.ImportPdf: ") + ExceptionText(e));
        ErrorMessage(QStringLiteral("The import of the PDF file \"%1\" stopped: %2. The objects read before it stay.")
                         .arg(QDir::toNativeSeparators(FileName), ExceptionText(e)),
                     QString(), 0, false);
    }
    // These last steps run after a failure as well. Undo may still be off here, since
    // PlaceWritten, which turns it on, is skipped when nothing was written.
    Undo::UndoEnabled = true;
    ImpSymList.clear();
    kmd->FlushWork();
    LongWork::CloseProgress();
}

}  // namespace ImpPdf

#endif  // ZELK_NO_QPDF
