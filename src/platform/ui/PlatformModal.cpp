#include "platform/PlatformModal.h"

#include <cstdio>
#include <QDialog>

#include "platform/PlatformMessages.h"
#include "platform/ui/PlatformFocusReturn.h"

namespace Platform {
namespace {
TModalAnswerer& Answerer() {
    static TModalAnswerer answerer;
    return answerer;
}
}

void SetModalAnswerer(TModalAnswerer answerer) { Answerer() = std::move(answerer); }
bool HasModalAnswerer() { return bool(Answerer()); }

int RunModal(QDialog& dialog) {
    if (Answerer())
        return Answerer()(dialog);
    const TFocusReturn focusReturn;
    return dialog.exec();
}

void AnswerBoxesOnStandardError() {
    SetMessageBoxAnswerer([](const TMessageBoxRequest& r) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(r.Caption), qPrintable(r.Text));
        const int buttons = r.Style & 0xF;
        if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL)
            return int(IDNO);
        return buttons == MB_OKCANCEL ? int(IDCANCEL) : int(IDOK);
    });
    SetModalAnswerer([](QDialog& dialog) {
        std::fprintf(stderr, "%s: cancelled, no display\n", qPrintable(dialog.windowTitle()));
        return int(QDialog::Rejected);
    });
}

}
