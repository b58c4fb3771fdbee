// EditChecks.h — the shared checks of number edits when a dialog closes with
// OK: the message names the field, and the focus goes to the edit.
#pragma once
#include <QString>

class QComboBox;
class QLineEdit;

// An integer (thousands separators allowed) within min..max when they differ, or empty when allowed.
bool CheckIntEdit(QLineEdit* edit, const QString& caption, const QString& unitText, int min, int max,
                  bool allowEmpty);
// A real within -360..360 degrees, or empty.
bool CheckAngleEdit(QLineEdit* edit, const QString& caption);
// A real edit (an up-down's buddy) within min..max; an empty text counts as 0.
bool CheckRealEdit(QLineEdit* edit, const QString& caption, const QString& unitText, double min, double max,
                   int decimals);
// A real ("." or "," as decimal point) within min..max; an empty text only when allowed.
bool CheckFloatEdit(QLineEdit* edit, const QString& caption, const QString& unitText, double min, double max,
                    bool allowEmpty);
// A real within min..max; an empty text counts as 0.
bool CheckFloatComboBox(QComboBox* box, const QString& caption, double min, double max);

// Fills a scale box with the 15 common scales; a scale not among them takes
// its sorted place and the largest goes, so 15 stay. The text shows the scale.
void SetScale(QComboBox* box, double scale);

// A symbol number edit: a valid number (0.001 to 1999999.999) and, with
// checkDuplicate, none that another symbol of the current document uses
// (ownIndex is the edited symbol's place in the list, -1 for a new one).
bool CheckSymbolNumberEdit(QLineEdit* edit, bool checkDuplicate, int ownIndex);
