// LoadColorsAndSymbolsFrom.cpp — the steps of loading another map's colours and symbols.
#include "symbols/LoadColorsAndSymbolsFrom.h"

#include <cstring>
#include <exception>
#include <set>
#include <QFileInfo>
#include <QLocale>

#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "symbols/Config.h"
#include "symbols/CrtFile.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolSetTranslation.h"
#include "symbols/Symbols.h"

namespace MapLoadColorsAndSymbolsFrom {

namespace {

constexpr int SymbolTreeRecType = 15;
constexpr int StatusSetRecType = 36;

int GroupId(const QString& entry) { return GetIntField(entry, QLatin1Char('g'), 0); }

// Saves the list and reads it straight back, so that memory holds what was stored.
void ReloadList(TKmd& target, TNumStringList& list, int recType)
{
    target.SavePStringList(list, recType);
    target.LoadPStringList(list, recType);
}

// The copy's symbols into the current document, each checked, its groups and
// colours renumbered; an identical symbol already there is kept once.
void AddSymbols(TKmd& target, TSymbolSetCopy& copy, const TNumStringList& changedColors)
{
    TSymList& list = target.Symbols->SymList;
    for (int i = 0; i < copy.Symbols.SymList.Count(); ++i) {
        // The list gets a duplicate of its own, so the changes below do not touch the record in
        // the copy.
        PBaseSym sm = CopySym(copy.Symbols.SymList.GetSym(i));
        Symbols::CheckSymbol(sm);
        sm->ReplaceSymbolTreeGroup();
        // Each entry pairs two colour numbers, one as its text and one as its number, as
        // AddColorsAndSpotColors filled them in.
        for (int c = 0; c < changedColors.Count(); ++c)
            Symbols::ChangeColorInSymbol(sm, changedColors.Strings(c).toInt(), changedColors.GetNum(c));
        const int before = list.Count();
        const int32_t n = Symbols::FindOrAppendSymbol(sm, true);
        // An identical symbol was found: the copy was not taken.
        if (n != 0 && list.Count() == before)
            FreeSym(sm);
        // 0 means the symbol could not be added. The import stops here, and the symbols added
        // before it stay.
        if (n == 0) {
            ErrorMessage(s_CannotImportSymbol, QString(), 1254);
            return;
        }
    }
    SymbolTreeGroupIdMap.clear();
}

}

// Both members get this object as their host, so their work goes to the work file in memory and
// not to the source map.
TSymbolSetCopy::TSymbolSetCopy(TKmd& source) : Symbols(this), Colors(this)
{
    Work = QByteArray(188, '\0');
    const TSymList& from = source.Symbols->SymList;
    // The list holds pointers, so each record is duplicated; sharing them would let a translation
    // change the source map.
    for (int i = 0; i < from.Count(); ++i)
        Symbols.SymList.Add(CopySym(from.GetSym(i)));
    Symbols.SymTreeList = source.Symbols->SymTreeList;
    Symbols.StatusManagerList = source.Symbols->StatusManagerList;
    Symbols.TranslationList = source.Symbols->TranslationList;
    ColorList = source.ColorList;
    SpotColorList = source.SpotColorList;
}

bool TSymbolSetCopy::SymWorkFileRead(uint32_t pos, void* data, uint32_t count)
{
    // Added in 64 bits, so a position near the 32-bit limit cannot wrap. With 188 bytes, 8 bytes
    // at 180 can be read and 9 cannot; nothing is read in part.
    if (uint64_t(pos) + count > uint64_t(Work.size()))
        return false;
    std::memcpy(data, Work.constData() + pos, count);
    return true;
}

// Grows the buffer when a write passes its end: 8 bytes written at 188 make a file of 188 bytes
// 196 long.
bool TSymbolSetCopy::SymWorkFileWrite(uint32_t pos, const void* data, uint32_t count)
{
    if (uint64_t(pos) + count > uint64_t(Work.size()))
        Work.resize(qsizetype(pos + count));
    std::memcpy(Work.data() + pos, data, count);
    return true;
}

void Translate(TSymbolSetCopy& copy, int translation)
{
    if (translation < 0 || translation >= copy.Symbols.TranslationList.Count())
        return;
    // The translator works on the copy as its host. The chosen string must be set before the
    // update, which takes its texts from there.
    TSymbolSetTranslation t(&copy);
    t.CurrentLanguagePs = copy.Symbols.TranslationList.Strings(translation);
    t.UpdateSymbolsFromParameterStringWhenOpeningNewFile();
}

// Collects the used ids first, then takes the first gap: 1, 2 and 4 in use give 3. When 1 to 255
// are all taken it returns false and leaves id alone.
bool NextFreeGroupIdFound(const TNumStringList& tree, int& id)
{
    try {
        std::set<int> used;
        for (int i = 0; i < tree.Count(); ++i)
            used.insert(GroupId(tree.Strings(i)));
        for (int g = 1; g <= 255; ++g)
            if (!used.count(g)) {
                id = g;
                return true;
            }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapLoadColorsAndSymbolsFrom.ImportSymTree.NextFreeGroupIdFound\n")
                             + QString::fromUtf8(e.what()));
    }
    return false;
}

// Writes to the tree of the current document, so the target of an import must be the current one.
// The id map is emptied first, so no entries of an earlier import remain.
void ImportSymTree(TSymbolHost* source)
{
    try {
        SymbolTreeGroupIdMap.clear();
        TSymbolHost* doc = CurrentSymbolHost();
        if (!doc || !source)
            return;
        TNumStringList& tree = doc->HostSymbols().SymTreeList;
        const TNumStringList& from = source->HostSymbols().SymTreeList;
        for (int i = 0; i < from.Count(); ++i) {
            const int sourceId = GroupId(from.Strings(i));
            int freeId = 0;
            // The tree grows with each entry added, so the next search sees the id just given.
            // With 1 and 2 in use, source groups 1 and 5 become 3 and 4. When no id is free the
            // group is left out.
            if (sourceId < 0 || !NextFreeGroupIdFound(tree, freeId))
                continue;
            QString entry = from.Strings(i);
            SetIntField(entry, QLatin1Char('g'), freeId);
            DeleteField(entry, QLatin1Char('f'));
            tree.Add(entry);
            // If two source entries share an id, the first one decides where its symbols go.
            if (!SymbolTreeGroupIdMap.contains(sourceId))
                SymbolTreeGroupIdMap.insert(sourceId, freeId);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapLoadColorsAndSymbolsFrom.ImportSymTree\n") + QString::fromUtf8(e.what()));
    }
}

void LoadColors(TKmd& target, TKmd& source, const TOptions& options)
{
    TSymbolSetCopy copy(source);
    Translate(copy, options.Translation);
    if (options.Replace) {
        target.Colors->ReplaceExistingColorsAndSpotColors(copy.ColorList, copy.SpotColorList);
    } else {
        // The changed numbers are not used afterwards, since no symbols come along that would need
        // them.
        TNumStringList changed;
        target.Colors->AddColorsAndSpotColors(copy.ColorList, copy.SpotColorList, changed);
    }
    if (CheckColorsHook)
        CheckColorsHook(0, target.Symbols->SymList.High());
}

void LoadColorsAndSymbols(TKmd& target, TKmd& source, const TOptions& options)
{
    TSymbolSetCopy copy(source);
    Translate(copy, options.Translation);
    TSymbols& symbols = *target.Symbols;
    if (options.Replace) {
        target.Colors->ReplaceExistingColorsAndSpotColors(copy.ColorList, copy.SpotColorList);
        // The active symbol points into the list, so it is dropped before the list is cleared.
        symbols.ActSym = nullptr;
        symbols.SymIndex = -1;
        symbols.SymList.Clear();
        // Each record is duplicated again, so the target does not share memory with the copy,
        // which ends with this function.
        for (int i = 0; i < copy.Symbols.SymList.Count(); ++i)
            Symbols::AppendSymbol(&target, CopySym(copy.Symbols.SymList.GetSym(i)));
        // An empty source set leaves no old records in the index chain.
        Symbols::SaveSymList(&target, false);
        if (options.UseCrt)
            CrtFile::ChangeSymbolNumberByObjects();
        TNumStringList tree = copy.Symbols.SymTreeList;
        target.SavePStringList(tree, SymbolTreeRecType);
        target.LoadPStringList(symbols.SymTreeList, SymbolTreeRecType);
        TNumStringList sets = copy.Symbols.StatusManagerList;
        target.SavePStringList(sets, StatusSetRecType);
        target.LoadPStringList(symbols.StatusManagerList, StatusSetRecType);
        return;
    }
    // The order matters: the tree import fills the group id map and the colour import fills the
    // changed numbers, and AddSymbols needs both to adapt each symbol. Objects are renumbered only
    // once the new symbols are present.
    ImportSymTree(&copy);
    TNumStringList changed;
    target.Colors->AddColorsAndSpotColors(copy.ColorList, copy.SpotColorList, changed);
    AddSymbols(target, copy, changed);
    if (options.UseCrt)
        CrtFile::ChangeSymbolNumberByObjects();
    ReloadList(target, symbols.SymTreeList, SymbolTreeRecType);
}

// Brings everything that depends on the symbol list up to date. The hooks are optional and get the
// index range of the whole list.
void FinishLoadingSymbols(TKmd& target)
{
    target.SetFileChanged();
    const int last = target.Symbols->SymList.High();
    if (CheckFontsHook)
        CheckFontsHook(0, last);
    if (CheckColorsHook)
        CheckColorsHook(0, last);
    // The index is reset first, because the active symbol is chosen by it: the first symbol, or
    // none when the index is negative.
    target.Symbols->ResetSymIndex();
    target.Symbols->ActSym = target.Symbols->SymIndex >= 0 ? target.Symbols->SymList.GetSym(0) : nullptr;
    target.BuildSymTable();
    target.UpdateSymInfo(1, Symbols::MaxSymbolNumber);
    SymBox::RefreshSymbolBox();
    RedrawScreen();
}

// Numbers follow the user's locale, so 15000 reads 1:15,000 in English and 1:15.000 in German.
// Only the target may lack a name and then shows the text for undefined.
QString ScaleQuestionDetail(double targetScale, const QString& targetName, double sourceScale, const QString& sourceName)
{
    const QLocale locale;
    auto line = [&](double scale, const QString& name) {
        return QStringLiteral("1:") + locale.toString(scale, 'f', 0) + QStringLiteral(" (") + name + QLatin1Char(')');
    };
    return QLatin1Char('\n') + line(targetScale, targetName.isEmpty() ? s_Undefined : targetName) + QLatin1Char('\n')
           + line(sourceScale, sourceName) + QLatin1Char('\n');
}

QString StartFolder()
{
    if (CrtFile::ShiftKeyDownHook && CrtFile::ShiftKeyDownHook())
        return Platform::ProgramDataFolder() + QStringLiteral("/Symbol/");
    return CurrentKmd ? QFileInfo(CurrentKmd->FileName).path() + QLatin1Char('/') : QString();
}

}
