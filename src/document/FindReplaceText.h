// FindReplaceText.h — Object > Find and replace text without its dialog: the
// text objects searched one after another from the position the document
// keeps, the hit selected, its text or every match replaced, the hit deleted.
#pragma once
#include <cstdint>
#include <QString>
#include <QStringList>

class TKmd;

namespace FindReplaceText {

struct TOptions {
    bool CaseSensitive = false;
    bool WholeWords = false;
    // Only the texts of the symbols chosen in the symbol box.
    bool SelectedSymbolsOnly = false;
};

// The text searched last; the dialog compares the next one with it.
inline QString LastSearchText;

// Where the first match of what lies in text at or after from, or -1. A whole
// word has no letter, digit or underscore on either side.
int MatchIn(const QString& text, const QString& what, const TOptions& options, int from = 0);
// Text objects (unformatted, formatted, line text) that are shown and, when
// asked, of the chosen symbols.
bool IsSearched(TKmd& kmd, uint32_t l, const TOptions& options);

// The next searched object after kmd.FindObjectIndex whose text matches,
// wrapping once round to it; 0 when none.
uint32_t FindNext(TKmd& kmd, const QString& what, const TOptions& options);
// FindNext in the current document: the hit becomes the current object and
// its index the document's FindObjectIndex. False when nothing matches.
bool SelectByText(const QString& what, const TOptions& options);
// The first match in the hit (the current object when it is the last hit,
// else the next one found) replaced by with: one undo action. False when
// nothing matches.
bool Replace(const QString& what, const QString& with, const TOptions& options);
// Every match of every searched object replaced: one undo action. Returns how
// many matches were replaced.
uint32_t ReplaceAll(const QString& what, const QString& with, const TOptions& options);
// The different texts of the searched objects, sorted, at most limit of them:
// the dialog's automatic fill of its list.
QStringList DocumentTexts(TKmd& kmd, const TOptions& options, int limit);
// Deletes the hit (the current object when it is the last hit). False when
// there is none.
bool DeleteFound();

}
