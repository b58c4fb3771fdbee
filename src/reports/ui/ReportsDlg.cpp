// ReportsDlg.cpp — choosing the report file and its kind.
#include "reports/ui/ReportsDlg.h"

#include <functional>

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>

#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "reports/SymbolListReport.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"

namespace {

// Builds the proposed name without an extension, so callers that need one append it. With
// mapFileName "maps/a.b.kmd" and a caption "Fonts" that needs no cleaning, the result is
// "maps/a.b_Fonts"; without mapFileName the base comes from Config.
QString ReportDefaultName(const QString& caption, const QString& mapFileName = QString())
{
    QString base = Config::GetDefaultFileName(QString(), false, QString(), false);
    if (!mapFileName.isEmpty()) {
        const QFileInfo f(mapFileName);
        // The suffix is what follows the last dot of the file name, and the extra 1 removes the
        // dot itself. A name without a suffix is kept whole, since chopping one character there
        // would eat into the name.
        base = f.suffix().isEmpty() ? mapFileName : mapFileName.chopped(f.suffix().size() + 1);
    }
    return base + u'_' + ValidFileNameFromText(caption);
}

// The save dialog of the grid, tree and symbol reports; the kind chosen, or
// rkInvalid when cancelled (or reported).
Reports::TReportKind AskReportFile(const QString& title, const QString& caption, bool gridKinds, QWidget* owner,
                                   QString& fileName, const QString& mapFileName = QString())
{
    // The dialog object is shared and held by reference, so every field used here is set again
    // before Execute; a title or file type left from an earlier caller would otherwise show up.
    TFileDialog& dialog = FileSysDlg().FileSaveDialog;
    dialog.Title = title;
    dialog.FileTypes = {{QStringLiteral("Microsoft Excel (*.xls)"), QStringLiteral("*.xls")},
                        {s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt")}};
    // gridKinds must agree with the flag given to KindOfFileName below, so that the types offered
    // and the types accepted come from the same choice.
    if (gridKinds) {
        dialog.FileTypes.push_back({QStringLiteral("Website (*.htm)"), QStringLiteral("*.htm")});
        dialog.FileTypes.push_back({QStringLiteral("Microsoft Word (*.doc)"), QStringLiteral("*.doc")});
    }
    dialog.DefaultExtension = QStringLiteral("*.xls");
    dialog.FilterIndex = 1;
    dialog.FileName = ReportDefaultName(caption, mapFileName);
    if (!dialog.Execute(owner))
        return Reports::rkInvalid;
    fileName = dialog.FileName;
    // The kind follows from the name the dialog returns, not from the filter picked in it, so a
    // typed extension decides. fileName is already set when the kind turns out invalid, so callers
    // must test the kind before using it.
    const Reports::TReportKind kind = Reports::KindOfFileName(fileName, gridKinds);
    if (kind == Reports::rkInvalid)
        InternalErrorMessage(QStringLiteral("TReportsDlg.Command\r\nInvalid file type: 255"), fileName);
    return kind;
}

// Runs one whole report, dialog and saving together, and turns any exception into a message and
// false. The callers' lambdas capture by reference, which holds because run is called before this
// function returns and is not stored.
bool RunReport(const QString& where, const std::function<bool()>& run)
{
    try {
        return run();
    } catch (...) {
        // The reason is fetched inside the handler, while the exception is still the current one.
        InternalErrorMessage(where, CurrentExceptionReason());
        return false;
    }
}

}

namespace ReportsUi {

Reports::TReportGrid GridOf(const QTableWidget& grid)
{
    Reports::TReportGrid g;
    g.ColumnCount = grid.columnCount();
    // isHidden tells whether the header was hidden explicitly, so a grid that is not on screen at
    // the moment still gives its headers.
    const bool headers = grid.horizontalHeader() && !grid.horizontalHeader()->isHidden();
    if (headers) {
        QStringList row;
        for (int c = 0; c < g.ColumnCount; ++c) {
            const QTableWidgetItem* h = grid.horizontalHeaderItem(c);
            // A column without a header item gives an empty text, although Qt displays a number
            // there. The entry is still added so that the row keeps ColumnCount entries and the
            // columns stay aligned.
            row << (h ? h->text() : QString());
        }
        g.Cells.push_back(row);
        // Set only together with the header row: a grid of 2 rows with a visible header gives 3
        // rows in Cells, the first one fixed. With a hidden header, Cells starts directly with the
        // data.
        g.FixedRows = 1;
    }
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g.ColumnCount; ++c) {
            const QTableWidgetItem* item = grid.item(r, c);
            // Qt returns null for a cell that was never given an item; it becomes an empty text so
            // that later cells don't move left.
            row << (item ? item->text() : QString());
        }
        g.Cells.push_back(row);
    }
    return g;
}

void Install()
{
    // Registers the command under its name; the arguments are ignored. Uninstall erases the same
    // key, so the two texts must stay equal.
    FeatureMenus::Routines()[QStringLiteral("SymbolListReport.Command")] = [](const QVariantList&) {
        QString fileName = ReportDefaultName(s_SymbolSet) + QStringLiteral(".xlsx");
        if (!FileSysDlg().SaveFileDialog(s_Report, QStringLiteral("Excel (*.xlsx)"), QStringLiteral("*.xlsx"), fileName,
                                         nullptr))
            return;
        // The wait cursor is set only after the name dialog has closed, and each override needs
        // its matching restore because Qt stacks them.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SymbolListReport::CommandFile(fileName, true);
        QApplication::restoreOverrideCursor();
    };
}

void Uninstall() { FeatureMenus::Routines().erase(QStringLiteral("SymbolListReport.Command")); }

// Walks depth first, each parent before its children, taking only column 0. Top items A (with
// child B) and C give (A, 0), (B, 1), (C, 0). Children of collapsed items are included too.
Reports::TReportTree TreeOf(const QTreeWidget& tree)
{
    Reports::TReportTree nodes;
    // A std::function rather than auto, because the lambda calls itself through the captured
    // variable.
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
        nodes.push_back({item->text(0), depth});
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return nodes;
}

}

bool TReportsDlg::Command(const Reports::TReportGrid& grid, const QString& caption, QWidget* owner)
{
    return RunReport(QStringLiteral("TReportsDlg.Command (") + caption + QStringLiteral("). Control type: THintGrid"),
                     [&] {
                         QString fileName;
                         const Reports::TReportKind kind = AskReportFile(s_SaveAs, caption, true, owner, fileName);
                         // A cancelled or invalid choice stops at the first test, so nothing is
                         // written and the result is false.
                         return kind != Reports::rkInvalid && Reports::SaveGridReport(fileName, kind, grid, caption);
                     });
}

bool TReportsDlg::Command(const Reports::TReportTable& table, QWidget* owner)
{
    // Converts the table and goes on through the grid overload, with the table's own title as
    // caption.
    return Command(Reports::GridOf(table), table.Title, owner);
}

bool TReportsDlg::Command(const QTableWidget& grid, const QString& caption, QWidget* owner)
{
    return Command(ReportsUi::GridOf(grid), caption, owner);
}

bool TReportsDlg::Command(const Reports::TReportTree& tree, const QString& caption, QWidget* owner,
                          const QString& mapFileName)
{
    return RunReport(QStringLiteral("TReportsDlg.Command (") + caption + QStringLiteral("). Control type: TTreeView"),
                     [&] {
                         QString fileName;
                         const Reports::TReportKind kind =
                             AskReportFile(s_Report, caption, false, owner, fileName, mapFileName);
                         return kind != Reports::rkInvalid && Reports::SaveTreeReport(fileName, kind, tree, caption);
                     });
}

bool TReportsDlg::Command(const QTreeWidget& tree, const QString& caption, QWidget* owner,
                          const QString& mapFileName)
{
    return Command(ReportsUi::TreeOf(tree), caption, owner, mapFileName);
}

bool TReportsDlg::CommandSymbols(const QString& caption, QWidget* owner)
{
    return RunReport(QStringLiteral("TReportsDlg.Command (") + caption + u')', [&] {
        QString fileName;
        const Reports::TReportKind kind = AskReportFile(s_Report, caption, false, owner, fileName);
        // Only the caption is handed over; unlike the grid and tree overloads, no content is
        // passed in from here.
        return kind != Reports::rkInvalid && Reports::SaveSymbolReport(fileName, kind, caption);
    });
}

bool TReportsDlg::Command(const QString& reportText, const QString& caption, QWidget* owner)
{
    return RunReport(QStringLiteral("TReportsDlg.Command"), [&] {
        QString fileName = ReportDefaultName(caption) + QStringLiteral(".txt");
        if (!FileSysDlg().SaveFileDialog(s_Report, s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"),
                                         fileName, owner))
            return false;
        // The user can type another extension than the one offered, so the kind is checked again
        // before the text is written.
        if (Reports::KindOfFileName(fileName, false) != Reports::rkText) {
            InternalErrorMessage(QStringLiteral("TReportsDlg.Command\r\nInvalid file type: 255"), fileName);
            return false;
        }
        return Reports::SaveTextReport(fileName, reportText, caption);
    });
}
