// WorkScript.h — the windows a running script closes: the active document
// window, or the main window. Each ends the running tool and clears the busy
// flags first.
#pragma once

namespace Work {

void XmlScriptFormClose();
void ZelkClose();

}
