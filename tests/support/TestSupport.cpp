/*
 * Records and answers the program's message boxes, and gives tests a private environment, folders,
 * language texts and a memory measurement. The answerer, the answer queue and the list of shown
 * boxes work on the same static containers, so answers left by one test reach the next unless
 * ResetBoxes runs. PrepareTestHome works through environment variables alone and must run before
 * the Qt application is made, which picks its display platform then. PeakGrowth depends on Linux's
 * /proc and on fork.
 */
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QRandomGenerator>

#include "languages/Strings.h"

namespace ZelkTest {

namespace {
std::deque<int>& Queue() {
    static std::deque<int> q;
    return q;
}

// A request with to-all buttons is answered Yes whatever its style. Otherwise the low four bits of
// the style name the button set, and higher bits, such as the icon, are masked off. Sets without a
// case here get OK.
int FirstButton(const Platform::TMessageBoxRequest& r) {
    if (r.ToAll != Platform::TToAllButtons::None)
        return Platform::IDYES;
    switch (r.Style & 0xF) {
    case Platform::MB_YESNO:
    case Platform::MB_YESNOCANCEL: return Platform::IDYES;
    default: return Platform::IDOK;
    }
}
}

// The reference is to the live list: a box shown later may move its elements, so keep no reference
// to one of them across code that can show a box.
std::vector<TShownBox>& ShownBoxes() {
    static std::vector<TShownBox> boxes;
    return boxes;
}

void QueueAnswers(std::vector<int> answers) {
    // Replaces what is still queued, so answers of two calls do not add up.
    Queue().assign(answers.begin(), answers.end());
}

void ResetBoxes() {
    ShownBoxes().clear();
    Queue().clear();
}

void InstallRecordingAnswerers() {
    Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest& r) {
        int answer = FirstButton(r);
        // A queued answer is returned as it is, without a check that the box has such a button.
        if (!Queue().empty()) {
            answer = Queue().front();
            Queue().pop_front();
        }
        ShownBoxes().push_back({r, answer});
        return answer;
    });
    // Null in programs without an interface, which skip this step. A test that put in its own
    // modal answerer gets the usual one back by calling this function again.
    if (InstallInterfaceAnswerers)
        InstallInterfaceAnswerers();
}

void (*InstallInterfaceAnswerers)() = nullptr;

bool PrepareTestHome(const QTemporaryDir& home) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!home.isValid())
        return false;
    const QString root = home.path();
    for (const char* sub : {"config", "data", "cache", "runtime", "tmp"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + "/cache"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
    qputenv("TMPDIR", QFile::encodeName(root + "/tmp"));
    // The XDG rules want the runtime folder open to its owner alone, and Qt checks this when it
    // uses the folder.
    QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
    return true;
}

bool IsPainterWarning(const QString& message) {
    static const char* const pieces[] = {"QBackingStore", "painter", "paint device", "Recursive repaint"};
    for (const char* piece : pieces)
        if (message.contains(QLatin1String(piece), Qt::CaseInsensitive))
            return true;
    return false;
}

bool MakeFolderOfLength(const QString& inside, int length, QString& made)
{
    made.clear();
    // Room for the slash and at least one letter. With inside of 20 characters and length 30, nine
    // letters follow the slash: 20 + 1 + 9 = 30. The name is fixed, so a second call with the same
    // values fails while the folder is there.
    if (inside.size() + 2 <= length) {
        const QString path = inside + QLatin1Char('/') + QString(length - inside.size() - 1, QLatin1Char('d'));
        if (!QDir().mkdir(path))
            return false;
        made = path;
        return true;
    }
    const QString root = QStringLiteral("/tmp/");
    // The root has 5 characters, so the shortest path made here has 10: a z and four random
    // letters or digits.
    if (length < root.size() + 5)
        return false;
    // A name no other run holds: mkdir refuses one that is there.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        QString name = QStringLiteral("z");
        // At most nine characters are drawn, the z included; the rest is padding. Length 30 leaves
        // 25 for the name: 9 drawn and 16 times d.
        while (name.size() < std::min<qsizetype>(length - root.size(), 9))
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
        name += QString(length - root.size() - name.size(), QLatin1Char('d'));
        if (QDir().mkdir(root + name)) {
            made = root + name;
            return true;
        }
    }
    return false;
}

// QTemporaryDir replaces the X's with random letters. The temporary path follows TMPDIR, so after
// PrepareTestHome the folder lies inside the test home.
TTempFolder::TTempFolder() : Dir(QDir::tempPath() + QStringLiteral("/zelktest-XXXXXX")) {}

TEnglishTexts::TEnglishTexts() : Name(LanguageName)
{
    // The copies are taken before GetStrings overwrites the globals; position i in Texts belongs
    // to entry i of LanguageKeys, which the destructor relies on.
    for (int i = 0; i < Strings::LanguageKeyCount; ++i)
        Texts.push_back(*Strings::LanguageKeys[i].Text);
    Loaded = GetStrings(QStringLiteral("English"));
}

TEnglishTexts::~TEnglishTexts()
{
    for (int i = 0; i < Strings::LanguageKeyCount; ++i)
        *Strings::LanguageKeys[i].Text = Texts[size_t(i)];
    LanguageName = Name;
}

bool Sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

namespace {

// Reads this process's peak resident size in kB; -1 when the status file cannot be opened or has
// no such line.
int64_t HighWaterKb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

}  // namespace

// The child measures itself and sends one number through a pipe. What else f changes, variables
// and test failures included, stays in the child and is lost to the caller.
int64_t PeakGrowth(const std::function<void()>& f)
{
    if (Sanitized())
        return -1;
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        // The child starts with the parent's pages and its free heap: give
        // the free heap back, let large blocks come fresh from the system
        // and start the high-water mark from here, so that what earlier
        // tests left behind neither hides the growth nor adds to it.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        malloc_trim(0);
        if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", refs);
            std::fclose(refs);
        }
        const int64_t before = HighWaterKb();
        f();
        const int64_t after = HighWaterKb();
        // The status file counts in kB: a rise of 2048 gives 2097152 bytes.
        const int64_t growth = before < 0 || after < 0 ? -1 : (after - before) * 1024;
        [[maybe_unused]] const auto n = write(fds[1], &growth, sizeof growth);
        // Leaves without exit handlers, static destructors or flushing of stdio buffers, all of
        // which the child copied from the parent.
        _exit(0);
    }
    // The parent must give up its own writing end first, or the read below would wait for ever on
    // a child that died without writing.
    close(fds[1]);
    int64_t growth = -1;
    // A child that crashed in f leaves the pipe empty, the read returns 0 and the result is -1.
    if (read(fds[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(fds[0]);
    int status = 0;
    // Collects the ended child so that no zombie stays; its exit status is not looked at.
    waitpid(pid, &status, 0);
    return growth;
}

}
