// Files.h — scratch map documents made from a template, and single values read
// from a map file that is not open.
#pragma once
#include <QString>
#include <QStringList>

#include "foundation/StringLists.h"

class TKmd;

// A current document exists and has been set up; commands test it before
// touching the current document.
inline bool MapIsOpen = false;

namespace Files {

// Opens TemplateName as a temporary document TempKmd whose work file is copied
// to TempName (a new name in the temporary folder when empty or taken), with
// SavedKmd's scale and coordinate system; TempKmd becomes current.
bool CreateTempKmdFile(const QString& TemplateName, QString& TempName, TKmd*& SavedKmd, TKmd*& TempKmd);
// SavedKmd current again; the temporary document and its files go.
bool ResetToSaveKmdAndDeleteTempKmdFile(const QString& TempName, TKmd*& SavedKmd, TKmd*& TempKmd);

// Map notes, symbol-set translation and scale of a map file of the current or
// version 11/12 format; other versions give true with nothing read.
bool GetFileInfo(const QString& FileName, QStringList& Info, QStringList& Translation, QString& Scale);
bool GetFileInfo(const QString& FileName, QString& Scale);
// The last string of RecType in chain order; Value unchanged when none.
bool GetParStringFromFile(const QString& FileName, int32_t RecType, QString& Value);
// Every string of RecType in chain order, appended to List.
bool GetParStringListFromFile(const QString& FileName, int32_t RecType, TNumStringList& List);

// At exit: the program's scratch files in the temporary folder (undo and
// other "zelk*.tmp" files, GPX files, downloaded installers, numbered route
// files). Work files of open documents go with their documents.
void DeleteAllTemporaryFiles();

}
