// CsTableParts.h — what the courses' and the classes' tables build alike:
// the table with the editors over its cells, the named buttons of their row
// and the routines of the buttons and the table both have.
#pragma once
#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QString>

#include "forms/ZelkVcl.h"

namespace CsTableParts {

// The table, named ListB: whole rows, one at a time, edited only through the
// editors over its cells.
inline THintGrid* Table(QWidget* parent, int columns)
{
    auto* table = new THintGrid(parent);
    table->setObjectName(QStringLiteral("ListB"));
    table->setColumnCount(columns);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    return table;
}

// A hidden editor panel over the table's cells, into p; its row for the
// editor.
inline QHBoxLayout* EditorPanel(QTableWidget* table, QWidget*& p)
{
    p = new QWidget(table->viewport());
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    p->hide();
    return l;
}

// A button of that object name at the end of the row.
inline QPushButton* Add(QWidget* parent, QBoxLayout* row, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    row->addWidget(b);
    return b;
}

// Move up and down show arrows; they, Add, Delete and Report run the
// dialog's routines of their names, Help its help page, a click in the table
// its mouse-up.
template <class TDlg>
void Connect(TDlg* dlg)
{
    dlg->MoveUpBtn->setText(QStringLiteral("\u2191"));
    dlg->MoveDownBtn->setText(QStringLiteral("\u2193"));
    QObject::connect(dlg->MoveUpBtn, &QPushButton::clicked, dlg, [dlg] { dlg->MoveUpBtnClick(); });
    QObject::connect(dlg->MoveDownBtn, &QPushButton::clicked, dlg, [dlg] { dlg->MoveDownBtnClick(); });
    QObject::connect(dlg->AddBtn, &QPushButton::clicked, dlg, [dlg] { dlg->AddBtnClick(); });
    QObject::connect(dlg->DeleteBtn, &QPushButton::clicked, dlg, [dlg] { dlg->DeleteBtnClick(); });
    QObject::connect(dlg->ReportBtn, &QPushButton::clicked, dlg, [dlg] { dlg->ReportBtnClick(); });
    QObject::connect(dlg->HelpBtn, &QPushButton::clicked, dlg, [dlg] { dlg->ShowHelp(); });
    QObject::connect(dlg->ListB, &QTableWidget::cellClicked, dlg,
                     [dlg](int row, int column) { dlg->ListBMouseUp(column, row); });
}

}
