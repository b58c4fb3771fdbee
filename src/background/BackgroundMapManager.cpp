// BackgroundMapManager.cpp — the background-map manager's work on the list.
#include "background/BackgroundMapManager.h"

#include <algorithm>
#include <exception>
#include <QDir>
#include <QFileInfo>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace BackgroundMapManager {

namespace {

// Carries out the commands of a grid that mirrors a document's background-map list. The list in
// kmd.Bm is the master and Cells a copy with one row per record. Moving and removing change the
// list, store it with WriteList and fill Cells again with LoadData. Switches go the other way:
// UpdateTick flips the cell, and SaveEdit later copies it into the record of ActRow. Rows count
// from 1, list items from 0. A visible item holds one use of its loaded map, so showing, hiding,
// relinking and removing must keep loads and unloads in pairs.
constexpr int ManagerRecType = 8;
const QString ManagerDash = QStringLiteral("-");

QString ManagerBit(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QString ManagerSlashed(QString name) { return name.replace(QLatin1Char('\\'), QLatin1Char('/')); }

bool ManagerVisible(const QString& record) { return GetBoolField(record, QLatin1Char('s'), false); }

// Hide is cleared so that a change made while the background maps are hidden becomes visible.
// kmd.Bm must exist; the callers have tested it through ManagerInList or directly.
void ManagerChanged(TKmd& kmd) {
    kmd.Bm->Hide = false;
    if (RedrawHook)
        RedrawHook();
}

// Row 1 asks for item 0, and row 0 (no row) asks for item -1. A document without Bm has no rows.
bool ManagerInList(const TKmd& kmd, int row) { return kmd.Bm && kmd.Bm->BackgroundMapList.InRange(row - 1); }

}

bool IsOnline(const QString& record) {
    return GetBoolField(record, QLatin1Char('m'), false) || GetBoolField(record, QLatin1Char('z'), false);
}

// Block-out decides which other switches apply. A raster record with q set shows "-" for dim and
// transparent; a map file shows "-" for spot and block-out, and its q field is ignored, so its dim
// and transparent cells stay usable.
TRow RowCells(const QString& record) {
    TRow row;
    const bool mapFile = BackgroundMapOptions::IsKmdBackgroundMap(record);
    const bool blockOut = !mapFile && GetBoolField(record, QLatin1Char('q'), false);
    row[colVisible] = ManagerBit(ManagerVisible(record));
    // A record without the r field counts as a favourite, while the other switches default to off.
    row[colFavourite] = ManagerBit(GetBoolField(record, QLatin1Char('r'), true));
    row[colDim] = blockOut ? ManagerDash : QString::number(GetIntField(record, QLatin1Char('d'), 0));
    row[colTransparent] = blockOut ? ManagerDash : ManagerBit(GetBoolField(record, QLatin1Char('t'), false));
    row[colSpot] = mapFile ? ManagerDash : GetStrField(record, QLatin1Char('p'));
    row[colBlockOut] = mapFile ? ManagerDash : ManagerBit(blockOut);
    row[colFileName] = GetFirstField(record);
    row[colInfo] = QStringLiteral("I");
    return row;
}

// "40" and " 100 " pass, "101" and "-1" do not. The value is looked at only after the text was
// read as a number.
bool IsDimTextValid(const QString& text) {
    int32_t value = -1;
    return TryTextToInt(text.trimmed(), value) && value >= 0 && value <= 100;
}

void WriteList(TKmd& kmd) { kmd.SavePStringList(kmd.Bm->BackgroundMapList, ManagerRecType); }

// Also takes a bare file name in place of a record, as RelinkFolders does. With the document
// "/maps/a.kmd", "sub\b.png" gives "/maps/sub/b.png"; for a document without a file name the name
// comes back with its slashes turned only.
QString FullName(const TKmd& kmd, const QString& record) {
    const QString name = ManagerSlashed(GetFirstField(record));
    if (name.isEmpty() || QDir::isAbsolutePath(name) || kmd.FileName.isEmpty())
        return name;
    return QDir::cleanPath(QFileInfo(kmd.FileName).absolutePath() + QLatin1Char('/') + name);
}

// Cells is emptied first, so after an exception it may hold fewer rows than the list. That is why
// the other methods compare a row with the size of Cells as well.
void TManager::LoadData(const TKmd& kmd) {
    try {
        Cells.clear();
        if (!kmd.Bm)
            return;
        const TNumStringList& list = kmd.Bm->BackgroundMapList;
        for (int i = 0; i < list.Count(); ++i)
            Cells.push_back(RowCells(list.Strings(i)));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.LoadData"), ExceptionText(e));
    }
}

// Flips the cell but does not store the switch in the record; SaveEdit does that for ActRow and
// ActEditCol. col must be a column of the grid, since it indexes the row directly.
bool TManager::UpdateTick(TKmd& kmd, int row, int col) {
    try {
        if (!ManagerInList(kmd, row) || row > int(Cells.size()))
            return false;
        QString& cell = Cells[size_t(row - 1)][size_t(col)];
        // Favourites do not apply to a hidden map.
        if (cell == ManagerDash || (col == colFavourite && Cells[size_t(row - 1)][colVisible] != u"1"))
            return false;
        TNumStringList& list = kmd.Bm->BackgroundMapList;
        const int index = row - 1;
        if (cell == u"0") {
            if (col == colVisible) {
                // Online maps show their stored image until they can be renewed.
                const bool found = QFileInfo::exists(BackgroundMapOptions::BackgroundMapFileName(kmd, list.Strings(index)))
                                || BackgroundMapOptions::SearchBackgroundMap(kmd, index);
                if (!found)
                    return false;
                // Read after the search, which may have stored another file name in the list.
                QString record = list.Strings(index);
                // Takes the use that unticking gives back. Loading may convert the file and rename
                // the record, so the record is stored and the name cell renewed below.
                if (!BackgroundMapOptions::LoadBackgroundMap(kmd, record, BackgroundMapOptions::lmReload))
                    return false;
                CurrentRaster = nullptr;
                list.SetStrings(index, record);
                Cells[size_t(index)][colFileName] = GetFirstField(record);
            }
            cell = QStringLiteral("1");
        } else {
            if (col == colVisible)
                BackgroundMapOptions::UnloadBackgroundMap(kmd, list.Strings(index));
            cell = QStringLiteral("0");
        }
        // Dim and transparent depend on block-out and must follow at once. Their fields stay in
        // the record meanwhile, so a map with d = 40 shows "-" while block-out is on and "40"
        // again afterwards.
        if (col == colBlockOut) {
            TRow& r = Cells[size_t(index)];
            const QString& record = list.Strings(index);
            const bool on = cell == u"1";
            r[colTransparent] = on ? ManagerDash : ManagerBit(GetBoolField(record, QLatin1Char('t'), false));
            r[colDim] = on ? ManagerDash : QString::number(GetIntField(record, QLatin1Char('d'), 0));
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.UpdateTick"), ExceptionText(e));
        return false;
    }
}

// Only the column being edited is stored. The grid is filled again and the editor closed even when
// no cell was active; ActRow keeps its value.
void TManager::SaveEdit(TKmd& kmd, int dim, const QString& spot) {
    try {
        if (ActRow > 0 && ActEditCol >= 0 && ManagerInList(kmd, ActRow) && ActRow <= int(Cells.size())) {
            TNumStringList& list = kmd.Bm->BackgroundMapList;
            const int index = ActRow - 1;
            QString record = list.Strings(index);
            // Refers into Cells, so it may be used only before LoadData rebuilds them.
            const QString& cell = Cells[size_t(index)][size_t(ActEditCol)];
            switch (ActEditCol) {
            case colVisible: SetStrField(record, QLatin1Char('s'), cell); break;
            case colFavourite: SetStrField(record, QLatin1Char('r'), cell); break;
            case colDim:
                SetIntField(record, QLatin1Char('d'), dim);
                Cells[size_t(index)][colDim] = QString::number(dim);
                break;
            case colTransparent:
                // A "-" means the switch does not apply now; storing it would overwrite the value
                // that returns when block-out is turned off.
                if (cell != ManagerDash)
                    SetStrField(record, QLatin1Char('t'), cell);
                break;
            case colSpot:
                if (spot.isEmpty())
                    DeleteField(record, QLatin1Char('p'));
                else
                    SetStrField(record, QLatin1Char('p'), spot);
                break;
            case colBlockOut: SetStrField(record, QLatin1Char('q'), cell); break;
            default: break;
            }
            list.SetStrings(index, record);
            WriteList(kmd);
            if (ActEditCol == colDim || ActEditCol == colSpot)
                ManagerChanged(kmd);
        }
        LoadData(kmd);
        ActEditCol = -1;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.SaveEdit"), ExceptionText(e));
    }
}

// Row 3 exchanges items 2 and 1 and returns 2, so the caller can keep the same map selected. A row
// that can't move is returned unchanged, with nothing written.
int TManager::MoveUp(TKmd& kmd, int row) {
    if (!ManagerInList(kmd, row) || row <= 1)
        return row;
    kmd.Bm->BackgroundMapList.Exchange(row - 1, row - 2);
    WriteList(kmd);
    LoadData(kmd);
    ManagerChanged(kmd);
    return row - 1;
}

int TManager::MoveDown(TKmd& kmd, int row) {
    // The test of row + 1 keeps the last row where it is.
    if (!ManagerInList(kmd, row) || !ManagerInList(kmd, row + 1))
        return row;
    kmd.Bm->BackgroundMapList.Exchange(row - 1, row);
    WriteList(kmd);
    LoadData(kmd);
    ManagerChanged(kmd);
    return row + 1;
}

bool TManager::MoveTo(TKmd& kmd, int fromRow, int toRow) {
    if (!ManagerInList(kmd, fromRow) || !ManagerInList(kmd, toRow) || fromRow == toRow)
        return false;
    TNumStringList& list = kmd.Bm->BackgroundMapList;
    const int step = toRow > fromRow ? 1 : -1;
    // Neighbours are exchanged one step at a time, so the items passed over keep their order:
    // moving row 1 of A, B, C to row 3 gives B, C, A.
    for (int r = fromRow; r != toRow; r += step)
        list.Exchange(r - 1, r - 1 + step);
    WriteList(kmd);
    LoadData(kmd);
    ManagerChanged(kmd);
    return true;
}

// Unloading comes before the files and the item are deleted, since it finds the loaded map through
// the record. A hidden item holds no use and is not unloaded.
void TManager::Remove(TKmd& kmd, int row) {
    try {
        if (!ManagerInList(kmd, row))
            return;
        TNumStringList& list = kmd.Bm->BackgroundMapList;
        const QString record = list.Strings(row - 1);
        if (ManagerVisible(record))
            BackgroundMapOptions::UnloadBackgroundMap(kmd, record);
        if (GetStrField(record, QLatin1Char('m')) == u"1")
            BackgroundMapOptions::DeleteTemporaryWmsFiles(GetFirstField(record));
        list.Delete(row - 1);
        // Keeps ActRow inside the shorter list; when the last item goes it becomes 0, which means
        // none.
        if (ActRow > list.Count())
            ActRow = list.Count();
        WriteList(kmd);
        LoadData(kmd);
        ManagerChanged(kmd);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.RemoveBtnClick"), ExceptionText(e));
    }
}

void TManager::RemoveAll(TKmd& kmd) {
    try {
        if (!kmd.Bm)
            return;
        TNumStringList& list = kmd.Bm->BackgroundMapList;
        while (list.Count() > 0) {
            if (ManagerVisible(list.Strings(0)))
                BackgroundMapOptions::UnloadBackgroundMap(kmd, list.Strings(0));
            list.Delete(0);
        }
        ActRow = 0;
        WriteList(kmd);
        LoadData(kmd);
        ManagerChanged(kmd);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.RemoveAllBtnClick"), ExceptionText(e));
    }
}

QStringList TManager::RelinkFolders(const TKmd& kmd) const {
    QStringList folders;
    for (const TRow& r : Cells) {
        QString full = r[colFileName];
        if (!ManagerSlashed(full).contains(QLatin1Char('/')))
            full = FullName(kmd, full);
        full = ManagerSlashed(full);
        const int cut = full.lastIndexOf(QLatin1Char('/'));
        // Without a folder in the name or a document file to take one from, there is nothing to
        // offer.
        if (cut < 0)
            continue;
        const QString folder = full.left(cut + 1);
        if (!folders.contains(folder))
            folders << folder;
    }
    folders.sort();
    return folders;
}

// Works in two passes: the first puts the new names into Cells and reloads visible maps, the
// second copies the names into the records. An exception in the first pass therefore returns
// before a record has changed or the map file is written.
bool TManager::Relink(TKmd& kmd, const QString& oldFolder, const QString& newFolder) {
    if (!kmd.Bm)
        return false;
    TNumStringList& list = kmd.Bm->BackgroundMapList;
    const QString from = ManagerSlashed(oldFolder);
    const QString to = ManagerSlashed(newFolder);
    try {
        for (int i = 0; i < list.Count() && i < int(Cells.size()); ++i) {
            const QString record = list.Strings(i);
            const QString full = FullName(kmd, record);
            QString name = full;
            // An empty text would be found at position 0 and put the new folder before every name,
            // so it counts as not found.
            const int at = from.isEmpty() ? -1 : name.indexOf(from, 0, Qt::CaseInsensitive);
            if (at >= 0)
                name.replace(at, from.size(), to);
            Cells[size_t(i)][colFileName] = name;
            if (name != full && ManagerVisible(record)) {
                // Unloaded under the old name, by which the loaded map is found, before the new
                // file is loaded.
                BackgroundMapOptions::UnloadBackgroundMap(kmd, record);
                QString moved = record;
                SetFirstField(moved, name);
                BackgroundMapOptions::LoadBackgroundMap(kmd, moved, BackgroundMapOptions::lmReload);
                CurrentRaster = nullptr;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptionsDlg.UpdateBtnClick"),
                             QStringLiteral("\r\nUpdate directories fail!\r\n") + ExceptionText(e));
        return false;
    }
    for (int i = 0; i < list.Count() && i < int(Cells.size()); ++i) {
        QString record = list.Strings(i);
        SetFirstField(record, Cells[size_t(i)][colFileName]);
        list.SetStrings(i, record);
    }
    WriteList(kmd);
    LoadData(kmd);
    ManagerChanged(kmd);
    return true;
}

}
