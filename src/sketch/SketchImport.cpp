// SketchImport.cpp — the sketch strokes of another map file into this
// document's sketch: same scale, aligned by georeference, each stroke once.
#include <memory>
#include <QFileInfo>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "sketch/SketchLayerSys.h"

namespace {

QString SketchImportWhat(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// The source map as a document of its own, in no list of open documents:
// an open document of the same file is never the one changed, and the
// source's work file is a scratch copy that goes with it.
struct TPrivateSource {
    // Filled in by OpenKmd and owned by this struct, which deletes it.
    TKmd* Kmd = nullptr;
    QString FileName;
    ~TPrivateSource()
    {
        if (!Kmd)
            return;
        // The name is read while the document still exists. The work file is deleted only if it is
        // writable and its absolute path differs from the source's, otherwise the user's own map
        // file would be removed.
        const QString work = Kmd->WorkFile.FileName();
        if (!Kmd->WorkFile.IsReadOnly() && QFileInfo(work).absoluteFilePath() != QFileInfo(FileName).absoluteFilePath())
            Kmd->WorkFile.Delete();
        delete Kmd;
    }
};

// The sketch undo steps name the layer (id) they belong to in their x field.
void StoreSketchStep(int32_t code, int32_t index, int32_t layerId) { Undo::StoreUndo(code, uint32_t(index), layerId, 0); }

}  // namespace

// Strokes are matched by width, colour and creation date, not by their points, so one that was
// moved or reshaped later is still recognised. All layers are searched and the first match wins.
// The results are zero-based indices, left untouched when nothing matches.
bool TSketchLayer::IsExistingFeature(const TSketchFeature& tmp, uint32_t& iLayer, uint32_t& iFeature)
{
    try {
        for (size_t i = 0; i < SketchLayers.size(); ++i) {
            const TSketchFeatureList& list = *SketchLayers[i].SketchFeaturesList;
            for (size_t j = 0; j < list.size(); ++j) {
                const TSketchFeature& f = list[j];
                if (f.width == tmp.width && f.color == tmp.color && f.creationDate == tmp.creationDate) {
                    iLayer = uint32_t(i);
                    iFeature = uint32_t(j);
                    return true;
                }
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.IsExistingFeature"), QStringLiteral("\n") + SketchImportWhat(e));
    }
    return false;
}

void TSketchLayer::CopyFeaturesFrom(const TSketchFeatureList& srcFeaturesList)
{
    // The replace branch switches currentLayerId to the layer holding the older stroke, so the
    // caller's value is kept here and put back on success and on failure.
    const int32_t keep = currentLayerId;
    try {
        for (const TSketchFeature& src : srcFeaturesList) {
            TSketchFeature copy;
            CopyFeature(src, copy);
            // Position and size describe the source's file and mean nothing in this one. A
            // replacement gets the older stroke's values below, and an appended stroke starts with
            // zeros.
            copy.fileposition = 0;
            copy.sizeInFile = 0;
            if (copy.nPoints == 0 || (copy.Status != skNormal && copy.Status != skHidden))
                continue;
            uint32_t iLayer = 0, iFeature = 0;
            if (IsExistingFeature(copy, iLayer, iFeature)) {
                TSketchFeatureList& list = *SketchLayers[iLayer].SketchFeaturesList;
                TSketchFeature& present = list[iFeature];
                // Equal dates count as present, so importing the same file twice adds and rewrites
                // nothing.
                if (present.modificationDate >= copy.modificationDate)
                    continue;
                // The newer copy takes the older one's record in the file, which
                // it rewrites; a copy without a place would never reach the file.
                copy.fileposition = present.fileposition;
                copy.sizeInFile = present.sizeInFile;
                // Layer ids are the index plus one. SaveFeature is given only the stroke's index,
                // so the layer has to be current while it runs.
                currentLayerId = int32_t(iLayer) + 1;
                // The undo copy must be taken before the next line, because present refers to the
                // very element that is overwritten there.
                CopyFeature(present, UndoSketchFeature);
                list[iFeature] = copy;
                StoreSketchStep(Undo::u_SketchSave, int32_t(iFeature), currentLayerId);
                SaveFeature(int32_t(iFeature));
                currentLayerId = keep;
            } else {
                TSketchFeatureList* list = CurrentList();
                // The exception ends the loop and is reported by the handler below. Strokes
                // already taken over stay in place.
                if (!list)
                    throw std::runtime_error("no current sketch layer");
                list->push_back(copy);
                // The index is that of the stroke just added, hence the size minus one after
                // push_back.
                StoreSketchStep(Undo::u_SketchAppend, int32_t(list->size()) - 1, currentLayerId);
                if (FileAccess && o && !o->WorkFile.IsReadOnly()) {
                    TSketchWorkFileIo io(o->WorkFile);
                    FileAccess->AppendFeatureToFile(io);
                }
            }
        }
    } catch (const std::exception& e) {
        currentLayerId = keep;
        InternalErrorMessage(QStringLiteral("TSketchLayer.CopyFeaturesFrom %1").arg(srcFeaturesList.size()),
                             QStringLiteral("\n") + SketchImportWhat(e));
    }
    currentLayerId = keep;
    if (SketchHooks().ManagerUpdateData)
        SketchHooks().ManagerUpdateData();
}

// Moves and turns the strokes inside the privately opened source until they fit this map, then
// merges them layer by layer. Returns false if the user cancels, the files do not fit together or
// the source has no strokes.
bool TSketchLayer::ImportFromFile(const QString& sFilename)
{
    // Kept outside the try block so that the error message can name the file, including one picked
    // in the dialog.
    QString fileName = sFilename;
    try {
        if (!o || !Files::EnsureFileSaved())
            return false;
        if (fileName.isEmpty()) {
            Files::TFileChoice choice;
            choice.Title = QStringLiteral("Import Sketch from File");
            choice.DefaultExtension = QStringLiteral("*.kmd");
            choice.Types = {{QStringLiteral("Map files (*.kmd)"), QStringLiteral("*.kmd")}};
            choice.FileName = QFileInfo(o->FileName).absolutePath() + QLatin1Char('/');
            if (!Files::FilesHooks().ChooseOpenFile || !Files::FilesHooks().ChooseOpenFile(choice) || choice.FileName.isEmpty())
                return false;
            fileName = choice.FileName;
        }
        TPrivateSource source;
        // Set before opening, because the destructor compares the work file with this path.
        source.FileName = fileName;
        if (!OpenKmd(fileName, QString(), true, false, source.Kmd, true) || !source.Kmd)
            return false;
        TKmd& other = *source.Kmd;
        // A damaged sketch area was reported as it was read: nothing more is said.
        if (!other.SketchLayer || !other.ScaleCs || !o->ScaleCs ||
            (other.SketchLayer->FileAccess && other.SketchLayer->FileAccess->LoadFailed))
            return false;
        TScaleAndCooSystem& mine = *o->ScaleCs;
        const TScaleAndCooSystem& theirs = *other.ScaleCs;
        // Strokes are shifted and turned below but not rescaled, so both maps must have the same
        // scale.
        if (theirs.MapScale != mine.MapScale) {
            ErrorMessage(QStringLiteral("Import file has another map scale"), QString(), 1260);
            return false;
        }
        if (mine.IsRealWorldCord && !theirs.IsRealWorldCord) {
            ErrorMessage(QStringLiteral("Import file is not geo-referenced"), QString(), 1260);
            return false;
        }
        // A map without georeference takes over the source's. Offsets and angle are then equal, so
        // the block below leaves the strokes where they are.
        if (!mine.IsRealWorldCord && theirs.IsRealWorldCord) {
            mine.IsRealWorldCord = true;
            mine.RealWorldOfsX = theirs.RealWorldOfsX;
            mine.RealWorldOfsY = theirs.RealWorldOfsY;
            mine.RealWorldAngle = theirs.RealWorldAngle;
            mine.SaveDataInParameterStrings();
        }
        TSketchLayer& src = *other.SketchLayer;
        if (mine.IsRealWorldCord && theirs.IsRealWorldCord) {
            // The shift is theirs minus mine: a source offset of 5000 against 4000 here gives
            // +1000, converted to map units. It is applied only to the source's strokes in memory.
            if (theirs.RealWorldOfsX != mine.RealWorldOfsX || theirs.RealWorldOfsY != mine.RealWorldOfsY)
                src.MoveAllFeatures(RealWorldDistance2Zelk(double(theirs.RealWorldOfsX) - mine.RealWorldOfsX),
                                    RealWorldDistance2Zelk(double(theirs.RealWorldOfsY) - mine.RealWorldOfsY));
            if (theirs.RealWorldAngle != mine.RealWorldAngle)
                src.RotateAllFeatures(mine.RealWorldAngle - theirs.RealWorldAngle);
        }
        // Counted before the undo action is opened, so an empty source leaves no empty undo step
        // behind.
        size_t strokes = 0;
        for (const TSketchLayerRecord& l : src.SketchLayers)
            strokes += l.SketchFeaturesList->size();
        if (strokes == 0)
            return false;
        Undo::UndoEnabled = true;
        // The whole import is one action.
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        const int32_t keep = currentLayerId;
        for (size_t k = 0; k < src.SketchLayers.size(); ++k) {
            // A missing layer is created only when its turn comes. With two layers here and three
            // in the source, the first two are filled and the third is copied first. If that
            // fails, the loop stops and what was imported so far remains.
            if (SketchLayers.size() < k + 1 && !CopyLayerFrom(src.SketchLayers[k]))
                break;
            // Layer k of the source fills layer k here.
            SetLayer(int32_t(k) + 1);
            // The search for existing strokes spans all layers, so a stroke already held in
            // another layer is updated there and not added to this one.
            CopyFeaturesFrom(*src.SketchLayers[k].SketchFeaturesList);
        }
        // Returns to the layer that was current before. If that id was 0 or is out of range, the
        // last layer is chosen.
        SetLayer(keep >= 1 && size_t(keep) <= SketchLayers.size() ? keep : int32_t(SketchLayers.size()));
        o->FlushWork();
        if (isHidden) {
            ToggleHideShow(false);
            if (SketchHooks().UpdateToolBar)
                SketchHooks().UpdateToolBar();
        }
        if (SketchHooks().UpdateUndoRedoButtons)
            SketchHooks().UpdateUndoRedoButtons();
        RedrawScreen();
        o->FileChanged = true;
        // True means the import ran to its end, not that strokes were added, since all of them may
        // have been present already.
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.ImportFromFile: ") + fileName, SketchImportWhat(e));
        return false;
    }
}
