#include "render/RectangleObjects.h"

void DrawRectangleObject(TRenderDocument&) {}
