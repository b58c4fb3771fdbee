// TivExportAssistant.h — the internet-map export wizard and its
// points-of-interest dialog: dormant forms. They exist with their page flow
// and input checks, but no command of the program shows them and their
// commands do nothing.
#pragma once
#include <functional>
#include <QColor>
#include <QString>
#include <QStringList>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TKmd;
class TNumStringList;

namespace TivExport {

// The wizard's highest zoom level; nothing sets it.
constexpr int MaxZoomLevel = 20;

// The distinct folders (with "/") of the map table's files, in order.
QStringList MapFolders(const TNumStringList& mapFiles);
// Replaces the first occurrence of oldFolder (ignoring case) in every entry's
// file; false when nothing could be replaced for a failure.
bool RelinkMapFiles(TNumStringList& mapFiles, const QString& oldFolder, const QString& newFolder);

// What the forms ask of the interface; tests answer in their place.
struct THooks {
    std::function<bool(const QStringList& folders, QString& oldFolder, QString& newFolder)> RelinkDirectories;
    std::function<bool(QColor& colour)> ChooseColour;
    std::function<bool(QString& fileName)> ChooseImageFile;
};
THooks& Hooks();

}

class TTivPoiSelectorDlg : public TOForm {
public:
    explicit TTivPoiSelectorDlg(QWidget* parent = nullptr);
    // No action (-1 adds, a row's index edits).
    void Command(int index) { (void)index; }
    static bool IsFunctionEnabled();

    QLineEdit *TitleE, *ConditionE, *LocationFieldE, *IconFileE, *IconOffsetE, *IconSizeE, *LinkTargetE, *LinkNameE,
        *UrlFieldE, *DescriptionE, *ShortDescriptionE, *VisibleFromZoomE, *FillOpacityE, *StrokeOpacityE, *RadiusE;
    QComboBox *DatasetCb, *TypeCb;
    QPushButton *IconFileBtn, *FillColourBtn, *StrokeColourBtn, *OkBtn, *CancelBtn, *HelpBtn;
    QCheckBox *HoverTitleCb, *HighlightCb;
    QColor FillColour = QColor(255, 120, 0), StrokeColour = QColor(0, 0, 0);
    TFormLoader FormLoader1;

    void FillOpacityEChange();
    void StrokeOpacityEChange();
    void RadiusEChange();
    void ColourBtnClick(QPushButton* button, QColor& colour);

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

class TTivExportAssistantFormDlg : public TOForm {
public:
    explicit TTivExportAssistantFormDlg(QWidget* parent = nullptr);
    // No action: the internet map is no format of the Export panel.
    void Command() {}

    QStackedWidget* Pages;
    QLabel *TitleL, *FinishL;
    // Page 2: general project settings.
    QLineEdit *MapTitleE, *MapSubtitleE, *BaseLayerNameE, *PoiHintE, *SearchHeadingE, *SearchButtonE, *ZoomE;
    QComboBox *TitleAlignCb;
    QCheckBox *GlobalSearchCb, *EditLayerCb, *SearchWithSelectionCb, *ClassicLayoutCb, *SloganCb, *CreateTilesCb;
    // Page 3: zoom levels and the map table.
    QLineEdit *ZoomFromE, *ZoomToE;
    QTableWidget* MapTable;
    QPushButton *RelinkBtn, *ChangeBtn, *ResetBtn;
    // Page 4: layout and functionality.
    QCheckBox *ShowCoordinatesCb, *LayerSelectorCb, *OverviewMapCb, *MaximizeOverviewCb, *PermalinkCb, *LegendCb,
        *AdvertCb;
    QLineEdit *LegendE, *AdvertE, *BorderWidthE, *SubheaderFontSizeE, *FontSizeE;
    QPushButton *LegendBtn, *AdvertBtn, *HeaderFontColourBtn, *HeaderBackColourBtn, *SubheaderFontColourBtn,
        *SubheaderBackColourBtn, *SiteBackColourBtn, *BorderColourBtn;
    // Page 5: points of interest.
    QTableWidget* PoiTable;
    QPushButton *AddBtn, *EditBtn, *RemoveBtn, *UpBtn, *DownBtn;
    QPushButton *BackBtn, *NextBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1;

    // The page shown, 2 to 5.
    int Page() const { return CurrentPage; }
    void SelectPage(int page);
    void BackBtnClick();
    void NextBtnClick();
    void ZoomFromEExit();
    void ZoomFromEChange();
    void ZoomToEExit();
    void ZoomToEChange();
    void ClassicLayoutCbClick();
    void RelinkBtnClick();
    void ResetBtnClick();
    void RemoveBtnClick();
    void UpdateStates();
    void FillMapTable();
    void FillPoiTable();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    TKmd* Document() const;
    int CurrentPage = 2;
};

TTivExportAssistantFormDlg& TivExportAssistantFormDlg();
TTivPoiSelectorDlg& TivPoiSelectorDlg();
// Creates both forms at start-up, as the program creates every dialog.
void InstallTivExportForms(QWidget* mainWindow);
void UninstallTivExportForms();
