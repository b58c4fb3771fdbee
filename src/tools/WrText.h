// WrText.h — typing into a text object. The text tool is not built yet: its
// entry points do nothing until it installs them.
#pragma once
#include <cstdint>
#include <functional>

namespace WrText {

// Applies the keys typed into a text object since the last call (idle time).
inline void ProcessTextEntry() {}

// The caret and clipboard keys of the typing (Qt key codes).
struct TTyping {
    std::function<void(int key)> CursorPosition;
    std::function<void()> Copy, Paste, Cut, Delete, Init;
    // The mouse on the text being typed, the end of the typing, a typed character.
    std::function<void()> LDown, Move2, LUp, DblClick, Close;
    std::function<void(uint16_t ch)> AddChar;
};
inline TTyping& Typing() {
    static TTyping typing;
    return typing;
}
inline void WrTextCursorPosition(int key) {
    if (Typing().CursorPosition)
        Typing().CursorPosition(key);
}
inline void Run(const std::function<void()>& f) {
    if (f)
        f();
}
inline void WrTextCopy() { Run(Typing().Copy); }
inline void WrTextPaste() { Run(Typing().Paste); }
inline void WrTextCut() { Run(Typing().Cut); }
inline void WrTextDelete() { Run(Typing().Delete); }
inline void WrTextInit() { Run(Typing().Init); }
inline void WrTextLdown() { Run(Typing().LDown); }
inline void WrTextMove2() { Run(Typing().Move2); }
inline void WrTextLUp() { Run(Typing().LUp); }
inline void WrTextDblClick() { Run(Typing().DblClick); }
inline void WrTextClose() { Run(Typing().Close); }
inline void WrTextAddChar(uint16_t ch) {
    if (Typing().AddChar)
        Typing().AddChar(ch);
}

}
