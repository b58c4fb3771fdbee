// CsClasses.cpp — class assignment files and class strings.
#include "course/CsClasses.h"

#include <QStringDecoder>

#include "foundation/StringX.h"

namespace CsClasses {

namespace {

// Windows-1252 at 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes outside 0x80 to 0x9F keep their value as the code point. Byte 0x85 takes table entry 5,
// 0x2026, while 0xE9 stays U+00E9.
QString FromCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Plain char may be signed. Without the cast a byte such as 0x85 would be negative and
        // miss the table range.
        const auto b = static_cast<unsigned char>(ch);
        out += b >= 0x80 && b < 0xA0 ? QChar(Cp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

}

QString DecodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    // Storing the result in a QString runs the decoder, so hasError below has the outcome of the
    // whole text.
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromCp1252(bytes);
}

QStringList SplitLine(const QString& line)
{
    QString s = line;
    s.replace(u';', u'\t');
    // There is no quoting: "A;B" gives two cells wherever the semicolon stands. An empty line
    // gives one empty cell, never an empty list.
    return s.split(u'\t');
}

THeader ReadHeader(const QStringList& cells)
{
    THeader h;
    // A team column stands in for the runner count when no header cell contains "runner",
    // whichever of the two comes first.
    int team = -1;
    for (int i = 0; i < cells.size(); ++i) {
        const QString c = cells[i].toLower();
        // The tests are independent, so one cell may set several columns: "Class course" sets both
        // Class and Course.
        if (c.contains(QLatin1String("course")))
            h.Course = i;
        if (c.contains(QLatin1String("class")))
            h.Class = i;
        if (c.contains(QLatin1String("runner")))
            h.Runners = i;
        if (c.contains(QLatin1String("team")))
            team = i;
        if (c.contains(QLatin1String("comment")))
            h.Comment = i;
    }
    if (h.Runners < 0)
        h.Runners = team;
    return h;
}

bool ReadClassFile(const QString& text, std::vector<TClassRow>& rows, QString& error)
{
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (lines.isEmpty())
        lines << QString();
    const QStringList header = SplitLine(lines.front());
    const THeader h = ReadHeader(header);
    if (h.Course < 0 || h.Class < 0) {
        error = QStringLiteral("TCsClassesDlg.Import: No course or class column found\r\n") + header.join(u',');
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = SplitLine(lines[i]);
        // Blank lines, such as the one after a final line break, end up here with a single cell.
        if (cells.size() < 2)
            continue;
        // Both indexes must exist. With Class 0 and Course 3 a line needs at least 4 cells.
        if (cells.size() <= std::max(h.Course, h.Class)) {
            // i counts from the header at 0, so i + 1 is the line number as an editor shows it.
            error = QStringLiteral("TCsClassesDlg.ImportBtnClick: line %1 has no course or class cell").arg(i + 1);
            return false;
        }
        TClassRow row;
        row.Course = cells[h.Course].trimmed();
        row.Class = cells[h.Class].trimmed();
        if (row.Course.isEmpty() || row.Class.isEmpty())
            continue;
        // A runners or comment column may stand first: index 0 is a column too.
        int32_t runners = 0;
        // The parsed number merely tests the cell; the row keeps its trimmed text, or stays empty
        // if it is no integer.
        if (h.Runners >= 0 && h.Runners < cells.size() && TryTextToInt(cells[h.Runners].trimmed(), runners))
            row.Runners = cells[h.Runners].trimmed();
        if (h.Comment >= 0 && h.Comment < cells.size())
            row.Comment = cells[h.Comment];
        rows.push_back(row);
    }
    return true;
}

// Empty values still leave their field letter. Class M21, course Long, 30 runners, from 1 to 30
// and no comment give "M21", "cLong", "r30", "f1", "t30", "d", joined by tabs.
QString ClassString(const TClassRow& row, const QString& from, const QString& to)
{
    return row.Class + QStringLiteral("\tc") + row.Course + QStringLiteral("\tr") + row.Runners + QStringLiteral("\tf")
           + from + QStringLiteral("\tt") + to + QStringLiteral("\td") + row.Comment;
}

}
