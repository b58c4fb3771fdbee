// ExportObjectsBySymbol.cpp — chosen objects into a new map file.
#include "exchange/ExportObjectsBySymbol.h"

#include <exception>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/LongWork.h"
#include "document/MapSubsetWriter.h"
#include "document/ObjectIteration.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace ExportObjectsBySymbol {

bool IsFunctionEnabled() {
    TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !KmdFeatures::IsCoursePreview(*kmd) && !(kmd->Symbols && kmd->Symbols->SymEditor)
           && (SingleSelectedObject != 0 || SelectedObjectCount != 0);
}

bool ExportObjects(TKmd& kmd, const QString& fileName, bool bySymbols) {
    // Refuses a target that is open before the writer is started.
    if (!Files::IsFileNotOpen(fileName))
        return false;
    // The writer keeps one current file as shared state. Once this succeeds, each path must reach
    // CloseSubsetFile below, which is why exceptions are caught and not passed on.
    if (!MapSubsetWriter::CreateSubsetFile(fileName, fileName, kmd.FileHeader.FileType)) {
        if (MapSubsetWriter::FailureReason() != s_ReadOnlyWrite)
            InternalErrorMessage(QStringLiteral("ExportObjectsBySymbol.Command"),
                                 QLatin1Char('\n') + fileName + QLatin1Char('\n') + MapSubsetWriter::FailureReason());
        return false;
    }
    bool complete = false;
    QString error;
    try {
        TSymbols& symbols = *kmd.Symbols;
        // One symbol clicked in the box is the only one taken.
        if (symbols.SymIndex >= 0)
            symbols.SymList.SelectOneSymbol(symbols.SymIndex);
        // Counts index entries, not chosen objects, because progress is reported by index position
        // in both branches.
        const int total = int(kmd.nIndex);
        LongWork::ShowProgressOnStatusBar(s_Exporting, s_ObjExported, total, 100, false);
        int count = 0;
        TZelkObject obj;
        if (bySymbols) {
            // Object indexes start at 1, so the last one is nIndex itself. A writer failure ends
            // the loop at once.
            for (uint32_t j = 1; j <= kmd.nIndex && !MapSubsetWriter::HasFailed(); ++j) {
                if (kmd.GetObjectIndex(j, false) && kmd.GetObject(j, obj, false)) {
                    const TBaseSym* sym = nullptr;
                    // Saving stands last in the chain, so it runs only for an object whose symbol
                    // was found and is selected, and count rises only when it succeeds.
                    if (kmd.GetSymInfo(obj.Sym, sym) && sym && sym->Selected && MapSubsetWriter::SaveSubsetObject(obj))
                        ++count;
                }
                LongWork::Progress(count, int(j));
            }
        } else {
            // Resets the iteration; each NextSelectedObject then leaves the object's position in
            // MainObjectIndex.
            ObjectIteration::FirstSelectedObject();
            while (!MapSubsetWriter::HasFailed() && ObjectIteration::NextSelectedObject()) {
                const uint32_t l = MainObjectIndex.Index;
                if (kmd.GetObject(l, obj, false) && MapSubsetWriter::SaveSubsetObject(obj))
                    ++count;
                LongWork::Progress(count, int(l));
            }
        }
        LongWork::CloseProgress();
        // Runs after the objects, and the first step that fails skips the rest. complete stays
        // false as well when an exception jumps over this.
        complete = !MapSubsetWriter::HasFailed() && MapSubsetWriter::SaveSubsetEmbeddedDem()
                   && MapSubsetWriter::SaveSubsetParameterStrings(true, false)
                   && MapSubsetWriter::SaveSubsetSymbols(true, false);
    } catch (const std::exception& e) {
        LongWork::CloseProgress();
        error = QString::fromUtf8(e.what());
    }
    // An exception left the file incomplete though the writer has not failed.
    if (!complete && !MapSubsetWriter::HasFailed())
        MapSubsetWriter::AbandonSubsetFile(error);
    // Taken before closing, so the message can tell why writing failed whatever closing does to
    // the stored reason. CloseSubsetFile stands first in the condition below because it must run
    // even when complete is false.
    const QString reason = MapSubsetWriter::FailureReason();
    // The writer deletes an incomplete file instead of putting it in place.
    const bool placed = MapSubsetWriter::CloseSubsetFile() && complete;
    if (!placed) {
        InternalErrorMessage(QStringLiteral("ExportObjectsBySymbol.Command"),
                             QLatin1Char('\n') + fileName + QLatin1Char('\n') + reason);
        return false;
    }
    // Reached only with the finished file in place, so a failed export enters neither list of
    // recent files.
    RecentlyExportedDocuments::AddDoc(fileName);
    if (Files::FilesHooks().AddToRecentFiles)
        Files::FilesHooks().AddToRecentFiles(fileName);
    return true;
}

bool Command(bool bySymbols) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !SaveKmdFileDialogHook)
        return false;
    QString fileName;
    // A cancelled dialog and an empty name both end here, before any file is touched.
    if (!SaveKmdFileDialogHook(bySymbols ? s_MapExportObjectsBySelectedSymbols : s_MapExportSelectedObjects, fileName)
        || fileName.isEmpty())
        return false;
    return ExportObjects(*kmd, fileName, bySymbols);
}

}
