// DemLidarPointCloudManager.cpp — the manager's settings and class rows.
#include "terrain/DemLidarPointCloudManager.h"

#include <cmath>
#include <QLocale>

#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"

namespace DemLidarPointCloudManager {

// Each setting is found by its one-letter key, which must be the same letter MakeParameterString
// writes for it. The fifteen settings use up the letters a to o, so a new one needs another letter
// in both functions.
void ReadParameterString(const QString& s, TCreateVegetationBaseMapParameter& p)
{
    // The fallbacks come from a freshly built parameter set, not from what p held before, so no
    // older value of these settings in p is passed on.
    const TCreateVegetationBaseMapParameter d;
    p.CellSize = GetIntField(s, QLatin1Char('a'), d.CellSize);
    p.ThresholdUndergrowthLow = GetFloatField(s, QLatin1Char('i'), d.ThresholdUndergrowthLow);
    p.ThresholdUndergrowthHigh = GetFloatField(s, QLatin1Char('j'), d.ThresholdUndergrowthHigh);
    p.NeighborhoodKernelUndergrowth = GetIntField(s, QLatin1Char('n'), d.NeighborhoodKernelUndergrowth);
    p.ThresholdUndergrowthSlow = GetFloatField(s, QLatin1Char('d'), d.ThresholdUndergrowthSlow);
    p.ThresholdUndergrowthDifficult = GetFloatField(s, QLatin1Char('e'), d.ThresholdUndergrowthDifficult);
    p.ThresholdVegetationLow = GetFloatField(s, QLatin1Char('k'), d.ThresholdVegetationLow);
    p.ThresholdVegetationHigh = GetFloatField(s, QLatin1Char('l'), d.ThresholdVegetationHigh);
    p.NeighborhoodKernelVegetation = GetIntField(s, QLatin1Char('o'), d.NeighborhoodKernelVegetation);
    p.ThresholdVegetationSlow = GetFloatField(s, QLatin1Char('f'), d.ThresholdVegetationSlow);
    p.ThresholdVegetationDifficult = GetFloatField(s, QLatin1Char('g'), d.ThresholdVegetationDifficult);
    p.ThresholdVegetationVeryDifficult = GetFloatField(s, QLatin1Char('h'), d.ThresholdVegetationVeryDifficult);
    p.ThresholdOverlapPointsLow = GetFloatField(s, QLatin1Char('m'), d.ThresholdOverlapPointsLow);
    p.UseFilter = GetBoolField(s, QLatin1Char('c'), d.UseFilter);
    p.ShowAreaWithNoData = GetBoolField(s, QLatin1Char('b'), d.ShowAreaWithNoData);
}

// The order of the fields is free of meaning for ReadParameterString, which asks for each by its
// letter; changing a letter here alone would cut off settings already stored.
QString MakeParameterString(const TCreateVegetationBaseMapParameter& p)
{
    QString s;
    s += MakeIntField(QLatin1Char('a'), p.CellSize);
    s += MakeFloatField(QLatin1Char('i'), p.ThresholdUndergrowthLow, 2);
    s += MakeFloatField(QLatin1Char('j'), p.ThresholdUndergrowthHigh, 2);
    s += MakeIntField(QLatin1Char('n'), p.NeighborhoodKernelUndergrowth);
    s += MakeFloatField(QLatin1Char('d'), p.ThresholdUndergrowthSlow, 2);
    s += MakeFloatField(QLatin1Char('e'), p.ThresholdUndergrowthDifficult, 2);
    s += MakeFloatField(QLatin1Char('k'), p.ThresholdVegetationLow, 2);
    s += MakeFloatField(QLatin1Char('l'), p.ThresholdVegetationHigh, 2);
    s += MakeIntField(QLatin1Char('o'), p.NeighborhoodKernelVegetation);
    s += MakeFloatField(QLatin1Char('f'), p.ThresholdVegetationSlow, 2);
    s += MakeFloatField(QLatin1Char('g'), p.ThresholdVegetationDifficult, 2);
    s += MakeFloatField(QLatin1Char('h'), p.ThresholdVegetationVeryDifficult, 2);
    s += MakeFloatField(QLatin1Char('m'), p.ThresholdOverlapPointsLow, 2);
    s += MakeBoolField(QLatin1Char('c'), p.UseFilter);
    s += MakeBoolField(QLatin1Char('b'), p.ShowAreaWithNoData);
    return s;
}

void LoadSettings(TKmdLas& las)
{
    // A string that is already there wins, and the registry is then not asked at all. With an
    // empty string the registry comes first, and only if that returns false does the parsing run,
    // with the struct's defaults as fallbacks.
    if (!las.PointCloudParameterString.isEmpty() || !las.LoadDefaultSettingsFromRegistry())
        ReadParameterString(las.PointCloudParameterString, las.CreateVegetationBaseMapParameter);
}

void StoreSettings(TKmdLas& las)
{
    las.PointCloudParameterString = MakeParameterString(las.CreateVegetationBaseMapParameter);
    // The string in las is renewed in every case, but it is written to the document only when las
    // is the very object its Kmd owns. A detached TKmdLas changes nothing but itself.
    if (las.Kmd && las.Kmd->Las.get() == &las)
        las.Kmd->SavePStringType(las.PointCloudParameterString, 1085);
}

QString RangeText(double v) { return QString::number(v, 'f', 2); }

// Gives the sign explicitly: 1.5 becomes "+1.50", -0.5 becomes "-0.50" and 0 becomes "00.00". Zero
// is tested before rounding, so 0.004 still reads "+0.00".
QString ThresholdText(double v)
{
    // The mask "#0.99" holds a sign or a digit in front.
    if (v == 0)
        return QStringLiteral("00.00");
    return v > 0 ? QStringLiteral("+") + QString::number(v, 'f', 2) : QString::number(v, 'f', 2);
}

// Takes back what ThresholdText shows: one leading plus is dropped before the conversion, so
// "+1.50" is converted as "1.50".
double EditToFloat(const QString& text)
{
    const QString t = text.trimmed();
    return TextToFloat(t.startsWith(QLatin1Char('+')) ? t.mid(1) : t);
}

// On failure cellSize keeps its old value: " 5 " sets 5, while "5.5" and an empty text return
// false.
bool ParseCellSize(const QString& text, int32_t& cellSize)
{
    bool ok = false;
    const int32_t v = text.trimmed().toInt(&ok);
    if (ok)
        cellSize = v;
    return ok;
}

QString CellSizeErrorText(const QString& text)
{
    return QStringLiteral("VegetationBaseMapCreateBtnClick\r\nCellsize value '") + text +
           QStringLiteral("' must be an integer!");
}

uint64_t ClassRowCount(const TKmdLas& las, int row)
{
    if (row < 0 || row >= ClassRows)
        return 0;
    if (row < ClassRows - 1)
        return las.ClassificationArray[row];
    // The last row gathers its own class and all higher ones up to 31; if ClassRows were 10, row 9
    // would add up classes 9 to 31.
    uint64_t sum = 0;
    for (int k = ClassRows - 1; k < 32; ++k)
        sum += las.ClassificationArray[k];
    return sum;
}

// The row must be a valid index here, since the class entry is read before ClassRowCount checks
// the range.
QString ClassRowCaption(const TKmdLas& las, int row)
{
    const TLasClassRow& c = las.LasClassificationArray[row];
    // The cast picks one overload of toString whatever type uint64_t is on the platform; the
    // locale sets the digit grouping.
    return QString::number(c.Number) + QLatin1Char(' ') + c.Name + QStringLiteral(" (") +
           QLocale().toString(qulonglong(ClassRowCount(las, row))) + QLatin1Char(')');
}

// The order matters: each pointer is tested before the next member is read through it.
bool IsFunctionEnabled() { return MapIsOpen && CurrentKmd && CurrentKmd->Las && CurrentKmd->Las->Loaded; }

}
