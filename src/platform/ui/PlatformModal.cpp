#include "platform/PlatformModal.h"

#include <cstdio>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWindow>

#include "platform/PlatformMessages.h"
#include "platform/ui/PlatformFocusReturn.h"

namespace Platform {
namespace {
TModalAnswerer& Answerer() {
    static TModalAnswerer answerer;
    return answerer;
}
std::function<void(QDialog&)>& Watcher() {
    static std::function<void(QDialog&)> watcher;
    return watcher;
}
}

void SetModalAnswerer(TModalAnswerer answerer) { Answerer() = std::move(answerer); }
bool HasModalAnswerer() { return bool(Answerer()); }
void SetModalWatcher(std::function<void(QDialog&)> watcher) { Watcher() = std::move(watcher); }

int RunModal(QDialog& dialog) {
    if (Watcher())
        Watcher()(dialog);
    if (Answerer()) {
        // As exec() would: a dialog made once for the program keeps the
        // result of its last showing otherwise.
        dialog.setResult(0);
        return Answerer()(dialog);
    }
    const TFocusReturn focusReturn;
    // A dialog made once for the main window, opened from another modal
    // dialog, must stand above that one: the window manager would put it
    // behind, where the modal dialog blocks it. Only the window's stacking
    // changes; the widget keeps its owner.
    QWidget* modal = QApplication::activeModalWidget();
    QPointer<QWindow> kept, window;
    if (modal && modal != &dialog && !dialog.isAncestorOf(modal) && dialog.parentWidget() != modal) {
        dialog.winId();
        window = dialog.windowHandle();
        if (window && modal->windowHandle()) {
            kept = window->transientParent();
            window->setTransientParent(modal->windowHandle());
        } else {
            window = nullptr;
        }
    }
    const int result = dialog.exec();
    if (window)
        window->setTransientParent(kept);
    return result;
}

void AnswerBoxesOnStandardError() {
    SetMessageBoxAnswerer([](const TMessageBoxRequest& r) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(r.Caption), qPrintable(r.Text));
        const int buttons = r.Style & 0xF;
        if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL)
            return int(IDNO);
        return buttons == MB_OKCANCEL ? int(IDCANCEL) : int(IDOK);
    });
    SetModalAnswerer([](QDialog& dialog) {
        std::fprintf(stderr, "%s: cancelled, no display\n", qPrintable(dialog.windowTitle()));
        return int(QDialog::Rejected);
    });
}

}
