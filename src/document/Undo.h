// Undo.h — the undo ring of each document window, the undo file shared by all
// windows of the process, and undo and redo of whole actions.
//
// The document's copies taken before a change, UndoMain and
// OldMainObjectIndex (Index.h), are the recorder's object and rectangle.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"

class TKmd;
class TNumStringList;
class TZelkObject;

// One step of the ring.
struct TUndo {
    LRect rcUndo{};                  // map rectangle undo and redo redraw
    int32_t Code = 0;                // step kind; 0 begins an action
    uint32_t lIndex = 0;             // object index, sketch feature or list position
    std::vector<int32_t> lIndexList; // list positions of a several-string step
    int32_t xMove = 0;
    int32_t yMove = 0;
    std::vector<char> ElPtr;         // one object: 56-byte header and its items
    std::vector<char> SketchFeaturePtr;
    uint64_t fUndoPos = 0;           // the step's record in the undo file
    bool RecordBroken = false;       // the record could not be written whole
    QString ParameterStringOld;
    QString ParameterStringNew;
    QStringList ParameterStringListOld;
    QStringList ParameterStringListNew;
    // The two lists are the whole string list before and after: undo and
    // redo put back its length too (strings added or removed).
    bool WholeList = false;

    uint32_t ElSize() const { return uint32_t(ElPtr.size()); }
    uint32_t SketchFeatureSize() const { return uint32_t(SketchFeaturePtr.size()); }
};

constexpr int32_t UndoRingSize = 1024;
using TaUndo = std::array<TUndo, UndoRingSize>;

namespace Undo {

// Step codes.
enum : int32_t {
    u_Begin = 0, u_Append = 1, u_Save = 2, u_Delete = 3, u_AppendMulti = 4, u_MoveMulti = 5,
    u_SaveMulti = 6, u_DeleteMulti = 7, u_SaveAll = 8, u_MoveAll = 9,
    u_SketchAppend = 13, u_SketchSave = 14, u_SketchSaveAll = 15, u_SketchDelete = 16,
    // The whole symbol set before a symbol dialog stored its symbol, in the
    // undo file: the edited record, renumbered references and the borders and
    // frames that took its extent come back together. Stored with index
    // SymbolSetWithColors, the colour tables come back with it too (an import
    // that brought colours); else colours changed since stay as they are.
    u_SymbolSet = 17,
    u_Course = 258, u_BackgroundMap = 264, u_Bookmark = 274, u_LayoutImage = 283, u_PrintRectangles = 285,
    u_TextBlock = 287,
    u_Scale = 1295,
};
// The index of a u_SymbolSet step that also takes the colour tables back.
constexpr uint32_t SymbolSetWithColors = 1;
// The names the document's object access records under.
enum : int32_t {
    ukPrepared = u_Begin, ukAppended = u_Append, ukChanged = u_Save, ukDeleted = u_Delete,
    ukSelectionPrepared = u_SaveMulti,
};

// Shared by every window: while false nothing is recorded; true while undo
// or redo runs.
inline bool UndoEnabled = true;
inline bool UndoRedoRunning = false;

// The interface installs these; without them nothing is redrawn or refreshed.
// Redraw a map rectangle grown by the symbols' extent.
inline void (*UpdateRectHook)(const LRect& rc) = nullptr;
// The Undo and Redo buttons follow CanUndo and CanRedo.
inline void (*UndoRedoButtonsHook)() = nullptr;
// The layout editor reloads itself from the parameter strings.
inline void (*LayoutEditorReloadHook)() = nullptr;
// A course-setting project reloads its course objects and course box
// (full), or only repaints the course paint box.
inline void (*CourseSettingReloadHook)(bool full) = nullptr;

// A sketch stroke as the undo ring keeps it: one block of its head (the
// point count at SketchStrokePointsAt) and its points, 8 bytes each.
constexpr size_t SketchStrokeHeadSize = 56;
constexpr size_t SketchStrokePointsAt = 40;
// What the undo ring asks of a document's sketch layer; the sketch layer
// installs it. Without it, or without a sketch layer, sketch steps change nothing.
struct TSketchHooks {
    // The document has a sketch layer; the other routines are asked only then.
    bool (*Present)(TKmd& kmd) = nullptr;
    // The number of sketch layers, the current one (from 1) and its change.
    int32_t (*LayerCount)(TKmd& kmd) = nullptr;
    int32_t (*CurrentLayer)(TKmd& kmd) = nullptr;
    void (*SetLayer)(TKmd& kmd, int32_t layer) = nullptr;
    // The strokes of the current layer; -1 when there is no current layer.
    int64_t (*StrokeCount)(TKmd& kmd) = nullptr;
    // Stroke j of the current layer as a block, and its extent.
    std::vector<char> (*StrokeBlock)(TKmd& kmd, size_t j, LRect& extent) = nullptr;
    // The stroke as it was before its last change, as a block, and its extent.
    std::vector<char> (*KeptStrokeBlock)(TKmd& kmd, LRect& extent) = nullptr;
    // Stroke j of the current layer takes the head of a block and points and
    // is stored; with keep, its present state becomes the stroke kept.
    void (*PutStroke)(TKmd& kmd, size_t j, const char* head, std::vector<TPoint> points, bool keep) = nullptr;
    void (*DeleteStroke)(TKmd& kmd, int32_t j) = nullptr;
    void (*RestoreStroke)(TKmd& kmd, int32_t j) = nullptr;
    void (*StrokeExtent)(TKmd& kmd, int32_t j, LRect& extent) = nullptr;
};
inline TSketchHooks SketchHooks;

// Recording into the active window's ring.
void StoreUndo(int32_t code, uint32_t index, int32_t dx, int32_t dy);
// A copy-all step (code 8) recorded by a pass that reads every object anyway:
// Begin stores the step, each live object is added before it changes, End
// closes the record. The map is read once instead of twice.
void StoreUndoSaveAllBegin();
void StoreUndoSaveAllObject(TKmd& kmd, uint32_t n, const TZelkObject& object);
void StoreUndoSaveAllEnd();
// A change-several step (code 6) recorded the same way, by a pass that reads
// the objects it changes anyway: StoreUndoSaveAllObject adds each before it
// changes, StoreUndoSaveAllEnd closes the record; undo and redo redraw extent.
// bytes, when known, is what the objects' records will take: the file gets
// its room at once.
void StoreUndoSaveMultiBegin(const LRect& extent, uint64_t bytes = 0);
void StoreUndoParameterString(int32_t code, uint32_t listPosition, const QString& oldString, const QString& newString);
void StoreUndoParameterStringArray(int32_t code, const std::vector<int32_t>& positions, const QStringList& oldStrings,
                                   const QStringList& newStrings);
void StoreUndoParameterStringList(int32_t code, const TNumStringList& oldList, const TNumStringList& newList);
// The whole list before and after a change that adds or removes strings
// (so far the course list, code u_Course).
void StoreUndoWholeStringList(int32_t code, const TNumStringList& oldList, const TNumStringList& newList);
void SetUndoRect(const LRect& rc);
// A press that prepared a change and then changed nothing: its bare begin,
// the latest step of the ring, goes again, so Undo stays as it was.
void WithdrawEmptyAction();
bool CanUndo();
bool CanRedo();
void ClearUndo();

// Undo and redo of the active window's latest or next action.
void MakeUndo();
void MakeRedo();

// The process's undo file in the per-user temporary folder: created once at
// start-up, deleted when the program ends. Left-over files whose owner no
// longer runs are removed first.
bool CreateUndoFile(const QString& folder);
void DeleteUndoFile();
// No document window is left: nothing refers to the file's records any more.
void TruncateUndoFile();
QString UndoFileName();
uint64_t UndoFileSize();

}
