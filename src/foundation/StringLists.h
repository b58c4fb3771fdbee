// StringLists.h — the small lists that carry settings records and lookups
// between the document and its dialogs.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>
#include <QList>
#include <QString>
#include <QStringView>

// Hands each line of text to each, in order, as a view into it. Lines end at
// CR LF, LF or CR; a break at the very end starts no new line. Stops at the
// first line each refuses, and is false then.
bool ForEachTextLine(QStringView text, const std::function<bool(QStringView)>& each);

// An index outside a list.
class EStringListError : public std::runtime_error {
public:
    explicit EStringListError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Text encodings of string-list files; all but ANSI write a byte-order mark.
enum class TEncoding { ANSI, UTF8, Unicode, BigEndianUnicode };

// Parameter strings, each with a number. Unsorted, duplicates allowed;
// IndexOf and ItemExists ignore case.
class TNumStringList {
public:
    int Count() const { return int(Items.size()); }
    const QString& Strings(int index) const;
    void SetStrings(int index, const QString& s);
    // Appends with number 0.
    int Add(const QString& s);
    void Insert(int index, const QString& s);
    void Delete(int index);
    void Clear() { Items.clear(); Changed(); }
    void Exchange(int index1, int index2);
    // Changes with every change of the strings or their order, and differs
    // from every other list's: look-ups keyed on it know when to rebuild.
    uint64_t Version() const { return FVersion; }
    // Whole-string match, case-insensitive; -1 when none.
    int IndexOf(const QString& s) const;

    int AddNum(const QString& s, int32_t Value);
    void InsertNum(int index, const QString& s, int32_t Value);
    int32_t GetNum(int Index) const;
    void SetNum(int Index, int32_t Value);
    bool GetStringByNumber(int32_t iNumber, QString& sString) const;
    bool IsEmpty() const { return Count() < 1; }
    bool IsNotEmpty() const { return Count() > 0; }
    int High() const { return Count() - 1; }
    bool InRange(int iIndex) const { return iIndex >= 0 && iIndex <= Count() - 1; }
    bool ItemExists(const QString& s) const { return IndexOf(s) >= 0; }
    // The first item whose first field equals s exactly.
    int IndexOfFirst(const QString& s) const;
    // Some item's field SearchParamChar equals SearchStr (absent = empty).
    bool ParmeterStringExists(const QString& SearchStr, QChar SearchParamChar) const;
    // Brings an item to the top; the items before it move down one place.
    void MoveItemToTop(int iFromIndex);

private:
    struct TItem {
        QString S;
        int32_t Num;
    };
    void CheckIndex(int index) const;
    void Changed();
    QList<TItem> Items;
    uint64_t FVersion = 0;
};

// First fields of all items, one a line, trimmed.
QString FirstFieldsToText(const TNumStringList& list);
// Largest value of the field over all items; 0 when none is above 0.
int32_t GetMaxIntField(const TNumStringList& list, QChar code);

// Integers; Add keeps them distinct.
class TNumList {
public:
    int Count() const { return int(Items.size()); }
    int32_t GetVal(int Index) const;
    void SetVal(int Index, int32_t Val);
    // The index of Val, appended when it was not in the list yet.
    int Add(int32_t Val);
    void Delete(int Index);
    void Clear() { Items.clear(); }
    int IndexOf(int32_t Val) const { return int(Items.indexOf(Val)); }

private:
    void CheckIndex(int index) const;
    QList<int32_t> Items;
};

// (key, value) pairs sorted by key, such as symbol number to list position.
class TSortList {
public:
    int Count() const { return int(Items.size()); }
    int AddItem(int32_t aSortVal, int32_t aVal);
    // Inline: the symbol look-ups read a few of these per object drawn.
    int32_t GetSortVal(int Index) const { CheckIndex(Index); return Items[size_t(Index)].SortVal; }
    int32_t GetVal(int Index) const { CheckIndex(Index); return Items[size_t(Index)].Val; }
    // Ascending key; items with equal keys end in no particular order.
    void SortBySortVal();
    void Clear() { Items.clear(); }

private:
    struct TItem {
        int32_t SortVal;
        int32_t Val;
    };
    static_assert(sizeof(TItem) == 8);
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count()) [[unlikely]]
            IndexError(index);
    }
    [[noreturn]] static void IndexError(int index);
    std::vector<TItem> Items;
};

// A light list of text lines that loads and saves text files.
struct TStringListRecord {
    QList<QString> FItems;

    int Add(const QString& line);
    // Raises EStringListError for an index outside the list.
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    int GetCount() const { return int(FItems.size()); }
    // No bounds check: callers keep to 0 .. count - 1.
    const QString& GetItem(int index) const { return FItems[index]; }
    void SetItem(int index, const QString& value) { FItems[index] = value; }
    int IndexOf(const QString& s) const { return int(FItems.indexOf(s)); }
    // Appends the file's lines; a byte-order mark selects UTF-8 or UTF-16,
    // else the ANSI code page. Failures are reported, nothing is appended.
    void LoadFromFile(const QString& sFilename);
    // Every item followed by CR LF; failures are reported, an existing file
    // stays as it was.
    void SaveToFile(const QString& sFilename, TEncoding Encoding) const;
};
