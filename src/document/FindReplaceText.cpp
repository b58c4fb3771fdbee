// FindReplaceText.cpp — searching, replacing and deleting text objects by their text.
#include "document/FindReplaceText.h"

#include <exception>
#include <vector>
#include <QStringMatcher>

#include "document/CloseAreaObjects.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/SaveChangedText.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "symbols/SymbolSys.h"

namespace FindReplaceText {

namespace {

// Searches text objects and changes or deletes the hits, going on from FindObjectIndex, the
// position kept in the document. IsSearched filters the entries, and one matching routine serves
// both searching and replacing. FindNext just looks, while SelectByText also stores the position,
// selects the hit and loads it into LMain. Replace and DeleteFound reuse the last hit as long as
// it is still the selected object, and take the undo copy before changing it. ReplaceAll ignores
// the position: it gathers its hits first, then changes them in one undo step.
bool FindIsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark(); }

bool FindIsTextType(uint8_t t) { return t == otUnformattedText || t == otFormattedText || t == otLineText; }

// Every match in text replaced; how many.
uint32_t FindReplaceEveryMatch(QString& text, const QString& what, const QString& with, const TOptions& options)
{
    uint32_t n = 0;
    // The search resumes behind the inserted text, so a replacement containing the search text
    // cannot loop: "a" to "aa" in "aba" gives "aabaa" with n = 2. An empty search text ends it at
    // once, as MatchIn returns -1.
    for (int at = MatchIn(text, what, options, 0); at >= 0; at = MatchIn(text, what, options, at + int(with.size()))) {
        text.replace(at, what.size(), with);
        ++n;
    }
    return n;
}

// The current object when it is the last hit and still matches, else the next hit.
uint32_t FindCurrentHitOrNext(TKmd& kmd, const QString& what, const TOptions& options)
{
    const uint32_t l = kmd.FindObjectIndex;
    // The object is read again because its text, status or the options may have changed since it
    // was found.
    if (l != 0 && l == SingleSelectedObject && IsSearched(kmd, l, options)) {
        TZelkObject o;
        if (kmd.GetObject(l, o, false) && MatchIn(o.Text, what, options) >= 0)
            return l;
    }
    return SelectByText(what, options) ? kmd.FindObjectIndex : 0;
}

// Object l read into LMain with its entry, its undo copy taken.
bool FindPrepareChangeOf(TKmd& kmd, uint32_t l)
{
    // Both loads must succeed before the undo copy is taken.
    if (!kmd.GetObjectIndex(l, false) || !kmd.GetObject(l, LMain, false))
        return false;
    PrepareObjectChange(l, 0);
    return true;
}

}  // namespace

namespace {

QStringMatcher FindMatcherOf(const QString& what, const TOptions& options)
{
    return QStringMatcher(what, options.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// MatchIn with the matcher of the search text, made once for a whole walk.
int FindMatchWith(const QStringMatcher& matcher, const QString& text, const TOptions& options, int from)
{
    const qsizetype n = matcher.pattern().size();
    if (n == 0)
        return -1;
    // A rejected candidate moves the search on by one character, not by the whole pattern, so
    // overlapping candidates are tried too. For whole words, "cat" in "concat cat" fails at 3
    // because of the "n" before it and is found at 7, where the end of the text counts as a
    // boundary.
    for (qsizetype at = matcher.indexIn(text, from); at >= 0; at = matcher.indexIn(text, at + 1)) {
        if (!options.WholeWords)
            return int(at);
        const qsizetype end = at + n;
        const bool before = at > 0 && FindIsWordCharacter(text[at - 1]);
        const bool after = end < text.size() && FindIsWordCharacter(text[end]);
        if (!before && !after)
            return int(at);
    }
    return -1;
}

}  // namespace

// Builds a matcher on each call, which suits single texts; the walks over the document make one
// matcher and call FindMatchWith.
int MatchIn(const QString& text, const QString& what, const TOptions& options, int from)
{
    return FindMatchWith(FindMatcherOf(what, options), text, options, from);
}

bool IsSearched(TKmd& kmd, uint32_t l, const TOptions& options)
{
    const TObjectIndex* e = kmd.Entry(l);
    if (!e || e->Len == 0 || e->Status != isNormal || !FindIsTextType(e->ObjType))
        return false;
    // Without a symbol table no symbol can be chosen, so the restricted search finds nothing.
    return !options.SelectedSymbolsOnly || (kmd.Symbols && CloseAreaObjects::SymbolChosen(*kmd.Symbols, e->Sym));
}

uint32_t FindNext(TKmd& kmd, const QString& what, const TOptions& options)
{
    // The test for an empty index also protects the modulo below from dividing by zero.
    if (what.isEmpty() || kmd.nIndex == 0)
        return 0;
    // A stored position beyond the present index counts as none, and the search starts at object
    // 1.
    const uint32_t start = kmd.FindObjectIndex <= kmd.nIndex ? kmd.FindObjectIndex : 0;
    const QStringMatcher matcher = FindMatcherOf(what, options);
    TZelkObject o;
    // After the last hit to the end, then from the beginning round to it.
    for (uint32_t k = 1; k <= kmd.nIndex; ++k) {
        // With 5 entries and a last hit of 3 the order is 4, 5, 1, 2, 3. The last hit comes up at
        // the end, so a sole match is found again.
        const uint32_t l = (start + k - 1) % kmd.nIndex + 1;
        if (IsSearched(kmd, l, options) && kmd.GetObject(l, o, false) && FindMatchWith(matcher, o.Text, options, 0) >= 0)
            return l;
    }
    return 0;
}

bool SelectByText(const QString& what, const TOptions& options)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    const uint32_t l = FindNext(*kmd, what, options);
    if (l == 0)
        return false;
    kmd->FindObjectIndex = l;
    ObjectIteration::SelectSingleObject(l);
    kmd->GetObjectIndex(l, false);
    kmd->GetObject(l, LMain, false);
    return true;
}

// Changes one match per call. The position stays on this object, so the next call looks here again
// before moving on.
bool Replace(const QString& what, const QString& with, const TOptions& options)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || what.isEmpty())
        return false;
    const uint32_t l = FindCurrentHitOrNext(*kmd, what, options);
    if (l == 0 || !FindPrepareChangeOf(*kmd, l))
        return false;
    const int at = MatchIn(LMain.Text, what, options);
    if (at < 0)
        return false;
    // Worked out in a copy, so a result over MaxTextLength leaves LMain.Text as it was.
    QString text = LMain.Text;
    text.replace(at, what.size(), with);
    if (text.size() > TZelkObject::MaxTextLength)
        return false;
    LMain.Text = text;
    return SaveChangedText::Save(*kmd, l);
}

uint32_t ReplaceAll(const QString& what, const QString& with, const TOptions& options)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || what.isEmpty())
        return 0;
    uint32_t replaced = 0;
    try {
        // The objects that change are known first: the undo step's extent covers them.
        std::vector<uint32_t> hits;
        LRect extent{};
        TZelkObject o;
        const QStringMatcher matcher = FindMatcherOf(what, options);
        for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
            if (!IsSearched(*kmd, l, options) || !kmd->GetObject(l, o, false)
                || FindMatchWith(matcher, o.Text, options, 0) < 0)
                continue;
            if (hits.empty())
                extent = kmd->Entry(l)->rc;
            else
                LRectUnion(extent, kmd->Entry(l)->rc);
            hits.push_back(l);
        }
        // Returns before an undo step is begun, so a search without hits leaves no empty step.
        if (hits.empty())
            return 0;
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndoSaveMultiBegin(extent);
        {
            // The destructor closes the undo step and restores the flag even when an exception
            // leaves the block. It is declared before the batch, so the batch ends first.
            struct TBack {
                bool Was;
                ~TBack()
                {
                    Undo::StoreUndoSaveAllEnd();
                    Undo::UndoEnabled = Was;
                }
            } back{Undo::UndoEnabled};
            Undo::UndoEnabled = false;
            TKmd::TObjectBatch batch(*kmd);
            for (const uint32_t l : hits) {
                if (!kmd->GetObject(l, LMain, false))
                    continue;
                QString text = LMain.Text;
                const uint32_t n = FindReplaceEveryMatch(text, what, with, options);
                // An object whose new text would be too long is skipped as a whole, and none of
                // its matches count.
                if (n == 0 || text.size() > TZelkObject::MaxTextLength)
                    continue;
                // Must come before LMain.Text is set, because it stores the object as it was.
                Undo::StoreUndoSaveAllObject(*kmd, l, LMain);
                LMain.Text = text;
                if (kmd->SaveObject(l, true, true))
                    replaced += n;
            }
        }
        // The loop used LMain as its work buffer, so the selected object is loaded back into it.
        if (SingleSelectedObject != 0)
            kmd->GetObject(SingleSelectedObject, LMain, false);
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFindReplaceTextDlg.ReplaceAllBtnClick"), ExceptionText(e));
    }
    RedrawScreen();
    return replaced;
}

// The limit applies to the texts gathered in index order, before duplicates go: limit 3 over A, A,
// B, C gives A, B. Sorting ignores case but removing duplicates does not, so "Forest" and "forest"
// both stay.
QStringList DocumentTexts(TKmd& kmd, const TOptions& options, int limit)
{
    QStringList out;
    TZelkObject o;
    for (uint32_t l = 1; l <= kmd.nIndex && out.size() < limit; ++l)
        if (IsSearched(kmd, l, options) && kmd.GetObject(l, o, false) && !o.Text.trimmed().isEmpty())
            out << o.Text;
    out.sort(Qt::CaseInsensitive);
    out.removeDuplicates();
    return out;
}

bool DeleteFound()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    const uint32_t l = kmd->FindObjectIndex;
    if (l == 0 || l != SingleSelectedObject || !FindPrepareChangeOf(*kmd, l))
        return false;
    // Deselected first, so the selection does not point at a deleted object. FindObjectIndex is
    // left alone here.
    ObjectIteration::DeselectAllObjects();
    kmd->DeleteObject(l);
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    RedrawScreen();
    return true;
}

}
