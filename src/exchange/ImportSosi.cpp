// ImportSosi.cpp — SOSI groups, attributes and coordinate lines into map objects.
#include "exchange/ImportSosi.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>
#include <QFile>
#include <QDir>
#include <QFileInfo>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/Merge.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "exchange/ImportPlacement.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/PolylineToCurve.h"
#include "languages/Strings.h"
#include "symbols/CrtFile.h"

namespace ImportSosi {

namespace {

const QString SosNe = QStringLiteral("N\u00D8");   // "NØ"

// False means the file did not open or broke off while being read; bytes may then hold a part of
// it.
bool SosReadBytes(const QString& name, QByteArray& bytes) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    // readAll has no failure result of its own, so a read that broke off shows only in error().
    return f.error() == QFileDevice::NoError;
}

// "6620000" or "6 620 000": thousands separators of the locale and blanks removed.
bool SosInt(QString t, int64_t& v) {
    t.remove(QLatin1Char(' ')).remove(QChar(0xA0));
    bool ok = false;
    // A decimal such as "6620000.5" fails here. v is then 0, so callers must go by the result and
    // not by v.
    v = t.toLongLong(&ok);
    return ok;
}

// Reads one coordinate piece. A blank piece counts as 0, and a number that is not finite is
// refused.
bool SosReal(const QString& t, double& v) {
    if (t.trimmed().isEmpty()) {
        v = 0;
        return true;
    }
    return TryCommaTextToFloat(t.trimmed(), v) && std::isfinite(v);
}

// The keyword of an extent line, also when Ø came in as the byte 0x9D of a DOS file.
bool SosIsKey(const QString& piece, const char* stem) {
    const QString s = QString::fromLatin1(stem);
    return piece == s + SosNe || piece == s + QStringLiteral("N\u009D");
}

// The value after the keyword: a quoted text whole and without its quotes,
// else the second piece.
QString SosQuoted(const QString& line, const QStringList& pieces) {
    // The search runs over the whole line because the pieces were split at blanks: ..STRENG "Store
    // Vik" would otherwise give only the first word. Without a closing quote the rest of the line
    // is taken.
    const qsizetype q = line.indexOf(QLatin1Char('"'));
    if (q >= 0) {
        const qsizetype e = line.indexOf(QLatin1Char('"'), q + 1);
        return e < 0 ? line.mid(q + 1) : line.mid(q + 1, e - q - 1);
    }
    // value() gives an empty text when the keyword stands alone, where an index would be out of
    // range.
    return pieces.value(1);
}

// What a line is, told by its first characters: one, two or three dots before a capital letter
// open a group, an attribute or a sub-attribute.
enum TLevel { lvNone, lvGroup, lvAttribute, lvSub, lvComment, lvCoordinate };

// The longest run of dots is tested first, because "..." also starts with ".." and with ".". Each
// test returns at once, so "..." without a capital after it, or with a fourth dot, is lvNone and
// is not tried as a lower level. Leading blanks are not skipped: an indented line is lvNone.
TLevel SosLevel(const QString& l) {
    // The size is tested before the character is read, so a line of dots alone is no overrun.
    auto capital = [&](qsizetype i) { return i < l.size() && l[i] >= QLatin1Char('A') && l[i] <= QLatin1Char('Z'); };
    if (l.startsWith(QLatin1String("...")))
        return capital(3) ? lvSub : lvNone;
    if (l.startsWith(QLatin1String("..")))
        return capital(2) ? lvAttribute : lvNone;
    if (l.startsWith(QLatin1Char('.')))
        return capital(1) ? lvGroup : lvNone;
    if (l.startsWith(QLatin1Char('!')))
        return lvComment;
    // The minus sign lets a negative northing start a coordinate line.
    if (l.startsWith(QLatin1Char('-')) || (!l.isEmpty() && l[0].isDigit()))
        return lvCoordinate;
    return lvNone;
}

// ND7, the Norwegian 7-bit set: six ASCII brackets stand for the Norwegian letters.
QString SosNd7(const QByteArray& b) {
    // Latin-1 maps each byte to one character, so the brackets arrive unchanged and can be
    // replaced one by one: "H\YDE" becomes "HØYDE", which the keyword comparisons then find.
    QString s = QString::fromLatin1(b);
    static const char from[] = "[\\]{|}";
    static const char16_t to[] = u"\u00C6\u00D8\u00C5\u00E6\u00F8\u00E5";
    for (QChar& c : s)
        for (int k = 0; k < 6; ++k)
            if (c == QLatin1Char(from[k])) {
                c = QChar(to[k]);
                break;
            }
    return s;
}

// True when every point lies within the limits, borders included; an object without points passes
// too.
bool SosInDrawingArea(const TZelkObject& obj) {
    for (uint32_t i = 0; i < obj.nItem; ++i) {
        // Only the bits under CoordinateMask are the position, so the limits are compared with the
        // masked values.
        const int32_t x = obj.Poly[i].x & CoordinateMask, y = obj.Poly[i].y & CoordinateMask;
        if (x < DrawingAreaMin || x > DrawingAreaMax || y < DrawingAreaMin || y > DrawingAreaMax)
            return false;
    }
    return true;
}

// Fewer than three distinct points, or all of them on one straight line.
bool SosArcIsDegenerate(const TZelkObject& obj) {
    if (obj.nItem < 3)
        return true;
    const double x0 = obj.Poly[0].x & CoordinateMask, y0 = obj.Poly[0].y & CoordinateMask;
    // Each pair of neighbouring points forms a triangle with the first point, and one triangle
    // that is high enough proves a bend. For (0,0), (1000,0), (2000,600) the cross product is
    // 600000 and the longest side about 2088, so the height is about 287. That is above 256 and
    // the arc is kept as one.
    for (uint32_t i = 1; i + 1 < obj.nItem; ++i) {
        const double ax = (obj.Poly[i].x & CoordinateMask) - x0, ay = (obj.Poly[i].y & CoordinateMask) - y0;
        const double bx = (obj.Poly[i + 1].x & CoordinateMask) - x0, by = (obj.Poly[i + 1].y & CoordinateMask) - y0;
        // Twice the triangle's area over its longest side is the height: a
        // middle point less than one coordinate unit off the line is on it.
        const double cross = std::fabs(ax * by - ay * bx);
        // The squares of the three sides are compared, so a single root of the largest is enough.
        // It is 0 when all three points coincide, and such a triangle proves no bend.
        const double side = std::max({ax * ax + ay * ay, bx * bx + by * by, (bx - ax) * (bx - ax) + (by - ay) * (by - ay)});
        if (side > 0 && cross > 256.0 * std::sqrt(side))
            return false;
    }
    return true;
}

// Collects the points of one group at a time in the global LMain and appends the finished object
// to the map. The order is NewObject, AddCoordinate for each point, then StorePending.
// ImportSosiFile makes one builder per file, so Unit, Layer and the counters start afresh with
// each file.
class TSosiBuilder {
public:
    TSosiBuilder(TKmd& kmd, double on, double oe) : Kmd(kmd), OriginN(on), OriginE(oe) {}

    // LMain is started anew here, so StorePending has to run first or the points of the group
    // before are lost.
    void NewObject(uint8_t otp, bool arc) {
        LMain.Init(-1, otp, 0, 0);
        Arc = arc;
        Active = true;
    }
    void AddCoordinate(double n, double e) {
        // After a group that makes no object, such as .HODE or an unknown one, nothing is active
        // and its coordinates are passed over.
        if (!Active)
            return;
        // Unit holds ten-thousandths, so origin and offset are added on that scale and divided
        // once. With origin 6600000, Unit 100 and n 2000050 the northing is 6600000 + 20000.5 =
        // 6620000.5.
        const double east = (OriginE * 10000 + e * Unit) / 10000, north = (OriginN * 10000 + n * Unit) / 10000;
        TPoint p;
        // A point outside the drawing area has no place on the map.
        if (!std::isfinite(east) || !std::isfinite(north) || !TryRealWorld2Zelk(*Kmd.ScaleCs, east, north, p)
            || p.x < DrawingAreaMin || p.x > DrawingAreaMax || p.y < DrawingAreaMin || p.y > DrawingAreaMax) {
            // Only this point is dropped; the object goes on with its other points, and the flag
            // leads to one warning after all files.
            OutOfRange = true;
            return;
        }
        LMain.AddPoint(p);
    }
    bool StorePending() {
        // A group without a usable point is not stored, which counts as success. Both flags are
        // cleared either way, so a second call does nothing.
        const bool stored = Active && LMain.nItem > 0 ? Store() : true;
        Arc = false;
        Active = false;
        return stored;
    }

    // The unit in ten-thousandths: 100 stands for 0.01 and holds until an ...ENHET line changes
    // it.
    int32_t Unit = 100;
    // Both are filled from the attribute lines while the group is read and are used only when it
    // is stored, so attributes may stand before or after the coordinates.
    QString Layer, Text;
    // Counts map objects, not groups: a group of many points adds one for each point stored.
    int64_t Stored = 0;
    bool OutOfRange = false;

private:
    bool Store() {
        if (LMain.Otp == otUnformattedText) {
            // The anchor is copied before the points are cleared, because AddPoint then writes
            // over them. A text object gets five points, all on the first coordinate; further
            // coordinates of the group are not used.
            const TPoint anchor = LMain.Poly[0];
            LMain.nItem = 0;
            for (int k = 0; k < 5; ++k)
                LMain.AddPoint(anchor);
            LMain.Text = Text.left(TZelkObject::MaxTextLength);
        }
        const int16_t layer = int16_t(GetImpLayerNumber(Layer, true));
        if (Arc && LMain.Otp == otLine)
            ArcToCurve();
        CrtFile::SetObjectSymbolFromCrtLayer(Layer, LMain.Otp);
        bool ok = true;
        if (LMain.Otp == otPoint && LMain.nItem > 1) {
            // Each round rewrites LMain, so the points are copied out first. A .SVERM with 40
            // points becomes 40 point objects that share the layer and symbol set above. One that
            // cannot be appended makes the result false but does not stop the rest.
            const std::vector<TPoint> points(LMain.Poly.begin(), LMain.Poly.begin() + LMain.nItem);
            for (const TPoint& p : points) {
                LMain.nItem = 0;
                LMain.AddPoint(p);
                if (Kmd.AppendObject(0, layer, isNormal, true, true))
                    ++Stored;
                else
                    ok = false;
            }
        } else if (Kmd.AppendObject(0, layer, isNormal, true, true)) {
            ++Stored;
        } else {
            ok = false;
        }
        // Cleared so that the next group does not take over this text; ...SNAVN is also read only
        // while Text is empty.
        Text.clear();
        return ok;
    }

    // An arc through points on one line, or one whose curve would reach out of
    // the drawing area, comes in as its line: every point stored is checked.
    void ArcToCurve() {
        if (SosArcIsDegenerate(LMain))
            return;
        // ObjectToCurve works on LMain itself, so the line is kept here to be put back if the
        // curve leaves the drawing area. The points of the line were checked in AddCoordinate, but
        // those of the curve are new.
        const std::vector<TPoint> line(LMain.Poly.begin(), LMain.Poly.begin() + LMain.nItem);
        PolylineToCurve::ObjectToCurve(LMain, 100, false, false, 180);
        if (SosInDrawingArea(LMain))
            return;
        LMain.nItem = 0;
        for (const TPoint& p : line)
            LMain.AddPoint(p);
    }

    TKmd& Kmd;
    double OriginN, OriginE;
    bool Arc = false, Active = false;
};

}  // namespace

bool IsSosiName(const QString& fileName) { return fileName.endsWith(QLatin1String(".sos"), Qt::CaseInsensitive); }

// A UTF-8 byte order mark decides before any character set named in the text. Otherwise the name
// after ..TEGNSETT chooses the decoder, and a file that names none, or one not listed here, goes
// to the default code page of AnsiCodePage.
QString DecodeSosi(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // The character set is named in the head, before any text that needs it.
    const qsizetype k = bytes.indexOf("..TEGNSETT");
    QByteArray set;
    if (k >= 0) {
        const qsizetype e = bytes.indexOf('\n', k);
        // The keyword is 10 bytes long. trimmed() also takes off the carriage return, and without
        // a line end the rest of the file is taken.
        set = bytes.mid(k + 10, e < 0 ? -1 : e - k - 10).trimmed().toUpper();
        // Only the first word counts, so a remark after the name does not spoil the comparisons
        // below.
        const qsizetype blank = set.indexOf(' ');
        if (blank >= 0)
            set = set.left(blank);
        set.replace('"', "");
    }
    if (set == "UTF-8" || set == "UTF8")
        return QString::fromUtf8(bytes);
    if (set.startsWith("ISO8859") || set.startsWith("ISO-8859"))
        return QString::fromLatin1(bytes);   // the Norwegian letters sit alike in parts 1 and 10
    if (set == "DOSN8")
        return AnsiCodePage::ToUnicode(bytes.constData(), bytes.size(), 865);
    if (set == "ND7")
        return SosNd7(bytes);
    if (set == "ANSI")
        return AnsiCodePage::ToUnicode(bytes.constData(), bytes.size(), 1252);
    return AnsiCodePage::ToUnicode(bytes);
}

// Reads the origin and the extent for the dialog without importing anything. False means only that
// the name does not end in ".sos"; an unreadable file is reported and gives true, with ExtentKnown
// left unset. p is reset first, so nothing of an earlier file remains.
bool CheckSosi(const QString& fileName, TPrepared& p) {
    p = TPrepared{};
    p.FirstFile = fileName;
    if (!IsSosiName(fileName))
        return false;
    QByteArray bytes;
    if (!SosReadBytes(fileName, bytes)) {
        SilentErrorLog(QStringLiteral("TImportSosiDlg.CheckSosi.File: ") + InDoubleQuotes(fileName));
        ErrorMessage(QStringLiteral("The SOSI file \"%1\" cannot be read: it is missing or not readable, so its "
                                    "extent and origin are unknown.")
                         .arg(QDir::toNativeSeparators(fileName)),
                     QString(), 0, false);
        return true;
    }
    const QStringList lines = DecodeSosi(bytes).split(QLatin1Char('\n'));
    bool haveMin = false, haveMax = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // The shortest keyword looked for has 9 characters, so a shorter line cannot hold one with
        // its values.
        if (line.size() < 10)
            continue;
        const QStringList pc = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (pc.size() <= 2)
            continue;
        if (pc[0] == QStringLiteral("...ORIGO-") + SosNe) {
            double n = 0, e = 0;
            // Both numbers are read into locals first, so that a line with one bad number changes
            // neither part of the origin.
            if (TryCommaTextToFloat(pc[1], n) && TryCommaTextToFloat(pc[2], e) && std::isfinite(n) && std::isfinite(e)) {
                p.OriginNorthing = n;
                p.OriginEasting = e;
            }
        } else if (SosIsKey(pc[0], "...MIN-")) {
            // Northing stands first in the line, as on coordinate lines. Both numbers must read,
            // or the extent stays unknown.
            haveMin = SosInt(pc[1], p.MinNorthing) && SosInt(pc[2], p.MinEasting);
        } else if (SosIsKey(pc[0], "...MAX-")) {
            haveMax = SosInt(pc[1], p.MaxNorthing) && SosInt(pc[2], p.MaxEasting);
        }
        // The rest of a long file need not be searched once both corners are known.
        if (haveMin && haveMax)
            break;
    }
    p.ExtentKnown = haveMin && haveMax;
    if (p.ExtentKnown) {
        // Centre to whole kilometres, a half to the even one.
        p.ProposedEasting = int64_t(std::nearbyint(double(p.MinEasting + p.MaxEasting) / 2000)) * 1000;
        // One division by 2000 both halves the sum and turns metres into kilometres. For 6620000
        // and 6625000 the sum 13245000 gives 6622.5, which rounds to 6622 and proposes 6622000.
        p.ProposedNorthing = int64_t(std::nearbyint(double(p.MinNorthing + p.MaxNorthing) / 2000)) * 1000;
    }
    return true;
}

// Goes through the text line by line: a group line stores the object before it and starts the
// next, attribute lines fill layer, text and height, and coordinate lines add points. Problems are
// collected in the result for Command to report, so the loop shows no messages itself.
TFileResult ImportSosiFile(const QString& text, TKmd& kmd, double originN, double originE) {
    TFileResult result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    TSosiBuilder b(kmd, originN, originE);
    LMain.nItem = 0;
    std::map<QString, int64_t> unknown;
    LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, int(std::min<qsizetype>(lines.size(), INT32_MAX)),
                                      10, true);
    // The abort request and UserAbort are both cleared, so that an earlier abort does not stop
    // this import at its first test.
    LongWork::ForgetAbort();
    UserAbort = false;
    {
        // The inner braces end the batch before FlushWork is called below.
        TKmd::TObjectBatch batch(kmd);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Progress and abort are handled once per 100 lines, starting with the first. The
            // break leaves the line loop: objects already stored stay, and the one being read is
            // dropped.
            if (i % 100 == 0) {
                LongWork::Progress(int(std::min<int64_t>(b.Stored, INT32_MAX)), int(std::min<qsizetype>(i, INT32_MAX)));
                LongWork::TestAbort();
                if (UserAbort) {
                    result.Aborted = true;
                    break;
                }
            }
            // Only the carriage return is taken off. Leading blanks must stay, because SosLevel
            // judges a line by its first character.
            QString line = lines[i];
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.trimmed().size() < 4)
                continue;
            const QStringList pc = line.split(QLatin1Char(' '));
            const QString& key = pc[0];
            switch (SosLevel(line)) {
            case lvGroup:
                // Runs before the keyword is looked at, since any group line, also .SLUTT or an
                // unknown one, ends the group before it. It leaves the builder inactive, so the
                // coordinates of a group without NewObject are ignored.
                b.StorePending();
                if (key == QLatin1String(".HODE") || key == QLatin1String(".DEF") || key == QLatin1String(".SLUTT"))
                    break;
                if (key == QLatin1String(".PUNKT") || key == QLatin1String(".SVERM") || key == QLatin1String(".FLATE")
                    || key == QLatin1String(".SYMBOL"))
                    b.NewObject(otPoint, false);
                else if (key == QLatin1String(".KURVE") || key == QLatin1String(".LINJE"))
                    b.NewObject(otLine, false);
                else if (key == QLatin1String(".BUEP"))
                    b.NewObject(otLine, true);
                else if (key == QLatin1String(".TEKST"))
                    b.NewObject(otUnformattedText, false);
                else
                    ++unknown[key];
                break;
            case lvAttribute:
                if (key == QLatin1String("..OBJTYPE")) {
                    // Replaces the layer name, so the lines that extend it below must follow
                    // ..OBJTYPE within the group.
                    b.Layer = pc.value(1).trimmed();
                } else if (key == QLatin1String("..VNR") || key == QLatin1String("..BYGGTYP_NBR")
                           || key == QLatin1String("..NAVNTYPE")) {
                    // mid(2) drops the two dots: ..OBJTYPE Bygning followed by ..BYGGTYP_NBR 111
                    // gives the layer "Bygning BYGGTYP_NBR 111", so each value gets a layer of its
                    // own.
                    b.Layer += QLatin1Char(' ') + key.mid(2) + QLatin1Char(' ') + pc.value(1).trimmed();
                } else if (key == QStringLiteral("..H\u00D8YDE")) {
                    double h = 0;
                    // A height that does not read, is not finite or reaches a million either way
                    // is left out; the object is still imported.
                    if (TryCommaTextToFloat(pc.value(1), h) && std::isfinite(h) && std::fabs(h) < 1e6)
                        LMain.SetHeightMeter(h);
                } else if (key == QLatin1String("..STRENG")) {
                    b.Text = SosQuoted(line, pc);
                }
                break;
            case lvSub:
                if (key == QLatin1String("...ENHET")) {
                    double u = 0;
                    // The bound keeps the product below 1e9 and so within int32_t. A unit of 0.01
                    // becomes 100, and lround keeps 0.01 * 10000 from being cut to 99 by a
                    // rounding error.
                    if (TryCommaTextToFloat(pc.value(1), u) && std::isfinite(u) && std::fabs(u) < 1e5)
                        b.Unit = int32_t(std::lround(u * 10000));
                } else if (key == QLatin1String("...SNAVN") && b.Text.isEmpty()) {
                    b.Text = SosQuoted(line, pc).remove(QLatin1Char('"'));
                }
                break;
            case lvCoordinate: {
                double n = 0, e = 0;
                if (pc.size() < 2) {
                    // Line numbers are told counting from 1, while i counts from 0.
                    result.OnePieceLines << int64_t(i + 1);
                    break;
                }
                // Northing comes first and easting second; further pieces on the line are not
                // read.
                if (SosReal(pc[0], n) && SosReal(pc[1], e))
                    b.AddCoordinate(n, e);
                break;
            }
            default:
                break;
            }
        }
        // The last group of a file is stored also without ".SLUTT".
        if (!result.Aborted)
            b.StorePending();
    }
    // The map is sorted by keyword, so each kind appears once with its count, as in ".TRASE (3)".
    for (const auto& [k, n] : unknown)
        result.UnknownGroups << QStringLiteral("%1 (%2)").arg(k).arg(n);
    result.Stored = b.Stored;
    result.OutOfRange = b.OutOfRange;
    kmd.FlushWork();
    LongWork::CloseProgress();
    return result;
}

// False means that no import was begun: no files, no open map, or the dialog missing or cancelled.
// True says only that the import ran, also when it was aborted, stopped by an exception or stored
// nothing.
bool Command(const QStringList& files) {
    if (files.isEmpty()) {
        SilentErrorLog(QStringLiteral("TImportSosiDlg.Command: File list is empty!"));
        ErrorMessage(QStringLiteral("File list is empty! No SOSI file was given, so nothing was imported."), QString(),
                     0, false);
        return false;
    }
    if (!CurrentKmd)
        return false;
    TKmd& kmd = *CurrentKmd;
    try {
        TPrepared p;
        // The head of the first file feeds the dialog, and the origin in p is then used for every
        // file in the list.
        CheckSosi(files.first(), p);
        // Taken before anything is appended: the merges below start at this index, so objects that
        // were in the map before are not merged. The value 1 means the map was empty.
        const uint32_t firstNew = kmd.nIndex + 1;
        TSettings s;
        if (!DialogHook || !DialogHook(p, s)) {
            RedrawScreen();
            return false;
        }
        TScaleAndCooSystem& cs = *kmd.ScaleCs;
        // The placement has to be set before the first file is read, because AddCoordinate
        // converts each point through this same coordinate system.
        if (s.NewOffset) {
            ImportPlacement::ApplyOffsetAngleScale(cs, s.EastingOffset, s.NorthingOffset, s.Angle, s.MapScale);
            cs.IsRealWorldCord = true;
            cs.SaveDataInParameterStrings();
        }
        QStringList unknown;
        bool aborted = false, outOfRange = false;
        for (const QString& f : files) {
            QByteArray bytes;
            if (!SosReadBytes(f, bytes)) {
                ErrorMessage(s_CannotOpen, f, 0);
                // One unreadable file is reported and passed over; the others are still imported.
                continue;
            }
            const TFileResult r = ImportSosiFile(DecodeSosi(bytes), kmd, p.OriginNorthing, p.OriginEasting);
            // Collected over all files, so that several files with points outside give one
            // warning.
            outOfRange |= r.OutOfRange;
            for (const QString& u : r.UnknownGroups)
                unknown << u + QStringLiteral(" in ") + QFileInfo(f).fileName();
            if (!r.OnePieceLines.isEmpty()) {
                QStringList numbers;
                // At most ten line numbers are listed: with 12 such lines the message shows ten
                // and "...", while the count in it still says 12.
                for (int64_t n : r.OnePieceLines.mid(0, 10))
                    numbers << QString::number(n);
                if (r.OnePieceLines.size() > 10)
                    numbers << QStringLiteral("...");
                SilentErrorLog(QStringLiteral("TImportSosiDlg.Command: coordinate line without easting, skipped (line ")
                               + numbers.join(QStringLiteral(", ")) + QStringLiteral(") ") + f);
                ErrorMessage(QStringLiteral("In the SOSI file \"%1\", %2 coordinate %3 a northing but no easting "
                                            "(line %4): %5 left out, the rest of the file was imported.")
                                 .arg(QDir::toNativeSeparators(f))
                                 .arg(r.OnePieceLines.size())
                                 .arg(r.OnePieceLines.size() == 1 ? QStringLiteral("line holds")
                                                                  : QStringLiteral("lines hold"))
                                 .arg(numbers.join(QStringLiteral(", ")),
                                      r.OnePieceLines.size() == 1 ? QStringLiteral("that point was")
                                                                  : QStringLiteral("those points were")),
                             QString(), 0, false);
            }
            if (r.Aborted) {
                aborted = true;
                ErrorMessage(s_ImportAborted, QString(), 0);
                // An abort ends the whole list, not only this file, and the merging below is left
                // out as well.
                break;
            }
            // Nothing stored and nothing else told: the file is empty, cut or no SOSI.
            if (r.Stored == 0 && !r.OutOfRange && r.UnknownGroups.isEmpty() && r.OnePieceLines.isEmpty())
                ErrorMessage(QStringLiteral("The SOSI file \"%1\" gave no object: it is empty, cut short or holds no "
                                            "group that could be imported.")
                                 .arg(QDir::toNativeSeparators(f)),
                             QString(), 0, false);
        }
        if (outOfRange)
            ErrorMessage(s_Warning + QStringLiteral(": ") + s_ObjectsReachingOutside, QString(), 0, false);
        if (!unknown.isEmpty())
        {
            // The log gets the same list as the message, each kind with its count and file name.
            SilentErrorLog(QStringLiteral("TImportSosiDlg.Command.UnknownObject: ") + unknown.join(QStringLiteral(", ")));
            ErrorMessage(QStringLiteral("Unknown objects were left out, groups of kinds the SOSI import does not know "
                                        "(with their count): %1. The rest was imported.")
                             .arg(unknown.join(QStringLiteral(", "))),
                         QString(), 0, false);
        }
        if (!aborted) {
            // Only line objects appended by this import are joined here, layer by layer; the names
            // are ones a file gives in ..OBJTYPE.
            for (const char* layer : {"Takkant", "Teiggrense", "ArealressursGrense"})
                Merge::MergeByImportLayer(QString::fromLatin1(layer), firstNew, otLine);
            Merge::MergeBySymbol(301001, firstNew);
            Merge::MergeBySymbol(410001, firstNew);
            ObjectIteration::DeselectAllObjects();
        }
        // Only an import into an empty map changes the view; otherwise the user keeps the part of
        // the map on screen.
        if (firstNew == 1 && ShowEntireMapHook)
            ShowEntireMapHook();
    } catch (const std::exception& e) {
        // An exception skips the remaining files and the merging, but control goes on to the
        // redraw below, so the objects already stored become visible.
        SilentErrorLog(QStringLiteral("TImportSosiDlg.Command: ") + ExceptionText(e));
        ErrorMessage(QStringLiteral("The SOSI import stopped (%1); the objects read before it stay.").arg(ExceptionText(e)),
                     QString(), 0, false);
    }
    RedrawScreen();
    return true;
}

}  // namespace ImportSosi
