// DemUi.h — the interface of the DEM menu's own commands: the file dialogs
// and questions the DEM asks, its frame in the work window and the export
// dialog.
#pragma once
#include <QString>
#include <QVariantList>

namespace DemUi {
// Installs the DEM's hooks and the frame of the work window's painting.
void Install();
void Uninstall();
// The routines of the DEM menu.
void CommandOpen(const QVariantList& args);
void ToggleShowFrame(const QVariantList& args);
void CommandClose(const QVariantList& args);
void ExportCommand(const QVariantList& args);
// A dropped ".kmddem" file: the current map's elevation model loads it.
void LoadDroppedKmdDem(const QString& file);
}
