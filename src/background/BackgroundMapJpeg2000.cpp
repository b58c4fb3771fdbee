// BackgroundMapJpeg2000.cpp — JPEG 2000 files into JPEG files through opj_decompress.
#include "background/BackgroundMapJpeg2000.h"

#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QUuid>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapPdf.h"
#include "background/BackgroundMapSys.h"
#include "background/Bmp.h"
#include "background/GeorefRaster.h"
#include "background/WorldFile.h"
#include "background/ZelkJpeg.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"

namespace BackgroundMapJpeg2000 {

namespace {

// The decoded image (a BMP the tool wrote) as a JPEG of quality 95; the width in pixels.
bool BmpToJpeg(const QString& bmp, const QString& jpeg, int32_t& width) {
    // The BMP loader delivers through the global CurrentRaster and may touch the global
    // georeference and resolution. It is pointed at a local raster, and all three globals are put
    // back before the first return, so the raster in use outside does not change.
    TRaster raster;
    TRaster* const savedRaster = CurrentRaster;
    const GeorefRaster::TGeoreference savedGeoref = GeorefRaster::Georef;
    const int32_t savedDpi = BackgroundMapDpi;
    CurrentRaster = &raster;
    QString scratch = bmp;
    const bool read = Bmp::LoadBmpBackgroundMap(scratch, bmp, BackgroundMapOptions::lmReload);
    CurrentRaster = savedRaster;
    GeorefRaster::Georef = savedGeoref;
    BackgroundMapDpi = savedDpi;
    if (!read || !raster.Bits)
        return false;
    // Handed out for WriteGeoreference, which divides the map extent by it to get the pixel size.
    width = raster.Width;
    QFile out(jpeg);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ZelkJpeg::TJpegWriter writer;
    bool ok = writer.JpegWriteBegin(out, raster.Width, raster.Height, 95, 600);
    // Bits are rounded up to whole bytes with no further padding: 5 pixels of 4 bits are 20 bits
    // and take 3 bytes. Every row start below depends on this.
    const int64_t rowBytes = (int64_t(raster.Width) * raster.BitCount + 7) / 8;
    std::vector<uint8_t> bgr(size_t(raster.Width) * 3);
    for (int32_t y = 0; ok && y < raster.Height; ++y) {
        const uint8_t* row = raster.Bits.get() + y * rowBytes;
        // Rows of 24 bits go to the writer as they are; all others are first expanded through the
        // palette into the same blue, green, red order.
        if (raster.BitCount == 24) {
            ok = writer.JpegWriteRow(row);
            continue;
        }
        for (int32_t x = 0; x < raster.Width; ++x) {
            int index = 0;
            // Packed pixels start at the high end of the byte. With 4 bits, pixel 3 is the low
            // half of byte 1; with 1 bit, pixel 0 is bit 7. Any depth other than 24, 8 or 4 is
            // read as 1 bit.
            if (raster.BitCount == 8)
                index = row[x];
            else if (raster.BitCount == 4)
                index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
            else
                index = (row[x / 8] >> (7 - x % 8)) & 1;
            bgr[size_t(x) * 3] = raster.Blue[index];
            bgr[size_t(x) * 3 + 1] = raster.Green[index];
            bgr[size_t(x) * 3 + 2] = raster.Red[index];
        }
        ok = writer.JpegWriteRow(bgr.data());
    }
    // JpegWriteEnd stands first so that it also runs after a failed row; the other way round, the
    // short-circuit would skip it.
    ok = writer.JpegWriteEnd() && ok;
    // Closing flushes what is still buffered, so the error is checked afterwards to notice a disk
    // that filled up at the end.
    out.close();
    return ok && out.error() == QFileDevice::NoError;
}

// North up: the fourth line is the negative pixel size, rows run south.
void WriteNorthUpWorldFile(const QString& jpeg, double c, const TGeoreference& geo) {
    // A world file gives the centre of the top left pixel, not its corner, hence the half pixel.
    // With c = 2, a left edge of 1000 and a top edge of 5000 it holds 1001 and 4999.
    WorldFile::WriteWorldFile(jpeg, QStringLiteral(".jgw"), c, 0, 0, -c, geo.LowerX + c / 2, geo.UpperY - c / 2);
}

void WriteGeoreference(const QString& source, const QString& jpeg, int32_t width) {
    const QString j2w = BackgroundMapPdf::ChangeExtension(source, QStringLiteral(".j2w"));
    const QString jgw = BackgroundMapPdf::ChangeExtension(jpeg, QStringLiteral(".jgw"));
    // Sources are tried in a fixed order: a .j2w file, then a .tab file, then the GML inside the
    // image. The first usable one wins; with none, no world file is written.
    if (QFileInfo(j2w).isFile()) {
        // QFile::copy does not overwrite, so a .jgw left from an earlier conversion would
        // otherwise stay in force.
        QFile::remove(jgw);
        QFile::copy(j2w, jgw);
        return;
    }
    TGeoreference geo;
    double c = 0;
    const QString tab = BackgroundMapPdf::ChangeExtension(source, QStringLiteral(".tab"));
    if (QFileInfo(tab).isFile() && ReadTabFile(tab, c, geo)) {
        WriteNorthUpWorldFile(jpeg, c, geo);
        return;
    }
    // ParseGmlBoundedBy leaves a corner it cannot find unchanged, so it has to start from a fresh
    // value.
    geo = TGeoreference();
    if (width > 0 && ReadGmlGeoreference(source, geo)) {
        // An extent 1000 wide over 500 pixels gives 2 per pixel. An extent without width gives 0,
        // and no world file is written.
        c = (geo.UpperX - geo.LowerX) / width;
        if (c != 0)
            WriteNorthUpWorldFile(jpeg, c, geo);
    }
}

bool ReadNumber(const QString& text, double& value) {
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

}

bool SplitLineToPoint(const QString& line, double& x, double& y, double& column, double& row) {
    try {
        // Takes the first four numbers and ignores the rest: (600000,200000) (0,0) Label "Pt 1"
        // yields 600000, 200000, 0 and 0, not the 1 of the label. A run such as 1.2.3 matches the
        // pattern but fails as a number, which rejects the line.
        static const QRegularExpression number(QStringLiteral("-?[0-9.]+"));
        QStringList runs;
        for (auto it = number.globalMatch(line); it.hasNext() && runs.size() < 4;)
            runs << it.next().captured(0);
        if (runs.size() < 4)
            return false;
        double v[4] = {};
        for (int i = 0; i < 4; ++i)
            if (!ReadNumber(runs[i], v[i]))
                return false;
        // The outputs are assigned only after all four numbers were read, so a rejected line
        // changes none of them.
        x = v[0];
        y = v[1];
        column = v[2];
        row = v[3];
        return true;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("BackgroundMapJpeg2000.ReadTabFile.SplitLineToPoint ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool ReadTabFile(const QString& fileName, double& pixelSize, TGeoreference& geo) {
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // A final line break ends the last line; it starts none.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (lines.isEmpty())
            return false;
        bool raster = false;
        for (int i = 0; i < lines.size(); ++i) {
            const QString l = lines[i].trimmed();
            if (l.contains(QStringLiteral("Type \"RASTER\"")))
                raster = true;
            // Points count only after the raster type line. The four point lines must also be
            // followed by at least one more line, or the position is skipped.
            if (!raster || !l.startsWith(QLatin1Char('(')) || !l.contains(QLatin1Char(')')) || !l.contains(QLatin1Char(','))
                || i + 4 >= lines.size())
                continue;
            double px[4], py[4], pc[4], pr[4];
            bool all = true;
            for (int k = 0; k < 4 && all; ++k)
                all = SplitLineToPoint(lines[i + k].trimmed(), px[k], py[k], pc[k], pr[k]);
            // The third point's column is the divisor below. If it is 0 or one of the four lines
            // is unreadable, the search goes on with the next line.
            if (!all || pc[2] == 0)
                continue;
            // Relies on the order of the points: the second is taken as the upper right corner and
            // the fourth as the lower left. With x of 1200 and 1000 and a third-point column of
            // 100, the pixel size is 2.
            geo.LowerX = px[3];
            geo.LowerY = py[3];
            geo.UpperX = px[1];
            geo.UpperY = py[1];
            pixelSize = (px[1] - px[3]) / pc[2];
            return true;
        }
        return false;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("BackgroundMapJpeg2000.ReadTabFile.ReadTabFile ") + QString::fromUtf8(e.what()));
        return false;
    }
}

namespace {

// The leading run of digits, ".", "-" and blanks of a corner, read as x and y.
void ReadCorner(const QString& text, const QString& tag, double& x, double& y) {
    // A missing tag, or a corner without a blank between its numbers, leaves x and y unchanged,
    // whereas unreadable numbers set both to 0.
    const int at = text.indexOf(tag);
    if (at < 0)
        return;
    const QString rest = text.mid(at + tag.size()).trimmed();
    int n = 0;
    while (n < rest.size() && (rest[n].isDigit() || rest[n] == u'.' || rest[n] == u' ' || rest[n] == u'-'))
        ++n;
    const QString run = rest.left(n).trimmed();
    // The first blank divides x from y. In a corner with three numbers the remainder still holds a
    // blank, fails as a number, and both values become 0.
    const int blank = run.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return;
    double a = 0, b = 0;
    if (ReadNumber(run.left(blank), a) && ReadNumber(run.mid(blank + 1).trimmed(), b)) {
        x = a;
        y = b;
    } else {
        x = y = 0;
    }
}

}

bool ParseGmlBoundedBy(const QString& text, TGeoreference& geo) {
    const QString open = QStringLiteral("<gml:boundedBy>");
    const int at = text.indexOf(open);
    // Without the opening tag the whole text is searched.
    const QString box = at < 0 ? text : text.mid(at + open.size());
    const int epsg = box.indexOf(QStringLiteral("EPSG::"));
    if (epsg >= 0) {
        // Skips the six characters of the marker and collects digits, so EPSG::2056 gives 2056.
        // The bound on value stops after nine digits at most, before the int could overflow.
        int n = epsg + 6, value = 0;
        while (n < box.size() && box[n].isDigit() && value < 100000000)
            value = value * 10 + box[n++].digitValue();
        geo.Epsg = value;
    }
    ReadCorner(box, QStringLiteral("<gml:lowerCorner>"), geo.LowerX, geo.LowerY);
    ReadCorner(box, QStringLiteral("<gml:upperCorner>"), geo.UpperX, geo.UpperY);
    // True is returned even when no corner was found; WriteGeoreference notices that case by the
    // pixel size of 0.
    return true;
}

// Looks for the GML text inside a binary file by taking each run of text bytes that begins with a
// gml tag. The opening and closing boundedBy tags must lie in the same run.
bool ReadGmlGeoreferenceFromBytes(const QByteArray& bytes, TGeoreference& geo) {
    static const QByteArray start("<gml:"), open("<gml:boundedBy>"), close("</gml:boundedBy>");
    const int64_t size = bytes.size();
    int64_t i = 0;
    while (i < size - 10) {
        const int64_t found = bytes.indexOf(start, i);
        if (found < 0 || found >= size - 10)
            return false;
        // Text from blank to "z" and line feeds; any other byte ends it.
        int64_t end = found;
        while (end < size) {
            const uint8_t c = uint8_t(bytes[end]);
            if (!((c >= ' ' && c <= 'z') || c == '\n'))
                break;
            ++end;
        }
        const QByteArray text = bytes.mid(found, end - found);
        const int64_t o = text.indexOf(open);
        if (o >= 0 && text.indexOf(close, o) >= 0) {
            const int64_t c = text.indexOf(close, o);
            // The text is cut right after the closing tag, so corners or codes further on cannot
            // be picked up by mistake.
            return ParseGmlBoundedBy(QString::fromLatin1(text.left(c + close.size())), geo);
        }
        // Continues behind the run just examined, and always at least one byte further, so the
        // loop comes to an end.
        i = std::max(end, found + 1);
    }
    return false;
}

bool ReadGmlGeoreference(const QString& fileName, TGeoreference& geo) {
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        return ReadGmlGeoreferenceFromBytes(file.readAll(), geo);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("BackgroundMapJpeg2000.ReadGmlGeoreference ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool ConvertJp2ToJpg(const TKmd& kmd, QString& record) {
    try {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("opj_decompress"));
        if (program.isEmpty()) {
            ErrorMessage(QStringLiteral("BackgroundMapJpeg2000.ConvertJp2ToJpg: openjpeg tool not found!"), QString(), 0);
            return false;
        }
        // The outside program receives this path, so it is made absolute and does not depend on a
        // working folder.
        const QString source = QFileInfo(BackgroundMapOptions::BackgroundMapFileName(kmd, record)).absoluteFilePath();
        if (!QFileInfo(source).isFile())
            return false;
        const QString folder = Platform::TempFolder();
        if (folder.isEmpty()) {
            ErrorMessage(QStringLiteral("BackgroundMapJpeg2000.ConvertJp2ToJpg: Cannot create temporary bmp file"),
                         Platform::TempFolderPath(), 0);
            return false;
        }
        QString bmp;
        do
            bmp = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".bmp"));
        while (QFileInfo::exists(bmp));
        const QString target = BackgroundMapPdf::ChangeExtension(source, QStringLiteral(".jpg"));
        // The JPEG is written under a temporary name beside the target, so a failure while writing
        // does not damage a JPEG already there.
        const QString temporary =
            target + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
        const bool ran = BackgroundMapPdf::RunOutsideProgram(
            program, {QStringLiteral("-i"), source, QStringLiteral("-o"), bmp}, Jp2TimeoutMs,
            s_Create + QStringLiteral("  ") + QFileInfo(target).fileName());
        int32_t width = 0;
        // Each step runs only if the one before it succeeded, and the target is replaced last,
        // from a completely written file.
        const bool converted = ran && QFileInfo(bmp).isFile() && BmpToJpeg(bmp, temporary, width)
                               && BackgroundMapPdf::MoveOutputOnto(temporary, target);
        // The decoded BMP is removed on success and failure alike.
        QFile::remove(bmp);
        if (!converted) {
            QFile::remove(temporary);
            ErrorMessage(QStringLiteral("Convert to JPEG failed or took too long!"), source, 0);
            return false;
        }
        // Needs the width from BmpToJpeg and the final file name, so it comes after the move. It
        // reports nothing back: an image without a georeference still counts as converted.
        WriteGeoreference(source, target, width);
        // The record is changed only after success, and only in the extension: a folder written in
        // the record stays as it is.
        SetFirstField(record, BackgroundMapPdf::ChangeExtension(GetFirstField(record), QStringLiteral(".jpg")));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapJpeg2000.ConvertJp2ToJpg"), QString::fromUtf8(e.what()));
        return false;
    }
}

}
