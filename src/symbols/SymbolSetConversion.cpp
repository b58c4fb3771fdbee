// SymbolSetConversion.cpp — the choices and the steps of converting a map's symbol set.
#include "symbols/SymbolSetConversion.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFile.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "platform/PlatformFolders.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/EnlargeSym.h"
#include "symbols/LoadColorsAndSymbolsFrom.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolSetTranslation.h"
#include "symbols/Symbols.h"

namespace SymbolSetConversion {

namespace {

constexpr int SymbolTreeRecType = 15;
const QString DialogName = QStringLiteral("SymbolSetConversionDlg");

void Step(int step)
{
    if (StepHook)
        StepHook(step);
}

int ColorNumber(const QString& s) { return GetIntField(s, QLatin1Char('n'), 0); }

// Old is the number a colour of the map had, Given the one it has beside the new set's colours.
// They are equal when there was no clash.
struct TColorPair {
    int Old;
    int Given;
};

// The kept records, owned until they go into the new list.
struct TKeptSymbols {
    // RunSteps empties an entry just before the list takes the record, so after an exception the
    // destructor does not free what the list already owns.
    std::vector<PBaseSym> Items;
    ~TKeptSymbols()
    {
        for (PBaseSym sm : Items)
            FreeSym(sm);
    }
};

// Works on the old numbers and old symbol records, so it has to run before RunSteps removes or
// renumbers anything. Lines whose symbol has an end symbol get a corner at their last vertex;
// point objects of two symbols are turned.
void Isom2000Adjustments(TKmd& map)
{
    std::vector<int32_t> noted;
    for (int32_t n : {516000, 517000}) {
        const TBaseSym* sm = map.Symbols->FindSymbol(n);
        if (sm && sm->IsLineSymbol() && static_cast<const TLineSym*>(sm)->HasEndSymbol())
            noted.push_back(n);
    }
    TKmd::TObjectBatch batch(map);
    for (uint32_t l = 1; l <= map.nIndex; ++l) {
        const TObjectIndex* e = map.Entry(l);
        if (!e || !e->IsLive())
            continue;
        const bool endLine = e->ObjType == otLine && std::find(noted.begin(), noted.end(), e->Sym) != noted.end();
        const bool arrow = e->ObjType == otPoint && (e->Sym == 208000 || e->Sym == 208001);
        if (!endLine && !arrow)
            continue;
        if (!map.GetLMainObject(l))
            continue;
        if (endLine) {
            // The index entry only chose the candidate; the object just read is checked again. An
            // empty one has no last vertex to change.
            if (LMain.Sym != e->Sym || LMain.nItem == 0)
                continue;
            int32_t& y = LMain.Poly[LMain.nItem - 1].y;
            // The flags share the word with the y coordinate, so just these bits are touched and
            // the position stays.
            y = (y & ~DashFlag) | CornerFlag;
        } else {
            // Angles are in tenths of a degree: the turns are 170° for 208000 and 23° for 208001.
            LMain.Ang = Calc::TrimAngle(int16_t(LMain.Ang + (e->Sym == 208000 ? 1700 : 230)), 1800);
        }
        map.SaveObject(l, true, true);
    }
}

void RemoveUnusedColors(TKmd& map)
{
    // Runs backwards so that deleting an entry does not shift those still to be visited.
    for (int i = map.ColorList.Count() - 1; i >= 0; --i)
        if (!map.IsColorUsedInSymbols(i) && !map.IsColorUsedInMap(i))
            map.ColorList.Delete(i);
}

void StoreSymbols(TKmd& map)
{
    // ActSym may point to a record that has just left the list, so it is cleared before the list
    // is indexed and stored.
    map.Symbols->ActSym = nullptr;
    map.Symbols->ResetSymIndex();
    map.BuildSymTable();
    // The exception takes a failed store to Convert, which puts the map back.
    if (!Symbols::SaveSymList(&map, false))
        throw std::runtime_error("the symbol list cannot be stored");
}

// Takes the map's own symbols and colours out, brings in the new set, and then adds the kept
// symbols and remaining colours under free numbers. Objects keep their old symbol numbers until
// step 18, which reads the final numbers from rows. A failure throws, leaving the map half
// converted for Convert to restore.
void RunSteps(TKmd& map, TKmd& newSet, std::vector<TSymbols>& rows, const TOptions& options)
{
    TSymList& list = map.Symbols->SymList;
    Step(3);
    int f = 10000;
    // The factor is held in ten-thousandths: a 1:10000 set for a 1:15000 map gives 6667, so its
    // symbols are reduced to 0.6667. 10000 means no change.
    if (options.ScaleSymbols && map.ScaleCs->MapScale > 0)
        f = int(std::lround(newSet.ScaleCs->MapScale / map.ScaleCs->MapScale * 10000));
    Step(4);
    if (options.Adjustments)
        Isom2000Adjustments(map);

    Step(5);
    TKeptSymbols kept;
    // Rows are taken from the end, so kept.Items holds the symbols in reverse: rows 101, 102, 103
    // give 103, 102, 101. Step 13 inserts each at the front, which restores the order.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        const int at = list.GetSymbolIndexBySymbolNumber(rows[size_t(i)].SymbolNumber);
        if (at < 0)
            continue;
        if (RowState(rows[size_t(i)]) == TRowState::Kept) {
            PBaseSym sm = list.GetSym(at);
            // The symbol tree is replaced in step 7, so groups of the old tree would mean nothing
            // there. They are removed before the copy is made.
            sm->DeleteAllSymbolTreeGroups();
            // The original stays in the list until step 11, so that step 8 still finds the colours
            // it uses.
            kept.Items.push_back(CopySym(sm));
        } else {
            list.Delete(at);
        }
    }
    StoreSymbols(map);
    SymBox::RefreshSymbolBox();

    Step(6);
    map.SpotColorList = newSet.SpotColorList;
    map.SavePStringList(map.SpotColorList, SpotColorRecType);
    Step(7);
    map.Symbols->SymTreeList = newSet.Symbols->SymTreeList;
    map.SavePStringList(map.Symbols->SymTreeList, SymbolTreeRecType);

    Step(8);
    // Converted and dropped symbols are already gone, so colours that only they used disappear
    // here too.
    RemoveUnusedColors(map);
    QStringList aside;
    for (int i = 0; i < map.ColorList.Count(); ++i)
        aside.append(map.ColorList.Strings(i));
    map.ColorList.Clear();
    map.SavePStringList(map.ColorList, ColorRecType);
    // The strings are added with number 0, and the save that follows gives each its own string
    // index in this map's file.
    for (int i = 0; i < newSet.ColorList.Count(); ++i)
        map.ColorList.AddNum(newSet.ColorList.Strings(i), 0);
    map.SavePStringList(map.ColorList, ColorRecType);

    Step(9);
    std::vector<TColorPair> pairs;
    for (int p = 0; p < aside.size(); ++p) {
        QString s = aside[p];
        const int n = ColorNumber(s);
        int given = n;
        // The number may belong to the new set or to a map colour inserted a moment ago. With 1 to
        // 5 in the new set, map colours 1 and 6 become 6 and 7.
        if (map.Colors->ColorNumberExists(n)) {
            given = map.Colors->GetFirstFreeColorNumber(1);
            SetIntField(s, QLatin1Char('n'), given);
        }
        // Inserting at position p puts the map's colours ahead of the new set's, in their former
        // order.
        map.Colors->InsertColor(p, s);
        pairs.push_back({n, given});
    }
    Step(10);
    // Goes backwards because a number given to one colour can be the old number of a later one.
    // With the pairs 1 to 6 and 6 to 7, going forwards would carry objects of colour 1 on to 7.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        map.Colors->ChangeColorNumberInAllGraphicObjects(it->Old, it->Given);

    Step(11);
    // The kept symbols survive as copies in kept, so the list can be emptied and stored empty
    // before the new set comes in.
    while (list.Count() > 0)
        list.Delete(list.High());
    StoreSymbols(map);

    Step(12);
    for (int i = 0; i < newSet.Symbols->SymList.Count(); ++i) {
        // A copy is scaled and deselected, so the records of the new set stay as they are.
        PBaseSym sm = CopySym(newSet.Symbols->SymList.GetSym(i));
        if (f != 10000)
            EnlargeSym::EnlargeSymbol(sm, f / 10000.0);
        sm->Selected = 0;
        if (Symbols::AppendSymbol(&map, sm) == 0)
            throw std::runtime_error("a symbol of the new set cannot be stored");
    }
    map.BuildSymTable();

    Step(13);
    for (PBaseSym& record : kept.Items) {
        PBaseSym sm = record;
        record = nullptr;   // the list owns it from here
        const int32_t old = sm->SymNum;
        const int32_t given = Symbols::InsertSymbol(sm, -1);
        if (given == 0)
            throw std::runtime_error("a kept symbol cannot be stored");
        // The new set may already use the number. Entering the one given turns the row from kept
        // into converted, and steps 17 and 18 then move its objects along.
        if (given != old)
            for (TSymbols& row : rows)
                if (row.Checked && row.SymbolNumber == old)
                    row.NewSymbolNumber = given;
        bool changed = false;
        // The symbol just inserted is at index 0. Its colours follow the pairs in the same
        // backward order as the objects in step 10, for the same reason.
        for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
            if (it->Old != it->Given && Symbols::IsColorInSymbolColorList(list.GetSym(0), it->Old)) {
                Symbols::ChangeColorInSymbol(list.GetSym(0), it->Old, it->Given);
                changed = true;
            }
        if (changed) {
            Symbols::CheckSymbol(list.GetSym(0));
            Symbols::SaveSymbol(&map, 0, true);
        }
    }
    map.BuildSymTable();

    Step(14);
    // An index outside the new set's translations leaves the names as they are.
    if (options.Translation >= 0 && options.Translation < newSet.Symbols->TranslationList.Count()) {
        TSymbolSetTranslation t(&map);
        t.CurrentLanguagePs = newSet.Symbols->TranslationList.Strings(options.Translation);
        t.UpdateSymbolsFromParameterStringWhenOpeningNewFile();
        t.SaveSymbolsSymTreeSpotColorsAndColorsToFile();
    }

    Step(15);
    map.SetFileChanged();
    const int last = list.High();
    if (MapLoadColorsAndSymbolsFrom::CheckFontsHook)
        MapLoadColorsAndSymbolsFrom::CheckFontsHook(0, last);
    if (MapLoadColorsAndSymbolsFrom::CheckColorsHook)
        MapLoadColorsAndSymbolsFrom::CheckColorsHook(0, last);

    Step(16);
    map.Symbols->ResetSymIndex();
    map.Symbols->ActSym = map.Symbols->SymIndex >= 0 ? list.GetSym(0) : nullptr;
    map.BuildSymTable();
    // Nearly any symbol may have a new size or shape, so the extents are updated over the whole
    // range of numbers.
    map.UpdateSymInfo(1, Symbols::MaxSymbolNumber);
    SymBox::RefreshSymbolBox();

    Step(17);
    std::vector<std::pair<int32_t, int32_t>> renumber;
    for (const TSymbols& row : rows)
        if (row.Checked && row.NewSymbolNumber != 0)
            renumber.emplace_back(row.SymbolNumber, row.NewSymbolNumber);

    // Each entry is looked up once, by the number it had before. With 101000 to 102000 and 102000
    // to 103000, an object of 101000 therefore stops at 102000, which one pass per pair would not
    // ensure.
    Step(18);
    if (renumber.empty())
        return;
    TKmd::TObjectBatch batch(map);
    for (uint32_t l = 1; l <= map.nIndex; ++l) {
        const TObjectIndex* e = map.Entry(l);
        if (!e || !e->IsLive())
            continue;
        // The entry carries the object's symbol: others need not be read.
        auto pair = std::find_if(renumber.begin(), renumber.end(), [&](const auto& p) { return p.first == e->Sym; });
        if (pair == renumber.end() || !map.GetLMainObject(l) || LMain.Sym != pair->first)
            continue;
        LMain.Sym = pair->second;
        map.SaveObject(l, false, true);
    }
}

// The map as the copy holds it: file and everything read from it.
bool Restore(TKmd& map, const QString& copy, bool fileChanged)
{
    // The file comes first: if it cannot be replaced, nothing in memory is touched and the result
    // is false.
    if (!map.WorkFile.ReplaceWith(copy))
        return false;
    ::TSymbols& symbols = *map.Symbols;
    // These pointers are cleared before the list they may point into. List, table and object index
    // are all emptied, so that LoadKmd starts from nothing and does not add to the remains of the
    // failed run.
    symbols.ActSym = nullptr;
    symbols.EditSym = nullptr;
    symbols.SymList.Clear();
    symbols.SymTable.Clear();
    symbols.LastSymIndex = -1;
    map.nIndex = 0;
    for (auto& block : map.ObjectIndexBlockList)
        block.reset();
    const bool ok = map.LoadKmd(false);
    map.BuildSymTable();
    map.Symbols->ResetSymIndex();
    map.Symbols->ActSym = map.Symbols->SymIndex >= 0 ? map.Symbols->SymList.GetSym(0) : nullptr;
    // Set after loading, so that the map counts as changed exactly as it did before the
    // conversion.
    map.FileChanged = fileChanged;
    return ok;
}

}

// The state follows from two fields: unchecked is dropped whatever the number, checked with a
// number is converted, checked with 0 is kept.
TRowState RowState(const TSymbols& row)
{
    if (!row.Checked)
        return TRowState::Dropped;
    return row.NewSymbolNumber != 0 ? TRowState::Converted : TRowState::Kept;
}

std::vector<TSymbols> BuildRows(TKmd& map)
{
    std::vector<TSymbols> rows;
    const TSymList& list = map.Symbols->SymList;
    rows.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseSym* sm = list.GetSym(i);
        // Every row starts unchecked with number 0, that is as dropped, until a table or the user
        // chooses.
        rows.push_back({sm->SymNum, 0, sm->Otp, false});
    }
    return rows;
}

TDefaults DefaultChoices(double mapScale, TIofSpecification standard)
{
    TDefaults d;
    d.CrtFileName = QStringLiteral("ISOM 2000 to ISOM 2017.kmdCrt");
    // Both limits belong to the sprint range, so 3000 and 5000 count. Outside it only exactly
    // 15000 takes the 15 000 set; 7500 takes the 10 000 one.
    const bool sprint = mapScale >= 3000 && mapScale <= 5000;
    if (sprint)
        d.CrtFileName = standard == spISSprOM2019 || standard == spISSprOM2019_2
                            ? QStringLiteral("ISSprOM 2019 to ISSprOM 2019.kmdCrt")
                            : QStringLiteral("ISSOM 2007 to ISSprOM 2019.kmdCrt");
    if (sprint) {
        d.SymbolSetFileName = QStringLiteral("Ruzadidazazo Map ISSprOM 2019 4000.kmd");
        d.Adjustments = false;
    } else if (mapScale == 15000) {
        d.SymbolSetFileName = QStringLiteral("Ruzadidazazo Map ISOM 2017 15 000.kmd");
    } else {
        d.SymbolSetFileName = QStringLiteral("Ruzadidazazo Map ISOM 2017 10 000.kmd");
    }
    return d;
}

QString CrtFolder() { return Platform::ProgramDataFolder() + QStringLiteral("/Crt/"); }
QString SymbolSetFolder() { return Platform::ProgramDataFolder() + QStringLiteral("/Symbol/"); }

QStringList CrtFileNames(const QString& folder)
{
    // "*.*crt", whatever the case of the letters.
    QStringList names;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        if (fi.fileName().endsWith(QLatin1String("crt"), Qt::CaseInsensitive) && fi.fileName().contains(QLatin1Char('.')))
            names.append(fi.fileName());
    return names;
}

QStringList SymbolSetFileNames(const QString& folder)
{
    QStringList names;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        if (!fi.fileName().endsWith(QLatin1String(".kmd"), Qt::CaseInsensitive))
            continue;
        TFileHeader header;
        // An unreadable file is reported and skipped, so one bad file does not empty the list.
        // Files with another mark or type are left out without a message.
        if (!header.ReadFromFilename(fi.filePath())) {
            InternalErrorMessage(DialogName + QStringLiteral(".LoadDataFromParameterStrings: Load kmd files!"),
                                 fi.filePath());
            continue;
        }
        if (header.ZELKMark == ZelkFileMark && header.FileType == 0)
            names.append(fi.fileName());
    }
    return names;
}

QString EnglishLanguagePs(TKmd& newSet)
{
    QStringList parts;
    const TSymList& list = newSet.Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i) {
        parts.append(SymToStr(list.GetSym(i)->SymNum));
        parts.append(list.GetSym(i)->GetDescription().trimmed());
    }
    // Numbers and descriptions alternate in one field, separated by bars, in the order of the
    // symbol list.
    return QStringLiteral("English\ts") + parts.join(QLatin1Char('|'));
}

void ApplyTable(std::vector<TSymbols>& rows, TKmd& newSet, const std::vector<CrtFile::TCrtSymbol>& table)
{
    const TSymList& list = newSet.Symbols->SymList;
    for (TSymbols& row : rows) {
        row.NewSymbolNumber = 0;
        row.Checked = false;
        // The search does not stop at the first hit, so the last usable entry for a number wins.
        // Entries whose new number is missing from the new set are ignored, and a row without a
        // usable one ends as dropped.
        for (const CrtFile::TCrtSymbol& entry : table)
            if (entry.OldNum == row.SymbolNumber && entry.NewNum > 0 && list.SymbolNumberExists(entry.NewNum)) {
                row.Checked = true;
                row.NewSymbolNumber = entry.NewNum;
            }
    }
}

QByteArray TableText(const std::vector<TSymbols>& rows)
{
    QString text;
    for (const TSymbols& row : rows)
        if (row.Checked)
            text += SymToStr(row.SymbolNumber) + QLatin1Char('\t') + SymToStr(row.NewSymbolNumber) + QStringLiteral("\r\n");
    // The three bytes in front are the UTF-8 byte order mark. A kept row is written with 0 as its
    // new number.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool SaveTable(const std::vector<TSymbols>& rows, const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = TableText(rows);
    // The flush is part of the result, because buffered bytes may fail only when they reach the
    // disk.
    return f.write(bytes) == bytes.size() && f.flush();
}

int ScalePercent(double newSetScale, double mapScale)
{
    if (mapScale <= 0)
        return 100;
    // 10000 for a map of 15000 gives 67. RunSteps computes its own, finer factor from the same two
    // scales.
    return int(std::lround(newSetScale / mapScale * 100));
}

bool Convert(TKmd& map, TKmd& newSet, std::vector<TSymbols>& rows, const TOptions& options)
{
    // The steps write into the work file as they go and keep no undo: a
    // copy taken first puts the map back whole when one of them fails.
    map.FlushWork();
    const QString copy = map.WorkFile.FileName() + QStringLiteral(".conversion");
    QFile::remove(copy);
    if (!map.WorkFile.CopyTo(copy)) {
        QFile::remove(copy);
        FormInternalErrorMessage(DialogName, QStringLiteral("Command"),
                                 QStringLiteral("\nThe work file cannot be copied: ") + copy);
        return false;
    }
    const bool fileChanged = map.FileChanged;
    // RunSteps enters new numbers for kept rows, so the choices need a copy as well.
    const std::vector<TSymbols> rowsBefore = rows;
    try {
        RunSteps(map, newSet, rows, options);
        // Flushed inside the try, so that an error in the last writes also puts the map back.
        map.FlushWork();
    } catch (const std::exception& e) {
        rows = rowsBefore;
        const bool restored = Restore(map, copy, fileChanged);
        QFile::remove(copy);
        FormInternalErrorMessage(DialogName, QStringLiteral("Command"),
                                 QLatin1Char('\n') + QString::fromUtf8(e.what())
                                     + (restored ? QString() : QStringLiteral("\nThe map could not be put back.")));
        // Restoring has replaced the symbol records, so the box is drawn again from the reloaded
        // list.
        SymBox::RefreshSymbolBox();
        return false;
    }
    QFile::remove(copy);
    return true;
}

}
