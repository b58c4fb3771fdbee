// StringCipher.h — a symmetric cipher for short texts the online-service
// modules keep (credentials of event services): AES-256-CBC, Base64 text.
//
// The key comes from the SHA-1 of the pass phrase; the initialisation vector
// from that digest and the digest of a program-wide text. That text is the
// setting "StringCipherText" under the program's Settings key, read once; its
// built-in default keeps texts enciphered by earlier installations readable.
#pragma once
#include <QString>

// Texts are taken one byte per character in the ANSI code page, padded as
// PKCS #7.
QString EncipherString(const QString& Text, const QString& PassPhrase);
// Empty text when the cipher text does not decipher; nothing is reported.
QString DecipherString(const QString& CipherText, const QString& PassPhrase);

// The program-wide text in use (the setting, or the default when it is absent
// or empty).
QString StringCipherProgramText();
// Forgets the text read, so the next cipher reads the setting again (tests).
void ResetStringCipherProgramText();

inline constexpr char StringCipherSettingsKey[] = "Software\\Zelk\\ZELK 2018 Ruzadidazazo\\Settings";
inline constexpr char StringCipherSettingName[] = "StringCipherText";
inline constexpr char StringCipherDefaultText[] = "ZELK 2018 Ruzadidazazo string cipher";
