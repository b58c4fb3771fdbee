#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

#include "languages/Strings.h"
#include "languages/ui/Strings.h"

// The character set a dialog's font takes: Japanese by the language's own
// name, Chinese by the language in use, anything else the default; the
// form's colours go back to the default.
TEST(SetFormFontByLanguage, CharacterSetByLanguage) {
    struct TSaved {
        QString Language = s_Language, Used = s_UsedLanguage;
        ~TSaved() {
            s_Language = Language;
            s_UsedLanguage = Used;
        }
    } saved;
    struct Case {
        const char* language;
        const char* used;
        int charset;
    };
    const Case cases[] = {
        {"English", "English", 1},
        {"Japanese", "English", 128},
        {"English", "Chinese", 134},
        {"Japanese", "Chinese", 128},
        {"Chinese", "English", 1},
        {"japanese", "chinese", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " / " + c.used);
        s_Language = QString::fromLatin1(c.language);
        s_UsedLanguage = QString::fromLatin1(c.used);
        QWidget form;
        QPalette red;
        red.setColor(QPalette::WindowText, Qt::red);
        form.setPalette(red);
        EXPECT_EQ(SetFormFontByLanguage(&form), c.charset);
        EXPECT_EQ(form.palette().color(QPalette::WindowText), QPalette().color(QPalette::WindowText));
        EXPECT_EQ(SetFormFontByLanguage(nullptr), c.charset);
    }
}
