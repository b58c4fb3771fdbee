/*
 * Goes through the grid row by row, passing over hidden and zero-sized rows and columns; a null
 * grid gives an empty text.
 */
#include "foundation/ui/StringX.h"

#include <QTableWidget>

QString StringGridToText(const QTableWidget* grid) {
    if (!grid)
        return QString();
    QString result;
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (grid->isRowHidden(row) || grid->rowHeight(row) <= 0)
            continue;
        if (row > 0)
            result += QStringLiteral("\r\n");
        for (int column = 0; column < grid->columnCount(); ++column) {
            if (grid->isColumnHidden(column) || grid->columnWidth(column) <= 0)
                continue;
            if (column > 0)
                result += QLatin1Char('\t');
            // A cell without an item adds no text, but its tab is already written.
            if (const QTableWidgetItem* item = grid->item(row, column))
                result += item->text();
        }
    }
    return result;
}
