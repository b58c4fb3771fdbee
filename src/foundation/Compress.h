// Compress.h — every compression service of the program: ZIP archives of one
// file or a folder, gzip files, zlib streams in memory and files, and the
// extraction of ZIP archives. Each function reports its own failure (the
// error report) and returns whether it succeeded.
//
// The functions whose names say "Zip" and work on streams read and write
// zlib streams, not ZIP archives. Outputs replace existing files only once
// they are complete; extraction never writes outside its folder.
#pragma once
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

// Every entry into OutputFolder (made when missing, one level).
bool ExtractZipFile(const QString& ZipFileName, const QString& OutputFolder);
// The first entry into the archive's own folder; its full name in ExtractedFileName.
bool ExtractSingleZipFile(const QString& ZipFileName, QString& ExtractedFileName);
// The entry named EntryName (the first when empty; its name is handed back)
// into OutputFolder. True for an archive without entries.
bool ExtractSingleFile(const QString& ZipFileName, const QString& OutputFolder, QString& EntryName);

// An entry name that stays inside the folder it is extracted to: relative,
// no ".." part, no empty name.
bool IsSafeEntryName(const QString& name);

}
