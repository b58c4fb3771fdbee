// EkmdCrypt.cpp — the crypter and the encryption information of a document.
#include "document/EkmdCrypt.h"

#include <cstring>
#include <optional>
#include <openssl/evp.h>

#include "document/EkmdPassword.h"
#include "document/Kmd.h"
#include "foundation/Crc32.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"

// The setting is read on the first call and kept for the life of the process, so a later change of
// it is not seen. A missing or empty setting leaves the default.
QByteArray EkmdDefaultKeyText()
{
    static std::optional<QByteArray> text;
    if (!text) {
        text = QByteArray(EkmdKeyTextDefault);
        Platform::TRegistry reg;
        if (reg.OpenKeyReadOnly(Settings::ProgramKey() + QStringLiteral("\\Settings"))) {
            const std::optional<QString> stored = reg.ReadString(QString::fromLatin1(EkmdKeyTextSettingName));
            if (stored && !stored->isEmpty())
                text = stored->toUtf8();
        }
    }
    return *text;
}

// ---- TEkmdCrypter

TEkmdCrypter::TEkmdCrypter(TKmd* owner) : o(owner), Key(EkmdDefaultKeyText()) {}

TEkmdCrypter::~TEkmdCrypter() { ClearKey(); }

bool TEkmdCrypter::IsFileEncrypted() const { return o && !o->FileName.isEmpty() && IsFileEncrypted(o->FileName); }

uint32_t TEkmdCrypter::CalcCRC32(const QByteArray& s)
{
    uint32_t crc = 0;
    Crc32Update(s.constData(), uint32_t(s.size()), crc);
    return crc;
}

// One PBKDF2 run gives 64 bytes: the first 32 are the key, the last 32 the verifier, so the
// verifier can stand in the file without the key itself. Iterations outside 1 to
// EkmdMaxKeyIterations are refused before any work is done. On failure key and verifier keep what
// they held.
bool TEkmdCrypter::DeriveKey(const QByteArray& password, const QByteArray& salt, int32_t iterations, QByteArray& key,
                             QByteArray& verifier)
{
    if (iterations < 1 || iterations > EkmdMaxKeyIterations)
        return false;
    unsigned char out[2 * EkmdKeySize];
    const bool ok = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                      reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                      iterations, EVP_sha256(), int(sizeof out), out)
                    == 1;
    if (ok) {
        key = QByteArray(reinterpret_cast<const char*>(out), EkmdKeySize);
        verifier = QByteArray(reinterpret_cast<const char*>(out) + EkmdKeySize, EkmdKeySize);
    }
    // Done on failure as well, since the stack buffer may hold key bytes.
    OPENSSL_cleanse(out, sizeof out);
    return ok;
}

// ClearKey must come first: it frees the cipher context, and Crypt would otherwise go on with the
// schedule of the former key. The password passed in must not be the crypter's own Password(),
// which ClearKey empties before it is copied.
void TEkmdCrypter::SetKey(const QByteArray& password, const QByteArray& key)
{
    ClearKey();
    FKmdPassword = password;
    FKey = key;
}

void TEkmdCrypter::ClearKey()
{
    if (!FKmdPassword.isEmpty())
        OPENSSL_cleanse(FKmdPassword.data(), size_t(FKmdPassword.size()));
    if (!FKey.isEmpty())
        OPENSSL_cleanse(FKey.data(), size_t(FKey.size()));
    FKmdPassword.clear();
    FKey.clear();
    // The context holds the expanded key.
    if (Ctx)
        EVP_CIPHER_CTX_free(Ctx);
    Ctx = nullptr;
}

// The key is tested before the count, so without a key even an empty range fails. Calls need no
// order among themselves, as each one sets the counter from its own pos.
bool TEkmdCrypter::Crypt(uint32_t pos, void* data, uint32_t count)
{
    if (!HasKey())
        return false;
    if (count == 0)
        return true;
    // The key schedule is run once per key; each unit sets only its counter.
    if (!Ctx) {
        // Made at the first use after a key is set and kept until ClearKey. If the setup fails the
        // context is dropped again, so the next call starts afresh instead of using one without a
        // key.
        Ctx = EVP_CIPHER_CTX_new();
        if (!Ctx || EVP_EncryptInit_ex(Ctx, EVP_aes_256_ctr(), nullptr,
                                       reinterpret_cast<const unsigned char*>(FKey.constData()), nullptr) != 1) {
            EVP_CIPHER_CTX_free(Ctx);
            Ctx = nullptr;
            return false;
        }
    }
    // The counter block is the offset's 16-byte block number, big-endian;
    // the bytes before pos in its block are skipped.
    unsigned char iv[16] = {};
    // For pos 70005 the block is 4375, or 0x1117, so iv[14] is 0x11 and iv[15] is 0x17; the
    // remainder of 5 is the number of keystream bytes to skip. A 32-bit offset needs only the last
    // four counter bytes, the other twelve stay zero.
    const uint32_t block = pos / 16;
    for (int i = 0; i < 4; ++i)
        iv[15 - i] = uint8_t(block >> (8 * i));
    if (EVP_EncryptInit_ex(Ctx, nullptr, nullptr, nullptr, iv) != 1)
        return false;
    int n = 0;
    // Enciphering throwaway bytes moves the context on by skip bytes of keystream, so the first
    // byte of data meets the keystream byte of its own offset.
    if (const int skip = int(pos % 16); skip != 0) {
        unsigned char scratch[16] = {};
        if (EVP_EncryptUpdate(Ctx, scratch, &n, scratch, skip) != 1)
            return false;
    }
    auto* bytes = static_cast<unsigned char*>(data);
    return EVP_EncryptUpdate(Ctx, bytes, &n, bytes, int(count)) == 1 && n == int(count);
}

// Works on a copy, leaving bytes as they are, and throws where Crypt returns false, so that a
// caller cannot take plain bytes for enciphered ones.
QByteArray TEkmdCrypter::Crypted(uint32_t pos, const QByteArray& bytes)
{
    QByteArray out = bytes;
    if (!Crypt(pos, out.data(), uint32_t(out.size())))
        throw std::runtime_error("no key to cipher with");
    return out;
}

// ---- TEkmdCryptInfo

namespace {

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

}

QString TEkmdCryptInfo::WithCheckField(const QString& line)
{
    // The sum covers the line as it was before the tab and the field were added, so a reader has
    // to take the field out before computing it again.
    return line + QLatin1Char('\t') + QLatin1Char('s') + QString::number(TEkmdCrypter::CalcCRC32(line.toUtf8()));
}

QByteArray TEkmdCryptInfo::InfoText(const TCryptInfoRecord& info)
{
    // A tab or line break in the owner's name would split its field or line.
    QString owner = info.MapOwner;
    owner.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString line = info.Method;
    line += MakeFloatField(QLatin1Char('z'), info.SelfVersion, 2);
    line += MakeIntField(QLatin1Char('v'), info.Version);
    line += MakeBoolField(QLatin1Char('e'), info.AllowPrintExport);
    line += MakeStrField(QLatin1Char('o'), owner);
    line += MakeStrField(QLatin1Char('c'), info.PasswordCrc);
    line += MakeStrField(QLatin1Char('a'), Hex(info.Salt));
    line += MakeIntField(QLatin1Char('i'), info.Iterations);
    QByteArray text = (WithCheckField(line) + QStringLiteral("\r\n")).toUtf8();
    // Always at least one zero byte.
    text.append(QByteArray(128 - text.size() % 128, '\0'));
    return text;
}

// Cuts the bytes at the first zero, checks each line against its "s" field and decodes the first
// line alone. On NoLine and Corrupted info keeps its default values, so nothing from a damaged
// text gets through.
TEkmdCryptInfo::TParse TEkmdCryptInfo::ParseInfoText(const QByteArray& bytes, TCryptInfoRecord& info,
                                                     QStringList& lines)
{
    info = TCryptInfoRecord();
    lines.clear();
    QByteArray text = bytes;
    if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
        text.truncate(zero);
    lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    // The closing line break leaves an empty last piece. An empty text splits into one empty piece
    // as well, which is how it comes to NoLine.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return TParse::NoLine;
    bool crcOk = true;
    for (QString& line : lines) {
        const QString check = GetStrField(line, QLatin1Char('s'));
        DeleteField(line, QLatin1Char('s'));
        // One line that fails is enough to reject the text, but the loop goes on so that the
        // remaining lines lose their "s" fields too.
        crcOk = crcOk && check == QString::number(TEkmdCrypter::CalcCRC32(line.toUtf8()));
    }
    if (!crcOk)
        return TParse::Corrupted;
    const QString& first = lines.front();
    info.Method = GetFirstField(first);
    info.SelfVersion = GetFloatField(first, QLatin1Char('z'), 2018);
    info.Version = GetIntField(first, QLatin1Char('v'), 0);
    info.AllowPrintExport = GetBoolField(first, QLatin1Char('e'), true);
    info.MapOwner = GetStrField(first, QLatin1Char('o'));
    info.PasswordCrc = GetStrField(first, QLatin1Char('c'));
    info.Salt = QByteArray::fromHex(GetStrField(first, QLatin1Char('a')).toLatin1());
    // A missing count reads as 0, which IsCryptVersionSupported later refuses.
    info.Iterations = GetIntField(first, QLatin1Char('i'), 0);
    // A map without a password holds "0" here, which is not empty, so it still counts as encoded.
    info.IsEncoded = !info.Method.isEmpty() && !info.PasswordCrc.isEmpty();
    return TParse::Read;
}

// Returns true at once for a plain map; for an encoded one the answer is that of
// EkmdPassword::Command, which also sets the key, so this has to run before enciphered records are
// read.
bool TEkmdCryptInfo::LoadParameterStringList()
{
    Info = TCryptInfoRecord();
    CrcOk = true;
    ParamaterStringList.clear();
    try {
        const TFileHeader& h = o->FileHeader;
        // A file converted from an older version was plain: its header fields
        // there meant something else.
        const int16_t version = o->GetOriginalVersion() != 0 ? int16_t(o->GetOriginalVersion()) : h.Version;
        if (version <= 2017 || h.CryptInfoPosition == 0 || h.CryptInfoSize == 0)
            return true;
        // The size is limited before memory is taken for it. The sum is made in 64 bits: position
        // 4294967000 plus 1000 would wrap to 704 in 32 bits and pass as inside the file.
        if (h.CryptInfoSize > EkmdMaxInfoSize || uint64_t(h.CryptInfoPosition) + h.CryptInfoSize > o->WorkFile.Size())
            throw std::runtime_error("the information lies outside the file");
        QByteArray bytes(qsizetype(h.CryptInfoSize), '\0');
        if (!o->WorkFile.ReadAt(h.CryptInfoPosition, bytes.data(), h.CryptInfoSize))
            throw std::runtime_error("the information cannot be read");
        const TParse parsed = ParseInfoText(bytes, Info, ParamaterStringList);
        if (parsed == TParse::NoLine)
            return true;
        if (parsed == TParse::Corrupted) {
            CrcOk = false;
            Info = TCryptInfoRecord();
            // Whether the map is enciphered cannot be told: it is refused, not read as plain.
            qCWarning(lcMapFileDamage).noquote() << o->FileName << ": the encryption information fails its check";
            RefuseMapFile(s_EncryptionInfoDamaged, o->FileName);
            return false;
        }
        if (!Info.IsEncoded)
            return true;
        return EkmdPassword::Command(*o);
    } catch (const std::exception& e) {
        qCWarning(lcMapFileDamage).noquote() << o->FileName << ": the encryption information cannot be read:" << e.what();
        RefuseMapFile(s_EncryptionInfoDamaged, o->FileName);
        return false;
    }
}

bool TEkmdCryptInfo::SaveParameterStringList()
{
    try {
        const QByteArray text = InfoText(Info);
        // Only the first line is kept, with its "s" field still on it, whereas ParseInfoText hands
        // out lines without that field.
        ParamaterStringList = {QString::fromUtf8(text.left(text.indexOf('\r')))};
        TWorkFile& work = o->WorkFile;
        TFileHeader& h = o->FileHeader;
        // The position is the end of the file before anything is written, so the text is appended
        // and overwrites no record.
        h.CryptInfoPosition = work.Size();
        h.CryptInfoSize = uint32_t(text.size());
        if (!h.Write(work) || !work.WriteAt(h.CryptInfoPosition, text.constData(), uint32_t(text.size()))
            || !h.Write(work))
            throw std::runtime_error("write failed");
        o->FlushWork();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TEkmdCryptInfo.SaveParameterString"), QString::fromLocal8Bit(e.what()));
        return false;
    }
}
