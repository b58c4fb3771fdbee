// CsCanvasDlg.h — the canvases dialog: the canvases of the project, the
// symbols and background maps they manage and which each shows, the PDF
// course-map export through them, their XML file and the switches.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCanvas;
class TCanvases;

class TCsCanvasDlg : public TOForm {
public:
    explicit TCsCanvasDlg(QWidget* parent = nullptr);

    enum { pgCanvases, pgUsage, pgVisibility, pgPdfExport, pgXmlScript, pgSettings };
    QListWidget* SideMenu;
    QStackedWidget* Pages;
    // Page 0.
    QListWidget* CanvasesLb;
    QPushButton *CanvasesNewBtn, *CanvasesDeleteBtn, *CanvasesRenameBtn, *CanvasExtentDefineBtn;
    QGroupBox* NameGb;
    QComboBox *ExtentCb, *ExportScaleCb;
    QDoubleSpinBox* CdSymbolsSizeB;
    QSpinBox* CdMaxLengthB;
    QListWidget* CanvasCoursesClassesClb;
    // Page 1: items carry the symbol number or background-map name.
    QListWidget *UsageUsedSymbolsGrid, *UsageNotUsedSymbolsGrid, *UsageUsedBmLb, *UsageNotUsedBmLb;
    // Page 2.
    QListWidget* VisibilityLb;
    QTableWidget *VisibilitySymbolGrid, *VisibilityBackgroundMapsGrid;
    // Page 3.
    QLineEdit* PdfExportFolderE;
    QPushButton *PdfExportFolderBtn, *PdfExportBtn, *AbortBtn, *ExportOpenExportFolderBtn;
    QListWidget* ExportLb;
    // Page 4, 5.
    QPushButton *LoadXmlBtn, *SaveXmlBtn;
    QCheckBox* ActivateCanvasesCb;
    QRadioButton *SettingsCoursesRb, *SettingsClassesRb;
    QPushButton *CloseBtn, *HelpBtn;
    TFormLoader FormLoader1;

    int32_t LastShowedPanel = 0;
    int32_t ShownCanvas = -1;
    int32_t ExportCounter = 0, ExportMaxCounter = 0;
    bool DoAbort = false;
    // 1 while the dialog closed to define an export rectangle: Close then restores nothing.
    int32_t CloseTag = 0;
    int32_t BackupCanvasItemIndexWhenDefiningCanvas = -1;

    // Runs the dialog; Close stores the canvases and puts the display back.
    void Command();
    static bool IsFunctionEnabled();
    // A written file's line; false when Abort was pressed.
    bool AddExportStatus(const QString& s);

    void LoadData();
    void ShowPage(int page);
    bool SaveDataOnPage();
    void CanvasesSaveLastSelectedItem();
    void CanvasesLbClick();
    // New and Rename take the name given; an existing name (case ignored) is refused.
    bool NewCanvas(const QString& name);
    bool RenameCanvas(const QString& name);
    void DeleteCanvas();
    void SetUsed(bool symbol, const QString& key, bool used);
    // A drag from source over a usage list: true when taken. A drop moves the
    // source's selected items once the drag has ended.
    bool DropOnUsageList(QListWidget* target, QObject* source, bool drop);
    void VisibilityLbClick();
    void ToggleVisibility(bool symbol, int row);
    void ExportBtnClick();
    void CanvasExtentDefineBtnClick();
    bool SaveXmlTo(const QString& fileName);
    bool LoadXmlFrom(const QString& fileName);

protected:
    void FormShow() override;
    // Drops between the used and not-used lists of one kind.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    TCanvases* Model() const;
    TCanvas* Canvas(int index) const;
    void FillUsage();
    void PaintCourseItems();
    // Symbols the page offers, and whether each is used.
    QStringList UsageSymbols, UsageBackgroundMaps;
    QStringList UsedSymbolKeys, UsedMapKeys;
};
TCsCanvasDlg& CsCanvasDlg();

// Runs a script file; the main window installs its script runner here.
inline std::function<void(const QString& fileName)> CsCanvasRunScriptHook;

void InstallCsCanvasUi();
void UninstallCsCanvasUi();
