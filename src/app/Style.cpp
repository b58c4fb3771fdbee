/*
 * Colours menus, the menu bar, toolbars and docked panels from a table of faces on top of Qt's
 * Fusion style. setStyle picks a row with StyleRow, and Tinted derives a whole palette from each
 * face, starting from FusionPalette. The palettes are set per widget class and again on the main
 * window's existing menu bar and docks. The first setStyle saves the earlier look in Kept, which
 * ResetStyle restores and then empties.
 */
#include "app/Style.h"

#include <exception>
#include <memory>
#include <optional>
#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "app/MainFm.h"
#include "forms/Icons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "settings/Settings.h"

namespace Style {

namespace {

// The look in force before the first setStyle. The style is kept by name and not by pointer,
// because QApplication owns its style object and may delete it when another one is set.
struct TKept {
    QString StyleName;
    QPalette App, Menu, MenuBar, ToolBar, Dock;
};
// An empty optional means that no look is saved, either because setStyle has not run yet or
// because ResetStyle has given the look back. The local static is built on first use, not at
// program start.
std::optional<TKept>& Kept() {
    static std::optional<TKept> kept;
    return kept;
}

// Read once from a temporary Fusion style object, whichever style the application uses at that
// moment. Each tint therefore starts from the same base and does not build on an earlier tint. If
// Qt cannot create the style, a default palette takes its place.
const QPalette& FusionPalette() {
    static const QPalette palette = [] {
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        return fusion ? fusion->standardPalette() : QPalette();
    }();
    return palette;
}

// The lightness of the face decides the text colour, with the limit at 128. Row 9 shows both
// cases: its menu face of 38 is dark and gets text of 240, while its toolbar face of 184 is light
// and gets black text. Menus and toolbars of one style can thus differ.
QPalette Tinted(const QColor& face) {
    QPalette p = FusionPalette();
    const bool dark = face.lightness() < 128;
    const QColor text = dark ? QColor(240, 240, 240) : QColor(0, 0, 0);
    for (QPalette::ColorRole r : {QPalette::Window, QPalette::Button})
        p.setColor(r, face);
    // Enabled items take the style's text colour; disabled ones keep a grey
    // between text and face, so that they read as disabled on every face.
    const QColor disabled = dark ? QColor(140, 140, 140) : QColor(120, 120, 120);
    // The three colour groups are set one by one because the disabled text differs. Window and
    // Button above use the call without a group, which sets all of them at once.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        p.setColor(QPalette::Active, r, text);
        p.setColor(QPalette::Inactive, r, text);
        p.setColor(QPalette::Disabled, r, disabled);
    }
    // No light etching under disabled text: on a dark face it shone brighter
    // than the enabled text.
    p.setColor(QPalette::Disabled, QPalette::Light, face);
    // Input areas must stand out from the face: a dark face of 38 gives a base of about 49, and a
    // light face gets plain white.
    p.setColor(QPalette::Base, dark ? face.lighter(130) : QColor(255, 255, 255));
    // The selected item's text stays black on its light highlight.
    p.setColor(QPalette::Highlight, dark ? QColor(200, 200, 200) : face.darker(115));
    p.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    return p;
}

}  // namespace

TStyleRow StyleRow(int32_t windowStyle) {
    // Row 3, counted from 0, has no fixed colours: its three faces are the button colour of the
    // Fusion palette.
    const QColor buttonFace = FusionPalette().color(QPalette::Button);
    // Rows 7 to 11 have no given panel colour: theirs is the toolbar's.
    const TStyleRow rows[12] = {
        {QColor(227, 239, 255), QColor(196, 218, 250), QColor(196, 218, 250)},
        {QColor(243, 242, 231), QColor(218, 218, 170), QColor(218, 218, 170)},
        {QColor(238, 238, 244), QColor(216, 216, 230), QColor(216, 216, 230)},
        {buttonFace, buttonFace, buttonFace},
        {QColor(221, 234, 248), QColor(179, 208, 245), QColor(179, 208, 245)},
        {QColor(233, 233, 240), QColor(207, 207, 222), QColor(207, 207, 222)},
        {QColor(245, 246, 247), QColor(213, 239, 252), QColor(213, 239, 252)},
        {QColor(240, 240, 240), QColor(220, 230, 244), QColor(220, 230, 244)},
        {QColor(242, 242, 242), QColor(250, 250, 250), QColor(250, 250, 250)},
        {QColor(38, 38, 38), QColor(184, 184, 184), QColor(184, 184, 184)},
        {QColor(212, 212, 212), QColor(184, 184, 184), QColor(184, 184, 184)},
        {QColor(255, 255, 255), QColor(243, 243, 243), QColor(243, 243, 243)},
    };
    return rows[windowStyle >= 0 && windowStyle <= 11 ? windowStyle : 0];
}

// Labels 0 to 7 are read through pointers to the language strings, so the text in force at the
// call is returned. Later indices are shifted by 8: style 9 reads plain[1], "Black". An index out
// of range gets label 0, in step with the fallback of StyleRow.
QString StyleLabel(int32_t windowStyle) {
    const QString* labels[8] = {&s_OptionsStyle2003Blue, &s_OptionsStyle2003Olive, &s_OptionsStyle2003Silver,
                                &s_OptionsStyleXp,       &s_OptionsStyleLuna,      &s_OptionsStyleSilver,
                                &s_OptionsStyleVista,    &s_OptionsStyleWindows7};
    // Plain names for the later styles, which no product's look copies.
    const char* const plain[4] = {"Light", "Black", "Gray", "White"};
    if (windowStyle >= 0 && windowStyle <= 7)
        return *labels[windowStyle];
    if (windowStyle >= 8 && windowStyle <= 11)
        return QString::fromLatin1(plain[windowStyle - 8]);
    return *labels[0];
}

void setStyle(int32_t windowStyle) {
    try {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (app) {
            // Must come before any change below. Since Kept is filled only while it is empty, a
            // second setStyle does not overwrite the original look with a tinted one.
            if (!Kept())
                Kept() = TKept{QApplication::style()->name(), QApplication::palette(),
                               QApplication::palette("QMenu"), QApplication::palette("QMenuBar"),
                               QApplication::palette("QToolBar"), QApplication::palette("QDockWidget")};
            // Setting a style makes Qt polish the widgets again, so this is skipped when Fusion is
            // already active.
            if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
                QApplication::setStyle(QStringLiteral("Fusion"));
            const TStyleRow row = StyleRow(windowStyle);
            // A palette given with a class name also reaches widgets of that class which are
            // created later.
            QApplication::setPalette(Tinted(row.Menu), "QMenu");
            QApplication::setPalette(Tinted(row.Menu), "QMenuBar");
            QApplication::setPalette(Tinted(row.Toolbar), "QToolBar");
            QApplication::setPalette(Tinted(row.Panel), "QDockWidget");
            // The main window may not exist yet; in that case the class palettes alone are set.
            if (TMainFm* fm = MainFm()) {
                fm->menuBar()->setPalette(Tinted(row.Menu));
                for (QDockWidget* dock : fm->findChildren<QDockWidget*>())
                    dock->setPalette(Tinted(row.Panel));
                // The document windows get no palette of their own here, only a queued repaint.
                for (QMdiSubWindow* w : fm->MdiArea()->subWindowList())
                    w->update();
            }
        }
        // The general palette, which the class palettes above leave alone, is judged here, so the
        // icon ink depends on it as well as on the style index.
        const bool darkPalette = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
        Icons::SetInk(Icons::InkForWindowStyle(windowStyle, darkPalette));
        // Stored last, so an exception in the steps above leaves the earlier index in place.
        WindowStyle = windowStyle;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Style.setStyle"), QString::fromUtf8(e.what()));
    }
}

// Does nothing when no look is saved. The values are copied out before Kept is emptied, and the
// next setStyle will save the look afresh. The style is set before the palettes, because a change
// of style can alter the application palette.
void ResetStyle() {
    if (!Kept())
        return;
    const TKept k = *Kept();
    Kept().reset();
    QApplication::setStyle(k.StyleName);
    QApplication::setPalette(k.App);
    QApplication::setPalette(k.Menu, "QMenu");
    QApplication::setPalette(k.MenuBar, "QMenuBar");
    QApplication::setPalette(k.ToolBar, "QToolBar");
    QApplication::setPalette(k.Dock, "QDockWidget");
}

}  // namespace Style
