// Optimize.h — Map > Optimize/Repair: the current map's work file rewritten
// compactly through the subset writer, damaged objects repaired or left out,
// records that refer to objects renumbered, and the document reloaded.
//
// Bulk commands run it silently to compact the map after their work. The
// work file is replaced in one rename, so a failure at any point leaves it
// as it was, byte for byte.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

namespace Optimize {

// What the result dialog shows of the last run.
struct TOptimizeResult {
    uint32_t OldFileSize = 0;
    uint32_t NewFileSize = 0;
    uint32_t Repaired = 0;
    uint32_t Deleted = 0;          // every object left out, the spurious ones included
    uint32_t Spurious = 0;
    uint32_t Unsymbolized = 0;
    uint32_t UnknownSymbol = 0;
    uint32_t InvalidSymbolType = 0;
    int32_t SketchFeatures = 0;
    bool EmbeddedDem = false;
    uint32_t EmbeddedDemSize = 0;  // bytes, field S of the model's string
    bool Replaced = false;         // the work file holds the new file
    // Left out because damaged (the deleted count less the spurious ones).
    uint32_t Damaged() const { return Deleted - Spurious; }
};

// What the interface does around a run; each may stay empty.
struct THooks {
    // The Export and Print dock panels are closed when shown.
    std::function<void()> CloseExportAndPrintPanels;
    // With the dialog: the right panels' dock layout saved and restored.
    std::function<void()> SaveRightPanelsLayout;
    std::function<void()> RestoreRightPanelsLayout;
    // Before the work file is replaced.
    std::function<void()> RefreshStatusBarCoordinates;
    std::function<void()> HideNonModalWindows;
    std::function<void(const QString& hint)> ShowHint;
    // Every 10,000 objects of a run with the dialog.
    std::function<void()> ProcessMessages;
    // The result dialog, shown modally after a run with the dialog.
    std::function<void(const TOptimizeResult& result)> ShowResult;
    // A course-setting project's preview objects built anew after the reload.
    std::function<void()> UpdateCsPreview;
    // Layout editing was on: the layout editor opens again.
    std::function<void()> OpenLayoutEditor;
};
THooks& Hooks();

// The counts of the last run.
const TOptimizeResult& LastResult();

// Runs the command on the current document; ShowDialog from the Map menu
// (progress, hints, result dialog), false from other features (silent: no
// box, no dialog, reports go to the log). When ReplacementIndex is not 0 it
// is an object index of the old file and becomes that object's index in the
// new file, or 0 when the object was not written. True when the work file
// was replaced.
bool Command(bool ShowDialog, uint32_t& ReplacementIndex);
bool Command(bool ShowDialog);

// The first free "zelk_opttemp" + four digits + ".~cd" of the temporary
// folder, created empty and exclusively; empty when none can be had.
QString CreateOptTempFile();

}
