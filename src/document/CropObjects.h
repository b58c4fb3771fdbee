// CropObjects.h — Object > Crop objects without its window: a set of objects
// cut to a rectangle or to a chosen line or area object, or with that shape
// punched out of them. The dialog in tools/CropObjectsDlg keeps the choices
// here; contour creation and the new-map wizard crop to a rectangle through
// the same routine.
#pragma once
#include <cstdint>
#include <vector>

namespace CropObjects {

// Which objects are cropped.
enum TObjectSet : int32_t { osAllObjects = 0, osAllObjectsFromSelectedSymbols = 1, osOnlyChosenObjects = 2 };

struct TCropSettings {
    TObjectSet ObjectSet = osAllObjects;
    // The part-of-map rectangle; else the object cuttingObjectIndex.
    bool UseCroppingRectangle = true;
    bool DeleteCroppingObject = false;
    // Keep what lies outside the shape instead of what lies inside.
    bool CutAHole = false;
};

// The choices as the user last left them in the dialog; features that crop
// without it change only what they need.
inline TCropSettings Settings;
// The chosen objects of osOnlyChosenObjects, each listed once.
inline std::vector<uint32_t> objectsToCropList;
// The chosen cropping object; 0 none.
inline uint32_t cuttingObjectIndex = 0;

// What one crop did.
struct TCropResult {
    bool Walked = false;          // the objects were walked (the undo steps are stored)
    uint32_t Appended = 0;        // new objects: the pieces
    uint32_t Deleted = 0;         // objects cut into pieces or lying outside
    uint32_t KeptWhole = 0;       // lines and areas the shape left whole, kept under their index
    uint32_t FailedObjects = 0;   // objects left as they were because a piece could not be stored
};

// A document is open, no course preview, no symbol editor, at least one
// object index entry.
bool IsFunctionEnabled();
// Lists l for osOnlyChosenObjects; false when it is listed already.
bool AddToCropList(uint32_t l);
// The crop with these settings on the current document, as one undo action.
// Objects whose pieces could not all be stored are left whole and reported.
TCropResult Crop(const TCropSettings& settings);
// What contour creation and the wizard run: the rectangle as the shape,
// the other choices as they stand.
TCropResult CropToPartOfMapRectangle();

// The document window lets pending input and paints through every 100 objects.
inline void (*ProcessMessagesHook)() = nullptr;
// The dialog closes at the end of a crop (it restores the work mode).
inline void (*CropFinishedHook)() = nullptr;

}
