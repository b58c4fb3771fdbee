// MenuItemLooks.h — an item state's checked mark, visibility, caption and
// tag put on its menu action (enabling stays with each caller's own rule).
#pragma once
#include <QAction>

#include "shell/MenuState.h"

namespace MenuState {

void ApplyItemLooks(QAction& a, const TItemState& st);

}  // namespace MenuState
