// CsControlElevation.cpp — control heights from the elevation model and by hand.
#include "course/CsControlElevation.h"

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "course/Cs.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "terrain/Dem.h"

namespace CsControlElevation {

namespace {

// Lists the heights of a project's controls and stores those set by hand. Rows takes the model's
// height from DemHeight100, lets field u replace it while field v is set, and adds the difference;
// StoreUsed writes or deletes these two fields and refreshes the same row. Model heights are whole
// centimetres until they become text in metres, and "-" stands for no height.
const QString NoHeight = QStringLiteral("-");

int32_t HeightAt(const TKmd& kmd, const TPoint& p)
{
    // Rounded to whole centimetres: 123.456 m becomes 12346.
    return int32_t(Calc::RoundEven(100 * kmd.Dem->GetHeightRealWorld(Zelk2RealWorld(*kmd.ScaleCs, p))));
}

bool IsModelLoaded(const TKmd& kmd) { return kmd.Dem && kmd.Dem->Loaded && kmd.ScaleCs; }

bool IsListed(const QString& objectString)
{
    const QString y = GetStrField(objectString, u'Y');
    // The length test is needed because contains also accepts an empty string or a part such as
    // "sc".
    return y.size() == 1 && QStringLiteral("scmf").contains(y);
}

QString UsedText(const QString& objectString, const QString& dem)
{
    return GetBoolField(objectString, u'v', false) ? GetStrField(objectString, u'u') : dem;
}

}  // namespace

int32_t DemHeight100(const TKmd& kmd, const TZelkObject& object, bool markedRoute)
{
    // 0 stands for no height here, as it does in the choice between the two ends below.
    if (!IsModelLoaded(kmd) || object.nItem == 0)
        return 0;
    const int32_t first = HeightAt(kmd, object.Poly[0]);
    if (!markedRoute)
        return first;
    const int32_t last = HeightAt(kmd, object.Poly[object.nItem - 1]);
    if (first == 0)
        return last;
    if (last == 0)
        return first;
    // Summed as double so that two large heights cannot overflow int32_t; 1200 and 1300 give 1250.
    return int32_t(Calc::RoundEven((double(first) + last) / 2));
}

std::vector<TRow> Rows(TCs& cs)
{
    std::vector<TRow> rows;
    TKmd& kmd = *cs.o;
    const bool model = IsModelLoaded(kmd);
    // Put back after the loop, so that the object lookups leave the caller's current object as it
    // was. A return added in between would have to restore it as well.
    const TMainObjectIndex saved = MainObjectIndex;
    TZelkObject object;
    for (int i = 0; i < cs.ObjectList.Count(); ++i) {
        const QString& s = cs.ObjectList.Strings(i);
        const int32_t n = cs.ObjectList.GetNum(i);
        // n must be known to be positive before the cast, which would turn a negative number into
        // a huge index.
        if (!IsListed(s) || n <= 0 || uint32_t(n) > kmd.nIndex || !kmd.GetObjectIndex(uint32_t(n), false))
            continue;
        TRow row;
        row.ListIndex = i;
        row.Code = GetStrField(s, u'a');
        row.Dem = NoHeight;
        if (model && kmd.GetObject(uint32_t(n), object, false))
            row.Dem = FloatToFixedStr(DemHeight100(kmd, object, GetStrField(s, u'Y') == QLatin1String("m")) / 100.0, 2);
        row.Used = UsedText(s, row.Dem);
        row.Difference = Difference(row.Used, row.Dem);
        rows.push_back(row);
    }
    MainObjectIndex = saved;
    return rows;
}

QString Difference(const QString& used, const QString& dem)
{
    double u = 0, d = 0;
    // "-" on either side gives "-"; otherwise 12.50 used and 10.25 from the model give 2.25.
    if (used.trimmed() == NoHeight || dem.trimmed() == NoHeight || !TryTextToFloat(used.trimmed(), u)
        || !TryTextToFloat(dem.trimmed(), d))
        return NoHeight;
    return FloatToFixedStr(u - d, 2);
}

bool IsValidUsedText(const QString& text)
{
    const QString t = text.trimmed();
    double value = 0;
    return t.isEmpty() || t == NoHeight || TryTextToFloat(t, value);
}

bool StoreUsed(TCs& cs, TRow& row, const QString& text)
{
    if (!IsValidUsedText(text) || !cs.ObjectList.InRange(row.ListIndex))
        return false;
    const QString t = text.trimmed();
    QString s = cs.ObjectList.Strings(row.ListIndex);
    // "0" is a height like any other (a control at sea level); only "-" or
    // nothing gives the model's height back.
    if (t.isEmpty() || t == NoHeight) {
        DeleteField(s, u'u');
        DeleteField(s, u'v');
    } else {
        double value = 0;
        // IsValidUsedText has accepted this text already, so this fails only if the two checks
        // come to differ.
        if (!TryTextToFloat(t, value)) {
            InternalErrorMessage(QStringLiteral("CsControlElevationDlg.SaveEdit\r\nInvalid number :") + t);
            return false;
        }
        SetStrField(s, u'u', FloatToPointStr(value, 2));
        SetStrField(s, u'v', QStringLiteral("1"));
    }
    // s is a copy, so the list changes only with this call; the row is then read back from the
    // list to show what was really stored.
    cs.ObjectListSaveObject(row.ListIndex, s);
    row.Used = UsedText(cs.ObjectList.Strings(row.ListIndex), row.Dem);
    row.Difference = Difference(row.Used, row.Dem);
    return true;
}

}
