// DemKmdLasInfoDlg.cpp — the point-cloud information dialog.
#include "terrain/ui/DemKmdLasInfoDlg.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "terrain/DemLasHeader.h"
#include "terrain/KmdLas.h"

namespace {

// Tests each link from the open map down to the loaded flag, and returns null if one is absent.
// The map keeps ownership; callers look the cloud up again instead of storing the pointer.
const TKmdLas* LoadedKmdLas()
{
    return MapIsOpen && CurrentKmd && CurrentKmd->Las && CurrentKmd->Las->Loaded ? CurrentKmd->Las.get() : nullptr;
}

}

TDemKmdLasInfoDlg::TDemKmdLasInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DemKmdLasInfoDlg"));
    setWindowTitle(s_KmdLasFileInformation.isEmpty() ? QStringLiteral("Point Cloud File Information")
                                                      : s_KmdLasFileInformation);
    setProperty("HelpContext", 1320);
    auto* layout = new QVBoxLayout(this);
    List = new QTableWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->setColumnCount(2);
    List->horizontalHeader()->hide();
    List->verticalHeader()->hide();
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setSelectionMode(QAbstractItemView::NoSelection);
    List->setFocusPolicy(Qt::NoFocus);
    List->setShowGrid(true);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Tooltip events of an item view arrive at its viewport, so the filter sits there and not on
    // the table.
    List->viewport()->installEventFilter(this);
    layout->addWidget(List);
    CloseBtn = new QPushButton(s_Close.isEmpty() ? QStringLiteral("Close") : s_Close, this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setDefault(true);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(CloseBtn, 0, Qt::AlignRight);
}

// Puts one name and value pair in each row, then sizes the table to its content. With the scroll
// bars off, rows beyond the table's height could not be reached, hence the minimum size. Without a
// loaded cloud the list is left with no rows.
void TDemKmdLasInfoDlg::Fill()
{
    List->clearContents();
    const TKmdLas* las = LoadedKmdLas();
    if (!las) {
        List->setRowCount(0);
        return;
    }
    const DemLasHeader::TRows rows = DemLasHeader::KmdLasInfoRows(*las);
    List->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        // The table takes ownership of the items and deletes them when they are cleared or
        // replaced.
        List->setItem(r, 0, new QTableWidgetItem(rows[size_t(r)].first));
        List->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)].second));
    }
    List->resizeColumnsToContents();
    // One extra pixel per row for the grid line and 4 for the frame: 12 rows of 30 pixels give 31
    // * 12 + 4 = 376.
    const int height = (List->verticalHeader()->defaultSectionSize() + 1) * int(rows.size()) + 4;
    List->setMinimumSize(List->horizontalHeader()->length() + 4, height);
    CloseBtn->setFocus();
}

bool TDemKmdLasInfoDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The full path over the file name's value, nothing elsewhere.
    if (watched == List->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The event's position is already in viewport coordinates, as indexAt expects. Outside the
        // cells the index is invalid with row -1, which ends in hideText.
        const QModelIndex at = List->indexAt(help->pos());
        const TKmdLas* las = LoadedKmdLas();
        if (las && at.row() == 0 && at.column() == 1)
            QToolTip::showText(help->globalPos(), las->Filename, List);
        else
            QToolTip::hideText();
        // Handled even when no text is shown, so the table's own tooltip handling does not run.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDemKmdLasInfoDlg::Command()
{
    try {
        if (!LoadedKmdLas())
            return;
        TDemKmdLasInfoDlg dialog(QApplication::activeWindow());
        // Filled before adjustSize, since the dialog's fitting size follows from the minimum size
        // that Fill gives the table.
        dialog.Fill();
        dialog.adjustSize();
        dialog.exec();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemKmdLasInfoDlg.Command"), QString::fromUtf8(e.what()));
    }
}
