// ExportRenderHooks.cpp — the PDF content and DXF entities the drawing layer
// writes go through the exports' own writers.
#include "exchange/ExportRenderHooks.h"

#include "document/Kmd.h"
#include "exchange/ExpDxf.h"
#include "exchange/ExpPdf.h"
#include "exchange/Export.h"
#include "render/KmdRenderDocument.h"
#include "render/VectorOutput.h"

// Fills two shared tables of hooks, one with the PDF and DXF writers' functions and one entry each
// with a lambda that reads the document's export settings at the moment of the call. Whatever is
// drawn through the tables depends on this having run first.
void InstallExportRenderHooks()
{
    VectorExport::TWriters& w = VectorExport::Writers;
    w.PdfContentLine = &ExpPdf::WriteContentLine;
    w.PdfContentBytes = &ExpPdf::WriteContentBytes;
    w.DxfHandle = &ExpDxf::WriteHandle;
    w.DxfEntityLayer = &ExpDxf::WriteEntityLayer;
    w.DxfColor = &ExpDxf::WriteColor;
    w.DxfVertexCount = &ExpDxf::WriteVertexCount;
    w.DxfConstantWidth = &ExpDxf::WriteConstantWidth;
    w.DxfPoint = &ExpDxf::WritePoint;
    w.DxfSecondPoint = &ExpDxf::WriteSecondPoint;
    w.ExportedSpotColor = [](const TKmd& kmd, int32_t& index) {
        if (!kmd.Export || !kmd.Export->SpotColorsExport)
            return false;
        // Written only on success; a caller that gets false finds its index unchanged.
        index = kmd.Export->SelectedSpotColorIndex;
        return true;
    };
    KmdRenderParts::Hooks.SpotColorSelectedForExport = [](const TKmd& kmd, int32_t s) {
        if (!kmd.Export)
            return false;
        const std::vector<bool>& flags = kmd.Export->SelectedSpotColors;
        // The sign is tested before the cast, which would turn -1 into a huge size_t; a number
        // past the end of the flags counts as not selected.
        return s >= 0 && size_t(s) < flags.size() && flags[size_t(s)];
    };
}
