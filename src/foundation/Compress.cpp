// Compress.cpp — ZIP archives through libarchive, gzip and zlib streams
// through zlib.
#include "foundation/Compress.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <vector>
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringNames.h"
#include "platform/PlatformFile.h"

namespace {

// Size of the pieces in which files, archive entries and zlib streams are moved, so the working
// buffers stay at 1 MB however large the data is.
constexpr qint64 Block = 1024 * 1024;
const QString CrLf = QStringLiteral("\r\n");

// Wraps a name in apostrophes for a report and doubles those inside it, so it's becomes 'it''s'
// and the end of the name stays clear.
QString Quoted(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Base of the failures raised here on purpose. Guarded tells its derived types apart, so what is
// thrown decides what the user sees: a plain TFailure ends as an internal error report.
struct TFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text travels as UTF-8 in the exception and is turned back with QString::fromStdString where
// it is caught.
[[noreturn]] void Fail(const QString& why) { throw TFailure(why.toStdString()); }

// The archive itself is at fault (a refused entry, a damaged archive): the
// user is told why in a plain box.
struct TRefused : TFailure {
    using TFailure::TFailure;
};
[[noreturn]] void Refuse(const QString& why) { throw TRefused(why.toStdString()); }

// The archive cannot be written (a read-only folder, a full disk): the user's
// to mend, so one plain box names the file and why, and no report follows.
struct TReported : TFailure {
    using TFailure::TFailure;
};
// Shows the box at the point where the error number is still known, then throws TReported, which
// Guarded swallows so that no second message follows.
[[noreturn]] void FailWriting(const QString& target, int error)
{
    FileFailureMessage(s_CannotWrite, target, error);
    throw TReported("reported");
}

// The user stopped an extraction: what it wrote goes, and nothing is said.
struct TStopped : std::runtime_error {
    TStopped() : std::runtime_error("stopped by the user") {}
};

// The bytes an extraction has written against what its entries declare,
// told to the caller's progress after each block.
struct TTally {
    // Borrowed from the caller: the pointed-to function must outlive the tally. Null or an empty
    // function means that nobody is told and nothing can stop the work.
    const Compress::TProgress* Progress = nullptr;
    // Runs on across entries and is not reset between them: after entries of 3 MB and 1 MB it
    // stands at 4 MB.
    int64_t Done = 0;
    // Set by ExtractInto before the first byte is written. Entries that declare no size are
    // missing from it, so Done can pass Total.
    int64_t Total = 0;
    void Add(int64_t bytes)
    {
        Done += bytes;
        // A progress function that returns false asks for a stop; the exception unwinds through
        // the entry being written, up to ExtractInto, which cleans up.
        if (Progress && *Progress && !(*Progress)(Done, Total))
            throw TStopped();
    }
};

QByteArray Native(const QString& name) { return QFile::encodeName(name); }

using TArchive = std::unique_ptr<archive, void (*)(archive*)>;

// The lambda drops the int that archive_write_free returns, to fit the deleter type that readers
// and writers share. That result is lost, so WriteZip closes the archive itself and checks the
// close.
TArchive NewWriter()
{
    return TArchive(archive_write_new(), [](archive* a) { archive_write_free(a); });
}

TArchive NewReader()
{
    return TArchive(archive_read_new(), [](archive* a) { archive_read_free(a); });
}

QString ArchiveError(archive* a)
{
    const char* e = archive_error_string(a);
    // libarchive has no text when it was never asked to open anything, as when OpenZip finds that
    // the name is not a file; the fixed words stand in then.
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("archive error");
}

// A failed archive call: the system's reason when it has one.
[[noreturn]] void FailArchive(archive* a, const QString& target)
{
    // A positive number is passed on as a system error and ends in the plain box of FailWriting.
    // Otherwise only libarchive's own text is left, and the failure is reported as an internal
    // error.
    if (archive_errno(a) > 0)
        FailWriting(target, archive_errno(a));
    Fail(ArchiveError(a));
}

// Adds one file of the disk under entryName, Deflate.
void AddFile(archive* a, const QString& fileName, const QString& entryName, const QString& target)
{
    QFile in(fileName);
    // Trouble with the source file goes through Fail, not FailWriting, since the box of the latter
    // would blame the archive being written.
    if (!in.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot read ") + fileName);
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname_utf8(entry.get(), entryName.toUtf8().constData());
    // A ZIP entry's header precedes its data, so the size, type, rights and time must all be set
    // before archive_write_header.
    archive_entry_set_size(entry.get(), in.size());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_mtime(entry.get(), QFileInfo(fileName).lastModified().toSecsSinceEpoch(), 0);
    if (archive_write_header(a, entry.get()) != ARCHIVE_OK)
        FailArchive(a, target);
    // Sized to the file but kept between 1 byte and Block: a 300-byte file gets 300 bytes, a 5 MB
    // file gets 1 MB, and an empty file gets 1 so that the buffer exists.
    std::vector<char> buffer(size_t(std::min<qint64>(Block, std::max<qint64>(in.size(), 1))));
    for (;;) {
        const qint64 n = in.read(buffer.data(), qint64(buffer.size()));
        if (n < 0)
            Fail(QStringLiteral("Cannot read ") + fileName);
        if (n == 0)
            break;
        // A short count is a failure as well as a negative one, because either way the entry would
        // lack bytes of the file.
        if (archive_write_data(a, buffer.data(), size_t(n)) != n)
            FailArchive(a, target);
    }
    if (archive_write_finish_entry(a) != ARCHIVE_OK)
        FailArchive(a, target);
}

// Writes a ZIP archive of (file, entry name) pairs through a replacement of
// outputName, so a failure leaves no partial archive and the old one intact.
void WriteZip(const QString& outputName, const std::vector<std::pair<QString, QString>>& files)
{
    // Declared before the writer, so on every way out the writer is destroyed first, while the
    // handle it writes to still belongs to a live replacement.
    Platform::TReplacement out;
    if (!out.Begin(outputName))
        FailWriting(outputName, out.ReasonCode());
    TArchive a = NewWriter();
    if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK ||
        archive_write_set_options(a.get(), "zip:compression=deflate") != ARCHIVE_OK ||
        archive_write_open_fd(a.get(), out.Handle()) != ARCHIVE_OK)
        Fail(ArchiveError(a.get()));
    for (const auto& [file, entry] : files)
        AddFile(a.get(), file, entry, outputName);
    // Closing writes the central directory at the end of the ZIP, so it has to succeed before
    // Commit puts the file in place. Left to the deleter, a full disk at this point would go
    // unnoticed.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        FailArchive(a.get(), outputName);
    if (!out.Commit())
        FailWriting(outputName, out.ReasonCode());
}

// zlib over whole buffers: windowBits 15 is a zlib stream, 31 a gzip file.
QByteArray Deflate(const char* data, qint64 size, int level, int windowBits)
{
    // Zeroed, so zlib uses its own allocator. No destructor frees what deflateInit2 sets up, hence
    // deflateEnd before the throw as well as at the end.
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        Fail(QStringLiteral("deflateInit2"));
    QByteArray out;
    std::vector<char> chunk(static_cast<size_t>(Block));
    qint64 done = 0;
    int flush = Z_NO_FLUSH;
    int r = Z_OK;
    do {
        // Input is handed over in pieces because avail_in is narrower than qint64. For 2.5 MB the
        // pieces are 1, 1 and 0.5 MB, and flush turns to Z_FINISH together with the last. With
        // size 0 the first pass already finishes, giving a valid empty stream.
        if (z.avail_in == 0 && flush != Z_FINISH) {
            const qint64 n = std::min<qint64>(Block, size - done);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + done));
            z.avail_in = uInt(n);
            done += n;
            if (done == size)
                flush = Z_FINISH;
        }
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = uInt(chunk.size());
        // After the last piece the loop goes on with Z_FINISH and no new input until zlib has
        // handed out everything it still holds.
        r = deflate(&z, flush);
        if (r == Z_STREAM_ERROR) {
            deflateEnd(&z);
            Fail(QStringLiteral("deflate"));
        }
        // avail_out is what remained unused of the chunk, so the difference is what this call
        // produced; it may be 0.
        out.append(chunk.data(), qsizetype(chunk.size() - z.avail_out));
    } while (r != Z_STREAM_END);
    deflateEnd(&z);
    return out;
}

// Inflates a zlib stream read from in into dest; the stream must end exactly,
// and may not grow past the bound of its packed size.
void Inflate(QIODevice& in, QIODevice& dest, const QString& fileName)
{
    // Taken from the packed size of the whole device before reading starts, so in must be able to
    // tell its size.
    const Compress::TBound limit = Compress::StreamBound(in.size());
    int64_t total = 0;
    z_stream z{};
    // 15 accepts the zlib header only: a gzip file is refused below as not being a zlib stream.
    // From here on each throw is preceded by inflateEnd, as nothing else releases the state.
    if (inflateInit2(&z, 15) != Z_OK)
        Fail(QStringLiteral("inflateInit2"));
    std::vector<char> input(static_cast<size_t>(Block)), output(static_cast<size_t>(Block));
    int r = Z_OK;
    while (r != Z_STREAM_END) {
        if (z.avail_in == 0) {
            const qint64 n = in.read(input.data(), Block);
            if (n <= 0) {
                inflateEnd(&z);
                Fail(QStringLiteral("The stream is cut short"));
            }
            z.next_in = reinterpret_cast<Bytef*>(input.data());
            z.avail_in = uInt(n);
        }
        z.next_out = reinterpret_cast<Bytef*>(output.data());
        z.avail_out = uInt(output.size());
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) {
            inflateEnd(&z);
            Fail(QStringLiteral("Not a zlib stream"));
        }
        const qint64 got = qint64(output.size() - z.avail_out);
        total += got;
        // Tested before the block is written, so dest never receives bytes past the bound. The
        // final size is not known at this point, hence -1.
        if (total > limit.Bytes) {
            inflateEnd(&z);
            throw Compress::TTooLarge(fileName, -1, limit);
        }
        if (got > 0 && dest.write(output.data(), got) != got) {
            inflateEnd(&z);
            Fail(QStringLiteral("Cannot write the destination"));
        }
    }
    inflateEnd(&z);
}

// A ZIP archive opened for reading; false when it is none (missing,
// unreadable, or without a valid central directory).
bool OpenZip(archive* a, const QString& zipName)
{
    // The seekable reader works from the central directory at the end of the file, not by scanning
    // from the front. The isFile test keeps folders and missing names from reaching libarchive.
    archive_read_support_format_zip_seekable(a);
    return QFileInfo(zipName).isFile() && archive_read_open_filename(a, Native(zipName).constData(), 10240) == ARCHIVE_OK;
}

QString EntryName(archive_entry* e)
{
    // The UTF-8 form comes first; the raw bytes, read in the local encoding, are the fallback.
    // Without either the name is empty, which IsSafeEntryName refuses. Names are compared in this
    // decoded form throughout, so every lookup must go through here.
    const char* utf8 = archive_entry_pathname_utf8(e);
    if (utf8)
        return QString::fromUtf8(utf8);
    const char* raw = archive_entry_pathname(e);
    return raw ? QString::fromLocal8Bit(raw) : QString();
}

// Every entry must be a plain file or folder with a name that stays inside
// the output folder; one that is not refuses the whole archive, before
// anything is written.
void CheckEntries(const QString& zipName)
{
    // Opens a reader of its own, because a libarchive reader only moves forward: each pass over
    // the entries (this check, the total, the extraction) needs a fresh one.
    TArchive a = NewReader();
    if (!OpenZip(a.get(), zipName))
        Fail(ArchiveError(a.get()));
    archive_entry* e = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        const QString name = EntryName(e);
        const auto type = archive_entry_filetype(e);
        if (!Compress::IsSafeEntryName(name))
            Refuse(QStringLiteral("It holds the entry %1, whose name leads outside the folder it is unpacked "
                                  "into; nothing was unpacked.")
                       .arg(Quoted(name)));
        // The type alone would not do: a link's target is held in a field of its own, so both link
        // fields are asked as well.
        if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(e) || archive_entry_symlink(e))
            Refuse(QStringLiteral("It holds the entry %1, which is a link or a special file rather than a plain "
                                  "file; nothing was unpacked.")
                       .arg(Quoted(name)));
    }
    // Any result other than a clean end of the archive refuses it, so the later passes start from
    // a list of entries that has been read through once.
    if (r != ARCHIVE_EOF)
        Refuse(QStringLiteral("The archive is damaged (%1).").arg(ArchiveError(a.get())));
}

// The bound of one entry of zipName written into folder: the free disk, and
// the ratio to the archive's size.
Compress::TBound EntryLimit(const QString& zipName, const QString& folder)
{
    // StreamBound already includes the memory bound, so the result is the smallest of three: free
    // disk, available memory and the ratio to the packed size. The folder should exist, as
    // DiskBound asks the file system about it.
    return Compress::Tighter(Compress::DiskBound(folder), Compress::StreamBound(QFileInfo(zipName).size()));
}

// Copies the current entry's data into a replacement of fileName; the entry
// may not pass limit, by what it declares nor by what it turns out to hold,
// and not a byte past the size it declares: a lying entry is refused the
// moment it passes it, before it fills the disk.
void WriteEntryTo(archive* a, archive_entry* e, const QString& zipName, const QString& fileName, TTally* tally = nullptr)
{
    const Compress::TBound limit = EntryLimit(zipName, QFileInfo(fileName).absolutePath());
    // Names both the archive and the entry in a refusal, in the form archive (entry).
    const QString shown = QDir::toNativeSeparators(zipName) + QStringLiteral(" (") + EntryName(e) + QLatin1Char(')');
    const bool sizeSet = archive_entry_size_is_set(e);
    // -1 marks an entry that declares no size; such an entry is held to limit alone.
    const int64_t declared = sizeSet ? archive_entry_size(e) : -1;
    // A size declared too large is refused before the replacement is begun, so nothing is created
    // on the disk for it.
    if (sizeSet && declared > limit.Bytes)
        throw Compress::TTooLarge(shown, declared, limit);
    Platform::TReplacement out;
    if (!out.Begin(fileName))
        Fail(out.Reason());
    std::vector<char> buffer(static_cast<size_t>(Block));
    int64_t written = 0;
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
        if (n < 0)
            Refuse(QStringLiteral("The archive is damaged (%1).").arg(ArchiveError(a)));
        if (n == 0)
            break;
        // Counted and tested before the block goes to the disk. An entry that declares 3 MB but
        // holds 10 MB is refused at the fourth 1 MB block, when written reaches 4 MB, with 3 MB in
        // the replacement and the target untouched.
        written += n;
        if (sizeSet && written > declared)
            throw Compress::TTooLarge(
                QStringLiteral("The archive \"%1\" says its entry \"%2\" holds %3, but it holds more: the archive is "
                               "damaged or forged. Nothing of it was unpacked.")
                    .arg(QDir::toNativeSeparators(zipName), EntryName(e), Compress::SizeText(declared)));
        if (written > limit.Bytes)
            throw Compress::TTooLarge(shown, -1, limit);
        if (Platform::FileWrite(out.Handle(), buffer.data(), size_t(n)) != n)
            Fail(Platform::LastFileErrorText());
        // A stop here leaves the replacement uncommitted: its file goes.
        if (tally)
            tally->Add(n);
    }
    // Until this succeeds an existing file of that name keeps its old content.
    if (!out.Commit())
        Fail(out.Reason());
}

// What the entries to be unpacked declare, together, may not pass the
// bound of one: many entries over one packed body (a central directory that
// names the same data a thousand times) are refused before any is written.
// The total is handed back for the progress.
int64_t CheckDeclaredTotal(const QString& zipName, const QString& folder, const QString* only)
{
    TArchive a = NewReader();
    if (!OpenZip(a.get(), zipName))
        Fail(ArchiveError(a.get()));
    // One bound for the whole archive, worked out as for a single entry of it.
    const Compress::TBound limit = EntryLimit(zipName, folder);
    int64_t total = 0;
    int entries = 0;
    archive_entry* e = nullptr;
    while (archive_read_next_header(a.get(), &e) == ARCHIVE_OK) {
        // Folders and entries without a declared size add nothing to the total; the latter are
        // still measured in WriteEntryTo. With only set, entries of other names are left out too.
        if ((only && EntryName(e) != *only) || !archive_entry_size_is_set(e) || archive_entry_filetype(e) != AE_IFREG)
            continue;
        total = std::min(total + std::max<int64_t>(0, archive_entry_size(e)), INT64_MAX / 4);
        ++entries;
    }
    // One entry is told by its own name and size as it is written.
    if (entries > 1 && total > limit.Bytes)
        throw Compress::TTooLarge(QDir::toNativeSeparators(zipName), total, limit);
    return total;
}

// What one extraction made, so that a stop takes it away again: files that
// were not there before and the topmost folders it made.
struct TMade {
    // Holds targets that did not exist before. A file that was replaced is not listed, so a stop
    // does not delete it.
    QStringList Files;
    QStringList Folders;
    // Makes path (and its missing parents), noting the topmost new one.
    bool MakePath(const QString& path)
    {
        // Climbs until it meets something that exists. With /out present and /out/a/b wanted, p
        // goes from /out/a/b to /out/a and stops at /out, so top is /out/a; removing that one
        // folder later takes b with it. It stays empty when path was there already.
        QString top;
        for (QString p = path; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path())
            top = p;
        if (!QDir().mkpath(path))
            return false;
        if (!top.isEmpty())
            Folders << top;
        return true;
    }
    void Remove() const
    {
        // Files go first, then folders from the newest to the oldest, so a folder noted inside an
        // earlier one is gone before its parent's turn.
        for (const QString& f : Files)
            QFile::remove(f);
        for (auto it = Folders.crbegin(); it != Folders.crend(); ++it)
            QDir(*it).removeRecursively();
    }
};

// The entries themselves, into root (its canonical path).
bool ExtractEntries(const QString& zipName, const QString& root, const QString* only, TTally& tally, TMade& made)
{
    // Relies on CheckEntries having passed: names are joined to root here without being examined
    // again.
    TArchive a = NewReader();
    if (!OpenZip(a.get(), zipName))
        Fail(ArchiveError(a.get()));
    archive_entry* e = nullptr;
    bool found = false;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        const QString name = EntryName(e);
        // The data of a skipped entry need not be read, as the next header call passes over it.
        if (only && name != *only)
            continue;
        found = true;
        const QString target = root + QLatin1Char('/') + name;
        // A folder entry carries no data, so making the path is all there is to do.
        if (archive_entry_filetype(e) == AE_IFDIR) {
            if (!made.MakePath(target))
                Fail(QStringLiteral("Cannot make ") + target);
            continue;
        }
        // An archive need not list its folders ahead of the files in them, so the parent is made
        // for each file. It must also exist before canonicalFilePath, which gives an empty string
        // for a missing path.
        const QString parent = QFileInfo(target).absolutePath();
        if (!made.MakePath(parent))
            Fail(QStringLiteral("Cannot make ") + parent);
        // A link on the disk inside the folder must not lead the write out of it.
        const QString realParent = QFileInfo(parent).canonicalFilePath();
        // The slash matters: for root /out a plain prefix test would also accept /out2, while
        // /out/ matches only what lies below it. The comparison works because root is canonical as
        // well.
        if (realParent != root && !realParent.startsWith(root + QLatin1Char('/')))
            Refuse(QStringLiteral("Its entry %1 would be written through a link outside the folder it is "
                                  "unpacked into; it was not unpacked.")
                       .arg(Quoted(name)));
        // The parent test above says nothing about the last part of the path, so the target itself
        // is looked at separately.
        if (QFileInfo(target).isSymLink())
            Refuse(QStringLiteral("Its entry %1 would replace a link; it was not unpacked.").arg(Quoted(name)));
        // Noted before the write, because a stop unwinds out of WriteEntryTo and an entry noted
        // afterwards would miss the cleanup if the target had just appeared. Of two entries with
        // the same name the second finds the file there and is not noted again.
        if (!QFileInfo::exists(target))
            made.Files << target;
        WriteEntryTo(a.get(), e, zipName, target, &tally);
        if (only)
            break;
    }
    // Leaving the loop by break keeps r at ARCHIVE_OK, so this catches just a header that could
    // not be read.
    if (r != ARCHIVE_OK && r != ARCHIVE_EOF)
        Fail(ArchiveError(a.get()));
    // When everything is wanted, an archive without entries counts as success. When one name is
    // wanted and absent the answer is false, which Guarded turns into an internal error message.
    return !only || found;
}

// Extracts entries into folder: all, or only the one named only. A stop
// takes away what this extraction made (into made, when the caller made
// more around it).
bool ExtractInto(const QString& zipName, const QString& folder, const QString* only, TTally& tally, TMade& made)
{
    // The order is the point: names and types are checked, then the declared sizes are added up,
    // and the first write comes after both.
    CheckEntries(zipName);
    // canonicalFilePath resolves links and gives an empty string for a folder that does not exist,
    // so the caller has to make the folder first.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        Fail(QStringLiteral("No folder ") + folder);
    tally.Total = CheckDeclaredTotal(zipName, root, only);
    try {
        return ExtractEntries(zipName, root, only, tally, made);
    } catch (const TStopped&) {
        // Rethrown after the cleanup so that Guarded can log the stop and return false without a
        // box.
        made.Remove();
        throw;
    }
}

// A reason the user can act on: the file and why, in a plain box; the
// routine goes to the log.
void ReportRefused(const QString& report, const QString& file, const QString& why)
{
    SilentErrorLog(report + CrLf + why);
    ErrorMessage(s_CannotOpen, QDir::toNativeSeparators(file) + CrLf + why, 0);
}

// Runs f and turns its outcome into true or false plus the fitting message, so no std::exception
// gets past the public functions that use it. An f that returns false without throwing yields the
// bare report, with no reason added.
template <typename F>
bool Guarded(const QString& report, F f, const QString& file = QString())
{
    // The handlers go from the particular to the general. All these types derive from
    // std::runtime_error, so std::exception placed first would turn a stop or a refusal into an
    // internal error.
    try {
        if (f())
            return true;
        InternalErrorMessage(report);
    } catch (const TReported&) {
        // its box has been shown
    } catch (const TStopped& e) {
        SilentErrorLog(report + CrLf + QString::fromLatin1(e.what()));
    } catch (const Compress::TTooLarge& e) {
        SilentErrorLog(report + CrLf + e.Text);
        ErrorMessage(e.Text, QString(), 0, false);
    } catch (const TRefused& e) {
        ReportRefused(report, file, QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        InternalErrorMessage(report, QString::fromStdString(e.what()));
    }
    return false;
}

}  // namespace

namespace Compress {

// 0 means no ceiling beyond the free resource. A positive value can lower the memory and disk
// limits but cannot raise them.
int64_t ExpansionCeiling = 0;

namespace {

// 256 MB of memory or disk that an expansion has to leave free.
constexpr int64_t Reserve = int64_t(256) << 20;

int64_t Ceiling(int64_t free)
{
    // With 1 GB free the room is 768 MB, and an ExpansionCeiling of 100 MB cuts that to 100 MB.
    // With 200 MB free the room is 0, not negative, so any output at all is over the limit.
    const int64_t room = std::max<int64_t>(0, free - Reserve);
    return ExpansionCeiling > 0 ? std::min(ExpansionCeiling, room) : room;
}

}  // namespace

int64_t MemoryLimit()
{
    // What the system can still give without swapping.
    int64_t available = -1;
    QFile f(QStringLiteral("/proc/meminfo"));
    if (f.open(QIODevice::ReadOnly))
        for (int i = 0; i < 64 && !f.atEnd(); ++i) {
            const QByteArray line = f.readLine(256);
            if (line.startsWith("MemAvailable:")) {
                available = line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
                break;
            }
        }
    // Without a figure for available memory 8 GB is assumed, which leaves 7936 MB once the reserve
    // is taken off.
    if (available < 0)
        available = int64_t(8) << 30;
    return Ceiling(available);
}

int64_t DiskLimit(const QString& folder)
{
    struct statvfs vfs;
    // When the file system cannot be asked, the figure is so large that in practice the other
    // bounds decide. Halving INT64_MAX keeps it well away from overflow.
    if (::statvfs(QFile::encodeName(folder).constData(), &vfs) != 0)
        return Ceiling(INT64_MAX / 2);
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize, with f_bsize used
    // when that is 0. One million blocks of 4096 bytes are 4,096,000,000 bytes, or 3,827,564,544
    // after the reserve.
    return Ceiling(int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize));
}

int64_t StreamLimit(int64_t packed) { return StreamBound(packed).Bytes; }

TBound MemoryBound() { return {MemoryLimit(), TBoundKind::Memory}; }

TBound DiskBound(const QString& folder) { return {DiskLimit(folder), TBoundKind::Disk}; }

// On a tie the first argument wins, and with it the kind named to the user.
TBound Tighter(TBound a, TBound b) { return b.Bytes < a.Bytes ? b : a; }

TBound StreamBound(int64_t packed)
{
    // The division tests for overflow before the multiplication is made; a packed size beyond it
    // gets INT64_MAX / 4. RatioFloor gives very small files room that the ratio alone would deny
    // them.
    const int64_t byRatio = packed > (INT64_MAX / 4) / MaxRatio ? INT64_MAX / 4 : std::max(RatioFloor, packed * MaxRatio);
    return Tighter(MemoryBound(), {byRatio, TBoundKind::Ratio});
}

// A variable that starts at MaxContent; ContentBound reads it at each call, so a change takes
// effect at once.
int64_t ContentFloor = MaxContent;

TBound ContentBound(int64_t packed)
{
    // Same overflow test as in StreamBound. The larger of floor and ratio counts, so a small file
    // may still reach ContentFloor while a large one may go past it in proportion; available
    // memory caps both.
    const int64_t byRatio = packed > (INT64_MAX / 4) / ContentRatio ? INT64_MAX / 4 : packed * ContentRatio;
    return Tighter(MemoryBound(), {std::max(ContentFloor, byRatio), TBoundKind::Content});
}

QString SizeText(int64_t bytes)
{
    if (bytes >= (int64_t(1) << 30))
        return QString::number(double(bytes) / double(int64_t(1) << 30), 'f', 1) + QStringLiteral(" GB");
    if (bytes >= (int64_t(1) << 20))
        return QString::number(double(bytes) / double(int64_t(1) << 20), 'f', 1) + QStringLiteral(" MB");
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" bytes");
    // Rounds up, so 1025 bytes show as 2 KB. The larger units above keep one decimal place
    // instead.
    return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KB");
}

QString TooLargeText(const QString& fileName, int64_t size, TBound bound)
{
    // A negative size means the true size is unknown because reading stopped at the bound; the
    // text then says "more than" the bound.
    const QString grows = size >= 0 ? QStringLiteral("would become %1").arg(SizeText(size))
                                    : QStringLiteral("would become more than %1").arg(SizeText(bound.Bytes));
    QString why;
    switch (bound.Kind) {
    case TBoundKind::Memory: why = QStringLiteral("the memory the system can still give"); break;
    case TBoundKind::Disk: why = QStringLiteral("the free space of the disk it is unpacked onto"); break;
    case TBoundKind::Ratio: why = QStringLiteral("%1 times the packed size").arg(MaxRatio); break;
    case TBoundKind::Content: why = QStringLiteral("the most one drawing's content may hold"); break;
    }
    // The four values go into a single arg call, so a %1 that happens to stand in the file name is
    // not replaced in turn.
    return QStringLiteral("The file \"%1\" %2 when unpacked; the limit is %3 (%4). Nothing of it was read.")
        .arg(fileName, grows, SizeText(bound.Bytes), why);
}

// what() gives only fixed words for logs; the sentence for the user is in Text, which the handlers
// show.
TTooLarge::TTooLarge(const QString& fileName, int64_t size, TBound bound)
    : std::runtime_error("expansion past its bound"), Text(TooLargeText(fileName, size, bound))
{
}

// For a refusal whose cause is not a bound, such as an entry that holds more than it declares; the
// caller supplies the whole sentence.
TTooLarge::TTooLarge(const QString& text) : std::runtime_error("expansion past its bound"), Text(text) {}

// Three outcomes: true with the whole content in out, false with out empty when the data is no
// complete stream, or TTooLarge, also with out empty. windowBits goes straight to zlib and so
// selects the format accepted. data and out must be different objects, since out is cleared before
// data is read.
bool InflateBounded(const QByteArray& data, QByteArray& out, TBound bound, const QString& fileName, int windowBits)
{
    const int64_t limit = bound.Bytes;
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK)
        return false;
    out.clear();
    out.squeeze();
    std::vector<char> chunk(size_t(1) << 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(std::min<qsizetype>(data.size(), UINT32_MAX));
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = uInt(chunk.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        const qsizetype got = qsizetype(chunk.size() - z.avail_out);
        // Worked out before anything is appended, so out is never filled past the bound.
        const int64_t need = int64_t(out.size()) + got;
        if (need > limit) {
            inflateEnd(&z);
            out.clear();
            out.squeeze();
            throw TTooLarge(fileName, -1, bound);
        }
        // The buffer grows by doubling but never past the bound, so a stream
        // refused at its bound has not taken more than the bound first.
        if (need > int64_t(out.capacity()))
            out.reserve(qsizetype(std::min(limit, std::max({need, int64_t(out.capacity()) * 2, int64_t(1) << 16}))));
        out.append(chunk.data(), got);
        // Room left in the chunk shows that zlib had no more to give. A full chunk proves nothing,
        // as output may still be pending, so the loop calls inflate once more. rc stays Z_OK here
        // and becomes false below.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0)
            break;   // the data ended before the stream did
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

bool IsSafeEntryName(const QString& name)
{
    // Besides absolute paths this refuses a colon in second place, as in C:name. The empty name is
    // refused because it would stand for the output folder itself.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() > 1 && name[1] == QLatin1Char(':')))
        return false;
    // Both kinds of slash separate parts, whatever the platform. The test is on whole parts: a..b
    // passes, while a/../b is refused even though it would stay inside.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& p : parts)
        if (p == QLatin1String(".."))
            return false;
    return true;
}

bool CompressFileToZip(const QString& InputFileName, const QString& OutputFileName)
{
    return Guarded(QStringLiteral("Compress.CompressFileToZip") + CrLf + QStringLiteral("InputFileName: ") +
                       Quoted(InputFileName) + CrLf + QStringLiteral("OutputFileName: ") + Quoted(OutputFileName),
                   [&] {
                       // The entry gets the bare file name, so no folder of the source ends up in
                       // the archive.
                       WriteZip(OutputFileName, {{InputFileName, QFileInfo(InputFileName).fileName()}});
                       return true;
                   });
}

bool CompressFileToGZip(const QString& InputFileName, const QString& OutputFileName)
{
    return Guarded(QStringLiteral("Compress.CompressFileToGZip") + CrLf + QStringLiteral("InputFileName: ") +
                       Quoted(InputFileName) + CrLf + QStringLiteral("OutputFileName: ") + Quoted(OutputFileName),
                   [&] {
                       QFile in(InputFileName);
                       if (!in.open(QIODevice::ReadOnly))
                           return false;
                       const QByteArray data = in.readAll();
                       // Level 1 is zlib's fastest, and 31 adds the gzip header and trailer. The
                       // file and its packed form are both in memory at the same time.
                       const QByteArray packed = Deflate(data.constData(), data.size(), 1, 31);
                       QString reason;
                       return Platform::WriteFileReplacing(OutputFileName, packed, reason);
                   });
}

bool CompressDirectoryToZip(const QString& InputFolderName, const QString& OutputFileName)
{
    if (!QFileInfo(InputFolderName).isDir()) {
        InternalErrorMessage(QStringLiteral("Compress.CompressDirectoryToZip.FolderNotExists") + CrLf +
                             QStringLiteral("InputFolderName: ") + Quoted(InputFolderName));
        return false;
    }
    return Guarded(QStringLiteral("Compress.CompressDirectoryToZip") + CrLf + QStringLiteral("InputFolderName: ") +
                       Quoted(InputFolderName) + CrLf + QStringLiteral("OutputFileName: ") + Quoted(OutputFileName),
                   [&] {
                       const QDir root(InputFolderName);
                       // Made absolute because the names from the iterator and OutputFileName may
                       // be written differently for the same file.
                       const QString outputPath = QFileInfo(OutputFileName).absoluteFilePath();
                       std::vector<std::pair<QString, QString>> files;
                       // Hidden files are included, symbolic links are not. Only files are listed,
                       // so an empty folder leaves no trace in the archive. The list is complete
                       // before WriteZip creates its output.
                       QDirIterator it(InputFolderName, QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                                       QDirIterator::Subdirectories);
                       while (it.hasNext()) {
                           const QString file = it.next();
                           if (QFileInfo(file).absoluteFilePath() == outputPath)
                               continue;   // the archive itself, when it is written into the folder
                           files.push_back({file, root.relativeFilePath(file)});
                       }
                       // The iterator promises no order; sorting by entry name makes the order of
                       // the entries depend on the names alone.
                       std::sort(files.begin(), files.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
                       WriteZip(OutputFileName, files);
                       return true;
                   });
}

// What is written is a bare zlib stream, not a ZIP archive: DecompressZipFileToStream reads it
// back, ExtractZipFile does not. The whole buffer is packed, whatever the position of Source.
bool CompressStreamToZip(QBuffer& Source, const QString& OutputFileName)
{
    return Guarded(QStringLiteral("Compress.CompressStreamToZip") + CrLf + QStringLiteral("OutputFileName: ") +
                       Quoted(OutputFileName),
                   [&] {
                       const QByteArray& data = Source.data();
                       const QByteArray packed = Deflate(data.constData(), data.size(), Z_DEFAULT_COMPRESSION, 15);
                       QString reason;
                       return Platform::WriteFileReplacing(OutputFileName, packed, reason);
                   });
}

bool CompressStreamToZip(QBuffer& Source, QIODevice& Destination)
{
    return Guarded(QStringLiteral("Compress.CompressStreamToZip"), [&] {
        const QByteArray& data = Source.data();
        const QByteArray packed = Deflate(data.constData(), data.size(), Z_DEFAULT_COMPRESSION, 15);
        // Writes at the current position of Destination and does not rewind it; a short write
        // counts as a failure.
        return Destination.write(packed) == packed.size();
    });
}

// The counterpart of the file-writing CompressStreamToZip: it expects a zlib stream and refuses a
// ZIP archive. Output starts at the current position of Destination, which must already be open
// for writing.
bool DecompressZipFileToStream(const QString& InputFileName, QIODevice& Destination)
{
    return Guarded(QStringLiteral("Compress.DecompressZipFileToStream") + CrLf + QStringLiteral("InputFileName: ") +
                       Quoted(InputFileName),
                   [&] {
                       QFile in(InputFileName);
                       if (!in.open(QIODevice::ReadOnly))
                           return false;
                       // Returns only on success, every failure being an exception, hence the
                       // plain true after it.
                       Inflate(in, Destination, InputFileName);
                       return true;
                   },
                   InputFileName);
}

bool DecompressZippedStreamToStream(QBuffer& Source, QIODevice& Destination)
{
    return Guarded(QStringLiteral("Compress.DecompressZippedStreamToStream"), [&] {
        // A second buffer over the same bytes starts at 0 and has its own open mode, so Source may
        // be closed or stand anywhere and its position is not moved.
        QBuffer in(&Source.buffer());
        if (!in.open(QIODevice::ReadOnly))
            return false;
        Inflate(in, Destination, QStringLiteral("(stream)"));
        return true;
    });
}

bool ExtractZipFile(const QString& ZipFileName, const QString& OutputFolder, const TProgress& progress)
{
    {
        // A trial opening, so that a file that is no ZIP gets a plain box; inside Guarded the same
        // failure would surface as an internal error. The block closes this reader before the real
        // work begins.
        TArchive a = NewReader();
        if (!OpenZip(a.get(), ZipFileName)) {
            ReportRefused(QStringLiteral("Compress.ExtractZipFile.InvalidZipFile"), ZipFileName,
                          QStringLiteral("It is not a ZIP archive, or it is damaged."));
            return false;
        }
    }
    return Guarded(QStringLiteral("Compress.ExtractZipFile") + CrLf + QStringLiteral("Zip filename: ") +
                       Quoted(ZipFileName) + CrLf + QStringLiteral("Output directory: ") + Quoted(OutputFolder),
                   [&] {
                       // ExtractInto makes this check again, but it has to come first here too:
                       // otherwise a refused archive would leave a newly made, empty output folder
                       // behind.
                       CheckEntries(ZipFileName);
                       TMade made;
                       if (!QFileInfo(OutputFolder).isDir()) {
                           // mkdir makes one level only, so the parent of OutputFolder must exist.
                           if (!QDir().mkdir(OutputFolder))
                               return false;
                           // Noted, so a stop removes the output folder as well if it was made for
                           // this extraction.
                           made.Folders << OutputFolder;
                       }
                       TTally tally{&progress};
                       return ExtractInto(ZipFileName, OutputFolder, nullptr, tally, made);
                   },
                   ZipFileName);
}

bool ExtractSingleZipFile(const QString& ZipFileName, QString& ExtractedFileName)
{
    const QString report = QStringLiteral("Compress.ExtractSingleZipFile") + CrLf + QStringLiteral("ZipFileName: ") +
                           Quoted(ZipFileName) + CrLf;
    try {
        TArchive a = NewReader();
        if (!OpenZip(a.get(), ZipFileName))
            Fail(ArchiveError(a.get()));
        archive_entry* e = nullptr;
        // Only the first entry is looked at; further ones are ignored without a message.
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF)
            Fail(QStringLiteral("The archive holds no entry"));
        if (r != ARCHIVE_OK)
            Fail(ArchiveError(a.get()));
        const QString name = EntryName(e);
        // The stored name is taken as a name inside the archive's folder only.
        if (!IsSafeEntryName(name) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            archive_entry_filetype(e) != AE_IFREG)
            Refuse(QStringLiteral("Its first entry %1 is not a plain file beside the archive; nothing was unpacked.")
                       .arg(Quoted(name)));
        // Set before the write, so it holds the intended path even when false is returned. An
        // existing file of that name is replaced.
        ExtractedFileName = QFileInfo(ZipFileName).absolutePath() + QLatin1Char('/') + name;
        // No tally is passed, so there is no progress and no way to stop.
        WriteEntryTo(a.get(), e, ZipFileName, ExtractedFileName);
        return true;
    } catch (const TTooLarge& e) {
        SilentErrorLog(report + e.Text);
        ErrorMessage(e.Text, QString(), 0, false);
        return false;
    } catch (const TRefused& e) {
        ReportRefused(report, ZipFileName, QString::fromStdString(e.what()));
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(report + QString::fromStdString(e.what()));
        return false;
    }
}

// EntryName works both ways: a name given picks that entry, while an empty one is filled with the
// name of the first entry and handed back.
bool ExtractSingleFile(const QString& ZipFileName, const QString& OutputFolder, QString& EntryName,
                       const TProgress& progress)
{
    QString first;
    {
        TArchive a = NewReader();
        if (!OpenZip(a.get(), ZipFileName)) {
            ReportRefused(QStringLiteral("Compress.ExtractSingleFile.InvalidZipFile"), ZipFileName,
                          QStringLiteral("It is not a ZIP archive, or it is damaged."));
            return false;
        }
        archive_entry* e = nullptr;
        if (archive_read_next_header(a.get(), &e) != ARCHIVE_OK)
            return true;   // no entries: nothing to extract
        // The :: is needed because the parameter EntryName hides the function of the same name.
        first = ::EntryName(e);
    }
    return Guarded(QStringLiteral("Compress.ExtractSingleFile") + CrLf + QStringLiteral("Zip filename: ") +
                       Quoted(ZipFileName) + CrLf + QStringLiteral("Output directory: ") + Quoted(OutputFolder),
                   [&] {
                       if (EntryName.isEmpty())
                           EntryName = first;
                       TMade made;
                       // Unlike ExtractZipFile this makes missing parents too; made notes the
                       // topmost new one, so a stop takes the whole new branch away.
                       if (!QFileInfo(OutputFolder).isDir() && !made.MakePath(OutputFolder))
                           return false;
                       TTally tally{&progress};
                       return ExtractInto(ZipFileName, OutputFolder, &EntryName, tally, made);
                   },
                   ZipFileName);
}

}  // namespace Compress
