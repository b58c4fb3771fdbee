/*
 * Shows a two-column table in a modal box with one Close button. InfoDlg returns a single reused
 * instance, so rows from an earlier showing remain until the caller replaces them. Grid must be
 * filled before Command, which derives the height from the row count.
 */
#include "forms/Info.h"

#include <algorithm>

#include <QHeaderView>
#include <QScreen>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "languages/Strings.h"
#include "forms/MessageDialogs.h"
#include "platform/PlatformModal.h"

TInfoDlg::TInfoDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InfoDlg"));
    Grid = new QTableWidget(0, 2, this);
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setColumnWidth(0, 150);
    Grid->setColumnWidth(1, 156);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CloseBtn = new QPushButton(this);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Grid);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(CloseBtn);
    column->addLayout(row);
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { accept(); });
}

void TInfoDlg::Command(const QString& sTitle) {
    setWindowTitle(sTitle);
    // The default row height stands for every row. Ten rows of 30 give 31 * 10 + 100 = 410; where
    // the available screen height is 1000, the limit is 900.
    const int rowHeight = Grid->verticalHeader()->defaultSectionSize();
    int height = (rowHeight + 1) * Grid->rowCount() + 100;
    // A long list scrolls instead: the box and its Close button stay on the screen.
    if (const QScreen* s = screen())
        height = std::min(height, s->availableGeometry().height() * 9 / 10);
    resize(width(), height);
    // Set at every showing because the instance outlives a single use.
    CloseBtn->setText(s_Close);
    Platform::RunModal(*this);
}

TInfoDlg& InfoDlg() { return MessageDialogs::Instance<TInfoDlg>(); }
