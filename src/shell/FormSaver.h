// FormSaver.h — a window reopens where the user left it, and floating panels
// reopen on a visible screen.
#pragma once
#include <QRect>
#include <QString>

#include "shell/RegistryZelk.h"

class QWidget;

// Restores its form's size, position and state when made, stores them when
// destroyed. The registry key is "Window_" + the form's object name.
class TFormSaver {
public:
    explicit TFormSaver(QWidget* owner);
    ~TFormSaver();
    TFormSaver(const TFormSaver&) = delete;
    TFormSaver& operator=(const TFormSaver&) = delete;

    void GetPosition();
    void SavePosition();

private:
    QWidget* Owner;
};

namespace FormSaver {
void ResetPosition(QWidget* form);
void CheckFloatingPanelPositions(QWidget* form);
void CheckAndTrimFloatingPanelPositionToScreen(QWidget* form, TScreenRect& r, int marginX, int marginY,
                                               int fallbackWidth, int fallbackHeight);
// The bounding rectangle of all screens, and whether a point lies on one.
QRect DesktopRect();
bool IsOnAScreen(const QPoint& p);
}

namespace RegistryZelk {
void SaveDialogSettingsInRegistry(QWidget* dialog, const QString& name);
void LoadDialogSettingsFromRegistry(QWidget* dialog, const QString& name);
}
