#pragma once
// What the core asks of the parts of a document that the features above it
// own (its course setting, layout, background maps, ...). The core declares
// the question here; the feature installs its answer at start-up
// (InstallModelHooks). Until then a document answers as one without that part.
class TKmd;

namespace KmdFeatures {

// The document is a course-setting map.
inline bool (*IsCourseSettingHook)(const TKmd&) = nullptr;
// The document shows a course's preview.
inline bool (*IsCoursePreviewHook)(const TKmd&) = nullptr;

inline bool IsCourseSetting(const TKmd& kmd) { return IsCourseSettingHook && IsCourseSettingHook(kmd); }
inline bool IsCoursePreview(const TKmd& kmd) { return IsCoursePreviewHook && IsCoursePreviewHook(kmd); }

}
