// ConvertIntoGraphicObject.h — Object > Convert into Graphic Object and
// Convert into Image Object: the renderer draws each selected object colour
// by colour into the drawing layer's object-making device, and what it draws
// replaces the object. Graphic objects carry a colour number, image objects
// their colour as CMYK.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

class TKmd;
struct TBaseSym;

// What the conversions ask of course setting and of the layout; each answers
// as without that feature while it is not installed.
namespace ConvertHooks {
// A temporary, course-symbol or course-preview object is selected in a
// course-setting map (such a selection is not converted).
inline bool (*CourseObjectSelectedHook)(const TKmd& kmd) = nullptr;
// The layout elements appended between these are listed at once when the
// last batch ends.
inline void (*BeginLayoutBatchHook)(TKmd* kmd) = nullptr;
inline void (*EndLayoutBatchHook)(TKmd* kmd) = nullptr;
}

namespace ConvertIntoGraphicObject {

bool IsFunctionEnabled();
// Converts the selection; the new objects end up selected. Returns them.
std::vector<uint32_t> Command();
// Draws each object of kmd (the current document) through the object-making
// device into new objects appended to kmd; the drawn objects stay. made hears
// (drawn object, new object) for each; goOn(k) false before object k stops.
void DrawIntoGraphicObjects(TKmd& kmd, const std::vector<uint32_t>& objects, int32_t device,
                            const std::function<void(uint32_t, uint32_t)>& made,
                            const std::function<bool(size_t)>& goOn);

}

namespace ConvertIntoImageObject {

bool IsFunctionEnabled();
// Converts the selection: objects with a symbol are drawn into image objects,
// graphic objects become image objects in place (unless their colour number
// is missing). The converted and new objects end up selected.
std::vector<uint32_t> Command();

}

namespace ConvertIntoLayoutObject {

// A document is open, neither editor is active, no course setting, and a
// current object or several selected.
bool IsFunctionEnabled();
// Turns the selection of source into layout elements of the current
// document, colour by colour, bottom colour first: texts become texts in
// their symbol's text colour, the rest is drawn into lines and areas. The
// converted objects are deleted from source; with source the current
// document both steps are undoable. Returns the new elements.
std::vector<uint32_t> Command(TKmd& source);
// The object string of a converted text: font, a alignment, s size
// (points, 1 decimal), b bold, i italic.
QString TextPropertiesString(const TBaseSym* sym);

}
