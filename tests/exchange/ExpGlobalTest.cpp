// Tests of the export panel's rules: the formats a document offers, the
// settings it keeps, the checks and the dispatcher with recording writers.
#include <gtest/gtest.h>

#include "ExportFixture.h"
#include "course/Cs.h"
#include "foundation/StringX.h"

using namespace ExpGlobal;
using ExportTest::TExportFixture;

namespace {

// Takes the list by value, so AllFormats itself stays whole, and erasing keeps the order of what
// is left. That order matters because the results are compared element by element.
std::vector<int32_t> Without(std::vector<int32_t> all, std::initializer_list<int32_t> gone) {
    for (int32_t g : gone)
        std::erase(all, g);
    return all;
}

// The formats in the order the panel offers them. The course KMZ is left out on purpose: it
// appears when CsKmzCommand is set, and then directly after the ordinary KMZ.
const std::vector<int32_t> AllFormats = {efBmp, efDxf, efEps, efGif, efGpx, efJpeg, efKml,
                                         efKmz, efPdf, efPng, efSvg, efTiff};

}  // namespace

// Each case sets one member of the state and leaves the others at their defaults, so a wrong list
// points to a single rule. Whole vectors are compared, so a changed order fails just as a missing
// format does.
TEST(ExportFormats, FollowTheDocumentState) {
    struct Case {
        const char* what;
        TDocumentState state;
        std::vector<int32_t> formats;
    };
    const Case cases[] = {
        {"normal view", {}, AllFormats},
        {"draft view", {.ViewMode = 2}, Without(AllFormats, {efDxf, efEps, efSvg})},
        {"draft favourites", {.ViewMode = 3}, Without(AllFormats, {efDxf, efEps, efSvg})},
        {"spot-colour view", {.ViewMode = 1}, Without(AllFormats, {efKml})},
        {"course setting", {.CourseSetting = true}, Without(AllFormats, {efGpx})},
        {"hidden map", {.HideMap = true}, Without(AllFormats, {efDxf, efGpx, efKml})},
        {"thematic map", {.ThematicMap = true}, {efBmp, efGif, efJpeg, efKmz, efPdf, efPng, efTiff}},
        {"course KMZ command", {.CsKmzCommand = true},
         {efBmp, efDxf, efEps, efGif, efGpx, efJpeg, efKml, efKmz, efCsKmz, efPdf, efPng, efSvg, efTiff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExportFormats(c.state), c.formats);
    }
}

TEST(ExportFormats, AVanishedFormatGivesTiff) {
    // The draft view drops SVG, so a wish for SVG falls back to TIFF, while PDF is still offered
    // and keeps its own place.
    const std::vector<int32_t> draft = ExportFormats({.ViewMode = 2});
    EXPECT_EQ(draft[size_t(SelectFormatIndex(draft, efSvg))], efTiff);
    EXPECT_EQ(draft[size_t(SelectFormatIndex(draft, efPdf))], efPdf);
    // TIFF is missing here as well, so the fallback ends at the first entry. An empty list gives
    // -1, which a caller must not use as an index.
    EXPECT_EQ(SelectFormatIndex({efBmp, efPng}, efSvg), 0);
    EXPECT_EQ(SelectFormatIndex({}, efSvg), -1);
}

TEST(ExportFormats, CompressionsOfOneBitDepthsOnly) {
    EXPECT_EQ(ColorDepthItems().size(), 7);
    for (int32_t depth = 0; depth < 7; ++depth) {
        SCOPED_TRACE(depth);
        // The two one-bit depths offer four compressions and the other five offer two, which is
        // why changing the depth can leave a compression index out of range.
        const bool oneBit = depth == cdBW1 || depth == cdHalftone;
        EXPECT_EQ(TiffCompressionItems(depth).size(), oneBit ? 4 : 2);
    }
    // An index past the end moves to the last item: 3 in a list of 2 becomes 1. In a list of 4 it
    // still fits and stays 3, and -1, no selection, becomes 0.
    EXPECT_EQ(KeepCompressionIndex(3, 2), 1);
    EXPECT_EQ(KeepCompressionIndex(3, 4), 3);
    EXPECT_EQ(KeepCompressionIndex(-1, 1), 0);
}

// The expected values pin which pages and switches each format brings. CombineChecked is optional,
// so the comparison also requires that a value is present: true for PDF, false for EPS.
TEST(ExportFormats, PagesByFormat) {
    const TPageLayout pdf = PagesOfFormat(efPdf, true, false);
    EXPECT_TRUE(pdf.CombineVisible);
    EXPECT_EQ(pdf.CombineChecked, std::optional<bool>(true));
    EXPECT_NE(std::find(pdf.Pages.begin(), pdf.Pages.end(), TPage::Colors), pdf.Pages.end());
    const TPageLayout pdfNoSpots = PagesOfFormat(efPdf, false, false);
    // Same format with the second argument off: the Colors page goes away. SVG further down has no
    // Colors page even with that argument on.
    EXPECT_EQ(std::find(pdfNoSpots.Pages.begin(), pdfNoSpots.Pages.end(), TPage::Colors), pdfNoSpots.Pages.end());
    const TPageLayout eps = PagesOfFormat(efEps, true, false);
    EXPECT_FALSE(eps.CombineVisible);
    EXPECT_EQ(eps.CombineChecked, std::optional<bool>(false));
    const TPageLayout svg = PagesOfFormat(efSvg, true, false);
    EXPECT_TRUE(svg.UncheckSpot);
    EXPECT_EQ(std::find(svg.Pages.begin(), svg.Pages.end(), TPage::Colors), svg.Pages.end());
    const TPageLayout png = PagesOfFormat(efPng, false, false);
    EXPECT_EQ(std::find(png.Pages.begin(), png.Pages.end(), TPage::GeoReference), png.Pages.end());
    EXPECT_TRUE(PagesOfFormat(efKmz, false, true).WorldFileDisabled);
    EXPECT_TRUE(PagesOfFormat(efCsKmz, false, false).FormatListDisabled);
}

TEST(ExportPaperSize, FollowsTheExportScaleAroundTheCentre) {
    // A4 at 1:15,000 on a 1:10,000 map: 1.5 times the paper in map millimetres.
    const LRect r = PaperSizeRectangle(210, 297, 15000, 10000, TPoint{1000, -2000});
    // 210 mm times 1.5 is 315 mm, and at 25600 units per mm that is 8064000, written as twice the
    // half width. The height is 297 * 1.5 * 25600 = 11404800. Even totals let the centre come out
    // exactly at (1000, -2000).
    EXPECT_EQ(r.x2 - r.x1, 2 * 4032000);
    EXPECT_EQ(r.y2 - r.y1, 2 * 5702400);
    EXPECT_EQ((r.x1 + r.x2) / 2, 1000);
    EXPECT_EQ((r.y1 + r.y2) / 2, -2000);
    // With equal scales the factor is 1, so the width is the plain paper width in map units.
    const LRect same = PaperSizeRectangle(210, 297, 10000, 10000, TPoint{});
    EXPECT_EQ(same.x2 - same.x1, 210 * 25600);
}

// ---- Settings ----------------------------------------------------------------------------------

TEST_F(TExportFixture, SettingsGoThroughTheDocumentAndBack) {
    Kmd->ScaleCs->IsRealWorldCord = true;
    TExpPanelValues v = Values(efJpeg);
    v.AntiAlias = false;
    v.ColorCor = false;
    v.ColorDepthIndex = cdGray;
    v.PartOfMap = true;
    v.Tiles = true;
    // The two radio buttons are separate flags, so both have to be set to switch from resolution
    // to pixel size. Setting one alone would leave the pair contradictory.
    v.PixelSizeRb = true;
    v.ResolutionDpiRb = false;
    v.PixelSizeText = QStringLiteral("2.50");
    v.CreateWorldFile = false;
    v.JpegQualityText = QStringLiteral("80");
    v.ResolutionText = QStringLiteral("600");
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, false, false));
    // Must be set before saving, because the print settings take their edges from this global. L
    // comes from the first value, 25600 / 25600 = 1, and T from the fourth, 512000 / 25600 = 20.
    ScreenWinRect = LRect{25600, 51200, 256000, 512000};
    SaveDataToParamaterStrings(*Kmd, v, run);
    EXPECT_EQ(GetFirstField(Kmd->ExportPar), QStringLiteral("JPEG"));
    // Saving also copies the settings into a global default. The second document below depends on
    // it.
    EXPECT_EQ(DefaultExportSettings, Kmd->ExportPar);
    EXPECT_EQ(GetStrField(Kmd->PrintPar, QLatin1Char('L')), QStringLiteral("1.000000"));
    EXPECT_EQ(GetStrField(Kmd->PrintPar, QLatin1Char('T')), QStringLiteral("20.000000"));

    // A fresh object, so each value that differs from its default must have come out of the
    // document's strings and not from v.
    TExpPanelValues back;
    LoadDataFromParameterStrings(*Kmd, back);
    EXPECT_EQ(back.Code(), efJpeg);
    EXPECT_FALSE(back.AntiAlias);
    EXPECT_FALSE(back.ColorCor);
    EXPECT_EQ(back.ColorDepthIndex, cdGray);
    EXPECT_TRUE(back.PartOfMap);
    EXPECT_TRUE(back.Tiles);
    EXPECT_TRUE(back.PixelSizeRb);
    EXPECT_FALSE(back.ResolutionDpiRb);
    // The panel may show the decimal separator of the locale, so the text is brought to a point
    // before comparing.
    EXPECT_EQ(DecimalSeparatorToPoint(back.PixelSizeText), QStringLiteral("2.50"));
    EXPECT_FALSE(back.CreateWorldFile);
    EXPECT_EQ(back.JpegQualityText, QStringLiteral("80"));
    // With the pixel size chosen the resolution list is not read: r keeps the last resolution.
    EXPECT_EQ(back.ResolutionText, QStringLiteral("300"));
    EXPECT_EQ(ScreenWinRect, (LRect{25600, 51200, 256000, 512000}));

    // A new document starts from the last export of any document.
    const QString second = Folder.File(QStringLiteral("second.kmd"));
    // The new file carries no export settings of its own, so JPEG, grey and quality 80 can reach
    // its panel only through the global default.
    ASSERT_TRUE(WriteNewMapFile(second, false));
    TKmd* other = nullptr;
    ASSERT_TRUE(OpenKmd(second, second, false, false, other, true));
    other->ScaleCs->MapScale = 10000;
    TExpPanelValues fresh;
    LoadDataFromParameterStrings(*other, fresh);
    EXPECT_EQ(fresh.Code(), efJpeg);
    EXPECT_EQ(fresh.ColorDepthIndex, cdGray);
    EXPECT_EQ(fresh.JpegQualityText, QStringLiteral("80"));
    // This map was opened here and not by the fixture, so it has to be released here.
    ReleaseMap(other);
}

TEST_F(TExportFixture, StoredSpotColourNamesMatchWhole) {
    // "lack" and "Blu" are parts of the stored names. A plain substring search in "Black;Blue;"
    // would select all four colours, so the names have to be compared between the semicolons.
    AddSpotColors({"Black", "lack", "Blue", "Blu"});
    Kmd->SelectedSpotColors = QStringLiteral("Black;Blue;");
    TExpPanelValues v;
    LoadDataFromParameterStrings(*Kmd, v);
    EXPECT_TRUE(v.SpotEnabled);
    EXPECT_EQ(v.SpotColorSelected, (std::vector<bool>{true, false, true, false}));
    // Saving writes them back with a final semicolon.
    v.FormatCodes = {efPdf};
    v.FormatIndex = 0;
    TExpRun run;
    SaveDataToParamaterStrings(*Kmd, v, run);
    EXPECT_EQ(Kmd->SelectedSpotColors, QStringLiteral("Black;Blue;"));
}

TEST_F(TExportFixture, OneSpotColourWithoutSelectionIsSelected) {
    // SelectedSpotColors is not set here. With a single spot colour there is nothing to choose
    // between, so loading selects it.
    AddSpotColors({"Purple"});
    TExpPanelValues v;
    LoadDataFromParameterStrings(*Kmd, v);
    EXPECT_EQ(v.SpotColorSelected, std::vector<bool>{true});
    // Without spot colours the colour map is the only choice.
    Kmd->SpotColorList.Clear();
    TExpPanelValues none;
    LoadDataFromParameterStrings(*Kmd, none);
    EXPECT_FALSE(none.SpotEnabled);
    EXPECT_TRUE(none.Cmyk);
}

TEST_F(TExportFixture, WorldFileStoresThePixelSizeOfTheResolution) {
    Kmd->ScaleCs->IsRealWorldCord = true;
    TExpPanelValues v = Values(efTiff);
    // 254 dpi is a 0.1 mm pixel, which at 1:10,000 covers 1 m on the ground: 0.0254 / 254 * 10000
    // = 1. The field i holds that size with 17 decimals, while r keeps the dpi.
    v.ResolutionText = QStringLiteral("254");
    v.CreateWorldFile = true;
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, false, false));
    SaveDataToParamaterStrings(*Kmd, v, run);
    EXPECT_EQ(GetStrField(Kmd->ExportPar, QLatin1Char('i')), QStringLiteral("1.00000000000000000"));
    EXPECT_EQ(GetIntField(Kmd->ExportPar, QLatin1Char('r'), 0), 254);
}

TEST_F(TExportFixture, ThePanelShowsThePixelSizeToFourDecimals) {
    struct Case { const char* stored; const char* shown; };
    // Shown text has two to four decimals: 0.84666... rounds to 0.8467 and 2.5 is padded to 2.50.
    // Text that is no number passes through unchanged, so the user sees what was stored.
    const Case cases[] = {{"0.846666666666666700", "0.8467"}, {"10.00", "10.00"}, {"2.5", "2.50"}, {"x", "x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QString ep = Kmd->ExportPar;
        // Replaces the field i alone. The rest of the settings stay as the fixture made them, and
        // the full precision stays in the document whatever the panel shows.
        SetStrField(ep, QLatin1Char('i'), QString::fromLatin1(c.stored));
        Kmd->ExportPar = ep;
        TExpPanelValues v;
        LoadDataFromParameterStrings(*Kmd, v);
        EXPECT_EQ(DecimalSeparatorToPoint(v.PixelSizeText), QString::fromLatin1(c.shown));
    }
}

TEST_F(TExportFixture, KmlAndOtherFormatsKeepTheirOwnCompressChoice) {
    TExpPanelValues pdf = Values(efPdf);
    // PDF stores its choice in z and KML in y. The two must not share a field, or exporting one
    // format would change the setting of the other.
    pdf.CompressZip = false;
    TExpRun run;
    SaveDataToParamaterStrings(*Kmd, pdf, run);
    TExpPanelValues kml = Values(efKml);
    EXPECT_FALSE(GetBoolField(Kmd->ExportPar, QLatin1Char('y'), false));
    kml.CompressZip = true;
    SaveDataToParamaterStrings(*Kmd, kml, run);
    EXPECT_TRUE(GetBoolField(Kmd->ExportPar, QLatin1Char('y'), false));
    // Read with the default true, so false proves that the PDF choice is really stored and was not
    // touched by saving KML.
    EXPECT_FALSE(GetBoolField(Kmd->ExportPar, QLatin1Char('z'), true));
    // Back to PDF: its own choice (off) comes back, KML's stays on.
    TExpPanelValues again;
    // Swaps the format name inside the stored string, which changes the current format without
    // saving, so y and z remain as the KML run left them.
    Kmd->ExportPar.replace(QStringLiteral("KML"), QStringLiteral("PDF"));
    LoadDataFromParameterStrings(*Kmd, again);
    EXPECT_FALSE(again.CompressZip);
    again.CompressZip = false;
    SaveDataToParamaterStrings(*Kmd, again, run);
    EXPECT_TRUE(GetBoolField(Kmd->ExportPar, QLatin1Char('y'), false));
}

TEST_F(TExportFixture, DxfRealWorldOnlyWithRealWorldCoordinates) {
    // The stored string stays the same for both loads. What changes between them is the map's real
    // world flag, and that alone decides whether the stored choice takes effect.
    Kmd->DxfExportPar = QStringLiteral("\tc1\te1");
    TExpPanelValues v;
    LoadDataFromParameterStrings(*Kmd, v);
    EXPECT_FALSE(v.RealWorld);
    EXPECT_TRUE(v.PaperCoor);
    EXPECT_TRUE(v.DxfExportCurves);
    Kmd->ScaleCs->IsRealWorldCord = true;
    // Loads into the same object again, so RealWorld and PaperCoor must both be written each time.
    // Otherwise PaperCoor would still be true from the first load.
    LoadDataFromParameterStrings(*Kmd, v);
    EXPECT_TRUE(v.RealWorld);
    EXPECT_FALSE(v.PaperCoor);
}

TEST_F(TExportFixture, ADepthAboveSixIsIgnored) {
    Kmd->ExportPar = QStringLiteral("TIFF\tc7");
    TExpPanelValues v;
    // Depths run from 0 to 6, so the stored 7 is dropped and the value set here survives. Without
    // it the check could not tell "ignored" from "reset".
    v.ColorDepthIndex = cdFull24;
    LoadDataFromParameterStrings(*Kmd, v);
    EXPECT_EQ(v.ColorDepthIndex, cdFull24);
    Kmd->ExportPar = QStringLiteral("TIFF\tc5");
    // The stored compression counts from 1, so 4 becomes index 3. That index exists because depth
    // 5 is a one-bit depth with four compressions; other depths have two.
    Kmd->TiffPar = QStringLiteral("\tc4");
    LoadDataFromParameterStrings(*Kmd, v);
    EXPECT_EQ(v.ColorDepthIndex, cdBW1);
    EXPECT_EQ(v.CompressionIndex, 3);
}

TEST_F(TExportFixture, GarminOptionWritesTheTileSize) {
    // Starts from 256 so that the overwrite shows: choosing KmzTiles 1 puts 1024 into both w and h
    // when the settings are saved. The KMZ name is trimmed and becomes the first field of its own
    // string.
    Kmd->TilesPar = QStringLiteral("\tw256\th256");
    TExpPanelValues v = Values(efKmz);
    v.KmzTiles = 1;
    v.KmzName = QStringLiteral("  Forest  ");
    TExpRun run;
    SaveDataToParamaterStrings(*Kmd, v, run);
    EXPECT_EQ(Kmd->TilesPar, QStringLiteral("\tw1024\th1024"));
    EXPECT_EQ(Kmd->KmzExportPar, QStringLiteral("Forest\tt1\to100"));
}

// ---- Checks ------------------------------------------------------------------------------------

TEST_F(TExportFixture, CheckRefusesBadValuesWithTheirMessage) {
    // f holds the screen frequency times ten, so these are 1, 151 and 50 lines per inch. At 300
    // dpi the limits are 300 / 256, about 1.17, and 300 / 2 = 150: Black falls below, Blue lies
    // just above and Green fits.
    AddSpotColors({"Black\tf10", "Blue\tf1510", "Green\tf500"});
    // Each case starts from valid values and spoils them through set. message is the beginning of
    // the expected text, and focus names the control to return to, empty where none is named.
    struct Case {
        const char* what;
        int32_t code;
        std::function<void(TExpPanelValues&)> set;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {"pixel size 0", efPng, [](TExpPanelValues& v) {
             v.PixelSizeRb = true;
             v.ResolutionDpiRb = false;
             v.PixelSizeText = QStringLiteral("0");
         }, "Pixel size must be a positive number.", "PixelSizeB"},
        {"49 dpi", efPng, [](TExpPanelValues& v) { v.ResolutionText = QStringLiteral("49"); },
         "Resolution: must be between 50 and 2540 dpi", "ResolutionDpiB"},
        {"2541 dpi", efTiff, [](TExpPanelValues& v) { v.ResolutionText = QStringLiteral("2541"); },
         "Resolution: must be between 50 and 2540 dpi", "ResolutionDpiB"},
        {"JPEG quality 101", efJpeg, [](TExpPanelValues& v) { v.JpegQualityText = QStringLiteral("101"); },
         "Quality must be between 0 and 100", "JpegQualityE"},
        {"no spot colour chosen", efPdf, [](TExpPanelValues& v) {
             v.Spot = true;
             v.SpotColorSelected = {false, false, false};
         }, "No spot color selected.", "SpotColorsB"},
        {"frequency below dpi / 256", efTiff, [](TExpPanelValues& v) {
             v.Spot = true;
             v.ColorDepthIndex = cdHalftone;
             v.SpotColorSelected = {true, false, false};
         }, "The halftone frequency of the spot color Black is too low for the resolution.", ""},
        {"frequency above dpi / 2", efTiff, [](TExpPanelValues& v) {
             v.Spot = true;
             v.ColorDepthIndex = cdHalftone;
             // Blue and Green are both chosen, but Green's 50 is within the limits. The message
             // must therefore name the colour that fails.
             v.SpotColorSelected = {false, true, true};
         }, "The halftone frequency of the spot color Blue is too high for the resolution.", ""},
        {"halftone without separations", efTiff, [](TExpPanelValues& v) { v.ColorDepthIndex = cdHalftone; },
         "Halftone for spot colors only.", ""},
        {"export scale 0", efPdf, [](TExpPanelValues& v) { v.ExpScaleText = QStringLiteral("0"); },
         "Internal error: TExpGlobalDlg.Check: Invalid export scale!", "ExpScaleB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Boxes add up over the loop, so they are cleared for each case. Exactly one may appear:
        // the check stops at the first bad value and does not report a chain of them.
        ZelkTest::ResetBoxes();
        TExpPanelValues v = Values(c.code);
        c.set(v);
        TExpRun run;
        EXPECT_FALSE(Check(*Kmd, v, run, true, true));
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(BoxTexts()[0].startsWith(QString::fromUtf8(c.message))) << BoxTexts()[0].toStdString();
        EXPECT_EQ(v.FocusControl, QString::fromUtf8(c.focus));
    }
}

TEST_F(TExportFixture, CheckSetsTheExportGlobals) {
    AddSpotColors({"Black\tf500", "Blue\tf500", "Brown\tf500"});
    TExpPanelValues v = Values(efPdf);
    v.ExpScaleText = QStringLiteral("15000");
    v.Spot = true;
    // The first chosen colour is number 1, so SelectedSpotColorIndex becomes 1, while the whole
    // selection is kept in SelectedSpotColors.
    v.SpotColorSelected = {false, true, true};
    v.Combine = true;
    v.AntiAlias = false;
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, true, true));
    EXPECT_EQ(GraphSys::OutputScale, 15000);
    // Combined spot colours render in mode 5. Separate plates use mode 2, as the separations
    // further down show.
    EXPECT_EQ(RenderMode, 5);
    EXPECT_FALSE(ExportAntiAliasing);
    EXPECT_TRUE(Kmd->Export->SpotColorsExport);
    EXPECT_EQ(Kmd->Export->SelectedSpotColors, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Kmd->Export->SelectedSpotColorIndex, 1);
    // A raster part makes the PDF check the screen frequencies at the raster dpi.
    CheckHooks().RasterModeExists = [] { return true; };
    RasterDpi = 100;   // 500 / 10 = 50 lies just at 100 / 2
    EXPECT_TRUE(Check(*Kmd, v, run, true, true));
    // Half of 99 is 49.5, just below the frequency of 50, so a single dpi less turns the same
    // panel values from accepted to refused.
    RasterDpi = 99;
    EXPECT_FALSE(Check(*Kmd, v, run, true, true));
    // Hidden symbols declined: nothing more is looked at.
    ZelkTest::ResetBoxes();
    // RasterDpi is still 99, so a check that carried on would show the frequency message. The
    // empty box list proves that it stopped at the declined question.
    CheckHooks().CheckHiddenSymbolsBeforeOutput = [] { return false; };
    EXPECT_FALSE(Check(*Kmd, v, run, true, true));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// ---- Dispatcher --------------------------------------------------------------------------------

TEST_F(TExportFixture, EachFormatReachesItsWriterWithItsArguments) {
    Kmd->ScaleCs->IsRealWorldCord = true;
    // Twelve recorders, one for each case below. They note their arguments in Written instead of
    // exporting, so name, rectangle and resolution can be compared.
    RecordWriters({efPdf, efEps, efSvg, efTiff, efBmp, efGif, efJpeg, efDxf, efKml, efGpx, efKmz, efPng});
    struct Case {
        int32_t code;
        const char* extension;
        bool pixelSize;
    };
    // SVG expects .tmp because the loop turns compression on for it: its writer gets an
    // intermediate name and not the one the user chose. pixelSize selects which of the two
    // resolution inputs is used.
    const Case cases[] = {
        {efPdf, ".pdf", false}, {efEps, ".eps", false}, {efSvg, ".tmp", false}, {efTiff, ".tif", true},
        {efBmp, ".bmp", false}, {efGif, ".gif", true},  {efJpeg, ".jpg", false}, {efDxf, ".dxf", false},
        {efKml, ".kml", false}, {efGpx, ".gpx", false}, {efKmz, ".kmz", true},   {efPng, ".png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Written collects over all exports, so without this the size of 1 asked for below would
        // hold for the first format only.
        Written.clear();
        TExpPanelValues v = Values(c.code);
        v.CompressZip = c.code == efSvg;
        v.ResolutionText = QStringLiteral("150");
        v.JpegQualityText = QStringLiteral("70");
        v.PixelSizeRb = c.pixelSize;
        v.ResolutionDpiRb = !c.pixelSize;
        v.PixelSizeText = QStringLiteral("2");
        v.SelSym = true;
        TExpRun run;
        ASSERT_TRUE(Check(*Kmd, v, run, true, true));
        QString name;
        ASSERT_TRUE(DoUsualExport(*Kmd, v, run, name, true, -1));
        ASSERT_EQ(Written.size(), 1u);
        const TWriterArgs& a = Written[0];
        EXPECT_EQ(a.Code, c.code);
        EXPECT_EQ(a.FileName, Folder.File(QStringLiteral("forest") + QString::fromLatin1(c.extension)));
        EXPECT_EQ(a.Rect, ExportRectangle);
        if (IsRasterFormat(c.code)) {
            // A pixel of 2 m at 1:10,000 gives 0.0254 / 2 * 10000 = 127 dpi. The other formats get
            // the 150 typed in, so the writer receives dpi whichever input was used.
            EXPECT_DOUBLE_EQ(a.Resolution, c.pixelSize ? 0.0254 / 2 * 10000 : 150);
        }
        if (c.code == efJpeg) {
            EXPECT_EQ(a.JpegQuality, 70);
            EXPECT_TRUE(a.WorldFile);
        }
        if (c.code == efDxf) {
            EXPECT_TRUE(a.IsExportingOnlySelectedSymbole);
            EXPECT_EQ(a.ExportAsSplines, v.DxfExportCurves);
        }
    }
    // One close for each of the twelve successful exports.
    EXPECT_EQ(Closed, 12);
}

TEST_F(TExportFixture, SpotColourSeparationsWriteOneFileEach) {
    AddSpotColors({"Black", "Blue", "Brown", "Green"});
    RecordWriters({efPdf});
    TExpPanelValues v = Values(efPdf);
    v.Spot = true;
    v.Combine = false;
    v.SpotColorSelected = {true, true, true, false};
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, true, true));
    QString name;
    ASSERT_TRUE(DoUsualExport(*Kmd, v, run, name, true, -1));
    // The proposal was accepted unchanged, so the names of the later plates follow from the same
    // pattern, base name, colour, extension, and no further dialog is needed.
    EXPECT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Proposal, Folder.File(QStringLiteral("forest.Black.pdf")));
    EXPECT_EQ(Dialogs[0].Mask, QStringLiteral("*.pdf"));
    ASSERT_EQ(Written.size(), 3u);
    const char* const names[] = {"forest.Black.pdf", "forest.Blue.pdf", "forest.Brown.pdf"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Written[size_t(i)].FileName, Folder.File(QString::fromLatin1(names[i])));
        EXPECT_EQ(Written[size_t(i)].RenderMode, 2);
        // The chosen colours are the first three, so plate number and colour index are the same
        // here. With a gap in the selection they would differ.
        EXPECT_EQ(Written[size_t(i)].SelectedSpotColorIndex, i);
    }
    // Each plate narrows the selection to its own colour, so after the loop the last one, Brown,
    // is left and not the user's choice of three.
    EXPECT_EQ(Kmd->Export->SelectedSpotColors, (std::vector<bool>{false, false, true, false}));
    // All plates share one message that lists their files in the order written, each is added to
    // the recent names, and the panel closes once at the end.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], QStringLiteral("Files exported:\r\n") + Folder.File(QStringLiteral("forest.Black.pdf")) +
                                 QStringLiteral("\r\n") + Folder.File(QStringLiteral("forest.Blue.pdf")) +
                                 QStringLiteral("\r\n") + Folder.File(QStringLiteral("forest.Brown.pdf")));
    EXPECT_EQ(RecentNames().size(), 3);
    EXPECT_EQ(Closed, 1);
}

TEST_F(TExportFixture, ARenamedSeparationAsksForEachFile) {
    AddSpotColors({"Black", "Blue"});
    RecordWriters({efEps});
    TExpPanelValues v = Values(efEps);
    v.Spot = true;
    v.SpotColorSelected = {true, true};
    // Answers are used up in order. The first differs from the proposed name, so later names can
    // no longer be derived, and the second plate asks again. The summary box is then left out too.
    DialogAnswers = {Folder.File(QStringLiteral("other.eps")), Folder.File(QStringLiteral("other2.eps"))};
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, true, true));
    QString name;
    ASSERT_TRUE(DoUsualExport(*Kmd, v, run, name, true, -1));
    EXPECT_EQ(Dialogs.size(), 2u);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(TExportFixture, AFailedPlateEndsTheSeparations) {
    AddSpotColors({"Black", "Blue", "Brown"});
    int calls = 0;
    // Succeeds on the first call and fails on the second: ++calls gives 1, then 2. Of three plates
    // the third must never start, so calls ends at 2.
    Writers()[efTiff] = [&calls](const TWriterArgs&) { return ++calls < 2; };
    TExpPanelValues v = Values(efTiff);
    v.Spot = true;
    v.SpotColorSelected = {true, true, true};
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, true, true));
    QString name;
    EXPECT_FALSE(DoUsualExport(*Kmd, v, run, name, true, -1));
    EXPECT_EQ(calls, 2);
    // The plate finished before the failure stays in the recent list; the failed one is not added,
    // and the panel stays open.
    EXPECT_EQ(RecentNames(), QStringList{Folder.File(QStringLiteral("forest.Black.tif"))});
    EXPECT_EQ(Closed, 0);
}

TEST_F(TExportFixture, CombinedSpotColoursGoIntoOneFile) {
    AddSpotColors({"Black", "Blue", "Brown"});
    RecordWriters({efPdf});
    TExpPanelValues v = Values(efPdf);
    v.Spot = true;
    v.Combine = true;
    // Blue is skipped, yet the two chosen colours still make one call to the writer. The file name
    // carries no colour, because the file belongs to all of them.
    v.SpotColorSelected = {true, false, true};
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, true, true));
    QString name;
    ASSERT_TRUE(DoUsualExport(*Kmd, v, run, name, true, -1));
    ASSERT_EQ(Written.size(), 1u);
    EXPECT_EQ(Written[0].RenderMode, 5);
    EXPECT_EQ(Written[0].FileName, Folder.File(QStringLiteral("forest.pdf")));
}

TEST_F(TExportFixture, TilesAddNoRecentEntry) {
    std::vector<QString> tiles;
    // No TIFF writer is registered here, so success shows that tiling goes through this hook and
    // not through the writer table. The hook gets the name chosen in the dialog.
    ExportTilesHook = [&tiles](const LRect&, const QString& file, double) {
        tiles.push_back(file);
        return true;
    };
    TExpPanelValues v = Values(efTiff);
    v.Tiles = true;
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, true, true));
    QString name;
    ASSERT_TRUE(DoUsualExport(*Kmd, v, run, name, true, -1));
    EXPECT_EQ(tiles, std::vector<QString>{Folder.File(QStringLiteral("forest.tif"))});
    EXPECT_TRUE(RecentNames().isEmpty());
    EXPECT_EQ(Closed, 1);
    // A tiling that fails keeps the panel open.
    ExportTilesHook = [](const LRect&, const QString&, double) { return false; };
    EXPECT_FALSE(DoUsualExport(*Kmd, v, run, name, false, -1));
    // Still 1 from the first run: the failed tiling added no second close.
    EXPECT_EQ(Closed, 1);
}

TEST_F(TExportFixture, ACancelledDialogKeepsThePanel) {
    RecordWriters({efPng});
    // An empty answer stands for a cancelled dialog. The export then returns false before the
    // writer is called.
    DialogAnswers = {std::nullopt};
    TExpPanelValues v = Values(efPng);
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, true, true));
    QString name;
    EXPECT_FALSE(DoUsualExport(*Kmd, v, run, name, true, -1));
    EXPECT_TRUE(Written.empty());
    EXPECT_EQ(Closed, 0);
    // The settings were stored all the same.
    EXPECT_EQ(GetFirstField(Kmd->ExportPar), QStringLiteral("PNG"));
}

TEST_F(TExportFixture, CompressedSvgIsWrittenBesideAndListedAsSvgz) {
    RecordWriters({efSvg});
    TExpPanelValues v = Values(efSvg);
    v.CompressZip = true;
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, true, true));
    QString name;
    ASSERT_TRUE(DoUsualExport(*Kmd, v, run, name, true, -1));
    ASSERT_EQ(Dialogs.size(), 1u);
    // The user sees the final .svgz name in the dialog, while the writer gets .tmp in the same
    // folder with Compress set. The recent list has to show the .svgz, since the .tmp is no name
    // the user chose.
    EXPECT_EQ(Dialogs[0].Proposal, Folder.File(QStringLiteral("forest.svgz")));
    EXPECT_EQ(Dialogs[0].Filter, QStringLiteral("SVG (*.svgz)"));
    ASSERT_EQ(Written.size(), 1u);
    EXPECT_EQ(Written[0].FileName, Folder.File(QStringLiteral("forest.tmp")));
    EXPECT_TRUE(Written[0].Compress);
    EXPECT_EQ(RecentNames(), QStringList{Folder.File(QStringLiteral("forest.svgz"))});
}

TEST_F(TExportFixture, AFailedWriterIsNotListedAndKeepsThePanel) {
    // The second argument makes the recorders report failure. They still note the call, so one
    // entry in Written proves that the writer ran and that its result kept the file off the recent
    // list.
    RecordWriters({efBmp}, false);
    TExpPanelValues v = Values(efBmp);
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, true, true));
    QString name;
    EXPECT_FALSE(DoUsualExport(*Kmd, v, run, name, true, -1));
    EXPECT_EQ(Written.size(), 1u);
    EXPECT_TRUE(RecentNames().isEmpty());
    EXPECT_EQ(Closed, 0);
}

TEST_F(TExportFixture, AFormatWithoutWriterSaysSo) {
    // No writer is registered. The check passes all the same, because it looks at the panel values
    // and not at the writer table; the dispatcher is the one that reports the gap.
    TExpPanelValues v = Values(efPdf);
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, true, true));
    QString name;
    EXPECT_FALSE(DoUsualExport(*Kmd, v, run, name, true, -1));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], QStringLiteral("PDF format: this export is not available yet."));
    EXPECT_TRUE(RecentNames().isEmpty());
    EXPECT_EQ(Closed, 0);
}

TEST_F(TExportFixture, CourseKmzNeverWritesOverTheMap) {
    RecordWriters({efCsKmz});
    TExpPanelValues v = Values(efCsKmz);
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, true, true));
    // The name handed in is the open map's own path. The export must refuse before any dialog or
    // writer, since writing there would replace the map.
    QString name = MapName;
    EXPECT_FALSE(DoUsualExport(*Kmd, v, run, name, true, -1));
    EXPECT_TRUE(Written.empty());
    EXPECT_TRUE(Dialogs.empty());
}
