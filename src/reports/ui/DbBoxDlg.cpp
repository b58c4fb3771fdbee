// DbBoxDlg.cpp — the database box's panel.
#include "reports/ui/DbBoxDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/RightBox.h"

// Builds a dock panel for the database box, with a dark caption bar, a row of disabled buttons and
// an empty grid that cannot be edited. InstallDbBox has Create make the widgets and hands the
// result to RightBox, which makes the dock panel. The widgets belong to their Qt parents, while
// the TDbBoxDlg object just keeps pointers to them.
QWidget* TDbBoxDlg::Create(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* all = new QVBoxLayout(box);
    DbBoxPanel = new QWidget(box);
    DbBoxPanel->setAutoFillBackground(true);
    DbBoxPanel->setStyleSheet(QStringLiteral("background: #606060"));
    auto* caption = new QHBoxLayout(DbBoxPanel);
    DatasetL = new QLabel(QStringLiteral("Dataset"), DbBoxPanel);
    DatasetL->setStyleSheet(QStringLiteral("color: white; font-weight: bold"));
    // With an ignored width the caption's text does not keep the dock from being made narrower.
    DatasetL->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    caption->addWidget(DatasetL);
    all->addWidget(DbBoxPanel);
    auto* buttons = new QHBoxLayout;
    // The button pointer comes in by reference, so the call fills the matching field of the class.
    auto button = [&](QPushButton*& b, const char* text) {
        b = new QPushButton(QString::fromLatin1(text), box);
        b->setEnabled(false);   // no record behind them
        // The box takes the site's width, it does not set it.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(b);
    };
    button(CopyBtn, "Copy record data");
    button(PasteBtn, "Paste record data");
    button(DbFindBtn, "Find");
    button(DbLinkBtn, "Link");
    button(DbSqlBtn, "SQL Query");
    all->addLayout(buttons);
    DbGrid = new QTableWidget(box);
    DbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbGrid->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    DbGrid->setMinimumSize(0, 0);
    // The stretch of 1 gives the grid the height left over by the caption and the buttons.
    all->addWidget(DbGrid, 1);
    return box;
}

TDbBoxDlg& DbBoxDlg()
{
    // A plain static object will do, as this class is not a widget itself.
    static TDbBoxDlg box;
    return box;
}

QDockWidget* InstallDbBox(QWidget* mainWindow) {
    return RightBox::NewPanel(mainWindow, RightBox::DbBoxId, QStringLiteral("Database Box"),
                              DbBoxDlg().Create(mainWindow));
}
