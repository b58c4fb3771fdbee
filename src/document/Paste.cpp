// Paste.cpp — objects, symbol elements and coordinate text from the clipboard.
#include "document/Paste.h"

#include <cmath>
#include <cstring>
#include <map>
#include <QStringList>

#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectClipboard.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/TrimControlChars.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace Paste {

// Turns clipboard content into changes of CurrentKmd. Copied objects, symbol elements and
// coordinate text take separate routes: the binary blocks are checked whole before the map is
// touched, while text passes line by line through rewrites until two numbers remain. The creating
// routines build each object in the shared work object LMain, append it, take its index from
// MainObjectIndex and select it. Past their early exits they end by flushing the map's work and
// redrawing. The hook record handed out here is one static object, so its callbacks must be set
// before a paste that should report through them.
TPasteHooks& Hooks()
{
    static TPasteHooks hooks;
    return hooks;
}

namespace {

// Moves leading hemisphere letters behind each coordinate: "N47 12, E8 30"
// becomes "47 12N, 8 30E".
void MoveHemisphereLetters(QString& l, QChar first)
{
    // The first letter reappears in front of each comma: "N47 12, E8 30" is "47 12N, E8 30" after
    // these two steps.
    l.remove(first);
    l.replace(QLatin1Char(','), QString(first) + QLatin1Char(','));
    // The second letter moves to the very end, and trimming first keeps it directly behind the
    // last digit. The return stops at the first letter found, W being tried before E.
    for (const QChar second : {QLatin1Char('W'), QLatin1Char('E')})
        if (l.contains(second)) {
            l.remove(second);
            l = TrimControlChars(l) + second;
            return;
        }
}

// The exact number of occurrences decides what a character is used for. Two commas are decimal
// marks, as in "47,5 8,25"; a single comma divides the pair, as in "47.5,8.25". Any other count
// leaves the text alone.
void ReplaceWhenCount(QString& l, QChar c, int count, const QString& by)
{
    if (l.count(c) == count)
        l.replace(c, by);
}

// Shared ending of the pasting routines. The redraw also runs when no map is current, so just the
// flush needs the test.
void AfterPaste()
{
    if (CurrentKmd)
        CurrentKmd->FlushWork();
    RedrawScreen();
}

void ShowCreatedHint()
{
    // The hint quotes the size of the selection, not a count of its own, so callers have to select
    // the new objects before they ask for it.
    if (Hooks().TempHint)
        Hooks().TempHint(MergeMessageParts(s_ObjectsCreated, QString::number(SelectedObjectCount)));
}

// Two symbols that differ in nothing but their numbers.
bool PasteSymbolsEqual(const TBaseSym& t, const TBaseSym& sm)
{
    // Size is compared first because the last memcmp takes its length from sm alone: the short
    // circuit guarantees that both symbols have that many bytes. SymNum is left out on purpose,
    // since the numbers may differ.
    return t.Size == sm.Size && t.Otp == sm.Otp && t.CsMode == sm.CsMode && t.CsObjType == sm.CsObjType
           && t.CsCdFlags == sm.CsCdFlags && std::memcmp(t.Description, sm.Description, sizeof(sm.Description)) == 0
           && std::memcmp(t.Bytes() + sizeof(TBaseSym), sm.Bytes() + sizeof(TBaseSym), size_t(sm.Size) - sizeof(TBaseSym))
                  == 0;
}

// A symbol of the map that equals the pasted one in all but its number: the one
// an earlier paste of the same object took over under a free number.
int32_t PasteIdenticalSymbolNumber(const TKmd& kmd, const TBaseSym& sm)
{
    const TSymList& list = kmd.Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i)
        if (PasteSymbolsEqual(*list.GetSym(i), sm))
            return list.GetSym(i)->SymNum;
    // 0 stands for "no match"; the caller treats numbers from 1 up as valid.
    return 0;
}

// Callers fill LMain beforehand. After true they read the new object's index from
// MainObjectIndex.Index, which holds until the next append.
bool AppendNew()
{
    return CurrentKmd->AppendObject(0, 0, isNormal, true, true);
}

}

// Digits, signs and points are collected into degrees, minutes and seconds; a degree or minute
// mark switches the field, and S or W makes the result negative. "8°15'W" fills the fields with
// "8" and "15" and gives -8.25. Characters not listed, blanks and commas among them, are passed
// over.
QString ParseGeoCoord(const QString& t)
{
    QString fields[3];
    int current = 0;
    double sign = 1;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u == 0x00B0)
            current = 1;
        else if (u == 0x0027 || u == 0x2019 || u == 0x2032)
            current = 2;
        else if (u == 0x0022)
            break;
        else if (u == '+' || u == '-' || u == '.' || (u >= '0' && u <= '9'))
            fields[current] += c;
        else if (u == 'S' || u == 'W')
            sign = -1;
    }
    double v[3];
    // An empty field counts as zero, so "47°" is a complete coordinate. One field that fails to
    // parse makes the whole result "0".
    for (int i = 0; i < 3; ++i)
        if (!TryTextToFloat(fields[i].isEmpty() ? QStringLiteral("0") : fields[i], v[i]))
            return QStringLiteral("0");
    // 47, 30 and 18 give 47 + 0.5 + 0.005 = 47.505.
    return QString::number(sign * (v[0] + v[1] / 60 + v[2] / 3600), 'g', 15);
}

TGridAccess CurrentGridAccess()
{
    TGridAccess g;
    TKmd* kmd = CurrentKmd;
    // Evaluated once, when the record is built. The two functions below capture nothing and
    // consult the global transformation and map on each call, so a record should not be kept
    // across a change of map.
    g.GridDefined = kmd && kmd->ScaleCs && kmd->ScaleCs->IsRealWorldAndGridDefined();
    g.ToGrid = [](double lat, double lon, double& e, double& n) {
        return TheCooTransformation().CalculateCoo(lat, lon, e, n);
    };
    g.Inside = [](double e, double n) { return CheckPointInsideDrawingArea(RealWorld2Zelk(e, n)); };
    return g;
}

QString TrimPastedText(const QString& text) { return TrimControlChars(text); }

// Each line is reduced to the form "a|b", read as two numbers, converted when they are latitude
// and longitude, and tested against the drawing area. A line that fails any step is skipped
// without a message, and the others go on. With no grid defined the result is therefore empty.
std::vector<TFPoint> ParseTextToCoordinates(const QString& text, const TGridAccess& grid)
{
    std::vector<TFPoint> points;
    try {
        QStringList lines;
        for (const QString& line : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                       .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                       .split(QLatin1Char('\n')))
            if (!line.isEmpty())
                lines << line;
        // Rows copied from the object information's coordinate grid.
        if (lines.size() > 1 && lines[0] == s_Vertex + QStringLiteral("\tX\tY")) {
            // The heading row goes, and each following row loses its first column, the vertex
            // number; otherwise it would count as a third value and the row would be rejected.
            lines.removeFirst();
            for (QString& line : lines) {
                const qsizetype tab = line.indexOf(QLatin1Char('\t'));
                if (tab >= 0)
                    line = line.mid(tab + 1);
            }
        }
        for (const QString& line : lines) {
            QString l = TrimControlChars(line);
            // a. Geographic form.
            if ((l.contains(QLatin1Char('N')) || l.contains(QLatin1Char('S')))
                && (l.contains(QLatin1Char('W')) || l.contains(QLatin1Char('E')))) {
                if (l.startsWith(QLatin1Char('N')))
                    MoveHemisphereLetters(l, QLatin1Char('N'));
                else if (l.startsWith(QLatin1Char('S')))
                    MoveHemisphereLetters(l, QLatin1Char('S'));
                QString a, b;
                // The text is cut behind the latitude letter. "47°30'N 8°15'W" becomes
                // "47.5|-8.25". When nothing follows that letter, b stays empty and the line goes
                // on unchanged.
                for (const QChar h : {QLatin1Char('N'), QLatin1Char('S')}) {
                    const qsizetype at = l.indexOf(h);
                    if (at >= 0) {
                        a = l.left(at + 1);
                        b = l.mid(at + 1);
                        break;
                    }
                }
                if (!a.isEmpty() && !b.isEmpty())
                    l = ParseGeoCoord(a) + QLatin1Char('|') + ParseGeoCoord(b);
            }
            // b. Separators.
            ReplaceWhenCount(l, QLatin1Char(','), 2, QStringLiteral("."));
            // Two apostrophes are taken for thousands marks: "600'000/200'000" becomes
            // "600000/200000", and the slash then turns into the bar.
            ReplaceWhenCount(l, QLatin1Char('\''), 2, QString());
            ReplaceWhenCount(l, QChar(0x00B0), 2, QString());
            ReplaceWhenCount(l, QLatin1Char('/'), 1, QStringLiteral("|"));
            // Has to follow the test for two commas above, which has already turned decimal commas
            // into points.
            ReplaceWhenCount(l, QLatin1Char(','), 1, QStringLiteral("|"));
            l.replace(QLatin1Char('\t'), QLatin1Char('|'));
            l.replace(QLatin1Char(' '), QLatin1Char('|'));
            // c., d.
            const qsizetype bar = l.indexOf(QLatin1Char('|'));
            // Without a bar there is no pair, and a bar in first place means that the first value
            // is missing.
            if (bar <= 0)
                continue;
            // Empty parts are dropped because a comma and a blank together leave two bars:
            // "600000, 200000" arrives as "600000||200000" and still yields two pieces.
            const QStringList pieces = l.split(QLatin1Char('|'), Qt::SkipEmptyParts);
            if (pieces.size() != 2)
                continue;
            // e., f.
            if (!grid.GridDefined)
                continue;
            double a = 0, b = 0;
            if (!TryTextToFloat(pieces[0], a) || !TryTextToFloat(pieces[1], b))
                continue;
            // g. WGS84 latitude and longitude go into the grid.
            if (TCooTransformation::IsWgs84Coordinate(a, b)) {
                double e = 0, n = 0;
                if (!grid.ToGrid || !grid.ToGrid(a, b, e, n))
                    continue;
                // From here on a and b are easting and northing, whichever form the line had, so
                // the area test and the stored point need one case.
                a = e;
                b = n;
            }
            // h.
            if (grid.Inside && !grid.Inside(a, b))
                continue;
            TFPoint p;
            p.x = a;
            p.y = b;
            points.push_back(p);
        }
    } catch (const std::exception& e) {
        // Points read before the exception are still returned.
        FormInternalErrorMessage(QStringLiteral("PasteDlg"), QStringLiteral("ParseTextToCoordinates"),
                                 QString::fromLocal8Bit(e.what()));
    }
    return points;
}

// Symbols come first, because the objects must be given the numbers their symbols have in this
// map. Objects are then appended in one batch, selected, and recorded as a single undo step.
bool PasteObjects(const QByteArray& objects, const QByteArray* symbols, TPoint viewCentre, uint32_t* pasted)
{
    if (pasted)
        *pasted = 0;
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    // The bytes come from outside the program: nothing changes unless both blocks read whole.
    std::vector<int32_t> symbolOffsets;
    if (!Func::CheckObjectBlock(objects) || (symbols && !Func::CheckSymbolBlock(*symbols, &symbolOffsets))) {
        ErrorMessage(s_ClipboardDataDamaged, QString(), 1157);
        return false;
    }
    const int symbolsBefore = kmd->Symbols->SymList.Count();
    std::map<int32_t, int32_t> renumbered;
    uint32_t count = 0;
    try {
        if (symbols && !symbolOffsets.empty()) {
            for (const int32_t at : symbolOffsets) {
                int32_t size;
                // Copied out with memcpy, since an offset into the byte block need not be aligned
                // for an int32_t.
                std::memcpy(&size, symbols->constData() + at, 4);
                PBaseSym copy = SymFromBytes(symbols->mid(at, size));
                if (!copy)
                    continue;
                const int32_t oldNumber = copy->SymNum;
                // Derived values are computed here, not taken from the clipboard.
                if (!Symbols::CheckSymbol(copy)) {
                    FreeSym(copy);
                    continue;
                }
                // Under its own number when the map has it so; else one the map holds
                // already under another number; else it is appended.
                const TBaseSym* same = kmd->Symbols->FindSymbol(oldNumber);
                // Suppose the map's symbol 1001 differs from the pasted 1001. If an equal one is
                // already there as 1002, n is 1002 and nothing is appended; without this search
                // each further paste would add one more copy.
                int32_t n = same && !PasteSymbolsEqual(*same, *copy) ? PasteIdenticalSymbolNumber(*kmd, *copy) : 0;
                if (n == 0)
                    n = Symbols::FindOrAppendSymbol(copy, true);
                // Maps the number in the clipboard to the number in this map; the object loop
                // below looks it up.
                if (n >= 1)
                    renumbered[oldNumber] = n;
                // An identical symbol was found: the copy was not taken over.
                if (n >= 1 && kmd->Symbols->SymList.GetSymbolIndexBySymbolNumber(n) >= 0
                    && kmd->Symbols->SymList.GetSym(kmd->Symbols->SymList.GetSymbolIndexBySymbolNumber(n)) != copy)
                    FreeSym(copy);
            }
            Symbols::SaveSymList(kmd, true);
            kmd->BuildSymTable();
            if (Hooks().SymbolsChanged)
                Hooks().SymbolsChanged();
        }
        ObjectIteration::DeselectAllObjects();
        // Turns undo back on when an exception leaves the block, which would otherwise leave it
        // off for the rest of the session.
        struct TUndoBack {
            ~TUndoBack() { Undo::UndoEnabled = true; }
        } undoBack;
        Undo::UndoEnabled = false;
        MainObjectIndex.Index = 0;
        // The flag bits are masked off, so the shift changes positions and leaves the vertex flags
        // alone.
        const int32_t dx = viewCentre.x & CoordinateMask, dy = viewCentre.y & CoordinateMask;
        std::vector<uint32_t> appended;
        {
            // The inner scope ends the batch before the selection starts; the indices are kept in
            // appended for that reason.
            TKmd::TObjectBatch batch(*kmd);
            Func::ForEachObjectRecord(objects, [&](const Func::TObjectRecordView& r) {
                LMain.Init(r.Header->Sym, r.Header->Otp, 0, 0);
                // The header is assigned twice: here so that GetUsedPolyLength can work out the
                // number of 8-byte items, and again after the copy to bring back the counts zeroed
                // in between.
                LMain.Header() = *r.Header;
                const uint32_t items = LMain.GetUsedPolyLength();
                LMain.nItem = 0;
                LMain.nText = LMain.nObjectString = LMain.nDatabaseString = 0;
                LMain.Poly.resize(std::max<size_t>(LMain.Poly.size(), items + 8));
                std::memcpy(LMain.Poly.data(), r.Items, size_t(items) * 8);
                LMain.Header() = *r.Header;
                LMain.Shift(dx, dy, false);
                const auto it = renumbered.find(LMain.Sym);
                if (it != renumbered.end())
                    LMain.Sym = it->second;
                // The new object does not carry over the server id of the object it was copied
                // from.
                LMain._ServerObjectId = -1;
                LMain.PolyToAllStrings();
                if (!AppendNew())
                    return;
                appended.push_back(MainObjectIndex.Index);
                ++count;
            });
        }
        for (const uint32_t l : appended)
            if (l != 0)
                ObjectIteration::ToggleObjectSelection(l);
        if (SelectedObjectCount >= 2)
            SingleSelectedObject = 0;
        WorkMode = wmSelectAndEditObjects;
        // Undo must be on again for the two entries below, and undoBack would not act before the
        // end of the try block.
        Undo::UndoEnabled = true;
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
        if (Undo::UpdateRectHook)
            Undo::UpdateRectHook(SelectionExtent);
        if (kmd->Symbols->SymList.Count() != symbolsBefore && Hooks().SymbolsChanged)
            Hooks().SymbolsChanged();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("PasteDlg"), QStringLiteral("Command.PasteObjects"),
                                 QString::fromLocal8Bit(e.what()));
    }
    // After an exception this counts the objects appended up to then, and the screen is still
    // refreshed.
    if (pasted)
        *pasted = count;
    AfterPaste();
    return true;
}

bool PasteSymbolGraphics(const QByteArray& block)
{
    TKmd* kmd = CurrentKmd;
    std::vector<int32_t> units;
    if (!kmd)
        return false;
    if (!Func::CheckSymbolGraphicsBlock(block, &units)) {
        ErrorMessage(s_ClipboardDataDamaged, QString(), 1157);
        return false;
    }
    try {
        int32_t defaultColor = 0;
        // Stands in for element colours the map does not have: the number in the first colour
        // entry, or 0 when the list is empty.
        if (kmd->ColorList.Count() > 0)
            defaultColor = GetIntField(kmd->ColorList.Strings(0), QLatin1Char('n'), 0);
        ObjectIteration::DeselectAllObjects();
        for (const int32_t u : units) {
            TSymElt e;
            // Offsets count units of 8 bytes. For u = 5 the element header starts at byte 40 and,
            // two units on, its first point at byte 56.
            std::memcpy(&e, block.constData() + qsizetype(u) * 8, sizeof e);
            uint8_t otp = otLine;
            switch (e.stType) {
            case seArea: otp = otArea; break;
            case seCircle: otp = otCircle; break;
            case seDot: otp = otDot; break;
            default: break;
            }
            LMain.Init(symGraphicObject, otp, 0, 0);
            LMain.Col = kmd->ColorExists(e.stColor) ? e.stColor : defaultColor;
            LMain.LineWidth = e.stLineWidth;
            LMain.DiamFlags = e.stType == seLine ? int16_t(e.stFlags) : e.stDiameter;
            // A negative count is treated as zero, and an element without points creates no
            // object.
            const int32_t n = std::max<int32_t>(e.stnPoly, 0);
            for (int32_t i = 0; i < n; ++i) {
                TPoint p;
                std::memcpy(&p, block.constData() + qsizetype(u + 2 + i) * 8, 8);
                LMain.AddPoint(p);
            }
            if (LMain.nItem == 0)
                continue;
            if (kmd->AppendObjectTemporary())
                ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
        }
        WorkMode = wmSelectAndEditObjects;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("PasteDlg"), QStringLiteral("Command.PasteInSymbolEditor"),
                                 QString::fromLocal8Bit(e.what()));
    }
    AfterPaste();
    return true;
}

void MoveViewTo(const TFPoint& p)
{
    if (CurrentKmd && CurrentKmd->View)
        CurrentKmd->View->Offset = RealWorld2Zelk(p.x, p.y);
    AfterPaste();
}

uint32_t CreatePointObjects(const std::vector<TFPoint>& points)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    const TSymbols& s = *kmd->Symbols;
    // -1 means "no symbol" and is used unless the active symbol is a point symbol.
    const int32_t sym = s.SymIndex >= 0 && s.ActSym && s.ActSym->Otp == stPointSym ? s.ActSym->SymNum : -1;
    ObjectIteration::DeselectAllObjects();
    uint32_t n = 0;
    for (const TFPoint& p : points) {
        LMain.Init(sym, otPoint, 0, 0);
        LMain.AddPoint(RealWorld2Zelk(p.x, p.y));
        if (AppendNew()) {
            ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
            ++n;
        }
    }
    ShowCreatedHint();
    AfterPaste();
    return n;
}

bool CreateLineAreaObject(const std::vector<TFPoint>& points)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || points.size() < 2)
        return false;
    const TSymbols& s = *kmd->Symbols;
    const TBaseSym* act = s.SymIndex >= 0 ? s.ActSym : nullptr;
    uint8_t otp = otLine;
    int32_t sym = -1;
    // Two points cannot enclose an area, so with an active area symbol they become a line without
    // a symbol: otp stays otLine and sym stays -1.
    if (act && act->Otp == stAreaSym && points.size() >= 3) {
        otp = otArea;
        sym = act->SymNum;
    } else if (act && act->Otp == stLineSym) {
        sym = act->SymNum;
    }
    ObjectIteration::DeselectAllObjects();
    LMain.Init(sym, otp, 0, 0);
    for (const TFPoint& p : points)
        LMain.AddPoint(RealWorld2Zelk(p.x, p.y));
    const bool ok = AppendNew();
    if (ok)
        ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
    ShowCreatedHint();
    AfterPaste();
    return ok;
}

}
