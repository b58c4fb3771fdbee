// The mobile toolbar: latched Shift, Ctrl and Alt, and the keys a touch
// screen lacks, sent to the active document window.
#include "app/MainFm.h"

#include <QAction>
#include <QWidget>

#include "shell/Toolbar.h"
#include "document/Act.h"
#include "document/Files.h"
#include "document/WorkState.h"
#include "window/Work.h"

namespace {

// The active document window's key handlers, only with a map open.
TMdiChild* KeyTarget() {
    if (!MapIsOpen)
        return nullptr;
    if (TMdiChild* c = Work::ActiveChild())
        return c;
    // The current document's window, also while the main window is not the active one.
    return ::Act ? dynamic_cast<TMdiChild*>(::Act->Form) : nullptr;
}

void KeyDown(int key) {
    if (TMdiChild* c = KeyTarget())
        c->FormKeyDown(key, Qt::NoModifier);
}

void KeyUp(int key) {
    if (TMdiChild* c = KeyTarget())
        c->FormKeyUp(key, Qt::NoModifier);
}

}

void TMainFm::ConnectMobileToolbar() {
    auto down = [this](const char* n) {
        QAction* a = Action(QString::fromLatin1(n));
        return a && a->isChecked();
    };
    Handlers[QStringLiteral("MobileShiftBtn")] = [down] { Toolbar::MobileShiftLatched = down("MobileShiftBtn"); };
    Handlers[QStringLiteral("MobileCtrlBtn")] = [down] { Toolbar::MobileCtrlLatched = down("MobileCtrlBtn"); };
    Handlers[QStringLiteral("MobileAltBtn")] = [down] {
        if (!KeyTarget())
            return;
        Toolbar::MobileAltLatched = down("MobileAltBtn");
        if (Toolbar::MobileAltLatched)
            KeyDown(Qt::Key_Alt);
        else
            KeyUp(Qt::Key_Alt);
    };
    Handlers[QStringLiteral("MobileTabBtn")] = [this, down] {
        if (!KeyTarget())
            return;
        if (CurrentEditControl) {
            // Tab goes on from the control that had the focus, as the key would.
            QWidget* next = Toolbar::MobileShiftLatched ? CurrentEditControl->previousInFocusChain()
                                                        : CurrentEditControl->nextInFocusChain();
            if (next)
                next->setFocus(Toolbar::MobileShiftLatched ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            if (QAction* a = Action(QStringLiteral("MobileTabBtn")))
                a->setChecked(false);
            return;
        }
        if (down("MobileTabBtn"))
            KeyDown(Qt::Key_Tab);
        else
            KeyUp(Qt::Key_Tab);
    };
    Handlers[QStringLiteral("MobileBackspaceBtn")] = [] {
        TMdiChild* c = KeyTarget();
        if (!c)
            return;
        if (Toolbar::MobileAltLatched) {
            KeyDown(Qt::Key_Backspace);
        } else {
            QChar backspace(8);
            c->FormKeyPress(backspace);
        }
    };
    const std::pair<const char*, int> arrows[] = {{"MobileArrowUpBtn", Qt::Key_Up},
                                                  {"MobileArrowDownBtn", Qt::Key_Down},
                                                  {"MobileArrowLeftBtn", Qt::Key_Left},
                                                  {"MobileArrowRightBtn", Qt::Key_Right}};
    for (const auto& [n, key] : arrows) {
        const int k = key;
        Handlers[QString::fromLatin1(n)] = [k] { KeyDown(k); };
    }
    // The function keys go out whether or not a map is open.
    for (int i = 2; i <= 12; ++i) {
        const int key = Qt::Key_F1 + (i - 1);
        Handlers[QStringLiteral("MobileF%1Btn").arg(i)] = [key] { Work::SendKeyInput(key); };
    }
    Handlers[QStringLiteral("MobileEnterBtn")] = [] {
        if (KeyTarget())
            Work::SendKeyInput(Qt::Key_Return);
    };
}
