// MapRubbersheetingFiles.cpp — writing and reading the pair and perimeter files.
#include "wholemap/MapRubbersheetingFiles.h"

#include <cmath>
#include <exception>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace MapRubbersheetingFiles {

using MapRubbersheeting::TMapRubbersheeting;
using MapRubbersheeting::TMapRubbersheetPoint;

namespace {

constexpr int RubbersheetingHelpContext = 1232;

// Two decimals of a millimetre are 0.01 mm, the step of the map coordinates, so paper values
// survive writing and reading.
QString RubbersheetNumber(double v) { return FloatToPointStr(v, 2); }

// Three lines: grid name, unit and the factor 1. WalkRubbersheetLines recognises only "mm" as a
// unit; without that line the values are read as real-world coordinates.
QString HeaderText(const TScaleAndCooSystem& cs)
{
    return CooSys::GetGridNameText(cs.GridZone) + QStringLiteral("\r\n")
           + (cs.IsRealWorldCord ? QStringLiteral("m") : QStringLiteral("mm")) + QStringLiteral("\r\n1\r\n");
}

// x and y of a map point as the files write them.
void RubbersheetFileValues(const TScaleAndCooSystem& cs, TPoint p, double& x, double& y)
{
    if (cs.IsRealWorldCord) {
        const TFPoint rw = Zelk2RealWorld(cs, p);
        x = rw.x;
        y = rw.y;
    } else {
        x = Zelk2Mm(p.x);
        y = Zelk2Mm(p.y);
    }
}

// The pieces of a line: empty ones dropped, except a last one after a
// trailing separator.
QStringList RubbersheetPieces(const QString& line, QChar separator)
{
    // "1;;2;" gives "1", "2" and an empty last piece, so several blanks in a row act as one
    // separator. A trailing separator still counts as a field: "10.00;20.00;" has three pieces and
    // is refused as a perimeter line.
    QStringList all = line.split(separator, Qt::KeepEmptyParts);
    QStringList pieces;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (!all[i].isEmpty() || (i == all.size() - 1 && i > 0))
            pieces << all[i];
    return pieces;
}

// Chooses the separator of a data line; the one chosen before stays in force.
void ChooseRubbersheetSeparator(const QString& line, QChar& separator)
{
    // A line that shows no separator leaves the earlier choice alone.
    const QChar shown = DataLineSeparator(line);
    if (!shown.isNull())
        separator = shown;
}

// Taken also stands for a line that was passed over; the other two end the reading.
enum class TLineResult { Taken, FieldCount, OutOfArea };

// The common walk of both readers: unit line, factor, separator, pieces.
template <class TOnPieces>
TReadFault WalkRubbersheetLines(const QStringList& lines, int minLength, TOnPieces onPieces)
{
    TReadFault fault;
    int unitLine = 0;
    double factor = 1.0;
    QChar separator;
    // Counted from 1, because the number goes into the message to the user.
    for (int k = 1; k <= int(lines.size()); ++k) {
        const QString& line = lines[k - 1];
        QString piece;
        try {
            // Unit and factor are looked for before the length test, which would drop both. The
            // factor counts only on the line right after "mm" and stays 1 otherwise.
            if (line.compare(QLatin1String("mm"), Qt::CaseInsensitive) == 0)
                unitLine = k;
            else if (unitLine > 0 && k == unitLine + 1) {
                piece = line;
                factor = TextToFloat(line);
            }
            if (line.size() <= minLength)
                continue;
            ChooseRubbersheetSeparator(line, separator);
            // Until some line has shown a separator, longer lines such as a grid name are passed
            // over as text.
            if (separator.isNull())
                continue;
            const QStringList pieces = RubbersheetPieces(line, separator);
            // The numbers of the line, read before anything is appended.
            const auto value = [&](qsizetype i) {
                // Noted before the conversion, so that the handler below can name the piece that
                // is no number.
                piece = pieces[i];
                return TextToFloat(pieces[i]);
            };
            const TLineResult result = onPieces(pieces, value, unitLine > 0, factor);
            if (result != TLineResult::Taken) {
                fault.Failed = true;
                fault.FieldCount = result == TLineResult::FieldCount;
                fault.OutOfArea = result == TLineResult::OutOfArea;
                fault.Line = k;
                fault.Text = line;
                return fault;
            }
        } catch (const std::exception&) {
            fault.Failed = true;
            fault.Line = k;
            fault.Text = line;
            fault.Piece = piece;
            return fault;
        }
    }
    return fault;
}

// The map point of a file's values; false when it lies outside the drawing area.
bool RubbersheetFilePoint(const TScaleAndCooSystem& cs, double x, double y, bool mm, double factor, TPoint& p)
{
    // Paper values are multiplied by the file's factor: 12.5 with factor 2 is 25 mm, or 640000 map
    // units. Real-world values ignore the factor.
    if (mm) {
        const double limit = Zelk2Mm(MaxCoord);
        const double fx = x * factor, fy = y * factor;
        // Tested before the conversion, so no value too large for a coordinate reaches Mm2Zelk.
        // The negated form also refuses NaN, for which every comparison is false.
        if (!(std::fabs(fx) <= limit && std::fabs(fy) <= limit))
            return false;
        p = TPoint{Mm2Zelk(fx), Mm2Zelk(fy)};
        return true;
    }
    // The finite values and a positive scale are checked first, so the bounds test and the
    // conversion get only usable input.
    if (!std::isfinite(x) || !std::isfinite(y) || cs.MapScale <= 0 || !TestInOfBoundsRw(cs, x, y))
        return false;
    p = RealWorld2Zelk(cs, x, y);
    return true;
}

void ReportRubbersheetFault(const TReadFault& fault)
{
    if (fault.OutOfArea) {
        // The file's line is put in last, so a "%1" within it is not taken for a placeholder.
        ErrorMessage(s_OutOfArea + QStringLiteral(": "), QStringLiteral("%1: %2").arg(fault.Line).arg(fault.Text),
                     RubbersheetingHelpContext, false);
        return;
    }
    if (fault.FieldCount) {
        ErrorMessage(s_CannotLoadPerimeterVertexFromFile + QStringLiteral(": "), fault.Text, RubbersheetingHelpContext,
                     false);
        return;
    }
    // A fault with neither flag set comes from the handler in WalkRubbersheetLines, and Piece
    // holds the text that could not be converted.
    ErrorMessage(FillSemicolonPlaceholders(s_NoNumber, InDoubleQuotes(fault.Piece), QString()),
                 QStringLiteral("\n%1: %2").arg(fault.Line).arg(fault.Text), RubbersheetingHelpContext, false);
}

bool WriteRubbersheetFile(const QString& fileName, const QByteArray& text)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an existing file as it was.
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

// Reports a file that cannot be opened itself; the callers just return false.
bool ReadRubbersheetFile(const QString& fileName, QStringList& lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorMessage(s_CannotRead, fileName, RubbersheetingHelpContext);
        return false;
    }
    lines = DecodeLines(file.readAll());
    return true;
}

}

// Each pair becomes one line: old x and y, new x and y, used as 1 or 0, and the distance.
// ReadPointLines takes only the first four back.
QByteArray PointsText(const TScaleAndCooSystem& cs, const TMapRubbersheeting& rs)
{
    QString text = HeaderText(cs);
    for (const TMapRubbersheetPoint& p : rs.RefPointList) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        RubbersheetFileValues(cs, p.mapPoint, x1, y1);
        RubbersheetFileValues(cs, p.refPoint, x2, y2);
        // In metres the distance comes from the unrounded coordinates; on paper the raw distance
        // is rounded to a whole unit first, so 256000 gives 10 mm.
        const double distance = cs.IsRealWorldCord
                                    ? std::hypot(x2 - x1, y2 - y1)
                                    : double(std::llrint(Calc::GetPointDistance(p.mapPoint, p.refPoint))) / 25600.0;
        text += RubbersheetNumber(x1) + QLatin1Char(';') + RubbersheetNumber(y1) + QLatin1Char(';')
                + RubbersheetNumber(x2) + QLatin1Char(';') + RubbersheetNumber(y2) + QLatin1Char(';')
                + (p.used ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char(';') + RubbersheetNumber(distance)
                + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QByteArray PerimeterText(const TScaleAndCooSystem& cs, const TMapRubbersheeting& rs)
{
    QString text = HeaderText(cs);
    // The const overload leaves the prepared tests valid.
    const TZelkObject& perimeter = rs.Perimeter();
    for (uint32_t i = 0; i < perimeter.nItem; ++i) {
        double x = 0, y = 0;
        RubbersheetFileValues(cs, perimeter.Poly[i], x, y);
        text += RubbersheetNumber(x) + QLatin1Char(';') + RubbersheetNumber(y) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

// A byte order mark decides the encoding; without one the bytes are taken as UTF-8 if they are
// valid as such, else as Latin-1, which accepts any byte.
QStringList DecodeLines(const QByteArray& bytes)
{
    QString text;
    if (auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        text = decoder.decode(bytes);
        // A mark left in the text would become part of the first line.
        if (!text.isEmpty() && text.front() == QChar(0xFEFF))
            text.remove(0, 1);
    } else if (QByteArrayView(bytes).isValidUtf8()) {
        text = QString::fromUtf8(bytes);
    } else {
        text = QString::fromLatin1(bytes);
    }
    // The pair has to go first: replacing single carriage returns before it would turn each
    // Windows line end into two and upset the line numbers in messages.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only the empty piece after the final line end goes; blank lines before it still count.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Appends to the pairs already there. dx and dy of a new pair stay 0 until
// CalcTransformationVectors runs.
TReadFault ReadPointLines(const TScaleAndCooSystem& cs, const QStringList& lines, TMapRubbersheeting& rs)
{
    return WalkRubbersheetLines(lines, 10, [&](const QStringList& pieces, const auto& value, bool mm, double factor) {
        // Lines with too few fields are passed over here, unlike in ReadPerimeterLines, where they
        // are a fault.
        if (pieces.size() < 4)
            return TLineResult::Taken;
        // All four are converted before the pair is appended, so a bad number leaves no half pair
        // behind.
        const double x1 = value(0), y1 = value(1), x2 = value(2), y2 = value(3);
        TMapRubbersheetPoint p;
        if (!RubbersheetFilePoint(cs, x1, y1, mm, factor, p.mapPoint)
            || !RubbersheetFilePoint(cs, x2, y2, mm, factor, p.refPoint))
            return TLineResult::OutOfArea;
        // Every pair read is used, whatever the file says.
        p.used = true;
        rs.RefPointList.push_back(p);
        return TLineResult::Taken;
    });
}

// Adds to the vertices already there, in file order, which is also the order of the edges. A line
// that is long enough and has a separator must hold exactly two fields.
TReadFault ReadPerimeterLines(const TScaleAndCooSystem& cs, const QStringList& lines, TMapRubbersheeting& rs)
{
    return WalkRubbersheetLines(lines, 8, [&](const QStringList& pieces, const auto& value, bool mm, double factor) {
        if (pieces.size() != 2)
            return TLineResult::FieldCount;
        const double x = value(0), y = value(1);
        TPoint p;
        if (!RubbersheetFilePoint(cs, x, y, mm, factor, p))
            return TLineResult::OutOfArea;
        // A perimeter that is full takes no more vertices: the line is refused.
        return rs.AddPerimeterVertex(p) ? TLineResult::Taken : TLineResult::FieldCount;
    });
}

bool SaveRubbersheetingPoints(TKmd* kmd, const TMapRubbersheeting& rs, const QString& fileName)
{
    try {
        // The coordinate system of the document decides between metres and millimetres, so nothing
        // can be written without it.
        if (!kmd || !kmd->ScaleCs)
            return false;
        if (WriteRubbersheetFile(fileName, PointsText(*kmd->ScaleCs, rs)))
            return true;
        ErrorMessage(s_CannotWrite, fileName, RubbersheetingHelpContext);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapRubberSheeting.SaveRubbersheetingPoints"), ExceptionText(e));
    }
    return false;
}

bool SaveRubbersheetingPerimeter(TKmd* kmd, const TMapRubbersheeting& rs, const QString& fileName)
{
    try {
        if (!kmd || !kmd->ScaleCs)
            return false;
        if (WriteRubbersheetFile(fileName, PerimeterText(*kmd->ScaleCs, rs)))
            return true;
        ErrorMessage(s_CannotWrite, fileName, RubbersheetingHelpContext);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapRubberSheeting.SaveRubbersheetingPerimeter"), ExceptionText(e));
    }
    return false;
}

// Does not empty the list first, and after a fault the pairs read before the bad line remain; a
// caller who wants only the file's pairs has to clear them beforehand.
bool LoadRubbersheetingPoints(TKmd* kmd, TMapRubbersheeting& rs, const QString& fileName)
{
    try {
        QStringList lines;
        // The document is tested before the file is opened, so without one the result is false and
        // no message appears.
        if (!kmd || !kmd->ScaleCs || !ReadRubbersheetFile(fileName, lines))
            return false;
        const TReadFault fault = ReadPointLines(*kmd->ScaleCs, lines, rs);
        if (fault.Failed)
            ReportRubbersheetFault(fault);
        return !fault.Failed;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapRubberSheeting.LoadRubbersheetingPoints"), ExceptionText(e));
    }
    return false;
}

// The file's vertices continue an existing perimeter, so ClearPerimeter comes first when they are
// to replace it. A fault leaves the vertices before the bad line in place.
bool LoadRubbersheetingPerimeter(TKmd* kmd, TMapRubbersheeting& rs, const QString& fileName)
{
    try {
        QStringList lines;
        if (!kmd || !kmd->ScaleCs || !ReadRubbersheetFile(fileName, lines))
            return false;
        const TReadFault fault = ReadPerimeterLines(*kmd->ScaleCs, lines, rs);
        if (fault.Failed)
            ReportRubbersheetFault(fault);
        return !fault.Failed;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LoadRubbersheetingPerimeter"), ExceptionText(e));
    }
    return false;
}

}
