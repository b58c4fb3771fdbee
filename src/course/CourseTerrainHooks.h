// CourseTerrainHooks.h — what the course setting answers for the elevation
// products below it.
#pragma once

// The slope product's cliffs go through the raster feature extraction.
void InstallCourseTerrainHooks();
