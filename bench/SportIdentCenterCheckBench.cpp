// The compare step of a SPORTident Center check for 300 course-map files
// and the five fixed ones against a local fake service (file list, index,
// fingerprints compared), beside sha1sum of the same files plus one curl
// GET of the index from the same service (goal: within 1.3 times). The
// preparation's fingerprints of the files are measured apart.
//
// bench_SportIdentCenterCheckBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "../tests/online/support/FakeSportIdentCenter.h"
#include "online/CsCommunicationAPISportIdentCenter.h"
#include "online/CsSportIdentCenterHashFunctions.h"
#include "online/CsUploadToSportIdentCenter.h"
#include "online/Http.h"

namespace {

// Times a check that finds everything up to date, against shell tools reading the same files. One
// static TCheckBenchService writes the files, fingerprints them and enters the same fingerprints
// in a fake server on another thread. The client reaches that server through the global LiveUrl
// and HttpDlg, and takes the local side from the global UploadFiles. Each benchmark asks for the
// service before its loop, so the setup is never timed, and skips itself if Ok is false.
constexpr int CourseMaps = 300;

// The service runs on a thread of its own, so a blocking curl can be answered.
struct TCheckBenchService {
    QTemporaryDir Dir;
    QString Folder;
    // Full paths of the written files, in the order of their numbers; the shell and fingerprint
    // benchmarks read them.
    QStringList Paths;
    QThread Thread;
    // Lives on Thread; calls sent to it are run by that thread's event loop.
    QObject Context;
    // Created and deleted on Thread, never on the main thread.
    ZelkTest::TFakeServer* Server = nullptr;
    ZelkTest::TFakeSportIdentCenter Service;
    // Set as the last step of the constructor, so an early return leaves it false.
    bool Ok = false;

    TCheckBenchService() {
        // File names are appended directly to this, hence the slash.
        Folder = Dir.path() + u'/';
        InitUploadFiles();
        // Leaves only the 300 generated names in the list.
        UploadFiles.CourseMapsPdf.clear();
        for (int i = 0; i < CourseMaps; ++i)
            UploadFiles.CourseMapsPdf.push_back(TUploadFile{QStringLiteral("%1.pdf").arg(i), {}, {}, {}});
        // Holds pointers into UploadFiles, so CourseMapsPdf must not grow or shrink from here on.
        std::vector<TUploadFile*> all{&UploadFiles.CoursesXml, &UploadFiles.CoursesKmd, &UploadFiles.CoursesSvgZip,
                                      &UploadFiles.MapPng, &UploadFiles.ControlDescriptionSymbolsSvg};
        for (TUploadFile& f : UploadFiles.CourseMapsPdf)
            all.push_back(&f);
        std::vector<std::pair<QString, QString>> members;
        for (size_t n = 0; n < all.size(); ++n) {
            QByteArray bytes(64 * 1024, char(n));
            // The fill byte repeats after 256 files: files 0 and 256 are both filled with zero
            // bytes. The number in front keeps their contents, and so their fingerprints,
            // different.
            bytes.prepend(QByteArray::number(qulonglong(n)));
            QFile f(Folder + all[n]->Filename);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return;
            f.close();
            Paths << Folder + all[n]->Filename;
            // The same value goes to the local record and to the service, which is what makes the
            // comparison succeed.
            all[n]->HashLocal = CsSportIdentCenterHashFunctions::GetHashFromBinaryFile(Paths.back());
            const QByteArray revision = "rev-" + QByteArray::number(qulonglong(n));
            Service.Files[all[n]->Filename.toUtf8()] = {all[n]->HashLocal.toUtf8(), revision, "x"};
            members.emplace_back(all[n]->Filename, QString::fromLatin1(revision));
        }
        // The index starts with the UTF-8 byte order mark and lists each file with the revision
        // that the service holds for it.
        Service.Files["index.json"] = {"I", "rev-i", "\xEF\xBB\xBF" + CsUploadToSportIdentCenter::IndexJsonText(members).toUtf8()};
        // Must precede the invocation below, or the lambda would be queued for the wrong thread.
        Context.moveToThread(&Thread);
        Thread.start();
        // The blocking call returns once Server exists, so its address can be read straight
        // afterwards.
        QMetaObject::invokeMethod(
            &Context,
            [this] {
                Server = new ZelkTest::TFakeServer;
                Server->Handler = [this](const ZelkTest::TFakeRequest& r) {
                    ZelkTest::TFakeResponse a;
                    // The root path answers that the service is up; other requests go to the fake
                    // service, and what it does not know becomes "not found".
                    if (r.Path == "/")
                        return ZelkTest::TFakeResponse::Ok("up");
                    if (Service.Answer(r, a))
                        return a;
                    return ZelkTest::TFakeResponse::NotFound();
                };
            },
            Qt::BlockingQueuedConnection);
        SportIdentCenter::LiveUrl = QString::fromLatin1(Server->Url("/"));
        if (!HttpDlg)
            HttpDlg = std::make_unique<THttpClient>();
        Ok = true;
    }
    ~TCheckBenchService() {
        QMetaObject::invokeMethod(&Context, [this] { delete Server; }, Qt::BlockingQueuedConnection);
        // quit ends the event loop, and wait lets the thread finish before the QThread member is
        // destroyed, which must not happen while it runs.
        Thread.quit();
        Thread.wait();
    }
};

TCheckBenchService& CheckBenchService() {
    static TCheckBenchService service;
    return service;
}

CsUploadToSportIdentCenter::TSelection AllFiles() {
    CsUploadToSportIdentCenter::TSelection s;
    s.CourseDataAndMap = true;
    s.Backup = true;
    s.PdfCourseMaps = true;
    return s;
}

void BM_SportIdentCenterCompare(benchmark::State& state) {
    TCheckBenchService& b = CheckBenchService();
    if (!b.Ok) {
        state.SkipWithError("no files");
        return;
    }
    TCsCommunicationAPISportIdentCenterClass client;
    for (auto _ : state) {
        QStringList log;
        QString message;
        // Any other result means that the comparison took a different path, so its time would not
        // be comparable.
        if (CsUploadToSportIdentCenter::CheckDataOnServer(client, 7, AllFiles(), log, message) !=
            CsUploadToSportIdentCenter::UpToDate)
            state.SkipWithError("not up to date");
    }
}
BENCHMARK(BM_SportIdentCenterCompare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha1sumAndCurlIndex(benchmark::State& state) {
    TCheckBenchService& b = CheckBenchService();
    if (!b.Ok) {
        state.SkipWithError("no files");
        return;
    }
    // LiveUrl ends with a slash, so the path is added without one. Event 7 is the one that the
    // compare benchmark checks.
    const QString index = SportIdentCenter::LiveUrl + QStringLiteral("api/rest/v1/events/7/private-files/zelk/index.json");
    for (auto _ : state) {
        QProcess p;
        // The second "sh" becomes $0 and the index address $1. After shift only the file paths are
        // left in "$@", so names with spaces stay whole.
        p.start(QStringLiteral("sh"), QStringList{QStringLiteral("-c"),
                                                  QStringLiteral("url=$1; shift; sha1sum \"$@\" >/dev/null; curl -s \"$url\" >/dev/null"),
                                                  QStringLiteral("sh"), index} + b.Paths);
        // -1 waits without a limit; the default of 30 seconds could cut a slow run short.
        p.waitForFinished(-1);
    }
}
BENCHMARK(BM_Sha1sumAndCurlIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

// The preparation's part that scales with the files: their fingerprints.
void BM_SportIdentCenterPrepareFingerprints(benchmark::State& state) {
    TCheckBenchService& b = CheckBenchService();
    if (!b.Ok) {
        state.SkipWithError("no files");
        return;
    }
    for (auto _ : state)
        for (const QString& path : b.Paths)
            benchmark::DoNotOptimize(CsSportIdentCenterHashFunctions::GetHashFromBinaryFile(path));
}
BENCHMARK(BM_SportIdentCenterPrepareFingerprints)->Unit(benchmark::kMillisecond)->UseRealTime();

}
