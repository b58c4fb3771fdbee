/*
 * Sends one request to the Livelox API and turns the status of its answer into success or a
 * message. A caller fills the public fields, calls Send or Execute, and reads StatusCode and
 * Content afterwards. Execute builds on Send and calls it a second time after a refused token.
 * That repeat needs no preparation, because Send leaves the request fields alone and reads the
 * access token from the shared LiveloxAuthorization on each call.
 */
#include "online/CsLiveloxRestSys.h"

#include <QBuffer>
#include <QFile>
#include <QNetworkRequest>
#include <QUrl>

#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "online/CsCommunicationApiLivelox.h"
#include "online/CsLiveloxSys.h"
#include "online/Http.h"

// Base and endpoint are joined with one slash whether or not the base ends in one. An empty base
// gets none, which leaves the Endpoint alone.
TRest::TRest(const QString& Endpoint, const QByteArray& method) : Method(method) {
    QString base = Livelox::ApiUrl;
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    Url = base + Endpoint;
}

bool TRest::Send() {
    // Cleared first, so that an early return cannot leave the answer of a previous call in place.
    StatusCode = 0;
    Content.clear();
    if (!HttpDlg)
        return false;
    // The Endpoint must come percent-encoded: StrictMode refuses a faulty escape such as "%zz"
    // instead of repairing it.
    const QUrl url = QUrl::fromEncoded(Url.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    QNetworkRequest r = HttpDlg->Request(url);
    r.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    if (Authorised)
        r.setRawHeader("Authorization", "Bearer " + LiveloxAuthorization().AccessToken.toUtf8());
    THttpAnswer answer;
    // BodyFile goes before FormFields, and these before Body. The file is opened anew on each
    // call, so a repeat starts at its first byte. A file that cannot be opened throws, through
    // Execute as well, rather than returning false.
    if (!BodyFile.isEmpty()) {
        QFile file(BodyFile);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("Cannot open " + BodyFile).toStdString());
        r.setHeader(QNetworkRequest::ContentTypeHeader, ContentType.isEmpty() ? QByteArray("application/octet-stream") : ContentType);
        r.setHeader(QNetworkRequest::ContentLengthHeader, file.size());
        // Streamed from the file: the client sends a large body in large writes.
        HttpDlg->Send(Method, r, &file, Livelox::MaxAnswerBytes, answer);
    } else {
        QByteArray bytes = Body;
        QByteArray type = ContentType;
        // Form fields replace the content type too, whatever ContentType holds.
        if (!FormFields.isEmpty()) {
            bytes = Online::EncodeFormFields(FormFields);
            type = "application/x-www-form-urlencoded";
        }
        r.setHeader(QNetworkRequest::ContentTypeHeader, type.isEmpty() ? QByteArray("application/x-www-form-urlencoded") : type);
        QBuffer body;
        body.setData(bytes);
        body.open(QIODevice::ReadOnly);
        const bool hasBody = Method != "GET" && Method != "DELETE";
        HttpDlg->Send(Method, r, hasBody ? &body : nullptr, Livelox::MaxAnswerBytes, answer);
        bytes.fill('\0');
    }
    // An answer over the size limit counts as none: even a 200 becomes status 0 with empty
    // Content, and Send returns false.
    StatusCode = answer.TooLarge ? 0 : answer.Status;
    Content = answer.TooLarge ? QByteArray() : answer.Body;
    return StatusCode > 0;
}

bool TRest::Execute() {
    // Reads Content when called, so after a repeat it shows the second answer.
    auto message = [this](const QString& text) {
        ErrorMessage(text, QStringLiteral("\r\n") + QString::fromUtf8(Content), Livelox::HelpContext, true);
    };
    if (!Send()) {
        // The probe tells a missing connection or service from other causes of a request without
        // an answer.
        QString probe;
        if (!CommunicationApiLivelox().IsInternetConnectionAndLiveloxAvailable(probe))
            ErrorMessage(probe, QString(), Livelox::HelpContext, true);
        else
            InternalErrorMessage(QStringLiteral("TRest.Execute: Response.StatusCode=") + QString::number(StatusCode));
    }
    switch (StatusCode) {
    case 200:
    case 201:
    case 204:
        return true;
    case 400:
        message(QStringLiteral("Bad request!"));
        return false;
    case 401:
    case 403: {
        // The number in the text tells the cases apart: (2) no new token was obtained, (1) the
        // repeated request failed.
        if (!CommunicationApiLivelox().GetAccessToken()) {
            message(s_AuthorizationFailure + QStringLiteral(" (2)!"));
            return false;
        }
        // The same request again; Send puts the new token on it.
        Send();
        if (StatusCode == 200)
            return true;
        message(s_AuthorizationFailure + QStringLiteral(" (1)!"));
        return false;
    }
    case 404:
        message(s_EventNotFound);
        return false;
    case 413:
        message(QStringLiteral("Map file size too big! Please choose a lower resolution!"));
        return false;
    default:
        message(s_Error);
        return false;
    }
}
