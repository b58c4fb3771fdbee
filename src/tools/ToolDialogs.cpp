// ToolDialogs.cpp — the shared foot of the tools' dialogs.
#include "tools/ToolDialogs.h"

#include <algorithm>
#include <cmath>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

#include "forms/ZelkVcl.h"
#include "foundation/Messages.h"
#include "platform/PlatformMessages.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"

namespace ToolDialogs {

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

void ConnectOkCancelHelp(TOForm& form, QPushButton* ok, QPushButton* cancel, QPushButton* help, int cancelResult,
                         std::function<bool()> closeQuery)
{
    TOForm* f = &form;
    QObject::connect(ok, &QPushButton::clicked, f, [f, query = std::move(closeQuery)] {
        if (!query || query())
            f->done(Platform::IDOK);
    });
    QObject::connect(cancel, &QPushButton::clicked, f, [f, cancelResult] { f->done(cancelResult); });
    if (help)
        QObject::connect(help, &QPushButton::clicked, f, [f] { f->ShowHelp(); });
}

void RegisterFormLoader(TOForm& form, TFormLoader& loader, const char* where)
{
    ReportInternalErrors(where, [&] {
        UpdateStartupProgress();
        form.SetFormLoader(&loader);
    });
}

void InstallCommand(const QString& command, std::function<void()> run, const QString& query,
                    std::function<bool()> enabled)
{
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

void FitToTexts(QDialog& dialog)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The layout has not heard of the new texts yet.
    if (dialog.layout())
        dialog.layout()->activate();
    const QSize want = dialog.size().expandedTo(dialog.sizeHint());
    dialog.resize(std::min(want.width(), int(std::lround(0.95 * area.width()))),
                  std::min(want.height(), int(std::lround(0.95 * area.height()))));
}

}
