// StringX.h — text out of the interface's string grids.
#pragma once
#include <QString>

class QTableWidget;

// Shown cells, TAB between columns and CR LF between rows, for the clipboard.
QString StringGridToText(const QTableWidget* grid);
