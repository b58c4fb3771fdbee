// CsCompose.cpp — the default answers: the box's composition, else those of a
// document without courses.
#include "course/CsCompose.h"

#include "course/Cs.h"
#include "course/CsBox.h"
#include "document/Kmd.h"

namespace CsCompose {

namespace {

TCs* Cs() { return CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

TCourseEntries* Current = nullptr;

}

bool TCourseEntries::IsCoursesLocked() { return Cs() && Cs()->IsCoursesLocked; }

void TCourseEntries::InitStandardSymbolNumbers()
{
    if (Cs())
        Cs()->InitStandardSymbolNumbers();
}

bool TCourseEntries::IsCourseSelected() { return Cs() && Cs()->IsCourseSelected(); }

bool TCourseEntries::IsAutoControlDescription() { return Cs() && Cs()->IsAutoControlDescription; }

QString TCourseEntries::GetCsLetterFromIndex(int32_t typeIndex)
{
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
    static TCourseEntries defaults;
    return Current ? *Current : defaults;
}

void SetEntries(TCourseEntries* entries) { Current = entries; }

}
