#include "foundation/Sha1Digest.h"

#include <memory>
#include <openssl/evp.h>

#include <QBuffer>
#include <QFile>

namespace {

class TSha1 {
public:
    TSha1() : Ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free) { EVP_DigestInit_ex(Ctx.get(), EVP_sha1(), nullptr); }
    void Add(const void* data, size_t n) { EVP_DigestUpdate(Ctx.get(), data, n); }
    QString Hex() {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_DigestFinal_ex(Ctx.get(), md, &n);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), int(n)).toHex().toUpper());
    }
private:
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> Ctx;
};

QString OfDevice(QIODevice& stream) {
    TSha1 sha;
    stream.seek(0);
    char chunk[65536];
    for (;;) {
        const qint64 n = stream.read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        sha.Add(chunk, size_t(n));
    }
    return sha.Hex();
}

}  // namespace

QString SHA1OfString(const QString& Text) {
    QByteArray bytes(Text.size(), '\0');
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        bytes[i] = c < 128 ? char(c) : '?';
    }
    TSha1 sha;
    sha.Add(bytes.constData(), size_t(bytes.size()));
    return sha.Hex();
}

QString SHA1OfStringUTF16(const QString& Text) {
    QByteArray bytes(Text.size() * 2, '\0');
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        bytes[2 * i] = char(c & 0xFF);
        bytes[2 * i + 1] = char(c >> 8);
    }
    TSha1 sha;
    sha.Add(bytes.constData(), size_t(bytes.size()));
    return sha.Hex();
}

QString SHA1OfMemoryStream(QBuffer& Stream) { return OfDevice(Stream); }

QString SHA1OfFileStream(QFile& Stream) { return OfDevice(Stream); }
