// CsAutoCd.cpp — automatic control descriptions.
#include "course/CsAutoCd.h"

#include <exception>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/Scale.h"
#include "course/Cs.h"
#include "course/CsSymbolNumbers.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFile.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "foundation/StringX.h"
#include "symbols/SymbolSys.h"

namespace CsAutoCd {

namespace {

// Finds the map object beneath a course control in another open document and turns its symbol
// number into column D and G fields through the course's allocation table.
// GetControlDescriptionOfCurrent must run first: it leaves the symbol, the candidates and the row
// in shared namespace variables, which GetAutoCdStringOfCurrent then reads. The other functions
// keep the link between the two documents, held by name and stored in the course document as a
// setting. Most entry points go through AutoCdProject, so a document that is no course setting
// gives no result.
TCs* AutoCdProject(TKmd* kmd) { return kmd && kmd->Cs && kmd->Cs->IsCourseSetting ? kmd->Cs.get() : nullptr; }

// The comparisons include the edges, so extents that merely touch count as meeting, and so does a
// point's zero-size extent. A square from 90 to 110 still meets an object whose x1 is 110.
bool AutoCdMeets(const LRect& a, const LRect& b) { return a.x1 <= b.x2 && a.x2 >= b.x1 && a.y1 <= b.y2 && a.y2 >= b.y1; }

// One walk over the objects whose extent meets the square, in object order,
// skipping every index block whose extent misses it: the first point object
// near the centre, else the first line, else the first area.
bool AutoCdTakeFirst(TKmd& bg, TPoint centre, int32_t r, int32_t& symbol) {
    const LRect square{centre.x - r, centre.y - r, centre.x + r, centre.y + r};   // x1 left, y1 bottom
    if (!bg.Symbols)
        return false;
    TZelkObject object;
    // A line or area is only remembered while the walk goes on, because a later point outranks
    // both. With an area at object 3, a line at 5 and a point at 9, all near the centre, the
    // point's symbol is returned; without object 9 it is the line's.
    int32_t line = 0, area = 0;
    bool haveLine = false, haveArea = false;
    const uint32_t blocks = bg.GetNumberOfObjectIndexLists();
    for (uint32_t b = 0; b < blocks; ++b) {
        TObjectIndexBlock* block = bg.Block(b);
        if (!block || block->nBlockObj <= 0 || !AutoCdMeets(block->rcIndexBlock, square))
            continue;
        for (uint32_t k = 0; k < 256; ++k) {
            // Object numbers start at 1 and each block holds 256 of them: block 2, entry 0 is
            // object 513.
            const uint32_t l = b * 256 + k + 1;
            if (l > bg.nIndex)
                break;
            const TObjectIndex& e = block->TableObjectIndex[k];
            // The tests on the index entry come first, so an object is loaded only when its state
            // and extent already fit.
            if (e.Len == 0 || e.Status != isNormal || !AutoCdMeets(e.rc, square))
                continue;
            const bool point = e.ObjType == otPoint;
            // Once a line is held, further lines are passed over before they are loaded, and
            // likewise areas. This keeps the first of each kind in object order.
            if (!(point || (e.ObjType == otLine && !haveLine) || (e.ObjType == otArea && !haveArea)))
                continue;
            // An object counts only if its symbol exists and the low four bits of the symbol's
            // Status are all zero.
            const PBaseSym sym = bg.Symbols->FindSymbol(e.Sym);
            if (!sym || (sym->Status & 15) != 0)
                continue;
            // The extent is only a rough test; IsPointNear decides. The loaded object's type must
            // also agree with the index entry, since the ranking relies on the entry's type.
            if (!bg.GetObjectShared(l, object) || object.nItem == 0 || object.Otp != e.ObjType || !object.IsPointNear(centre))
                continue;
            if (point) {
                symbol = e.Sym;
                return true;
            }
            (e.ObjType == otLine ? line : area) = e.Sym;
            (e.ObjType == otLine ? haveLine : haveArea) = true;
        }
    }
    // With neither found, symbol becomes 0 rather than the caller's -1, so only the return value
    // tells whether there was a hit.
    symbol = haveLine ? line : area;
    return haveLine || haveArea;
}

// The group must be listed clockwise from north to match DirectionSector. A click, sector -1,
// gives 0, which means no symbol.
int32_t AutoCdPick(const std::array<int32_t, 8>& group, int32_t sector) {
    return sector >= 0 && sector < 8 ? group[size_t(sector)] : 0;
}

}

// Since angles grow counter-clockwise, negative ones lie to the east: -900 gives 2 (east) and 900
// gives 6 (west). The main directions take the boundary values, so 225 is still north while 226 is
// already north-west. South has no test of its own: it is what remains at both ends, -1800 to
// -1575 and 1575 to 1800.
int32_t DirectionSector(int32_t a) {
    if (a < -1800 || a > 1800)
        return -1;
    if (a >= -225 && a <= 225)
        return 0;
    if (a >= -674 && a <= -226)
        return 1;
    if (a >= -1125 && a <= -675)
        return 2;
    if (a >= -1574 && a <= -1126)
        return 3;
    if (a >= 1126 && a <= 1574)
        return 5;
    if (a >= 675 && a <= 1125)
        return 6;
    if (a >= 226 && a <= 674)
        return 7;
    return 4;
}

int32_t ColumnGSymbol(const TSymbolNumbers& n, TCDTypeG type, int32_t sector) {
    // Types with eight variants need a drag and give 0 for a click; the single-symbol types below
    // do the reverse. A table row therefore keeps one type for each way of placing.
    const bool drag = sector >= 0;
    switch (type) {
    case tSide: return AutoCdPick({n.CdSideN, n.CdSideNE, n.CdSideE, n.CdSideSE, n.CdSideS, n.CdSideSW, n.CdSideW, n.CdSideNW}, sector);
    case tEdge: return AutoCdPick({n.CdEdgeN, n.CdEdgeNE, n.CdEdgeE, n.CdEdgeSE, n.CdEdgeS, n.CdEdgeSW, n.CdEdgeW, n.CdEdgeNW}, sector);
    case tPart: return AutoCdPick({n.CdPartN, n.CdPartNE, n.CdPartE, n.CdPartSE, n.CdPartS, n.CdPartSW, n.CdPartW, n.CdPartNW}, sector);
    case tCornerInside:
        return AutoCdPick({n.CdCornerInsideN, n.CdCornerInsideNE, n.CdCornerInsideE, n.CdCornerInsideSE,
                           n.CdCornerInsideS, n.CdCornerInsideSW, n.CdCornerInsideW, n.CdCornerInsideNW}, sector);
    case tCornerOutside:
        return AutoCdPick({n.CdCornerOutsideN, n.CdCornerOutsideNE, n.CdCornerOutsideE, n.CdCornerOutsideSE,
                           n.CdCornerOutsideS, n.CdCornerOutsideSW, n.CdCornerOutsideW, n.CdCornerOutsideNW}, sector);
    case tTip: return AutoCdPick({n.CdTipN, n.CdTipNE, n.CdTipE, n.CdTipSE, n.CdTipS, n.CdTipSW, n.CdTipW, n.CdTipNW}, sector);
    case tEnd: return AutoCdPick({n.CdEndN, n.CdEndNE, n.CdEndE, n.CdEndSE, n.CdEndS, n.CdEndSW, n.CdEndW, n.CdEndNW}, sector);
    case tFootSide:
        return AutoCdPick({n.CdFootSideN, n.CdFootSideNE, n.CdFootSideE, n.CdFootSideSE, n.CdFootSideS,
                           n.CdFootSideSW, n.CdFootSideW, n.CdFootSideNW}, sector);
    // Only due north and due south have a symbol here; a drag to the east, sector 2, gives 0.
    case tPartUpperLower: return sector == 0 ? n.CdUpperPart : sector == 4 ? n.CdLowerPart : 0;
    case tTop: return drag ? 0 : n.CdTop;
    case tBeneath: return drag ? 0 : n.CdBeneath;
    case tFoot: return drag ? 0 : n.CdFoot;
    case tBetween: return drag ? 0 : n.CdBetween;
    default: return 0;
    }
}

TSetting ReadSetting(TKmd& kmd, int32_t defaultSpecification) {
    QString s;
    kmd.LoadPString(s, AutoCdRecType);
    TSetting t;
    t.FileName = GetFirstField(s);
    t.On = GetBoolField(s, u'a', false);
    t.Specification = GetIntField(s, u'm', defaultSpecification);
    return t;
}

bool SaveSetting(TKmd& kmd, const TSetting& t) {
    QString s;
    kmd.LoadPString(s, AutoCdRecType);
    SetFirstField(s, t.FileName);
    SetStrField(s, u'a', t.On ? QStringLiteral("1") : QStringLiteral("0"));
    SetIntField(s, u'm', t.Specification);
    return kmd.SavePStringType(s, AutoCdRecType);
}

QStringList MapFileBackgroundMaps(TKmd& kmd) {
    QStringList out;
    if (!kmd.Bm)
        return out;
    const TNumStringList& list = kmd.Bm->BackgroundMapList;
    for (int i = 0; i < list.Count(); ++i)
        if (BackgroundMapOptions::IsKmdBackgroundMap(list.Strings(i)))
            out << BackgroundMapOptions::RasterKey(BackgroundMapOptions::BackgroundMapFileName(kmd, list.Strings(i)));
    return out;
}

TKmd* LinkedDocument(const TCs& cs) {
    if (cs.AutoCdDocument.isEmpty())
        return nullptr;
    // Searched from the back, so the newest of several documents with one name is taken. The
    // course document itself is excluded.
    const std::vector<TOpenDocument>& docs = OpenDocumentList();
    for (auto it = docs.rbegin(); it != docs.rend(); ++it)
        if (it->Name == cs.AutoCdDocument && it->Kmd != cs.o)
            return it->Kmd;
    return nullptr;
}

int32_t FindMapObjectSymbol(TKmd& background, TPoint centre, int32_t r, bool shift) {
    background.PrepareSharedReads();
    // The near tests read the pick distance; each doubling widens them too.
    const int32_t keptMark = MarkSizeZelk;
    // The destructor puts the pick distance back on every way out, including the return inside the
    // loop and an exception.
    struct TMarkBack {
        int32_t v;
        ~TMarkBack() { MarkSizeZelk = v; }
    } back{keptMark};
    // Radius and pick distance double together, so a start radius of 10 reaches 2560 in the ninth
    // pass. The first pass with a hit ends the search: an area found at 10 wins over a point that
    // would appear only at 20.
    const int passes = shift ? 9 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        if (pass > 0) {
            r *= 2;
            MarkSizeZelk *= 2;
        }
        int32_t symbol = -1;
        if (AutoCdTakeFirst(background, centre, r, symbol))
            return symbol;
    }
    return -1;
}

bool GetControlDescriptionOfCurrent() {
    try {
        TCs* cs = AutoCdProject(CurrentKmd);
        TKmd* bg = cs ? LinkedDocument(*cs) : nullptr;
        if (!bg)
            return false;
        // Cleared before the search so that a miss leaves no candidates behind. TableIndex keeps
        // its old value, but GetAutoCdStringOfCurrent stops at the negative first candidate before
        // using it.
        MapSymbolNumber = -1;
        CsSymbolNumber.fill(-1);
        CsSymbolNumberCounter = 0;
        // On entry any value but -1 just says that the control was dragged; here it is replaced by
        // the sector of the object's angle, so -900 becomes 2.
        if (ObjectDirection != -1)
            ObjectDirection = DirectionSector(LMain.Ang);
        if (LMain.nItem == 0)
            return false;
        // Saved and put back around the search, so that the current object stays selected whatever
        // the search reads.
        const TMainObjectIndex kept = MainObjectIndex;
        const TPoint centre = Calc::GetPointWithoutFlags(LMain.Poly[0]);
        const int32_t symbol = FindMapObjectSymbol(*bg, centre, HitTolerance(), ShiftDown || ShiftToggle);
        MainObjectIndex = kept;
        if (symbol < 0)
            return false;
        MapSymbolNumber = symbol;
        const TAllocationRows& table = cs->AutoCdTable;
        // The loop does not stop at a match, so of several rows for one map symbol the last one
        // counts.
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].MapSymbol == symbol) {
                std::copy(table[i].CdSymbolD.begin(), table[i].CdSymbolD.end(), CsSymbolNumber.begin());
                TableIndex = int32_t(i);
            }
        // A symbol without a table row still returns true. Its candidates stay -1, and the
        // description string then comes out empty.
        return true;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("CsAutoCdDlg.GetControlDescription: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

QString GetAutoCdStringOfCurrent() {
    QString s;
    try {
        TCs* cs = AutoCdProject(CurrentKmd);
        if (!cs || CsSymbolNumber[0] < 0)
            return s;
        const int32_t sector = ObjectDirection;
        size_t index = 0;
        // For these three map symbols the slots D0 to D3 stand for the drag directions north,
        // east, south and west: sector 4 picks slot 2. A diagonal drag or a click stays with slot
        // 0.
        if (MapSymbolNumber == 101000 || MapSymbolNumber == 102000 || MapSymbolNumber == 103000) {
            if (sector == 0 || sector == 2 || sector == 4 || sector == 6) {
                index = size_t(sector / 2);
                CsSymbolNumberCounter = sector / 2;
            }
        }
        // An empty slot is no symbol: it writes no field.
        if (CsSymbolNumber[index] > 0)
            SetStrField(s, u'd', SymToStr(CsSymbolNumber[index]));
        // The table may have been reloaded since the search and be shorter now; column D is then
        // returned without column G.
        if (TableIndex < 0 || size_t(TableIndex) >= cs->AutoCdTable.size())
            return s;
        const TAllocationTable& row = cs->AutoCdTable[size_t(TableIndex)];
        const TCDTypeG type = sector >= 0 ? row.CDTypeDirectionG : row.CDTypeNoDirectionG;
        const int32_t g = ColumnGSymbol(cs->SymbolNumbers, type, sector);
        if (g > 0)
            SetStrField(s, u'g', SymToStr(g));
        else
            DeleteField(s, u'g');
        return s;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("CsAutoCdDlg.GetAutoCdString: ") + QString::fromUtf8(e.what()));
        return s;
    }
}

void CloseAutoCdFile(TKmd& kmd) {
    // Only the name is dropped. The flag and the stored setting stay, and OpenAutoCdFile needs
    // that flag to link the file again.
    if (TCs* cs = AutoCdProject(&kmd); cs && cs->IsAutoControlDescription)
        cs->AutoCdDocument.clear();
}

namespace {

// The newest open document of that name.
QString AutoCdOpenName(const QString& fileName) {
    // The result equals fileName when such a document is open, so an empty string simply means
    // that it is not.
    const std::vector<TOpenDocument>& docs = OpenDocumentList();
    for (auto it = docs.rbegin(); it != docs.rend(); ++it)
        if (it->Name == fileName)
            return it->Name;
    return QString();
}

}

void ApplySetting(TKmd& kmd, const QString& fileName, bool use, int32_t specification) {
    TCs* cs = AutoCdProject(&kmd);
    if (!cs)
        return;
    cs->IsAutoControlDescription = false;
    if (use) {
        const QString name = AutoCdOpenName(fileName);
        if (!name.isEmpty()) {
            cs->AutoCdDocument = name;
            cs->IsAutoControlDescription = true;
            cs->InitIsomSymbolNumbers();
        }
        // The table is loaded even when the file is not open, so the chosen specification takes
        // effect anyway.
        LoadTable(kmd, specification);
    }
    // What is stored is the outcome, not the wish: use with a file that is not open saves "off",
    // but keeps the file name and the specification.
    SaveSetting(kmd, {fileName, cs->IsAutoControlDescription, specification});
    if (!cs->IsAutoControlDescription)
        cs->AutoCdDocument.clear();
}

void OpenAutoCdFile(TKmd& kmd) {
    try {
        TCs* cs = AutoCdProject(&kmd);
        if (!cs || !cs->IsAutoControlDescription)
            return;
        TSetting t = ReadSetting(kmd, msIsom2000);
        // Off until everything has worked. A file that is not open, a failed LoadTable or an
        // exception all leave it off.
        cs->IsAutoControlDescription = false;
        const QString name = AutoCdOpenName(t.FileName);
        if (!name.isEmpty()) {
            cs->AutoCdDocument = name;
            if (LoadTable(kmd, t.Specification)) {
                cs->IsAutoControlDescription = true;
                cs->InitIsomSymbolNumbers();
            }
        }
        if (!cs->IsAutoControlDescription)
            cs->AutoCdDocument.clear();
        // Written back, so after a failed link the stored setting is off too.
        t.On = cs->IsAutoControlDescription;
        SaveSetting(kmd, t);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("CsAutoCdDlg.OpenAutoCdFile: ") + QString::fromUtf8(e.what()));
    }
}

void SwitchToUserDefined(TKmd& kmd) {
    TSetting t = ReadSetting(kmd, msIsom2017);
    t.Specification = msUserDefined;
    SaveSetting(kmd, t);
    // This reads the type 25 strings, so the edited grid must have been stored with SaveGrid
    // before. With none stored, the table ends up empty.
    LoadTable(kmd, msUserDefined);
}

void InstallAutoCd() {
    Hooks().GetControlDescription = GetControlDescriptionOfCurrent;
    Hooks().GetAutoCdString = GetAutoCdStringOfCurrent;
}

// Assigning empty functions makes the inline wrappers answer false and an empty string.
void UninstallAutoCd() { Hooks() = THooks{}; }

}
