/*
 * Carries out the commands on the current document's symbol list: editing, copying, pasting,
 * duplicating, deleting, and taking descriptions from a text file. Copy and paste share one block
 * layout, records end to end followed by a zero 32-bit size, which SymbolClipboardBlock builds and
 * PastableSymbolRecords walks. CommandTargets decides which list indexes copy and duplicate work
 * on, and tells delete whether there is anything to do. Commands that add or remove records
 * rewrite the symbol index with SaveSymList after the list is final, while edits to an existing
 * record go through SaveSymbol.
 */
#include "symbols/SymbolsCommands.h"

#include <cstring>
#include <QFile>

#include "document/Kmd.h"
#include "document/ObjectClipboard.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformClipboard.h"
#include "platform/PlatformMessages.h"
#include "symbols/Config.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolEditors.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace Symbols {

namespace {

constexpr int HelpDeleteSymbol = 1082;
// Upper end of the number range given to UpdateSymInfo, with 0 as the lower end, when more than
// one symbol has been pasted.
constexpr int32_t AllSymbolNumbers = MaxSymbolNumber;

void ShowSymbolInfo(const QString& text)
{
    if (SymbolInfoOnStatusBarHook)
        SymbolInfoOnStatusBarHook(text);
}

// A record a paste may take at offset at: the reader rules of a map file,
// and a line record's groups inside it as well.
bool IsPastableRecord(const QByteArray& block, qsizetype at)
{
    if (!IsAcceptableSymbolRecord(block.constData() + at, block.size() - at))
        return false;
    int32_t size;
    std::memcpy(&size, block.constData() + at, 4);
    if (block.at(at + 8) != char(stLineSym))
        return true;
    // The group sizes lie in the fixed part, which the rule above has shown to be there.
    const auto* ls = reinterpret_cast<const uint8_t*>(block.constData() + at);
    // The sum is compared with the record's own size, not with the block's, so a group cannot
    // reach into the next record. Group sizes count units of 8 bytes: sizes adding up to 10 need
    // LineEltStart + 80 bytes.
    int64_t units = 0;
    for (int g = 0; g < lgCount; ++g) {
        uint16_t n;
        std::memcpy(&n, ls + 860 + 2 * g, 2);
        units += n;
    }
    return LineEltStart + 8 * units <= size;
}

} // namespace

// A single selected symbol takes precedence: the Selected flags are then not looked at, and an
// index past the end gives an empty result. Otherwise the flagged records are returned in
// ascending list order.
std::vector<int> CommandTargets(const TSymbols& symbols)
{
    std::vector<int> targets;
    if (symbols.IsOneSymbolSelected()) {
        if (symbols.SymIndex < symbols.SymList.Count())
            targets.push_back(symbols.SymIndex);
        return targets;
    }
    for (int i = 0; i < symbols.SymList.Count(); ++i)
        if (symbols.SymList.GetSym(i)->Selected)
            targets.push_back(i);
    return targets;
}

QByteArray SymbolClipboardBlock(const TSymbols& symbols)
{
    QByteArray block;
    if (symbols.SymList.IsEmpty())
        return block;
    for (int i : CommandTargets(symbols))
        block += SymToBytes(symbols.SymList.GetSym(i));
    // With no targets the block stays empty, without even the end mark, so CopySymbolsToClipboard
    // can tell that there is nothing to copy.
    if (block.isEmpty())
        return block;
    const int32_t end = 0;
    block.append(reinterpret_cast<const char*>(&end), 4);
    return block;
}

// Returns offsets into the block, in block order. The first unacceptable record ends the walk,
// because its size cannot be relied on to find the next one; the records before it are kept.
// Records of 1000 and 1200 bytes give offsets 0 and 1000, and the zero size at 2200 stops the
// loop.
std::vector<int32_t> PastableSymbolRecords(const QByteArray& block)
{
    std::vector<int32_t> offsets;
    qsizetype at = 0;
    while (at + 4 <= block.size()) {
        int32_t size;
        std::memcpy(&size, block.constData() + at, 4);
        if (size <= 0 || !IsPastableRecord(block, at))
            break;
        offsets.push_back(int32_t(at));
        at += size;
    }
    return offsets;
}

bool EditSymbol()
{
    TSymbolHost* doc = CurrentSymbolHost();
    if (!doc)
        return false;
    TSymbols& symbols = doc->HostSymbols();
    if (!symbols.IsOneSymbolSelected() || symbols.SymIndex >= symbols.SymList.Count())
        return false;
    const TBaseSym* sm = symbols.SymList.GetSym(symbols.SymIndex);
    // An editor opens only a record whose elements lie inside it.
    if (sm->Otp == stMultiTextSym || sm->Size < DeclaredSymbolSize(sm))
        return false;
    // Noted before the editor runs, while the record still has its size from before the edit.
    symbols.oldSymSize = sm->Size;
    if (!SymbolEditors::Command(sm->Otp, false))
        return false;
    SymBox::RefreshSymbolBox();
    RedrawScreen();
    return true;
}

void EditSymbolIcon()
{
    TSymbolHost* doc = CurrentSymbolHost();
    if (!doc)
        return;
    TSymbols& symbols = doc->HostSymbols();
    if (!symbols.IsOneSymbolSelected() || symbols.SymIndex >= symbols.SymList.Count())
        return;
    PBaseSym sm = symbols.SymList.GetSym(symbols.SymIndex);
    // The hook receives the record as a TBaseSym, so a record shorter than that structure is not
    // handed over.
    if (sm->Size < int32_t(sizeof(TBaseSym)))
        return;
    if (IconEditorHook && IconEditorHook(sm)) {
        // Same size: the record is written over itself.
        symbols.oldSymSize = sm->Size;
        SaveSymbol(doc, symbols.SymIndex, false);
    }
    SymBox::RefreshSymbolBox();
}

bool CopySymbolsToClipboard()
{
    TSymbolHost* doc = CurrentSymbolHost();
    if (!doc)
        return false;
    const QByteArray block = SymbolClipboardBlock(doc->HostSymbols());
    if (block.isEmpty())
        return false;
    return Platform::SetClipboardBlock(Func::SymbolClipboardFormat, block);
}

// Returns how many records entered the list; 0 also when there is no document or a symbol editor
// is set.
int PasteSymbols(const QByteArray& block)
{
    TSymbolHost* doc = CurrentSymbolHost();
    if (!doc)
        return 0;
    TSymbols& symbols = doc->HostSymbols();
    if (symbols.SymEditor)
        return 0;
    int pasted = 0;
    int32_t lastNumber = 0;
    for (int32_t at : PastableSymbolRecords(block)) {
        PBaseSym sm = CopySym(reinterpret_cast<const TBaseSym*>(block.constData() + at));
        CheckSymbol(sm);
        // The whole list shows every group; there the record keeps its own.
        if (symbols.SymTreeGroup >= 0 && !sm->IsInSymbolTreeGroupNew(symbols.SymTreeGroup)) {
            sm->DeleteAllSymbolTreeGroups();
            sm->AddSymbolTreeGroup(symbols.SymTreeGroup);
        }
        // Growth of the list is what counts, not the returned number: the list keeps a record even
        // when storing it fails, and that record must still be indexed and shown.
        const int before = symbols.SymList.Count();
        // Adding the count so far keeps the block's order: with SymIndex staying at 5, three
        // records go to indexes 5, 6 and 7.
        if (symbols.IsOneSymbolSelected())
            InsertSymbol(sm, symbols.SymIndex + pasted);
        else
            AppendSymbol(doc, sm);
        if (symbols.SymList.Count() > before) {
            ++pasted;
            // Read after the record has entered the list, so that a number changed on the way in
            // is the one passed to UpdateSymInfo.
            lastNumber = sm->SymNum;
        }
    }
    if (pasted == 0)
        return 0;
    SaveSymList(doc, false);
    if (pasted == 1)
        doc->UpdateSymInfo(lastNumber, lastNumber);
    else
        doc->UpdateSymInfo(0, AllSymbolNumbers);
    SymBox::RefreshSymbolBox();
    RedrawScreen();
    return pasted;
}

void PasteSymbolsFromClipboard()
{
    TSymbolHost* doc = CurrentSymbolHost();
    if (!doc || doc->HostSymbols().SymEditor)
        return;
    QByteArray block;
    if (!Platform::ClipboardBlock(Func::SymbolClipboardFormat, block))
        return;
    PasteSymbols(block);
}

void DuplicateSymbols()
{
    TSymbolHost* doc = CurrentSymbolHost();
    if (!doc)
        return;
    TSymbols& symbols = doc->HostSymbols();
    if (symbols.SymList.IsEmpty())
        return;
    const bool active = symbols.IsOneSymbolSelected();
    // Taken before the first copy: copies are never copied again.
    const std::vector<int> targets = CommandTargets(symbols);
    // Pointers are collected because each insertion shifts the indexes behind it, and an index in
    // targets could then name a copy.
    std::vector<PBaseSym> originals;
    for (int i : targets)
        originals.push_back(symbols.SymList.GetSym(i));
    for (const TBaseSym* original : originals) {
        PBaseSym copy = CopySym(original);
        CheckSymbol(copy);
        if (active)
            InsertSymbol(copy, symbols.SymIndex);
        else
            AppendSymbol(doc, copy);
    }
    SaveSymList(doc, false);
    SymBox::RefreshSymbolBox();
}

void DeleteSymbols()
{
    TSymbolHost* doc = CurrentSymbolHost();
    if (!doc)
        return;
    TSymbols& symbols = doc->HostSymbols();
    if (CommandTargets(symbols).empty())
        return;
    if (AskOkCancel(s_DeleteSymbol, QString(), HelpDeleteSymbol) != Platform::IDOK)
        return;
    std::vector<int32_t> deleted;
    if (symbols.IsOneSymbolSelected()) {
        // The number is read before Delete, as the record must not be used afterwards.
        deleted.push_back(symbols.SymList.GetSym(symbols.SymIndex)->SymNum);
        symbols.SymList.Delete(symbols.SymIndex);
    } else {
        // Runs from the end so that a deletion does not shift the indexes still to be visited.
        // With 2 and 5 selected, 5 goes first, then 2, and SymIndex ends at 2, the lowest deleted
        // place.
        for (int i = symbols.SymList.High(); i >= 0; --i) {
            if (!symbols.SymList.GetSym(i)->Selected)
                continue;
            deleted.push_back(symbols.SymList.GetSym(i)->SymNum);
            symbols.SymList.Delete(i);
            symbols.SymIndex = i;
        }
    }
    ShowSymbolInfo(QString());
    // Deleting at the end of the list can leave SymIndex past it: after removing index 5 of six
    // records, it falls back to 4.
    while (symbols.SymIndex > symbols.SymList.High())
        --symbols.SymIndex;
    // Cleared first because it may point to a record just deleted; it is set again only when one
    // symbol is still selected.
    symbols.ActSym = nullptr;
    if (symbols.IsOneSymbolSelected()) {
        symbols.ActSym = symbols.SymList.GetSym(symbols.SymIndex);
        ShowSymbolInfo(symbols.ActSym->GetNumberAndDescription());
    }
    // The table is rebuilt from the shortened list before UpdateSymInfo is called for the deleted
    // numbers.
    symbols.BuildSymTable();
    SaveSymList(doc, false);
    // Objects of every deleted number lose their symbol's extent, not only the last one's.
    for (int32_t number : deleted)
        doc->UpdateSymInfo(number, number);
    SymBox::RefreshSymbolBox();
    RedrawScreen();
}

namespace {

struct TDescriptionLine {
    int32_t Number;
    QString Text;
};

// One line of a descriptions file; false when it has no separator (skip)
// and ok false when its number or description is missing.
bool ParseDescriptionLine(const QString& line, TDescriptionLine& parsed, bool& ok)
{
    ok = true;
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (tab < 0 && blank < 0)
        return false;
    // The separator that comes first in the line wins, so a tab after the number leaves the blanks
    // of the description alone.
    const QChar separator = tab >= 0 && (blank < 0 || blank > tab) ? QChar(u'\t') : QChar(u' ');
    const QStringList all = line.split(separator);
    QStringList pieces;
    // Empty pieces are dropped, so repeated separators act as one, but the last piece stays even
    // when empty: a number followed by a tab alone is valid and gives an empty description. A tab
    // followed by text leaves one piece and sets ok to false.
    for (qsizetype i = 0; i < all.size(); ++i)
        if (!all[i].isEmpty() || i == all.size() - 1)
            pieces << all[i];
    ok = pieces.size() >= 2 && TryStrToSym(pieces[0], parsed.Number) && IsValidSymbolNumber(parsed.Number);
    if (ok)
        parsed.Text = pieces[1].left(64);
    return true;
}

} // namespace

bool GetSymbolDescriptionsFromFile(const QString& fileName)
{
    TSymbolHost* doc = CurrentSymbolHost();
    if (!doc)
        return false;
    // The list loader reports a file it cannot read and gives no lines, which
    // must not pass for an empty file.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        InternalErrorMessage(QStringLiteral("Symbols.LoadDescriptionsFromFile"),
                             fileName + QStringLiteral(": ") + file.errorString());
        return false;
    }
    TStringListRecord lines;
    lines.LoadFromFile(fileName);
    // Bytes beyond a byte-order mark that give no line could not be decoded (reported).
    if (lines.GetCount() == 0 && file.size() > 3)
        return false;
    // All lines are parsed before any symbol is touched, so a malformed line rejects the file with
    // the descriptions unchanged.
    std::vector<TDescriptionLine> parsed;
    for (int i = 0; i < lines.GetCount(); ++i) {
        TDescriptionLine d;
        bool ok = true;
        if (!ParseDescriptionLine(lines.GetItem(i), d, ok))
            continue;
        if (!ok) {
            ErrorMessage(QStringLiteral("GetSymbolDescriptionsFromFile: '%1'").arg(lines.GetItem(i)), QString(), 0,
                         false);
            return false;
        }
        parsed.push_back(d);
    }
    TSymbols& symbols = doc->HostSymbols();
    // The search goes on after a match, so symbols sharing a number all get the text. If a number
    // occurs on several lines, the last one stands; a number not in the list changes nothing.
    for (const TDescriptionLine& d : parsed)
        for (int i = 0; i < symbols.SymList.Count(); ++i) {
            PBaseSym sm = symbols.SymList.GetSym(i);
            if (sm->SymNum != d.Number)
                continue;
            sm->SetDescription(d.Text);
            symbols.oldSymSize = sm->Size;
            SaveSymbol(doc, i, true);
        }
    return true;
}

// Gives lines that ParseDescriptionLine can read back: the tab directly after the number becomes
// the separator, so a description of up to 64 characters without tabs returns whole, blanks
// included.
QStringList SymbolDescriptionLines(const TSymbols& symbols)
{
    QStringList lines;
    for (int i = 0; i < symbols.SymList.Count(); ++i) {
        const TBaseSym* sm = symbols.SymList.GetSym(i);
        lines << SymToStr(sm->SymNum) + QLatin1Char('\t') + sm->GetDescription();
    }
    return lines;
}

}
