#include "platform/PlatformModal.h"

#include <QDialog>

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

}
