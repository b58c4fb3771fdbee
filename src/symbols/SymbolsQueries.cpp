/*
 * Answers questions about a document's symbols without changing a symbol. The list walks read the
 * symbols of CurrentKmd, and FontsInSymbols also follows its background maps into other open
 * documents. The SymbolQuery functions work on a single record, and CallSymbolFunction runs one of
 * them with another document made current, because such queries read global state.
 * SymbolIsCsSymbol borrows the global selection cursor and puts it back. Most walks catch their
 * own exceptions, report them and return a neutral answer or the lines gathered so far.
 */
#include "symbols/SymbolsQueries.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "document/KmdBackgroundMaps.h"
#include "document/CurrentKmdGuard.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace Symbols {

namespace {

constexpr int HelpHiddenWarning = 1088;

QString ReasonText(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

bool CheckHiddenSymbolsBeforeOutput()
{
    // With the setting off, or with no document or symbols, there is nothing to ask about and
    // output goes on.
    if (!HiddenExportWarning || !CurrentKmd || !CurrentKmd->Symbols)
        return true;
    const TSymList& list = CurrentKmd->Symbols->SymList;
    bool hidden = false;
    for (int i = 0; i < list.Count() && !hidden; ++i)
        hidden = list.GetSym(i)->IsStatusHidden();
    if (!hidden)
        return true;
    // Only OK lets the output go on; any other answer makes the caller stop.
    return AskOkCancel(s_HiddenWarning, QString(), HelpHiddenWarning) == Platform::IDOK;
}

int CheckSymbolsHiddenShown()
{
    if (!MapIsOpen || !CurrentKmd || !CurrentKmd->Symbols)
        return -1;
    try {
        const TSymList& list = CurrentKmd->Symbols->SymList;
        bool visible = false, hidden = false;
        // Stops as soon as both kinds have been seen, since nothing later can change the answer:
        // with hidden, visible, hidden the third symbol is not looked at.
        for (int i = 0; i < list.Count() && !(visible && hidden); ++i) {
            if (list.GetSym(i)->IsStatusHidden())
                hidden = true;
            else
                visible = true;
        }
        if (visible && hidden)
            return 1;
        // An empty list leaves both flags false and so gives 2, like a list with hidden symbols
        // only.
        return visible ? 0 : 2;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Symbols.CheckSymbolsHiddenShown"), ReasonText(e));
        return -1;
    }
}

namespace {

// Walks the current map and then, depth first, the open maps in its background, adding one line
// per text-like symbol. Visited runs parallel to Docs by index, so the set of open documents must
// stay the same while Run works.
class TFontLister {
public:
    TFontLister(TKmd* main, TNumStringList& list) : Main(main), List(list), Docs(OpenDocumentList())
    {
        Visited.assign(Docs.size(), false);
        // Object index entries are numbered from 1 to nIndex, both included. Entries that are not
        // live are left out of the counts.
        for (uint32_t l = 1; l <= main->nIndex; ++l)
            if (const TObjectIndex* e = main->Entry(l); e && e->IsLive())
                ++Uses[e->Sym];
    }

    void Run()
    {
        ListSymbols(Main, true);
        // Marked before the background maps are walked, so a background map that names the main
        // map in turn does not list it twice.
        MarkVisited(Main);
        const TNumStringList* maps = KmdBackgroundMaps::List(*Main);
        if (!maps)
            return;
        for (int i = 0; i < maps->Count(); ++i)
            ListBackgroundMap(Main, maps->Strings(i));
    }

private:
    TKmd* Main;
    TNumStringList& List;
    const std::vector<TOpenDocument>& Docs;
    std::vector<bool> Visited;
    // Live objects per symbol number, counted in the main map only. A background map's symbol
    // therefore shows how many objects of the main map carry the same number.
    QHash<int32_t, int> Uses;
    // Runs on across all maps, so line numbers do not start again at 1 for a background map.
    int Lines = 0;

    void MarkVisited(const TKmd* kmd)
    {
        for (size_t k = 0; k < Docs.size(); ++k)
            if (Docs[k].Kmd == kmd)
                Visited[k] = true;
    }

    // The open document a background-map string of owner names, as stored or
    // made absolute against owner's folder; -1 when it is not open.
    int FindOpen(const TKmd* owner, const QString& record) const
    {
        const QString stored = GetFirstField(record);
        const QString full = KmdBackgroundMaps::FileName(*owner, record);
        for (size_t k = 0; k < Docs.size(); ++k) {
            const TOpenDocument& d = Docs[k];
            // A document can be known by its list name or by its file name. Either may match the
            // stored text exactly or, once cleaned of parts such as "..", the absolute path.
            for (const QString& name : {d.Name, d.Kmd ? d.Kmd->FileName : QString()})
                if (!name.isEmpty() && (name == stored || QDir::cleanPath(name) == full))
                    return int(k);
        }
        return -1;
    }

    // A map that is not open has no symbols to list and is passed over.
    void ListBackgroundMap(const TKmd* owner, const QString& record)
    {
        if (!KmdBackgroundMaps::IsMapDocument(record))
            return;
        const int k = FindOpen(owner, record);
        if (k < 0 || Visited[size_t(k)] || !Docs[size_t(k)].Kmd)
            return;
        TKmd* kmd = Docs[size_t(k)].Kmd;
        ListSymbols(kmd, false);
        // Set before going deeper: if maps A and B name each other, the walk from A to B finds A
        // visited and ends instead of recursing for ever.
        Visited[size_t(k)] = true;
        const TNumStringList* maps = KmdBackgroundMaps::List(*kmd);
        if (!maps)
            return;
        // Nested maps are taken from last to first, while Run takes the main map's own from first
        // to last; this decides the order of the lines.
        for (int i = maps->Count() - 1; i >= 0; --i)
            ListBackgroundMap(kmd, maps->Strings(i));
    }

    QString ShownFileName(const TKmd* kmd) const
    {
        const QFileInfo info(kmd->FileName);
        // A file in the main map's folder is shown by its bare name, one from elsewhere by its
        // whole file name. With the main map in /maps, /maps/b.kmd becomes b.kmd.
        if (QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QFileInfo(Main->FileName).absolutePath()))
            return info.fileName();
        return kmd->FileName;
    }

    void ListSymbols(TKmd* kmd, bool mainMap)
    {
        if (!kmd->Symbols)
            return;
        const TSymList& list = kmd->Symbols->SymList;
        const QString file = ShownFileName(kmd);
        for (int i = 0; i < list.Count(); ++i) {
            // Caught per symbol, so a record that cannot be read costs only its own line.
            try {
                const TBaseSym* sm = list.GetSym(i);
                QString font;
                // Text and multi-text symbols are both read as TTextSym, while line text has a
                // structure of its own, so the type must be tested before the cast.
                if (sm->Otp == stTextSym || sm->Otp == stMultiTextSym)
                    font = ShortStringToText(static_cast<const TTextSym*>(sm)->FontName, 32);
                else if (sm->Otp == stLineTextSym)
                    font = ShortStringToText(static_cast<const TLTextSym*>(sm)->FontName, 32);
                else
                    continue;
                // Uses.value gives 0 for a number no live object has, so unused text symbols are
                // listed too.
                const QString line = font + MakeStrField(u'n', SymToStr(sm->SymNum))
                    + MakeStrField(u'd', sm->GetDescription()) + MakeIntField(u'c', Uses.value(sm->SymNum))
                    + MakeStrField(u'm', mainMap ? QStringLiteral("1") : QStringLiteral("0"))
                    + MakeStrField(u'f', file);
                List.AddNum(line, ++Lines);
            } catch (const std::exception& e) {
                InternalErrorMessage(QStringLiteral("Symbols.loopSymbolList"), ReasonText(e));
            }
        }
    }
};

} // namespace

void FontsInSymbols(TNumStringList& list)
{
    list.Clear();
    try {
        if (!CurrentKmd)
            return;
        TFontLister(CurrentKmd, list).Run();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Symbols.FontsInSymbols"), ReasonText(e));
    }
}

void ColorsInSymbols(bool IncludeUnused, TNumStringList& list)
{
    list.Clear();
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || !kmd->Symbols)
            return;
        const TSymList& symbols = kmd->Symbols->SymList;
        int lines = 0;
        // Colours lead and symbols follow: a symbol using three colours of the table appears three
        // times, once under each, in table order.
        for (int c = 0; c < kmd->ColorList.Count(); ++c) {
            const QString& colour = kmd->ColorList.Strings(c);
            // An entry without a number field is searched for as -1.
            const int number = GetIntField(colour, QLatin1Char('n'), -1);
            const QString head = GetStrField(colour, QLatin1Char('n')) + QLatin1Char(' ') + GetFirstField(colour);
            bool used = false;
            for (int i = 0; i < symbols.Count(); ++i) {
                const TBaseSym* sm = nullptr;
                kmd->GetSymInfo(symbols.GetSym(i)->SymNum, sm);
                if (!sm || !IsColorInSymbolColorList(sm, number))
                    continue;
                used = true;
                list.AddNum(head + MakeStrField(u'n', SymToStr(sm->SymNum)) + MakeStrField(u'd', sm->GetDescription()),
                            ++lines);
            }
            if (IncludeUnused && !used)
                list.AddNum(head, ++lines);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Symbols.ColorsInSymbols"), ReasonText(e));
    }
}

// The guard must live until the query has returned, since the query reads the current document.
// The type of the function pointer selects among the four overloads.
uint8_t CallSymbolFunction(TKmd* doc, TSymbolByteQuery query, const TBaseSym* sm)
{
    TCurrentKmdGuard current(doc);
    return query(sm);
}

int32_t CallSymbolFunction(TKmd* doc, TSymbolIntQuery query, const TBaseSym* sm)
{
    TCurrentKmdGuard current(doc);
    return query(sm);
}

uint8_t CallSymbolFunction(TKmd* doc, TSymbolByteArgQuery query, const TBaseSym* sm, uint8_t arg)
{
    TCurrentKmdGuard current(doc);
    return query(sm, arg);
}

uint8_t CallSymbolFunction(TKmd* doc, TSymbolIntArgQuery query, const TBaseSym* sm, int32_t arg)
{
    TCurrentKmdGuard current(doc);
    return query(sm, arg);
}

namespace SymbolQuery {

namespace {

// The typed view of a record, or null when it is null, of another type or shorter than that type's
// fixed part. The size test comes before the cast is used, as reading the fields of a shorter
// record would run past its end.
template <class T>
const T* As(const TBaseSym* sm, uint8_t otp)
{
    return sm && sm->Otp == otp && sm->Size >= FixedSymbolSize(otp) ? static_cast<const T*>(sm) : nullptr;
}

} // namespace

uint8_t LineMainLineColorGroup(const TBaseSym* sm)
{
    const auto* ls = As<TLineSym>(sm, stLineSym);
    return ls ? ls->GetMainLineColorGroup() : cgUndefined;
}

uint8_t LinePrimarySymColorGroup(const TBaseSym* sm)
{
    const auto* ls = As<TLineSym>(sm, stLineSym);
    return ls ? ls->GetPrimarySymColorGroup() : cgUndefined;
}

int32_t LinePrimarySymbolEltsCount(const TBaseSym* sm)
{
    const auto* ls = As<TLineSym>(sm, stLineSym);
    return ls ? ls->GetPrimarySymbolEltsCount() : 0;
}

uint8_t LineDblLineBothSidesColorGroup(const TBaseSym* sm)
{
    const auto* ls = As<TLineSym>(sm, stLineSym);
    return ls ? ls->GetDblLineBothSidesColorGroup() : cgUndefined;
}

uint8_t LineDblLineFillColorGroup(const TBaseSym* sm)
{
    const auto* ls = As<TLineSym>(sm, stLineSym);
    return ls ? ls->GetDblLineFillColorGroup() : cgUndefined;
}

uint8_t AreaFillColorGroup(const TBaseSym* sm)
{
    const auto* as = As<TAreaSym>(sm, stAreaSym);
    return as ? as->GetFillColorGroup() : cgUndefined;
}

uint8_t AreaHatchColorGroup(const TBaseSym* sm)
{
    const auto* as = As<TAreaSym>(sm, stAreaSym);
    return as ? as->GetHatchColorGroup() : cgUndefined;
}

uint8_t AreaStructColorGroup(const TBaseSym* sm)
{
    const auto* as = As<TAreaSym>(sm, stAreaSym);
    return as ? as->GetStructColorGroup() : cgUndefined;
}

int32_t PointSymbolEltsMaxVertexCount(const TBaseSym* sm)
{
    const auto* ps = As<TPointSym>(sm, stPointSym);
    return ps ? ps->GetSymbolEltsMaxVertexCount() : 0;
}

int32_t LineSymbolEltsMaxVertexCount(const TBaseSym* sm)
{
    const auto* ls = As<TLineSym>(sm, stLineSym);
    return ls ? ls->GetSymbolEltsMaxVertexCount() : 0;
}

uint8_t LineHasSymbolEltType(const TBaseSym* sm, int32_t eltType)
{
    const auto* ls = As<TLineSym>(sm, stLineSym);
    // The test binds as (ls && HasSymbolEltType) ? 1 : 0, so a record of another type gives 0.
    return ls && ls->HasSymbolEltType(eltType) ? 1 : 0;
}

uint8_t PointHasSymbolEltType(const TBaseSym* sm, int32_t eltType)
{
    const auto* ps = As<TPointSym>(sm, stPointSym);
    return ps && ps->HasSymbolEltType(eltType) ? 1 : 0;
}

uint8_t PointHasSymbolEltColorGroup(const TBaseSym* sm, uint8_t colorGroup)
{
    const auto* ps = As<TPointSym>(sm, stPointSym);
    return ps && ps->HasSymbolEltColorGroup(TColorGroup(colorGroup)) ? 1 : 0;
}

} // namespace SymbolQuery

bool SymbolIsCsSymbol()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    // A number without a symbol in the document counts as not being a course symbol.
    auto isCourseSymbol = [&](int32_t sym) {
        const TBaseSym* sm = nullptr;
        return kmd->GetSymbolFromSymNumber(sym, sm) && sm && sm->CsMode == 1;
    };
    try {
        // An active object decides alone, whatever else is selected; its symbol is taken from
        // LMain.
        if (MainObjectIndex.Index != 0)
            return isCourseSymbol(LMain.Sym);
        if (SelectedObjectCount <= 1)
            return false;
        // A question: the walk leaves no object active and the selection's cursor where it was.
        struct TKeep {
            TMainObjectIndex Entry = MainObjectIndex;
            uint32_t Cursor = SelectionCursor;
            ~TKeep()
            {
                MainObjectIndex = Entry;
                SelectionCursor = Cursor;
            }
        } keep;
        // Objects are read into a local record, not into LMain. One that cannot be read is skipped
        // and the walk goes on.
        TZelkObject object;
        ObjectIteration::FirstSelectedObject();
        while (ObjectIteration::NextSelectedObject()) {
            if (!kmd->GetObject(MainObjectIndex.Index, object, false))
                continue;
            if (isCourseSymbol(object.Sym))
                return true;
        }
    } catch (const std::exception& e) {
        // By now keep has been destroyed by the unwinding, so the index reported is the one from
        // before the walk, not that of the object that failed.
        InternalErrorMessage(QStringLiteral("Symbols.SymbolIsCsSymbol"),
                             QStringLiteral("\nActObjectIndex: %1\nSymbolnumber: %2")
                                 .arg(MainObjectIndex.Index)
                                 .arg(LMain.Sym));
        SilentErrorLog(ReasonText(e));
    }
    return false;
}

}
