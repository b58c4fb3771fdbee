// GpsRecording.h — map objects made from real-time GPS positions: a point at
// the current or averaged position, a line or area whose vertices are the
// positions walked (normal vertices, which pass the save rule and stop while
// paused) or the positions at each start click (corner vertices). Recording
// grows the program's edit object and stores it through the document.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "document/MapCoordinate.h"

namespace GpsRealTime {

// A collected position for an averaged point: map units and height (mm << 8).
struct TGpsPoint3 {
    int32_t x = 0, y = 0, z = 0;
};

// The draft shows at most this many of the last vertices.
constexpr uint32_t MaxDraftVertices = 1000;

struct TRecording {
    bool IsLineOrAreaMeasured = false;
    TPoint LastGpsPoint{};
    // The object recorded is an existing one read back, saved over its entry.
    bool Continue = false;
    uint32_t ContinueIndex = 0;
    std::vector<TGpsPoint3> AveragePositions;
    // The selector: 0 normal vertices, 1 corner vertices.
    int32_t VertexType = 0;
    // The draft on screen and the first vertex it draws.
    bool DraftShown = false;
    uint32_t DraftFirst = 0;
};
TRecording& Recording();
void ResetRecording();

// What recording asks of the program; each stays empty where not needed.
struct TRecordingHooks {
    // WorkMode 5 and its tool (the GPS tool), the running tool ended first.
    std::function<void()> StartGpsTool;
    // The draft from vertex first in XOR: drawn once to show, once more to erase.
    std::function<void(uint32_t first)> XorDraft;
    std::function<void()> RedrawView;
    std::function<void()> UndoRedoButtons;
    std::function<void()> UpdateToolBar;
};
TRecordingHooks& RecordingHooks();

// The panel's buttons.
void StartGpsMeasurementBtnClick();
void PauseGpsMeasurementBtnClick(bool down);
void StopGpsMeasurementBtnClick();
// The number of collected positions afterwards.
size_t AddGpsPositionBtnClick();
// Each shown position inside the drawing area while the selector is on normal vertices.
void AddGpsVertex();
void AddGpsCornerVertex();
bool MakeZelkPointElement();
// Stores the recorded line or area (at least 2 vertices) and ends the recording.
bool MakeZelkLineElement();

}
