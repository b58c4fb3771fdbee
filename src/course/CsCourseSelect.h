// CsCourseSelect.h — choosing the courses or classes of a course output, and
// the outputs written as new map files from that choice: course maps (one
// file per course or all in one), control-description sheets in one file and
// course schemes. The selection form shows TCourseSelectState and reads it
// back; everything else runs here, headless.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

#include "course/CsSys.h"

class TKmd;

namespace CsCourseSelect {

// What the form of the selection holds. One state lives as long as the
// program, as the form does.
struct TCourseSelectState {
    // Set by the caller before the form shows.
    bool isCsKmzExport = false;
    int32_t firstIndex = -1;        // -1: the list starts with the all-controls entry
    QString Caption;
    bool ExportRoutesPanelVisible = false;
    // SelectGrp: courses or classes.
    bool SelectGrpVisible = true;
    bool ClassesB = false;
    TCsListBox ListPanel;
    // ToOneFilePanel.
    bool ExportToOneFileB = false;
    bool ExportToOneFileEnabled = false;
    int32_t PlacingRg = 0;          // 0 beside, 1 below each other, 2 at the original position
    bool PlacingEnabled = false;
    // ExportRoutesPanel.
    bool ExportRoutesB = false;
    bool ExportRoutesEnabled = false;
    // ControlDescPanel.
    int32_t ControlDescTypeRg = 0;  // 0 symbols, 1 text
    bool SizeEnabled = true;
    double SizeB = 6;               // box size, mm
    double HorizontalDistanceBetweenCdB = 6;
    int32_t ControlDescPlacingRg = 0;  // 0 beside, 1 below each other
};
TCourseSelectState& State();

// The export commands set them before the form shows; Command clears them.
inline bool ShowToOneFilePanel = false;
inline bool ShowControlDescPanel = false;

// Limits of the form's size boxes, mm.
constexpr double MinBoxSize = 3, MaxBoxSize = 10, StandardBoxSize = 6;
constexpr double MinCdDistance = -1000, MaxCdDistance = 1000;

// The one-file layouts, in map units.
constexpr int32_t DrawingAreaLimit = 51200000;
constexpr int32_t CdWrapLimit = 38400000;
constexpr int32_t CdRowStep = 6400000;
constexpr int32_t CdExtraGap = 128000;
constexpr int32_t SymbolSheetWidthPerMm = 204800;   // eight boxes
constexpr int32_t SymbolSheetGap = 64000;
// The symbol every course map keeps in its symbol set.
constexpr int32_t KeptSymbol = 760000;

// What the selection asks of the interface; unset hooks answer "cancelled".
struct THooks {
    // Shows the form modally on the state; true on OK.
    std::function<bool(TCourseSelectState& state)> ShowModal;
    // The map-file save dialog; true with the confirmed name.
    std::function<bool(const QString& caption, QString& fileName)> SaveKmdFileDialog;
    // The document's file name with extension replaced by ext.
    std::function<QString(const QString& ext)> DefaultFileName;
    // The course box offers its route-panel toggle.
    std::function<bool()> RouteOptionOffered;
    std::function<void(bool busy)> SetBusyCursor;
    // The relay course maps of the checked relay course under base (no
    // extension); false ends the export.
    std::function<bool(const QString& base)> ExportKmdMapsCommand;
};
THooks& Hooks();

// The form's handlers.
void FormShow(TCourseSelectState& s);
void UpdateList(TCourseSelectState& s);
void UpdateControls(TCourseSelectState& s);
bool IsRelayCourseSelected(const TCourseSelectState& s);
void AllBtnClick(TCourseSelectState& s);
// OK pressed: false keeps the form open (the check or an error box has said why).
bool FormCloseQuery(const TCourseSelectState& s);

// The selection alone, for the export panel and the course KMZ export.
bool Command(bool& isClassSelected, bool bShowRouteOption, bool isCsKmzExport, int32_t iFirstIndex);
// The three menu commands.
void ExportCsMapsCommand();
void ExportCsControlDescriptionsCommand();
void ExportCourseSchemeCommand();

// File names. Base: the confirmed name with every suffix (letter case
// ignored) turned into ".kmd", then its last extension removed.
QString BaseFileName(const QString& confirmed, const QString& suffix);
QString CleanName(const QString& name);
QString ControlDescriptionFileName(const QString& base, const QStringList& cleanNames);

// The written files, each put in place only when complete: a failure stops
// with a message and leaves whatever the name held before.
bool WriteCourseMapFile(const QString& fileName);
// A new map file of every visible object of kmd with its parameter strings
// (no course records) and the symbols used (no course marks), keptSymbol (0:
// none) among them even when unused. False after the failure was reported;
// nothing is left behind then.
bool WriteVisibleMapFile(TKmd& kmd, const QString& fileName, int32_t keptSymbol);
bool ExportMapWithCourse(int32_t entry, const QString& fileName);
bool ExportMapWithCourseTo1File(const QString& fileName, int32_t placing);
bool ExportControlDescriptionTo1File(const QString& fileName, bool below);
// The scheme of course string course into file, made from the template.
bool WriteCourseSchemeFile(const QString& templateFile, const QString& course, const QString& file);

// The template of the scheme maps: the program's own when it has one, else
// ours, written into the user's data folder at first use. Empty when
// neither can be had.
QString CourseSchemeTemplate();
// A map file holding the scheme's symbols (CsBox::SchemeConnectorSym,
// SchemeCodeSym, SchemeLegLabelSym) and nothing else.
bool WriteCourseSchemeTemplate(const QString& fileName);

// The export panel's course-map hooks (chooser, checks, preview), run
// through this selection. Uninstall takes them away again.
void InstallExportPanelHooks(const std::function<bool()>& isCsKmzExport);
void UninstallExportPanelHooks();

}
