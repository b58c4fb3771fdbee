// DbViewTableDlg.cpp — the database table view.
#include "reports/ui/DbViewTableDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

namespace {

// Shows a table of an SQLite file in a grid and writes edited cells back one at a time. Command
// checks its arguments, opens the table, lets Fill copy it into the grid, and closes it after the
// modal window ends. An edit reaches CellChanged through the grid's signal and goes on to
// Table.Update; if that fails, the cell gets its stored value back. The Filling flag separates
// changes made by the code from those made by the user.
QString CellText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(BLOB, %1 bytes)").arg(v.toByteArray().size());
    return v.toString();
}

}

TDbViewTableDlg::TDbViewTableDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("DbViewTableDlg"));
    auto* all = new QVBoxLayout(this);
    DbGrid = new QTableWidget(this);
    DbGrid->setMinimumSize(600, 360);
    all->addWidget(DbGrid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    CloseBtn = new QPushButton(this);
    buttons->addWidget(CloseBtn);
    all->addLayout(buttons);
    connect(CloseBtn, &QPushButton::clicked, this, [this] { accept(); });
    connect(DbGrid, &QTableWidget::cellChanged, this, [this](int row, int column) { CellChanged(row, column); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TDbViewTableDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TDbViewTableDlg::FormLoader1LoadStrings(TFormLoader*)
{
    SetFormFontByLanguage(this);
    CloseBtn->setText(s_Close);
}

void TDbViewTableDlg::Fill(const QString& keyField, bool editing)
{
    // Each setItem below makes the grid send cellChanged. Without the flag, filling the grid would
    // write the values just read back to the database.
    Filling = true;
    DbGrid->clear();
    DbGrid->setColumnCount(int(Table.Columns.size()));
    DbGrid->setRowCount(int(Table.Rows.size()));
    DbGrid->setHorizontalHeaderLabels(Table.Columns);
    for (int c = 0; c < Table.Columns.size(); ++c) {
        // Decided per column: the whole grid is read-only when editing was not asked for or the
        // table cannot be updated, otherwise just the key field is.
        const bool readOnly = !editing || !Table.CanUpdate() || Table.Columns[c] == keyField;
        for (int r = 0; r < int(Table.Rows.size()); ++r) {
            const QVariant& v = Table.Rows[size_t(r)][c];
            auto* item = new QTableWidgetItem(CellText(v));
            // A BLOB cell shows a placeholder such as (BLOB, 12 bytes). If it could be edited,
            // that text would be stored in place of the bytes.
            if (readOnly || v.typeId() == QMetaType::QByteArray)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            DbGrid->setItem(r, c, item);
        }
    }
    DbGrid->resizeColumnsToContents();
    Filling = false;
}

void TDbViewTableDlg::CellChanged(int row, int column)
{
    if (Filling)
        return;
    QTableWidgetItem* item = DbGrid->item(row, column);
    if (!item)
        return;
    QString error;
    // Update returns true when the value was written, and otherwise puts the reason in error.
    if (Table.Update(row, column, item->text(), error))
        return;
    ErrorMessage(error, QString(), 0);
    // Putting the old text back sends cellChanged again; the flag stops this from becoming another
    // update.
    Filling = true;
    item->setText(CellText(Table.Rows[size_t(row)][column]));
    Filling = false;
}

bool TDbViewTableDlg::Command(const QString& sConnectionString, const QString& sTableName, const QString& sKeyField,
                              bool Editing)
{
    if (sConnectionString.trimmed().isEmpty()) {
        FormInternalErrorMessage(this, QStringLiteral("Command: Invalid connection string!"));
        return false;
    }
    if (sTableName.isEmpty()) {
        FormInternalErrorMessage(this, QStringLiteral("Command: Invalid table name!"));
        return false;
    }
    QString error;
    // An empty result means that the connection string does not name a database file this dialog
    // can open.
    const QString file = DbViewTable::DatabaseFileOf(sConnectionString);
    if (file.isEmpty()) {
        ErrorMessage(QStringLiteral("This connection is not available here: only SQLite database files can be opened."),
                     sConnectionString, 0);
        return false;
    }
    if (!Table.Open(file, sTableName, error)) {
        ErrorMessage(error, QString(), 0);
        return false;
    }
    // The title is set here and not with the other texts, because it depends on whether this call
    // allows editing.
    setWindowTitle(Editing ? s_ViewAndEditTable : s_ViewTable);
    Fill(sKeyField, Editing);
    // The table stays open while the window is shown, since edits are written through it, and is
    // closed only afterwards.
    ShowModal();
    DbGrid->clear();
    Table.Close();
    // True means that the table was shown; it does not tell whether anything was edited.
    return true;
}

TDbViewTableDlg& DbViewTableDlg()
{
    static TDbViewTableDlg* dialog = new TDbViewTableDlg;
    return *dialog;
}
