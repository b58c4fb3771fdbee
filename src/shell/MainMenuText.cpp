/*
 * Writes captions, tool tips and help topics onto menu actions and their buttons. The topic
 * travels in the dynamic property "HelpContext", which SetMenuItemText sets and HelpContext reads,
 * so both must use the same name.
 */
#include "shell/MainMenuTable.h"

#include <QAction>
#include <QVariant>

namespace MenuText {

QString JoinHint(const QString* hint, const QString* hint2) {
    if (!hint)
        return QString();
    if (!hint2)
        return *hint;
    return *hint + QStringLiteral(": ") + *hint2;
}

void SetMenuItemText(QAction* item, const QString& caption, QAction* button, const QString& hint, int help,
                     const std::function<QString(QAction*)>& shortcutText) {
    if (item) {
        item->setText(caption);
        if (help >= 0)
            item->setProperty("HelpContext", help);
    }
    if (!button)
        return;
    // Caption "Open..." with no hint and keys "Ctrl+O" gives the tip "Open (Ctrl+O)"; the item
    // itself keeps its dots.
    QString text = hint.isEmpty() ? caption : hint;
    text.remove(QStringLiteral("..."));
    const QString keys = item && shortcutText ? shortcutText(item) : QString();
    button->setToolTip(keys.isEmpty() ? text : text + QStringLiteral(" (") + keys + QStringLiteral(")"));
    if (help >= 0)
        button->setProperty("HelpContext", help);
}

int HelpContext(const QAction* action) { return action ? action->property("HelpContext").toInt() : 0; }

}  // namespace MenuText
