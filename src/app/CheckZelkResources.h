// CheckZelkResources.h — the files beside the program that a start needs.
#pragma once
#include <QStringList>

namespace CheckZelkResources {

// The required files, relative to the program's data folder, in the order of
// the resource list. Only files the program ships are listed (no Windows
// programs or libraries, one language file so far); each later addition joins
// with its work.
QStringList RequiredFiles();

// The missing ones, with their full paths.
QStringList MissingFiles();

// The report: the first ten missing files, then "and more files...".
QString MissingFilesMessage(const QStringList& missing);

// Reports the missing files and returns false; true when all are there.
bool Command();

}
