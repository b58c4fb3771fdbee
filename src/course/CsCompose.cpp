// CsCompose.cpp — the default answers, from the current document's course
// model and the box's composition.
#include "course/CsCompose.h"

#include "course/CsAutoCd.h"

#include "course/Cs.h"
#include "course/CsBox.h"
#include "document/Kmd.h"

namespace CsCompose {

namespace {

// Answers what the placing of course objects asks by passing the questions on to the current
// document's course model, and the insert position and composing to the course box. Cs() fetches
// the model anew for each call, so the answers follow a change of the current document and fall
// back to fixed values when there is none. Callers go through Entries(), which gives the object
// put in with SetEntries or else one shared default.
TCs* Cs() { return CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

// Not owned here: the object passed to SetEntries must live until another one or nullptr replaces
// it.
TCourseEntries* Current = nullptr;

}

bool TCourseEntries::IsCoursesLocked() { return Cs() && Cs()->IsCoursesLocked; }

void TCourseEntries::InitStandardSymbolNumbers()
{
    if (Cs())
        Cs()->InitStandardSymbolNumbers();
}

bool TCourseEntries::IsCourseSelected() { return Cs() && Cs()->IsCourseSelected(); }

// Without a model the course counts as empty, so this is the one query here that then answers
// true.
bool TCourseEntries::IsCourseEmpty() { return !Cs() || Cs()->IsCourseEmpty(Cs()->SelectedCourseIndex); }

bool TCourseEntries::IsStartAndFinishUsedInCourse()
{
    return Cs() && Cs()->IsStartAndFinishUsedInCourse(Cs()->SelectedCourseIndex);
}

int32_t TCourseEntries::GetCsMinimumDistanceZelkBetweenControls()
{
    return Cs() ? Cs()->GetCsMinimumDistanceZelkBetweenControls(false) : 0;
}

bool TCourseEntries::CheckAndSelectCsObjectNear(const TPoint& p, int32_t tolerance, bool startControlFinishOnly,
                                                bool select)
{
    return Cs() && Cs()->CheckAndSelectCsObjectNear(p, tolerance, startControlFinishOnly, select);
}

bool TCourseEntries::IsCourseObjectUsedInCourse(const QString& code)
{
    return Cs() && Cs()->IsCourseObjectUsedInCourse(Cs()->SelectedCourseIndex, code);
}

bool TCourseEntries::IsCourseObjectUsedAtEndOfCourse(const QString& letter, const QString& code)
{
    return Cs() && Cs()->IsCourseObjectUsedAtEndOfCourse(Cs()->SelectedCourseIndex, letter, code);
}

int32_t TCourseEntries::GetPosAfterCourseObject(const QString& letter, const QString& code)
{
    // Without a document the position is -1, not 0.
    return Cs() ? Cs()->GetPosAfterCourseObject(Cs()->SelectedCourseIndex, letter, code) : -1;
}

int32_t TCourseEntries::GetPosAfterLastCourseObject()
{
    return Cs() ? Cs()->GetPosAfterLastCourseObject(Cs()->SelectedCourseIndex) : -1;
}

QStringList TCourseEntries::GetListWithAllCodes() { return Cs() ? Cs()->GetListWithAllCodes() : QStringList(); }

bool TCourseEntries::IsAutoControlDescription() { return Cs() && Cs()->IsAutoControlDescription; }

// The direction is one global value of CsAutoCd, not part of a document, so it is set even when no
// map is current.
void TCourseEntries::SetObjectDirection(int32_t direction) { CsAutoCd::ObjectDirection = direction; }

QString TCourseEntries::GetCsLetterFromIndex(int32_t typeIndex)
{
    // Any index but 0, 1 and 2, such as -1, gives an empty string.
    switch (typeIndex) {
    case 0: return QStringLiteral("s");
    case 1: return QStringLiteral("c");
    case 2: return QStringLiteral("f");
    default: return QString();
    }
}

int32_t TCourseEntries::GetInsertPos() { return CsBox::GetInsertPos(); }

void TCourseEntries::SetInsertPos(int32_t position) { CsBox::SetInsertPos(position); }

void TCourseEntries::InsertCsObjectToCourse(int32_t position) { CsBox::InsertCsObjectToCourse(position); }

void TCourseEntries::RemoveCsObjectFromCourse() { CsBox::RemoveCsObjectFromCourse(); }

void TCourseEntries::SelectCourseObjectInCoursePaintPanel() { CsBox::SelectCourseObjectInCoursePaintPanel(); }

TCourseEntries& Entries()
{
    // Made at the first call and kept for the run, so all users of the default share its
    // InsertIndex.
    static TCourseEntries defaults;
    return Current ? *Current : defaults;
}

void SetEntries(TCourseEntries* entries) { Current = entries; }

}
