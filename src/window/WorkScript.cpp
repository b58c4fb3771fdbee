// WorkScript.cpp — the document and main windows closed by a running script.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "window/WorkScript.h"
#include "window/Work.h"
#include "window/WorkModes.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"

namespace Work {

// With no active document window it returns before the tool or the flags are touched. Otherwise
// the window is taken first, then the work mode ends, and then the window closes.
void XmlScriptFormClose() {
    try {
        TMdiChild* child = ActiveChild();
        if (!child)
            return;
        CloseWorkMode();
        Painting = false;
        Working = false;
        child->close();
        // Events left by the closing are handled while Working is still false; only then is it set
        // again.
        QCoreApplication::processEvents();
        Working = true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.XmlScriptFormClose"), QString::fromUtf8(e.what()));
    }
}

// Unlike XmlScriptFormClose, it leaves Working false. topLevelWidgets() returns a list of its own,
// so closing a window does not disturb the loop.
void ZelkClose() {
    try {
        CloseWorkMode();
        Painting = false;
        Working = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible())
                main->close();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.ZelkClose"), QString::fromUtf8(e.what()));
    }
}

}  // namespace Work
