// LayoutEdit.h — the layout editor: layout-edit mode of a document, the
// properties its panel gives new and selected layout elements, and the
// rules of the panel's list and buttons. The panel itself (print/ui) shows
// and edits TPanelValues.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "foundation/StringX.h"

class TKmd;
class TLayout;
class TZelkObject;
struct TBaseSym;

namespace LayoutEdit {

// What the panel's controls hold.
struct TPanelValues {
    int32_t Type = 2;                      // 2 line, 3 area, 4 text (0: no type button down)
    TCmyk Cmyk{0, 0, 0, 255};
    int32_t Opacity = 100;                 // %
    QString LineWidth = QStringLiteral("1");   // mm, as typed
    QString FontName = QStringLiteral("Arial");
    QString Size = QStringLiteral("12");   // pt, as typed
    bool Bold = false, Italic = false;
    int32_t Alignment = 0;                 // 0 left, 1 centre, 2 right, 3 justified
};
TPanelValues& Panel();

// The text properties of the last text element edited or set up: the
// defaults of the next text.
inline QString LastLayoutTextProperties;
inline uint8_t FirstSelectedObjectType = 0;
inline bool MixedLayoutObjectTypes = false;
// The view's ruler setting before the editor opened.
inline bool SaveShowRulers = false;

// Symbol -4 with the panel's object type: as the active symbol it makes the
// drawing tools draw layout elements.
TBaseSym& LayoutPseudoSymbol();
// 2 with Line, 3 with Area, with Text 5 for a formatted edit object else 4; 2 with none.
uint8_t GetLayoutObjectTypeFromPanel(const TZelkObject& edit);

// A text properties string: font, then a alignment, s size (1 decimal), b, i.
QString TextPropertiesString(const QString& font, int32_t alignment, double size, bool bold, bool italic);

// The panel from the selection (or the edit object); with nothing selected,
// the defaults of new elements. Makes the pseudo symbol active.
void SetupLayoutEditPanel(TKmd& kmd);
// The panel's values into an element; with mixed types only colour and opacity.
void GetLayoutObjectPropertiesFromPanel(TZelkObject& o, bool newObject);
// The panel's values into the selected elements, undoable; with nothing
// selected a line edit object takes the width of the next line.
void UpdateLayoutObjectProperties(TKmd& kmd);

// Enable states of the panel.
struct TEnableState {
    bool LineGroup = false, AreaGroup = false, TextGroup = false;
    bool List = false, Convert = false, Remove = false, MoveUp = false, MoveDown = false;
};
// actRow (1-based) is clamped to the list.
TEnableState UpdateEnable(const TLayout& layout, int& actRow);
// A long image path: its drive, "\...\" and the file name.
QString ListedName(const QString& firstField, int maxChars);

// Layout > Edit Layout: layout-edit mode on, rulers shown, undo emptied.
bool IsFunctionEnabled();
bool Open(TKmd& kmd);
// Closing the panel: mode off, rulers as they were, undo emptied.
void Close(TKmd& kmd);

// The docked panel, installed by the interface.
struct THooks {
    std::function<void()> ShowPanel;     // dock and show it
    std::function<void()> HidePanel;
    std::function<void()> Reload;        // refill the list and the controls
};
THooks& Hooks();

}
