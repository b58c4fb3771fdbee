/*
 * Reads colour swatch files and carries their values into the colours of a map. A file is decoded
 * to text, and each line that parses becomes a colour string in the same field format as the map's
 * own. RowFromColorString turns such strings into rows of texts, so swatch entries and map colours
 * can be compared and copied alike. These edits touch rows in memory only; the map changes when
 * SaveDataToParamaterStrings writes them back by position, so the rows must keep the order of
 * ColorList.
 */
#include "symbols/MapColorSwatch.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QStringDecoder>

#include "document/Kmd.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "platform/PlatformFolders.h"
#include "symbols/ColorTable.h"
#include "symbols/SymbolHost.h"

namespace MapColorSwatch {

namespace {

// The whole text must be a number: 12 passes, 12a fails.
bool StrictInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

bool Number(const QString& text, double& value)
{
    return TryTextToFloat(text, value);
}

// Equal numbers, as the grids compare their cells.
bool SameNumber(const QString& a, const QString& b)
{
    // Compares values and not texts, so 50 equals 50.0. A cell that is no number equals nothing,
    // not even the same text.
    double x = 0, y = 0;
    return Number(a, x) && Number(b, y) && x == y;
}

bool SameInt(const QString& a, const QString& b)
{
    int x = 0, y = 0;
    return StrictInt(a.trimmed(), x) && StrictInt(b.trimmed(), y) && x == y;
}

}

// The order of the tests matters. Byte order marks settle the encoding at once; without one, UTF-8
// is tried first, because its multi-byte characters would turn into wrong letters under code page
// 1252. A lone byte E9 is invalid UTF-8, so such a text falls through to 1252 and reads as é.
QString DecodeSwatchText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return AnsiCodePage::ToUnicode(bytes.constData(), bytes.size(), 1252);
}

bool ParseSwatchLine(const QString& line, QString& entry)
{
    // One semicolon anywhere in the line makes it the separator; otherwise tabs are.
    const QChar separator = line.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char('\t');
    const QStringList f = line.split(separator);
    if (f.size() <= 4)
        return false;
    // The colour may start in any column: the first place with a whole number, a name and four
    // numbers wins. In x;12;Brown;0;50;100;20;1;80 column 0 fails, and column 1 gives number 12,
    // Brown, CMYK 0, 50, 100, 20, overprint 1 and opacity 80.
    for (int j = 0; j + 5 < f.size(); ++j) {
        int number = 0;
        double cmyk[4] = {};
        if (!StrictInt(f[j].trimmed(), number) || f[j + 1].isEmpty())
            continue;
        bool ok = true;
        for (int c = 0; c < 4 && ok; ++c)
            ok = Number(f[j + 2 + c], cmyk[c]);
        if (!ok)
            continue;
        // A tab in the name would add fields to the entry.
        entry = ColorTable::RemoveControlCharacters(f[j + 1]) + MakeIntField(u'n', number);
        const QChar codes[4] = {u'c', u'm', u'y', u'k'};
        for (int c = 0; c < 4; ++c)
            entry += MakeFloatField(codes[c], cmyk[c], 1);
        int v = 0;
        // Overprint and opacity are optional. A missing or out-of-range value adds no field, and
        // RowFromColorString then falls back to 0 and 100.
        if (j + 6 < f.size() && StrictInt(f[j + 6].trimmed(), v) && (v == 0 || v == 1))
            entry += MakeIntField(u'o', v);
        if (j + 7 < f.size() && StrictInt(f[j + 7].trimmed(), v) && v >= 0 && v <= 100)
            entry += MakeIntField(u't', v);
        return true;
    }
    return false;
}

bool LoadColorSwatchFromFile(const QString& fileName, TNumStringList& list)
{
    // Cleared before any check, so a file that is missing or cannot be opened leaves an empty list
    // and not the previous swatch.
    list.Clear();
    if (!QFileInfo(fileName).isFile()) {
        InternalErrorMessage(QStringLiteral("TMapColorSwatchDlg.LoadColorSwatchFromFile: File does not exist!\n'")
                             + fileName + QLatin1Char('\''));
        return false;
    }
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            InternalErrorMessage(QStringLiteral("TMapColorSwatchDlg.LoadColorSwatchFromFile"), file.errorString());
            return false;
        }
        const QString text = DecodeSwatchText(file.readAll());
        QString entry;
        for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            // Lines that do not parse, such as headings, are skipped without a message. A file
            // without a single colour still counts as loaded.
            if (ParseSwatchLine(line.toString(), entry))
                list.AddNum(entry, 0);
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMapColorSwatchDlg.LoadColorSwatchFromFile"), QString::fromUtf8(e.what()));
        return false;
    }
}

QString ColorSwatchFolder()
{
    return Platform::ProgramDataFolder() + QStringLiteral("/Color Swatch");
}

QString DefaultColorSwatch()
{
    return ColorSwatchFolder() + QStringLiteral("/Default Color Swatch.txt");
}

TSwatchRow RowFromColorString(const QString& s)
{
    TSwatchRow r;
    r.Number = QString::number(GetIntField(s, u'n', 0));
    r.Name = GetFirstField(s);
    const QChar codes[4] = {u'c', u'm', u'y', u'k'};
    for (int c = 0; c < 4; ++c)
        r.Cmyk[c] = ColorTable::FormatPercent(GetFloatField(s, codes[c], 0));
    r.Overprint = GetBoolField(s, u'o', false) ? QStringLiteral("1") : QStringLiteral("0");
    r.Opacity = QString::number(GetIntField(s, u't', 100));
    return r;
}

// Row i belongs to entry i of ColorList; saving relies on this.
std::vector<TSwatchRow> ColorRows(TKmd& kmd)
{
    std::vector<TSwatchRow> rows;
    for (int i = 0; i < kmd.ColorList.Count(); ++i) {
        TSwatchRow r = RowFromColorString(kmd.ColorList.Strings(i));
        // The document's percentages as the colour table reads them.
        int32_t number = 0;
        TCmykFloat f{};
        kmd.GetColorInfo(i, number, f);
        const double p[4] = {f.Cyan, f.Magenta, f.Yellow, f.Black};
        for (int c = 0; c < 4; ++c)
            r.Cmyk[c] = ColorTable::FormatPercent(p[c]);
        rows.push_back(r);
    }
    return rows;
}

// The four percentages are always copied, the name, overprint and opacity only as the options say.
// The number stays, since it identifies the colour.
void CarryOver(TSwatchRow& color, const TSwatchRow& entry, const TOverwrite& options)
{
    if (options.Name)
        color.Name = entry.Name;
    for (int c = 0; c < 4; ++c)
        color.Cmyk[c] = entry.Cmyk[c];
    if (options.Overprint)
        color.Overprint = entry.Overprint;
    if (options.Opacity)
        color.Opacity = entry.Opacity;
}

// Pairs colours by number, compared as text. If the swatch has a number twice, the first entry
// counts; colours without an entry stay as they are.
void ReplaceAll(std::vector<TSwatchRow>& colors, const std::vector<TSwatchRow>& swatch, const TOverwrite& options)
{
    for (TSwatchRow& color : colors)
        for (const TSwatchRow& entry : swatch)
            if (entry.Number == color.Number) {
                CarryOver(color, entry, options);
                break;
            }
}

// Name and number play no part: two rows match when their percentages, overprint and opacity are
// equal.
bool Matches(const TSwatchRow& a, const TSwatchRow& b)
{
    for (int c = 0; c < 4; ++c)
        if (!SameNumber(a.Cmyk[c], b.Cmyk[c]))
            return false;
    return SameInt(a.Overprint, b.Overprint) && SameInt(a.Opacity, b.Opacity);
}

bool HasTwin(const TSwatchRow& row, const std::vector<TSwatchRow>& other)
{
    for (const TSwatchRow& o : other)
        if (Matches(row, o))
            return true;
    return false;
}

bool SaveDataToParamaterStrings(TKmd& kmd, const std::vector<TSwatchRow>& rows)
{
    const QChar codes[4] = {u'c', u'm', u'y', u'k'};
    // The shorter of the two lists sets the end, so surplus rows are ignored and surplus colours
    // stay unchanged.
    for (int i = 0; i < kmd.ColorList.Count() && i < int(rows.size()); ++i) {
        const TSwatchRow& r = rows[size_t(i)];
        QString s = kmd.ColorList.Strings(i);
        const QString name = ColorTable::RemoveControlCharacters(r.Name.trimmed());
        // An empty name keeps the old one, just as cells that are no numbers keep the old value
        // below.
        if (!name.isEmpty())
            SetFirstField(s, name);
        for (int c = 0; c < 4; ++c) {
            double v = 0;
            // The text is stored as typed apart from its decimal sign: 12,5 becomes 12.5, so the
            // stored string does not depend on the locale.
            if (Number(r.Cmyk[c], v))
                SetStrField(s, codes[c], CommaToPoint(DecimalSeparatorToPoint(r.Cmyk[c].trimmed())));
        }
        // Anything but an exact 1 is stored as 0.
        SetStrField(s, u'o', r.Overprint == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
        int opacity = 0;
        if (StrictInt(r.Opacity.trimmed(), opacity))
            SetIntField(s, u't', opacity);
        kmd.ColorList.SetStrings(i, s);
    }
    return ColorTable::SaveColorTable(kmd);
}

}
