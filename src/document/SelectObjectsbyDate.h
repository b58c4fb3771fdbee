// SelectObjectsbyDate.h — selecting the objects created or modified between
// two date-times, and the most recently modified objects. The settings are
// the document's parameter string of type 1082.
#pragma once
#include <cstdint>
#include <QString>

class TKmd;

namespace SelectObjectsbyDate {

constexpr int32_t RecType = 1082;
// Last modified takes at least this many objects (and all that share the
// time stamp of the last one taken).
constexpr uint32_t LastModifiedCount = 100;

// Dates are file date-times: days since 30 December 1899, time as fraction.
struct TSettings {
    bool CreationDate = true;   // else the modification date
    double From = 0;
    double To = 0;
    bool AllObjects = true;     // else the objects of the selected symbols
};
// The stored settings, with today 00:00 and now (now is given) where absent or 0.
TSettings LoadSettings(const QString& parameterString, double now);
QString SaveSettingsString(const TSettings& s);
void SaveSettings(TKmd& kmd, const TSettings& s);

bool IsFunctionEnabled();
// To earlier than From is refused.
inline bool IsRangeValid(const TSettings& s) { return s.To >= s.From; }
// Replaces the selection by the objects whose date lies in From..To (both
// included); the number selected. The caller saves the settings.
uint32_t SelectObjects(const TSettings& s);
// Selects the most recently modified objects; the number selected.
uint32_t SelectLastModified();

}
