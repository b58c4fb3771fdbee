// FakeSportIdentCenter.h — the event file area of SPORTident Center played
// by the fake server: uploads are kept with their fingerprints and numbered
// revisions, listed, and index.json is served back as it was sent.
#pragma once
#include <map>
#include <set>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "FakeServer.h"

namespace ZelkTest {

class TFakeSportIdentCenter {
public:
    struct TStored {
        QByteArray Hash, Revision, Body;
    };
    std::map<QByteArray, TStored> Files;   // by name below zelk/
    std::set<QByteArray> Failing;          // names whose upload is refused
    int Revisions = 0;
    QByteArray Prefix = "/api/rest/v1/events/7/private-files/";

    // The answer to req, or false when the path is not the file area's.
    bool Answer(const TFakeRequest& req, TFakeResponse& r) {
        if (!req.Target.startsWith(Prefix))
            return false;
        const QByteArray rest = req.Target.mid(Prefix.size());
        r = TFakeResponse();
        if (req.Method == "GET" && rest == "?prefix=zelk") {
            QJsonArray list;
            for (const auto& [name, f] : Files)
                list.append(QJsonObject{{"name", QString::fromUtf8("zelk/" + name)}, {"contentType", "x"},
                                        {"contentLength", double(f.Body.size())}, {"revisionId", QString::fromUtf8(f.Revision)},
                                        {"source", "ZELK"}, {"modificationDateTime", "m"}, {"uploadDateTime", "u"},
                                        {"md5", "x"}, {"versionHash", QString::fromUtf8(f.Hash)}});
            r.Body = QJsonDocument(list).toJson(QJsonDocument::Compact);
            return true;
        }
        if (!rest.startsWith("zelk/"))
            return false;
        const QByteArray name = QUrl::fromPercentEncoding(rest.mid(5)).toUtf8();
        if (req.Method == "PUT") {
            if (Failing.count(name)) {
                r.Status = 500;
                r.Reason = "Failed";
                return true;
            }
            TStored& f = Files[name];
            f.Hash = req.Header("x-file-version-hash");
            f.Revision = "rev-" + QByteArray::number(++Revisions);
            f.Body = req.Body;
            r.Body = "{\"revisionId\":\"" + f.Revision + "\"}";
            return true;
        }
        const auto it = Files.find(name);
        if (req.Method != "GET" || it == Files.end()) {
            r = TFakeResponse::NotFound();
            return true;
        }
        r.Body = it->second.Body;
        r.Headers.append(qMakePair(QByteArray("X-File-Upload-Date-Time"), QByteArray("2025-05-06T07:08:09Z")));
        return true;
    }
};

}
