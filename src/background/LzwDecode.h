// LzwDecode.h — LZW decoding in the form GIF images use: variable-width codes
// packed from the least significant bit, a clear and an end code above the
// root alphabet, at most 4,096 codes of up to 12 bits. The raster readers and
// the icons of old symbol records share it.
#pragma once
#include <cstdint>
#include <functional>

class TLzwDecoder {
public:
    using TOutput = std::function<void(uint8_t)>;

    // Starts a stream: root code size 2 to 8 bits (8 for bytes); each decoded
    // byte goes to output.
    void LzwDecodeInit(int rootCodeSize, TOutput output);
    // Feeds one byte of the stream. False when the end code has arrived or a
    // code beyond the next free one (the stream is damaged); feed no more then.
    bool LzwDecodeByteGif(uint8_t byte);

private:
    static constexpr int MaxCodes = 4096;
    static constexpr int MaxBits = 12;

    bool Code(int code);
    void Reset();
    // Writes the string of code, first byte first.
    void Emit(int code);

    TOutput Output;
    int Root = 8;
    int ClearCode = 256;
    int EndCode = 257;
    int NextCode = 258;
    int Width = 9;
    int Previous = -1;
    uint32_t Bits = 0;
    int BitCount = 0;
    bool Ended = false;
    uint16_t Prefix[MaxCodes] = {};
    uint8_t Suffix[MaxCodes] = {};
    uint8_t First[MaxCodes] = {};
    uint8_t Stack[MaxCodes] = {};
};
