#include "render/AreaObjects.h"

void DrawAreaObject(TRenderDocument&, int32_t) {}
