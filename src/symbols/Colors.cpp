/*
 * Looks up, inserts, replaces and tidies the colours of one document, and sorts a CMYK mix into a
 * named colour group. Each colour is one tab-separated string whose first field is the name and
 * whose later fields begin with a code letter, such as n for the number. Lookups scan the host's
 * list through GetColorIndex, and a colour's index in that list is its place in the drawing order.
 * Methods that change the table edit the host's list and then save it as ColorRecType records, so
 * list and records must be kept in step. Exceptions are caught inside the TColors methods,
 * reported, and turned into a plain result such as false or -1.
 */
#include "symbols/Colors.h"

#include <cmath>
#include <QSet>

#include "languages/Strings.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "symbols/SymbolHost.h"

namespace {

const QChar Tab(u'\t');

// A colour string without an n field counts as colour number 0, the default passed here.
int ColorNumberOf(const QString& s)
{
    return GetIntField(s, u'n', 0);
}

QString Reason(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

// Picks the branch by the strictly greatest component, then refines by the others; mixes that fit
// no branch are cgUndefined. The order of the tests matters, because later ones rely on what the
// earlier ones have ruled out.
TColorGroup ColorGroupFromCmyk(double C, double M, double Y, double K)
{
    // The comparison is strict, so a tie for first place fails for all four components. C 50, M
    // 50, Y 0, K 0 therefore passes every branch and ends as cgUndefined.
    auto greatest = [](double a, double b, double c, double d) { return a > b && a > c && a > d; };
    auto darkGreen = [](bool withBlack) { return withBlack ? cgDarkGreenWithBlack : cgDarkGreen; };

    // Four equal components also count as grey or black. K > 0 keeps an all-zero mix out of here,
    // so that it can reach the white test at the end.
    if (greatest(K, C, M, Y) || (K > 0 && K == C && K == M && K == Y)) {
        if (K >= 85)
            return cgBlack;
        return K > 45 ? cgDarkGray : cgLightGray;
    }
    // C 100 with Y 30 is blue because 100 >= 60. C 70 with Y 50 misses the first test, but its sum
    // of 120 makes it a dark green; C 50 with Y 40 reaches neither and stays undefined.
    if (greatest(C, M, Y, K)) {
        if (C >= 2 * Y)
            return C >= 60 ? cgBlue : cgLightBlue;
        if (C + Y > 100)
            return darkGreen(K > 25);
        return cgUndefined;
    }
    if (greatest(M, C, Y, K))
        return M > 2 * C && M > 2 * Y && K < 20 ? cgPurple : cgUndefined;
    if (greatest(Y, C, M, K)) {
        if (C == 0 && K == 0) {
            // Without C and K the share of M decides: Y 100 with M 40 is yellow (100 > 80), while
            // Y 100 with M 60 is orange red.
            if (Y > 2 * M)
                return Y > 60 ? cgYellow : cgLightYellow;
            return cgOrangeRed;
        }
        // K is above 0 from here on when C is 0, since the case with both at 0 has returned
        // already.
        if (C == 0) {
            if (Y > 70)
                return cgBrown;
            return Y > 45 ? cgMiddleBrown : cgLightBrown;
        }
        // Rounded to the nearest integer, halves to even.
        if (M > std::nearbyint(1.5 * C)) {
            // For C 15 the limit 22.5 rounds to 22, so M 23 already counts as brownish; M 40 then
            // gives cgMiddleBrown.
            if (M > 50)
                return cgBrown;
            return M > 36 ? cgMiddleBrown : cgLightBrown;
        }
        if (M > 10)
            return C > 60 ? darkGreen(K > 25) : cgOliveGreen;
        if (C >= 7 && K >= 10)
            return C > 60 || K > 35 ? darkGreen(K > 25) : cgOliveGreen;
        if (Y + C > 150)
            return darkGreen(K >= 30);
        return Y + C < 80 ? cgLightGreen : cgMiddleGreen;
    }
    // Handles the tie of C and Y that the strict test refuses. C 100, Y 100, K 0 gives dark green,
    // C 50, Y 50 middle green.
    if (Y == C && Y > M && Y > K) {
        if (Y > 90)
            return darkGreen(K >= 20);
        return Y > 45 ? cgMiddleGreen : cgLightGreen;
    }
    if (C == 0 && M == 0 && Y == 0 && K == 0)
        return cgWhite;
    return cgUndefined;
}

// The name goes first without a code letter, which is where GetFirstField looks for it. It must
// hold no tab, since a tab would start a new field.
QString MakeColorString(const QString& name, int number, double c, double m, double y, double k,
                        bool overprint, int opacity)
{
    return name + MakeIntField(u'n', number) + MakeFloatField(u'c', c, 1) + MakeFloatField(u'm', m, 1)
        + MakeFloatField(u'y', y, 1) + MakeFloatField(u'k', k, 1) + MakeBoolField(u'o', overprint)
        + MakeIntField(u't', opacity);
}

bool TColors::ColorNumberExists(int ColorNumber)
{
    try {
        return GetColorIndex(ColorNumber) >= 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColors.ColorNumberExists.ColorNumber: %1").arg(ColorNumber), Reason(e));
        return false;
    }
}

// Returns the start number itself when it is free, else the next gap above it: with 1, 2 and 4
// taken, a start of 1 gives 3. The numbers go into a set first, so the list is parsed once and not
// again for each candidate.
int TColors::GetFirstFreeColorNumber(int ColorNumberStart)
{
    int n = ColorNumberStart;
    try {
        QSet<int> taken;
        const TNumStringList& list = o->HostColorList();
        for (int i = 0; i < list.Count(); ++i)
            taken.insert(ColorNumberOf(list.Strings(i)));
        while (taken.contains(n))
            ++n;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColors.GetFirstFreeColorNumber: %1").arg(ColorNumberStart), Reason(e));
    }
    return n;
}

// The first match wins if a number occurs twice. The result is -1 both for an unknown number and
// after an exception, so callers test for >= 0.
int TColors::GetColorIndex(int ColorNumber)
{
    try {
        const TNumStringList& list = o->HostColorList();
        for (int i = 0; i < list.Count(); ++i)
            if (ColorNumberOf(list.Strings(i)) == ColorNumber)
                return i;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColors.GetColorIndex"), Reason(e));
    }
    return -1;
}

QString TColors::GetParameterString(int ColorNumber)
{
    try {
        const int i = GetColorIndex(ColorNumber);
        if (i >= 0)
            return o->HostColorList().Strings(i);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColors.GetParameterString"), Reason(e));
    }
    return QString();
}

// Components missing from the string count as 0, so a colour with no CMYK fields at all is classed
// as white, whereas an unknown number is cgUndefined.
TColorGroup TColors::GetColorGroup(int ColorNumber)
{
    try {
        const int i = GetColorIndex(ColorNumber);
        if (i < 0)
            return cgUndefined;
        const QString s = o->HostColorList().Strings(i);
        return ColorGroupFromCmyk(GetFloatField(s, u'c', 0), GetFloatField(s, u'm', 0),
                                  GetFloatField(s, u'y', 0), GetFloatField(s, u'k', 0));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColors.GetColorGroup: %1").arg(ColorNumber), Reason(e));
        return cgUndefined;
    }
}

void TColors::InsertColor(int iPosition, const QString& sParameterString)
{
    try {
        TNumStringList& list = o->HostColorList();
        // The position is clamped to the list: in a list of five, 9 becomes 5 and appends, and -1
        // becomes 0. The number inside the string is not compared with the others, so the caller
        // has to choose a free one, for example with GetFirstFreeColorNumber.
        list.InsertNum(std::clamp(iPosition, 0, list.Count()), sParameterString, 0);
        o->SavePStringList(list, ColorRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColors.InsertColor: ") + sParameterString, Reason(e));
    }
}

// Touches only objects of the kind symGraphicObject, which carry a colour number of their own.
// Colour numbers inside symbols are left to the caller.
void TColors::ChangeColorNumberInAllGraphicObjects(int OldColorNumber, int NewColorNumber)
{
    if (OldColorNumber == NewColorNumber)
        return;
    try {
        const int n = o->ObjectCount();
        TZelkObject obj;
        // Object positions start at 1, so the last one equals the count.
        for (int l = 1; l <= n; ++l) {
            TSymbolObjectEntry e;
            if (!o->GetObjectEntry(l, e) || (e.Status != 1 && e.Status != 2))
                continue;
            // The index entry already tells the colour, so only objects that match are loaded and
            // written back.
            if (e.Sym != symGraphicObject || e.Color != OldColorNumber)
                continue;
            if (!o->HostGetObject(l, obj))
                continue;
            obj.Col = NewColorNumber;
            o->HostSaveObject(l, obj);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColors.ChangeColorNumberInAllGraphicObjects"), Reason(e));
    }
}

// Saves each template list as records and reads these back into the host's list, spot colours
// before colours. The || chain stops at the first step that fails, and the file is marked as
// changed only after all four.
bool TColors::ReplaceExistingColorsAndSpotColors(TNumStringList& TemplateColorList,
                                                  TNumStringList& TemplateSpotColorList)
{
    try {
        if (!o->SavePStringList(TemplateSpotColorList, SpotColorRecType)
            || !o->LoadPStringList(o->HostSpotColorList(), SpotColorRecType)
            || !o->SavePStringList(TemplateColorList, ColorRecType)
            || !o->LoadPStringList(o->HostColorList(), ColorRecType))
            return false;
        o->SetFileChanged();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColors.ReplaceExistingColorsAndSpotColors"), Reason(e));
        return false;
    }
}

bool TColors::ReplaceExistingColors(const QStringList& FileStringList)
{
    if (FileStringList.size() <= 4)
        return false;
    try {
        // Parse into a table of our own: a file that does not read whole
        // leaves the document's colours as they are.
        TNumStringList parsed;
        for (int i = 4; i < FileStringList.size(); ++i) {
            const QString& line = FileStringList[i];
            if (line.trimmed().isEmpty())
                continue;
            const QStringList cells = line.split(Tab);
            int32_t number = 0, overprint = 0, opacity = 0;
            double cmyk[4] = {};
            // The cell count is tested first, so && keeps short lines from being indexed. Cell 1
            // is the number, 2 the name, 3 to 6 are C, M, Y and K, 7 is overprint and 8 opacity;
            // cell 0 is not read.
            bool ok = cells.size() >= 9 && TryTextToInt(cells[1], number)
                && TryTextToInt(cells[7], overprint) && TryTextToInt(cells[8], opacity);
            for (int c = 0; ok && c < 4; ++c)
                ok = TryTextToFloat(cells[3 + c], cmyk[c]);
            if (!ok) {
                ErrorMessage(s_InvalidValue, s_Line + QStringLiteral(" %1: ").arg(i + 1) + line, 0, false);
                return false;
            }
            QString s = cells[2] + MakeIntField(u'n', number) + MakeFloatField(u'c', cmyk[0], 1)
                + MakeFloatField(u'm', cmyk[1], 1) + MakeFloatField(u'y', cmyk[2], 1)
                + MakeFloatField(u'k', cmyk[3], 1) + MakeIntField(u'o', overprint) + MakeIntField(u't', opacity);
            parsed.AddNum(s, 0);
        }
        if (parsed.IsEmpty())
            return false;
        TNumStringList& list = o->HostColorList();
        // The copy puts the old colours back if saving fails, so that the list in memory does not
        // run ahead of the stored records.
        const TNumStringList before = list;
        list = parsed;
        if (!o->SavePStringList(list, ColorRecType)) {
            list = before;
            return false;
        }
        o->SetFileChanged();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColors.ReplaceExistingColors"), Reason(e));
        return false;
    }
}

bool TColors::AddColorsAndSpotColors(TNumStringList& TemplateColorList, TNumStringList& TemplateSpotColorList,
                                     TNumStringList& ChangedColorNumberList)
{
    try {
        ChangedColorNumberList.Clear();
        TNumStringList& list = o->HostColorList();
        const TNumStringList& spots = o->HostSpotColorList();
        int32_t next = 0;
        // Takes the greatest number of both lists, so a new number clashes with neither. With 1,
        // 2, 5 in the document and 2, 7 in the template, next starts at 7: the template's 2
        // becomes 8 and its 7 stays.
        for (const TNumStringList* l : {&list, &TemplateColorList})
            for (int i = 0; i < l->Count(); ++i) {
                int32_t v;
                if (TryTextToInt(GetStrField(l->Strings(i), u'n'), v))
                    next = std::max(next, v);
            }
        for (int i = 0; i < TemplateColorList.Count(); ++i) {
            QString s = TemplateColorList.Strings(i);
            const int oldNumber = ColorNumberOf(s);
            int newNumber = oldNumber;
            // The document's list grows in this loop, so a number that occurs twice within the
            // template is also renumbered the second time.
            if (ColorNumberExists(oldNumber))
                newNumber = ++next;
            SetIntField(s, u'n', newNumber);

            // Spot colours are matched by their position in both lists.
            QString rebuilt = GetFirstField(s);
            int pos = FirstFieldEnd(s);
            while (pos < s.size()) {
                QChar code;
                QString value;
                ReadNextField(s, code, value, pos);
                if (code == u's') {
                    int j = -1;
                    for (int t = 0; t < TemplateSpotColorList.Count(); ++t)
                        if (GetFirstField(TemplateSpotColorList.Strings(t)) == value)
                            j = t;
                    // The template's spot name is replaced by the document's name at the same
                    // position; without a counterpart there the template's name stays.
                    if (j >= 0 && j < spots.Count())
                        value = GetFirstField(spots.Strings(j));
                }
                rebuilt += QString(Tab) + code + value;
            }
            list.AddNum(rebuilt, 0);
            // Colours that keep their number are entered too, so the list maps every template
            // colour from its old number (the text) to its new one.
            ChangedColorNumberList.AddNum(QString::number(oldNumber), newNumber);
        }
        if (!o->SavePStringList(list, ColorRecType))
            return false;
        o->SetFileChanged();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColors.AddColorsAndSpotColors"), Reason(e));
        return false;
    }
}

void TColors::CleanUpSpotColorsInColorList()
{
    try {
        QSet<QString> known;
        const TNumStringList& spots = o->HostSpotColorList();
        // Stored with the leading s and in lower case, so a whole field can be looked up as it
        // stands: spot colour "Gold" is known as "sgold".
        for (int i = 0; i < spots.Count(); ++i)
            known.insert((QStringLiteral("s") + GetFirstField(spots.Strings(i))).toLower());

        TNumStringList& list = o->HostColorList();
        for (int i = 0; i < list.Count(); ++i) {
            const QStringList fields = list.Strings(i).split(Tab);
            QString result = fields[0];
            for (int f = 1; f < fields.size(); ++f) {
                const QString field = fields[f].trimmed();
                // A p field is dropped here because a wanted one is taken along with the s field
                // before it. This also removes the value left behind by an unknown spot colour.
                if (field.isEmpty() || field.startsWith(u'p'))
                    continue;
                if (field.startsWith(u's')) {
                    if (!known.contains(field.toLower()) || f + 1 >= fields.size())
                        continue;
                    const QString next = fields[f + 1].trimmed();
                    if (next.startsWith(u'p')) {
                        // A colour can hold several s and p pairs, so they are appended as text in
                        // their order instead of being set by code letter. The extra ++f skips the
                        // value just copied.
                        result += Tab + field + Tab + next;
                        ++f;
                    } else {
                        InternalErrorMessage(QStringLiteral("TColors.CleanUpSpotColorsInColorList.NoSpotColorValueFoundFor: ")
                                             + field);
                    }
                    continue;
                }
                SetStrField(result, field.at(0), field.mid(1).trimmed());
            }
            list.SetStrings(i, result);
        }
        o->SavePStringList(list, ColorRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TColors.CleanUpSpotColorsInColorList"), Reason(e));
    }
}
