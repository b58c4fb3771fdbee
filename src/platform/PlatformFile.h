// PlatformFile.h — the operating-system file handle behind the program's file
// class: open with sharing rules, positioned block reads and writes, size,
// flush to disk.
//
// POSIX underneath rather than QFile: the file class needs the raw handle
// position (its line reader runs ahead of the logical position), sharing rules
// between openers (flock), fsync and uncached reads for the written-to-disk
// check, none of which QFile offers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <QString>

namespace Platform {

using TFileHandle = int;
constexpr TFileHandle InvalidFileHandle = -1;

// How an open shares the file with other openers, in this process or another.
// Exclusive: nobody else may open it. DenyWrite: others may open it read-only.
enum class TFileShare { Exclusive, DenyWrite };

// Creates the file, or empties it when it exists and nobody else holds it;
// read and write access, exclusive. InvalidFileHandle on failure (errno set).
TFileHandle FileCreate(const QString& name);
// Opens an existing file: read and write and exclusive, or read-only and
// denying writers.
TFileHandle FileOpenReadWrite(const QString& name);
TFileHandle FileOpenReadOnly(const QString& name);
void FileClose(TFileHandle h);

// Read and write as much as asked unless the end of the file (reads) or an
// error comes first. The count done, or -1 on an error.
int64_t FileRead(TFileHandle h, void* data, size_t count);
int64_t FileWrite(TFileHandle h, const void* data, size_t count);

// Moves the handle; the new position from the start or -1.
int64_t FileSeek(TFileHandle h, int64_t pos);
int64_t FilePosition(TFileHandle h);
// Size through the handle, -1 on an error.
int64_t FileSize(TFileHandle h);
// Forces the file's data to the disk.
bool FileFlush(TFileHandle h);

// Makes the folder entry of a new file durable as well.
bool FlushFolderOf(const QString& name);

// Size from the file's directory entry; -1 when there is none.
int64_t FileSizeByName(const QString& name);
// True when both handles, or a handle and a name, denote the same file.
bool IsSameFile(TFileHandle h, const QString& name);

// The allocation unit of the file system holding name (or its folder); 0
// when it cannot be found.
uint32_t ClusterSize(const QString& name);
// Reads count bytes at pos of the file name from the disk rather than the
// system cache (uncached read where the file system offers it, else the cached
// pages are dropped first). pos must be a multiple of the cluster size.
// Fills size with the file's size; the bytes read, or -1.
int64_t ReadFromDisk(const QString& name, int64_t pos, void* data, size_t count, uint32_t cluster,
                     int64_t& size);

QString LastFileErrorText();

}
