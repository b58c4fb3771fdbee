#include "languages/ValidateStringFile.h"

#include <QStringList>

#include "languages/LanguageDigest.h"
#include "languages/LanguageSalt.h"
#include "languages/Strings.h"
#include "foundation/Misc.h"
#include "foundation/Sha1Digest.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"

namespace ValidateStringFile {
namespace {

// Digests of the language files we deliver, computed with the default salt
// by the build. Both English display names share the one English file.
struct TExpected {
    const char* DisplayName;
    const char* Digest;
};
const TExpected kExpected[] = {
    {"English (British)", EnglishFileDigest},
    {"English (United States)", EnglishFileDigest},
};

ValidateStringFile::TExtraDigests& ExtraDigests() {
    static ValidateStringFile::TExtraDigests digests;
    return digests;
}

}  // namespace

void SetExtraDigests(TExtraDigests digests) { ExtraDigests() = std::move(digests); }

const char* const SaltValueName = "LanguageFileSalt";

QString DefaultSalt() { return QLatin1String(DefaultLanguageSalt); }

QString Salt() {
    Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
    if (reg.OpenKey(Settings::InstallationKey(), false) && reg.ValueExists(QLatin1String(SaltValueName)))
        if (const auto salt = reg.ReadString(QLatin1String(SaltValueName)); salt && !salt->isEmpty())
            return *salt;
    return DefaultSalt();
}

QString FileDigest(const QString& path, const QString& salt, bool* readable) {
    QStringList lines;
    QString error;
    const bool ok = Strings::ReadTextFileLines(path, lines, error);
    if (readable)
        *readable = ok;
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return SHA1OfStringUTF16(text + salt);
}

QString ExpectedDigest(const QString& displayName) {
    for (const TExpected& e : kExpected)
        if (displayName == QString::fromUtf8(e.DisplayName))
            return QLatin1String(e.Digest);
    return ExtraDigests() ? ExtraDigests()(displayName) : QString();
}

bool IsValidStringFile(const QString& languageName, const QString& usedLanguage) {
    const QString path = Platform::LanguagesFolder() + QLatin1Char('/') + languageName + QStringLiteral(".ini");
    QStringList lines;
    QString error;
    if (!Strings::ReadTextFileLines(path, lines, error)) {
        Platform::TMessageBoxRequest box;
        box.Text = error;
        box.Caption = GetProgramTitle();
        box.Style = Platform::MB_OK;
        Platform::RunMessageBox(box);
    }
    const QString expected = ExpectedDigest(usedLanguage);
    if (expected.isEmpty())
        return false;
    return FileDigest(path, Salt()) == expected;
}

}  // namespace ValidateStringFile

bool IsValidStringFile() { return ValidateStringFile::IsValidStringFile(LanguageName, s_UsedLanguage); }
