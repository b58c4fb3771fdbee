// DragAndDropFiles.h — files dropped on the main window: opened, run or
// imported by their extension.
#pragma once
#include <functional>
#include <QString>
#include <QStringList>

namespace DragAndDropFiles {

// Where the dropped files go. Maps open and scripts run by default; the main
// window installs the features that take the other kinds (an empty entry
// takes nothing). Tests put recorders in.
struct TTargets {
    std::function<bool(const QString& file)> OpenMapFile;
    std::function<void(const QString& file)> RunXmlScript;
    // The DEM wizard on its first page with these files.
    std::function<void(const QStringList& files, int panel)> DemWizard;
    std::function<void(const QStringList& files)> ImportShape;
    // The current document's elevation model or point cloud takes the file and loads it.
    std::function<void(const QString& file)> LoadKmdDem;
    std::function<void(const QString& file)> LoadKmdLas;
    std::function<void(const QString& file)> ImportGpkg;
    std::function<void()> RedrawScreen;
};
TTargets& Targets();
// The defaults again.
void ResetTargets();

// Handles one drop: every file by its extension, in order; the elevation and
// Shape files together after the drop.
void Command(const QStringList& files);

}
