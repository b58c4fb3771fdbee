/*
 * Colours each cell of a vegetation-height grid by a class table or a grey ramp and saves the
 * picture as a GeoTIFF with a world file. Command drives the run: BuildClassifiedImage fills the
 * raster through ClassifiedRgb or ClassifiedGrey, then the TIFF is saved, the settings are stored
 * and the world file follows. The table is ClassList, which class files, stored parameter strings,
 * built-in defaults and the edit methods replace or change. Heights are whole centimetres, and a
 * class includes its lower bound but not its upper one, so neighbours share a bound without
 * overlapping. The last class file path is program-wide state.
 */
#include "terrain/DemClassifyVegetationHeight.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QSaveFile>
#include <QTextStream>

#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"
#include "terrain/DemFilters.h"
#include "terrain/DemProductRaster.h"
#include "terrain/DemWorldFile.h"

namespace DemClassifyVegetationHeight {

namespace {

TCmyk VegCmyk(uint8_t c, uint8_t m, uint8_t y, uint8_t k) { return TCmyk{c, m, y, k}; }

// A piece of a class file line as an unsigned integer no larger than limit.
bool VegPiece(const QString& piece, uint64_t limit, uint32_t& value)
{
    bool ok = false;
    const qulonglong v = piece.trimmed().toULongLong(&ok);
    // value is written only on success. The limits the loader passes, UINT32_MAX and 255, fit in
    // 32 bits, so the cast below loses nothing. A piece such as "10.5" is refused, not rounded.
    if (!ok || v > limit)
        return false;
    value = uint32_t(v);
    return true;
}

}  // namespace

// Each upper bound is repeated as the next lower bound, so 0 to 29.99 m is covered without a gap.
// From 30 m upwards no class matches and ClassifiedRgb gives white.
TDemVegetationHeightClassList DefaultClasses()
{
    return {
        {QStringLiteral("Ground"), 0, 10, VegCmyk(0, 0, 200, 0), VegCmyk(0, 0, 200, 0)},
        {QStringLiteral("Orange"), 10, 200, VegCmyk(0, 40, 255, 0), VegCmyk(0, 210, 200, 0)},
        {QStringLiteral("Green-White"), 200, 1200, VegCmyk(255, 0, 255, 75), VegCmyk(0, 0, 0, 0)},
        {QStringLiteral("White"), 1200, 3000, VegCmyk(0, 0, 0, 0), VegCmyk(0, 0, 0, 0)},
    };
}

// Hands out a reference to one static string, so an assignment through it, as in
// ResetClassesToDefault, changes the path for the whole program.
QString& LastClassFile()
{
    static QString last;
    return last;
}

QString DefaultClassFolder() { return Platform::SystemFolder() + QStringLiteral("/Classify Vegetation Height"); }

QString DefaultClassFile()
{
    return DefaultClassFolder() + QStringLiteral("/Template_00_Yellow-Red-Green-White.txt");
}

int32_t ClassRgb(const TCmyk& c)
{
    int32_t cmyk = 0;
    // The ink bytes go into the packed integer in memory order. memcpy avoids the undefined
    // behaviour of reading the struct through an int32_t pointer.
    std::memcpy(&cmyk, &c, sizeof cmyk);
    return Calc::CmykToRgb(cmyk, false);
}

int32_t ClassifiedRgb(const TDemVegetationHeightClassList& classes, uint32_t h)
{
    for (const TDemVegetationHeightClass& c : classes) {
        // Past this test fromHeight100 <= h < toHeight100 holds, so the span divided by below is
        // at least 1, and a class whose bounds meet or cross is passed over.
        if (h < c.fromHeight100 || h >= c.toHeight100)
            continue;
        const int32_t from = ClassRgb(c.fromColor);
        if (h == c.fromHeight100)
            return from;
        const int32_t to = ClassRgb(c.toColor);
        const double part = double(h - c.fromHeight100) / double(c.toHeight100 - c.fromHeight100);
        int32_t rgb = 0;
        for (int shift : {0, 8, 16}) {
            const int32_t a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
            // ceil rounds towards the higher value whether the channel rises or falls: half way
            // from 0 to 255 gives 0 + 128 = 128, and half way from 255 to 0 gives 255 - 127 = 128.
            const int32_t v = a + int32_t(std::ceil(double(b - a) * part));
            rgb |= std::clamp(v, 0, 255) << shift;
        }
        return rgb;
    }
    return 0xFFFFFF;
}

// Every ramp runs from 255 at height 0 to 0 at max; the type only bends it. With max 1000 and h
// 500, t is 0.5, lin 128 and quad 64, so the linear ramp gives 127, the negative one 191 and the
// positive one 63.
uint8_t ClassifiedGrey(int32_t type, uint32_t h, int32_t max)
{
    if (max <= 0)
        return 255;   // no ramp without a highest height
    const double t = double(h) / max;
    const int64_t lin = Calc::RoundEven(255 * t), quad = Calc::RoundEven(255 * t * t);
    int64_t grey;
    switch (type) {
    case gscQuadraticNegative:
        grey = 255 - quad;
        break;
    case gscQuadraticPositive:
        grey = 255 - (2 * lin - quad);
        break;
    default:
        grey = 255 - lin;
        break;
    }
    // A height above max makes lin exceed 255 and the linear grey negative; the clamp turns that
    // into black instead of letting the cast wrap round.
    return uint8_t(std::clamp<int64_t>(grey, 0, 255));
}

bool BuildClassifiedImage(const TDemClassifyVegetationHeightRecord& r, QImage& image, QString& fault)
{
    const TDem& dem = *r.Dem;
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    if (!DemProductRaster::MakeGridImage(dem, r.IsGrayScale, image, fault))
        return false;
    const int32_t max = dem.Header.HeightMax100;
    // A grey table for the grey ramps: one entry a height up to the maximum.
    std::vector<uint8_t> greys;
    // Works out each height once rather than once a cell. The limit keeps the table to 64 MiB at
    // most; beyond it, or with max <= 0, greys stays empty and the size test in fillRow sends each
    // cell to ClassifiedGrey.
    if (r.IsGrayScale && max > 0 && max < (1 << 26)) {
        greys.resize(size_t(max) + 1);
        for (int32_t h = 0; h <= max; ++h)
            greys[size_t(h)] = ClassifiedGrey(r.GrayScaleClassificationType, uint32_t(h), max);
    }
    // ParallelRowBlocks hands out the rows, so the lambda writes only its own scan line and just
    // reads what is shared. Keep changing state, such as the last colour, local to the row.
    const auto fillRow = [&](int32_t row) {
        const uint32_t* h = dem.Heights.data() + size_t(row) * size_t(cols);
        uchar* line = image.scanLine(row);
        if (r.IsGrayScale) {
            for (int32_t c = 0; c < cols; ++c)
                line[c] = h[c] < greys.size() ? greys[h[c]] : ClassifiedGrey(r.GrayScaleClassificationType, h[c], max);
            return;
        }
        QRgb* out = reinterpret_cast<QRgb*>(line);
        // A run of equal heights costs one class search. The cache starts out valid for height 0,
        // so the first cell needs no special case.
        uint32_t lastHeight = 0;
        int32_t lastRgb = ClassifiedRgb(r.ClassList, 0);
        for (int32_t c = 0; c < cols; ++c) {
            if (h[c] != lastHeight) {
                lastHeight = h[c];
                lastRgb = ClassifiedRgb(r.ClassList, lastHeight);
            }
            // ClassifiedRgb keeps red in the low byte while QRgb has blue there, so the channels
            // are taken apart and packed again.
            out[c] = qRgb(lastRgb & 0xFF, (lastRgb >> 8) & 0xFF, (lastRgb >> 16) & 0xFF);
        }
    };
    DemFilters::ParallelRowBlocks(rows, r.Progress, fillRow);
    return true;
}

// Text for display, as it varies with the default locale; ClassFileLine gives the locale-free form
// that the loader reads back.
QString ClassListLine(const TDemVegetationHeightClass& c)
{
    const QLocale locale;
    return locale.toString(c.fromHeight100 / 100.0, 'f', 2) + QStringLiteral(" - ") +
           locale.toString(c.toHeight100 / 100.0, 'f', 2) + QStringLiteral(" m");
}

// Ten integers in the order LoadVegetationHeightClasses expects. The built-in Orange class becomes
// 10;200;0;40;255;0;0;210;200;0.
QString ClassFileLine(const TDemVegetationHeightClass& c)
{
    QStringList p{QString::number(c.fromHeight100), QString::number(c.toHeight100)};
    for (const TCmyk& k : {c.fromColor, c.toColor})
        for (uint8_t v : {k.cyan, k.magenta, k.yellow, k.black})
            p << QString::number(v);
    return p.join(QLatin1Char(';'));
}

}  // namespace DemClassifyVegetationHeight

bool TDemClassifyVegetationHeightRecord::Command()
{
    if (!DemProductRaster::CanMakeProduct(Dem, s_ClassifyVegetationHeight))
        return false;
    bool written = false;
    try {
        QImage image;
        QString fault;
        if (!DemClassifyVegetationHeight::BuildClassifiedImage(*this, image, fault)) {
            ErrorMessage(s_ClassifyVegetationHeight + QStringLiteral(": ") + fault, QString(), 0);
        } else {
            DemProductRaster::ReleaseBackgroundMapOf(Filename);
            // Tags and world file both from the record's model.
            written = DemBmp2Tiff::SaveGeoTiffForDem(Filename, image, *Dem);
            if (!written)
                ErrorMessage(FillSemicolonPlaceholders(s_CannotWrite, Filename, QString()), QString(), 0);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemClassifyVegetationHeight.Command"), ExceptionText(e));
    }
    // Reached after a failed write or an exception too, so the chosen settings are kept even when
    // no raster came out.
    SaveDataToParameterStrings();
    if (!written)
        return false;
    // Written only once the TIFF is saved. A failure here does not end the run: the result is
    // passed on to FinishRaster.
    const bool worldFile = DemWorldFile::WriteDemWorldFile(Filename, QStringLiteral(".tfw"), *Dem);
    return DemProductRaster::FinishRaster(worldFile, QStringLiteral("DemClassifyVegetationHeight.CreateTiffWorldFile"),
                                          Progress, LoadAsBackgroundMap, Filename,
                                          QStringLiteral("DemClassifyVegetationHeight.LoadBackgroundMap"));
}

void TDemClassifyVegetationHeightRecord::LoadDataFromParameterStrings()
{
    const QString where = QStringLiteral("DemClassifyVegetationHeight.LoadDataFromParameterStrings");
    DemProductRaster::ReadSettings(Dem, &TDem::ClassifyVegetationPs, where, [this](const QString& ps) {
        // A missing field means colour mode, the linear ramp and loading as a background map. The
        // mode is stored inverted: 0 is grey.
        IsGrayScale = GetIntField(ps, QLatin1Char('m'), 1) == 0;
        GrayScaleClassificationType = GetIntField(ps, QLatin1Char('g'), gscLinear);
        LoadAsBackgroundMap = GetBoolField(ps, QLatin1Char('l'), true);
        const TNumStringList& list = Dem->VegetationClassList;
        if (list.IsEmpty())
            return;
        // Collected apart and moved over at the end, so a table given up halfway leaves ClassList
        // as it was. The three settings read above stay in force either way.
        TDemVegetationHeightClassList classes;
        for (int i = 0; i < list.Count(); ++i) {
            const QString& s = list.Strings(i);
            TDemVegetationHeightClass c;
            c.fromHeight100 = GetCardinalField(s, QLatin1Char('a'), 0);
            c.toHeight100 = GetCardinalField(s, QLatin1Char('b'), 0);
            // Clamped before narrowing: a stored 300 becomes 255 instead of wrapping to 44.
            const auto byte = [&s](char code) { return uint8_t(std::clamp(GetIntField(s, QLatin1Char(code), 0), 0, 255)); };
            c.fromColor = TCmyk{byte('c'), byte('d'), byte('e'), byte('f')};
            c.toColor = TCmyk{byte('g'), byte('h'), byte('i'), byte('j')};
            if (!classes.empty() && c.fromHeight100 < classes.back().fromHeight100)
                return;   // a decreasing list is no class table
            classes.push_back(c);
        }
        ClassList = std::move(classes);
    });
}

void TDemClassifyVegetationHeightRecord::SaveDataToParameterStrings()
{
    if (!Dem)
        return;
    try {
        QString ps;
        // The field letters here and in the class strings below must match those
        // LoadDataFromParameterStrings reads.
        SetIntField(ps, QLatin1Char('m'), IsGrayScale ? 0 : 1);
        SetIntField(ps, QLatin1Char('g'), GrayScaleClassificationType);
        SetBoolField(ps, QLatin1Char('l'), LoadAsBackgroundMap);
        Dem->ClassifyVegetationPs = ps;
        TNumStringList& list = Dem->VegetationClassList;
        list.Clear();
        for (const TDemVegetationHeightClass& c : ClassList) {
            QString s;
            // The bounds are uint32_t and go in as decimal text, which also holds values above
            // INT32_MAX.
            SetStrField(s, QLatin1Char('a'), QString::number(c.fromHeight100));
            SetStrField(s, QLatin1Char('b'), QString::number(c.toHeight100));
            // Codes and bytes pair up by position: c to f hold the lower colour, g to j the upper
            // one.
            const char codes[] = "cdefghij";
            const uint8_t bytes[8] = {c.fromColor.cyan, c.fromColor.magenta, c.fromColor.yellow, c.fromColor.black,
                                      c.toColor.cyan,   c.toColor.magenta,   c.toColor.yellow,   c.toColor.black};
            for (int i = 0; i < 8; ++i)
                SetIntField(s, QLatin1Char(codes[i]), bytes[i]);
            list.Add(s);
        }
        // The model's own fields are already updated; a model with a document passes the same
        // texts on to it.
        if (Dem->Kmd) {
            Dem->Kmd->SavePStringType(ps, 1068);
            Dem->Kmd->SavePStringList(list, 30);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemClassifyVegetationHeight.SaveDataToParameterStrings"),
                             ExceptionText(e));
    }
}

// False means no document or an exception; a file that does not open is reported and still gives
// true. LastClassFile is not touched here.
bool TDemClassifyVegetationHeightRecord::LoadVegetationHeightClasses(const QString& fileName)
{
    if (!CurrentKmd)
        return false;
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            // The classes stay as they were: nothing is lost for a file that cannot be read.
            ErrorMessage(FillSemicolonPlaceholders(s_FileNotFound, fileName, QString()), QString(), 0);
            return true;
        }
        ClassList.clear();
        QTextStream in(&file);
        QChar lastSeparator;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            // Ten pieces need nine separators, so a usable line has at least 19 characters and
            // none is lost here.
            if (line.size() <= 10)
                continue;
            QChar separator = DataLineSeparator(line);
            // A line whose separator cannot be told borrows that of the last accepted line; until
            // a line has been accepted, it is skipped.
            if (separator.isNull()) {
                if (lastSeparator.isNull())
                    continue;
                separator = lastSeparator;
            }
            const QStringList pieces = line.split(separator, Qt::SkipEmptyParts);
            if (pieces.size() < 10)
                continue;   // a short line, like one of three pieces or fewer
            TDemVegetationHeightClass c;
            uint32_t v[10];
            // Bounds may use the full 32 bits, but the eight ink values must fit a byte. The first
            // bad piece ends the checks and drops this line, not the file.
            bool ok = DemClassifyVegetationHeight::VegPiece(pieces[0], UINT32_MAX, v[0]) &&
                      DemClassifyVegetationHeight::VegPiece(pieces[1], UINT32_MAX, v[1]);
            for (int i = 2; ok && i < 10; ++i)
                ok = DemClassifyVegetationHeight::VegPiece(pieces[i], 255, v[i]);
            if (!ok)
                continue;   // a piece that is no integer in range
            c.fromHeight100 = v[0];
            c.toHeight100 = v[1];
            c.fromColor = TCmyk{uint8_t(v[2]), uint8_t(v[3]), uint8_t(v[4]), uint8_t(v[5])};
            c.toColor = TCmyk{uint8_t(v[6]), uint8_t(v[7]), uint8_t(v[8]), uint8_t(v[9])};
            ClassList.push_back(c);
            lastSeparator = separator;
        }
        // Fits the top class to the model: a last class of 1200 to 3000 ends at 2500 on a grid
        // whose maximum is 2500, and at 4000 on one of 4000. When its lower bound is not below the
        // maximum it is left alone, since its bounds would meet or cross.
        if (!ClassList.empty() && Dem && Dem->Header.HeightMax100 > 0 &&
            int64_t(ClassList.back().fromHeight100) < int64_t(Dem->Header.HeightMax100))
            ClassList.back().toHeight100 = uint32_t(Dem->Header.HeightMax100);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemClassifyVegetationHeight.LoadVegetationHeightClasses"),
                             ExceptionText(e));
        return false;
    }
    return true;
}

bool TDemClassifyVegetationHeightRecord::SaveVegetationClasses(const QString& fileName) const
{
    try {
        // QSaveFile puts the new content in place only on commit, so a failed write leaves an
        // existing class file intact. Without the Text flag the "\r\n" goes out unchanged on every
        // platform.
        QSaveFile file(fileName);
        if (file.open(QIODevice::WriteOnly)) {
            QByteArray text;
            for (const TDemVegetationHeightClass& c : ClassList)
                text += DemClassifyVegetationHeight::ClassFileLine(c).toLatin1() + "\r\n";
            if (file.write(text) == text.size() && file.commit())
                return true;
        }
        ErrorMessage(FillSemicolonPlaceholders(s_CannotWrite, fileName, QString()), file.errorString(), 0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemClassifyVegetationHeight.SaveVegetationClasses"), ExceptionText(e));
    }
    return false;
}

void TDemClassifyVegetationHeightRecord::ResetClassesToDefault(int32_t flag)
{
    QString& last = DemClassifyVegetationHeight::LastClassFile();
    if (flag == 0 && !last.isEmpty() && QFileInfo::exists(last) && LoadVegetationHeightClasses(last))
        return;
    ClassList = DemClassifyVegetationHeight::DefaultClasses();
    // last refers to the program-wide path, so a later call with flag 0 tries this file before the
    // built-in classes.
    if (QFileInfo::exists(DemClassifyVegetationHeight::DefaultClassFile()))
        last = DemClassifyVegetationHeight::DefaultClassFile();
}

bool TDemClassifyVegetationHeightRecord::SplitClass(int32_t index)
{
    if (index < 0 || size_t(index) >= ClassList.size())
        return false;
    // Taken before c changes, because it carries the old upper bound and end colour into the upper
    // half. c refers into the vector and is invalid after the insert below.
    TDemVegetationHeightClass copy = ClassList[size_t(index)];
    TDemVegetationHeightClass& c = ClassList[size_t(index)];
    // The mean, cut down to a whole metre: 200 to 1200 splits at 1400 / 200 * 100 = 700. The
    // 64-bit sum cannot overflow.
    const uint32_t middle = uint32_t(((uint64_t(c.fromHeight100) + c.toHeight100) / 200) * 100);
    c.toHeight100 = middle;
    // Each half gets a single colour: the lower one the old start colour, the upper one the old
    // end colour.
    c.toColor = c.fromColor;
    copy.fromHeight100 = middle;
    copy.fromColor = copy.toColor;
    copy.Name.clear();
    ClassList.insert(ClassList.begin() + index + 1, copy);
    return true;
}

bool TDemClassifyVegetationHeightRecord::RemoveClass(int32_t index)
{
    if (index < 0 || size_t(index) >= ClassList.size())
        return false;
    ClassList.erase(ClassList.begin() + index);
    // The class that moved up is stretched down to close the gap: without Orange (10 to 200),
    // Green-White runs from 10 to 1200. After removing the first class there is no lower
    // neighbour, so the next one keeps its bound.
    if (index > 0 && size_t(index) < ClassList.size())
        ClassList[size_t(index)].fromHeight100 = ClassList[size_t(index) - 1].toHeight100;
    return true;
}

namespace {

bool VegBoundOf(double metres, uint32_t& v)
{
    const double cm = std::round(metres * 100);
    // NaN passes both comparisons, so it needs the isfinite test. The range is checked before the
    // cast, as converting an out-of-range value would not keep it.
    if (!std::isfinite(metres) || cm < 0 || cm > double(UINT32_MAX))
        return false;
    v = uint32_t(Calc::RoundEven(metres * 100));
    return true;
}

}  // namespace

bool TDemClassifyVegetationHeightRecord::ClassFromHeightChange(int32_t index, double metres)
{
    uint32_t v = 0;
    if (index < 0 || size_t(index) >= ClassList.size() || !VegBoundOf(metres, v))
        return false;
    // The bound is shared: the class below must end where this one starts, or heights between them
    // would match no class or two.
    ClassList[size_t(index)].fromHeight100 = v;
    if (index > 0)
        ClassList[size_t(index) - 1].toHeight100 = v;
    return true;
}

bool TDemClassifyVegetationHeightRecord::ClassToHeightChange(int32_t index, double metres)
{
    uint32_t v = 0;
    if (index < 0 || size_t(index) >= ClassList.size() || !VegBoundOf(metres, v))
        return false;
    // Mirror of ClassFromHeightChange: the next class starts at the new upper bound, and the last
    // class has no neighbour to adjust.
    ClassList[size_t(index)].toHeight100 = v;
    if (size_t(index) + 1 < ClassList.size())
        ClassList[size_t(index) + 1].fromHeight100 = v;
    return true;
}
