// Strings.h — the language's font on the interface's forms.
#pragma once

class QWidget;

// Gives a dialog the font that suits the current language. Returns the
// character set the language asks for: 128 Japanese, 134 Chinese, else 1.
int SetFormFontByLanguage(QWidget* form);
