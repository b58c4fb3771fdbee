/*
 * Delivers a keypad character either as a Qt key press to a known number field or straight to the
 * active map window, depending on what KeypadTargetControl points to.
 */
#include "app/ToolbarNumericKeypad.h"

#include <exception>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "document/Files.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "window/Work.h"

namespace ToolbarNumericKeypad {

void Command(int characterCode) {
    try {
        if (!MapIsOpen)
            return;
        static const char* const fields[] = {"NumNorthingB", "NumEastingB", "NumLenB",
                                             "NumWidthB",    "NumHeightB",  "NumAngleB"};
        // The QPointer turns null when its widget is deleted, and the cast below then fails, so
        // the key goes to the map window.
        QWidget* target = KeypadTargetControl.data();
        bool numberField = false;
        // Fields are recognised by object name: a field renamed elsewhere must be renamed in this
        // list too.
        if (qobject_cast<QLineEdit*>(target))
            for (const char* f : fields)
                numberField = numberField || target->objectName() == QLatin1String(f);
        const QChar typed(characterCode);
        if (numberField) {
            // sendEvent delivers at once and takes no ownership, so the event can live on the
            // stack.
            QKeyEvent press(QEvent::KeyPress, characterCode, Qt::NoModifier, QString(typed));
            QCoreApplication::sendEvent(target, &press);
            target->setFocus();
            return;
        }
        if (TMdiChild* child = Work::ActiveChild()) {
            QChar key = typed;
            child->FormKeyPress(key);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ToolbarNumericKeypad.Command") + QStringLiteral("\r\n") +
                             QString::fromUtf8(e.what()));
    }
}

}  // namespace ToolbarNumericKeypad
