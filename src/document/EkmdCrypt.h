// EkmdCrypt.h — enciphering of the records of an encrypted map file; so far
// only what the document asks before the cipher itself is built.
#pragma once
#include <QString>

class TKmd;
class TZelkObject;

class TEkmdCrypter {
public:
    explicit TEkmdCrypter(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    // The records of this document are enciphered.
    bool IsEncoded = false;
    // An encrypted map file is named *.ekmd.
    static bool IsFileEncrypted(const QString& fileName)
    {
        return fileName.endsWith(QLatin1String(".ekmd"), Qt::CaseInsensitive);
    }
    // Without the cipher an enciphered record cannot be read or written.
    bool DecodeObject(uint32_t /*pos*/, TZelkObject& /*object*/) { return false; }
    bool EncodeObject(uint32_t /*pos*/, const TZelkObject& /*object*/) { return false; }
};

class TEkmdCryptInfo {
public:
    explicit TEkmdCryptInfo(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    // Reads the encryption record; a plain map has none.
    bool LoadParameterStringList() { return true; }
};
