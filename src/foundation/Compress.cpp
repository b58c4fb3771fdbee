// Compress.cpp — ZIP archives through libarchive, gzip and zlib streams
// through zlib.
#include "foundation/Compress.h"

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <vector>
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformFile.h"

namespace {

constexpr qint64 Block = 1024 * 1024;
const QString CrLf = QStringLiteral("\r\n");

QString Quoted(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

struct TFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const QString& why) { throw TFailure(why.toStdString()); }

// The archive cannot be written (a read-only folder, a full disk): the user's
// to mend, so one plain box names the file and why, and no report follows.
struct TReported : TFailure {
    using TFailure::TFailure;
};
[[noreturn]] void FailWriting(const QString& target, int error)
{
    FileFailureMessage(s_CannotWrite, target, error);
    throw TReported("reported");
}

QByteArray Native(const QString& name) { return QFile::encodeName(name); }

using TArchive = std::unique_ptr<archive, void (*)(archive*)>;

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
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("archive error");
}

// A failed archive call: the system's reason when it has one.
[[noreturn]] void FailArchive(archive* a, const QString& target)
{
    if (archive_errno(a) > 0)
        FailWriting(target, archive_errno(a));
    Fail(ArchiveError(a));
}

// Adds one file of the disk under entryName, Deflate.
void AddFile(archive* a, const QString& fileName, const QString& entryName, const QString& target)
{
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot read ") + fileName);
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname_utf8(entry.get(), entryName.toUtf8().constData());
    archive_entry_set_size(entry.get(), in.size());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_mtime(entry.get(), QFileInfo(fileName).lastModified().toSecsSinceEpoch(), 0);
    if (archive_write_header(a, entry.get()) != ARCHIVE_OK)
        FailArchive(a, target);
    std::vector<char> buffer(size_t(std::min<qint64>(Block, std::max<qint64>(in.size(), 1))));
    for (;;) {
        const qint64 n = in.read(buffer.data(), qint64(buffer.size()));
        if (n < 0)
            Fail(QStringLiteral("Cannot read ") + fileName);
        if (n == 0)
            break;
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
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        FailArchive(a.get(), outputName);
    if (!out.Commit())
        FailWriting(outputName, out.ReasonCode());
}

// zlib over whole buffers: windowBits 15 is a zlib stream, 31 a gzip file.
QByteArray Deflate(const char* data, qint64 size, int level, int windowBits)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        Fail(QStringLiteral("deflateInit2"));
    QByteArray out;
    std::vector<char> chunk(static_cast<size_t>(Block));
    qint64 done = 0;
    int flush = Z_NO_FLUSH;
    int r = Z_OK;
    do {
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
        r = deflate(&z, flush);
        if (r == Z_STREAM_ERROR) {
            deflateEnd(&z);
            Fail(QStringLiteral("deflate"));
        }
        out.append(chunk.data(), qsizetype(chunk.size() - z.avail_out));
    } while (r != Z_STREAM_END);
    deflateEnd(&z);
    return out;
}

// Inflates a zlib stream read from in into dest; the stream must end exactly.
void Inflate(QIODevice& in, QIODevice& dest)
{
    z_stream z{};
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
    archive_read_support_format_zip_seekable(a);
    return QFileInfo(zipName).isFile() && archive_read_open_filename(a, Native(zipName).constData(), 10240) == ARCHIVE_OK;
}

QString EntryName(archive_entry* e)
{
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
    TArchive a = NewReader();
    if (!OpenZip(a.get(), zipName))
        Fail(ArchiveError(a.get()));
    archive_entry* e = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        const QString name = EntryName(e);
        const auto type = archive_entry_filetype(e);
        if (!Compress::IsSafeEntryName(name))
            Fail(QStringLiteral("Refused entry name ") + Quoted(name));
        if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(e) || archive_entry_symlink(e))
            Fail(QStringLiteral("Refused entry that is not a plain file ") + Quoted(name));
    }
    if (r != ARCHIVE_EOF)
        Fail(ArchiveError(a.get()));
}

// Copies the current entry's data into a replacement of fileName.
void WriteEntryTo(archive* a, const QString& fileName)
{
    Platform::TReplacement out;
    if (!out.Begin(fileName))
        Fail(out.Reason());
    std::vector<char> buffer(static_cast<size_t>(Block));
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
        if (n < 0)
            Fail(ArchiveError(a));
        if (n == 0)
            break;
        if (Platform::FileWrite(out.Handle(), buffer.data(), size_t(n)) != n)
            Fail(Platform::LastFileErrorText());
    }
    if (!out.Commit())
        Fail(out.Reason());
}

// Extracts entries into folder: all, or only the one named only.
bool ExtractInto(const QString& zipName, const QString& folder, const QString* only)
{
    CheckEntries(zipName);
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        Fail(QStringLiteral("No folder ") + folder);
    TArchive a = NewReader();
    if (!OpenZip(a.get(), zipName))
        Fail(ArchiveError(a.get()));
    archive_entry* e = nullptr;
    bool found = false;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        const QString name = EntryName(e);
        if (only && name != *only)
            continue;
        found = true;
        const QString target = root + QLatin1Char('/') + name;
        if (archive_entry_filetype(e) == AE_IFDIR) {
            if (!QDir().mkpath(target))
                Fail(QStringLiteral("Cannot make ") + target);
            continue;
        }
        const QString parent = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(parent))
            Fail(QStringLiteral("Cannot make ") + parent);
        // A link on the disk inside the folder must not lead the write out of it.
        const QString realParent = QFileInfo(parent).canonicalFilePath();
        if (realParent != root && !realParent.startsWith(root + QLatin1Char('/')))
            Fail(QStringLiteral("Refused entry that leads outside the folder ") + Quoted(name));
        if (QFileInfo(target).isSymLink())
            Fail(QStringLiteral("Refused entry that replaces a link ") + Quoted(name));
        WriteEntryTo(a.get(), target);
        if (only)
            break;
    }
    if (r != ARCHIVE_OK && r != ARCHIVE_EOF)
        Fail(ArchiveError(a.get()));
    return !only || found;
}

template <typename F>
bool Guarded(const QString& report, F f)
{
    try {
        if (f())
            return true;
        InternalErrorMessage(report);
    } catch (const TReported&) {
        // its box has been shown
    } catch (const std::exception&) {
        InternalErrorMessage(report);
    }
    return false;
}

}  // namespace

namespace Compress {

bool IsSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() > 1 && name[1] == QLatin1Char(':')))
        return false;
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
                       const QString outputPath = QFileInfo(OutputFileName).absoluteFilePath();
                       std::vector<std::pair<QString, QString>> files;
                       QDirIterator it(InputFolderName, QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                                       QDirIterator::Subdirectories);
                       while (it.hasNext()) {
                           const QString file = it.next();
                           if (QFileInfo(file).absoluteFilePath() == outputPath)
                               continue;   // the archive itself, when it is written into the folder
                           files.push_back({file, root.relativeFilePath(file)});
                       }
                       std::sort(files.begin(), files.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
                       WriteZip(OutputFileName, files);
                       return true;
                   });
}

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
        return Destination.write(packed) == packed.size();
    });
}

bool DecompressZipFileToStream(const QString& InputFileName, QIODevice& Destination)
{
    return Guarded(QStringLiteral("Compress.DecompressZipFileToStream") + CrLf + QStringLiteral("InputFileName: ") +
                       Quoted(InputFileName),
                   [&] {
                       QFile in(InputFileName);
                       if (!in.open(QIODevice::ReadOnly))
                           return false;
                       Inflate(in, Destination);
                       return true;
                   });
}

bool DecompressZippedStreamToStream(QBuffer& Source, QIODevice& Destination)
{
    return Guarded(QStringLiteral("Compress.DecompressZippedStreamToStream"), [&] {
        QBuffer in(&Source.buffer());
        if (!in.open(QIODevice::ReadOnly))
            return false;
        Inflate(in, Destination);
        return true;
    });
}

bool ExtractZipFile(const QString& ZipFileName, const QString& OutputFolder)
{
    {
        TArchive a = NewReader();
        if (!OpenZip(a.get(), ZipFileName)) {
            InternalErrorMessage(QStringLiteral("Compress.ExtractZipFile.InvalidZipFile") + CrLf +
                                 QStringLiteral("Filename: ") + Quoted(ZipFileName));
            return false;
        }
    }
    return Guarded(QStringLiteral("Compress.ExtractZipFile") + CrLf + QStringLiteral("Zip filename: ") +
                       Quoted(ZipFileName) + CrLf + QStringLiteral("Output directory: ") + Quoted(OutputFolder),
                   [&] {
                       CheckEntries(ZipFileName);
                       if (!QFileInfo(OutputFolder).isDir() && !QDir().mkdir(OutputFolder))
                           return false;
                       return ExtractInto(ZipFileName, OutputFolder, nullptr);
                   });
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
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF)
            Fail(QStringLiteral("The archive holds no entry"));
        if (r != ARCHIVE_OK)
            Fail(ArchiveError(a.get()));
        const QString name = EntryName(e);
        // The stored name is taken as a name inside the archive's folder only.
        if (!IsSafeEntryName(name) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            archive_entry_filetype(e) != AE_IFREG)
            Fail(QStringLiteral("Refused entry ") + Quoted(name));
        ExtractedFileName = QFileInfo(ZipFileName).absolutePath() + QLatin1Char('/') + name;
        WriteEntryTo(a.get(), ExtractedFileName);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(report + QString::fromStdString(e.what()));
        return false;
    }
}

bool ExtractSingleFile(const QString& ZipFileName, const QString& OutputFolder, QString& EntryName)
{
    QString first;
    {
        TArchive a = NewReader();
        if (!OpenZip(a.get(), ZipFileName)) {
            InternalErrorMessage(QStringLiteral("Compress.ExtractSingleFile.InvalidZipFile") + CrLf +
                                 QStringLiteral("Filename: ") + Quoted(ZipFileName));
            return false;
        }
        archive_entry* e = nullptr;
        if (archive_read_next_header(a.get(), &e) != ARCHIVE_OK)
            return true;   // no entries: nothing to extract
        first = ::EntryName(e);
    }
    return Guarded(QStringLiteral("Compress.ExtractSingleFile") + CrLf + QStringLiteral("Zip filename: ") +
                       Quoted(ZipFileName) + CrLf + QStringLiteral("Output directory: ") + Quoted(OutputFolder),
                   [&] {
                       if (EntryName.isEmpty())
                           EntryName = first;
                       if (!QFileInfo(OutputFolder).isDir() && !QDir().mkpath(OutputFolder))
                           return false;
                       return ExtractInto(ZipFileName, OutputFolder, &EntryName);
                   });
}

}  // namespace Compress
