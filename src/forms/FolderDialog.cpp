/*
 * Shows a modal folder picker and writes the caller's folder only after an accepted choice; on
 * cancel or an empty selection it stays unchanged.
 */
#include "forms/FolderDialog.h"

#include <QFileDialog>

#include "platform/PlatformModal.h"

namespace FolderDialog {

bool Choose(QWidget* parent, const QString& title, const QString& start, QString& folder) {
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (Platform::RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    folder = dialog.selectedFiles().front();
    return true;
}

}  // namespace FolderDialog
