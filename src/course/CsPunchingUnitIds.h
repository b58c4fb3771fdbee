// CsPunchingUnitIds.h — the punching unit ids of the controls (field i of a
// control's object string), their normal form, the default ids, and the
// punching system of the project (option U).
#pragma once
#include <vector>
#include <QString>
#include <QStringList>

class TCs;

namespace CsPunchingUnitIds {

// Parses an id text into list: pieces split at ";", taken from the last,
// empty ones skipped, each an integer; sorted by value + 100000 as text,
// duplicates dropped. True when the list holds an id. A piece that is not an
// integer is reported; the list is then emptied and invalid (when given) set.
bool CheckAndGetPunchingUnitIdList(const QString& text, QStringList& list, bool* invalid = nullptr);
// Rewrites text in normal form (ids joined by ";", empty for none). False,
// text untouched, when a piece is not an integer.
bool CheckPunchingUnitIds(QString& text);
// "SI", "Emit", "other", or empty for a value outside 0 to 2.
QString GetPunchingSystemString(const QString& optionsPs);

// The ids offered to pick: 31 to 276 without those that read alike upside down.
QStringList PunchingUnitIdChoices();

// How default ids (a control's code) are added.
enum TAddMode { amOnlyEmpty = 0, amReplace = 1, amAddKeep = 2 };
// The cell after adding code by mode; false, cell untouched, when the code
// or the cell is not made of integers.
bool AddDefaultId(int mode, const QString& code, QString& cell);
// The cell after picking id: added in order, a duplicate dropped.
bool AddPickedId(const QString& id, QString& cell);

// One grid row: a control's code and its ids in normal form.
struct TIdRow {
    QString Code;
    QString Ids;
};
// The controls of the object list in list order (an unreadable field i is shown as stored).
std::vector<TIdRow> LoadRows(const TCs& cs);
// The index of the punching system to select, or -1 to keep the selection.
int LoadPunchingSystem(const TCs& cs);
// Writes each control's ids from the first row with its code, then the
// punching system (-1 none) into the options string, and stores both.
// False, nothing stored, when a row's ids are invalid.
bool SaveRows(TCs& cs, const std::vector<TIdRow>& rows, int punchingSystem);

}
