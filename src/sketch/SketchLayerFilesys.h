// SketchLayerFilesys.h — the sketch area of a map file: the one reader and
// writer of its header, layer blocks, feature blocks and stroke records.
#pragma once
#include <cstdint>
#include <QByteArray>
#include <QString>

#include "sketch/SketchLayerStructures.h"

class TKmd;
class TWorkFile;

// The file the sketch area is read from and written into: the document's work
// file, or a new map file being written. Writing at Size() appends.
class TSketchFileIo {
public:
    virtual ~TSketchFileIo() = default;
    virtual uint32_t Size() = 0;
    virtual bool ReadAt(uint32_t pos, void* data, uint32_t count) = 0;
    virtual bool WriteAt(uint32_t pos, const void* data, uint32_t count) = 0;
    // A copy of the whole file under dest (an empty file the caller made);
    // false where the file cannot be copied.
    virtual bool CopyTo(const QString& dest) = 0;
};

// The document's work file.
class TSketchWorkFileIo : public TSketchFileIo {
public:
    explicit TSketchWorkFileIo(TWorkFile& file) : File(file) {}
    uint32_t Size() override;
    bool ReadAt(uint32_t pos, void* data, uint32_t count) override;
    bool WriteAt(uint32_t pos, const void* data, uint32_t count) override;
    bool CopyTo(const QString& dest) override;

private:
    TWorkFile& File;
};

// Bytes in memory as a file (readers of a buffer, benchmarks, the fuzzer).
class TSketchMemoryIo : public TSketchFileIo {
public:
    explicit TSketchMemoryIo(QByteArray bytes = QByteArray()) : Bytes(std::move(bytes)) {}
    uint32_t Size() override { return uint32_t(Bytes.size()); }
    bool ReadAt(uint32_t pos, void* data, uint32_t count) override;
    bool WriteAt(uint32_t pos, const void* data, uint32_t count) override;
    bool CopyTo(const QString&) override { return false; }
    QByteArray Bytes;
};

// Kinds of the position check.
enum : int32_t { skwHeader = 1, skwLayerBlock = 2, skwFeatureBlock = 3, skwFeature = 4 };

// At most this many backup copies of one map are kept in the temporary folder.
constexpr int MaxSketchBackupCopies = 3;

class TSketchFile {
public:
    explicit TSketchFile(TKmd* kmd) : o(kmd) {}

    TKmd* o;
    TKmdSketchHeader SketchHeader;
    bool FirstSave = true;
    TKmdSketchFeatureBlock tmpSketchFeatureBlock;
    TSketchLayerBlock tmpCurrentSketchLayerBlock;
    int32_t pCurrentSketchFeatureBlock = 0;
    int32_t pCurrentSketchLayerBlock = 0;
    uint32_t SketchHeaderMinimumPosition = 0;
    bool isSketchBlockCurrent = false;
    // The layer (0-based) the append cache was filled for.
    int32_t CacheLayerIndex = -1;
    // The last load broke off at a fault of the file (reported).
    bool LoadFailed = false;

    // Reads the header and, for version 1, every layer and stroke.
    bool LoadFromFile(TSketchFileIo& file);
    // Stores the last stroke of the current layer.
    void AppendFeatureToFile(TSketchFileIo& file);
    // Rewrites stroke iFeature (0-based) of the current layer.
    void SaveFeatureToFile(int32_t iFeature, TSketchFileIo& file);
    // Writes the whole area; a failure is reported, with a copy of the file.
    void SaveToFile(TSketchFileIo& file);
    // The same, throwing its failure to the caller.
    bool WriteWholeArea(TSketchFileIo& file);
    void SaveSketchHeaderToFile(TSketchFileIo& file);
    void PrepareToSaveOptimizedFile();

    // Where the last full write found the area's minimum header position.
    void ComputeMinimumPosition();
    bool CheckWriteFilePosition(TSketchFileIo& file, uint32_t position, int32_t kind);

private:
    bool LoadFromFileV1(TSketchFileIo& file);
    void WriteFileHeader(TSketchFileIo& file);
    // A copy of the file for the report of a fault; empty when none was made.
    QString BackupCopy(TSketchFileIo& file, const QString& suffix);
};
