// The window styles as the menus draw them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>

#include "app/Style.h"
#include "settings/Settings.h"

namespace {

// How far the item's text stands off its face: the largest difference of
// any pixel of the item's row from the row's most common colour.
int TextContrast(const QImage& image, const QRect& item) {
    std::map<QRgb, int> counts;
    for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left(); x <= item.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb face = 0;
    int most = 0;
    for (auto [rgb, n] : counts)
        if (n > most) {
            most = n;
            face = rgb;
        }
    int contrast = 0;
    for (auto [rgb, n] : counts)
        contrast = std::max(contrast, std::abs(qGray(rgb) - qGray(face)));
    return contrast;
}

// A disabled item reads as disabled in every style: its text stands off the
// menu's face far less than an enabled item's.
TEST(WindowStyle, DisabledMenuItemsLookDisabled) {
    const int32_t kept = WindowStyle;
    for (int32_t style = 0; style <= 11; ++style) {
        SCOPED_TRACE(style);
        Style::setStyle(style);
        QMenu menu;
        QAction* on = menu.addAction(QStringLiteral("Save As WWWWW"));
        QAction* off = menu.addAction(QStringLiteral("Save As WWWWW"));
        off->setEnabled(false);
        menu.ensurePolished();
        menu.resize(menu.sizeHint());
        const QImage image = menu.grab().toImage();
        const int enabled = TextContrast(image, menu.actionGeometry(on));
        const int disabled = TextContrast(image, menu.actionGeometry(off));
        EXPECT_GT(enabled, 100);
        EXPECT_LT(disabled, enabled * 3 / 4);
        EXPECT_GT(disabled, 20);
        EXPECT_NE(QApplication::palette("QMenu").color(QPalette::Disabled, QPalette::Text),
                  QApplication::palette("QMenu").color(QPalette::Active, QPalette::Text));
    }
    Style::ResetStyle();
    WindowStyle = kept;
}

}
