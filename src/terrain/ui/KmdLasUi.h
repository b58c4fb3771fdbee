// KmdLasUi.h — the interface of the point-cloud commands: the file dialogs
// and the question of the point cloud, its frame in the work window and the
// LAS header display.
#pragma once
#include <QString>
#include <QVariantList>

namespace KmdLasUi {
// Installs the hooks of the point cloud and its frame in the work window's painting.
void Install();
void Uninstall();
// The routines of the LiDAR point-cloud submenu.
void Open(const QVariantList& args);
void ToggleShowFrame(const QVariantList& args);
void Close(const QVariantList& args);
// A dropped ".kmdLas" file: the current map's point cloud loads it.
void LoadDroppedKmdLas(const QString& file);
}
