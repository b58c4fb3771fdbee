// PlatformAbort.h — Escape as the abort key of long operations. Qt cannot
// look into the event queue without dispatching, so an application-wide
// event filter watches the key presses that the operation's own event
// processing lets through, and raises the abort flag.
#pragma once
#include <atomic>
#include <functional>

class QObject;

namespace Platform {

// While watching, an Escape press anywhere in the application calls onEscape.
// The key goes on to its window: a watch left open by a failed operation must
// not take Escape away from every dialog.
void WatchEscape(std::function<void()> onEscape);
void StopWatchingEscape();
bool WatchingEscape();

// Long drawing: while a watch lives, Poll lets the filter see the input that
// has arrived; it raises the caller's flag as the keys ask and holds the input
// back until the work ends, when it is delivered as if it had waited in the
// queue (a click on the map must not reach a tool in the middle of a paint).
enum class TAbortKeys {
    EscapeOnly,        // exports, printing, imports: Escape alone
    AnyActionOrClick,  // painting: any key but Shift, Ctrl, Alt, space and Tab, or a mouse click
};

// While one of these lives, Poll lets the filter see the input that has
// arrived and raises flag as the keys ask. Nested watches take the innermost keys.
class TUserAbortWatch {
public:
    TUserAbortWatch(std::atomic<bool>& flag, TAbortKeys keys);
    ~TUserAbortWatch();
    TUserAbortWatch(const TUserAbortWatch&) = delete;
    TUserAbortWatch& operator=(const TUserAbortWatch&) = delete;

    // Looks at the input that has arrived; cheap enough for every drawn object.
    static void Poll();
};

// Whether a watch lives and holds the input back.
bool HoldingInput();

// Runs call from the event loop, once no watch holds the input: a dialog
// asked for by a timer must not open in the middle of a drawing, whose
// event processing runs that timer. Dropped when context is gone.
void PostWhileInputIsFree(QObject* context, std::function<void()> call);

}
