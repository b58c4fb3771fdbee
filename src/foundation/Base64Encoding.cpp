/*
 * Turns a whole file into line-broken Base64 text, and such text back into bytes in a memory
 * buffer. Both directions hold the complete data in memory at once. Each catches its own
 * exceptions, reports them and answers with an empty string or false.
 */
#include "foundation/Base64Encoding.h"

#include <QBuffer>
#include <QFile>

#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"

namespace Base64Encoding {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr qsizetype kLineLength = 76;

bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

}  // namespace

QString GetStringFromFile(const QString& FileName) {
    try {
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error(file.errorString().toStdString());
        const QByteArray encoded = bytes.toBase64();
        QString text;
        // Two characters per line break: 100 encoded characters need 100 + 1 * 2 + 2 = 104, which
        // is lines of 76 and 24 plus two breaks.
        text.reserve(encoded.size() + encoded.size() / kLineLength * 2 + 2);
        // An empty file runs no pass, so it gives the same empty text as a failure, but without a
        // message.
        for (qsizetype at = 0; at < encoded.size(); at += kLineLength)
            text += QString::fromLatin1(encoded.mid(at, kLineLength)) + kCrLf;
        return text;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Base64Encoding.GetStringFromFile") + kCrLf + FileName + kCrLf +
                             QString::fromLocal8Bit(e.what()));
        return QString();
    }
}

bool GetMemoryStreamFromString(const QString& Text, QBuffer& Stream) {
    try {
        const QByteArray scratch = AnsiCodePage::FromUnicode(Text);
        QByteArray alphabet;
        alphabet.reserve(scratch.size());
        // '=' passes the filter too, so padding reaches the decoder.
        for (char c : scratch)
            if (InAlphabet(c))
                alphabet += c;
        const QByteArray decoded = QByteArray::fromBase64(alphabet);
        // A stream that is already open keeps its open mode.
        if (!Stream.isOpen() && !Stream.open(QIODevice::ReadWrite))
            throw std::runtime_error("the memory stream cannot be opened");
        Stream.seek(0);
        if (Stream.write(decoded) != decoded.size())
            throw std::runtime_error("the memory stream cannot be written");
        Stream.seek(0);
        // Text that decodes to nothing gives false for an empty stream without a message.
        return Stream.size() > 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Base64Encoding.GetMemoryStreamFromString") + kCrLf +
                             QString::fromLocal8Bit(e.what()));
        return false;
    }
}

}
