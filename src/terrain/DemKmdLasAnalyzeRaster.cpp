// DemKmdLasAnalyzeRaster.cpp — the raster analysis against the map.
#include "terrain/DemKmdLasAnalyzeRaster.h"

#include <stdexcept>
#include <QDir>
#include <QFileInfo>

#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "languages/Strings.h"
#include "terrain/KmdLas.h"
#include "terrain/XlsxWorkbook.h"

namespace DemKmdLasAnalyzeRaster {

namespace {

// QFileInfo looks only at the file name, so a dot in a folder name is never taken for the start of
// a suffix. Only the last suffix goes: "area.v2.kmd" becomes "area.v2". A name without a suffix,
// or one that ends in a dot, comes back unchanged.
QString WithoutSuffix(const QString& fileName)
{
    const QFileInfo info(fileName);
    QString base = fileName;
    if (!info.suffix().isEmpty())
        base.chop(info.suffix().size() + 1);
    return base;
}

// Packs the colour in the byte order of the class table, red lowest, because ClassIndex compares
// the whole number. Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. Alpha is dropped, so
// a black pixel is 0 whatever its transparency.
uint32_t PixelColor(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return uint32_t(qRed(c)) | (uint32_t(qGreen(c)) << 8) | (uint32_t(qBlue(c)) << 16);
}

// A class table with fewer names than classes gives empty labels instead of an index out of range.
QString ClassName(const TKmdLas& las, int i) { return i < las.ClassNames.size() ? las.ClassNames[i] : QString(); }

}  // namespace

QString MapImageFileName(const QString& mapFileName)
{
    return WithoutSuffix(mapFileName) + QStringLiteral("_RuzadidazazoBaseMap.png");
}
QString ModelImageFileName(const QString& kmdLasFileName)
{
    return WithoutSuffix(kmdLasFileName) + QStringLiteral("_RuzadidazazoBaseMap_Model.png");
}
QString OutputFileName(const QString& mapFileName) { return WithoutSuffix(mapFileName) + QStringLiteral("_RasterAnalysis.xlsx"); }

// Only the first ten rows take part, as the count arrays hold ten entries. When two rows share a
// colour the earlier one gets all its pixels. A colour found in row 9 returns the same 9 as a
// colour not found, so callers treat 9 as no class.
int ClassIndex(const TKmdLas& las, uint32_t color)
{
    for (size_t i = 0; i < las.ClassColors.size() && i < 10; ++i)
        if (las.ClassColors[i] == color)
            return int(i);
    return 9;
}

bool Analyze(const TKmdLas& las, const QImage& map, const QImage& model, TRasterAnalysis& a, QString& error)
{
    // Starting from a fresh result lets the caller reuse the object. When the sizes differ, only
    // the four dimensions are filled.
    a = TRasterAnalysis();
    a.Width = map.width();
    a.Height = map.height();
    a.ModelWidth = model.width();
    a.ModelHeight = model.height();
    // The third pass compares the pixels at the same x and y of both images, so nothing can be
    // counted unless the sizes agree.
    if (map.size() != model.size()) {
        error = QStringLiteral("The map image (%1 x %2 pixels) and the model image (%3 x %4 pixels) differ in size.")
                    .arg(a.Width).arg(a.Height).arg(a.ModelWidth).arg(a.ModelHeight);
        return false;
    }
    for (int x = 0; x < a.Width; ++x)
        for (int y = 0; y < a.Height; ++y) {
            const uint32_t c = PixelColor(map, x, y);
            // Black is tested before the class lookup, so it goes to entry 9 even if a class row
            // has colour 0. Each map pixel raises exactly one counter: MapCounts and
            // MapColorNotFound together add up to Width * Height.
            if (c == 0) {
                ++a.MapCounts[9];
                continue;
            }
            const int i = ClassIndex(las, c);
            if (i == 9)
                ++a.MapColorNotFound;
            else
                ++a.MapCounts[size_t(i)];
        }
    for (int x = 0; x < a.Width; ++x)
        for (int y = 0; y < a.Height; ++y) {
            const uint32_t c = PixelColor(model, x, y);
            if (c == 0) {
                ++a.ModelBlack;
                continue;
            }
            int i = ClassIndex(las, c);
            // Class 8 is folded into class 7 for the model, so ModelCounts[8] stays 0. The matrix
            // pass below folds the model class in the same way, which keeps the two results
            // comparable.
            if (i == 8)
                i = 7;
            if (i == 9)
                ++a.ModelColorNotFound;
            else
                ++a.ModelCounts[size_t(i)];
        }
    for (int x = 0; x < a.Width; ++x)
        for (int y = 0; y < a.Height; ++y) {
            const int m = ClassIndex(las, PixelColor(map, x, y));
            int k = ClassIndex(las, PixelColor(model, x, y));
            // A pixel is left out when the map colour belongs to no class or the model shows class
            // 6. Every other pixel lands in the matrix, so IgnoreCell plus the sum of all matrix
            // cells is the number of pixels.
            if (m == 9 || k == 6) {
                ++a.IgnoreCell;
                continue;
            }
            if (k == 8)
                k = 7;
            ++a.Matrix[size_t(m)][size_t(k)];
        }
    return true;
}

bool WriteWorkbook(const TKmdLas& las, const TRasterAnalysis& a, const QString& fileName, QString& error)
{
    Xlsx::TWorkbook book;
    Xlsx::TSheet& s = book.AddSheet(QStringLiteral("Raster Analysis"));
    s.Text(1, 1, QStringLiteral("Raster Analysis"));
    s.Bold(QStringLiteral("A1"));
    s.FontSize(QStringLiteral("A1"), 16);
    s.RowHeight(1, 24);
    s.RowHeight(2, 30);
    s.Bold(QStringLiteral("A2:K2"));
    s.Centre(QStringLiteral("A2:K2"));
    s.Wrap(QStringLiteral("A2:K2"));
    // The seven classes of the matrix, in the order of its rows and columns.
    const int written[] = {0, 1, 2, 3, 4, 5, 7};
    // Row and column numbers start at 1, so the matrix fills C3:I9. Position j is not the class
    // number: the list skips class 6, and the last row and column, 9 and I, hold class 7.
    for (int j = 0; j < 7; ++j) {
        s.Text(2, 3 + j, ClassName(las, written[j]));
        s.Text(3 + j, 2, ClassName(las, written[j]));
    }
    s.Text(2, 10, QStringLiteral("Total Map"));
    s.Text(2, 11, QStringLiteral("Correct Map %"));
    s.Bold(QStringLiteral("B3:B11"));
    s.Text(10, 2, QStringLiteral("Total Model"));
    s.Text(11, 2, QStringLiteral("Correct Model %"));
    // The diagonal of the matrix, where map and model have the same class.
    for (const char* d : {"C3", "D4", "E5", "F6", "G7", "H8", "I9"})
        s.Bold(QString::fromLatin1(d));
    // Both colours are taken only when row 3 exists, the higher of the two indices used; otherwise
    // both are -1.
    const int32_t undergrowth = las.ClassColors.size() > 3 ? Xlsx::ColorToRgb(las.ClassColors[1]) : -1;
    const int32_t vegetation = las.ClassColors.size() > 3 ? Xlsx::ColorToRgb(las.ClassColors[3]) : -1;
    for (const char* r : {"D4:E5", "L5:N5", "E13:E15"})
        s.Fill(QString::fromLatin1(r), undergrowth);
    for (const char* r : {"F6:H8", "L8:N8", "H13:H15"})
        s.Fill(QString::fromLatin1(r), vegetation);

    s.Text(15, 1, QStringLiteral("***RuzadidazazoBaseMap"));
    s.Text(16, 1, QStringLiteral("RuzadidazazoBaseMapBmp.Height: ") + QString::number(a.Height));
    s.Text(17, 1, QStringLiteral("RuzadidazazoBaseMap.Width: ") + QString::number(a.Width));
    // The ten classes take rows 18 to 27, which is why the next line stands at 28. The model block
    // below repeats this from row 33 to 42. All ten classes are listed here, including those the
    // matrix leaves out.
    for (int i = 0; i < 10; ++i)
        s.Text(18 + i, 1, ClassName(las, i) + QStringLiteral(": ") + QString::number(a.MapCounts[size_t(i)]));
    s.Text(28, 1, QStringLiteral("ColorNotFound: ") + QString::number(a.MapColorNotFound));
    s.Text(30, 1, QStringLiteral("***Model"));
    s.Text(31, 1, QStringLiteral("ModelBmp.Height: ") + QString::number(a.ModelHeight));
    s.Text(32, 1, QStringLiteral("ModelBmp.Width: ") + QString::number(a.ModelWidth));
    for (int i = 0; i < 10; ++i)
        s.Text(33 + i, 1, ClassName(las, i) + QStringLiteral(": ") + QString::number(a.ModelCounts[size_t(i)]));
    s.Text(43, 1, QStringLiteral("ColorNotFound: ") + QString::number(a.ModelColorNotFound));
    s.Text(45, 1, QStringLiteral("***Analayse"));
    s.Text(46, 1, QStringLiteral("IgnoreCell: ") + QString::number(a.IgnoreCell));

    // Numbers, not texts: the totals and percentages below add them up.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            s.Number(3 + r, 3 + c, a.Matrix[size_t(written[r])][size_t(written[c])]);
    for (int r = 3; r <= 9; ++r) {
        const QString n = QString::number(r);
        s.Formula(r, 10, QStringLiteral("=SUM(C") + n + QStringLiteral(":I") + n + QStringLiteral(")"));
        // Rows and columns of the matrix both start at 3, so the diagonal cell of row r is in
        // column r: row 4 gives D4. With D4 = 80 and a row total J4 = 100, K4 shows 80.
        const QString diagonal = Xlsx::ColumnName(r) + n;
        s.Formula(r, 11, QStringLiteral("=ROUND(") + diagonal + QStringLiteral("/J") + n + QStringLiteral("*100,1)"));
    }
    for (int c = 3; c <= 9; ++c) {
        const QString col = Xlsx::ColumnName(c);
        s.Formula(10, c, QStringLiteral("=SUM(") + col + QStringLiteral("3:") + col + QStringLiteral("9)"));
        s.Formula(11, c, QStringLiteral("=ROUND(") + col + QString::number(c) + QStringLiteral("/") + col +
                             QStringLiteral("10*100,1)"));
    }
    // Classes 1 and 2 judged as one group: a mix-up between the two still counts as agreement. L5
    // is their map total, M5 the four cells they share, N5 the percentage. With J4 + J5 = 120 and
    // D4:E5 adding up to 100, N5 is 83.3. E13:E15 does the same against the model totals.
    s.Formula(5, 12, QStringLiteral("=J4+J5"));
    s.Formula(5, 13, QStringLiteral("=SUM(D4:E5)"));
    s.Formula(5, 14, QStringLiteral("=ROUND(M5/L5*100,1)"));
    s.Formula(13, 5, QStringLiteral("=D10+E10"));
    s.Formula(14, 5, QStringLiteral("=SUM(D4:E5)"));
    s.Formula(15, 5, QStringLiteral("=ROUND(E14/E13*100,1)"));
    // The same grouping for classes 3, 4 and 5, with the nine cells F6:H8 as the agreement.
    s.Formula(8, 12, QStringLiteral("=J6+J7+J8"));
    s.Formula(8, 13, QStringLiteral("=SUM(F6:H8)"));
    s.Formula(8, 14, QStringLiteral("=ROUND(M8/L8*100,1)"));
    s.Formula(13, 8, QStringLiteral("=F10+G10+H10"));
    s.Formula(14, 8, QStringLiteral("=SUM(F6:H8)"));
    s.Formula(15, 8, QStringLiteral("=ROUND(H14/H13*100,1)"));
    return book.Save(fileName, error);
}

void Command()
{
    // Without an open map or a point cloud the command ends without a message.
    TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
    if (!kmd || !kmd->Las)
        return;
    const TKmdLas& las = *kmd->Las;
    // The map image is looked for beside the map, the model image beside the point-cloud file,
    // which can be in another folder. The workbook goes beside the map.
    const QString mapImage = MapImageFileName(kmd->FileName), modelImage = ModelImageFileName(las.Filename);
    const QString output = OutputFileName(kmd->FileName);
    QString error;
    try {
        // The two images are the user's to make: one not there is said plainly.
        for (const QString& name : {mapImage, modelImage})
            if (!QFileInfo::exists(name)) {
                ErrorMessage(MergeMessageParts(s_FileNotFound, QDir::toNativeSeparators(name)), QString(), 0);
                return;
            }
        const QImage map(mapImage), model(modelImage);
        // The files exist at this point, so a null image means that its content could not be read.
        // The exception ends in the handler below as an internal error.
        if (map.isNull())
            throw std::runtime_error(("Can not read " + mapImage).toStdString());
        if (model.isNull())
            throw std::runtime_error(("Can not read " + modelImage).toStdString());
        TRasterAnalysis a;
        if (!Analyze(las, map, model, a, error)) {
            ErrorMessage(error, QString(), 0);
            return;
        }
        if (!WriteWorkbook(las, a, output, error)) {
            InternalErrorMessage(QStringLiteral("DemKmdLasAnalyzeRaster.Command: Cannot write the workbook ") + output,
                                 error);
            return;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemKmdLasAnalyzeRaster.Command"), ExceptionText(e));
        return;
    }
    // Every failure above has already returned, so only a workbook that was saved is opened.
    OpenExternalFile(output, 1);
}

}
