#include "render/LineTextObjects.h"

void DrawLineTextObject(TRenderDocument&) {}
