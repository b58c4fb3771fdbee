#include "symbols/SymbolSys.h"

#include <cstring>

#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "symbols/SymbolHost.h"
#include "symbols/Symbols.h"

// ---- TSymList ----

TSymList::~TSymList()
{
    Clear();
}

void TSymList::SetSym(int Index, PBaseSym Sm)
{
    PBaseSym& slot = Items.at(size_t(Index));
    if (OwnsRecords && slot != Sm)
        FreeSym(slot);
    slot = Sm;
}

void TSymList::Delete(int Index)
{
    PBaseSym sm = Items.at(size_t(Index));
    Items.erase(Items.begin() + Index);
    if (OwnsRecords)
        FreeSym(sm);
}

PBaseSym TSymList::Extract(int Index)
{
    PBaseSym sm = Items.at(size_t(Index));
    Items.erase(Items.begin() + Index);
    return sm;
}

void TSymList::Clear()
{
    if (OwnsRecords)
        for (PBaseSym sm : Items)
            FreeSym(sm);
    Items.clear();
}

int TSymList::GetSymbolIndexBySymbolNumber(int32_t iSymbolNumber) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items[size_t(i)]->SymNum == iSymbolNumber)
            return i;
    return -1;
}

void TSymList::DeselectAll()
{
    for (PBaseSym sm : Items)
        sm->Selected = 0;
}

void TSymList::SelectOneSymbol(int iSymbolIndex)
{
    if (iSymbolIndex < 0 || iSymbolIndex >= Count())
        return;
    DeselectAll();
    Items[size_t(iSymbolIndex)]->Selected = 1;
}

void TSymList::MarkAll()
{
    for (PBaseSym sm : Items)
        sm->SetStatusMarked();
}

void TSymList::UnmarkAll()
{
    for (PBaseSym sm : Items)
        sm->RemoveStatusMarked();
}

void TSymList::MarkAllUsed()
{
    UnmarkAll();
    if (!o)
        return;
    try {
        TSymbols& symbols = o->HostSymbols();
        const int n = o->ObjectCount();
        int32_t lastNumber = 0;
        bool haveLast = false;
        for (int l = 1; l <= n; ++l) {
            TSymbolObjectEntry e;
            if (!o->GetObjectEntry(l, e))
                continue;
            if (e.Status == 0 || e.Status == 3)
                continue;
            if (haveLast && e.Sym == lastNumber)
                continue;
            PBaseSym sm = symbols.FindSymbol(e.Sym);
            if (!sm)
                continue;
            lastNumber = e.Sym;
            haveLast = true;
            if (sm->Otp == stAreaSym && sm->Size >= FixedSymbolSize(stAreaSym)) {
                if (PBaseSym border = symbols.FindSymbol(static_cast<PAreaSym>(sm)->BorderSym))
                    border->SetStatusMarked();
            } else if (sm->Otp == stTextSym && sm->Size >= FixedSymbolSize(stTextSym)) {
                if (PBaseSym point = symbols.FindSymbol(static_cast<PTextSym>(sm)->PointSymNumber))
                    point->SetStatusMarked();
            }
            sm->SetStatusMarked();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymList.MarkAllUsed"), QString::fromUtf8(e.what()));
    }
}

void TSymList::MarkAllSelected()
{
    UnmarkAll();
    if (o) {
        TSymbols& symbols = o->HostSymbols();
        if (symbols.IsOneSymbolSelected() && symbols.SymIndex < Count()) {
            Items[size_t(symbols.SymIndex)]->SetStatusMarked();
            return;
        }
    }
    for (PBaseSym sm : Items)
        if (sm->Selected)
            sm->SetStatusMarked();
}

void TSymList::MarkAllSymbolFromSymbolTreeGroup(int iGroupId)
{
    UnmarkAll();
    for (PBaseSym sm : Items)
        if (iGroupId == -1 || (iGroupId > 0 && sm->IsInSymbolTreeGroup(iGroupId, false)))
            sm->SetStatusMarked();
}

namespace {
bool IsProtectedState(const TBaseSym* sm) { return sm->GetStatus() == 1 || sm->GetStatus() == 3; }
}

bool TSymList::AreAllMarkedSymbolsProtected() const
{
    for (PBaseSym sm : Items)
        if (sm->IsStatusMarked() && !IsProtectedState(sm))
            return false;
    return true;
}

bool TSymList::AreAllMarkedSymbolsNotProtected() const
{
    for (PBaseSym sm : Items)
        if (sm->IsStatusMarked() && IsProtectedState(sm))
            return false;
    return true;
}

bool TSymList::AreAllMarkedSymbolsHidden() const
{
    for (PBaseSym sm : Items)
        if (sm->IsStatusMarked() && !sm->IsStatusHidden())
            return false;
    return true;
}

bool TSymList::AreAllMarkedSymbolsNotHidden() const
{
    for (PBaseSym sm : Items)
        if (sm->IsStatusMarked() && sm->IsStatusHidden())
            return false;
    return true;
}

// ---- TSymbols ----

TSymbols::TSymbols(TSymbolHost* pKmd)
    : o(pKmd), SymList(pKmd), SymListImpassableFeatures(pKmd, false),
      SymListAreaBoundingFeatures(pKmd, false)
{
}

TSymbols::~TSymbols()
{
    FreeSym(EditorSym);
    EditorSym = nullptr;
}

void TSymbols::BuildSymTable()
{
    SymTable.Clear();
    for (int i = 0; i < SymList.Count(); ++i)
        SymTable.AddItem(SymList.GetSym(i)->SymNum, i);
    SymTable.SortBySortVal();
    LastSymIndex = -1;
}

PBaseSym TSymbols::FindSymbol(int32_t symNum)
{
    const int n = SymTable.Count();
    auto valid = [&](int t) {
        const int i = SymTable.GetVal(t);
        return i >= 0 && i < SymList.Count() && SymList.GetSym(i)->SymNum == symNum;
    };
    if (LastSymIndex >= 0 && LastSymIndex < n && SymTable.GetSortVal(LastSymIndex) == symNum && valid(LastSymIndex))
        return SymList.GetSym(SymTable.GetVal(LastSymIndex));
    int lo = 0, hi = n - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int32_t v = SymTable.GetSortVal(mid);
        if (v < symNum) {
            lo = mid + 1;
        } else if (v > symNum) {
            hi = mid - 1;
        } else {
            // Equal numbers sort in no order: the first list position wins.
            int best = -1;
            for (int t = mid; t >= 0 && SymTable.GetSortVal(t) == symNum; --t)
                if (valid(t) && (best < 0 || SymTable.GetVal(t) < SymTable.GetVal(best)))
                    best = t;
            for (int t = mid + 1; t < n && SymTable.GetSortVal(t) == symNum; ++t)
                if (valid(t) && (best < 0 || SymTable.GetVal(t) < SymTable.GetVal(best)))
                    best = t;
            if (best < 0)
                break;
            LastSymIndex = best;
            return SymList.GetSym(SymTable.GetVal(best));
        }
    }
    return nullptr;
}

bool TSymbols::ReloadAllSymbols()
{
    if (!o)
        return false;
    for (int i = 0; i < SymList.Count(); ++i) {
        PBaseSym sm = SymList.GetSym(i);
        try {
            const uint32_t pos = sm->FilePos;
            if (pos == 0)
                continue;
            QByteArray bytes(sm->Size, '\0');
            if (!o->SymWorkFileRead(pos, bytes.data(), uint32_t(sm->Size)))
                throw std::runtime_error("read failed");
            // Only the same record may come back over it.
            const auto* read = reinterpret_cast<const TBaseSym*>(bytes.constData());
            if (read->Size != sm->Size || read->Otp != sm->Otp)
                throw std::runtime_error("record changed in the work file");
            std::memcpy(sm, bytes.constData(), size_t(sm->Size));
            sm->FilePos = pos;
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("TSymbols.ReloadAllSymbols()"), QString::fromUtf8(e.what()));
            return false;
        }
    }
    return true;
}

int TSymbols::GetActSymOtp() const
{
    if (SymEditor && SymEditObjTypeHook)
        return SymEditObjTypeHook();
    return ActSym ? ActSym->Otp : 0;
}

bool TSymbols::GetSymRangeInfo(int32_t iMinSymNum, int32_t iMaxSymNum, PBaseSym& sm)
{
    try {
        for (int64_t n = iMinSymNum; n <= iMaxSymNum; ++n)
            if (PBaseSym found = FindSymbol(int32_t(n))) {
                sm = found;
                return true;
            }
    } catch (...) {
        SilentErrorLog(QStringLiteral("Symbols.GetSymRangeInfo: ") + CurrentExceptionReason());
    }
    return false;
}

bool TSymbols::IsSymbolSetCourseSetting()
{
    const PBaseSym sm = FindSymbol(701000);
    return sm && sm->IsPointSymbol() && sm->CsMode == 1;
}

void TSymbols::StringToCheckedSymbolList(const QString& sParString, TCheckedSymbolsArray& CheckedSymbolsArray)
{
    CheckedSymbolsArray.clear();
    if (sParString.isEmpty())
        return;
    try {
        const QStringList items = GetStrField(sParString, QLatin1Char('s')).split(QLatin1Char('|'));
        for (int i = 0; i + 1 < items.size(); i += 2) {
            int32_t number;
            if (!TryTextToInt(items[i], number))
                throw std::runtime_error("no symbol number");
            const QString flag = items[i + 1].trimmed();
            int32_t value;
            bool checked;
            if (TryTextToInt(flag, value))
                checked = value != 0;
            else if (flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                checked = true;
            else if (flag.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                checked = false;
            else
                throw std::runtime_error("no flag");
            CheckedSymbolsArray.push_back({number, checked, {0, 0, 0}});
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymbols..StringToCheckedSymbolList"), QString::fromUtf8(e.what()));
    }
}

QString TSymbols::GetStringFromCheckedSymbolList(const TCheckedSymbolsArray& CheckedSymbolsArray)
{
    QStringList parts;
    for (const TCheckedSymbols& c : CheckedSymbolsArray) {
        parts << QString::number(c.SymbolNumber);
        parts << (c.Checked ? QStringLiteral("-1") : QStringLiteral("0"));
    }
    return parts.join(QLatin1Char('|'));
}

void TSymbols::ChangeColorNumberInAllSymbols(int OldColorNumber, int NewColorNumber)
{
    if (OldColorNumber == NewColorNumber)
        return;
    try {
        for (int i = 0; i < SymList.Count(); ++i) {
            PBaseSym sm = SymList.GetSym(i);
            if (!Symbols::IsColorInSymbolColorList(sm, OldColorNumber))
                continue;
            Symbols::ChangeColorInSymbol(sm, OldColorNumber, NewColorNumber);
            if (!Symbols::SaveSymbol(o, i, true))
                return;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymbols.ChangeColorNumberInAllSymbols"), QString::fromUtf8(e.what()));
    }
}
