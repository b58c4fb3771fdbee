// ValidateStringFile.h — the check that the current language file is the one
// delivered with the program.
#pragma once
#include <functional>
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

// Digests of files that are not delivered with the program, asked for a
// display name the built-in table lacks (tests bring their own language
// file). Not installed in the program.
using TExtraDigests = std::function<QString(const QString& displayName)>;
void SetExtraDigests(TExtraDigests digests);

// True when Languages/<languageName>.ini passes for that display name; a file
// that cannot be read is reported.
bool IsValidStringFile(const QString& languageName, const QString& usedLanguage);

}

// True when Languages/<LanguageName>.ini passes for s_UsedLanguage.
bool IsValidStringFile();
