// NonModalForms.h — the tool windows that show data of the current document:
// hidden while another document becomes current and shown again where the
// user left them, and given the texts of a new interface language.
#pragma once
#include <cstdint>
#include <functional>

class QWidget;

namespace NonModalForms {

// Where a window stood when it was hidden.
struct TNonModalFormState {
    bool Visible = false;
    int32_t Top = 0, Left = 0, Height = 0, Width = 0;
};

// The windows, in the order they are handled. The first nine are remembered
// and shown again; the others are only hidden.
enum class TWindow {
    Colors, BackgroundMapOptions, SelectByProperties, SelectedObjectTable, ObjectInformation,
    MapRubbersheeting, MapLocalTransformation, SymbolStatusManager, SketchLayerManage,
    ReloadSelection, InsertGlyphs, LaserDistanceMeter, FindReplaceText, MoveAndDuplicateObject,
    MoveDuplicateParallelBySpecifiedDistance, CropObjects, MirrorAndDuplicateObject, Routing,
    DemLidarPointCloudManager, OnlineMapServices,
};
inline constexpr int RememberedCount = 9;
inline constexpr int WindowCount = 20;

// How the list reaches one window. Find gives the window while it exists
// (nullptr before it is made, so nothing is made only to be asked); the two
// steps run when the window is hidden: HideEdit when it was visible,
// ForgetSelection whether it was or not.
struct TSlot {
    std::function<QWidget*()> Find;
    std::function<void()> HideEdit;
    std::function<void()> ForgetSelection;
};
// The program puts its windows in at start-up (tests put stand-ins); returns
// what the slot held. An empty slot is skipped.
TSlot SetSlot(TWindow window, TSlot slot);

void ResetVisibleNonModalForms();
void CloseVisibleNonModalForms();
void OpenVisibleNonModalForms();
bool IsOneNonModalFormsVisible();
void ChangeLanguage();

const TNonModalFormState& State(TWindow window);

}  // namespace NonModalForms
