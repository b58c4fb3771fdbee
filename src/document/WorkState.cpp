/*
 * Gives the header's two extern mode numbers their single storage.
 */
#include "document/WorkState.h"

// 13 is wmCurve, valid for both.
int32_t WorkMode = 13;
int32_t LineMode = 13;
