/*
 * Loads the program's mouse cursors from files in colour folders, keeps them in two tables by
 * number, and reads and writes the cursor file format. A load works out the pixel size, has
 * ReadCursorFile choose and scale the best image of each file, and stores the result in its slot.
 * Cursor and ScreenCursor only look up these tables and answer with the arrow for an empty slot,
 * so loading has to come first. CursorFileBytes goes the other way and writes images with PNG
 * data, a form ReadCursorFile accepts.
 */
#include "shell/Cursors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "shell/Config.h"
#include "shell/RegistryZelk.h"
#include "coords/Scale.h"
#include "forms/DpiSys.h"
#include "foundation/Messages.h"

namespace Cursors {

namespace {

// Kept apart from ScreenTable because number 62 is in both file lists: here it has the monitor's
// size, there a fixed 32 pixels.
std::map<int, QCursor>& Table() {
    static std::map<int, QCursor> table;
    return table;
}

std::map<int, QCursor>& ScreenTable() {
    static std::map<int, QCursor> table;
    return table;
}

QString CursorPath(const QString& folder, const char* file) {
    return Config::GetProgramPath() + QStringLiteral("Cursors/") + folder + QLatin1Char('/') + QLatin1String(file);
}

// Loads one file into a slot; a missing or unreadable file leaves the slot alone.
void LoadInto(std::map<int, QCursor>& table, int number, const QString& path, int size) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        QString quoted = path;
        // The message puts the path in single quotes, so a quote inside the path is doubled.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        InternalErrorMessage(QStringLiteral("Cursor ('") + quoted + QStringLiteral("') not found!"));
        return;
    }
    TCursorImage image;
    if (!ReadCursorFile(f.readAll(), size, image)) {
        InternalErrorMessage(QStringLiteral("Cursors.LoadCursorFile"),
                             QStringLiteral("\r\nNot a cursor file: ") + path);
        return;
    }
    // Replaces what the slot held. After a change of colour, a file that failed to load therefore
    // leaves the earlier colour's cursor in use. Pixmaps need a running GUI application, so no
    // load may come before it exists.
    table[number] = QCursor(QPixmap::fromImage(image.Image), image.HotSpot.x(), image.HotSpot.y());
}

// Neither this nor U32 checks the length; the caller must have made sure that the two or four
// bytes from this position exist. The position need not be aligned.
uint16_t U16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<uint16_t>(b.constData() + at); }
uint32_t U32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<uint32_t>(b.constData() + at); }

// A 32-bit device-independent bitmap as cursor files of other programs hold
// it: bottom-up rows, the height counting the mask below the colours.
QImage DecodeDib(const QByteArray& dib) {
    // Every header field read below lies within these first 40 bytes, so this test has to come
    // first.
    if (dib.size() < 40 || U32(dib, 0) < 40)
        return QImage();
    const int32_t width = int32_t(U32(dib, 4));
    // A 32-pixel cursor states a height of 64: 32 rows of colour and 32 of mask.
    const int32_t height = int32_t(U32(dib, 8)) / 2;
    // Only uncompressed 32-bit pixels are decoded. The limit of 256 also keeps the size
    // calculation and the image small, whatever the file claims.
    if (U16(dib, 14) != 32 || U32(dib, 16) != 0 || width <= 0 || height <= 0 || width > 256 || height > 256)
        return QImage();
    const qsizetype start = U32(dib, 0);
    // Only the colour rows must be present. The mask is not read, since transparency comes from
    // the fourth byte of each pixel.
    if (dib.size() < start + qsizetype(width) * height * 4)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32);
    // The first row in the file is the lowest of the picture, so row 0 goes to scan line height -
    // 1. Rows of 32-bit pixels have no padding, which allows copying each in one piece.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(height - 1 - y), dib.constData() + start + qsizetype(y) * width * 4,
                    size_t(width) * 4);
    return image;
}

}  // namespace

// A type outside 0 to 4 gives black, so a bad setting still leads to a folder.
QString ColourFolder(int32_t cursorType) {
    static const char* const names[] = {"black", "red", "blue", "purple", "yellow"};
    return QString::fromLatin1(cursorType >= 0 && cursorType <= 4 ? names[cursorType] : names[0]);
}

// In alphabetical order, not in the order of the cursor types: type 1 is red, but the second name
// here is blue. A position in this list must not be used as a type.
QStringList ColourFolders() {
    return {QStringLiteral("black"), QStringLiteral("blue"), QStringLiteral("purple"), QStringLiteral("red"),
            QStringLiteral("yellow")};
}

// The number is the key and the order of the rows has no effect. Numbers without a row, such as
// 45, show the arrow.
const std::vector<TCursorEntry>& CursorTableFiles() {
    static const std::vector<TCursorEntry> files = {
        {1, "MoveCross.cur"}, {2, "MoveEW.cur"}, {3, "MoveNS.cur"}, {4, "MoveNE.cur"}, {5, "MoveNW.cur"},
        {6, "EditObject.cur"}, {7, "EditPoint.cur"}, {8, "Anchor.cur"}, {9, "Rotate.cur"},
        {10, "NormalPoint.cur"}, {11, "CornerPoint.cur"}, {12, "DashPoint.cur"}, {13, "RemovePoint.cur"},
        {14, "RotatePattern.cur"}, {15, "Cut.cur"}, {16, "DrawCurve.cur"}, {17, "DrawEllipse.cur"},
        {18, "DrawCircle.cur"}, {19, "Draw45Line.cur"}, {20, "Draw45.cur"}, {22, "DrawStraight.cur"},
        {21, "DrawFreehand.cur"}, {23, "DrawPoint.cur"}, {24, "DrawRectangle.cur"},
        {25, "DrawRotatedRectangle.cur"}, {26, "DrawText.cur"}, {27, "DrawRotatedText.cur"},
        {28, "MoveView.cur"}, {29, "Zoom.cur"}, {30, "AdjustBackgroundmap.cur"}, {43, "TransformMap.cur"},
        {44, "TransformReference.cur"}, {31, "AdjustScreen.cur"}, {32, "GPS.cur"}, {33, "MoveParallel.cur"},
        {34, "DrawCurveCut.cur"}, {35, "DrawEllipseCut.cur"}, {36, "DrawCircleCut.cur"},
        {37, "Draw45LineCut.cur"}, {38, "Draw45Cut.cur"}, {40, "DrawStraightCut.cur"},
        {39, "DrawFreehandCut.cur"}, {41, "InsertText.cur"}, {42, "Cross.cur"}, {46, "SnapToEndpoint.cur"},
        {47, "SnapToVertex.cur"}, {48, "SnapToLine.cur"}, {49, "DrawCurveReshape.cur"},
        {50, "DrawFreehandReshape.cur"}, {51, "DrawStraightReshape.cur"}, {52, "Draw45LineReshape.cur"},
        {53, "DrawMultiplePoint.cur"}, {54, "DrawLaserDistanceMeter.cur"}, {62, "SymbolIconPick.cur"},
        {64, "DrawStairway.cur"}, {65, "SelectByLasso.cur"}, {66, "DrawFillBoundedArea.cur"},
        {67, "DrawSketchEraser25.cur"},
    };
    return files;
}

const std::vector<TCursorEntry>& SymbolIconCursorFiles() {
    static const std::vector<TCursorEntry> files = {
        {55, "SymbolIconPen.cur"},    {56, "SymbolIconLine.cur"},       {57, "SymbolIconRect.cur"},
        {58, "SymbolIconFullRect.cur"}, {59, "SymbolIconCircle.cur"},   {60, "SymbolIconFullCircle.cur"},
        {61, "SymbolIconFill.cur"},   {62, "SymbolIconPick.cur"},       {63, "SymbolIconSelect.cur"},
    };
    return files;
}

// SymbolIconPick.cur stands in both lists but is returned once.
QStringList AllCursorFileNames() {
    QStringList names;
    for (const auto* list : {&CursorTableFiles(), &SymbolIconCursorFiles()})
        for (const TCursorEntry& e : *list)
            if (!names.contains(QLatin1String(e.File)))
                names << QString::fromLatin1(e.File);
    return names;
}

int Percentage(bool scaleCursorSize, const QWidget* window) {
    if (!scaleCursorSize)
        return 100;
    const int percent = window ? TDpiAware::GetMonitorScalingPercent(window)
                               : int(std::lround(GetMonitorAppliedDpi() * 100.0 / 96.0));
    // With scaling on, a cursor grows by at least half: 120 dpi is 125 percent and is raised to
    // 150, while 192 dpi stays at 200.
    return std::max(150, percent);
}

int CursorSize(int scaled32, int percent) { return int(std::lround(scaled32 * percent / 100.0)); }

void LoadColorizedCursors(int32_t cursorType, const QWidget* window) {
    // The percentage is applied on top of a size already scaled for the monitor: 32 pixels at 150
    // percent become 48. The size is fixed at loading, so a change of monitor, colour or scaling
    // shows only after another load.
    const int size = CursorSize(TDpiAware::GetScaledPixelsByMonitor(32, window), Percentage(ScaleCursorSize, window));
    const QString folder = ColourFolder(cursorType);
    for (const TCursorEntry& e : CursorTableFiles())
        LoadInto(Table(), e.Number, CursorPath(folder, e.File), size);
}

void LoadSymbolIconCursors(int32_t cursorType) {
    const QString folder = ColourFolder(cursorType);
    for (const TCursorEntry& e : SymbolIconCursorFiles())
        LoadInto(ScreenTable(), e.Number, CursorPath(folder, e.File), 32);
}

QCursor Cursor(int number) {
    if (number <= 0)
        return QCursor(Qt::ArrowCursor);
    auto it = Table().find(number);
    return it == Table().end() ? QCursor(Qt::ArrowCursor) : it->second;
}

QCursor ScreenCursor(int number) {
    auto it = ScreenTable().find(number);
    return it == ScreenTable().end() ? QCursor(Qt::ArrowCursor) : it->second;
}

// The tables are static and would outlive the application object; clearing them releases the
// pixmaps earlier. Until the next load every lookup gives the arrow.
void ClearCursors() {
    Table().clear();
    ScreenTable().clear();
}

QByteArray CursorFileBytes(const std::vector<TCursorImage>& images) {
    // The images are encoded first because the directory, which comes before the data, needs the
    // length of each.
    std::vector<QByteArray> pngs;
    for (const TCursorImage& i : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        i.Image.save(&buffer, "PNG");
        pngs.push_back(png);
    }
    QByteArray out;
    auto put16 = [&out](uint16_t v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(uint16_t(v & 0xFFFF)); put16(uint16_t(v >> 16)); };
    put16(0);
    put16(2);   // cursor
    put16(uint16_t(images.size()));
    // The data starts after the 6-byte header and 16 bytes for each entry. With two images the
    // first is at 38; if it takes 500 bytes, the second is at 538.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t k = 0; k < images.size(); ++k) {
        const QImage& img = images[k].Image;
        // The size has one byte, and 0 stands for 256.
        out.append(char(img.width() >= 256 ? 0 : img.width()));
        out.append(char(img.height() >= 256 ? 0 : img.height()));
        out.append('\0').append('\0');
        // In a cursor file these two fields hold the hot spot; an icon file uses them for other
        // values.
        put16(uint16_t(images[k].HotSpot.x()));
        put16(uint16_t(images[k].HotSpot.y()));
        put32(uint32_t(pngs[k].size()));
        put32(offset);
        offset += uint32_t(pngs[k].size());
    }
    for (const QByteArray& png : pngs)
        out += png;
    return out;
}

// The image is written only on success. The size must be at least 1, since the hot spot is limited
// to 0 to size - 1 at the end.
bool ReadCursorFile(const QByteArray& bytes, int size, TCursorImage& image) {
    if (bytes.size() < 6 || U16(bytes, 0) != 0 || U16(bytes, 2) != 2)
        return false;
    const int count = U16(bytes, 4);
    // Once the whole directory is known to fit, the entries can be read without further tests.
    if (count == 0 || bytes.size() < 6 + 16 * count)
        return false;
    // The smallest entry at least as large as asked, else the largest.
    int best = -1;
    int bestWidth = 0;
    for (int k = 0; k < count; ++k) {
        const int w = uchar(bytes[6 + 16 * k]) == 0 ? 256 : uchar(bytes[6 + 16 * k]);
        // For size 48 and widths 32, 64, 48, 256 the choice goes from 32 to 64 to 48 and stays
        // there. Of equal widths the first is kept.
        const bool better = best < 0 || (w >= size ? (bestWidth < size || w < bestWidth) : (bestWidth < size && w > bestWidth));
        if (better) {
            best = k;
            bestWidth = w;
        }
    }
    const qsizetype entry = 6 + 16 * best;
    const uint32_t length = U32(bytes, entry + 8);
    const uint32_t offset = U32(bytes, entry + 12);
    // Compares with the remaining length instead of adding offset and length, because that sum
    // could wrap around in 32 bits and pass the test.
    if (offset > uint32_t(bytes.size()) || length > uint32_t(bytes.size()) - offset)
        return false;
    const QByteArray data = bytes.mid(offset, length);
    QImage picture = data.startsWith("\x89PNG") ? QImage::fromData(data, "PNG") : DecodeDib(data);
    if (picture.isNull() || picture.width() <= 0)
        return false;
    QPoint hot(U16(bytes, entry + 4), U16(bytes, entry + 6));
    if (picture.width() != size || picture.height() != size) {
        // The hot spot is scaled before the picture is replaced, as it needs the old width and
        // height. A hot spot at 16 of 32 pixels moves to 24 of 48.
        hot = QPoint(int(std::lround(hot.x() * double(size) / picture.width())),
                     int(std::lround(hot.y() * double(size) / picture.height())));
        picture = picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image.Image = picture;
    // Rounding can push the hot spot just outside: 31 of 32 pixels scaled to 16 gives 15.5,
    // rounded to 16, and is brought back to 15.
    image.HotSpot = QPoint(std::clamp(hot.x(), 0, size - 1), std::clamp(hot.y(), 0, size - 1));
    return true;
}

}  // namespace Cursors
