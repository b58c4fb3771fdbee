// MapInfoDlg.h — Map > Map Information: the map's counts, the computer's
// facts, the notes and the trees of symbols, colours, fonts, imported layers
// and background maps, each page with its report.
#pragma once
#include "forms/ZelkVcl.h"
#include "reports/MapInfo.h"
#include "forms/QtClassDeclarations.h"

class TKmd;

class TMapInfoDlg : public TOForm {
public:
    explicit TMapInfoDlg(QWidget* parent = nullptr);

    enum TPage { pNotes = 0, pSymbols, pColors, pFonts, pImportedLayers, pBackgroundMaps };

    TFormLoader FormLoader1;
    QGroupBox* MapGb;
    QLabel *TotalObjectsL, *TotalObjectsB, *SymbolizedObjectsL, *SymbolizedObjectsB;
    QLabel *UnsymbolizedObjectsL, *UnsymbolizedObjectsB, *UnknownSymbolL, *UnknownSymbolB;
    QLabel *LayoutObjectsL, *LayoutObjectsB, *GraphicObjectsL, *GraphicObjectsB, *ImageObjectsL, *ImageObjectsB;
    QLabel *SketchFeaturesL, *SketchFeaturesB, *InvalidSymbolTypeL, *InvalidSymbolTypeB;
    QLabel *ColorsL, *ColorsB, *SpotColorsL, *SpotColorsB, *SymbolsL, *SymbolsB;
    QLabel *FileSizeL, *FileSizeB, *UndoFileSizeL, *UndoFileSizeB, *EmbeddedDemL, *EmbeddedDemB;
    QGroupBox* SystInfoGb;
    QLabel *ScreenResL, *ScreenResB, *PixelsPerInchB, *PhysMemL, *PhysMemB, *DiskSpaceL, *DiskSpaceB;
    QLabel *AdoVersionL, *AdoVersionB, *AccessDatabaseEngineL, *AccessDatabaseEngineB;
    QLabel *BorlandDatabaseEngineL, *BorlandDatabaseEngineB;
    QTabWidget* MapInfoPageControl;
    QPlainTextEdit* NotesB;
    QTreeWidget *InfoSymbolsTree, *InfoColorsTree, *InfoFontsTree, *ImportedLayersTree, *InfoBackgroundMapTree;
    QPushButton *ReportBtn, *OkBtn, *CancelBtn, *HelpBtn;
    // The monitors as the system shows them; the dialog fills it on show.
    std::vector<MapInfo::TMonitor> Monitors;

    // Shows the dialog for the current map; OK stores the notes.
    bool Command();
    void MapInfoPageControlChange();
    void ReportBtnClick();
    void UpdateEnable();
    // The facts the system file is written from.
    MapInfo::TSystemReport SystemReport() const;

protected:
    void FormShow() override;
    bool event(QEvent* e) override;

private:
    TKmd* Kmd = nullptr;
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetPixelByDpi();
    void FillMapFacts();
    void FillSystemFacts();
    QTreeWidget* PageTree(int page) const;
    void CreateSystemInformationReportFile();
};
TMapInfoDlg& MapInfoDlg();

namespace MapInfoUi {

// "TMapInfoDlg.Command" of the Map menu.
void Install();
void Uninstall();
// The monitors QScreen reports, in its order, sizes in device pixels and
// pixels per inch from the logical dpi times the device-pixel ratio.
std::vector<MapInfo::TMonitor> ScreenMonitors();
// A flat tree into a tree widget; hints: the text after the last separator.
void FillTree(QTreeWidget* tree, const Reports::TReportTree& nodes, bool hints);

}
