// DemExport.cpp — ESRI ASCII grids, their tiles and XYZ lists from the DEM.
#include "terrain/DemExport.h"

#include <cmath>
#include <cstring>

#include <QFileInfo>
#include <QSaveFile>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"

namespace DemExport {

namespace {

// Centimetres as metres with two decimals, straight into the line.
char* PutCm(char* out, int64_t cm)
{
    // The sign is written first and the digits come from the magnitude, so -5 becomes -0.05; whole
    // and part taken from a negative number would give wrong digit characters.
    if (cm < 0) {
        *out++ = '-';
        cm = -cm;
    }
    // 12345 splits into whole 123 and part 45, and gives 123.45.
    const int64_t whole = cm / 100, part = cm % 100;
    char digits[24];
    int n = 0;
    int64_t w = whole;
    // Digits come lowest first. The test at the end lets the loop run once for 0 too, so 7 cm
    // becomes 0.07 and not .07. The 24 places are more than the 19 digits an int64_t can have.
    do {
        digits[n++] = char('0' + w % 10);
        w /= 10;
    } while (w != 0);
    while (n > 0)
        *out++ = digits[--n];
    *out++ = '.';
    *out++ = char('0' + part / 10);
    *out++ = char('0' + part % 10);
    return out;
}

// Each value brings its own leading blank, so a row is built by calling this once per cell with no
// separator logic. The return value is the new end of the line, which the next call continues
// from.
char* PutValue(char* out, uint32_t height)
{
    *out++ = ' ';
    // Height 0 stands for a cell without a height. The text must stay equal to the NODATA_VALUE
    // that GridHeader writes, or readers would take it for a real height.
    if (height == 0) {
        std::memcpy(out, "-9999", 5);
        return out + 5;
    }
    return PutCm(out, height);
}

QByteArray Metres2(double metres) { return FloatToPointStr(metres, 2).toLatin1(); }

// The corner passed in is the outer corner of the south-west cell, not its centre; callers
// subtract half a cell from the coordinate of the point. The blank line at the end separates the
// header from the rows.
QByteArray GridHeader(int64_t columns, int64_t rows, double xll, double yll, double cell)
{
    return "NCOLS " + QByteArray::number(columns) + "\r\nNROWS " + QByteArray::number(rows) + "\r\nXLLCORNER " +
           Metres2(xll) + "\r\nYLLCORNER " + Metres2(yll) + "\r\nCELLSIZE " + Metres2(cell) +
           "\r\nNODATA_VALUE -9999\r\n\r\n";
}

// The exports take row pointers straight into Heights, so its size must match the header exactly.
// The product is formed in size_t, since two large counts could overflow 32 bits.
bool Usable(const TDem& dem)
{
    const TDemHeader& h = dem.Header;
    return h.Cellsize100 > 0 && h.EastingCount > 0 && h.NorthingCount > 0 &&
           dem.Heights.size() == size_t(h.EastingCount) * size_t(h.NorthingCount);
}

// The commit of a finished file; a stop or failure drops the temporary.
TResult Finish(QSaveFile& file, bool written, bool stopped)
{
    // A stop is tested before the commit, so a file that was whole up to the stopped row still
    // does not replace the target. In the next test commit is reached only when every write
    // succeeded.
    if (stopped) {
        file.cancelWriting();
        return TResult::Stopped;
    }
    if (!written || !file.commit()) {
        file.cancelWriting();
        return TResult::Failed;
    }
    return TResult::Created;
}

// C++ division truncates towards zero, so one is taken off when there is a remainder and the signs
// differ: -150000 / 100000 gives -1, the floor is -2. CeilDiv mirrors this through the negated
// value: 150000 gives 2.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// A model with heights to write, and its file open for writing.
bool OpenForModel(const TDem& dem, QSaveFile& file) { return Usable(dem) && file.open(QIODevice::WriteOnly); }

}

TResult ExportEsriAsciiGrid(const TDem& dem, const QString& fileName, const TStop& stop, const TStep& step)
{
    const TDemHeader& h = dem.Header;
    QSaveFile file(fileName);
    if (!OpenForModel(dem, file))
        return TResult::Failed;
    // Half a cell in metres, from centimetres: a cell of 500 gives 2.5.
    const double half = h.Cellsize100 / 200.0;
    bool ok = file.write(GridHeader(h.EastingCount, h.NorthingCount, h.EastingMin100 / 100.0 - half,
                                    h.NorthingMin100 / 100.0 - half, h.Cellsize100 / 100.0)) >= 0;
    // 16 bytes hold the longest value: a blank and a uint32_t height take at most 12, as in
    // 42949672.95. The 4 extra bytes cover the line end.
    std::vector<char> line(size_t(h.EastingCount) * 16 + 4);
    for (int32_t r = 0; ok && r < h.NorthingCount; ++r) {
        if (stop && stop())
            return Finish(file, ok, true);
        char* out = line.data();
        // Rows are written in stored order. Row 0 is the northernmost, which is also the first row
        // of an ESRI grid.
        const uint32_t* row = dem.Heights.data() + size_t(r) * size_t(h.EastingCount);
        for (int32_t c = 0; c < h.EastingCount; ++c)
            out = PutValue(out, row[c]);
        *out++ = '\r';
        *out++ = '\n';
        // A short write counts as a failure; it ends the loop through ok and makes Finish drop the
        // file.
        ok = file.write(line.data(), out - line.data()) == out - line.data();
        if (step)
            step(r + 1);
    }
    return Finish(file, ok, false);
}

TResult ExportAsciiGridXyz(const TDem& dem, const QString& fileName, const TStop& stop, const TStep& step)
{
    const TDemHeader& h = dem.Header;
    QSaveFile file(fileName);
    if (!OpenForModel(dem, file))
        return TResult::Failed;
    bool ok = true;
    // 64 bytes cover one point even at the limits of int64_t: two coordinates of 21, a height of
    // 11, two blanks and the line end make 57.
    std::vector<char> line(size_t(h.EastingCount) * 64 + 4);
    int done = 0;
    // The list runs from south to north, so the stored rows are read backwards. That is why
    // progress needs its own counter.
    for (int32_t r = h.NorthingCount - 1; ok && r >= 0; --r) {
        if (stop && stop())
            return Finish(file, ok, true);
        char* out = line.data();
        // Widened to 64 bits before multiplying, since row times cell size in centimetres can
        // exceed 32 bits.
        const int64_t north = int64_t(h.NorthingMax100) - int64_t(r) * h.Cellsize100;
        const uint32_t* row = dem.Heights.data() + size_t(r) * size_t(h.EastingCount);
        for (int32_t c = 0; c < h.EastingCount; ++c) {
            out = PutCm(out, int64_t(h.EastingMin100) + int64_t(c) * h.Cellsize100);
            *out++ = ' ';
            out = PutCm(out, north);
            *out++ = ' ';
            // PutCm and not PutValue: the list has no header that could declare a no-data value,
            // so a height of 0 appears as 0.00.
            out = PutCm(out, row[c]);
            *out++ = '\r';
            *out++ = '\n';
        }
        ok = file.write(line.data(), out - line.data()) == out - line.data();
        if (step)
            step(++done);
    }
    return Finish(file, ok, false);
}

QString TileFileName(const QString& fileName, int64_t x, int64_t y)
{
    // Only the part after the last dot is cut, together with the dot: a.b.asc with 600000 and
    // 200000 becomes a.b_600000_200000.asc. The numbers are the tile's south-west point in metres,
    // which keeps the names of one export apart.
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return base + QLatin1Char('_') + QString::number(x) + QLatin1Char('_') + QString::number(y) + QStringLiteral(".asc");
}

namespace {

// The kilometre square that the tiles fill, with the distance from one tile to the next.
struct TTileRaster {
    int64_t South, North, West, East;   // kilometres
    int64_t Step;                       // metres
};

// The bounds are rounded outwards to whole kilometres, so the tiles cover the model completely: a
// west edge at 599950 m gives 599. A tile advances by 1000 cells, which in metres is 10 times the
// cell size in centimetres: 50 cm gives 500 m.
TTileRaster Raster(const TDemHeader& h)
{
    return {FloorDiv(h.NorthingMin100, 100000), CeilDiv(h.NorthingMax100, 100000), FloorDiv(h.EastingMin100, 100000),
            CeilDiv(h.EastingMax100, 100000), 10 * int64_t(h.Cellsize100)};
}

}

int64_t TileCount(const TDem& dem)
{
    const TDemHeader& h = dem.Header;
    // The callers need not have tested the model, so a zero cell size is caught before the
    // divisions.
    if (h.Cellsize100 == 0)
        return 0;
    const TTileRaster t = Raster(h);
    // Kilometres times 1000 over a step of 10 times the cell size reduces to kilometres times 100
    // over the cell size. 3 km with 200 cm cells gives 300 / 200, rounded up to 2, the same as the
    // tile loop takes with its step of 2000 m.
    return std::abs(CeilDiv((t.North - t.South) * 100, h.Cellsize100) * CeilDiv((t.East - t.West) * 100, h.Cellsize100));
}

TResult ExportEsriAsciiGridTiles(const TDem& dem, const QString& fileName, QStringList& created, const TStop& stop,
                                 const TStep& step)
{
    created.clear();
    if (!Usable(dem))
        return TResult::Failed;
    const TDemHeader& h = dem.Header;
    const TTileRaster t = Raster(h);
    const int64_t C = h.Cellsize100;
    const double half = C / 200.0;
    // A tile has 1001 points a side but advances by 1000, so neighbouring tiles repeat the row or
    // column on their common edge.
    std::vector<char> line(1001 * 16 + 4);
    int done = 0;
    TResult result = TResult::Created;
    for (int64_t y = t.South * 1000; y < t.North * 1000; y += t.Step)
        for (int64_t x = t.West * 1000; x < t.East * 1000; x += t.Step) {
            // Tiles already committed stay on disk and in created; only the tiles not yet begun
            // are missing after a stop.
            if (stop && stop())
                return TResult::Stopped;
            const QString name = TileFileName(fileName, x, y);
            QSaveFile file(name);
            bool ok = file.open(QIODevice::WriteOnly);
            ok = ok && file.write(GridHeader(1001, 1001, double(x) - half, double(y) - half, C / 100.0)) >= 0;
            // Rows count down from the north edge, so the tile's south row is found first and its
            // top row lies 1000 above. With the north edge at 201000 m, y at 200000 and 1 m cells
            // the south row is 1000 and row0 is 0.
            const int64_t row0 = (int64_t(h.NorthingMax100) - y * 100) / C - 1000;
            const int64_t col0 = (x * 100 - int64_t(h.EastingMin100)) / C;
            for (int64_t k = 0; ok && k <= 1000; ++k) {
                const int64_t r = row0 + k;
                char* out = line.data();
                const bool rowIn = r >= 0 && r < h.NorthingCount;
                for (int64_t i = 0; i <= 1000; ++i) {
                    const int64_t c = col0 + i;
                    // Points beyond the model are passed as height 0 and so come out as -9999. The
                    // range tests come before At, because row0 and col0 can lie outside the model.
                    out = PutValue(out, rowIn && c >= 0 && c < h.EastingCount ? dem.At(int32_t(r), int32_t(c)) : 0);
                }
                *out++ = '\r';
                *out++ = '\n';
                ok = file.write(line.data(), out - line.data()) == out - line.data();
            }
            // One failed tile does not end the run: the others are still tried, and the result is
            // Failed even though created holds the tiles that succeeded.
            if (Finish(file, ok, false) == TResult::Created) {
                created << name;
            } else {
                SilentErrorLog(QStringLiteral("TDemExportDlg.ExportEsriAsciiGridTiles.ExportTiles\r\n") + name);
                result = TResult::Failed;
            }
            if (step)
                step(++done);
        }
    return result;
}

QString ProposedFileName(const TDem& dem, bool xyz)
{
    const QFileInfo info(dem.Filename);
    const QString base = info.suffix().isEmpty() ? dem.Filename
                                                 : dem.Filename.left(dem.Filename.size() - info.suffix().size() - 1);
    return base + (xyz ? QStringLiteral("_AsciiGridXyz.xyz") : QStringLiteral("_EsriAsciiGrid.asc"));
}

}

namespace DemExportDlg {

THooks& Hooks()
{
    // One set of hooks for the whole program, made at the first call. Command does nothing until
    // both dialogs are installed here.
    static THooks hooks;
    return hooks;
}

void Command()
{
    try {
        TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
        if (!kmd || !kmd->Dem || !kmd->Dem->Loaded || !Hooks().Dialog || !Hooks().SaveDialog)
            return;
        static TChoice choice;   // kept for the rest of the run
        if (!Hooks().Dialog(choice))
            return;
        const TDem& dem = *kmd->Dem;
        const bool xyz = !choice.EsriAsciiGrid;
        const QString name =
            xyz ? Hooks().SaveDialog(QStringLiteral("Export ASCII Grid XYZ"), QStringLiteral("ASCII Grid XYZ (*.xyz)"),
                                     DemExport::ProposedFileName(dem, true))
                : Hooks().SaveDialog(QStringLiteral("Export ESRI ASCII Grid"), QStringLiteral("ESRI ASCII Grid (*.asc)"),
                                     DemExport::ProposedFileName(dem, false));
        if (name.isEmpty())
            return;
        const bool tiles = !xyz && choice.Tiles;
        // The tile count is 64 bits wide and is capped to fit the progress total; the other two
        // exports count rows.
        const int total = tiles ? int(std::min<int64_t>(DemExport::TileCount(dem), INT32_MAX)) : dem.Header.NorthingCount;
        LongWork::ShowProgressOnStatusBar(s_Export, QString(), total, 10, true);
        // Cleared before the start, or an abort left from an earlier action would stop this export
        // at its first row.
        UserAbort = false;
        const auto stop = [] { return UserAbort.load(); };
        // Runs after each row or tile: the progress is shown, then an abort is looked for, so that
        // stop can see it before the next one.
        const auto step = [total](int done) {
            LongWork::Progress(done, done);
            LongWork::TestAbort();
        };
        DemExport::TResult result;
        QStringList created;
        if (tiles)
            result = DemExport::ExportEsriAsciiGridTiles(dem, name, created, stop, step);
        else if (xyz)
            result = DemExport::ExportAsciiGridXyz(dem, name, stop, step);
        else
            result = DemExport::ExportEsriAsciiGrid(dem, name, stop, step);
        LongWork::CloseProgress();
        UserAbort = false;
        // A stopped export ends without any message, as the user asked for it.
        if (result == DemExport::TResult::Created)
            LongWork::ShowHintOnStatusBar(s_FileCreated);
        else if (result == DemExport::TResult::Failed)
            InternalErrorMessage(QStringLiteral("TDemExportDlg.Command"), name);
    } catch (const std::exception& e) {
        // An exception skips the normal close above, so the progress display is closed here as
        // well.
        LongWork::CloseProgress();
        InternalErrorMessage(QStringLiteral("TDemExportDlg.Command"), QString::fromUtf8(e.what()));
    }
}

}
