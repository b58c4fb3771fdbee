#pragma once
// What the readers and writers of older map files and the map subset writer
// ask of the parts of a document that the features above the core own: its
// course setting, layout, sketch layer and elevation model. The core declares
// the question here; the feature installs its answer at start-up
// (InstallModelHooks). Until then a document answers as one without that part.
#include <QByteArray>
#include <QString>

#include "foundation/StringX.h"

class TKmd;
class TBufferedReplacement;

namespace KmdFileParts {

// ---- Course setting ----
// Marks the document a course-setting map (or not), as its file says.
inline void (*SetCourseSettingHook)(TKmd&, bool) = nullptr;
// The first field a course-setting object's string sorts by in the object list.
inline QString (*CourseObjectSortStringHook)(const QString& objectString) = nullptr;

inline void SetCourseSetting(TKmd& kmd, bool courseSetting)
{
    if (SetCourseSettingHook)
        SetCourseSettingHook(kmd, courseSetting);
}
// Without course setting the string keeps the first field it has.
inline QString CourseObjectSortString(const QString& objectString)
{
    return CourseObjectSortStringHook ? CourseObjectSortStringHook(objectString) : GetFirstField(objectString);
}

// ---- Layout ----
// Holds (keep) or lets go of the layout-object list: a converter copies the
// layout strings itself, so while it appends objects the list does not follow them.
inline void (*KeepLayoutObjectsListHook)(TKmd&, bool keep) = nullptr;
// The layout holds images embedded in the map file.
inline bool (*HasEmbeddedLayoutImagesHook)(const TKmd&) = nullptr;
// A layout string with each field code once.
inline QString (*LayoutStringFieldsOnceHook)(const QString& layoutString) = nullptr;

class TLayoutObjectsListKept {
public:
    explicit TLayoutObjectsListKept(TKmd& kmd) : Kmd(kmd), Release(KeepLayoutObjectsListHook)
    {
        if (Release)
            Release(Kmd, true);
    }
    ~TLayoutObjectsListKept()
    {
        if (Release)
            Release(Kmd, false);
    }
    TLayoutObjectsListKept(const TLayoutObjectsListKept&) = delete;
    TLayoutObjectsListKept& operator=(const TLayoutObjectsListKept&) = delete;

private:
    TKmd& Kmd;
    // The hook that held the list lets it go, even if another was installed meanwhile.
    void (*Release)(TKmd&, bool);
};

inline bool HasEmbeddedLayoutImages(const TKmd& kmd)
{
    return HasEmbeddedLayoutImagesHook && HasEmbeddedLayoutImagesHook(kmd);
}
inline QString LayoutStringFieldsOnce(const QString& layoutString)
{
    return LayoutStringFieldsOnceHook ? LayoutStringFieldsOnceHook(layoutString) : layoutString;
}

// ---- Sketch layer ----
inline bool (*HasSketchFeaturesHook)(TKmd&) = nullptr;
// Writes the document's active sketch layer at the end of a new map file being
// written; true when written or when there is none to write.
inline bool (*SaveSketchLayerIntoHook)(TKmd&, TBufferedReplacement& file) = nullptr;

inline bool HasSketchFeatures(TKmd& kmd) { return HasSketchFeaturesHook && HasSketchFeaturesHook(kmd); }
inline bool SaveSketchLayerInto(TKmd& kmd, TBufferedReplacement& file)
{
    return !SaveSketchLayerIntoHook || SaveSketchLayerIntoHook(kmd, file);
}

// ---- Elevation model (whether it is embedded: KmdElevation::IsEmbedded) ----
// The embedded elevation model's bytes as the map file holds them; false when
// there are none to give.
inline bool (*EmbeddedDemStreamHook)(TKmd&, QByteArray& stream) = nullptr;

inline bool EmbeddedDemStream(TKmd& kmd, QByteArray& stream)
{
    return EmbeddedDemStreamHook && EmbeddedDemStreamHook(kmd, stream);
}

}
