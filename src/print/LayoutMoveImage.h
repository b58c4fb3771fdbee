// LayoutMoveImage.h — moving, stretching and turning the selected layout
// images. The editing tools drive it: one working record per selected image,
// the new placement written into the strings, one undo step (code 283) with
// the old and new strings per finished action.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

#include "document/MatrixPolyRect.h"

class TLayout;

// One selected image while it is moved, stretched or turned.
struct TMoveImageList {
    int Index = 0;                    // position in the layout's ObjectsList
    QString SaveParameterString;      // the string when the action started
    QString ParameterString;          // the current string
    LRect Extent{};
    int32_t SaveOffsetX = 0, SaveOffsetY = 0;   // x, y × 25,600
    double SavePixX = 0, SavePixY = 0;          // u, v × 25,600, at least 1
    double SaveAng1 = 0, SaveAng2 = 0;          // a, b in degrees
    int32_t NewOffsetX = 0, NewOffsetY = 0;
    double NewPixX = 0, NewPixY = 0;
    double NewAng1 = 0, NewAng2 = 0;
    int32_t SaveWidth = 0, SaveHeight = 0;      // of Extent at the start
};

namespace LayoutMoveImage {

// In the order of the layout's SelectedImagesList.
inline std::vector<TMoveImageList> MoveImageList;
// 0 no action, 1 move, 2 resize, 3 rotate by an angle, 4 set the angle.
enum : int32_t { miNone = 0, miMove = 1, miResize = 2, miRotate = 3, miDirection = 4 };
inline int32_t MoveImageMode = miNone;
inline TPoint MoveImageStartPoint{};
// Whose image selection the records hold: the records are one array for the
// program, the selections are each document's.
inline const TLayout* MoveImageListOwner = nullptr;

// The XOR marks of one image's extent; the editing tools install them.
struct THooks {
    std::function<void(const LRect& extent)> MarkLayoutImages, UnmarkLayoutImages;
};
THooks& Hooks();

// The records of the current document's selection, rebuilt when they were
// another document's.
void EnsureRecordsOfCurrentDocument();
void ResetMoveImageMode();
void ShowImageMarks();
void HideImageMarks();
void EraseImageMarks();
// Record i's extent from its string, and the layout's SelectedImagesExtent.
void UpdateSelectedImagesExtent(int i);
// The start values of every record.
void LoadMoveImageList();
void StartMoveImages(int32_t mode);
// Follows the cursor (CursorPosMap) while moving; stores no undo step.
void MoveImages();
// Writes the final values into the strings and stores the undo step;
// angle10 in tenths of a degree for modes 3 and 4. True when a record was
// processed in modes 1 to 4. The caller opens the undo action, so that the
// images join the objects changed in the same action.
bool ApplyImageTransformation(int32_t angle10);
void FinishMoveImages();
// Ends an action whose placement the tool wrote itself (arrow keys): the
// undo step of the written strings.
void FinishWrittenImages();
// Puts back the strings an unfinished action started from; no undo step.
void CancelMoveImages();
// A tool's own placement of record i (stretch, arrow keys): the string into
// the record, the layout's list and the file, the extent refreshed.
void SetRecordString(int i, const QString& s);
// Turns the selected images in one call: mode 3 by angle10, mode 4 to it
// (tenths of a degree); the undo action is the caller's.
bool TransformSelectedImages(int32_t mode, int32_t angle10);

}
