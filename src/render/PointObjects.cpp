#include "render/PointObjects.h"

void DrawPointObject(TRenderDocument&, int32_t, int32_t) {}
void DrawPointSymbol() {}
void DrawTextPointSymbol(TRenderDocument&) {}
