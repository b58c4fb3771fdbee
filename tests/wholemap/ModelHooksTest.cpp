// The questions the core asks of the features are answered once the model's
// hooks are installed (the test main installs them as every program does): a
// missing install line would leave the core answering as without that part.
#include <gtest/gtest.h>

#include "background/WmsHttp.h"
#include "background/WmsWmts.h"
#include "course/CsCompareFiles.h"
#include "document/KmdBackgroundMaps.h"
#include "document/KmdCourse.h"
#include "document/KmdDatabase.h"
#include "document/KmdElevation.h"
#include "document/KmdFeatures.h"
#include "document/KmdLayout.h"
#include "document/KmdParts.h"
#include "document/KmdSketch.h"
#include "document/ObjectLayout.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpKml.h"
#include "exchange/GeodataDownload.h"
#include "exchange/ImpZelkMap.h"
#include "exchange/VectorExport.h"
#include "foundation/StringX.h"
#include "geometry/CalcColors.h"
#include "render/ConvertIntoGraphicObject.h"
#include "render/Grid.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/VectorOutput.h"
#include "sketch/SketchLayerSys.h"
#include "symbols/ColorTable.h"
#include "symbols/SpotColors.h"
#include "symbols/Symbols.h"
#include "terrain/DemCalculateSlope.h"
#include "terrain/DemGoogleApi.h"
#include "terrain/KmdLas.h"

// Each row tests that a hook is set and leaves the hook itself uncalled, so a pass proves
// installation, not a right answer. Three rows go through a function first: the two entry lists
// are asked for with a document, and the hidden flag is looked up in the routines of the layout
// part. When a hook is added to the core, its row belongs here, or a forgotten install line goes
// unnoticed by this test.
TEST(ModelHooks, EveryCoreQuestionHasAnAnswer) {
    // A default-made document is enough, since it serves just as the argument of the two entry
    // list calls. It has to stand before the table, because the rows are evaluated while the array
    // is being initialized.
    TKmd kmd;
    // A reference, not a copy: the rows read the members of the global hook table itself, which
    // must have been filled before the test body starts.
    const KmdLayout::THooks& layout = KmdLayout::Hooks;
    const ColorTable::TColorLayerHooks& layers = ColorTable::ColorLayerHooks;
    // The conditions are worked out once, top to bottom, as the array is built; the loop
    // afterwards reads stored results, so a hook set in between would not change them. The array
    // length comes from the initializer, so a new row needs no count to be adjusted.
    const struct {
        // Printed when the row fails, and then the main clue to which install line to look for, so
        // it names the feature first and the question second.
        const char* what;
        // Holds the outcome of the test, not the hook. Where a row joins several members with &&,
        // one null member makes it false: with five of the six colour table functions set and
        // Rename null, the row fails, and the message names the row but not the member.
        bool installed;
    } hooks[] = {
        {"course: selected course symbols", KmdCourse::IsCsSymbolObjectSelectedHook != nullptr},
        {"course: active course type", KmdCourse::AreSelectedObjectsOfActiveCsTypeHook != nullptr},
        {"course: control descriptions", KmdCourse::IsAutoControlDescriptionHook != nullptr},
        {"course: preview list", KmdCourse::PreviewListHook != nullptr},
        {"course: course list", KmdCourse::CourseListHook != nullptr},
        {"course: end preview", KmdCourse::EndPreviewHook != nullptr},
        {"course: picked preview object", KmdCourse::SetPickedPreviewObjectHook != nullptr},
        {"layout: entries", KmdLayout::ObjectList(kmd) != nullptr},
        {"layout: hidden", KmdParts::Routines(KmdParts::pLayout).Flag != nullptr},
        {"layout: raster entries", layout.IsRasterImageObject != nullptr},
        {"layout: image extent", layout.ImageExtent != nullptr},
        {"layout: image selection", layout.AddImageToSelection != nullptr},
        {"layout: selected images' extent", layout.SelectedImagesExtent != nullptr},
        {"layout: show image marks", layout.ShowImageMarks != nullptr},
        {"layout: hide image marks", layout.HideImageMarks != nullptr},
        {"layout: point on images", layout.IsOnSelectedImage != nullptr},
        {"thematic map: entries", KmdLayout::ThematicObjectList(kmd) != nullptr},
        {"colour layers: thematic objects", layout.IsThematicObjectSelectable != nullptr},
        {"colour layers: colour table", layers.HasLayers && layers.Add && layers.Remove && layers.Move
                                            && layers.Renumber && layers.Rename},
        {"elevation: loaded model", KmdElevation::LoadedModelHook != nullptr},
        {"elevation: segment heights", KmdElevation::SegmentWithinHeightHook != nullptr},
        {"elevation: embedded", KmdElevation::IsEmbeddedHook != nullptr},
        {"elevation: parameters", KmdElevation::ParameterStringHook != nullptr},
        {"sketch: shown features", KmdSketch::VisibleFeatureCountHook != nullptr},
        {"background maps: list", KmdBackgroundMaps::ListHook != nullptr},
        {"background maps: map documents", KmdBackgroundMaps::IsMapDocumentHook != nullptr},
        {"background maps: file names", KmdBackgroundMaps::FileNameHook != nullptr},
        {"database: object records", KmdDatabase::DeleteObjectRecordHook != nullptr},
        {"database: record box", KmdDatabase::RefreshRecordBoxHook != nullptr},
        {"database: table names", SqlTableNamingHook != nullptr},
        {"renderer: rectangle outline", ObjectLayout::RectangleOutlineHook != nullptr},
        {"renderer: text layout", ObjectLayout::TextObjectLayoutHook != nullptr},
        {"renderer: screen colours", Calc::ScreenColorCurveHook != nullptr},
        {"renderer: text width", Symbols::AverageCharWidthHook != nullptr},
        {"export: spot colours", SpotColors::SpotColorsChangedHook != nullptr},
    };
    // EXPECT_TRUE lets the loop go on after a failure, so one run lists every hook that is not
    // set; ASSERT_TRUE would stop at the first.
    for (const auto& h : hooks)
        EXPECT_TRUE(h.installed) << h.what;
}

// The background maps, the sketch layer and the elevation products ask the
// features above them through these.
TEST(ModelHooks, EveryFeatureFloorQuestionHasAnAnswer) {
    // Rows of two forms: a comparison with nullptr for plain pointers, and bool(...) for the
    // others. The second form also takes objects whose conversion to bool is explicit, such as
    // std::function, which would not convert by themselves when a bool member is initialized.
    const struct {
        const char* what;
        bool installed;
    } hooks[] = {
        {"background maps: course setting", KmdFeatures::IsCourseSettingHook != nullptr},
        {"map servers: requests", bool(WmsHttp::Hooks.Get)},
        {"map servers: proxy", bool(WmsHttp::Hooks.Proxy)},
        {"map servers: tokens", WmsTokenRequestHook != nullptr},
        {"sketch: image export", bool(SketchImage::WriteImageHook)},
        {"slope: cliff extraction", bool(DemCalculateSlope::ExtractCliffFeaturesHook)},
        {"point cloud: exported files", bool(RecordExportedFileHook)},
        {"web elevation: requests", bool(DemGoogleApi::PostHook)},
    };
    // The text after << is added to the failure message; without it the report would say just that
    // h.installed was false, the same for each row.
    for (const auto& h : hooks)
        EXPECT_TRUE(h.installed) << h.what;
}

// The renderer draws the features' layers and asks the features about a
// document's parts through what they install: a missing install line would
// leave it drawing as without that feature.
TEST(ModelHooks, EveryRendererQuestionHasAnAnswer) {
    // Questions about a document's parts. Loading and unloading are tested as a pair for
    // background maps and for layout images, so a row passes when both halves are there and fails
    // when one is set without the other.
    const KmdRenderParts::THooks& parts = KmdRenderParts::Hooks;
    // The three drawer rows that use this table need a second entry as well: the function here and
    // its namesake in Redraw::LayerDrawers must both be set. With one of them null the row fails,
    // whichever of the two it is.
    const Redraw::TFeatureLayers& layers = Redraw::FeatureLayers;
    // The export writers are grouped by format: the PDF row needs two functions and the DXF row
    // seven. A DXF writer added to this table has to be joined to that row by hand to be covered.
    const VectorExport::TWriters& writers = VectorExport::Writers;
    // These functions make the parts of a memory document. The table row tests that they are set;
    // the end of the test looks at what a document gets from them.
    const TMemoryDocumentParts& memory = MemoryDocumentParts;
    const struct {
        const char* what;
        bool installed;
    } hooks[] = {
        {"background maps: rasters", parts.LoadBackgroundMap && parts.UnloadBackgroundMap},
        {"background maps: map files", parts.BackgroundMapFileKey != nullptr},
        {"layout: images", parts.LoadLayoutImage && parts.UnloadLayoutImage},
        {"layout: conversion batch", ConvertHooks::BeginLayoutBatchHook && ConvertHooks::EndLayoutBatchHook},
        {"layout: entries", layers.LayoutEntries && layers.LayoutHidden && layers.LayoutHasVisibleRaster},
        {"layout: drawer", layers.DrawLayoutObjects && Redraw::LayerDrawers.DrawLayoutObjects},
        {"thematic map: layers", layers.ThematicLayerCount != nullptr},
        {"thematic map: layer drawer", layers.DrawThematicLayers && Redraw::LayerDrawers.DrawThematicLayers},
        {"thematic map: lines and charts", layers.DrawThematicLine && layers.DrawThematicChart},
        {"sketch: drawer", layers.DrawSketchLayer && Redraw::LayerDrawers.DrawSketchLayer},
        {"sketch: shown", layers.SketchShown != nullptr},
        {"memory document: parts", memory.MakeLayout && memory.MakeLayers && memory.MakeThematicMap
                                       && memory.MakeSketchLayer},
        {"print: grid colour", Grid::PrintGridColorNumberHook != nullptr},
        {"course: white area", parts.WhiteAreaBehindControlDescriptions != nullptr},
        {"course: selection kept from conversion", ConvertHooks::CourseObjectSelectedHook != nullptr},
        {"export: spot colours", parts.SpotColorSelectedForExport && writers.ExportedSpotColor},
        {"export: PDF content", writers.PdfContentLine && writers.PdfContentBytes},
        {"export: DXF entities", writers.DxfHandle && writers.DxfEntityLayer && writers.DxfColor
                                     && writers.DxfVertexCount && writers.DxfConstantWidth && writers.DxfPoint
                                     && writers.DxfSecondPoint},
    };
    // A failed row does not end the test, so the check of a real memory document below runs in any
    // case.
    for (const auto& h : hooks)
        EXPECT_TRUE(h.installed) << h.what;
    // A memory document made now has the parts the features make.
    const TMemoryRenderDocument document;
    // Tests the effect and not just the pointers. If the memory document row passes and this line
    // fails, the functions are set but at least one part did not reach the document. The four
    // parts are joined in one condition, so the report does not tell which one is null.
    EXPECT_TRUE(document.Layout() && document.Layers() && document.ThematicMap() && document.SketchLayer());
}

// The imports and exports ask the print part, the course setting, the checks
// and the online client through hooks of their own.
TEST(ModelHooks, EveryExchangeQuestionHasAnAnswer) {
    // The vector export, the KML export and the map import each keep a hook group of their own, so
    // the rows name the group's members one by one. Setting one member says nothing about its
    // neighbours, which is why each has its own row here.
    const struct {
        const char* what;
        bool installed;
    } hooks[] = {
        {"vector export: shown layout entries", VectorExport::LayoutHooks.ShownEntries != nullptr},
        {"vector export: layout image extent", VectorExport::LayoutHooks.ImageExtent != nullptr},
        {"export: print rectangle", ExpGlobal::PrintRectangleHook != nullptr},
        {"KML: course symbol numbers", ExpKml::CourseSymbolHooks.Refresh != nullptr},
        {"KML: course symbols", ExpKml::CourseSymbolHooks.IsCourseSymbol != nullptr},
        {"KML: restricted areas", ExpKml::CourseSymbolHooks.IsRestrictedArea != nullptr},
        {"map import: colour layers", ImpZelkMap::FeatureHooks.HasColorLayers != nullptr},
        {"map import: course objects", ImpZelkMap::FeatureHooks.CourseObjectImported != nullptr},
        {"map import: fonts", ImpZelkMap::FeatureHooks.CheckFonts != nullptr},
        {"geodata: requests", GeodataDownload::SendHook != nullptr},
        {"geodata: FTP", GeodataDownload::FtpGetHook != nullptr},
        {"course files: quiet font check", CsCompareFiles::SkipCheckFontsSwitch != nullptr},
    };
    // The last row looks at a switch that is reached through a pointer: the test asks whether the
    // pointer is set, not which way the switch stands.
    for (const auto& h : hooks)
        EXPECT_TRUE(h.installed) << h.what;
}
