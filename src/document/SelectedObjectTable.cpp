// SelectedObjectTable.cpp — properties of selected objects and the table's rows.
#include "document/SelectedObjectTable.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <QCollator>
#include <QLocale>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

namespace SelectedObjectTable {

namespace {

// Turns a loaded object into a table row, with display texts and the raw values behind them, and
// keeps the rows of the selected-objects table. GetSelectedObjectProperties reads the shared LMain
// and MainObjectIndex, so LoadRow loads the object before calling it. For sorting, TableSortKey
// derives a key from a row and CompareKeys orders two keys. TSelectedObjectRows keeps the rows
// beside a flag for removed ones and a hash from object index to position; a removal only sets the
// flag, and Compact closes the gaps before row numbers are used.
double MapScaleOf(const TKmd& kmd) { return kmd.ScaleCs ? kmd.ScaleCs->MapScale : 0; }

QString Fixed(double v, int decimals) { return FloatToFixedStr(v, decimals); }

const QString Dash = QStringLiteral("-");

}

void GetSelectedObjectProperties(TKmd& kmd, TSelectedObjectRow& row, bool withDates)
{
    TSelectedObjectProperties& p = row.P;
    TSelectedObjectValues& v = row.V;
    const TZelkObject& o = LMain;
    const double scale = MapScaleOf(kmd);
    // Empties the optional values too; a reused row would otherwise keep, say, the length of a
    // line after being filled from a point.
    v = {};
    v.Index = MainObjectIndex.Index;
    v.ServerObjectId = o._ServerObjectId;
    v.NumberOfVertices = o.nItem;
    v.CreationDate = o.GetCreationDate();
    v.ModificationDate = o.GetModificationDate();
    v.Height = o.GetHeightMeter();
    p.Index = QString::number(v.Index);
    p.ServerObjectId = QString::number(v.ServerObjectId);
    p.ObjectType = o.GetObjectType();
    p.Symbol = kmd.GetSymbolNumberAndDescription(MainObjectIndex.Sym);
    p.Colors = kmd.GetColorString(o);
    // An empty text here is the sign for CellText to write the date from the value when the cell
    // is shown.
    p.CreationDate = withDates ? o.GetCreationDateString() : QString();
    p.ModificationDate = withDates ? o.GetModificationDateString() : QString();
    p.NumberOfVertices = QString::number(v.NumberOfVertices);
    p.Height = Fixed(v.Height, 2);
    // Where a quantity does not apply, the text becomes a dash and the optional stays empty, which
    // Real turns into a key that sorts last. Area and angle below follow the same pattern.
    if (o.Otp == otLine || o.Otp == otLineText) {
        v.Length = o.GetLineLengthM(scale);
        p.Length = Fixed(*v.Length, 2);
    } else {
        p.Length = Dash;
    }
    p.WidthAndHeight.clear();
    // The two sides meet at Poly[1], so three points are needed. Distances of 256000 and 128000
    // give 10 and 5.
    if (o.Otp == otRectangle && o.nItem >= 3) {
        const double a = Calc::GetPoint2PointDistance(o.Poly[0], o.Poly[1]) / 25600.0;
        const double b = Calc::GetPoint2PointDistance(o.Poly[1], o.Poly[2]) / 25600.0;
        p.WidthAndHeight = Fixed(a, 2) + QStringLiteral(" | ") + Fixed(b, 2);
    }
    if (o.Otp == otArea) {
        v.Area = o.GetAreaSizeM(scale);
        p.Area = Fixed(*v.Area, 2);
    } else {
        p.Area = Dash;
    }
    if (o.Otp == otPoint || o.Otp == otRectangle) {
        v.Angle = o.GetAngle();
        p.Angle = Fixed(*v.Angle, 1);
    } else {
        p.Angle = Dash;
    }
}

// A failed load returns before the row is touched.
bool LoadRow(TKmd& kmd, uint32_t l, TSelectedObjectRow& row, bool withDates)
{
    if (!kmd.GetLMainObject(l))
        return false;
    GetSelectedObjectProperties(kmd, row, withDates);
    return true;
}

QString DateText(double fileDate) { return FileDateText(fileDate); }

// The column numbers are shared with CellText and TableSortKey, so a change of order has to be
// made in all three. Column 1 holds the server object ID and has no caption.
QString ColumnHeader(int column)
{
    switch (column) {
    case 0: return s_ObjectIndex;
    case 1: return QString();
    case 2: return s_ObjectType;
    case 3: return s_Symbol;
    case 4: return s_Colors;
    case 5: return s_CreationDate;
    case 6: return s_ModificationDate;
    case 7: return s_NumberOfVertices;
    case 8: return s_Elevation + QStringLiteral(" [m]");
    case 9: return s_Length + QStringLiteral(" [m]");
    case 10: return s_Area + QStringLiteral(" [m2]");
    case 11: return s_Angle + QStringLiteral(" [°]");
    default: return QString();
    }
}

QString CellText(const TSelectedObjectRow& row, int column)
{
    const TSelectedObjectProperties& p = row.P;
    switch (column) {
    case 0: return p.Index;
    case 1: return p.ServerObjectId;
    case 2: return p.ObjectType;
    case 3: return p.Symbol;
    case 4: return p.Colors;
    case 5: return p.CreationDate.isEmpty() ? DateText(row.V.CreationDate) : p.CreationDate;
    case 6: return p.ModificationDate.isEmpty() ? DateText(row.V.ModificationDate) : p.ModificationDate;
    case 7: return p.NumberOfVertices;
    case 8: return p.Height;
    case 9: return p.Length;
    case 10: return p.Area;
    case 11: return p.Angle;
    default: return QString();
    }
}

namespace {

const QCollator& TextCollator()
{
    // Built on first use and then shared, so the keys and the tie-break in Sort follow the same
    // text order.
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

TSortKey Real(const std::optional<double>& v)
{
    TSortKey k;
    k.Kind = TSortKind::Real;
    if (v)
        k.Number = *v;
    else
        k.None = true;
    return k;
}

}

// Only the kind of a is looked at, so both keys must come from the same column.
int CompareKeys(const TSortKey& a, const TSortKey& b)
{
    switch (a.Kind) {
    case TSortKind::Text:
        return TextCollator().compare(a.Text, b.Text);
    case TSortKind::Date:
        // Newest first.
        return a.Number > b.Number ? -1 : a.Number < b.Number ? 1 : 0;
    case TSortKind::Real:
        // A key without a value goes after any number, negative ones included. Two such keys both
        // carry Number 0 and fall through to compare equal.
        if (a.None != b.None)
            return a.None ? 1 : -1;
        [[fallthrough]];
    case TSortKind::Integer:
        return a.Number < b.Number ? -1 : a.Number > b.Number ? 1 : 0;
    }
    return 0;
}

TSortKey TableSortKey(const TSelectedObjectRow& row, int column)
{
    const TSelectedObjectValues& v = row.V;
    TSortKey k;
    switch (column) {
    case 0: k.Kind = TSortKind::Integer; k.Number = v.Index; break;
    case 1: k.Kind = TSortKind::Integer; k.Number = double(v.ServerObjectId); break;
    case 5: k.Kind = TSortKind::Date; k.Number = v.CreationDate; break;
    case 6: k.Kind = TSortKind::Date; k.Number = v.ModificationDate; break;
    case 7: k.Kind = TSortKind::Integer; k.Number = v.NumberOfVertices; break;
    case 8: k.Kind = TSortKind::Real; k.Number = v.Height; break;
    case 9: return Real(v.Length);
    case 10: return Real(v.Area);
    case 11: return Real(v.Angle);
    // Columns 2 to 4 sort by the text they show, as does any column without a case here.
    default: k.Kind = TSortKind::Text; k.Text = CellText(row, column); break;
    }
    return k;
}

}

using namespace SelectedObjectTable;

// Closes the gaps in one pass and keeps the row order. It is const, on mutable members, so that
// reading methods can call it. With rows A, B, C and B removed, C moves from position 2 to 1 and
// its hash entry follows.
void TSelectedObjectRows::Compact() const
{
    if (Removed == 0)
        return;
    size_t to = 0;
    for (size_t from = 0; from < Rows.size(); ++from) {
        if (Gone[from])
            continue;
        // Skips moving a row onto itself, which could empty it.
        if (to != from)
            Rows[to] = std::move(Rows[from]);
        Position[Rows[to].V.Index] = int(to);
        ++to;
    }
    Rows.resize(to);
    Gone.assign(to, false);
    Removed = 0;
}

// Needs no compaction: 10 stored rows with 3 flagged give 7.
int TSelectedObjectRows::Count() const { return int(Rows.size()) - Removed; }

const TSelectedObjectRow& TSelectedObjectRows::Row(int r) const
{
    Compact();
    // A number outside the list, negative ones included, makes at() throw. The reference holds
    // only until the rows change.
    return Rows.at(size_t(r));
}

int TSelectedObjectRows::Find(uint32_t l) const
{
    // An object that is not listed is answered without compacting. For a listed one the position
    // is read after Compact, which may have moved it.
    if (!Position.contains(l))
        return -1;
    Compact();
    return Position.value(l, -1);
}

bool TSelectedObjectRows::Add(TKmd& kmd, uint32_t l)
{
    if (Position.contains(l))
        return false;
    TSelectedObjectRow row;
    if (!LoadRow(kmd, l, row, false))
        return false;
    // Compact, Sort and IndexList find the hash entry through V.Index, so it must equal the key
    // inserted here.
    row.V.Index = l;
    // Positions count flagged rows as well, so the new row's position is the full vector size and
    // not Count().
    Position.insert(l, int(Rows.size()));
    Rows.push_back(std::move(row));
    Gone.push_back(false);
    return true;
}

bool TSelectedObjectRows::Update(TKmd& kmd, uint32_t l)
{
    const auto it = Position.constFind(l);
    if (it == Position.cend())
        return false;
    TSelectedObjectRow row;
    // Loads into a separate row, so the old one stays when the object cannot be read.
    if (!LoadRow(kmd, l, row, false))
        return false;
    row.V.Index = l;
    Rows[size_t(*it)] = std::move(row);
    return true;
}

bool TSelectedObjectRows::Remove(uint32_t l)
{
    const auto it = Position.find(l);
    if (it == Position.end())
        return false;
    // The flag is set before erase, which ends the life of the iterator. An object added again
    // later gets a new row at the end while the old one stays flagged.
    Gone[size_t(*it)] = true;
    ++Removed;
    Position.erase(it);
    return true;
}

void TSelectedObjectRows::Clear()
{
    Rows.clear();
    Gone.clear();
    Position.clear();
    Removed = 0;
}

void TSelectedObjectRows::Sort(int column)
{
    // From here on row numbers and vector positions are the same; an invalid column leaves the
    // order as it is.
    Compact();
    if (column < 0 || column >= ColumnCount)
        return;
    std::vector<TSortKey> keys;
    keys.reserve(Rows.size());
    for (const TSelectedObjectRow& row : Rows)
        keys.push_back(TableSortKey(row, column));
    std::vector<QString> texts(Rows.size());
    auto rowText = [&](size_t i) -> const QString& {
        // Row texts are built only when keys tie. Each built text holds at least its tabs, so
        // empty reliably means not built yet.
        if (texts[i].isEmpty())
            for (int c = 0; c < ColumnCount; ++c)
                texts[i] += CellText(Rows[i], c) + QLatin1Char('\t');
        return texts[i];
    };
    std::vector<size_t> order(Rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorts positions instead of rows; rows equal in key and text keep their previous order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = CompareKeys(keys[a], keys[b]);
        if (c != 0)
            return c < 0;
        return TextCollator().compare(rowText(a), rowText(b)) < 0;
    });
    std::vector<TSelectedObjectRow> sorted;
    sorted.reserve(Rows.size());
    for (size_t i : order)
        sorted.push_back(std::move(Rows[i]));
    Rows = std::move(sorted);
    // The hash still holds the positions from before the sort.
    for (size_t i = 0; i < Rows.size(); ++i)
        Position[Rows[i].V.Index] = int(i);
}

std::vector<uint32_t> TSelectedObjectRows::IndexList() const
{
    Compact();
    std::vector<uint32_t> list;
    list.reserve(Rows.size());
    for (const TSelectedObjectRow& row : Rows)
        list.push_back(row.V.Index);
    return list;
}
