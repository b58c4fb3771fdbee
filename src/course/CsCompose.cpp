// CsCompose.cpp — the answers of a document without courses.
#include "course/CsCompose.h"

#include "course/Cs.h"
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

TCourseEntries& Entries()
{
    static TCourseEntries defaults;
    return Current ? *Current : defaults;
}

void SetEntries(TCourseEntries* entries) { Current = entries; }

}
