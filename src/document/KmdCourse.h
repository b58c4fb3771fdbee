#pragma once
// What the object commands ask of a document's course setting beyond whether
// it is one (KmdFeatures.h). The course setting installs the answers at
// start-up; until then a document answers as one without course setting.
#include <QString>

class TKmd;
class TNumStringList;

namespace KmdCourse {

// The selection holds an object of a course symbol.
inline bool (*IsCsSymbolObjectSelectedHook)(const TKmd&) = nullptr;
// Every selected object is of the course type now active.
inline bool (*AreSelectedObjectsOfActiveCsTypeHook)(const TKmd&) = nullptr;
// Control descriptions are placed beside their controls by themselves.
inline bool (*IsAutoControlDescriptionHook)(const TKmd&) = nullptr;

// The objects a course preview shows; nullptr without course setting.
inline TNumStringList* (*PreviewListHook)(const TKmd&) = nullptr;
// The courses of the course setting; nullptr without course setting.
inline TNumStringList* (*CourseListHook)(const TKmd&) = nullptr;
// A shown course preview goes back to the normal objects.
inline void (*EndPreviewHook)(TKmd&) = nullptr;
// The preview object picked alone, as its parameter string.
inline void (*SetPickedPreviewObjectHook)(TKmd&, const QString& objectString) = nullptr;

inline bool IsCsSymbolObjectSelected(const TKmd& kmd)
{
    return IsCsSymbolObjectSelectedHook && IsCsSymbolObjectSelectedHook(kmd);
}
inline bool AreSelectedObjectsOfActiveCsType(const TKmd& kmd)
{
    return AreSelectedObjectsOfActiveCsTypeHook && AreSelectedObjectsOfActiveCsTypeHook(kmd);
}
inline bool IsAutoControlDescription(const TKmd& kmd)
{
    return IsAutoControlDescriptionHook && IsAutoControlDescriptionHook(kmd);
}

inline TNumStringList* PreviewList(const TKmd& kmd) { return PreviewListHook ? PreviewListHook(kmd) : nullptr; }
inline TNumStringList* CourseList(const TKmd& kmd) { return CourseListHook ? CourseListHook(kmd) : nullptr; }
inline void EndPreview(TKmd& kmd)
{
    if (EndPreviewHook)
        EndPreviewHook(kmd);
}
inline void SetPickedPreviewObject(TKmd& kmd, const QString& objectString)
{
    if (SetPickedPreviewObjectHook)
        SetPickedPreviewObjectHook(kmd, objectString);
}

}
