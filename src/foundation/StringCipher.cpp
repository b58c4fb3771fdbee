#include "foundation/StringCipher.h"

#include <memory>
#include <optional>
#include <openssl/evp.h>

#include "foundation/AnsiCodePage.h"
#include "foundation/Sha1Digest.h"
#include "platform/PlatformRegistry.h"

namespace {

constexpr int kBlock = 16;

std::optional<QString>& ProgramText() {
    static std::optional<QString> text;
    return text;
}

struct TKeyAndIv {
    QByteArray Key;  // 32 bytes
    QByteArray Iv;   // 16 bytes
};

// The AES key is the first 32 hex digits of the pass phrase's digest taken as
// characters; the IV the first 16 digits of the digest of that digest and the
// program text's digest.
TKeyAndIv KeyAndIv(const QString& passPhrase) {
    const QString keyDigest = SHA1OfString(passPhrase);
    const QString ivDigest = SHA1OfString(keyDigest + SHA1OfString(StringCipherProgramText()));
    return {keyDigest.left(32).toLatin1(), ivDigest.left(16).toLatin1()};
}

// AES-256-CBC over whole blocks, padding done by the callers.
std::optional<QByteArray> Crypt(const QByteArray& in, const TKeyAndIv& k, bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || in.size() % kBlock != 0)
        return std::nullopt;
    const auto* key = reinterpret_cast<const unsigned char*>(k.Key.constData());
    const auto* iv = reinterpret_cast<const unsigned char*>(k.Iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    QByteArray out(in.size() + kBlock, '\0');
    int n = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
        return std::nullopt;
    out.truncate(n + tail);
    return out;
}

}  // namespace

QString StringCipherProgramText() {
    std::optional<QString>& text = ProgramText();
    if (!text) {
        text = QString::fromLatin1(StringCipherDefaultText);
        Platform::TRegistry reg;
        if (reg.OpenKeyReadOnly(QString::fromLatin1(StringCipherSettingsKey))) {
            const std::optional<QString> stored = reg.ReadString(QString::fromLatin1(StringCipherSettingName));
            if (stored && !stored->isEmpty())
                text = *stored;
        }
    }
    return *text;
}

void ResetStringCipherProgramText() { ProgramText().reset(); }

QString EncipherString(const QString& Text, const QString& PassPhrase) {
    QByteArray bytes = AnsiCodePage::FromUnicode(Text);
    const int pad = kBlock - int(bytes.size() % kBlock);
    bytes.append(pad, char(pad));
    const std::optional<QByteArray> cipher = Crypt(bytes, KeyAndIv(PassPhrase), true);
    return cipher ? QString::fromLatin1(cipher->toBase64()) : QString();
}

QString DecipherString(const QString& CipherText, const QString& PassPhrase) {
    const auto decoded =
        QByteArray::fromBase64Encoding(CipherText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return QString();
    const std::optional<QByteArray> plain = Crypt(decoded.decoded, KeyAndIv(PassPhrase), false);
    if (!plain || plain->isEmpty())
        return QString();
    const int pad = static_cast<unsigned char>(plain->back());
    const qsizetype keep = plain->size() - pad;
    return keep > 0 ? AnsiCodePage::ToUnicode(plain->left(keep)) : QString();
}
