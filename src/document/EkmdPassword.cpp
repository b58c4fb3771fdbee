// EkmdPassword.cpp — the password check of an encrypted background map.
#include "document/EkmdPassword.h"

#include <openssl/crypto.h>

#include "document/EkmdCrypt.h"
#include "document/Kmd.h"
#include "document/KmdParts.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

namespace EkmdPassword {

namespace {

constexpr int MaxFailures = 3;

TAskPasswordHook& AskHook()
{
    // Built on the first call, so a hook can be installed even while other static objects are
    // being set up.
    static TAskPasswordHook hook;
    return hook;
}

TKmd* Asking = nullptr;

bool HasNoPassword(const TKmd& kmd) { return kmd.CryptInfo->Info.PasswordCrc == QLatin1String(EkmdNoPassword); }

// Derives the key of a password (the empty one for a map without password)
// once: the verifier it gives is compared before the key is taken.
bool TakeKey(TKmd& kmd, const QByteArray& password, bool checkVerifier)
{
    const TCryptInfoRecord& info = kmd.CryptInfo->Info;
    QByteArray key, verifier;
    if (!TEkmdCrypter::DeriveKey(password, info.Salt, info.Iterations, key, verifier))
        return false;
    // Without a password there is nothing to compare, but the records are still enciphered, so the
    // key is derived from the empty password all the same.
    if (checkVerifier) {
        const QByteArray stored = QByteArray::fromHex(info.PasswordCrc.toLatin1());
        // The sizes are compared first because CRYPTO_memcmp reads the same length from both
        // sides; its running time does not depend on where they differ.
        if (stored.size() != verifier.size()
            || CRYPTO_memcmp(stored.constData(), verifier.constData(), size_t(stored.size())) != 0)
            return false;
    }
    kmd.Crypter->SetKey(password, key);
    return true;
}

}

// Hands back the former hook so that the caller can put it back later.
TAskPasswordHook SetAskPasswordHook(TAskPasswordHook hook)
{
    TAskPasswordHook before = std::move(AskHook());
    AskHook() = std::move(hook);
    return before;
}

TKmd* ActKmd() { return Asking; }

bool IsCryptVersionSupported(TKmd& kmd)
{
    const TCryptInfoRecord& info = kmd.CryptInfo->Info;
    if (!info.IsEncoded)
        return true;
    // Another method, or a derivation we would not run, cannot be read either.
    const bool ours = info.Method == QLatin1String(EkmdMethod) && info.Iterations >= 1
                      && info.Iterations <= EkmdMaxKeyIterations;
    if (info.Version >= 2 || !ours) {
        ErrorMessage(MergeMessageParts(s_UnknownFormat, kmd.FileName), QString(), 0);
        return false;
    }
    return true;
}

bool AskPassword(TKmd& kmd, QString& typed)
{
    // No hook counts as a cancel.
    if (!AskHook())
        return false;
    return AskHook()(kmd, typed);
}

bool CheckPassword(const QByteArray& typed, TKmd& kmd)
{
    if (HasNoPassword(kmd))
        return TakeKey(kmd, QByteArray(), false);
    // A failed derivation is reported in the same way as a wrong password.
    if (!TakeKey(kmd, typed, true)) {
        ErrorMessage(s_PasswordIncorrect, QString(), 0);
        return false;
    }
    return true;
}

// The two refusals come before any program-wide state is changed, so they can return directly.
// After that each way out of the loop, a caught exception included, passes the lines that restore
// it.
bool Command(TKmd& kmd)
{
    if (!IsCryptVersionSupported(kmd))
        return false;
    if (!KmdParts::FlagSet(kmd, KmdParts::fIsBackgroundMap)) {
        ErrorMessage(s_EncryptedFileLoadOnlyAsBackgroundMap, QString(), 0);
        return false;
    }
    const bool openingBefore = MapOpeningAllowed;
    MapOpeningAllowed = false;
    Asking = &kmd;
    bool result = false;
    try {
        for (int failures = 0;;) {
            QString typed;
            // A map without a password skips the question and goes to CheckPassword with an empty
            // text.
            if (!HasNoPassword(kmd) && !AskPassword(kmd, typed))
                break;
            if (CheckPassword(typed.toUtf8(), kmd)) {
                result = true;
                break;
            }
            // The first three wrong passwords bring failures to 1, 2 and 3 and ask again; the
            // fourth makes it 4 and ends the loop.
            if (++failures > MaxFailures)
                break;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TEkmdPasswordDlg.Command"), QString::fromLocal8Bit(e.what()));
        result = false;
    }
    MapOpeningAllowed = openingBefore;
    Asking = nullptr;
    // Set only once the outcome is known, so the records count as enciphered under the held key
    // only after a successful check.
    kmd.Crypter->IsEncoded = result;
    return result;
}

}
