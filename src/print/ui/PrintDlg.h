// PrintDlg.h — the print panel in the right dock area: printer, orientation,
// copies, colour or spot-colour plates, print scale, the map size to print
// with its page frames on the map, intensity, line width and screen grid;
// and the print jobs.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "print/PrintDlg.h"
#include "forms/QtClassDeclarations.h"

class TKmd;

class TPrintDlg : public TOForm {
public:
    explicit TPrintDlg(QWidget* parent = nullptr);
    ~TPrintDlg() override;

    // File > Print: docks and shows the panel; nothing when it is shown.
    static void Command();

    QDockWidget* PrintDockPanel = nullptr;
    QLabel* PrinterL;
    QComboBox* PrinterB;
    QToolButton* PropertiesBtn;
    QGroupBox* PageHandlingGrp;
    QRadioButton* PortraitB;
    QRadioButton* LandscapeB;
    QLabel* CopiesL;
    QSpinBox* CopiesB;
    QGroupBox* PrintingGrp;
    QRadioButton* ColorPrintingRb;
    QRadioButton* SpotColorSeparationsRb;
    QListWidget* SpotColorsB;
    QGroupBox* ScalesGrp;
    QLabel* MapScaleL;
    QLabel* MapScaleB;
    QLabel* PrintScaleL;
    QComboBox* PrintScaleB;
    QGroupBox* PrintMapSizeGrp;
    QRadioButton* EntireB;
    QToolButton* EntireMapSetup;
    QRadioButton* PartOfMapB;
    QToolButton* PartOfMapSetupBtn;
    QToolButton* PartOfMapEntireBtn;
    QToolButton* PartOfMapViewBtn;
    QRadioButton* OnePageB;
    QToolButton* OnePageBtn;
    QGroupBox* OptionsGrp;
    QLabel* IntensityL;
    QSpinBox* PrintIntensityB;
    QToolButton* HintButton1;
    QLabel* LineWidthL;
    QSpinBox* PrintLineWidthB;
    QToolButton* HintButton2;
    QCheckBox* PrintScreenGridCb;
    QComboBox* PrintScreenGridB;
    QToolButton* HintButton3;
    QPushButton* SaveXmlScriptBtn;
    QPushButton* PrintBtn;
    QPushButton* HelpBtn;
    QPushButton* CloseBtn;
    QPushButton* CancelBtn;
    QTimer* FormKeyEventTimer;
    TFormLoader FormLoader1;

    bool CanUpdate = false;

    void ReloadData();
    void SaveSettings();
    bool CheckInput();
    void UpdateEnable();
    void UpdatePrintWindows();
    void UnmarkPages();
    void SetMapScaleAndUpdatePrintWindow();

    void PrintBtnClick();
    void CloseBtnClick();
    void CancelBtnClick();
    void UpdateClick();
    void PartOfMapSetupBtnClick();
    void PartOfMapEntireBtnClick();
    void PartOfMapViewBtnClick();
    void OnePageBtnClick();
    void PropertiesBtnClick();
    void HintButtonClick(QToolButton* button);
    void FormKeyEventTimerTimer();

    // The panel's choices for the print jobs.
    PrintDlg::TPrintChoice Choice() const;
    int32_t MapSize() const;
    bool IsPanelVisible() const;
    // Shown and closed as the dock panel is.
    void PrintDockPanelShow();
    void PrintDockPanelClose();
    // Hides the panel and ends the print windows; save stores the settings.
    void ClosePanel(bool save);
    bool IsClosing() const { return Closing; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void LoadColorsToComboBox(int32_t colorNumber);
    int32_t GetSelectedColorNumber() const;
    // PrintScale from PrintScaleB when it holds a scale the pages can take.
    void TakePrintScale(double minimum);
    // The window tool moved the print rectangle: the print state follows it.
    void TakeWindowRectangle();
    bool Loading = false;
    bool Closing = false;
};

// Made on first use, kept as long as the program.
TPrintDlg& PrintPanel();
bool PrintPanelExists();
void FreePrintPanel();

namespace PrintPanelSys {

// The three hint pictures of the panel, drawn by our code; null for another name.
QPixmap HintPicture(const QString& name);

// Fills a printer box that is still empty and chooses the printer used last
// when the box holds it; returns the system's default printer (-1 for none).
int32_t RefreshPrinterBox(QComboBox& box);

// The map's own name with ".pdf"; "Untitled.pdf" in the maps folder for an
// untitled map.
QString PdfProposal(const QString& mapFileName);

// Asks where a print to the PDF-file printer goes, proposing PdfProposal;
// false when the user cancels.
bool AskPdfFile(const QString& mapFileName, QString& file);

}

// The system's printers, File > Print and the map-furniture commands.
void InstallPrintUi();
