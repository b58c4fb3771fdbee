// CsAutoCdTable.cpp — the allocation tables of the automatic control descriptions.
#include "course/CsAutoCdTable.h"

#include <exception>
#include <iterator>

#include "course/Cs.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"

namespace CsAutoCd {

namespace {

// Converts the allocation table between its forms: built-in rows, the project's stored strings,
// the cells of an editing grid and the text of an exchange file. LoadTable fills the course's
// AutoCdTable from the built-in rows or the stored strings, and GridFromTable turns rows into
// cells. SaveGrid goes back through StringsFromGrid but writes only the stored strings, so
// AutoCdTable follows an edit only after another LoadTable. In the rows a symbol number of 0 means
// an empty slot.
struct TBuiltInRow {
    int32_t MapSymbol;
    int32_t D[6];
    TCDTypeG Drag, Click;
};
#include "course/CsAutoCdTables.inc"

// The order must match TCDTypeG, because StrToType casts the position to the enum and TypeToStr
// uses the enum as the position. A new type also needs the upper bound 13 in TypeToStr raised.
const char* const AutoCdTypeNames[] = {
    "None", "Side", "Edge", "Part", "CornerInside", "CornerOutside", "Tip", "End", "PartUpperLower", "Top",
    "Beneath", "Foot", "FootSide", "Between",
};

// The row count comes from the array's type, so a built-in table can grow without a separate count
// to maintain.
template <size_t N>
TAllocationRows AutoCdRowsOf(const TBuiltInRow (&table)[N]) {
    TAllocationRows rows;
    rows.reserve(N);
    for (const TBuiltInRow& b : table) {
        TAllocationTable r;
        r.MapSymbol = b.MapSymbol;
        std::copy(std::begin(b.D), std::end(b.D), r.CdSymbolD.begin());
        r.CDTypeDirectionG = b.Drag;
        r.CDTypeNoDirectionG = b.Click;
        rows.push_back(r);
    }
    return rows;
}

// Unreadable text becomes the same 0 as an empty slot, so one bad cell does not cost the whole
// row.
int32_t AutoCdSymOrZero(const QString& text) {
    int32_t n = 0;
    return TryStrToSym(text, n) ? n : 0;
}

QString AutoCdCell(int32_t symbol) { return symbol == 0 ? QStringLiteral("-") : SymToStr(symbol); }

const QString AutoCdFileComment = QStringLiteral("// ZELK 12 Auto Control Description Allocation Table");

}

TCDTypeG StrToType(const QString& text) {
    for (int i = 0; i < int(std::size(AutoCdTypeNames)); ++i)
        if (text == QLatin1String(AutoCdTypeNames[i]))
            return TCDTypeG(i);
    return tNone;
}

QString TypeToStr(int32_t type) {
    // Takes a plain number, so a value outside the enum comes out as "None" instead of reading
    // past the array.
    return QLatin1String(type >= 1 && type <= 13 ? AutoCdTypeNames[type] : AutoCdTypeNames[0]);
}

TAllocationRows DefaultTable(int32_t specification) {
    if (specification == msIsom2000)
        return AutoCdRowsOf(BuiltInIsom2000);
    if (specification == msIsom2017)
        return AutoCdRowsOf(BuiltInIsom2017);
    return {};
}

TAllocationRows RowsFromStrings(const TNumStringList& strings) {
    TAllocationRows rows;
    // Every string gives a row, even when its map symbol is unreadable and becomes 0, so row
    // numbers match string numbers.
    for (int i = 0; i < strings.Count(); ++i) {
        const QString& s = strings.Strings(i);
        TAllocationTable r;
        r.MapSymbol = AutoCdSymOrZero(GetFirstField(s));
        // Fields a to f hold D0 to D5 in order: k = 2 reads field c. Fields g and h hold the drag
        // and click types.
        for (int k = 0; k < 6; ++k)
            r.CdSymbolD[size_t(k)] = AutoCdSymOrZero(GetStrField(s, QChar(u'a' + k)));
        r.CDTypeDirectionG = StrToType(GetStrField(s, u'g'));
        r.CDTypeNoDirectionG = StrToType(GetStrField(s, u'h'));
        rows.push_back(r);
    }
    return rows;
}

bool LoadTable(TKmd& kmd, int32_t specification) {
    try {
        if (!kmd.Cs)
            return false;
        // Emptied first, so a failure while loading leaves no rows of the previous specification.
        kmd.Cs->AutoCdTable.clear();
        TNumStringList stored;
        kmd.LoadPStringList(stored, AllocationRecType);
        // Stored strings are ignored under an ISOM specification. The user-defined one without
        // stored strings falls to DefaultTable, which has no rows for it; that still counts as
        // success.
        kmd.Cs->AutoCdTable = specification != msUserDefined || stored.Count() == 0 ? DefaultTable(specification)
                                                                                   : RowsFromStrings(stored);
        return true;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("CsAutoCdAllocationTableDlg.LoadTable: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

TGridRows GridFromTable(const TAllocationRows& rows) {
    TGridRows grid;
    grid.reserve(rows.size());
    for (const TAllocationTable& r : rows) {
        // The map symbol is written without the "-" for empty, which belongs to the six D cells
        // only.
        QStringList cells{SymToStr(r.MapSymbol)};
        for (int32_t d : r.CdSymbolD)
            cells << AutoCdCell(d);
        cells << TypeToStr(r.CDTypeDirectionG) << TypeToStr(r.CDTypeNoDirectionG);
        grid.push_back(cells);
    }
    return grid;
}

QStringList StringsFromGrid(const TGridRows& grid) {
    QStringList out;
    for (const QStringList& row : grid) {
        // Short rows are read as if filled up with empty cells, so the loops below can use fixed
        // columns.
        auto cell = [&](int c) { return c < row.size() ? row[c].trimmed() : QString(); };
        int32_t n = 0;
        // An unreadable map symbol leaves the first field empty, but the row is still stored with
        // its other fields.
        QString s = TryStrToSym(cell(0), n) ? cell(0) : QString();
        // Columns 1 to 6 become fields a to f. A "-" is left out, and the missing field reads back
        // as an empty slot.
        for (int c = 1; c <= 6; ++c)
            if (TryStrToSym(cell(c), n))
                s += QLatin1Char('\t') + QChar(u'a' + c - 1) + cell(c);
        // Type names count exactly as typed: a blank before one makes it no type.
        for (int c = 7; c <= 8; ++c)
            if (c < row.size() && StrToType(row[c]) != tNone)
                s += QLatin1Char('\t') + QChar(c == 7 ? u'g' : u'h') + cell(c);
        out << s;
    }
    return out;
}

bool SaveGrid(TKmd& kmd, const TGridRows& grid) {
    try {
        TNumStringList list;
        for (const QString& s : StringsFromGrid(grid))
            list.Add(s);
        return kmd.SavePStringList(list, AllocationRecType);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("CsAutoCdAllocationTableDlg.SaveData: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

QByteArray ExchangeFileText(const TGridRows& grid) {
    QString text = AutoCdFileComment + QStringLiteral("\r\n");
    for (const QStringList& row : grid) {
        // Nine cells are written whatever the row's length. Each ends with ";", so the reader can
        // drop the last piece of a line without losing a cell.
        for (int c = 0; c < GridColumns; ++c)
            text += (c < row.size() ? row[c] : QString()) + QLatin1Char(';');
        text += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

TGridRows GridFromExchangeFile(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    TGridRows grid;
    const QStringList lines = QString::fromUtf8(b).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Splitting at LF and removing a trailing CR accepts both kinds of line end.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('/')))
            continue;
        // "101;102;" splits into "101", "102" and an empty piece. The empty piece goes, and the
        // loop below fills the row up to nine cells. A line without any ";" loses its only piece
        // and becomes a row of empty cells.
        QStringList pieces = line.split(QLatin1Char(';'));
        pieces.removeLast();   // what follows the last ";"
        QStringList cells;
        for (int c = 0; c < GridColumns; ++c)
            cells << (c < pieces.size() ? pieces[c] : QString());
        grid.push_back(cells);
    }
    return grid;
}

}
