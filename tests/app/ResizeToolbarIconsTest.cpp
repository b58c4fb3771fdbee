/*
 * Builds a small main window, sets the global border width, runs the toolbar command once and
 * measures the buttons afterwards. Each case gets a fresh window, because sizes fixed by one run
 * would spoil the next. The view toolbar is hidden while the command runs and shown only for the
 * last check.
 */
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include "app/ResizeToolbarIcons.h"
#include "settings/Settings.h"

namespace {

// Puts the global back at the end of each pass, so no later case or test starts from a width set
// here.
struct TBorderWidthGuard {
    int32_t Saved = ToolbarBorderWidth;
    ~TBorderWidthGuard() { ToolbarBorderWidth = Saved; }
};

// A main window with a visible standard toolbar (two buttons and a field)
// and a hidden view toolbar.
struct TToolbarWindow {
    QMainWindow Window;
    QToolBar* Standard = new QToolBar(&Window);
    QToolBar* View = new QToolBar(&Window);
    QLineEdit* Field = new QLineEdit;
    TToolbarWindow() {
        Standard->setObjectName(QStringLiteral("Zelk2018StandardToolBar"));
        View->setObjectName(QStringLiteral("Zelk2018ViewToolbar"));
        Standard->addAction(QStringLiteral("New"));
        Standard->addAction(QStringLiteral("Open"));
        auto* field = new QWidgetAction(Standard);
        field->setDefaultWidget(Field);
        Standard->addAction(field);
        View->addAction(QStringLiteral("Zoom"));
        Window.addToolBar(Standard);
        Window.addToolBar(View);
        View->hide();
        Window.show();
    }
    // The index counts actions in the order they were added: on the standard toolbar 0 and 1 are
    // the buttons and 2 is the field.
    QWidget* Button(QToolBar* bar, int i) { return bar->widgetForAction(bar->actions()[i]); }
};

// A widget whose maximum size was never set reports QWIDGETSIZE_MAX both ways, so any fixed size
// shows up here.
bool Unfixed(const QWidget* w) { return w->maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }

TEST(ResizeToolbarIcons, ButtonsOfVisibleToolbarsGrowByTwiceTheBorderWidth) {
    struct Case { const char* what; int32_t borderWidth; int grow; };
    const Case cases[] = {{"default 0", 0, 0}, {"1", 1, 2}, {"10", 10, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBorderWidthGuard guard;
        TToolbarWindow w;
        ToolbarBorderWidth = c.borderWidth;
        ResizeToolbarIcons::Command(&w.Window);
        for (int i : {0, 1}) {
            QWidget* button = w.Button(w.Standard, i);
            if (c.grow == 0) {
                EXPECT_TRUE(Unfixed(button));
                continue;
            }
            // With a width of 10, a button whose hint is 24 by 22 must measure 44 by 42.
            EXPECT_EQ(button->size(), button->sizeHint() + QSize(c.grow, c.grow));
            EXPECT_EQ(button->maximumSize(), button->size());
        }
        EXPECT_TRUE(Unfixed(w.Field));   // only the buttons grow
        // A toolbar hidden now keeps its size when it is shown later.
        w.View->show();
        EXPECT_TRUE(Unfixed(w.Button(w.View, 0)));
    }
}

}  // namespace
