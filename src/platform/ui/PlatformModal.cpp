#include "platform/PlatformModal.h"

#include <QDialog>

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
    return dialog.exec();
}

}
