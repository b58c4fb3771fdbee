// ImpAi.cpp — the Illustrator page description, token by token.
#include "exchange/ImpAi.h"

#include <array>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "exchange/ImpMisc.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "symbols/ImageObjects.h"

using namespace ImpMisc;

namespace ImpAi {

namespace {

// The most points one path may hold. An operator that would go past it is ignored and the path
// keeps what it has, so a broken file cannot grow LMain without limit.
constexpr uint32_t IaMaxPathPoints = 4000000;

// The lines of the data, whatever their ends (CR, LF or both).
class TIaLines {
public:
    // Keeps a reference, not a copy: the bytes must outlive this object and stay unchanged while
    // lines are read.
    explicit TIaLines(const QByteArray& b) : Bytes(b) {}
    // Gives the line without its end and moves behind it, taking CR LF as one end. For "a\r\nb"
    // the first line is "a" and the position then is 3. An empty line still counts as a line.
    bool Next(QByteArray& line) {
        if (At >= Bytes.size())
            return false;
        qsizetype e = At;
        while (e < Bytes.size() && Bytes[e] != '\n' && Bytes[e] != '\r')
            ++e;
        line = Bytes.mid(At, e - At);
        if (e < Bytes.size() && Bytes[e] == '\r' && e + 1 < Bytes.size() && Bytes[e + 1] == '\n')
            ++e;
        At = e + 1;
        return true;
    }
    qsizetype Position() const { return At; }

private:
    const QByteArray& Bytes;
    qsizetype At = 0;
};

// Refuses text that is not a number as well as infinities and NaN. v is overwritten even on
// failure, so callers go by the result.
bool IaNumber(const QByteArray& t, double& v) {
    bool ok = false;
    v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

// Points of 1/72 inch become map units. The clamp comes before the cast because converting a
// double outside the integer's range is undefined; the mask clears the low-order flags that share
// the word with the coordinate.
int32_t IaCoord(double v) {
    const double u = v / 72 * MapUnitsPerInch;
    return std::isfinite(u) ? int32_t(std::nearbyint(std::clamp(u, -2e9, 2e9))) & CoordinateMask : 0;
}

// Runs the page description as a postfix language: operands come first and the operator acts on
// those already seen. H holds the latest tokens, newest first, so for "10 20 m" the operator finds
// y in H[0] and x in H[1]. Paths collect in the shared LMain, while colours, text and layer
// collect in GrState until a painting or text-end operator writes an object.
class TAiReader {
public:
    void Read(const QByteArray& bytes) {
        TIaLines lines(bytes);
        QByteArray line;
        bool started = false;
        while (lines.Next(line))
            if (line.startsWith("%%EndSetup")) {
                started = true;
                break;
            }
        // Without the end of the setup section there is no drawing to read, and the import finds
        // nothing.
        if (!started)
            return;
        LMain.Init(-1, otLine, 0, 0);
        uint64_t ticks = 0;
        while (lines.Next(line)) {
            if (line.startsWith("%%BeginPattern")) {
                // Pattern definitions are not drawn: up to their end.
                while (!line.startsWith("%%EndPattern") && lines.Next(line)) {
                }
            }
            if (line.startsWith("%%Trailer"))
                break;
            if (line.startsWith("%"))
                continue;
            // Kept whole for the font operator, which cannot rely on the split tokens.
            Line = line;
            for (const QByteArray& t : SplitLine(line)) {
                Token(t);
                // The history moves on after the token is handled, so an operator sees its
                // operands and not itself. Operators enter the history too.
                for (size_t i = H.size() - 1; i > 0; --i)
                    H[i] = H[i - 1];
                H[0] = t;
            }
            // Set after the tokens, so an object saved during a line carries the position reached
            // after the previous line of tokens.
            Position = lines.Position();
            if (++ticks % 1024 == 0) {
                LongWork::TestAbort();
                if (UserAbort)
                    break;
            }
        }
        LMain.nItem = 0;
    }

private:
    // Eight entries cover the deepest reach, which is H[6] for a matrix with one extra operand.
    std::array<QByteArray, 8> H;
    QByteArray Line;
    qsizetype Position = 0;
    // Set once Tx or t has supplied text, and cleared when a new text starts; from then on TX adds
    // nothing.
    bool TextRun = false;

    // i is the place of x, with y one nearer to the operator. p is left alone unless both are
    // numbers.
    bool Point(size_t i, TPoint& p) const {
        double x = 0, y = 0;
        if (i < 1 || !IaNumber(H[i], x) || !IaNumber(H[i - 1], y))
            return false;
        p = {IaCoord(x), IaCoord(y)};
        return true;
    }
    // An operand that is no number or lies outside 0 to 1 leaves the old component standing; 0.5
    // becomes 128.
    static void Color(const QByteArray& t, uint8_t& target) {
        double v = 0;
        if (IaNumber(t, v) && v >= 0 && v <= 1)
            target = uint8_t(std::nearbyint(v * 255));
    }
    // The operator with its operands names the colour.
    QByteArray Key(size_t operands, const QByteArray& op) const {
        QByteArray k;
        // Runs from the oldest operand to the newest, which restores the order of the file, as in
        // "0 0.5 1 0 k".
        for (size_t i = operands; i-- > 0;)
            k += H[i] + ' ';
        return k + op;
    }
    // o is the number of operands to skip between the six numbers and the operator, so the first
    // number is at H[o + 5]. With e set, a matrix whose last number equals the current one to two
    // decimals is ignored, and a leading "[" is cut off. One bad number resets the whole matrix
    // instead of mixing old and new values.
    void Matrix(TMatrix& m, size_t o, bool e) {
        double v[6];
        QByteArray first = H[o + 5];
        if (e) {
            double f = 0;
            if (IaNumber(H[o], f) && std::nearbyint(f * 100) == std::nearbyint(m.f * 100))
                return;
            if (first.startsWith('['))
                first = first.mid(1);
        }
        for (size_t i = 0; i < 6; ++i)
            if (!IaNumber(i == 0 ? first : H[o + 5 - i], v[i])) {
                m = TMatrix();
                return;
            }
        m.a = v[0], m.b = v[1], m.c = v[2], m.d = v[3], m.e = v[4], m.f = v[5];
    }
    bool Full(uint32_t more) const { return LMain.nItem + more > IaMaxPathPoints; }
    // The kind of each point sits in its spare bits: the two control points are marked in x, a
    // corner in the end point's y. The masks matter because a control point may be copied from the
    // path, and its old flags must not come along.
    void Curve(TPoint a, TPoint b, TPoint c, bool corner) {
        LMain.AddPoint({(a.x & CoordinateMask) | Bez1Flag, a.y & CoordinateMask});
        LMain.AddPoint({(b.x & CoordinateMask) | Bez2Flag, b.y & CoordinateMask});
        LMain.AddPoint({c.x & CoordinateMask, (c.y & CoordinateMask) | (corner ? CornerFlag : 0)});
    }
    // Does not empty LMain itself, because B and b look at nItem again afterwards and stroke what
    // is there.
    void Fill() {
        if (LMain.nItem > 0)
            SaveImpArea(Position);
    }
    // Painting the outline ends the path and any compound path with it.
    void Stroke() {
        if (LMain.nItem > 0)
            SaveImpStroke(Position);
        LMain.nItem = 0;
        GrState.HolesPresent = false;
    }
    void StartText(int type) {
        TGrState& s = GrState;
        s.TextText.clear();
        s.TextObj = true;
        TextRun = false;
        s.TextType = type;
        LMain.nItem = 0;
    }
    void Token(const QByteArray& t);
    void OneCharacter(char c);
};

// Handles operators of several letters and passes single characters on. Operands and unknown
// operators match nothing here and merely enter the history.
void TAiReader::Token(const QByteArray& t) {
    TGrState& s = GrState;
    if (t == "Ln") {
        s.ActLayer = DecodeAiString(H[0]);
    } else if (t == "*u") {
        // Between *u and *U the subpaths gather in LMain as one outline with holes. The fill
        // operators hold back meanwhile, and *U fills the whole.
        s.HolesPresent = true;
        LMain.nItem = 0;
    } else if (t == "*U") {
        s.HolesPresent = false;
        Fill();
    } else if (t == "To") {
        StartText(H[0] == "2" ? 2 : 1);
    } else if (t == "u") {
        StartText(1);
    } else if (t == "Tp" || t == "e") {
        // Tp and e have one more operand after the six numbers, which is skipped; Tm has its six
        // directly before it.
        Matrix(s.TextMatrix, 1, t == "e");
    } else if (t == "Tm") {
        Matrix(s.TextMatrix, 0, false);
    } else if (t == "Tf") {
        // The whole line is stored because SplitLine can cut a font name: on a line without ")"
        // "Helvetica-Bold" ends after its B.
        s.ActFont = QString::fromLatin1(Line);
    } else if (t == "TO" || t == "U") {
        // Emptying the text after writing keeps a second end operator, such as U after TO, from
        // writing it again.
        if (!s.TextText.isEmpty()) {
            if (s.TextType == 2)
                SaveImpLineText(Position);
            else
                SaveImpText(Position);
            s.TextObj = false;
            s.TextText.clear();
        }
    } else if (t == "Tx" || t == "Tj" || t == "t" || t == "TX") {
        if (t == "t") {
            // The string may have other text in front, as in "[-20(abc)". It is cut to "(abc)",
            // since DecodeAiString expects the parenthesis to be the first character.
            const qsizetype open = H[0].indexOf('(', 1);
            if (open > 0 && H[0].contains(')'))
                H[0] = H[0].mid(open);
        }
        // The state before this token decides, so TX counts only if neither Tx nor t has supplied
        // text earlier in this text object.
        const bool run = TextRun;
        if (t == "Tx" || t == "t")
            TextRun = true;
        if (t != "TX" || !run)
            s.TextText += DecodeAiString(H[0]);
    } else if (t == "Xa" || t == "XA") {
        // RGB fill and stroke.
        double r = 0, g = 0, b = 0;
        // Colour and name change together, and only when all three operands are numbers.
        if (IaNumber(H[2], r) && IaNumber(H[1], g) && IaNumber(H[0], b)) {
            (t == "Xa" ? s.AreaCol : s.LineCol) = ImpRgbToCmyk(r, g, b);
            (t == "Xa" ? s.ActAColor : s.ActLColor) = QString::fromLatin1(Key(3, t));
        }
    } else if (t.size() == 1) {
        OneCharacter(t[0]);
    }
}

// For path operators the capital letter marks a corner point; for colour operators it means the
// stroke and the small letter the fill. Operators with missing or unreadable path operands are
// ignored.
void TAiReader::OneCharacter(char c) {
    TGrState& s = GrState;
    TPoint a, b, d;
    switch (c) {
    case 'm':
        if (!Point(1, a) || Full(1))
            return;
        // Remembered for h, which closes the path back to this point.
        s.SetSubPathStartPIdx(int(LMain.nItem));
        // The first subpath of a compound path is the outer ring; each later one starts with the
        // hole flag.
        if (LMain.nItem > 0 && s.HolesPresent)
            a.y |= HoleFlag;
        LMain.AddPoint(a);
        break;
    case 'l':
    case 'L':
        if (Point(1, a) && !Full(1)) {
            if (c == 'L')
                a.y |= CornerFlag;
            LMain.AddPoint(a);
        }
        break;
    case 'c':
    case 'C':
        // A curve needs a current point to start from. Its operands are x1 y1 x2 y2 x3 y3, so the
        // first control point is at H[5] and H[4].
        if (LMain.nItem > 0 && !Full(3) && Point(5, a) && Point(3, b) && Point(1, d))
            Curve(a, b, d, c == 'C');
        break;
    case 'v':
    case 'V':
        // The short form v uses the current point as the first control point.
        if (LMain.nItem > 0 && !Full(3) && Point(3, b) && Point(1, d))
            Curve(LMain.Poly[LMain.nItem - 1], b, d, c == 'V');
        break;
    case 'y':
    case 'Y':
        // The short form y uses the end point also as the second control point.
        if (LMain.nItem > 0 && !Full(3) && Point(3, a) && Point(1, d))
            Curve(a, d, d, c == 'Y');
        break;
    case 'h': {
        // A start outside the points held, including a negative one that turns huge in the cast,
        // leaves the path as it is.
        const uint32_t start = uint32_t(s.SubPathStartPIdx);
        if (LMain.nItem > 0 && start < LMain.nItem && !Full(1)) {
            const TPoint first{LMain.Poly[start].x & CoordinateMask, LMain.Poly[start].y & CoordinateMask};
            const TPoint last = LMain.Poly[LMain.nItem - 1];
            // Compared without flags, so that a path already back at its start does not get a
            // doubled closing point.
            if ((last.x & CoordinateMask) != first.x || (last.y & CoordinateMask) != first.y)
                LMain.AddPoint(first);
        }
        break;
    }
    case 'S':
    case 's':
        Stroke();
        break;
    case 'F':
    case 'f':
        if (!s.HolesPresent)
            Fill();
        break;
    case 'B':
    case 'b':
        if (!s.HolesPresent && LMain.nItem > 0)
            Fill();
        if (LMain.nItem > 0)
            Stroke();
        break;
    case 'n':
        // During a text object the path is kept, because it may be the line the text follows.
        if (!s.TextObj)
            LMain.nItem = 0;
        break;
    case 'N':
        if (s.TextObj)
            s.TextType = 2;
        break;
    case 'K':
    case 'k': {
        TCmyk& col = c == 'K' ? s.LineCol : s.AreaCol;
        Color(H[3], col.cyan);
        Color(H[2], col.magenta);
        Color(H[1], col.yellow);
        Color(H[0], col.black);
        (c == 'K' ? s.ActLColor : s.ActAColor) = QString::fromLatin1(Key(4, QByteArray(1, c)));
        break;
    }
    case 'X':
    case 'x': {
        // The last two operands are no colour components; they go only into the key below, which
        // keeps colours with the same components apart.
        TCmyk& col = c == 'X' ? s.LineCol : s.AreaCol;
        Color(H[5], col.cyan);
        Color(H[4], col.magenta);
        Color(H[3], col.yellow);
        Color(H[2], col.black);
        (c == 'X' ? s.ActLColor : s.ActAColor) = QString::fromLatin1(Key(6, QByteArray(1, c)));
        break;
    }
    case 'G':
    case 'g': {
        uint8_t grey = 0;
        // Grey counts lightness and black counts ink, hence the reversal: 0.25 gives 64 and so
        // black 191. An unreadable operand leaves 0, which is full black.
        Color(H[0], grey);
        (c == 'G' ? s.LineCol : s.AreaCol) = TCmyk{0, 0, 0, uint8_t(255 - grey)};
        break;
    }
    case 'p':
        // Pattern definitions are skipped in Read, so a pattern fill is stood in for by this fixed
        // grey.
        s.AreaCol = TCmyk{0, 0, 0, 100};
        s.ActAColor = QString::fromLatin1(Key(0, "p"));
        break;
    case 'w': {
        double w = 0;
        if (IaNumber(H[0], w)) {
            // Points become hundredths of a millimetre: a width of 1 gives 35. The clamp keeps the
            // cast in range.
            s.LineWid = int32_t(std::nearbyint(std::clamp(w * 2540 / 72, -1e9, 1e9)));
            s.ActWidth = QString::fromLatin1(H[0]);
        }
        break;
    }
    case 'J':
    case 'j': {
        bool ok = false;
        const int v = H[0].toInt(&ok);
        if (ok)
            (c == 'J' ? s.ActCap : s.ActJoin) = v;
        break;
    }
    default:
        break;
    }
}

}  // namespace

bool CheckAi(const QString& FileName) {
    if (!FileName.endsWith(QStringLiteral(".ai"), Qt::CaseInsensitive))
        return false;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The mark need not be on the first line, so the file is searched to its end. Lines are read
    // in pieces of at most 65536 bytes, which keeps long binary stretches from filling memory.
    while (!f.atEnd())
        if (f.readLine(1 << 16).startsWith("%!PS"))
            return true;
    return false;
}

// Cuts a line at blanks, but keeps a string in parentheses as one token, blanks included. Some
// operators may follow without a blank: "[-20(abc)t" gives "[-20(abc)" and "t".
std::vector<QByteArray> SplitLine(const QByteArray& line) {
    std::vector<QByteArray> out;
    const qsizetype n = line.size();
    // Only on lines without ")" does a painting letter end its token at once, so "f10 20 m" gives
    // "f", "10", "20" and "m".
    const bool noParen = !line.contains(')');
    qsizetype i = 0;
    while (i < n) {
        while (i < n && line[i] == ' ')
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        if (line[i] == '(' && i + 1 < n) {
            // A string up to a ")" not escaped (or after an escaped backslash), or the line's end.
            for (++i; i < n; ++i)
                if (line[i] == ')' && (line[i - 1] != '\\' || (i >= 2 && line[i - 2] == '\\'))) {
                    ++i;
                    break;
                }
        } else {
            for (; i < n && line[i] != ' '; ++i) {
                const char c = line[i];
                if ((c == ')' && i + 1 < n && line[i + 1] == 't')
                    || (noParen && (c == 'B' || c == 'F' || c == 'S' || c == 'b' || c == 'f' || c == 's'))) {
                    ++i;
                    break;
                }
            }
        }
        out.push_back(line.mid(start, i - start));
    }
    return out;
}

QString DecodeAiString(const QByteArray& token) {
    QByteArray out;
    // The first and last characters are the parentheses and are left out; a token of two
    // characters or fewer gives an empty text.
    const qsizetype end = token.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        const char c = token[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 >= end)
            break;
        const char e = token[i + 1];
        if (e >= '0' && e <= '9') {
            // An octal escape takes three digits: \344 is 3 × 64 + 4 × 8 + 4 = 228, the Latin-1
            // letter ä. If the token ends too early, decoding stops with the text so far.
            if (i + 3 < end) {
                out += char(((e - '0') * 64 + (token[i + 2] - '0') * 8 + (token[i + 3] - '0')) & 0xFF);
                i += 3;
                continue;
            }
            break;
        }
        if (e == '(' || e == ')' || e == '\\')
            out += e;
        else if (e == 'n' || e == 'r')
            out += "\r\n";
        else if (e == 't')
            out += '\t';
        // Skips the escaped character; one that is not known here disappears together with its
        // backslash.
        ++i;
    }
    return QString::fromLatin1(out);
}

// True means that bytes now hold readable page data: either they did already, or the first
// deflated stream has replaced them. On false they are unchanged, and ReadAi then finds no setup
// end and writes nothing.
bool DecompressPartialAi(QByteArray& bytes, const QString& fileName) {
    TIaLines lines(bytes);
    QByteArray line;
    while (lines.Next(line))
        if (line.startsWith("%%EndSetup"))
            return true;
    TIaLines again(bytes);
    bool flate = false;
    while (!flate && again.Next(line))
        flate = line.contains("/FlateDecode");
    if (!flate || !again.Next(line))
        return false;
    // The stream's data begins right after its "stream" line, which has to follow the line naming
    // the filter directly.
    const qsizetype start = again.Position();
    if (line.trimmed() != "stream")
        return false;
    qsizetype end = -1;
    qsizetype before = start;
    while (again.Next(line)) {
        if (line.trimmed() == "endstream") {
            end = before;
            break;
        }
        // Remembers where the next line starts, so that the data ends before the "endstream" line.
        // Line breaks inside the binary data do no harm, as only positions are used.
        before = again.Position();
    }
    if (end < start)
        return false;
    // Inflated in memory: no fixed names in the shared temporary folder.
    QByteArray data = bytes.mid(start, end - start);
    if (!UnPackStream(data, QDir::toNativeSeparators(fileName))) {
        // A damaged stream: the import says that it found nothing.
        SilentErrorLog(QStringLiteral("ImpMisc.UnPackStream failed."));
        return false;
    }
    bytes = data;
    return true;
}

void ReadAi(const QByteArray& bytes) {
    if (!CurrentKmd)
        return;
    TAiReader reader;
    try {
        reader.Read(bytes);
    } catch (const std::exception&) {
        // The reading ends; what was written stays.
    }
    // An exception or abort can leave half a path in the shared object, which must not reach its
    // next user.
    LMain.nItem = 0;
}

void ImportAi(const QString& FileName) {
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    BeginImport();
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        ErrorMessage(s_CannotOpen, FileName, 0);
        return;
    }
    QByteArray bytes = f.readAll();
    f.close();
    LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, int(std::min<qint64>(bytes.size(), INT32_MAX)), 1000,
                                      true);
    ObjectIteration::DeselectAllObjects();
    // From here on every way out of the try block has to reach the end of the function, which
    // turns undo back on and closes the progress display. The early returns above come before
    // either is changed.
    Undo::UndoEnabled = false;
    try {
        DecompressPartialAi(bytes, FileName);
        {
            // The braces end the batch before PlaceWritten works on the objects.
            TKmd::TObjectBatch batch(*kmd);
            ReadAi(bytes);
        }
        if (Written.empty())
            WarningMessage(QStringLiteral("The Illustrator file \"%1\" holds no drawing that could be imported: it "
                                          "is empty, cut short or damaged.")
                               .arg(QDir::toNativeSeparators(FileName)),
                           QString(), 0);
        PlaceWritten(*kmd);
    } catch (const Compress::TTooLarge& e) {
        SilentErrorLog(QStringLiteral("ImpAi.ImportAi: ") + e.Text);
        ErrorMessage(e.Text, QString(), 0, false);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("ImpAi.ImportAi: ") + ExceptionText(e));
        ErrorMessage(QStringLiteral("The import of the Illustrator file \"%1\" stopped: %2. The objects read before it stay.")
                         .arg(QDir::toNativeSeparators(FileName), ExceptionText(e)),
                     QString(), 0, false);
    }
    Undo::UndoEnabled = true;
    if (kmd->ImageObjects)
        kmd->ImageObjects->SetVisible();
    kmd->FlushWork();
    LongWork::CloseProgress();
    // The list still supplies the layer names here, so it is cleared only after the loop; the next
    // import starts with an empty one.
    for (const TImpSymItem& i : ImpSymList)
        GetImpLayerNumber(i.Name, true);
    ImpSymList.clear();
}

}  // namespace ImpAi
