// EditChecks.h — the number checks of dialogs now live with the other control helpers.
#pragma once
#include "forms/Boxes.h"
