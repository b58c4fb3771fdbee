// CrtFile.cpp — cross-reference tables in their symbol-number and layer forms.
#include "symbols/CrtFile.h"

#include <functional>
#include <QDir>
#include <QFileInfo>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/XmlScriptLog.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "foundation/TrimControlChars.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace CrtFile {

std::vector<TCrtSymbol> CrtSymbolTable;
std::vector<TCrtLayer> CrtLayerTable;
std::vector<TCrt> CrtTable;
// Separate from the vector's size, which grows in blocks: entries from this index on are spare or
// left over and must not be read.
int32_t CrtLayerCount = 0;

// The static inside the function is built on first use, so the dialog can be installed during
// start-up in whatever order other globals are built.
TAskFileName& AskCrtFileName() {
    static TAskFileName ask;
    return ask;
}

namespace {

// Doubles inner apostrophes, so that a'b is reported as 'a''b'.
QString Quoted(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Trimmed of characters up to and including the blank at both ends.
QString TrimLine(const QString& s) { return TrimControlChars(s); }

// The first blank, or the first tab when it comes earlier or alone; -1 none.
qsizetype Separator(const QString& line) {
    const qsizetype blank = line.indexOf(QLatin1Char(' ')), tab = line.indexOf(QLatin1Char('\t'));
    if (tab >= 0 && (blank < 0 || tab < blank))
        return tab;
    return blank;
}

// Grows the table by 16 entries when it is full, which invalidates references into it. After a
// reset of the count, old entries are simply overwritten.
void Append(int32_t sym, int32_t otp, const QString& name) {
    if (size_t(CrtLayerCount) >= CrtLayerTable.size())
        CrtLayerTable.resize(CrtLayerTable.size() + 16);
    CrtLayerTable[size_t(CrtLayerCount++)] = TCrtLayer{sym, otp, name};
}

// "-1" is the marker for no symbol and is caught before StrToSym, which takes real numbers such as
// 101.000 (stored as 101000).
int32_t SymbolOf(const QString& text) { return text == QLatin1String("-1") ? -1 : StrToSym(text); }

// Every line of a CRT file, trimmed, to take. False when reading fails;
// line then holds the line read last, for the report.
bool ForEachLine(const QString& fileName, const std::function<void(const QString&)>& take, QString& line) {
    // The try also covers take, so a line it throws on ends the reading. The line is stored before
    // the call and therefore names the culprit; if the file itself cannot be loaded, it keeps the
    // caller's value.
    try {
        TStringListRecord lines;
        lines.LoadFromFile(fileName);
        for (int i = 0; i < lines.GetCount(); ++i) {
            line = TrimLine(lines.GetItem(i));
            take(line);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

bool ParseCrtSymbolLine(const QString& raw, TCrtSymbol& entry) {
    const QString line = TrimLine(raw);
    const qsizetype sep = Separator(line);
    if (sep < 0)
        return false;
    // Skips a run of the same separator, so columns may be padded with several blanks. The trimmed
    // line cannot end in a separator, so some text always follows.
    qsizetype from = sep;
    while (from < line.size() && line[from] == line[sep])
        ++from;
    // The fields are set one after the other: if the second text throws, OldNum has already
    // changed.
    entry.OldNum = SymbolOf(line.left(sep));
    entry.NewNum = SymbolOf(line.mid(from));
    return true;
}

bool LoadCrtFile(QString& FileName, bool NoDialog) {
    if (FileName.isEmpty()) {
        if (ShiftKeyDownHook && ShiftKeyDownHook())
            FileName = Platform::ProgramDataFolder() + QStringLiteral("/Crt/");
        else if (CurrentKmd)
            FileName = QFileInfo(CurrentKmd->FileName).path() + QLatin1Char('/');
    }
    // A dialog that is not installed counts as cancelled. Either way the return comes before the
    // table is cleared, so the earlier table survives.
    if (!NoDialog && (!AskCrtFileName() || !AskCrtFileName()(FileName)))
        return false;
    CrtSymbolTable.clear();
    // A table that is not there is the user's to know, not a fault of ours.
    if (!QFileInfo(FileName).isFile()) {
        ErrorMessage(MergeMessageParts(s_FileNotFound, QDir::toNativeSeparators(FileName)), QString(), 0);
        return false;
    }
    QString line;
    // Lines without a separator, empty ones included, are passed over. A text that is no number
    // throws out of the lambda and stops the loading, with the entries before it kept.
    const bool read = ForEachLine(FileName, [](const QString& l) {
        TCrtSymbol entry;
        if (ParseCrtSymbolLine(l, entry))
            CrtSymbolTable.push_back(entry);
    }, line);
    if (!read)
        InternalErrorMessage(QStringLiteral("CrtFile.LoadCrtFile: ") + Quoted(line));
    return read;
}

// An old number may be listed several times, once for each object type. With 101000 to 201000 (a
// line symbol) and then 101000 to 202000 (an area symbol), an area object gets 202000. An entry
// mapped to -1 fits every type and ends the search, so entries for that number after it have no
// effect. NewNum is left alone when nothing fits.
bool GetNewSymbolNumber(int32_t OldNum, int32_t& NewNum, int32_t ObjectType) {
    for (const TCrtSymbol& e : CrtSymbolTable) {
        if (e.OldNum != OldNum)
            continue;
        const TBaseSym* sm = nullptr;
        if (CurrentKmd && e.NewNum != -1 && CurrentKmd->GetSymbolFromSymNumber(e.NewNum, sm) && sm
            && sm->Otp == ObjectType) {
            NewNum = e.NewNum;
            return true;
        }
        if (e.NewNum == -1) {
            NewNum = -1;
            return true;
        }
    }
    return false;
}

// Works from the table LoadCrtFile filled, so that must run first. LMain and MainObjectIndex are
// overwritten on the way. An entry that maps a number to itself still rewrites and counts its
// objects.
int ChangeSymbolNumberByObjects() {
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    int changed = 0;
    // The writes are held back and each index block measured once at the end.
    kmd->BeginObjectBatch();
    try {
        ObjectIteration::DeselectAllObjects();
        // Object indexes start at 1, and the upper limit is read once, before the changes begin.
        const uint32_t n = kmd->nIndex;
        LongWork::ShowProgressOnStatusBar(QString(), s_ChangeSym, int(n), 10, false);
        for (uint32_t l = 1; l <= n; ++l) {
            if (l % 1024 == 0)
                LongWork::Progress(int(l), int(l));
            // The index entry holds the object's symbol and type: only objects
            // the table renumbers are read.
            if (CrtSymbolTable.empty() || !kmd->GetObjectIndex(l, false))
                continue;
            int32_t newNum = 0;
            if (!GetNewSymbolNumber(MainObjectIndex.Sym, newNum, MainObjectIndex.ObjType))
                continue;
            if (!kmd->GetObject(l, LMain, false))
                continue;
            if (newNum == -1) {
                kmd->DeleteObject(l);
            } else {
                LMain.Sym = newNum;
                kmd->SaveObject(l, false, true);
            }
            ++changed;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ChangeSymbolNumberByObjects"), QString::fromUtf8(e.what()));
    }
    // Placed after the catch so that the batch is closed after an exception too; changes made up
    // to then remain and are counted.
    if (!kmd->EndObjectBatch())
        InternalErrorMessage(QStringLiteral("ChangeSymbolNumberByObjects"));
    LongWork::CloseProgress();
    RedrawScreen();
    return changed;
}

// Cancelling returns before the count is reset, so a table loaded earlier stays in use. While a
// script runs, a missing file is reported instead of asked for.
bool LoadCrtFileText(QString& FileName) {
    const bool missing = !FileName.isEmpty() && !QFileInfo(FileName).isFile();
    if (FileName.isEmpty() || (missing && !XmlScriptRunning)) {
        if (!AskCrtFileName() || !AskCrtFileName()(FileName))
            return false;
    }
    CrtLayerCount = 0;
    if (!QFileInfo(FileName).isFile()) {
        InternalErrorMessage(QStringLiteral("CrtFile.LoadCrtFileText.File does not exist: ") + Quoted(FileName));
        return false;
    }
    TKmd* kmd = CurrentKmd;
    QString line;
    const bool read = ForEachLine(FileName, [kmd](const QString& l) {
        const qsizetype sep = Separator(l);
        // The symbol text takes at least two characters.
        if (sep < 1)
            return;
        // Only the first separator splits the line, so layer names may contain blanks: "101.000
        // Main road" gives the name "Main road".
        const QString symbol = TrimLine(l.left(sep)), name = TrimLine(l.mid(sep));
        if (symbol == QLatin1String("-1")) {
            Append(-1, 0, name);
            return;
        }
        int32_t number = 0;
        // Unlike LoadCrtFile, this skips a bad or unknown number without a report. The type is
        // taken from the current document at this moment, so the table fits only the document it
        // was loaded for.
        if (kmd && TryStrToSym(symbol, number) && kmd->SymbolExists(number))
            Append(number, kmd->GetSymOtp(number), name);
    }, line);
    if (!read) {
        // A table read halfway is dropped as a whole.
        CrtLayerCount = 0;
        InternalErrorMessage(QStringLiteral("CrtFile.LoadCrtFileText: ") + Quoted(line));
    }
    return read;
}

void ClearCrtArray() {
    CrtLayerTable.clear();
    CrtLayerCount = 0;
}

void SaveSymbolsToCrtFile(const QString& FileName, bool WithDescription) {
    if (FileName.isEmpty())
        return;
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || !kmd->Symbols)
            return;
        const TSymList& list = kmd->Symbols->SymList;
        TStringListRecord lines;
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* s = list.GetSym(i);
            // The plain number stands where a layer name would, so LoadCrtFileText reads the line
            // back with "101000" as the name, followed by the description if there is one.
            QString line = SymToStr(s->SymNum) + QLatin1Char(' ') + QString::number(s->SymNum);
            if (WithDescription)
                line += QLatin1Char(' ') + s->GetDescription();
            lines.Add(line);
        }
        const QFileInfo f(FileName);
        // Only the last extension is replaced: "map.v2.dxf" gives "map.v2.kmdCrt" in the same
        // folder.
        lines.SaveToFile(f.path() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral(".kmdCrt"), TEncoding::UTF8);
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("CrtFile.SaveSymbolsToCrtFile"));
    }
}

void SetObjectSymbolFromCrtLayer(const QString& LayerName, int32_t ObjectType) {
    for (int32_t i = 0; i < CrtLayerCount && size_t(i) < CrtLayerTable.size(); ++i) {
        const TCrtLayer& e = CrtLayerTable[size_t(i)];
        // File order decides: for a line object (type 2) an area entry (type 3) listed earlier
        // wins over a line entry further down. LMain stays as it is when no entry fits.
        if (e.Name != LayerName || !(e.Otp == ObjectType || (ObjectType == 2 && e.Otp == 3)))
            continue;
        // The type is set along with the symbol, since a line may have become an area here.
        LMain.Otp = uint8_t(e.Otp);
        LMain.Sym = e.Sym;
        return;
    }
}

void LoadCrt(const QString& FileName) {
    CrtTable.clear();
    try {
        TStringListRecord lines;
        lines.LoadFromFile(FileName);
        for (int i = 0; i < lines.GetCount(); ++i) {
            const QString line = TrimLine(lines.GetItem(i));
            if (line.isEmpty())
                continue;
            const qsizetype sep = Separator(line);
            TCrt e;
            // A single word is taken as a layer without a symbol. SaveCrt writes it with a leading
            // blank, which is trimmed here, so it reads back the same.
            if (sep < 0) {
                e.Layer = line;
            } else {
                e.Symbol = line.left(sep);
                e.Layer = TrimLine(line.mid(sep));
            }
            CrtTable.push_back(e);
            if (CurrentKmd)
                GetImpLayerNumber(e.Layer, true);
        }
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("CrtFile.LoadCrt ") + FileName);
    }
}

void FindAddLayer2Crt(const QString& LayerName) {
    const QString name = LayerName.trimmed();
    if (name.isEmpty())
        return;
    // The comparison is exact, so "Road" and "road" become two entries.
    for (const TCrt& e : CrtTable)
        if (e.Layer == name)
            return;
    CrtTable.push_back(TCrt{QStringLiteral("0.0"), name});
}

TAskFileName& AskSaveCrtFileName() {
    static TAskFileName ask;
    return ask;
}

QString SaveCrt(bool NoDialog) {
    QString name;
    if (CurrentKmd && !CurrentKmd->FileName.isEmpty()) {
        const QFileInfo f(CurrentKmd->FileName);
        name = f.path() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral(".kmdCrt");
    } else {
        name = Platform::ProgramDataFolder() + QLatin1Char('/') + s_Untitled;
    }
    // Without an installed dialog nothing is written unless NoDialog is set. The name alone does
    // not tell the caller whether a file was saved.
    if (!NoDialog && (!AskSaveCrtFileName() || !AskSaveCrtFileName()(name)))
        return name;
    try {
        TStringListRecord lines;
        for (const TCrt& e : CrtTable)
            lines.Add(e.Symbol + QLatin1Char(' ') + e.Layer);
        lines.SaveToFile(name, TEncoding::UTF8);
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("CrtFile.SaveCrt ") + name);
    }
    return name;
}

// The reverse lookup of SetObjectSymbolFromCrtLayer, by number alone. If a symbol is listed under
// several layers, the first in the file is used; name is untouched when none is found.
bool LayerNameOf(int32_t symbolNumber, QString& name) {
    for (int32_t i = 0; i < CrtLayerCount && size_t(i) < CrtLayerTable.size(); ++i)
        if (CrtLayerTable[size_t(i)].Sym == symbolNumber) {
            name = CrtLayerTable[size_t(i)].Name;
            return true;
        }
    return false;
}

}
