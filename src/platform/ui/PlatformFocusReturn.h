// PlatformFocusReturn.h — the window behind a modal box or dialog gets the
// keys again once it is gone.
#pragma once
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace Platform {

// A window manager gives the keys back itself; without one (a bare X server,
// the offscreen platform) no window would take them, and keys such as Ctrl+S
// or Delete would reach nothing. Qt may still count the window active then,
// so it is asked for again; a window of ours that the answer brought up
// keeps the keys.
class TFocusReturn {
public:
    TFocusReturn() : Window(QApplication::activeWindow()), Focus(QApplication::focusWidget())
    {
        // A box right after another one closed can come before the window
        // behind is active again: the program's main window is meant.
        if (!Window)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits("QMainWindow")) {
                    Window = w;
                    break;
                }
    }
    ~TFocusReturn()
    {
        QWidget* active = QApplication::activeWindow();
        if (!Window || !Window->isVisible() || (active && active != Window))
            return;
        Window->activateWindow();
        if (Focus && Focus->window() == Window)
            Focus->setFocus();
    }
    TFocusReturn(const TFocusReturn&) = delete;
    TFocusReturn& operator=(const TFocusReturn&) = delete;

private:
    QPointer<QWidget> Window;
    QPointer<QWidget> Focus;
};

}
