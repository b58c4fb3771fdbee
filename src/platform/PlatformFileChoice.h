// PlatformFileChoice.h — the shape of the open-file dialogs a model unit asks
// through its hooks; the interface installs them.
#pragma once
#include <functional>
#include <utility>
#include <vector>
#include <QString>
#include <QStringList>

namespace Platform {

// A dialog's filters: (text, mask) pairs.
using TFileFilters = std::vector<std::pair<QString, QString>>;
// The multi-file open dialog: title, start folder, filters; the chosen
// files, empty when cancelled.
using TChooseFiles = std::function<QStringList(const QString& title, const QString& folder, const TFileFilters& filters)>;
// The one-file open dialog: title, proposed file, filters; the chosen file,
// empty when cancelled.
using TChooseFile = std::function<QString(const QString& title, const QString& proposal, const TFileFilters& filters)>;

}
