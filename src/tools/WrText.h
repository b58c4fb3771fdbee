// WrText.h — typing into a text object. The text tool is not built yet: its
// entry points do nothing.
#pragma once

namespace WrText {

// Applies the keys typed into a text object since the last call (idle time).
inline void ProcessTextEntry() {}

}
