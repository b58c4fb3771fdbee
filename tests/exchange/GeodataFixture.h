// GeodataFixture.h — a map in UTM 32N as the current document, a scripted
// HTTP server on 127.0.0.1 standing in for every geodata host, and zips made
// by python3's zipfile; the chain's settings, hooks and the shared client are
// put back after every test.
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "exchange/GeodataProcessingData.h"
#include "exchange/ShapeFixture.h"
#include "online/Http.h"
#include "online/support/FakeServer.h"
#include "platform/PlatformFolders.h"
#include "support/TestSupport.h"

namespace GeodataTest {

// /usr/bin/python3 is the system's, with its packages (shapely).
inline QString Python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// Runs a python3 script with arguments; its standard output, empty on failure.
inline QByteArray RunPython(const QString& script, const QStringList& args, bool* ok = nullptr)
{
    QProcess p;
    p.start(Python(), QStringList{QStringLiteral("-c"), script} + args);
    const bool done = p.waitForFinished(ZelkTest::WaitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return p.readAllStandardOutput();
}

// A zip of (entry name, file) pairs.
inline bool MakeZip(const QString& zip, const std::vector<std::pair<QString, QString>>& entries)
{
    QStringList args{zip};
    for (const auto& [name, file] : entries)
        args << name << file;
    bool ok = false;
    RunPython(QStringLiteral("import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                             "a = sys.argv[2:]\n"
                             "for i in range(0, len(a), 2):\n"
                             "    z.write(a[i + 1], a[i])\n"
                             "z.close()\n"),
              args, &ok);
    return ok && QFileInfo(zip).size() > 0;
}

inline QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void Write(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TGeodataFixture : public ShapeTest::TShapeFixture {
protected:
    void SetUp() override
    {
        ShapeTest::TShapeFixture::SetUp();
        SavedServers = GeodataProcessingData::Servers();
        SavedHooks = GeodataProcessingData::Hooks();
        SavedClient = std::move(HttpDlg);
        HttpDlg = std::make_unique<THttpClient>();
        GeodataProcessingData::TGeodataServers& s = GeodataProcessingData::Servers();
        s.GeodataServer = QString::fromLatin1(Server.Url(""));
        s.FederalServer = QString::fromLatin1(Server.Url(""));
        s.TimeoutMs = 1500;
        s.PauseMs = 0;
        GeodataProcessingData::Hooks() = {};
        GeodataProcessingData::Hooks().SetStatus = [this](const QString& f, const QString& d) {
            Status << f + QLatin1Char('|') + d;
        };
        LeftBefore = RunFolders();
    }
    void TearDown() override
    {
        EXPECT_FALSE(XmlScriptRunning);
        GeodataProcessingData::Servers() = SavedServers;
        GeodataProcessingData::Hooks() = SavedHooks;
        HttpDlg = std::move(SavedClient);
        // Every scratch folder of a run is gone; download folders of runs
        // that ended early may stay (the chain keeps them), and go here.
        for (const QString& f : RunFolders())
            if (!LeftBefore.contains(f)) {
                if (f.startsWith(QLatin1String("_ImportWizard")))
                    ADD_FAILURE() << "scratch folder left: " << f.toStdString();
                QDir(Platform::TempFolder() + QLatin1Char('/') + f).removeRecursively();
            }
        ShapeTest::TShapeFixture::TearDown();
    }
    static QStringList RunFolders()
    {
        return QDir(Platform::TempFolder())
            .entryList({QStringLiteral("_ImportWizard*"), QStringLiteral("_DownloadGeodata*")},
                       QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // A route of the server that answers the bytes.
    void Serve(const QByteArray& path, const QByteArray& body) { Server.Routes[path] = ZelkTest::TFakeResponse::Ok(body); }
    QString Url(const QByteArray& path) const { return QString::fromLatin1(Server.Url(path)); }
    QStringList RequestedPaths() const
    {
        QStringList paths;
        for (const auto& r : Server.Requests)
            paths << QString::fromLatin1(r.Method + ' ' + r.Path);
        return paths;
    }
    bool ReportsContain(const QString& text) const
    {
        for (const QString& r : GeodataProcessingData::RunReports())
            if (r.contains(text))
                return true;
        return false;
    }

    ZelkTest::TFakeServer Server;
    QStringList Status;
    QStringList LeftBefore;

private:
    GeodataProcessingData::TGeodataServers SavedServers;
    GeodataProcessingData::TGeodataHooks SavedHooks;
    std::unique_ptr<THttpClient> SavedClient;
};

}  // namespace GeodataTest
