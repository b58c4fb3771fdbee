#include "shell/FormSaver.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "foundation/Messages.h"

namespace {

QString WindowKey(const QWidget* form) {
    return RegistryZelk::ProgramKey() + QStringLiteral("\\Window_") + form->objectName();
}

int ScaledForScreenOf(const QWidget* form, int pixels) {
    QScreen* screen = form ? form->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return int(pixels * dpi / 96.0 + 0.5);
}

}  // namespace

namespace FormSaver {

QRect DesktopRect() {
    QRect r;
    for (const QScreen* s : QGuiApplication::screens())
        r = r.united(s->geometry());
    return r;
}

bool IsOnAScreen(const QPoint& p) {
    for (const QScreen* s : QGuiApplication::screens())
        if (s->geometry().contains(p))
            return true;
    return false;
}

void ResetPosition(QWidget* form) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    form->setGeometry(primary->geometry());
    form->setWindowState(Qt::WindowMaximized);
}

void CheckAndTrimFloatingPanelPositionToScreen(QWidget* form, TScreenRect& r, int marginX, int marginY,
                                               int fallbackWidth, int fallbackHeight) {
    const QRect d = DesktopRect();
    const int dl = d.left(), dt = d.top(), dr = d.left() + d.width(), db = d.top() + d.height();
    const int m = ScaledForScreenOf(form, 50);
    const int storedW = r.Width(), storedH = r.Height();
    int w = storedW, h = storedH;
    if (w < m || w > d.width()) w = fallbackWidth;
    if (h < m || h > d.height()) h = fallbackHeight;
    int left = r.Left, top = r.Top;
    if (left < dl - dr + m) left = dl + marginX;
    if (left > dr - m) left = dr - marginX - storedW;
    if (top < dt) top = dt + marginY;
    if (top > db - m) top = db - marginY - storedH;
    r = {left, top, left + w, top + h};
}

void CheckFloatingPanelPositions(QWidget* form) {
    if (SymBoxFloating)
        CheckAndTrimFloatingPanelPositionToScreen(form, Cfg.SymBoxDlgPosition, 0, 0, 320, 480);
    if (GPSBoxFloating)
        CheckAndTrimFloatingPanelPositionToScreen(form, Cfg.GPSBoxDlgPosition, 20, 20, 240, 240);
}

}  // namespace FormSaver

TFormSaver::TFormSaver(QWidget* owner) : Owner(owner) {
    if (Owner)
        GetPosition();
}

TFormSaver::~TFormSaver() {
    if (Owner)
        SavePosition();
}

void TFormSaver::GetPosition() {
    int restored = -1;
    Platform::TRegistry reg;
    const QString key = WindowKey(Owner);
    if (reg.OpenKey(key, false)) {
        const auto w = reg.ReadInteger(QStringLiteral("WindowWidth"));
        const auto h = reg.ReadInteger(QStringLiteral("WindowHeight"));
        const auto x = reg.ReadInteger(QStringLiteral("WindowX"));
        const auto y = reg.ReadInteger(QStringLiteral("WindowY"));
        const auto state = reg.ReadInteger(QStringLiteral("WindowState"));
        if (!w || !h || !x || !y || !state) {
            InternalErrorMessage(QStringLiteral("Formsaver.GetPosition"), QStringLiteral("\r\nIncomplete ") + key);
            return;
        }
        // Only onto a screen that is there now: both corners (inside the frame)
        // must lie on an attached screen.
        const int b = 0;
        const QPoint topLeft(*x + b, *y + b), bottomRight(*x + *w - 2 * b - 1, *y + *h - 2 * b - 1);
        if (FormSaver::IsOnAScreen(topLeft) && FormSaver::IsOnAScreen(bottomRight) && *w > 0 && *h > 0) {
            Owner->setGeometry(*x, *y, *w, *h);
            restored = *state;
            if (restored == 1) Owner->setWindowState(Qt::WindowMinimized);
            else if (restored == 2) Owner->setWindowState(Qt::WindowMaximized);
            else if (restored == 0) Owner->setWindowState(Qt::WindowNoState);
        }
    }
    if (Owner->objectName() == QLatin1String("MainFm")) {
        if (restored < 0 || restored > 2)
            FormSaver::ResetPosition(Owner);
        FormSaver::CheckFloatingPanelPositions(Owner);
    }
}

void TFormSaver::SavePosition() {
    Platform::TRegistry reg;
    if (!reg.OpenKey(WindowKey(Owner), true)) {
        InternalErrorMessage(QStringLiteral("Formsaver.SavePosition"));
        return;
    }
    const Qt::WindowStates s = Owner->windowState();
    const int state = (s & Qt::WindowMinimized) ? 1 : (s & Qt::WindowMaximized) ? 2 : 0;
    const QRect g = state == 0 ? Owner->geometry() : Owner->normalGeometry();
    reg.WriteInteger(QStringLiteral("WindowState"), state);
    reg.WriteInteger(QStringLiteral("WindowWidth"), g.width());
    reg.WriteInteger(QStringLiteral("WindowHeight"), g.height());
    reg.WriteInteger(QStringLiteral("WindowX"), g.x());
    reg.WriteInteger(QStringLiteral("WindowY"), g.y());
}

namespace RegistryZelk {

void SaveDialogSettingsInRegistry(QWidget* dialog, const QString& name) {
    Platform::TRegistry reg;
    if (!reg.OpenKey(ProgramKey() + QStringLiteral("\\Dialogs\\") + name, true)) {
        InternalErrorMessage(QStringLiteral("RegistryZelk.SaveDialogSettingsInRegistry()"));
        return;
    }
    reg.WriteInteger(QStringLiteral("Top"), dialog->y());
    reg.WriteInteger(QStringLiteral("Left"), dialog->x());
    reg.WriteInteger(QStringLiteral("Height"), dialog->height());
    reg.WriteInteger(QStringLiteral("Width"), dialog->width());
}

void LoadDialogSettingsFromRegistry(QWidget* dialog, const QString& name) {
    Platform::TRegistry reg;
    if (!reg.OpenKey(ProgramKey() + QStringLiteral("\\Dialogs\\") + name, false))
        return;
    auto top = reg.ReadInteger(QStringLiteral("Top"));
    auto left = reg.ReadInteger(QStringLiteral("Left"));
    auto height = reg.ReadInteger(QStringLiteral("Height"));
    auto width = reg.ReadInteger(QStringLiteral("Width"));
    if (!top || !left || !height || !width) {
        InternalErrorMessage(QStringLiteral("RegistryZelk.LoadDialogSettingsFromRegistry()"));
        return;
    }
    const QRect d = FormSaver::DesktopRect();
    const int s = ScaledForScreenOf(dialog, 20);
    const int dr = d.left() + d.width(), db = d.top() + d.height();
    if (*width < 0 || *width > d.width()) *width = dialog->width();
    if (*height < 0 || *height > d.height()) *height = dialog->height();
    if (*left < d.left() || *left > dr - s) *left = dialog->x();
    if (*top < d.top() || *top > db - s) *top = dialog->y();
    dialog->setGeometry(*left, *top, *width, *height);
}

}  // namespace RegistryZelk
