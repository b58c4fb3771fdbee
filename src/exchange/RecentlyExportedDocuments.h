// RecentlyExportedDocuments.h — the files written from the current document,
// newest last, kept as its strings of type 24 so the File menu can offer them.
#pragma once
#include <QString>

namespace RecentlyExportedDocuments {

constexpr int MaxDocs = 50;
constexpr int RecType = 24;

// Each returns false when no document is open.
// Records a written file; an exactly equal name moves to the end.
bool AddDoc(const QString& fileName);
// Opens entry index: a map in the program, another export with the program
// the desktop gives it. A file that vanished opens nothing (true).
bool OpenDoc(int index);
bool CheckIfFileExists(const QString& fileName);
bool DeleteAllDocs();

// Any listed file opens with its associated program, but a program or a
// launcher is not run: the list comes from the map file, and a map from
// elsewhere could name any path there.
bool IsOpenableExport(const QString& fileName);

}
