// ConvertLayers.cpp — import layers into symbols by a cross-reference table.
#include "exchange/ConvertLayers.h"

#include <cmath>
#include <unordered_map>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "render/TextObjects.h"
#include "symbols/Config.h"

namespace ConvertLayer {

namespace {

// One table row after parsing. The default Sym of -1 is the deletion rule; a Type of 0 means that
// no symbol type is known, which TypeFits refuses, so such a rule never changes an object.
struct TCnvRule {
    int32_t Sym = -1;
    uint8_t Type = 0;
};

// Trimming first keeps leading blanks from producing an empty word: "  12.0 road" gives "12.0".
// Text without a blank comes back whole.
QString CnvFirstWord(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

// Bits outside CoordinateMask are cleared here so that they cannot enter the sums and differences
// made with the point.
TPoint CnvPointAt(const TZelkObject& o, uint32_t i) {
    return TPoint{o.Poly[i].x & CoordinateMask, o.Poly[i].y & CoordinateMask};
}

// The object in LMain takes the symbol and the type the rule asks for.
void CnvChange(TZelkObject& o, const TObjectIndex& e, const TCnvRule& rule) {
    // The symbol changes in every case. If the type already agrees, the geometry stays untouched;
    // the branches below handle the pairs that TypeFits lets through.
    o.Sym = rule.Sym;
    if (o.Otp == rule.Type)
        return;
    if (rule.Type == otPoint) {
        o.Otp = otPoint;
        o.nItem = 1;
        // The point goes to the centre of the bounding rectangle in the index entry, not to a
        // vertex: x1 = 1000 and x2 = 3000 give 2000 before masking.
        o.Poly[0] = TPoint{(e.rc.x1 + e.rc.x2) / 2 & CoordinateMask, (e.rc.y1 + e.rc.y2) / 2 & CoordinateMask};
    } else if (o.Otp == otLine && rule.Type == otArea) {
        o.Otp = otArea;
    } else if (o.Otp == otArea && rule.Type == otLine) {
        o.Otp = otLine;
        // A line has no second ring, so the points from the first hole onwards are dropped.
        o.nItem = o.CountPolyItemsUntilHole();
    } else if (o.Otp == otLineText && rule.Type == otUnformattedText) {
        o.Otp = otUnformattedText;
        // Set before the early returns, so that a text with no point or a single one, which has no
        // direction, ends up with angle 0.
        o.Ang = 0;
        if (o.nItem == 0)
            return;
        // A single point is repeated until there are five, the number of points that the longer
        // texts below are brought to as well.
        if (o.nItem < 2) {
            const TPoint first = o.Poly[0];
            while (o.nItem < 5)
                o.AddPoint(first);
            return;
        }
        const TPoint last = o.Poly[o.nItem - 1];
        // The factor is 1800/π, which turns radians into tenths of a degree: a quarter turn of π/2
        // becomes 900. Only the first and last points count; bends between them do not affect the
        // angle.
        o.Ang = int16_t(Calc::WrapToRange(int32_t(std::lround(Calc::GetLineAngle(o.Poly[0], last) * 572.9577951308232)), 1800));
        // Short texts are padded with the last point and long ones are cut: two points gain three
        // copies of the second, and of eight points the first five remain.
        while (o.nItem < 5)
            o.AddPoint(last);
        o.nItem = 5;
    } else if (o.Otp == otUnformattedText && rule.Type == otLineText) {
        // The layout is calculated while the object still has its old type, and before its points
        // are read below.
        Texts::CalcTextObjectLayout(o);
        o.Otp = otLineText;
        if (o.nItem >= 3) {
            const TPoint a = CnvPointAt(o, 0), b = CnvPointAt(o, 1), c = CnvPointAt(o, 2);
            // The new second point makes a line from a that runs parallel to b–c with the same
            // length: a (0,100), b (0,0) and c (50,0) give (50,100).
            o.Poly[1] = TPoint{(a.x + (c.x - b.x)) & CoordinateMask, (a.y + (c.y - b.y)) & CoordinateMask};
        }
        o.nItem = std::min<uint32_t>(o.nItem, 2);
    }
}

}  // namespace

// The first argument is the object's type, the second the symbol's, and the order matters: a line
// takes a point symbol, but a point takes no line symbol. Each unequal pair accepted here needs
// its branch in CnvChange, or the object would get the symbol and keep its old type.
bool TypeFits(uint8_t o, uint8_t s) {
    if (s == 0)
        return false;
    if (o == s)
        return true;
    return (s == otPoint && (o == otLine || o == otArea)) || (o == otLine && s == otArea)
           || (o == otArea && s == otLine) || (o == otLineText && s == otUnformattedText)
           || (o == otUnformattedText && s == otLineText);
}

// Works in two passes: all rows are parsed into rules first, and only then are objects touched.
// That is how a bad symbol text can end the run with the map unchanged. Without a current document
// the result is 0.
int ConvertLayers(const std::vector<TRow>& rows, uint32_t startIndex, int hintStep) {
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    int changed = 0;
    LongWork::ShowProgressOnStatusBar(s_CheckingObj, s_ObjectsChanged, int(kmd->nIndex), hintStep, true);
    // Clears what an earlier interrupted run may have left; a UserAbort still set would end the
    // object loop before its first pass.
    LongWork::ForgetAbort();
    UserAbort = false;
    try {
        // The rules of each layer in row order: the first that fits wins.
        std::unordered_map<int32_t, std::vector<TCnvRule>> rules;
        // Holds the parsed rows in table order, so that rows naming the same layer reach that
        // layer's list in the same order.
        std::vector<std::pair<int32_t, TCnvRule>> ordered;
        for (const TRow& r : rows) {
            TCnvRule rule;
            const QString sym = r.Symbol.trimmed();
            if (sym != QLatin1String("-1")) {
                if (!TryStrToSym(sym, rule.Sym)) {
                    ErrorMessage(s_InvalidSymbolNumber + QLatin1Char(' '), sym, 0);
                    // This return bypasses the common end of the function, so the progress display
                    // opened above has to be closed here.
                    LongWork::CloseProgress();
                    return -1;
                }
                const TBaseSym* rec = nullptr;
                // Symbol 0 and symbols the document does not know get type 0. Such a row fits no
                // object, and the search goes on to the next row of the layer.
                rule.Type = rule.Sym != 0 && kmd->GetSymInfo(rule.Sym, rec) && rec ? rec->Otp : 0;
            }
            ordered.emplace_back(GetImpLayerNumber(r.Layer.trimmed(), true), rule);
        }
        for (const auto& [layer, rule] : ordered)
            rules[layer].push_back(rule);
        // Index entries count from 1, so a start index of 0 is raised to 1.
        for (uint32_t j = std::max<uint32_t>(startIndex, 1); j <= kmd->nIndex && !UserAbort; ++j) {
            const TObjectIndex* e = kmd->Entry(j);
            if (!e || !e->IsLive() || e->ImpLayer <= 0)
                continue;
            const auto it = rules.find(e->ImpLayer);
            if (it != rules.end()) {
                // A copy, so that the type test and CnvChange keep the entry's original type and
                // rectangle while the object is loaded and saved.
                const TObjectIndex entry = *e;
                for (const TCnvRule& rule : it->second) {
                    if (rule.Sym == -1) {
                        kmd->DeleteObject(j);
                        break;
                    }
                    // Row order decides the outcome: with a point symbol listed before a line
                    // symbol, a line object already fits the first row and shrinks to a point.
                    // With the rows swapped it stays a line.
                    if (!TypeFits(entry.ObjType, rule.Type))
                        continue;
                    if (kmd->GetObject(j, LMain, false)) {
                        CnvChange(LMain, entry, rule);
                        if (kmd->SaveObject(j, false, true))
                            ++changed;
                    }
                    break;
                }
            }
            LongWork::Progress(changed, int(j));
            if ((j & 255) == 0)
                LongWork::TestAbort();
        }
    } catch (const std::exception& ex) {
        InternalErrorMessage(QStringLiteral("ConvertLayer.ConvertLayers"), ExceptionText(ex));
    }
    LongWork::CloseProgress();
    RedrawScreen();
    return changed;
}

// The list is emptied before the file is opened, so a failure leaves no old rows behind. Lines
// that do not parse are skipped without a message.
bool LoadRows(const QString& fileName, std::vector<TRow>& rows) {
    rows.clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString all = utf8(f.readAll());
    for (QString line : all.split(QLatin1Char('\n'))) {
        // Splitting at the line feed leaves the carriage return of a CR LF ending on the line;
        // trimming removes it.
        line = line.trimmed();
        // A byte order mark still in front would become part of the first symbol text, and that
        // row would be rejected.
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        qsizetype gap = 0;
        // Only the first blank or tab separates, so layer names may contain blanks: "12.0 Road
        // north" gives "12.0" and "Road north". Without a gap the layer stays empty.
        while (gap < line.size() && line[gap] != QLatin1Char(' ') && line[gap] != QLatin1Char('\t'))
            ++gap;
        if (line.isEmpty())
            continue;
        TRow r;
        r.Symbol = line.left(gap);
        r.Layer = line.mid(gap).trimmed();
        int32_t n = 0;
        if (r.Symbol == QLatin1String("-1") || TryStrToSym(r.Symbol, n))
            rows.push_back(r);
    }
    return true;
}

// QSaveFile replaces the old table only in commit, which also returns false after a failed write;
// this is why the result of write needs no test of its own. A symbol text "12,5 x" is stored as
// "12.5".
bool SaveRows(const QString& fileName, const std::vector<TRow>& rows) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out("\xEF\xBB\xBF");
    for (const TRow& r : rows)
        out += (CnvFirstWord(r.Symbol).replace(QLatin1Char(','), QLatin1Char('.')) + QLatin1Char(' ') + r.Layer.trimmed()
                + QStringLiteral("\r\n"))
                   .toUtf8();
    f.write(out);
    return f.commit();
}

void Command(const QString& crtFile, uint32_t startIndex, int hintStep) {
    try {
        if (crtFile.isEmpty()) {
            if (DialogHook)
                DialogHook();
            return;
        }
        std::vector<TRow> rows;
        // The result can be ignored, because a failed load leaves the list empty, just like an
        // empty table.
        LoadRows(crtFile, rows);
        // An unreadable or empty table stops at its one empty row.
        if (rows.empty())
            rows.push_back(TRow{QString(), QString()});
        ConvertLayers(rows, startIndex, hintStep);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ConvertLayerDlg.Command"), ExceptionText(e));
    }
}

}  // namespace ConvertLayer
