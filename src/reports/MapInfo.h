// MapInfo.h — Map > Map Information: the counts of a map's objects, the trees
// of its symbols, colours, fonts, imported layers and background maps, the
// facts of the computer and the system-information file. The dialog feeds
// the facts of screens, memory and disk in as plain records, so all of it
// runs (and is tested) without a screen.
#pragma once
#include <cstdint>
#include <vector>
#include <QRect>
#include <QString>
#include <QStringList>

#include "reports/Reports.h"

class TKmd;
class TNumStringList;

namespace MapInfo {

inline constexpr int HelpContext = 1259;
inline constexpr int32_t MapNotesRecType = 1061;

// The object counts of one map; the total is the sum of the eight.
struct TObjectCounts {
    uint32_t Symbolized = 0;
    uint32_t Unsymbolized = 0;
    uint32_t UnknownSymbol = 0;
    uint32_t InvalidSymbolType = 0;
    uint32_t Layout = 0;
    uint32_t Graphic = 0;
    uint32_t Image = 0;
    uint32_t SketchFeatures = 0;
    uint64_t Total() const
    {
        return uint64_t(Symbolized) + Unsymbolized + UnknownSymbol + InvalidSymbolType + Layout + Graphic + Image
            + SketchFeatures;
    }
};
// One pass over the object index: the normal (not hidden) entries by kind.
TObjectCounts CountObjects(TKmd& kmd);

// The texts of the map facts' value labels.
struct TMapFacts {
    TObjectCounts Counts;
    QString Total, Symbolized, Unsymbolized, UnknownSymbol, InvalidSymbolType, Layout, Graphic, Image, SketchFeatures;
    QString Colors, SpotColors, Symbols, FileSize, UndoFileSize, EmbeddedDem;
};
TMapFacts MapFacts(TKmd& kmd, uint64_t undoFileSize);
// The three labels that are red when their count is not "0".
inline bool IsWarningCount(const QString& text) { return text != QLatin1String("0"); }

// One monitor as the system reports it; sizes in physical pixels.
struct TMonitor {
    QRect Bounds;
    QRect WorkArea;
    int Ppi = 96;
    bool Primary = false;
};
// "1920x1080 | 2560x1440 Pixels".
QString ScreenResText(const std::vector<TMonitor>& monitors);
// "96 PPI (100 %) | 144 PPI (150 %)".
QString PixelsPerInchText(const std::vector<TMonitor>& monitors);
// Bytes as rounded megabytes with thousands separators: "16,000 MB", "120,000 MB free".
QString PhysMemText(uint64_t bytes);
QString DiskSpaceText(uint64_t freeBytes);
// The physical memory of this computer and the free space of the volume that
// holds the user's home folder, in bytes (0 when unknown).
uint64_t PhysicalMemoryBytes();
uint64_t HomeVolumeFreeBytes();

// A window's place for the system file.
struct TWindowFacts {
    int MonitorIndex = 0;
    int CurrentPpi = 96;
    QRect Bounds;
    QRect Client;
};

// What the system file says, every value given.
struct TSystemReport {
    QString ScreenResL, ScreenResB, PixelsPerInchB, PhysMemL, PhysMemB, DiskSpaceL, DiskSpaceB;
    QString AdoVersionB, AccessDatabaseEngineB, BorlandDatabaseEngineB;
    QString MapFileName, WorkFileName, UndoFileName;
    QString ProgramFolder, SymbolFolder, TemporaryFolder, WmsFolder;
    int ScreenPpi = 96;
    QRect Desktop;
    std::vector<TMonitor> Monitors;
    TWindowFacts Dialog;
    TWindowFacts MainForm;
};
QStringList SystemInformationLines(const TSystemReport& report);
// The file in one go: UTF-8 with a byte-order mark, CR LF after every line,
// added to the recently exported documents. False after a shown failure.
bool WriteSystemInformationFile(const QString& fileName, const TSystemReport& report);

// The trees of pages 1 to 5, in display order with depths.
Reports::TReportTree SymbolsTree(TKmd& kmd);
// From the colour usage lines (colour text, then fields n and d).
Reports::TReportTree ColorsTree(const TNumStringList& colorsInSymbols);
// From the font usage lines (font, then fields n, d, c, m, f).
Reports::TReportTree FontsTree(const TNumStringList& fontsInSymbols);
Reports::TReportTree ImportedLayersTree(TKmd& kmd);
// The background maps of kmd (the current document), map files nested as
// the open documents list them; each map file once, a loop or a second
// listing is told in an information box.
Reports::TReportTree BackgroundMapTree(TKmd& kmd);

// OK of the dialog: a memo with text becomes the notes (type 1061); an empty
// memo over existing notes asks first. True when the notes were stored.
bool StoreNotes(TKmd& kmd, const QString& memo);

}
