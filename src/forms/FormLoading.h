// FormLoading.h — how a form is handed its texts: the loader that fills them
// at every showing.
#pragma once
#include <functional>

class TFormLoader;
class TOForm;

namespace FormLoading {

// Sets loader on form with loadStrings as its handler, and advances the
// start-up progress; a failure is reported as the form's FormCreate.
void Use(TOForm* form, TFormLoader& loader, std::function<void(TFormLoader*)> loadStrings);

}
