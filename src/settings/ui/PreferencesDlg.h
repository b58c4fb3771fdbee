// PreferencesDlg.h — the preferences of Options > Preferences: ten pages of
// program-wide settings, checked whole on OK and then applied in a fixed
// order and saved.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>
#include <QString>

#include "forms/ZelkVcl.h"
#include "foundation/StringX.h"
#include "forms/QtClassDeclarations.h"

// Only pointers to these two classes appear below, so forward declarations are enough here; code
// that calls their members needs the full types.
class TIntUpDown;
class TRealUpDown;

// What the dialog does to the program around it. The program installs them;
// an empty hook does nothing (and its button is disabled).
struct TPreferencesHooks {
    // Buttons that act at once.
    std::function<bool()> CreateFileAssociation;
    // Calling an empty std::function throws std::bad_function_call, so a caller has to test each
    // of these hooks before using it.
    std::function<void()> CustomizeToolbars;
    std::function<void()> ResetToolbars;
    std::function<void()> ResetDocking;
    std::function<void(const QString& picture)> ShowHint;
    std::function<void(int helpContext)> ShowHelp;
    // The chosen colour comes back through the argument, here as a TCmyk; the hook below does the
    // same for a colour held in an int32_t.
    std::function<bool(TCmyk& colour)> ChooseCmykColor;
    // The colour dialog: false when cancelled.
    std::function<bool(int32_t& rgb)> ChooseColor;
    // Folder and program choosers: false when cancelled.
    std::function<bool(const QString& start, QString& folder)> ChooseFolder;
    // The proposal goes in as a constant and the choice comes back through file, so the caller's
    // proposal stays as it was.
    std::function<bool(const QString& proposal, QString& file)> ChooseProgram;
    // The toolbars by their names.
    std::function<bool(const QString& name)> ToolbarVisible;
    // Applying, in the order of the steps.
    std::function<void()> LoadCursors;
    std::function<void()> RecreateScreenGridPens;
    // Takes the same kind of name as ToolbarVisible, so the functions installed for both have to
    // agree on the names.
    std::function<void(const QString& name, bool visible)> SetToolbarVisible;
    std::function<void()> CheckFloatingToolbars;
    std::function<void(int32_t style)> ApplyStyle;
    std::function<void()> InitColorCurveTables;
    std::function<void()> CheckGpsLogFolder;
    std::function<void()> ApplyUnsymbolizedColor;
    std::function<void()> RecreateMarkPens;
    // In this order the save comes before the right panel and the redraw, so a setting that one of
    // those two changed would be too late for it.
    std::function<void()> SaveSettings;
    std::function<void()> SetupRightPanel;
    std::function<void()> RedrawScreen;
};
// Hands out a reference, so a hook is installed by assigning to a member of the result; a second
// assignment to the same member replaces the first.
TPreferencesHooks& PreferencesHooks();

// Edited values stay in the widgets and in the three working colours until OK. CheckAll looks at
// the pages before Apply writes, so one bad entry leaves the settings as they were. The buttons
// whose hooks act at once stand outside this sequence.
class TPreferencesDlg : public TOForm {
public:
    // With a parent, Qt deletes the dialog along with it; with the default nullptr its lifetime is
    // the creator's business.
    explicit TPreferencesDlg(QWidget* parent = nullptr);

    // Sizes Pages, so a page index runs from 0 to 9. A further page needs this number raised
    // together with its own pointer below.
    static constexpr int PageCount = 10;
    // The widget pointers from here on have no initial value, so nothing may read one before it
    // has been assigned.
    QLabel* CategoriesL;
    QListWidget* CategoriesB;
    QWidget* Pages[PageCount];
    QWidget* P0_GUI;
    QWidget* P1_File;
    QWidget* P2_View;
    QWidget* P3_Select;
    QWidget* P4_Object;
    QWidget* P5_EditingAndDrawing;
    QWidget* P6_Symbol;
    QWidget* P7_GPS;
    QWidget* P8_Warnings;
    QWidget* P9_General;

    // Page 0
    QGroupBox* GuiGb;
    QCheckBox* ContextMenuInDrawingAreaB;
    QCheckBox* ChangeBetweenDrawingAndEditingCb;
    QCheckBox* WiderSplitterB;
    QGroupBox* StatusbarShowCoordinateRb;
    // A QButtonGroup is no widget: it ties the buttons together and gives them ids, while the
    // group box above holds them on screen. Its checkedId() is -1 when no button is checked.
    QButtonGroup* StatusbarShowCoordinateItems;
    QGroupBox* ToolbarB;
    QCheckBox* ShowStandardToolbarCb;
    QCheckBox* ShowEditFunctionsToolbarCb;
    QCheckBox* ShowEditAndDrawingToolbarCb;
    QCheckBox* ShowNumericKeypadToolbarCb;
    QCheckBox* ShowViewToolbarCb;
    QCheckBox* ShowMobileToolbarCb;
    QCheckBox* ShowSketchToolbarCb;
    QPushButton* ToolbarCustomizeBtn;
    QPushButton* ResetToolbarsBtn;
    QLabel* StyleL;
    QComboBox* StyleCb;
    QPushButton* ResetDockingPanelsBtn;
    // Page 1
    QGroupBox* FileGb;
    QCheckBox* AutoFileLoadB;
    QPushButton* CreateFileAssociationBtn;
    QPushButton* ClearFileHistoryBtn;
    QGroupBox* TemporaryZelkFolderGb;
    QLineEdit* TemporaryZelkFolderE;
    QPushButton* TemporaryZelkFolderBtn;
    QPushButton* TemporaryZelkFolderDeleteBtn;
    QGroupBox* GhostScriptFilePathGb;
    QLineEdit* GhostScriptFilePathE;
    QPushButton* GhostScriptFilePathBtn;
    QPushButton* GhostScriptFilePathDeleteBtn;
    QGroupBox* AutoBackupGb;
    QCheckBox* AutoBackupCb;
    QLineEdit* AutoBackupFolderE;
    QPushButton* AutoBackupFolderBtn;
    QPushButton* AutoBackupFolderDeleteBtn;
    QCheckBox* AutoBackupCompressFileCb;
    QGroupBox* DefaultCoordinateSystemGb;
    // The label carries data besides its text, so both have to change together. Until the property
    // is set, property("tag") gives an invalid QVariant, which toInt() reads as 0.
    QLabel* DefaultCoordinateSystemL;   // the grid key in its property "tag"
    QPushButton* DefaultCoordinateSystemChooseBtn;
    // Page 2
    QGroupBox* ViewGb;
    QCheckBox* FastTextRenderingB;
    QCheckBox* RedrawBackgroundB;
    QLabel* ViewZoomUserDefinedL;
    QLineEdit* ViewZoomUserDefinedE;
    TIntUpDown* ViewZoomUserDefinedUpDown;
    QLabel* ViewZoomUserDefinedUnitL;
    QGroupBox* ViewModeLoopB;
    QCheckBox* NormalViewCb;
    QCheckBox* SpotColorsCb;
    QCheckBox* DraftModeCb;
    QCheckBox* BackgroundFavoritesCb;
    QGroupBox* ScreenGridGrp;
    QLabel* ScreenGridColorL;
    QLabel* ScreenGridColorPb;
    QPushButton* ScreenGridColorBtn;
    QPushButton* ScreenGridColorDefaultBtn;
    QLabel* ScreenGridStyleL;
    // A combo box reports index -1 while nothing is selected, so code that stores the index has to
    // allow for that value.
    QComboBox* ScreenGridStyleCb;
    QGroupBox* ColorCorrectionGrp;
    QLabel* ColorL;
    // QSlider holds whole numbers only, so a setting with a fraction has to be scaled on the way
    // in and back again on the way out.
    QSlider* ColorB;
    QLabel* GammaL;
    QSlider* GammaB;
    QPushButton* StandardBtn;
    QCheckBox* UseMouseWheelToZoomInsteadOfScrollingCb;
    // Page 3
    QGroupBox* SelectGb;
    QGroupBox* SelectModeB;
    QButtonGroup* SelectModeItems;
    // Page 4
    QGroupBox* ObjectsGb;
    QGroupBox* UnsymbolizedObjectsG;
    QLabel* UnsymbolizedObjectsColorL;
    QLabel* UnsymbolizedObjectsPb;
    QPushButton* UnSymObjectsColBtn;
    QCheckBox* ObjectStretchB;
    // Page 5
    QGroupBox* FollowingB;
    QCheckBox* SideLineB;
    QGroupBox* TolerancesGrp;
    QLabel* SelectObjectsToleranceL;
    QLineEdit* SelectObjectsToleranceE;
    TIntUpDown* SelectObjectsToleranceB;
    QLabel* SelectObjectsToleranceUnitL;
    QLabel* JoinTolL;
    QLineEdit* JoinTolE;
    TRealUpDown* JoinTolB;
    QLabel* JoinTolUnitL;
    QLabel* SmoothFreehandDrawingL;
    QComboBox* SmoothFreehandDrawingCb;
    QLabel* SnappingToleranceL;
    QLineEdit* SnappingToleranceE;
    TIntUpDown* SnappingToleranceUpDown;
    QLabel* SnappingToleranceUnitL;
    QLabel* ToCurveToleranceL;
    QLineEdit* ToCurveToleranceE;
    TRealUpDown* ToCurveToleranceB;
    QLabel* ToCurveToleranceUnitL;
    QLabel* SmoothDouglasPeuckerL;
    QLineEdit* SmoothDouglasPeuckerE;
    TRealUpDown* SmoothDouglasPeuckerB;
    QLabel* SmoothDouglasPeuckerUnitL;
    QLabel* MergeLinesToleranceL;
    QLineEdit* MergeLinesToleranceE;
    TRealUpDown* MergeLinesToleranceB;
    QLabel* MergeLinesToleranceUnitL;
    QGroupBox* MarkGrp;
    QLabel* MarkSizeL;
    QComboBox* MarkSizeCb;
    QLabel* MarkColorL;
    QLabel* MarkColorPaintBox;
    QPushButton* MarkColorBtn;
    QCheckBox* AutoScrollB;
    QCheckBox* LivePreviewB;
    QCheckBox* ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjectsCb;
    QGroupBox* CursorGrp;
    QLabel* CursorColorL;
    QComboBox* CursorColorSelector;
    QCheckBox* ScaleCursorSizeCb;
    QGroupBox* LegibilityGrp;
    QCheckBox* ShowLegibilityHaloCb;
    // Qt makes radio buttons with the same parent exclude each other. This pair and the CurveMode
    // pair therefore need different parents, or choosing a curve mode would clear the choice of
    // distance.
    QRadioButton* LegibilityDefaultDistRb;
    QRadioButton* LegibilityUserDefinedDistRb;
    QLineEdit* LegibilityUserDefinedDistE;
    TRealUpDown* LegibilityUserDefinedDistB;
    QLabel* LegibilityUserDefinedDistUnitL;
    QCheckBox* CheckLegibilityMinimumDimensionsCb;
    QGroupBox* CurveModeGrp;
    QRadioButton* CurveModeZelkRb;
    QRadioButton* CurveModeAdobeIllustratorRb;
    QCheckBox* FreehandModeForTabletsB;
    QCheckBox* FreeToCurveB;
    QCheckBox* JoinAffectsAllLineSymbolsInSymbolGroupCb;
    QCheckBox* LetLineAndAreaObjectsClosedWhenEditingB;
    QCheckBox* MoveSegmentsB;
    QCheckBox* NumericModeAddRealWorldAngleCb;
    QCheckBox* CurveModeChangeToStraightLineModeCb;
    QCheckBox* CloseAreaObjectsWhenDrawingB;
    // Page 6
    QGroupBox* DefaultSymbolFolderG;
    QLineEdit* DefaultSymbolFolderE;
    QPushButton* DefaultSymbolFolderBtn;
    QPushButton* DefaultSymbolFolderDeleteBtn;
    QGroupBox* SymbolPositionsG;
    QCheckBox* LockSymbolPositionsB;
    QCheckBox* SelectedSymbolBlinkB;
    QCheckBox* AutoSelectSymB;
    QCheckBox* ChangeToDrawingModeWhenSelectingASymbolCb;
    QCheckBox* SetSymbolStatusVisibleWhenChangingToProtectedCb;
    // Page 7
    QGroupBox* gpsLogB;
    QCheckBox* GpsLogCb;
    QLineEdit* GpsLogFolderE;
    QPushButton* GpsLogFolderBtn;
    QPushButton* GpsLogFolderDeleteBtn;
    // Page 8
    QGroupBox* MovingB;
    QCheckBox* MoveMultipleObjectsB;
    QGroupBox* HiddenGrp;
    QCheckBox* HiddenPrintB;
    QCheckBox* HiddenExportB;
    QCheckBox* HiddenImportB;
    QGroupBox* HiddenBgMapB;
    QCheckBox* HiddenBackgroundMapsInSpotColorViewCb;
    QGroupBox* DatabaseWarningsGb;
    QCheckBox* Show3264BitCompatibilityWarningCb;
    QCheckBox* ShowDBaseCompatibilityWarningCb;
    // Page 9
    QGroupBox* GeneralGb;
    QCheckBox* CheckForServiceUpdatesCb;
    QCheckBox* ShowNewZelkBlogPostsCb;
    QLabel* GoogleApiKeyL;
    QLineEdit* GoogleApiKeyE;
    QLabel* ElevationApiEndpointL;
    QLineEdit* ElevationApiEndpointE;
    QLabel* GeoviewerUrlL;
    QComboBox* GeoviewerUrlCb;

    // Sizes HintButtons, whose index runs from 0 to 14; a further hint button needs this number
    // raised.
    static constexpr int HintButtonCount = 15;
    QPushButton* HintButtons[HintButtonCount];

    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    // Held by value, so it is built and destroyed with the dialog, and the header needs its full
    // type.
    TFormLoader FormLoader1;

    // Working colours between opening and OK.
    int32_t ColorUnsymbolizedObjects = 0;   // CMYK bytes
    // With red in the lowest byte, pure red is 0x0000FF (255) and pure blue is 0xFF0000
    // (16711680). The unsymbolized colour above holds CMYK bytes instead, so the two must not be
    // assigned to each other without conversion.
    int32_t MarkColor = 0;                  // red lowest
    int32_t ScreenGridColor = 0;

    // Shows the dialog; on OK applies and saves every page.
    void Command();
    bool FormCloseQuery();
    // The page that is shown.
    int VisiblePage() const;
    // The page is an index into the ten pages, 0 to 9.
    void SelectCategory(int page);
    // The four ready geoviewer entries: label, ": ", address.
    static QStringList GeoviewerEntries();

    void CategoriesBClick();
    void ContextMenuInDrawingAreaBClick();
    void ClearFileHistoryBtnClick();
    // The folder rows share this handler, and sender tells which row's button was pressed; a new
    // row has to be told apart by its button here too.
    void FolderDeleteBtnClick(QPushButton* sender);
    void FolderBtnClick(QPushButton* sender);
    void GhostScriptFilePathBtnClick();
    void UnSymObjectsColBtnClick();
    void MarkColorBtnClick();
    void ScreenGridColorBtnClick();
    void ScreenGridColorDefaultBtnClick();
    void DefaultCoordinateSystemChooseBtnClick();
    void StandardBtnClick();
    void HintClick(QPushButton* sender);
    void ViewZoomUserDefinedEChange();
    void UpdateControls();

protected:
    void FormShow() override;
    // QDialog's accept() and reject() both end in done(), so this one place sees OK and Cancel
    // alike and has to tell them apart by result. The dialog stays open if the override returns
    // without calling the inherited done().
    void done(int result) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    // checkLeaving: the page shown so far must hold an existing folder first.
    void ShowCategoryPanel(bool checkLeaving = true);
    // The folder text and the message come in as arguments, so one test can serve several pairs of
    // check box and folder, such as AutoBackupCb with AutoBackupFolderE.
    bool CheckFolderOfCheckBox(QCheckBox* checkbox, const QString& text, const QString& message);
    // The result gives the verdict, and the number of the page at fault comes back through
    // failingPage, so that the caller can bring that page to the front.
    bool CheckAll(int& failingPage);
    void Apply();
    // The check boxes and the switch each one stands for.
    std::vector<std::pair<QAbstractButton*, bool*>> Switches();
    // The working colours are plain integers, so changing one does not repaint its box by itself.
    void PaintColorBoxes();
    // The fixed size of the dialog at the monitor's pixel density.
    void SetPixelByDpi();
    int32_t WindowStyleBefore = 0;
};

// Returns a reference, so the caller neither owns the dialog nor deletes it.
TPreferencesDlg& PreferencesDlg();
// The dialog behind Options > Preferences, with the hooks into the main window
// that the shell reaches; the main window adds those of its own units.
void InstallPreferencesDlg(QMainWindow* mainWindow);
