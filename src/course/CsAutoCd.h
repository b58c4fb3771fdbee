// CsAutoCd.h — automatic control descriptions: the map object under a new
// control in the linked background map file gives columns D and G through
// the project's allocation table. The course-object dialog asks through the
// hooks, which InstallAutoCd sets; without them none is found.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

#include "course/CsAutoCdTable.h"
#include "document/MapCoordinate.h"

class TKmd;
class TCs;
struct TSymbolNumbers;

namespace CsAutoCd {

struct THooks {
    // True when a description of the current control was found.
    std::function<bool()> GetControlDescription;
    // The found description as object-string fields.
    std::function<QString()> GetAutoCdString;
};
inline THooks& Hooks()
{
    static THooks hooks;
    return hooks;
}

inline bool GetControlDescription() { return Hooks().GetControlDescription && Hooks().GetControlDescription(); }
inline QString GetAutoCdString() { return Hooks().GetAutoCdString ? Hooks().GetAutoCdString() : QString(); }

// Six candidate column-D symbol numbers (-1 none) and the one in use.
constexpr int CandidateCount = 6;
inline std::array<int32_t, CandidateCount> CsSymbolNumber{-1, -1, -1, -1, -1, -1};
inline int32_t CsSymbolNumberCounter = 0;
// -1: the last control was placed by a click; else its direction sector.
inline int32_t ObjectDirection = -1;
// The map symbol found last (-1 none) and the table row in use.
inline int32_t MapSymbolNumber = -1;
inline int32_t TableIndex = 0;

constexpr int32_t AutoCdRecType = 1049;

// Sector 0..7 (N, NE, E, ... NW) of an angle in tenths of a degree,
// counter-clockwise from north; -1 outside -1800 .. 1800.
int32_t DirectionSector(int32_t ang);
// The column-G symbol of a type for a sector (-1 a click); 0 none.
int32_t ColumnGSymbol(const TSymbolNumbers& numbers, TCDTypeG type, int32_t sector);

// The project's setting (type 1049).
struct TSetting {
    QString FileName;
    bool On = false;
    int32_t Specification = msIsom2017;
};
TSetting ReadSetting(TKmd& kmd, int32_t defaultSpecification);
// First field, a and m replaced, other fields kept.
bool SaveSetting(TKmd& kmd, const TSetting& setting);

// The project's background maps that are map files, full names in list order.
QStringList MapFileBackgroundMaps(TKmd& kmd);
// The open document the project reads, looked up by name each time: a
// released one is simply not found.
TKmd* LinkedDocument(const TCs& cs);

// The first map object under centre: points before lines before areas, each
// in object order; with shift up to eight more passes, each doubling r.
// Returns its symbol number or -1.
int32_t FindMapObjectSymbol(TKmd& background, TPoint centre, int32_t r, bool shift);

// The dialog's OK: the chosen file, the check box and the map standard.
void ApplySetting(TKmd& kmd, const QString& fileName, bool use, int32_t specification);
void OpenAutoCdFile(TKmd& kmd);
void CloseAutoCdFile(TKmd& kmd);

// What the hooks run, on the current document and LMain.
bool GetControlDescriptionOfCurrent();
QString GetAutoCdStringOfCurrent();
// A grid edited under an ISOM table is stored as the project's own table;
// the project then uses the user-defined specification.
void SwitchToUserDefined(TKmd& kmd);

void InstallAutoCd();
void UninstallAutoCd();

}
