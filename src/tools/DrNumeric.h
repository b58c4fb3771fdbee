// DrNumeric.h — drawing by typed values (tool 12) and the logic of the
// numeric toolbar: the first point by its position, each further point of a
// line or area by position or by a vector from the last one; points take an
// offset vector or a direction, texts and rectangles a size and an angle.
// A click in the map fills the fields from the clicked position; "Next" adds
// what the fields describe and "End" stores the object.
#pragma once
#include <cstdint>
#include <functional>

#include "document/MapCoordinate.h"

class QWidget;

namespace DrNumeric {

// The map point at which the typed input continues; its cross is MarkNumeric's.
inline TPoint NumericPos{};
// The object type the toolbar was last set up for.
inline int32_t ObjType = 0;
// The first point of the object has been entered.
inline bool Started = false;
// The stored line that shows the path entered so far; 0 none.
inline uint32_t TempObjIndex = 0;

// The widget holding the toolbar's controls, found by their names (NumEastingB,
// NumMBtn, ...); the main window installs its numeric toolbar.
inline std::function<QWidget*()> ToolbarHook;

void DrNumericInit();
void DrNumericClose();
void DrNumericLDown();
void DrNumericMove1();
void DrNumericMove2();
void DrNumericLUp();
void DrNumericChar(uint16_t key);

// Shows the toolbar's fields that fit the object type and the state, and
// keeps the temporary object up to date.
void UpdateNumericToolbar();
// Validates the visible fields and adds the point they describe.
bool GetData();
// "Next", "End" and the frame over the background maps.
void DrNumericNext();
void DrNumericFinish();
void DrNumericEntire();
// An easting or northing field changed: the cross follows it.
void DrNumericPositionChange();
// The point lies within the drawing area; else the message, with the focus on the field.
bool CheckPosition(const TPoint& p);

// The decimals of metre values taken from the map at the current zoom.
int MetreDecimals();

void Install();

}
