/*
 * Draws the random texts of a sign-in, hashes a verifier into its challenge and takes apart the
 * browser's redirect request. The functions keep nothing between calls. ParseRedirectRequest
 * therefore starts over each time: after Incomplete it needs the whole buffer again with the new
 * bytes added, not the new bytes alone.
 */
#include "online/CsLiveloxAuthorization.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrl>

namespace CsLiveloxAuthorization {

namespace {

const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Dropping "=" matters for the hash: 32 bytes make 44 Base64 characters with one "=", so 43
// remain. Random texts hold no "=" and keep their length.
QString UrlSafe(QString text) {
    text.replace(u'+', u'-');
    text.replace(u'/', u'_');
    text.remove(u'=');
    return text;
}

// A query's part: "+" is a blank in a form-encoded query, then percent-decoded.
QString QueryPart(QByteArray part) {
    // Done before decoding, so that an encoded plus survives: "a%2Bb+c" gives "a+b c".
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

// Bytes of 128 and up fail whether char is signed (negative) or unsigned (above 126).
bool IsTokenChar(char c) { return c > 32 && c < 127; }

}

QString RandomBase64String(int n) {
    QString text;
    text.reserve(n);
    QRandomGenerator* random = QRandomGenerator::system();
    // bounded(64) gives 0 to 63, so the array's closing NUL at index 64 is not drawn.
    for (int i = 0; i < n; ++i)
        text += QLatin1Char(Alphabet[random->bounded(64)]);
    return text;
}

QString RandomBase64UrlString(int n) { return UrlSafe(RandomBase64String(n)); }

QString Base64UrlEncodeSha256(const QString& text) {
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return UrlSafe(QString::fromLatin1(digest.toBase64()));
}

bool SelfTest() {
    return Base64UrlEncodeSha256(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")) ==
           QLatin1String("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

bool ConstantTimeEquals(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    // The lengths count too: the shorter text is padded with zeros below, so without this "a"
    // would equal "a" followed by a NUL.
    unsigned diff = unsigned(x.size() ^ y.size());
    const qsizetype n = std::max(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char cx = i < x.size() ? uchar(x[i]) : 0;
        const unsigned char cy = i < y.size() ? uchar(y[i]) : 0;
        diff |= unsigned(cx ^ cy);
    }
    return diff == 0;
}

TRedirectParse ParseRedirectRequest(const QByteArray& received, TRedirectRequest& request) {
    request = TRedirectRequest();
    if (received.size() > MaxRequestBytes)
        return TRedirectParse::Bad;
    const qsizetype lineEnd = received.indexOf("\r\n");
    if (lineEnd < 0)
        return TRedirectParse::Incomplete;
    // split keeps empty parts, so two blanks in a row make four parts and the request is Bad.
    const QList<QByteArray> parts = received.left(lineEnd).split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || !parts[1].startsWith('/') || !parts[2].startsWith("HTTP/1."))
        return TRedirectParse::Bad;
    for (const QByteArray& p : parts)
        for (char c : p)
            if (!IsTokenChar(c))
                return TRedirectParse::Bad;
    // Checked after the request line, so that a malformed line is Bad at once, without waiting for
    // the headers.
    if (received.indexOf("\r\n\r\n") < 0)
        return TRedirectParse::Incomplete;
    request.Method = parts[0];
    const QByteArray& target = parts[1];
    // "/cb?code=x&state=y" gives the Path "/cb" and two Query entries; the Path stays
    // percent-encoded.
    const qsizetype q = target.indexOf('?');
    request.Path = q < 0 ? target : target.left(q);
    if (q >= 0) {
        const QByteArray query = target.mid(q + 1);
        const qsizetype hash = query.indexOf('#');
        for (const QByteArray& pair : (hash < 0 ? query : query.left(hash)).split('&')) {
            if (pair.isEmpty())
                continue;
            const qsizetype eq = pair.indexOf('=');
            const QString name = QueryPart(eq < 0 ? pair : pair.left(eq));
            // The first of a repeated name counts, as a browser's form would send it.
            if (!request.Query.contains(name))
                request.Query.insert(name, eq < 0 ? QString() : QueryPart(pair.mid(eq + 1)));
        }
    }
    return TRedirectParse::Complete;
}

}
