// CourseRenderHooks.cpp — what the renderer and its object conversions ask
// of a course-setting map.
#include "course/CourseRenderHooks.h"

#include "course/Cs.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "render/ConvertIntoGraphicObject.h"
#include "render/KmdRenderDocument.h"

void InstallCourseRenderHooks()
{
    KmdRenderParts::Hooks.WhiteAreaBehindControlDescriptions = [](const TKmd& kmd) {
        return kmd.Cs && GetBoolField(kmd.Cs->OptionsPs, QLatin1Char('B'), false);
    };
    ConvertHooks::CourseObjectSelectedHook = [](const TKmd& kmd) {
        return kmd.Cs && (kmd.Cs->IsTemporaryObjectSelected() || kmd.Cs->IsCsSymbolObjectSelected()
                          || kmd.Cs->IsCsPreviewObjectSelected());
    };
}
