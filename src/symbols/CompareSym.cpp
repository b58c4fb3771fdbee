// CompareSym.cpp — the colour and symbol comparison and its report.
#include "symbols/CompareSym.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <QFileInfo>
#include <QSaveFile>

#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace CompareSym {

namespace {

// Separates the map's value from the reference's value, which follows in square brackets.
const QString Two = QStringLiteral("  ");

QString Label(const QString& prefix, const QString& label)
{
    return prefix.isEmpty() ? label : prefix + QStringLiteral(", ") + label;
}

// Codes come from the symbol data and may lie outside the list, in which case the text is empty.
// The list holds pointers to the texts, hence the double dereference; only the chosen text is
// copied.
QString Pick(int code, std::initializer_list<const QString*> names)
{
    if (code < 0 || code >= int(names.size()))
        return QString();
    return **(names.begin() + code);
}

QString CourseSettingModeName(int mode) { return Pick(mode, {&s_NotUsedCourse, &s_CourseSymbol, &s_CdSymbol}); }
QString CourseObjectTypeName(int type)
{
    return Pick(type, {&s_StartType, &s_Control, &s_Finish, &s_MarkedRoute, &s_Cds, &s_CourseTitle, &s_StartNumbers,
                       &s_VariantObj});
}
QString DecreaseModeName(int mode)
{
    return Pick(mode, {&s_Off, &s_DecreaseTowardsLastSymbol, &s_DecreaseTowardsBothEnds, &s_DecreaseTowardsFirstSymbol});
}
QString HatchModeName(int mode) { return Pick(mode, {&s_No, &s_Single, &s_Cross}); }
QString StructureModeName(int mode) { return Pick(mode, {&s_No, &s_Rectangle, &s_Offset}); }
QString StructureDrawName(int mode)
{
    return Pick(mode, {&s_No, &s_DrawIfCompletelyInside, &s_DrawIfCenterInside, &s_DrawIfPartiallyInside});
}
QString TextDrawingModeName(int bit) { return Pick(bit, {&s_HorizontalText, &s_RotatedText}); }
QString RectDrawingModeName(int bit) { return Pick(bit, {&s_HorizontalRect, &s_RotatedRect}); }
// The codes run in rows of four: 0 to 3 bottom, 4 to 7 middle, 8 to 11 top, each in the order
// left, centre, right, justified. Code 6 is thus middle right.
QString AlignmentName(int a)
{
    return Pick(a, {&s_AlignBottomLeft, &s_AlignBottomCenter, &s_AlignBottomRight, &s_AlignBottomJustified,
                    &s_AlignMiddleLeft, &s_AlignMiddleCenter, &s_AlignMiddleRight, &s_AlignMiddleJustified,
                    &s_AlignTopLeft, &s_AlignTopCenter, &s_AlignTopRight, &s_AlignTopJustified});
}
QString FramingModeName(int mode) { return Pick(mode, {&s_Off, &s_Shadow, &s_Line, &s_Rectangle}); }

// The loop does not stop at a hit, so the last colour with the number gives the name. An unknown
// number gives an empty name.
QString ColorNameIn(const TNumStringList& list, int32_t number)
{
    QString name;
    for (int i = 0; i < list.Count(); ++i)
        if (GetIntField(list.Strings(i), QLatin1Char('n'), 0) == number)
            name = GetFirstField(list.Strings(i));
    return name;
}

// A colour's percentage of the spot colour at position m, one decimal; "-" when none.
QString SpotPercent(const QString& colour, const TNumStringList& spots, int m)
{
    // The position comes from the map's spot list and may lie past the end of the reference's
    // shorter one.
    if (m < 0 || m >= spots.Count())
        return QStringLiteral("-");
    // The tabs on both sides make the name match as a whole field, so a spot colour "Red" is not
    // found inside "Red 2". The p field has to follow the s field directly.
    const QString key = QStringLiteral("\ts") + GetFirstField(spots.Strings(m)) + QStringLiteral("\tp");
    const qsizetype at = colour.indexOf(key);
    if (at < 0)
        return QStringLiteral("-");
    const qsizetype from = at + key.size();
    const qsizetype end = colour.indexOf(QLatin1Char('\t'), from);
    bool ok = false;
    double p = colour.mid(from, end < 0 ? -1 : end - from).toDouble(&ok);
    // A value that is no number is set to 101, which fails the range test below and so shows as a
    // dash.
    if (!ok)
        p = 101;
    // Doubling before rounding brings the value to the nearest half percent: 12.3 gives 24.6, then
    // 25, and is shown as 12.5. The limits 0 and 200 stand for 0 and 100 percent.
    const double twice = std::nearbyint(p * 2);
    if (twice < 0 || twice > 200)
        return QStringLiteral("-");
    return FloatToFixedStr(twice / 2, 1);
}

// Names of blanks only become the same dash, so they do not count as a difference from an empty
// name.
QString NameOrDash(const QString& name) { return name.trimmed().isEmpty() ? QStringLiteral("-") : name; }

// The cast is unchecked. The caller must know that the symbol is of type T and long enough for it,
// which CompareSymbols establishes before it calls a comparison.
template <class T> const T& As(const TBaseSym* s) { return *static_cast<const T*>(s); }

// Element data is counted in units of 8 bytes. The sum is formed in 64 bits, so a huge count read
// from a symbol cannot overflow and seem to fit.
bool Fits(const TBaseSym* s, int start, int units) { return s->Size >= int64_t(start) + 8 * int64_t(units); }

} // namespace

// A heading is empty when it is still the last line of the buffer. Each block therefore calls this
// before the next heading is added, with the text it passed to AddHeading; the four blanks must
// match what AddHeading writes.
void TCompareBuffer::RemoveEmptyHeading(const QString& text)
{
    if (!BufferList.isEmpty() && BufferList.last() == QStringLiteral("    ") + text)
        BufferList.removeLast();
}

// Status 0 means that nothing has been judged yet. CompareSymbolSets relies on it to tell a fresh
// entry from one already found to be modified.
void TCompareBuffer::Clear()
{
    BufferList.clear();
    Number = 0;
    Description.clear();
    Status = 0;
}

// The texts may carry an & that marks a keyboard shortcut, which does not belong in a report:
// "&Yes" becomes "Yes".
QString YesNoText(bool flag)
{
    QString s = flag ? s_Yes : s_No;
    const qsizetype amp = s.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        s.remove(amp, 1);
    return s;
}

QString SymbolTypeName(int otp)
{
    switch (otp) {
    case 1: return s_PointSymbol;
    case 2: return s_LineSymbol;
    case 3: return s_AreaSymbol;
    case 4: return s_TextSymbol;
    case 6: return s_LTextSymbol;
    case 7: return s_RectSymbol;
    default: return QString();
    }
}

// Bit 0 stands for H and bit 5 for C. Going from the highest bit down lists the letters in
// alphabetical order: flags 33 (bits 5 and 0) give "C, H".
QString CdFlagsText(int flags)
{
    QStringList letters;
    const char* names = "HGFEDC";
    for (int bit = 5; bit >= 0; --bit)
        if (flags & (1 << bit))
            letters << QString(QLatin1Char(names[bit]));
    return letters.join(QStringLiteral(", "));
}

QString LineStyleName(int style)
{
    // Only bits 0 and 2 choose cap and join. Bit 1 marks pointed ends, which CompareLineSymbol
    // reports on a line of their own, so style 6 is named like style 4.
    switch (style & 5) {
    case 0: return s_ButtCap + QStringLiteral(", ") + s_BevelJoin;
    case 1: return s_RoundCap + QStringLiteral(", ") + s_RoundJoin;
    case 4: return s_ButtCap + QStringLiteral(", ") + s_MiterJoin;
    default: return QString();
    }
}

TCompareReport::TCompareReport(TKmd& map, TKmd& ref, const TCompareOptions& options)
    : Map(map), Ref(ref), Options(options)
{
}

// Writes the title lines and then the parts the options ask for. Lines are appended to
// compareList, which is not cleared here.
void TCompareReport::Run(const QString& mapFile, const QString& refFile)
{
    compareList << s_CompareSymbols << s_CompareMap + QStringLiteral(" '") + mapFile + QLatin1Char('\'')
                << s_With + QStringLiteral(" '") + refFile + QLatin1Char('\'');
    if (Options.CompareColors) {
        // Has to come before OrderOfColors, because it fills bMap and bRef, the marks of the
        // colours both files share.
        CompareColorTables();
        OrderOfColors();
    }
    if (Options.CompareSymbols)
        CompareSymbolSets();
}

void TCompareReport::AddSectionHeading(const QString& title)
{
    // The underline is one character longer than the title to cover the colon.
    compareList << QString() << title + QLatin1Char(':') << QString(title.size() + 1, QLatin1Char('='));
}

void TCompareReport::CountLine(const QString& file, int count, const QString& word)
{
    compareList << QLatin1Char('\'') + QFileInfo(file).fileName() + QStringLiteral("': ") + QString::number(count)
                       + QLatin1Char(' ') + word;
}

// 1 to 4 are the values the comparisons put into Buffer.Status: 3 is an entry found only in the
// map, 4 one found only in the reference.
static QString StatusText(int status)
{
    switch (status) {
    case 1: return s_Modified;
    case 2: return s_NotModified;
    case 3: return s_Added;
    case 4: return s_Removed;
    default: return s_Undefined;
    }
}

// Turns the filled buffer into report lines: one line with number, name and status, then the
// collected differences. The options can suppress the whole entry.
void TCompareReport::WriteCompareEntry()
{
    if (Buffer.Status == 2 && !Options.ListIdenticalSymbols)
        return;
    if (IsCountObjects) {
        // The count is taken from the map for removed symbols as well, so with UsedSymbolsOnly a
        // removed symbol is listed only if objects in the map still use its number.
        const int count = CountSymbolObjects(Buffer.Number);
        if (count < 1 && Options.UsedSymbolsOnly)
            return;
        compareList << SymToStr(Buffer.Number) + QLatin1Char(' ') + Buffer.Description + QStringLiteral(" <")
                           + StatusText(Buffer.Status) + QStringLiteral(">  ") + s_TotalObjects + QStringLiteral(": ")
                           + QString::number(count);
    } else {
        compareList << QString::number(Buffer.Number) + QLatin1Char(' ') + Buffer.Description + QStringLiteral(" <")
                           + StatusText(Buffer.Status) + QLatin1Char('>');
    }
    compareList << Buffer.BufferList;
}

// Compares the stored integers and scales them only for display. With divisor 100 and unit mm, 25
// against 20 shows 0.25mm, then 0.20mm in brackets, then 125%. Without percentage neither the
// ratio nor the unit is written, so such callers pass an empty unit.
void TCompareReport::AddValueDiff(const QString& prefix, const QString& label, int32_t a, int32_t b, bool percentage,
                                  double divisor, int decimals, const QString& unit)
{
    if (a == b)
        return;
    Buffer.Status = 1;
    const QString A = FloatToFixedStr(a / divisor, decimals), B = FloatToFixedStr(b / divisor, decimals);
    QString line = Label(prefix, label) + QStringLiteral(": ");
    if (!percentage) {
        line += A + Two + QLatin1Char('[') + B + QLatin1Char(']');
    } else {
        // The ratio is the map's value as a percentage of the reference's. A reference value of 0
        // shows 0% in place of a division by zero.
        const double p = b == 0 ? 0 : std::nearbyint(100.0 / b * a);
        line += A + unit + Two + QLatin1Char('[') + B + unit + QLatin1Char(']') + Two + QStringLiteral("-> ")
                + QString::number(int64_t(p)) + QLatin1Char('%');
    }
    Buffer.AddLine(line);
}

// Like the other Add...Diff methods, it does nothing for equal values and otherwise sets the
// status to modified and adds one line. The status is never set back to unmodified here, so one
// difference is enough to mark the entry.
void TCompareReport::AddTextDiff(const QString& prefix, const QString& label, const QString& a, const QString& b)
{
    if (a == b)
        return;
    Buffer.Status = 1;
    Buffer.AddLine(Label(prefix, label) + QStringLiteral(": ") + a + Two + QLatin1Char('[') + b + QLatin1Char(']'));
}

// The prefix is accepted but not used. The values are compared exactly, before they are rounded
// for display.
void TCompareReport::AddRealDiff(const QString&, const QString& label, double a, double b)
{
    if (a == b)
        return;
    Buffer.Status = 1;
    Buffer.AddLine(label + QStringLiteral(": ") + FloatToFixedStr(a, 1) + Two + QLatin1Char('[') + FloatToFixedStr(b, 1)
                   + QLatin1Char(']'));
}

// Only the low byte of each value counts, so 256 and 0 are equal here. Use AddChoiceDiff where the
// full value matters.
void TCompareReport::AddFlagDiff(const QString& prefix, const QString& label, int32_t a, int32_t b, const QString& ta,
                                 const QString& tb)
{
    if ((a & 0xFF) == (b & 0xFF))
        return;
    Buffer.Status = 1;
    Buffer.AddLine(Label(prefix, label) + QStringLiteral(": ") + ta + Two + QLatin1Char('[') + tb + QLatin1Char(']'));
}

// The numbers decide and the texts are only shown, so a difference is reported even if both codes
// lead to the same or an empty text.
void TCompareReport::AddChoiceDiff(const QString& prefix, const QString& label, int32_t a, int32_t b, const QString& ta,
                                   const QString& tb)
{
    if (a == b)
        return;
    Buffer.Status = 1;
    Buffer.AddLine(Label(prefix, label) + QStringLiteral(": ") + ta + Two + QLatin1Char('[') + tb + QLatin1Char(']'));
}

// Each file's colour numbers are looked up in its own list, as one number can have different names
// in the two files.
QString TCompareReport::MapColorName(int32_t number) const { return ColorNameIn(Map.ColorList, number); }
QString TCompareReport::RefColorName(int32_t number) const { return ColorNameIn(Ref.ColorList, number); }

int TCompareReport::CountSymbolObjects(int32_t symbolNumber)
{
    // One pass over the index counts every symbol; each entry then looks its count up.
    if (!Counted) {
        // The counts are kept for the rest of the report, so objects added to the map after the
        // first call are not included.
        Counted = true;
        for (uint32_t l = 1; l <= Map.nIndex; ++l) {
            const TObjectIndex* e = Map.Entry(l);
            if (e && e->IsLive())
                ++Counts[e->Sym];
        }
    }
    // value() returns 0 for a symbol without objects and adds no entry to the table.
    return Counts.value(symbolNumber, 0);
}

void TCompareReport::CompareColorTables()
{
    try {
        // Tells WriteCompareEntry to leave out object counts, which exist for symbols only.
        IsCountObjects = false;
        const TNumStringList& mine = Map.ColorList;
        const TNumStringList& theirs = Ref.ColorList;
        AddSectionHeading(s_CompareColors);
        CountLine(Map.FileName, mine.Count(), s_Colors);
        CountLine(Ref.FileName, theirs.Count(), s_Colors);
        compareList << QString();
        // The two lists of marks start out opposite: bMap is cleared where a colour has no
        // partner, bRef is set where one is found. In the end, true means in both files for either
        // list.
        bMap.assign(size_t(mine.Count()), true);
        bRef.assign(size_t(theirs.Count()), false);
        for (int i = 0; i < mine.Count(); ++i) {
            const QString a = mine.Strings(i);
            Buffer.Clear();
            Buffer.Number = GetIntField(a, QLatin1Char('n'), 0);
            Buffer.Description = GetFirstField(a);
            Buffer.Status = 2;
            bool matched = false;
            // The search goes on after a match, so every reference colour with this number is
            // compared and marked. Otherwise a second one would later be listed as removed.
            for (int j = 0; j < theirs.Count(); ++j) {
                const QString b = theirs.Strings(j);
                if (GetIntField(b, QLatin1Char('n'), 0) != Buffer.Number)
                    continue;
                matched = true;
                bRef[size_t(j)] = true;
                if (Options.CompareColorNames)
                    AddTextDiff(QString(), s_Name, NameOrDash(GetFirstField(a)), NameOrDash(GetFirstField(b)));
                Buffer.AddHeading(s_CmykColors);
                const TCmykFloat ca = GetCmykFloatField(a), cb = GetCmykFloatField(b);
                AddRealDiff(QString(), s_Cyan, ca.Cyan, cb.Cyan);
                AddRealDiff(QString(), s_Magenta, ca.Magenta, cb.Magenta);
                AddRealDiff(QString(), s_Yellow, ca.Yellow, cb.Yellow);
                AddRealDiff(QString(), s_Black, ca.Black, cb.Black);
                const bool oa = GetBoolField(a, QLatin1Char('o'), false), ob = GetBoolField(b, QLatin1Char('o'), false);
                AddFlagDiff(QString(), s_Overprint, oa, ob, YesNoText(oa), YesNoText(ob));
                // A colour without an opacity field counts as fully opaque, so a missing field and
                // an explicit 100 do not differ.
                AddRealDiff(QString(), s_Opacity, GetFloatField(a, QLatin1Char('t'), 100), GetFloatField(b, QLatin1Char('t'), 100));
                Buffer.RemoveEmptyHeading(s_CmykColors);
                Buffer.AddHeading(s_SpotColors);
                // Spot colours are paired by position, not by name: the map's second is compared
                // with the reference's second, under the map's name.
                for (int m = 0; m < Map.SpotColorList.Count(); ++m)
                    AddTextDiff(QString(), GetFirstField(Map.SpotColorList.Strings(m)), SpotPercent(a, Map.SpotColorList, m),
                                SpotPercent(b, Ref.SpotColorList, m));
                Buffer.RemoveEmptyHeading(s_SpotColors);
            }
            if (!matched) {
                Buffer.Status = 3;
                bMap[size_t(i)] = false;
            }
            WriteCompareEntry();
            Buffer.Clear();
        }
        for (int j = 0; j < theirs.Count(); ++j) {
            if (bRef[size_t(j)])
                continue;
            Buffer.Clear();
            Buffer.Number = GetIntField(theirs.Strings(j), QLatin1Char('n'), 0);
            Buffer.Description = GetFirstField(theirs.Strings(j));
            Buffer.Status = 4;
            WriteCompareEntry();
        }
        Buffer.Clear();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CompareSym.CompareColorTables"), QString::fromUtf8(e.what()));
    }
}

// Compares the sequence of the shared colours only, so added or removed ones do not count as a
// change of order. With 1, 9, 2, 3 in the map and 2, 1, 3 in the reference, it compares 1, 2, 3
// with 2, 1, 3 and reports the first pair.
void TCompareReport::OrderOfColors()
{
    try {
        AddSectionHeading(s_OrderOfColors);
        std::vector<int> a, b;
        // The size test keeps the index inside bMap, which can be shorter than the list if the
        // colour comparison broke off before filling it.
        for (int i = 0; i < Map.ColorList.Count() && size_t(i) < bMap.size(); ++i)
            if (bMap[size_t(i)])
                a.push_back(i);
        for (int j = 0; j < Ref.ColorList.Count() && size_t(j) < bRef.size(); ++j)
            if (bRef[size_t(j)])
                b.push_back(j);
        for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
            const QString ca = Map.ColorList.Strings(a[k]), cb = Ref.ColorList.Strings(b[k]);
            if (GetIntField(ca, QLatin1Char('n'), 0) != GetIntField(cb, QLatin1Char('n'), 0)) {
                compareList << s_OrderOfColorsDiff + QStringLiteral(": ") + GetFirstField(ca) + QStringLiteral(" [")
                                   + GetFirstField(cb) + QLatin1Char(']');
                // Stops at the first mismatch, since one swap shifts the pairs after it too.
                // Returning also skips the closing line that confirms the same order.
                return;
            }
        }
        compareList << s_OrderOfColorsCorr;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CompareSym.OrderOfColors"), QString::fromUtf8(e.what()));
    }
}

// Pairs symbols by number and lets CompareSymbols collect the differences. Reference symbols that
// no map symbol has taken are listed at the end as removed.
void TCompareReport::CompareSymbolSets()
{
    try {
        // Makes WriteCompareEntry add the number of objects and apply the UsedSymbolsOnly option.
        IsCountObjects = true;
        const TSymList& mine = Map.Symbols->SymList;
        const TSymList& theirs = Ref.Symbols->SymList;
        AddSectionHeading(s_CompareSymbols);
        CountLine(Map.FileName, mine.Count(), s_Symbols);
        CountLine(Ref.FileName, theirs.Count(), s_Symbols);
        compareList << QString();
        // The reference's symbols by number, in list order.
        QHash<int32_t, std::vector<int>> byNumber;
        for (int j = 0; j < theirs.Count(); ++j)
            byNumber[theirs.GetSym(j)->SymNum].push_back(j);
        std::vector<bool> marked(size_t(theirs.Count()), false);
        for (int i = 0; i < mine.Count(); ++i) {
            const TBaseSym* a = mine.GetSym(i);
            Buffer.Clear();
            Buffer.Number = a->SymNum;
            Buffer.Description = a->GetDescription();
            bool matched = false;
            // An unknown number gives an empty list, so the loop is skipped and the symbol counts
            // as added. A marked reference symbol is passed over, so each is compared at most
            // once.
            for (int j : byNumber.value(a->SymNum)) {
                if (marked[size_t(j)])
                    continue;
                marked[size_t(j)] = true;
                matched = true;
                const TBaseSym* b = theirs.GetSym(j);
                if (a->Otp == b->Otp) {
                    // Set only while nothing has been judged, so that a match with a second
                    // reference symbol does not hide a difference found with the first.
                    if (Buffer.Status == 0)
                        Buffer.Status = 2;
                    CompareSymbols(a, b);
                } else {
                    // Symbols of different types have different layouts, so only the two type
                    // names are reported and no members are compared.
                    Buffer.Status = 1;
                    Buffer.AddLine(QStringLiteral("    ") + s_DiffObjectTyp + QStringLiteral(": ") + SymbolTypeName(a->Otp)
                                   + QLatin1Char(' ') + SymbolTypeName(b->Otp));
                }
            }
            if (!matched)
                Buffer.Status = 3;
            WriteCompareEntry();
            Buffer.Clear();
        }
        for (int j = 0; j < theirs.Count(); ++j) {
            if (marked[size_t(j)])
                continue;
            Buffer.Clear();
            Buffer.Number = theirs.GetSym(j)->SymNum;
            Buffer.Description = theirs.GetSym(j)->GetDescription();
            Buffer.Status = 4;
            WriteCompareEntry();
        }
        Buffer.Clear();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CompareSym.CompareSymbolSets"), QString::fromUtf8(e.what()));
    }
}

void TCompareReport::CompareSymbols(const TBaseSym* a, const TBaseSym* b)
{
    // Each comparison reads only the fixed part its type has.
    if (a->Size < FixedSymbolSize(a->Otp) || b->Size < FixedSymbolSize(b->Otp))
        return;
    // Both symbols have the same type at this point, so the type of a chooses the layout for both.
    switch (a->Otp) {
    case stPointSym: ComparePointSymbol(a, b); break;
    case stLineSym: CompareLineSymbol(a, b); break;
    case stAreaSym: CompareAreaSymbol(a, b); break;
    case stTextSym: CompareTextSymbol(a, b); break;
    case stLineTextSym: CompareLineTextSymbol(a, b); break;
    case stRectSym: CompareRectangleSymbol(a, b); break;
    default: break;
    }
}

void TCompareReport::CompareDescription(const TBaseSym* a, const TBaseSym* b)
{
    if (Options.CompareSymbolDescriptions)
        AddTextDiff(QString(), s_SymbolDescription, a->GetDescription(), b->GetDescription());
}

// The colour numbers are compared, while the names are for display. The same number under two
// names is therefore no difference here; CompareColorTables deals with names.
void TCompareReport::ColorChoice(const QString& prefix, const QString& label, int32_t a, int32_t b)
{
    AddChoiceDiff(prefix, label, a, b, MapColorName(a), RefColorName(b));
}

// Lengths are stored in hundredths of a millimetre, so 35 is shown as 0.35mm.
void TCompareReport::Mm(const QString& prefix, const QString& label, int32_t a, int32_t b)
{
    AddValueDiff(prefix, label, a, b, true, 100, 2, QStringLiteral("mm"));
}

// Compares the drawing elements byte by byte and reports only that they differ, not where. The
// counts are in units of 8 bytes, and the bytes are read only if both counts agree. Callers use
// this to force a difference: with counts 1 and 0 the null pointers are never read.
void TCompareReport::CompareElementData(const uint8_t* a, int unitsA, const uint8_t* b, int unitsB, bool skipDotFlags)
{
    bool differ = unitsA != unitsB;
    for (int i = 0; !differ && i < 8 * unitsA; ++i) {
        // Leaves out bytes 2 and 3 of the first element, the two right after its 2-byte type. The
        // same bytes of later elements are still compared.
        if (skipDotFlags && (i == 2 || i == 3))
            continue;
        differ = a[i] != b[i];
    }
    if (differ) {
        Buffer.Status = 1;
        Buffer.AddLine(s_DifferentSymbol);
    }
}

void TCompareReport::ComparePointSymbol(const TBaseSym* sa, const TBaseSym* sb)
{
    const auto& a = As<TPointSym>(sa);
    const auto& b = As<TPointSym>(sb);
    CompareDescription(sa, sb);
    Mm(QString(), s_PointSymbolExtent, a.Extent, b.Extent);
    try {
        // DataSize is part of the symbol's own data, so it is checked against the real size before
        // any element is read. If it does not fit, the symbol is reported as different.
        if (!Fits(sa, PointEltStart, a.DataSize) || !Fits(sb, PointEltStart, b.DataSize)) {
            CompareElementData(nullptr, 1, nullptr, 0, false);
        } else {
            int16_t firstType = 0;
            // Copied with memcpy because the element bytes need not be aligned for a 16-bit read.
            // Without elements the type stays 0.
            if (a.DataSize > 0)
                std::memcpy(&firstType, sa->Bytes() + PointEltStart, 2);
            CompareElementData(sa->Bytes() + PointEltStart, a.DataSize, sb->Bytes() + PointEltStart, b.DataSize,
                               firstType == seDot);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CompareSym.CompareSymbolPoint"), QString::fromUtf8(e.what()));
    }
    // A set bit 0 means the symbol is not oriented to north, hence the negation for the yes or no
    // text.
    if ((a.Flags & 1) != (b.Flags & 1))
        AddTextDiff(QString(), s_OrientNorth, YesNoText(!(a.Flags & 1)), YesNoText(!(b.Flags & 1)));
    Buffer.AddHeading(s_CourseSetting);
    // The details of a course setting mode are comparable only if both symbols use that mode: the
    // object type for mode 1, the description flags for mode 2. If the modes differ, only the
    // modes are reported.
    if (a.CsMode == b.CsMode && a.CsMode == 1 && a.CsObjType != b.CsObjType)
        AddTextDiff(QString(), s_CourseSymbol, CourseObjectTypeName(a.CsObjType), CourseObjectTypeName(b.CsObjType));
    if (a.CsMode == b.CsMode && a.CsMode == 2)
        AddChoiceDiff(QString(), s_CdSymbol, a.CsCdFlags, b.CsCdFlags, CdFlagsText(a.CsCdFlags), CdFlagsText(b.CsCdFlags));
    if (a.CsMode != b.CsMode)
        AddTextDiff(QString(), s_Mode, CourseSettingModeName(a.CsMode), CourseSettingModeName(b.CsMode));
    Buffer.RemoveEmptyHeading(s_CourseSetting);
}

// Works through the parts of a line symbol, each under its own heading that is removed again if
// the part shows no difference. Values that have no effect in one of the symbols, such as the
// colour of a line of width 0, are mostly left out.
void TCompareReport::CompareLineSymbol(const TBaseSym* sa, const TBaseSym* sb)
{
    const auto& a = As<TLineSym>(sa);
    const auto& b = As<TLineSym>(sb);
    Buffer.AddHeading(s_MainLine);
    CompareDescription(sa, sb);
    // A width of 0 means that no main line is drawn, so its colour is compared only if both
    // symbols have one. The width itself is always compared.
    if (a.LineWidth != 0 && b.LineWidth != 0)
        ColorChoice(QString(), s_LineColor, a.LineColor, b.LineColor);
    Mm(QString(), s_LineWidth, a.LineWidth, b.LineWidth);
    AddChoiceDiff(QString(), s_LineStyle, a.LineStyle, b.LineStyle, LineStyleName(a.LineStyle), LineStyleName(b.LineStyle));
    Mm(s_LineLength, s_DistFromStart, a.DistFromStart, b.DistFromStart);
    Mm(s_LineLength, s_DistToEnd, a.DistToEnd, b.DistToEnd);
    // Bit 1 is shifted down to 0 or 1 for the comparison, while the texts test it in place.
    AddFlagDiff(s_LineLength, s_PointedEnds, (a.LineStyle >> 1) & 1, (b.LineStyle >> 1) & 1, YesNoText(a.LineStyle & 2),
                YesNoText(b.LineStyle & 2));
    Buffer.RemoveEmptyHeading(s_MainLine);

    Buffer.AddHeading(s_Distances);
    Mm(QString(), s_MainLength, a.MainLength, b.MainLength);
    Mm(QString(), s_EndLength, a.EndLength, b.EndLength);
    // A number of symbols and not a length, so it is passed with divisor 1 and without unit or
    // ratio.
    AddValueDiff(s_GapSym, s_Min, a.MinSym, b.MinSym, false, 1, 2, QString());
    Mm(s_Gaps, s_MainGap, a.MainGap, b.MainGap);
    Mm(s_Gaps, s_SecGap, a.SecGap, b.SecGap);
    Mm(s_Gaps, s_EndGap, a.EndGap, b.EndGap);
    Buffer.RemoveEmptyHeading(s_Distances);

    // Compares the elements of one group of the line's symbols. Group offsets count 8-byte units
    // from LineEltStart, so offset 3 begins 24 bytes after it; the range is checked in both
    // symbols before it is read.
    auto sub = [&](int group) {
        const int ua = a.GroupSize(group), ub = b.GroupSize(group);
        const int oa = LineEltStart + 8 * a.GroupOffset(group), ob = LineEltStart + 8 * b.GroupOffset(group);
        if (!Fits(sa, oa, ua) || !Fits(sb, ob, ub))
            CompareElementData(nullptr, 1, nullptr, 0, false);
        else
            CompareElementData(sa->Bytes() + oa, ua, sb->Bytes() + ob, ub, false);
    };
    Buffer.AddHeading(s_CompareSymbols);
    AddValueDiff(s_MainSymbol, s_nOfSymbols, a.nPrimSym, b.nPrimSym, false, 1, 2, QString());
    const bool pa = a.PrimDSize != 0, pb = b.PrimDSize != 0;
    // If only one side has a main symbol, this alone is reported, because there are no elements to
    // set against each other.
    if (pa != pb) {
        AddFlagDiff(QString(), s_MainSymbol, pa, pb, YesNoText(pa), YesNoText(pb));
    } else {
        if (a.nPrimSym >= 1 && b.nPrimSym >= 1)
            sub(lgPrimary);
        // The distance between main symbols has a meaning only if there are at least two of them
        // in both files.
        if (a.nPrimSym >= 2 && b.nPrimSym >= 2)
            Mm(s_MainSymbol, s_Distances, a.PrimSymDist, b.PrimSymDist);
    }
    // The four remaining symbols follow one pattern: present on one side only gives a yes or no
    // line, present on both compares the elements, absent on both gives nothing.
    const struct {
        const QString& label;
        bool ha, hb;
        int group;
    } subs[] = {
        {s_SecSym, a.HasSecondarySymbol(), b.HasSecondarySymbol(), lgSecondary},
        {s_CornerSym, a.HasCornerSymbol(), b.HasCornerSymbol(), lgCorner},
        {s_StartSym, a.HasStartSymbol(), b.HasStartSymbol(), lgStart},
        {s_EndSym, a.HasEndSymbol(), b.HasEndSymbol(), lgEnd},
    };
    for (const auto& s : subs) {
        if (s.ha != s.hb)
            AddFlagDiff(QString(), s.label, s.ha, s.hb, YesNoText(s.ha), YesNoText(s.hb));
        else if (s.ha)
            sub(s.group);
    }
    Buffer.RemoveEmptyHeading(s_CompareSymbols);

    Buffer.AddHeading(s_DoubleLine);
    // With different modes the widths and colours below would describe different things, so only
    // the mode is reported. Mode 0 on both sides means there is nothing to compare.
    if (a.DblMode != b.DblMode) {
        AddValueDiff(QString(), s_Mode, a.DblMode, b.DblMode, false, 1, 2, QString());
    } else if (a.DblMode != 0) {
        Mm(QString(), s_Width, a.DblWidth, b.DblWidth);
        if ((a.DblFlags & 1) != (b.DblFlags & 1))
            AddChoiceDiff(QString(), s_FillColor, a.DblFlags, b.DblFlags, YesNoText(a.DblFlags & 1), YesNoText(b.DblFlags & 1));
        else
            ColorChoice(QString(), s_FillColor, a.DblFillColor, b.DblFillColor);
        if (a.DblLeftWidth != 0 && b.DblLeftWidth != 0)
            ColorChoice(s_LeftLine, s_FillColor, a.DblLeftColor, b.DblLeftColor);
        Mm(s_LeftLine, s_LineWidth, a.DblLeftWidth, b.DblLeftWidth);
        if (a.DblRightWidth != 0 && b.DblRightWidth != 0)
            ColorChoice(s_RightLine, s_FillColor, a.DblRightColor, b.DblRightColor);
        Mm(s_RightLine, s_LineWidth, a.DblRightWidth, b.DblRightWidth);
        // The dash length and the gap are compared only in mode 3.
        if (a.DblMode == 3 && b.DblMode == 3) {
            Mm(s_Dashed, s_DistanceA, a.DblLength, b.DblLength);
            Mm(s_Dashed, s_Gap, a.DblGap, b.DblGap);
        }
    }
    Buffer.RemoveEmptyHeading(s_DoubleLine);

    Buffer.AddHeading(s_Decrease);
    AddChoiceDiff(QString(), s_Decrease, a.DecMode, b.DecMode, DecreaseModeName(a.DecMode), DecreaseModeName(b.DecMode));
    // The details count only if both symbols decrease in the same way; mode 0 is off.
    if (a.DecMode >= 1 && a.DecMode <= 3 && a.DecMode == b.DecMode) {
        AddValueDiff(QString(), s_LastSymbolSize, a.DecSymbolSize, b.DecSymbolSize, false, 1, 2, QString());
        AddFlagDiff(QString(), s_DecSymbolDistance, a.DecSymbolDistance, b.DecSymbolDistance,
                    YesNoText(a.DecSymbolDistance), YesNoText(b.DecSymbolDistance));
        AddFlagDiff(QString(), s_DecSymbolWidth, a.DecSymbolWidth, b.DecSymbolWidth, YesNoText(a.DecSymbolWidth),
                    YesNoText(b.DecSymbolWidth));
    }
    Buffer.RemoveEmptyHeading(s_Decrease);

    Buffer.AddHeading(s_Framing);
    if (a.FrWidth != 0 && b.FrWidth != 0)
        ColorChoice(QString(), s_LineColor, a.FrColor, b.FrColor);
    Mm(QString(), s_LineWidth, a.FrWidth, b.FrWidth);
    // Masked with 5 on both sides, so a difference in any other bit is not reported as a change of
    // cap or join.
    AddChoiceDiff(QString(), s_LineStyle, a.FrStyle & 5, b.FrStyle & 5, LineStyleName(a.FrStyle), LineStyleName(b.FrStyle));
    Buffer.RemoveEmptyHeading(s_Framing);
}

void TCompareReport::CompareAreaSymbol(const TBaseSym* sa, const TBaseSym* sb)
{
    const auto& a = As<TAreaSym>(sa);
    const auto& b = As<TAreaSym>(sb);
    Buffer.AddHeading(s_General);
    CompareDescription(sa, sb);
    if (a.FillOn == b.FillOn)
        ColorChoice(QString(), s_FillColor, a.FillColor, b.FillColor);
    else
        AddFlagDiff(QString(), s_FillColor, a.FillOn, b.FillOn, YesNoText(a.FillOn), YesNoText(b.FillOn));
    // As with point symbols, a set bit 0 means not oriented to north, so the texts are negated.
    AddChoiceDiff(QString(), s_StructureNorth, a.Flags & 1, b.Flags & 1, YesNoText(!(a.Flags & 1)), YesNoText(!(b.Flags & 1)));
    Buffer.RemoveEmptyHeading(s_General);

    Buffer.AddHeading(s_Hatch);
    // Details are compared only if both areas use the same hatch. The else branch also receives
    // two areas without any hatch, for which AddChoiceDiff adds nothing.
    if (a.HatchMode == b.HatchMode && a.HatchMode != 0) {
        ColorChoice(QString(), s_Color, a.HatchColor, b.HatchColor);
        Mm(QString(), s_LineWidth, a.HatchLineWidth, b.HatchLineWidth);
        Mm(QString(), s_Distances, a.HatchDist, b.HatchDist);
        // Angles are stored in tenths of a degree: 450 is shown as 45.00. The second angle belongs
        // to the cross hatch, mode 2.
        AddValueDiff(QString(), s_Angle1, a.HatchAngle1, b.HatchAngle1, false, 10, 2, QString());
        if (a.HatchMode == 2)
            AddValueDiff(QString(), s_Angle2, a.HatchAngle2, b.HatchAngle2, false, 10, 2, QString());
    } else {
        AddChoiceDiff(QString(), s_Hatch, a.HatchMode, b.HatchMode, HatchModeName(a.HatchMode), HatchModeName(b.HatchMode));
    }
    Buffer.RemoveEmptyHeading(s_Hatch);

    Buffer.AddHeading(s_Structure);
    // Same pattern as for the hatch: the details if both modes are equal and not 0, otherwise the
    // mode names, if these differ.
    if (a.StructMode == b.StructMode && a.StructMode != 0) {
        Mm(QString(), s_Width, a.StructWidth, b.StructWidth);
        Mm(QString(), s_Height, a.StructHeight, b.StructHeight);
        AddValueDiff(QString(), s_Angle, a.StructAngle, b.StructAngle, false, 10, 2, QString());
        AddChoiceDiff(QString(), s_Structure, a.StructDraw, b.StructDraw, StructureDrawName(a.StructDraw),
                      StructureDrawName(b.StructDraw));
        // The variations are percentages, not lengths.
        AddValueDiff(QString(), s_HorizonatalVariation, a.StructIrregularVarX, b.StructIrregularVarX, true, 1, 0,
                     QStringLiteral("%"));
        AddValueDiff(QString(), s_VerticalVariation, a.StructIrregularVarY, b.StructIrregularVarY, true, 1, 0,
                     QStringLiteral("%"));
        Mm(QString(), s_MinimumDistanceBetweenStructureSymbols, a.StructIrregularMinDist, b.StructIrregularMinDist);
        try {
            // The element count is checked against the symbol's size for both sides, as in
            // ComparePointSymbol, before the bytes are compared.
            if (!Fits(sa, AreaEltStart, a.DataSize) || !Fits(sb, AreaEltStart, b.DataSize))
                CompareElementData(nullptr, 1, nullptr, 0, false);
            else
                CompareElementData(sa->Bytes() + AreaEltStart, a.DataSize, sb->Bytes() + AreaEltStart, b.DataSize, false);
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("CompareSym.CompareSymbolArea"), QString::fromUtf8(e.what()));
        }
    } else {
        AddChoiceDiff(QString(), s_Structure, a.StructMode, b.StructMode, StructureModeName(a.StructMode),
                      StructureModeName(b.StructMode));
    }
    Buffer.RemoveEmptyHeading(s_Structure);
}

namespace {

// Serves both text symbols and line text symbols, so T must have the font members under these
// names. The report is passed in because this is no member function.
template <class T> void FontRows(TCompareReport& r, const T& a, const T& b)
{
    r.AddTextDiff(QString(), s_FontName, ShortStringToText(a.FontName, 32), ShortStringToText(b.FontName, 32));
    r.AddChoiceDiff(QString(), s_Color, a.FontColor, b.FontColor, r.MapColorName(a.FontColor), r.RefColorName(b.FontColor));
    // Font sizes are in tenths of a point: 85 is shown as 8.5pt.
    r.AddValueDiff(QString(), s_Size, a.FontSize, b.FontSize, true, 10, 1, QStringLiteral("pt"));
    // Weights are reduced to bold or not, with the limit at 550. Weights 400 and 500 are thus
    // equal, while 400 and 700 differ.
    const bool ba = a.Weight > 550, bb = b.Weight > 550;
    r.AddFlagDiff(QString(), s_Bold, ba, bb, YesNoText(ba), YesNoText(bb));
    r.AddFlagDiff(QString(), s_Italic, a.Italic, b.Italic, YesNoText(a.Italic), YesNoText(b.Italic));
}

// Character and word spaces are percentages of the font's spacing.
template <class T> void SpacingRows(TCompareReport& r, const T& a, const T& b)
{
    // Stored as whole percentages, so the divisor is 1 and there are no decimals. The ratio at the
    // end of the line relates the two percentages to each other.
    r.AddValueDiff(QString(), s_CharSpace, a.CharSpace, b.CharSpace, true, 1, 0, QStringLiteral("%"));
    r.AddValueDiff(QString(), s_WordSpace, a.WordSpace, b.WordSpace, true, 1, 0, QStringLiteral("%"));
    r.AddChoiceDiff(QString(), s_Alignment, a.Alignment, b.Alignment, AlignmentName(a.Alignment), AlignmentName(b.Alignment));
}

// Compares the values that belong to the common framing mode: the offsets for a shadow (1), the
// width for a line (2), the four margins for a rectangle (3). Different modes are reported by name
// only.
template <class T> void FramingRows(TCompareReport& r, const T& a, const T& b, bool rectangle)
{
    auto mm = [&](const QString& p, const QString& l, int32_t x, int32_t y) {
        r.AddValueDiff(p, l, x, y, true, 100, 2, QStringLiteral("mm"));
    };
    if (a.FrMode == b.FrMode) {
        if (a.FrMode == 2)
            mm(s_Line, s_Width, a.FrWidth, b.FrWidth);
        if (a.FrMode == 1) {
            mm(s_Shadow, s_HorOffset, a.FrOfX, b.FrOfX);
            mm(s_Shadow, s_VerOffset, a.FrOfY, b.FrOfY);
        }
        // The member test happens when the template is compiled, so a symbol type without FrLeft
        // can use this function too. The rectangle argument then decides at run time.
        if constexpr (requires { a.FrLeft; })
            if (rectangle && a.FrMode == 3) {
                mm(s_Rectangle, s_Left, a.FrLeft, b.FrLeft);
                mm(s_Rectangle, s_Right, a.FrRight, b.FrRight);
                mm(s_Rectangle, s_Bottom, a.FrBottom, b.FrBottom);
                mm(s_Rectangle, s_Top, a.FrTop, b.FrTop);
            }
        r.AddChoiceDiff(QString(), s_Color, a.FrColor, b.FrColor, r.MapColorName(a.FrColor), r.RefColorName(b.FrColor));
    } else {
        r.AddTextDiff(QString(), s_Framing, FramingModeName(a.FrMode), FramingModeName(b.FrMode));
    }
}

}

void TCompareReport::CompareTextSymbol(const TBaseSym* sa, const TBaseSym* sb)
{
    const auto& a = As<TTextSym>(sa);
    const auto& b = As<TTextSym>(sb);
    Buffer.AddHeading(s_General);
    CompareDescription(sa, sb);
    FontRows(*this, a, b);
    AddChoiceDiff(QString(), s_DrawingMode, a.Flags & 1, b.Flags & 1, TextDrawingModeName(a.Flags & 1),
                  TextDrawingModeName(b.Flags & 1));
    Buffer.RemoveEmptyHeading(s_General);

    Buffer.AddHeading(s_Paragraph);
    AddValueDiff(QString(), s_CharSpace, a.CharSpace, b.CharSpace, true, 1, 0, QStringLiteral("%"));
    AddValueDiff(QString(), s_WordSpace, a.WordSpace, b.WordSpace, true, 1, 0, QStringLiteral("%"));
    AddChoiceDiff(QString(), s_Alignment, a.Alignment, b.Alignment, AlignmentName(a.Alignment), AlignmentName(b.Alignment));
    AddValueDiff(QString(), s_LineSpace, a.LineSpace, b.LineSpace, true, 1, 0, QStringLiteral("%"));
    Mm(QString(), s_ParaSpace, a.ParaSpace, b.ParaSpace);
    Mm(QString(), s_IndentFirst, a.IndentFirst, b.IndentFirst);
    Mm(QString(), s_IndentOther, a.IndentOther, b.IndentOther);
    Buffer.RemoveEmptyHeading(s_Paragraph);

    Buffer.AddHeading(s_Tabulator);
    if ((a.nTabs != 0 || b.nTabs != 0) && a.nTabs != b.nTabs)
        AddValueDiff(s_Tabulator, s_Number, a.nTabs, b.nTabs, false, 1, 2, QString());
    // Positions are compared one by one only if both symbols have the same number of tabs. The
    // limit of 32 keeps a larger count in the data from reading past that many positions.
    if (a.nTabs == b.nTabs && a.nTabs > 0)
        for (int i = 0; i < a.nTabs && i < 32; ++i)
            AddValueDiff(s_Tabulator, s_Position, a.Tabs[i], b.Tabs[i], false, 100, 2, QString());
    Buffer.RemoveEmptyHeading(s_Tabulator);

    Buffer.AddHeading(s_LineBelow);
    // Any value other than 0 means on, so 1 and 255 do not count as a difference.
    const bool la = a.LBOn != 0, lb = b.LBOn != 0;
    if ((la || lb) && la != lb)
        AddFlagDiff(QString(), s_LineBelow, la, lb, YesNoText(la), YesNoText(lb));
    if (la && lb) {
        ColorChoice(QString(), s_LineColor, a.LBColor, b.LBColor);
        AddValueDiff(QString(), s_LineWidth, a.LBWidth, b.LBWidth, false, 1, 2, QString());
        AddValueDiff(QString(), s_DistFromText, a.LBDist, b.LBDist, false, 1, 2, QString());
    }
    Buffer.RemoveEmptyHeading(s_LineBelow);

    Buffer.AddHeading(s_Framing);
    // The last argument asks for the rectangle margins, which CompareLineTextSymbol leaves out.
    FramingRows(*this, a, b, true);
    Buffer.RemoveEmptyHeading(s_Framing);
}

void TCompareReport::CompareLineTextSymbol(const TBaseSym* sa, const TBaseSym* sb)
{
    const auto& a = As<TLTextSym>(sa);
    const auto& b = As<TLTextSym>(sb);
    Buffer.AddHeading(s_General);
    CompareDescription(sa, sb);
    FontRows(*this, a, b);
    Buffer.RemoveEmptyHeading(s_General);
    Buffer.AddHeading(s_Spacing);
    SpacingRows(*this, a, b);
    Buffer.RemoveEmptyHeading(s_Spacing);
    Buffer.AddHeading(s_Framing);
    FramingRows(*this, a, b, false);
    Buffer.RemoveEmptyHeading(s_Framing);
}

// Uses no headings; the rows of the grid carry their group as a prefix instead. Each level is
// compared only if the one above it is on in both symbols: first the grid, then its numbering,
// then the details of the numbering.
void TCompareReport::CompareRectangleSymbol(const TBaseSym* sa, const TBaseSym* sb)
{
    const auto& a = As<TRectSym>(sa);
    const auto& b = As<TRectSym>(sb);
    CompareDescription(sa, sb);
    ColorChoice(QString(), s_LineColor, a.LineColor, b.LineColor);
    Mm(QString(), s_LineWidth, a.LineWidth, b.LineWidth);
    Mm(QString(), s_CornerRadius, a.Radius, b.Radius);
    AddChoiceDiff(QString(), s_DrawingMode, a.Flags & 1, b.Flags & 1, RectDrawingModeName(a.Flags & 1),
                  RectDrawingModeName(b.Flags & 1));
    // Bit 0 of GridFlags switches the grid on, bit 1 its numbering, and bit 2 starts the numbers
    // at the bottom. A value of 3 is a numbered grid without the bottom start.
    const bool ga = a.GridFlags & 1, gb = b.GridFlags & 1;
    if (!ga && !gb)
        return;
    // If only one side has a grid, that is the whole message, since cell sizes have no counterpart
    // to compare with.
    if (ga != gb) {
        AddChoiceDiff(QString(), s_Grid, ga, gb, YesNoText(ga), YesNoText(gb));
        return;
    }
    Mm(s_Grid, s_CellWidth, a.CellWidth, b.CellWidth);
    Mm(s_Grid, s_CellHeight, a.CellHeight, b.CellHeight);
    const bool na = a.GridFlags & 2, nb = b.GridFlags & 2;
    if (!na && !nb)
        return;
    if (na != nb) {
        AddChoiceDiff(s_Grid, s_Numbering, na, nb, YesNoText(na), YesNoText(nb));
        return;
    }
    const bool ba = a.GridFlags & 4, bb = b.GridFlags & 4;
    AddChoiceDiff(s_Grid, s_NumBottom, ba, bb, YesNoText(ba), YesNoText(bb));
    // The numbering text size is in tenths of a point.
    AddValueDiff(s_Grid, s_TextSize, a.FontSize, b.FontSize, true, 10, 2, QStringLiteral("pt"));
    AddValueDiff(s_UnnumberedCells, s_Number, a.UnNumCells, b.UnNumCells, false, 1, 2, QString());
    // The text is compared only if both symbols have cells without a number to show it in.
    if (a.UnNumCells != 0 && b.UnNumCells != 0)
        AddTextDiff(s_UnnumberedCells, s_Text, ShortStringToText(a.UnNumText, 4), ShortStringToText(b.UnNumText, 4));
}

// Puts the report next to the map, with the map's suffix replaced by the result name and .txt. A
// map in the program data folder gets its report in the temporary folder instead.
QString ReportFileName(const QString& mapFile)
{
    QString file = mapFile;
    const QString program = Platform::ProgramDataFolder();
    // The test for an empty folder is needed because every path starts with an empty string, which
    // would send all reports to the temporary folder.
    if (!program.isEmpty() && file.startsWith(program))
        file = Platform::TempFolder() + QLatin1Char('/') + QFileInfo(mapFile).fileName();
    const QFileInfo f(file);
    // The 1 removes the dot along with the suffix. The suffix is taken from the file name alone,
    // so a dot in a folder name is left as it is.
    const QString base = f.suffix().isEmpty() ? file : file.left(file.size() - f.suffix().size() - 1);
    return base + QLatin1Char('.') + s_CompareResultFileName + QStringLiteral(".txt");
}

// Writes UTF-8 with a byte order mark and Windows line ends, a line end after the last line
// included.
bool SaveReport(const QStringList& lines, const QString& fileName)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& l : lines)
        bytes += l.toUtf8() + "\r\n";
    // QSaveFile replaces the target only on commit, so an earlier report survives if opening or
    // writing fails. The && chain reaches commit only after all bytes have been written.
    QSaveFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// An installed hook takes over the display completely; without one the file is handed to
// OpenExternalFile.
void OpenReport(const QString& fileName)
{
    if (OpenReportHook)
        OpenReportHook(fileName);
    else
        OpenExternalFile(fileName, 1);
}

}
