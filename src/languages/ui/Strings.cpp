#include "languages/ui/Strings.h"

#include <QPalette>
#include <QWidget>

#include "languages/Strings.h"

int SetFormFontByLanguage(QWidget* form) {
    int charset = 1;
    if (s_Language == QLatin1String("Japanese"))
        charset = 128;
    else if (s_UsedLanguage == QLatin1String("Chinese"))
        charset = 134;
    // The desktop's font covers every script here; only the colour goes back
    // to the default, as the forms expect.
    if (form)
        form->setPalette(QPalette());
    return charset;
}
