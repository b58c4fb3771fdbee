// PlatformAbort.h — Escape as the abort key of long operations. Qt cannot
// look into the event queue without dispatching, so an application-wide
// event filter watches the key presses that the operation's own event
// processing lets through, and raises the abort flag.
#pragma once
#include <atomic>

namespace Platform {

// While watching, an Escape press anywhere in the application sets *flag and
// is consumed (it would otherwise also close the dialog under the work).
void WatchEscape(std::atomic<bool>* flag);
void StopWatchingEscape();
bool WatchingEscape();

}
