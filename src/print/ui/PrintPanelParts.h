// PrintPanelParts.h — what the map's and the courses' print panels build
// alike: the printer list, the rows of the print map size and the buttons
// that choose the part of the map, the printer's properties and the end.
#pragma once
#include <QObject>
#include <QPushButton>
#include <QToolButton>

class QComboBox;
class QGridLayout;
class QRadioButton;

namespace PrintPanelParts {

// The printers, the current one chosen.
void FillPrinterList(QComboBox* box);

// Entire map with its setup, part of map with its setup, entire and view
// buttons, one page with its setup: the first three rows of the grid.
void LayOutMapSize(QGridLayout* grid, QRadioButton* entire, QToolButton* entireSetup, QRadioButton* partOfMap,
                   QToolButton* partOfMapSetup, QToolButton* partOfMapEntire, QToolButton* partOfMapView,
                   QRadioButton* onePage, QToolButton* onePageSetup);

// Close, Cancel and Help, the printer's properties and the buttons of the map
// size to their routines of the panel (both setups open the part of the map).
template <class TPanel>
void ConnectPanelButtons(TPanel* panel)
{
    QObject::connect(panel->CloseBtn, &QPushButton::clicked, panel, [panel] { panel->CloseBtnClick(); });
    QObject::connect(panel->CancelBtn, &QPushButton::clicked, panel, [panel] { panel->CancelBtnClick(); });
    QObject::connect(panel->HelpBtn, &QPushButton::clicked, panel, [panel] { panel->ShowHelp(); });
    QObject::connect(panel->PropertiesBtn, &QToolButton::clicked, panel, [panel] { panel->PropertiesBtnClick(); });
    for (QToolButton* setup : {panel->PartOfMapSetupBtn, panel->EntireMapSetup})
        QObject::connect(setup, &QToolButton::clicked, panel, [panel] { panel->PartOfMapSetupBtnClick(); });
    QObject::connect(panel->PartOfMapEntireBtn, &QToolButton::clicked, panel,
                     [panel] { panel->PartOfMapEntireBtnClick(); });
    QObject::connect(panel->PartOfMapViewBtn, &QToolButton::clicked, panel,
                     [panel] { panel->PartOfMapViewBtnClick(); });
    QObject::connect(panel->OnePageBtn, &QToolButton::clicked, panel, [panel] { panel->OnePageBtnClick(); });
}

}
