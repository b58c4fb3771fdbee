#include "foundation/StringLists.h"

#include <algorithm>
#include <atomic>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/TrimControlChars.h"

bool ForEachTextLine(QStringView text, const std::function<bool(QStringView)>& each) {
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        if (!each(text.mid(start, end - start)))
            return false;
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return true;
}

namespace {

const QString ListCrLf = QStringLiteral("\r\n");

[[noreturn]] void ListIndexError(int index) {
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// The text of a file's bytes: a byte-order mark picks UTF-8 or UTF-16.
bool DecodeText(const QByteArray& bytes, QString& text) {
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype skip = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        skip = 2;
    } else {
        text = AnsiCodePage::ToUnicode(bytes);
        return true;
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    text = decoder.decode(QByteArrayView(bytes.constData() + skip, bytes.size() - skip));
    return !decoder.hasError();
}

QList<QString> SplitLines(const QString& text) {
    QList<QString> lines;
    ForEachTextLine(text, [&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}

QByteArray EncodeText(const QString& text, TEncoding encoding) {
    switch (encoding) {
    case TEncoding::ANSI:
        return AnsiCodePage::FromUnicode(text);
    case TEncoding::UTF8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TEncoding::Unicode: {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(text));
    }
    case TEncoding::BigEndianUnicode: {
        QStringEncoder encoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
        return QByteArray("\xFE\xFF") + QByteArray(encoder.encode(text));
    }
    }
    return QByteArray();
}

}  // namespace

// ---- TNumStringList ---------------------------------------------------------

void TNumStringList::Changed() {
    static std::atomic<uint64_t> last{0};
    FVersion = ++last;
}

void TNumStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        ListIndexError(index);
}

const QString& TNumStringList::Strings(int index) const {
    CheckIndex(index);
    return Items[index].S;
}

void TNumStringList::SetStrings(int index, const QString& s) {
    CheckIndex(index);
    Items[index].S = s;
    Changed();
}

int TNumStringList::Add(const QString& s) { return AddNum(s, 0); }

void TNumStringList::Insert(int index, const QString& s) { InsertNum(index, s, 0); }

void TNumStringList::Delete(int index) {
    CheckIndex(index);
    Items.removeAt(index);
    Changed();
}

void TNumStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Items.swapItemsAt(index1, index2);
    Changed();
}

int TNumStringList::IndexOf(const QString& s) const {
    for (int i = 0; i < Count(); ++i)
        if (Items[i].S.compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TNumStringList::AddNum(const QString& s, int32_t Value) {
    try {
        Items.append({s, Value});
        Changed();
        return Count() - 1;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("TNumStringList.AddNum\r\ns: ") + s + QStringLiteral("\r\nValue: ") +
                             QString::number(Value));
        return 0;
    }
}

void TNumStringList::InsertNum(int index, const QString& s, int32_t Value) {
    if (index < 0 || index > Count())
        ListIndexError(index);
    Items.insert(index, {s, Value});
    Changed();
}

int32_t TNumStringList::GetNum(int Index) const {
    CheckIndex(Index);
    return Items[Index].Num;
}

void TNumStringList::SetNum(int Index, int32_t Value) {
    CheckIndex(Index);
    Items[Index].Num = Value;
}

bool TNumStringList::GetStringByNumber(int32_t iNumber, QString& sString) const {
    for (const TItem& item : Items)
        if (item.Num == iNumber) {
            sString = item.S;
            return true;
        }
    return false;
}

int TNumStringList::IndexOfFirst(const QString& s) const {
    for (int i = 0; i < Count(); ++i)
        if (GetFirstField(Items[i].S) == s)
            return i;
    return -1;
}

bool TNumStringList::ParmeterStringExists(const QString& SearchStr, QChar SearchParamChar) const {
    for (const TItem& item : Items)
        if (GetStrField(item.S, SearchParamChar) == SearchStr)
            return true;
    return false;
}

void TNumStringList::MoveItemToTop(int iFromIndex) {
    if (iFromIndex <= 0)
        return;
    if (iFromIndex >= Count()) {
        InternalErrorMessage(QStringLiteral("TNumStringList.MoveObjectToTop: ") + QString::number(iFromIndex));
        return;
    }
    // One rotation, not a swap per place passed.
    std::rotate(Items.begin(), Items.begin() + iFromIndex, Items.begin() + iFromIndex + 1);
    Changed();
}

QString FirstFieldsToText(const TNumStringList& list) {
    QString text;
    for (int i = 0; i < list.Count(); ++i)
        text += GetFirstField(list.Strings(i)) + ListCrLf;
    return TrimControlChars(text);
}

int32_t GetMaxIntField(const TNumStringList& list, QChar code) {
    int32_t best = 0;
    for (int i = 0; i < list.Count(); ++i) {
        int32_t value;
        if (HasField(list.Strings(i), code) && TryTextToInt(GetStrField(list.Strings(i), code), value) &&
            value > best)
            best = value;
    }
    return best;
}

// ---- TNumList ---------------------------------------------------------------

void TNumList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        ListIndexError(index);
}

int32_t TNumList::GetVal(int Index) const {
    CheckIndex(Index);
    return Items[Index];
}

void TNumList::SetVal(int Index, int32_t Val) {
    CheckIndex(Index);
    Items[Index] = Val;
}

int TNumList::Add(int32_t Val) {
    const int at = IndexOf(Val);
    if (at >= 0)
        return at;
    Items.append(Val);
    return Count() - 1;
}

void TNumList::Delete(int Index) {
    CheckIndex(Index);
    Items.removeAt(Index);
}

// ---- TSortList --------------------------------------------------------------

void TSortList::IndexError(int index) { ListIndexError(index); }

int TSortList::AddItem(int32_t aSortVal, int32_t aVal) {
    Items.push_back({aSortVal, aVal});
    return Count() - 1;
}

void TSortList::SortBySortVal() {
    // Keys compare as signed numbers: a difference could overflow.
    auto less = [](const TItem& a, const TItem& b) { return a.SortVal < b.SortVal; };
    // A list built in key order (symbols appended one by one) needs no sort.
    if (std::is_sorted(Items.begin(), Items.end(), less))
        return;
    std::sort(Items.begin(), Items.end(), less);
}

// ---- TStringListRecord ------------------------------------------------------

int TStringListRecord::Add(const QString& line) {
    FItems.append(line);
    return GetCount() - 1;
}

void TStringListRecord::Delete(int Index) {
    if (Index < 0 || Index >= GetCount())
        throw EStringListError(QStringLiteral("TStringListRecord index out of bounds"));
    FItems.removeAt(Index);
}

void TStringListRecord::LoadFromFile(const QString& sFilename) {
    QFile file(sFilename);
    if (!file.open(QIODevice::ReadOnly)) {
        InternalErrorMessage(QStringLiteral("TStringListRecord.LoadFromFile\r\n") +
                             QStringLiteral("Cannot open file \"%1\". %2").arg(sFilename, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    QString text;
    if (file.error() != QFileDevice::NoError || !DecodeText(bytes, text)) {
        const QString reason = file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : QStringLiteral("No mapping for the Unicode character exists");
        InternalErrorMessage(QStringLiteral("TStringListRecord.LoadFromFile\r\n") +
                             QStringLiteral("Cannot read file \"%1\". %2").arg(sFilename, reason));
        return;
    }
    FItems.append(SplitLines(text));
}

void TStringListRecord::SaveToFile(const QString& sFilename, TEncoding Encoding) const {
    QString text;
    for (const QString& item : FItems)
        text += item + ListCrLf;
    // Written beside the old file and put in its place only when complete.
    QSaveFile file(sFilename);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(EncodeText(text, Encoding)) >= 0 &&
                         file.commit();
    if (!written)
        InternalErrorMessage(QStringLiteral("TStringListRecord.SaveToFile\r\n") +
                             QStringLiteral("Cannot create file \"%1\". %2").arg(sFilename, file.errorString()));
}
