// SymbolSetTranslation.cpp — translation strings, files and their application.
#include "symbols/SymbolSetTranslation.h"

#include <algorithm>
#include <exception>
#include <QFile>

#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// The index 0 to 3 runs through the whole file: section line, field code, list and number format
// for one kind of name share the same position, so an entry moved here must move in ListOf,
// ParseNumber and NumberText too.
const char* const SectionLines[4] = {"[Symbols]", "[SymbolTree]", "[Colors]", "[SpotColors]"};
const QChar FieldCodes[4] = {QLatin1Char('s'), QLatin1Char('t'), QLatin1Char('c'), QLatin1Char('p')};
constexpr int SymbolTreeRecType = 15;

// Returns a reference, so callers clear and fill the language's own list in place.
TNumStringList& ListOf(TSymbolSetTranslationLanguage& l, int part)
{
    switch (part) {
    case 0: return l.Symbols;
    case 1: return l.SymbolTree;
    case 2: return l.Colors;
    default: return l.SpotColors;
    }
}

// Counts tab, CR and LF as blanks; a no-break space (160) does not count and stays in the text.
bool IsBlankOrControl(QChar c) { return c.unicode() <= 32; }

QString TrimBlanksAndControls(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && IsBlankOrControl(s[a]))
        ++a;
    while (b > a && IsBlankOrControl(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

bool IsSeparator(QChar c) { return c == QLatin1Char(',') || IsBlankOrControl(c); }

// The first field of a line split at commas, blanks and tabs with double
// quotes grouping, and where the rest starts; false when the line has fewer
// than two fields.
bool SplitEntry(const QString& line, QString& first, qsizetype& restStart)
{
    // Example: "7, Red, dark" gives first "7" and restStart 2. The caller takes everything from
    // there as the value, so later commas stay part of it.
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && IsBlankOrControl(line[i]))
        ++i;
    if (i >= n)
        return false;
    first.clear();
    if (line[i] == QLatin1Char('"')) {
        ++i;
        while (i < n) {
            if (line[i] == QLatin1Char('"')) {
                // Two double quotes inside a quoted field stand for one literal quote and do not
                // end the field.
                if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                    first += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            first += line[i++];
        }
    } else {
        while (i < n && !IsSeparator(line[i]))
            first += line[i++];
    }
    // One separator belongs to the first field; the value is what follows.
    if (i < n && IsSeparator(line[i]))
        ++i;
    restStart = i;
    // Separators alone are not a value, so a line such as "7" followed by a tab and blanks is
    // refused.
    for (qsizetype j = i; j < n; ++j)
        if (!IsSeparator(line[j]))
            return true;
    return false;
}

// A field value split at every "|"; an item that starts with a double quote
// runs to its closing quote.
QStringList SplitBars(const QString& value)
{
    // "7|Black|8|Blue" gives four items. A closing bar yields a last empty item, so "7|" is still
    // a number with its (empty) text.
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (true) {
        QString item;
        if (i < n && value[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (value[i] == QLatin1Char('"')) {
                    if (i + 1 < n && value[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += value[i++];
            }
            // Whatever stands between the closing quote and the next bar is appended to the item,
            // so the bar is always found here and the pairs stay in step.
            while (i < n && value[i] != QLatin1Char('|'))
                item += value[i++];
        } else {
            while (i < n && value[i] != QLatin1Char('|'))
                item += value[i++];
        }
        items << item;
        if (i >= n)
            break;
        ++i;   // the bar
    }
    return items;
}

bool ParseNumber(int part, const QString& text, int32_t& number)
{
    // Symbol numbers have their own text form, the other three kinds are plain integers.
    // NumberText makes the same choice for writing; the two must agree or saved numbers cannot be
    // read back.
    return part == 0 ? TryStrToSym(text, number) : TryTextToInt(text, number);
}

QString NumberText(int part, int32_t number) { return part == 0 ? SymToStr(number) : QString::number(number); }

QString Pairs(int part, const TNumStringList& list)
{
    // Number and text alternate, the order in which the loading method takes them two at a time.
    // An empty list gives an empty string, which reads back as an empty list.
    QStringList items;
    for (int i = 0; i < list.Count(); ++i)
        items << NumberText(part, list.GetNum(i)) << list.Strings(i).trimmed();
    return items.join(QLatin1Char('|'));
}

} // namespace

// ParameterStringList is bound to the host's own list, so changes made through it are changes to
// the document. The host is used without a null check and must outlive this object.
TSymbolSetTranslation::TSymbolSetTranslation(TSymbolHost* pKmd)
    : o(pKmd), ParameterStringList(pKmd->HostSymbols().TranslationList)
{
}

void TSymbolSetTranslation::LoadSymbolDescriptionFromFile(const QString& FileName)
{
    try {
        QFile f(FileName);
        // Tested before the lists are cleared, so the current texts survive a missing file.
        if (!f.exists())
            return;
        for (int part = 0; part < 4; ++part)
            ListOf(CurrentLanguage, part).Clear();
        // Caught at the end of this method: the caller gets a message but no return value, and the
        // lists are already empty by then.
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(f.errorString().toStdString());
        QString text = QString::fromUtf8(f.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        // Entries ahead of the first section line are taken as symbols.
        int part = 0;
        for (QString line : text.split(QLatin1Char('\n'))) {
            // Section lines are compared exactly, so a CR left over from a CR LF ending would hide
            // every one of them.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            bool section = false;
            for (int s = 0; s < 4; ++s)
                if (line == QLatin1String(SectionLines[s])) {
                    part = s;
                    section = true;
                }
            QString first;
            qsizetype rest = 0;
            if (section || !SplitEntry(line, first, rest))
                continue;
            // A number that cannot be read costs only its own line; the rest of the file still
            // loads.
            int32_t number = 0;
            if (!ParseNumber(part, first, number))
                continue;
            ListOf(CurrentLanguage, part).AddNum(TrimBlanksAndControls(line.mid(rest)), number);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymbolSetTranslation.LoadSymbolDescription"), QString::fromUtf8(e.what()));
    }
}

void TSymbolSetTranslation::SaveSymbolDescriptionToFile(const QString& FileName)
{
    try {
        TStringListRecord lines;
        for (int part = 0; part < 4; ++part) {
            lines.Add(QLatin1String(SectionLines[part]));
            const TNumStringList& list = ListOf(CurrentLanguage, part);
            // An entry with an empty text is written as number and tab, which the loader skips as
            // a line without a value.
            for (int i = 0; i < list.Count(); ++i)
                lines.Add(NumberText(part, list.GetNum(i)) + QLatin1Char('\t') + list.Strings(i).trimmed());
        }
        lines.SaveToFile(FileName, TEncoding::UTF8);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymbolSetTranslation.SaveSymbolDecsription"), QString::fromUtf8(e.what()));
    }
}

void TSymbolSetTranslation::UpdateLanguageInFile()
{
    try {
        // The string is rebuilt from the language name alone, so the lists must be filled first,
        // and any field beyond the four is not carried over.
        CurrentLanguagePs = CurrentLanguage.Language;
        for (int part = 0; part < 4; ++part)
            SetStrField(CurrentLanguagePs, FieldCodes[part], Pairs(part, ListOf(CurrentLanguage, part)));
        // Replacing in place keeps the positions of the other languages, which LanguageChoices
        // hands out, valid.
        const int at = ParameterStringList.IndexOfFirst(CurrentLanguage.Language);
        if (at >= 0)
            ParameterStringList.SetStrings(at, CurrentLanguagePs);
        else
            ParameterStringList.Add(CurrentLanguagePs);
        o->SavePStringList(ParameterStringList, TranslationRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymbolSetTranslation.UpdateLanguageInFile"), QString::fromUtf8(e.what()));
    }
}

void TSymbolSetTranslation::LoadSymbolsFromParameterStringsToStringLists()
{
    if (CurrentLanguagePs.isEmpty())
        return;
    try {
        CurrentLanguage.Language = GetFirstField(CurrentLanguagePs);
        for (int part = 0; part < 4; ++part) {
            TNumStringList& list = ListOf(CurrentLanguage, part);
            // Cleared before the field is looked at, so a language without this field does not
            // keep the texts of the one before it.
            list.Clear();
            const QString value = GetStrField(CurrentLanguagePs, FieldCodes[part]);
            if (value.isEmpty())
                continue;
            const QStringList items = SplitBars(value);
            for (qsizetype i = 0; i < items.size(); i += 2) {
                // With "7|Black|8" the pair 7, Black is already in the list when the throw ends
                // the parse. Lists of later fields are then not reached and keep their former
                // contents.
                if (i + 1 >= items.size())
                    throw std::runtime_error("a number without its text in field " + std::string(1, char(FieldCodes[part].unicode())));
                int32_t number = 0;
                if (ParseNumber(part, items[i], number))
                    list.AddNum(items[i + 1], number);
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymbolSetTranslation.LoadSymbolsFromParameterStringsToStringLists"),
                             QString::fromUtf8(e.what()));
    }
}

void TSymbolSetTranslation::UpdateSymbolsFromParameterStringWhenOpeningNewFile()
{
    // With an empty CurrentLanguagePs this returns at once, and the steps below apply whatever the
    // lists already hold.
    LoadSymbolsFromParameterStringsToStringLists();
    try {
        TSymbols& symbols = o->HostSymbols();
        const TNumStringList& sym = CurrentLanguage.Symbols;
        // Symbols without an entry keep their description. The inner loop runs to the end, so of
        // several entries for one number the last wins.
        for (int i = 0; i < symbols.SymList.Count(); ++i) {
            PBaseSym sm = symbols.SymList.GetSym(i);
            for (int j = 0; j < sym.Count(); ++j)
                if (sym.GetNum(j) == sm->SymNum)
                    sm->SetDescription(sym.Strings(j));
        }
        // The first entry of the tree keeps its name.
        TNumStringList& tree = symbols.SymTreeList;
        const TNumStringList& treeNames = CurrentLanguage.SymbolTree;
        // The entry's number is compared with the list position, so an entry numbered 0 has no
        // effect. Only the first field of the string is replaced.
        for (int i = 1; i < tree.Count(); ++i)
            for (int j = 0; j < treeNames.Count(); ++j)
                if (treeNames.GetNum(j) == i) {
                    QString s = tree.Strings(i);
                    SetFirstField(s, treeNames.Strings(j));
                    tree.SetStrings(i, s);
                }
        // Colours refer to spot colours by name, so the spot colours are renamed first and each
        // old and new name is remembered for the colour strings below.
        std::vector<std::pair<QString, QString>> renamed;
        TNumStringList& spots = o->HostSpotColorList();
        const TNumStringList& spotNames = CurrentLanguage.SpotColors;
        for (int i = 0; i < spots.Count(); ++i)
            for (int j = 0; j < spotNames.Count(); ++j) {
                QString s = spots.Strings(i);
                if (spotNames.GetNum(j) != GetIntField(s, QLatin1Char('n'), -1))
                    continue;
                // Must be read before SetFirstField overwrites it, as the colour strings still
                // contain the old name.
                const QString oldName = GetFirstField(s);
                SetFirstField(s, spotNames.Strings(j));
                spots.SetStrings(i, s);
                if (oldName != spotNames.Strings(j))
                    renamed.emplace_back(oldName, spotNames.Strings(j));
            }
        TNumStringList& colors = o->HostColorList();
        const TNumStringList& colorNames = CurrentLanguage.Colors;
        for (int i = 0; i < colors.Count(); ++i) {
            QString s = colors.Strings(i);
            // The tab and code on both sides make only whole names match: renaming Black to
            // Schwarz changes a field holding "Black" but not one holding "Black 2".
            for (const auto& [from, to] : renamed)
                s.replace(QStringLiteral("\ts") + from + QStringLiteral("\tp"), QStringLiteral("\ts") + to + QStringLiteral("\tp"));
            for (int j = 0; j < colorNames.Count(); ++j)
                if (colorNames.GetNum(j) == GetIntField(s, QLatin1Char('n'), -1))
                    SetFirstField(s, colorNames.Strings(j));
            colors.SetStrings(i, s);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymbolSetTranslation.UpdateSymbolsFromParameterStringWhenOpeningNewFile"),
                             QString::fromUtf8(e.what()));
    }
}

void TSymbolSetTranslation::SaveSymbolsSymTreeSpotColorsAndColorsToFile()
{
    try {
        TSymbols& symbols = o->HostSymbols();
        for (int i = 0; i < symbols.SymList.Count(); ++i) {
            // One field shared by all symbols, so it is set anew before each save; otherwise it
            // would still hold the size of the previous symbol.
            symbols.oldSymSize = symbols.SymList.GetSym(i)->Size;
            Symbols::SaveSymbol(o, i, true);
        }
        o->SavePStringList(symbols.SymTreeList, SymbolTreeRecType);
        o->SavePStringList(o->HostSpotColorList(), SpotColorRecType);
        o->SavePStringList(o->HostColorList(), ColorRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymbolSetTranslation.SaveSymbolsSymTreeSpotColorsAndColorsToFile"),
                             QString::fromUtf8(e.what()));
    }
}

namespace SymbolSetTranslation {

// Sorting separates an item from its place in the list, hence Positions: German, English, French
// become English, French, German with positions 1, 2, 0.
TLanguageChoices LanguageChoices(const TNumStringList& translations, const QString& interfaceLanguage)
{
    TLanguageChoices c;
    std::vector<std::pair<QString, int>> items;
    for (int i = 0; i < translations.Count(); ++i)
        items.emplace_back(GetFirstField(translations.Strings(i)), i);
    if (items.empty())
        return c;
    // A stable sort keeps names that differ only in case in list order.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
    c.Selected = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        c.Names << items[i].first;
        c.Positions.push_back(items[i].second);
    }
    for (qsizetype i = 0; i < c.Names.size(); ++i)
        if (c.Names[i].compare(QLatin1String("English"), Qt::CaseInsensitive) == 0) {
            c.Selected = int(i);
            break;
        }
    // Example: "Deutsch (German)" and "English" with interface language "German" first select
    // English at 1, then Deutsch at 0. Unlike the search for English, this comparison is
    // case-sensitive.
    const QString tail = QLatin1Char('(') + interfaceLanguage + QLatin1Char(')');
    // Without the test for an empty language the tail would be "()" and could match a name ending
    // that way.
    for (qsizetype i = 0; i < c.Names.size(); ++i)
        if (!interfaceLanguage.isEmpty() && c.Names[i].endsWith(tail))
            c.Selected = int(i);
    return c;
}

// The part before the first bar, or the whole string when it has none.
QString InterfaceLanguageName() { return s_UsedLanguage.section(QLatin1Char('|'), 0, 0); }

}
