// CsLiveloxAuthorization.h — the PKCE values of the Livelox sign-in and the
// reading of the browser's redirect request on the local receiver.
#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

namespace CsLiveloxAuthorization {

// n characters drawn from the 64 of standard Base64 by the system's
// cryptographic generator; the URL form has "-" and "_" for "+" and "/".
QString RandomBase64String(int n);
QString RandomBase64UrlString(int n);
// The S256 code challenge of a verifier: base64url of its SHA-256, no padding.
QString Base64UrlEncodeSha256(const QString& text);
// The RFC 7636 example pair gives the expected challenge.
bool SelfTest();

// Equal texts, compared in a time that does not depend on where they differ.
bool ConstantTimeEquals(const QString& a, const QString& b);

// A request longer than this is dropped unread.
constexpr int MaxRequestBytes = 8 * 1024;

struct TRedirectRequest {
    QByteArray Method;
    QByteArray Path;
    QMap<QString, QString> Query;   // names and values percent-decoded
};
enum class TRedirectParse { Incomplete, Bad, Complete };

// Reads the request head received so far: Complete once the blank line came
// and the request line is sound, Bad for anything else a browser would not
// send or when it passes MaxRequestBytes.
TRedirectParse ParseRedirectRequest(const QByteArray& received, TRedirectRequest& request);

}
