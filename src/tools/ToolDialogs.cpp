// ToolDialogs.cpp — the shared foot of the tools' dialogs.
#include "tools/ToolDialogs.h"

#include <algorithm>
#include <cmath>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

#include "forms/FormButtons.h"
#include "forms/ZelkVcl.h"
#include "foundation/Messages.h"
#include "platform/PlatformMessages.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "shell/ShortCut.h"

namespace ToolDialogs {

// Gives the tools' dialogs their common behaviour: wiring of button rows, entries in the menu
// tables, and handling of window activation and size. The functions keep no state of their own;
// they act on the form passed in or on the tables of Commands, MenuState and ShortCut.
void ConnectOkCancelHelp(TOForm& form, QPushButton* ok, QPushButton* cancel, QPushButton* help, int cancelResult,
                         std::function<bool()> closeQuery)
{
    FormButtons::ConnectOkCancelResult(&form, ok, cancel, help, cancelResult, std::move(closeQuery));
}

void ConnectMoveDuplicate(TOForm& form, QPushButton* move, QPushButton* duplicate, QPushButton* close,
                          QPushButton* help, std::function<void(bool move)> act, std::function<bool()> check)
{
    TOForm* f = &form;
    // Each button gets its own copies of act and check, with moving fixed at connection time, so
    // the caller's functions need not outlive this call.
    for (QPushButton* b : {move, duplicate})
        QObject::connect(b, &QPushButton::clicked, f, [act, check, moving = b == move] {
            if (!check || check())
                act(moving);
        });
    QObject::connect(close, &QPushButton::clicked, f, [f] { f->close(); });
    QObject::connect(help, &QPushButton::clicked, f, [f] { f->ShowHelp(); });
}

void InstallCommand(const QString& command, std::function<void()> run, const QString& query,
                    std::function<bool()> enabled)
{
    // Installing under a name already present replaces the earlier entry.
    Commands::FeatureCommands()[command] = std::move(run);
    MenuState::FeatureQueries()[query] = std::move(enabled);
}

void UninstallCommand(const QString& command, const QString& query)
{
    Commands::FeatureCommands().erase(command);
    MenuState::FeatureQueries().erase(query);
}

void ShowInFront(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

void CopyKeysFollowActivation(const QWidget& window, const QEvent* event)
{
    if (event->type() != QEvent::ActivationChange)
        return;
    if (window.isActiveWindow())
        ShortCut::DeleteCutCopyPasteShortCuts();
    else
        ShortCut::SetCutCopyPasteShortCuts();
}

void FitToTexts(QDialog& dialog)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The layout has not heard of the new texts yet.
    if (dialog.layout())
        dialog.layout()->activate();
    // The present size is the lower limit until the cap applies: 400 wide with a hint of 520 gives
    // 520, but 475 on a work area 500 wide.
    const QSize want = dialog.size().expandedTo(dialog.sizeHint());
    dialog.resize(std::min(want.width(), int(std::lround(0.95 * area.width()))),
                  std::min(want.height(), int(std::lround(0.95 * area.height()))));
}

}
