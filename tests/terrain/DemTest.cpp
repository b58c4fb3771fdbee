// Which kind of elevation model a document has loaded.
#include <gtest/gtest.h>

#include "terrain/Dem.h"

namespace {

// Sets the fields of a TDem by hand, one combination per row, and checks which kind of model its
// two queries report.
TEST(DemKind, CourseSettingAndBackgroundMapModels)
{
    struct Case {
        const char* what;
        bool loaded;
        const char* file;
        const char* parameters;
        bool fromBackgroundMap;
        bool cs, embeddedOrBackground;
    };
    // The loaded flag comes first: row one has every other sign of an embedded model and still
    // gives false twice. A file name then outweighs the background-map flag, as the last row
    // shows. With an empty name, either "\te1" or the flag makes both answers true. The file
    // ending is compared with case.
    const Case cases[] = {
        {"nothing loaded", false, "/maps/a.kmdCsDem", "\te1", true, false, false},
        {"a model file", true, "/maps/a.kmdDem", "", false, false, false},
        {"a course-setting model file", true, "/maps/a.kmdCsDem", "", false, true, false},
        {"a name differing in case", true, "/maps/a.KMDCSDEM", "", false, false, false},
        {"embedded in the map", true, "", "\te1", false, true, true},
        {"of a background map", true, "", "", true, true, true},
        {"a file loaded over a background map's", true, "/maps/a.kmdDem", "", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDem dem(nullptr);
        dem.Loaded = c.loaded;
        dem.Filename = QString::fromLatin1(c.file);
        dem.ParameterString = QString::fromLatin1(c.parameters);
        dem.IsBackgroundMapEmbeddedDem = c.fromBackgroundMap;
        EXPECT_EQ(dem.IsCsDemLoaded(), c.cs);
        EXPECT_EQ(dem.IsEmbeddedOrBackgroundMapDemLoaded(), c.embeddedOrBackground);
    }
}

}
