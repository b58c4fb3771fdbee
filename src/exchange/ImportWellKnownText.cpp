// ImportWellKnownText.cpp — Well-Known Text lines into map objects.
#include "exchange/ImportWellKnownText.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>
#include <QStringList>

#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include <QRegularExpression>

#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/TrimControlChars.h"

namespace ImportWellKnownText {

namespace {

// IsWellKnownText compares these as prefixes and WktIsKeyword as whole texts. Command also uses
// each one to close up the space before the parenthesis.
const char* const WktKeywords[] = {"POINT", "MULTIPOINT", "LINESTRING", "MULTILINESTRING", "POLYGON", "MULTIPOLYGON"};

// Removes parentheses at every nesting level, so callers may pass a piece with unbalanced ones, as
// WktParts and the prefix removal in Command leave them.
QString WktNoParentheses(const QString& s) {
    QString t = s;
    t.remove(QLatin1Char('('));
    t.remove(QLatin1Char(')'));
    return TrimControlChars(t);
}

// Rings and lines are separated by "),(", "), (" or ") , (".
QStringList WktParts(const QString& s) {
    // The outermost parentheses stay on the first and last piece: "(0 0, 1 0), (2 2, 3 3))" gives
    // "(0 0, 1 0" and "2 2, 3 3))". The functions that read the pieces strip them.
    QString t = s;
    t.replace(QLatin1String(") , ("), QLatin1String("),("));
    t.replace(QLatin1String("), ("), QLatin1String("),("));
    return t.split(QLatin1String("),("));
}

void WktReport(const char* where, const QString& text, const std::exception& e) {
    SilentErrorLog(QStringLiteral("ImportWellKnownText.") + QLatin1String(where) + QStringLiteral("\r\n") + text + QStringLiteral(": ")
                   + ExceptionText(e));
}

// The objects of one paste, selected once the batch has measured the index blocks.
std::vector<uint32_t> WktAppended;
// During a paste: one transformation for all its pairs (it loads the grid
// once), and the pairs of numbers that could not be placed.
TCooTransformation* WktTransformation = nullptr;
// Counts only pairs that read as two numbers; text that is no pair does not raise it. Command sets
// it to zero before each paste and decides its messages by it.
int64_t WktUnplaced = 0;

// Lines end in CR LF, LF or CR.
QList<QStringView> WktLines(const QString& text) {
    // The views point into text, which has to outlive the list.
    QList<QStringView> lines;
    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(all.sliced(start, i - start));
        // Takes CR LF as one line end; otherwise each such break would add an empty line.
        if (c == QLatin1Char('\r') && i + 1 < all.size() && all[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // The rest after the last line end is added even when it is empty, so "a" followed by LF gives
    // "a" and an empty line. WktGeometries skips those.
    lines.append(all.sliced(start));
    return lines;
}

bool WktIsKeyword(const QString& text) {
    for (const char* k : WktKeywords)
        if (text == QLatin1String(k))
            return true;
    return false;
}

// The geometries of the text: a geometry goes on over the following lines
// while its parentheses are open (or only its keyword stood on its line), so
// WKT wrapped by another program reads as one; a line starting with a keyword
// starts the next geometry.
QStringList WktGeometries(const QString& text) {
    QStringList out;
    QString current;
    qsizetype depth = 0;
    bool open = false;
    for (const QStringView raw : WktLines(text)) {
        const QString line = TrimControlChars(raw.toString());
        if (line.isEmpty())
            continue;
        // A line starting with a keyword never continues the geometry before it, even when that
        // one still has open parentheses. A broken geometry therefore cannot swallow the next.
        if (open && !IsWellKnownText(line)) {
            current += QLatin1Char(' ') + line;
        } else {
            if (!current.isEmpty())
                out << current;
            current = line;
            depth = 0;
        }
        // The balance runs over all lines of the geometry: "POLYGON((0 0, 1 0," leaves 2, and a
        // following "1 1, 0 0))" brings it back to 0 and closes it.
        depth += line.count(QLatin1Char('(')) - line.count(QLatin1Char(')'));
        // Text without a keyword is never open, so each such line becomes an entry of its own,
        // which Command counts as unread.
        open = IsWellKnownText(current) && (depth > 0 || WktIsKeyword(current));
    }
    if (!current.isEmpty())
        out << current;
    return out;
}

// The object has to stand complete in LMain before this call. Its index is taken from the shared
// MainObjectIndex right after the append, before anything else can move it, so that Command can
// select the object at the end.
bool WktAppend(const char* layer) {
    const int32_t n = GetImpLayerNumber(QLatin1String(layer), true);
    if (!CurrentKmd->AppendObject(0, int16_t(n), isNormal, true, true))
        return false;
    WktAppended.push_back(MainObjectIndex.Index);
    return true;
}

void CreatePointObject(const QString& text) {
    try {
        TPoint p;
        if (!CoordinateStringToPoint(WktNoParentheses(text), p))
            return;
        // LMain is set up only after the coordinate has been placed, so a failing point leaves it
        // untouched.
        LMain.Init(-1, otPoint, 0, 0);
        LMain.AddPoint(p);
        WktAppend("WKT_POINT");
    } catch (const std::exception& e) {
        WktReport("CreatePointObject", text, e);
    }
}

void CreateLineObject(const QString& text) {
    try {
        LMain.Init(-1, otLine, 0, 0);
        // An entry that cannot be placed is skipped and the line closes over the gap: of three
        // pairs with a bad middle one, the outer two still make a line. With fewer than two points
        // left nothing is appended.
        for (const QString& c : WktNoParentheses(text).split(QLatin1Char(','))) {
            TPoint p;
            if (CoordinateStringToPoint(c, p))
                LMain.AddPoint(p);
        }
        if (LMain.nItem >= 2)
            WktAppend("WKT_LINESTRING");
    } catch (const std::exception& e) {
        WktReport("CreateLineObject", text, e);
    }
}

// Adds to whatever LMain holds and never clears it; CreatePolygonObject starts the area and then
// passes the rings in order.
void DoPart(const QString& ring) {
    try {
        // The first ring meets an empty LMain, so its first point stays plain. The first point of
        // a later ring gets HoleFlag in its y: with an outer ring of four placed points, the fifth
        // point carries it.
        bool first = true;
        for (const QString& c : WktNoParentheses(ring).split(QLatin1Char(','))) {
            TPoint p;
            const bool ok = CoordinateStringToPoint(c, p);
            // Only the ring's first entry can start a hole.
            if (ok && first && LMain.nItem > 0)
                p.y |= HoleFlag;
            first = false;
            if (ok)
                LMain.AddPoint(p);
        }
    } catch (const std::exception& e) {
        WktReport("CreatePolygonObject.DoPart", ring, e);
    }
}

void CreatePolygonObject(const QString& text) {
    try {
        LMain.Init(-1, otArea, 0, 0);
        for (const QString& ring : WktParts(text))
            DoPart(ring);
        if (LMain.nItem >= 2)
            WktAppend("WKT_POLYGON");
    } catch (const std::exception& e) {
        WktReport("CreatePolygonObject", text, e);
    }
}

// Both create functions catch their own exceptions, so a piece that fails is logged there and the
// following pieces are still read.
void DoMulitLineString(const QStringList& pieces, void (*create)(const QString&), const QString& text) {
    try {
        for (const QString& p : pieces)
            create(p);
    } catch (const std::exception& e) {
        WktReport("DoMulitLineString", text, e);
    }
}

// The parenthesised groups at the first nesting level, one polygon each.
void DoMulitPolygon(const QString& text) {
    try {
        // The text comes without its first opening parenthesis, as in "((a),(b)),((c)))". The
        // depth returns to 0 after "((a),(b))" and after "((c))", which become two polygons; the
        // last parenthesis finds depth 0 and is ignored.
        int depth = 0;
        qsizetype start = -1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('(')) {
                if (depth == 0)
                    start = i;
                ++depth;
            } else if (c == QLatin1Char(')') && depth > 0) {
                --depth;
                if (depth == 0 && start >= 0) {
                    CreatePolygonObject(text.mid(start, i - start + 1));
                    start = -1;
                }
            }
        }
    } catch (const std::exception& e) {
        WktReport("DoMulitPolygon", text, e);
    }
}

// Changes the line only on a match, so the chain of tests in Command can go on with an intact
// line. The opening parenthesis goes with the keyword.
bool WktDrop(QString& line, const char* start) {
    if (!line.startsWith(QLatin1String(start)))
        return false;
    line.remove(0, qsizetype(std::strlen(start)));
    return true;
}

}  // namespace

// Only the start is compared, so "POINT Z (5 60 100)" passes too. WktGeometries can thus join such
// a geometry over several lines, and Command counts it once.
bool IsWellKnownText(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const char* k : WktKeywords)
        if (text.startsWith(QLatin1String(k)))
            return true;
    return false;
}

bool CoordinateStringToPoint(const QString& text, TPoint& p) {
    try {
        // Several spaces between the numbers do no harm, but a third number makes the entry no
        // pair, which is refused without being counted.
        const QStringList v = TrimControlChars(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (v.size() != 2)
            return false;
        double lon = 0, lat = 0;
        if (!TryTextToFloat(v[0], lon) || !TryTextToFloat(v[1], lat) || !std::isfinite(lon) || !std::isfinite(lat))
            return false;
        // From here on the pair is numbers: failing to place it is counted.
        const TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
        double e = 0, n = 0, z = 0;
        // Within a paste the transformation of Command is used; a call outside one builds its own
        // for this pair. Either way CurrentKmd must be set, as its grid is read here.
        std::optional<TCooTransformation> own;
        TCooTransformation& tr = WktTransformation ? *WktTransformation : own.emplace();
        // The text gives longitude first while CalculateCoo takes latitude first. The tests run in
        // this order because each needs the result of the one before: only finite grid values
        // reach TryRealWorld2Zelk, which fills p.
        const bool placed = TCooTransformation::IsWgs84Coordinate(lon, lat)
                            && tr.CalculateCoo(lat, lon, 0, e, n, z, cs.GridZone, false) && std::isfinite(e)
                            && std::isfinite(n) && TryRealWorld2Zelk(cs, e, n, p);
        if (!placed)
            ++WktUnplaced;
        return placed;
    } catch (const std::exception& e) {
        WktReport("CoordinateStringToPoint", text, e);
        return false;
    }
}

bool Command(const QString& text) {
    if (!CurrentKmd)
        return false;
    WktAppended.clear();
    TCooTransformation transformation;
    WktTransformation = &transformation;
    WktUnplaced = 0;
    int unread = 0;
    // The destructor runs on every way out, also after an exception, so objects appended before an
    // error are selected too. Being declared after transformation, it runs before that one is
    // destroyed, and WktTransformation never points to a dead object.
    struct TSelectAppended {
        ~TSelectAppended() {
            for (const uint32_t l : WktAppended)
                ObjectIteration::ToggleObjectSelection(l);
            WktAppended.clear();
            WktTransformation = nullptr;
        }
    } selectAppended;
    try {
        int withHeights = 0;
        {
        // The inner block ends the batch before the messages appear and before selectAppended
        // touches the new objects.
        TKmd::TObjectBatch batch(*CurrentKmd);
        // Geometries with a height or a measure: recognised, not read.
        static const QRegularExpression dimensioned(
            QStringLiteral("^(MULTI)?(POINT|LINESTRING|POLYGON)\\s*(ZM|Z|M)\\s*(\\(|EMPTY)"),
            QRegularExpression::CaseInsensitiveOption);
        // A copy, because closing up the keyword and WktDrop both change the line.
        for (QString line : WktGeometries(text)) {
            // Has to come before the keyword tests, which would count "POINT Z (5 60 100)" as
            // unread instead of as a geometry with heights.
            if (dimensioned.match(line).hasMatch()) {
                ++withHeights;
                continue;
            }
            // "POLYGON (" is also found inside "MULTIPOLYGON (", so the shorter keyword already
            // closes up the longer one, whose own search then finds nothing.
            for (const char* k : WktKeywords) {
                const QString spaced = QLatin1String(k) + QStringLiteral(" (");
                const qsizetype at = line.indexOf(spaced);
                if (at >= 0)
                    line.replace(at, spaced.size(), QLatin1String(k) + QLatin1Char('('));
            }
            if (line.startsWith(QLatin1String("POINT("))) {
                CreatePointObject(line.mid(5));
            } else if (WktDrop(line, "MULTIPOINT(")) {
                // Cutting at the commas serves both spellings, "1 2, 3 4)" and "(1 2), (3 4))",
                // since CreatePointObject strips the parentheses of each piece.
                DoMulitLineString(line.split(QLatin1Char(',')), CreatePointObject, line);
            } else if (WktDrop(line, "LINESTRING(")) {
                CreateLineObject(line);
            } else if (WktDrop(line, "MULTILINESTRING(")) {
                DoMulitLineString(WktParts(line), CreateLineObject, line);
            } else if (WktDrop(line, "POLYGON(")) {
                CreatePolygonObject(line);
            } else if (WktDrop(line, "MULTIPOLYGON(")) {
                DoMulitPolygon(line);
            } else {
                // Lands here when no keyword is followed by a parenthesis, such as "POINT EMPTY"
                // or a keyword in lower case.
                ++unread;
            }
        }
        }
        // Nothing came in and nothing was left out for its place or its
        // heights: the text is no geometry we read, said once.
        if (WktAppended.empty() && WktUnplaced == 0 && withHeights == 0) {
            const QString first = TrimControlChars(text.section(QLatin1Char('\n'), 0, 0)).left(60);
            ErrorMessage(QStringLiteral("The pasted text holds no geometry that could be read, so nothing was pasted. "
                                        "Well-Known Text begins with POINT, MULTIPOINT, LINESTRING, MULTILINESTRING, "
                                        "POLYGON or MULTIPOLYGON and gives longitude and latitude pairs; the text %1.")
                             .arg(first.isEmpty() ? QStringLiteral("is empty")
                                                  : QStringLiteral("begins with \"%1\"").arg(first)),
                         QString(), 0, false);
            // Text without a geometry is no error of the reading, hence true. Leaving here also
            // keeps the message about unread geometries from following this one.
            return true;
        }
        if (withHeights > 0)
            ErrorMessage(QStringLiteral("%1 of the pasted geometries carry heights or measures (Z, M or ZM), which the "
                                        "import does not read: they were left out. Paste them with two coordinates, "
                                        "longitude and latitude.")
                             .arg(withHeights),
                         QString(), 0, false);
        if (unread > 0)
            ErrorMessage(QStringLiteral("%1 of the pasted geometries could not be read and were left out: Well-Known Text "
                                        "is read as POINT, MULTIPOINT, LINESTRING, MULTILINESTRING, POLYGON or "
                                        "MULTIPOLYGON, in upper case, without Z or M values.")
                             .arg(unread),
                         QString(), 0, false);
        // Said once: projected coordinates where longitude and latitude belong, or
        // positions off the map's drawing area.
        if (WktUnplaced > 0)
            ErrorMessage(QStringLiteral("%1 of the pasted coordinate pairs could not be placed on the map and were left "
                                        "out: Well-Known Text is read as WGS 84 longitude and latitude, and the pairs are "
                                        "no such positions or lie outside the drawing area.")
                             .arg(WktUnplaced),
                         QString(), 0, false);
        return true;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("ImportWellKnownText.Command\r\n") + text + QStringLiteral(": ") + ExceptionText(e));
        return false;
    }
}

}  // namespace ImportWellKnownText
