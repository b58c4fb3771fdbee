// PrintPanelParts.cpp — shared parts of the print panels.
#include "print/ui/PrintPanelParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStringList>

#include "forms/ZelkVcl.h"
#include "print/PrinterSys.h"

namespace PrintPanelParts {

// Builds and lays out the controls that the print panels share, and handles their common start and
// keys. The functions keep no state: a panel passes in its own controls, grids and flags and gets
// them back created, placed or set. StartPanel uses FillPrinterList for the printers, while the
// layout functions expect controls that already exist.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    return b;
}

// The new controls come back through the pointer references. The labels and the scale box are
// children of the group and the group of parent, so Qt deletes them together.
void CreateScales(QWidget* parent, QGroupBox*& group, QLabel*& mapScaleL, QLabel*& mapScale, QLabel*& printScaleL,
                  QComboBox*& printScale)
{
    group = new QGroupBox(parent);
    mapScaleL = new QLabel(group);
    mapScale = new QLabel(group);
    printScaleL = new QLabel(group);
    printScale = new QComboBox(group);
    printScale->setEditable(true);
    auto* grid = new QGridLayout(group);
    grid->addWidget(mapScaleL, 0, 0);
    grid->addWidget(mapScale, 0, 1);
    grid->addWidget(printScaleL, 1, 0);
    grid->addWidget(printScale, 1, 1);
}

void LayOutEndButtons(QGridLayout* grid, QPushButton* print, QPushButton* help, QPushButton* close,
                      QPushButton* cancel)
{
    grid->addWidget(print, 0, 0);
    grid->addWidget(help, 0, 1);
    grid->addWidget(close, 1, 0);
    grid->addWidget(cancel, 1, 1);
}

// Adds to what the box holds without clearing it, so it is meant for an empty box; a second call
// would list the printers twice.
void FillPrinterList(QComboBox* box)
{
    QStringList items;
    int32_t selected = -1;
    PrinterSys::UpdatePrinters(items, selected);
    box->addItems(items);
    // If UpdatePrinters leaves selected at -1, no printer is chosen.
    box->setCurrentIndex(selected);
}

void StartPanel(TOForm& panel, TFormLoader& loader, QComboBox* printers, bool& loading, bool& canUpdate)
{
    UpdateStartupProgress();
    panel.SetFormLoader(&loader);
    loading = true;
    FillPrinterList(printers);
    loading = false;
    canUpdate = false;
}

void LayOutMapSize(QGridLayout* grid, QRadioButton* entire, QToolButton* entireSetup, QRadioButton* partOfMap,
                   QToolButton* partOfMapSetup, QToolButton* partOfMapEntire, QToolButton* partOfMapView,
                   QRadioButton* onePage, QToolButton* onePageSetup)
{
    grid->addWidget(entire, 0, 0);
    grid->addWidget(entireSetup, 0, 1);
    grid->addWidget(partOfMap, 1, 0);
    grid->addWidget(partOfMapSetup, 1, 1);
    grid->addWidget(partOfMapEntire, 1, 2);
    grid->addWidget(partOfMapView, 1, 3);
    grid->addWidget(onePage, 2, 0);
    grid->addWidget(onePageSetup, 2, 1);
}

bool PanelKey(TOForm& panel, QKeyEvent* event, const std::function<void()>& onEscape)
{
    if (event->key() == Qt::Key_Escape) {
        onEscape();
        return true;
    }
    // F1 counts without modifiers, so Shift+F1 returns false; Escape is taken with any modifier.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        panel.ShowHelp();
        return true;
    }
    return false;
}

}
