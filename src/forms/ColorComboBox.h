// ColorComboBox.h — a drop-down list of the current document's colours, each
// item drawn in its colour and keeping its colour number.
#pragma once
#include <cstdint>

class QComboBox;

// Fills the box and selects the colour number, or the first colour when the
// table has no such number.
void LoadColorsToComboBox(QComboBox* box, int32_t colorNumber);
// The colour number of the selected item; 0 when none is selected.
int32_t GetSelectedColorNumber(const QComboBox* box);
// Selects the item of the number; false (selection unchanged) when absent.
bool SelectColorNumber(QComboBox* box, int32_t colorNumber);
