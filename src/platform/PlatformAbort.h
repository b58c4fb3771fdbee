// PlatformAbort.h — Escape as the abort key of long operations. Qt cannot
// look into the event queue without dispatching, so an application-wide
// event filter watches the key presses that the operation's own event
// processing lets through, and raises the abort flag.
#pragma once
#include <functional>

namespace Platform {

// While watching, an Escape press anywhere in the application calls onEscape.
// The key goes on to its window: a watch left open by a failed operation must
// not take Escape away from every dialog.
void WatchEscape(std::function<void()> onEscape);
void StopWatchingEscape();
bool WatchingEscape();

}
