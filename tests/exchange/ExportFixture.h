// ExportFixture.h — a map file of our own opened as the current document,
// recording writers and a scripted save dialog in place of the real ones, the
// texts the checks show, and every global of the export put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/ExpGlobal.h"
#include "exchange/Export.h"
#include "languages/Strings.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace ExportTest {

// Opens a freshly written map as the current document and replaces the export's hooks, so that a
// test can run an export and look at what it asked for and handed on. Tests queue answers in
// DialogAnswers and register writers before the export runs; the hooks then fill Dialogs, Written
// and Closed, which the test reads afterwards. The hooks and writers live in globals and capture
// this fixture, so TearDown has to clear them before the object goes away. A derived fixture calls
// the base SetUp first and the base TearDown last, since its own steps need the open map.
class TExportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        for (auto& [text, value] : Texts) {
            // The old text is stored before the new one overwrites it; TearDown walks these pairs
            // to write the old texts back.
            Saved.emplace_back(text, *text);
            *text = QString::fromUtf8(value);
        }
        SavedDefault = DefaultExportSettings;
        SavedOutputScale = GraphSys::OutputScale;
        SavedRect = ScreenWinRect;
        SavedCurrent = CurrentKmd;
        SavedOpen = MapIsOpen;
        DefaultExportSettings.clear();
        MapName = Folder.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteNewMapFile(MapName, false));
        // Kmd is null until this call fills it. A failed assertion leaves SetUp here, so the hooks
        // below are then not installed.
        ASSERT_TRUE(OpenKmd(MapName, MapName, false, false, Kmd, true));
        Kmd->ScaleCs->MapScale = 10000;
        SetCurrentKmd(Kmd);
        MapIsOpen = true;

        ExpGlobal::DispatchHooks().SaveFileDialog = [this](const QString& title, const QString& filter,
                                                           const QString& mask, QString& name) {
            // Recorded before an answer is applied, so Proposal holds the name as the export
            // passed it in, even when the test then chooses another.
            Dialogs.push_back({title, filter, mask, name});
            if (DialogAnswers.empty())
                return true;
            const auto answer = DialogAnswers.front();
            DialogAnswers.pop_front();
            // Three outcomes: a queued name replaces the proposal and returns true, a queued
            // std::nullopt leaves the name alone and returns false, and an empty queue has already
            // returned true above with the proposal kept.
            if (answer)
                name = *answer;
            return answer.has_value();
        };
        ExpGlobal::DispatchHooks().GetExportFileName = [this](const QString& extension) {
            return Folder.File(QStringLiteral("forest") + extension);
        };
        ExpGlobal::DispatchHooks().SetExportFolder = [](const QString&) {};
        ExpGlobal::DispatchHooks().ClosePanel = [this] { ++Closed; };
    }
    // The export options go back to fixed values written here, while the values read in SetUp go
    // back to what they were. A test that changes a further export global needs a line here, or
    // the change reaches the next test.
    void TearDown() override {
        ExpGlobal::Writers().clear();
        ExpGlobal::DispatchHooks() = ExpGlobal::TDispatchHooks{};
        ExpGlobal::CheckHooks() = ExpGlobal::TCheckHooks{};
        ExpGlobal::ExportTilesHook = nullptr;
        ExpGlobal::ExportFormat = 0;
        ExpGlobal::ExportRectangle = LRect{};
        ExpGlobal::RasterDpi = 300;
        ExpGlobal::ExportColorDepth = 1;
        ExpGlobal::ExportJpegQuality = 95;
        ExpGlobal::ExportAntiAliasing = true;
        ExpGlobal::ExportColorCorrection = true;
        ExpGlobal::RenderMode = 0;
        // The former map becomes current again before ours is released, so the current document
        // does not point at a released map in between.
        SetCurrentKmd(SavedCurrent);
        MapIsOpen = SavedOpen;
        ReleaseMap(Kmd);
        DefaultExportSettings = SavedDefault;
        GraphSys::OutputScale = SavedOutputScale;
        ScreenWinRect = SavedRect;
        for (auto& [text, value] : Saved)
            *text = value;
        ZelkTest::ResetBoxes();
    }

    // Writers that record what they were handed and answer ok.
    void RecordWriters(std::initializer_list<int32_t> codes, bool ok = true) {
        // The answer is captured by value because the writers run long after this call has
        // returned. A code given twice just replaces its earlier writer.
        for (int32_t c : codes)
            ExpGlobal::Writers()[c] = [this, ok](const ExpGlobal::TWriterArgs& a) {
                Written.push_back(a);
                return ok;
            };
    }
    void AddSpotColors(std::initializer_list<const char*> strings) {
        // Count() is read before the colour is added, so the numbers continue from the list's
        // present length: 0, 1, 2 on an empty list.
        for (const char* s : strings)
            Kmd->SpotColorList.AddNum(QString::fromUtf8(s), Kmd->SpotColorList.Count());
    }
    // Panel values as loading the settings leaves them, with the format chosen.
    ExpGlobal::TExpPanelValues Values(int32_t code) {
        ExpGlobal::TExpPanelValues v;
        ExpGlobal::LoadDataFromParameterStrings(*Kmd, v);
        // Set after the loading, which would otherwise decide the format itself. With a single
        // code in the list, index 0 is the one valid choice.
        v.FormatCodes = {code};
        v.FormatIndex = 0;
        return v;
    }
    QStringList RecentNames() const {
        QStringList l;
        for (int i = 0; i < Kmd->RecentDocsList.Count(); ++i)
            l << Kmd->RecentDocsList.Strings(i);
        return l;
    }
    QStringList BoxTexts() const {
        QStringList l;
        for (const auto& b : ZelkTest::ShownBoxes())
            l << b.Request.Text;
        return l;
    }

    struct TDialog {
        QString Title, Filter, Mask, Proposal;
    };
    ZelkTest::TTempFolder Folder;
    QString MapName;
    TKmd* Kmd = nullptr;
    std::vector<ExpGlobal::TWriterArgs> Written;
    std::vector<TDialog> Dialogs;
    // Per dialog: a name chosen, the proposal kept (empty optional means Cancel
    // only when queued as std::nullopt).
    std::deque<std::optional<QString>> DialogAnswers;
    int Closed = 0;

private:
    // Pairs of a global text and the value the checks expect in it. A new text needs just a row
    // here, as SetUp and TearDown both work from this list.
    const std::vector<std::pair<QString*, const char*>> Texts = {
        {&s_MustPositive, "; must be a positive number."},
        {&s_MustBetween, "; must be between ; and ; ;"},
        {&s_NoNumber, "; is not a valid number."},
        {&s_NoSpotColorSelected, "No spot color selected."},
        {&s_HalftoneFreqTooLow, "The halftone frequency of the spot color ; is too low for the resolution."},
        {&s_HalftoneFreqTooHigh, "The halftone frequency of the spot color ; is too high for the resolution."},
        {&s_HalftoneForSpotColorsOnly, "Halftone for spot colors only."},
        {&s_FilesExported, "Files exported"},
        {&s_Resolution, "Resolution:"},
        {&s_PixelSize, "Pixel size:"},
        {&s_Quality, "Quality"},
        {&s_ExportPdf, "Export PDF"},
        {&s_ExportSvg, "Export SVG"},
        {&s_PdfFormat, "PDF format"},
    };
    std::vector<std::pair<QString*, QString>> Saved;
    QString SavedDefault;
    double SavedOutputScale = 0;
    LRect SavedRect{};
    TKmd* SavedCurrent = nullptr;
    bool SavedOpen = false;
};

}
