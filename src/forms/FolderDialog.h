// FolderDialog.h — the one dialog that picks a folder.
#pragma once
#include <QString>

class QWidget;

namespace FolderDialog {

// Runs a folders-only file dialog over parent, opened at start, through the
// platform's modal hook; true with the chosen folder when the user took one.
bool Choose(QWidget* parent, const QString& title, const QString& start, QString& folder);

}  // namespace FolderDialog
