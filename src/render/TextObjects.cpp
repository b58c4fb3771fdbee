#include "render/TextObjects.h"

void DrawTextObject(TRenderDocument&) {}
