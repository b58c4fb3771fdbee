#include "course/CourseTerrainHooks.h"

#include "course/ExtractFeaturesFromRaster.h"
#include "terrain/DemCalculateSlope.h"

void InstallCourseTerrainHooks()
{
    DemCalculateSlope::ExtractCliffFeaturesHook = ExtractFeaturesFromRaster::ExtractFeatures;
}
