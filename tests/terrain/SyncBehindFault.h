// A sync behind a writer that fails: every flush of a file in the folder
// asked for by a thread other than the test's fails, as a write-back the
// disk refused would; flushes on the test's thread go through, as the
// system tells such a failure once. The hook goes with the object.
#pragma once
#include <atomic>
#include <thread>

#include <QFileInfo>
#include <QString>

#include "platform/PlatformFile.h"

namespace ZelkTest {

class TFailedSyncBehind {
public:
    explicit TFailedSyncBehind(const QString& folder)
    {
        const std::thread::id test = std::this_thread::get_id();
        const QString at = QFileInfo(folder).canonicalFilePath();
        Platform::SetFileFaultHook([this, test, at](const Platform::TFileFault& f) -> int64_t {
            if (f.Op != Platform::TFileFaultOp::Flush || QFileInfo(f.Name).absolutePath() != at)
                return -1;
            const bool behind = std::this_thread::get_id() != test;
            ++(behind ? Behind : Closing);
            return behind ? 0 : -1;
        });
    }
    ~TFailedSyncBehind() { Platform::SetFileFaultHook({}); }
    TFailedSyncBehind(const TFailedSyncBehind&) = delete;
    TFailedSyncBehind& operator=(const TFailedSyncBehind&) = delete;
    std::atomic<int> Behind{0}, Closing{0};
};

}
