// CsBox.h — composing the selected course in the course box: the insert
// position and scheme selection, storing a changed course with its undo step,
// inserting and removing course objects, markers and variations.
//
// Positions are 1-based letter positions in the course string (the index of
// a field's code letter, the character after its TAB), as the scheme and the
// tools pass them; CsPos does all of the arithmetic on them.
#pragma once
#include <cstdint>
#include <QPoint>
#include <QString>

class TCs;

namespace CsPos {

// The 1-based position of a 0-based string index.
inline int32_t FromIndex(int zeroBasedIndex) { return zeroBasedIndex + 1; }
// The character at 1-based position p; a null character outside the string.
QChar At(const QString& s, int32_t p);
// p holds a field's code letter: the character before it is a TAB.
bool IsLetterPos(const QString& s, int32_t p);
// The first n characters (none for n ≤ 0).
QString Left(const QString& s, int32_t n);
// The string from 1-based position p on (empty beyond the end).
QString From(const QString& s, int32_t p);
// Letter position of the first field after the course name (length + 1 when none).
int32_t FirstField(const QString& s);
// Reads the field whose letter is at p; returns the letter position of the
// next field, or length + 1.
int32_t ReadField(const QString& s, int32_t p, QChar& letter, QString& value);
// From p forward to the next TAB (length + 1 when none), and one further.
int32_t PastNextTab(const QString& s, int32_t p);

bool IsItemLetter(QChar c);
inline bool IsVariationStart(QChar c) { return c == u'l' || c == u'r'; }
inline bool IsBranchStart(QChar c) { return c == u'b' || c == u'v'; }
inline bool IsVariationEnd(QChar c) { return c == u'p' || c == u'q'; }

}

namespace CsBox {

// The unit state, valid for the current document's selected course.
inline int32_t InsertPos = 0;
inline int32_t LastInsertPos = 0;
inline int32_t SelectedItemPos = -1;
inline bool IsClickPending = true;
inline QPoint ClickPoint{32000, 32000};
inline int32_t InsertLegCount = 1;
inline QString InsertLegs;
// Pixels per inch of the box's scheme; the box sets it.
inline int32_t SchemePpi = 96;

// The box installs these; without them the running tool stays and the
// insert dialog gives Cancel.
inline void (*CloseToolHook)() = nullptr;
inline bool (*InsertDialogHook)(QString& s, int32_t legs) = nullptr;
// The current object's mark goes and the current object index is cleared.
inline void (*UnmarkCurrentObjectHook)() = nullptr;

// Puts the unit state back as at start-up.
void ResetState();

// Before a change of the selected course: the insert-position mark goes,
// unless the preview shows.
void HideMark(TCs& cs);
// After it: the preview follows the change, or the mark shows again.
void PreviewOrMark(TCs& cs);

// The selected course's string; empty without one.
QString SelectedCourse();

int32_t GetInsertPos();
void SetInsertPos(int32_t pos);
void SetClickPoint(int32_t x, int32_t y);

// The letter position of the item field just before pos, with its code;
// -1 when that field is no item.
int32_t GetSelectedObjectCodeByInsertPos(int32_t pos, QString& code);
// Replaces the selected course's string and records its undo step (code
// 258): after an action boundary when startUndo, else inside the running
// action even while recording is off.
void SaveCourse(const QString& courseString, bool startUndo);
// Inserts the selected object-list row's course object at pos (> 0), or at
// the insert position (≤ 0).
void InsertCsObjectToCourse(int32_t pos);
// Inserts one object string into the selected course; false when nothing changed.
bool InsertObjectString(const QString& objectString, int32_t pos);
void RemoveCsObjectFromCourse();
void SelectCourseObjectInCoursePaintPanel();
bool IsAfterVariationEnd(const QString& s, int32_t pos);
bool IsBeforeVariationStart(const QString& s, int32_t pos);
// "\tl\tb1\tb2\tb3\tp" for the labels 1-2-3: one branch per leg.
QString BuildLegVariationProposal(const QString& legs);
// The Insert... button: a marker or variation from the insert dialog.
void InsertBtnClick();
// Double clicks in the object list and in the work window.
void ObjectListDblClick();
void WorkWindowDblClick(bool boxVisible);

// The climb field C of a course; 0 without a document, a course-setting
// project or a selected course.
int32_t GetCourseClimbing(int32_t courseIndex);
// The length and climb labels of the selected course for one leg.
QString CourseLengthLabel(int32_t leg);
QString CourseClimbLabel();

}
