// GeodataStages.h — the stages of the geodata chain, shared by its units:
// the run's state, its early end, and the steps every stage uses.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <QString>

#include "exchange/GeodataProcessingData.h"

class TKmd;

namespace GeodataProcessingData::Stages {

// Thrown by a stage whose failure ends the whole chain; the stage has reported it.
struct TChainEnded : std::runtime_error {
    TChainEnded() : std::runtime_error("geodata chain ended") {}
};

struct TRun {
    TNewMapSettings& S;
    TKmd& Kmd;
    // Cleared by a GeoPackage import or a hand-chosen shape zip.
    bool HideUnsymbolized = true;
};

// The server settings' pause after a download and around a scratch folder.
void Pause();
void CreateTemporaryFileDirectory(TRun& run);
void DeleteTemporaryFileDirectory(TRun& run);
void ClearDownloadDirectory(TRun& run);
// The download folder + the URL's last path part; empty after a report when
// the part is no safe file name.
QString LocalNameOfUrl(const QString& folder, const QString& url);
// "k / n" of the status detail.
QString Counted(qsizetype k, qsizetype n);
// The optimiser run silently.
void Optimize();
// The document's elevation model forgotten: no file, not loaded, its string
// emptied and saved.
void DetachDem(TKmd& kmd);
// New contour pieces of 101.000, 102.000 and 10050.000 from index first on smoothed.
void SmoothNewContours(TKmd& kmd, uint32_t first);
// Objects that duplicate another are selected and deleted.
void DeleteDuplicates();

// The point-cloud and terrain-tile stages; TChainEnded when the input analysis fails.
void PointCloudStage(TRun& run);
void TerrainTileStage(TRun& run);
// Shape zips, the two symbol passes, GeoPackage files, map-file zips.
void ShapeStage(TRun& run);
void DeleteTopodataSymbols(TRun& run, uint32_t countBefore);
void ChangeToCornerPoints(TRun& run);
void GeoPackageStage(TRun& run);
void KmdStage(TRun& run);

}  // namespace GeodataProcessingData::Stages
