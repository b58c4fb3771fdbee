// CsRenumberControls.h — new codes for every control of a course-setting
// project: shifted by a new first code, optionally made consecutive, changed
// in the controls, the courses, the preview objects and the routes.
#pragma once
#include <cstdint>
#include <vector>
#include <QHash>
#include <QString>
#include <QStringList>

class TCs;

namespace CsRenumberControls {

// The old code texts and their new ones, in renumbering order; look-ups
// compare whole texts with letter case ignored.
struct TCodeMap {
    QStringList Old, New;
    QHash<QString, QString> ByOld;   // lower-case old text -> new text
    std::vector<int> ListIndexes;    // ObjectList index of each renumbered control

    void Add(const QString& oldText, const QString& newText, int listIndex);
    const QString* Find(const QString& oldText) const;
    bool IsEmpty() const { return Old.isEmpty(); }
};

// The smallest integer control code of the project; 31 when there is none.
int32_t FirstUsedControlCode(const TCs& cs);

// The new codes of the integer controls, taken in numeric order. False with
// refusal set when a new code would be 0 or less or equal a code that keeps
// its value (starts, finishes, marked routes, controls that are no integer).
bool PlanRenumbering(const TCs& cs, int32_t shift, bool closeGaps, TCodeMap& map, QString& refusal);

// A course string with every c element of an old code given its new one.
QString RenumberCourseString(const QString& course, const TCodeMap& map);
// A preview object string with its codes (behind the first character of a
// field, up to " [") given their new ones.
QString RenumberPreviewString(const QString& objectString, const TCodeMap& map);

enum class TOutcome { Unchanged, Renumbered, Refused };

// The renumbering of OK: oldText and newText as the dialog shows them. A
// refusal is shown as an error box and changes nothing; one undo action
// restores codes, courses, preview objects and routes.
TOutcome Renumber(TCs& cs, const QString& oldText, const QString& newText, bool closeGaps);

}
