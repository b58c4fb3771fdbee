// WrText.h — typing into a text object in the map: the caret and selection,
// the editing keys, the mouse, the clipboard and right-to-left keyboards.
// Keys change the working copy at once; the object is stored and redrawn
// once per burst, when the application becomes idle (ProcessTextEntry).
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "document/Index.h"
#include "document/ZelkObject.h"

namespace WrText {

// Typing keeps the text at most this long (lines are separated by CR LF).
constexpr int32_t MaxTypedLength = 32766;
// A click this soon after a double click selects the whole text (ms).
constexpr uint32_t WholeTextClickMs = 300;

// The working copy of LMain's text. The caret and the other end of the
// selection are the text engine's CaretPos and SelPos (AnchorPos).
inline QString TextBuf;
// 0 idle, 1 the left button is down, 3 typing deactivated.
inline int32_t TextMouseState = 0;
inline int32_t LastKeyboardLayout = -1;
inline int32_t KeyboardCodePage = 0;
inline bool RtlInput = false;
inline bool TextEntryPending = false;
inline bool TextTyped = false;
inline int32_t EntryTextLength = 0, EntryCaretLine = 0, EntryLineStart = 0, EntryLineEnd = 0;
inline bool TextChanged = false;
extern TZelkObject TextBackupObject;
inline TMainObjectIndex TextBackupEntry{};
inline uint32_t DblClickTick = 0;

// The tick counter in milliseconds (tests install their own clock).
inline std::function<uint32_t()> TickHook;
// Whether the keyboard types right to left; installed by tests. Without it
// the input method's direction and the text font's scripts decide.
inline std::function<bool()> RtlInputHook;

int32_t& AnchorPos();
int32_t& CaretPos();

void WrTextInit();
void WrTextClose();
void WrTextLdown();
inline void WrTextMove1() {}
void WrTextMove2();
void WrTextLUp();
void WrTextDblClick();
// A typed character; Escape (27) ends the typing.
void WrTextAddChar(uint16_t ch);
// End, Home, Left, Up, Right, Down as Qt key codes.
void WrTextCursorPosition(int key);
void WrTextCut();
void WrTextCopy();
void WrTextPaste();
// Puts text at the caret in place of the selection, as a paste does.
void WrTextInsert(const QString& text);
void WrTextDelete();
void ProcessTextEntry();
void WrTextDeactivate();

void ChangeText(uint16_t ch);
void DeleteMarked(QString& text);
void UpdateKeyboard();
void BeginTextEntry();
// Right-to-left text is kept in display order; what crosses the clipboard is
// turned into reading order and back. A text of right-to-left letters and
// blanks only is reversed whole; in other texts each run of right-to-left
// letters (blanks inside it included) is reversed in place. Applying it
// twice gives the text back.
QString CheckAndConvertRtlText(const QString& s);

// Puts every typing state back to its start (tests, a closed document).
void Reset();

}
