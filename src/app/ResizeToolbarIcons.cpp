/*
 * Enlarges the buttons of a fixed list of toolbars, found by object name under the main window.
 * Bars that are missing or not visible are passed over, and a border width of 0 leaves everything
 * as it is.
 */
#include "app/ResizeToolbarIcons.h"

#include <exception>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "foundation/Messages.h"
#include "settings/Settings.h"

namespace ResizeToolbarIcons {

void Command(QMainWindow* mainWindow) {
    try {
        if (!mainWindow || ToolbarBorderWidth == 0)
            return;
        // The border counts on both sides: a width of 3 makes a 24 × 24 hint 30 × 30. The hint is
        // the base, not the present size.
        const int grow = 2 * ToolbarBorderWidth;
        for (const char* name : {"Zelk2018StandardToolBar", "Zelk2018ViewToolbar", "Zelk2018EditAndDrawingToolbar",
                                 "Zelk2018EditFunctionsToolbar", "Zelk2018NumericToolbar", "Zelk2018MobileToolbar",
                                 "Zelk2018NumericKeypadToolbar", "ZELK2018SketchLayerToolbar"}) {
            auto* bar = mainWindow->findChild<QToolBar*>(QLatin1String(name));
            if (!bar || !bar->isVisible())
                continue;
            // Only the buttons grow; fields and paint boxes keep their size.
            for (QAction* a : bar->actions()) {
                // Separators and widget actions hold no plain tool button to enlarge.
                if (a->isSeparator() || qobject_cast<QWidgetAction*>(a))
                    continue;
                if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                    button->setFixedSize(button->sizeHint() + QSize(grow, grow));
            }
            bar->update();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ResizeToolbarIcons.Command"), QString::fromUtf8(e.what()));
    }
}

}  // namespace ResizeToolbarIcons
