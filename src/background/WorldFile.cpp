// WorldFile.cpp — writing, copying and moving world files.
#include "background/WorldFile.h"

#include <stdexcept>
#include <exception>
#include <set>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace WorldFile {

namespace {

// Builds the six-line text that places a raster, stores it beside the picture, and carries it
// along when the raster is copied or moved. Names are derived from the raster's name by swapping
// its extension, and compared as absolute paths. Failures while writing or copying are thrown as
// exceptions and end in WriteChecked or Copy, which report them and return false. Both record what
// they stored in one shared set, which MoveWorldFile consults before it deletes anything.
const QString CrLf = QStringLiteral("\r\n");

// World files this run has written, by absolute name: the only ones a move may delete.
std::set<QString>& WrittenWorldFiles() {
    // Built on first use and kept until the program ends. No lock guards it, so writing, copying
    // and moving must not overlap between threads.
    static std::set<QString> files;
    return files;
}

// The comparison is textual: a relative name is taken from the process's current directory, and
// links are not resolved.
QString Absolute(const QString& name) { return QFileInfo(name).absoluteFilePath(); }

// Looks only at the last path part, so a dot in a folder name does not count: "maps.v2/sheet"
// gives an empty result, "a.b.png" gives ".png" with its dot.
QString ExtensionOf(const QString& fileName) {
    const QString base = QFileInfo(fileName).fileName();
    const qsizetype dot = base.lastIndexOf(u'.');
    return dot < 0 ? QString() : base.mid(dot);
}

// The world file of a raster; refused (empty) when it would be the raster itself.
QString WorldFileOfRaster(const QString& rasterFileName, const QString& worldFileExtension) {
    const QString name = WorldFileName(rasterFileName, worldFileExtension);
    if (Absolute(name) == Absolute(rasterFileName))
        return QString();
    return name;
}

void Write(const QString& worldFile, const QString& text) {
    // Written beside the old file and put in its place only when complete.
    QSaveFile file(worldFile);
    // Returning or throwing before commit() discards the temporary file, so an older world file
    // survives a failed write.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1()) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(worldFile, file.errorString()).toStdString());
    // Recorded only after the commit, so a failed write never gives a later move the right to
    // delete.
    WrittenWorldFiles().insert(Absolute(worldFile));
}

bool WriteChecked(const QString& where, const QString& rasterFileName,
                  const QString& worldFileExtension, double A, double D, double B, double E,
                  double C, double F) {
    try {
        const QString worldFile = WorldFileOfRaster(rasterFileName, worldFileExtension);
        if (worldFile.isEmpty())
            throw std::runtime_error(QStringLiteral("The world file would replace the raster \"%1\".")
                                         .arg(rasterFileName).toStdString());
        Write(worldFile, WorldFileText(A, D, B, E, C, F));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(where, QString::fromUtf8(e.what()));
        return false;
    }
}

}

QString GetRasterWorldFileExtension(const QString& rasterExtension) {
    const QString ext = rasterExtension.toLower();
    // The extension must carry its dot; "bmp" alone falls through to the empty result.
    if (ext == u".bmp")
        return QStringLiteral(".bpw");
    if (ext == u".gif")
        return QStringLiteral(".gfw");
    if (ext == u".jpg" || ext == u".jpeg" || ext == u".jpgpng")
        return QStringLiteral(".jgw");
    if (ext == u".png")
        return QStringLiteral(".pgw");
    if (ext == u".tif" || ext == u".tiff")
        return QStringLiteral(".tfw");
    return QString();
}

QString WorldFileName(const QString& rasterFileName, const QString& worldFileExtension) {
    const QString ext = ExtensionOf(rasterFileName);
    // Cuts by length from the end, so the folder stays: "maps/sheet.png" with ".pgw" loses four
    // characters and becomes "maps/sheet.pgw".
    return rasterFileName.left(rasterFileName.size() - ext.size()) + worldFileExtension;
}

QString WorldFileText(double A, double D, double B, double E, double C, double F) {
    // The first four values are multiplied by pixel numbers, hence more decimals: rounding at the
    // twelfth shifts pixel 20,000 by at most 0.00000001 units.
    return FloatToPointStr(A, 12) + CrLf + FloatToPointStr(D, 12) + CrLf + FloatToPointStr(B, 12)
        + CrLf + FloatToPointStr(E, 12) + CrLf + FloatToPointStr(C, 4) + CrLf
        + FloatToPointStr(F, 4) + CrLf;
}

bool WriteWorldFile(const QString& rasterFileName, const QString& worldFileExtension, double A,
                    double D, double B, double E, double C, double F) {
    return WriteChecked(QStringLiteral("WorldFile.WriteWorldFile"), rasterFileName,
                        worldFileExtension, A, D, B, E, C, F);
}

namespace {

// False when there was nothing to copy.
bool Copy(const QString& where, const QString& sourceRaster, const QString& destinationRaster,
          QString& sourceWorldFile) {
    // Set before the try block, because both the error message and MoveWorldFile need the name.
    // Each side takes the extension of its own raster kind, so ".jgw" can become ".tfw" with the
    // same bytes.
    sourceWorldFile = WorldFileName(sourceRaster, GetRasterWorldFileExtension(ExtensionOf(sourceRaster)));
    const QString destinationWorldFile =
        WorldFileName(destinationRaster, GetRasterWorldFileExtension(ExtensionOf(destinationRaster)));
    try {
        if (QFileInfo(sourceWorldFile).isRelative() && CurrentKmd)
            sourceWorldFile = QFileInfo(CurrentKmd->FileName).absoluteDir().filePath(sourceWorldFile);
        if (!QFileInfo::exists(sourceWorldFile))
            return false;
        // Already in place counts as success; MoveWorldFile repeats this comparison before it
        // deletes.
        if (Absolute(sourceWorldFile) == Absolute(destinationWorldFile))
            return true;
        // A destination raster without an extension gets an empty world-file extension, which
        // makes both names equal.
        if (Absolute(destinationWorldFile) == Absolute(destinationRaster))
            throw std::runtime_error("The world file would replace the raster.");
        QFile source(sourceWorldFile);
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error(source.errorString().toStdString());
        const QByteArray bytes = source.readAll();
        QSaveFile destination(destinationWorldFile);
        if (!destination.open(QIODevice::WriteOnly) || destination.write(bytes) < 0 || !destination.commit())
            throw std::runtime_error(destination.errorString().toStdString());
        // A copy of a file from this run counts as written by this run too, so a chain of moves
        // leaves no leftovers.
        if (WrittenWorldFiles().count(Absolute(sourceWorldFile)))
            WrittenWorldFiles().insert(Absolute(destinationWorldFile));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(where + CrLf + sourceWorldFile + CrLf + destinationWorldFile,
                             QString::fromUtf8(e.what()));
        return false;
    }
}

}

void CopyWorldFile(const QString& sourceRaster, const QString& destinationRaster) {
    QString sourceWorldFile;
    Copy(QStringLiteral("WorldFile.CopyWorldFile"), sourceRaster, destinationRaster, sourceWorldFile);
}

void MoveWorldFile(const QString& sourceRaster, const QString& destinationRaster) {
    QString sourceWorldFile;
    if (!Copy(QStringLiteral("WorldFile.MoveWorldFile"), sourceRaster, destinationRaster, sourceWorldFile))
        return;
    const QString key = Absolute(sourceWorldFile);
    const QString destinationKey = Absolute(
        WorldFileName(destinationRaster, GetRasterWorldFileExtension(ExtensionOf(destinationRaster))));
    // With equal names the deletion would remove the only copy. A world file that came from
    // elsewhere stays, so the move is then just a copy.
    if (key == destinationKey || !WrittenWorldFiles().count(key))
        return;
    QFile::remove(sourceWorldFile);   // a failure to delete is ignored
    // Forgotten at once, so a file that someone else later puts under this name is not deleted by
    // another move.
    WrittenWorldFiles().erase(key);
}

}
