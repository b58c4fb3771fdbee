// PlatformMessages.h — the one place where a message box is put on screen.
// Model code asks through here; the interface installs the box that shows a
// QMessageBox, tests install an answerer that records the box and returns a
// scripted result, and without either the box goes to standard error.
#pragma once
#include <functional>
#include <vector>
#include <QString>

namespace Platform {

// Style bits and results keep the values the message-box callers compare with.
enum : int {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40, MB_HELP = 0x4000, MB_TOPMOST = 0x40000,
};
enum : int {
    IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7,
    // Modal results of the question dialogs with to-all buttons.
    mrNoToAll = 13, mrYesToAll = 14,
};

// Which to-all buttons a question dialog carries besides Yes and No.
enum class TToAllButtons { None, YesToAll, NoToAll, Both };

struct TMessageBoxRequest {
    QString Text;
    QString Caption;
    int Style = 0;            // buttons and icon in the low bits, as above
    int HelpContext = 0;      // > 0: the box has a Help button
    TToAllButtons ToAll = TToAllButtons::None;
};

using TMessageBoxAnswerer = std::function<int(const TMessageBoxRequest&)>;

// Hands the box to the installed answerer, else to the interface's box, else
// writes it to standard error and answers with the first button.
int RunMessageBox(const TMessageBoxRequest& request);

// Installs an answerer in place of the real box; an empty function removes it.
void SetMessageBoxAnswerer(TMessageBoxAnswerer answerer);
bool HasMessageBoxAnswerer();

// The interface's box on screen, used when no answerer is installed.
void SetMessageBoxShower(TMessageBoxAnswerer shower);

// A box must not open while a paint runs: its event loop would run under the
// painter still open, and the paint's input waits until it is over, so nobody
// could answer. The interface says when a paint runs and opens such a box
// once it has ended; a box whose only answer is OK is answered so meanwhile.
// A question still opens at once, as its caller needs the answer.
struct TBoxDeferral {
    std::function<bool()> PaintRunning;
    std::function<void(const TMessageBoxRequest&)> OpenAfterPaint;
};
void SetBoxDeferral(TBoxDeferral deferral);

// The buttons of a box in their order, each with the result it answers.
enum class TMessageBoxRole { Accept, Reject, Yes, No };
struct TMessageBoxButton {
    QString Label;
    int Result;
    TMessageBoxRole Role;
};
std::vector<TMessageBoxButton> MessageBoxButtons(const TMessageBoxRequest& request);

// Opens the help topic of a box's Help button; the box then stays for its
// answer. The message-box unit installs it.
void SetMessageBoxHelpHandler(std::function<void(int helpContext)> handler);
void OpenMessageBoxHelp(int helpContext);

// The system's error sound; silent until the interface installs it.
void ErrorBeep();
void SetErrorBeeper(std::function<void()> beeper);

}
