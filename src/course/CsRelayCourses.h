// CsRelayCourses.h — the maps of a relay or one-man relay course: one per leg
// and team variation, chosen by variant codes or by start numbers, and made in
// one of three ways: printed into one job, written as map files, or exported
// in the export panel's format. The course is the one in CourseInfo, filled by
// the caller's course check.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

#include "course/CsPrint.h"

class TKmd;

namespace CsRelayCourses {

// How the maps are made.
enum TRelayMode : int32_t { rmPrint = 0, rmMapFiles = 1, rmExportFiles = 2 };

// The print sizes are the course-print panel's.
using TPrintSize = CsPrint::TPrintSize;
using enum CsPrint::TPrintSize;

// The saved choice: parameter string type of the document.
constexpr int32_t RelayChoiceRecType = 1048;

// What the dialog holds.
struct TRelayChoice {
    bool ByVariants = true;     // else by start numbers
    bool AllVariants = true;    // else the variant chosen in the list
    int32_t VariantIndex = 0;   // the chosen entry of the variant list
    QString VariantText;        // its code ("2BA")
    bool AllLegs = true;        // else Leg only
    int32_t Leg = 1;
    bool AllNumbers = true;     // else StartNumbers
    QString StartNumbers;       // "23" or "23-31"
};

// The job values the course-print panel holds for a relay print.
struct TPanelJob {
    int32_t PrinterIndex = -1;
    int32_t Copies = 1;
    int32_t PrintSize = psEntireMap;
    // The file a PDF-file printer writes the job to; empty: the printer's own.
    QString OutputFile;
};

// What the relay maps ask of the course-print panel; unset hooks make nothing.
struct THooks {
    // The panel's printer, copies and print size.
    std::function<TPanelJob()> PanelJob;
    // Prints the preview now on the map into the job already started, copies
    // times, in that print size (course only as the panel prints it; entire
    // map, part of map and one page through the page layout over the print
    // window, so one page comes out centred on it); false when the user
    // aborted (the job is then to be aborted).
    std::function<bool(int32_t printSize, int32_t copies)> PrintPreview;
};
THooks& Hooks();

// ---- Variants ----------------------------------------------------------------

// Steps SelectedBranch like an odometer, the last fork fastest; false after
// the combination in which every fork is on its last branch (the selection is
// then back at all zeros). With no fork there is one combination.
bool NextBranchCombination();
// Every distinct variant code of every leg 1 .. nLegs, in the order first met.
QStringList VariantCodes();
// More than 7 legs and more than one fork of more than 7 branches for the
// first start number: the automatic assignment then uses few combinations.
bool HasManyLargeForks();

// ---- The dialog's checks and its saved choice -----------------------------------

enum TStartNumberCheck { snOk, snNotANumber, snOutOfRange };
// "23" is both ends, "23-31" the two ends around the "-".
bool ReadStartNumbers(const QString& text, int32_t& first, int32_t& last);
// The start numbers must read and lie inside CourseInfo's FromNum .. ToNum.
TStartNumberCheck CheckStartNumbers(const QString& text);

// The saved choice of the course: first field the course name, p, and v or s and l.
QString RelaySettingsString(const QString& courseName, const TRelayChoice& choice);
// Takes a saved choice of this course into choice; variantCount is the
// length of the variant list. False (choice unchanged) when it is of another course.
bool ApplyRelaySettings(const QString& saved, const QString& courseName, int32_t variantCount,
                        TRelayChoice& choice);
// The document's saved choice (the first string of its type) into choice.
bool LoadRelaySettings(TKmd& kmd, int32_t variantCount, TRelayChoice& choice);
void SaveRelaySettings(TKmd& kmd, const TRelayChoice& choice);

// ---- Runs -------------------------------------------------------------------------

// One map of the run: leg, start number (0 by variants) and its code.
using TRelayItem = std::function<bool(int32_t leg, int32_t startNumber, const QString& code)>;
// The loops of a run over the maps of the choice, the item done for each;
// leaves CourseInfo with the ranges used and SelectedBranch on the last
// combination. False when an item of a start-number or one-variant run
// failed, the user aborted, or something threw.
bool RunRelayItems(const TRelayChoice& choice, const TRelayItem& item);

// The file of one map: master + "." + course name made file-name safe + "." + code.
QString RelayFileBase(const QString& masterFile, const QString& courseName, const QString& code);

// One map per preview part of the leg, printed through the panel's hook.
bool PrintRelayItem(int32_t leg, int32_t startNumber, int32_t copies, int32_t printSize);
// One file per preview part of the leg: a map file (mode 1) or the export
// panel's format (mode 2); a failed write is reported and ends the run.
bool ExportRelayItem(TKmd& kmd, int32_t mode, int32_t leg, int32_t startNumber, const QString& code,
                     const QString& masterFile);
// The visible objects with their parameter strings (course setting left out)
// and used symbols as a new map file; false after a reported failure, which
// leaves no file behind.
bool WriteRelayMapFile(TKmd& kmd, const QString& fileName);

// A whole run in one mode (print: inside a started job with those copies).
bool RunRelayJob(TKmd& kmd, int32_t mode, int32_t copies, const TRelayChoice& choice, const QString& masterFile,
                 int32_t printSize);
// The print after the dialog's OK: a job on the panel's printer, the run, the
// job ended, and the choice saved whether the job started or not.
bool PrintRelayCourse(TKmd& kmd, const TRelayChoice& choice, const QString& jobName);

}
