// QrCodeGenerator.h — QR codes as map objects: the encoder's module matrix
// becomes one white background square and one coloured square per dark
// module, grouped and centred on the view; and as a black-and-white bitmap.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "foundation/StringX.h"

class TKmd;

namespace QrCode {

// Encodings by the index of the dialog's list.
enum TEncoding { ecAuto, ecNumeric, ecAlphanumeric, ecLatin1, ecUtf8, ecUtf8Bom };

// The module matrix with its quiet zone on every side; row 0 on top.
struct TMatrix {
    int Size = 0;
    std::vector<uint8_t> Dark;
    bool At(int row, int column) const { return Dark[size_t(row) * size_t(Size) + size_t(column)] != 0; }
};

// The bytes the encoder is given for a text.
QByteArray EncodedBytes(const QString& text, int encoding);
// False with a reason for an empty text or one the encoding cannot hold.
bool Encode(const QString& text, int encoding, int quietZone, TMatrix& matrix, QString& error);

// The module size in map units: the code without its quiet zone is sizeMm
// wide; 0 when H - 2q leaves no module.
int32_t ModuleSize(double sizeMm, int size, int quietZone);

// Appends the code to kmd around the view centre and groups it as
// "QR Code " + text; the new objects. An error is reported and gives none.
std::vector<uint32_t> AddToMap(TKmd& kmd, const QString& text, const TMatrix& matrix, int quietZone, double sizeMm,
                               TCmyk colour);

// The code of a text as a BMP file, ceil(50 / length) pixels a module;
// true when the file exists afterwards.
bool GetQrCodeByText(const QString& text, const QString& fileName);

}
