// CsControlElevation.h — the heights of a project's starts, controls, marked
// routes and finishes: from the elevation model, and as set by hand (fields u
// and v of the object string), which the climb of courses uses instead.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>

class TCs;
class TKmd;
class TZelkObject;

namespace CsControlElevation {

// One data row of the list.
struct TRow {
    QString Code;
    QString Dem;          // metres with 2 decimals, or "-" without a loaded model
    QString Used;         // field u when v is set, otherwise Dem
    QString Difference;   // Used - Dem, or "-"
    int ListIndex = -1;   // into ObjectList
};

// The model's height in centimetres at the object's first point; a marked
// route takes its last point when the first has no height, the mean when both have.
int32_t DemHeight100(const TKmd& kmd, const TZelkObject& object, bool markedRoute);
// One row per s, c, m and f object of the list whose map object exists, in list order.
std::vector<TRow> Rows(TCs& cs);
// used minus dem with 2 decimals; "-" when either is "-" or no number.
QString Difference(const QString& used, const QString& dem);
// "-", empty or a number ("." or ",").
bool IsValidUsedText(const QString& text);
// Stores a valid cell of the Used column: a number (0 too) becomes the hand
// height, "-" or empty removes it. The row shows the result; false when the
// text was not valid and nothing was stored.
bool StoreUsed(TCs& cs, TRow& row, const QString& text);

}
