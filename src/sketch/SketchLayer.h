// SketchLayer.h — the sketch layer of a document (unit SketchLayerSys).
#pragma once
#include "sketch/SketchLayerSys.h"
