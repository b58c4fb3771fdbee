// PrintPanelParts.h — what the map's and the courses' print panels build
// alike: the printer list, the rows of the print map size and of the scales,
// the buttons that choose the part of the map, the printer's properties and
// the end, their enabling and the texts of the controls both have.
#pragma once
#include <functional>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "forms/QtClassDeclarations.h"

class TFormLoader;
class TOForm;

namespace PrintPanelParts {

// A tool button of that object name and text.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text);

// The printers, the current one chosen.
void FillPrinterList(QComboBox* box);
// The start of both panels: their texts, then the printers, listed while
// loading is set (a printer chosen meanwhile acts on nothing), and no
// updates until the panel is set up.
void StartPanel(TOForm& panel, TFormLoader& loader, QComboBox* printers, bool& loading, bool& canUpdate);

// Entire map with its setup, part of map with its setup, entire and view
// buttons, one page with its setup: the first three rows of the grid.
void LayOutMapSize(QGridLayout* grid, QRadioButton* entire, QToolButton* entireSetup, QRadioButton* partOfMap,
                   QToolButton* partOfMapSetup, QToolButton* partOfMapEntire, QToolButton* partOfMapView,
                   QRadioButton* onePage, QToolButton* onePageSetup);

// The scales' group: the map's scale above the print scale, which is typed
// or chosen.
void CreateScales(QWidget* parent, QGroupBox*& group, QLabel*& mapScaleL, QLabel*& mapScale, QLabel*& printScaleL,
                  QComboBox*& printScale);
// Print and Help, under them Close and Cancel.
void LayOutEndButtons(QGridLayout* grid, QPushButton* print, QPushButton* help, QPushButton* close,
                      QPushButton* cancel);

// A docked panel is no dialog: Escape runs onEscape instead of hiding it and
// F1 opens the panel's help page. False for any other key, which the panel
// passes on.
bool PanelKey(TOForm& panel, QKeyEvent* event, const std::function<void()>& onEscape);

// The setup buttons of the map size open with their choice.
template <class TPanel>
void EnableMapSizeButtons(TPanel& panel)
{
    panel.EntireMapSetup->setEnabled(panel.EntireB->isChecked());
    for (QToolButton* b : {panel.PartOfMapSetupBtn, panel.PartOfMapEntireBtn, panel.PartOfMapViewBtn})
        b->setEnabled(panel.PartOfMapB->isChecked());
    panel.OnePageBtn->setEnabled(panel.OnePageB->isChecked());
}

// The texts of the controls both panels have under the same names.
template <class TPanel>
void SetSharedTexts(TPanel& panel)
{
    panel.PropertiesBtn->setToolTip(s_Properties + "...");
    panel.PortraitB->setText(s_Portrait);
    panel.LandscapeB->setText(s_Landscape);
    panel.CopiesL->setText(s_Copies + ":");
    panel.MapScaleL->setText(s_MapScale + ":");
    panel.PrintScaleL->setText(s_PrintScale + ":");
    panel.EntireB->setText(s_EntireMap);
    panel.PartOfMapB->setText(s_PartOfMap);
    panel.OnePageB->setText(s_OnePage);
    for (QToolButton* b : {panel.EntireMapSetup, panel.PartOfMapSetupBtn, panel.OnePageBtn})
        b->setToolTip(s_Setup + "...");
    panel.PartOfMapEntireBtn->setToolTip(s_EntireMap);
    panel.PartOfMapViewBtn->setToolTip(s_CurrentView);
    panel.IntensityL->setText(s_Intensity + ":");
    panel.LineWidthL->setText(s_LineWidth + ":");
    panel.PrintScreenGridCb->setText(s_PrintScreenGrid);
    panel.CancelBtn->setText(s_Cancel);
    panel.HelpBtn->setText(s_Help);
}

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
