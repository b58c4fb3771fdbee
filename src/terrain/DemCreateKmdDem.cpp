// The DTM and DSM builder: the grid fixed, each model filled by the reader of
// its input kind, written, loaded, and their difference computed.
#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <system_error>

#include "document/Kmd.h"
#include "document/Files.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "background/BackgroundMapOptions.h"
#include "terrain/Dem.h"
#include "terrain/DemCalculateDifference.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemImportEsri.h"
#include "terrain/DemImportHgt.h"
#include "terrain/DemImportLas.h"
#include "terrain/DemImportRawData.h"
#include "terrain/DemImportTiff.h"
#include "terrain/DemLasSys.h"
#include "terrain/KmdLas.h"

namespace DemCreateKmdDem {

namespace {

constexpr const char* BuilderContext = "DemCreateKmdDem.Command";
// Models above this many nodes (16 GB of heights) are refused before the
// grids are allocated.
constexpr uint64_t MaxBuilderNodes = uint64_t(1) << 32;
// A model of points holds at most this many nodes a point, or this many
// nodes in all where that is more.
constexpr uint64_t MaxNodesPerPoint = 256, MinNodeBound = uint64_t(1) << 24;

// Truncating remainder, as the alignment rule reads.
int64_t Remainder(int64_t v, int64_t c) { return v % c; }

int32_t RoundCount(double v) { return int32_t(Calc::RoundEven(v)); }

bool ParseWholeMetres(const QString& text, int64_t& v)
{
    bool ok = false;
    v = text.trimmed().toLongLong(&ok);
    return ok;
}

// The input kinds whose grid import also takes rasters on the model's grid
// (the wizard hands a projected GeoTIFF over as a regular grid).
bool TakesGridRasters(uint8_t kind) { return kind == dgtGeoTiffProjected || kind == dgtRegularXyz || kind == dgtEsriGrid; }

uint64_t HeightsOf(const TDemAsciiData& data)
{
    uint64_t n = data.iImportedPoints;
    for (const TDemGridRaster& g : data.Rasters)
        n += g.Count;
    return n;
}

// Scattered points through the interpolation; a raster in another system
// sampled at each node over what the points gave, holes included. Without
// other points the interpolation has nothing to add and is not run.
bool ImportScattered(TDemCreateKmdDem& builder, bool isDtm, TDem& dem, const TDemAsciiData& data,
                     const std::function<void(int32_t)>& progress)
{
    if (data.Warped.empty() || data.iImportedPoints > data.iWarpedPoints) {
        if (!DemImportAscii::CommandImportRawDataByIdwInterpolation(isDtm, builder, dem, data))
            return false;
    } else if (builder.doDemRawDataPoints) {
        RawDataGrid().Bin(dem, data);
        DemImportRawData::DemDataPoint2Tiff(dem, RawDataGrid(), builder.FileNameBase);
    }
    DemImportTiff::ImportWarpedRasters(dem, data, progress);
    return true;
}

// One importer run for the input kind of a model.
bool ImportModel(TDemCreateKmdDem& builder, bool isDtm, uint8_t kind, TDem& dem, TDemAsciiData& data)
{
    const auto progress = [&builder, isDtm](int32_t percent) {
        if (builder.Wizard.Progress)
            builder.Wizard.Progress(isDtm ? 1 : 2, percent);
    };
    switch (kind) {
        case dgtEsriGrid:
            return DemImportEsri::CommandImport(isDtm, dem, data, progress) &&
                   DemImportTiff::ImportGridRasters(dem, data, progress);
        case dgtRegularXyz:
            return DemImportAscii::CommandImportGrid(isDtm, dem, data, progress) &&
                   DemImportTiff::ImportGridRasters(dem, data, progress);
        case dgtScatteredXyz:
            return ImportScattered(builder, isDtm, dem, data, progress);
        case dgtSrtm:
            if (isDtm && &dem == builder.Dtm.get())
                return DemImportHgt::CommandImport(builder);
            break;
        // A projected raster's pixels are the model's cells; degrees projected
        // into the grid are scattered points.
        case dgtGeoTiffProjected:
            return DemImportEsri::CommandImport(isDtm, dem, data, progress) &&
                   DemImportTiff::ImportGridRasters(dem, data, progress);
        case dgtGeoTiffGeographic:
            return ImportScattered(builder, isDtm, dem, data, progress);
        default:
            break;
    }
    InternalErrorMessage(QString::fromLatin1(BuilderContext),
                         (isDtm ? QStringLiteral("Unknown dtm grid type: ") : QStringLiteral("Unknown dsm grid type: ")) +
                             QString::number(kind));
    return false;
}

// Writes a model and loads the file into the document's model. The model
// then holds the written file's mapping in place of its own memory (lent
// heights go back to the raster so): the heights are not held twice while
// the products read the document's.
bool SaveAndLoad(TDem& documentDem, TDem& model, const QString& fileName)
{
    if (!documentDem.SaveKmdDem(model, false, fileName))
        return false;
    DemFile::MapUntouched(model.Filename, model.Heights);
    documentDem.Filename = model.Filename;
    documentDem.LoadKmdDem(false, true);
    return true;
}

struct TClearAtEnd {
    TDemCreateKmdDem& Builder;
    ~TClearAtEnd()
    {
        RawDataGrid().Clear();
        DemLasSys::ResetLasData();
        DemImportTiff::ReturnGridRaster(*Builder.Dtm, DtmAsciiData());
        DemImportTiff::ReturnGridRaster(*Builder.Dsm, DsmAsciiData());
    }
};

// The models of a point cloud: the DSM first (in Dsm beside a DTM, else in
// Dtm under the DTM's name), then the DTM, then their difference.
bool BuildFromLasData(TDemCreateKmdDem& builder, TDem& documentDem)
{
    const bool dtm = builder.LasDtm.Create, dsm = builder.LasDsm.Create;
    if (dsm) {
        TDem& model = dtm ? *builder.Dsm : *builder.Dtm;
        if (!DemImportLas::CommandImport(builder, model, builder.LasDsm, true))
            return false;
        if (!documentDem.SaveKmdDem(model, !dtm, dtm ? builder.KmdDsmFilename : builder.KmdDtmFilename))
            return false;
    }
    if (dtm) {
        if (!DemImportLas::CommandImport(builder, *builder.Dtm, builder.LasDtm, false))
            return false;
        if (!documentDem.SaveKmdDem(*builder.Dtm, true, builder.KmdDtmFilename))
            return false;
    }
    if (dtm && dsm) {
        if (!DemCalculateDifference::Command(builder.KmdDsmFilename, builder.KmdDtmFilename, builder.FileNameDiff))
            return false;
        documentDem.LoadKmdDem(false, true);
    }
    // The program's point-cloud file, heights above ground from the model just loaded.
    if (builder.CreateKmdLas && CurrentKmd && CurrentKmd->Las) {
        CurrentKmd->Las->Init();
        if (!CurrentKmd->Las->Save(builder.kmdLasFileName))
            return false;
    }
    return true;
}

}  // namespace

TPendingModel::TPendingModel() = default;

TPendingModel::~TPendingModel()
{
    if (Writer.joinable())
        Writer.join();
}

void TPendingModel::Start(TDem& documentDem, TDem& model, const QString& fileName)
{
    // As the save begins: the model named and marked, the document's model
    // not loaded until its file is.
    documentDem.Loaded = false;
    model.Filename = fileName;
    model.Header.SetMark();
    model.Header.Version = DemFileVersion;
    model.Header.Subversion = 0;
    DocumentDem = &documentDem;
    Written = std::make_unique<TDem>(nullptr);
    Written->Header = model.Header;
    Written->Filename = fileName;
    Written->Heights = std::move(model.Heights);
    Written->Loaded = true;
    model.Loaded = false;
    Started = true;
    const auto write = [this] {
        try {
            Fault = DemFile::Write(Written->Filename, Written->Header, Written->Heights);
        } catch (const std::exception& e) {
            Fault = QStringLiteral("Dem.SaveKmdDem\r\n") + QString::fromUtf8(e.what());
        }
    };
    try {
        Writer = std::thread(write);
    } catch (const std::system_error&) {
        write();   // no thread: written here
    }
}

bool TPendingModel::Finish()
{
    if (!Started || Finished)
        return Ok;
    if (Writer.joinable())
        Writer.join();
    Finished = true;
    TDem& model = *Written;
    if (!Fault.isEmpty()) {
        DemFile::ReportNotWritten(model.Filename, Fault, QStringLiteral("Dem.SaveKmdDem"));
        return Ok = false;
    }
    // As a build ends: the model on its file's pages, the document's model
    // loaded from the file, the raster's heights given back to it.
    DemFile::MapUntouched(model.Filename, model.Heights);
    DocumentDem->Filename = model.Filename;
    DocumentDem->LoadKmdDem(false, true);
    DemImportTiff::ReturnGridRaster(model, DtmAsciiData());
    return Ok = true;
}

void AlignGrid(TDemHeader& h, bool isGrid)
{
    const int64_t c = h.Cellsize100;
    if (c <= 0)
        return;
    int64_t e0 = h.EastingMin100, e1 = h.EastingMax100, n0 = h.NorthingMin100, n1 = h.NorthingMax100;
    if (isGrid) {
        e1 = e0 + c * Calc::RoundEven(double(e1 - e0) / double(c));
        n1 = n0 + c * Calc::RoundEven(double(n1 - n0) / double(c));
    } else {
        // Whole cells at once, as the centimetre steps of the rule would go.
        const auto down = [c](int64_t v) { return Remainder(v, c) > 0 ? v - Remainder(v, c) : v; };
        const auto up = [c](int64_t v) { return Remainder(v, c) > 0 ? v + (c - Remainder(v, c)) : v; };
        e0 = down(e0);
        e1 = up(e1);
        n0 = down(n0);
        n1 = up(n1);
    }
    h.EastingMin100 = int32_t(e0);
    h.EastingMax100 = int32_t(e1);
    h.NorthingMin100 = int32_t(n0);
    h.NorthingMax100 = int32_t(n1);
    h.NorthingCount = RoundCount(double(n1 - n0) / double(c) + 1);
    h.EastingCount = RoundCount(double(e1 - e0) / double(c) + 1);
}

bool Command(TDemCreateKmdDem& builder, TPendingModel* pending)
{
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->Dem || !builder.Dtm || !builder.Dsm)
        return false;
    TClearAtEnd clearAtEnd{builder};
    TDem& documentDem = *kmd->Dem;
    try {
        TDemHeader& h = builder.Dtm->Header;
        if (h.Cellsize100 == 0) {
            InternalErrorMessage(QString::fromLatin1(BuilderContext), QStringLiteral("Cellsize: 0"));
            return false;
        }
        AlignGrid(h, builder.IsGrid);

        int64_t minimal = 0, maximal = 0;
        if (!ParseWholeMetres(builder.Wizard.MinimalHeightValue, minimal) ||
            !ParseWholeMetres(builder.Wizard.MaximalHeightValue, maximal)) {
            InternalErrorMessage(QString::fromLatin1(BuilderContext));
            return false;
        }
        h.HeightMin100 = int32_t(std::clamp<int64_t>(minimal * int64_t(h.Scale), 0, INT32_MAX));
        h.HeightMax100 = int32_t(std::clamp<int64_t>(maximal * int64_t(h.Scale), INT32_MIN, INT32_MAX));

        if (builder.GridTypeDtm == dgtRegularXyz || builder.GridTypeDtm == dgtScatteredXyz)
            builder.GridTypeDtm = builder.IsGrid ? dgtRegularXyz : dgtScatteredXyz;

        if (h.EastingCount <= 0 || h.NorthingCount <= 0 ||
            uint64_t(h.EastingCount) * uint64_t(h.NorthingCount) > MaxBuilderNodes) {
            SilentErrorLog(QString::fromLatin1(BuilderContext) +
                           QStringLiteral(": grid size %1 x %2").arg(h.EastingCount).arg(h.NorthingCount));
            ErrorMessage(QStringLiteral("The model would have %1 x %2 nodes, more than a model holds. Choose a larger "
                                        "cell size or leave out the points far from the others; no model was made.")
                             .arg(h.EastingCount)
                             .arg(h.NorthingCount),
                         builder.KmdDtmFilename, 0);
            return false;
        }
        // Points interpolated into a grid far finer than they are spaced take
        // memory out of all proportion to the file and give no detail.
        const bool pointInput = builder.GridTypeDtm == dgtRegularXyz || builder.GridTypeDtm == dgtScatteredXyz ||
                                builder.GridTypeDtm == dgtGeoTiffGeographic;
        // A model of another kind than a grid takes the rasters' pixels as points.
        if (!TakesGridRasters(builder.GridTypeDtm))
            DemImportTiff::GridRastersToPoints(DtmAsciiData());
        if (!TakesGridRasters(builder.GridTypeDsm))
            DemImportTiff::GridRastersToPoints(DsmAsciiData());
        const uint64_t points = std::max(HeightsOf(DtmAsciiData()), HeightsOf(DsmAsciiData()));
        const uint64_t nodes64 = uint64_t(h.EastingCount) * uint64_t(h.NorthingCount);
        if (pointInput && builder.CreateAsciiDtm && nodes64 > std::max<uint64_t>(MaxNodesPerPoint * points, MinNodeBound)) {
            ErrorMessage(QStringLiteral("The model would have %1 x %2 nodes for %3 points, far more than the points can "
                                        "fill. Choose a larger cell size or leave out the points far from the others; "
                                        "no model was made.")
                             .arg(h.EastingCount)
                             .arg(h.NorthingCount)
                             .arg(points),
                         builder.KmdDtmFilename, 0);
            return false;
        }
        builder.CopyDtmHeaderToDsm();
        const size_t nodes = size_t(h.EastingCount) * size_t(h.NorthingCount);
        for (TDem* model : {builder.Dtm.get(), builder.Dsm.get()}) {
            const bool dtm = model == builder.Dtm.get();
            // No surface model is built: no grid for one.
            if (!dtm && !builder.CreateAsciiDsm && !(builder.GridTypeDtm == dgtLas && builder.LasDsm.Create && builder.LasDtm.Create))
                continue;
            // A raster that is the grid lends its heights to the model.
            if (TakesGridRasters(dtm ? builder.GridTypeDtm : builder.GridTypeDsm) &&
                DemImportTiff::IsTheModelsGrid(model->Header, dtm ? DtmAsciiData() : DsmAsciiData()))
                continue;
            model->Heights = TDemHeights(nodes, 0);
            model->Loaded = true;
        }

        if (builder.GridTypeDtm == dgtLas)
            return BuildFromLasData(builder, documentDem);

        // A write that fails ends the build: a difference of missing files
        // would follow.
        if (builder.CreateAsciiDsm) {
            if (!ImportModel(builder, false, builder.GridTypeDsm, *builder.Dsm, DsmAsciiData()))
                return false;
            builder.Dsm->SetMinMaxHeight();
            if (!SaveAndLoad(documentDem, *builder.Dsm, builder.KmdDsmFilename))
                return false;
        }
        if (builder.CreateAsciiDtm) {
            if (!ImportModel(builder, true, builder.GridTypeDtm, *builder.Dtm, DtmAsciiData()))
                return false;
            builder.Dtm->SetMinMaxHeight();
            // Nothing of the build reads the file after: the caller's
            // products may be made while it is written.
            if (pending && !builder.CreateAsciiDsm && !builder.SaveDemRawDataPoints) {
                pending->Start(documentDem, *builder.Dtm, builder.KmdDtmFilename);
                return true;
            }
            if (!SaveAndLoad(documentDem, *builder.Dtm, builder.KmdDtmFilename))
                return false;
        }
        if (builder.CreateAsciiDsm && builder.CreateAsciiDtm) {
            if (!DemCalculateDifference::Command(builder.KmdDsmFilename, builder.KmdDtmFilename, builder.FileNameDiff))
                return false;
            documentDem.LoadKmdDem(false, true);
        }
        if (builder.SaveDemRawDataPoints) {
            QString base = builder.KmdDtmFilename;
            const int dot = base.lastIndexOf(QLatin1Char('.'));
            if (dot > base.lastIndexOf(QLatin1Char('/')))
                base.truncate(dot);
            BackgroundMapOptions::NewBackgroundMap(base + QStringLiteral("_DemDataPoints.tif"), true);
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(BuilderContext), ExceptionText(e));
        return false;
    }
}

}  // namespace DemCreateKmdDem
