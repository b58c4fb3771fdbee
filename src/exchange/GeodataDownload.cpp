/*
 * Carries out the chain's web requests and unpacks what they bring. Requests pass through one
 * sender that checks the address, the abort state and the client's presence before it calls the
 * installed hook, and turns a failure into one report. Unpacking takes two passes over the
 * archive: the first reads only the headers and can refuse the whole archive before a byte is
 * written, the second writes below the current working folder, which is switched for that time.
 * That working folder belongs to the whole process, so the switch is kept as short as the
 * extraction. The limits for time, download size and unpacked size come from the server settings
 * at each call.
 */
#include "exchange/GeodataDownload.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "document/WorkState.h"
#include "exchange/GeodataProcessingData.h"
#include "foundation/Compress.h"
#include "platform/PlatformFolders.h"

namespace GeodataDownload {

namespace {

using GeodataProcessingData::Report;

// Serves twice: Send asks it before a request starts and also hands it to the client as the poll
// during the transfer. A hook that is not set counts as no abort.
bool AbortRequested()
{
    const auto& aborted = GeodataProcessingData::Hooks().Aborted;
    return UserAbort || (aborted && aborted());
}

QString HostOf(const QString& url)
{
    const QUrl u(url);
    return u.host().isEmpty() ? QStringLiteral("(no host)") : u.host();
}

// The URL goes on a line of its own after host and reason; a URL without a host still gives a
// complete first line.
void ReportRequest(const QString& url, const QString& reason)
{
    Report(QStringLiteral("GeodataDownload: ") + HostOf(url) + QStringLiteral(": ") + reason +
           QStringLiteral("\r\n") + url);
}

// One request with the chain's time-outs, cap and abort; false after a
// report naming host, reason and URL.
bool Send(const QByteArray& method, const QString& url, QIODevice* sink, QByteArray* response,
          TAnswer* answerOut = nullptr)
{
    // Strict parsing rejects a malformed address instead of repairing it, so the address sent is
    // the one that was given.
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        ReportRequest(url, QStringLiteral("not an http(s) address"));
        return false;
    }
    // Asked before the hook so that an abort between two requests does not start the next one.
    // These early returns leave answerOut untouched: it is filled only once the hook has been
    // called.
    if (AbortRequested()) {
        ReportRequest(url, QStringLiteral("aborted"));
        return false;
    }
    if (!SendHook) {
        ReportRequest(url, QStringLiteral("no HTTP client"));
        return false;
    }
    const GeodataProcessingData::TGeodataServers& servers = GeodataProcessingData::Servers();
    // A time-out of 0 or less from the settings becomes 1 ms.
    const TRequest request{method, u, std::max(1, servers.TimeoutMs), servers.MaxDownloadBytes(), &AbortRequested};
    TAnswer answer;
    const bool ok = SendHook(request, sink, response, answer);
    if (answerOut)
        *answerOut = answer;
    if (ok)
        return true;
    // The order decides which reason is named: an abort wins over a status, and a status from 400
    // wins over the text. Status 404 with "Not Found" gives "status 404 Not Found". The size limit
    // is recognised by the client's exact wording; with other wording the client's own text is
    // reported, without the number of bytes.
    QString reason;
    if (answer.Aborted)
        reason = QStringLiteral("aborted");
    else if (answer.Status >= 400)
        reason = QStringLiteral("status %1 %2").arg(answer.Status).arg(answer.StatusText);
    else if (answer.StatusText == QLatin1String("The answer is longer than expected"))
        reason = QStringLiteral("larger than the limit of %1 bytes").arg(servers.MaxDownloadBytes());
    else
        reason = answer.StatusText.isEmpty() ? QStringLiteral("no answer") : answer.StatusText;
    ReportRequest(url, reason);
    return false;
}

// A leading byte order mark is no part of the text and would otherwise stand before the first
// character a parser looks at.
QString Utf8Text(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

using TArchive = std::unique_ptr<archive, void (*)(archive*)>;

// On failure the reader is freed by the local pointer and a null one is returned, so callers test
// the result before they read headers.
TArchive OpenReader(const QString& zip)
{
    TArchive a(archive_read_new(), [](archive* p) { archive_read_free(p); });
    archive_read_support_format_zip(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(zip).constData(), 65536) != ARCHIVE_OK)
        return TArchive(nullptr, [](archive*) {});
    return a;
}

// The UTF-8 form is preferred; a name that cannot be given that way is read in the local encoding,
// and one missing altogether becomes empty.
QString EntryNameOf(archive_entry* e)
{
    if (const char* utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    const char* raw = archive_entry_pathname(e);
    return raw ? QString::fromLocal8Bit(raw) : QString();
}

// The refusal of the first entry that could leave the folder or is no plain
// file or folder; empty when every entry is fine.
QString RefusedEntry(const QString& zip)
{
    TArchive a = OpenReader(zip);
    if (!a)
        return QStringLiteral("not a zip archive");
    archive_entry* e = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        const QString name = EntryNameOf(e);
        if (!Compress::IsSafeEntryName(name))
            return QStringLiteral("refused entry name \"%1\"").arg(name);
        const auto type = archive_entry_filetype(e);
        if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_symlink(e) || archive_entry_hardlink(e))
            return QStringLiteral("refused entry that is not a plain file \"%1\"").arg(name);
    }
    // Only the end of the archive counts as a pass. Another result, a warning included, also ends
    // the loop and returns libarchive's message as the refusal.
    return r == ARCHIVE_EOF ? QString() : QString::fromUtf8(archive_error_string(a.get()));
}

// Back to the working folder of before, whatever happens in between: the
// secure extraction takes relative names only.
class TWorkingFolder {
public:
    // Keeps a descriptor rather than a path, so the way back still works if the former folder is
    // renamed meanwhile.
    TWorkingFolder() : Saved(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~TWorkingFolder()
    {
        if (Saved >= 0) {
            if (::fchdir(Saved) != 0) {
            }
            ::close(Saved);
        }
    }
    // Refuses to enter when the former folder could not be opened, since there would be no way
    // back.
    bool Enter(const QString& folder) const { return Saved >= 0 && ::chdir(QFile::encodeName(folder).constData()) == 0; }

private:
    int Saved;
};

// Writes every entry below the working folder; the reason of a failure.
QString ExtractHere(const QString& zip, int64_t cap, QStringList& written)
{
    TArchive in = OpenReader(zip);
    if (!in)
        return QStringLiteral("not a zip archive");
    TArchive out(archive_write_disk_new(), [](archive* p) { archive_write_free(p); });
    // The options make libarchive itself refuse "..", absolute names and paths through symbolic
    // links while writing, independently of the name check in RefusedEntry. Existing files are not
    // overwritten.
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                  ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS |
                                                  ARCHIVE_EXTRACT_NO_OVERWRITE);
    // Counts over all entries together, by the bytes really unpacked and not by the sizes the
    // headers state. With a cap of 100, a first entry of 60 bytes passes and a second of 50 stops
    // at 110, before its block is written.
    int64_t total = 0;
    archive_entry* e = nullptr;
    int r;
    while ((r = archive_read_next_header(in.get(), &e)) == ARCHIVE_OK) {
        const QString name = EntryNameOf(e);
        // Nothing of the archive's own rights or owners: private files.
        archive_entry_set_perm(e, archive_entry_filetype(e) == AE_IFDIR ? 0700 : 0600);
        if (archive_write_header(out.get(), e) != ARCHIVE_OK)
            return QStringLiteral("entry \"%1\": %2").arg(name, QString::fromUtf8(archive_error_string(out.get())));
        // Listed before its data is written, so that a file cut off halfway is removed by
        // ExtractArchive too. Folders are not listed and stay.
        if (archive_entry_filetype(e) == AE_IFREG)
            written << name;
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int d;
        while ((d = archive_read_data_block(in.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            total += int64_t(size);
            if (total > cap)
                return QStringLiteral("unpacks to more than the limit of %1 bytes").arg(cap);
            if (archive_write_data_block(out.get(), block, size, offset) != ARCHIVE_OK)
                return QStringLiteral("entry \"%1\": %2").arg(name, QString::fromUtf8(archive_error_string(out.get())));
        }
        // The end mark here closes one entry; the end of the archive is tested after the outer
        // loop.
        if (d != ARCHIVE_EOF)
            return QStringLiteral("entry \"%1\": %2").arg(name, QString::fromUtf8(archive_error_string(in.get())));
        if (archive_write_finish_entry(out.get()) != ARCHIVE_OK)
            return QStringLiteral("entry \"%1\": %2").arg(name, QString::fromUtf8(archive_error_string(out.get())));
    }
    if (r != ARCHIVE_EOF)
        return QString::fromUtf8(archive_error_string(in.get()));
    return QString();
}

}  // namespace

QString NewPrivateFolder(const QString& prefix)
{
    const QString root = Platform::TempFolder();
    if (root.isEmpty()) {
        Report(QStringLiteral("GeodataDownload: the temporary folder cannot be made private: ") +
               Platform::TempFolderPath());
        return QString();
    }
    const QString base = QDir(root).absolutePath() + QLatin1Char('/');
    for (int n = 0; n < 10000; ++n) {
        // mkdir tests and creates in one step, so two runs cannot receive the same folder. If
        // prefix0000 exists, the next try is prefix0001. An error other than "exists" would meet
        // the other numbers as well, so it ends the search at once.
        const QString name = base + prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        if (::mkdir(QFile::encodeName(name).constData(), 0700) == 0)
            return name + QLatin1Char('/');
        if (errno != EEXIST) {
            Report(QStringLiteral("GeodataDownload: cannot make ") + name + QStringLiteral(": ") +
                   QString::fromLocal8Bit(std::strerror(errno)));
            return QString();
        }
    }
    Report(QStringLiteral("GeodataDownload: no free folder name ") + base + prefix);
    return QString();
}

void EmptyFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // Hidden and system files are included. Links to folders are not followed, so files outside
    // the folder are left alone.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

bool RemoveFolder(const QString& folder)
{
    // A folder that is already gone counts as success. The empty name must stop here, because QDir
    // takes an empty path for the current folder.
    if (folder.isEmpty() || !QFileInfo::exists(folder))
        return true;
    return QDir(folder).removeRecursively();
}

bool DownloadToFile(const QString& url, const QString& fileName, TAnswer* answer)
{
    QFile file(fileName);
    // The file is created or emptied before the address is checked, so a refused request also
    // leaves an empty file behind; callers go by the result, not by the file's existence.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ReportRequest(url, QStringLiteral("cannot create ") + fileName + QStringLiteral(": ") + file.errorString());
        return false;
    }
    const bool ok = Send("GET", url, &file, nullptr, answer);
    file.close();
    return ok;
}

// Writes no report of its own, unlike the HTTP functions; a missing hook simply gives false.
bool FtpGet(const QString& host, const QString& remoteFile, QIODevice& stream, const QString& user,
            const QString& password)
{
    return FtpGetHook && FtpGetHook(host, remoteFile, stream, user, password);
}

// An empty answer and a failed request look the same to the caller; only the failure leaves a
// report.
QString GetText(const QString& url)
{
    QByteArray body;
    return Send("GET", url, nullptr, &body) ? Utf8Text(body) : QString();
}

QString PostText(const QString& url)
{
    QByteArray body;
    return Send("POST", url, nullptr, &body) ? Utf8Text(body) : QString();
}

bool ExtractArchive(const QString& zip, const QString& folder)
{
    // The whole archive is judged before the folder is made, so a refusal leaves nothing on disk.
    const QString refused = RefusedEntry(zip);
    if (!refused.isEmpty()) {
        Report(QStringLiteral("GeodataDownload: archive not unpacked: ") + refused + QStringLiteral("\r\n") + zip);
        return false;
    }
    if (!QDir().mkpath(folder)) {
        Report(QStringLiteral("GeodataDownload: cannot make ") + folder);
        return false;
    }
    QStringList written;
    QString reason;
    {
        // This block ends before the clean-up below, so a relative folder name is again resolved
        // from the former working folder.
        TWorkingFolder wd;
        if (!wd.Enter(folder))
            reason = QStringLiteral("cannot enter ") + folder;
        else
            reason = ExtractHere(QFileInfo(zip).absoluteFilePath(), GeodataProcessingData::Servers().MaxExtractedBytes(),
                                 written);
    }
    if (reason.isEmpty())
        return true;
    // Nothing half unpacked stays to be imported.
    for (const QString& name : written)
        QFile::remove(QDir(folder).filePath(name));
    Report(QStringLiteral("GeodataDownload: archive not unpacked: ") + reason + QStringLiteral("\r\n") + zip);
    return false;
}

bool ExtractSingle(const QString& zip, QString& extracted)
{
    // Stays empty on the failures up to the unpacking, so no old name is taken for a result.
    extracted.clear();
    const QString folder = QFileInfo(zip).absolutePath();
    QString first;
    {
        // Takes the first plain file in archive order and skips folders: with "a/" and "a/b.laz"
        // the result is "a/b.laz" below the archive's folder. The block closes this reader before
        // ExtractArchive opens its own; that call unpacks all entries, not just this one.
        TArchive a = OpenReader(zip);
        archive_entry* e = nullptr;
        while (a && archive_read_next_header(a.get(), &e) == ARCHIVE_OK)
            if (archive_entry_filetype(e) == AE_IFREG) {
                first = EntryNameOf(e);
                break;
            }
    }
    if (first.isEmpty()) {
        Report(QStringLiteral("GeodataDownload: no file in the archive\r\n") + zip);
        return false;
    }
    if (!ExtractArchive(zip, folder))
        return false;
    extracted = QDir(folder).filePath(first);
    return QFileInfo(extracted).isFile();
}

}  // namespace GeodataDownload
