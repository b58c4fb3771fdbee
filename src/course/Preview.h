// Preview.h — the course preview on the map: course objects hidden and shown,
// start triangle, cut connection lines, control numbers, titles and sheets.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

namespace Preview {

// What the preview asks of the interface; unset hooks do nothing.
struct THooks {
    std::function<void(bool busy)> SetBusyCursor;
    std::function<void()> RedrawMap;
    std::function<void(bool enabled)> EnableResetBtn;
    std::function<void()> ClearEditMarks;
    // Switches the work mode; without it WorkMode is set directly.
    std::function<void(int32_t mode)> SetWorkMode;
    // The selected course's canvas puts its description parameters into options.
    std::function<void(int32_t courseIndex, QString& options)> SetControlDescriptionParameter;
};
THooks& Hooks();
// Makes UpdateCsPreview of the course model run this preview.
void InstallPreviewHooks();

void UpdateCsPreview();
bool MakeCoursePreview(int32_t leg, int32_t startNo, int32_t& part);
bool MakeAllObjectsPreview();
bool DrawAllCourses();
void ShowObject(uint32_t l);
void HideObject(uint32_t l);
void HideAllCourseObjects();

}

namespace CsPreview {

// Stores the edit object as stored preview object under key.
bool AppendCsPreview(const QString& key);
// Width of the text of all controls and texts set with the CdTextControl symbol.
int32_t GetTextCdWidth();

}
