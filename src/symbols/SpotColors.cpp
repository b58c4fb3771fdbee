/*
 * Turns the document's spot-colour entries into rows of editable text, checks single cells and
 * writes the rows back. LoadSpotColorTable keeps each name a second time as StoredName, and
 * SaveSpotColorTable compares it with the edited name to find renames. Colours and background maps
 * refer to a spot colour by its name, so saving rewrites those references before it rebuilds the
 * spot-colour list and cleans up the colour list. Saving does not call CheckCell, so the rows have
 * to be checked beforehand.
 */
#include "symbols/SpotColors.h"

#include <QSet>

#include "document/Kmd.h"
#include "document/KmdBackgroundMaps.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/ColorTable.h"
#include "symbols/Colors.h"

namespace SpotColors {

namespace {

const QChar Tab(u'\t');
constexpr int BackgroundMapRecType = 8;

QString OneDecimal(double v)
{
    return FloatToPointStr(v, 1);
}

// Empty text and text such as "12a" fail. toInt yields 0 on failure, so value is then 0, and
// MakeSpotColorString stores an unreadable number as 0.
bool StrictInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

}

QString& TSpotRow::Cell(int column)
{
    switch (column) {
    case colVisible: return Visible;
    case colNumber: return Number;
    case colName: return Name;
    case colFrequency: return Frequency;
    case colAngle: return Angle;
    case colCyan:
    case colMagenta:
    case colYellow:
    // The enum order must stay C, M, Y, K without gaps: colYellow gives 8 - 6 = 2, the slot that
    // loading fills from field y.
    case colBlack: return Cmyk[column - colCyan];
    default: break;
    }
    // Columns without text of their own, such as colAppearance, share this one string. It is
    // emptied on each call, so text written to it never becomes part of a row.
    static QString none;
    none.clear();
    return none;
}

std::vector<TSpotRow> LoadSpotColorTable(TKmd& kmd)
{
    std::vector<TSpotRow> rows;
    for (int i = 0; i < kmd.SpotColorList.Count(); ++i) {
        const QString& s = kmd.SpotColorList.Strings(i);
        TSpotRow r;
        r.Visible = GetBoolField(s, u'v', true) ? QStringLiteral("1") : QStringLiteral("0");
        r.Number = QString::number(GetIntField(s, u'n', 0));
        r.Name = GetFirstField(s);
        // Must stay untouched while the row is edited, or saving can no longer tell a rename from
        // a new colour.
        r.StoredName = r.Name;
        // The entry holds tenths of lpi: 1500 is shown as 150.0, and MakeSpotColorString
        // multiplies by 10 again.
        r.Frequency = OneDecimal(GetFloatField(s, u'f', 1500) / 10);
        r.Angle = OneDecimal(GetFloatField(s, u'a', 45));
        const QChar codes[4] = {u'c', u'm', u'y', u'k'};
        for (int c = 0; c < 4; ++c)
            r.Cmyk[c] = OneDecimal(GetFloatField(s, codes[c], 0));
        rows.push_back(r);
    }
    return rows;
}

TSpotRow NewRow(const std::vector<TSpotRow>& rows)
{
    QSet<QString> shown;
    for (const TSpotRow& r : rows)
        shown.insert(r.Number.trimmed());
    // With 0, 1 and 3 taken this stops at 2. It always ends, since the rows can block no more
    // numbers than there are rows.
    int n = 0;
    while (shown.contains(QString::number(n)))
        ++n;
    TSpotRow r;
    r.Number = QString::number(n);
    for (QString& c : r.Cmyk)
        c = QStringLiteral("0");
    return r;
}

TSpotCheck CheckCell(const std::vector<TSpotRow>& rows, int index, int column)
{
    TSpotCheck r;
    // A row that does not exist has nothing to refuse, so the result stays Ok.
    if (index < 0 || index >= int(rows.size()))
        return r;
    auto refuse = [&r](const QString& message, const QString& detail) {
        r.Ok = false;
        r.Message = message;
        r.Detail = detail;
        return r;
    };
    // Cell is not const and rows is, hence the copy.
    TSpotRow row = rows[size_t(index)];
    const QString text = row.Cell(column).trimmed();
    if (column == colNumber) {
        int n = 0;
        if (!StrictInt(text, n))
            return refuse(s_NoNumber, text);
        // The entered number is compared in plain decimal form, so "05" is refused when another
        // row shows 5.
        for (int i = 0; i < int(rows.size()); ++i)
            if (i != index && rows[size_t(i)].Number.trimmed() == QString::number(n))
                return refuse(s_ColorNumberUsed, QString::number(n));
        return r;
    }
    if (column == colName) {
        if (text.isEmpty())
            return refuse(s_SepNameEmpty, QString());
        // The row itself is skipped, so changing only the case of its own name passes.
        for (int i = 0; i < int(rows.size()); ++i)
            if (i != index && rows[size_t(i)].Name.trimmed().compare(text, Qt::CaseInsensitive) == 0)
                return refuse(s_SpotColorExists, text.toLower());
        return r;
    }
    // These defaults serve the four ink columns; frequency and angle replace them below.
    double low = 0, high = 100;
    QString caption, unit = QStringLiteral("%");
    if (column == colFrequency) {
        low = 10;
        high = 1000;
        caption = s_HalfFreq;
        unit = QStringLiteral("lpi");
    } else if (column == colAngle) {
        low = -360;
        high = 360;
        caption = s_HalfAng;
        unit = s_Degrees;
    } else if (column >= colCyan && column <= colBlack) {
        const QString* captions[4] = {&s_Cyan, &s_Magenta, &s_Yellow, &s_Black};
        caption = *captions[column - colCyan];
    } else {
        return r;
    }
    // An empty text counts as 0.
    double v = 0;
    if (!text.isEmpty() && !TryTextToFloat(text, v))
        return refuse(s_NoNumber, caption);
    // Both bounds are allowed: a frequency of 1000 passes and 1000.1 does not. An empty angle
    // passes as 0, while an empty frequency is refused here because 0 is below 10.
    if (v < low || v > high)
        return refuse(s_MustBetween, caption + QStringLiteral(" ; ") + OneDecimal(low) + QStringLiteral(" ; ")
                                         + OneDecimal(high) + QStringLiteral(" ; ") + unit);
    return r;
}

QString MakeSpotColorString(const TSpotRow& row)
{
    auto real = [](const QString& t) {
        double v = 0;
        TryTextToFloat(t.trimmed(), v);
        return v;
    };
    int number = 0;
    StrictInt(row.Number, number);
    // SaveSpotColorTable shortens names with the same steps. Change both together, or the renamed
    // references would carry another name than the entry.
    QString s = ColorTable::RemoveControlCharacters(row.Name.trimmed()).left(MaxNameLength);
    s += MakeIntField(u'n', number) + Tab + QStringLiteral("v") + (row.Visible == QLatin1String("1") ? u'1' : u'0');
    const QChar codes[4] = {u'c', u'm', u'y', u'k'};
    // QString(Tab) makes the first operand a string; two QChar values would not join into one.
    for (int c = 0; c < 4; ++c)
        s += QString(Tab) + codes[c] + OneDecimal(real(row.Cmyk[c]));
    s += Tab + QStringLiteral("f") + OneDecimal(real(row.Frequency) * 10);
    s += Tab + QStringLiteral("a") + OneDecimal(real(row.Angle));
    return s;
}

bool SaveSpotColorTable(TKmd& kmd, const std::vector<TSpotRow>& rows)
{
    try {
        // Renames first go to placeholders, so that two spot colours may swap names.
        std::vector<std::pair<QString, QString>> renames;
        for (const TSpotRow& r : rows) {
            const QString name = ColorTable::RemoveControlCharacters(r.Name.trimmed()).left(MaxNameLength);
            // A new row has an empty StoredName and nothing can refer to it yet, so it is no
            // rename.
            if (!r.StoredName.isEmpty() && r.StoredName != name)
                renames.emplace_back(r.StoredName, name);
        }
        auto placeholder = [](size_t i) { return QStringLiteral("\x01%1\x01").arg(i); };
        TNumStringList* maps = KmdBackgroundMaps::List(kmd);
        // Swapping A and B, pass 0 turns A into placeholder 0 and B into placeholder 1, and pass 1
        // turns these into B and A. Renaming directly, A to B and then B to A, would leave every
        // reference as A.
        for (int pass = 0; pass < 2 && !renames.empty(); ++pass) {
            for (size_t i = 0; i < renames.size(); ++i) {
                const QString from = pass == 0 ? renames[i].first : placeholder(i);
                const QString to = pass == 0 ? placeholder(i) : renames[i].second;
                // The tabs and the field letters on both sides make the whole name match, so
                // renaming "Red" leaves "Red 2" alone.
                const QString key = Tab + QStringLiteral("s") + from + Tab + QStringLiteral("p");
                for (int c = 0; c < kmd.ColorList.Count(); ++c) {
                    QString s = kmd.ColorList.Strings(c);
                    if (s.contains(key)) {
                        s.replace(key, Tab + QStringLiteral("s") + to + Tab + QStringLiteral("p"));
                        kmd.ColorList.SetStrings(c, s);
                    }
                }
                if (maps && !from.isEmpty())
                    for (int b = 0; b < maps->Count(); ++b) {
                        QString s = maps->Strings(b);
                        if (GetStrField(s, u'p') == from) {
                            SetStrField(s, u'p', to);
                            maps->SetStrings(b, s);
                        }
                    }
            }
        }
        if (maps && !renames.empty())
            kmd.SavePStringList(*maps, BackgroundMapRecType);
        // The list is rebuilt in row order, so a row missing from rows is thereby deleted from the
        // document.
        kmd.SpotColorList.Clear();
        for (const TSpotRow& r : rows)
            kmd.SpotColorList.AddNum(MakeSpotColorString(r), 0);
        if (SpotColorsChangedHook)
            SpotColorsChangedHook(kmd);
        // Has to follow both the renaming and the rebuilding: the references must already carry
        // the new names when they are held against the new list.
        kmd.Colors->CleanUpSpotColorsInColorList();
        kmd.FileChanged = true;
        const bool colors = kmd.SavePStringList(kmd.ColorList, ColorRecType);
        // The call stands before colors in the condition, so the spot colours are saved even when
        // saving the colours failed.
        return kmd.SavePStringList(kmd.SpotColorList, SpotColorRecType) && colors;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSpotColorsDlg.SaveSpotColorTable"), QString::fromUtf8(e.what()));
        return false;
    }
}

}
