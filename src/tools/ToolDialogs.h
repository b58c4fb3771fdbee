// ToolDialogs.h — what the dialogs of the tools and object commands build
// alike (their row of buttons is FormButtons::Row): what OK, Cancel and Help do, and
// the registering of their text loader.
#pragma once
#include <exception>
#include <functional>
#include <QString>

#include "foundation/Messages.h"
#include "forms/QtClassDeclarations.h"
#include "forms/ZelkVcl.h"

class TFormLoader;
class TOForm;

namespace ToolDialogs {

// OK ends the dialog with IDOK once closeQuery (none: at once) lets it,
// Cancel with cancelResult (the dialog's own: Rejected or IDCANCEL), and
// Help, where there is one, opens the dialog's help topic.
void ConnectOkCancelHelp(TOForm& form, QPushButton* ok, QPushButton* cancel, QPushButton* help, int cancelResult,
                         std::function<bool()> closeQuery = {});

// The windows that move or copy objects: Move and Duplicate both run act
// (move: true for Move) once check (none: at once) lets them; Close closes
// the window and Help opens its help topic.
void ConnectMoveDuplicate(TOForm& form, QPushButton* move, QPushButton* duplicate, QPushButton* close,
                          QPushButton* help, std::function<void(bool move)> act, std::function<bool()> check = {});

using ::RegisterFormLoader;

// Runs a handler of the window formName; an exception it throws is reported
// as an internal error of that handler.
template <typename F>
void Guarded(const QString& formName, const char* handler, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(formName, QString::fromLatin1(handler), ExceptionText(e));
    }
}

// Puts a command of the main menu and the query that enables it into the
// menu's tables under their names, and takes both out again.
void InstallCommand(const QString& command, std::function<void()> run, const QString& query,
                    std::function<bool()> enabled);
void UninstallCommand(const QString& command, const QString& query);

// A window that stays open beside the map: shown, raised and active.
void ShowInFront(QWidget& window);

// A window whose cells take Ctrl+X, Ctrl+C and Ctrl+V while it is active:
// at its activation change the Object menu loses or gets back these keys.
void CopyKeysFollowActivation(const QWidget& window, const QEvent* event);

// The size the texts ask for, at most 95 % of the screen's work area.
void FitToTexts(QDialog& dialog);

}
