// PlatformModal.h — the one hook through which a dialog is shown modally.
// Tests install an answerer that fills the dialog's controls and returns a
// result, so no test ever waits on a window.
#pragma once
#include <functional>

class QDialog;

namespace Platform {

using TModalAnswerer = std::function<int(QDialog&)>;

// Runs the dialog modally (QDialog::exec) or hands it to the answerer.
int RunModal(QDialog& dialog);

void SetModalAnswerer(TModalAnswerer answerer);
bool HasModalAnswerer();

// Sees each dialog just before it runs, whoever answers it: a test harness's
// look at every dialog the tests open. Not installed by the program.
void SetModalWatcher(std::function<void(QDialog&)> watcher);

// Where nobody can see a window, a box or dialog would wait for ever: each
// goes to standard error and is answered at once with No, else Cancel, so
// nothing is changed or overwritten on a guess.
void AnswerBoxesOnStandardError();

}
