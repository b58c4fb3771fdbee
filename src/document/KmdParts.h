// KmdParts.h — the parts of a document that the features above the core own:
// its elevation model, point cloud, layout, course setting, database,
// background maps, layers, print and export settings, thematic map, file
// runnability and sketch layer. TKmd holds one of each; every feature installs
// the routines of its part at start-up (InstallModelHooks): how it is made and
// freed, what it reads when a map is loaded and opened, what it writes when
// the map is saved. A part whose feature installed nothing is not made, and a
// document goes without it as code that checks for null expects.
#pragma once
#include <cstdint>
#include <memory>
#include <QString>

class TKmd;
struct LRect;
class TDem;
class TKmdLas;
class TLayout;
class TCs;
class TDb;
class TBackgroundMap;
class TLayers;
class TPrint;
class TExport;
class TThematicMap;
class TFileFeaturesRunnability;
class TSketchLayer;

// Frees a part of a document; the feature that owns the part defines its operator().
struct TKmdPartDelete {
    TKmdPartDelete() = default;
    template <class T>
    TKmdPartDelete(std::default_delete<T>) {}
    void operator()(TDem* part) const;
    void operator()(TKmdLas* part) const;
    void operator()(TLayout* part) const;
    void operator()(TCs* part) const;
    void operator()(TDb* part) const;
    void operator()(TBackgroundMap* part) const;
    void operator()(TLayers* part) const;
    void operator()(TPrint* part) const;
    void operator()(TExport* part) const;
    void operator()(TThematicMap* part) const;
    void operator()(TFileFeaturesRunnability* part) const;
    void operator()(TSketchLayer* part) const;
};

namespace KmdParts {

// The parts in the order a document makes, loads and initialises them.
enum TPart { pDem, pLas, pLayout, pCs, pDb, pBm, pLayers, pPrint, pExport, pThematicMap, pFileFeaturesRunnability,
             pSketchLayer, PartCount };

// Switches of the view and of opening that a part keeps.
enum TFlag {
    fBackgroundMapsHidden,     // the view hides the background maps
    fLayoutHidden,             // the view hides the layout
    fIsBackgroundMap,          // the document is open as another's background map
};

// What a part does at each step of a document's life; any may be null.
struct TRoutines {
    // Makes the part of a new document.
    void (*Create)(TKmd& kmd) = nullptr;
    // Before the parameter strings are read: what the file header tells.
    void (*StringsLoading)(TKmd& kmd) = nullptr;
    // After they were read, before the header's file type is settled.
    void (*StringsLoaded)(TKmd& kmd) = nullptr;
    // After the whole map file was loaded.
    void (*Loaded)(TKmd& kmd) = nullptr;
    // Reads its settings from the loaded strings (TKmd::Init).
    void (*Init)(TKmd& kmd, bool AsSecondary) = nullptr;
    // Where the part keeps one of the switches; null for those it has not.
    bool* (*Flag)(TKmd& kmd, TFlag flag) = nullptr;
    // The opened map becomes the current document (before its window is set up).
    void (*Opened)(TKmd& kmd, bool Quiet) = nullptr;
    // The opened map is in its window.
    void (*Shown)(TKmd& kmd) = nullptr;
    // The document is being closed.
    void (*Closing)(TKmd& kmd) = nullptr;
    // Before the work file is copied to the map file.
    void (*Saving)(TKmd& kmd) = nullptr;
    // The least file version saving must write for this part, 0 for any.
    int32_t (*FileVersion)(const TKmd& kmd) = nullptr;
    // The map is saved into another folder: the part's file references follow.
    void (*FolderMoved)(TKmd& kmd, const QString& oldFolder, const QString& newFolder) = nullptr;
    // A new map takes the part's settings from its template.
    void (*CopyFromTemplate)(TKmd& kmd, const TKmd& tpl) = nullptr;
    // Object l of symbol sym was appended; the part lists it when it is one of its own.
    void (*ObjectAppended)(TKmd& kmd, uint32_t l, int32_t sym) = nullptr;
    // Object l of symbol sym was deleted.
    void (*ObjectDeleted)(TKmd& kmd, uint32_t l, int32_t sym) = nullptr;
    // String n of record type recType, set aside when object l was deleted,
    // came back with it.
    void (*ObjectStringRestored)(TKmd& kmd, uint32_t l, int32_t recType, int32_t n, const QString& s) = nullptr;
    // Every object was deselected.
    void (*SelectionCleared)(TKmd& kmd) = nullptr;
};

// The feature installs its part; a part installed twice keeps the later routines.
void Install(TPart part, const TRoutines& routines);
const TRoutines& Routines(TPart part);

// Each step for every part, in the order of TPart unless the step says otherwise.
void CreateParts(TKmd& kmd);
void StringsLoading(TKmd& kmd);
void StringsLoaded(TKmd& kmd);
void Loaded(TKmd& kmd);
void Init(TKmd& kmd, bool AsSecondary);
// The background maps and layout images come first, then what reads them
// (the automatic control descriptions), then the elevation model and point cloud.
void Opened(TKmd& kmd, bool Quiet);
void Shown(TKmd& kmd);
void Closing(TKmd& kmd);
void Saving(TKmd& kmd);
int32_t FileVersion(const TKmd& kmd);
// The background maps first, then the layout.
void FolderMoved(TKmd& kmd, const QString& oldFolder, const QString& newFolder);
// The one part's step; nothing when it is not installed.
void CopyFromTemplate(TPart part, TKmd& kmd, const TKmd& tpl);
void ObjectAppended(TKmd& kmd, uint32_t l, int32_t sym);
void ObjectDeleted(TKmd& kmd, uint32_t l, int32_t sym);
void ObjectStringRestored(TKmd& kmd, uint32_t l, int32_t recType, int32_t n, const QString& s);
void SelectionCleared(TKmd& kmd);
// Where a part keeps the switch; null when no part keeps it.
bool* Flag(TKmd& kmd, TFlag flag);
// The switch's value; false when no part keeps it.
bool FlagSet(const TKmd& kmd, TFlag flag);
void SetFlag(TKmd& kmd, TFlag flag, bool on);

// Questions the core asks of features around a document; each answers as
// without that feature while it is not installed.

// A map of a newer file version is to be opened and the user wants the
// current program: its download starts.
inline void (*DownloadUpdateHook)() = nullptr;
inline void DownloadUpdate()
{
    if (DownloadUpdateHook)
        DownloadUpdateHook();
}
// A document was opened: the checks of its fonts and colours.
inline void (*CheckOpenedMapHook)(TKmd* kmd, bool AsSecondary, bool AsTemplate, bool Quiet) = nullptr;
inline void CheckOpenedMap(TKmd* kmd, bool AsSecondary, bool AsTemplate, bool Quiet)
{
    if (CheckOpenedMapHook)
        CheckOpenedMapHook(kmd, AsSecondary, AsTemplate, Quiet);
}
// In a course-setting map: whether an object (its object string and view
// type) belongs to the course the preview shows.
inline bool (*IsObjectFromPreviewCourseHook)(const TKmd& kmd, const QString& objectString, uint8_t viewType) = nullptr;
inline bool IsObjectFromPreviewCourse(const TKmd& kmd, const QString& objectString, uint8_t viewType)
{
    return !IsObjectFromPreviewCourseHook || IsObjectFromPreviewCourseHook(kmd, objectString, viewType);
}
// In a course-setting map: deletes object l as the course setting does; false
// when courses still use it and it stays.
inline bool (*DeleteCourseObjectHook)(TKmd& kmd, uint32_t l) = nullptr;
// In a course-setting map: object l came back; the course setting and its preview take it up again.
inline void (*RestoreCourseObjectHook)(TKmd& kmd, uint32_t l) = nullptr;
// The database fields an object's database string names are brought up to
// date; appended: the object is new (nothing is done while a shape file is imported).
inline void (*UpdateDatabaseFieldsHook)(TKmd& kmd, const QString& databaseString, bool appended) = nullptr;
inline void UpdateDatabaseFields(TKmd& kmd, const QString& databaseString, bool appended)
{
    if (UpdateDatabaseFieldsHook)
        UpdateDatabaseFieldsHook(kmd, databaseString, appended);
}
// The extent of the sketch layer's strokes joined to start; start itself
// when there are none (or no sketch layer).
inline void (*SketchExtentHook)(TKmd& kmd, LRect& extent, const LRect& start) = nullptr;

// A course-setting project is about to be saved in an older version: false
// when what that version cannot keep stops the save.
inline bool (*OlderVersionAllowsCourseSettingHook)(int version) = nullptr;
inline bool OlderVersionAllowsCourseSetting(int version)
{
    return !OlderVersionAllowsCourseSettingHook || OlderVersionAllowsCourseSettingHook(version);
}

}
