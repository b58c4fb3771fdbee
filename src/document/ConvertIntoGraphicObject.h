// ConvertIntoGraphicObject.h — Object > Convert into Graphic Object and
// Convert into Image Object: the renderer draws each selected object colour
// by colour into the drawing layer's object-making device, and what it draws
// replaces the object. Graphic objects carry a colour number, image objects
// their colour as CMYK.
#pragma once
#include <cstdint>
#include <vector>

namespace ConvertIntoGraphicObject {

bool IsFunctionEnabled();
// Converts the selection; the new objects end up selected. Returns them.
std::vector<uint32_t> Command();

}

namespace ConvertIntoImageObject {

bool IsFunctionEnabled();
// Converts the selection: objects with a symbol are drawn into image objects,
// graphic objects become image objects in place (unless their colour number
// is missing). The converted and new objects end up selected.
std::vector<uint32_t> Command();

}
