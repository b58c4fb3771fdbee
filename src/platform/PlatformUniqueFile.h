// PlatformUniqueFile.h — a new empty file of a unique name in a folder.
#pragma once
#include <QString>

namespace Platform {

// Creates, private to the user, a file named by a fresh UUID plus extension
// in folder (ending in a slash), and returns its full name; empty when no
// such file can be made there.
QString CreateUniqueFile(const QString& folder, const QString& extension);

}  // namespace Platform
