// Compress.h — every compression service of the program: ZIP archives of one
// file or a folder, gzip files, zlib streams in memory and files, and the
// extraction of ZIP archives. Each function reports its own failure (the
// error report) and returns whether it succeeded.
//
// The functions whose names say "Zip" and work on streams read and write
// zlib streams, not ZIP archives. Outputs replace existing files only once
// they are complete; extraction never writes outside its folder.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <QString>

class QBuffer;
class QIODevice;

namespace Compress {

// A new archive at OutputFileName holding InputFileName under its bare name.
bool CompressFileToZip(const QString& InputFileName, const QString& OutputFileName);
// The input's bytes as a gzip file (level 1, no name, no time stamp).
bool CompressFileToGZip(const QString& InputFileName, const QString& OutputFileName);
// Every file under the folder, under its relative path with "/".
bool CompressDirectoryToZip(const QString& InputFolderName, const QString& OutputFileName);
// The whole of Source (from its start) as a zlib stream into a new file, or
// into Destination at its position.
bool CompressStreamToZip(QBuffer& Source, const QString& OutputFileName);
bool CompressStreamToZip(QBuffer& Source, QIODevice& Destination);
// Inflates the zlib stream that fills the file, or Source, into Destination
// at its position.
bool DecompressZipFileToStream(const QString& InputFileName, QIODevice& Destination);
bool DecompressZippedStreamToStream(QBuffer& Source, QIODevice& Destination);

// How far an extraction has come: the bytes written of what the entries
// declare together (total 0 when they declare nothing). False stops it: no
// file of it stays behind and nothing is said to the user.
using TProgress = std::function<bool(int64_t done, int64_t total)>;

// Every entry into OutputFolder (made when missing, one level).
bool ExtractZipFile(const QString& ZipFileName, const QString& OutputFolder, const TProgress& progress = {});
// The first entry into the archive's own folder; its full name in ExtractedFileName.
bool ExtractSingleZipFile(const QString& ZipFileName, QString& ExtractedFileName);
// The entry named EntryName (the first when empty; its name is handed back)
// into OutputFolder. True for an archive without entries.
bool ExtractSingleFile(const QString& ZipFileName, const QString& OutputFolder, QString& EntryName,
                       const TProgress& progress = {});

// What a small file may expand into. Every inflate, archive entry and image
// decode is checked before (by what its container declares) and while it is
// made: an expansion past its bound stops at once with TTooLarge.
// The most any one expansion may take, in bytes (0: the free memory or disk
// alone). Tests lower it.
extern int64_t ExpansionCeiling;
// A stream without a declared size may grow to this many times its packed
// bytes, and never less than RatioFloor: real content stays far below, a
// bomb of zeros far above.
constexpr int64_t MaxRatio = 100;
constexpr int64_t RatioFloor = int64_t(256) << 20;
// The decoded content one drawing may hold (a .ai stream, a PDF page's
// content, a character map): MaxContent, or ContentRatio times the packed
// bytes where that is more. Real drawings pack 2-5 times (a 100 MB map page
// holds 250 MB and more), a bomb of zeros a thousand times, so a file of up
// to 25.6 MB never takes more than MaxContent before it is refused.
constexpr int64_t MaxContent = int64_t(256) << 20;
constexpr int64_t ContentRatio = 10;
// The floor of a content's bound, MaxContent. Tests lower it.
extern int64_t ContentFloor;
// The bytes an expansion into memory may take: the free memory less a reserve,
// and the ceiling.
int64_t MemoryLimit();
// The bytes an expansion into a file of folder may take: its free disk less a
// reserve, and the ceiling.
int64_t DiskLimit(const QString& folder);
// The bound of a stream of packed bytes without a declared size, in memory.
int64_t StreamLimit(int64_t packed);

// A bound and what sets it, so that a refusal names the limit that applied.
enum class TBoundKind { Memory, Disk, Ratio, Content };
struct TBound {
    int64_t Bytes;
    TBoundKind Kind;
};
TBound MemoryBound();
TBound DiskBound(const QString& folder);
// The free memory, and MaxRatio times the packed bytes (at least RatioFloor).
TBound StreamBound(int64_t packed);
// The free memory, and the content's bound for that many packed bytes.
TBound ContentBound(int64_t packed = 0);
TBound Tighter(TBound a, TBound b);

// "The file … would become … when unpacked; the limit is … (why)", in the
// user's words; size -1 when only the excess is known.
QString TooLargeText(const QString& fileName, int64_t size, TBound bound);
// Sizes in the user's units (KB, MB, GB).
QString SizeText(int64_t bytes);

struct TTooLarge : std::runtime_error {
    TTooLarge(const QString& fileName, int64_t size, TBound bound);
    explicit TTooLarge(const QString& text);
    QString Text;
};

// Inflates the zlib stream (windowBits 15; 31 for gzip, 47 for either) data
// into out; false when it is damaged or cut short. Throws TTooLarge once out
// would pass the bound; out never takes more memory than the bound.
bool InflateBounded(const QByteArray& data, QByteArray& out, TBound bound, const QString& fileName,
                    int windowBits = 15);

// An entry name that stays inside the folder it is extracted to: relative,
// no ".." part, no empty name.
bool IsSafeEntryName(const QString& name);

}
