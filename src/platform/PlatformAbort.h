// PlatformAbort.h — the user's wish to cancel long work on the GUI thread.
// Qt cannot look at waiting input without dispatching it, so an
// application-wide event filter watches the input while long work polls:
// it raises the caller's flag and holds the input back until the work ends,
// when it is delivered as if it had waited in the queue.
#pragma once
#include <atomic>

namespace Platform {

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

}
