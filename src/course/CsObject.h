// CsObject.h — turning a drawn object into a course object, re-coding and
// re-typing course objects and adding text blocks. The course-object dialog
// shows these steps; imports and scripts run them without it.
#pragma once
#include <cstdint>
#include <QString>

class TCs;

namespace CsObject {

enum class TUse { Add, Edit, TextBlock };

// What the course-object dialog shows and gives back.
struct TDialogRequest {
    TUse Use = TUse::Add;
    int32_t ObjType = 0;       // kind index 0..10
    QString Code;              // the proposed, then the entered code
    QString CsObjectString;    // the description fields of the row
    bool DescriptionRow = false;
    int OwnListIndex = -1;     // the ObjectList entry whose code may stay
};
// The dialog installs itself: true when it closed with OK. Without it the
// proposal is taken as it stands.
inline bool (*ShowDialogHook)(TDialogRequest& request) = nullptr;

// The (object type, kind) pairs a course symbol may make.
bool IsLegalCsObjectType(int32_t otp, int32_t kind);

QString FirstFree(const TCs& cs, int32_t kind);
QString NextFree(const TCs& cs, int32_t kind, const QString& code);

// The close query's checks of a code: true when it may be taken, else the
// message and its detail. ownListIndex: the edited entry, -1 none.
bool CheckCode(const TCs& cs, const QString& code, int ownListIndex, QString& message, QString& detail);

// The current edit object was drawn with the active symbol. False only when
// the dialog was shown and not confirmed.
bool CheckAndAddCsObjectCommand(bool bShowDialog);
// Changes the code of the object or text block selected in the course box.
void Command();
// Command's change once the new code is known: the row's object or text
// block, the courses, previews and routes, as one undo action.
void ChangeCsObjectCode(int listRow, const QString& newCode);
void AddNewTextBlockCommand();
// The current edit object is re-typed or re-coded in place.
void ChangeCsObjectCodeAndOrType(const QString& cOldType, const QString& cNewType, const QString& sOldCode,
                                 const QString& sNewCode);

}
