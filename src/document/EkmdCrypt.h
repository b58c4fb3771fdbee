// EkmdCrypt.h — enciphering the records of an encrypted map file, and the
// plain encryption information that says how they are enciphered.
//
// Records are enciphered with AES-256 in counter mode: the keystream of a
// byte is fixed by its file offset, so a record keeps its length and can be
// read in parts. The key and a verifier come from PBKDF2-HMAC-SHA-256 of the
// password's UTF-8 bytes with a random salt; the salt and the iteration count
// stand in the information, the verifier takes the password check's place.
#pragma once
#include <cstdint>
#include <QByteArray>
#include <QString>
#include <QStringList>

class TKmd;
struct evp_cipher_ctx_st;

// The method an encrypted map names in its information; no other can be read.
inline constexpr char EkmdMethod[] = "AES-256-CTR";
// The information's version the export writes; 2 and above are refused.
inline constexpr int32_t EkmdCryptVersion = 1;
// Key derivations of new exports. The information of a file read may ask for
// at most EkmdMaxKeyIterations, so a file cannot make the opening hang.
inline int32_t EkmdKeyIterations = 600000;
inline constexpr int32_t EkmdMaxKeyIterations = 20000000;
inline constexpr int EkmdSaltSize = 16;
inline constexpr int EkmdKeySize = 32;
// What PasswordCrc holds for a map without a password.
inline constexpr char EkmdNoPassword[] = "0";

// The crypter's default key text: the setting "EkmdKeyText" under the
// program's Settings key, else the default. It keys no data: every
// operation derives its key from the password.
inline constexpr char EkmdKeyTextSettingName[] = "EkmdKeyText";
inline constexpr char EkmdKeyTextDefault[] = "ZelkCrypto";
QByteArray EkmdDefaultKeyText();

class TEkmdCrypter {
public:
    explicit TEkmdCrypter(TKmd* owner);
    ~TEkmdCrypter();
    TEkmdCrypter(const TEkmdCrypter&) = delete;
    TEkmdCrypter& operator=(const TEkmdCrypter&) = delete;

    TKmd* o;
    // The records of this document are enciphered under the key held.
    bool IsEncoded = false;
    // The key text the crypter was made with (see EkmdDefaultKeyText).
    QByteArray Key;

    // An encrypted map file is named *.ekmd.
    static bool IsFileEncrypted(const QString& fileName)
    {
        return fileName.endsWith(QLatin1String(".ekmd"), Qt::CaseInsensitive);
    }
    bool IsFileEncrypted() const;
    static uint32_t CalcCRC32(const QByteArray& s);

    // Key and verifier of a password; false when the derivation fails.
    static bool DeriveKey(const QByteArray& password, const QByteArray& salt, int32_t iterations, QByteArray& key,
                          QByteArray& verifier);
    // Stores the password and its derived key.
    void SetKey(const QByteArray& password, const QByteArray& key);
    void ClearKey();
    bool HasKey() const { return FKey.size() == EkmdKeySize; }
    const QByteArray& Password() const { return FKmdPassword; }

    // Enciphers or deciphers count bytes in place that lie at pos of the
    // work file (one operation: the keystream is XORed in); false without a key.
    bool Crypt(uint32_t pos, void* data, uint32_t count);
    QByteArray Crypted(uint32_t pos, const QByteArray& bytes);

private:
    QByteArray FKmdPassword;
    QByteArray FKey;
    evp_cipher_ctx_st* Ctx = nullptr;
};

// The encryption information, as its first line holds it.
struct TCryptInfoRecord {
    bool IsEncoded = false;
    double SelfVersion = 0;
    QString Method;
    int32_t Version = 0;
    bool AllowPrintExport = false;
    QString MapOwner;
    QString PasswordCrc;       // hex of the verifier, or "0": no password
    QByteArray Salt;           // field "a", hex in the text
    int32_t Iterations = 0;    // field "i"
};

class TEkmdCryptInfo {
public:
    explicit TEkmdCryptInfo(TKmd* owner) : o(owner) { Info.AllowPrintExport = true; }
    TKmd* o;
    bool CrcOk = false;
    TCryptInfoRecord Info;
    QStringList ParamaterStringList;

    // Reads the information of the document's work file and, for an
    // encrypted map, asks for its password; true when the map may be loaded.
    bool LoadParameterStringList();
    // Appends Info as the information at the end of the work file and points
    // the header at it.
    bool SaveParameterStringList();

    // The information text of an info record, zero-padded to the next
    // multiple of 128 above its length.
    static QByteArray InfoText(const TCryptInfoRecord& info);
    enum class TParse { NoLine, Read, Corrupted };
    // Reads an information text; lines keeps them without their "s" fields.
    static TParse ParseInfoText(const QByteArray& bytes, TCryptInfoRecord& info, QStringList& lines);
    // The line with its check field appended.
    static QString WithCheckField(const QString& line);
};

// At most this many bytes of information are read.
inline constexpr uint32_t EkmdMaxInfoSize = 1u << 20;
