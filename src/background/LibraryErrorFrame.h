// LibraryErrorFrame.h — the setjmp frame the C image libraries (libpng,
// libjpeg) jump back to when they give up.
#pragma once

#include <csetjmp>

namespace LibraryErrorFrame {

// Runs f inside the error frame e.Jump: false when the library gave up. f
// keeps nothing with a destructor alive across a library call, so the jump
// skips no destructor; the caller destroys the library object.
template <class E, class F>
bool Guarded(E& e, F&& f) {
    if (setjmp(e.Jump))
        return false;
    f();
    return true;
}

}
