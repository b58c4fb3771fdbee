// NewFile.h — a new, empty map made from a template map file: the listing of
// the templates of a map type and the construction of the new document. The
// dialog of File > New and the wizards call it.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

class TKmd;
struct TBaseSym;

namespace NewFile {

// The map types of the dialog's radio group.
enum TMapType : int32_t { mtTopographic = 0, mtRuzadidazazo = 1, mtCourseSetting = 2, mtEmptySymbolSet = 3 };
constexpr int32_t MapTypeCount = 4;
// A stored type no entry carries is type 0.
int32_t ValidMapType(int32_t stored);

// Overrides a caller sets before the construction; none are set by default.
struct TXmlNewFile {
    bool isMapScale = false;
    bool isEasting = false;
    bool isNorthing = false;
    bool isAngle = false;
    int32_t MapScale = 0;
    int32_t Easting = 0;
    int32_t Northing = 0;
    double Angle = 0;
};

// The folder that is listed, ending with "/": the setting DefaultSymbolFolder
// when it names an existing folder, else the program's "Symbol/" folder.
QString SymbolFolder();

// The lines of a template list file, trimmed of blanks and control
// characters, empty lines dropped; a missing file gives none. A byte-order
// mark picks UTF-8 or UTF-16; without one, valid UTF-8 is read as such and
// anything else as the ANSI code page.
QStringList ReadListFile(const QString& fileName);
// The default file's names, then the user file's.
QStringList LoadRuzadidazazoMapList(const QString& folder);
QStringList LoadThematicMapList(const QString& folder);

bool IsEmptySymbolSetName(const QString& fileName);
// Bit 0 of the file type and a version that knows course-setting projects.
bool IsCourseSettingTemplate(uint8_t fileType, int16_t version);

// The place of a name in a list sorted without letter case.
int SortedPosition(const QStringList& list, const QString& name);
// Where a template of type 1 goes in the list as built so far: the pinned
// names at their places, the others at their sorted place (letter case ignored).
int InsertPosition(const QStringList& list, const QString& name);

// The names (without folder) of the templates of one type in folder, in the
// order the dialog's list shows them. onError is told a file whose header
// could not be read; the listing goes on.
QStringList ListTemplates(const QString& folder, int32_t mapType, const QStringList& ruzadidazazoList,
                          const QStringList& thematicList,
                          const std::function<void(const QString& fileName, const QString& reason)>& onError = {});

// A scale text as the dialog reads it: thousand separators ignored.
bool ReadScaleText(const QString& text, double& scale);
constexpr double MinMapScale = 1;
constexpr double MaxMapScale = 200000000;

// What the dialog chose for the construction.
struct TNewFileOptions {
    bool UseScaleText = false;     // the scale panel is enabled
    QString ScaleText;             // read when UseScaleText and not empty
    bool ScaleSymbols = false;
    bool Translate = false;        // TranslationPs picks the language
    QString TranslationPs;
    TXmlNewFile Xml;
};

// What the construction needs of the program around it. Empty hooks do nothing.
struct TNewFileHooks {
    // The program settings are written out before a new work file is made.
    std::function<void()> SaveSettings;
    // The view shows the whole (empty) map.
    std::function<void()> ShowEntireMap;
    // Removes the window made for a construction that failed, without
    // touching its document, which the construction discards itself.
    std::function<void(TKmd* kmd)> DiscardWindow;
    // Enlarges one symbol record by factor (it may be replaced); false on
    // failure. Without it symbols cannot be scaled with the map.
    std::function<bool(TBaseSym*& symbol, double factor)> EnlargeSymbol;
    // Translates the template's symbol set into the language of the string.
    std::function<bool(TKmd& templateKmd, const QString& translationPs)> TranslateSymbolSet;
    // Told before each numbered step of the construction; a throw there fails it.
    std::function<void(int step)> BeforeStep;
};
TNewFileHooks& Hooks();

// The new document's work file: header of the current version, the program's
// subversions, no objects, the empty file name. False (reported) on failure.
bool CreateEmptyFile(TKmd& kmd, bool courseSetting);
// Every symbol of the template appended in list order, the table rebuilt and
// the symbol tree copied. False (reported) on failure.
bool LoadSymbols(TKmd& kmd, TKmd& templateKmd);

// Builds the new, unsaved document from the template and shows it in a new
// window; the template itself is never changed. On failure the previous
// document is current again, no window stays and the new work file is gone.
bool CreateNewFile(const QString& templateName, const TNewFileOptions& options);

}
