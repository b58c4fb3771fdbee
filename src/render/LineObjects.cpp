#include "render/LineObjects.h"

void DrawLineObject(TRenderDocument&) {}
