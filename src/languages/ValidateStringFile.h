// ValidateStringFile.h — the check that the current language file is the one
// delivered with the program.
#pragma once
#include <QString>

namespace ValidateStringFile {

// Registry value (under ...\Installation) that holds the salt; missing, the
// built-in default applies.
extern const char* const SaltValueName;
QString DefaultSalt();
QString Salt();

// SHA-1 of the file's lines, each ended by CR LF, and the salt, over the
// UTF-16LE bytes: 40 upper-case hex digits.
QString FileDigest(const QString& path, const QString& salt, bool* readable = nullptr);

// The digest stored for a display name; empty when the name has none.
QString ExpectedDigest(const QString& displayName);

}

// True when Languages/<LanguageName>.ini passes for s_UsedLanguage.
bool IsValidStringFile();
