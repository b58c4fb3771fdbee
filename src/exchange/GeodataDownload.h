// GeodataDownload.h — what the geodata chain does with hostile input: private
// run folders, size-capped downloads with time-outs that name host, reason and
// URL when they fail, and archives unpacked only into the item's folder.
#pragma once
#include <cstdint>
#include <functional>
#include <QByteArray>
#include <QString>
#include <QUrl>

class QIODevice;

namespace GeodataDownload {

// prefix + the first free four digits from 0000, made private (0700) below
// the program's own temporary folder, with a final "/"; empty after a report.
QString NewPrivateFolder(const QString& prefix);
// Deletes every file below folder, sub-folders included; the folders stay.
void EmptyFolder(const QString& folder);
// Removes folder with everything in it; true when it is gone.
bool RemoveFolder(const QString& folder);

// One request of the chain, as the online client is to send it: GET, or
// POST without a body; redirects only to the same host.
struct TRequest {
    QByteArray Method;
    QUrl Url;
    int TimeoutMs = 0;                // for the connection and for each read
    int64_t MaxBytes = 0;             // a longer answer fails
    std::function<bool()> Aborted;    // polled while the request runs
};
// What came back: the status (0: no answer) with its text or the error's.
struct TAnswer {
    int Status = 0;
    QString StatusText;
    bool Aborted = false;             // the poll ended the request
};
// The transfers themselves belong to the online client, which installs them
// at start-up; until then every request fails with a report.
// The answer goes to sink or response; true when it completed below 400.
inline bool (*SendHook)(const TRequest& request, QIODevice* sink, QByteArray* response, TAnswer& answer) = nullptr;
// FTP download of remoteFile into stream; true when the stream holds data.
inline bool (*FtpGetHook)(const QString& host, const QString& remoteFile, QIODevice& stream, const QString& user,
                          const QString& password) = nullptr;

// GET url into fileName (created or emptied), at most the cap of the server
// settings. False with a report when the request failed, timed out, was
// aborted, answered 400 or more, or passed the cap; the file keeps what came.
// answer (may be null) gets what the server said, when it was asked.
bool DownloadToFile(const QString& url, const QString& fileName, TAnswer* answer = nullptr);
// FTP download through the online client; false when it is not there.
bool FtpGet(const QString& host, const QString& remoteFile, QIODevice& stream, const QString& user,
            const QString& password);
// GET or POST without fields as UTF-8 text; empty after a report.
QString GetText(const QString& url);
QString PostText(const QString& url);

// Every entry of zip into folder. Only plain files and folders whose names
// stay inside folder; nothing is written beyond folder, and the unpacked bytes
// stay within the cap. False with one report naming the archive and the
// refused entry or reason; what was written before a cap was hit is removed.
bool ExtractArchive(const QString& zip, const QString& folder);
// The archive's only (first) file into the archive's folder; its full name.
bool ExtractSingle(const QString& zip, QString& extracted);

}  // namespace GeodataDownload
