// QrCodeGenerator.cpp — QR codes through libqrencode.
#include "print/QrCodeGenerator.h"

#include <cmath>
#include <memory>
#include <QFile>
#include <QImage>

#include <qrencode.h>

#include "coords/Scale.h"
#include "document/Groups.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "render/GraphSys.h"

namespace QrCode {

namespace {

// Clears the low byte of a coordinate, which rounds down to a multiple of 256: 1000 becomes 768,
// and -1 becomes -256.
constexpr int32_t QrFlagMask = -256;

struct TQrFree {
    void operator()(QRcode* c) const { QRcode_free(c); }
    void operator()(QRinput* i) const { QRinput_free(i); }
};

// Builds the square in the shared LMain and appends it, then toggles its selection. AddToMap
// deselects everything beforehand, so the squares selected here are what GroupSelected finds. The
// fifth point repeats the first and closes the outline.
bool QrAppendSquare(TKmd& kmd, const TPoint (&p)[5], int32_t col) {
    LMain.Init(symImageObject, otArea, 0, 0);
    for (const TPoint& q : p)
        LMain.AddPoint(TPoint{q.x & QrFlagMask, q.y & QrFlagMask});
    LMain.Col = col;
    if (!kmd.AppendObject(0, 0, 1, true, true))
        return false;
    ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
    return true;
}

}

// Auto, numeric and alphanumeric share the UTF-8 default. The characters the two narrow modes
// accept are plain ASCII, so their bytes are the same in either encoding.
QByteArray EncodedBytes(const QString& text, int encoding) {
    switch (encoding) {
    case ecLatin1: return text.toLatin1();
    case ecUtf8Bom: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    default: return text.toUtf8();
    }
}

bool Encode(const QString& text, int encoding, int quietZone, TMatrix& matrix, QString& error) {
    matrix = TMatrix();
    if (text.isEmpty()) {
        error = QStringLiteral("There is no text to encode.");
        return false;
    }
    const QByteArray bytes = EncodedBytes(text, encoding);
    std::unique_ptr<QRcode, TQrFree> code;
    // Auto lets the library split the text into segments of the densest modes. The other choices
    // put the whole text into one mode, and characters that mode cannot hold make the append fail.
    // Version 0 asks for the smallest symbol that fits.
    if (encoding == ecAuto) {
        code.reset(QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
    } else {
        const QRencodeMode mode = encoding == ecNumeric ? QR_MODE_NUM : encoding == ecAlphanumeric ? QR_MODE_AN : QR_MODE_8;
        std::unique_ptr<QRinput, TQrFree> input(QRinput_new2(0, QR_ECLEVEL_L));
        if (input && QRinput_append(input.get(), mode, int(bytes.size()),
                                    reinterpret_cast<const unsigned char*>(bytes.constData())) == 0)
            code.reset(QRcode_encodeInput(input.get()));
    }
    if (!code) {
        error = QStringLiteral("The text cannot be encoded this way.");
        return false;
    }
    // A negative quiet zone counts as 0. A 21-module code with a zone of 4 gives Size 29, and the
    // margin keeps the 0 it is filled with.
    const int q = std::max(0, quietZone);
    matrix.Size = code->width + 2 * q;
    matrix.Dark.assign(size_t(matrix.Size) * size_t(matrix.Size), 0);
    // The library keeps the colour in the lowest bit of each byte; the other bits describe the
    // kind of module and must be masked off.
    for (int r = 0; r < code->width; ++r)
        for (int c = 0; c < code->width; ++c)
            matrix.Dark[size_t(r + q) * size_t(matrix.Size) + size_t(c + q)] = code->data[r * code->width + c] & 1;
    return true;
}

// With size 29, zone 4 and 42 mm, 21 modules share the width, so one module is 2 mm before
// conversion. AddToMap refuses a result of 0 or less.
int32_t ModuleSize(double sizeMm, int size, int quietZone) {
    const int modules = size - 2 * quietZone;
    if (modules <= 0 || sizeMm <= 0)
        return 0;
    return Mm2Zelk(sizeMm / modules);
}

std::vector<uint32_t> AddToMap(TKmd& kmd, const QString& text, const TMatrix& matrix, int quietZone, double sizeMm,
                               TCmyk colour) {
    std::vector<uint32_t> made;
    try {
        const int32_t m = ModuleSize(sizeMm, matrix.Size, quietZone);
        if (m <= 0) {
            ErrorMessage(QStringLiteral("The quiet zone leaves no room for the code."), QString(), 0);
            return made;
        }
        ObjectIteration::DeselectAllObjects();
        const TPoint v = kmd.View ? TPoint{kmd.View->Offset.x & QrFlagMask, kmd.View->Offset.y & QrFlagMask} : TPoint{};
        const int32_t W = matrix.Size, H = matrix.Size;
        const int32_t g = m * H;
        // Squares extend left and down from their first point, so the background starts one module
        // left of v.x + g / 2 to line up with the modules. With m = 256 and 29 modules it runs
        // from v.x - 3968 to v.x + 3456.
        const TPoint bs{v.x + g / 2 - m, v.y + g / 2};
        const TPoint back[5] = {{bs.x, bs.y}, {bs.x, bs.y - g}, {bs.x - g, bs.y - g}, {bs.x - g, bs.y}, {bs.x, bs.y}};
        // Taken before the first append: the indices from here to the final nIndex are the new
        // objects, background included.
        const uint32_t first = kmd.nIndex + 1;
        if (!QrAppendSquare(kmd, back, 0))
            return made;
        const int32_t col = GraphSys::CmykAsInt(colour);
        const TPoint ms{v.x - (m * W) / 2, v.y + (m * H) / 2};
        for (int i = 0; i < H; ++i)
            for (int j = 0; j < W; ++j) {
                if (!matrix.At(i, j))
                    continue;
                // Map y grows upwards, so row 0 gets the highest y and later rows go down.
                const int32_t x = ms.x + m * j, y = ms.y - m * i;
                const TPoint p[5] = {{x, y}, {x, y - m}, {x - m, y - m}, {x - m, y}, {x, y}};
                if (!QrAppendSquare(kmd, p, col))
                    break;
            }
        for (uint32_t l = first; l <= kmd.nIndex; ++l)
            made.push_back(l);
        const int32_t number = Groups::GetNextFreeGroupIndex(kmd);
        if (number != 0)
            Groups::GroupSelected(kmd, Groups::CleanName(QStringLiteral("QR Code ") + text), number);
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("AddToMapBtnClick"), QString::fromUtf8(e.what()));
    }
    return made;
}

bool GetQrCodeByText(const QString& text, const QString& fileName) {
    try {
        // The old file goes first; otherwise the existence test at the end could take it for the
        // new one when saving fails.
        QFile::remove(fileName);
        TMatrix matrix;
        QString error;
        // An empty text has no code (and no pixel size).
        if (!Encode(text, ecAuto, 4, matrix, error))
            return false;
        // Short texts get larger modules: 8 characters give 7 pixels, 50 or more give 1. Encode
        // has already turned away an empty text, so the division is by a positive length.
        const int a = std::max(1, int(std::ceil(50.0 / text.size())));
        QImage image(a * matrix.Size, a * matrix.Size, QImage::Format_Mono);
        image.setColor(0, qRgb(255, 255, 255));
        image.setColor(1, qRgb(0, 0, 0));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, matrix.At(y / a, x / a) ? 1 : 0);
        image.save(fileName, "BMP");
        return QFile::exists(fileName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GetQrCodeByText"), QString::fromUtf8(e.what()));
        return false;
    }
}

}
