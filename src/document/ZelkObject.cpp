// ZelkObject.cpp — the map object.
#include "document/ZelkObject.h"

TZelkObject::TZelkObject() : Poly(InitialCapacity) {}
