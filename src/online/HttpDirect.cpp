/*
 * Carries out one HTTP/1.1 request on a socket opened for it, without a proxy, and gathers the
 * whole answer in memory. Exchange blocks in a local event loop: once connected it writes the head
 * from RequestHead, then feeds the body as the socket drains, while arriving bytes are parsed into
 * status, headers and raw body. Its lambdas share that state through the enclosing locals, and the
 * first one to call finish settles the result. Decode undoes the content encoding after the socket
 * is done with, so the size limit is checked twice: roughly on the raw bytes, exactly on the
 * decoded ones.
 */
#include "online/HttpDirect.h"

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

#include <memory>

#include <QEventLoop>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "online/Http.h"

namespace HttpDirect {

namespace {

// Read from the body and handed to the socket at once; the socket holds no
// more than the window, so the body is streamed, never held whole.
constexpr qint64 Slice = qint64(1) << 20;
constexpr qint64 Window = qint64(2) << 20;
// Bounds the bytes kept waiting while the blank line that ends the head has not come.
constexpr qsizetype MaxHead = 64 * 1024;
// The same bound for a chunk-size or trailer line whose line end has not come.
constexpr qsizetype MaxChunkLine = 4096;

// The encodings the answer may come in, as the network access offers them.
constexpr char AcceptedEncodings[] = "zstd, br, gzip, deflate";

// The system locale first, then English, then anything: de_DE gives "de-DE,en,*", en_US gives
// "en-US,*", and the bare "C" locale names no language, so it gives "en,*".
QByteArray AcceptLanguage() {
    const QString locale = QLocale::system().name().replace(u'_', u'-');
    if (locale == QLatin1String("C"))
        return "en,*";
    if (locale.startsWith(QLatin1String("en-")))
        return (locale + QStringLiteral(",*")).toLatin1();
    return (locale + QStringLiteral(",en,*")).toLatin1();
}

// Appends to out, so the caller clears it first. windowBits picks the wrapper: MAX_WBITS expects
// zlib's, 16 more expects gzip's, a negative value none. Passing the limit also returns true, with
// tooLarge set, so that callers can tell a long body from a broken one.
bool Inflate(const QByteArray& data, int windowBits, qint64 limit, QByteArray& out, bool& tooLarge) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    char buffer[64 * 1024];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR lands here too: when the last round used up the input and exactly filled the
        // buffer, the next can make no progress, and the data counts as broken.
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        // Tested after each block of at most 64 KiB, so a small body that expands enormously
        // overshoots the limit by less than one buffer.
        if (out.size() > limit) {
            tooLarge = true;
            break;
        }
        // A full buffer may hide more output, so only a partly filled one with no input left
        // proves that the stream's end is missing.
        if (result == Z_OK && z.avail_in == 0 && z.avail_out != 0)
            break;   // cut short
    }
    inflateEnd(&z);
    return tooLarge || result == Z_STREAM_END;
}

// Same contract as Inflate. All the input is handed over at once, so a decoder that asks for more
// has met a truncated stream; that ends the loop and returns false.
bool Unbrotli(const QByteArray& data, qint64 limit, QByteArray& out, bool& tooLarge) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state)
        return false;
    size_t availableIn = size_t(data.size());
    const uint8_t* nextIn = reinterpret_cast<const uint8_t*>(data.constData());
    uint8_t buffer[64 * 1024];
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        size_t availableOut = sizeof buffer;
        uint8_t* nextOut = buffer;
        result = BrotliDecoderDecompressStream(state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        out.append(reinterpret_cast<const char*>(buffer), qsizetype(sizeof buffer - availableOut));
        if (out.size() > limit) {
            tooLarge = true;
            break;
        }
    }
    BrotliDecoderDestroyInstance(state);
    return tooLarge || result == BROTLI_DECODER_RESULT_SUCCESS;
}

bool Unzstd(const QByteArray& data, qint64 limit, QByteArray& out, bool& tooLarge) {
    ZSTD_DStream* stream = ZSTD_createDStream();
    if (!stream)
        return false;
    ZSTD_inBuffer in{data.constData(), size_t(data.size()), 0};
    char buffer[64 * 1024];
    // Zero means a frame is decoded and flushed completely; the 1 merely lets the loop start.
    // Input left after a finished frame keeps the loop going, so several frames in a row decode
    // into one body.
    size_t left = 1;
    bool fault = false;
    while (!fault && (in.pos < in.size || left != 0)) {
        ZSTD_outBuffer o{buffer, sizeof buffer, 0};
        left = ZSTD_decompressStream(stream, &o, &in);
        if (ZSTD_isError(left)) {
            fault = true;
            break;
        }
        out.append(buffer, qsizetype(o.pos));
        if (out.size() > limit) {
            tooLarge = true;
            break;
        }
        // Nothing produced, nothing left to read, yet the frame is still open: without this test
        // the loop would never end.
        if (o.pos == 0 && in.pos == in.size && left != 0)
            fault = true;   // cut short
    }
    ZSTD_freeDStream(stream);
    return tooLarge || !fault;
}

// The body decoded as the answer names it; false on a fault or an unknown
// encoding. More than limit bytes sets tooLarge.
bool Decode(const QByteArray& encoding, const QByteArray& data, qint64 limit, QByteArray& out, bool& tooLarge) {
    // The value is compared as one name, so a list such as "gzip, br" matches none of the branches
    // and fails.
    const QByteArray e = encoding.trimmed().toLower();
    out.clear();
    if (e.isEmpty() || e == "identity") {
        out = data;
        tooLarge = out.size() > limit;
        return true;
    }
    // An answer to HEAD may name an encoding and still have no body; the decoders would take the
    // empty input for a truncated stream.
    if (data.isEmpty())
        return true;
    if (e == "gzip" || e == "x-gzip")
        return Inflate(data, MAX_WBITS + 16, limit, out, tooLarge);
    if (e == "deflate") {
        // Meant with the zlib wrapper, sent bare by some servers.
        if (Inflate(data, MAX_WBITS, limit, out, tooLarge))
            return true;
        // The failed try may have appended some bytes already. tooLarge is still false here,
        // because a try that sets it returns true.
        out.clear();
        return Inflate(data, -MAX_WBITS, limit, out, tooLarge);
    }
    if (e == "br")
        return Unbrotli(data, limit, out, tooLarge);
    if (e == "zstd")
        return Unzstd(data, limit, out, tooLarge);
    return false;
}

}

// Builds the request line and all headers, up to and including the blank line. Headers already on
// the request win; the defaults further down fill in just the missing ones.
QByteArray RequestHead(const QByteArray& verb, const QNetworkRequest& request, const QList<QNetworkCookie>& cookies,
                       qint64 bodySize) {
    // The access's own steps on the request: the body's length where none
    // is given, then the jar's cookies.
    QNetworkRequest r = request;
    // A bodySize of 0 is written as well, so a request without a body carries "Content-Length: 0".
    if (!r.header(QNetworkRequest::ContentLengthHeader).isValid())
        r.setHeader(QNetworkRequest::ContentLengthHeader, bodySize);
    // This replaces a Cookie header set by the caller; with no cookies from the jar, the caller's
    // stays.
    if (!cookies.isEmpty())
        r.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));

    const QUrl url = r.url();
    QUrl target = url;
    QUrl::FormattingOptions format(QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded |
                                   QUrl::RemoveScheme | QUrl::RemoveAuthority);
    if (target.path().isEmpty())
        target.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    QByteArray head = verb + ' ' + target.toEncoded(format) + " HTTP/1.1\r\n";

    QByteArray host;
    QHostAddress address;
    // An IPv6 address needs brackets to keep its colons apart from the port's: ::1 with port 8080
    // gives "[::1]:8080". A host name goes out in its ASCII form.
    if (address.setAddress(url.host()))
        host = address.protocol() == QAbstractSocket::IPv6Protocol ? '[' + url.host().toLatin1() + ']'
                                                                    : url.host().toLatin1();
    else
        host = QUrl::toAce(url.host());
    // A port written in the address is repeated here even when it is the scheme's default; -1
    // means none was written.
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    head += "Host: " + host + "\r\n";

    const QList<QByteArray> names = r.rawHeaderList();
    for (const QByteArray& name : names)
        head += name + ": " + r.rawHeader(name) + "\r\n";
    if (!r.hasRawHeader("Connection"))
        head += "Connection: Keep-Alive\r\n";
    if (!r.hasRawHeader("Accept-Encoding"))
        head += QByteArray("Accept-Encoding: ") + AcceptedEncodings + "\r\n";
    if (!r.hasRawHeader("Accept-Language"))
        head += "Accept-Language: " + AcceptLanguage() + "\r\n";
    if (!r.hasRawHeader("User-Agent"))
        head += "User-Agent: Mozilla/5.0\r\n";
    head += "\r\n";
    return head;
}

// True means a complete answer came, whatever its status; the caller judges the status. On failure
// Status is 0 and ErrorText says why, but headers already read stay in answer. body may be null;
// otherwise its size must be known beforehand, since it is announced in the head.
bool Exchange(const QByteArray& verb, const QNetworkRequest& request, QIODevice* body, qint64 maxBody,
              const TSettings& settings, THttpAnswer& answer) {
    answer = THttpAnswer();
    const QUrl url = request.url();
    const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    std::unique_ptr<QTcpSocket> socket;
    if (tls) {
        // The request's own configuration: the same protocols and the same
        // check of the peer as through the access; errors are not ignored.
        auto ssl = std::make_unique<QSslSocket>();
        ssl->setSslConfiguration(request.sslConfiguration());
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
    }
    // Without this the socket would follow the application-wide proxy.
    socket->setProxy(QNetworkProxy::NoProxy);
    // Publishes the socket for the time of the loop, so that code run from the loop can abort it;
    // the state change then reaches closed below.
    if (settings.Running)
        *settings.Running = socket.get();

    const qint64 size = body ? body->size() : 0;
    // Rewinds, because size counts the whole device and a device read before would fall short of
    // it.
    if (body && !body->seek(0)) {
        answer.ErrorText = QStringLiteral("The request's body could not be read");
        return false;
    }
    QList<QNetworkCookie> cookies;
    // An attribute that was not set reads as 0, which is Automatic, so cookies are used unless the
    // request says Manual.
    const auto loadControl = QNetworkRequest::LoadControl(request.attribute(QNetworkRequest::CookieLoadControlAttribute).toInt());
    if (settings.Jar && loadControl != QNetworkRequest::Manual)
        cookies = settings.Jar->cookiesForUrl(url);
    const QByteArray head = RequestHead(verb, request, cookies, size);
    // A caller that names its own encodings gets the body as it came, still encoded.
    const bool decompress = !request.hasRawHeader("Accept-Encoding");
    const auto saveControl = QNetworkRequest::LoadControl(request.attribute(QNetworkRequest::CookieSaveControlAttribute).toInt());

    QEventLoop loop;
    bool finished = false, complete = false;
    QString failure;
    // Only the first call counts. Later events, such as the close that follows a finished answer,
    // cannot overwrite its result.
    auto finish = [&](bool ok, const QString& text) {
        if (finished)
            return;
        finished = true;
        complete = ok;
        failure = text;
        loop.quit();
    };

    // Sending: the head, then the body from its device, a slice at a time.
    qint64 sent = 0;
    QByteArray slice;
    // A TLS socket moves plain bytes into a second, encrypted buffer. Counting the first alone
    // would make the queue look empty while the second grows without bound.
    auto pending = [&] {
        qint64 n = socket->bytesToWrite();
        if (tls)
            n += static_cast<QSslSocket*>(socket.get())->encryptedBytesToWrite();
        return n;
    };
    // Runs at the start and again after each bytesWritten, so the socket's progress sets the pace.
    // The window is tested before a slice is added: with just under 2 MiB waiting, one more brings
    // the queue to nearly 3 MiB.
    auto pump = [&] {
        while (!finished && sent < size && pending() < Window) {
            const qint64 n = std::min(Slice, size - sent);
            slice.resize(qsizetype(n));
            const qint64 got = body->read(slice.data(), n);
            // Reading 0 bytes is a failure too: the announced length can no longer be met, and the
            // server would wait for the rest.
            if (got <= 0) {
                finish(false, QStringLiteral("The request's body could not be read"));
                return;
            }
            socket->write(slice.constData(), got);
            sent += got;
        }
    };

    // Receiving: the head (interim answers skipped), then the body by its
    // length, in chunks, or up to the end of the connection.
    QByteArray in, raw;
    bool headDone = false, noBody = false, chunked = false, toClose = false;
    qint64 length = -1;
    // Kept between calls, since a chunk or its size line may be split over several arrivals.
    enum { ChunkSize, ChunkData, ChunkEnd, Trailer } chunkState = ChunkSize;
    qint64 chunkLeft = 0;
    QByteArray encoding;
    QTimer connectTimer, transferTimer;
    // The slack of 64 KiB allows for encoded data slightly longer than its content; Decode applies
    // the exact limit. A maxBody of 1,000 lets 66,536 raw bytes through to it.
    const qint64 rawLimit = maxBody < 0 ? std::numeric_limits<qint64>::max() : maxBody + 64 * 1024;

    // True once the final head is parsed. False means either that more bytes are needed or that
    // finish was called, so the caller just returns.
    auto parseHead = [&]() -> bool {
        for (;;) {
            qsizetype end = in.indexOf("\r\n\r\n");
            qsizetype skip = 4;
            // Some servers end lines with a bare LF; whichever blank line comes first ends the
            // head, so that a later one inside the body is not taken for it.
            const qsizetype bare = in.indexOf("\n\n");
            if (bare >= 0 && (end < 0 || bare < end)) {
                end = bare;
                skip = 2;
            }
            if (end < 0) {
                if (in.size() > MaxHead)
                    finish(false, QStringLiteral("The answer's head is too long"));
                return false;
            }
            const QList<QByteArray> lines = in.left(end).split('\n');
            in.remove(0, end + skip);
            const QByteArray first = lines.value(0).trimmed();
            const qsizetype s1 = first.indexOf(' ');
            if (!first.startsWith("HTTP/") || s1 < 0) {
                finish(false, QStringLiteral("The answer is not HTTP"));
                return false;
            }
            const qsizetype s2 = first.indexOf(' ', s1 + 1);
            bool ok = false;
            // For "HTTP/1.1 404 Not Found" s1 is 8 and s2 is 12, which cuts out "404" and leaves
            // "Not Found" as the text. The text may be missing; then s2 is -1 and the rest of the
            // line is the number.
            const int status = first.mid(s1 + 1, s2 < 0 ? -1 : s2 - s1 - 1).toInt(&ok);
            if (!ok || status < 100 || status > 999) {
                finish(false, QStringLiteral("The answer is not HTTP"));
                return false;
            }
            if (status >= 100 && status < 200 && status != 101)
                continue;   // an interim answer: the real one follows
            answer.Status = status;
            answer.ErrorText = QString::fromLatin1(s2 < 0 ? QByteArray() : first.mid(s2 + 1));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed();
                const QByteArray value = line.mid(colon + 1).trimmed();
                // Repeated fields joined as the access joins them.
                bool joined = false;
                for (auto& h : answer.Headers)
                    if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
                        // Cookies are joined by line feeds because their expiry dates contain
                        // commas; parseCookies splits at the line feeds again.
                        h.second += (name.compare("set-cookie", Qt::CaseInsensitive) == 0 ? "\n" : ", ") + value;
                        joined = true;
                        break;
                    }
                if (!joined)
                    answer.Headers.append({name, value});
            }
            break;
        }
        headDone = true;
        connectTimer.stop();
        // These answers end with their head even when they announce a length; waiting for that
        // body would run into a time-out.
        noBody = verb == "HEAD" || answer.Status == 204 || answer.Status == 304 || answer.Status == 101;
        chunked = answer.Header("Transfer-Encoding").toLower().contains("chunked");
        bool known = false;
        const qint64 announced = answer.Header("Content-Length").toLongLong(&known);
        length = known && announced >= 0 ? announced : -1;
        // With neither chunks nor a length, the close of the connection is the only end mark.
        // Chunks take precedence over a length, since parseBody looks at length only when chunked
        // is false.
        toClose = !noBody && !chunked && length < 0;
        encoding = decompress ? answer.Header("Content-Encoding") : QByteArray();
        // Done as soon as the head is read and for any final status, so cookies are stored even if
        // the body fails later.
        if (settings.Jar && saveControl != QNetworkRequest::Manual) {
            const QByteArray setCookie = answer.Header("Set-Cookie");
            if (!setCookie.isEmpty())
                settings.Jar->setCookiesFromUrl(QNetworkCookie::parseCookies(setCookie), url);
        }
        return true;
    };

    // Moves what came of the body into raw; true once the answer is whole.
    auto parseBody = [&]() -> bool {
        if (noBody)
            return true;
        if (!chunked) {
            // Bytes past the announced length are dropped: with length 10, 8 bytes in raw and 5
            // waiting, 2 are taken. Without a length everything is taken and the result stays
            // false until closed ends the answer.
            const qint64 take = length < 0 ? in.size() : std::min<qint64>(in.size(), length - raw.size());
            raw += in.left(qsizetype(take));
            in.clear();
            return length >= 0 && raw.size() >= length;
        }
        qsizetype at = 0;
        bool whole = false;
        // For "5 CRLF hello CRLF 0 CRLF CRLF" the states go size, data, end, size, trailer, and
        // the final empty line makes the answer whole. Used bytes are removed from in once, after
        // the loop.
        while (!whole && !finished) {
            if (chunkState == ChunkSize || chunkState == ChunkEnd || chunkState == Trailer) {
                const qsizetype eol = in.indexOf('\n', at);
                if (eol < 0) {
                    if (in.size() - at > MaxChunkLine)
                        finish(false, QStringLiteral("The answer's chunks are malformed"));
                    break;
                }
                QByteArray line = in.mid(at, eol - at).trimmed();
                at = eol + 1;
                if (chunkState == ChunkEnd) {
                    chunkState = ChunkSize;
                    continue;
                }
                if (chunkState == Trailer) {
                    whole = line.isEmpty();
                    continue;
                }
                // A size line may carry an extension: "1a;x=y" is cut to "1a", which is 26 bytes.
                if (const qsizetype semicolon = line.indexOf(';'); semicolon >= 0)
                    line.truncate(semicolon);
                bool ok = false;
                chunkLeft = line.trimmed().toLongLong(&ok, 16);
                if (!ok || chunkLeft < 0) {
                    finish(false, QStringLiteral("The answer's chunks are malformed"));
                    break;
                }
                chunkState = chunkLeft == 0 ? Trailer : ChunkData;
            } else {
                const qint64 take = std::min<qint64>(chunkLeft, in.size() - at);
                if (take <= 0)
                    break;
                raw += in.mid(at, qsizetype(take));
                at += qsizetype(take);
                chunkLeft -= take;
                if (chunkLeft == 0)
                    chunkState = ChunkEnd;
            }
        }
        in.remove(0, at);
        return whole;
    };

    // Also called from closed, when the socket may no longer be readable; bytes already in in are
    // parsed all the same.
    auto receive = [&] {
        if (socket->isReadable())
            in += socket->readAll();
        if (finished)
            return;
        if (!headDone && !parseHead())
            return;
        if (finished)
            return;
        // The answer can be whole before the request's body is all sent, as when a server refuses
        // an upload early; the rest is then not sent.
        if (parseBody()) {
            finish(true, QString());
            return;
        }
        if (!finished && raw.size() > rawLimit) {
            answer.TooLarge = true;
            finish(false, QStringLiteral("The answer is too large"));
        }
    };

    // The end of the connection: an answer read up to it is whole; any
    // other is not.
    auto closed = [&] {
        if (finished)
            return;
        // Last bytes can arrive together with the close, so they are parsed before the answer is
        // judged.
        receive();
        if (finished)
            return;
        if (headDone && toClose) {
            finish(true, QString());
            return;
        }
        // No recorded error means that this side ended the connection, as an abort does.
        const QString text = socket->error() == QAbstractSocket::UnknownSocketError
                                 ? QStringLiteral("Operation canceled")
                                 : socket->errorString();
        finish(false, text);
    };

    connectTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout, &loop, [&] { finish(false, QStringLiteral("Connection timed out")); });
    transferTimer.setSingleShot(true);
    const int transferMs = int(request.transferTimeout());
    QObject::connect(&transferTimer, &QTimer::timeout, &loop, [&] { finish(false, QStringLiteral("Operation canceled")); });
    // Restarts with every step in either direction, so it limits a standstill and not the whole
    // transfer; 0 switches it off.
    auto progressed = [&] {
        if (transferMs > 0)
            transferTimer.start(transferMs);
    };
    auto start = [&] {
        socket->write(head);
        pump();
    };
    QTcpSocket* s = socket.get();
    // Over TLS the head waits for encrypted, which comes after the handshake and the check of the
    // peer, not for the bare connection.
    if (tls)
        QObject::connect(static_cast<QSslSocket*>(s), &QSslSocket::encrypted, &loop, start);
    else
        QObject::connect(s, &QTcpSocket::connected, &loop, start);
    QObject::connect(s, &QTcpSocket::bytesWritten, &loop, [&] {
        progressed();
        pump();
    });
    QObject::connect(s, &QTcpSocket::readyRead, &loop, [&] {
        progressed();
        receive();
    });
    QObject::connect(s, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        // The peer's close is left to the state change below, while other errors end the exchange
        // at once. If both arrive, finished turns the second into nothing.
        if (error != QAbstractSocket::RemoteHostClosedError)
            closed();
    });
    QObject::connect(s, &QTcpSocket::stateChanged, &loop, [&](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState)
            closed();
    });

    // Stopped by parseHead, so it covers connecting, the TLS handshake and whatever of the body is
    // sent before the answer's head.
    connectTimer.start(std::max(1, settings.ConnectTimeoutMs));
    progressed();
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    if (tls)
        static_cast<QSslSocket*>(s)->connectToHostEncrypted(url.host(), port);
    else
        s->connectToHost(url.host(), port);
    // A failure during the connect call may have finished already; its quit would be lost on a
    // loop not yet running, and exec would then wait with nothing to end it.
    if (!finished)
        loop.exec(settings.AllowUserInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    connectTimer.stop();
    transferTimer.stop();
    // Handlers go first, so that the state change caused by abort runs none of them.
    QObject::disconnect(s, nullptr, &loop, nullptr);
    s->abort();
    if (settings.Running)
        *settings.Running = nullptr;

    if (complete && !Decode(encoding, raw, maxBody < 0 ? std::numeric_limits<qint64>::max() : maxBody, answer.Body,
                            answer.TooLarge)) {
        complete = false;
        failure = QStringLiteral("The answer could not be decompressed");
    }
    // Decode returns true for a body over the limit, so that case needs its own test and its own
    // text.
    if (complete && answer.TooLarge) {
        complete = false;
        failure = QStringLiteral("The answer is too large");
    }
    if (!complete) {
        answer.Status = 0;
        answer.ErrorText = failure;
    }
    return complete;
}

}
