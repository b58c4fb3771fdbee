// CourseRenderHooks.h — the renderer's questions about course setting,
// answered by the course setting.
#pragma once

void InstallCourseRenderHooks();
