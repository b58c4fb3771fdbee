/*
 * Drives the map file layer through opening, saving, crash recovery and exit clean-up in temporary
 * folders, with its dialogs and windows replaced by hooks. The usual path is MakeMap, which puts a
 * map on disk, then Open, which makes it CurrentKmd through Files::GetFile, then the call under
 * test. Results are judged by the bytes on disk, the message boxes recorded since the last
 * ResetBoxes and globals such as MapIsOpen and MapFolder. Tests with rows of cases call TearDown
 * and SetUp between rows by hand, so that one row's documents do not reach the next. Kills happen
 * in forked children, and the parent inspects what they left.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "background/BackgroundMapSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MapBytes.h"
#include "document/View.h"
#include "foundation/FileClass.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFolders.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "support/TestSupport.h"
#include "FileTexts.h"

namespace {

using ZelkTest::TTextsGuard;

// A file that cannot be opened reads as an empty array, the same as an empty file. A test that
// must tell the two apart checks the file's existence as well.
QByteArray FilesOpenSaveReadAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The assertion needs a void function and leaves this helper alone: the calling test runs on after
// a failure. The file is closed when f goes out of scope, so the bytes are written out by the time
// the caller goes on.
void WriteAll(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Looks for a part of the text in any box recorded since the last ResetBoxes, so a file name or
// half a sentence is enough. A test resets the boxes first when an earlier one could match too.
bool BoxSaid(const QString& text)
{
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        if (b.Request.Text.contains(text))
            return true;
    return false;
}

// Gives bare names without the folder, in QDir's default name order, so two lists taken at
// different times can be compared directly.
QStringList WorkFilesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("zelk_temp*.~cd")}, QDir::Files);
}

// Every hook, setting and global the file layer touches, put back after each test.
class FilesOpenSave : public ::testing::Test {
public:
    // Also called by hand between the rows of the tables, each time after TearDown. Called twice
    // in a row it would save the test's own hooks as the ones to restore, and the real ones would
    // be lost.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedHooks = Files::FilesHooks();
        // Starts from a blank set, so that a hook installed earlier cannot answer for one the test
        // leaves out.
        Files::FilesHooks() = Files::TFilesHooks{};
        // The name is noted before the answer is given, so a refused window counts in Windows as
        // well. ChildAllowed set to false plays a window that could not be made.
        Files::FilesHooks().CreateNewChild = [this](const QString& name) {
            Windows << name;
            return ChildAllowed;
        };
        // There are no windows here, so closing the window of a document goes straight on to
        // closing the document.
        Files::FilesHooks().CloseDocumentWindow = [](TKmd* kmd) { Files::CloseDocument(kmd); };
        // The proposed name is noted before the answer is looked at, so a cancelled dialog can
        // still be checked through Proposals. An empty SaveAnswer means Cancel.
        Files::FilesHooks().ChooseSaveFile = [this](Files::TFileChoice& c) {
            Proposals << c.FileName;
            if (SaveAnswer.isEmpty())
                return false;
            c.FileName = SaveAnswer;
            c.TypeIndex = SaveType;
            return true;
        };
        Files::FilesHooks().ChooseOpenFile = [this](Files::TFileChoice& c) {
            if (OpenAnswer.isEmpty())
                return false;
            c.FileName = OpenAnswer;
            return true;
        };
        // The map folder steers what the dialogs propose and changes as maps are opened and saved.
        // Pointing it at the test's folder makes the proposals predictable.
        SavedMapFolder = MapFolder;
        MapFolder = Dir.Path();
    }

    void TearDown() override
    {
        // Goes first: a fault hook still in place would make the file operations of the closing
        // below fail too, and it may refer to locals of a test that has ended.
        Platform::SetFileFaultHook({});
        // Usage is set to 1 so that a single close is enough however often the document was taken.
        // The loop ends only because each close takes its entry off the list.
        while (!OpenDocumentList().empty()) {
            TKmd* k = OpenDocumentList().back().Kmd;
            k->Usage = 1;
            Files::CloseDocument(k);
        }
        // These were taken off the list of open documents by their test, so the loop above does
        // not meet them.
        for (TKmd*& k : Untitled)
            Files::CloseDocument(k);
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        // Comes after the closing, which still has to run with the hooks of the test rather than
        // the saved ones.
        Files::FilesHooks() = SavedHooks;
        MapFolder = SavedMapFolder;
        ZelkTest::ResetBoxes();
    }

    // A map with some content (strings of about 40 KB), saved once.
    QString MakeMap(const QString& name, int strings = 4)
    {
        // Opens the map with OpenKmd rather than Files::GetFile, so it gets no window and does not
        // become the current document. A test can therefore make a second map while another one is
        // open.
        const QString path = Dir.File(name);
        EXPECT_TRUE(WriteNewMapFile(path, false));
        TKmd* kmd = nullptr;
        EXPECT_TRUE(OpenKmd(path, path, false, false, kmd, true));
        // Each string is 10000 times one letter, 'a' for the first, 'b' for the second and so on.
        // The size makes a save move a good many bytes, and the letters make a mixed-up or cut
        // copy differ from the original.
        for (int i = 0; i < strings; ++i)
            kmd->AppendParString(QString(10000, QChar(u'a' + i)), 1059, 0);
        // The strings went into the work file. Without this copy the file at path would stay the
        // empty map written at the start.
        EXPECT_TRUE(kmd->WorkFile.CopyTo(path));
        ReleaseMap(kmd);
        return path;
    }

    // Opens the map as the current, set-up document.
    TKmd* Open(const QString& path)
    {
        // Uses expectations rather than assertions because the function returns a value, so it
        // goes on after a failure. Callers that use the document check it for null first.
        EXPECT_TRUE(Files::GetFile(path));
        EXPECT_TRUE(MapIsOpen);
        return CurrentKmd;
    }

    // Built with the fixture and destroyed after TearDown, so the texts hold through SetUp, the
    // test and the closing. A test may overwrite a text itself and leave it to the guard to put
    // the first value back.
    TTextsGuard TextsGuard;
    ZelkTest::TTempFolder Dir;
    Files::TFilesHooks SavedHooks;
    QString SavedMapFolder;
    QStringList Windows;
    QStringList Proposals;
    bool ChildAllowed = true;
    QString SaveAnswer;
    // The file type picked in the save dialog, handed over as TypeIndex. The older-version case
    // sets 3 and 2; the other saves here keep 1.
    int SaveType = 1;
    QString OpenAnswer;
    // Documents a test has removed from OpenDocumentList. A test that gets such a document back
    // onto the list must clear this, or TearDown would close it twice.
    std::vector<TKmd*> Untitled;
};

// A zoom history of 40 views, as an older program could leave it: opening
// keeps the last 32, stores them so, and shows the last.
TEST_F(FilesOpenSave, OpeningCutsTheZoomHistoryToItsLast32Views)
{
    const QString path = Dir.File(QStringLiteral("zooms.kmd"));
    ASSERT_TRUE(WriteNewMapFile(path, false));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(path, path, false, false, kmd, true));
    // Entry i is at x = i * 25600 with zoom 1 + i, so both values tell which of the 40 entries one
    // is looking at.
    for (int i = 0; i < 40; ++i)
        kmd->AppendParString(View::ZoomListEntry(TPoint{i * 25600, 0}, 1 + i), View::ZoomListRecType, 0);
    ASSERT_TRUE(kmd->WorkFile.CopyTo(path));
    ReleaseMap(kmd);

    TKmd* opened = Open(path);
    ASSERT_NE(opened, nullptr);
    const TNumStringList& list = opened->View->ZoomList;
    // Of 40 entries the first 8 go, so the new first one is the old number 8: x is 8 * 25600 and
    // zoom is 1 + 8 = 9. The index points at the last entry, 31.
    ASSERT_EQ(list.Count(), View::ZoomListMax);
    EXPECT_EQ(opened->View->ZoomListIndex, View::ZoomListMax - 1);
    TPoint offset{};
    double zoom = 0;
    View::ReadZoomListEntry(list.Strings(0), offset, zoom);
    EXPECT_EQ(offset.x, 8 * 25600);
    EXPECT_EQ(zoom, 9);
    // Read again from the document's strings, since the list in memory alone would not show that
    // the cut was stored as well.
    TNumStringList stored;
    ASSERT_TRUE(opened->LoadPStringList(stored, View::ZoomListRecType));
    EXPECT_EQ(stored.Count(), View::ZoomListMax);
}

// Numbers 0 and 2 are taken by hand, so the opened map has to land on 1, the gap, and not on 3,
// the number after the highest.
TEST_F(FilesOpenSave, WorkFilesTakeTheLowestFreeNumber)
{
    const QString folder = Files::WorkFileFolder();
    // The folder is the file layer's real one, not the test's. A work file already lying there
    // would shift the expected number, so the test stops and names what it found.
    ASSERT_TRUE(WorkFilesIn(folder).isEmpty()) << WorkFilesIn(folder).join(QLatin1Char(' ')).toStdString();
    WriteAll(folder + QStringLiteral("zelk_temp0000.~cd"), "x");
    WriteAll(folder + QStringLiteral("zelk_temp0002.~cd"), "x");
    TKmd* kmd = Open(MakeMap(QStringLiteral("a.kmd")));
    ASSERT_NE(kmd, nullptr);
    EXPECT_EQ(QFileInfo(kmd->WorkFile.FileName()).fileName(), QStringLiteral("zelk_temp0001.~cd"));
    // Removed by hand because the fixture's folder does not hold them. Left behind, they would
    // fail the check for an empty folder on the next run.
    QFile::remove(folder + QStringLiteral("zelk_temp0000.~cd"));
    QFile::remove(folder + QStringLiteral("zelk_temp0002.~cd"));
}

// A crash or a full disk at any point of a save leaves the old map as it was.
TEST_F(FilesOpenSave, AFailedSaveLeavesTheOldMapByteForByte)
{
    const QString path = MakeMap(QStringLiteral("map.kmd"), 8);
    TKmd* kmd = Open(path);
    ASSERT_NE(kmd, nullptr);
    // Both are taken before the first fault: old is what must still be on disk after each failed
    // save, newSize is the length the write faults are measured against.
    const QByteArray old = FilesOpenSaveReadAll(path);
    kmd->AppendParString(QString(30000, QLatin1Char('z')), 1059, 0);
    kmd->FileChanged = true;
    const int64_t newSize = kmd->WorkFile.Size();

    // A save writes to a hidden file beside the map, its name starting with a dot and the map's
    // name. This keeps the faults off the work file, which goes through the same file layer.
    auto isTemp = [](const QString& name) { return QFileInfo(name).fileName().startsWith(QLatin1String(".map.kmd.")); };
    struct Fault {
        const char* What;
        Platform::TFileFaultOp Op;
        int Tenth;
    };
    // Twelve rounds: ten that stop the writing at 0, 10, ... 90 percent of the new size, one at
    // the flush and one at the rename.
    std::vector<Fault> faults;
    for (int t = 0; t < 10; ++t)
        faults.push_back({"write", Platform::TFileFaultOp::Write, t});
    faults.push_back({"flush", Platform::TFileFaultOp::Flush, 0});
    faults.push_back({"rename", Platform::TFileFaultOp::Rename, 0});
    for (const Fault& f : faults) {
        SCOPED_TRACE(std::string(f.What) + " at tenth " + std::to_string(f.Tenth));
        ZelkTest::ResetBoxes();
        bool hit = false;
        // The hook is asked about each file operation. Returning -1 lets it go on; 0 or more makes
        // it fail, for a write after that many bytes.
        Platform::SetFileFaultHook([&](const Platform::TFileFault& x) -> int64_t {
            // A rename names the file it replaces, the others the temporary file.
            const bool ours = x.Op == Platform::TFileFaultOp::Rename ? x.Name == path : isTemp(x.Name);
            if (x.Op != f.Op || !ours)
                return -1;
            if (x.Op != Platform::TFileFaultOp::Write) {
                hit = true;
                return 0;
            }
            // With a new size of 200000 and Tenth 3 the limit is 60000. A write of 16384 bytes at
            // 50000 would end at 66384, so the hook returns 10000, the room left. With Tenth 0 the
            // first write already fails with 0.
            const int64_t threshold = newSize * f.Tenth / 10;
            if (x.Pos + int64_t(x.Count) <= threshold)
                return -1;
            hit = true;
            // A write that starts past the limit would give a negative number, and -1 would be
            // taken for leave to go on. The lower bound of 0 keeps it a failure.
            return std::max<int64_t>(0, threshold - x.Pos);
        });
        EXPECT_FALSE(Files::SaveFile(false));
        Platform::SetFileFaultHook({});
        // Without this a round whose fault never struck could not be told from one that failed for
        // another reason.
        EXPECT_TRUE(hit);
        EXPECT_EQ(FilesOpenSaveReadAll(path), old);
        // The document must stay changed after a failure: the user still has something to save,
        // and the next round saves the same document again.
        EXPECT_TRUE(kmd->FileChanged);
        // Hidden files are listed too, since the temporary file begins with a dot and would
        // otherwise go unnoticed.
        EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("map.kmd")});
        EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
    }
    // With the hook gone the same document saves at once, so the twelve failures have not damaged
    // the document or its work file. The map on disk then equals the work file byte for byte.
    ZelkTest::ResetBoxes();
    ASSERT_TRUE(Files::SaveFile(false));
    EXPECT_FALSE(kmd->FileChanged);
    EXPECT_EQ(FilesOpenSaveReadAll(path), FilesOpenSaveReadAll(kmd->WorkFile.FileName()));
    EXPECT_GE(FilesOpenSaveReadAll(path).size(), newSize);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// File > Open proposes the user's last map folder, or their home; the sample
// map shipped in the program's folder does not make that folder theirs.
TEST_F(FilesOpenSave, OpenStartsInTheUsersFolderNotTheProgramsOwn)
{
    QStringList proposed;
    // Notes the proposal and cancels, so the three calls of OpenFile below open nothing and merely
    // show where they would have started.
    Files::FilesHooks().ChooseOpenFile = [&](Files::TFileChoice& c) {
        proposed << c.FileName;
        return false;
    };
    const QString home = QDir::homePath() + QStringLiteral("/*.kmd");
    MapFolder.clear();
    Files::OpenFile();
    const QString sample = Platform::ProgramDataFolder() + QStringLiteral("/Samples/Sample map.kmd");
    ASSERT_TRUE(QFileInfo::exists(sample));
    ASSERT_TRUE(Files::GetFile(sample));
    EXPECT_TRUE(MapFolder.isEmpty());
    Files::OpenFile();
    Open(MakeMap(QStringLiteral("mine.kmd")));
    Files::OpenFile();
    // The first proposal comes with an empty map folder and the second after the sample was
    // opened, so both are the home folder. The third follows the opening of a map in the test's
    // folder.
    EXPECT_EQ(proposed, (QStringList{home, home, Dir.File(QStringLiteral("*.kmd"))}));
}

// The English questions of opening and recovery name their file in a gap and
// say what each answer does.
TEST(FilesEnglishTexts, QuestionsNameTheFileAndSayWhatTheAnswersDo)
{
    QStringList lines;
    QString error;
    ASSERT_TRUE(Strings::ReadTextFileLines(Platform::LanguagesFolder() + QStringLiteral("/English.ini"), lines, error)) << error.toStdString();
    QStringList kept = lines;
    const QString aborted = Strings::ReadLanguageString(kept, QStringLiteral("s_SessionAborted"));
    EXPECT_TRUE(aborted.startsWith(QLatin1String("Session aborted")));
    // The semicolon is the gap the file name is put into. A second one in the sentence would be
    // taken for a gap as well.
    EXPECT_EQ(aborted.count(QLatin1Char(';')), 1);
    EXPECT_TRUE(aborted.contains(QLatin1String("\r\nYes: ")));
    EXPECT_TRUE(aborted.contains(QLatin1String("\r\nNo: ")));
    // No must not promise a saved file to the mapper of a map never saved.
    EXPECT_TRUE(aborted.contains(QLatin1String("never saved"))) << aborted.toStdString();
    kept = lines;
    const QString convert = Strings::ReadLanguageString(kept, QStringLiteral("s_ConvertFormat"));
    EXPECT_TRUE(convert.startsWith(QLatin1String("Convert format")));
    EXPECT_TRUE(convert.endsWith(QLatin1String("\r\n\r\nFile and version: ;")));
}

// A map never saved is named in the question before a feature saves it;
// Cancel leaves it unsaved.
TEST_F(FilesOpenSave, AnUntitledMapIsNamedInTheSaveQuestion)
{
    TKmd* kmd = Open(MakeMap(QStringLiteral("named.kmd")));
    ASSERT_NE(kmd, nullptr);
    // A map that has a name passes without a question; this is the contrast to the untitled one
    // below.
    EXPECT_TRUE(Files::EnsureFileSaved());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    const QString name = kmd->FileName;
    // An empty file name is what makes a document untitled here. Its entry in the list of open
    // documents is left as it was, and the name is put back at the end to match it.
    kmd->FileName.clear();
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    EXPECT_FALSE(Files::EnsureFileSaved());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // The text is the guard's "Save changes to ;?" with "Untitled" in the gap.
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, QStringLiteral("Save changes to Untitled?"));
    EXPECT_TRUE(kmd->FileName.isEmpty());
    kmd->FileName = name;
}

// A save puts a new file in the place of the old one. Done on the name of the link, this would
// turn the link into a plain file, and the new file would have permissions of its own unless the
// old ones were carried over.
TEST_F(FilesOpenSave, SavingKeepsLinksAndPermissions)
{
    const QString real = MakeMap(QStringLiteral("real.kmd"));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    const QString link = Dir.File(QStringLiteral("link.kmd"));
    ASSERT_TRUE(QFile::link(real, link));
    TKmd* kmd = Open(link);
    ASSERT_NE(kmd, nullptr);
    kmd->AppendParString(QStringLiteral("more"), 1059, 0);
    ASSERT_TRUE(Files::SaveFile(false));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    // The bytes have to arrive in the file the link points to: its size now equals that of the
    // work file with the added string.
    EXPECT_EQ(FilesOpenSaveReadAll(real).size(), int(kmd->WorkFile.Size()));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    // The mask drops the file type from st_mode and leaves the permission bits, so the result
    // compares with 0640 directly.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The hidden temporary files of saves of map.kmd in the test folder.
QStringList SaveLeftovers(const QString& folder)
{
    QStringList found;
    // The zz name is one the test plants itself as a mere look-alike. It has to survive, so it is
    // not counted as a leftover.
    for (const QString& f : QDir(folder).entryList({QStringLiteral(".map.kmd.*.tmp")}, QDir::Files | QDir::Hidden))
        if (f != QLatin1String(".map.kmd.zz.tmp"))
            found << f;
    return found;
}

TEST_F(FilesOpenSave, AKilledSaveLeavesNothingForTheNextSaveOrOpen)
{
    const QString path = MakeMap(QStringLiteral("map.kmd"), 8);
    TKmd* kmd = Open(path);
    ASSERT_NE(kmd, nullptr);
    const QByteArray old = FilesOpenSaveReadAll(path);
    kmd->AppendParString(QString(30000, QLatin1Char('z')), 1059, 0);
    kmd->FileChanged = true;

    // The child gets a copy of the open document and dies with it. The parent's document keeps its
    // unsaved string, so the same save can be made again below.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The save dies with its copy written, before it is in place.
        Platform::SetFileFaultHook([&](const Platform::TFileFault& x) -> int64_t {
            // Death at the flush falls between the writing and the rename: the hidden copy is
            // complete, and the map itself has not been touched.
            if (x.Op == Platform::TFileFaultOp::Flush && QFileInfo(x.Name).fileName().startsWith(QLatin1String(".map.kmd.")))
                ::raise(SIGKILL);
            return -1;
        });
        Files::SaveFile(false);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that got past the save without meeting the hook leaves through _exit and fails here.
    // Leaving that way also skips the destructors, which would remove the folder the parent is
    // still using.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(SaveLeftovers(Dir.Path()).size(), 1u);
    // The leftover already holds the added 30000 characters, hence it is larger than the old map.
    // This shows that the kill came after the writing and not before it.
    EXPECT_GT(QFileInfo(Dir.File(SaveLeftovers(Dir.Path())[0])).size(), old.size());
    EXPECT_EQ(FilesOpenSaveReadAll(path), old);

    // Names that only look alike, and a file this moment created empty (its
    // writer may not have marked it yet), are no leftovers of ours; those of
    // other files of the folder are once they have lain quiet a minute (a
    // writer of another program may name its files alike), and go with the
    // next write into it.
    const QStringList others = {QStringLiteral(".map.kmd.zz.tmp"), QStringLiteral("map.kmd.1a2b.tmp"),
                                QStringLiteral(".map.kmd.1a2b.tmp.bak"), QStringLiteral(".busy.kmd.1a2b.tmp")};
    // The second name ends in the map's own name, so a search for "map.kmd." anywhere in the name
    // would mistake it for a leftover of this map.
    const QStringList otherLeftovers = {QStringLiteral(".other.kmd.1a2b.tmp"), QStringLiteral(".amap.kmd.1a2b.tmp")};
    for (const QString& f : others + otherLeftovers)
        WriteAll(Dir.File(f), "keep");
    for (const QString& f : otherLeftovers) {
        // Sets both times two minutes back, past the quiet minute, so that these two are old
        // enough to be removed. The files in others keep their fresh times.
        const struct timespec quiet[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Dir.File(f)).constData(), quiet, 0), 0);
    }
    WriteAll(Dir.File(QStringLiteral(".map.kmd.0.tmp")), QByteArray());
    // A save of another map still at work keeps its file.
    const QString live = MakeMap(QStringLiteral("live.kmd"), 1);
    // Begin opens a temporary file beside live.kmd, and the object holds it until Abort. It plays
    // a save that is half done during the clean-up, the save and the opening that follow.
    Platform::TReplacement working;
    ASSERT_TRUE(working.Begin(live));
    ASSERT_EQ(Platform::FileWrite(working.Handle(), "part", 4), 4);
    const QString workingTemp = working.TempName();
    // Cut at the dots, a name like .live.kmd.1a2b.tmp gives an empty part, live, kmd, 1a2b and
    // tmp; part 3 is the changing one. Putting the name together again from it confirms the
    // pattern the planted names rely on.
    const QString liveCopy = QFileInfo(live).path() + QStringLiteral("/.live.kmd.") +
                             QFileInfo(workingTemp).fileName().section(QLatin1Char('.'), 3, 3) + QStringLiteral(".tmp");
    EXPECT_EQ(Platform::RemoveLeftoverReplacements(live), 0);
    EXPECT_TRUE(QFileInfo::exists(workingTemp));
    EXPECT_EQ(liveCopy, workingTemp);

    ZelkTest::ResetBoxes();
    ASSERT_TRUE(Files::SaveFile(false));
    EXPECT_EQ(FilesOpenSaveReadAll(path), FilesOpenSaveReadAll(kmd->WorkFile.FileName()));
    // The save removed the file of the killed one. The empty file stays because it is too young,
    // not because of its name: once it is aged below, opening the map removes it.
    EXPECT_EQ(SaveLeftovers(Dir.Path()), QStringList{QStringLiteral(".map.kmd.0.tmp")});
    for (const QString& f : others)
        EXPECT_TRUE(QFileInfo::exists(Dir.File(f))) << f.toStdString();
    for (const QString& f : otherLeftovers)
        EXPECT_FALSE(QFileInfo::exists(Dir.File(f))) << f.toStdString();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    // Opening removes one too: the empty one, now old enough to be a leftover.
    Files::CloseDocument(kmd);
    const QByteArray stale = QFile::encodeName(Dir.File(QStringLiteral(".map.kmd.0.tmp")));
    // A time far in the past, so the file no longer counts as just created.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.constData(), times, 0), 0);
    ASSERT_NE(Open(path), nullptr);
    EXPECT_TRUE(SaveLeftovers(Dir.Path()).empty());
    // The half-done save has outlasted a save and an opening in the same folder. Its file goes
    // only when its owner gives it up.
    EXPECT_TRUE(QFileInfo::exists(workingTemp));
    working.Abort();
    EXPECT_FALSE(QFileInfo::exists(workingTemp));
}

// Save As to a new name killed at several moments: whatever it left, the
// next start removes, and the map saved from stays as it was.
TEST_F(FilesOpenSave, AKilledSaveAsLeavesNothingAfterTheNextStart)
{
    const QString path = MakeMap(QStringLiteral("map.kmd"), 8);
    TKmd* kmd = Open(path);
    ASSERT_NE(kmd, nullptr);
    kmd->AppendParString(QString(30000, QLatin1Char('z')), 1059, 0);
    kmd->FileChanged = true;
    const QByteArray old = FilesOpenSaveReadAll(path);
    // The kill comes at the nth operation of the given kind on the new file. The three rows walk
    // through a save in its order: write, flush, rename.
    struct Moment { const char* what; Platform::TFileFaultOp op; int nth; };
    const Moment moments[] = {
        {"first write", Platform::TFileFaultOp::Write, 1},
        {"written, before the flush", Platform::TFileFaultOp::Flush, 1},
        {"flushed, before it is in place", Platform::TFileFaultOp::Rename, 1},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        SaveAnswer = Dir.File(QStringLiteral("new.kmd"));
        // Each round forks from the same parent, whose document is still changed and still named
        // map.kmd. The rounds thus start alike, whatever the child before did.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int seen = 0;
            Platform::SetFileFaultHook([&](const Platform::TFileFault& x) -> int64_t {
                // A rename names the file it puts in place.
                const QString name = QFileInfo(x.Name).fileName();
                // The count stands last in the condition, so operations of another kind or on
                // another file, such as the work file, do not raise it.
                if (x.Op == m.op && (name.startsWith(QLatin1String(".new.kmd.")) || name == QLatin1String("new.kmd"))
                    && ++seen == m.nth)
                    ::raise(SIGKILL);
                return -1;
            });
            Files::SaveFile(true);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Even the kill at the first write leaves a file, so there is something for the clean-up
        // to find in each round.
        EXPECT_FALSE(QDir(Dir.Path()).entryList({QStringLiteral(".new.kmd.*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
        // A start within a second of the kill: the leftover is too young to
        // be taken for one, and its folder stays on the list for the next.
        Platform::RemoveLeftoversOfEarlierRuns();
        EXPECT_FALSE(QDir(Dir.Path()).entryList({QStringLiteral(".new.kmd.*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
        // The next start, two minutes later.
        for (const QString& f : QDir(Dir.Path()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden)) {
            // Moves the leftovers two minutes back instead of waiting. The second clean-up then
            // finds them old enough, and it knows the folder still, although the first one removed
            // nothing there.
            const struct timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(Dir.File(f)).constData(), times, 0);
        }
        Platform::RemoveLeftoversOfEarlierRuns();
        EXPECT_TRUE(QDir(Dir.Path()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(FilesOpenSaveReadAll(path), old);
    }
}

// The open and save cases the file layer must get right, one row each.
TEST_F(FilesOpenSave, OpenAndSaveEdgeCases)
{
    // The rows capture nothing and get the fixture as an argument. A failed assertion inside a row
    // ends that row alone, and the rows after it still run.
    struct Case {
        const char* What;
        std::function<void(FilesOpenSave&)> Run;
    };
    const std::vector<Case> cases = {
        {"a file another window shows comes to the front, no second document",
         [](FilesOpenSave& t) {
             const QString path = t.MakeMap(QStringLiteral("shown.kmd"));
             t.Open(path);
             const size_t documents = OpenDocumentList().size();
             // The hook says that another window already shows this path. GetFile then reports
             // success without adding a document, and Windows still holds the one entry of the
             // first opening.
             Files::FilesHooks().ShowDocumentWindow = [&](const QString& name) { return name == path; };
             EXPECT_TRUE(Files::GetFile(path));
             EXPECT_EQ(OpenDocumentList().size(), documents);
             EXPECT_EQ(t.Windows.size(), 1);
         }},
        {"an elevation-model file is refused in File > Open",
         [](FilesOpenSave& t) {
             t.OpenAnswer = t.Dir.File(QStringLiteral("terrain.KMDDEM"));
             WriteAll(t.OpenAnswer, "dem");
             Files::OpenFile();
             EXPECT_TRUE(BoxSaid(QStringLiteral("Load this file in DEM menu!")));
             EXPECT_TRUE(OpenDocumentList().empty());
         }},
        {"a point-cloud file is refused in File > Open",
         [](FilesOpenSave& t) {
             t.OpenAnswer = t.Dir.File(QStringLiteral("cloud.kmdLas"));
             WriteAll(t.OpenAnswer, "las");
             Files::OpenFile();
             EXPECT_TRUE(BoxSaid(QStringLiteral("ZELK cannot open this kmdLas file!")));
             EXPECT_TRUE(OpenDocumentList().empty());
         }},
        {"a multi-representation file is refused",
         [](FilesOpenSave& t) {
             ZelkTest::TMapBytes m;
             m.Put8(2, 16);
             t.OpenAnswer = t.Dir.File(QStringLiteral("mr.kmd"));
             WriteAll(t.OpenAnswer, m.Bytes);
             Files::OpenFile();
             EXPECT_TRUE(BoxSaid(s_MrFileNot));
             EXPECT_TRUE(OpenDocumentList().empty());
         }},
        {"a failed open leaves no work file and the previous document current",
         [](FilesOpenSave& t) {
             // The opening fails because its window is refused, with another document already
             // open. The failed one must clear away its work file and hand the place of current
             // document back.
             TKmd* first = t.Open(t.MakeMap(QStringLiteral("first.kmd")));
             const QStringList before = WorkFilesIn(Files::WorkFileFolder());
             t.ChildAllowed = false;
             t.OpenAnswer = t.MakeMap(QStringLiteral("second.kmd"));
             Files::OpenFile();
             EXPECT_EQ(WorkFilesIn(Files::WorkFileFolder()), before);
             EXPECT_EQ(CurrentKmd, first);
             EXPECT_TRUE(MapIsOpen);
         }},
        {"saving an untitled map proposes the map folder and the map name",
         [](FilesOpenSave& t) {
             TKmd* kmd = t.Open(t.MakeMap(QStringLiteral("named.kmd")));
             kmd->FileName.clear();
             // With its name and its list entry gone the document is like one never saved.
             // TearDown finds it through Untitled instead.
             OpenDocumentList().clear();
             t.Untitled.push_back(kmd);
             // SaveAnswer is still empty, so the dialog is cancelled and the save fails, but the
             // proposal has been noted. FileType 1 then changes the proposed name from the map
             // text to the course setting text.
             EXPECT_FALSE(Files::SaveFile(false));
             ASSERT_EQ(t.Proposals.size(), 1);
             EXPECT_EQ(t.Proposals[0], t.Dir.Path() + QLatin1Char('/') + s_MapMenu + QStringLiteral(".kmd"));
             kmd->FileHeader.FileType = 1;
             EXPECT_FALSE(Files::SaveFile(false));
             EXPECT_EQ(t.Proposals[1], t.Dir.Path() + QLatin1Char('/') + s_CourseSettingMenu + QStringLiteral(".kmd"));
             // Saved under a name, it joins the list of open documents.
             t.SaveAnswer = t.Dir.File(QStringLiteral("fresh.kmd"));
             ASSERT_TRUE(Files::SaveFile(false));
             // The save has put the document back on the list, from where TearDown closes it.
             t.Untitled.clear();
             ASSERT_EQ(OpenDocumentList().size(), 1u);
             EXPECT_EQ(OpenDocumentList()[0].Name, t.SaveAnswer);
             EXPECT_EQ(kmd->FileName, t.SaveAnswer);
         }},
        {"save as to a name the system cannot keep is refused in words; a name of other letters saves",
         [](FilesOpenSave& t) {
             TKmd* kmd = t.Open(t.MakeMap(QStringLiteral("kept.kmd")));
             // Bytes that are no UTF-8, as a list or a script may hand them over.
             t.SaveAnswer = t.Dir.File(QFile::decodeName(QByteArray("bad\xff\xfe.kmd")));
             ZelkTest::ResetBoxes();
             EXPECT_FALSE(Files::SaveFile(true));
             EXPECT_TRUE(BoxSaid(QStringLiteral("cannot keep in a file name")));
             EXPECT_EQ(kmd->FileName, t.Dir.File(QStringLiteral("kept.kmd")));
             EXPECT_EQ(QDir(t.Dir.Path()).entryList({QStringLiteral("bad*")}, QDir::Files).size(), 0);
             // The same name given directly, without the dialog, has to be turned down too.
             EXPECT_FALSE(Files::SaveFileWithName(t.SaveAnswer));
             EXPECT_EQ(QDir(t.Dir.Path()).entryList({QStringLiteral("bad*")}, QDir::Files).size(), 0);
             t.SaveAnswer = t.Dir.File(QStringLiteral("sk\u00f6g \u5c71.kmd"));
             ASSERT_TRUE(Files::SaveFile(true));
             EXPECT_TRUE(QFileInfo(t.SaveAnswer).isFile());
         }},
        {"a name longer than the system allows is told as such, not as a missing file",
         [](FilesOpenSave& t) {
             // The limit counts the whole name: 251 letters and the 4 of ".kmd" make 255 and fit,
             // 252 and 4 make 256 and do not. Neither file exists, so the first must be reported
             // as missing and the second as too long.
             const QString inside = t.Dir.File(QString(251, QLatin1Char('a')) + QStringLiteral(".kmd"));   // 255 bytes
             const QString outside = t.Dir.File(QString(252, QLatin1Char('a')) + QStringLiteral(".kmd"));
             ZelkTest::ResetBoxes();
             EXPECT_FALSE(Files::GetFile(inside));
             EXPECT_TRUE(BoxSaid(QStringLiteral("aaaa.kmd")));
             EXPECT_FALSE(BoxSaid(QStringLiteral("longer than")));
             ZelkTest::ResetBoxes();
             EXPECT_FALSE(Files::GetFile(outside));
             ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
             EXPECT_TRUE(BoxSaid(QStringLiteral("is longer than the 255 bytes")));
         }},
        {"save as onto another open map is refused, onto its own name allowed",
         [](FilesOpenSave& t) {
             // Both maps are open and own.kmd, opened last, is the current one. The message must
             // name the other map in quotation marks, so that the user knows which one is in the
             // way.
             const QString other = t.MakeMap(QStringLiteral("other.kmd"));
             t.Open(other);
             const QString own = t.MakeMap(QStringLiteral("own.kmd"));
             TKmd* kmd = t.Open(own);
             t.SaveAnswer = other;
             EXPECT_FALSE(Files::SaveFile(true));
             EXPECT_TRUE(BoxSaid(s_NotPossibleToOverwriteAnAlreadyOpenZelkFile));
             EXPECT_TRUE(BoxSaid(QLatin1Char('"') + other + QLatin1Char('"')));
             EXPECT_EQ(kmd->FileName, own);
             ZelkTest::ResetBoxes();
             t.SaveAnswer = own;
             EXPECT_TRUE(Files::SaveFile(true));
             EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
         }},
        {"an older version over the map's own name is refused; to another name it changes nothing",
         [](FilesOpenSave& t) {
             const QString own = t.MakeMap(QStringLiteral("keep.kmd"));
             TKmd* kmd = t.Open(own);
             kmd->FileChanged = true;
             QStringList written;
             // Stands in for the writer of older versions and notes what it is asked for. The list
             // holds one entry at the end, so the refused save onto the map's own name never got
             // as far as the writer.
             Files::FilesHooks().WriteOlderVersion = [&](int version, const QString& name) {
                 written << QString::number(version) + QLatin1Char(' ') + name;
                 return true;
             };
             t.SaveAnswer = own;
             t.SaveType = 3;
             EXPECT_FALSE(Files::SaveFile(true));
             EXPECT_TRUE(BoxSaid(s_NotPossibleToOverwriteAnAlreadyOpenZelkFile));
             EXPECT_TRUE(BoxSaid(QLatin1Char('"') + own + QLatin1Char('"')));
             const QString work = kmd->WorkFile.FileName();
             t.SaveAnswer = t.Dir.File(QStringLiteral("v11.kmd"));
             EXPECT_TRUE(Files::SaveFile(true));
             // Writing an older version is an export: type 3 asks for version 11 under the new
             // name, while the document keeps its name, its work file and its changed mark.
             EXPECT_EQ(written, QStringList{QStringLiteral("11 ") + t.SaveAnswer});
             EXPECT_EQ(kmd->FileName, own);
             EXPECT_EQ(kmd->WorkFile.FileName(), work);
             EXPECT_TRUE(kmd->FileChanged);
             // An unchanged map stays unchanged: closing it asks nothing.
             kmd->FileChanged = false;
             t.SaveAnswer = t.Dir.File(QStringLiteral("v12.kmd"));
             t.SaveType = 2;
             EXPECT_TRUE(Files::SaveFile(true));
             EXPECT_FALSE(kmd->FileChanged);
         }},
        {"a map another opener holds: save becomes save as, and save as onto it is refused",
         [](FilesOpenSave& t) {
             const QString path = t.MakeMap(QStringLiteral("held.kmd"));
             TKmd* kmd = t.Open(path);
             const QByteArray old = FilesOpenSaveReadAll(path);
             // A second opener keeps the map from being written. The plain save then turns to the
             // save dialog, which is why one proposal is noted although SaveFile was called with
             // false.
             TFileClass holder;
             ASSERT_TRUE(holder.fOpen(path));
             kmd->FileChanged = true;
             t.SaveAnswer = path;
             EXPECT_FALSE(Files::SaveFile(false));
             EXPECT_EQ(t.Proposals.size(), 1);
             EXPECT_TRUE(BoxSaid(s_NotPossibleToOverwriteTheReadOnlyFile));
             EXPECT_TRUE(BoxSaid(QLatin1Char('"') + path + QLatin1Char('"')));
             EXPECT_TRUE(kmd->FileChanged);
             // Let go before the bytes are compared, so that the reading does not depend on what
             // the holder allows.
             holder.fClose();
             EXPECT_EQ(FilesOpenSaveReadAll(path), old);
         }},
        {"save as onto a folder named like a map says it is a folder",
         [](FilesOpenSave& t) {
             const QString path = t.MakeMap(QStringLiteral("mine.kmd"));
             TKmd* kmd = t.Open(path);
             ASSERT_TRUE(QDir().mkpath(t.Dir.File(QStringLiteral("dir.kmd"))));
             kmd->FileChanged = true;
             t.SaveAnswer = t.Dir.File(QStringLiteral("dir.kmd"));
             EXPECT_FALSE(Files::SaveFile(true));
             EXPECT_TRUE(BoxSaid(QStringLiteral("is a folder, not a map file")));
             // A folder cannot be written over either, but calling it a read only file would send
             // the user looking for the wrong cause.
             EXPECT_FALSE(BoxSaid(s_NotPossibleToOverwriteTheReadOnlyFile));
             EXPECT_TRUE(QFileInfo(t.Dir.File(QStringLiteral("dir.kmd"))).isDir());
             EXPECT_EQ(kmd->FileName, path);
             EXPECT_TRUE(kmd->FileChanged);
             EXPECT_FALSE(Files::SaveFileWithName(t.Dir.File(QStringLiteral("dir.kmd"))));
             EXPECT_EQ(kmd->FileName, path);
         }},
        {"a plain save into a folder that is gone is reported and keeps the map changed",
         [](FilesOpenSave& t) {
             QDir().mkdir(t.Dir.File(QStringLiteral("sub")));
             const QString path = t.MakeMap(QStringLiteral("sub/gone.kmd"));
             TKmd* kmd = t.Open(path);
             kmd->FileChanged = true;
             // Takes away the map together with its folder. The work file lies elsewhere, so the
             // document stays open and whole, and the save fails for want of a place to write to.
             QDir(t.Dir.File(QStringLiteral("sub"))).removeRecursively();
             EXPECT_FALSE(Files::SaveFile(false));
             ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
             const QString said = ZelkTest::ShownBoxes()[0].Request.Text;
             EXPECT_TRUE(said.contains(path)) << said.toStdString();
             // The message has to carry both the path and the system's reason in plain words, and
             // in a single box.
             EXPECT_TRUE(said.contains(PlainFileErrorText(ENOENT))) << said.toStdString();
             EXPECT_FALSE(said.contains(QStringLiteral("Internal error"))) << said.toStdString();
             EXPECT_TRUE(kmd->FileChanged);
         }},
        {"save as into another folder points the background maps' relative paths from there",
         [](FilesOpenSave& t) {
             QDir().mkdir(t.Dir.File(QStringLiteral("new")));
             QDir().mkdir(t.Dir.File(QStringLiteral("images")));
             TKmd* kmd = t.Open(t.MakeMap(QStringLiteral("moved.kmd")));
             // Three positions seen from the new folder: beside the old map, in the new folder
             // itself and in a third folder. The first is given without a folder and has to be
             // found from the old map's place.
             const QString beside = QStringLiteral("beside.kmd");
             const QString inNew = t.Dir.File(QStringLiteral("new/near.kmd"));
             const QString image = t.Dir.File(QStringLiteral("images/photo.jpg"));
             // AppendParString stores the string in the document and its result goes into the list
             // with the text, so that the list entry and the stored string stay tied together.
             for (const QString& s : {beside, inNew, image})
                 kmd->Bm->BackgroundMapList.AddNum(s + QStringLiteral("\ts1"),
                                                   kmd->AppendParString(s + QStringLiteral("\ts1"), 8, 0));
             t.SaveAnswer = t.Dir.File(QStringLiteral("new/moved.kmd"));
             ASSERT_TRUE(Files::SaveFile(true));
             const TNumStringList& list = kmd->Bm->BackgroundMapList;
             // From new/ the first file is one folder up, so its c field is "../". The second lies
             // in new/ itself and has no such field. The third goes up and down again,
             // "../images/".
             EXPECT_EQ(GetFirstField(list.Strings(0)), t.Dir.File(beside));
             EXPECT_EQ(GetStrField(list.Strings(0), QLatin1Char('c')), QStringLiteral("../"));
             EXPECT_FALSE(HasField(list.Strings(1), QLatin1Char('c')));
             EXPECT_EQ(GetStrField(list.Strings(2), QLatin1Char('c')), QStringLiteral("../images/"));
             // Read back from the saved file, because a correct list in memory would not show that
             // the changed paths were written.
             QString stored;
             ASSERT_TRUE(Files::GetParStringFromFile(t.SaveAnswer, 8, stored));
             EXPECT_EQ(stored, list.Strings(2));
             EXPECT_EQ(MapFolder, t.Dir.File(QStringLiteral("new")));
         }},
        {"a failed save as into another folder leaves the references relative to the map's own",
         [](FilesOpenSave& t) {
             QDir().mkdir(t.Dir.File(QStringLiteral("images")));
             TKmd* kmd = t.Open(t.MakeMap(QStringLiteral("stays.kmd")));
             const QString image = t.Dir.File(QStringLiteral("images/photo.jpg"));
             kmd->Bm->BackgroundMapList.AddNum(image + QStringLiteral("\ts1"),
                                               kmd->AppendParString(image + QStringLiteral("\ts1"), 8, 0));
             // The folder gone does not exist, so the save fails. The paths may have been worked
             // out for it by then, and they must end up as seen from the map's own folder again,
             // "images/".
             t.SaveAnswer = t.Dir.File(QStringLiteral("gone/stays.kmd"));
             EXPECT_FALSE(Files::SaveFile(true));
             EXPECT_EQ(kmd->FileName, t.Dir.File(QStringLiteral("stays.kmd")));
             const TNumStringList& list = kmd->Bm->BackgroundMapList;
             EXPECT_EQ(GetStrField(list.Strings(0), QLatin1Char('c')), QStringLiteral("images/"));
             TNumStringList stored;
             // The stored string must agree with the list after the failure. If the two differed,
             // the path would change with the next opening.
             ASSERT_TRUE(kmd->LoadPStringList(stored, 8));
             ASSERT_EQ(stored.Count(), 1);
             EXPECT_EQ(stored.Strings(0), list.Strings(0));
         }},
        {"a missing file is waited for and then reported",
         [](FilesOpenSave& t) {
             EXPECT_FALSE(Files::GetFile(t.Dir.File(QStringLiteral("never.kmd"))));
             EXPECT_TRUE(BoxSaid(QStringLiteral("never.kmd")));
             EXPECT_TRUE(OpenDocumentList().empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Run(*this);
        // Closes the documents of the row first, with its hooks still in place, and then clears
        // the answers, which SetUp does not touch. Dir is not emptied, so the rows use map names
        // of their own.
        TearDown();
        Windows.clear();
        Proposals.clear();
        ChildAllowed = true;
        SaveAnswer.clear();
        SaveType = 1;
        OpenAnswer.clear();
        SetUp();
    }
}

// ---- recovery

class WorkFileRecovery : public FilesOpenSave {
public:
    // A work file as a crashed session leaves it: a map whose header names storedName.
    QString LeaveWorkFile(const QString& storedName, int number = 0)
    {
        // The number is padded to four digits: 0 gives zelk_temp0000.~cd and 12 would give
        // zelk_temp0012.~cd.
        const QString work = Work.File(QStringLiteral("zelk_temp%1.~cd").arg(number, 4, 10, QLatin1Char('0')));
        EXPECT_TRUE(WriteNewMapFile(work, false));
        TKmd* kmd = nullptr;
        EXPECT_TRUE(OpenKmd(work, work, false, false, kmd, true));
        EXPECT_TRUE(kmd->SaveFileNameInHeader(storedName));
        // The stored name went into the work file of the open map, not into the file at work. Its
        // bytes are read while the map is open and written over work after the release.
        const QByteArray bytes = FilesOpenSaveReadAll(kmd->WorkFile.FileName());
        ReleaseMap(kmd);
        WriteAll(work, bytes);
        return work;
    }
    // A folder apart from Dir, given to RecoverWorkFiles in place of the real one. Recovery thus
    // meets the planted files and no work file of a running program.
    ZelkTest::TTempFolder Work;
};

// The lock tells the two apart: a work file someone holds belongs to a running instance, one
// nobody holds was left by a crash. The lock has to be held by another process, hence the child.
TEST_F(WorkFileRecovery, ALiveInstancesFileIsLeftAloneAndAKilledOnesIsOffered)
{
    const QString stored = Dir.File(QStringLiteral("forest.kmd"));
    const QString work = LeaveWorkFile(stored);
    const QByteArray native = QFile::encodeName(work);
    // The child writes a byte once it has the lock, so that recovery does not run too early.
    // Should the child fail and exit, the read returns nothing, as the parent closes its own
    // writing end, and the test fails instead of hanging.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another instance holds its work file as an open document does.
        const int fd = ::open(native.constData(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        const char c = 'r';
        if (::write(ready[1], &c, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);

    // While the child lives there must be no question and no change to the file.
    Files::RecoverWorkFiles(Work.Path());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(QFileInfo::exists(work));

    ::kill(child, SIGKILL);
    // Waits until the child is gone for good. The system drops its lock at that point, and without
    // the wait the second recovery could still find the file held.
    int status = 0;
    ::waitpid(child, &status, 0);
    ZelkTest::QueueAnswers({Platform::IDYES});
    Files::RecoverWorkFiles(Work.Path());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // The question gives the file name without its folder, though the document restored below has
    // the full stored path.
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, QStringLiteral("Session aborted: \"forest.kmd\" was not closed."));
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 1154);
    ASSERT_NE(CurrentKmd, nullptr);
    EXPECT_EQ(CurrentKmd->FileName, stored);
    // A restored map counts as changed, since what it holds exists in the work file and in no
    // saved map.
    EXPECT_TRUE(CurrentKmd->FileChanged);
    EXPECT_EQ(CurrentKmd->WorkFile.FileName(), work);
    EXPECT_TRUE(IsWorkFileInUse(work));   // the lock is kept
    EXPECT_TRUE(MapIsOpen);
    EXPECT_EQ(Windows, QStringList{stored});
    // Saving writes the stored name; closing deletes the recovered work file.
    ASSERT_TRUE(Files::SaveFile(false));
    // The map had never been on disk under this name, so the file can only come from this save.
    EXPECT_TRUE(QFileInfo(stored).isFile());
    TKmd* kmd = CurrentKmd;
    Files::CloseDocument(kmd);
    EXPECT_FALSE(QFileInfo::exists(work));
}

TEST_F(WorkFileRecovery, LeftOverFilesAreOfferedDeletedOrLeftAsTheyDeserve)
{
    struct Case {
        const char* What;
        std::function<QString(WorkFileRecovery&)> Make;   // makes the work file, returns it
        int Answer;            // 0: no question expected
        bool WorkFileStays;
        bool Restored;
    };
    const std::vector<Case> cases = {
        {"No deletes the work file",
         [](WorkFileRecovery& t) { return t.LeaveWorkFile(t.Dir.File(QStringLiteral("a.kmd"))); }, Platform::IDNO,
         false, false},
        {"an untitled work file is asked about as untitled",
         [](WorkFileRecovery& t) { return t.LeaveWorkFile(QString()); }, Platform::IDNO, false, false},
        {"an encrypted map's work file is neither offered nor deleted",
         [](WorkFileRecovery& t) { return t.LeaveWorkFile(t.Dir.File(QStringLiteral("secret.EKMD"))); }, 0, true,
         false},
        {"a foreign file is left alone",
         [](WorkFileRecovery& t) {
             const QString work = t.Work.File(QStringLiteral("zelk_temp0000.~cd"));
             WriteAll(work, "not a map at all, just some bytes that are long enough to be read as a header....");
             return work;
         },
         0, true, false},
        {"the legibility check's map in the folder goes silently with its work file",
         [](WorkFileRecovery& t) {
             // The stored name lies in the work folder itself, which makes the check map the
             // program's own. The row further down uses a similar name in Dir, and there the user
             // is asked.
             const QString check = t.Work.File(QStringLiteral("zelk_checktemp1.kmd"));
             WriteAll(check, "check");
             return t.LeaveWorkFile(check);
         },
         0, false, false},
        {"a check map named outside the folder is not deleted: the user is asked",
         [](WorkFileRecovery& t) {
             WriteAll(t.Dir.File(QStringLiteral("zelk_checktemp_mine.kmd")), "user's");
             return t.LeaveWorkFile(t.Dir.File(QStringLiteral("zelk_checktemp_mine.kmd")));
         },
         Platform::IDNO, false, false},
        {"Yes restores the map marked changed",
         [](WorkFileRecovery& t) { return t.LeaveWorkFile(t.Dir.File(QStringLiteral("b.kmd"))); }, Platform::IDYES,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ZelkTest::ResetBoxes();
        const QString work = c.Make(*this);
        // A folder that goes with the work file, named _rte_ and the work file's name without its
        // ending. Once a question has been answered it must be gone, with Yes as well as No; rows
        // without a question leave it unchecked.
        const QString route = Work.File(QStringLiteral("_rte_zelk_temp0000"));
        QDir().mkdir(route);
        if (c.Answer)
            ZelkTest::QueueAnswers({c.Answer});
        Files::RecoverWorkFiles(Work.Path());
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.Answer ? 1u : 0u);
        EXPECT_EQ(QFileInfo::exists(work), c.WorkFileStays);
        EXPECT_EQ(CurrentKmd != nullptr, c.Restored);
        EXPECT_FALSE(QFileInfo::exists(route) && c.Answer);
        // The extra checks are picked by a word in the row's title. Rewording a title that holds
        // "untitled" or "outside" would silently drop them.
        if (std::string(c.What).find("untitled") != std::string::npos) {
            ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
            EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1Char('"') + s_Untitled + QLatin1Char('"')));
        }
        if (std::string(c.What).find("outside") != std::string::npos) {
            EXPECT_TRUE(QFileInfo::exists(Dir.File(QStringLiteral("zelk_checktemp_mine.kmd"))));
        }
        TearDown();
        SetUp();
        // Done after TearDown, which closes a restored document and so lets go of its work file.
        // The folder is made again because the next row writes its files there.
        QDir(Work.Path()).removeRecursively();
        QDir().mkpath(Work.Path());
    }
}

// Many left-over maps are asked about once, the question naming them all:
// a choice for all restores or deletes them all; Yes or No there goes on to
// ask about each; a single map is asked about on its own as before.
TEST_F(WorkFileRecovery, ManyLeftOverMapsAreAskedAboutOnce)
{
    struct Case {
        const char* What;
        std::vector<int> Answers;
        // The number of boxes includes the question about all maps. In the last row No answers
        // that one, then Yes, No and No answer for the single maps: four boxes and one map
        // restored.
        size_t Boxes;
        size_t Restored;
    };
    const Case cases[] = {
        {"No to all deletes them all", {Platform::mrNoToAll}, 1, 0},
        {"Yes to all restores them all", {Platform::mrYesToAll}, 1, 3},
        {"No asks about each", {Platform::IDNO, Platform::IDYES, Platform::IDNO, Platform::IDNO}, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ZelkTest::ResetBoxes();
        QStringList works;
        for (int n = 0; n < 3; ++n)
            works << LeaveWorkFile(Dir.File(QStringLiteral("map%1.kmd").arg(n)), n);
        ZelkTest::QueueAnswers(c.Answers);
        Files::RecoverWorkFiles(Work.Path());
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), c.Boxes);
        const Platform::TMessageBoxRequest& first = ZelkTest::ShownBoxes()[0].Request;
        // The names come in the order of the work file numbers, each in quotation marks and
        // separated by commas, and fill the one gap of the text.
        EXPECT_EQ(first.Text, QStringLiteral("Session aborted: these maps were not closed: \"map0.kmd\", \"map1.kmd\", \"map2.kmd\""));
        EXPECT_EQ(first.ToAll, Platform::TToAllButtons::Both);
        EXPECT_EQ(OpenDocumentList().size(), c.Restored);
        int left = 0;
        for (const QString& w : works)
            left += QFileInfo::exists(w) ? 1 : 0;
        EXPECT_EQ(size_t(left), c.Restored);   // a restored map keeps its work file
        TearDown();
        SetUp();
        QDir(Work.Path()).removeRecursively();
        QDir().mkpath(Work.Path());
    }
}

// The shipped English question: one map is named in its sentence; many are
// listed on a line of their own under a sentence about maps, saying what the
// choices for all do. A language file without the plural text asks in the
// singular rather than not at all.
TEST_F(WorkFileRecovery, TheQuestionSpeaksOfOneMapOrOfTheListedMaps)
{
    QStringList lines;
    QString error;
    ASSERT_TRUE(Strings::ReadTextFileLines(Platform::LanguagesFolder() + QStringLiteral("/English.ini"), lines, error))
        << error.toStdString();
    // The shipped texts replace the short ones of the guard, so a change of wording in the
    // language file has to be followed in the expected texts below.
    const QString one = Strings::ReadLanguageString(lines, QStringLiteral("s_SessionAborted"));
    const QString many = Strings::ReadLanguageString(lines, QStringLiteral("s_SessionAbortedMaps"));
    const QString oneMap = QStringLiteral(
        "Session aborted: ZELK ended without closing the map \"map0.kmd\", and its unsaved changes were kept.\r\n\r\n"
        "Yes: open the map with these changes (save it to keep them).\r\n"
        "No: delete the unsaved changes. A map saved before stays as it was last saved. A map never saved is deleted "
        "with them.");
    const QString threeMaps = QStringLiteral(
        "Session aborted: ZELK ended without closing these maps, and their unsaved changes were kept:\r\n"
        "\"map0.kmd\", \"map1.kmd\", \"map2.kmd\"\r\n\r\n"
        "Yes to all: open every map with its changes (save them to keep them).\r\n"
        "No to all: delete the unsaved changes of every map. A map saved before stays as it was last saved. A map "
        "never saved is deleted with them.\r\n"
        "Yes or No: ask about each map in turn.");
    const QString threeInTheSingular = QStringLiteral(
        "Session aborted: ZELK ended without closing the map \"map0.kmd\", \"map1.kmd\", \"map2.kmd\", and its unsaved "
        "changes were kept.");
    struct Case {
        const char* What;
        int Maps;
        QString Plural;   // the plural text the language file gives
        QString Expected;
        bool Whole;       // the whole text, or its start
    };
    const Case cases[] = {
        {"one map", 1, many, oneMap, true},
        {"three maps", 3, many, threeMaps, true},
        {"three maps, no plural text", 3, QString(), threeInTheSingular, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        s_SessionAborted = one;   // the fixture's guard puts both back
        s_SessionAbortedMaps = c.Plural;
        ZelkTest::ResetBoxes();
        for (int n = 0; n < c.Maps; ++n)
            LeaveWorkFile(Dir.File(QStringLiteral("map%1.kmd").arg(n)), n);
        // One map is asked about with plain Yes and No. For three the answer is No to all, since a
        // plain No would lead on to a question for each map and more than one box.
        ZelkTest::QueueAnswers({c.Maps == 1 ? Platform::IDNO : Platform::mrNoToAll});
        Files::RecoverWorkFiles(Work.Path());
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString shown = ZelkTest::ShownBoxes()[0].Request.Text;
        if (c.Whole)
            EXPECT_EQ(shown, c.Expected);
        else
            EXPECT_TRUE(shown.startsWith(c.Expected)) << shown.toStdString();
        // Both ways of saying No must have deleted the work files, the plain one and the one for
        // all.
        EXPECT_TRUE(QDir(Work.Path()).entryList({QStringLiteral("zelk_temp*.~cd")}, QDir::Files).isEmpty());
    }
}

// A crash leaves the work file as it is at that moment: only one written to
// since the map was opened or last saved holds work to recover.
TEST_F(WorkFileRecovery, OnlyAMapChangedSinceItsOpeningOrSaveIsOffered)
{
    struct Case {
        const char* What;
        // The steps run in order after the opening, and the last one decides: after 'c' there is
        // work to recover, after 's' or without any step there is none.
        std::vector<char> Steps;   // c: change, s: save
        bool Offered;
    };
    const std::vector<Case> cases = {
        {"opened, never changed", {}, false},
        {"changed", {'c'}, true},
        {"changed and saved", {'c', 's'}, false},
        {"changed, saved and changed again", {'c', 's', 'c'}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const QString path = MakeMap(QStringLiteral("map.kmd"));
        TKmd* kmd = Open(path);
        ASSERT_NE(kmd, nullptr);
        for (char step : c.Steps) {
            if (step == 'c') {
                kmd->AppendParString(QStringLiteral("new work"), 1059, 0);
                kmd->FileChanged = true;
            } else {
                ASSERT_TRUE(Files::SaveFile(false));
            }
        }
        // The work file as the killed program left it, its time included.
        const QString left = Work.File(QStringLiteral("zelk_temp0000.~cd"));
        // The file is copied away because TearDown closes the document, and its own work file goes
        // with it. The copy plays the one a killed program would have left.
        WriteAll(left, FilesOpenSaveReadAll(kmd->WorkFile.FileName()));
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(kmd->WorkFile.FileName()).constData(), &st), 0);
        // Writing the copy gave it the present time. The times of the original are put on it
        // afterwards, since a time of writing later than the opening or the save would make an
        // unchanged map look changed.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(left).constData(), times, 0), 0);
        TearDown();
        SetUp();

        // An answer is queued for the rows that expect no question too. A question that should not
        // come would then restore the map and fail the counts below.
        ZelkTest::QueueAnswers({Platform::IDYES});
        Files::RecoverWorkFiles(Work.Path());
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.Offered ? 1u : 0u);
        EXPECT_EQ(CurrentKmd != nullptr, c.Offered);
        if (c.Offered && CurrentKmd) {
            // The change comes back with the map.
            TNumStringList strings;
            ASSERT_TRUE(CurrentKmd->LoadPStringList(strings, 1059));
            // The added string is the last of its type, after the four long ones MakeMap put in.
            EXPECT_EQ(strings.Strings(strings.Count() - 1), QStringLiteral("new work"));
        }
        EXPECT_EQ(QFileInfo::exists(left), c.Offered);   // restored and held, or gone
        TearDown();
        SetUp();
        QDir(Work.Path()).removeRecursively();
        QDir().mkpath(Work.Path());
        // The rows share the name map.kmd, so the file is removed to let MakeMap start afresh.
        QFile::remove(path);
    }
}

// The same files are put into two folders that differ in their permissions. A private folder
// counts as the program's own and is cleared by patterns; in one that others may read, a file such
// as track.gpx could be the user's.
TEST_F(FilesOpenSave, ExitCleanUpDeletesOnlyWhatIsOurs)
{
    ZelkTest::TTempFolder shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.Path()).constData(), 0755), 0);   // a folder others may read
    const QString own = shared.Path() + QStringLiteral("/own");
    ASSERT_TRUE(Platform::EnsurePrivateFolder(own));
    ASSERT_TRUE(QDir().mkdir(own + QStringLiteral("/ZELK_Update")));
    // Number 2 of the route files is left out on purpose. In the shared folder the deletion goes
    // 0, 1 and stops at the gap, so 3 stays; in the private one 3 goes as well.
    const QStringList files = {QStringLiteral("zelk_undo.tmp"), QStringLiteral("track.gpx"),
                               QStringLiteral("ZelkRouting0000.gpx"), QStringLiteral("ZelkRouting0001.gpx"),
                               QStringLiteral("ZelkRouting0003.gpx"), QStringLiteral("ZELK_Update/setup.exe"),
                               QStringLiteral("keep.txt")};
    for (const QString& folder : {own, shared.Path()}) {
        QDir().mkpath(folder + QStringLiteral("/ZELK_Update"));
        for (const QString& f : files)
            WriteAll(folder + QLatin1Char('/') + f, "x");
    }
    Files::DeleteAllTemporaryFiles(own);
    Files::DeleteAllTemporaryFiles(shared.Path());
    auto exists = [](const QString& folder, const QString& f) { return QFileInfo::exists(folder + QLatin1Char('/') + f); };
    // In our own folder: all of the patterns.
    for (const QString& f : files)
        EXPECT_EQ(exists(own, f), f == QLatin1String("keep.txt")) << f.toStdString();
    // In a folder of the user's only our own names go; numbered route files
    // up to the first gap.
    EXPECT_FALSE(exists(shared.Path(), QStringLiteral("zelk_undo.tmp")));
    EXPECT_FALSE(exists(shared.Path(), QStringLiteral("ZelkRouting0000.gpx")));
    EXPECT_FALSE(exists(shared.Path(), QStringLiteral("ZelkRouting0001.gpx")));
    EXPECT_TRUE(exists(shared.Path(), QStringLiteral("ZelkRouting0003.gpx")));
    EXPECT_TRUE(exists(shared.Path(), QStringLiteral("track.gpx")));
    EXPECT_TRUE(exists(shared.Path(), QStringLiteral("ZELK_Update/setup.exe")));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// Folders are given with a slash at the end. Shared leading folders drop out, each one left over
// on the from side becomes "../", and the rest of the target follows: /maps/new/ to /maps/images/
// goes up once and then into images/. Equal folders give an empty path.
TEST(FilesRelativeFolderPath, FromTheMapFolderToTheFile)
{
    struct Case { const char* From; const char* To; const char* Path; };
    const Case cases[] = {
        {"/maps/new/", "/maps/new/", ""},
        {"/maps/new/", "/maps/", "../"},
        {"/maps/new/", "/maps/images/", "../images/"},
        {"/maps/", "/maps/a/b/", "a/b/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.From + std::string(" -> ") + c.To);
        EXPECT_EQ(Files::RelativeFolderPath(QString::fromLatin1(c.From), QString::fromLatin1(c.To)),
                  QString::fromLatin1(c.Path));
    }
}

}

namespace {

// The sample is a map of the shipped ISOM set: its colours, its symbols with
// their icons and its scale, and a landscape of objects of those symbols.
TEST(SampleMaps, OpenAsMapsOfTheShippedSymbolSet)
{
    // There is no fixture here, so boxes of an earlier test are cleared by hand. The last line of
    // the test expects none.
    ZelkTest::ResetBoxes();
    const QString name = Platform::ProgramDataFolder() + QStringLiteral("/Samples/Sample map.kmd");
    const QString setName = Platform::ProgramDataFolder() + QStringLiteral("/Symbol/Ruzadidazazo Map ISOM 2017 15 000.kmd");
    ASSERT_TRUE(QFileInfo(name).isFile());
    TKmd* set = nullptr;
    ASSERT_TRUE(OpenKmd(setName, setName, true, true, set, true));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
    EXPECT_EQ(kmd->ScaleCs->MapScale, set->ScaleCs->MapScale);
    // The counts are asserted before the loops, since the loops use one index for both lists and
    // would run past the end of a shorter one.
    ASSERT_EQ(kmd->ColorList.Count(), set->ColorList.Count());
    for (int i = 0; i < kmd->ColorList.Count(); ++i)
        EXPECT_EQ(kmd->ColorList.Strings(i), set->ColorList.Strings(i));
    const TSymList& mine = kmd->Symbols->SymList;
    const TSymList& theirs = set->Symbols->SymList;
    ASSERT_EQ(mine.Count(), theirs.Count());
    ASSERT_GT(mine.Count(), 0);
    for (int i = 0; i < mine.Count(); ++i) {
        SCOPED_TRACE(mine.GetSym(i)->SymNum);
        EXPECT_EQ(mine.GetSym(i)->SymNum, theirs.GetSym(i)->SymNum);
        // Compares the whole icon array as bytes. The length is given, so zero bytes inside the
        // icon do not end the comparison early.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(mine.GetSym(i)->IconBits), sizeof(TBaseSym::IconBits)),
                  QByteArray(reinterpret_cast<const char*>(theirs.GetSym(i)->IconBits), sizeof(TBaseSym::IconBits)));
    }
    // Every object is drawn with a symbol of the set, of that symbol's kind.
    std::set<int32_t> used;
    ASSERT_GE(kmd->nIndex, 10u);
    // Objects are numbered from 1 up to and including nIndex. Each is read into the shared LMain,
    // so its values hold only until the next GetObject.
    for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
        ASSERT_TRUE(kmd->GetObject(l, LMain, false));
        const TBaseSym* sm = kmd->Symbols->FindSymbol(LMain.Sym);
        ASSERT_NE(sm, nullptr) << LMain.Sym;
        // An object whose kind differs from that of its symbol could not be drawn by it, even
        // though the symbol number is found.
        EXPECT_EQ(LMain.Otp, sm->Otp) << LMain.Sym;
        used.insert(LMain.Sym);
    }
    // Contour, lake, stream, open land, forest and a footpath.
    for (int32_t sym : {101000, 301000, 305000, 401000, 405000, 505000})
        EXPECT_TRUE(used.count(sym)) << sym;
    // Both maps were opened with OpenKmd directly, so no fixture closes them and the test has to
    // release them itself.
    ReleaseMap(kmd);
    ReleaseMap(set);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}
