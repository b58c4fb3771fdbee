// ImpZelkMap.h — another map of our own format into the current one: its
// objects placed by the mouse, an offset or real-world coordinates, and on
// request its symbols and colours, renumbered where they clash, with its
// groups, saved selections and layout images. One undo removes it all.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <QString>
#include <QStringList>

class QDomElement;
class TKmd;

namespace ImpZelkMap {

enum TPlacement { plMouse, plOffset, plRealWorld };

// The dialog's choices; they stay from one import to the next.
struct TSettings {
    TPlacement Placement = plMouse;
    double XOffsetMm = 0, YOffsetMm = 0;   // -2000 .. 2000
    // 0 none, 1 used symbols whose number is free, 2 used symbols (clashes
    // renumbered), 3 all symbols and colours with the symbol tree.
    int SymbolOption = 0;
    int ColorOption = 1;                   // 0 top of the colour table, 1 bottom
    bool ProtectSymbols = false;           // normal symbols arrive protected
    bool RotateNorthOriented = true;       // turn objects of symbols that do not rotate too
    bool UseCrt = false;                   // the table CrtFile was loaded
    QString CrtFile;
};
TSettings& Settings();

// What the dialog starts from at every call.
struct TPrepared {
    bool RealWorldEnabled = false;   // both maps have real-world coordinates
    bool NorthEnabled = false;       // their real-world angles differ
    bool CourseSetting = false;      // the current map sets courses
};
// The dialog; false on Cancel. Without it the settings apply as they are.
inline std::function<bool(const TPrepared& prepared, TSettings& settings)> DialogHook;
// The map view zooms to the whole map (the destination had no objects).
inline std::function<void()> ShowEntireMapHook;
// The symbol box shows the symbols added.
inline std::function<void()> SymbolsChangedHook;

// What the import asks of the features above it; each installs its answer at
// start-up. Until then a map imports as one without that feature.
struct TFeatureHooks {
    // The print layers list colours: an imported colour joins them.
    bool (*HasColorLayers)(TKmd& dest) = nullptr;
    // The object just appended (LMain) is of a course symbol of a
    // course-setting map: it joins the course setting as if drawn.
    void (*CourseObjectImported)(TKmd& dest) = nullptr;
    // The fonts of the imported symbols, list indices first..last.
    void (*CheckFonts)(TKmd* dest, int first, int last) = nullptr;
};
inline TFeatureHooks FeatureHooks;

// Imports one map file into the current document; step: progress step.
void Command(const QString& sFilename, uint32_t nObjectsUpdateProgressBar);
// "File.Import.Kmd": SymbolOption and ColorOption of the node, then every file.
bool CommandXml(const QDomElement& node, const QStringList& sFilenameList);
// Command's own part once the settings are known, for the tests.
struct TResult {
    uint32_t Imported = 0;
    uint32_t Outside = 0;      // objects left out: they would leave the drawing area
    bool Cancelled = false;
};
const TResult& LastResult();

// Symbols and colours of source into dest by the settings; old number ->
// new number of every symbol added or kept (stored form).
using TSymbolTranslation = std::map<int32_t, int32_t>;
bool ImportSymbols(TKmd& dest, TKmd& source, const TSettings& settings, TSymbolTranslation& symbols);
// Option 3: every colour of source; old -> new colour numbers.
bool ImportAllColors(TKmd& dest, TKmd& source, int colorOption, std::map<int32_t, int32_t>& colors);

}
