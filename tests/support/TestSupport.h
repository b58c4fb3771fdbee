// Helpers every test program shares.
#pragma once
#include <cstdint>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>
#include <QString>
#include <QTemporaryDir>

#include "platform/PlatformMessages.h"

// GoogleTest prints texts readably in failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace ZelkTest {

// Map units in a millimetre, as most tests count them.
inline constexpr int32_t Mm = 25600;

// How long a test waits at most for an event it expects (an outside tool's
// end, a window, a thread's result): only a hung run ever gets there, on a
// machine as loaded as it may be.
inline constexpr int WaitMs = 120000;

// The source tree's tests/fixtures folder.
QString FixturesFolder();
// Copies of public standards' files (tests/fixtures/standards, see its README):
// reference data for tests to validate against, not part of the program.
QString StandardsFolder();

// Every message box shown since the last Reset, with the answer it got.
struct TShownBox {
    Platform::TMessageBoxRequest Request;
    int Answer;
};
std::vector<TShownBox>& ShownBoxes();

// Answers the next boxes in turn; when the queue is empty a box gets its
// first button (OK or Yes). In the interface's tests modal dialogs get
// Rejected unless a test installs its own answerer.
void QueueAnswers(std::vector<int> answers);
void ResetBoxes();
void InstallRecordingAnswerers();
// Set by the interface tests' main: puts back their modal answerer too.
extern void (*InstallInterfaceAnswerers)();

// Points settings, user data, work and temporary files into home and the
// display at the offscreen platform; false when home could not be made.
bool PrepareTestHome(const QTemporaryDir& home);

// Whether a message of Qt's is one about painters or backing stores: a
// painter still active at the end of a paint, two painters on one device,
// painting without an active painter, a recursive repaint.
bool IsPainterWarning(const QString& message);

// A fresh folder for one test, removed when the test ends.
class TTempFolder {
public:
    TTempFolder();
    QString Path() const { return Dir.path(); }
    QString File(const QString& name) const { return Dir.filePath(name); }
private:
    QTemporaryDir Dir;
};

// Makes a new folder whose path is exactly length characters: in inside when
// that leaves room for a name, else in the system's temporary folder /tmp
// (for paths shorter than the test's own folder). The caller removes it.
bool MakeFolderOfLength(const QString& inside, int length, QString& made);

// Gives a global another value for one test and puts it back afterwards.
template <class T>
class TSetFor {
public:
    TSetFor(T& global, T value) : Global(global), Saved(std::move(global)) { Global = std::move(value); }
    ~TSetFor() { Global = std::move(Saved); }
    TSetFor(const TSetFor&) = delete;
    TSetFor& operator=(const TSetFor&) = delete;
private:
    T& Global;
    T Saved;
};

// The interface texts of the English language file for one test (the tests
// run with empty texts otherwise); the texts before are put back.
class TEnglishTexts {
public:
    TEnglishTexts();
    ~TEnglishTexts();
    TEnglishTexts(const TEnglishTexts&) = delete;
    TEnglishTexts& operator=(const TEnglishTexts&) = delete;
    bool Loaded = false;
private:
    QString Name;
    std::vector<QString> Texts;
};

// How far the peak resident memory grows while f runs, in bytes: f runs in a
// child of its own, whose high-water mark starts at what it holds when it is
// made (this process's mark cannot be reset per test). -1 where it cannot be
// told, and always under the address sanitizer, whose own memory hides it.
int64_t PeakGrowth(const std::function<void()>& f);
// The build is sanitized: memory figures mean nothing there.
bool Sanitized();

}
