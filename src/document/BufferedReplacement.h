// BufferedReplacement.h — a new map file written beside its target through a
// buffer that holds the file's tail: appends go to the buffer and out in large
// writes, a write before the buffer goes straight to the file. Positions are
// 32-bit, so the file stops short of 4 GiB. Failures throw std::runtime_error.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/PlatformFile.h"

// A write the system refused (a full disk, a failing drive); Error is the
// system's error number, for the user's box to say why.
class EReplacementWriteFailed : public std::runtime_error {
public:
    explicit EReplacementWriteFailed(int error)
        : std::runtime_error(Platform::FileErrorText(error).toStdString()), Error(error)
    {
    }
    const int Error;
};

class TBufferedReplacement {
public:
    explicit TBufferedReplacement(size_t bufferLimit) : BufferLimit(bufferLimit) {}

    Platform::TReplacement Out;
    // A scratch file of the caller's own that needs no replacement: the
    // writes go to it rather than to Out's temporary file.
    void WriteInto(Platform::TFileHandle file) { Direct = file; }

    uint32_t End() const { return uint32_t(Start + Buffer.size()); }

    void Append(const void* data, size_t count)
    {
        Room(count);
        const char* p = static_cast<const char*>(data);
        Buffer.insert(Buffer.end(), p, p + count);
        if (Buffer.size() >= BufferLimit)
            FlushBeforeHeld();
    }
    void AppendZeros(size_t count)
    {
        Room(count);
        Buffer.resize(Buffer.size() + count, '\0');
        if (Buffer.size() >= BufferLimit)
            FlushBeforeHeld();
    }
    // Bytes from pos on stay in the buffer when it is full, so that the
    // writes still to come into them (an index block's entries) stay there;
    // Flush writes them too.
    void HoldFrom(uint32_t pos) { HeldFrom = pos; }
    // Room for count bytes in the buffer from the start, rather than grown as it fills.
    void Reserve(size_t count) { Buffer.reserve(count); }
    void WriteAt(uint32_t pos, const void* data, size_t count)
    {
        if (uint64_t(pos) + count > End())
            throw std::runtime_error("a write past the end of the new file");
        const char* p = static_cast<const char*>(data);
        // The part that lies in the buffer is copied there.
        if (uint64_t(pos) + count > Start) {
            const uint64_t from = std::max<uint64_t>(pos, Start);
            std::memcpy(Buffer.data() + (from - Start), p + (from - pos), size_t(uint64_t(pos) + count - from));
            count = size_t(std::max<int64_t>(0, int64_t(Start) - int64_t(pos)));
        }
        if (count > 0)
            WriteThrough(pos, p, count);
    }
    // Bytes already written: from the buffer or the file; false beyond the end.
    bool ReadAt(uint32_t pos, void* data, size_t count)
    {
        if (uint64_t(pos) + count > End())
            return false;
        char* p = static_cast<char*>(data);
        if (uint64_t(pos) + count > Start) {
            const uint64_t from = std::max<uint64_t>(pos, Start);
            std::memcpy(p + (from - pos), Buffer.data() + (from - Start), size_t(uint64_t(pos) + count - from));
            count = size_t(std::max<int64_t>(0, int64_t(Start) - int64_t(pos)));
        }
        return count == 0 || (Platform::FileSeek(Handle(), int64_t(pos)) == int64_t(pos) &&
                              Platform::FileRead(Handle(), p, count) == int64_t(count));
    }
    void Flush()
    {
        if (Buffer.empty())
            return;
        WriteThrough(Start, Buffer.data(), Buffer.size());
        Start += Buffer.size();
        Buffer.clear();
    }

private:
    // A full buffer: out with what lies before the held bytes.
    void FlushBeforeHeld()
    {
        if (HeldFrom >= End()) {
            Flush();
            return;
        }
        if (HeldFrom <= Start)
            return;
        const size_t count = size_t(HeldFrom - Start);
        WriteThrough(Start, Buffer.data(), count);
        Buffer.erase(Buffer.begin(), Buffer.begin() + std::ptrdiff_t(count));
        Start = HeldFrom;
    }

    static constexpr uint64_t MaxFileSize = 0xFFFFFFFFull;

    void Room(size_t count) const
    {
        if (uint64_t(End()) + count > MaxFileSize)
            throw std::runtime_error("the new file would reach 4 GiB");
    }
    Platform::TFileHandle Handle() const { return Direct != Platform::InvalidFileHandle ? Direct : Out.Handle(); }
    void WriteThrough(uint64_t pos, const char* data, size_t count)
    {
        if (Platform::FileSeek(Handle(), int64_t(pos)) != int64_t(pos)
            || Platform::FileWrite(Handle(), data, count) != int64_t(count))
            throw EReplacementWriteFailed(Platform::LastFileError());
    }

    size_t BufferLimit;
    Platform::TFileHandle Direct = Platform::InvalidFileHandle;
    uint64_t Start = 0;           // file position of Buffer[0]
    uint64_t HeldFrom = UINT64_MAX;
    std::vector<char> Buffer;
};
