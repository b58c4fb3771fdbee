// DbViewTableDlg.h — a database table in a grid, shown and, when asked,
// edited cell by cell (the key field never).
#pragma once
#include "forms/ZelkVcl.h"
#include "reports/DbViewTable.h"

class QPushButton;
class QTableWidget;

class TDbViewTableDlg : public TOForm {
public:
    explicit TDbViewTableDlg(QWidget* parent = nullptr);

    TFormLoader FormLoader1;
    QTableWidget* DbGrid;
    QPushButton* CloseBtn;

    // Shows the table sTableName of the SQLite file the connection string
    // names. False (told) when the arguments or the file do not do.
    bool Command(const QString& sConnectionString, const QString& sTableName, const QString& sKeyField, bool Editing);

private:
    DbViewTable::TSqliteTable Table;
    bool Filling = false;
    void FormLoader1LoadStrings(TFormLoader* sender);
    void Fill(const QString& keyField, bool editing);
    void CellChanged(int row, int column);
};
TDbViewTableDlg& DbViewTableDlg();
