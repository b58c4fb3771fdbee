// The non-modal tool windows as a group: hidden around a change of the
// current document, shown again where they stood, told of a new language.
#include "shell/NonModalForms.h"

#include <array>
#include <exception>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "shell/FormSaver.h"
#include "document/Kmd.h"
#include "document/Files.h"
#include "document/WorkState.h"
#include "forms/ZelkVcl.h"
#include "foundation/Messages.h"
#include "sketch/SketchLayerSys.h"

namespace NonModalForms {
namespace {

// Held inside the function, so the array exists at the first call even while other globals are
// still being initialised. The index is the TWindow value.
std::array<TNonModalFormState, RememberedCount>& States() {
    static std::array<TNonModalFormState, RememberedCount> states;
    return states;
}

std::array<TSlot, WindowCount>& Slots() {
    static std::array<TSlot, WindowCount> slots;
    return slots;
}

// Gives nullptr both for a slot without Find and for a window not made yet, so callers need one
// test only.
QWidget* WindowOf(int i) {
    const TSlot& s = Slots()[size_t(i)];
    return s.Find ? s.Find() : nullptr;
}

// The tests stop at the first false one, so no null pointer is followed when no document is
// current.
bool SketchLayerHasFeatures() {
    return MapIsOpen && CurrentKmd && CurrentKmd->SketchLayer && CurrentKmd->SketchLayer->HasFeatures();
}

// A window whose place lies on no screen now (a monitor was taken away)
// comes back at the top left of the primary screen.
QPoint OntoAScreen(const TNonModalFormState& s) {
    const QPoint topLeft(s.Left, s.Top);
    // Without a screen primaryScreen() gives nullptr, so the stored place is kept as it is.
    if (FormSaver::IsOnAScreen(topLeft) || QGuiApplication::screens().isEmpty())
        return topLeft;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    return screen.topLeft();
}

}  // namespace

// The old slot is moved out before the new one goes in, so a test can put it back with a second
// call.
TSlot SetSlot(TWindow window, TSlot slot) {
    TSlot old = std::move(Slots()[size_t(window)]);
    Slots()[size_t(window)] = std::move(slot);
    return old;
}

// Windows from ReloadSelection on have no entry in the array; they get a shared default with
// Visible false.
const TNonModalFormState& State(TWindow window) {
    static const TNonModalFormState none;
    const int i = int(window);
    return i < RememberedCount ? States()[size_t(i)] : none;
}

// Places and sizes stay, but OpenVisibleNonModalForms shows nothing until a later close marks
// windows again.
void ResetVisibleNonModalForms() {
    for (TNonModalFormState& s : States())
        s.Visible = false;
}

void CloseVisibleNonModalForms() {
    try {
        // Old marks go first, so a window the user has closed since then does not come back. A
        // second call with no opening in between finds the windows hidden and leaves nothing to
        // reopen.
        States().fill(TNonModalFormState());
        for (int i = 0; i < RememberedCount; ++i) {
            QWidget* w = WindowOf(i);
            const bool visible = w && w->isVisible();
            if (visible) {
                TNonModalFormState& s = States()[size_t(i)];
                s.Visible = true;
                s.Top = w->y();
                s.Left = w->x();
                s.Height = w->height();
                s.Width = w->width();
                w->hide();
                if (Slots()[size_t(i)].HideEdit)
                    Slots()[size_t(i)].HideEdit();
            }
            if (Slots()[size_t(i)].ForgetSelection)
                Slots()[size_t(i)].ForgetSelection();
        }
        for (int i = RememberedCount; i < WindowCount; ++i)
            if (QWidget* w = WindowOf(i); w && w->isVisible())
                w->hide();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("NonModalForms.CloseVisibleNonModalForms"), QString::fromUtf8(e.what()));
    }
}

void OpenVisibleNonModalForms() {
    try {
        for (int i = 0; i < RememberedCount; ++i) {
            const TNonModalFormState& s = States()[size_t(i)];
            if (!s.Visible)
                continue;
            // The document may have changed since the window was hidden, so the sketch layer is
            // asked for again here.
            if (TWindow(i) == TWindow::SketchLayerManage && !SketchLayerHasFeatures())
                continue;
            QWidget* w = WindowOf(i);
            if (!w)
                continue;
            w->show();
            w->move(OntoAScreen(s));
            w->resize(s.Width, s.Height);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("NonModalForms.OpenVisibleNonModalForms"), QString::fromUtf8(e.what()));
    }
}

// Asks the remembered windows only: an open Routing window alone gives false.
bool IsOneNonModalFormsVisible() {
    for (int i = 0; i < RememberedCount; ++i)
        if (QWidget* w = WindowOf(i); w && w->isVisible())
            return true;
    return false;
}

void ChangeLanguage() {
    try {
        // The cast gives nullptr for a window not made yet and for one that is no TOForm, so both
        // are passed over.
        for (int i = 0; i < WindowCount; ++i)
            if (auto* form = dynamic_cast<TOForm*>(WindowOf(i)); form && form->FormLoader())
                form->FormLoader()->LoadStrings();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("NonModalForms.ChangeLanguage"), QString::fromUtf8(e.what()));
    }
}

}  // namespace NonModalForms
