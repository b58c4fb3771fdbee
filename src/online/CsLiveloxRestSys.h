// CsLiveloxRestSys.h — one request to the Livelox API, with the status table
// every event request shares and the one repeat after a refused token.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class TRest {
public:
    // endpoint: relative to the API base address; method POST, PUT, GET or DELETE.
    TRest(const QString& Endpoint, const QByteArray& method);

    // Form fields "name=value", percent-encoded when sent; or a body of its
    // own type, or a file streamed as the body.
    QStringList FormFields;
    QByteArray Body;
    QByteArray ContentType;
    QString BodyFile;
    // Sends "Authorization: Bearer" with the current access token.
    bool Authorised = false;

    int StatusCode = 0;
    QByteArray Content;

    // The request once, without the table; true when an answer came.
    bool Send();
    // The request with the table: 200, 201 and 204 are success; 401 and 403
    // refresh the token and repeat the same request once.
    bool Execute();

private:
    QString Url;
    QByteArray Method;
};
