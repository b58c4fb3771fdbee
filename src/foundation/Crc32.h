// Crc32.h — the program's CRC-32 (reflected table of 0xEDB88320, started by
// the caller, not inverted at the end) and the one-byte hash built on it.
#pragma once
#include <cstdint>
#include <QString>

// Updates Crc over Length bytes of Buffer; Length 0 sets Crc to 0.
void Crc32Update(const void* Buffer, uint32_t Length, uint32_t& Crc);

// Low byte of the CRC (from 0) of the text's UTF-8 bytes; 0 becomes 1.
uint8_t StringHashByte(const QString& Text);
