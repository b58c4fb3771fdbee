// FormLoading.cpp — a form's loader of texts.
#include "forms/FormLoading.h"

#include <exception>

#include "forms/ZelkVcl.h"
#include "foundation/Messages.h"

namespace FormLoading {

// The form is given the loader's address, not a copy. OnLoadStrings is filled before
// SetFormLoader, so the form never receives a loader without its handler.
void Use(TOForm* form, TFormLoader& loader, std::function<void(TFormLoader*)> loadStrings) {
    loader.OnLoadStrings = std::move(loadStrings);
    try {
        UpdateStartupProgress();
        form->SetFormLoader(&loader);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(form, QStringLiteral("FormCreate"), QString::fromUtf8(e.what()));
    }
}

}
